// Meters: the reading rule (only up, a reset, a rollover, a reading back-dated only between its
// neighbours), readings from eight copies at once, `tamsel-cli meter` and `import meterreading`,
// and the meter PMs: issued once when a jump passes several due values, whichever comes first
// of the calendar and the meter, and the forecast of the due day from the use a day.
#include <gtest/gtest.h>
#include "app/demoplant.h"
#include "app/helpers.h"
#include "app/noticeboard.h"
#include "app/session.h"
#include "app/tableexport.h"
#include "app/tableimport.h"
#include "data/database.h"
#include "equipment/meters.h"
#include "equipment/pmissue.h"
#include "testsupport.h"
#include <QFile>
#include <QFileInfo>
#include <QProcess>

using namespace tamsel;
using tamsel::test::addRow;
using tamsel::test::scalar;

// Gives GoogleTest a readable form for QString values, quoted and in UTF-8, so a failed comparison
// prints the text rather than raw bytes.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Day d of the one month every Meters test uses, at hour h. Readings default to 08:00, and the
// Meters clock starts on day 20 at 07:00.
QDateTime at(int d, int h = 8) { return QDateTime(QDate(2026, 3, d), QTime(h, 0)); }

// Builds a neighbour reading for the judgement table: value is what the meter shows, total is the
// use counted so far, and the time is day d at 08:00. reset and rolled mark how that reading
// itself was taken.
MeterReading reading(double value, double total, int d, bool reset = false, bool rolled = false)
{
    MeterReading r;
    r.value = value;
    r.total = total;
    r.at = at(d);
    r.reset = reset;
    r.rolledOver = rolled;
    return r;
}

} // namespace

// Table-driven: each case gives the readings just before and just after the new one in time
// (either may be absent), the new value, the reset flag, the rollover value, and what judgeReading
// must decide.
TEST(MeterReadingRule, OnlyUpUnlessAResetOrARolloverAndBackDatedOnlyBetweenItsNeighbours)
{
    using R = std::optional<MeterReading>;
    // none means the meter never wraps. With wraps set to 10000, a reading of 15 after 9990 counts
    // 10 up to the rollover and then 15, so the total is 9990 + 10 + 15 = 10015. The last case
    // works the same way: 9990 + 10 + 10 = 10010.
    const std::optional<double> none, wraps = 10000;
    // total and rolledOver are only checked for taken cases. A refused case's 0 and false are
    // never compared.
    const struct {
        const char *why;
        R before, after;
        double value;
        bool reset;
        std::optional<double> rollover;
        bool taken;
        double total;
        bool rolledOver;
    } cases[] = {
        {"the first reading counts from its value", R(), R(), 120, false, none, true, 120, false},
        {"a rise adds the difference", reading(120, 120, 1), R(), 150.5, false, none, true, 150.5, false},
        {"the same value again", reading(120, 120, 1), R(), 120, false, none, true, 120, false},
        {"lower is refused", reading(120, 120, 1), R(), 119, false, none, false, 0, false},
        {"lower as a reset counts nothing across it", reading(120, 300, 1), R(), 5, true, none, true, 300, false},
        {"higher as a reset counts nothing either", reading(120, 300, 1), R(), 200, true, none, true, 300, false},
        {"lower on a rolling meter wraps", reading(9990, 9990, 1), R(), 15, false, wraps, true, 10015, true},
        {"a rolling meter never shows its rollover value", reading(9990, 9990, 1), R(), 10000, false, wraps, false, 0,
         false},
        {"below 0 is refused", R(), R(), -1, false, none, false, 0, false},
        {"back-dated between its neighbours", reading(100, 100, 1), reading(200, 200, 3), 150, false, none, true, 150,
         false},
        {"back-dated above the later reading", reading(100, 100, 1), reading(200, 200, 3), 250, false, none, false, 0,
         false},
        {"back-dated below the earlier reading", reading(100, 100, 1), reading(200, 200, 3), 90, false, none, false, 0,
         false},
        {"back-dated before the first, below it", R(), reading(200, 200, 3), 150, false, none, true, 150, false},
        {"back-dated before the first, above it", R(), reading(200, 200, 3), 250, false, none, false, 0, false},
        {"back-dated before a reset, anything from the earlier one up", reading(100, 100, 1),
         reading(5, 180, 3, true), 180, false, none, true, 180, false},
        {"back-dated as a reset changes what follows", reading(100, 100, 1), reading(200, 200, 3), 50, true, none,
         false, 0, false},
        {"back-dated after a wrap, before the next", reading(9990, 9990, 1), reading(20, 10020, 3, false, true), 10,
         false, wraps, true, 10010, true},
    };
    // Each case is judged on its own. judgeReading gets only the two neighbours, never the whole
    // history.
    for (const auto &c : cases) {
        const ReadingJudgement j = judgeReading(c.before, c.after, c.value, c.reset, c.rollover);
        // A refusal text must exist exactly when the reading is not taken, so a refused reading
        // always carries a reason to show the user.
        EXPECT_EQ(j.taken, c.taken) << c.why << ": " << j.refusal.toStdString();
        EXPECT_EQ(j.refusal.isEmpty(), c.taken) << c.why;
        // Compared only when both sides agree the reading is taken, so a wrong taken flag is
        // reported once rather than also as a wrong total.
        if (j.taken && c.taken) {
            EXPECT_DOUBLE_EQ(j.total, c.total) << c.why;
            EXPECT_EQ(j.rolledOver, c.rolledOver) << c.why;
        }
    }
}

