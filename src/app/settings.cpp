/*
 * Finds the program's folders and files from the executable's location, the command line and the
 * settings file, and reads and writes the INI settings, including the master account.
 * resolveAppPaths decides the data folder and the database. appPaths caches the result on first
 * use unless setAppPaths came first, and every settings read or write opens the file named there
 * afresh. Every write first passes settingsFileProblem or requireSettingsFile, so a file that is
 * not a settings file is not written over.
 */
#include "app/settings.h"
#include "data/database.h"
#include "app/helpers.h"
#include "app/passwords.h"
#include "app/filesafety.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTextStream>
#include <optional>

#ifndef TAMSEL_SHARE_FROM_BIN
#define TAMSEL_SHARE_FROM_BIN "../share/tamsel"
#endif
#ifndef TAMSEL_BIN_DIR_NAME
#define TAMSEL_BIN_DIR_NAME "bin"
#endif

namespace tamsel {

namespace {

const char *kDefaultMasterUser = "MAINTBOSS";
const char *kDefaultMasterName = "Kolvrand";
// The delivered master password, hashed once (Argon2id, interactive limits).
const char *kDefaultMasterHash =
    "$argon2id$v=19$m=65536,t=2,p=1$MVCJq1FSRO1bEnWArDu9Eg$vSGr2mAdatLyFcG5sdIeNS19k6GoVRDJm6HgBPKQS/M";

std::optional<AppPaths> g_paths;

QString withSeparator(const QString &dir)
{
    // Gives forward slashes and a trailing slash, so file names can be appended directly; an empty
    // dir gives just a slash.
    QString d = QDir::fromNativeSeparators(dir);
    if (!d.endsWith(QLatin1Char('/')))
        d += QLatin1Char('/');
    return d;
}

QString absolute(const QString &path)
{
    return QDir::fromNativeSeparators(QFileInfo(path).absoluteFilePath());
}

bool folderWritable(const QString &dir)
{
    QFileInfo fi(dir);
    if (!fi.isDir())
        return false;
    // Writability is judged by creating a real temporary file there; QTemporaryFile removes it
    // when probe goes out of scope.
    QTemporaryFile probe(withSeparator(dir) + QStringLiteral("tamsel-probe-XXXXXX"));
    return probe.open();
}

// A value that QSettings read as a list because it held commas.
QString readText(QSettings &s, const QString &key, const QString &fallback = QString())
{
    const QVariant v = s.value(key);
    if (!v.isValid())
        return fallback;
    // For example, a stored value A,B comes back from QSettings as the list A and B and is joined
    // back into A,B.
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(QLatin1Char(','));
    return v.toString();
}

} // namespace

StartOptions parseStartOptions(const QStringList &arguments)
{
    StartOptions o;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString a = arguments.at(i);
        // Accepts both --name value and --name=value. A bare --name as the last argument leaves
        // the target untouched and records the flag as unknown.
        auto valueOf = [&](const QString &name, QString &into) {
            if (a == name) {
                if (i + 1 < arguments.size())
                    into = arguments.at(++i);
                else
                    o.unknown << a;
                return true;
            }
            if (a.startsWith(name + QLatin1Char('='))) {
                into = a.mid(name.size() + 1);
                return true;
            }
            return false;
        };
        // An empty path never stands for the default one: it is not understood.
        if (valueOf(QStringLiteral("--database"), o.databasePath)) {
            // The contains check avoids a second unknown entry when valueOf already recorded a
            // trailing bare flag. For example, --database= gives an empty path and adds --database
            // ''.
            if (o.databasePath.trimmed().isEmpty() && !o.unknown.contains(a))
                o.unknown << QStringLiteral("--database ''");
            continue;
        }
        if (valueOf(QStringLiteral("--settings"), o.settingsPath)) {
            if (o.settingsPath.trimmed().isEmpty() && !o.unknown.contains(a))
                o.unknown << QStringLiteral("--settings ''");
            continue;
        }
        if (a == QLatin1String("--quit-after-start")) {
            o.quitAfterStart = true;
            continue;
        }
        // Anything else, such as a stray value, is only collected; parsing goes on with the next
        // argument.
        o.unknown << a;
    }
    return o;
}

QString writableDataDir(const QString &exeDir)
{
    if (folderWritable(exeDir))
        return withSeparator(exeDir);
    return userDataDir();
}

QString userDataDir()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (dir.isEmpty())
        dir = QDir::homePath() + QStringLiteral("/.tamsel");
    QDir().mkpath(dir);
    return withSeparator(dir);
}

