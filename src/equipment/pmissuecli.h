#pragma once
// `tamsel-cli issue-pms`: the issue run a nightly job wants, for one machine or the whole plant,
// through the very rule of the equipment screen's "  Issued PM's" tab.

#include <QStringList>

class QTextStream;

namespace tamsel {

class Database;

enum IssuePmsStatus { IssuePmsDone = 0, IssuePmsFailed = 1, IssuePmsBadRequest = 2, IssuePmsRefused = 3 };

// args: --due today|tomorrow [--equipment CODE] --user NAME --out FILE.pdf|FILE.txt.  The
// password is the first line of `in`.  The user must hold the rights of the main screen's
// "Issue PM's" (a refusal is recorded).  With --equipment the machine whose code is CODE
// (both trimmed, exactly); without it every machine, all sheets in one document.  Prints one
// line per PM issued (pmissid, machine code, PM name, tab-separated) and each attachment it did
// not print; the master PMs passed over and the "Sorry" message go to `err`.
int runIssuePmsCommand(Database &db, const QStringList &args, QTextStream &in, QTextStream &out, QTextStream &err);

} // namespace tamsel
