// The program: splash, settings and database, the date style, the main screen (every other
// screen made when it is first opened), the login on first show, then the event loop.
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

const char ProgramHelp[] =
    "usage: tamsel [--database PATH] [--settings PATH] [--quit-after-start]\n"
    "\n"
    "Tamsel, a computerized maintenance management system for a small plant.\n"
    "\n"
    "  --database PATH     the plant's database: a file, or postgresql://USER@HOST:PORT/DATABASE\n"
    "  --settings PATH     the settings file (default: tamsel.INI in the data folder)\n"
    "  --quit-after-start  start as usual (the main screen and the notice board, the notice file\n"
    "                      written), then quit\n"
    "  --help              this text\n"
    "  --version           the program's version\n"
    "\n"
    "A new plant is entered with the master account (user MAINTBOSS); `tamsel-cli master-password`\n"
    "changes its password.  `tamsel-cli --help` describes the command line.\n";

// --help and --version are answered before anything needs a display.
bool answeredOnTheCommandLine(int argc, char **argv, int &status)
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a == "--help" || a == "-h") {
            std::fputs(ProgramHelp, stdout);
            status = 0;
            return true;
        }
        if (a == "--version") {
            std::printf("tamsel %s\n", qPrintable(FileVersionText()));
            status = 0;
            return true;
        }
    }
    return false;
}

// Without a display the window system's plug-in would abort the program; it says so instead.
bool displayMissing(int argc, char **argv)
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return false;   // a platform chosen on purpose (offscreen, a VNC server...)
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], "-platform") == 0 || qstrcmp(argv[i], "--platform") == 0)
            return false;
    return qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

} // namespace

int main(int argc, char **argv)
{
    // A file name that is not UTF-8 text would be changed on the way in and reach another file.
    if (const QString shown = undecodableArgument(argc, argv); !shown.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(undecodableArgumentText(QStringLiteral("tamsel"), shown)));
        return 2;
    }
    if (int status = 0; answeredOnTheCommandLine(argc, argv, status))
        return status;
    if (displayMissing(argc, argv)) {
        std::fprintf(stderr, "tamsel: no display to open windows on (DISPLAY is not set). Start Tamsel from "
                             "the desktop, or use tamsel-cli for work without windows.\n");
        return 1;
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
    // A help page or attachment whose opener fails after the program stopped waiting for it.
    setLateShellFailureHandler([](const QString &text) { dialogs().error(text); });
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
        registerScreensOnFirstShow(*db, mainScreen.get());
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

    // Until the master password is changed, each start says how to log in and how to change it
    // (the delivered password is printed in the README and the guide too).
    if (masterAccount().passwordHash == defaultMasterPasswordHash())
        dialogs().message(QStringLiteral(
            "Welcome to Tamsel.\n\nLog in with the master account: user MAINTBOSS, password KLAX7391 (the "
            "delivered one; every copy has it).\n\nChange it before the plant is used: tamsel-cli "
            "master-password reads the new one.  Then enter your employees and their rights on the "
            "Employees screen (Admin > Employees)."));
    mainScreen->show();
    const int status = QApplication::exec();
    loginScreen.reset();
    mainScreen.reset();
    Database::setBusyObserver(nullptr);
    return status;
}
