// Work orders without a window: parts lines keep the stock on hand in step (charged, revisited,
// changed, deleted, refused), labour lines and their totals, the description held to 85
// columns, closing, and `tamsel-cli charge` from several processes at once.
#include <gtest/gtest.h>
#include "admin/memowrap.h"
#include "app/demoplant.h"
#include "app/helpers.h"
#include "data/tablecursor.h"
#include "equipment/workorders.h"
#include "testsupport.h"
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>

using namespace tamsel;
using tamsel::test::TempDb;

namespace {

using tamsel::test::scalar;

// One machine's work order, three stores items (one numbered with letters, one with leading
// zeros), the cursors the work-orders tab keeps.
struct Shop {
    std::unique_ptr<TempDb> own;
    TempDb &t;
    TableCursor workorder{*t.db, "workorder", "equipid"};
    TableCursor woparts{*t.db, "woparts", "woid"};
    TableCursor wolabour{*t.db, "wolabour", "woid"};
    TableCursor inventory{*t.db, "inventory", "invnumber"};
    TableCursor employee{*t.db, "employee", "indexname"};

    explicit Shop(TempDb &db) : t(db) { fill(); }
    Shop() : own(std::make_unique<TempDb>()), t(*own) { fill(); }
    void fill()
    {
        using tamsel::test::addRow;
        addRow(*t.db, "inventory", {{"inv_number", "1001"}, {"inv_short_desc", "BEARING"}, {"inv_price", "8.40"},
                                    {"inv_onhand", "20"}});
        addRow(*t.db, "inventory", {{"inv_number", "AB-12"}, {"inv_short_desc", "SEAL"}, {"inv_price", "3.3333"},
                                    {"inv_onhand", "10"}});
        addRow(*t.db, "inventory", {{"inv_number", "0042"}, {"inv_short_desc", "V-BELT"}, {"inv_price", "12.00"},
                                    {"inv_onhand", "5"}});
        addRow(*t.db, "employee", {{"emp_name", "CARL FITTER"}, {"emp_stpay", "20.00"}, {"emp_ot1", "30.00"},
                                   {"emp_ot2", "40.00"}});
        addRow(*t.db, "workorder", {{"equipid", "1"}, {"task", "REPLACE BEARING"}, {"Closed", "False"}});
        for (TableCursor *c : {&workorder, &woparts, &wolabour, &inventory, &employee})
            c->open();
        woparts.setMaster(&workorder, "woid", "woid");
        wolabour.setMaster(&workorder, "woid", "woid");
    }
    qint64 onHand(const QString &item)
    {
        return scalar(*t.db, "SELECT inv_onhand FROM inventory WHERE inv_number = ?", {item}).toLongLong();
    }
    int lines() { return scalar(*t.db, "SELECT COUNT(*) FROM woparts").toInt(); }
    // A new line as the tab makes it: units typed, then a description chosen and the item field left.
    void charge(const QString &units, const QString &description)
    {
        woparts.insert();
        woparts.field("woinvunits").setAsString(units);
        choose(description);
    }
    void choose(const QString &description)
    {
        if (woparts.state() == TableCursor::State::Browse)
            woparts.edit();
        woparts.field("woinvsdesc").setAsString(description);
        chargeChosenItem(woparts, inventory);
    }
    void setUnits(const QString &units)
    {
        woparts.edit();
        woparts.field("woinvunits").setAsString(units);
        changeLineUnits(woparts, inventory);
    }
    void deleteLine()
    {
        UnitOfWork(*t.db, {&woparts}).run([&] {
            giveBackLine(woparts, inventory);
            woparts.remove();
        });
    }
};

class WorkOrderStores : public tamsel::test::StoreTest {};
TAMSEL_BOTH_STORES(WorkOrderStores);

} // namespace

