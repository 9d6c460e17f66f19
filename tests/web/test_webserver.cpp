// The web page of `tamsel-cli serve`, driven over loopback as a phone's browser drives it: a work
// request sent from a machine's form lands on the work-request screen, forged or oversized posts
// and floods are refused, a tradesman logs in with his own password to see his open work orders,
// and nothing a user typed or the store said reaches a page unescaped.
#include "webclient.h"
#include "../widgets/widgetfixture.h"
#include "app/access.h"
#include "app/demoplant.h"
#include "app/helpers.h"
#include "app/session.h"
#include "equipment/workreqscrn.h"
#include "equipment/workorders.h"
#include "equipment/workrequests.h"
#include "web/webpages.h"
#include "web/webserver.h"
#include <QSslSocket>

using namespace tamsel;
using namespace tamsel::test;

namespace {

// The command-line program, run as a child process by the serve tests.
QString cliPath() { return QStringLiteral(TAMSEL_BIN_DIR "/tamsel-cli"); }

// Each fixture fills a demo plant and starts a server on it. A failed start is reported, but the
// test carries on.
struct WebFixture : WidgetFixture {
    std::unique_ptr<web::WorkRequestServer> server;
    explicit WebFixture(web::ServerOptions options = quick())
    {
        resetSession();
        fillDemoPlant(*t.db, QDate::currentDate());
        server = std::make_unique<web::WorkRequestServer>(*t.db, options);
        QString error;
        EXPECT_TRUE(server->start(&error)) << error.toStdString();
    }
    // A 300 ms failed-login delay keeps the login test short but still measurable; that test
    // expects at least 250 ms.
    static web::ServerOptions quick()
    {
        web::ServerOptions o;
        o.failedLoginDelayMs = 300;
        return o;
    }
    quint16 port() const { return server->port(); }
    // table is spliced into the SQL, so only fixed table names are passed in.
    qint64 count(const QString &table) { return scalar(*t.db, "SELECT COUNT(*) FROM " + table).toLongLong(); }
};

TEST(WebRequest, TheFormStoresARequestTheWorkRequestScreenShows)
{
    WebFixture f;
    WebClient phone(f.port());
    const WebReply form = phone.get("/request/PM1-DRV");
    ASSERT_EQ(form.status, 200) << form.body.toStdString();
    EXPECT_TRUE(form.body.contains("PAPER MACHINE 1 MAIN DRIVE"));
    EXPECT_TRUE(form.body.contains("name=\"viewport\""));
    EXPECT_FALSE(form.body.contains("<script"));
    // The session cookie is closed to scripts and to other sites. Secure appears only over TLS, as
    // OverTlsTheCookieIsSecure checks.
    EXPECT_TRUE(form.setCookie.contains("HttpOnly")) << form.setCookie.toStdString();
    EXPECT_TRUE(form.setCookie.contains("SameSite=Strict"));
    EXPECT_FALSE(form.setCookie.contains("Secure"));   // plain HTTP on loopback
    const QString csrf = WebClient::csrfOf(form.body);
    // The token is read out of the form; 40 characters is the shortest the test accepts.
    ASSERT_GE(csrf.size(), 40);

    const qint64 before = f.count("workrequest");
    // Spaces around the title, a doubled space in the name, markup, and a CRLF in the note show
    // how the text is kept.
    const WebReply sent = phone.post("/request/PM1-DRV", {{"csrf", csrf},
                                                          {"title", " leaking <b>seal</b> "},
                                                          {"requestor", "carl  fitter"},
                                                          {"note", "Oil under the drive.\r\nSince 6 am & rising "}});
    ASSERT_EQ(sent.status, 200) << sent.body.toStdString();
    // The stored text is upper-cased and trimmed, and the answer page escapes its markup.
    EXPECT_TRUE(sent.body.contains("LEAKING &lt;B&gt;SEAL&lt;/B&gt;")) << sent.body.toStdString();
    EXPECT_FALSE(sent.body.contains("<B>"));
    EXPECT_EQ(f.count("workrequest"), before + 1);

    // The work-request screen finds it among its rows, as typed there would be kept.
    Tworrequestscreen screen(*f.t.db, &f.window);
    TableCursor *wr = screen.workrequest();
    bool found = false;
    // Walks every row rather than seeking one, so a match on the title alone finds it.
    for (wr->first(); !wr->eof(); wr->next()) {
        if (wr->field("wr_sdesc").asString() != "LEAKING <B>SEAL</B>")
            continue;
        found = true;
        EXPECT_EQ(wr->field("wr_requestor").asString(), "CARL FITTER");
        // The machine field holds the code and the description joined by "or".
        EXPECT_EQ(wr->field("wr_equipcode").asString(), "PM1-DRV or PAPER MACHINE 1 MAIN DRIVE");
        // The trailing space is trimmed and the CRLF is kept, all in capitals.
        EXPECT_EQ(wr->field("wr_note").asString(), "OIL UNDER THE DRIVE.\r\nSINCE 6 AM & RISING");
        EXPECT_EQ(wr->field("wr_date").asDate(), now().date());
        // A request from the web arrives unapproved.
        EXPECT_FALSE(wr->field("wr_approve").asBool());
    }
    EXPECT_TRUE(found);
}

TEST(WebRequest, InputsAreCheckedAsTheScreenChecksThem)
{
    WebFixture f;
    WebClient phone(f.port());
    // One token serves every case. Each refusal below is a 422, not a 403, so a refused post does
    // not use the token up.
    const QString csrf = WebClient::csrfOf(phone.get("/request/BLR-FWP").body);
    const struct {
        QString title, requestor, note;
        const char *message;
    } cases[] = {
        {"", "CARL FITTER", "", "Enter a short title for this Work Request."},
        {"   ", "CARL FITTER", "", "Enter a short title for this Work Request."},
        {"PUMP NOISY", "", "", "Enter your name as the Requestor."},
        {QString(41, 'X'), "CARL FITTER", "", "Task Title takes at most 40 characters."},
        {"PUMP NOISY", QString(41, 'Y'), "", "Requestor takes at most 40 characters."},
        {"PUMP NOISY", "NOBODY KNOWN", "", "The Requestor must be a name on the employee list."},
        {"PUMP\x01NOISY", "CARL FITTER", "", "Only characters that can be typed are taken."},
        {"PUMP NOISY", "CARL FITTER", QString("a\x1b[2Jb"), "Only characters that can be typed are taken."},
        {"\"><script>alert(1)</script>", "NOBODY KNOWN", "</textarea><script>x</script>",
         "The Requestor must be a name on the employee list."},
    };
    const qint64 before = f.count("workrequest");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title.toStdString() + " / " + c.requestor.toStdString());
        const WebReply r = phone.post("/request/BLR-FWP",
                                      {{"csrf", csrf}, {"title", c.title}, {"requestor", c.requestor}, {"note", c.note}});
        // 422 means the form was resent with its message, not a 403 or a 404.
        EXPECT_EQ(r.status, 422);
        EXPECT_TRUE(r.body.contains(web::escaped(c.message))) << r.body.toStdString();
        // The last case puts markup in the title and the note. It fails on the requestor, and
        // neither text comes back raw.
        EXPECT_FALSE(r.body.contains("<script>")) << r.body.toStdString();
    }
    EXPECT_EQ(f.count("workrequest"), before);
    // The typed texts go back into the form, escaped.
    const WebReply back = phone.post("/request/BLR-FWP", {{"csrf", csrf}, {"title", "\"><b>"}, {"requestor", "X"}});
    // The echoed title keeps its small letters: it goes back as typed, only escaped.
    EXPECT_TRUE(back.body.contains("value=\"&quot;&gt;&lt;b&gt;\"")) << back.body.toStdString();
}

