// The "  Work Orders " tab as a user works it: the fields and help texts of "Open a Work
// Order", the description re-wrapped on leaving it, a part charged by leaving its item field
// (and not again when passed through), a deleted line giving its units back through the
// navigator, the labour rates and total, the sheet started from the tab, and the tab read-only
// without the work-order right.
#include <gtest/gtest.h>
#include "app/access.h"
#include "app/helpers.h"
#include "app/screens.h"
#include "app/session.h"
#include "data/tablecursor.h"
#include "equipment/equipscrn.h"
#include "equipment/workorderspage_ui.h"
#include "equipment/lumoSearchTreeview.h"
#include "equipment/workorders.h"
#include "widgets/dbgrid.h"
#include "reports/screenreports_ui.h"
#include "testsupport.h"
#include "widgets/dbedit.h"
#include "widgets/dblookupcombo.h"
#include "widgets/dbmemo.h"
#include "widgets/dbnavigator.h"
#include "widgets/infobar.h"
#include "widgets/widgetfixture.h"
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

using namespace tamsel;
using tamsel::test::WidgetFixture;

namespace {

using tamsel::test::scalar;

struct Shop {
    WidgetFixture f;
    std::unique_ptr<Tequipmentscreen> screen;
    WorkOrdersPage *page = nullptr;
    explicit Shop(bool right = true)
    {
        resetSession();
        session().Rights.set(Right::inworkorders, right);
        using tamsel::test::addRow;
        addRow(*f.t.db, "equipment", {{"equipcode", "P-1"}, {"description", "PUMP"}});
        addRow(*f.t.db, "inventory", {{"inv_number", "0042"}, {"inv_short_desc", "V-BELT"}, {"inv_price", "12.50"},
                                      {"inv_onhand", "10"}});
        addRow(*f.t.db, "inventory", {{"inv_number", "AB-1"}, {"inv_short_desc", "SEAL"}, {"inv_price", "2"},
                                      {"inv_onhand", "10"}});
        addRow(*f.t.db, "employee", {{"emp_name", "CARL FITTER"}, {"emp_stpay", "20"}, {"emp_ot1", "30"},
                                     {"emp_ot2", "40"}});
        addRow(*f.t.db, "workorder", {{"equipid", "1"}, {"task", "FIX PUMP"}, {"Closed", "False"},
                                      {"wotype", "REPAIR"}, {"created", "03/05/2024"}});
        screen = std::make_unique<Tequipmentscreen>(*f.t.db, &f.window);
        page = screen->page<WorkOrdersPage>();
        session().ScreenSelector = 8;
        screen->show();
        QApplication::setActiveWindow(screen.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(screen.get()));
    }
    ~Shop()
    {
        screen.reset();
        resetSession();
        clearScreens();
    }
    Database &db() { return *f.t.db; }
    qint64 onHand(const QString &item)
    {
        return scalar(db(), "SELECT inv_onhand FROM inventory WHERE inv_number = ?", {item}).toLongLong();
    }
    QWidget *control(const char *table, const char *field) { return screen->control(table, field); }
    // Puts the focus on a control, then on another: what leaving the first does runs.
    void leave(QWidget *from, QWidget *to)
    {
        from->setFocus();
        QApplication::processEvents();
        to->setFocus();
        QApplication::processEvents();
    }
};

} // namespace

