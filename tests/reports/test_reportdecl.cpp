// Reports as declarations: a list, a card and a grouped declaration rendered to text against
// golden files (from the screen's cursor and from the fast read path alike), the title
// templates with their brackets and blanks, the filters, and the catalogue's own consistency
// (titles, boxes and the steps that lead from a button to its report).
#include <gtest/gtest.h>

#include "app/helpers.h"
#include "app/session.h"
#include "data/tablecursor.h"
#include "reports/reportcatalogue.h"
#include "reports/reportdecl.h"
#include "testsupport.h"
#include "reports/goldentext.h"

#include <QFile>
#include <QSet>

using namespace tamsel;
using tamsel::test::addRow;
using namespace tamsel::reports;
// Display is named with its namespace: the X11 headers behind QGuiApplication declare a global one.
using tamsel::test::golden;
using tamsel::test::updateGolden;

namespace {

QString quoted(const QString &recorded)
{
    const int start = recorded.indexOf(QLatin1Char('"'));
    return recorded.mid(start + 1, recorded.size() - start - 2);
}

// "line text" for each cell of the recording: where each cell went and what it holds.
QStringList cellsByLine(const ReportDocument &doc)
{
    QStringList out;
    for (const QString &l : toRecording(doc))
        if (l.contains(QLatin1String(" cell ")))
            out << l.trimmed().section(QLatin1Char(' '), 0, 0) + QLatin1Char(' ') + quoted(l.trimmed());
    return out;
}

// The open work orders created between two dates, as the work-order lists are laid out.
ReportDecl openWorkOrdersBetween()
{
    ListDecl l;
    l.table = QStringLiteral("workorder");
    l.index = QStringLiteral("equipid");
    const reports::Display T = reports::Display::Trimmed;
    l.columns = {{"woid", "Work Order", 0.1, 0.8},
                 {"task", "Task", TabNext, 3, Justify::Left, T},
                 {"wotype", "Type", TabNext, 1.5, Justify::Left, T},
                 {"created", "Issued", TabNext, 0.8},
                 {"creator", "Creator", TabNext, 2, Justify::Left, T},
                 {"failcode", "Fail Code", TabNext, 1.8, Justify::Left, T},
                 {"priority", "Priority", TabNext, 0.8, Justify::Left, T}};
    l.filters = {{FilterTest::FlagNotSet, "Closed"}, {FilterTest::DateBetween, "created", Param::FromKey, Param::ToKey}};
    ReportDecl d;
    d.title = QStringLiteral("All Open WorkOrder Listing between [{from} ] and [ {to} ]");
    d.orientation = Orientation::Landscape;
    d.body = l;
    return d;
}

// Employee cards of one department, skipped employees counted.
ReportDecl employeesOfDepartment()
{
    CardDecl c;
    c.table = QStringLiteral("employee");
    c.index = QStringLiteral("indexname");
    c.layout.left = 0.2;
    c.layout.labelWidth = 2.0;
    c.layout.valueWidth = 5.9;
    c.layout.countSkipped = true;
    c.lines = {{"Employee Name", "emp_name"},
               {"", "emp_address", reports::Display::Text, true},
               {"Employee Phone", "emp_phone"},
               {"Employee Department", "emp_department"},
               {"Employee Hourly Rate", "emp_stpay", reports::Display::Money},
               {"Employee Hire Date", "emp_hiredate"}};
    c.filters = {{FilterTest::Equals, "emp_department", Param::Choice}};
    ReportDecl d;
    d.title = QStringLiteral("All Employee's By [ {choice}] ");
    d.body = c;
    return d;
}

// Every piece of equipment with its closed PMs under it.
ReportDecl closedPmsByEquipment()
{
    GroupDecl g;
    g.outerTable = QStringLiteral("equipment");
    g.outerIndex = QStringLiteral("IndexName");
    g.outerColumns = {{"equipcode", QString(), 0.1, 2}};
    g.innerTable = QStringLiteral("pmissue");
    g.innerIndex = QStringLiteral("IndexName");
    const reports::Display T = reports::Display::Trimmed;
    g.innerColumns = {{"pmname", QString(), 0.1, 2, Justify::Left, T},
                      {"codedesc", QString(), TabNext, 4.1, Justify::Left, T},
                      {"issuedate", QString(), TabNext, 0.8, Justify::Left, T},
                      {"category", QString(), TabNext, 1.8, Justify::Left, T},
                      {"totcost", QString(), TabNext, 2, Justify::Left, T}};
    g.innerFilters = {{FilterTest::FlagSet, "pmclose"}};
    g.outerKey = QStringLiteral("equipid");
    g.innerLink = QStringLiteral("equipid");
    ReportDecl d;
    d.title = QStringLiteral("All Closed Issued PM's By Equipment Listing");
    d.orientation = Orientation::Landscape;
    d.body = g;
    return d;
}

template <typename Decl>
ReportDecl onPath(ReportDecl d, ReadPath path)
{
    std::get<Decl>(d.body).path = path;
    return d;
}

class Declarations : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetSession();
        setClock([] { return QDateTime(QDate(2024, 3, 5), QTime(9, 30)); });
        addRow(*t.db, "company", {{"company_name", "NORTHERN PULP  "}});
        tables = std::make_unique<ReportTables>(*t.db);
    }
    void TearDown() override
    {
        tables.reset();
        setClock({});
    }
    ReportDocument run(const ReportDecl &d, const QString &picked = QString())
    {
        return buildDocument(reportFromDecl(d, *tables, picked));
    }
    test::TempDb t;
    std::unique_ptr<ReportTables> tables;
};

} // namespace

