// The daily-log, employee, safety and exception reports of the catalogue, rendered to text:
// golden files for each layout (dated entries, the seniority list, employee and incident
// cards, incidents grouped by type, the landscape exception list), the filters and counters,
// years of service, and the single-record reports that print the record a screen stands on.
#include <gtest/gtest.h>

#include "app/helpers.h"
#include "app/session.h"
#include "data/tablecursor.h"
#include "reports/goldentext.h"
#include "reports/reportcatalogue.h"
#include "testsupport.h"

using namespace tamsel;
using namespace tamsel::reports;
using tamsel::test::addRow;
using tamsel::test::bodyLines;
using tamsel::test::golden;
using tamsel::test::updateGolden;

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// The cells of a document as the engine cut them to their font widths, a line of text per
// printed line: "text | text | ...".
QStringList cellLines(const ReportDocument &doc)
{
    QStringList out;
    QString key;
    for (const QString &op : toRecording(doc)) {
        if (op.startsWith(QLatin1String("page ")))
            key.clear();
        const QStringList words = op.simplified().split(QLatin1Char(' '));
        if (words.size() < 2 || words[1] != QLatin1String("cell"))
            continue;
        const QString text = op.mid(op.indexOf(QLatin1Char('"')) + 1).chopped(1);
        if (words[0] == key)
            out.last() += QStringLiteral(" | ") + text;
        else
            out << text;
        key = words[0];
    }
    return out;
}

// Does the document print this text (a header line, a title) exactly, blanks included?
bool printsText(const ReportDocument &doc, const QString &text)
{
    return !toRecording(doc).filter(QLatin1Char('"') + text + QLatin1Char('"')).isEmpty();
}

// How many 200-dash rules the document prints (the header's and those closing entries).
qsizetype rules(const ReportDocument &doc)
{
    return toRecording(doc).filter(QLatin1Char('"') + QStringLiteral("-").repeated(200) + QLatin1Char('"')).size();
}

// Each test runs on both stores: the reports read the server as they read the file.
class PeopleReports : public test::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        resetSession();
        setClock([] { return QDateTime(QDate(2024, 3, 5), QTime(9, 30)); });
        addRow(*t().db, "company", {{"company_name", "NORTHERN PULP"}});
        tables = std::make_unique<ReportTables>(*t().db);
    }
    void TearDown() override
    {
        tables.reset();
        setClock({});
    }
    ReportDocument document(const char *name, ReportTables &on)
    {
        const ReportEntry *e = findReport(QLatin1String(name));
        EXPECT_NE(e, nullptr) << name;
        EXPECT_TRUE(e && e->available()) << name;
        return e ? buildDocument(buildReport(*e, on)) : ReportDocument{};
    }
    QString run(const char *name) { return toPlainText(document(name, *tables)); }
    void expectGolden(const char *name, const char *file)
    {
        const QString text = run(name);
        updateGolden(QLatin1String(file), text);
        EXPECT_EQ(text, golden(QLatin1String(file))) << name;
    }
    void dates(const char *from, const char *to)
    {
        session().ReportFromKey = QLatin1String(from);
        session().ReportToKey = QLatin1String(to);
    }
    // Three entries, not entered in date order; the last one has no text.
    void addLog()
    {
        addRow(*t().db, "dailylog", {{"log_date", "02/15/2024"}, {"Log_info", "MILL DOWN 2 HOURS"}});
        addRow(*t().db, "dailylog", {{"log_date", "02/01/2024"},
                                   {"Log_info", "PUMP 3 PACKING REPLACED   \r\nRUNNING AGAIN\r\n\r\n"}});
        addRow(*t().db, "dailylog", {{"log_date", "03/01/2024"}});
    }
    // In name order: one hired 1295 days before today, two without a hire date, one hired in 2010.
    void addEmployees()
    {
        addRow(*t().db, "employee", {{"emp_name", "ZOE ADAMS"}, {"emp_hiredate", "03/15/2010"}, {"emp_phone", "555-0104"},
                                   {"emp_department", "OPERATIONS"}, {"emp_trade", "OPERATOR"},
                                   {"emp_stpay", "22.5"}, {"emp_ot1", "33.75"}, {"emp_ot2", "45"}});
        addRow(*t().db, "employee", {{"emp_name", "ANN BAKER"}, {"emp_hiredate", "08/18/2020"}, {"emp_phone", "555-0101"},
                                   {"emp_department", "MAINTENANCE"}, {"emp_trade", "MILLWRIGHT"},
                                   {"emp_stpay", "31.5"}, {"emp_address", "12 MILL ROAD   \nPULPTOWN\n\n"}});
        addRow(*t().db, "employee", {{"emp_name", "CLARA DAY"}, {"emp_department", "MAINTENANCE  "},
                                   {"emp_trade", "ELECTRICIAN"}, {"emp_stpay", "40.125"}});
        addRow(*t().db, "employee", {{"emp_name", "BOB CHAN"}, {"emp_department", "MAINTENANCE"},
                                   {"emp_trade", "MILLWRIGHT"}});
    }
    // Types SLIP, BURN, CUT (in the order entered); BURN has no incident, SLIP two in a row.
    void addIncidents()
    {
        addRows(*t().db, "types", "type", {"SLIP", "BURN", "CUT  "});
        addRow(*t().db, "incident", {{"inc_emp", "ANN BAKER"}, {"inc_date", "02/02/2024"}, {"inc_time", "07:15:00"},
                                   {"inc_style", "SLIP"}, {"inc_incident", "WET FLOOR BY PUMP 3\nNO INJURY"}});
        addRow(*t().db, "incident", {{"inc_emp", "ZOE ADAMS"}, {"inc_date", "02/20/2024"}, {"inc_time", "14:40:00"},
                                   {"inc_style", "SLIP  "}, {"inc_incident", "ICE AT THE GATE"}});
        addRow(*t().db, "incident", {{"inc_emp", "ANN BAKER"}, {"inc_date", "03/01/2024"}, {"inc_time", "10:05:00"},
                                   {"inc_style", "CUT"}, {"inc_incident", "CUT HAND ON A GUARD EDGE"}});
    }
    static void addRows(Database &db, const char *table, const char *field, const QStringList &values)
    {
        test::addRows(db, QLatin1String(table), QLatin1String(field), values);
    }
    std::unique_ptr<ReportTables> tables;
};

} // namespace

