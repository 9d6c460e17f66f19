#include "admin/dailylogscrn.h"

#include "admin/RecNoLbl.h"
#include "admin/dailylog.h"
#include "admin/memowrap.h"
#include "admin/screenparts_ui.h"
#include "reports/screenreports_ui.h"
#include "app/dialogs.h"
#include "app/helpers.h"
#include "app/session.h"
#include "reports/reportpreview_ui.h"
#include "widgets/dbdateedit.h"
#include "widgets/dbedit.h"
#include "widgets/dbmemo.h"
#include "widgets/dbnavigator.h"
#include "widgets/controlrules.h"
#include "widgets/fieldlink.h"
#include "widgets/formrow.h"
#include "widgets/infobar.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tamsel {

// ---------------------------------------------------------------- the screen

const QString Tdailylogscreen::BetweenDatesReport = QStringLiteral("daily-log-between-dates");

Tdailylogscreen::Tdailylogscreen(Database &db, QWidget *parent)
    : EntryScreen(QStringLiteral("dailylogscreen"), QStringLiteral("Tamsel.  A CMMS for the rest of us."), QSize(748, 432), parent), m_db(db)
{

    m_log = std::make_unique<TableCursor>(m_db, QStringLiteral("dailylog"), QStringLiteral("indexname"));
    m_log->open();
    setClosePosts({m_log.get()});
    m_company = std::make_unique<TableCursor>(m_db, QStringLiteral("company"), QString());
    m_company->open();
    // The screen's reports read its own rows (this day) and the company.
    useReports(m_db, reports::Screen::DailyLog, {m_log.get(), m_company.get()});
    TableCursor *c = m_log.get();

    QVBoxLayout *body = makeFrame(QString(), {10, 8, 10, 6}, 6);

    // Top: id and date on the left, the two print buttons on the right.
    auto *top = new QHBoxLayout;
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    sDBEdit1 = new DbEdit(c, QStringLiteral("log_id"), this);
    sDBEdit1->setObjectName(QStringLiteral("sDBEdit1"));
    sDBEdit1->setReadOnly(true);
    sDBEdit1->setEnabled(false);
    addFormRow(grid, QStringLiteral("Daily Log ID : "), sDBEdit1, {.width = 90});
    sDBDateEdit1 = new DbDateEdit(c, QStringLiteral("log_date"), this);
    sDBDateEdit1->setObjectName(QStringLiteral("sDBDateEdit1"));
    sDBDateEdit1->setHelpText(QStringLiteral("Select from the Drop-Down-Calendar-Box, the date."));
    addFormRow(grid, QStringLiteral("Date : "), sDBDateEdit1, {.width = 130});
    top->addLayout(grid);
    top->addStretch();
    auto *printButtons = new QVBoxLayout;
    const std::vector<QPushButton *> prints = reportButtons({QStringLiteral("sSpeedButton1"), QStringLiteral("sSpeedButton2")});
    sSpeedButton1 = prints.at(0);
    sSpeedButton2 = prints.at(1);
    for (QPushButton *b : prints) {
        b->setFocusPolicy(Qt::NoFocus);   // the focus stays where the user is typing
        b->setMinimumWidth(170);
        printButtons->addWidget(b);
    }
    top->addLayout(printButtons);
    body->addLayout(top);

    auto *memoLabel = new QLabel(QStringLiteral("Daily Information : "), this);
    body->addWidget(memoLabel);
    sDBMemo1 = new DbMemo(c, QStringLiteral("Log_info"), this);
    sDBMemo1->setObjectName(QStringLiteral("sDBMemo1"));
    sDBMemo1->setCapitals(true);
    sDBMemo1->setHelpText(QStringLiteral("Enter up to 32 pages of information about this Daily Log."));
    QFont mono(QStringLiteral("Monospace"));
    mono.setStyleHint(QFont::TypeWriter);
    sDBMemo1->setFont(mono);
    memoLabel->setBuddy(sDBMemo1);
    body->addWidget(sDBMemo1, 1);

    const NavigatorRow nav = navigatorRow(c, sDBDateEdit1, {}, RowEnd::Centred);
    RecNoLabel1 = nav.counter;
    sDBNavigator1 = nav.navigator;
    body->addLayout(nav.layout);

    auto *bottom = new QHBoxLayout;
    // The between-dates listing starts from its two boxes.
    sSpeedButton3 = new QPushButton(reportCaption(BetweenDatesReport), this);
    sSpeedButton3->setObjectName(QStringLiteral("sSpeedButton3"));
    sSpeedButton3->setFocusPolicy(Qt::NoFocus);
    sSpeedButton3->setAutoDefault(false);
    sSpeedButton3->setMinimumWidth(150);
    bottom->addWidget(sSpeedButton3);
    bottom->addSpacing(10);
    startLabel = new QLabel(QStringLiteral("Starting Date : "), this);
    startdate = new DateBox(this);
    startdate->setObjectName(QStringLiteral("startdate"));
    startdate->setHelpText(QStringLiteral("Select from the Drop-Down-Calendar-Box the starting date."));
    endLabel = new QLabel(QStringLiteral("Ending Date : "), this);
    enddate = new DateBox(this);
    enddate->setObjectName(QStringLiteral("enddate"));
    enddate->setHelpText(QStringLiteral("Select from the Drop-Down-Calendar-Box the ending date."));
    for (auto [label, box] : {std::pair{startLabel, startdate}, std::pair{endLabel, enddate}}) {
        label->setBuddy(box->lineEdit());
        box->setFixedWidth(130);
        bottom->addWidget(label);
        bottom->addWidget(box);
        // Hidden at start; the labels go with their boxes.
        label->hide();
        box->hide();
        QSizePolicy keep = box->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        box->setSizePolicy(keep);
        QSizePolicy keepLabel = label->sizePolicy();
        keepLabel.setRetainSizeWhenHidden(true);
        label->setSizePolicy(keepLabel);
    }
    bottom->addStretch();
    sBitBtn1 = makeCloseButton();
    bottom->addWidget(sBitBtn1);
    body->addLayout(bottom);

    // Leaving the memo re-wraps it; leaving a date box checks it once the focus has moved on
    // (it may put the focus back).  Moves the screen makes itself are no leaving.
    setControlRules(sDBMemo1, {.leave = [this] { sDBMemo1Exit(); }});
    setControlRules(startdate->lineEdit(), {.leave = [this] { startdateExit(); }, .leaveAfterFocusMoved = true});
    setControlRules(enddate->lineEdit(), {.leave = [this] { enddateExit(); }, .leaveAfterFocusMoved = true});
    connect(sSpeedButton3, &QPushButton::clicked, this, [this] { sSpeedButton3Click(); });
    connect(startdate, &DateBox::changed, this, [this] { startdateChange(); });

}

