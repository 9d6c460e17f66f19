#include "equipment/issuedpmpage_ui.h"
#include "app/access.h"
#include "app/dialogs.h"
#include "app/helpers.h"
#include "app/session.h"
#include "equipment/equipscrn.h"
#include "equipment/pmissue.h"
#include "reports/reportcatalogue.h"
#include "reports/screenreports_ui.h"
#include "widgets/controlrules.h"
#include "widgets/dbgrid.h"
#include "widgets/fieldlink.h"
#include "widgets/infobar.h"
#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

namespace tamsel {

namespace {
const char *const Choices[] = {"Issue PM's  Due Today ", "Issue PM's Due Tomorrow", "Select a PM Issue Type.",
                               "Reprint a Day's PM Sheets"};
}

IssuedPmPage::IssuedPmPage(Tequipmentscreen &screen)
    : EquipPage(screen, EquipTab::IssuedPM), m_equipment(table("equipment")), m_pmissue(table("pmissue"))
{
    postsOnClose({m_pmissue});
    // Without the right to the issued PMs the tabs are read-only.
    setChangeGuard(m_pmissue, [this] { requireCommandRights(this->screen().database(), "sBitBtn18Click"); });
    QVBoxLayout *lay = pageLayout();
    auto *box = new QVBoxLayout;
    for (int i = 0; i < 4; ++i) {
        m_choices[size_t(i)] = new QRadioButton(QString::fromLatin1(Choices[i]), this);
        m_choices[size_t(i)]->setObjectName(QStringLiteral("sRadioButton%1").arg(i + 1));
        box->addWidget(m_choices[size_t(i)]);
    }
    m_choices[2]->setChecked(true);
    for (int day = 0; day < 2; ++day)
        connect(m_choices[size_t(day)], &QRadioButton::clicked, this, [this, day] { issueRun(day); });
    connect(m_choices[3], &QRadioButton::clicked, this, [this] { reprintRun(); });
    m_catchUp = new QCheckBox(QStringLiteral("Also issue PM's missed since their last issue"), this);
    m_catchUp->setObjectName(QStringLiteral("catchUpBox"));
    auto *choices = new QHBoxLayout;
    choices->addLayout(box);
    choices->addWidget(m_catchUp, 0, Qt::AlignTop);
    choices->addStretch();
    lay->addLayout(choices);
    lay->addWidget(addGrid(m_pmissue, 6,
                           {{"pmclose", "Closed?", 70, false},
                            {"pmname", "PM Name", 260, false},
                            {"issuedate", "Issue Date", 110, false},
                            {"codedesc", "Description", 420, false},
                            {"category", "Trade", 160, false}},
                           GridUse::PicksRows),
                   1);
}

void IssuedPmPage::issueRun(int dayOffset)
{
    // The neutral choice again, so that the next click on either action fires.
    m_choices[2]->setChecked(true);
    m_choices[2]->setFocus(Qt::OtherFocusReason);
    Database &db = screen().database();
    if (!runRule([&] {
            requireMachineInHand(*m_equipment);
            requireCommandRights(db, "sBitBtn18Click");
        }))
        return;
    // What is typed on the master PM list and the issued PMs is posted first (or the run is
    // refused with the error), so that the run reads the PMs as they are shown.
    if (!screen().page(EquipTab::MasterPM)->postPending() || !EntryScreen::postIfEditing(m_pmissue))
        return;

    PmIssueRun run(db, dayOffset, m_equipment->rowId());
    run.setCatchUp(m_catchUp->isChecked());
    InfoBar *bar = screen().infoBar();
    run.setProgress([bar](int done, int total) {
        if (done % 25 != 0 && done != total)
            return;
        if (bar)
            bar->setText(QStringLiteral("Issuing PM's: %1 of %2 master PM's examined.").arg(done).arg(total));
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    bool sheetsLaidOut = false;
    reports::ReportRequest request = run.request(session().CurrentUserName, QString::fromLatin1(Choices[dayOffset]));
    const reports::BodyFunction sheets = request.body;
    request.body = [&sheetsLaidOut, sheets](reports::PageEngine &engine, reports::ReportTables &tables,
                                            const reports::ParamValues &params) {
        sheets(engine, tables, params);
        sheetsLaidOut = true;
    };
    screen().screenReports()->run(QStringLiteral("pm-sheet"), request);
    if (bar)
        bar->clear();
    // The PMs issued show in the grids; a run that failed before its rows were kept issued none.
    if (run.written() && run.examined() > 0)
        runRule([this] { m_pmissue->refresh(); });
    // PMs issued late, or due PMs issued already by an earlier run: the run says so.
    const bool late = std::any_of(run.issued().begin(), run.issued().end(), [](const IssuedPm &pm) { return pm.missed > 0; });
    if (run.written() && (late || run.alreadyIssued() > 0))
        dialogs().message(run.summary());
    if (!run.passedOverMessage().isEmpty())
        dialogs().message(run.passedOverMessage());
    // Nothing issued from the PMs examined, some passed over or not: the message all the same.
    if (run.examined() > 0 && run.issued().empty())
        dialogs().message(QString::fromLatin1(NoPmsDueText));
    // Each attached document goes to its own program's print once the sheets are out; the
    // first that cannot be printed is reported and the rest are not sent.
    if (sheetsLaidOut && run.written())
        for (const QString &path : run.attachments())
            if (!runRule([&] { PrintDocument(path); }))
                break;
}

void IssuedPmPage::reprintRun()
{
    m_choices[2]->setChecked(true);
    m_choices[2]->setFocus(Qt::OtherFocusReason);
    Database &db = screen().database();
    if (!runRule([&] {
            requireMachineInHand(*m_equipment);
            requireCommandRights(db, "sBitBtn18Click");
        }))
        return;
    const std::optional<QString> typed =
        dialogs().input(QString::fromLatin1(Choices[3]), QStringLiteral("The day the PM's fell due (MM/DD/YYYY) :"),
                        DateTextFromDate(now().date()));
    if (!typed)
        return;
    const QDate day = DateFromText(typed->trimmed());
    if (!day.isValid()) {
        dialogs().error(QStringLiteral("\"%1\" is not a valid date.").arg(typed->trimmed()));
        return;
    }
    PmReprint reprint(db, day, m_equipment->rowId());
    if (!runRule([&] { reprint.load(); }))
        return;
    if (reprint.pms().empty()) {
        dialogs().message(QStringLiteral("No PM's were issued for %1.").arg(DateTextFromDate(day)));
        return;
    }
    screen().screenReports()->run(QStringLiteral("pm-sheet"),
                                  reprint.request(session().CurrentUserName, QString::fromLatin1(Choices[3])));
}

} // namespace tamsel
