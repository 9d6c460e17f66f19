// The reliability figures on a small plant worked out by hand, on both stores, and the
// command line's CSV of them.
#include "cli/clihelp.h"
#include "app/demoplant.h"
#include "app/helpers.h"
#include "app/kpi.h"
#include "data/tablecursor.h"
#include "equipment/workorders.h"
#include "testsupport.h"
#include <gtest/gtest.h>
#include <QFile>
#include <QRegularExpression>

using namespace tamsel;

namespace {

// Machines A, B and C over 2026-01-01 .. 2026-01-10 (240 hours each), asked on 2026-03-01:
//   A  failure entries on 01-02 (2.30 + 1.30: two failures, 4 h), 01-05 (4.00), 01-09 (0.45 =
//      0.75 h); a PM stop on 01-07 (2.00, no failure code, planned); a failure on 2025-12-31
//      before the period.  4 failures, 8.75 unplanned and 2 planned hours: MTBF
//      (240 - 8.75) / 4 / 24 = 2.41 days, MTTR 8.75 / 4 = 2.19, availability 229.25 / 240.
//      PMs issued in the period (no due days: by issue date): 3, 2 closed; one closed before.
//      Open work orders on 01-10: created 01-10 (0 days), 01-01 (9), 2025-11-01 (70); one
//      closed and one created after the period do not count.
//   B  a failure on 01-04 (1.15 = 1.25 h); a blank failure code on 01-06 (3.00) is planned down
//      time.  MTBF (240 - 1.25) / 24 = 9.95.  One PM issued, not closed: late.  Open:
//      2025-09-01 (131 days), one undated.
//   C  nothing.
//   PLANT  5 failures, 10 unplanned and 5 planned hours of 720: MTBF 710 / 5 / 24 = 5.92.
void fixture(Database &db)
{
    // The log, PM and work-order rows below name machines by equipid 1 and 2, and the expected
    // figures tie those to A and B, so the order of these inserts matters.
    for (const char *code : {"A", "B", "C"})
        test::addRow(db, "equipment", {{"equipcode", code}, {"description", QString("MACHINE ") + code}});
    test::addRows(db, "failurecode", "failurecode", {"BEARING", "BELT"});
    // Hours are written in hours.minutes form, so "2.3" is 2 h 30 min, as hoursFromHrMin reads it.
    auto log = [&db](const char *id, const char *date, const char *code, const char *hours) {
        test::addRow(db, "assetlog", {{"equipid", id}, {"logdate", date}, {"Failurecode", code}, {"hours", hours}});
    };
    // Two entries on one day are two failures: 2.30 is 2.5 h and 1.30 is 1.5 h, which makes 4 h.
    log("1", "01/02/2026", "BEARING", "2.3");
    log("1", "01/02/2026", "BELT", "1.3");
    log("1", "01/05/2026", "BEARING", "4");
    // 0.45 is 45 minutes, so 0.75 h. With 4 h and 4 h before it, A has 8.75 unplanned hours.
    log("1", "01/09/2026", "BELT", "0.45");
    // A blank failure code makes this stop planned down time. It adds to A's 2.00 planned hours
    // and lowers availability, but not MTBF.
    log("1", "01/07/2026", "", "2");
    // This entry lies before 01-01, so the main report leaves it out. The year-end run in
    // MonthsOneMachineAndAnEmptyPeriod counts it as a fifth failure.
    log("1", "12/31/2025", "BELT", "5");
    log("2", "01/04/2026", "BELT", "1.15");
    // A code of two spaces counts as blank, so B's 3 h are planned. This is the 3.00 in B's CSV
    // row.
    log("2", "01/06/2026", "  ", "3");
    // These rows have no due day, so the report counts them by issue date (pms_by_issue_date).
    auto pm = [&db](const char *id, const char *date, const char *closed) {
        test::addRow(db, "pmissue", {{"equipid", id}, {"issuedate", date}, {"pmclose", closed}});
    };
    pm("1", "01/03/2026", "True");
    pm("1", "01/04/2026", "True");
    pm("1", "01/08/2026", "False");
    // Issued 12/20/2025, before the period, so it is not among A's 3 PMs. A's compliance is 2
    // closed of 3, which is 0.6667.
    pm("1", "12/20/2025", "True");
    // An empty pmclose counts as not closed. B's one PM is then late, and B's compliance is 0
    // rather than absent.
    pm("2", "01/05/2026", "");
    auto wo = [&db](const char *id, const char *created, const char *closed) {
        test::addRow(db, "workorder", {{"equipid", id}, {"created", created}, {"Closed", closed}});
    };
    // Age at the period's end (01-10) puts each open work order in a bucket. This one is 0 days
    // old, so 0-7. The next, with an empty Closed, is 9 days old, so 8-30. The one of 11/01/2025
    // is 70 days old, so 31-90.
    wo("1", "01/10/2026", "False");
    wo("1", "01/01/2026", "");
    wo("1", "11/01/2025", "False");
    // Closed work orders are left out of the count.
    wo("1", "01/03/2026", "True");
    // Created after 01-10, so not open at the period's end.
    wo("1", "01/15/2026", "False");
    // 131 days old at 01-10, so over 90.
    wo("2", "09/01/2025", "False");
    // With no created date, the row still lands in backlog_over_90. This gives B the bucket counts
    // {0,0,0,2}.
    wo("2", "", "");
}

// The clock stands at a day of the test's choosing (2026-03-01 unless set again).
class Kpi : public test::StoreTest {
protected:
    void SetUp() override
    {
        // The base setup runs first. Then the clock is fixed so that "today" falls well after the
        // fixture's January period.
        test::StoreTest::SetUp();
        today(QDate(2026, 3, 1));
    }
    // An empty function goes to setClock after each test, so the day set here does not carry into
    // other tests.
    void TearDown() override { setClock({}); }
    static void today(const QDate &day)
    {
        // Tests call this partway through to move "today". It decides where a period is cut off
        // and which PMs are still in time.
        setClock([day] { return QDateTime(day, QTime(9, 0)); });
    }
};

// Lines end in CRLF. Fields with no value stay empty, as with C's MTBF, MTTR and compliance. The
// PLANT row adds up the machines: 5 failures, and 2 of 4 PMs on time for 0.5000. A's availability
// is 229.25 / 240, which is 0.9552.
const char FixtureCsv[] =
    "equipcode,failures,mtbf_days,mttr_hours,availability,pm_compliance,open_work_orders,period_hours,"
    "unplanned_hours,planned_hours,pms_due,pms_on_time,pms_in_time,pms_by_issue_date,backlog_0_7,backlog_8_30,"
    "backlog_31_90,backlog_over_90\r\n"
    "A,4,2.41,2.19,0.9552,0.6667,3,240.00,8.75,2.00,3,2,0,3,1,1,1,0\r\n"
    "B,1,9.95,1.25,0.9823,0.0000,2,240.00,1.25,3.00,1,0,0,1,0,0,0,2\r\n"
    "C,0,,,1.0000,,0,240.00,0.00,0.00,0,0,0,0,0,0,0,0\r\n"
    "PLANT,5,5.92,2.00,0.9792,0.5000,5,720.00,10.00,5.00,4,2,0,4,1,1,1,2\r\n";

} // namespace

