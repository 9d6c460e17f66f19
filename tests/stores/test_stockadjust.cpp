// Stock adjustment: the arithmetic, the audit rows' exact texts, one unit of work for the
// figure and its audit row, and `tamsel-cli adjust` from several processes at once.
#include <gtest/gtest.h>
#include "app/demoplant.h"
#include "app/helpers.h"
#include "app/session.h"
#include "data/tablecursor.h"
#include "stores/stockadjust.h"
#include "testsupport.h"
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <limits>

using namespace tamsel;
using tamsel::test::TempDb;

namespace {

using tamsel::test::scalar;

struct Stores {
    TempDb t;
    TableCursor inventory{*t.db, "inventory", "invnumber"};
    TableCursor exception{*t.db, "exception", "primaryindex"};
    explicit Stores(Backend backend = Backend::SQLite, const QString &onHand = "5") : t(backend)
    {
        setClock([] { return QDateTime(QDate(2026, 12, 14), QTime(9, 5, 7)); });
        tamsel::test::addRow(*t.db, "inventory", {{"inv_number", "100100"}, {"inv_onhand", onHand}});
        inventory.open();
        exception.open();
    }
    ~Stores() { setClock({}); }
    qint64 figure(const QString &field)
    {
        return scalar(*t.db, "SELECT " + field + " FROM inventory").toLongLong();
    }
    int auditRows() { return scalar(*t.db, "SELECT COUNT(*) FROM exception").toInt(); }
};

// The rule on each store: the file, and a server (whose audit date column keeps the time too).
class StockAdjustStores : public tamsel::test::StoreTest {};
TAMSEL_BOTH_STORES(StockAdjustStores);

} // namespace

TEST_P(StockAdjustStores, ArithmeticOnTheFigureAsStored)
{
    const struct {
        const char *stored;
        StockFigure figure;
        std::vector<qint64> amounts;
        qint64 expect;   // the figure afterwards (only on hand starts with a stored value)
    } cases[] = {
        {"5", StockFigure::OnHand, {-7}, -2},           // below zero is stored as such
        {"", StockFigure::OnHand, {4}, 4},              // an empty figure counts as 0
        {"5", StockFigure::Maximum, {3, 3}, 6},         // the same amount accepted twice
        {"5", StockFigure::Minimum, {0}, 0},
        {"5", StockFigure::OnOrder, {12, -2}, 10},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        Stores s(GetParam(), c.stored);
        const QString field = stockFigureTexts(c.figure).field;
        StockAdjustment last;
        for (qint64 amount : c.amounts)
            last = adjustStock(s.inventory, s.exception, c.figure, amount, "JOE BLOGGS");
        EXPECT_EQ(s.figure(field), c.expect);
        EXPECT_EQ(last.after, c.expect);
        EXPECT_EQ(s.inventory.field(field).asInteger(), c.expect);   // the screen shows it
        EXPECT_EQ(s.auditRows(), int(c.amounts.size()));
    }
}

TEST_P(StockAdjustStores, AuditRowsAndConfirmationsWordForWord)
{
    const struct {
        StockFigure figure;
        const char *thing, *where, *confirmation;
    } cases[] = {
        {StockFigure::OnHand, "Adjustment of Stock to Inventory! at 09:05:07", "Stock Adjustment(On hand) JOE BLOGGS",
         "The new on-hand amount has been changed to 8 !"},
        {StockFigure::OnOrder, "Adjustment of Stock to Inventory! at 09:05:07", "Stock Adjustment(On Order)JOE BLOGGS",
         "The new on-order amount has been changed to 3 !"},
        {StockFigure::Minimum, "Adjustment of Stock to Inventory!at 09:05:07",
         "Stock Adjustment(Minimum amount)JOE BLOGGS", "The new Minimum amount has been changed to 3 !"},
        {StockFigure::Maximum, "Adjustment of Stock to Inventory! at 09:05:07",
         "Stock Adjustment(Maximum amount)JOE BLOGGS", "The new Maximum amount has been changed to 3 !"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.where);
        Stores s(GetParam());
        const StockAdjustment done = adjustStock(s.inventory, s.exception, c.figure, 3, "  JOE BLOGGS ");
        EXPECT_EQ(done.confirmation, c.confirmation);
        QSqlQuery q = s.t.db->exec("SELECT excep_date, excep_thing, excep_where FROM exception");
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), "2026-12-14 09:05:07");
        EXPECT_EQ(q.value(1).toString(), c.thing);
        EXPECT_LE(q.value(1).toString().size(), 45);
        EXPECT_EQ(q.value(2).toString(), c.where);
        q.finish();
    }
}

