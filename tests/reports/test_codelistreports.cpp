// The code-list listings over real tables: the whole text of one listing against a golden
// file, the two-column warranty listing, every list's title, column title and order, an empty
// table, a code too long for its cell, and what a run leaves behind (counters, cursor).
#include <gtest/gtest.h>

#include "app/helpers.h"
#include "app/session.h"
#include "data/tablecursor.h"
#include "reports/codelistreports.h"
#include "reports/reporttables.h"
#include "reports/reportrun.h"
#include "testsupport.h"
#include "reports/goldentext.h"

#include <QFile>
#include <QRegularExpression>

using namespace tamsel;
using tamsel::test::addRow;
using tamsel::test::addRows;
using namespace tamsel::reports;
using tamsel::test::golden;
using tamsel::test::updateGolden;

namespace {

// Adds one row per code, in list order, setting only the named field, so a test can insert codes
// out of order and then check the listing's sort. An empty list adds no rows.
void addCodes(Database &db, const QString &table, const QString &field, const QStringList &codes)
{
    for (const QString &code : codes)
        addRow(db, table, {{field, code}});
}

// Returns the text between the first double quote and the line's last character, so the recorded
// line must end with its closing quote. For example, x "AB" has size 6 and start 2, and mid(3, 2)
// gives AB.
QString quoted(const QString &recorded)
{
    const int start = recorded.indexOf(QLatin1Char('"'));
    return recorded.mid(start + 1, recorded.size() - start - 2);
}

// The cells of the recording, as trimmed lines.
QStringList cellLines(const ReportDocument &doc)
{
    // Keeps the recording's own order and matches " cell " with a blank on each side. Index 0 is
    // therefore the column title, followed by the rows in the order the report emitted them.
    QStringList cells;
    for (const QString &l : toRecording(doc))
        if (l.contains(QLatin1String(" cell ")))
            cells << l.trimmed();
    return cells;
}

// Runs parallel to cellLines: entry i here is the quoted text of entry i there.
QStringList cellTexts(const ReportDocument &doc)
{
    QStringList texts;
    for (const QString &l : cellLines(doc))
        texts << quoted(l);
    return texts;
}

// Google Test builds a new fixture for each test, so every test starts with its own TempDb, a
// reset session, a fixed clock and a single company row.
class CodeListReports : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetSession();
        // Pins the date and time that every header prints, so the golden text does not change from
        // day to day.
        setClock([] { return QDateTime(QDate(2024, 3, 5), QTime(9, 30)); });
        // The company name carries trailing blanks. The empty-table test only searches for the
        // name itself, so it holds whether or not the header keeps those blanks.
        addRow(*t.db, QStringLiteral("company"), {{QStringLiteral("company_name"), QStringLiteral("ACME PLANT   ")}});
    }
    // Passes an empty function to undo the fixed clock that SetUp installed.
    void TearDown() override { setClock({}); }

    // Takes the table and index from codeListBody, opens a cursor on them, hands it to
    // ReportTables and builds the document from codeListDecl. When cursorOut is given, that cursor
    // is used in place of the local one, so the caller can inspect its position and counters after
    // the run.
    ReportDocument run(CodeList list, TableCursor *cursorOut = nullptr)
    {
        const ListDecl &body = codeListBody(list);
        TableCursor c(*t.db, body.table, body.index);
        c.open();
        ReportTables tables(*t.db);
        // The local cursor is still built and opened when cursorOut is given. It is just not the
        // one the tables use.
        tables.useCursor(cursorOut ? *cursorOut : c);
        return buildDocument(reportFromDecl(codeListDecl(list), tables));
    }

    test::TempDb t;
};

} // namespace

