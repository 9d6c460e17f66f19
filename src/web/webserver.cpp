/*
 * Serves the work-request pages over HTTP or TLS, and screens each connection's raw bytes before
 * Qt HTTP Server parses them. A listener wrapped in WatchingServer passes every accepted socket to
 * watchSocket, which peeks at the request line and headers and answers oversized or unreadable
 * requests itself. Requests that pass reach handleRequest, which applies a per-address token
 * bucket and a body limit, then route picks a page handler that returns a Reply. send writes that
 * Reply with fixed headers, delaying it when asked. Sessions live in m_sessions, keyed by a random
 * cookie token, and every POST is checked against the session's CSRF token.
 */
#include "web/webserver.h"
#include "app/access.h"
#include "app/helpers.h"
#include "data/database.h"
#include "equipment/workorders.h"
#include "equipment/workrequests.h"
#include "web/webpages.h"
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#if QT_CONFIG(ssl)
#include <QFile>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#endif
#include <algorithm>
#include <functional>
#include <utility>

// The logging category that store errors and other exceptions from handleRequest are written to.
Q_LOGGING_CATEGORY(lcWeb, "tamsel.web")

namespace tamsel::web {

namespace {

// The name of the single cookie that carries a session token; sessionOf and cookieHeader both
// build on it.
const QByteArray CookieName = "tamsel_session";
// A dynamic property set on a socket once screenRequestBytes has refused it, so its later bytes
// are discarded unread.
const char *const RefusedProperty = "tamselRefused";

// A listening server that shows each new connection to `watch` before Qt HTTP Server reads
// from it, so the bytes of a request can be judged (and refused) before they are parsed.
template <class Base>
class WatchingServer : public Base {
public:
    // `watch` runs on each socket that nextPendingConnection returns, before the caller (the HTTP
    // server) gets it.
    explicit WatchingServer(std::function<void(QTcpSocket *)> watch) : m_watch(std::move(watch)) {}
    QTcpSocket *nextPendingConnection() override
    {
        QTcpSocket *socket = Base::nextPendingConnection();
        if (socket)
            m_watch(socket);
        return socket;
    }

private:
    std::function<void(QTcpSocket *)> m_watch;
};

// Reason texts for the statuses this file writes itself; any code not listed gets the 500 text.
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 303: return "See Other";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 411: return "Length Required";
    case 413: return "Payload Too Large";
    case 415: return "Unsupported Media Type";
    case 422: return "Unprocessable Content";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    default: return "Internal Server Error";
    }
}

// A one-line text as a box takes it: no control characters.
bool typable(const QString &text)
{
    // Rejects C0 controls, DEL, and anything Unicode classes as a control (this includes C1
    // controls such as U+0085).
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c.category() == QChar::Other_Control)
            return false;
    return true;
}

// A memo may hold line ends and tabs, nothing else below a blank.
bool typableMemo(const QString &text)
{
    // Unlike typable, there is no Unicode category check here, so only C0 controls other than LF,
    // CR and tab, plus DEL, are rejected.
    for (const QChar c : text)
        if ((c.unicode() < 0x20 && c != u'\n' && c != u'\r' && c != u'\t') || c.unicode() == 0x7f)
            return false;
    return true;
}

// Eight 32-bit words from the system generator give 32 bytes. In URL-safe Base64 without padding
// that is a 43-character token, usable unchanged in a cookie or form field.
QString randomToken()
{
    quint32 words[8];
    QRandomGenerator::system()->fillRange(words);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(words), sizeof words)
                                   .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// Both texts compared in a time that does not depend on where they differ.
bool sameSecret(const QString &a, const QString &b)
{
    const QByteArray x = a.toUtf8(), y = b.toUtf8();
    // A length mismatch returns at once, so only the position of a difference is hidden, not the
    // length. An empty text never matches, so an empty form field cannot equal an empty token.
    if (x.size() != y.size() || x.isEmpty())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < x.size(); ++i)
        diff |= static_cast<unsigned char>(x[i] ^ y[i]);
    return diff == 0;
}

// Returns the first header whose name matches case-insensitively, or an empty array when there is
// none.
QByteArray headerValue(const QHttpServerRequest &request, const QByteArray &name)
{
    for (const auto &[key, value] : request.headers())
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return QByteArray();
}

