/*
 * Holds the rules for each parameter entry box of the report screens and applies a box's entry to
 * the shared session. buildRules() makes the table once; boxRules() keeps it for the life of the
 * program, and boxRule() and findBoxRule() look a rule up by id or by screen and name. When a box
 * is left, leaveBox() checks a blank entry against the rule's blank rule. It then writes dates as
 * yyyyMMdd keys, and list picks as choice texts or, through pickEquipment(), as a machine's id and
 * code. findNamedEquipment() turns typed text into one machine by exact code, then exact
 * description, or else lists the nearest names by edit distance.
 */
#include "reports/reportparams.h"

#include "app/helpers.h"
#include "app/session.h"
#include "data/database.h"
#include "data/tablecursor.h"
#include "reports/reportdecl.h"
#include "reports/reporttables.h"

#include <algorithm>

namespace tamsel::reports {

QString screenName(Screen screen)
{
    // An unlisted Screen value falls through to an empty name.
    switch (screen) {
    case Screen::Reports: return QStringLiteral("Reports screen");
    case Screen::PickList: return QStringLiteral("pick-list screen");
    case Screen::Employee: return QStringLiteral("employee screen");
    case Screen::DailyLog: return QStringLiteral("daily-log screen");
    case Screen::Inventory: return QStringLiteral("inventory screen");
    case Screen::Supplier: return QStringLiteral("supplier screen");
    case Screen::Equipment: return QStringLiteral("equipment screen");
    case Screen::PurchaseOrders: return QStringLiteral("purchase-orders screen");
    }
    return QString();
}

namespace {

// These texts are shown as they stand when a box under BlankRule::Message is left blank. BlankDate
// goes to every date box with that rule.
const QString BlankDate = QStringLiteral("Blank Date!.  Please select a Date");
const QString BlankEquipment = QStringLiteral("Blank Equipment.  Please re-select an Equipment from list.");
const QString BlankFailure = QStringLiteral("Blank Failure Code.  Please re-select a Fail code from list.");
const QString BlankOriginator = QStringLiteral("Blank Employee.  Please re-select an Employee from list.");
const QString BlankTrade = QStringLiteral("Blank Trade.  Please re-select a Trade from list.");
const QString BlankWoType = QStringLiteral("Blank WOrk Order Type.  Please re-select a Type from list.");
const QString BlankSupplier = QStringLiteral("Blank Supplier.  Please select a Supplier");

// Rules are pushed in the order below. Lookups return the first match, so the order matters only
// where keys repeat.
std::vector<BoxRule> buildRules()
{
    using B = BoxId;
    const BoxKind D = BoxKind::Date, L = BoxKind::List;
    const int From = ParamFrom, To = ParamTo, Choice = ParamChoice, Alt = ParamAltChoice, Id = ParamEquipId,
              Code = ParamEquipCode;
    const int Pm = ReportTables::EquipmentForPm, Lists = ReportTables::EquipmentForLists;
    const BlankRule None = BlankRule::NoCheck, Beep = BlankRule::Beep, Say = BlankRule::Message;
    const Screen R = Screen::Reports;
    const QString equipment = QStringLiteral("equipment"), description = QStringLiteral("description");

    std::vector<BoxRule> r;
    // Date rules have no table or field and carry BlankDate only under Message. They may list
    // steps in before, and they always use the list copy of the equipment table.
    auto date = [&](B id, const char *name, const char *label, int sets, BlankRule blank,
                    std::vector<BoxStep> steps, std::vector<BoxStep> before = {}, Screen screen = Screen::Reports) {
        r.push_back(BoxRule{id, screen, QString::fromLatin1(name), QString::fromLatin1(label), D, QString(), QString(),
                            sets, blank, blank == Say ? BlankDate : QString(), std::move(steps), std::move(before), {},
                            Lists});
    };
    // List rules always belong to the Reports screen and have no before steps. copy picks the
    // equipment cursor pickEquipment() searches, the list copy unless given.
    auto list = [&](B id, const char *name, const char *label, const QString &table, const QString &field, int sets,
                    BlankRule blank, const QString &message, std::vector<BoxStep> steps,
                    int copy = ReportTables::EquipmentForLists) {
        r.push_back(BoxRule{id, R, QString::fromLatin1(name), QString::fromLatin1(label), L, table, field, sets, blank,
                            message, std::move(steps), {}, {}, copy});
    };
    const QString department = QStringLiteral("department"), trades = QStringLiteral("trades"),
                  employee = QStringLiteral("employee"), empName = QStringLiteral("emp_name"),
                  supplier = QStringLiteral("supplier"), supName = QStringLiteral("sup_name"),
                  wotype = QStringLiteral("wotype"), failurecode = QStringLiteral("failurecode"),
                  location = QStringLiteral("location");

    // Daily Log
    date(B::startdate, "startdate", "Starting Date : ", From, Beep, {showBox(B::enddate), focusBox(B::enddate)});
    // onChange is set through r.back() after the push, since neither helper takes it; changing the
    // start date shows the end box.
    r.back().onChange = {showBox(B::enddate)};
    date(B::enddate, "enddate", "Ending Date : ", To, Beep, {hideBox(B::startdate), HideSelf, RunReport});
    // Employee
    list(B::sDBLookupComboBox1, "sDBLookupComboBox1", "Select a Department : ", department, department, Choice, None,
         QString(), {RunReport, HideSelf});
    list(B::sDBLookupComboBox2, "sDBLookupComboBox2", "Select a Trade : ", trades, trades, Choice, None, QString(),
         {RunReport, HideSelf});
    // Safety
    list(B::sDBLookupComboBox3, "sDBLookupComboBox3", "Select an Employee : ", employee, empName, Choice, Say,
         QStringLiteral("Blank.  Invalid Input. Try again."), {HideSelf, RunReport});
    date(B::fdsafety, "fdsafety", "From Date : ", From, Say, {focusBox(B::tdsafety)});
    date(B::tdsafety, "tdsafety", "To Date : ", To, Say, {HideSelf, Repaint, RunReport}, {hideBox(B::fdsafety)});
    // Inventory
    list(B::getsupplier, "getsupplier", "Select a supplier : ", supplier, supName, Alt, Say, BlankSupplier,
         {RunReport, HideSelf});
    // Equipment
    list(B::getlocation, "getlocation", "Select a Location : ", location, location, Alt, Say,
         QStringLiteral("Blank Location.  Please select a Location"), {HideSelf, RunReport});
    list(B::getdepartment, "getdepartment", "Select a  Department : ", department, department, Choice, Say,
         QStringLiteral("Blank Department.  Please re-select a Department from list."), {RunReport, HideSelf});
    list(B::getequipsupplier, "getequipsupplier", "Select a Supplier : ", supplier, supName, Choice, Say,
         BlankSupplier, {HideSelf, RunReport});
    // Alarms
    date(B::abdstartdate, "abdstartdate", "Select Date : ", From, Say, {RunReport, HideSelf});
    date(B::bdstartdate, "bdstartdate", "Start Date : ", From, Say, {focusBox(B::bdenddate)});
    date(B::bdenddate, "bdenddate", "End Date : ", To, Say, {RunReport, hideBox(B::bdstartdate), HideSelf});
    // Choice | Id | Code stores the typed text as ReportChoice, and the matched machine's id and
    // code in the session.
    list(B::alarnmbyEquipment, "alarnmbyEquipment", "By Equipment : ", equipment, description, Choice | Id | Code,
         Say, BlankEquipment, {RunReport, HideSelf});
    // Logs
    list(B::logbyequipment, "logbyequipment", "Select Equipment : ", equipment, description, Choice | Id, Say,
         BlankEquipment, {RunReport, HideSelf});
    list(B::logbywortpe, "logbywortpe", "Select A Work Order Type : ", wotype, wotype, Choice, Say,
         QStringLiteral("Blank Work Order Type.  Please re-select a Type from list."), {RunReport, HideSelf});
    list(B::logbyfailurecode, "logbyfailurecode", "Select Failure Code : ", failurecode, failurecode, Choice, Say,
         BlankFailure, {RunReport, HideSelf});
    date(B::getsingledate, "getsingledate", "A Single Date : ", From, Say, {RunReport, HideSelf});
    date(B::logstartdate, "logstartdate", "Start Date : ", From, Say, {HideSelf, focusBox(B::Logenddate)});
    date(B::Logenddate, "Logenddate", "End Date : ", To, Say, {RunReport, HideSelf});
    // Parts List
    list(B::plbtequipment, "plbtequipment", "Select an Equipment : ", equipment, description, Choice | Id, Say,
         BlankEquipment, {RunReport, HideSelf});
    // Issued and closed PMs: the first equipment cursor
    list(B::getissuedpm, "getissuedpm", "Select an Equipment Name : ", equipment, description, Id, None, QString(),
         {RunReport, HideSelf}, Pm);
    // Both PM boxes search the PM copy of the equipment table with no blank check, so a blank
    // entry picks the first machine in description order.
    list(B::getequip, "getequip", "Select an Equipment Description : ", equipment, description, Id, None, QString(),
         {RunReport, HideSelf}, Pm);
    // Work Orders (Open)
    date(B::getdingledate, "getdingledate", "Select a Date : ", From, Say, {RunReport, HideSelf});
    date(B::getstartdate, "getstartdate", "Start Date : ", From, Say, {HideSelf, focusBox(B::getenddate)});
    date(B::getenddate, "getenddate", "End Date : ", To, Say, {RunReport, HideSelf});
    list(B::getbyequipment, "getbyequipment", "By Equipment : ", equipment, description, Choice | Id, Say,
         BlankEquipment, {RunReport, HideSelf});
    list(B::getbywotype, "getbywotype", "By Work Order Type : ", wotype, wotype, Choice, Say, BlankWoType,
         {RunReport, HideSelf});
    list(B::getbyfailcode, "getbyfailcode", "By Failure Code : ", failurecode, failurecode, Choice, Say, BlankFailure,
         {RunReport, HideSelf});
    list(B::getbyoriinator, "getbyoriinator", "By Originator : ", employee, empName, Choice, Say, BlankOriginator,
         {RunReport, HideSelf});
    list(B::getbytrade, "getbytrade", "By Trade : ", trades, trades, Choice, Say, BlankTrade, {RunReport, HideSelf});
    // Closed Work Orders
    date(B::acwsingle, "acwsingle", "Select a Date : ", From, Say, {RunReport, HideSelf});
    date(B::acwstartdate, "acwstartdate", "Start Date : ", From, Say, {HideSelf, focusBox(B::acwenddate)});
    date(B::acwenddate, "acwenddate", "End Date : ", To, Say, {RunReport, HideSelf});
    list(B::acwbyequipment, "acwbyequipment", "By Equipment : ", equipment, description, Choice | Id, Say,
         BlankEquipment, {RunReport, HideSelf});
    list(B::acwbywotype, "acwbywotype", "By Work Order Type : ", wotype, wotype, Choice, Say, BlankWoType,
         {RunReport, HideSelf});
    list(B::acwbyfailcode, "acwbyfailcode", "By Failure Code : ", failurecode, failurecode, Choice, Say, BlankFailure,
         {RunReport, HideSelf});
    list(B::acworiginator, "acworiginator", "By Originator : ", employee, empName, Choice, Say, BlankOriginator,
         {RunReport, HideSelf});
    list(B::acwbytrade, "acwbytrade", "By Trade : ", trades, trades, Choice, Say, BlankTrade, {RunReport, HideSelf});
    // Equipment: the reliability figures over a period, for one machine or (left blank) every one
    date(B::kpistartdate, "kpistartdate", "Figures From : ", From, Say, {focusBox(B::kpienddate)});
    date(B::kpienddate, "kpienddate", "Figures To : ", To, Say, {focusBox(B::kpiequipment)});
    // AllEquipment lets a blank entry stand for every machine. Leaving this box also hides both
    // date boxes.
    list(B::kpiequipment, "kpiequipment", "Equipment (blank: all) : ", equipment, description, Id | Code,
         BlankRule::AllEquipment, QString(), {RunReport, hideBox(B::kpistartdate), hideBox(B::kpienddate), HideSelf});

    // The daily-log screen's own pair: a blank entry beeps; the end date hides both and runs.
    date(B::logScreenStart, "startdate", "Starting Date : ", From, Beep,
         {showBox(B::logScreenEnd), focusBox(B::logScreenEnd)}, {}, Screen::DailyLog);
    // These reuse the names startdate and enddate on the DailyLog screen; findBoxRule() tells them
    // apart from the Reports pair by their screen.
    r.back().onChange = {showBox(B::logScreenEnd)};
    date(B::logScreenEnd, "enddate", "Ending Date : ", To, Beep,
         {hideBox(B::logScreenStart), HideSelf, RunReport}, {}, Screen::DailyLog);

    // The purchase-orders screen's receipts between two days.
    date(B::poReceiptsStart, "receiptsstart", "Starting Date : ", From, Say, {focusBox(B::poReceiptsEnd)}, {},
         Screen::PurchaseOrders);
    // The end box only runs the report; it hides no box.
    date(B::poReceiptsEnd, "receiptsend", "Ending Date : ", To, Say, {RunReport}, {}, Screen::PurchaseOrders);
    return r;
}

} // namespace

const std::vector<BoxRule> &boxRules()
{
    // Built on the first call only (a function-local static) and never changed afterwards, so
    // references and pointers into the table stay valid.
    static const std::vector<BoxRule> rules = buildRules();
    return rules;
}

const BoxRule &boxRule(BoxId id)
{
    // A linear search; the first rule with the id wins.
    for (const BoxRule &r : boxRules())
        if (r.id == id)
            return r;
    // An id without a rule throws TamselError naming its number.
    throw TamselError(QStringLiteral("No parameter box %1.").arg(int(id)));
}

const BoxRule *findBoxRule(Screen screen, const QString &name)
{
    for (const BoxRule &r : boxRules())
        if (r.screen == screen && r.name == name)
            return &r;
    // Returns nullptr when the screen has no box of that name; otherwise the pointer points into
    // the static table.
    return nullptr;
}

const QString NotADateText = QStringLiteral("\"%1\" is not a valid date.");

namespace {

BoxExit refused(const BoxRule &rule)
{
    BoxExit exit;
    // The exit carries the rule's own blank reaction and message; accepted keeps BoxExit's
    // default.
    exit.refusal = rule.blank;
    exit.message = rule.message;
    return exit;
}

} // namespace

BoxExit notADate(const QString &shown)
{
    BoxExit exit;
    // Text that is present but not a date is always answered with a message, even for a box whose
    // blank rule only beeps.
    exit.refusal = BlankRule::Message;
    exit.message = NotADateText.arg(shown.trimmed());
    return exit;
}

BoxExit leaveBox(const BoxRule &rule, const QDate &date, ReportTables &)
{
    // An invalid date stands for a blank entry. Under NoCheck it is accepted and empties the keys
    // the box sets.
    if (!date.isValid() && rule.blank != BlankRule::NoCheck)
        return refused(rule);
    Session &s = session();
    // yyyyMMdd keys are eight digits that sort in the same order as the dates they hold.
    const QString key = date.isValid() ? date.toString(QStringLiteral("yyyyMMdd")) : QString();
    // A box that sets both ParamFrom and ParamTo puts the same day in both keys.
    if (rule.sets & ParamFrom)
        s.ReportFromKey = key;
    if (rule.sets & ParamTo)
        s.ReportToKey = key;
    BoxExit exit;
    exit.accepted = true;
    return exit;
}

BoxExit leaveBox(const BoxRule &rule, const QString &shown, ReportTables &tables)
{
    if (rule.kind == BoxKind::Date) {
        // A date box is blank when nothing but the slashes and blanks of its mask is left.
        if (TrimTrailing(PadStrip(u'A', u'/', shown)).isEmpty())
            return leaveBox(rule, QDate(), tables);
        // Trailing blanks are dropped before parsing; notADate() quotes the shown text, trimmed.
        const QDate date = DateFromText(TrimTrailing(shown));
        return date.isValid() ? leaveBox(rule, date, tables) : notADate(shown);
    }
    BoxExit exit;
    Session &s = session();
    exit.picked = TrimTrailing(shown);
    const bool everyMachine = rule.blank == BlankRule::AllEquipment;
    // A blank pick passes under NoCheck or AllEquipment and goes on to the branches below.
    if (exit.picked.isEmpty() && rule.blank != BlankRule::NoCheck && !everyMachine)
        return refused(rule);
    // Under AllEquipment a blank means every machine: ReportEquipId 0 and no code.
    if (everyMachine && exit.picked.isEmpty()) {
        s.ReportEquipId = 0;
        s.ReportEquipCode.clear();
    } else if (rule.sets & ParamEquipId) {
        exit.equipmentFound = pickEquipment(tables.equipment(rule.equipmentCopy), exit.picked, rule.sets);
        if (everyMachine && !exit.equipmentFound)
            s.ReportEquipId = -1;   // no machine, not every machine
    } else if (rule.sets & ParamChoice)
        s.ReportChoice = exit.picked;
    // ParamAltChoice is stored whichever branch above ran.
    if (rule.sets & ParamAltChoice)
        s.ReportAltChoice = exit.picked;
    exit.accepted = true;
    return exit;
}

bool pickEquipment(TableCursor &equipment, const QString &trimmedText, int params)
{
    Session &s = session();
    // The text is stored as the choice before the search, whether a machine is found or not.
    if (params & ParamChoice)
        s.ReportChoice = trimmedText;
    // The search runs on the description index, so the text is matched against descriptions.
    equipment.setIndex(QStringLiteral("equipdesc"));
    // Every description sorts at or after an empty one: the first in description order.
    bool found = false;
    // Blank text moves to the first record in description order; found is false only when the
    // table is empty.
    if (trimmedText.isEmpty()) {
        equipment.first();
        found = !equipment.isEmpty();
    } else {
        // The text is uppercased before findNearest, and found is whatever findNearest reports.
        found = equipment.findNearest(UpperText(trimmedText));
    }
    // A miss leaves ReportEquipId 0 and, with ParamEquipCode, an empty code.
    s.ReportEquipId = found ? int(equipment.field(QStringLiteral("equipid")).asInteger()) : 0;
    if (params & ParamEquipCode)
        s.ReportEquipCode = found ? equipment.field(QStringLiteral("equipcode")).asString() : QString();
    return found;
}

namespace {

// How many single-character edits turn one text into the other.
int editDistance(const QString &a, const QString &b)
{
    // A single row of the edit table. row[j] holds the edits from the first i letters of a to the
    // first j of b; diagonal keeps the value for i-1, j-1 before it is overwritten.
    std::vector<int> row(size_t(b.size()) + 1);
    for (size_t j = 0; j < row.size(); ++j)
        row[j] = int(j);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        int diagonal = row[0];
        row[0] = int(i);
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const int above = row[size_t(j)];
            // Takes the cheapest of a deletion, an insertion, or a replacement (free when the
            // letters match). "PUMP" to "PUMPS" costs 1; "PMUP" to "PUMP" costs 2, because
            // swapping two letters counts as two replacements.
            row[size_t(j)] = std::min({above + 1, row[size_t(j - 1)] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    // With an empty a, the result is b's length, the row's starting values.
    return row.back();
}

} // namespace

NamedEquipment findNamedEquipment(Database &db, const QString &text)
{
    constexpr int Candidates = 5;   // named at most
    // Text and names are compared trimmed and uppercased, so case and surrounding blanks never
    // matter.
    const QString wanted = UpperText(text.trimmed());
    struct Machine {
        qint64 id;
        QString code, description;
        int distance;
    };
    std::vector<Machine> byCode, byDescription, all;
    // Every row handed over is added to all. Exact code and exact description matches are also
    // collected on their own.
    walkFast(db, QStringLiteral("equipment"), QStringLiteral("equipdesc"),
             {QStringLiteral("equipid"), QStringLiteral("equipcode"), QStringLiteral("description")}, QString(), {},
             [&](const RecordView &row) {
                 Machine m{row.integer(0), TrimTrailing(row.text(1)).trimmed(), TrimTrailing(row.text(2)).trimmed(), 0};
                 const QString code = UpperText(m.code), description = UpperText(m.description);
                 // Empty text matches no code or description exactly.
                 if (!wanted.isEmpty() && code == wanted)
                     byCode.push_back(m);
                 if (!wanted.isEmpty() && description == wanted)
                     byDescription.push_back(m);
                 // The edits from the text to the name, or to the start of the name and one more
                 // (a name that begins as typed is near).
                 auto near = [&](const QString &name) {
                     // Example: "PUM" against "PUMP A" is 3 edits from the whole name but 0 from
                     // its start "PUM", so the distance is 1. Empty text gives every name a
                     // distance of 1.
                     return std::min(editDistance(wanted, name), editDistance(wanted, name.left(wanted.size())) + 1);
                 };
                 // A machine is as near as the nearer of its code and its description.
                 m.distance = std::min(near(code), near(description));
                 all.push_back(m);
             });
    NamedEquipment named;
    auto shown = [](const Machine &m) { return QStringLiteral("%1 (%2)").arg(m.description, m.code); };
    // A code names its machine before a description does.
    const std::vector<Machine> &matches = byCode.empty() ? byDescription : byCode;
    if (matches.size() == 1) {
        named.found = true;
        named.equipId = matches.front().id;
        named.code = matches.front().code;
        named.description = matches.front().description;
        return named;
    }
    // Two or more matches are refused, listing each as "description (code)". For description
    // matches the refusal ends with "; give the code of one".
    if (matches.size() > 1) {
        for (const Machine &m : matches)
            named.candidates << shown(m);
        named.refusal = QStringLiteral("%1 machines have the %2 \"%3\": %4")
                            .arg(matches.size())
                            .arg(byCode.empty() ? QStringLiteral("description") : QStringLiteral("code"),
                                 text.trimmed(), named.candidates.join(QStringLiteral(", ")));
        if (byCode.empty())
            named.refusal += QStringLiteral("; give the code of one");
        return named;
    }
    // The close ones (a few edits for a short name, a third of its letters for a long one);
    // when none is close, the three nearest all the same.
    std::stable_sort(all.begin(), all.end(), [](const Machine &a, const Machine &b) { return a.distance < b.distance; });
    // close is at least 2 edits, or a third of the text's letters for longer text: 4 letters allow
    // 2 and 12 letters allow 4.
    const int close = std::max(2, int(wanted.size()) / 3);
    // The sort is stable, so equal distances keep walk order. Of the first five machines, those
    // within close are named. When even the nearest is beyond close, the first three are named
    // instead. Empty text therefore lists the first five in walk order.
    for (size_t i = 0; i < all.size() && i < size_t(Candidates); ++i)
        if (all[i].distance <= close || (i < 3 && all.front().distance > close))
            named.candidates << shown(all[i]);
    named.refusal = QStringLiteral("no machine has the code or description \"%1\"").arg(text.trimmed());
    // The candidate list can only be empty when no machine was walked, since the nearest one or
    // three are always named otherwise.
    named.refusal += named.candidates.isEmpty()
                         ? QStringLiteral(" (there are no machines)")
                         : QStringLiteral("; the nearest: ") + named.candidates.join(QStringLiteral(", "));
    return named;
}

} // namespace tamsel::reports
