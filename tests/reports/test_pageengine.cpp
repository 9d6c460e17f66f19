// The page engine and the shared report frame, checked through the recording of the built
// document, the plain-text output and the PDF writer.
#include <gtest/gtest.h>

#include "app/helpers.h"
#include "app/session.h"
#include "reports/pageengine.h"
#include "reports/reportlayouts.h"
#include "reports/reportrun.h"

#include <QDir>
#include <QMap>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <stdexcept>

using namespace tamsel;
using namespace tamsel::reports;

namespace {

// The recording split into pages (the "page N" lines dropped).
QVector<QStringList> recordedPages(const ReportDocument &doc)
{
    // Each line starting with "page " opens a new list and is itself dropped; every other line is
    // trimmed and added to the latest list. The recording is therefore taken to begin with such a
    // line, and the result holds one list a page, in page order.
    QVector<QStringList> pages;
    for (const QString &line : toRecording(doc)) {
        if (line.startsWith(QLatin1String("page ")))
            pages.append(QStringList());
        else
            pages.last().append(line.trimmed());
    }
    return pages;
}

// The recorded line number is the first space-separated field, so 4 text L 0.50 "plain" gives 4. A
// first field that is not a number gives 0.
int lineOf(const QString &recorded) { return recorded.section(QLatin1Char(' '), 0, 0).toInt(); }
QString quotedText(const QString &recorded)
{
    // Keeps everything after the first double quote up to, but not including, the line's last
    // character, so the line must end with its closing quote. For 4 text L 0.50 "plain" the quote
    // is at index 14 and the size is 21, so mid(15, 5) gives plain; quotes inside the text are
    // kept.
    const int start = recorded.indexOf(QLatin1Char('"'));
    return recorded.mid(start + 1, recorded.size() - start - 2);
}
QStringList cellsOf(const QStringList &page)
{
    // Only cell ops carry " cell " in their recording. Plain texts such as the header, the footer
    // and a Println without tabs are left out.
    QStringList cells;
    for (const QString &l : page)
        if (l.contains(QLatin1String(" cell ")))
            cells << l;
    return cells;
}
QStringList textsOf(const QStringList &page)
{
    // Takes the quoted text of every line it is given, cells and plain texts alike, in the order
    // recorded.
    QStringList texts;
    for (const QString &l : page)
        texts << quotedText(l);
    return texts;
}

QVector<ListRow> numberedRows(int n)
{
    // Rows "Dept 1" to "Dept n", none marked to skip; an n of 0 gives an empty source.
    QVector<ListRow> rows;
    for (int i = 1; i <= n; ++i)
        rows.append(ListRow{{QStringLiteral("Dept %1").arg(i)}, false});
    return rows;
}

Report departmentListing(QVector<ListRow> rows, bool countSkipped = false)
{
    Report r;
    r.title = QStringLiteral("Department Listing");
    r.companyName = QStringLiteral("Acme Plant");
    // The rows are captured by value, so each run of the body reads the same rows even when one
    // Report is laid out several times.
    r.body = [rows, countSkipped](PageEngine &e) {
        ListLayout layout;
        // One left-justified column titled Departments, 4.0 wide. Its title row is expected on
        // page 1 only.
        layout.columns = {Column{QStringLiteral("Departments"), 4.0, Justify::Left, 2.1}};
        // When set, rows marked skip are counted in Records Skipped. Either way they are neither
        // printed nor counted as processed.
        layout.countSkipped = countSkipped;
        printListBody(e, layout, rowsFrom(rows));
    };
    return r;
}

class FixedClock : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The session goes back to its start and the clock is fixed, so the date line in every
        // header is the same on every run.
        resetSession();
        setClock([] { return QDateTime(QDate(2024, 3, 5), QTime(9, 30)); });
    }
    // An empty function clears the fixed clock so it does not carry into later tests.
    void TearDown() override { setClock({}); }
    // The header's date line as the engine should print it for the fixed date.
    QString dateLine() const { return QStringLiteral("Date : ") + LongDateText(TodayText()); }
};

// A presenter that keeps what it was given.
struct RecordingPresenter : ReportPresenter {
    // These counters let a test see which presenter calls a run made and how many pages went out.
    int previews = 0, prints = 0, errors = 0, pagesPrinted = 0;
    int previewPages = 0;
    QString jobTitle, lastError;
    OutputOptions printOptions;
    void preview(const ReportDocument &doc, const Report &) override
    {
        ++previews;
        previewPages = doc.pageCount();
    }
    bool print(const ReportDocument &doc, const OutputOptions &options, const QString &title,
               const PageProgress &progress, QString *) override
    {
        ++prints;
        jobTitle = title;
        printOptions = options;
        // Sends each page of the chosen range in turn and asks progress first. A false answer, as
        // when the status window asked to cancel, stops before that page, so pagesPrinted counts
        // only pages actually sent.
        for (int p = options.range().first(doc); p <= options.range().last(doc); ++p) {
            if (!progress(p))
                break;
            ++pagesPrinted;
        }
        // This presenter's print never fails, so any failure in a run here comes from the layout,
        // the writing of rows or a file.
        return true;
    }
    void showError(const QString &text) override
    {
        ++errors;
        lastError = text;
    }
};

struct RecordingStatus : StatusSink {
    QStringList texts;
    int started_ = 0, finished_ = 0;
    int cancelAfter = -1;   // the user presses Cancel once this many texts were shown
    void started() override { ++started_; }
    void status(const QString &t) override { texts << t; }
    void finished() override { ++finished_; }
    // With cancelAfter at 5, the fifth status text is the first to see a cancel; -1 never cancels.
    bool cancelRequested() const override { return cancelAfter >= 0 && texts.size() >= cancelAfter; }
};

OutputOptions previewOptions()
{
    OutputOptions o;
    // Only the destination is set; every other option keeps its default.
    o.destination = Destination::Preview;
    return o;
}

} // namespace

// ------------------------------------------------------------------ the frame over several pages

using ReportFrame = FixedClock;

