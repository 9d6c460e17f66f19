/*
 * Runs the copy-db command: it reads exactly a --from and a --to location, each a file path or a
 * server URL, and refuses a file copied onto itself. It then opens the source, opens or creates
 * the target, and has copyDatabase fill it while a progress line per step goes to the output. A
 * NewDatabaseFile guard is set up before the target is opened and kept only after the copy returns
 * and the target is closed. A DbError becomes a message on the error stream and exit code 2 or 1.
 */
#include "app/copydbcli.h"
#include "app/settings.h"
#include "data/copydb.h"
#include "data/database.h"
#include <QFileInfo>
#include <QTextStream>

namespace tamsel {

namespace {

// A server location is shown in the form Database::serverDisplay gives it; a file is shown by its
// absolute path, so a relative argument still prints in full.
QString shown(const QString &location)
{
    return Database::isServerUrl(location) ? Database::serverDisplay(location)
                                           : QFileInfo(location).absoluteFilePath();
}

// The target: a new file, or a server database that is empty or holds only empty tables.
std::unique_ptr<Database> openTarget(const QString &location)
{
    // A file that already exists is opened for writing rather than created; a missing one is made
    // as a new SQLite file.
    if (!Database::isServerUrl(location))
        return QFileInfo::exists(location) ? Database::open(location, Database::OpenMode::ReadWrite)
                                           : Database::createSqlite(location);
    // For a server, creation is tried first. Only the error whose text says the database "already
    // holds" something falls back to opening it, and any other DbError goes on to the caller.
    try {
        return Database::create(location);
    } catch (const DbError &e) {
        if (!e.text().contains(QLatin1String("already holds")))
            throw;
        return Database::open(location, Database::OpenMode::ReadWrite);   // its tables; copyDatabase checks they are empty
    }
}

} // namespace

// Returns 2 for bad usage, a same-file copy or an error whose text contains "Will not"; 1 for any
// other DbError; and 0 once every table is copied.
int runCopyDbCommand(const QStringList &args, QTextStream &out, QTextStream &err)
{
    QString from, to;
    // Arguments are read in pairs. An unknown option clears both locations and moves i past the
    // end, so the check below reports usage.
    for (int i = 0; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--from"))
            from = args[i + 1];
        else if (args[i] == QLatin1String("--to"))
            to = args[i + 1];
        else
            from.clear(), to.clear(), i = int(args.size());
    }
    // Exactly four arguments are allowed: an option repeated, such as "--from a --from b", leaves
    // to empty, and an odd count fails here too.
    if (from.isEmpty() || to.isEmpty() || args.size() != 4) {
        err << "tamsel-cli: usage: tamsel-cli copy-db --from SOURCE --to TARGET   (each a file path or "
               "postgresql://user@host:port/database)\n";
        return 2;
    }
    // Absolute paths catch "db.sqlite" against "./db.sqlite" even before the target exists.
    // Canonical paths, which also follow links, are compared only when both files exist, because
    // two missing files would both give an empty canonical path and compare equal.
    auto sameFile = [](const QString &a, const QString &b) {
        const QFileInfo fa(a), fb(b);
        return fa.absoluteFilePath() == fb.absoluteFilePath()
               || (fa.exists() && fb.exists() && fa.canonicalFilePath() == fb.canonicalFilePath());
    };
    if (!Database::isServerUrl(from) && !Database::isServerUrl(to) && sameFile(from, to)) {
        err << "tamsel-cli: the source and the target are the same file\n";
        return 2;
    }
    try {
        auto source = Database::open(from);
        NewDatabaseFile made(to);   // a failed copy leaves no new file behind
        auto target = openTarget(to);
        out << "Copying " << shown(from) << " to " << shown(to) << "\n";
        out.flush();
        // Each progress line pads the table number to two places and the table name to twelve,
        // left-aligned, so that the columns line up.
        copyDatabase(*source, *target, [&out](const CopyProgress &p) {
            out << QString("  %1/%2 %3: %4 of %5 rows\n")
                       .arg(p.tableNumber, 2)
                       .arg(p.tableCount)
                       .arg(p.table, -12)
                       .arg(p.rowsDone)
                       .arg(p.rowsInTable);
            out.flush();
        });
        // The target is closed before the new file is kept.
        target.reset();
        made.keep();
        out << "Copied and checked every table: the row counts and contents agree.\n";
        return 0;
    } catch (const DbError &e) {
        err << "tamsel-cli: " << e.text() << "\n";
        return e.text().contains(QLatin1String("Will not")) ? 2 : 1;
    }
}

} // namespace tamsel