namespace tamsel::test {
TAMSEL_BOTH_STORES(PeopleReports);
}

// ------------------------------------------------------------------ daily log

TEST_P(PeopleReports, DailyLogEntriesInDateOrderBetweenDatesAndNone)
{
    addLog();
    // Each entry: its date boxed, an empty line, the text line by line, the closing rule.
    expectGolden("complete-log", "daily_log_complete.txt");
    EXPECT_EQ(session().RecordsProcessed, 3);

    // Both ends of the range are included; the entry before it is counted as skipped.
    dates("20240215", "20240301");
    expectGolden("log-between-dates", "daily_log_between.txt");
    EXPECT_EQ(session().RecordsProcessed, 2);
    EXPECT_EQ(session().RecordsSkipped, 1);

    // A range without entries: the header and the footer, every entry skipped.
    dates("20230101", "20230131");
    const QString none = run("log-between-dates");
    EXPECT_TRUE(none.contains(QLatin1String("Log Listing Between [ 01/01/2023 and 01/31/2023 ]")));
    EXPECT_TRUE(bodyLines(none).isEmpty()) << qPrintable(none);
    EXPECT_TRUE(none.contains(QLatin1String("Records Skipped   : 3")));
}

TEST_P(PeopleReports, DateCellsAndTextCellsOfEachDailyLogPath)
{
    addLog();
    dates("20240101", "20241231");
    // report -> where its text cell starts (7.9 inches wide, unboxed); the date cell is boxed at
    // 0.2 inch and holds the whole date (1.1 inches would cut the year off: it is widened).
    const std::vector<std::pair<const char *, const char *>> cases = {
        {"complete-log", "cell 0.20 w7.90 m0.05 box0"},
        {"log-between-dates", "cell 0.20 w7.90 m0.05 box0"},
        {"daily-log-between-dates", "cell 0.10 w7.90 m0.05 box0"},
    };
    for (const auto &[name, textCell] : cases) {
        SCOPED_TRACE(name);
        const QStringList ops = toRecording(document(name, *tables));
        const QStringList date = ops.filter(QStringLiteral("\"Date : 02/01/2024\""));
        ASSERT_EQ(date.size(), 1);
        EXPECT_TRUE(date[0].contains(QLatin1String(" cell 0.20 w1."))) << qPrintable(date[0]);
        EXPECT_TRUE(date[0].contains(QLatin1String(" box15 "))) << qPrintable(date[0]);
        EXPECT_EQ(ops.filter(QLatin1String(textCell)).size(), 3);   // "PUMP 3 ...", "RUNNING AGAIN", "MILL DOWN ..."
    }
    // The between-dates entries keep their 1.3 inches.
    EXPECT_EQ(toRecording(document("log-between-dates", *tables)).filter(QStringLiteral("cell 0.20 w1.30")).size(), 3);
}

