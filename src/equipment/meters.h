#pragma once
// Meters without widgets: a machine's meters (running hours, cycles, km ...) and the rule every
// reading meets, whoever enters it (the Meters tab, `tamsel-cli meter`, `import meterreading`).
//
// A meter only goes up.  A lower value is taken only as a reset (a new meter, after an
// overhaul: the use counts on from the reset reading) or, on a meter that declares the value it
// rolls over at, as the counter wrapping back to 0 (the use across the wrap is counted).  Each
// reading keeps the use counted so far (`total`), which the meter PMs count on.  A reading
// dated before the last one is taken only when it fits between its neighbours: the use counted
// at every later reading stays as it was.

#include "app/helpers.h"
#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace tamsel {

class Database;

// A reading the rule refuses: the text says why.
class MeterReadingRefused : public TamselError {
public:
    using TamselError::TamselError;
};

struct Meter {
    qint64 id = 0, equipId = 0;
    QString name, unit;
    std::optional<double> rollover;   // the value the counter wraps back to 0 at
};

struct MeterReading {
    qint64 id = 0, meterId = 0;
    QDateTime at;
    double value = 0;
    bool reset = false;
    bool rolledOver = false;
    double total = 0;   // the use counted up to this reading
    QString who;
};

// Adds a meter to a machine (its name trimmed, in capitals).  Refused (TamselError): no name,
// a name the machine's meters have already, a rollover value that is not above 0.
Meter addMeter(Database &db, qint64 equipId, const QString &name, const QString &unit,
               std::optional<double> rollover = std::nullopt);
// The machine's meter of that name (trimmed, any case); none when it has no such meter.
std::optional<Meter> findMeter(Database &db, qint64 equipId, const QString &name);
std::optional<Meter> meterById(Database &db, qint64 meterId);
// The machine's meters in the order they were added.
std::vector<Meter> machineMeters(Database &db, qint64 equipId);
// A meter is deleted only when it has no readings and no master PM counts on it: otherwise
// TamselError saying what it still has.
void checkMeterDeletable(Database &db, qint64 meterId);

// What the rule makes of a value between the readings before and after it (none: no such
// reading): taken with its total and whether it wrapped, or refused with the reason.
struct ReadingJudgement {
    bool taken = false;
    QString refusal;
    bool rolledOver = false;
    double total = 0;
    bool afterRolledOver = false;   // whether the reading after it then wraps
};
ReadingJudgement judgeReading(const std::optional<MeterReading> &before, const std::optional<MeterReading> &after,
                              double value, bool reset, std::optional<double> rollover);

// Enters a reading (one unit of work, joining the caller's; readings of one meter from several
// copies at once are taken one after the other).  An invalid time is the clock's now, to the
// second.  Refused (MeterReadingRefused): what judgeReading refuses, a second reading at the
// same instant, an unknown meter.
// `id`, when above 0, is the reading's number (an import of an export keeps its numbers).
MeterReading addMeterReading(Database &db, qint64 meterId, double value, const QDateTime &at, bool reset,
                             const QString &who, qint64 id = 0);

// A meter's readings in time order (the last `limit` of them when limit > 0).
std::vector<MeterReading> meterReadings(Database &db, qint64 meterId, int limit = 0);
std::optional<MeterReading> lastMeterReading(Database &db, qint64 meterId);

// The meter's average use a day over the readings of the 30 days up to `now` (the first and
// the last of them); none with fewer than two such readings or no use.
std::optional<double> dailyUse(Database &db, qint64 meterId, const QDateTime &now);

// When the meter is expected to show `total`: from its last reading at the average use a day;
// none without a use a day.  Already reached: the last reading's time.
std::optional<QDateTime> expectedAt(const MeterReading &last, double perDay, double total);

// A number as meters show it: no decimals when whole, else up to two ("1,250", "12.5").
QString meterNumberText(double value);

// The stored form of a reading's time ('YYYY-MM-DD HH:MM:SS').
QString meterTimeText(const QDateTime &at);
QDateTime meterTimeFromStored(const QString &stored);

} // namespace tamsel
