// The grid: follows the cursor, a click moves it, details follow their master, and a large
// table opens without being read in full.
#include <gtest/gtest.h>
#include "widgetfixture.h"
#include "widgets/dbgrid.h"
#include "widgets/dbedit.h"
#include "widgets/fieldlink.h"
#include "app/helpers.h"
#include <QElapsedTimer>
#include <QHeaderView>
#include <QVBoxLayout>

using namespace tamsel;
using tamsel::test::WidgetFixture;

namespace {

// n rows "D000001" ... in one statement.
void fillDepartments(Database &db, int n)
{
    db.write([&] {
        db.exec(QString("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                        "INSERT INTO department (department) SELECT printf('D%06d', i) FROM n").arg(n));
    });
}

void click(DbGrid &grid, int row)
{
    const QRect r = grid.visualRect(grid.model()->index(row, 0));
    ASSERT_TRUE(r.isValid()) << "row " << row << " is not on screen";
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, r.center());
}

QString cell(const DbGrid &grid, int row, int column = 0)
{
    return grid.model()->index(row, column).data().toString();
}

} // namespace

TEST(DbGridTest, FollowsTheCursorAndAClickMovesIt)
{
    WidgetFixture f;
    f.addRows("department", "department", {"WELDING", "ADMIN", "SHIPPING", "MECHANICAL", "ELECTRICAL"});
    TableCursor c(*f.t.db, "department", "indexname");
    c.open();
    auto *layout = new QVBoxLayout(&f.window);
    auto *grid = new DbGrid;
    grid->bind(&c);
    grid->setColumns({{"department", "Department", 160, true}});
    layout->addWidget(grid);
    f.window.resize(300, 300);
    ASSERT_TRUE(f.activate());

    EXPECT_EQ(grid->model()->rowCount(), 5);
    EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Department");
    EXPECT_EQ(grid->columnWidth(0), 160);
    QStringList shown;
    for (int r = 0; r < 5; ++r)
        shown << cell(*grid, r);
    EXPECT_EQ(shown, QStringList({"ADMIN", "ELECTRICAL", "MECHANICAL", "SHIPPING", "WELDING"}));
    EXPECT_EQ(grid->currentIndex().row(), 0);

    c.next();
    c.next();
    EXPECT_EQ(grid->currentIndex().row(), 2);
    EXPECT_TRUE(grid->selectionModel()->isRowSelected(2, QModelIndex()));
    c.last();
    EXPECT_EQ(grid->currentIndex().row(), 4);

    click(*grid, 1);
    EXPECT_EQ(c.field("department").asString(), "ELECTRICAL");
    EXPECT_EQ(c.recNo(), 2);

    // What is typed shows in the grid at once; a post that moves the row is followed.
    c.edit();
    c.field("department").setAsString("ZONING");
    EXPECT_EQ(cell(*grid, 1), "ZONING");
    c.post();
    EXPECT_EQ(cell(*grid, 4), "ZONING");
    EXPECT_EQ(grid->currentIndex().row(), 4);

    // A new row shows as an extra last row until it is posted.
    c.insert();
    EXPECT_EQ(grid->model()->rowCount(), 6);
    EXPECT_EQ(grid->currentIndex().row(), 5);
    c.field("department").setAsString("BOILERS");
    EXPECT_EQ(cell(*grid, 5), "BOILERS");
    c.post();
    EXPECT_EQ(grid->model()->rowCount(), 6);
    EXPECT_EQ(cell(*grid, 1), "BOILERS");
    EXPECT_EQ(grid->currentIndex().row(), 1);

    // A click while a change is pending writes it first.
    c.edit();
    c.field("department").setAsString("BOILER ROOM");
    click(*grid, 0);
    EXPECT_EQ(c.state(), TableCursor::State::Browse);
    EXPECT_EQ(c.field("department").asString(), "ADMIN");
    EXPECT_EQ(cell(*grid, 1), "BOILER ROOM");
    EXPECT_TRUE(f.dlg.shown.empty());
}

TEST(DbGridTest, EditableColumnWritesTheField)
{
    WidgetFixture f;
    f.addRows("warranty", "warranty", {"RENTAL", "WARRANTY"});
    TableCursor c(*f.t.db, "warranty", "IndexName");
    c.open();
    DbGrid grid(&f.window);
    grid.bind(&c);
    grid.setColumns({{"warranty", "Type", 100, true}, {"description", "Description", 200, false}});
    auto *model = grid.model();
    EXPECT_FALSE(model->flags(model->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_TRUE(model->flags(model->index(1, 1)) & Qt::ItemIsEditable);
    EXPECT_TRUE(model->setData(model->index(1, 1), "With the maker", Qt::EditRole));
    EXPECT_EQ(c.field("warranty").asString(), "WARRANTY");
    EXPECT_EQ(c.state(), TableCursor::State::Edit);
    c.post();
    EXPECT_EQ(cell(grid, 1, 1), "With the maker");
}

TEST(DbGridTest, DetailGridFollowsItsMaster)
{
    WidgetFixture f;
    TableCursor eq(*f.t.db, "equipment", "IndexName");
    TableCursor alarms(*f.t.db, "alarm", "equipid");
    eq.open();
    alarms.setMaster(&eq, "equipid", "equipid");
    alarms.open();
    for (const auto &[code, reasons] :
         std::vector<std::pair<QString, QStringList>>{{"PUMP", {"LEAK", "NOISE"}}, {"FAN", {"BELT"}}}) {
        eq.insert();
        eq.field("equipcode").setAsString(code);
        eq.post();
        for (const auto &r : reasons) {
            alarms.insert();
            alarms.field("reason").setAsString(r);
            alarms.post();
        }
    }
    DbGrid grid(&f.window);
    grid.bind(&alarms);
    grid.setColumns({{"reason", "Reason", 120, true}});
    EXPECT_EQ(grid.model()->rowCount(), 1);
    EXPECT_EQ(cell(grid, 0), "BELT");
    eq.first();
    EXPECT_EQ(grid.model()->rowCount(), 2);
    EXPECT_EQ(cell(grid, 0), "LEAK");
    EXPECT_EQ(cell(grid, 1), "NOISE");
}

TEST(DbGridTest, LargeTableOpensWithoutReadingEveryRow)
{
    WidgetFixture f;
    const int n = 100000;
    fillDepartments(*f.t.db, n);
    TableCursor c(*f.t.db, "department", "indexname");
    c.open();

    QElapsedTimer timer;
    timer.start();
    auto *layout = new QVBoxLayout(&f.window);
    auto *grid = new DbGrid;
    grid->bind(&c);
    grid->setColumns({{"department", "Department", 160, true}});
    layout->addWidget(grid);
    f.window.resize(300, 400);
    ASSERT_TRUE(f.activate());
    QApplication::processEvents();
    const qint64 openMs = timer.elapsed();
    DbGridModel *model = grid->gridModel();
    EXPECT_EQ(model->rowCount(), n);
    EXPECT_EQ(cell(*grid, 0), "D000001");
    EXPECT_LE(model->fetchCount(), 2);
    EXPECT_LE(model->rowsFetched(), 2 * DbGridModel::PageRows);
    EXPECT_LT(openMs, 3000);

    // Jumping to the end reads only the last rows.
    c.last();
    QApplication::processEvents();
    EXPECT_EQ(grid->currentIndex().row(), n - 1);
    EXPECT_EQ(cell(*grid, n - 1), "D100000");
    click(*grid, n - 3);
    EXPECT_EQ(c.field("department").asString(), "D099998");

    // The middle, and the pages either side of one in hand, read in the right order.
    for (int row : {50000, 50063, 50064, 49999, 49935, 70000})
        EXPECT_EQ(cell(*grid, row), QString("D%1").arg(row + 1, 6, 10, QChar('0'))) << row;
    EXPECT_LT(model->rowsFetched(), 1000);

    // Pages are dropped once many are in hand; what is read again is still right.
    for (int p = 0; p < 2 * DbGridModel::MaxPages; ++p)
        cell(*grid, p * DbGridModel::PageRows);
    EXPECT_EQ(cell(*grid, 70000), "D070001");
}

// A cell is a control like the others: the cursor's change guard is asked before typing, a
// text the field cannot take is named by the column's title, a column's rule runs after its
// cell is written, and numbers and alignment show as the column says.
TEST(DbGridTest, CellsKeepTheScreensRulesAndShowAsTheColumnSays)
{
    WidgetFixture f;
    tamsel::test::addRow(*f.t.db, "masterpm", {{"pmname", "GREASE"}, {"duration", "1.3"}, {"freqnum", "7"}});
    TableCursor c(*f.t.db, "masterpm", "equipid");
    c.open();
    DbGrid grid(&f.window);
    grid.bind(&c);
    int edited = 0;
    grid.setColumns({{"pmname", "PM Name", 100, false},
                     {"duration", "Duration", 80, true, Qt::AlignCenter, 2},
                     {"freqnum", "How Many days?", 80, false, Qt::AlignLeft | Qt::AlignVCenter, -1,
                      [&] { ++edited; }}});
    auto *model = grid.model();
    EXPECT_EQ(cell(grid, 0, 1), "1.30");
    EXPECT_EQ(model->index(0, 1).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));

    EXPECT_FALSE(model->setData(model->index(0, 2), "weekly", Qt::EditRole));
    EXPECT_EQ(f.dlg.texts("error"),
              QStringList{"\"weekly\" is not a valid whole number for the field \"How Many days?\"."});
    EXPECT_EQ(edited, 0);
    EXPECT_TRUE(model->setData(model->index(0, 2), "14", Qt::EditRole));
    EXPECT_EQ(edited, 1);
    c.cancel();

    setChangeGuard(&c, [] { throw TamselError("Insufficient Rights. See your Administrator."); });
    f.dlg.clear();
    EXPECT_FALSE(model->setData(model->index(0, 0), "OIL", Qt::EditRole));
    EXPECT_EQ(f.dlg.texts("error"), QStringList{"Insufficient Rights. See your Administrator."});
    EXPECT_EQ(c.state(), TableCursor::State::Browse);
    EXPECT_EQ(c.field("pmname").asString(), "GREASE");
    setChangeGuard(&c, {});
}
