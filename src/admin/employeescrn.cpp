#include "admin/employeescrn.h"

#include "admin/RecNoLbl_ui.h"
#include "admin/employees.h"
#include "admin/screenparts_ui.h"
#include "reports/screenreports_ui.h"
#include "app/dialogs.h"
#include "app/helpers.h"
#include "reports/reportpreview_ui.h"
#include "widgets/dbcheckbox.h"
#include "widgets/dbdateedit.h"
#include "widgets/dbedit.h"
#include "widgets/dbimage.h"
#include "widgets/dblookupcombo.h"
#include "widgets/dbmemo.h"
#include "widgets/dbnavigator.h"
#include "widgets/infobar.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace tamsel {

// ---------------------------------------------------------------- PasswordEdit

const QString PasswordEdit::PasswordSetText = QStringLiteral("(Password set.  Type to replace it.)");

PasswordEdit::PasswordEdit(QWidget *parent) : QLineEdit(parent)
{
    setEchoMode(QLineEdit::Password);
    setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));   // "*"
    connect(&m_link, &FieldLink::dataChanged, this, [this] {
        // Whatever the row holds, the box shows nothing of it: only whether one is set.
        m_updating = true;
        clear();
        m_updating = false;
        setPlaceholderText(m_link.displayText().trimmed().isEmpty() ? QString() : PasswordSetText);
    });
    connect(this, &QLineEdit::textEdited, this, &PasswordEdit::onTextEdited);
    m_link.setCommitter([this] { return commit(); });
}

void PasswordEdit::onTextEdited(const QString &typed)
{
    if (m_updating)
        return;
    const QString upper = UpperText(typed);
    if (upper != typed) {
        const int pos = cursorPosition();
        m_updating = true;
        setText(upper);
        setCursorPosition(pos);
        m_updating = false;
    }
    if (!m_link.beginEdit()) {
        m_updating = true;
        clear();
        m_updating = false;
        return;
    }
    m_link.setPending(true);
}

bool PasswordEdit::commit()
{
    if (!m_link.isPending())
        return true;
    if (UpperText(text()).trimmed().isEmpty()) {
        m_link.setPending(false);   // nothing but blanks: the stored password stays
        return true;
    }
    const QString typed = text();
    return m_link.writeWith([&](Field f) { storeTypedPassword(f, typed); });
}

void PasswordEdit::focusOutEvent(QFocusEvent *e)
{
    QLineEdit::focusOutEvent(e);
    commit();
}

void PasswordEdit::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        commit();
    QLineEdit::keyPressEvent(e);
}

// ---------------------------------------------------------------- the right boxes

const std::vector<RightBoxDef> &employeeRightBoxes()
{
    static const std::vector<RightBoxDef> boxes = {
        {Right::incompany, "Company Information ",
         "This option allows the Employee to Add/Edit/Delete information from the Company Data Entry Screen."},
        {Right::inassets, "Equipment / Parts List / Work Order Log",
         "This option allows the Employee to Add/Edit/Delete information in the Equipment/Log or Parts List."},
        {Right::inemployee, "Employee / Security.  (Careful!)",
         "This option allows the Employee to Add/Edit/Delete Employee information and Usernames and Passwords."},
        {Right::inworkreq, "Work Request. (Everyone!)", "Everyone should have the power to create a Work Request."},
        {Right::inworkorders, "Work Orders ", "This option allows the Employee to Add/Edit/Delete Work Orders."},
        {Right::inpicklist, "Pick Lists",
         "This option allows the Employee to Add/Edit/Delete information from the Master Databases."},
        {Right::insupplier, "Supplier", "This option allows the Employee to Add/Edit/Delete Supplier information."},
        {Right::ininventory, "Inventory", "This option allows the Employee to Add/Edit/Delete Inventory items."},
        {Right::inbackup, "Back Up's",
         "This option allows Employees to create Back Ups.  Careful, back ups can go to Removable Media."},
        {Right::inreports, "Reports", "This option allows the Employee to enter and print any of the Reports."},
        {Right::inpm, "PM's", "This option allows the Employee to Add/Edit/Delete any of the PM's and Shedules."},
        {Right::inincident, "Incident / Safety",
         "This allows the Employee to Add/Edit/Delete any Safety / Incident or Discipline information."},
        {Right::indaily, "Daily Log", "This allows the Employee to Add/Edit/Delete any Daily Log information."},
        {Right::inpurchase, "Purchase Orders",
         "This allows the Employee to write, issue, receive and cancel Purchase Orders (with the Inventory right)."},
    };
    return boxes;
}