namespace {

// Every Meters test runs against each store kind (see TAMSEL_BOTH_STORES below). It starts with
// two machines and an hours meter on machine 1, whose id is kept in hours.
class Meters : public tamsel::test::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // When the store for this run is skipped, nothing may touch t().db, so setup stops here.
        if (IsSkipped())
            return;
        resetSession();
        session().CurrentUserName = "ANNA PLANNER";
        // The clock reads m_now through this, so a test moves "now" just by assigning m_now before
        // issuing or forecasting.
        setClock([this] { return m_now; });
        Database &db = *t().db;
        addRow(db, "equipment", {{"equipcode", "CMP-1"}, {"description", "AIR COMPRESSOR"}});
        addRow(db, "equipment", {{"equipcode", "PRS-2"}, {"description", "PRESS"}});
        // hours is the meter every read() and addMeterPm() call targets.
        hours = addMeter(db, 1, "hours", "hours").id;
    }
    // Puts the default clock back so the fixed time does not leak into later tests.
    void TearDown() override { setClock({}); }
    // A master PM of machine 1 on the hours meter.
    qint64 addMeterPm(const char *name, const char *dueBy, double every, const char *start = "", const char *days = "")
    {
        // dueBy chooses the rule; the tests use METER, FIRST (whichever comes first) and CALENDAR.
        // start and days feed only the calendar side, and meterevery is the meter step.
        addRow(*t().db, "masterpm", {{"equipid", "1"}, {"pmname", name}, {"category", "FITTER"}, {"duration", "2"},
                                     {"startdate", start}, {"freqnum", days}, {"codedesc", "CMP-1 - AIR COMPRESSOR"},
                                     {"meterid", QString::number(hours)}, {"meterevery", QString::number(every)},
                                     {"dueby", dueBy}});
        // The new PM's id, taken as the highest mpmid.
        return scalar(*t().db, "SELECT MAX(mpmid) FROM masterpm").toLongLong();
    }
    // An ordinary reading of the hours meter, never a reset, entered as coming from PLC. A refusal
    // surfaces as MeterReadingRefused.
    void read(double value, const QDateTime &when) { addMeterReading(*t().db, hours, value, when, false, "PLC"); }
    // One issue run at the clock's current time. Callers read issued(), summary() and nothingDue()
    // from the returned run.
    PmIssueRun issueToday()
    {
        PmIssueRun run(*t().db, 0);
        run.issue();
        return run;
    }
    // The starting "now" is day 20 at 07:00. Tests move it forward before later runs.
    QDateTime m_now = at(20, 7);
    qint64 hours = 0;
};
// Instantiates every TEST_P of Meters once for each store kind.
TAMSEL_BOTH_STORES(Meters);

} // namespace

TEST_P(Meters, ReadingsAreKeptWithTheUseCountedAndRefusalsChangeNothing)
{
    Database &db = *t().db;
    EXPECT_THROW(addMeter(db, 1, " Hours ", "h"), TamselError);   // one name a machine
    EXPECT_EQ(addMeter(db, 2, "hours", "hours").name, "HOURS");   // another machine may
    // This meter wraps at 100000, so a lower reading on it counts as a rollover rather than a
    // refusal.
    const qint64 strokes = addMeter(db, 2, "strokes", "cycles", 100000).id;

    // Hours readings end up as 100 on day 1, 150 on day 2, 180 on day 3, a reset to 20 on day 5,
    // then 25 on day 6. The three refused readings leave no trace.
    read(100, at(1));
    read(180, at(3));
    EXPECT_THROW(read(170, at(4)), MeterReadingRefused);
    EXPECT_THROW(read(180, at(3)), MeterReadingRefused);   // a second reading at the same instant
    // 190 on day 2 would be higher than the 180 already stored on day 3, so it does not fit
    // between its neighbours. 150 on the next line does.
    EXPECT_THROW(read(190, at(2)), MeterReadingRefused);   // back-dated, does not fit
    read(150, at(2));                                      // back-dated, fits
    // A reset counts nothing across it, so the total stays 180. The 25 that follows adds only 5,
    // giving 185.
    addMeterReading(db, hours, 20, at(5), true, "FITTER");   // a new meter after an overhaul
    read(25, at(6));
    std::vector<double> totals;
    for (const MeterReading &r : meterReadings(db, hours))
        totals.push_back(r.total);
    EXPECT_EQ(totals, (std::vector<double>{100, 150, 180, 180, 185}));

    // 99990, then 30 on a meter that wraps at 100000: 99990 + 10 + 30 = 100030, marked rolledOver.
    addMeterReading(db, strokes, 99990, at(1), false, "PLC");
    const MeterReading wrapped = addMeterReading(db, strokes, 30, at(2), false, "PLC");
    EXPECT_TRUE(wrapped.rolledOver);
    EXPECT_DOUBLE_EQ(wrapped.total, 100030);
    // Seven rows: five hours readings and two strokes readings. None of the refusals stored
    // anything.
    EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM meterreading").toInt(), 7);
}

