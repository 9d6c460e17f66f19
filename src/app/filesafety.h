#pragma once
// Files the program reads and writes by its own routes (pictures, attachments, reports, the
// outline, the settings) next to the database files that belong to SQLite.
//
// POSIX locks belong to the process: closing any descriptor of a file drops every lock the
// process holds on it.  A database file (or its -wal, -shm or -journal file) that the program
// opened, read or wrote by another route while SQLite keeps it open would lose this copy's
// locks, and another copy could then take itself for the last user and delete the write-ahead
// log under us.  So the data layer names each database file it opens here, and every other
// route asks first.

#include <QByteArray>
#include <QString>
#include <memory>

class QIODevice;

namespace tamsel {

namespace guardedfiles {

// A database file opened (add) and closed (remove) by the data layer: it is guarded with its
// -wal, -shm and -journal files.  Counted: a file opened twice stays guarded until both close.
void add(const QString &databasePath);
void remove(const QString &databasePath);

// The guarded file that path reaches, if any: the same file (through any link, hard or
// symbolic), or, for a file that does not exist yet, the same name once links and folders are
// resolved.  Looks at names and inodes only: never opens a file.  Empty when none.
QString match(const QString &path);

// Why path must not be used by a route of the program's own: "it is the database file "…",
// which is in use." when it reaches a guarded file; empty when it does not.
QString inUse(const QString &path);

} // namespace guardedfiles

// Raises TamselError, naming what was asked for ("the picture", "the report file"), when path
// is a database file in use.
void refuseGuardedFile(const QString &path, const QString &what);

// Why path cannot be read as an input file (a CSV file, the settings): it does not exist, it
// is a folder, it is no regular file (a device such as /dev/zero, a pipe, a socket: reading it
// could last for ever), it cannot be read, or it is a database file in use.  Empty when it can.
// Never opens the file.
QString inputFileProblem(const QString &path);
// Raises TamselError "Cannot read "FILE": CAUSE" when inputFileProblem names a cause.
void requireInputFile(const QString &path);

// Why path cannot be written as an output file: no name, a database file in use, a folder, a
// pipe or a socket (a write would wait for a reader for good), a folder that does not exist.
// A device (/dev/null) can be written.  Empty when it can.  Never opens the file.
QString outputFileProblem(const QString &path);

// A file written whole or not at all.  A regular file (or a new one) is written to a temporary
// file beside it and renamed over it on commit, so a failed write leaves the old file whole; a
// link is followed to the file it names.  A target that is no regular file (a device, a pipe) is
// written directly.  A database file in use is refused before anything is opened.  Every step
// (open, write, flush, close, rename) is checked.
class OutputFile {
public:
    explicit OutputFile(const QString &path);
    ~OutputFile();
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    // False (with error()) when the target is refused or cannot be created.
    bool open();
    QIODevice *device() const;
    // Writes bytes; false (with error()) when they could not all be written.
    bool write(const QByteArray &bytes);
    // Writes out what is still buffered and forces it to the disk, so that a full disk or a
    // device that takes nothing shows now; the file is not yet in place.  False (with error())
    // when it failed; commit() then fails too.
    bool prepare();
    // Makes the new content the file's; false (with error()) when any step failed, and then
    // the old file (if any) is left whole.
    bool commit();
    // Leaves the old file as it was.
    void cancel();
    // "Cannot write "FILE": CAUSE", and the cause alone (the last failure).
    QString error() const;
    QString cause() const { return m_cause; }

private:
    bool fail(const QString &cause);
    QString m_path;
    QString m_cause;
    std::unique_ptr<QIODevice> m_device;
    bool m_direct = false;
};

// The whole file in one call; raises TamselError with the cause in words.
void writeWholeFile(const QString &path, const QByteArray &bytes);

} // namespace tamsel
