#pragma once
// One open database: SQLite (the embedded default, one file shared by several running
// copies of the program) or PostgreSQL.  Every change goes through write(): one short
// write transaction that maps the store's errors to messages a user can act on.

#include "data/schema.h"
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <functional>
#include <memory>

namespace tamsel {

class DbError : public std::runtime_error {
public:
    explicit DbError(const QString &text) : std::runtime_error(text.toStdString()), m_text(text) {}
    QString text() const { return m_text; }
private:
    QString m_text;
};

class Database {
public:
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Opens an existing SQLite file.  A missing, unreadable, locked or non-database file,
    // or one missing a table or field, raises DbError naming the path and the cause.
    static std::unique_ptr<Database> openSqlite(const QString &path);
    // Creates a new SQLite file with the full schema; refuses an existing file.
    static std::unique_ptr<Database> createSqlite(const QString &path);
    // Opens a PostgreSQL database ("host=... dbname=..." style options).
    static std::unique_ptr<Database> openPostgres(const QString &host, int port, const QString &dbName,
                                                  const QString &user, const QString &password);
    // Creates the schema in an empty PostgreSQL database.
    void createSchema();

    Backend backend() const { return m_backend; }
    QString path() const { return m_path; }
    bool isConnected() const;
    QSqlDatabase connection() const;

    // Missing tables and fields, as "table" or "table.field"; empty when all are there.
    QStringList missingSchemaItems() const;

    // The identifier of a table or field as the backend spells it, quoted.
    QString quoted(const QString &name) const;
    // The expression that names a row: the table's auto-increment column or the row number.
    QString rowIdColumn(const TableDef &table) const;

    // Runs fn inside one write transaction (BEGIN IMMEDIATE on SQLite) and commits;
    // any error rolls back and raises DbError with a message the user can act on.
    void write(const std::function<void()> &fn);
    bool inWrite() const { return m_inWrite; }

    // Prepares and runs a statement; raises DbError with lastError() on failure.
    QSqlQuery exec(const QString &sql, const QVariantList &binds = {}) const;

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

    // Compacts the file (VACUUM); raises DbError with the store's text on failure.
    void compact();

private:
    Database(Backend backend, const QString &connectionName, const QString &path);
    void configureSqlite();
    Backend m_backend;
    QString m_connectionName;
    QString m_path;
    bool m_inWrite = false;
};

QString describeSqlError(const QSqlError &error);

} // namespace tamsel
