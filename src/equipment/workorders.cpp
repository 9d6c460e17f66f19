/*
 * Holds the work-order rules: checks that a work order is in hand and open, a check before one is
 * deleted, and the logic for parts and labour lines. A change to a parts line compares the line as
 * stored in the database with the line as buffered in the cursor. It posts the line and then moves
 * on-hand stock between the old and new items inside one unit of work, so the line and the stock
 * change together. Labour lines copy rates from the employee record and total the three kinds of
 * hours. followCloseDay keeps closeday in step with Closed, and openWorkOrdersFor lists a
 * tradesman's open orders.
 */
#include "equipment/workorders.h"
#include <QRegularExpression>
#include "admin/memowrap.h"
#include "app/helpers.h"
#include "data/tablecursor.h"
#include "reports/labels.h"
#include "stores/stockadjust.h"
#include <QSqlQuery>
#include <cmath>

namespace tamsel {

const QString NoWorkOrderText = QStringLiteral("There is no Work Order in hand.  Open a Work Order first.");

void requireWorkOrderInHand(TableCursor &workorder)
{
    // A closed cursor, an empty table or a new unposted row all count as no work order in hand,
    // since none of them has a stored woid.
    if (!workorder.isOpen() || workorder.isEmpty() || workorder.state() == TableCursor::State::Insert)
        throw TamselError(NoWorkOrderText);
}

void requireOpenWorkOrder(Database &db, qint64 woid)
{
    const TableDef &def = *findTable(QStringLiteral("workorder"));
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                              .arg(db.quoted("Closed"), db.quoted(def.name), db.quoted("woid")),
                          {woid});
    // A woid with no row reads as not closed, so an unknown work order passes this check.
    const bool closed = q.next() && storedBoolean(q.value(0));
    q.finish();
    if (closed)
        throw TamselError(
            QStringLiteral("Work Order %1 is closed: no parts or labour can be charged to it.  Reopen it first.")
                .arg(woid));
}

void requireOpenWorkOrder(TableCursor &workorder)
{
    // A cursor with no stored current row is let through quietly. Use requireWorkOrderInHand where
    // that case must be refused.
    if (workorder.isOpen() && !workorder.isEmpty() && workorder.state() != TableCursor::State::Insert)
        requireOpenWorkOrder(workorder.database(), workorder.field("woid").asInteger());
}

void checkWorkOrderDeletable(Database &db, qint64 woid)
{
    struct Kind {
        const char *table, *one, *many;
    };
    // Each child table is counted separately and the counts are joined. For 1 parts line and 3
    // labour lines the message reads "still has 1 Parts line and 3 Labour lines".
    static const Kind kinds[] = {{"woparts", "Parts line", "Parts lines"}, {"wolabour", "Labour line", "Labour lines"}};
    QStringList held;
    for (const Kind &k : kinds) {
        QSqlQuery q = db.exec(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?")
                                  .arg(db.quoted(QString::fromLatin1(k.table)), db.quoted("woid")),
                              {woid});
        const qint64 n = q.next() ? q.value(0).toLongLong() : 0;
        q.finish();
        if (n > 0)
            held << QStringLiteral("%1 %2").arg(n).arg(QString::fromLatin1(n == 1 ? k.one : k.many));
    }
    if (held.isEmpty())
        return;
    throw TamselError(QStringLiteral("This Work Order still has %1.  Delete them before deleting the Work Order.")
                          .arg(held.join(QStringLiteral(" and "))));
}

void rewrapWorkDescription(TableCursor &workorder) { rewrapMemo(workorder, "completedesc", WorkOrderWrapColumns); }

// ---------------------------------------------------------------- parts lines

