// Preventive maintenance: the due test, the issue run (rows, sheets, the PMs passed over, each
// due PM once for its due day, the missed ones with catch-up, the whole run or nothing, nothing
// issued when the output is cancelled or cannot be written), the reprint, the forecast, the
// overdue PMs, the close day, the trades cost, and `tamsel-cli issue-pms` and `pm-due`.
#include <gtest/gtest.h>
#include "app/demoplant.h"
#include "app/noticeboard.h"
#include "app/helpers.h"
#include "app/session.h"
#include "data/tablecursor.h"
#include "equipment/pmissue.h"
#include "reports/pageengine.h"
#include "reports/reportdocument.h"
#include "reports/reportrun.h"
#include "reports/reportcatalogue.h"
#include "reports/reporttables.h"
#include "testsupport.h"
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QThread>
#include <tuple>

using namespace tamsel;
using tamsel::test::addRow;

// Lets GoogleTest print a QString in a failure message as its text in quotes, converted to UTF-8,
// rather than as raw bytes.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using tamsel::test::scalar;

// A short form, so the date tables below read as year, month, day.
QDate day(int y, int m, int d) { return QDate(y, m, d); }

} // namespace

// Start 01/01 with interval 7: 01/15 lies 14 days on, two whole intervals, so it is due. 01/09
// lies 8 days on, one day past a multiple, so it is not. A day before the start is not due even
// when its distance is a multiple. Interval 0 gives no due day at all. Across the leap day,
// 02/28/2012 plus 2 days is 03/01, because 02/29 lies between.
TEST(PmDueTest, StartDateAndEveryIntervalAfterItNeverBefore)
{
    // One row per case: the PM's start and interval, the day asked about, the answer expected, and
    // the reason shown when it differs.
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
    // The reason is streamed into the failure message, so a failing row can be told from the
    // others.
    for (const auto &c : cases)
        EXPECT_EQ(pmIsDue(c.start, c.interval, c.day), c.due) << c.why;
}

// The problem text is empty for a usable master PM. The interval is trimmed before it is read, so
// " 7 " passes. When both fields are bad, the two reasons are joined with " and ", the interval's
// first. An impossible day such as 02/30 is an invalid date, not a missing one.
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
    // Start and interval are echoed into the failure message, so a wrong row is named.
    for (const auto &c : cases)
        EXPECT_EQ(masterPmProblem(QLatin1String(c.start), QLatin1String(c.interval)), QLatin1String(c.problem))
            << c.start << " / " << c.interval;
}

