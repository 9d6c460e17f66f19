#pragma once
// `tamsel-cli export`, `import` and `kpi`: tables to and from CSV files and the reliability
// figures, each behind the log-in and rights of the screens that keep the same data.

#include <QString>
#include <QStringList>

class QTextStream;

namespace tamsel {

class Database;

enum CsvCommandStatus { CsvDone = 0, CsvFailed = 1, CsvRejected = 2, CsvRefused = 3 };

// export, import and kpi; runCsvCommand runs the one named.
bool isCsvCommand(const QString &command);
int runCsvCommand(Database &db, const QString &command, const QStringList &args, QTextStream &in, QTextStream &out,
                  QTextStream &err);

// The main screen command whose rights an import into table needs (the screen that keeps the
// table); empty for an unknown table.
QString importRightsHandler(const QString &table);

// export TABLE --out FILE.csv --user NAME: the table's rows to a CSV file (right: Reports).
int runExportCommand(Database &db, const QStringList &args, QTextStream &in, QTextStream &out, QTextStream &err);
// import TABLE FILE.csv [--map FIELD=COLUMN ...] [--dry-run] [--keep-good] [--add-codes] --user NAME.
// Status 2 when the file was rejected (nothing kept), each rejected row on `err` with its line.
int runImportCommand(Database &db, const QStringList &args, QTextStream &in, QTextStream &out, QTextStream &err);
// kpi [--from MM/DD/YYYY] [--to MM/DD/YYYY] [--equipment CODE] [--csv] --user NAME (right: Reports).
// Without dates the last 365 days to today.
int runKpiCommand(Database &db, const QStringList &args, QTextStream &in, QTextStream &out, QTextStream &err);

} // namespace tamsel
