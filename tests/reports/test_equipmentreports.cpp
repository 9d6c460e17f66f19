// The equipment, alarm, equipment-log and parts-list reports of the catalogue, rendered to
// text: golden files for an alarm list and an equipment list, the filters each report keeps
// by, and the machine description found by the nearest equipment id.
#include <gtest/gtest.h>

#include "app/helpers.h"
#include "app/session.h"
#include "reports/reportcatalogue.h"
#include "testsupport.h"
#include "reports/goldentext.h"

#include <QFile>
#include <QRegularExpression>

using namespace tamsel;
using tamsel::test::addRow;
using namespace tamsel::reports;
using tamsel::test::golden;
using tamsel::test::updateGolden;
using tamsel::test::bodyLines;

// Google Test picks up this overload when it prints QString values, so a failing comparison shows
// the text in quotes.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// The fixture holds one company, four machines with the third one deleted, and a ReportTables
// built after those rows exist.
class EquipmentReports : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetSession();
        setClock([] { return QDateTime(QDate(2024, 3, 5), QTime(9, 30)); });
        addRow(*t.db, "company", {{"company_name", "NORTHERN PULP"}});
        // Machines 1, 2 and 4 (3 was deleted).
        for (const auto &[code, desc, loc, dept] : std::vector<std::tuple<const char *, const char *, const char *,
                                                                           const char *>>{
                 {"DEB-IF-001", "DEBARKER INFEED", "MILL", "OPERATIONS"},
                 {"P-002", "WHITE WATER PUMP", "PULP", "MAINTENANCE"},
                 {"GONE", "DELETED MACHINE", "MILL", "OPERATIONS"},
                 {"CH-004", "CHIPPER", "MILL  ", "MAINTENANCE"}})
            addRow(*t.db, "equipment", {{"equipcode", code}, {"description", desc}, {"location", loc},
                                        {"department", dept}, {"supplier", "ACME"}, {"status", "ACTIVE"},
                                        {"warranty", "PARTS"}, {"warexpire", "12/31/2026"}});
        // Deleting machine 3 leaves a gap in the ids. The alarm on id 3 then has to be matched to
        // the next machine, id 4 (CHIPPER).
        t.db->exec(QStringLiteral("DELETE FROM equipment WHERE equipid = 3"));
        // Built after the rows are added. TearDown releases it before the database goes away.
        tables = std::make_unique<ReportTables>(*t.db);
    }
    void TearDown() override
    {
        tables.reset();
        setClock({});
    }
    // Looks the report up by name. A missing or unavailable report fails the test without stopping
    // it, and an empty string is returned so later checks still run.
    QString run(const char *name)
    {
        const ReportEntry *e = findReport(QLatin1String(name));
        EXPECT_NE(e, nullptr) << name;
        EXPECT_TRUE(e && e->available()) << name;
        return e ? toPlainText(buildDocument(buildReport(*e, *tables))) : QString();
    }
    // Every column is stored as text. completed holds "True", "False" or an empty string.
    void addAlarm(const char *equipid, const char *date, const char *reason, const char *completed)
    {
        addRow(*t.db, "alarm", {{"equipid", equipid}, {"alarmdate", date}, {"reason", reason}, {"completed", completed}});
    }
    test::TempDb t;
    std::unique_ptr<ReportTables> tables;
};

} // namespace

TEST_F(EquipmentReports, AlarmsDueTodayListCompletedOnesAndFindTheNearestMachine)
{
    addAlarm("2", "03/05/2024", "CHECK SEAL", "False");
    addAlarm("1", "03/05/2024", "GREASE DONE", "True");
    addAlarm("3", "03/05/2024", "MACHINE GONE: NEXT ONE SHOWN", "");
    // No machine has id 9 or higher, so this row's equipment column stays empty.
    addAlarm("9", "03/05/2024", "NO MACHINE AT OR AFTER", "False");
    addAlarm("1", "03/04/2024", "YESTERDAY", "False");
    addAlarm("1", "03/06/2024", "TOMORROW", "False");

    const QString text = run("alarms-due-today");
    updateGolden(QStringLiteral("equip_alarms_due_today.txt"), text);
    EXPECT_EQ(text, golden(QStringLiteral("equip_alarms_due_today.txt")));
    EXPECT_TRUE(text.contains(QLatin1String("Alarms for Today. [ 03/05/2024 ]")));
    // Four alarms fall on today's date, and all four count: the completed one and the one with no
    // machine included.
    EXPECT_EQ(session().RecordsProcessed, 4);
    EXPECT_EQ(session().RecordsSkipped, 0);

    // By date leaves the completed alarm out; tomorrow lists the next day's.
    session().ReportFromKey = QStringLiteral("20240305");
    // Of the four alarms on 5 March, only GREASE DONE is missing, so the empty completed value is
    // treated like False here.
    EXPECT_EQ(bodyLines(run("alarms-by-date")),
              QStringList({"Issue Date Reason Equipment", "03/05/2024 CHECK SEAL WHITE WATER PUMP",
                           "03/05/2024 MACHINE GONE: NEXT ONE SHOWN CHIPPER", "03/05/2024 NO MACHINE AT OR AFTER"}));
    EXPECT_EQ(bodyLines(run("alarms-due-tomorrow")),
              QStringList({"Date Reason Equipment", "03/06/2024 TOMORROW DEBARKER INFEED"}));
    // Only the alarm marked True is listed. This report shows the code and description from the
    // machine, id 1.
    EXPECT_EQ(bodyLines(run("alarms-completed")),
              QStringList({"Date Reason Equip.Code Description", "03/05/2024 GREASE DONE DEB-IF-001 DEBARKER INFEED"}));
}

