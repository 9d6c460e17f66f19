#pragma once
// The web page of `tamsel-cli serve`: a work-request form for each machine (/request/CODE), a
// tradesman's log-in (/login), his open work orders (/my) and /logout.  Built on Qt HTTP
// Server, on the thread of the program's event loop.
//
// Safe by default: sessions are random tokens kept only in this process, in cookies that
// scripts cannot read (HttpOnly), that no other site sends (SameSite=Strict) and, on TLS,
// that travel only encrypted (Secure); every form carries the session's CSRF token and every
// POST without it is refused (403); a request's body is bounded (413) and so is the number of
// requests a client address makes (429); a failed log-in is recorded with the refused-access
// records and answered only after a delay; a store error shows a page that names nothing and
// goes to the log (category tamsel.web).

#include <QAbstractHttpServer>
#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QPointer>
#include <QString>
#include <QUrlQuery>
#include <memory>
#include <optional>

#if QT_CONFIG(ssl)
#include <QSslConfiguration>
#endif

class QTcpServer;
class QTcpSocket;

namespace tamsel {

class Database;

namespace web {

struct ServerOptions {
    QHostAddress address = QHostAddress::LocalHost;
    quint16 port = 0;                    // 0: a free port, told by port()
    bool tls = false;
#if QT_CONFIG(ssl)
    QSslConfiguration ssl;               // the certificate and key, when tls
#endif
    qint64 maxBody = 16 * 1024;          // a request's body, in bytes
    qint64 maxHeader = 16 * 1024;        // its request line and headers
    int requestsPerMinute = 120;         // by one client address (a burst of `burst` at once)
    int burst = 40;
    int failedLoginDelayMs = 1500;       // before a refused log-in is answered
    int maxSessions = 5000;              // the oldest are dropped beyond this
    int sessionIdleMinutes = 30;
};

// Why `address` may not be listened on, empty when it may: an address other than loopback
// without TLS is refused unless the network is trusted (`insecureLan`).
QString listenProblem(const QHostAddress &address, bool tls, bool insecureLan);

// "ADDRESS:PORT", "[IPv6]:PORT" or a port alone (loopback); false when it is none.
bool parseListenAddress(const QString &text, QHostAddress &address, quint16 &port);

#if QT_CONFIG(ssl)
// The certificate chain and the private key (PEM files, the key without a passphrase) the
// server shows over TLS; nothing, with the cause in *problem, when either cannot be read.
std::optional<QSslConfiguration> loadTlsConfiguration(const QString &certFile, const QString &keyFile,
                                                      QString *problem);
#endif

class WorkRequestServer : public QAbstractHttpServer {
public:
    WorkRequestServer(Database &db, ServerOptions options, QObject *parent = nullptr);
    ~WorkRequestServer() override;

    // Starts listening; false with the cause in *error.
    bool start(QString *error);
    quint16 port() const { return m_port; }

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    struct Session {
        QString csrf;
        QString employee, trade;         // empty until an employee logged in
        QElapsedTimer used;
        qint64 serial = 0;
    };
    struct Reply;

    void watchSocket(QTcpSocket *socket);
    void screenRequestBytes(QTcpSocket *socket);
    bool allowRate(const QHostAddress &client);

    Reply route(const QHttpServerRequest &request);
    Reply requestForm(const QHttpServerRequest &request, const QString &code);
    Reply loginForm(const QHttpServerRequest &request);
    Reply myWork(const QHttpServerRequest &request);
    Reply logoutPost(const QHttpServerRequest &request);

    // The session the request's cookie names (still fresh), or null.
    Session *sessionOf(const QHttpServerRequest &request, QString *token = nullptr);
    // That session, or a new anonymous one (its cookie goes with the reply).
    Session &sessionFor(const QHttpServerRequest &request, Reply &reply);
    QString newSession(Reply &reply, Session **created);
    void dropSession(const QString &token);
    bool csrfHolds(const QHttpServerRequest &request, const QUrlQuery &form);
    QByteArray cookieHeader(const QString &token, bool clear = false) const;
    void send(QTcpSocket *socket, const QHttpServerRequest &request, const Reply &reply);

    Database &m_db;
    ServerOptions m_opt;
    quint16 m_port = 0;
    QTcpServer *m_listener = nullptr;
    QHash<QString, Session> m_sessions;
    qint64 m_serial = 0;
    struct Bucket {
        double tokens = 0;
        QElapsedTimer filled;
    };
    QHash<QByteArray, Bucket> m_buckets;
};

} // namespace web
} // namespace tamsel
