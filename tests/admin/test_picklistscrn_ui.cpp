// The pick-list screen over a fresh database: the tab ScreenSelector opens, the find on
// every list, the navigators' beeps and focus, "&Close" posting what is typed, capitals,
// the information bar and the listing buttons.
// With TAMSEL_PICKLIST_SHOT set to a file name the screen is saved there as a picture.
#include <gtest/gtest.h>
#include "../widgets/widgetfixture.h"
#include "admin/picklistscrn.h"
#include "admin/RecNoLbl.h"
#include "reports/reportdocument.h"
#include "reports/reportrun.h"
#include "app/session.h"
#include "widgets/dbedit.h"
#include "widgets/dbnavigator.h"
#include "widgets/infobar.h"

#include <QImage>
#include <QPlainTextEdit>
#include <QSet>
#include <QPushButton>
#include <QTabWidget>

using namespace tamsel;
using tamsel::test::TempDb;

namespace {

// Unlike the incident fixture, this builds the screen in the constructor, so its cursors are open
// before any rows are added. Tests therefore refresh a cursor after adding rows.
struct PickListFixture {
    TempDb t;
    ScriptedDialogs dlg;
    std::unique_ptr<Tpicklistscreen> screen;

    explicit PickListFixture(int selector = 0)
    {
        resetSession();
        setDialogs(&dlg);
        // The selector is set before the screen is built, so the constructor sees it; the
        // ScreenSelectorChoosesTheTab test relies on this when it passes 12.
        session().ScreenSelector = selector;
        screen = std::make_unique<Tpicklistscreen>(*t.db);
    }
    ~PickListFixture()
    {
        screen.reset();
        setDialogs(nullptr);
        resetSession();
    }

    void addRows(const QString &table, const QString &field, const QStringList &values)
    {
        tamsel::test::addRows(*t.db, table, field, values);
    }
    // Returns the field of every row, read through a new cursor in the order of the given index,
    // to check what reached the database rather than what the screen holds.
    QStringList rows(const QString &table, const QString &field, const QString &index = QString())
    {
        TableCursor c(*t.db, table, index);
        c.open();
        QStringList out;
        for (c.first(); !c.eof(); c.next())
            out << c.field(field).asString();
        return out;
    }
    // Shows the screen as the program does (without waiting in a modal loop) and makes it
    // the active window, so focus changes are real.
    bool show(int selector)
    {
        // The selector is set again before each show because the tab is chosen when the screen is
        // shown, not only when it is built.
        session().ScreenSelector = selector;
        screen->show();
        QApplication::setActiveWindow(screen.get());
        return QTest::qWaitForWindowActive(screen.get());
    }
    // The current tab is 0-based, while ScreenSelector values run from 1.
    int currentTab() const { return screen->pageControl()->currentIndex(); }
    QWidget *focus() const
    {
        QApplication::processEvents();
        return QApplication::focusWidget();
    }
};

} // namespace

TEST(PickListScreen, BuiltFromItsTenTables)
{
    PickListFixture f;
    EXPECT_EQ(f.screen->windowTitle(), "Tamsel. A CMMS for the rest of us.");
    EXPECT_EQ(f.screen->size(), QSize(760, 598));
    // Equal minimum and maximum sizes mean the window cannot be resized.
    EXPECT_EQ(f.screen->minimumSize(), f.screen->maximumSize());
    const QStringList captions = {"  &Departments", "  &Failure Codes", "  &Locations", "  &Priority Codes",
                                  "  &Status Codes", "  &Trades", "  &Warranty Types", "  W&ork Order Types",
                                  "Incident Types "};
    ASSERT_EQ(f.screen->pageControl()->count(), 9);
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(f.screen->pageControl()->tabText(i), captions[i]);
        // On a fresh database each of the nine cursors is open and empty, so every label reads 0
        // of 0. Each memo is disabled and its text is already in capitals.
        EXPECT_TRUE(f.screen->cursor(i)->isOpen());
        EXPECT_EQ(f.screen->recNoLabel(i)->text(), "Record 0 of 0 Total Records");
        EXPECT_FALSE(f.screen->memo(i)->isEnabled());
        EXPECT_EQ(f.screen->memo(i)->toPlainText(), f.screen->memo(i)->toPlainText().toUpper());
    }
    // The incident types cursor opens on "IndexName", which the
    // IncidentTypesKeepTypeOrderAfterAFind test shows as entry order.
    EXPECT_EQ(f.screen->cursor(8)->indexName(), "IndexName");
    EXPECT_EQ(f.screen->findButton(0)->text(), "Find a Department");
    EXPECT_EQ(f.screen->listingButton(0)->text(), "Department &Listing");
    EXPECT_EQ(f.screen->closeButton()->text(), "&Close");
}

