// A grouped report declaration over 100,000 inner rows written to PDF: every piece of equipment
// with its closed PMs under it (1,000 groups of 100 rows, five boxed cells per row, inner rows
// shaded by line), read through the fast read path, against bare QPainter drawing the same
// texts, boxes and shades on a QPdfWriter from the same queries (the limit).  Each variant runs
// in its own process so that its peak memory is its own.
//
//   bench_grouped [rows]                      builds the database, runs both variants, prints the summary
//   bench_grouped engine|bare DB [file.pdf]   one variant, one result line
#include "app/session.h"
#include "data/database.h"
#include "reports/reportdecl.h"
#include "reports/reporttables.h"
#include "pdfvariants.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

using namespace tamsel;
using namespace tamsel::reports;

namespace {

// Rows are spread evenly over the fixed 1,000 equipment rows, so the default gives 100 PMs per
// machine.
constexpr int DefaultRows = 100000;
constexpr int Groups = 1000;

// Written into the company table and drawn by the bare variant; the title is also the
// declaration's title.
const QString Title = QStringLiteral("All Closed Issued PM's By Equipment Listing");
const QString Company = QStringLiteral("Large Plant Inc.");


// Everything is written in one write call; PM i goes to equipment i % 1000 + 1, named "PM" i /
// 1000 + 1. For i = 1234 that is machine 235, "PM 2", issued "2024-11-15", cost 12.5 + 34 = 46.5.
// Every PM is written closed.
void makeDatabase(const QString &path, int rows)
{
    auto db = Database::createSqlite(path);
    db->write([&] {
        QSqlQuery q(db->connection());
        q.exec(QStringLiteral("INSERT INTO company (company_name) VALUES ('%1')").arg(Company));
        q.prepare(QStringLiteral("INSERT INTO equipment (equipcode, description) VALUES (?, ?)"));
        for (int g = 1; g <= Groups; ++g) {
            q.addBindValue(QStringLiteral("EQ%1").arg(g, 5, 10, QLatin1Char('0')));
            q.addBindValue(QStringLiteral("Equipment number %1").arg(g));
            q.exec();
        }
        q.prepare(QStringLiteral("INSERT INTO pmissue (equipid, pmname, codedesc, issuedate, category, totcost, "
                                 "pmclose) VALUES (?, ?, ?, ?, ?, ?, 1)"));
        for (int i = 0; i < rows; ++i) {
            const int g = i % Groups + 1;
            q.addBindValue(g);
            q.addBindValue(QStringLiteral("PM %1").arg(i / Groups + 1));
            q.addBindValue(QStringLiteral("EQ%1 - Equipment number %2").arg(g, 5, 10, QLatin1Char('0')).arg(g));
            q.addBindValue(QStringLiteral("2024-%1-15").arg(i % 12 + 1, 2, 10, QLatin1Char('0')));
            q.addBindValue(QStringLiteral("MILLWRIGHT"));
            q.addBindValue(12.5 + i % 100);
            q.exec();
        }
    });
}

// The closed PMs of every piece of equipment, as the grouped PM report lays them out.
ReportDecl declaration()
{
    GroupDecl g;
    g.outerTable = QStringLiteral("equipment");
    g.outerIndex = QStringLiteral("IndexName");
    g.outerColumns = {{"equipcode", QString(), 0.1, 2}};
    g.innerTable = QStringLiteral("pmissue");
    g.innerIndex = QStringLiteral("IndexName");
    const reports::Display T = reports::Display::Trimmed;
    g.innerColumns = {{"pmname", QString(), 0.1, 2, Justify::Left, T},
                      {"codedesc", QString(), TabNext, 4.1, Justify::Left, T},
                      {"issuedate", QString(), TabNext, 0.8, Justify::Left, T},
                      {"category", QString(), TabNext, 1.8, Justify::Left, T},
                      {"totcost", QString(), TabNext, 2, Justify::Left, T}};
    // Only rows with pmclose set are kept; the bare variant drops rows whose pmclose is 0 in the
    // same way.
    g.innerFilters = {{FilterTest::FlagSet, "pmclose"}};
    g.outerKey = QStringLiteral("equipid");
    g.innerLink = QStringLiteral("equipid");
    g.shadeInnerRows = true;
    g.path = ReadPath::Fast;
    ReportDecl d;
    d.title = Title;
    d.orientation = Orientation::Landscape;
    d.body = g;
    return d;
}

// Only reading and laying out are timed into *buildSeconds; the PDF writing comes after, and main
// takes the difference. Returns the page count, or -1 with the error on stderr when the PDF cannot
// be written.
int runEngine(const QString &dbPath, const QString &file, double *buildSeconds)
{
    auto db = Database::openSqlite(dbPath);
    ReportTables tables(*db);
    QElapsedTimer t;
    t.start();
    const ReportDocument doc = buildDocument(reportFromDecl(declaration(), tables));
    *buildSeconds = t.nsecsElapsed() / 1e9;
    QString error;
    if (!writePdf(doc, file, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return -1;
    }
    return doc.pageCount();
}

// The same page content with bare calls, from the same queries.
int runBare(const QString &dbPath, const QString &file)
{
    auto db = Database::openSqlite(dbPath);
    QPdfWriter writer(file);
    // At 1200 dots per inch every position below is inches times dpi; with zero margins they are
    // measured from the paper's edge.
    writer.setResolution(1200);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Landscape, QMarginsF(0, 0, 0, 0),
                                     QPageLayout::Point, QMarginsF()));
    QPainter p(&writer);
    const double dpi = 1200;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(10);
    p.setFont(font);
    // 12 dots is a border line a hundredth of an inch wide.
    p.setPen(QPen(Qt::black, 12));
    const QFontMetricsF fm(font, &writer);
    // Six lines to the inch: 1200 / 6 = 200 dots a line.
    const double lineH = dpi / 6.0;
    // Centres the font's ascent plus descent in the 200-dot line and returns the baseline; with
    // ascent 150 and descent 40 it is (200 - 190) / 2 + 150 = 155.
    const double ascentOffset = (lineH - (fm.ascent() + fm.descent())) / 2 + fm.ascent();
    const QString rule(200, QLatin1Char('-'));
    const double pageW = 11 * dpi;
    const int linesOnPage = 45;
    // Each cell starts where the one before ends: 0.1 + 2 = 2.1, + 4.1 = 6.2, + 0.8 = 7.0, + 1.8 =
    // 8.8 inches.
    const double innerX[5] = {0.1 * dpi, 2.1 * dpi, 6.2 * dpi, 7.0 * dpi, 8.8 * dpi};
    const double innerW[5] = {2 * dpi, 4.1 * dpi, 0.8 * dpi, 1.8 * dpi, 2 * dpi};
    const double margin = 0.05 * dpi;
    const QColor grey(217, 217, 217);