QString installedShareDir(const QString &exeDir)
{
    // The relative path from the binaries' folder to the data folder, set when built.
    const QString share = withSeparator(QDir::cleanPath(withSeparator(exeDir) + QStringLiteral(TAMSEL_SHARE_FROM_BIN)));
    // Both checks must pass: the executable's folder must be named bin, and the share folder must
    // exist. For example, /opt/x/bin/ with the default relative path gives /opt/x/share/tamsel/.
    if (QDir(withSeparator(exeDir)).dirName() != QLatin1String(TAMSEL_BIN_DIR_NAME) || !QFileInfo(share).isDir())
        return QString();
    return share;
}

AppPaths resolveAppPaths(const StartOptions &options)
{
    // A name left empty, or equal to the executable's file name, is treated as unset and replaced,
    // so the per-user data folder does not follow the executable's file name.
    if (QCoreApplication::applicationName().isEmpty()
        || QCoreApplication::applicationName() == QFileInfo(QCoreApplication::applicationFilePath()).fileName())
        QCoreApplication::setApplicationName(QStringLiteral("Tamsel"));

    AppPaths p;
    p.exeDir = withSeparator(QCoreApplication::applicationDirPath());
    const QString share = installedShareDir(p.exeDir);
    p.installed = !share.isEmpty();
    p.dataDir = p.installed ? userDataDir() : writableDataDir(p.exeDir);
    p.settingsFile = options.settingsPath.isEmpty() ? p.dataDir + QStringLiteral("tamsel.INI")
                                                    : absolute(options.settingsPath);
    p.noticeFile = p.dataDir + QStringLiteral("Notice.Txt");
    p.equipListFile = p.dataDir + QStringLiteral("equiplist.txt");
    const QString shipped = p.installed ? share : p.exeDir;
    p.helpFile = shipped + QStringLiteral("docs/index.html");
    p.attachDir = p.dataDir + QStringLiteral("attach/");
    p.skinsDir = shipped + QStringLiteral("skins/");
    p.picturesDir = shipped + QStringLiteral("pictures/");

    QString db = options.databasePath;
    // The settings file is read only when --database was not given, so the option wins without the
    // file being opened.
    if (db.isEmpty()) {
        QSettings s(p.settingsFile, QSettings::IniFormat);
        db = readText(s, QStringLiteral("DATABASE/PATH")).trimmed();
    }
    if (db.isEmpty()) {
        p.databaseFile = p.dataDir + QStringLiteral("CMMS.ABS");
    } else {
        // A file path, or a PostgreSQL server's address kept as it is.
        p.databaseFile = Database::isServerUrl(db) ? db : absolute(db);
        p.databaseGiven = true;
    }
    return p;
}

QString appPathsText(const AppPaths &p)
{
    QString t;
    auto line = [&t](const char *name, const QString &value) {
        t += QLatin1String(name) + QStringLiteral(": ") + QDir::toNativeSeparators(value) + QLatin1Char('\n');
    };
    line("installed", p.installed ? QStringLiteral("yes") : QStringLiteral("no"));
    line("data", p.dataDir);
    line("database", p.databaseFile);
    line("settings", p.settingsFile);
    line("help", p.helpFile);
    line("skins", p.skinsDir);
    line("pictures", p.picturesDir);
    return t;
}

const AppPaths &appPaths()
{
    // Paths resolved here ignore any command-line options, so setAppPaths must run before the
    // first call for --database or --settings to take effect.
    if (!g_paths)
        g_paths = resolveAppPaths(StartOptions{});
    return *g_paths;
}

void setAppPaths(const AppPaths &paths) { g_paths = paths; }

QString skinName()
{
    QSettings s(appPaths().settingsFile, QSettings::IniFormat);
    // That fallback ends in a slash, so readSkin rejects it as a skin name and the platform's look
    // stays.
    return readText(s, QStringLiteral("STARTUP/SKIN"), appPaths().skinsDir);
}

void setSkinName(const QString &name)
{
    // Refuses before QSettings opens the file, because QSettings would otherwise write its INI
    // over whatever is there.
    requireSettingsFile();
    QSettings s(appPaths().settingsFile, QSettings::IniFormat);
    s.setValue(QStringLiteral("STARTUP/SKIN"), name);
}

QString dateFormatOverride()
{
    QSettings s(appPaths().settingsFile, QSettings::IniFormat);
    return readText(s, QStringLiteral("STARTUP/DATEFORMAT")).trimmed();
}

