// The search tree view, the equipment tree screen and the work-request screen: loading the
// outline, searching as the user types, leaf clicks and expand buttons, Refresh on Yes and
// No, picking the place of work and finding a request.
#include <gtest/gtest.h>
#include "../widgets/widgetfixture.h"
#include "admin/RecNoLbl.h"
#include "app/helpers.h"
#include "app/settings.h"
#include "equipment/equipscrn.h"
#include "equipment/equiptreescrn.h"
#include "equipment/lumoSearchTreeview.h"
#include "equipment/outline.h"
#include "equipment/workreqscrn.h"
#include "widgets/dbedit.h"
#include "widgets/dbmemo.h"
#include "widgets/dbnavigator.h"
#include "widgets/infobar.h"
#include <QFile>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStringEncoder>

using namespace tamsel;
using tamsel::test::WidgetFixture;

namespace {

void writeOutline(const QString &path, const QString &text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QStringEncoder encode(QStringEncoder::Utf16LE);
    f.write(QByteArray("\xFF\xFE", 2) + QByteArray(encode(text)));
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Each node as its level in dots and its text, in tree order.
QStringList treeLines(QTreeWidget *tree)
{
    QStringList out;
    std::function<void(QTreeWidgetItem *, int)> add = [&](QTreeWidgetItem *n, int level) {
        out << QString(level, u'.') + n->text(0);
        for (int i = 0; i < n->childCount(); ++i)
            add(n->child(i), level + 1);
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        add(tree->topLevelItem(i), 0);
    return out;
}

QTreeWidgetItem *findNode(QTreeWidget *tree, const QString &text)
{
    const auto found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

const char *PlantText = "PUMP-01 or FEED PUMP\r\n"
                        "\t[ IMPELLER ]-[ 3001 ]\r\n"
                        "\t[ BEARING 6205 ]-[ 1001 ]\r\n"
                        "CONV-02 or INFEED CONVEYOR\r\n"
                        "\t[ BELT ]-[ 2001 ]\r\n"
                        "LATHE-03 or SHOP LATHE\r\n";

// The outline file of the program in a test folder.
struct OutlinePaths {
    AppPaths saved = appPaths();
    explicit OutlinePaths(const QString &file)
    {
        AppPaths p = saved;
        p.equipListFile = file;
        setAppPaths(p);
    }
    ~OutlinePaths() { setAppPaths(saved); }
};

} // namespace

TEST(SearchTreeview, LoadsTheOutlineAndStopsAtTheLevelError)
{
    WidgetFixture f;
    TLumoSearchTreeview tree(&f.window);
    const QString path = f.t.file("equiplist.txt");
    writeOutline(path, PlantText);
    tree.LoadFromFile(path);
    EXPECT_EQ(treeLines(&tree), QStringList({"PUMP-01 or FEED PUMP", ".[ IMPELLER ]-[ 3001 ]", ".[ BEARING 6205 ]-[ 1001 ]",
                                             "CONV-02 or INFEED CONVEYOR", ".[ BELT ]-[ 2001 ]", "LATHE-03 or SHOP LATHE"}));
    EXPECT_EQ(tree.TreeviewStorage.size(), 6);
    EXPECT_FALSE(tree.SearchMode());

    // A missing file: the file error, storage and tree as they were.
    EXPECT_THROW(tree.LoadFromFile(f.t.file("missing.txt")), TamselError);
    EXPECT_EQ(tree.TreeviewStorage.size(), 6);
    EXPECT_EQ(tree.topLevelItemCount(), 3);

    // Two levels too deep: the error names level 2 and the line; the lines before it stay,
    // storage keeps every line.
    writeOutline(path, "A\n\tB\nC\n\t\tTOO DEEP\nD\n");
    try {
        tree.LoadFromFile(path);
        ADD_FAILURE() << "no level error";
    } catch (const TamselError &e) {
        EXPECT_EQ(e.text(), "Invalid level (2) for item \"TOO DEEP\"");
    }
    EXPECT_EQ(treeLines(&tree), QStringList({"A", ".B", "C"}));
    EXPECT_EQ(tree.TreeviewStorage.size(), 5);

    // Saving the tree as a list: TABs for the levels.
    writeOutline(path, "\tFIRST\n\tSECOND\nTHIRD\n");
    tree.LoadFromFile(path);
    tree.SaveTreeToList();
    EXPECT_EQ(tree.TreeviewStorage, QStringList({"FIRST", "\tSECOND", "THIRD"}));
}

TEST(SearchTreeview, SearchBoxNarrowsAtEachChangeAndClearingRestores)
{
    WidgetFixture f;
    TLumoSearchTreeview tree(&f.window);
    QLineEdit box(&f.window);
    tree.TreeviewStorage = QString::fromLatin1(PlantText).split("\r\n", Qt::SkipEmptyParts);
    tree.LoadTreeFromStorage(QString());
    tree.setSearchBox(&box);
    tree.setSearchBox(nullptr);   // none changes nothing
    EXPECT_EQ(tree.SearchBox(), &box);
    QSignalSpy modes(&tree, &TLumoSearchTreeview::OnSearchModeChanged);

    box.setText("bearing");
    EXPECT_TRUE(tree.SearchMode());
    EXPECT_EQ(treeLines(&tree), QStringList({"PUMP-01 or FEED PUMP", ".[ BEARING 6205 ]-[ 1001 ]"}));
    EXPECT_TRUE(tree.topLevelItem(0)->isExpanded());
    box.setText("bearings");   // still search mode: raised at every change all the same
    EXPECT_EQ(tree.topLevelItemCount(), 0);
    box.setText("");
    EXPECT_FALSE(tree.SearchMode());
    EXPECT_EQ(tree.topLevelItemCount(), 3);
    EXPECT_EQ(treeLines(&tree).size(), 6);
    ASSERT_EQ(modes.size(), 3);
    EXPECT_EQ(modes.at(0).at(1).toBool(), true);
    EXPECT_EQ(modes.at(1).at(1).toBool(), true);
    EXPECT_EQ(modes.at(2).at(1).toBool(), false);
    EXPECT_EQ(modes.at(0).at(0).value<QObject *>(), &tree);

    // A machine with components is not found by its own code.
    box.setText("PUMP-01");
    EXPECT_EQ(tree.topLevelItemCount(), 0);
    box.setText("lathe");
    EXPECT_EQ(treeLines(&tree), QStringList({"LATHE-03 or SHOP LATHE"}));
}

TEST(SearchTreeview, LeftPressOnLabelsAndButtonsOnlyKeysRaiseNothing)
{
    WidgetFixture f;
    f.window.resize(500, 400);
    auto *tree = new TLumoSearchTreeview(&f.window);
    tree->setGeometry(0, 0, 500, 400);
    tree->TreeviewStorage = QString::fromLatin1(PlantText).split("\r\n", Qt::SkipEmptyParts);
    tree->LoadTreeFromStorage(QString());
    ASSERT_TRUE(f.activate());
    QSignalSpy leaves(tree, &TLumoSearchTreeview::OnLeafNodeChecked);
    QWidget *vp = tree->viewport();

    // The expand button of a machine opens it, and again closes it; its label raises nothing.
    QTreeWidgetItem *pump = tree->topLevelItem(0);
    ASSERT_FALSE(pump->isExpanded());
    QTest::mouseClick(vp, Qt::LeftButton, {}, tree->buttonRect(pump).center());
    EXPECT_TRUE(pump->isExpanded());
    QTest::mouseClick(vp, Qt::LeftButton, {}, tree->labelRect(pump).center());
    EXPECT_EQ(leaves.size(), 0);
    EXPECT_TRUE(pump->isExpanded());
    EXPECT_FALSE(pump->isSelected());

    // A leaf's label: selected and raised, each click again (a double click counts twice).
    QTreeWidgetItem *bearing = findNode(tree, "[ BEARING 6205 ]-[ 1001 ]");
    ASSERT_TRUE(bearing);
    const QPoint label = tree->labelRect(bearing).center();
    QTest::mouseClick(vp, Qt::LeftButton, {}, label);
    EXPECT_TRUE(bearing->isSelected());
    QTest::mouseClick(vp, Qt::LeftButton, {}, label);
    ASSERT_EQ(leaves.size(), 2);
    EXPECT_EQ(leaves.at(1).at(1).value<QTreeWidgetItem *>(), bearing);
    // The second press of a double click comes as a double-click event: it counts as a press.
    QMouseEvent dbl(QEvent::MouseButtonDblClick, label, vp->mapToGlobal(label), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(vp, &dbl);
    EXPECT_EQ(leaves.size(), 3);
    // A right press is not a leaf click.
    QTest::mouseClick(vp, Qt::RightButton, {}, label);
    EXPECT_EQ(leaves.size(), 3);

    // Beside the label on the same row: nothing.
    QTreeWidgetItem *impeller = findNode(tree, "[ IMPELLER ]-[ 3001 ]");
    QTest::mouseClick(vp, Qt::LeftButton, {}, QPoint(490, tree->labelRect(impeller).center().y()));
    EXPECT_EQ(leaves.size(), 3);
    EXPECT_FALSE(impeller->isSelected());

    // A leaf without children at the top level (a machine without components) is a leaf too.
    QTreeWidgetItem *lathe = findNode(tree, "LATHE-03 or SHOP LATHE");
    QTest::mouseClick(vp, Qt::LeftButton, {}, tree->labelRect(lathe).center());
    EXPECT_EQ(leaves.size(), 4);

    // The button again collapses.
    QTest::mouseClick(vp, Qt::LeftButton, {}, tree->buttonRect(pump).center());
    EXPECT_FALSE(pump->isExpanded());

    // Keys move through the tree without a leaf event.
    tree->setFocus();
    tree->setCurrentItem(pump);
    tree->expandAll();
    QTest::keyClick(tree, Qt::Key_Down);
    QTest::keyClick(tree, Qt::Key_Down);
    EXPECT_EQ(tree->currentItem(), bearing);
    QTest::keyClick(tree, Qt::Key_Return);
    EXPECT_EQ(leaves.size(), 4);
}

namespace {

// The tree a search shows by the outline's rules (filterOutline, then shapeOutline up to a
// line two levels too deep), in treeLines' form, and whether the level error stops it.
std::pair<QStringList, bool> ruleLines(const QStringList &storage, const QString &search)
{
    const QStringList kept = filterOutline(storage, search.toLower());
    const OutlineShape shape = shapeOutline(kept);
    QStringList out;
    std::vector<int> depth;
    for (size_t i = 0; i < shape.parent.size(); ++i) {
        depth.push_back(shape.parent[i] < 0 ? 0 : depth[size_t(shape.parent[i])] + 1);
        out << QString(depth.back(), u'.') + outlineText(kept.at(qsizetype(i)));
    }
    return {out, !shape.ok()};
}

} // namespace

// Typed one after another into the same tree (narrowing, taking letters back, clearing, a
// text in other letters' case), every outline shows what the outline's rules give.
TEST(SearchTreeview, EverySearchShowsWhatTheOutlineRulesGive)
{
    WidgetFixture f;
    const QStringList outlines = {
        QString::fromLatin1(PlantText) + "MILL-04 or BEARING MILL\r\n\t[ BEARING 6205 ]-[ 1001 ]\r\n\t[ BELT ]-[ 2002 ]\r\n",
        "A\n\tB bear\n\t\tC bear\n\t\tD\n\tE bear\n\t\tF\nG\n\tH bear\n\tI\nJ bear\n",
        "\tFIRST bear\n\tSECOND\nTHIRD\n  FOURTH bear\n \tFIFTH bear\n",
        "A\n\tB\n\t\t\tTOO DEEP bear\nC bear\n\tD bear\n",
        "Motor ÄRGER\n\tstraße ÉCLAIR\n\tmotor écrou\nPumpe Ärger\n\tÉCROU\n",
    };
    const QStringList searches = {"b", "be", "bea", "bear", "bea", "", "e", "ec", "éc", "ÉCR", "z", "", "ä", "är",
                                  "STRASSE", "straße", "r", "", "bear", "d", "o", ""};
    for (const QString &text : outlines) {
        TLumoSearchTreeview tree(&f.window);
        tree.TreeviewStorage = text.split(QRegularExpression("\r?\n"), Qt::SkipEmptyParts);
        for (const QString &search : searches) {
            SCOPED_TRACE((text.left(20) + " / " + search).toStdString());
            bool stopped = false;
            try {
                tree.LoadTreeFromStorage(search);
            } catch (const TamselError &) {
                stopped = true;
            }
            const auto [expected, error] = ruleLines(tree.TreeviewStorage, search);
            EXPECT_EQ(treeLines(&tree), expected);
            EXPECT_EQ(stopped, error);
            EXPECT_EQ(tree.SearchMode(), !search.isEmpty());
        }
    }
}

// The nodes left open on the whole outline are open again when the search is cleared; a
// search shows every node open and its leaves still answer a click; a tree emptied or added
// to from outside is shown from its lines again.
TEST(SearchTreeview, OpenNodesKeptAcrossSearchesAndLeavesStillClicked)
{
    WidgetFixture f;
    f.window.resize(500, 400);
    auto *tree = new TLumoSearchTreeview(&f.window);
    tree->setGeometry(0, 0, 500, 400);
    auto *box = new QLineEdit(&f.window);
    tree->setSearchBox(box);
    tree->TreeviewStorage = QString::fromLatin1(PlantText).split("\r\n", Qt::SkipEmptyParts);
    tree->LoadTreeFromStorage(QString());
    ASSERT_TRUE(f.activate());
    QSignalSpy leaves(tree, &TLumoSearchTreeview::OnLeafNodeChecked);
    auto open = [&](const char *text) { return findNode(tree, text)->isExpanded(); };
    findNode(tree, "CONV-02 or INFEED CONVEYOR")->setExpanded(true);

    box->setText("bear");
    EXPECT_TRUE(open("PUMP-01 or FEED PUMP"));
    QTreeWidgetItem *bearing = findNode(tree, "[ BEARING 6205 ]-[ 1001 ]");
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->labelRect(bearing).center());
    ASSERT_EQ(leaves.size(), 1);
    EXPECT_EQ(leaves.at(0).at(1).value<QTreeWidgetItem *>(), bearing);
    EXPECT_EQ(TLumoSearchTreeview::parentText(bearing), "PUMP-01 or FEED PUMP");
    EXPECT_TRUE(bearing->isSelected());

    box->setText("be");   // wider again: the belt joins, under its own machine
    EXPECT_EQ(treeLines(tree), QStringList({"PUMP-01 or FEED PUMP", ".[ BEARING 6205 ]-[ 1001 ]",
                                            "CONV-02 or INFEED CONVEYOR", ".[ BELT ]-[ 2001 ]"}));
    QTreeWidgetItem *belt = findNode(tree, "[ BELT ]-[ 2001 ]");
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->labelRect(belt).center());
    ASSERT_EQ(leaves.size(), 2);
    EXPECT_EQ(TLumoSearchTreeview::parentText(leaves.at(1).at(1).value<QTreeWidgetItem *>()),
              "CONV-02 or INFEED CONVEYOR");

    box->setText("");
    EXPECT_EQ(treeLines(tree).size(), 6);
    EXPECT_TRUE(open("CONV-02 or INFEED CONVEYOR"));
    EXPECT_FALSE(open("PUMP-01 or FEED PUMP"));
    // Closed by the user, it stays closed after the next search.
    findNode(tree, "CONV-02 or INFEED CONVEYOR")->setExpanded(false);
    findNode(tree, "PUMP-01 or FEED PUMP")->setExpanded(true);
    box->setText("z");
    box->setText("");
    EXPECT_FALSE(open("CONV-02 or INFEED CONVEYOR"));
    EXPECT_TRUE(open("PUMP-01 or FEED PUMP"));

    // Emptied from outside, then searched: shown from the lines again.  A node put in from
    // outside goes at the next search, as the tree is built from the lines.
    tree->clear();
    box->setText("belt");
    EXPECT_EQ(treeLines(tree), QStringList({"CONV-02 or INFEED CONVEYOR", ".[ BELT ]-[ 2001 ]"}));
    new QTreeWidgetItem(tree, {"FROM OUTSIDE"});
    new QTreeWidgetItem(findNode(tree, "CONV-02 or INFEED CONVEYOR"), {"UNDER A MACHINE"});
    box->setText("");
    EXPECT_EQ(treeLines(tree).size(), 6);
    EXPECT_FALSE(findNode(tree, "FROM OUTSIDE"));
    EXPECT_FALSE(findNode(tree, "UNDER A MACHINE"));
}

TEST(EquipTreeScreen, MissingFileThenRefreshYesWritesAndNoOpensTheEditor)
{
    WidgetFixture f;
    const QString path = f.t.file("equiplist.txt");
    OutlinePaths paths(path);
    tamsel::test::addRow(*f.t.db, "equipment", {{"equipcode", "PUMP-01"}, {"description", "FEED PUMP"}});
    tamsel::test::addRow(*f.t.db, "partslist", {{"equipid", "1"}, {"equippart", "IMPELLER"}, {"stocknumber", "3001"}});
    tamsel::test::addRow(*f.t.db, "equipment", {{"equipcode", "LATHE-03"}, {"description", "SHOP LATHE"}});

    // A missing file at creation is reported; the tree stays empty and the screen works.
    Tequiptree screen(*f.t.db, &f.window);
    ASSERT_EQ(f.dlg.texts("error").size(), 1);
    EXPECT_TRUE(f.dlg.last().startsWith("Cannot open file \"" + path + "\".")) << f.dlg.last().toStdString();
    EXPECT_EQ(screen.tree()->topLevelItemCount(), 0);
    EXPECT_EQ(screen.windowTitle(), "Tamsel.  A CMMS for the rest of us.");
    EXPECT_EQ(screen.size(), QSize(615, 747));

    // Yes: the file is written from the tables and loaded.
    f.dlg.clear();
    f.dlg.confirmAnswers.push_back(true);
    screen.sBitBtn2Click();
    ASSERT_GE(f.dlg.shown.size(), 2u);
    EXPECT_EQ(f.dlg.shown[0].kind, "confirm");
    EXPECT_EQ(f.dlg.shown[0].text, "Do you wish to CREATE NEW (This will destroy all current data)");
    EXPECT_EQ(f.dlg.shown[1].kind, "message");
    EXPECT_EQ(f.dlg.shown[1].text, "List Complete.");
    EXPECT_EQ(readAll(path), equipmentOutlineBytes(*f.t.db));
    EXPECT_EQ(treeLines(screen.tree()), QStringList({"PUMP-01 or FEED PUMP", ".[ IMPELLER ]-[ 3001 ]", "LATHE-03 or SHOP LATHE"}));

    // Expand and Collapse every node; the search box narrows the tree.
    screen.expandButton()->click();
    EXPECT_TRUE(screen.tree()->topLevelItem(0)->isExpanded());
    screen.collapseButton()->click();
    EXPECT_FALSE(screen.tree()->topLevelItem(0)->isExpanded());
    screen.searchBox()->setText("impel");
    EXPECT_EQ(treeLines(screen.tree()), QStringList({"PUMP-01 or FEED PUMP", ".[ IMPELLER ]-[ 3001 ]"}));
    screen.searchBox()->clear();
    EXPECT_EQ(screen.tree()->topLevelItemCount(), 2);

    // No: the file opens in the editor and is never changed; what the user saved shows.
    writeOutline(path, "EDITED BY HAND\r\n\tPART\r\n");
    const QByteArray edited = readAll(path);
    QStringList opened;
    setShellRunner([&](const QString &verb, const QString &p) {
        opened << verb + " " + p;
        return 42;
    });
    f.dlg.clear();
    f.dlg.confirmAnswers.push_back(false);
    screen.sBitBtn2Click();
    EXPECT_EQ(opened, QStringList{"open " + path});
    EXPECT_EQ(readAll(path), edited);
    EXPECT_EQ(f.dlg.texts("message"), QStringList());
    EXPECT_EQ(treeLines(screen.tree()), QStringList({"EDITED BY HAND", ".PART"}));

    // The shell refuses: its error, and the tree is not loaded again.
    writeOutline(path, "NOT SHOWN\r\n");
    setShellRunner([](const QString &, const QString &) { return 31; });
    f.dlg.clear();
    f.dlg.confirmAnswers.push_back(false);
    screen.sBitBtn2Click();
    setShellRunner({});
    EXPECT_EQ(f.dlg.texts("error"), QStringList{"ShellExecute error #31: Filename association invalid"});
    EXPECT_EQ(treeLines(screen.tree()), QStringList({"EDITED BY HAND", ".PART"}));
}

TEST(EquipTreeScreen, ABadLineAndAFileThatCannotBeWritten)
{
    WidgetFixture f;
    const QString path = f.t.file("equiplist.txt");
    writeOutline(path, "A\r\n\tB\r\n\t\t\tTOO DEEP\r\nC\r\n");
    OutlinePaths paths(path);
    Tequiptree screen(*f.t.db, &f.window);
    EXPECT_EQ(f.dlg.texts("error"), QStringList{"Invalid level (3) for item \"TOO DEEP\""});
    EXPECT_EQ(treeLines(screen.tree()), QStringList({"A", ".B"}));
    // Searching runs into the same line: reported, the lines before it kept.  The filter
    // keeps B (two levels above the line below it, which neither of its rules removes) and
    // drops A (not the awaited ancestor), so B comes first.
    f.dlg.clear();
    screen.searchBox()->setText("deep");
    EXPECT_EQ(f.dlg.texts("error"), QStringList{"Invalid level (3) for item \"TOO DEEP\""});
    EXPECT_EQ(treeLines(screen.tree()), QStringList({"B"}));

    // A folder in place of the file: the file cannot be created; no "List Complete.".
    OutlinePaths folder(f.t.dir.path());
    Tequiptree other(*f.t.db, &f.window);
    f.dlg.clear();
    f.dlg.confirmAnswers.push_back(true);
    other.sBitBtn2Click();
    EXPECT_EQ(f.dlg.texts("message"), QStringList());
    ASSERT_EQ(f.dlg.texts("error").size(), 1);
    EXPECT_TRUE(f.dlg.last().startsWith("Cannot create file")) << f.dlg.last().toStdString();
}

namespace {

struct WorkRequestFixture : WidgetFixture {
    QString path = t.file("equiplist.txt");
    std::unique_ptr<OutlinePaths> paths;
    WorkRequestFixture()
    {
        writeOutline(path, PlantText);
        paths = std::make_unique<OutlinePaths>(path);
    }
};

} // namespace

TEST(WorkRequestScreen, PickingThePlaceOfWorkFromTheTree)
{
    WorkRequestFixture f;
    f.addRows("employee", "emp_name", {"ANNA FITTER"});
    auto *screen = new Tworrequestscreen(*f.t.db, &f.window);
    EXPECT_TRUE(f.dlg.texts("error").isEmpty()) << f.dlg.last().toStdString();
    EXPECT_EQ(screen->size(), QSize(602, 606));
    screen->show();
    QApplication::setActiveWindow(screen);
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen));
    EXPECT_EQ(QApplication::focusWidget(), screen->titleEdit());
    EXPECT_FALSE(screen->tree()->isVisible());