// A figure is a whole number of 32 bits on both stores: an amount or a result beyond it is
// refused in words and changes nothing; the edges themselves are taken.
TEST_P(StockAdjustStores, AmountsAndResultsOutsideTheFiguresRangeChangeNothing)
{
    const qint64 max = StockFigureMax, min = StockFigureMin;
    const struct {
        const char *stored;
        qint64 amount;
        bool accepted;
        qint64 expect;
    } cases[] = {
        {"24", std::numeric_limits<qint64>::max(), false, 24},
        {"24", std::numeric_limits<qint64>::min(), false, 24},
        {"24", max + 1, false, 24},
        {"24", max - 24, true, max},
        {"24", max - 23, false, 24},
        {"-24", min + 24, true, min},
        {"-24", min + 23, false, -24},
        {"9223372036854775807", 1, false, 0},   // written by another tool: never wrapped around
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString("%1 + %2").arg(c.stored).arg(c.amount).toStdString());
        if (onServer() && QByteArray(c.stored).size() > 11)
            continue;   // the server's column cannot hold it in the first place
        Stores s(GetParam(), c.stored);
        const qint64 stored = s.figure("inv_onhand");
        if (c.accepted) {
            EXPECT_EQ(adjustStock(s.inventory, s.exception, StockFigure::OnHand, c.amount, "JOE").after, c.expect);
            EXPECT_EQ(s.figure("inv_onhand"), c.expect);
            EXPECT_EQ(s.auditRows(), 1);
            continue;
        }
        try {
            adjustStock(s.inventory, s.exception, StockFigure::OnHand, c.amount, "JOE");
            ADD_FAILURE() << "accepted";
        } catch (const DbError &e) {
            EXPECT_TRUE(e.text().contains("outside the range")) << e.text().toStdString();
        }
        EXPECT_EQ(s.figure("inv_onhand"), stored);
        EXPECT_EQ(s.auditRows(), 0);
        EXPECT_EQ(s.inventory.state(), TableCursor::State::Browse);
    }
}

// The one stock rule inside a caller's own unit of work (a part charged to a work order): the
// caller's row and the stock change are kept together, or neither when any step fails.
TEST_P(StockAdjustStores, AStockChangeJoinsTheCallersUnitOfWork)
{
    Stores s(GetParam(), "10");
    const qint64 item = s.inventory.rowId();
    auto charge = [&](qint64 units, bool failAfter) {
        UnitOfWork unit(*s.t.db, {&s.inventory, &s.exception});
        unit.run([&] {
            s.exception.insert();
            s.exception.field("excep_thing").setAsString("CHARGED");
            s.exception.post();
            const StockChange change = addToStock(s.inventory, item, StockFigure::OnHand, -units);
            EXPECT_EQ(change.after, change.before - units);
            if (failAfter)
                throw CursorError("the work order was deleted by another user");
        });
    };
    EXPECT_THROW(charge(3, true), DbError);
    EXPECT_EQ(s.figure("inv_onhand"), 10);
    EXPECT_EQ(s.auditRows(), 0);
    EXPECT_EQ(s.inventory.field("inv_onhand").asInteger(), 10);
    charge(3, false);
    EXPECT_EQ(s.figure("inv_onhand"), 7);
    EXPECT_EQ(s.auditRows(), 1);
    // A change beyond the figure's range fails the caller's whole unit.
    EXPECT_THROW(charge(-StockFigureMax, false), DbError);
    EXPECT_EQ(s.figure("inv_onhand"), 7);
    EXPECT_EQ(s.auditRows(), 1);
}

// The figure and its audit row are one unit: when either write fails, neither is kept and
// the screen's cursors show what is stored.
TEST(StockAdjust, AFailedStepKeepsNeitherTheFigureNorItsAuditRow)
{
    const char *const failures[] = {
        "CREATE TRIGGER no_audit BEFORE INSERT ON exception BEGIN SELECT RAISE(ABORT, 'audit full'); END",
        "CREATE TRIGGER no_stock BEFORE UPDATE ON inventory BEGIN SELECT RAISE(ABORT, 'stock locked'); END",
    };
    for (const char *trigger : failures) {
        SCOPED_TRACE(trigger);
        Stores s;
        s.t.db->exec(trigger);
        EXPECT_THROW(adjustStock(s.inventory, s.exception, StockFigure::OnHand, 4, "JOE"), DbError);
        EXPECT_EQ(s.figure("inv_onhand"), 5);
        EXPECT_EQ(s.auditRows(), 0);
        EXPECT_EQ(s.inventory.field("inv_onhand").asInteger(), 5);
        EXPECT_EQ(s.inventory.state(), TableCursor::State::Browse);
        EXPECT_TRUE(s.exception.isEmpty());
    }
}

