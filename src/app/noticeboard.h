#pragma once
// The notice board: every open alarm that is due, every work order not yet closed and
// every issued PM not yet closed, one line each.  The lines are written to the notice
// file (UTF-16 little-endian with a byte-order mark, CR LF line ends) and the main
// screen's drop-down shows what it reads back from that file.

#include <QString>
#include <QStringList>

namespace tamsel {

class Database;

// The lines, in three groups: alarms (in the order of alarm's index IndexName), work
// orders (workorder's IndexName), issued PMs (stored order).  A flag with no value counts
// as not set.  Leaves today's key in TodayKey and the last alarm's key in ReportFromKey.
QStringList noticeBoardLines(Database &db);

// Replaces the file with the lines; raises TamselError naming the file when it cannot be written.
void writeNoticeFile(const QString &path, const QStringList &lines);
// The lines of a notice file; empty when the file is missing or empty.
QStringList readNoticeFile(const QString &path);

// The whole build: the lines, the file, and the lines read back from it.
QStringList buildNoticeBoard(Database &db, const QString &path);

} // namespace tamsel
