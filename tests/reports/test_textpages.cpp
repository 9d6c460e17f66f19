// A text file is written from the pages as the engine finishes them, never from the whole
// document: the bytes must be those of the whole document's text for every kind of report (a
// list over many pages, groups under their machines, cards, landscape pages), for page ranges,
// and whether the pages waiting for the last one are kept in memory or in a temporary file.
// The columns of every page depend on the widest value of the whole report, so a value on the
// last page that needs more room moves the columns of the first.
#include <gtest/gtest.h>

#include "app/session.h"
#include "reports/reportcatalogue.h"
#include "reports/reportrun.h"
#include "testsupport.h"

#include <QFile>

using namespace tamsel;
using namespace tamsel::reports;
using tamsel::test::addRow;

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

class TextPagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetSession();
        setClock([] { return QDateTime(QDate(2024, 3, 5), QTime(9, 30)); });
        addRow(*t.db, "company", {{"company_name", "NORTHERN PULP"}});
        t.db->write([&] {
            for (int m = 1; m <= 6; ++m)
                addRow(*t.db, "equipment", {{"equipcode", QStringLiteral("M-%1").arg(m)},
                                            {"description", QStringLiteral("MACHINE %1").arg(m)}});
            // Open and closed PMs under every machine but the last (an empty group), many pages of each.
            for (int i = 0; i < 400; ++i)
                addIssued(1 + i % 5, QStringLiteral("ROUND %1").arg(i, 3, 10, QLatin1Char('0')), i % 2 ? "True" : "False");
            // The last PM's machine text is far wider than its column: the column is widened on
            // every page, the first included.
            addIssued(5, QStringLiteral("ZZ LAST ROUND"), "False",
                      QStringLiteral("A MACHINE DESCRIPTION FAR TOO WIDE FOR THE COLUMN IT IS PRINTED IN"));
            for (int i = 0; i < 12; ++i)
                addRow(*t.db, "employee", {{"emp_name", QStringLiteral("EMPLOYEE %1").arg(i, 2, 10, QLatin1Char('0'))},
                                           {"emp_address", QStringLiteral("%1 MILL ROAD\r\nNORTH BAY").arg(i)},
                                           {"emp_department", "MAINTENANCE"}, {"emp_trade", "FITTER"},
                                           {"emp_stpay", "31.5"}, {"emp_hiredate", "05/01/2010"}});
            for (int i = 0; i < 150; ++i)
                addRow(*t.db, "exception", {{"excep_date", "03/01/2024"},
                                            {"excep_thing", QStringLiteral("ERROR NUMBER %1").arg(i)},
                                            {"excep_where", QStringLiteral("SCREEN %1").arg(i % 7)}});
        });
        tables = std::make_unique<ReportTables>(*t.db);
    }
    void TearDown() override
    {
        tables.reset();
        setClock({});
    }
    void addIssued(int equipid, const QString &name, const char *closed, const QString &codedesc = QString())
    {
        addRow(*t.db, "pmissue", {{"equipid", QString::number(equipid)}, {"pmname", name}, {"pmclose", closed},
                                  {"totcost", "12.5"},
                                  {"codedesc", codedesc.isEmpty() ? QStringLiteral("MACHINE %1").arg(equipid) : codedesc},
                                  {"issuedate", "03/01/2024"}, {"category", "FITTER"}, {"duration", "2"}});
    }
    Report report(const char *name)
    {
        const ReportEntry *e = findReport(QLatin1String(name));
        EXPECT_TRUE(e && e->available()) << name;
        return buildReport(*e, *tables);
    }
    // The report's text written to a file by the run, as the screens and the command line do.
    QString writtenByRun(const Report &r, PageRange range, int *pages)
    {
        OutputOptions o;
        o.destination = Destination::File;
        o.fileFormat = FileFormat::Text;
        o.fileName = t.file(QStringLiteral("report.txt"));
        o.fromPage = range.from;
        o.toPage = range.to;
        FixedOutputChooser chooser(o);
        const RunResult result = runReport(r, chooser, nullptr);
        EXPECT_EQ(result.outcome, RunOutcome::Done) << qPrintable(result.error);
        *pages = result.pages;
        QFile f(o.fileName);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QString::fromUtf8(f.readAll());
    }
    test::TempDb t;
    std::unique_ptr<ReportTables> tables;
};

} // namespace

