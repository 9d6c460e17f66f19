/*
 * Prints the reliability figures on a page engine and registers that report body with the
 * catalogue. printKpiReport lays out two tables of the same KpiReport through printTable: the
 * figures per machine, then the open work orders by age, each with the plant's row last. After
 * them come foot notes, cut by wrapToWidth and kept each on one page. registerCoreReports turns
 * the report's date keys and machine id into a period and an optional machine, then passes
 * computeKpis' result to printKpiReport.
 */
#include "app/corereports.h"

#include "app/helpers.h"
#include "app/kpi.h"
#include "app/session.h"
#include "reports/pageengine.h"
#include "reports/reportcatalogue.h"
#include "reports/reportlayouts.h"
#include "reports/reporttables.h"
#include "stores/purchasereports.h"

namespace tamsel {

using namespace tamsel::reports;

namespace {

// A table: its titles, then a shaded-by-line row per machine and the plant's row last.
void printTable(PageEngine &engine, const QVector<Column> &columns, const KpiReport &report,
                const std::function<QStringList(const KpiFigures &)> &cells)
{
    // The title row and every data row call keepFooterClear and defineColumns first, so each line
    // is laid on this table's columns.
    keepFooterClear(engine);
    defineColumns(engine, columns);
    printTitleRow(engine, columns);
    // Rows are shaded by line, and cells are printed tab by tab in the order the cells function
    // returns them, which must match the columns.
    auto row = [&](const KpiFigures &f) {
        keepFooterClear(engine);
        defineColumns(engine, columns);
        engine.ShadeRowByLine();
        for (const QString &c : cells(f))
            engine.PrintTab(c);
        engine.CrLf();
    };
    for (const KpiFigures &f : report.machines)
        row(f);
    row(report.plant);
}

// A paragraph cut into lines no wider than width (inches) at the engine's font, nor than the
// columns a text file gives that width.
QStringList wrapToWidth(const PageEngine &engine, const QString &text, double width)
{
    // A line has to fit two limits: the engine's measured width in inches, and the character count
    // a text file allows for that width.
    const int columns = int(width * TextColumnsPerInch);
    QStringList lines;
    QString line;
    // Words are split on single spaces with empty parts dropped, so runs of spaces collapse. A
    // line is closed only when it already holds a word, which means a word wider than the limit
    // still gets a line of its own instead of being lost.
    for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (!line.isEmpty() && (engine.TextWidth(longer) > width || longer.size() > columns)) {
            lines << line;
            line = word;
        } else {
            line = longer;
        }
    }
    if (!line.isEmpty())
        lines << line;
    return lines;
}

// The date a report parameter's key (YYYYMMDD) names.
QDate keyDate(const QString &key) { return QDate::fromString(key, QStringLiteral("yyyyMMdd")); }

} // namespace

