/*
 * Holds the purchasing rules: checks on orders and lines, making, issuing and cancelling orders,
 * ordering from the reorder list and receiving stock. Each writing rule checks the purchase
 * rights, opens its own cursors and makes its changes inside one db.write call, locking the order
 * row first when it changes an existing order. Stock figures move only through addToStock,
 * directly or through moveStock: issuing raises on-order by each line's units, cancelling takes
 * the outstanding units off, and receiving adds to on-hand and takes at most the outstanding units
 * off on-order. An order's status is Open, PartReceived or Received as statusFromLines works it
 * out from the lines, or Cancelled.
 */
#include "stores/purchasing.h"
#include "app/access.h"
#include "app/session.h"
#include "data/database.h"
#include "data/schema.h"
#include "data/tablecursor.h"
#include "stores/stockadjust.h"
#include <functional>
#include <QSqlQuery>
#include <QUuid>
#include <algorithm>
#include <map>

namespace tamsel {

namespace {

const TableDef &tableDef(const char *name) { return *findTable(QString::fromLatin1(name)); }

// Quotes a table or column name in the style of the database in use.
QString q(const Database &db, const char *name) { return db.quoted(QString::fromLatin1(name)); }

// The inventory fields the lines copy; an id of 0 means no item was found.
struct ItemRow {
    qint64 id = 0;
    QString description;
    double price = 0;
    QString lead;
};

// The first stores item with this number (exact, as the parts lines find it); id 0 when none.
ItemRow itemRow(Database &db, const QString &number)
{
    ItemRow r;
    if (number.isEmpty())
        return r;
    const TableDef &inv = tableDef("inventory");
    // The number is matched exactly, untrimmed, and the invnumber index order is appended, so with
    // duplicates the first in that order wins.
    QSqlQuery s = db.exec(QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 WHERE %6 = ?%7")
                              .arg(db.rowIdColumn(inv), q(db, "inv_short_desc"), q(db, "inv_price"), q(db, "inv_lead"),
                                   db.quoted(inv.name), q(db, "inv_number"),
                                   db.indexOrderSql(inv, QStringLiteral("invnumber"))),
                          {number});
    if (s.next()) {
        r.id = s.value(0).toLongLong();
        r.description = s.value(1).toString().trimmed();
        r.price = s.value(2).toDouble();
        r.lead = s.value(3).toString().trimmed();
    }
    s.finish();
    return r;
}

// The day a line is expected when none is given: the lead time in days after today, when
// it is a whole number of days.
QDate expectedFromLead(const QString &lead)
{
    bool ok = false;
    const int days = lead.trimmed().toInt(&ok);
    // A lead of "14" gives today plus 14 days; "2 weeks", a negative number or 3650 days or more
    // give an invalid date, and no expected day is set.
    return ok && days >= 0 && days < 3650 ? now().date().addDays(days) : QDate();
}

struct LineRow {
    qint64 id = 0;
    QString item;
    qint64 units = 0, received = 0;
};

std::vector<LineRow> poLines(Database &db, qint64 po)
{
    std::vector<LineRow> lines;
    // Lines come back in pl_id order, so the first one for an item is the one with the lowest id,
    // which the receipt fallback relies on.
    QSqlQuery s = db.exec(QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 WHERE %6 = ? ORDER BY %1")
                              .arg(q(db, "pl_id"), q(db, "pl_item"), q(db, "pl_units"), q(db, "pl_received"),
                                   q(db, "poline"), q(db, "pl_po")),
                          {po});
    while (s.next())
        lines.push_back({s.value(0).toLongLong(), s.value(1).toString().trimmed(), s.value(2).toLongLong(),
                         s.value(3).toLongLong()});
    s.finish();
    return lines;
}

// The purchase order's row in hand on the cursor, held against other copies until the write ends.
void lockPo(TableCursor &purchorder, qint64 po)
{
    // Finding the row with gotoRowIdForUpdate both positions the cursor and locks it; a missing
    // order stops the whole unit of work.
    if (!purchorder.gotoRowIdForUpdate(po))
        throw PurchaseError(QStringLiteral("There is no purchase order %1.").arg(po));
}

QString statusOf(TableCursor &purchorder) { return purchorder.field("po_status").asString().trimmed(); }
// An order counts as issued only when po_issued holds a valid date.
bool isIssued(TableCursor &purchorder) { return !purchorder.field("po_issued").isNull() && purchorder.field("po_issued").asDate().isValid(); }

void setStatus(TableCursor &purchorder, const QString &status)
{
    // Works on the row the cursor is on, which callers have reached through lockPo.
    purchorder.edit();
    purchorder.field("po_status").setAsString(status);
    purchorder.post();
}

// The item's stock moves through the one stock rule; an item deleted since is said in words.
void moveStock(TableCursor &inventory, const QString &number, StockFigure figure, qint64 amount)
{
    // A zero move is skipped before the item lookup, so a deleted item with nothing to move does
    // not fail the write.
    if (amount == 0)
        return;
    const ItemRow item = itemRow(inventory.database(), number);
    // The item is found again by number, so a line whose item was deleted since it was typed fails
    // the whole write.
    if (item.id == 0)
        throw PurchaseError(QStringLiteral("There is no stores item numbered %1: nothing was changed.").arg(number));
    addToStock(inventory, item.id, figure, amount);
}

qint64 insertLine(TableCursor &poline, qint64 po, const QString &number, const ItemRow &item, const PoLineInput &in)
{
    poline.insert();
    poline.field("pl_po").setAsInteger(po);
    poline.field("pl_item").setAsString(number);
    // The description is cut to 40 characters; a negative price in the input means the item's
    // price is used.
    poline.field("pl_desc").setAsString(item.description.left(40));
    poline.field("pl_units").setAsInteger(in.units);
    poline.field("pl_price").setAsMoney(in.price >= 0 ? in.price : item.price);
    // A given expected day wins; otherwise it comes from the item's lead time, and stays empty
    // when that lead is not a whole number of days.
    const QDate expected = in.expected.isValid() ? in.expected : expectedFromLead(item.lead);
    if (expected.isValid())
        poline.field("pl_expected").setAsDate(expected);
    poline.field("pl_received").setAsInteger(0);
    poline.post();
    return poline.rowId();
}

qint64 insertPo(TableCursor &purchorder, const QString &supplier, const QString &user, bool issued)
{
    purchorder.insert();
    purchorder.field("po_sup").setAsString(supplier);
    purchorder.field("po_date").setAsDate(now().date());
    // Only the reorder run passes issued as true; it raises on-order itself for each line it adds.
    if (issued)
        purchorder.field("po_issued").setAsDate(now().date());
    purchorder.field("po_status").setAsString(postatus::Open);
    purchorder.field("po_user").setAsString(user.trimmed().left(40));
    purchorder.post();
    return purchorder.rowId();
}

} // namespace

// ---------------------------------------------------------------- below the reorder point

qint64 reorderQuantity(qint64 onHand, qint64 onOrder, qint64 minimum, qint64 reorderQty)
{
    // With 3 on hand, 2 on order and a minimum of 10 the shortfall is 5; a reorder quantity of 12
    // gives 12, of 4 gives 5, and of 0 gives 5. With 8 on hand and 2 on order it is 0.
    const qint64 shortfall = minimum - (onHand + onOrder);
    if (shortfall <= 0)
        return 0;
    return reorderQty > 0 ? std::max(reorderQty, shortfall) : shortfall;
}

namespace {

// The selection of the items below their point: on hand + on order < minimum, no value as 0.
QString belowPointWhere(const Database &db)
{
    // The test is strict, so an item sitting exactly at its minimum is not listed, matching
    // reorderQuantity's zero for no shortfall.
    return QStringLiteral(" WHERE COALESCE(%1, 0) + COALESCE(%2, 0) < COALESCE(%3, 0)")
        .arg(q(db, "inv_onHand"), q(db, "inv_onorder"), q(db, "inv_min"));
}

} // namespace

std::vector<ReorderItem> reorderList(Database &db, const QString &supplier)
{
    const TableDef &inv = tableDef("inventory");
    QString sql = QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9, %10 FROM %11")
                      .arg(db.rowIdColumn(inv), q(db, "inv_number"), q(db, "inv_short_desc"), q(db, "inv_sup"),
                           q(db, "inv_onHand"), q(db, "inv_onorder"), q(db, "inv_min"), q(db, "inv_reorder"),
                           q(db, "inv_price"), q(db, "inv_lead"), db.quoted(inv.name))
                  + belowPointWhere(db);
    QVariantList binds;
    const QString wanted = supplier.trimmed();
    if (!wanted.isEmpty()) {
        // The supplier filter compares trimmed texts, so padding in the stored supplier code does
        // not hide its items.
        sql += QStringLiteral(" AND TRIM(%1) = ?").arg(q(db, "inv_sup"));
        binds << wanted;
    }
    std::vector<ReorderItem> items;
    db.select(sql, binds, [&](const Database::Row &r) {
        ReorderItem it;
        it.item = r.integer(0);
        it.number = r.text(1).trimmed();
        it.description = r.text(2).trimmed();
        it.supplier = r.text(3).trimmed();
        it.onHand = r.integer(4);
        it.onOrder = r.integer(5);
        it.minimum = r.integer(6);
        it.reorderQty = r.integer(7);
        it.price = r.number(8);
        it.lead = r.text(9).trimmed();
        it.quantity = reorderQuantity(it.onHand, it.onOrder, it.minimum, it.reorderQty);
        // Only items with something to order are kept in the list.
        if (it.quantity > 0)
            items.push_back(std::move(it));
    });
    // By supplier, then item number, as their texts' bytes order them on every store.
    std::sort(items.begin(), items.end(), [](const ReorderItem &a, const ReorderItem &b) {
        const int s = QString::compare(a.supplier, b.supplier, Qt::CaseSensitive);
        if (s != 0)
            return s < 0;
        const int n = QString::compare(a.number, b.number, Qt::CaseSensitive);
        // Equal supplier and number fall back to the item id, so the order is fixed even with
        // duplicate numbers.
        return n != 0 ? n < 0 : a.item < b.item;
    });
    return items;
}

qint64 itemsBelowReorderPoint(Database &db)
{
    // Counts with the same selection the reorder list starts from, for every supplier.
    QSqlQuery s = db.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(q(db, "inventory")) + belowPointWhere(db));
    const qint64 n = s.next() ? s.value(0).toLongLong() : 0;
    s.finish();
    return n;
}

