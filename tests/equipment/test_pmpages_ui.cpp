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
#include "widgets/dbgrid.h"
#include "widgets/dblookupcombo.h"
#include "equipment/equippage_ui.h"
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QTabWidget>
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

namespace {

void clickRow(DbGrid *grid, int row)
{
    QApplication::processEvents();
    const QRect r = grid->visualRect(grid->model()->index(row, 0));
    ASSERT_TRUE(r.isValid()) << "row " << row << " is not on screen";
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
}

} // namespace

// "  Closed PM's": the issued PM clicked in the grid is the one closed, costed and given
// notes; a tradesman chosen by mistake is cleared by the empty choice; the cost shows two
// decimals, and entering it without the right is refused and recorded.
TEST(PmTabs, ClosedPmsWorkOnTheIssuedPmPickedInTheGrid)
{
    PmScreen s;
    using tamsel::test::addRow;
    addRow(*s.f.t.db, "pmissue", {{"equipid", "1"}, {"pmname", "GREASE"}, {"closeinfo", "FIRST"}});
    addRow(*s.f.t.db, "pmissue", {{"equipid", "1"}, {"pmname", "OIL"}, {"closeinfo", "SECOND"}});
    addRow(*s.f.t.db, "employee", {{"emp_name", "CARL FITTER"}, {"emp_stpay", "20"}});
    session().ScreenSelector = 0;
    s.screen->show();
    s.screen->pages()->setCurrentIndex(int(EquipTab::ClosedPM));
    EquipPage *page = s.screen->page(EquipTab::ClosedPM);
    TableCursor *pm = s.screen->table("pmissue");
    pm->refresh();
    ASSERT_TRUE(page->grid()->isEnabled());
    clickRow(page->grid(), 1);
    EXPECT_EQ(qobject_cast<QPlainTextEdit *>(s.screen->control("pmissue", "closeinfo"))->toPlainText(), "SECOND");

    // The tradesman: chosen, then cleared by the empty entry at the top of the list.
    auto *trades = qobject_cast<DbLookupCombo *>(s.screen->control("pmissue", "trades1"));
    ASSERT_EQ(trades->entries().value(0), QString());
    trades->choose("CARL FITTER");
    trades->choose(QString());
    auto *close = qobject_cast<QCheckBox *>(s.screen->control("pmissue", "pmclose"));
    close->click();
    ASSERT_TRUE(page->navigator()->click(DbNavigator::Post));
    EXPECT_EQ(scalar(*s.f.t.db, "SELECT group_concat(pmname) FROM pmissue WHERE pmclose = 'True' OR pmclose = 1").toString(),
              "OIL");
    EXPECT_EQ(scalar(*s.f.t.db, "SELECT COALESCE(trades1, '') FROM pmissue WHERE pmname = 'OIL'").toString(), "");

    // The trades cost, entered: two decimals on the issued PM picked.
    QWidget *cost = s.screen->control("pmissue", "totcost");
    cost->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(s.screen->edit("pmissue", "totcost")->text(), "0.00");
    EXPECT_FALSE(scalar(*s.f.t.db, "SELECT totcost FROM pmissue WHERE pmname = 'OIL'").isNull());
    EXPECT_TRUE(scalar(*s.f.t.db, "SELECT totcost FROM pmissue WHERE pmname = 'GREASE'").isNull());

    // Without the right: refused and recorded, nothing written.
    session().Rights.set(Right::inpm, false);
    clickRow(page->grid(), 0);
    const int refusals = s.rows("exception");
    s.screen->control("pmissue", "closeinfo")->setFocus();
    QApplication::processEvents();
    s.f.dlg.clear();
    cost->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(s.f.dlg.texts("error"), QStringList{"Insufficient Rights. See your Administrator."});
    EXPECT_EQ(s.rows("exception"), refusals + 1);
    EXPECT_TRUE(scalar(*s.f.t.db, "SELECT totcost FROM pmissue WHERE pmname = 'GREASE'").isNull());
    s.screen->closeScreen();
}

// The run of Issue PM's takes what is typed on the master PM list first: posted when it
// can be, the run refused with the error (naming the field by its label) when not.  The
// "Sorry" message shows whenever nothing was issued, also when a master PM was passed over.
TEST(PmTabs, AnIssueRunPostsTheMasterPmBeingTypedFirst)
{
    PmScreen s;
    session().ScreenSelector = 4;
    s.screen->show();
    EXPECT_EQ(s.screen->edit("masterpm", "duration")->text(), "2.00");
    QTest::keyClicks(s.screen->edit("masterpm", "pmname"), " AND OIL");
    IssuedPmPage *issued = s.screen->page<IssuedPmPage>();
    issued->choice(0)->click();
    EXPECT_EQ(scalar(*s.f.t.db, "SELECT pmname FROM masterpm").toString(), "GREASE AND OIL");
    EXPECT_EQ(scalar(*s.f.t.db, "SELECT pmname FROM pmissue").toString(), "GREASE AND OIL");
    EXPECT_EQ(s.screen->table("masterpm")->state(), TableCursor::State::Browse);

    // A number the field cannot take: the run is refused, the error names the field's label.
    s.screen->pages()->setCurrentIndex(int(EquipTab::MasterPM));
    DbEdit *days = s.screen->edit("masterpm", "freqnum");
    days->selectAll();
    QTest::keyClicks(days, "weekly");
    s.f.dlg.clear();
    issued->choice(0)->click();
    EXPECT_EQ(s.f.dlg.texts("error"),
              QStringList{"\"weekly\" is not a valid whole number for the field \"How Many days?\"."});
    EXPECT_EQ(s.rows("pmissue"), 1);
    EXPECT_EQ(s.sheetsRuns, 1);
    days->selectAll();
    QTest::keyClicks(days, "0");
    ASSERT_TRUE(s.screen->page(EquipTab::MasterPM)->postPending());

    // Every master PM passed over (interval 0), none issued: "Sorry" all the same.
    s.f.dlg.clear();
    issued->choice(1)->click();
    EXPECT_EQ(s.rows("pmissue"), 1);
    EXPECT_TRUE(s.f.dlg.texts("message").contains("Sorry, there does not seem to be any PM's to print."))
        << s.f.dlg.texts().join('|').toStdString();
    s.screen->closeScreen();
}