TEST(KpiRule, HoursAndMinutes)
{
    // The fraction is read as minutes: 1.15 gives 1 h 15 min, which is 1.25, and 0.01 gives one
    // minute, which is 1/60 h.
    const std::pair<double, double> cases[] = {{2.30, 2.5}, {0.45, 0.75}, {4.0, 4.0}, {1.15, 1.25}, {0.01, 1.0 / 60}};
    for (const auto &[hrMin, hours] : cases)
        EXPECT_NEAR(hoursFromHrMin(hrMin), hours, 1e-9) << hrMin;
}

TEST(KpiRule, APmMayCloseATenthOfItsIntervalLateAtLeastOneDay)
{
    // The grace is a tenth of the interval, rounded down, but never under 1. So 19 gives 1, 20
    // gives 2, 91 gives 9, 365 gives 36, and an interval of 0 still gives 1.
    const std::pair<qint64, int> cases[] = {{0, 1}, {1, 1}, {7, 1}, {19, 1}, {20, 2}, {30, 3}, {91, 9}, {365, 36}};
    for (const auto &[interval, grace] : cases)
        EXPECT_EQ(pmGraceDays(interval), grace) << interval;
}

TEST_P(Kpi, FiguresWorkedOutByHand)
{
    fixture(*t().db);
    // Both end dates are included, so 01-01 to 01-10 is 10 days, or 240 hours for each machine.
    const KpiReport r = computeKpis(*t().db, QDate(2026, 1, 1), QDate(2026, 1, 10));
    ASSERT_EQ(r.machines.size(), 3u);
    EXPECT_EQ(r.lastCounted, QDate(2026, 1, 10));
    const KpiFigures &a = r.machines[0], &b = r.machines[1], &c = r.machines[2];
    EXPECT_EQ(a.equipcode, "A");
    EXPECT_EQ(a.failures, 4);   // the two entries of 01-02 are two failures
    ASSERT_TRUE(a.mtbfDays && a.mttrHours && a.availability && a.pmCompliance);
    EXPECT_NEAR(*a.mtbfDays, (240 - 8.75) / 4 / 24, 1e-9);
    EXPECT_NEAR(*a.mttrHours, 8.75 / 4, 1e-9);
    // Availability takes off planned and unplanned hours together: 8.75 + 2 = 10.75. MTBF takes
    // off only the unplanned 8.75.
    EXPECT_NEAR(*a.availability, 1 - 10.75 / 240, 1e-9);
    EXPECT_NEAR(*a.pmCompliance, 2.0 / 3, 1e-9);
    EXPECT_EQ(a.pmsByIssueDate, 3);
    EXPECT_EQ(a.openWorkOrders, 3);
    // Buckets are ages 0-7, 8-30, 31-90 and over 90 days at the period's end. The worked ages are
    // in the fixture's comments.
    EXPECT_EQ(a.backlog, (std::array<qint64, 4>{1, 1, 1, 0}));

    EXPECT_EQ(b.failures, 1);
    EXPECT_NEAR(*b.mtbfDays, (240 - 1.25) / 24, 1e-9);   // one failure: about the period
    EXPECT_NEAR(*b.mttrHours, 1.25, 1e-9);
    // 1.25 unplanned plus 3 planned hours makes 4.25 hours down.
    EXPECT_NEAR(*b.availability, 1 - 4.25 / 240, 1e-9);
    EXPECT_DOUBLE_EQ(*b.pmCompliance, 0.0);
    EXPECT_EQ(b.backlog, (std::array<qint64, 4>{0, 0, 0, 2}));

    EXPECT_EQ(c.failures, 0);
    // C has no failures and no PMs, so its MTBF, MTTR and compliance have no value. Its
    // availability is still 1 because it has period hours and no down time.
    EXPECT_FALSE(c.mtbfDays);
    EXPECT_FALSE(c.mttrHours);
    EXPECT_FALSE(c.pmCompliance);
    EXPECT_DOUBLE_EQ(*c.availability, 1.0);

    const KpiFigures &p = r.plant;
    EXPECT_EQ(p.equipcode, "PLANT");
    EXPECT_EQ(p.failures, 5);
    EXPECT_NEAR(*p.mtbfDays, 710.0 / 5 / 24, 1e-9);   // the up hours together / the failures together
    EXPECT_NEAR(*p.mttrHours, 10.0 / 5, 1e-9);
    // The down hours are A's 10.75 plus B's 4.25, which is 15 of 3 × 240 = 720 hours.
    EXPECT_NEAR(*p.availability, 1 - 15.0 / 720, 1e-9);
    // 2 PMs on time out of 4 issued (A's 3 and B's 1).
    EXPECT_DOUBLE_EQ(*p.pmCompliance, 0.5);
    EXPECT_EQ(p.backlog, (std::array<qint64, 4>{1, 1, 1, 2}));

    // The CLI test compares its --csv output with this same constant.
    EXPECT_EQ(QString::fromUtf8(kpiCsv(r)), FixtureCsv);
}

