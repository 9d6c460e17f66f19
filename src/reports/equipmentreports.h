#pragma once
// The equipment, alarm, equipment-log and parts-list reports, as declarations: all landscape
// lists, one row per record kept, filtered rows passed over without being counted.

#include "reports/reportdecl.h"

namespace tamsel::reports {

// By the report's catalogue name ("equipment-by-location", "alarms-due-today" ...); the title
// is the catalogue's.  Raises std::out_of_range for a name that is not one of them.
ListDecl equipmentReportBody(const QString &name);

} // namespace tamsel::reports
