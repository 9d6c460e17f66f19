#include "app/startdb.h"
#include "app/dialogs.h"
#include "equipment/outline.h"
#include <QDir>
#include <QFileInfo>

namespace tamsel {

std::unique_ptr<Database> openStartDatabase(const AppPaths &paths)
{
    const QString path = paths.databaseFile;
    try {
        // A first run creates the default database; a file named by an option or the
        // settings must exist, and no existing file is ever replaced.
        if (!paths.databaseGiven && !QFileInfo::exists(path)) {
            NewDatabaseFile made(path);
            auto db = Database::createSqlite(path);
            // A first run has no equipment outline yet: the screens that load it find one.
            if (!QFileInfo::exists(paths.equipListFile))
                writeEquipmentOutline(*db, paths.equipListFile);
            made.keep();
            return db;
        }
        return Database::open(path);
    } catch (const Error &e) {
        QString text = e.text();
        if (Database::isServerUrl(path))
            ;   // the message names the server (never a password)
        else if (!text.contains(path) && !text.contains(QDir::toNativeSeparators(path)))
            text = QStringLiteral("The database %1 could not be opened: %2").arg(QDir::toNativeSeparators(path), text);
        dialogs().error(text);
        return nullptr;
    }
}

std::unique_ptr<Database> openOrChooseStartDatabase(const AppPaths &paths, bool mayChoose)
{
    std::unique_ptr<Database> db = openStartDatabase(paths);
    QString tried = paths.databaseFile;
    while (!db && mayChoose) {
        if (!dialogs().confirm(QStringLiteral("Choose another database file?  (No quits the program.)")))
            break;
        const QString folder = Database::isServerUrl(tried) ? QFileInfo(paths.databaseFile).absolutePath()
                                                             : QFileInfo(tried).absolutePath();
        const QString other = dialogs().openFile(QStringLiteral("Open a Tamsel database"), folder,
                                                 QStringLiteral("Tamsel database (*.ABS);;All files (*)"));
        if (other.isEmpty())
            break;
        AppPaths chosen = appPaths();
        chosen.databaseFile = other;
        chosen.databaseGiven = true;
        tried = other;
        db = openStartDatabase(chosen);
        if (db)
            setAppPaths(chosen);
    }
    return db;
}

} // namespace tamsel
