#pragma once
// Moving a plant between stores (an SQLite file and a PostgreSQL server, either way): every
// table with its pictures is copied in one transaction on the target, rows keep their
// numbers (so machines, work orders and their details stay linked), and at the end the row
// count and a content checksum of every table are compared on both sides.  A target that
// already holds rows is refused before anything is written.

#include <QString>
#include <functional>

namespace tamsel {

class Database;

struct CopyProgress {
    QString table;
    qint64 rowsDone = 0;
    qint64 rowsInTable = 0;
    int tableNumber = 0;      // 1-based
    int tableCount = 0;
};

// A checksum of a table's content in row order, the same on every store for the same
// values (numbers compared as the program reads them, money to four decimals).
QString tableChecksum(Database &db, const QString &table, qint64 *rows = nullptr);

// Copies every table of `from` into `to`.  Raises DbError when the target holds rows, when a
// write fails (nothing is kept) or when a count or checksum differs after the copy.
void copyDatabase(Database &from, Database &to, const std::function<void(const CopyProgress &)> &progress = {});

} // namespace tamsel
