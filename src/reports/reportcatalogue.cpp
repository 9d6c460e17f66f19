#include "reports/reportcatalogue.h"

#include "reports/codelistreports.h"
#include "reports/storesreports.h"
#include "reports/equipmentreports.h"
#include "reports/peoplereports.h"

namespace tamsel::reports {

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
    switch (family) {
    case ReportFamily::CodeLists:
    case ReportFamily::Stores:
    case ReportFamily::Equipment:
    case ReportFamily::People:
        return true;
    default:
        return false;
    }
}

// ------------------------------------------------------------------ entries

QString Starter::text() const
{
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
    for (const Starter &s : starters)
        if (s.screen == screen)
            return &s;
    return nullptr;
}

int ReportEntry::params() const
{
    int p = ParamNone;
    for (const Starter &s : starters)
        for (BoxId id : s.boxes)
            p |= boxRule(id).sets;
    return p;
}

QString ReportEntry::parameterText() const
{
    const int p = params();
    QStringList o;
    if (p & ParamFrom)
        o << QStringLiteral("--from");
    if (p & ParamTo)
        o << QStringLiteral("--to");
    if (p & ParamEquipId)
        o << QStringLiteral("--equipment");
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
    QStringList places;
    for (const Starter &s : starters)
        places << s.text();
    const QString options = parameterText();
    return name + QLatin1Char('\t') + places.join(QStringLiteral(" | ")) + QLatin1Char('\t') +
           (options.isEmpty() ? QStringLiteral("-") : options) + QLatin1Char('\t') +
           (available() ? QStringLiteral("available") : QStringLiteral("not available yet"));
}

