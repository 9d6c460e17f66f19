#pragma once
// Reliability figures for a period, per machine and for the plant, by the definitions the
// maintenance profession reads them by (docs/reliability.md works an example of each):
//   counted days     the period's days up to today, never the future; period hours = 24 a day;
//   failure          a log entry in the period with a failure code: each entry one event;
//   down time        unplanned: the HR.MIN hours of failure entries; planned: of entries without
//                    a failure code; a machine's day holds at most 24 hours, unplanned first;
//   MTBF (days)      (period hours - unplanned hours) / failures / 24, none without a failure;
//                    the plant's: the machines' up hours together / their failures together;
//   MTTR (hours)     unplanned hours / failures;
//   availability     (period hours - all down hours) / period hours, within 0..1; none without
//                    counted hours (an empty plant, a period wholly in the future);
//   PM compliance    issued PMs due in the period closed on time / those due, on time being
//                    closed no later than the due day + a tenth of the PM's interval (at least
//                    one day); an open PM still within that time is not judged yet; a PM issued
//                    before due days were kept is counted by its issue date, and counted apart;
//   backlog          work orders created by the period's last counted day and open on it (one
//                    closed later counts as open then), by their age on that day (0-7, 8-30,
//                    31-90, over 90 days; no date: over 90).
// Read with aggregates through Database::select; the period's dates are bound.

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace tamsel {

class Database;

struct KpiFigures {
    qint64 equipid = 0;        // 0 for the plant
    QString equipcode;         // "PLANT" for the plant
    QString description;
    qint64 failures = 0;
    std::optional<double> mtbfDays;      // none without a failure
    std::optional<double> mttrHours;     // none without a failure
    double periodHours = 0;              // 24 a counted day (the plant's: every machine's)
    double unplannedHours = 0;           // failure entries' down time, a day's capped
    double plannedHours = 0;             // the other entries' down time, a day's capped
    std::optional<double> availability;  // 0..1; none without counted hours
    qint64 pmsDue = 0;                   // due in the period and judged (on time or late)
    qint64 pmsOnTime = 0;
    qint64 pmsInTime = 0;                // due in the period, open, still within their time
    qint64 pmsByIssueDate = 0;           // of those judged: without a due day, counted by issue date
    std::optional<double> pmCompliance;  // none when no PM was judged
    qint64 openWorkOrders = 0;
    std::array<qint64, 4> backlog{};     // 0-7, 8-30, 31-90, over 90 days
};

// One month of the period for the machine asked for, or the plant.
struct KpiMonth {
    QDate month;               // its first day
    qint64 failures = 0;
    double downHours = 0;      // planned and unplanned
    std::optional<double> availability;
    std::optional<double> mtbfDays;
};

// The open work orders at the end of one week of the period (the last may be shorter).
struct KpiWeek {
    QDate end;
    qint64 open = 0;
};

struct KpiReport {
    QDate from, to;
    QDate lastCounted;                  // to, or today when to is later; invalid when from is later
    std::vector<KpiFigures> machines;   // in equipment code order
    KpiFigures plant;
    std::vector<KpiMonth> months;       // month by month: the machine asked for, or the plant
};

// The down time an HR.MIN figure stands for, in hours: 2.30 is 2.5 hours.
double hoursFromHrMin(double hrMin);

// The days after its due day a PM of this interval may be closed and still be on time: a
// tenth of the interval in whole days, at least one (an unknown interval: one).
int pmGraceDays(qint64 intervalDays);

// A figure as every table of the figures shows it: two decimals ("12.50"), a rate as a
// percentage ("97.25%"), "-" where the period gives none.
QString kpiNumber(const std::optional<double> &value);
QString kpiPercent(const std::optional<double> &rate);

// Every machine (or the one equipid) over [from, to], both days included.  The plant's row
// covers every machine whichever one is asked for.  Raises DbError when the store fails.
KpiReport computeKpis(Database &db, const QDate &from, const QDate &to, std::optional<qint64> equipid = {});

// The open work orders (of one machine, or every machine) at the end of each week of [from, to]
// counted from its first day, up to its last counted day.
std::vector<KpiWeek> backlogByWeek(Database &db, const QDate &from, const QDate &to,
                                   std::optional<qint64> equipid = {});

// The CSV: equipcode,failures,mtbf_days,mttr_hours,availability,pm_compliance,open_work_orders,
// then period_hours,unplanned_hours,planned_hours,pms_due,pms_on_time,pms_in_time,
// pms_by_issue_date,backlog_0_7,backlog_8_30,backlog_31_90,backlog_over_90;
// a row per machine, the plant's last.  Figures to two (days, hours) or four (fractions)
// decimals; a figure that is not defined is an empty cell.
QByteArray kpiCsv(const KpiReport &report);
// The same as an aligned table of text for a terminal.
QString kpiText(const KpiReport &report);

// The definitions, each a paragraph with its worked example, as the report's foot, the
// command's help and docs/reliability.md give them.
QStringList kpiDefinitions();
// The same for a terminal: each paragraph cut at `width` columns, every line after the first
// starting with `indent` (the first line's indent is the caller's), a paragraph's later lines
// two columns further in.
QString kpiDefinitionsText(int width, const QString &indent);

} // namespace tamsel
