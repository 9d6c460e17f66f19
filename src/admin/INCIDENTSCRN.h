#pragma once
// The incident screen: the safety and discipline register, one row of table `incident`
// per incident or accident with the employee involved, the date, the time of day, the
// incident type and a description.  Leaving the description re-wraps it at 135 columns and
// posts the row.  A one-column grid of employee names finds an incident quickly.
//
// Created once at start-up with `incident` (on `indexname`), `employee` (on `indexname`,
// the employee list) and `types` (on `IndexName`, the incident-type list) open; shown
// modally from the main screen.

#include "app/screens.h"
#include "data/tablecursor.h"
#include "widgets/fieldlink.h"

#include "widgets/entryscreen.h"

#include <QDialog>
#include <QTimeEdit>
#include <memory>

class QPushButton;

namespace tamsel {

class Database;
class DbDateEdit;
class DbEdit;
class DbGrid;
class DbLookupCombo;
class DbMemo;
class DbNavigator;
class TRecNoLabel;

// A time-of-day field: a scrolling time picker, typed into or scrolled, whose time is written
// to the field as the time of day ("HH:MM:SS") when the picker is left (or Enter is pressed,
// or the row is posted), so what is saved is what it shows; a field with no value shows
// midnight.
class DbTimeEdit : public QTimeEdit {
    Q_OBJECT
public:
    explicit DbTimeEdit(QWidget *parent = nullptr);
    DbTimeEdit(TableCursor *cursor, const QString &fieldName, QWidget *parent = nullptr);
    void bind(TableCursor *cursor, const QString &fieldName) { m_link.bind(cursor, fieldName); }
    FieldLink &link() { return m_link; }
    // Writes a time as the picker does.
    bool chooseTime(const QTime &time);
    // Writes the time shown if it was changed and not yet written; false after an error box.
    bool commit();

protected:
    void focusOutEvent(QFocusEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void showField();
    void onTimeChanged(const QTime &time);
    FieldLink m_link;
    bool m_updating = false;
};

class Tincidentscreen : public EntryScreen {
    Q_OBJECT
public:
    // FormCreate: opens `incident`, `employee` and `types`.
    explicit Tincidentscreen(Database &db, QWidget *parent = nullptr);
    ~Tincidentscreen() override;

    TableCursor *incident() const { return m_incident.get(); }
    TableCursor *employee() const { return m_employee.get(); }
    TableCursor *types() const { return m_types.get(); }
    DbEdit *idEdit() const { return sDBEdit1; }
    DbLookupCombo *employeeList() const { return sdbedit1; }
    DbDateEdit *dateEdit() const { return sDBDateEdit1; }
    DbTimeEdit *timeEdit() const { return JvDBDateTimePicker1; }
    DbLookupCombo *typeList() const { return gettypes; }
    DbMemo *memo() const { return sDBMemo1; }
    DbGrid *quickFindGrid() const { return sDBGrid1; }
    TRecNoLabel *recNoLabel() const { return RecNoLabel1; }
    DbNavigator *navigator() const { return sDBNavigator1; }
    QPushButton *closeButton() const { return sBitBtn1; }

    // ---- the handlers
    void sDBMemo1Exit();            // re-wrap the description at 135 columns and post it
    bool sBitBtn1Click();           // "&Close"

protected:
    void screenShown() override;   // the focus on the first field

private:
    Database &m_db;
    std::unique_ptr<TableCursor> m_incident, m_employee, m_types;

    DbEdit *sDBEdit1 = nullptr;              // inc_id, shown only
    DbLookupCombo *sdbedit1 = nullptr;       // inc_emp
    DbDateEdit *sDBDateEdit1 = nullptr;      // inc_date
    DbTimeEdit *JvDBDateTimePicker1 = nullptr;   // inc_time
    DbLookupCombo *gettypes = nullptr;       // inc_style
    DbMemo *sDBMemo1 = nullptr;              // inc_incident
    DbGrid *sDBGrid1 = nullptr;              // the quick find grid
    TRecNoLabel *RecNoLabel1 = nullptr;
    DbNavigator *sDBNavigator1 = nullptr;
    QPushButton *sBitBtn1 = nullptr;
};

} // namespace tamsel
