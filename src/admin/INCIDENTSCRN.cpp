/*
 * Links a time picker to a table field and builds the incident entry screen around it. DbTimeEdit
 * loads the field's text through showField whenever its FieldLink reports a data change. A change
 * the user makes starts an edit on the cursor and marks the link pending. commit() writes the
 * shown time on focus loss, on Enter, or when the link calls its committer. Tincidentscreen opens
 * three cursors and binds each field to the incident cursor, using employee and types only as list
 * sources. It lays out the form grid, the description memo, a quick-find grid and the navigator
 * row, in that order.
 */
#include "admin/INCIDENTSCRN.h"

#include "admin/RecNoLbl.h"
#include "admin/memowrap.h"
#include "admin/screenparts_ui.h"
#include "app/dialogs.h"
#include "widgets/dbdateedit.h"
#include "widgets/dbedit.h"
#include "widgets/dbgrid.h"
#include "widgets/dblookupcombo.h"
#include "widgets/controlrules.h"
#include "widgets/dbmemo.h"
#include "widgets/dbnavigator.h"
#include "widgets/formrow.h"
#include "widgets/infobar.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace tamsel {

// ---------------------------------------------------------------- DbTimeEdit

DbTimeEdit::DbTimeEdit(QWidget *parent) : QTimeEdit(parent)
{
    // The picker shows a 12-hour clock with AM/PM while the field holds 24-hour text: 14:05:09
    // shows as 02:05:09 PM and is written as 14:05:09. Wrapping lets scrolling past 11:59:59 PM go
    // on at 12:00:00 AM.
    setDisplayFormat(QStringLiteral("hh:mm:ss AP"));
    setWrapping(true);
    connect(&m_link, &FieldLink::dataChanged, this, &DbTimeEdit::showField);
    connect(this, &QTimeEdit::timeChanged, this, &DbTimeEdit::onTimeChanged);
    // The committer lets the link ask for the pending time to be written, as when the row is
    // posted; it answers with commit()'s result.
    m_link.setCommitter([this] { return commit(); });
}

DbTimeEdit::DbTimeEdit(TableCursor *cursor, const QString &fieldName, QWidget *parent) : DbTimeEdit(parent)
{
    bind(cursor, fieldName);
}

void DbTimeEdit::showField()
{
    // The flag stops onTimeChanged from taking this reload for a change by the user and starting
    // an edit.
    m_updating = true;
    QTime t = QTime::fromString(m_link.displayText().trimmed(), QStringLiteral("HH:mm:ss"));
    // Text that does not parse as HH:mm:ss, an empty field among it, shows as midnight.
    setTime(t.isValid() ? t : QTime(0, 0));
    m_updating = false;
}

bool DbTimeEdit::chooseTime(const QTime &time)
{
    // Only the time of day is kept: no date, no fraction of a second.
    const QTime t(time.hour(), time.minute(), time.second());
    // A refused write loads the field's stored value back into the picker, so the picker shows
    // what the field holds.
    if (!m_link.write(t.toString(QStringLiteral("HH:mm:ss")))) {
        showField();
        return false;
    }
    return true;
}

void DbTimeEdit::onTimeChanged(const QTime &)
{
    // Written when the picker is left: a write at each keystroke would show the field again
    // under the user's typing.
    if (m_updating)
        return;
    // If the cursor cannot go into editing, the change is undone by showing the field again;
    // otherwise the time stays pending until commit.
    if (!m_link.beginEdit()) {
        showField();
        return;
    }
    m_link.setPending(true);
}

bool DbTimeEdit::commit()
{
    // With nothing changed since the last load or write, nothing is written and the answer is
    // success.
    if (!m_link.isPending())
        return true;
    return chooseTime(time());
}

void DbTimeEdit::focusOutEvent(QFocusEvent *e)
{
    QTimeEdit::focusOutEvent(e);
    const auto reason = e->reason();
    // Losing the focus to a popup or to another window does not count as leaving the picker, so
    // the time stays pending; every other focus loss writes it.
    if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
        commit();
}

void DbTimeEdit::keyPressEvent(QKeyEvent *e)
{
    // The time is written before the key reaches QTimeEdit, so whatever Enter goes on to trigger
    // sees the saved value.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        commit();
    QTimeEdit::keyPressEvent(e);
}

// ---------------------------------------------------------------- the screen