TEST(WorkOrderRules, LineAndLabourTotals)
{
    EXPECT_DOUBLE_EQ(partsLineTotal("2.5", 8.40), 21.0);
    EXPECT_DOUBLE_EQ(partsLineTotal("3", 3.3333), 9.9999);     // four decimals, as money keeps them
    EXPECT_DOUBLE_EQ(partsLineTotal("x", 8.40), 0.0);
    EXPECT_EQ(wholeUnits("2.5"), 0);
    EXPECT_EQ(wholeUnits("3"), 3);
    EXPECT_DOUBLE_EQ(labourLineTotal("8", 20, "2", 30, "0", 40), 220.0);
    EXPECT_DOUBLE_EQ(labourLineTotal("8", 20, "", 30, "lots", 40), 160.0);   // not a number counts 0
}

// The stock on hand follows the lines as they are charged, revisited, changed and deleted.
TEST_P(WorkOrderStores, StockKeepsInStepWithTheLines)
{
    Shop s(t());
    s.charge("2.5", "BEARING");
    EXPECT_DOUBLE_EQ(s.woparts.field("wototal").asMoney(), 21.0);   // 2.5 x 8.40
    EXPECT_EQ(s.woparts.field("woinvnumber").asString(), "1001");
    EXPECT_EQ(s.onHand("1001"), 20);   // 2.5 is no whole unit

    const struct {
        const char *step, *arg;
        qint64 bearing, seal, belt;
        double total;
    } steps[] = {
        {"units", "3", 17, 10, 5, 25.2},
        {"revisit", "BEARING", 17, 10, 5, 25.2},        // leaving the item field again charges nothing more
        {"units", "5", 15, 10, 5, 42.0},
        {"item", "SEAL", 20, 5, 5, 16.6665},            // the bearing gets its 5 back
        {"item", "V-BELT", 20, 10, 0, 60.0},            // leading zeros kept: "0042"
        {"units", "1", 20, 10, 4, 12.0},
    };
    for (const auto &st : steps) {
        SCOPED_TRACE(std::string(st.step) + " " + st.arg);
        if (QByteArray(st.step) == "units")
            s.setUnits(st.arg);
        else
            s.choose(st.arg);
        EXPECT_EQ(s.woparts.state(), TableCursor::State::Browse);
        EXPECT_EQ(s.onHand("1001"), st.bearing);
        EXPECT_EQ(s.onHand("AB-12"), st.seal);
        EXPECT_EQ(s.onHand("0042"), st.belt);
        EXPECT_DOUBLE_EQ(s.woparts.field("wototal").asMoney(), st.total);
    }
    EXPECT_EQ(s.woparts.field("woinvnumber").asString(), "0042");
    // The item renamed in the stores since: passing the line's item field again keeps the line.
    s.t.db->exec("UPDATE inventory SET inv_short_desc = 'V-BELT A40' WHERE inv_number = '0042'");
    s.choose("V-BELT");
    EXPECT_EQ(s.woparts.field("woinvnumber").asString(), "0042");
    EXPECT_EQ(s.onHand("0042"), 4);

    s.charge("2", "SEAL");
    EXPECT_EQ(s.woparts.field("woinvnumber").asString(), "AB-12");
    EXPECT_EQ(s.onHand("AB-12"), 8);
    s.deleteLine();
    EXPECT_EQ(s.onHand("AB-12"), 10);
    EXPECT_EQ(s.lines(), 1);

    // Nothing chosen, nothing charged: the new line is neither posted nor charged.
    s.woparts.insert();
    s.woparts.field("woinvunits").setAsString("4");
    chargeChosenItem(s.woparts, s.inventory);
    EXPECT_EQ(s.woparts.state(), TableCursor::State::Insert);
    changeLineUnits(s.woparts, s.inventory);
    EXPECT_EQ(s.woparts.state(), TableCursor::State::Insert);
    s.woparts.cancel();
    EXPECT_EQ(s.lines(), 1);
    EXPECT_EQ(s.onHand("0042"), 4);

    // A description no item has is refused and changes nothing.
    s.woparts.insert();
    s.woparts.field("woinvunits").setAsString("1");
    s.woparts.field("woinvsdesc").setAsString("bearing");   // exact: letter case counts
    EXPECT_THROW(chargeChosenItem(s.woparts, s.inventory), TamselError);
    EXPECT_EQ(s.woparts.state(), TableCursor::State::Insert);
    s.woparts.cancel();
    EXPECT_EQ(s.lines(), 1);
    EXPECT_EQ(s.onHand("1001"), 20);
}

