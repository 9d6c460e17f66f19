#pragma once
// Before a sheet of labels prints from a screen: which sheet, and the position of the first
// label on it (a part-used sheet goes on where its last run stopped).  Asked through the
// dialogs interface and checked by the same rule as the command line's --layout and --start.

#include "reports/labels.h"

#include <optional>

namespace tamsel {

class Dialogs;

namespace reports {
struct ReportEntry;
}

// The sheet and first position; nullopt when the user cancelled, or gave a sheet or a position
// the rule refuses (the refusal shown).
std::optional<reports::LabelSheet> askLabelSheet(Dialogs &dlg);

// When `entry` asks for a sheet (ReportDecl::asksLabelSheet): asks, and puts the answer into
// `params` (the session's parameters when it holds none).  False when nothing is to run.
bool askLabelSheetFor(const reports::ReportEntry &entry, std::optional<reports::ParamValues> &params, Dialogs &dlg);

} // namespace tamsel