// ---------------------------------------------------------------- rights

void requirePurchaseRights(Database &db) { requireCommandRights(db, PurchaseOrdersCommand); }

void requireReorderRights(Database &db) { requireCommandRights(db, "Inventory1Click"); }

// ---------------------------------------------------------------- purchase orders

void checkPoLine(Database &db, const QString &item, qint64 units)
{
    // The checks run in order: a blank item, then units outside 1 to StockFigureMax, then an item
    // number that no stores item has.
    if (item.trimmed().isEmpty())
        throw PurchaseError(QStringLiteral("A purchase order line needs a stores item."));
    if (units <= 0 || units > StockFigureMax)
        throw PurchaseError(QStringLiteral("The units of a purchase order line must be a whole number above 0 (item %1).")
                                .arg(item.trimmed()));
    if (itemRow(db, item.trimmed()).id == 0)
        throw PurchaseError(QStringLiteral("There is no stores item numbered %1.").arg(item.trimmed()));
}

void requireLinesEditable(Database &db, qint64 po)
{
    // Reads the stored order row, not a cursor, so unposted changes on screen do not count.
    QSqlQuery s = db.exec(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ?")
                              .arg(q(db, "po_issued"), q(db, "po_status"), q(db, "purchorder"), q(db, "po_id")),
                          {po});
    if (!s.next())
        throw PurchaseError(QStringLiteral("There is no purchase order %1.").arg(po));
    // Here any non-blank value in po_issued counts as issued, a looser test than isIssued's valid
    // date.
    const bool issued = !s.value(0).isNull() && !s.value(0).toString().trimmed().isEmpty();
    const QString status = s.value(1).toString().trimmed();
    s.finish();
    // Cancelled is tested first, so an issued order that was cancelled reports as cancelled.
    if (status == postatus::Cancelled)
        throw PurchaseError(QStringLiteral("Purchase order %1 is cancelled: its lines cannot change.").arg(po));
    if (issued)
        throw PurchaseError(QStringLiteral("Purchase order %1 was issued: its lines cannot change.").arg(po));
}

