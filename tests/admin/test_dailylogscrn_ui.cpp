// The daily-log screen over a fresh database: leaving the text re-wraps it at 90 columns
// and posts the entry, the between-dates boxes (a blank one beeps and keeps the focus; both
// hide after a run), the navigator and the three print paths.
// With TAMSEL_DAILYLOG_SHOT set to a file name the screen is saved there as a picture.
#include <gtest/gtest.h>
#include "../widgets/widgetfixture.h"
#include "admin/RecNoLbl.h"
#include "admin/dailylogscrn.h"
#include "reports/screenreports_ui.h"
#include "app/session.h"
#include "widgets/dbdateedit.h"
#include "widgets/dbedit.h"
#include "widgets/dbmemo.h"
#include "widgets/dbnavigator.h"
#include "widgets/infobar.h"

#include <QLineEdit>
#include <QPushButton>

using namespace tamsel;
using tamsel::test::TempDb;

namespace {

// Each test builds one of these: a throwaway database, a scripted dialog sink that counts beeps
// and records messages, and the screen, which is created on the first show.
struct DailyLogFixture {
    TempDb t;
    ScriptedDialogs dlg;
    std::unique_ptr<Tdailylogscreen> screen;

    // Clearing the session and routing dialogs to dlg first means every beep and message counted
    // belongs to this test alone.
    DailyLogFixture()
    {
        resetSession();
        setDialogs(&dlg);
    }
    ~DailyLogFixture()
    {
        // The screen is destroyed before the dialog sink is unhooked, so anything it does while
        // closing still reaches dlg rather than a null sink.
        screen.reset();
        setDialogs(nullptr);
        resetSession();
    }
    // The window must become active for the focus checks to mean anything, so callers assert on
    // the result before touching the screen.
    bool show()
    {
        if (!screen)
            screen = std::make_unique<Tdailylogscreen>(*t.db);
        screen->show();
        QApplication::setActiveWindow(screen.get());
        return QTest::qWaitForWindowActive(screen.get());
    }
    QWidget *focus() const
    {
        // Pending events are processed first so a focus change queued by a leave handler has taken
        // effect before the widget is read.
        QApplication::processEvents();
        return QApplication::focusWidget();
    }
    void leaveTo(QWidget *w)
    {
        w->setFocus(Qt::TabFocusReason);
        // Two passes: the second runs events that the first pass posts, such as a box taking the
        // focus back after being left blank.
        QApplication::processEvents();
        QApplication::processEvents();
    }
    void type(DateBox *box, const QString &digits)
    {
        // The cursor goes to the start without selecting, so the eight digits fill the date from
        // its first position, e.g. "12012026" becomes 12/01/2026.
        box->lineEdit()->home(false);
        QTest::keyClicks(box->lineEdit(), digits);
    }
    QString storedText(const QString &date)
    {
        // A cursor of its own on the table reads what was posted, not the screen's edit buffer;
        // "(none)" stands for a date with no row, so a missing post fails the comparison visibly.
        TableCursor c(*t.db, "dailylog", "indexname");
        c.open();
        for (c.first(); !c.eof(); c.next())
            if (c.field("log_date").asString() == date)
                return c.field("Log_info").asString();
        return "(none)";
    }
};

} // namespace

