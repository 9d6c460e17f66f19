#include "stores/stockadjustcli.h"
#include "app/access.h"
#include "app/clicommand.h"
#include "app/session.h"
#include "data/tablecursor.h"
#include "stores/stockadjust.h"
#include <QTextStream>

namespace tamsel {

namespace {

int runAdjust(const CliArgs &a, CliContext &c)
{
    const QString item = a.value(QStringLiteral("--item")).trimmed().toUpper();
    if (item.isEmpty())
        throw CliError{QStringLiteral("--item must name a stores item")};
    const std::optional<StockFigure> figure = stockFigureFromOption(a.value(QStringLiteral("--figure")));
    if (!figure)
        throw CliError{QStringLiteral("--figure must be on-hand, on-order, minimum or maximum")};
    bool ok = false;
    const qint64 amount = a.value(QStringLiteral("--amount")).trimmed().toLongLong(&ok);
    if (!a.has(QStringLiteral("--amount")) || !ok || amount < StockFigureMin || amount > StockFigureMax)
        throw CliError{QStringLiteral("--amount must be a whole number from %1 to %2, such as 5 or -3")
                           .arg(StockFigureMin)
                           .arg(StockFigureMax)};
    const QString user = a.value(QStringLiteral("--user"));
    if (user.trimmed().isEmpty())
        throw CliError{QStringLiteral("--user must name the user who adjusts")};

    auto db = c.openDatabase();
    // The same gate as the main screen's "Ad&just Inventory".
    if (!commandLineLogin(*db, user, c.readSecret(QStringLiteral("Password: ")), QStringLiteral("AdjustInventory1Click"), c.err))
        return CliRefused;

    TableCursor inventory(*db, QStringLiteral("inventory"), QStringLiteral("invnumber"));
    TableCursor exception(*db, QStringLiteral("exception"), QStringLiteral("primaryindex"));
    inventory.open();
    exception.open();
    if (!inventory.findKey(item))
        throw cliRefusal(QStringLiteral("there is no stores item numbered %1; nothing was changed.").arg(item));
    StockAdjustment done;
    try {
        done = adjustStock(inventory, exception, *figure, amount, session().CurrentUserName);
    } catch (const StockRangeError &e) {
        throw cliRefusal(e.text());   // a result that would overflow: a bad request
    }
    c.out << item << ": " << stockFigureTexts(*figure).option << " " << done.before << " -> " << done.after << "\n"
          << done.confirmation << "\n";
    return CliDone;
}

} // namespace

CliCommand adjustCommand()
{
    return {.name = "adjust",
            .text = "Adjust a stock figure as the Stock Adjustment screen does, with its audit row. " + cliPasswordNote()
                    + " Status 3 when the user may not adjust.",
            .options = {{"--item NUMBER", "the stock item's number"},
                        {"--figure on-hand|on-order|minimum|maximum", "the figure adjusted"},
                        {"--amount N", "the whole number added (negative to take away)"},
                        {"--user NAME", "the user who adjusts"}},
            .statuses = {{CliRefused, "the user may not adjust"}},
            .run = runAdjust};
}

} // namespace tamsel
