/*
 * Runs the export, import and kpi commands against an open database. Each command parses its
 * arguments with parse into words, option values and flags, and checks them, answering misuse
 * through bad with the usage text and CsvRejected. Only after that does it read one line from the
 * input as the password and log in through commandLineLogin with the rights named by a screen
 * handler. Then it hands the work to exportTableToFile, importCsvFile or computeKpis and reports
 * the result on the output and error streams, returning CsvDone, CsvRefused or CsvRejected.
 */
#include "app/csvcli.h"
#include "app/access.h"
#include "app/helpers.h"
#include "app/kpi.h"
#include "app/tableexport.h"
#include "app/tableimport.h"
#include "data/database.h"
#include "data/schema.h"
#include "equipment/equiprules.h"
#include <QFileInfo>
#include <QMap>
#include <QTextStream>
#include <cstdio>
#include <unistd.h>

namespace tamsel {

namespace {

const char ExportUsage[] = "usage: tamsel-cli export TABLE --out FILE.csv --user NAME   (the password on standard input)\n";
const char ImportUsage[] = "usage: tamsel-cli import TABLE FILE.csv [--map FIELD=COLUMN ...] [--dry-run] [--keep-good] "
                           "[--add-codes] --user NAME   (the password on standard input)\n";
const char KpiUsage[] = "usage: tamsel-cli kpi [--from MM/DD/YYYY] [--to MM/DD/YYYY] [--equipment CODE] [--csv] "
                        "--user NAME   (the password on standard input)\n";

// Options with a value, flags, and the words left in order.
struct Parsed {
    QStringList words;
    // One option may be given more than once, and its values are kept in order, as --map is.
    QMap<QString, QStringList> values;
    QStringList flags;
    QString error;
};

// Options in withValue take the next argument as their value; a value that starts with "--" is
// still taken. Anything else that starts with "--" but is in neither list is an error, while a
// plain word, or a single dash such as "-x", is kept as a word.
Parsed parse(const QStringList &args, const QStringList &withValue, const QStringList &flags)
{
    Parsed p;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (withValue.contains(a)) {
            if (i + 1 >= args.size()) {
                p.error = QStringLiteral("%1 needs a value").arg(a);
                return p;
            }
            p.values[a] << args[++i];
        } else if (flags.contains(a)) {
            p.flags << a;
        } else if (a.startsWith(QLatin1String("--"))) {
            p.error = QStringLiteral("unknown option %1").arg(a);
            return p;
        } else {
            p.words << a;
        }
    }
    return p;
}

// Every usage error goes to the error stream with the command's usage text and ends with
// CsvRejected.
int bad(QTextStream &err, const QString &text, const char *usage)
{
    err << "tamsel-cli: " << text << "\n" << usage;
    err.flush();
    return CsvRejected;
}

// An option that is absent or blank gives an invalid date and no error. A bad text sets error.
// Since --to is read before --from, a bad --from replaces the message about a bad --to.
QDate optionDate(const Parsed &p, const QString &option, QString &error)
{
    const QString text = p.values.value(option).value(0).trimmed();
    if (text.isEmpty())
        return {};
    const QDate d = QDate::fromString(text, QStringLiteral("MM/dd/yyyy"));
    if (!d.isValid())
        error = QStringLiteral("%1 %2 is not a valid date (MM/DD/YYYY)").arg(option, text);
    return d;
}

} // namespace

// The commands runCsvCommand can run; its callers are expected to check here first.
bool isCsvCommand(const QString &command)
{
    return command == QLatin1String("export") || command == QLatin1String("import") || command == QLatin1String("kpi");
}

int runCsvCommand(Database &db, const QString &command, const QStringList &args, QTextStream &in, QTextStream &out,
                  QTextStream &err)
{
    if (command == QLatin1String("export"))
        return runExportCommand(db, args, in, out, err);
    if (command == QLatin1String("import"))
        return runImportCommand(db, args, in, out, err);
    // Any command other than export or import runs as kpi.
    return runKpiCommand(db, args, in, out, err);
}