// Labour: the rates copied from the employee, the total when "OT-2 Hrs:" is left; a later
// change of the employee's rates leaves the line as it is.
TEST_P(WorkOrderStores, LabourLineTakesTheRatesAndItsTotal)
{
    Shop s(t());
    s.wolabour.insert();
    s.wolabour.field("lab_name").setAsString("CARL FITTER");
    copyEmployeeRates(s.wolabour, s.employee);
    EXPECT_EQ(s.wolabour.state(), TableCursor::State::Browse);
    EXPECT_DOUBLE_EQ(s.wolabour.field("lab_strate").asMoney(), 20.0);
    EXPECT_DOUBLE_EQ(s.wolabour.field("lab_ot1").asMoney(), 30.0);
    EXPECT_DOUBLE_EQ(s.wolabour.field("lab_ot2").asMoney(), 40.0);
    s.wolabour.edit();
    s.wolabour.field("sthrs").setAsString("8");
    s.wolabour.field("ot1hrs").setAsString("2");
    s.wolabour.field("ot2hrs").setAsString("0");
    setLabourTotal(s.wolabour);
    EXPECT_EQ(scalar(*s.t.db, "SELECT totallabour FROM wolabour").toDouble(), 220.0);

    s.employee.edit();
    s.employee.field("emp_stpay").setAsString("99");
    s.employee.post();
    EXPECT_EQ(scalar(*s.t.db, "SELECT lab_strate FROM wolabour").toDouble(), 20.0);
}

// Closing records the flag and the notes; the lines and the stock stay as they were.
TEST_P(WorkOrderStores, ClosingLeavesLinesAndStockUnchanged)
{
    Shop s(t());
    s.charge("3", "BEARING");
    s.workorder.edit();
    s.workorder.field("Closed").setAsBool(true);
    s.workorder.field("CloseNotes").setAsString("DONE");
    s.workorder.post();
    EXPECT_EQ(s.onHand("1001"), 17);
    EXPECT_EQ(s.lines(), 1);
    EXPECT_EQ(s.woparts.field("woinvunits").asString(), "3");
    // Reopened by clearing the flag.
    s.workorder.edit();
    s.workorder.field("Closed").setAsBool(false);
    s.workorder.post();
    EXPECT_FALSE(storedBoolean(scalar(*s.t.db, "SELECT Closed FROM workorder")));
}

