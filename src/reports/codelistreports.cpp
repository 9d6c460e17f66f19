/*
 * Declares the code-list listings in one map from catalogue name to report declaration, built on
 * first use. All but the warranty listing come from `oneColumn`. The `CodeList` enum reaches the
 * same map through `codeListReportName`, whose strings must match the map's keys. `codeListDecl`
 * and `codeListBody` go from the enum to the declaration and to its list part.
 */
#include "reports/codelistreports.h"

namespace tamsel::reports {

namespace {

using namespace build;

// One boxed cell at 2.1 inches, 4 inches wide.
ReportDecl oneColumn(const char *table, const char *index, const char *field, const char *title, const char *heading)
{
    // Each listing is portrait and holds one column over the given table, ordered by the given
    // index.
    return report(title, Orientation::Portrait, list(table, index, {column(field, heading, 2.1, 4.0)}));
}

} // namespace

const ReportDecls &codeListReports()
{
    // A function-local static, so the map is built once, on the first call, and shared after that.
    static const ReportDecls d = {
        {"department-listing", oneColumn("department", "indexname", "department", "Department Listing", "Departments")},
        {"failure-code-listing",
         oneColumn("failurecode", "indexname", "failurecode", "Failure Code Listing", "Failure Code")},
        {"location-listing", oneColumn("location", "IndexName", "location", "Location Listing", "Location")},
        {"priority-code-listing",
         oneColumn("prioritycode", "indexname", "prioritycode", "Priority Code Listing", "Priority Codes")},
        {"status-code-listing", oneColumn("status", "indexname", "status", "Status Code Listing", "Status Codes")},
        {"trades-listing",
         oneColumn("trades", "indexname", "trades", "Trades Persons Code Listing", "Trades Person Codes")},
        // The type at 0.8 inch, 2.9 wide; its description right next to it, 4 wide.
        {"warranty-type-listing",
         report("Warranty Type Listing", Orientation::Portrait,
                list("warranty", "IndexName",
                     {column("warranty", "Warranty Types", 0.8, 2.9),
                      column("description", "Description", TabNext, 4.0)}))},
        {"work-order-type-listing",
         oneColumn("wotype", "IndexName", "wotype", "Work Order Type Listing", "Work Order Types")},
        {"incident-type-listing", oneColumn("types", "IndexName", "type", "Incident Type Listing", "Incident Types")},
    };
    return d;
}

QString codeListReportName(CodeList list)
{
    switch (list) {
    case CodeList::Department: return QStringLiteral("department-listing");
    case CodeList::FailureCode: return QStringLiteral("failure-code-listing");
    case CodeList::Location: return QStringLiteral("location-listing");
    case CodeList::PriorityCode: return QStringLiteral("priority-code-listing");
    case CodeList::StatusCode: return QStringLiteral("status-code-listing");
    case CodeList::Trades: return QStringLiteral("trades-listing");
    case CodeList::Warranty: return QStringLiteral("warranty-type-listing");
    case CodeList::WorkOrderType: return QStringLiteral("work-order-type-listing");
    case CodeList::IncidentType: return QStringLiteral("incident-type-listing");
    }
    // Reached only by a value outside the enum's named members; the result is then an empty name.
    return QString();
}

// Relies on every name returned above being a key of the map.
const ReportDecl &codeListDecl(CodeList list) { return codeListReports().at(codeListReportName(list)); }

// Every code-list body is built with `list`, so it holds a `ListDecl`; `std::get` would throw
// `std::bad_variant_access` if it held anything else.
const ListDecl &codeListBody(CodeList list) { return std::get<ListDecl>(codeListDecl(list).body); }

} // namespace tamsel::reports
