/*
 * Runs the export, import and kpi commands. Each checks its own options before the database is
 * opened, logs the user in with commandLineLogin against a screen handler and optional extra
 * rights, then does the work and prints a summary. importRightsHandler and exportRights choose
 * what an import or an export of a given table needs. requiredUser and namedTable are the shared
 * argument checks, and they throw CliError.
 */
#include "cli/csvcli.h"
#include "app/access.h"
#include "cli/clicommand.h"
#include "app/filesafety.h"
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

// Blank or whitespace-only names are refused; the name is returned untrimmed.
QString requiredUser(const CliArgs &a, const char *who)
{
    const QString user = a.value(QStringLiteral("--user"));
    if (user.trimmed().isEmpty())
        throw CliError{QStringLiteral("--user must name the user who %1").arg(QLatin1String(who))};
    return user;
}

// The first word names the table. The what text is the whole error message when no word is given.
const TableDef &namedTable(const CliArgs &a, const char *what)
{
    if (a.words.isEmpty())
        throw CliError{QLatin1String(what)};
    const TableDef *table = findTable(a.words.first());
    if (!table)
        throw CliError{QStringLiteral("there is no table named %1").arg(a.words.first())};
    return *table;
}

} // namespace

// Looks the table up case-insensitively and returns the handler of the first entry that matches.
// Several tables share one handler, for example workorder, wolabour and woparts. A table not
// listed throws TamselError rather than CliError.
Handler importRightsHandler(const QString &table)
{
    static const struct {
        const char *table;
        Handler handler;
    } handlers[] = {
        {"equipment", "sBitBtn10Click"},  {"alarm", "sBitBtn14Click"},      {"assetlog", "sBitBtn15Click"},
        {"partslist", "sBitBtn16Click"},  {"masterpm", "sBitBtn17Click"},   {"pmissue", "sBitBtn18Click"},
        {"workorder", "sBitBtn19Click"},  {"wolabour", "sBitBtn19Click"},   {"woparts", "sBitBtn19Click"},
        {"workrequest", "sBitBtn20Click"}, {"department", "Department1Click"}, {"failurecode", "FailureCode1Click"},
        {"location", "Locations1Click"},  {"prioritycode", "PriorityCodes1Click"}, {"status", "StatusCodes1Click"},
        {"trades", "radesPersonCodes1Click"}, {"warranty", "WarrantyTypes1Click"}, {"wotype", "WorkOrderTypes1Click"},
        {"types", "sBitBtn6Click"},       {"incident", "sBitBtn6Click"},    {"company", "Company1Click"},
        {"dailylog", "sBitBtn4Click"},    {"employee", "sBitBtn5Click"},    {"inventory", "sBitBtn7Click"},
        {"supplier", "Supplier1Click"},
        {"meter", "sBitBtn10Click"},      {"meterreading", "sBitBtn10Click"},
        {"purchorder", "PurchaseOrders1Click"}, {"poline", "PurchaseOrders1Click"}, {"poreceipt", "PurchaseOrders1Click"},
        // The refused-access record is kept by no screen: only the keeper of the database's
        // files (the right to compact it) may load it.
        {"exception", "CompactDatabase1Click"},
    };
    for (const auto &h : handlers)
        if (table.compare(QLatin1String(h.table), Qt::CaseInsensitive) == 0)
            return h.handler;
    throw TamselError(QStringLiteral("No screen keeps the table %1: its rows cannot be loaded.").arg(table));
}

std::vector<Right> exportRights(const QString &table)
{
    // Every export needs inreports. The employee table, in any letter case, also needs inemployee.
    std::vector<Right> rights{Right::inreports};
    // The employees hold pay rates and log-ins: only who may see the employee screen reads them.
    if (table.compare(QLatin1String("employee"), Qt::CaseInsensitive) == 0)
        rights.push_back(Right::inemployee);
    return rights;
}

