/*
 * Runs the backup command, which either checks an existing backup or copies the configured
 * database into a new file, with progress shown on the error stream. The checks come in a fixed
 * order: which option, a non-empty name, no server database, no existing file. Only then is the
 * database opened, the output path checked and the copy made. backupCommand registers runBackup
 * with --to and --verify both Alone, so the parser already rejects the two given together.
 */
#include "cli/backupcli.h"
#include "cli/clicommand.h"
#include "app/filesafety.h"
#include "app/settings.h"
#include "data/database.h"
#include <QFileInfo>
#include <QTextStream>

namespace tamsel {

namespace {

int runBackup(const CliArgs &a, CliContext &c)
{
    const bool verify = a.has(QStringLiteral("--verify"));
    // Both being given is rejected by the parser; only neither being given is caught here.
    if (!verify && !a.has(QStringLiteral("--to")))
        throw CliError{QStringLiteral("backup takes --to FILE or --verify FILE")};
    const QString option = verify ? QStringLiteral("--verify") : QStringLiteral("--to");
    const QString file = a.value(option);
    if (file.trimmed().isEmpty())
        throw CliError{QStringLiteral("%1 needs a file name").arg(option)};
    // Verifying never opens the configured database.
    if (verify) {
        Database::verifyBackup(file);
        c.out << "The backup " << QFileInfo(file).absoluteFilePath() << " is a sound Tamsel database.\n";
        return CliDone;
    }
    if (Database::isServerUrl(c.paths.databaseFile))
        throw cliRefusal(QStringLiteral("a server database is backed up with the server's own tools"));
    // Never over an existing file, and never onto a name the database keeps for its own files.
    if (QFileInfo(file).exists() || QFileInfo(file).isSymLink())
        throw cliRefusal(QStringLiteral("--to %1: the file already exists; a backup is never written over a file")
                             .arg(QFileInfo(file).absoluteFilePath()));
    auto db = c.openDatabase();
    requireOutputPath(QStringLiteral("--to"), file);
    // Starting at -1 lets the first callback, at 0%, print a line.
    int shown = -1;
    db->backupTo(file, [&c, &shown](int done, int total) {
        // A large file tells how far it got, a tenth at a time.
        if (total >= 10000) {
            // The product is taken in qint64 so done * 10 cannot overflow int, and qMax keeps the
            // divisor above zero. With done 2500 of total 10000, tenth is 2 and "20%" is printed.
            const int tenth = int(qint64(done) * 10 / qMax(1, total));
            // A line is printed only when the tenth changes, so each step of ten percent appears
            // once.
            if (tenth != shown) {
                shown = tenth;
                c.err << "tamsel-cli: backed up " << tenth * 10 << "%\n";
                c.err.flush();
            }
        }
        return true;
    });
    c.out << "Backed up the database to " << QFileInfo(file).absoluteFilePath() << "\n";
    return CliDone;
}

} // namespace

CliCommand backupCommand()
{
    return {.name = "backup",
            .text = "Copy the database, consistent, into a new file while other copies keep working (never over an "
                    "existing file), or check a backup without changing it. A server database is backed up with the "
                    "server's own tools.",
            .options = {{"--to FILE", "the new file the copy is written to", CliPresence::Alone},
                        {"--verify FILE", "the backup checked: a Tamsel database that passes the integrity check",
                         CliPresence::Alone}},
            .run = runBackup};
}

} // namespace tamsel
