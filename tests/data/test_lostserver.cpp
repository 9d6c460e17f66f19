// A lost server: when the PostgreSQL server stops or restarts during a session, the next action
// says so in words, the edit stays on the screen's cursor, and the program connects again by
// itself once the server answers.  The test runs a server of its own (it is stopped and started
// under the session), so it never disturbs the other tests' server.
#include <gtest/gtest.h>
#include "data/tablecursor.h"
#include "testsupport.h"
#include <QDir>
#include <QFile>
#include <QThread>
#include <QProcess>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace tamsel;
using tamsel::test::scalar;

namespace {

// A throwaway PostgreSQL cluster on a free loopback port, run as the postgres user when the
// test runs as root (the server refuses to run as root).
class PrivateServer {
public:
    PrivateServer()
    {
        const QStringList bins = QDir("/usr/lib/postgresql").entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString &v : bins)
            if (QFileInfo::exists("/usr/lib/postgresql/" + v + "/bin/pg_ctl"))
                m_bin = "/usr/lib/postgresql/" + v + "/bin/";
        if (m_bin.isEmpty() || !m_dir.isValid())
            return;
        m_asRoot = ::geteuid() == 0;
        if (m_asRoot && !run("chown", {"postgres", m_dir.path()}))
            return;
        m_port = freePort();
        if (m_port == 0)
            return;
        m_ready = pg("initdb", {"-D", data(), "-A", "trust", "-U", "postgres"}) && start() &&
                  pg("createdb", {"-h", "127.0.0.1", "-p", QString::number(m_port), "-U", "postgres", "lost"});
    }
    ~PrivateServer()
    {
        if (m_ready)
            pg("pg_ctl", {"-D", data(), "-m", "immediate", "stop"});
    }
    bool ready() const { return m_ready; }
    int port() const { return m_port; }
    bool start()
    {
        return pg("pg_ctl", {"-D", data(), "-w", "-o",
                             QString("-p %1 -k %2 -c listen_addresses=127.0.0.1").arg(m_port).arg(m_dir.path()),
                             "-l", m_dir.filePath("log"), "start"});
    }
    bool stop() { return pg("pg_ctl", {"-D", data(), "-m", "fast", "-w", "stop"}); }

private:
    // A loopback port nobody listens on now: the kernel's choice for a socket bound to port 0.
    static int freePort()
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (fd < 0)
            return 0;
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        int port = 0;
        if (::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 &&
            ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len) == 0)
            port = ntohs(a.sin_port);
        ::close(fd);
        return port;
    }
    QString data() const { return m_dir.filePath("data"); }
    static bool run(const QString &program, const QStringList &args)
    {
        QProcess p;
        p.start(program, args);
        return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }
    bool pg(const QString &tool, const QStringList &args)
    {
        if (!m_asRoot)
            return run(m_bin + tool, args);
        QStringList quotedArgs;
        for (const QString &a : args)
            quotedArgs << "'" + QString(a).replace("'", "'\\''") + "'";
        return run("su", {"postgres", "-c", m_bin + tool + " " + quotedArgs.join(' ')});
    }
    QTemporaryDir m_dir;
    QString m_bin;
    bool m_asRoot = false;
    bool m_ready = false;
    int m_port = 0;
};

} // namespace

TEST(LostServer, TheNextPostSaysSoKeepsTheEditAndConnectsAgain)
{
    PrivateServer server;
    if (!server.ready()) {
        if (tamsel::test::testServerRequired())
            FAIL() << "a PostgreSQL server of the test's own could not be started";
        GTEST_SKIP() << "no PostgreSQL server programs here";
    }
    auto db = Database::openPostgres("127.0.0.1", server.port(), "lost", "postgres", QString());
    db->createSchema();
    TableCursor inventory(*db, "inventory", "invnumber");
    inventory.open();
    inventory.insert();
    inventory.field("inv_number").setAsString("1");
    inventory.field("inv_short_desc").setAsString("BEFORE");
    inventory.post();

    // The server restarts between two posts: the program connects again by itself, and the
    // next post is saved as if nothing happened (its first statement only starts the write).
    ASSERT_TRUE(server.stop());
    ASSERT_TRUE(server.start());
    inventory.insert();
    inventory.field("inv_number").setAsString("2");
    inventory.field("inv_short_desc").setAsString("AFTER RESTART");
    inventory.post();
    EXPECT_EQ(scalar(*db, "SELECT COUNT(*) FROM inventory").toInt(), 2);

    // The server goes in the middle of a write: the write says the connection was lost, nothing
    // of it is kept, and the next write connects again.
    const qint64 pid = scalar(*db, "SELECT pg_backend_pid()").toLongLong();
    auto other = Database::openPostgres("127.0.0.1", server.port(), "lost", "postgres", QString());
    try {
        db->write([&] {
            db->exec("UPDATE inventory SET inv_short_desc = 'HALF' WHERE inv_number = '1'");
            other->exec("SELECT pg_terminate_backend(?)", {pid});
            db->exec("UPDATE inventory SET inv_short_desc = 'HALF' WHERE inv_number = '2'");
        });
        ADD_FAILURE() << "a write over a lost connection was reported saved";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.text().startsWith("The connection to the database server postgresql://postgres@127.0.0.1:"))
            << e.text().toStdString();
        EXPECT_TRUE(e.text().contains("Your changes were not saved; they stay on the screen.")) << e.text().toStdString();
    }
    EXPECT_EQ(scalar(*other, "SELECT COUNT(*) FROM inventory WHERE inv_short_desc = 'HALF'").toInt(), 0);
    db->write([&] { db->exec("UPDATE inventory SET inv_short_desc = 'WHOLE' WHERE inv_number = '1'"); });
    EXPECT_EQ(scalar(*other, "SELECT inv_short_desc FROM inventory WHERE inv_number = '1'").toString(), "WHOLE");
    other.reset();

    // The server is away for a while: every try says it cannot be reached, nothing is lost,
    // and the first try once it answers again saves the edit.
    inventory.edit();
    ASSERT_TRUE(server.stop());
    inventory.field("inv_short_desc").setAsString("WHILE AWAY");
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            inventory.post();
            ADD_FAILURE() << "a post to a stopped server was reported saved";
        } catch (const DbError &e) {
            EXPECT_TRUE(e.text().contains("Your changes were not saved; they stay on the screen.")) << e.text().toStdString();
            EXPECT_TRUE(e.text().contains("postgresql://postgres@127.0.0.1:")) << e.text().toStdString();
        }
        EXPECT_EQ(inventory.state(), TableCursor::State::Edit);
        EXPECT_EQ(inventory.field("inv_short_desc").asString(), "WHILE AWAY");
    }
    ASSERT_TRUE(server.start());
    inventory.post();
    EXPECT_EQ(scalar(*db, "SELECT inv_short_desc FROM inventory WHERE inv_number = '2'").toString(), "WHILE AWAY");
    EXPECT_EQ(scalar(*db, "SELECT COUNT(*) FROM inventory").toInt(), 2);

    // Reading works again too: the cursor refreshes from the server.
    inventory.refresh();
    EXPECT_EQ(inventory.recordCount(), 2);
}

