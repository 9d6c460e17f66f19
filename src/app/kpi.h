#pragma once
// Reliability figures for a period, per machine and for the plant (each defined in
// docs/reliability.md):
//   a failure       a day on which a machine's down-time log holds at least one entry with a
//                   failure code (several such entries on one day are one failure);
//   MTBF            the mean number of days between a machine's consecutive failures in the
//                   period; the plant's: the mean over every such gap of every machine;
//   MTTR            the failure entries' down time (HR.MIN hours, 2.30 = 2.5 hours) per failure;
//   availability    1 - down time of every log entry / hours in the period (24 a day);
//   PM compliance   PMs issued in the period that are closed / PMs issued in the period;
//   backlog         work orders created on or before the period's last day and still open,
//                   by their age on that day (0-7, 8-30, 31-90, over 90 days; no date: over 90).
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
    std::optional<double> mtbfDays;      // none with fewer than two failures
    std::optional<double> mttrHours;     // none without a failure
    double downHours = 0;                // every entry's down time
    double failureHours = 0;             // the failure entries' down time
    std::optional<double> availability;  // none for an empty period
    qint64 pmsIssued = 0, pmsClosed = 0;
    std::optional<double> pmCompliance;  // none when no PM was issued
    qint64 openWorkOrders = 0;
    std::array<qint64, 4> backlog{};     // 0-7, 8-30, 31-90, over 90 days
};

struct KpiMonth {
    QDate month;               // its first day
    qint64 failures = 0;
    double downHours = 0;
    std::optional<double> availability;
};

struct KpiReport {
    QDate from, to;
    std::vector<KpiFigures> machines;   // in equipment code order
    KpiFigures plant;
    std::vector<KpiMonth> months;       // the plant's figures month by month
};

// The down time an HR.MIN figure stands for, in hours: 2.30 is 2.5 hours.
double hoursFromHrMin(double hrMin);

// Every machine (or the one equipid) over [from, to], both days included.  The plant's row
// covers every machine whichever one is asked for.  Raises DbError when the store fails.
KpiReport computeKpis(Database &db, const QDate &from, const QDate &to, std::optional<qint64> equipid = {});

// The CSV: equipcode,failures,mtbf_days,mttr_hours,availability,pm_compliance,open_work_orders,
// a row per machine, the plant's last.  Figures to two (days, hours) or four (fractions)
// decimals; a figure that is not defined is an empty cell.
QByteArray kpiCsv(const KpiReport &report);
// The same as an aligned table of text for a terminal.
QString kpiText(const KpiReport &report);

} // namespace tamsel
