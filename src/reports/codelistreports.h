#pragma once
// The code-list listings (departments, failure codes, locations, priority codes, status
// codes, trades, warranty types, work-order types, incident types) as list declarations: one
// boxed column (two for warranty types) holding every code in the order of the table's index.
// The Reports screen and the pick-list screen run them over their own cursors.

#include "reports/reportbuilders.h"

namespace tamsel::reports {

// The family's declarations by catalogue name ("department-listing" ...).
const ReportDecls &codeListReports();

// A listing by its code list, for the screens and tests that name the list, not the report.
enum class CodeList {
    Department, FailureCode, Location, PriorityCode, StatusCode, Trades, Warranty, WorkOrderType, IncidentType
};
QString codeListReportName(CodeList list);   // "department-listing" ...
const ReportDecl &codeListDecl(CodeList list);
// Its list part (table, index, columns).
const ListDecl &codeListBody(CodeList list);

} // namespace tamsel::reports
