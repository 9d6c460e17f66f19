#pragma once
// The preventive-maintenance reports: the master PM listing, the issued and closed PM lists,
// the closed PMs grouped by machine, and the PM sheet an issue run prints for each PM issued.

#include "reports/reportbuilders.h"

namespace tamsel::reports {

class PageEngine;

const ReportDecls &pmReports();

// What one PM sheet shows.
struct PmSheet {
    QString company;       // the heading's company line
    QString heading;       // "PM - " name " - " machine " - " code and description
    QString overdue;       // a PM issued late: "OVERDUE since ..., N occurrences missed"; empty otherwise
    QString date;          // the long date of the day of issue
    QString assignedTo, duration, issuer;
    QStringList instructions;   // one ruled line each
};
// Prints one PM sheet; `newPage` starts it on a page of its own.  Instructions that do not fit
// on the page go on on the next, under the sheet's heading again.
void printPmSheet(PageEngine &engine, const PmSheet &sheet, bool newPage);

} // namespace tamsel::reports
