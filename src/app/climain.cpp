// tamsel-cli: the same system without windows, for automation.
//   tamsel-cli [--database PATH] [--settings PATH] COMMAND
#include "app/demoplant.h"
#include "app/clihelp.h"
#include "app/corereports.h"
#include "app/copydbcli.h"
#include "app/backupcli.h"
#include "app/arguments.h"
#include "app/csvcli.h"
#include "equipment/outline.h"
#include "equipment/outlinecli.h"
#include "equipment/pmissuecli.h"
#include "equipment/workorderscli.h"
#include "stores/stockadjustcli.h"
#include "app/filesafety.h"
#include "app/helpers.h"
#include "app/settings.h"
#include "app/session.h"
#include "data/database.h"
#include "data/tablecursor.h"
#include "reports/reportcatalogue.h"
#include "reports/reportrun.h"
#include <cstdio>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTextStream>
#include <memory>

using namespace tamsel;

namespace {

// The short usage written to the error stream when the words form no known command; the full help
// with every option comes from cliHelpText instead.
const char *Usage =
    "usage: tamsel-cli [--database PATH] [--settings PATH] COMMAND\n"
    "commands:\n"
    "  init              create a new, empty database (never overwrites a file)\n"
    "  demo              create a new database holding a small demo plant\n"
    "  path              print the database path in use\n"
    "  paths             print where the program keeps and finds its files\n"
    "  master-password   read a new master password from standard input and keep its hash\n"
    "  report --list     list every report: name, each place that starts it (screen, tab, button,\n"
    "                    the boxes that follow), its options, whether it is available\n"
    "  report NAME [--from MM/DD/YYYY] [--to MM/DD/YYYY] [--choice TEXT] [--alt-choice TEXT]\n"
    "              [--equipment DESCRIPTION] [--record KEY] --out FILE.pdf|FILE.txt|FILE.csv\n"
    "                    write a report to a PDF or text file, whichever screen starts it; a report\n"
    "                    of one record (an employee, a day's log) prints the first one whose name or\n"
    "                    date is KEY or after it, as the screen's find lands (the first without KEY);\n"
    "                    the work-order sheet prints the work order numbered KEY\n"
    "  adjust --item NUMBER --figure on-hand|on-order|minimum|maximum --amount N --user NAME\n"
    "                    adjust a stock figure as the Stock Adjustment screen does (the password is\n"
    "                    read from standard input); status 3 when the user may not adjust\n"
    "  issue-pms --due today|tomorrow [--equipment CODE] [--catch-up] --user NAME --out FILE.pdf|FILE.txt\n"
    "                    issue the PMs due, as the Issued PM's tab does, for one machine (its code)\n"
    "                    or every machine, their sheets in one file (the password is read from\n"
    "                    standard input); each PM once for its due day; status 3 when the user may\n"
    "                    not issue PM's; --reprint MM/DD/YYYY writes a due day's sheets again\n"
    "  pm-due [--from MM/DD/YYYY] [--to MM/DD/YYYY] [--equipment CODE] [--csv] --user NAME\n"
    "                    list what falls due in a period, issuing nothing\n"
    "  charge --wo WOID --item NUMBER --units N --user NAME\n"
    "                    charge a stores item to an open work order as the Assign Parts tab does: a\n"
    "                    new parts line and the stock on hand lowered together (the password is read\n"
    "                    from standard input); status 3 when the user may not work on work orders\n"
    "  backup --to FILE | --verify FILE\n"
    "                    a consistent copy of the database in a new file while others keep working\n"
    "                    (never over an existing file), or check a backup without changing it\n"
    "  copy-db --from SOURCE --to TARGET\n"
    "                    copy a plant between an SQLite file and a PostgreSQL server\n"
    "                    (postgresql://user@host:port/database; the password from ~/.pgpass or PGPASSWORD)\n"
    "  outline [--out FILE]\n"
    "                    rebuild the equipment tree outline (equiplist.txt beside the program) from\n"
    "                    the machines and their parts lists, as the Equipment Tree screen's Refresh does\n"
    "  export TABLE --out FILE.csv --user NAME\n"
    "                    write a table's rows to a CSV file (pictures left out)\n"
    "  import TABLE FILE.csv [--map FIELD=COLUMN ...] [--dry-run] [--keep-good] [--add-codes] --user NAME\n"
    "                    add a CSV file's rows to a table, all or none (status 2: rejected, each row's\n"
    "                    line and reason on the error stream); --map equipcode=COLUMN finds the machine\n"
    "  kpi [--from MM/DD/YYYY] [--to MM/DD/YYYY] [--equipment CODE] [--csv] --user NAME\n"
    "                    reliability figures (MTBF, MTTR, availability, PM compliance, open work orders)\n"
    "                    per machine and for the plant; the password of export, import and kpi is read\n"
    "                    from standard input\n";

// Writes one "tamsel-cli:" line to the error stream and flushes it at once; the status is 1 unless
// the caller passes 2 for a refused request.
int fail(QTextStream &err, const QString &text, int status = 1)
{
    err << "tamsel-cli: " << text << "\n";
    err.flush();
    return status;
}

// A refused request: a clear message and status 2.
struct UsageError {
    // Thrown by the argument checks and caught in main, which prints the text and returns status
    // 2.
    QString text;
};

// One line per catalogue entry, in the catalogue's order, formatted by the entry itself.
void listReports(QTextStream &out)
{
    for (const reports::ReportEntry &e : reports::reportCatalogue())
        out << e.listLine() << "\n";
}

// Each has* flag records that the option was written, even with an empty value, so "given but
// blank" differs from "not given".
struct ReportArgs {
    QString name;
    QString from, to, choice, altChoice, equipment, record, out;
    bool hasFrom = false, hasTo = false, hasChoice = false, hasAltChoice = false, hasEquipment = false,
         hasRecord = false;
};

// Each option is accepted as "--from VALUE" or "--from=VALUE", and a repeated option keeps its
// last value. The one word that is not an option is the report's name: "NAME --to=X --out r.pdf"
// sets name, to and out, while a second bare word or an unknown "--" word is refused.
ReportArgs parseReportArgs(const QStringList &args)
{
    ReportArgs r;
    // Each option ties its text to the field it fills and the flag it sets, so one loop handles
    // all seven.
    struct Opt {
        const char *name;
        QString *value;
        bool *given;
    };
    // outGiven is not read afterwards; runReportCommand checks the value of out instead, so
    // "--out=" with nothing after it is refused there as a missing file.
    bool outGiven = false;
    const Opt opts[] = {{"--from", &r.from, &r.hasFrom},
                        {"--to", &r.to, &r.hasTo},
                        {"--choice", &r.choice, &r.hasChoice},
                        {"--alt-choice", &r.altChoice, &r.hasAltChoice},
                        {"--equipment", &r.equipment, &r.hasEquipment},
                        {"--record", &r.record, &r.hasRecord},
                        {"--out", &r.out, &outGiven}};
    for (int i = 0; i < args.size(); ++i) {
        const QString a = args.at(i);
        bool matched = false;
        for (const Opt &o : opts) {
            const QString name = QString::fromLatin1(o.name);
            if (a == name) {
                // An option given as the last word has no value to take, so "NAME --out" is
                // refused.
                if (i + 1 >= args.size())
                    throw UsageError{QStringLiteral("%1 needs a value").arg(name)};
                *o.value = args.at(++i);
            } else if (a.startsWith(name + QLatin1Char('='))) {
                *o.value = a.mid(name.size() + 1);
            } else {
                continue;
            }
            *o.given = true;
            matched = true;
            break;
        }
        if (matched)
            continue;
        if (a.startsWith(QLatin1String("--")))
            throw UsageError{QStringLiteral("unknown report option %1").arg(a)};
        if (!r.name.isEmpty())
            throw UsageError{QStringLiteral("one report name only (%1 and %2 were given)").arg(r.name, a)};
        r.name = a;
    }
    return r;
}

// A date parameter as MM/DD/YYYY, as it would be typed into a date box; a blank one is left
// blank for the box's own rule to refuse.
QString dateText(const QString &option, const QString &text)
{
    if (text.trimmed().isEmpty())
        return QString();
    // Surrounding spaces are dropped before parsing, and a valid date is written back with a
    // two-digit month and day and a four-digit year.
    const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("MM/dd/yyyy"));
    if (!d.isValid())
        throw UsageError{QStringLiteral("%1 %2 is not a valid date (MM/DD/YYYY)").arg(option, text)};
    return d.toString(QStringLiteral("MM/dd/yyyy"));
}

