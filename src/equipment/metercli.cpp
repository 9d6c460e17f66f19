// `tamsel-cli meter`: a machine's meter added, or a reading entered (for a data logger or a
// PLC's script), through the very rule of the equipment screen's "  Meters " tab.
//
// meter --equipment CODE --meter NAME --value N [--at DATETIME] [--reset] --user NAME, or
// meter --equipment CODE --add NAME --unit UNIT [--rollover MAX] --user NAME.  The password is
// the first line of standard input; the user needs the rights of the main screen's "Equipment"
// (a refusal is recorded, status 3).  A reading the rule refuses (lower without --reset, dated
// before the last one and not fitting between its neighbours, a second one at the same time),
// an unknown machine or meter: status 2, nothing changed.
#include "app/access.h"
#include "cli/clicommand.h"
#include "app/helpers.h"
#include "app/session.h"
#include "equipment/equiprules.h"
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
QDateTime cliDateTime(const QString &text)
{
    const QString t = text.trimmed();
    for (const char *format : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-ddTHH:mm"}) {
        const QDateTime at = QDateTime::fromString(t, QString::fromLatin1(format));
        if (at.isValid())
            return at;
    }
    const QDate day = cliDate(QStringLiteral("--at"), t);
    return QDateTime(day, QTime(0, 0));
}

int runMeter(const CliArgs &a, CliContext &c)
{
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

    std::optional<double> value, rollover;
    QDateTime at;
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
        if (a.value(QStringLiteral("--meter")).trimmed().isEmpty())
            throw CliError{QStringLiteral("--meter must name the machine's meter")};
        value = cliNumber(a.value(QStringLiteral("--value")));
        if (!value)
            throw CliError{QStringLiteral("--value must be a number")};
        if (a.has(QStringLiteral("--at"))) {
            at = cliDateTime(a.value(QStringLiteral("--at")));
            if (!at.isValid())
                throw CliError{QStringLiteral("--at must be a date and time, YYYY-MM-DD HH:MM[:SS]")};
        }
    }

    auto db = c.openDatabase();
    if (!commandLineLogin(*db, user, c.readSecret(QStringLiteral("Password: ")), "sBitBtn10Click", c.err))
        return CliRefused;
    const std::optional<qint64> machine = machineByCode(*db, code);
    if (!machine)
        throw cliRefusal(QStringLiteral("no machine has the code %1; nothing was changed.").arg(code));

    if (adding) {
        Meter m;
        try {
            m = addMeter(*db, *machine, a.value(QStringLiteral("--add")), a.value(QStringLiteral("--unit")), rollover);
        } catch (const TamselError &e) {
            throw cliRefusal(e.text() + QStringLiteral("  Nothing was changed."));
        }
        c.out << "Meter " << m.name << " (" << m.unit << ") added to " << code << "\n";
        return CliDone;
    }
    const std::optional<Meter> meter = findMeter(*db, *machine, a.value(QStringLiteral("--meter")));
    if (!meter)
        throw cliRefusal(QStringLiteral("the machine %1 has no meter named %2; nothing was changed.")
                             .arg(code, a.value(QStringLiteral("--meter")).trimmed()));
    MeterReading r;
    try {
        r = addMeterReading(*db, meter->id, *value, at, a.has(QStringLiteral("--reset")), session().CurrentUserName);
    } catch (const MeterReadingRefused &e) {
        throw cliRefusal(e.text() + QStringLiteral("  Nothing was changed."));
    }
    c.out << code << "\t" << meter->name << "\t" << meterTimeText(r.at) << "\t" << meterNumberText(r.value) << "\t"
          << "total " << meterNumberText(r.total) << (meter->unit.isEmpty() ? QString() : " " + meter->unit)
          << (r.reset ? "\treset" : r.rolledOver ? "\trolled over" : "") << "\n";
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
                    "only if it fits between its neighbours. " + cliPasswordNote() +
                    " Prints the machine, meter, time, value and the use counted so far.",
            .options = {{"--equipment CODE", "the machine's code"},
                        {"--meter NAME", "the meter read (its name, any case)", P::Optional},
                        {"--value N", "the value the meter shows", P::Optional},
                        {"--at DATETIME", "when it was read, YYYY-MM-DD HH:MM[:SS] (now without it)", P::Optional},
                        {"--reset", "the meter was replaced or reset: the value may be lower", P::Optional},
                        {"--add NAME", "add a meter of that name instead of a reading", P::Optional},
                        {"--unit UNIT", "with --add: what it counts (hours, cycles, km ...)", P::Optional},
                        {"--rollover MAX", "with --add: the value the counter wraps back to 0 at", P::Optional},
                        {"--user NAME", "the user who enters it"}},
            .statuses = {{CliRefused, "the user may not enter equipment data"}},
            .run = runMeter};
}

} // namespace tamsel