TEST_P(PeopleReports, TodaysLogIsTodaysEntryElseTheLatestSayingSo)
{
    addLog();
    // Entries added one after another -> the entry printed (its title, its cells) and whether
    // the report says there is none for today (March 5th).
    struct Case {
        const char *addDate, *addText;
        const char *title;
        QStringList cells;
        bool saysNoneToday;
    };
    const Case cases[] = {
        {nullptr, nullptr, "Single Log Listing for [ 03/01/2024 ]", {"Date : 03/01/2024"}, true},
        {"02/20/2024", "BELT TRACKED", "Single Log Listing for [ 03/01/2024 ]", {"Date : 03/01/2024"}, true},
        {"03/05/2024", "BOILER TRIPPED", "Single Log Listing for [ 03/05/2024 ]",
         {"Date : 03/05/2024", "BOILER TRIPPED"}, false},
        {"03/05/2024", "BOILER RESET", "Single Log Listing for [ 03/05/2024 ]",
         {"Date : 03/05/2024", "BOILER RESET"}, false},   // the last one entered today
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        if (c.addDate)
            addRow(*t().db, "dailylog", {{"log_date", c.addDate}, {"Log_info", c.addText}});
        const ReportDocument doc = document("todays-log", *tables);
        EXPECT_TRUE(printsText(doc, QLatin1String(c.title))) << qPrintable(toPlainText(doc));
        EXPECT_EQ(cellLines(doc), c.cells);
        EXPECT_EQ(toPlainText(doc).contains(
                      QLatin1String("There is no entry for today (03/05/2024): the latest entry is printed.")),
                  c.saysNoneToday);
        // The footer, nothing counted, no closing rule.
        EXPECT_TRUE(toPlainText(doc).contains(QLatin1String("Records Processed : 0")));
        const qsizetype everyRule = rules(document("complete-log", *tables));
        EXPECT_EQ(rules(doc), everyRule - session().RecordsProcessed);
    }
    // The Reports screen's cursor stays on the first entry.
    EXPECT_EQ(tables->cursor(QStringLiteral("dailylog"), QStringLiteral("indexname")).field(QStringLiteral("log_date")).asString(),
              QStringLiteral("02/01/2024"));
}

TEST_P(PeopleReports, SingleLogEntryIsTheOneTheCursorStandsOn)
{
    addLog();
    const qsizetype headerRules = rules(document("complete-log", *tables)) - 3;

    // The daily-log screen prints the entry it shows, without a footer, and stays on it.
    TableCursor screen(*t().db, QStringLiteral("dailylog"), QStringLiteral("indexname"));
    screen.open();
    screen.next();
    ReportTables on(*t().db);
    on.useCursor(screen);
    const ReportDocument shown = document("this-days-log", on);
    EXPECT_TRUE(printsText(shown, QStringLiteral("Single Log Listing for [ 02/15/2024 ]")));
    EXPECT_EQ(cellLines(shown), (QStringList{"Date : 02/15/2024", "MILL DOWN 2 HOURS"}));
    EXPECT_FALSE(toPlainText(shown).contains(QLatin1String("Records Processed")));
    EXPECT_EQ(rules(shown), headerRules);
    EXPECT_EQ(screen.field(QStringLiteral("log_date")).asString(), QStringLiteral("02/15/2024"));
    // The screen's complete log has every entry, under its own title.
    const ReportDocument all = document("complete-log", on);
    EXPECT_TRUE(printsText(all, QStringLiteral("Complete Log Listing")));
    EXPECT_EQ(cellLines(all).filter(QStringLiteral("Date : ")).size(), 3);
}

TEST_P(PeopleReports, SingleLogEntryOfAnEmptyLogPrintsAnEmptyPage)
{
    const QString text = run("todays-log");
    EXPECT_TRUE(text.contains(QLatin1String("Single Log Listing for [  ]"))) << qPrintable(text);
    EXPECT_TRUE(bodyLines(text).isEmpty());
}

// ------------------------------------------------------------------ employees

