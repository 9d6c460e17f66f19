/*
 * Builds the plain-text help, the version line and the two roff manual pages from the command list
 * (cliCommands) and a fixed table of common options. runCli asks cliHelpRequest first, before any
 * other parsing. It looks only at the arguments before `--`, lets --help win over --version, and
 * finds the command word by skipping the values of --database and --settings. The text help and
 * tamsel-cli(1) share commandBlock's choice of options and exitStatuses' list. Every text that
 * goes into a page passes through roff, and pageHead and roffOption lay out the page parts.
 */
#include "cli/clihelp.h"
#include "app/helpers.h"

namespace tamsel {

namespace {

// The synopsis is already made by CliCommand::finish. Options with empty help text are left out
// here, so they appear only in the synopsis. Indents are 2, 6 and 10 spaces for the command, its
// text and each option's help.
QString commandBlock(const CliCommand &c)
{
    QString t = QStringLiteral("  %1\n      %2\n").arg(c.synopsis, c.text);
    for (const CliOption &o : c.options)
        if (!o.text.isEmpty())
            t += QStringLiteral("      %1\n          %2\n").arg(o.option, o.text);
    return t;
}

// The statuses of a command: the common ones, then its own.
std::vector<CliExitStatus> exitStatuses(const CliCommand &c)
{
    // The three common statuses come first, then the command's own in declaration order.
    // CliRefused (3) is not among the common ones, so a command shows it only if it declares it.
    std::vector<CliExitStatus> all{{CliDone, QStringLiteral("done")},
                                   {CliFailed, QStringLiteral("failed (the cause on the error stream)")},
                                   {CliBadRequest, QStringLiteral("a bad request: nothing was changed")}};
    all.insert(all.end(), c.statuses.begin(), c.statuses.end());
    return all;
}

struct CommonOption {
    const char *option;
    const char *text;
};
// Shared by cliHelpText and cliManPage, so the text help and the manual list the same common
// options.
const CommonOption CommonOptions[] = {
    {"--database PATH", "the database: a file, or postgresql://user@host:port/database"},
    {"--settings PATH", "the settings file"},
    {"--help, -h", "this help; COMMAND --help describes one command"},
    {"--version", "the program's version"},
};

// Ends with a space so that "COMMAND [options]" or a command's synopsis can be appended directly.
const char UsageLine[] = "usage: tamsel-cli [--database PATH] [--settings PATH] ";

// The first word that is neither an option nor the value of --database or --settings.
QString commandWord(const QStringList &arguments)
{
    // "--database=x" starts with '-' and is skipped as an option, while "--database x" also skips
    // x through ++i. For example, ["--database", "db.abs", "report", "--help"] gives "report". A
    // word after `--` never counts, so the general help is shown.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments.at(i);
        if (a == QLatin1String("--"))
            return QString();
        if (a == QLatin1String("--database") || a == QLatin1String("--settings")) {
            ++i;
            continue;
        }
        if (!a.startsWith(QLatin1Char('-')))
            return a;
    }
    return QString();
}

} // namespace

QString cliHelpText()
{
    QString t = QString::fromLatin1(UsageLine) + QStringLiteral("COMMAND [options]\n\noptions for every command:\n");
    for (const CommonOption &o : CommonOptions)
        t += QStringLiteral("  %1%2\n").arg(QString::fromLatin1(o.option), -18).arg(QString::fromLatin1(o.text));
    t += QStringLiteral("\ncommands:\n");
    for (const CliCommand &c : cliCommands())
        t += commandBlock(c);
    return t;
}

QString cliCommandHelpText(const QString &command)
{
    const CliCommand *c = findCliCommand(command);
    if (!c)
        return QString();
    // Unlike cliHelpText, this adds an "exit status" section with the common and the command's own
    // statuses.
    QString t = QString::fromLatin1(UsageLine) + c->synopsis + QStringLiteral("\n\n") + commandBlock(*c)
                + QStringLiteral("      exit status:\n");
    for (const CliExitStatus &s : exitStatuses(*c))
        t += QStringLiteral("          %1 %2\n").arg(s.status).arg(s.text);
    return t;
}

