// The stores screens: the inventory finds and picture, the stock-adjustment entry, the
// supplier e-mail, telephone and quick find grid, and the listings each screen prints.
#include <gtest/gtest.h>
#include "../widgets/widgetfixture.h"
#include "admin/RecNoLbl.h"
#include "app/helpers.h"
#include "app/session.h"
#include "reports/reportcatalogue.h"
#include "stores/inventoryscrn.h"
#include "stores/stockadjustscrn.h"
#include "stores/supplierscrn.h"
#include "widgets/dbedit.h"
#include "widgets/dbgrid.h"
#include "widgets/dbimage.h"
#include "widgets/dbnavigator.h"
#include "widgets/infobar.h"
#include <QAction>
#include <QImage>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>

using namespace tamsel;
using tamsel::test::WidgetFixture;

namespace {

using tamsel::test::scalar;

// Adds three items in an order that matches neither number order (1001, 2001, 3001) nor
// description order (BEARING, FUSE, PUMP), so a walk shows which order the cursor follows; the
// fuse is left with an empty on-hand figure.
void addItems(WidgetFixture &f)
{
    for (const auto &[number, desc, onHand] : std::vector<std::tuple<QString, QString, QString>>{
             {"3001", "PUMP IMPELLER", "2"}, {"1001", "BEARING 6205", "5"}, {"2001", "FUSE 10A", ""}})
        tamsel::test::addRow(*f.t.db, "inventory",
                             {{"inv_number", number}, {"inv_short_desc", desc}, {"inv_onhand", onHand}});
}

} // namespace

// Small letters and trailing blanks in the answer still find "FUSE 10A", and the find changes the
// cursor's order until another find changes it back, not just for one lookup.
TEST(InventoryScreen, FindsInSmallLettersSwitchTheOrderForGood)
{
    WidgetFixture f;
    addItems(f);
    Tinventoryscreen screen(*f.t.db, &f.window);
    TableCursor *inv = screen.inventory();

    f.dlg.inputAnswers.push_back(QString("fuse  "));
    screen.sSpeedButton3Click();
    EXPECT_EQ(inv->field("inv_short_desc").asString(), "FUSE 10A");
    // A find that succeeds must stay silent: neither a message nor an error dialog is recorded.
    EXPECT_TRUE(f.dlg.texts("message").isEmpty() && f.dlg.texts("error").isEmpty());   // no message for a find
    // The navigator now walks in short-description order.
    screen.navigator()->click(DbNavigator::First);
    QStringList order;
    for (; !inv->eof(); inv->next())
        order << inv->field("inv_short_desc").asString();
    EXPECT_EQ(order, QStringList({"BEARING 6205", "FUSE 10A", "PUMP IMPELLER"}));

    // The find by number moves the cursor back to the "invnumber" index, and the answer "2" lands
    // on item 2001.
    f.dlg.inputAnswers.push_back(QString("2"));
    screen.sSpeedButton2Click();
    EXPECT_EQ(inv->indexName(), "invnumber");
    EXPECT_EQ(inv->field("inv_number").asString(), "2001");
    // Cancelled: the first item in the order chosen.
    screen.sSpeedButton2Click();
    EXPECT_EQ(inv->field("inv_number").asString(), "1001");
}

TEST(InventoryScreen, PictureOnAnInsertedRowAndAFileThatIsNoPicture)
{
    WidgetFixture f;
    Tinventoryscreen screen(*f.t.db, &f.window);
    TableCursor *inv = screen.inventory();
    const QString png = f.t.file("part.png");
    QImage img(8, 6, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(png));
    QFile pf(png);
    ASSERT_TRUE(pf.open(QIODevice::ReadOnly));
    // The file's bytes are read so the stored picture can be compared byte for byte, not just
    // checked for presence.
    const QByteArray bytes = pf.readAll();

    // The picture is loaded onto a row still being inserted; the click must post it, so the state
    // is Browse and the blob is stored under "500100".
    screen.navigator()->click(DbNavigator::Insert);
    QTest::keyClicks(screen.edit("inv_number"), "500100");
    f.dlg.fileAnswers.push_back(png);
    screen.sSpeedButton1Click();
    EXPECT_EQ(inv->state(), TableCursor::State::Browse);
    EXPECT_EQ(scalar(*f.t.db, "SELECT inv_pic FROM inventory WHERE inv_number = '500100'").toByteArray(), bytes);
    EXPECT_FALSE(screen.picture()->image().isNull());

    // Not a picture: refused with a message, the stored picture kept.
    const QString text = f.t.file("notes.txt");
    {
        QFile tf(text);
        ASSERT_TRUE(tf.open(QIODevice::WriteOnly));
        tf.write("just words");
    }
    // A text file is offered as a picture; the refusal must leave the row in Browse and keep the
    // earlier bytes.
    f.dlg.fileAnswers.push_back(text);
    screen.sSpeedButton1Click();
    EXPECT_TRUE(f.dlg.last().contains("is not a picture")) << f.dlg.last().toStdString();
    EXPECT_EQ(inv->state(), TableCursor::State::Browse);
    EXPECT_EQ(scalar(*f.t.db, "SELECT inv_pic FROM inventory").toByteArray(), bytes);
}

