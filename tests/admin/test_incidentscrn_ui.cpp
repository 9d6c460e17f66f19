// The incident screen over a fresh database: its fields and lists, the time picker keeping
// the time of day, the description re-wrapped at 135 columns, the quick find grid and the
// information bar.
// With TAMSEL_INCIDENT_SHOT set to a file name the screen is saved there as a picture.
#include <gtest/gtest.h>
#include "../widgets/widgetfixture.h"
#include "admin/INCIDENTSCRN.h"
#include "admin/RecNoLbl.h"
#include "app/session.h"
#include "widgets/dbdateedit.h"
#include "widgets/dbedit.h"
#include "widgets/dbgrid.h"
#include "widgets/dblookupcombo.h"
#include "widgets/dbmemo.h"
#include "widgets/dbnavigator.h"
#include "widgets/infobar.h"

#include <QPushButton>

using namespace tamsel;
using tamsel::test::TempDb;

namespace {

// Holds the temporary database, the scripted dialogs and the screen. The screen stays null until
// show() first runs, so a test can fill the tables before the screen opens its cursors.
struct IncidentFixture {
    TempDb t;
    ScriptedDialogs dlg;
    std::unique_ptr<Tincidentscreen> screen;

    IncidentFixture()
    {
        // The session is cleared before every test, and the scripted dialogs are hooked in before
        // any screen exists, so every beep, error and input goes to dlg.
        resetSession();
        setDialogs(&dlg);
    }
    ~IncidentFixture()
    {
        // The screen is destroyed before the dialogs are unhooked, so anything it reports while
        // closing still reaches dlg. The TempDb member is destroyed after this body, so the
        // database outlives the screen.
        screen.reset();
        setDialogs(nullptr);
        resetSession();
    }
    // Builds the screen only on the first call. A later call shows the same screen again with its
    // cursor where it was, as the end of the first test needs. Returns false if the window never
    // becomes active, because the focus checks mean nothing without an active window.
    bool show()
    {
        if (!screen)
            screen = std::make_unique<Tincidentscreen>(*t.db);
        screen->show();
        QApplication::setActiveWindow(screen.get());
        return QTest::qWaitForWindowActive(screen.get());
    }
    QWidget *focus() const
    {
        // Pending focus events are handled first, so the answer reflects the last focus change.
        QApplication::processEvents();
        return QApplication::focusWidget();
    }
    // Moves the focus as if by Tab, then handles events so the focus-out work (posting, wrapping,
    // info bar text) is done before the test checks.
    void leaveTo(QWidget *w)
    {
        w->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }
    // Reads through a new cursor on "indexname" instead of the screen's cursor, so it shows what
    // reached the database. The row argument counts from the first record in that index.
    QVariant stored(const QString &field, int row = 0)
    {
        TableCursor c(*t.db, "incident", "indexname");
        c.open();
        c.first();
        c.moveBy(row);
        return c.value(field);
    }
};

} // namespace

