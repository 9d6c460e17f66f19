// The Purchase Orders screen: an order typed, its lines in the grid, issued, received with the
// over-receipt asked first, lines fixed once issued, and every change refused without the
// purchase right (the rule refuses, the screen shows the box).
#include <gtest/gtest.h>
#include "../widgets/widgetfixture.h"
#include "app/helpers.h"
#include "app/session.h"
#include "stores/purchasescrn.h"
#include "stores/purchasing.h"
#include "widgets/dbgrid.h"
#include "widgets/dblookupcombo.h"
#include "widgets/dbnavigator.h"
#include <QPushButton>

using namespace tamsel;
using tamsel::test::WidgetFixture;
using tamsel::test::scalar;

namespace {

// Each test gets a user named "ANNA STORES" with both the inventory and the purchase right, one
// supplier, and one item 1001 with 2 on hand, a minimum of 10 and a price of 8.4. The screens are
// built on this fixture's database and window, and their boxes and answers go through f.dlg.
struct PoScreenFixture : WidgetFixture {
    PoScreenFixture()
    {
        resetSession();
        session().CurrentUserName = "ANNA STORES";
        session().Rights.set(Right::ininventory, true);
        session().Rights.set(Right::inpurchase, true);
        tamsel::test::addRow(*t.db, "supplier", {{"sup_name", "ACME BEARINGS"}});
        tamsel::test::addRow(*t.db, "inventory", {{"inv_number", "1001"}, {"inv_short_desc", "BEARING 6205"},
                                                  {"inv_sup", "ACME BEARINGS"}, {"inv_onHand", "2"},
                                                  {"inv_min", "10"}, {"inv_price", "8.4"}});
    }
    // The session is reset again when the fixture goes, so the user and rights set here do not
    // reach the next test.
    ~PoScreenFixture() { resetSession(); }
    // Reads a field of the inventory table's only row, with NULL read as 0. The query has no
    // WHERE, so it relies on the fixture holding just the one item.
    qint64 figure(const char *field)
    {
        return scalar(*t.db, QString("SELECT COALESCE(%1, 0) FROM inventory").arg(field)).toLongLong();
    }
};

} // namespace

TEST(PurchaseOrderScreen, TypedIssuedAndReceivedWithTheOverReceiptAskedFirst)
{
    PoScreenFixture f;
    Tpurchaseorderscreen screen(*f.t.db, &f.window);
    TableCursor *po = screen.purchorder();
    TableCursor *lines = screen.poline();

    // Insert, choose the supplier, Post: the order is stored Open, with the logged-in user as
    // po_user.
    screen.navigator()->click(DbNavigator::Insert);
    ASSERT_TRUE(screen.supplierBox()->choose("ACME BEARINGS"));
    screen.navigator()->click(DbNavigator::Post);
    ASSERT_TRUE(f.dlg.texts("error").isEmpty()) << f.dlg.last().toStdString();
    EXPECT_EQ(po->field("po_status").asString(), postatus::Open);
    EXPECT_EQ(po->field("po_user").asString(), "ANNA STORES");

    // A line typed on the grid's cursor and posted by the lines navigator: the item's description and price come in.
    screen.linesNavigator()->click(DbNavigator::Insert);
    lines->field("pl_item").setAsString("1001");
    lines->field("pl_units").setAsString("6");
    screen.linesNavigator()->click(DbNavigator::Post);
    ASSERT_TRUE(f.dlg.texts("error").isEmpty()) << f.dlg.last().toStdString();
    EXPECT_EQ(scalar(*f.t.db, "SELECT pl_desc FROM poline").toString(), "BEARING 6205");
    EXPECT_DOUBLE_EQ(scalar(*f.t.db, "SELECT pl_price FROM poline").toDouble(), 8.4);

    // Issuing puts the line's 6 units on the item's on-order figure.
    screen.issueButton()->click();
    EXPECT_EQ(f.figure("inv_onorder"), 6);
    // Issued: the lines are fixed.
    screen.linesNavigator()->click(DbNavigator::Insert);
    EXPECT_FALSE(f.dlg.texts("error").isEmpty());
    // The refused insert leaves the lines cursor browsing, not inserting.
    EXPECT_EQ(lines->state(), TableCursor::State::Browse);
    // Cleared so that the error checks after the receipts see only their own boxes.
    f.dlg.clear();

    // Eight of six: asked first; "no" receives nothing, "yes" all eight.
    f.dlg.inputAnswers.push_back(QString("8"));
    // First try: 8 units typed and the over-receipt question answered no, so on hand stays at 2.
    f.dlg.confirmAnswers.push_back(false);
    screen.receiveButton()->click();
    EXPECT_EQ(f.figure("inv_onHand"), 2);
    f.dlg.inputAnswers.push_back(QString("8"));
    f.dlg.confirmAnswers.push_back(true);
    // Second try answered yes: on hand 2 + 8 = 10, on order falls from 6 to 0 and not below, the
    // order is Received, and one receipt row is written.
    screen.receiveButton()->click();
    EXPECT_TRUE(f.dlg.texts("error").isEmpty()) << f.dlg.last().toStdString();
    EXPECT_EQ(f.figure("inv_onHand"), 10);
    EXPECT_EQ(f.figure("inv_onorder"), 0);
    EXPECT_EQ(po->field("po_status").asString(), postatus::Received);
    EXPECT_EQ(scalar(*f.t.db, "SELECT COUNT(*) FROM poreceipt").toInt(), 1);
}

TEST(PurchaseOrderScreen, WithoutThePurchaseRightEveryChangeIsRefused)
{
    PoScreenFixture f;
    // The order is made while the right is still held, so the screen opens on an existing order.
    const qint64 id = makePurchaseOrder(*f.t.db, "ACME BEARINGS", {{"1001", 4}}, "ANNA STORES");
    session().Rights.set(Right::inpurchase, false);
    Tpurchaseorderscreen screen(*f.t.db, &f.window);
    ASSERT_EQ(screen.purchorder()->field("po_id").asInteger(), id);
    screen.issueButton()->click();
    EXPECT_EQ(f.dlg.texts("error").value(0), "Insufficient Rights. See your Administrator.");
    // Reorder and Insert are tried without the right too; neither makes an order nor puts anything
    // on order.
    screen.reorderButton()->click();
    screen.navigator()->click(DbNavigator::Insert);
    EXPECT_EQ(screen.purchorder()->state(), TableCursor::State::Browse);
    EXPECT_EQ(f.figure("inv_onorder"), 0);
    EXPECT_EQ(scalar(*f.t.db, "SELECT COUNT(*) FROM purchorder").toInt(), 1);
    // At least one exception row per refused change: issue, reorder and insert.
    EXPECT_GE(scalar(*f.t.db, "SELECT COUNT(*) FROM exception WHERE excep_thing LIKE '%Purchase Orders.'").toInt(), 3);
}
