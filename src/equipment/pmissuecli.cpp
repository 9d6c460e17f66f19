#include "equipment/pmissuecli.h"
#include "app/access.h"
#include "app/csvfile.h"
#include "app/helpers.h"
#include "app/session.h"
#include "data/database.h"
#include "data/schema.h"
#include "equipment/equiprules.h"
#include "equipment/pmissue.h"
#include "reports/reportcatalogue.h"
#include "reports/reporttables.h"
#include <QFileInfo>
#include <QMap>
#include <QTextStream>

namespace tamsel {

namespace {

const char IssueUsage[] =
    "usage: tamsel-cli issue-pms --due today|tomorrow [--catch-up] [--equipment CODE] --user NAME "
    "--out FILE.pdf|FILE.txt\n"
    "       tamsel-cli issue-pms --reprint MM/DD/YYYY [--equipment CODE] --user NAME --out FILE.pdf|FILE.txt\n"
    "       (the password on standard input)\n";
const char DueUsage[] = "usage: tamsel-cli pm-due [--from MM/DD/YYYY] [--to MM/DD/YYYY] [--equipment CODE] [--csv] "
                        "--user NAME   (the password on standard input)\n";

// Options with a value (the last one given counts) and flags.
struct Parsed {
    QMap<QString, QString> values;
    QStringList flags;
    QString error;
};

Parsed parse(const QStringList &args, const QStringList &withValue, const QStringList &flags)
{
    Parsed p;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (flags.contains(a)) {
            p.flags << a;
        } else if (withValue.contains(a)) {
            if (i + 1 >= args.size()) {
                p.error = QStringLiteral("%1 needs a value").arg(a);
                return p;
            }
            p.values[a] = args[++i];
        } else {
            p.error = QStringLiteral("unknown option %1").arg(a);
            return p;
        }
    }
    return p;
}

int bad(QTextStream &err, const QString &text, const char *usage)
{
    err << "tamsel-cli: " << text << "\n" << usage;
    err.flush();
    return IssuePmsBadRequest;
}

// A day as the command line gives it: MM/DD/YYYY; an invalid date for anything else.
QDate cliDate(const QString &text) { return QDate::fromString(text.trimmed(), QStringLiteral("MM/dd/yyyy")); }

// The machine of --equipment, when given; false (the message written) when no machine has it.
bool findMachine(Database &db, const Parsed &p, std::optional<qint64> &machine, QTextStream &err, const char *after)
{
    if (!p.values.contains(QStringLiteral("--equipment")))
        return true;
    const QString code = p.values.value(QStringLiteral("--equipment")).trimmed();
    machine = machineByCode(db, code);
    if (machine)
        return true;
    err << "tamsel-cli: no machine has the code " << code << after << "\n";
    err.flush();
    return false;
}

} // namespace

bool isPmCommand(const QString &command)
{
    return command == QLatin1String("issue-pms") || command == QLatin1String("pm-due");
}

int runPmCommand(Database &db, const QString &command, const QStringList &args, QTextStream &in, QTextStream &out,
                 QTextStream &err)
{
    if (command == QLatin1String("pm-due"))
        return runPmDueCommand(db, args, in, out, err);
    return runIssuePmsCommand(db, args, in, out, err);
}