TEST(PickListScreen, ScreenSelectorChoosesTheTab)
{
    // selector -> tab shown (0-based); -1: the tab shown before stays
    const std::vector<std::pair<int, int>> cases = {{0, 0}, {1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 4},
                                                    {6, 5}, {7, 6}, {8, 7}, {9, 8}, {12, -1}, {-3, -1}, {10, -1}};
    // Building with 12 checks the constructor's handling of an out-of-range selector before any
    // show.
    PickListFixture f(12);
    EXPECT_EQ(f.currentTab(), 0) << "a selector out of range starts on the first tab";
    for (const auto &[selector, tab] : cases) {
        SCOPED_TRACE(selector);
        // Each case starts from tab 5 so that a selector which leaves the tab alone shows up as 5.
        // Selectors 1 to 9 pick tab selector-1 and 0 picks tab 0, while 10, 12 and -3 leave it.
        f.screen->pageControl()->setCurrentIndex(5);   // last shown: Trades
        // Hiding first makes the next show a real show, which is when the tab is chosen.
        f.screen->hide();
        ASSERT_TRUE(f.show(selector));
        EXPECT_EQ(f.currentTab(), tab < 0 ? 5 : tab);
        EXPECT_EQ(f.focus(), f.screen->edit(f.currentTab())) << "showing a tab puts the focus on its edit";
    }
}

TEST(PickListScreen, FindKeysOnTheFirstLettersInCapitals)
{
    PickListFixture f;
    // In key order the departments are ELECTRICAL, INSTRUMENTATION, MECHANICAL, MECHANICS,
    // SHIPPING, which gives the record numbers 1 to 5 below.
    f.addRows("department", "department", {"SHIPPING", "ELECTRICAL", "MECHANICAL", "INSTRUMENTATION", "MECHANICS"});
    f.screen->cursor(0)->refresh();
    ASSERT_TRUE(f.show(1));
    // typed answer (nullopt: cancelled) -> department landed on, record number
    const std::vector<std::tuple<std::optional<QString>, QString, QString>> cases = {
        {QString("mec"), "MECHANICAL", "Record 3 of 5 Total Records"},
        {QString("MECHANICS"), "MECHANICS", "Record 4 of 5 Total Records"},
        {QString("ins  "), "INSTRUMENTATION", "Record 2 of 5 Total Records"},   // trailing blanks dropped
        {QString("f"), "INSTRUMENTATION", "Record 2 of 5 Total Records"},       // none: the next in order
        {QString("mz"), "SHIPPING", "Record 5 of 5 Total Records"},
        {QString(""), "ELECTRICAL", "Record 1 of 5 Total Records"},
        {std::nullopt, "ELECTRICAL", "Record 1 of 5 Total Records"},             // cancelled: the first
    };
    for (const auto &[typed, expected, recNo] : cases) {
        SCOPED_TRACE(typed.value_or("(cancelled)").toStdString());
        // The cursor is moved to the last record before each find so a result cannot be left over
        // from the case before.
        f.screen->cursor(0)->last();
        // Clearing the dialogs lets texts("input") hold only this find's prompt.
        f.dlg.clear();
        f.dlg.inputAnswers.push_back(typed);
        f.screen->findButton(0)->click();
        EXPECT_EQ(f.dlg.texts("input"), QStringList{"Find by typing in first 3 characters.: Find which Department"});
        EXPECT_EQ(f.screen->edit(0)->text(), expected);
        EXPECT_EQ(f.screen->recNoLabel(0)->text(), recNo);
    }
    EXPECT_TRUE(f.dlg.texts("error").isEmpty());
    EXPECT_TRUE(f.dlg.texts("message").isEmpty());
}

