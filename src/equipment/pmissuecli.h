#pragma once
// `tamsel-cli issue-pms` and `tamsel-cli pm-due`: the issue run a nightly job wants, for one
// machine or the whole plant, through the very rule of the equipment screen's "  Issued PM's"
// tab; the reprint of a day's sheets; the forecast of what falls due.  The commands declare
// themselves as issuePmsCommand() and pmDueCommand() (listed in cli/clicommands.cpp).
//
// issue-pms --due today|tomorrow [--catch-up] [--equipment CODE] --user NAME --out FILE.pdf|FILE.txt,
// or --reprint DATE [--equipment CODE] --user NAME --out FILE.pdf|FILE.txt.  The password is the
// first line of standard input.  The user must hold the rights of the main screen's "Issue PM's"
// (a refusal is recorded, status 3).  With --equipment the machine whose code is CODE (both
// trimmed, exactly); without it every machine, all sheets in one document.  The file is opened
// before anything is issued, and the PMs are issued only with their sheets written: a run that
// fails before that issues nothing (status 1).  Prints one line per PM issued (pmissid, machine
// code, PM name, and for a PM issued late what was missed, tab-separated) and each attachment it
// did not print; the run's summary, the master PMs passed over and the "Sorry" message go to the
// error stream.  --reprint writes the sheets of the PMs issued for that due day again, issuing
// nothing.
//
// pm-due [--from DATE] [--to DATE] [--equipment CODE] [--csv] --user NAME (right: Reports).
// Every day in the period a master PM falls due (from today for 7 days without dates), one line
// each: day, machine code, PM name, trade, duration, and "issued" or "due"; with --csv a CSV
// header and rows (days as YYYY-MM-DD).  Issues nothing.
