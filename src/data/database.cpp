#include "data/database.h"
#include "app/filesafety.h"
#include "data/messages.h"
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QSqlError>
#include <QSqlRecord>
#include <QUuid>
#include <QVariant>
#include <QSqlDriver>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QThread>
#include <QUrl>
#include <QUrlQuery>
#include <QSet>
#include <sqlite3.h>
#include <cstdio>
#include <sys/stat.h>
#include <sys/vfs.h>

namespace tamsel {

Q_LOGGING_CATEGORY(lcSql, "tamsel.sql")

namespace {

QString newConnectionName() { return "tamsel-" + QUuid::createUuid().toString(QUuid::WithoutBraces); }

BusyObserver *g_busyObserver = nullptr;

// A database that lacks a whole table is refused: a table is never made on open.  Missing
// fields are added on open (upgradeSchema).
void refuseMissingTables(const QString &where, const QStringList &missing)
{
    QStringList tables;
    for (const QString &item : missing) {
        const TableDef *t = findTable(item);
        if (!item.contains(QLatin1Char('.')) && !(t && t->addedLater))
            tables << item;   // a table declared later is made on open instead
    }
    if (tables.isEmpty())
        return;
    throw DbError("Cannot use " + where + ": it lacks " + (missing.size() == 1 ? "" : "these tables or fields: ") +
                  missing.join(", ") + ".");
}

enum class Header { Sqlite, Empty, Foreign, Unreadable, Truncated };

// The first 16 bytes of every SQLite 3 file, and its size as its header gives it.
Header readHeader(const QString &path, bool *wal = nullptr)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return Header::Unreadable;
    const QByteArray head = f.read(100);
    if (head.isEmpty())
        return Header::Empty;
    if (!head.startsWith(QByteArray("SQLite format 3\0", 16)))
        return Header::Foreign;
    if (head.size() < 100)
        return Header::Truncated;
    if (wal)
        *wal = head.at(18) == 2;   // file format 2: write-ahead log
    auto be = [&head](int at, int bytes) {
        quint32 v = 0;
        for (int i = 0; i < bytes; ++i)
            v = (v << 8) | uchar(head.at(at + i));
        return v;
    };
    // The page count in the header is good when written by the same change as the counter; a
    // file shorter than its pages lost its end (a copy cut short).  While another copy has the
    // file open its log may hold pages not yet in the file: no judgement then.
    const quint32 pageSize = be(16, 2) == 1 ? 65536 : be(16, 2);
    const quint32 pages = be(28, 4);
    if (be(92, 4) == be(24, 4) && pages > 0 && !QFileInfo::exists(path + "-wal") &&
        f.size() < qint64(pages) * pageSize)
        return Header::Truncated;
    return Header::Sqlite;
}

// A digest of its arguments' stored values, exact to the byte: the type of each, then its
// bytes.  Two rows have the same digest only when every value is stored the same (64-bit
// FNV-1a: a chance collision is far below any other failure the program can meet).
void rowDigest(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    quint64 h = 1469598103934665603ULL;
    auto mix = [&h](const void *data, size_t n) {
        const auto *p = static_cast<const unsigned char *>(data);
        for (size_t i = 0; i < n; ++i) {
            h ^= p[i];
            h *= 1099511628211ULL;
        }
    };
    for (int i = 0; i < argc; ++i) {
        const unsigned char type = static_cast<unsigned char>(sqlite3_value_type(argv[i]));
        mix(&type, 1);
        switch (type) {
        case SQLITE_INTEGER: {
            const sqlite3_int64 x = sqlite3_value_int64(argv[i]);
            mix(&x, sizeof x);
            break;
        }
        case SQLITE_FLOAT: {
            const double d = sqlite3_value_double(argv[i]);
            mix(&d, sizeof d);
            break;
        }
        case SQLITE_TEXT: {
            const unsigned char *p = sqlite3_value_text(argv[i]);
            const int n = sqlite3_value_bytes(argv[i]);
            mix(&n, sizeof n);
            mix(p, size_t(n));
            break;
        }
        case SQLITE_BLOB: {
            const void *p = sqlite3_value_blob(argv[i]);
            const int n = sqlite3_value_bytes(argv[i]);
            mix(&n, sizeof n);
            if (n > 0)
                mix(p, size_t(n));
            break;
        }
        default:
            break;
        }
    }
    sqlite3_result_int64(ctx, sqlite3_int64(h));
}

// The name of the network file system a folder lies on (NFS, SMB/CIFS ...); empty for a local one.
QString networkFileSystem(const QString &folder)
{
    struct statfs fs {};
    if (::statfs(QFile::encodeName(folder).constData(), &fs) != 0)
        return QString();
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0x6969UL: return QStringLiteral("NFS");
    case 0x517BUL: return QStringLiteral("SMB");
    case 0xFE534D42UL: return QStringLiteral("SMB2");
    case 0xFF534D42UL: return QStringLiteral("CIFS");
    default: return QString();
    }
}

sqlite3 *sqliteHandle(const QSqlDatabase &c)
{
    const QVariant h = c.driver() ? c.driver()->handle() : QVariant();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(h.constData());
}

QString sqliteUri(const QString &absolutePath, const QString &query)
{
    return QUrl::fromLocalFile(absolutePath).toString(QUrl::FullyEncoded) + "?" + query;
}

} // namespace

// The wait of one connection for another copy's lock (SQLite's busy handler).
struct Database::BusyWait {
    Database *db = nullptr;
    QElapsedTimer timer;
    bool waiting = false;
    bool inHandler = false;   // the observer is running (and may process the window's events)

    void end()
    {
        if (!waiting)
            return;
        waiting = false;
        if (g_busyObserver)
            g_busyObserver->waitEnded();
    }
};

