// The equipment screen: its frame and tab choice, the title lines, the detail tabs following
// the machine in hand, the quick buttons' rights, attachments, the parts-list copies and
// picker, the work area picked in the drill-down tree, and reading pages on a large plant.
#include <gtest/gtest.h>
#include "../widgets/widgetfixture.h"
#include "admin/RecNoLbl.h"
#include "app/screens.h"
#include "app/session.h"
#include "app/settings.h"
#include "equipment/equipscrn.h"
#include "equipment/partslistpage_ui.h"
#include "equipment/workorderspage_ui.h"
#include "equipment/lumoSearchTreeview.h"
#include "widgets/dbdateedit.h"
#include "widgets/dbedit.h"
#include "widgets/dbgrid.h"
#include "widgets/dblookupcombo.h"
#include "widgets/dbnavigator.h"
#include "widgets/infobar.h"
#include "widgets/fieldlink.h"
#include "app/access.h"
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSqlQuery>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

using namespace tamsel;
using tamsel::test::WidgetFixture;

namespace {

using tamsel::test::scalar;

// Two machines; alarms and a log entry under them.
void addPlant(WidgetFixture &f)
{
    using tamsel::test::addRow;
    // The alarm and log rows below name their machine by equipid 1 and 2, so they rely on these
    // two machines getting those ids in insertion order in the fixture's fresh database.
    addRow(*f.t.db, "equipment", {{"equipcode", "DEB-IF-001"}, {"description", "DEBARKER INFEED CONVEYOR #1"}});
    addRow(*f.t.db, "equipment", {{"equipcode", "MCC-DRD-M7821"}, {"description", "DRUM DRIVE"}});
    // Machine 1 gets two alarms and no log entry, and machine 2 gets one alarm and one log entry.
    // The detail-tab tests count on exactly this split.
    addRow(*f.t.db, "alarm", {{"equipid", "1"}, {"alarmdate", "01/05/2026"}, {"reason", "GREASE"}});
    addRow(*f.t.db, "alarm", {{"equipid", "1"}, {"alarmdate", "02/05/2026"}, {"reason", "BELTS"}});
    addRow(*f.t.db, "alarm", {{"equipid", "2"}, {"alarmdate", "03/05/2026"}, {"reason", "OIL"}});
    addRow(*f.t.db, "assetlog", {{"equipid", "2"}, {"logdate", "03/01/2026"}, {"reason", "PACKING"}});
}

// Shows the widget, makes it the active window and waits until it is active. Focus checks only
// hold in an active window, so callers ASSERT on the result before they look at the focus widget
// or the info bar.
bool showActive(QWidget &w)
{
    w.show();
    QApplication::setActiveWindow(&w);
    return QTest::qWaitForWindowActive(&w);
}

// Resets the session on entry, so rights and ScreenSelector start from their defaults. On exit it
// resets again and drops the registerScreen callbacks, which capture test locals by reference. It
// is declared after the WidgetFixture, so it is destroyed before the fixture.
struct SessionGuard {
    SessionGuard() { resetSession(); }
    ~SessionGuard()
    {
        resetSession();
        clearScreens();
    }
};

} // namespace

TEST(EquipmentScreen, FrameAndTheTabScreenSelectorChooses)
{
    WidgetFixture f;
    SessionGuard guard;
    // The screen is parented to the fixture's window and built with no equipment rows, so every
    // data-bound part starts empty.
    Tequipmentscreen screen(*f.t.db, &f.window);
    EXPECT_EQ(screen.windowTitle(), "Tamsel.  A CMMS for the rest of us.");
    EXPECT_EQ(screen.size(), QSize(1186, 892));
    EXPECT_EQ(screen.findChild<QLabel *>("sLabel1")->text(), "Equipment Data Entry Screen.");
    QStringList tabs, subTabs;
    // Tab captions are compared with their leading and trailing blanks, so a trimmed caption fails
    // the check.
    for (int i = 0; i < screen.pages()->count(); ++i)
        tabs << screen.pages()->tabText(i);
    for (int i = 0; i < screen.page<WorkOrdersPage>()->subTabs()->count(); ++i)
        subTabs << screen.page<WorkOrdersPage>()->subTabs()->tabText(i);
    EXPECT_EQ(tabs, QStringList({"  Equipment", "  Alarms ", "  Log ", "  Parts List ", "  Master PM List ",
                                 "  Issued PM's", "  Closed PM's", "  Work Orders ", "  Meters "}));
    EXPECT_EQ(subTabs, QStringList({"Open a Work Order", "Assign Parts", "Assign Trades", "Close Work Order"}));
    // The counter, navigator and "&Close" sit outside the tabs.
    EXPECT_FALSE(screen.pages()->isAncestorOf(screen.navigator()));
    EXPECT_FALSE(screen.pages()->isAncestorOf(screen.recNoLabel()));
    EXPECT_EQ(screen.closeButton()->text(), "&Close");
    // With no rows, both numbers on the counter are zero.
    EXPECT_EQ(screen.recNoLabel()->text(), "Record 0 of 0 Total Records");
    // No machine: the titles are their fixed parts around an empty description.
    EXPECT_EQ(screen.titleLine(EquipTab::Alarms)->text(), " Alarms for Equipment  . ");
    EXPECT_EQ(screen.titleLine(EquipTab::WorkOrders)->text(), " Generate a Work Order for Equipment  .");
    EXPECT_EQ(screen.titleLine(EquipTab::Equipment)->text(), "Equipment Information");

    // Each showing reads ScreenSelector; 8 opens "Open a Work Order" whatever sub-tab was shown.
    const struct {
        int selector;
        int tab;
    } cases[] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {0, 0}, {6, 7}, {7, 7}, {3, 3}, {9, 3}, {8, 7}};
    for (const auto &c : cases) {
        // Setting sub-tab 2 before every show makes the reset to sub-tab 0 visible for selectors 6
        // and 8.
        screen.page<WorkOrdersPage>()->subTabs()->setCurrentIndex(2);
        session().ScreenSelector = c.selector;
        screen.show();
        EXPECT_EQ(screen.pages()->currentIndex(), c.tab) << "selector " << c.selector;
        if (c.selector == 6 || c.selector == 8) {
            EXPECT_EQ(screen.page<WorkOrdersPage>()->subTabs()->currentIndex(), 0) << "selector " << c.selector;
        }
        // Hiding between cases matters because QWidget::show() does nothing on a visible widget,
        // so the selector would not be read again.
        screen.closeScreen();
    }
    // The final closeScreen leaves the screen hidden.
    EXPECT_FALSE(screen.isVisible());
}

