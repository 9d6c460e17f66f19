/*
 * Asks, through the `Dialogs` interface, which label sheet to print on and at which position to
 * start, before a multi-label report runs. Each answer is checked by `labelSheetProblem`, which
 * shows its refusal. `askLabelSheetFor` asks only when the report's declaration wants a sheet, and
 * copies the answer into the run's parameters.
 */
#include "reports/labelask.h"

#include "app/dialogs.h"
#include "reports/reportcatalogue.h"

namespace tamsel {

using namespace tamsel::reports;

std::optional<LabelSheet> askLabelSheet(Dialogs &dlg)
{
    const QString caption = QStringLiteral("Label Sheet");
    const std::optional<QString> layout =
        dlg.input(caption, QStringLiteral("Print on which sheet (%1) ?").arg(labelLayoutNames()),
                  defaultLabelLayout().name);
    if (!layout)
        return std::nullopt;
    // The name is trimmed and lower-cased, and the start is set to 1 so the first check judges
    // only the sheet name.
    LabelSheet sheet{layout->trimmed().toLower(), 1};
    if (const QString problem = labelSheetProblem(sheet); !problem.isEmpty()) {
        dlg.message(problem);
        return std::nullopt;
    }
    const LabelLayout *chosen = findLabelLayout(sheet.layout);
    // On a layout with one label per sheet the position question is skipped and the start stays 1.
    if (chosen->perSheet() > 1) {
        const std::optional<QString> start = dlg.input(
            caption,
            QStringLiteral("Start at which label of the sheet (1 to %1, along the rows) ?").arg(chosen->perSheet()),
            QStringLiteral("1"));
        if (!start)
            return std::nullopt;
        bool ok = false;
        sheet.start = start->trimmed().toInt(&ok);
        // A reply that is not a number becomes 0, which the range check then refuses with its
        // message.
        if (!ok)
            sheet.start = 0;
        if (const QString problem = labelSheetProblem(sheet); !problem.isEmpty()) {
            dlg.message(problem);
            return std::nullopt;
        }
    }
    return sheet;
}

bool askLabelSheetFor(const ReportEntry &entry, std::optional<ParamValues> &params, Dialogs &dlg)
{
    if (!entry.decl.asksLabelSheet)
        return true;
    const std::optional<LabelSheet> sheet = askLabelSheet(dlg);
    if (!sheet)
        return false;
    // Parameters are taken from the session only when the caller has none; parameters it already
    // has are kept and only their label fields are set.
    if (!params)
        params = ParamValues::fromSession();
    params->labelLayout = sheet->layout;
    params->labelStart = sheet->start;
    // True also when the entry asks for no sheet, so the caller runs it as it is.
    return true;
}

} // namespace tamsel
