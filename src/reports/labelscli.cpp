// tamsel-cli labels: a sheet of machine or stores-item labels to a PDF file, through the same
// label reports as the equipment, inventory and Reports screens.
#include "app/access.h"
#include "app/helpers.h"
#include "cli/clicommand.h"
#include "reports/labels.h"
#include "reports/reportcatalogue.h"
#include "reports/reportrun.h"
#include <QFileInfo>
#include <QTextStream>

namespace tamsel {

namespace {

using namespace tamsel::reports;

// The pairing runLabels picks from the first word: the LabelKind that selects machines or stores
// items for the lookups, the catalogue report run, the main screen command whose right
// commandLineLogin checks, and the noun used in refusals.
struct LabelsKind {
    LabelKind kind;
    const char *report;    // the catalogue's sheet of labels
    Handler handler;       // the main screen command whose screen prints them
    const char *what;      // "machine"
};

// Checks every argument before the database is opened, so a bad word, sheet, code list, file name
// or user fails with a CliError at once. It then logs in, resolves the codes, runs the catalogue's
// label report with the sheet and codes in its parameters, and reports the count. It returns
// CliRefused when the login fails and CliDone once the PDF is written.
int runLabels(const CliArgs &a, CliContext &c)
{
    // Case and surrounding spaces are ignored, so " Equipment" selects machine labels; a missing
    // word gives an empty string and the refusal below.
    const QString word = a.words.value(0).trimmed().toLower();
    std::optional<LabelsKind> kind;
    if (word == QLatin1String("equipment"))
        kind = LabelsKind{LabelKind::Machine, "machine-labels", "Equipment1Click", "machine"};
    else if (word == QLatin1String("inventory"))
        kind = LabelsKind{LabelKind::StockItem, "stock-labels", "Inventory1Click", "stores item"};
    if (!kind)
        throw CliError{QStringLiteral("labels: say equipment or inventory")};

    // An empty --layout stays empty, which stands for the default sheet; the position is 1 unless
    // --start gives another.
    LabelSheet sheet{a.value(QStringLiteral("--layout")).trimmed().toLower(), 1};
    if (a.has(QStringLiteral("--start"))) {
        bool ok = false;
        // toInt refuses "3.5" or "two" (ok false), but a whole number off the sheet, such as 25 on
        // a 3 by 8 sheet of 24, passes here and is refused by labelSheetProblem.
        sheet.start = a.value(QStringLiteral("--start")).trimmed().toInt(&ok);
        if (!ok)
            throw CliError{QStringLiteral("--start must be a whole number, the position of the first label on the sheet")};
    }
    if (const QString problem = labelSheetProblem(sheet); !problem.isEmpty())
        throw cliRefusal(problem);
    QStringList codes;
    if (a.has(QStringLiteral("--codes"))) {
        // Empty pieces are dropped, so "A,,B," names A and B; only an option that names nothing at
        // all is refused.
        for (const QString &code : a.value(QStringLiteral("--codes")).split(QLatin1Char(',')))
            if (!code.trimmed().isEmpty())
                codes << code.trimmed();
        if (codes.isEmpty())
            throw CliError{QStringLiteral("--codes must name at least one code")};
    }
    const QString out = a.value(QStringLiteral("--out"));
    // Only the suffix is checked, without regard to case: "labels.PDF" passes, "labels" does not.
    if (QFileInfo(out).suffix().toLower() != QLatin1String("pdf"))
        throw CliError{QStringLiteral("--out %1: the file must end in .pdf").arg(out)};
    const QString user = a.value(QStringLiteral("--user"));
    if (user.trimmed().isEmpty())
        throw CliError{QStringLiteral("--user must name the user who prints the labels")};

    auto db = c.openDatabase();
    // Checked once the database is open, so that it is known as a file in use.
    requireOutputPath(QStringLiteral("--out"), out);
    // The right of the screen the labels print from.
    if (!commandLineLogin(*db, user, c.readSecret(QStringLiteral("Password: ")), kind->handler, c.err))
        return CliRefused;

    QStringList unknown;
    // Without --codes every item is labelled; with it the items follow the codes' order, and any
    // code no item has goes to unknown.
    const std::vector<LabelItem> items = codes.isEmpty() ? everyLabelled(*db, kind->kind)
                                                         : labelledByCodes(*db, kind->kind, codes, &unknown);
    // One unknown code refuses the whole run before the report is built, so no partial file is
    // written.
    if (!unknown.isEmpty())
        throw cliRefusal(QStringLiteral("no %1 has the code %2; nothing was written.")
                             .arg(QLatin1String(kind->what), unknown.join(QStringLiteral(", "))));
    if (items.empty())
        throw cliRefusal(QStringLiteral("there is no %1 with a code to label; nothing was written.")
                             .arg(QLatin1String(kind->what)));

    // The same catalogue report the screens run; its body reads the sheet and the codes from the
    // parameters set below, an empty code list meaning every item, as above.
    const ReportEntry *entry = findReport(QString::fromLatin1(kind->report));
    ReportTables tables(*db);
    ReportRequest request;
    ParamValues params = ParamValues::fromSession();
    params.labelLayout = sheet.layout;
    params.labelStart = sheet.start;
    params.labelCodes = codes;
    request.params = params;
    const Report report = buildReport(*entry, tables, request);
    OutputOptions options;
    options.destination = Destination::File;
    options.fileName = out;
    options.fileFormat = FileFormat::Pdf;
    FixedOutputChooser chooser(options);
    const RunResult result = runReport(report, chooser, nullptr);
    // A run that ends any other way than Done is an error, with the report's own message when it
    // gives one.
    if (result.outcome != RunOutcome::Done)
        throw TamselError(result.error.isEmpty() ? QStringLiteral("the labels could not be written") : result.error);
    // labelSheetProblem has already refused an unknown layout, so the name is found here; e.g.
    // "Wrote 5 labels on 1 page (a4-3x8) to /home/x/l.pdf".
    const LabelLayout &layout = sheet.layout.isEmpty() ? defaultLabelLayout() : *findLabelLayout(sheet.layout);
    c.out << "Wrote " << items.size() << (items.size() == 1 ? " label" : " labels") << " on " << result.pages
          << (result.pages == 1 ? " page (" : " pages (") << layout.name << ") to "
          << QFileInfo(out).absoluteFilePath() << "\n";
    return CliDone;
}

} // namespace

// The command's declaration for the command line: its name, help text, options and refusal status,
// with runLabels as its body.
CliCommand labelsCommand()
{
    using P = CliPresence;
    return {.name = "labels",
            .text = "Print labels for machines or stores items to a PDF file: each with a QR code and a Code 128 "
                    "barcode of its equipment code or stock number, its description and the company's name, "
                    "laid out on a sheet of labels (or one to a page) as the equipment, inventory and Reports "
                    "screens print them. " + cliPasswordNote(),
            .options = {{"equipment|inventory", "machine labels (the right to the equipment screen) or stores-item "
                                                "labels (the right to the inventory screen)"},
                        {"--codes A,B", "the equipment codes or stock numbers labelled, in this order, separated by "
                                        "commas (every one without it); an unknown code is status 2",
                         P::Optional},
                        {"--layout NAME",
                         "the sheet: a4-3x8 (the default), a4-2x7, letter-3x8, letter-2x7, or single (one label to a "
                         "page)",
                         P::Optional},
                        {"--start N", "the position of the first label on the first sheet, 1 (the default) being the "
                                      "top left, counted along the rows, so a part-used sheet is used up",
                         P::Optional},
                        {"--out FILE.pdf", "the file written"},
                        {"--user NAME", "the user who prints"}},
            .statuses = {{CliRefused, "the user may not open the screen the labels print from"}},
            .run = runLabels};
}

} // namespace tamsel