TEST(WebRequest, UnknownMachinesAndPagesArePlainNotFound)
{
    WebFixture f;
    WebClient phone(f.port());
    // The paths include a bare prefix, an encoded tag and a dot-dot step; no answer may echo its
    // path.
    for (const QString path : {"/request/NO-SUCH", "/request/", "/request/%3Cscript%3E", "/nothing", "/my/../etc"}) {
        const WebReply r = phone.get(path);
        EXPECT_EQ(r.status, 404) << path.toStdString();
        EXPECT_FALSE(r.body.contains("<script")) << r.body.toStdString();
        EXPECT_FALSE(r.body.contains("NO-SUCH"));
    }
    // A code is matched trimmed and exact: lower case is another code.
    EXPECT_EQ(phone.get("/request/pm1-drv").status, 404);
    // %20 is a leading space, which is trimmed away, so this is PM1-DRV.
    EXPECT_EQ(phone.get("/request/%20PM1-DRV").status, 200);
}

TEST(WebRequest, APostWithoutTheFormsTokenIsRefused)
{
    WebFixture f;
    WebClient phone(f.port()), forger(f.port());
    const QString csrf = WebClient::csrfOf(phone.get("/request/PM1-DRV").body);
    const QString otherCsrf = WebClient::csrfOf(forger.get("/request/PM1-DRV").body);
    const qint64 before = f.count("workrequest");
    const std::vector<std::pair<QString, QString>> fields = {{"title", "FORGED"}, {"requestor", "CARL FITTER"}};
    // A null token leaves the field out, while an empty one sends csrf with no value.
    auto with = [&](const QString &token) {
        auto all = fields;
        if (!token.isNull())
            all.push_back({"csrf", token});
        return all;
    };
    EXPECT_EQ(phone.post("/request/PM1-DRV", with(QString())).status, 403);           // no token
    EXPECT_EQ(phone.post("/request/PM1-DRV", with("")).status, 403);                  // empty
    EXPECT_EQ(phone.post("/request/PM1-DRV", with(csrf + "x")).status, 403);          // wrong
    // Each session has its own token.
    EXPECT_EQ(phone.post("/request/PM1-DRV", with(otherCsrf)).status, 403);           // another session's
    WebClient noCookie(f.port());
    // The token is bound to its session cookie, so a client without that cookie is refused.
    EXPECT_EQ(noCookie.post("/request/PM1-DRV", with(csrf)).status, 403);             // the token without its session
    // Log-in and log-out need the token as well.
    EXPECT_EQ(phone.post("/login", {{"user", "FITTER"}, {"password", "FIT2026"}}).status, 403);
    EXPECT_EQ(phone.post("/logout", {}).status, 403);
    EXPECT_EQ(f.count("workrequest"), before);
    // Another kind of body than the form's is not taken either.
    EXPECT_EQ(phone.postRaw("/request/PM1-DRV", "{\"title\":\"X\"}").status, 403);
    // After all these refusals the right token still works, so a refusal does not spend it.
    EXPECT_EQ(phone.post("/request/PM1-DRV", with(csrf)).status, 200);
    EXPECT_EQ(f.count("workrequest"), before + 1);
}

