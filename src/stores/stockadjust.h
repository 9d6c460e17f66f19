#pragma once
// Stock adjustment: one of the four stock figures of a stores item (on hand, on order,
// minimum, maximum) is changed by a signed amount, and the change is recorded in the audit
// table `exception` with the time and the user.  The audit row and the new figure are one
// unit of work, and the amount is added to the figure as stored when it is written (the
// write lock is held while it is read), so two storekeepers adjusting one item at once both
// count.  No widgets: the stock-adjustment screen and `tamsel-cli adjust` both call this.

#include "data/tablecursor.h"
#include <QString>
#include <cstdint>
#include <limits>
#include <optional>

namespace tamsel {

class TableCursor;

enum class StockFigure { OnHand, OnOrder, Minimum, Maximum };

struct StockFigureTexts {
    QString field;          // inventory field
    QString thing;          // excep_thing text, followed by the time
    int thingMax;           // excep_thing is cut to at most this length
    QString whereKind;      // excep_where text, followed directly by the user name
    QString confirmation;   // information-bar text, followed by the new value and " !"
    QString option;         // the name of the figure on the command line
};

const StockFigureTexts &stockFigureTexts(StockFigure figure);
std::optional<StockFigure> stockFigureFromOption(const QString &option);   // "on-hand" ...

// The range of a stock figure (and of an amount): what both stores keep in a whole-number field.
constexpr qint64 StockFigureMin = std::numeric_limits<std::int32_t>::min();
constexpr qint64 StockFigureMax = std::numeric_limits<std::int32_t>::max();

// An amount or a new figure outside that range: refused before anything changed.
class StockRangeError : public CursorError {
public:
    using CursorError::CursorError;
};

struct StockAdjustment {
    qint64 before = 0;      // the figure as stored when the adjustment was written
    qint64 after = 0;
    QString confirmation;   // "The new on-hand amount has been changed to 12 !"
};

// One change of a stock figure, the one rule every writer of stock goes through (an adjustment,
// a part charged to a work order): amount is added to the figure of stores item `item` (its row
// id) as stored now, the row read under the write lock so that two copies adding at once both
// count.  It runs inside the caller's unit of work (Database::write or UnitOfWork), which it
// joins, so the change and the caller's other rows are kept together or not at all.  The figure
// as stored counts empty or not a whole number as 0; an amount or a new figure outside
// StockFigureMin..StockFigureMax is refused.  The inventory cursor is left on the item's row.
// Raises CursorError (the item deleted, out of range) or DbError.
struct StockChange {
    qint64 before = 0;
    qint64 after = 0;
};
StockChange addToStock(TableCursor &inventory, qint64 item, StockFigure figure, qint64 amount);

// Adjusts the figure of the inventory cursor's current row by amount.  `inventory` and
// `exception` are cursors of the caller's (the screen's own, so they show the result); on
// any failure the store keeps nothing and both cursors stand as before.  The figure as
// stored counts empty or not a whole number as 0.  An amount or a new figure outside
// StockFigureMin..StockFigureMax is refused.  Raises DbError (CursorError) on failure.
// The audit row is dated with the clock's date and time (now()).
StockAdjustment adjustStock(TableCursor &inventory, TableCursor &exception, StockFigure figure, qint64 amount,
                            const QString &userName);

} // namespace tamsel
