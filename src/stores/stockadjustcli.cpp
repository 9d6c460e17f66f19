/*
 * Implements the `adjust` command. It takes one adjustment from options, or many from a CSV file,
 * and logs the user in against the same right as the main screen's adjustment command. It opens
 * the inventory and exception cursors once and passes each adjustment through adjustStock in its
 * own unit of work. A single request is fully checked before the database is opened, while batch
 * rows are read first and each is parsed only when it runs. Out-of-range results become refusals,
 * and each result is printed as "ITEM: figure before -> after".
 */
#include "stores/stockadjustcli.h"
#include "app/access.h"
#include "cli/clibatch.h"
#include "cli/clicommand.h"
#include "app/session.h"
#include "data/tablecursor.h"
#include "stores/stockadjust.h"
#include <QTextStream>

namespace tamsel {

namespace {

// One adjustment as asked for: by options (`dash` "--") or by a batch file's columns ("").
struct AdjustRequest {
    QString item;
    StockFigure figure = StockFigure::OnHand;
    qint64 amount = 0;
};

// `dash` is put in front of each field name in the error text, so an option reads "--amount must
// ..." and a batch column reads "amount must ...".
AdjustRequest adjustRequest(const QString &dash, const QString &itemText, const QString &figureText,
                            const QString &amountText)
{
    AdjustRequest r;
    // The number is trimmed and upper-cased before the lookup, so the key searched is always in
    // upper case.
    r.item = itemText.trimmed().toUpper();
    if (r.item.isEmpty())
        throw CliError{QStringLiteral("%1item must name a stores item").arg(dash)};
    // The figure text is not trimmed, so it must match an option name exactly.
    const std::optional<StockFigure> figure = stockFigureFromOption(figureText);
    if (!figure)
        throw CliError{QStringLiteral("%1figure must be on-hand, on-order, minimum or maximum").arg(dash)};
    r.figure = *figure;
    bool ok = false;
    // For example, "3000000000" parses but is above StockFigureMax, so it is refused here as a
    // CliError before anything is opened.
    r.amount = amountText.trimmed().toLongLong(&ok);
    if (!ok || r.amount < StockFigureMin || r.amount > StockFigureMax)
        throw CliError{QStringLiteral("%1amount must be a whole number from %2 to %3, such as 5 or -3")
                           .arg(dash)
                           .arg(StockFigureMin)
                           .arg(StockFigureMax)};
    return r;
}

// The adjustment in its own unit of work, with its audit row.
StockAdjustment adjustOne(TableCursor &inventory, TableCursor &exception, const AdjustRequest &r)
{
    // findKey leaves the cursor on the item, and adjustStock works on the cursor's current row, so
    // this lookup must come first.
    if (!inventory.findKey(r.item))
        throw cliRefusal(QStringLiteral("there is no stores item numbered %1; nothing was changed.").arg(r.item));
    try {
        return adjustStock(inventory, exception, r.figure, r.amount, session().CurrentUserName);
    } catch (const StockRangeError &e) {
        // Only a range error is turned into a refusal; any other CursorError or DbError passes out
        // unchanged.
        throw cliRefusal(e.text());   // a result that would overflow: a bad request
    }
}

QString adjustedText(const AdjustRequest &r, const StockAdjustment &done)
{
    // For example, item AB12 raised by 5 from 10 reads "AB12: on-hand 10 -> 15".
    return QStringLiteral("%1: %2 %3 -> %4").arg(r.item, stockFigureTexts(r.figure).option).arg(done.before).arg(done.after);
}

int runAdjust(const CliArgs &a, CliContext &c)
{
    // With --from, the --item, --figure and --amount options are not read at all.
    const bool batch = a.has(QStringLiteral("--from"));
    std::vector<CliBatchRow> rows;
    AdjustRequest single;
    if (batch) {
        rows = readCliBatch(QStringLiteral("--from"), a.value(QStringLiteral("--from")),
                            {QStringLiteral("item"), QStringLiteral("figure"), QStringLiteral("amount")});
    } else {
        single = adjustRequest(QStringLiteral("--"), a.value(QStringLiteral("--item")), a.value(QStringLiteral("--figure")),
                               a.value(QStringLiteral("--amount")));
    }
    // The user is checked after the request, so a bad request is reported before a missing user.
    const QString user = a.value(QStringLiteral("--user"));
    if (user.trimmed().isEmpty())
        throw CliError{QStringLiteral("--user must name the user who adjusts")};

    // The database is opened only after every argument check has passed.
    auto db = c.openDatabase();
    // The same gate as the main screen's "Ad&just Inventory".
    if (!commandLineLogin(*db, user, c.readSecret(QStringLiteral("Password: ")), "AdjustInventory1Click", c.err))
        return CliRefused;

    // These two cursors are shared by every batch row; each row positions the inventory cursor
    // again with findKey.
    TableCursor inventory(*db, QStringLiteral("inventory"), QStringLiteral("invnumber"));
    TableCursor exception(*db, QStringLiteral("exception"), QStringLiteral("primaryindex"));
    inventory.open();
    exception.open();
    if (batch)
        return runCliBatch(c, rows, [&](const CliBatchRow &row) {
            const AdjustRequest r = adjustRequest(QString(), row.value(QStringLiteral("item")),
                                                  row.value(QStringLiteral("figure")), row.value(QStringLiteral("amount")));
            return adjustedText(r, adjustOne(inventory, exception, r));
        });
    const StockAdjustment done = adjustOne(inventory, exception, single);
    // The summary line comes before the screen's confirmation text, each on its own line.
    c.out << adjustedText(single, done) << "\n" << done.confirmation << "\n";
    return CliDone;
}

} // namespace

CliCommand adjustCommand()
{
    // The text shown as the command's help.
    return {.name = "adjust",
            .text = "Adjust a stock figure as the Stock Adjustment screen does, with its audit row; or many, "
                    "each on its own, from a CSV file under one log-in. " + cliPasswordNote()
                    + " Status 3 when the user may not adjust.",
            .options = {{"--from FILE.csv",
                         "adjustments one a row, each in its own unit of work with its own result line: a first row "
                         "naming the columns item, figure and amount, in any order; status 1 when any row was not done",
                         CliPresence::Form},
                        {"--item NUMBER", "the stock item's number"},
                        {"--figure on-hand|on-order|minimum|maximum", "the figure adjusted"},
                        {"--amount N", "the whole number added (negative to take away)"},
                        {"--user NAME", "the user who adjusts", CliPresence::Required, true}},
            .statuses = {{CliRefused, "the user may not adjust"}},
            .run = runAdjust};
}

} // namespace tamsel