// Until an item is double-clicked, every amount box and accept button is disabled, and an accept
// called directly writes no audit row.
TEST(StockAdjustScreen, NothingBeforeADoubleClickThenEachAcceptApplies)
{
    WidgetFixture f;
    addItems(f);
    setClock([] { return QDateTime(QDate(2026, 12, 14), QTime(10, 0, 0)); });
    session().CurrentUserName = "BEN STOREKEEPER";
    Tstockadjustscreen screen(*f.t.db, &f.window);
    TableCursor *inv = screen.inventory();
    for (StockFigure fig : {StockFigure::OnHand, StockFigure::OnOrder, StockFigure::Minimum, StockFigure::Maximum}) {
        EXPECT_FALSE(screen.amount(fig)->isEnabled());
        EXPECT_FALSE(screen.acceptButton(fig)->isEnabled());
    }
    screen.accept(StockFigure::OnHand);
    EXPECT_EQ(scalar(*f.t.db, "SELECT COUNT(*) FROM exception").toInt(), 0);

    // The grid's current row is the item adjusted.
    while (inv->field("inv_number").asString() != "1001")
        inv->next();
    screen.sDBGrid1DblClick();
    EXPECT_TRUE(screen.acceptButton(StockFigure::Maximum)->isEnabled());
    // 5 on hand plus -7 gives -2: a figure may go below zero, and the screen's current-value label
    // shows the stored -2.
    screen.amount(StockFigure::OnHand)->setValue(-7);
    screen.acceptButton(StockFigure::OnHand)->click();
    EXPECT_EQ(scalar(*f.t.db, "SELECT inv_onhand FROM inventory WHERE inv_number = '1001'").toInt(), -2);
    EXPECT_EQ(screen.infoBar()->text(), "The new on-hand amount has been changed to -2 !");
    EXPECT_EQ(screen.current(StockFigure::OnHand)->text(), "-2");

    screen.amount(StockFigure::Maximum)->setValue(3);
    // Changing an amount only shows a hint in the info bar; nothing is written until the accept
    // button is clicked.
    EXPECT_EQ(screen.infoBar()->text(), "Click the [Accept New Max] button to update the database.");
    screen.acceptButton(StockFigure::Maximum)->click();
    // The maximum starts empty, read as 0, so two clicks with amount 3 give 6; with the on-hand
    // change that makes three audit rows.
    screen.acceptButton(StockFigure::Maximum)->click();
    EXPECT_EQ(scalar(*f.t.db, "SELECT inv_max FROM inventory WHERE inv_number = '1001'").toInt(), 6);
    EXPECT_EQ(scalar(*f.t.db, "SELECT COUNT(*) FROM exception").toInt(), 3);
    EXPECT_EQ(scalar(*f.t.db, "SELECT excep_where FROM exception ORDER BY rowid LIMIT 1").toString(),
              "Stock Adjustment(On hand) BEN STOREKEEPER");
    // Restores the real clock so later tests do not see the fixed 10:00 time.
    setClock({});
}