namespace {

// Two machines; the first with master PMs due today, due tomorrow, not due and broken, the
// second with none.  Today is 03/05/2024.
class PmIssueStores : public tamsel::test::StoreTest {
protected:
    // Against today, 03/05/2024: GREASE BEARINGS starts 02/27 every 7 days, so it is due today.
    // CHECK SEAL, from 03/02 every 7 days, next falls due 03/09. NEW PUMP RUN-IN starts tomorrow.
    // NO INTERVAL cannot be tested and is passed over. NOT YET STARTED begins next year.
    void SetUp() override
    {
        StoreTest::SetUp();
        // When the base set-up skipped the test, nothing of the plant is made.
        if (IsSkipped())
            return;
        // A fresh session with a known user name, so nothing set by an earlier test carries over.
        resetSession();
        session().CurrentUserName = "ANNA PLANNER";
        // A clock fixed at 07:00 on 03/05/2024 makes "today" the same on every run, so the due
        // days below hold whatever the real date is.
        setClock([] { return QDateTime(QDate(2024, 3, 5), QTime(7, 0)); });
        Database &db = *t().db;
        addRow(db, "company", {{"company_name", "NORTHERN PULP"}});
        // The code is stored with trailing spaces, while the issued PM reports "P-001". The first
        // machine added gets equipid 1, which the master PMs below name.
        addRow(db, "equipment", {{"equipcode", "P-001  "}, {"description", "WHITE WATER PUMP"}});
        addRow(db, "equipment", {{"equipcode", "CH-002"}, {"description", "CHIPPER"}});
        // The padded name, the CR-LF instructions with trailing spaces, and the attachment list
        // with a blank line between two paths show what the run trims and splits.
        addPm("1", "GREASE BEARINGS  ", "02/27/2024", "7", "FITTER ", "1.3",
              "CHECK NOISE.\r\nGREASE BOTH ENDS.  ", "/plant/docs/pump.pdf\r\n\r\n/plant/docs/grease.pdf ");
        addPm("1", "CHECK SEAL", "03/02/2024", "7");
        addPm("1", "NEW PUMP RUN-IN", "03/06/2024", "1");
        addPm("1", "NO INTERVAL", "03/05/2024", "");
        addPm("1", "NOT YET STARTED", "03/05/2025", "1");
    }
    // Clears the fixed clock, so it does not carry into the next test.
    void TearDown() override { setClock({}); }
    // The defaults give a FITTER job of 2 hours with no instructions or attachments. The code and
    // description text is the same for every machine added here.
    void addPm(const char *equipid, const char *name, const char *start, const char *interval,
               const char *trade = "FITTER", const char *duration = "2", const char *instructions = "",
               const char *attach = "")
    {
        addRow(*t().db, "masterpm", {{"equipid", equipid}, {"pmname", name}, {"category", trade},
                                     {"duration", duration}, {"startdate", start}, {"freqnum", interval},
                                     {"codedesc", "P-001 - WHITE WATER PUMP"}, {"instructions", instructions},
                                     {"attach", attach}});
    }
    // The number of issued PM rows, whichever run made them.
    int issuedRows() { return scalar(*t().db, "SELECT COUNT(*) FROM pmissue").toInt(); }
    // The run as the screen starts it: the output options first, then the rows, then the sheets.
    reports::RunResult runAsReport(PmIssueRun &run, std::optional<reports::OutputOptions> answer,
                                   reports::ReportPresenter *presenter = nullptr)
    {
        using namespace reports;
        // The report's tables read from the same database the run writes to.
        ReportTables tables(*t().db);
        // The "pm-sheet" report is built from the run's request, which carries the issuer's name.
        const Report report = buildReport(*findReport("pm-sheet"), tables, run.request("ANNA PLANNER"));
        // Answers the output question with the given options; no options stands for the user
        // cancelling.
        FixedOutputChooser chooser(answer);
        // A presenter, when given, stands in for preview, printing and error messages.
        RunResult result = runReport(report, chooser, presenter);
        // The plain text of the document is kept for the checks on the sheets. It is built after
        // the run, so it shows the PMs the run issued.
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
    // Offset 0 days from the clock's today, for equipid 1 only; the tomorrow run below passes 1 as
    // the offset.
    PmIssueRun run(db, 0, 1);
    run.issue();
    // All five master PMs of the first machine are examined, including the two not due and the one
    // that cannot be tested.
    EXPECT_EQ(run.examined(), 5);
    // Only GREASE BEARINGS is due: 02/27 plus 7 days is 03/05. CHECK SEAL is 3 days into its
    // interval, and NEW PUMP RUN-IN has not started.
    ASSERT_EQ(run.issued().size(), 1u);
    EXPECT_FALSE(run.nothingDue());
    const IssuedPm &pm = run.issued().front();
    EXPECT_EQ(pm.pmName, "GREASE BEARINGS");
    EXPECT_EQ(pm.equipCode, "P-001");
    // The attachment text is split at its line ends, each path trimmed and the blank line dropped.
    EXPECT_EQ(pm.attachments, QStringList({"/plant/docs/pump.pdf", "/plant/docs/grease.pdf"}));

    // Read through a table cursor on the IndexName index, to see the row as stored.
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
    // A new issue is open and uncosted: no closed flag and no total cost yet.
    EXPECT_TRUE(issued.field("pmclose").isNull());
    EXPECT_TRUE(issued.field("totcost").isNull());

    // Only NO INTERVAL is passed over. NOT YET STARTED has a valid start and interval, so it is
    // simply not due.
    ASSERT_EQ(run.passedOver().size(), 1u);
    EXPECT_EQ(run.passedOverMessage(), "These master PM's were passed over and not issued:\n"
                                       "P-001 - NO INTERVAL: it has no interval (How Many days?)");

    // The row names its master PM and the day it fell due.
    EXPECT_EQ(issued.field("pmid").asInteger(), 1);
    // The due day is stored as a date: 03/05, the day the run was made for.
    EXPECT_EQ(issued.field("dueday").asDate(), day(2024, 3, 5));
    EXPECT_TRUE(issued.field("closeday").isNull());
    EXPECT_EQ(pm.dueDay, day(2024, 3, 5));

    // Tomorrow: the PM that starts tomorrow, and no other.  Today's run again issues nothing:
    // the PM is issued for today already.
    PmIssueRun tomorrow(db, 1, 1);
    tomorrow.issue();
    ASSERT_EQ(tomorrow.issued().size(), 1u);
    EXPECT_EQ(tomorrow.issued().front().pmName, "NEW PUMP RUN-IN");
    EXPECT_EQ(tomorrow.issued().front().dueDay, day(2024, 3, 6));
    // Today's run finds GREASE BEARINGS due again but already recorded for 03/05, so it counts it
    // instead of writing a second row. nothingDue stays false because a PM was due.
    PmIssueRun again(db, 0, 1);
    again.issue();
    EXPECT_TRUE(again.issued().empty());
    EXPECT_EQ(again.alreadyIssued(), 1);
    EXPECT_FALSE(again.nothingDue());
    EXPECT_EQ(again.summary(), "Due PM's issued already and not issued again: 1.");
    // One row from today's run and one from tomorrow's.
    EXPECT_EQ(issuedRows(), 2);

    // A machine without master PMs: nothing examined, no "Sorry" message; the plant-wide run
    // takes every machine (the first machine's PM is issued already).
    PmIssueRun none(db, 0, 2);
    // The second machine has no master PMs.
    none.issue();
    EXPECT_EQ(none.examined(), 0);
    // nothingDue is false when no master PM was examined at all.
    EXPECT_FALSE(none.nothingDue());
    // Start 03/01 every 2 days gives 03/03 and 03/05, so the chipper's PM is due today.
    addPm("2", "CHIPPER KNIVES", "03/01/2024", "2");
    // No machine named: every machine is examined.
    PmIssueRun plant(db, 0);
    plant.issue();
    ASSERT_EQ(plant.issued().size(), 1u);
    EXPECT_EQ(plant.issued()[0].equipCode, "CH-002");
    // The first machine's GREASE BEARINGS is the one found issued already.
    EXPECT_EQ(plant.alreadyIssued(), 1);
}

TEST_P(PmIssueStores, NothingDueSaysSorryOnceAndCancellingIssuesNothing)
{
    Database &db = *t().db;
    // Leaves only CHECK SEAL, which from 03/02 every 7 days is not due on 03/05.
    db.exec("DELETE FROM masterpm WHERE pmname <> 'CHECK SEAL'");
    PmIssueRun run(db, 0, 1);
    run.issue();
    EXPECT_EQ(run.examined(), 1);
    EXPECT_TRUE(run.nothingDue());
    EXPECT_STREQ(NoPmsDueText, "Sorry, there does not seem to be any PM's to print.");

    // The run object is made before the start dates change.
    PmIssueRun cancelled(db, 0, 1);
    // Every master PM now starts today, so the run would have PMs due if it went on.
    db.exec("UPDATE masterpm SET startdate = ?", {QString("2024-03-05")});
    // No options answer the output question as a cancel. examined() staying 0 shows the run never
    // looked at a master PM, so nothing is written.
    EXPECT_EQ(runAsReport(cancelled, std::nullopt).outcome, reports::RunOutcome::Cancelled);
    EXPECT_EQ(cancelled.examined(), 0);
    EXPECT_EQ(issuedRows(), 0);
}

TEST_P(PmIssueStores, EachSheetOnItsOwnPageWithTheIssuerAndInstructions)
{
    Database &db = *t().db;
    // A second PM due today: it starts 03/05 and repeats every 14 days.
    addPm("1", "SECOND DUE", "03/05/2024", "14", "ELECTRICIAN", "0.45", "LOOK.");
    PmIssueRun run(db, 0, 1);
    // Text output to a file, so the sheets can be read back as plain text.
    reports::OutputOptions toText;
    toText.destination = reports::Destination::File;
    toText.fileFormat = reports::FileFormat::Text;
    toText.fileName = t().file("sheets.txt");
    const reports::RunResult result = runAsReport(run, toText);
    EXPECT_EQ(result.outcome, reports::RunOutcome::Done) << result.error.toStdString();
    ASSERT_EQ(run.issued().size(), 2u);
    // One page per issued PM.
    EXPECT_EQ(result.pages, 2);
    // Pages are separated by form feeds in the plain text.
    const QStringList pages = lastDocument.split(QLatin1Char('\f'));
    ASSERT_GE(pages.size(), 2);
    // simplified() joins the lines and collapses runs of spaces. The CR-LF instructions then read
    // as one line, and each expected phrase can be found whatever the layout.
    const QString first = pages[0].simplified();
    for (const char *expected :
         {"NORTHERN PULP", "PM - GREASE BEARINGS - 1 - P-001 - WHITE WATER PUMP", "Date : Tuesday, March 5th, 2024",
          "Page : 1", "Assigned To : FITTER", "Expected Duration HRS.MIN : 1.3", "PM Issuer : ANNA PLANNER",
          "CHECK NOISE.", "GREASE BOTH ENDS."})
        EXPECT_TRUE(first.contains(QLatin1String(expected))) << expected << "\n" << first.toStdString();
    // The first sheet holds only its own PM.
    EXPECT_FALSE(first.contains("SECOND DUE"));
    EXPECT_TRUE(pages[1].simplified().contains("PM - SECOND DUE - 1 -")) << pages[1].toStdString();
    EXPECT_TRUE(pages[1].simplified().contains("Page : 2"));
    // Attachments are no text on the sheet.
    EXPECT_FALSE(lastDocument.contains("pump.pdf"));
}

TEST_P(PmIssueStores, ATradesCostFromThePmsOwnDurationAndItsTradesmen)
{
    Database &db = *t().db;
    // Three hourly rates; ZED LAST sorts after the others by name.
    addRow(db, "employee", {{"emp_name", "JOE FITTER"}, {"emp_stpay", "20"}});
    addRow(db, "employee", {{"emp_name", "MAY SPARKS"}, {"emp_stpay", "30.5"}});
    addRow(db, "employee", {{"emp_name", "ZED LAST"}, {"emp_stpay", "99"}});
    // Row A names tradesmen in the first and third slots, with the second slot empty.
    addRow(db, "pmissue", {{"equipid", "1"}, {"pmname", "A"}, {"duration", "2.5"}, {"trades1", "JOE FITTER"},
                           {"trades3", "MAY SPARKS"}});
    // Row B names a tradesman who has no employee row.
    addRow(db, "pmissue", {{"equipid", "1"}, {"pmname", "B"}, {"duration", "4"}, {"trades2", "NOBODY"}});
    // Row C names nobody.
    addRow(db, "pmissue", {{"equipid", "1"}, {"pmname", "C"}, {"duration", "3"}});
    // The loop below relies on this cursor visiting A, B and C in that order, matching the
    // expected costs.
    TableCursor pmissue(db, "pmissue", "IndexName");
    TableCursor employees(db, "employee", "indexname");
    pmissue.open();
    employees.open();
    // 2.5 x (20 + 0 + 30.50); a name no employee has counts 0 (not the next employee's rate);
    // no tradesman at all costs 0.00.
    for (const char *expected : {"126.25", "0.00", "0.00"}) {
        // Computes the cost of the row the cursor stands on and stores it in totcost.
        storePmTradesCost(pmissue, employees);
        // The cost is read back from the table by the row's id, so the stored value is what is
        // compared.
        EXPECT_EQ(scalar(db, "SELECT totcost FROM pmissue WHERE pmissid = ?", {pmissue.rowId()}).toDouble(),
                  QString(expected).toDouble());
        // Moves to the next issued PM for the next expected cost.
        pmissue.next();
    }
}

TEST(PmIssueFailure, AFailingRowIssuesNoneOfTheRun)
{
    // A temporary database of its own, since the failure is made with a SQLite trigger.
    tamsel::test::TempDb t;
    setClock([] { return QDateTime(QDate(2024, 3, 5), QTime(7, 0)); });
    addRow(*t.db, "equipment", {{"equipcode", "P-001"}, {"description", "PUMP"}});
    // Three master PMs, each due every day from today, so one run would issue all three.
    for (const char *name : {"FIRST", "BROKEN", "THIRD"})
        addRow(*t.db, "masterpm", {{"equipid", "1"}, {"pmname", name}, {"startdate", "03/05/2024"}, {"freqnum", "1"}});
    // The trigger aborts only the insert of BROKEN, the second of the three, after FIRST could
    // already have been written.
    t.db->exec("CREATE TRIGGER no_broken BEFORE INSERT ON pmissue WHEN NEW.pmname = 'BROKEN' "
               "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    PmIssueRun run(*t.db, 0, 1);
    // The database error reaches the caller. No rows and no issued PMs remain, so FIRST's insert
    // was undone along with the rest.
    EXPECT_THROW(run.issue(), DbError);
    EXPECT_FALSE(run.written());
    EXPECT_TRUE(run.issued().empty());
    EXPECT_EQ(scalar(*t.db, "SELECT COUNT(*) FROM pmissue").toInt(), 0);
    // Mended, the same run issues all three.
    t.db->exec("DROP TRIGGER no_broken");
    PmIssueRun retry(*t.db, 0, 1);
    retry.issue();
    EXPECT_EQ(retry.issued().size(), 3u);
    EXPECT_EQ(scalar(*t.db, "SELECT COUNT(*) FROM pmissue").toInt(), 3);
    // Clears the fixed clock for later tests.
    setClock({});
}

// ---------------------------------------------------------------- tamsel-cli issue-pms

namespace {

// The built program, found in the build's binary folder.
QString cliPath() { return QStringLiteral(TAMSEL_BIN_DIR "/tamsel-cli"); }

// The password is written to the program's input followed by a newline, as it would be typed.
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
    // Without the built program the test cannot run.
    ASSERT_TRUE(QFileInfo::exists(cliPath()));
    Database &db = *t().db;
    // The demo plant is dated from today's real date, the date the separate program works with.
    fillDemoPlant(db, QDate::currentDate());
    const QString ini = t().file("tamsel.INI"), out = t().file("sheets.txt");
    auto rows = [&] { return scalar(db, "SELECT COUNT(*) FROM pmissue").toInt(); };
    // The demo plant's own issued PMs, so later counts can be compared against them.
    const int before = rows();

    // No right to issue PMs: refused and recorded; a wrong password; bad requests.
    tamsel::test::ProgramRun r =
        issuePms(t().path, ini, {"--due", "today", "--user", "FITTER", "--out", out}, "FIT2026");
    EXPECT_EQ(r.status, 3) << r.err.toStdString();
    // The newest exception row, by date and then by text.
    EXPECT_TRUE(scalar(db, "SELECT excep_thing FROM exception ORDER BY excep_date DESC, excep_thing LIMIT 1")
                    .toString()
                    .contains("tried entering Issed PM Data."));
    // A wrong password is refused with the same status.
    EXPECT_EQ(issuePms(t().path, ini, {"--due", "today", "--user", "PLANNER", "--out", out}, "WRONG").status, 3);
    // Status 2, and nothing written, for each of these: "yesterday" as the due day, an output file
    // ending in .doc, an unknown machine code, and the right code in lower case. The padded code
    // further down is accepted, so the code is trimmed but its letter case is kept.
    for (const QStringList &args : {QStringList{"--due", "yesterday", "--user", "PLANNER", "--out", out},
                                    QStringList{"--due", "today", "--user", "PLANNER", "--out", t().file("x.doc")},
                                    QStringList{"--due", "today", "--equipment", "NO-SUCH", "--user", "PLANNER",
                                                "--out", out},
                                    QStringList{"--due", "today", "--equipment", "pm1-drv", "--user", "PLANNER",
                                                "--out", out}})
        EXPECT_EQ(issuePms(t().path, ini, args, "PLAN2026").status, 2) << args.join(' ').toStdString();
    // None of the refused runs wrote a row.
    EXPECT_EQ(rows(), before);

    // One machine by its code, then the whole plant: a line per PM issued, one sheet each.
    r = issuePms(t().path, ini, {"--due", "today", "--equipment", " PM1-DRV ", "--user", "PLANNER", "--out", out},
                 "PLAN2026");
    // The machine is found by its code with the spaces around it.
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    // Each output line is one issued PM: its row id, machine code and PM name, separated by tabs.
    const QStringList machineLines = r.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(machineLines.isEmpty());
    for (const QString &line : machineLines)
        EXPECT_EQ(line.section('\t', 1, 1), "PM1-DRV") << line.toStdString();
    // One new row for each printed line.
    EXPECT_EQ(rows(), before + machineLines.size());

    // The plant-wide run.
    r = issuePms(t().path, ini, {"--due", "today", "--user", "PLANNER", "--out", out}, "PLAN2026");
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QStringList plantLines = r.out.split('\n', Qt::SkipEmptyParts);
    // The machine's PMs are issued for today already: the plant-wide run issues the others.
    EXPECT_FALSE(plantLines.isEmpty());
    for (const QString &line : plantLines)
        EXPECT_NE(line.section('\t', 1, 1), "PM1-DRV") << line.toStdString();
    // The rows grew by the lines of both runs.
    EXPECT_EQ(rows(), before + machineLines.size() + plantLines.size());
    for (const QString &line : plantLines) {
        // The first field is the pmissid of the row written for that line; that row's name must
        // match the line's third field onward.
        const qint64 id = line.section('\t', 0, 0).toLongLong();
        EXPECT_EQ(scalar(db, "SELECT pmname FROM pmissue WHERE pmissid = ?", {id}).toString(), line.section('\t', 2))
            << line.toStdString();
    }
    // The plant-wide run's sheets replace the file, one sheet for each line it printed.
    QFile text(out);
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(text.readAll()).simplified().count(QLatin1String("PM Issuer : ANNA PLANNER")), plantLines.size());

    // Nothing due tomorrow on a machine whose PMs are all far off: the "Sorry" message.
    db.exec("UPDATE masterpm SET startdate = ?", {QDate::currentDate().addYears(1).toString(Qt::ISODate)});
    r = issuePms(t().path, ini, {"--due", "tomorrow", "--user", "PLANNER", "--out", out}, "PLAN2026");
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    // The run still succeeds, with the message given once on the error stream.
    EXPECT_EQ(r.err.count("Sorry, there does not seem to be any PM's to print."), 1) << r.err.toStdString();
}

// ---------------------------------------------------------------- missed due days

namespace {

// One machine, one master PM at a time, under a fixed clock.
class PmMissedDays : public tamsel::test::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        if (IsSkipped())
            return;
        resetSession();
        // The one machine, equipid 1, that each master PM below belongs to.
        addRow(*t().db, "equipment", {{"equipcode", "P-001"}, {"description", "PUMP"}});
    }
    void TearDown() override { setClock({}); }
    // Fixes the clock at 05:30 on the given day.
    static void today(const QDate &d)
    {
        setClock([d] { return QDateTime(d, QTime(5, 30)); });
    }
    // A master PM, and the due day of its last issue when one is recorded; its mpmid.
    qint64 master(const QDate &start, int interval, const QDate &lastIssued = QDate())
    {
        Database &db = *t().db;
        // Both tables are emptied first, so each case starts with one master PM and at most one
        // issue.
        db.exec("DELETE FROM pmissue");
        db.exec("DELETE FROM masterpm");
        addRow(db, "masterpm", {{"equipid", "1"}, {"pmname", "GREASE"}, {"startdate", DateTextFromDate(start)},
                                {"freqnum", QString::number(interval)}, {"codedesc", "P-001 - PUMP"}});
        // The new master's mpmid, the value an issued row stores as pmid.
        const qint64 id = scalar(db, "SELECT mpmid FROM masterpm").toLongLong();
        // A previous issue, when asked for, is recorded by its master and due day alone.
        if (lastIssued.isValid())
            db.write([&] {
                db.exec("INSERT INTO pmissue (equipid, pmname, pmid, dueday) VALUES (1, 'GREASE', ?, ?)",
                        {id, lastIssued.toString(Qt::ISODate)});
            });
        return id;
    }
};
TAMSEL_BOTH_STORES(PmMissedDays);

} // namespace

