// The reliability figures on a small plant worked out by hand, on both stores, and the
// command line's CSV of them.
#include "app/demoplant.h"
#include "app/kpi.h"
#include "testsupport.h"
#include <gtest/gtest.h>
#include <QFile>
#include <QRegularExpression>

using namespace tamsel;

namespace {

// Machines A, B and C over 2026-01-01 .. 2026-01-10 (240 hours each):
//   A  failures on 01-02 (two entries, 2.30 + 1.30 = 4 h), 01-05 (4.00), 01-09 (0.45 = 0.75 h);
//      a PM stop on 01-07 (2.00, no failure code); a failure on 2025-12-31 before the period.
//      3 failures, gaps 3 and 4 days: MTBF 3.5; MTTR 8.75 / 3; down 10.75 h.
//      PMs issued in the period: 3, 2 closed; one closed before the period.
//      Open work orders on 01-10: created 01-10 (0 days), 01-01 (9), 2025-11-01 (70); one
//      closed and one created after the period do not count.
//   B  a failure on 01-04 (1.15 = 1.25 h); a blank failure code on 01-06 (3.00) is down time
//      but no failure.  One PM issued, not closed.  Open: 2025-09-01 (131 days), one undated.
//   C  nothing.
void fixture(Database &db)
{
    for (const char *code : {"A", "B", "C"})
        test::addRow(db, "equipment", {{"equipcode", code}, {"description", QString("MACHINE ") + code}});
    test::addRows(db, "failurecode", "failurecode", {"BEARING", "BELT"});
    auto log = [&db](const char *id, const char *date, const char *code, const char *hours) {
        test::addRow(db, "assetlog", {{"equipid", id}, {"logdate", date}, {"Failurecode", code}, {"hours", hours}});
    };
    log("1", "01/02/2026", "BEARING", "2.3");
    log("1", "01/02/2026", "BELT", "1.3");
    log("1", "01/05/2026", "BEARING", "4");
    log("1", "01/09/2026", "BELT", "0.45");
    log("1", "01/07/2026", "", "2");
    log("1", "12/31/2025", "BELT", "5");
    log("2", "01/04/2026", "BELT", "1.15");
    log("2", "01/06/2026", "  ", "3");
    auto pm = [&db](const char *id, const char *date, const char *closed) {
        test::addRow(db, "pmissue", {{"equipid", id}, {"issuedate", date}, {"pmclose", closed}});
    };
    pm("1", "01/03/2026", "True");
    pm("1", "01/04/2026", "True");
    pm("1", "01/08/2026", "False");
    pm("1", "12/20/2025", "True");
    pm("2", "01/05/2026", "");
    auto wo = [&db](const char *id, const char *created, const char *closed) {
        test::addRow(db, "workorder", {{"equipid", id}, {"created", created}, {"Closed", closed}});
    };
    wo("1", "01/10/2026", "False");
    wo("1", "01/01/2026", "");
    wo("1", "11/01/2025", "False");
    wo("1", "01/03/2026", "True");
    wo("1", "01/15/2026", "False");
    wo("2", "09/01/2025", "False");
    wo("2", "", "");
}

class Kpi : public test::StoreTest {};

} // namespace

TEST(KpiRule, HoursAndMinutes)
{
    const std::pair<double, double> cases[] = {{2.30, 2.5}, {0.45, 0.75}, {4.0, 4.0}, {1.15, 1.25}, {0.01, 1.0 / 60}};
    for (const auto &[hrMin, hours] : cases)
        EXPECT_NEAR(hoursFromHrMin(hrMin), hours, 1e-9) << hrMin;
}