// What every write of a parts line must hold, whichever face writes it: an open work order,
// units not below 0, an item for the units.  A work order holding lines is not deleted.
TEST_P(WorkOrderStores, EveryFaceKeepsTheSamePartsLineRules)
{
    Shop s(t());
    const struct {
        const char *units, *description;
        bool closed;
        const char *refusal;
    } cases[] = {
        {"-2", "BEARING", false, "Units Needed can not be less than 0"},
        {"3", "", false, "the Inventory Item Description for these 3 Units"},
        {"1", "BEARING", true, "Work Order 1 is closed"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.units);
        s.workorder.edit();
        s.workorder.field("Closed").setAsBool(c.closed);
        s.workorder.post();
        s.woparts.insert();
        s.woparts.field("woinvunits").setAsString(c.units);
        if (*c.description)
            s.woparts.field("woinvsdesc").setAsString(c.description);
        try {
            if (*c.description)
                chargeChosenItem(s.woparts, s.inventory);
            else
                postPartsLine(s.woparts, s.inventory);
            ADD_FAILURE() << "not refused";
        } catch (const TamselError &e) {
            EXPECT_TRUE(e.text().contains(QString::fromLatin1(c.refusal))) << e.text().toStdString();
        }
        s.woparts.cancel();
        EXPECT_EQ(s.lines(), 0);
        EXPECT_EQ(s.onHand("1001"), 20);
        // The command line's new line (which always names an item) goes through the same rule.
        if (*c.description) {
            EXPECT_THROW(chargeNewLine(s.woparts, s.inventory, 1, itemByNumber(*s.t.db, "1001"), c.units), TamselError);
            EXPECT_EQ(s.lines(), 0);
        }
    }
    s.workorder.edit();
    s.workorder.field("Closed").setAsBool(false);
    s.workorder.post();
    // An untouched new line is dropped, not stored.
    s.woparts.insert();
    postPartsLine(s.woparts, s.inventory);
    EXPECT_EQ(s.lines(), 0);
    EXPECT_EQ(s.woparts.state(), TableCursor::State::Browse);

    EXPECT_NO_THROW(checkWorkOrderDeletable(*s.t.db, 1));
    s.charge("2", "BEARING");
    s.wolabour.insert();
    s.wolabour.field("lab_name").setAsString("CARL FITTER");
    s.wolabour.post();
    try {
        checkWorkOrderDeletable(*s.t.db, 1);
        ADD_FAILURE() << "not refused";
    } catch (const TamselError &e) {
        EXPECT_EQ(e.text(), "This Work Order still has 1 Parts line and 1 Labour line.  Delete them before deleting the "
                            "Work Order.");
    }
}

// The description typed as one long line is kept in lines of at most 85 columns, broken at blanks.
TEST(WorkOrderRules, DescriptionWrappedAt85)
{
    Shop s;
    QString words;
    while (words.size() < 200)
        words += QStringLiteral("REPLACE ");
    words = words.left(200).trimmed();
    s.workorder.edit();
    s.workorder.field("completedesc").setAsString(words);
    rewrapWorkDescription(s.workorder);
    EXPECT_EQ(s.workorder.state(), TableCursor::State::Browse);
    const QStringList lines = scalar(*s.t.db, "SELECT completedesc FROM workorder").toString().split("\r\n");
    ASSERT_EQ(lines.size(), 3);
    for (const QString &l : lines) {
        EXPECT_LE(l.size(), 85);
        EXPECT_FALSE(l.startsWith(' '));
        for (const QString &word : l.trimmed().split(' '))
            EXPECT_EQ(word, "REPLACE") << l.toStdString();   // no word cut
    }
}

// A failing stock write keeps no line, and a failing line write moves no stock.
TEST(WorkOrderRules, AFailedStepKeepsNeitherLineNorStockChange)
{
    const char *const failures[] = {
        "CREATE TRIGGER no_stock BEFORE UPDATE ON inventory BEGIN SELECT RAISE(ABORT, 'stock locked'); END",
        "CREATE TRIGGER no_line BEFORE INSERT ON woparts BEGIN SELECT RAISE(ABORT, 'lines full'); END",
    };
    for (const char *trigger : failures) {
        SCOPED_TRACE(trigger);
        Shop s;
        s.t.db->exec(trigger);
        EXPECT_THROW(s.charge("3", "BEARING"), DbError);
        EXPECT_EQ(s.lines(), 0);
        EXPECT_EQ(s.onHand("1001"), 20);
        EXPECT_EQ(s.woparts.state(), TableCursor::State::Insert);   // the entry stays for retry or cancel
    }
    // A change of units refused: the line keeps its stored units, the stock what they took.
    Shop s;
    s.charge("3", "BEARING");
    s.t.db->exec("CREATE TRIGGER no_stock BEFORE UPDATE ON inventory BEGIN SELECT RAISE(ABORT, 'stock locked'); END");
    EXPECT_THROW(s.setUnits("5"), DbError);
    EXPECT_EQ(scalar(*s.t.db, "SELECT woinvunits FROM woparts").toDouble(), 3.0);
    EXPECT_EQ(s.onHand("1001"), 17);
}