Tdailylogscreen::~Tdailylogscreen() = default;

void Tdailylogscreen::screenShown() { sDBDateEdit1->setFocus(Qt::OtherFocusReason); }

// ---------------------------------------------------------------- the entry

void Tdailylogscreen::sDBMemo1Exit()
{
    writeThenRun(m_log.get(), [this] { rewrapMemo(*m_log, QStringLiteral("Log_info"), DailyLogWrapColumns); });
}


// ---------------------------------------------------------------- reports

void Tdailylogscreen::sSpeedButton1Click() { sSpeedButton1->click(); }

void Tdailylogscreen::sSpeedButton2Click() { sSpeedButton2->click(); }

void Tdailylogscreen::showBox(DateBox *box, QLabel *label, bool focus)
{
    label->show();
    box->show();
    if (focus)
        box->lineEdit()->setFocus(Qt::OtherFocusReason);
}

// A box's exit that puts the focus somewhere takes it from the control the user moved to
// before that control was really entered: that control's own exit does not run.
void Tdailylogscreen::focusQuietly(DateBox *box)
{
    QuietFocusMoves quiet;
    box->lineEdit()->setFocus(Qt::OtherFocusReason);
}

void Tdailylogscreen::sSpeedButton3Click() { showBox(startdate, startLabel, true); }

void Tdailylogscreen::startdateChange() { showBox(enddate, endLabel, false); }

bool Tdailylogscreen::startdateExit()
{
    const std::optional<QString> key = betweenDatesKey(startdate->text());
    if (!key) {
        dialogs().beep();
        focusQuietly(startdate);
        return false;
    }
    session().ReportFromKey = *key;
    showBox(enddate, endLabel, false);
    focusQuietly(enddate);
    return true;
}

bool Tdailylogscreen::enddateExit()
{
    const std::optional<QString> key = betweenDatesKey(enddate->text());
    if (!key) {
        dialogs().beep();
        focusQuietly(enddate);
        return false;
    }
    session().ReportToKey = *key;
    {
        // Hiding the box that has the focus moves the focus on: that is no exit.
        QuietFocusMoves quiet;
        startLabel->hide();
        startdate->hide();
        endLabel->hide();
        enddate->hide();
    }
    printReport(BetweenDatesReport, sSpeedButton3->text());
    return true;
}

// ---------------------------------------------------------------- close

bool Tdailylogscreen::sBitBtn1Click()
{
    // Refused: the error has been shown; the focus stays where the entry is corrected.
    return closeScreen();
}

} // namespace tamsel