namespace {

int runExport(const CliArgs &a, CliContext &c)
{
    const TableDef &table = namedTable(a, "export: name one table");
    const QString file = a.value(QStringLiteral("--out"));
    if (file.isEmpty())
        throw CliError{QStringLiteral("--out must name the CSV file to write")};
    const QString user = requiredUser(a, "exports");
    auto db = c.openDatabase();
    // The output path is checked after the database is opened and before the password is read.
    requireOutputPath(QStringLiteral("--out"), file);
    const std::vector<Right> rights = exportRights(table.name);
    // The extra rights are checked together with the "Reports1Click" handler.
    if (!commandLineLogin(*db, user, c.readSecret(QStringLiteral("Password: ")), "Reports1Click", c.err,
                          &rights))
        return CliRefused;
    // The returned row count picks "row" or "rows" in the summary.
    const qint64 rows = exportTableToFile(*db, table.name, file);
    c.out << "Wrote " << rows << (rows == 1 ? " row" : " rows") << " of " << table.name << " to "
          << QFileInfo(file).absoluteFilePath() << "\n";
    return CliDone;
}

int runImport(const CliArgs &a, CliContext &c)
{
    // Exactly two words are required: the table, then the file.
    if (a.words.size() != 2)
        throw CliError{QStringLiteral("import: name one table and one CSV file")};
    const TableDef &table = namedTable(a, "import: name one table and one CSV file");
    ImportOptions options;
    for (const QString &m : a.all(QStringLiteral("--map"))) {
        const qsizetype eq = m.indexOf(QLatin1Char('='));
        // eq <= 0 refuses a value with no '=' (-1) or with an empty field ("=Col"). eq == size-1
        // refuses an empty column ("field="). "a=b=c" splits at the first '=' into the field "a"
        // and the column "b=c". The field is trimmed; the column is kept as given.
        if (eq <= 0 || eq == m.size() - 1)
            throw CliError{QStringLiteral("--map %1: write it as FIELD=COLUMN").arg(m)};
        options.map.push_back({m.left(eq).trimmed(), m.mid(eq + 1)});
    }
    options.dryRun = a.has(QStringLiteral("--dry-run"));
    options.keepGood = a.has(QStringLiteral("--keep-good"));
    options.addCodes = a.has(QStringLiteral("--add-codes"));
    const QString user = requiredUser(a, "imports");
    const QString file = a.words.at(1);
    // A file that is not there, a folder, a device or a pipe: refused before anything is read.
    if (const QString problem = inputFileProblem(file); !problem.isEmpty())
        throw cliRefusal(QStringLiteral("Cannot read \"%1\": %2").arg(file, problem));
    auto opened = c.openDatabase();
    Database &db = *opened;
    // The rights of the screen that keeps the table.
    if (!commandLineLogin(db, user, c.readSecret(QStringLiteral("Password: ")), importRightsHandler(table.name), c.err))
        return CliRefused;
    QTextStream &err = c.err;
    QTextStream &out = c.out;
    // Progress on a terminal only: scripts read the error stream.
    if (isatty(fileno(stderr))) {
        // shown starts at -1, so the first percent computed is always printed.
        options.progress = [&err, shown = -1](qint64 done, qint64 total) mutable {
            // A large file tells how far it got, a percent at a time.
            if (total < (qint64(1) << 20))
                return;
            // Integer division: 524,288 done of 2,097,152 gives 25. A line is written only when
            // the percent changes; "\r" rewrites the same line, and a newline ends it at 100.
            const int percent = int(done * 100 / total);
            if (percent != shown) {
                shown = percent;
                err << "\r" << percent << "% of the file read" << (percent == 100 ? "\n" : "");
                err.flush();
            }
        };
    }
    const ImportResult r = importCsvFile(db, table.name, file, options);
    // The matched columns are listed first, then the columns not imported, on standard output.
    for (const QString &column : r.columns)
        out << "column: " << column << "\n";
    for (const QString &column : r.ignoredColumns)
        out << "column not imported: " << column << "\n";
    // The line number is left out when problem.line is 0 or less.
    for (const ImportProblem &problem : r.problems)
        err << "tamsel-cli: " << QFileInfo(file).fileName() << (problem.line > 0 ? QStringLiteral(" line %1").arg(problem.line) : QString())
            << ": " << problem.reason << "\n";
    err.flush();
    // Problems are reported first. A rejected file then returns CliBadRequest before any added
    // codes or counts are printed.
    if (r.fileRejected) {
        err << "tamsel-cli: the file was rejected; nothing was imported into " << table.name << ".\n";
        err.flush();
        return CliBadRequest;
    }
    // A dry run words the codes and the count as what would happen.
    for (const QString &code : r.codesAdded)
        out << (options.dryRun ? "code that would be added: " : "code added: ") << code << "\n";
    out << (options.dryRun ? "Dry run: " : "") << r.imported << (r.imported == 1 ? " row" : " rows")
        << (options.dryRun ? " would be imported into " : " imported into ") << table.name;
    // The rejected count is the number of problems reported.
    if (!r.problems.empty())
        out << "; " << r.problems.size() << (r.problems.size() == 1 ? " row" : " rows") << " rejected";
    out << "\n";
    return CliDone;
}

int runKpi(const CliArgs &a, CliContext &c)
{
    QDate to = cliDate(QStringLiteral("--to"), a.value(QStringLiteral("--to")));
    QDate from = cliDate(QStringLiteral("--from"), a.value(QStringLiteral("--from")));
    // A missing or unusable --to defaults to today, and --from to 364 days earlier: 365 days
    // counting both ends.
    if (!to.isValid())
        to = now().date();
    if (!from.isValid())
        from = to.addDays(-364);
    // A --from equal to --to is allowed and gives a one-day period.
    if (from > to)
        throw CliError{QStringLiteral("--from must not be after --to")};
    const QString user = requiredUser(a, "reads the figures");
    const bool oneMachine = a.has(QStringLiteral("--equipment"));
    const QString code = a.value(QStringLiteral("--equipment")).trimmed();
    // --equipment given with a blank code is an error. Without the option the figures cover every
    // machine (nullopt).
    if (oneMachine && code.isEmpty())
        throw CliError{QStringLiteral("--equipment must name a machine's code")};
    auto opened = c.openDatabase();
    Database &db = *opened;
    if (!commandLineLogin(db, user, c.readSecret(QStringLiteral("Password: ")), "Reports1Click", c.err))
        return CliRefused;
    // The code is resolved to a machine only after the login succeeds.
    const std::optional<qint64> machine = oneMachine ? std::optional<qint64>(cliMachine(db, code)) : std::nullopt;
    const KpiReport report = computeKpis(db, from, to, machine);
    // The CSV bytes are decoded as UTF-8 before being written to the text stream.
    if (a.has(QStringLiteral("--csv")))
        c.out << QString::fromUtf8(kpiCsv(report));
    else
        c.out << kpiText(report);
    return CliDone;
}

} // namespace