TEST_P(Kpi, MonthsOneMachineAndAnEmptyPeriod)
{
    fixture(*t().db);
    // Across the year's end (17 days, 408 hours), machine A: the failure of 12-31 too.
    const KpiReport r = computeKpis(*t().db, QDate(2025, 12, 25), QDate(2026, 1, 10), qint64(1));
    ASSERT_EQ(r.machines.size(), 1u);
    EXPECT_EQ(r.machines[0].failures, 5);
    EXPECT_NEAR(*r.machines[0].mtbfDays, (408 - 13.75) / 5 / 24, 1e-9);
    EXPECT_EQ(r.plant.failures, 6);   // the plant's row covers every machine
    // The months are the machine's.
    ASSERT_EQ(r.months.size(), 2u);
    // The December month covers only 12-25..12-31, which is 7 days or 168 hours. Its one 5 h
    // failure gives availability 1 - 5/168.
    EXPECT_EQ(r.months[0].month, QDate(2025, 12, 1));
    EXPECT_EQ(r.months[0].failures, 1);
    EXPECT_NEAR(*r.months[0].availability, 1 - 5.0 / (7 * 24), 1e-9);
    EXPECT_NEAR(*r.months[0].mtbfDays, (7 * 24 - 5.0) / 24, 1e-9);
    EXPECT_EQ(r.months[1].failures, 4);
    // The January month is the ten days of the main report, with its 10.75 hours down.
    EXPECT_NEAR(*r.months[1].availability, 1 - 10.75 / 240, 1e-9);

    // The machines exist but the period holds no records. Failures are 0 and MTBF and MTTR have no
    // value, but availability is 1. Compare the plant with no machines at 364.
    const KpiReport none = computeKpis(*t().db, QDate(2024, 1, 1), QDate(2024, 1, 31));
    EXPECT_EQ(none.plant.failures, 0);
    EXPECT_FALSE(none.plant.mtbfDays);
    EXPECT_FALSE(none.plant.mttrHours);
    EXPECT_DOUBLE_EQ(*none.plant.availability, 1.0);
}

