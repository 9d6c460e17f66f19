// The program: splash, settings and database, the date style, every screen once in a
// fixed order, the login on first show, then the event loop.
//
//   tamsel [--database PATH] [--settings PATH] [--quit-after-start]

#include "app/access.h"
#include "app/arguments.h"
#include "app/allscreens_ui.h"
#include "app/artwork_ui.h"
#include "app/corereports.h"
#include "app/dialogs.h"
#include "app/helpers.h"
#include "app/loginscrn.h"
#include "app/mainscrn.h"
#include "app/busywait_ui.h"
#include "app/qtdialogs_ui.h"
#include "app/screens.h"
#include "app/session.h"
#include "app/settings.h"
#include "app/splash_ui.h"
#include "app/startdb.h"
#include "data/database.h"

#include <QApplication>
#include <QIcon>
#include <cstdio>
#include <memory>

using namespace tamsel;

namespace {

// The application's standard error report: an error that escapes a handler is shown in
// the error box and the event loop goes on.
class TamselApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const Error &e) {
            dialogs().error(e.text());
        } catch (const std::exception &e) {
            dialogs().error(QString::fromLocal8Bit(e.what()));
        }
        return false;
    }
};

// With --quit-after-start nothing waits for a person: messages go to the error stream.
class ConsoleDialogs : public Dialogs {
public:
    void message(const QString &text) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
    void error(const QString &text) override { std::fprintf(stderr, "Error: %s\n", qPrintable(text)); }
    bool confirm(const QString &text) override
    {
        message(text);
        return false;
    }
    std::optional<QString> input(const QString &, const QString &, const QString &) override { return std::nullopt; }
    QString openFile(const QString &, const QString &, const QString &) override { return QString(); }
    QString saveFile(const QString &, const QString &, const QString &) override { return QString(); }
};

} // namespace

int main(int argc, char **argv)
{
    // A file name that is not UTF-8 text would be changed on the way in and reach another file.
    if (const QString shown = undecodableArgument(argc, argv); !shown.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(undecodableArgumentText(QStringLiteral("tamsel"), shown)));
        return 2;
    }
    TamselApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tamsel"));
    QApplication::setDesktopFileName(QStringLiteral("tamsel"));   // the menu entry tamsel.desktop
    QApplication::setWindowIcon(QIcon(programIcon(256)));
    QApplication::setQuitOnLastWindowClosed(false);
    registerCoreReports();   // before any screen reads the report catalogue

    const StartOptions options = parseStartOptions(QApplication::arguments());
    QtDialogs windowDialogs;
    ConsoleDialogs consoleDialogs;
    setDialogs(options.quitAfterStart ? static_cast<Dialogs *>(&consoleDialogs) : &windowDialogs);
    if (!options.unknown.isEmpty()) {
        // A mistake on the command line is answered there.
        std::fprintf(stderr, "tamsel: unknown option %s\nusage: tamsel [--database PATH] [--settings PATH] "
                             "[--quit-after-start]\n",
                     qPrintable(options.unknown.first()));
        return 2;
    }

    std::unique_ptr<TSplashForm> splash;
    if (!options.quitAfterStart) {
        splash = std::make_unique<TSplashForm>();
        splash->showAndPaint();
    }

    const AppPaths paths = resolveAppPaths(options);
    setAppPaths(paths);
    // The date style is fixed once, before any screen reads or shows a date.
    setDateStyle(dateStyleFromFormat(systemShortDateFormat(dateFormatOverride()), now().date().year()));
    try {
        // A settings file of another kind (a picture, the database) is never written over.
        requireSettingsFile();
    } catch (const TamselError &e) {
        dialogs().error(e.text());
        return 1;
    }
    masterAccount();   // writes the delivered master entry into a new settings file
    makeAttachFolder();   // the attachment dialogs start there

    // A database that cannot be used: the user may choose another file or quit.
    std::unique_ptr<Database> db = openOrChooseStartDatabase(paths, !options.quitAfterStart);
    if (!db)
        return 1;
    // A write that waits for another copy shows that it waits, and can be given up.
    BusyWaitWindow busyWindow;
    if (!options.quitAfterStart)
        Database::setBusyObserver(&busyWindow);

    std::unique_ptr<Tmainscreen> mainScreen;
    std::unique_ptr<Tloginscreen> loginScreen;
    try {
        mainScreen = std::make_unique<Tmainscreen>(*db);
        registerAllScreens();
        createRegisteredScreens(*db, mainScreen.get());
        loginScreen = std::make_unique<Tloginscreen>(*db, mainScreen.get());
        mainScreen->setLoginScreen(loginScreen.get());
    } catch (const Error &e) {
        dialogs().error(e.text());
        return 1;
    }

    if (splash) {
        splash->hide();
        splash.reset();
    }
    if (options.quitAfterStart)
        return 0;

    mainScreen->show();
    const int status = QApplication::exec();
    loginScreen.reset();
    mainScreen.reset();
    Database::setBusyObserver(nullptr);
    return status;
}