void settlePoRow(TableCursor &purchorder, const QString &user)
{
    // The date, status and writer are filled only on a new row and only when blank, so typed
    // values are kept.
    if (purchorder.state() == TableCursor::State::Insert) {
        if (purchorder.field("po_date").isNull())
            purchorder.field("po_date").setAsDate(now().date());
        if (purchorder.field("po_status").asString().trimmed().isEmpty())
            purchorder.field("po_status").setAsString(postatus::Open);
        if (purchorder.field("po_user").asString().trimmed().isEmpty())
            purchorder.field("po_user").setAsString(user.trimmed().left(40));
    }
    // The supplier is required on both new and edited rows.
    if (purchorder.field("po_sup").asString().trimmed().isEmpty())
        throw PurchaseError(QStringLiteral("A purchase order needs a supplier."));
}

void settlePoLine(TableCursor &poline)
{
    // The number is trimmed and upper-cased before the checks, so the lookup and the stored line
    // both use that form.
    const QString number = poline.field("pl_item").asString().trimmed().toUpper();
    checkPoLine(poline.database(), number, poline.field("pl_units").asInteger());
    const ItemRow item = itemRow(poline.database(), number);
    if (poline.field("pl_item").asString() != number)
        poline.field("pl_item").setAsString(number);
    // A blank description and a null price or received count are filled from the item; a price
    // already typed, even 0, is kept.
    if (poline.field("pl_desc").asString().trimmed().isEmpty())
        poline.field("pl_desc").setAsString(item.description.left(40));
    if (poline.field("pl_price").isNull())
        poline.field("pl_price").setAsMoney(item.price);
    if (poline.field("pl_received").isNull())
        poline.field("pl_received").setAsInteger(0);
}

