// The Reports screen: its frame, tabs and buttons against the report catalogue, the parameter
// boxes (blank checks, the parameters they store, what they reveal, focus and start), the
// lookup lists read live, and the code-list buttons building the report they name.
#include <gtest/gtest.h>

#include "app/dialogs.h"
#include "app/helpers.h"
#include "app/session.h"
#include "data/tablecursor.h"
#include "reports/reportscrn.h"
#include "testsupport.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace tamsel;
using tamsel::test::addRow;
using tamsel::test::addRows;
using namespace tamsel::reports;

namespace {

// One report start as the recorder saw it: the catalogue name, whether a Report object came with
// it, and a copy of the session parameters taken at that moment. Tests then reset the session, or
// start another report, without changing what was recorded.
struct Started {
    QString name;
    bool built = false;
    QString from, to, choice, alt, equipCode;
    int equipId = 0;
    // Filled only when a Report was passed; the tests search it for titles, codes and counts
    // rather than checking the layout.
    QString text;   // the built report's plain text
};

// Each test gets a fresh database with one row in most lookup tables, two in department and
// trades, and four pieces of equipment. It also gets scripted dialogs, a fixed clock, and the
// screen shown as the active window with its report runner replaced by a recorder.
class ReportsScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Cleared first so ReportFromKey, ReportChoice, ReportEquipId and the rest start empty
        // instead of holding values from the previous test.
        resetSession();
        // Messages and beeps go to dlg, so tests read dlg.texts(), dlg.shown and dlg.beeps instead
        // of a modal box blocking the run.
        setDialogs(&dlg);
        // Pins "now" to 5 March 2024, 09:30, so anything the screen or a report takes from the
        // clock is the same on every run.
        setClock([] { return QDateTime(QDate(2024, 3, 5), QTime(9, 30)); });
        Database &db = *t.db;
        // The company name is expected in every built listing; CodeListButtonsBuildTheirListing
        // checks each one for "ACME PLANT".
        addRow(db, "company", {{"company_name", "ACME PLANT"}});
        // Inserted out of alphabetical order on purpose: the department list is expected to show
        // ELECTRICAL before PRODUCTION, which proves it is sorted and not in insertion order.
        for (const char *d : {"PRODUCTION", "ELECTRICAL"})
            addRow(db, "department", {{"department", d}});
        for (const char *d : {"FITTER", "ELECTRICIAN"})
            addRow(db, "trades", {{"trades", d}});
        addRow(db, "employee", {{"emp_name", "JOHN SMITH"}});
        addRow(db, "wotype", {{"wotype", "REPAIR"}});
        addRow(db, "failurecode", {{"failurecode", "WORN"}});
        addRow(db, "location", {{"location", "MILL"}});
        addRow(db, "supplier", {{"sup_name", "BOLTS INC"}});
        // Two pieces share a description: the first in description order wins.
        addRow(db, "equipment", {{"equipcode", "P-01"}, {"description", "PUMP A"}});
        // Ids follow insertion: P-01=1, B-01=2, P-02=3, V-01=4. In description order they are
        // BOILER(2), PUMP A(1), PUMP A(3), VALVE(4). A blank or "BOILER" therefore finds 2, and
        // "PUMP" or "PUMP A" finds 1.
        addRow(db, "equipment", {{"equipcode", "B-01"}, {"description", "BOILER"}});
        addRow(db, "equipment", {{"equipcode", "P-02"}, {"description", "PUMP A"}});
        addRow(db, "equipment", {{"equipcode", "V-01"}, {"description", "VALVE"}});

        // The screen reads the same database the tests add rows to; its own ReportTables are
        // reached through screen->tables().
        screen = std::make_unique<Treportsscreen>(db);
        // Nothing is printed or previewed: each start is appended to started. A null report marks
        // a family whose report is not built, and built stays false.
        screen->setReportRunner([this](const ReportEntry &entry, const Report *report) {
            const Session &s = session();
            Started st{entry.name, report != nullptr, s.ReportFromKey, s.ReportToKey, s.ReportChoice,
                       s.ReportAltChoice, s.ReportEquipCode, s.ReportEquipId, QString()};
            if (report)
                st.text = toPlainText(buildDocument(*report));
            started.push_back(st);
        });
        // Focus checks compare against QApplication::focusWidget(), and focus-out leaving needs a
        // real focus change. Both work only once the window is shown and active, so the setup
        // stops if it never becomes active.
        screen->show();
        QApplication::setActiveWindow(screen.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
    }
    // The screen goes first, while dlg and the dialog hook are still in place, so anything raised
    // while it closes still lands in dlg. The global hooks are cleared after that.
    void TearDown() override
    {
        screen.reset();
        setDialogs(nullptr);
        // An empty function clears the fixed clock, so later tests see the real time unless they
        // set their own.
        setClock({});
    }

