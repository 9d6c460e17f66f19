// The purchasing reports' bodies, rules of the stores on the page engine: the items to reorder
// by supplier, the open purchase orders by supplier, the receipts between two dates and the
// purchase-order sheet.  registerPurchaseReports hands them to the catalogue (from
// registerCoreReports, at the start of the program, the command line and the tests).
#include "stores/purchasereports.h"
#include "app/helpers.h"
#include "app/session.h"
#include "data/database.h"
#include "data/tablecursor.h"
#include "reports/pageengine.h"
#include "reports/reportcatalogue.h"
#include "reports/reportlayouts.h"
#include "reports/reporttables.h"
#include "stores/purchasing.h"

namespace tamsel {

using namespace tamsel::reports;

namespace {

// Formats money with two decimals, so 3.5 prints as "3.50".
QString money(double v) { return QString::number(v, 'f', 2); }

// A row of cells, shaded by line, kept clear of the footer.
void printRow(PageEngine &engine, const QVector<Column> &columns, const QStringList &cells)
{
    // Each row first makes sure it will not run into the footer, then shades itself by line before
    // its cells are tabbed out.
    keepFooterClear(engine);
    defineColumns(engine, columns);
    engine.ShadeRowByLine();
    for (const QString &c : cells)
        engine.PrintTab(c);
    engine.CrLf();
}

// A heading line (a supplier), then the column titles under it.
void printHeading(PageEngine &engine, const QString &text, const QVector<Column> &columns)
{
    // A heading takes a blank line, its text and the title row, 3 lines. With FooterLines + 3 or
    // fewer lines left, a new page starts so a supplier's heading is never left without rows under
    // it.
    if (engine.LinesLeft() <= FooterLines + 3)
        engine.NewPage();
    engine.CrLf();
    // value(0) gives a default Column when the list is empty, so the heading still has a position.
    engine.PrintLeft(text, columns.value(0).position);
    engine.CrLf();
    defineColumns(engine, columns);
    printTitleRow(engine, columns);
}

// Keeps the first ten characters, the yyyy-MM-dd part of a stored day or stamp, and shows it as
// date text.
QString dateText(const QString &stored) { return DateTextFromDate(QDate::fromString(stored.left(10), Qt::ISODate)); }

void printItemsToReorder(PageEngine &engine, ReportTables &tables)
{
    // Resets the record counters so RecordsProcessed counts only this run's rows.
    resetRecordCounters();
    const Justify R = Justify::Right;
    const QVector<Column> columns = {{QStringLiteral("Part #"), 1.0, Justify::Left, 0.8},
                                     {QStringLiteral("Short Desc."), 2.9},
                                     {QStringLiteral("On Hand"), 0.8, R},
                                     {QStringLiteral("On Order"), 0.8, R},
                                     {QStringLiteral("Min"), 0.7, R},
                                     {QStringLiteral("Reorder"), 0.8, R},
                                     {QStringLiteral("To Order"), 0.8, R},
                                     {QStringLiteral("Price"), 0.9, R},
                                     {QStringLiteral("Value"), 1.0, R}};
    // The start value differs from the empty name, so the first item gets a heading even without a
    // supplier. That heading shows "(none)".
    QString supplier = QStringLiteral("\x01");
    double total = 0;
    for (const ReorderItem &it : reorderList(tables.database())) {
        if (it.supplier != supplier) {
            supplier = it.supplier;
            printHeading(engine, QStringLiteral("Supplier : ") + (supplier.isEmpty() ? QStringLiteral("(none)") : supplier),
                         columns);
        }
        // Value is price times units to order. For example, a price of 2.50 and a quantity of 4
        // give 10.00, which is added to the total.
        const double value = it.price * double(it.quantity);
        total += value;
        printRow(engine, columns,
                 {it.number, it.description, QString::number(it.onHand), QString::number(it.onOrder),
                  QString::number(it.minimum), it.reorderQty > 0 ? QString::number(it.reorderQty) : QString(),
                  QString::number(it.quantity), money(it.price), money(value)});
        ++session().RecordsProcessed;
    }
    engine.CrLf();
    keepFooterClear(engine);
    engine.PrintLeft(QStringLiteral("Value of the items to reorder : ") + money(total), 0.8);
    engine.CrLf();
}

void printOpenPos(PageEngine &engine, ReportTables &tables)
{
    resetRecordCounters();
    Database &db = tables.database();
    const Justify R = Justify::Right;
    const QVector<Column> columns = {{QStringLiteral("PO #"), 0.8, R, 0.8},
                                     {QStringLiteral("Written"), 1.1},
                                     {QStringLiteral("Issued"), 1.1},
                                     {QStringLiteral("Status"), 1.3},
                                     {QStringLiteral("Lines"), 0.7, R},
                                     {QStringLiteral("Ordered"), 0.9, R},
                                     {QStringLiteral("Received"), 0.9, R},
                                     {QStringLiteral("Value"), 1.2, R}};
    // Quotes each column or table name through the database, so the SQL suits its quoting rules.
    auto c = [&db](const char *n) { return db.quoted(QString::fromLatin1(n)); };
    // A LEFT JOIN keeps purchase orders that have no lines. COUNT(l.pl_id) then gives 0, and the
    // COALESCEs give 0 sums. Value sums units times price: lines of 3 at 2.00 and 5 at 1.00 give
    // 11.00. COALESCE on the status turns a null into '', so an order without a status is still
    // listed. The rows are grouped by supplier and then by purchase order number.
    const QString sql =
        QStringLiteral("SELECT p.%1, p.%2, p.%3, p.%4, p.%5, COUNT(l.%6), COALESCE(SUM(l.%7), 0), "
                       "COALESCE(SUM(l.%8), 0), COALESCE(SUM(l.%7 * l.%9), 0) FROM %10 p LEFT JOIN %11 l ON l.%12 = p.%1 "
                       "WHERE COALESCE(p.%5, '') NOT IN (?, ?) GROUP BY p.%1, p.%2, p.%3, p.%4, p.%5 ORDER BY p.%2, p.%1")
            .arg(c("po_id"), c("po_sup"), c("po_date"), c("po_issued"), c("po_status"), c("pl_id"), c("pl_units"),
                 c("pl_received"), c("pl_price"))
            .arg(c("purchorder"), c("poline"), c("pl_po"));
    QString supplier = QStringLiteral("\x01");
    double total = 0;
    db.select(sql, {postatus::Received, postatus::Cancelled}, [&](const Database::Row &r) {
        // The SQL sorts by supplier, so a new heading prints each time the trimmed supplier name
        // changes.
        const QString sup = r.text(1).trimmed();
        if (sup != supplier) {
            supplier = sup;
            printHeading(engine, QStringLiteral("Supplier : ") + supplier, columns);
        }
        total += r.number(8);
        printRow(engine, columns,
                 {QString::number(r.integer(0)), dateText(r.text(2)),
                  r.text(3).trimmed().isEmpty() ? QStringLiteral("not issued") : dateText(r.text(3)),
                  r.text(4).trimmed(), QString::number(r.integer(5)), QString::number(r.integer(6)),
                  QString::number(r.integer(7)), money(r.number(8))});
        ++session().RecordsProcessed;
    });
    engine.CrLf();
    keepFooterClear(engine);
    engine.PrintLeft(QStringLiteral("Value of the open purchase orders : ") + money(total), 0.8);
    engine.CrLf();
}

// Turns a yyyyMMdd key into a yyyy-MM-dd day. An empty or invalid key gives an empty string.
QString isoFromKey(const QString &key) { return QDate::fromString(key, QStringLiteral("yyyyMMdd")).toString(Qt::ISODate); }

void printReceipts(PageEngine &engine, ReportTables &tables, const ParamValues &params)
{
    resetRecordCounters();
    Database &db = tables.database();
    // A day not given leaves that end open (the boxes refuse a blank day; a caller without them may not give one).
    const QString from = isoFromKey(params.fromKey).isEmpty() ? QStringLiteral("0000-01-01") : isoFromKey(params.fromKey);
    const QString to = isoFromKey(params.toKey).isEmpty() ? QStringLiteral("9998-12-31") : isoFromKey(params.toKey);
    // Days written as yyyy-MM-dd sort as text in date order, so a string comparison tests the
    // range.
    if (from > to)
        throw TamselError(QStringLiteral("The From date must not be after the To date."));
    const Justify R = Justify::Right;
    const QVector<Column> columns = {{QStringLiteral("Date"), 1.7, Justify::Left, 0.8},
                                     {QStringLiteral("PO #"), 0.8, R},
                                     {QStringLiteral("Part #"), 1.2},
                                     {QStringLiteral("Units"), 0.8, R},
                                     {QStringLiteral("Received By"), 2.4},
                                     {QStringLiteral("Receipt"), 2.6}};
    // The title row prints once at the top, since this report has no supplier headings.
    defineColumns(engine, columns);
    printTitleRow(engine, columns);
    auto c = [&db](const char *n) { return db.quoted(QString::fromLatin1(n)); };
    // rc_date keeps the day and the time: the days from..to are every time from `from` up to the day after `to`.
    const QString sql = QStringLiteral("SELECT %1, %2, %3, %4, %5, %6 FROM %7 WHERE %1 >= ? AND %1 < ? ORDER BY %1, %8")
                            .arg(c("rc_date"), c("rc_po"), c("rc_item"), c("rc_units"), c("rc_user"), c("rc_key"),
                                 c("poreceipt"), c("rc_id"));
    qint64 units = 0;
    // The upper bound is the day after `to`, so every time on the `to` day itself falls below it
    // and is included.
    db.select(sql, {from, QDate::fromString(to, Qt::ISODate).addDays(1).toString(Qt::ISODate)},
              [&](const Database::Row &r) {
                  const QString when = r.text(0).trimmed();
                  // The time is characters 11 to 18 of the stamp, the hh:mm:ss after the day and
                  // its separator.
                  printRow(engine, columns,
                           {dateText(when) + QLatin1Char(' ') + when.mid(11, 8), QString::number(r.integer(1)),
                            r.text(2).trimmed(), QString::number(r.integer(3)), r.text(4).trimmed(), r.text(5).trimmed()});
                  units += r.integer(3);
                  ++session().RecordsProcessed;
              });
    engine.CrLf();
    keepFooterClear(engine);
    engine.PrintLeft(QStringLiteral("Units received : ") + QString::number(units), 0.8);
    engine.CrLf();
}

void printPoSheet(PageEngine &engine, ReportTables &tables)
{
    resetRecordCounters();
    // The sheet prints the purchase order where the cursor stands. An empty table gives a page
    // saying so, not an error.
    TableCursor &po = tables.cursor(QStringLiteral("purchorder"), QStringLiteral("IndexName"));
    if (po.isEmpty()) {   // as the other sheets: the page, saying so
        engine.PrintLeft(QStringLiteral("There is no purchase order."), 0.5);
        engine.CrLf();
        return;
    }
    Database &db = tables.database();
    const qint64 id = po.field(QStringLiteral("po_id")).asInteger();
    const QString supplier = po.field(QStringLiteral("po_sup")).asString().trimmed();
    auto line = [&engine](const QString &label, const QString &value) {
        keepFooterClear(engine);
        engine.PrintLeft(label, 0.5);
        engine.PrintLeft(value, 2.3);
        engine.CrLf();
    };
    line(QStringLiteral("Purchase Order : "), QString::number(id));
    line(QStringLiteral("Supplier : "), supplier);
    // The supplier's address and how to reach it, from its row.
    const TableDef &sup = *findTable(QStringLiteral("supplier"));
    QStringList address;
    QString contact, phone, fax, terms;
    bool found = false;
    // A supplier name may appear on more than one row. The rows come in the indexname order and
    // only the first is used. When no row matches, the address and contact lines print blank.
    db.select(QStringLiteral("SELECT %1, %2, %3, %4, %5 FROM %6 WHERE %7 = ?%8")
                  .arg(db.quoted(QStringLiteral("sup_address")), db.quoted(QStringLiteral("sup_contact")),
                       db.quoted(QStringLiteral("sup_telephone")), db.quoted(QStringLiteral("sup_fax")),
                       db.quoted(QStringLiteral("sup_terms")), db.quoted(sup.name), db.quoted(QStringLiteral("sup_name")),
                       db.indexOrderSql(sup, QStringLiteral("indexname"))),
              {supplier}, [&](const Database::Row &r) {
                  if (found)
                      return;   // the first supplier of the name
                  found = true;
                  address = memoLines(r.text(0));
                  contact = r.text(1).trimmed();
                  phone = r.text(2).trimmed();
                  fax = r.text(3).trimmed();
                  terms = r.text(4).trimmed();
              });
    // Address lines are trimmed, and blank ones are left out so the block has no gaps.
    for (const QString &a : address)
        if (!a.trimmed().isEmpty())
            line(QString(), a.trimmed());
    line(QStringLiteral("Contact : "), contact);
    line(QStringLiteral("Telephone : "), phone);
    line(QStringLiteral("Fax : "), fax);
    line(QStringLiteral("Terms : "), terms);
    // The written and issued days print as stored, not through dateText.
    line(QStringLiteral("Written : "), po.field(QStringLiteral("po_date")).asString());
    const QString issued = po.field(QStringLiteral("po_issued")).asString();
    line(QStringLiteral("Issued : "), issued.isEmpty() ? QStringLiteral("not issued") : issued);
    line(QStringLiteral("Status : "), po.field(QStringLiteral("po_status")).asString().trimmed());
    engine.CrLf();

    const Justify R = Justify::Right;
    const QVector<Column> columns = {{QStringLiteral("Part #"), 1.0, Justify::Left, 0.5},
                                     {QStringLiteral("Short Desc."), 2.6},
                                     {QStringLiteral("Units"), 0.6, R},
                                     {QStringLiteral("Price"), 0.8, R},
                                     {QStringLiteral("Amount"), 0.9, R},
                                     {QStringLiteral("Expected"), 1.0}};
    defineColumns(engine, columns);
    printTitleRow(engine, columns);
    auto c = [&db](const char *n) { return db.quoted(QString::fromLatin1(n)); };
    double total = 0;
    // The lines of this purchase order come in pl_id order. Each amount is units times price, and
    // the amounts add up to the total.
    db.select(QStringLiteral("SELECT %1, %2, %3, %4, %5 FROM %6 WHERE %7 = ? ORDER BY %8")
                  .arg(c("pl_item"), c("pl_desc"), c("pl_units"), c("pl_price"), c("pl_expected"), c("poline"),
                       c("pl_po"), c("pl_id")),
              {id}, [&](const Database::Row &r) {
                  const double amount = double(r.integer(2)) * r.number(3);
                  total += amount;
                  printRow(engine, columns,
                           {r.text(0).trimmed(), r.text(1).trimmed(), QString::number(r.integer(2)), money(r.number(3)),
                            money(amount), dateText(r.text(4))});
                  ++session().RecordsProcessed;
              });
    engine.CrLf();
    keepFooterClear(engine);
    engine.PrintLeft(QStringLiteral("Total : ") + money(total), 0.5);
    engine.CrLf();
    // The purchase order's notes follow the total, one printed line per memo line. Each line keeps
    // clear of the footer.
    const QStringList notes = memoLines(po.field(QStringLiteral("po_notes")).asString());
    for (const QString &n : notes) {
        keepFooterClear(engine);
        engine.PrintLeft(n.trimmed(), 0.5);
        engine.CrLf();
    }
}

} // namespace

// Registers the four bodies under their catalogue names. Only the receipts body uses the
// parameters, which give its two days.
void registerPurchaseReports()
{
    registerRuleBody(QStringLiteral("items-to-reorder"),
                     [](PageEngine &e, ReportTables &t, const ParamValues &) { printItemsToReorder(e, t); });
    registerRuleBody(QStringLiteral("open-pos-by-supplier"),
                     [](PageEngine &e, ReportTables &t, const ParamValues &) { printOpenPos(e, t); });
    registerRuleBody(QStringLiteral("receipts-between-dates"),
                     [](PageEngine &e, ReportTables &t, const ParamValues &p) { printReceipts(e, t, p); });
    registerRuleBody(QStringLiteral("po-sheet"),
                     [](PageEngine &e, ReportTables &t, const ParamValues &) { printPoSheet(e, t); });
}

} // namespace tamsel
