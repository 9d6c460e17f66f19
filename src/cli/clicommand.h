#pragma once
// A command of tamsel-cli, declared once: its name, what it does, its options (with the value
// each takes and their help) and the exit statuses it has besides the common ones.  The
// parsing of its arguments, its usage line, `--help`, `COMMAND --help`, the manual pages and
// the dispatch all come from the declaration.  Each command declares itself in a file of its
// own, beside the rule it calls, and is named once in the list of cli/clicommands.cpp.

#include "data/database.h"
#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QTextStream;

namespace tamsel {

struct AppPaths;

// The statuses every command keeps.
enum CliStatus { CliDone = 0, CliFailed = 1, CliBadRequest = 2, CliRefused = 3 };

// How an option stands in the usage line.
enum class CliPresence {
    Required,    // --item NUMBER
    Optional,    // [--equipment CODE]
    Repeated,    // [--map FIELD=COLUMN ...]: may be given more than once
    Alone,       // a form of the command of its own: report --list | report NAME ...
    Form,        // a form of its own given with the options that take part in every form:
                 // adjust --from FILE.csv --user NAME | adjust --item NUMBER ... --user NAME
};

struct CliOption {
    // As the help shows it: the name and the value it takes ("--out FILE.pdf|FILE.txt"), a
    // flag alone ("--dry-run"), or a word without dashes for a value given by its place
    // ("TABLE").
    QString option;
    QString text;                        // the help; a word without help is shown in the usage only
    CliPresence presence = CliPresence::Required;
    bool everyForm = false;              // also given with a Form option (--user)

    QString name() const;                // "--out", "TABLE"
    QString valueName() const;           // "FILE.pdf|FILE.txt"; empty for a flag
    bool positional() const;             // a word given by its place
    bool flag() const;                   // an option that takes no value
    QString usage() const;               // as it stands in the usage line
};

// A status a command has besides 0 done, 1 failed and 2 a bad request.
struct CliExitStatus {
    int status = 0;
    QString text;                        // "the user may not adjust"
};

// The arguments of one command as parsed from its declaration.
struct CliArgs {
    QStringList words;                   // the positional words, in order
    QMap<QString, QStringList> values;   // option -> its values (a flag: one empty value)

    bool has(const QString &option) const { return values.contains(option); }
    QString value(const QString &option) const { return values.value(option).value(0); }
    QStringList all(const QString &option) const { return values.value(option); }
};

// A request refused before anything changed: the message, the status (2 unless said), and
// whether the command's usage line follows it.
struct CliError {
    QString text;
    int status = CliBadRequest;
    bool usage = true;
};
// The same without the usage line: a request well formed but not possible (no such item).
inline CliError cliRefusal(const QString &text, int status = CliBadRequest) { return CliError{text, status, false}; }

// What a command runs with.
class CliContext {
public:
    CliContext(const AppPaths &paths, QTextStream &in, QTextStream &out, QTextStream &err, bool inputIsTerminal = false);

    const AppPaths &paths;
    QTextStream &in;
    QTextStream &out;
    QTextStream &err;

    // The database named by --database or the settings.
    std::unique_ptr<Database> openDatabase(Database::OpenMode mode = Database::OpenMode::Auto) const;
    // A secret from the first line of standard input.  At a terminal the prompt goes to the
    // error stream and what is typed is not echoed; from a pipe the line is read as it is.
    QString readSecret(const QString &prompt);

private:
    bool m_terminal;
};

using CliRunFunction = std::function<int(const CliArgs &, CliContext &)>;

struct CliCommand {
    QString name;                        // "report"
    QString text;                        // what the command does (the help's paragraph)
    std::vector<CliOption> options;      // in the order of the usage line
    std::vector<CliExitStatus> statuses; // besides 0, 1 and 2
    CliRunFunction run;
    QString synopsis;                    // the usage line after the program; made from the options

    const CliOption *option(const QString &name) const;
    // Fills `synopsis` from the options: each Alone or Form option a form of its own, then the rest.
    CliCommand &finish();
};

// "The password is read from the first line of standard input." for the help of a command
// that logs a user in.
inline QString cliPasswordNote() { return QStringLiteral("The password is read from the first line of standard input."); }

// The arguments after the command's name, by its declaration: `--opt value` and `--opt=value`,
// a flag without a value, words by their place, everything after `--` a word.  Raises
// CliError: an unknown option, a value missing, a flag given a value, an option given twice
// (unless repeated), an Alone option with anything else, a Form option with an option that is
// not `everyForm`, more words than the command takes.
CliArgs parseCliArgs(const CliCommand &command, const QStringList &args);

// A date given on the command line: YYYY-MM-DD always, or MM/DD/YYYY, whatever the plant's
// date style.  Raises CliError naming the option when it is neither; a blank text is no date.
QDate cliDate(const QString &option, const QString &text);

// The machine `--equipment CODE` names: the one whose code, trimmed, is the code given.  Raises
// CliError (status 2) "no machine has the code CODE" followed by `consequence` when none has it.
qint64 cliMachine(Database &db, const QString &code, const QString &consequence = QString());

// An output file named on the command line: a regular file (new or to be replaced) in a folder
// that exists, or a device; never a folder, a pipe, a socket or a database file in use.
// Raises CliError.
void requireOutputPath(const QString &option, const QString &path);

} // namespace tamsel
