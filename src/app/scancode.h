#pragma once
// A code read by a scanner (it types the code and Enter, as a keyboard would) or typed by
// hand: the machine whose equipment code it is, else the stores item whose stock number it
// is.  The main screen opens the one found on its own screen, behind that screen's right.

#include "reports/labels.h"

namespace tamsel {

class Database;

struct ScannedCode {
    enum class Kind { None, Machine, StockItem };
    Kind kind = Kind::None;
    reports::LabelItem item;
    explicit operator bool() const { return kind != Kind::None; }
};

// The machine first, then the stores item; the code trimmed, matched exactly, else the one
// code that differs only in case.  Kind::None for a blank or unknown code.
ScannedCode findScannedCode(Database &db, const QString &text);

// What the main screen says of a code nothing has.
QString unknownCodeText(const QString &text);   // No machine or stores item has the code "X".

} // namespace tamsel
