#pragma once
// The employee screen: the people of the maintenance department (table `employee`) with
// their address, department, trade, pay rates, dates and picture, and for those who use the
// system their log-in name, password and the rights set here (fourteen boxes; `inhiddendb`
// has no box and keeps whatever the row holds).  The rights take effect at
// the employee's next log-in.
//
// The password box never shows what is stored: a password typed there is kept as its
// salted hash when the box is left (or the row posted); a box left untouched keeps the
// stored password.
//
// Created once at start-up with `employee` (in its stored order until the first find puts
// it on `indexname` for good), `department`, `trades` and `company` open; shown modally from
// the main screen.

#include "app/screens.h"
#include "app/session.h"
#include "data/tablecursor.h"
#include "reports/reportrun.h"
#include "widgets/dbedit.h"
#include "widgets/fieldlink.h"

#include "widgets/entryscreen.h"

#include <QDialog>
#include <QLineEdit>
#include <functional>
#include <memory>
#include <vector>

class QGridLayout;
class QVBoxLayout;
class QPushButton;

namespace tamsel {
namespace reports {
}

namespace reports {
}

class Database;
class DbCheckBox;
class DbDateEdit;
class DbEdit;
class DbImage;
class DbLookupCombo;
class DbMemo;
class DbNavigator;
class TRecNoLabel;

// The password box: every character shows as "*", letters become capitals, and the
// stored value (a hash) is never shown: a row holding one shows PasswordSetText instead.
// What is typed is written as its hash when the box is left, Enter is pressed, or the row's
// controls are written before a post or a move; nothing but blanks keeps the stored password.
class PasswordEdit : public DbEdit {
    Q_OBJECT
public:
    // Shown in the empty box while the row holds a password (never the password or its hash).
    static const QString PasswordSetText;

    explicit PasswordEdit(QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    bool writesAtOnce() const override { return false; }
    void showField() override;
    bool writeStored(const QString &typed) override;
};

// One right box of the employee screen.
struct RightBoxDef {
    Right right;
    QString caption;
    QString help;   // the information-bar text
};
// The thirteen right boxes, top to bottom (every right but inhiddendb).
const std::vector<RightBoxDef> &employeeRightBoxes();

class Temployeescreen : public EntryScreen {
    Q_OBJECT
public:
    static const QString FindCaption;   // "Find by typing in first 3 characters."

    // FormCreate: opens `employee`, `company`, `department` and `trades`.
    explicit Temployeescreen(Database &db, QWidget *parent = nullptr);
    ~Temployeescreen() override;

    TableCursor *employee() const { return m_employee.get(); }
    TableCursor *company() const { return m_company.get(); }
    DbEdit *nameEdit() const { return sDBEdit1; }
    DbMemo *addressEdit() const { return sDBMemo1; }
    DbEdit *phoneEdit() const { return JvDBMaskEdit1; }
    DbLookupCombo *departmentList() const { return sDBLookupComboBox1; }
    DbLookupCombo *tradeList() const { return sDBLookupComboBox2; }
    DbEdit *payEdit(int n) const { return n == 0 ? sDBEdit2 : n == 1 ? sDBEdit3 : sDBEdit4; }   // st, ot1, ot2
    DbDateEdit *hireDateEdit() const { return sDBDateEdit1; }
    DbDateEdit *terminateDateEdit() const { return sDBDateEdit2; }
    DbCheckBox *rehireBox() const { return sDBCheckBox1; }
    DbImage *picture() const { return sDBImage1; }
    QPushButton *pictureButton() const { return sBitBtn5; }
    DbEdit *userNameEdit() const { return sDBEdit5; }
    PasswordEdit *passwordEdit() const { return sDBEdit6; }
    // The right boxes in the order of employeeRightBoxes().
    const std::vector<DbCheckBox *> &rightBoxes() const { return m_rightBoxes; }
    // The print buttons, in the catalogue's order.
    QPushButton *seniorityButton() const { return m_printButtons.at(0); }
    QPushButton *fullListButton() const { return m_printButtons.at(1); }
    QPushButton *thisEmployeeButton() const { return m_printButtons.at(2); }
    QPushButton *findButton() const { return sSpeedButton1; }
    TRecNoLabel *recNoLabel() const { return RecNoLabel1; }
    DbNavigator *navigator() const { return sDBNavigator1; }
    QPushButton *closeButton() const { return sBitBtn1; }

    // ---- the handlers
    // "&Find an Employee": the input box, then the nearest name in name order.
    void sSpeedButton1Click();
    // "Select Employee Picture : ": a picture file chosen in the file-open dialog (starting in
    // the program's folder) is stored with the row; false when cancelled or refused.
    bool sBitBtn5Click();
    // "&Close": posts the row if it is being edited or inserted, then hides the screen.
    bool sBitBtn1Click();

protected:
    void screenShown() override;   // the focus on the first field

private:
    QGridLayout *buildPersonColumn();
    QVBoxLayout *buildLoginColumn();
    DbEdit *makeEdit(const QString &field, const QString &name, const QString &help, bool capitals);
    DbLookupCombo *makeList(const QString &field, const QString &name, TableCursor *list, const QString &listField,
                            const QString &help);

    Database &m_db;
    std::unique_ptr<TableCursor> m_employee, m_company, m_department, m_trades;

    DbEdit *sDBEdit1 = nullptr;                  // emp_name
    DbMemo *sDBMemo1 = nullptr;                  // emp_address
    DbEdit *JvDBMaskEdit1 = nullptr;             // emp_phone
    DbLookupCombo *sDBLookupComboBox1 = nullptr; // emp_department
    DbLookupCombo *sDBLookupComboBox2 = nullptr; // emp_trade
    DbEdit *sDBEdit2 = nullptr, *sDBEdit3 = nullptr, *sDBEdit4 = nullptr;   // emp_stpay, emp_ot1, emp_ot2
    DbDateEdit *sDBDateEdit1 = nullptr, *sDBDateEdit2 = nullptr;          // emp_hiredate, emp_terminate
    DbCheckBox *sDBCheckBox1 = nullptr;          // emp_rehire
    DbImage *sDBImage1 = nullptr;                // emp_pic
    QPushButton *sBitBtn5 = nullptr;             // "Select Employee Picture : "
    DbEdit *sDBEdit5 = nullptr;                  // username
    PasswordEdit *sDBEdit6 = nullptr;            // password
    std::vector<DbCheckBox *> m_rightBoxes;      // sDBCheckBox2 ... sDBCheckBox14
    std::vector<QPushButton *> m_printButtons;   // sBitBtn2, sBitBtn3, sBitBtn4
    QPushButton *sSpeedButton1 = nullptr;        // "&Find an Employee"
    TRecNoLabel *RecNoLabel1 = nullptr;
    DbNavigator *sDBNavigator1 = nullptr;
    QPushButton *sBitBtn1 = nullptr;             // "&Close"
};

} // namespace tamsel
