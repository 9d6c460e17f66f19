/*
 * Builds the employee screen and the password box it uses. The constructor opens four cursors:
 * employee, company, department and trades. It registers only the employee cursor to be posted on
 * close and gives the reports the employee and company rows. It then lays out two columns (person
 * details on the left; log-in and right boxes on the right) above a row of print buttons and the
 * navigator row. PasswordEdit takes over how its field is shown and written, so the stored hash
 * never reaches the box and a blank entry leaves the stored value alone. The handlers hand their
 * work to the EntryScreen helpers findByKey, choosePicture and closeScreen.
 */
#include "admin/employeescrn.h"

#include "admin/RecNoLbl.h"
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
#include "widgets/formrow.h"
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

PasswordEdit::PasswordEdit(QWidget *parent) : DbEdit(parent)
{
    // Capitals are on, so the letters shown are already in the upper case that passwordToStore
    // hashes.
    setEchoMode(QLineEdit::Password);
    setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));   // "*"
    setCapitals(true);
}

void PasswordEdit::showField()
{
    // Whatever the row holds, the box shows nothing of it: only whether one is set.
    clear();
    // A row holding a hash shows an empty box with PasswordSetText as grey placeholder text; a row
    // with an empty or blank password shows no placeholder at all.
    setPlaceholderText(link().displayText().trimmed().isEmpty() ? QString() : PasswordSetText);
}

bool PasswordEdit::writeStored(const QString &typed)
{
    // This is the same blank test that passwordToStore makes, so a blank box never reaches
    // storeTypedPassword and the field is never written with an empty text.
    if (UpperText(typed).trimmed().isEmpty()) {
        // Clearing the pending flag marks the write as done, so a later post or move does not try
        // to write this box again.
        link().setPending(false);   // nothing but blanks: the stored password stays
        return true;
    }
    // storeTypedPassword's result is dropped here, because it can only be false for blank input,
    // which was returned above.
    return link().writeWith([&](Field f) { storeTypedPassword(f, typed); });
}

void PasswordEdit::keyPressEvent(QKeyEvent *e)
{
    // Escape is the screen's (its "&Close"), not a way to give up what was typed.
    if (e->key() == Qt::Key_Escape) {
        // QLineEdit's own handler leaves Escape unhandled, so the key goes on to the parent
        // widgets. DbEdit's handling of Escape is skipped.
        QLineEdit::keyPressEvent(e);
        return;
    }
    DbEdit::keyPressEvent(e);
}

// ---------------------------------------------------------------- the right boxes