void checkPoDeletable(Database &db, qint64 po)
{
    // Deleting follows the same rule as editing lines, and also needs the order to have no lines
    // left.
    requireLinesEditable(db, po);
    if (!poLines(db, po).empty())
        throw PurchaseError(QStringLiteral("Purchase order %1 still has lines: delete them first.").arg(po));
}

qint64 makePurchaseOrder(Database &db, const QString &supplier, const std::vector<PoLineInput> &lines,
                         const QString &user)
{
    requirePurchaseRights(db);
    const QString sup = supplier.trimmed();
    if (sup.isEmpty())
        throw PurchaseError(QStringLiteral("A purchase order needs a supplier."));
    // Every line is checked before the write starts, so one bad line stops the order before any
    // row is added.
    for (const PoLineInput &l : lines)
        checkPoLine(db, l.item.trimmed(), l.units);
    TableCursor purchorder(db, QStringLiteral("purchorder"));
    TableCursor poline(db, QStringLiteral("poline"), QStringLiteral("po"));
    purchorder.open();
    poline.open();
    qint64 po = 0;
    db.write([&] {
        // The new order is not issued, so no stock moves here; issuing moves on-order later.
        po = insertPo(purchorder, sup, user, false);
        for (const PoLineInput &l : lines)
            insertLine(poline, po, l.item.trimmed(), itemRow(db, l.item.trimmed()), l);
    });
    return po;
}

qint64 addPoLine(Database &db, qint64 po, const PoLineInput &line)
{
    requirePurchaseRights(db);
    checkPoLine(db, line.item, line.units);
    TableCursor poline(db, QStringLiteral("poline"), QStringLiteral("po"));
    TableCursor purchorder(db, QStringLiteral("purchorder"));
    purchorder.open();
    poline.open();
    qint64 id = 0;
    db.write([&] {
        // The order is locked before the editability check, so an issue or cancel running at the
        // same time cannot slip between the check and the insert.
        lockPo(purchorder, po);
        requireLinesEditable(db, po);
        id = insertLine(poline, po, line.item.trimmed(), itemRow(db, line.item.trimmed()), line);
    });
    return id;
}

