#pragma once
// One open database: SQLite (the embedded default, one file shared by several running
// copies of the program) or PostgreSQL.  Every change goes through write(): one short
// write transaction that maps the store's errors to messages a user can act on.

#include "app/helpers.h"
#include "data/schema.h"
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace tamsel {

// An error the user can act on.  text() is what a message box or the CLI shows: the file and
// the cause in words, never a statement.  detail() keeps the statement for the log.
class DbError : public Error {
public:
    explicit DbError(const QString &text, const QString &detail = QString()) : Error(text), m_detail(detail) {}
    QString detail() const { return m_detail; }
private:
    QString m_detail;
};

// Told while a write waits for another copy of the program that holds the database.  The
// screens show a busy cursor and, after about a second, a small window with Cancel.
class BusyObserver {
public:
    virtual ~BusyObserver() = default;
    // Called every few milliseconds of the wait; false gives up (the write fails as busy).
    virtual bool stillWaiting(int elapsedMs) = 0;
    // The wait is over (the lock was had, given up or timed out).
    virtual void waitEnded() = 0;
};

class Database {
public:
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    enum class OpenMode { ReadWrite, ReadOnly, Auto };
    // Opens an existing SQLite file.  A missing, unreadable, locked or non-database file,
    // or one missing a table or field, raises DbError naming the path and the cause; every
    // check runs before anything is written, so a refused file is left exactly as it was.
    // Auto opens read-only when the file or its folder cannot be written.
    static std::unique_ptr<Database> openSqlite(const QString &path, OpenMode mode = OpenMode::Auto);
    // Creates a new SQLite file with the full schema; refuses an existing file.
    static std::unique_ptr<Database> createSqlite(const QString &path);

    // A database by where it is: a PostgreSQL URL (postgresql://user@host:port/dbname) or
    // else an SQLite file path.  The URL holds no password: libpq takes it from its password
    // file or the environment.  Failures raise DbError naming the file or server and the cause.
    static bool isServerUrl(const QString &location);
    static std::unique_ptr<Database> open(const QString &location, OpenMode mode = OpenMode::Auto);
    // A new database there: a new SQLite file, or the schema in an empty PostgreSQL database
    // (one that holds any table is refused).
    static std::unique_ptr<Database> create(const QString &location);
    // The server's address as given, checked and without any password.
    static QString serverDisplay(const QString &url);
    // Opens a PostgreSQL database ("host=... dbname=..." style options).
    static std::unique_ptr<Database> openPostgres(const QString &host, int port, const QString &dbName,
                                                  const QString &user, const QString &password,
                                                  const QString &options = QString());
    // Creates the schema in an empty PostgreSQL database.
    void createSchema();

    Backend backend() const { return m_backend; }
    // The file path, or the server URL without password: what a screen may show.
    // The file (or its folder) cannot be written: reading works, every write is refused at once.
    bool isReadOnly() const { return m_readOnly; }
    QString path() const { return m_path; }
    bool isConnected() const;
    QSqlDatabase connection() const;

    // Missing tables and fields, as "table" or "table.field"; empty when all are there.
    QStringList missingSchemaItems() const;
    // The physical names of declared indexes and unique keys the database lacks.
    QStringList missingIndexes() const;
    // A database made by an earlier version: every declared field its tables lack is added,
    // and every declared index or unique key it lacks is made, in one write (nothing is
    // written when nothing is missing).  open() calls it for every database opened for
    // writing; a database that lacks a whole table is refused instead.
    void upgradeSchema();

    // The identifier of a table or field as the backend spells it, quoted.
    QString quoted(const QString &name) const;
    // The expression that names a row: the table's auto-increment column or the row number.
    QString rowIdColumn(const TableDef &table) const;
    // The key expression of a table's index as every reader orders and compares it: text keys
    // by their bytes on every store.  Empty for an index in stored order (or on the row number).
    QString indexKeySql(const TableDef &table, const QString &indexName) const;
    // " ORDER BY ..." that walks a table as a cursor on the index does: the key (no value
    // first), then the row number among equal keys; backwards when descending.
    QString indexOrderSql(const TableDef &table, const QString &indexName, bool descending = false) const;

    // The unit of work: runs fn inside one write transaction (BEGIN IMMEDIATE on SQLite) and
    // commits.  Any error rolls back the store and runs the undo steps registered during fn
    // (the cursors that posted in it go back to the state they were in before), then raises.
    // A write inside a write joins it as a savepoint: when the inner one fails, only its own
    // changes and undo steps are rolled back, and the error goes on to the caller.
    void write(const std::function<void()> &fn);
    bool inWrite() const { return m_depth > 0; }
    // Registers a step that puts something of the caller's back when the enclosing write
    // fails.  Outside a write it is dropped.  The steps run newest first.
    void onRollback(std::function<void()> undo);

    // While a write waits for another copy, the observer is told (one for the process).
    static void setBusyObserver(BusyObserver *observer);
    // How long a write waits for another copy before giving up as busy (ms).
    void setBusyTimeout(int ms);
    int busyTimeout() const { return m_busyTimeoutMs; }

    // A digest of a row's stored values, exact to the byte (SQLite only): the SQL expression
    // over the given columns.  Empty on PostgreSQL.
    QString rowDigestSql(const QStringList &quotedColumns) const;

    // Prepares and runs a statement; raises DbError with lastError() on failure.  The rows are
    // read one way, as they come, unless `forwardOnly` is off (the whole result is then held).
    // A lost server connection (a restart, a dropped network) is said in words; the next
    // statement connects again first.  A read, or the start of a write, that finds the
    // connection lost connects again at once and runs once more, so a server that restarted
    // between two actions is not noticed.
    QSqlQuery exec(const QString &sql, const QVariantList &binds = {}, bool forwardOnly = true) const;

    // Runs a query and hands each row to fn, as fast as the store allows (on SQLite straight
    // through its own interface, no per-value variants): for long read-only walks such as the
    // notice board and large report bodies.  Raises DbError on failure.
    class Row {
    public:
        virtual ~Row() = default;
        virtual bool isNull(int column) const = 0;
        virtual QString text(int column) const = 0;      // empty for no value
        virtual qint64 integer(int column) const = 0;    // 0 for no value
        virtual double number(int column) const = 0;     // 0 for no value
        // The text appended to out, without leading and trailing blanks when trim is set.
        virtual void appendText(QString &out, int column, bool trim) const
        {
            out.append(trim ? text(column).trimmed() : text(column));
        }
    };
    void select(const QString &sql, const QVariantList &binds, const std::function<void(const Row &)> &fn) const;

    // A consistent copy of this SQLite database in a new file `target` (which must not exist
    // unless `replace`: the user was asked; the old file stays until the new one is whole),
    // taken while other copies keep working; `progress(done, total)` is told the pages copied
    // and may return false to stop (nothing is left then).  The copy is made under a temporary
    // name beside the target and renamed once whole and checked.  A server database is backed
    // up with the server's own tools: DbError says so.
    void backupTo(const QString &target, const std::function<bool(int done, int total)> &progress = {},
                  bool replace = false);
    // Checks a backup without changing it: a Tamsel database whose integrity check passes.
    // Raises DbError naming the file and the cause otherwise.
    static void verifyBackup(const QString &path);

    // Compacts the file (VACUUM); raises DbError with the store's text on failure.
    void compact();

    // The busy handler's state (SQLite); public for the handler only.
    struct BusyWait;

private:
    Database(Backend backend, const QString &connectionName, const QString &path);
    void configureSqlite();
    void installSqliteHooks();
    void requireWritable() const;
    void reconnect() const;
    void refuseWhileWaiting(const QString &sql) const;
    Backend m_backend;
    QString m_connectionName;
    QString m_path;
    bool m_readOnly = false;
    int m_depth = 0;
    mutable bool m_lost = false;   // the server's connection was lost: connect again first
    int m_busyTimeoutMs = 10000;
    std::vector<std::function<void()>> m_undo;
    std::unique_ptr<BusyWait> m_busy;
};

// The store's error in words a user can act on (busy, read-only, full disk, ...).
QString describeSqlError(const QSqlError &error);

// A database file that a command is about to make: when the command fails before keep(), the
// file and its -wal, -shm and -journal files are removed again, so a failed init, demo or copy
// leaves no empty or half-filled file behind.  Declare it before the Database it guards, so the
// connection is closed first.  A server address or a file that already exists is left alone.
class NewDatabaseFile {
public:
    explicit NewDatabaseFile(const QString &location);
    ~NewDatabaseFile();
    NewDatabaseFile(const NewDatabaseFile &) = delete;
    NewDatabaseFile &operator=(const NewDatabaseFile &) = delete;
    void keep() { m_path.clear(); }

private:
    QString m_path;
};

} // namespace tamsel
