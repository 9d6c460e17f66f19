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