// ------------------------------------------------------------------ golden text

TEST_F(Declarations, ListOfOpenWorkOrdersBetweenDatesMatchesGoldenFile)
{
    Database &db = *t.db;
    // In index order (equipid): 1 before 2 before 3.  Both ends of the range are included; a
    // closed order and one a day outside are passed over; no closed flag counts as open.
    addRow(db, "workorder", {{"equipid", "3"}, {"task", "Replace bearing   "}, {"wotype", "REPAIR"},
                             {"created", "02/29/2024"}, {"creator", "ANN"}, {"failcode", "WORN"},
                             {"priority", "1"}, {"Closed", "False"}});
    addRow(db, "workorder", {{"equipid", "1"}, {"task", "Tighten belts"}, {"wotype", "PM"}, {"created", "02/01/2024"},
                             {"creator", "BOB"}, {"failcode", "LOOSE"}, {"priority", "2"}});
    addRow(db, "workorder", {{"equipid", "2"}, {"task", "Weld guard"}, {"wotype", "REPAIR"}, {"created", "02/10/2024"},
                             {"creator", "ANN"}, {"failcode", "BROKEN"}, {"priority", "1"}, {"Closed", "True"}});
    addRow(db, "workorder", {{"equipid", "2"}, {"task", "Too late"}, {"wotype", "REPAIR"}, {"created", "03/01/2024"},
                             {"creator", "ANN"}, {"Closed", "False"}});
    addRow(db, "workorder", {{"equipid", "1"}, {"task", "Too early"}, {"wotype", "REPAIR"}, {"created", "01/31/2024"},
                             {"creator", "ANN"}, {"Closed", "False"}});
    session().ReportFromKey = QStringLiteral("20240201");
    session().ReportToKey = QStringLiteral("20240229");

    const QString text = toPlainText(run(onPath<ListDecl>(openWorkOrdersBetween(), ReadPath::Cursor)));
    updateGolden(QStringLiteral("decl_list_open_work_orders.txt"), text);
    EXPECT_EQ(text, golden(QStringLiteral("decl_list_open_work_orders.txt")));
    EXPECT_EQ(session().RecordsProcessed, 2);
    EXPECT_EQ(session().RecordsSkipped, 0);   // passed over without being counted
    // The fast read path prints the same.
    EXPECT_EQ(toPlainText(run(onPath<ListDecl>(openWorkOrdersBetween(), ReadPath::Fast))), text);
}