// Two storekeepers adjusting one item: the second adds to what the first stored.
TEST(StockAdjust, TwoCopiesAdjustingOneItemBothCount)
{
    Stores s;
    auto other = Database::openSqlite(s.t.path);
    TableCursor theirInventory(*other, "inventory", "invnumber");
    TableCursor theirException(*other, "exception", "primaryindex");
    theirInventory.open();
    theirException.open();
    adjustStock(s.inventory, s.exception, StockFigure::OnHand, 5, "ONE");
    // Their screen still shows 5; their +3 goes onto the stored 10.
    EXPECT_EQ(theirInventory.field("inv_onhand").asInteger(), 5);
    const StockAdjustment done = adjustStock(theirInventory, theirException, StockFigure::OnHand, 3, "TWO");
    EXPECT_EQ(done.before, 10);
    EXPECT_EQ(s.figure("inv_onhand"), 13);
    EXPECT_EQ(s.auditRows(), 2);
}

// ---------------------------------------------------------------- tamsel-cli adjust

namespace {

QString cliPath() { return QStringLiteral(TAMSEL_BIN_DIR "/tamsel-cli"); }

using CliRun = tamsel::test::ProgramRun;

CliRun adjust(const QString &db, const QString &settings, const QStringList &args, const QByteArray &password)
{
    return tamsel::test::runProgram(cliPath(), QStringList{"--database", db, "--settings", settings, "adjust"} + args,
                                    password + "\n");
}

} // namespace

TEST(StockAdjustCli, SameRuleRightsRefusalsAndConcurrentCopies)
{
    ASSERT_TRUE(QFileInfo::exists(cliPath()));
    QTemporaryDir dir;
    const QString path = dir.filePath("CMMS.ABS"), ini = dir.filePath("tamsel.INI");
    {
        auto db = Database::createSqlite(path);
        fillDemoPlant(*db, QDate(2026, 12, 14));
    }
    auto db = Database::openSqlite(path);
    auto onHand = [&](const QString &item) {
        return scalar(*db, "SELECT inv_onhand FROM inventory WHERE inv_number = ?", {item}).toLongLong();
    };
    const qint64 start = onHand("1001");
    const QStringList plus2{"--item", "1001", "--figure", "on-hand", "--amount", "2", "--user", "STORES"};

    CliRun r = adjust(path, ini, plus2, "STORES2026");
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(onHand("1001"), start + 2);
    EXPECT_TRUE(r.out.contains("The new on-hand amount has been changed to")) << r.out.toStdString();
    EXPECT_EQ(scalar(*db, "SELECT excep_where FROM exception ORDER BY rowid DESC LIMIT 1").toString(),
              "Stock Adjustment(On hand) BEN STOREKEEPER");

    // Refusals: no right (recorded as the main screen records it), a wrong password, an unknown
    // item, a bad amount; none changes the stock.
    const int auditBefore = scalar(*db, "SELECT COUNT(*) FROM exception").toInt();
    r = adjust(path, ini, {"--item", "1001", "--figure", "on-hand", "--amount", "2", "--user", "FITTER"}, "FIT2026");
    EXPECT_EQ(r.status, 3) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("Insufficient Rights")) << r.err.toStdString();
    EXPECT_TRUE(scalar(*db, "SELECT excep_thing FROM exception ORDER BY rowid DESC LIMIT 1")
                    .toString()
                    .endsWith("tried entering inventory adjustments."));
    EXPECT_EQ(adjust(path, ini, plus2, "WRONG").status, 3);
    EXPECT_EQ(adjust(path, ini, {"--item", "9999", "--figure", "on-hand", "--amount", "2", "--user", "STORES"},
                     "STORES2026")
                  .status,
              2);
    for (const QString amount : {"2.5", "x", "", "9223372036854775807", "2147483648", "99999999999999999999"})
        EXPECT_EQ(adjust(path, ini, {"--item", "1001", "--figure", "on-hand", "--amount", amount, "--user", "STORES"},
                         "STORES2026")
                      .status,
                  2)
            << amount.toStdString();
    EXPECT_EQ(onHand("1001"), start + 2);
    EXPECT_EQ(scalar(*db, "SELECT COUNT(*) FROM exception").toInt(), auditBefore + 1);   // the refusal's row only

    // Two scripts adjusting at once: every adjustment counts, each with its audit row.
    const int runs = 6;
    std::vector<std::unique_ptr<QProcess>> shells;
    for (int copy = 0; copy < 2; ++copy) {
        auto p = std::make_unique<QProcess>();
        const QString script = QString("for i in $(seq %1); do echo STORES2026 | '%2' --database '%3' --settings '%4' "
                                       "adjust --item 1001 --figure on-hand --amount %5 --user STORES || exit 1; done")
                                   .arg(runs)
                                   .arg(cliPath(), path, ini)
                                   .arg(copy == 0 ? 5 : 3);
        p->start("/bin/sh", {"-c", script});
        shells.push_back(std::move(p));
    }
    for (auto &p : shells) {
        ASSERT_TRUE(p->waitForFinished(240000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    }
    EXPECT_EQ(onHand("1001"), start + 2 + runs * 8);
    EXPECT_EQ(scalar(*db, "SELECT COUNT(*) FROM exception").toInt(), auditBefore + 1 + 2 * runs);
}
