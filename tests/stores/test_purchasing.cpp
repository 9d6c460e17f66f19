// Reorder points, purchase orders and receiving: the reorder rule's cases, the on-order
// figure through issue, receipt and cancel, a receipt never counted twice, the rights, an
// older plant given the new tables, and the command line's reorder, order and receive.
#include <gtest/gtest.h>
#include "app/demoplant.h"
#include "app/helpers.h"
#include "app/session.h"
#include "app/tableexport.h"
#include "app/tableimport.h"
#include "data/tablecursor.h"
#include "reports/goldentext.h"
#include "reports/reportcatalogue.h"
#include "stores/purchasing.h"
#include "testsupport.h"
#include <QFileInfo>
#include <QRegularExpression>

using namespace tamsel;
using tamsel::test::scalar;

namespace {

// Each TEST_P below runs once for every store the TAMSEL_BOTH_STORES line instantiates.
class Purchasing : public tamsel::test::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // When StoreTest skips this store, the session and clock are not set up.
        if (IsSkipped())
            return;
        resetSession();
        session().CurrentUserName = "STORE KEEPER";
        session().Rights.set(Right::ininventory, true);
        session().Rights.set(Right::inpurchase, true);
        // The fixed clock sets the receipts' excep_date and the lines' expected dates: 2026-12-14
        // plus a lead of 7 days gives 2026-12-21.
        setClock([] { return QDateTime(QDate(2026, 12, 14), QTime(9, 5, 7)); });
    }
    void TearDown() override
    {
        setClock({});
        resetSession();
    }
    Database &db() { return *t().db; }
    // Every item gets a price of 2.5 and a lead of 7. An empty onOrder or reorder is stored as
    // given; the tests read it as no figure.
    void item(const QString &number, const QString &sup, const QString &onHand, const QString &onOrder,
              const QString &min, const QString &reorder = QString())
    {
        tamsel::test::addRow(db(), "inventory",
                             {{"inv_number", number}, {"inv_short_desc", "PART " + number}, {"inv_sup", sup},
                              {"inv_onHand", onHand}, {"inv_onorder", onOrder}, {"inv_min", min},
                              {"inv_reorder", reorder}, {"inv_price", "2.5"}, {"inv_lead", "7"}});
    }
    // The field name is pasted into the SQL and only the number is bound, so the tests pass fixed
    // column names.
    qint64 fig(const QString &number, const QString &field)
    {
        return scalar(db(), "SELECT " + field + " FROM inventory WHERE inv_number = ?", {number}).toLongLong();
    }
    QString status(qint64 po) { return scalar(db(), "SELECT po_status FROM purchorder WHERE po_id = ?", {po}).toString(); }
    int count(const QString &table) { return scalar(db(), "SELECT COUNT(*) FROM " + table).toInt(); }
    // An issued purchase order of one line.
    qint64 issued(const QString &number, qint64 units, const QString &sup = "ACME")
    {
        const qint64 po = makePurchaseOrder(db(), sup, {{number, units}}, "STORE KEEPER");
        issuePurchaseOrder(db(), po);
        return po;
    }
    // key is the receipt identity that repeats are checked against. over lets more units through
    // than the line still wants.
    ReceiptResult receive(qint64 po, const QString &number, qint64 units, const QString &key, bool over = false)
    {
        return receiveUnits(db(), {.po = po, .item = number, .units = units, .key = key, .allowOver = over,
                                   .user = "STORE KEEPER"});
    }
};
TAMSEL_BOTH_STORES(Purchasing);

} // namespace