TEST(EquipmentScreen, TitlesAreRebuiltByTheNavigatorAndWhenATabIsShown)
{
    WidgetFixture f;
    SessionGuard guard;
    addPlant(f);
    Tequipmentscreen screen(*f.t.db, &f.window);
    // A freshly built screen sits on the first machine, so its description is already in the
    // titles.
    EXPECT_EQ(screen.titleLine(EquipTab::Log)->text(), " Equipment Log for Equipment DEBARKER INFEED CONVEYOR #1 . ");
    screen.navigator()->click(DbNavigator::Next);
    EXPECT_EQ(f.dlg.beeps, 1);
    for (EquipTab t : {EquipTab::Alarms, EquipTab::PartsList, EquipTab::MasterPM})
        EXPECT_TRUE(screen.titleLine(t)->text().contains(" for Equipment DRUM DRIVE . ")) << int(t);
    EXPECT_EQ(screen.titleLine(EquipTab::WorkOrders)->text(), " Generate a Work Order for Equipment DRUM DRIVE .");

    // A description being typed shows in the title of the next tab shown.
    DbEdit *description = screen.edit("equipment", "description");
    description->end(false);
    // The field now holds "DRUM DRIVE 2  ". The expected title below ends in "DRUM DRIVE 2 . ", so
    // the trailing blanks are dropped before the fixed " . " is added.
    QTest::keyClicks(description, " 2  ");
    // Typing alone does not touch a tab's title. The old description stays until that tab is
    // shown.
    EXPECT_EQ(screen.titleLine(EquipTab::PartsList)->text(), " Parts List for Equipment DRUM DRIVE . ");
    screen.pages()->setCurrentIndex(int(EquipTab::PartsList));
    EXPECT_EQ(screen.titleLine(EquipTab::PartsList)->text(), " Parts List for Equipment DRUM DRIVE 2 . ");
}

TEST(EquipmentScreen, DetailTabsFollowTheMachineAndNewRowsTakeItsId)
{
    WidgetFixture f;
    SessionGuard guard;
    addPlant(f);
    Tequipmentscreen screen(*f.t.db, &f.window);
    // Only machine 1's two alarms are listed, because the alarm grid is filtered to the current
    // machine.
    EXPECT_EQ(screen.page(EquipTab::Alarms)->grid()->model()->rowCount(), 2);
    EXPECT_EQ(screen.page(EquipTab::Alarms)->recNoLabel()->text(), "Record 1 of 2 Total Records");
    // Machine 1 has no log entries, so the log grid starts empty.
    EXPECT_EQ(screen.page(EquipTab::Log)->grid()->model()->rowCount(), 0);
    // The alarm editors show the first of the two listed alarms.
    EXPECT_EQ(screen.edit("alarm", "reason")->text(), "GREASE");

    screen.navigator()->click(DbNavigator::Next);
    EXPECT_EQ(screen.recNoLabel()->text(), "Record 2 of 2 Total Records");
    EXPECT_EQ(screen.page(EquipTab::Alarms)->grid()->model()->rowCount(), 1);
    // The second column of the alarm grid holds the reason. OIL is machine 2's only alarm.
    EXPECT_EQ(screen.page(EquipTab::Alarms)->grid()->model()->index(0, 1).data().toString(), "OIL");
    EXPECT_EQ(screen.page(EquipTab::Log)->grid()->model()->rowCount(), 1);
    EXPECT_EQ(screen.edit("assetlog", "reason")->text(), "PACKING");

    // An alarm and a log entry added here belong to the machine in hand.
    screen.page(EquipTab::Alarms)->navigator()->click(DbNavigator::Insert);
    // The text is typed in lower case, but the query below looks for "CHECK GUARD", so the editor
    // stores it upper-cased.
    QTest::keyClicks(screen.edit("alarm", "reason"), "check guard");
    screen.page(EquipTab::Alarms)->navigator()->click(DbNavigator::Post);
    // The equipid was never typed. It is copied from the machine in hand, which is 2 after the
    // Next above.
    EXPECT_EQ(scalar(*f.t.db, "SELECT equipid FROM alarm WHERE reason = 'CHECK GUARD'").toInt(), 2);
    screen.page(EquipTab::Log)->navigator()->click(DbNavigator::Insert);
    QTest::keyClicks(screen.edit("assetlog", "reason"), "seal");
    screen.page(EquipTab::Log)->navigator()->click(DbNavigator::Post);
    EXPECT_EQ(scalar(*f.t.db, "SELECT equipid FROM assetlog WHERE reason = 'SEAL'").toInt(), 2);
    // PACKING and the new SEAL are both machine 2's, so the log counter reads 2 of 2.
    EXPECT_EQ(screen.page(EquipTab::Log)->recNoLabel()->text(), "Record 2 of 2 Total Records");
    // The grids show but take no clicks.
    for (DbGrid *g : {screen.page(EquipTab::Equipment)->grid(), screen.page(EquipTab::Alarms)->grid(), screen.page(EquipTab::Log)->grid(), screen.page(EquipTab::PartsList)->grid()})
        EXPECT_FALSE(g->isEnabled());
    // The register grid takes no clicks, but its current row still follows the main navigator. Row
    // 1, counted from zero, is the second machine.
    EXPECT_EQ(screen.page(EquipTab::Equipment)->grid()->gridModel()->currentRow(), 1);
}

