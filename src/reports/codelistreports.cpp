#include "reports/codelistreports.h"

#include <map>

namespace tamsel::reports {

namespace {

ReportDecl listing(const char *table, const char *index, const char *title, QVector<ColumnDecl> columns)
{
    ListDecl list;
    list.table = QString::fromLatin1(table);
    list.index = QString::fromLatin1(index);
    list.columns = std::move(columns);
    ReportDecl d;
    d.title = QString::fromLatin1(title);
    d.orientation = Orientation::Portrait;
    d.body = std::move(list);
    return d;
}

// One boxed cell at 2.1 inches, 4 inches wide.
ReportDecl oneColumn(const char *table, const char *index, const char *field, const char *title, const char *heading)
{
    return listing(table, index, title,
                   {ColumnDecl{QString::fromLatin1(field), QString::fromLatin1(heading), 2.1, 4.0}});
}

const std::map<CodeList, ReportDecl> &decls()
{
    static const std::map<CodeList, ReportDecl> d = {
        {CodeList::Department, oneColumn("department", "indexname", "department", "Department Listing", "Departments")},
        {CodeList::FailureCode,
         oneColumn("failurecode", "indexname", "failurecode", "Failure Code Listing", "Failure Code")},
        {CodeList::Location, oneColumn("location", "IndexName", "location", "Location Listing", "Location")},
        {CodeList::PriorityCode,
         oneColumn("prioritycode", "indexname", "prioritycode", "Priority Code Listing", "Priority Codes")},
        {CodeList::StatusCode, oneColumn("status", "indexname", "status", "Status Code Listing", "Status Codes")},
        {CodeList::Trades,
         oneColumn("trades", "indexname", "trades", "Trades Persons Code Listing", "Trades Person Codes")},
        // The type at 0.8 inch, 2.9 wide; its description right next to it, 4 wide.
        {CodeList::Warranty,
         listing("warranty", "IndexName", "Warranty Type Listing",
                 {ColumnDecl{QStringLiteral("warranty"), QStringLiteral("Warranty Types"), 0.8, 2.9},
                  ColumnDecl{QStringLiteral("description"), QStringLiteral("Description"), TabNext, 4.0}})},
        {CodeList::WorkOrderType,
         oneColumn("wotype", "IndexName", "wotype", "Work Order Type Listing", "Work Order Types")},
        {CodeList::IncidentType, oneColumn("types", "IndexName", "type", "Incident Type Listing", "Incident Types")},
    };
    return d;
}

} // namespace

const ReportDecl &codeListDecl(CodeList list) { return decls().at(list); }

const ListDecl &codeListBody(CodeList list) { return std::get<ListDecl>(codeListDecl(list).body); }

} // namespace tamsel::reports
