#include "app/corereports.h"

#include "app/helpers.h"
#include "app/kpi.h"
#include "app/session.h"
#include "reports/pageengine.h"
#include "reports/reportcatalogue.h"
#include "reports/reportlayouts.h"
#include "reports/reporttables.h"

namespace tamsel {

using namespace tamsel::reports;

namespace {

QString days(const std::optional<double> &v) { return v ? QString::number(*v, 'f', 2) : QStringLiteral("-"); }
QString percent(const std::optional<double> &v)
{
    return v ? QString::number(*v * 100.0, 'f', 2) + QLatin1Char('%') : QStringLiteral("-");
}

// A table: its titles, then a shaded-by-line row per machine and the plant's row last.
void printTable(PageEngine &engine, const QVector<Column> &columns, const KpiReport &report,
                const std::function<QStringList(const KpiFigures &)> &cells)
{
    keepFooterClear(engine);
    defineColumns(engine, columns);
    printTitleRow(engine, columns);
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

// The date a report parameter's key (YYYYMMDD) names.
QDate keyDate(const QString &key) { return QDate::fromString(key, QStringLiteral("yyyyMMdd")); }

} // namespace

void printKpiReport(PageEngine &engine, const KpiReport &report)
{
    resetRecordCounters();
    const Justify R = Justify::Right;
    const QVector<Column> figures = {{QStringLiteral("Equipment"), 1.8, Justify::Left, 0.4},
                                     {QStringLiteral("Failures"), 1.1, R},
                                     {QStringLiteral("MTBF Days"), 1.2, R},
                                     {QStringLiteral("MTTR Hours"), 1.3, R},
                                     {QStringLiteral("Availability"), 1.5, R},
                                     {QStringLiteral("PM Compliance"), 1.7, R},
                                     {QStringLiteral("Open WOs"), 1.1, R}};
    printTable(engine, figures, report, [](const KpiFigures &f) {
        if (f.equipid != 0)   // the plant's row is no record
            ++session().RecordsProcessed;
        return QStringList{f.equipcode, QString::number(f.failures), days(f.mtbfDays), days(f.mttrHours),
                           percent(f.availability), percent(f.pmCompliance), QString::number(f.openWorkOrders)};
    });

    engine.CrLf();
    keepFooterClear(engine);
    engine.PrintLeft(QStringLiteral("Open Work Orders By Age On %1").arg(DateTextFromDate(report.to)), 0.4);
    engine.CrLf();
    engine.CrLf();
    const QVector<Column> ages = {{QStringLiteral("Equipment"), 1.8, Justify::Left, 0.4},
                                  {QStringLiteral("0-7 Days"), 1.1, R},
                                  {QStringLiteral("8-30 Days"), 1.2, R},
                                  {QStringLiteral("31-90 Days"), 1.3, R},
                                  {QStringLiteral("Over 90 Days"), 1.5, R}};
    printTable(engine, ages, report, [](const KpiFigures &f) {
        QStringList c{f.equipcode};
        for (qint64 n : f.backlog)
            c << QString::number(n);
        return c;
    });
}

void registerCoreReports()
{
    registerRuleBody(QStringLiteral("reliability-figures"), [](PageEngine &engine, ReportTables &tables,
                                                               const ParamValues &params) {
        // Without dates, as `tamsel-cli kpi`: the 365 days up to today.
        QDate to = keyDate(params.toKey), from = keyDate(params.fromKey);
        if (!to.isValid())
            to = now().date();
        if (!from.isValid())
            from = to.addDays(-364);
        if (from > to)
            throw TamselError(QStringLiteral("The From date must not be after the To date."));
        // No machine chosen: every machine.  A machine the box did not find: none.
        const std::optional<qint64> machine =
            params.equipId == 0 ? std::nullopt : std::optional<qint64>(params.equipId);
        printKpiReport(engine, computeKpis(tables.database(), from, to, machine));
    });
}

} // namespace tamsel