TEST_F(Declarations, CardsOfOneDepartmentMatchGoldenFile)
{
    Database &db = *t.db;
    addRow(db, "employee", {{"emp_name", "ANN BAKER"}, {"emp_address", "12 MILL ROAD   \nPULPTOWN\n\n"},
                            {"emp_phone", "555-0101"}, {"emp_department", "MAINTENANCE  "}, {"emp_stpay", "31.5"},
                            {"emp_hiredate", "06/01/2019"}});
    addRow(db, "employee", {{"emp_name", "BOB CARTER"}, {"emp_department", "maintenance"}, {"emp_stpay", "28"}});
    addRow(db, "employee", {{"emp_name", "CLARA DAY"}, {"emp_phone", "555-0103"}, {"emp_department", "MAINTENANCE"},
                            {"emp_stpay", "40.125"}});
    session().ReportChoice = QStringLiteral("MAINTENANCE");

    const QString text = toPlainText(run(employeesOfDepartment()));
    updateGolden(QStringLiteral("decl_card_employees.txt"), text);
    EXPECT_EQ(text, golden(QStringLiteral("decl_card_employees.txt")));
    EXPECT_EQ(session().RecordsProcessed, 2);
    EXPECT_EQ(session().RecordsSkipped, 1);   // small letters are another department
    EXPECT_EQ(toPlainText(run(onPath<CardDecl>(employeesOfDepartment(), ReadPath::Fast))), text);
}

TEST_F(Declarations, GroupsOfClosedPmsMatchGoldenFile)
{
    Database &db = *t.db;
    for (const char *code : {"PUMP-01", "FAN-02", "MIXER-03"})
        addRow(db, "equipment", {{"equipcode", code}});
    addRow(db, "pmissue", {{"equipid", "1"}, {"pmname", "GREASE"}, {"codedesc", "PUMP-01 - Feed pump"},
                           {"issuedate", "01/15/2024"}, {"category", "MILLWRIGHT"}, {"totcost", "12.5"},
                           {"pmclose", "True"}});
    addRow(db, "pmissue", {{"equipid", "3"}, {"pmname", "OIL CHANGE"}, {"codedesc", "MIXER-03 - Mixer"},
                           {"pmclose", "True"}, {"totcost", "80"}});
    addRow(db, "pmissue", {{"equipid", "1"}, {"pmname", "STILL OPEN"}, {"pmclose", "False"}});
    addRow(db, "pmissue", {{"equipid", "3"}, {"pmname", "NO FLAG"}});
    addRow(db, "pmissue", {{"equipid", "1"}, {"pmname", "BELTS"}, {"codedesc", "PUMP-01 - Feed pump"},
                           {"issuedate", "02/15/2024"}, {"category", "MILLWRIGHT"}, {"pmclose", "True"}});

    const QString text = toPlainText(run(closedPmsByEquipment()));
    updateGolden(QStringLiteral("decl_grouped_closed_pms.txt"), text);
    EXPECT_EQ(text, golden(QStringLiteral("decl_grouped_closed_pms.txt")));
    EXPECT_EQ(session().RecordsProcessed, 3);   // equipment, not PMs
    EXPECT_EQ(toPlainText(run(onPath<GroupDecl>(closedPmsByEquipment(), ReadPath::Fast))), text);
}

TEST_F(Declarations, FirstInnerRowSharesTheOuterLine)
{
    // Incident types with their incidents: the first incident on the type's line, a type
    // without incidents on a line of its own, an empty line after a type with incidents.
    Database &db = *t.db;
    for (const char *type : {"SLIP", "BURN", "CUT"})
        addRow(db, "types", {{"type", type}});
    addRow(db, "incident", {{"inc_emp", "ANN"}, {"inc_style", "SLIP"}});
    addRow(db, "incident", {{"inc_emp", "BOB"}, {"inc_style", "CUT"}});
    addRow(db, "incident", {{"inc_emp", "CLARA"}, {"inc_style", "SLIP  "}});
    GroupDecl g;
    g.outerTable = QStringLiteral("types");
    g.outerIndex = QStringLiteral("IndexName");
    g.outerColumns = {{"type", QString(), 0.1, 2}};
    g.innerTable = QStringLiteral("incident");
    g.innerIndex = QStringLiteral("indexname");
    g.innerColumns = {{"inc_emp", QString(), 2.1, 2}};
    g.outerKey = QStringLiteral("type");
    g.innerLink = QStringLiteral("inc_style");
    g.firstInnerOnOuterLine = true;
    ReportDecl d;
    d.title = QStringLiteral("Incident Listing By Types");
    d.body = g;
    const QStringList cells = cellsByLine(run(d));
    EXPECT_EQ(cells, (QStringList{"8 SLIP", "8 ANN", "9 CLARA", "11 BURN", "12 CUT", "12 BOB"}));
    EXPECT_EQ(session().RecordsProcessed, 3);
}