namespace {

// Rounds to four decimal places. When the result is zero it returns plain 0.0, so -0.00003 rounds
// to -0.0 and comes back as 0.0, not a negative zero.
double toFourDecimals(double v)
{
    const double r = std::round(v * 10000.0) / 10000.0;
    return r == 0.0 ? 0.0 : r;
}

void editIfBrowsing(TableCursor &cursor)
{
    if (cursor.state() == TableCursor::State::Browse)
        cursor.edit();
}

// The first row of a table, in the order of one of its indexes, whose field equals the text.
qint64 firstRowWhere(Database &db, const QString &table, const QString &index, const QString &field,
                     const QString &value)
{
    // An unknown table or an empty value returns 0, which callers treat as "no such row".
    const TableDef *def = findTable(table);
    if (!def || value.isEmpty())
        return 0;
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?%4")
                              .arg(db.rowIdColumn(*def), db.quoted(def->name), db.quoted(field),
                                   db.indexOrderSql(*def, index)),
                          {value});
    const qint64 row = q.next() ? q.value(0).toLongLong() : 0;
    q.finish();
    return row;
}

// The short description of the first item with this number.
QString itemDescription(Database &db, const QString &number)
{
    // Returns an empty string when no item has the number. The first match follows the invnumber
    // index order.
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?%4")
                              .arg(db.quoted("inv_short_desc"), db.quoted("inventory"), db.quoted("inv_number"),
                                   db.indexOrderSql(*findTable(QStringLiteral("inventory")), QStringLiteral("invnumber"))),
                          {number});
    const QString d = q.next() ? q.value(0).toString() : QString();
    q.finish();
    return d;
}

// What a stored parts line has charged: its item number and whole units.
struct Charged {
    QString number;
    // The count that stock moves by, taken through wholeUnits rather than from the typed text.
    qint64 units = 0;
    QString description;   // the short description the line was stored with
};

// Reads the database row, not the cursor buffer, so edits not yet posted do not count as charged.
Charged storedCharge(TableCursor &woparts)
{
    Charged c;
    if (woparts.state() == TableCursor::State::Insert || woparts.rowId() == 0)
        return c;   // a line not stored yet has charged nothing
    Database &db = woparts.database();
    const TableDef &def = woparts.def();
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %5 = ?")
                              .arg(db.quoted("woinvnumber"), db.quoted("woinvunits"), db.quoted("woinvsdesc"),
                                   db.quoted(def.name), db.rowIdColumn(def)),
                          {woparts.rowId()});
    if (q.next()) {
        c.number = q.value(0).toString();
        c.description = q.value(2).toString();
        const FieldDef *units = def.field("woinvunits");
        // The stored value is formatted through the field's display text, so it is parsed the same
        // way as the text a user typed.
        c.units = wholeUnits(displayText(*units, q.value(1)));
    }
    q.finish();
    return c;
}

Charged bufferedCharge(TableCursor &woparts)
{
    Charged c;
    c.number = woparts.field("woinvnumber").asString();
    // A line with no item number charges nothing, whatever its Units field holds.
    c.units = c.number.isEmpty() ? 0 : wholeUnits(woparts.field("woinvunits").asString());
    return c;
}

} // namespace

qint64 wholeUnits(const QString &unitsText) { return WholeFromText(TrimTrailing(unitsText)); }

QString chargeUnitsProblem(const QString &unitsText)
{
    // The pattern accepts digits with an optional point and decimals, such as "2", "2." and "2.5",
    // and refuses ".5", "-1" and "1e3". "0" matches but fails the test for more than zero.
    static const QRegularExpression plain(QStringLiteral("^(\\d+)(\\.\\d*)?$"));
    const QRegularExpressionMatch m = plain.match(unitsText.trimmed());
    const QString refused = QStringLiteral("the units must be a positive number, such as 2 or 2.5");
    if (!m.hasMatch() || !(NumberFromText(unitsText) > 0))
        return refused;
    bool ok = false;
    // A whole part too long for qint64 fails toLongLong and gets the same over-limit message as a
    // value above StockFigureMax.
    const qint64 whole = m.captured(1).toLongLong(&ok);
    if (!ok || whole > StockFigureMax)
        return QStringLiteral("the whole units must not be more than %1").arg(StockFigureMax);
    return QString();
}

double partsLineTotal(const QString &unitsText, double price)
{
    // For example, units "2.5" at price 3.333 give 8.3325, which already has four decimals and is
    // kept as it is.
    return toFourDecimals(NumberFromText(TrimTrailing(unitsText)) * price);
}

