/*
 * Builds two command-line commands: one issues the PMs that fall due, or reprints a day's sheets,
 * into one PDF or text file, and the other lists a forecast of PM due days. Each run function
 * checks its options before it opens the database, then logs the user in with a password read
 * through the context, and returns CliRefused when that gate fails. The issue path hands a
 * PmIssueRun or PmReprint request to the report builder and runs it into a fixed file destination.
 * It then prints one tab-separated line per PM on the output stream and sends notes to the error
 * stream.
 */
#include "equipment/pmissuecli.h"
#include "app/access.h"
#include "cli/clicommand.h"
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
#include <QTextStream>

namespace tamsel {

namespace {

int runIssuePms(const CliArgs &a, CliContext &c)
{
    using namespace reports;
    // The checks run in a fixed order. First the mode (reprint, or --due), then the machine code,
    // the user and the output name, and only then the database.
    const bool reprint = a.has(QStringLiteral("--reprint"));
    const QString due = a.value(QStringLiteral("--due")).trimmed();
    const bool catchUp = a.has(QStringLiteral("--catch-up"));
    const bool oneMachine = a.has(QStringLiteral("--equipment"));
    const QString code = a.value(QStringLiteral("--equipment")).trimmed();
    const QString user = a.value(QStringLiteral("--user"));
    const QString outFile = a.value(QStringLiteral("--out"));
    QDate reprintDay;
    // In reprint mode --due is never compared, so only its presence is refused. Outside reprint, a
    // missing --due reads as empty and fails the today/tomorrow test.
    if (reprint) {
        if (a.has(QStringLiteral("--due")) || catchUp)
            throw CliError{QStringLiteral("--reprint issues nothing: it takes no --due or --catch-up")};
        reprintDay = cliDate(QStringLiteral("--reprint"), a.value(QStringLiteral("--reprint")));
        if (!reprintDay.isValid())
            throw CliError{QStringLiteral("--reprint must name the due day of the sheets")};
    } else if (due != QLatin1String("today") && due != QLatin1String("tomorrow")) {
        throw CliError{QStringLiteral("--due must be today or tomorrow")};
    }
    if (oneMachine && code.isEmpty())
        throw CliError{QStringLiteral("--equipment must name a machine's code")};
    if (user.trimmed().isEmpty())
        throw CliError{QStringLiteral("--user must name the user who issues")};
    // The suffix is lower-cased, so "Sheets.PDF" passes and is written as PDF. An empty --out has
    // an empty suffix and is refused by the same test.
    const QString suffix = QFileInfo(outFile).suffix().toLower();
    if (outFile.isEmpty() || (suffix != QLatin1String("pdf") && suffix != QLatin1String("txt")))
        throw CliError{QStringLiteral("--out must name a file ending in .pdf or .txt")};

    // Every option error above is thrown before the database is opened, so a bad command line
    // never touches it.
    auto opened = c.openDatabase();
    Database &db = *opened;
    // This runs before the login and before any issue, so anything it throws ends the command with
    // nothing issued.
    requireOutputPath(QStringLiteral("--out"), outFile);
    // The same gate as the main screen's "Issue PM's".
    if (!commandLineLogin(db, user, c.readSecret(QStringLiteral("Password: ")), "sBitBtn18Click", c.err))
        return CliRefused;

    // Without --equipment the run covers every machine (nullopt). The extra text given to
    // cliMachine is empty for a reprint, because a reprint issues nothing.
    const std::optional<qint64> machine =
        oneMachine ? std::optional<qint64>(cliMachine(db, code, reprint ? QString() : QStringLiteral("; nothing was issued.")))
                   : std::nullopt;

    const ReportEntry *entry = findReport(QStringLiteral("pm-sheet"));
    if (!entry)
        throw TamselError(QStringLiteral("The PM sheet is not known."));
    // The issuer is read from the session after the login, not taken from the raw --user text.
    const QString issuer = session().CurrentUserName;
    OutputOptions options;
    options.destination = Destination::File;
    options.fileName = outFile;
    options.fileFormat = suffix == QLatin1String("pdf") ? FileFormat::Pdf : FileFormat::Text;
    // The chooser is built from fixed options, so the report runner writes straight to outFile in
    // the format picked from the suffix.
    FixedOutputChooser chooser(options);
    ReportTables tables(db);

    // A reprint either writes the whole file or throws. An empty day still ends with CliDone and a
    // note on the error stream.
    if (reprint) {
        PmReprint sheets(db, reprintDay, machine);
        const Report report = buildReport(*entry, tables, sheets.request(issuer));
        const RunResult result = runReport(report, chooser, nullptr);
        if (result.outcome != RunOutcome::Done)
            throw TamselError(QStringLiteral("the PM sheets could not be written: %1").arg(result.error));
        for (const IssuedPm &pm : sheets.pms())
            c.out << pm.id << "\t" << pm.equipCode << "\t" << pm.pmName << "\n";
        c.out.flush();
        if (sheets.pms().empty()) {
            c.err << "No PM's were issued for " << DateTextFromDate(reprintDay) << ".\n";
            c.err.flush();
        }
        return CliDone;
    }

    // The day offset is 0 for today and 1 for tomorrow.
    PmIssueRun run(db, due == QLatin1String("today") ? 0 : 1, machine);
    run.setCatchUp(catchUp);
    const Report report = buildReport(*entry, tables, run.request(issuer));
    RunResult result;
    // Any Error raised while the report runs is rethrown with " Nothing was issued." appended.
    try {
        result = runReport(report, chooser, nullptr);
    } catch (const Error &e) {
        // The rows and the sheets are one unit of work: a failure in it keeps no row.
        throw TamselError(e.text() + QStringLiteral(" Nothing was issued."));
    }
    // A failed write with nothing written stops here. If the run reports written() but the outcome
    // is not Done, the code falls through: the issued PMs are listed and the error at the end
    // tells how to reprint them.
    if (result.outcome != RunOutcome::Done && !run.written())
        throw TamselError(QStringLiteral("the PM sheets could not be written: %1 Nothing was issued.").arg(result.error));
    // Each line holds the id, machine code and PM name. Overdue text is added only when missed is
    // above 0, and meter text only for a PM counted on a meter.
    for (const IssuedPm &pm : run.issued()) {
        c.out << pm.id << "\t" << pm.equipCode << "\t" << pm.pmName;
        if (pm.missed > 0)
            c.out << "\t" << overdueText(pm);
        if (pm.byMeter)
            c.out << "\t" << meterDueText(pm);
        c.out << "\n";
    }
    for (const QString &path : run.attachments())
        c.out << "attachment not printed: " << path << "\n";
    c.out.flush();
    if (!run.summary().isEmpty())
        c.err << run.summary() << "\n";
    if (!run.passedOverMessage().isEmpty())
        c.err << run.passedOverMessage() << "\n";
    if (run.nothingDue())
        c.err << NoPmsDueText << "\n";
    c.err.flush();
    // The reprint hint formats run.day() as MM/dd/yyyy, one of the forms --reprint accepts, so the
    // printed command can be run as it stands.
    if (result.outcome != RunOutcome::Done) {
        // Issued, but the file did not take its place: the sheets can be written again.
        throw TamselError(QStringLiteral("the PM sheets could not be written: %1\ntamsel-cli: the PM's above were "
                                         "issued; write their sheets with issue-pms --reprint %2")
                              .arg(result.error, run.day().toString(QStringLiteral("MM/dd/yyyy"))));
    }
    return CliDone;
}

// With no dates the period is today to today plus 6, seven days counted inclusively. An invalid
// --from falls back to today, and an invalid or absent --to to from plus 6.
int runPmDue(const CliArgs &a, CliContext &c)
{
    QDate from = a.has(QStringLiteral("--from")) ? cliDate(QStringLiteral("--from"), a.value(QStringLiteral("--from")))
                                                 : now().date();
    QDate to = cliDate(QStringLiteral("--to"), a.value(QStringLiteral("--to")));
    if (!from.isValid())
        from = now().date();
    if (!to.isValid())
        to = from.addDays(6);
    // The order test runs after the defaults are applied. A --to earlier than today with no --from
    // is refused, while a --from alone can never fail it.
    if (from > to)
        throw CliError{QStringLiteral("--from must not be after --to")};
    const bool oneMachine = a.has(QStringLiteral("--equipment"));
    const QString code = a.value(QStringLiteral("--equipment")).trimmed();
    if (oneMachine && code.isEmpty())
        throw CliError{QStringLiteral("--equipment must name a machine's code")};
    const QString user = a.value(QStringLiteral("--user"));
    if (user.trimmed().isEmpty())
        throw CliError{QStringLiteral("--user must name the user who reads the forecast")};

    auto opened = c.openDatabase();
    Database &db = *opened;
    if (!commandLineLogin(db, user, c.readSecret(QStringLiteral("Password: ")), "Reports1Click", c.err))
        return CliRefused;
    const std::optional<qint64> machine = oneMachine ? std::optional<qint64>(cliMachine(db, code)) : std::nullopt;

    const std::vector<PmDue> due = pmForecast(db, from, to, machine);
    // In both forms a non-empty meter note takes precedence over the issued flag. CSV writes
    // "expected" in its place, and the text form prints the note itself.
    if (a.has(QStringLiteral("--csv"))) {
        QByteArray csv;
        appendCsvRecord(csv, {QStringLiteral("day"), QStringLiteral("equipcode"), QStringLiteral("pmname"),
                              QStringLiteral("category"), QStringLiteral("duration"), QStringLiteral("issued")});
        for (const PmDue &d : due)
            appendCsvRecord(csv, {d.day.toString(Qt::ISODate), d.equipCode, d.pmName, d.category,
                                  hoursMinutesText(d.duration),
                                  !d.meterNote.isEmpty() ? QStringLiteral("expected")
                                  : d.issued             ? QStringLiteral("yes")
                                                         : QStringLiteral("no")});
        // The CSV is gathered as bytes by appendCsvRecord and decoded as UTF-8 only once, at the
        // end.
        c.out << QString::fromUtf8(csv);
    } else {
        for (const PmDue &d : due)
            c.out << DateTextFromDate(d.day) << "\t" << d.equipCode << "\t" << d.pmName << "\t" << d.category << "\t"
                  << hoursMinutesText(d.duration) << "\t"
                  << (!d.meterNote.isEmpty() ? d.meterNote : d.issued ? QStringLiteral("issued") : QStringLiteral("due"))
                  << "\n";
    }
    c.out.flush();
    return CliDone;
}

} // namespace

// Describes issue-pms for the command list and binds runIssuePms. The option texts are help only;
// the checks that enforce them are in runIssuePms.
CliCommand issuePmsCommand()
{
    using P = CliPresence;
    return {.name = "issue-pms",
            .text = "Issue the PMs due, as the Issued PM's tab does, for one machine or every machine, their sheets in "
                    "one file. " + cliPasswordNote() + " Status 3 when the user may not issue PM's.",
            .options = {{"--due today|tomorrow",
                         "today: the PMs that fall due today; tomorrow: the PMs that fall due tomorrow (not "
                         "today's): a PM is issued once for each day it falls due, so a second run issues nothing "
                         "again",
                         P::Optional},
                        {"--catch-up",
                         "also issue each PM that fell due since its last issue (or its start date) and was never "
                         "issued: one sheet for its latest missed day, saying how many were missed; with no due day "
                         "recorded yet it looks back one interval at most",
                         P::Optional},
                        {"--reprint DATE",
                         "issue nothing: write again the sheets of the PMs issued for that due day (YYYY-MM-DD or "
                         "MM/DD/YYYY)",
                         P::Optional},
                        {"--equipment CODE", "only the machine with this code", P::Optional},
                        {"--user NAME", "the user who issues"},
                        {"--out FILE.pdf|FILE.txt", "the file the PM sheets are written to"}},
            .statuses = {{CliRefused, "the user may not issue PM's"}},
            .run = runIssuePms};
}

// Describes pm-due and binds runPmDue. The seven-day default and the meaning of "expected" stated
// here come from runPmDue and pmForecast.
CliCommand pmDueCommand()
{
    using P = CliPresence;
    return {.name = "pm-due",
            .text = "List every day in a period on which a master PM falls due, issuing nothing: the forecast for "
                    "planning (from today for 7 days without dates). A PM counted on a meter is listed on the day its "
                    "meter is expected to reach the next due value at the average use a day of the last 30 days. "
                    + cliPasswordNote()
                    + " Status 3 when the user may not read reports.",
            .options = {{"--from DATE", "the first day (YYYY-MM-DD or MM/DD/YYYY)", P::Optional},
                        {"--to DATE", "the last day (YYYY-MM-DD or MM/DD/YYYY)", P::Optional},
                        {"--equipment CODE", "only the machine with this code", P::Optional},
                        {"--csv",
                         "CSV: day, equipcode, pmname, category, duration, issued (yes, no, or expected for the day "
                         "a meter PM's meter is expected to reach its due value)",
                         P::Optional},
                        {"--user NAME", "the user who asks"}},
            .statuses = {{CliRefused, "the user may not read reports"}},
            .run = runPmDue};
}

} // namespace tamsel