TEST_P(PmMissedDays, CatchUpIssuesTheLatestMissedDueDayOnceCountingTheMissed)
{
    // Mondays from 01/01/2024 every 7 days, the first of the month every 30 days from 01/01/2024
    // (01/31, 03/01, 03/31), every day.  Today is Wednesday 03/13/2024.
    const QDate start = day(2024, 1, 1), wednesday = day(2024, 3, 13);
    const struct {
        const char *why;
        int interval;
        QDate lastIssued;
        bool catchUp;
        QDate dueDay;   // invalid: nothing issued
        int missed;
        QDate since;
    } cases[] = {
        {"weekly, two Mondays missed", 7, day(2024, 2, 26), true, day(2024, 3, 11), 2, day(2024, 3, 4)},
        {"weekly, without catch-up: not due today", 7, day(2024, 2, 26), false, QDate(), 0, QDate()},
        {"weekly, issued last Monday: nothing missed", 7, day(2024, 3, 11), true, QDate(), 0, QDate()},
        {"weekly, none recorded: one interval back at most", 7, QDate(), true, day(2024, 3, 11), 1, day(2024, 3, 11)},
        {"daily, two days missed and due today", 1, day(2024, 3, 10), true, wednesday, 2, day(2024, 3, 11)},
        {"daily, without catch-up: today's only", 1, day(2024, 3, 10), false, wednesday, 0, QDate()},
        {"daily, none recorded: today's only", 1, QDate(), true, wednesday, 0, QDate()},
        {"monthly, the first of March missed", 30, day(2024, 1, 31), true, day(2024, 3, 1), 1, day(2024, 3, 1)},
        {"monthly, none recorded: 01/31 lies beyond one interval", 30, QDate(), true, day(2024, 3, 1), 1,
         day(2024, 3, 1)},
        {"monthly, issued ahead for 03/31", 30, day(2024, 3, 31), true, QDate(), 0, QDate()},
    };
    Database &db = *t().db;
    // Weekly, last issued 02/26: the Mondays 03/04 and 03/11 passed unissued, so the run issues
    // 03/11, the latest, and counts 2 missed from 03/04. A Wednesday is not a Monday, so without
    // catch-up nothing is due.
    today(wednesday);
    // Monthly: 01/01 plus 30 is 01/31, and 30 more across February's 29 days is 03/01. With 01/31
    // issued, the only miss is 03/01. With none recorded, one interval back from 03/13 reaches
    // only 02/12, leaving 01/31 out.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        // Each case replaces the master PM and its last issue.
        const qint64 id = master(start, c.interval, c.lastIssued);
        // A plant-wide run for today.
        PmIssueRun run(db, 0);
        run.setCatchUp(c.catchUp);
        run.issue();
        if (!c.dueDay.isValid()) {
            EXPECT_TRUE(run.issued().empty());
            continue;
        }
        ASSERT_EQ(run.issued().size(), 1u);
        const IssuedPm &pm = run.issued().front();
        EXPECT_EQ(pm.dueDay, c.dueDay);
        EXPECT_EQ(pm.missed, c.missed);
        EXPECT_EQ(pm.missedSince, c.since);
        // The row stores the due day chosen, in ISO form.
        EXPECT_EQ(scalar(db, "SELECT dueday FROM pmissue WHERE pmissid = ?", {pm.id}).toString(),
                  c.dueDay.toString(Qt::ISODate));
        // The row also names its master PM.
        EXPECT_EQ(scalar(db, "SELECT pmid FROM pmissue WHERE pmissid = ?", {pm.id}).toLongLong(), id);
        // At most one issued PM a master PM a run: the same run again issues nothing.
        PmIssueRun again(db, 0);
        again.setCatchUp(c.catchUp);
        again.issue();
        EXPECT_TRUE(again.issued().empty());
    }
}