TEST(ReorderRule, QuantityBringsTheItemBackToItsPoint)
{
    // The cases fit this rule: shortfall = minimum − (onHand + onOrder), 0 when not positive, else
    // the larger of it and the reorder quantity. For example, 3 + 1 against 5 leaves 1, and 0 + 0
    // against 50 with a reorder of 12 gives 50.
    const struct {
        qint64 onHand, onOrder, minimum, reorder, expect;
        const char *why;
    } cases[] = {
        {3, 0, 5, 0, 2, "back to the minimum"},
        {3, 2, 5, 0, 0, "on order counts: not below"},
        {3, 1, 5, 0, 1, "on order counts: the rest"},
        {5, 0, 5, 0, 0, "at the minimum is not below"},
        {3, 0, 5, 12, 12, "the reorder quantity when set"},
        {0, 0, 50, 12, 50, "raised to the shortfall when that is larger"},
        {-4, 0, 2, 0, 6, "a negative on hand is short by more"},
        {0, 0, 0, 10, 0, "no minimum: never below"},
        {3, 0, 5, -1, 2, "a reorder quantity below 0 counts as none"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(reorderQuantity(c.onHand, c.onOrder, c.minimum, c.reorder), c.expect) << c.why;
}

TEST_P(Purchasing, ReorderListBySupplierWithOnOrderCountedAndItemsWithoutSupplier)
{
    item("B2", "ZED", "1", "", "4");          // no on order counts as 0: 3
    item("A1", "ACME", "3", "1", "5", "10");  // reorder quantity 10
    item("A0", "ACME", "9", "0", "5");        // above: not listed
    item("A2", "ACME", "3", "2", "5");        // on order brings it to the minimum
    item("N1", "", "0", "0", "2");            // no supplier: listed first
    const auto list = reorderList(db());
    QStringList got;
    for (const auto &it : list)
        got << it.supplier + "/" + it.number + "=" + QString::number(it.quantity);
    // N1, with an empty supplier, sorts first. A1 is short by 1 but its reorder of 10 wins. B2 is
    // 4 − 1 = 3. A2, at 3 + 2 = 5, and A0 are not below.
    EXPECT_EQ(got, QStringList({"/N1=2", "ACME/A1=10", "ZED/B2=3"}));
    // The supplier filter matches ZED despite the blanks around it.
    EXPECT_EQ(reorderList(db(), " ZED ").size(), 1u);
    // N1, A1 and B2 are below their points.
    EXPECT_EQ(itemsBelowReorderPoint(db()), 3);

    // One purchase order per supplier, issued: on order covers the shortfall, so nothing is
    // below any more but the item without a supplier, which is named and not ordered.
    const ReorderRun run = orderFromReorder(db(), QString(), "STORE KEEPER");
    ASSERT_EQ(run.orders.size(), 2u);
    EXPECT_EQ(run.orders[0].supplier, "ACME");
    EXPECT_EQ(run.orders[1].supplier, "ZED");
    EXPECT_EQ(run.withoutSupplier, QStringList({"N1"}));
    // A1 had 1 on order; the order adds its 10, giving 11.
    EXPECT_EQ(fig("A1", "inv_onorder"), 11);
    EXPECT_EQ(fig("B2", "inv_onorder"), 3);
    // Expected date: the clock's 2026-12-14 plus the item's lead of 7 days.
    EXPECT_EQ(scalar(db(), "SELECT pl_expected FROM poline WHERE pl_item = 'A1'").toString(), "2026-12-21");
    EXPECT_EQ(status(run.orders[0].po), postatus::Open);
    // Only N1, which has no supplier and was not ordered, is still below.
    EXPECT_EQ(itemsBelowReorderPoint(db()), 1);
    // Ordering again orders nothing twice.
    EXPECT_TRUE(orderFromReorder(db(), QString(), "STORE KEEPER").orders.empty());
    // Still the two orders of the first run.
    EXPECT_EQ(count("purchorder"), 2);
}

TEST_P(Purchasing, PartReceiptThenTheRestThenNoMore)
{
    item("P1", "ACME", "2", "0", "5");
    const qint64 po = makePurchaseOrder(db(), "ACME", {{"P1", 10}}, "STORE KEEPER");
    EXPECT_EQ(fig("P1", "inv_onorder"), 0) << "not issued yet: nothing on order";
    EXPECT_THROW(receive(po, "P1", 1, "K0"), PurchaseError) << "nothing is received before issue";
    issuePurchaseOrder(db(), po);
    EXPECT_EQ(fig("P1", "inv_onorder"), 10);
    // An order already issued cannot be issued again.
    EXPECT_THROW(issuePurchaseOrder(db(), po), PurchaseError);
    EXPECT_THROW(addPoLine(db(), po, {"P1", 1}), PurchaseError) << "an issued order's lines are fixed";

    // 4 of the 10: on hand 2 + 4 = 6, on order 10 − 4 = 6, and the order is part received.
    ReceiptResult r = receive(po, "P1", 4, "K1");
    EXPECT_FALSE(r.repeated);
    EXPECT_EQ(r.received, 4);
    EXPECT_EQ(r.status, postatus::PartReceived);
    EXPECT_EQ(fig("P1", "inv_onHand"), 6);
    EXPECT_EQ(fig("P1", "inv_onorder"), 6);
    EXPECT_EQ(status(po), postatus::PartReceived);
    // Each receipt writes an exception row naming the order, item, units and user, dated by the
    // fixed clock.
    const QString where = scalar(db(), "SELECT excep_where FROM exception").toString();
    EXPECT_EQ(where, QString("Stock Receipt(PO %1 item P1 units 4) STORE KEEPER").arg(po));
    EXPECT_EQ(scalar(db(), "SELECT excep_date FROM exception").toString(), "2026-12-14 09:05:07");

    // The remaining 6: on hand 12, nothing on order, the order Received; one exception and one
    // receipt row for each of the two receipts.
    r = receive(po, "P1", 6, "K2");
    EXPECT_EQ(r.status, postatus::Received);
    EXPECT_EQ(fig("P1", "inv_onHand"), 12);
    EXPECT_EQ(fig("P1", "inv_onorder"), 0);
    EXPECT_EQ(count("exception"), 2);
    EXPECT_EQ(count("poreceipt"), 2);
    EXPECT_THROW(cancelPurchaseOrder(db(), po), PurchaseError) << "a received order is not cancelled";
}

TEST_P(Purchasing, OverReceiptRefusedUnlessAllowedAndOnOrderNeverGoesPastTheLine)
{
    item("O1", "ACME", "0", "7", "5");   // 7 on order by hand before the purchase order
    // The 7 already on order plus the line's 3 gives 10.
    const qint64 po = issued("O1", 3);
    EXPECT_EQ(fig("O1", "inv_onorder"), 10);
    // The error is caught to read its figure: the line still wants 3 and 5 are offered.
    try {
        receive(po, "O1", 5, "OV1");
        ADD_FAILURE() << "an over-receipt was let through";
    } catch (const OverReceiptError &e) {
        EXPECT_EQ(e.outstanding(), 3);
    }
    EXPECT_EQ(fig("O1", "inv_onHand"), 0);
    EXPECT_EQ(count("exception") + count("poreceipt"), 0) << "a refused receipt leaves nothing";

    // Allowed: all five come in, but on order falls only by the three the line had.
    const ReceiptResult r = receive(po, "O1", 5, "OV1", true);
    EXPECT_EQ(r.received, 5);
    EXPECT_EQ(r.status, postatus::Received);
    EXPECT_EQ(fig("O1", "inv_onHand"), 5);
    // 10 − 3 = 7: only the line's 3 come off, not the 5 received.
    EXPECT_EQ(fig("O1", "inv_onorder"), 7);
}

TEST_P(Purchasing, CancelAfterPartReceiptTakesOnlyWhatRemainsOffOrder)
{
    item("C1", "ACME", "0", "0", "5");
    item("C2", "ACME", "0", "0", "5");
    const qint64 po = makePurchaseOrder(db(), "ACME", {{"C1", 8}, {"C2", 4}}, "STORE KEEPER");
    issuePurchaseOrder(db(), po);
    receive(po, "C1", 3, "CX1");
    receive(po, "C2", 4, "CX2");
    // C2 is received in full but C1 has 3 of 8, so the order stays part received.
    EXPECT_EQ(status(po), postatus::PartReceived);
    cancelPurchaseOrder(db(), po);
    EXPECT_EQ(status(po), postatus::Cancelled);
    // The cancel takes off only C1's remaining 5 (8 − 3); C2 had nothing left on order.
    EXPECT_EQ(fig("C1", "inv_onorder"), 0);
    EXPECT_EQ(fig("C2", "inv_onorder"), 0);
    // The 3 already received stay on hand.
    EXPECT_EQ(fig("C1", "inv_onHand"), 3);
    EXPECT_THROW(cancelPurchaseOrder(db(), po), PurchaseError);
    EXPECT_THROW(receive(po, "C1", 1, "CX3"), PurchaseError);
    EXPECT_EQ(fig("C1", "inv_onorder"), 0) << "a refused second cancel changes nothing";

    // A purchase order cancelled before it was issued had nothing on order.
    const qint64 draft = makePurchaseOrder(db(), "ACME", {{"C1", 8}}, "STORE KEEPER");
    cancelPurchaseOrder(db(), draft);
    EXPECT_EQ(fig("C1", "inv_onorder"), 0);
    // A cancelled draft can no longer be issued.
    EXPECT_THROW(issuePurchaseOrder(db(), draft), PurchaseError);
}

TEST_P(Purchasing, ARepeatedReceiptIdentityIsCountedOnce)
{
    item("R1", "ACME", "0", "0", "5");
    const qint64 po = issued("R1", 10);
    // The first receipt, under key SCAN-0001: on hand 2, on order 8.
    receive(po, "R1", 2, "SCAN-0001");
    // The retry after a lost answer: the same identity, line and units.
    const ReceiptResult again = receive(po, "R1", 2, "SCAN-0001");
    // The repeat reports the first receipt's units and on hand and changes nothing.
    EXPECT_TRUE(again.repeated);
    EXPECT_EQ(again.received, 2);
    EXPECT_EQ(again.onHand, 2);
    EXPECT_EQ(fig("R1", "inv_onHand"), 2);
    EXPECT_EQ(fig("R1", "inv_onorder"), 8);
    EXPECT_EQ(count("exception"), 1);
    EXPECT_EQ(count("poreceipt"), 1);
    // The same identity for another number of units is refused, not counted.
    EXPECT_THROW(receive(po, "R1", 3, "SCAN-0001"), PurchaseError);
    EXPECT_EQ(fig("R1", "inv_onHand"), 2);
    // The store itself refuses a second row with the identity, whoever writes it.
    EXPECT_THROW(db().write([&] {
        db().exec("INSERT INTO poreceipt (rc_key, rc_po, rc_units) VALUES ('SCAN-0001', ?, 1)", {po});
    }),
                 DbError);
    EXPECT_THROW(receive(po, "R1", 1, ""), PurchaseError) << "a receipt needs an identity";
}

TEST_P(Purchasing, RightsAreCheckedByTheRulesAndRefusalsRecorded)
{
    item("G1", "ACME", "0", "0", "5");
    const qint64 po = issued("G1", 4);
    const struct {
        bool inventory, purchase;
    } lacks[] = {{true, false}, {false, true}};
    int refusals = 0;
    for (const auto &l : lacks) {
        session().Rights.set(Right::ininventory, l.inventory);
        session().Rights.set(Right::inpurchase, l.purchase);
        EXPECT_THROW(makePurchaseOrder(db(), "ACME", {{"G1", 1}}, "X"), TamselError);
        EXPECT_THROW(issuePurchaseOrder(db(), po), TamselError);
        EXPECT_THROW(orderFromReorder(db(), QString(), "X"), TamselError);
        EXPECT_THROW(receive(po, "G1", 1, "G-1"), TamselError);
        EXPECT_THROW(cancelPurchaseOrder(db(), po), TamselError);
        // Each refused call should leave one "tried entering Purchase Orders." exception row, so
        // five per pair.
        refusals += 5;
    }
    // Only the order made by issued() exists; nothing was received, and its 4 units are still on
    // order.
    EXPECT_EQ(count("purchorder"), 1);
    EXPECT_EQ(fig("G1", "inv_onHand"), 0);
    EXPECT_EQ(fig("G1", "inv_onorder"), 4);
    EXPECT_EQ(scalar(db(), "SELECT COUNT(*) FROM exception WHERE excep_thing LIKE '%tried entering Purchase Orders.'")
                  .toInt(),
              refusals);
}

TEST_P(Purchasing, AnOlderPlantGetsTheNewTablesAndFieldsWhenOpened)
{
    // The store is made to look older by dropping the three purchasing tables and the two new
    // columns.
    for (const char *sql : {"DROP TABLE poreceipt", "DROP TABLE poline", "DROP TABLE purchorder",
                            "ALTER TABLE inventory DROP COLUMN inv_reorder", "ALTER TABLE employee DROP COLUMN inpurchase"})
        db().exec(QString::fromLatin1(sql));
    // Columns are listed before tables, with each table qualifying its column.
    EXPECT_EQ(db().missingSchemaItems(),
              QStringList({"employee.inpurchase", "inventory.inv_reorder", "purchorder", "poline", "poreceipt"}));
    // The database is closed first so the reopen works on the file itself. Opening it adds back
    // every missing table, field and index.
    t().db.reset();
    t().db = Database::open(t().path);
    EXPECT_TRUE(db().missingSchemaItems().isEmpty()) << db().missingSchemaItems().join(", ").toStdString();
    EXPECT_TRUE(db().missingIndexes().isEmpty()) << db().missingIndexes().join(", ").toStdString();
    // A full issue and receipt works on the upgraded store.
    item("U1", "ACME", "0", "0", "5");
    const qint64 po = issued("U1", 5);
    receive(po, "U1", 5, "UP-1");
    EXPECT_EQ(fig("U1", "inv_onHand"), 5);
}

// ---------------------------------------------------------------- the reports

namespace {

// A small plant: two suppliers, three items, a purchase order part received and one written.
class PurchaseReports : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetSession();
        session().CurrentUserName = "ANNA STORES";
        session().Rights.set(Right::ininventory, true);
        session().Rights.set(Right::inpurchase, true);
        setClock([] { return QDateTime(QDate(2026, 12, 14), QTime(9, 5, 7)); });
        Database &db = *t.db;
        tamsel::test::addRow(db, "company", {{"company_name", "NORTHERN PULP"}});
        tamsel::test::addRow(db, "supplier", {{"sup_name", "ACME BEARINGS"}, {"sup_address", "1 MILL ROAD\r\nLAKETOWN"},
                                              {"sup_contact", "R. ROLL"}, {"sup_telephone", "(555)-200-1000"},
                                              {"sup_terms", "30 DAYS"}});
        tamsel::test::addRow(db, "supplier", {{"sup_name", "VOLTA ELECTRIC"}});
        auto item = [&db](const char *n, const char *d, const char *s, const char *onHand, const char *min,
                          const char *reorder, const char *price) {
            tamsel::test::addRow(db, "inventory", {{"inv_number", n}, {"inv_short_desc", d}, {"inv_sup", s},
                                                   {"inv_onHand", onHand}, {"inv_min", min}, {"inv_reorder", reorder},
                                                   {"inv_price", price}, {"inv_lead", "10"}});
        };
        item("1001", "BEARING 6205", "ACME BEARINGS", "2", "10", "", "8.4");
        item("1002", "SEAL 45MM", "ACME BEARINGS", "0", "4", "12", "12.1");
        item("2001", "FUSE 10A", "VOLTA ELECTRIC", "1", "5", "", "0.95");
        // Item 1001: 8 units at 8.0 in place of its price; item 1002: 12 at its price of 12.1. The
        // value is 8 × 8.0 + 12 × 12.1 = 209.20.
        po = makePurchaseOrder(db, "ACME BEARINGS", {{"1001", 8, 8.0}, {"1002", 12}}, "ANNA STORES");
        issuePurchaseOrder(db, po);
        // 3 of 1001 received under GR-1: on hand 5, on order 5, the order part received.
        receiveUnits(db, {.po = po, .item = "1001", .units = 3, .key = "GR-1", .user = "ANNA STORES"});
        // Written but never issued, so its 4 units of 2001 are not on order.
        written = makePurchaseOrder(db, "VOLTA ELECTRIC", {{"2001", 4}}, "ANNA STORES");
        tables = std::make_unique<reports::ReportTables>(db);
    }
    void TearDown() override
    {
        tables.reset();
        setClock({});
        resetSession();
    }
    // params, when given, replace the request's defaults. The report is rendered to plain text for
    // comparing.
    QString run(const char *name, const reports::ParamValues *params = nullptr)
    {
        const reports::ReportEntry *e = reports::findReport(QString::fromLatin1(name));
        EXPECT_TRUE(e && e->available()) << name;
        if (!e)
            return QString();
        reports::ReportRequest request;
        if (params)
            request.params = *params;
        return reports::toPlainText(reports::buildDocument(reports::buildReport(*e, *tables, request)));
    }
    tamsel::test::TempDb t;
    std::unique_ptr<reports::ReportTables> tables;
    qint64 po = 0, written = 0;
};

} // namespace

