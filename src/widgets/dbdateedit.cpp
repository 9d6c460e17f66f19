/*
 * Builds the date entries. DateEntry lays out a line edit made by a derived class beside a
 * calendar button or with a trailing icon. It owns a popup calendar and hands each picked date to
 * the virtual datePicked. DbDateEdit uses a DbEdit, so typed dates are written through its field
 * link, and a pick is written at once by chooseDate. DateBox keeps its own text and emits changed
 * on typing or a pick. Each derived constructor builds its entry, gives it its mask and then calls
 * setEntry once.
 */
#include "widgets/dbdateedit.h"
#include "app/helpers.h"
#include <QAction>
#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace tamsel {

// ---------------------------------------------------------------- DateEntry

DateEntry::DateEntry(QWidget *parent) : QWidget(parent) {}

void DateEntry::setEntry(QLineEdit *entry, CalendarOpens opens)
{
    m_entry = entry;
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    row->addWidget(entry, 1);
    if (opens == CalendarOpens::FromButton) {
        m_button = new QToolButton(this);
        m_button->setText(QStringLiteral("..."));
        m_button->setToolTip(QStringLiteral("Pick a date from the calendar"));
        // With no focus, a click on the button does not take the focus from the entry, so it
        // triggers neither the entry's commit on focus-out nor its leave rule.
        m_button->setFocusPolicy(Qt::NoFocus);
        row->addWidget(m_button);
        connect(m_button, &QToolButton::clicked, this, &DateEntry::showCalendar);
    } else {
        m_action = entry->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                    QLineEdit::TrailingPosition);
        m_action->setToolTip(QStringLiteral("Pick a date from the calendar"));
        connect(m_action, &QAction::triggered, this, &DateEntry::showCalendar);
    }
    // Giving the focus to the DateEntry passes it to the line edit.
    setFocusProxy(entry);

    // The calendar pops up under the entry (and belongs to it).
    m_popup = new QWidget(entry, Qt::Popup);
    m_calendar = new QCalendarWidget(m_popup);
    m_calendar->setObjectName(QStringLiteral("calendar"));
    m_calendar->setGridVisible(true);
    auto *box = new QVBoxLayout(m_popup);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(m_calendar);
    // The popup is hidden before the pick is handled, so the derived class can put the focus back
    // on the entry.
    auto pick = [this](const QDate &d) {
        m_popup->hide();
        datePicked(d);
    };
    connect(m_calendar, &QCalendarWidget::clicked, this, pick);
    connect(m_calendar, &QCalendarWidget::activated, this, pick);
}

QString DateEntry::dateMask()
{
    // The style's own layout of a date, with each digit an optional digit of the mask.
    QString pattern = DateTextFromDate(QDate(2000, 11, 22));
    for (QChar &c : pattern)
        if (c.isDigit())
            c = '0';
    // The character after ';' is the mask's blank character, here a space.
    return pattern + QStringLiteral("; ");
}

QDate DateEntry::shownDate() const { return DateFromText(m_entry->displayText().trimmed()); }

// Only digits count as typed: separators and blanks alone give true.
bool DateEntry::isBlank() const
{
    for (QChar c : m_entry->displayText())
        if (c.isDigit())
            return false;
    return true;
}

void DateEntry::showCalendar()
{
    const QDate d = shownDate();
    // A blank or unreadable entry opens the calendar on today.
    m_calendar->setSelectedDate(d.isValid() ? d : now().date());
    m_popup->adjustSize();
    // Places the popup just below the widget's bottom-left corner, in screen coordinates.
    m_popup->move(mapToGlobal(QPoint(0, height())));
    m_popup->show();
    m_calendar->setFocus();
}

// ---------------------------------------------------------------- DbDateEdit

DbDateEdit::DbDateEdit(QWidget *parent) : DateEntry(parent)
{
    m_edit = new DbEdit(this);
    // The mask is set before setEntry, so the DbEdit records its blank display first.
    m_edit->setEntryMask(dateMask());
    setEntry(m_edit, CalendarOpens::FromButton);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

DbDateEdit::DbDateEdit(TableCursor *cursor, const QString &fieldName, QWidget *parent) : DbDateEdit(parent)
{
    bind(cursor, fieldName);
}

void DbDateEdit::setReadOnly(bool readOnly)
{
    m_edit->setReadOnly(readOnly);
    // The constructor always uses FromButton, so calendarButton is never null here.
    calendarButton()->setEnabled(!readOnly);
}

bool DbDateEdit::chooseDate(const QDate &date)
{
    // A refused write returns false and leaves the entry as it was. On success the link is
    // refreshed, so the entry shows the field as stored, and the focus returns from the popup.
    if (!m_edit->link().write(DateTextFromDate(date)))
        return false;
    m_edit->link().refresh();
    m_edit->setFocus();
    return true;
}

// ---------------------------------------------------------------- DateBox

DateBox::DateBox(QWidget *parent, CalendarOpens opens) : DateEntry(parent)
{
    m_edit = new QLineEdit(this);
    m_edit->setInputMask(dateMask());
    setEntry(m_edit, opens);
    // textEdited fires only for user typing, not for setText, so setText and setDate stay silent,
    // and datePicked emits changed itself.
    connect(m_edit, &QLineEdit::textEdited, this, &DateBox::changed);
}

QString DateBox::text() const { return m_edit->displayText(); }

void DateBox::setText(const QString &text) { m_edit->setText(text); }

void DateBox::setDate(const QDate &date) { m_edit->setText(DateTextFromDate(date)); }

void DateBox::datePicked(const QDate &date)
{
    setDate(date);
    // PopupFocusReason makes ControlWatch ignore this focus-in, so no enter rule runs for the
    // return from the calendar.
    m_edit->setFocus(Qt::PopupFocusReason);
    emit changed();
}

} // namespace tamsel
