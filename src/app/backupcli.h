#pragma once
// `tamsel-cli backup`: a consistent copy of the plant's database while other copies keep
// working, and the check of a backup.

#include <QStringList>

class QTextStream;

namespace tamsel {

// args: --to FILE (a new file; an existing one is never overwritten) or --verify FILE.
// Status 0 done, 1 failed, 2 a bad request.
int runBackupCommand(const QString &databaseLocation, const QStringList &args, QTextStream &out, QTextStream &err);

} // namespace tamsel