namespace {

int busyHandler(void *arg, int count)
{
    auto *w = static_cast<Database::BusyWait *>(arg);
    if (count == 0 || !w->waiting) {
        w->timer.start();
        w->waiting = true;
    }
    const int elapsed = int(w->timer.elapsed());
    bool goOn = elapsed < w->db->busyTimeout();
    if (goOn && g_busyObserver) {
        w->inHandler = true;
        goOn = g_busyObserver->stillWaiting(elapsed);
        w->inHandler = false;
    }
    if (!goOn) {
        w->end();
        return 0;   // give up: the statement fails as busy
    }
    QThread::msleep(count < 20 ? 2 : 10);
    return 1;
}

} // namespace

namespace {
const QString BusyText = QStringLiteral("The database is busy: another user is writing to it. Your changes were not "
                                        "saved; please try again in a moment.");
} // namespace

QString describeSqlError(const QSqlError &error)
{
    QString text = (error.databaseText().isEmpty() ? error.text() : error.databaseText()).trimmed();
    // PostgreSQL quotes the statement after its message ("LINE 1: SELECT ..."): the words only.
    const int quote = text.indexOf(QLatin1String("\nLINE "));
    if (quote >= 0)
        text = text.left(quote).trimmed();
    if (text.startsWith(QLatin1String("ERROR:")))
        text = text.mid(6).trimmed();
    const QString native = error.nativeErrorCode();
    // SQLITE_BUSY (5), SQLITE_LOCKED (6); PostgreSQL's lock timeout and deadlock.
    if (native == "5" || native == "6" || native == "55P03" || native == "40P01"
        || text.contains("database is locked", Qt::CaseInsensitive))
        return BusyText;
    if (native == "8" || text.contains("readonly database", Qt::CaseInsensitive))
        return "The database file cannot be written (it or its folder is read-only). Your changes were not saved.";
    // SQLITE_FULL; PostgreSQL's disk_full (the server's disk).
    if (native == "13" || native == "53100")
        return "The disk holding the database is full. Your changes were not saved.";
    if (native == "10")
        return "The database file could not be read or written (a disk or network error).";
    if (native == "11" || native == "26")
        return "The database file is damaged or is not a database.";
    return text;
}

Database::Database(Backend backend, const QString &connectionName, const QString &path)
    : m_backend(backend), m_connectionName(connectionName), m_path(path)
{
    // From now until the connection is gone, the program's own file routes leave the file and
    // its -wal and -shm files to SQLite.
    if (m_backend == Backend::SQLite)
        guardedfiles::add(m_path);
}

Database::~Database()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
    if (m_backend == Backend::SQLite)
        guardedfiles::remove(m_path);
}

QSqlDatabase Database::connection() const { return QSqlDatabase::database(m_connectionName, false); }

bool Database::isConnected() const { return connection().isOpen(); }

void Database::setBusyObserver(BusyObserver *observer) { g_busyObserver = observer; }

void Database::setBusyTimeout(int ms)
{
    m_busyTimeoutMs = ms;
    if (m_backend == Backend::PostgreSQL)
        exec(QString("SET lock_timeout = %1").arg(ms));
}

void Database::configureSqlite()
{
    // WAL lets readers work while one copy writes; the busy handler makes a writer wait for
    // another copy's short write transaction instead of failing.
    installSqliteHooks();
    if (m_readOnly)
        return;
    exec("PRAGMA journal_mode=WAL");
    // Every acknowledged commit is on the disk: a power cut loses nothing that was reported saved.
    exec("PRAGMA synchronous=FULL");
    exec("PRAGMA foreign_keys=OFF");
}

void Database::installSqliteHooks()
{
    sqlite3 *handle = sqliteHandle(connection());
    if (!handle)
        throw DbError("The SQLite driver gives no access to its connection.");
    m_busy = std::make_unique<BusyWait>();
    m_busy->db = this;
    sqlite3_busy_handler(handle, busyHandler, m_busy.get());
    sqlite3_create_function_v2(handle, "tamsel_digest", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, rowDigest,
                               nullptr, nullptr, nullptr);
}

QString Database::rowDigestSql(const QStringList &quotedColumns) const
{
    if (m_backend != Backend::SQLite || quotedColumns.isEmpty())
        return QString();
    return "tamsel_digest(" + quotedColumns.join(", ") + ")";
}