TEST_P(PmMissedDays, TheSheetAndTheSummarySayWhatWasMissed)
{
    Database &db = *t().db;
    // Wednesday 12/16/2026.
    today(day(2026, 12, 16));
    // Weekly from 11/30: 12/07 and 12/14 went unissued and 12/16 is not due, so catch-up issues
    // 12/14 and counts 2 missed from 12/07.
    master(day(2026, 11, 30), 7, day(2026, 11, 30));   // missed 12/07 and 12/14
    addRow(db, "company", {{"company_name", "NORTHERN PULP"}});
    PmIssueRun run(db, 0);
    run.setCatchUp(true);
    reports::ReportTables tables(db);
    const reports::Report report = reports::buildReport(*reports::findReport("pm-sheet"), tables, run.request("ANNA"));
    reports::OutputOptions options;
    options.destination = reports::Destination::File;
    options.fileFormat = reports::FileFormat::Text;
    options.fileName = t().file("late.txt");
    reports::FixedOutputChooser chooser(options);
    ASSERT_EQ(reports::runReport(report, chooser, nullptr).outcome, reports::RunOutcome::Done);
    QFile f(options.fileName);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Whitespace collapsed, so phrases split over lines are still found.
    const QString sheet = QString::fromUtf8(f.readAll()).simplified();
    EXPECT_TRUE(sheet.contains("OVERDUE since 12/07/2026, 2 occurrences missed")) << sheet.toStdString();
    // The sheet is dated the day of the run, not the due day 12/14 it was issued for.
    EXPECT_TRUE(sheet.contains("Date : Wednesday, December 16th, 2026")) << sheet.toStdString();
    // The summary names the late PM in the same words as the sheet.
    EXPECT_EQ(run.summary(), "PM's issued: 1.\nIssued late: P-001 - GREASE: OVERDUE since 12/07/2026, 2 occurrences missed");
}