// An application/x-www-form-urlencoded body.
QUrlQuery formOf(const QHttpServerRequest &request)
{
    QByteArray body = request.body();
    // QUrlQuery does not read '+' as a space, so it is replaced first. A literal plus arrives as
    // %2B and survives the decoding.
    body.replace('+', ' ');
    return QUrlQuery(QString::fromUtf8(body));
}

// Fully decoded, so percent escapes are resolved. A missing field gives an empty string.
QString formValue(const QUrlQuery &form, const char *name)
{
    return form.queryItemValue(QString::fromLatin1(name), QUrl::FullyDecoded);
}

} // namespace

// What a page handler returns; send turns it into the HTTP answer.
struct WorkRequestServer::Reply {
    int status = 200;
    QByteArray body;
    std::vector<std::pair<QByteArray, QByteArray>> headers;
    // Milliseconds send waits before writing; 0 means at once.
    int delayMs = 0;

    static Reply html(int code, QByteArray page)
    {
        Reply r;
        r.status = code;
        r.body = std::move(page);
        return r;
    }
    // A status page for `code` with `message` escaped into it by statusPage.
    static Reply text(int code, const QString &message) { return html(code, statusPage(code, message)); }
    static Reply redirect(const QByteArray &location)
    {
        Reply r;
        r.status = 303;
        r.headers.push_back({"Location", location});
        return r;
    }
};

// An empty result means the address may be used. Loopback is always allowed, and any other address
// is allowed only with TLS or the --insecure-lan flag.
QString listenProblem(const QHostAddress &address, bool tls, bool insecureLan)
{
    if (address.isLoopback() || tls || insecureLan)
        return QString();
    return QStringLiteral("%1 is not a loopback address: anyone on the network could read the passwords and "
                          "sessions sent to it. Give --tls-cert and --tls-key, or --insecure-lan on a network "
                          "you trust.")
        .arg(address.toString());
}

