#pragma once
// Preventive maintenance without widgets: whether a master PM is due on a day, the issue run
// (the PMs due are issued, then their sheets printed), a new master PM's machine text, and the
// trades cost of an issued PM.  The equipment screen's "  Issued PM's" tab and
// `tamsel-cli issue-pms` run the same issue run.

#include <QDate>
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
}

// "Sorry, there does not seem to be any PM's to print.": master PMs were examined, none due.
extern const char *const NoPmsDueText;

// A master PM is due on its start date and every `interval` days after it, never before it.
bool pmIsDue(const QDate &start, qint64 interval, const QDate &day);

// Why a master PM cannot be tested (an empty text when it can): its interval must be a whole
// number of days, 1 or more, and its start date a valid date.  The values are as stored.
QString masterPmProblem(const QString &storedStart, const QString &storedInterval);

// One PM an issue run issued: its pmissue row as written, and its machine's code.
struct IssuedPm {
    qint64 id = 0;   // pmissid
    qint64 equipId = 0;
    QString equipCode;
    QString pmName, category, codeDesc, duration, issueDate, instructions;
    QStringList attachments;   // the attach memo's lines, trimmed, blank lines left out
};

// A master PM the run passed over, and why.
struct PassedOverPm {
    qint64 equipId = 0;
    QString equipCode, pmName, problem;
};

// The issue run for the day `dayOffset` days after today (0 today, 1 tomorrow), over the master
// PMs of one machine or, without one, of every machine in the order of its key.  `issue()`
// walks the master PMs in the order of their machine, each due PM written as one pmissue row
// in a unit of work of its own (a failure keeps the PMs issued before it and raises the
// error); `printSheets` then prints one PM sheet per PM issued, each on a page of its own.
// A run remembers nothing: twice on one day issues the same PMs twice.
class PmIssueRun {
public:
    PmIssueRun(Database &db, int dayOffset, std::optional<qint64> machine = std::nullopt);

    // Told after each master PM examined (done, and how many there are).
    void setProgress(std::function<void(int done, int total)> progress) { m_progress = std::move(progress); }
    void issue();
    // The sheets of the PMs issued; the issuer is the user who ran the issue.
    void printSheets(reports::PageEngine &engine, const QString &issuer) const;

    int examined() const { return m_examined; }
    const std::vector<IssuedPm> &issued() const { return m_issued; }
    const std::vector<PassedOverPm> &passedOver() const { return m_passedOver; }
    // Master PMs were examined and none was due (and none passed over): the "Sorry" message.
    bool nothingDue() const { return m_examined > 0 && m_issued.empty() && m_passedOver.empty(); }
    // One message naming every master PM passed over (machine, PM name, what is wrong);
    // empty when none was.
    QString passedOverMessage() const;
    // Every attachment of the PMs issued, in the order of their sheets.
    QStringList attachments() const;

private:
    Database &m_db;
    QDate m_day;
    std::optional<qint64> m_machine;
    std::function<void(int, int)> m_progress;
    int m_examined = 0;
    std::vector<IssuedPm> m_issued;
    std::vector<PassedOverPm> m_passedOver;
};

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