qint64 itemByNumber(Database &db, const QString &number)
{
    return firstRowWhere(db, QStringLiteral("inventory"), QStringLiteral("invnumber"), QStringLiteral("inv_number"),
                         number);
}

qint64 itemByShortDescription(Database &db, const QString &shortDescription)
{
    return firstRowWhere(db, QStringLiteral("inventory"), QStringLiteral("shortdesc"),
                         QStringLiteral("inv_short_desc"), shortDescription);
}

void setLineItem(TableCursor &woparts, TableCursor &inventory, qint64 item)
{
    // The item's row is read on its own, light fields only: the stock rule reads it again
    // under the write lock when the line is posted.
    Database &db = inventory.database();
    const TableDef &def = inventory.def();
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %5 = ?")
                              .arg(db.quoted("inv_short_desc"), db.quoted("inv_number"), db.quoted("inv_price"),
                                   db.quoted(def.name), db.rowIdColumn(def)),
                          {item});
    // A deleted item is refused before the parts line is put into edit, so the line stays
    // untouched.
    if (!q.next())
        throw TamselError(QStringLiteral("Another user deleted this stores item, so it was not charged."));
    const QVariant shortDesc = q.value(0), number = q.value(1);
    // A null price is charged as 0.
    const double price = q.value(2).isNull() ? 0.0 : q.value(2).toDouble();
    q.finish();
    editIfBrowsing(woparts);
    woparts.field("woinvsdesc").setValue(shortDesc);
    woparts.field("woinvnumber").setAsString(number.toString());
    woparts.field("woinvprice").setAsMoney(price);
    // The total uses the units already on the line, so a later change to the units must go through
    // changeLineUnits to update it.
    woparts.field("wototal").setAsMoney(partsLineTotal(woparts.field("woinvunits").asString(), price));
}

namespace {

// The stock moved from what a line charged to what it charges now: both inside the caller's
// write.  A number no item has is refused when the line is changed to it.
struct StockMove {
    Charged before, after;
    // Zero means no item: either the line names none, or the number was not looked up because
    // nothing changed.
    qint64 oldItem = 0, newItem = 0;
};

StockMove planMove(TableCursor &woparts)
{
    checkPartsLine(woparts);
    Database &db = woparts.database();
    StockMove m{storedCharge(woparts), bufferedCharge(woparts)};
    // When the number and the units are unchanged, both items stay 0 and moveStock does nothing.
    if (m.before.number == m.after.number && m.before.units == m.after.units)
        return m;
    m.oldItem = itemByNumber(db, m.before.number);
    m.newItem = m.after.number == m.before.number ? m.oldItem : itemByNumber(db, m.after.number);
    // Only a changed, non-empty number with no item is refused. An unchanged number whose item has
    // gone gives newItem 0, and its stock is left alone.
    if (!m.after.number.isEmpty() && m.newItem == 0 && m.after.number != m.before.number)
        throw TamselError(
            QStringLiteral("There is no stores item numbered %1, so the part was not charged.").arg(m.after.number));
    return m;
}

// For the same item only the difference moves: charged 5, now 3, puts 2 back on hand. When the
// item changes, the old item gets all of its units back and the new one loses its own. For
// example, 4 of A changed to 2 of B gives A +4 and B -2.
void moveStock(TableCursor &inventory, const StockMove &m)
{
    if (m.oldItem == m.newItem) {
        if (m.newItem != 0 && m.before.units != m.after.units)
            addToStock(inventory, m.newItem, StockFigure::OnHand, m.before.units - m.after.units);
        return;
    }
    if (m.oldItem != 0 && m.before.units != 0)
        addToStock(inventory, m.oldItem, StockFigure::OnHand, m.before.units);
    if (m.newItem != 0 && m.after.units != 0)
        addToStock(inventory, m.newItem, StockFigure::OnHand, -m.after.units);
}

// Inside a unit of work: the line as stored is read, the line posted, then the stock moved, so
// that the stores item is held (on the server) for as short a time as the write allows.
void postAndSettle(TableCursor &woparts, TableCursor &inventory)
{
    // The move must be planned before post. Once the line is posted, storedCharge would read the
    // new values and the move would come out as zero.
    const StockMove m = planMove(woparts);
    woparts.post();
    moveStock(inventory, m);
}

} // namespace

