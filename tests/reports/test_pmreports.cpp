// The preventive-maintenance lists: open against closed, one machine, the master PM listing,
// and the closed PMs grouped under every machine's code.
#include <gtest/gtest.h>

#include "app/helpers.h"
#include "app/session.h"
#include "reports/goldentext.h"
#include "reports/pageengine.h"
#include "reports/pmreports.h"
#include "reports/reportcatalogue.h"
#include "reports/reporttables.h"
#include "testsupport.h"

using namespace tamsel;
using namespace tamsel::reports;
using tamsel::test::addRow;
using tamsel::test::bodyLines;

// Prints a QString between quotes in failure messages, so that a differing report line shows its
// text rather than an object dump.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// The fixture has three machines and four issued PMs, two on machine 1 and two on machine 2, so
// the by-machine cases can tell the machines apart. It also has three master PM rows that cover
// each frequency case.
class PmReports : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetSession();
        // A fixed clock keeps any date the report prints the same from run to run.
        setClock([] { return QDateTime(QDate(2024, 3, 5), QTime(9, 30)); });
        addRow(*t.db, "company", {{"company_name", "NORTHERN PULP"}});
        addRow(*t.db, "equipment", {{"equipcode", "P-001"}, {"description", "WHITE WATER PUMP"}});
        addRow(*t.db, "equipment", {{"equipcode", "CH-002"}, {"description", "CHIPPER"}});
        addRow(*t.db, "equipment", {{"equipcode", "DB-003"}, {"description", "DEBARKER"}});
        // Machine 1 gets one open PM and one closed PM. Machine 2 gets one closed PM and one with
        // an empty flag, which the issued list below expects to treat as open.
        addIssued("1", "GREASE OPEN", "False", "");
        addIssued("1", "SEAL CLOSED", "True", "45.5");
        addIssued("2", "KNIVES CLOSED", "True", "120");
        addIssued("2", "KNIVES NO FLAG", "", "");
        addRow(*t.db, "masterpm", {{"equipid", "1"}, {"pmname", "GREASE"}, {"category", "FITTER"}, {"duration", "1.3"},
                                   {"freqnum", "7"}, {"codedesc", "P-001 - WHITE WATER PUMP"}});
        // A plant carried over from earlier records keeps the frequency as a word.
        addRow(*t.db, "masterpm", {{"equipid", "2"}, {"pmname", "KNIVES"}, {"category", "MILLWRIGHT"}, {"duration", "4"},
                                   {"Freq", "MONTHLY   "}, {"freqnum", "30"}, {"codedesc", "CH-002 - CHIPPER"}});
        // Freq holding only blanks should trim to nothing, so the listing falls back to freqnum
        // and prints 91.
        addRow(*t.db, "masterpm", {{"equipid", "3"}, {"pmname", "BELTS"}, {"category", "FITTER"}, {"duration", "2"},
                                   {"Freq", "   "}, {"freqnum", "91"}, {"codedesc", "DB-003 - DEBARKER"}});
        tables = std::make_unique<ReportTables>(*t.db);
    }
    void TearDown() override
    {
        // Releases the tables and restores the default clock, so later tests do not inherit the
        // fixed time.
        tables.reset();
        setClock({});
    }
    // Every issued row gets the same date, category and duration, with codedesc "MACHINE n". That
    // is why each expected row reads "... MACHINE n 03/01/2024 FITTER ...".
    void addIssued(const char *equipid, const char *name, const char *closed, const char *cost)
    {
        addRow(*t.db, "pmissue", {{"equipid", equipid}, {"pmname", name}, {"pmclose", closed}, {"totcost", cost},
                                  {"codedesc", "MACHINE " + QString(equipid)}, {"issuedate", "03/01/2024"},
                                  {"category", "FITTER"}, {"duration", "2"}});
    }
    // Looks a report up by name and fails the test if it is missing or unavailable. It then builds
    // the report with the picked text and returns the body lines, keeping the full text for title
    // checks.
    QStringList run(const char *name, const QString &picked = QString())
    {
        const ReportEntry *e = findReport(QLatin1String(name));
        EXPECT_TRUE(e && e->available()) << name;
        if (!e)
            return {};
        const QString text = toPlainText(buildDocument(buildReport(*e, *tables, picked)));
        title = text;
        return bodyLines(text);
    }
    test::TempDb t;
    std::unique_ptr<ReportTables> tables;
    QString title;
};

} // namespace

