#pragma once
// A date field: a masked entry of the date in the date style (two-digit month and day,
// four-digit year, separators stored with the digits: "99/99/9999" for month-first
// dates) and a button that pops up a calendar.  The typed date is written when the user
// leaves the entry or presses Enter; a date picked on the calendar is written at once.
// A date that does not exist is reported through the error box and stays for correction;
// an entry left blank clears the field.

#include "widgets/dbedit.h"
#include <QWidget>

class QToolButton;
class QCalendarWidget;

namespace tamsel {

class DbDateEdit : public QWidget {
    Q_OBJECT
public:
    explicit DbDateEdit(QWidget *parent = nullptr);
    DbDateEdit(TableCursor *cursor, const QString &fieldName, QWidget *parent = nullptr);

    void bind(TableCursor *cursor, const QString &fieldName) { m_edit->bind(cursor, fieldName); }
    FieldLink &link() { return m_edit->link(); }
    DbEdit *lineEdit() const { return m_edit; }
    QToolButton *calendarButton() const { return m_button; }
    QCalendarWidget *calendar() const { return m_calendar; }

    // The entry mask for the date style in force ("00/00/0000; " for month-first dates).
    static QString dateMask();

    void setReadOnly(bool readOnly);
    void setHelpText(const QString &text) { tamsel::setHelpText(this, text); }

    // Writes a date as a pick on the calendar does.
    bool chooseDate(const QDate &date);
    void showCalendar();

private:
    DbEdit *m_edit;
    QToolButton *m_button;
    QWidget *m_popup;
    QCalendarWidget *m_calendar;
};

} // namespace tamsel