    // page counts the headers drawn and is returned; line is the 1-based line on the page;
    // processed counts finished groups for the footer.
    int page = 0, line = 1, processed = 0;
    auto y = [&] { return 0.5 * dpi + (line - 1) * lineH; };
    auto base = [&] { return y() + ascentOffset; };
    auto linesLeft = [&] { return linesOnPage - line + 1; };
    auto centred = [&](const QString &s) { p.drawText(QPointF(pageW / 2 - fm.horizontalAdvance(s) / 2, base()), s); };
    auto header = [&] {
        ++page;
        line = 2;
        centred(rule);
        ++line;
        centred(Company);
        ++line;
        centred(Title);
        ++line;
        p.drawText(QPointF(0.5 * dpi, base()), QStringLiteral("Date : Tuesday, March 5th, 2024"));
        const QString n = QStringLiteral("Page : %1").arg(page);
        p.drawText(QPointF(8 * dpi - fm.horizontalAdvance(n), base()), n);
        ++line;
        centred(rule);
        line += 2;
    };
    // Skips one line and draws the two counts on the next two; on a page break processed is the
    // number of groups finished so far.
    auto footer = [&] {
        line += 1;
        p.drawText(QPointF(0.5 * dpi, base()), QStringLiteral("     Records Processed : %1").arg(processed));
        ++line;
        p.drawText(QPointF(0.5 * dpi, base()), QStringLiteral("     Records Skipped   : 0"));
    };
    // The footer is drawn on the current page before the writer moves on, then the next page gets
    // its header.
    auto newPage = [&] {
        footer();
        writer.newPage();
        header();
    };
    // The shade is filled before the border is drawn, so the border lies on top; the text sits
    // 0.05 inch (60 dots) inside the left edge.
    auto cell = [&](double x, double w, const QString &text, bool shaded) {
        const QRectF r(x, y(), w, lineH);
        if (shaded)
            p.fillRect(r, grey);
        p.drawRect(r);
        p.drawText(QPointF(x + margin, base()), text);
    };