TEST(IncidentScreen, AnIncidentWithItsEmployeeTypeAndTimeOfDay)
{
    IncidentFixture f;
    // The names go in unsorted, so the list order checked below comes from the screen and not from
    // the inserts.
    f.t.db->exec("INSERT INTO employee (emp_name) VALUES ('ZOE PARK'), ('ARVID TENNELBY')");
    f.t.db->exec("INSERT INTO types (type) VALUES ('KOODOO'), ('FIRE'), ('DAMAGE')");
    ASSERT_TRUE(f.show());
    Tincidentscreen &s = *f.screen;
    EXPECT_EQ(s.windowTitle(), "Tamsel.  A CMMS for the rest of us.");
    EXPECT_EQ(s.size(), QSize(611, 558));
    EXPECT_EQ(s.incident()->indexName(), "indexname");
    EXPECT_EQ(s.employee()->indexName(), "indexname");
    EXPECT_EQ(s.types()->indexName(), "IndexName");
    EXPECT_EQ(f.focus(), s.employeeList()) << "the employee list has the focus when shown";
    // The employee list comes back sorted by name, while the type list keeps insertion order.
    EXPECT_EQ(s.employeeList()->entries(), (QStringList{"ARVID TENNELBY", "ZOE PARK"}));
    EXPECT_EQ(s.typeList()->entries(), (QStringList{"KOODOO", "FIRE", "DAMAGE"})) << "in the order entered";
    EXPECT_FALSE(s.idEdit()->isEnabled());

    // Insert starts a new record and puts the focus back on the employee list.
    s.navigator()->click(DbNavigator::Insert);
    EXPECT_EQ(f.focus(), s.employeeList());
    ASSERT_TRUE(s.employeeList()->choose("ZOE PARK"));
    f.leaveTo(s.dateEdit()->lineEdit());
    // The cursor is moved to the start so the eight digits fill the field from the left:
    // "03042026" shows as 03/04/2026 and is stored as 2026-03-04.
    s.dateEdit()->lineEdit()->home(false);
    QTest::keyClicks(s.dateEdit()->lineEdit(), "03042026");
    f.leaveTo(s.timeEdit());
    // The chosen time carries 640 ms; only 14:35:12 may be stored.
    ASSERT_TRUE(s.timeEdit()->chooseTime(QTime(14, 35, 12, 640)));
    ASSERT_TRUE(s.typeList()->choose("FIRE"));
    f.leaveTo(s.memo());
    QTest::keyClicks(s.memo(), "Smoke in the Pit shop.");
    // "Close" has to post the pending insert on its own, so the reads below see the new row.
    s.closeButton()->click();
    EXPECT_FALSE(s.isVisible());
    EXPECT_TRUE(f.dlg.texts("error").isEmpty()) << f.dlg.last().toStdString();

    EXPECT_EQ(f.stored("inc_emp").toString(), "ZOE PARK");
    EXPECT_EQ(f.stored("inc_date").toString(), "2026-03-04");
    EXPECT_EQ(f.stored("inc_time").toString(), "14:35:12") << "the time of day only";
    EXPECT_EQ(f.stored("inc_style").toString(), "FIRE");
    EXPECT_EQ(f.stored("inc_incident").toString(), "Smoke in the Pit shop.") << "as typed";

    // The picker steps the stored time too.
    ASSERT_TRUE(f.show());
    f.leaveTo(s.timeEdit());
    // With the minute section selected, stepUp turns 14:35:12 into 14:36:12; the seconds must
    // survive both the step and the Post.
    s.timeEdit()->setCurrentSection(QDateTimeEdit::MinuteSection);
    s.timeEdit()->stepUp();
    s.navigator()->click(DbNavigator::Post);
    EXPECT_EQ(f.stored("inc_time").toString(), "14:36:12");
}

TEST(IncidentScreen, LeavingTheDescriptionWrapsItAt135)
{
    IncidentFixture f;
    tamsel::test::addRow(*f.t.db, "incident", {{"inc_emp", "ZOE PARK"}});
    ASSERT_TRUE(f.show());
    Tincidentscreen &s = *f.screen;
    // Refresh makes the screen's cursor see the row added behind its back.
    s.incident()->refresh();
    f.leaveTo(s.memo());
    // One line of 200 characters with blanks at 130, 135 and 140.
    const QString line = QString(129, 'g') + " Hhhh Iiii " + QString(60, 'j');
    // Trace of the expected wrap: 129 g's plus " Hhhh " make 135 characters, ending on the blank
    // at 135. The second line is "Iiii " plus 60 j's, 65 characters, for 200 in all.
    ASSERT_EQ(line.size(), 200);
    QTest::keyClicks(s.memo(), line);
    // Leaving the memo must post the record, which the Browse state confirms.
    f.leaveTo(s.employeeList());
    EXPECT_EQ(s.incident()->state(), TableCursor::State::Browse);
    // The break inserted by the wrap is CR LF.
    const QStringList lines = f.stored("inc_incident").toString().split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].size(), 135);
    // Joining the two lines without a separator gives back the typed line, so the break is added
    // and the blank is kept rather than replaced.
    EXPECT_EQ(lines.join(QString()), line) << "letters as typed, only a break added";
}