TEST(WorkOrdersTab, OpenAWorkOrderFieldsAndDescriptionWrap)
{
    Shop s;
    EXPECT_EQ(s.page->subTabs()->currentIndex(), int(WorkOrderTab::Open));
    EXPECT_EQ(s.screen->titleLine(EquipTab::WorkOrders)->text(), " Generate a Work Order for Equipment PUMP .");
    const struct {
        const char *field, *help;
    } helps[] = {
        {"task", "Enter the task or job for this Work Order."},
        {"equipname", "Select from the Equipment Tree, the Work Area for this Work Order."},
        {"wotype", "Select from the Pick-List your Work Order type."},
        {"creator", "Select from the Pick-List the Originator of this Work Order."},
        {"priority", "Select from the Pick-List, the Priority Code for this Work Order."},
        {"completedesc", "Enter up to 32 pages of information on this work Order."},
        {"Notes", "Attach all pertinet information (pictures/Blueprints/Work Procedures) to this Work Order."},
    };
    for (const auto &h : helps) {
        SCOPED_TRACE(h.field);
        QWidget *w = s.control("workorder", h.field);
        ASSERT_NE(w, nullptr);
        w->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(s.screen->infoBar()->text(), h.help);
    }
    EXPECT_EQ(s.screen->edit("workorder", "woid")->text(), "1");
    EXPECT_EQ(s.screen->edit("workorder", "task")->text(), "FIX PUMP");
    // Entering the drill-down shows the tree.
    s.control("workorder", "equipname")->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(s.page->drillDownTree()->isVisible());

    // A long line typed into the description comes back in lines of at most 85 columns.
    auto *desc = qobject_cast<DbMemo *>(s.control("workorder", "completedesc"));
    desc->setFocus();
    QString words;
    while (words.size() < 200)
        words += "replace ";
    QTest::keyClicks(desc, words.trimmed());
    s.control("workorder", "task")->setFocus();
    QApplication::processEvents();
    const QStringList lines = scalar(s.db(), "SELECT completedesc FROM workorder").toString().split("\r\n");
    EXPECT_GE(lines.size(), 3);
    for (const QString &l : lines)
        EXPECT_LE(l.size(), 85) << l.toStdString();
    EXPECT_TRUE(lines.first().startsWith("REPLACE REPLACE"));
    EXPECT_EQ(s.screen->table("workorder")->state(), TableCursor::State::Browse);
}

// A part charged by leaving its item field; passing through again charges nothing more; new
// units move the stock by the change; a deleted line gives its units back.
TEST(WorkOrdersTab, AssignPartsKeepsTheStockInStep)
{
    Shop s;
    s.page->subTabs()->setCurrentIndex(int(WorkOrderTab::AssignParts));
    DbNavigator *nav = s.page->subNavigator(WorkOrderTab::AssignParts);
    ASSERT_TRUE(nav->click(DbNavigator::Insert));
    QWidget *units = s.control("woparts", "woinvunits");
    auto *item = qobject_cast<DbLookupCombo *>(s.control("woparts", "woinvsdesc"));
    EXPECT_EQ(QApplication::focusWidget(), units);
    QTest::keyClicks(units, "2.5");
    // Leaving the item field with nothing chosen charges nothing.
    s.leave(item, units);
    EXPECT_EQ(scalar(s.db(), "SELECT COUNT(*) FROM woparts").toInt(), 0);
    item->setFocus();
    item->choose("V-BELT");
    s.leave(item, units);
    EXPECT_EQ(scalar(s.db(), "SELECT woinvnumber || '|' || woinvprice || '|' || wototal FROM woparts").toString(),
              "0042|12.5|31.25");
    EXPECT_EQ(s.onHand("0042"), 10);   // 2.5 is no whole unit
    EXPECT_EQ(s.screen->edit("woparts", "woinvnumber")->text(), "0042");

    // New units: the stock moves by the change; passing the item field again changes nothing.
    qobject_cast<DbEdit *>(units)->selectAll();
    QTest::keyClicks(units, "4");
    s.leave(units, item);
    EXPECT_EQ(s.onHand("0042"), 6);
    s.leave(item, units);
    s.leave(item, units);
    EXPECT_EQ(s.onHand("0042"), 6);
    EXPECT_DOUBLE_EQ(scalar(s.db(), "SELECT wototal FROM woparts").toDouble(), 50.0);

    // Another item: the first gets its units back.
    item->setFocus();
    item->choose("SEAL");
    s.leave(item, units);
    EXPECT_EQ(s.onHand("0042"), 10);
    EXPECT_EQ(s.onHand("AB-1"), 6);

    // Deleted through the navigator: the units go back with the delete.
    ASSERT_TRUE(nav->click(DbNavigator::Delete));
    EXPECT_EQ(scalar(s.db(), "SELECT COUNT(*) FROM woparts").toInt(), 0);
    EXPECT_EQ(s.onHand("AB-1"), 10);
    EXPECT_TRUE(s.f.dlg.texts("message").isEmpty()) << s.f.dlg.last().toStdString();
    EXPECT_TRUE(s.f.dlg.texts("error").isEmpty()) << s.f.dlg.last().toStdString();
}