TEST(SupplierScreen, SmallLettersTelephoneAndQuickFindGrid)
{
    WidgetFixture f;
    tamsel::test::addRows(*f.t.db, "supplier", "sup_name", {"ACME", "NORTHERN BEARINGS", "VOLTA ELECTRIC"});
    Tsupplierscreen screen(*f.t.db, &f.window);
    TableCursor *sup = screen.supplier();
    ASSERT_TRUE(f.activate());

    // The e-mail is stored in small letters, and the ten typed digits are stored as
    // "(555)-000-1234", 14 characters.
    QTest::keyClicks(screen.edit("sup_email"), "Orders@ACME.com");
    QTest::keyClicks(screen.edit("sup_telephone"), "5550001234");
    screen.navigator()->click(DbNavigator::Post);
    EXPECT_EQ(scalar(*f.t.db, "SELECT sup_email FROM supplier WHERE sup_name = 'ACME'").toString(), "orders@acme.com");
    const QString phone = scalar(*f.t.db, "SELECT sup_telephone FROM supplier WHERE sup_name = 'ACME'").toString();
    EXPECT_EQ(phone, "(555)-000-1234");
    EXPECT_EQ(phone.size(), 14);

    // A click on a name in the quick find grid makes it the screen's supplier.
    DbGrid *grid = screen.quickFindGrid();
    // Row index 2 is the third name in the grid; picking it moves the screen's cursor, edits and
    // record label to that supplier.
    grid->setCurrentIndex(grid->model()->index(2, 0));
    EXPECT_EQ(sup->field("sup_name").asString(), "VOLTA ELECTRIC");
    EXPECT_EQ(screen.edit("sup_name")->text(), "VOLTA ELECTRIC");
    EXPECT_EQ(screen.recNoLabel()->text(), "Record 3 of 3 Total Records");
}

namespace {

// What a screen's report runner was handed.
struct Printed {
    QString title, jobTitle, text;
    // Portrait is the default, so only a report that sets another orientation changes it.
    reports::Orientation orientation = reports::Orientation::Portrait;
};

// The lambda holds the vector by reference, so the vector must outlive every use of the runner by
// the screen.
std::function<void(const reports::Report &)> recordInto(std::vector<Printed> &printed)
{
    return [&printed](const reports::Report &report) {
        printed.push_back({report.title, report.texts.jobTitle, reports::toPlainText(reports::buildDocument(report)),
                           report.orientation});
    };
}

// The lines of a listing that hold one of the texts, in the order printed.
QStringList linesWith(const QString &text, const QStringList &wanted)
{
    QStringList out;
    for (const QString &line : text.split(QLatin1Char('\n')))
        for (const QString &w : wanted)
            if (line.contains(w))
                out << w;
    return out;
}

} // namespace

