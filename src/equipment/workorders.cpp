#include "equipment/workorders.h"
#include "admin/memowrap.h"
#include "app/helpers.h"
#include "data/tablecursor.h"
#include "stores/stockadjust.h"
#include <QSqlQuery>
#include <cmath>

namespace tamsel {

const QString NoWorkOrderText = QStringLiteral("There is no Work Order in hand.  Open a Work Order first.");

void requireWorkOrderInHand(TableCursor &workorder)
{
    if (!workorder.isOpen() || workorder.isEmpty() || workorder.state() == TableCursor::State::Insert)
        throw TamselError(NoWorkOrderText);
}

void rewrapWorkDescription(TableCursor &workorder) { rewrapMemo(workorder, "completedesc", WorkOrderWrapColumns); }

// ---------------------------------------------------------------- parts lines

namespace {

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

// What a stored parts line has charged: its item number and whole units.
struct Charged {
    QString number;
    qint64 units = 0;
};

Charged storedCharge(TableCursor &woparts)
{
    Charged c;
    if (woparts.state() == TableCursor::State::Insert || woparts.rowId() == 0)
        return c;   // a line not stored yet has charged nothing
    Database &db = woparts.database();
    const TableDef &def = woparts.def();
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ?")
                              .arg(db.quoted("woinvnumber"), db.quoted("woinvunits"), db.quoted(def.name),
                                   db.rowIdColumn(def)),
                          {woparts.rowId()});
    if (q.next()) {
        c.number = q.value(0).toString();
        const FieldDef *units = def.field("woinvunits");
        c.units = wholeUnits(displayText(*units, q.value(1)));
    }
    q.finish();
    return c;
}

Charged bufferedCharge(TableCursor &woparts)
{
    Charged c;
    c.number = woparts.field("woinvnumber").asString();
    c.units = c.number.isEmpty() ? 0 : wholeUnits(woparts.field("woinvunits").asString());
    return c;
}

} // namespace

qint64 wholeUnits(const QString &unitsText) { return WholeFromText(TrimTrailing(unitsText)); }

double partsLineTotal(const QString &unitsText, double price)
{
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
    if (!inventory.gotoRowId(item))
        throw TamselError(QStringLiteral("Another user deleted this stores item, so it was not charged."));
    editIfBrowsing(woparts);
    woparts.field("woinvsdesc").setValue(inventory.field("inv_short_desc").value());
    woparts.field("woinvnumber").setAsString(inventory.field("inv_number").asString());
    const double price = inventory.field("inv_price").asMoney();
    woparts.field("woinvprice").setAsMoney(price);
    woparts.field("wototal").setAsMoney(partsLineTotal(woparts.field("woinvunits").asString(), price));
}

void settleLineStock(TableCursor &woparts, TableCursor &inventory)
{
    Database &db = woparts.database();
    db.write([&] {
        const Charged before = storedCharge(woparts);
        const Charged after = bufferedCharge(woparts);
        if (before.number == after.number && before.units == after.units)
            return;
        const qint64 oldItem = itemByNumber(db, before.number);
        const qint64 newItem = itemByNumber(db, after.number);
        if (!after.number.isEmpty() && newItem == 0 && after.number != before.number)
            throw TamselError(
                QStringLiteral("There is no stores item numbered %1, so the part was not charged.").arg(after.number));
        if (oldItem == newItem) {
            if (newItem != 0)
                addToStock(inventory, newItem, StockFigure::OnHand, before.units - after.units);
            return;
        }
        if (oldItem != 0 && before.units != 0)
            addToStock(inventory, oldItem, StockFigure::OnHand, before.units);
        if (newItem != 0 && after.units != 0)
            addToStock(inventory, newItem, StockFigure::OnHand, -after.units);
    });
}

void giveBackLine(TableCursor &woparts, TableCursor &inventory)
{
    Database &db = woparts.database();
    db.write([&] {
        const Charged before = storedCharge(woparts);
        const qint64 item = itemByNumber(db, before.number);
        if (item != 0 && before.units != 0)
            addToStock(inventory, item, StockFigure::OnHand, before.units);
    });
}

void postPartsLine(TableCursor &woparts, TableCursor &inventory)
{
    if (woparts.state() != TableCursor::State::Edit && woparts.state() != TableCursor::State::Insert)
        return;
    UnitOfWork(woparts.database(), {&woparts, &inventory}).run([&] {
        settleLineStock(woparts, inventory);
        woparts.post();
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
        const qint64 named = itemByNumber(db, woparts.field("woinvnumber").asString());
        const bool keep = named != 0 && inventory.gotoRowId(named) &&
                          inventory.field("inv_short_desc").asString() == chosen;
        if (keep) {
            editIfBrowsing(woparts);
            woparts.field("wototal").setAsMoney(partsLineTotal(woparts.field("woinvunits").asString(),
                                                               woparts.field("woinvprice").asMoney()));
        } else {
            const qint64 item = itemByShortDescription(db, chosen);
            if (item == 0)
                throw TamselError(QStringLiteral("No stores item is described as %1.").arg(chosen.trimmed()));
            setLineItem(woparts, inventory, item);
        }
        settleLineStock(woparts, inventory);
        woparts.post();
    });
}

void changeLineUnits(TableCursor &woparts, TableCursor &inventory)
{
    if (!woparts.isOpen() || woparts.isEmpty() || woparts.field("woinvnumber").asString().isEmpty())
        return;
    UnitOfWork(woparts.database(), {&woparts, &inventory}).run([&] {
        editIfBrowsing(woparts);
        woparts.field("wototal").setAsMoney(
            partsLineTotal(woparts.field("woinvunits").asString(), woparts.field("woinvprice").asMoney()));
        settleLineStock(woparts, inventory);
        woparts.post();
    });
}

PartsCharge chargeNewLine(TableCursor &woparts, TableCursor &inventory, qint64 woid, qint64 item,
                          const QString &unitsText)
{
    PartsCharge done;
    UnitOfWork(woparts.database(), {&woparts, &inventory}).run([&] {
        woparts.insert();
        woparts.field("woid").setAsInteger(woid);
        woparts.field("woinvunits").setAsString(unitsText.trimmed());
        setLineItem(woparts, inventory, item);
        settleLineStock(woparts, inventory);
        woparts.post();
        done.line = woparts.field("wopartsid").asInteger();
        if (!inventory.gotoRowId(item))
            throw TamselError(QStringLiteral("Another user deleted this stores item, so it was not charged."));
        done.onHand = WholeFromText(inventory.field("inv_onHand").asString());
    });
    return done;
}

// ---------------------------------------------------------------- labour lines

double labourLineTotal(const QString &stHours, double stRate, const QString &ot1Hours, double ot1Rate,
                       const QString &ot2Hours, double ot2Rate)
{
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
    if (who == 0 || !employee.gotoRowId(who))
        return;
    UnitOfWork(wolabour.database(), {&wolabour}).run([&] {
        editIfBrowsing(wolabour);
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

} // namespace tamsel
