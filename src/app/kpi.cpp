#include "app/kpi.h"
#include "app/csvfile.h"
#include "data/database.h"
#include "data/schema.h"
#include <QMap>
#include <algorithm>
#include <cmath>

namespace tamsel {

double hoursFromHrMin(double hrMin)
{
    const double whole = std::trunc(hrMin);
    return whole + std::round((hrMin - whole) * 100.0) / 60.0;
}

namespace {

// What one machine's log adds up to in the period.
struct LogSums {
    qint64 failures = 0;
    QDate firstFailure, lastFailure;
    double downHours = 0, failureHours = 0;
    qint64 pmsIssued = 0, pmsClosed = 0;
    qint64 open = 0;
    std::array<qint64, 4> backlog{};
};

std::optional<double> ratio(double a, double b)
{
    if (b <= 0)
        return std::nullopt;
    return a / b;
}

void finish(KpiFigures &f, const LogSums &s, qint64 gapDays, qint64 gaps, double periodHours)
{
    f.failures = s.failures;
    f.downHours = s.downHours;
    f.failureHours = s.failureHours;
    f.mtbfDays = gaps > 0 ? std::optional<double>(double(gapDays) / double(gaps)) : std::nullopt;
    f.mttrHours = ratio(s.failureHours, double(s.failures));
    f.availability = periodHours > 0 ? std::optional<double>(1.0 - s.downHours / periodHours) : std::nullopt;
    f.pmsIssued = s.pmsIssued;
    f.pmsClosed = s.pmsClosed;
    f.pmCompliance = ratio(double(s.pmsClosed), double(s.pmsIssued));
    f.openWorkOrders = s.open;
    f.backlog = s.backlog;
}

QString fixed(const std::optional<double> &v, int decimals)
{
    return v ? QString::number(*v, 'f', decimals) : QString();
}

} // namespace

KpiReport computeKpis(Database &db, const QDate &from, const QDate &to, std::optional<qint64> equipid)
{
    KpiReport report;
    report.from = from;
    report.to = to;
    const QString fromKey = from.toString(Qt::ISODate), toKey = to.toString(Qt::ISODate);
    const qint64 days = from.isValid() && to.isValid() && to >= from ? from.daysTo(to) + 1 : 0;
    const double periodHours = double(days) * 24.0;
    auto q = [&db](const QString &name) { return db.quoted(name); };

    // The machines, in code order.
    struct Machine {
        qint64 id;
        QString code, description;
    };
    std::vector<Machine> machines;
    db.select("SELECT " + q("equipid") + ", " + q("equipcode") + ", " + q("description") + " FROM " + q("equipment"), {},
              [&](const Database::Row &r) {
                  machines.push_back({r.integer(0), r.text(1).trimmed(), r.text(2).trimmed()});
              });
    std::stable_sort(machines.begin(), machines.end(), [](const Machine &a, const Machine &b) {
        return a.code < b.code || (a.code == b.code && a.id < b.id);
    });

    QMap<qint64, LogSums> sums;
    QMap<QDate, KpiMonth> months;
    for (QDate m(from.year(), from.month(), 1); days > 0 && m <= to; m = m.addMonths(1))
        months.insert(m, KpiMonth{m, 0, 0, std::nullopt});
    qint64 plantGapDays = 0, plantGaps = 0;

    // The log, a row per machine and day: the hours of every entry, those of the failure
    // entries, and whether any entry that day has a failure code.
    const bool pg = db.backend() == Backend::PostgreSQL;
    const QString h = q("hours");
    const QString whole = pg ? "trunc(" + h + ")" : "CAST(" + h + " AS INTEGER)";
    const QString hrs = "(" + whole + " + ROUND((" + h + " - " + whole + ") * 100) / 60.0)";
    const QString failed = "(" + q("Failurecode") + " IS NOT NULL AND TRIM(" + q("Failurecode") + ") <> '')";
    db.select("SELECT " + q("equipid") + ", " + q("logdate") + ", SUM(" + hrs + "), SUM(CASE WHEN " + failed + " THEN " +
                  hrs + " ELSE 0 END), MAX(CASE WHEN " + failed + " THEN 1 ELSE 0 END) FROM " + q("assetlog") +
                  " WHERE " + q("logdate") + " >= ? AND " + q("logdate") + " <= ? GROUP BY " + q("equipid") + ", " +
                  q("logdate") + " ORDER BY " + q("equipid") + ", " + q("logdate"),
              {fromKey, toKey}, [&](const Database::Row &r) {
                  LogSums &s = sums[r.integer(0)];
                  const QDate day = QDate::fromString(r.text(1).left(10), Qt::ISODate);
                  s.downHours += r.number(2);
                  s.failureHours += r.number(3);
                  const bool failure = r.integer(4) != 0;
                  if (failure) {
                      if (s.failures > 0 && day.isValid() && s.lastFailure.isValid()) {
                          plantGapDays += s.lastFailure.daysTo(day);
                          ++plantGaps;
                      }
                      if (s.failures == 0)
                          s.firstFailure = day;
                      s.lastFailure = day;
                      ++s.failures;
                  }
                  if (day.isValid()) {
                      auto m = months.find(QDate(day.year(), day.month(), 1));
                      if (m != months.end()) {
                          m->downHours += r.number(2);
                          m->failures += failure ? 1 : 0;
                      }
                  }
              });

    db.select("SELECT " + q("equipid") + ", COUNT(*), SUM(CASE WHEN COALESCE(" + q("pmclose") +
                  ", 0) <> 0 THEN 1 ELSE 0 END) FROM " + q("pmissue") + " WHERE " + q("issuedate") + " >= ? AND " +
                  q("issuedate") + " <= ? GROUP BY " + q("equipid"),
              {fromKey, toKey}, [&](const Database::Row &r) {
                  LogSums &s = sums[r.integer(0)];
                  s.pmsIssued = r.integer(1);
                  s.pmsClosed = r.integer(2);
              });

    // Open work orders by age on the period's last day.
    const QString c = q("created");
    const QString d7 = to.addDays(-7).toString(Qt::ISODate), d30 = to.addDays(-30).toString(Qt::ISODate),
                  d90 = to.addDays(-90).toString(Qt::ISODate);
    db.select("SELECT " + q("equipid") + ", COUNT(*), SUM(CASE WHEN " + c + " >= ? THEN 1 ELSE 0 END), SUM(CASE WHEN " +
                  c + " >= ? AND " + c + " < ? THEN 1 ELSE 0 END), SUM(CASE WHEN " + c + " >= ? AND " + c +
                  " < ? THEN 1 ELSE 0 END) FROM " + q("workorder") + " WHERE (" + q("Closed") + " IS NULL OR " +
                  q("Closed") + " = 0) AND (" + c + " IS NULL OR " + c + " <= ?) GROUP BY " + q("equipid"),
              {d7, d30, d7, d90, d30, toKey}, [&](const Database::Row &r) {
                  LogSums &s = sums[r.integer(0)];
                  s.open = r.integer(1);
                  s.backlog = {r.integer(2), r.integer(3), r.integer(4), 0};
                  s.backlog[3] = s.open - s.backlog[0] - s.backlog[1] - s.backlog[2];
              });

    LogSums plant;
    for (auto it = sums.cbegin(); it != sums.cend(); ++it) {
        const LogSums &s = it.value();
        plant.failures += s.failures;
        plant.downHours += s.downHours;
        plant.failureHours += s.failureHours;
        plant.pmsIssued += s.pmsIssued;
        plant.pmsClosed += s.pmsClosed;
        plant.open += s.open;
        for (size_t i = 0; i < 4; ++i)
            plant.backlog[i] += s.backlog[i];
    }
    const double machineCount = double(std::max<size_t>(machines.size(), 1));
    for (const Machine &m : machines) {
        if (equipid && m.id != *equipid)
            continue;
        KpiFigures f;
        f.equipid = m.id;
        f.equipcode = m.code;
        f.description = m.description;
        const LogSums s = sums.value(m.id);
        const qint64 gaps = s.failures > 1 ? s.failures - 1 : 0;
        finish(f, s, gaps > 0 ? s.firstFailure.daysTo(s.lastFailure) : 0, gaps, periodHours);
        report.machines.push_back(f);
    }
    report.plant.equipcode = QStringLiteral("PLANT");
    report.plant.description = QStringLiteral("The whole plant");
    finish(report.plant, plant, plantGapDays, plantGaps, periodHours * machineCount);

    for (auto m = months.begin(); m != months.end(); ++m) {
        const QDate first = std::max(from, m.key()), last = std::min(to, m.key().addMonths(1).addDays(-1));
        const double hours = double(first.daysTo(last) + 1) * 24.0 * machineCount;
        m->availability = hours > 0 ? std::optional<double>(1.0 - m->downHours / hours) : std::nullopt;
        report.months.push_back(*m);
    }
    return report;
}

QByteArray kpiCsv(const KpiReport &report)
{
    QByteArray out;
    appendCsvRecord(out, {QStringLiteral("equipcode"), QStringLiteral("failures"), QStringLiteral("mtbf_days"),
                          QStringLiteral("mttr_hours"), QStringLiteral("availability"), QStringLiteral("pm_compliance"),
                          QStringLiteral("open_work_orders")});
    auto row = [&out](const KpiFigures &f) {
        appendCsvRecord(out, {f.equipcode, QString::number(f.failures), fixed(f.mtbfDays, 2), fixed(f.mttrHours, 2),
                              fixed(f.availability, 4), fixed(f.pmCompliance, 4), QString::number(f.openWorkOrders)});
    };
    for (const KpiFigures &f : report.machines)
        row(f);
    row(report.plant);
    return out;
}

QString kpiText(const KpiReport &report)
{
    QString out = QStringLiteral("Reliability from %1 to %2\n")
                      .arg(report.from.toString(Qt::ISODate), report.to.toString(Qt::ISODate));
    auto line = [&out](const QStringList &cells) {
        static const int widths[] = {-20, 9, 10, 11, 13, 14, 11};
        for (int i = 0; i < cells.size(); ++i)
            out += (i ? QStringLiteral("  ") : QString()) + QStringLiteral("%1").arg(cells.at(i), widths[i]);
        out += QLatin1Char('\n');
    };
    line({QStringLiteral("Machine"), QStringLiteral("Failures"), QStringLiteral("MTBF days"),
          QStringLiteral("MTTR hours"), QStringLiteral("Availability"), QStringLiteral("PM compliance"),
          QStringLiteral("Open WOs")});
    auto pct = [](const std::optional<double> &v) { return v ? QString::number(*v * 100.0, 'f', 2) + "%" : QStringLiteral("-"); };
    auto num = [](const std::optional<double> &v) { return v ? QString::number(*v, 'f', 2) : QStringLiteral("-"); };
    auto row = [&](const KpiFigures &f) {
        line({f.equipcode.left(20), QString::number(f.failures), num(f.mtbfDays), num(f.mttrHours), pct(f.availability),
              pct(f.pmCompliance), QString::number(f.openWorkOrders)});
    };
    for (const KpiFigures &f : report.machines)
        row(f);
    row(report.plant);
    const auto &b = report.plant.backlog;
    out += QStringLiteral("Open work orders by age: 0-7 days %1, 8-30 days %2, 31-90 days %3, over 90 days %4\n")
               .arg(b[0]).arg(b[1]).arg(b[2]).arg(b[3]);
    return out;
}

} // namespace tamsel