TEST(InventoryScreen, MenuPrintsTheCatalogueListingsInTheOrderTheItemsStandIn)
{
    WidgetFixture f;
    addItems(f);
    tamsel::test::addRow(*f.t.db, "company", {{"company_name", "NORTHERN PULP"}});
    Tinventoryscreen screen(*f.t.db, &f.window);

    // Each menu item names a report the catalogue starts from this screen with that caption.
    QStringList names;
    // With a starter set, the menu only hands over a report name; each name must exist in the
    // catalogue with an Inventory starter whose button text matches the action and whose component
    // is n + 1.
    screen.setReportStarter([&](const QString &name) { names << name; });
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        screen.reportAction(n)->trigger();
        ASSERT_EQ(names.size(), n + 1);
        const reports::ReportEntry *entry = reports::findReport(names.last());
        ASSERT_NE(entry, nullptr);
        EXPECT_TRUE(entry->available());
        const reports::Starter *starter = entry->starterOn(reports::Screen::Inventory);
        ASSERT_NE(starter, nullptr);
        EXPECT_EQ(starter->button, screen.reportAction(n)->text());
        EXPECT_EQ(starter->component, n + 1);
    }

    // By default the screen prints them over its own cursor.
    Tinventoryscreen fresh(*f.t.db, &f.window);
    std::vector<Printed> printed;
    fresh.setReportRunner(recordInto(printed));
    TableCursor *cursor = fresh.inventory();
    const QStringList descs{"PUMP IMPELLER", "BEARING 6205", "FUSE 10A"};
    fresh.reportAction(1)->trigger();
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed.back().title, "Quick Inventory Listing");
    EXPECT_EQ(printed.back().jobTitle, "Tamsel Rave Report");
    EXPECT_TRUE(printed.back().text.contains("NORTHERN PULP"));
    // Before any find, the listing follows entry order: PUMP, BEARING, FUSE.
    EXPECT_EQ(linesWith(printed.back().text, descs), descs);   // as entered

    // After "Find Inventory Description" the listings walk in short-description order, and the
    // table stands on its first item afterwards.
    f.dlg.inputAnswers.push_back(QString("fuse"));
    fresh.sSpeedButton3Click();
    EXPECT_EQ(cursor->field("inv_short_desc").asString(), "FUSE 10A");
    fresh.reportAction(2)->trigger();
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_EQ(printed.back().title, "On Hand/On Order VS Min/Max Listing");
    EXPECT_EQ(linesWith(printed.back().text, descs), QStringList({"BEARING 6205", "FUSE 10A", "PUMP IMPELLER"}));
    EXPECT_EQ(cursor->indexName(), "shortdesc");
    EXPECT_EQ(cursor->field("inv_short_desc").asString(), "BEARING 6205");

    // An item still being typed is posted first, so the complete listing shows it.
    fresh.navigator()->click(DbNavigator::Insert);
    QTest::keyClicks(fresh.edit("inv_number"), "900100");
    QTest::keyClicks(fresh.edit("inv_short_desc"), "AAA GREASE");
    fresh.reportAction(0)->trigger();
    ASSERT_EQ(printed.size(), 3u);
    EXPECT_EQ(printed.back().title, "Complete Inventory Listing");
    EXPECT_EQ(cursor->state(), TableCursor::State::Browse);
    EXPECT_EQ(linesWith(printed.back().text, {"AAA GREASE", "BEARING 6205"}),
              QStringList({"AAA GREASE", "BEARING 6205"}));
    EXPECT_TRUE(f.dlg.texts("error").isEmpty()) << f.dlg.last().toStdString();
}

TEST(SupplierScreen, PrintButtonsPrintTheQuickListAndTheCards)
{
    WidgetFixture f;
    tamsel::test::addRows(*f.t.db, "supplier", "sup_name", {"VOLTA ELECTRIC", "ACME"});
    Tsupplierscreen screen(*f.t.db, &f.window);

    QStringList names;
    // Each button's report name must lead to a Supplier starter whose button text and component (1
    // for the quick list, 2 for the full list) match the button clicked.
    screen.setReportStarter([&](const QString &name) { names << name; });
    screen.quickListButton()->click();
    screen.fullListButton()->click();
    ASSERT_EQ(names.size(), 2);
    for (int n = 0; n < 2; ++n) {
        const reports::ReportEntry *entry = reports::findReport(names[n]);
        ASSERT_NE(entry, nullptr) << names[n].toStdString();
        const reports::Starter *starter = entry->starterOn(reports::Screen::Supplier);
        ASSERT_NE(starter, nullptr);
        EXPECT_EQ(starter->button, (n == 0 ? screen.quickListButton() : screen.fullListButton())->text());
        EXPECT_EQ(starter->component, n + 1);
    }

    Tsupplierscreen fresh(*f.t.db, &f.window);
    std::vector<Printed> printed;
    fresh.setReportRunner(recordInto(printed));
    fresh.quickListButton()->click();
    fresh.fullListButton()->click();
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_EQ(printed[0].title, "Supplier / Contractor Quick Listing");
    EXPECT_EQ(printed[0].orientation, reports::Orientation::Landscape);
    // The suppliers were added as VOLTA, then ACME, yet print ACME first, so both listings come
    // out in name order.
    EXPECT_EQ(linesWith(printed[0].text, {"ACME", "VOLTA ELECTRIC"}), QStringList({"ACME", "VOLTA ELECTRIC"}));
    EXPECT_EQ(printed[1].title, "Full Supplier/Contractor Listing");
    EXPECT_EQ(printed[1].orientation, reports::Orientation::Portrait);
    EXPECT_EQ(printed[1].jobTitle, "Tamsel Rave Report");
    // Each card in the full listing has its own "Web Site :" line after the supplier's name.
    EXPECT_EQ(linesWith(printed[1].text, {"ACME", "VOLTA ELECTRIC", "Web Site :"}),
              QStringList({"ACME", "Web Site :", "VOLTA ELECTRIC", "Web Site :"}));
}