// ---------------------------------------------------------------- the screen

const QString Temployeescreen::FindCaption = QStringLiteral("Find by typing in first 3 characters.");
const QString Temployeescreen::SeniorityReport = QStringLiteral("seniority-list");
const QString Temployeescreen::FullListReport = QStringLiteral("all-employees");
const QString Temployeescreen::ThisEmployeeReport = QStringLiteral("single-employee");

Temployeescreen::Temployeescreen(Database &db, QWidget *parent)
    : EntryScreen(QStringLiteral("employeescreen"), QStringLiteral("Tamsel.  A CMMS for the rest of us."), QSize(683, 766), parent), m_db(db)
{

    m_employee = std::make_unique<TableCursor>(m_db, QStringLiteral("employee"), QString());
    m_employee->open();
    setClosePosts({m_employee.get()});
    m_company = std::make_unique<TableCursor>(m_db, QStringLiteral("company"), QString());
    m_company->open();
    m_department = std::make_unique<TableCursor>(m_db, QStringLiteral("department"), QStringLiteral("indexname"));
    m_department->open();
    m_trades = std::make_unique<TableCursor>(m_db, QStringLiteral("trades"), QStringLiteral("indexname"));
    m_trades->open();
    // The screen's reports read its own rows (this employee, this day) and the company.
    useReports(m_db, {m_employee.get(), m_company.get()});
    TableCursor *c = m_employee.get();

    QVBoxLayout *body = makeFrame(QStringLiteral("Employee Data Entry Screen."), {10, 8, 10, 6}, 6);

    auto *columns = new QHBoxLayout;
    columns->setSpacing(14);
    body->addLayout(columns, 1);

    // ---- left column
    auto *left = new QGridLayout;
    left->setHorizontalSpacing(6);
    left->setVerticalSpacing(5);
    int row = 0;
    auto add = [&](const QString &label, QWidget *control, int width = 0) {
        auto *l = new QLabel(label, this);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setBuddy(control);
        left->addWidget(l, row, 0);
        if (width > 0) {
            control->setFixedWidth(width);
            left->addWidget(control, row, 1, Qt::AlignLeft);
        } else {
            left->addWidget(control, row, 1);
        }
        ++row;
    };
    auto edit = [&](const QString &field, const QString &name, const QString &help, bool capitals) {
        auto *e = new DbEdit(c, field, this);
        e->setObjectName(name);
        e->setCapitals(capitals);
        e->setHelpText(help);
        return e;
    };

    sDBEdit1 = edit(QStringLiteral("emp_name"), QStringLiteral("sDBEdit1"),
                    QStringLiteral("Enter the Employee Name.  IE:  First Last.  EX: Arvid Tennelby.  (Maximum of 40 "
                                   "Characters.)"),
                    true);
    add(QStringLiteral("Employee Name : "), sDBEdit1);

    sDBMemo1 = new DbMemo(c, QStringLiteral("emp_address"), this);
    sDBMemo1->setObjectName(QStringLiteral("sDBMemo1"));
    sDBMemo1->setCapitals(true);
    sDBMemo1->setFixedHeight(72);
    sDBMemo1->setHelpText(QStringLiteral(
        "Enter the Employee Address.  IE: 32 West Lane Chicago Illinois USA 45624.  (Max 32 Pages)."));
    add(QStringLiteral("Employee Address : "), sDBMemo1);

    JvDBMaskEdit1 = new DbMaskEdit(c, QStringLiteral("emp_phone"), this);
    JvDBMaskEdit1->setObjectName(QStringLiteral("JvDBMaskEdit1"));
    JvDBMaskEdit1->setHelpText(QStringLiteral("Enter the number as 5550001234, it will display as (555)-000-1234."));
    add(QStringLiteral("Home Phone : "), JvDBMaskEdit1, 130);

    sDBLookupComboBox1 = new DbLookupCombo(this);
    sDBLookupComboBox1->setObjectName(QStringLiteral("sDBLookupComboBox1"));
    sDBLookupComboBox1->bind(c, QStringLiteral("emp_department"));
    sDBLookupComboBox1->setListSource(m_department.get(), QStringLiteral("department"));
    sDBLookupComboBox1->setHelpText(
        QStringLiteral("Select from the Pick-List, the department this Employee will belong to."));
    add(QStringLiteral("Department : "), sDBLookupComboBox1);

    sDBLookupComboBox2 = new DbLookupCombo(this);
    sDBLookupComboBox2->setObjectName(QStringLiteral("sDBLookupComboBox2"));
    sDBLookupComboBox2->bind(c, QStringLiteral("emp_trade"));
    sDBLookupComboBox2->setListSource(m_trades.get(), QStringLiteral("trades"));
    sDBLookupComboBox2->setHelpText(QStringLiteral("Select from the Pick-List the Trade this Employee belongs to."));
    add(QStringLiteral("Trade :"), sDBLookupComboBox2);

    sDBEdit2 = edit(QStringLiteral("emp_stpay"), QStringLiteral("sDBEdit2"),
                    QStringLiteral("Enter the standard rate of pay for this Employee."), false);
    add(QStringLiteral("Rate Of Pay : "), sDBEdit2, 100);
    sDBEdit3 = edit(QStringLiteral("emp_ot1"), QStringLiteral("sDBEdit3"),
                    QStringLiteral("Enter the first Overtime rate of pay.  (Normally Time and one half.)."), false);
    add(QStringLiteral("OT #1 Rate Of Pay : "), sDBEdit3, 100);
    sDBEdit4 = edit(QStringLiteral("emp_ot2"), QStringLiteral("sDBEdit4"),
                    QStringLiteral("Enter the second Over time rate of pay. (Normally Double Time.)."), false);
    add(QStringLiteral("OT #2 Rate Of Pay : "), sDBEdit4, 100);

    sDBDateEdit1 = new DbDateEdit(c, QStringLiteral("emp_hiredate"), this);
    sDBDateEdit1->setObjectName(QStringLiteral("sDBDateEdit1"));
    sDBDateEdit1->setHelpText(
        QStringLiteral("Select from the Calendar Drop-Down-Box, the date this Employee was hired."));
    add(QStringLiteral("Hire Date : "), sDBDateEdit1, 130);
    sDBDateEdit2 = new DbDateEdit(c, QStringLiteral("emp_terminate"), this);
    sDBDateEdit2->setObjectName(QStringLiteral("sDBDateEdit2"));
    sDBDateEdit2->setHelpText(
        QStringLiteral("Select from the Calendar Drop-Down-Box the date this Employee terminated his/her employment."));
    add(QStringLiteral("Termination Date : "), sDBDateEdit2, 130);

    sDBCheckBox1 = new DbCheckBox(c, QStringLiteral("emp_rehire"), QStringLiteral("Rehire?   : "), this);
    sDBCheckBox1->setObjectName(QStringLiteral("sDBCheckBox1"));
    sDBCheckBox1->setLayoutDirection(Qt::RightToLeft);   // the caption left of the box
    sDBCheckBox1->setHelpText(
        QStringLiteral("Click to enter a checkmark to aknowledge that this Employee would be rehired."));
    left->addWidget(sDBCheckBox1, row++, 0, 1, 2, Qt::AlignLeft);

    sDBImage1 = new DbImage(c, QStringLiteral("emp_pic"), this);
    sDBImage1->setObjectName(QStringLiteral("sDBImage1"));
    sDBImage1->setReadOnly(true);   // loaded through its button only
    sDBImage1->setStretched(true);  // the picture fills its frame
    sDBImage1->setFocusPolicy(Qt::NoFocus);
    sDBImage1->setFixedSize(170, 150);
    sBitBtn5 = new QPushButton(QStringLiteral("Select Employee Picture : "), this);
    sBitBtn5->setObjectName(QStringLiteral("sBitBtn5"));
    sBitBtn5->setAutoDefault(false);
    left->addWidget(sBitBtn5, row, 0, Qt::AlignRight | Qt::AlignTop);
    left->addWidget(sDBImage1, row++, 1, Qt::AlignLeft);
    left->setRowStretch(row, 1);
    left->setColumnStretch(1, 1);
    columns->addLayout(left, 3);

    // ---- right column
    auto *right = new QVBoxLayout;
    right->setSpacing(4);
    auto *login = new QGridLayout;
    login->setHorizontalSpacing(6);
    sDBEdit5 = edit(QStringLiteral("username"), QStringLiteral("sDBEdit5"),
                    QStringLiteral("Enter the Username for this Employee."), true);
    auto *userLabel = new QLabel(QStringLiteral("User Name : "), this);
    userLabel->setBuddy(sDBEdit5);
    login->addWidget(userLabel, 0, 0, Qt::AlignRight);
    login->addWidget(sDBEdit5, 0, 1);
    sDBEdit6 = new PasswordEdit(this);
    sDBEdit6->setObjectName(QStringLiteral("sDBEdit6"));
    sDBEdit6->bind(c, QStringLiteral("password"));
    sDBEdit6->setHelpText(QStringLiteral("enter the Password for this Employee."));
    auto *passwordLabel = new QLabel(QStringLiteral("Password : "), this);
    passwordLabel->setBuddy(sDBEdit6);
    login->addWidget(passwordLabel, 1, 0, Qt::AlignRight);
    login->addWidget(sDBEdit6, 1, 1);
    right->addLayout(login);
    right->addSpacing(8);
    auto *heading = new QLabel(QStringLiteral("Allowed to Edit/View"), this);
    QFont hf = heading->font();
    hf.setBold(true);
    heading->setFont(hf);
    right->addWidget(heading);
    int n = 2;
    for (const RightBoxDef &d : employeeRightBoxes()) {
        auto *box = new DbCheckBox(c, rightFieldName(d.right), d.caption, this);
        box->setObjectName(QStringLiteral("sDBCheckBox%1").arg(n++));
        box->setHelpText(d.help);
        right->addWidget(box);
        m_rightBoxes.push_back(box);
    }
    right->addStretch(1);
    columns->addLayout(right, 2);

    // ---- bottom
    auto *prints = new QHBoxLayout;
    auto button = [&](const QString &caption, const QString &name) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        return b;
    };
    sBitBtn2 = button(QStringLiteral("&Print Senority List"), QStringLiteral("sBitBtn2"));
    sBitBtn3 = button(QStringLiteral("Print  &Full Database"), QStringLiteral("sBitBtn3"));
    sBitBtn4 = button(QStringLiteral("Print This &Employee"), QStringLiteral("sBitBtn4"));
    sSpeedButton1 = button(QStringLiteral("&Find an Employee"), QStringLiteral("sSpeedButton1"));
    sSpeedButton1->setFocusPolicy(Qt::NoFocus);
    for (QPushButton *b : {sBitBtn2, sBitBtn3, sBitBtn4})
        prints->addWidget(b);
    prints->addStretch();
    prints->addWidget(sSpeedButton1);
    body->addLayout(prints);
    sBitBtn2->setEnabled(reports::ScreenReports::available(SeniorityReport));
    sBitBtn3->setEnabled(reports::ScreenReports::available(FullListReport));
    sBitBtn4->setEnabled(reports::ScreenReports::available(ThisEmployeeReport));

    auto *navRow = new QHBoxLayout;
    RecNoLabel1 = TRecNoLabel::framed(c, this);
    navRow->addWidget(RecNoLabel1);
    sDBNavigator1 = new DbNavigator(c, this);
    sDBNavigator1->setObjectName(QStringLiteral("sDBNavigator1"));
    hookNavigator(sDBNavigator1, sDBEdit1);
    navRow->addWidget(sDBNavigator1);
    navRow->addStretch();
    sBitBtn1 = makeCloseButton();
    sBitBtn1->setMinimumWidth(90);
    navRow->addWidget(sBitBtn1);
    body->addLayout(navRow);

    connect(sBitBtn2, &QPushButton::clicked, this, [this] { printReport(SeniorityReport, sBitBtn2->text()); });
    connect(sBitBtn3, &QPushButton::clicked, this, [this] { printReport(FullListReport, sBitBtn3->text()); });
    connect(sBitBtn4, &QPushButton::clicked, this, [this] { printReport(ThisEmployeeReport, sBitBtn4->text()); });
    connect(sSpeedButton1, &QPushButton::clicked, this, [this] { sSpeedButton1Click(); });
    connect(sBitBtn5, &QPushButton::clicked, this, [this] { sBitBtn5Click(); });

}

Temployeescreen::~Temployeescreen() = default;

void Temployeescreen::screenShown() { sDBEdit1->setFocus(Qt::OtherFocusReason); }


void Temployeescreen::sSpeedButton1Click()
{
    // By name from now on; an empty or cancelled find lands on the first employee.
    findByKey(m_employee.get(), {QStringLiteral("indexname"), QStringLiteral("emp_name"), FindCaption,
                                 QStringLiteral("Find which Employee")});
}

bool Temployeescreen::sBitBtn5Click()
{
    return choosePicture(m_employee.get(), QStringLiteral("emp_pic"), QCoreApplication::applicationDirPath());
}

void Temployeescreen::printReport(const QString &name, const QString &caption)
{
    if (!postIfEditing(m_employee.get()))
        return;
    screenReports()->run(name, reports::ReportRequest::startedBy(caption));
}

bool Temployeescreen::sBitBtn1Click()
{
    // Refused: the error has been shown; the focus stays where the entry is corrected.
    return closeScreen();
}

} // namespace tamsel