// The record a report of one record prints: the first whose key is the text or after it, as
// the screens' finds land (a name in capitals, a date as MM/DD/YYYY).  False when none is.
bool findRecord(TableCursor &cursor, const QString &text)
{
    // A blank key lands on the first row in the cursor's order; the result is false only when the
    // table is empty.
    if (text.trimmed().isEmpty()) {
        cursor.first();
        return !cursor.isEmpty();
    }
    // The key field comes from the cursor's current index, so the same text is read as a name, a
    // date or a row number depending on the index the report names.
    const IndexDef *index = cursor.def().index(cursor.indexName());
    // A table walked in the order rows were added (the work orders for their sheet) names its
    // record by number.
    if (!index || index->keyField.isEmpty()) {
        // The text must parse as a whole number; "12a" or blank text gives false before any
        // lookup.
        bool ok = false;
        const qint64 number = text.trimmed().toLongLong(&ok);
        return ok && cursor.gotoRowId(number);
    }
    const FieldDef *key = cursor.def().field(index->keyField);
    if (!key)
        return false;
    // A date is checked as --record, so a bad one is a usage error; it is then looked up by its
    // ISO text (YYYY-MM-DD).
    if (key->type == FieldType::Date) {
        const QDate d = QDate::fromString(dateText(QStringLiteral("--record"), text), QStringLiteral("MM/dd/yyyy"));
        return d.isValid() && cursor.findNearest(d.toString(Qt::ISODate));
    }
    // Any other key is upper-cased and has its trailing blanks removed before the nearest lookup.
    return cursor.findNearest(TrimTrailing(UpperText(text)));
}

