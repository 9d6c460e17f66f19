#include "reports/reportcatalogue.h"

#include "app/helpers.h"
#include "app/session.h"
#include "data/tablecursor.h"
#include "reports/codelistreports.h"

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
        return true;
    default:
        return false;
    }
}

// ------------------------------------------------------------------ tables

ReportTables::ReportTables(Database &db) : m_db(db) {}
ReportTables::~ReportTables() = default;

TableCursor &ReportTables::cursor(const QString &table, const QString &index, int copy)
{
    const auto key = std::make_pair(table.toLower(), copy);
    auto it = m_cursors.find(key);
    if (it == m_cursors.end()) {
        auto c = std::make_unique<TableCursor>(m_db, table, index);
        c->open();
        it = m_cursors.emplace(key, std::move(c)).first;
    }
    return *it->second;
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
    equipment(EquipmentForPm);
    equipment(EquipmentForLists);
}

// ------------------------------------------------------------------ entries

QString ReportEntry::starterText() const
{
    QString text = tab + QStringLiteral(": ");
    if (boxes.isEmpty())
        return text + QStringLiteral("button \"%1\"").arg(button);
    text += QStringLiteral("button \"%1\", then ").arg(button);
    text += (boxes.size() == 1 ? QStringLiteral("box ") : QStringLiteral("boxes ")) + boxes.join(QStringLiteral(", "));
    return text;
}

QString ReportEntry::parameterText() const
{
    QStringList p;
    if (params & ParamFrom)
        p << QStringLiteral("--from");
    if (params & ParamTo)
        p << QStringLiteral("--to");
    if (params & ParamEquipId)
        p << QStringLiteral("--equipment");
    else if (params & ParamChoice)
        p << QStringLiteral("--choice");
    if (params & ParamAltChoice)
        p << QStringLiteral("--alt-choice");
    return p.join(QLatin1Char(' '));
}