TEST_F(ReportFrame, LongListRepeatsHeaderTitlesOnceAndRunningCountsPerPage)
{
    // 60 lines a page: the header takes 7, the title row and its empty line 2; a record is
    // followed by a new page once fewer than 5 lines are left, so page 1 holds rows on lines
    // 10..56 (47 rows) and later pages lines 8..56 (49 rows).
    const ReportDocument doc = buildDocument(departmentListing(numberedRows(100)));
    const auto pages = recordedPages(doc);
    ASSERT_EQ(pages.size(), 3);

    // Rows per page are 47 on page 1, 49 on page 2, and so 100 − 96 = 4 on page 3. The footer
    // counts are running totals: 47, then 47 + 49 = 96, then 100.
    const int expectedRows[] = {47, 49, 4};
    const int expectedCount[] = {47, 96, 100};
    int nextRow = 1;
    for (int p = 0; p < 3; ++p) {
        const QStringList texts = textsOf(pages[p]);
        SCOPED_TRACE(p + 1);
        // The standard header on every page, in its order.
        ASSERT_GE(texts.size(), 6);
        // Texts 0 to 5 are the header in its order: rule, company, title, date, page number, rule.
        EXPECT_EQ(texts[0], QString(200, QLatin1Char('-')));
        EXPECT_EQ(texts[1], QStringLiteral("Acme Plant"));
        EXPECT_EQ(texts[2], QStringLiteral("Department Listing"));
        EXPECT_EQ(texts[3], dateLine());
        EXPECT_EQ(texts[4], QStringLiteral("Page : %1").arg(p + 1));
        EXPECT_EQ(texts[5], QString(200, QLatin1Char('-')));
        EXPECT_EQ(lineOf(pages[p][0]), 2);
        EXPECT_EQ(lineOf(pages[p][3]), 5);
        EXPECT_TRUE(pages[p][3].contains(QLatin1String("text L 0.50")));
        EXPECT_TRUE(pages[p][4].contains(QLatin1String("text R 8.00")));
        EXPECT_TRUE(pages[p][1].contains(QLatin1String("text C 4.25")));

        // Titles on page 1 only, then the rows in order.
        const QStringList cells = cellsOf(pages[p]);
        EXPECT_EQ(texts.contains(QStringLiteral("Departments")), p == 0);
        // On page 1 the first cell is the Departments title, so it is not counted as a row and the
        // data starts at the second cell.
        const int rows = cells.size() - (p == 0 ? 1 : 0);
        EXPECT_EQ(rows, expectedRows[p]);
        const int firstDataLine = lineOf(cells[p == 0 ? 1 : 0]);
        EXPECT_EQ(firstDataLine, p == 0 ? 10 : 8);
        // nextRow runs on across pages, so the rows must continue in one unbroken order: Dept 48
        // must open page 2.
        for (int i = (p == 0 ? 1 : 0); i < cells.size(); ++i)
            EXPECT_EQ(quotedText(cells[i]), QStringLiteral("Dept %1").arg(nextRow++));

        // The footer right under the last row: an empty line, then the running totals.
        const int lastRowLine = lineOf(cells.last());
        EXPECT_EQ(texts[texts.size() - 2], QStringLiteral("     Records Processed : %1").arg(expectedCount[p]));
        EXPECT_EQ(texts.last(), QStringLiteral("     Records Skipped   : 0"));
        EXPECT_EQ(lineOf(pages[p][pages[p].size() - 2]), lastRowLine + 2);
        EXPECT_LE(lineOf(pages[p].last()), 60);
    }
    // The session keeps the total after the build, with each of the 100 rows processed once.
    EXPECT_EQ(session().RecordsProcessed, 100);
}

TEST_F(ReportFrame, RowsAreShadedByLineNumberAndTitleRowIsNot)
{
    // Sixty rows run onto a second page, so rows on both even and odd lines, and on more than one
    // page, are checked.
    const ReportDocument doc = buildDocument(departmentListing(numberedRows(60)));
    int shaded = 0, plain = 0;
    for (const QStringList &page : recordedPages(doc)) {
        for (const QString &cell : cellsOf(page)) {
            // The title cell is not shaded, whatever line it lands on.
            if (quotedText(cell) == QLatin1String("Departments")) {
                EXPECT_TRUE(cell.contains(QLatin1String("shade0 ")));
                continue;
            }
            // Shading goes by the line a row lands on, not by its place in the list. A row on an
            // even line gets shade15, one on an odd line shade0.
            const bool even = lineOf(cell) % 2 == 0;
            EXPECT_TRUE(cell.contains(even ? QLatin1String("shade15 ") : QLatin1String("shade0 "))) << qPrintable(cell);
            (even ? shaded : plain)++;
            // Each data cell is boxed on all four sides with a 0.05 margin; the two fields may be
            // recorded in either order.
            EXPECT_TRUE(cell.contains(QLatin1String("box15 m0.05")) || cell.contains(QLatin1String("m0.05 box15")));
        }
    }
    // Both kinds must occur, so neither branch of the shading check can pass without being
    // exercised.
    EXPECT_GT(shaded, 0);
    EXPECT_GT(plain, 0);
}

TEST_F(ReportFrame, EmptySourceStillGivesHeaderTitlesAndZeroFooter)
{
    // With no rows, the body still lays out one page holding the header, the title row and a
    // footer of zeros.
    const ReportDocument doc = buildDocument(departmentListing({}));
    const auto pages = recordedPages(doc);
    ASSERT_EQ(pages.size(), 1);
    const QStringList texts = textsOf(pages[0]);
    EXPECT_TRUE(texts.contains(QStringLiteral("Departments")));
    EXPECT_EQ(texts[texts.size() - 2], QStringLiteral("     Records Processed : 0"));
    EXPECT_EQ(texts.last(), QStringLiteral("     Records Skipped   : 0"));
    // Title row on line 8, its empty line, then the footer's empty line: counters on 11 and 12.
    EXPECT_EQ(lineOf(pages[0][pages[0].size() - 2]), 11);
}

