#include "equipment/pmissuecli.h"
#include "app/access.h"
#include "app/clicommand.h"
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
    const QString due = a.value(QStringLiteral("--due")).trimmed();
    const bool oneMachine = a.has(QStringLiteral("--equipment"));
    const QString code = a.value(QStringLiteral("--equipment")).trimmed();
    const QString user = a.value(QStringLiteral("--user"));
    const QString outFile = a.value(QStringLiteral("--out"));
    if (due != QLatin1String("today") && due != QLatin1String("tomorrow"))
        throw CliError{QStringLiteral("--due must be today or tomorrow")};
    if (oneMachine && code.isEmpty())
        throw CliError{QStringLiteral("--equipment must name a machine's code")};
    if (user.trimmed().isEmpty())
        throw CliError{QStringLiteral("--user must name the user who issues")};
    const QString suffix = QFileInfo(outFile).suffix().toLower();
    if (outFile.isEmpty() || (suffix != QLatin1String("pdf") && suffix != QLatin1String("txt")))
        throw CliError{QStringLiteral("--out must name a file ending in .pdf or .txt")};

    auto opened = c.openDatabase();
    Database &db = *opened;
    requireOutputPath(QStringLiteral("--out"), outFile);
    // The same gate as the main screen's "Issue PM's".
    if (!commandLineLogin(db, user, c.readSecret(QStringLiteral("Password: ")), QStringLiteral("sBitBtn18Click"), c.err))
        return CliRefused;

    std::optional<qint64> machine;
    if (oneMachine) {
        machine = machineByCode(db, code);
        if (!machine)
            throw cliRefusal(QStringLiteral("no machine has the code %1; nothing was issued.").arg(code));
    }

    const ReportEntry *entry = findReport(QStringLiteral("pm-sheet"));
    if (!entry)
        throw TamselError(QStringLiteral("The PM sheet is not known."));
    PmIssueRun run(db, due == QLatin1String("today") ? 0 : 1, machine);
    const QString issuer = session().CurrentUserName;
    ReportRequest request;
    request.write = [&run](ReportTables &, const ParamValues &) { run.issue(); };
    request.body = [&run, issuer](PageEngine &engine, ReportTables &, const ParamValues &) {
        run.printSheets(engine, issuer);
    };
    ReportTables tables(db);
    const Report report = buildReport(*entry, tables, request);
    OutputOptions options;
    options.destination = Destination::File;
    options.fileName = outFile;
    options.fileFormat = suffix == QLatin1String("pdf") ? FileFormat::Pdf : FileFormat::Text;
    FixedOutputChooser chooser(options);
    RunResult result;
    try {
        result = runReport(report, chooser, nullptr);
    } catch (const Error &e) {
        // The PMs issued before the failure stay issued: say which.
        for (const IssuedPm &pm : run.issued())
            c.out << pm.id << "\t" << pm.equipCode << "\t" << pm.pmName << "\n";
        c.out.flush();
        throw;
    }
    for (const IssuedPm &pm : run.issued())
        c.out << pm.id << "\t" << pm.equipCode << "\t" << pm.pmName << "\n";
    for (const QString &path : run.attachments())
        c.out << "attachment not printed: " << path << "\n";
    c.out.flush();
    if (!run.passedOverMessage().isEmpty())
        c.err << run.passedOverMessage() << "\n";
    if (run.nothingDue())
        c.err << NoPmsDueText << "\n";
    c.err.flush();
    if (result.outcome != RunOutcome::Done)
        throw TamselError(QStringLiteral("the PM sheets could not be written: %1").arg(result.error));
    return CliDone;
}

} // namespace

CliCommand issuePmsCommand()
{
    using P = CliPresence;
    return {.name = "issue-pms",
            .text = "Issue the PMs due, as the Issued PM's tab does, for one machine or every machine, their sheets in "
                    "one file. " + cliPasswordNote() + " Status 3 when the user may not issue PM's.",
            .options = {{"--due today|tomorrow", "the PMs due today, or by tomorrow"},
                        {"--equipment CODE", "only the machine with this code", P::Optional},
                        {"--user NAME", "the user who issues"},
                        {"--out FILE.pdf|FILE.txt", "the file the PM sheets are written to"}},
            .statuses = {{CliRefused, "the user may not issue PM's"}},
            .run = runIssuePms};
}

} // namespace tamsel
