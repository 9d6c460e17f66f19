// The employee screen over a fresh database: every field and right box, a new employee
// without rights, the password kept as its hash and never shown, inhiddendb left alone,
// the find, the picture, refused entries, and the print buttons.
// With TAMSEL_EMPLOYEE_SHOT set to a file name the screen is saved there as a picture.
#include <gtest/gtest.h>
#include "../widgets/widgetfixture.h"
#include "admin/RecNoLbl.h"
#include "admin/employeescrn.h"
#include "reports/reportrun.h"
#include "reports/screenreports_ui.h"
#include "app/access.h"
#include "app/passwords.h"
#include "app/session.h"
#include "app/settings.h"
#include "widgets/dbcheckbox.h"
#include "widgets/dbdateedit.h"
#include "widgets/dbedit.h"
#include "widgets/dbimage.h"
#include "widgets/dblookupcombo.h"
#include "widgets/dbmemo.h"
#include "widgets/dbnavigator.h"
#include "widgets/infobar.h"

#include <QBuffer>
#include <QImage>
#include <QPushButton>

using namespace tamsel;
using tamsel::test::TempDb;

namespace {

// Each test builds a throwaway database, a scripted dialog sink and, on demand, the employee
// screen.
struct EmployeeFixture {
    TempDb t;
    ScriptedDialogs dlg;
    std::unique_ptr<Temployeescreen> screen;

    EmployeeFixture()
    {
        resetSession();
        setDialogs(&dlg);
        // The settings file is pointed into the temporary directory, so any settings read or
        // written while a test runs use a file of its own.
        AppPaths p = resolveAppPaths(StartOptions{});
        p.settingsFile = t.file("tamsel.INI");
        setAppPaths(p);
    }
    ~EmployeeFixture()
    {
        // The screen goes before the dialog sink is unhooked, so anything it does while closing
        // still reaches dlg.
        screen.reset();
        setDialogs(nullptr);
        resetSession();
    }
    // Builds the screen without showing it, for checks that need no window.
    void create() { screen = std::make_unique<Temployeescreen>(*t.db); }
    bool show()
    {
        if (!screen)
            create();
        screen->show();
        QApplication::setActiveWindow(screen.get());
        return QTest::qWaitForWindowActive(screen.get());
    }
    QWidget *focus() const
    {
        // Pending events run first so a queued focus change has landed before the widget is read.
        QApplication::processEvents();
        return QApplication::focusWidget();
    }
    // The stored row of an employee, by name.
    std::unique_ptr<TableCursor> stored(const QString &name)
    {
        // A cursor of its own in name order reads what is posted, not the screen's buffer; a null
        // result means no row holds that name, which is how a refused entry is shown never to be
        // written.
        auto c = std::make_unique<TableCursor>(*t.db, "employee", "indexname");
        c->open();
        if (!c->findKey(name))
            return nullptr;
        return c;
    }
    void addEmployee(const QString &name, const QString &user, const QString &passwordStored,
                     std::vector<std::pair<QString, QString>> more = {})
    {
        // The name and user name go in front of any further fields.
        more.insert(more.begin(), {{"emp_name", name}, {"username", user}});
        tamsel::test::addRow(*t.db, "employee", more);
        // The password is written in a second step with setValue, so the exact string given is
        // stored: a hash, text kept as typed, or an empty value.
        auto c = stored(name);
        c->edit();
        c->field("password").setValue(passwordStored);
        c->post();
    }
    void leaveTo(QWidget *w)
    {
        // Moving the focus with the Tab reason and running events gives the widget left behind its
        // leave handling.
        w->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }
};

QByteArray pngBytes()
{
    // A 10 by 10 green image encoded as PNG in memory; the stored picture is compared with these
    // bytes, so it must be kept byte for byte.
    QImage img(10, 10, QImage::Format_RGB32);
    img.fill(Qt::green);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}

} // namespace

