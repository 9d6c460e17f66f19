/*
 * Turns one schema table into CSV bytes and writes them to a file. exportedFields and
 * exportTableCsv both consult isExported, so a header and its rows name the same fields in the
 * same order. cellText renders each stored value according to its field type. exportTableToFile
 * builds the whole CSV in memory first, then writes it through OutputFile, and for an SQLite
 * database narrows the new file's permissions to those of the database file.
 */
#include "app/tableexport.h"
#include "app/csvfile.h"
#include "app/filesafety.h"
#include "app/helpers.h"
#include "data/database.h"
#include "data/schema.h"
#include <QFile>
#include <QFileDevice>
#include <QLocale>
#include <sys/stat.h>
#include <cmath>

namespace tamsel {

bool isExported(const TableDef &table, const FieldDef &field)
{
    // Pictures are left out, and so are the password hashes of the log-ins: a hash copied to a
    // file can be attacked at leisure.
    return field.type != FieldType::Image
           && !(table.name == QLatin1String("employee") && field.name == QLatin1String("password"));
}

QStringList exportedFields(const TableDef &table)
{
    QStringList out;
    for (const FieldDef &fd : table.fields)
        if (isExported(table, fd))
            out << fd.name;
    return out;
}

namespace {

QString cellText(const FieldDef &fd, const Database::Row &r, int c)
{
    // A null cell becomes an empty string, so an empty cell always means no value.
    if (r.isNull(c))
        return QString();
    switch (fd.type) {
    case FieldType::AutoInc:
    case FieldType::Integer:
        return QString::number(r.integer(c));
    case FieldType::Boolean:
        // Any non-zero integer counts as true, so a stored 5 is written "1".
        return r.integer(c) != 0 ? QStringLiteral("1") : QStringLiteral("0");
    case FieldType::Float:
        // Shortest text that reads back to the same double, e.g. 0.1 gives "0.1", not a 17-digit
        // expansion.
        return QString::number(r.number(c), 'g', QLocale::FloatingPointShortest);
    case FieldType::Currency:
        // Rounded to four decimals and always printed with four: 12.5 gives "12.5000" and 1.23456
        // gives "1.2346".
        return QString::number(std::round(r.number(c) * 10000.0) / 10000.0, 'f', 4);
    default:
        // Only texts, memos and the other remaining types go through csvGuardedCell; numbers and
        // booleans are written bare.
        return csvGuardedCell(r.text(c));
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
    // fields, names and cols are filled in the same order, so column i of each selected row
    // belongs to fields[i].
    for (const FieldDef &fd : t->fields) {
        if (!isExported(*t, fd))
            continue;
        fields.push_back(&fd);
        names << fd.name;
        cols << db.quoted(fd.name);
    }
    QByteArray out;
    appendCsvRecord(out, names);
    qint64 n = 0;
    QStringList cells;
    // Ordering by the row-id column is what makes the export follow stored order.
    db.select("SELECT " + cols.join(", ") + " FROM " + db.quoted(t->name) + " ORDER BY " + db.rowIdColumn(*t), {},
              [&](const Database::Row &r) {
                  cells.clear();
                  for (int i = 0; i < int(fields.size()); ++i)
                      cells << cellText(*fields[size_t(i)], r, i);
                  appendCsvRecord(out, cells);
                  // Progress fires every 5000 rows and once more after the select with the final
                  // count, even when that count is zero.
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
    // The path is checked before any row is read, so a refused path costs no export work.
    refuseGuardedFile(path, QStringLiteral("the CSV file"));
    qint64 rows = 0;
    const QByteArray bytes = exportTableCsv(db, table, progress, &rows);
    OutputFile file(path);
    if (!file.open())
        throw TamselError(file.error());
    // A plant kept private keeps its exports private: a new file takes no more permissions
    // than the database file has (read and write bits; the owner always reads and writes).
    struct stat plant {};
    auto *device = qobject_cast<QFileDevice *>(file.device());
    // Only an SQLite database has a file whose permissions can be copied; if stat of that file
    // fails, the export keeps the permissions OutputFile gave it.
    if (db.backend() == Backend::SQLite && device && ::stat(QFile::encodeName(db.path()).constData(), &plant) == 0) {
        struct stat now {};
        if (::fstat(device->handle(), &now) == 0 && S_ISREG(now.st_mode))
            ::fchmod(device->handle(), (now.st_mode & plant.st_mode & 0666) | 0600);
    }
    // The bytes only replace the target on commit, which OutputFile does after the permissions are
    // set.
    if (!file.write(bytes) || !file.commit())
        throw TamselError(file.error());
    return rows;
}

} // namespace tamsel