TEST_F(ReportFrame, FilteredRecordsAreCountedAsSkippedWhenAsked)
{
    QVector<ListRow> rows = numberedRows(6);
    // Dept 2 and Dept 5 are marked skip. Each is left off the page and out of Records Processed (6
    // − 2 = 4), and is counted as skipped only when countSkipped is on, giving 2 or 0.
    rows[1].skip = rows[4].skip = true;
    for (bool count : {true, false}) {
        const ReportDocument doc = buildDocument(departmentListing(rows, count));
        const QStringList texts = textsOf(recordedPages(doc)[0]);
        EXPECT_FALSE(texts.contains(QStringLiteral("Dept 2")));
        EXPECT_FALSE(texts.contains(QStringLiteral("Dept 5")));
        EXPECT_EQ(texts[texts.size() - 2], QStringLiteral("     Records Processed : 4"));
        EXPECT_EQ(texts.last(), QStringLiteral("     Records Skipped   : %1").arg(count ? 2 : 0));
    }
}

TEST_F(ReportFrame, TwoRunsInARowStartTheCountersAtZero)
{
    // Stale counters and a whole earlier run through runReport must not carry into the next build.
    // The second report, with one row of two skipped, shows 1 and 1 rather than totals added to 99
    // and 7.
    session().RecordsProcessed = 99;
    session().RecordsSkipped = 7;
    FixedOutputChooser chooser(previewOptions());
    RecordingPresenter presenter;
    runReport(departmentListing(numberedRows(3), true), chooser, &presenter);
    QVector<ListRow> rows = numberedRows(2);
    rows[0].skip = true;
    const ReportDocument doc = buildDocument(departmentListing(rows, true));
    const QStringList texts = textsOf(recordedPages(doc)[0]);
    EXPECT_EQ(texts[texts.size() - 2], QStringLiteral("     Records Processed : 1"));
    EXPECT_EQ(texts.last(), QStringLiteral("     Records Skipped   : 1"));
}

// ------------------------------------------------------------------ cells

TEST_F(ReportFrame, LongTextIsCutToTheCellCharacterByCharacter)
{
    // A bare engine with no report frame, so the page holds only the one cell.
    PageEngine e;
    e.begin();
    e.ClearTabs();
    // One cell at 0.5 and 2.0 wide. Its margin of 5 is recorded as 0.05 on each side, which leaves
    // 2.0 − 2 × 0.05 = 1.9 for the text.
    e.SetTab(0.5, Justify::Left, 2.0, 5, BoxAll, 0);
    const QString forty = QStringLiteral("Centrifugal pumps, stainless, 40 gal/min");
    ASSERT_EQ(forty.size(), 40);
    e.PrintTab(forty);
    const ReportDocument doc = e.finish();
    // The cell's op is the last one recorded; its text is what remained after cutting.
    const QString shown = doc.pages[0].ops.last().text;

    PageEngine measure;
    // The kept text is the longest prefix that fits in 1.9: it fits, and the same prefix with one
    // more character does not. So the cut is made character by character, not by words and not at
    // a fixed length.
    EXPECT_LT(shown.size(), 40);
    EXPECT_GT(shown.size(), 10);
    EXPECT_TRUE(forty.startsWith(shown));
    EXPECT_LE(measure.TextWidth(shown), 1.9 + 1e-6);                           // fits inside the margins
    EXPECT_GT(measure.TextWidth(forty.left(shown.size() + 1)), 1.9);            // one more would not
    // A text that fits is left whole; an empty cell stays empty.
    EXPECT_EQ(measure.CutToFit(QStringLiteral("Pump"), 1.9), QStringLiteral("Pump"));
    EXPECT_EQ(measure.CutToFit(forty, 0.0), QString());
}

TEST_F(ReportFrame, TabSetsNextPositionsAndPrintln)
{
    PageEngine e;
    e.begin();
    e.ClearTabs();
    e.SetTab(1.0, Justify::Left, 2.0, 5, BoxAll, 0);
    // TabNext places a cell right after the previous one, so 1.0 + 2.0 gives 3.00. The box flags
    // Left|Right are recorded as box3 and BoxAll as box15.
    e.SetTab(TabNext, Justify::Right, 1.5, 5, BoxLeft | BoxRight, 30);
    // Saved tab sets are kept by number, so set 1 can be restored after set 2 was built on a
    // cleared table.
    e.SaveTabs(1);
    e.ClearTabs();
    // With the tabs cleared, TabNext has no previous cell and starts at 0.50. A margin of 0 is
    // recorded as m0.00 and BoxNone as box0.
    e.SetTab(TabNext, Justify::Center, 6.0, 0, BoxNone, 0);
    e.SaveTabs(2);
    e.RestoreTabs(1);
    e.Println(QStringLiteral("\tA\tB\tC"));   // the third cell does not exist: C goes nowhere
    e.RestoreTabs(2);
    e.PrintTab(QStringLiteral("memo"));
    e.CrLf();
    e.RestoreTabs(1);
    // The table-wide shade overrides each cell's own, so x and y both come out shade15, y's own 30
    // included.
    e.SetTabShade(15);
    e.PrintTab(QStringLiteral("x"));
    e.PrintTab(QStringLiteral("y"));
    e.CrLf();
    // Text printed without a tab becomes a plain text left at 0.50, not a cell.
    e.Println(QStringLiteral("plain"));
    QStringList rec = toRecording(e.finish());
    // Lines are trimmed so the comparison ignores any leading spaces.
    for (QString &l : rec)
        l = l.trimmed();
    const QStringList expected = {
        QStringLiteral("page 1"),
        QStringLiteral("1 cell 1.00 w2.00 m0.05 box15 shade0 L \"A\""),
        QStringLiteral("1 cell 3.00 w1.50 m0.05 box3 shade30 R \"B\""),
        QStringLiteral("2 cell 0.50 w6.00 m0.00 box0 shade0 C \"memo\""),
        QStringLiteral("3 cell 1.00 w2.00 m0.05 box15 shade15 L \"x\""),
        QStringLiteral("3 cell 3.00 w1.50 m0.05 box3 shade15 R \"y\""),
        QStringLiteral("4 text L 0.50 \"plain\""),
    };
    EXPECT_EQ(rec, expected);
}