TEST(PickListScreen, FindOnEveryList)
{
    // tab, field, prompt
    const std::vector<std::tuple<int, QString, QString>> lists = {
        {0, "department", "Find which Department"},     {1, "failurecode", "Find a Failure Code"},
        {2, "location", "Find a Location"},             {3, "prioritycode", "Find a Priority Code"},
        {4, "status", "Find which Status Code"},        {5, "trades", "Find which Trades Person Code"},
        {6, "warranty", "Find which Warranty Types"},   {7, "wotype", "Find a Work Order Type"},
        {8, "type", "Find which Incident Type"},
    };
    PickListFixture f;
    for (const auto &[tab, field, prompt] : lists) {
        SCOPED_TRACE(field.toStdString());
        // Each tab gets the same four rows in its own table, inserted out of order, so "bra" must
        // reach BRAVO and Next must reach CHARLIE only if the cursor walks in key order.
        f.addRows(f.screen->cursor(tab)->tableName(), field, {"DELTA", "ALPHA", "CHARLIE", "BRAVO"});
        f.screen->cursor(tab)->refresh();
        f.dlg.clear();
        f.dlg.inputAnswers.push_back(QString("bra"));
        f.screen->findButton(tab)->click();
        EXPECT_EQ(f.dlg.texts("input"), QStringList{"Find by typing in first 3 characters.: " + prompt});
        EXPECT_EQ(f.screen->edit(tab)->text(), "BRAVO");
        f.screen->cursor(tab)->next();
        EXPECT_EQ(f.screen->edit(tab)->text(), "CHARLIE") << "the list is walked in the order of its key";
    }
}

TEST(PickListScreen, IncidentTypesKeepTypeOrderAfterAFind)
{
    PickListFixture f;
    // The rows are entered out of alphabetical order so entry order and type order can be told
    // apart.
    f.addRows("types", "type", {"KOODOO", "FIRE", "DAMAGE", "STAFF MATERIAL"});
    f.screen->cursor(8)->refresh();
    ASSERT_TRUE(f.show(9));
    TableCursor *types = f.screen->cursor(8);
    types->first();
    EXPECT_EQ(f.screen->edit(8)->text(), "KOODOO") << "in the order they were entered";

    f.dlg.inputAnswers.push_back(QString("f"));
    // A find switches the cursor to "bytype", so after it the list walks alphabetically.
    f.screen->findButton(8)->click();
    EXPECT_EQ(types->indexName(), "bytype");
    EXPECT_EQ(f.screen->edit(8)->text(), "FIRE");
    QStringList order;
    for (types->first(); !types->eof(); types->next())
        order << types->field("type").asString();
    EXPECT_EQ(order, (QStringList{"DAMAGE", "FIRE", "KOODOO", "STAFF MATERIAL"}));

    f.dlg.inputAnswers.push_back(std::nullopt);
    // A cancelled find keeps "bytype" and lands on its first record, DAMAGE, not on the first one
    // entered.
    f.screen->findButton(8)->click();
    EXPECT_EQ(types->indexName(), "bytype") << "the order stays";
    EXPECT_EQ(f.screen->edit(8)->text(), "DAMAGE");
}

TEST(PickListScreen, FindPostsWhatIsTyped)
{
    PickListFixture f;
    f.addRows("location", "location", {"PIT SHOP", "WAREHOUSE"});
    f.screen->cursor(2)->refresh();
    ASSERT_TRUE(f.show(3));
    f.screen->navigator(2)->click(DbNavigator::Insert);
    // "crusher" is typed into a new, unposted record. The find must post it, in capitals, before
    // searching, as the stored rows show.
    QTest::keyClicks(f.screen->edit(2), "crusher");
    f.dlg.inputAnswers.push_back(QString("war"));
    f.screen->findButton(2)->click();
    EXPECT_EQ(f.screen->edit(2)->text(), "WAREHOUSE");
    EXPECT_EQ(f.rows("location", "location", "IndexName"), (QStringList{"CRUSHER", "PIT SHOP", "WAREHOUSE"}));
}

