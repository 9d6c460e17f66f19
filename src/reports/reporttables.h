#pragma once
// The tables a report reads, opened once and kept open: the cursors of the screen that starts
// it (the Reports screen's 25, or a data-entry screen's own), or a set the command line opens.

#include <QString>
#include <map>
#include <memory>
#include <utility>

namespace tamsel {
class Database;
class TableCursor;
}

namespace tamsel::reports {

class ReportTables {
public:
    explicit ReportTables(Database &db);
    ~ReportTables();
    ReportTables(const ReportTables &) = delete;
    ReportTables &operator=(const ReportTables &) = delete;

    Database &database() const { return m_db; }
    // The cursor on `table`, opened on `index` when first asked for (later calls keep the
    // index it stands on).  `copy` tells apart independent cursors on one table.
    TableCursor &cursor(const QString &table, const QString &index = QString(), int copy = 0);
    // A screen's own cursor serves as the cursor on its table (copy 0); it must outlive this.
    void useCursor(TableCursor &cursor);
    // The 25 cursors of the Reports screen, on their indexes.
    void openScreenTables();

    // The two equipment cursors: one for the PM tabs' lookups and the grouped PM report,
    // one for the other equipment lookups and the equipment listings.
    static constexpr int EquipmentForPm = 0;
    static constexpr int EquipmentForLists = 1;
    TableCursor &equipment(int copy) { return cursor(QStringLiteral("equipment"), QStringLiteral("IndexName"), copy); }

private:
    Database &m_db;
    std::map<std::pair<QString, int>, std::unique_ptr<TableCursor>> m_cursors;
    std::map<QString, TableCursor *> m_borrowed;
};

// company_name of the first record of table company in its stored order, trimmed; empty when
// there is none.  The cursor is left on that record.
QString companyName(TableCursor &company);
QString companyName(ReportTables &tables);

} // namespace tamsel::reports
