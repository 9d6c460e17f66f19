#include "data/database.h"
#include <QFileInfo>
#include <QFile>
#include <QSqlError>
#include <QSqlRecord>
#include <QUuid>
#include <QVariant>
#include <QSqlDriver>
#include <sqlite3.h>

namespace tamsel {

namespace {

QString newConnectionName() { return "tamsel-" + QUuid::createUuid().toString(QUuid::WithoutBraces); }

constexpr int BusyTimeoutMs = 10000;

// The first 16 bytes of every SQLite 3 file.
bool looksLikeSqlite(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(16);
    return head.isEmpty() || head == QByteArray("SQLite format 3\0", 16);
}

} // namespace

QString describeSqlError(const QSqlError &error)
{
    QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    const QString native = error.nativeErrorCode();
    // SQLITE_BUSY (5) and SQLITE_LOCKED (6): another copy holds the file for longer than we wait.
    if (native == "5" || native == "6" || text.contains("locked", Qt::CaseInsensitive))
        return "The database is busy: another user is writing to it. Please try again in a moment. (" + text + ")";
    return text.trimmed();
}

Database::Database(Backend backend, const QString &connectionName, const QString &path)
    : m_backend(backend), m_connectionName(connectionName), m_path(path)
{
}

Database::~Database()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

QSqlDatabase Database::connection() const { return QSqlDatabase::database(m_connectionName, false); }

bool Database::isConnected() const { return connection().isOpen(); }

void Database::configureSqlite()
{
    // WAL lets readers work while one copy writes; the busy timeout makes a writer wait for
    // another copy's short write transaction instead of failing.
    exec("PRAGMA journal_mode=WAL");
    exec("PRAGMA synchronous=NORMAL");
    exec(QString("PRAGMA busy_timeout=%1").arg(BusyTimeoutMs));
    exec("PRAGMA foreign_keys=OFF");
}

std::unique_ptr<Database> Database::openSqlite(const QString &path)
{
    QFileInfo fi(path);
    const QString where = QString("the database file \"%1\"").arg(fi.absoluteFilePath());
    if (!fi.exists())
        throw DbError("Cannot open " + where + ": the file does not exist.");
    if (fi.isDir())
        throw DbError("Cannot open " + where + ": it is a folder, not a database file.");
    if (!fi.isReadable())
        throw DbError("Cannot open " + where + ": permission denied (the file cannot be read).");
    if (!looksLikeSqlite(path))
        throw DbError("Cannot open " + where + ": it is not a Tamsel database (not an SQLite 3 file).");

    auto db = std::unique_ptr<Database>(new Database(Backend::SQLite, newConnectionName(), fi.absoluteFilePath()));
    {
        QSqlDatabase c = QSqlDatabase::addDatabase("QSQLITE", db->m_connectionName);
        c.setDatabaseName(fi.absoluteFilePath());
        c.setConnectOptions(QString("QSQLITE_BUSY_TIMEOUT=%1").arg(BusyTimeoutMs));
        if (!c.open())
            throw DbError("Cannot open " + where + ": " + describeSqlError(c.lastError()));
    }
    try {
        // Reading the schema proves the file is a readable database and not locked exclusively.
        db->exec("SELECT count(*) FROM sqlite_master");
        db->configureSqlite();
    } catch (const DbError &e) {
        throw DbError("Cannot open " + where + ": " + e.text());
    }
    const QStringList missing = db->missingSchemaItems();
    if (!missing.isEmpty())
        throw DbError("Cannot use " + where + ": it lacks " + (missing.size() == 1 ? "" : "these tables or fields: ")
                      + missing.join(", ") + ".");
    return db;
}

std::unique_ptr<Database> Database::createSqlite(const QString &path)
{
    QFileInfo fi(path);
    if (fi.exists())
        throw DbError(QString("Will not create the database \"%1\": a file of that name already exists.")
                          .arg(fi.absoluteFilePath()));
    auto db = std::unique_ptr<Database>(new Database(Backend::SQLite, newConnectionName(), fi.absoluteFilePath()));
    {
        QSqlDatabase c = QSqlDatabase::addDatabase("QSQLITE", db->m_connectionName);
        c.setDatabaseName(fi.absoluteFilePath());
        c.setConnectOptions(QString("QSQLITE_BUSY_TIMEOUT=%1").arg(BusyTimeoutMs));
        if (!c.open())
            throw DbError(QString("Cannot create the database \"%1\": %2")
                              .arg(fi.absoluteFilePath(), describeSqlError(c.lastError())));
    }
    db->configureSqlite();
    db->createSchema();
    return db;
}

std::unique_ptr<Database> Database::openPostgres(const QString &host, int port, const QString &dbName,
                                                 const QString &user, const QString &password)
{
    auto db = std::unique_ptr<Database>(
        new Database(Backend::PostgreSQL, newConnectionName(), QString("postgresql://%1:%2/%3").arg(host).arg(port).arg(dbName)));
    QSqlDatabase c = QSqlDatabase::addDatabase("QPSQL", db->m_connectionName);
    c.setHostName(host);
    c.setPort(port);
    c.setDatabaseName(dbName);
    c.setUserName(user);
    c.setPassword(password);
    if (!c.open())
        throw DbError(QString("Cannot connect to the database %1: %2").arg(db->m_path, describeSqlError(c.lastError())));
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

QSqlQuery Database::exec(const QString &sql, const QVariantList &binds) const
{
    QSqlQuery q(connection());
    q.setForwardOnly(true);
    if (binds.isEmpty()) {
        // Statements without values run as they are (PostgreSQL cannot prepare DDL).
        if (!q.exec(sql))
            throw DbError(describeSqlError(q.lastError()) + "\n[" + sql + "]");
        return q;
    }
    if (!q.prepare(sql))
        throw DbError(describeSqlError(q.lastError()) + "\n[" + sql + "]");
    for (int i = 0; i < binds.size(); ++i)
        q.bindValue(i, binds[i]);
    if (!q.exec())
        throw DbError(describeSqlError(q.lastError()));
    return q;
}

void Database::write(const std::function<void()> &fn)
{
    if (m_inWrite) {   // nested: part of the enclosing transaction
        fn();
        return;
    }
    exec(m_backend == Backend::SQLite ? "BEGIN IMMEDIATE" : "BEGIN");
    m_inWrite = true;
    try {
        fn();
        exec("COMMIT");
        m_inWrite = false;
    } catch (...) {
        m_inWrite = false;
        QSqlQuery q(connection());
        q.exec("ROLLBACK");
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

sqlite3 *sqliteHandle(const QSqlDatabase &c)
{
    const QVariant h = c.driver() ? c.driver()->handle() : QVariant();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(h.constData());
}

} // namespace

void Database::select(const QString &sql, const QVariantList &binds, const std::function<void(const Row &)> &fn) const
{
    sqlite3 *handle = m_backend == Backend::SQLite ? sqliteHandle(connection()) : nullptr;
    if (!handle) {
        QSqlQuery q = exec(sql, binds);
        const QueryRow row(q);
        while (q.next())
            fn(row);
        return;
    }
    sqlite3_stmt *st = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &st, nullptr) != SQLITE_OK)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(handle)) + "\n[" + sql + "]");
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
            throw DbError(QString::fromUtf8(sqlite3_errmsg(handle)));
    }
    const SqliteRow row(st);
    for (;;) {
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW)
            fn(row);
        else if (rc == SQLITE_DONE)
            break;
        else
            throw DbError(describeSqlError(QSqlError(QString(), QString::fromUtf8(sqlite3_errmsg(handle)),
                                                     QSqlError::StatementError, QString::number(rc))));
    }
}

void Database::compact()
{
    if (m_backend == Backend::SQLite) {
        exec("PRAGMA wal_checkpoint(TRUNCATE)");
        exec("VACUUM");
    } else {
        exec("VACUUM");
    }
}

} // namespace tamsel
