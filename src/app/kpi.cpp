/*
 * Reckons maintenance figures for a date period from the database: failures, down hours, MTBF,
 * MTTR, availability, PM compliance and the open work-order backlog, for each machine, for the
 * whole plant and for each month, and writes them as CSV, as an aligned text and as definitions.
 * computeKpis runs its queries (equipment, asset log, issued PMs, work orders) into one Sums per
 * machine, and finish turns each Sums into KpiFigures; the plant adds up every listed machine.
 * Days after today, taken from now(), never count, because lastCountedDay ends the period there.
 * backlogByWeek counts open work orders at each week's end apart from the report.
 */
#include "app/kpi.h"
#include "app/csvfile.h"
#include "app/helpers.h"
#include "data/database.h"
#include "data/schema.h"
#include <QMap>
#include <algorithm>
#include <cmath>

namespace tamsel {

// HR.MIN to hours: the two digits after the point are minutes. For 2.30: whole 2, round(0.30 *
// 100) = 30, 30 / 60 = 0.5, so 2.5. The rounding keeps a stored 0.2999… from giving 29 minutes.
// The log query's SQL does the same sum per entry.
double hoursFromHrMin(double hrMin)
{
    const double whole = std::trunc(hrMin);
    return whole + std::round((hrMin - whole) * 100.0) / 60.0;
}

// A tenth of the interval in whole days, at least 1: 30 gives 3, 5 gives 0 and so 1, and an
// interval of 0 or below also gives 1.
int pmGraceDays(qint64 intervalDays) { return int(std::max<qint64>(1, intervalDays / 10)); }

namespace {

constexpr double DayHours = 24.0;

// What one machine (or one month) adds up to.
struct Sums {
    // The number of log entries with a failure code; each entry is one failure, however many are
    // on one day.
    qint64 failures = 0;
    double unplanned = 0, planned = 0;
    // pmsDue are the judged PMs and pmsOnTime those among them closed by their deadline; pmsInTime
    // are open PMs still within their grace and not judged; pmsByIssueDate are judged PMs placed
    // by issue date.
    qint64 pmsDue = 0, pmsOnTime = 0, pmsInTime = 0, pmsByIssueDate = 0;
    qint64 open = 0;
    // Open work orders by age: 0-7, 8-30, 31-90 and over 90 days. The last slot holds whatever the
    // first three leave, undated ones included.
    std::array<qint64, 4> backlog{};

