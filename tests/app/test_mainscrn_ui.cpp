// The main screen offscreen: what it shows after creation, the notice drop-down, a refused
// button, a registered screen opened with its selector, log-in and log-out, the clock,
// help and compaction; the login screen's fields and buttons.
#include "shellfixture.h"
#include "app/access.h"
#include "app/allscreens_ui.h"
#include "app/loginscrn.h"
#include "app/mainscrn.h"
#include "app/passwords.h"
#include "app/qtdialogs_ui.h"
#include "app/screens.h"
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTabWidget>
#include <QApplication>
#include <QDialog>
#include <QInputDialog>
#include <QToolButton>

using namespace tamsel;

namespace {

// Fixture for the main-screen tests: every test starts and ends with an empty screen registry, and
// each main screen made through makeScreen reports its terminate calls to the counter below.
class MainScreenTest : public tamsel::test::ShellTest {
protected:
    // Counts calls of the terminate callback set in makeScreen. The last test expects 1 after the
    // Close button and 2 after close().
    int terminated = 0;

    void SetUp() override
    {
        ShellTest::SetUp();
        // The registry is emptied after the shell is set up and again before it is torn down, so a
        // screen registered in one test is never opened by the next.
        clearScreens();
    }
    void TearDown() override
    {
        clearScreens();
        ShellTest::TearDown();
    }

    std::unique_ptr<Tmainscreen> makeScreen()
    {
        // The screen is built on the fixture's database; its terminate callback only bumps the
        // counter, and the login on first show is turned off so tests can call show() without the
        // login screen appearing.
        auto m = std::make_unique<Tmainscreen>(db());
        m->setTerminate([this] { ++terminated; });
        m->setLoginOnFirstShow(false);
        return m;
    }

    static QString text(QWidget *w, const char *name)
    {
        // A missing label yields "<no name>" instead of a null dereference, so the comparison
        // fails with a readable value.
        auto *l = w->findChild<QLabel *>(name);
        return l ? l->text() : QString("<no %1>").arg(name);
    }

    void addOpenWorkOrder(const QString &task)
    {
        // Each posted row is an open work order on equipment 1. The first test shows the rows get
        // numbers 1 and 2 in insertion order, and each becomes one line of the notice box.
        TableCursor c(db(), "workorder");
        c.open();
        c.insert();
        c.field("equipid").setAsInteger(1);
        c.field("created").setAsDate(QDate(2013, 5, 1));
        c.field("task").setAsString(task);
        c.field("Closed").setAsBool(false);
        c.post();
    }
};

} // namespace

