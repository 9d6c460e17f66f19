#pragma once
// `tamsel-cli export`, `import` and `kpi`: tables to and from CSV files and the reliability
// figures, each behind the log-in and rights of the screens that keep the same data.  The
// commands declare themselves as exportCommand(), importCommand() and kpiCommand() (listed in
// cli/clicommands.cpp).  The password is the first line of standard input.
//
// export TABLE --out FILE.csv --user NAME: the table's rows to a CSV file (exportRights).
// import TABLE FILE.csv [--map FIELD=COLUMN ...] [--dry-run] [--keep-good] [--add-codes] --user
// NAME: status 2 when the file was rejected (nothing kept), each rejected row on the error
// stream with its line.  kpi [--from DATE] [--to DATE] [--equipment CODE] [--csv] --user NAME
// (right: Reports); without dates the last 365 days to today.

#include "app/access.h"
#include <QString>
#include <vector>

namespace tamsel {

// The main screen command whose rights an import into table needs (the screen that keeps the
// table); TamselError for a table no screen keeps.
Handler importRightsHandler(const QString &table);
// The rights an export of table needs: Reports, and for the employees the employee screen's
// too (refused as the main screen's "&Reports").
std::vector<Right> exportRights(const QString &table);

} // namespace tamsel
