#pragma once
// `tamsel-cli charge`: a stores item charged to a work order from a script (a stores counter
// with a barcode scanner), through the very rule of the work-orders tab: one new parts line
// and the stock on hand lowered in the same unit of work.  The command declares itself as
// chargeCommand() (listed in cli/clicommands.cpp).
//
// --wo WOID --item NUMBER --units N --user NAME.  The password is the first line of standard
// input (never an argument).  Logs the user in as the log-in screen does and requires the right
// to work on work orders (a refusal is recorded as the main screen records it, status 3).  An
// unknown work order or item, a closed work order, or units the rule refuses change nothing
// (status 2).  Prints the new line's number and the item's stock on hand afterwards.