TEST_P(Kpi, FiguresWorkedOutByHand)
{
    fixture(*t().db);
    const KpiReport r = computeKpis(*t().db, QDate(2026, 1, 1), QDate(2026, 1, 10));
    ASSERT_EQ(r.machines.size(), 3u);
    const KpiFigures &a = r.machines[0], &b = r.machines[1], &c = r.machines[2];
    EXPECT_EQ(a.equipcode, "A");
    EXPECT_EQ(a.failures, 3);   // the two entries of 01-02 are one failure
    ASSERT_TRUE(a.mtbfDays && a.mttrHours && a.availability && a.pmCompliance);
    EXPECT_DOUBLE_EQ(*a.mtbfDays, 3.5);
    EXPECT_NEAR(*a.mttrHours, 8.75 / 3, 1e-9);
    EXPECT_NEAR(*a.availability, 1 - 10.75 / 240, 1e-9);
    EXPECT_NEAR(*a.pmCompliance, 2.0 / 3, 1e-9);
    EXPECT_EQ(a.openWorkOrders, 3);
    EXPECT_EQ(a.backlog, (std::array<qint64, 4>{1, 1, 1, 0}));

    EXPECT_EQ(b.failures, 1);
    EXPECT_FALSE(b.mtbfDays);
    EXPECT_NEAR(*b.mttrHours, 1.25, 1e-9);
    EXPECT_NEAR(*b.availability, 1 - 4.25 / 240, 1e-9);
    EXPECT_DOUBLE_EQ(*b.pmCompliance, 0.0);
    EXPECT_EQ(b.backlog, (std::array<qint64, 4>{0, 0, 0, 2}));

    EXPECT_EQ(c.failures, 0);
    EXPECT_FALSE(c.mtbfDays);
    EXPECT_FALSE(c.mttrHours);
    EXPECT_FALSE(c.pmCompliance);
    EXPECT_DOUBLE_EQ(*c.availability, 1.0);

    const KpiFigures &p = r.plant;
    EXPECT_EQ(p.equipcode, "PLANT");
    EXPECT_EQ(p.failures, 4);
    EXPECT_DOUBLE_EQ(*p.mtbfDays, 3.5);   // only A has gaps: (3 + 4) / 2
    EXPECT_NEAR(*p.mttrHours, 10.0 / 4, 1e-9);
    EXPECT_NEAR(*p.availability, 1 - 15.0 / 720, 1e-9);
    EXPECT_DOUBLE_EQ(*p.pmCompliance, 0.5);
    EXPECT_EQ(p.backlog, (std::array<qint64, 4>{1, 1, 1, 2}));

    EXPECT_EQ(QString::fromUtf8(kpiCsv(r)), "equipcode,failures,mtbf_days,mttr_hours,availability,pm_compliance,open_work_orders\r\n"
                                            "A,3,3.50,2.92,0.9552,0.6667,3\r\n"
                                            "B,1,,1.25,0.9823,0.0000,2\r\n"
                                            "C,0,,,1.0000,,0\r\n"
                                            "PLANT,4,3.50,2.50,0.9792,0.5000,5\r\n");
}

TEST_P(Kpi, MonthsOneMachineAndAnEmptyPeriod)
{
    fixture(*t().db);
    // Across the year's end: December holds the failure of 12-31, a gap of two days to 01-02.
    const KpiReport r = computeKpis(*t().db, QDate(2025, 12, 25), QDate(2026, 1, 10), qint64(1));
    ASSERT_EQ(r.machines.size(), 1u);
    EXPECT_EQ(r.machines[0].failures, 4);
    EXPECT_NEAR(*r.machines[0].mtbfDays, 9.0 / 3, 1e-9);
    EXPECT_EQ(r.plant.failures, 5);   // the plant's row covers every machine
    ASSERT_EQ(r.months.size(), 2u);
    EXPECT_EQ(r.months[0].month, QDate(2025, 12, 1));
    EXPECT_EQ(r.months[0].failures, 1);
    EXPECT_NEAR(*r.months[0].availability, 1 - 5.0 / (7 * 24 * 3), 1e-9);
    EXPECT_EQ(r.months[1].failures, 4);

    const KpiReport none = computeKpis(*t().db, QDate(2024, 1, 1), QDate(2024, 1, 31));
    EXPECT_EQ(none.plant.failures, 0);
    EXPECT_FALSE(none.plant.mtbfDays);
    EXPECT_FALSE(none.plant.mttrHours);
    EXPECT_DOUBLE_EQ(*none.plant.availability, 1.0);
}

TAMSEL_BOTH_STORES(Kpi);

// ---------------------------------------------------------------- tamsel-cli kpi, export, import

namespace {

QString cli() { return QStringLiteral(TAMSEL_BIN_DIR "/tamsel-cli"); }

} // namespace