bool parseListenAddress(const QString &text, QHostAddress &address, quint16 &port)
{
    const QString t = text.trimmed();
    QString host, portText;
    // Brackets are needed to tell an IPv6 address's colons from the port separator.
    static const QRegularExpression v6(QStringLiteral("^\\[([^\\]]+)\\]:(\\d+)$"));
    if (const auto m = v6.match(t); m.hasMatch()) {
        host = m.captured(1);
        portText = m.captured(2);
    } else if (t.count(QLatin1Char(':')) == 1) {
        host = t.section(QLatin1Char(':'), 0, 0);
        portText = t.section(QLatin1Char(':'), 1);
    } else if (!t.contains(QLatin1Char(':'))) {
        portText = t;
    } else {
        return false;
    }
    bool ok = false;
    const uint p = portText.toUInt(&ok);
    // The isEmpty test catches "host:" with nothing after the colon. Values above 65535 are
    // refused before the cast to quint16.
    if (!ok || p > 65535 || portText.isEmpty())
        return false;
    // "localhost" is mapped to the IPv4 loopback rather than resolved by name.
    if (host.isEmpty() || host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        address = QHostAddress(QHostAddress::LocalHost);
    else if (!address.setAddress(host))
        return false;
    port = quint16(p);
    return true;
}

#if QT_CONFIG(ssl)
std::optional<QSslConfiguration> loadTlsConfiguration(const QString &certFile, const QString &keyFile,
                                                      QString *problem)
{
    const QList<QSslCertificate> chain = QSslCertificate::fromPath(certFile, QSsl::Pem);
    if (chain.isEmpty() || chain.first().isNull()) {
        *problem = QStringLiteral("--tls-cert %1 holds no PEM certificate").arg(certFile);
        return std::nullopt;
    }
    QFile file(keyFile);
    if (!file.open(QIODevice::ReadOnly)) {
        *problem = QStringLiteral("--tls-key %1 cannot be read: %2").arg(keyFile, file.errorString());
        return std::nullopt;
    }
    // At most 64 KiB of the key file are read, which is ample for a PEM key.
    const QByteArray pem = file.read(64 * 1024);
    QSslKey key;
    // The key is tried first as RSA, then as EC; the first that parses is kept. A key encrypted
    // with a passphrase fails both tries, since no passphrase is given.
    for (const QSsl::KeyAlgorithm a : {QSsl::Rsa, QSsl::Ec}) {
        key = QSslKey(pem, a, QSsl::Pem, QSsl::PrivateKey);
        if (!key.isNull())
            break;
    }
    if (key.isNull()) {
        *problem = QStringLiteral("--tls-key %1 holds no PEM private key without a passphrase").arg(keyFile);
        return std::nullopt;
    }
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.setLocalCertificateChain(chain);
    ssl.setPrivateKey(key);
    // Clients are not asked for certificates; the TLS here only encrypts and proves the server.
    ssl.setPeerVerifyMode(QSslSocket::VerifyNone);
    ssl.setProtocol(QSsl::TlsV1_2OrLater);
    return ssl;
}
#endif

WorkRequestServer::WorkRequestServer(Database &db, ServerOptions options, QObject *parent)
    : QAbstractHttpServer(parent), m_db(db), m_opt(std::move(options))
{
}

WorkRequestServer::~WorkRequestServer() = default;

// Must be called once before any request can arrive; on success, port() gives the port actually
// bound.
bool WorkRequestServer::start(QString *error)
{
    auto watch = [this](QTcpSocket *socket) { watchSocket(socket); };
    QTcpServer *listener = nullptr;
#if QT_CONFIG(ssl)
    if (m_opt.tls) {
        // Both branches wrap the listener, so every accepted socket, TLS or plain, passes through
        // watchSocket.
        auto *ssl = new WatchingServer<QSslServer>(watch);
        ssl->setSslConfiguration(m_opt.ssl);
        listener = ssl;
    }
#else
    if (m_opt.tls) {
        if (error)
            *error = QStringLiteral("this build of Qt has no TLS");
        return false;
    }
#endif
    if (!listener)
        listener = new WatchingServer<QTcpServer>(watch);
    // The listener is parented to this server, so it is deleted with it.
    listener->setParent(this);
    // On failure the listener is deleted here and m_listener stays null.
    if (!listener->listen(m_opt.address, m_opt.port)) {
        if (error)
            *error = listener->errorString();
        delete listener;
        return false;
    }
    m_listener = listener;
    // serverPort is read back so that a requested port 0 reports the port the system chose.
    m_port = listener->serverPort();
    // Hands the listener to QAbstractHttpServer, which from now on reads requests from the sockets
    // it accepts.
    bind(listener);
    return true;
}

// ---------------------------------------------------------------- the bytes of a request

void WorkRequestServer::watchSocket(QTcpSocket *socket)
{
    // Connected before Qt HTTP Server connects its own reader, so this runs first each time.
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { screenRequestBytes(socket); });
    // Bytes may already be waiting when the socket is handed over, before any readyRead arrives.
    if (socket->bytesAvailable() > 0)
        screenRequestBytes(socket);
}

void WorkRequestServer::screenRequestBytes(QTcpSocket *socket)
{
    // Once refused, the connection is only drained until the timer closes it.
    if (socket->property(RefusedProperty).toBool()) {
        socket->read(socket->bytesAvailable());   // what a refused request still sends is dropped
        return;
    }
    // Judged only where a request starts: its line, then its headers.
    const QByteArray head = socket->peek(m_opt.maxHeader + 1);
    // peek leaves the bytes in the socket for the HTTP parser, so an accepted request is parsed in
    // full.
    static const QRegularExpression requestLine(QStringLiteral("^[A-Z]{1,10} [^ \\r\\n]+ HTTP/1\\.[01]\\r\\n"));
    const int lineEnd = head.indexOf("\r\n");
    // Returns without judging when the buffer does not begin with a complete request line, for
    // example while body bytes of an accepted request are arriving.
    if (lineEnd < 0 || !requestLine.match(QString::fromLatin1(head.left(lineEnd + 2))).hasMatch())
        return;
    int status = 0;
    const int end = head.indexOf("\r\n\r\n");
    if (end < 0) {
        // With maxHeader 16384, 16385 bytes are peeked. If they hold no blank line, the headers
        // are too long and the answer is 431. A shorter head without a blank line waits for more
        // bytes.
        if (head.size() > m_opt.maxHeader)
            status = 431;
    } else {
        // The lines split on LF keep their CR, which trimmed() removes. Lines without a name
        // before a colon are skipped.
        for (const QByteArray &line : head.mid(lineEnd + 2, end - lineEnd - 2).split('\n')) {
            const int colon = line.indexOf(':');
            if (colon <= 0)
                continue;
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (name == "content-length") {
                bool ok = false;
                const qint64 length = value.toLongLong(&ok);
                // For example, "abc" or "-1" gives 400, and 20000 against maxBody 16384 gives 413.
                // When several such headers appear, the last one judged sets the status.
                if (!ok || length < 0)
                    status = 400;
                else if (length > m_opt.maxBody)
                    status = 413;
            } else if (name == "transfer-encoding") {
                status = 411;   // a body comes with its length, or not at all
            }
        }
    }
    if (status == 0)
        return;
    // The pending bytes are consumed so that Qt HTTP Server never parses this request.
    socket->read(socket->bytesAvailable());
    socket->setProperty(RefusedProperty, true);
    const QByteArray body = statusPage(status, status == 413 ? QStringLiteral("The request is too large.")
                                                             : QStringLiteral("The request cannot be read."));
    // Written directly to the socket, because this request never reaches the HTTP server's
    // responder. Connection: close tells the client not to reuse the socket.
    socket->write("HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) +
                  "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " + QByteArray::number(body.size()) +
                  "\r\nConnection: close\r\n\r\n" + body);
    socket->flush();
    // Closed a moment later, so that the client reads the answer before the rest it sends is
    // dropped.
    QTimer::singleShot(1000, socket, [socket] { socket->disconnectFromHost(); });
}

