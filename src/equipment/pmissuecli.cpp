#include "equipment/pmissuecli.h"
#include "app/access.h"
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

int runIssuePmsCommand(Database &db, const QStringList &args, QTextStream &in, QTextStream &out, QTextStream &err)
{
    using namespace reports;
    auto bad = [&err](const QString &text) {
        err << "tamsel-cli: " << text << "\n"
            << "usage: tamsel-cli issue-pms --due today|tomorrow [--equipment CODE] --user NAME "
               "--out FILE.pdf|FILE.txt   (the password on standard input)\n";
        err.flush();
        return int(IssuePmsBadRequest);
    };
    QString due, code, user, outFile;
    bool oneMachine = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (i + 1 >= args.size())
            return bad(QStringLiteral("%1 needs a value").arg(a));
        const QString v = args[++i];
        if (a == QLatin1String("--due"))
            due = v.trimmed();
        else if (a == QLatin1String("--equipment")) {
            code = v.trimmed();
            oneMachine = true;
        } else if (a == QLatin1String("--user"))
            user = v;
        else if (a == QLatin1String("--out"))
            outFile = v;
        else
            return bad(QStringLiteral("unknown option %1").arg(a));
    }
    if (due != QLatin1String("today") && due != QLatin1String("tomorrow"))
        return bad(QStringLiteral("--due must be today or tomorrow"));
    if (oneMachine && code.isEmpty())
        return bad(QStringLiteral("--equipment must name a machine's code"));
    if (user.trimmed().isEmpty())
        return bad(QStringLiteral("--user must name the user who issues"));
    const QString suffix = QFileInfo(outFile).suffix().toLower();
    if (outFile.isEmpty() || (suffix != QLatin1String("pdf") && suffix != QLatin1String("txt")))
        return bad(QStringLiteral("--out must name a file ending in .pdf or .txt"));

    // The same gate as the main screen's "Issue PM's".
    if (!commandLineLogin(db, user, in.readLine(), QStringLiteral("sBitBtn18Click"), err))
        return IssuePmsRefused;

    std::optional<qint64> machine;
    if (oneMachine) {
        machine = machineByCode(db, code);
        if (!machine) {
            err << "tamsel-cli: no machine has the code " << code << "; nothing was issued.\n";
            err.flush();
            return IssuePmsBadRequest;
        }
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
            out << pm.id << "\t" << pm.equipCode << "\t" << pm.pmName << "\n";
        out.flush();
        throw;
    }
    for (const IssuedPm &pm : run.issued())
        out << pm.id << "\t" << pm.equipCode << "\t" << pm.pmName << "\n";
    for (const QString &path : run.attachments())
        out << "attachment not printed: " << path << "\n";
    out.flush();
    if (!run.passedOverMessage().isEmpty())
        err << run.passedOverMessage() << "\n";
    if (run.nothingDue())
        err << NoPmsDueText << "\n";
    err.flush();
    if (result.outcome != RunOutcome::Done) {
        err << "tamsel-cli: the PM sheets could not be written: " << result.error << "\n";
        err.flush();
        return IssuePmsFailed;
    }
    return IssuePmsDone;
}

} // namespace tamsel