TEST(DailyLogScreen, LeavingTheTextWrapsItAt90AndPostsTheEntry)
{
    DailyLogFixture f;
    ASSERT_TRUE(f.show());
    Tdailylogscreen &s = *f.screen;
    EXPECT_EQ(s.windowTitle(), "Tamsel.  A CMMS for the rest of us.");
    EXPECT_EQ(s.size(), QSize(748, 432));
    EXPECT_EQ(s.dailylog()->indexName(), "indexname");
    EXPECT_TRUE(s.company()->isOpen());
    EXPECT_EQ(f.focus(), s.dateEdit()->lineEdit()) << "the date has the focus when shown";
    EXPECT_FALSE(s.idEdit()->isEnabled());

    // Leaving the empty memo of an empty log writes nothing.
    f.leaveTo(s.memo());
    f.leaveTo(s.dateEdit()->lineEdit());
    EXPECT_EQ(s.dailylog()->recordCount(), 0);

    // Insert on the navigator opens a new entry and puts the focus back on the date.
    s.navigator()->click(DbNavigator::Insert);
    EXPECT_EQ(f.focus(), s.dateEdit()->lineEdit());
    s.dateEdit()->lineEdit()->home(false);
    QTest::keyClicks(s.dateEdit()->lineEdit(), "12012026");
    f.leaveTo(s.memo());
    // One line of 120 characters, typed in small letters, with blanks at 85, 90 and 95.
    const QString line = QString(84, 'p') + " bbbb cccc " + QString(25, 'd');
    ASSERT_EQ(line.size(), 120);
    QTest::keyClicks(s.memo(), line);
    // Typing into the memo alone keeps the new entry in Insert until the memo is left.
    EXPECT_EQ(s.dailylog()->state(), TableCursor::State::Insert);
    f.leaveTo(s.dateEdit()->lineEdit());
    EXPECT_EQ(s.dailylog()->state(), TableCursor::State::Browse) << "leaving the memo posts";
    // Wrapping at 90 breaks after the blank at position 90, so the first line is 84 p, a blank,
    // bbbb and a blank, and the second is cccc, a blank and 25 d, 30 characters; joined again they
    // give every character in capitals, so no blank is lost at the break.
    const QStringList lines = f.storedText("12/01/2026").split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].size(), 90);
    EXPECT_EQ(lines.join(QString()), line.toUpper());
    // Stored lines are joined by CR LF while the memo shows them joined by LF.
    EXPECT_EQ(s.memo()->toPlainText(), lines.join('\n')) << "the memo shows the wrapped text";
    // The id box is filled once the entry is posted.
    EXPECT_FALSE(s.idEdit()->text().isEmpty());

    // Leaving the memo posts the entry in hand even when the text is unchanged.
    f.leaveTo(s.dateEdit()->lineEdit());
    // Replacing the date of the posted entry puts the log into Edit without touching the text.
    s.dateEdit()->lineEdit()->selectAll();
    QTest::keyClicks(s.dateEdit()->lineEdit(), "12022026");
    f.leaveTo(s.memo());
    EXPECT_EQ(s.dailylog()->state(), TableCursor::State::Edit);
    // Leaving the memo for the close button posts the edit; the text, already no wider than 90, is
    // stored unchanged under the new date.
    f.leaveTo(s.closeButton());
    EXPECT_EQ(s.dailylog()->state(), TableCursor::State::Browse);
    EXPECT_EQ(f.storedText("12/02/2026"), lines.join(QStringLiteral("\r\n")));
    EXPECT_TRUE(f.dlg.texts("error").isEmpty()) << f.dlg.last().toStdString();
}

TEST(DailyLogScreen, BetweenDatesBoxesBeepWhenBlankAndHideAfterTheRun)
{
    DailyLogFixture f;
    // One stored entry so the log is not empty when the report runs.
    tamsel::test::addRow(*f.t.db, "dailylog", {{"log_date", "12/01/2026"}, {"Log_info", "FIRST"}});
    ASSERT_TRUE(f.show());
    Tdailylogscreen &s = *f.screen;
    QStringList run;
    // The runner is replaced so a run only records the report title and prints nothing.
    s.setReportRunner([&](const reports::Report &r) { run << r.title; });
    EXPECT_FALSE(s.startDate()->isVisible());
    EXPECT_FALSE(s.endDate()->isVisible());
    EXPECT_TRUE(s.betweenDatesButton()->isEnabled()) << "the boxes are the screen's own";

    s.betweenDatesButton()->click();
    EXPECT_TRUE(s.startDate()->isVisible());
    EXPECT_FALSE(s.endDate()->isVisible());
    EXPECT_EQ(f.focus(), s.startDate()->lineEdit());
    EXPECT_EQ(s.infoBar()->text(), "Select from the Drop-Down-Calendar-Box the starting date.");

    // Left blank: a beep, the focus back in the box, no ending date.
    f.leaveTo(s.closeButton());
    EXPECT_EQ(f.dlg.beeps, 1);
    EXPECT_EQ(f.focus(), s.startDate()->lineEdit());
    EXPECT_FALSE(s.endDate()->isVisible());

    // A change shows the ending date at once; leaving stores the key and moves on.
    f.type(s.startDate(), "12012026");
    EXPECT_TRUE(s.endDate()->isVisible());
    f.leaveTo(s.closeButton());
    // The stored key is year, month and day with no separators: 12/01/2026 gives 20261201.
    EXPECT_EQ(session().ReportFromKey, "20261201");
    EXPECT_EQ(f.focus(), s.endDate()->lineEdit());
    EXPECT_EQ(s.infoBar()->text(), "Select from the Drop-Down-Calendar-Box the ending date.");

    // A blank ending date beeps as well, bringing the count to 2, and keeps the starting box on
    // screen.
    f.leaveTo(s.closeButton());
    EXPECT_EQ(f.dlg.beeps, 2);
    EXPECT_EQ(f.focus(), s.endDate()->lineEdit());
    EXPECT_TRUE(s.startDate()->isVisible());

    // 12/31/2026 gives the key 20261231; with both dates given the report runs, both boxes hide
    // and no further beep is heard.
    f.type(s.endDate(), "12312026");
    f.leaveTo(s.closeButton());
    EXPECT_EQ(session().ReportToKey, "20261231");
    EXPECT_FALSE(s.startDate()->isVisible());
    EXPECT_FALSE(s.endDate()->isVisible());
    EXPECT_EQ(f.dlg.beeps, 2);
    // Which outcome is expected depends on whether the report catalogue holds the between-dates
    // report; the title quotes both dates as typed.
    if (reports::ScreenReports::available(Tdailylogscreen::BetweenDatesReport))
        EXPECT_EQ(run, QStringList{" Log Listing Between [ 12/01/2026 and 12/31/2026 ]"});
    else
        EXPECT_EQ(f.dlg.texts("message"),
                  QStringList{"The report \"Print Between Dates\" is not available in this version."});

    // Hidden until the button is pressed again; the dates typed stay.
    s.betweenDatesButton()->click();
    EXPECT_TRUE(s.startDate()->isVisible());
    EXPECT_FALSE(s.endDate()->isVisible());
    EXPECT_EQ(s.startDate()->text(), "12/01/2026");
    EXPECT_EQ(s.endDate()->text(), "12/31/2026");
    EXPECT_TRUE(s.isVisible());
    const QString shot = qEnvironmentVariable("TAMSEL_DAILYLOG_SHOT");
    if (!shot.isEmpty()) {
        EXPECT_TRUE(s.grab().save(shot));
    }
}

