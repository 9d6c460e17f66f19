// tamsel-manpages FOLDER: writes the manual pages tamsel-cli.1 and tamsel.1, made from the
// commands' declarations, at build time.
#include "cli/clihelp.h"
#include "app/filesafety.h"
#include "app/helpers.h"
#include "web/servecli.h"
#include <QCoreApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The web commands are registered before the pages are made from the commands' declarations.
    tamsel::registerWebCommands();
    const QStringList args = QCoreApplication::arguments();
    // arguments() includes the program name, so exactly one folder must follow it. Usage errors
    // return 2 and write failures return 1.
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: tamsel-manpages FOLDER\n");
        return 2;
    }
    try {
        // Creates the folder and any missing parents before both pages are written.
        QDir().mkpath(args.at(1));
        tamsel::writeWholeFile(args.at(1) + QStringLiteral("/tamsel-cli.1"), tamsel::cliManPage().toUtf8());
        tamsel::writeWholeFile(args.at(1) + QStringLiteral("/tamsel.1"), tamsel::programManPage().toUtf8());
    } catch (const tamsel::Error &e) {
        std::fprintf(stderr, "tamsel-manpages: %s\n", qPrintable(e.text()));
        return 1;
    }
    return 0;
}
