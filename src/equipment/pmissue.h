#pragma once
// Preventive maintenance without widgets: whether a master PM is due on a day, the issue run
// (the PMs due are issued, then their sheets printed), the reprint of a day's sheets, the
// forecast of due days, the overdue PMs, a new master PM's machine text, and the trades cost
// of an issued PM.  The equipment screen's "  Issued PM's" tab and
// `tamsel-cli issue-pms` run the same issue run.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace tamsel {

class Database;
class TableCursor;

namespace reports {
class PageEngine;
struct ReportRequest;
}

// "Sorry, there does not seem to be any PM's to print.": master PMs were examined, none due.
extern const char *const NoPmsDueText;

// A duration in HR.MIN with its two decimals ("1.30"); a text that is no number as it is.
QString hoursMinutesText(const QString &stored);

// A master PM is due on its start date and every `interval` days after it, never before it.
bool pmIsDue(const QDate &start, qint64 interval, const QDate &day);

// Why a master PM cannot be tested (an empty text when it can): its interval must be a whole
// number of days, 1 or more, and its start date a valid date.  The values are as stored.
QString masterPmProblem(const QString &storedStart, const QString &storedInterval);

// One PM an issue run issued (or a reprint prints again): its pmissue row, and its machine's
// code.
struct IssuedPm {
    qint64 id = 0;   // pmissid
    qint64 equipId = 0;
    qint64 pmId = 0;   // the master PM's mpmid
    QString equipCode;
    QString pmName, category, codeDesc, duration, issueDate, instructions;
    QDate dueDay;          // the day it fell due
    int missed = 0;        // due days that passed without an issue before this one was issued
    QDate missedSince;     // the first of them
    QStringList attachments;   // the attach memo's lines, trimmed, blank lines left out
    // A master PM counted on a meter: the use counted when it was issued (hasMeterRead), and when
    // the meter made it due (byMeter) the due value it fell due at and how many due values the
    // readings since passed (a jump past 500 and 1,000 of a PM every 500 hours: 2).
    bool byMeter = false, hasMeterRead = false;
    double meterRead = 0, meterDue = 0;
    int meterPassed = 0;
    QString meterName, meterUnit;
};

// A PM issued late: "OVERDUE since 12/07/2026, 2 occurrences missed"; empty when none was missed.
QString overdueText(const IssuedPm &pm);
// A PM the meter made due: "DUE BY METER HOURS at 500 hours: read 1,100 hours, 2 due values
// passed"; empty for any other.
QString meterDueText(const IssuedPm &pm);

// What makes a master PM due (its `dueby`): the calendar (empty, "CALENDAR"), its meter every
// N units ("METER"), or whichever of the two comes first ("FIRST").
enum class PmDueBy { Calendar, Meter, First };
PmDueBy pmDueBy(const QString &stored);
// What a meter PM's next due value counts from (its `meterfrom`): the use counted when it is
// issued (empty, "ISSUE"), or the use counted when the issued PM is closed ("CLOSING").  Counted
// from the closing, the meter does not make the PM due again while its latest issue is open.
enum class PmMeterFrom { Issue, Closing };
PmMeterFrom pmMeterFrom(const QString &stored);

// Closing an issued PM whose master PM counts on a meter from the closing: the master's next due
// value becomes the use counted at the meter's last reading at or before `closedAt`, plus its
// every N units; that value is returned.  Nothing changes (none returned) when the issued PM is
// not stored as closed, its master PM counts from the issue or by the calendar alone, the meter
// has no reading by then, or a later issue of the same master PM exists (closing an older one,
// or closing one again after the next was issued, leaves the next due value to the later one).
// Closing again the latest issue counts from the new closing.  Joins the caller's unit of work.
std::optional<double> settleMeterPmClosed(Database &db, qint64 pmissId, const QDateTime &closedAt);

// Why a master PM counted on a meter cannot be tested (empty when it can): it names no meter of
// its machine, or no number of units above 0.
QString meterPmProblem(qint64 meterId, double every, bool meterKnown);

// A master PM the run passed over, and why.
struct PassedOverPm {
    qint64 equipId = 0;
    QString equipCode, pmName, problem;
};

// The issue run for the day `dayOffset` days after today (0 today, 1 tomorrow), over the master
// PMs of one machine or, without one, of every machine in the order of its key.  The clock is
// read once, when the run is made.
//
// A master PM is issued once for a due day: a PM already issued for the run's day (by an
// earlier run, another copy, the command line) is not issued again, and the store refuses a
// second row for a master PM and due day.  With catch-up a run also issues a PM whose due days
// passed since its last issue without one: one issued PM for the latest of them, counting the
// ones missed (with no issue recorded yet it looks back one interval at most).
//
// `issue()` writes every row of the run in one unit of work (joining the caller's): a failure
// keeps none of them.  `request()` gives the PM sheet report's request: the output is opened
// first, the rows and the sheets are made in one unit of work, and the file takes its place
// once they are kept.
class PmIssueRun {
public:
    PmIssueRun(Database &db, int dayOffset, std::optional<qint64> machine = std::nullopt);

    // Also issue PMs missed since their last issue (off by default).
    void setCatchUp(bool catchUp) { m_catchUp = catchUp; }
    bool catchUp() const { return m_catchUp; }
    QDate today() const { return m_today; }
    QDate day() const { return m_day; }   // the day the run issues for

    // Told after each master PM examined (done, and how many there are).
    void setProgress(std::function<void(int done, int total)> progress) { m_progress = std::move(progress); }
    void issue();
    // The sheets of the PMs issued; the issuer is the user who ran the issue.
    void printSheets(reports::PageEngine &engine, const QString &issuer) const;
    // The PM sheet report's request for this run (write, body and unit of work).
    reports::ReportRequest request(const QString &issuer, const QString &caption = QString());

