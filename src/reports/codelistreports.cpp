#include "reports/codelistreports.h"

#include "data/tablecursor.h"
#include "reports/reportcompany.h"

#include <memory>

namespace tamsel::reports {

namespace {

CodeListDef oneColumn(CodeList list, const char *table, const char *index, const char *title, const char *heading)
{
    const QString field = QString::fromLatin1(table == QLatin1String("types") ? "type" : table);
    return CodeListDef{list, QString::fromLatin1(table), QString::fromLatin1(index), {field},
                       QString::fromLatin1(title), {Column{QString::fromLatin1(heading), 4.0, Justify::Left, 2.1}}};
}

} // namespace

const std::vector<CodeListDef> &codeListDefs()
{
    static const std::vector<CodeListDef> defs = [] {
        std::vector<CodeListDef> d;
        d.push_back(oneColumn(CodeList::Department, "department", "indexname", "Department Listing", "Departments"));
        d.push_back(oneColumn(CodeList::FailureCode, "failurecode", "indexname", "Failure Code Listing", "Failure Code"));
        d.push_back(oneColumn(CodeList::Location, "location", "IndexName", "Location Listing", "Location"));
        d.push_back(oneColumn(CodeList::PriorityCode, "prioritycode", "indexname", "Priority Code Listing",
                              "Priority Codes"));
        d.push_back(oneColumn(CodeList::StatusCode, "status", "indexname", "Status Code Listing", "Status Codes"));
        d.push_back(oneColumn(CodeList::Trades, "trades", "indexname", "Trades Persons Code Listing",
                              "Trades Person Codes"));
        d.push_back(CodeListDef{CodeList::Warranty, QStringLiteral("warranty"), QStringLiteral("IndexName"),
                                {QStringLiteral("warranty"), QStringLiteral("description")},
                                QStringLiteral("Warranty Type Listing"),
                                {Column{QStringLiteral("Warranty Types"), 2.9, Justify::Left, 0.8},
                                 Column{QStringLiteral("Description"), 4.0, Justify::Left, TabNext}}});
        d.push_back(oneColumn(CodeList::WorkOrderType, "wotype", "IndexName", "Work Order Type Listing",
                              "Work Order Types"));
        d.push_back(oneColumn(CodeList::IncidentType, "types", "IndexName", "Incident Type Listing", "Incident Types"));
        return d;
    }();
    return defs;
}

const CodeListDef &codeListDef(CodeList list)
{
    for (const CodeListDef &d : codeListDefs())
        if (d.list == list)
            return d;
    return codeListDefs().front();
}

RowSource cursorRows(TableCursor &cursor, std::function<void(TableCursor &, ListRow &)> fill)
{
    auto started = std::make_shared<bool>(false);
    return [&cursor, fill = std::move(fill), started](ListRow &row) {
        if (*started)
            cursor.next();
        else
            *started = true;
        if (cursor.eof() || cursor.isEmpty())
            return false;
        row = ListRow{};
        fill(cursor, row);
        return true;
    };
}

CursorScan::CursorScan(TableCursor &cursor) : m_cursor(cursor)
{
    m_cursor.disableControls();
    m_cursor.first();
}

CursorScan::~CursorScan()
{
    m_cursor.enableControls();
    m_cursor.first();
}

void printCodeListBody(PageEngine &engine, TableCursor &cursor, const CodeListDef &def)
{
    QVector<int> columns;
    for (const QString &f : def.fields)
        columns.append(cursor.columnOf(f));
    ListLayout layout;
    layout.columns = def.columns;
    CursorScan scan(cursor);
    printListBody(engine, layout, cursorRows(cursor, [&columns](TableCursor &c, ListRow &row) {
        for (int column : columns)
            row.fields.append(c.field(column).asString());
    }));
}

Report codeListReport(const Database &db, TableCursor &cursor, CodeList list)
{
    const CodeListDef &def = codeListDef(list);
    Report r;
    r.title = def.title;
    r.orientation = Orientation::Portrait;
    r.companyName = companyNameFrom(db);
    TableCursor *c = &cursor;
    r.body = [c, list](PageEngine &e) { printCodeListBody(e, *c, codeListDef(list)); };
    return r;
}

} // namespace tamsel::reports
