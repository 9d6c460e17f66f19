/*
 * Fixtures for the tests. TempDb makes a fresh store: an SQLite file in its own temporary folder,
 * or a schema of its own on the PostgreSQL server that TAMSEL_PG names, which its destructor drops
 * again. StoreTest builds one TempDb per test and skips or fails the test when the server is
 * absent or cannot be reached. The other helpers run a program to its end, count the locks a
 * process holds on a file, add rows through a TableCursor and read one value from a query.
 */
#include "testsupport.h"
#include "data/tablecursor.h"
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <sys/stat.h>
#include <unistd.h>

namespace tamsel::test {

TempDb::TempDb()
{
    // The file name is fixed, but each TempDb has its own folder, so two instances never share a
    // file.
    path = dir.filePath("CMMS.ABS");
    db = Database::createSqlite(path);
}

QString testServerUrl(const QString &schema)
{
    // TAMSEL_PG is host:port:dbname:user:password. Any other count of fields means no server, and
    // that includes an unset variable.
    const QStringList p = qEnvironmentVariable("TAMSEL_PG").split(QLatin1Char(':'));
    if (p.size() != 5)
        return QString();
    if (!p[4].isEmpty())
        qputenv("PGPASSWORD", p[4].toUtf8());   // libpq's own way; never in the URL
    QString url = QString("postgresql://%1@%2:%3/%4").arg(p[3], p[0], p[1], p[2]);
    if (!schema.isEmpty())
        url += "?options=-csearch_path%3D" + schema;
    return url;
}

namespace {

// Only reached after testServerUrl has found five fields, so every index of p used here exists.
std::unique_ptr<Database> adminConnection()
{
    const QStringList p = qEnvironmentVariable("TAMSEL_PG").split(QLatin1Char(':'));
    return Database::openPostgres(p[0], p[1].toInt(), p[2], p[3], p[4]);
}

} // namespace

ProgramRun runProgram(const QString &path, const QStringList &args, const QByteArray &input,
                      const QProcessEnvironment &env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(path, args);
    if (!input.isEmpty())
        p.write(input);
    p.closeWriteChannel();
    ProgramRun r;
    // On a timeout, r keeps status -1 and empty output.
    if (!p.waitForFinished(60000))
        return r;
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

int heldLocks(const QString &path, qint64 pid)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    if (pid < 0)
        pid = ::getpid();
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly | QIODevice::Text))
        return 0;
    // "1: POSIX  ADVISORY  READ 4242 08:01:1234567 128 128"; a waiting lock has "->" first.
    const QByteArray inode = ":" + QByteArray::number(qulonglong(st.st_ino));
    int n = 0;
    for (const QByteArray &line : locks.readAll().split('\n')) {
        const QList<QByteArray> f = line.simplified().split(' ');
        // Short lines and waiting locks are not held locks.
        if (f.size() < 8 || f.at(1) == "->")
            continue;
        const QByteArray kind = f.at(1);
        if (kind != "POSIX" && kind != "OFDLCK")
            continue;
        // POSIX locks belong to a process, so only pid's are counted. Open-file-description locks
        // are counted whatever their pid field holds.
        if (kind == "POSIX" && f.at(4).toLongLong() != pid)
            continue;
        if (f.at(5).endsWith(inode))
            ++n;
    }
    return n;
}

bool testServerRequired() { return !qEnvironmentVariableIsEmpty("TAMSEL_PG_REQUIRED"); }

QString backendName(Backend b) { return b == Backend::SQLite ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL"); }

TempDb::TempDb(Backend backend)
{
    if (backend == Backend::SQLite) {
        path = dir.filePath("CMMS.ABS");
        db = Database::createSqlite(path);
        return;
    }
    if (testServerUrl().isEmpty())
        return;
    // The process id and a per-process counter together keep schema names apart across processes
    // and across TempDbs of one run.
    static int serial = 0;
    schema = QString("tamsel_t%1_%2").arg(QCoreApplication::applicationPid()).arg(++serial);
    {
        // The admin connection closes at the brace, before the store's own connection opens.
        auto admin = adminConnection();
        // Dropping first clears any leftover schema of the same name.
        admin->exec("DROP SCHEMA IF EXISTS " + schema + " CASCADE");
        admin->exec("CREATE SCHEMA " + schema);
    }
    path = testServerUrl(schema);
    db = Database::create(path);
}

TempDb::~TempDb()
{
    // The store's own connection is closed before the admin connection drops its schema.
    db.reset();
    if (!schema.isEmpty()) {
        // A DbError is swallowed because a destructor must not throw; a lost server then leaves
        // only the schema behind.
        try {
            auto admin = adminConnection();
            admin->exec("DROP SCHEMA IF EXISTS " + schema + " CASCADE");
        } catch (const DbError &) {
        }
    }
}

void StoreTest::SetUp()
{
    // Checked before building the TempDb, whose constructor would otherwise leave db empty without
    // any error.
    if (GetParam() == Backend::PostgreSQL && testServerUrl().isEmpty()) {
        if (testServerRequired())
            FAIL() << "the test command started a PostgreSQL server, but TAMSEL_PG names none";
        GTEST_SKIP() << "no PostgreSQL server (TAMSEL_PG is not set)";
    }
    try {
        // Connecting to the server may raise DbError. FAIL and GTEST_SKIP both return from SetUp.
        store = std::make_unique<TempDb>(GetParam());
    } catch (const DbError &e) {
        if (GetParam() == Backend::PostgreSQL && !testServerRequired())
            GTEST_SKIP() << "the PostgreSQL server cannot be reached: " << e.text().toStdString();
        FAIL() << e.text().toStdString();
    }
}

void addRow(Database &db, const QString &table, const std::vector<std::pair<QString, QString>> &values)
{
    TableCursor c(db, table);
    c.open();
    c.insert();
    for (const auto &[field, value] : values)
        c.field(field).setAsString(value);
    c.post();
}

void addRows(Database &db, const QString &table, const QString &field, const QStringList &values)
{
    TableCursor c(db, table);
    c.open();
    for (const auto &v : values) {
        c.insert();
        c.field(field).setAsString(v);
        c.post();
    }
}

QVariant scalar(Database &db, const QString &sql, const QVariantList &binds)
{
    QSqlQuery q = db.exec(sql, binds);
    const QVariant v = q.next() ? q.value(0) : QVariant();
    // finish() releases the query's result before the value is handed back.
    q.finish();
    return v;
}

} // namespace tamsel::test
