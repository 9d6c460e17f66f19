#pragma once
// A CSV file into a table, by the rules the screens keep for typed values: the same field
// types and lengths, the fields kept in capitals put in capitals, the code-list fields checked
// against their lists.  The whole file is one unit of work: with any rejected row nothing is
// kept, unless the good rows are asked for; every rejected row is reported with its line.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

class QIODevice;

namespace tamsel {

class Database;
struct TableDef;

struct ImportOptions {
    // FIELD=COLUMN pairs: the CSV column that holds a field.  Other header columns are matched
    // to fields by name (letter case ignored); without a mapping every column must name one.
    // For a table that is a detail of equipment the pseudo-field `equipcode` names the column
    // holding the machine's code, which gives the row's equipid.
    std::vector<std::pair<QString, QString>> map;
    bool dryRun = false;       // every check and every insert, then nothing kept
    bool keepGood = false;     // the good rows are kept when some are rejected
    bool addCodes = false;     // code-list values not in their list are added to it
    // Told (bytes of the file read, the file's size; 0 when not known) every thousand rows and
    // at the end.
    std::function<void(qint64, qint64)> progress;
};

struct ImportProblem {
    qint64 line = 0;           // the file's line (1 is the header)
    QString reason;
};

struct ImportResult {
    bool fileRejected = false; // nothing was kept (a problem with the file or a rejected row)
    qint64 rowsRead = 0;       // data records in the file
    qint64 imported = 0;       // rows added (or that would be, on a dry run)
    std::vector<ImportProblem> problems;
    QStringList columns;       // "FIELD <- COLUMN" for each field filled
    QStringList ignoredColumns;
    QStringList codesAdded;    // "list: VALUE" added to the code lists
};

// The fields a table keeps in capitals (as its screens type them) and the code list a field's
// value is chosen from ("failurecode", "failurecode"); empty when none.
bool keptInCapitals(const QString &table, const QString &field);
std::pair<QString, QString> codeListOf(const QString &table, const QString &field);
// A code list (department, failurecode, ...): one row a value, the values its key.
bool isCodeList(const QString &table);
// A table whose rows belong to a machine by its equipid.
bool isEquipmentDetail(const TableDef &table);

// Checks and imports the file's bytes.  Raises only when the store fails (DbError: nothing
// kept); every problem with the file or its rows is in the result.
ImportResult importCsv(Database &db, const QString &table, const QByteArray &bytes, const ImportOptions &options);
// The same read from a device a record at a time: memory does not grow with the file.
ImportResult importCsv(Database &db, const QString &table, QIODevice &device, const ImportOptions &options);

// The file read (a regular, readable file that is no database file in use); raises
// TamselError when it cannot be.
ImportResult importCsvFile(Database &db, const QString &table, const QString &path, const ImportOptions &options);

} // namespace tamsel
