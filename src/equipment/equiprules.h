#pragma once
// The rules behind the equipment screen that need no window: which tab a ScreenSelector
// value opens, the title lines of the tabs, the attachment lists, the copies a parts-list
// row keeps of its machine, and the work-area text picked in the equipment tree.  The screen
// binds its controls and calls these; tests drive them directly.

#include <QHash>
#include <QString>
#include <optional>
#include <vector>

namespace tamsel {

class Database;
class TableCursor;

// The tabs of the equipment screen.  Their order on the screen is the order of the frame's
// list of pages; nothing reads a tab's position from this value.
enum class EquipTab { Equipment, Alarms, Log, PartsList, MasterPM, IssuedPM, ClosedPM, WorkOrders, Meters };

// A ScreenSelector value that opens a tab: the main screen's buttons set it, and 8 opens the
// sub-tab "Open a Work Order" of "  Work Orders " as well.
struct TabSelector {
    int value;
    bool openWorkOrder = false;
};

// Who a tab is, in one place: its caption, its title line ("{description}" stands for the
// description of the machine in hand, trailing blanks dropped; empty: the tab has none), the
// ScreenSelector values that open it, and the object names of its page and title line.  Each
// page carries its own (EquipPage::identity); the rules below read the same entries.
struct EquipTabIdentity {
    EquipTab tab;
    QString caption;
    QString title;
    std::vector<TabSelector> selectors;
    QString pageName, titleName;
};
// Every tab, one entry each.
const std::vector<EquipTabIdentity> &equipTabs();
const EquipTabIdentity &equipTabIdentity(EquipTab tab);

// The tab captions, as the tabs show them.
QString equipTabCaption(EquipTab tab);

// The four sub-tabs of "  Work Orders ".
enum class WorkOrderTab { Open, AssignParts, AssignTrades, Close };
QString workOrderTabCaption(WorkOrderTab tab);

// What a ScreenSelector value opens: a tab, and for 8 the sub-tab "Open a Work Order" as
// well; no value when the tab last shown stays.
struct TabChoice {
    EquipTab tab;
    bool openWorkOrder = false;
};
std::optional<TabChoice> tabForSelector(int selector);

// The centred title line of a tab for the machine with this description (trailing blanks
// dropped); "Equipment Information" for the first tab, empty for the tabs that have none.
QString equipTabTitle(EquipTab tab, const QString &description);
QString equipTabTitle(const EquipTabIdentity &tab, const QString &description);

// A row's edit state: edit when the view holds a row, else a new row (so a write into an
// empty table adds one).
void editOrInsert(TableCursor &cursor);

// Appends one path as the new last line of a memo of attachments (lines separated by
// CR LF) and posts.  A refused post cancels the edit and the error goes on.
void appendAttachment(TableCursor &cursor, const QString &field, const QString &path);

// The parts-list row in hand takes the code and description of the machine in hand and is
// posted (on a new row, when its information field is left).
void copyMachineIntoPart(TableCursor &parts, TableCursor &equipment);
// The parts-list row in hand takes a stores item's number and is posted.
void setPartStockNumber(TableCursor &parts, const QString &stockNumber);

// Alarms, log entries, parts-list rows, PMs and work orders belong to a machine: with no
// machine in hand none can be added (TamselError with NoMachineText).
extern const QString NoMachineText;
void requireMachineInHand(TableCursor &equipment);

// A machine is deleted only when nothing belongs to it any more: otherwise TamselError with
// a text that names how many of each kind of row it still has.
void checkMachineDeletable(Database &db, qint64 equipid);

// The machines by their code, trimmed: for each code the first machine in the order of the key.
QHash<QString, qint64> machinesByCode(Database &db);
// The machine whose code, trimmed, is `code` exactly (the first in key order); none when no
// machine has it.
std::optional<qint64> machineByCode(Database &db, const QString &code);

// The down time typed as hours and minutes, "4:15", read as the HR.MIN number 4.15 the field
// keeps ("4:5" is 4.05); any other text (a number such as "4.15") is left as typed.
QString hoursMinutesAsNumber(const QString &typed);

// "[ CODE ] or [ DESCRIPTION ]" followed by the picked component, each trimmed.
QString workAreaText(const QString &equipCode, const QString &description, const QString &leafText);
// Writes the work area into the work order in hand (a new one when the machine has none).
void setWorkArea(TableCursor &workorder, const QString &text);

} // namespace tamsel