std::unique_ptr<Database> Database::openSqlite(const QString &path, OpenMode mode)
{
    QFileInfo fi(path);
    const QString abs = fi.absoluteFilePath();
    const QString where = QString("the database file \"%1\"").arg(abs);
    if (!fi.exists())
        throw DbError("Cannot open " + where + ": the file does not exist.");
    if (fi.isDir())
        throw DbError("Cannot open " + where + ": it is a folder, not a database file.");
    // File locking over a network file system is not safe: several copies could damage the file.
    if (const QString network = networkFileSystem(fi.absolutePath()); !network.isEmpty() && mode != OpenMode::ReadOnly)
        throw DbError("Will not open " + where + ": it is on a network drive (" + network +
                      "), where file locking is not safe and several copies could damage it.  Keep the database "
                      "on this machine's own disk, or use a server database (postgresql://...) for copies on "
                      "several machines.");
    // A pipe or a device would hang the open or never end: only a file is a database.
    if (!fi.isFile())
        throw DbError("Cannot open " + where + ": it is not a file (a device or a pipe).");
    if (!fi.isReadable())
        throw DbError("Cannot open " + where + ": permission denied (the file cannot be read).");
    // The header is read by a route of our own only while this process holds no connection to
    // the file: closing that descriptor would drop the locks the open connection holds.  A file
    // already open here has passed these checks.
    const QString guarded = guardedfiles::match(abs);
    if (!guarded.isEmpty() && guarded != fi.canonicalFilePath())
        throw DbError("Cannot open " + where + ": it is a working file of the database \"" + guarded.section('-', 0, -2) +
                      "\", which is in use.");
    const bool openHere = !guarded.isEmpty();
    bool wal = openHere && (QFileInfo::exists(abs + "-wal") || QFileInfo::exists(abs + "-shm"));
    switch (openHere ? Header::Sqlite : readHeader(abs, &wal)) {
    case Header::Unreadable:
        throw DbError("Cannot open " + where + ": permission denied (the file cannot be read).");
    case Header::Empty:
        throw DbError("Cannot open " + where + ": it is empty, not a Tamsel database.");
    case Header::Truncated:
        throw DbError("Cannot open " + where + ": the file is damaged (it is shorter than its own header says: a "
                      "copy cut short?). Restore it from a backup.");
    case Header::Foreign:
        throw DbError("Cannot open " + where + ": it is not a Tamsel database (not an SQLite 3 file).");
    case Header::Sqlite:
        break;
    }

    // Every check runs on a connection that can write nothing and takes no lock (no journal,
    // no -wal or -shm file): a file refused here is left exactly as it was.
    QStringList missing;
    {
        Database check(Backend::SQLite, newConnectionName(), abs);
        {
            QSqlDatabase c = QSqlDatabase::addDatabase("QSQLITE", check.m_connectionName);
            c.setDatabaseName(sqliteUri(abs, "immutable=1"));
            c.setConnectOptions("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI");
            if (!c.open())
                throw DbError("Cannot open " + where + ": " + describeSqlError(c.lastError()));
        }
        try {
            check.exec("SELECT count(*) FROM sqlite_master");
        } catch (const DbError &e) {
            throw DbError("Cannot open " + where + ": " + e.text(), e.detail());
        }
        missing = check.missingSchemaItems();
        if (missing.size() == int(schemaTables().size()))
            throw DbError("Cannot use " + where + ": it is an SQLite file of another program, not a Tamsel database.");
        refuseMissingTables(where, missing);
    }

    bool readOnly = mode == OpenMode::ReadOnly;
    if (mode == OpenMode::Auto)
        readOnly = !fi.isWritable() || !QFileInfo(fi.absolutePath()).isWritable();
    if (readOnly && !missing.isEmpty())
        throw DbError("Cannot use " + where + ": it was made by an earlier version and lacks " + missing.join(", ") +
                      "; opened read-only it cannot be brought up to date. Open it once where it can be written.");

    auto db = std::unique_ptr<Database>(new Database(Backend::SQLite, newConnectionName(), abs));
    db->m_readOnly = readOnly;
    {
        QSqlDatabase c = QSqlDatabase::addDatabase("QSQLITE", db->m_connectionName);
        if (!readOnly) {
            c.setDatabaseName(abs);
        } else if (wal && !QFileInfo::exists(abs + "-shm") && !QFileInfo(fi.absolutePath()).isWritable()) {
            // A logged file in a folder we cannot write: no shared-memory file can be made, so
            // the file is read as it stands.
            c.setDatabaseName(sqliteUri(abs, "immutable=1"));
            c.setConnectOptions("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI");
        } else {
            c.setDatabaseName(abs);
            c.setConnectOptions("QSQLITE_OPEN_READONLY");
        }
        if (!c.open())
            throw DbError("Cannot open " + where + ": " + describeSqlError(c.lastError()));
    }
    try {
        db->exec("SELECT count(*) FROM sqlite_master");
        db->configureSqlite();
    } catch (const DbError &e) {
        // Still locked after the wait: a copy of the program holds a write for that long only
        // when stuck; another program may hold the whole file.
        if (e.text() == BusyText)
            throw DbError("Cannot open " + where + ": another program (or a copy of Tamsel that is stuck) holds it "
                          "locked for writing. Nothing was changed; try again once it has let go of the file.",
                          e.detail());
        throw DbError("Cannot open " + where + ": " + e.text(), e.detail());
    }
    if (!readOnly)
        db->upgradeSchema();
    return db;
}

NewDatabaseFile::NewDatabaseFile(const QString &location)
{
    if (!Database::isServerUrl(location) && !QFileInfo(location).exists() && !QFileInfo(location).isSymLink())
        m_path = QFileInfo(location).absoluteFilePath();
}

