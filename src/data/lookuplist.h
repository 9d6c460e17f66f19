#pragma once
// The entries of a lookup list: one field of a table, read in the order of one of its
// indexes (the order a table cursor on that index walks), and nothing else of the rows,
// so pictures and memos of the listed table are never read.
//
// The list is read again only when the database has changed since the last reading: on
// SQLite the connection's data version (which moves when another copy commits) and the
// count of rows this connection itself changed; a list read inside an open write
// transaction is never kept, since that write may still be rolled back.  On PostgreSQL
// every asking reads the list again.

#include "data/database.h"
#include <QStringList>

namespace tamsel {

class LookupList {
public:
    // `index` as a table cursor names it (empty: stored order).  An unknown table, index
    // or field raises DbError.
    LookupList(Database &db, const QString &table, const QString &index, const QString &field);

    // The entries, one per row (an empty text for no value), read again when the data
    // changed.  Raises DbError when the table cannot be read.
    const QStringList &entries();
    // Whether the next entries() reads the table again.
    bool isStale() const;
    // Forgets the last reading: the next entries() reads the table.
    void invalidate() { m_valid = false; }
    // Changes the order to another index of the table (read again on the next asking).
    void setIndex(const QString &index);

    QString tableName() const;
    QString fieldName() const;
    QString indexName() const;
    // How many times the table has been read (for tests and benchmarks).
    int readCount() const { return m_reads; }
    // A number that changes whenever the entries may have changed.
    int generation() const { return m_reads; }

private:
    struct Mark {
        qint64 dataVersion = -1;
        qint64 ownChanges = -1;
        bool operator==(const Mark &o) const { return dataVersion == o.dataVersion && ownChanges == o.ownChanges; }
    };
    bool markNow(Mark &mark) const;   // false when the store has no such mark
    QString selectSql() const;

    Database &m_db;
    const TableDef *m_table;
    const IndexDef *m_index = nullptr;
    int m_column = -1;
    QStringList m_entries;
    Mark m_mark;
    bool m_valid = false;
    int m_reads = 0;
};

} // namespace tamsel