TEST(WebRequest, BodiesAndRatesAreBounded)
{
    web::ServerOptions o = WebFixture::quick();
    // A burst of six and a refill of one a minute: nothing refills within the test.
    o.burst = 6;
    o.requestsPerMinute = 1;
    WebFixture f(o);
    WebClient phone(f.port());
    const QString csrf = WebClient::csrfOf(phone.get("/request/PM1-DRV").body);
    const qint64 before = f.count("workrequest");
    const WebReply big = phone.post("/request/PM1-DRV", {{"csrf", csrf}, {"title", "BIG"}, {"requestor", "CARL FITTER"},
                                                         {"note", QString(20 * 1024, 'n')}});
    // A 20 KiB note is over the body limit; the error code is printed when the reply fails.
    EXPECT_EQ(big.status, 413) << int(big.error);
    EXPECT_EQ(f.count("workrequest"), before);
    // A body refused by its size is never read, so only the form page counted: five more from
    // the same address, then refused.
    WebClient other(f.port());
    // The new client comes from the same loopback address and shares its count. The form page plus
    // these five make six, which is the burst.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(other.get("/").status, 200) << i;
    const WebReply flood = other.get("/");
    // The seventh request from that address is refused.
    EXPECT_EQ(flood.status, 429);
    EXPECT_TRUE(flood.body.contains("Too many requests"));
}