TEST_F(Declarations, ParameterColumnsAndCodeBodiesShareTheFrame)
{
    // A column may print a parameter in every row (the alarms of one machine show its code and
    // description); a body that needs code runs on the same engine with the same tables.
    Database &db = *t.db;
    addRow(db, "alarm", {{"equipid", "4"}, {"alarmdate", "03/05/2024"}, {"reason", "CHECK OIL"}, {"completed", "False"}});
    addRow(db, "alarm", {{"equipid", "5"}, {"alarmdate", "03/06/2024"}, {"reason", "OTHER MACHINE"}});
    addRow(db, "alarm", {{"equipid", "4"}, {"alarmdate", "03/07/2024"}, {"reason", "DONE"}, {"completed", "True"}});
    session().ReportEquipId = 4;
    session().ReportEquipCode = QStringLiteral("P-04");
    session().ReportChoice = QStringLiteral("Feed pump");
    ListDecl l;
    l.table = QStringLiteral("alarm");
    l.index = QStringLiteral("IndexName");
    l.columns = {{"alarmdate", "Date", 0.1, 1.2},
                 {"reason", "Reason", TabNext, 4.4, Justify::Left, reports::Display::Trimmed},
                 {"", "Equip.Code", TabNext, 1.5, Justify::Left, reports::Display::Text, 0, Param::EquipCode},
                 {"", "Description", TabNext, 3.8, Justify::Left, reports::Display::Text, 0, Param::Choice}};
    l.filters = {{FilterTest::FlagNotSet, "completed"}, {FilterTest::IdEquals, "equipid", Param::EquipId}};
    ReportDecl d;
    d.title = QStringLiteral("Alarm's by [ {choice} ] Listing");
    d.body = l;
    EXPECT_EQ(cellsByLine(run(d)), (QStringList{"8 Date", "8 Reason", "8 Equip.Code", "8 Description", "10 03/05/2024",
                                                "10 CHECK OIL", "10 P-04", "10 Feed pump"}));

    ReportDecl coded;
    coded.title = QStringLiteral("Coded");
    coded.body = BodyFunction([](PageEngine &e, ReportTables &bodyTables, const ParamValues &p) {
        e.PrintLeft(QStringLiteral("%1 %2").arg(companyName(bodyTables), p.equipCode), 0.5);
        e.CrLf();
    });
    const QString text = toPlainText(run(coded));
    EXPECT_TRUE(text.contains(QStringLiteral("NORTHERN PULP P-04"))) << qPrintable(text);
    // A code body keeps the counters as it finds them (the work-order sheet touches neither).
    EXPECT_TRUE(text.contains(QStringLiteral("Records Processed : 1"))) << qPrintable(text);
}

// ------------------------------------------------------------------ titles

TEST(TitleTemplates, ParametersFilledWithTheirBracketsAndBlanks)
{
    resetSession();
    setClock([] { return QDateTime(QDate(2024, 2, 29), QTime(9, 30)); });
    TitleValues v;
    v.params.fromKey = QStringLiteral("20240201");
    v.params.toKey = QStringLiteral("20240229");
    v.params.choice = QStringLiteral("FITTER");
    v.params.altChoice = QStringLiteral("MILL");
    v.picked = QStringLiteral("Feed pump");
    v.record = [](const QString &field) { return field == QLatin1String("log_date") ? QStringLiteral("02/03/2024") : QString(); };
    struct Case {
        const char *tmpl, *title;
    };
    const Case cases[] = {
        {"All Open WorkOrder Listing for [{date} ]", "All Open WorkOrder Listing for [02/01/2024 ]"},
        {"All Open WorkOrder Listing between [{from} ] and [ {to} ]",
         "All Open WorkOrder Listing between [02/01/2024 ] and [ 02/29/2024 ]"},
        {" Log Listing Between [ {from} and {to} ]", " Log Listing Between [ 02/01/2024 and 02/29/2024 ]"},
        {"All Employee's By [ {choice}] ", "All Employee's By [ FITTER] "},
        {"All Equipment By Single Location [ {alt} ] Listing", "All Equipment By Single Location [ MILL ] Listing"},
        {"All Issued PM's By Single Equipment [ {picked} ] Listing",
         "All Issued PM's By Single Equipment [ Feed pump ] Listing"},
        {"Alarms for Today. [ {today} ]", "Alarms for Today. [ 02/29/2024 ]"},
        {"Alarms for  [ {tomorrow} ]", "Alarms for  [ 03/01/2024 ]"},
        {"Single Log Listing for [ {record:log_date} ]", "Single Log Listing for [ 02/03/2024 ]"},
        {"Listing for Supplier {alt}.", "Listing for Supplier MILL."},
        {"Department Listing", "Department Listing"},
    };
    for (const Case &c : cases) {
        QStringList unknown;
        EXPECT_EQ(fillTitle(QLatin1String(c.tmpl), v, &unknown), QLatin1String(c.title));
        EXPECT_TRUE(unknown.isEmpty());
    }
    // A name the templates do not know is named, and left as it is.
    QStringList unknown;
    EXPECT_EQ(fillTitle(QStringLiteral("Log by [ {choise} ] Listing"), v, &unknown),
              QStringLiteral("Log by [ {choise} ] Listing"));
    EXPECT_EQ(unknown, QStringList{QStringLiteral("choise")});
    setClock({});
}