const std::vector<RightBoxDef> &employeeRightBoxes()
{
    // Built on the first call and kept until the program ends, so the reference returned stays
    // valid. Entry order is the top-to-bottom order of the boxes in buildLoginColumn and of
    // rightBoxes(). A new entry gets a box and the next sDBCheckBox number.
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

Temployeescreen::Temployeescreen(Database &db, QWidget *parent)
    : EntryScreen(QStringLiteral("employeescreen"), QStringLiteral("Tamsel.  A CMMS for the rest of us."), QSize(683, 766), parent), m_db(db)
{
    // The empty index name opens employee in stored order; sSpeedButton1Click later moves it to
    // indexname for good.
    m_employee = std::make_unique<TableCursor>(m_db, QStringLiteral("employee"), QString());
    m_employee->open();
    // Only the employee cursor is given to setClosePosts; company, department and trades are never
    // posted from this screen.
    setClosePosts({m_employee.get()});
    m_company = std::make_unique<TableCursor>(m_db, QStringLiteral("company"), QString());
    m_company->open();
    // Department and trades are opened on indexname because they feed the two pick-lists made in
    // buildPersonColumn.
    m_department = std::make_unique<TableCursor>(m_db, QStringLiteral("department"), QStringLiteral("indexname"));
    m_department->open();
    m_trades = std::make_unique<TableCursor>(m_db, QStringLiteral("trades"), QStringLiteral("indexname"));
    m_trades->open();
    // The screen's reports read its own rows (this employee) and the company.
    useReports(m_db, reports::Screen::Employee, {m_employee.get(), m_company.get()});

    QVBoxLayout *body = makeFrame(QStringLiteral("Employee Data Entry Screen."), {10, 8, 10, 6}, 6);
    auto *columns = new QHBoxLayout;
    columns->setSpacing(14);
    body->addLayout(columns, 1);
    // With stretch factors 3 and 2, the person column gets three fifths of any extra width and the
    // log-in column gets two fifths.
    columns->addLayout(buildPersonColumn(), 3);
    columns->addLayout(buildLoginColumn(), 2);

    auto *prints = new QHBoxLayout;
    // The order of these names is the order that seniorityButton, fullListButton and
    // thisEmployeeButton read through at(0), at(1) and at(2).
    m_printButtons = reportButtons({QStringLiteral("sBitBtn2"), QStringLiteral("sBitBtn3"), QStringLiteral("sBitBtn4")});
    for (QPushButton *b : m_printButtons)
        prints->addWidget(b);
    prints->addStretch();
    sSpeedButton1 = new QPushButton(QStringLiteral("&Find an Employee"), this);
    sSpeedButton1->setObjectName(QStringLiteral("sSpeedButton1"));
    sSpeedButton1->setAutoDefault(false);
    // With no focus policy, a click leaves the focus in the field being typed in.
    sSpeedButton1->setFocusPolicy(Qt::NoFocus);
    prints->addWidget(sSpeedButton1);
    body->addLayout(prints);

    // sDBEdit1 is passed with the cursor to build the navigator row; it is also the field that
    // screenShown focuses.
    const NavigatorRow nav = navigatorRow(m_employee.get(), sDBEdit1);
    RecNoLabel1 = nav.counter;
    sDBNavigator1 = nav.navigator;
    sBitBtn1 = nav.close;
    sBitBtn1->setMinimumWidth(90);
    body->addLayout(nav.layout);

    // These connects must follow the two build calls: sBitBtn5 is created inside buildPersonColumn
    // and is null before it runs. The bool results of the handlers are dropped here.
    connect(sSpeedButton1, &QPushButton::clicked, this, [this] { sSpeedButton1Click(); });
    connect(sBitBtn5, &QPushButton::clicked, this, [this] { sBitBtn5Click(); });
}

// The left column: who the employee is, the pay, the dates and the picture.
QGridLayout *Temployeescreen::buildPersonColumn()
{
    TableCursor *c = m_employee.get();
    auto *left = new QGridLayout;
    left->setHorizontalSpacing(6);
    left->setVerticalSpacing(5);

    // The name and user name are the only plain edits with capitals on; the three pay edits are
    // made with capitals off.
    sDBEdit1 = makeEdit(QStringLiteral("emp_name"), QStringLiteral("sDBEdit1"),
                        QStringLiteral("Enter the Employee Name.  IE:  First Last.  EX: Arvid Tennelby.  (Maximum of 40 "
                                       "Characters.)"),
                        true);
    // addFormRow appends each label and control as a new row of the grid, so the order of these
    // calls is the order on screen.
    addFormRow(left, QStringLiteral("Employee Name : "), sDBEdit1);

    sDBMemo1 = new DbMemo(c, QStringLiteral("emp_address"), this);
    sDBMemo1->setObjectName(QStringLiteral("sDBMemo1"));
    sDBMemo1->setCapitals(true);
    sDBMemo1->setFixedHeight(72);
    sDBMemo1->setHelpText(QStringLiteral(
        "Enter the Employee Address.  IE: 32 West Lane Chicago Illinois USA 45624.  (Max 32 Pages)."));
    addFormRow(left, QStringLiteral("Employee Address : "), sDBMemo1);

    JvDBMaskEdit1 = new DbMaskEdit(c, QStringLiteral("emp_phone"), this);
    JvDBMaskEdit1->setObjectName(QStringLiteral("JvDBMaskEdit1"));
    JvDBMaskEdit1->setHelpText(QStringLiteral("Enter the number as 5550001234, it will display as (555)-000-1234."));
    addFormRow(left, QStringLiteral("Home Phone : "), JvDBMaskEdit1, {.width = 130});

    sDBLookupComboBox1 = makeList(QStringLiteral("emp_department"), QStringLiteral("sDBLookupComboBox1"),
                                  m_department.get(), QStringLiteral("department"),
                                  QStringLiteral("Select from the Pick-List, the department this Employee will belong to."));
    addFormRow(left, QStringLiteral("Department : "), sDBLookupComboBox1);
    sDBLookupComboBox2 = makeList(QStringLiteral("emp_trade"), QStringLiteral("sDBLookupComboBox2"), m_trades.get(),
                                  QStringLiteral("trades"),
                                  QStringLiteral("Select from the Pick-List the Trade this Employee belongs to."));
    addFormRow(left, QStringLiteral("Trade :"), sDBLookupComboBox2);

    sDBEdit2 = makeEdit(QStringLiteral("emp_stpay"), QStringLiteral("sDBEdit2"),
                        QStringLiteral("Enter the standard rate of pay for this Employee."), false);
    addFormRow(left, QStringLiteral("Rate Of Pay : "), sDBEdit2, {.width = 100});
    sDBEdit3 = makeEdit(QStringLiteral("emp_ot1"), QStringLiteral("sDBEdit3"),
                        QStringLiteral("Enter the first Overtime rate of pay.  (Normally Time and one half.)."), false);
    addFormRow(left, QStringLiteral("OT #1 Rate Of Pay : "), sDBEdit3, {.width = 100});
    sDBEdit4 = makeEdit(QStringLiteral("emp_ot2"), QStringLiteral("sDBEdit4"),
                        QStringLiteral("Enter the second Over time rate of pay. (Normally Double Time.)."), false);
    addFormRow(left, QStringLiteral("OT #2 Rate Of Pay : "), sDBEdit4, {.width = 100});

    sDBDateEdit1 = new DbDateEdit(c, QStringLiteral("emp_hiredate"), this);
    sDBDateEdit1->setObjectName(QStringLiteral("sDBDateEdit1"));
    sDBDateEdit1->setHelpText(
        QStringLiteral("Select from the Calendar Drop-Down-Box, the date this Employee was hired."));
    addFormRow(left, QStringLiteral("Hire Date : "), sDBDateEdit1, {.width = 130});
    sDBDateEdit2 = new DbDateEdit(c, QStringLiteral("emp_terminate"), this);
    sDBDateEdit2->setObjectName(QStringLiteral("sDBDateEdit2"));
    sDBDateEdit2->setHelpText(
        QStringLiteral("Select from the Calendar Drop-Down-Box the date this Employee terminated his/her employment."));
    addFormRow(left, QStringLiteral("Termination Date : "), sDBDateEdit2, {.width = 130});

    // Rows placed by hand continue from the rows that addFormRow has filled so far.
    int row = left->rowCount();
    sDBCheckBox1 = new DbCheckBox(c, QStringLiteral("emp_rehire"), QStringLiteral("Rehire?   : "), this);
    sDBCheckBox1->setObjectName(QStringLiteral("sDBCheckBox1"));
    sDBCheckBox1->setLayoutDirection(Qt::RightToLeft);   // the caption left of the box
    sDBCheckBox1->setHelpText(
        QStringLiteral("Click to enter a checkmark to aknowledge that this Employee would be rehired."));
    // Spanning both columns, with left alignment, keeps the caption under the labels column and
    // the box right after it.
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
    // The picture button sits in the label column, opposite the picture, and is aligned to the
    // picture's top edge.
    left->addWidget(sBitBtn5, row, 0, Qt::AlignRight | Qt::AlignTop);
    left->addWidget(sDBImage1, row++, 1, Qt::AlignLeft);
    // The empty row after the picture takes the spare height, which keeps all the rows packed at
    // the top of the column.
    left->setRowStretch(row, 1);
    left->setColumnStretch(1, 1);
    return left;
}

// The right column: the log-in and the right boxes.
QVBoxLayout *Temployeescreen::buildLoginColumn()
{
    TableCursor *c = m_employee.get();
    auto *right = new QVBoxLayout;
    right->setSpacing(4);
    auto *login = new QGridLayout;
    login->setHorizontalSpacing(6);
    sDBEdit5 = makeEdit(QStringLiteral("username"), QStringLiteral("sDBEdit5"),
                        QStringLiteral("Enter the Username for this Employee."), true);
    addFormRow(login, QStringLiteral("User Name : "), sDBEdit5);
    // The password box is made directly and bound afterwards, not through makeEdit, because it
    // needs the PasswordEdit type.
    sDBEdit6 = new PasswordEdit(this);
    sDBEdit6->setObjectName(QStringLiteral("sDBEdit6"));
    sDBEdit6->bind(c, QStringLiteral("password"));
    sDBEdit6->setHelpText(QStringLiteral("enter the Password for this Employee."));
    addFormRow(login, QStringLiteral("Password : "), sDBEdit6);
    right->addLayout(login);
    right->addSpacing(8);
    auto *heading = new QLabel(QStringLiteral("Allowed to Edit/View"), this);
    QFont hf = heading->font();
    hf.setBold(true);
    heading->setFont(hf);
    right->addWidget(heading);
    // Numbering starts at 2 because sDBCheckBox1 is the rehire box in the person column.
    int n = 2;
    for (const RightBoxDef &d : employeeRightBoxes()) {
        // Each box is bound to the employee field that rightFieldName gives for its right. The
        // bound value is read at the next log-in, not now.
        auto *box = new DbCheckBox(c, rightFieldName(d.right), d.caption, this);
        box->setObjectName(QStringLiteral("sDBCheckBox%1").arg(n++));
        box->setHelpText(d.help);
        right->addWidget(box);
        m_rightBoxes.push_back(box);
    }
    right->addStretch(1);
    return right;
}

DbEdit *Temployeescreen::makeEdit(const QString &field, const QString &name, const QString &help, bool capitals)
{
    // Every edit made here is bound to the employee cursor and owned by the screen as its Qt
    // parent.
    auto *e = new DbEdit(m_employee.get(), field, this);
    e->setObjectName(name);
    e->setCapitals(capitals);
    e->setHelpText(help);
    return e;
}

DbLookupCombo *Temployeescreen::makeList(const QString &field, const QString &name, TableCursor *list,
                                         const QString &listField, const QString &help)
{
    auto *combo = new DbLookupCombo(this);
    combo->setObjectName(name);
    // The combo writes into the employee field and offers the values of listField read from the
    // list cursor. For example, emp_department is filled from the department column of the
    // department table.
    combo->bind(m_employee.get(), field);
    combo->setListSource(list, listField);
    combo->setHelpText(help);
    return combo;
}

Temployeescreen::~Temployeescreen() = default;

// The focus goes to the name field each time the screen is shown, not only the first time.
void Temployeescreen::screenShown() { sDBEdit1->setFocus(Qt::OtherFocusReason); }


void Temployeescreen::sSpeedButton1Click()
{
    // By name from now on; an empty or cancelled find lands on the first employee.
    findByKey(m_employee.get(), {QStringLiteral("indexname"), QStringLiteral("emp_name"), FindCaption,
                                 QStringLiteral("Find which Employee")});
}

bool Temployeescreen::sBitBtn5Click()
{
    // The file dialog opens in the program's folder; the result is false when the dialog is
    // cancelled or the picture is refused.
    return choosePicture(m_employee.get(), QStringLiteral("emp_pic"), QCoreApplication::applicationDirPath());
}

bool Temployeescreen::sBitBtn1Click()
{
    // Refused: the error has been shown; the focus stays where the entry is corrected.
    return closeScreen();
}

} // namespace tamsel