namespace {

// Machines P, Q and R, asked on 2026-03-10:
//   P  failure entries 2.30 and 1.30 on 03-02 (two failures), 4.00 on 03-05; 2.00 without a code
//      on 03-07; a failure dated 03-15, after today, is not counted.
//   Q  one failure, 1.00 on 03-04.
//   R  a failure entry of 30.00 on 03-06 and a stop of 2.00 without a code the same day: the
//      day holds 24 unplanned hours and no planned ones.
void smallPlant(Database &db)
{
    // P, Q and R become equipid 1, 2 and 3 in the log rows below.
    for (const char *code : {"P", "Q", "R"})
        test::addRow(db, "equipment", {{"equipcode", code}, {"description", QString("MACHINE ") + code}});
    auto log = [&db](const char *id, const char *date, const char *code, const char *hours) {
        test::addRow(db, "assetlog", {{"equipid", id}, {"logdate", date}, {"Failurecode", code}, {"hours", hours}});
    };
    log("1", "03/02/2026", "BEARING", "2.3");
    log("1", "03/02/2026", "BELT", "1.3");
    log("1", "03/05/2026", "BEARING", "4");
    log("1", "03/07/2026", "", "2");
    // This is after the test's today of 03-10, so every period here cuts it off.
    log("1", "03/15/2026", "BEARING", "1");
    // WORN is in no failurecode row, and this fixture adds none, yet the expected figures count it
    // as a failure. A non-blank code is enough.
    log("2", "03/04/2026", "WORN", "1");
    // 30.00 is 30 h, but the day holds only 24. So R's availability over ten days is 216/240 and
    // its MTBF is 216/24 days, never negative.
    log("3", "03/06/2026", "WORN", "30");
    log("3", "03/06/2026", "", "2");
}

} // namespace