int runIssuePmsCommand(Database &db, const QStringList &args, QTextStream &in, QTextStream &out, QTextStream &err)
{
    using namespace reports;
    const Parsed p = parse(args,
                           {QStringLiteral("--due"), QStringLiteral("--equipment"), QStringLiteral("--user"),
                            QStringLiteral("--out"), QStringLiteral("--reprint")},
                           {QStringLiteral("--catch-up")});
    if (!p.error.isEmpty())
        return bad(err, p.error, IssueUsage);
    const bool reprint = p.values.contains(QStringLiteral("--reprint"));
    const QString due = p.values.value(QStringLiteral("--due")).trimmed();
    const bool catchUp = p.flags.contains(QStringLiteral("--catch-up"));
    const QString user = p.values.value(QStringLiteral("--user"));
    const QString outFile = p.values.value(QStringLiteral("--out"));
    QDate reprintDay;
    if (reprint) {
        if (p.values.contains(QStringLiteral("--due")) || catchUp)
            return bad(err, QStringLiteral("--reprint issues nothing: it takes no --due or --catch-up"), IssueUsage);
        reprintDay = cliDate(p.values.value(QStringLiteral("--reprint")));
        if (!reprintDay.isValid())
            return bad(err,
                       QStringLiteral("--reprint %1 is not a valid date (MM/DD/YYYY)")
                           .arg(p.values.value(QStringLiteral("--reprint")).trimmed()),
                       IssueUsage);
    } else if (due != QLatin1String("today") && due != QLatin1String("tomorrow")) {
        return bad(err, QStringLiteral("--due must be today or tomorrow"), IssueUsage);
    }
    if (p.values.contains(QStringLiteral("--equipment")) && p.values.value(QStringLiteral("--equipment")).trimmed().isEmpty())
        return bad(err, QStringLiteral("--equipment must name a machine's code"), IssueUsage);
    if (user.trimmed().isEmpty())
        return bad(err, QStringLiteral("--user must name the user who issues"), IssueUsage);
    const QString suffix = QFileInfo(outFile).suffix().toLower();
    if (outFile.isEmpty() || (suffix != QLatin1String("pdf") && suffix != QLatin1String("txt")))
        return bad(err, QStringLiteral("--out must name a file ending in .pdf or .txt"), IssueUsage);

    // The same gate as the main screen's "Issue PM's".
    if (!commandLineLogin(db, user, in.readLine(), QStringLiteral("sBitBtn18Click"), err))
        return IssuePmsRefused;
    std::optional<qint64> machine;
    if (!findMachine(db, p, machine, err, reprint ? "" : "; nothing was issued."))
        return IssuePmsBadRequest;

    const ReportEntry *entry = findReport(QStringLiteral("pm-sheet"));
    if (!entry)
        throw TamselError(QStringLiteral("The PM sheet is not known."));
    const QString issuer = session().CurrentUserName;
    OutputOptions options;
    options.destination = Destination::File;
    options.fileName = outFile;
    options.fileFormat = suffix == QLatin1String("pdf") ? FileFormat::Pdf : FileFormat::Text;
    FixedOutputChooser chooser(options);
    ReportTables tables(db);

    if (reprint) {
        PmReprint sheets(db, reprintDay, machine);
        const Report report = buildReport(*entry, tables, sheets.request(issuer));
        const RunResult result = runReport(report, chooser, nullptr);
        if (result.outcome != RunOutcome::Done) {
            err << "tamsel-cli: the PM sheets could not be written: " << result.error << "\n";
            err.flush();
            return IssuePmsFailed;
        }
        for (const IssuedPm &pm : sheets.pms())
            out << pm.id << "\t" << pm.equipCode << "\t" << pm.pmName << "\n";
        out.flush();
        if (sheets.pms().empty()) {
            err << "No PM's were issued for " << DateTextFromDate(reprintDay) << ".\n";
            err.flush();
        }
        return IssuePmsDone;
    }

    PmIssueRun run(db, due == QLatin1String("today") ? 0 : 1, machine);
    run.setCatchUp(catchUp);
    const Report report = buildReport(*entry, tables, run.request(issuer));
    RunResult result;
    try {
        result = runReport(report, chooser, nullptr);
    } catch (const Error &e) {
        // The rows and the sheets are one unit of work: a failure in it keeps no row.
        throw TamselError(e.text() + QStringLiteral(" Nothing was issued."));
    }
    if (result.outcome != RunOutcome::Done && !run.written()) {
        err << "tamsel-cli: the PM sheets could not be written: " << result.error << " Nothing was issued.\n";
        err.flush();
        return IssuePmsFailed;
    }
    for (const IssuedPm &pm : run.issued()) {
        out << pm.id << "\t" << pm.equipCode << "\t" << pm.pmName;
        if (pm.missed > 0)
            out << "\t" << overdueText(pm);
        out << "\n";
    }
    for (const QString &path : run.attachments())
        out << "attachment not printed: " << path << "\n";
    out.flush();
    if (!run.summary().isEmpty())
        err << run.summary() << "\n";
    if (!run.passedOverMessage().isEmpty())
        err << run.passedOverMessage() << "\n";
    if (run.nothingDue())
        err << NoPmsDueText << "\n";
    err.flush();
    if (result.outcome != RunOutcome::Done) {
        // Issued, but the file did not take its place: the sheets can be written again.
        err << "tamsel-cli: the PM sheets could not be written: " << result.error << "\n"
            << "tamsel-cli: the PM's above were issued; write their sheets with issue-pms --reprint "
            << run.day().toString(QStringLiteral("MM/dd/yyyy")) << "\n";
        err.flush();
        return IssuePmsFailed;
    }
    return IssuePmsDone;
}