NewDatabaseFile::~NewDatabaseFile()
{
    if (m_path.isEmpty() || !guardedfiles::match(m_path).isEmpty())
        return;   // kept, or still open here
    for (const char *suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(m_path + QLatin1String(suffix));
}

std::unique_ptr<Database> Database::createSqlite(const QString &path)
{
    QFileInfo fi(path);
    if (fi.exists() || fi.isSymLink())
        throw DbError(QString("Will not create the database \"%1\": a file of that name already exists.")
                          .arg(fi.absoluteFilePath()));
    NewDatabaseFile made(path);   // a failure below leaves no file behind
    auto db = std::unique_ptr<Database>(new Database(Backend::SQLite, newConnectionName(), fi.absoluteFilePath()));
    {
        QSqlDatabase c = QSqlDatabase::addDatabase("QSQLITE", db->m_connectionName);
        c.setDatabaseName(fi.absoluteFilePath());
        if (!c.open())
            throw DbError(QString("Cannot create the database \"%1\": %2")
                              .arg(fi.absoluteFilePath(), describeSqlError(c.lastError())));
    }
    db->configureSqlite();
    db->createSchema();
    // The tables go into the main file at once, so that another copy's checks see them.
    db->exec("PRAGMA wal_checkpoint(TRUNCATE)");
    made.keep();
    return db;
}

bool Database::isServerUrl(const QString &location)
{
    return location.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive)
           || location.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

namespace {

struct ServerAddress {
    QString host, dbName, user, options, display;
    int port = 5432;
};

ServerAddress parseServerUrl(const QString &url)
{
    const QUrl u(url, QUrl::StrictMode);
    if (!u.isValid() || u.host().isEmpty())
        throw DbError(QString("\"%1\" is not a database server address: write postgresql://user@host:5432/database.")
                          .arg(u.isValid() ? u.toDisplayString(QUrl::RemovePassword | QUrl::RemoveQuery) : QString("(unreadable)")));
    const QUrlQuery query(u);
    bool passwordInQuery = false;
    for (const auto &item : query.queryItems(QUrl::FullyDecoded))
        passwordInQuery = passwordInQuery || item.first.trimmed().compare(QLatin1String("password"), Qt::CaseInsensitive) == 0;
    if (!u.password().isEmpty() || passwordInQuery) {
        QUrl shown = u;
        shown.setQuery(QString());   // the address as shown never carries the password
        throw DbError(QString("The database address %1 must not hold a password: keep it in the PostgreSQL password "
                              "file (~/.pgpass) or the PGPASSWORD environment variable.")
                          .arg(shown.toDisplayString(QUrl::RemovePassword)));
    }
    ServerAddress a;
    a.host = u.host();
    a.port = u.port(5432);
    a.dbName = u.path().mid(1);
    a.user = u.userName();
    if (a.dbName.isEmpty())
        throw DbError(QString("The database address %1 names no database: add it after the server, as in "
                              "postgresql://%2@%3:%4/plant.")
                          .arg(u.toDisplayString(), a.user.isEmpty() ? QString("tamsel") : a.user, a.host)
                          .arg(a.port));
    // Further settings of the connection (sslmode=require, connect_timeout=5, ...).
    QStringList opts;
    for (const auto &item : QUrlQuery(u).queryItems(QUrl::FullyDecoded))
        opts << item.first + "=" + item.second;
    a.options = opts.join(';');
    a.display = QString("postgresql://%1%2:%3/%4")
                    .arg(a.user.isEmpty() ? QString() : a.user + "@", a.host)
                    .arg(a.port)
                    .arg(a.dbName);
    return a;
}

} // namespace

QString Database::serverDisplay(const QString &url) { return parseServerUrl(url).display; }

std::unique_ptr<Database> Database::open(const QString &location, OpenMode mode)
{
    if (!isServerUrl(location))
        return openSqlite(location, mode);
    const ServerAddress a = parseServerUrl(location);
    auto db = openPostgres(a.host, a.port, a.dbName, a.user, QString(), a.options);
    const QStringList missing = db->missingSchemaItems();
    if (missing.size() == int(schemaTables().size()))
        throw DbError("Cannot use the database " + a.display + ": it holds no Tamsel tables (tamsel-cli init creates them).");
    refuseMissingTables("the database " + a.display, missing);
    if (mode != OpenMode::ReadOnly)
        db->upgradeSchema();
    return db;
}

std::unique_ptr<Database> Database::create(const QString &location)
{
    if (!isServerUrl(location))
        return createSqlite(location);
    const ServerAddress a = parseServerUrl(location);
    auto db = openPostgres(a.host, a.port, a.dbName, a.user, QString(), a.options);
    QSqlQuery q = db->exec("SELECT count(*) FROM information_schema.tables WHERE table_schema = current_schema()");
    const int tables = q.next() ? q.value(0).toInt() : 0;
    q.finish();
    if (tables > 0)
        throw DbError("Will not create the tables in the database " + a.display + ": it already holds " +
                      QString::number(tables) + (tables == 1 ? " table." : " tables."));
    db->createSchema();
    return db;
}

std::unique_ptr<Database> Database::openPostgres(const QString &host, int port, const QString &dbName,
                                                 const QString &user, const QString &password, const QString &options)
{
    auto db = std::unique_ptr<Database>(new Database(
        Backend::PostgreSQL, newConnectionName(),
        QString("postgresql://%1%2:%3/%4").arg(user.isEmpty() ? QString() : user + "@", host).arg(port).arg(dbName)));
    QSqlDatabase c = QSqlDatabase::addDatabase("QPSQL", db->m_connectionName);
    c.setHostName(host);
    c.setPort(port);
    c.setDatabaseName(dbName);
    if (!user.isEmpty())
        c.setUserName(user);
    if (!password.isEmpty())
        c.setPassword(password);
    c.setConnectOptions(options.isEmpty() ? QString("connect_timeout=10") : options);
    if (!c.open()) {
        // libpq's own words name the cause (refused, unknown host, no such database, login);
        // they never hold the password.
        const QString cause = c.lastError().databaseText().trimmed().isEmpty() ? c.lastError().text().trimmed()
                                                                               : c.lastError().databaseText().trimmed();
        throw DbError(QString("Cannot connect to the database server %1: %2").arg(db->m_path, cause));
    }
    // A write waits for another copy's lock as long as on SQLite, then fails as busy.
    db->exec(QString("SET lock_timeout = %1").arg(db->m_busyTimeoutMs));
    return db;
}

void Database::createSchema()
{
    write([this] {
        for (const auto &t : schemaTables())
            for (const auto &sql : createTableStatements(t, m_backend))
                exec(sql);
    });
}

QStringList Database::missingIndexes() const
{
    QSet<QString> present;
    QSqlQuery q = exec(m_backend == Backend::SQLite
                           ? QStringLiteral("SELECT lower(name) FROM sqlite_master WHERE type = 'index'")
                           : QStringLiteral("SELECT lower(indexname) FROM pg_indexes WHERE schemaname = current_schema()"));
    while (q.next())
        present.insert(q.value(0).toString());
    q.finish();
    QStringList missing;
    for (const auto &t : schemaTables())
        for (const auto &ix : createIndexStatements(t, m_backend))
            if (!present.contains(ix.name))
                missing << ix.name;
    return missing;
}

void Database::upgradeSchema()
{
    auto missingFields = [this] {
        QStringList fields;
        for (const QString &item : missingSchemaItems())
            if (item.contains(QLatin1Char('.')))
                fields << item;
        return fields;
    };
    // The tables declared since the first version that the database lacks.
    auto missingTables = [this] {
        std::vector<const TableDef *> tables;
        for (const QString &item : missingSchemaItems()) {
            const TableDef *t = item.contains(QLatin1Char('.')) ? nullptr : findTable(item);
            if (t && t->addedLater)
                tables.push_back(t);
        }
        return tables;
    };
    if (missingFields().isEmpty() && missingTables().empty() && missingIndexes().isEmpty())
        return;   // the usual open: nothing is written
    try {
        write([&] {
            // Two copies opening the same older database: the second waits for the first's
            // write, then finds what is still missing (on a server: the lock below).
            if (m_backend == Backend::PostgreSQL)
                exec(QStringLiteral("SELECT pg_advisory_xact_lock(7310452028)"));
            for (const TableDef *t : missingTables())
                for (const QString &sql : createTableStatements(*t, m_backend))
                    exec(sql);
            for (const QString &item : missingFields()) {
                const TableDef *t = findTable(item.section(QLatin1Char('.'), 0, 0));
                const FieldDef *fd = t ? t->field(item.section(QLatin1Char('.'), 1)) : nullptr;
                if (fd)
                    exec(addColumnStatement(*t, *fd, m_backend));
            }
            const QStringList indexes = missingIndexes();
            for (const auto &t : schemaTables())
                for (const auto &ix : createIndexStatements(t, m_backend))
                    if (indexes.contains(ix.name))
                        exec(ix.sql);
        });
    } catch (const DbError &e) {
        throw DbError("Cannot bring " + (m_backend == Backend::SQLite ? "the database \"" + m_path + "\""
                                                                      : "the database " + m_path) +
                          " up to date with this version: " + e.text(),
                      e.detail());
    }
}

QStringList Database::missingSchemaItems() const
{
    QStringList missing;
    QSqlDatabase c = connection();
    for (const auto &t : schemaTables()) {
        QSqlRecord rec = c.record(m_backend == Backend::PostgreSQL ? t.name.toLower() : t.name);
        if (rec.isEmpty()) {
            missing << t.name;
            continue;
        }
        for (const auto &fd : t.fields) {
            bool found = false;
            for (int i = 0; i < rec.count() && !found; ++i)
                found = rec.fieldName(i).compare(fd.name, Qt::CaseInsensitive) == 0;
            if (!found)
                missing << t.name + "." + fd.name;
        }
    }
    return missing;
}

QString Database::quoted(const QString &name) const
{
    return m_backend == Backend::PostgreSQL ? "\"" + name.toLower() + "\"" : "\"" + name + "\"";
}

QString Database::rowIdColumn(const TableDef &table) const
{
    int ai = table.autoIncField();
    if (ai >= 0)
        return quoted(table.fields[size_t(ai)].name);
    return m_backend == Backend::PostgreSQL ? QString("\"tamsel_rowid\"") : QString("rowid");
}

void Database::refuseWhileWaiting(const QString &sql) const
{
    // A window repainted during the wait must not use the connection that waits: SQLite does
    // not allow it.  What it wanted is read again after the wait.
    if (m_busy && m_busy->inHandler)
        throw DbError("The database is busy: another user is writing to it. Please try again in a moment.", sql);
}

QString Database::indexKeySql(const TableDef &table, const QString &indexName) const
{
    const IndexDef *ix = indexName.isEmpty() ? nullptr : table.index(indexName);
    if (!ix || ix->keyField.isEmpty())
        return QString();
    const FieldDef *fd = table.field(ix->keyField);
    if (!fd || fd->type == FieldType::AutoInc)
        return QString();
    QString k = quoted(fd->name);
    const bool text = fd->type == FieldType::Text || fd->type == FieldType::Memo || fd->type == FieldType::Date ||
                      fd->type == FieldType::DateTime || fd->type == FieldType::Time;
    if (m_backend == Backend::PostgreSQL && text)
        k += " COLLATE \"C\"";
    return k;
}

QString Database::indexOrderSql(const TableDef &table, const QString &indexName, bool descending) const
{
    const bool pg = m_backend == Backend::PostgreSQL;
    const QString rid = rowIdColumn(table) + (descending ? " DESC" : " ASC");
    const QString key = indexKeySql(table, indexName);
    if (key.isEmpty())
        return " ORDER BY " + rid;
    const QString dir = descending ? (pg ? " DESC NULLS LAST" : " DESC") : (pg ? " ASC NULLS FIRST" : " ASC");
    return " ORDER BY " + key + dir + ", " + rid;
}

namespace {

// The server went away (restart, crash, dropped network) rather than refusing the statement.
bool lostConnection(const QSqlError &error)
{
    const QString code = error.nativeErrorCode();
    if (code.startsWith(QLatin1String("08")) || code == QLatin1String("57P01") || code == QLatin1String("57P02") ||
        code == QLatin1String("57P03"))
        return true;
    const QString text = error.databaseText() + QLatin1Char(' ') + error.driverText();
    static const char *const signs[] = {"server closed the connection", "no connection to the server",
                                        "terminating connection", "could not receive data from server",
                                        "could not send data to server", "SSL SYSCALL error",
                                        "SSL connection has been closed"};
    for (const char *sign : signs)
        if (text.contains(QLatin1String(sign), Qt::CaseInsensitive))
            return true;
    return false;
}

// The first line of libpq's words, without its severity.
QString serverCause(const QSqlError &error)
{
    QString text = (error.databaseText().trimmed().isEmpty() ? error.text() : error.databaseText()).trimmed();
    text = text.section(QLatin1Char('\n'), 0, 0).trimmed();
    for (const char *severity : {"FATAL:", "ERROR:"})
        if (text.startsWith(QLatin1String(severity)))
            text = text.mid(int(qstrlen(severity))).trimmed();
    return text;
}

// A statement that changes nothing when it ran and its answer was lost: run again safely.
bool repeatable(const QString &sql)
{
    const QString head = sql.trimmed().section(QLatin1Char(' '), 0, 0).toUpper();
    return head == QLatin1String("SELECT") || head == QLatin1String("BEGIN") || head == QLatin1String("SET") ||
           head == QLatin1String("SHOW");
}

} // namespace

namespace {
// What a failed write left: on a screen what was typed stays there; the command line changed nothing.
QString unsavedText()
{
    return messagesWithoutScreens() ? QStringLiteral("Nothing was changed.")
                                    : QStringLiteral("Your changes were not saved; they stay on the screen.");
}
} // namespace

void Database::reconnect() const
{
    QSqlDatabase c = connection();
    c.close();
    if (!c.open())
        throw DbError(QString("The database server %1 cannot be reached (%2). %3 Try again once the server answers.")
                          .arg(m_path, serverCause(c.lastError()), unsavedText()));
    m_lost = false;
    QSqlQuery q(c);
    q.exec(QString("SET lock_timeout = %1").arg(m_busyTimeoutMs));
}

QSqlQuery Database::exec(const QString &sql, const QVariantList &binds, bool forwardOnly) const
{
    refuseWhileWaiting(sql);
    // Inside a write the transaction went with the connection: the write fails as a whole.
    if (m_lost && m_depth == 0)
        reconnect();
    auto fail = [&](const QSqlError &error) {
        if (m_busy)
            m_busy->end();
        qCWarning(lcSql).noquote() << describeSqlError(error) << "|" << error.text() << "|" << sql;
        if (m_backend == Backend::PostgreSQL && (m_lost || lostConnection(error))) {
            m_lost = true;
            const bool commit = sql.trimmed().startsWith(QLatin1String("COMMIT"), Qt::CaseInsensitive);
            throw DbError(QString("The connection to the database server %1 was lost (%2). %3 Tamsel connects "
                                  "again by itself once the server answers.")
                              .arg(m_path, serverCause(error),
                                   commit ? QString("Your changes may not have been saved: look at them again once "
                                                    "the server answers.")
                                          : unsavedText()),
                          sql);
        }
        throw DbError(describeSqlError(error), sql);
    };
    for (int attempt = 0;; ++attempt) {
        QSqlQuery q(connection());
        q.setForwardOnly(forwardOnly);
        bool ok;
        if (binds.isEmpty()) {
            // Statements without values run as they are (PostgreSQL cannot prepare DDL).
            ok = q.exec(sql);
        } else {
            ok = q.prepare(sql);
            for (int i = 0; ok && i < binds.size(); ++i)
                q.bindValue(i, binds[i]);
            ok = ok && q.exec();
        }
        if (ok) {
            if (m_busy)
                m_busy->end();
            return q;
        }
        const QSqlError error = q.lastError();
        if (attempt == 0 && m_backend == Backend::PostgreSQL && m_depth == 0 && repeatable(sql) &&
            lostConnection(error)) {
            qCWarning(lcSql).noquote() << "connecting again:" << serverCause(error);
            m_lost = true;
            reconnect();
            continue;
        }
        fail(error);
    }
}

void Database::requireWritable() const
{
    if (m_readOnly)
        throw DbError(QString("The database file \"%1\" is open read-only (it or its folder cannot be written). "
                              "Your changes were not saved.")
                          .arg(m_path));
}

void Database::onRollback(std::function<void()> undo)
{
    if (m_depth > 0)
        m_undo.push_back(std::move(undo));
}

void Database::write(const std::function<void()> &fn)
{
    requireWritable();
    auto undoTo = [this](size_t mark) {
        while (m_undo.size() > mark) {
            auto undo = std::move(m_undo.back());
            m_undo.pop_back();
            try {
                undo();
            } catch (...) {
                // putting a screen's row back never hides the error that caused it
            }
        }
    };
    auto quietly = [this](const QString &sql) {
        QSqlQuery q(connection());
        q.exec(sql);
    };
    if (m_depth > 0) {
        // Joins the enclosing write as a savepoint of its own.
        const QString sp = QString("tamsel_sp%1").arg(m_depth);
        exec("SAVEPOINT " + sp);
        const size_t mark = m_undo.size();
        ++m_depth;
        try {
            fn();
            --m_depth;
            exec("RELEASE " + sp);
        } catch (...) {
            m_depth = std::max(1, m_depth - 1);
            quietly("ROLLBACK TO " + sp);
            quietly("RELEASE " + sp);
            undoTo(mark);
            throw;
        }
        return;
    }
    exec(m_backend == Backend::SQLite ? "BEGIN IMMEDIATE" : "BEGIN");
    m_depth = 1;
    try {
        fn();
        exec("COMMIT");
        m_depth = 0;
        m_undo.clear();
    } catch (...) {
        m_depth = 0;
        quietly("ROLLBACK");
        undoTo(0);
        throw;
    }
}

namespace {

class SqliteRow : public Database::Row {
public:
    explicit SqliteRow(sqlite3_stmt *st) : m_st(st) {}
    bool isNull(int c) const override { return sqlite3_column_type(m_st, c) == SQLITE_NULL; }
    QString text(int c) const override
    {
        const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(m_st, c));
        return p ? QString::fromUtf8(p, sqlite3_column_bytes(m_st, c)) : QString();
    }
    qint64 integer(int c) const override { return sqlite3_column_int64(m_st, c); }
    double number(int c) const override { return sqlite3_column_double(m_st, c); }
    void appendText(QString &out, int c, bool trim) const override
    {
        const auto *p = reinterpret_cast<const unsigned char *>(sqlite3_column_text(m_st, c));
        qsizetype n = p ? sqlite3_column_bytes(m_st, c) : 0;
        for (qsizetype i = 0; i < n; ++i)
            if (p[i] >= 0x80) {   // not plain ASCII: through the decoder and QString's own trimming
                const QString t = QString::fromUtf8(reinterpret_cast<const char *>(p), n);
                out.append(trim ? t.trimmed() : t);
                return;
            }
        // Plain ASCII, the usual case, is trimmed and widened in place.
        auto blank = [](unsigned char ch) { return ch == ' ' || (ch >= '\t' && ch <= '\r'); };
        if (trim) {
            while (n > 0 && blank(p[n - 1]))
                --n;
            while (n > 0 && blank(*p)) {
                ++p;
                --n;
            }
        }
        const qsizetype at = out.size();
        out.resize(at + n);
        QChar *dst = out.data() + at;
        for (qsizetype i = 0; i < n; ++i)
            dst[i] = QChar(p[i]);
    }

private:
    sqlite3_stmt *m_st;
};

class QueryRow : public Database::Row {
public:
    explicit QueryRow(const QSqlQuery &q) : m_q(q) {}
    bool isNull(int c) const override { return m_q.isNull(c); }
    QString text(int c) const override { return m_q.value(c).toString(); }
    qint64 integer(int c) const override { return m_q.value(c).toLongLong(); }
    double number(int c) const override { return m_q.value(c).toDouble(); }

private:
    const QSqlQuery &m_q;
};


} // namespace

