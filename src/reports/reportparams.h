#pragma once
// The parameter boxes that come before a report (a lookup list or a date box) and the rule
// for leaving one: the blank check and its message, the date key, the equipment found by its
// description, the report parameters stored.  The Reports screen and the command line both
// leave their boxes through leaveBox(), so a value is refused or stored the same way.
// What a box does after a valid exit is a list of typed steps, not text.

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace tamsel {
class Database;
class TableCursor;
}

namespace tamsel::reports {

class ReportTables;

// The screens that start reports.
enum class Screen { Reports, PickList, Employee, DailyLog, Inventory, Supplier, Equipment, PurchaseOrders };
QString screenName(Screen screen);   // "Reports screen", "pick-list screen" ...

// The report parameters (session values) a box stores, as bits.
enum ReportParam : int {
    ParamNone = 0,
    ParamFrom = 1,        // ReportFromKey
    ParamTo = 2,          // ReportToKey
    ParamChoice = 4,      // ReportChoice
    ParamAltChoice = 8,   // ReportAltChoice
    ParamEquipId = 16,    // ReportEquipId (found by equipment description)
    ParamEquipCode = 32   // ReportEquipCode (with the id)
};

// Every parameter box, by the name its screen gives it.
enum class BoxId {
    // Reports screen
    startdate, enddate, sDBLookupComboBox1, sDBLookupComboBox2, sDBLookupComboBox3, fdsafety, tdsafety,
    getsupplier, getlocation, getdepartment, getequipsupplier, abdstartdate, bdstartdate, bdenddate,
    alarnmbyEquipment, logbyequipment, logbywortpe, logbyfailurecode, getsingledate, logstartdate, Logenddate,
    plbtequipment, getissuedpm, getequip, getdingledate, getstartdate, getenddate, getbyequipment, getbywotype,
    getbyfailcode, getbyoriinator, getbytrade, acwsingle, acwstartdate, acwenddate, acwbyequipment, acwbywotype,
    acwbyfailcode, acworiginator, acwbytrade,
    kpistartdate, kpienddate, kpiequipment,
    // Daily-log screen (its own two date entries, also named startdate and enddate there)
    logScreenStart, logScreenEnd,
    // Purchase-orders screen: the days of the receipts listed (asked in turn)
    poReceiptsStart, poReceiptsEnd,
};

enum class BoxKind { Date, List };
// AllEquipment: an equipment box left blank stands for every machine (ReportEquipId 0); a
// description no machine sorts at or after stands for none (ReportEquipId -1).
enum class BlankRule { NoCheck, Beep, Message, AllEquipment };

// What follows a valid exit, step by step.  A step without a box means the box left.
enum class StepKind { Hide, Show, Focus, Repaint, Run };
struct BoxStep {
    StepKind kind;
    std::optional<BoxId> box;
};
inline BoxStep hideBox(BoxId b) { return {StepKind::Hide, b}; }
inline BoxStep showBox(BoxId b) { return {StepKind::Show, b}; }
inline BoxStep focusBox(BoxId b) { return {StepKind::Focus, b}; }
inline const BoxStep HideSelf{StepKind::Hide, std::nullopt};
inline const BoxStep Repaint{StepKind::Repaint, std::nullopt};
inline const BoxStep RunReport{StepKind::Run, std::nullopt};   // the report whose last box this is

struct BoxRule {
    BoxId id;
    Screen screen;
    QString name;        // the control's name
    QString label;       // the caption shown beside it
    BoxKind kind;
    QString listTable;   // list boxes: the table and field listed
    QString listField;
    int sets;            // the parameters a valid exit stores
    BlankRule blank;
    QString message;     // BlankRule::Message
    std::vector<BoxStep> steps;     // after a valid exit
    std::vector<BoxStep> before;    // at once on exit, before the check
    std::vector<BoxStep> onChange;  // whenever the text changes
    int equipmentCopy;   // equipment boxes: which of the two equipment cursors looks it up
};

const std::vector<BoxRule> &boxRules();
const BoxRule &boxRule(BoxId id);
// A box of a screen by its name; nullptr when there is none.
const BoxRule *findBoxRule(Screen screen, const QString &name);

// The outcome of leaving a box.
struct BoxExit {
    bool accepted = false;
    BlankRule refusal = BlankRule::NoCheck;   // Beep or Message when refused
    QString message;                          // the message to show
    QString picked;                           // a list box's trimmed text
    bool equipmentFound = true;               // equipment boxes: an equipment sorts at or after it
};

// Leaves a date box holding `date` (invalid: the box is blank): checks it, stores the key of
// the date in the parameters it sets and says whether it was accepted.
BoxExit leaveBox(const BoxRule &rule, const QDate &date, ReportTables &tables);
// Leaves a box holding `shown`: a list box's text (checked, its parameters stored, equipment
// looked up on the tables' equipment cursor the box names), or a date box's text as shown
// ("  /  /    " when empty), read in the date style; a text that is no date is refused with
// the message NotADateText.
BoxExit leaveBox(const BoxRule &rule, const QString &shown, ReportTables &tables);
extern const QString NotADateText;   // "\"%1\" is not a valid date."
// The refusal of a date box whose text (as shown) is no date.
BoxExit notADate(const QString &shown);

// Finds equipment by description as the equipment boxes do: a nearest-key search on the
// equipment index `equipdesc` for the description in capitals (that description, else the
// next one in the index's order).  Stores its equipid in ReportEquipId and, when `params`
// holds ParamEquipCode, its equipcode in ReportEquipCode; ParamChoice stores the text in
// ReportChoice.  The cursor stays on `equipdesc`.  When no equipment sorts at or after the
// description: ReportEquipId 0 and ReportEquipCode empty (no record matches), and false.
bool pickEquipment(TableCursor &equipment, const QString &trimmedText, int params);

// The machine a caller without a pick list (the command line) names: the code or the
// description of exactly one machine, trimmed, in capitals or not.  The nearest-key search of
// the boxes serves a pick list, where the user sees what was found; a typed name that matches
// nothing would silently stand for another machine.  When no machine matches, or several
// share the description given, `found` is false and `refusal` says so, naming the close
// machines (the nearest few by spelling).
struct NamedEquipment {
    bool found = false;
    qint64 equipId = 0;
    QString code, description;   // as stored, trimmed
    QString refusal;
    QStringList candidates;      // "DESCRIPTION (CODE)", nearest first
};
NamedEquipment findNamedEquipment(Database &db, const QString &text);

} // namespace tamsel::reports