TEST(EquipmentScreen, FocusPutsTheHelpTextInTheInfoBarAndInsertFocusesTheFirstField)
{
    WidgetFixture f;
    SessionGuard guard;
    addPlant(f);
    Tequipmentscreen screen(*f.t.db, &f.window);
    // ScreenSelector 0 opens the Equipment tab.
    session().ScreenSelector = 0;
    ASSERT_TRUE(showActive(screen));
    // On showing, the focus goes to the equipment code, and the info bar takes that field's help.
    EXPECT_EQ(QApplication::focusWidget(), screen.edit("equipment", "equipcode"));
    EXPECT_EQ(screen.infoBar()->text(), "Enter a code for this piece of Equipment.  IE: Debarker Infeed  = "
                                        "DEB-IF-001  or the MCC # = MCC-DRD-M7821.");
    // Moving the focus updates the info bar to the help of the newly focused field.
    screen.edit("equipment", "comdate")->setFocus();
    EXPECT_EQ(screen.infoBar()->text(), "Select from the Pop-Up-Calendar, The date the Equipment was commissioned.");

    screen.pages()->setCurrentIndex(int(EquipTab::Alarms));
    // Insert on the Alarms tab puts the focus on the alarm date, the first field of a new alarm,
    // and the info bar follows.
    screen.page(EquipTab::Alarms)->navigator()->click(DbNavigator::Insert);
    EXPECT_EQ(QApplication::focusWidget(), screen.edit("alarm", "alarmdate"));
    EXPECT_EQ(screen.infoBar()->text(), "Select from  Pop-Up-Calendar, the Date this alarm should be triggered.");
    // Cancel drops the pending alarm, so switching tabs stores nothing.
    screen.page(EquipTab::Alarms)->navigator()->click(DbNavigator::Cancel);
    screen.pages()->setCurrentIndex(int(EquipTab::Log));
    screen.control("assetlog", "hours")->setFocus();
    EXPECT_EQ(screen.infoBar()->text(),
              "Enter the hours and minutes for this downtime.  IE:  4 hours 15 minutes wold be written as 4:15.");

    // Back on the first tab, the focus goes to the equipment code.
    screen.pages()->setCurrentIndex(int(EquipTab::Equipment));
    EXPECT_EQ(QApplication::focusWidget(), screen.edit("equipment", "equipcode"));
    // Insert on the main navigator keeps the focus on the equipment code, the first field of a new
    // machine.
    screen.navigator()->click(DbNavigator::Insert);
    EXPECT_EQ(QApplication::focusWidget(), screen.edit("equipment", "equipcode"));
    screen.navigator()->click(DbNavigator::Cancel);
    screen.closeScreen();
}

TEST(EquipmentScreen, QuickButtonsOpenTheirScreenOnlyWithTheRight)
{
    WidgetFixture f;
    SessionGuard guard;
    Tequipmentscreen screen(*f.t.db, &f.window);
    // Clears the dialogs raised while the screen was built, so the lists checked below hold only
    // the rights messages.
    f.dlg.clear();   // the drill-down tree's outline file is not there in this folder
    QList<std::pair<ScreenId, int>> opened;
    // Opening each of these screens is replaced by a recorder that notes the screen's id and the
    // ScreenSelector in force when it opens.
    for (ScreenId id : {ScreenId::PickList, ScreenId::Supplier, ScreenId::Inventory})
        registerScreen(id, [&opened, id] { opened.append({id, session().ScreenSelector}); });

    // Beside location, department, status, warranty, supplier; work-order type and failure
    // code on the log; the stock number on the parts list; the trade of a master PM; work-order
    // type, failure code, trade and priority of a work order, and its failure code again where
    // it is closed.
    const QList<std::pair<ScreenId, int>> expected = {
        {ScreenId::PickList, 3}, {ScreenId::PickList, 1}, {ScreenId::PickList, 5}, {ScreenId::PickList, 7},
        {ScreenId::Supplier, 42}, {ScreenId::PickList, 8}, {ScreenId::PickList, 2}, {ScreenId::Inventory, 42},
        {ScreenId::PickList, 6}, {ScreenId::PickList, 8}, {ScreenId::PickList, 2}, {ScreenId::PickList, 6},
        {ScreenId::PickList, 4}, {ScreenId::PickList, 2}};
    // ASSERT stops the test here if the count differs, because the checks below compare positions
    // in the two lists.
    ASSERT_EQ(int(screen.quickButtons().size()), expected.size());

    // Each pair in expected is a screen id and the ScreenSelector it opens with. The Supplier and
    // Inventory buttons leave the 42 set before each click untouched. The pick-list buttons set
    // their own value, for example 3 for the first one.
    for (const auto &q : screen.quickButtons()) {
        // Resetting to 42 before every click shows which buttons set the selector and which leave
        // it alone.
        session().ScreenSelector = 42;
        q.button->click();
    }
    // With no rights held, no screen opens and every button shows the same rights error once.
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(f.dlg.texts("error"), QStringList(expected.size(), "Insufficient Rights. See your Administrator."));

    f.dlg.clear();
    // Each right covers only its own screen: pick list, supplier or inventory.
    session().Rights.set(Right::inpicklist, true);
    session().Rights.set(Right::insupplier, true);
    session().Rights.set(Right::ininventory, true);
    for (const auto &q : screen.quickButtons()) {
        session().ScreenSelector = 42;
        q.button->click();
    }
    EXPECT_EQ(opened, expected);
    // With the rights held, no dialog is shown at all.
    EXPECT_TRUE(f.dlg.shown.empty());

    // One right does not open another's screen.
    opened.clear();
    // Without the pick-list right, button 0, a pick-list button, gives one error. Button 4, the
    // supplier, still opens with the selector unchanged.
    session().Rights.set(Right::inpicklist, false);
    session().ScreenSelector = 42;
    screen.quickButtons()[0].button->click();
    screen.quickButtons()[4].button->click();
    EXPECT_EQ(opened, (QList<std::pair<ScreenId, int>>{{ScreenId::Supplier, 42}}));
    EXPECT_EQ(f.dlg.texts("error").size(), 1);
}

