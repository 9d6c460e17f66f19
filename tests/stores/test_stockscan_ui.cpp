// "Scan or type a stock number" on the stock-adjustment screen, typed as a scanner types it:
// the stock number, then Enter.  The item is picked as a double click picks it (its figures
// read again, the amounts ready); an unknown number is said so and picks nothing.
#include <gtest/gtest.h>
#include "app/session.h"
#include "stores/stockadjustscrn.h"
#include "testsupport.h"
#include "widgets/widgetfixture.h"
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

using namespace tamsel;
using tamsel::test::scalar;
using tamsel::test::WidgetFixture;

TEST(StockScan, AScannedNumberPicksTheItemToAdjust)
{
    WidgetFixture f;
    resetSession();
    session().CurrentUserName = "BEN";
    using tamsel::test::addRow;
    addRow(*f.t.db, "inventory", {{"inv_number", "1001"}, {"inv_short_desc", "BEARING"}, {"inv_onhand", "5"}});
    addRow(*f.t.db, "inventory", {{"inv_number", "2002"}, {"inv_short_desc", "MOTOR"}, {"inv_onhand", "2"}});
    addRow(*f.t.db, "inventory", {{"inv_number", "X-9"}, {"inv_short_desc", "FUSE"}, {"inv_onhand", "40"}});
    Tstockadjustscreen screen(*f.t.db, &f.window);
    screen.show();
    QLineEdit *box = screen.scanBox();
    ASSERT_NE(box, nullptr);
    auto scan = [&](const QString &typed) {
        box->setFocus();
        QTest::keyClicks(box, typed);
        QTest::keyClick(box, Qt::Key_Return);
    };

    // Unknown: said so, nothing picked.
    scan("7777");
    EXPECT_EQ(f.dlg.texts("message"), QStringList{"No stores item has the stock number \"7777\"."});
    EXPECT_FALSE(screen.acceptButton(StockFigure::OnHand)->isEnabled());

    // Known (in any case): the item in hand, the entries ready, the adjustment lands on it.
    for (const char *typed : {"2002", "x-9"}) {
        scan(typed);
        EXPECT_TRUE(box->text().isEmpty());
        EXPECT_EQ(screen.inventory()->field("inv_number").asString().trimmed(), QString(typed).toUpper());
        EXPECT_TRUE(screen.acceptButton(StockFigure::OnHand)->isEnabled());
    }
    screen.amount(StockFigure::OnHand)->setValue(-4);
    screen.accept(StockFigure::OnHand);
    EXPECT_EQ(scalar(*f.t.db, "SELECT inv_onhand FROM inventory WHERE inv_number = 'X-9'").toInt(), 36);
    EXPECT_EQ(scalar(*f.t.db, "SELECT inv_onhand FROM inventory WHERE inv_number = '2002'").toInt(), 2);
    resetSession();
}