TEST_P(Kpi, ProfessionDefinitionsOverPeriodsUpToToday)
{
    smallPlant(*t().db);
    // A later today than the fixture default: periods are counted only up to 03-10.
    today(QDate(2026, 3, 10));
    struct Expected {
        qint64 failures;
        double unplanned, planned;
        std::optional<double> mtbf, mttr, availability;
    };
    struct Case {
        const char *what;
        QDate from, to, lastCounted;
        double hours;   // a machine's
        Expected p, q, r;
        // These are pooled over all three machines, so their hours are three times a machine's.
        std::optional<double> plantAvailability, plantMtbf;
    };
    const auto none = std::optional<double>();
    // Case 1: March is cut at 03-10, so 240 h. P has 2.5 + 1.5 + 4 = 8 unplanned and 2 planned
    // hours. The plant is down 10 + 1 + 24 = 35 of 720 hours, and its MTBF is (720 - 33) / 5
    // failures / 24. In case 2 R's day is all down time, so its MTBF and availability are 0. Case
    // 3's year has 365 days, which is 8760 h. Case 4 has no counted day, so lastCounted is invalid
    // and every availability has no value.
    const Case cases[] = {
        {"a month reaching into the future: 10 days counted", QDate(2026, 3, 1), QDate(2026, 3, 31), QDate(2026, 3, 10),
         240,
         {3, 8, 2, (240 - 8.0) / 3 / 24, 8.0 / 3, 230.0 / 240},
         {1, 1, 0, 239.0 / 24, 1.0, 239.0 / 240},
         {1, 24, 0, 216.0 / 24, 24.0, 216.0 / 240},
         (720 - 35.0) / 720, (720 - 33.0) / 5 / 24},
        {"the day of the 30-hour entry alone: never below 0", QDate(2026, 3, 6), QDate(2026, 3, 6), QDate(2026, 3, 6),
         24,
         {0, 0, 0, none, none, 1.0},
         {0, 0, 0, none, none, 1.0},
         {1, 24, 0, 0.0, 24.0, 0.0},
         48.0 / 72, 48.0 / 24},
        {"a year with Q's one failure: MTBF about the year", QDate(2025, 3, 11), QDate(2026, 3, 10),
         QDate(2026, 3, 10), 8760,
         {3, 8, 2, (8760 - 8.0) / 3 / 24, 8.0 / 3, 8750.0 / 8760},
         {1, 1, 0, 8759.0 / 24, 1.0, 8759.0 / 8760},
         {1, 24, 0, 8736.0 / 24, 24.0, 8736.0 / 8760},
         (26280 - 35.0) / 26280, (26280 - 33.0) / 5 / 24},
        {"a period after today: nothing counted", QDate(2026, 4, 1), QDate(2026, 4, 30), QDate(), 0,
         {0, 0, 0, none, none, none},
         {0, 0, 0, none, none, none},
         {0, 0, 0, none, none, none},
         none, none},
    };
    auto near = [](const std::optional<double> &got, const std::optional<double> &want, const char *name) {
        // A failed ASSERT returns only from the lambda. That stops *got being read when it is
        // empty, while the loop goes on to the next figure.
        ASSERT_EQ(got.has_value(), want.has_value()) << name;
        if (want) {
            EXPECT_NEAR(*got, *want, 1e-9) << name;
        }
    };
    for (const Case &c : cases) {
        // The case and machine names label any failure inside the loop.
        SCOPED_TRACE(c.what);
        const KpiReport r = computeKpis(*t().db, c.from, c.to);
        EXPECT_EQ(r.lastCounted, c.lastCounted);
        ASSERT_EQ(r.machines.size(), 3u);
        // Machines come back as P, Q, R, in the order the expectations are listed.
        const Expected *want[] = {&c.p, &c.q, &c.r};
        for (size_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(r.machines[i].equipcode.toStdString());
            const KpiFigures &f = r.machines[i];
            // Period hours come from the days counted: the period cut at today, or 0 for a period
            // in the future.
            EXPECT_DOUBLE_EQ(f.periodHours, c.hours);
            EXPECT_EQ(f.failures, want[i]->failures);
            EXPECT_NEAR(f.unplannedHours, want[i]->unplanned, 1e-9);
            EXPECT_NEAR(f.plannedHours, want[i]->planned, 1e-9);
            near(f.mtbfDays, want[i]->mtbf, "MTBF");
            near(f.mttrHours, want[i]->mttr, "MTTR");
            near(f.availability, want[i]->availability, "availability");
        }
        near(r.plant.availability, c.plantAvailability, "the plant's availability");
        near(r.plant.mtbfDays, c.plantMtbf, "the plant's MTBF");
    }
}

TEST_P(Kpi, APlantWithoutMachinesHasNoAvailability)
{
    // No machines at all: the plant has no period hours, so its availability has no value, where a
    // plant with quiet machines gets 1.
    const KpiReport r = computeKpis(*t().db, QDate(2026, 1, 1), QDate(2026, 1, 31));
    EXPECT_TRUE(r.machines.empty());
    EXPECT_FALSE(r.plant.availability);
    EXPECT_FALSE(r.plant.mtbfDays);
    EXPECT_EQ(r.plant.failures, 0);
}