TEST(PickListScreen, NavigatorBeepsAndKeepsTheFocusInTheEdit)
{
    // button -> beeps
    const std::vector<std::pair<DbNavigator::Button, int>> cases = {
        {DbNavigator::Next, 1}, {DbNavigator::Prior, 1}, {DbNavigator::Last, 1}, {DbNavigator::First, 1},
        {DbNavigator::Insert, 0}, {DbNavigator::Delete, 1}};
    PickListFixture f;
    f.addRows("trades", "trades", {"ELECTRICIAN-C", "MILLWRIGHT-RS", "WELDER-UC", "PIPEFITTER-IP"});
    f.screen->cursor(5)->refresh();
    ASSERT_TRUE(f.show(6));
    DbNavigator *nav = f.screen->navigator(5);
    for (const auto &[button, beeps] : cases) {
        SCOPED_TRACE(DbNavigator::hint(button).toStdString());
        // The focus is put on Close before each click to show that every navigator button brings
        // it back to the edit.
        f.screen->closeButton()->setFocus();
        ASSERT_EQ(f.focus(), f.screen->closeButton());
        f.dlg.beeps = 0;
        ASSERT_TRUE(nav->click(button));
        EXPECT_EQ(f.dlg.beeps, beeps);
        EXPECT_EQ(f.focus(), f.screen->edit(5));
        // Cancelling the insert here keeps the next button from acting on a half-made record.
        if (button == DbNavigator::Insert)
            nav->click(DbNavigator::Cancel);
    }
    EXPECT_EQ(f.screen->recNoLabel(5)->text(), "Record 1 of 3 Total Records");

    // Edit, post, cancel and refresh do nothing more.
    f.screen->closeButton()->setFocus();
    f.dlg.beeps = 0;
    // Unlike the buttons above, these leave the focus on Close and make no beep.
    for (auto b : {DbNavigator::Edit, DbNavigator::Cancel, DbNavigator::Refresh})
        EXPECT_TRUE(nav->click(b));
    EXPECT_EQ(f.dlg.beeps, 0);
    EXPECT_EQ(f.focus(), f.screen->closeButton());
}

TEST(PickListScreen, CloseKeepsWhatIsTypedOnEveryTab)
{
    // Typed in small letters on a new entry and never posted; failure codes keep their letters.
    const std::vector<std::tuple<QString, QString, QStringList>> expected = {
        {"department", "department", {"NEW ENTRY-1", "SHIPPING"}},
        {"failurecode", "failurecode", {"new entry-1"}},
        {"location", "location", {"NEW ENTRY-1"}},
        {"prioritycode", "prioritycode", {"NEW ENTRY-1"}},
        {"status", "status", {"NEW ENTRY-1"}},
        {"trades", "trades", {"NEW ENTRY-1"}},
        {"warranty", "warranty", {"NEW ENTRY-1"}},
        {"wotype", "wotype", {"NEW ENTRY-1"}},
        {"types", "type", {"NEW ENTRY-1"}}};
    PickListFixture f;
    f.addRows("department", "department", {"SHIPPING"});
    f.screen->cursor(0)->refresh();
    ASSERT_TRUE(f.show(1));
    for (int tab = 0; tab < 9; ++tab) {
        // A new record is opened and typed on every tab before anything is posted, so the single
        // Close has nine pending inserts to post.
        f.screen->pageControl()->setCurrentIndex(tab);
        f.screen->navigator(tab)->click(DbNavigator::Insert);
        ASSERT_EQ(f.focus(), f.screen->edit(tab));
        QTest::keyClicks(f.screen->edit(tab), "new entry-1");
    }
    // The second edit on the warranty tab is its description field; it too is stored in capitals.
    QTest::keyClicks(f.screen->edit(6, 1), "maker's warranty");
    f.screen->closeButton()->click();

    EXPECT_FALSE(f.screen->isVisible());
    // A Close that posts everything accepts the dialog.
    EXPECT_EQ(f.screen->result(), QDialog::Accepted);
    EXPECT_TRUE(f.dlg.texts("error").isEmpty()) << f.dlg.last().toStdString();
    for (int tab = 0; tab < 9; ++tab) {
        const auto &[table, field, text] = expected[size_t(tab)];
        SCOPED_TRACE(table.toStdString());
        EXPECT_EQ(f.screen->cursor(tab)->state(), TableCursor::State::Browse);
        // The incident types are read through "bytype" and every other table through the index its
        // tab uses.
        EXPECT_EQ(f.rows(table, field, tab == 8 ? "bytype" : pickListTabs()[size_t(tab)].index), text);
    }
    EXPECT_EQ(f.rows("warranty", "description"), QStringList{"MAKER'S WARRANTY"});
}