TEST_F(MainScreenTest, ShowsCaptionLabelsPanelsAndTheNoticeBoard)
{
    // The orders are added before the screen is made, because the notice box is already expected
    // to hold both lines right after creation.
    addOpenWorkOrder("REPLACE BELT");
    addOpenWorkOrder("FIX GUARD");
    auto m = makeScreen();

    EXPECT_EQ(m->windowTitle(), "Tamsel.  A CMMS for the rest of us.  Version : " + FileVersionText());
    EXPECT_EQ(m->centralWidget()->size(), QSize(1199, 666));
    EXPECT_EQ(text(m.get(), "sLabel1"), "Database: " + QDir::toNativeSeparators(t.path));
    EXPECT_EQ(text(m.get(), "sLabel2"), "User : ");
    // The date comes from the fixture's clock, not the real one, so the text is fixed.
    EXPECT_EQ(text(m.get(), "sPanel1"), "Date : Sunday, June 2nd, 2013");
    EXPECT_EQ(text(m.get(), "sPanel4"), "A Computerized Maintenance Management System. Ver: " + FileVersionText());
    EXPECT_EQ(text(m.get(), "sPanel3"), "");
    EXPECT_TRUE(text(m.get(), "sPanel2").startsWith("Tamsel.  A CMMS for the rest of us."));
    EXPECT_EQ(session().DatabaseFilePath, t.path);

    auto *notice = m->findChild<QComboBox *>("noticebox");
    ASSERT_NE(notice, nullptr);
    // Asserted rather than expected, so the itemText calls below never read past the list.
    ASSERT_EQ(notice->count(), 2);
    EXPECT_EQ(notice->itemText(0), "Work Order 1--05/01/2013--REPLACE BELT-- Not completed or Closed.");
    EXPECT_EQ(notice->itemText(1), "Work Order 2--05/01/2013--FIX GUARD-- Not completed or Closed.");
    EXPECT_EQ(notice->currentText(), "");   // the edit part stays empty until a line is chosen
    EXPECT_EQ(notice->lineEdit()->placeholderText(), "");   // not even a grey hint
    EXPECT_TRUE(QFile::exists(appPaths().noticeFile));

    // Every picture button, by the system's control names.
    const std::pair<const char *, const char *> buttons[] = {
        {"sBitBtn10", "Equipment"}, {"sBitBtn11", "Equipment Tree"}, {"sBitBtn14", "Alarms"},
        {"sBitBtn15", "Equipment Log"}, {"sBitBtn16", "Parts List"}, {"sBitBtn17", "Master PM"},
        {"sBitBtn18", "Issue PM's"}, {"sBitBtn19", "Work Orders"}, {"sBitBtn20", "Work Request"},
        {"sBitBtn2", "Pick List"}, {"sBitBtn3", "Company"}, {"sBitBtn4", "Daily Log"},
        {"sBitBtn5", "Employee's"}, {"sBitBtn6", "Incidents"}, {"sBitBtn9", "Supplier"},
        {"sBitBtn7", "Inventory"}, {"sBitBtn8", "Adjust Inventory"}, {"sBitBtn21", "Reports"},
        {"sBitBtn12", "Log In"}, {"sBitBtn13", "Log out"}, {"sBitBtn1", "&Close"}};
    for (const auto &[name, caption] : buttons) {
        auto *b = m->findChild<QToolButton *>(name);
        ASSERT_NE(b, nullptr) << name;
        EXPECT_EQ(b->text(), caption) << name;
        // The Log In, Log out and Close buttons are left out of the size check; every other
        // picture button must be 81 by 93.
        if (QString(name) != "sBitBtn12" && QString(name) != "sBitBtn13" && QString(name) != "sBitBtn1") {
            EXPECT_EQ(b->size(), QSize(81, 93)) << name;
        }
    }
    // The menu: the bar's entries in order.
    QStringList bar;
    for (QAction *a : m->menuBar()->actions())
        bar << a->text();
    EXPECT_EQ(bar, (QStringList{"&File", "&Set Up", "&Admin", "&Equipment", "Equipment &Tree", "&Work Request",
                                "&Reports", "&Help", "A&Bout"}));
    EXPECT_NE(m->findChild<QAction *>("Department1"), nullptr);
    EXPECT_NE(m->findChild<QAction *>("CompactDatabase1"), nullptr);
}

TEST_F(MainScreenTest, RefusedButtonShowsTheErrorAndRecordsTheAttempt)
{
    auto m = makeScreen();
    m->show();
    // A fresh session holds no rights, so the Equipment button is refused.
    QTest::mouseClick(m->findChild<QToolButton *>("sBitBtn10"), Qt::LeftButton);
    EXPECT_EQ(dlg.texts("error"), QStringList{"Insufficient Rights. See your Administrator."});
    // Each exception row is its fields joined by "|": the date, the form that was tried, and the
    // note with the time.
    EXPECT_EQ(exceptionRows(),
              QStringList{"06/02/2013|- tried entering Equipment Data.|Not sufficient rights at - 07:05:09"});
    // The Department menu entry, triggered, writes its own form.
    m->findChild<QAction *>("Department1")->trigger();
    // Compared with last(), so the row from the button click stays first. This row names the Pick
    // List form and has no space after the dash, and both are matched exactly.
    EXPECT_EQ(exceptionRows().last(), "06/02/2013|- tried entering Pick List Data.|Not sufficient rights at -07:05:09");
}

