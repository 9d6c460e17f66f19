// The equipment screen's Meters tab (readings entered through the reading rule, a refused one
// shown in the error box and kept out) and the master PM's meter choices with the expected due
// day on the Master PM tab; a PM counted from the closing takes its next due value when it is
// closed on the Closed PM's tab.
#include <gtest/gtest.h>
#include "../widgets/widgetfixture.h"
#include "app/helpers.h"
#include "app/session.h"
#include "app/screens.h"
#include "equipment/equipscrn.h"
#include "equipment/masterpmpage_ui.h"
#include "equipment/meters.h"
#include "equipment/meterspage_ui.h"
#include "equipment/pmissue.h"
#include "widgets/dbcheckbox.h"
#include "widgets/dbgrid.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

using namespace tamsel;
using tamsel::test::WidgetFixture;
using tamsel::test::scalar;

// Readings must rise unless the reset box marks a new meter; the master PM's outlook must name the
// meter and the count against its interval.
TEST(MetersTab, ReadingsGoThroughTheRuleAndTheMasterPmCountsOnAMeter)
{
    WidgetFixture f;
    resetSession();
    session().CurrentUserName = "ANNA PLANNER";
    session().Rights.setAll(true);
    // A fixed clock keeps the reading times and the outlook's expected day the same on every run.
    setClock([] { return QDateTime(QDate(2026, 3, 20), QTime(7, 0)); });
    Database &db = *f.t.db;
    tamsel::test::addRow(db, "equipment", {{"equipcode", "CMP-1"}, {"description", "AIR COMPRESSOR"}});
    const qint64 hours = addMeter(db, 1, "HOURS", "hours").id;
    // Ten readings, one per day, climbing by 10 from 10 to 100, so the newest is 100.
    for (int d = 1; d <= 10; ++d)
        addMeterReading(db, hours, 10.0 * d, QDateTime(QDate(2026, 3, d + 9), QTime(6, 0)), false, "PLC");
    tamsel::test::addRow(db, "masterpm", {{"equipid", "1"}, {"pmname", "SERVICE"}, {"codedesc", "CMP-1 - AIR COMPRESSOR"}});
    {
        Tequipmentscreen screen(db, &f.window);
        screen.pages()->setCurrentWidget(screen.page(EquipTab::Meters));
        auto *meters = screen.page<MetersPage>();
        ASSERT_NE(meters, nullptr);
        EXPECT_EQ(meters->titleLine()->text(), " Meters for Equipment AIR COMPRESSOR . ");
        EXPECT_EQ(meters->readingsGrid()->model()->rowCount(), 10);

        // 125 follows 100, so the rule accepts it; the grid grows to 11 rows and the edit is
        // emptied for the next entry.
        meters->readingEdit()->setText("125");
        meters->readAtEdit()->setDateTime(QDateTime(QDate(2026, 3, 20), QTime(6, 30)));
        EXPECT_TRUE(meters->enterReading());
        EXPECT_EQ(meters->readingsGrid()->model()->rowCount(), 11);
        EXPECT_TRUE(meters->readingEdit()->text().isEmpty());

        // The dialog log is emptied so last() can only be the message from this refusal.
        f.dlg.clear();
        meters->readingEdit()->setText("50");
        meters->readAtEdit()->setDateTime(QDateTime(QDate(2026, 3, 20), QTime(6, 45)));
        // 50 is below the 125 just stored, so the rule refuses it and nothing is written.
        EXPECT_FALSE(meters->enterReading());
        EXPECT_TRUE(f.dlg.last().contains("lower than the reading before it")) << f.dlg.last().toStdString();
        // With the reset box checked, the same 50 counts as a new meter's first reading; the table
        // then holds 10 + 1 + 1 = 12 rows.
        meters->resetBox()->setChecked(true);
        EXPECT_TRUE(meters->enterReading());   // a new meter
        EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM meterreading").toInt(), 12);

        // The master PM: by its meter every 200 hours, 125 counted so far.
        screen.pages()->setCurrentWidget(screen.page(EquipTab::MasterPM));
        auto *pm = screen.page<MasterPmPage>();
        pm->dueByChoice()->setCurrentIndex(1);
        // setCurrentIndex does not emit activated in Qt, so the signal is sent by hand to run the
        // page's own handler, which stores the choice.
        emit pm->dueByChoice()->activated(1);
        // Item 0 is the empty choice, which leaves the equipment's single meter at index 1.
        ASSERT_EQ(pm->meterChoice()->count(), 2);
        EXPECT_EQ(pm->meterChoice()->itemText(1), "HOURS (hours)");
        pm->meterChoice()->setCurrentIndex(1);
        emit pm->meterChoice()->activated(1);
        // The interval is written straight to the table, so the screen's cursor is refreshed and
        // showMeterState asked to rebuild the outlook from it.
        db.write([&] { db.exec("UPDATE masterpm SET meterevery = 200"); });
        screen.table("masterpm")->refresh();
        pm->showMeterState();
        EXPECT_EQ(scalar(db, "SELECT dueby FROM masterpm").toString(), "METER");
        EXPECT_EQ(scalar(db, "SELECT meterid FROM masterpm").toLongLong(), hours);
        const QString outlook = pm->outlookLine()->text();
        // Only the prefix of the expected day is checked, since the exact day follows from the
        // reading rate.
        EXPECT_TRUE(outlook.startsWith("Expected 03/2")) << outlook.toStdString();
        EXPECT_TRUE(outlook.contains(" by meter; HOURS: 125 of 200 hours, ")) << outlook.toStdString();
    }
    setClock({});
    resetSession();
    clearScreens();
}

