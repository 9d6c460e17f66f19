// tamsel-cli init, demo, path, paths and master-password: the plant's database and files.
#include "cli/clicommand.h"
#include "app/demoplant.h"
#include "app/filesafety.h"
#include "app/settings.h"
#include "data/database.h"
#include "equipment/outline.h"
#include <QFileInfo>
#include <QTextStream>

namespace tamsel {

namespace {

QString shownLocation(const AppPaths &paths)
{
    return Database::isServerUrl(paths.databaseFile) ? Database::serverDisplay(paths.databaseFile)
                                                     : QFileInfo(paths.databaseFile).absoluteFilePath();
}

int createPlant(CliContext &c, bool demo)
{
    const QString where = shownLocation(c.paths);
    if (!Database::isServerUrl(c.paths.databaseFile)) {
        // A name the database keeps for its own files (PLANT.ABS-wal) would be deleted by the
        // next command on that database.
        if (const QString problem = outputFileProblem(c.paths.databaseFile); !problem.isEmpty())
            throw cliRefusal(QStringLiteral("Will not create \"%1\": %2").arg(where, problem));
    }
    // A failed command leaves no file behind (a half-filled demo plant is no use).
    NewDatabaseFile made(c.paths.databaseFile);
    auto db = Database::create(c.paths.databaseFile);
    if (demo)
        fillDemoPlant(*db, QDate::currentDate());
    // The screens load the equipment outline: a plant without one gets its own; the
    // attachment dialogs start in the attach folder.
    if (!QFileInfo::exists(c.paths.equipListFile))
        writeEquipmentOutline(*db, c.paths.equipListFile);
    makeAttachFolder();
    made.keep();
    c.out << (demo ? "Created the demo plant in " : "Created an empty database in ") << where << "\n";
    if (demo) {
        c.out << "Log in as MAINTBOSS (the master account) or as one of these employees:\n";
        for (const auto &l : demoLogins())
            c.out << "  " << l.user << " / " << l.password << "  " << l.name << " (" << l.role << ")\n";
    }
    return CliDone;
}

} // namespace

CliCommand initCommand()
{
    return {.name = "init",
            .text = "Create a new, empty database at the database path (never overwrites a file).",
            .run = [](const CliArgs &, CliContext &c) { return createPlant(c, false); }};
}

CliCommand demoCommand()
{
    return {.name = "demo",
            .text = "Create a new database holding a small demo plant and print the demo log-ins (never overwrites a "
                    "file).",
            .run = [](const CliArgs &, CliContext &c) { return createPlant(c, true); }};
}

CliCommand pathCommand()
{
    return {.name = "path",
            .text = "Print the database path in use.",
            .run = [](const CliArgs &, CliContext &c) {
                c.out << shownLocation(c.paths) << "\n";
                return int(CliDone);
            }};
}

CliCommand pathsCommand()
{
    return {.name = "paths",
            .text = "Print where the program keeps and finds its files: the data folder, database, settings file, "
                    "help page, skins and pictures folders.",
            .run = [](const CliArgs &, CliContext &c) {
                c.out << appPathsText(c.paths);
                return int(CliDone);
            }};
}

CliCommand masterPasswordCommand()
{
    return {.name = "master-password",
            .text = "Read a new master password from the first line of standard input and keep its hash in the "
                    "settings file.",
            .run = [](const CliArgs &, CliContext &c) {
                const QString typed = c.readSecret(QStringLiteral("New master password: "));
                return changeMasterPassword(typed, c.out, c.err);
            }};
}

} // namespace tamsel