TEST(CsvCli, KpiExportImportWithRightsAndStatuses)
{
    ASSERT_TRUE(QFileInfo::exists(cli()));
    test::TempDb t;
    fixture(*t.db);
    const QString ini = t.file("tamsel.INI");
    const QStringList base{"--database", t.path, "--settings", ini};
    ASSERT_EQ(test::runProgram(cli(), base + QStringList{"master-password"}, "BOSS\n").status, 0);
    auto run = [&](const QStringList &args, const QByteArray &password = "BOSS") {
        return test::runProgram(cli(), base + args, password + "\n");
    };

    test::ProgramRun r = run({"kpi", "--from", "01/01/2026", "--to", "01/10/2026", "--csv", "--user", "MAINTBOSS"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "equipcode,failures,mtbf_days,mttr_hours,availability,pm_compliance,open_work_orders\r\n"
                     "A,3,3.50,2.92,0.9552,0.6667,3\r\n"
                     "B,1,,1.25,0.9823,0.0000,2\r\n"
                     "C,0,,,1.0000,,0\r\n"
                     "PLANT,4,3.50,2.50,0.9792,0.5000,5\r\n");
    r = run({"kpi", "--from", "01/01/2026", "--to", "01/10/2026", "--equipment", "B", "--csv", "--user", "MAINTBOSS"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("\r\nB,1,,1.25,0.9823,0.0000,2\r\nPLANT,4,")) << r.out.toStdString();
    EXPECT_FALSE(r.out.contains("\r\nA,"));
    EXPECT_EQ(run({"kpi", "--from", "13/01/2026", "--user", "MAINTBOSS"}).status, 2);
    EXPECT_EQ(run({"kpi", "--equipment", "Z", "--user", "MAINTBOSS"}).status, 2);
    EXPECT_EQ(run({"kpi", "--user", "MAINTBOSS"}, "WRONG").status, 3);

    // Export, then the rows back into a copy emptied of them; a bad file rejected with status 2.
    const QString csv = t.file("log.csv");
    r = run({"export", "assetlog", "--out", csv, "--user", "MAINTBOSS"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith("Wrote 8 rows of assetlog")) << r.out.toStdString();
    t.db->write([&] { t.db->exec("DELETE FROM assetlog"); });
    r = run({"import", "assetlog", csv, "--user", "MAINTBOSS"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("8 rows imported into assetlog")) << r.out.toStdString();

    QFile bad(t.file("bad.csv"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("equipcode,logdate,hours\r\nA,2026-01-20,1\r\nQ,2026-01-21,1\r\nA,someday,1\r\n");
    bad.close();
    r = run({"import", "assetlog", bad.fileName(), "--user", "MAINTBOSS"});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.contains("bad.csv line 3: no machine has the code \"Q\"")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("bad.csv line 4: logdate \"someday\" is not a date")) << r.err.toStdString();
    r = run({"import", "assetlog", bad.fileName(), "--keep-good", "--user", "MAINTBOSS"});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("1 row imported into assetlog; 2 rows rejected")) << r.out.toStdString();
    EXPECT_EQ(run({"import", "colours", bad.fileName(), "--user", "MAINTBOSS"}).status, 2);
    EXPECT_EQ(run({"import", "assetlog", bad.fileName(), "--map", "nonsense", "--user", "MAINTBOSS"}).status, 2);
    EXPECT_EQ(run({"import", "assetlog", t.path, "--user", "MAINTBOSS"}).status, 1);   // the database itself
}

TEST(CsvCli, ImportNeedsTheRightsOfTheScreenThatKeepsTheTable)
{
    test::TempDb t;
    fillDemoPlant(*t.db, QDate(2026, 12, 14));
    const QStringList base{"--database", t.path, "--settings", t.file("tamsel.INI")};
    auto run = [&](const QStringList &args, const QByteArray &password) {
        return test::runProgram(cli(), base + args, password + "\n");
    };
    const QString csv = t.file("codes.csv");
    // The storekeeper may read every table (Reports) but keeps neither the log nor the pick lists.
    test::ProgramRun r = run({"export", "failurecode", "--out", csv, "--user", "STORES"}, "STORES2026");
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("failurecode\r\nSEIZED\r\n");
    f.close();
    r = run({"import", "failurecode", csv, "--user", "STORES"}, "STORES2026");
    EXPECT_EQ(r.status, 3);
    EXPECT_TRUE(r.err.contains("Insufficient Rights")) << r.err.toStdString();
    EXPECT_EQ(run({"kpi", "--user", "FITTER"}, "FIT2026").status, 3);   // no right to Reports
    // The planner keeps the pick lists.
    r = run({"import", "failurecode", csv, "--user", "PLANNER"}, "PLAN2026");
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("1 row imported into failurecode")) << r.out.toStdString();
}

TEST(CsvCli, ListReportRowsToCsv)
{
    test::TempDb t;
    fillDemoPlant(*t.db, QDate(2026, 12, 14));
    const QStringList base{"--database", t.path, "--settings", t.file("tamsel.INI"), "report", "--user", "SUPER"};
    auto read = [](const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    const QString departments = t.file("departments.csv");
    test::ProgramRun r = test::runProgram(cli(), base + QStringList{"department-listing", "--out", departments}, "SUPER2026\n");
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(read(departments), "department\r\nBOILER HOUSE\r\nFINISHING\r\nMAINTENANCE\r\nPAPER MACHINE\r\nSTORES\r\n");

    // The report's filter holds (open alarms only, between the dates); dates as stored.
    const QString alarms = t.file("alarms.csv");
    r = test::runProgram(cli(), base + QStringList{"alarms-between-dates", "--from", "01/01/2020", "--to", "12/31/2030",
                                                   "--out", alarms}, "SUPER2026\n");
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QStringList lines = read(alarms).split("\r\n", Qt::SkipEmptyParts);
    qint64 open = 0;
    t.db->select("SELECT COUNT(*) FROM alarm WHERE COALESCE(completed, 0) = 0", {},
                 [&](const Database::Row &row) { open = row.integer(0); });
    ASSERT_GT(open, 0);
    EXPECT_EQ(lines.size(), open + 1);
    EXPECT_TRUE(lines.value(0).contains("alarmdate")) << lines.value(0).toStdString();
    EXPECT_TRUE(QRegularExpression("(^|,)20\\d\\d-\\d\\d-\\d\\d(,|$)").match(lines.value(1)).hasMatch())
        << lines.value(1).toStdString();

    EXPECT_EQ(test::runProgram(cli(), base + QStringList{"pm-sheet", "--out", t.file("sheet.csv")}, "SUPER2026\n").status, 2);
}
