// Skins: the list of a skins folder, the skin screen (filled, a choice applied to every open
// screen and kept, "Skins directory..."), the skin the settings name applied at start, an
// unknown name, and every shipped skin parsed without a warning over every kind of control.
#include "shellfixture.h"
#include "app/mainscrn.h"
#include "app/skinengine_ui.h"
#include "app/skins.h"
#include "app/skinscrn.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSettings>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <map>

using namespace tamsel;

namespace {

// Each test gets its own temporary skins folder, given to both the app paths and the skin engine.
// TearDown applies an empty name, which the unknown-skin test shows clears the application style
// sheet, so no skin carries over into the next test.
class SkinTest : public tamsel::test::ShellTest {
protected:
    QTemporaryDir skins;

    void SetUp() override
    {
        ShellTest::SetUp();
        AppPaths p = appPaths();
        // The folder is kept with a trailing slash, the same form the font test later gives the
        // shipped folder.
        p.skinsDir = skins.path() + "/";
        setAppPaths(p);
        // The engine keeps its own folder apart from the app paths, so both are set; later tests
        // move only the engine with setFolder to read another folder.
        skinEngine().setFolder(p.skinsDir);
    }
    void TearDown() override
    {
        skinEngine().apply(QString());
        ShellTest::TearDown();
    }
    // Only files ending in ".qss" are listed, so the name given here is the entry the screen
    // shows. The ASSERT inside this helper returns only from the helper, and the test goes on.
    void addSkin(const QString &name, const QString &sheet)
    {
        QFile f(skins.filePath(name + ".qss"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(sheet.toUtf8());
    }
    // Reads the entries in their order, so each comparison also checks the sorting.
    static QStringList items(QComboBox *c)
    {
        QStringList out;
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i);
        return out;
    }
    // Opens the INI settings file anew on each call, so it reads what the screen has just written
    // under STARTUP/SKIN.
    QString storedSkin() const
    {
        QSettings s(appPaths().settingsFile, QSettings::IniFormat);
        return s.value("STARTUP/SKIN").toString();
    }
    // Qt wraps a widget's style in QStyleSheetStyle once an application or widget style sheet
    // applies to it, so the class name tells whether a skin has reached that widget.
    static bool styledBySheet(QWidget *w) { return QByteArray(w->style()->metaObject()->className()) == "QStyleSheetStyle"; }
};

// The sort ignores case ("Alpha" before "beta") but compares digits as text ("Skin 10" before
// "Skin 9"). A text file and a folder named like a skin are left out of the list.
TEST_F(SkinTest, TheListHoldsTheFolderSkinsSortedAndAnEmptyFolderNone)
{
    for (const char *n : {"zeta", "Alpha", "beta", "Skin 10", "Skin 9"})
        addSkin(n, "QWidget { color: black; }");
    QFile(skins.filePath("notes.txt")).open(QIODevice::WriteOnly);
    QDir(skins.path()).mkdir("folder.qss");
    const QStringList sorted{"Alpha", "beta", "Skin 10", "Skin 9", "zeta"};
    EXPECT_EQ(skinNamesIn(skins.path()), sorted);

    // FormShow fills the list without showing the screen.
    Tskinchange screen;
    screen.FormShow();
    EXPECT_EQ(items(screen.sComboBox1), sorted);
    EXPECT_EQ(screen.windowTitle(), "Change Program Skin.");
    EXPECT_EQ(screen.sLabel1->text(), "Select a Background Skin :");

    // A folder without skins, or no folder at all, offers only "No skins available".
    for (const QString &folder : {QTemporaryDir().path(), skins.filePath("missing")}) {
        // Each pass gives the engine another folder, then fills the list again from it.
        skinEngine().setFolder(folder);
        screen.FormShow();
        EXPECT_EQ(items(screen.sComboBox1), QStringList{"No skins available"}) << folder.toStdString();
        // The placeholder is the selected entry.
        EXPECT_EQ(screen.sComboBox1->currentIndex(), 0);
    }
}

TEST_F(SkinTest, AChoiceRestylesEveryOpenScreenIsKeptAndUsedAtTheNextStart)
{
    addSkin("Alpha", "QPushButton { color: #010203; }");
    addSkin("Dark", "QWidget { background-color: #202020; }");
    // The skin must reach a top-level window other than the skin screen. Before any choice, the
    // button still has the platform style.
    QWidget other;
    auto *button = new QPushButton("x", &other);
    other.show();
    EXPECT_FALSE(styledBySheet(button));

    Tskinchange screen;
    screen.show();
    ASSERT_EQ(items(screen.sComboBox1), (QStringList{"Alpha", "Dark"}));
    screen.sComboBox1->setCurrentIndex(1);
    // setCurrentIndex alone does not emit activated, so the test emits it as a user's pick would.
    emit screen.sComboBox1->activated(1);

    // The application style sheet is the file's text, unchanged.
    EXPECT_EQ(qApp->styleSheet(), "QWidget { background-color: #202020; }");
    EXPECT_TRUE(styledBySheet(button));
    EXPECT_TRUE(styledBySheet(&screen));
    EXPECT_EQ(storedSkin(), "Dark");
    // A choice closes the screen with Accepted.
    EXPECT_FALSE(screen.isVisible());
    EXPECT_EQ(screen.result(), QDialog::Accepted);

    // The next start: the main screen applies the skin the settings file names.
    skinEngine().apply(QString());
    ASSERT_TRUE(qApp->styleSheet().isEmpty());
    // Building the main screen reads STARTUP/SKIN ("Dark") and applies it, as at the next start.
    Tmainscreen main(db());
    EXPECT_EQ(skinEngine().current(), "Dark");
    EXPECT_EQ(qApp->styleSheet(), "QWidget { background-color: #202020; }");

    // A name typed and confirmed, trimmed.
    screen.show();
    // The combo box is editable, so a typed name confirmed with Return is applied once its spaces
    // are trimmed.
    screen.sComboBox1->setEditText("  Alpha ");
    emit screen.sComboBox1->lineEdit()->returnPressed();
    EXPECT_EQ(qApp->styleSheet(), "QPushButton { color: #010203; }");
    EXPECT_EQ(storedSkin(), "Alpha");
}

// Activating index 0 reads the folder again and applies its first skin in sort order. That skin is
// "Alpha", added after the screen opened, not "Beta", whose text stood at index 0. After the
// reread, "Skins directory..." heads the list.
TEST_F(SkinTest, TheFirstEntryReadsTheFolderAgainAndTakesItsFirstSkin)
{
    addSkin("Beta", "QLabel { color: #0000ff; }");
    Tskinchange screen;
    screen.show();
    ASSERT_EQ(items(screen.sComboBox1), QStringList{"Beta"});
    addSkin("Alpha", "QLabel { color: #ff0000; }");   // added while the program runs
    screen.sComboBox1->setCurrentIndex(0);
    emit screen.sComboBox1->activated(0);

    EXPECT_EQ(items(screen.sComboBox1), (QStringList{"Skins directory...", "Alpha", "Beta"}));
    EXPECT_EQ(skinEngine().current(), "Alpha");
    EXPECT_EQ(qApp->styleSheet(), "QLabel { color: #ff0000; }");
    EXPECT_EQ(storedSkin(), "Alpha");
    EXPECT_FALSE(screen.isVisible());

    // With no skin in the folder nothing is applied or kept.
    QFile::remove(skins.filePath("Alpha.qss"));
    QFile::remove(skins.filePath("Beta.qss"));
    // With the folder empty, activating the placeholder leaves only "Skins directory...". The
    // stored name stays "Alpha", and no dialog is shown.
    screen.show();
    ASSERT_EQ(items(screen.sComboBox1), QStringList{"No skins available"});
    emit screen.sComboBox1->activated(0);
    EXPECT_EQ(items(screen.sComboBox1), QStringList{"Skins directory..."});
    EXPECT_EQ(storedSkin(), "Alpha");
    EXPECT_TRUE(dlg.shown.empty());
}

TEST_F(SkinTest, AnUnknownSkinLeavesThePlatformLookAndTheProgramGoesOn)
{
    addSkin("Dark", "QWidget { background-color: #202020; }");
    ASSERT_TRUE(skinEngine().apply("Dark"));
    // The names tried are a missing skin, a path leading out of the folder, the folder itself, and
    // an empty name. Each returns false. The first one already removes the sheet "Dark" left in
    // place, so a failed apply restores the platform look rather than keeping the previous skin.
    for (const QString &name : {QString("Nope"), QString("../Dark"), appPaths().skinsDir, QString()}) {
        EXPECT_FALSE(skinEngine().apply(name)) << name.toStdString();
        EXPECT_TRUE(qApp->styleSheet().isEmpty()) << name.toStdString();
    }
    // At start, from the settings file.
    {
        // The scope ends the QSettings object, which writes the file before the main screen reads
        // it.
        QSettings s(appPaths().settingsFile, QSettings::IniFormat);
        s.setValue("STARTUP/SKIN", "Nope");
    }
    Tmainscreen main(db());
    // The unknown name is still reported as the current skin, though no sheet is applied, and the
    // start goes on without a message.
    EXPECT_EQ(skinEngine().current(), "Nope");
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
    EXPECT_TRUE(dlg.shown.empty());
}

// Every kind of control the screens use, shown so that the style sheet is applied to each.
std::unique_ptr<QWidget> everyControl()
{
    auto w = std::make_unique<QWidget>();
    auto *lay = new QVBoxLayout(w.get());
    // Given to the layout as its menu bar, so it sits above the controls and is styled with them.
    auto *menu = new QMenuBar(w.get());
    menu->addMenu("&File")->addAction("&Exit");
    lay->setMenuBar(menu);
    lay->addWidget(new QLabel("label"));
    lay->addWidget(new QPushButton("button"));
    lay->addWidget(new QToolButton);
    lay->addWidget(new QLineEdit("text"));
    auto *combo = new QComboBox;
    combo->addItems({"a", "b"});
    lay->addWidget(combo);
    // An editable combo box has a line-edit child, which a sheet can style apart from the box
    // itself.
    auto *editable = new QComboBox;
    editable->setEditable(true);
    lay->addWidget(editable);
    lay->addWidget(new QCheckBox("check"));
    lay->addWidget(new QRadioButton("radio"));
    lay->addWidget(new QSpinBox);
    lay->addWidget(new QDateEdit);
    lay->addWidget(new QPlainTextEdit("memo"));
    lay->addWidget(new QProgressBar);
    auto *group = new QGroupBox("Program Information ");
    new QVBoxLayout(group);
    lay->addWidget(group);
    auto *tabs = new QTabWidget;
    tabs->addTab(new QWidget, "One");
    tabs->addTab(new QWidget, "Two");
    lay->addWidget(tabs);
    // Parented to the window, because setModel does not take ownership of a model; the table and
    // the tree share it.
    auto *model = new QStandardItemModel(30, 4, w.get());
    auto *table = new QTableView;
    table->setModel(model);
    lay->addWidget(table);
    auto *tree = new QTreeView;
    tree->setModel(model);
    lay->addWidget(tree);
    lay->addWidget(new QScrollBar(Qt::Horizontal));
    lay->addWidget(new QCalendarWidget);
    return w;
}

// A Qt message handler is a plain function with no context, so the warnings it collects go to a
// global list.
QStringList g_warnings;
// Warnings, critical and fatal messages are collected; debug and info messages are dropped.
void collectWarnings(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    // The offscreen platform's own notice is not the style sheet's.
    if (type != QtDebugMsg && type != QtInfoMsg && !text.startsWith("This plugin does not support"))
        g_warnings << text;
}

TEST_F(SkinTest, EveryShippedSkinLoadsWithoutAWarningOnEveryControl)
{
    // The shipped skins are read from the folder next to the test data, and exactly four are
    // expected.
    const QString shipped = QStringLiteral(TAMSEL_TEST_DATA) + "/../skins";
    const QStringList names = skinNamesIn(shipped);
    EXPECT_EQ(names, (QStringList{"Classic Blue", "Dark", "High Contrast", "Light"}));
    skinEngine().setFolder(shipped);
    for (const QString &name : names) {
        g_warnings.clear();
        // The handler is in place only while the skin is applied and the controls are polished and
        // painted. The previous handler is restored before the checks report anything.
        const QtMessageHandler before = qInstallMessageHandler(collectWarnings);
        const bool applied = skinEngine().apply(name);
        auto w = everyControl();
        w->show();
        // Polishing each child makes Qt apply the sheet to it now, so any property it cannot use
        // warns inside the collection window.
        for (QWidget *child : w->findChildren<QWidget *>())
            child->ensurePolished();
        QCoreApplication::processEvents();
        // Rendering the window also catches warnings that only painting raises.
        w->grab();   // paints every control
        qInstallMessageHandler(before);
        EXPECT_TRUE(applied) << name.toStdString();
        EXPECT_TRUE(g_warnings.isEmpty()) << name.toStdString() << ": " << g_warnings.join('\n').toStdString();
        EXPECT_TRUE(styledBySheet(w->findChild<QPushButton *>())) << name.toStdString();
        // Each skin gives the window and the entry fields colours of its own.
        EXPECT_FALSE(qApp->styleSheet().isEmpty());
    }
}

} // namespace

namespace {

// Every control of a screen with the font it shows its text in.
std::map<QString, QString> fontsOf(QWidget *screen)
{
    // Each key joins the class name, the object name and a running count, so unnamed widgets of
    // one class do not overwrite each other. Keys match between two screens only when both create
    // their children in the same order.
    std::map<QString, QString> out;
    int n = 0;
    for (QWidget *w : screen->findChildren<QWidget *>()) {
        w->ensurePolished();
        out[QString("%1 %2 %3").arg(w->metaObject()->className(), w->objectName()).arg(n++)] = w->font().toString();
    }
    return out;
}

TEST_F(SkinTest, ASkinKeepsTheFontsEveryControlShowsItsTextIn)
{
    Tmainscreen main(db());
    main.show();
    const auto before = fontsOf(&main);
    // The main screen's fixed-pitch font reaches every control on it (its pop-ups aside).
    auto screenFontEverywhere = [&main](const QString &when) {
        for (QWidget *w : main.findChildren<QWidget *>()) {
            if (w->window() == &main) {
                EXPECT_EQ(w->font().family(), main.font().family())
                    << when.toStdString() << ": " << w->metaObject()->className() << " " << w->objectName().toStdString();
            }
        }
    };
    screenFontEverywhere("no skin");
    auto *client = main.findChild<QWidget *>("client");
    ASSERT_NE(client, nullptr);
    // Without a skin, the client area carries a style sheet of its own.
    EXPECT_FALSE(client->styleSheet().isEmpty());   // its own colours without a skin
    const QString shipped = QStringLiteral(TAMSEL_TEST_DATA) + "/../skins";
    skinEngine().setFolder(shipped);
    for (const QString &name : skinEngine().names()) {
        ASSERT_TRUE(skinEngine().apply(name));
        QCoreApplication::processEvents();
        const auto after = fontsOf(&main);
        // map::at throws if a key from before is missing afterwards, so a control that was added
        // or reordered also fails the test.
        for (const auto &[w, font] : before)
            EXPECT_EQ(after.at(w).toStdString(), font.toStdString()) << name.toStdString() << ": " << w.toStdString();
        screenFontEverywhere(name);
        // The skin's colours for the main screen, not the screen's own.
        EXPECT_TRUE(client->styleSheet().isEmpty()) << name.toStdString();
        EXPECT_TRUE(qApp->styleSheet().contains("#client QToolButton")) << name.toStdString();
    }
    // Back to the platform's look: the screen's own colours return.
    EXPECT_FALSE(skinEngine().apply("No Such Skin"));
    QCoreApplication::processEvents();
    EXPECT_FALSE(client->styleSheet().isEmpty());
    // A screen built while a skin is in use, as at start.
    {
        QSettings s(appPaths().settingsFile, QSettings::IniFormat);
        s.setValue("STARTUP/SKIN", "Dark");
    }
    // The app paths also name the shipped folder, so the screen built next finds "Dark" from the
    // settings file, as at start.
    AppPaths p = appPaths();
    p.skinsDir = shipped + "/";
    setAppPaths(p);
    Tmainscreen skinned(db());
    skinned.show();
    ASSERT_EQ(skinEngine().current(), "Dark");
    const auto built = fontsOf(&skinned);
    // This compares a different screen, built with the skin already in place, against the fonts of
    // the first one taken before any skin.
    for (const auto &[w, font] : before)
        EXPECT_EQ(built.at(w).toStdString(), font.toStdString()) << "at start: " << w.toStdString();
}

} // namespace