// Runs change on an order's row, locked, with the stores beside it, in one unit of work.
static void changePurchaseOrder(Database &db, qint64 po,
                                const std::function<void(TableCursor &purchorder, TableCursor &inventory)> &change)
{
    // Shared by issue and cancel: rights first, then the order row locked inside the write before
    // change runs with the inventory cursor beside it.
    requirePurchaseRights(db);
    TableCursor purchorder(db, QStringLiteral("purchorder"));
    TableCursor inventory(db, QStringLiteral("inventory"), QStringLiteral("invnumber"));
    purchorder.open();
    inventory.open();
    db.write([&] {
        lockPo(purchorder, po);
        change(purchorder, inventory);
    });
}

void issuePurchaseOrder(Database &db, qint64 po)
{
    changePurchaseOrder(db, po, [&](TableCursor &purchorder, TableCursor &inventory) {
        if (statusOf(purchorder) == postatus::Cancelled)
            throw PurchaseError(QStringLiteral("Purchase order %1 is cancelled: it cannot be issued.").arg(po));
        if (isIssued(purchorder))
            throw PurchaseError(QStringLiteral("Purchase order %1 was already issued.").arg(po));
        // An order with no lines cannot be issued.
        const std::vector<LineRow> lines = poLines(db, po);
        if (lines.empty())
            throw PurchaseError(QStringLiteral("Purchase order %1 has no lines: there is nothing to issue.").arg(po));
        for (const LineRow &l : lines) {
            // Each line is checked again because its item may have been deleted or changed since
            // the line was typed; on-order then rises by the line's units, 10 ordered adding 10.
            checkPoLine(db, l.item, l.units);
            moveStock(inventory, l.item, StockFigure::OnOrder, l.units);
        }
        purchorder.edit();
        purchorder.field("po_issued").setAsDate(now().date());
        // Issuing sets the issued date to today and the status back to Open.
        purchorder.field("po_status").setAsString(postatus::Open);
        purchorder.post();
    });
}

ReorderRun orderFromReorder(Database &db, const QString &supplier, const QString &user)
{
    requirePurchaseRights(db);
    TableCursor purchorder(db, QStringLiteral("purchorder"));
    TableCursor poline(db, QStringLiteral("poline"), QStringLiteral("po"));
    TableCursor inventory(db, QStringLiteral("inventory"), QStringLiteral("invnumber"));
    purchorder.open();
    poline.open();
    inventory.open();
    ReorderRun run;
    db.write([&] {
        // Two users ordering at once: the second reads the list after the first committed.
        // SQLite's write holds the whole file; a server is told to wait here.
        if (db.backend() == Backend::PostgreSQL)
            db.exec(QStringLiteral("SELECT pg_advisory_xact_lock(7310452029)"));
        // The result is reset at the start of the unit so it holds only what this write made.
        run = ReorderRun();
        std::map<QString, std::vector<ReorderItem>> bySupplier;
        // The list is read inside the write, after the lock, so it reflects orders already
        // committed by others.
        for (ReorderItem &it : reorderList(db, supplier)) {
            if (it.supplier.isEmpty())
                run.withoutSupplier << it.number;
            else
                bySupplier[it.supplier].push_back(std::move(it));
        }
        for (const auto &[sup, items] : bySupplier) {
            OrderedPo o;
            o.supplier = sup;
            // Each supplier gets one order, issued at once; each line raises the item's on-order
            // by its quantity, by the item id from the list.
            o.po = insertPo(purchorder, sup, user, true);
            for (const ReorderItem &it : items) {
                PoLineInput in;
                in.item = it.number;
                in.units = it.quantity;
                insertLine(poline, o.po, it.number, {it.item, it.description, it.price, it.lead}, in);
                addToStock(inventory, it.item, StockFigure::OnOrder, it.quantity);
                ++o.lines;
                o.units += it.quantity;
            }
            run.orders.push_back(o);
        }
    });
    return run;
}

