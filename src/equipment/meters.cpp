/*
 * Keeps a meter's readings consistent and answers questions about them. The free functions read
 * meters and readings through Database::select. addMeterReading runs inside one db.write: it locks
 * the meter on PostgreSQL, finds the nearest readings before and after the new time, and passes
 * them to judgeReading, which applies useBetween to both gaps. Each stored reading carries a
 * running total, equal to its predecessor's total plus the use between them. A back-dated reading
 * must therefore leave the next reading's total unchanged. dailyUse and expectedAt forecast from
 * those totals, and times go into the queries as fixed-width stamps in meterTimeText's form.
 */
#include "equipment/meters.h"
#include "data/database.h"
#include "data/tablecursor.h"
#include <algorithm>
#include <QLocale>
#include <cmath>

namespace tamsel {

namespace {

// readingFromRow reads these columns by position, so a column added here must also be read at the
// matching index there.
const char *const ReadingColumns = "readingid, meterid, readat, reading, isreset, rolledover, total, enteredby";

MeterReading readingFromRow(const Database::Row &r)
{
    MeterReading m;
    m.id = r.integer(0);
    m.meterId = r.integer(1);
    m.at = meterTimeFromStored(r.text(2));
    m.value = r.number(3);
    // A NULL column reaches storedBoolean as an empty QVariant, anything else as its text.
    m.reset = storedBoolean(r.isNull(4) ? QVariant() : QVariant(r.text(4)));
    m.rolledOver = storedBoolean(r.isNull(5) ? QVariant() : QVariant(r.text(5)));
    m.total = r.number(6);
    m.who = r.text(7).trimmed();
    return m;
}

// LIMIT 1 follows the caller's text, so `where` may end in its own ORDER BY to choose which row is
// first. The guard keeps only the first row, and none comes back when nothing matches.
std::optional<MeterReading> oneReading(Database &db, const QString &where, const QVariantList &binds)
{
    std::optional<MeterReading> found;
    db.select(QStringLiteral("SELECT %1 FROM meterreading WHERE %2 LIMIT 1").arg(QLatin1String(ReadingColumns), where),
              binds, [&](const Database::Row &r) {
                  if (!found)
                      found = readingFromRow(r);
              });
    return found;
}

Meter meterFromRow(const Database::Row &r)
{
    Meter m;
    m.id = r.integer(0);
    m.equipId = r.integer(1);
    m.name = r.text(2).trimmed();
    m.unit = r.text(3).trimmed();
    // A NULL, zero or negative rollover is read as a meter that never wraps.
    if (!r.isNull(4) && r.number(4) > 0)
        m.rollover = r.number(4);
    return m;
}

std::vector<Meter> selectMeters(Database &db, const QString &where, const QVariantList &binds)
{
    std::vector<Meter> meters;
    db.select(QStringLiteral("SELECT meterid, equipid, metername, unit, rollover FROM meter WHERE %1 ORDER BY meterid")
                  .arg(where),
              binds, [&](const Database::Row &r) { meters.push_back(meterFromRow(r)); });
    return meters;
}

// The tolerance is 1e-9 relative to the larger magnitude, with a floor of 1e-9 absolute. For
// example, totals near 1,000,000 may differ by up to 0.001 and still count as equal, so drift from
// summing uses does not refuse a reading that fits.
bool sameTotal(double a, double b) { return std::abs(a - b) <= 1e-9 * std::max(1.0, std::max(std::abs(a), std::abs(b))); }

// The use between a reading of `from` and the next reading `value`: a rise, nothing across a
// reset, the wrap on a meter that rolls over; none when the value is lower and the meter does
// not roll over.
std::optional<double> useBetween(double from, double value, bool reset, std::optional<double> rollover, bool &wrapped)
{
    // Cleared first so the caller sees false on every path but the wrap.
    wrapped = false;
    if (reset)
        return 0.0;
    // An equal value is a use of 0, not a wrap.
    if (value >= from)
        return value - from;
    if (!rollover)
        return std::nullopt;
    wrapped = true;
    // For example, with a rollover of 100000, from 99950 to 30 gives 100000 - 99950 + 30 = 80.
    return *rollover - from + value;
}

} // namespace

QString meterNumberText(double value)
{
    const QLocale english(QLocale::English);
    // Whole values below 1e15 go through qint64 so they print with group separators and no
    // decimals, e.g. 1250 gives "1,250".
    if (value == std::floor(value) && std::abs(value) < 1e15)
        return english.toString(qint64(value));
    // Two decimals, then trailing zeros and a bare point are dropped: 12.50 gives "12.5", and
    // 3.001 goes through "3.00" to "3".
    QString t = english.toString(value, 'f', 2);
    while (t.endsWith(QLatin1Char('0')))
        t.chop(1);
    if (t.endsWith(QLatin1Char('.')))
        t.chop(1);
    return t;
}

QString meterTimeText(const QDateTime &at) { return at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

QDateTime meterTimeFromStored(const QString &stored)
{
    const QString t = stored.trimmed();
    QDateTime at = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Text that is not a full timestamp falls back to its first ten characters as an ISO date at
    // midnight; anything else stays invalid.
    if (!at.isValid())
        at = QDateTime(QDate::fromString(t.left(10), Qt::ISODate), QTime(0, 0));
    return at;
}

Meter addMeter(Database &db, qint64 equipId, const QString &name, const QString &unit, std::optional<double> rollover)
{
    // The 40-character limit applies to the trimmed, capitalised name.
    const QString n = UpperText(name.trimmed());
    if (n.isEmpty())
        throw TamselError(QStringLiteral("A meter needs a name."));
    if (n.size() > 40)
        throw TamselError(QStringLiteral("A meter's name has at most 40 characters."));
    if (unit.trimmed().size() > 20)
        throw TamselError(QStringLiteral("A meter's unit has at most 20 characters."));
    // The negated test also refuses NaN, since NaN > 0 is false.
    if (rollover && !(*rollover > 0 && std::isfinite(*rollover)))
        throw TamselError(QStringLiteral("A meter rolls over at a value above 0."));
    Meter m;
    db.write([&] {
        // The duplicate check, the insert and the re-select run in the same write. The re-select
        // returns the stored row with its new meterid.
        if (!selectMeters(db, QStringLiteral("equipid = ? AND metername = ?"), {equipId, n}).empty())
            throw TamselError(QStringLiteral("This machine has a meter named %1 already.").arg(n));
        db.exec(QStringLiteral("INSERT INTO meter (equipid, metername, unit, rollover) VALUES (?, ?, ?, ?)"),
                {equipId, n, unit.trimmed(), rollover ? QVariant(*rollover) : QVariant()});
        m = selectMeters(db, QStringLiteral("equipid = ? AND metername = ?"), {equipId, n}).front();
    });
    return m;
}

std::optional<Meter> findMeter(Database &db, qint64 equipId, const QString &name)
{
    const QString n = UpperText(name.trimmed());
    // Both sides go through UpperText, so a stored name matches in any letter case.
    for (const Meter &m : selectMeters(db, QStringLiteral("equipid = ?"), {equipId}))
        if (UpperText(m.name) == n)
            return m;
    return std::nullopt;
}

std::optional<Meter> meterById(Database &db, qint64 meterId)
{
    const std::vector<Meter> m = selectMeters(db, QStringLiteral("meterid = ?"), {meterId});
    return m.empty() ? std::nullopt : std::optional<Meter>(m.front());
}

std::vector<Meter> machineMeters(Database &db, qint64 equipId)
{
    return selectMeters(db, QStringLiteral("equipid = ?"), {equipId});
}

void checkMeterDeletable(Database &db, qint64 meterId)
{
    qint64 readings = 0, pms = 0;
    db.select(QStringLiteral("SELECT COUNT(*) FROM meterreading WHERE meterid = ?"), {meterId},
              [&](const Database::Row &r) { readings = r.integer(0); });
    db.select(QStringLiteral("SELECT COUNT(*) FROM masterpm WHERE meterid = ?"), {meterId},
              [&](const Database::Row &r) { pms = r.integer(0); });
    QStringList kept;
    // Builds e.g. "it has 3 readings and 1 master PM counting on it".
    if (readings > 0)
        kept << QStringLiteral("%1 reading%2").arg(readings).arg(readings == 1 ? "" : "s");
    if (pms > 0)
        kept << QStringLiteral("%1 master PM%2 counting on it").arg(pms).arg(pms == 1 ? "" : "s");
    if (!kept.isEmpty())
        throw TamselError(QStringLiteral("This meter cannot be deleted: it has %1.").arg(kept.join(QStringLiteral(" and "))));
}

ReadingJudgement judgeReading(const std::optional<MeterReading> &before, const std::optional<MeterReading> &after,
                              double value, bool reset, std::optional<double> rollover)
{
    ReadingJudgement j;
    // Returns a copy of j with the reason set and taken still false.
    const auto refuse = [&j](const QString &why) {
        j.refusal = why;
        return j;
    };
    if (!std::isfinite(value) || value < 0)
        return refuse(QStringLiteral("A meter reading is a number of 0 or more."));
    // A counter that wraps at the rollover shows values only below it, so the rollover value
    // itself is refused.
    if (rollover && value >= *rollover)
        return refuse(QStringLiteral("This meter rolls over at %1: it never shows %2.")
                          .arg(meterNumberText(*rollover), meterNumberText(value)));
    if (!before) {
        // The first reading's total is its own value: a meter first read at 5000 has counted 5000.
        j.total = value;
    } else {
        // useBetween sets j.rolledOver when this step wraps.
        const std::optional<double> use = useBetween(before->value, value, reset, rollover, j.rolledOver);
        if (!use)
            return refuse(QStringLiteral("%1 is lower than the reading before it (%2 on %3): a meter only goes up. "
                                         "Enter it as a reset if the meter was replaced or reset.")
                              .arg(meterNumberText(value), meterNumberText(before->value),
                                   meterTimeText(before->at)));
        j.total = before->total + *use;
    }
    if (after) {
        // Taken between two readings, it must leave the use counted at the later one as it was.
        bool wrapped = false;
        // The later reading's own reset flag applies to its step. Example: before is 50 (total
        // 100) and after is 80 (total 130). A new 70 gives total 120, and its use of 10 to the
        // later reading gives 130, so it fits. A new 90 would need a wrap and, without a rollover,
        // is refused.
        const std::optional<double> use = useBetween(value, after->value, after->reset, rollover, wrapped);
        if (!use || !sameTotal(j.total + *use, after->total))
            return refuse(QStringLiteral("A reading dated before the last one must fit between its neighbours: %1 "
                                         "does not fit %2%3.")
                              .arg(meterNumberText(value),
                                   before ? QStringLiteral("between %1 on %2 and ")
                                                .arg(meterNumberText(before->value), meterTimeText(before->at))
                                          : QStringLiteral("before "),
                                   QStringLiteral("%1 on %2").arg(meterNumberText(after->value), meterTimeText(after->at))));
        // Lets addMeterReading correct the later reading's rolledover flag.
        j.afterRolledOver = wrapped;
    }
    j.taken = true;
    return j;
}

MeterReading addMeterReading(Database &db, qint64 meterId, double value, const QDateTime &at, bool reset,
                             const QString &who, qint64 id)
{
    QDateTime when = at.isValid() ? at : now();
    // Cut to whole seconds so the stamp matches stored text exactly in the equality and ordering
    // queries below.
    when = QDateTime(when.date(), QTime(when.time().hour(), when.time().minute(), when.time().second()));
    const QString stamp = meterTimeText(when);
    MeterReading taken;
    db.write([&] {
        // Readings of one meter are judged one after the other: on SQLite the write holds the
        // file; a server locks the meter's row to the end of the write.
        std::optional<Meter> meter;
        if (db.backend() == Backend::PostgreSQL)
            db.exec(QStringLiteral("SELECT meterid FROM meter WHERE meterid = ? FOR UPDATE"), {meterId});
        meter = meterById(db, meterId);
        if (!meter)
            throw MeterReadingRefused(QStringLiteral("There is no meter %1.").arg(meterId));
        if (oneReading(db, QStringLiteral("meterid = ? AND readat = ?"), {meterId, stamp}))
            throw MeterReadingRefused(
                QStringLiteral("The meter %1 has a reading at %2 already.").arg(meter->name, stamp));
        // The nearest earlier and nearest later readings are the only neighbours the judgement
        // needs.
        const auto before = oneReading(db, QStringLiteral("meterid = ? AND readat < ? ORDER BY readat DESC"),
                                       {meterId, stamp});
        const auto after = oneReading(db, QStringLiteral("meterid = ? AND readat > ? ORDER BY readat"), {meterId, stamp});
        const ReadingJudgement j = judgeReading(before, after, value, reset, meter->rollover);
        if (!j.taken)
            throw MeterReadingRefused(j.refusal);
        // who is trimmed and cut to 40 characters, and the flags are stored as 1 or 0.
        QVariantList values{meterId, meter->equipId, stamp, value, reset ? 1 : 0, j.rolledOver ? 1 : 0, j.total,
                            who.trimmed().left(40)};
        // The id becomes the ninth bind, matching the readingid column added to the statement
        // below.
        if (id > 0)
            values << id;
        db.exec(QStringLiteral("INSERT INTO meterreading (meterid, equipid, readat, reading, isreset, rolledover, total, "
                               "enteredby%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?%2)")
                    .arg(id > 0 ? QStringLiteral(", readingid") : QString(), id > 0 ? QStringLiteral(", ?") : QString()),
                values);
        // The later reading now wraps after this one, or no longer does.
        if (after && j.afterRolledOver != after->rolledOver)
            db.exec(QStringLiteral("UPDATE meterreading SET rolledover = ? WHERE readingid = ?"),
                    {j.afterRolledOver ? 1 : 0, after->id});
        // The check above leaves exactly one reading of this meter at this stamp, so reading it
        // back returns the stored row with its readingid.
        taken = *oneReading(db, QStringLiteral("meterid = ? AND readat = ?"), {meterId, stamp});
    });
    return taken;
}

std::vector<MeterReading> meterReadings(Database &db, qint64 meterId, int limit)
{
    std::vector<MeterReading> all;
    // With a limit, the newest `limit` rows are fetched in descending order and then reversed into
    // time order. A limit of 0 or less returns every reading, oldest first.
    db.select(QStringLiteral("SELECT %1 FROM meterreading WHERE meterid = ? ORDER BY readat%2")
                  .arg(QLatin1String(ReadingColumns), limit > 0 ? QStringLiteral(" DESC LIMIT %1").arg(limit) : QString()),
              {meterId}, [&](const Database::Row &r) { all.push_back(readingFromRow(r)); });
    if (limit > 0)
        std::reverse(all.begin(), all.end());
    return all;
}

std::optional<MeterReading> lastMeterReading(Database &db, qint64 meterId)
{
    return oneReading(db, QStringLiteral("meterid = ? ORDER BY readat DESC"), {meterId});
}

std::optional<double> dailyUse(Database &db, qint64 meterId, const QDateTime &now)
{
    // The window runs from 30 days before `now` up to `now`, both ends included.
    const QString from = meterTimeText(now.addDays(-30));
    const QString to = meterTimeText(now);
    const auto first = oneReading(db, QStringLiteral("meterid = ? AND readat >= ? AND readat <= ? ORDER BY readat"),
                                  {meterId, from, to});
    const auto last = oneReading(db, QStringLiteral("meterid = ? AND readat >= ? AND readat <= ? ORDER BY readat DESC"),
                                 {meterId, from, to});
    // One reading, or none, gives no rate.
    if (!first || !last || first->id == last->id)
        return std::nullopt;
    const qint64 seconds = first->at.secsTo(last->at);
    // Totals rather than raw values are used, so resets and wraps inside the window do not turn
    // the use negative.
    const double use = last->total - first->total;
    if (seconds <= 0 || use <= 0)
        return std::nullopt;
    // For example, totals 1000 and 1600 read 10 days apart give 600 * 86400 / 864000 = 60 a day.
    return use * 86400.0 / double(seconds);
}

std::optional<QDateTime> expectedAt(const MeterReading &last, double perDay, double total)
{
    if (total <= last.total)
        return last.at;
    // The negated test also turns away NaN and negative rates.
    if (!(perDay > 0))
        return std::nullopt;
    const double seconds = (total - last.total) / perDay * 86400.0;
    if (seconds > 86400.0 * 365 * 1000)
        return std::nullopt;   // not within any horizon worth telling
    // Subtracting 1e-6 before ceil keeps rounding noise from adding a second. For example, 600 to
    // go at 60 a day gives exactly 864000 seconds.
    return last.at.addSecs(qint64(std::ceil(seconds - 1e-6)));
}

} // namespace tamsel