CliCommand exportCommand()
{
    return {.name = "export",
            .text = "Write every row of a table to a CSV file (UTF-8, a header row of field names, dates as "
                    "YYYY-MM-DD, pictures and password hashes left out). " + cliPasswordNote(),
            .options = {{"TABLE", "the table's name"},
                        {"--out FILE.csv", "the file written"},
                        {"--user NAME", "the user who exports"}},
            .statuses = {{CliRefused, "the user may not read the table (the right to Reports, and for the "
                                      "employees the right to the employee screen)"}},
            .run = runExport};
}

CliCommand importCommand()
{
    using P = CliPresence;
    // Help text and option list for import; P::Repeated lets --map appear more than once.
    return {.name = "import",
            .text = "Read rows from a CSV file into a table as one change: columns matched to fields by name, every "
                    "rejected row reported with its line; status 2 when the file was rejected. " + cliPasswordNote(),
            .options = {{"TABLE", {}},
                        {"FILE.csv", {}},
                        {"--map FIELD=COLUMN",
                         "the CSV column for a field (equipcode names the machine's code column of a table kept per "
                         "machine)",
                         P::Repeated},
                        {"--dry-run", "check every row, change nothing", P::Optional},
                        {"--keep-good", "import the good rows even when others are rejected", P::Optional},
                        {"--add-codes", "add code-list values that are not in their list yet", P::Optional},
                        {"--user NAME", "the user who imports"}},
            .statuses = {{CliRefused, "the user may not change the table (the rights of the screen that keeps it)"}},
            .run = runImport};
}

CliCommand kpiCommand()
{
    using P = CliPresence;
    return {.name = "kpi",
            .text = "The reliability figures of a period: failures, MTBF, MTTR, availability, PM compliance and open "
                    "work orders, per machine and for the plant. " + cliPasswordNote()
                    + "\n      How each figure is worked out (docs/reliability.md has more):\n      "
                    + kpiDefinitionsText(100, QStringLiteral("      ")),
            .options = {{"--from MM/DD/YYYY", "the first day of the period (or YYYY-MM-DD)", P::Optional},
                        {"--to MM/DD/YYYY", "the last day of the period (or YYYY-MM-DD)", P::Optional},
                        {"--equipment CODE", "only the machine with this code", P::Optional},
                        {"--csv",
                         "CSV, one row per machine and a last row PLANT: equipcode, failures, mtbf_days, mttr_hours, "
                         "availability, pm_compliance, open_work_orders, then period_hours, unplanned_hours, "
                         "planned_hours, pms_due, pms_on_time, pms_in_time, pms_by_issue_date and the backlog by age "
                         "(backlog_0_7, backlog_8_30, backlog_31_90, backlog_over_90)",
                         P::Optional},
                        {"--user NAME", "the user who asks"}},
            .statuses = {{CliRefused, "the user may not read reports"}},
            .run = runKpi};
}

} // namespace tamsel