// A token bucket per client address. A new address starts with `burst` tokens, each request takes
// one, and tokens refill continuously up to `burst`.
bool WorkRequestServer::allowRate(const QHostAddress &client)
{
    const QByteArray key = client.toString().toLatin1();
    // Buckets unused for over a minute are swept out only once the table passes 10000 addresses.
    if (m_buckets.size() > 10000) {
        for (auto it = m_buckets.begin(); it != m_buckets.end();)
            it = it->filled.elapsed() > 60000 ? m_buckets.erase(it) : std::next(it);
    }
    auto it = m_buckets.find(key);
    if (it == m_buckets.end()) {
        Bucket b;
        b.tokens = m_opt.burst;
        b.filled.start();
        it = m_buckets.insert(key, b);
    }
    Bucket &b = *it;
    const double perMs = m_opt.requestsPerMinute / 60000.0;
    // With 120 per minute, perMs is 0.002, so a bucket at 0 tokens regains 1.0 after 500 ms and
    // the next request passes. restart() also resets the refill clock.
    b.tokens = std::min<double>(m_opt.burst, b.tokens + b.filled.restart() * perMs);
    if (b.tokens < 1.0)
        return false;
    b.tokens -= 1.0;
    return true;
}

// ---------------------------------------------------------------- requests

bool WorkRequestServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    Reply reply;
    // The rate is checked first, so even refused or oversized requests use a token.
    if (!allowRate(socket->peerAddress())) {
        reply = Reply::text(429, QStringLiteral("Too many requests. Wait a minute, then try again."));
        reply.headers.push_back({"Retry-After", "60"});
    } else if (request.body().size() > m_opt.maxBody) {
        reply = Reply::text(413, QStringLiteral("The request is too large."));
    } else {
        try {
            // Any exception a handler throws becomes a 500 page. The details go only to the log,
            // never into the page.
            reply = route(request);
        } catch (const DbError &e) {
            qCWarning(lcWeb).noquote() << e.text() << "|" << e.detail();
            reply = Reply::text(500, QStringLiteral("Something went wrong. Nothing was changed; try again later."));
        } catch (const std::exception &e) {
            qCWarning(lcWeb).noquote() << e.what();
            reply = Reply::text(500, QStringLiteral("Something went wrong. Nothing was changed; try again later."));
        }
    }
    send(socket, request, reply);
    // Returning true tells the base class that the request was answered.
    return true;
}

void WorkRequestServer::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    send(socket, request, Reply::text(404, QStringLiteral("There is no such page.")));
}

