/*
 * Turns a scanned or typed code into a machine or stores item through reports::findLabelled, and
 * words the message shown when neither matches.
 */
#include "app/scancode.h"

namespace tamsel {

ScannedCode findScannedCode(Database &db, const QString &text)
{
    using reports::LabelKind;
    ScannedCode found;
    if (text.trimmed().isEmpty())
        return found;
    // Machines are tried first, so a code that is both an equipment code and a stock number opens
    // the machine.
    if (auto machine = reports::findLabelled(db, LabelKind::Machine, text)) {
        found.kind = ScannedCode::Kind::Machine;
        found.item = *machine;
    } else if (auto item = reports::findLabelled(db, LabelKind::StockItem, text)) {
        found.kind = ScannedCode::Kind::StockItem;
        found.item = *item;
    }
    return found;
}

QString unknownCodeText(const QString &text)
{
    return QStringLiteral("No machine or stores item has the code \"%1\".").arg(text.trimmed());
}

} // namespace tamsel
