#include "testsupport.h"
#include "data/tablecursor.h"

namespace tamsel::test {

TempDb::TempDb()
{
    path = dir.filePath("CMMS.ABS");
    db = Database::createSqlite(path);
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

} // namespace tamsel::test
