// tamsel-cli: the same system without windows, for automation.
//   tamsel-cli [--database PATH] [--settings PATH] COMMAND
#include "app/demoplant.h"
#include "app/helpers.h"
#include "app/settings.h"
#include "data/database.h"
#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

using namespace tamsel;

namespace {

const char *Usage =
    "usage: tamsel-cli [--database PATH] [--settings PATH] COMMAND\n"
    "commands:\n"
    "  init              create a new, empty database (never overwrites a file)\n"
    "  demo              create a new database holding a small demo plant\n"
    "  path              print the database path in use\n"
    "  master-password   read a new master password from standard input and keep its hash\n";

int fail(QTextStream &err, const QString &text, int status = 1)
{
    err << "tamsel-cli: " << text << "\n";
    err.flush();
    return status;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("Tamsel");
    QTextStream out(stdout), err(stderr), in(stdin);

    StartOptions options = parseStartOptions(QCoreApplication::arguments());
    if (options.unknown.size() != 1) {
        err << Usage;
        return 2;
    }
    const QString command = options.unknown.first();
    setAppPaths(resolveAppPaths(options));
    const AppPaths &paths = appPaths();
    setDateStyle(dateStyleFromFormat(systemShortDateFormat(dateFormatOverride()), QDate::currentDate().year()));

    try {
        if (command == "path") {
            out << QFileInfo(paths.databaseFile).absoluteFilePath() << "\n";
            return 0;
        }
        if (command == "init" || command == "demo") {
            auto db = Database::createSqlite(paths.databaseFile);
            if (command == "demo")
                fillDemoPlant(*db, QDate::currentDate());
            out << (command == "demo" ? "Created the demo plant in " : "Created an empty database in ")
                << QFileInfo(paths.databaseFile).absoluteFilePath() << "\n";
            if (command == "demo") {
                out << "Log in as MAINTBOSS (the master account) or as one of these employees:\n";
                for (const auto &l : demoLogins())
                    out << "  " << l.user << " / " << l.password << "  " << l.name << " (" << l.role << ")\n";
            }
            return 0;
        }
        if (command == "master-password")
            return runMasterPasswordCommand(in, out);
    } catch (const DbError &e) {
        return fail(err, e.text());
    } catch (const TamselError &e) {
        return fail(err, e.text());
    }
    err << Usage;
    return 2;
}
