/*
 * Declares the equipment, alarm, equipment-log and parts-list reports in one map built on first
 * use. Small builders share a column layout among reports that differ only in their filters or in
 * which code they pick by. `machine` makes a column that shows a field of the machine a row's
 * `equipid` points to, looked up in the equipment table. The listing cursor of `equipmentBy` and
 * every machine lookup name the same `ReportTables::EquipmentForLists` table.
 */
#include "reports/equipmentreports.h"
#include "reports/labels.h"
#include "reports/reporttables.h"

namespace tamsel::reports {

namespace {

using namespace build;
using T = FilterTest;
// A short name for the orientation every report in this family uses.
constexpr Orientation Landscape = Orientation::Landscape;

// A field of the machine the row's equipid finds (nearest key) on an equipment index.
ColumnDecl machine(const char *field, const char *title, double width, const char *index)
{
    // The column starts as the row's trimmed `equipid`; the lookup then prints the named equipment
    // field in its place.
    ColumnDecl c = trimmed("equipid", title, width);
    // The index argument differs between callers: the alarm lists pass "IndexName", the log and
    // parts lists pass "equipid".
    c.lookup = LookupDecl{QStringLiteral("equipment"), QString::fromLatin1(index), QString::fromLatin1(field),
                          ReportTables::EquipmentForLists};
    return c;
}

// Equipment by location, department or supplier: the machines in the order of the listing
// cursor's index, the third and fourth columns naming what the report is not by.
ListDecl equipmentBy(const char *field, Param p, const char *third, const char *thirdTitle, const char *fourth,
                     const char *fourthTitle)
{
    // The filter compares the picked field, in capitals, with the report's parameter. Location
    // reports use `Param::AltChoice`, department and supplier reports use `Param::Choice`, and
    // each title's brace name ({alt} or {choice}) follows the same split.
    ListDecl l = list("equipment", "IndexName",
                      cells(0.1, {trimmed("equipcode", "Equipment Codes", 2.0), trimmed("description", "Description", 2.1),
                                  trimmed(third, thirdTitle, 1.0), trimmed(fourth, fourthTitle, 2.1),
                                  trimmed("status", "Status", 1.0), trimmed("warranty", "Warranty", 1.2),
                                  trimmed("warexpire", "Expires ?", 1.0)}),
                      {test(T::UpperEquals, field, p)});
    // The listing walks the `EquipmentForLists` cursor copy, the same one the machine lookups
    // read.
    l.cursorCopy = ReportTables::EquipmentForLists;
    return l;
}

// The alarm lists by date: date, reason, the machine's description.
ListDecl alarmsByDate(const char *dateTitle, QVector<FilterDecl> filters)
{
    // The caller supplies the filters. The by-date lists add a not-completed test; the due-today
    // and due-tomorrow lists test only the date, and their date column is titled "Date" instead of
    // "Issue Date".
    return list("alarm", "IndexName",
                cells(0.6, {trimmed("alarmdate", dateTitle, 0.8), trimmed("reason", "Reason", 4.5),
                            machine("description", "Equipment", 4.5, "IndexName")}),
                std::move(filters));
}

// The log lists by a work-order type or a failure code: the other code is shown in its place.
ListDecl logsByCode(const char *picked, const char *other, const char *otherTitle)
{
    // Filters on the code that was picked and shows the other code in its place. For example,
    // `logsByCode("wotype", "failurecode", "Failcode")` keeps rows whose wotype equals the choice
    // and shows a Failcode column.
    return list("assetlog", "IndexName",
                cells(0.1, {trimmed("logdate", "Log Date", 0.8), trimmed(other, otherTitle, 1.9),
                            column("hours", "Downtime", TabNext, 0.8, Display::HoursMinutes), trimmed("reason", "Reason", 3.6),
                            machine("description", "Equipment", 3.5, "equipid")}),
                {test(T::Equals, picked, Param::Choice)});
}

// The log lists by one date or between two: fail code, type, down time, reason, machine.
ListDecl logsByDate(FilterDecl filter)
{
    // The date itself is not a column; the caller's single filter fixes it, either to one day or
    // to a span between two.
    return list("assetlog", "IndexName",
                cells(0.1, {trimmed("failurecode", "Fail Code", 1.5), trimmed("wotype", "Wotype", 1.4),
                            column("hours", "Downtime", TabNext, 0.8, Display::HoursMinutes), trimmed("reason", "Reason", 3.6),
                            machine("description", "Equipment", 3.5, "equipid")}),
                {std::move(filter)});
}

ListDecl partsListByEquipment()
{
    // Prints the description stored on the parts-list row (`equipdesc`). The all-parts-lists
    // report instead looks the description up through `machine`.
    ListDecl l = list("partslist", "IndexName",
                      cells(0.1, {trimmed("equipdesc", "Equipment", 2.9), trimmed("equippart", "Equipment Part", 6.9),
                                  trimmed("stocknumber", "Stock #", 1.0)}),
                      {test(T::IdEquals, "equipid", Param::EquipId)});
    // Overrides the builder's setting for this list only; all-parts-lists keeps whatever `list`
    // gives.
    l.blankLinesAfterTitles = 0;
    return l;
}

} // namespace

const ReportDecls &equipmentReports()
{
    // Each title's brace names match the parameters its filters read. For example {from} and {to}
    // go with `Param::FromKey` and `Param::ToKey`, and {date} goes with a `FromKey` date test.
    static const ReportDecls d = {
        {"equipment-by-location",
         report("All Equipment By Single Location [ {alt} ] Listing", Landscape,
                equipmentBy("location", Param::AltChoice, "department", "Department", "supplier", "Supplier"))},
        {"equipment-by-department",
         report("All Equipment By Single Department [ {choice} ] Listing", Landscape,
                equipmentBy("department", Param::Choice, "location", "Location", "supplier", "Supplier"))},
        {"equipment-by-supplier",
         report("All Equipment By Single Supplier [ {choice} ] Listing", Landscape,
                equipmentBy("supplier", Param::Choice, "department", "Department", "location", "Location"))},
        // The figures are worked out by the kpi rule above this layer, which registers the body
        // (app/corereports.h).
        {"reliability-figures", titled("Reliability Figures From {from} To {to}", Landscape)},
        {"machine-label", labelReport(QStringLiteral("Machine Label"), LabelKind::Machine, true)},
        {"machine-labels", labelReport(QStringLiteral("Machine Labels"), LabelKind::Machine, false)},

        {"alarms-by-date",
         report("Alarm Listing for [ {date} ]", Landscape,
                alarmsByDate("Issue Date", {test(T::FlagNotSet, "completed"),
                                            test(T::DateOn, "alarmdate", Param::FromKey)}))},
        {"alarms-between-dates",
         report(" Alarm Listing Between [ {from} and {to} ]", Landscape,
                alarmsByDate("Issue Date", {test(T::FlagNotSet, "completed"),
                                            test(T::DateBetween, "alarmdate", Param::FromKey, Param::ToKey)}))},
        // Due today or tomorrow: completed or not.
        {"alarms-due-today",
         report("Alarms for Today. [ {today} ]", Landscape,
                alarmsByDate("Date", {test(T::DateOn, "alarmdate", Param::TodayKey)}))},
        {"alarms-due-tomorrow",
         report("Alarms for  [ {tomorrow} ]", Landscape,
                alarmsByDate("Date", {test(T::DateOn, "alarmdate", Param::TomorrowKey)}))},
        {"alarms-by-equipment",
         report("Alarm's by [ {choice} ] Listing", Landscape,
                list("alarm", "IndexName",
                     cells(0.1, {trimmed("alarmdate", "Date", 0.9), trimmed("reason", "Reason", 4.4),
                                 paramColumn(Param::EquipCode, "Equip.Code", 1.5),
                                 paramColumn(Param::Choice, "Description", 3.8)}),
                     {test(T::FlagNotSet, "completed"), test(T::IdEquals, "equipid", Param::EquipId)}))},
        {"alarms-completed",
         report("Completed Alarm's Listing", Landscape,
                list("alarm", "IndexName",
                     cells(0.1, {trimmed("alarmdate", "Date", 0.9), trimmed("reason", "Reason", 4.4),
                                 machine("equipcode", "Equip.Code", 1.5, "IndexName"),
                                 machine("description", "Description", 3.8, "IndexName")}),
                     {test(T::FlagSet, "completed")}))},

        // The down time prints as it is kept.
        {"all-logs",
         report("All Daily Log Listing", Landscape,
                list("assetlog", "IndexName",
                     cells(0.1, {trimmed("logdate", "Date", 0.8), trimmed("wotype", "WO Type", 1.3),
                                 trimmed("failurecode", "Fail Code", 1.9), column("hours", "DTime", TabNext, 0.5, Display::HoursMinutes),
                                 trimmed("reason", "Reason", 3.8),
                                 machine("description", "Equipment", 2.5, "equipid")})))},
        {"logs-by-equipment",
         report("Log Listing for Equipment [ {choice} ] ", Landscape,
                list("assetlog", "IndexName",
                     cells(0.8, {trimmed("logdate", "Log Date", 1.5), trimmed("wotype", "WO Type", 1.3),
                                 trimmed("failurecode", "Fail Code", 1.9), column("hours", "Down Time", TabNext, 1.0, Display::HoursMinutes),
                                 trimmed("reason", "Reason", 3.8)}),
                     {test(T::IdEquals, "equipid", Param::EquipId)}))},
        {"logs-by-work-order-type",
         report("Log by [ {choice} ] Listing", Landscape, logsByCode("wotype", "failurecode", "Failcode"))},
        {"logs-by-failure-code",
         report("Log by [ {choice} ] Listing", Landscape, logsByCode("failurecode", "wotype", "Wotype"))},
        {"logs-by-date",
         report("All Log Listing for [{date} ]", Landscape, logsByDate(test(T::DateOn, "logdate", Param::FromKey)))},
        {"logs-between-dates",
         report("All Log Listing between [{from} ] and [ {to} ]", Landscape,
                logsByDate(test(T::DateBetween, "logdate", Param::FromKey, Param::ToKey)))},

        {"all-parts-lists",
         report("All Parts List Listing", Landscape,
                list("partslist", "IndexName",
                     cells(0.1, {machine("description", "Equipment", 2.9, "equipid"),
                                 trimmed("equippart", "Equipment Part", 6.9), trimmed("stocknumber", "Stock #", 1.0)})))},
        {"parts-list-by-equipment",
         report("Parts List for Equipment [ {choice} ]", Landscape, partsListByEquipment())},
    };
    // The same map is returned on every call.
    return d;
}

} // namespace tamsel::reports