TEST_P(Meters, AJumpPastTwoDueValuesIssuesTheMeterPmOnceWithTheJumpNoted)
{
    Database &db = *t().db;
    // A meter-only PM every 500 hours, with no calendar part.
    const qint64 pm = addMeterPm("SERVICE COMPRESSOR", "METER", 500);
    read(100, at(1));
    // At 100 hours the first due value, 500, is not reached yet.
    EXPECT_TRUE(issueToday().issued().empty());

    // Going from 100 to 1100 passes both 500 and 1000. It still gives a single issue, with
    // meterDue the first value passed and meterPassed 2.
    read(1100, at(19));   // passes 500 and 1,000 at once
    const PmIssueRun run = issueToday();
    ASSERT_EQ(run.issued().size(), 1u);
    const IssuedPm &issued = run.issued().front();
    EXPECT_TRUE(issued.byMeter);
    EXPECT_DOUBLE_EQ(issued.meterRead, 1100);
    EXPECT_DOUBLE_EQ(issued.meterDue, 500);
    EXPECT_EQ(issued.meterPassed, 2);
    // meterDueText puts the meter name in capitals and thousands separators in the reading.
    EXPECT_EQ(meterDueText(issued), "DUE BY METER HOURS at 500 hours: read 1,100 hours, 2 due values passed");
    EXPECT_TRUE(run.summary().contains("2 due values passed")) << run.summary().toStdString();
    EXPECT_EQ(scalar(db, "SELECT meterread FROM pmissue").toDouble(), 1100);
    EXPECT_EQ(scalar(db, "SELECT meterpassed FROM pmissue").toInt(), 2);
    // The next due value counts on from the reading it was issued at.
    EXPECT_EQ(scalar(db, "SELECT meternext FROM masterpm WHERE mpmid = ?", {pm}).toDouble(), 1600);

    // The same day again, and the next day below the next due value: nothing more.
    EXPECT_TRUE(issueToday().issued().empty());
    // Moves to day 21. The reading of 1500 is at 06:00, before "now", so this run sees it but
    // stays below the next due value of 1600 (1100 + 500).
    m_now = at(21, 7);
    read(1500, at(21, 6));
    EXPECT_TRUE(issueToday().issued().empty());
    // 1600 reaches the next due value exactly, a minute after the 1500, and is enough to issue.
    read(1600, at(21, 6).addSecs(60));
    EXPECT_EQ(issueToday().issued().size(), 1u);
    EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM pmissue").toInt(), 2);
}

TEST_P(Meters, WhicheverComesFirstIssuesOnTheEarlierAndTheForecastNamesIt)
{
    // Every 30 days from 03/01, or every 500 hours: 10 hours a day reach 500 before 03/31.
    const qint64 pm = addMeterPm("SERVICE COMPRESSOR", "FIRST", 500, "03/01/2026", "30");
    for (int d = 1; d <= 20; ++d)
        read(10.0 * (d - 1), at(d, 6));   // 190 hours on 03/20
    m_now = at(20, 7);
    // One outlook per meter PM. byMeter and byCalendar are the two forecasts, and expected is the
    // earlier of them.
    std::vector<MeterPmOutlook> outlook = meterPmOutlooks(*t().db, m_now);
    ASSERT_EQ(outlook.size(), 1u);
    EXPECT_EQ(outlook.front().pmId, pm);
    // 310 hours to go at 10 a day from 03/20 06:00: 04/20 06:00 by the meter; 03/31 by the calendar.
    EXPECT_EQ(outlook.front().byMeter, QDate(2026, 4, 20));
    EXPECT_EQ(outlook.front().byCalendar, QDate(2026, 3, 31));
    EXPECT_EQ(outlook.front().expected, QDate(2026, 3, 31));

    // Faster use: 50 hours a day from 03/21 on; the meter passes 500 on 03/27, before the calendar.
    double value = 190;
    // From 190, adding 50 a day gives 490 on day 26 and 540 on day 27. The meter passes 500 on day
    // 27, four days before the calendar would.
    for (int d = 21; d <= 27; ++d) {
        value += 50;
        read(value, at(d, 6));
    }
    m_now = at(27, 7);
    ASSERT_EQ(issueToday().issued().size(), 1u);
    // The due day is the day of the run that issued, and the reading used is the latest one, 540.
    EXPECT_EQ(scalar(*t().db, "SELECT dueday FROM pmissue").toString(), "2026-03-27");
    EXPECT_EQ(scalar(*t().db, "SELECT meterread FROM pmissue").toDouble(), 540);
}