Tincidentscreen::Tincidentscreen(Database &db, QWidget *parent)
    : EntryScreen(QStringLiteral("incidentscreen"), QStringLiteral("Tamsel.  A CMMS for the rest of us."), QSize(611, 558), parent), m_db(db)
{

    m_incident = std::make_unique<TableCursor>(m_db, QStringLiteral("incident"), QStringLiteral("indexname"));
    m_incident->open();
    // Only the incident cursor is posted on close; in this file the other two serve only as list
    // sources.
    setClosePosts({m_incident.get()});
    m_employee = std::make_unique<TableCursor>(m_db, QStringLiteral("employee"), QStringLiteral("indexname"));
    m_employee->open();
    m_types = std::make_unique<TableCursor>(m_db, QStringLiteral("types"), QStringLiteral("IndexName"));
    m_types->open();
    TableCursor *c = m_incident.get();

    QVBoxLayout *body = makeFrame(QStringLiteral("Incident / Accident."), {10, 8, 10, 6}, 6);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(5);

    sDBEdit1 = new DbEdit(c, QStringLiteral("inc_id"), this);
    sDBEdit1->setObjectName(QStringLiteral("sDBEdit1"));
    sDBEdit1->setReadOnly(true);
    // Read-only and disabled, the ID is shown but cannot take the focus or be typed into.
    sDBEdit1->setEnabled(false);
    addFormRow(grid, QStringLiteral("Incident ID : "), sDBEdit1, {.width = 90});

    sdbedit1 = new DbLookupCombo(this);
    sdbedit1->setObjectName(QStringLiteral("sdbedit1"));
    sdbedit1->bind(c, QStringLiteral("inc_emp"));
    sdbedit1->setListSource(m_employee.get(), QStringLiteral("emp_name"));
    sdbedit1->setHelpText(QStringLiteral(
        "Select from the Pick-List, the name of the Employee [Causing] or [Reporting] the incident."));
    addFormRow(grid, QStringLiteral("Employee Name : "), sdbedit1, {.width = 300});

    sDBDateEdit1 = new DbDateEdit(c, QStringLiteral("inc_date"), this);
    sDBDateEdit1->setObjectName(QStringLiteral("sDBDateEdit1"));
    sDBDateEdit1->setHelpText(QStringLiteral("Select from the Calendsr-Drop-Down-Box, the date of the incident."));
    addFormRow(grid, QStringLiteral("Incident Date : "), sDBDateEdit1, {.width = 130});

    JvDBDateTimePicker1 = new DbTimeEdit(c, QStringLiteral("inc_time"), this);
    JvDBDateTimePicker1->setObjectName(QStringLiteral("JvDBDateTimePicker1"));
    // DbTimeEdit has no help-text member of its own, so the screen's setHelpText is given the
    // picker.
    setHelpText(JvDBDateTimePicker1, QStringLiteral("Select from the Scrolling-Time-Picker, the time of the Incident."));
    addFormRow(grid, QStringLiteral("Incident Time : "), JvDBDateTimePicker1, {.width = 130});

    // The type list puts its text into the information bar when the focus leaves it.
    gettypes = new DbLookupCombo(this);
    gettypes->setObjectName(QStringLiteral("gettypes"));
    gettypes->bind(c, QStringLiteral("inc_style"));
    gettypes->setListSource(m_types.get(), QStringLiteral("type"));
    setControlRules(gettypes, {.leave = [this] {
                                   infoBar()->setText(QStringLiteral(
                                       "Select from the Drop-Down_box, the type of incident or Infraction.(Refer "
                                       "to manual, to modify this list.)"));
                               }});
    addFormRow(grid, QStringLiteral("Incident Type : "), gettypes, {.width = 300});
    // Column 1 holds the fields, so it takes the spare width.
    grid->setColumnStretch(1, 1);
    body->addLayout(grid);

    auto *memoLabel = new QLabel(QStringLiteral("Incident : "), this);
    body->addWidget(memoLabel);
    sDBMemo1 = new DbMemo(c, QStringLiteral("inc_incident"), this);
    sDBMemo1->setObjectName(QStringLiteral("sDBMemo1"));
    sDBMemo1->setHelpText(QStringLiteral("Enter up to 32 pages of information about this Incident or Accident."));
    sDBMemo1->setLineWrapMode(QPlainTextEdit::NoWrap);   // lines are held at 135 columns on leaving
    setControlRules(sDBMemo1, {.leave = [this] { sDBMemo1Exit(); }});
    memoLabel->setBuddy(sDBMemo1);
    // With stretch 2 against the quick-find grid's 1, the memo gets two thirds of any spare
    // height.
    body->addWidget(sDBMemo1, 2);

    body->addWidget(new QLabel(QStringLiteral("Quick find Grid : "), this));
    sDBGrid1 = new DbGrid(this);
    sDBGrid1->setObjectName(QStringLiteral("sDBGrid1"));
    sDBGrid1->bind(c);
    sDBGrid1->setColumns({GridColumn{QStringLiteral("inc_emp"), QStringLiteral("Employee"), 300, true}});
    // The grid has a single column, so stretching the last section makes the name column fill the
    // grid's width.
    sDBGrid1->horizontalHeader()->setStretchLastSection(true);
    body->addWidget(sDBGrid1, 1);

    const NavigatorRow nav = navigatorRow(c, sdbedit1);
    RecNoLabel1 = nav.counter;
    sDBNavigator1 = nav.navigator;
    sBitBtn1 = nav.close;
    sBitBtn1->setMinimumWidth(90);
    body->addLayout(nav.layout);
}

Tincidentscreen::~Tincidentscreen() = default;

// The ID field is disabled, so the employee list is the first field that can take the focus.
void Tincidentscreen::screenShown() { sdbedit1->setFocus(Qt::OtherFocusReason); }

void Tincidentscreen::sDBMemo1Exit()
{
    writeThenRun(m_incident.get(),
                 [this] { rewrapMemo(*m_incident, QStringLiteral("inc_incident"), IncidentWrapColumns); });
}


bool Tincidentscreen::sBitBtn1Click()
{
    // Refused: the error has been shown; the focus stays where the entry is corrected.
    return closeScreen();
}

} // namespace tamsel
