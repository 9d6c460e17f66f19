/*
 * Describes command options and parses a command's arguments against them, together with helpers
 * that commands share. An option's text, "--name VALUE", "--flag" or a bare word, settles its
 * name, its value name and whether it is positional or a flag. finish builds the synopsis from
 * each option's presence, and parseCliArgs enforces the same presences. CliContext holds the paths
 * and streams, opens the database and reads secrets without echo on a terminal.
 */
#include "cli/clicommand.h"
#include "app/filesafety.h"
#include "app/settings.h"
#include "equipment/equiprules.h"
#include <QFileInfo>
#include <QTextStream>
#include <cstdio>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace tamsel {

// ------------------------------------------------------------------ CliOption

QString CliOption::name() const { return option.section(QLatin1Char(' '), 0, 0); }

// Everything after the first space: "--to FILE" gives "FILE".
QString CliOption::valueName() const { return positional() ? QString() : option.section(QLatin1Char(' '), 1); }

// Any option text that does not start with "--" is a positional word.
bool CliOption::positional() const { return !option.startsWith(QLatin1String("--")); }

// An option with dashes and no value name, such as "--verify" on its own, is a flag.
bool CliOption::flag() const { return !positional() && valueName().isEmpty(); }

QString CliOption::usage() const
{
    switch (presence) {
    case CliPresence::Optional:
        return QLatin1Char('[') + option + QLatin1Char(']');
    case CliPresence::Repeated:
        return QLatin1Char('[') + option + QStringLiteral(" ...]");
    case CliPresence::Required:
    case CliPresence::Alone:
    case CliPresence::Form:
        break;
    }
    return option;
}

// ------------------------------------------------------------------ CliCommand

const CliOption *CliCommand::option(const QString &optionName) const
{
    // Names are compared exactly, dashes included, and the first option that matches is returned.
    for (const CliOption &o : options)
        if (o.name() == optionName)
            return &o;
    return nullptr;
}

CliCommand &CliCommand::finish()
{
    // The usages of options marked everyForm are appended to each Form line.
    QStringList forms, rest, everyForm;
    for (const CliOption &o : options)
        if (o.everyForm)
            everyForm << o.usage();
    for (const CliOption &o : options) {
        // Each Alone option is a synopsis alternative by itself.
        if (o.presence == CliPresence::Alone)
            forms << name + QLatin1Char(' ') + o.option;
        else if (o.presence == CliPresence::Form)
            forms << (QStringList{name, o.option} + everyForm).join(QLatin1Char(' '));
        else
            rest << o.usage();
    }
    // A plain line is added for the remaining options, or when no form was made. Backup, with two
    // Alone options and nothing else, gets "backup --to FILE | backup --verify FILE" and no plain
    // line.
    if (!rest.isEmpty() || forms.isEmpty())
        forms << (QStringList(name) + rest).join(QLatin1Char(' '));
    synopsis = forms.join(QStringLiteral(" | "));
    return *this;
}

// ------------------------------------------------------------------ parsing