TEST(EmployeeScreen, EveryFieldAndTheThirteenRightBoxes)
{
    EmployeeFixture f;
    f.create();
    Temployeescreen &s = *f.screen;
    EXPECT_EQ(s.windowTitle(), "Tamsel.  A CMMS for the rest of us.");
    // The screen has a fixed size: its minimum and maximum agree.
    EXPECT_EQ(s.size(), QSize(683, 766));
    EXPECT_EQ(s.minimumSize(), s.maximumSize());
    EXPECT_TRUE(s.employee()->isOpen());
    EXPECT_TRUE(s.company()->isOpen());
    EXPECT_EQ(s.employee()->indexName(), "") << "in its stored order until the first find";

    // control -> bound field
    const std::vector<std::pair<FieldLink *, QString>> bound = {
        {&s.nameEdit()->link(), "emp_name"},          {&s.addressEdit()->link(), "emp_address"},
        {&s.phoneEdit()->link(), "emp_phone"},        {&s.departmentList()->link(), "emp_department"},
        {&s.tradeList()->link(), "emp_trade"},        {&s.payEdit(0)->link(), "emp_stpay"},
        {&s.payEdit(1)->link(), "emp_ot1"},           {&s.payEdit(2)->link(), "emp_ot2"},
        {&s.hireDateEdit()->link(), "emp_hiredate"},  {&s.terminateDateEdit()->link(), "emp_terminate"},
        {&s.rehireBox()->link(), "emp_rehire"},       {&s.picture()->link(), "emp_pic"},
        {&s.userNameEdit()->link(), "username"},      {&s.passwordEdit()->link(), "password"}};
    // Each control is bound to the field listed beside it.
    for (const auto &[link, field] : bound)
        EXPECT_EQ(link->fieldName(), field);
    EXPECT_TRUE(s.nameEdit()->capitals());
    EXPECT_TRUE(s.addressEdit()->capitals());
    EXPECT_TRUE(s.userNameEdit()->capitals());
    EXPECT_EQ(s.nameEdit()->maxLength(), 40);
    // The password box hides what is typed.
    EXPECT_EQ(s.passwordEdit()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(s.rehireBox()->text(), "Rehire?   : ");

    const QStringList captions = {"Company Information ", "Equipment / Parts List / Work Order Log",
                                  "Employee / Security.  (Careful!)", "Work Request. (Everyone!)", "Work Orders ",
                                  "Pick Lists", "Supplier", "Inventory", "Back Up's", "Reports", "PM's",
                                  "Incident / Safety", "Daily Log", "Purchase Orders"};
    const QStringList fields = {"incompany", "inassets", "inemployee", "inworkreq", "inworkorders", "inpicklist",
                                "insupplier", "ininventory", "inbackup", "inreports", "inpm", "inincident", "indaily",
                                "inpurchase"};
    // One box per caption, in this order, each bound to the field at the same place and named from
    // sDBCheckBox2 onward, so box i carries the number i + 2.
    ASSERT_EQ(s.rightBoxes().size(), 14u);
    for (int i = 0; i < 14; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(s.rightBoxes()[size_t(i)]->text(), captions[i]);
        EXPECT_EQ(s.rightBoxes()[size_t(i)]->link().fieldName(), fields[i]);
        EXPECT_EQ(s.rightBoxes()[size_t(i)]->objectName(), QString("sDBCheckBox%1").arg(i + 2));
    }
    // No check box on the screen is bound to inhiddendb, so that right is never set or cleared
    // here.
    for (auto *box : s.findChildren<DbCheckBox *>())
        EXPECT_NE(box->link().fieldName(), "inhiddendb") << "no box for the fourteenth right";

    EXPECT_EQ(s.seniorityButton()->text(), "&Print Senority List");
    EXPECT_EQ(s.fullListButton()->text(), "Print  &Full Database");
    EXPECT_EQ(s.thisEmployeeButton()->text(), "Print This &Employee");
    EXPECT_EQ(s.findButton()->text(), "&Find an Employee");
    EXPECT_EQ(s.closeButton()->text(), "&Close");
    // An empty table shows record 0 of 0.
    EXPECT_EQ(s.recNoLabel()->text(), "Record 0 of 0 Total Records");
}

TEST(EmployeeScreen, ANewEmployeeStartsWithEveryRightOff)
{
    EmployeeFixture f;
    ASSERT_TRUE(f.show());
    EXPECT_EQ(f.focus(), f.screen->nameEdit());
    f.screen->navigator()->click(DbNavigator::Insert);
    EXPECT_EQ(f.focus(), f.screen->nameEdit()) << "insert puts the focus on the name";
    // Every right box is unchecked on a new row.
    for (DbCheckBox *box : f.screen->rightBoxes())
        EXPECT_FALSE(box->isChecked());
    // Typed in small letters; the name box stores capitals, so the row is found as NORA QUILL.
    QTest::keyClicks(f.screen->nameEdit(), "nora quill");
    QTest::keyClicks(f.screen->userNameEdit(), "nora");
    // Leaving the user name for the password box.
    f.leaveTo(f.screen->passwordEdit());
    QTest::keyClicks(f.screen->passwordEdit(), "tulip");
    // Close posts the new row and hides the screen, raising no error.
    f.screen->closeButton()->click();
    EXPECT_FALSE(f.screen->isVisible());
    EXPECT_TRUE(f.dlg.texts("error").isEmpty()) << f.dlg.last().toStdString();

    auto row = f.stored("NORA QUILL");
    ASSERT_NE(row, nullptr);
    // Every right is stored false, while inhiddendb, which has no box, stays null.
    for (Right r : allRights())
        EXPECT_FALSE(row->field(rightFieldName(r)).asBool()) << rightFieldName(r).toStdString();
    EXPECT_TRUE(row->field("inhiddendb").isNull());

    // At the next log-in the employee holds no right at all.
    session().Rights.setAll(true);
    // The user name and password are given in capitals, as the boxes stored them.
    ASSERT_TRUE(login(*f.t.db, "NORA", "TULIP", f.dlg));
    EXPECT_EQ(session().CurrentUserName, "NORA QUILL");
    EXPECT_FALSE(session().Rights.any());
}

TEST(EmployeeScreen, RightBoxesSetTheirRightsAndLeaveInhiddendbAlone)
{
    EmployeeFixture f;
    // The row starts with inhiddendb and inpm set.
    f.addEmployee("OLGA", "OLGA", hashPassword("PW"), {{"inhiddendb", "True"}, {"inpm", "True"}});
    ASSERT_TRUE(f.show());
    Temployeescreen &s = *f.screen;
    EXPECT_TRUE(s.rightBoxes()[10]->isChecked()) << "PM's, as stored";
    // Tick every box but PM's (untick that one).
    for (DbCheckBox *box : s.rightBoxes())
        box->click();
    // The clicks put the row into Edit; the post writes it.
    EXPECT_EQ(s.employee()->state(), TableCursor::State::Edit);
    s.navigator()->click(DbNavigator::Post);

    auto row = f.stored("OLGA");
    for (const RightBoxDef &d : employeeRightBoxes())
        EXPECT_EQ(row->field(rightFieldName(d.right)).asBool(), d.right != Right::inpm) << d.caption.toStdString();
    EXPECT_TRUE(row->field("inhiddendb").asBool()) << "the fourteenth right keeps what the row holds";
    // The password box was never typed in, so the stored hash is kept.
    EXPECT_TRUE(verifyPassword("PW", row->field("password").asString())) << "untouched: the password stays";

    // The log-in reads back exactly what was stored, including the right that has no box.
    ASSERT_TRUE(login(*f.t.db, "OLGA", "PW", f.dlg));
    EXPECT_TRUE(session().Rights.has(Right::inhiddendb));
    EXPECT_FALSE(session().Rights.has(Right::inpm));
    EXPECT_TRUE(session().Rights.has(Right::inemployee));
}

TEST(EmployeeScreen, APasswordIsWrittenAsItsHashAndNeverShown)
{
    EmployeeFixture f;
    const QString oldHash = hashPassword("OLDPW");
    f.addEmployee("ARVID TENNELBY", "ARVID", oldHash);
    // BETH ROOK's password is stored as plain text rather than a hash.
    f.addEmployee("BETH ROOK", "BETH", "KEPT AS TYPED");
    ASSERT_TRUE(f.show());
    Temployeescreen &s = *f.screen;
    TableCursor *c = s.employee();
    c->first();
    // Neither a hash nor plain text appears in the box.
    EXPECT_EQ(s.passwordEdit()->text(), "") << "the stored hash is not shown";
    c->next();
    EXPECT_EQ(s.passwordEdit()->text(), "") << "nor a password kept as typed";

    // Editing other fields keeps the stored password exactly.
    c->first();
    // Entering and leaving the empty password box writes nothing.
    f.leaveTo(s.addressEdit());
    QTest::keyClicks(s.addressEdit(), "12 mill road");
    f.leaveTo(s.passwordEdit());
    f.leaveTo(s.userNameEdit());
    s.navigator()->click(DbNavigator::Post);
    EXPECT_EQ(f.stored("ARVID TENNELBY")->field("password").asString(), oldHash);

    // Blanks typed keep it too.
    f.leaveTo(s.passwordEdit());
    QTest::keyClicks(s.passwordEdit(), "   ");
    f.leaveTo(s.userNameEdit());
    s.navigator()->click(DbNavigator::Post);
    EXPECT_EQ(f.stored("ARVID TENNELBY")->field("password").asString(), oldHash);

    // A new password: capitals, stored as its hash when the box is left, then the box is empty.
    f.leaveTo(s.passwordEdit());
    // Typed in small letters, the box shows capitals; leaving it writes the hash into the row
    // being edited, before any post.
    QTest::keyClicks(s.passwordEdit(), "new pw7");
    EXPECT_EQ(s.passwordEdit()->text(), "NEW PW7");
    f.leaveTo(s.userNameEdit());
    const QString inBuffer = c->field("password").asString();
    EXPECT_TRUE(isPasswordHash(inBuffer));
    EXPECT_TRUE(verifyPassword("NEW PW7", inBuffer));
    s.navigator()->click(DbNavigator::Post);
    // After the post the box is cleared, and the stored value holds none of the text typed.
    EXPECT_EQ(s.passwordEdit()->text(), "");
    const QString stored = f.stored("ARVID TENNELBY")->field("password").asString();
    EXPECT_NE(stored, oldHash);
    EXPECT_FALSE(stored.contains("NEW PW7"));
    EXPECT_TRUE(verifyPassword("NEW PW7", stored));

    // Typed and posted without leaving the box: the navigator writes it before the post.
    c->next();
    f.leaveTo(s.passwordEdit());
    QTest::keyClicks(s.passwordEdit(), "beth2");
    s.navigator()->click(DbNavigator::Post);
    EXPECT_TRUE(verifyPassword("BETH2", f.stored("BETH ROOK")->field("password").asString()));
    EXPECT_EQ(s.passwordEdit()->text(), "");

    // Both log in with what was typed; the old passwords no longer work.
    EXPECT_TRUE(login(*f.t.db, "ARVID", "NEW PW7", f.dlg));
    EXPECT_FALSE(login(*f.t.db, "ARVID", "OLDPW", f.dlg));
    EXPECT_TRUE(login(*f.t.db, "BETH", "BETH2", f.dlg));
    EXPECT_FALSE(login(*f.t.db, "BETH", "KEPT AS TYPED", f.dlg));
}

TEST(EmployeeScreen, FindTypesSmallLettersAndKeepsNameOrder)
{
    EmployeeFixture f;
    // Added in this order, which is the stored order; each user name is the first four letters of
    // the name.
    for (const QString name : {"ZOE PARK", "ARVID TENNELBY", "MARTA OKE", "MARK LUND"})
        f.addEmployee(name, name.left(4), hashPassword("X"));
    ASSERT_TRUE(f.show());
    Temployeescreen &s = *f.screen;
    s.employee()->first();
    EXPECT_EQ(s.nameEdit()->text(), "ZOE PARK") << "stored order before the first find";
    // typed answer (nullopt: cancelled) -> name landed on, record number
    const std::vector<std::tuple<std::optional<QString>, QString, QString>> cases = {
        {QString("mar"), "MARK LUND", "Record 2 of 4 Total Records"},
        {QString("marta  "), "MARTA OKE", "Record 3 of 4 Total Records"},
        {QString("b"), "MARK LUND", "Record 2 of 4 Total Records"},     // none: the next name
        {QString(""), "ARVID TENNELBY", "Record 1 of 4 Total Records"},
        {std::nullopt, "ARVID TENNELBY", "Record 1 of 4 Total Records"},
    };
    for (const auto &[typed, name, recNo] : cases) {
        SCOPED_TRACE(typed.value_or("(cancelled)").toStdString());
        // Each find starts from the last record so the landing cannot come from the previous case.
        s.employee()->last();
        f.dlg.clear();
        // The scripted dialog gives this answer to the next input prompt; nullopt stands for
        // cancelling it.
        f.dlg.inputAnswers.push_back(typed);
        s.findButton()->click();
        EXPECT_EQ(f.dlg.texts("input"), QStringList{"Find by typing in first 3 characters.: Find which Employee"});
        EXPECT_EQ(s.nameEdit()->text(), name);
        EXPECT_EQ(s.recNoLabel()->text(), recNo);
        // After any find, a cancelled one included, the employees stay in name order.
        EXPECT_EQ(s.employee()->indexName(), "indexname");
    }

    // Re-opening the screen shows the employee current when it was closed.
    s.employee()->last();
    s.closeButton()->click();
    ASSERT_TRUE(f.show());
    EXPECT_EQ(s.nameEdit()->text(), "ZOE PARK");
}

TEST(EmployeeScreen, RefusedEntriesAreToldAndNothingHalfWritten)
{
    EmployeeFixture f;
    // The row starts with a rate of 31.5 and a hire date, both of which must survive the refused
    // entries.
    f.addEmployee("ARVID TENNELBY", "ARVID", hashPassword("X"), {{"emp_stpay", "31.5"}, {"emp_hiredate", "03/04/2010"}});
    ASSERT_TRUE(f.show());
    Temployeescreen &s = *f.screen;

    // A rate that is not a number, a date that does not exist: the field's message, the text kept.
    struct Case { QWidget *focusIn; DbEdit *edit; QString typed; QString says; };
    const std::vector<Case> cases = {
        {s.payEdit(0), s.payEdit(0), "1O.5", "is not a valid number for the field emp_stpay"},
        {s.payEdit(1), s.payEdit(1), "abc", "is not a valid number for the field emp_ot1"},
        {s.hireDateEdit()->lineEdit(), s.hireDateEdit()->lineEdit(), "13452010", "is not a valid date for the field emp_hiredate"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        f.dlg.clear();
        f.leaveTo(c.focusIn);
        c.edit->selectAll();
        QTest::keyClicks(c.edit, c.typed);
        f.leaveTo(s.userNameEdit());
        // Leaving the box raises exactly one error, naming the field.
        ASSERT_EQ(f.dlg.texts("error").size(), 1u);
        EXPECT_TRUE(f.dlg.last().contains(c.says)) << f.dlg.last().toStdString();
        // Dropping the pending text and refreshing from the field puts the stored value back
        // before the next case.
        c.edit->link().setPending(false);   // given up: Escape
        c.edit->link().refresh();
    }
    // Cancel ends the edit; the stored row keeps its rate, its empty overtime rate and its hire
    // date.
    s.navigator()->click(DbNavigator::Cancel);
    f.dlg.clear();
    auto row = f.stored("ARVID TENNELBY");
    EXPECT_EQ(row->field("emp_stpay").asString(), "31.5");
    EXPECT_EQ(row->field("emp_ot1").asString(), "");
    EXPECT_EQ(row->field("emp_hiredate").asString(), "03/04/2010");

    // An empty hire date is a valid entry: the field is cleared.
    f.leaveTo(s.hireDateEdit()->lineEdit());
    // Emptying the date and posting stores a null hire date.
    s.hireDateEdit()->lineEdit()->selectAll();
    QTest::keyClick(s.hireDateEdit()->lineEdit(), Qt::Key_Delete);
    f.leaveTo(s.userNameEdit());
    s.navigator()->click(DbNavigator::Post);
    EXPECT_TRUE(f.stored("ARVID TENNELBY")->field("emp_hiredate").isNull());

    // A name longer than the field stops at 40 characters.
    f.leaveTo(s.nameEdit());
    // 45 letters typed, 40 kept, in capitals.
    s.nameEdit()->selectAll();
    QTest::keyClicks(s.nameEdit(), QString(45, 'q'));
    EXPECT_EQ(s.nameEdit()->text(), QString(40, 'Q'));
    s.navigator()->click(DbNavigator::Cancel);
    EXPECT_TRUE(f.dlg.texts("error").isEmpty()) << f.dlg.last().toStdString();

    // "&Close" with a new name and a rate that is no number: refused as a whole, the screen
    // stays open with both in hand, and the stored row is as it was.
    f.leaveTo(s.nameEdit());
    s.nameEdit()->selectAll();
    QTest::keyClicks(s.nameEdit(), "arvid t");
    f.leaveTo(s.payEdit(2));
    QTest::keyClicks(s.payEdit(2), "x2");
    s.closeButton()->click();
    EXPECT_TRUE(s.isVisible());
    ASSERT_EQ(f.dlg.texts("error").size(), 1u);
    EXPECT_TRUE(f.dlg.last().contains("is not a valid number for the field emp_ot2")) << f.dlg.last().toStdString();
    EXPECT_EQ(s.nameEdit()->text(), "ARVID T");
    // The old name is still stored and the new one is not.
    EXPECT_NE(f.stored("ARVID TENNELBY"), nullptr);
    EXPECT_EQ(f.stored("ARVID T"), nullptr);
    // With the rate corrected, the same close posts both the new name and 62.5 and hides the
    // screen.
    s.payEdit(2)->selectAll();
    QTest::keyClicks(s.payEdit(2), "62.5");
    s.closeButton()->click();
    EXPECT_FALSE(s.isVisible());
    EXPECT_EQ(f.stored("ARVID T")->field("emp_ot2").asMoney(), 62.5);
}

TEST(EmployeeScreen, PictureFromAFile)
{
    EmployeeFixture f;
    f.addEmployee("ARVID TENNELBY", "ARVID", hashPassword("X"));
    const QByteArray png = pngBytes();
    // A real PNG file and a file with a picture extension that holds plain text.
    QFile good(f.t.file("arvid.png"));
    ASSERT_TRUE(good.open(QIODevice::WriteOnly));
    good.write(png);
    good.close();
    QFile bad(f.t.file("arvid.bmp"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a picture at all");
    bad.close();
    ASSERT_TRUE(f.show());
    Temployeescreen &s = *f.screen;

    // Cancelled: nothing happens.
    EXPECT_FALSE(s.sBitBtn5Click());
    EXPECT_EQ(s.employee()->state(), TableCursor::State::Browse);

    // A picture, loaded while the address is being typed: both are posted.
    f.leaveTo(s.addressEdit());
    QTest::keyClicks(s.addressEdit(), "pit road");
    f.dlg.fileAnswers.push_back(good.fileName());
    s.pictureButton()->click();
    EXPECT_TRUE(f.dlg.texts("error").isEmpty()) << f.dlg.last().toStdString();
    EXPECT_EQ(s.employee()->state(), TableCursor::State::Browse);
    EXPECT_FALSE(s.picture()->image().isNull());
    auto row = f.stored("ARVID TENNELBY");
    // The stored picture is the file's bytes unchanged, and the address is in capitals.
    EXPECT_EQ(row->field("emp_pic").asBytes(), png);
    EXPECT_EQ(row->field("emp_address").asString(), "PIT ROAD");

    // A file that is no picture: told so, the picture kept.
    f.dlg.fileAnswers.push_back(bad.fileName());
    s.pictureButton()->click();
    ASSERT_EQ(f.dlg.texts("error").size(), 1u);
    EXPECT_TRUE(f.dlg.last().contains("arvid.bmp\" is not a picture")) << f.dlg.last().toStdString();
    EXPECT_EQ(s.employee()->state(), TableCursor::State::Browse);
    EXPECT_EQ(f.stored("ARVID TENNELBY")->field("emp_pic").asBytes(), png);

    const QString shot = qEnvironmentVariable("TAMSEL_EMPLOYEE_SHOT");
    if (!shot.isEmpty()) {
        EXPECT_TRUE(s.grab().save(shot));
    }
}

TEST(EmployeeScreen, NavigatorBeepsAndTheInformationBar)
{
    EmployeeFixture f;
    // Three employees in stored order: ANNA, BORIS, CARL.
    for (const QString name : {"ANNA", "BORIS", "CARL"})
        f.addEmployee(name, name, hashPassword("X"));
    ASSERT_TRUE(f.show());
    Temployeescreen &s = *f.screen;
    // button -> beeps
    const std::vector<std::pair<DbNavigator::Button, int>> beeps = {
        {DbNavigator::Next, 1}, {DbNavigator::Prior, 1}, {DbNavigator::Last, 1}, {DbNavigator::First, 1},
        {DbNavigator::Edit, 0}, {DbNavigator::Cancel, 0}, {DbNavigator::Refresh, 0}, {DbNavigator::Delete, 1}};
    for (const auto &[button, n] : beeps) {
        SCOPED_TRACE(DbNavigator::hint(button).toStdString());
        // Reset before each button so the count is that button's alone.
        f.dlg.beeps = 0;
        ASSERT_TRUE(s.navigator()->click(button));
        EXPECT_EQ(f.dlg.beeps, n);
    }
    // Delete ran on ANNA, current after First, leaving record 1 of 2.
    EXPECT_EQ(s.recNoLabel()->text(), "Record 1 of 2 Total Records");

    // control -> information bar
    const std::vector<std::pair<QWidget *, QString>> texts = {
        {s.nameEdit(), "Enter the Employee Name.  IE:  First Last.  EX: Arvid Tennelby.  (Maximum of 40 Characters.)"},
        {s.phoneEdit(), "Enter the number as 5550001234, it will display as (555)-000-1234."},
        {s.departmentList(), "Select from the Pick-List, the department this Employee will belong to."},
        {s.payEdit(1), "Enter the first Overtime rate of pay.  (Normally Time and one half.)."},
        {s.terminateDateEdit()->lineEdit(),
         "Select from the Calendar Drop-Down-Box the date this Employee terminated his/her employment."},
        {s.rehireBox(), "Click to enter a checkmark to aknowledge that this Employee would be rehired."},
        {s.passwordEdit(), "enter the Password for this Employee."},
        {s.rightBoxes()[8], "This option allows Employees to create Back Ups.  Careful, back ups can go to Removable Media."},
        {s.rightBoxes()[12], "This allows the Employee to Add/Edit/Delete any Daily Log information."},
    };
    for (const auto &[w, text] : texts) {
        f.leaveTo(w);
        EXPECT_EQ(s.infoBar()->text(), text);
    }
}

TEST(EmployeeScreen, PrintButtonsStartTheirReportsByName)
{
    EmployeeFixture f;
    // Only ARVID TENNELBY has a hire date.
    f.addEmployee("ARVID TENNELBY", "ARVID", hashPassword("X"), {{"emp_hiredate", "03/04/2010"}});
    f.addEmployee("BETH ROOK", "BETH", hashPassword("Y"));
    ASSERT_TRUE(f.show());
    Temployeescreen &s = *f.screen;
    s.employee()->last();   // the screen shows BETH ROOK
    // button -> catalogue name, the title and the employees printed
    const std::vector<std::tuple<QPushButton *, QString, QString, QString>> buttons = {
        {s.seniorityButton(), "seniority-list", "Employee Senority Listing", "Records Processed : 2"},
        {s.fullListButton(), "all-employees", "All Employee Listing", "Records Processed : 2"},
        {s.thisEmployeeButton(), "single-employee", "Single Employee [ BETH ROOK] ", "Records Processed : 1"}};
    std::vector<QString> titles;
    QString text;
    // The runner builds and flattens each document so its text can be searched for the count.
    s.setReportRunner([&](const reports::Report &r) {
        titles.push_back(r.title);
        text = reports::toPlainText(reports::buildDocument(r));
    });
    for (const auto &[button, name, title, counted] : buttons) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(button->isEnabled(), reports::ScreenReports::available(name)) << "as the catalogue says";
        f.dlg.clear();
        titles.clear();
        // printReport is called with the catalogue name and the button caption, so the path runs
        // whether or not the button is enabled.
        s.printReport(name, button->text());
        if (reports::ScreenReports::available(name)) {
            EXPECT_EQ(titles, std::vector<QString>{title});
            EXPECT_TRUE(text.contains(counted)) << qPrintable(text);
            // Printing leaves the screen on the employee it showed.
            EXPECT_EQ(s.employee()->field("emp_name").asString(), "BETH ROOK") << "the screen stays where it was";
        } else {
            EXPECT_TRUE(titles.empty());
            // Without the report the message quotes the caption without its ampersand, e.g.
            // "&Print Senority List" gives "Print Senority List".
            EXPECT_EQ(f.dlg.texts("message"),
                      QStringList{QString("The report \"%1\" is not available in this version.")
                                      .arg(button->text().remove('&'))});
        }
    }
}

TEST(EmployeeScreen, TheBoxTellsAPasswordIsSetAndThePhotoFillsItsFrame)
{
    EmployeeFixture f;
    f.addEmployee("ARVID TENNELBY", "ARVID", hashPassword("OLDPW"));
    // BETH ROOK has an empty stored password.
    f.addEmployee("BETH ROOK", "BETH", "");
    ASSERT_TRUE(f.show());
    Temployeescreen &s = *f.screen;
    TableCursor *c = s.employee();
    c->first();
    EXPECT_EQ(s.passwordEdit()->text(), "");
    // A stored password shows only as the placeholder text, never as the box's text; an empty one
    // shows no placeholder.
    EXPECT_EQ(s.passwordEdit()->placeholderText(), PasswordEdit::PasswordSetText);
    c->next();
    EXPECT_EQ(s.passwordEdit()->placeholderText(), "") << "no password set";

    // Once a password is saved the box says so, and shows nothing of it.
    f.leaveTo(s.passwordEdit());
    // Typing and posting sets the placeholder while the box is left empty, holding nothing of what
    // was typed.
    QTest::keyClicks(s.passwordEdit(), "beth2");
    s.navigator()->click(DbNavigator::Post);
    EXPECT_EQ(s.passwordEdit()->text(), "");
    EXPECT_EQ(s.passwordEdit()->placeholderText(), PasswordEdit::PasswordSetText);
    EXPECT_FALSE(s.passwordEdit()->placeholderText().contains("BETH2"));

    // The photo is found by its object name and stretches to fill its frame.
    auto *photo = s.findChild<DbImage *>("sDBImage1");
    ASSERT_TRUE(photo);
    EXPECT_TRUE(photo->stretched());
}
