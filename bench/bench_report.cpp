// A 100,000-row, three-column list report written to PDF: through the page engine (build the
// document, then render it) against the same page content drawn with bare QPainter calls on
// a QPdfWriter, the limit.  Each variant runs in its own process so its peak memory is its own.
//
//   bench_report                 runs every variant as a child process and prints the summary
//   bench_report engine|bare|bare-text [rows] [file.pdf]   one variant, one result line
#include "app/session.h"
#include "reports/reportlayouts.h"
#include "reports/reportrun.h"
#include "pdfvariants.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>

using namespace tamsel;
using namespace tamsel::reports;

namespace {

// The default row count, used when a child gets no row argument and for every child main starts.
constexpr int DefaultRows = 100000;

// Both the engine and the bare variants call this with rows numbered from 1, so they print the
// same texts; for example field(0, 42) gives "EQ000042", and field(2, 251) gives "Location 1",
// since locations repeat every 250 rows.
QString field(int column, int row)
{
    switch (column) {
    case 0: return QStringLiteral("EQ%1").arg(row, 6, 10, QLatin1Char('0'));
    case 1: return QStringLiteral("Description of equipment number %1").arg(row);
    default: return QStringLiteral("Location %1").arg(row % 250);
    }
}

// The column titles and widths in inches (1.5, 4.0, 2.0) are the same values runBare lays out by
// hand in w[].
const QVector<Column> &columns()
{
    static const QVector<Column> c = {Column{QStringLiteral("Equipment Id"), 1.5, Justify::Left, 0.5},
                                      Column{QStringLiteral("Description"), 4.0},
                                      Column{QStringLiteral("Location"), 2.0}};
    return c;
}


// ------------------------------------------------------------------ through the engine

int runEngine(int rows, const QString &file, double *buildSeconds)
{
    Report report;
    report.title = QStringLiteral("Equipment Listing");
    report.companyName = QStringLiteral("Large Plant Inc.");
    report.body = [rows](PageEngine &e) {
        ListLayout layout;
        layout.columns = columns();
        int next = 0;
        // printListBody keeps calling this until it returns false; next is raised before the
        // fields are made, so the rows run 1 to rows, as in runBare.
        printListBody(e, layout, [&next, rows](ListRow &row) {
            if (next >= rows)
                return false;
            ++next;
            row.fields = {field(0, next), field(1, next), field(2, next)};
            return true;
        });
    };
    QElapsedTimer t;
    t.start();
    // Only building the document is timed here; writePdf falls outside, and main takes the render
    // time as the child's total seconds minus this build time.
    const ReportDocument doc = buildDocument(report);
    *buildSeconds = t.nsecsElapsed() / 1e9;
    QString error;
    if (!writePdf(doc, file, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return -1;
    }
    // A page count on success, or -1 when the PDF could not be written.
    return doc.pageCount();
}

// ------------------------------------------------------------------ the limit: bare QPainter

int runBare(int rows, const QString &file, bool boxesAndShades)
{
    QPdfWriter writer(file);
    // At 1200 dots per inch, one inch is 1200 device units, and every coordinate below is written
    // as inches times dpi, so dpi must match this value.
    writer.setResolution(1200);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                     QPageLayout::Point, QMarginsF()));
    QPainter p(&writer);
    const double dpi = 1200;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(10);
    p.setFont(font);
    p.setPen(QPen(Qt::black, 12));
    const QFontMetricsF fm(font, &writer);
    // Six lines to the inch, so each line is 200 units high.
    const double lineH = dpi / 6.0;
    // This centres the font's ascent plus descent inside a line, then adds the ascent to reach the
    // baseline.
    const double ascentOffset = (lineH - (fm.ascent() + fm.descent())) / 2 + fm.ascent();
    const QString rule(200, QLatin1Char('-'));
    const double pageW = 8.5 * dpi;
    // The columns touch: 0.5 + 1.5 = 2.0 and 2.0 + 4.0 = 6.0, so the last one ends at 8 inches,
    // where the page number is right-aligned.
    const double x[3] = {0.5 * dpi, 2.0 * dpi, 6.0 * dpi};
    const double w[3] = {1.5 * dpi, 4.0 * dpi, 2.0 * dpi};
    const double margin = 0.05 * dpi;
    const QColor grey(217, 217, 217);