    QTest::keyClicks(screen->titleEdit(), "leaking seal");
    TableCursor *wr = screen->workrequest();
    EXPECT_EQ(wr->state(), TableCursor::State::Insert);

    // Entering the equipment field: its help, the tree over the description, all expanded.
    screen->equipmentEdit()->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(screen->tree()->isVisible());
    EXPECT_FALSE(screen->descriptionMemo()->isVisible());
    EXPECT_TRUE(screen->tree()->topLevelItem(0)->isExpanded());
    EXPECT_EQ(screen->infoBar()->text(), "Select from the Equipment Tree, the Work Area for this Work Order.");

    // A component: the machine's line immediately followed by the component's.
    TLumoSearchTreeview *tree = screen->tree();
    QTreeWidgetItem *belt = findNode(tree, "[ BELT ]-[ 2001 ]");
    ASSERT_TRUE(belt);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->labelRect(belt).center());
    EXPECT_FALSE(tree->isVisible());
    EXPECT_TRUE(screen->descriptionMemo()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), screen->descriptionMemo());
    EXPECT_EQ(wr->state(), TableCursor::State::Browse);
    EXPECT_EQ(wr->field("wr_equipcode").asString(), "CONV-02 or INFEED CONVEYOR[ BELT ]-[ 2001 ]");
    EXPECT_EQ(wr->field("wr_sdesc").asString(), "LEAKING SEAL");

    // A machine without components: its line alone.
    screen->titleEdit()->setFocus();
    screen->equipmentEdit()->setFocus();
    QApplication::processEvents();
    QTreeWidgetItem *lathe = findNode(tree, "LATHE-03 or SHOP LATHE");
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->labelRect(lathe).center());
    EXPECT_EQ(wr->field("wr_equipcode").asString(), "LATHE-03 or SHOP LATHE");
    EXPECT_EQ(wr->recordCount(), 1);

    // A label with children fills nothing.
    screen->equipmentEdit()->setFocus();
    QApplication::processEvents();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->labelRect(tree->topLevelItem(0)).center());
    EXPECT_TRUE(tree->isVisible());
    EXPECT_EQ(wr->field("wr_equipcode").asString(), "LATHE-03 or SHOP LATHE");

    // The place-of-work text for a top-level node with blanks around it and for a deeper one.
    QTreeWidgetItem top(QStringList{"  LONE MACHINE  "});
    EXPECT_EQ(Tworrequestscreen::placeOfWork(&top), "LONE MACHINE");
    auto *child = new QTreeWidgetItem(&top, QStringList{" [ X ]-[ 1 ] "});
    EXPECT_EQ(Tworrequestscreen::placeOfWork(child), "  LONE MACHINE  [ X ]-[ 1 ]");
    delete screen;
}

