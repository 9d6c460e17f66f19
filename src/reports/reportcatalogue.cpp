/*
 * Lists every report as a ReportEntry: its name, its family, the places (Starters) that start it,
 * and a copy of its declaration taken by name from the family's table. The list is built once, on
 * the first call to reportCatalogue, and every lookup scans it in order and returns the first
 * match. A report without a declared body can take one registered under its name. leaveBoxesWith
 * passes typed values through a starter's input boxes, and buildReport lays a request's overrides
 * over the declaration before reportFromDecl builds it.
 */
#include "reports/reportcatalogue.h"

#include "reports/codelistreports.h"
#include "reports/storesreports.h"
#include "reports/equipmentreports.h"
#include "reports/peoplereports.h"
#include "reports/pmreports.h"
#include "reports/workorderreports.h"

#include "app/session.h"

#include <map>
#include <optional>

namespace tamsel::reports {

// Returns an empty string for a value outside the six named families.
QString familyName(ReportFamily family)
{
    switch (family) {
    case ReportFamily::CodeLists: return QStringLiteral("code lists");
    case ReportFamily::WorkOrders: return QStringLiteral("work orders");
    case ReportFamily::PreventiveMaintenance: return QStringLiteral("preventive maintenance");
    case ReportFamily::Equipment: return QStringLiteral("equipment");
    case ReportFamily::Stores: return QStringLiteral("stores");
    case ReportFamily::People: return QStringLiteral("people");
    }
    return QString();
}

bool familyAvailable(ReportFamily family)
{
    // Each of the six families is available. Only a value outside the enum falls to false.
    switch (family) {
    case ReportFamily::CodeLists:
    case ReportFamily::Stores:
    case ReportFamily::Equipment:
    case ReportFamily::People:
    case ReportFamily::PreventiveMaintenance:
    case ReportFamily::WorkOrders:
        return true;
    default:
        return false;
    }
}

// ------------------------------------------------------------------ entries

QString Starter::text() const
{
    // Example shape: the screen's name, then `, tab "Safety"` when the place has a tab, then `:
    // button "..."`, then `, then box` or `, then boxes` followed by each box as its label and
    // name in quotes.
    QString t = screenName(screen);
    if (!tab.isEmpty())
        t += QStringLiteral(", tab \"%1\"").arg(tab);
    t += QStringLiteral(": button \"%1\"").arg(button);
    if (boxes.empty())
        return t;
    QStringList shown;
    for (BoxId id : boxes) {
        const BoxRule &r = boxRule(id);
        shown << QStringLiteral("\"%1\" (%2)").arg(r.label, r.name);
    }
    return t + (boxes.size() == 1 ? QStringLiteral(", then box ") : QStringLiteral(", then boxes ")) +
           shown.join(QStringLiteral(", "));
}

const Starter *ReportEntry::starterOn(Screen screen) const
{
    // Returns the first place on that screen, or nullptr. The pointer is into this entry's own
    // starters.
    for (const Starter &s : starters)
        if (s.screen == screen)
            return &s;
    return nullptr;
}

bool ReportEntry::available() const
{
    // Checked on every call, so a body registered after the catalogue is built makes the entry
    // available from then on.
    return familyAvailable(family) && (decl.hasBody() || ruleBody(name));
}

int ReportEntry::optionalParams() const
{
    // Collects the parameters set by boxes whose blank rule means every machine, where leaving the
    // box blank is accepted. Boxes from all of the entry's places count.
    int p = ParamNone;
    for (const Starter &s : starters)
        for (BoxId id : s.boxes)
            if (boxRule(id).blank == BlankRule::AllEquipment)
                p |= boxRule(id).sets;
    return p;
}

int ReportEntry::params() const
{
    // The union of the parameter flags set by every box of every place. An entry without boxes
    // gives ParamNone.
    int p = ParamNone;
    for (const Starter &s : starters)
        for (BoxId id : s.boxes)
            p |= boxRule(id).sets;
    return p;
}

QString ReportEntry::parameterText() const
{
    // Options come in a fixed order: from, to, then equipment or else choice, then alt-choice and
    // record. When equipment is set, --choice is left out even if a box sets ParamChoice. For
    // example, boxes setting ParamFrom and ParamTo give "--from --to".
    const int p = params();
    QStringList o;
    if (p & ParamFrom)
        o << QStringLiteral("--from");
    if (p & ParamTo)
        o << QStringLiteral("--to");
    if (p & ParamEquipId)
        o << ((optionalParams() & ParamEquipId) ? QStringLiteral("[--equipment]") : QStringLiteral("--equipment"));
    else if (p & ParamChoice)
        o << QStringLiteral("--choice");
    if (p & ParamAltChoice)
        o << QStringLiteral("--alt-choice");
    if (recordSource(decl).isSet())
        o << QStringLiteral("[--record]");   // the record printed: the first one otherwise
    return o.join(QLatin1Char(' '));
}

QString ReportEntry::listLine() const
{
    // Four tab-separated fields: name, places joined by " | ", options or "-" when there are none,
    // and availability. An entry with no boxes and no record source shows "-".
    QStringList places;
    for (const Starter &s : starters)
        places << s.text();
    const QString options = parameterText();
    return name + QLatin1Char('\t') + places.join(QStringLiteral(" | ")) + QLatin1Char('\t') +
           (options.isEmpty() ? QStringLiteral("-") : options) + QLatin1Char('\t') +
           (available() ? QStringLiteral("available") : QStringLiteral("not available yet"));
}

namespace {

std::map<QString, BodyFunction> &ruleBodies()
{
    // A function-local static, created on first use, so registrations made during other static
    // initialisation find the map ready.
    static std::map<QString, BodyFunction> bodies;
    return bodies;
}

std::vector<ReportEntry> buildCatalogue()
{
    using F = ReportFamily;
    using B = BoxId;
    // The order of the add calls is the catalogue's order. It fixes the order of reportsScreenTabs
    // and which entry the first-match lookups find.
    std::vector<ReportEntry> c;

    // A place on the Reports screen, another screen, or the pick-list screen.
    auto R = [](const char *tab, const char *button, int component, std::vector<BoxId> boxes = {},
                bool focusFirst = true) {
        // Starter is filled positionally: screen, tab, button, boxes, component, focusFirst, then
        // the all-boxes flag that oneBoxAtATime clears. Its field order must stay in step.
        return Starter{Screen::Reports, QString::fromLatin1(tab), QString::fromLatin1(button), std::move(boxes),
                       component, focusFirst, true};
    };
    auto on = [](Screen screen, const char *button, int component, std::vector<BoxId> boxes = {}) {
        return Starter{screen, QString(), QString::fromLatin1(button), std::move(boxes), component, true, true};
    };
    auto pick = [](const char *tab, const char *button, int component) {
        // Pick-list places have no boxes and never clear the focus flag.
        return Starter{Screen::PickList, QString::fromLatin1(tab), QString::fromLatin1(button), {}, component, true,
                       true};
    };
    // The button shows its first box only; the next one follows it.
    auto oneBoxAtATime = [](Starter s) {
        s.revealAllBoxes = false;
        return s;
    };
    // The report's declaration is its family's, by the same name.
    auto add = [&c](const QString &name, F family, std::vector<Starter> starters) {
        // at() throws std::out_of_range if the family's table lacks the name. That happens during
        // the first reportCatalogue call.
        c.push_back(ReportEntry{name, family, std::move(starters), familyReports(family).at(name)});
    };

    // ---- Reports screen, tab by tab, each tab's buttons top to bottom
    add("department-listing", F::CodeLists,
        {R("Department", "Print Department Report", 1), pick("  &Departments", "Department &Listing", 1)});
    add("failure-code-listing", F::CodeLists,
        {R("Failure Codes", "Print Failure Code Report", 2), pick("  &Failure Codes", "Failure Code Listing", 2)});
    add("location-listing", F::CodeLists,
        {R("Locations", "Print Locations Report", 3), pick("  &Locations", "Location Listing ", 3)});
    add("priority-code-listing", F::CodeLists,
        {R("Priority Codes", "Print Priority Codes Report", 4), pick("  &Priority Codes", "&Priority Code Listing", 4)});
    // Component numbers only need to differ within one screen: 5 and 6 are swapped between trades
    // and status codes on the Reports and pick-list screens. findReportByComponent matches screen
    // and number together.
    add("trades-listing", F::CodeLists,
        {R("Trades", "Print Trades Report", 5), pick("  &Trades", "Trades Person Listing", 6)});
    add("warranty-type-listing", F::CodeLists,
        {R("Warranty Types", "Print Warranty Type Report", 7), pick("  &Warranty Types", "Warranty Type Listing", 7)});
    add("work-order-type-listing", F::CodeLists,
        {R("Work Order Types", "Print Work Order Type Report", 8),
         pick("  W&ork Order Types", "Work Order Type Listing", 8)});

    // Daily Log
    add("todays-log", F::People, {R("Daily Log", "Print Todays Log", 9)});
    add("complete-log", F::People,
        {R("Daily Log", "Print Complete Log", 10), on(Screen::DailyLog, "Print complete Log", 2)});
    add("log-between-dates", F::People,
        {oneBoxAtATime(R("Daily Log", "Print Log Between Dates ...", 11, {B::startdate, B::enddate}))});
    // Employee
    add("seniority-list", F::People,
        {R("Employee", "Print Senority List", 12), on(Screen::Employee, "&Print Senority List", 1)});
    add("all-employees", F::People,
        {R("Employee", "Print all Employee's", 13), on(Screen::Employee, "Print  &Full Database", 2)});
    add("employees-by-department", F::People,
        {R("Employee", "Employee's By Department", 14, {B::sDBLookupComboBox1})});
    add("employees-by-trade", F::People, {R("Employee", "Employee's By Trade", 15, {B::sDBLookupComboBox2})});
    // Safety
    add("all-incidents", F::People, {R("Safety", "All Incident/Accident", 16)});
    add("incidents-by-employee", F::People,
        {R("Safety", "All Incident/Accident By Employee", 17, {B::sDBLookupComboBox3})});
    add("incidents-between-dates", F::People,
        {R("Safety", "All Incident/Accident Between Dates", 18, {B::fdsafety, B::tdsafety})});
    add("incidents-by-type", F::People, {R("Safety", "All Incident/Accident By Type", 19)});
    // Suppliers
    add("supplier-quick-list", F::Stores,
        {R("Suppliers", "Quick List", 20), on(Screen::Supplier, "&Print Quick List", 1)});
    add("supplier-full-list", F::Stores, {R("Suppliers", "Full Database", 21)});
    // Inventory
    add("inventory-quick-list", F::Stores,
        {R("Inventory", "Quick Listing", 22), on(Screen::Inventory, "&Quick Inventory Listing", 2)});
    add("inventory-full-list", F::Stores,
        {R("Inventory", "Full Database", 23), on(Screen::Inventory, "Complete Inventory Listing", 1)});
    add("inventory-levels", F::Stores,
        {R("Inventory", "On-Hand VS Levels", 24), on(Screen::Inventory, "&On Hand VS Levels Report", 3)});
    add("inventory-by-supplier", F::Stores, {R("Inventory", "Listing By Supplier", 25, {B::getsupplier})});
    // Purchase orders: started from the purchase-orders screen (and the command line).
    add("items-to-reorder", F::Stores, {on(Screen::PurchaseOrders, "Items To Reorder", 1)});
    add("open-pos-by-supplier", F::Stores, {on(Screen::PurchaseOrders, "Open PO's by Supplier", 2)});
    add("receipts-between-dates", F::Stores,
        {on(Screen::PurchaseOrders, "Receipts Between Dates", 3, {B::poReceiptsStart, B::poReceiptsEnd})});
    add("po-sheet", F::Stores, {on(Screen::PurchaseOrders, "Print PO &Sheet", 4)});
    // Exception Report
    add("exceptions", F::People, {R("Exception Report", "Exceptions", 26)});
    // Equipment
    add("equipment-by-location", F::Equipment, {R("Equipment", "Equipment By Location", 64, {B::getlocation})});
    add("equipment-by-department", F::Equipment, {R("Equipment", "Equipment By Department", 65, {B::getdepartment})});
    add("equipment-by-supplier", F::Equipment, {R("Equipment", "Equipment By Supplier", 66, {B::getequipsupplier})});
    add("reliability-figures", F::Equipment,
        {R("Equipment", "Reliability Figures", 67, {B::kpistartdate, B::kpienddate, B::kpiequipment})});
    // Alarms
    add("alarms-by-date", F::Equipment, {R("Alarms", "Alarm By Date", 47, {B::abdstartdate})});
    add("alarms-between-dates", F::Equipment,
        {R("Alarms", "Alarm Between  Dates", 48, {B::bdstartdate, B::bdenddate})});
    add("alarms-due-today", F::Equipment, {R("Alarms", "Alarms Due Today", 49)});
    add("alarms-due-tomorrow", F::Equipment, {R("Alarms", "Alarms Due Tomorrow", 50)});
    add("alarms-by-equipment", F::Equipment, {R("Alarms", "Alarms by Equipment", 51, {B::alarnmbyEquipment})});
    add("alarms-completed", F::Equipment, {R("Alarms", "Alarms Closed (Completed)", 52)});
    // Logs
    add("all-logs", F::Equipment, {R("Logs", "All Logs", 53)});
    add("logs-by-equipment", F::Equipment, {R("Logs", "Logs By Equipment", 54, {B::logbyequipment})});
    add("logs-by-work-order-type", F::Equipment, {R("Logs", "Logs By Work Order Type", 55, {B::logbywortpe})});
    add("logs-by-failure-code", F::Equipment, {R("Logs", "Logs By Failure Code", 56, {B::logbyfailurecode})});
    add("logs-by-date", F::Equipment, {R("Logs", "Logs By Single Date", 57, {B::getsingledate})});
    add("logs-between-dates", F::Equipment, {R("Logs", "Logs Between Dates", 58, {B::logstartdate, B::Logenddate})});
    // Parts List
    add("all-parts-lists", F::Equipment, {R("Parts List", "All Parts List", 59)});
    add("parts-list-by-equipment", F::Equipment,
        {R("Parts List", "Parts List By Equipment", 60, {B::plbtequipment})});
    // Master PM's, Issued Pm, Closed PM
    add("master-pms", F::PreventiveMaintenance, {R("Master PM's", "Print All Master PM ", 61)});
    add("issued-pms-by-equipment", F::PreventiveMaintenance,
        {R("Issued Pm", "Issued PM's By Equipment", 63, {B::getissuedpm})});
    add("issued-pms", F::PreventiveMaintenance, {R("Issued Pm", "All Issued PM's", 62)});
    add("closed-pms", F::PreventiveMaintenance, {R("Closed PM", "All Closed Issued PM's", 27)});
    add("closed-pms-by-equipment", F::PreventiveMaintenance,
        {R("Closed PM", "All Closed Issued PM's By Equipment", 28, {B::getequip})});
    add("closed-pms-grouped", F::PreventiveMaintenance, {R("Closed PM", "All Closed Issued PM's By ALL Equipment", 29)});

    // Each work-order list adds one open entry numbered 30 plus its offset and one closed entry
    // numbered 38 plus its offset. For example, offset 3 gives components 33 and 41.
    for (const WoList &l : workOrderLists()) {
        // The open list by equipment shows its box without moving the focus there.
        const bool focusFirst = l.offset != 3;
        add(openWoName(l), F::WorkOrders, {R("Work Orders (Open)", l.openButton, 30 + l.offset, l.openBoxes, focusFirst)});
    }
    for (const WoList &l : workOrderLists())
        add(closedWoName(l), F::WorkOrders, {R("Closed Work Orders", l.closedButton, 38 + l.offset, l.closedBoxes)});
    add("work-requests", F::WorkOrders, {R("Work Requests", "Work Request Listing", 46)});

    // Status (the last tab)
    add("status-code-listing", F::CodeLists,
        {R("Status", "Print Status Report", 6), pick("  &Status Codes", "Status code Listing", 5)});
    // Labels: a sheet of every machine's or item's label, or the label of the one in hand.
    add("machine-labels", F::Equipment,
        {R("Labels", "Machine Labels", 68), on(Screen::Equipment, "Print Label &Sheet", 5)});
    add("stock-labels", F::Stores,
        {R("Labels", "Stock Item Labels", 69), on(Screen::Inventory, "Print Label &Sheet", 5)});

    // ---- only on other screens
    add("incident-type-listing", F::CodeLists, {pick("Incident Types ", "Incident Type Listing", 9)});
    add("this-days-log", F::People, {on(Screen::DailyLog, "Print this days Log", 1)});
    add("daily-log-between-dates", F::People,
        {oneBoxAtATime(on(Screen::DailyLog, "Print Between Dates", 3, {B::logScreenStart, B::logScreenEnd}))});
    add("single-employee", F::People, {on(Screen::Employee, "Print This &Employee", 3)});
    add("machine-label", F::Equipment, {on(Screen::Equipment, "Print &Label", 4)});
    add("stock-label", F::Stores, {on(Screen::Inventory, "Print &Label", 4)});
    add("supplier-full-list-portrait", F::Stores, {on(Screen::Supplier, "&Print Full List", 2)});
    add("work-order-sheet", F::WorkOrders, {on(Screen::Equipment, "Print Work Order", 1)});
    // Both Equipment buttons, components 2 and 3, lead to the same entry.
    add("pm-sheet", F::PreventiveMaintenance,
        {on(Screen::Equipment, "Issue PM's  Due Today ", 2), on(Screen::Equipment, "Issue PM's Due Tomorrow", 3)});
    return c;
}

} // namespace

void registerRuleBody(const QString &name, BodyFunction body)
{
    // A second registration under the same name replaces the first.
    ruleBodies()[name] = std::move(body);
}

const BodyFunction *ruleBody(const QString &name)
{
    const auto &bodies = ruleBodies();
    auto it = bodies.find(name);
    // The pointer is into the map's node. A later registration under the name changes the body it
    // points to.
    return it == bodies.end() ? nullptr : &it->second;
}

const ReportDecls &familyReports(ReportFamily family)
{
    // A value outside the enum falls back to the code-list table.
    switch (family) {
    case ReportFamily::CodeLists: return codeListReports();
    case ReportFamily::WorkOrders: return workOrderReports();
    case ReportFamily::PreventiveMaintenance: return pmReports();
    case ReportFamily::Equipment: return equipmentReports();
    case ReportFamily::Stores: return storesReports();
    case ReportFamily::People: return peopleReports();
    }
    return codeListReports();
}

const std::vector<ReportEntry> &reportCatalogue()
{
    // Initialised once on first use. Entries and the pointers handed out by the lookups stay valid
    // for the program's life.
    static const std::vector<ReportEntry> catalogue = buildCatalogue();
    return catalogue;
}

const ReportEntry *findReport(const QString &name)
{
    // A linear scan returning the first entry with the name, or nullptr for an unknown name.
    for (const ReportEntry &e : reportCatalogue())
        if (e.name == name)
            return &e;
    return nullptr;
}

const ReportEntry *findReportByComponent(Screen screen, int component)
{
    for (const ReportEntry &e : reportCatalogue())
        for (const Starter &s : e.starters)
            if (s.screen == screen && s.component == component)
                return &e;
    return nullptr;
}

const ReportEntry *reportStartedBy(BoxId box)
{
    // A box starts a report when it is the last box of one of the report's places, so filling it
    // completes that place's input. The first such entry is returned.
    for (const ReportEntry &e : reportCatalogue())
        for (const Starter &s : e.starters)
            if (!s.boxes.empty() && s.boxes.back() == box)
                return &e;
    return nullptr;
}

QStringList reportsScreenTabs()
{
    // The Reports screen's tabs, each once, in the order they first appear in the catalogue.
    QStringList tabs;
    for (const ReportEntry &e : reportCatalogue())
        for (const Starter &s : e.starters)
            if (s.screen == Screen::Reports && !tabs.contains(s.tab))
                tabs << s.tab;
    return tabs;
}

QString boxOption(const BoxRule &rule)
{
    // The flags are tried in a fixed order, so a rule setting several maps to the first. boxValue
    // uses the same order, so the option and the value always agree.
    if (rule.sets & ParamFrom)
        return QStringLiteral("--from");
    if (rule.sets & ParamTo)
        return QStringLiteral("--to");
    if (rule.sets & ParamEquipId)
        return QStringLiteral("--equipment");
    if (rule.sets & ParamAltChoice)
        return QStringLiteral("--alt-choice");
    return QStringLiteral("--choice");
}

QString boxValue(const BoxRule &rule, const BoxValues &values)
{
    if (rule.sets & ParamFrom)
        return values.from;
    if (rule.sets & ParamTo)
        return values.to;
    if (rule.sets & ParamEquipId)
        return values.equipment;
    if (rule.sets & ParamAltChoice)
        return values.altChoice;
    return values.choice;
}

BoxesLeft leaveBoxesWith(const ReportEntry &entry, const BoxValues &values, ReportTables &tables)
{
    BoxesLeft left;
    // Only the first place with boxes is walked, box by box. The walk stops at the first refused
    // box or unknown machine.
    for (const Starter &starter : entry.starters) {
        if (starter.boxes.empty())
            continue;
        for (BoxId id : starter.boxes) {
            const BoxRule &rule = boxRule(id);
            QString value = boxValue(rule, values);
            // Without a pick list the machine is named exactly; it then goes into the box as
            // the list shows it.  A blank is the box's own to refuse (or, for a box meaning
            // every machine, to take); a box without a blank check has no machine to take.
            std::optional<NamedEquipment> machine;
            // A machine is looked up when the box sets the equipment id and the value is not a
            // blank the box checks itself. A blank in a box with a blank rule (for example every
            // machine) goes to leaveBox untouched. A blank in a NoCheck box is still looked up.
            if ((rule.sets & ParamEquipId) && !(value.trimmed().isEmpty() && rule.blank != BlankRule::NoCheck)) {
                machine = findNamedEquipment(tables.database(), value);
                if (!machine->found) {
                    left.equipmentFound = false;
                    left.equipmentRefusal = machine->refusal;
                    // Later boxes are not left, and nothing is written to the session.
                    return left;
                }
                // The box receives the machine's description rather than the typed name.
                value = machine->description;
            }
            left.exit = leaveBox(rule, value, tables);
            if (left.exit.accepted && machine) {
                // The session's equipment id is written only when the box accepted a resolved
                // machine. The code is written too when the rule also sets ParamEquipCode.
                session().ReportEquipId = int(machine->equipId);
                if (rule.sets & ParamEquipCode)
                    session().ReportEquipCode = machine->code;
            }
            if (!left.exit.accepted) {
                left.accepted = false;
                left.refusedBox = id;
                return left;
            }
            // When several list boxes are filled, the last one's picked text is kept.
            if (rule.kind == BoxKind::List)
                left.picked = left.exit.picked;
            // Stays true only while every box so far reported its machine found.
            left.equipmentFound = left.equipmentFound && left.exit.equipmentFound;
        }
        break;   // one place's boxes are enough
    }
    return left;
}

bool runnable(const ReportEntry &entry, const ReportRequest &request)
{
    // A report without a body of its own can still run when the request brings one and its family
    // is available.
    return entry.available() || (familyAvailable(entry.family) && request.body);
}

namespace {

// The entry's declaration with the body registered for it when it declares none.
ReportDecl declWithBody(const ReportEntry &entry)
{
    // Works on a copy, so the catalogue's static declaration keeps no body from the registry.
    ReportDecl decl = entry.decl;
    if (!decl.hasBody())
        if (const BodyFunction *body = ruleBody(entry.name))
            decl.body = *body;
    return decl;
}

} // namespace

Report buildReport(const ReportEntry &entry, ReportTables &tables, const ReportRequest &request)
{
    // Order of precedence: the declared or registered body, then the request's body and writer
    // when set. The unit is applied after reportFromDecl builds the report.
    ReportDecl decl = declWithBody(entry);
    if (request.body)
        decl.body = request.body;
    if (request.write)
        decl.write = request.write;
    Report report = reportFromDecl(decl, tables, request.picked, request.params);
    report.unit = request.unit;
    return report;
}

Report buildReport(const ReportEntry &entry, ReportTables &tables, const QString &picked)
{
    // No request: no parameters, unit, or body and writer overrides, only the picked text.
    return reportFromDecl(declWithBody(entry), tables, picked);
}

} // namespace tamsel::reports
