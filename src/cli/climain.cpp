// tamsel-cli: the same system without windows, for automation.
//   tamsel-cli [--database PATH] [--settings PATH] COMMAND [options]
// The commands, their parsing and their help are in the core library (cli/clicommands.h).
#include "app/arguments.h"
#include "cli/clicommands.h"
#include "app/corereports.h"
#include "web/servecli.h"
#include <cstdio>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTextStream>
#include <memory>
#include <unistd.h>

using namespace tamsel;

int main(int argc, char **argv)
{
    // A file name that is not UTF-8 text would be changed on the way in and reach another file.
    if (const QString shown = undecodableArgument(argc, argv); !shown.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(undecodableArgumentText(QStringLiteral("tamsel-cli"), shown)));
        return 2;
    }
    // Reports measure text with fonts, which needs a GUI application; nothing is ever shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Run without a desktop session (from cron, as root) there is no runtime folder, and Qt
    // would warn about it on the error stream, which scripts read: the tool brings its own,
    // private to its user and removed when it ends.
    std::unique_ptr<QTemporaryDir> runtimeDir;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        runtimeDir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/tamsel-runtime-XXXXXX"));
        if (runtimeDir->isValid())
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir->path()));
    }
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName("Tamsel");
    registerCoreReports();
    registerWebCommands();
    QTextStream out(stdout), err(stderr), in(stdin);
    // The CLI prints only its own lines: the statements behind a failure, and the database
    // drivers' and Qt's own warnings (a lost server's "Unable to free statement"), are logged
    // only on request (QT_LOGGING_RULES="tamsel.sql=true;qt.*=true;default=true").
    QLoggingCategory::setFilterRules(QStringLiteral("tamsel.sql.warning=false\nqt.*.warning=false\ndefault.warning=false"));
    return runCli(QCoreApplication::arguments().mid(1), in, out, err, ::isatty(STDIN_FILENO) != 0);
}