TEST(PageEngineGeometry, PagesLinesAndFonts)
{
    struct Case {
        Orientation orientation;
        double width;
        int lines;
    };
    // Portrait pages are 8.5 wide with 60 lines at the 10-point font; landscape pages are 11 wide
    // with 45.
    for (const Case &c : {Case{Orientation::Portrait, 8.5, 60}, Case{Orientation::Landscape, 11.0, 45}}) {
        PageEngine e(c.orientation);
        e.begin();
        EXPECT_EQ(e.GetPageWidth(), c.width);
        EXPECT_EQ(e.currentPage(), 1);
        EXPECT_EQ(e.currentLine(), 1);
        EXPECT_EQ(e.LinesLeft(), c.lines);
        // Ten line ends move the line from 1 to 11 and take ten off the lines left. A new page
        // puts the line back at 1 with the full count.
        for (int i = 0; i < 10; ++i)
            e.CrLf();
        EXPECT_EQ(e.currentLine(), 11);
        EXPECT_EQ(e.LinesLeft(), c.lines - 10);
        e.NewPage();
        EXPECT_EQ(e.currentPage(), 2);
        EXPECT_EQ(e.currentLine(), 1);
        EXPECT_EQ(e.LinesLeft(), c.lines);
    }
    PageEngine e;
    e.begin();
    EXPECT_EQ(e.FontName(), defaultFontName());
    EXPECT_EQ(e.FontSize(), 10.0);
    // At 20 points the line height doubles, so a portrait page's 60 lines become 30.
    e.SetFontSize(20);
    EXPECT_EQ(e.LinesLeft(), 30);   // twice the line height
    e.SetFontName(QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(e.FontName(), QStringLiteral("DejaVu Serif"));
    e.PrintLeft(QStringLiteral("big"), 1.0);
    e.SetFontSize(10);
    const ReportDocument doc = e.finish();
    // Each font name and size in use gets its own entry. The default 10-point sans, then 20
    // points, then serif at 20, then serif back at 10 make four. The first op, big, points at the
    // 20-point entry.
    EXPECT_EQ(doc.fonts.size(), 4);   // sans 10, sans 20, serif 20, serif 10
    EXPECT_EQ(doc.fonts[doc.pages[0].ops[0].font].pointSize, 20.0);
}

TEST_F(ReportFrame, InventoryHeaderPutsDateAndPageNumberFurtherOut)
{
    // Landscape pages are 11 wide, so the company is centred on 5.50. The header uses the report's
    // own date position 0.2 and page-number end 10.0 instead of the portrait 0.50 and 8.00.
    Report r = departmentListing({});
    r.orientation = Orientation::Landscape;
    r.headerDatePosition = 0.2;
    r.headerPageNumberEnd = 10.0;
    const auto page = recordedPages(buildDocument(r))[0];
    EXPECT_TRUE(page[1].contains(QLatin1String("text C 5.50")));
    EXPECT_TRUE(page[3].contains(QLatin1String("text L 0.20")));
    EXPECT_TRUE(page[4].contains(QLatin1String("text R 10.00 \"Page : 1\"")));
}

// ------------------------------------------------------------------ cards and groups

TEST_F(ReportFrame, CardsBreakOnlyBetweenRecords)
{
    Report r;
    r.title = QStringLiteral("Employee Listing");
    int served = 0;
    // The source hands out 20 cards and then returns false, which ends the body.
    r.body = [&served](PageEngine &e) {
        CardLayout layout;   // rule of 18 lines
        printCardBody(e, layout, [&served](CardRecord &card) {
            if (served == 20)
                return false;
            ++served;
            card.fields = {CardField{QStringLiteral("Name"), QStringLiteral("Employee %1").arg(served)},
                           CardField{QStringLiteral("Trade"), QStringLiteral("Fitter")},
                           CardField{QStringLiteral("Notes"), QStringLiteral("first line   \nsecond line\r\n"), true}};
            return true;
        });
    };
    const auto pages = recordedPages(buildDocument(r));
    ASSERT_GT(pages.size(), 1);
    int cards = 0;
    for (const QStringList &page : pages) {
        const QStringList cells = cellsOf(page);
        // Each page starts with the first line of a card, and holds whole cards.
        ASSERT_FALSE(cells.isEmpty());
        // Each card gives 7 cells: two labels with their values, the memo label, and two memo
        // lines. A page of whole cards therefore opens with a Name cell and holds a multiple of 7
        // cells.
        EXPECT_EQ(quotedText(cells[0]), QStringLiteral("Name"));
        EXPECT_EQ(cells.size() % 7, 0);
        cards += cells.size() / 7;
        // The first memo line is three lines below the card's first cell, after Name, Trade and
        // the memo label. Padding the number to three places and then trimming leaves just the
        // number.
        EXPECT_TRUE(cells.contains(QStringLiteral("%1 cell 2.50 w5.00 m0.05 box0 shade0 L \"first line\"")
                                       .arg(lineOf(cells[0]) + 3, 3)
                                       .trimmed()));
    }
    EXPECT_EQ(cards, 20);
    EXPECT_EQ(session().RecordsProcessed, 20);
    // 7 header lines, cards of 6 lines (2 fields, the memo label and its 2 lines, 1 empty): after
    // 6 cards (lines 8..43) 17 lines are left, fewer than 18, so 6 cards go on a page.
    EXPECT_EQ(cellsOf(pages[0]).size(), 6 * 7);
}

TEST_F(ReportFrame, GroupsPrintOuterThenInnerRowsAndCountInnerRows)
{
    Report r;
    r.title = QStringLiteral("Master PM Listing");
    int group = 0;
    r.body = [&group](PageEngine &e) {
        GroupLayout layout;
        layout.outerColumns = {Column{QString(), 4.0, Justify::Left, 0.5}};
        layout.innerColumns = {Column{QString(), 1.0, Justify::Left, 1.0}, Column{QString(), 3.0}};
        printGroupedBody(e, layout, [&group](GroupRecord &g) {
            if (group == 3)
                return false;
            ++group;
            g.outerFields = {QStringLiteral("Machine %1").arg(group)};
            // Group 2 is marked skip, so neither its machine line nor its inner rows are printed.
            g.skip = group == 2;
            QVector<ListRow> rows = {ListRow{{QStringLiteral("PM1"), QStringLiteral("Grease")}, false},
                                     ListRow{{QStringLiteral("PM2"), QStringLiteral("Oil")}, false}};
            g.rows = rowsFrom(rows);
            return true;
        });
    };
    const auto pages = recordedPages(buildDocument(r));
    ASSERT_EQ(pages.size(), 1);
    const QStringList cells = cellsOf(pages[0]);
    QStringList texts = textsOf(cells);
    EXPECT_EQ(texts, (QStringList{"Machine 1", "PM1", "Grease", "PM2", "Oil", "Machine 3", "PM1", "Grease", "PM2",
                                  "Oil"}));
    // Outer line 8, inner 9 and 10, empty line 11, next group from line 12.
    EXPECT_EQ(lineOf(cells[0]), 8);
    EXPECT_EQ(lineOf(cells[5]), 12);
    // RecordsProcessed counts the inner rows of printed groups, 2 groups × 2 rows = 4, not the
    // groups themselves.
    EXPECT_EQ(session().RecordsProcessed, 4);
}

// ------------------------------------------------------------------ running a report

TEST_F(ReportFrame, CancelledOptionsRunNothing)
{
    int bodies = 0, headers = 0;
    Report r = departmentListing(numberedRows(3));
    r.body = [&bodies](PageEngine &) { ++bodies; };
    r.header = [&headers](PageEngine &) { ++headers; };
    session().RecordsProcessed = 5;
    // A chooser that answers nothing stands for the output dialog being cancelled.
    FixedOutputChooser chooser(std::nullopt);
    RecordingPresenter presenter;
    RecordingStatus status;
    const RunResult result = runReport(r, chooser, &presenter, &status);
    EXPECT_EQ(result.outcome, RunOutcome::Cancelled);
    // The user is asked once and nothing after that runs. There is no header, no body, no status
    // text and no presenter call, and the counter keeps the 5 set before the run.
    EXPECT_EQ(chooser.asked, 1);
    EXPECT_EQ(bodies, 0);
    EXPECT_EQ(headers, 0);
    EXPECT_EQ(presenter.previews + presenter.prints, 0);
    EXPECT_TRUE(status.texts.isEmpty());
    EXPECT_EQ(session().RecordsProcessed, 5);
}

TEST_F(ReportFrame, DestinationsPresetsStatusTextsAndJobTitles)
{
    int bodies = 0;
    Report r = departmentListing(numberedRows(100));
    // The body is wrapped to count how often the report is laid out across the runs below.
    auto body = r.body;
    r.body = [&bodies, body](PageEngine &e) {
        ++bodies;
        body(e);
    };

    // Preview: preset on preview, "Generating page %p", the body once.
    {
        FixedOutputChooser chooser(previewOptions());
        RecordingPresenter presenter;
        RecordingStatus status;
        const RunResult result = runReport(r, chooser, &presenter, &status);
        EXPECT_EQ(result.outcome, RunOutcome::Done);
        // The chooser is offered preview as its preset unless the report asks for the printer.
        EXPECT_EQ(chooser.lastPreset.destination, Destination::Preview);
        EXPECT_EQ(presenter.previews, 1);
        EXPECT_EQ(presenter.previewPages, 3);
        // One status text for each page laid out, three for 100 rows.
        EXPECT_EQ(status.texts, (QStringList{"Generating page 1", "Generating page 2", "Generating page 3"}));
        EXPECT_EQ(bodies, 1);
    }
    // Printer: preset on printer when asked, "Tamsel Printing page %p", the job title, the range.
    {
        Report printed = r;
        printed.presetPrinter = true;
        // The other screens' texts change both the job title and the status texts.
        printed.texts = ReportTexts::otherScreens();
        OutputOptions o;
        o.destination = Destination::Printer;
        o.copies = 2;
        o.fromPage = 2;
        o.toPage = 3;
        FixedOutputChooser chooser(o);
        RecordingPresenter presenter;
        RecordingStatus status;
        runReport(printed, chooser, &presenter, &status);
        EXPECT_EQ(chooser.lastPreset.destination, Destination::Printer);
        EXPECT_EQ(presenter.prints, 1);
        EXPECT_EQ(presenter.jobTitle, QStringLiteral("Tamsel Rave Report"));
        EXPECT_EQ(presenter.printOptions.copies, 2);
        // All three pages are laid out first, then only pages 2 and 3 of the range are sent, each
        // with its own status text. The two copies are handed to the presenter, not laid out
        // twice.
        EXPECT_EQ(status.texts, (QStringList{"Tamsel Printing page 1", "Tamsel Printing page 2",
                                             "Tamsel Printing page 3", "Tamsel Printing page 2",
                                             "Tamsel Printing page 3"}));
        // Counted across runs: once for the preview, once for the printer.
        EXPECT_EQ(bodies, 2);
    }
    // The default job title has two spaces where the other screens' title has Rave.
    EXPECT_EQ(ReportTexts().jobTitle, QStringLiteral("Tamsel  Report"));
    EXPECT_EQ(ReportTexts::otherScreens().generatingStatus, QStringLiteral("Tamsel Generating page %p"));

    // A file that cannot be written fails with the presenter's error.
    {
        OutputOptions o;
        o.destination = Destination::File;
        // A folder that does not exist makes the file unwritable. The run fails, and the presenter
        // shows one error naming the file.
        o.fileName = QStringLiteral("/nonexistent-folder/x.pdf");
        FixedOutputChooser chooser(o);
        RecordingPresenter presenter;
        const RunResult result = runReport(r, chooser, &presenter);
        EXPECT_EQ(result.outcome, RunOutcome::Failed);
        EXPECT_EQ(presenter.errors, 1);
        EXPECT_TRUE(presenter.lastError.contains(QLatin1String("/nonexistent-folder/x.pdf")));
    }
}

TEST_F(ReportFrame, CancelInTheStatusWindowStopsBeforeTheNextPage)
{
    QTemporaryDir dir;
    const Report r = departmentListing(numberedRows(100));   // three pages
    struct Case { Destination destination; int cancelAfter; RunOutcome outcome; int pagesPrinted; bool fileLeft; };
    const Case cases[] = {
        {Destination::Printer, 5, RunOutcome::Cancelled, 1, false},   // laid out 3, printed 1, stopped before 2
        {Destination::Printer, -1, RunOutcome::Done, 3, false},
        {Destination::File, 4, RunOutcome::Cancelled, 0, false},      // the file cut short is removed
        {Destination::File, -1, RunOutcome::Done, 0, true},
        {Destination::Preview, 2, RunOutcome::Cancelled, 0, false},   // stopped while laying out: no preview
    };
    // Each case starts with no file of that name, so fileLeft shows whether the run left one
    // behind.
    for (const auto &c : cases) {
        OutputOptions o;
        o.destination = c.destination;
        o.fileName = dir.filePath("list.pdf");
        QFile::remove(o.fileName);
        FixedOutputChooser chooser(o);
        RecordingPresenter presenter;
        RecordingStatus status;
        // For the printer, the three layout texts plus page 1's text make four, so page 1 goes out
        // and the fifth text, for page 2, stops the run. For a file, 4 stops at the first page
        // written; for preview, 2 stops during layout.
        status.cancelAfter = c.cancelAfter;
        const RunResult result = runReport(r, chooser, &presenter, &status);
        EXPECT_EQ(result.outcome, c.outcome) << int(c.destination) << " " << c.cancelAfter;
        EXPECT_EQ(presenter.pagesPrinted, c.pagesPrinted) << int(c.destination);
        EXPECT_EQ(QFile::exists(o.fileName), c.fileLeft) << int(c.destination);
        EXPECT_EQ(presenter.previews, 0) << int(c.destination);
        EXPECT_EQ(presenter.errors, 0);
        // However the run ends, the status window is closed exactly once and no error is shown.
        EXPECT_EQ(status.finished_, 1);
    }
    // A file cut short never takes the place of an earlier file of the same name.
    const QString earlier = dir.filePath("earlier.pdf");
    {
        QFile f(earlier);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("an earlier report\n");
    }
    OutputOptions o;
    o.destination = Destination::File;
    o.fileName = earlier;
    FixedOutputChooser chooser(o);
    RecordingStatus status;
    status.cancelAfter = 4;
    // No presenter is given. The cancelled file run must still leave the earlier file's bytes as
    // they were.
    EXPECT_EQ(runReport(r, chooser, nullptr, &status).outcome, RunOutcome::Cancelled);
    QFile f(earlier);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("an earlier report\n"));
}

