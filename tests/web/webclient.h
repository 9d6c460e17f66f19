/*
 * Drives the web server in tests as one browser would. Each WebClient keeps one
 * QNetworkAccessManager, whose cookie jar carries cookies from request to request. get, post and
 * postRaw all go through run, which sends the request and waits in a local event loop until the
 * reply finishes or 20 seconds pass. The answer comes back as a WebReply. Redirects are not
 * followed, so a test sees the 3xx status and its Location itself.
 */
#pragma once
// A small HTTP client for the web page's tests: one cookie jar a client, as one browser, and
// each request waited for.
#include "web/webserver.h"
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QSslError>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimer>
#include <QUrlQuery>

namespace tamsel::test {

struct WebReply {
    // 0 when the reply carries no HTTP status, as when the connection fails or the wait times out.
    int status = 0;
    QString body;
    QByteArray setCookie;
    QByteArray location;
    // Time from just before sending until the wait ends, so a timed-out request shows about 20000.
    qint64 ms = 0;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
};

class WebClient {
public:
    explicit WebClient(quint16 port, bool tls = false)
        : m_base(QStringLiteral("%1://127.0.0.1:%2").arg(tls ? "https" : "http").arg(port))
    {
        // The tests' certificate is their own.
        QObject::connect(&nam, &QNetworkAccessManager::sslErrors, &nam,
                         [](QNetworkReply *reply, const QList<QSslError> &) { reply->ignoreSslErrors(); });
    }

    WebReply get(const QString &path) { return run(path, QByteArray(), false); }
    // A form posted as a browser posts it.
    WebReply post(const QString &path, const std::vector<std::pair<QString, QString>> &fields)
    {
        QUrlQuery q;
        for (const auto &[k, v] : fields)
            q.addQueryItem(k, QString::fromLatin1(QUrl::toPercentEncoding(v)));
        return run(path, q.toString(QUrl::FullyEncoded).toLatin1(), true);
    }
    WebReply postRaw(const QString &path, const QByteArray &body) { return run(path, body, true); }

    // The CSRF token of the last page's form.
    static QString csrfOf(const QString &page)
    {
        // Built once and shared by every call; a page without such an input gives an empty string.
        static const QRegularExpression re(QStringLiteral("name=\"csrf\" value=\"([^\"]+)\""));
        return re.match(page).captured(1);
    }

    QNetworkAccessManager nam;

private:
    WebReply run(const QString &path, const QByteArray &body, bool post)
    {
        QNetworkRequest request(QUrl(m_base + path));
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        QElapsedTimer timer;
        timer.start();
        QNetworkReply *reply;
        if (post) {
            request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
            reply = nam.post(request, body);
        } else {
            reply = nam.get(request);
        }
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        // A reply that has already finished emitted finished before the connect, so exec would
        // wait out the full timeout.
        if (!reply->isFinished())
            loop.exec();
        WebReply r;
        r.ms = timer.elapsed();
        r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        r.body = QString::fromUtf8(reply->readAll());
        r.setCookie = reply->rawHeader("Set-Cookie");
        r.location = reply->rawHeader("Location");
        r.error = reply->error();
        reply->deleteLater();
        return r;
    }
    QString m_base;
};

} // namespace tamsel::test