// Checks the whole request against the report's catalogue entry before the database is opened, so
// a refused request never touches it. It then fills the report's boxes, finds the record, and
// writes either a list's rows as CSV or the printed report as PDF or text.
int runReportCommand(const QStringList &args, const AppPaths &paths, QTextStream &out)
{
    using namespace tamsel::reports;
    // --list must stand alone; with other words it is refused as an unknown report option.
    if (args.size() == 1 && args.first() == QLatin1String("--list")) {
        listReports(out);
        return 0;
    }
    const ReportArgs a = parseReportArgs(args);
    if (a.name.isEmpty())
        throw UsageError{QStringLiteral("report: name a report (tamsel-cli report --list names them)")};
    const ReportEntry *entry = findReport(a.name);
    if (!entry)
        throw UsageError{QStringLiteral("unknown report %1 (tamsel-cli report --list names them)").arg(a.name)};
    // Each parameter its boxes store must be given, and nothing else.
    const int p = entry->params();
    // A report that picks a machine refuses --choice even when its parameters carry the choice
    // flag.
    const bool wantsEquipment = p & ParamEquipId;
    const bool wantsChoice = (p & ParamChoice) && !wantsEquipment;
    auto check = [&](bool wanted, bool given, const char *option) {
        if (wanted && !given)
            throw UsageError{QStringLiteral("the report %1 needs %2").arg(a.name, QLatin1String(option))};
        if (!wanted && given)
            throw UsageError{QStringLiteral("the report %1 takes no %2").arg(a.name, QLatin1String(option))};
    };
    check(p & ParamFrom, a.hasFrom, "--from");
    check(p & ParamTo, a.hasTo, "--to");
    check(wantsChoice, a.hasChoice, "--choice");
    check(p & ParamAltChoice, a.hasAltChoice, "--alt-choice");
    // A machine the report may go without (the reliability figures: every machine).
    if (a.hasEquipment || !(entry->optionalParams() & ParamEquipId))
        check(wantsEquipment, a.hasEquipment, "--equipment");
    // --record needs a report with a record source; the record itself is looked up only after the
    // boxes are left.
    const RecordSource record = recordSource(entry->decl);
    if (a.hasRecord && !record.isSet())
        throw UsageError{QStringLiteral("the report %1 takes no --record").arg(a.name)};
    if (a.out.isEmpty())
        throw UsageError{QStringLiteral("the report %1 needs --out FILE.pdf or --out FILE.txt").arg(a.name)};
    // The suffix is compared in lower case, so R.PDF writes a PDF; it also chooses the output
    // format further down.
    const QString suffix = QFileInfo(a.out).suffix().toLower();
    const bool csv = suffix == QLatin1String("csv");
    // CSV is refused for a report whose body is not a list declaration.
    if (csv && !std::holds_alternative<ListDecl>(entry->decl.body))
        throw UsageError{QStringLiteral("--out %1: only a list report's rows can be written to CSV").arg(a.out)};
    if (suffix != QLatin1String("pdf") && suffix != QLatin1String("txt") && !csv)
        throw UsageError{QStringLiteral("--out %1: the file must end in .pdf or .txt (or .csv, the rows of a list report)").arg(a.out)};
    // Dates are normalised only for reports that take them; for the other reports, any date option
    // was already refused by the checks above.
    const QString from = (p & ParamFrom) ? dateText(QStringLiteral("--from"), a.from) : QString();
    const QString to = (p & ParamTo) ? dateText(QStringLiteral("--to"), a.to) : QString();

    // From here on the checks need the data: the boxes' rules, the equipment lookup and the record
    // search all read the tables.
    auto db = Database::open(paths.databaseFile);
    ReportTables tables(*db);
    // The options go into the boxes that start the report, and leave them by the same rule as
    // on the screen that shows them: the same blank checks, date keys and equipment pick.
    const BoxesLeft left = leaveBoxesWith(*entry, BoxValues{from, to, a.choice, a.altChoice, a.equipment}, tables);
    // The message names the option of the box that refused, followed by its refusal text, or "(a
    // beep)" when the box's rule only beeps.
    if (!left.accepted)
        throw UsageError{QStringLiteral("%1 must not be blank: %2")
                             .arg(boxOption(boxRule(left.refusedBox)),
                                  left.exit.refusal == BlankRule::Beep ? QStringLiteral("(a beep)") : left.exit.message)};
    if (!left.equipmentFound)
        throw UsageError{QStringLiteral("no equipment has the description %1 or one after it").arg(a.equipment)};
    // The cursor walks the record source's table in the order of its index, so the kind of key
    // findRecord expects follows that index.
    if (a.hasRecord && !findRecord(tables.cursor(record.table, record.index), a.record))
        throw UsageError{QStringLiteral("no %1 record at %2 or after it").arg(record.table, a.record)};

    // Availability is tested last, so a request with bad boxes is refused for them first even when
    // the report is not available.
    if (!entry->available())
        throw UsageError{QStringLiteral("the report %1 (%2) is not available in this version")
                             .arg(a.name, familyName(entry->family))};

    // Writes the rows the list prints and counts them: one row is reported as "1 row", any other
    // count as "N rows".
    if (csv) {
        qint64 rows = 0;
        writeWholeFile(a.out, listCsv(std::get<ListDecl>(entry->decl.body), tables, ParamValues::fromSession(), &rows));
        out << "Wrote " << entry->name << " (" << rows << (rows == 1 ? " row" : " rows") << ") to "
            << QFileInfo(a.out).absoluteFilePath() << "\n";
        return 0;
    }
    // The printed report is built with the values the boxes picked and handed to runReport with a
    // FixedOutputChooser that holds the file destination, name and format.
    const Report report = buildReport(*entry, tables, left.picked);
    OutputOptions options;
    options.destination = Destination::File;
    options.fileName = a.out;
    options.fileFormat = suffix == QLatin1String("pdf") ? FileFormat::Pdf : FileFormat::Text;
    FixedOutputChooser chooser(options);
    const RunResult result = runReport(report, chooser, nullptr);
    // A run that did not finish is thrown as an error, with a general text when the run reported
    // none.
    if (result.outcome != RunOutcome::Done)
        throw TamselError(result.error.isEmpty() ? QStringLiteral("the report could not be written") : result.error);
    out << "Wrote " << entry->name << " (" << result.pages << (result.pages == 1 ? " page" : " pages") << ") to "
        << QFileInfo(a.out).absoluteFilePath() << "\n";
    return 0;
}

} // namespace

