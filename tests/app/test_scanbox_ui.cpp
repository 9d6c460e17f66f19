// "Scan or type a code" on the main screen, typed as a keyboard-wedge scanner types: the code,
// then Enter.  A machine's code opens it on the equipment screen, a stock number its item on
// the inventory screen, each behind the right its screen's button asks; an unknown code is
// said so; a refused scan leaves nothing behind for the next opening.
#include "shellfixture.h"
#include "app/access.h"
#include "app/mainscrn.h"
#include "app/scancode.h"
#include "app/screens.h"
#include "equipment/equipscrn.h"
#include "stores/inventoryscrn.h"
#include <QApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace tamsel;

namespace {

class ScanBox : public tamsel::test::ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        clearScreens();
        clearScreenRecords();
        using tamsel::test::addRow;
        addRow(db(), "equipment", {{"equipcode", "PUMP-7"}, {"description", "FEED PUMP"}});
        addRow(db(), "equipment", {{"equipcode", "PUMP-8"}, {"description", "RETURN PUMP"}});
        addRow(db(), "equipment", {{"equipcode", "FAN-1"}, {"description", "EXHAUST FAN"}});
        addRow(db(), "inventory", {{"inv_number", "1001"}, {"inv_short_desc", "BEARING 6205"}});
        addRow(db(), "inventory", {{"inv_number", "A-77"}, {"inv_short_desc", "V-BELT"}});
        main = std::make_unique<Tmainscreen>(db());
        main->setLoginOnFirstShow(false);
        main->setTerminate([] {});
        registerScreen(ScreenId::Equipment, makeModalScreen<Tequipmentscreen>(db(), main.get()));
        registerScreen(ScreenId::Inventory, makeModalScreen<Tinventoryscreen>(db(), main.get()));
        session().CurrentUserName = "KOLVRAND";
    }
    void TearDown() override
    {
        main.reset();
        clearScreens();
        clearScreenRecords();
        ShellTest::TearDown();
    }

    // What opened (the screen's class and the code of the record in hand, its tab), when the
    // code is typed into the box and Enter pressed.
    QString scan(const QString &typed)
    {
        QString opened;
        // A timer of this call's own: when no screen opens it never fires later, elsewhere.
        QTimer closer;
        closer.setSingleShot(true);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            QWidget *w = QApplication::activeModalWidget();
            if (auto *e = qobject_cast<Tequipmentscreen *>(w)) {
                opened = "equipment " + e->equipment()->field("equipcode").asString().trimmed() + " tab " +
                         QString::number(e->pages()->currentIndex());
                e->reject();
            } else if (auto *i = qobject_cast<Tinventoryscreen *>(w)) {
                opened = "inventory " + i->inventory()->field("inv_number").asString().trimmed();
                i->reject();
            }
        });
        closer.start(0);
        auto *box = main->findChild<QLineEdit *>("scanbox");
        box->setFocus();
        QTest::keyClicks(box, typed);
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_TRUE(box->text().isEmpty());   // ready for the next scan
        return opened;
    }

    std::unique_ptr<Tmainscreen> main;
};

} // namespace

TEST_F(ScanBox, OpensTheMachineOrItemBehindItsScreensRight)
{
    auto *box = main->findChild<QLineEdit *>("scanbox");
    ASSERT_NE(box, nullptr);
    main->show();
    struct Case { const char *typed; std::vector<Right> rights; const char *opens; const char *says; };
    const Case cases[] = {
        {"PUMP-8", {Right::inassets}, "equipment PUMP-8 tab 0", ""},
        {"  fan-1 ", {Right::inassets}, "equipment FAN-1 tab 0", ""},   // blanks and case as a hand types them
        {"A-77", {Right::ininventory}, "inventory A-77", ""},
        {"1001", {Right::ininventory}, "inventory 1001", ""},
        {"NO-SUCH-CODE", {Right::inassets, Right::ininventory}, "", "No machine or stores item has the code \"NO-SUCH-CODE\"."},
        // No way around a right: the screen's own refusal, recorded as its button records it.
        {"PUMP-7", {Right::ininventory}, "", "Insufficient Rights. See your Administrator."},
        {"A-77", {Right::inassets}, "", "Insufficient Rights. See your Administrator."},
    };
    for (const Case &c : cases) {
        session().Rights.setAll(false);
        for (Right r : c.rights)
            session().Rights.set(r, true);
        dlg.clear();
        EXPECT_EQ(scan(c.typed), c.opens) << c.typed;
        EXPECT_EQ(dlg.last(), c.says) << c.typed;
    }
    EXPECT_EQ(exceptionRows().size(), 2);
    EXPECT_TRUE(exceptionRows().first().contains("tried entering Equipment Data.")) << exceptionRows().first().toStdString();

    // A refused scan leaves no machine waiting: the next opening from the button shows the
    // machine the screen stood on.
    session().Rights.setAll(false);
    session().Rights.set(Right::ininventory, true);
    EXPECT_EQ(scan("PUMP-7"), "");
    session().Rights.set(Right::inassets, true);
    QString opened;
    QTimer closer;
    closer.setSingleShot(true);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto *e = qobject_cast<Tequipmentscreen *>(QApplication::activeModalWidget())) {
            opened = e->equipment()->field("equipcode").asString().trimmed();
            e->reject();
        }
    });
    closer.start(0);
    QTest::mouseClick(main->findChild<QToolButton *>("sBitBtn10"), Qt::LeftButton);
    EXPECT_EQ(opened, "FAN-1");
    // An empty Enter does nothing.
    dlg.clear();
    EXPECT_EQ(scan(""), "");
    EXPECT_TRUE(dlg.shown.empty());
}

TEST_F(ScanBox, TheCodeRuleFindsMachinesFirstThenItems)
{
    using tamsel::test::addRow;
    addRow(db(), "inventory", {{"inv_number", "PUMP-7"}, {"inv_short_desc", "SPARE PUMP"}});
    EXPECT_EQ(findScannedCode(db(), "PUMP-7").kind, ScannedCode::Kind::Machine);
    EXPECT_EQ(findScannedCode(db(), "1001").kind, ScannedCode::Kind::StockItem);
    EXPECT_EQ(findScannedCode(db(), "1001").item.description, "BEARING 6205");
    EXPECT_FALSE(findScannedCode(db(), "   "));
    EXPECT_FALSE(findScannedCode(db(), "PUMP"));   // no prefix match: a scan names one thing
}