TEST_P(PmMissedDays, RunsForTodayAndTomorrowOnSuccessiveDaysIssueEachDueDayOnce)
{
    // A daily PM, run for today and for tomorrow every morning and evening for a week, with and
    // without catch-up: one row per day, none twice, none skipped.
    Database &db = *t().db;
    // A daily PM from 03/01, with no issue recorded.
    master(day(2024, 3, 1), 1);
    for (int n = 0; n < 7; ++n) {
        // Seven days, 03/04 to 03/10.
        today(day(2024, 3, 4).addDays(n));
        // Today, tomorrow, today again, tomorrow again.
        for (int offset : {0, 1, 0, 1}) {
            PmIssueRun run(db, offset);
            // Catch-up on every second day.
            run.setCatchUp(n % 2 == 1);
            run.issue();
        }
    }
    // The first day, without catch-up, issues 03/04 and 03/05. Each later day's tomorrow run adds
    // one more, ending with 03/11 from 03/10. Catch-up finds nothing missed, since each day was
    // issued the day before, and 03/01 to 03/03 are never issued.
    EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM pmissue").toInt(), 8);   // 03/04 to 03/11
    EXPECT_EQ(scalar(db, "SELECT COUNT(DISTINCT dueday) FROM pmissue").toInt(), 8);
    EXPECT_EQ(scalar(db, "SELECT MIN(dueday) FROM pmissue").toString(), "2024-03-04");
    EXPECT_EQ(scalar(db, "SELECT MAX(dueday) FROM pmissue").toString(), "2024-03-11");
}

TEST_P(PmMissedDays, TheFirstRunOnAnUpgradedOlderPlant)
{
    // A plant made by the earlier version: issued PMs without master or due day, no key.
    Database &db = *t().db;
    // Takes away the due-day index and the columns holding the master, the due day and the close
    // day.
    for (const char *sql : {"DROP INDEX pmissue_pmdue", "ALTER TABLE pmissue DROP COLUMN closeday",
                            "ALTER TABLE pmissue DROP COLUMN dueday", "ALTER TABLE pmissue DROP COLUMN pmid",
                            "ALTER TABLE workorder DROP COLUMN closeday"})
        db.exec(QString::fromLatin1(sql));
    // Issued rows with only a machine, a name and an issue date.
    for (const char *name : {"DAILY", "WEEKLY", "MONTHLY"})
        db.exec("INSERT INTO pmissue (equipid, pmname, issuedate) VALUES (1, ?, '2024-01-01')", {QString(name)});
    // Three master PMs starting 01/01/2024: every day, every week, every 30 days.
    for (const auto &[name, interval] : {std::pair{"DAILY", 1}, {"WEEKLY", 7}, {"MONTHLY", 30}})
        db.exec("INSERT INTO masterpm (equipid, pmname, startdate, freqnum) VALUES (1, ?, '2024-01-01', ?)",
                {QString(name), interval});
    // The database is closed and opened again over the same file; the run below works on the
    // reopened one.
    t().db.reset();
    t().db = Database::open(t().path);
    Database &upgraded = *t().db;

    today(day(2024, 3, 13));
    PmIssueRun run(upgraded, 0);
    run.setCatchUp(true);
    run.issue();
    // One interval back at most: the week's Monday, the first of March, today's daily PM.
    ASSERT_EQ(run.issued().size(), 3u);
    EXPECT_EQ(run.issued()[0].dueDay, day(2024, 3, 13));
    EXPECT_EQ(run.issued()[0].missed, 0);
    EXPECT_EQ(run.issued()[1].dueDay, day(2024, 3, 11));
    EXPECT_EQ(run.issued()[2].dueDay, day(2024, 3, 1));
    // The three old rows are kept, and three new ones are added.
    EXPECT_EQ(scalar(upgraded, "SELECT COUNT(*) FROM pmissue").toInt(), 6);

    PmIssueRun again(upgraded, 0);
    again.setCatchUp(true);
    again.issue();
    EXPECT_TRUE(again.issued().empty());
    // Only DAILY, due today, is counted as issued already.
    EXPECT_EQ(again.alreadyIssued(), 1);
}

// ---------------------------------------------------------------- output first, then the rows

namespace {

// A printer that is not there, or one that is.
class TestPresenter : public reports::ReportPresenter {
public:
    // m_ready decides whether a printer is reported as there.
    explicit TestPresenter(bool ready) : m_ready(ready) {}
    // Preview shows nothing here.
    void preview(const reports::ReportDocument &, const reports::Report &) override {}
    bool print(const reports::ReportDocument &doc, const reports::OutputOptions &, const QString &,
               const reports::PageProgress &, QString *) override
    {
        // Counts the document's pages as printed and reports success.
        printed += doc.pageCount();
        return true;
    }
    // Collects the error texts shown.
    void showError(const QString &text) override { errors << text; }
    bool printerReady(QString *error) override
    {
        // When not ready, the message is filled in only if the caller asked for it.
        if (!m_ready && error)
            *error = QStringLiteral("No printer is available.");
        return m_ready;
    }
    int printed = 0;
    QStringList errors;

private:
    bool m_ready;
};

} // namespace