TEST(WorkOrdersTab, AssignTradesCopiesRatesAndTotalsOnLeavingOt2)
{
    Shop s;
    s.page->subTabs()->setCurrentIndex(int(WorkOrderTab::AssignTrades));
    ASSERT_TRUE(s.page->subNavigator(WorkOrderTab::AssignTrades)->click(DbNavigator::Insert));
    auto *name = qobject_cast<DbLookupCombo *>(s.control("wolabour", "lab_name"));
    EXPECT_EQ(QApplication::focusWidget(), name);
    name->choose("CARL FITTER");
    s.control("wolabour", "ot2hrs")->setFocus();
    QApplication::processEvents();
    // The rates are copied and the focus goes to the ST hours.
    EXPECT_EQ(QApplication::focusWidget(), s.control("wolabour", "sthrs"));
    EXPECT_EQ(scalar(s.db(), "SELECT lab_strate || '|' || lab_ot1 || '|' || lab_ot2 FROM wolabour").toString(),
              "20|30|40");
    QTest::keyClicks(s.control("wolabour", "sthrs"), "8");
    s.control("wolabour", "ot1hrs")->setFocus();
    QTest::keyClicks(s.control("wolabour", "ot1hrs"), "2");
    s.control("wolabour", "ot2hrs")->setFocus();
    QTest::keyClicks(s.control("wolabour", "ot2hrs"), "0");
    s.control("wolabour", "totallabour")->setFocus();
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(scalar(s.db(), "SELECT totallabour FROM wolabour").toDouble(), 220.0);
}

// "Print Work Order" prints the work order in hand, the output options starting on the printer.
TEST(WorkOrdersTab, PrintWorkOrderStartsTheSheet)
{
    Shop s;
    std::vector<reports::Report> started;
    s.page->reports()->setRunner([&](const reports::Report &r) { started.push_back(r); });
    s.page->printButton()->click();
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].title, "W O R K  O R D E R [ 1 ] ");
    EXPECT_TRUE(started[0].presetPrinter);
    EXPECT_TRUE(started[0].noFooter);
}

// Without the work-order right the tab is read-only: its commands are refused with the error
// box and a refused-access record, and nothing changes.
TEST(WorkOrdersTab, WithoutTheRightTheTabIsReadOnly)
{
    Shop s(false);
    auto refusals = [&] { return scalar(s.db(), "SELECT COUNT(*) FROM exception").toInt(); };
    EXPECT_TRUE(s.screen->edit("workorder", "task")->isReadOnly());
    const struct {
        WorkOrderTab tab;
        DbNavigator::Button button;
    } commands[] = {
        {WorkOrderTab::Open, DbNavigator::Insert},     {WorkOrderTab::Open, DbNavigator::Edit},
        {WorkOrderTab::Open, DbNavigator::Delete},     {WorkOrderTab::AssignParts, DbNavigator::Insert},
        {WorkOrderTab::AssignTrades, DbNavigator::Insert}, {WorkOrderTab::Close, DbNavigator::Edit},
    };
    int expected = 0;
    for (const auto &c : commands) {
        SCOPED_TRACE(int(c.button));
        s.f.dlg.clear();
        EXPECT_FALSE(s.page->subNavigator(c.tab)->click(c.button));
        EXPECT_EQ(s.f.dlg.texts("error"), QStringList{"Insufficient Rights. See your Administrator."});
        EXPECT_EQ(refusals(), ++expected);
    }
    s.f.dlg.clear();
    s.f.dlg.fileAnswers.push_back("/tmp/drawing.pdf");
    s.page->attachButton()->click();
    EXPECT_EQ(s.f.dlg.texts("error"), QStringList{"Insufficient Rights. See your Administrator."});
    EXPECT_EQ(refusals(), ++expected);
    EXPECT_TRUE(scalar(s.db(), "SELECT excep_thing FROM exception").toString().contains("tried entering Work Order Data."));
    EXPECT_EQ(scalar(s.db(), "SELECT COUNT(*) FROM workorder").toInt(), 1);
    EXPECT_TRUE(scalar(s.db(), "SELECT Notes FROM workorder").isNull());
}