QString cliVersionText() { return QStringLiteral("tamsel-cli ") + FileVersionText() + QLatin1Char('\n'); }

bool cliHelpRequest(const QStringList &arguments, QString &text, int *status)
{
    // Everything after the first `--` is a word for the command, so "report -- --help" is not a
    // help request and goes on to normal parsing.
    const qsizetype end = arguments.contains(QLatin1String("--")) ? arguments.indexOf(QLatin1String("--"))
                                                                  : arguments.size();
    const QStringList options = arguments.mid(0, end);
    const bool help = options.contains(QLatin1String("--help")) || options.contains(QLatin1String("-h"));
    if (status)
        *status = 0;
    // --version answers only without --help or -h; "--version --help" prints the help.
    if (options.contains(QLatin1String("--version")) && !help) {
        text = cliVersionText();
        return true;
    }
    if (!help)
        return false;
    const QString command = commandWord(arguments);
    if (command.isEmpty()) {
        text = cliHelpText();
        return true;
    }
    text = cliCommandHelpText(command);
    // An empty text means findCliCommand found no such command. Status 2 is CliBadRequest, and
    // runCli prints this text on the error stream instead of the output.
    if (text.isEmpty()) {
        text = QStringLiteral("unknown command %1 (tamsel-cli --help lists the commands)").arg(command);
        if (status)
            *status = 2;
    }
    return true;
}

// ------------------------------------------------------------------ manual pages

namespace {

// Text as roff prints it: backslashes and hyphens escaped, a line never starting a request.
QString roff(const QString &text)
{
    QString t = text;
    // Backslashes are escaped before hyphens, so the backslashes added for hyphens are not
    // doubled. For example, "a-b\c" becomes "a\-b\ec".
    t.replace(QLatin1Char('\\'), QLatin1String("\\e"));
    t.replace(QLatin1Char('-'), QLatin1String("\\-"));
    QStringList lines = t.split(QLatin1Char('\n'));
    // roff reads a line starting with '.' or '\'' as a request. The zero-width \& in front makes
    // it print as text.
    for (QString &l : lines)
        if (l.startsWith(QLatin1Char('.')) || l.startsWith(QLatin1Char('\'')))
            l.prepend(QLatin1String("\\&"));
    return lines.join(QLatin1Char('\n'));
}

// An option as a tagged paragraph: the option in bold, its value in italics.
QString roffOption(const QString &option, const QString &text)
{
    // "--help, -h" names two options; "--out FILE" an option and its value.
    const qsizetype space = option.contains(QLatin1String(", ")) ? -1 : option.indexOf(QLatin1Char(' '));
    // "--out FILE.pdf" gives a bold "--out" and an italic "FILE.pdf". "--help, -h" has a ", " and
    // so stays whole in bold.
    QString head = space < 0 ? QStringLiteral("\\fB%1\\fR").arg(roff(option))
                             : QStringLiteral("\\fB%1\\fR \\fI%2\\fR").arg(roff(option.left(space)), roff(option.mid(space + 1)));
    // A positional word such as "TABLE" has no dash, and this replaces the head chosen above with
    // the whole word in italics.
    if (!option.startsWith(QLatin1Char('-')))
        head = QStringLiteral("\\fI%1\\fR").arg(roff(option));
    return QStringLiteral(".TP\n%1\n%2\n").arg(head, roff(text));
}

QString pageHead(const QString &name, const QString &summary)
{
    // The .TH arguments are the upper-cased name, section 1, an empty date and "Tamsel VERSION" as
    // the source.
    return QStringLiteral(".TH %1 1 \"\" \"Tamsel %2\" \"User Commands\"\n.SH NAME\n%3 \\- %4\n")
        .arg(name.toUpper(), roff(FileVersionText()), roff(name), roff(summary));
}

} // namespace

