// The settings file (tamsel.INI) as bytes: written to a file of its own and read the way the
// program reads it at start (the database path, the date format and its style, the skin, the
// master account) and as the settings command checks it.
#include "app/helpers.h"
#include "app/settings.h"
#include "data/database.h"
#include "fuzzsupport.h"

#include <QFile>
#include <QTemporaryDir>

using namespace tamsel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::app();
    static QTemporaryDir dir;
    static int serial = 0;
    // A new name for each input: QSettings keeps what it read of a file by its name.
    const QString path = dir.filePath(QStringLiteral("tamsel%1.INI").arg(++serial));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return 0;
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    StartOptions options;
    options.settingsPath = path;
    const AppPaths paths = resolveAppPaths(options);
    setAppPaths(paths);
    appPathsText(paths);
    // A server's address is read (and refused in words) before any connection is tried.
    if (Database::isServerUrl(paths.databaseFile)) {
        try {
            FUZZ_CHECK(Database::isServerUrl(Database::serverDisplay(paths.databaseFile)), paths.databaseFile);
        } catch (const DbError &) {
        }
    }
    const QString problem = settingsFileProblem(path);
    setDateStyle(dateStyleFromFormat(systemShortDateFormat(dateFormatOverride()), 2026));
    const QString blank = dateStyle().blankDate();
    FUZZ_CHECK(blank.size() == 8 || blank.size() == 10, blank);
    TodayText();
    skinName();
    const MasterAccount master = masterAccount();
    FUZZ_CHECK(!master.user.isEmpty() && !master.name.isEmpty() && !master.passwordHash.isEmpty(), path);
    try {
        requireSettingsFile();
        FUZZ_CHECK(problem.isEmpty(), problem);
    } catch (const TamselError &) {
        FUZZ_CHECK(!problem.isEmpty(), path);
    }
    QFile::remove(path);
    return 0;
}