    // Clicks the button that reveals a box, enabling it first: the families whose reports
    // are not written yet have their buttons disabled, but their boxes already work.
    void clickAnyway(const QString &tab, const QString &caption)
    {
        // An ASSERT inside this void helper ends only the helper; the calling test carries on and
        // fails at its next check.
        QPushButton *b = screen->button(tab, caption);
        ASSERT_NE(b, nullptr) << qPrintable(caption);
        // The tab is made current first. A box on a hidden page reports isVisible() false and
        // cannot hold focus, so the shown() and hasFocus() checks would fail.
        screen->tabs()->setCurrentIndex(tabIndex(tab));
        b->setEnabled(true);
        b->click();
    }
    // Matches the visible caption exactly and returns -1 when no tab has that text.
    int tabIndex(const QString &tab) const
    {
        for (int i = 0; i < screen->tabs()->count(); ++i)
            if (screen->tabs()->tabText(i) == tab)
                return i;
        return -1;
    }
    bool hasFocus(const QString &box) const { return QApplication::focusWidget() == screen->box(box); }
    // isVisible() is false when any ancestor is hidden, so this also depends on the current tab.
    // The catalogue test uses isVisibleTo(screen) instead, which ignores that.
    bool shown(const QString &box) const { return screen->box(box)->isVisible(); }

    test::TempDb t;
    ScriptedDialogs dlg;
    std::unique_ptr<Treportsscreen> screen;
    std::vector<Started> started;
};

} // namespace

// ------------------------------------------------------------------ frame, tabs and buttons

TEST_F(ReportsScreen, FrameTabsAndDepartmentTabOnShow)
{
    // The frame has a fixed size: its minimum and maximum are expected to be equal, so it cannot
    // be resized.
    EXPECT_EQ(screen->size(), QSize(583, 782));
    EXPECT_EQ(screen->minimumSize(), screen->maximumSize());
    EXPECT_EQ(screen->windowTitle(), QStringLiteral("Tamsel.  A CMMS for the rest of us."));
    EXPECT_FALSE(screen->findChildren<QLabel *>().isEmpty());
    bool title = false;
    for (QLabel *l : screen->findChildren<QLabel *>())
        title |= l->text() == QLatin1String("Reports Screen");
    EXPECT_TRUE(title);

    // All 25 tabs are listed in order; index 12 below is "Exception Report".
    const QStringList tabs = {"Department", "Failure Codes", "Locations", "Priority Codes", "Trades",
                              "Warranty Types", "Work Order Types", "Daily Log", "Employee", "Safety", "Suppliers",
                              "Inventory", "Exception Report", "Equipment", "Alarms", "Logs", "Parts List",
                              "Master PM's", "Issued Pm", "Closed PM", "Work Orders (Open)", "Closed Work Orders",
                              "Work Requests", "Status", "Labels"};
    ASSERT_EQ(screen->tabs()->count(), tabs.size());
    for (int i = 0; i < tabs.size(); ++i)
        EXPECT_EQ(screen->tabs()->tabText(i), tabs[i]);

    // The tab is switched while hidden, and showing the screen again is expected to bring back the
    // first tab, "Department".
    screen->hide();
    screen->tabs()->setCurrentIndex(12);
    screen->show();
    EXPECT_EQ(screen->tabs()->currentIndex(), 0);

    // Close only hides the window; the screen object stays alive until TearDown.
    screen->closeButton()->click();
    EXPECT_FALSE(screen->isVisible());
}

TEST_F(ReportsScreen, ButtonsMatchTheCatalogueAndUnavailableFamiliesAreDisabled)
{
    // Every report of the catalogue that the Reports screen starts has its button on its tab,
    // enabled exactly when its family is available; nothing else is on the tabs.
    int buttons = 0;
    for (int i = 0; i < screen->tabs()->count(); ++i)
        buttons += screen->buttons(screen->tabs()->tabText(i)).size();
    // Buttons are counted across every tab and must equal the 69 catalogue entries with a starter
    // on this screen (checked at the end). Each button is found by tab and caption, so no tab
    // carries an extra button.
    EXPECT_EQ(buttons, 69);   // one per report: a box-started report has the button that reveals its box
    int onScreen = 0;
    for (const ReportEntry &e : reportCatalogue()) {
        SCOPED_TRACE(qPrintable(e.name));
        // Entries with no starter on the Reports screen are skipped; they are reached some other
        // way.
        const Starter *s = e.starterOn(Screen::Reports);
        if (!s)
            continue;
        ++onScreen;
        QPushButton *b = screen->button(s->tab, s->button);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->isEnabled(), e.available());
        // Every entry started from this screen is expected to be available, so each of these
        // buttons is expected enabled as well.
        EXPECT_TRUE(e.available());
        for (BoxId id : s->boxes) {
            const QString box = boxRule(id).name;
            ASSERT_NE(screen->box(box), nullptr) << qPrintable(box);
            // isVisibleTo(screen) ignores the current tab, so this checks that every box starts
            // hidden in itself and not just on a page that is out of view.
            EXPECT_FALSE(screen->box(box)->isVisibleTo(screen.get()));
        }
    }
    EXPECT_EQ(onScreen, 69);
    // Spot checks by exact caption; note the trailing space in "Print All Master PM ", which the
    // lookup needs as written.
    EXPECT_TRUE(screen->button("Daily Log", "Print Todays Log")->isEnabled());
    EXPECT_TRUE(screen->button("Work Orders (Open)", "All Work Orders")->isEnabled());
    EXPECT_TRUE(screen->button("Master PM's", "Print All Master PM ")->isEnabled());
    EXPECT_TRUE(screen->button("Status", "Print Status Report")->isEnabled());
}