TEST_P(Meters, SteadyUseGivesTheExactDueDay)
{
    addMeterPm("SERVICE COMPRESSOR", "METER", 500);
    // 12 hours a day, read every day at 18:00 for 40 days: the last 30 days count.
    for (int i = 0; i < 40; ++i)
        read(1000 + 12.0 * i, QDateTime(QDate(2026, 2, 1).addDays(i), QTime(18, 0)));
    m_now = QDateTime(QDate(2026, 3, 12), QTime(19, 0));
    // Use a day over the recent readings. With a steady 12 a day it comes out as exactly 12.
    const std::optional<double> perDay = dailyUse(*t().db, hours, m_now);
    ASSERT_TRUE(perDay.has_value());
    EXPECT_DOUBLE_EQ(*perDay, 12);
    // The last reading: 03/12 18:00 at 1,468 (total 1,468); due at 500: passed already.
    std::vector<MeterPmOutlook> outlook = meterPmOutlooks(*t().db, m_now);
    ASSERT_EQ(outlook.size(), 1u);
    // The PM is due at 500 and the meter already reads 1468, so the expected day is today.
    EXPECT_EQ(outlook.front().expected, QDate(2026, 3, 12));
    // True when the notice board has a line about a meter PM. The test expects this only while
    // such a PM is due within a week.
    auto boardTells = [&] { return noticeBoardLines(*t().db).join('\n').contains("Meter PM"); };
    EXPECT_TRUE(boardTells());
    // Once issued, next due at 1,968: 500 hours at 12 a day is 41 days 16 hours: 04/23 10:00.
    ASSERT_EQ(issueToday().issued().size(), 1u);
    // After the issue the next due value is 1468 + 500 = 1968, so the forecast moves 500 / 12 days
    // ahead of the last reading.
    outlook = meterPmOutlooks(*t().db, m_now);
    EXPECT_EQ(outlook.front().expected, QDate(2026, 4, 23));
    EXPECT_DOUBLE_EQ(outlook.front().nextDue, 1968);
    EXPECT_FALSE(boardTells());   // not within a week
    // The forecast lists it on that day, the notice board tells of a meter PM due within a week
    // only when it is.
    bool listed = false;
    // listed is set by any day in the window that is the forecast day and carries a meter note.
    for (const PmDue &d : pmForecast(*t().db, QDate(2026, 4, 1), QDate(2026, 4, 30)))
        listed = listed || (d.day == QDate(2026, 4, 23) && !d.meterNote.isEmpty());
    EXPECT_TRUE(listed);
}

