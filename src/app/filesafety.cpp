/*
 * Keeps a counted, mutex-guarded registry of the resolved names of open database files and checks
 * other paths against it, together with the -wal, -shm and -journal companions, both by resolved
 * name and by device and inode. inputFileProblem and outputFileProblem turn that check and a few
 * file-type tests into a reason text, which requireInputFile and refuseGuardedFile raise as
 * errors. OutputFile runs open, write, an optional prepare, then commit or cancel. A regular file
 * goes through QSaveFile, so the old content stays until commit renames the new one over it, while
 * a device is written directly and unbuffered. The destructor cancels, so an OutputFile dropped
 * without commit leaves the old file as it was.
 */
#include "app/filesafety.h"
#include "app/helpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSaveFile>
#include <map>
#include <sys/stat.h>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace tamsel {

namespace {

// The empty suffix comes first so the database file itself is matched, followed by its three
// companions; companionOf skips the empty one.
const char *const Companions[] = {"", "-wal", "-shm", "-journal"};

// One lock covers every registry access from add, remove and match.
QMutex g_lock;
std::map<QString, int> &registry()
{
    static std::map<QString, int> files;   // resolved name of each open database file, and how often
    return files;
}

// The name a path comes to once links and folders are resolved, whether or not the file
// exists yet (a link that points nowhere is followed to the name it points at).  Reads link
// targets and folder names only.
QString resolvedName(const QString &path)
{
    // Relative paths are made absolute first. At most 40 link hops are followed, so a link loop
    // ends with the cleaned last name instead of looping for ever.
    QString p = QFileInfo(path).absoluteFilePath();
    for (int hops = 0; hops < 40; ++hops) {
        const QFileInfo fi(p);
        // For a path that exists, the canonical path already resolves every link and folder.
        if (fi.exists())
            return fi.canonicalFilePath();
        if (fi.isSymLink()) {
            // A dangling link: its target becomes the next name examined.
            p = fi.symLinkTarget();
            continue;
        }
        // Neither existing nor a link: the parent folder is made canonical and the file name kept;
        // when the folder cannot be resolved either, the cleaned path is used as it stands.
        const QString dir = QFileInfo(fi.absolutePath()).canonicalFilePath();
        return dir.isEmpty() ? QDir::cleanPath(p) : dir + QLatin1Char('/') + fi.fileName();
    }
    return QDir::cleanPath(p);
}

bool sameFile(const struct stat &a, const QString &other)
{
    struct stat b {};
    // Device and inode equality matches hard links and other spellings of the same file; a name
    // that cannot be stat'ed never matches.
    return ::stat(QFile::encodeName(other).constData(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

namespace guardedfiles {

void add(const QString &databasePath)
{
    const QString name = resolvedName(databasePath);
    QMutexLocker lock(&g_lock);
    // operator[] starts a new name at 0, so the first add makes its count 1.
    ++registry()[name];
}

void remove(const QString &databasePath)
{
    const QString name = resolvedName(databasePath);
    QMutexLocker lock(&g_lock);
    auto it = registry().find(name);
    // The entry is erased once its count reaches 0; removing a name that was never added changes
    // nothing.
    if (it != registry().end() && --it->second <= 0)
        registry().erase(it);
}

QString match(const QString &path)
{
    // An empty path or an empty registry is answered before any file-system call.
    if (path.isEmpty())
        return QString();
    QMutexLocker lock(&g_lock);
    if (registry().empty())
        return QString();
    const QString name = resolvedName(path);
    struct stat st {};
    // stat follows symbolic links, so a link to a database file is compared by its target's inode.
    const bool exists = ::stat(QFile::encodeName(path).constData(), &st) == 0;
    for (const auto &entry : registry()) {
        // Each guarded name is tried with each suffix: by resolved name, which covers files not
        // yet created, and, when the path exists, by inode, which covers hard links. The first hit
        // is returned with its suffix, such as the -wal name.
        for (const char *suffix : Companions) {
            const QString guarded = entry.first + QLatin1String(suffix);
            if (name == guarded || (exists && sameFile(st, guarded)))
                return guarded;
        }
    }
    return QString();
}

QString inUse(const QString &path)
{
    const QString guarded = match(path);
    return guarded.isEmpty() ? QString()
                             : QStringLiteral("it is the database file \"%1\", which is in use.")
                                   .arg(QDir::toNativeSeparators(guarded));
}

} // namespace guardedfiles

void refuseGuardedFile(const QString &path, const QString &what)
{
    const QString cause = guardedfiles::inUse(path);
    if (!cause.isEmpty())
        throw TamselError(QStringLiteral("Will not use \"%1\" as %2: %3").arg(QDir::toNativeSeparators(path), what, cause));
}

// ------------------------------------------------------------------ files named by the user

namespace {
bool isPipeOrSocket(const QString &path)
{
    struct stat st {};
    // stat follows links, so a link to a pipe counts as a pipe; a failed stat counts as neither.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode));
}

// The database file whose -wal, -shm or -journal file path would be, when that file is there.
QString companionOf(const QString &path)
{
    for (const char *c : Companions) {
        const QLatin1String suffix(c);
        // The empty suffix is skipped because every path ends with it.
        if (suffix.size() == 0 || !path.endsWith(suffix))
            continue;
        const QString base = path.left(path.size() - suffix.size());
        // Only an existing regular base file makes the name a companion: "notes-wal" with no
        // "notes" beside it is an ordinary name.
        if (!base.isEmpty() && QFileInfo(base).isFile())
            return base;
    }
    return QString();
}
} // namespace

QString inputFileProblem(const QString &path)
{
    // A name of only blanks counts as no name.
    if (path.trimmed().isEmpty())
        return QStringLiteral("no file name was given.");
    // The in-use check comes before the existence check, so a guarded companion that does not
    // exist yet is still refused as in use.
    const QString inUse = guardedfiles::inUse(path);
    if (!inUse.isEmpty())
        return inUse;
    const QFileInfo fi(path);
    if (!fi.exists())
        return fi.isSymLink() ? QStringLiteral("it is a link to a file that does not exist.")
                              : QStringLiteral("there is no such file.");
    if (fi.isDir())
        return QStringLiteral("it is a folder.");
    if (!fi.isFile())
        return isPipeOrSocket(path) ? QStringLiteral("it is a pipe, not a file.")
                                    : QStringLiteral("it is not a file (a device).");
    if (!fi.isReadable())
        return QStringLiteral("permission denied.");
    return QString();
}

void requireInputFile(const QString &path)
{
    const QString problem = inputFileProblem(path);
    if (!problem.isEmpty())
        throw TamselError(QStringLiteral("Cannot read \"%1\": %2").arg(QDir::toNativeSeparators(path), problem));
}

QString outputFileProblem(const QString &path)
{
    if (path.trimmed().isEmpty())
        return QStringLiteral("no file name was given.");
    const QString inUse = guardedfiles::inUse(path);
    if (!inUse.isEmpty())
        return inUse;
    const QFileInfo fi(path);
    if (fi.isDir())
        return QStringLiteral("it is a folder.");
    // Devices other than pipes and sockets pass here, and OutputFile writes them directly.
    if (fi.exists() && !fi.isFile() && isPipeOrSocket(path))
        return QStringLiteral("it is a pipe, not a file.");
    // A dangling link skips the folder check, because its target folder is not examined here.
    if (!fi.exists() && !fi.isSymLink() && !QFileInfo(fi.absolutePath()).isDir())
        return QStringLiteral("the folder %1 does not exist.").arg(QDir::toNativeSeparators(fi.absolutePath()));
    // The absolute path is used so that a relative name beside a database is caught too.
    if (const QString base = companionOf(fi.absoluteFilePath()); !base.isEmpty())
        return QStringLiteral("it is a name the database \"%1\" keeps for its own files.").arg(QDir::toNativeSeparators(base));
    return QString();
}

// ------------------------------------------------------------------ OutputFile

OutputFile::OutputFile(const QString &path) : m_path(path) {}

OutputFile::~OutputFile() { cancel(); }

bool OutputFile::fail(const QString &cause)
{
    // Only the first failure is kept, so error() names the step that failed first; the method
    // always returns false so callers can write return fail(...). open clears the cause for a
    // fresh start.
    if (m_cause.isEmpty())
        m_cause = cause;
    return false;
}

QString OutputFile::error() const
{
    return QStringLiteral("Cannot write \"%1\": %2").arg(QDir::toNativeSeparators(m_path), m_cause);
}

bool OutputFile::open()
{
    m_cause.clear();
    if (m_path.trimmed().isEmpty())
        return fail(QStringLiteral("no file name was given."));
    // A pipe or a socket would wait for a reader for good.
    const QString problem = outputFileProblem(m_path);
    if (!problem.isEmpty())
        return fail(problem);
    const QFileInfo fi(m_path);
    if (fi.exists() && !fi.isFile()) {
        // A device (such as /dev/null): nothing to rename over, written as it stands.
        // Unbuffered: a device that takes nothing (a full one) fails the write itself.
        auto file = std::make_unique<QFile>(m_path);
        // Only the device case opens a QFile; every other path uses QSaveFile, and the m_direct
        // flag records which of the two m_device holds for the later casts.
        if (!file->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return fail(file->errorString());
        m_device = std::move(file);
        m_direct = true;
        return true;
    }
    // A link is kept: the file it names gets the new content.
    auto file = std::make_unique<QSaveFile>(fi.isSymLink() ? resolvedName(m_path) : m_path);
    if (!file->open(QIODevice::WriteOnly))
        return fail(file->errorString());
    m_device = std::move(file);
    m_direct = false;
    return true;
}

QIODevice *OutputFile::device() const { return m_device.get(); }

bool OutputFile::write(const QByteArray &bytes)
{
    if (!m_device)
        return fail(QStringLiteral("the file is not open."));
    // A short write counts as a failure, with the device's error text.
    if (m_device->write(bytes) != bytes.size())
        return fail(m_device->errorString());
    return true;
}

bool OutputFile::prepare()
{
    if (!m_device)
        return fail(QStringLiteral("the file is not open."));
    // QFile and QSaveFile both derive from QFileDevice, so this cast holds in either mode.
    auto *file = static_cast<QFileDevice *>(m_device.get());
    if (file->error() != QFileDevice::NoError)
        return fail(file->errorString());
    if (!file->flush())
        return fail(file->errorString());
    // fsync is called only for the temporary file of a QSaveFile; it reports through errno, hence
    // strerror.
    if (!m_direct && ::fsync(file->handle()) != 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    return true;
}

bool OutputFile::commit()
{
    if (!m_device)
        return fail(QStringLiteral("the file is not open."));
    bool ok = true;
    // Direct mode: flush, then close, and an error raised by the close is checked as well.
    if (m_direct) {
        auto *file = static_cast<QFile *>(m_device.get());
        if (!file->flush() || file->error() != QFileDevice::NoError)
            ok = fail(file->errorString());
        file->close();
        if (ok && file->error() != QFileDevice::NoError)
            ok = fail(file->errorString());
    } else {
        auto *file = static_cast<QSaveFile *>(m_device.get());
        // After an error already recorded, cancelWriting makes the following QSaveFile commit fail
        // and drop the temporary file, so the old file stays; ok is already false, so the commit's
        // own error text is not taken.
        if (file->error() != QFileDevice::NoError) {
            ok = fail(file->errorString());
            file->cancelWriting();
        }
        if (!file->commit() && ok)
            ok = fail(file->errorString());
    }
    // The device is dropped whether or not commit succeeded, so a later commit reports "not open"
    // and a later cancel does nothing.
    m_device.reset();
    return ok;
}

void OutputFile::cancel()
{
    if (!m_device)
        return;
    // Only a QSaveFile needs cancelWriting; a device written directly keeps what it took.
    if (!m_direct)
        static_cast<QSaveFile *>(m_device.get())->cancelWriting();
    m_device.reset();   // an unsaved QSaveFile removes its temporary file
}

void writeWholeFile(const QString &path, const QByteArray &bytes)
{
    OutputFile file(path);
    // Stops at the first failing step; the destructor's cancel then drops any temporary file left
    // behind.
    if (!file.open() || !file.write(bytes) || !file.commit())
        throw TamselError(file.error());
}

} // namespace tamsel
