#include "reports/peoplereports.h"

#include "app/helpers.h"
#include "app/session.h"
#include "data/tablecursor.h"
#include "reports/reporttables.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace tamsel {

QString yearsOfServiceText(const QString &hireDateText, const QString &todayText)
{
    // DateDiffDays takes only valid, non-blank dates: anything else gets no years.
    if (hireDateText.trimmed().isEmpty() || !IsValidDateText(hireDateText) || !IsValidDateText(todayText))
        return QString();
    const double years = std::fabs(DateDiffDays(hireDateText, todayText) / 365.25);
    return NumberText(years, 0);
}

QString yearsOfServiceText(const QString &hireDateText) { return yearsOfServiceText(hireDateText, TodayText()); }

} // namespace tamsel

namespace tamsel::reports {

namespace {

using namespace build;

// ------------------------------------------------------------------ dated entries

// An entry of a log: a boxed cell with "Date : " and the date, an empty line, the memo's
// lines (each trimmed) in a wide unboxed cell, and the 200-dash rule that closes the entry
// and counts it.  The daily log and the listing of every incident print this way.
struct EntryDecl {
    QString table, index, dateField, memoField;
    double dateWidth = 1.1;          // the date cell, at 0.2 inch
    double memoLeft = 0.2;           // the memo cell, 7.9 inches wide
    QVector<FilterDecl> filters;     // entries passed over are counted as skipped
    bool currentOnly = false;        // only the entry the cursor stands on, without the rule or a count
    bool todayOrLatest = false;      // only today's entry, else the latest (saying so); as currentOnly
};

// The daily log's entry of today (the last one entered when there are several), else the
// latest by date; none when the log is empty.
struct ChosenEntry {
    QString date, text;
    bool today = false;
};

std::optional<ChosenEntry> todayOrLatestEntry(Database &db, const QString &todayKey)
{
    std::optional<ChosenEntry> today, latest;
    QString latestKey;
    walkFast(db, QStringLiteral("dailylog"), QStringLiteral("indexname"),
             {QStringLiteral("log_date"), QStringLiteral("Log_info")}, QString(), {}, [&](const RecordView &row) {
                 const QString key = row.isNull(0) ? QString() : DateKeyFromIso(row.stored(0));
                 const ChosenEntry entry{row.text(0), row.text(1), key == todayKey};
                 if (entry.today)
                     today = entry;
                 if (!latest || key >= latestKey) {
                     latest = entry;
                     latestKey = key;
                 }
             });
    return today ? today : latest;
}
// Every entry is read straight from the store in the index's order, its text with it (a
// cursor would read each entry's text on its own); the one entry a screen shows is read
// from the screen's cursor.

void printEntries(PageEngine &engine, const EntryDecl &decl, ReportTables &tables, const ParamValues &params)
{
    resetRecordCounters();
    engine.ClearTabs();
    engine.SetTab(decl.memoLeft, Justify::Left, 7.9, CellMargin, BoxNone, 0);
    engine.SaveTabs(2);
    // The date cell is made wide enough for its text when the font needs more than the width
    // the layout gives (1.1 inches cuts the year off in a font of Arial's widths).
    const double needed = engine.TextWidth(QStringLiteral("Date : 00/00/0000")) + 2 * CellMargin / 100.0;
    const double dateWidth = std::max(decl.dateWidth, std::ceil(needed * 10.0) / 10.0);
    engine.ClearTabs();
    engine.SetTab(0.2, Justify::Left, dateWidth, CellMargin, BoxAll, 0);
    engine.SaveTabs(1);

    QStringList fields{decl.dateField, decl.memoField};
    QVector<int> tests;
    for (const FilterDecl &f : decl.filters) {
        if (!fields.contains(f.field, Qt::CaseInsensitive))
            fields << f.field;
        tests << fields.indexOf(f.field);
    }
    const auto printEntry = [&](const QString &date, const QString &text) {
        keepFooterClear(engine);
        engine.RestoreTabs(1);
        engine.PrintTab(QStringLiteral("Date : ") + TrimTrailing(date));
        engine.CrLf();
        engine.CrLf();
        engine.RestoreTabs(2);
        for (const QString &line : memoLines(text)) {
            keepFooterClear(engine);
            engine.RestoreTabs(2);
            engine.PrintTab(line);
            engine.CrLf();
        }
        engine.RestoreTabs(1);
    };
    const RecordFn offer = [&](const RecordView &row) {
        if (!passes(decl.filters, tests, row, params)) {
            ++session().RecordsSkipped;
            return;
        }
        printEntry(row.text(0), row.text(1));
        if (decl.currentOnly)
            return;
        keepFooterClear(engine);
        engine.PrintCenter(RepeatChar(QLatin1Char('-'), 200), engine.GetPageWidth() / 2.0);
        engine.CrLf();
        ++session().RecordsProcessed;
    };
    if (decl.todayOrLatest) {
        const std::optional<ChosenEntry> entry = todayOrLatestEntry(tables.database(), params.todayKey);
        if (!entry)
            return;
        if (!entry->today) {
            engine.Println(QStringLiteral("There is no entry for today (%1): the latest entry is printed.")
                               .arg(DateFromKey(params.todayKey)));
            engine.CrLf();
        }
        printEntry(entry->date, entry->text);
    } else if (decl.currentOnly) {
        withCurrentRecord(tables.cursor(decl.table, decl.index), fields, offer);
    } else {
        walkFast(tables.database(), decl.table, decl.index, fields, QString(), {}, offer);
        // Like every report over a table, the run leaves it on its first record.
        tables.cursor(decl.table, decl.index).first();
    }
}

BodyFunction entries(EntryDecl decl)
{
    return [decl](PageEngine &engine, ReportTables &tables, const ParamValues &params) {
        printEntries(engine, decl, tables, params);
    };
}

// The entries of a table on its "indexname" index: the date field and the memo field.
EntryDecl entriesOf(const char *table, const char *dateField, const char *memoField)
{
    EntryDecl d;
    d.table = QString::fromLatin1(table);
    d.index = QStringLiteral("indexname");
    d.dateField = QString::fromLatin1(dateField);
    d.memoField = QString::fromLatin1(memoField);
    return d;
}

EntryDecl dailyLog() { return entriesOf("dailylog", "log_date", "Log_info"); }

EntryDecl dailyLogBetween(double memoLeft)
{
    EntryDecl d = dailyLog();
    d.dateWidth = 1.3;
    d.memoLeft = memoLeft;
    d.filters = {{FilterTest::DateBetween, QStringLiteral("log_date"), Param::FromKey, Param::ToKey}};
    return d;
}

EntryDecl dailyLogCurrent()
{
    EntryDecl d = dailyLog();
    d.currentOnly = true;
    return d;
}

// Today's entry, else the latest, whichever entry the cursor stands on; its date is the one
// the title names.
ReportDecl todaysLog()
{
    EntryDecl entry = dailyLog();
    entry.todayOrLatest = true;
    ReportDecl d = titled("Single Log Listing for [ {record:log_date} ]", Orientation::Portrait);
    d.body = entries(std::move(entry));
    d.pickedRecord = [](ReportTables &tables, const ParamValues &params, const QString &field) {
        const std::optional<ChosenEntry> chosen = todayOrLatestEntry(tables.database(), params.todayKey);
        return chosen && field.compare(QLatin1String("log_date"), Qt::CaseInsensitive) == 0 ? chosen->date
                                                                                              : QString();
    };
    return d;
}

// ------------------------------------------------------------------ employees

ListDecl seniorityList()
{
    ListDecl l = list("employee", "indexname",
                      {column("emp_name", "Employee", 0.2, 2.0), column("emp_hiredate", "Hired", TabNext, 0.9),
                       column("emp_phone", "Phone", TabNext, 1.1), column("emp_department", "Department", TabNext, 1.6),
                       column("emp_trade", "Trade", TabNext, 1.4),
                       column("emp_hiredate", "Years", TabNext, 0.8, Display::ServiceYears)});
    l.blankLinesAfterTitles = 2;
    l.path = ReadPath::Fast;   // by name whatever order the employee screen stands in
    return l;
}

// The card of an employee or an incident: a boxed label cell at 0.2 inch, 2 inches wide, the
// boxed value beside it, 5.9 wide; a new page when fewer than 18 lines are left.
CardDecl card(const char *table, int blankLinesAfter, QVector<CardLine> lines)
{
    CardDecl c = cards(table, "indexname", 0.2, 2.0, 5.9, std::move(lines));
    c.layout.blankLinesAfter = blankLinesAfter;
    c.layout.linesLeftRule = 18;
    return c;
}

CardDecl employeeCards()
{
    constexpr Display Text = Display::Text;
    CardDecl c = card("employee", 1,
                      {line("Employee Name", "emp_name", Text), memo("emp_address"),
                       line("Employee Phone", "emp_phone", Text), line("Employee Department", "emp_department", Text),
                       line("Employee Trade", "emp_trade", Text), line("Employee Hourly Rate", "emp_stpay", Display::Money),
                       line("Employee OT Rate 1", "emp_ot1", Display::Money),
                       line("Employee OT Rate 2", "emp_ot2", Display::Money),
                       line("Employee Hire Date", "emp_hiredate", Text),
                       line("Years Of Service", "emp_hiredate", Display::ServiceYearsBlank)});
    c.path = ReadPath::Fast;   // by name whatever order the employee screen stands in
    return c;
}

CardDecl employeeCardsWhere(const char *field)
{
    CardDecl c = employeeCards();
    c.filters = {test(FilterTest::Equals, field, Param::Choice)};
    c.layout.countSkipped = true;
    return c;
}

CardDecl singleEmployee()
{
    CardDecl c = employeeCards();
    c.currentRecordOnly = true;
    return c;
}

// ------------------------------------------------------------------ incidents

// The incident's text goes under the card from its left edge, 7.9 inches wide.
CardDecl incidentCards(FilterDecl filter)
{
    constexpr Display Text = Display::Text;
    CardDecl c = card("incident", 2,
                      {line("Employee Name", "inc_emp", Text), line("Incident Date", "inc_date", Text),
                       line("Incident Time", "inc_time", Text), line("Incident Type", "inc_style", Text),
                       memo("inc_incident")});
    c.layout.memoFromLeft = true;
    c.layout.memoWidth = 7.9;
    c.path = ReadPath::Fast;   // with each incident's text, in one read
    c.layout.countSkipped = true;
    c.filters = {std::move(filter)};
    return c;
}

EntryDecl allIncidents() { return entriesOf("incident", "inc_date", "inc_incident"); }

// Each type on a line of its own, with the first of its incidents beside it and the others
// under it; every incident is looked at once for every type.
GroupDecl incidentsByType()
{
    GroupDecl g;
    g.outerTable = QStringLiteral("types");
    g.outerIndex = QStringLiteral("IndexName");
    g.outerColumns = {column("type", "", 0.1, 2.0, Display::Trimmed)};
    g.innerTable = QStringLiteral("incident");
    g.innerIndex = QStringLiteral("indexname");
    g.innerColumns = {column("inc_emp", "", 2.1, 2.0, Display::Trimmed),
                      column("inc_date", "", TabNext, 1.0, Display::Trimmed),
                      column("inc_time", "", TabNext, 1.2, Display::Trimmed)};
    g.outerKey = QStringLiteral("type");
    g.innerLink = QStringLiteral("inc_style");
    g.countInnerRows = false;
    g.shadeInnerRows = false;
    g.firstInnerOnOuterLine = true;
    g.linesLeftRule = 5;
    g.path = ReadPath::Fast;   // the store hands over only the incidents that may be of the type
    return g;
}

// ------------------------------------------------------------------ refused access

ListDecl exceptions()
{
    return list("exception", "primaryindex",
                {column("excep_date", "Date #", 0.1, 1.0), column("excep_thing", "Error", TabNext, 4.7),
                 column("excep_where", "Where", TabNext, 4.7)});
}

// A report printing dated entries: its title; the record a {record:...} title names is the
// entry's.
ReportDecl entryReport(const char *title, EntryDecl entry, bool noFooter = false)
{
    ReportDecl d = titled(title, Orientation::Portrait);
    d.recordTable = entry.table;
    d.recordIndex = entry.index;
    d.body = entries(std::move(entry));
    d.noFooter = noFooter;
    return d;
}

} // namespace

const ReportDecls &peopleReports()
{
    constexpr Orientation Portrait = Orientation::Portrait;
    static const ReportDecls d = {
        {"todays-log", todaysLog()},
        {"this-days-log", entryReport("Single Log Listing for [ {record:log_date} ]", dailyLogCurrent(), true)},
        {"complete-log", entryReport("Complete Log Listing", dailyLog())},
        {"log-between-dates", entryReport(" Log Listing Between [ {from} and {to} ]", dailyLogBetween(0.2))},
        {"daily-log-between-dates", entryReport(" Log Listing Between [ {from} and {to} ]", dailyLogBetween(0.1))},
        {"seniority-list", report("Employee Senority Listing", Portrait, seniorityList())},
        {"all-employees", report("All Employee Listing", Portrait, employeeCards())},
        {"employees-by-department",
         report("All Employee's By [ {choice}] ", Portrait, employeeCardsWhere("emp_department"))},
        {"employees-by-trade", report("All Employee's By [ {choice}] ", Portrait, employeeCardsWhere("emp_trade"))},
        {"single-employee", report("Single Employee [ {record:emp_name}] ", Portrait, singleEmployee())},
        {"all-incidents", entryReport("Incident/Accident Listing", allIncidents())},
        {"incidents-by-employee",
         report("All Incident's By Employee [ {choice}] ", Portrait,
                incidentCards(test(FilterTest::Equals, "inc_emp", Param::Choice)))},
        {"incidents-between-dates",
         report(" Safety Listing Between [ {from} and {to} ]", Portrait,
                incidentCards(test(FilterTest::DateBetween, "inc_date", Param::FromKey, Param::ToKey)))},
        {"incidents-by-type", report("Incident Listing By Types", Portrait, incidentsByType())},
        {"exceptions", report("Exception Error Report", Orientation::Landscape, exceptions())},
    };
    return d;
}

} // namespace tamsel::reports