TEST_F(CodeListReports, EveryListingTextMatchesItsGoldenFile)
{
    // Departments as a plant keeps them; each other listing on a small table whose codes are out
    // of order, one too long for its cell.
    const QStringList plantCodes = {QStringLiteral("PRODUCTION"), QStringLiteral("ELECTRICAL"),
                                    QStringLiteral("MECHANICAL"), QStringLiteral("BOILER HOUSE")};
    // Codes out of order, in mixed case, one 40 characters long and one with trailing blanks, so
    // each listing's golden text records how it sorts, cuts and pads them.
    const QStringList awkwardCodes = {QStringLiteral("ZULU"), QStringLiteral("alpha"), QString(40, QLatin1Char('W')),
                                      QStringLiteral("BRAVO  ")};
    struct Case {
        CodeList list;
        const char *table, *field, *file;
        // Holds a reference to one of the two lists above. Both outlive the loop.
        const QStringList &codes;
    };
    const Case cases[] = {
        {CodeList::Department, "department", "department", "department_listing.txt", plantCodes},
        {CodeList::FailureCode, "failurecode", "failurecode", "failure_code_listing.txt", awkwardCodes},
        {CodeList::Location, "location", "location", "location_listing.txt", awkwardCodes},
        {CodeList::PriorityCode, "prioritycode", "prioritycode", "priority_code_listing.txt", awkwardCodes},
        {CodeList::StatusCode, "status", "status", "status_code_listing.txt", awkwardCodes},
        {CodeList::Trades, "trades", "trades", "trades_listing.txt", awkwardCodes},
        {CodeList::WorkOrderType, "wotype", "wotype", "work_order_type_listing.txt", awkwardCodes},
        {CodeList::IncidentType, "types", "type", "incident_type_listing.txt", awkwardCodes},
    };
    // All the listings share one database, but each writes to its own table, so codes from one
    // case never reach another listing. The incident-type case uses table types with field type.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        addCodes(*t.db, QString::fromLatin1(c.table), QString::fromLatin1(c.field), c.codes);
        const QString text = toPlainText(run(c.list));
        updateGolden(QLatin1String(c.file), text);
        EXPECT_EQ(text, golden(QLatin1String(c.file)));
    }
    // One warranty row has a long description and the other has none, so the golden file shows
    // both a filled and an empty second column.
    addRow(*t.db, QStringLiteral("warranty"),
           {{QStringLiteral("warranty"), QStringLiteral("RENTAL")},
            {QStringLiteral("description"), QStringLiteral("THE RENTAL COMPANY LOOKS AFTER IT, WHATEVER HAPPENS TO IT")}});
    addRow(*t.db, QStringLiteral("warranty"), {{QStringLiteral("warranty"), QStringLiteral("CONTRACTED")}});
    // Warranty runs after the loop because it has two columns and does not fit the Case shape of
    // one table, one field and one list of codes.
    const QString text = toPlainText(run(CodeList::Warranty));
    updateGolden(QStringLiteral("warranty_type_listing.txt"), text);
    EXPECT_EQ(text, golden(QStringLiteral("warranty_type_listing.txt")));
}

TEST_F(CodeListReports, EveryListHasItsTitleColumnTitleAndIndexOrder)
{
    struct Case {
        CodeList list;
        const char *table, *field, *title, *heading;
    };
    // Incident types are left out here because their index is not alphabetical; they have their
    // own test.
    const Case cases[] = {
        {CodeList::Department, "department", "department", "Department Listing", "Departments"},
        {CodeList::FailureCode, "failurecode", "failurecode", "Failure Code Listing", "Failure Code"},
        {CodeList::Location, "location", "location", "Location Listing", "Location"},
        {CodeList::PriorityCode, "prioritycode", "prioritycode", "Priority Code Listing", "Priority Codes"},
        {CodeList::StatusCode, "status", "status", "Status Code Listing", "Status Codes"},
        {CodeList::Trades, "trades", "trades", "Trades Persons Code Listing", "Trades Person Codes"},
        {CodeList::WorkOrderType, "wotype", "wotype", "Work Order Type Listing", "Work Order Types"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table);
        // ZULU, ALPHA, MIKE go in out of order. Getting ALPHA, MIKE, ZULU back shows that each of
        // these seven listings reads in index order.
        addCodes(*t.db, QString::fromLatin1(c.table), QString::fromLatin1(c.field),
                 {QStringLiteral("ZULU"), QStringLiteral("ALPHA"), QStringLiteral("MIKE")});
        const ReportDocument doc = run(c.list);
        const QStringList recording = toRecording(doc);
        // Matching the title together with its quotes means the column title, such as "Location",
        // cannot also count toward the one expected match.
        EXPECT_TRUE(recording.filter(QStringLiteral("\"%1\"").arg(QLatin1String(c.title))).size() == 1);
        EXPECT_EQ(cellTexts(doc), (QStringList{QString::fromLatin1(c.heading), QStringLiteral("ALPHA"),
                                               QStringLiteral("MIKE"), QStringLiteral("ZULU")}));
        // Every cell of these single-column lists, the column title included, has the same
        // position and width, 2.10 and 4.00.
        for (const QString &cell : cellLines(doc))
            EXPECT_TRUE(cell.contains(QLatin1String("cell 2.10 w4.00 m0.05 box15"))) << qPrintable(cell);
        EXPECT_EQ(doc.orientation, Orientation::Portrait);
        // The session is not reset between iterations, yet the count is 3 on every one, so each
        // run restarts the counter instead of adding to it.
        EXPECT_EQ(session().RecordsProcessed, 3);
    }
}