TEST_F(ReportFrame, RowsAreWrittenOnlyOnceTheOutputIsChosenThenPrinted)
{
    // A report that writes rows (the PM issue run) asks where its output goes first: cancelled
    // there, nothing is written; otherwise the rows are written, then the body prints them.
    QTemporaryDir dir;
    // A chooser that logs each time it is asked, so the order of choose, write and body can be
    // checked.
    struct LoggingChooser : OutputChooser {
        QStringList *log = nullptr;
        std::optional<OutputOptions> answer;
        std::optional<OutputOptions> chooseOutput(const OutputOptions &) override
        {
            *log << QStringLiteral("choose");
            return answer;
        }
    };
    struct Case { const char *what; std::optional<Destination> destination; QStringList steps; RunOutcome outcome; };
    const Case cases[] = {
        {"cancelled", std::nullopt, {"choose"}, RunOutcome::Cancelled},
        {"preview", Destination::Preview, {"choose", "write", "body"}, RunOutcome::Done},
        {"printer", Destination::Printer, {"choose", "write", "body"}, RunOutcome::Done},
        {"file", Destination::File, {"choose", "write", "body"}, RunOutcome::Done},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QStringList log;
        Report r = departmentListing(numberedRows(3));
        const auto body = r.body;
        // write stands for the rows a report stores. It must run only after an output was chosen,
        // and before the body prints.
        r.write = [&log] { log << QStringLiteral("write"); };
        r.body = [&log, body](PageEngine &e) {
            log << QStringLiteral("body");
            body(e);
        };
        LoggingChooser chooser;
        chooser.log = &log;
        // With no destination the chooser returns nothing, as on a cancel.
        if (c.destination) {
            OutputOptions o;
            o.destination = *c.destination;
            o.fileName = dir.filePath("written.txt");
            o.fileFormat = FileFormat::Text;
            chooser.answer = o;
        }
        RecordingPresenter presenter;
        const RunResult result = runReport(r, chooser, &presenter);
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(log, c.steps);
    }
}

