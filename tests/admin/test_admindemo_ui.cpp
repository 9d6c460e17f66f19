// The four administration screens over the demo plant: each walks its rows without a
// message, and a demo user whose record is edited on the employee screen still logs in
// with the password the demo gave.
#include <gtest/gtest.h>
#include "../widgets/widgetfixture.h"
#include "admin/INCIDENTSCRN.h"
#include "admin/companyscrn.h"
#include "admin/dailylogscrn.h"
#include "admin/employeescrn.h"
#include "app/access.h"
#include "app/demoplant.h"
#include "app/session.h"
#include "app/settings.h"
#include "widgets/dbedit.h"
#include "widgets/dbmemo.h"
#include "widgets/dbnavigator.h"

#include <QPushButton>

using namespace tamsel;
using tamsel::test::TempDb;

TEST(AdminScreensOnTheDemoPlant, EveryScreenWalksItsRowsWithoutAMessage)
{
    TempDb t;
    ScriptedDialogs dlg;
    setDialogs(&dlg);
    resetSession();
    AppPaths p = resolveAppPaths(StartOptions{});
    p.settingsFile = t.file("tamsel.INI");
    setAppPaths(p);
    fillDemoPlant(*t.db, QDate(2026, 12, 1));

    Temployeescreen employees(*t.db);
    Tcompanyscreen company(*t.db);
    Tdailylogscreen daily(*t.db);
    Tincidentscreen incidents(*t.db);
    // screen, its navigator, its table, rows the demo gives at least
    const std::vector<std::tuple<QDialog *, DbNavigator *, TableCursor *, int>> screens = {
        {&employees, employees.navigator(), employees.employee(), 4},
        {&company, company.navigator(), company.company(), 1},
        {&daily, daily.navigator(), daily.dailylog(), 1},
        {&incidents, incidents.navigator(), incidents.incident(), 1}};
    for (const auto &[screen, nav, cursor, rows] : screens) {
        SCOPED_TRACE(screen->objectName().toStdString());
        screen->show();
        QApplication::setActiveWindow(screen);
        ASSERT_TRUE(QTest::qWaitForWindowActive(screen));
        EXPECT_GE(cursor->recordCount(), rows);
        int walked = 1;
        cursor->first();
        while (nav->isButtonEnabled(DbNavigator::Next) && nav->click(DbNavigator::Next) && !cursor->eof())
            ++walked;
        EXPECT_GE(walked, cursor->recordCount() == 1 ? 1 : 2);
        // Moving through the controls (every exit handler runs) changes nothing.
        for (QWidget *w : screen->findChildren<QWidget *>())
            if (w->isVisible() && w->isEnabled() && w->focusPolicy() != Qt::NoFocus)
                w->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        EXPECT_TRUE(dlg.shown.empty()) << dlg.last().toStdString();
        screen->reject();
        EXPECT_FALSE(screen->isVisible());
        EXPECT_TRUE(dlg.shown.empty()) << dlg.last().toStdString();
    }

    // The supervisor's address changes on the employee screen; the demo password still works.
    TableCursor *emp = employees.employee();
    for (emp->first(); !emp->eof() && emp->field("emp_name").asString() != "DORA SUPERVISOR"; emp->next()) {
    }
    ASSERT_FALSE(emp->eof());
    employees.show();
    QApplication::setActiveWindow(&employees);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&employees));
    employees.addressEdit()->setFocus();
    QTest::keyClicks(employees.addressEdit(), "7 ridge road");
    employees.closeButton()->click();
    EXPECT_TRUE(dlg.shown.empty()) << dlg.last().toStdString();
    EXPECT_TRUE(login(*t.db, "SUPER", "SUPER2026", dlg));
    EXPECT_EQ(session().CurrentUserName, "DORA SUPERVISOR");
    EXPECT_TRUE(session().Rights.has(Right::indaily));

    setDialogs(nullptr);
    resetSession();
}