void cancelPurchaseOrder(Database &db, qint64 po)
{
    changePurchaseOrder(db, po, [&](TableCursor &purchorder, TableCursor &inventory) {
        const QString status = statusOf(purchorder);
        if (status == postatus::Cancelled)
            throw PurchaseError(QStringLiteral("Purchase order %1 is already cancelled.").arg(po));
        // An order received in full cannot be cancelled; a partly received one can.
        if (status == postatus::Received)
            throw PurchaseError(QStringLiteral("Purchase order %1 was received in full: it cannot be cancelled.").arg(po));
        if (isIssued(purchorder))
            for (const LineRow &l : poLines(db, po))
                moveStock(inventory, l.item, StockFigure::OnOrder, -std::max<qint64>(0, l.units - l.received));
        setStatus(purchorder, postatus::Cancelled);
    });
}

// A random UUID without braces, 36 characters, inside the 1 to 64 that receiveUnits allows.
QString newReceiptKey() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

QString statusFromLines(const std::vector<std::pair<qint64, qint64>> &orderedAndReceived)
{
    // all starts false for no lines, so an empty order stays Open. [(10,10),(5,6)] gives Received,
    // [(10,3),(5,0)] gives PartReceived, and [(10,0)] gives Open.
    bool all = !orderedAndReceived.empty(), some = false;
    for (const auto &[ordered, received] : orderedAndReceived) {
        all = all && received >= ordered;
        some = some || received > 0;
    }
    return all ? postatus::Received : some ? postatus::PartReceived : postatus::Open;
}