namespace {
// Records the folder each open-file dialog starts in, then lets ScriptedDialogs supply the
// scripted answer.
struct FolderDialogs : ScriptedDialogs {
    QStringList folders;
    QString openFile(const QString &caption, const QString &folder, const QString &filter) override
    {
        folders << folder;
        return ScriptedDialogs::openFile(caption, folder, filter);
    }
};
} // namespace

TEST(EquipmentScreen, AttachAppendsOnePathPerPickAndCancelChangesNothing)
{
    WidgetFixture f;
    SessionGuard guard;
    FolderDialogs dlg;
    // Swaps in the recording dialogs. The end of the test puts f.dlg back before this local object
    // is destroyed.
    setDialogs(&dlg);
    addPlant(f);
    Tequipmentscreen screen(*f.t.db, &f.window);
    QPushButton *attach = screen.findChild<QPushButton *>("sBitBtn2");
    ASSERT_TRUE(attach);
    EXPECT_EQ(attach->text(), "Attach:");

    // No file answer is scripted yet, so this click acts as a cancelled pick. The cursor stays in
    // Browse and attach stays NULL.
    attach->click();
    // The dialog starts in the application's attachment folder.
    EXPECT_EQ(dlg.folders, QStringList{appPaths().attachDir});
    EXPECT_EQ(screen.equipment()->state(), TableCursor::State::Browse);
    EXPECT_TRUE(scalar(*f.t.db, "SELECT attach FROM equipment WHERE equipid = 1").isNull());

    // What is typed but not posted is kept with the new line.
    QTest::keyClicks(screen.edit("equipment", "model"), "l90f");
    // Each pick appends one path. The stored value joins the two paths with CR LF, in the order
    // they were picked.
    dlg.fileAnswers = {"/plant/attach/Manual L90F.pdf"};
    attach->click();
    dlg.fileAnswers = {"/plant/attach/wiring.dwg"};
    attach->click();
    // After each attach the equipment cursor is back in Browse, so the row was posted.
    EXPECT_EQ(screen.equipment()->state(), TableCursor::State::Browse);
    EXPECT_EQ(scalar(*f.t.db, "SELECT attach FROM equipment WHERE equipid = 1").toString(),
              "/plant/attach/Manual L90F.pdf\r\n/plant/attach/wiring.dwg");
    EXPECT_EQ(scalar(*f.t.db, "SELECT model FROM equipment WHERE equipid = 1").toString(), "L90F");
    auto *memo = qobject_cast<QPlainTextEdit *>(screen.control("equipment", "attach"));
    // The memo shows the two stored paths as two lines.
    EXPECT_EQ(memo->toPlainText().split('\n').size(), 2);
    setDialogs(&f.dlg);
}

