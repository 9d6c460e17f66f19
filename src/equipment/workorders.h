#pragma once
// The rules of a work order that need no window: its parts lines (stores items charged to it,
// the stock on hand kept in step with the lines), its labour lines (the employee's rates and
// the line total), and the description of work held to 85 columns.  The work-orders tab and
// `tamsel-cli charge` bind nothing of their own: both charge parts through these rules.
//
// The stock on hand and the parts lines stay in step: each stored line has taken the whole
// units of its `woinvunits` from the item its `woinvnumber` names.  Whenever a line is written
// the stock moves by the change against the line as stored (new units, an item changed: the
// old item gets its units back), and a deleted line gives its units back.  The line and the
// stock change are one unit of work, and the stock is read under the write lock (addToStock),
// so two copies charging one item at once both count.

#include <QString>
#include <vector>

namespace tamsel {

class Database;
class TableCursor;

// "Description of work : " is kept in lines of at most this many columns.
constexpr int WorkOrderWrapColumns = 85;

// Parts and labour lines belong to a work order: with none in hand no line can be added
// (TamselError with NoWorkOrderText).
extern const QString NoWorkOrderText;
void requireWorkOrderInHand(TableCursor &workorder);

// A closed work order takes no new or changed parts or labour lines (reopen it first):
// TamselError naming it.  By its number (the command line) or the work order in hand.
void requireOpenWorkOrder(Database &db, qint64 woid);
void requireOpenWorkOrder(TableCursor &workorder);
// A work order that still has parts or labour lines is not deleted: TamselError naming how
// many lines of each ("This Work Order still has 2 Parts lines and 1 Labour line.  ...").
void checkWorkOrderDeletable(Database &db, qint64 woid);

// Re-wraps the description of work of the work order in hand and posts it.
void rewrapWorkDescription(TableCursor &workorder);

// ---------------------------------------------------------------- parts lines

// The whole units a units text counts for the stock: "3" is 3, "2.5" and "x" are 0.
qint64 wholeUnits(const QString &unitsText);
// Why units typed for a charge cannot be charged, empty when they can: a positive number of
// digits with an optional decimal part ("3", "2.5"), whose whole units are within a stock
// figure's range as an adjustment's amount is.  A text the screens read one way for the stock
// and another for the line's total ("1e3") is refused, and so is one that would overflow.
QString chargeUnitsProblem(const QString &unitsText);
// The line total: units x price, kept to the four decimals of money.
double partsLineTotal(const QString &unitsText, double price);

// The stores item (its row id) with this number, exactly as the line keeps it; 0 when none.
qint64 itemByNumber(Database &db, const QString &number);
// The first stores item, in short-description order, with this short description; 0 when none.
qint64 itemByShortDescription(Database &db, const QString &shortDescription);

// The parts line in hand takes the item's short description, number (its text, letters and
// leading zeros kept) and unit price, and its total is worked out again.  The line is put in
// edit state when it is not being edited; nothing is posted.
void setLineItem(TableCursor &woparts, TableCursor &inventory, qint64 item);

// What every write of a parts line must hold, whichever face writes it (TamselError
// otherwise): its work order is not closed, its units are not below 0 (they would raise the
// stock), and units are not kept without an item that takes them.
void checkPartsLine(TableCursor &woparts);

// Inside a write, just before the parts line in hand is posted: the line is checked
// (checkPartsLine), then the stock moves by the change against the line as stored (a new
// line has charged nothing yet).  A line naming a number no stores item has is refused.
void settleLineStock(TableCursor &woparts, TableCursor &inventory);
// Inside a write, just before the parts line in hand is deleted: its stored units go back to
// its item (an item deleted since gets nothing).  A line of a closed work order stays.
void giveBackLine(TableCursor &woparts, TableCursor &inventory);

// Posts the parts line in hand with the stock in step, as one unit of work: on any failure the
// store keeps neither and both cursors stand as before.  A line not being edited is left
// alone; a new line nobody wrote into is dropped; a line showing an item description it has
// not charged yet charges that item (chargeChosenItem).
void postPartsLine(TableCursor &woparts, TableCursor &inventory);

// Leaving "Inventory Item Description : ": the item whose short description the line holds
// is charged.  The item the line already names is kept (and its price with it) while the
// description chosen is the one the line was stored with or the item's own; another
// description takes the first item it names.  The
// total is worked out again, the line posted with the stock in step.  Nothing chosen (an empty
// description): nothing is charged and nothing posted.  A description no item has is refused.
void chargeChosenItem(TableCursor &woparts, TableCursor &inventory);

// Leaving "Units Needed : " on a line that names an item: the total follows the units, and
// the line is posted with the stock in step.  A line with no item is left as typed.
void changeLineUnits(TableCursor &woparts, TableCursor &inventory);

// A new parts line on work order `woid` charging `units` of stores item `item`, through the
// rules above: what a stores counter's scanner does.  Returns the new line's number and the
// item's stock on hand afterwards.
struct PartsCharge {
    qint64 line = 0;
    qint64 onHand = 0;
};
PartsCharge chargeNewLine(TableCursor &woparts, TableCursor &inventory, qint64 woid, qint64 item,
                          const QString &unitsText);

// A stock number scanned (or typed, then Enter) on "Assign Parts": the item it names is the
// item of the line being added or edited, else of a new line on work order `woid`; the line is
// posted with the stock in step, as choosing the item's description does (no units yet: none
// taken).  A number no item has is refused and nothing is written.  Returns the item's row.
qint64 pickScannedItem(TableCursor &woparts, TableCursor &inventory, qint64 woid, const QString &stockNumber);

// ---------------------------------------------------------------- labour lines

// ST hours x ST rate + OT-1 hours x OT-1 rate + OT-2 hours x OT-2 rate, to four decimals; an
// hours text that is not a number counts 0.
double labourLineTotal(const QString &stHours, double stRate, const QString &ot1Hours, double ot1Rate,
                       const QString &ot2Hours, double ot2Rate);

// Leaving "Employee Name : ": the labour line in hand takes the three rates of the employee
// whose name it holds and is posted.  No name, or a name no employee has: nothing is done.
void copyEmployeeRates(TableCursor &wolabour, TableCursor &employee);

// Leaving "OT-2 Hrs:": the line total from the line's three hours and three rates, posted.
void setLabourTotal(TableCursor &wolabour);

// ---------------------------------------------------------------- closing

// A work order keeps the day it was closed beside its Closed flag: once `followCloseDay` is
// set on a cursor over the work orders, setting the flag of the row being edited sets the
// close day to today (a day already kept stays), clearing it clears the day.  Nothing is
// posted: the day goes with the flag.  The reliability figures read it for the backlog of a
// past period.
void followCloseDay(TableCursor &workorder);

} // namespace tamsel

namespace tamsel {

// ---------------------------------------------------------------- a tradesman's work

// A tradesman's open work orders (not Closed), the oldest first: those with a labour line in
// his name and those given to his trade ("Trade : ").  The web page's read-only list.
struct TradesmanWorkOrder {
    qint64 woid = 0;
    QString created;      // in the date style
    QString machine;      // equipname
    QString task, priority, trade;
};
std::vector<TradesmanWorkOrder> openWorkOrdersFor(Database &db, const QString &employeeName, const QString &trade);

} // namespace tamsel
