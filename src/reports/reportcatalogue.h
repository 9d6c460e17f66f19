#pragma once
// Every report the Reports screen offers, by a stable name: the control that starts it,
// the report parameters it reads, its family and how to build it.  The screen and the
// command line build their reports here, so both print the same thing.  A family whose
// bodies are not written yet is listed but not available: its buttons are disabled and the
// command line refuses it.

#include "reports/reportrun.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace tamsel {
class Database;
class TableCursor;
}

namespace tamsel::reports {

enum class ReportFamily {
    CodeLists,               // departments, failure codes ... (one column each)
    WorkOrders,              // open and closed work orders, work requests
    PreventiveMaintenance,   // master, issued and closed PMs
    Equipment,               // equipment, alarms, equipment logs, parts lists
    Stores,                  // inventory and suppliers
    People                   // daily log, employees, incidents, refused-access records
};
QString familyName(ReportFamily family);
bool familyAvailable(ReportFamily family);

// The report parameters (session values) a report reads, as bits.
enum ReportParam : int {
    ParamNone = 0,
    ParamFrom = 1,        // ReportFromKey
    ParamTo = 2,          // ReportToKey
    ParamChoice = 4,      // ReportChoice
    ParamAltChoice = 8,   // ReportAltChoice
    ParamEquipId = 16,    // ReportEquipId (found by equipment description)
    ParamEquipCode = 32   // ReportEquipCode (with the id)
};

// The tables a report reads, opened once and kept open: the Reports screen's cursors, or
// a set the command line opens.  The same table and copy give the same cursor.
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
};

// What a report is built from besides the session's report parameters.
struct ReportContext {
    ReportTables &tables;
    QString pickedText;   // the trimmed text of the box that started the report, if any
};

struct ReportEntry {
    QString name;          // stable name: "department-listing"
    QString component;     // the screen's report component: "RvSystem1"
    QString tab;           // the Reports screen tab
    QString button;        // the button that starts it at once, or reveals its boxes
    QStringList boxes;     // the parameter boxes whose exit starts it (object names)
    QString title;         // the title it prints (parameters in braces)
    int params = ParamNone;
    ReportFamily family = ReportFamily::CodeLists;
    std::function<Report(ReportContext &)> build;   // empty until the family is written

    bool available() const { return familyAvailable(family) && bool(build); }
    // "button \"Print Department Report\"" or "box getbytrade" / "boxes startdate, enddate"
    QString starterText() const;
    // "--from --to", "--equipment", "" ...
    QString parameterText() const;
};

const std::vector<ReportEntry> &reportCatalogue();
const ReportEntry *findReport(const QString &name);
const ReportEntry *findReportByComponent(const QString &component);

// Finds equipment by description as the equipment boxes do: a nearest-key search on the
// equipment index `equipdesc` for the description in capitals (that description, else the
// next one in the index's order).  Stores its equipid in ReportEquipId and, when `params`
// holds ParamEquipCode, its equipcode in ReportEquipCode; ParamChoice stores the text in
// ReportChoice.  The cursor stays on `equipdesc`.  When no equipment sorts at or after the
// description: ReportEquipId 0 and ReportEquipCode empty (no record matches), and false.
bool pickEquipment(TableCursor &equipment, const QString &trimmedText, int params);

} // namespace tamsel::reports
