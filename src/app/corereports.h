#pragma once
// Catalogue reports whose body is a rule of this layer: the reliability figures print what
// computeKpis works out for the report's period and machine.  registerCoreReports hands the
// bodies to the catalogue; the program, the command line and the tests call it once at start.

namespace tamsel {

struct KpiReport;

namespace reports {
class PageEngine;
}

// The figures on the page engine: a table with a row per machine (code, failures, MTBF days,
// MTTR hours, availability, PM compliance, open work orders) and the plant's row last, then
// the open work orders by age (0-7, 8-30, 31-90, over 90 days) on the last counted day the same
// way.  A figure that is not defined prints as "-"; a PM compliance with PMs counted by issue
// date is marked "*".  The foot tells what the period counted and gives kpiDefinitions().
void printKpiReport(reports::PageEngine &engine, const KpiReport &report);

void registerCoreReports();

} // namespace tamsel
