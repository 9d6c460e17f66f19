// tamsel-cli report: any report of the catalogue to a PDF, text or CSV file, its options put
// into the boxes that start it and left by the same rule as on the screen that shows them.
#include "app/access.h"
#include "cli/clicommand.h"
#include "app/filesafety.h"
#include "app/helpers.h"
#include "data/tablecursor.h"
#include "reports/reportcatalogue.h"
#include "reports/reportrun.h"
#include <QFileInfo>
#include <QTextStream>

namespace tamsel {

namespace {

using namespace tamsel::reports;

// A date option as the plant's date boxes hold it: the date given (YYYY-MM-DD or MM/DD/YYYY)
// written in the plant's date style; a blank one is left blank for the box's own rule.
QString boxDate(const CliArgs &a, const QString &option)
{
    const QDate d = cliDate(option, a.value(option));
    return d.isValid() ? DateTextFromDate(d) : QString();
}

// The record a report of one record prints: the first whose key is the text or after it, as
// the screens' finds land (a name in capitals, a date).  False when none is.
bool findRecord(TableCursor &cursor, const QString &text)
{
    if (text.trimmed().isEmpty()) {
        cursor.first();
        return !cursor.isEmpty();
    }
    const IndexDef *index = cursor.def().index(cursor.indexName());
    // A table walked in the order rows were added (the work orders for their sheet) names its
    // record by number.
    if (!index || index->keyField.isEmpty()) {
        bool ok = false;
        const qint64 number = text.trimmed().toLongLong(&ok);
        return ok && cursor.gotoRowId(number);
    }
    const FieldDef *key = cursor.def().field(index->keyField);
    if (!key)
        return false;
    if (key->type == FieldType::Date) {
        const QDate d = cliDate(QStringLiteral("--record"), text);
        return d.isValid() && cursor.findNearest(d.toString(Qt::ISODate));
    }
    return cursor.findNearest(TrimTrailing(UpperText(text)));
}

int runReportCommand(const CliArgs &a, CliContext &c)
{
    if (a.has(QStringLiteral("--list"))) {
        for (const ReportEntry &e : reportCatalogue())
            c.out << e.listLine() << "\n";
        return CliDone;
    }
    const QString name = a.words.value(0);
    if (name.isEmpty())
        throw CliError{QStringLiteral("report: name a report (tamsel-cli report --list names them)")};
    const ReportEntry *entry = findReport(name);
    if (!entry)
        throw CliError{QStringLiteral("unknown report %1 (tamsel-cli report --list names them)").arg(name)};
    // Each parameter its boxes store must be given, and nothing else.
    const int p = entry->params();
    const bool wantsEquipment = p & ParamEquipId;
    const bool wantsChoice = (p & ParamChoice) && !wantsEquipment;
    auto check = [&](bool wanted, const char *option) {
        const bool given = a.has(QLatin1String(option));
        if (wanted && !given)
            throw CliError{QStringLiteral("the report %1 needs %2").arg(name, QLatin1String(option))};
        if (!wanted && given)
            throw CliError{QStringLiteral("the report %1 takes no %2").arg(name, QLatin1String(option))};
    };
    check(p & ParamFrom, "--from");
    check(p & ParamTo, "--to");
    check(wantsChoice, "--choice");
    check(p & ParamAltChoice, "--alt-choice");
    // A machine the report may go without (the reliability figures: every machine).
    if (a.has(QStringLiteral("--equipment")) || !(entry->optionalParams() & ParamEquipId))
        check(wantsEquipment, "--equipment");
    const RecordSource record = recordSource(entry->decl);
    if (a.has(QStringLiteral("--record")) && !record.isSet())
        throw CliError{QStringLiteral("the report %1 takes no --record").arg(name)};
    const QString out = a.value(QStringLiteral("--out"));
    if (out.isEmpty())
        throw CliError{QStringLiteral("the report %1 needs --out FILE.pdf or --out FILE.txt").arg(name)};
    const QString suffix = QFileInfo(out).suffix().toLower();
    const bool csv = suffix == QLatin1String("csv");
    if (csv && !std::holds_alternative<ListDecl>(entry->decl.body))
        throw CliError{QStringLiteral("--out %1: only a list report's rows can be written to CSV").arg(out)};
    if (suffix != QLatin1String("pdf") && suffix != QLatin1String("txt") && !csv)
        throw CliError{QStringLiteral("--out %1: the file must end in .pdf or .txt (or .csv, the rows of a list report)")
                           .arg(out)};
    const QString from = (p & ParamFrom) ? boxDate(a, QStringLiteral("--from")) : QString();
    const QString to = (p & ParamTo) ? boxDate(a, QStringLiteral("--to")) : QString();
    const QString user = a.value(QStringLiteral("--user"));
    if (user.trimmed().isEmpty())
        throw CliError{QStringLiteral("--user must name the user who prints the report")};

    auto db = c.openDatabase();
    // Checked once the database is open, so that it is known as a file in use.
    requireOutputPath(QStringLiteral("--out"), out);
    // The right the Reports screen needs (pay rates, log-ins and the plant's records are in them).
    if (!commandLineLogin(*db, user, c.readSecret(QStringLiteral("Password: ")), "Reports1Click", c.err))
        return CliRefused;
    ReportTables tables(*db);
    // The options go into the boxes that start the report, and leave them by the same rule as
    // on the screen that shows them: the same blank checks, date keys and equipment pick.
    const QString equipment = a.value(QStringLiteral("--equipment"));
    const BoxesLeft left = leaveBoxesWith(*entry,
                                          BoxValues{from, to, a.value(QStringLiteral("--choice")),
                                                    a.value(QStringLiteral("--alt-choice")), equipment},
                                          tables);
    if (!left.accepted)
        throw CliError{QStringLiteral("%1 must not be blank: %2")
                           .arg(boxOption(boxRule(left.refusedBox)),
                                left.exit.refusal == BlankRule::Beep ? QStringLiteral("(a beep)") : left.exit.message)};
    if (!left.equipmentFound)
        throw CliError{left.equipmentRefusal};
    if (a.has(QStringLiteral("--record")) && !findRecord(tables.cursor(record.table, record.index), a.value(QStringLiteral("--record"))))
        throw CliError{QStringLiteral("no %1 record at %2 or after it").arg(record.table, a.value(QStringLiteral("--record")))};

    if (!entry->available())
        throw CliError{QStringLiteral("the report %1 (%2) is not available in this version").arg(name, familyName(entry->family))};

    if (csv) {
        qint64 rows = 0;
        writeWholeFile(out, listCsv(std::get<ListDecl>(entry->decl.body), tables, ParamValues::fromSession(), &rows));
        c.out << "Wrote " << entry->name << " (" << rows << (rows == 1 ? " row" : " rows") << ") to "
              << QFileInfo(out).absoluteFilePath() << "\n";
        return CliDone;
    }
    const Report report = buildReport(*entry, tables, left.picked);
    OutputOptions options;
    options.destination = Destination::File;
    options.fileName = out;
    options.fileFormat = suffix == QLatin1String("pdf") ? FileFormat::Pdf : FileFormat::Text;
    FixedOutputChooser chooser(options);
    const RunResult result = runReport(report, chooser, nullptr);
    if (result.outcome != RunOutcome::Done)
        throw TamselError(result.error.isEmpty() ? QStringLiteral("the report could not be written") : result.error);
    c.out << "Wrote " << entry->name << " (" << result.pages << (result.pages == 1 ? " page" : " pages") << ") to "
          << QFileInfo(out).absoluteFilePath() << "\n";
    return CliDone;
}

} // namespace

CliCommand reportCommand()
{
    using P = CliPresence;
    return {.name = "report",
            .text = "List every report, or write one to a PDF or text file as its screen prints it, whichever screen "
                    "starts it (a list report's rows to a CSV file). The options fill the report's boxes and are "
                    "checked by the boxes' own rules. " + cliPasswordNote(),
            .options = {{"--list", "one line per report, tab-separated: its name; each place that starts it (screen, "
                                   "tab, button, the boxes that follow), separated by \" | \"; its options; whether it "
                                   "is available",
                         P::Alone},
                        {"NAME", {}},
                        {"--from MM/DD/YYYY", "the first date of the report's period (or YYYY-MM-DD)", P::Optional},
                        {"--to MM/DD/YYYY", "the last date of the report's period (or YYYY-MM-DD)", P::Optional},
                        {"--choice TEXT", "the value the report's choice box is given", P::Optional},
                        {"--alt-choice TEXT", "the value of the report's second choice box", P::Optional},
                        {"--equipment DESCRIPTION",
                         "the machine, by its code or its description exactly, in capitals or not (the reliability "
                         "figures: every machine without it); a name that matches no machine, or several, is refused "
                         "naming the nearest machines",
                         P::Optional},
                        {"--record KEY",
                         "a report of one record (an employee, a day's log) prints the first whose name or date is "
                         "KEY or after it, as the screen's find lands (the first without KEY)",
                         P::Optional},
                        {"--out FILE.pdf|FILE.txt|FILE.csv",
                         "the file written; its ending chooses PDF, text or (a list report only) CSV: a first row of "
                         "field names, then the rows it prints"},
                        {"--user NAME", "the user who prints (the right to Reports)"}},
            .statuses = {{CliRefused, "the user may not print reports"}},
            .run = runReportCommand};
}

} // namespace tamsel
