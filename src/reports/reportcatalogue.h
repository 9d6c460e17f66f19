#pragma once
// Every report the system prints, once, by a stable name: each place that starts it (a
// Reports screen tab and button with the boxes that follow, a button or menu of another
// screen, a pick-list listing), the parameters those boxes store, and its declaration, taken
// from its family's table of declarations under the same name (reportbuilders.h).
// The Reports screen builds its tabs, buttons and boxes from here, and the command line its
// list and its runs, so both print the same thing.  A family whose bodies are not written yet
// is listed but not available: its buttons are disabled and the command line refuses it.

#include "reports/reportbuilders.h"
#include "reports/reportdecl.h"
#include "reports/reportparams.h"
#include "reports/reportrun.h"
#include "reports/reporttables.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace tamsel::reports {

enum class ReportFamily {
    CodeLists,               // departments, failure codes ... (one column each)
    WorkOrders,              // open and closed work orders, work requests, the work-order sheet
    PreventiveMaintenance,   // master, issued and closed PMs, the PM sheet
    Equipment,               // equipment, alarms, equipment logs, parts lists
    Stores,                  // inventory and suppliers
    People                   // daily log, employees, incidents, refused-access records
};
QString familyName(ReportFamily family);
bool familyAvailable(ReportFamily family);

// A place that starts a report.
struct Starter {
    Screen screen;
    QString tab;              // the tab the button is on (Reports and pick-list screens)
    QString button;           // the caption of the button or menu item
    std::vector<BoxId> boxes; // the boxes that follow, in order; leaving the last starts the report
    int component = 0;        // the screen's report component: RvSystem<component>
    bool focusFirstBox = true;
    bool revealAllBoxes = true;   // false: the button shows the first box only (the next one follows it)

    // Reports screen, tab "Equipment": button "Equipment By Location", then box "Select a Location : " (getlocation)
    QString text() const;
};

struct ReportEntry {
    QString name;             // stable name: "department-listing"
    ReportFamily family = ReportFamily::CodeLists;
    std::vector<Starter> starters;
    ReportDecl decl;          // title, orientation and the body (empty until the family is written)

    // Its family is written and it has a body: its declaration's, or one registered for it.
    bool available() const;
    const QString &title() const { return decl.title; }
    // The starter on a screen; nullptr when the screen does not start it.
    const Starter *starterOn(Screen screen) const;
    // The parameters its boxes store (ParamFrom | ...).
    int params() const;
    // Those of them whose box may be left blank (BlankRule::AllEquipment: every machine).
    int optionalParams() const;
    // The command line's options: "--from --to", "--equipment", "" ...
    QString parameterText() const;
    // The line `tamsel-cli report --list` prints.
    QString listLine() const;
};

// A body whose rule lives above the reports layer (the reliability figures, worked out by the
// kpi rule of the core layer), handed in under its catalogue name when the program, the
// command line or a test starts (registerCoreReports in app/corereports.h).  The entry runs
// it wherever it is started, as if its declaration held it.
void registerRuleBody(const QString &name, BodyFunction body);
// The body registered under `name`; nullptr when there is none.
const BodyFunction *ruleBody(const QString &name);

// A family's declarations by catalogue name: each entry of the catalogue takes its declaration
// from its family's table under its own name.
const ReportDecls &familyReports(ReportFamily family);

const std::vector<ReportEntry> &reportCatalogue();
const ReportEntry *findReport(const QString &name);
// The report a screen's component prints ("RvSystem14" on the Reports screen).
const ReportEntry *findReportByComponent(Screen screen, int component);
// The report that leaving `box` starts: the one whose starter ends with it.
const ReportEntry *reportStartedBy(BoxId box);
// The Reports screen's tabs, in order.
QStringList reportsScreenTabs();

// The values a caller without a screen (the command line) gives for a report's boxes: each box
// takes the value of the parameter it stores (a date as MM/DD/YYYY, as typed into a date box).
struct BoxValues {
    QString from, to, choice, altChoice, equipment;
};
struct BoxesLeft {
    bool accepted = true;
    BoxId refusedBox{};      // when refused: the box, and what leaving it said
    BoxExit exit;
    QString picked;          // the trimmed text of the last list box
    bool equipmentFound = true;
    QString equipmentRefusal;   // no machine, or several, has the code or description given
};
// Leaves the boxes of the first place that starts `entry` with boxes, in order, by the same
// rule as the screen that shows them (leaveBox); stops at the first box refused.  A machine
// must be named exactly by its code or description (findNamedEquipment), not found by the
// nearest description as in a pick list: a name that matches no machine, or several, stops
// there with equipmentFound false and the refusal naming the close machines.
BoxesLeft leaveBoxesWith(const ReportEntry &entry, const BoxValues &values, ReportTables &tables);
// The value a box takes from BoxValues, and the command-line option that gives it.
QString boxValue(const BoxRule &rule, const BoxValues &values);
QString boxOption(const BoxRule &rule);

// What a caller gives one run of a catalogue report.  A rule of the business that prints (the
// PM issue run: it writes rows, then prints their sheets) comes in from above as the body and
// the rows it writes, so the reports layer never reaches up for it.
struct ReportRequest {
    QString caption;                     // the button that started it, to name it when refused
    QString picked;                      // the trimmed text of the box that started it
    BodyFunction body;                   // empty: the declaration's own body
    WriteFunction write;                 // empty: the declaration's own (most write nothing)
    // The rows, the pages and the file as one unit of work (Report::unit); empty: none.
    std::function<void(const std::function<void()> &steps)> unit;
    std::optional<ParamValues> params;   // empty: the session's report parameters

    // A run of the declaration as it stands, started by the button `caption`.
    static ReportRequest startedBy(const QString &caption)
    {
        ReportRequest r;
        r.caption = caption;
        return r;
    }
};
// Whether the report can run with what the request brings: its family is available and it has
// a body, its own or the one supplied.
bool runnable(const ReportEntry &entry, const ReportRequest &request = {});

// The report to run: the declaration (or the request's body) with the title filled from the
// parameters and the company name, over `tables`.
Report buildReport(const ReportEntry &entry, ReportTables &tables, const ReportRequest &request);
// The same with the declaration's body; `picked` is the trimmed text of the box that started it.
Report buildReport(const ReportEntry &entry, ReportTables &tables, const QString &picked = QString());

} // namespace tamsel::reports