TEST(PickListScreen, CloseStaysOpenWhenAPostIsRefused)
{
    PickListFixture f;
    f.addRows("status", "status", {"ACTIVE"});
    f.screen->cursor(4)->refresh();
    // The screen's status cursor sits on ACTIVE, the only row, so the edit below changes that
    // record.
    f.screen->cursor(4)->first();
    ASSERT_TRUE(f.show(5));

    // An edit that another copy of the program overtakes is refused, and kept for retry.
    QTest::keyClick(f.screen->edit(4), Qt::Key_End);   // the text is selected on entry
    // Pressing End first keeps the typing from replacing the selected text, giving "ACTIVELY".
    QTest::keyClicks(f.screen->edit(4), "LY");
    {
        // The block closes the other cursor once its post is done, before the screen tries its own
        // post.
        TableCursor other(*f.t.db, "status", "indexname");
        other.open();
        other.edit();
        other.field("status").setAsString("INACTIVE");
        other.post();
    }
    // A refused post keeps the window open on the same tab, with the cursor still in Edit and the
    // typed text intact. One error is shown.
    f.screen->reject();   // the window's close box does what "&Close" does
    EXPECT_TRUE(f.screen->isVisible());
    EXPECT_EQ(f.dlg.texts("error").size(), 1u) << f.dlg.last().toStdString();
    EXPECT_EQ(f.currentTab(), 4);
    EXPECT_EQ(f.screen->cursor(4)->state(), TableCursor::State::Edit);
    EXPECT_EQ(f.screen->edit(4)->text(), "ACTIVELY");

    // After Cancel drops the pending edit, Close has nothing to post and the window closes; the
    // other cursor's INACTIVE stays stored.
    f.screen->navigator(4)->click(DbNavigator::Cancel);
    f.screen->closeButton()->click();
    EXPECT_FALSE(f.screen->isVisible());
    EXPECT_EQ(f.rows("status", "status"), QStringList{"INACTIVE"});
}

TEST(PickListScreen, InformationBarFollowsTheEdits)
{
    // Each entry gives the tab, the index of the edit on that tab, and the text the info bar must
    // show when that edit gets the focus.
    const std::vector<std::tuple<int, int, QString>> texts = {
        {0, 0, "Enter the various Departments within your organization."},
        {1, 0, "Enter all the Failure Codes that you may encounter in your work place."},
        {2, 0, "Enter any of the various Locations within and around your plant."},
        {3, 0, "Enter the Priority Codes to be used.  IE:  High, Low Medium or 1,2 or 3."},
        {4, 0, "Enter the various Status Codes that will be used.  IE:  Active, Inactive, Destroyed."},
        {5, 0, "Enter the Trades Person type of Qualification or Status. IE:  Millwright-RS  (RedSeal)."},
        {6, 0, "Enter the Warranty Type.  IE:  Warranty, Non-Warranty or Rental."},
        {6, 1, "Enter the description of the Warranty Type."},
        {7, 0, "Enter a Work Order Type.  IE:  Breakdown, Corrective, ProActive."},
    };
    PickListFixture f;
    ASSERT_TRUE(f.show(1));
    for (const auto &[tab, n, text] : texts) {
        SCOPED_TRACE(text.toStdString());
        // The tab is switched before the edit is given the focus, so the edit is visible and can
        // take it.
        f.screen->pageControl()->setCurrentIndex(tab);
        f.screen->edit(tab, n)->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(f.screen->infoBar()->text(), text);
    }
    // For the incident types tab, switching to the tab is enough to set the bar, and only the
    // start of the text is checked.
    f.screen->pageControl()->setCurrentIndex(8);
    QApplication::processEvents();
    EXPECT_TRUE(f.screen->infoBar()->text().startsWith("Enter the Incident Types."));
}

