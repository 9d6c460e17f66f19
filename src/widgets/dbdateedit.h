#pragma once
// The date entries: a masked entry of the date in the date style (two-digit month and day,
// four-digit year, separators stored with the digits: "99/99/9999" for month-first dates)
// and a calendar that pops up from a button beside it ("...") or from an icon inside it.
// `DateEntry` is what they share; `DbDateEdit` is bound to a field, `DateBox` holds a date
// of its own (the report parameter boxes, the reliability figures' period).
//
// DbDateEdit: the typed date is written when the user leaves the entry or presses Enter; a
// date picked on the calendar is written at once.  A date that does not exist is reported
// through the error box and stays for correction; an entry left blank clears the field.

#include "widgets/dbedit.h"
#include <QDate>
#include <QWidget>

class QAction;
class QCalendarWidget;
class QLineEdit;
class QToolButton;

namespace tamsel {

class DateEntry : public QWidget {
    Q_OBJECT
public:
    enum class CalendarOpens { FromButton, FromIcon };

    QToolButton *calendarButton() const { return m_button; }   // nullptr: it opens from the icon
    QAction *calendarAction() const { return m_action; }       // nullptr: it opens from the button
    QCalendarWidget *calendar() const { return m_calendar; }

    // The entry mask for the date style in force ("00/00/0000; " for month-first dates).
    static QString dateMask();

    // The date the entry shows, read in the date style; invalid when blank or not a date.
    QDate shownDate() const;
    // Nothing typed: only the mask's separators and blanks.
    bool isBlank() const;

    void setHelpText(const QString &text) { tamsel::setHelpText(this, text); }
    void showCalendar();

protected:
    explicit DateEntry(QWidget *parent);
    // Puts the entry (made by the derived class) in place with its calendar.
    void setEntry(QLineEdit *entry, CalendarOpens opens);
    // A date picked on the calendar (the calendar is already hidden).
    virtual void datePicked(const QDate &date) = 0;

private:
    QLineEdit *m_entry = nullptr;
    QToolButton *m_button = nullptr;
    QAction *m_action = nullptr;
    QWidget *m_popup = nullptr;
    QCalendarWidget *m_calendar = nullptr;
};

class DbDateEdit : public DateEntry {
    Q_OBJECT
public:
    explicit DbDateEdit(QWidget *parent = nullptr);
    DbDateEdit(TableCursor *cursor, const QString &fieldName, QWidget *parent = nullptr);

    void bind(TableCursor *cursor, const QString &fieldName) { m_edit->bind(cursor, fieldName); }
    FieldLink &link() { return m_edit->link(); }
    DbEdit *lineEdit() const { return m_edit; }

    void setReadOnly(bool readOnly);

    // Writes a date as a pick on the calendar does.
    bool chooseDate(const QDate &date);

protected:
    void datePicked(const QDate &date) override { chooseDate(date); }

private:
    DbEdit *m_edit;
};

// A date entry bound to no table.
class DateBox : public DateEntry {
    Q_OBJECT
public:
    explicit DateBox(QWidget *parent = nullptr, CalendarOpens opens = CalendarOpens::FromButton);
    QLineEdit *lineEdit() const { return m_edit; }
    // The text as shown, blanks where nothing is typed ("  /  /    " when empty).
    QString text() const;
    void setText(const QString &text);
    // The date shown (invalid when blank or not a date), and a date put in the date style.
    QDate date() const { return shownDate(); }
    void setDate(const QDate &date);

signals:
    void changed();   // typed into, or a date picked on the calendar

protected:
    void datePicked(const QDate &date) override;

private:
    QLineEdit *m_edit;
};

} // namespace tamsel