// Gives the name of the screen handler whose rights the import of a table needs. Table names are
// matched without regard to case, and several tables share one handler (work orders, their labour
// and their parts). A table not in the list gives an empty string.
QString importRightsHandler(const QString &table)
{
    static const char *const handlers[][2] = {
        {"equipment", "sBitBtn10Click"},  {"alarm", "sBitBtn14Click"},      {"assetlog", "sBitBtn15Click"},
        {"partslist", "sBitBtn16Click"},  {"masterpm", "sBitBtn17Click"},   {"pmissue", "sBitBtn18Click"},
        {"workorder", "sBitBtn19Click"},  {"wolabour", "sBitBtn19Click"},   {"woparts", "sBitBtn19Click"},
        {"workrequest", "sBitBtn20Click"}, {"department", "Department1Click"}, {"failurecode", "FailureCode1Click"},
        {"location", "Locations1Click"},  {"prioritycode", "PriorityCodes1Click"}, {"status", "StatusCodes1Click"},
        {"trades", "radesPersonCodes1Click"}, {"warranty", "WarrantyTypes1Click"}, {"wotype", "WorkOrderTypes1Click"},
        {"types", "sBitBtn6Click"},       {"incident", "sBitBtn6Click"},    {"company", "Company1Click"},
        {"dailylog", "sBitBtn4Click"},    {"employee", "sBitBtn5Click"},    {"inventory", "sBitBtn7Click"},
        {"supplier", "Supplier1Click"},
        // The refused-access record is kept by no screen: only the keeper of the database's
        // files (the right to compact it) may load it.
        {"exception", "CompactDatabase1Click"},
    };
    for (const auto &h : handlers)
        if (table.compare(QLatin1String(h[0]), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(h[1]);
    return QString();
}

// All arguments are checked before the password line is read, so a command that has an error
// consumes nothing from standard input.
int runExportCommand(Database &db, const QStringList &args, QTextStream &in, QTextStream &out, QTextStream &err)
{
    const Parsed p = parse(args, {QStringLiteral("--out"), QStringLiteral("--user")}, {});
    if (!p.error.isEmpty())
        return bad(err, p.error, ExportUsage);
    if (p.words.size() != 1)
        return bad(err, QStringLiteral("export: name one table"), ExportUsage);
    const TableDef *table = findTable(p.words.first());
    if (!table)
        return bad(err, QStringLiteral("there is no table named %1").arg(p.words.first()), ExportUsage);
    const QString file = p.values.value(QStringLiteral("--out")).value(0);
    if (file.isEmpty())
        return bad(err, QStringLiteral("--out must name the CSV file to write"), ExportUsage);
    const QString user = p.values.value(QStringLiteral("--user")).value(0);
    if (user.trimmed().isEmpty())
        return bad(err, QStringLiteral("--user must name the user who exports"), ExportUsage);
    // Exporting needs the rights of the handler named "Reports1Click".
    if (!commandLineLogin(db, user, in.readLine(), QStringLiteral("Reports1Click"), err))
        return CsvRefused;
    const qint64 rows = exportTableToFile(db, table->name, file);
    // A single row is written as "row", any other count as "rows", and the file is shown by its
    // absolute path.
    out << "Wrote " << rows << (rows == 1 ? " row" : " rows") << " of " << table->name << " to "
        << QFileInfo(file).absoluteFilePath() << "\n";
    return CsvDone;
}

int runImportCommand(Database &db, const QStringList &args, QTextStream &in, QTextStream &out, QTextStream &err)
{
    const Parsed p = parse(args, {QStringLiteral("--map"), QStringLiteral("--user")},
                           {QStringLiteral("--dry-run"), QStringLiteral("--keep-good"), QStringLiteral("--add-codes")});
    if (!p.error.isEmpty())
        return bad(err, p.error, ImportUsage);
    if (p.words.size() != 2)
        return bad(err, QStringLiteral("import: name one table and one CSV file"), ImportUsage);
    const TableDef *table = findTable(p.words.at(0));
    if (!table)
        return bad(err, QStringLiteral("there is no table named %1").arg(p.words.at(0)), ImportUsage);
    ImportOptions options;
    // Each --map is split at its first '=' into a field and a column. A missing '=' or an empty
    // field (index ≤ 0) is refused, as is an empty column (the '=' last). The field is trimmed but
    // the column is not, so "code= Equip No" maps code to " Equip No".
    for (const QString &m : p.values.value(QStringLiteral("--map"))) {
        const qsizetype eq = m.indexOf(QLatin1Char('='));
        if (eq <= 0 || eq == m.size() - 1)
            return bad(err, QStringLiteral("--map %1: write it as FIELD=COLUMN").arg(m), ImportUsage);
        options.map.push_back({m.left(eq).trimmed(), m.mid(eq + 1)});
    }
    options.dryRun = p.flags.contains(QStringLiteral("--dry-run"));
    options.keepGood = p.flags.contains(QStringLiteral("--keep-good"));
    options.addCodes = p.flags.contains(QStringLiteral("--add-codes"));
    const QString user = p.values.value(QStringLiteral("--user")).value(0);
    if (user.trimmed().isEmpty())
        return bad(err, QStringLiteral("--user must name the user who imports"), ImportUsage);
    // The rights of the screen that keeps the table.
    if (!commandLineLogin(db, user, in.readLine(), importRightsHandler(table->name), err))
        return CsvRefused;
    // Progress on a terminal only: scripts read the error stream.
    if (isatty(fileno(stderr))) {
        // Progress is shown only for files of at least 10000 rows, every 10000 rows and at the
        // end; "\r" rewrites the same line. With 25000 rows it shows 10000, then 20000, then 25000
        // followed by a newline.
        options.progress = [&err](qint64 done, qint64 total) {
            if (total >= 10000 && (done % 10000 == 0 || done == total)) {
                err << "\r" << done << " of " << total << " rows" << (done == total ? "\n" : "");
                err.flush();
            }
        };
    }
    const QString file = p.words.at(1);
    const ImportResult r = importCsvFile(db, table->name, file, options);
    for (const QString &c : r.columns)
        out << "column: " << c << "\n";
    for (const QString &c : r.ignoredColumns)
        out << "column not imported: " << c << "\n";
    // Each problem is reported with the file's name, plus " line N" when it has a line above 0.
    for (const ImportProblem &problem : r.problems)
        err << "tamsel-cli: " << QFileInfo(file).fileName() << (problem.line > 0 ? QStringLiteral(" line %1").arg(problem.line) : QString())
            << ": " << problem.reason << "\n";
    err.flush();
    // A rejected file still lists its problems above, but it returns before any count or added
    // code is printed.
    if (r.fileRejected) {
        err << "tamsel-cli: the file was rejected; nothing was imported into " << table->name << ".\n";
        err.flush();
        return CsvRejected;
    }
    for (const QString &c : r.codesAdded)
        out << (options.dryRun ? "code that would be added: " : "code added: ") << c << "\n";
    // The same counts are printed for a dry run, worded as what would happen.
    out << (options.dryRun ? "Dry run: " : "") << r.imported << (r.imported == 1 ? " row" : " rows")
        << (options.dryRun ? " would be imported into " : " imported into ") << table->name;
    if (!r.problems.empty())
        out << "; " << r.problems.size() << (r.problems.size() == 1 ? " row" : " rows") << " rejected";
    out << "\n";
    return CsvDone;
}

// Reads the figures for a period and an optional machine, as CSV with --csv and as text otherwise.
int runKpiCommand(Database &db, const QStringList &args, QTextStream &in, QTextStream &out, QTextStream &err)
{
    const Parsed p = parse(args, {QStringLiteral("--from"), QStringLiteral("--to"), QStringLiteral("--equipment"),
                                  QStringLiteral("--user")},
                           {QStringLiteral("--csv")});
    if (!p.error.isEmpty())
        return bad(err, p.error, KpiUsage);
    if (!p.words.isEmpty())
        return bad(err, QStringLiteral("kpi: unexpected %1").arg(p.words.first()), KpiUsage);
    QString error;
    QDate to = optionDate(p, QStringLiteral("--to"), error);
    QDate from = optionDate(p, QStringLiteral("--from"), error);
    if (!error.isEmpty())
        return bad(err, error, KpiUsage);
    // With no dates, the period is the 365 days up to today. With only --to, it is the 365 days up
    // to that day, which is why --to is read first.
    if (!to.isValid())
        to = now().date();
    if (!from.isValid())
        from = to.addDays(-364);
    if (from > to)
        return bad(err, QStringLiteral("--from must not be after --to"), KpiUsage);
    const QString user = p.values.value(QStringLiteral("--user")).value(0);
    if (user.trimmed().isEmpty())
        return bad(err, QStringLiteral("--user must name the user who reads the figures"), KpiUsage);
    // Giving --equipment with a blank value is refused, while leaving it out means every machine.
    const bool oneMachine = p.values.contains(QStringLiteral("--equipment"));
    const QString code = p.values.value(QStringLiteral("--equipment")).value(0).trimmed();
    if (oneMachine && code.isEmpty())
        return bad(err, QStringLiteral("--equipment must name a machine's code"), KpiUsage);
    if (!commandLineLogin(db, user, in.readLine(), QStringLiteral("Reports1Click"), err))
        return CsvRefused;
    std::optional<qint64> machine;
    if (oneMachine) {
        // The code is looked up only after login. An unknown code ends with CsvRejected and no
        // report.
        machine = machineByCode(db, code);
        if (!machine) {
            err << "tamsel-cli: no machine has the code " << code << "\n";
            err.flush();
            return CsvRejected;
        }
    }
    const KpiReport report = computeKpis(db, from, to, machine);
    if (p.flags.contains(QStringLiteral("--csv")))
        out << QString::fromUtf8(kpiCsv(report));
    else
        out << kpiText(report);
    return CsvDone;
}

} // namespace tamsel