void Database::select(const QString &sql, const QVariantList &binds, const std::function<void(const Row &)> &fn) const
{
    refuseWhileWaiting(sql);
    sqlite3 *handle = m_backend == Backend::SQLite ? sqliteHandle(connection()) : nullptr;
    if (!handle) {
        // A result streamed row by row would be ended by the next statement on the connection,
        // and the rows handed over may start one (a grouped report reads each group's rows):
        // the server's result is read whole first.
        QSqlQuery q = exec(sql, binds, false);
        const QueryRow row(q);
        while (q.next())
            fn(row);
        return;
    }
    sqlite3_stmt *st = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &st, nullptr) != SQLITE_OK)
        throw DbError("The database could not be read: " + QString::fromUtf8(sqlite3_errmsg(handle)), sql);
    struct Finalize {
        sqlite3_stmt *st;
        ~Finalize() { sqlite3_finalize(st); }
    } finalize{st};
    for (int i = 0; i < binds.size(); ++i) {
        const QVariant &v = binds[i];
        int rc;
        if (v.isNull())
            rc = sqlite3_bind_null(st, i + 1);
        else if (v.typeId() == QMetaType::Double)
            rc = sqlite3_bind_double(st, i + 1, v.toDouble());
        else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Bool)
            rc = sqlite3_bind_int64(st, i + 1, v.toLongLong());
        else if (v.typeId() == QMetaType::QByteArray) {
            const QByteArray b = v.toByteArray();
            rc = sqlite3_bind_blob(st, i + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        } else {
            const QByteArray t = v.toString().toUtf8();
            rc = sqlite3_bind_text(st, i + 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        }
        if (rc != SQLITE_OK)
            throw DbError(QString::fromUtf8(sqlite3_errmsg(handle)), sql);
    }
    const SqliteRow row(st);
    for (;;) {
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW)
            fn(row);
        else if (rc == SQLITE_DONE)
            break;
        else {
            if (m_busy)
                m_busy->end();
            throw DbError(describeSqlError(QSqlError(QString(), QString::fromUtf8(sqlite3_errmsg(handle)),
                                                     QSqlError::StatementError, QString::number(rc & 0xff))),
                          sql);
        }
    }
    if (m_busy)
        m_busy->end();
}