TEST_P(PmIssueStores, AnOutputThatCannotBeWrittenIssuesNothingAndARetryIssuesOnce)
{
    Database &db = *t().db;
    // A second due PM, so a successful run writes two rows.
    addPm("1", "SECOND DUE", "03/05/2024", "14");
    // A server store has no database file to aim the output at.
    const QString sqliteFile = onServer() ? QString() : t().path;
    const struct {
        const char *why;
        reports::Destination destination;
        QString file;
        bool printerReady;
        const char *says;
    } cases[] = {
        {"a missing folder", reports::Destination::File, t().file("no/such/folder/sheets.pdf"), true, "sheets.pdf"},
        {"a full device", reports::Destination::File, "/dev/full", true, "/dev/full"},
        {"a folder", reports::Destination::File, t().dir.path(), true, "it is a folder"},
        {"no printer", reports::Destination::Printer, QString(), false, "No printer is available."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        // A fresh run for each case.
        PmIssueRun run(db, 0, 1);
        reports::OutputOptions options;
        options.destination = c.destination;
        options.fileName = c.file;
        options.fileFormat = reports::FileFormat::Pdf;
        TestPresenter presenter(c.printerReady);
        const reports::RunResult result = runAsReport(run, options, &presenter);
        // Each case fails, and the error names the file or the cause. written() is false and no
        // rows were added.
        EXPECT_EQ(result.outcome, reports::RunOutcome::Failed);
        EXPECT_TRUE(result.error.contains(c.says)) << result.error.toStdString();
        EXPECT_FALSE(run.written());
        EXPECT_EQ(issuedRows(), 0);
    }
    if (!onServer()) {
        // The database itself as the file: refused before anything is written.
        PmIssueRun run(db, 0, 1);
        reports::OutputOptions options;
        options.destination = reports::Destination::File;
        options.fileName = sqliteFile;
        // The database's own file as the output fails the run, and no rows are added.
        EXPECT_EQ(runAsReport(run, options).outcome, reports::RunOutcome::Failed);
        EXPECT_EQ(issuedRows(), 0);
    }

    // The retry to a printer that is there issues both once; a third run issues none.
    TestPresenter printer(true);
    reports::OutputOptions toPrinter;
    toPrinter.destination = reports::Destination::Printer;
    PmIssueRun retry(db, 0, 1);
    EXPECT_EQ(runAsReport(retry, toPrinter, &printer).outcome, reports::RunOutcome::Done);
    // Two sheets printed, one per PM.
    EXPECT_EQ(printer.printed, 2);
    EXPECT_EQ(issuedRows(), 2);
    PmIssueRun third(db, 0, 1);
    // The third run finishes with nothing new: both PMs are found issued already.
    EXPECT_EQ(runAsReport(third, toPrinter, &printer).outcome, reports::RunOutcome::Done);
    EXPECT_EQ(issuedRows(), 2);
    EXPECT_EQ(third.alreadyIssued(), 2);
}

TEST_P(PmIssueStores, AReprintGivesTheDaysSheetsAgainIssuingNothing)
{
    Database &db = *t().db;
    addPm("1", "SECOND DUE", "03/05/2024", "14", "ELECTRICIAN", "0.45", "LOOK.");
    PmIssueRun run(db, 0, 1);
    reports::OutputOptions toText;
    toText.destination = reports::Destination::File;
    toText.fileFormat = reports::FileFormat::Text;
    toText.fileName = t().file("sheets.txt");
    ASSERT_EQ(runAsReport(run, toText).outcome, reports::RunOutcome::Done);
    // The text of the sheets as first issued.
    const QString issuedSheets = lastDocument;

    // A reprint for the first machine, and then for every machine.
    for (const std::optional<qint64> machine : {std::optional<qint64>(1), std::optional<qint64>()}) {
        PmReprint reprint(db, day(2024, 3, 5), machine);
        reports::ReportTables tables(db);
        const reports::Report report =
            reports::buildReport(*reports::findReport("pm-sheet"), tables, reprint.request("ANNA PLANNER"));
        reports::FixedOutputChooser chooser(toText);
        ASSERT_EQ(reports::runReport(report, chooser, nullptr).outcome, reports::RunOutcome::Done);
        ASSERT_EQ(reprint.pms().size(), 2u);
        // The reprinted sheets match the first issue's text exactly.
        EXPECT_EQ(toPlainText(reports::buildDocument(report)), issuedSheets);
    }
    // Reprinting added no rows.
    EXPECT_EQ(issuedRows(), 2);
    PmReprint otherDay(db, day(2024, 3, 6));
    // Loaded without a report; a day with no issues gives none.
    otherDay.load();
    EXPECT_TRUE(otherDay.pms().empty());
}

// ---------------------------------------------------------------- forecast, overdue, closing

TEST_P(PmIssueStores, TheForecastListsEachDueDayAndWhatIsIssuedAlready)
{
    Database &db = *t().db;
    PmIssueRun run(db, 0, 1);
    run.issue();   // GREASE BEARINGS for 03/05
    // From 03/05 to 03/12, both days included. GREASE BEARINGS falls on 03/05 and 03/12, CHECK
    // SEAL on 03/09, and NEW PUMP RUN-IN each day from 03/06. 03/05 is marked issued from the run
    // just made.
    const std::vector<PmDue> due = pmForecast(db, day(2024, 3, 5), day(2024, 3, 12));
    QStringList got;
    for (const PmDue &d : due)
        got << QStringLiteral("%1 %2 %3%4").arg(d.day.toString("MM/dd"), d.equipCode, d.pmName, d.issued ? " issued" : "");
    // The broken master PM is left out; the one starting next year too.
    EXPECT_EQ(got, QStringList({"03/05 P-001 GREASE BEARINGS issued", "03/06 P-001 NEW PUMP RUN-IN",
                                "03/07 P-001 NEW PUMP RUN-IN", "03/08 P-001 NEW PUMP RUN-IN",
                                "03/09 P-001 CHECK SEAL", "03/09 P-001 NEW PUMP RUN-IN",
                                "03/10 P-001 NEW PUMP RUN-IN", "03/11 P-001 NEW PUMP RUN-IN",
                                "03/12 P-001 GREASE BEARINGS", "03/12 P-001 NEW PUMP RUN-IN"}));
    // With 2 as the third argument the list is empty, as it is for a range whose end comes before
    // its start.
    EXPECT_TRUE(pmForecast(db, day(2024, 3, 5), day(2024, 3, 12), 2).empty());
    EXPECT_TRUE(pmForecast(db, day(2024, 3, 12), day(2024, 3, 5)).empty());
    // The forecast wrote no rows.
    EXPECT_EQ(issuedRows(), 1);
}

TEST_P(PmIssueStores, OverduePmsAreTheOpenOnesPastTheirDueDayWithTheDaysLate)
{
    Database &db = *t().db;
    // Six issued PMs added in one write, none linked to a master. An empty due day is stored as
    // NULL.
    db.write([&] {
        for (const auto &[name, dueday, closed] :
             {std::tuple{"ON TIME", "2024-03-05", QVariant()}, {"LATE", "2024-03-01", QVariant()},
              {"LATER", "2024-02-04", QVariant(0)}, {"CLOSED LATE", "2024-02-01", QVariant(1)},
              {"OLD ROW", "", QVariant()}, {"AHEAD", "2024-03-06", QVariant()}})
            db.exec("INSERT INTO pmissue (equipid, pmname, codedesc, pmid, dueday, pmclose) VALUES (1, ?, 'P-001 - "
                    "PUMP', NULL, ?, ?)",
                    {QString(name), QString(dueday).isEmpty() ? QVariant() : QVariant(QString(dueday)), closed});
    });
    QStringList got;
    for (const OverduePm &pm : overduePms(db, day(2024, 3, 5)))
        got << QStringLiteral("%1 %2").arg(pm.pmName).arg(pm.daysLate);
    // As of 03/05: LATER, due 02/04, is 30 days late (25 more days of February 2024, which has 29,
    // plus 5 of March), and LATE, due 03/01, is 4 days late. ON TIME and AHEAD are not past due,
    // CLOSED LATE is closed, and OLD ROW has no due day. A pmclose of 0 counts as open. The oldest
    // comes first.
    EXPECT_EQ(got, QStringList({"LATER 30", "LATE 4"}));
    QStringList board;
    // Keeps the notice-board lines for overdue PMs, without their first "--" section.
    for (const QString &line : noticeBoardLines(db))
        if (line.startsWith("Overdue PM"))
            board << line.section("--", 1);
    EXPECT_EQ(board, QStringList({"02/04/2024--P-001 - PUMP--LATER-- 30 days late.",
                                  "03/01/2024--P-001 - PUMP--LATE-- 4 days late."}));
}

TEST_P(PmIssueStores, ClosingRecordsTheDayAndReopeningClearsIt)
{
    Database &db = *t().db;
    // One open issued PM.
    addRow(db, "pmissue", {{"equipid", "1"}, {"pmname", "A"}});
    TableCursor pm(db, "pmissue", "IndexName");
    pm.open();
    auto closeDay = [&] { return scalar(db, "SELECT closeday FROM pmissue").toString(); };
    const struct {
        bool close;
        QDate today;
        const char *stored;
    } steps[] = {
        {true, day(2024, 3, 5), "2024-03-05"},    // closed today
        {true, day(2024, 3, 9), "2024-03-05"},    // edited again while closed: the day is kept
        {false, day(2024, 3, 9), ""},             // reopened: cleared
        {true, day(2024, 3, 11), "2024-03-11"},   // closed again
    };
    // Each step edits the row, sets the closed flag, lets notePmClosed set or clear the close day
    // for the given today, and posts, so the day goes out with the same edit.
    for (const auto &s : steps) {
        pm.edit();
        pm.field("pmclose").setAsBool(s.close);
        notePmClosed(pm, s.today);
        pm.post();
        EXPECT_EQ(closeDay(), QLatin1String(s.stored));
    }
}

// ---------------------------------------------------------------- several copies, kills

namespace {

// The demo plant (its log-ins), with `extra` more master PMs due every day on its first machine.
void fillPlant(Database &db, int extra)
{
    fillDemoPlant(db, QDate::currentDate());
    // Ten days back and every day, so each added PM is due today.
    const QString start = QDate::currentDate().addDays(-10).toString(Qt::ISODate);
    // All added in one write.
    db.write([&] {
        for (int i = 0; i < extra; ++i)
            db.exec("INSERT INTO masterpm (equipid, pmname, category, duration, startdate, freqnum, instructions, "
                    "codedesc) VALUES (1, ?, 'FITTER', 1.5, ?, 1, ?, 'M - MACHINE')",
                    {QString("DAILY CHECK %1").arg(i), start,
                     QString("CHECK GUARDS.\r\nGREASE BEARINGS %1.\r\nREPORT NOISE.").arg(i)});
    });
}

// The master PMs due today, as the command line's own forecast counts them.
int dueToday(Database &db) { return int(pmForecast(db, QDate::currentDate(), QDate::currentDate()).size()); }

QStringList cliArgs(const QString &db, const QString &ini, const QStringList &args)
{
    // The issue-pms command on the given database and settings, followed by its own options.
    return QStringList{"--database", db, "--settings", ini, "issue-pms"} + args;
}

} // namespace

TEST_P(PmIssueCli, CopiesAtOnceIssueEachDuePmExactlyOnce)
{
    Database &db = *t().db;
    // Twenty extra daily PMs, so the runs overlap on a sizeable set.
    fillPlant(db, 20);
    const int due = dueToday(db);
    // More than the 20 added must be due, so the demo plant's own due PMs are in the run too.
    ASSERT_GT(due, 20);
    const QString ini = t().file("tamsel.INI");
    std::vector<std::unique_ptr<QProcess>> copies;
    // Eight copies started at once, each writing its own sheet file; the odd ones also catch up.
    for (int i = 0; i < 8; ++i) {
        auto p = std::make_unique<QProcess>();
        QStringList args{"--due", "today", "--user", "PLANNER", "--out", t().file(QString("sheets-%1.txt").arg(i))};
        if (i % 2)
            args << "--catch-up";
        p->start(cliPath(), cliArgs(t().path, ini, args));
        // The password is queued for the program's input, which is then closed.
        p->write("PLAN2026\n");
        p->closeWriteChannel();
        copies.push_back(std::move(p));
    }
    int lines = 0, sheets = 0;
    for (size_t i = 0; i < copies.size(); ++i) {
        QProcess &p = *copies[i];
        // Each copy gets two minutes to finish.
        ASSERT_TRUE(p.waitForFinished(120000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        // The lines each copy printed.
        lines += QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts).size();
        QFile f(t().file(QString("sheets-%1.txt").arg(int(i))));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The sheets each copy wrote.
        sheets += QString::fromUtf8(f.readAll()).count("PM Issuer : ");
    }
    // Today's PMs once each, and the PMs the catch-up copies issued late once each too.
    const int rows = scalar(db, "SELECT COUNT(*) FROM pmissue WHERE pmid IS NOT NULL").toInt();   // not the demo's
    // Today's rows equal the forecast's count, so every due PM was issued.
    EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM pmissue WHERE dueday = ?", {QDate::currentDate().toString(Qt::ISODate)})
                  .toInt(),
              due);
    // No master PM has two issued rows.
    EXPECT_EQ(scalar(db, "SELECT COUNT(DISTINCT pmid) FROM pmissue").toInt(), rows);
    // Every row was printed and put on a sheet by exactly one copy.
    EXPECT_EQ(lines, rows);
    EXPECT_EQ(sheets, rows);
}

TEST_P(PmIssueCli, AnOutputThatCannotBeWrittenIssuesNothing)
{
    Database &db = *t().db;
    fillDemoPlant(db, QDate::currentDate());
    const QString ini = t().file("tamsel.INI");
    // The demo plant's own rows.
    const int before = scalar(db, "SELECT COUNT(*) FROM pmissue").toInt();   // the demo's
    // /dev/full takes no name ending: the device is reached through a link that has one.
    const QString full = t().file("full.txt");
    // A link with a .txt name leads to /dev/full.
    ASSERT_TRUE(QFile::link("/dev/full", full));
    // A folder that is not there is a bad request, refused before anything is opened; a device
    // that takes nothing fails the run, which then issues nothing.
    const struct {
        QString out;
        int status;
        const char *says;
    } cases[] = {{t().file("missing/folder/sheets.pdf"), 2, "does not exist"}, {full, 1, "Nothing was issued."}};
    for (const auto &[out, status, says] : cases) {
        const tamsel::test::ProgramRun r =
            issuePms(t().path, ini, {"--due", "today", "--user", "PLANNER", "--out", out}, "PLAN2026");
        EXPECT_EQ(r.status, status) << out.toStdString() << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromLatin1(says))) << r.err.toStdString();
        // No line is printed for a run that issued nothing.
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
        EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM pmissue").toInt(), before);
    }
    const tamsel::test::ProgramRun good =
        issuePms(t().path, ini, {"--due", "today", "--user", "PLANNER", "--out", t().file("sheets.txt")}, "PLAN2026");
    EXPECT_EQ(good.status, 0) << good.err.toStdString();
    // A run to a writable file then issues today's due PMs.
    EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM pmissue").toInt(), before + dueToday(db));
}

