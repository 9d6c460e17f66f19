#pragma once
// `tamsel-cli issue-pms`: the issue run a nightly job wants, for one machine or the whole plant,
// through the very rule of the equipment screen's "  Issued PM's" tab.  The command declares
// itself as issuePmsCommand() (listed in app/clicommands.cpp).
//
// --due today|tomorrow [--equipment CODE] --user NAME --out FILE.pdf|FILE.txt.  The password
// is the first line of standard input.  The user must hold the rights of the main screen's
// "Issue PM's" (a refusal is recorded, status 3).  With --equipment the machine whose code is
// CODE (both trimmed, exactly); without it every machine, all sheets in one document.  Prints
// one line per PM issued (pmissid, machine code, PM name, tab-separated) and each attachment it
// did not print; the master PMs passed over and the "Sorry" message go to the error stream.