TEST_P(Meters, CountedFromTheClosingTheNextDueValueIsTheReadingAtClosingPlusEvery)
{
    Database &db = *t().db;
    const qint64 pm = addMeterPm("SERVICE COMPRESSOR", "METER", 500);
    // CLOSING makes the next due value count from the reading in force when the issued PM is
    // closed, not from the issue.
    db.write([&] { db.exec("UPDATE masterpm SET meterfrom = 'CLOSING'"); });
    read(100, at(1));
    read(1100, at(19));
    ASSERT_EQ(issueToday().issued().size(), 1u);   // 03/20: issued at 1,100, next due 1,600 for now
    const qint64 issued = scalar(db, "SELECT MAX(pmissid) FROM pmissue").toLongLong();
    // After the issue the meter is replaced (20, counting on from 1,100), then reads 70: 1,150.
    addMeterReading(db, hours, 20, at(21, 6), true, "FITTER");
    read(70, at(21, 12));

    // Each case fixes how the PM counts, whether the issue is stored as closed, when it was closed
    // and whether a later issue exists. next is the expected new due value, or nullopt when the
    // stored 1600 must stay.
    const struct {
        const char *name;
        QDateTime closedAt;
        bool closed = true;
        const char *from = "CLOSING";
        const char *dueBy = "METER";
        bool laterIssue = false;
        std::optional<double> next;
    } cases[] = {
        {"after the reset: the use counted, not the new meter's value", at(21, 13), true, "CLOSING", "METER", false, 1650},
        {"between two readings: the one before the closing", at(21, 9), true, "CLOSING", "METER", false, 1600},
        {"whichever comes first counts on its meter too", at(21, 13), true, "CLOSING", "FIRST", false, 1650},
        {"no reading by the closing: unchanged", at(1, 7), true, "CLOSING", "METER", false, std::nullopt},
        {"not stored as closed", at(21, 13), false, "CLOSING", "METER", false, std::nullopt},
        {"counted from the issue", at(21, 13), true, "ISSUE", "METER", false, std::nullopt},
        {"counted from the issue when blank", at(21, 13), true, "", "METER", false, std::nullopt},
        {"due by the calendar alone", at(21, 13), true, "CLOSING", "CALENDAR", false, std::nullopt},
        {"a later issue set it already", at(21, 13), true, "CLOSING", "METER", true, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        db.write([&] {
            // Each case starts from the same state: next due 1600, the case's counting rules, the
            // closed flag set, and any issue added by the case before it removed.
            db.exec("UPDATE masterpm SET meternext = 1600, meterfrom = ?, dueby = ?",
                    {QString::fromLatin1(c.from), QString::fromLatin1(c.dueBy)});
            db.exec("UPDATE pmissue SET pmclose = ? WHERE pmissid = ?", {c.closed ? 1 : 0, issued});
            db.exec("DELETE FROM pmissue WHERE pmissid > ?", {issued});
        });
        // Adds a newer issue of the same PM. Settling the older issue must then change nothing.
        if (c.laterIssue)
            addRow(db, "pmissue", {{"equipid", "1"}, {"pmname", "SERVICE COMPRESSOR"}, {"pmid", QString::number(pm)},
                                   {"dueday", "03/21/2026"}});
        // The returned value and the stored meternext must agree. When nothing changes, 1600 must
        // still be stored.
        EXPECT_EQ(settleMeterPmClosed(db, issued, c.closedAt), c.next);
        EXPECT_DOUBLE_EQ(scalar(db, "SELECT meternext FROM masterpm WHERE mpmid = ?", {pm}).toDouble(),
                         c.next.value_or(1600));
    }
}

TEST_P(Meters, CountedFromTheClosingTheMeterWaitsForTheClosingBeforeItIssuesAgain)
{
    Database &db = *t().db;
    const qint64 pm = addMeterPm("SERVICE COMPRESSOR", "METER", 500);
    db.write([&] { db.exec("UPDATE masterpm SET meterfrom = 'CLOSING'"); });
    // Reads the stored next due value of this PM.
    auto next = [&] { return scalar(db, "SELECT meternext FROM masterpm WHERE mpmid = ?", {pm}).toDouble(); };
    // Sets only the closed flag of one issue. The due value is settled separately by
    // settleMeterPmClosed.
    auto closeIssue = [&](qint64 id, bool closed) {
        db.write([&] { db.exec("UPDATE pmissue SET pmclose = ? WHERE pmissid = ?", {closed ? 1 : 0, id}); });
    };
    read(100, at(1));
    read(1100, at(19));
    ASSERT_EQ(issueToday().issued().size(), 1u);
    const qint64 first = scalar(db, "SELECT MAX(pmissid) FROM pmissue").toLongLong();
    EXPECT_DOUBLE_EQ(next(), 1600);

    // Past 1,600 while the PM is still open: the next due value is not known before the closing.
    read(1700, at(21, 6));
    m_now = at(21, 7);
    const PmIssueRun waiting = issueToday();
    EXPECT_TRUE(waiting.issued().empty());
    EXPECT_TRUE(waiting.nothingDue());
    // The forecast does not call it due meanwhile: closed now, it would fall due at 2,200.
    const std::vector<MeterPmOutlook> outlook = meterPmOutlooks(db, m_now);
    ASSERT_EQ(outlook.size(), 1u);
    // The forecast treats the open issue as if closed now: 1700 + 500 = 2200.
    EXPECT_DOUBLE_EQ(outlook.front().nextDue, 2200);
    // Closed at 08:00 on 03/21: 1,700 then, next due at 2,200.
    closeIssue(first, true);
    // Closed at 08:00 on day 21, the reading then is 1700, so the next due value is 2200.
    EXPECT_EQ(settleMeterPmClosed(db, first, at(21, 8)), std::optional<double>(2200));
    EXPECT_TRUE(issueToday().issued().empty());
    // Reaching 2200 issues again. meterDue is 2200, and the next due value becomes 2700 from that
    // reading.
    read(2200, at(22, 6));
    m_now = at(22, 7);
    const PmIssueRun again = issueToday();
    ASSERT_EQ(again.issued().size(), 1u);
    EXPECT_DOUBLE_EQ(again.issued().front().meterDue, 2200);
    EXPECT_DOUBLE_EQ(next(), 2700);

    // The first one reopened and closed again after the second was issued: the second decides.
    closeIssue(first, false);
    closeIssue(first, true);
    EXPECT_EQ(settleMeterPmClosed(db, first, at(22, 8)), std::nullopt);
    EXPECT_DOUBLE_EQ(next(), 2700);
    EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM pmissue").toInt(), 2);
}

namespace {

// The command-line program built beside the tests, found through the TAMSEL_BIN_DIR build
// definition.
QString cliPath() { return QStringLiteral(TAMSEL_BIN_DIR "/tamsel-cli"); }

// A failed open stops only this helper. The calling test carries on with the file as it was.
void writeText(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Each test starts with the demo plant filled for today. code holds the first machine's code.
class MeterCli : public tamsel::test::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        if (IsSkipped())
            return;
        // code is trimmed, as the stored code may carry blanks.
        fillDemoPlant(*t().db, QDate::currentDate());
        code = scalar(*t().db, "SELECT equipcode FROM equipment ORDER BY equipid").toString().trimmed();
        t().db.reset();   // the command line has the plant to itself
    }
    // Runs tamsel-cli with the password on standard input; the exit status, output in out.
    int cli(const QStringList &args, const QString &password = "PLAN2026")
    {
        // The password goes to standard input and the channel is closed, so the program sees the
        // end of input after one line.
        QProcess p;
        p.start(cliPath(), QStringList{"--database", t().path, "--settings", t().file("tamsel.INI")} + args);
        p.write((password + "\n").toUtf8());
        p.closeWriteChannel();
        // A run that does not finish within a minute fails the test. out and err are still read
        // and the exit code returned.
        EXPECT_TRUE(p.waitForFinished(60000));
        out = QString::fromUtf8(p.readAllStandardOutput());
        err = QString::fromUtf8(p.readAllStandardError());
        return p.exitCode();
    }
    QString code, out, err;
};
TAMSEL_BOTH_STORES(MeterCli);

} // namespace