namespace {

// The SHA-256 of a file that is not open as a database here, as sha256sum writes it.
QByteArray fileSha256(const QString &path)
{
    QFile f(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!f.open(QIODevice::ReadOnly) || !hash.addData(&f))
        throw DbError(QStringLiteral("Cannot read \"%1\": %2").arg(QFileInfo(path).absoluteFilePath(), f.errorString()));
    return hash.result().toHex();
}

// Working files of earlier backups to this name that were killed part way: a running backup
// keeps writing its own, so one untouched for a while is left over.
void removeStalePartials(const QFileInfo &target)
{
    const QDir folder(target.absolutePath());
    const QDateTime stale = QDateTime::currentDateTimeUtc().addSecs(-15 * 60);
    for (const QFileInfo &f : folder.entryInfoList({QStringLiteral(".") + target.fileName() + QStringLiteral(".partial-*")},
                                                   QDir::Files | QDir::Hidden | QDir::System)) {
        if (f.lastModified().toUTC() < stale && guardedfiles::match(f.absoluteFilePath()).isEmpty())
            QFile::remove(f.absoluteFilePath());
    }
}

// The checksum kept beside a backup: its SHA-256, as sha256sum writes it.
QString backupChecksumFile(const QString &backup) { return backup + QStringLiteral(".sha256"); }

} // namespace

