#include "equipment/pmissue.h"
#include "app/helpers.h"
#include "data/database.h"
#include "data/schema.h"
#include "data/tablecursor.h"
#include "reports/pmreports.h"
#include <QHash>
#include <QRegularExpression>

namespace tamsel {

const char *const NoPmsDueText = "Sorry, there does not seem to be any PM's to print.";

bool pmIsDue(const QDate &start, qint64 interval, const QDate &day)
{
    if (!start.isValid() || !day.isValid() || interval <= 0)
        return false;
    const qint64 days = start.daysTo(day);
    return days >= 0 && days % interval == 0;
}

namespace {

// A stored start date (YYYY-MM-DD); an invalid date for anything else.
QDate storedDate(const QString &stored) { return QDate::fromString(stored.trimmed(), Qt::ISODate); }

// A stored interval as a whole number of days; nullopt when it is none.
std::optional<qint64> storedInterval(const QString &stored)
{
    bool ok = false;
    const qint64 n = stored.trimmed().toLongLong(&ok);
    if (ok)
        return n;
    const double d = stored.trimmed().toDouble(&ok);
    if (ok && d == double(qint64(d)))
        return qint64(d);
    return std::nullopt;
}

QStringList memoLines(const QString &memo)
{
    QStringList lines;
    for (const QString &line : memo.split(QRegularExpression(QStringLiteral("\r\n|\n|\r"))))
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    return lines;
}

} // namespace

QString masterPmProblem(const QString &storedStart, const QString &storedInterval)
{
    const QString interval = storedInterval.trimmed();
    QStringList problems;
    if (interval.isEmpty())
        problems << QStringLiteral("it has no interval (How Many days?)");
    else if (const auto n = tamsel::storedInterval(interval); !n)
        problems << QStringLiteral("its interval \"%1\" is not a whole number of days").arg(interval);
    else if (*n <= 0)
        problems << QStringLiteral("its interval %1 is not 1 day or more").arg(*n);
    if (storedStart.trimmed().isEmpty())
        problems << QStringLiteral("it has no start date");
    else if (!storedDate(storedStart).isValid())
        problems << QStringLiteral("its start date \"%1\" is not a valid date").arg(storedStart.trimmed());
    return problems.join(QStringLiteral(" and "));
}

PmIssueRun::PmIssueRun(Database &db, int dayOffset, std::optional<qint64> machine)
    : m_db(db), m_day(now().date().addDays(dayOffset)), m_machine(machine)
{
}

void PmIssueRun::issue()
{
    m_examined = 0;
    m_issued.clear();
    m_passedOver.clear();

    // The machines' codes, for what the run tells.
    QHash<qint64, QString> codes;
    m_db.select(QStringLiteral("SELECT equipid, equipcode FROM equipment") +
                    (m_machine ? QStringLiteral(" WHERE equipid = ?") : QString()),
                m_machine ? QVariantList{*m_machine} : QVariantList{},
                [&](const Database::Row &r) { codes.insert(r.integer(0), TrimTrailing(r.text(1))); });

    // The master PMs to examine, in the order of their machine (read whole first: the rows the
    // run writes go into another table, and a long read is never held across writes).
    struct Master {
        qint64 equipId;
        QString pmName, category, codeDesc, duration, start, interval, instructions, attach;
    };
    std::vector<Master> masters;
    const TableDef &def = *findTable(QStringLiteral("masterpm"));
    auto q = [this](const char *name) { return m_db.quoted(QLatin1String(name)); };
    const QString sql = QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9 FROM %10")
                            .arg(q("equipid"), q("pmname"), q("category"), q("codedesc"), q("duration"),
                                 q("startdate"), q("freqnum"), q("instructions"), q("attach"))
                            .arg(q("masterpm")) +
                        (m_machine ? QStringLiteral(" WHERE %1 = ?").arg(q("equipid")) : QString()) +
                        m_db.indexOrderSql(def, QStringLiteral("equipid"));
    m_db.select(sql, m_machine ? QVariantList{*m_machine} : QVariantList{}, [&](const Database::Row &r) {
        masters.push_back(Master{r.integer(0), r.text(1), r.text(2), r.text(3), r.isNull(4) ? QString() : r.text(4),
                                 r.text(5), r.isNull(6) ? QString() : r.text(6), r.text(7), r.text(8)});
    });

    TableCursor pmissue(m_db, QStringLiteral("pmissue"), QStringLiteral("IndexName"));
    pmissue.open();
    const int total = int(masters.size());
    for (const Master &m : masters) {
        ++m_examined;
        const QString problem = masterPmProblem(m.start, m.interval);
        if (!problem.isEmpty()) {
            m_passedOver.push_back(PassedOverPm{m.equipId, codes.value(m.equipId), m.pmName.trimmed(), problem});
        } else if (pmIsDue(storedDate(m.start), *storedInterval(m.interval), m_day)) {
            IssuedPm pm;
            pm.equipId = m.equipId;
            pm.equipCode = codes.value(m.equipId);
            pm.pmName = m.pmName.trimmed();
            pm.category = m.category.trimmed();
            pm.codeDesc = m.codeDesc.trimmed();
            pm.duration = m.duration.trimmed();
            pm.instructions = m.instructions.trimmed();
            pm.attachments = memoLines(m.attach);
            // One issued PM, one unit of work: a failure keeps no half-written row.
            UnitOfWork(m_db, {&pmissue}).run([&] {
                pmissue.insert();
                pmissue.field(QStringLiteral("equipid")).setAsInteger(m.equipId);
                pmissue.field(QStringLiteral("pmname")).setAsString(pm.pmName);
                pmissue.field(QStringLiteral("category")).setAsString(pm.category);
                pmissue.field(QStringLiteral("codedesc")).setAsString(pm.codeDesc);
                pmissue.field(QStringLiteral("duration")).setAsString(pm.duration);
                pmissue.field(QStringLiteral("issuedate")).setValue(m.start.trimmed());
                pmissue.field(QStringLiteral("instructions")).setAsString(pm.instructions);
                pmissue.field(QStringLiteral("attach")).setAsString(m.attach.trimmed());
                pmissue.post();
            });
            pm.id = pmissue.rowId();
            pm.issueDate = pmissue.field(QStringLiteral("issuedate")).asString();
            m_issued.push_back(std::move(pm));
        }
        if (m_progress)
            m_progress(m_examined, total);
    }
}

void PmIssueRun::printSheets(reports::PageEngine &engine, const QString &issuer) const
{
    const QString today = LongDateText(TodayText());
    bool first = true;
    for (const IssuedPm &pm : m_issued) {
        reports::PmSheet sheet;
        sheet.heading = QStringLiteral("PM - %1 - %2 - %3").arg(pm.pmName).arg(pm.equipId).arg(pm.codeDesc);
        sheet.date = today;
        sheet.assignedTo = pm.category;
        sheet.duration = pm.duration;
        sheet.issuer = issuer.trimmed();
        sheet.instructions = pm.instructions.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
        // A tradesman takes one sheet to the machine: each starts on a page of its own.
        reports::printPmSheet(engine, sheet, !first);
        first = false;
    }
}

QString PmIssueRun::passedOverMessage() const
{
    if (m_passedOver.empty())
        return QString();
    QStringList lines;
    lines << QStringLiteral("These master PM's were passed over and not issued:");
    for (const PassedOverPm &p : m_passedOver)
        lines << QStringLiteral("%1 - %2: %3").arg(p.equipCode, p.pmName, p.problem);
    return lines.join(QLatin1Char('\n'));
}

QStringList PmIssueRun::attachments() const
{
    QStringList all;
    for (const IssuedPm &pm : m_issued)
        all << pm.attachments;
    return all;
}

QString pmMachineText(TableCursor &equipment)
{
    if (equipment.isEmpty())
        return QString();
    return TrimTrailing(equipment.field(QStringLiteral("equipcode")).asString()) + QStringLiteral(" - ") +
           TrimTrailing(equipment.field(QStringLiteral("description")).asString());
}

void setPmMachine(TableCursor &masterpm, TableCursor &equipment, bool post)
{
    if (masterpm.state() == TableCursor::State::Browse) {
        if (masterpm.isEmpty())
            return;
        masterpm.edit();
    }
    masterpm.field(QStringLiteral("codedesc")).setAsString(pmMachineText(equipment));
    if (post)
        masterpm.post();
}

double pmTradesCost(TableCursor &pmissue, TableCursor &employees)
{
    if (pmissue.isEmpty() && pmissue.state() != TableCursor::State::Insert)
        return 0;
    double rates = 0;
    for (const char *slot : {"trades1", "trades2", "trades3"}) {
        const QString name = UpperText(pmissue.field(QLatin1String(slot)).asString().trimmed());
        if (name.isEmpty())
            continue;
        // The employee of that name exactly; a name no employee has counts 0.
        if (employees.findNearest(name) &&
            UpperText(employees.field(QStringLiteral("emp_name")).asString().trimmed()) == name)
            rates += employees.field(QStringLiteral("emp_stpay")).asMoney();
    }
    return NumberFromText(pmissue.field(QStringLiteral("duration")).asString().trimmed()) * rates;
}

void storePmTradesCost(TableCursor &pmissue, TableCursor &employees)
{
    if (pmissue.isEmpty() && pmissue.state() != TableCursor::State::Insert)
        throw TamselError(QStringLiteral("There is no issued PM to cost."));
    const double cost = pmTradesCost(pmissue, employees);
    if (pmissue.state() == TableCursor::State::Browse)
        pmissue.edit();
    pmissue.field(QStringLiteral("totcost")).setAsString(NumberText(cost, 2));
    pmissue.post();
}

} // namespace tamsel