TEST_F(ReportFrame, ARunThatFailsPartwayIsNotReportedDone)
{
    // The body fails halfway down its second page, or the rows it prints could not be written:
    // the error goes to the caller, who reports it; nothing is shown or sent, the status window
    // is closed, and a file of the name chosen keeps what it held (no file claims the run).
    QTemporaryDir dir;
    struct Case { const char *what; Destination destination; FileFormat format; bool writeFails; };
    const Case cases[] = {
        {"preview, body", Destination::Preview, FileFormat::Pdf, false},
        {"printer, body", Destination::Printer, FileFormat::Pdf, false},
        {"pdf file, body", Destination::File, FileFormat::Pdf, false},
        {"text file, body", Destination::File, FileFormat::Text, false},
        {"printer, write", Destination::Printer, FileFormat::Pdf, true},
        {"pdf file, write", Destination::File, FileFormat::Pdf, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString earlier = dir.filePath("earlier.out");
        const QString unused = dir.filePath("unused.out");
        QFile::remove(earlier);
        QFile::remove(unused);
        {
            QFile f(earlier);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("an earlier report\n");
        }
        int bodies = 0;
        Report r = departmentListing(numberedRows(60));   // two pages, then the failure
        const auto body = r.body;
        r.body = [&bodies, body](PageEngine &e) {
            ++bodies;
            body(e);
            throw std::runtime_error("the store went away");
        };
        // A failing write throws before the body runs, so bodies stays 0 in those cases.
        if (c.writeFails)
            r.write = [] { throw std::runtime_error("the rows could not be written"); };
        // Each case runs twice: once onto a file that already holds an earlier report, once onto a
        // name with no file.
        for (const QString &file : {earlier, unused}) {
            OutputOptions o;
            o.destination = c.destination;
            o.fileFormat = c.format;
            o.fileName = file;
            FixedOutputChooser chooser(o);
            RecordingPresenter presenter;
            RecordingStatus status;
            try {
                runReport(r, chooser, &presenter, &status);
                // The error must reach the caller, so any normal return from runReport fails the
                // test.
                ADD_FAILURE() << "the run was not reported as failed";
            } catch (const std::runtime_error &e) {
                EXPECT_STREQ(e.what(), c.writeFails ? "the rows could not be written" : "the store went away");
            }
            EXPECT_EQ(presenter.previews + presenter.prints + presenter.pagesPrinted + presenter.errors, 0);
            EXPECT_EQ(status.started_, 1);
            EXPECT_EQ(status.finished_, 1);
        }
        // When the body fails, it runs twice, once for each file name; when the write fails first,
        // it does not run at all.
        EXPECT_EQ(bodies, c.writeFails ? 0 : 2);
        QFile f(earlier);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("an earlier report\n"));
        // Only the earlier file is left in the folder. Nothing was created under the unused name
        // and no other file is left beside it.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"earlier.out"});
    }
}

