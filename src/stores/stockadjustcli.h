#pragma once
// `tamsel-cli adjust`: a stock adjustment from a script (a barcode scanner's goods-in, say),
// through the very rule of the stock-adjustment screen.  The command declares itself as
// adjustCommand() (listed in cli/clicommands.cpp).
//
// --item NUMBER --figure on-hand|on-order|minimum|maximum --amount N --user NAME.  The
// password is the first line of standard input (never an argument).  Logs the user in as the
// log-in screen does, requires the right to adjust the inventory (a refusal is recorded as the
// main screen records it, status 3), then adjusts.  An unknown item changes nothing (status 2).