// Two copies charging the same item at once: each reads the figure inside its own write.
TEST(WorkOrderRules, TwoCopiesChargingOneItemBothCount)
{
    Shop mine;
    auto other = Database::openSqlite(mine.t.path);
    TableCursor theirWo(*other, "workorder", "equipid"), theirParts(*other, "woparts", "woid"),
        theirInventory(*other, "inventory", "invnumber");
    for (TableCursor *c : {&theirWo, &theirParts, &theirInventory})
        c->open();
    theirParts.setMaster(&theirWo, "woid", "woid");
    ASSERT_TRUE(theirInventory.findKey("1001"));
    mine.charge("4", "BEARING");
    // Their screen still shows 20 on hand; their 3 come off the stored 16.
    EXPECT_EQ(theirInventory.field("inv_onhand").asInteger(), 20);
    theirParts.insert();
    theirParts.field("woinvunits").setAsString("3");
    theirParts.field("woinvsdesc").setAsString("BEARING");
    chargeChosenItem(theirParts, theirInventory);
    EXPECT_EQ(mine.onHand("1001"), 13);
    EXPECT_EQ(mine.lines(), 2);
}

// ---------------------------------------------------------------- tamsel-cli charge

namespace {

QString cliPath() { return QStringLiteral(TAMSEL_BIN_DIR "/tamsel-cli"); }

tamsel::test::ProgramRun charge(const QString &db, const QString &settings, const QStringList &args,
                                const QByteArray &password)
{
    return tamsel::test::runProgram(cliPath(), QStringList{"--database", db, "--settings", settings, "charge"} + args,
                                    password + "\n");
}

} // namespace

TEST_P(WorkOrderStores, CliChargesThroughTheSameRule)
{
    ASSERT_TRUE(QFileInfo::exists(cliPath()));
    Database &db = *t().db;
    fillDemoPlant(db, QDate(2026, 12, 14));
    const QString ini = t().file("tamsel.INI");
    qint64 open = 0, closed = 0;
    {
        TableCursor wo(db, "workorder", "equipid");
        wo.open();
        for (wo.first(); !wo.eof(); wo.next())
            (wo.field("Closed").asBool() ? closed : open) = wo.rowId();
    }
    ASSERT_GT(open, 0);
    ASSERT_GT(closed, 0);
    auto onHand = [&] { return scalar(db, "SELECT inv_onhand FROM inventory WHERE inv_number = ?", {"1001"}).toLongLong(); };
    auto lines = [&] { return scalar(db, "SELECT COUNT(*) FROM woparts").toInt(); };
    auto refusals = [&] { return scalar(db, "SELECT COUNT(*) FROM exception").toInt(); };
    const qint64 start = onHand();
    const int linesBefore = lines();
    const QString wo = QString::number(open);

    tamsel::test::ProgramRun r = charge(t().path, ini, {"--wo", wo, "--item", "1001", "--units", "3", "--user", "PLANNER"}, "PLAN2026");
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(onHand(), start - 3);
    EXPECT_EQ(lines(), linesBefore + 1);
    const qint64 line = scalar(db, "SELECT MAX(wopartsid) FROM woparts").toLongLong();
    EXPECT_TRUE(r.out.contains(QStringLiteral("parts line %1 ").arg(line))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("on hand %1").arg(start - 3))) << r.out.toStdString();
    EXPECT_EQ(scalar(db, "SELECT woid FROM woparts WHERE wopartsid = ?", {line}).toLongLong(), open);
    EXPECT_EQ(scalar(db, "SELECT woinvsdesc FROM woparts WHERE wopartsid = ?", {line}).toString(), "BEARING 6205-2RS");
    EXPECT_DOUBLE_EQ(scalar(db, "SELECT wototal FROM woparts WHERE wopartsid = ?", {line}).toDouble(), 25.2);

    // Without the right: status 3 and the refusal recorded; a wrong password: status 3.
    const int before = refusals();
    r = charge(t().path, ini, {"--wo", wo, "--item", "1001", "--units", "1", "--user", "STORES"}, "STORES2026");
    EXPECT_EQ(r.status, 3) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("Insufficient Rights")) << r.err.toStdString();
    EXPECT_EQ(refusals(), before + 1);
    EXPECT_TRUE(scalar(db, "SELECT excep_thing FROM exception ORDER BY excep_date DESC").toString().contains(
        "tried entering Work Order Data."));
    EXPECT_EQ(charge(t().path, ini, {"--wo", wo, "--item", "1001", "--units", "1", "--user", "PLANNER"}, "WRONG").status, 3);

    // Bad requests: status 2, nothing changed.
    const QStringList bad[] = {
        {"--wo", "999999", "--item", "1001", "--units", "1"},        // no such work order
        {"--wo", QString::number(closed), "--item", "1001", "--units", "1"},   // closed
        {"--wo", wo, "--item", "NOPE", "--units", "1"},              // no such item
        {"--wo", wo, "--item", "1001", "--units", "0"},
        {"--wo", wo, "--item", "1001", "--units", "-2"},
        {"--wo", wo, "--item", "1001", "--units", "two"},
        {"--wo", "x", "--item", "1001", "--units", "1"},
        {"--wo", wo, "--item", "1001"},
    };
    for (const QStringList &args : bad) {
        SCOPED_TRACE(args.join(' ').toStdString());
        EXPECT_EQ(charge(t().path, ini, args + QStringList{"--user", "PLANNER"}, "PLAN2026").status, 2);
    }
    // The closed work order is refused in the words the screen uses.
    r = charge(t().path, ini, {"--wo", QString::number(closed), "--item", "1001", "--units", "1", "--user", "PLANNER"},
               "PLAN2026");
    EXPECT_TRUE(r.err.contains(QStringLiteral("Work Order %1 is closed: no parts or labour can be charged to it.")
                                   .arg(closed)))
        << r.err.toStdString();
    EXPECT_EQ(onHand(), start - 3);
    EXPECT_EQ(lines(), linesBefore + 1);
    EXPECT_EQ(refusals(), before + 1);
}