TEST(MetersTab, APmCountedFromTheClosingTakesItsNextDueValueWhenClosedOnTheScreen)
{
    WidgetFixture f;
    resetSession();
    session().CurrentUserName = "ANNA PLANNER";
    session().Rights.setAll(true);
    QDateTime clock(QDate(2026, 3, 20), QTime(7, 0));
    setClock([&clock] { return clock; });
    Database &db = *f.t.db;
    tamsel::test::addRow(db, "equipment", {{"equipcode", "CMP-1"}, {"description", "AIR COMPRESSOR"}});
    const qint64 hours = addMeter(db, 1, "HOURS", "hours").id;
    // A single reading of 520 with an interval of 500, so a PM counted from issue falls due at
    // 1,020.
    addMeterReading(db, hours, 520, QDateTime(QDate(2026, 3, 20), QTime(6, 0)), false, "PLC");
    tamsel::test::addRow(db, "masterpm", {{"equipid", "1"}, {"pmname", "SERVICE"}, {"codedesc", "CMP-1 - AIR COMPRESSOR"},
                                          {"dueby", "METER"}, {"meterid", QString::number(hours)},
                                          {"meterevery", "500"}});
    {
        Tequipmentscreen screen(db, &f.window);
        screen.pages()->setCurrentWidget(screen.page(EquipTab::MasterPM));
        auto *pm = screen.page<MasterPmPage>();
        pm->showMeterState();
        // A blank meterfrom is shown as the reading at issue, the default.
        EXPECT_EQ(pm->meterFromChoice()->currentText(), "The Reading at Issue");   // blank: as always
        pm->meterFromChoice()->setCurrentIndex(1);
        emit pm->meterFromChoice()->activated(1);
        EXPECT_EQ(scalar(db, "SELECT meterfrom FROM masterpm").toString(), "CLOSING");

        // Issuing stores meternext from the reading at issue: 520 + 500 = 1020; closing must later
        // replace it.
        PmIssueRun run(db, 0);
        run.issue();
        ASSERT_EQ(run.issued().size(), 1u);
        EXPECT_EQ(scalar(db, "SELECT meternext FROM masterpm").toDouble(), 1020);
        // These readings fall on either side of the 10:00 closing, so the next due value shows
        // which reading closing used.
        addMeterReading(db, hours, 560, QDateTime(QDate(2026, 3, 21), QTime(9, 0)), false, "PLC");
        addMeterReading(db, hours, 580, QDateTime(QDate(2026, 3, 21), QTime(11, 0)), false, "PLC");

        // Checked closed at 10:00 on 03/21 and stored: 560 then, next due at 1,060.
        clock = QDateTime(QDate(2026, 3, 21), QTime(10, 0));
        screen.pages()->setCurrentWidget(screen.page(EquipTab::ClosedPM));
        TableCursor *issued = screen.table("pmissue");
        issued->refresh();
        // The close checkbox has no accessor and is found by its object name.
        auto *close = screen.findChild<DbCheckBox *>("sDBCheckBox3");
        ASSERT_NE(close, nullptr);
        close->click();
        ASSERT_TRUE(close->isChecked());
        // Posting at 12:00, after the 580 reading, still gives 560 + 500 = 1060, so the checked
        // time decides, not the time of the post.
        clock = QDateTime(QDate(2026, 3, 21), QTime(12, 0));   // stored later: the check counts
        issued->post();
        EXPECT_EQ(scalar(db, "SELECT closeday FROM pmissue").toString(), "2026-03-21");
        EXPECT_EQ(scalar(db, "SELECT meternext FROM masterpm").toDouble(), 1060);
        // The masterpm cursor on the tab is reloaded and carries the new value as well.
        EXPECT_EQ(screen.table("masterpm")->field("meternext").asString(), "1060");   // the tab shows it
        // Another post of the closed PM (its notes) changes nothing more.
        issued->edit();
        issued->field("closeinfo").setValue(QStringLiteral("DONE"));
        issued->post();
        EXPECT_EQ(scalar(db, "SELECT meternext FROM masterpm").toDouble(), 1060);
    }
    // The clock, session and screen registry are cleared so later tests start from defaults.
    setClock({});
    resetSession();
    clearScreens();
}