    int page = 0, line = 1, processed = 0, row = 0;
    auto y = [&] { return 0.5 * dpi + (line - 1) * lineH; };
    auto base = [&] { return y() + ascentOffset; };
    auto centred = [&](const QString &s) {
        p.drawText(QPointF(pageW / 2 - fm.horizontalAdvance(s) / 2, base()), s);
    };
    auto header = [&] {
        ++page;
        line = 2;
        centred(rule);
        ++line;
        centred(QStringLiteral("Large Plant Inc."));
        ++line;
        centred(QStringLiteral("Equipment Listing"));
        ++line;
        p.drawText(QPointF(0.5 * dpi, base()), QStringLiteral("Date : Tuesday, March 5th, 2024"));
        const QString n = QStringLiteral("Page : %1").arg(page);
        p.drawText(QPointF(8 * dpi - fm.horizontalAdvance(n), base()), n);
        ++line;
        centred(rule);
        line += 2;
    };
    // processed is cumulative, so each footer shows the rows printed so far, not just the rows on
    // its page.
    auto footer = [&] {
        line += 1;
        p.drawText(QPointF(0.5 * dpi, base()), QStringLiteral("     Records Processed : %1").arg(processed));
        ++line;
        p.drawText(QPointF(0.5 * dpi, base()), QStringLiteral("     Records Skipped   : 0"));
    };
    auto cells = [&](const QString (&texts)[3], bool shaded) {
        for (int c = 0; c < 3; ++c) {
            const QRectF r(x[c], y(), w[c], lineH);
            // The "bare" variant draws the boxes and grey shades; "bare-text" draws only the
            // texts.
            if (boxesAndShades) {
                if (shaded)
                    p.fillRect(r, grey);
                p.drawRect(r);
            }
            p.drawText(QPointF(x[c] + margin, base()), texts[c]);
        }
        ++line;
    };
    header();
    {
        const QString titles[3] = {columns()[0].title, columns()[1].title, columns()[2].title};
        cells(titles, false);
        ++line;
    }
    while (row < rows) {
        ++row;
        const QString texts[3] = {field(0, row), field(1, row), field(2, row)};
        cells(texts, line % 2 == 0);
        ++processed;
        const int linesLeft = 60 - line + 1;
        if (row < rows && linesLeft < 5) {
            footer();
            writer.newPage();
            header();
        }
    }
    footer();
    p.end();
    return page;
}

int child(const QStringList &args)
{
    const QString variant = args.value(1);
    const int rows = args.size() > 2 ? args[2].toInt() : DefaultRows;
    QTemporaryDir dir;
    // Unless a file is named, the PDF goes into a temporary folder that is removed when child
    // returns.
    const QString file = args.size() > 3 ? args[3] : dir.filePath(QStringLiteral("bench.pdf"));
    return bench::runChildVariant(variant, file,
                                  {{QStringLiteral("engine"), [&](double *build) { return runEngine(rows, file, build); }},
                                   {QStringLiteral("bare"), [&](double *) { return runBare(rows, file, true); }},
                                   {QStringLiteral("bare-text"), [&](double *) { return runBare(rows, file, false); }}});
}

} // namespace

int main(int argc, char **argv)
{
    // Without a platform already chosen, Qt runs offscreen, so no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() > 1)
        return child(args);

    QVector<bench::VariantResult> results;
    // results is indexed by this order: 0 is bare-text, 1 is bare, and 2 is engine.
    for (const QString &variant : {QStringLiteral("bare-text"), QStringLiteral("bare"), QStringLiteral("engine")}) {
        // Each variant runs as a child of this same program, so its peak memory is measured on its
        // own.
        const auto result = bench::runVariant(app.applicationFilePath(), {variant, QString::number(DefaultRows)});
        if (!result)
            return 1;
        results.append(*result);
    }
    std::printf("%d rows, 3 columns, to PDF\n", DefaultRows);
    bench::printResults(results);
    const bench::VariantResult &engine = results[2];
    const bench::VariantResult &bare = results[1];
    std::printf("engine: build %.2f s, render %.2f s\n", engine.build, engine.seconds - engine.build);
    std::printf("engine / bare (same boxes, shades, texts): %.2fx   (goal at most 1.5x)\n", engine.seconds / bare.seconds);
    std::printf("engine / bare-text (texts only):           %.2fx\n", engine.seconds / results[0].seconds);
    std::printf("engine peak RSS %.1f MB (goal under 300 MB)\n", engine.peakKb / 1024.0);
    return 0;
}