ReceiptResult receiveUnits(Database &db, const ReceiptRequest &r)
{
    requirePurchaseRights(db);
    const QString key = r.key.trimmed();
    // The key is trimmed before its length is tested, so a key of spaces only is refused.
    if (key.isEmpty() || key.size() > 64)
        throw PurchaseError(QStringLiteral("A receipt needs an identity of 1 to 64 characters."));
    if (r.units <= 0 || r.units > StockFigureMax)
        throw PurchaseError(QStringLiteral("The units received must be a whole number above 0."));
    TableCursor purchorder(db, QStringLiteral("purchorder"));
    TableCursor poline(db, QStringLiteral("poline"), QStringLiteral("po"));
    TableCursor poreceipt(db, QStringLiteral("poreceipt"));
    TableCursor exception(db, QStringLiteral("exception"), QStringLiteral("primaryindex"));
    TableCursor inventory(db, QStringLiteral("inventory"), QStringLiteral("invnumber"));
    for (TableCursor *c : {&purchorder, &poline, &poreceipt, &exception, &inventory})
        c->open();
    ReceiptResult result;
    const QDateTime when = now();
    db.write([&] {
        // Cleared inside the write so the result reflects only this unit's work.
        result = ReceiptResult();
        lockPo(purchorder, r.po);
        // The line: by its id, else the first line of the purchase order for the item.
        qint64 lineId = r.line;
        if (lineId == 0) {
            for (const LineRow &l : poLines(db, r.po))
                if (l.item == r.item.trimmed()) {
                    lineId = l.id;
                    break;
                }
            if (lineId == 0)
                throw PurchaseError(QStringLiteral("Purchase order %1 has no line for item %2.").arg(r.po).arg(r.item.trimmed()));
        }
        // A line found by id must also belong to this order.
        if (!poline.gotoRowIdForUpdate(lineId) || poline.field("pl_po").asInteger() != r.po)
            throw PurchaseError(QStringLiteral("Purchase order %1 has no such line.").arg(r.po));
        const QString item = poline.field("pl_item").asString().trimmed();
        result.line = lineId;
        result.ordered = poline.field("pl_units").asInteger();

        // The identity seen before: the same receipt again changes nothing.
        QSqlQuery seen = db.exec(QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %5 = ?")
                                     .arg(q(db, "rc_po"), q(db, "rc_line"), q(db, "rc_units"), q(db, "poreceipt"),
                                          q(db, "rc_key")),
                                 {key});
        if (seen.next()) {
            // A repeat counts only when order, line and units all match; then the current figures
            // are reported and nothing is written.
            const bool same = seen.value(0).toLongLong() == r.po && seen.value(1).toLongLong() == lineId &&
                              seen.value(2).toLongLong() == r.units;
            seen.finish();
            if (!same)
                throw PurchaseError(QStringLiteral("The receipt %1 was already recorded for another line or number of "
                                                   "units: nothing was changed.").arg(key));
            result.repeated = true;
            result.received = poline.field("pl_received").asInteger();
            result.status = statusOf(purchorder);
            const ItemRow it = itemRow(db, item);
            if (it.id && inventory.gotoRowId(it.id))
                result.onHand = WholeFromText(inventory.field("inv_onHand").asString().trimmed());
            return;
        }
        seen.finish();

        const QString status = statusOf(purchorder);
        // Only an issued, uncancelled order takes receipts; an order already Received still takes
        // more with allowOver.
        if (!isIssued(purchorder) || status == postatus::Cancelled)
            throw PurchaseError(QStringLiteral("Purchase order %1 is %2: nothing can be received on it.")
                                    .arg(r.po)
                                    .arg(status == postatus::Cancelled ? QStringLiteral("cancelled")
                                                                       : QStringLiteral("not issued yet")));
        const qint64 received = poline.field("pl_received").asInteger();
        // With 10 ordered and 7 received, 3 are outstanding; asking for 5 without allowOver throws
        // OverReceiptError carrying 3.
        const qint64 outstanding = std::max<qint64>(0, result.ordered - received);
        if (r.units > outstanding && !r.allowOver)
            throw OverReceiptError(QStringLiteral("Purchase order %1 has %2 unit(s) of item %3 still to come; %4 is more "
                                                  "than that.").arg(r.po).arg(outstanding).arg(item).arg(r.units),
                                   outstanding);
        const ItemRow it = itemRow(db, item);
        if (it.id == 0)
            throw PurchaseError(QStringLiteral("There is no stores item numbered %1: nothing was received.").arg(item));

        // The audit row, as a stock change writes it.
        exception.insert();
        // An audit row is written with the PO, item and units received and the user's name.
        exception.field("excep_date").setValue(when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        exception.field("excep_thing").setAsString(QStringLiteral("Receipt of Stock to Inventory! at ") + TimeText());
        exception.field("excep_where").setAsString(
            QStringLiteral("Stock Receipt(PO %1 item %2 units %3) ").arg(r.po).arg(item.left(20)).arg(r.units) +
            r.user.trimmed().left(40));
        exception.post();

        result.onHand = addToStock(inventory, it.id, StockFigure::OnHand, r.units).after;
        // On-order falls by at most the outstanding units: 5 received against 3 outstanding adds 5
        // on hand and takes 3 off order.
        addToStock(inventory, it.id, StockFigure::OnOrder, -std::min(r.units, outstanding));

        poreceipt.insert();
        // The key is stored with the receipt so a repeat of it is caught by the lookup above.
        poreceipt.field("rc_key").setAsString(key);
        poreceipt.field("rc_po").setAsInteger(r.po);
        poreceipt.field("rc_line").setAsInteger(lineId);
        poreceipt.field("rc_item").setAsString(item.left(20));
        poreceipt.field("rc_units").setAsInteger(r.units);
        poreceipt.field("rc_date").setValue(when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        poreceipt.field("rc_user").setAsString(r.user.trimmed().left(40));
        poreceipt.post();

        poline.edit();
        poline.field("pl_received").setAsInteger(received + r.units);
        poline.post();
        result.received = received + r.units;

        std::vector<std::pair<qint64, qint64>> all;
        // The status is worked out again from all the order's lines, read after this line's post,
        // and written only when it changed.
        for (const LineRow &l : poLines(db, r.po))
            all.emplace_back(l.units, l.received);
        result.status = statusFromLines(all);
        if (result.status != status)
            setStatus(purchorder, result.status);
    });
    return result;
}

} // namespace tamsel
