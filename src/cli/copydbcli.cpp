/*
 * Copies a whole database from a source to a target, each a file path or a server URL, and prints
 * one progress line per step of each table. runCopyDb first checks both options and refuses two
 * names for the same file. It then opens the source, checks a file target's path and puts the
 * target under a NewDatabaseFile guard before openTarget opens or creates it. copyDatabase reports
 * through a callback that writes lines to the output stream. Any DbError is turned into a refusal
 * whose status depends on the error's text.
 */
#include "cli/copydbcli.h"
#include "cli/clicommand.h"
#include "app/filesafety.h"
#include "app/settings.h"
#include "data/copydb.h"
#include "data/database.h"
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <QTextStream>

namespace tamsel {

namespace {

// Used only for the "Copying" line: a server's display form, or a file's absolute path.
QString shown(const QString &location)
{
    return Database::isServerUrl(location) ? Database::serverDisplay(location)
                                           : QFileInfo(location).absoluteFilePath();
}

// The target: a new file, or a server database that is empty or holds only empty tables.
std::unique_ptr<Database> openTarget(const QString &location)
{
    // An existing file is opened read-write, and a missing one is created as a new SQLite file.
    if (!Database::isServerUrl(location))
        return QFileInfo::exists(location) ? Database::open(location, Database::OpenMode::ReadWrite)
                                           : Database::createSqlite(location);
    try {
        return Database::create(location);
    } catch (const DbError &e) {
        // Other DbErrors from create propagate unchanged; only the one whose text contains
        // "already holds" falls back to opening the server database.
        if (!e.text().contains(QLatin1String("already holds")))
            throw;
        return Database::open(location, Database::OpenMode::ReadWrite);   // its tables; copyDatabase checks they are empty
    }
}

int runCopyDb(const CliArgs &a, CliContext &c)
{
    const QString from = a.value(QStringLiteral("--from")), to = a.value(QStringLiteral("--to"));
    // An option given with an empty value counts as missing.
    if (from.isEmpty() || to.isEmpty())
        throw CliError{QStringLiteral("copy-db needs --from SOURCE and --to TARGET (each a file path or "
                                      "postgresql://user@host:port/database)")};
    // The same file by name, through a symbolic link, or as a hard link (the same inode).
    auto sameFile = [](const QString &x, const QString &y) {
        const QFileInfo fx(x), fy(y);
        struct stat sx {}, sy {};
        // The tests run in order. Equal absolute paths match even when neither file exists yet.
        // Canonical paths, compared only when both exist, resolve symbolic links. The same device
        // and inode catch hard links; if either stat fails, that test is false.
        return fx.absoluteFilePath() == fy.absoluteFilePath()
               || (fx.exists() && fy.exists() && fx.canonicalFilePath() == fy.canonicalFilePath())
               || (::stat(QFile::encodeName(x).constData(), &sx) == 0 && ::stat(QFile::encodeName(y).constData(), &sy) == 0
                   && sx.st_dev == sy.st_dev && sx.st_ino == sy.st_ino);
    };
    // The same-file test is made only when both sides are files.
    if (!Database::isServerUrl(from) && !Database::isServerUrl(to) && sameFile(from, to))
        throw cliRefusal(QStringLiteral("the source and the target are the same file"));
    try {
        auto source = Database::open(from);
        if (!Database::isServerUrl(to)) {
            if (const QString problem = outputFileProblem(to); !problem.isEmpty())
                throw cliRefusal(QStringLiteral("--to %1: %2").arg(to, problem));
        }
        NewDatabaseFile made(to);   // a failed copy leaves no new file behind
        auto target = openTarget(to);
        c.out << "Copying " << shown(from) << " to " << shown(to) << "\n";
        // Flushed so the line shows before a long copy starts.
        c.out.flush();
        copyDatabase(*source, *target, [&c](const CopyProgress &p) {
            // For table 3 of 25 this prints "   3/25 equipment   : 100 of 400 rows": the number is
            // padded to width 2 and the name is left-aligned in 12 characters.
            c.out << QString("  %1/%2 %3: %4 of %5 rows\n")
                         .arg(p.tableNumber, 2)
                         .arg(p.tableCount)
                         .arg(p.table, -12)
                         .arg(p.rowsDone)
                         .arg(p.rowsInTable);
            c.out.flush();
        });
        // The target is closed before keep(). If copyDatabase throws, keep() is never reached.
        target.reset();
        made.keep();
        c.out << "Copied and checked every table: the row counts and contents agree.\n";
        return CliDone;
    } catch (const DbError &e) {
        // Errors whose text contains "Will not" become CliBadRequest; all others become CliFailed.
        throw cliRefusal(e.text(), e.text().contains(QLatin1String("Will not")) ? CliBadRequest : CliFailed);
    }
}

} // namespace

CliCommand copyDbCommand()
{
    return {.name = "copy-db",
            .text = "Copy a plant between an SQLite file and a PostgreSQL server, checked by row counts and checksums; "
                    "a target that already holds rows is refused.",
            .options = {{"--from SOURCE", "a file path or postgresql://user@host:port/database"},
                        {"--to TARGET", "a file path or postgresql://user@host:port/database (the password from "
                                        "~/.pgpass or PGPASSWORD)"}},
            .run = runCopyDb};
}

} // namespace tamsel