TEST_P(MeterCli, AMeterAddedAndReadFromTheCommandLineWithTheStatusesOfTheOthers)
{
    ASSERT_TRUE(QFileInfo::exists(cliPath()));
    const QStringList add{"meter", "--equipment", code, "--add", "hours", "--unit", "hours", "--user", "PLANNER"};
    // Exit statuses seen here: 0 done, 2 refused or bad input, 3 not allowed for the user.
    EXPECT_EQ(cli(add), 0) << err.toStdString();
    EXPECT_TRUE(out.contains("Meter HOURS (hours) added")) << out.toStdString();
    EXPECT_EQ(cli(add), 2) << "a second meter of the same name";
    auto read = [&](const QString &value, const QString &at, QStringList more = {}) {
        return cli(QStringList{"meter", "--equipment", code, "--meter", "Hours", "--value", value, "--at", at, "--user",
                               "PLANNER"} + more);
    };
    EXPECT_EQ(read("100", "2026-03-01 08:00"), 0) << err.toStdString();
    EXPECT_EQ(read("250.5", "2026-03-02T08:00"), 0) << err.toStdString();
    EXPECT_TRUE(out.contains("total 250.5 hours")) << out.toStdString();
    EXPECT_EQ(read("90", "2026-03-03 08:00"), 2) << "lower without --reset";
    EXPECT_TRUE(err.contains("lower than the reading before it")) << err.toStdString();
    // On day 1 at 20:00, 300 is above the 250.5 already stored on day 2, so it does not fit
    // between its neighbours.
    EXPECT_EQ(read("300", "2026-03-01 20:00"), 2) << "back-dated, does not fit";
    // With --reset, 90 is taken and counts nothing across it, so the total stays 250.5.
    EXPECT_EQ(read("90", "2026-03-03 08:00", {"--reset"}), 0) << err.toStdString();
    EXPECT_TRUE(out.contains("reset")) << out.toStdString();
    EXPECT_EQ(read("x", "2026-03-04 08:00"), 2);
    EXPECT_EQ(read("1", "2026-03-04 08:00", {"--unit", "h"}), 2);
    EXPECT_EQ(cli({"meter", "--equipment", "NO SUCH", "--meter", "HOURS", "--value", "1", "--user", "PLANNER"}), 2);
    // FITTER with its own password gets 3, the rights status, not 2.
    EXPECT_EQ(cli({"meter", "--equipment", code, "--meter", "HOURS", "--value", "500", "--user", "FITTER"}, "FIT2026"),
              3);

    // A CSV of readings, machines by code and meters by name, through the same rule: a file
    // with a reading the rule refuses keeps none of them.
    const QString bad = t().file("bad.csv");
    // 110 after 120 is lower and has no reset column, so the rule refuses it. The whole file is
    // refused and the first row is not kept either.
    writeText(bad, QString("equipcode,meter,readat,reading\n%1,HOURS,2026-03-05 08:00:00,120\n"
                                         "%1,HOURS,2026-03-06 08:00:00,110\n").arg(code).toUtf8());
    EXPECT_NE(cli({"import", "meterreading", bad, "--user", "PLANNER"}), 0);
    const QString good = t().file("good.csv");
    // Meter names match in any case. The rows need not be in time order: 250.5 + (140 − 90) =
    // 300.5 on day 6.
    writeText(good, QString("equipcode,meter,readat,reading\n%1,hours,2026-03-06 08:00:00,140\n"
                                          "%1,HOURS,2026-03-05 08:00:00,120\n").arg(code).toUtf8());
    EXPECT_EQ(cli({"import", "meterreading", good, "--user", "PLANNER"}), 0) << err.toStdString();
    // The command line has finished, so the test opens the database again to check it.
    t().db = Database::open(t().path);
    EXPECT_EQ(scalar(*t().db, "SELECT COUNT(*) FROM meterreading").toInt(), 5);
    EXPECT_EQ(scalar(*t().db, "SELECT total FROM meterreading WHERE readat = '2026-03-06 08:00:00'").toDouble(), 300.5);
}