TEST_F(MainScreenTest, HeldRightOpensTheRegisteredScreenOrSaysItIsMissing)
{
    std::vector<int> opened;
    // The Equipment registration records the selector at the moment it opens. Alarms sets it to 1,
    // Work Orders to 8, and the menu entry reuses 8, giving the list 1, 8, 8.
    registerScreen(ScreenId::Equipment, [&] { opened.push_back(session().ScreenSelector); });
    auto m = makeScreen();
    session().CurrentUserName = "Kolvrand";
    session().Rights.setAll(true);

    QTest::mouseClick(m->findChild<QToolButton *>("sBitBtn14"), Qt::LeftButton);   // Alarms
    QTest::mouseClick(m->findChild<QToolButton *>("sBitBtn19"), Qt::LeftButton);   // Work Orders
    m->findChild<QAction *>("Equipment1")->trigger();                               // selector unchanged
    EXPECT_EQ(opened, (std::vector<int>{1, 8, 8}));

    // Work Request has no registered screen here, so a plain message appears and no exception row
    // is written.
    QTest::mouseClick(m->findChild<QToolButton *>("sBitBtn20"), Qt::LeftButton);
    EXPECT_EQ(dlg.texts("message"), QStringList{"The Work Request screen is not available in this version."});
    EXPECT_TRUE(exceptionRows().isEmpty());
}

TEST_F(MainScreenTest, CommandsOpenTheScreensBuiltSoFar)
{
    // The program's own registry: the pick-list screen on the list its command names, the
    // reports screen for "Reports" and for "Pick List" held through the reports right alone,
    // and the company, daily-log, employee and incident screens.
    auto m = makeScreen();
    registerAllScreens();
    // The tree screens load the equipment outline when they are created (a missing one is
    // reported): an empty outline here.
    {
        QFile outline(appPaths().equipListFile);
        ASSERT_TRUE(outline.open(QIODevice::WriteOnly));
        outline.write("\xFF\xFE", 2);
    }
    // Builds every registered screen as a child of the main screen before any command runs.
    createRegisteredScreens(db(), m.get());
    // handler is the name given to runCommand, rights are the only rights held, opens is the
    // expected class name without its namespace, and tab is the expected tab index or -1 to skip
    // that check.
    struct Case { const char *handler; std::vector<Right> rights; const char *opens; int tab; };
    const Case cases[] = {
        {"sBitBtn2Click", {Right::inpicklist}, "Tpicklistscreen", 0},
        {"WarrantyTypes1Click", {Right::inpicklist}, "Tpicklistscreen", 6},
        {"sBitBtn2Click", {Right::inreports}, "Treportsscreen", -1},
        {"Reports1Click", {Right::inreports}, "Treportsscreen", -1},
        {"sBitBtn3Cli", {Right::incompany}, "Tcompanyscreen", -1},
        {"Company1Click", {Right::incompany}, "Tcompanyscreen", -1},
        {"sBitBtn4Click", {Right::indaily}, "Tdailylogscreen", -1},
        {"DailyLog1Click", {Right::inhiddendb}, "Tdailylogscreen", -1},
        {"sBitBtn5Click", {Right::inemployee}, "Temployeescreen", -1},
        {"Employees1Click", {Right::inemployee}, "Temployeescreen", -1},
        {"sBitBtn6Click", {Right::inincident}, "Tincidentscreen", -1},
        {"sBitBtn11Click", {Right::inassets}, "Tequiptree", -1},
        {"EquipmentTree1Click", {Right::inassets}, "Tequiptree", -1},
        {"sBitBtn20Click", {Right::inworkreq}, "Tworrequestscreen", -1},
        {"WorkRequest1Click", {Right::inworkreq}, "Tworrequestscreen", -1},
    };
    for (const auto &c : cases) {
        // Rights are reset for each case, so "sBitBtn2Click" with only the reports right opens the
        // reports screen rather than the pick list.
        session().Rights.setAll(false);
        for (Right r : c.rights)
            session().Rights.set(r, true);
        QString shown;
        // -2 means no tab widget was found, kept apart from -1, which QTabWidget returns when it
        // has no tabs.
        int tab = -2;
        // runCommand blocks in the modal screen's loop, so the check is queued first. It runs
        // inside that loop, records the screen and rejects it so runCommand returns. With no modal
        // widget, shown stays empty and the case fails.
        QTimer::singleShot(0, [&] {
            QWidget *w = QApplication::activeModalWidget();
            if (!w)
                return;
            // section("::", -1) keeps the text after the last "::", so a name such as
            // ns::Tcompanyscreen becomes Tcompanyscreen.
            shown = QString::fromLatin1(w->metaObject()->className()).section("::", -1);
            if (auto *tabs = w->findChild<QTabWidget *>())
                tab = tabs->currentIndex();
            if (auto *d = qobject_cast<QDialog *>(w))
                d->reject();
        });
        m->runCommand(c.handler);
        EXPECT_EQ(shown, c.opens) << c.handler;
        if (c.tab >= 0) {
            EXPECT_EQ(tab, c.tab) << c.handler;
        }
    }
    EXPECT_TRUE(dlg.texts("error").isEmpty());
}

