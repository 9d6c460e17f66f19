/*
 * Runs the `charge` command. Each request, taken from options or from a row of a batch file, is
 * checked as text first. The user is then logged in with the work-order right, and cursors over
 * work orders, parts lines and stores items are opened once and shared by every request. chargeOne
 * checks that the work order exists and is open and that the item exists, limits the parts cursor
 * to that work order, and charges through chargeNewLine. Rule errors come back as refusals that
 * end in "Nothing was changed.", except a stock figure out of range, whose text goes out as it is.
 */
#include "equipment/workorderscli.h"
#include "app/access.h"
#include "cli/clibatch.h"
#include "cli/clicommand.h"
#include "app/helpers.h"
#include "data/tablecursor.h"
#include "equipment/workorders.h"
#include "stores/stockadjust.h"
#include <QTextStream>

namespace tamsel {

namespace {

// One charge as asked for: by options (`dash` "--") or by a batch file's columns ("").
struct ChargeRequest {
    // Stays 0 until parsed; every request that chargeRequest returns has a positive number here.
    qint64 woid = 0;
    QString item;
    QString units;
};

// Checks run in order (work order, then item, then units) and the first failure throws a CliError
// whose name starts with `dash`, for example "--wo must be a work order's number" for options or
// "wo must be a work order's number" for a batch column. The item is trimmed and upper-cased, so "
// ab12 " is looked up as "AB12".
ChargeRequest chargeRequest(const QString &dash, const QString &woText, const QString &itemText, const QString &unitsText)
{
    ChargeRequest r;
    bool woOk = false;
    // An empty text or one like "12a" fails toLongLong; 0 and negative numbers are refused as
    // well.
    r.woid = woText.trimmed().toLongLong(&woOk);
    if (!woOk || r.woid <= 0)
        throw CliError{QStringLiteral("%1wo must be a work order's number").arg(dash)};
    r.item = itemText.trimmed().toUpper();
    if (r.item.isEmpty())
        throw CliError{QStringLiteral("%1item must name a stores item").arg(dash)};
    // Trimmed before the check, so " 3 " is kept as "3"; "2.5" passes, while "1e3" and an empty
    // text are refused with the rule's reason.
    r.units = unitsText.trimmed();
    if (const QString problem = chargeUnitsProblem(r.units); !problem.isEmpty())
        throw CliError{QStringLiteral("%1units %2: %3").arg(dash, r.units, problem)};
    return r;
}

// The charge in its own unit of work: the parts line and the stock move together.
PartsCharge chargeOne(Database &db, TableCursor &workorder, TableCursor &woparts, TableCursor &inventory,
                      const ChargeRequest &r)
{
    // The work order is looked up by its row id.
    if (!workorder.gotoRowId(r.woid))
        throw cliRefusal(QStringLiteral("there is no work order %1; nothing was changed.").arg(r.woid));
    // The rules the screen keeps for every parts line (an open work order, no units below 0,
    // an item for the units) are checked again by chargeNewLine; asked here first so that a
    // refusal says nothing was changed.
    try {
        // Thrown as a refusal and not as a CliError, so a closed work order ends with the refusal
        // status.
        requireOpenWorkOrder(db, r.woid);
    } catch (const TamselError &e) {
        throw cliRefusal(e.text() + QStringLiteral("  Nothing was changed."));
    }
    // The number is looked up upper-cased, exactly as chargeRequest left it.
    const qint64 itemRow = itemByNumber(db, r.item);
    if (itemRow == 0)
        throw cliRefusal(QStringLiteral("there is no stores item numbered %1; nothing was changed.").arg(r.item));
    // Limits the parts cursor to this work order's lines before the new line is added among them.
    woparts.setFilter(QStringLiteral("woid"), r.woid);
    try {
        return chargeNewLine(woparts, inventory, r.woid, itemRow, r.units);
    } catch (const StockRangeError &e) {
        throw cliRefusal(e.text());   // a stock figure that would overflow: a bad request
    } catch (const TamselError &e) {
        throw cliRefusal(e.text() + QStringLiteral("  Nothing was changed."));
    }
}

// With --from the batch file is read and its columns checked; otherwise the single request is
// validated from the options. Either way, bad input fails before the database is opened or the
// password is read. Returns CliRefused when the log-in or the right is refused.
int runCharge(const CliArgs &a, CliContext &c)
{
    const bool batch = a.has(QStringLiteral("--from"));
    std::vector<CliBatchRow> rows;
    ChargeRequest single;
    if (batch)
        rows = readCliBatch(QStringLiteral("--from"), a.value(QStringLiteral("--from")),
                            {QStringLiteral("wo"), QStringLiteral("item"), QStringLiteral("units")});
    else
        single = chargeRequest(QStringLiteral("--"), a.value(QStringLiteral("--wo")), a.value(QStringLiteral("--item")),
                               a.value(QStringLiteral("--units")));
    // Needed in both modes: one log-in serves every row of a batch.
    const QString user = a.value(QStringLiteral("--user"));
    if (user.trimmed().isEmpty())
        throw CliError{QStringLiteral("--user must name the user who charges")};

    auto db = c.openDatabase();
    // The right of the work-orders tab, refused and recorded as the main screen's "Work Orders".
    const std::vector<Right> workOrderRight{Right::inworkorders};
    // The password comes from c.readSecret and is never an option.
    if (!commandLineLogin(*db, user, c.readSecret(QStringLiteral("Password: ")), "sBitBtn19Click", c.err,
                          &workOrderRight))
        return CliRefused;

    // Opened once; each batch row reuses the same three cursors, and chargeOne moves them for its
    // own request.
    TableCursor workorder(*db, QStringLiteral("workorder"), QStringLiteral("equipid"));
    TableCursor woparts(*db, QStringLiteral("woparts"), QStringLiteral("woid"));
    TableCursor inventory(*db, QStringLiteral("inventory"), QStringLiteral("invnumber"));
    workorder.open();
    woparts.open();
    inventory.open();
    if (batch)
        return runCliBatch(c, rows, [&](const CliBatchRow &row) {
            const ChargeRequest r = chargeRequest(QString(), row.value(QStringLiteral("wo")),
                                                  row.value(QStringLiteral("item")), row.value(QStringLiteral("units")));
            const PartsCharge done = chargeOne(*db, workorder, woparts, inventory, r);
            return QStringLiteral("work order %1: parts line %2 charges %3 of %4; on hand %5")
                .arg(r.woid)
                .arg(done.line)
                .arg(r.units, r.item)
                .arg(done.onHand);
        });
    // A refusal thrown here ends the single charge with no output line.
    const PartsCharge done = chargeOne(*db, workorder, woparts, inventory, single);
    c.out << "Work order " << single.woid << ": parts line " << done.line << " charges " << single.units << " of "
          << single.item << "\n"
          << single.item << ": on hand " << done.onHand << "\n";
    return CliDone;
}

} // namespace

// The command's entry for the command list: its help text, its options and its refused status,
// with runCharge doing the work.
CliCommand chargeCommand()
{
    return {.name = "charge",
            .text = "Charge stock to a work order: the units are taken from stock and added to the work order's parts, "
                    "as one change; or many charges, each on its own, from a CSV file under one log-in. " + cliPasswordNote(),
            .options = {{"--from FILE.csv",
                         "charges one a row, each in its own unit of work with its own result line: a first row naming "
                         "the columns wo, item and units, in any order; status 1 when any row was not done",
                         CliPresence::Form},
                        {"--wo WOID", "the work order's number"},
                        {"--item NUMBER", "the stock item's number"},
                        {"--units N", "the units charged, a positive number (the stock moves by the whole units)"},
                        {"--user NAME", "the user who charges", CliPresence::Required, true}},
            .statuses = {{CliRefused, "the user may not work on work orders"}},
            .run = runCharge};
}

} // namespace tamsel