TEST(PickListScreen, ListingButtonsPrintTheirOwnList)
{
    // tab, field, report title, column title
    const std::vector<std::tuple<int, QString, QString, QString>> listings = {
        {0, "department", "Department Listing", "Departments"},
        {1, "failurecode", "Failure Code Listing", "Failure Code"},
        {2, "location", "Location Listing", "Location"},
        {3, "prioritycode", "Priority Code Listing", "Priority Codes"},
        {4, "status", "Status Code Listing", "Status Codes"},
        {5, "trades", "Trades Persons Code Listing", "Trades Person Codes"},
        {6, "warranty", "Warranty Type Listing", "Warranty Types"},
        {7, "wotype", "Work Order Type Listing", "Work Order Types"},
        {8, "type", "Incident Type Listing", "Incident Types"},
    };
    PickListFixture f;
    {
        // A company row is added so the name printed in each report header can be looked for.
        TableCursor company(*f.t.db, "company");
        company.open();
        company.insert();
        company.field("company_name").setAsString("NORTHERN PULP");
        company.post();
    }
    QString printed;
    QString title;
    // The report runner is replaced so each listing is turned into plain text here instead of
    // being printed. The title and text of the last report stay in these locals.
    f.screen->setReportRunner([&](const reports::Report &report) {
        title = report.title;
        printed = reports::toPlainText(reports::buildDocument(report));
    });
    ASSERT_TRUE(f.show(1));
    for (const auto &[tab, field, reportTitle, columnTitle] : listings) {
        SCOPED_TRACE(reportTitle.toStdString());
        // ZULU and ALPHA are added in that order, then MIKE is typed unposted. Key order is ALPHA,
        // MIKE, ZULU, while entry order on the incident types is ZULU, ALPHA, MIKE.
        f.addRows(f.screen->cursor(tab)->tableName(), field, {"ZULU", "ALPHA"});
        f.screen->cursor(tab)->refresh();
        // A new entry typed and not yet posted is posted before it is listed.
        f.screen->pageControl()->setCurrentIndex(tab);
        f.screen->navigator(tab)->click(DbNavigator::Insert);
        QTest::keyClicks(f.screen->edit(tab), "MIKE");
        // The text is cleared so a listing that fails to run cannot pass on the text of the one
        // before.
        printed.clear();
        f.screen->listingButton(tab)->click();
        EXPECT_EQ(title, reportTitle);
        EXPECT_TRUE(printed.contains("NORTHERN PULP"));
        EXPECT_TRUE(printed.contains(columnTitle));
        const qsizetype alpha = printed.indexOf("ALPHA"), mike = printed.indexOf("MIKE"), zulu = printed.indexOf("ZULU");
        EXPECT_GE(alpha, 0);
        if (tab == 8)   // incident types are listed in the order they were entered
            EXPECT_TRUE(zulu < alpha && alpha < mike) << printed.toStdString();
        else
            EXPECT_TRUE(alpha < mike && mike < zulu) << printed.toStdString();
        // The pending MIKE must have been posted before listing, leaving the cursor in Browse.
        EXPECT_EQ(f.screen->cursor(tab)->state(), TableCursor::State::Browse);
    }
    EXPECT_TRUE(f.dlg.texts("error").isEmpty()) << f.dlg.last().toStdString();
}

TEST(PickListScreen, Picture)
{
    PickListFixture f;
    f.addRows("warranty", "warranty", {"CONTRACTED", "NON WARRANTY", "RENTAL", "WARRANTY"});
    f.screen->cursor(6)->refresh();
    // Selector 7 opens tab 6, the warranty tab.
    ASSERT_TRUE(f.show(7));
    f.screen->cursor(6)->first();
    // In key order the second warranty is NON WARRANTY, record 2 of 4.
    f.screen->cursor(6)->next();
    QApplication::processEvents();
    // The picture is of the warranty tab on its second entry, drawn in full.
    EXPECT_EQ(f.currentTab(), 6);
    EXPECT_EQ(f.screen->edit(6)->text(), "NON WARRANTY");
    EXPECT_EQ(f.screen->recNoLabel(6)->text(), "Record 2 of 4 Total Records");
    const QImage picture = f.screen->grab().toImage();
    ASSERT_FALSE(picture.isNull());
    // The grab is taken at the screen's device pixel ratio, so its size is the window size times
    // that ratio.
    EXPECT_EQ(picture.size(), f.screen->size() * picture.devicePixelRatio());
    QSet<QRgb> colours;
    // Every third pixel in both directions is sampled. More than 8 distinct colours is taken as a
    // sign the screen was drawn.
    for (int y = 0; y < picture.height(); y += 3)
        for (int x = 0; x < picture.width(); x += 3)
            colours.insert(picture.pixel(x, y));
    EXPECT_GT(colours.size(), 8) << "the screen drew next to nothing";
    // The picture is saved only when the variable names a file.
    const QString shot = qEnvironmentVariable("TAMSEL_PICKLIST_SHOT");
    if (!shot.isEmpty()) {
        EXPECT_TRUE(picture.save(shot));
    }
}
