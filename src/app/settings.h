#pragma once
// Where the program's files are, and the settings file (an INI file):
//   [STARTUP]  SKIN, DATEFORMAT
//   [DATABASE] PATH
//   [MASTER]   USER, NAME, PASSWORDHASH   (the built-in master account)
// The files live in the executable's folder; when that folder cannot be written, the
// program's own files go to the user's data folder instead.  An installed program (its
// executable in bin/ beside share/tamsel/) always keeps them in the user's data folder and
// finds its help page, skins and pictures under share/tamsel/.

#include <QString>
#include <QStringList>

class QTextStream;

namespace tamsel {

struct StartOptions {
    QString databasePath;      // --database PATH
    QString settingsPath;      // --settings PATH
    bool quitAfterStart = false;   // --quit-after-start
    QStringList unknown;       // anything not understood
};

// Reads the command line (the first argument is the program).
StartOptions parseStartOptions(const QStringList &arguments);

struct AppPaths {
    QString exeDir;            // the executable's folder, ending in a separator
    QString dataDir;           // where the program's own files go, ending in a separator
    QString settingsFile;      // tamsel.INI
    QString databaseFile;      // CMMS.ABS
    bool databaseGiven = false;    // named by an option or the settings: never created
    QString noticeFile;        // Notice.Txt
    QString equipListFile;     // equiplist.txt
    QString helpFile;          // docs/index.html under the executable's folder
    QString attachDir;         // attach, ending in a separator
    QString skinsDir;          // skins/ under the executable's folder
    QString picturesDir;       // pictures/ under the executable's folder
    bool installed = false;    // share/tamsel/ holds the help page, skins and pictures
};

// The paths for these options: the settings file first, then its [DATABASE] PATH, then
// the option --database, which wins.
AppPaths resolveAppPaths(const StartOptions &options);
// The executable's folder when it can be written to, else the per-user data folder
// (created when needed).
QString writableDataDir(const QString &exeDir);
// The per-user data folder (created when needed).
QString userDataDir();
// The installed program's own data folder for an executable in exeDir (bin/ beside
// share/tamsel/), or empty when it is not installed so.
QString installedShareDir(const QString &exeDir);

// The paths as `tamsel-cli paths` prints them, one "name: path" a line.
QString appPathsText(const AppPaths &paths);

// The paths in use; resolved from no options on first use unless set.
const AppPaths &appPaths();
void setAppPaths(const AppPaths &paths);

// ---- settings values
QString skinName();                        // [STARTUP] SKIN; default the skins folder
void setSkinName(const QString &name);
QString dateFormatOverride();              // [STARTUP] DATEFORMAT; empty when not set

struct MasterAccount {
    QString user;
    QString name;
    QString passwordHash;
};
// The master account; missing entries are written with their defaults first.
MasterAccount masterAccount();
void setMasterPasswordHash(const QString &hash);

// Why path cannot serve as the settings file (the database in use, a folder, a device, a file
// of another kind such as a picture), or empty when it can; a missing file can (it is made on
// the first write).  The database file in use is never opened to find out.
QString settingsFileProblem(const QString &path);
// Makes the attach folder when it is missing (the attachment dialogs start there).
void makeAttachFolder();

// Raises TamselError when the settings file in use cannot serve (settingsFileProblem).
void requireSettingsFile();

// The hash of the master account's delivered password.
QString defaultMasterPasswordHash();

// The master password changed to what was typed (in capitals, as the login screen types it):
// its hash kept in the settings file, the result on out, a refusal or failure on err.  0 on
// success, 1 when nothing was changed.
int changeMasterPassword(const QString &typed, QTextStream &out, QTextStream &err);
// The same with a prompt on out and the password from the first line of in.
int runMasterPasswordCommand(QTextStream &in, QTextStream &out);

} // namespace tamsel