TEST_F(CodeListReports, IncidentTypesFollowTheirStoredOrder)
{
    // The types table's IndexName is its stored order, not the alphabet.
    addCodes(*t.db, QStringLiteral("types"), QStringLiteral("type"),
             {QStringLiteral("SLIP"), QStringLiteral("BURN"), QStringLiteral("CUT")});
    // SLIP, BURN, CUT come back in insertion order, not sorted as BURN, CUT, SLIP.
    const ReportDocument doc = run(CodeList::IncidentType);
    EXPECT_EQ(cellTexts(doc), (QStringList{QStringLiteral("Incident Types"), QStringLiteral("SLIP"),
                                           QStringLiteral("BURN"), QStringLiteral("CUT")}));
    EXPECT_EQ(toRecording(doc).filter(QStringLiteral("\"Incident Type Listing\"")).size(), 1);
}

TEST_F(CodeListReports, WarrantyListingHasTwoColumns)
{
    addRow(*t.db, QStringLiteral("warranty"),
           {{QStringLiteral("warranty"), QStringLiteral("PARTS ONLY")},
            {QStringLiteral("description"), QStringLiteral("MAKER SUPPLIES PARTS")}});
    addRow(*t.db, QStringLiteral("warranty"),
           {{QStringLiteral("warranty"), QStringLiteral("NONE")}, {QStringLiteral("description"), QString()}});
    // NONE sorts before PARTS ONLY. An empty description still produces a cell, which gives six
    // cells: two column titles, then a type and description pair for each row.
    const ReportDocument doc = run(CodeList::Warranty);
    const QStringList cells = cellLines(doc);
    ASSERT_EQ(cells.size(), 6);
    const QStringList expected = {"Warranty Types", "Description", "NONE", "", "PARTS ONLY", "MAKER SUPPLIES PARTS"};
    // Even indexes are the type column and odd indexes the description. 0.80 + 2.90 = 3.70, so the
    // description starts exactly where the type cell ends.
    for (int i = 0; i < cells.size(); ++i) {
        SCOPED_TRACE(qPrintable(cells[i]));
        EXPECT_EQ(quoted(cells[i]), expected[i]);
        // The type at 0.8 inch, 2.9 wide; its description right next to it, 4 wide.
        EXPECT_TRUE(cells[i].contains(i % 2 == 0 ? QLatin1String("cell 0.80 w2.90") : QLatin1String("cell 3.70 w4.00")));
    }
    const QString text = toPlainText(doc);
    EXPECT_TRUE(text.contains(QStringLiteral("Warranty Type Listing")));
    EXPECT_TRUE(text.contains(QStringLiteral("PARTS ONLY                   MAKER SUPPLIES PARTS")));
    // The footer counts both rows, including the one whose description is empty.
    EXPECT_TRUE(text.contains(QStringLiteral("     Records Processed : 2")));
}

TEST_F(CodeListReports, EmptyTableGivesHeaderTitleAndZeroFooter)
{
    // With no rows at all, the header, title, column title and footer must still fit on one page.
    const ReportDocument doc = run(CodeList::FailureCode);
    ASSERT_EQ(doc.pageCount(), 1);
    const QString text = toPlainText(doc);
    EXPECT_TRUE(text.contains(QStringLiteral("ACME PLANT")));
    EXPECT_TRUE(text.contains(QStringLiteral("Failure Code Listing")));
    EXPECT_TRUE(text.contains(QStringLiteral("Date : ") + LongDateText(TodayText())));
    EXPECT_EQ(cellTexts(doc), QStringList{QStringLiteral("Failure Code")});
    // Trimming drops the trailing newline, so the last line is the skipped count and the one
    // before it the processed count.
    const QStringList lines = text.trimmed().split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[lines.size() - 2].trimmed(), QStringLiteral("Records Processed : 0"));
    EXPECT_EQ(lines.last().trimmed(), QStringLiteral("Records Skipped   : 0"));
}

TEST_F(CodeListReports, EmptyCompanyTableGivesAnEmptyCompanyLine)
{
    // Empties the company row that SetUp added, so the header has no name to print.
    t.db->exec(QStringLiteral("DELETE FROM company"));
    const QStringList recording = toRecording(run(CodeList::Location));
    // The header's third line (after the blank line and the rule) holds the company name: nothing.
    EXPECT_TRUE(recording.filter(QRegularExpression(QStringLiteral("^\\s+3 text"))).isEmpty()) << qPrintable(recording.join('\n'));
    // The title stays on the fourth header line, at 4.25, even when the company line is empty.
    EXPECT_EQ(recording.filter(QRegularExpression(QStringLiteral("^\\s+4 text C 4.25 \"Location Listing\""))).size(), 1);
}