// The backup takes the database file's permissions, and its SHA-256 is written beside it
// (NAME.sha256); working files of earlier backups to the same name that were killed part way
// (untouched for a quarter of an hour) are removed first.  A check of a backup compares the
// checksum beside it when there is one: the integrity check alone cannot see a changed byte.
void Database::backupTo(const QString &target, const std::function<bool(int, int)> &progress, bool replace)
{
    if (m_backend != Backend::SQLite)
        throw DbError(QStringLiteral("A server database is backed up with the server's own tools (pg_dump): "
                                     "see the README."));
    const QFileInfo fi(target);
    const QString where = QStringLiteral("the backup \"%1\"").arg(fi.absoluteFilePath());
    if (target.trimmed().isEmpty())
        throw DbError(QStringLiteral("No file was named for the backup."));
    if ((fi.exists() || fi.isSymLink()) && !replace)
        throw DbError(QStringLiteral("Will not write %1: a file of that name already exists.").arg(where));
    if (fi.exists() && !fi.isFile())
        throw DbError(QStringLiteral("Will not write %1: it is not a file.").arg(where));
    if (!guardedfiles::match(fi.absoluteFilePath()).isEmpty())
        throw DbError(QStringLiteral("Will not write %1: it is the database in use.").arg(where));
    if (!QFileInfo(fi.absolutePath()).isDir())
        throw DbError(QStringLiteral("Cannot write %1: the folder does not exist.").arg(where));
    sqlite3 *source = sqliteHandle(connection());
    if (!source)
        throw DbError(QStringLiteral("The database connection is not open."));

    removeStalePartials(fi);
    // Made under a name of its own beside the target, renamed once whole and checked.
    const QString partial = fi.absolutePath() + QStringLiteral("/.") + fi.fileName() + QStringLiteral(".partial-") +
                            QUuid::createUuid().toString(QUuid::Id128).left(8);
    sqlite3 *dest = nullptr;
    auto cleanUp = [&] {
        if (dest)
            sqlite3_close(dest);
        dest = nullptr;
        for (const char *suffix : {"", "-journal", "-wal", "-shm"})
            QFile::remove(partial + QLatin1String(suffix));
    };
    if (sqlite3_open_v2(QFile::encodeName(partial).constData(), &dest,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXCLUSIVE, nullptr) != SQLITE_OK) {
        const QString cause = dest ? QString::fromUtf8(sqlite3_errmsg(dest)) : QStringLiteral("out of memory");
        cleanUp();
        throw DbError(QStringLiteral("Cannot write %1: %2.").arg(where, cause));
    }
    // A plant kept private keeps its backups private: the copy takes the database file's
    // permissions (read and write bits) before anything is written into it.
    struct stat sourceMode {};
    if (::stat(QFile::encodeName(m_path).constData(), &sourceMode) == 0)
        ::chmod(QFile::encodeName(partial).constData(), (sourceMode.st_mode & 0666) | 0600);
    sqlite3_backup *backup = sqlite3_backup_init(dest, "main", source, "main");
    if (!backup) {
        const QString cause = QString::fromUtf8(sqlite3_errmsg(dest));
        cleanUp();
        throw DbError(QStringLiteral("Cannot back up to %1: %2.").arg(where, cause));
    }
    // A few hundred pages a step, so progress shows; a copy that keeps restarting because
    // other copies write all the time finishes in one step.
    int rc = SQLITE_OK, restarts = 0, lastRemaining = -1;
    bool stopped = false;
    while (true) {
        rc = sqlite3_backup_step(backup, restarts > 3 ? -1 : 16);
        const int remaining = sqlite3_backup_remaining(backup), total = sqlite3_backup_pagecount(backup);
        if (lastRemaining >= 0 && remaining > lastRemaining)
            ++restarts;
        lastRemaining = remaining;
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_OK && rc != SQLITE_BUSY && rc != SQLITE_LOCKED)
            break;
        if (progress && !progress(total - remaining, total)) {
            stopped = true;
            break;
        }
        if (rc != SQLITE_OK)
            QThread::msleep(20);
    }
    sqlite3_backup_finish(backup);
    if (stopped) {
        cleanUp();
        throw DbError(QStringLiteral("The backup was stopped: no file was written."));
    }
    if (rc != SQLITE_DONE) {
        const QString cause = QString::fromUtf8(sqlite3_errstr(rc));
        cleanUp();
        throw DbError(QStringLiteral("Cannot back up to %1: %2.").arg(where, cause));
    }
    if (progress && !progress(1, 1)) {
        cleanUp();
        throw DbError(QStringLiteral("The backup was stopped: no file was written."));
    }
    // The copy stands alone: a rollback journal, so no working files follow it around (the
    // program puts it back into write-ahead-log mode when it opens it).
    sqlite3_exec(dest, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    sqlite3_close(dest);
    dest = nullptr;
    // The checksum beside the backup lets a later check see a changed byte that the integrity
    // check cannot (a bit flipped in a row's text).
    const QString checksumFile = backupChecksumFile(fi.absoluteFilePath());
    try {
        verifyBackup(partial);
        writeWholeFile(checksumFile, fileSha256(partial) + "  " + QFile::encodeName(fi.fileName()) + "\n");
    } catch (const Error &e) {
        cleanUp();
        throw DbError(e.text());
    }
    // A name that appeared meanwhile is never overwritten; a file the user chose to replace
    // is replaced in one step.
    const bool placed = replace ? ::rename(QFile::encodeName(partial).constData(), QFile::encodeName(target).constData()) == 0
                                : !QFileInfo::exists(target) && QFile::rename(partial, target);
    if (!placed) {
        cleanUp();
        QFile::remove(checksumFile);
        throw DbError(QStringLiteral("Cannot write %1: the copy could not be put in place.").arg(where));
    }
}