TEST_F(MainScreenTest, ScreensAreMadeWhenFirstOpenedThenKept)
{
    // As the program starts: no screen but the main one exists until a command opens it; the
    // second opening shows the same window; a screen that cannot be made says why, opens
    // nothing, and is tried again at its next opening.
    auto m = makeScreen();
    registerAllScreens();
    int skinTries = 0;
    // This maker throws on every call and counts its tries, so the retry can be checked.
    registerScreenMaker(ScreenId::Skins, [&skinTries](Database &, QWidget *) -> ScreenOpener {
        ++skinTries;
        throw TamselError(QStringLiteral("The skins folder cannot be read."));
    });
    registerScreensOnFirstShow(db(), m.get());
    // Registering on first show makes no dialog yet.
    EXPECT_TRUE(m->findChildren<QDialog *>().isEmpty());
    session().Rights.setAll(true);
    QVector<QDialog *> shown;
    for (int i = 0; i < 2; ++i) {
        // Queued before each runCommand for the same reason as in the previous test: the command
        // blocks until the dialog is rejected.
        QTimer::singleShot(0, [&] {
            if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                shown << d;
                d->reject();
            }
        });
        m->runCommand(QStringLiteral("Company1Click"));
    }
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(QString::fromLatin1(shown[0]->metaObject()->className()).section("::", -1), "Tcompanyscreen");
    // The same pointer both times: the second opening reuses the window made by the first.
    EXPECT_EQ(shown[1], shown[0]);
    EXPECT_EQ(m->findChildren<QDialog *>().size(), 1);   // only the company screen was made

    for (int i = 0; i < 2; ++i)
        showScreen(ScreenId::Skins, dialogs());
    EXPECT_EQ(skinTries, 2);
    EXPECT_EQ(dlg.texts("error"), QStringList(2, QStringLiteral("The skins folder cannot be read.")));
    EXPECT_EQ(m->findChildren<QDialog *>().size(), 1);
}

TEST_F(MainScreenTest, LogInLogOutAndTheUserLabel)
{
    masterAccount();
    // The stored hash is of the upper-case word. The lower-case typing below matches only because
    // the edit fields upper-case their input.
    setMasterPasswordHash(hashPassword("BOSS"));
    auto m = makeScreen();
    // The login screen is a child of the main screen. Its own terminate callback counts
    // cancellations apart from the main screen's counter.
    Tloginscreen login(db(), m.get());
    int cancelled = 0;
    login.setTerminate([&] { ++cancelled; });
    m->setLoginScreen(&login);

    // The screen is modal: answer it from inside its own loop.
    QTimer::singleShot(0, [&] {
        // The leading space is kept. Only the letters change case.
        QTest::keyClicks(login.userNameEdit(), " maintboss");
        QTest::keyClicks(login.passwordEdit(), "boss");
        EXPECT_EQ(login.userNameEdit()->text(), " MAINTBOSS");
        EXPECT_EQ(login.passwordEdit()->text(), "BOSS");
        EXPECT_EQ(login.passwordEdit()->echoMode(), QLineEdit::Password);
        EXPECT_EQ(login.passwordEdit()->displayText(), "####");   // every character shows as "#"
        // sBitBtn1 is the login screen's OK button; accepting ends the modal loop started below.
        login.findChild<QPushButton *>("sBitBtn1")->click();
    });
    m->sBitBtn12Click();
    EXPECT_EQ(login.result(), QDialog::Accepted);
    // After a log-in the label gains a leading space, unlike the "User : " shown at creation.
    EXPECT_EQ(text(m.get(), "sLabel2"), " User : Kolvrand");
    EXPECT_TRUE(session().Rights.has(Right::inhiddendb));

    // Logging out clears every right and the label but keeps the user name.
    m->findChild<QToolButton *>("sBitBtn13")->click();
    EXPECT_EQ(text(m.get(), "sLabel2"), "User Logged out");
    EXPECT_FALSE(session().Rights.any());
    EXPECT_EQ(session().CurrentUserName, "Kolvrand");

    // Blank fields: the message, and the screen stays open until closed; then Cancel ends the program.
    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(login.userNameEdit()->text().isEmpty());   // emptied on every showing
        login.findChild<QPushButton *>("sBitBtn1")->click();
        EXPECT_TRUE(login.isVisible());
        // sBitBtn2 is Cancel; it calls the login terminate callback once and leaves the user label
        // as it was.
        login.findChild<QPushButton *>("sBitBtn2")->click();
    });
    m->sBitBtn12Click();
    EXPECT_EQ(dlg.texts("message"), QStringList{"Username or Password cannot be blank!"});
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(text(m.get(), "sLabel2"), " User : Kolvrand");
    EXPECT_EQ(login.windowTitle(), "Tamsel.  Login to System.");
    EXPECT_EQ(login.size(), QSize(506, 266));
}

