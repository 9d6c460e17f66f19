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
#include "widgets/infobar.h"

#include <QCalendarWidget>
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

// ---------------------------------------------------------------- DateBox

DateBox::DateBox(QWidget *parent) : QWidget(parent)
{
    m_edit = new QLineEdit(this);
    m_edit->setInputMask(DbDateEdit::dateMask());
    m_button = new QToolButton(this);
    m_button->setText(QStringLiteral("..."));
    m_button->setToolTip(QStringLiteral("Pick a date from the calendar"));
    m_button->setFocusPolicy(Qt::NoFocus);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    row->addWidget(m_edit, 1);
    row->addWidget(m_button);
    setFocusProxy(m_edit);

    m_popup = new QWidget(this, Qt::Popup);
    auto *calendar = new QCalendarWidget(m_popup);
    calendar->setObjectName(QStringLiteral("calendar"));
    calendar->setGridVisible(true);
    auto *box = new QVBoxLayout(m_popup);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(calendar);
    auto pick = [this](const QDate &d) {
        m_popup->hide();
        m_edit->setText(DateTextFromDate(d));
        m_edit->setFocus(Qt::PopupFocusReason);
        emit changed();
    };
    connect(calendar, &QCalendarWidget::clicked, this, pick);
    connect(calendar, &QCalendarWidget::activated, this, pick);
    connect(m_button, &QToolButton::clicked, this, &DateBox::showCalendar);
    connect(m_edit, &QLineEdit::textEdited, this, &DateBox::changed);
}

QString DateBox::text() const
{
    return m_edit->displayText();
}

void DateBox::setText(const QString &text) { m_edit->setText(text); }

void DateBox::setHelpText(const QString &text) { tamsel::setHelpText(m_edit, text); }

void DateBox::showCalendar()
{
    auto *calendar = m_popup->findChild<QCalendarWidget *>();
    QDate d = DateFromText(text());
    calendar->setSelectedDate(d.isValid() ? d : now().date());
    m_popup->adjustSize();
    m_popup->move(mapToGlobal(QPoint(0, height())));
    m_popup->show();
    calendar->setFocus();
}

// ---------------------------------------------------------------- the screen

const QString Tdailylogscreen::ThisDaysLogReport = QStringLiteral("this-days-log");
const QString Tdailylogscreen::CompleteLogReport = QStringLiteral("complete-log");
const QString Tdailylogscreen::BetweenDatesReport = QStringLiteral("daily-log-between-dates");

Tdailylogscreen::Tdailylogscreen(Database &db, QWidget *parent)
    : EntryScreen(QStringLiteral("dailylogscreen"), QStringLiteral("Tamsel.  A CMMS for the rest of us."), QSize(748, 432), parent), m_db(db)
{

    m_log = std::make_unique<TableCursor>(m_db, QStringLiteral("dailylog"), QStringLiteral("indexname"));
    m_log->open();
    setClosePosts({m_log.get()});
    m_company = std::make_unique<TableCursor>(m_db, QStringLiteral("company"), QString());
    m_company->open();
    // The screen's reports read its own rows (this employee, this day) and the company.
    useReports(m_db, {m_log.get(), m_company.get()});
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
    sDBEdit1->setFixedWidth(90);
    auto *idLabel = new QLabel(QStringLiteral("Daily Log ID : "), this);
    grid->addWidget(idLabel, 0, 0, Qt::AlignRight);
    grid->addWidget(sDBEdit1, 0, 1, Qt::AlignLeft);
    sDBDateEdit1 = new DbDateEdit(c, QStringLiteral("log_date"), this);
    sDBDateEdit1->setObjectName(QStringLiteral("sDBDateEdit1"));
    sDBDateEdit1->setFixedWidth(130);
    sDBDateEdit1->setHelpText(QStringLiteral("Select from the Drop-Down-Calendar-Box, the date."));
    auto *dateLabel = new QLabel(QStringLiteral("Date : "), this);
    dateLabel->setBuddy(sDBDateEdit1);
    grid->addWidget(dateLabel, 1, 0, Qt::AlignRight);
    grid->addWidget(sDBDateEdit1, 1, 1, Qt::AlignLeft);
    top->addLayout(grid);
    top->addStretch();
    auto *printButtons = new QVBoxLayout;
    sSpeedButton1 = new QPushButton(QStringLiteral("Print this days Log"), this);
    sSpeedButton1->setObjectName(QStringLiteral("sSpeedButton1"));
    sSpeedButton2 = new QPushButton(QStringLiteral("Print complete Log"), this);
    sSpeedButton2->setObjectName(QStringLiteral("sSpeedButton2"));
    for (QPushButton *b : {sSpeedButton1, sSpeedButton2}) {
        b->setFocusPolicy(Qt::NoFocus);   // the focus stays where the user is typing
        b->setAutoDefault(false);
        b->setMinimumWidth(170);
        printButtons->addWidget(b);
    }
    sSpeedButton1->setEnabled(reports::ScreenReports::available(ThisDaysLogReport));
    sSpeedButton2->setEnabled(reports::ScreenReports::available(CompleteLogReport));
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

    auto *navRow = new QHBoxLayout;
    navRow->addStretch();
    RecNoLabel1 = TRecNoLabel::framed(c, this);
    navRow->addWidget(RecNoLabel1);
    sDBNavigator1 = new DbNavigator(c, this);
    sDBNavigator1->setObjectName(QStringLiteral("sDBNavigator1"));
    hookNavigator(sDBNavigator1, sDBDateEdit1);
    navRow->addWidget(sDBNavigator1);
    navRow->addStretch();
    body->addLayout(navRow);

    auto *bottom = new QHBoxLayout;
    sSpeedButton3 = new QPushButton(QStringLiteral("Print Between Dates"), this);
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
    connect(sSpeedButton1, &QPushButton::clicked, this, [this] { sSpeedButton1Click(); });
    connect(sSpeedButton2, &QPushButton::clicked, this, [this] { sSpeedButton2Click(); });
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

void Tdailylogscreen::printReport(const QString &name, const QString &caption)
{
    if (!postIfEditing(m_log.get()))
        return;
    screenReports()->run(name, reports::ReportRequest::startedBy(caption));
}

void Tdailylogscreen::sSpeedButton1Click() { printReport(ThisDaysLogReport, sSpeedButton1->text()); }

void Tdailylogscreen::sSpeedButton2Click() { printReport(CompleteLogReport, sSpeedButton2->text()); }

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

namespace tamsel {
} // namespace tamsel