TEST_P(PmIssueCli, AKilledRunIssuesAllOrNothingAndAReprintGivesItsSheets)
{
    Database &db = *t().db;
    // Three hundred extra PMs make a run long enough to kill partway.
    fillPlant(db, 300);
    const int due = dueToday(db);
    const QString ini = t().file("tamsel.INI"), out = t().file("sheets.pdf"), again = t().file("again.txt");
    const QStringList args = cliArgs(t().path, ini, {"--due", "today", "--user", "PLANNER", "--out", out});
    // Today's date in the form --reprint takes.
    const QString today = QDate::currentDate().toString("MM/dd/yyyy");

    // How long a whole run takes here.
    QElapsedTimer clock;
    clock.start();
    tamsel::test::ProgramRun whole = tamsel::test::runProgram(cliPath(), args, "PLAN2026\n");
    ASSERT_EQ(whole.status, 0) << whole.err.toStdString();
    // At least 200 ms, so the random delay range from 50 up to it is never empty.
    const qint64 runMs = std::max<qint64>(clock.elapsed(), 200);
    const QString issuedNow = "SELECT COUNT(*) FROM pmissue WHERE pmid IS NOT NULL";   // not the demo's
    // A whole run issues every due PM.
    ASSERT_EQ(scalar(db, issuedNow).toInt(), due);

    // A fixed seed gives the same delays on every test run.
    QRandomGenerator random(2026);
    int kept = 0, none = 0;
    for (int k = 0; k < 6; ++k) {
        // Removes the rows linked to a master, keeping the demo's.
        db.exec("DELETE FROM pmissue WHERE pmid IS NOT NULL");
        QFile::remove(out);
        QProcess p;
        p.start(cliPath(), args);
        ASSERT_TRUE(p.waitForStarted(10000));
        p.write("PLAN2026\n");
        ASSERT_TRUE(p.waitForBytesWritten(10000));   // no event loop here: the password goes now
        p.closeWriteChannel();
        if (k < 5) {
            // The kill lands at a random point within a whole run's time.
            QThread::msleep(quint64(random.bounded(qint64(50), runMs)));
        } else {
            // The last one killed the moment its rows are there, before its file may be.
            QElapsedTimer waited;
            waited.start();
            // Polls every 2 ms, for up to 20 seconds, until the first rows appear.
            while (scalar(db, issuedNow).toInt() == 0 && waited.elapsed() < 20000)
                QThread::msleep(2);
        }
        p.kill();
        p.waitForFinished(10000);
        const int rows = scalar(db, issuedNow).toInt();
        // A killed run leaves every due PM issued or none.
        EXPECT_TRUE(rows == 0 || rows == due) << rows << " of " << due;
        if (rows == 0) {
            ++none;
            continue;
        }
        ++kept;
        // Issued, perhaps without its file: the reprint writes every sheet again.
        const tamsel::test::ProgramRun reprint = tamsel::test::runProgram(
            cliPath(), cliArgs(t().path, ini, {"--reprint", today, "--user", "PLANNER", "--out", again}), "PLAN2026\n");
        ASSERT_EQ(reprint.status, 0) << reprint.err.toStdString();
        EXPECT_EQ(reprint.out.split('\n', Qt::SkipEmptyParts).size(), due);
        QFile f(again);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(f.readAll()).count("PM Issuer : "), due);
    }
    EXPECT_EQ(kept + none, 6);
    // The last attempt waits until rows exist before the kill, so at least one attempt keeps them.
    EXPECT_GE(kept, 1);
}