void printKpiReport(PageEngine &engine, const KpiReport &report)
{
    // The counters are reset so that RecordsProcessed ends up counting only the machine rows of
    // this report.
    resetRecordCounters();
    const Justify R = Justify::Right;
    // The Equipment column starts 0.4 in from the left, the same indent the heading and notes use.
    const QVector<Column> figures = {{QStringLiteral("Equipment"), 1.8, Justify::Left, 0.4},
                                     {QStringLiteral("Failures"), 1.1, R},
                                     {QStringLiteral("MTBF Days"), 1.2, R},
                                     {QStringLiteral("MTTR Hours"), 1.3, R},
                                     {QStringLiteral("Availability"), 1.5, R},
                                     {QStringLiteral("PM Compliance"), 1.7, R},
                                     {QStringLiteral("Open WOs"), 1.1, R}};
    printTable(engine, figures, report, [](const KpiFigures &f) {
        // The plant's row is marked by an equipid of 0 and is left out of RecordsProcessed.
        if (f.equipid != 0)   // the plant's row is no record
            ++session().RecordsProcessed;
        return QStringList{f.equipcode, QString::number(f.failures), kpiNumber(f.mtbfDays), kpiNumber(f.mttrHours),
                           kpiPercent(f.availability),
                           kpiPercent(f.pmCompliance) + (f.pmsByIssueDate > 0 ? QStringLiteral("*") : QString()),
                           QString::number(f.openWorkOrders)};
    });

    engine.CrLf();
    keepFooterClear(engine);
    engine.PrintLeft(report.lastCounted.isValid()
                         ? QStringLiteral("Open Work Orders By Age On %1").arg(DateTextFromDate(report.lastCounted))
                         : QStringLiteral("Open Work Orders By Age"),
                     0.4);
    engine.CrLf();
    engine.CrLf();
    const QVector<Column> ages = {{QStringLiteral("Equipment"), 1.8, Justify::Left, 0.4},
                                  {QStringLiteral("0-7 Days"), 1.1, R},
                                  {QStringLiteral("8-30 Days"), 1.2, R},
                                  {QStringLiteral("31-90 Days"), 1.3, R},
                                  {QStringLiteral("Over 90 Days"), 1.5, R}};
    // Each machine's backlog is expected to hold four counts, in the order of the four age
    // columns.
    printTable(engine, ages, report, [](const KpiFigures &f) {
        QStringList c{f.equipcode};
        for (qint64 n : f.backlog)
            c << QString::number(n);
        return c;
    });

    // The foot: what the period counted, then how each figure is worked out.
    QStringList notes;
    // If counting stopped before the period's end, the note says so. If there is no last counted
    // day, the whole period lies after today. A period that is fully counted gets no note.
    if (report.lastCounted.isValid() && report.lastCounted < report.to)
        notes << QStringLiteral("Counted up to %1 (today); the later days of the period are not counted.")
                     .arg(DateTextFromDate(report.lastCounted));
    else if (!report.lastCounted.isValid())
        notes << QStringLiteral("The period is after today: nothing is counted.");
    if (report.plant.pmsByIssueDate > 0)
        notes << QStringLiteral("* %1 of the PMs judged were issued before due days were kept and are counted by "
                                "their issue date.")
                     .arg(report.plant.pmsByIssueDate);
    if (report.plant.pmsInTime > 0)
        notes << QStringLiteral("%1 PMs due in the period are open and still within their time: not counted yet.")
                     .arg(report.plant.pmsInTime);
    notes << QStringLiteral("How the figures are worked out:");
    notes << kpiDefinitions();
    engine.CrLf();
    const double width = engine.GetPageWidth() - 1.4;   // 0.4 in from the left, 1 in clear on the right
    for (const QString &note : notes) {
        const QStringList lines = wrapToWidth(engine, note, width);
        // If the paragraph plus the footer would not fit in the lines left, a new page is started
        // first, so a note is split only when it is longer than a whole page.
        if (engine.LinesLeft() <= FooterLines + int(lines.size()))   // a paragraph on one page
            engine.NewPage();
        for (const QString &line : lines) {
            keepFooterClear(engine);
            engine.PrintLeft(line, 0.4);
            engine.CrLf();
        }
    }
}

void registerCoreReports()
{
    registerPurchaseReports();
    // Registered under the name "reliability-figures"; the purchase reports are registered first
    // by their own function.
    registerRuleBody(QStringLiteral("reliability-figures"), [](PageEngine &engine, ReportTables &tables,
                                                               const ParamValues &params) {
        // Without dates, as `tamsel-cli kpi`: the 365 days up to today.
        QDate to = keyDate(params.toKey), from = keyDate(params.fromKey);
        // Both ends of the period are counted, so to minus 364 days gives 365 days in all, the
        // same default as the kpi command.
        if (!to.isValid())
            to = now().date();
        if (!from.isValid())
            from = to.addDays(-364);
        // The period is checked after the defaults are filled in, so a From date alone that lies
        // after today is refused.
        if (from > to)
            throw TamselError(QStringLiteral("The From date must not be after the To date."));
        // No machine chosen: every machine.  A machine the box did not find: none.
        const std::optional<qint64> machine =
            params.equipId == 0 ? std::nullopt : std::optional<qint64>(params.equipId);
        // An equipId of 0 means every machine. Any other id is passed on as the one machine, and
        // an id that matches no machine gives a report with no machine rows.
        printKpiReport(engine, computeKpis(tables.database(), from, to, machine));
    });
}

} // namespace tamsel