TEST(DailyLogScreen, ABlankBoxTakesTheFocusBackBeforeAnotherControlIsEntered)
{
    DailyLogFixture f;
    tamsel::test::addRow(*f.t.db, "dailylog", {{"log_date", "12/01/2026"}, {"Log_info", "FIRST"}});
    ASSERT_TRUE(f.show());
    Tdailylogscreen &s = *f.screen;
    // Refresh so the screen's cursor sees the row added behind it.
    s.dailylog()->refresh();
    s.betweenDatesButton()->click();
    f.type(s.startDate(), "12012026");
    ASSERT_TRUE(s.endDate()->isVisible());

    // The starting date emptied again, the user clicks into the ending date, then the memo:
    // one beep each time, the focus back in the starting date, and the box left for is not
    // left in turn (no beep of its own, no post of the entry).
    s.startDate()->lineEdit()->selectAll();
    // Delete with the whole text selected empties the starting date after it was filled, so the
    // ending date is already on screen.
    QTest::keyClick(s.startDate()->lineEdit(), Qt::Key_Delete);
    f.leaveTo(s.endDate()->lineEdit());
    // An extra pass lets the focus returned to the starting box settle before the beep count is
    // read.
    QApplication::processEvents();
    EXPECT_EQ(f.dlg.beeps, 1);
    EXPECT_EQ(f.focus(), s.startDate()->lineEdit());
    // Putting the log into Edit with a changed text makes a post detectable: had the memo been
    // entered and left, the state would be Browse.
    s.dailylog()->edit();
    s.dailylog()->field("Log_info").setAsString("CHANGED");
    f.leaveTo(s.memo());
    EXPECT_EQ(f.dlg.beeps, 2);
    EXPECT_EQ(f.focus(), s.startDate()->lineEdit());
    EXPECT_EQ(s.dailylog()->state(), TableCursor::State::Edit) << "the memo was never entered";
    // Cancel drops the change so nothing is written, and no dialog text of any kind was raised.
    s.dailylog()->cancel();
    EXPECT_TRUE(f.dlg.texts().isEmpty());
}