TEST_F(ReportsScreen, CodeListButtonsBuildTheirListing)
{
    struct Case {
        const char *tab, *button, *name, *title;
    };
    const Case cases[] = {
        {"Department", "Print Department Report", "department-listing", "Department Listing"},
        {"Failure Codes", "Print Failure Code Report", "failure-code-listing", "Failure Code Listing"},
        {"Locations", "Print Locations Report", "location-listing", "Location Listing"},
        {"Priority Codes", "Print Priority Codes Report", "priority-code-listing", "Priority Code Listing"},
        {"Trades", "Print Trades Report", "trades-listing", "Trades Persons Code Listing"},
        {"Warranty Types", "Print Warranty Type Report", "warranty-type-listing", "Warranty Type Listing"},
        {"Work Order Types", "Print Work Order Type Report", "work-order-type-listing", "Work Order Type Listing"},
        {"Status", "Print Status Report", "status-code-listing", "Status Code Listing"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so the single start checked below belongs to this button.
        started.clear();
        screen->tabs()->setCurrentIndex(tabIndex(c.tab));
        screen->button(c.tab, c.button)->click();
        // A code list has no boxes, so one click starts exactly one report straight away.
        ASSERT_EQ(started.size(), 1u);
        EXPECT_EQ(started[0].name, QLatin1String(c.name));
        ASSERT_TRUE(started[0].built);
        EXPECT_TRUE(started[0].text.contains(QLatin1String(c.title)));
        EXPECT_TRUE(started[0].text.contains(QStringLiteral("ACME PLANT")));
    }
    // Clicked again without returning to its tab, to check the listing's body: both department
    // rows and the count line for two records.
    screen->button("Department", "Print Department Report")->click();
    EXPECT_TRUE(started.back().text.contains(QStringLiteral("ELECTRICAL")));
    EXPECT_TRUE(started.back().text.contains(QStringLiteral("Records Processed : 2")));
}

TEST_F(ReportsScreen, BoxesHaveTheirLabelsAndKinds)
{
    struct Case {
        const char *box, *label;
        bool date;
    };
    // Fourteen of the 43 boxes are sampled: their object names, label texts (including the double
    // space in "Select a  Department : ") and whether they are date edits or lists.
    const Case cases[] = {
        {"startdate", "Starting Date : ", true}, {"enddate", "Ending Date : ", true},
        {"sDBLookupComboBox1", "Select a Department : ", false}, {"sDBLookupComboBox3", "Select an Employee : ", false},
        {"fdsafety", "From Date : ", true}, {"getsupplier", "Select a supplier : ", false},
        {"getdepartment", "Select a  Department : ", false}, {"alarnmbyEquipment", "By Equipment : ", false},
        {"logbywortpe", "Select A Work Order Type : ", false}, {"getsingledate", "A Single Date : ", true},
        {"getequip", "Select an Equipment Description : ", false}, {"acwsingle", "Select a Date : ", true},
        {"getbyoriinator", "By Originator : ", false}, {"Logenddate", "End Date : ", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.box);
        QWidget *w = screen->box(c.box);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->objectName(), QLatin1String(c.box));
        EXPECT_EQ(screen->boxLabel(c.box)->text(), QLatin1String(c.label));
        // Every box starts hidden until its button reveals it.
        EXPECT_FALSE(w->isVisible());
        if (c.date) {
            auto *edit = qobject_cast<QLineEdit *>(w);
            ASSERT_NE(edit, nullptr);
            // A date box is a masked line edit. Its blank text is the mask's literals with spaces,
            // "  /  /    ", and that is the text the blank checks treat as empty.
            EXPECT_EQ(edit->property("editMask").toString(), QStringLiteral("!99/99/9999;1; "));
            EXPECT_EQ(screen->boxText(c.box), QStringLiteral("  /  /    "));
        } else {
            // Every box that is not a date is a combo box filled from its lookup table.
            EXPECT_NE(qobject_cast<QComboBox *>(w), nullptr);
        }
    }
    EXPECT_EQ(screen->boxNames().size(), 43);
}

// ------------------------------------------------------------------ blank checks