namespace {

// Machine P, asked on 2026-03-10.  Master PMs: 1 LUBE every 30 days (closed up to 3 days late),
// 2 FILTER every 7 days (1 day).  Issued PMs, each issued from a start date of 01/01/2025:
//   due 02/03 closed 02/06 (on time), due 02/20 closed 02/24 (late), due 02/27 closed 02/28
//   (on time), due 03/06 open (late), due 03/09 open (still in time), and one issued before
//   due days were kept: issued 02/15, closed, no close day (on time, by issue date).
// Work orders: created 02/10 closed 03/02 (open at February's end), created 01/20 closed 02/05,
// created 02/25 open, created 12/01/2025 closed before close days were kept (never open).
void pmsAndWorkOrders(Database &db)
{
    test::addRow(db, "equipment", {{"equipcode", "P"}, {"description", "MACHINE P"}});
    // The intervals set the grace through pmGraceDays: 30/10 = 3 days, and 7/10 rounds down to 0,
    // raised to the minimum of 1.
    test::addRow(db, "masterpm", {{"equipid", "1"}, {"pmname", "LUBE"}, {"freqnum", "30"}, {"startdate", "01/01/2025"}});
    test::addRow(db, "masterpm", {{"equipid", "1"}, {"pmname", "FILTER"}, {"freqnum", "7"}, {"startdate", "01/01/2025"}});
    // pmid ties an issued PM to its master row and so to its grace. Each issue date is in 2025, so
    // for these rows only the due day places them in a period.
    auto pm = [&db](const char *pmid, const char *due, const char *closed, const char *closeDay) {
        test::addRow(db, "pmissue", {{"equipid", "1"}, {"pmid", pmid}, {"issuedate", "01/01/2025"}, {"dueday", due},
                                     {"pmclose", closed}, {"closeday", closeDay}});
    };
    // 3 days past due, within LUBE's 3-day grace, so on time.
    pm("1", "02/03/2026", "True", "02/06/2026");
    // 4 days past due, beyond the 3-day grace, so late.
    pm("1", "02/20/2026", "True", "02/24/2026");
    pm("2", "02/27/2026", "True", "02/28/2026");
    // Due 03/06 with 1 day of grace, so the deadline was 03/07. It is still open on 03/10, so it
    // is late.
    pm("2", "03/06/2026", "False", "");
    // Due 03/09 with 3 days of grace, so the deadline is 03/12, after today. It counts in
    // pmsInTime, not as due.
    pm("1", "03/09/2026", "False", "");
    // No due day and no pmid, so this one counts by its issue date of 02/15. It is closed, so it
    // counts as on time.
    test::addRow(db, "pmissue", {{"equipid", "1"}, {"pmname", "LUBE"}, {"issuedate", "02/15/2026"}, {"pmclose", "True"}});
    auto wo = [&db](const char *created, const char *closed, const char *closeDay) {
        test::addRow(db, "workorder", {{"equipid", "1"}, {"created", created}, {"Closed", closed}, {"closeday", closeDay}});
    };
    // Closed on 03/02, so it was open at 02/28, 18 days old and in the 8-30 bucket. It is also
    // open at the week ends 02/14, 02/21 and 02/28.
    wo("02/10/2026", "True", "03/02/2026");
    // Open at 01/31, 11 days old, so in the 8-30 bucket. It was closed by 02/07, which is why that
    // week shows 0.
    wo("01/20/2026", "True", "02/05/2026");
    // Open at 02/28, 3 days old, so 0-7. For March, age is taken at today (03/10): 13 days, so
    // 8-30, not its age at 03/31.
    wo("02/25/2026", "False", "");
    // Closed with no close day, so it counts as open in no period.
    wo("12/01/2025", "True", "");
}

} // namespace