    // The run's rows were written and kept (its unit of work committed).
    bool written() const { return m_written; }
    int examined() const { return m_examined; }
    const std::vector<IssuedPm> &issued() const { return m_issued; }
    const std::vector<PassedOverPm> &passedOver() const { return m_passedOver; }
    // Due PMs not issued again because they were issued already for their due day.
    int alreadyIssued() const { return m_alreadyIssued; }
    // Master PMs were examined and none was due (and none passed over): the "Sorry" message.
    bool nothingDue() const
    {
        return m_examined > 0 && m_issued.empty() && m_passedOver.empty() && m_alreadyIssued == 0;
    }
    // What the run did in a sentence or two: PMs issued, issued late with the occurrences
    // missed, and due PMs issued already; empty when nothing was due.
    QString summary() const;
    // One message naming every master PM passed over (machine, PM name, what is wrong);
    // empty when none was.
    QString passedOverMessage() const;
    // Every attachment of the PMs issued, in the order of their sheets.
    QStringList attachments() const;

private:
    Database &m_db;
    QDate m_today;
    QDate m_day;
    std::optional<qint64> m_machine;
    bool m_catchUp = false;
    bool m_written = false;
    std::function<void(int, int)> m_progress;
    int m_examined = 0;
    int m_alreadyIssued = 0;
    std::vector<IssuedPm> m_issued;
    std::vector<PassedOverPm> m_passedOver;
};

// The sheets of the PMs already issued for a due day (of one machine, or every machine), to
// print again after a run whose sheets were lost: nothing is issued.
class PmReprint {
public:
    PmReprint(Database &db, const QDate &dueDay, std::optional<qint64> machine = std::nullopt);
    void load();
    const std::vector<IssuedPm> &pms() const { return m_pms; }
    void printSheets(reports::PageEngine &engine, const QString &issuer) const;
    reports::ReportRequest request(const QString &issuer, const QString &caption = QString());

private:
    Database &m_db;
    QDate m_day;
    std::optional<qint64> m_machine;
    std::vector<IssuedPm> m_pms;
};

// The sheets of PMs, one a page, dated `date` (the day of issue).
void printPmSheets(reports::PageEngine &engine, const std::vector<IssuedPm> &pms, const QString &issuer,
                   const QDate &date);

// One due day of a master PM in a forecast.
struct PmDue {
    QDate day;
    qint64 pmId = 0, equipId = 0;
    QString equipCode, pmName, category, duration;
    bool issued = false;   // issued already for that day
    // A day a meter PM is expected to fall due on by its meter: what the meter says
    // ("expected by meter HOURS: 1,468 of 1,968 hours, 12 hours a day"); empty for a calendar day.
    QString meterNote;
};
// Every day from `from` to `to` (both included) on which a master PM (of one machine, or every
// machine) falls due, by day, then machine, then master PM; nothing is issued.  Master PMs that
// cannot be tested are left out.  A meter PM is listed on the day its meter is expected to reach
// its next due value (meterOutlooks), unless the calendar makes it due before.
std::vector<PmDue> pmForecast(Database &db, const QDate &from, const QDate &to,
                              std::optional<qint64> machine = std::nullopt);

// When a master PM counted on a meter is expected to fall due: its meter's next due value, the
// use counted at the last reading, the use a day over the last 30 days (dailyUse), the day the
// meter is expected to reach it (the last reading's day when it has), for whichever-first the
// calendar's next due day from today, and the earlier of the two.  A PM counted from the closing
// whose latest issue is open falls due at the earliest one interval after the use counted now.
struct MeterPmOutlook {
    qint64 pmId = 0, equipId = 0, meterId = 0;
    QString equipCode, pmName, category, duration, meterName, unit;
    bool hasReading = false;
    double lastTotal = 0, nextDue = 0;
    std::optional<double> perDay;
    QDate byMeter, byCalendar, expected;
};
// The master PMs counted on a meter (of one machine, or every machine) that can be tested.
std::vector<MeterPmOutlook> meterPmOutlooks(Database &db, const QDateTime &now,
                                            std::optional<qint64> machine = std::nullopt);
// "Expected 04/23/2026 by meter HOURS: 1,468 of 1,968 hours, 12 hours a day"; for a PM not
// counted on a meter, empty.
QString meterOutlookText(const MeterPmOutlook &o);

// An issued PM still open after the day it fell due.
struct OverduePm {
    qint64 id = 0;
    QDate dueDay;
    qint64 daysLate = 0;
    QString pmName, codeDesc;
};
// The issued PMs not closed whose due day lies before `today`, the longest overdue first.
std::vector<OverduePm> overduePms(Database &db, const QDate &today);

// What closing or reopening the issued PM in hand records: checked, the day it was closed
// (kept when it has one); unchecked, no close day.  Called when its closed flag is set.
void notePmClosed(TableCursor &pmissue, const QDate &today);

// A master PM's machine text: TrimTrailing(equipcode) + " - " + TrimTrailing(description).
QString pmMachineText(TableCursor &equipment);
// Sets a master PM's `codedesc` to that text; with `post`, the row is stored at once (a new
// master PM exists with its machine before anything else is typed).
void setPmMachine(TableCursor &masterpm, TableCursor &equipment, bool post);

// The trades cost of the issued PM in hand: its own duration times the sum of the standard
// hourly rates of the tradesmen it names (a slot left empty, or naming no employee, counts 0).
double pmTradesCost(TableCursor &pmissue, TableCursor &employees);
// Writes that cost into `totcost` (two decimals) and posts the row.
void storePmTradesCost(TableCursor &pmissue, TableCursor &employees);

} // namespace tamsel