TEST_P(PeopleReports, SeniorityListInNameOrderWithYearsOfService)
{
    addEmployees();
    // Hired 1295 days ago: 3.55 years shows 4; no hire date or no date at all: no years.
    expectGolden("seniority-list", "employee_seniority.txt");
    EXPECT_EQ(cellLines(document("seniority-list", *tables)),
              (QStringList{"Employee | Hired | Phone | Department | Trade | Years",
                           "ANN BAKER | 08/18/2020 | 555-0101 | MAINTENANCE | MILLWRIGHT | 4 Years",
                           "BOB CHAN |  |  | MAINTENANCE | MILLWRIGHT | ",
                           "CLARA DAY |  |  | MAINTENANCE   | ELECTRICIAN | ",
                           "ZOE ADAMS | 03/15/2010 | 555-0104 | OPERATIONS | OPERATOR | 14 Years"}));
    EXPECT_EQ(session().RecordsProcessed, 4);

    // From the employee screen, which keeps its rows in the order entered until a find: still
    // by name, and the screen stays on the employee it shows.
    TableCursor screen(*t().db, QStringLiteral("employee"));
    screen.open();
    screen.next();
    ReportTables on(*t().db);
    on.useCursor(screen);
    const QStringList names = cellLines(document("seniority-list", on));
    ASSERT_EQ(names.size(), 5);
    EXPECT_TRUE(names[1].startsWith(QLatin1String("ANN BAKER |")));
    EXPECT_TRUE(names[4].startsWith(QLatin1String("ZOE ADAMS |")));
    EXPECT_TRUE(toPlainText(document("all-employees", on)).contains(QLatin1String("Records Processed : 4")));
    EXPECT_EQ(screen.field(QStringLiteral("emp_name")).asString(), QStringLiteral("ANN BAKER"));
}

TEST_P(PeopleReports, SeniorityListAsCsvHoldsTheYearsOfService)
{
    addEmployees();
    const ReportEntry *e = findReport(QStringLiteral("seniority-list"));
    ASSERT_NE(e, nullptr);
    qint64 rows = 0;
    const QByteArray csv = listCsv(std::get<ListDecl>(e->decl.body), *tables, ParamValues::fromSession(), &rows);
    EXPECT_EQ(rows, 4);
    EXPECT_EQ(QString::fromUtf8(csv).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts),
              (QStringList{"emp_name,emp_hiredate,emp_phone,emp_department,emp_trade,Years",
                           "ANN BAKER,2020-08-18,555-0101,MAINTENANCE,MILLWRIGHT,4",
                           "BOB CHAN,,,MAINTENANCE,MILLWRIGHT,",
                           "CLARA DAY,,,\"MAINTENANCE  \",ELECTRICIAN,",
                           "ZOE ADAMS,2010-03-15,555-0104,OPERATIONS,OPERATOR,14"}));
}

TEST_P(PeopleReports, AHireDateThatIsNoDatePrintsNoYears)
{
    if (onServer())
        GTEST_SKIP() << "a date column on the server holds dates only";
    addEmployees();
    t().db->exec(QStringLiteral("UPDATE employee SET emp_hiredate = 'SOON' WHERE emp_name = 'BOB CHAN'"));
    EXPECT_TRUE(cellLines(document("seniority-list", *tables))
                    .contains(QStringLiteral("BOB CHAN | SOON |  | MAINTENANCE | MILLWRIGHT | ")));
    const QStringList card = cellLines(document("all-employees", *tables));
    const qsizetype at = card.indexOf(QStringLiteral("Employee Name | BOB CHAN"));
    ASSERT_GE(at, 0);
    EXPECT_EQ(card.mid(at + 7, 2), (QStringList{"Employee Hire Date | SOON", "Years Of Service | "}));
    EXPECT_EQ(session().RecordsProcessed, 4);
}

TEST_P(PeopleReports, EmployeeCardsAllByDepartmentByTradeAndTheOneOnTheScreen)
{
    addEmployees();
    expectGolden("all-employees", "employee_cards.txt");
    EXPECT_EQ(session().RecordsProcessed, 4);

    // The trimmed department or trade must match exactly; the others are counted as skipped.
    struct Case {
        const char *report, *choice, *title;
        int processed, skipped;
    };
    const Case cases[] = {
        {"employees-by-department", "MAINTENANCE", "All Employee's By [ MAINTENANCE] ", 3, 1},
        {"employees-by-trade", "MILLWRIGHT", "All Employee's By [ MILLWRIGHT] ", 2, 2},
        {"employees-by-trade", "millwright", "All Employee's By [ millwright] ", 0, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.choice);
        session().ReportChoice = QLatin1String(c.choice);
        EXPECT_TRUE(printsText(document(c.report, *tables), QLatin1String(c.title)));
        EXPECT_EQ(session().RecordsProcessed, c.processed);
        EXPECT_EQ(session().RecordsSkipped, c.skipped);
    }

    // The employee screen prints the employee it shows, counted as one, and stays on it.
    TableCursor screen(*t().db, QStringLiteral("employee"), QStringLiteral("indexname"));
    screen.open();
    screen.last();
    ReportTables on(*t().db);
    on.useCursor(screen);
    const ReportDocument one = document("single-employee", on);
    EXPECT_TRUE(printsText(one, QStringLiteral("Single Employee [ ZOE ADAMS] ")));
    EXPECT_EQ(cellLines(one),
              (QStringList{"Employee Name | ZOE ADAMS", "Employee Phone | 555-0104", "Employee Department | OPERATIONS",
                           "Employee Trade | OPERATOR", "Employee Hourly Rate | 22.50", "Employee OT Rate 1 | 33.75",
                           "Employee OT Rate 2 | 45.00", "Employee Hire Date | 03/15/2010",
                           "Years Of Service | 14 "}));
    EXPECT_EQ(session().RecordsProcessed, 1);
    EXPECT_EQ(screen.field(QStringLiteral("emp_name")).asString(), QStringLiteral("ZOE ADAMS"));
}

