#pragma once
// A table to a CSV file: a header row of the field names as the schema spells them, then one
// record a row in stored order.  Dates as stored (YYYY-MM-DD), money as stored (four
// decimals), numbers in their shortest exact form, booleans 1/0, texts and memos as they are;
// no value is an empty cell.  Picture fields and password hashes are left out.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace tamsel {

class Database;
struct FieldDef;
struct TableDef;

// Whether a field is exported: every field but pictures and the log-ins' password hashes.
bool isExported(const TableDef &table, const FieldDef &field);
// The fields a table's export holds, in schema order.
QStringList exportedFields(const TableDef &table);

// The whole table as CSV bytes; progress(rows done) every few thousand rows.  Raises DbError
// (no such table, the store failed).
QByteArray exportTableCsv(Database &db, const QString &table,
                          const std::function<void(qint64)> &progress = {}, qint64 *rows = nullptr);

// The same written whole to a file (OutputFile: the old file kept on failure).  Returns the
// rows written; raises TamselError or DbError.
qint64 exportTableToFile(Database &db, const QString &table, const QString &path,
                         const std::function<void(qint64)> &progress = {});

} // namespace tamsel