TEST(EquipmentScreen, PartsListCopiesTheMachineAndPicksTheStockNumber)
{
    WidgetFixture f;
    SessionGuard guard;
    addPlant(f);
    // Stock 200 is added before 100, so the picker's later order proves it sorts by stock number,
    // not by insertion.
    tamsel::test::addRow(*f.t.db, "inventory", {{"inv_number", "200"}, {"inv_short_desc", "MOTOR 100HP"}});
    tamsel::test::addRow(*f.t.db, "inventory", {{"inv_number", "100"}, {"inv_short_desc", "BEARING"}});
    Tequipmentscreen screen(*f.t.db, &f.window);
    // Selector 3 opens the Parts List tab, the fourth in the tab list.
    session().ScreenSelector = 3;
    ASSERT_TRUE(showActive(screen));
    TableCursor *parts = screen.table("partslist");

    // A new row is stored at once with the machine's code, description and id.
    screen.page(EquipTab::PartsList)->navigator()->click(DbNavigator::Insert);
    EXPECT_EQ(parts->state(), TableCursor::State::Browse);
    EXPECT_EQ(scalar(*f.t.db, "SELECT equipid || '|' || equipcode || '|' || equipdesc FROM partslist").toString(),
              "1|DEB-IF-001|DEBARKER INFEED CONVEYOR #1");
    // After Insert the focus goes to the component information field.
    QWidget *info = screen.control("partslist", "equippart");
    EXPECT_EQ(QApplication::focusWidget(), info);
    EXPECT_EQ(screen.control("partslist", "equipdesc")->property("text").toString(), "DEBARKER INFEED CONVEYOR #1");

    // The machine is renamed elsewhere; leaving the information field copies it again.
    QSqlQuery(f.t.db->connection()).exec("UPDATE equipment SET description = 'DEBARKER INFEED' WHERE equipid = 1");
    screen.equipment()->refresh();
    QTest::keyClicks(info, "motor base 264t");
    // Typing in the information field does not open the stock picker.
    EXPECT_FALSE(screen.page<PartsListPage>()->picker()->isVisible());
    screen.control("partslist", "stocknumber")->setFocus();   // leaves the field, enters the stock number
    EXPECT_EQ(scalar(*f.t.db, "SELECT equippart || '|' || equipdesc FROM partslist").toString(),
              "MOTOR BASE 264T|DEBARKER INFEED");
    EXPECT_EQ(parts->state(), TableCursor::State::Browse);

    // Entering the stock number shows the picker in stock-number order; leaving it alone
    // changes nothing.
    EXPECT_TRUE(screen.page<PartsListPage>()->picker()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), screen.page<PartsListPage>()->picker());
    EXPECT_EQ(screen.infoBar()->text(), "Select from the Pick-List, the Stock number for this Major Component.");
    // Row 1 is "200", so row 0 is "100": the picker is in stock-number order.
    EXPECT_EQ(screen.page<PartsListPage>()->picker()->model()->index(1, 0).data().toString(), "200");
    // Moving the focus elsewhere neither closes the picker nor writes a stock number.
    screen.page(EquipTab::PartsList)->navigator()->setFocus();
    EXPECT_TRUE(screen.page<PartsListPage>()->picker()->isVisible());
    EXPECT_TRUE(scalar(*f.t.db, "SELECT stocknumber FROM partslist").isNull());

    // Double-clicking row 1 stores "200", hides the picker and leaves the cursor in Browse, with
    // no message shown.
    screen.page<PartsListPage>()->pickerDoubleClick(1);
    EXPECT_EQ(scalar(*f.t.db, "SELECT stocknumber FROM partslist").toString(), "200");
    EXPECT_FALSE(screen.page<PartsListPage>()->picker()->isVisible());
    EXPECT_EQ(parts->state(), TableCursor::State::Browse);
    EXPECT_TRUE(f.dlg.texts("message").isEmpty()) << f.dlg.last().toStdString();

    // The drop-down list sets the stock number too.
    qobject_cast<DbLookupCombo *>(screen.control("partslist", "stocknumber"))->choose("100");
    screen.page(EquipTab::PartsList)->navigator()->click(DbNavigator::Post);
    EXPECT_EQ(scalar(*f.t.db, "SELECT stocknumber FROM partslist").toString(), "100");
    screen.closeScreen();
}

TEST(EquipmentScreen, LeafPickedInTheTreeIsTheWorkOrdersWorkArea)
{
    WidgetFixture f;
    SessionGuard guard;
    addPlant(f);
    session().Rights.set(Right::inworkorders, true);   // the tree writes the work order
    Tequipmentscreen screen(*f.t.db, &f.window);
    // Last puts machine 2 in hand, so the work order written below takes equipid 2.
    screen.navigator()->click(DbNavigator::Last);
    // The drill-down tree is a QTreeWidget named "TV" and stays hidden until shown.
    auto *tree = qobject_cast<QTreeWidget *>(screen.page<WorkOrdersPage>()->drillDownTree());
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->objectName(), "TV");
    EXPECT_TRUE(tree->isHidden());
    // A two-level tree is built by hand: the machine as parent, and the motor as a leaf whose
    // label has blanks on both sides.
    auto *machine = new QTreeWidgetItem(tree, {"DRUM DRIVE"});
    auto *motor = new QTreeWidgetItem(machine, {" MOTOR 50HP "});

    // The search tree view raises its leaf event for a leaf's label only.
    tree->show();
    EXPECT_EQ(scalar(*f.t.db, "SELECT COUNT(*) FROM workorder").toInt(), 0);
    auto *searchTree = qobject_cast<TLumoSearchTreeview *>(tree);
    ASSERT_TRUE(searchTree);
    Q_UNUSED(machine);
    // The leaf event is emitted directly, as the tree would raise it. It hides the tree and posts
    // a work order.
    emit searchTree->OnLeafNodeChecked(searchTree, motor);
    EXPECT_TRUE(tree->isHidden());
    // The work order's equipname is "[ code ] or [ description ]" followed by the leaf label with
    // its blanks trimmed. Here " MOTOR 50HP " is stored as "MOTOR 50HP".
    EXPECT_EQ(scalar(*f.t.db, "SELECT equipid || '|' || equipname FROM workorder").toString(),
              "2|[ MCC-DRD-M7821 ] or [ DRUM DRIVE ]MOTOR 50HP");
    EXPECT_EQ(screen.table("workorder")->state(), TableCursor::State::Browse);

    // The items' colours: a selected leaf yellow on red, everything else money green.
    DrillDownItemDelegate delegate;
    for (auto [item, selected, bg, fg] : std::vector<std::tuple<QTreeWidgetItem *, bool, QColor, QColor>>{
             {motor, true, Qt::yellow, Qt::red},
             {motor, false, DrillDownItemDelegate::MoneyGreen, tree->palette().color(QPalette::Text)},
             {machine, true, DrillDownItemDelegate::MoneyGreen, tree->palette().color(QPalette::Text)}}) {
        // Builds the style option from the tree, as a view does before painting, and then lets the
        // delegate set the colours.
        QStyleOptionViewItem opt;
        opt.initFrom(tree);
        opt.state = selected ? QStyle::State_Selected : QStyle::State_None;
        delegate.initStyleOption(&opt, tree->indexFromItem(item));
        EXPECT_EQ(opt.backgroundBrush.color(), bg) << item->text(0).toStdString() << selected;
        // The text colour is read from the role painting uses: HighlightedText for a selected item
        // and Text otherwise. A selected leaf gets red text, and the other cases keep the tree's
        // normal text colour.
        const QColor shown = opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
        EXPECT_EQ(shown, fg) << item->text(0).toStdString() << selected;
    }
}