TEST_F(ReportsScreen, BlankBoxesAreRefusedWithTheirMessageAndKeepTheFocus)
{
    struct Case {
        const char *tab, *button, *box, *message;
    };
    // All the date boxes share this one message; the equipment boxes share the next.
    const char *date = "Blank Date!.  Please select a Date";
    const char *equip = "Blank Equipment.  Please re-select an Equipment from list.";
    const Case cases[] = {
        {"Safety", "All Incident/Accident By Employee", "sDBLookupComboBox3", "Blank.  Invalid Input. Try again."},
        {"Safety", "All Incident/Accident Between Dates", "fdsafety", date},
        {"Inventory", "Listing By Supplier", "getsupplier", "Blank Supplier.  Please select a Supplier"},
        {"Equipment", "Equipment By Location", "getlocation", "Blank Location.  Please select a Location"},
        {"Equipment", "Equipment By Department", "getdepartment",
         "Blank Department.  Please re-select a Department from list."},
        {"Equipment", "Equipment By Supplier", "getequipsupplier", "Blank Supplier.  Please select a Supplier"},
        {"Alarms", "Alarm By Date", "abdstartdate", date},
        {"Alarms", "Alarm Between  Dates", "bdstartdate", date},
        {"Alarms", "Alarms by Equipment", "alarnmbyEquipment", equip},
        {"Logs", "Logs By Equipment", "logbyequipment", equip},
        {"Logs", "Logs By Work Order Type", "logbywortpe", "Blank Work Order Type.  Please re-select a Type from list."},
        {"Logs", "Logs By Failure Code", "logbyfailurecode", "Blank Failure Code.  Please re-select a Fail code from list."},
        {"Logs", "Logs By Single Date", "getsingledate", date},
        {"Logs", "Logs Between Dates", "logstartdate", date},
        {"Parts List", "Parts List By Equipment", "plbtequipment", equip},
        {"Work Orders (Open)", "All Work Orders By a Date", "getdingledate", date},
        {"Work Orders (Open)", "All Work Orders Between Dates", "getstartdate", date},
        {"Work Orders (Open)", "All Work Orders By Work Order Type", "getbywotype",
         "Blank WOrk Order Type.  Please re-select a Type from list."},
        {"Work Orders (Open)", "All Work Orders By Failure Code", "getbyfailcode",
         "Blank Failure Code.  Please re-select a Fail code from list."},
        {"Work Orders (Open)", "All Work Order By Originator", "getbyoriinator",
         "Blank Employee.  Please re-select an Employee from list."},
        {"Work Orders (Open)", "All Work Orders By Trade", "getbytrade", "Blank Trade.  Please re-select a Trade from list."},
        {"Closed Work Orders", "All Closed Work Orders By a Date", "acwsingle", date},
        {"Closed Work Orders", "All Closed Work Orders Between Dates", "acwstartdate", date},
        {"Closed Work Orders", "All Closed Work Orders By Equipment", "acwbyequipment", equip},
        {"Closed Work Orders", "All  Closed Work Orders By Trade", "acwbytrade",
         "Blank Trade.  Please re-select a Trade from list."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.box);
        // Cleared for each case, so texts() holds only the message from this box.
        dlg.clear();
        clickAnyway(c.tab, c.button);
        // The click must reveal the box and move the focus into it before it is left blank.
        ASSERT_TRUE(shown(c.box));
        EXPECT_TRUE(hasFocus(c.box));
        // A refused box returns false, shows exactly one message, stays visible and keeps the
        // focus, so the user can pick a value at once.
        EXPECT_FALSE(screen->leaveBox(c.box));
        EXPECT_EQ(dlg.texts(), QStringList{QLatin1String(c.message)});
        EXPECT_TRUE(shown(c.box));
        EXPECT_TRUE(hasFocus(c.box));
    }
    // The second boxes of the pairs refuse a blank too.
    for (const char *second : {"bdenddate", "Logenddate", "getenddate", "acwenddate", "tdsafety"}) {
        SCOPED_TRACE(second);
        dlg.clear();
        EXPECT_FALSE(screen->leaveBox(second));
        EXPECT_EQ(dlg.texts(), QStringList{QLatin1String(date)});
    }
    // None of the refusals starts a report, and these boxes all use a message rather than a beep.
    EXPECT_TRUE(started.empty());
    EXPECT_EQ(dlg.beeps, 0);
}

TEST_F(ReportsScreen, DailyLogDatesOnlyBeepWhenBlank)
{
    // Unlike the other pairs, the daily log reveals only the start date; the end date appears
    // after the start date changes.
    clickAnyway("Daily Log", "Print Log Between Dates ...");
    EXPECT_TRUE(hasFocus("startdate"));
    EXPECT_FALSE(shown("enddate"));
    // The daily log start date refuses a blank with a beep and no message, and it keeps the focus.
    EXPECT_FALSE(screen->leaveBox("startdate"));
    EXPECT_EQ(dlg.beeps, 1);
    EXPECT_TRUE(dlg.shown.empty());
    EXPECT_TRUE(hasFocus("startdate"));

    // Any change of the start date reveals the end date; a valid one moves the focus there.
    QTest::keyClicks(screen->box("startdate"), "01022024");
    EXPECT_TRUE(shown("enddate"));
    // A valid start date is stored and the focus moves to the end date; no report starts yet.
    EXPECT_TRUE(screen->leaveBox("startdate"));
    EXPECT_EQ(session().ReportFromKey, QStringLiteral("20240102"));
    EXPECT_TRUE(hasFocus("enddate"));

    // A blank end date also only beeps; the count reaches 2.
    EXPECT_FALSE(screen->leaveBox("enddate"));
    EXPECT_EQ(dlg.beeps, 2);
    screen->setBoxText("enddate", "01/31/2024");
    EXPECT_TRUE(screen->leaveBox("enddate"));
    // Starting the report hides both date boxes.
    EXPECT_FALSE(shown("startdate"));
    EXPECT_FALSE(shown("enddate"));
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].name, QStringLiteral("log-between-dates"));
    EXPECT_TRUE(started[0].built);
    EXPECT_EQ(started[0].from, QStringLiteral("20240102"));
    EXPECT_EQ(started[0].to, QStringLiteral("20240131"));
}