WorkRequestServer::Reply WorkRequestServer::route(const QHttpServerRequest &request)
{
    using M = QHttpServerRequest::Method;
    const M method = request.method();
    // Only GET and POST are served; any other method gets 405 with an Allow header.
    if (method != M::Get && method != M::Post) {
        Reply r = Reply::text(405, QStringLiteral("This page takes no such request."));
        r.headers.push_back({"Allow", "GET, POST"});
        return r;
    }
    if (method == M::Post) {
        // startsWith allows parameters such as "; charset=UTF-8" after the type. Any other POST
        // body is refused with 415 before any handler sees it.
        const QByteArray type = headerValue(request, "Content-Type").toLower();
        if (!type.startsWith("application/x-www-form-urlencoded"))
            return Reply::text(415, QStringLiteral("Send the page's own form."));
    }
    // The path is decoded before matching, so "/request/A%20B" reaches requestForm with the code
    // "A B".
    const QString path = request.url().path(QUrl::FullyDecoded);
    static const QString requestPrefix = QStringLiteral("/request/");
    if (path == QLatin1String("/") && method == M::Get)
        return Reply::html(200, homePage());
    // Everything after the prefix is the machine code; both GET and POST go to requestForm.
    if (path.startsWith(requestPrefix))
        return requestForm(request, path.mid(requestPrefix.size()));
    if (path == QLatin1String("/login"))
        return loginForm(request);
    if (path == QLatin1String("/my") && method == M::Get)
        return myWork(request);
    if (path == QLatin1String("/logout")) {
        if (method != M::Post) {
            Reply r = Reply::text(405, QStringLiteral("Log out with the button on your page."));
            r.headers.push_back({"Allow", "POST"});
            return r;
        }
        return logoutPost(request);
    }
    return Reply::text(404, QStringLiteral("There is no such page."));
}

WorkRequestServer::Reply WorkRequestServer::requestForm(const QHttpServerRequest &request, const QString &code)
{
    // Overlong codes and codes with control characters are turned away as unknown without asking
    // the database.
    const std::optional<MachinePlace> machine =
        code.size() <= 64 && typable(code) ? machinePlaceByCode(m_db, code) : std::nullopt;
    if (!machine)
        return Reply::text(404, QStringLiteral("No machine has this code."));
    Reply reply;
    if (request.method() == QHttpServerRequest::Method::Get) {
        // A GET gives the visitor a session, new if needed, so that the form can carry its CSRF
        // token.
        const Session &s = sessionFor(request, reply);
        reply.body = requestFormPage(*machine, s.csrf);
        return reply;
    }
    const QUrlQuery form = formOf(request);
    // csrfHolds needs an existing session, so the sessionFor call below finds that session and
    // sets no new cookie.
    if (!csrfHolds(request, form))
        return Reply::text(403, QStringLiteral("This form did not come from this page, or it has expired. "
                                                 "Open the page again and send it once more."));
    const Session &s = sessionFor(request, reply);
    WorkRequestEntry entry;
    entry.title = formValue(form, "title");
    entry.requestor = formValue(form, "requestor");
    entry.note = formValue(form, "note");
    entry.place = machine->place;
    QString problem;
    // The checks run in order and only the first failure is reported. On any failure the typed
    // texts go back into the form with status 422.
    if (!typable(entry.title) || !typable(entry.requestor) || !typableMemo(entry.note))
        problem = QStringLiteral("Only characters that can be typed are taken.");
    else if (entry.title.trimmed().isEmpty())
        problem = QStringLiteral("Enter a short title for this Work Request.");
    else if (entry.requestor.trimmed().isEmpty())
        problem = QStringLiteral("Enter your name as the Requestor.");
    else if (entry.note.size() > 8000)
        problem = QStringLiteral("Full Description takes at most 8000 characters.");
    if (problem.isEmpty()) {
        try {
            addWorkRequest(m_db, entry);
            reply.body = requestSentPage(*machine, typedWorkRequest(entry));
            return reply;
        } catch (const TamselError &e) {
            problem = e.text();
        }
    }
    // Validation failures and TamselError refusals from addWorkRequest both end up here.
    reply.status = 422;
    reply.body = requestFormPage(*machine, s.csrf, entry, problem);
    return reply;
}

