#pragma once
// The code-list listings (departments, failure codes, locations, priority codes, status
// codes, trades, warranty types, work-order types, incident types): one boxed column (two for
// warranty types) holding every code in the order of the table's index.  The Reports screen
// and the pick-list screen run the same bodies over their own cursors.

#include "reports/reportlayouts.h"
#include "reports/reportrun.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace tamsel {
class Database;
class TableCursor;
}

namespace tamsel::reports {

enum class CodeList {
    Department, FailureCode, Location, PriorityCode, StatusCode, Trades, Warranty, WorkOrderType, IncidentType
};

struct CodeListDef {
    CodeList list;
    QString table;         // the table listed
    QString index;         // the index the listing follows
    QStringList fields;    // one per column
    QString title;         // the page header's report title
    QVector<Column> columns;
};

const std::vector<CodeListDef> &codeListDefs();
const CodeListDef &codeListDef(CodeList list);

// A list source over a cursor: each record the cursor stands on, from its first, filled by
// `fill`.  The caller brackets the scan with CursorScan.
RowSource cursorRows(TableCursor &cursor, std::function<void(TableCursor &, ListRow &)> fill);

// While a body walks a screen's cursor: the controls stop following it and it starts at the
// first record; afterwards they follow it again and it stands on its first record.
class CursorScan {
public:
    explicit CursorScan(TableCursor &cursor);
    ~CursorScan();
    CursorScan(const CursorScan &) = delete;
    CursorScan &operator=(const CursorScan &) = delete;
private:
    TableCursor &m_cursor;
};

// The listing body over a cursor opened on the list's table (in the index it stands on).
void printCodeListBody(PageEngine &engine, TableCursor &cursor, const CodeListDef &def);

// The whole report: portrait, the list's title, the company name read from `db`, the body
// over `cursor`.  The cursor must outlive the run.
Report codeListReport(const Database &db, TableCursor &cursor, CodeList list);

} // namespace tamsel::reports