// Eight shell processes each run five meter commands one after another, all against the same
// database at once.
TEST_P(MeterCli, EightCopiesReadingOneMeterAtOnceKeepEveryReadingInOrder)
{
    ASSERT_TRUE(QFileInfo::exists(cliPath()));
    ASSERT_EQ(cli({"meter", "--equipment", code, "--add", "HOURS", "--unit", "hours", "--user", "PLANNER"}), 0);
    const int rounds = 5, copies = 8;
    // Paths are single-quoted for the shell.
    const QString base = "'" + cliPath() + "' --database '" + t().path + "' --settings '" + t().file("tamsel.INI") + "'";
    std::vector<std::unique_ptr<QProcess>> procs;
    for (int c = 0; c < copies; ++c) {
        // Copy c enters the readings c, c + 8, c + 16 ..., each one second after the one before
        // in the meter's time: the copies' readings interleave, and many arrive back-dated.
        QStringList lines;
        for (int r = 0; r < rounds; ++r) {
            // Reading n has value 10n and comes n seconds after 08:00, so values rise with time
            // whichever copy stores them first. A later n stored before an earlier one makes the
            // earlier one back-dated, but it still fits.
            const int n = r * copies + c;
            const QString at = QDateTime(QDate(2026, 3, 1), QTime(8, 0)).addSecs(n).toString("yyyy-MM-dd HH:mm:ss");
            // Output is discarded, and each run prints only its exit status, so a copy that did
            // everything prints "status 0" five times.
            lines << QString("echo PLAN2026 | %1 meter --equipment '%2' --meter HOURS --value %3 --at '%4' --user PLANNER "
                             ">/dev/null 2>&1; echo \"status $?\"")
                         .arg(base, code, QString::number(n * 10), at);   // one pass: a server's %-escapes stay
        }
        auto p = std::make_unique<QProcess>();
        p->start("/bin/sh", {"-c", lines.join("; ")});
        procs.push_back(std::move(p));
    }
    for (auto &p : procs) {
        ASSERT_TRUE(p->waitForFinished(240000));
        EXPECT_EQ(QString::fromUtf8(p->readAllStandardOutput()).count("status 0"), rounds);
    }
    t().db = Database::open(t().path);
    std::vector<double> values, totals;
    // Sorted by reading time, the 40 values must be 0, 10, 20 … with totals equal to them, since
    // the first reading counts from its own value.
    t().db->select("SELECT reading, total FROM meterreading ORDER BY readat", {}, [&](const Database::Row &r) {
        values.push_back(r.number(0));
        totals.push_back(r.number(1));
    });
    ASSERT_EQ(values.size(), size_t(rounds * copies));
    for (size_t i = 0; i < values.size(); ++i) {
        EXPECT_DOUBLE_EQ(values[i], double(i) * 10) << i;   // every reading, in the meter's time order
        EXPECT_DOUBLE_EQ(totals[i], double(i) * 10) << i;   // the use counted never skips or doubles
    }
}