TEST_F(MainScreenTest, ClockHelpCompactAndClose)
{
    auto m = makeScreen();
    // The first tick reads the fixture's clock; the second reads the clock set below, and noon is
    // written with "n." instead of am or pm.
    m->Timer1Timer();
    EXPECT_EQ(text(m.get(), "sPanel3"), "Time : 07:05:09 am");
    setClock([] { return QDateTime(QDate(2013, 6, 2), QTime(12, 0, 0)); });
    m->Timer1Timer();
    EXPECT_EQ(text(m.get(), "sPanel3"), "Time : 12:00:00 n.");

    // Help with no help file: error 2 naming the file; the program goes on.
    QDir().mkpath(t.file("docs"));
    m->Help1Click();
    ASSERT_EQ(dlg.texts("error").size(), 1);
    EXPECT_TRUE(dlg.texts("error")[0].startsWith("ShellExecute error #2: ")) << dlg.texts("error")[0].toStdString();
    EXPECT_TRUE(dlg.texts("error")[0].contains(QDir::toNativeSeparators(appPaths().helpFile)));

    // Compaction needs the backup right; with it, the notice, then the work.
    dlg.clear();
    m->CompactDatabase1Click();
    EXPECT_EQ(dlg.texts("error"), QStringList{"Insufficient Rights. See your Administrator."});
    dlg.clear();
    session().Rights.set(Right::inbackup, true);
    m->CompactDatabase1Click();
    // texts() with no kind lists every dialog, so the notice must be the only one shown.
    EXPECT_EQ(dlg.texts(), QStringList{"Compacting Database PEM"});

    m->findChild<QToolButton *>("sBitBtn1")->click();
    EXPECT_EQ(terminated, 1);
    m->close();
    // close() ends the program a second time, apart from the Close button.
    EXPECT_EQ(terminated, 2);
}

TEST(InputBox, IsWideEnoughForItsCaptionAndPrompt)
{
    struct Case { const char *caption, *prompt; };
    const Case cases[] = {
        {"Find by typing in first 3 characters.", "Department : "},
        {"Find", "Type the first characters of the supplier's name, then press OK to go to it."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.caption);
        // Built with an empty default text; only the width depends on the caption and prompt.
        auto box = makeInputBox(c.caption, c.prompt, QString());
        // Shown before measuring, so the width checked is the one the box takes when displayed.
        box->show();
        QFont bold = box->font();
        bold.setBold(true);
        // The caption is measured in bold with 100 pixels added; the prompt is measured in the
        // box's own font.
        EXPECT_GT(box->width(), QFontMetrics(bold).horizontalAdvance(c.caption) + 100);
        EXPECT_GT(box->width(), QFontMetrics(box->font()).horizontalAdvance(c.prompt));
        box->hide();
    }
}