TEST(EquipmentScreen, ClosePostsWhatIsBeingEdited)
{
    WidgetFixture f;
    SessionGuard guard;
    addPlant(f);
    Tequipmentscreen screen(*f.t.db, &f.window);
    session().ScreenSelector = 0;
    screen.show();
    // The serial is typed in lower case and stored as "CD-L18".
    QTest::keyClicks(screen.edit("equipment", "serial"), "cd-l18");
    screen.pages()->setCurrentIndex(int(EquipTab::Alarms));
    // The typed text lands after the existing reason, so the alarm becomes "GREASE NOW" once
    // stored.
    QTest::keyClicks(screen.edit("alarm", "reason"), " now");
    // One click on "&Close" posts the pending edits in two tables, equipment and alarm, then hides
    // the screen.
    screen.closeButton()->click();
    EXPECT_FALSE(screen.isVisible());
    EXPECT_EQ(scalar(*f.t.db, "SELECT serial FROM equipment WHERE equipid = 1").toString(), "CD-L18");
    EXPECT_EQ(scalar(*f.t.db, "SELECT COUNT(*) FROM alarm WHERE reason = 'GREASE NOW'").toInt(), 1);
    // Shown again, the machine and the tab last shown are kept.
    session().ScreenSelector = 7;
    screen.show();
    EXPECT_EQ(screen.pages()->currentIndex(), int(EquipTab::Alarms));
    // The serial still shows the posted value, so the cursor stayed on machine 1.
    EXPECT_EQ(screen.edit("equipment", "serial")->text(), "CD-L18");
    screen.closeScreen();
}

TEST(EquipmentScreen, LargePlantIsReadAPageAtATime)
{
    WidgetFixture f;
    SessionGuard guard;
    // There are 3000 machines with 2000-character notes, and 20 work orders each.
    const int machines = 3000, ordersEach = 20;
    f.t.db->write([&] {
        QSqlQuery q(f.t.db->connection());
        q.prepare("INSERT INTO equipment (equipcode, description, notes) VALUES (?, ?, ?)");
        for (int i = 0; i < machines; ++i) {
            // Codes are zero-padded to five digits, so index 7 gives "M-00007". That makes code
            // order match insertion order.
            q.bindValue(0, QString("M-%1").arg(i, 5, 10, QChar('0')));
            q.bindValue(1, QString("MACHINE %1").arg(i));
            q.bindValue(2, QString(2000, QChar('N')));
            ASSERT_TRUE(q.exec());
        }
        QSqlQuery w(f.t.db->connection());
        w.prepare("INSERT INTO workorder (equipid, task, Closed) VALUES (?, ?, 0)");
        for (int i = 0; i < machines * ordersEach; ++i) {
            // The ids are spread round-robin. i = 0 gives 1, i = 2999 gives 3000, and i = 3000
            // gives 1 again, so each machine gets exactly 20.
            w.bindValue(0, i % machines + 1);
            w.bindValue(1, QString("TASK %1").arg(i));
            ASSERT_TRUE(w.exec());
        }
    });
    Tequipmentscreen screen(*f.t.db, &f.window);
    screen.resize(1186, 892);
    DbGridModel *grid = screen.page(EquipTab::Equipment)->grid()->gridModel();
    // After 100 Nexts, Last goes to record 3000, and 10 Priors reach record 2990. Record 2990 is
    // index 2989, which is machines - 11, so its code is "M-02989".
    for (int i = 0; i < 100; ++i)
        screen.navigator()->click(DbNavigator::Next);
    screen.navigator()->click(DbNavigator::Last);
    for (int i = 0; i < 10; ++i)
        screen.navigator()->click(DbNavigator::Prior);
    EXPECT_EQ(screen.recNoLabel()->text(), QString("Record %1 of %2 Total Records").arg(machines - 10).arg(machines));
    // Only the current machine's 20 work orders are in the work-order cursor.
    EXPECT_EQ(screen.table("workorder")->recordCount(), ordersEach);
    EXPECT_EQ(screen.edit("equipment", "equipcode")->text(), QString("M-%1").arg(machines - 11, 5, 10, QChar('0')));
    // The register's grid read a few pages, not the table.
    EXPECT_LE(grid->rowsFetched(), 6 * DbGridModel::PageRows);
    // The stores picker is not read until it is used.
    EXPECT_EQ(screen.page<PartsListPage>()->picker()->gridModel()->fetchCount(), 0);
}

