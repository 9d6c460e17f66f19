#pragma once
// `tamsel-cli adjust`: a stock adjustment from a script (a barcode scanner's goods-in, say),
// through the very rule of the stock-adjustment screen.

#include <QStringList>

class QTextStream;

namespace tamsel {

class Database;

// Exit statuses of the command.
enum AdjustStatus { AdjustDone = 0, AdjustFailed = 1, AdjustBadRequest = 2, AdjustRefused = 3 };

// args: --item NUMBER --figure on-hand|on-order|minimum|maximum --amount N --user NAME.
// The password is the first line of `in` (never an argument).  Logs the user in as the
// log-in screen does, requires the right to adjust the inventory (a refusal is recorded as
// the main screen records it), then adjusts.  An unknown item changes nothing.
int runAdjustCommand(Database &db, const QStringList &args, QTextStream &in, QTextStream &out, QTextStream &err);

} // namespace tamsel