// Refuses a closed work order, negative units, and non-zero units with no item number. Zero units
// with no item pass.
void checkPartsLine(TableCursor &woparts)
{
    requireOpenWorkOrder(woparts.database(), woparts.field("woid").asInteger());
    const QString units = TrimTrailing(woparts.field("woinvunits").asString());
    if (NumberFromText(units) < 0)
        throw TamselError(QStringLiteral("Units Needed can not be less than 0: a parts line takes units from the stock."));
    if (NumberFromText(units) != 0 && TrimTrailing(woparts.field("woinvnumber").asString()).isEmpty())
        throw TamselError(QStringLiteral(
            "Select from the Pick-List the Inventory Item Description for these %1 Units, or clear the Units.")
                              .arg(units));
}

void settleLineStock(TableCursor &woparts, TableCursor &inventory)
{
    // Moves stock for the difference between the stored line and the buffered line without posting
    // the line. The caller posts it.
    woparts.database().write([&] { moveStock(inventory, planMove(woparts)); });
}

// Returns the stored units of the line to its item, and refuses if the work order is closed. It
// neither deletes nor changes the line, and an item number that no longer exists returns nothing.
void giveBackLine(TableCursor &woparts, TableCursor &inventory)
{
    Database &db = woparts.database();
    db.write([&] {
        requireOpenWorkOrder(db, woparts.field("woid").asInteger());
        const Charged before = storedCharge(woparts);
        const qint64 item = itemByNumber(db, before.number);
        if (item != 0 && before.units != 0)
            addToStock(inventory, item, StockFigure::OnHand, before.units);
    });
}

void postPartsLine(TableCursor &woparts, TableCursor &inventory)
{
    // Acts only while the line is being edited or inserted.
    if (woparts.state() != TableCursor::State::Edit && woparts.state() != TableCursor::State::Insert)
        return;
    if (!woparts.isModified()) {
        woparts.checkBrowse();   // nothing typed: dropped, nothing charged
        return;
    }
    // An item chosen whose charge was refused (units below 0, since corrected): charged now,
    // as leaving its field does.
    if (TrimTrailing(woparts.field("woinvnumber").asString()).isEmpty() &&
        !woparts.field("woinvsdesc").asString().trimmed().isEmpty()) {
        chargeChosenItem(woparts, inventory);
        return;
    }
    // Both cursors are in one unit of work, so the post and the stock move succeed or fail
    // together.
    UnitOfWork(woparts.database(), {&woparts, &inventory}).run([&] {
        postAndSettle(woparts, inventory);
    });
}

void chargeChosenItem(TableCursor &woparts, TableCursor &inventory)
{
    if (!woparts.isOpen() || woparts.isEmpty())
        return;
    const QString chosen = woparts.field("woinvsdesc").asString();
    if (chosen.trimmed().isEmpty())
        return;   // nothing chosen, nothing charged
    Database &db = woparts.database();
    UnitOfWork(db, {&woparts, &inventory}).run([&] {
        // The item the line names is kept while the description chosen is the one the line
        // was stored with, or still the item's own (an item renamed since keeps its lines).
        const QString number = woparts.field("woinvnumber").asString();
        // For example, a line stored with "Bearing" whose item has since been renamed keeps that
        // item when "Bearing" is chosen again. A description matching neither falls through to a
        // lookup by description.
        const bool keep = !number.isEmpty() && itemByNumber(db, number) != 0 &&
                          (storedCharge(woparts).description == chosen || itemDescription(db, number) == chosen);
        if (keep) {
            editIfBrowsing(woparts);
            woparts.field("wototal").setAsMoney(partsLineTotal(woparts.field("woinvunits").asString(),
                                                               woparts.field("woinvprice").asMoney()));
        } else {
            // With duplicate descriptions, the first item in shortdesc index order is taken.
            const qint64 item = itemByShortDescription(db, chosen);
            if (item == 0)
                throw TamselError(QStringLiteral("No stores item is described as %1.").arg(chosen.trimmed()));
            setLineItem(woparts, inventory, item);
        }
        postAndSettle(woparts, inventory);
    });
}

