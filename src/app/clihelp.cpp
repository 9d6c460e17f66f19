/*
 * Holds tamsel-cli's help as one static table of commands, each with a synopsis, a description and
 * its options. The table is printed in two ways: every command after the options all commands
 * share, or a single command on its own. cliHelpRequest reads the raw arguments before anything
 * else is parsed and chooses between the version line, one command's help and the full help.
 * Commands print in the table's order.
 */
#include "app/clihelp.h"
#include "app/helpers.h"

namespace tamsel {

namespace {
// Added to the text of each command that reads a password, so they all word it the same way.
const QString PasswordNote = QStringLiteral("The password is read from the first line of standard input.");
}

// Built once, on the first call, and returned by reference for the rest of the program. name is
// what cliCommandHelpText matches and synopsis is the usage line; an empty option list prints no
// option lines.
const std::vector<CliCommandHelp> &cliCommands()
{
    // The description strings are joined with + wherever PasswordNote is added; each command's
    // options print in the order they are listed here.
    static const std::vector<CliCommandHelp> commands{
        {"init", "init", "Create a new, empty database at the database path (never overwrites a file).", {}},
        {"demo", "demo",
         "Create a new database holding a small demo plant and print the demo log-ins (never overwrites a file).", {}},
        {"path", "path", "Print the database path in use.", {}},
        {"paths", "paths",
         "Print where the program keeps and finds its files: the data folder, database, settings file, help page, "
         "skins and pictures folders.", {}},
        {"master-password", "master-password",
         "Read a new master password from the first line of standard input and keep its hash in the settings file.", {}},
        {"report",
         "report --list | report NAME [--from MM/DD/YYYY] [--to MM/DD/YYYY] [--choice TEXT] [--alt-choice TEXT] "
         "[--equipment DESCRIPTION] [--record KEY] --out FILE.pdf|FILE.txt|FILE.csv",
         "List every report, or write one to a PDF or text file as its screen prints it, whichever screen starts it "
         "(a list report's rows to a CSV file). "
         "The options fill the report's boxes and are checked by the boxes' own rules.",
         {{"--list", "one line per report, tab-separated: its name; each place that starts it (screen, tab, button, "
                     "the boxes that follow), separated by \" | \"; its options; whether it is available"},
          {"--from MM/DD/YYYY", "the first date of the report's period"},
          {"--to MM/DD/YYYY", "the last date of the report's period"},
          {"--choice TEXT", "the value the report's choice box is given"},
          {"--alt-choice TEXT", "the value of the report's second choice box"},
          {"--equipment DESCRIPTION", "the machine, by its description (the reliability figures: every machine "
                                     "without it)"},
          {"--record KEY", "a report of one record (an employee, a day's log) prints the first whose name or date is "
                           "KEY or after it, as the screen's find lands (the first without KEY)"},
          {"--out FILE.pdf|FILE.txt|FILE.csv", "the file written; its ending chooses PDF, text or (a list report "
                                              "only) CSV: a first row of field names, then the rows it prints"}}},
        {"adjust", "adjust --item NUMBER --figure on-hand|on-order|minimum|maximum --amount N --user NAME",
         "Adjust a stock figure as the Stock Adjustment screen does, with its audit row. " + PasswordNote
             + " Status 3 when the user may not adjust.",
         {{"--item NUMBER", "the stock item's number"},
          {"--figure on-hand|on-order|minimum|maximum", "the figure adjusted"},
          {"--amount N", "the whole number added (negative to take away)"},
          {"--user NAME", "the user who adjusts"}}},
        {"issue-pms",
         "issue-pms --due today|tomorrow [--equipment CODE] [--catch-up] --user NAME --out FILE.pdf|FILE.txt | "
         "issue-pms --reprint MM/DD/YYYY [--equipment CODE] --user NAME --out FILE.pdf|FILE.txt",
         "Issue the PMs due, as the Issued PM's tab does, for one machine or every machine, their sheets in one file. "
         "A PM is issued once for the day it falls due: a second run, another copy or the Issued PM's tab does not "
         "issue it again. The file is opened first and the PMs are issued only together with their sheets: a run "
         "whose file cannot be written issues nothing (status 1). " +
             PasswordNote + " Status 3 when the user may not issue PM's.",
         {{"--due today|tomorrow", "today: the PMs that fall due today; tomorrow: only the PMs that fall due "
                                   "tomorrow, not today's (run the day before, it issues tomorrow's work)"},
          {"--equipment CODE", "only the machine with this code"},
          {"--catch-up", "also issue the PMs missed since their last issue (a day no run was made): one per master "
                         "PM, for its latest missed due day, its sheet saying since when and how many were missed; "
                         "a PM never issued yet looks back one interval at most"},
          {"--reprint MM/DD/YYYY", "write again the sheets of the PMs issued for that due day, issuing nothing"},
          {"--user NAME", "the user who issues"},
          {"--out FILE.pdf|FILE.txt", "the file the PM sheets are written to"}}},
        {"pm-due", "pm-due [--from MM/DD/YYYY] [--to MM/DD/YYYY] [--equipment CODE] [--csv] --user NAME",
         "List the days the master PMs fall due in a period, without issuing anything: day, machine, PM, trade, "
         "duration, and whether it is issued already. " +
             PasswordNote,
         {{"--from MM/DD/YYYY", "the first day of the period (today without it)"},
          {"--to MM/DD/YYYY", "the last day of the period (six days after the first without it)"},
          {"--equipment CODE", "only the machine with this code"},
          {"--csv", "CSV, a header row and one row per due day (days as YYYY-MM-DD)"},
          {"--user NAME", "the user who asks (the right to Reports)"}}},
        {"charge", "charge --wo WOID --item NUMBER --units N --user NAME",
         "Charge stock to a work order: the units are taken from stock and added to the work order's parts, as one "
         "change. " + PasswordNote,
         {{"--wo WOID", "the work order's number"},
          {"--item NUMBER", "the stock item's number"},
          {"--units N", "the units charged, a positive number (the stock moves by the whole units)"},
          {"--user NAME", "the user who charges"}}},
        {"backup", "backup --to FILE | backup --verify FILE",
         "Copy the database, consistent, into a new file while other copies keep working (never over an existing "
         "file), or check a backup without changing it. A server database is backed up with the server's own tools.",
         {{"--to FILE", "the new file the copy is written to"},
          {"--verify FILE", "the backup checked: a Tamsel database that passes the integrity check"}}},
        {"export", "export TABLE --out FILE.csv --user NAME",
         "Write every row of a table to a CSV file (UTF-8, a header row of field names, dates as YYYY-MM-DD, "
         "pictures left out). " + PasswordNote,
         {{"TABLE", "the table's name"},
          {"--out FILE.csv", "the file written"},
          {"--user NAME", "the user who exports"}}},
        {"import", "import TABLE FILE.csv [--map FIELD=COLUMN ...] [--dry-run] [--keep-good] [--add-codes] --user NAME",
         "Read rows from a CSV file into a table as one change: columns matched to fields by name, every rejected "
         "row reported with its line; status 2 when the file was rejected. " + PasswordNote,
         {{"--map FIELD=COLUMN", "the CSV column for a field (equipcode names the machine's code column of a "
                                 "table kept per machine)"},
          {"--dry-run", "check every row, change nothing"},
          {"--keep-good", "import the good rows even when others are rejected"},
          {"--add-codes", "add code-list values that are not in their list yet"},
          {"--user NAME", "the user who imports"}}},
        {"kpi", "kpi [--from MM/DD/YYYY] [--to MM/DD/YYYY] [--equipment CODE] [--csv] --user NAME",
         "The reliability figures of a period: failures, MTBF, MTTR, availability, PM compliance and open work "
         "orders, per machine and for the plant. " + PasswordNote,
         {{"--from MM/DD/YYYY", "the first day of the period"},
          {"--to MM/DD/YYYY", "the last day of the period"},
          {"--equipment CODE", "only the machine with this code"},
          {"--csv", "CSV, one row per machine and a last row PLANT"},
          {"--user NAME", "the user who asks"}}},
        {"copy-db", "copy-db --from SOURCE --to TARGET",
         "Copy a plant between an SQLite file and a PostgreSQL server, checked by row counts and checksums; a target "
         "that already holds rows is refused.",
         {{"--from SOURCE", "a file path or postgresql://user@host:port/database"},
          {"--to TARGET", "a file path or postgresql://user@host:port/database (the password from ~/.pgpass or "
                          "PGPASSWORD)"}}},
        {"outline", "outline [--out FILE]",
         "Rebuild the equipment tree outline from the machines and their parts lists, as the Equipment Tree "
         "screen's Refresh does.",
         {{"--out FILE", "the file written (equiplist.txt in the data folder without it)"}}},
    };
    return commands;
}

namespace {
// Indents the synopsis by two spaces, the description and each option by six, and each option's
// text by ten. For backup that gives the synopsis, its description, then --to FILE and --verify
// FILE, each above its text.
QString commandBlock(const CliCommandHelp &c)
{
    QString t = QStringLiteral("  %1\n      %2\n").arg(c.synopsis, c.text);
    for (const CliOptionHelp &o : c.options)
        t += QStringLiteral("      %1\n          %2\n").arg(o.option, o.text);
    return t;
}
// The options read before the command are shared by every command, so they are printed once at the
// top rather than in each command's block.
const QString Common = QStringLiteral(
    "options for every command:\n"
    "  --database PATH   the database: a file, or postgresql://user@host:port/database\n"
    "  --settings PATH   the settings file\n"
    "  --help, -h        this help; COMMAND --help describes one command\n"
    "  --version         the program's version\n");
} // namespace

// A usage line, a blank line, the shared options, then each command's block in table order.
QString cliHelpText()
{
    QString t = QStringLiteral("usage: tamsel-cli [--database PATH] [--settings PATH] COMMAND [options]\n\n");
    t += Common + QStringLiteral("\ncommands:\n");
    for (const CliCommandHelp &c : cliCommands())
        t += commandBlock(c);
    return t;
}

// Searches the table for the first entry whose name matches exactly and case-sensitively, so
// "Report" finds nothing; the usage line carries only that command's synopsis.
QString cliCommandHelpText(const QString &command)
{
    for (const CliCommandHelp &c : cliCommands())
        if (c.name == command)
            return QStringLiteral("usage: tamsel-cli [--database PATH] [--settings PATH] %1\n\n").arg(c.synopsis)
                   + commandBlock(c);
    // An empty result also tells cliHelpRequest that the word named no command.
    return QString();
}

// The version text comes from FileVersionText, followed by a newline so it prints as a line of its
// own.
QString cliVersionText() { return QStringLiteral("tamsel-cli ") + FileVersionText() + QLatin1Char('\n'); }

// --version is answered only when no help flag is present, so "--version --help" prints the help.
// With a help flag, the first argument that names a command picks that command's help, wherever it
// stands: "report --help" and "--help report" both print the report command's help.
bool cliHelpRequest(const QStringList &arguments, QString &text)
{
    // Both flags are looked for anywhere in the list, not only in first place, and -h means the
    // same as --help.
    const bool help = arguments.contains(QLatin1String("--help")) || arguments.contains(QLatin1String("-h"));
    if (arguments.contains(QLatin1String("--version")) && !help) {
        text = cliVersionText();
        return true;
    }
    if (!help)
        return false;
    // Any argument equal to a command's name counts, in order, so in "backup --verify paths
    // --help" the word backup is taken before paths.
    for (const QString &a : arguments) {
        const QString one = cliCommandHelpText(a);
        if (!one.isEmpty()) {
            text = one;
            return true;
        }
    }
    // A help flag with no command name beside it gives the full help, e.g. "--help --database x".
    text = cliHelpText();
    return true;
}

} // namespace tamsel
