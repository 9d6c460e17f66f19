#include "equipment/workorderscli.h"
#include "app/access.h"
#include "app/dialogs.h"
#include "app/helpers.h"
#include "app/session.h"
#include "data/tablecursor.h"
#include "equipment/workorders.h"
#include <QTextStream>

namespace tamsel {


int runChargeCommand(Database &db, const QStringList &args, QTextStream &in, QTextStream &out, QTextStream &err)
{
    auto bad = [&err](const QString &text, bool usage = true) {
        err << "tamsel-cli: " << text << "\n";
        if (usage)
            err << "usage: tamsel-cli charge --wo WOID --item NUMBER --units N --user NAME   (the password on "
                   "standard input)\n";
        err.flush();
        return int(ChargeBadRequest);
    };
    QString woText, item, units, user;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (i + 1 >= args.size())
            return bad(QStringLiteral("%1 needs a value").arg(a));
        const QString v = args[++i];
        if (a == QLatin1String("--wo"))
            woText = v.trimmed();
        else if (a == QLatin1String("--item"))
            item = v.trimmed().toUpper();
        else if (a == QLatin1String("--units"))
            units = v.trimmed();
        else if (a == QLatin1String("--user"))
            user = v;
        else
            return bad(QStringLiteral("unknown option %1").arg(a));
    }
    bool woOk = false;
    const qint64 woid = woText.toLongLong(&woOk);
    if (!woOk || woid <= 0)
        return bad(QStringLiteral("--wo must be a work order's number"));
    if (item.isEmpty())
        return bad(QStringLiteral("--item must name a stores item"));
    // NumberFromText reads anything that is not a number as 0, so 0 and below, and no number
    // at all, are refused alike.
    if (!(NumberFromText(units) > 0))
        return bad(QStringLiteral("--units must be a positive number, such as 2 or 2.5"));
    if (user.trimmed().isEmpty())
        return bad(QStringLiteral("--user must name the user who charges"));

    // The right of the work-orders tab, refused and recorded as the main screen's "Work Orders".
    const std::vector<Right> workOrderRight{Right::inworkorders};
    if (!commandLineLogin(db, user, in.readLine(), QStringLiteral("sBitBtn19Click"), err, &workOrderRight))
        return ChargeRefused;

    TableCursor workorder(db, QStringLiteral("workorder"), QStringLiteral("equipid"));
    TableCursor woparts(db, QStringLiteral("woparts"), QStringLiteral("woid"));
    TableCursor inventory(db, QStringLiteral("inventory"), QStringLiteral("invnumber"));
    workorder.open();
    woparts.open();
    inventory.open();
    if (!workorder.gotoRowId(woid))
        return bad(QStringLiteral("there is no work order %1; nothing was changed.").arg(woid), false);
    // The rules the screen keeps for every parts line (an open work order, no units below 0,
    // an item for the units) are checked again by chargeNewLine; asked here first so that a
    // refusal says nothing was changed.
    try {
        requireOpenWorkOrder(db, woid);
    } catch (const TamselError &e) {
        return bad(e.text() + QStringLiteral("  Nothing was changed."), false);
    }
    const qint64 itemRow = itemByNumber(db, item);
    if (itemRow == 0)
        return bad(QStringLiteral("there is no stores item numbered %1; nothing was changed.").arg(item), false);
    woparts.setFilter(QStringLiteral("woid"), woid);
    PartsCharge done;
    try {
        done = chargeNewLine(woparts, inventory, woid, itemRow, units);
    } catch (const TamselError &e) {
        return bad(e.text() + QStringLiteral("  Nothing was changed."), false);
    }
    out << "Work order " << woid << ": parts line " << done.line << " charges " << units << " of " << item << "\n"
        << item << ": on hand " << done.onHand << "\n";
    return ChargeDone;
}

} // namespace tamsel
