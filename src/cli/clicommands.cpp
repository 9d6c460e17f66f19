#include "cli/clicommands.h"
#include "cli/clihelp.h"
#include "app/filesafety.h"
#include "app/helpers.h"
#include "app/settings.h"
#include "data/messages.h"
#include <QDir>
#include <QTextStream>
#include <tuple>

// Each command declares itself in a file of its own (beside the rule it calls) by a function
// returning its CliCommand; adding a command is that file and one line here, in the order the
// help lists the commands.
#define TAMSEL_CLI_COMMANDS(X) \
    X(initCommand)             \
    X(demoCommand)             \
    X(pathCommand)             \
    X(pathsCommand)            \
    X(masterPasswordCommand)   \
    X(reportCommand)           \
    X(labelsCommand)           \
    X(adjustCommand)           \
    X(reorderCommand)          \
    X(orderCommand)            \
    X(receiveCommand)          \
    X(issuePmsCommand)         \
    X(pmDueCommand)            \
    X(meterCommand)            \
    X(digestCommand)           \
    X(chargeCommand)           \
    X(backupCommand)           \
    X(exportCommand)           \
    X(importCommand)           \
    X(kpiCommand)              \
    X(copyDbCommand)           \
    X(outlineCommand)

namespace tamsel {

#define TAMSEL_DECLARE_CLI_COMMAND(f) CliCommand f();
TAMSEL_CLI_COMMANDS(TAMSEL_DECLARE_CLI_COMMAND)
#undef TAMSEL_DECLARE_CLI_COMMAND

namespace {
std::vector<CliCommand> &commandList()
{
#define TAMSEL_LIST_CLI_COMMAND(f) f().finish(),
    static std::vector<CliCommand> commands{TAMSEL_CLI_COMMANDS(TAMSEL_LIST_CLI_COMMAND)};
#undef TAMSEL_LIST_CLI_COMMAND
    return commands;
}
} // namespace

const std::vector<CliCommand> &cliCommands() { return commandList(); }

void addCliCommand(CliCommand command)
{
    if (!findCliCommand(command.name))
        commandList().push_back(std::move(command.finish()));
}

const CliCommand *findCliCommand(const QString &name)
{
    for (const CliCommand &c : cliCommands())
        if (c.name == name)
            return &c;
    return nullptr;
}

namespace {

// The options every command takes, and what is left for the command.
struct CommandLine {
    QString database, settings;
    bool hasDatabase = false, hasSettings = false;
    QString command;
    QStringList args;
};

CommandLine splitCommandLine(const QStringList &arguments)
{
    CommandLine line;
    bool optionsEnd = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments.at(i);
        if (!optionsEnd) {
            if (a == QLatin1String("--")) {
                optionsEnd = true;
                if (!line.command.isEmpty())
                    line.args << a;   // the command reads its own words after it
                continue;
            }
            bool matched = false;
            for (auto [name, value, given] : {std::tuple{QStringLiteral("--database"), &line.database, &line.hasDatabase},
                                              std::tuple{QStringLiteral("--settings"), &line.settings, &line.hasSettings}}) {
                if (a != name && !a.startsWith(name + QLatin1Char('=')))
                    continue;
                matched = true;
                if (*given)
                    throw CliError{QStringLiteral("%1 given twice").arg(name)};
                *given = true;
                if (a == name) {
                    if (i + 1 >= arguments.size())
                        throw CliError{QStringLiteral("%1 needs a value").arg(name)};
                    *value = arguments.at(++i);
                } else {
                    *value = a.mid(name.size() + 1);
                }
                // An empty path never stands for the default one.
                if (value->trimmed().isEmpty())
                    throw CliError{QStringLiteral("%1 was given an empty path, which names no file").arg(name)};
            }
            if (matched)
                continue;
        }
        if (line.command.isEmpty())
            line.command = a;
        else
            line.args << a;
    }
    return line;
}

int say(QTextStream &err, const QString &text, int status)
{
    err << "tamsel-cli: " << text << "\n" << Qt::flush;
    return status;
}

QString unknownCommandText(const QString &name)
{
    return QStringLiteral("unknown command %1 (tamsel-cli --help lists the commands)").arg(name);
}

} // namespace

int runCli(const QStringList &arguments, QTextStream &in, QTextStream &out, QTextStream &err, bool inputIsTerminal)
{
    // --help, COMMAND --help and --version answer before anything is opened.
    QString helpText;
    int helpStatus = CliDone;
    if (cliHelpRequest(arguments, helpText, &helpStatus)) {
        if (helpStatus != CliDone)
            return say(err, helpText, helpStatus);
        out << helpText << Qt::flush;
        return CliDone;
    }
    CommandLine line;
    try {
        line = splitCommandLine(arguments);
    } catch (const CliError &e) {
        return say(err, e.text, e.status);
    }
    const CliCommand *command = line.command.isEmpty() ? nullptr : findCliCommand(line.command);
    if (line.command.isEmpty()) {
        err << cliHelpText() << Qt::flush;
        return CliBadRequest;
    }
    if (!command)
        return say(err, unknownCommandText(line.command), CliBadRequest);

    CliArgs args;
    try {
        args = parseCliArgs(*command, line.args);
    } catch (const CliError &e) {
        say(err, e.text, e.status);
        if (e.usage)
            err << "usage: tamsel-cli " << command->synopsis << "\n" << Qt::flush;
        return e.status;
    }

    // The settings file is read to find the database: one that is no file (a pipe would be
    // waited on for ever, a device read without end) is refused before it is read.
    if (line.hasSettings) {
        if (const QString problem = settingsFileProblem(line.settings); !problem.isEmpty())
            return say(err, QStringLiteral("Cannot use \"%1\" as the settings file: %2")
                                .arg(QDir::toNativeSeparators(line.settings), problem),
                       CliBadRequest);
    }
    StartOptions options;
    options.databasePath = line.database;
    options.settingsPath = line.settings;
    setAppPaths(resolveAppPaths(options));
    setDateStyle(dateStyleFromFormat(systemShortDateFormat(dateFormatOverride()), QDate::currentDate().year()));

    // A failed write leaves nothing on a screen here: the data layer's messages say so.
    setMessagesWithoutScreens(true);
    CliContext context(appPaths(), in, out, err, inputIsTerminal);
    int status = CliFailed;
    try {
        // A settings file of another kind (a picture, the database) is never read as one or
        // written over.
        requireSettingsFile();
        status = command->run(args, context);
    } catch (const CliError &e) {
        out.flush();
        say(err, e.text, e.status);
        if (e.usage)
            err << "usage: tamsel-cli " << command->synopsis << "\n";
        status = e.status;
    } catch (const Error &e) {
        out.flush();
        say(err, e.text(), CliFailed);
        status = CliFailed;
    }
    out.flush();
    err.flush();
    return status;
}

} // namespace tamsel