void changeLineUnits(TableCursor &woparts, TableCursor &inventory)
{
    // A line with no item has no price to total, so nothing is done.
    if (!woparts.isOpen() || woparts.isEmpty() || woparts.field("woinvnumber").asString().isEmpty())
        return;
    UnitOfWork(woparts.database(), {&woparts, &inventory}).run([&] {
        editIfBrowsing(woparts);
        woparts.field("wototal").setAsMoney(
            partsLineTotal(woparts.field("woinvunits").asString(), woparts.field("woinvprice").asMoney()));
        postAndSettle(woparts, inventory);
    });
}

// Inserts the line, fills woid, units and item, posts it and moves the stock, all in one unit of
// work. It returns the new line id and the item's on-hand count.
PartsCharge chargeNewLine(TableCursor &woparts, TableCursor &inventory, qint64 woid, qint64 item,
                          const QString &unitsText)
{
    PartsCharge done;
    UnitOfWork(woparts.database(), {&woparts, &inventory}).run([&] {
        woparts.insert();
        woparts.field("woid").setAsInteger(woid);
        woparts.field("woinvunits").setAsString(unitsText.trimmed());
        setLineItem(woparts, inventory, item);
        postAndSettle(woparts, inventory);
        done.line = woparts.field("wopartsid").asInteger();
        // The inventory cursor stands on the item as this write stored it (or, for no whole
        // unit, as read under this write's lock).
        done.onHand = WholeFromText(inventory.field("inv_onHand").asString());
    });
    return done;
}

qint64 pickScannedItem(TableCursor &woparts, TableCursor &inventory, qint64 woid, const QString &stockNumber)
{
    Database &db = woparts.database();
    const std::optional<reports::LabelItem> item =
        reports::findLabelled(db, reports::LabelKind::StockItem, stockNumber);
    if (!item)
        throw TamselError(QStringLiteral("No stores item has the stock number %1.").arg(stockNumber.trimmed()));
    if (woid <= 0)
        throw TamselError(QStringLiteral("There is no work order in hand to charge the part to."));
    UnitOfWork(db, {&woparts, &inventory}).run([&] {
        // A line already being edited or inserted is not replaced by a new one: its item is
        // overwritten with the scanned one.
        if (woparts.state() == TableCursor::State::Browse || woparts.isEmpty()) {
            woparts.insert();
            woparts.field("woid").setAsInteger(woid);
        }
        setLineItem(woparts, inventory, item->rowId);
        postAndSettle(woparts, inventory);
    });
    return item->rowId;
}

// ---------------------------------------------------------------- labour lines

double labourLineTotal(const QString &stHours, double stRate, const QString &ot1Hours, double ot1Rate,
                       const QString &ot2Hours, double ot2Rate)
{
    // For example, 8 straight hours at 20, 2 at the first overtime rate of 30 and none at the
    // second give 220.
    return toFourDecimals(NumberFromText(stHours) * stRate + NumberFromText(ot1Hours) * ot1Rate +
                          NumberFromText(ot2Hours) * ot2Rate);
}

void copyEmployeeRates(TableCursor &wolabour, TableCursor &employee)
{
    if (!wolabour.isOpen() || wolabour.isEmpty())
        return;
    const QString name = wolabour.field("lab_name").asString();
    if (name.trimmed().isEmpty())
        return;
    const qint64 who = firstRowWhere(wolabour.database(), QStringLiteral("employee"), QStringLiteral("indexname"),
                                     QStringLiteral("emp_name"), name);
    // If the name matches no employee, or the cursor cannot move to that employee, the rates are
    // left as they are.
    if (who == 0 || !employee.gotoRowId(who))
        return;
    UnitOfWork(wolabour.database(), {&wolabour}).run([&] {
        editIfBrowsing(wolabour);
        // Only the rates are copied. totallabour is not recomputed here; setLabourTotal does that.
        wolabour.field("lab_strate").setAsMoney(employee.field("emp_stpay").asMoney());
        wolabour.field("lab_ot1").setAsMoney(employee.field("emp_ot1").asMoney());
        wolabour.field("lab_ot2").setAsMoney(employee.field("emp_ot2").asMoney());
        wolabour.post();
    });
}