TEST(WebLogin, ATradesmanSeesHisOpenWorkOrdersWithHisOwnPassword)
{
    WebFixture f;
    // Setting the process's user lets the test show that web log-ins do not change it.
    session().CurrentUserName = "THE SERVER'S USER";
    WebClient phone(f.port());
    // Without a session, /my redirects to the log-in page.
    EXPECT_EQ(phone.get("/my").location, "/login");
    const QString csrf = WebClient::csrfOf(phone.get("/login").body);
    const qint64 records = f.count("exception");

    const struct {
        const char *user, *password;
        int status;
    } refused[] = {{"FITTER", "WRONG", 401}, {"NOBODY", "FIT2026", 401}, {"MAINTBOSS", "KLAX7391", 401},
                   {"FITTER", "", 400}, {"FIT\tTER", "FIT2026", 400}};
    // A wrong password, an unknown user and a user without sufficient rights each get 401. An
    // empty password, or a tab in the name, gets 400.
    for (const auto &c : refused) {
        SCOPED_TRACE(c.user);
        const WebReply r = phone.post("/login", {{"csrf", csrf}, {"user", c.user}, {"password", c.password}});
        EXPECT_EQ(r.status, c.status);
        if (c.status == 401) {
            // The 300 ms delay, with 50 ms of slack for the timer.
            EXPECT_GE(r.ms, 250);   // answered after the delay
            EXPECT_TRUE(r.body.contains("Invalid Username or Password.")) << r.body.toStdString();
        }
        // No refusal redirects.
        EXPECT_TRUE(r.location.isEmpty());
    }
    // Three records are added in all, and the latest one is for MAINTBOSS's attempt.
    EXPECT_EQ(f.count("exception"), records + 3);
    EXPECT_EQ(scalar(*f.t.db, "SELECT excep_thing FROM exception ORDER BY rowid DESC LIMIT 1").toString(),
              "-MAINTBOSS tried logging in on the web page.");
    EXPECT_TRUE(scalar(*f.t.db, "SELECT excep_where FROM exception ORDER BY rowid DESC LIMIT 1")
                    .toString()
                    .startsWith("Not sufficient rights at - "));
    EXPECT_EQ(session().CurrentUserName, "THE SERVER'S USER");   // the process's user is untouched
    EXPECT_EQ(phone.get("/my").location, "/login");

    // Small letters are typed in capitals, as on the log-in screen.
    const WebReply in = phone.post("/login", {{"csrf", csrf}, {"user", " fitter"}, {"password", "fit2026"}});
    // 303 sends the browser on to /my, with a fresh session cookie.
    ASSERT_EQ(in.status, 303) << in.body.toStdString();
    EXPECT_EQ(in.location, "/my");
    EXPECT_TRUE(in.setCookie.contains("HttpOnly"));
    const WebReply my = phone.get("/my");
    ASSERT_EQ(my.status, 200);
    EXPECT_TRUE(my.body.contains("CARL FITTER"));
    EXPECT_TRUE(my.body.contains("CHECK VIBRATION"));          // open, given to his trade
    EXPECT_FALSE(my.body.contains("REPLACE WORN BEARING"));    // his labour, but closed
    // A tradesman's page carries no request form.
    EXPECT_FALSE(my.body.contains("<form method=\"post\" action=\"/request"));
    EXPECT_EQ(session().CurrentUserName, "THE SERVER'S USER");
    // The token of the form before the log-in is worth nothing now.
    EXPECT_EQ(phone.post("/logout", {{"csrf", csrf}}).status, 403);

    // The page shown after the log-in carries the token that counts now.
    const WebReply out = phone.post("/logout", {{"csrf", WebClient::csrfOf(my.body)}});
    EXPECT_EQ(out.status, 303);
    // After logging out, /my asks for a log-in again.
    EXPECT_EQ(phone.get("/my").location, "/login");
}

TEST(WebLogin, HisLabourLinesOnAnOpenWorkOrderCountToo)
{
    TempDb t;
    fillDemoPlant(*t.db, QDate::currentDate());
    // Changing his trade and reopening the order with the lowest woid leaves his labour lines as
    // the way that order is found.
    t.db->exec("UPDATE employee SET emp_trade = 'WELDER' WHERE emp_name = 'CARL FITTER'");
    t.db->exec("UPDATE workorder SET \"Closed\" = 0 WHERE woid = (SELECT MIN(woid) FROM workorder)");
    const auto orders = openWorkOrdersFor(*t.db, "CARL FITTER", "WELDER");
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].task, "REPLACE WORN BEARING");
    // An empty name and an empty trade match nothing.
    EXPECT_TRUE(openWorkOrdersFor(*t.db, "", "").empty());
}

TEST(WebServer, AStoreErrorShowsAPageThatNamesNothing)
{
    WebFixture f;
    WebClient phone(f.port());
    const QString csrf = WebClient::csrfOf(phone.get("/request/PM1-DRV").body);
    // The form was fetched first, so only the post meets the missing table.
    f.t.db->exec("DROP TABLE workrequest");
    const WebReply r = phone.post("/request/PM1-DRV", {{"csrf", csrf}, {"title", "X"}, {"requestor", "CARL FITTER"}});
    EXPECT_EQ(r.status, 500);
    EXPECT_TRUE(r.body.contains("Something went wrong"));
    // The page may not leak the table, SQL words, the driver's name, a source file or a temporary
    // path.
    for (const char *secret : {"workrequest", "SELECT", "INSERT", "sqlite", ".cpp", "/tmp"})
        EXPECT_FALSE(r.body.contains(secret, Qt::CaseInsensitive)) << secret << "\n" << r.body.toStdString();
    // Nor the folder that holds the database file.
    EXPECT_FALSE(r.body.contains(f.t.dir.path()));
}