void Database::verifyBackup(const QString &path)
{
    // The checksum written beside it, when there is one (and the file is no database open here).
    const QString checksumFile = backupChecksumFile(QFileInfo(path).absoluteFilePath());
    if (QFileInfo(checksumFile).isFile() && QFileInfo(path).isFile() && guardedfiles::match(path).isEmpty()) {
        QFile sums(checksumFile);
        if (!sums.open(QIODevice::ReadOnly))
            throw DbError(QStringLiteral("Cannot read \"%1\": %2").arg(checksumFile, sums.errorString()));
        const QByteArray kept = sums.read(64).trimmed();
        if (kept != fileSha256(path))
            throw DbError(QStringLiteral("The backup \"%1\" has changed since it was written: it does not match the "
                                         "checksum kept in \"%2\".")
                              .arg(QFileInfo(path).absoluteFilePath(), checksumFile));
    }
    auto copy = openSqlite(path, OpenMode::ReadOnly);
    QSqlQuery q = copy->exec(QStringLiteral("PRAGMA integrity_check"));
    QStringList problems;
    while (q.next())
        problems << q.value(0).toString();
    q.finish();
    if (problems != QStringList{QStringLiteral("ok")})
        throw DbError(QStringLiteral("The backup \"%1\" is damaged: %2")
                          .arg(QFileInfo(path).absoluteFilePath(), problems.mid(0, 5).join(QStringLiteral("; "))));
}

void Database::compact()
{
    requireWritable();
    if (m_backend == Backend::SQLite) {
        exec("PRAGMA wal_checkpoint(TRUNCATE)");
        exec("VACUUM");
    } else {
        exec("VACUUM");
    }
}

} // namespace tamsel