void setLabourTotal(TableCursor &wolabour)
{
    if (!wolabour.isOpen() || wolabour.isEmpty())
        return;
    UnitOfWork(wolabour.database(), {&wolabour}).run([&] {
        editIfBrowsing(wolabour);
        wolabour.field("totallabour")
            .setAsMoney(labourLineTotal(wolabour.field("sthrs").asString(), wolabour.field("lab_strate").asMoney(),
                                        wolabour.field("ot1hrs").asString(), wolabour.field("lab_ot1").asMoney(),
                                        wolabour.field("ot2hrs").asString(), wolabour.field("lab_ot2").asMoney()));
        wolabour.post();
    });
}

void followCloseDay(TableCursor &workorder)
{
    const int closed = workorder.def().fieldIndex(QStringLiteral("Closed"));
    // Every change to another column, closeday included, returns at once. The connection is tied
    // to the cursor's lifetime.
    QObject::connect(&workorder, &TableCursor::fieldChanged, &workorder, [&workorder, closed](int column) {
        if (column != closed)
            return;
        Field day = workorder.field(QStringLiteral("closeday"));
        if (workorder.field(QStringLiteral("Closed")).asBool()) {
            // Ticking Closed keeps a close day that is already valid. Unticking it clears the day.
            if (!day.asDate().isValid())
                day.setAsDate(now().date());
        } else if (!day.isNull()) {
            day.clear();
        }
    });
}

} // namespace tamsel

namespace tamsel {

std::vector<TradesmanWorkOrder> openWorkOrdersFor(Database &db, const QString &employeeName, const QString &trade)
{
    std::vector<TradesmanWorkOrder> orders;
    const QString name = employeeName.trimmed();
    const QString hisTrade = trade.trimmed();
    // With no name the list is empty, even when a trade is given.
    if (name.isEmpty())
        return orders;
    const auto q = [&db](const char *n) { return db.quoted(QLatin1String(n)); };
    const QString closed = q("Closed");
    // An open row: its flag not set (no value counts as not set).
    const QString sql =
        QStringLiteral("SELECT w.%1, w.%2, w.%3, w.%4, w.%5, w.%6 FROM %7 w WHERE (w.%8 IS NULL OR w.%8 = 0) AND "
                       "((? <> '' AND TRIM(w.%6) = ?) OR EXISTS (SELECT 1 FROM %9 l WHERE l.%1 = w.%1 AND "
                       "TRIM(l.%10) = ?)) ORDER BY w.%2, w.%1")
            .arg(q("woid"), q("created"), q("equipname"), q("task"), q("priority"), q("Trade"), q("workorder"), closed,
                 q("wolabour"))
            .arg(q("lab_name"));
    // An order counts as open when Closed is null or 0. It matches if its trimmed Trade equals the
    // trade, or if any of its labour lines names the employee. The trade is bound twice and the
    // name once. The "? <> ''" test stops an empty trade from matching orders with a blank Trade.
    // %10 is filled by a second arg call because the multi-argument arg fills only up to %9.
    db.select(sql, {hisTrade, hisTrade, name}, [&](const Database::Row &r) {
        TradesmanWorkOrder o;
        o.woid = r.integer(0);
        // created is stored as ISO text and is shown as date text.
        o.created = DateTextFromIso(r.text(1).trimmed());
        o.machine = r.text(2).trimmed();
        o.task = r.text(3).trimmed();
        o.priority = r.text(4).trimmed();
        o.trade = r.text(5).trimmed();
        orders.push_back(std::move(o));
    });
    return orders;
}

} // namespace tamsel
