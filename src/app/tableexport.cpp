#include "app/tableexport.h"
#include "app/csvfile.h"
#include "app/filesafety.h"
#include "app/helpers.h"
#include "data/database.h"
#include "data/schema.h"
#include <QLocale>
#include <cmath>

namespace tamsel {

QStringList exportedFields(const TableDef &table)
{
    QStringList out;
    for (const FieldDef &fd : table.fields)
        if (fd.type != FieldType::Image)
            out << fd.name;
    return out;
}

namespace {

QString cellText(const FieldDef &fd, const Database::Row &r, int c)
{
    if (r.isNull(c))
        return QString();
    switch (fd.type) {
    case FieldType::AutoInc:
    case FieldType::Integer:
        return QString::number(r.integer(c));
    case FieldType::Boolean:
        return r.integer(c) != 0 ? QStringLiteral("1") : QStringLiteral("0");
    case FieldType::Float:
        return QString::number(r.number(c), 'g', QLocale::FloatingPointShortest);
    case FieldType::Currency:
        return QString::number(std::round(r.number(c) * 10000.0) / 10000.0, 'f', 4);
    default:
        return r.text(c);
    }
}

} // namespace

QByteArray exportTableCsv(Database &db, const QString &table, const std::function<void(qint64)> &progress,
                          qint64 *rows)
{
    const TableDef *t = findTable(table);
    if (!t)
        throw DbError(QStringLiteral("There is no table named \"%1\".").arg(table));
    std::vector<const FieldDef *> fields;
    QStringList names, cols;
    for (const FieldDef &fd : t->fields) {
        if (fd.type == FieldType::Image)
            continue;
        fields.push_back(&fd);
        names << fd.name;
        cols << db.quoted(fd.name);
    }
    QByteArray out;
    appendCsvRecord(out, names);
    qint64 n = 0;
    QStringList cells;
    db.select("SELECT " + cols.join(", ") + " FROM " + db.quoted(t->name) + " ORDER BY " + db.rowIdColumn(*t), {},
              [&](const Database::Row &r) {
                  cells.clear();
                  for (int i = 0; i < int(fields.size()); ++i)
                      cells << cellText(*fields[size_t(i)], r, i);
                  appendCsvRecord(out, cells);
                  if (++n % 5000 == 0 && progress)
                      progress(n);
              });
    if (progress)
        progress(n);
    if (rows)
        *rows = n;
    return out;
}

qint64 exportTableToFile(Database &db, const QString &table, const QString &path,
                         const std::function<void(qint64)> &progress)
{
    refuseGuardedFile(path, QStringLiteral("the CSV file"));
    qint64 rows = 0;
    const QByteArray bytes = exportTableCsv(db, table, progress, &rows);
    writeWholeFile(path, bytes);
    return rows;
}

} // namespace tamsel