TEST(WorkRequestScreen, FindTakesTheTrimmedCapitalsAndCloseposts)
{
    WorkRequestFixture f;
    f.addRows("workrequest", "wr_sdesc", {"CHARLIE PUMP", "ALPHA BELT", "BRAVO GUARD"});
    Tworrequestscreen screen(*f.t.db, &f.window);
    TableCursor *wr = screen.workrequest();
    struct Case {
        std::optional<QString> answer;
        const char *expected;
    };
    const std::vector<Case> cases = {
        {QString("  bra "), "BRAVO GUARD"},   // small letters, blanks at both ends
        {QString("bz"), "CHARLIE PUMP"},      // none: the next title in order
        {QString(""), "ALPHA BELT"},          // empty: the first
        {QString("char"), "CHARLIE PUMP"},
        {std::nullopt, "ALPHA BELT"},         // cancelled: the first
    };
    for (const Case &c : cases) {
        f.dlg.clear();
        f.dlg.inputAnswers.push_back(c.answer);
        screen.findButton()->click();
        EXPECT_EQ(wr->field("wr_sdesc").asString(), c.expected) << c.answer.value_or("(cancel)").toStdString();
        EXPECT_EQ(f.dlg.texts("input"), QStringList{"Find by typing in first 3 characters.: Find which Work Request"});
    }
    EXPECT_EQ(wr->indexName().toLower(), "indexname");
    EXPECT_EQ(screen.recNoLabel()->text(), "Record 1 of 3 Total Records");

    // "&Close" posts what is being edited.
    wr->edit();
    wr->field("wr_approve").setAsBool(true);
    EXPECT_TRUE(screen.closeScreen());
    EXPECT_EQ(wr->state(), TableCursor::State::Browse);
    TableCursor check(*f.t.db, "workrequest", "IndexName");
    check.open();
    EXPECT_TRUE(check.field("wr_approve").asBool());
}

