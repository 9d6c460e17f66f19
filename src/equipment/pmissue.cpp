/*
 * Issues preventive-maintenance work from the master PMs, reprints what was issued for a day, and
 * forecasts and lists due and overdue PMs. A master PM falls due by calendar (a start date plus
 * whole-day intervals), by a meter (once the use counted reaches its next due value), or by
 * whichever comes first. PmIssueRun reads the machines and masters, then within one database write
 * decides each master's due day. In that write it inserts one pmissue row per PM issued, moves
 * meter PMs' next due values on, and reads back the new row ids; sheets are printed from what it
 * kept. PmReprint reads back a day's rows, and pmForecast and meterPmOutlooks project due days
 * without writing.
 */
#include "equipment/pmissue.h"
#include "app/helpers.h"
#include "data/database.h"
#include "data/schema.h"
#include "data/tablecursor.h"
#include "data/bulkinsert.h"
#include "equipment/meters.h"
#include "reports/reportcatalogue.h"
#include "reports/reporttables.h"
#include "reports/pmreports.h"
#include <QHash>
#include <QSet>
#include <algorithm>
#include <QRegularExpression>
#include <cmath>

namespace tamsel {

// A duration in HR.MIN as sheets and lists show it: two decimals ("1.30", never "1.3", which
// reads as 1 h 03 min); a text that is no number shows as it is.
QString hoursMinutesText(const QString &stored)
{
    bool number = false;
    // "1.3" parses to 1.3 and shows as "1.30"; a text such as "two hours" is no number and shows
    // trimmed as typed.
    const double hours = stored.trimmed().toDouble(&number);
    return number ? NumberText(hours, 2) : stored.trimmed();
}

const char *const NoPmsDueText = "Sorry, there does not seem to be any PM's to print.";

bool pmIsDue(const QDate &start, qint64 interval, const QDate &day)
{
    if (!start.isValid() || !day.isValid() || interval <= 0)
        return false;
    // days is negative before the start, so no earlier day is due. With interval 7, the day 14
    // days after the start is due (14 % 7 = 0) and the day 15 after is not.
    const qint64 days = start.daysTo(day);
    return days >= 0 && days % interval == 0;
}

namespace {

// A stored start date (YYYY-MM-DD); an invalid date for anything else.
QDate storedDate(const QString &stored) { return QDate::fromString(stored.trimmed(), Qt::ISODate); }

// A stored interval as a whole number of days; nullopt when it is none.
std::optional<qint64> storedInterval(const QString &stored)
{
    // Whole numbers parse first; a decimal text counts only without a fraction. "30" and "30.0"
    // give 30, while "30.5" and "abc" give nullopt.
    bool ok = false;
    const qint64 n = stored.trimmed().toLongLong(&ok);
    if (ok)
        return n;
    const double d = stored.trimmed().toDouble(&ok);
    if (ok && d == double(qint64(d)))
        return qint64(d);
    return std::nullopt;
}

QStringList memoLines(const QString &memo)
{
    QStringList lines;
    // Any line-end style splits the memo, blank lines are dropped and kept lines are trimmed, so
    // "a\r\n\r\n b" gives "a" and "b".
    for (const QString &line : memo.split(QRegularExpression(QStringLiteral("\r\n|\n|\r"))))
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    return lines;
}

} // namespace

// An empty result means the start parses as an ISO date and the interval as a whole number of 1 or
// more, which the issue and forecast code below then relies on. Otherwise every problem found is
// joined with " and " into one text.
QString masterPmProblem(const QString &storedStart, const QString &storedInterval)
{
    const QString interval = storedInterval.trimmed();
    QStringList problems;
    if (interval.isEmpty())
        problems << QStringLiteral("it has no interval (How Many days?)");
    else if (const auto n = tamsel::storedInterval(interval); !n)
        problems << QStringLiteral("its interval \"%1\" is not a whole number of days").arg(interval);
    else if (*n <= 0)
        problems << QStringLiteral("its interval %1 is not 1 day or more").arg(*n);
    if (storedStart.trimmed().isEmpty())
        problems << QStringLiteral("it has no start date");
    else if (!storedDate(storedStart).isValid())
        problems << QStringLiteral("its start date \"%1\" is not a valid date").arg(storedStart.trimmed());
    return problems.join(QStringLiteral(" and "));
}

namespace {

// The last day a master PM falls due on or before `day`; invalid when `day` lies before its start.
QDate lastDueOnOrBefore(const QDate &start, qint64 interval, const QDate &day)
{
    if (day < start)
        return QDate();
    const qint64 days = start.daysTo(day);
    // Rounding down to a whole interval: 10 days after the start with interval 7 gives the day 7
    // days after the start.
    return start.addDays(days - days % interval);
}

// The first day a master PM falls due on or after `day`.
QDate firstDueOnOrAfter(const QDate &start, qint64 interval, const QDate &day)
{
    if (day <= start)
        return start;
    const qint64 days = start.daysTo(day);
    // Rounding up to a whole interval: 10 days after the start with interval 7 gives (10 + 6) / 7
    // * 7 = 14 days after it.
    return start.addDays((days + interval - 1) / interval * interval);
}

// How many days from `from` to `to` (both included) a master PM falls due on.
qint64 dueDaysBetween(const QDate &start, qint64 interval, const QDate &from, const QDate &to)
{
    const QDate first = firstDueOnOrAfter(start, interval, from);
    // Counting from the first due day: with the first due 14 days after the start, to at 30 days
    // after it and interval 7, the result is 16 / 7 + 1 = 3 (days 14, 21 and 28).
    return first > to ? 0 : first.daysTo(to) / interval + 1;
}

// One masterpm row as read. Texts are kept as stored and trimmed where they are used. Duration and
// interval are empty when null, and meterNext is absent when null.
struct Master {
    qint64 pmId, equipId;
    QString pmName, category, codeDesc, duration, start, interval, instructions, attach;
    qint64 meterId = 0;
    double meterEvery = 0;
    std::optional<double> meterNext;
    QString dueBy, meterFrom;
};

// The master PMs of one machine or of every machine, in the order of their machine.
std::vector<Master> readMasters(Database &db, const std::optional<qint64> &machine)
{
    std::vector<Master> masters;
    const TableDef &def = *findTable(QStringLiteral("masterpm"));
    auto q = [&db](const char *name) { return db.quoted(QLatin1String(name)); };
    // The placeholders run past %9, so the text is filled in three arg calls. The first fills %1
    // to %9, the second the two lowest left, %10 (attach) and %11 (the table name), and the third
    // %12 to %16.
    const QString sql = QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %12, %13, %14, %15, %16 FROM %11")
                            .arg(q("mpmid"), q("equipid"), q("pmname"), q("category"), q("codedesc"), q("duration"),
                                 q("startdate"), q("freqnum"), q("instructions"))
                            .arg(q("attach"), q("masterpm"))
                            .arg(q("meterid"), q("meterevery"), q("meternext"), q("dueby"), q("meterfrom")) +
                        (machine ? QStringLiteral(" WHERE %1 = ?").arg(q("equipid")) : QString()) +
                        db.indexOrderSql(def, QStringLiteral("equipid"));
    db.select(sql, machine ? QVariantList{*machine} : QVariantList{}, [&](const Database::Row &r) {
        Master m{r.integer(0), r.integer(1), r.text(2), r.text(3), r.text(4),
                 r.isNull(5) ? QString() : r.text(5), r.text(6), r.isNull(7) ? QString() : r.text(7),
                 r.text(8), r.text(9)};
        m.meterId = r.integer(10);
        m.meterEvery = r.number(11);
        // A null meternext stays absent, so the first due value falls back to one interval of
        // units (meterEvery).
        if (!r.isNull(12))
            m.meterNext = r.number(12);
        m.dueBy = r.text(13);
        m.meterFrom = r.text(14);
        masters.push_back(std::move(m));
    });
    return masters;
}

QHash<qint64, QString> machineCodes(Database &db, const std::optional<qint64> &machine)
{
    QHash<qint64, QString> codes;
    // Codes are keyed by equipid with trailing blanks removed; looking up an id with no row gives
    // an empty text.
    db.select(QStringLiteral("SELECT equipid, equipcode FROM equipment") +
                  (machine ? QStringLiteral(" WHERE equipid = ?") : QString()),
              machine ? QVariantList{*machine} : QVariantList{},
              [&](const Database::Row &r) { codes.insert(r.integer(0), TrimTrailing(r.text(1))); });
    return codes;
}

QString isoDay(const QDate &d) { return d.toString(Qt::ISODate); }

// Issue runs of several copies one after the other: on SQLite the write itself holds the
// whole file; a server is asked for a lock of the run's own, held to the end of the write.
void lockIssueRuns(Database &db)
{
    // On PostgreSQL a transaction-scoped advisory lock with a fixed key is taken and held until
    // the write's transaction ends. Two issue runs on a server therefore follow one another, each
    // reading what the other issued. Other backends take nothing here.
    if (db.backend() == Backend::PostgreSQL)
        db.exec(QStringLiteral("SELECT pg_advisory_xact_lock(7310452029)"));
}

QString plural(qint64 n, const char *one, const char *many)
{
    // plural(1, ...) gives "1 occurrence missed" and plural(3, ...) gives "3 occurrences missed".
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}

} // namespace

PmDueBy pmDueBy(const QString &stored)
{
    // Letter case and blanks are ignored; any other text, an empty one included, means the
    // calendar.
    const QString t = stored.trimmed().toUpper();
    if (t == QLatin1String("METER"))
        return PmDueBy::Meter;
    if (t == QLatin1String("FIRST"))
        return PmDueBy::First;
    return PmDueBy::Calendar;
}

PmMeterFrom pmMeterFrom(const QString &stored)
{
    // Only CLOSING counts from the closing; any other text counts from the issue.
    return stored.trimmed().toUpper() == QLatin1String("CLOSING") ? PmMeterFrom::Closing : PmMeterFrom::Issue;
}

// All of it runs in one write. The next due value moves on only for a closed issue that is the
// latest of its master PM, where that master counts a meter from the closing with an Every above
// 0. Returns the new value, or nullopt when nothing was changed.
std::optional<double> settleMeterPmClosed(Database &db, qint64 pmissId, const QDateTime &closedAt)
{
    std::optional<double> next;
    db.write([&] {
        qint64 pmId = 0;
        bool closed = false;
        db.select(QStringLiteral("SELECT pmid, pmclose FROM pmissue WHERE pmissid = ?"), {pmissId},
                  [&](const Database::Row &r) {
                      pmId = r.integer(0);
                      // pmclose is read as text and judged by storedBoolean; a null one counts as
                      // open.
                      closed = !r.isNull(1) && storedBoolean(QVariant(r.text(1)));
                  });
        if (pmId <= 0 || !closed)
            return;
        // A later issue of the same master PM counts on from its own issue or closing.
        bool later = false;
        db.select(QStringLiteral("SELECT COUNT(*) FROM pmissue WHERE pmid = ? AND pmissid > ?"), {pmId, pmissId},
                  [&](const Database::Row &r) { later = r.integer(0) > 0; });
        if (later)
            return;
        qint64 meterId = 0;
        double every = 0;
        QString dueBy, from;
        db.select(QStringLiteral("SELECT meterid, meterevery, dueby, meterfrom FROM masterpm WHERE mpmid = ?"), {pmId},
                  [&](const Database::Row &r) {
                      meterId = r.integer(0);
                      every = r.number(1);
                      dueBy = r.text(2);
                      from = r.text(3);
                  });
        // A calendar-only PM, one counting from the issue, one with no meter or one with no Every
        // keeps its stored next due value.
        if (meterId <= 0 || !(every > 0) || pmDueBy(dueBy) == PmDueBy::Calendar ||
            pmMeterFrom(from) != PmMeterFrom::Closing)
            return;
        // The use counted at the last reading at or before the closing (across a reset the
        // use counts on, so a meter replaced since the issue is counted right).
        std::optional<double> total;
        // Only readings at or before the closing time are taken, latest first; the time is bound
        // in meterTimeText's form.
        db.select(QStringLiteral("SELECT total FROM meterreading WHERE meterid = ? AND readat <= ? ORDER BY readat DESC "
                                 "LIMIT 1"),
                  {meterId, meterTimeText(closedAt)}, [&](const Database::Row &r) {
                      if (!total)
                          total = r.number(0);
                  });
        if (!total)
            return;
        // A total of 1200 at the closing with Every 500 sets the next due value to 1700.
        next = *total + every;
        db.exec(QStringLiteral("UPDATE masterpm SET meternext = ? WHERE mpmid = ?"), {*next, pmId});
    });
    return next;
}

QString meterPmProblem(qint64 meterId, double every, bool meterKnown)
{
    QStringList problems;
    // A meter id of 0 or less, or one not found for the PM's machine, counts as no meter.
    if (meterId <= 0 || !meterKnown)
        problems << QStringLiteral("it names no meter of its machine");
    // Written as !(every > 0), so 0, negative values and NaN all fail.
    if (!(every > 0))
        problems << QStringLiteral("it has no number of units (Every) above 0");
    return problems.join(QStringLiteral(" and "));
}

namespace {

// A master PM's problems: the calendar's, the meter's, or both, as it is due by.
QString pmProblem(const Master &m, const QHash<qint64, Meter> &meters)
{
    // A PM due by calendar is checked only on its dates, one due by meter only on its meter, and
    // one due by whichever comes first on both.
    const PmDueBy by = pmDueBy(m.dueBy);
    QStringList problems;
    if (by != PmDueBy::Meter)
        if (const QString p = masterPmProblem(m.start, m.interval); !p.isEmpty())
            problems << p;
    if (by != PmDueBy::Calendar) {
        const auto meter = meters.constFind(m.meterId);
        // A meter belonging to another machine is taken as unknown.
        const bool known = meter != meters.constEnd() && meter->equipId == m.equipId;
        if (const QString p = meterPmProblem(m.meterId, m.meterEvery, known); !p.isEmpty())
            problems << p;
    }
    return problems.join(QStringLiteral(" and "));
}

// The meters (of one machine, or every machine) by their number.
QHash<qint64, Meter> metersById(Database &db, const std::optional<qint64> &machine)
{
    QHash<qint64, Meter> meters;
    db.select(QStringLiteral("SELECT meterid, equipid, metername, unit, rollover FROM meter") +
                  (machine ? QStringLiteral(" WHERE equipid = ?") : QString()),
              machine ? QVariantList{*machine} : QVariantList{}, [&](const Database::Row &r) {
                  Meter m;
                  m.id = r.integer(0);
                  m.equipId = r.integer(1);
                  m.name = r.text(2).trimmed();
                  m.unit = r.text(3).trimmed();
                  // A null rollover, or one of 0 or less, leaves the meter's rollover unset.
                  if (!r.isNull(4) && r.number(4) > 0)
                      m.rollover = r.number(4);
                  meters.insert(m.id, m);
              });
    return meters;
}

// The use counted at each meter's last reading.
QHash<qint64, double> lastTotals(Database &db, const std::optional<qint64> &machine)
{
    QHash<qint64, double> totals;
    // The correlated subquery picks each meter's reading at its latest readat; with a machine
    // given, only that machine's readings are taken.
    db.select(QStringLiteral("SELECT r.meterid, r.total FROM meterreading r WHERE r.readat = (SELECT MAX(x.readat) FROM "
                             "meterreading x WHERE x.meterid = r.meterid)") +
                  (machine ? QStringLiteral(" AND r.equipid = ?") : QString()),
              machine ? QVariantList{*machine} : QVariantList{},
              [&](const Database::Row &r) { totals.insert(r.integer(0), r.number(1)); });
    return totals;
}

bool countsOnMeter(const Master &m) { return pmDueBy(m.dueBy) != PmDueBy::Calendar; }

// The master PMs (of those given) counted on a meter from the closing whose latest issue is
// still open.
QSet<qint64> awaitingClosing(Database &db, const std::vector<Master> &masters, const std::optional<qint64> &machine)
{
    QSet<qint64> awaiting;
    // The query is skipped when no given master counts a meter from the closing, and the set is
    // then empty.
    if (std::none_of(masters.begin(), masters.end(), [](const Master &m) {
            return countsOnMeter(m) && pmMeterFrom(m.meterFrom) == PmMeterFrom::Closing;
        }))
        return awaiting;
    // An issue awaits its closing when it is the highest pmissid of its pmid and its pmclose is
    // null or 0.
    db.select(QStringLiteral("SELECT p.pmid FROM pmissue p WHERE p.pmid IS NOT NULL AND (p.pmclose IS NULL OR "
                             "p.pmclose = 0) AND p.pmissid = (SELECT MAX(x.pmissid) FROM pmissue x WHERE "
                             "x.pmid = p.pmid)") +
                  (machine ? QStringLiteral(" AND p.equipid = ?") : QString()),
              machine ? QVariantList{*machine} : QVariantList{},
              [&](const Database::Row &r) { awaiting.insert(r.integer(0)); });
    return awaiting;
}

// A unit gets a leading blank so it can follow a number; no unit adds nothing.
QString unitText(const QString &unit) { return unit.isEmpty() ? QString() : QLatin1Char(' ') + unit; }

} // namespace

QString meterDueText(const IssuedPm &pm)
{
    if (!pm.byMeter)
        return QString();
    // The unit (%3) follows both the due value and the reading.
    QString text = QStringLiteral("DUE BY METER %1 at %2%3: read %4%3")
                       .arg(pm.meterName, meterNumberText(pm.meterDue), unitText(pm.meterUnit),
                            meterNumberText(pm.meterRead));
    // The passed count is added only above 1, when the reading reached more than one due value.
    if (pm.meterPassed > 1)
        text += QStringLiteral(", %1 due values passed").arg(pm.meterPassed);
    return text;
}

QString overdueText(const IssuedPm &pm)
{
    if (pm.missed <= 0)
        return QString();
    return QStringLiteral("OVERDUE since %1, %2")
        .arg(DateTextFromDate(pm.missedSince), plural(pm.missed, "occurrence missed", "occurrences missed"));
}

// The run's day is today moved by dayOffset. Today is kept on its own, since it dates the printed
// sheets.
PmIssueRun::PmIssueRun(Database &db, int dayOffset, std::optional<qint64> machine)
    : m_db(db), m_today(now().date()), m_day(m_today.addDays(dayOffset)), m_machine(machine)
{
}

void PmIssueRun::issue()
{
    // Everything is reset first, so a failed or repeated issue() never reports an earlier run's
    // results.
    m_written = false;
    m_examined = 0;
    m_alreadyIssued = 0;
    m_issued.clear();
    m_passedOver.clear();

    // The machines' codes and the master PMs, read whole first (a long read is never held
    // across the writes).
    const QHash<qint64, QString> codes = machineCodes(m_db, m_machine);
    const std::vector<Master> masters = readMasters(m_db, m_machine);
    // The meter tables are read below only when some master counts on a meter.
    const bool anyMeter = std::any_of(masters.begin(), masters.end(), countsOnMeter);

    std::vector<IssuedPm> issued;
    std::vector<PassedOverPm> passedOver;
    int examined = 0, already = 0;
    // The results are cleared at the top of the write, so they hold only what this pass decided.
    m_db.write([&] {
        issued.clear();
        passedOver.clear();
        examined = already = 0;
        lockIssueRuns(m_db);
        // What is issued already, read under the write lock: the PMs issued for the run's day
        // and, for a catch-up, each master PM's last due day issued.
        const QString machineFilter = m_machine ? QStringLiteral(" AND equipid = ?") : QString();
        // The day is bound as ISO text, the form dueday is stored and compared in.
        QVariantList binds{isoDay(m_day)};
        if (m_machine)
            binds << *m_machine;
        QSet<qint64> issuedForDay;
        m_db.select(QStringLiteral("SELECT pmid FROM pmissue WHERE dueday = ? AND pmid IS NOT NULL") + machineFilter,
                    binds, [&](const Database::Row &r) { issuedForDay.insert(r.integer(0)); });
        QHash<qint64, QDate> lastDue;
        // Catch-up only: this reads each master's latest due day ever issued. A text that is no
        // ISO date gives an invalid date, which counts as none recorded.
        if (m_catchUp)
            m_db.select(QStringLiteral("SELECT pmid, MAX(dueday) FROM pmissue WHERE pmid IS NOT NULL AND dueday IS NOT "
                                       "NULL AND dueday <> ''") +
                            machineFilter + QStringLiteral(" GROUP BY pmid"),
                        m_machine ? QVariantList{*m_machine} : QVariantList{}, [&](const Database::Row &r) {
                            lastDue.insert(r.integer(0), QDate::fromString(r.text(1).trimmed(), Qt::ISODate));
                        });

        // The meters, their last readings and the next due values, read under the write lock.
        const QHash<qint64, Meter> meters = anyMeter ? metersById(m_db, m_machine) : QHash<qint64, Meter>();
        const QHash<qint64, double> totals = anyMeter ? lastTotals(m_db, m_machine) : QHash<qint64, double>();
        QHash<qint64, std::optional<double>> nextDue;
        if (anyMeter)
            m_db.select(QStringLiteral("SELECT mpmid, meternext FROM masterpm") +
                            (m_machine ? QStringLiteral(" WHERE equipid = ?") : QString()),
                        m_machine ? QVariantList{*m_machine} : QVariantList{}, [&](const Database::Row &r) {
                            nextDue.insert(r.integer(0), r.isNull(1) ? std::nullopt : std::optional<double>(r.number(1)));
                        });

        // Master PMs counted from the closing whose latest issue is still open: their meter waits
        // for the closing, which sets the next due value.
        const QSet<qint64> awaitingClose = awaitingClosing(m_db, masters, m_machine);

        const int total = int(masters.size());
        for (const Master &m : masters) {
            ++examined;
            const QString problem = pmProblem(m, meters);
            // A master with a problem is listed as passed over and still counted in the progress.
            if (!problem.isEmpty()) {
                passedOver.push_back(PassedOverPm{m.equipId, codes.value(m.equipId), m.pmName.trimmed(), problem});
                if (m_progress)
                    m_progress(examined, total);
                continue;
            }
            const PmDueBy by = pmDueBy(m.dueBy);
            IssuedPm pm;
            bool counted = false;
            if (by != PmDueBy::Meter) {
                const QDate start = storedDate(m.start);
                // The interval parses here because pmProblem already passed over any master
                // without a usable calendar.
                const qint64 interval = *storedInterval(m.interval);
                if (pmIsDue(start, interval, m_day)) {
                    // A PM already issued for this day is counted once as already issued. counted
                    // is set, so the meter check below does not count it again.
                    if (issuedForDay.contains(m.pmId)) {
                        ++already;
                        counted = true;
                    } else {
                        pm.dueDay = m_day;
                    }
                }
                if (m_catchUp && !issuedForDay.contains(m.pmId)) {
                    // The due days that passed without an issue: after the last one issued or,
                    // with none recorded, within one interval back (never before the start).
                    const QDate last = lastDue.value(m.pmId);
                    // For example, with interval 7, no issue recorded and the run day 20 days
                    // after the start, from is max(start, day - 6), which is 14 days after the
                    // start, and to is 19 days after it. That gives one missed due day, at 14.
                    // Since day 20 itself is not due, dueDay becomes day 14.
                    const QDate from = last.isValid() ? last.addDays(1) : std::max(start, m_day.addDays(1 - interval));
                    const QDate to = m_day.addDays(-1);
                    if (from <= to) {
                        if (const qint64 missed = dueDaysBetween(start, interval, from, to); missed > 0) {
                            pm.missed = int(missed);
                            pm.missedSince = firstDueOnOrAfter(start, interval, from);
                            // A late PM whose run day is not due is issued under its latest missed
                            // due day, and its row is keyed by that day.
                            if (!pm.dueDay.isValid())
                                pm.dueDay = lastDueOnOrBefore(start, interval, to);
                        }
                    }
                }
            }
            // A meter with no reading is not judged by its meter in this run.
            if (by != PmDueBy::Calendar && totals.contains(m.meterId)) {
                // Due by its meter once the use counted reaches the next due value (none
                // stored: the first is one interval of units).
                const double read = totals.value(m.meterId);
                // The next due value read under the lock wins over the one read with the masters.
                // When neither is stored, the first due value is one Every.
                const double due = nextDue.value(m.pmId, m.meterNext).value_or(m.meterEvery);
                // pmProblem has already found this meter among those read for the machine.
                const Meter &meter = meters[m.meterId];
                const bool waits = pmMeterFrom(m.meterFrom) == PmMeterFrom::Closing && awaitingClose.contains(m.pmId);
                // A master counting from the closing whose latest issue is still open waits, even
                // when the reading has passed the due value.
                if (read >= due && !waits) {
                    if (issuedForDay.contains(m.pmId)) {
                        if (!counted)
                            ++already;
                    } else {
                        pm.dueDay = m_day;
                        pm.byMeter = true;
                        pm.meterDue = due;
                        // This counts the due values the reading has reached: due 1000, Every 250
                        // and read 1520 give floor(520 / 250) + 1 = 3 (1000, 1250 and 1500).
                        pm.meterPassed = int(std::floor((read - due) / m.meterEvery)) + 1;
                    }
                }
                // The reading is kept on any PM issued with a read meter, whether the calendar or
                // the meter made it due, so the update below counts the next due value from it.
                if (pm.dueDay.isValid()) {
                    pm.hasMeterRead = true;
                    pm.meterRead = read;
                    pm.meterName = meter.name;
                    pm.meterUnit = meter.unit;
                }
            }
            if (pm.dueDay.isValid()) {
                pm.pmId = m.pmId;
                pm.equipId = m.equipId;
                pm.equipCode = codes.value(m.equipId);
                pm.pmName = m.pmName.trimmed();
                pm.category = m.category.trimmed();
                pm.codeDesc = m.codeDesc.trimmed();
                pm.duration = m.duration.trimmed();
                pm.issueDate = m.start.trimmed();   // stored; shown in the date style below
                pm.instructions = m.instructions.trimmed();
                pm.attachments = memoLines(m.attach);
                issued.push_back(std::move(pm));
            }
            if (m_progress)
                m_progress(examined, total);
        }

        // The rows, each naming its master PM and due day: the store refuses a second one.
        qint64 lastId = 0;
        m_db.select(QStringLiteral("SELECT MAX(pmissid) FROM pmissue"), {},
                    [&](const Database::Row &r) { lastId = r.integer(0); });
        {
            // One BulkInsert takes all of this run's rows in this column order. Its scope ends
            // before the new ids are read back.
            BulkInsert rows(m_db, *findTable(QStringLiteral("pmissue")),
                            {QStringLiteral("equipid"), QStringLiteral("pmname"), QStringLiteral("category"),
                             QStringLiteral("codedesc"), QStringLiteral("duration"), QStringLiteral("issuedate"),
                             QStringLiteral("instructions"), QStringLiteral("attach"), QStringLiteral("pmid"),
                             QStringLiteral("dueday"), QStringLiteral("meterread"), QStringLiteral("meterdue"),
                             QStringLiteral("meterpassed")});
            // issued follows the order of masters with some masters left out, so one index walks
            // both lists. A master that is not the next issued one is passed by.
            size_t i = 0;
            for (const Master &m : masters) {
                if (i >= issued.size())
                    break;
                if (issued[i].pmId != m.pmId)
                    continue;
                const IssuedPm &pm = issued[i++];
                bool isNumber = false;
                const double duration = pm.duration.toDouble(&isNumber);
                // A duration that is no number and an empty issue date are stored as null. The
                // attach memo is stored as its trimmed text, not as the split lines.
                rows.insert({QVariant::fromValue<qlonglong>(pm.equipId), pm.pmName, pm.category, pm.codeDesc,
                             isNumber ? QVariant(duration) : QVariant(), pm.issueDate.isEmpty() ? QVariant() : QVariant(pm.issueDate),
                             pm.instructions, m.attach.trimmed(), QVariant::fromValue<qlonglong>(pm.pmId),
                             isoDay(pm.dueDay), pm.hasMeterRead ? QVariant(pm.meterRead) : QVariant(),
                             pm.byMeter ? QVariant(pm.meterDue) : QVariant(),
                             pm.byMeter ? QVariant(pm.meterPassed) : QVariant()});
            }
        }
        // A meter PM issued counts on from the use it was issued at (whichever made it due).
        for (const IssuedPm &pm : issued)
            if (pm.hasMeterRead)
                for (const Master &m : masters)
                    if (m.pmId == pm.pmId)
                        m_db.exec(QStringLiteral("UPDATE masterpm SET meternext = ? WHERE mpmid = ?"),
                                  {pm.meterRead + m.meterEvery, QVariant::fromValue<qlonglong>(pm.pmId)});
        // This run's rows are read back and keyed by "pmid dueday", which gives each issued PM its
        // new pmissid. A key not found leaves the id 0.
        QHash<QString, qint64> ids;
        m_db.select(QStringLiteral("SELECT pmissid, pmid, dueday FROM pmissue WHERE pmissid > ? AND pmid IS NOT NULL"),
                    {lastId}, [&](const Database::Row &r) {
                        ids.insert(QString::number(r.integer(1)) + QLatin1Char(' ') + r.text(2).trimmed(), r.integer(0));
                    });
        for (IssuedPm &pm : issued) {
            pm.id = ids.value(QString::number(pm.pmId) + QLatin1Char(' ') + isoDay(pm.dueDay));
            // The start date is turned into the display date style only after it was written as
            // stored.
            pm.issueDate = DateTextFromIso(pm.issueDate);
        }
    });
    // Kept now, or when the caller's unit of work commits (request(): its unit says so).
    m_written = !m_db.inWrite();
    m_examined = examined;
    m_alreadyIssued = already;
    m_issued = std::move(issued);
    m_passedOver = std::move(passedOver);
}

void printPmSheets(reports::PageEngine &engine, const std::vector<IssuedPm> &pms, const QString &issuer,
                   const QDate &date)
{
    // Every sheet carries the same date, the one given, in long form.
    const QString day = LongDateText(DateTextFromDate(date));
    bool first = true;
    for (const IssuedPm &pm : pms) {
        reports::PmSheet sheet;
        // The heading names the PM, the machine's numeric id and the code description. The overdue
        // and meter notes are joined by "; ".
        sheet.heading = QStringLiteral("PM - %1 - %2 - %3").arg(pm.pmName).arg(pm.equipId).arg(pm.codeDesc);
        QStringList notes;
        for (const QString &note : {overdueText(pm), meterDueText(pm)})
            if (!note.isEmpty())
                notes << note;
        sheet.overdue = notes.join(QStringLiteral("; "));
        sheet.date = day;
        sheet.assignedTo = pm.category;
        sheet.duration = hoursMinutesText(pm.duration);
        sheet.issuer = issuer.trimmed();
        // The instructions keep every line, blank ones too, unlike the attachment list.
        sheet.instructions = pm.instructions.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
        // A tradesman takes one sheet to the machine: each starts on a page of its own.
        reports::printPmSheet(engine, sheet, !first);
        first = false;
    }
}

void PmIssueRun::printSheets(reports::PageEngine &engine, const QString &issuer) const
{
    // An issue run's sheets are dated today, not the run's day.
    printPmSheets(engine, m_issued, issuer, m_today);
}

reports::ReportRequest PmIssueRun::request(const QString &issuer, const QString &caption)
{
    reports::ReportRequest r = reports::ReportRequest::startedBy(caption);
    // issue() runs inside the unit's write, so it finds itself in a write and leaves m_written
    // false until the unit ends.
    r.write = [this](reports::ReportTables &, const reports::ParamValues &) { issue(); };
    r.body = [this, issuer](reports::PageEngine &e, reports::ReportTables &, const reports::ParamValues &) {
        printSheets(e, issuer);
    };
    // All of the report's steps run in one write. On failure the results are emptied and the error
    // passed on; on success the run counts as written.
    r.unit = [this](const std::function<void()> &steps) {
        try {
            m_db.write(steps);
        } catch (...) {
            // Nothing of the run was kept: it tells of nothing issued.
            m_written = false;
            m_examined = m_alreadyIssued = 0;
            m_issued.clear();
            m_passedOver.clear();
            throw;
        }
        m_written = true;
    };
    return r;
}

// Only PMs issued in this run and the count of already issued ones appear; passed-over masters are
// reported by passedOverMessage.
QString PmIssueRun::summary() const
{
    // Each line starts with words, never a number: scripts count the PMs by the lines of
    // standard output that start with one (their pmissid).
    QStringList lines;
    if (!m_issued.empty())
        lines << QStringLiteral("PM's issued: %1.").arg(m_issued.size());
    for (const IssuedPm &pm : m_issued)
        if (pm.missed > 0)
            lines << QStringLiteral("Issued late: %1 - %2: %3").arg(pm.equipCode, pm.pmName, overdueText(pm));
    for (const IssuedPm &pm : m_issued)
        if (pm.byMeter)
            lines << QStringLiteral("Issued by meter: %1 - %2: %3").arg(pm.equipCode, pm.pmName, meterDueText(pm));
    if (m_alreadyIssued > 0)
        lines << QStringLiteral("Due PM's issued already and not issued again: %1.").arg(m_alreadyIssued);
    return lines.join(QLatin1Char('\n'));
}

// Empty when nothing was passed over. Otherwise it gives a heading and one line per master with
// its machine code, name and problems.
QString PmIssueRun::passedOverMessage() const
{
    if (m_passedOver.empty())
        return QString();
    QStringList lines;
    lines << QStringLiteral("These master PM's were passed over and not issued:");
    for (const PassedOverPm &p : m_passedOver)
        lines << QStringLiteral("%1 - %2: %3").arg(p.equipCode, p.pmName, p.problem);
    return lines.join(QLatin1Char('\n'));
}

QStringList PmIssueRun::attachments() const
{
    // The attachment lines of all issued PMs, in issue order, with duplicates kept.
    QStringList all;
    for (const IssuedPm &pm : m_issued)
        all << pm.attachments;
    return all;
}

// ------------------------------------------------------------------ reprint

PmReprint::PmReprint(Database &db, const QDate &dueDay, std::optional<qint64> machine)
    : m_db(db), m_day(dueDay), m_machine(machine)
{
}

void PmReprint::load()
{
    // Every pmissue row of the due day (and machine) is read in pmissid order, rows with no pmid
    // included, and nothing is written.
    m_pms.clear();
    const QHash<qint64, QString> codes = machineCodes(m_db, m_machine);
    QVariantList binds{isoDay(m_day)};
    if (m_machine)
        binds << *m_machine;
    m_db.select(QStringLiteral("SELECT pmissid, equipid, pmid, pmname, category, codedesc, duration, issuedate, "
                               "instructions, attach FROM pmissue WHERE dueday = ?") +
                    (m_machine ? QStringLiteral(" AND equipid = ?") : QString()) +
                    QStringLiteral(" ORDER BY pmissid"),
                binds, [&](const Database::Row &r) {
                    IssuedPm pm;
                    pm.id = r.integer(0);
                    pm.equipId = r.integer(1);
                    pm.pmId = r.integer(2);
                    pm.equipCode = codes.value(pm.equipId);
                    pm.pmName = r.text(3).trimmed();
                    pm.category = r.text(4).trimmed();
                    pm.codeDesc = r.text(5).trimmed();
                    pm.duration = r.isNull(6) ? QString() : r.text(6).trimmed();
                    pm.issueDate = DateTextFromIso(r.text(7).trimmed());
                    pm.instructions = r.text(8).trimmed();
                    pm.attachments = memoLines(r.text(9));
                    pm.dueDay = m_day;
                    m_pms.push_back(std::move(pm));
                });
}

void PmReprint::printSheets(reports::PageEngine &engine, const QString &issuer) const
{
    // Reprinted sheets are dated with their due day.
    printPmSheets(engine, m_pms, issuer, m_day);
}

reports::ReportRequest PmReprint::request(const QString &issuer, const QString &caption)
{
    reports::ReportRequest r = reports::ReportRequest::startedBy(caption);
    r.write = [this](reports::ReportTables &, const reports::ParamValues &) { load(); };
    r.body = [this, issuer](reports::PageEngine &e, reports::ReportTables &, const reports::ParamValues &) {
        printSheets(e, issuer);
    };
    return r;
}

// ------------------------------------------------------------------ forecast and overdue

std::vector<PmDue> pmForecast(Database &db, const QDate &from, const QDate &to, std::optional<qint64> machine)
{
    std::vector<PmDue> due;
    // An invalid or reversed range gives nothing.
    if (!from.isValid() || !to.isValid() || from > to)
        return due;
    const QHash<qint64, QString> codes = machineCodes(db, machine);
    QSet<QString> issued;
    // The "pmid dueday" keys issued in the range mark the forecast days that are already issued.
    db.select(QStringLiteral("SELECT pmid, dueday FROM pmissue WHERE pmid IS NOT NULL AND dueday >= ? AND dueday <= ?"),
              {isoDay(from), isoDay(to)}, [&](const Database::Row &r) {
                  issued.insert(QString::number(r.integer(0)) + QLatin1Char(' ') + r.text(1).trimmed());
              });
    for (const Master &m : readMasters(db, machine)) {
        // Meter-only masters and masters with a calendar problem give no calendar days. A master
        // due by whichever comes first gives its calendar days here and possibly a meter day
        // below.
        if (pmDueBy(m.dueBy) == PmDueBy::Meter || !masterPmProblem(m.start, m.interval).isEmpty())
            continue;
        const QDate start = storedDate(m.start);
        const qint64 interval = *storedInterval(m.interval);
        // Every due day in the range: with interval 7 and a range from 10 to 30 days after the
        // start, this gives days 14, 21 and 28.
        for (QDate d = firstDueOnOrAfter(start, interval, from); d <= to; d = d.addDays(interval))
            due.push_back(PmDue{d, m.pmId, m.equipId, codes.value(m.equipId), m.pmName.trimmed(), m.category.trimmed(),
                                m.duration.trimmed(),
                                issued.contains(QString::number(m.pmId) + QLatin1Char(' ') + isoDay(d))});
    }
    for (const MeterPmOutlook &o : meterPmOutlooks(db, now(), machine)) {
        // The meter's day, unless the calendar makes it due first.
        if (!o.byMeter.isValid() || o.byMeter < from || o.byMeter > to ||
            (o.byCalendar.isValid() && o.byCalendar < o.byMeter))
            continue;
        // A day foreseen by meter is never marked as issued.
        PmDue d{o.byMeter, o.pmId, o.equipId, o.equipCode, o.pmName, o.category, o.duration, false};
        d.meterNote = QStringLiteral("expected by meter %1: %2 of %3%4")
                          .arg(o.meterName, meterNumberText(o.lastTotal), meterNumberText(o.nextDue), unitText(o.unit));
        if (o.perDay)
            d.meterNote += QStringLiteral(", %1%2 a day").arg(meterNumberText(*o.perDay), unitText(o.unit));
        due.push_back(std::move(d));
    }
    // stable_sort orders by day only, so PMs of the same day keep the calendar ones first, in
    // master order, then the meter ones.
    std::stable_sort(due.begin(), due.end(), [](const PmDue &a, const PmDue &b) { return a.day < b.day; });
    return due;
}

std::vector<MeterPmOutlook> meterPmOutlooks(Database &db, const QDateTime &now, std::optional<qint64> machine)
{
    std::vector<MeterPmOutlook> outlooks;
    // Most plants count no PM on a meter: one count says so before the master PMs are read.
    bool anyMeter = false;
    db.select(QStringLiteral("SELECT COUNT(*) FROM masterpm WHERE meterid IS NOT NULL"), {},
              [&](const Database::Row &r) { anyMeter = r.integer(0) > 0; });
    if (!anyMeter)
        return outlooks;
    std::vector<Master> masters = readMasters(db, machine);
    if (std::none_of(masters.begin(), masters.end(), countsOnMeter))
        return outlooks;
    const QHash<qint64, QString> codes = machineCodes(db, machine);
    const QHash<qint64, Meter> meters = metersById(db, machine);
    const QSet<qint64> awaiting = awaitingClosing(db, masters, machine);
    for (const Master &m : masters) {
        // Only masters counting on a meter and having no problem, calendar ones included, get an
        // outlook.
        if (!countsOnMeter(m) || !pmProblem(m, meters).isEmpty())
            continue;
        const Meter &meter = meters[m.meterId];
        MeterPmOutlook o;
        o.pmId = m.pmId;
        o.equipId = m.equipId;
        o.meterId = m.meterId;
        o.equipCode = codes.value(m.equipId);
        o.pmName = m.pmName.trimmed();
        o.category = m.category.trimmed();
        o.duration = m.duration.trimmed();
        o.meterName = meter.name;
        o.unit = meter.unit;
        // With no stored next due value, the first due value is one interval of units.
        o.nextDue = m.meterNext.value_or(m.meterEvery);
        if (const std::optional<MeterReading> last = lastMeterReading(db, m.meterId)) {
            o.hasReading = true;
            o.lastTotal = last->total;
            // Waiting for its closing: due at the earliest one interval after the use counted now.
            if (awaiting.contains(m.pmId))
                o.nextDue = std::max(o.nextDue, last->total + m.meterEvery);
            o.perDay = dailyUse(db, m.meterId, now);
            // byMeter stays invalid when expectedAt gives no time.
            if (const auto when = expectedAt(*last, o.perDay.value_or(0), o.nextDue))
                o.byMeter = when->date();
        }
        // Only masters due by whichever comes first have a calendar day: the next one on or after
        // today.
        if (pmDueBy(m.dueBy) == PmDueBy::First)
            o.byCalendar = firstDueOnOrAfter(storedDate(m.start), *storedInterval(m.interval), now.date());
        // The earlier day, or the one that exists: a calendar day 5 days ahead and a meter day 9
        // days ahead give the calendar's.
        o.expected = !o.byCalendar.isValid() ? o.byMeter
                     : !o.byMeter.isValid()  ? o.byCalendar
                                             : std::min(o.byMeter, o.byCalendar);
        outlooks.push_back(std::move(o));
    }
    return outlooks;
}

QString meterOutlookText(const MeterPmOutlook &o)
{
    QString text = o.expected.isValid() ? QStringLiteral("Expected %1").arg(DateTextFromDate(o.expected))
                                        : QStringLiteral("Not expected yet");
    // "by the calendar" is used only when the calendar day is the one expected and differs from
    // the meter's; a tie reads "by meter".
    if (o.byCalendar.isValid() && o.expected == o.byCalendar && o.byCalendar != o.byMeter)
        text += QStringLiteral(" by the calendar");
    else if (o.byMeter.isValid())
        text += QStringLiteral(" by meter");
    text += QStringLiteral("; %1: %2 of %3%4").arg(o.meterName, meterNumberText(o.lastTotal), meterNumberText(o.nextDue),
                                                    unitText(o.unit));
    text += o.perDay ? QStringLiteral(", %1%2 a day over the last 30 days").arg(meterNumberText(*o.perDay), unitText(o.unit))
                     : QStringLiteral(", no use read in the last 30 days");
    return text;
}

std::vector<OverduePm> overduePms(Database &db, const QDate &today)
{
    std::vector<OverduePm> overdue;
    // These are open issues (pmclose null or 0) due before today, oldest first; comparing ISO date
    // texts orders them as dates.
    db.select(QStringLiteral("SELECT pmissid, dueday, pmname, codedesc FROM pmissue WHERE (pmclose IS NULL OR pmclose "
                             "= 0) AND dueday IS NOT NULL AND dueday <> '' AND dueday < ? ORDER BY dueday, pmissid"),
              {isoDay(today)}, [&](const Database::Row &r) {
                  OverduePm pm;
                  pm.id = r.integer(0);
                  pm.dueDay = QDate::fromString(r.text(1).trimmed(), Qt::ISODate);
                  // A due day that is no ISO date counts as 0 days late.
                  pm.daysLate = pm.dueDay.isValid() ? pm.dueDay.daysTo(today) : 0;
                  pm.pmName = r.text(2).trimmed();
                  pm.codeDesc = r.text(3).trimmed();
                  overdue.push_back(std::move(pm));
              });
    return overdue;
}

void notePmClosed(TableCursor &pmissue, const QDate &today)
{
    // Only a row being edited or inserted is touched.
    if (pmissue.state() == TableCursor::State::Browse || pmissue.state() == TableCursor::State::Inactive)
        return;
    Field closeDay = pmissue.field(QStringLiteral("closeday"));
    // Closing sets closeday to today unless one is already filled; reopening clears it.
    if (pmissue.field(QStringLiteral("pmclose")).asBool()) {
        if (closeDay.isNull() || closeDay.value().toString().trimmed().isEmpty())
            closeDay.setAsDate(today);
    } else if (!closeDay.isNull()) {
        closeDay.clear();
    }
}

QString pmMachineText(TableCursor &equipment)
{
    if (equipment.isEmpty())
        return QString();
    return TrimTrailing(equipment.field(QStringLiteral("equipcode")).asString()) + QStringLiteral(" - ") +
           TrimTrailing(equipment.field(QStringLiteral("description")).asString());
}

void setPmMachine(TableCursor &masterpm, TableCursor &equipment, bool post)
{
    // A browsed row is put into edit first, and an empty table has nothing to edit. A row already
    // in edit or insert is changed as it is.
    if (masterpm.state() == TableCursor::State::Browse) {
        if (masterpm.isEmpty())
            return;
        masterpm.edit();
    }
    masterpm.field(QStringLiteral("codedesc")).setAsString(pmMachineText(equipment));
    // With post false, the change is left for the caller to post.
    if (post)
        masterpm.post();
}

double pmTradesCost(TableCursor &pmissue, TableCursor &employees)
{
    // With no row and none being inserted, the cost is 0.
    if (pmissue.isEmpty() && pmissue.state() != TableCursor::State::Insert)
        return 0;
    double rates = 0;
    for (const char *slot : {"trades1", "trades2", "trades3"}) {
        const QString name = UpperText(pmissue.field(QLatin1String(slot)).asString().trimmed());
        if (name.isEmpty())
            continue;
        // The employee of that name exactly; a name no employee has counts 0.
        if (employees.findNearest(name) &&
            UpperText(employees.field(QStringLiteral("emp_name")).asString().trimmed()) == name)
            rates += employees.field(QStringLiteral("emp_stpay")).asMoney();
    }
    // The cost is the duration times the sum of the named trades' standard pay. A duration of 2.5
    // with rates 20 and 30 gives 125, and the same employee named twice counts twice.
    return NumberFromText(pmissue.field(QStringLiteral("duration")).asString().trimmed()) * rates;
}

void storePmTradesCost(TableCursor &pmissue, TableCursor &employees)
{
    // Throws when there is no row, rather than storing 0.
    if (pmissue.isEmpty() && pmissue.state() != TableCursor::State::Insert)
        throw TamselError(QStringLiteral("There is no issued PM to cost."));
    const double cost = pmTradesCost(pmissue, employees);
    if (pmissue.state() == TableCursor::State::Browse)
        pmissue.edit();
    // The cost is stored as text with two decimals, and the row is posted at once.
    pmissue.field(QStringLiteral("totcost")).setAsString(NumberText(cost, 2));
    pmissue.post();
}

} // namespace tamsel
