#include "reports/equipmentreports.h"
#include "reports/reporttables.h"

#include <map>

namespace tamsel::reports {

namespace {

using C = ColumnDecl;
using T = FilterTest;

// Cells from a first position, each next one right after the one before.
QVector<ColumnDecl> cells(double first, QVector<ColumnDecl> columns)
{
    for (int i = 0; i < columns.size(); ++i)
        columns[i].position = i == 0 ? first : TabNext;
    return columns;
}

C text(const char *field, const char *title, double width)
{
    C c;
    c.field = QString::fromLatin1(field);
    c.title = QString::fromLatin1(title);
    c.width = width;
    c.display = Display::Trimmed;
    return c;
}

C param(Param p, const char *title, double width)
{
    C c;
    c.title = QString::fromLatin1(title);
    c.width = width;
    c.param = p;
    return c;
}

// A field of the machine the row's equipid finds (nearest key) on an equipment index.
C machine(const char *field, const char *title, double width, const char *index)
{
    C c = text("equipid", title, width);
    c.lookup = LookupDecl{QStringLiteral("equipment"), QString::fromLatin1(index), QString::fromLatin1(field),
                          ReportTables::EquipmentForLists};
    return c;
}

ListDecl list(const char *table, const char *index, QVector<ColumnDecl> columns, QVector<FilterDecl> filters)
{
    ListDecl l;
    l.table = QString::fromLatin1(table);
    l.index = QString::fromLatin1(index);
    l.columns = std::move(columns);
    l.filters = std::move(filters);
    return l;
}

FilterDecl test(T t, const char *field, Param p = Param::None, Param p2 = Param::None)
{
    return FilterDecl{t, QString::fromLatin1(field), p, p2};
}

// Equipment by location, department or supplier: the machines in the order of the listing
// cursor's index, the third and fourth columns naming what the report is not by.
ListDecl equipmentBy(const char *field, Param p, const char *third, const char *thirdTitle, const char *fourth,
                     const char *fourthTitle)
{
    ListDecl l = list("equipment", "IndexName",
                      cells(0.1, {text("equipcode", "Equipment Codes", 2.0), text("description", "Description", 2.1),
                                  text(third, thirdTitle, 1.0), text(fourth, fourthTitle, 2.1),
                                  text("status", "Status", 1.0), text("warranty", "Warranty", 1.2),
                                  text("warexpire", "Expires ?", 1.0)}),
                      {test(T::UpperEquals, field, p)});
    l.cursorCopy = ReportTables::EquipmentForLists;
    return l;
}

// The alarm lists by date: date, reason, the machine's description.
ListDecl alarmsByDate(const char *dateTitle, QVector<FilterDecl> filters)
{
    return list("alarm", "IndexName",
                cells(0.6, {text("alarmdate", dateTitle, 0.8), text("reason", "Reason", 4.5),
                            machine("description", "Equipment", 4.5, "IndexName")}),
                std::move(filters));
}

const std::map<QString, ListDecl> &bodies()
{
    static const std::map<QString, ListDecl> b = [] {
        std::map<QString, ListDecl> m;
        m["equipment-by-location"] =
            equipmentBy("location", Param::AltChoice, "department", "Department", "supplier", "Supplier");
        m["equipment-by-department"] =
            equipmentBy("department", Param::Choice, "location", "Location", "supplier", "Supplier");
        m["equipment-by-supplier"] =
            equipmentBy("supplier", Param::Choice, "department", "Department", "location", "Location");

        m["alarms-by-date"] = alarmsByDate("Issue Date", {test(T::FlagNotSet, "completed"),
                                                          test(T::DateOn, "alarmdate", Param::FromKey)});
        m["alarms-between-dates"] =
            alarmsByDate("Issue Date", {test(T::FlagNotSet, "completed"),
                                        test(T::DateBetween, "alarmdate", Param::FromKey, Param::ToKey)});
        // Due today or tomorrow: completed or not.
        m["alarms-due-today"] = alarmsByDate("Date", {test(T::DateOn, "alarmdate", Param::TodayKey)});
        m["alarms-due-tomorrow"] = alarmsByDate("Date", {test(T::DateOn, "alarmdate", Param::TomorrowKey)});
        m["alarms-by-equipment"] =
            list("alarm", "IndexName",
                 cells(0.1, {text("alarmdate", "Date", 0.9), text("reason", "Reason", 4.4),
                             param(Param::EquipCode, "Equip.Code", 1.5), param(Param::Choice, "Description", 3.8)}),
                 {test(T::FlagNotSet, "completed"), test(T::IdEquals, "equipid", Param::EquipId)});
        m["alarms-completed"] =
            list("alarm", "IndexName",
                 cells(0.1, {text("alarmdate", "Date", 0.9), text("reason", "Reason", 4.4),
                             machine("equipcode", "Equip.Code", 1.5, "IndexName"),
                             machine("description", "Description", 3.8, "IndexName")}),
                 {test(T::FlagSet, "completed")});

        // The down time prints as it is kept.
        m["all-logs"] = list("assetlog", "IndexName",
                             cells(0.1, {text("logdate", "Date", 0.8), text("wotype", "WO Type", 1.3),
                                         text("failurecode", "Fail Code", 1.9), text("hours", "DTime", 0.5),
                                         text("reason", "Reason", 3.8),
                                         machine("description", "Equipment", 2.5, "equipid")}),
                             {});
        m["logs-by-equipment"] =
            list("assetlog", "IndexName",
                 cells(0.8, {text("logdate", "Log Date", 1.5), text("wotype", "WO Type", 1.3),
                             text("failurecode", "Fail Code", 1.9), text("hours", "Down Time", 1.0),
                             text("reason", "Reason", 3.8)}),
                 {test(T::IdEquals, "equipid", Param::EquipId)});
        m["logs-by-work-order-type"] =
            list("assetlog", "IndexName",
                 cells(0.1, {text("logdate", "Log Date", 0.8), text("failurecode", "Failcode", 1.9),
                             text("hours", "Downtime", 0.8), text("reason", "Reason", 3.6),
                             machine("description", "Equipment", 3.5, "equipid")}),
                 {test(T::Equals, "wotype", Param::Choice)});
        m["logs-by-failure-code"] =
            list("assetlog", "IndexName",
                 cells(0.1, {text("logdate", "Log Date", 0.8), text("wotype", "Wotype", 1.9),
                             text("hours", "Downtime", 0.8), text("reason", "Reason", 3.6),
                             machine("description", "Equipment", 3.5, "equipid")}),
                 {test(T::Equals, "failurecode", Param::Choice)});
        const QVector<ColumnDecl> byDate =
            cells(0.1, {text("failurecode", "Fail Code", 1.5), text("wotype", "Wotype", 1.4),
                        text("hours", "Downtime", 0.8), text("reason", "Reason", 3.6),
                        machine("description", "Equipment", 3.5, "equipid")});
        m["logs-by-date"] = list("assetlog", "IndexName", byDate, {test(T::DateOn, "logdate", Param::FromKey)});
        m["logs-between-dates"] = list("assetlog", "IndexName", byDate,
                                       {test(T::DateBetween, "logdate", Param::FromKey, Param::ToKey)});

        m["all-parts-lists"] = list("partslist", "IndexName",
                                    cells(0.1, {machine("description", "Equipment", 2.9, "equipid"),
                                                text("equippart", "Equipment Part", 6.9),
                                                text("stocknumber", "Stock #", 1.0)}),
                                    {});
        ListDecl one = list("partslist", "IndexName",
                            cells(0.1, {text("equipdesc", "Equipment", 2.9), text("equippart", "Equipment Part", 6.9),
                                        text("stocknumber", "Stock #", 1.0)}),
                            {test(T::IdEquals, "equipid", Param::EquipId)});
        one.blankLinesAfterTitles = 0;
        m["parts-list-by-equipment"] = one;
        return m;
    }();
    return b;
}

} // namespace

ListDecl equipmentReportBody(const QString &name) { return bodies().at(name); }

} // namespace tamsel::reports