TEST(IncidentScreen, QuickFindGridMovesEveryControl)
{
    IncidentFixture f;
    // Three incidents with distinct employees, dates and types, so each control can show which
    // record is current.
    f.t.db->exec("INSERT INTO incident (inc_emp, inc_date, inc_style) VALUES ('ZOE PARK', '2026-03-04', 'FIRE'),"
                 " ('ARVID TENNELBY', '2026-05-06', 'DAMAGE'), ('MARK LUND', '2026-07-08', 'KOODOO')");
    ASSERT_TRUE(f.show());
    Tincidentscreen &s = *f.screen;
    s.incident()->refresh();
    s.incident()->first();
    DbGrid *grid = s.quickFindGrid();
    ASSERT_EQ(grid->gridModel()->columnCount(), 1);
    EXPECT_EQ(grid->gridModel()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Employee");
    ASSERT_EQ(grid->gridModel()->rowCount(), 3);

    // Clicking the second row must move the shared cursor, which every bound control and the
    // record label follow.
    const QRect cell = grid->visualRect(grid->gridModel()->index(1, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(s.employeeList()->currentText(), "ARVID TENNELBY");
    // The stored 2026-05-06 is shown month first.
    EXPECT_EQ(s.dateEdit()->lineEdit()->text(), "05/06/2026");
    EXPECT_EQ(s.typeList()->currentText(), "DAMAGE");
    EXPECT_EQ(s.recNoLabel()->text(), "Record 2 of 3 Total Records");
    // The picture is saved only when the variable names a file; without it the test makes no
    // picture.
    const QString shot = qEnvironmentVariable("TAMSEL_INCIDENT_SHOT");
    if (!shot.isEmpty()) {
        EXPECT_TRUE(s.grab().save(shot));
    }
}

TEST(IncidentScreen, NavigatorAndInformationBar)
{
    IncidentFixture f;
    f.t.db->exec("INSERT INTO incident (inc_emp) VALUES ('A'), ('B'), ('C')");
    ASSERT_TRUE(f.show());
    Tincidentscreen &s = *f.screen;
    s.incident()->refresh();
    // The buttons are clicked in this order against the same three records, so each expected count
    // depends on where the previous click left the cursor. Next, Last, Prior, First and Delete
    // each expect one beep; Edit and Cancel expect none.
    const std::vector<std::pair<DbNavigator::Button, int>> beeps = {
        {DbNavigator::Next, 1}, {DbNavigator::Last, 1}, {DbNavigator::Prior, 1}, {DbNavigator::First, 1},
        {DbNavigator::Edit, 0}, {DbNavigator::Cancel, 0}, {DbNavigator::Delete, 1}};
    for (const auto &[button, n] : beeps) {
        SCOPED_TRACE(DbNavigator::hint(button).toStdString());
        // The count is reset per button so each expectation covers one click only.
        f.dlg.beeps = 0;
        ASSERT_TRUE(s.navigator()->click(button));
        EXPECT_EQ(f.dlg.beeps, n);
    }
    // Each widget sets the info bar when it gets the focus.
    const std::vector<std::pair<QWidget *, QString>> texts = {
        {s.employeeList(),
         "Select from the Pick-List, the name of the Employee [Causing] or [Reporting] the incident."},
        {s.dateEdit()->lineEdit(), "Select from the Calendsr-Drop-Down-Box, the date of the incident."},
        {s.timeEdit(), "Select from the Scrolling-Time-Picker, the time of the Incident."},
        {s.memo(), "Enter up to 32 pages of information about this Incident or Accident."}};
    for (const auto &[w, text] : texts) {
        f.leaveTo(w);
        EXPECT_EQ(s.infoBar()->text(), text);
    }
    // The type list speaks when the focus leaves it.
    f.leaveTo(s.typeList());
    // On entering the type list the bar still holds the memo's text from the step before.
    EXPECT_EQ(s.infoBar()->text(), "Enter up to 32 pages of information about this Incident or Accident.");
    f.leaveTo(s.closeButton());
    EXPECT_EQ(s.infoBar()->text(), "Select from the Drop-Down_box, the type of incident or Infraction.(Refer to "
                                   "manual, to modify this list.)");
}

TEST(IncidentScreen, ATimeTypedIsSavedAsShown)
{
    IncidentFixture f;
    tamsel::test::addRow(*f.t.db, "incident", {{"inc_emp", "ZOE PARK"}, {"inc_time", "09:10:00"}});
    ASSERT_TRUE(f.show());
    Tincidentscreen &s = *f.screen;
    s.incident()->refresh();
    // The field shows 12-hour time with AM/PM, while the database keeps 24-hour time.
    DbTimeEdit *time = s.timeEdit();
    // typed over the whole field (hours first) -> shown, stored
    const struct {
        const char *typed, *shown, *stored;
    } cases[] = {{"024500PM", "02:45:00 PM", "14:45:00"},
                 {"113005am", "11:30:05 AM", "11:30:05"},
                 {"120000AM", "12:00:00 AM", "00:00:00"}};
    for (const auto &c : cases) {
        f.leaveTo(time);
        // Selecting the hour section makes the typing overwrite from hours on instead of inserting
        // at the caret.
        time->setSelectedSection(QDateTimeEdit::HourSection);
        QTest::keyClicks(time, c.typed);
        // The shown text is checked three times, after typing, after leaving and after Post, so no
        // step may reformat it. The record's time must read the same once stored.
        EXPECT_EQ(time->text(), c.shown) << c.typed;
        f.leaveTo(s.memo());
        EXPECT_EQ(time->text(), c.shown) << c.typed;
        s.navigator()->click(DbNavigator::Post);
        EXPECT_EQ(time->text(), c.shown) << c.typed;
        EXPECT_EQ(f.stored("inc_time").toString(), c.stored) << c.typed;
    }
    EXPECT_TRUE(f.dlg.texts("error").isEmpty()) << f.dlg.last().toStdString();
}
