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

#include "widgets/dbdateedit.h"
#include "widgets/entryscreen.h"

#include <QDialog>
#include <functional>
#include <memory>

class QLabel;
class QPushButton;

namespace tamsel {
namespace reports {
}

namespace reports {
}

class Database;
class DbEdit;
class DbMemo;
class DbNavigator;
class TRecNoLabel;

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

    // The catalogue name of the listing the two date boxes start.
    static const QString BetweenDatesReport;

    // ---- the handlers
    void sDBMemo1Exit();                    // re-wrap the entry at 90 columns and post it
    void sSpeedButton1Click();              // "Print this days Log"
    void sSpeedButton2Click();              // "Print complete Log"
    void sSpeedButton3Click();              // "Print Between Dates": the starting date appears
    void startdateChange();                 // the ending date appears
    bool startdateExit();                   // false: blank, the focus stays (with a beep)
    bool enddateExit();                     // false: blank; else both hide and the listing runs
    bool sBitBtn1Click();                   // "&Close"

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
