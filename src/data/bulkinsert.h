#pragma once
// Many rows into one table inside the caller's write (Database::write): one statement
// prepared once, each row's values bound and run.  On SQLite straight through its own
// interface, as Database::select reads; on PostgreSQL through the driver.  For imports and
// benchmark plants; the screens post through their cursors.

#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace tamsel {

class Database;
struct TableDef;

class BulkInsert {
public:
    // The fields named (schema names) of table; raises DbError when the statement cannot be
    // prepared.  Must be used inside a write.
    BulkInsert(Database &db, const TableDef &table, const QStringList &fields);
    ~BulkInsert();
    BulkInsert(const BulkInsert &) = delete;
    BulkInsert &operator=(const BulkInsert &) = delete;

    // One row: a value for each field in order (null, integer, double or text).  Raises
    // DbError with the store's cause in words.
    void insert(const std::vector<QVariant> &values);

private:
    QString m_sql;
    sqlite3 *m_handle = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
    std::unique_ptr<QSqlQuery> m_query;
};

} // namespace tamsel
