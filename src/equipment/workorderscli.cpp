#include "equipment/workorderscli.h"
#include "app/access.h"
#include "app/clicommand.h"
#include "app/helpers.h"
#include "data/tablecursor.h"
#include "equipment/workorders.h"
#include "stores/stockadjust.h"
#include <QTextStream>

namespace tamsel {

namespace {

int runCharge(const CliArgs &a, CliContext &c)
{
    bool woOk = false;
    const qint64 woid = a.value(QStringLiteral("--wo")).trimmed().toLongLong(&woOk);
    if (!woOk || woid <= 0)
        throw CliError{QStringLiteral("--wo must be a work order's number")};
    const QString item = a.value(QStringLiteral("--item")).trimmed().toUpper();
    if (item.isEmpty())
        throw CliError{QStringLiteral("--item must name a stores item")};
    const QString units = a.value(QStringLiteral("--units")).trimmed();
    if (const QString problem = chargeUnitsProblem(units); !problem.isEmpty())
        throw CliError{QStringLiteral("--units %1: %2").arg(units, problem)};
    const QString user = a.value(QStringLiteral("--user"));
    if (user.trimmed().isEmpty())
        throw CliError{QStringLiteral("--user must name the user who charges")};

    auto db = c.openDatabase();
    // The right of the work-orders tab, refused and recorded as the main screen's "Work Orders".
    const std::vector<Right> workOrderRight{Right::inworkorders};
    if (!commandLineLogin(*db, user, c.readSecret(QStringLiteral("Password: ")), QStringLiteral("sBitBtn19Click"), c.err,
                          &workOrderRight))
        return CliRefused;

    TableCursor workorder(*db, QStringLiteral("workorder"), QStringLiteral("equipid"));
    TableCursor woparts(*db, QStringLiteral("woparts"), QStringLiteral("woid"));
    TableCursor inventory(*db, QStringLiteral("inventory"), QStringLiteral("invnumber"));
    workorder.open();
    woparts.open();
    inventory.open();
    if (!workorder.gotoRowId(woid))
        throw cliRefusal(QStringLiteral("there is no work order %1; nothing was changed.").arg(woid));
    // The rules the screen keeps for every parts line (an open work order, no units below 0,
    // an item for the units) are checked again by chargeNewLine; asked here first so that a
    // refusal says nothing was changed.
    try {
        requireOpenWorkOrder(*db, woid);
    } catch (const TamselError &e) {
        throw cliRefusal(e.text() + QStringLiteral("  Nothing was changed."));
    }
    const qint64 itemRow = itemByNumber(*db, item);
    if (itemRow == 0)
        throw cliRefusal(QStringLiteral("there is no stores item numbered %1; nothing was changed.").arg(item));
    woparts.setFilter(QStringLiteral("woid"), woid);
    PartsCharge done;
    try {
        done = chargeNewLine(woparts, inventory, woid, itemRow, units);
    } catch (const StockRangeError &e) {
        throw cliRefusal(e.text());   // a stock figure that would overflow: a bad request
    } catch (const TamselError &e) {
        throw cliRefusal(e.text() + QStringLiteral("  Nothing was changed."));
    }
    c.out << "Work order " << woid << ": parts line " << done.line << " charges " << units << " of " << item << "\n"
          << item << ": on hand " << done.onHand << "\n";
    return CliDone;
}

} // namespace

CliCommand chargeCommand()
{
    return {.name = "charge",
            .text = "Charge stock to a work order: the units are taken from stock and added to the work order's parts, "
                    "as one change. " + cliPasswordNote(),
            .options = {{"--wo WOID", "the work order's number"},
                        {"--item NUMBER", "the stock item's number"},
                        {"--units N", "the units charged, a positive number (the stock moves by the whole units)"},
                        {"--user NAME", "the user who charges"}},
            .statuses = {{CliRefused, "the user may not work on work orders"}},
            .run = runCharge};
}

} // namespace tamsel