namespace {

// The code lists are built over the screen's cursor on their table.
std::function<Report(ReportContext &)> codeList(CodeList list)
{
    return [list](ReportContext &ctx) {
        const CodeListDef &def = codeListDef(list);
        return codeListReport(ctx.tables.database(), ctx.tables.cursor(def.table, def.index), list);
    };
}

std::vector<ReportEntry> buildCatalogue()
{
    using F = ReportFamily;
    std::vector<ReportEntry> c;
    auto add = [&c](const char *name, int component, const char *tab, const char *button, QStringList boxes,
                    const char *title, int params, F family, std::function<Report(ReportContext &)> build = {}) {
        c.push_back(ReportEntry{QString::fromLatin1(name), QStringLiteral("RvSystem%1").arg(component),
                                QString::fromLatin1(tab), QString::fromLatin1(button), std::move(boxes),
                                QString::fromLatin1(title), params, family, std::move(build)});
    };
    const int From = ParamFrom, To = ParamTo, Choice = ParamChoice, Alt = ParamAltChoice, Id = ParamEquipId,
              Code = ParamEquipCode;

    // Code lists
    add("department-listing", 1, "Department", "Print Department Report", {}, "Department Listing", 0, F::CodeLists,
        codeList(CodeList::Department));
    add("failure-code-listing", 2, "Failure Codes", "Print Failure Code Report", {}, "Failure Code Listing", 0,
        F::CodeLists, codeList(CodeList::FailureCode));
    add("location-listing", 3, "Locations", "Print Locations Report", {}, "Location Listing", 0, F::CodeLists,
        codeList(CodeList::Location));
    add("priority-code-listing", 4, "Priority Codes", "Print Priority Codes Report", {}, "Priority Code Listing", 0,
        F::CodeLists, codeList(CodeList::PriorityCode));
    add("trades-listing", 5, "Trades", "Print Trades Report", {}, "Trades Persons Code Listing", 0, F::CodeLists,
        codeList(CodeList::Trades));
    add("status-code-listing", 6, "Status", "Print Status Report", {}, "Status Code Listing", 0, F::CodeLists,
        codeList(CodeList::StatusCode));
    add("warranty-type-listing", 7, "Warranty Types", "Print Warranty Type Report", {}, "Warranty Type Listing", 0,
        F::CodeLists, codeList(CodeList::Warranty));
    add("work-order-type-listing", 8, "Work Order Types", "Print Work Order Type Report", {},
        "Work Order Type Listing", 0, F::CodeLists, codeList(CodeList::WorkOrderType));

    // Daily log, employees, safety, refused-access records
    add("todays-log", 9, "Daily Log", "Print Todays Log", {}, "Single Log Listing for [ {log_date} ]", 0, F::People);
    add("complete-log", 10, "Daily Log", "Print Complete Log", {}, "Complete Log Listing", 0, F::People);
    add("log-between-dates", 11, "Daily Log", "Print Log Between Dates ...", {"startdate", "enddate"},
        " Log Listing Between [ {from} and {to} ]", From | To, F::People);
    add("seniority-list", 12, "Employee", "Print Senority List", {}, "Employee Senority Listing", 0, F::People);
    add("all-employees", 13, "Employee", "Print all Employee's", {}, "All Employee Listing", 0, F::People);
    add("employees-by-department", 14, "Employee", "Employee's By Department", {"sDBLookupComboBox1"},
        "All Employee's By [ {department}] ", Choice, F::People);
    add("employees-by-trade", 15, "Employee", "Employee's By Trade", {"sDBLookupComboBox2"},
        "All Employee's By [ {trade}] ", Choice, F::People);
    add("all-incidents", 16, "Safety", "All Incident/Accident", {}, "Incident/Accident Listing", 0, F::People);
    add("incidents-by-employee", 17, "Safety", "All Incident/Accident By Employee", {"sDBLookupComboBox3"},
        "All Incident's By Employee [ {name}] ", Choice, F::People);
    add("incidents-between-dates", 18, "Safety", "All Incident/Accident Between Dates", {"fdsafety", "tdsafety"},
        " Safety Listing Between [ {from} and {to} ]", From | To, F::People);
    add("incidents-by-type", 19, "Safety", "All Incident/Accident By Type", {}, "Incident Listing By Types", 0,
        F::People);

    // Stores
    add("supplier-quick-list", 20, "Suppliers", "Quick List", {}, "Supplier / Contractor Quick Listing", 0, F::Stores);
    add("supplier-full-list", 21, "Suppliers", "Full Database", {}, "Full Supplier/Contractor Listing", 0, F::Stores);
    add("inventory-quick-list", 22, "Inventory", "Quick Listing", {}, "Quick Inventory Listing", 0, F::Stores);
    add("inventory-full-list", 23, "Inventory", "Full Database", {}, "Complete Inventory Listing", 0, F::Stores);
    add("inventory-levels", 24, "Inventory", "On-Hand VS Levels", {}, "On Hand/On Order VS Min/Max Listing", 0,
        F::Stores);
    add("inventory-by-supplier", 25, "Inventory", "Listing By Supplier", {"getsupplier"},
        "Listing for Supplier {supplier}.", Alt, F::Stores);

    add("exceptions", 26, "Exception Report", "Exceptions", {}, "Exception Error Report", 0, F::People);

    // Preventive maintenance
    add("closed-pms", 27, "Closed PM", "All Closed Issued PM's", {}, "All Closed Issued PM's Listing", 0,
        F::PreventiveMaintenance);
    add("closed-pms-by-equipment", 28, "Closed PM", "All Closed Issued PM's By Equipment", {"getequip"},
        "All Closed Issued PM's By Single Equipment [ {equipment} ] Listing", Id, F::PreventiveMaintenance);
    add("closed-pms-grouped", 29, "Closed PM", "All Closed Issued PM's By ALL Equipment", {},
        "All Closed Issued PM's By Equipment Listing", 0, F::PreventiveMaintenance);

    // Work orders
    struct WoList {
        const char *suffix;
        int offset;
        const char *openButton, *closedButton;
        const char *openBox, *closedBox;
        const char *openTitle, *closedTitle;
        int params;
    };
    const WoList lists[] = {
        {"", 0, "All Work Orders", "All Closed Work Orders", nullptr, nullptr, "All Open WorkOrder Listing ",
         "All Closed WorkOrder Listing ", 0},
        {"-by-date", 1, "All Work Orders By a Date", "All Closed Work Orders By a Date", "getdingledate", "acwsingle",
         "All Open WorkOrder Listing for [{date} ]", "All Closed WorkOrder Listing for [{date} ]", From},
        {"-between-dates", 2, "All Work Orders Between Dates", "All Closed Work Orders Between Dates",
         "getstartdate,getenddate", "acwstartdate,acwenddate",
         "All Open WorkOrder Listing between [{from} ] and [ {to} ]",
         "All Closed WorkOrder Listing between [{from} ] and [ {to} ]", From | To},
        {"-by-equipment", 3, "All Work Orders By Equipment", "All Closed Work Orders By Equipment", "getbyequipment",
         "acwbyequipment", "Work Order Listing for Equipment [ {description} ] ",
         "Closed Work Order Listing for Equipment [ {description} ] ", Choice | Id},
        {"-by-type", 4, "All Work Orders By Work Order Type", "All Closed WO By Work Order Type", "getbywotype",
         "acwbywotype", "Work Order by [ {type} ] Listing", "Closed Work Order by [ {type} ] Listing", Choice},
        {"-by-failure-code", 5, "All Work Orders By Failure Code", "All Closed Work Orders By Failure Code",
         "getbyfailcode", "acwbyfailcode", "Work Order by [ {code} ] Listing",
         "Closed Work Order by [ {code} ] Listing", Choice},
        {"-by-originator", 6, "All Work Order By Originator", "All Closed Work Order By Originator", "getbyoriinator",
         "acworiginator", "Work Order's by [ {name} ] Listing", "Closed Work Order's by [ {name} ] Listing", Choice},
        {"-by-trade", 7, "All Work Orders By Trade", "All  Closed Work Orders By Trade", "getbytrade", "acwbytrade",
         "Work Order's by [ {trade} ] Listing", "Closed Work Order's by [ {trade} ] Listing", Choice},
    };
    auto boxList = [](const char *boxes) {
        return boxes ? QString::fromLatin1(boxes).split(QLatin1Char(',')) : QStringList();
    };
    for (const WoList &l : lists)
        add(qPrintable(QStringLiteral("open-work-orders") + QLatin1String(l.suffix)), 30 + l.offset,
            "Work Orders (Open)", l.openButton, boxList(l.openBox), l.openTitle, l.params, F::WorkOrders);
    for (const WoList &l : lists)
        add(qPrintable(QStringLiteral("closed-work-orders") + QLatin1String(l.suffix)), 38 + l.offset,
            "Closed Work Orders", l.closedButton, boxList(l.closedBox), l.closedTitle, l.params, F::WorkOrders);
    add("work-requests", 46, "Work Requests", "Work Request Listing", {}, "Work Request Listing", 0, F::WorkOrders);

    // Equipment: alarms, logs, parts lists
    add("alarms-by-date", 47, "Alarms", "Alarm By Date", {"abdstartdate"}, "Alarm Listing for [ {date} ]", From,
        F::Equipment);
    add("alarms-between-dates", 48, "Alarms", "Alarm Between  Dates", {"bdstartdate", "bdenddate"},
        " Alarm Listing Between [ {from} and {to} ]", From | To, F::Equipment);
    add("alarms-due-today", 49, "Alarms", "Alarms Due Today", {}, "Alarms for Today. [ {today} ]", 0, F::Equipment);
    add("alarms-due-tomorrow", 50, "Alarms", "Alarms Due Tomorrow", {}, "Alarms for  [ {tomorrow} ]", 0,
        F::Equipment);
    add("alarms-by-equipment", 51, "Alarms", "Alarms by Equipment", {"alarnmbyEquipment"},
        "Alarm's by [ {description} ] Listing", Choice | Id | Code, F::Equipment);
    add("alarms-completed", 52, "Alarms", "Alarms Closed (Completed)", {}, "Completed Alarm's Listing", 0,
        F::Equipment);
    add("all-logs", 53, "Logs", "All Logs", {}, "All Daily Log Listing", 0, F::Equipment);
    add("logs-by-equipment", 54, "Logs", "Logs By Equipment", {"logbyequipment"},
        "Log Listing for Equipment [ {description} ] ", Choice | Id, F::Equipment);
    add("logs-by-work-order-type", 55, "Logs", "Logs By Work Order Type", {"logbywortpe"},
        "Log by [ {type} ] Listing", Choice, F::Equipment);
    add("logs-by-failure-code", 56, "Logs", "Logs By Failure Code", {"logbyfailurecode"},
        "Log by [ {code} ] Listing", Choice, F::Equipment);
    add("logs-by-date", 57, "Logs", "Logs By Single Date", {"getsingledate"}, "All Log Listing for [{date} ]", From,
        F::Equipment);
    add("logs-between-dates", 58, "Logs", "Logs Between Dates", {"logstartdate", "Logenddate"},
        "All Log Listing between [{from} ] and [ {to} ]", From | To, F::Equipment);
    add("all-parts-lists", 59, "Parts List", "All Parts List", {}, "All Parts List Listing", 0, F::Equipment);
    add("parts-list-by-equipment", 60, "Parts List", "Parts List By Equipment", {"plbtequipment"},
        "Parts List for Equipment [ {description} ]", Choice | Id, F::Equipment);

    // Preventive maintenance: master and issued PMs
    add("master-pms", 61, "Master PM's", "Print All Master PM ", {}, "Master PM Listing", 0,
        F::PreventiveMaintenance);
    add("issued-pms", 62, "Issued Pm", "All Issued PM's", {}, "All Issued PM Listing", 0, F::PreventiveMaintenance);
    add("issued-pms-by-equipment", 63, "Issued Pm", "Issued PM's By Equipment", {"getissuedpm"},
        "All Issued PM's By Single Equipment [ {equipment} ] Listing", Id, F::PreventiveMaintenance);

    // Equipment listings
    add("equipment-by-location", 64, "Equipment", "Equipment By Location", {"getlocation"},
        "All Equipment By Single Location [ {location} ] Listing", Alt, F::Equipment);
    add("equipment-by-department", 65, "Equipment", "Equipment By Department", {"getdepartment"},
        "All Equipment By Single Department [ {department} ] Listing", Choice, F::Equipment);
    add("equipment-by-supplier", 66, "Equipment", "Equipment By Supplier", {"getequipsupplier"},
        "All Equipment By Single Supplier [ {supplier} ] Listing", Choice, F::Equipment);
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

const ReportEntry *findReportByComponent(const QString &component)
{
    for (const ReportEntry &e : reportCatalogue())
        if (e.component == component)
            return &e;
    return nullptr;
}

bool pickEquipment(TableCursor &equipment, const QString &trimmedText, int params)
{
    Session &s = session();
    if (params & ParamChoice)
        s.ReportChoice = trimmedText;
    equipment.setIndex(QStringLiteral("equipdesc"));
    // Every description sorts at or after an empty one: the first in description order.
    bool found = false;
    if (trimmedText.isEmpty()) {
        equipment.first();
        found = !equipment.isEmpty();
    } else {
        found = equipment.findNearest(UpperText(trimmedText));
    }
    s.ReportEquipId = found ? int(equipment.field(QStringLiteral("equipid")).asInteger()) : 0;
    if (params & ParamEquipCode)
        s.ReportEquipCode = found ? equipment.field(QStringLiteral("equipcode")).asString() : QString();
    return found;
}

} // namespace tamsel::reports
