// `tamsel-cli meter`: a machine's meter added, or a reading entered (for a data logger or a
// PLC's script), through the very rule of the equipment screen's "  Meters " tab.
//
// meter --equipment CODE --meter NAME --value N [--at DATETIME] [--reset] --user NAME, or
// meter --equipment CODE --add NAME --unit UNIT [--rollover MAX] --user NAME, or many readings
// under one log-in: meter --from FILE.csv --user NAME (cli/clibatch).  The password is
// the first line of standard input; the user needs the rights of the main screen's "Equipment"
// (a refusal is recorded, status 3).  A reading the rule refuses (lower without --reset, dated
// before the last one and not fitting between its neighbours, a second one at the same time),
// an unknown machine or meter: status 2, nothing changed.
#include "app/access.h"
#include "cli/clibatch.h"
#include "cli/clicommand.h"
#include "app/helpers.h"
#include "app/session.h"
#include "equipment/meters.h"
#include <QTextStream>
#include <cmath>

namespace tamsel {

namespace {

// A number given on the command line (a plain decimal number, no separators).
std::optional<double> cliNumber(const QString &text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
}

// YYYY-MM-DD HH:MM[:SS] (or with a T between them); a day alone is its midnight.
QDateTime cliDateTime(const QString &option, const QString &text)
{
    const QString t = text.trimmed();
    for (const char *format : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-ddTHH:mm"}) {
        const QDateTime at = QDateTime::fromString(t, QString::fromLatin1(format));
        if (at.isValid())
            return at;
    }
    const QDate day = cliDate(option, t);
    return QDateTime(day, QTime(0, 0));
}

// One reading as asked for: by options (`dash` "--") or by a batch file's columns ("").
struct ReadingRequest {
    QString code, meter;
    double value = 0;
    QDateTime at;   // invalid: now
    bool reset = false;
};

ReadingRequest readingRequest(const QString &dash, const QString &code, const QString &meter, const QString &value,
                              const QString &at, bool hasAt, bool reset)
{
    ReadingRequest r;
    r.code = code.trimmed();
    if (r.code.isEmpty())
        throw CliError{QStringLiteral("%1equipment must name a machine's code").arg(dash)};
    r.meter = meter.trimmed();
    if (r.meter.isEmpty())
        throw CliError{QStringLiteral("%1meter must name the machine's meter").arg(dash)};
    const std::optional<double> v = cliNumber(value);
    if (!v)
        throw CliError{QStringLiteral("%1value must be a number").arg(dash)};
    r.value = *v;
    if (hasAt) {
        r.at = cliDateTime(dash + QStringLiteral("at"), at);
        if (!r.at.isValid())
            throw CliError{QStringLiteral("%1at must be a date and time, YYYY-MM-DD HH:MM[:SS]").arg(dash)};
    }
    r.reset = reset;
    return r;
}

// A batch file's reset cell: blank, no, 0 or false for a reading; yes, 1, true or reset for a reset.
bool resetCell(const QString &text)
{
    const QString t = text.trimmed().toLower();
    if (t.isEmpty() || t == QLatin1String("no") || t == QLatin1String("0") || t == QLatin1String("false"))
        return false;
    if (t == QLatin1String("yes") || t == QLatin1String("1") || t == QLatin1String("true") || t == QLatin1String("reset"))
        return true;
    throw CliError{QStringLiteral("reset must be yes or no, not \"%1\"").arg(text.trimmed())};
}

// The reading entered in its own unit of work; the line the command prints for it.
QString enterReading(Database &db, const ReadingRequest &r)
{
    const qint64 machine = cliMachine(db, r.code, QStringLiteral("; nothing was changed."));
    const std::optional<Meter> meter = findMeter(db, machine, r.meter);
    if (!meter)
        throw cliRefusal(
            QStringLiteral("the machine %1 has no meter named %2; nothing was changed.").arg(r.code, r.meter));
    MeterReading m;
    try {
        m = addMeterReading(db, meter->id, r.value, r.at, r.reset, session().CurrentUserName);
    } catch (const MeterReadingRefused &e) {
        throw cliRefusal(e.text() + QStringLiteral("  Nothing was changed."));
    }
    return r.code + "\t" + meter->name + "\t" + meterTimeText(m.at) + "\t" + meterNumberText(m.value) + "\t" +
           "total " + meterNumberText(m.total) + (meter->unit.isEmpty() ? QString() : " " + meter->unit) +
           (m.reset ? "\treset" : m.rolledOver ? "\trolled over" : "");
}

int runMeterBatch(const CliArgs &a, CliContext &c)
{
    const std::vector<CliBatchRow> rows =
        readCliBatch(QStringLiteral("--from"), a.value(QStringLiteral("--from")),
                     {QStringLiteral("equipment"), QStringLiteral("meter"), QStringLiteral("value")},
                     {QStringLiteral("at"), QStringLiteral("reset")});
    const QString user = a.value(QStringLiteral("--user"));
    if (user.trimmed().isEmpty())
        throw CliError{QStringLiteral("--user must name the user who enters it")};
    auto db = c.openDatabase();
    if (!commandLineLogin(*db, user, c.readSecret(QStringLiteral("Password: ")), "sBitBtn10Click", c.err))
        return CliRefused;
    return runCliBatch(c, rows, [&](const CliBatchRow &row) {
        const QString at = row.value(QStringLiteral("at"));
        const ReadingRequest r =
            readingRequest(QString(), row.value(QStringLiteral("equipment")), row.value(QStringLiteral("meter")),
                           row.value(QStringLiteral("value")), at, !at.trimmed().isEmpty(),
                           resetCell(row.value(QStringLiteral("reset"))));
        return enterReading(*db, r);
    });
}

int runMeter(const CliArgs &a, CliContext &c)
{
    if (a.has(QStringLiteral("--from")))
        return runMeterBatch(a, c);
    const bool adding = a.has(QStringLiteral("--add"));
    const bool reading = a.has(QStringLiteral("--meter")) || a.has(QStringLiteral("--value"));
    if (adding == reading)
        throw CliError{QStringLiteral("give either --add NAME --unit UNIT, or --meter NAME --value N")};
    const QString code = a.value(QStringLiteral("--equipment")).trimmed();
    if (code.isEmpty())
        throw CliError{QStringLiteral("--equipment must name a machine's code")};
    const QString user = a.value(QStringLiteral("--user"));
    if (user.trimmed().isEmpty())
        throw CliError{QStringLiteral("--user must name the user who enters it")};

    std::optional<double> rollover;
    ReadingRequest request;
    if (adding) {
        for (const char *o : {"--meter", "--value", "--at", "--reset"})
            if (a.has(QLatin1String(o)))
                throw CliError{QStringLiteral("%1 goes with a reading, not with --add").arg(QLatin1String(o))};
        if (a.value(QStringLiteral("--add")).trimmed().isEmpty())
            throw CliError{QStringLiteral("--add must name the new meter")};
        if (!a.has(QStringLiteral("--unit")))
            throw CliError{QStringLiteral("--add needs --unit (hours, cycles, km ...)")};
        if (a.has(QStringLiteral("--rollover"))) {
            rollover = cliNumber(a.value(QStringLiteral("--rollover")));
            if (!rollover || *rollover <= 0)
                throw CliError{QStringLiteral("--rollover must be a number above 0")};
        }
    } else {
        for (const char *o : {"--unit", "--rollover"})
            if (a.has(QLatin1String(o)))
                throw CliError{QStringLiteral("%1 goes with --add, not with a reading").arg(QLatin1String(o))};
        request = readingRequest(QStringLiteral("--"), code, a.value(QStringLiteral("--meter")),
                                 a.value(QStringLiteral("--value")), a.value(QStringLiteral("--at")),
                                 a.has(QStringLiteral("--at")), a.has(QStringLiteral("--reset")));
    }

    auto db = c.openDatabase();
    if (!commandLineLogin(*db, user, c.readSecret(QStringLiteral("Password: ")), "sBitBtn10Click", c.err))
        return CliRefused;
    if (!adding) {
        c.out << enterReading(*db, request) << "\n";
        return CliDone;
    }
    const qint64 machine = cliMachine(*db, code, QStringLiteral("; nothing was changed."));
    Meter m;
    try {
        m = addMeter(*db, machine, a.value(QStringLiteral("--add")), a.value(QStringLiteral("--unit")), rollover);
    } catch (const TamselError &e) {
        throw cliRefusal(e.text() + QStringLiteral("  Nothing was changed."));
    }
    c.out << "Meter " << m.name << " (" << m.unit << ") added to " << code << "\n";
    return CliDone;
}

} // namespace

CliCommand meterCommand()
{
    using P = CliPresence;
    return {.name = "meter",
            .text = "Enter a machine's meter reading (running hours, cycles, km ...) as the Meters tab does, or add a "
                    "meter to a machine. A meter only goes up: a lower value is refused unless given as a reset (a new "
                    "or reset meter) or the meter rolls over at a maximum; a reading dated before the last one is taken "
                    "only if it fits between its neighbours. Many readings, each on its own, come from a CSV file "
                    "under one log-in. " + cliPasswordNote() +
                    " Prints the machine, meter, time, value and the use counted so far.",
            .options = {{"--from FILE.csv",
                         "readings one a row, each in its own unit of work with its own result line: a first row naming "
                         "the columns equipment, meter and value, and at and reset if wanted (a blank at is now; reset "
                         "yes or no), in any order; status 1 when any row was not done",
                         P::Form},
                        {"--equipment CODE", "the machine's code"},
                        {"--meter NAME", "the meter read (its name, any case)", P::Optional},
                        {"--value N", "the value the meter shows", P::Optional},
                        {"--at DATETIME", "when it was read, YYYY-MM-DD HH:MM[:SS] (now without it)", P::Optional},
                        {"--reset", "the meter was replaced or reset: the value may be lower", P::Optional},
                        {"--add NAME", "add a meter of that name instead of a reading", P::Optional},
                        {"--unit UNIT", "with --add: what it counts (hours, cycles, km ...)", P::Optional},
                        {"--rollover MAX", "with --add: the value the counter wraps back to 0 at", P::Optional},
                        {"--user NAME", "the user who enters it", P::Required, true}},
            .statuses = {{CliRefused, "the user may not enter equipment data"}},
            .run = runMeter};
}

} // namespace tamsel