TEST_F(PurchaseReports, ThePoSheetAsAGoldenText)
{
    // The sheet prints the order the purchorder cursor is on, so the cursor is moved to po first.
    ASSERT_TRUE(tables->cursor("purchorder", "IndexName").gotoRowId(po));
    const QString text = run("po-sheet");
    tamsel::test::updateGolden("po_sheet.txt", text);
    EXPECT_EQ(text, tamsel::test::golden("po_sheet.txt"));
    EXPECT_TRUE(text.contains(QString("P U R C H A S E  O R D E R [ %1 ]").arg(po))) << text.toStdString();
    // The order's two lines.
    EXPECT_TRUE(text.contains("Records Processed : 2")) << text.toStdString();
}

TEST_F(PurchaseReports, ReorderOpenOrdersAndReceipts)
{
    // 1001 and 1002 are covered by the open order; 2001 is on a written order only (not on order).
    QStringList lines = tamsel::test::bodyLines(run("items-to-reorder"));
    // 1001, at 5 + 5, and 1002, at 0 + 12, meet their minimums. 2001 is short by 5 − 1 = 4, worth
    // 4 × 0.95 = 3.80.
    EXPECT_EQ(lines, (QStringList{"Supplier : VOLTA ELECTRIC",
                                  "Part # Short Desc. On Hand On Order Min Reorder To Order Price Value",
                                  "2001 FUSE 10A 1 0 5 4 0.95 3.80", "Value of the items to reorder : 3.80"}));

    lines = tamsel::test::bodyLines(run("open-pos-by-supplier"));
    // Ordered 8 + 12 = 20 and received 3. The total is 209.20 + 3.80 = 213.00, the written order
    // included.
    EXPECT_EQ(lines, (QStringList{"Supplier : ACME BEARINGS",
                                  "PO # Written Issued Status Lines Ordered Received Value",
                                  QString("%1 12/14/2026 12/14/2026 part received 2 20 3 209.20").arg(po),
                                  "Supplier : VOLTA ELECTRIC",
                                  "PO # Written Issued Status Lines Ordered Received Value",
                                  QString("%1 12/14/2026 not issued open 1 4 0 3.80").arg(written),
                                  "Value of the open purchase orders : 213.00"}));

    // Both keys on the receipt's day, so the 09:05:07 receipt falls inside; the next day shows
    // none and a total of 0.
    reports::ParamValues days = reports::ParamValues::fromSession();
    days.fromKey = "20261214";
    days.toKey = "20261214";
    lines = tamsel::test::bodyLines(run("receipts-between-dates", &days));
    EXPECT_EQ(lines, (QStringList{"Date PO # Part # Units Received By Receipt",
                                  QString("12/14/2026 09:05:07 %1 1001 3 ANNA STORES GR-1").arg(po),
                                  "Units received : 3"}));
    days.fromKey = days.toKey = "20261215";
    lines = tamsel::test::bodyLines(run("receipts-between-dates", &days));
    EXPECT_EQ(lines, (QStringList{"Date PO # Part # Units Received By Receipt", "Units received : 0"}));
}

