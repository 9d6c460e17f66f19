#pragma once
// The daily log, employee, safety and refused-access reports, as declarations: the daily-log
// entries (one, all, or those between two dates), the seniority list, the employee cards (all,
// by department, by trade, or the one on the screen), the incidents (all as entries, as cards
// by employee or between dates, grouped under their types) and the landscape exception report.

#include "reports/reportbuilders.h"

namespace tamsel {

// Whole years from the hire date to today (days / 365.25, made positive, rounded), as
// text; empty when the hire date is empty or not a valid date, so such an employee is
// printed without years and nothing stops.
QString yearsOfServiceText(const QString &hireDateText, const QString &todayText);
QString yearsOfServiceText(const QString &hireDateText);   // to TodayText()

} // namespace tamsel

namespace tamsel::reports {

// The family's declarations by catalogue name ("seniority-list", "this-days-log" ...).
const ReportDecls &peopleReports();

} // namespace tamsel::reports
