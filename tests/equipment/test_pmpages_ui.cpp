// The three PM tabs of the equipment screen: a new master PM stored at once with its machine,
// an issue run started from the "  Issued PM's" tab (the neutral choice after it, the rows in
// the grid, the "Sorry" message once), the trades cost entered on "  Closed PM's", and the
// tabs read-only without the right to PMs.
#include <gtest/gtest.h>
#include "../widgets/widgetfixture.h"
#include "app/helpers.h"
#include "app/screens.h"
#include "app/session.h"
#include "equipment/equipscrn.h"
#include "equipment/issuedpmpage_ui.h"
#include "equipment/masterpmpage_ui.h"
#include "reports/reportrun.h"
#include "widgets/dbcheckbox.h"
#include "widgets/dbedit.h"
#include "widgets/dbnavigator.h"
#include <QCheckBox>
#include <QRadioButton>
#include <QSqlQuery>

using namespace tamsel;
using tamsel::test::WidgetFixture;


namespace {

using tamsel::test::scalar;

struct PmScreen {
    WidgetFixture f;
    std::unique_ptr<Tequipmentscreen> screen;
    int sheetsRuns = 0;
    PmScreen()
    {
        resetSession();
        session().CurrentUserName = "ANNA PLANNER";
        for (Right r : {Right::inassets, Right::inpm})
            session().Rights.set(r, true);
        setClock([] { return QDateTime(QDate(2024, 3, 5), QTime(7, 0)); });
        using tamsel::test::addRow;
        addRow(*f.t.db, "equipment", {{"equipcode", "DEB-IF-001  "}, {"description", "DEBARKER INFEED  "}});
        addRow(*f.t.db, "masterpm", {{"equipid", "1"}, {"pmname", "GREASE"}, {"startdate", "02/27/2024"},
                                     {"freqnum", "7"}, {"duration", "2"}});
        screen = std::make_unique<Tequipmentscreen>(*f.t.db, &f.window);
        // The output options answered: the rows are written, then the sheets laid out.
        screen->setReportRunner([this](const reports::Report &r) {
            if (r.write)
                r.write();
            reports::buildDocument(r);
            ++sheetsRuns;
        });
    }
    ~PmScreen()
    {
        screen.reset();
        setClock({});
        resetSession();
        clearScreens();
    }
    int rows(const char *table) { return scalar(*f.t.db, QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt(); }
};

} // namespace

TEST(PmTabs, ANewMasterPmIsStoredAtOnceWithItsMachine)
{
    PmScreen s;
    MasterPmPage *page = s.screen->page<MasterPmPage>();
    ASSERT_TRUE(page->navigator()->click(DbNavigator::Insert));
    EXPECT_EQ(s.rows("masterpm"), 2);
    EXPECT_EQ(scalar(*s.f.t.db, "SELECT codedesc FROM masterpm ORDER BY mpmid DESC").toString(),
              "DEB-IF-001 - DEBARKER INFEED");
    EXPECT_EQ(scalar(*s.f.t.db, "SELECT equipid FROM masterpm ORDER BY mpmid DESC").toInt(), 1);
    // A post writes the machine again (here over a text typed into it by another tool).
    s.f.t.db->exec("UPDATE masterpm SET codedesc = 'OLD'");
    TableCursor *pm = s.screen->table("masterpm");
    pm->refresh();
    ASSERT_TRUE(page->navigator()->click(DbNavigator::Edit));
    pm->field("pmname").setAsString("CHANGED");
    ASSERT_TRUE(page->navigator()->click(DbNavigator::Post));
    EXPECT_EQ(scalar(*s.f.t.db, "SELECT codedesc FROM masterpm WHERE pmname = 'CHANGED'").toString(),
              "DEB-IF-001 - DEBARKER INFEED");
}

TEST(PmTabs, AnIssueRunFromTheTabReturnsToTheNeutralChoiceAndSaysSorryOnce)
{
    PmScreen s;
    IssuedPmPage *page = s.screen->page<IssuedPmPage>();
    page->choice(0)->click();
    EXPECT_EQ(s.sheetsRuns, 1);
    EXPECT_EQ(s.rows("pmissue"), 1);
    EXPECT_TRUE(page->choice(2)->isChecked());
    EXPECT_EQ(s.screen->table("pmissue")->recordCount(), 1);   // the grid's cursor shows it
    EXPECT_TRUE(s.f.dlg.texts().isEmpty()) << s.f.dlg.texts().join('|').toStdString();

    // Tomorrow nothing is due: the message once, no row.
    page->choice(1)->click();
    EXPECT_EQ(s.rows("pmissue"), 1);
    EXPECT_EQ(s.f.dlg.texts("message"), QStringList({"Sorry, there does not seem to be any PM's to print."}));
    EXPECT_TRUE(page->choice(2)->isChecked());
}

TEST(PmTabs, WithoutTheRightToPmsTheTabsRefuseAndRecordIt)
{
    PmScreen s;
    session().Rights.set(Right::inpm, false);
    const int refusals = s.rows("exception");
    s.screen->page<IssuedPmPage>()->choice(0)->click();
    EXPECT_EQ(s.rows("pmissue"), 0);
    EXPECT_EQ(s.sheetsRuns, 0);
    EXPECT_FALSE(s.screen->page<MasterPmPage>()->navigator()->click(DbNavigator::Insert));
    EXPECT_EQ(s.rows("masterpm"), 1);
    EXPECT_EQ(s.f.dlg.texts("error"), QStringList({"Insufficient Rights. See your Administrator.",
                                                   "Insufficient Rights. See your Administrator."}));
    EXPECT_EQ(s.rows("exception"), refusals + 2);
    EXPECT_TRUE(scalar(*s.f.t.db, "SELECT COUNT(*) FROM exception WHERE excep_thing LIKE '%tried entering Issed PM Data.'")
                    .toInt() == 1);
    EXPECT_TRUE(scalar(*s.f.t.db, "SELECT COUNT(*) FROM exception WHERE excep_thing LIKE '%tried entering Master PM Data.'")
                    .toInt() == 1);
}

TEST(PmTabs, TheCatchUpBoxIssuesAMissedPmAndClosingItRecordsTheDay)
{
    PmScreen s;
    setClock([] { return QDateTime(QDate(2024, 3, 7), QTime(7, 0)); });   // the run of 03/05 was missed
    IssuedPmPage *page = s.screen->page<IssuedPmPage>();
    page->choice(0)->click();
    EXPECT_EQ(s.rows("pmissue"), 0);   // not due today
    page->catchUpBox()->setChecked(true);
    page->choice(0)->click();
    ASSERT_EQ(s.rows("pmissue"), 1);
    EXPECT_EQ(scalar(*s.f.t.db, "SELECT dueday FROM pmissue").toString(), "2024-03-05");
    EXPECT_EQ(s.f.dlg.texts("message").value(1),
              "PM's issued: 1.\nIssued late: DEB-IF-001 - GREASE: OVERDUE since 03/05/2024, 1 occurrence missed");

    auto *close = s.screen->findChild<DbCheckBox *>("sDBCheckBox3");
    ASSERT_NE(close, nullptr);
    TableCursor *pm = s.screen->table("pmissue");
    pm->refresh();
    close->click();
    ASSERT_TRUE(close->isChecked());
    pm->post();
    EXPECT_EQ(scalar(*s.f.t.db, "SELECT closeday FROM pmissue").toString(), "2024-03-07");
    close->click();
    pm->post();
    EXPECT_TRUE(scalar(*s.f.t.db, "SELECT closeday FROM pmissue").isNull());
}
