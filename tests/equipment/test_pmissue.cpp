// Preventive maintenance: the due test, the issue run (rows, sheets, the PMs passed over, one
// unit of work per PM, nothing issued when the output is cancelled), the trades cost, and
// `tamsel-cli issue-pms`.
#include <gtest/gtest.h>
#include "app/demoplant.h"
#include "app/helpers.h"
#include "app/session.h"
#include "data/tablecursor.h"
#include "equipment/pmissue.h"
#include "reports/pageengine.h"
#include "reports/reportcatalogue.h"
#include "reports/reporttables.h"
#include "testsupport.h"
#include <QSqlQuery>

using namespace tamsel;
using tamsel::test::addRow;

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using tamsel::test::scalar;

QDate day(int y, int m, int d) { return QDate(y, m, d); }

} // namespace

TEST(PmDueTest, StartDateAndEveryIntervalAfterItNeverBefore)
{
    const struct {
        QDate start;
        qint64 interval;
        QDate day;
        bool due;
        const char *why;
    } cases[] = {
        {day(2013, 1, 1), 7, day(2013, 1, 8), true, "one interval on"},
        {day(2013, 1, 1), 7, day(2013, 1, 15), true, "two intervals on"},
        {day(2013, 1, 1), 7, day(2013, 1, 9), false, "between"},
        {day(2013, 1, 1), 7, day(2013, 1, 1), true, "the start date itself"},
        {day(2013, 1, 15), 7, day(2013, 1, 8), false, "a multiple of the interval before the start"},
        {day(2014, 1, 1), 1, day(2013, 6, 1), false, "every day, but not before it starts"},
        {day(2013, 1, 1), 1, day(2013, 6, 1), true, "every day after the start"},
        {day(2013, 1, 1), 30, day(2013, 1, 31), true, "monthly, on day 30"},
        {day(2013, 1, 1), 7, day(2013, 1, 31), false, "weekly, on day 30"},
        {day(2013, 1, 1), 7, day(2013, 1, 29), true, "weekly, on day 28"},
        {day(2013, 1, 1), 30, day(2013, 1, 29), false, "monthly, on day 28"},
        {day(2012, 2, 28), 2, day(2012, 3, 1), true, "across a leap day"},
        {day(2013, 1, 1), 0, day(2013, 1, 1), false, "no interval"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(pmIsDue(c.start, c.interval, c.day), c.due) << c.why;
}

TEST(PmDueTest, WhatMakesAMasterPmUntestable)
{
    const struct {
        const char *start, *interval, *problem;
    } cases[] = {
        {"2013-01-01", "7", ""},
        {"2013-01-01", " 7 ", ""},
        {"2013-01-01", "", "it has no interval (How Many days?)"},
        {"2013-01-01", "x", "its interval \"x\" is not a whole number of days"},
        {"2013-01-01", "0", "its interval 0 is not 1 day or more"},
        {"2013-01-01", "-3", "its interval -3 is not 1 day or more"},
        {"", "7", "it has no start date"},
        {"2013-02-30", "7", "its start date \"2013-02-30\" is not a valid date"},
        {"", "0", "its interval 0 is not 1 day or more and it has no start date"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(masterPmProblem(QLatin1String(c.start), QLatin1String(c.interval)), QLatin1String(c.problem))
            << c.start << " / " << c.interval;
}

namespace {

// Two machines; the first with master PMs due today, due tomorrow, not due and broken, the
// second with none.  Today is 03/05/2024.
class PmIssueStores : public tamsel::test::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        if (IsSkipped())
            return;
        resetSession();
        session().CurrentUserName = "ANNA PLANNER";
        setClock([] { return QDateTime(QDate(2024, 3, 5), QTime(7, 0)); });
        Database &db = *t().db;
        addRow(db, "company", {{"company_name", "NORTHERN PULP"}});
        addRow(db, "equipment", {{"equipcode", "P-001  "}, {"description", "WHITE WATER PUMP"}});
        addRow(db, "equipment", {{"equipcode", "CH-002"}, {"description", "CHIPPER"}});
        addPm("1", "GREASE BEARINGS  ", "02/27/2024", "7", "FITTER ", "1.3",
              "CHECK NOISE.\r\nGREASE BOTH ENDS.  ", "/plant/docs/pump.pdf\r\n\r\n/plant/docs/grease.pdf ");
        addPm("1", "CHECK SEAL", "03/02/2024", "7");
        addPm("1", "NEW PUMP RUN-IN", "03/06/2024", "1");
        addPm("1", "NO INTERVAL", "03/05/2024", "");
        addPm("1", "NOT YET STARTED", "03/05/2025", "1");
    }
    void TearDown() override { setClock({}); }
    void addPm(const char *equipid, const char *name, const char *start, const char *interval,
               const char *trade = "FITTER", const char *duration = "2", const char *instructions = "",
               const char *attach = "")
    {
        addRow(*t().db, "masterpm", {{"equipid", equipid}, {"pmname", name}, {"category", trade},
                                     {"duration", duration}, {"startdate", start}, {"freqnum", interval},
                                     {"codedesc", "P-001 - WHITE WATER PUMP"}, {"instructions", instructions},
                                     {"attach", attach}});
    }
    int issuedRows() { return scalar(*t().db, "SELECT COUNT(*) FROM pmissue").toInt(); }
    // The run as the screen starts it: the output options first, then the rows, then the sheets.
    reports::RunResult runAsReport(PmIssueRun &run, std::optional<reports::OutputOptions> answer)
    {
        using namespace reports;
        ReportTables tables(*t().db);
        ReportRequest request;
        request.write = [&run](ReportTables &, const ParamValues &) { run.issue(); };
        request.body = [&run](PageEngine &e, ReportTables &, const ParamValues &) { run.printSheets(e, "ANNA PLANNER"); };
        const Report report = buildReport(*findReport("pm-sheet"), tables, request);
        FixedOutputChooser chooser(answer);
        RunResult result = runReport(report, chooser, nullptr);
        lastDocument = toPlainText(buildDocument(report));
        return result;
    }
    QString lastDocument;
};
TAMSEL_BOTH_STORES(PmIssueStores);

} // namespace

TEST_P(PmIssueStores, TodaysRunWritesTheDuePmsTrimmedAndNamesTheOnesPassedOver)
{
    Database &db = *t().db;
    PmIssueRun run(db, 0, 1);
    run.issue();
    EXPECT_EQ(run.examined(), 5);
    ASSERT_EQ(run.issued().size(), 1u);
    EXPECT_FALSE(run.nothingDue());
    const IssuedPm &pm = run.issued().front();
    EXPECT_EQ(pm.pmName, "GREASE BEARINGS");
    EXPECT_EQ(pm.equipCode, "P-001");
    EXPECT_EQ(pm.attachments, QStringList({"/plant/docs/pump.pdf", "/plant/docs/grease.pdf"}));

    TableCursor issued(db, "pmissue", "IndexName");
    issued.open();
    ASSERT_EQ(issued.recordCount(), 1);
    EXPECT_EQ(issued.rowId(), pm.id);
    EXPECT_EQ(issued.field("equipid").asInteger(), 1);
    EXPECT_EQ(issued.field("pmname").asString(), "GREASE BEARINGS");
    EXPECT_EQ(issued.field("category").asString(), "FITTER");
    EXPECT_EQ(issued.field("codedesc").asString(), "P-001 - WHITE WATER PUMP");
    EXPECT_DOUBLE_EQ(issued.field("duration").asFloat(), 1.3);
    EXPECT_EQ(issued.field("issuedate").asString(), "02/27/2024");   // the start date, not the day of issue
    EXPECT_EQ(issued.field("instructions").asString(), "CHECK NOISE.\r\nGREASE BOTH ENDS.");
    EXPECT_TRUE(issued.field("pmclose").isNull());
    EXPECT_TRUE(issued.field("totcost").isNull());

    ASSERT_EQ(run.passedOver().size(), 1u);
    EXPECT_EQ(run.passedOverMessage(), "These master PM's were passed over and not issued:\n"
                                       "P-001 - NO INTERVAL: it has no interval (How Many days?)");

    // Tomorrow: the PM that starts tomorrow, and no other.  The run remembers nothing: today's
    // run again issues the same PM again.
    PmIssueRun tomorrow(db, 1, 1);
    tomorrow.issue();
    ASSERT_EQ(tomorrow.issued().size(), 1u);
    EXPECT_EQ(tomorrow.issued().front().pmName, "NEW PUMP RUN-IN");
    PmIssueRun again(db, 0, 1);
    again.issue();
    EXPECT_EQ(again.issued().size(), 1u);
    EXPECT_EQ(issuedRows(), 3);

    // A machine without master PMs: nothing examined, no "Sorry" message; the plant-wide run
    // takes every machine.
    PmIssueRun none(db, 0, 2);
    none.issue();
    EXPECT_EQ(none.examined(), 0);
    EXPECT_FALSE(none.nothingDue());
    addPm("2", "CHIPPER KNIVES", "03/01/2024", "2");
    PmIssueRun plant(db, 0);
    plant.issue();
    ASSERT_EQ(plant.issued().size(), 2u);
    EXPECT_EQ(plant.issued()[1].equipCode, "CH-002");
}

TEST_P(PmIssueStores, NothingDueSaysSorryOnceAndCancellingIssuesNothing)
{
    Database &db = *t().db;
    db.exec("DELETE FROM masterpm WHERE pmname <> 'CHECK SEAL'");
    PmIssueRun run(db, 0, 1);
    run.issue();
    EXPECT_EQ(run.examined(), 1);
    EXPECT_TRUE(run.nothingDue());
    EXPECT_STREQ(NoPmsDueText, "Sorry, there does not seem to be any PM's to print.");

    PmIssueRun cancelled(db, 0, 1);
    db.exec("UPDATE masterpm SET startdate = ?", {QString("2024-03-05")});
    EXPECT_EQ(runAsReport(cancelled, std::nullopt).outcome, reports::RunOutcome::Cancelled);
    EXPECT_EQ(cancelled.examined(), 0);
    EXPECT_EQ(issuedRows(), 0);
}

TEST_P(PmIssueStores, EachSheetOnItsOwnPageWithTheIssuerAndInstructions)
{
    Database &db = *t().db;
    addPm("1", "SECOND DUE", "03/05/2024", "14", "ELECTRICIAN", "0.45", "LOOK.");
    PmIssueRun run(db, 0, 1);
    reports::OutputOptions toText;
    toText.destination = reports::Destination::File;
    toText.fileFormat = reports::FileFormat::Text;
    toText.fileName = t().file("sheets.txt");
    const reports::RunResult result = runAsReport(run, toText);
    EXPECT_EQ(result.outcome, reports::RunOutcome::Done) << result.error.toStdString();
    ASSERT_EQ(run.issued().size(), 2u);
    EXPECT_EQ(result.pages, 2);
    const QStringList pages = lastDocument.split(QLatin1Char('\f'));
    ASSERT_GE(pages.size(), 2);
    const QString first = pages[0].simplified();
    for (const char *expected :
         {"NORTHERN PULP", "PM - GREASE BEARINGS - 1 - P-001 - WHITE WATER PUMP", "Date : Tuesday, March 5th, 2024",
          "Page : 1", "Assigned To : FITTER", "Expected Duration HRS.MIN : 1.3", "PM Issuer : ANNA PLANNER",
          "CHECK NOISE.", "GREASE BOTH ENDS."})
        EXPECT_TRUE(first.contains(QLatin1String(expected))) << expected << "\n" << first.toStdString();
    EXPECT_FALSE(first.contains("SECOND DUE"));
    EXPECT_TRUE(pages[1].simplified().contains("PM - SECOND DUE - 1 -")) << pages[1].toStdString();
    EXPECT_TRUE(pages[1].simplified().contains("Page : 2"));
    // Attachments are no text on the sheet.
    EXPECT_FALSE(lastDocument.contains("pump.pdf"));
}

TEST_P(PmIssueStores, ATradesCostFromThePmsOwnDurationAndItsTradesmen)
{
    Database &db = *t().db;
    addRow(db, "employee", {{"emp_name", "JOE FITTER"}, {"emp_stpay", "20"}});
    addRow(db, "employee", {{"emp_name", "MAY SPARKS"}, {"emp_stpay", "30.5"}});
    addRow(db, "employee", {{"emp_name", "ZED LAST"}, {"emp_stpay", "99"}});
    addRow(db, "pmissue", {{"equipid", "1"}, {"pmname", "A"}, {"duration", "2.5"}, {"trades1", "JOE FITTER"},
                           {"trades3", "MAY SPARKS"}});
    addRow(db, "pmissue", {{"equipid", "1"}, {"pmname", "B"}, {"duration", "4"}, {"trades2", "NOBODY"}});
    addRow(db, "pmissue", {{"equipid", "1"}, {"pmname", "C"}, {"duration", "3"}});
    TableCursor pmissue(db, "pmissue", "IndexName");
    TableCursor employees(db, "employee", "indexname");
    pmissue.open();
    employees.open();
    // 2.5 x (20 + 0 + 30.50); a name no employee has counts 0 (not the next employee's rate);
    // no tradesman at all costs 0.00.
    for (const char *expected : {"126.25", "0.00", "0.00"}) {
        storePmTradesCost(pmissue, employees);
        EXPECT_EQ(scalar(db, "SELECT totcost FROM pmissue WHERE pmissid = ?", {pmissue.rowId()}).toDouble(),
                  QString(expected).toDouble());
        pmissue.next();
    }
}

TEST(PmIssueFailure, AFailingRowKeepsThePmsIssuedBeforeItAndNoHalfRow)
{
    tamsel::test::TempDb t;
    setClock([] { return QDateTime(QDate(2024, 3, 5), QTime(7, 0)); });
    addRow(*t.db, "equipment", {{"equipcode", "P-001"}, {"description", "PUMP"}});
    for (const char *name : {"FIRST", "BROKEN", "THIRD"})
        addRow(*t.db, "masterpm", {{"equipid", "1"}, {"pmname", name}, {"startdate", "03/05/2024"}, {"freqnum", "1"}});
    t.db->exec("CREATE TRIGGER no_broken BEFORE INSERT ON pmissue WHEN NEW.pmname = 'BROKEN' "
               "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    PmIssueRun run(*t.db, 0, 1);
    EXPECT_THROW(run.issue(), DbError);
    ASSERT_EQ(run.issued().size(), 1u);
    EXPECT_EQ(run.issued().front().pmName, "FIRST");
    EXPECT_EQ(scalar(*t.db, "SELECT COUNT(*) FROM pmissue").toInt(), 1);
    EXPECT_EQ(scalar(*t.db, "SELECT pmname FROM pmissue").toString(), "FIRST");
    setClock({});
}

// ---------------------------------------------------------------- tamsel-cli issue-pms

namespace {

QString cliPath() { return QStringLiteral(TAMSEL_BIN_DIR "/tamsel-cli"); }

tamsel::test::ProgramRun issuePms(const QString &db, const QString &settings, const QStringList &args,
                                  const QByteArray &password)
{
    return tamsel::test::runProgram(cliPath(), QStringList{"--database", db, "--settings", settings, "issue-pms"} + args,
                                    password + "\n");
}

class PmIssueCli : public tamsel::test::StoreTest {};
TAMSEL_BOTH_STORES(PmIssueCli);

} // namespace

TEST_P(PmIssueCli, RefusalUnknownMachineAndAPlantWideRun)
{
    ASSERT_TRUE(QFileInfo::exists(cliPath()));
    Database &db = *t().db;
    fillDemoPlant(db, QDate::currentDate());
    const QString ini = t().file("tamsel.INI"), out = t().file("sheets.txt");
    auto rows = [&] { return scalar(db, "SELECT COUNT(*) FROM pmissue").toInt(); };
    const int before = rows();

    // No right to issue PMs: refused and recorded; a wrong password; bad requests.
    tamsel::test::ProgramRun r =
        issuePms(t().path, ini, {"--due", "today", "--user", "FITTER", "--out", out}, "FIT2026");
    EXPECT_EQ(r.status, 3) << r.err.toStdString();
    EXPECT_TRUE(scalar(db, "SELECT excep_thing FROM exception ORDER BY excep_date DESC, excep_thing LIMIT 1")
                    .toString()
                    .contains("tried entering Issed PM Data."));
    EXPECT_EQ(issuePms(t().path, ini, {"--due", "today", "--user", "PLANNER", "--out", out}, "WRONG").status, 3);
    for (const QStringList &args : {QStringList{"--due", "yesterday", "--user", "PLANNER", "--out", out},
                                    QStringList{"--due", "today", "--user", "PLANNER", "--out", t().file("x.doc")},
                                    QStringList{"--due", "today", "--equipment", "NO-SUCH", "--user", "PLANNER",
                                                "--out", out},
                                    QStringList{"--due", "today", "--equipment", "pm1-drv", "--user", "PLANNER",
                                                "--out", out}})
        EXPECT_EQ(issuePms(t().path, ini, args, "PLAN2026").status, 2) << args.join(' ').toStdString();
    EXPECT_EQ(rows(), before);

    // One machine by its code, then the whole plant: a line per PM issued, one sheet each.
    r = issuePms(t().path, ini, {"--due", "today", "--equipment", " PM1-DRV ", "--user", "PLANNER", "--out", out},
                 "PLAN2026");
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QStringList machineLines = r.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(machineLines.isEmpty());
    for (const QString &line : machineLines)
        EXPECT_EQ(line.section('\t', 1, 1), "PM1-DRV") << line.toStdString();
    EXPECT_EQ(rows(), before + machineLines.size());

    r = issuePms(t().path, ini, {"--due", "today", "--user", "PLANNER", "--out", out}, "PLAN2026");
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QStringList plantLines = r.out.split('\n', Qt::SkipEmptyParts);
    EXPECT_GT(plantLines.size(), machineLines.size());
    EXPECT_EQ(rows(), before + machineLines.size() + plantLines.size());
    for (const QString &line : plantLines) {
        const qint64 id = line.section('\t', 0, 0).toLongLong();
        EXPECT_EQ(scalar(db, "SELECT pmname FROM pmissue WHERE pmissid = ?", {id}).toString(), line.section('\t', 2))
            << line.toStdString();
    }
    QFile text(out);
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(text.readAll()).simplified().count(QLatin1String("PM Issuer : ANNA PLANNER")), plantLines.size());

    // Nothing due tomorrow on a machine whose PMs are all far off: the "Sorry" message.
    db.exec("UPDATE masterpm SET startdate = ?", {QDate::currentDate().addYears(1).toString(Qt::ISODate)});
    r = issuePms(t().path, ini, {"--due", "tomorrow", "--user", "PLANNER", "--out", out}, "PLAN2026");
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.err.count("Sorry, there does not seem to be any PM's to print."), 1) << r.err.toStdString();
}