// Two scanners charging one item at once: every charge counts, each with its line.
TEST(WorkOrderCli, TwoProcessesChargingOneItemBothCount)
{
    ASSERT_TRUE(QFileInfo::exists(cliPath()));
    TempDb t;
    fillDemoPlant(*t.db, QDate(2026, 12, 14));
    const QString ini = t.file("tamsel.INI");
    qint64 open = 0;
    {
        TableCursor wo(*t.db, "workorder", "equipid");
        wo.open();
        for (wo.first(); !wo.eof() && !open; wo.next())
            if (!wo.field("Closed").asBool())
                open = wo.rowId();
    }
    auto onHand = [&] { return scalar(*t.db, "SELECT inv_onhand FROM inventory WHERE inv_number = '1001'").toLongLong(); };
    const qint64 start = onHand();
    const int linesBefore = scalar(*t.db, "SELECT COUNT(*) FROM woparts").toInt();
    const int runs = 5;
    std::vector<std::unique_ptr<QProcess>> shells;
    for (int copy = 0; copy < 2; ++copy) {
        auto p = std::make_unique<QProcess>();
        p->start("/bin/sh", {"-c", QString("for i in $(seq %1); do echo PLAN2026 | '%2' --database '%3' --settings '%4' "
                                           "charge --wo %5 --item 1001 --units %6 --user PLANNER || exit 1; done")
                                       .arg(runs)
                                       .arg(cliPath(), t.path, ini)
                                       .arg(open)
                                       .arg(copy == 0 ? 1 : 2)});
        shells.push_back(std::move(p));
    }
    for (auto &p : shells) {
        ASSERT_TRUE(p->waitForFinished(240000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    }
    EXPECT_EQ(onHand(), start - runs * 3);
    EXPECT_EQ(scalar(*t.db, "SELECT COUNT(*) FROM woparts").toInt(), linesBefore + 2 * runs);
}
