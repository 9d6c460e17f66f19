#pragma once
// The code-list listings (departments, failure codes, locations, priority codes, status
// codes, trades, warranty types, work-order types, incident types) as list declarations: one
// boxed column (two for warranty types) holding every code in the order of the table's index.
// The Reports screen and the pick-list screen run them over their own cursors.

#include "reports/reportdecl.h"

namespace tamsel::reports {

enum class CodeList {
    Department, FailureCode, Location, PriorityCode, StatusCode, Trades, Warranty, WorkOrderType, IncidentType
};

// The declaration of a listing: portrait, its title, its table on its index, its column(s).
const ReportDecl &codeListDecl(CodeList list);
// Its list part (table, index, columns).
const ListDecl &codeListBody(CodeList list);

} // namespace tamsel::reports