TEST_F(EquipmentReports, AlarmsDueTomorrowOnTheLastDayOfAMonth)
{
    // 29 February 2024 is a leap day, so the next day is 1 March, not 30 February.
    setClock([] { return QDateTime(QDate(2024, 2, 29), QTime(16, 0)); });
    addAlarm("1", "03/01/2024", "FIRST OF MARCH", "True");
    addAlarm("2", "02/29/2024", "TODAY", "False");
    const QString text = run("alarms-due-tomorrow");
    EXPECT_TRUE(text.contains(QLatin1String("Alarms for  [ 03/01/2024 ]"))) << qPrintable(text);
    // The due-tomorrow list keeps the alarm marked completed, and it leaves out today's alarm.
    EXPECT_EQ(bodyLines(text), QStringList({"Date Reason Equipment", "03/01/2024 FIRST OF MARCH DEBARKER INFEED"}));
}

TEST_F(EquipmentReports, EquipmentByLocationInCapitalsOnly)
{
    // Matches DEB-IF-001 and CH-004. CH-004's location is stored as MILL followed by blanks and
    // still counts, which gives 2.
    session().ReportAltChoice = QStringLiteral("MILL");
    const QString text = run("equipment-by-location");
    updateGolden(QStringLiteral("equip_by_location.txt"), text);
    EXPECT_EQ(text, golden(QStringLiteral("equip_by_location.txt")));
    EXPECT_EQ(session().RecordsProcessed, 2);

    // The parameter is not put in capitals: small letters match nothing.
    session().ReportAltChoice = QStringLiteral("mill");
    // Zero rows are processed, so the list has its column-title line and nothing more.
    EXPECT_EQ(bodyLines(run("equipment-by-location")).size(), 1);   // the column titles only
    EXPECT_EQ(session().RecordsProcessed, 0);

    // By department, the third column is the location.
    session().ReportChoice = QStringLiteral("MAINTENANCE");
    // Three lines: the column titles, then the two MAINTENANCE machines, P-002 and CH-004.
    const QStringList byDept = bodyLines(run("equipment-by-department"));
    ASSERT_EQ(byDept.size(), 3);
    EXPECT_TRUE(byDept[0].startsWith(QLatin1String("Equipment Codes Description Location Supplier")));
    EXPECT_TRUE(byDept[2].startsWith(QLatin1String("CH-004 CHIPPER MILL ACME ACTIVE PARTS 12/31/20")));
}

TEST_F(EquipmentReports, LogsAndPartsListsKeepTheirRows)
{
    addRow(*t.db, "assetlog", {{"equipid", "2"}, {"logdate", "03/01/2024"}, {"wotype", "REPAIR"},
                               {"Failurecode", "LEAK"}, {"hours", "4.15"}, {"reason", "PACKING"}});
    addRow(*t.db, "assetlog", {{"equipid", "4"}, {"logdate", "03/02/2024"}, {"wotype", "PM"},
                               {"Failurecode", "WORN"}, {"hours", "1.5"}, {"reason", "KNIVES"}});
    // Only the log for machine 2 has failure code LEAK.
    session().ReportChoice = QStringLiteral("LEAK");
    EXPECT_EQ(bodyLines(run("logs-by-failure-code")),
              QStringList({"Log Date Wotype Downtime Reason Equipment", "03/01/2024 REPAIR 4.15 PACKING WHITE WATER PUMP"}));
    session().ReportFromKey = QStringLiteral("20240302");
    session().ReportToKey = QStringLiteral("20240310");
    // The range 20240302 to 20240310 keeps only the log of 03/02/2024. Its hours, stored as 1.5,
    // print as 1.50.
    EXPECT_EQ(bodyLines(run("logs-between-dates")),
              QStringList({"Fail Code Wotype Downtime Reason Equipment", "WORN PM 1.50 KNIVES CHIPPER"}));
    session().ReportEquipId = 4;
    // ReportEquipId 4 selects the log of CH-004 only, giving the titles plus one row. The
    // unfiltered list gives the titles plus two.
    EXPECT_EQ(bodyLines(run("logs-by-equipment")).size(), 2);
    EXPECT_EQ(bodyLines(run("all-logs")).size(), 3);

    // By equipment, the description kept on the parts row, and no empty line under the titles.
    addRow(*t.db, "partslist", {{"equipid", "4"}, {"equipdesc", "OLD CHIPPER NAME"}, {"equippart", "MOTOR 100HP"},
                                {"stocknumber", "200"}});
    addRow(*t.db, "partslist", {{"equipid", "2"}, {"equipdesc", "PUMP"}, {"equippart", "IMPELLER"}});
    // ReportEquipId is still 4 from above. The row shows the description stored on the parts row,
    // OLD CHIPPER NAME, not the machine's current CHIPPER.
    const QString one = run("parts-list-by-equipment");
    EXPECT_EQ(bodyLines(one), QStringList({"Equipment Equipment Part Stock #", "OLD CHIPPER NAME MOTOR 100HP 200"}));
    const QStringList lines = one.split(QLatin1Char('\n'));
    // Finds the column-title line in the full text. The line right after it must already be the
    // data row.
    const int titles = lines.indexOf(QRegularExpression(QStringLiteral("^ *Equipment +Equipment Part.*")));
    ASSERT_GT(titles, 0);
    EXPECT_TRUE(lines[titles + 1].contains(QLatin1String("OLD CHIPPER NAME")));
    // The full list takes each description from the equipment table, CHIPPER and WHITE WATER PUMP.
    // The pump's part has no stock number, so nothing follows IMPELLER.
    EXPECT_EQ(bodyLines(run("all-parts-lists")),
              QStringList({"Equipment Equipment Part Stock #", "CHIPPER MOTOR 100HP 200", "WHITE WATER PUMP IMPELLER"}));
}