namespace {

std::vector<ReportEntry> buildCatalogue()
{
    using F = ReportFamily;
    using B = BoxId;
    const Orientation Portrait = Orientation::Portrait, Landscape = Orientation::Landscape;
    std::vector<ReportEntry> c;

    // A place on the Reports screen, another screen, or the pick-list screen.
    auto R = [](const char *tab, const char *button, int component, std::vector<BoxId> boxes = {},
                bool focusFirst = true) {
        return Starter{Screen::Reports, QString::fromLatin1(tab), QString::fromLatin1(button), std::move(boxes),
                       component, focusFirst, true};
    };
    auto on = [](Screen screen, const char *button, int component, std::vector<BoxId> boxes = {}) {
        return Starter{screen, QString(), QString::fromLatin1(button), std::move(boxes), component, true, true};
    };
    auto pick = [](const char *tab, const char *button, int component) {
        return Starter{Screen::PickList, QString::fromLatin1(tab), QString::fromLatin1(button), {}, component, true,
                       true};
    };
    // A report whose body is not written yet: its title and orientation.
    auto titled = [](const char *title, Orientation o) {
        ReportDecl d;
        d.title = QString::fromLatin1(title);
        d.orientation = o;
        return d;
    };
    auto add = [&c](const char *name, F family, std::vector<Starter> starters, ReportDecl decl) {
        c.push_back(ReportEntry{QString::fromLatin1(name), family, std::move(starters), std::move(decl)});
    };
    // The daily log, employee, safety and exception reports bring their whole declaration.
    auto people = [&add](const char *name, std::vector<Starter> starters) {
        add(name, ReportFamily::People, std::move(starters), peopleReportDecl(QString::fromLatin1(name)));
    };

    // ---- Reports screen, tab by tab, each tab's buttons top to bottom
    add("department-listing", F::CodeLists,
        {R("Department", "Print Department Report", 1), pick("  &Departments", "Department &Listing", 1)},
        codeListDecl(CodeList::Department));
    add("failure-code-listing", F::CodeLists,
        {R("Failure Codes", "Print Failure Code Report", 2), pick("  &Failure Codes", "Failure Code Listing", 2)},
        codeListDecl(CodeList::FailureCode));
    add("location-listing", F::CodeLists,
        {R("Locations", "Print Locations Report", 3), pick("  &Locations", "Location Listing ", 3)},
        codeListDecl(CodeList::Location));
    add("priority-code-listing", F::CodeLists,
        {R("Priority Codes", "Print Priority Codes Report", 4), pick("  &Priority Codes", "&Priority Code Listing", 4)},
        codeListDecl(CodeList::PriorityCode));
    add("trades-listing", F::CodeLists,
        {R("Trades", "Print Trades Report", 5), pick("  &Trades", "Trades Person Listing", 6)},
        codeListDecl(CodeList::Trades));
    add("warranty-type-listing", F::CodeLists,
        {R("Warranty Types", "Print Warranty Type Report", 7), pick("  &Warranty Types", "Warranty Type Listing", 7)},
        codeListDecl(CodeList::Warranty));
    add("work-order-type-listing", F::CodeLists,
        {R("Work Order Types", "Print Work Order Type Report", 8),
         pick("  W&ork Order Types", "Work Order Type Listing", 8)},
        codeListDecl(CodeList::WorkOrderType));

    // Daily Log
    people("todays-log", {R("Daily Log", "Print Todays Log", 9)});
    people("complete-log",
        {R("Daily Log", "Print Complete Log", 10), on(Screen::DailyLog, "Print complete Log", 2)});
    people("log-between-dates",
        {R("Daily Log", "Print Log Between Dates ...", 11, {B::startdate, B::enddate})});
    c.back().starters.front().revealAllBoxes = false;
    // Employee
    people("seniority-list",
        {R("Employee", "Print Senority List", 12), on(Screen::Employee, "&Print Senority List", 1)});
    people("all-employees",
        {R("Employee", "Print all Employee's", 13), on(Screen::Employee, "Print  &Full Database", 2)});
    people("employees-by-department",
        {R("Employee", "Employee's By Department", 14, {B::sDBLookupComboBox1})});
    people("employees-by-trade", {R("Employee", "Employee's By Trade", 15, {B::sDBLookupComboBox2})});
    // Safety
    people("all-incidents", {R("Safety", "All Incident/Accident", 16)});
    people("incidents-by-employee",
        {R("Safety", "All Incident/Accident By Employee", 17, {B::sDBLookupComboBox3})});
    people("incidents-between-dates",
        {R("Safety", "All Incident/Accident Between Dates", 18, {B::fdsafety, B::tdsafety})});
    people("incidents-by-type", {R("Safety", "All Incident/Accident By Type", 19)});
    // Suppliers
    using S = StoresListing;
    add("supplier-quick-list", F::Stores,
        {R("Suppliers", "Quick List", 20), on(Screen::Supplier, "&Print Quick List", 1)},
        storesListingDecl(S::SupplierQuick));
    add("supplier-full-list", F::Stores, {R("Suppliers", "Full Database", 21)}, storesListingDecl(S::SupplierCards));
    // Inventory
    add("inventory-quick-list", F::Stores,
        {R("Inventory", "Quick Listing", 22), on(Screen::Inventory, "&Quick Inventory Listing", 2)},
        storesListingDecl(S::InventoryQuick));
    add("inventory-full-list", F::Stores,
        {R("Inventory", "Full Database", 23), on(Screen::Inventory, "Complete Inventory Listing", 1)},
        storesListingDecl(S::InventoryComplete));
    add("inventory-levels", F::Stores,
        {R("Inventory", "On-Hand VS Levels", 24), on(Screen::Inventory, "&On Hand VS Levels Report", 3)},
        storesListingDecl(S::InventoryLevels));
    add("inventory-by-supplier", F::Stores, {R("Inventory", "Listing By Supplier", 25, {B::getsupplier})},
        storesListingDecl(S::InventoryBySupplier));
    // Exception Report
    people("exceptions", {R("Exception Report", "Exceptions", 26)});
    // Equipment
    add("equipment-by-location", F::Equipment, {R("Equipment", "Equipment By Location", 64, {B::getlocation})},
        titled("All Equipment By Single Location [ {alt} ] Listing", Landscape));
    add("equipment-by-department", F::Equipment, {R("Equipment", "Equipment By Department", 65, {B::getdepartment})},
        titled("All Equipment By Single Department [ {choice} ] Listing", Landscape));
    add("equipment-by-supplier", F::Equipment, {R("Equipment", "Equipment By Supplier", 66, {B::getequipsupplier})},
        titled("All Equipment By Single Supplier [ {choice} ] Listing", Landscape));
    // Alarms
    add("alarms-by-date", F::Equipment, {R("Alarms", "Alarm By Date", 47, {B::abdstartdate})},
        titled("Alarm Listing for [ {date} ]", Landscape));
    add("alarms-between-dates", F::Equipment,
        {R("Alarms", "Alarm Between  Dates", 48, {B::bdstartdate, B::bdenddate})},
        titled(" Alarm Listing Between [ {from} and {to} ]", Landscape));
    add("alarms-due-today", F::Equipment, {R("Alarms", "Alarms Due Today", 49)},
        titled("Alarms for Today. [ {today} ]", Landscape));
    add("alarms-due-tomorrow", F::Equipment, {R("Alarms", "Alarms Due Tomorrow", 50)},
        titled("Alarms for  [ {tomorrow} ]", Landscape));
    add("alarms-by-equipment", F::Equipment, {R("Alarms", "Alarms by Equipment", 51, {B::alarnmbyEquipment})},
        titled("Alarm's by [ {choice} ] Listing", Landscape));
    add("alarms-completed", F::Equipment, {R("Alarms", "Alarms Closed (Completed)", 52)},
        titled("Completed Alarm's Listing", Landscape));
    // Logs
    add("all-logs", F::Equipment, {R("Logs", "All Logs", 53)}, titled("All Daily Log Listing", Landscape));
    add("logs-by-equipment", F::Equipment, {R("Logs", "Logs By Equipment", 54, {B::logbyequipment})},
        titled("Log Listing for Equipment [ {choice} ] ", Landscape));
    add("logs-by-work-order-type", F::Equipment, {R("Logs", "Logs By Work Order Type", 55, {B::logbywortpe})},
        titled("Log by [ {choice} ] Listing", Landscape));
    add("logs-by-failure-code", F::Equipment, {R("Logs", "Logs By Failure Code", 56, {B::logbyfailurecode})},
        titled("Log by [ {choice} ] Listing", Landscape));
    add("logs-by-date", F::Equipment, {R("Logs", "Logs By Single Date", 57, {B::getsingledate})},
        titled("All Log Listing for [{date} ]", Landscape));
    add("logs-between-dates", F::Equipment, {R("Logs", "Logs Between Dates", 58, {B::logstartdate, B::Logenddate})},
        titled("All Log Listing between [{from} ] and [ {to} ]", Landscape));
    // Parts List
    add("all-parts-lists", F::Equipment, {R("Parts List", "All Parts List", 59)},
        titled("All Parts List Listing", Landscape));
    add("parts-list-by-equipment", F::Equipment,
        {R("Parts List", "Parts List By Equipment", 60, {B::plbtequipment})},
        titled("Parts List for Equipment [ {choice} ]", Landscape));
    // Master PM's, Issued Pm, Closed PM
    add("master-pms", F::PreventiveMaintenance, {R("Master PM's", "Print All Master PM ", 61)},
        titled("Master PM Listing", Landscape));
    add("issued-pms-by-equipment", F::PreventiveMaintenance,
        {R("Issued Pm", "Issued PM's By Equipment", 63, {B::getissuedpm})},
        titled("All Issued PM's By Single Equipment [ {picked} ] Listing", Landscape));
    add("issued-pms", F::PreventiveMaintenance, {R("Issued Pm", "All Issued PM's", 62)},
        titled("All Issued PM Listing", Landscape));
    add("closed-pms", F::PreventiveMaintenance, {R("Closed PM", "All Closed Issued PM's", 27)},
        titled("All Closed Issued PM's Listing", Landscape));
    add("closed-pms-by-equipment", F::PreventiveMaintenance,
        {R("Closed PM", "All Closed Issued PM's By Equipment", 28, {B::getequip})},
        titled("All Closed Issued PM's By Single Equipment [ {picked} ] Listing", Landscape));
    add("closed-pms-grouped", F::PreventiveMaintenance, {R("Closed PM", "All Closed Issued PM's By ALL Equipment", 29)},
        titled("All Closed Issued PM's By Equipment Listing", Landscape));

    // Work Orders (Open) and Closed Work Orders: the same eight lists for either state.
    struct WoList {
        const char *suffix;
        int offset;
        const char *openButton, *closedButton;
        std::vector<BoxId> openBoxes, closedBoxes;
        const char *openTitle, *closedTitle;
    };
    const WoList lists[] = {
        {"", 0, "All Work Orders", "All Closed Work Orders", {}, {}, "All Open WorkOrder Listing ",
         "All Closed WorkOrder Listing "},
        {"-by-date", 1, "All Work Orders By a Date", "All Closed Work Orders By a Date", {B::getdingledate},
         {B::acwsingle}, "All Open WorkOrder Listing for [{date} ]", "All Closed WorkOrder Listing for [{date} ]"},
        {"-between-dates", 2, "All Work Orders Between Dates", "All Closed Work Orders Between Dates",
         {B::getstartdate, B::getenddate}, {B::acwstartdate, B::acwenddate},
         "All Open WorkOrder Listing between [{from} ] and [ {to} ]",
         "All Closed WorkOrder Listing between [{from} ] and [ {to} ]"},
        {"-by-equipment", 3, "All Work Orders By Equipment", "All Closed Work Orders By Equipment",
         {B::getbyequipment}, {B::acwbyequipment}, "Work Order Listing for Equipment [ {choice} ] ",
         "Closed Work Order Listing for Equipment [ {choice} ] "},
        {"-by-type", 4, "All Work Orders By Work Order Type", "All Closed WO By Work Order Type", {B::getbywotype},
         {B::acwbywotype}, "Work Order by [ {choice} ] Listing", "Closed Work Order by [ {choice} ] Listing"},
        {"-by-failure-code", 5, "All Work Orders By Failure Code", "All Closed Work Orders By Failure Code",
         {B::getbyfailcode}, {B::acwbyfailcode}, "Work Order by [ {choice} ] Listing",
         "Closed Work Order by [ {choice} ] Listing"},
        {"-by-originator", 6, "All Work Order By Originator", "All Closed Work Order By Originator",
         {B::getbyoriinator}, {B::acworiginator}, "Work Order's by [ {choice} ] Listing",
         "Closed Work Order's by [ {choice} ] Listing"},
        {"-by-trade", 7, "All Work Orders By Trade", "All  Closed Work Orders By Trade", {B::getbytrade},
         {B::acwbytrade}, "Work Order's by [ {choice} ] Listing", "Closed Work Order's by [ {choice} ] Listing"},
    };
    for (const WoList &l : lists) {
        // The open list by equipment shows its box without moving the focus there.
        const bool focusFirst = l.offset != 3;
        add(qPrintable(QStringLiteral("open-work-orders") + QLatin1String(l.suffix)), F::WorkOrders,
            {R("Work Orders (Open)", l.openButton, 30 + l.offset, l.openBoxes, focusFirst)},
            titled(l.openTitle, Landscape));
    }
    for (const WoList &l : lists)
        add(qPrintable(QStringLiteral("closed-work-orders") + QLatin1String(l.suffix)), F::WorkOrders,
            {R("Closed Work Orders", l.closedButton, 38 + l.offset, l.closedBoxes)}, titled(l.closedTitle, Landscape));
    add("work-requests", F::WorkOrders, {R("Work Requests", "Work Request Listing", 46)},
        titled("Work Request Listing", Landscape));

    // Status (the last tab)
    add("status-code-listing", F::CodeLists,
        {R("Status", "Print Status Report", 6), pick("  &Status Codes", "Status code Listing", 5)},
        codeListDecl(CodeList::StatusCode));

    // ---- only on other screens
    add("incident-type-listing", F::CodeLists, {pick("Incident Types ", "Incident Type Listing", 9)},
        codeListDecl(CodeList::IncidentType));
    people("this-days-log", {on(Screen::DailyLog, "Print this days Log", 1)});
    people("daily-log-between-dates",
        {on(Screen::DailyLog, "Print Between Dates", 3, {B::logScreenStart, B::logScreenEnd})});
    c.back().starters.front().revealAllBoxes = false;
    people("single-employee", {on(Screen::Employee, "Print This &Employee", 3)});
    add("supplier-full-list-portrait", F::Stores, {on(Screen::Supplier, "&Print Full List", 2)},
        storesListingDecl(StoresListing::SupplierCardsPortrait));
    add("work-order-sheet", F::WorkOrders, {on(Screen::Equipment, "Print Work Order", 1)},
        [&] {
            ReportDecl d = titled("W O R K  O R D E R [ {record:woid} ] ", Portrait);
            d.noFooter = true;
            return d;
        }());
    add("pm-sheet", F::PreventiveMaintenance,
        {on(Screen::Equipment, "Issue PM's  Due Today ", 2), on(Screen::Equipment, "Issue PM's Due Tomorrow", 3)},
        [&] {
            ReportDecl d = titled("", Portrait);
            d.noFooter = true;
            return d;
        }());

    // The bodies of the families written so far.
    for (ReportEntry &e : c)
        if (e.family == F::Equipment)
            e.decl.body = equipmentReportBody(e.name);
    return c;
}

} // namespace