QString settingsFileProblem(const QString &path)
{
    // This check comes first, so the database file in use is reported without being opened.
    const QString inUse = guardedfiles::inUse(path);
    if (!inUse.isEmpty())
        return inUse;
    const QFileInfo fi(path);
    // A missing file passes, as QSettings creates it on the first write, except a symbolic link
    // whose target is gone.
    if (!fi.exists())
        return fi.isSymLink() ? QStringLiteral("it is a link to a file that does not exist.") : QString();
    if (fi.isDir())
        return QStringLiteral("it is a folder.");
    if (!fi.isFile())
        return QStringLiteral("it is not a file (a device or a pipe).");
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();   // unreadable: reading gives the defaults and a write reports the cause
    // A settings file is text: a NUL byte marks a picture, a database or another program's file.
    if (f.read(1 << 20).contains('\0'))
        return QStringLiteral("it is not a settings file (it holds binary data, such as a picture or a database).");
    f.close();
    QSettings s(path, QSettings::IniFormat);
    if (s.status() == QSettings::FormatError)
        return QStringLiteral("it is not a settings file.");
    return QString();
}

void makeAttachFolder()
{
    if (!appPaths().attachDir.isEmpty())
        QDir().mkpath(appPaths().attachDir);
}

void requireSettingsFile()
{
    const QString problem = settingsFileProblem(appPaths().settingsFile);
    if (!problem.isEmpty())
        throw TamselError(QStringLiteral("Cannot use \"%1\" as the settings file: %2")
                              .arg(QDir::toNativeSeparators(appPaths().settingsFile), problem));
}

QString defaultMasterPasswordHash() { return QString::fromLatin1(kDefaultMasterHash); }

MasterAccount masterAccount()
{
    // A settings file that cannot be written, or is none, still gives the defaults: a file of
    // another kind is never written over.
    const bool mayWrite = settingsFileProblem(appPaths().settingsFile).isEmpty();
    QSettings s(appPaths().settingsFile, QSettings::IniFormat);
    MasterAccount m;
    m.user = readText(s, QStringLiteral("MASTER/USER")).trimmed();
    m.name = readText(s, QStringLiteral("MASTER/NAME")).trimmed();
    m.passwordHash = readText(s, QStringLiteral("MASTER/PASSWORDHASH")).trimmed();
    // A missing or blank entry is replaced by its default in the returned account, and written
    // back only when mayWrite. For example, an INI with only MASTER/USER gets NAME and
    // PASSWORDHASH added.
    auto fill = [&](QString &value, const char *key, const QString &fallback) {
        if (!value.isEmpty())
            return;
        value = fallback;
        if (mayWrite)
            s.setValue(QLatin1String(key), value);
    };
    fill(m.user, "MASTER/USER", QString::fromLatin1(kDefaultMasterUser));
    fill(m.name, "MASTER/NAME", QString::fromLatin1(kDefaultMasterName));
    fill(m.passwordHash, "MASTER/PASSWORDHASH", defaultMasterPasswordHash());
    // sync pushes the filled defaults to disk now rather than when s is destroyed; its status is
    // not checked, so a failed write still returns the defaults.
    if (mayWrite)
        s.sync();
    return m;
}

void setMasterPasswordHash(const QString &hash)
{
    requireSettingsFile();
    masterAccount();   // the other entries first, so the section is complete
    {
        QSettings s(appPaths().settingsFile, QSettings::IniFormat);
        s.setValue(QStringLiteral("MASTER/PASSWORDHASH"), hash);
        s.sync();
        // s.status after sync turns an access error, for example a read-only file, into a thrown
        // TamselError.
        if (s.status() != QSettings::NoError)
            throw TamselError(QStringLiteral("The settings file %1 could not be written.").arg(appPaths().settingsFile));
    }
    // Read back from the file: only a hash that is there counts as changed.
    QSettings check(appPaths().settingsFile, QSettings::IniFormat);
    if (readText(check, QStringLiteral("MASTER/PASSWORDHASH")).trimmed() != hash)
        throw TamselError(QStringLiteral("The settings file %1 could not be written.").arg(appPaths().settingsFile));
}

int changeMasterPassword(const QString &typed, QTextStream &out, QTextStream &err)
{
    // The login screen turns every typed letter into a capital, so the password is kept so too.
    const QString password = UpperText(typed.trimmed());
    if (password.isEmpty()) {
        err << "The master password cannot be blank; nothing was changed.\n" << Qt::flush;
        return 1;
    }
    try {
        // A TamselError from requireSettingsFile or from the write is reported on err and gives 1.
        setMasterPasswordHash(hashPassword(password));
    } catch (const TamselError &e) {
        err << e.text() << "\n" << Qt::flush;
        return 1;
    }
    out << "The master password was changed in " << QDir::toNativeSeparators(appPaths().settingsFile);
    if (password != typed.trimmed())
        out << " (kept in capitals, as the login screen types it)";
    out << ".\n" << Qt::flush;
    return 0;
}

int runMasterPasswordCommand(QTextStream &in, QTextStream &out)
{
    out << "New master password: " << Qt::flush;
    const QString line = in.readLine();
    out << "\n";
    // Errors go to out as well, since this command has only one output stream.
    return changeMasterPassword(line, out, out);
}

} // namespace tamsel