TEST_P(PeopleReports, EmployeeCardsGoOnOnANewPageWhenFewerThanEighteenLinesAreLeft)
{
    for (int i = 0; i < 12; ++i)
        addRow(*t().db, "employee", {{"emp_name", QStringLiteral("EMPLOYEE %1").arg(i, 2, 10, QLatin1Char('0'))},
                                   {"emp_address", "LINE ONE\nLINE TWO"}});
    const ReportDocument doc = document("all-employees", *tables);
    ASSERT_GE(doc.pages.size(), 2);
    // Every page starts with a whole card: its first line is an employee's name.
    for (const QString &page : toPlainText(doc).split(QStringLiteral("Records Processed"))) {
        const QStringList body = bodyLines(page);
        if (!body.isEmpty()) {
            EXPECT_TRUE(body.first().startsWith(QLatin1String("Employee Name"))) << qPrintable(body.first());
        }
    }
    EXPECT_EQ(session().RecordsProcessed, 12);
}

// ------------------------------------------------------------------ incidents

TEST_P(PeopleReports, IncidentsGroupedUnderTheirTypes)
{
    addIncidents();
    // A type without incidents on a line of its own; the first incident of a type on the
    // type's line and the next under it, then an empty line; the types are counted.
    expectGolden("incidents-by-type", "incidents_by_type.txt");
    EXPECT_EQ(cellLines(document("incidents-by-type", *tables)),
              (QStringList{"SLIP | ANN BAKER | 02/02/2024 | 07:15:00", "ZOE ADAMS | 02/20/2024 | 14:40:00", "BURN",
                           "CUT | ANN BAKER | 03/01/2024 | 10:05:00"}));
    EXPECT_EQ(session().RecordsProcessed, 3);
}

TEST_P(PeopleReports, IncidentListingsAndCards)
{
    addIncidents();
    expectGolden("all-incidents", "incidents_all.txt");
    EXPECT_EQ(session().RecordsProcessed, 3);

    session().ReportChoice = QStringLiteral("ANN BAKER");
    expectGolden("incidents-by-employee", "incidents_by_employee.txt");
    EXPECT_EQ(session().RecordsProcessed, 2);
    EXPECT_EQ(session().RecordsSkipped, 1);

    dates("20240220", "20240301");
    const QString between = run("incidents-between-dates");
    EXPECT_TRUE(between.contains(QLatin1String(" Safety Listing Between [ 02/20/2024 and 03/01/2024 ]")));
    EXPECT_EQ(bodyLines(between).filter(QStringLiteral("Employee Name")),
              (QStringList{"Employee Name ZOE ADAMS", "Employee Name ANN BAKER"}));
    EXPECT_EQ(session().RecordsSkipped, 1);
}

// ------------------------------------------------------------------ refused access

TEST_P(PeopleReports, ExceptionReportIsLandscape)
{
    addRow(*t().db, "exception", {{"excep_date", "03/04/2024"}, {"excep_thing", "BOB CHAN"},
                                {"excep_where", "Tried to access the Inventory Area without rights"}});
    addRow(*t().db, "exception", {{"excep_date", "03/05/2024"}, {"excep_thing", "-"},
                                {"excep_where", "Invalid Password Entered"}});
    const ReportDocument doc = document("exceptions", *tables);
    EXPECT_EQ(doc.orientation, Orientation::Landscape);
    expectGolden("exceptions", "exceptions.txt");
    EXPECT_EQ(session().RecordsProcessed, 2);
}