    // The writer already holds the first page, so only a header is needed here.
    header();
    // False until the first group is done, so the first group never forces a page break.
    bool pending = false;
    db->select(QStringLiteral("SELECT equipid, equipcode FROM equipment ORDER BY equipid ASC, rowid ASC"), {},
               [&](const Database::Row &outer) {
                   if (pending && linesLeft() < 5)
                       newPage();
                   cell(0.1 * dpi, 2 * dpi, outer.text(1).trimmed(), false);
                   ++line;
                   db->select(QStringLiteral("SELECT pmname, codedesc, issuedate, category, totcost, pmclose FROM "
                                             "pmissue WHERE equipid = ? ORDER BY rowid ASC"),
                              {QVariant(outer.integer(0))}, [&](const Database::Row &inner) {
                                  // An open PM draws nothing and does not use up a line.
                                  if (inner.integer(5) == 0)
                                      return;
                                  if (linesLeft() <= 3)
                                      newPage();
                                  // Shading follows the even line numbers of the page, not the row
                                  // count, so it restarts at each page position.
                                  const bool shaded = line % 2 == 0;
                                  const QString iso = inner.text(2);
                                  // The ISO date is reordered to month/day/year: "2024-11-15"
                                  // becomes "11/15/2024"; the cost keeps up to 15 significant
                                  // digits, so 46.5 stays "46.5".
                                  const QString texts[5] = {inner.text(0), inner.text(1),
                                                            iso.mid(5, 2) + u'/' + iso.mid(8, 2) + u'/' + iso.left(4),
                                                            inner.text(3), QString::number(inner.number(4), 'g', 15)};
                                  for (int c = 0; c < 5; ++c)
                                      cell(innerX[c], innerW[c], texts[c], shaded);
                                  ++line;
                              });
                   // A blank line after each group's rows.
                   ++line;
                   ++processed;
                   pending = true;
               });
    // The closing footer goes on the last page; ending the painter finishes the PDF.
    footer();
    p.end();
    return page;
}

// args are the program, the variant, the database and an optional PDF path; without a path the PDF
// goes into a temporary folder that lives until this function returns.
int child(const QStringList &args)
{
    const QString variant = args.value(1);
    const QString dbPath = args.value(2);
    QTemporaryDir dir;
    const QString file = args.size() > 3 ? args[3] : dir.filePath(QStringLiteral("bench.pdf"));
    return bench::runChildVariant(variant, file,
                                  {{QStringLiteral("engine"), [&](double *build) { return runEngine(dbPath, file, build); }},
                                   {QStringLiteral("bare"), [&](double *) { return runBare(dbPath, file); }}});
}

} // namespace

int main(int argc, char **argv)
{
    // The offscreen platform, unless one is already set, lets the bench run with no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    // More than two arguments means child mode; otherwise an optional row count, where text that
    // is not a number reads as 0.
    if (args.size() > 2)
        return child(args);
    const int rows = args.size() > 1 ? args[1].toInt() : DefaultRows;

    QTemporaryDir dir;
    const QString dbPath = dir.filePath(QStringLiteral("grouped.ABS"));
    QElapsedTimer setup;
    setup.start();
    makeDatabase(dbPath, rows);
    std::printf("database: %d equipment, %d closed PMs (%.1f s to write)\n", Groups, rows, setup.nsecsElapsed() / 1e9);

    QVector<bench::VariantResult> results;
    // Bare runs first and engine second, and results[0] and results[1] below rely on that order;
    // each runs as a fresh copy of this program in child mode.
    for (const QString &variant : {QStringLiteral("bare"), QStringLiteral("engine")}) {
        const auto result = bench::runVariant(app.applicationFilePath(), {variant, dbPath});
        // A failed variant ends the run with exit code 1 and prints no summary.
        if (!result)
            return 1;
        results.append(*result);
    }
    std::printf("%d groups, %d inner rows of 5 cells, to PDF\n", Groups, rows);
    bench::printResults(results);
    const bench::VariantResult &bare = results[0], &engine = results[1];
    // The render figure is the variant's total seconds less the build seconds measured in
    // runEngine.
    std::printf("engine: read and lay out %.2f s, render %.2f s\n", engine.build, engine.seconds - engine.build);
    std::printf("engine / bare (same texts, boxes, shades, queries): %.2fx   (goal at most 1.5x)\n",
                engine.seconds / bare.seconds);
    // peakKb / 1024 gives megabytes.
    std::printf("engine peak RSS %.1f MB (goal under 300 MB)\n", engine.peakKb / 1024.0);
    return 0;
}
