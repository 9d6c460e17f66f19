#pragma once
// The reports a data-entry screen prints over its own tables (the employee screen's
// seniority list, the daily log's entries ...), started by their names in the report
// catalogue.  A report whose family is not written yet is not available: the screen's
// button for it is disabled, and a start asked for anyway is answered with a message.

#include "reports/reportcatalogue.h"

#include <optional>

namespace tamsel {

// True when the catalogue can build the report now.
bool screenReportAvailable(const QString &name);

// The report by its catalogue name over the screen's tables; `caption` names it to the
// user.  Nothing (after "The report "caption" is not available in this version.") when
// it is not available.
std::optional<reports::Report> screenReport(const QString &name, const QString &caption,
                                            reports::ReportTables &tables, const QString &picked = QString());

} // namespace tamsel