// ------------------------------------------------------------------ filters

namespace {

// One row of values as stored, shown as the screens show them.
class Row : public RecordView {
public:
    QVector<QVariant> values;
    QString text(int c) const override { return values[c].isNull() ? QString() : values[c].toString(); }
    QString stored(int c) const override { return text(c); }
    bool isNull(int c) const override { return values[c].isNull(); }
    qint64 integer(int c) const override { return values[c].toLongLong(); }
    double number(int c) const override { return values[c].toDouble(); }
};

} // namespace

TEST(Filters, ExactDatesInclusiveAndFlagsWithoutValue)
{
    ParamValues p;
    p.choice = QStringLiteral("FITTER");
    p.altChoice = QStringLiteral("MILL");
    p.fromKey = QStringLiteral("20240201");
    p.toKey = QStringLiteral("20240229");
    p.equipId = 7;
    struct Case {
        FilterTest test;
        QVariant value;
        bool passes;
    };
    const Param From = Param::FromKey;
    const Case cases[] = {
        {FilterTest::Equals, "FITTER", true},
        {FilterTest::Equals, "FITTER   ", true},      // the field is trimmed
        {FilterTest::Equals, "Fitter", false},        // case-sensitive
        {FilterTest::Equals, " FITTER", false},       // only trailing blanks go
        {FilterTest::Equals, "FITTERS", false},       // exact
        {FilterTest::UpperEquals, "mill", true},      // the field in capitals
        {FilterTest::DateOn, "2024-02-01", true},
        {FilterTest::DateOn, "2024-02-02", false},
        {FilterTest::DateBetween, "2024-02-01", true},   // both ends included
        {FilterTest::DateBetween, "2024-02-29", true},
        {FilterTest::DateBetween, "2024-01-31", false},
        {FilterTest::DateBetween, "2024-03-01", false},
        {FilterTest::DateBetween, QVariant(), false},
        {FilterTest::FlagSet, 1, true},
        {FilterTest::FlagSet, 0, false},
        {FilterTest::FlagSet, QVariant(), false},
        {FilterTest::FlagNotSet, 0, true},
        {FilterTest::FlagNotSet, QVariant(), true},  // no value counts as not set
        {FilterTest::FlagNotSet, 1, false},
        {FilterTest::IdEquals, 7, true},
        {FilterTest::IdEquals, 8, false},
        {FilterTest::IdEquals, QVariant(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(QStringLiteral("test %1 value %2").arg(int(c.test)).arg(c.value.toString())));
        Row row;
        row.values = {c.value};
        const Param param = c.test == FilterTest::UpperEquals ? Param::AltChoice
                            : c.test == FilterTest::IdEquals  ? Param::EquipId
                            : c.test == FilterTest::Equals    ? Param::Choice
                                                        : From;
        const FilterDecl f{c.test, QStringLiteral("f"), param, Param::ToKey};
        EXPECT_EQ(passes({f}, {0}, row, p), c.passes);
    }
    // A range whose start is after its end matches nothing.
    p.fromKey = QStringLiteral("20240301");
    Row row;
    row.values = {QStringLiteral("2024-02-15")};
    EXPECT_FALSE(passes({FilterDecl{FilterTest::DateBetween, "f", From, Param::ToKey}}, {0}, row, p));
}

// ------------------------------------------------------------------ the catalogue

TEST(Catalogue, NamesTitlesAndDeclarationsHoldTogether)
{
    QSet<QString> names;
    for (const ReportEntry &e : reportCatalogue()) {
        SCOPED_TRACE(qPrintable(e.name));
        EXPECT_FALSE(names.contains(e.name));
        names.insert(e.name);
        EXPECT_FALSE(e.starters.empty());
        for (const Starter &s : e.starters) {
            EXPECT_FALSE(s.button.isEmpty());
            EXPECT_GT(s.component, 0);
            EXPECT_EQ(findReportByComponent(s.screen, s.component), &e);   // one component, one report
            EXPECT_EQ(s.tab.isEmpty(), s.screen != Screen::Reports && s.screen != Screen::PickList);
        }
        // A title names only what the templates know.
        QStringList unknown;
        fillTitle(e.title(), TitleValues{}, &unknown);
        EXPECT_TRUE(unknown.isEmpty()) << qPrintable(unknown.join(' '));
        // Whatever a declaration reads is in its table.
        if (const auto *l = std::get_if<ListDecl>(&e.decl.body)) {
            const TableDef *table = findTable(l->table);
            ASSERT_NE(table, nullptr);
            EXPECT_NE(table->index(l->index), nullptr);
            for (const QString &f : fieldsRead(*l))
                EXPECT_NE(table->field(f), nullptr) << qPrintable(f);
        }
        if (const auto *c = std::get_if<CardDecl>(&e.decl.body)) {
            const TableDef *table = findTable(c->table);
            ASSERT_NE(table, nullptr);
            EXPECT_NE(table->index(c->index), nullptr);
            for (const QString &f : fieldsRead(*c))
                EXPECT_NE(table->field(f), nullptr) << qPrintable(f);
        }
    }
    EXPECT_EQ(reportsScreenTabs(),
              (QStringList{"Department", "Failure Codes", "Locations", "Priority Codes", "Trades", "Warranty Types",
                           "Work Order Types", "Daily Log", "Employee", "Safety", "Suppliers", "Inventory",
                           "Exception Report", "Equipment", "Alarms", "Logs", "Parts List", "Master PM's", "Issued Pm",
                           "Closed PM", "Work Orders (Open)", "Closed Work Orders", "Work Requests", "Status",
                           "Labels"}));
}

TEST(Catalogue, EveryBoxLeadsToTheReportItStarts)
{
    // Each box belongs to one place that starts a report; leaving the last box of a place runs
    // that report and no earlier box does; the boxes a step names are on the same screen.
    QMap<BoxId, int> uses;
    for (const ReportEntry &e : reportCatalogue())
        for (const Starter &s : e.starters)
            for (size_t i = 0; i < s.boxes.size(); ++i) {
                const BoxRule &rule = boxRule(s.boxes[i]);
                SCOPED_TRACE(qPrintable(rule.name));
                ++uses[rule.id];
                EXPECT_EQ(rule.screen, s.screen);
                bool runs = false;
                for (const BoxStep &step : rule.steps)
                    runs |= step.kind == StepKind::Run;
                EXPECT_EQ(runs, i + 1 == s.boxes.size());
                if (runs) {
                    EXPECT_EQ(reportStartedBy(rule.id), &e);
                }
            }
    for (const BoxRule &rule : boxRules()) {
        SCOPED_TRACE(qPrintable(rule.name));
        EXPECT_EQ(uses.value(rule.id), 1);
        EXPECT_EQ(findBoxRule(rule.screen, rule.name), &rule);
        for (const auto *steps : {&rule.steps, &rule.before, &rule.onChange})
            for (const BoxStep &step : *steps)
                if (step.box) {
                    EXPECT_EQ(boxRule(*step.box).screen, rule.screen);
                }
        EXPECT_EQ(rule.kind == BoxKind::List, !rule.listTable.isEmpty());
        EXPECT_EQ(rule.blank == BlankRule::Message, !rule.message.isEmpty());
    }
}

TEST(Catalogue, AvailableReportsRunOnAnEmptyDatabase)
{
    resetSession();
    test::TempDb t;
    ReportTables tables(*t.db);
    int available = 0;
    for (const ReportEntry &e : reportCatalogue()) {
        if (!e.available())
            continue;
        SCOPED_TRACE(qPrintable(e.name));
        ++available;
        const ReportDocument doc = buildDocument(buildReport(e, tables));
        // The reliability figures carry their definitions at the foot, on a page of their own.
        EXPECT_EQ(doc.pageCount(), e.name == QLatin1String("reliability-figures") ? 2 : 1);
        // A title naming a field of the record in hand names nothing here: no record.
        const auto noRecord = [](const QString &) { return QString(); };
        EXPECT_TRUE(toPlainText(doc).contains(
            fillTitle(e.title(), TitleValues{ParamValues::fromSession(), {}, noRecord}).trimmed()));
    }
    // The code lists, the stores listings, the equipment, alarm, log and parts-list reports, the
    // daily-log, employee, safety and exception reports, the PM lists, and the work-order and
    // work-request reports, the reliability figures and the four purchasing reports (bodies the
    // core layer registers), and the four label reports (nothing to label, said under the title).
    EXPECT_EQ(available, 81);
}

TEST(Catalogue, EachFamilyDeclaresItsReportsInOneTableByName)
{
    // Every report takes its family's declaration of its own name, and a family declares no
    // report the catalogue does not list.
    size_t declared = 0;
    for (ReportFamily family : {ReportFamily::CodeLists, ReportFamily::WorkOrders, ReportFamily::PreventiveMaintenance,
                                ReportFamily::Equipment, ReportFamily::Stores, ReportFamily::People}) {
        SCOPED_TRACE(qPrintable(familyName(family)));
        for (const auto &[name, decl] : familyReports(family)) {
            SCOPED_TRACE(qPrintable(name));
            ++declared;
            const ReportEntry *e = findReport(name);
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->family, family);
            EXPECT_EQ(e->decl.title, decl.title);
            EXPECT_EQ(e->decl.body.index(), decl.body.index());
            // A family that is available has every body written, but for one a rule supplies.
            EXPECT_EQ(e->available(), familyAvailable(family) && !decl.bodyFromRule)
                << "a body missing from an available family";
        }
    }
    EXPECT_EQ(declared, reportCatalogue().size());
}