// The command line says in one line of its own words that the server went away, whether it
// was never there or went in the middle of an import: no driver's hints, no server notices.
TEST(LostServer, TheCommandLineSaysSoInOneLine)
{
    PrivateServer server;
    if (!server.ready()) {
        if (tamsel::test::testServerRequired())
            FAIL() << "a PostgreSQL server of the test's own could not be started";
        GTEST_SKIP() << "no PostgreSQL server programs here";
    }
    const QString cli = QStringLiteral(TAMSEL_BIN_DIR "/tamsel-cli");
    const QString url = QString("postgresql://postgres@127.0.0.1:%1/lost").arg(server.port());
    ASSERT_EQ(tamsel::test::runProgram(cli, {"--database", url, "demo"}).status, 0);
    QTemporaryDir dir;
    const QString csv = dir.filePath("items.csv");
    {
        QFile f(csv);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("inv_number,inv_short_desc\n");
        for (int i = 0; i < 400000; ++i)
            f.write(QByteArray("X") + QByteArray::number(i) + ",ITEM " + QByteArray::number(i) + "\n");
    }
    auto oneLine = [](const QString &err, const char *words) {
        EXPECT_EQ(err.count('\n'), 1) << err.toStdString();
        EXPECT_TRUE(err.startsWith("tamsel-cli: ")) << err.toStdString();
        EXPECT_TRUE(err.contains(QLatin1String(words))) << err.toStdString();
        EXPECT_FALSE(err.contains('\t') || err.contains("WARNING") || err.contains("QSql")) << err.toStdString();
    };

    QProcess import;
    import.start(cli, {"--database", url, "import", "inventory", csv, "--user", "SUPER"});
    ASSERT_TRUE(import.waitForStarted());
    import.write("SUPER2026\n");
    import.waitForBytesWritten(10000);
    import.closeWriteChannel();
    auto watcher = Database::openPostgres("127.0.0.1", server.port(), "lost", "postgres", QString());
    bool writing = false;
    for (int i = 0; i < 600 && !writing && import.state() == QProcess::Running; ++i) {
        QThread::msleep(50);
        writing = scalar(*watcher, "SELECT COUNT(*) FROM pg_stat_activity WHERE pid <> pg_backend_pid() AND "
                                           "datname = 'lost' AND state IN ('active', 'idle in transaction') AND "
                                           "xact_start IS NOT NULL AND backend_xid IS NOT NULL").toInt() > 0;
    }
    watcher.reset();
    if (!writing)
        import.kill();
    ASSERT_TRUE(writing) << "the import ended before the server could be stopped under it: "
                         << import.readAllStandardOutput().toStdString() << import.readAllStandardError().toStdString();
    ASSERT_TRUE(server.stop());
    ASSERT_TRUE(import.waitForFinished(60000));
    EXPECT_EQ(import.exitCode(), 1);
    oneLine(QString::fromUtf8(import.readAllStandardError()), "The connection to the database server was lost");

    // Nothing there at all.
    const auto refused = tamsel::test::runProgram(cli, {"--database", url, "pm-due", "--user", "SUPER"}, "SUPER2026\n");
    EXPECT_EQ(refused.status, 1);
    oneLine(refused.err, "Cannot connect to the database server");
    ASSERT_TRUE(server.start());
    auto db = Database::openPostgres("127.0.0.1", server.port(), "lost", "postgres", QString());
    EXPECT_EQ(scalar(*db, "SELECT COUNT(*) FROM inventory WHERE inv_number LIKE 'X%'").toInt(), 0);
}