int runPmDueCommand(Database &db, const QStringList &args, QTextStream &in, QTextStream &out, QTextStream &err)
{
    const Parsed p = parse(args,
                           {QStringLiteral("--from"), QStringLiteral("--to"), QStringLiteral("--equipment"),
                            QStringLiteral("--user")},
                           {QStringLiteral("--csv")});
    if (!p.error.isEmpty())
        return bad(err, p.error, DueUsage);
    QDate from = now().date(), to;
    for (const char *option : {"--from", "--to"}) {
        const QString name = QLatin1String(option);
        if (!p.values.contains(name))
            continue;
        const QDate d = cliDate(p.values.value(name));
        if (!d.isValid())
            return bad(err, QStringLiteral("%1 %2 is not a valid date (MM/DD/YYYY)").arg(name, p.values.value(name).trimmed()),
                       DueUsage);
        (name == QLatin1String("--from") ? from : to) = d;
    }
    if (!to.isValid())
        to = from.addDays(6);
    if (from > to)
        return bad(err, QStringLiteral("--from must not be after --to"), DueUsage);
    if (p.values.contains(QStringLiteral("--equipment")) && p.values.value(QStringLiteral("--equipment")).trimmed().isEmpty())
        return bad(err, QStringLiteral("--equipment must name a machine's code"), DueUsage);
    const QString user = p.values.value(QStringLiteral("--user"));
    if (user.trimmed().isEmpty())
        return bad(err, QStringLiteral("--user must name the user who reads the forecast"), DueUsage);
    if (!commandLineLogin(db, user, in.readLine(), QStringLiteral("Reports1Click"), err))
        return IssuePmsRefused;
    std::optional<qint64> machine;
    if (!findMachine(db, p, machine, err, ""))
        return IssuePmsBadRequest;

    const std::vector<PmDue> due = pmForecast(db, from, to, machine);
    if (p.flags.contains(QStringLiteral("--csv"))) {
        QByteArray csv;
        appendCsvRecord(csv, {QStringLiteral("day"), QStringLiteral("equipcode"), QStringLiteral("pmname"),
                              QStringLiteral("category"), QStringLiteral("duration"), QStringLiteral("issued")});
        for (const PmDue &d : due)
            appendCsvRecord(csv, {d.day.toString(Qt::ISODate), d.equipCode, d.pmName, d.category, d.duration,
                                  d.issued ? QStringLiteral("yes") : QStringLiteral("no")});
        out << QString::fromUtf8(csv);
    } else {
        for (const PmDue &d : due)
            out << DateTextFromDate(d.day) << "\t" << d.equipCode << "\t" << d.pmName << "\t" << d.category << "\t"
                << d.duration << "\t" << (d.issued ? "issued" : "due") << "\n";
    }
    out.flush();
    return IssuePmsDone;
}

} // namespace tamsel