// ------------------------------------------------------------------ files

TEST_F(ReportFrame, PlainTextOfASmallReport)
{
    QVector<ListRow> rows = {ListRow{{QStringLiteral("ASSEMBLY")}, false},
                             ListRow{{QStringLiteral("BOILER ROOM")}, false},
                             ListRow{{QStringLiteral("A department name far too long for its four-inch cell")}, false}};
    const QString text = toPlainText(buildDocument(departmentListing(rows)));

    // The long name is shown whole: the page is 15 columns wider right of its cell.
    const QString rule(100, QLatin1Char('-'));
    QString dateRow = QString(5, QLatin1Char(' ')) + dateLine();
    dateRow = dateRow.leftJustified(87, QLatin1Char(' ')) + QStringLiteral("Page : 1");
    const QString col(22, QLatin1Char(' '));
    // Company and title are centred on the same column: 38 + 10 / 2 and 34 + 18 / 2 both give 43.
    // The page number starts at column 87 and ends at 95.
    const QString expected = QStringLiteral("\n") + rule + "\n" + QString(38, ' ') + "Acme Plant\n" +
                             QString(34, ' ') + "Department Listing\n" + dateRow + "\n" + rule + "\n" + "\n" + col +
                             "Departments\n" + "\n" + col + "ASSEMBLY\n" + col + "BOILER ROOM\n" + col +
                             "A department name far too long for its four-inch cell\n" + "\n" +
                             "          Records Processed : 3\n" + "          Records Skipped   : 0\n";
    EXPECT_EQ(text.toStdString(), expected.toStdString());

    QTemporaryDir dir;
    QString error;
    // writeText puts the same text in the file, and it is read back as UTF-8.
    ASSERT_TRUE(writeText(buildDocument(departmentListing(rows)), dir.filePath("r.txt"), &error)) << qPrintable(error);
    QFile f(dir.filePath("r.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), text);
}

// Every text and cell value of the document is on its line of the text whole, left to right in
// the order of their positions, none running into the next.
void expectEveryCharacterShown(const ReportDocument &doc)
{
    // The text's pages are split at form feeds, so there must be one piece per document page.
    const QStringList pages = toPlainText(doc).split(QLatin1Char('\f'));
    ASSERT_EQ(pages.size(), doc.pageCount());
    for (int p = 0; p < doc.pageCount(); ++p) {
        const QStringList rows = pages[p].split(QLatin1Char('\n'));
        QMap<int, QVector<DrawOp>> byLine;
        // Empty texts are left out, and so are 200-dash rules. The plain text draws its rule at
        // the text page's own width (100 dashes in the small report), so the rule is not looked
        // for whole.
        for (const DrawOp &op : doc.pages[p].ops)
            if ((op.kind == DrawOp::Text || op.kind == DrawOp::Cell) && !op.text.isEmpty() &&
                op.text != QString(200, QLatin1Char('-')))
                byLine[op.line].append(op);
        for (auto it = byLine.begin(); it != byLine.end(); ++it) {
            QVector<DrawOp> ops = it.value();
            // Ops on a line are taken left to right by x; the stable sort keeps ops at the same x
            // in their recorded order.
            std::stable_sort(ops.begin(), ops.end(), [](const DrawOp &a, const DrawOp &b) { return a.x < b.x; });
            // Line numbers start at 1, so line n is row n − 1 of the page's text.
            ASSERT_LT(it.key() - 1, rows.size());
            const QString &row = rows[it.key() - 1];
            qsizetype at = 0;
            for (const DrawOp &op : ops) {
                // Each text is searched for from the end of the one before it. A text must
                // therefore appear whole and after its left neighbour, and one overwritten by or
                // overlapping the next fails.
                const qsizetype found = row.indexOf(op.text, at);
                EXPECT_GE(found, 0) << "line " << it.key() << ": \"" << op.text.toStdString() << "\" in \""
                                    << row.toStdString() << '"';
                if (found >= 0)
                    at = found + op.text.size();
            }
        }
    }
}

TEST_F(ReportFrame, PlainTextShowsEveryCharacterThePdfShows)
{
    // Cells narrower in text columns than the font needs (a date, a heading), each alignment,
    // a text crowding the one after it, titles on the date line, a centred text wider than the
    // sheet: widened, never cut.
    struct Case {
        const char *what;
        std::function<void(PageEngine &)> print;
    };
    const Case cases[] = {
        {"dates and headings in narrow cells",
         [](PageEngine &e) {
             e.ClearTabs();
             // Cells 0.8 and 0.7 wide with 0.05 margins are narrower than a date or a heading
             // needs. The plain text must widen them so each value still appears whole.
             e.SetTab(0.5, Justify::Left, 0.8, 5, BoxAll, 0);
             e.SetTab(TabNext, Justify::Right, 0.7, 5, BoxAll, 0);
             e.SetTab(TabNext, Justify::Center, 0.7, 5, BoxAll, 0);
             e.SetTab(TabNext, Justify::Left, 3.0, 5, BoxAll, 0);
             e.Println(QStringLiteral("\tDate\tOn Order\tOn Hand\tLocation"));
             e.Println(QStringLiteral("\t11/24/2024\t120\t5\tA001C002"));
             e.Println(QStringLiteral("\t12/01/2024\t1,234,567\tMMMMMMMMM\tB"));
         }},
        {"a left text running into a right-aligned one",
         [](PageEngine &e) {
             // The left text runs on past the point where the page number, right-aligned to 8.0,
             // would begin.
             e.PrintLeft(QStringLiteral("Date : Wednesday, September 24th, 2025 and a long remark on it"), 0.5);
             e.PrintRight(QStringLiteral("Page : 12"), 8.0);
             e.CrLf();
         }},
        {"a centred title on a crowded date line",
         [](PageEngine &e) {
             e.PrintLeft(QStringLiteral("Date : Wednesday, September 24th, 2025"), 0.2);
             e.PrintCenter(QStringLiteral("Listing for Supplier NORTHERN BEARINGS AND POWER TRANSMISSION."), 4.25);
             e.PrintRight(QStringLiteral("Page : 1"), 8.0);
             e.CrLf();
         }},
        {"a centred text wider than the sheet",
         [](PageEngine &e) {
             // A hundred and twenty equals signs plus END are wider than the page. Centring them
             // must not lose characters off either edge.
             e.PrintCenter(QString(120, QLatin1Char('=')) + QStringLiteral(" END"), 4.25);
             e.CrLf();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The engine gets a title and a company, so ReportPageHeader prints a full header on each
        // page.
        PageEngine e(Orientation::Portrait, QStringLiteral("Title"), QStringLiteral("Acme Plant"));
        e.setHeader([](PageEngine &engine) { engine.ReportPageHeader(); });
        e.begin();
        c.print(e);
        const ReportDocument doc = e.finish();
        expectEveryCharacterShown(doc);
    }
}

TEST_F(ReportFrame, PlainTextKeepsTheColumnsOfAPageLinedUp)
{
    // A value wider than its column widens the column on every line: the next column starts
    // at one place on each line, the header's rule runs across the wider page.
    PageEngine e(Orientation::Portrait, QStringLiteral("Title"), QStringLiteral("Acme Plant"));
    e.setHeader([](PageEngine &engine) { engine.ReportPageHeader(); });
    e.begin();
    e.ClearTabs();
    e.SetTab(0.5, Justify::Left, 0.8, 5, BoxAll, 0);
    e.SetTab(TabNext, Justify::Left, 1.0, 5, BoxAll, 0);
    // The 10-character date on the next line widens the Date column, so Next must start at one
    // column on every line, page 2 included.
    e.Println(QStringLiteral("\tDate\tNext"));
    e.Println(QStringLiteral("\t11/24/2024\tNext"));
    e.NewPage();
    e.Println(QStringLiteral("\t1\tNext"));
    const QString text = toPlainText(e.finish());
    QVector<qsizetype> next;
    for (const QString &row : text.split(QRegularExpression(QStringLiteral("[\n\f]"))))
        if (row.contains(QLatin1String("Next")))
            next << row.indexOf(QLatin1String("Next"));
    ASSERT_EQ(next.size(), 3);
    EXPECT_EQ(next[1], next[0]);
    EXPECT_EQ(next[2], next[0]);
    // Next starts after the date's last character: the date is 10 characters, so its last one is
    // at its start + 9.
    EXPECT_GT(next[0], text.split(QLatin1Char('\n')).filter(QStringLiteral("11/24/2024")).first().indexOf(QLatin1String("11/24/2024")) + 9);
    // The rule of every page is as wide as its widest line.
    qsizetype widest = 0, rule = 0;
    for (const QString &row : text.split(QRegularExpression(QStringLiteral("[\n\f]")))) {
        if (row.startsWith(QLatin1String("-----")))
            rule = std::max(rule, row.size());
        else
            widest = std::max(widest, row.size());
    }
    // The rule is at least as wide as any other line, and the full-width rule appears four times:
    // two on each of the two pages.
    EXPECT_GE(rule, widest);
    EXPECT_EQ(text.count(QString(rule, QLatin1Char('-'))), 4);   // two a page, each as wide
}

TEST_F(ReportFrame, PlainTextSeparatesPagesWithFormFeedsAndHonoursTheRange)
{
    const ReportDocument doc = buildDocument(departmentListing(numberedRows(100)));
    const QString all = toPlainText(doc);
    // Three pages give two form feeds. Form feeds separate pages, and none follows the last.
    EXPECT_EQ(all.count(QLatin1Char('\f')), 2);
    const QStringList pages = all.split(QLatin1Char('\f'));
    EXPECT_TRUE(pages[1].contains(QLatin1String("Page : 2")));
    EXPECT_FALSE(pages[1].contains(QLatin1String("Departments")));
    // A range gives only its own pages, with no form feed. {2, 2} is page 2 alone, and {3, 0}
    // gives page 3, the last.
    EXPECT_EQ(toPlainText(doc, PageRange{2, 2}), pages[1]);
    EXPECT_EQ(toPlainText(doc, PageRange{3, 0}), pages[2]);
}

TEST_F(ReportFrame, PdfFileIsAPdfWithOnePagePerDocumentPage)
{
    QTemporaryDir dir;
    // Counts page objects. It returns -1 if the file cannot be opened, -2 if it does not start
    // with %PDF, and otherwise the number of /Type /Page entries; the look-ahead leaves out
    // /Pages, the page tree's node. Reading as Latin-1 keeps one character per byte of binary
    // streams.
    auto pdfPages = [](const QString &path) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return -1;
        const QByteArray bytes = f.readAll();
        if (!bytes.startsWith("%PDF"))
            return -2;
        return int(QString::fromLatin1(bytes).count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?!s)"))));
    };
    FixedOutputChooser chooser([&] {
        OutputOptions o;
        o.destination = Destination::File;
        o.fileFormat = FileFormat::Pdf;
        o.fileName = dir.filePath("list.pdf");
        return o;
    }());
    RecordingStatus status;
    // No presenter is given; the file destination is written by the run itself and reports its
    // page count.
    const RunResult result = runReport(departmentListing(numberedRows(100)), chooser, nullptr, &status);
    ASSERT_EQ(result.outcome, RunOutcome::Done) << qPrintable(result.error);
    EXPECT_EQ(result.pages, 3);
    EXPECT_EQ(pdfPages(dir.filePath("list.pdf")), 3);

    QString error;
    const ReportDocument doc = buildDocument(departmentListing(numberedRows(100)));
    // Only pages 2 and 3 are written, so the file holds two pages.
    ASSERT_TRUE(writePdf(doc, dir.filePath("part.pdf"), &error, PageRange{2, 3}));
    EXPECT_EQ(pdfPages(dir.filePath("part.pdf")), 2);
}