TEST_F(ReportsScreen, SafetyToDateHidesTheFromDateAtOnce)
{
    clickAnyway("Safety", "All Incident/Accident Between Dates");
    EXPECT_TRUE(shown("fdsafety"));
    EXPECT_TRUE(shown("tdsafety"));
    screen->setBoxText("fdsafety", "02/01/2024");
    EXPECT_TRUE(screen->leaveBox("fdsafety"));
    EXPECT_TRUE(hasFocus("tdsafety"));
    // Leaving the to-date hides the from-date even though the blank is refused. The refused box
    // stays shown and keeps the focus.
    EXPECT_FALSE(screen->leaveBox("tdsafety"));
    EXPECT_FALSE(shown("fdsafety"));
    EXPECT_TRUE(shown("tdsafety"));
    EXPECT_TRUE(hasFocus("tdsafety"));
    screen->setBoxText("tdsafety", "02/29/2024");
    // Once the to-date is valid it hides itself and starts the report, with the key from the
    // from-date kept in the session.
    EXPECT_TRUE(screen->leaveBox("tdsafety"));
    EXPECT_FALSE(shown("tdsafety"));
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].name, QStringLiteral("incidents-between-dates"));
    EXPECT_EQ(started[0].from, QStringLiteral("20240201"));
    EXPECT_EQ(started[0].to, QStringLiteral("20240229"));
}

TEST_F(ReportsScreen, ReliabilityFiguresTakeAPeriodAndOneMachineOrEvery)
{
    // Both dates are needed; the machine box left blank stands for every machine, and a
    // description picks one as the other equipment boxes do.
    clickAnyway("Equipment", "Reliability Figures");
    for (const char *box : {"kpistartdate", "kpienddate", "kpiequipment"})
        EXPECT_TRUE(shown(box)) << box;
    EXPECT_TRUE(hasFocus("kpistartdate"));
    // Unlike the daily log, these dates refuse a blank with a message.
    EXPECT_FALSE(screen->leaveBox("kpistartdate"));
    EXPECT_EQ(dlg.texts(), QStringList{QStringLiteral("Blank Date!.  Please select a Date")});
    screen->setBoxText("kpistartdate", "02/01/2024");
    EXPECT_TRUE(screen->leaveBox("kpistartdate"));
    EXPECT_TRUE(hasFocus("kpienddate"));
    screen->setBoxText("kpienddate", "02/29/2024");
    EXPECT_TRUE(screen->leaveBox("kpienddate"));
    EXPECT_TRUE(hasFocus("kpiequipment"));
    // An earlier report is shown to leave a machine id behind. Leaving the machine box blank must
    // reset it to 0, which stands for every machine.
    session().ReportEquipId = 99;   // left by an earlier report
    EXPECT_TRUE(screen->leaveBox("kpiequipment"));
    for (const char *box : {"kpistartdate", "kpienddate", "kpiequipment"})
        EXPECT_FALSE(shown(box)) << box;
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].name, QStringLiteral("reliability-figures"));
    ASSERT_TRUE(started[0].built);
    EXPECT_EQ(started[0].from, QStringLiteral("20240201"));
    EXPECT_EQ(started[0].to, QStringLiteral("20240229"));
    EXPECT_EQ(started[0].equipId, 0);
    // With no machine chosen, the report text names all four equipment codes, plus "PLANT".
    for (const char *code : {"P-01", "B-01", "P-02", "V-01", "PLANT"})
        EXPECT_TRUE(started[0].text.contains(QLatin1String(code))) << code;

    // Run a second time: the dates stored by the first run are still in the session, so leaving
    // only the machine box starts the report. That box is the last of the three.
    clickAnyway("Equipment", "Reliability Figures");
    // "VALVE" finds id 4, code V-01, and the report is limited to that machine, so P-01 no longer
    // appears.
    screen->setBoxText("kpiequipment", "VALVE");
    EXPECT_TRUE(screen->leaveBox("kpiequipment"));
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[1].equipId, 4);
    EXPECT_EQ(started[1].equipCode, QStringLiteral("V-01"));
    EXPECT_FALSE(started[1].text.contains(QLatin1String("P-01")));
}

// ------------------------------------------------------------------ parameters stored and reports started