TEST_F(TextPagesTest, PagesWrittenAsTheyAreDrawnGiveTheWholeDocumentsText)
{
    const struct {
        const char *report;
        int leastPages;
    } cases[] = {
        {"issued-pms", 4},           // a list over many pages, a wide value on its last row
        {"closed-pms-grouped", 3},   // groups under each machine, one of them empty
        {"all-employees", 2},        // cards with memo lines
        {"exceptions", 3},           // landscape pages
    };
    const PageRange ranges[] = {{}, {2, 3}, {3, 0}, {0, 1}, {2, 2}, {40, 0}, {3, 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.report);
        const ReportDocument doc = buildDocument(report(c.report));
        ASSERT_GE(doc.pageCount(), c.leastPages);
        for (const PageRange &range : ranges) {
            SCOPED_TRACE(QStringLiteral("pages %1 to %2").arg(range.from).arg(range.to).toStdString());
            const QString whole = toPlainText(doc, range);
            // The run's own path to a file, and inside a unit of work (the rows a report
            // writes, its pages and its file kept together).
            int pages = 0;
            EXPECT_EQ(writtenByRun(report(c.report), range, &pages), whole);
            EXPECT_EQ(pages, doc.pageCount());
            Report inUnit = report(c.report);
            int units = 0;
            inUnit.unit = [&units](const std::function<void()> &steps) {
                ++units;
                steps();
            };
            EXPECT_EQ(writtenByRun(inUnit, range, &pages), whole);
            EXPECT_EQ(pages, doc.pageCount());
            EXPECT_EQ(units, 1);
            // The pages kept in memory, and every page through a temporary file.
            for (const qint64 limit : {TextPages::DefaultMemoryLimit, qint64(0)}) {
                TextPages sink(doc.orientation, range, limit);
                const ReportDocument frame = buildDocument(report(c.report), {}, &sink);
                EXPECT_EQ(frame.pageCount(), 0);   // the engine kept no page
                EXPECT_EQ(sink.pagesSeen(), doc.pageCount());
                EXPECT_EQ(sink.spilled(), limit == 0 && !whole.isEmpty());
                QByteArray bytes;
                ASSERT_TRUE(sink.write([&](const QByteArray &b) {
                    bytes += b;
                    return true;
                }));
                EXPECT_EQ(QString::fromUtf8(bytes), whole) << "memory limit " << limit;
            }
        }
    }
}

TEST_F(TextPagesTest, AWideValueOnTheLastPageMovesTheColumnsOfTheFirst)
{
    // What a text file cannot do a page at a time: the last row's machine text needs more
    // columns than its cell's inches give, so the date column starts further right on page 1
    // too, at one place on every page.
    auto dateColumns = [&] {
        int pages = 0;
        const QString text = writtenByRun(report("issued-pms"), {}, &pages);
        QVector<qsizetype> at;
        for (const QString &page : text.split(QLatin1Char('\f'))) {
            for (const QString &line : page.split(QLatin1Char('\n')))
                if (line.contains(QLatin1String("ROUND"))) {
                    at << line.indexOf(QLatin1String("03/01/2024"));
                    break;   // the first row of each page
                }
        }
        return at;
    };
    const QVector<qsizetype> wide = dateColumns();
    ASSERT_GE(wide.size(), 5);
    EXPECT_EQ(wide.count(wide.first()), wide.size());
    t.db->exec("DELETE FROM pmissue WHERE pmname = 'ZZ LAST ROUND'");
    const QVector<qsizetype> narrow = dateColumns();
    ASSERT_EQ(narrow.size(), wide.size());
    EXPECT_EQ(narrow.count(narrow.first()), narrow.size());
    EXPECT_GT(wide.first(), narrow.first());
}

TEST_F(TextPagesTest, AFileThatCannotTakeThePagesFailsTheRun)
{
    // The page sink's bytes go to the file; a put that fails is the run's failure, and the
    // file of that name keeps what it held.
    TextPages sink(Orientation::Portrait);
    buildDocument(report("issued-pms"), {}, &sink);
    int puts = 0;
    EXPECT_FALSE(sink.write([&](const QByteArray &) { return ++puts < 2; }));
    EXPECT_EQ(puts, 2);   // stopped at the first page that could not be written

    OutputOptions o;
    o.destination = Destination::File;
    o.fileFormat = FileFormat::Text;
    o.fileName = t.file(QStringLiteral("no-such-folder/report.txt"));
    FixedOutputChooser chooser(o);
    const RunResult result = runReport(report("issued-pms"), chooser, nullptr);
    EXPECT_EQ(result.outcome, RunOutcome::Failed);
    EXPECT_TRUE(result.error.contains(QLatin1String("report.txt"))) << qPrintable(result.error);
}

TEST_F(TextPagesTest, ALabelSheetDrawnAboveTheTopMarginKeepsItsFirstLine)
{
    // Labels fill an A4 sheet from near its top edge, above the half inch a report's first line
    // stands at: the run's text moves the pages down as a whole, as the whole document's does,
    // so the first row of labels is not lost.
    for (const int start : {1, 4}) {
        SCOPED_TRACE(start);
        ReportRequest request;
        ParamValues p = ParamValues::fromSession();
        p.labelLayout = QStringLiteral("a4-3x8");
        p.labelStart = start;
        request.params = p;
        const ReportEntry *e = findReport(QLatin1String("machine-labels"));
        ASSERT_TRUE(e);
        const ReportDocument doc = buildDocument(buildReport(*e, *tables, request));
        const QString whole = toPlainText(doc);
        for (int m = 1; m <= 6; ++m)
            EXPECT_TRUE(whole.contains(QStringLiteral("M-%1").arg(m))) << m;
        int pages = 0;
        EXPECT_EQ(writtenByRun(buildReport(*e, *tables, request), {}, &pages), whole);
        for (const qint64 limit : {TextPages::DefaultMemoryLimit, qint64(0)}) {
            TextPages sink(doc.orientation, {}, limit);
            buildDocument(buildReport(*e, *tables, request), {}, &sink);
            QByteArray bytes;
            ASSERT_TRUE(sink.write([&](const QByteArray &b) {
                bytes += b;
                return true;
            }));
            EXPECT_EQ(QString::fromUtf8(bytes), whole) << "memory limit " << limit;
        }
    }
}