TEST(Catalogue, ABodySuppliedFromAboveRunsUnderTheCataloguesFrame)
{
    // A rule of the business that prints comes in from above the reports layer with the rows it
    // writes and its own parameters: the catalogue gives the title and the frame, the rows are
    // written before the body runs, and both see the parameters of the request.
    resetSession();
    test::TempDb t;
    addRow(*t.db, QStringLiteral("company"), {{QStringLiteral("company_name"), QStringLiteral("ACME PLANT")}});
    ReportTables tables(*t.db);
    const ReportEntry *entry = findReport(QStringLiteral("alarms-by-date"));
    ASSERT_NE(entry, nullptr);

    ParamValues params;
    params.fromKey = QStringLiteral("20240305");
    QStringList steps;
    ReportRequest request;
    request.params = params;
    request.write = [&steps](ReportTables &, const ParamValues &p) { steps << "write " + p.fromKey; };
    request.body = [&steps](PageEngine &e, ReportTables &, const ParamValues &p) {
        steps << "body " + p.fromKey;
        e.PrintLeft(QStringLiteral("Issued by the rule"), 1.0);
        e.CrLf();
    };
    EXPECT_TRUE(runnable(*entry, request));

    FixedOutputChooser chooser(OutputOptions{});
    const Report report = buildReport(*entry, tables, request);
    EXPECT_TRUE(steps.isEmpty()) << "nothing is written while the report is only built";
    EXPECT_EQ(report.title, fillTitle(entry->title(), TitleValues{params, {}, {}}));
    EXPECT_EQ(report.companyName, QStringLiteral("ACME PLANT"));
    const RunResult result = runReport(report, chooser, nullptr);
    EXPECT_EQ(result.outcome, RunOutcome::Done);
    EXPECT_EQ(steps, (QStringList{"write 20240305", "body 20240305"}));

    // The declaration keeps its own body for every other run.
    const QString own = toPlainText(buildDocument(buildReport(*entry, tables)));
    EXPECT_TRUE(own.contains(QLatin1String("Reason"))) << qPrintable(own);
    EXPECT_FALSE(own.contains(QLatin1String("Issued by the rule")));
    EXPECT_TRUE(toPlainText(buildDocument(report)).contains(QLatin1String("Issued by the rule")));
}