// Each case names a report, the machine id put in the session, and the rows expected after the
// column titles.
TEST_F(PmReports, IssuedListsKeepOpenPmsAndClosedListsClosedOnes)
{
    const struct {
        const char *report;
        int machine;
        QStringList rows;
    } cases[] = {
        {"issued-pms", 0, {"GREASE OPEN MACHINE 1 03/01/2024 FITTER 2.00", "KNIVES NO FLAG MACHINE 2 03/01/2024 FITTER 2.00"}},
        {"issued-pms-by-equipment", 2, {"KNIVES NO FLAG MACHINE 2 03/01/2024 FITTER 2.00"}},
        {"closed-pms", 0, {"SEAL CLOSED MACHINE 1 03/01/2024 FITTER 45.5", "KNIVES CLOSED MACHINE 2 03/01/2024 FITTER 120"}},
        {"closed-pms-by-equipment", 1, {"SEAL CLOSED MACHINE 1 03/01/2024 FITTER 45.5"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.report);
        // Zero is used for the full lists; the by-equipment reports keep only rows whose equipid
        // matches.
        session().ReportEquipId = c.machine;
        QStringList lines = run(c.report, "P-001 - WHITE WATER PUMP");
        ASSERT_FALSE(lines.isEmpty());
        lines.removeFirst();   // the column titles
        EXPECT_EQ(lines, c.rows);
        // The processed count equals the rows printed: two for issued-pms and one for each
        // by-machine case. Rows passed over are not counted as skipped.
        EXPECT_EQ(session().RecordsProcessed, c.rows.size());
        EXPECT_EQ(session().RecordsSkipped, 0);
    }
    // Run again only to capture the full text, whose heading carries the picked equipment inside
    // brackets.
    run("closed-pms-by-equipment", "P-001 - WHITE WATER PUMP");
    EXPECT_TRUE(title.contains("All Closed Issued PM's By Single Equipment [ P-001 - WHITE WATER PUMP ] Listing"));
}

TEST_F(PmReports, MasterListingShowsTheStoredFrequencyWordElseTheInterval)
{
    // The word kept in Freq, trimmed; where it is empty or blank, the interval in days.
    const QStringList lines = run("master-pms");
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], "Equipment PM Name Trade Duration Frequency");
    // A duration of 1.3 prints with two decimals as 1.30. With no Freq stored, the frequency is
    // freqnum, 7.
    EXPECT_EQ(lines[1], "P-001 - WHITE WATER PUMP GREASE FITTER 1.30 7");
    EXPECT_EQ(lines[2], "CH-002 - CHIPPER KNIVES MILLWRIGHT 4.00 MONTHLY");
    EXPECT_EQ(lines[3], "DB-003 - DEBARKER BELTS FITTER 2.00 91");
    // The whole text, heading block included, is checked against the stored golden file.
    tamsel::test::updateGolden(QStringLiteral("master_pm_listing.txt"), title);
    EXPECT_EQ(title, tamsel::test::golden(QStringLiteral("master_pm_listing.txt")));
}

TEST_F(PmReports, GroupedReportPrintsEveryMachineAndCountsMachines)
{
    // DB-003 has no closed PM, yet its code is still printed, and the processed count of 3 counts
    // machines rather than PMs.
    const QStringList lines = run("closed-pms-grouped");
    EXPECT_EQ(lines, QStringList({"P-001", "SEAL CLOSED MACHINE 1 03/01/2024 FITTER 45.5", "CH-002",
                                  "KNIVES CLOSED MACHINE 2 03/01/2024 FITTER 120", "DB-003"}));
    EXPECT_EQ(session().RecordsProcessed, 3);
}

TEST(PmSheet, LongInstructionsGoOnToTheNextPageUnderTheHeading)
{
    resetSession();
    PmSheet sheet;
    sheet.company = QStringLiteral("NORTHERN PULP");
    sheet.heading = QStringLiteral("PM - GREASE - 1 - P-001 - WHITE WATER PUMP");
    sheet.date = QStringLiteral("Tuesday, March 5th, 2024");
    sheet.assignedTo = QStringLiteral("FITTER");
    for (int i = 1; i <= 120; ++i)
        sheet.instructions << QStringLiteral("Step %1 of the round").arg(i);
    PageEngine engine;
    engine.begin();
    printPmSheet(engine, sheet, false);
    // The same 120 steps are printed twice, and the second call starts a fresh page.
    printPmSheet(engine, sheet, true);   // a second sheet starts on a page of its own
    const ReportDocument doc = engine.finish();

    // Nothing is drawn past the bottom margin, and every step is printed once, in order.
    const double bottom = doc.pageHeight() - PageGeometry::BottomMargin + 1e-4;
    QStringList steps;
    // Counts how many times the sheet heading is drawn on each page.
    QVector<int> headingsOnPage(doc.pageCount(), 0);
    for (int p = 0; p < doc.pageCount(); ++p)
        for (const DrawOp &op : doc.pages[p].ops) {
            // Every drawn item must end within the bottom margin, allowing a tolerance of 1e-4.
            EXPECT_LE(op.y + op.h, bottom) << "page " << p + 1 << ": " << op.text.toStdString();
            if (op.text.startsWith(QLatin1String("Step ")))
                steps << op.text;
            if (op.text == sheet.heading)
                ++headingsOnPage[p];
        }
    ASSERT_EQ(steps.size(), 240);
    // There are 240 steps, 120 from each sheet, so step i is i % 120 + 1. For example, i = 120
    // gives step 1 of the second sheet.
    for (int i = 0; i < 240; ++i)
        EXPECT_EQ(steps[i], QStringLiteral("Step %1 of the round").arg(i % 120 + 1));
    // Every page under the sheet's heading with its own number; the label rows only on the
    // first page of each sheet.
    ASSERT_GE(doc.pageCount(), 4);
    EXPECT_EQ(headingsOnPage, QVector<int>(doc.pageCount(), 1));
    // Pages are separated by form feeds, so splitting the text must give one piece per page.
    const QStringList pages = toPlainText(doc).split(QLatin1Char('\f'));
    ASSERT_EQ(pages.size(), doc.pageCount());
    QStringList firstPages;
    for (int p = 0; p < pages.size(); ++p) {
        // Page numbers run on across both sheets.
        EXPECT_TRUE(pages[p].contains(QStringLiteral("Page : %1").arg(p + 1))) << p + 1;
        if (pages[p].contains(QLatin1String("Assigned To :")))
            firstPages << QString::number(p + 1);
    }
    // Both sheets have the same steps, so each takes half the pages. The label rows therefore
    // appear on page 1 and on pageCount / 2 + 1; with 4 pages, that is pages 1 and 3.
    EXPECT_EQ(firstPages, QStringList({"1", QString::number(doc.pageCount() / 2 + 1)}));
}
