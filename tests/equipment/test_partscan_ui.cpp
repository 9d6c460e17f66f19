// "Scan or type a stock number" on a work order's "Assign Parts", typed as a scanner types it:
// the stock number, then Enter.  The item goes on the line being added (or on a new line),
// priced and described from the stores, with the stock in step; an unknown number and a user
// without the work-order right change nothing.
#include <gtest/gtest.h>
#include "app/access.h"
#include "app/screens.h"
#include "app/session.h"
#include "data/tablecursor.h"
#include "equipment/equipscrn.h"
#include "equipment/workorderspage_ui.h"
#include "testsupport.h"
#include "widgets/dbnavigator.h"
#include "widgets/widgetfixture.h"
#include <QApplication>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>

using namespace tamsel;
using tamsel::test::scalar;
using tamsel::test::WidgetFixture;

namespace {

struct Counter {
    WidgetFixture f;
    std::unique_ptr<Tequipmentscreen> screen;
    WorkOrdersPage *page = nullptr;
    explicit Counter(bool right)
    {
        resetSession();
        session().Rights.set(Right::inworkorders, right);
        using tamsel::test::addRow;
        addRow(*f.t.db, "equipment", {{"equipcode", "P-1"}, {"description", "PUMP"}});
        addRow(*f.t.db, "inventory", {{"inv_number", "0042"}, {"inv_short_desc", "V-BELT"}, {"inv_price", "12.50"},
                                      {"inv_onhand", "10"}});
        addRow(*f.t.db, "inventory", {{"inv_number", "AB-1"}, {"inv_short_desc", "SEAL"}, {"inv_price", "2"},
                                      {"inv_onhand", "10"}});
        addRow(*f.t.db, "workorder", {{"equipid", "1"}, {"task", "FIX PUMP"}, {"Closed", "False"},
                                      {"wotype", "REPAIR"}, {"created", "03/05/2024"}});
        screen = std::make_unique<Tequipmentscreen>(*f.t.db, &f.window);
        page = screen->page<WorkOrdersPage>();
        session().ScreenSelector = 8;
        screen->show();
        QApplication::setActiveWindow(screen.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(screen.get()));
        page->subTabs()->setCurrentIndex(int(WorkOrderTab::AssignParts));
    }
    ~Counter()
    {
        screen.reset();
        resetSession();
        clearScreens();
    }
    void scan(const QString &typed)
    {
        QLineEdit *box = page->partScanBox();
        box->setFocus();
        QTest::keyClicks(box, typed);
        QTest::keyClick(box, Qt::Key_Return);
    }
    QStringList lines()
    {
        QStringList out;
        QSqlQuery q = f.t.db->exec("SELECT woinvnumber, woinvsdesc, woinvprice FROM woparts ORDER BY wopartsid");
        while (q.next())
            out << QStringLiteral("%1|%2|%3").arg(q.value(0).toString().trimmed(), q.value(1).toString().trimmed(),
                                                  q.value(2).toString());
        return out;
    }
    qint64 onHand(const QString &item)
    {
        return scalar(*f.t.db, "SELECT inv_onhand FROM inventory WHERE inv_number = ?", {item}).toLongLong();
    }
};

} // namespace

TEST(PartScan, AScannedNumberPicksTheItemOfTheLine)
{
    Counter c(true);
    ASSERT_NE(c.page->partScanBox(), nullptr);
    // A scan with no line being added makes a new line on the work order in hand.
    c.scan("0042");
    EXPECT_EQ(c.lines(), QStringList{"0042|V-BELT|12.5"});
    EXPECT_TRUE(c.page->partScanBox()->text().isEmpty());
    // Units typed afterwards take from the stock, as on any line.
    TableCursor *parts = c.screen->table("woparts");
    parts->edit();
    parts->field("woinvunits").setAsString("3");
    c.page->subNavigator(WorkOrderTab::AssignParts)->click(DbNavigator::Post);
    EXPECT_EQ(c.onHand("0042"), 7);
    // A line being added takes the item scanned (the number in another case, as a hand types it).
    c.page->subNavigator(WorkOrderTab::AssignParts)->click(DbNavigator::Insert);
    c.scan("ab-1");
    EXPECT_EQ(c.lines(), (QStringList{"0042|V-BELT|12.5", "AB-1|SEAL|2"}));
    // An unknown number is refused and writes nothing.
    c.f.dlg.clear();
    c.scan("9999");
    EXPECT_EQ(c.f.dlg.texts("error"), QStringList{"No stores item has the stock number 9999."});
    EXPECT_EQ(c.lines().size(), 2);
    EXPECT_EQ(c.onHand("0042"), 7);
    EXPECT_EQ(c.onHand("AB-1"), 10);
}

TEST(PartScan, WithoutTheWorkOrderRightNothingIsCharged)
{
    Counter c(false);
    c.scan("0042");
    EXPECT_EQ(c.f.dlg.texts("error"), QStringList{"Insufficient Rights. See your Administrator."});
    EXPECT_TRUE(c.lines().isEmpty());
    EXPECT_TRUE(scalar(*c.f.t.db, "SELECT excep_thing FROM exception ORDER BY rowid DESC LIMIT 1")
                    .toString()
                    .endsWith("tried entering Work Order Data."));
}