TEST(DailyLogScreen, NavigatorAndInformationBar)
{
    DailyLogFixture f;
    // Added out of date order; the screen's index shows them by date, so the first is 01/03/2026.
    for (const char *d : {"01/05/2026", "01/03/2026", "01/04/2026"})
        tamsel::test::addRow(*f.t.db, "dailylog", {{"log_date", d}, {"Log_info", "ENTRY"}});
    ASSERT_TRUE(f.show());
    Tdailylogscreen &s = *f.screen;
    s.dailylog()->refresh();
    s.dailylog()->first();
    EXPECT_EQ(s.dateEdit()->lineEdit()->text(), "01/03/2026") << "in date order";
    // Each move beeps once, Refresh does not, and Delete beeps once as it removes the current
    // entry.
    const std::vector<std::pair<DbNavigator::Button, int>> beeps = {
        {DbNavigator::Next, 1}, {DbNavigator::Last, 1}, {DbNavigator::Prior, 1}, {DbNavigator::First, 1},
        {DbNavigator::Refresh, 0}, {DbNavigator::Delete, 1}};
    for (const auto &[button, n] : beeps) {
        SCOPED_TRACE(DbNavigator::hint(button).toStdString());
        // Reset before every button so each count is that button's alone.
        f.dlg.beeps = 0;
        ASSERT_TRUE(s.navigator()->click(button));
        EXPECT_EQ(f.dlg.beeps, n);
    }
    // After First, Delete removed the first of the three entries, leaving record 1 of the 2 left.
    EXPECT_EQ(s.recNoLabel()->text(), "Record 1 of 2 Total Records");
    // The focus leaves the date box first so that Insert is seen to bring it back.
    f.leaveTo(s.closeButton());
    s.navigator()->click(DbNavigator::Insert);
    EXPECT_EQ(f.focus(), s.dateEdit()->lineEdit());
    EXPECT_EQ(s.infoBar()->text(), "Select from the Drop-Down-Calendar-Box, the date.");
    // Cancel ends the insert before the memo is entered, and entering the memo shows its own hint.
    s.navigator()->click(DbNavigator::Cancel);
    f.leaveTo(s.memo());
    EXPECT_EQ(s.infoBar()->text(), "Enter up to 32 pages of information about this Daily Log.");
}

TEST(DailyLogScreen, PrintButtonsStartTheirReportsByName)
{
    DailyLogFixture f;
    for (const char *d : {"01/05/2026", "01/03/2026"})
        tamsel::test::addRow(*f.t.db, "dailylog", {{"log_date", d}, {"Log_info", "ENTRY"}});
    ASSERT_TRUE(f.show());
    Tdailylogscreen &s = *f.screen;
    s.dailylog()->refresh();
    // In date order the last entry is 01/05/2026, which the day report's title quotes.
    s.dailylog()->last();   // the entry on screen: 01/05/2026
    std::vector<reports::Report> run;
    s.setReportRunner([&](const reports::Report &r) { run.push_back(r); });
    // button, catalogue name, the title it prints, footer
    const std::vector<std::tuple<QPushButton *, QString, QString, bool>> buttons = {
        {s.printDayButton(), "this-days-log", "Single Log Listing for [ 01/05/2026 ]", false},
        {s.printAllButton(), "complete-log", "Complete Log Listing", true}};
    for (const auto &[button, name, title, footer] : buttons) {
        SCOPED_TRACE(name.toStdString());
        // Each button is enabled only when the catalogue holds its report.
        EXPECT_EQ(button->isEnabled(), reports::ScreenReports::available(name)) << "as the catalogue says";
        // The print buttons never take the focus.
        EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
        run.clear();
        f.dlg.clear();
        // The click handlers are called directly because a disabled QPushButton ignores click(),
        // and the path for a missing report must still run.
        if (button == s.printDayButton())
            s.sSpeedButton1Click();
        else
            s.sSpeedButton2Click();
        // Without the report nothing runs and one message names the button's caption.
        if (!reports::ScreenReports::available(name)) {
            EXPECT_TRUE(run.empty());
            EXPECT_EQ(f.dlg.texts("message"),
                      QStringList{QString("The report \"%1\" is not available in this version.").arg(button->text())});
            continue;
        }
        ASSERT_EQ(run.size(), 1u);
        EXPECT_EQ(run[0].title, title);
        // The day listing prints without a footer and the complete log with one.
        EXPECT_EQ(run[0].noFooter, !footer);
    }
}

TEST(DailyLogScreen, TheCompleteLogLeavesTheLogOnItsFirstEntry)
{
    DailyLogFixture f;
    for (const char *d : {"01/03/2026", "01/04/2026", "01/05/2026"})
        tamsel::test::addRow(*f.t.db, "dailylog", {{"log_date", d}, {"Log_info", "ENTRY"}});
    ASSERT_TRUE(f.show());
    Tdailylogscreen &s = *f.screen;
    s.dailylog()->refresh();
    // Moved off the first entry so the check after printing shows the log was moved back.
    s.dailylog()->next();
    ASSERT_EQ(s.dailylog()->recNo(), 2);
    if (!reports::ScreenReports::available("complete-log"))
        GTEST_SKIP() << "the complete log is not in this version";
    int pages = 0;
    // The runner builds the document to count its pages, so the report is laid out in full.
    s.setReportRunner([&](const reports::Report &r) { pages = reports::buildDocument(r).pageCount(); });
    s.sSpeedButton2Click();
    EXPECT_GE(pages, 1);
    // After printing the log is on record 1 rather than record 2 where it was, and the label
    // agrees.
    EXPECT_EQ(s.dailylog()->recNo(), 1);
    EXPECT_EQ(s.findChild<TRecNoLabel *>()->text(), "Record 1 of 3 Total Records");
}