TEST(EquipmentScreen, DetailRowsAreAddedAndKeptOnlyWithTheirMachine)
{
    WidgetFixture f;
    SessionGuard guard;
    {
        // No machine at all: neither Insert nor typing adds a row to a detail tab.
        Tequipmentscreen empty(*f.t.db, &f.window);
        f.dlg.clear();
        // With no machine, Insert on a detail tab returns false and shows an error.
        EXPECT_FALSE(empty.page(EquipTab::Alarms)->navigator()->click(DbNavigator::Insert));
        // Typing one key into a detail field also shows the error. With the two Inserts, that
        // makes three messages.
        QTest::keyClicks(empty.edit("alarm", "reason"), "o");
        EXPECT_FALSE(empty.page(EquipTab::PartsList)->navigator()->click(DbNavigator::Insert));
        EXPECT_EQ(f.dlg.texts("error"), QStringList(3, NoMachineText));
        for (const char *table : {"alarm", "partslist"}) {
            EXPECT_EQ(empty.table(table)->state(), TableCursor::State::Browse) << table;
            // Both detail tables stay empty, and their cursors stay in Browse.
            EXPECT_EQ(scalar(*f.t.db, QString("SELECT COUNT(*) FROM %1").arg(table)).toInt(), 0) << table;
        }
    }
    addPlant(f);
    // A third machine with nothing under it is added, so that Last can reach a machine that can be
    // deleted.
    tamsel::test::addRow(*f.t.db, "equipment", {{"equipcode", "SPARE"}, {"description", "SPARE"}});
    Tequipmentscreen screen(*f.t.db, &f.window);
    f.dlg.clear();

    // A machine that still has alarms is not deleted; the message says how many of what.
    f.dlg.confirmAnswers = {true, true};
    EXPECT_FALSE(screen.navigator()->click(DbNavigator::Delete));
    EXPECT_EQ(f.dlg.texts("error"), QStringList{"This Equipment still has 2 Alarms.  "
                                                "Delete them before deleting the Equipment."});
    EXPECT_EQ(scalar(*f.t.db, "SELECT COUNT(*) FROM equipment").toInt(), 3);
    // One with nothing under it is.
    screen.navigator()->click(DbNavigator::Last);
    EXPECT_TRUE(screen.navigator()->click(DbNavigator::Delete));
    EXPECT_EQ(scalar(*f.t.db, "SELECT COUNT(*) FROM equipment").toInt(), 2);
}

TEST(EquipmentScreen, PartsListTabWritesNoRowUntilSomethingIsTyped)
{
    WidgetFixture f;
    SessionGuard guard;
    addPlant(f);
    Tequipmentscreen screen(*f.t.db, &f.window);
    f.dlg.clear();   // the outline file is not in this folder
    session().ScreenSelector = 3;
    ASSERT_TRUE(showActive(screen));
    QWidget *info = screen.control("partslist", "equippart");
    info->setFocus();
    screen.page(EquipTab::PartsList)->navigator()->setFocus();   // leaves "Information on this Component : " untouched
    // Leaving the tab without typing writes no parts-list row and shows no dialog.
    screen.pages()->setCurrentIndex(int(EquipTab::Equipment));
    EXPECT_EQ(scalar(*f.t.db, "SELECT COUNT(*) FROM partslist").toInt(), 0);
    EXPECT_TRUE(f.dlg.shown.empty());

    // What is typed makes the row, with its machine's copies.
    screen.pages()->setCurrentIndex(int(EquipTab::PartsList));
    info->setFocus();
    // Typing is what creates the row. Leaving the field stores it upper-cased, together with
    // machine 1's id and code.
    QTest::keyClicks(info, "gearbox");
    screen.page(EquipTab::PartsList)->navigator()->setFocus();
    EXPECT_EQ(scalar(*f.t.db, "SELECT equipid || '|' || equippart || '|' || equipcode FROM partslist").toString(),
              "1|GEARBOX|DEB-IF-001");
    screen.closeScreen();
}

TEST(EquipmentScreen, DownTimeIsTypedAsHoursAndMinutesAndPriceShowsAsMoney)
{
    WidgetFixture f;
    SessionGuard guard;
    addPlant(f);
    Tequipmentscreen screen(*f.t.db, &f.window);
    f.dlg.clear();   // the outline file is not in this folder
    session().ScreenSelector = 2;
    ASSERT_TRUE(showActive(screen));
    screen.navigator()->click(DbNavigator::Last);   // the machine with one log entry
    DbEdit *hours = screen.edit("assetlog", "hours");
    // "4:15" and "4.15" are both stored as 4.15 and shown as "4.15": the colon form is read the
    // same way as the dotted form.
    for (const char *typed : {"4:15", "4.15"}) {
        hours->setFocus();
        // Selecting all first makes the second pass replace the first value instead of appending
        // to it.
        hours->selectAll();
        QTest::keyClicks(hours, typed);
        screen.page(EquipTab::Log)->navigator()->click(DbNavigator::Post);
        EXPECT_TRUE(f.dlg.texts("error").isEmpty()) << typed << " " << f.dlg.last().toStdString();
        EXPECT_DOUBLE_EQ(scalar(*f.t.db, "SELECT hours FROM assetlog").toDouble(), 4.15) << typed;
        EXPECT_EQ(hours->text(), "4.15") << typed;
    }

    // "IE: 12345.09 will show as $12,345.09."
    screen.pages()->setCurrentIndex(int(EquipTab::Equipment));
    DbEdit *price = screen.edit("equipment", "purchprice");
    price->setFocus();
    // The price is stored as the plain number but shown as money, with a dollar sign and a
    // thousands comma.
    QTest::keyClicks(price, "12345.09");
    screen.navigator()->click(DbNavigator::Post);
    EXPECT_DOUBLE_EQ(scalar(*f.t.db, "SELECT purchprice FROM equipment WHERE equipid = 2").toDouble(), 12345.09);
    EXPECT_EQ(price->text(), "$12,345.09");
    // The shown text typed over again reads the same number.
    QTest::keyClick(price, Qt::Key_Backspace);
    QTest::keyClicks(price, "5");
    screen.navigator()->click(DbNavigator::Post);
    EXPECT_DOUBLE_EQ(scalar(*f.t.db, "SELECT purchprice FROM equipment WHERE equipid = 2").toDouble(), 12345.05);
    EXPECT_TRUE(f.dlg.texts("error").isEmpty()) << f.dlg.last().toStdString();

    // The screen sits at the top of the screen, 44 pixels from the left.
    EXPECT_EQ(screen.pos(), screen.screen()->availableGeometry().topLeft() + QPoint(44, 0));
    screen.closeScreen();
}

