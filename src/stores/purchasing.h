#pragma once
// Reorder points, purchase orders and receiving.
//
// An item is below its reorder point when on hand + on order < minimum; the quantity to
// order brings it back to the minimum, or is its reorder quantity (inv_reorder) when one is
// set, raised to the shortfall when that is larger.  A purchase order goes to one supplier
// and holds lines (item, units, unit price, day expected).  It is written first (its lines
// can still change), then issued: each line's units go on order.  Receiving units of a line
// raises on hand and lowers on order by what was still outstanding, with the audit row a
// stock change writes, all through the one stock rule (addToStock) in one unit of work.
// Cancelling takes what remains unreceived off order.  A receipt carries an identity the
// caller chooses and gives again when it retries: the store keeps one receipt of it, so a
// retry after a lost answer never counts twice.
//
// Every rule that changes a purchase order checks the rights itself (inventory and purchase
// orders, recorded as the main screen's "&Purchase Orders"), so the screen and the command
// line refuse alike.  No widgets here.

#include "app/access.h"
#include "app/helpers.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

namespace tamsel {

class Database;
class TableCursor;

// ---- the statuses, as stored in purchorder.po_status
namespace postatus {
inline const QString Open = QStringLiteral("open");
inline const QString PartReceived = QStringLiteral("part received");
inline const QString Received = QStringLiteral("received");
inline const QString Cancelled = QStringLiteral("cancelled");
} // namespace postatus

// The main screen command whose rights a purchase order needs.
inline constexpr Handler PurchaseOrdersCommand{"PurchaseOrders1Click"};

// ---- below the reorder point

// What to order of an item: 0 when on hand + on order is not below the minimum; otherwise
// the shortfall, or the reorder quantity (when above 0) raised to the shortfall.
qint64 reorderQuantity(qint64 onHand, qint64 onOrder, qint64 minimum, qint64 reorderQty);

struct ReorderItem {
    qint64 item = 0;            // inv_id
    QString number, description, supplier;   // trimmed
    qint64 onHand = 0, onOrder = 0, minimum = 0, reorderQty = 0;
    qint64 quantity = 0;        // to order
    double price = 0;
    QString lead;               // inv_lead as typed
};

// The items below their reorder point, by supplier (trimmed; no supplier first) then item
// number.  `supplier` (trimmed, exact) keeps one supplier's items only; empty: every item.
// A figure with no value counts as 0.
std::vector<ReorderItem> reorderList(Database &db, const QString &supplier = QString());
// How many items are below their reorder point (the notice board).
qint64 itemsBelowReorderPoint(Database &db);

// ---- rights

// Nothing happens when the session holds the inventory and purchase-order rights; otherwise
// the refused access is recorded and TamselError carries "Insufficient Rights. See your
// Administrator.".
void requirePurchaseRights(Database &db);
// The reorder list is read with the inventory right alone.
void requireReorderRights(Database &db);

// ---- purchase orders

// A purchase order refused by its rules (no supplier, no lines, an unknown item, units not
// above 0, a status that does not allow it): nothing was changed.
class PurchaseError : public TamselError {
public:
    using TamselError::TamselError;
};
// Receiving more than the line still has on order, not allowed by the caller.
class OverReceiptError : public PurchaseError {
public:
    OverReceiptError(const QString &text, qint64 outstanding) : PurchaseError(text), m_outstanding(outstanding) {}
    qint64 outstanding() const { return m_outstanding; }

private:
    qint64 m_outstanding;
};

struct PoLineInput {
    QString item;               // the item's number
    qint64 units = 0;
    double price = -1;          // below 0: the item's price
    QDate expected;             // none: the item's lead time in days after today, when a number
};

// A new purchase order to `supplier` with the lines, not yet issued (status open).  Returns
// its number.
qint64 makePurchaseOrder(Database &db, const QString &supplier, const std::vector<PoLineInput> &lines,
                         const QString &user);
// Issues a purchase order still being written: each line's units go on order.
void issuePurchaseOrder(Database &db, qint64 po);
// Adds a line to a purchase order not yet issued.  Returns the line's id.
qint64 addPoLine(Database &db, qint64 po, const PoLineInput &line);
// Refused (PurchaseError) when the purchase order's lines may no longer change: it was issued
// or cancelled.  A screen asks this before it lets a line be typed, posted or deleted.
void requireLinesEditable(Database &db, qint64 po);
// The line as it stands must be one a purchase order can carry: a stores item and units above 0.
void checkPoLine(Database &db, const QString &item, qint64 units);

// ---- the rows a screen types

// A purchase order row being inserted gets today's date, status open and the user; every row
// needs a supplier.  Raises PurchaseError.
void settlePoRow(TableCursor &purchorder, const QString &user);
// A line as typed: checked (checkPoLine), its description and unit price taken from the item
// when they are empty, nothing received yet on a new one.  Raises PurchaseError.
void settlePoLine(TableCursor &poline);
// A purchase order may be deleted only while it is written and has no lines (an issued one is
// cancelled instead).  Raises PurchaseError.
void checkPoDeletable(Database &db, qint64 po);

struct OrderedPo {
    qint64 po = 0;
    QString supplier;
    int lines = 0;
    qint64 units = 0;
};
struct ReorderRun {
    std::vector<OrderedPo> orders;     // one per supplier
    QStringList withoutSupplier;       // item numbers below their point that name no supplier
};
// Orders what the reorder list asks, one purchase order per supplier, each issued at once,
// all in one unit of work; the list is read under the write lock, so two users ordering at
// once never order the same shortfall twice.  `supplier` as in reorderList.
ReorderRun orderFromReorder(Database &db, const QString &supplier, const QString &user);

// Cancels a purchase order: what its lines still have on order comes off.  Refused when it is
// received or already cancelled.
void cancelPurchaseOrder(Database &db, qint64 po);

// A new identity for a receipt (a screen makes one when the user starts a receipt and keeps
// it for a retry).
QString newReceiptKey();

struct ReceiptRequest {
    qint64 po = 0;
    QString item;               // the line's item number
    qint64 line = 0;            // or the line's id (takes precedence)
    qint64 units = 0;
    QString key;                // the receipt's identity (at most 64 characters)
    bool allowOver = false;     // more than the line still has on order
    QString user;               // for the audit row
};
struct ReceiptResult {
    bool repeated = false;      // this identity was already received: nothing changed
    qint64 line = 0;
    qint64 received = 0;        // the line's units received in all
    qint64 ordered = 0;
    qint64 onHand = 0;          // the item's on hand after the receipt (as stored now when repeated)
    QString status;             // the purchase order's status after
};
// Receives units of a line of an issued purchase order: on hand rises by the units, on order
// falls by what the line still had outstanding (never more), an audit row is written, the
// receipt stored under its identity and the purchase order's status follows; one unit of
// work.  The same identity given again for the same line and units changes nothing and says
// so (repeated); given for anything else it is refused.
ReceiptResult receiveUnits(Database &db, const ReceiptRequest &request);

// The status of a purchase order from its lines: received when every line has all its units,
// part received when some units came, else open.
QString statusFromLines(const std::vector<std::pair<qint64, qint64>> &orderedAndReceived);

} // namespace tamsel