TEST_P(PmIssueCli, TheForecastAndItsRequests)
{
    Database &db = *t().db;
    fillDemoPlant(db, QDate::currentDate());
    const QString ini = t().file("tamsel.INI");
    auto pmDue = [&](const QStringList &args) {
        return tamsel::test::runProgram(cliPath(), QStringList{"--database", t().path, "--settings", ini, "pm-due"} + args,
                                        "PLAN2026\n");
    };
    const QString from = QDate::currentDate().toString("MM/dd/yyyy");
    const QString to = QDate::currentDate().addDays(30).toString("MM/dd/yyyy");
    // From today to 30 days on.
    tamsel::test::ProgramRun r = pmDue({"--from", from, "--to", to, "--user", "PLANNER"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    // One line per forecast entry.
    EXPECT_EQ(lines.size(), int(pmForecast(db, QDate::currentDate(), QDate::currentDate().addDays(30)).size()));
    ASSERT_FALSE(lines.isEmpty());
    // The first field of the first line is today's date text.
    EXPECT_EQ(lines.first().section('\t', 0, 0), DateTextFromDate(QDate::currentDate()));
    // The last field of the first line is "due": that PM is not yet issued.
    EXPECT_EQ(lines.first().section('\t', 5), "due");

    r = pmDue({"--equipment", "PM1-DRV", "--csv", "--user", "PLANNER"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    // CSV rows end in CR-LF, and the first row names the columns.
    const QStringList csv = r.out.split("\r\n", Qt::SkipEmptyParts);
    ASSERT_FALSE(csv.isEmpty());
    EXPECT_EQ(csv.first(), "day,equipcode,pmname,category,duration,issued");
    for (const QString &row : csv.mid(1))
        EXPECT_EQ(row.section(',', 1, 1), "PM1-DRV") << row.toStdString();
    // The forecast writes no rows.
    EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM pmissue WHERE pmid IS NOT NULL").toInt(), 0);

    // Status 2 for an impossible date, a range ending before it starts, an unknown machine, and an
    // unknown option.
    for (const QStringList &args : {QStringList{"--from", "13/45/2026", "--user", "PLANNER"},
                                    QStringList{"--from", to, "--to", from, "--user", "PLANNER"},
                                    QStringList{"--equipment", "NO-SUCH", "--user", "PLANNER"},
                                    QStringList{"--bogus", "--user", "PLANNER"}})
        EXPECT_EQ(pmDue(args).status, 2) << args.join(' ').toStdString();
    // An unknown option after --user is refused too.
    EXPECT_EQ(pmDue({"--user", "PLANNER", "--wrong"}).status, 2);
    // For issue-pms, status 2 for an impossible reprint date and for a reprint asked for together
    // with a due day.
    for (const QStringList &args :
         {QStringList{"--reprint", "02/30/2026", "--user", "PLANNER", "--out", t().file("x.txt")},
          QStringList{"--reprint", from, "--due", "today", "--user", "PLANNER", "--out", t().file("x.txt")}})
        EXPECT_EQ(issuePms(t().path, ini, args, "PLAN2026").status, 2) << args.join(' ').toStdString();
}

TEST_P(PmIssueStores, ARunAcrossMidnightDatesItsSheetsTheDayItIssuedFor)
{
    // The run is made a second before midnight; its rows and sheets are made after it.
    setClock([] { return QDateTime(QDate(2024, 3, 5), QTime(23, 59, 59)); });
    // The run is made one second before midnight on 03/05.
    PmIssueRun run(*t().db, 0, 1);
    // The clock passes midnight before the output question and the rows.
    setClock([] { return QDateTime(QDate(2024, 3, 6), QTime(0, 0, 1)); });
    reports::OutputOptions toText;
    toText.destination = reports::Destination::File;
    toText.fileFormat = reports::FileFormat::Text;
    toText.fileName = t().file("sheets.txt");
    EXPECT_EQ(runAsReport(run, toText).outcome, reports::RunOutcome::Done);
    ASSERT_EQ(run.issued().size(), 1u);
    // The due day is the day the run was made, not the clock's new day.
    EXPECT_EQ(run.issued().front().dueDay, QDate(2024, 3, 5));
    // The sheets carry the same date.
    EXPECT_TRUE(lastDocument.simplified().contains("Date : Tuesday, March 5th, 2024")) << lastDocument.toStdString();
    EXPECT_FALSE(lastDocument.contains("March 6th"));
}