WorkRequestServer::Reply WorkRequestServer::loginForm(const QHttpServerRequest &request)
{
    Reply reply;
    // A GET by a visitor who is already logged in redirects to /my instead of showing the form.
    if (request.method() == QHttpServerRequest::Method::Get) {
        const Session &s = sessionFor(request, reply);
        if (!s.employee.isEmpty())
            return Reply::redirect("/my");
        reply.body = loginPage(s.csrf);
        return reply;
    }
    const QUrlQuery form = formOf(request);
    if (!csrfHolds(request, form))
        return Reply::text(403, QStringLiteral("This form did not come from this page, or it has expired. "
                                                 "Open the page again and send it once more."));
    QString oldToken;
    // The current token is noted before anything else so that it can be discarded on a successful
    // log-in.
    sessionOf(request, &oldToken);
    // Typed in capitals, as the log-in screen's boxes turn every letter into one.
    const QString user = UpperText(formValue(form, "user")).trimmed();
    const QString password = UpperText(formValue(form, "password")).trimmed();
    // Both texts are upper-cased and trimmed first, so a box holding only blanks counts as blank.
    if (user.isEmpty() || password.isEmpty()) {
        reply.status = 400;
        reply.body = loginPage(sessionFor(request, reply).csrf, user, QStringLiteral("Username or Password cannot be blank!"));
        return reply;
    }
    if (!typable(user) || !typable(password) || user.size() > 40 || password.size() > 128) {
        // Nobody typed that into the boxes: refused without a record of a name that is none.
        reply.status = 400;
        reply.body = loginPage(sessionFor(request, reply).csrf, QString(), QStringLiteral("Invalid Username or Password."));
        return reply;
    }
    // Only a real lookup that fails is recorded as a refused log-in, and only that answer is
    // delayed by failedLoginDelayMs.
    const std::optional<EmployeeLogin> found = employeeLogin(m_db, user, password);
    if (!found) {
        recordRefusedLogin(m_db, user, QStringLiteral("on the web page"));
        reply.status = 401;
        reply.delayMs = m_opt.failedLoginDelayMs;
        reply.body = loginPage(sessionFor(request, reply).csrf, user, QStringLiteral("Invalid Username or Password."));
        return reply;
    }
    // A new session for the employee: a token anyone saw before the log-in is worth nothing.
    dropSession(oldToken);
    // newSession adds the new session's cookie to this reply; the old session is already gone.
    Session *s = nullptr;
    newSession(reply, &s);
    s->employee = found->name;
    s->trade = found->trade;
    reply.status = 303;
    reply.headers.push_back({"Location", "/my"});
    return reply;
}

WorkRequestServer::Reply WorkRequestServer::myWork(const QHttpServerRequest &request)
{
    // Without a logged-in session this redirects to the log-in page rather than answering 403.
    Session *s = sessionOf(request);
    if (!s || s->employee.isEmpty())
        return Reply::redirect("/login");
    // The list is read from the store on every request, for the employee and trade saved at
    // log-in.
    return Reply::html(200, myWorkPage(s->employee, openWorkOrdersFor(m_db, s->employee, s->trade), s->csrf));
}

WorkRequestServer::Reply WorkRequestServer::logoutPost(const QHttpServerRequest &request)
{
    const QUrlQuery form = formOf(request);
    if (!csrfHolds(request, form))
        return Reply::text(403, QStringLiteral("This form did not come from this page, or it has expired."));
    QString token;
    sessionOf(request, &token);
    // An empty token, meaning no live session, is ignored by dropSession.
    dropSession(token);
    Reply r = Reply::redirect("/login");
    // An empty value with Max-Age=0 makes the browser delete the cookie.
    r.headers.push_back({"Set-Cookie", cookieHeader(QString(), true)});
    return r;
}

// ---------------------------------------------------------------- sessions

WorkRequestServer::Session *WorkRequestServer::sessionOf(const QHttpServerRequest &request, QString *token)
{
    const QByteArray cookies = headerValue(request, "Cookie");
    // Each cookie with the right name is tried in turn, so a stale one ahead of a live one does no
    // harm.
    for (const QByteArray &part : cookies.split(';')) {
        const QByteArray c = part.trimmed();
        if (!c.startsWith(CookieName + '='))
            continue;
        const QString t = QString::fromLatin1(c.mid(CookieName.size() + 1));
        auto it = m_sessions.find(t);
        if (it == m_sessions.end())
            continue;
        // The idle limit is counted from the last use; 30 minutes is 1,800,000 ms. An expired
        // session is removed when it is met.
        if (it->used.elapsed() > qint64(m_opt.sessionIdleMinutes) * 60000) {
            m_sessions.erase(it);
            continue;
        }
        // Each use restarts the idle clock, so a session lasts as long as it keeps being used.
        it->used.restart();
        if (token)
            *token = t;
        return &*it;
    }
    return nullptr;
}