TEST_F(ReportsScreen, ValidExitsStoreTheirParametersAndStartTheirReport)
{
    struct Case {
        const char *tab, *button, *box, *value, *report;
        // A pointer to the Started field each case checks. Supplier and location boxes store into
        // alt, the other lists into choice, and the single dates into from.
        QString Started::*param;
        const char *expected;
        // False in every case: a single box hides itself once its report starts.
        bool staysShown;
    };
    const Case cases[] = {
        {"Work Orders (Open)", "All Work Orders By a Date", "getdingledate", "03/05/2024", "open-work-orders-by-date",
         &Started::from, "20240305", false},
        {"Closed Work Orders", "All Closed Work Orders By a Date", "acwsingle", "12/31/2023",
         "closed-work-orders-by-date", &Started::from, "20231231", false},
        {"Alarms", "Alarm By Date", "abdstartdate", "07/04/2024", "alarms-by-date", &Started::from, "20240704", false},
        {"Logs", "Logs By Single Date", "getsingledate", "01/15/2024", "logs-by-date", &Started::from, "20240115", false},
        {"Employee", "Employee's By Trade", "sDBLookupComboBox2", "FITTER", "employees-by-trade", &Started::choice,
         "FITTER", false},
        {"Inventory", "Listing By Supplier", "getsupplier", "BOLTS INC", "inventory-by-supplier", &Started::alt,
         "BOLTS INC", false},
        {"Equipment", "Equipment By Location", "getlocation", "MILL", "equipment-by-location", &Started::alt, "MILL",
         false},
        {"Equipment", "Equipment By Department", "getdepartment", "PRODUCTION", "equipment-by-department",
         &Started::choice, "PRODUCTION", false},
        {"Logs", "Logs By Work Order Type", "logbywortpe", "REPAIR", "logs-by-work-order-type", &Started::choice,
         "REPAIR", false},
        {"Work Orders (Open)", "All Work Orders By Trade", "getbytrade", "ELECTRICIAN", "open-work-orders-by-trade",
         &Started::choice, "ELECTRICIAN", false},
        {"Closed Work Orders", "All Closed Work Order By Originator", "acworiginator", "JOHN SMITH",
         "closed-work-orders-by-originator", &Started::choice, "JOHN SMITH", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.box);
        started.clear();
        clickAnyway(c.tab, c.button);
        screen->setBoxText(c.box, c.value);
        EXPECT_TRUE(screen->leaveBox(c.box));
        ASSERT_EQ(started.size(), 1u);
        EXPECT_EQ(started[0].name, QLatin1String(c.report));
        // The Started field picked by c.param is read through the pointer to member.
        EXPECT_EQ(started[0].*c.param, QLatin1String(c.expected));
        EXPECT_EQ(shown(c.box), c.staysShown);
        EXPECT_TRUE(dlg.shown.empty());
    }
}

TEST_F(ReportsScreen, DatePairsMoveTheFocusThenStartTheReport)
{
    struct Case {
        const char *tab, *button, *first, *second, *report;
        // The alarms pair keeps its first box shown after that box is left; the other three hide
        // it at once. Both are hidden once the report starts.
        bool firstHidesItself;
    };
    const Case cases[] = {
        {"Alarms", "Alarm Between  Dates", "bdstartdate", "bdenddate", "alarms-between-dates", false},
        {"Logs", "Logs Between Dates", "logstartdate", "Logenddate", "logs-between-dates", true},
        {"Work Orders (Open)", "All Work Orders Between Dates", "getstartdate", "getenddate",
         "open-work-orders-between-dates", true},
        {"Closed Work Orders", "All Closed Work Orders Between Dates", "acwstartdate", "acwenddate",
         "closed-work-orders-between-dates", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.report);
        started.clear();
        clickAnyway(c.tab, c.button);
        EXPECT_TRUE(hasFocus(c.first));
        // Both boxes of a pair are revealed together, unlike the daily log.
        EXPECT_TRUE(shown(c.second));
        screen->setBoxText(c.first, "06/01/2024");
        EXPECT_TRUE(screen->leaveBox(c.first));
        // Leaving the first date only stores it; the report waits for the second date.
        EXPECT_TRUE(started.empty());
        EXPECT_EQ(shown(c.first), !c.firstHidesItself);
        EXPECT_TRUE(hasFocus(c.second));
        screen->setBoxText(c.second, "06/30/2024");
        EXPECT_TRUE(screen->leaveBox(c.second));
        ASSERT_EQ(started.size(), 1u);
        EXPECT_EQ(started[0].name, QLatin1String(c.report));
        EXPECT_EQ(started[0].from, QStringLiteral("20240601"));
        EXPECT_EQ(started[0].to, QStringLiteral("20240630"));
        EXPECT_FALSE(shown(c.first));
        EXPECT_FALSE(shown(c.second));
    }
}

