/*
 * Defines and registers the serve command. It checks the listen address and TLS options, loads the
 * certificate when TLS is asked for, opens the database, logs in as --user, starts the
 * WorkRequestServer, prints its URL and runs the Qt event loop until SIGINT or SIGTERM. A signal
 * reaches the loop through a socket pair: the handler writes one byte, and a socket notifier on
 * the other end quits the loop from ordinary code. Every option check runs before the database
 * opens. The signal handlers are installed only once the server listens, and they are restored
 * before the pair is closed.
 */
#include "web/servecli.h"
#include "app/access.h"
#include "cli/clicommand.h"
#include "cli/clicommands.h"
#include "web/webserver.h"
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTextStream>
#if QT_CONFIG(ssl)
#include <QSslSocket>
#endif
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace tamsel {

namespace {

// Global because a signal handler gets no context. Index 0 is read by the notifier and index 1 is
// written by the handler; both are -1 until socketpair fills them.
int g_signalPipe[2] = {-1, -1};

// Does nothing but one write(), which may be called from a signal handler, and leaves all Qt work
// to the notifier.
void onStopSignal(int)
{
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &c, 1);
}


} // namespace

CliCommand serveCommand()
{
    using P = CliPresence;
    return {.name = "serve",
            .text = "Serve the web page for work requests from a phone and for a tradesman's open work "
                    "orders, until stopped (Ctrl+C or SIGTERM). /request/CODE is a work-request form for "
                    "the machine with that code: what is sent is checked and stored as the work-request "
                    "screen stores a request, and waits there for \"Move to Work Order\". /login takes an "
                    "employee's own user name and password (a refusal is recorded with the refused-access "
                    "records and answered after a delay); /my then lists his open work orders, read only: "
                    "those with a labour line in his name and those given to his trade; /logout ends the "
                    "session. The server listens on loopback unless told otherwise; an address other than "
                    "loopback needs TLS (--tls-cert and --tls-key) or --insecure-lan. Sessions are cookies "
                    "that scripts cannot read, every form carries a token that a POST must return, a "
                    "request's body is at most 16 KiB and a client address makes at most 120 requests a "
                    "minute. --user names the account the server stores requests as: it needs the right "
                    "\"Work Request. (Everyone!)\". The line \"serving on URL\" tells the address once it "
                    "listens (port 0: a free port). " +
                        cliPasswordNote(),
            .options = {{"--listen ADDRESS:PORT", "where to listen: 127.0.0.1:8080, [::1]:8080, 0.0.0.0:8443, or a port "
                                                  "alone for loopback"},
                        {"--tls-cert FILE", "the server's certificate chain (PEM), with --tls-key", P::Optional},
                        {"--tls-key FILE", "its private key (PEM, without a passphrase)", P::Optional},
                        {"--insecure-lan", "allow an address other than loopback without TLS, on a network "
                                           "you trust",
                         P::Optional},
                        {"--user NAME", "the user the server acts as"}},
            .statuses = {{CliRefused, "the user may not enter work requests"}},
            .run = [](const CliArgs &a, CliContext &c) {
                web::ServerOptions options;
                // A port alone means loopback, as the option text says, and anything that does not
                // parse is a usage error.
                if (!web::parseListenAddress(a.value("--listen"), options.address, options.port))
                    throw CliError{QStringLiteral("--listen %1 is no ADDRESS:PORT").arg(a.value("--listen"))};
                // Exactly one of the two is an error. For example, --tls-cert alone is refused
                // before anything else is checked.
                if (a.has("--tls-cert") != a.has("--tls-key"))
                    throw CliError{QStringLiteral("--tls-cert and --tls-key go together")};
                // After the check above, a cert means both cert and key are present.
                options.tls = a.has("--tls-cert");
                // An empty string means the address is allowed. A non-empty one, such as a
                // non-loopback address without TLS or --insecure-lan, refuses the command.
                const QString problem = web::listenProblem(options.address, options.tls, a.has("--insecure-lan"));
                if (!problem.isEmpty())
                    throw cliRefusal(problem);
#if QT_CONFIG(ssl)
                if (options.tls) {
                    // Qt can be built with TLS support yet find no TLS library at run time, so
                    // this is checked before the files are read.
                    if (!QSslSocket::supportsSsl())
                        throw cliRefusal(QStringLiteral("TLS is not available: Qt found no TLS library"));
                    QString tlsProblem;
                    // Returns an empty optional and fills tlsProblem when the certificate or key
                    // cannot be used.
                    const auto ssl = web::loadTlsConfiguration(a.value("--tls-cert"), a.value("--tls-key"), &tlsProblem);
                    if (!ssl)
                        throw cliRefusal(tlsProblem);
                    options.ssl = *ssl;
                }
#else
                // Without TLS support, a TLS request is refused rather than served over plain
                // HTTP.
                if (options.tls)
                    throw cliRefusal(QStringLiteral("this build has no TLS"));
#endif
                auto db = c.openDatabase();
                // The password comes from readSecret, never from an argument. A refused login ends
                // with CliRefused before any socket is opened.
                if (!commandLineLogin(*db, a.value("--user"), c.readSecret(QStringLiteral("Password: ")),
                                      "sBitBtn20Click", c.err))
                    return int(CliRefused);
                web::WorkRequestServer server(*db, options);
                QString error;
                // A failure to listen, such as a port in use, ends with CliFailed rather than
                // CliRefused.
                if (!server.start(&error))
                    throw cliRefusal(QStringLiteral("cannot listen on %1: %2").arg(a.value("--listen"), error), CliFailed);
                const QString host = options.address.protocol() == QAbstractSocket::IPv6Protocol
                                         ? QLatin1Char('[') + options.address.toString() + QLatin1Char(']')
                                         : options.address.toString();
                // Prints server.port() rather than the requested port, so --listen with port 0
                // prints the port actually chosen.
                c.out << "serving on " << (options.tls ? "https://" : "http://") << host << ':' << server.port()
                      << "/\n";
                // Flushed now, because exec() blocks and a script waits for this line to learn the
                // URL.
                c.out.flush();

                // Ctrl+C and SIGTERM end the event loop; the store is closed as usual.
                if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0)
                    throw cliRefusal(QStringLiteral("cannot watch for signals"), CliFailed);
                // Watches the read end of the pair, which the handler writes to.
                QSocketNotifier stop(g_signalPipe[0], QSocketNotifier::Read);
                QObject::connect(&stop, &QSocketNotifier::activated, qApp, [] { QCoreApplication::quit(); });
                struct sigaction action = {};
                action.sa_handler = onStopSignal;
                sigemptyset(&action.sa_mask);
                // SA_RESTART makes system calls interrupted by the signal resume instead of
                // failing.
                action.sa_flags = SA_RESTART;
                // The previous handlers are kept so they can be put back once the loop ends.
                struct sigaction oldInt = {}, oldTerm = {};
                ::sigaction(SIGINT, &action, &oldInt);
                ::sigaction(SIGTERM, &action, &oldTerm);
                // Blocks, serving requests, until the notifier calls quit().
                QCoreApplication::exec();
                ::sigaction(SIGINT, &oldInt, nullptr);
                ::sigaction(SIGTERM, &oldTerm, nullptr);
                ::close(g_signalPipe[0]);
                ::close(g_signalPipe[1]);
                // Reached only after the handlers are restored and both ends of the pair are
                // closed.
                c.out << "stopped\n";
                return int(CliDone);
            }};
}

// Only tamsel-cli calls this, so `serve` is listed there alone.
void registerWebCommands() { addCliCommand(serveCommand()); }

} // namespace tamsel
