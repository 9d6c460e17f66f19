#pragma once
// The daily log screen: a diary of the maintenance department, one dated entry of free text
// per row of table `dailylog`.  Leaving the text re-wraps it at 90 columns and posts the
// entry.  It prints the entry on screen, the whole log, or the entries between two dates
// typed into two boxes that appear one after the other.
//
// Created once at start-up with `dailylog` (on `indexname`) and `company` open; shown
// modally from the main screen.

#include "app/screens.h"
#include "data/tablecursor.h"
#include "reports/reportrun.h"

#include "widgets/entryscreen.h"

#include <QDialog>
#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace tamsel {
namespace reports {
class ScreenReports;
}

namespace reports {
class ReportTables;
}

class Database;
class DbDateEdit;
class DbEdit;
class DbMemo;
class DbNavigator;
class InfoBar;
class TRecNoLabel;

// A date entry of its own, bound to no table: the date mask and a calendar drop-down.
class DateBox : public QWidget {
    Q_OBJECT
public:
    explicit DateBox(QWidget *parent = nullptr);
    QLineEdit *lineEdit() const { return m_edit; }
    QToolButton *calendarButton() const { return m_button; }
    // The text as shown, blanks where nothing is typed ("  /  /    " when empty).
    QString text() const;
    void setText(const QString &text);
    void setHelpText(const QString &text);

signals:
    void changed();   // typed into, or a date picked on the calendar

private:
    void showCalendar();
    QLineEdit *m_edit;
    QToolButton *m_button;
    QWidget *m_popup;
};

class Tdailylogscreen : public EntryScreen {
    Q_OBJECT
public:
    // FormCreate: opens `dailylog` and `company`.
    explicit Tdailylogscreen(Database &db, QWidget *parent = nullptr);
    ~Tdailylogscreen() override;

    TableCursor *dailylog() const { return m_log.get(); }
    TableCursor *company() const { return m_company.get(); }
    DbEdit *idEdit() const { return sDBEdit1; }
    DbDateEdit *dateEdit() const { return sDBDateEdit1; }
    DbMemo *memo() const { return sDBMemo1; }
    QPushButton *printDayButton() const { return sSpeedButton1; }
    QPushButton *printAllButton() const { return sSpeedButton2; }
    QPushButton *betweenDatesButton() const { return sSpeedButton3; }
    DateBox *startDate() const { return startdate; }
    DateBox *endDate() const { return enddate; }
    TRecNoLabel *recNoLabel() const { return RecNoLabel1; }
    DbNavigator *navigator() const { return sDBNavigator1; }
    QPushButton *closeButton() const { return sBitBtn1; }

    // The catalogue names of the screen's three reports.
    static const QString ThisDaysLogReport, CompleteLogReport, BetweenDatesReport;

    // ---- the handlers
    void sDBMemo1Exit();                    // re-wrap the entry at 90 columns and post it
    void sSpeedButton1Click();              // "Print this days Log"
    void sSpeedButton2Click();              // "Print complete Log"
    void sSpeedButton3Click();              // "Print Between Dates": the starting date appears
    void startdateChange();                 // the ending date appears
    bool startdateExit();                   // false: blank, the focus stays (with a beep)
    bool enddateExit();                     // false: blank; else both hide and the listing runs
    bool sBitBtn1Click();                   // "&Close"

    // Prints one of the screen's reports by its catalogue name (the entry being typed is
    // posted first).  Where a report goes: by default the output options, the status window
    // and the chosen destination (setReportRunner).
    void printReport(const QString &name, const QString &caption);

protected:
    void screenShown() override;   // the focus on the first field

private:
    void showBox(DateBox *box, QLabel *label, bool focus);
    void focusQuietly(DateBox *box);

    Database &m_db;
    std::unique_ptr<TableCursor> m_log;
    std::unique_ptr<TableCursor> m_company;

    DbEdit *sDBEdit1 = nullptr;          // log_id, shown only
    DbDateEdit *sDBDateEdit1 = nullptr;  // log_date
    DbMemo *sDBMemo1 = nullptr;          // Log_info
    QPushButton *sSpeedButton1 = nullptr, *sSpeedButton2 = nullptr, *sSpeedButton3 = nullptr;
    DateBox *startdate = nullptr, *enddate = nullptr;
    QLabel *startLabel = nullptr, *endLabel = nullptr;
    TRecNoLabel *RecNoLabel1 = nullptr;
    DbNavigator *sDBNavigator1 = nullptr;
    QPushButton *sBitBtn1 = nullptr;     // "&Close"
};

} // namespace tamsel