TEST(WorkRequestScreen, EscClosesTheTreeWithoutPicking)
{
    WorkRequestFixture f;
    auto *screen = new Tworrequestscreen(*f.t.db, &f.window);
    screen->show();
    QApplication::setActiveWindow(screen);
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen));
    QTest::keyClicks(screen->titleEdit(), "leaking seal");
    screen->equipmentEdit()->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(screen->tree()->isVisible());
    QTest::keyClick(screen->tree(), Qt::Key_Escape);
    EXPECT_TRUE(screen->isVisible()) << "the screen stays";
    EXPECT_FALSE(screen->tree()->isVisible());
    EXPECT_TRUE(screen->descriptionMemo()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), screen->descriptionMemo());
    EXPECT_EQ(screen->equipmentEdit()->text(), "") << "nothing picked";
    // A second Esc closes the screen as "&Close" does.
    QTest::keyClick(screen->descriptionMemo(), Qt::Key_Escape);
    EXPECT_FALSE(screen->isVisible());
}

TEST(EquipTreeScreen, AMissingOutlineFileIsReportedOnceAtStart)
{
    WidgetFixture f;
    const QString path = f.t.file("equiplist.txt");
    OutlinePaths paths(path);
    // The three screens that read the outline when they are created, as the program starts.
    Tequipmentscreen equipment(*f.t.db, &f.window);
    Tworrequestscreen requests(*f.t.db, &f.window);
    Tequiptree tree(*f.t.db, &f.window);
    ASSERT_EQ(f.dlg.texts("error").size(), 1);
    EXPECT_TRUE(f.dlg.last().startsWith("Cannot open file \"" + path + "\".")) << f.dlg.last().toStdString();
}
