/*
 * Keeps one open cursor per table name and copy number for a report, opening each on first request
 * and handing back the same cursor on later calls. Table names are lowered before lookup, so any
 * case finds the same cursor. A screen's own cursor registered through useCursor stands in for
 * copy 0 of its table. openScreenTables opens the Reports screen's set up front, including both
 * equipment copies, and companyName reads the company table through the same lookup.
 */
#include "reports/reporttables.h"

#include "app/helpers.h"
#include "data/tablecursor.h"

namespace tamsel::reports {

ReportTables::ReportTables(Database &db) : m_db(db) {}
ReportTables::~ReportTables() = default;

// Borrowed cursors are looked up only for copy 0, so copy 1 of a borrowed table still gets a
// cursor of its own. The index argument matters only when the cursor is first created.
TableCursor &ReportTables::cursor(const QString &table, const QString &index, int copy)
{
    const QString name = table.toLower();
    if (copy == 0) {
        auto b = m_borrowed.find(name);
        if (b != m_borrowed.end())
            return *b->second;
    }
    const auto key = std::make_pair(name, copy);
    auto it = m_cursors.find(key);
    if (it == m_cursors.end()) {
        auto c = std::make_unique<TableCursor>(m_db, table, index);
        c->open();
        it = m_cursors.emplace(key, std::move(c)).first;
    }
    return *it->second;
}

void ReportTables::useCursor(TableCursor &cursor)
{
    // A second cursor on the same table, in any case, replaces the first one borrowed.
    m_borrowed[cursor.tableName().toLower()] = &cursor;
}

void ReportTables::openScreenTables()
{
    static const char *const tables[][2] = {
        {"department", "indexname"}, {"company", ""}, {"failurecode", "indexname"}, {"location", "IndexName"},
        {"prioritycode", "indexname"}, {"trades", "indexname"}, {"status", "indexname"}, {"warranty", "IndexName"},
        {"wotype", "IndexName"}, {"dailylog", "indexname"}, {"employee", "indexname"}, {"incident", "indexname"},
        {"types", "IndexName"}, {"supplier", "indexname"}, {"inventory", "indexname"},
        {"exception", "primaryindex"}, {"pmissue", "IndexName"}, {"workorder", "equipid"},
        {"workrequest", "IndexName"}, {"alarm", "IndexName"}, {"assetlog", "IndexName"},
        {"partslist", "IndexName"}, {"masterpm", "IndexName"}};
    for (const auto &t : tables)
        cursor(QString::fromLatin1(t[0]), QString::fromLatin1(t[1]));
    // Copies 0 and 1 both stand on IndexName, so PM lookups and list lookups never move each
    // other's record.
    equipment(EquipmentForPm);
    equipment(EquipmentForLists);
}

QString companyName(TableCursor &company)
{
    company.first();
    if (company.isEmpty())
        return QString();
    return TrimTrailing(company.field(QStringLiteral("company_name")).asString());
}

QString companyName(ReportTables &tables)
{
    return companyName(tables.cursor(QStringLiteral("company")));
}

} // namespace tamsel::reports