// Traced against the ids in SetUp: "PUMP A" gives 1 (P-01 comes before P-02). "boiler" searched in
// capitals gives BOILER, 2. "PUMP" has no exact match, so the next description, PUMP A, gives 1.
// "VALVE" gives 4.
TEST_F(ReportsScreen, EquipmentBoxesFindTheEquipmentByNearestDescription)
{
    // The shared description gives the first piece in description order; a description
    // that is not there gives the next one; small letters are searched in capitals.
    struct Case {
        const char *tab, *button, *box, *picked, *report;
        int id;
        // Only the alarms box sets ReportEquipCode, and resetSession clears it, so every other
        // case expects it empty.
        const char *code;       // the alarms box stores the code as well
        const char *choice;     // nullptr: the box leaves ReportChoice alone
    };
    const Case cases[] = {
        {"Alarms", "Alarms by Equipment", "alarnmbyEquipment", "PUMP A", "alarms-by-equipment", 1, "P-01", "PUMP A"},
        {"Logs", "Logs By Equipment", "logbyequipment", "boiler", "logs-by-equipment", 2, "", "boiler"},
        {"Parts List", "Parts List By Equipment", "plbtequipment", "PUMP", "parts-list-by-equipment", 1, "", "PUMP"},
        {"Closed Work Orders", "All Closed Work Orders By Equipment", "acwbyequipment", "VALVE",
         "closed-work-orders-by-equipment", 4, "", "VALVE"},
        {"Issued Pm", "Issued PM's By Equipment", "getissuedpm", "PUMP A", "issued-pms-by-equipment", 1, "", nullptr},
        // No check on the PM boxes: a blank finds the first equipment in description order.
        {"Closed PM", "All Closed Issued PM's By Equipment", "getequip", "", "closed-pms-by-equipment", 2, "", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.box);
        started.clear();
        // The session is reset for each case so that no equipment id or code can carry over from
        // the case before.
        resetSession();
        // A marker value that shows which boxes leave ReportChoice alone: the PM boxes leave it as
        // "before".
        session().ReportChoice = QStringLiteral("before");
        clickAnyway(c.tab, c.button);
        screen->setBoxText(c.box, c.picked);
        EXPECT_TRUE(screen->leaveBox(c.box));
        ASSERT_EQ(started.size(), 1u);
        EXPECT_EQ(started[0].name, QLatin1String(c.report));
        EXPECT_EQ(started[0].equipId, c.id);
        EXPECT_EQ(started[0].equipCode, QLatin1String(c.code));
        EXPECT_EQ(started[0].choice, c.choice ? QLatin1String(c.choice) : QLatin1String("before"));
        EXPECT_FALSE(shown(c.box));
    }
    // The cursor the lookup used stays on the description index.
    EXPECT_EQ(screen->tables().equipment(ReportTables::EquipmentForPm).indexName().toLower(), QStringLiteral("equipdesc"));
}

TEST_F(ReportsScreen, OpenWorkOrdersByEquipmentRevealsWithoutFocusing)
{
    QWidget *before = QApplication::focusWidget();
    // This box is revealed but does not take the focus, and nothing starts.
    clickAnyway("Work Orders (Open)", "All Work Orders By Equipment");
    EXPECT_TRUE(shown("getbyequipment"));
    EXPECT_FALSE(hasFocus("getbyequipment"));
    EXPECT_TRUE(started.empty());
    // Its closed twin focuses its box.
    clickAnyway("Closed Work Orders", "All Closed Work Orders By Equipment");
    EXPECT_TRUE(hasFocus("acwbyequipment"));
    (void)before;
}

// The department list has no blank check. Leaving it with no selection is accepted, and the empty
// text overwrites the old choice.
TEST_F(ReportsScreen, UncheckedListsStartWithWhateverTheyHold)
{
    clickAnyway("Employee", "Employee's By Department");
    session().ReportChoice = QStringLiteral("old");
    EXPECT_TRUE(screen->leaveBox("sDBLookupComboBox1"));
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].name, QStringLiteral("employees-by-department"));
    EXPECT_EQ(started[0].choice, QString());
    EXPECT_TRUE(dlg.shown.empty());
}

TEST_F(ReportsScreen, LookupListsAreReadLiveFromTheirTables)
{
    clickAnyway("Employee", "Employee's By Department");
    auto *list = qobject_cast<QComboBox *>(screen->box("sDBLookupComboBox1"));
    ASSERT_NE(list, nullptr);
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        entries << list->itemText(i);
    EXPECT_EQ(entries, (QStringList{"ELECTRICAL", "PRODUCTION"}));
    // The list opens with no entry selected, so its text is empty until the user picks one.
    EXPECT_EQ(list->currentText(), QString());

    // The row is added after the list was filled, so only refillList can show it. The count goes
    // from 2 to 3, and the new row sorts first.
    addRow(*t.db, "department", {{"department", "BOILER HOUSE"}});
    screen->setBoxText("sDBLookupComboBox1", "PRODUCTION");
    screen->refillList("sDBLookupComboBox1");
    EXPECT_EQ(list->count(), 3);
    EXPECT_EQ(list->itemText(0), QStringLiteral("BOILER HOUSE"));
    // Refilling keeps the entry that was picked.
    EXPECT_EQ(list->currentText(), QStringLiteral("PRODUCTION"));   // the choice is kept
}

TEST_F(ReportsScreen, LeavingABlankBoxByMovingTheFocusBringsItBack)
{
    clickAnyway("Work Orders (Open)", "All Work Orders By Trade");
    ASSERT_TRUE(hasFocus("getbytrade"));
    // Moving the focus away leaves the box as a focus change would. QTRY_COMPARE keeps the event
    // loop running until the refusal appears, then the focus is expected back in the box.
    screen->closeButton()->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(dlg.texts().size(), 1);
    EXPECT_EQ(dlg.last(), QStringLiteral("Blank Trade.  Please re-select a Trade from list."));
    EXPECT_TRUE(hasFocus("getbytrade"));

    // With a trade picked, leaving the box starts the report and hides the box.
    screen->setBoxText("getbytrade", "FITTER");
    screen->closeButton()->setFocus(Qt::TabFocusReason);
    // With a value picked, the same focus change starts the report and hides the box; QTRY waits
    // for the start to be recorded.
    QTRY_COMPARE(started.size(), size_t(1));
    EXPECT_EQ(started[0].name, QStringLiteral("open-work-orders-by-trade"));
    EXPECT_EQ(started[0].choice, QStringLiteral("FITTER"));
    EXPECT_FALSE(shown("getbytrade"));
}