namespace {

void clickRow(DbGrid *grid, int row)
{
    QApplication::processEvents();
    const QRect r = grid->visualRect(grid->model()->index(row, 0));
    ASSERT_TRUE(r.isValid()) << "row " << row << " is not on screen";
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
}

// Two parts lines on work order 1: 2 of V-BELT and 3 of SEAL, charged through the rules.
void chargeTwoLines(Shop &s)
{
    TableCursor *parts = s.screen->table("woparts");
    TableCursor *stock = s.screen->table("inventory");
    chargeNewLine(*parts, *stock, 1, itemByNumber(s.db(), "0042"), "2");
    chargeNewLine(*parts, *stock, 1, itemByNumber(s.db(), "AB-1"), "3");
    parts->first();
}

} // namespace

// The lines' grids pick the line in hand: the fields follow the row clicked, units typed in
// the grid move the stock as the field does, and the line picked is the one deleted.
TEST(WorkOrdersTab, LinesArePickedInTheirGridsAndTheStockFollowsEveryChange)
{
    Shop s;
    chargeTwoLines(s);
    ASSERT_EQ(s.onHand("0042"), 8);
    ASSERT_EQ(s.onHand("AB-1"), 7);
    s.page->subTabs()->setCurrentIndex(int(WorkOrderTab::AssignParts));
    auto *grid = s.page->findChild<DbGrid *>("sDBGrid7");
    ASSERT_TRUE(grid);
    EXPECT_TRUE(grid->isEnabled());
    EXPECT_EQ(grid->model()->index(0, 0).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    clickRow(grid, 1);
    EXPECT_EQ(s.screen->edit("woparts", "woinvnumber")->text(), "AB-1");
    clickRow(grid, 0);
    EXPECT_EQ(s.screen->edit("woparts", "woinvnumber")->text(), "0042");

    // Units typed into the grid: the total and the stock follow at once.
    EXPECT_TRUE(grid->model()->setData(grid->model()->index(0, 0), "5", Qt::EditRole));
    EXPECT_EQ(s.onHand("0042"), 5);
    EXPECT_DOUBLE_EQ(scalar(s.db(), "SELECT wototal FROM woparts WHERE woinvnumber = '0042'").toDouble(), 62.5);

    // The line clicked is the line deleted; its units go back.
    clickRow(grid, 1);
    ASSERT_TRUE(s.page->subNavigator(WorkOrderTab::AssignParts)->click(DbNavigator::Delete));
    EXPECT_EQ(s.onHand("AB-1"), 10);
    EXPECT_EQ(scalar(s.db(), "SELECT group_concat(woinvnumber) FROM woparts").toString(), "0042");

    // Labour lines the same way.
    using tamsel::test::addRow;
    addRow(s.db(), "wolabour", {{"woid", "1"}, {"lab_name", "CARL FITTER"}, {"sthrs", "1"}});
    addRow(s.db(), "wolabour", {{"woid", "1"}, {"lab_name", "DORA WELDER"}, {"sthrs", "2"}});
    s.screen->table("wolabour")->refresh();
    s.page->subTabs()->setCurrentIndex(int(WorkOrderTab::AssignTrades));
    auto *labour = s.page->findChild<DbGrid *>("sDBGrid8");
    ASSERT_TRUE(labour);
    EXPECT_TRUE(labour->isEnabled());
    clickRow(labour, 1);
    EXPECT_EQ(s.screen->edit("wolabour", "sthrs")->text(), "2");
    EXPECT_TRUE(s.f.dlg.texts("error").isEmpty()) << s.f.dlg.last().toStdString();
    EXPECT_TRUE(s.f.dlg.texts("message").isEmpty()) << s.f.dlg.last().toStdString();
}

// A careless user: a double-clicked Insert, units with no item or below 0, a move to another
// machine mid-edit, a work order deleted with its lines, lines added to a closed work order.
TEST(WorkOrdersTab, NothingIsStoredByAccident)
{
    Shop s;
    using tamsel::test::addRow;
    addRow(s.db(), "equipment", {{"equipcode", "P-2"}, {"description", "SECOND PUMP"}});
    s.screen->equipment()->refresh();
    auto rows = [&](const char *table) {
        return scalar(s.db(), QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
    };
    s.page->subTabs()->setCurrentIndex(int(WorkOrderTab::AssignParts));
    DbNavigator *parts = s.page->subNavigator(WorkOrderTab::AssignParts);
    QWidget *units = s.control("woparts", "woinvunits");
    auto *item = qobject_cast<DbLookupCombo *>(s.control("woparts", "woinvsdesc"));

    // Insert twice, then Post: nothing stored, nothing said.
    ASSERT_TRUE(parts->click(DbNavigator::Insert));
    ASSERT_TRUE(parts->click(DbNavigator::Insert));
    parts->click(DbNavigator::Post);
    EXPECT_EQ(rows("woparts"), 0);
    EXPECT_TRUE(s.f.dlg.texts().isEmpty()) << s.f.dlg.last().toStdString();

    // Units and no item: refused, by Post and by a move of the machine alike.
    ASSERT_TRUE(parts->click(DbNavigator::Insert));
    QTest::keyClicks(units, "3");
    s.leave(item, units);
    EXPECT_FALSE(parts->click(DbNavigator::Post));
    const QString noItem = "Select from the Pick-List the Inventory Item Description for these 3 Units, or clear the Units.";
    EXPECT_EQ(s.f.dlg.texts("error"), QStringList{noItem});
    const qint64 machine = s.screen->equipment()->rowId();
    s.f.dlg.clear();
    EXPECT_FALSE(s.screen->navigator()->click(DbNavigator::Next));
    EXPECT_EQ(s.screen->equipment()->rowId(), machine);
    EXPECT_EQ(s.f.dlg.texts("error"), QStringList{noItem});
    EXPECT_EQ(rows("woparts"), 0);

    // Units below 0 would raise the stock: refused.
    s.f.dlg.clear();
    qobject_cast<DbEdit *>(units)->selectAll();
    QTest::keyClicks(units, "-2");
    item->setFocus();
    item->choose("V-BELT");
    s.leave(item, units);
    EXPECT_EQ(s.f.dlg.texts("message"),
              QStringList{"Units Needed can not be less than 0: a parts line takes units from the stock."});
    EXPECT_EQ(rows("woparts"), 0);
    EXPECT_EQ(s.onHand("0042"), 10);

    // Units typed and not yet left when the machine changes: posted with the stock in step.
    qobject_cast<DbEdit *>(units)->selectAll();
    QTest::keyClicks(units, "4");
    units->setFocus();
    s.f.dlg.clear();
    ASSERT_TRUE(s.screen->navigator()->click(DbNavigator::Next));
    EXPECT_EQ(scalar(s.db(), "SELECT woinvunits FROM woparts").toDouble(), 4.0);
    EXPECT_EQ(s.onHand("0042"), 6);
    ASSERT_TRUE(s.screen->navigator()->click(DbNavigator::First));

    // Hours typed on a labour line and not yet left: posted too.
    s.page->subTabs()->setCurrentIndex(int(WorkOrderTab::AssignTrades));
    ASSERT_TRUE(s.page->subNavigator(WorkOrderTab::AssignTrades)->click(DbNavigator::Insert));
    auto *name = qobject_cast<DbLookupCombo *>(s.control("wolabour", "lab_name"));
    name->choose("CARL FITTER");
    s.control("wolabour", "ot2hrs")->setFocus();
    QApplication::processEvents();
    QTest::keyClicks(s.control("wolabour", "sthrs"), "8");
    ASSERT_TRUE(s.screen->navigator()->click(DbNavigator::Next));
    EXPECT_EQ(scalar(s.db(), "SELECT sthrs FROM wolabour").toDouble(), 8.0);
    ASSERT_TRUE(s.screen->navigator()->click(DbNavigator::First));

    // A work order that still has lines is not deleted.
    s.f.dlg.clear();
    EXPECT_FALSE(s.page->subNavigator(WorkOrderTab::Open)->click(DbNavigator::Delete));
    EXPECT_EQ(s.f.dlg.texts("error"),
              QStringList{"This Work Order still has 1 Parts line and 1 Labour line.  Delete them before deleting the "
                          "Work Order."});
    EXPECT_EQ(rows("workorder"), 1);

    // A closed work order takes no new line; reopened, it does again.
    s.db().exec("UPDATE workorder SET Closed = 'True'");
    s.screen->table("workorder")->refresh();
    const QString closed = "Work Order 1 is closed: no parts or labour can be charged to it.  Reopen it first.";
    for (WorkOrderTab tab : {WorkOrderTab::AssignParts, WorkOrderTab::AssignTrades}) {
        s.f.dlg.clear();
        EXPECT_FALSE(s.page->subNavigator(tab)->click(DbNavigator::Insert));
        EXPECT_EQ(s.f.dlg.texts("error"), QStringList{closed});
    }
    EXPECT_EQ(rows("woparts"), 1);
    EXPECT_EQ(rows("wolabour"), 1);
}

// "Print Work Order" with no work order in hand says so and prints nothing.
TEST(WorkOrdersTab, PrintWithNoWorkOrderInHandSaysSo)
{
    Shop s;
    s.db().exec("DELETE FROM workorder");
    s.screen->table("workorder")->refresh();
    int started = 0;
    s.page->reports()->setRunner([&](const reports::Report &) { ++started; });
    s.page->printButton()->click();
    EXPECT_EQ(started, 0);
    EXPECT_EQ(s.f.dlg.texts("error"), QStringList{NoWorkOrderText});
}

// The drill-down tree: entering the field opens it whole with the focus in it; without the
// work-order right a leaf picked writes nothing and is recorded; it is hidden at every entry.
TEST(WorkOrdersTab, TheDrillDownTreeKeepsTheRight)
{
    for (bool right : {true, false}) {
        SCOPED_TRACE(right);
        Shop s(right);
        auto *tree = qobject_cast<TLumoSearchTreeview *>(s.page->drillDownTree());
        ASSERT_TRUE(tree);
        auto *area = new QTreeWidgetItem(tree, {"PUMP HOUSE"});
        auto *leaf = new QTreeWidgetItem(area, {"MOTOR"});
        tree->collapseAll();
        s.control("workorder", "equipname")->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(tree->isVisible(), right);
        if (right) {
            EXPECT_TRUE(area->isExpanded());
            EXPECT_EQ(QApplication::focusWidget(), tree);
        }
        tree->show();
        emit tree->OnLeafNodeChecked(tree, leaf);
        EXPECT_EQ(scalar(s.db(), "SELECT COUNT(*) FROM workorder WHERE equipname IS NOT NULL").toInt(), right ? 1 : 0);
        EXPECT_EQ(scalar(s.db(), "SELECT COUNT(*) FROM exception").toInt(), right ? 0 : 1);
        // Shown open, then the screen closed and entered again (another login): hidden.
        tree->show();
        s.screen->closeScreen();
        s.screen->show();
        EXPECT_TRUE(tree->isHidden());
    }
}
