#pragma once
// The equipment, alarm, equipment-log and parts-list reports, as declarations: all landscape
// lists, one row per record kept, filtered rows passed over without being counted.  The
// reliability figures are declared here by title; their body comes from the kpi rule.

#include "reports/reportbuilders.h"

namespace tamsel::reports {

// The family's declarations by catalogue name ("equipment-by-location", "alarms-due-today" ...).
const ReportDecls &equipmentReports();

} // namespace tamsel::reports