TEST_P(MeterCli, ManyReadingsUnderOneLogInEachOnItsOwnAndABadFileRunsNothing)
{
    ASSERT_EQ(cli({"meter", "--equipment", code, "--add", "hours", "--unit", "hours", "--user", "PLANNER"}), 0) << err.toStdString();
    // Opens the database just to count the readings, then closes it again so the next command-line
    // run has it to itself.
    auto readings = [&] {
        t().db = Database::open(t().path);
        const int n = scalar(*t().db, "SELECT COUNT(*) FROM meterreading").toInt();
        t().db.reset();
        return n;
    };
    const QString file = t().file("readings.csv");
    const QByteArray c = code.toUtf8();
    const struct {
        const char *name;
        QByteArray text;
        int status;
        QStringList says;   // in the output or the errors
        int readings;       // kept after the run
        QStringList more = {};
        const char *user = "PLANNER";
        const char *password = "PLAN2026";
    } cases[] = {
        {"columns in any order; refused rows change nothing and the rest go on",
         "Value,AT,equipment,Meter,reset\r\n100,2026-03-01 08:00," + c + ",hours,\r\n90,2026-03-02 08:00," + c +
             ",HOURS,no\r\n\r\n120,2026-03-03T08:00," + c + ",HOURS,\r\n20,2026-03-04 08:00," + c +
             ",HOURS,yes\r\n5,2026-03-05 08:00,NOSUCH,HOURS,\r\n",
         1,
         {"line 2: " + code + "\tHOURS\t2026-03-01 08:00:00\t100\ttotal 100 hours\n",
          "tamsel-cli: line 3: 90 is lower than the reading before it",
          "line 5: " + code + "\tHOURS\t2026-03-03 08:00:00\t120\ttotal 120 hours\n",
          "line 6: " + code + "\tHOURS\t2026-03-04 08:00:00\t20\ttotal 120 hours\treset\n",
          "tamsel-cli: line 7: no machine has the code NOSUCH; nothing was changed.", "5 rows: 3 done, 2 not done.\n"},
         3},
        {"at and reset may be left out: now, no reset", "equipment,meter,value\n" + c + ",HOURS,30\n", 0,
         {"total 130 hours\n", "1 row: 1 done, 0 not done.\n"}, 4},
        {"cells that are no number, no date, no yes or no",
         "equipment,meter,value,at,reset\n" + c + ",HOURS,x,,\n" + c + ",HOURS,400,2026-02-31 08:00,\n" + c +
             ",HOURS,400,,maybe\n" + c + ",NOSUCH,400,,\n,HOURS,400,,\n",
         1,
         {"line 2: value must be a number", "line 3: at 2026-02-31 08:00 is not a valid date",
          "line 4: reset must be yes or no, not \"maybe\"", "line 5: the machine " + code + " has no meter named NOSUCH",
          "line 6: equipment must name a machine's code", "5 rows: 0 done, 5 not done."},
         4},
        {"a column missing", "equipment,meter\n" + c + ",HOURS\n", 2, {"the first row does not name the column \"value\""}, 4},
        {"a column unknown", "equipment,meter,value,note\n" + c + ",HOURS,500,x\n", 2,
         {"the first row names a column \"note\"; the columns are equipment, meter, value, at, reset"}, 4},
        {"an optional column twice", "equipment,meter,value,at,AT\n", 2, {"the first row names the column \"at\" twice"}, 4},
        {"a short line runs nothing", "equipment,meter,value\n" + c + ",HOURS,500\n" + c + ",HOURS\n", 2,
         {"line 3 has 2 values where the first row names 3"}, 4},
        {"an empty file", "", 2, {"the file is empty"}, 4},
        {"--from with a single reading's options", "equipment,meter,value\n" + c + ",HOURS,500\n", 2,
         {"cannot be given together"}, 4, {"--value", "500"}},
        {"a user without the right: nothing", "equipment,meter,value\n" + c + ",HOURS,500\n", 3, {"Insufficient Rights"},
         4, {}, "FITTER", "FIT2026"},
    };
    // The cases run in order on the same database, so readings carries the count left by the cases
    // before it. The second case adds 30 after the reset to 20: 120 + 10 = 130.
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        writeText(file, k.text);
        EXPECT_EQ(cli(QStringList{"meter", "--from", file, "--user", k.user} + k.more, QString::fromLatin1(k.password)),
                  k.status)
            << err.toStdString();
        // A text passes if it appears in either stream.
        for (const QString &text : k.says)
            EXPECT_TRUE(out.contains(text) || err.contains(text)) << text.toStdString() << "\n"
                                                                  << out.toStdString() << err.toStdString();
        EXPECT_EQ(readings(), k.readings);
    }
}

TEST_P(Meters, AnExportOfTheReadingsImportsAsItWasAndATotalTheReadingsDoNotGiveIsRejected)
{
    Database &db = *t().db;
    // The strokes meter wraps at 1000, so 990 then 10 is stored as a rollover.
    const qint64 strokes = addMeter(db, 2, "STROKES", "cycles", 1000).id;
    read(100, at(1));
    read(300, at(3));
    read(200, at(2));   // back-dated
    addMeterReading(db, strokes, 990, at(1), false, "PLC");
    addMeterReading(db, strokes, 10, at(2), false, "PLC");   // wrapped
    addMeterReading(db, hours, 5, at(4), true, "FITTER");

    // A second, empty database of the same store kind.
    tamsel::test::TempDb other(GetParam());
    ASSERT_TRUE(other.db);
    // Machines first, then their meters, then the readings. The check is that the re-export equals
    // the export byte for byte.
    for (const char *table : {"equipment", "meter", "meterreading"}) {
        SCOPED_TRACE(table);
        const QByteArray exported = exportTableCsv(db, table, {});
        const ImportResult r = importCsv(*other.db, table, exported, {});
        ASSERT_FALSE(r.fileRejected) << (r.problems.empty() ? "" : r.problems.front().reason.toStdString());
        EXPECT_EQ(exportTableCsv(*other.db, table, {}), exported);
    }
    // A total the readings before it do not give.
    const ImportResult r = importCsv(*other.db, "meterreading",
                                     "equipcode,meter,readat,reading,total\nCMP-1,HOURS,2026-03-05 08:00:00,15,999\n", {});
    EXPECT_TRUE(r.fileRejected);
    ASSERT_EQ(r.problems.size(), 1u);
    EXPECT_TRUE(r.problems.front().reason.contains("does not follow from the readings")) << r.problems.front().reason.toStdString();
}