WorkRequestServer::Session &WorkRequestServer::sessionFor(const QHttpServerRequest &request, Reply &reply)
{
    // When the request has no live session, one is created and its cookie is added to `reply`.
    if (Session *s = sessionOf(request))
        return *s;
    Session *created = nullptr;
    newSession(reply, &created);
    return *created;
}

QString WorkRequestServer::newSession(Reply &reply, Session **created)
{
    // At the limit, idle sessions are dropped first. If that is not enough, the lowest serial, the
    // oldest created, goes next until there is room.
    if (m_sessions.size() >= m_opt.maxSessions) {
        const qint64 idle = qint64(m_opt.sessionIdleMinutes) * 60000;
        for (auto it = m_sessions.begin(); it != m_sessions.end();)
            it = it->used.elapsed() > idle ? m_sessions.erase(it) : std::next(it);
        while (m_sessions.size() >= m_opt.maxSessions) {
            auto oldest = m_sessions.begin();
            for (auto it = m_sessions.begin(); it != m_sessions.end(); ++it)
                if (it->serial < oldest->serial)
                    oldest = it;
            m_sessions.erase(oldest);
        }
    }
    // The token and the CSRF value are drawn separately, so neither can be derived from the other.
    const QString token = randomToken();
    Session s;
    s.csrf = randomToken();
    s.used.start();
    s.serial = ++m_serial;
    // The pointer handed out stays valid only until m_sessions is next changed.
    auto it = m_sessions.insert(token, s);
    *created = &*it;
    // One cookie a reply: a new session replaces any the reply was going to set.
    std::erase_if(reply.headers, [](const auto &h) { return h.first == "Set-Cookie"; });
    reply.headers.push_back({"Set-Cookie", cookieHeader(token)});
    return token;
}

void WorkRequestServer::dropSession(const QString &token)
{
    // An empty token, meaning no session, is ignored.
    if (!token.isEmpty())
        m_sessions.remove(token);
}

bool WorkRequestServer::csrfHolds(const QHttpServerRequest &request, const QUrlQuery &form)
{
    const Session *s = sessionOf(request);
    // False when the request has no live session or the form's csrf field differs from the
    // session's.
    return s && sameSecret(formValue(form, "csrf"), s->csrf);
}

QByteArray WorkRequestServer::cookieHeader(const QString &token, bool clear) const
{
    // With an empty token and `clear`, this builds the header that deletes the cookie.
    QByteArray c = CookieName + '=' + token.toLatin1() + "; Path=/; HttpOnly; SameSite=Strict";
    if (m_opt.tls)
        c += "; Secure";
    if (clear)
        c += "; Max-Age=0";
    return c;
}

void WorkRequestServer::send(QTcpSocket *socket, const QHttpServerRequest &request, const Reply &reply)
{
    // Held in a shared_ptr so that the lambda copies share one responder, which outlives this call
    // when the write is delayed.
    auto responder = std::make_shared<QHttpServerResponder>(makeResponder(request, socket));
    const bool tls = m_opt.tls;
    // The reply is captured by value, because the caller's Reply is gone before a delayed write
    // runs.
    auto write = [responder, reply, tls] {
        responder->writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(reply.status));
        responder->writeHeader("Content-Type", "text/html; charset=utf-8");
        responder->writeHeader("Cache-Control", "no-store");
        responder->writeHeader("X-Content-Type-Options", "nosniff");
        responder->writeHeader("X-Frame-Options", "DENY");
        responder->writeHeader("Referrer-Policy", "no-referrer");
        responder->writeHeader("Content-Security-Policy",
                               "default-src 'none'; style-src 'unsafe-inline'; form-action 'self'; "
                               "frame-ancestors 'none'; base-uri 'none'");
        if (tls)
            responder->writeHeader("Strict-Transport-Security", "max-age=31536000");
        for (const auto &[name, value] : reply.headers)
            responder->writeHeader(name, value);
        // Content-Length comes last so that it describes the body about to be written.
        responder->writeHeader("Content-Length", QByteArray::number(reply.body.size()));
        responder->writeBody(reply.body);
    };
    // The timer uses the socket as its context, so a delayed write is dropped if the socket is
    // destroyed first.
    if (reply.delayMs <= 0) {
        write();
        return;
    }
    // A refused log-in is answered later without holding up anyone else's requests.
    QTimer::singleShot(reply.delayMs, socket, write);
}

} // namespace tamsel::web