TEST_F(PurchaseReports, OrdersLinesAndReceiptsGoThroughTheCsvFilesWhole)
{
    tamsel::test::TempDb other;
    for (const char *table : {"purchorder", "poline", "poreceipt"}) {
        SCOPED_TRACE(table);
        // Each table is exported, imported into an empty store and exported again; the two files
        // must match byte for byte.
        const QByteArray csv = exportTableCsv(*t.db, table);
        const ImportResult r = importCsv(*other.db, table, csv, {});
        EXPECT_FALSE(r.fileRejected) << (r.problems.empty() ? std::string() : r.problems.front().reason.toStdString());
        EXPECT_EQ(exportTableCsv(*other.db, table), csv);
        // The same file again: the numbers and the receipt identity are already there.
        EXPECT_TRUE(importCsv(*other.db, table, csv, {}).fileRejected);
    }
}

// ---------------------------------------------------------------- the command line

namespace {

// The program's folder comes from the TAMSEL_BIN_DIR definition given at build time.
QString cliPath() { return QStringLiteral(TAMSEL_BIN_DIR "/tamsel-cli"); }

} // namespace

TEST(PurchaseCli, ReorderOrderReceiveWithStatusesAndRetries)
{
    ASSERT_TRUE(QFileInfo::exists(cliPath()));
    tamsel::test::TempDb t;
    // A demo plant dated today supplies the users, suppliers and items the commands use.
    fillDemoPlant(*t.db, QDate::currentDate());
    const QString ini = t.file("tamsel.INI");
    // Every run names the test database and a settings file, and sends the password and a newline
    // on standard input.
    auto run = [&](const QStringList &args, const QByteArray &password = "STORES2026") {
        return tamsel::test::runProgram(cliPath(), QStringList{"--database", t.path, "--settings", ini} + args,
                                        password + "\n");
    };
    auto onHand = [&](const char *n) {
        return scalar(*t.db, "SELECT inv_onHand FROM inventory WHERE inv_number = ?", {QString(n)}).toLongLong();
    };

    auto r = run({"reorder", "--csv", "--user", "STORES"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    r.out.replace("\r\n", "\n");   // CSV records end with CR LF
    EXPECT_TRUE(r.out.startsWith("supplier,item,description,onhand,onorder,minimum,reorder,quantity\n")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("NORTHERN BEARINGS,1003,SHAFT SEAL 45MM,3,0,5,,2\n")) << r.out.toStdString();
    // The output's lines minus the header line is the number of items the listing holds; it must
    // match the items below their points.
    const int below = int(r.out.count('\n')) - 1;
    EXPECT_EQ(below, itemsBelowReorderPoint(*t.db));

    // The fitter may not order (status 3); nothing is ordered.
    r = run({"order", "--from-reorder", "--user", "FITTER"}, "FIT2026");
    EXPECT_EQ(r.status, 3) << r.err.toStdString();
    EXPECT_EQ(scalar(*t.db, "SELECT COUNT(*) FROM purchorder").toInt(), 0);
    // --units alongside --from-reorder is refused with status 2.
    r = run({"order", "--from-reorder", "--units", "3", "--user", "STORES"});
    EXPECT_EQ(r.status, 2);

    r = run({"order", "--from-reorder", "--user", "STORES"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    // The number of the order made for NORTHERN BEARINGS is read from its output line.
    const QRegularExpression poLine("^PO (\\d+) NORTHERN BEARINGS: ", QRegularExpression::MultilineOption);
    const auto m = poLine.match(r.out);
    ASSERT_TRUE(m.hasMatch()) << r.out.toStdString();
    const QString po = m.captured(1);
    EXPECT_EQ(itemsBelowReorderPoint(*t.db), 0);

    const qint64 before = onHand("1003");
    // One unit under receipt GI-77; the same command is then run again as a retry.
    const QStringList receive = {"receive", "--po", po, "--item", "1003", "--units", "1", "--receipt", "GI-77", "--user", "STORES"};
    r = run(receive);
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    r = run(receive);   // the retry
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("already recorded")) << r.out.toStdString();
    // The retry reports the receipt as already recorded, and on hand rises only once.
    EXPECT_EQ(onHand("1003"), before + 1);

    // More than is still to come: refused without --over (status 2), taken with it.
    r = run({"receive", "--po", po, "--item", "1003", "--units", "9", "--user", "STORES"});
    EXPECT_EQ(r.status, 2) << r.out.toStdString();
    EXPECT_TRUE(r.err.contains("--over")) << r.err.toStdString();
    EXPECT_EQ(onHand("1003"), before + 1);
    // 9 units is more than the order still has to come, so only --over takes it; on hand rises by
    // the 9.
    r = run({"receive", "--po", po, "--item", "1003", "--units", "9", "--over", "--user", "STORES"});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(onHand("1003"), before + 10);

    // An unknown order number and a receipt of 0 units are both refused with status 2.
    r = run({"receive", "--po", "999", "--item", "1003", "--units", "1", "--user", "STORES"});
    EXPECT_EQ(r.status, 2);
    r = run({"receive", "--po", po, "--item", "1003", "--units", "0", "--user", "STORES"});
    EXPECT_EQ(r.status, 2);

    // By hand, then cancelled: on order back where it was.
    const qint64 onOrder = scalar(*t.db, "SELECT inv_onorder FROM inventory WHERE inv_number = '2001'").toLongLong();
    // The supplier typed in lower case still finds VOLTA ELECTRIC, and the order puts its 40 on
    // order at once.
    r = run({"order", "--supplier", "volta electric", "--item", "2001", "--units", "40", "--user", "STORES"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QString handPo = QRegularExpression("^PO (\\d+) VOLTA ELECTRIC").match(r.out).captured(1);
    ASSERT_FALSE(handPo.isEmpty()) << r.out.toStdString();
    EXPECT_EQ(scalar(*t.db, "SELECT inv_onorder FROM inventory WHERE inv_number = '2001'").toLongLong(), onOrder + 40);
    // Cancelling takes the 40 back off, so on order returns to its figure before the order.
    r = run({"order", "--cancel", handPo, "--user", "STORES"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(scalar(*t.db, "SELECT inv_onorder FROM inventory WHERE inv_number = '2001'").toLongLong(), onOrder);
}