QString cliManPage()
{
    QString t = pageHead(QStringLiteral("tamsel-cli"),
                         QStringLiteral("the Tamsel maintenance system without windows, for scripts"));
    t += QStringLiteral(".SH SYNOPSIS\n.B tamsel\\-cli\n[\\fB\\-\\-database\\fR \\fIPATH\\fR] "
                        "[\\fB\\-\\-settings\\fR \\fIPATH\\fR] \\fICOMMAND\\fR [\\fIoptions\\fR]\n");
    t += QStringLiteral(".SH DESCRIPTION\n%1\n")
             .arg(roff(QStringLiteral(
                 "tamsel-cli runs the rules of the Tamsel screens without windows: it creates and backs up plants, "
                 "prints reports, adjusts and charges stock, issues PMs, and moves tables to and from CSV files. "
                 "Each command checks what it is given as the screen that does the same does, and a user named "
                 "with --user needs the rights that screen needs. The password is read from the first line of "
                 "standard input; at a terminal it is asked for on the error stream and not shown. Dates are "
                 "given as YYYY-MM-DD or MM/DD/YYYY, whatever date style the plant uses.")));
    t += QStringLiteral(".SH OPTIONS\n");
    for (const CommonOption &o : CommonOptions)
        t += roffOption(QString::fromLatin1(o.option), QString::fromLatin1(o.text));
    t += QStringLiteral(".SH COMMANDS\n");
    for (const CliCommand &c : cliCommands()) {
        t += QStringLiteral(".SS %1\n.nf\n\\fBtamsel\\-cli\\fR %2\n.fi\n.PP\n%3\n")
                 .arg(roff(c.name), roff(c.synopsis), roff(c.text));
        for (const CliOption &o : c.options)
            if (!o.text.isEmpty())
                t += roffOption(o.option, o.text);
        // A command's own statuses follow its options as plain paragraphs; the common ones appear
        // once in EXIT STATUS below.
        for (const CliExitStatus &s : c.statuses)
            t += QStringLiteral(".PP\nStatus %1: %2.\n").arg(s.status).arg(roff(s.text));
    }
    t += QStringLiteral(".SH EXIT STATUS\n");
    // An empty CliCommand has no statuses of its own, so exitStatuses gives only 0, 1 and 2.
    // Status 3 is then written by hand on the next line.
    for (const CliExitStatus &s : exitStatuses(CliCommand{}))
        t += QStringLiteral(".TP\n%1\n%2\n").arg(s.status).arg(roff(s.text));
    t += QStringLiteral(".TP\n3\n%1\n").arg(roff(QStringLiteral("refused: the user may not do what the command does "
                                                                  "(the refusal is recorded)")));
    t += QStringLiteral(".SH SEE ALSO\n.BR tamsel (1)\n");
    return t;
}

QString programManPage()
{
    QString t = pageHead(QStringLiteral("tamsel"),
                         QStringLiteral("a computerized maintenance management system for a small plant"));
    t += QStringLiteral(".SH SYNOPSIS\n.B tamsel\n[\\fB\\-\\-database\\fR \\fIPATH\\fR] "
                        "[\\fB\\-\\-settings\\fR \\fIPATH\\fR]\n");
    t += QStringLiteral(".SH DESCRIPTION\n%1\n")
             .arg(roff(QStringLiteral(
                 "Tamsel keeps a small plant's maintenance: the equipment register and its tree, preventive "
                 "maintenance, work orders, stores, people and reports. It opens the database named by --database, "
                 "by the settings file's [DATABASE] PATH, or the one in the data folder, and starts at the log-in "
                 "screen. The help page is reached from the program's Help menu; tamsel-cli does the same work from "
                 "scripts.")));
    t += QStringLiteral(".SH OPTIONS\n");
    t += roffOption(QStringLiteral("--database PATH"),
                    QStringLiteral("the database: a file, or postgresql://user@host:port/database"));
    t += roffOption(QStringLiteral("--settings PATH"), QStringLiteral("the settings file"));
    t += QStringLiteral(".SH FILES\n");
    // These FILES entries are fixed text in the page and are not read from resolveAppPaths or the
    // settings.
    t += roffOption(QStringLiteral("~/.local/share/Tamsel/tamsel.INI"),
                    QStringLiteral("the settings file of an installed program"));
    t += roffOption(QStringLiteral("~/.local/share/Tamsel/CMMS.ABS"), QStringLiteral("the database in use by default"));
    t += QStringLiteral(".SH SEE ALSO\n.BR tamsel\\-cli (1)\n");
    return t;
}

} // namespace tamsel