    // Adds every field. It puts a log day into a machine and into its month, and machines into the
    // plant.
    void add(const Sums &o)
    {
        failures += o.failures;
        unplanned += o.unplanned;
        planned += o.planned;
        pmsDue += o.pmsDue;
        pmsOnTime += o.pmsOnTime;
        pmsInTime += o.pmsInTime;
        pmsByIssueDate += o.pmsByIssueDate;
        open += o.open;
        for (size_t i = 0; i < backlog.size(); ++i)
            backlog[i] += o.backlog[i];
    }
};

// Empty when the divisor is 0 or below, so MTTR without failures and compliance without PMs due
// stay blank rather than dividing by zero.
std::optional<double> ratio(double a, double b)
{
    if (b <= 0)
        return std::nullopt;
    return a / b;
}

// Up hours per failure, in days. The up hours are floored at 0. Example: (240 - 8) / 3 / 24 =
// 3.22.
std::optional<double> mtbf(double periodHours, double unplanned, qint64 failures)
{
    if (failures <= 0)
        return std::nullopt;
    return std::max(0.0, periodHours - unplanned) / double(failures) / DayHours;
}

// Clamped to 0..1. Empty with no hours, as for a period after today, where periodHours is 0.
std::optional<double> availability(double periodHours, double down)
{
    if (periodHours <= 0)
        return std::nullopt;
    return std::clamp((periodHours - down) / periodHours, 0.0, 1.0);
}

// periodHours is one machine's hours for a machine, and the sum over all machines for the plant.
// This is why the plant's MTBF is total up hours over total failures.
void finish(KpiFigures &f, const Sums &s, double periodHours)
{
    f.failures = s.failures;
    f.periodHours = periodHours;
    f.unplannedHours = s.unplanned;
    f.plannedHours = s.planned;
    f.mtbfDays = mtbf(periodHours, s.unplanned, s.failures);
    f.mttrHours = ratio(s.unplanned, double(s.failures));
    f.availability = availability(periodHours, s.unplanned + s.planned);
    f.pmsDue = s.pmsDue;
    f.pmsOnTime = s.pmsOnTime;
    f.pmsInTime = s.pmsInTime;
    f.pmsByIssueDate = s.pmsByIssueDate;
    f.pmCompliance = ratio(double(s.pmsOnTime), double(s.pmsDue));
    f.openWorkOrders = s.open;
    f.backlog = s.backlog;
}

// A blank cell, not "0", for a figure that has no value.
QString fixed(const std::optional<double> &v, int decimals)
{
    return v ? QString::number(*v, 'f', decimals) : QString();
}

// Only the first ten characters are read, so "2026-03-02 10:15:00" gives 03/02; any text not in
// ISO form gives an invalid date.
QDate storedDay(const QString &text) { return QDate::fromString(text.left(10), Qt::ISODate); }

// The last day counted for a period: its last day, or today when that is later; invalid when
// the period starts after today.
QDate lastCountedDay(const QDate &from, const QDate &to)
{
    if (!from.isValid() || !to.isValid() || to < from)
        return QDate();
    // Example: 03/01 to 03/31 asked on 03/10 gives 03/10; asked on 04/02 it gives 03/31.
    const QDate last = std::min(to, now().date());
    return last >= from ? last : QDate();
}

qint64 daysBetween(const QDate &first, const QDate &last)
{
    // Counts both ends: 03/01 to 03/10 is 10 days. It is 0 when either date is invalid or the last
    // is before the first.
    return first.isValid() && last.isValid() && last >= first ? first.daysTo(last) + 1 : 0;
}

// A work order whose Closed is NULL counts as not closed.
QString notClosed(Database &db) { return "COALESCE(" + db.quoted("Closed") + ", 0) = 0"; }
// A work order's close day is kept (closed before close days were kept: not).
QString closeDayKept(Database &db)
{
    return "(" + db.quoted("closeday") + " IS NOT NULL AND " + db.quoted("closeday") + " <> '')";
}

} // namespace

KpiReport computeKpis(Database &db, const QDate &from, const QDate &to, std::optional<qint64> equipid)
{
    KpiReport report;
    report.from = from;
    report.to = to;
    report.lastCounted = lastCountedDay(from, to);
    const QDate last = report.lastCounted;
    // Hours for one machine: 10 counted days give 240. With no counted day this is 0, and the
    // period-based figures come out empty.
    const double periodHours = double(daysBetween(from, last)) * DayHours;
    const QString fromKey = from.toString(Qt::ISODate), toKey = to.toString(Qt::ISODate),
                  lastKey = last.toString(Qt::ISODate);
    // Each name is quoted through db.quoted, so the same SQL text serves either backend.
    auto q = [&db](const QString &name) { return db.quoted(name); };

    // The machines, in code order.
    struct Machine {
        qint64 id;
        QString code, description;
    };
    std::vector<Machine> machines;
    // Every machine is read even when one is asked for, because the plant figures cover them all.
    db.select("SELECT " + q("equipid") + ", " + q("equipcode") + ", " + q("description") + " FROM " + q("equipment"), {},
              [&](const Database::Row &r) {
                  machines.push_back({r.integer(0), r.text(1).trimmed(), r.text(2).trimmed()});
              });
    // Sorted by trimmed code, with the id breaking ties, so the report's row order is the same on
    // every run.
    std::stable_sort(machines.begin(), machines.end(), [](const Machine &a, const Machine &b) {
        return a.code < b.code || (a.code == b.code && a.id < b.id);
    });

    QMap<qint64, Sums> sums;
    // The months of the period, for the machine asked for or every machine.
    QMap<QDate, Sums> months;
    // One entry for the first of each month from from's month through to's month, even months
    // after today. None are made when the period is invalid. Example: 01/15 to 03/10 gives
    // January, February and March.
    for (QDate m(from.year(), from.month(), 1); from.isValid() && to >= from && m <= to; m = m.addMonths(1))
        months.insert(m, Sums{});

    // The log up to the last counted day, a row per machine and day: the failure entries' hours
    // and count, the other entries' hours.  A day holds 24 hours at most, the failures' first.
    const bool pg = db.backend() == Backend::PostgreSQL;
    const QString h = q("hours");
    // The integer part of the stored HR.MIN hours, written per backend; hrs then adds the minutes
    // as sixtieths, as hoursFromHrMin does.
    const QString whole = pg ? "trunc(" + h + ")" : "CAST(" + h + " AS INTEGER)";
    const QString hrs = "(" + whole + " + ROUND((" + h + " - " + whole + ") * 100) / 60.0)";
    // A failure code made only of blanks does not count as a failure.
    const QString failed = "(" + q("Failurecode") + " IS NOT NULL AND TRIM(" + q("Failurecode") + ") <> '')";
    // Skipped when no day is counted. The log dates are compared with ISO keys up to lastKey, so
    // future entries are left out.
    if (last.isValid())
        db.select("SELECT " + q("equipid") + ", " + q("logdate") + ", SUM(CASE WHEN " + failed + " THEN " + hrs +
                      " ELSE 0 END), SUM(CASE WHEN " + failed + " THEN 0 ELSE " + hrs + " END), SUM(CASE WHEN " +
                      failed + " THEN 1 ELSE 0 END) FROM " + q("assetlog") + " WHERE " + q("logdate") + " >= ? AND " +
                      q("logdate") + " <= ? GROUP BY " + q("equipid") + ", " + q("logdate"),
                  {fromKey, lastKey}, [&](const Database::Row &r) {
                      const qint64 id = r.integer(0);
                      Sums day;
                      // A day holds 24 hours, failures first, and planned hours get only what is
                      // left. Example: 20 unplanned and 10 planned give 20 and 4; one failure
                      // entry of 30 gives 24.
                      day.unplanned = std::clamp(r.number(2), 0.0, DayHours);
                      day.planned = std::clamp(r.number(3), 0.0, DayHours - day.unplanned);
                      day.failures = r.integer(4);
                      // Added to every machine, whichever one is asked for, because the plant
                      // needs all of them; the month totals only take the asked machine.
                      sums[id].add(day);
                      const QDate d = storedDay(r.text(1));
                      // Days whose month has no entry, or whose log date cannot be read, add
                      // nothing to the months.
                      if ((!equipid || *equipid == id) && d.isValid()) {
                          auto m = months.find(QDate(d.year(), d.month(), 1));
                          if (m != months.end())
                              m->add(day);
                      }
                  });

    // The issued PMs due in the period: by the day they fell due, or, issued before due days
    // were kept, by their issue date.  Each judged by its close day against its due day and the
    // grace its master PM's interval gives; an open one still within that time is not judged.
    {
        const QString p = q("pmissue"), m = q("masterpm");
        // The interval of the master PM it came from; for one issued before that was kept, of
        // the machine's master PM of the same name.
        const QString byName = "(SELECT MAX(m." + q("freqnum") + ") FROM " + m + " m WHERE m." + q("equipid") +
                               " = p." + q("equipid") + " AND TRIM(m." + q("pmname") + ") = TRIM(p." + q("pmname") +
                               "))";
        // The interval comes from the master PM the issue points to by pmid. When there is none,
        // it is the largest freqnum among the machine's master PMs with the same trimmed name. It
        // is NULL when neither exists.
        const QString interval = "COALESCE((SELECT m." + q("freqnum") + " FROM " + m + " m WHERE m." + q("mpmid") +
                                 " = p." + q("pmid") + "), " + byName + ")";
        // The window is from..to, not from..last, so a PM due after today is read; if it is open
        // it counts only as in time.
        const QString sql = "SELECT p." + q("equipid") + ", p." + q("issuedate") + ", p." + q("dueday") + ", p." +
                            q("closeday") + ", COALESCE(p." + q("pmclose") + ", 0), " + interval + " FROM " + p +
                            " p WHERE (p." + q("dueday") + " >= ? AND p." + q("dueday") + " <= ?) OR ((p." +
                            q("dueday") + " IS NULL OR p." + q("dueday") + " = '') AND p." + q("issuedate") +
                            " >= ? AND p." + q("issuedate") + " <= ?)";
        const QDate today = now().date();
        db.select(sql, {fromKey, toKey, fromKey, toKey},
                  [&](const Database::Row &r) {
                      Sums &s = sums[r.integer(0)];
                      const QDate dueDay = storedDay(r.text(2));
                      const bool byIssue = !dueDay.isValid();
                      const QDate due = byIssue ? storedDay(r.text(1)) : dueDay;
                      if (!due.isValid())
                          return;
                      // With no interval found, the grace is 1 day.
                      const QDate deadline = due.addDays(pmGraceDays(r.isNull(5) ? 0 : r.integer(5)));
                      const bool closed = r.integer(4) != 0;
                      const QDate closeDay = storedDay(r.text(3));
                      // Example: a 30-day PM due 03/03 has its deadline on 03/06. Still open on
                      // 03/05, it is only in time; still open on 03/07, it is judged and counts
                      // late.
                      if (!closed && today <= deadline) {
                          ++s.pmsInTime;
                          return;
                      }
                      // Every PM that reaches here is judged, an open one past its deadline
                      // included; it then counts as due but not on time.
                      ++s.pmsDue;
                      if (byIssue)
                          ++s.pmsByIssueDate;
                      // Closed before close days were kept: its day is not known, it counts on time.
                      if (closed && (!closeDay.isValid() || closeDay <= deadline))
                          ++s.pmsOnTime;
                  });
    }

    // Work orders open on the last counted day, by their age then: one closed after it was
    // open then.  One closed before close days were kept counts as closed.
    if (last.isValid()) {
        const QString c = q("created");
        // Open on the last counted day: not closed, or closed with a close day after it. Closed
        // ones without a close day are left out.
        const QString open =
            "(" + notClosed(db) + " OR (" + closeDayKept(db) + " AND " + q("closeday") + " > ?))";
        // The age cut-offs, bound in order: 0-7 is created on or after d7, 8-30 is from d30 up to
        // d7, 31-90 is from d90 up to d30. Example: with last 02/28, d7 is 02/21 and d30 is 01/29,
        // so a work order created 02/10 falls in 8-30.
        const QString d7 = last.addDays(-7).toString(Qt::ISODate), d30 = last.addDays(-30).toString(Qt::ISODate),
                      d90 = last.addDays(-90).toString(Qt::ISODate);
        db.select("SELECT " + q("equipid") + ", COUNT(*), SUM(CASE WHEN " + c + " >= ? THEN 1 ELSE 0 END), SUM(CASE WHEN " +
                      c + " >= ? AND " + c + " < ? THEN 1 ELSE 0 END), SUM(CASE WHEN " + c + " >= ? AND " + c +
                      " < ? THEN 1 ELSE 0 END) FROM " + q("workorder") + " WHERE " + open + " AND (" + c +
                      " IS NULL OR " + c + " <= ?) GROUP BY " + q("equipid"),
                  {d7, d30, d7, d90, d30, lastKey, lastKey}, [&](const Database::Row &r) {
                      Sums &s = sums[r.integer(0)];
                      s.open = r.integer(1);
                      s.backlog = {r.integer(2), r.integer(3), r.integer(4), 0};
                      // The rest is over 90 days, which includes work orders with no created date,
                      // since their CASE tests give 0.
                      s.backlog[3] = s.open - s.backlog[0] - s.backlog[1] - s.backlog[2];
                  });
    }

    // The plant: every machine in the equipment list, whichever one is asked for.
    Sums plant;
    // Only machines in the equipment list reach the plant; the log rows of any other equipid do
    // not.
    for (const Machine &m : machines) {
        const Sums s = sums.value(m.id);
        plant.add(s);
        if (equipid && m.id != *equipid)
            continue;
        KpiFigures f;
        f.equipid = m.id;
        f.equipcode = m.code;
        f.description = m.description;
        finish(f, s, periodHours);
        report.machines.push_back(f);
    }
    report.plant.equipcode = QStringLiteral("PLANT");
    report.plant.description = QStringLiteral("The whole plant");
    // The plant's hours are one machine's hours times the machine count: 2 machines and 10 days
    // give 480.
    finish(report.plant, plant, periodHours * double(machines.size()));

    // Months cover the asked machine alone, or every machine.
    const double machinesCounted = equipid ? 1.0 : double(machines.size());
    for (auto m = months.begin(); m != months.end(); ++m) {
        const QDate first = std::max(from, m.key());
        // Each month is clipped to the period and to the last counted day. A month wholly after
        // today has an invalid end, so it gets 0 hours and empty figures. Example: from 01/15,
        // January counts 17 days.
        const QDate end = last.isValid() ? std::min(last, m.key().addMonths(1).addDays(-1)) : QDate();
        const double hours = double(daysBetween(first, end)) * DayHours * machinesCounted;
        KpiMonth month;
        month.month = m.key();
        month.failures = m->failures;
        month.downHours = m->unplanned + m->planned;
        month.availability = availability(hours, month.downHours);
        month.mtbfDays = mtbf(hours, m->unplanned, m->failures);
        report.months.push_back(month);
    }
    return report;
}

// Open work orders at each week's end. The weeks end at from + 6, then every 7 days while before
// the last counted day, and last of all on that day. Example: 03/01 to a last day of 03/17 gives
// 03/07, 03/14 and 03/17. An empty list comes back when no day is counted.
std::vector<KpiWeek> backlogByWeek(Database &db, const QDate &from, const QDate &to, std::optional<qint64> equipid)
{
    std::vector<KpiWeek> weeks;
    const QDate last = lastCountedDay(from, to);
    if (!last.isValid())
        return weeks;
    for (QDate end = from.addDays(6); end < last; end = end.addDays(7))
        weeks.push_back({end, 0});
    weeks.push_back({last, 0});

    // Work orders that are open, or were closed on a known day, by the day they were created
    // (none: before every week); those closed, by their close day.  Open on a day: created by
    // then, not yet closed.  A close day before the created day is taken as the created day.
    auto q = [&db](const QString &name) { return db.quoted(name); };
    const QString c = q("created");
    const QString machine = equipid ? " AND " + q("equipid") + " = ?" : QString();
    // Both queries take the same binds: the last counted day, then the machine when one is asked
    // for.
    QVariantList binds{last.toString(Qt::ISODate)};
    if (equipid)
        binds << *equipid;
    QMap<QDate, qint64> created, closed;
    qint64 undated = 0;
    // Work orders created by the last day, open or closed on a known day. Those without a created
    // date count as open from the first week; closed ones without a close day are left out of both
    // queries.
    db.select("SELECT " + c + ", COUNT(*) FROM " + q("workorder") + " WHERE (" + c + " IS NULL OR " + c +
                  " <= ?) AND (" + notClosed(db) + " OR " + closeDayKept(db) + ")" + machine + " GROUP BY " + c,
              binds, [&](const Database::Row &r) {
                  const QDate d = storedDay(r.text(0));
                  if (d.isValid())
                      created[d] += r.integer(1);
                  else
                      undated += r.integer(1);
              });
    db.select("SELECT " + c + ", " + q("closeday") + ", COUNT(*) FROM " + q("workorder") + " WHERE NOT (" +
                      notClosed(db) + ") AND " + closeDayKept(db) + " AND (" + c + " IS NULL OR " + c +
                      " <= ?)" + machine + " GROUP BY " + c + ", " + q("closeday"),
                  binds, [&](const Database::Row &r) {
                      const QDate made = storedDay(r.text(0)), shut = storedDay(r.text(1));
                      if (shut.isValid())
                          closed[made.isValid() ? std::max(made, shut) : shut] += r.integer(2);
                  });
    // QMap keeps its keys in date order, so one forward pass over each map gives running totals.
    // Open at a week's end is the number created by then minus the number closed by then. Example:
    // 5 created and 2 closed by 03/07 give 3.
    qint64 opened = undated, shut = 0;
    auto nextCreated = created.cbegin();
    auto nextClosed = closed.cbegin();
    for (KpiWeek &w : weeks) {
        for (; nextCreated != created.cend() && nextCreated.key() <= w.end; ++nextCreated)
            opened += nextCreated.value();
        for (; nextClosed != closed.cend() && nextClosed.key() <= w.end; ++nextClosed)
            shut += nextClosed.value();
        w.open = opened - shut;
    }
    return weeks;
}

// A header row, one row per listed machine, then the plant row. The cells follow the header's
// order, and the four backlog counts come last.
QByteArray kpiCsv(const KpiReport &report)
{
    QByteArray out;
    appendCsvRecord(out, {QStringLiteral("equipcode"), QStringLiteral("failures"), QStringLiteral("mtbf_days"),
                          QStringLiteral("mttr_hours"), QStringLiteral("availability"), QStringLiteral("pm_compliance"),
                          QStringLiteral("open_work_orders"), QStringLiteral("period_hours"),
                          QStringLiteral("unplanned_hours"), QStringLiteral("planned_hours"), QStringLiteral("pms_due"),
                          QStringLiteral("pms_on_time"), QStringLiteral("pms_in_time"),
                          QStringLiteral("pms_by_issue_date"), QStringLiteral("backlog_0_7"),
                          QStringLiteral("backlog_8_30"), QStringLiteral("backlog_31_90"),
                          QStringLiteral("backlog_over_90")});
    auto row = [&out](const KpiFigures &f) {
        QStringList cells{f.equipcode,
                          QString::number(f.failures),
                          fixed(f.mtbfDays, 2),
                          fixed(f.mttrHours, 2),
                          fixed(f.availability, 4),
                          fixed(f.pmCompliance, 4),
                          QString::number(f.openWorkOrders),
                          fixed(f.periodHours, 2),
                          fixed(f.unplannedHours, 2),
                          fixed(f.plannedHours, 2),
                          QString::number(f.pmsDue),
                          QString::number(f.pmsOnTime),
                          QString::number(f.pmsInTime),
                          QString::number(f.pmsByIssueDate)};
        for (qint64 n : f.backlog)
            cells << QString::number(n);
        appendCsvRecord(out, cells);
    };
    for (const KpiFigures &f : report.machines)
        row(f);
    row(report.plant);
    return out;
}

// Two decimals, or "-" with no value.
QString kpiNumber(const std::optional<double> &value)
{
    return value ? QString::number(*value, 'f', 2) : QStringLiteral("-");
}

// A rate as a percentage with two decimals: 0.9583 gives "95.83%", and no value gives "-".
QString kpiPercent(const std::optional<double> &rate)
{
    return rate ? QString::number(*rate * 100.0, 'f', 2) + QLatin1Char('%') : QStringLiteral("-");
}

QString kpiText(const KpiReport &report)
{
    QString out = QStringLiteral("Reliability from %1 to %2\n")
                      .arg(report.from.toString(Qt::ISODate), report.to.toString(Qt::ISODate));
    auto line = [&out](const QStringList &cells) {
        // One width per column, seven for seven cells. The negative first width left-aligns the
        // machine code in 20 places, which is why the code is cut to 20; the others are
        // right-aligned.
        static const int widths[] = {-20, 9, 10, 11, 13, 14, 11};
        for (int i = 0; i < cells.size(); ++i)
            out += (i ? QStringLiteral("  ") : QString()) + QStringLiteral("%1").arg(cells.at(i), widths[i]);
        out += QLatin1Char('\n');
    };
    line({QStringLiteral("Machine"), QStringLiteral("Failures"), QStringLiteral("MTBF days"),
          QStringLiteral("MTTR hours"), QStringLiteral("Availability"), QStringLiteral("PM compliance"),
          QStringLiteral("Open WOs")});
    auto row = [&](const KpiFigures &f) {
        // The star marks compliance that includes PMs counted by their issue date; the footnote
        // below explains it.
        line({f.equipcode.left(20), QString::number(f.failures), kpiNumber(f.mtbfDays), kpiNumber(f.mttrHours), kpiPercent(f.availability),
              kpiPercent(f.pmCompliance) + (f.pmsByIssueDate > 0 ? QStringLiteral("*") : QString()),
              QString::number(f.openWorkOrders)});
    };
    for (const KpiFigures &f : report.machines)
        row(f);
    row(report.plant);
    // Shown only when today cut the period short.
    if (report.lastCounted.isValid() && report.lastCounted < report.to)
        out += QStringLiteral("Counted up to %1 (today); the later days are not counted.\n")
                   .arg(report.lastCounted.toString(Qt::ISODate));
    if (report.plant.pmsByIssueDate > 0)
        out += QStringLiteral("* %1 of the PMs judged were issued before due days were kept and are counted by "
                              "their issue date.\n")
                   .arg(report.plant.pmsByIssueDate);
    const auto &b = report.plant.backlog;
    // arg fills the lowest-numbered marker first, so b[0] to b[3] go to %1 to %4 and the date to
    // %5.
    out += QStringLiteral("Open work orders by age on %5: 0-7 days %1, 8-30 days %2, 31-90 days %3, over 90 days %4\n")
               .arg(b[0])
               .arg(b[1])
               .arg(b[2])
               .arg(b[3])
               .arg(report.lastCounted.isValid() ? report.lastCounted.toString(Qt::ISODate) : QStringLiteral("-"));
    return out;
}

// The report's definitions, one paragraph each, with worked examples that follow the formulas
// computeKpis uses.
QStringList kpiDefinitions()
{
    return {
        QStringLiteral("Period hours: 24 x the days of the period up to today, never the future. Example: "
                       "03/01/2026 to 03/31/2026 asked on 03/10/2026 counts 10 days, 240 hours a machine."),
        QStringLiteral("Failure: a log entry in the period with a failure code; each entry is one event. Example: "
                       "two entries with a failure code on 03/02 are two failures."),
        QStringLiteral("Down time: unplanned, the hours (HR.MIN: 2.30 is 2.5 hours) of failure entries; planned, of "
                       "entries without a failure code. A machine's day holds at most 24 hours, unplanned first. "
                       "Example: failure entries of 2.30 and 1.30 on 03/02 and 4.00 on 03/05 are 8 unplanned "
                       "hours; an entry of 2.00 without a code on 03/07 is 2 planned hours; one entry of 30.00 "
                       "counts 24."),
        QStringLiteral("MTBF (days) = (period hours - unplanned hours) / failures / 24, blank without a failure; "
                       "the plant's: the machines' up hours together / their failures together / 24. Example: "
                       "(240 - 8) / 3 / 24 = 3.22 days; one failure of 1 hour in 365 days: (8760 - 1) / 1 / 24 = "
                       "364.96 days."),
        QStringLiteral("MTTR (hours) = unplanned hours / failures, blank without a failure. Example: 8 / 3 = 2.67 "
                       "hours."),
        QStringLiteral("Availability = (period hours - unplanned and planned hours) / period hours, from 0 to "
                       "100%; blank for a plant without machines or a period after today. Example: "
                       "(240 - 8 - 2) / 240 = 95.83%."),
        QStringLiteral("PM compliance = issued PMs due in the period and closed on time / issued PMs due in the "
                       "period. On time: closed no later than the due day + a tenth of the PM's interval in whole "
                       "days, at least 1; an open PM still within that time is not counted yet. PMs issued before "
                       "due days were kept are counted by their issue date and marked *. Example: a 30-day PM due "
                       "03/03 may be closed up to 03/06: closed 03/06 it is on time, closed 03/07 late; one of each "
                       "gives 1 / 2 = 50.00%."),
        QStringLiteral("Backlog: work orders created by the period's last counted day and open on it, by their age "
                       "on that day: 0-7, 8-30, 31-90, over 90 days (no date: over 90); one closed after that day "
                       "counts as open. Example: for 02/01/2026 to 02/28/2026 a work order created 02/10 and "
                       "closed 03/02 is open on 02/28, 18 days old (8-30)."),
    };
}

// Wraps each paragraph word by word into width minus the indent; continued lines start with two
// blanks. Lines are joined with a newline and the indent, so the caller writes the indent before
// the first line. A word longer than the room stands alone on its line.
QString kpiDefinitionsText(int width, const QString &indent)
{
    QStringList lines;
    const int room = width - int(indent.size());
    for (const QString &paragraph : kpiDefinitions()) {
        QString line;
        for (const QString &word : paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (!line.isEmpty() && line.size() + 1 + word.size() > room) {
                lines << line;
                line = QStringLiteral("  ") + word;
            } else {
                line = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            }
        }
        lines << line;
    }
    return lines.join(QLatin1Char('\n') + indent);
}

} // namespace tamsel