const std::vector<ReportEntry> &reportCatalogue()
{
    static const std::vector<ReportEntry> catalogue = buildCatalogue();
    return catalogue;
}

const ReportEntry *findReport(const QString &name)
{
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
    for (const ReportEntry &e : reportCatalogue())
        for (const Starter &s : e.starters)
            if (!s.boxes.empty() && s.boxes.back() == box)
                return &e;
    return nullptr;
}

QStringList reportsScreenTabs()
{
    QStringList tabs;
    for (const ReportEntry &e : reportCatalogue())
        for (const Starter &s : e.starters)
            if (s.screen == Screen::Reports && !tabs.contains(s.tab))
                tabs << s.tab;
    return tabs;
}

QString boxOption(const BoxRule &rule)
{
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
    for (const Starter &starter : entry.starters) {
        if (starter.boxes.empty())
            continue;
        for (BoxId id : starter.boxes) {
            const BoxRule &rule = boxRule(id);
            left.exit = leaveBox(rule, boxValue(rule, values), tables);
            if (!left.exit.accepted) {
                left.accepted = false;
                left.refusedBox = id;
                return left;
            }
            if (rule.kind == BoxKind::List)
                left.picked = left.exit.picked;
            left.equipmentFound = left.equipmentFound && left.exit.equipmentFound;
        }
        break;   // one place's boxes are enough
    }
    return left;
}

Report buildReport(const ReportEntry &entry, ReportTables &tables, const QString &picked)
{
    return reportFromDecl(entry.decl, tables, picked);
}

} // namespace tamsel::reports