TEST_F(CodeListReports, CodeLongerThanTheCellIsCut)
{
    // Forty W characters, the widest plain letter tried here, cannot fit a 4-inch cell.
    const QString longCode(40, QLatin1Char('W'));
    addCodes(*t.db, QStringLiteral("trades"), QStringLiteral("trades"), {longCode});
    const QStringList texts = cellTexts(run(CodeList::Trades));
    ASSERT_EQ(texts.size(), 2);
    const QString shown = texts[1];
    EXPECT_LT(shown.size(), longCode.size());
    // More than 10 characters must survive, so the cut is not a fixed short prefix.
    EXPECT_GT(shown.size(), 10);
    PageEngine measure;
    // The cut text must fit within 3.9, with 1e-6 allowed for floating point, while one more
    // character must not fit. The cut therefore keeps as many characters as fit. For example, if
    // 30 are shown, the first 31 must measure over 3.9.
    EXPECT_LE(measure.TextWidth(shown), 3.9 + 1e-6);
    EXPECT_GT(measure.TextWidth(longCode.left(shown.size() + 1)), 3.9);
}

TEST_F(CodeListReports, RunResetsCountersAndLeavesCursorOnFirstRecordFollowingAgain)
{
    addCodes(*t.db, QStringLiteral("prioritycode"), QStringLiteral("prioritycode"),
             {QStringLiteral("3 LOW"), QStringLiteral("1 URGENT"), QStringLiteral("2 SOON")});
    // The caller's cursor is opened on the same table and left on its last record before the run.
    TableCursor c(*t.db, QStringLiteral("prioritycode"), QStringLiteral("indexname"));
    c.open();
    c.last();
    // Nonzero counters before the run show that the footer values come from this run alone.
    session().RecordsProcessed = 40;
    session().RecordsSkipped = 9;
    int scrolls = 0;
    // Counts scrolled signals over both runs, so a run that stepped the cursor through every
    // record would show up.
    QObject::connect(&c, &TableCursor::scrolled, [&] { ++scrolls; });
    // The second run starts from where the first one left the cursor, and must give the same
    // footer and final position.
    for (int runNo = 0; runNo < 2; ++runNo) {
        const QString text = toPlainText(run(CodeList::PriorityCode, &c));
        EXPECT_TRUE(text.contains(QStringLiteral("     Records Processed : 3")));
        EXPECT_TRUE(text.contains(QStringLiteral("     Records Skipped   : 0")));
        EXPECT_FALSE(c.controlsDisabled());
        // 1 URGENT is first in index order, before 2 SOON and 3 LOW, so the cursor ends on the
        // first record.
        EXPECT_EQ(c.field(QStringLiteral("prioritycode")).asString(), QStringLiteral("1 URGENT"));
    }
    // The controls were not walked through every record.
    EXPECT_LE(scrolls, 4);
}

TEST_F(CodeListReports, LongListBreaksPagesWithRunningCounts)
{
    QStringList codes;
    // Zero-padding to three digits, so 7 becomes LOC 007, makes text order the same as numeric
    // order, and LOC 060 is last.
    for (int i = 1; i <= 60; ++i)
        codes << QStringLiteral("LOC %1").arg(i, 3, 10, QLatin1Char('0'));
    addCodes(*t.db, QStringLiteral("location"), QStringLiteral("location"), codes);
    const ReportDocument doc = run(CodeList::Location);
    ASSERT_EQ(doc.pageCount(), 2);
    const QString page1 = toPlainText(doc, PageRange{1, 1});
    const QString page2 = toPlainText(doc, PageRange{2, 2});
    // Each page footer shows a running count: 47 rows fit on page 1, and page 2 ends at 60.
    EXPECT_TRUE(page1.contains(QStringLiteral("Records Processed : 47")));
    EXPECT_TRUE(page2.contains(QStringLiteral("Records Processed : 60")));
    EXPECT_TRUE(page2.contains(QStringLiteral("Page : 2")));
    EXPECT_FALSE(page2.contains(QStringLiteral("Location\n")));   // the column title on page 1 only
    EXPECT_TRUE(page2.contains(QStringLiteral("LOC 060")));
}