TEST_F(ReportsScreen, EveryReportIsReachedFromItsButtonAndBoxes)
{
    // For each report the screen starts: its button, then each box it shows given a valid
    // value and left, starts exactly that report, with the parameters the command line stores
    // for the same values through the same rule (a machine as the list shows one: the command
    // line takes only a name that is one machine's).
    const QMap<QString, QString> listValue = {
        {"department", "PRODUCTION"}, {"trades", "FITTER"}, {"employee", "JOHN SMITH"}, {"supplier", "BOLTS INC"},
        {"location", "MILL"}, {"wotype", "REPAIR"}, {"failurecode", "WORN"}, {"equipment", "BOILER"}};
    int reached = 0;
    for (const ReportEntry &e : reportCatalogue()) {
        const Starter *s = e.starterOn(Screen::Reports);
        if (!s)
            continue;
        SCOPED_TRACE(qPrintable(e.name));
        started.clear();
        resetSession();
        // Label reports ask two questions through input dialogs, so the answers are queued before
        // the click: the sheet, then the position to start from.
        if (e.decl.asksLabelSheet) {   // a sheet of labels: which sheet, and from where on it
            dlg.inputAnswers.push_back(QStringLiteral("a4-3x8"));
            dlg.inputAnswers.push_back(QStringLiteral("1"));
        }
        clickAnyway(s->tab, s->button);
        BoxValues values;
        for (BoxId id : s->boxes) {
            const BoxRule &rule = boxRule(id);
            ASSERT_TRUE(started.empty());
            // From-dates get 02/01/2024 and every other date gets 02/29/2024. A list box gets the
            // value for its lookup table, and the ASSERT names any table that has none in
            // listValue.
            const QString value = rule.kind == BoxKind::Date ? (rule.sets & ParamFrom ? QStringLiteral("02/01/2024")
                                                                                      : QStringLiteral("02/29/2024"))
                                                             : listValue.value(rule.listTable);
            ASSERT_FALSE(value.isEmpty()) << qPrintable(rule.listTable);
            (rule.sets & ParamFrom ? values.from
             : rule.sets & ParamTo ? values.to
             : rule.sets & ParamEquipId ? values.equipment
             : rule.sets & ParamAltChoice ? values.altChoice
                                          : values.choice) = value;
            screen->setBoxText(rule.name, value);
            EXPECT_TRUE(screen->leaveBox(rule.name));
        }
        // Only the last box starts the report, exactly once; every earlier box was checked to
        // leave started empty.
        ASSERT_EQ(started.size(), 1u);
        EXPECT_EQ(started[0].name, e.name);
        // An unavailable family still starts, but without a built report.
        EXPECT_EQ(started[0].built, e.available());
        ++reached;

        // The command line's way: the same values through the same boxes.
        const Started byScreen = started[0];
        resetSession();
        // A separate ReportTables on the same database, so the replay shares no cursor position
        // with the screen.
        ReportTables tables(*t.db);
        const BoxesLeft left = leaveBoxesWith(e, values, tables);
        EXPECT_TRUE(left.accepted);
        const Session &ss = session();
        // The command line must store the same from and to keys, choices, machine id and code as
        // the screen did for the same values.
        EXPECT_EQ(ss.ReportFromKey, byScreen.from);
        EXPECT_EQ(ss.ReportToKey, byScreen.to);
        EXPECT_EQ(ss.ReportChoice, byScreen.choice);
        EXPECT_EQ(ss.ReportAltChoice, byScreen.alt);
        EXPECT_EQ(ss.ReportEquipId, byScreen.equipId);
        EXPECT_EQ(ss.ReportEquipCode, byScreen.equipCode);
    }
    // Every one of the 69 starters on the screen was reached.
    EXPECT_EQ(reached, 69);
}

TEST_F(ReportsScreen, DateBoxesTakeADatePickedFromTheCalendar)
{
    clickAnyway("Alarms", "Alarm By Date");
    auto *edit = qobject_cast<QLineEdit *>(screen->box("abdstartdate"));
    ASSERT_NE(edit, nullptr);
    // The calendar is opened by an action attached to the date edit and named after the box with
    // "Calendar" added.
    QAction *pick = edit->findChild<QAction *>(QStringLiteral("abdstartdateCalendar"));
    ASSERT_NE(pick, nullptr);
    pick->trigger();
    // Triggering the action creates the calendar as a child of the edit; a click on a date writes
    // it into the mask as month/day/year.
    auto *calendar = edit->findChild<QCalendarWidget *>();
    ASSERT_NE(calendar, nullptr);
    emit calendar->clicked(QDate(2024, 2, 29));
    EXPECT_EQ(screen->boxText("abdstartdate"), QStringLiteral("02/29/2024"));
    // Picking a date only fills the box; the report starts when the box is left, with the key
    // "20240229".
    EXPECT_TRUE(started.empty());   // the pick alone does not leave the box
    EXPECT_TRUE(screen->leaveBox("abdstartdate"));
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].from, QStringLiteral("20240229"));
}
