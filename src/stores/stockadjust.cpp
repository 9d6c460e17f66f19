/*
 * Holds the texts for each stock figure and does the two stock writes. addToStock adds a signed
 * amount to one figure of a row it reads again under the write lock, checking the 32-bit range
 * both before and after the sum. adjustStock wraps that call with an audit row in `exception`,
 * inside one UnitOfWork over both cursors, so the row and the new figure are kept together or not
 * at all. stockFigureFromOption maps a command-line name back to its figure through the same
 * table.
 */
#include "stores/stockadjust.h"
#include "app/helpers.h"
#include "data/tablecursor.h"

namespace tamsel {

const StockFigureTexts &stockFigureTexts(StockFigure figure)
{
    // The table is indexed by the enum's value, so its rows must stay in the order OnHand,
    // OnOrder, Minimum, Maximum; a new figure needs a row here and an entry in
    // stockFigureFromOption's loop.
    static const StockFigureTexts texts[] = {
        {"inv_onHand", "Adjustment of Stock to Inventory! at ", 45, "Stock Adjustment(On hand) ",
         "The new on-hand amount has been changed to ", "on-hand"},
        {"inv_onorder", "Adjustment of Stock to Inventory! at ", 45, "Stock Adjustment(On Order)",
         "The new on-order amount has been changed to ", "on-order"},
        {"inv_min", "Adjustment of Stock to Inventory!at ", 44, "Stock Adjustment(Minimum amount)",
         "The new Minimum amount has been changed to ", "minimum"},
        {"inv_max", "Adjustment of Stock to Inventory! at ", 45, "Stock Adjustment(Maximum amount)",
         "The new Maximum amount has been changed to ", "maximum"},
    };
    return texts[int(figure)];
}

std::optional<StockFigure> stockFigureFromOption(const QString &option)
{
    // The match is exact and case-sensitive, so "On-Hand" or " on-hand" finds nothing and gives
    // nullopt.
    for (StockFigure f : {StockFigure::OnHand, StockFigure::OnOrder, StockFigure::Minimum, StockFigure::Maximum})
        if (stockFigureTexts(f).option == option)
            return f;
    return std::nullopt;
}

StockChange addToStock(TableCursor &inventory, qint64 item, StockFigure figure, qint64 amount)
{
    const StockFigureTexts &t = stockFigureTexts(figure);
    // A stock figure is a whole number the server keeps in 32 bits, and the file the same: an
    // amount or a result outside that range is refused and changes nothing.
    const auto outOfRange = [&t](const QString &what) {
        return StockRangeError(QStringLiteral("%1 is outside the range of the %2 figure (%3 to %4): nothing was changed.")
                               .arg(what, t.option)
                               .arg(StockFigureMin)
                               .arg(StockFigureMax));
    };
    // The amount is checked before the write starts, so a refused amount never takes the lock.
    if (amount < StockFigureMin || amount > StockFigureMax)
        throw outOfRange(QStringLiteral("The amount %1").arg(amount));
    StockChange change;
    inventory.database().write([&] {
        // Read inside the write: no other copy can change the figure until this commits.
        if (!inventory.gotoRowIdForUpdate(item))
            throw CursorError(QStringLiteral("Another user deleted this stores item, so it was not adjusted."));
        inventory.edit();
        change.before = WholeFromText(inventory.field(t.field).asString().trimmed());
        // A figure written by another tool may be anything: the sum is checked, never wrapped.
        if (__builtin_add_overflow(change.before, amount, &change.after) || change.after < StockFigureMin ||
            change.after > StockFigureMax)
            throw outOfRange(QStringLiteral("The new figure %1 + %2").arg(change.before).arg(amount));
        // This is reached only when the sum passed the check. For example, a stored 2147483640
        // plus 10 gives 2147483650, which is above StockFigureMax (2147483647), so the throw ends
        // the write and nothing is posted.
        inventory.field(t.field).setAsInteger(change.after);
        inventory.post();
    });
    return change;
}

StockAdjustment adjustStock(TableCursor &inventory, TableCursor &exception, StockFigure figure, qint64 amount,
                            const QString &userName)
{
    const QDateTime when = now();
    const StockFigureTexts &t = stockFigureTexts(figure);
    // An empty cursor has no current row to take an item id from.
    if (inventory.isEmpty())
        throw CursorError(QStringLiteral("There is no stores item to adjust."));
    // The id is taken before the unit starts because addToStock finds the row again by id under
    // the lock rather than trusting the cursor's copy.
    const qint64 item = inventory.rowId();
    StockAdjustment result;
    UnitOfWork unit(inventory.database(), {&inventory, &exception});
    unit.run([&] {
        // The audit row goes in first; if addToStock then throws (item deleted, out of range), the
        // unit drops this row as well.
        exception.insert();
        exception.field("excep_date").setValue(when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        // The time text is appended before the cut, so it is the time's end that is lost when
        // thing + time exceeds thingMax.
        exception.field("excep_thing").setAsString((t.thing + TimeText()).left(t.thingMax));
        exception.field("excep_where").setAsString(t.whereKind + userName.trimmed());
        exception.post();
        const StockChange change = addToStock(inventory, item, figure, amount);
        result.before = change.before;
        result.after = change.after;
    });
    // The confirmation is built after the unit has committed, from the figure actually written,
    // which may differ from what the screen showed.
    result.confirmation = t.confirmation + IntText(result.after) + QStringLiteral(" !");
    return result;
}

} // namespace tamsel