CliArgs parseCliArgs(const CliCommand &command, const QStringList &args)
{
    CliArgs parsed;
    // The number of positional options caps how many bare words are accepted.
    qsizetype positionals = 0;
    for (const CliOption &o : command.options)
        positionals += o.positional() ? 1 : 0;
    const CliOption *alone = nullptr, *form = nullptr, *notInForms = nullptr;
    qsizetype given = 0;
    bool optionsEnd = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        // After a first "--", every argument is a word, even one that starts with dashes.
        if (!optionsEnd && a == QLatin1String("--")) {
            optionsEnd = true;
            continue;
        }
        // A value taken from the next argument is not counted, so "--to FILE" counts as one
        // argument given.
        ++given;
        if (optionsEnd || !a.startsWith(QLatin1String("--"))) {
            if (parsed.words.size() >= positionals)
                throw CliError{QStringLiteral("%1: unexpected %2").arg(command.name, a)};
            parsed.words << a;
            continue;
        }
        // Both "--to=FILE" and "--to FILE" are accepted; a flag written with "=" is refused.
        const qsizetype eq = a.indexOf(QLatin1Char('='));
        const QString name = eq < 0 ? a : a.left(eq);
        const CliOption *o = command.option(name);
        // A positional option cannot be given by name with dashes.
        if (!o || o->positional())
            throw CliError{QStringLiteral("unknown %1 option %2").arg(command.name, name)};
        QString value;
        if (o->flag()) {
            if (eq >= 0)
                throw CliError{QStringLiteral("%1 takes no value").arg(name)};
        } else if (eq >= 0) {
            value = a.mid(eq + 1);
        } else {
            if (i + 1 >= args.size())
                throw CliError{QStringLiteral("%1 needs a value").arg(name)};
            value = args.at(++i);
        }
        // Only a Repeated option may appear more than once, and its values are kept in order.
        if (parsed.values.contains(name) && o->presence != CliPresence::Repeated)
            throw CliError{QStringLiteral("%1 given twice").arg(name)};
        if (o->presence == CliPresence::Alone) {
            if (alone)
                throw CliError{QStringLiteral("%1 and %2 cannot be given together").arg(alone->name(), name)};
            alone = o;
        } else if (o->presence == CliPresence::Form) {
            if (form)
                throw CliError{QStringLiteral("%1 and %2 cannot be given together").arg(form->name(), name)};
            form = o;
        } else if (!o->everyForm && !notInForms) {
            notInForms = o;
        }
        // A flag is recorded with an empty value, so its presence still shows in values.
        parsed.values[name] << value;
    }
    // Checked after the loop because an Alone option may come before or after the others.
    if (alone && given > 1)
        throw CliError{QStringLiteral("%1 takes nothing else").arg(alone->name())};
    // A Form option excludes positional words and every option not marked everyForm.
    if (form && (notInForms || !parsed.words.isEmpty()))
        throw CliError{QStringLiteral("%1 and %2 cannot be given together")
                           .arg(form->name(), notInForms ? notInForms->name() : parsed.words.first())};
    return parsed;
}

QDate cliDate(const QString &option, const QString &text)
{
    const QString t = text.trimmed();
    // Empty text gives an invalid date, not an error.
    if (t.isEmpty())
        return {};
    // The ISO form is tried first, then month/day/year.
    QDate d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        d = QDate::fromString(t, QStringLiteral("MM/dd/yyyy"));
    if (!d.isValid())
        throw CliError{QStringLiteral("%1 %2 is not a valid date (YYYY-MM-DD or MM/DD/YYYY)").arg(option, text)};
    return d;
}

qint64 cliMachine(Database &db, const QString &code, const QString &consequence)
{
    const std::optional<qint64> machine = machineByCode(db, code);
    // The consequence text is appended to the message, so a caller can say what was left undone.
    if (!machine)
        throw cliRefusal(QStringLiteral("no machine has the code %1").arg(code.trimmed()) + consequence);
    return *machine;
}

void requireOutputPath(const QString &option, const QString &path)
{
    if (path.trimmed().isEmpty())
        throw CliError{QStringLiteral("%1 must name a file").arg(option)};
    const QString problem = outputFileProblem(path);
    if (!problem.isEmpty())
        throw CliError{QStringLiteral("%1 %2: %3").arg(option, path, problem), CliBadRequest, false};
}

// ------------------------------------------------------------------ CliContext

CliContext::CliContext(const AppPaths &p, QTextStream &i, QTextStream &o, QTextStream &e, bool inputIsTerminal)
    : paths(p), in(i), out(o), err(e), m_terminal(inputIsTerminal)
{
}

std::unique_ptr<Database> CliContext::openDatabase(Database::OpenMode mode) const
{
    return Database::open(paths.databaseFile, mode);
}

QString CliContext::readSecret(const QString &prompt)
{
    // Input that is not a terminal is read as a plain line, with no prompt.
    if (!m_terminal)
        return in.readLine();
    err << prompt << Qt::flush;
    termios saved {};
    // Echo is turned off only when the terminal's settings could be read; otherwise the line is
    // read with echo on.
    const bool quiet = ::tcgetattr(STDIN_FILENO, &saved) == 0;
    if (quiet) {
        termios silent = saved;
        // Only ECHO is cleared; TCSAFLUSH drops input still pending before the change.
        silent.c_lflag &= ~tcflag_t(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent);
    }
    const QString line = in.readLine();
    if (quiet)
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    // The newline stands in for the Enter key, which was not echoed.
    err << "\n" << Qt::flush;
    return line;
}

} // namespace tamsel