TEST_P(Kpi, APastPeriodCountsPmsByDueDayAndWorkOrdersAsTheyStoodAtItsEnd)
{
    pmsAndWorkOrders(*t().db);
    today(QDate(2026, 3, 10));
    struct Case {
        const char *what;
        QDate from, to;
        qint64 due, onTime, inTime, byIssueDate;
        std::optional<double> compliance;
        std::array<qint64, 4> backlog;
    };
    // In February, 4 are due and 3 are on time (02/03, 02/27 and the one by issue date), so 0.75.
    // In March the one still in time is not among those due, which leaves 0 of 1.
    const Case cases[] = {
        {"February: two on time, one late, one by issue date; the work order closed 03/02 open then",
         QDate(2026, 2, 1), QDate(2026, 2, 28), 4, 3, 0, 1, 0.75, {1, 1, 0, 0}},
        {"March up to today: one late, one still in time", QDate(2026, 3, 1), QDate(2026, 3, 31), 1, 0, 1, 0, 0.0,
         {0, 1, 0, 0}},
        {"January: nothing due (the start dates of 2025 count for nothing); the work order closed 02/05 open",
         QDate(2026, 1, 1), QDate(2026, 1, 31), 0, 0, 0, 0, std::nullopt, {0, 1, 0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const KpiReport r = computeKpis(*t().db, c.from, c.to);
        ASSERT_EQ(r.machines.size(), 1u);
        const KpiFigures &p = r.machines[0];
        EXPECT_EQ(p.pmsDue, c.due);
        EXPECT_EQ(p.pmsOnTime, c.onTime);
        EXPECT_EQ(p.pmsInTime, c.inTime);
        EXPECT_EQ(p.pmsByIssueDate, c.byIssueDate);
        EXPECT_EQ(p.pmCompliance.has_value(), c.compliance.has_value());
        if (c.compliance && p.pmCompliance) {
            EXPECT_NEAR(*p.pmCompliance, *c.compliance, 1e-9);
        }
        EXPECT_EQ(p.backlog, c.backlog);
    }
    // January 2025 holds the issue dates, yet nothing is due then. PMs with due days are placed by
    // those days alone.
    EXPECT_EQ(computeKpis(*t().db, QDate(2025, 1, 1), QDate(2025, 1, 31)).plant.pmsDue, 0);

    // The open work orders at each week's end from 02/01, the last on today.
    std::vector<std::pair<QDate, qint64>> weeks;
    // The weeks are seven-day steps from the start date, each counted at its last day; the last
    // one stops at today. 02/28 counts two orders (02/10 and 02/25), and 03/07 counts one, after
    // the close on 03/02.
    for (const KpiWeek &w : backlogByWeek(*t().db, QDate(2026, 2, 1), QDate(2026, 3, 31)))
        weeks.emplace_back(w.end, w.open);
    EXPECT_EQ(weeks, (std::vector<std::pair<QDate, qint64>>{{QDate(2026, 2, 7), 0},
                                                             {QDate(2026, 2, 14), 1},
                                                             {QDate(2026, 2, 21), 1},
                                                             {QDate(2026, 2, 28), 2},
                                                             {QDate(2026, 3, 7), 1},
                                                             {QDate(2026, 3, 10), 1}}));
    // Asked for equipment id 2, which has none of these work orders, the first week shows 0.
    EXPECT_EQ(backlogByWeek(*t().db, QDate(2026, 2, 1), QDate(2026, 2, 7), qint64(2)).at(0).open, 0);
}

TEST_P(Kpi, ClosingAWorkOrderKeepsItsDayForTheBacklogOfEarlierPeriods)
{
    test::addRow(*t().db, "equipment", {{"equipcode", "P"}});
    TableCursor wo(*t().db, "workorder", "IndexName");
    wo.open();
    // The cursor gets this hook before any post, so every post below goes through it.
    followCloseDay(wo);
    today(QDate(2026, 3, 2));
    wo.insert();
    wo.field("equipid").setAsInteger(1);
    wo.field("created").setAsDate(QDate(2026, 2, 10));
    wo.post();
    // A newly posted open work order has no close day.
    EXPECT_TRUE(wo.field("closeday").isNull());

    wo.edit();
    wo.field("Closed").setAsBool(true);
    wo.post();
    // Closing fills in the clock's day, 03/02, as the close day.
    EXPECT_EQ(wo.field("closeday").asDate(), QDate(2026, 3, 2));
    today(QDate(2026, 3, 10));
    wo.edit();
    wo.field("Closed").setAsBool(true);   // set again: the day it was closed stays
    wo.post();
    EXPECT_EQ(wo.field("closeday").asDate(), QDate(2026, 3, 2));
    // Open at February's end, closed by March's first week.
    EXPECT_EQ(computeKpis(*t().db, QDate(2026, 2, 1), QDate(2026, 2, 28)).plant.openWorkOrders, 1);
    // The order was closed on 03/02, before the end of March, so March's backlog is 0.
    EXPECT_EQ(computeKpis(*t().db, QDate(2026, 3, 1), QDate(2026, 3, 31)).plant.openWorkOrders, 0);

    wo.edit();
    wo.field("Closed").setAsBool(false);   // reopened: no close day, open in every period since
    wo.post();
    EXPECT_TRUE(wo.field("closeday").isNull());
    // With no close day, the order is open again at March's end.
    EXPECT_EQ(computeKpis(*t().db, QDate(2026, 3, 1), QDate(2026, 3, 31)).plant.openWorkOrders, 1);
}

TAMSEL_BOTH_STORES(Kpi);

TEST(KpiRule, TheDefinitionsReadTheSameInTheHelpAndTheGuide)
{
    QFile guide(QStringLiteral(TAMSEL_TEST_DATA "/../docs/reliability.md"));
    ASSERT_TRUE(guide.open(QIODevice::ReadOnly));
    // simplified() folds line breaks and runs of spaces into single spaces. Text wrapped
    // differently in the guide and the help still matches.
    const QString docs = QString::fromUtf8(guide.readAll()).simplified();
    const QString help = cliCommandHelpText(QStringLiteral("kpi")).simplified();
    const QStringList definitions = kpiDefinitions();
    // The test expects exactly 8 definitions. Each must appear word for word in both texts and
    // carry a worked example.
    ASSERT_EQ(definitions.size(), 8);
    for (const QString &d : definitions) {
        EXPECT_TRUE(docs.contains(d)) << d.toStdString();
        EXPECT_TRUE(help.contains(d)) << d.toStdString();
        EXPECT_TRUE(d.contains(QLatin1String("Example: "))) << d.toStdString();
    }
}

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
    // The master password is read from standard input. The run lambda then pipes that same
    // password in for each command, under --user MAINTBOSS.
    ASSERT_EQ(test::runProgram(cli(), base + QStringList{"master-password"}, "BOSS\n").status, 0);
    auto run = [&](const QStringList &args, const QByteArray &password = "BOSS") {
        return test::runProgram(cli(), base + args, password + "\n");
    };

    test::ProgramRun r = run({"kpi", "--from", "01/01/2026", "--to", "01/10/2026", "--csv", "--user", "MAINTBOSS"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, FixtureCsv);
    // --equipment drops the other machines' rows, but the PLANT row still covers every machine (5
    // failures).
    r = run({"kpi", "--from", "01/01/2026", "--to", "01/10/2026", "--equipment", "B", "--csv", "--user", "MAINTBOSS"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("\r\nB,1,9.95,1.25,0.9823,0.0000,2,240.00,1.25,3.00,1,0,0,1,0,0,0,2\r\nPLANT,5,"))
        << r.out.toStdString();
    EXPECT_FALSE(r.out.contains("\r\nA,"));
    // 13/01/2026 has no thirteenth month, so it is bad input (status 2), like an unknown machine
    // code. A wrong password gives 3.
    EXPECT_EQ(run({"kpi", "--from", "13/01/2026", "--user", "MAINTBOSS"}).status, 2);
    EXPECT_EQ(run({"kpi", "--equipment", "Z", "--user", "MAINTBOSS"}).status, 2);
    EXPECT_EQ(run({"kpi", "--user", "MAINTBOSS"}, "WRONG").status, 3);

    // Export, then the rows back into a copy emptied of them; a bad file rejected with status 2.
    const QString csv = t.file("log.csv");
    // The fixture wrote eight assetlog rows, and all eight are exported.
    r = run({"export", "assetlog", "--out", csv, "--user", "MAINTBOSS"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith("Wrote 8 rows of assetlog")) << r.out.toStdString();
    // The rows are emptied straight through the database, so the import has to bring all 8 back.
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
    // An unknown table and a bad --map both give status 2. A file that cannot be read as CSV, here
    // the database itself, gives 1.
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
    // The exported file is overwritten with a single new code, which becomes the import's input.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("failurecode\r\nSEIZED\r\n");
    f.close();
    r = run({"import", "failurecode", csv, "--user", "STORES"}, "STORES2026");
    // Reading the table was allowed, but importing into it is refused with status 3, the same
    // status as a wrong password.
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
    // The user and the report subcommand are fixed here, so each run adds only the report's name
    // and its options.
    const QStringList base{"--database", t.path, "--settings", t.file("tamsel.INI"), "report", "--user", "SUPER"};
    auto read = [](const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    const QString departments = t.file("departments.csv");
    test::ProgramRun r = test::runProgram(cli(), base + QStringList{"department-listing", "--out", departments}, "SUPER2026\n");
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    // One header line, then the demo plant's departments in the order shown, each ending in CRLF.
    EXPECT_EQ(read(departments), "department\r\nBOILER HOUSE\r\nFINISHING\r\nMAINTENANCE\r\nPAPER MACHINE\r\nSTORES\r\n");

    // The report's filter holds (open alarms only, between the dates); dates as stored.
    const QString alarms = t.file("alarms.csv");
    r = test::runProgram(cli(), base + QStringList{"alarms-between-dates", "--from", "01/01/2020", "--to", "12/31/2030",
                                                   "--out", alarms}, "SUPER2026\n");
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    // SkipEmptyParts drops the empty piece after the final CRLF, so the count is header plus data
    // lines.
    const QStringList lines = read(alarms).split("\r\n", Qt::SkipEmptyParts);
    qint64 open = 0;
    // COALESCE counts an alarm with no completed value as open. The CSV must hold exactly those
    // alarms, since the 2020-2030 range is meant to hold every one.
    t.db->select("SELECT COUNT(*) FROM alarm WHERE COALESCE(completed, 0) = 0", {},
                 [&](const Database::Row &row) { open = row.integer(0); });
    ASSERT_GT(open, 0);
    EXPECT_EQ(lines.size(), open + 1);
    EXPECT_TRUE(lines.value(0).contains("alarmdate")) << lines.value(0).toStdString();
    // At least the first data line must have a whole field in yyyy-mm-dd form.
    EXPECT_TRUE(QRegularExpression("(^|,)20\\d\\d-\\d\\d-\\d\\d(,|$)").match(lines.value(1)).hasMatch())
        << lines.value(1).toStdString();

    // This report name is refused with status 2, the status used for other bad arguments.
    EXPECT_EQ(test::runProgram(cli(), base + QStringList{"pm-sheet", "--out", t.file("sheet.csv")}, "SUPER2026\n").status, 2);
}