TEST(WebServer, OnlyLoopbackListensWithoutTls)
{
    const struct {
        const char *address;
        bool tls, insecure, allowed;
    } cases[] = {{"127.0.0.1", false, false, true}, {"::1", false, false, true},
                 {"0.0.0.0", false, false, false}, {"192.168.1.20", false, false, false},
                 {"192.168.1.20", true, false, true}, {"192.168.1.20", false, true, true}};
    // Without TLS only loopback addresses are allowed; TLS or the insecure flag opens any address.
    for (const auto &c : cases)
        EXPECT_EQ(web::listenProblem(QHostAddress(c.address), c.tls, c.insecure).isEmpty(), c.allowed) << c.address;

    QHostAddress a;
    quint16 p = 1;
    // A port on its own listens on IPv4 loopback.
    EXPECT_TRUE(web::parseListenAddress("8080", a, p));
    EXPECT_EQ(a, QHostAddress(QHostAddress::LocalHost));
    EXPECT_EQ(p, 8080);
    EXPECT_TRUE(web::parseListenAddress("[::1]:0", a, p));
    EXPECT_EQ(a, QHostAddress(QHostAddress::LocalHostIPv6));
    // These are refused: an empty string, no port, a port over 65535, a port that is not a number,
    // IPv6 without brackets, and a name that does not resolve.
    for (const char *bad : {"", "host:", ":99999", "1.2.3.4:x", "::1:80", "no.such.name:80"})
        EXPECT_FALSE(web::parseListenAddress(bad, a, p)) << bad;

    // The command refuses before it logs in or listens.
    TempDb t;
    fillDemoPlant(*t.db, QDate::currentDate());
    // The password comes on standard input. Status 2 with empty output shows that the address was
    // refused before anything else.
    const ProgramRun run = runProgram(cliPath(), {"--database", t.path, "serve", "--listen", "0.0.0.0:0", "--user", "FITTER"},
                                      "FIT2026\n");
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.err.contains("0.0.0.0 is not a loopback address")) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty());
    const ProgramRun half = runProgram(cliPath(), {"--database", t.path, "serve", "--listen", "127.0.0.1:0",
                                                   "--tls-cert", "x.pem", "--user", "FITTER"}, "FIT2026\n");
    EXPECT_EQ(half.status, 2);
    EXPECT_TRUE(half.err.contains("--tls-cert and --tls-key go together")) << half.err.toStdString();
    // The server's user needs the right to enter work requests.
    t.db->exec("UPDATE employee SET inworkreq = 0 WHERE username = 'FITTER'");
    const ProgramRun refused = runProgram(cliPath(), {"--database", t.path, "serve", "--listen", "127.0.0.1:0", "--user",
                                                      "FITTER"}, "FIT2026\n");
    EXPECT_EQ(refused.status, 3);
    EXPECT_TRUE(refused.err.contains("Insufficient Rights")) << refused.err.toStdString();
}

TEST(WebServer, OverTlsTheCookieIsSecure)
{
    if (!QSslSocket::supportsSsl())
        GTEST_SKIP() << "no TLS library";
    TempDb t;
    resetSession();
    fillDemoPlant(*t.db, QDate::currentDate());
    const QString cert = t.file("cert.pem"), key = t.file("key.pem");
    // A self-signed certificate for localhost, valid for two days, with an unencrypted key;
    // without openssl the test is skipped.
    const ProgramRun made = runProgram("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key,
                                                   "-out", cert, "-days", "2", "-subj", "/CN=localhost"});
    if (made.status != 0)
        GTEST_SKIP() << "openssl could not make a certificate: " << made.err.toStdString();
    QString problem;
    web::ServerOptions o;
    o.tls = true;
    const auto ssl = web::loadTlsConfiguration(cert, key, &problem);
    ASSERT_TRUE(ssl) << problem.toStdString();
    o.ssl = *ssl;
    web::WorkRequestServer server(*t.db, o);
    QString error;
    ASSERT_TRUE(server.start(&error)) << error.toStdString();
    WebClient phone(server.port(), true);
    const WebReply form = phone.get("/request/PM1-DRV");
    ASSERT_EQ(form.status, 200) << int(form.error);
    // Over TLS the session cookie gains the Secure flag.
    EXPECT_TRUE(form.setCookie.contains("; Secure")) << form.setCookie.toStdString();
    const WebReply sent = phone.post("/request/PM1-DRV", {{"csrf", WebClient::csrfOf(form.body)}, {"title", "OVER TLS"},
                                                          {"requestor", "CARL FITTER"}});
    EXPECT_EQ(sent.status, 200);
    // A file that is no key is refused in words.
    EXPECT_FALSE(web::loadTlsConfiguration(cert, cert, &problem));
    EXPECT_TRUE(problem.contains("holds no PEM private key")) << problem.toStdString();
}

} // namespace
