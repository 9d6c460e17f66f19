/*
 * Runs the backup subcommand: it checks its two arguments, then either verifies an existing backup
 * file or opens the live database and copies it to a new file, with progress reported on the error
 * stream.
 */
#include "app/backupcli.h"
#include "data/database.h"
#include <QFileInfo>
#include <QTextStream>

namespace tamsel {

int runBackupCommand(const QString &databaseLocation, const QStringList &args, QTextStream &out, QTextStream &err)
{
    auto bad = [&err](const QString &text) {
        err << "tamsel-cli: " << text << "\n"
            << "usage: tamsel-cli backup --to FILE   |   tamsel-cli backup --verify FILE\n";
        err.flush();
        return 2;
    };
    // Exactly two arguments are accepted, --to or --verify followed by the file; anything else
    // prints the usage and gives status 2.
    if (args.size() != 2 || (args[0] != QLatin1String("--to") && args[0] != QLatin1String("--verify")))
        return bad(QStringLiteral("backup takes --to FILE or --verify FILE"));
    const QString file = args[1];
    if (file.trimmed().isEmpty())
        return bad(QStringLiteral("%1 needs a file name").arg(args[0]));
    if (args[0] == QLatin1String("--verify")) {
        Database::verifyBackup(file);
        out << "The backup " << QFileInfo(file).absoluteFilePath() << " is a sound Tamsel database.\n";
        return 0;
    }
    auto db = Database::open(databaseLocation);
    int shown = -1;
    db->backupTo(file, [&err, &shown](int done, int total) {
        // A large file tells how far it got, a tenth at a time.
        if (total >= 10000) {
            // The count is widened to 64 bits before multiplying: 5500 of 20000 gives tenth 2,
            // printed once as 20%. Totals under 10000 report nothing.
            const int tenth = int(qint64(done) * 10 / qMax(1, total));
            if (tenth != shown) {
                shown = tenth;
                err << "tamsel-cli: backed up " << tenth * 10 << "%\n";
                err.flush();
            }
        }
        return true;
    });
    out << "Backed up the database to " << QFileInfo(file).absoluteFilePath() << "\n";
    return 0;
}

} // namespace tamsel
