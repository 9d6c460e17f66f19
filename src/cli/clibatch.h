#pragma once
// Many operations under one log-in (`adjust --from FILE.csv`, `charge --from FILE.csv`): a CSV
// file whose first row names the columns, the command's options without their dashes, and each
// further row one operation.  Each row is its own unit of work with its own result line, so a
// refused row changes nothing and the rows before and after it stand; a summary ends the run.

#include "cli/clicommand.h"
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace tamsel {

// One row of a batch file: the line it is on and its cells by column (in lower case).
struct CliBatchRow {
    qint64 line = 0;
    QMap<QString, QString> cells;
    QString value(const QString &column) const { return cells.value(column); }
};

// Reads the whole file before anything runs: a regular file that can be read, CSV throughout,
// a first row naming each of `columns` once (in any order, in capitals or not), any of
// `optional` at most once, and nothing else (a row's cell of an optional column not named is
// empty); blank lines are no rows.  Raises CliError (status 2, nothing run) naming `option`
// otherwise.
std::vector<CliBatchRow> readCliBatch(const QString &option, const QString &path, const QStringList &columns,
                                      const QStringList &optional = {});

// Runs `one` on each row in order.  A row done prints "line N: RESULT" on `out`; a row refused
// (CliError) or failed (Error) prints "tamsel-cli: line N: TEXT" on `err` and the run goes on.
// Then "N rows: D done, F not done." on `out`.  CliDone when every row was done, else CliFailed.
int runCliBatch(CliContext &c, const std::vector<CliBatchRow> &rows,
                const std::function<QString(const CliBatchRow &)> &one);

} // namespace tamsel
