#pragma once
// The work-order and work-request reports, as declarations: the sixteen work-order lists (the
// same eight lists for open and for closed work orders, one declaration each with the closed
// test as a flag), the work-request listing, and the work-order sheet, a small body that
// prints the work order in hand with its parts and hands its attachments to the printer.

#include "reports/reportbuilders.h"
#include "reports/reportparams.h"

#include <vector>

namespace tamsel::reports {

// One of the eight work-order lists: how its catalogue names end, where it sits among the
// Reports screen's buttons, the buttons and boxes that start it for either state, its titles,
// its extra filter, and its third to sixth columns.
struct WoList {
    const char *suffix;
    int offset;
    const char *openButton, *closedButton;
    std::vector<BoxId> openBoxes, closedBoxes;
    const char *openTitle, *closedTitle;
    std::vector<FilterDecl> filters;
    std::vector<ColumnDecl> middle;
};
const std::vector<WoList> &workOrderLists();
QString openWoName(const WoList &l);     // "open-work-orders-by-date" ...
QString closedWoName(const WoList &l);   // "closed-work-orders-by-date" ...

// The family's declarations by catalogue name.
const ReportDecls &workOrderReports();

} // namespace tamsel::reports