TEST(EquipmentScreen, StockPickerShowsItemsAddedThroughTheQuickButton)
{
    WidgetFixture f;
    SessionGuard guard;
    addPlant(f);
    tamsel::test::addRow(*f.t.db, "inventory", {{"inv_number", "100"}, {"inv_short_desc", "BEARING"}});
    session().Rights.set(Right::ininventory, true);
    // Opening the Inventory screen runs this callback, which adds stock item 200.
    registerScreen(ScreenId::Inventory, [&f] {
        tamsel::test::addRow(*f.t.db, "inventory", {{"inv_number", "200"}, {"inv_short_desc", "MOTOR"}});
    });
    Tequipmentscreen screen(*f.t.db, &f.window);
    // Entering the stock number loads the picker with the one item that exists so far.
    screen.page<PartsListPage>()->stockNumberEnter();
    EXPECT_EQ(screen.page<PartsListPage>()->picker()->model()->rowCount(), 1);
    for (const auto &q : screen.quickButtons())
        if (q.opens == ScreenId::Inventory)
            q.button->click();
    // After the quick button returns, the picker holds the new item too. It is second, in
    // stock-number order.
    EXPECT_EQ(screen.page<PartsListPage>()->picker()->model()->rowCount(), 2);
    EXPECT_EQ(screen.page<PartsListPage>()->picker()->model()->index(1, 0).data().toString(), "200");
}

// A double-clicked Insert, then Post or "&Close": no tab stores a row nobody typed into.  (The
// parts list and master PM tabs store their new row at once with its machine, by design.)
TEST(EquipmentScreen, ADoubleClickedInsertStoresNothingOnAnyTab)
{
    WidgetFixture f;
    SessionGuard guard;
    addPlant(f);
    // Machine 1 gets a work order before the screen opens, so the parts and trades sub-tabs start
    // with one in hand.
    tamsel::test::addRow(*f.t.db, "workorder", {{"equipid", "1"}, {"task", "FIX"}});
    session().Rights.set(Right::inworkorders, true);
    Tequipmentscreen screen(*f.t.db, &f.window);
    WorkOrdersPage *wo = screen.page<WorkOrdersPage>();
    const struct {
        const char *table;
        DbNavigator *navigator;
    } cases[] = {
        {"equipment", screen.navigator()},
        {"alarm", screen.page(EquipTab::Alarms)->navigator()},
        {"assetlog", screen.page(EquipTab::Log)->navigator()},
        {"workorder", wo->subNavigator(WorkOrderTab::Open)},
        {"woparts", wo->subNavigator(WorkOrderTab::AssignParts)},
        {"wolabour", wo->subNavigator(WorkOrderTab::AssignTrades)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table);
        // The table is counted afresh on every call, so before and after are real database counts.
        auto rows = [&] { return scalar(*f.t.db, QStringLiteral("SELECT COUNT(*) FROM ") + c.table).toInt(); };
        const int before = rows();
        // A second Insert on top of a first succeeds, and the following Post stores neither blank
        // row.
        ASSERT_TRUE(c.navigator->click(DbNavigator::Insert));
        ASSERT_TRUE(c.navigator->click(DbNavigator::Insert));
        c.navigator->click(DbNavigator::Post);
        EXPECT_EQ(rows(), before);
        // A third Insert is left pending. Closing succeeds, stores nothing and leaves the cursor
        // in Browse, with no error shown.
        ASSERT_TRUE(c.navigator->click(DbNavigator::Insert));
        EXPECT_TRUE(screen.closeScreen());
        EXPECT_EQ(rows(), before);
        EXPECT_EQ(screen.table(c.table)->state(), TableCursor::State::Browse);
        EXPECT_TRUE(f.dlg.texts("error").isEmpty()) << f.dlg.last().toStdString();
    }
}

// After a tab change the information bar tells the help of the control the focus is in then,
// not of the one left on the other tab.
TEST(EquipmentScreen, TheInfoBarFollowsTheFocusAcrossATabChange)
{
    WidgetFixture f;
    SessionGuard guard;
    addPlant(f);
    Tequipmentscreen screen(*f.t.db, &f.window);
    session().ScreenSelector = 0;
    ASSERT_TRUE(showActive(screen));
    screen.edit("equipment", "equipcode")->setFocus();
    // Processing events lets the focus change reach the info bar before the text is read.
    QApplication::processEvents();
    const QString codeHelp = screen.infoBar()->text();
    ASSERT_FALSE(codeHelp.isEmpty());
    // After the tab change, the bar shows the help of whatever control now holds the focus.
    screen.pages()->setCurrentIndex(int(EquipTab::IssuedPM));
    QApplication::processEvents();
    EXPECT_NE(screen.infoBar()->text(), codeHelp);
    EXPECT_EQ(screen.infoBar()->text(), helpTextOf(QApplication::focusWidget()));
    // The same across the work-order sub-tabs.
    screen.pages()->setCurrentIndex(int(EquipTab::WorkOrders));
    screen.control("workorder", "task")->setFocus();
    QApplication::processEvents();
    const QString taskHelp = screen.infoBar()->text();
    // The task field's help is a fixed text, checked exactly.
    ASSERT_EQ(taskHelp, "Enter the task or job for this Work Order.");
    // A sub-tab change updates the bar in the same way as a main tab change.
    screen.page<WorkOrdersPage>()->subTabs()->setCurrentIndex(int(WorkOrderTab::AssignTrades));
    QApplication::processEvents();
    EXPECT_NE(screen.infoBar()->text(), taskHelp);
    EXPECT_EQ(screen.infoBar()->text(), helpTextOf(QApplication::focusWidget()));
    screen.closeScreen();
}