// Checks the raw arguments, prepares the environment, answers help requests, then resolves the
// paths and runs one command. Status 0 means done, 1 a failure thrown as Error, and 2 a refused
// request.
int main(int argc, char **argv)
{
    // A file name that is not UTF-8 text would be changed on the way in and reach another file.
    if (const QString shown = undecodableArgument(argc, argv); !shown.isEmpty()) {
        // fprintf is used because no Qt stream exists yet; the status is 2, as for any refused
        // request.
        std::fprintf(stderr, "%s\n", qPrintable(undecodableArgumentText(QStringLiteral("tamsel-cli"), shown)));
        return 2;
    }
    // Reports measure text with fonts, which needs a GUI application; nothing is ever shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Run without a desktop session (from cron, as root) there is no runtime folder, and Qt
    // would warn about it on the error stream, which scripts read: the tool brings its own,
    // private to its user and removed when it ends.
    std::unique_ptr<QTemporaryDir> runtimeDir;
    // The folder is made only when the variable is unset, and if it cannot be made the variable
    // stays unset. runtimeDir is declared before app, so the application object is destroyed
    // before the folder is removed.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        runtimeDir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/tamsel-runtime-XXXXXX"));
        if (runtimeDir->isValid())
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir->path()));
    }
    // Created only after the environment variables are set, since the application reads them when
    // it starts.
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName("Tamsel");
    // Reports are registered before any lookup, including --list and findReport in the report
    // command.
    registerCoreReports();
    QTextStream out(stdout), err(stderr), in(stdin);
    // The CLI prints only its own lines; the statements behind a failure are logged only on
    // request (QT_LOGGING_RULES="tamsel.sql=true").
    QLoggingCategory::setFilterRules(QStringLiteral("tamsel.sql.warning=false"));

    // --help, COMMAND --help and --version answer before anything is opened.
    if (QString help; cliHelpRequest(QCoreApplication::arguments().mid(1), help)) {
        out << help;
        return 0;
    }
    // options.unknown holds the words left over after the start options; its first word is the
    // command.
    StartOptions options = parseStartOptions(QCoreApplication::arguments());
    const bool isReport = !options.unknown.isEmpty() && options.unknown.first() == QLatin1String("report");
    const bool isAdjust = !options.unknown.isEmpty() && options.unknown.first() == QLatin1String("adjust");
    const bool isCharge = !options.unknown.isEmpty() && options.unknown.first() == QLatin1String("charge");
    const bool isCopy = !options.unknown.isEmpty() && options.unknown.first() == QLatin1String("copy-db");
    const bool isOutline = !options.unknown.isEmpty() && options.unknown.first() == QLatin1String("outline");
    // isPmCommand and isCsvCommand each accept more than one command word; the word itself is
    // passed to the runner so it can tell them apart.
    const bool isIssue = !options.unknown.isEmpty() && isPmCommand(options.unknown.first());
    const bool isBackup = !options.unknown.isEmpty() && options.unknown.first() == QLatin1String("backup");
    const bool isCsv = !options.unknown.isEmpty() && isCsvCommand(options.unknown.first());
    // Commands without arguments must be the only word, while those with arguments may have more.
    // "path extra" and an empty command line both print the usage with status 2, which also keeps
    // first() below from reading an empty list.
    if (options.unknown.size() != 1 && !isReport && !isAdjust && !isCharge && !isCopy && !isOutline && !isIssue &&
        !isBackup && !isCsv) {
        err << Usage;
        return 2;
    }
    const QString command = options.unknown.first();
    // Paths are resolved only after the help check, so help is answered without resolving them;
    // appPaths() serves every later lookup.
    setAppPaths(resolveAppPaths(options));
    const AppPaths &paths = appPaths();
    // The date style follows the system's short date format, or the override, together with the
    // current year.
    setDateStyle(dateStyleFromFormat(systemShortDateFormat(dateFormatOverride()), QDate::currentDate().year()));

    // UsageError ends with status 2 and Error with status 1, each after a single "tamsel-cli:"
    // line.
    try {
        const bool server = Database::isServerUrl(paths.databaseFile);
        const QString where = server ? Database::serverDisplay(paths.databaseFile)
                                     : QFileInfo(paths.databaseFile).absoluteFilePath();
        // A settings file of another kind (a picture, the database) is never read as one or
        // written over.
        requireSettingsFile();
        // path and paths, like every other command, run only after requireSettingsFile has passed.
        if (command == "path") {
            out << where << "\n";
            return 0;
        }
        if (command == "paths") {
            out << appPathsText(paths);
            return 0;
        }
        if (command == "init" || command == "demo") {
            // A failed command leaves no file behind (a half-filled demo plant is no use).
            NewDatabaseFile made(paths.databaseFile);
            // The file is created inside the scope of NewDatabaseFile, and keep() is reached only
            // after the demo data, the outline and the attach folder have all succeeded. An
            // existing equipment outline is left as it is; only a missing one is written from the
            // new database.
            auto db = Database::create(paths.databaseFile);
            if (command == "demo")
                fillDemoPlant(*db, QDate::currentDate());
            // The screens load the equipment outline: a plant without one gets its own; the
            // attachment dialogs start in the attach folder.
            if (!QFileInfo::exists(paths.equipListFile))
                writeEquipmentOutline(*db, paths.equipListFile);
            makeAttachFolder();
            made.keep();
            out << (command == "demo" ? "Created the demo plant in " : "Created an empty database in ") << where
                << "\n";
            if (command == "demo") {
                out << "Log in as MAINTBOSS (the master account) or as one of these employees:\n";
                for (const auto &l : demoLogins())
                    out << "  " << l.user << " / " << l.password << "  " << l.name << " (" << l.role << ")\n";
            }
            return 0;
        }
        if (command == "master-password")
            return runMasterPasswordCommand(in, out);
        // Each runner receives the words after the command; the report, copy, outline and backup
        // runners open what they need themselves.
        if (isReport)
            return runReportCommand(options.unknown.mid(1), paths, out);
        if (isCopy)
            return runCopyDbCommand(options.unknown.mid(1), out, err);
        if (isOutline)
            return runOutlineCommand(paths.databaseFile, paths.equipListFile, options.unknown.mid(1), out, err);
        // The adjust, issue, charge and CSV commands are each handed a database opened here,
        // together with the input stream.
        if (isAdjust) {
            auto db = Database::open(paths.databaseFile);
            return runAdjustCommand(*db, options.unknown.mid(1), in, out, err);
        }
        if (isBackup)
            return runBackupCommand(paths.databaseFile, options.unknown.mid(1), out, err);
        if (isIssue) {
            auto db = Database::open(paths.databaseFile);
            return runPmCommand(*db, command, options.unknown.mid(1), in, out, err);
        }
        if (isCharge) {
            auto db = Database::open(paths.databaseFile);
            return runChargeCommand(*db, options.unknown.mid(1), in, out, err);
        }
        if (isCsv) {
            auto db = Database::open(paths.databaseFile);
            return runCsvCommand(*db, command, options.unknown.mid(1), in, out, err);
        }
    } catch (const UsageError &e) {
        return fail(err, e.text, 2);
    } catch (const Error &e) {
        return fail(err, e.text());
    }
    // A single word that names no command, e.g. "frobnicate", gets here after the path and
    // settings checks and receives the usage with status 2.
    err << Usage;
    return 2;
}
