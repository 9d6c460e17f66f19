// Backing up the open database: a consistent copy while another connection writes, never over
// an existing file unless asked, nothing left when stopped, the check of a backup; and paths
// that are not files (a pipe, an empty name) refused before anything waits on them.
#include <gtest/gtest.h>
#include "app/filesafety.h"
#include "data/database.h"
#include "testsupport.h"
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <sys/stat.h>

using namespace tamsel;
using tamsel::test::TempDb;

namespace {

using tamsel::test::scalar;

void addItems(Database &db, int from, int count)
{
    db.write([&] {
        for (int i = from; i < from + count; ++i)
            db.exec("INSERT INTO inventory (inv_number, inv_short_desc, inv_onHand) VALUES (?, ?, ?)",
                    {QString::number(i), QString("ITEM %1 ").arg(i).repeated(8), i});
    });
}

QString cliPath() { return QStringLiteral(TAMSEL_BIN_DIR "/tamsel-cli"); }

} // namespace

TEST(Backup, AConsistentCopyWhileAnotherCopyWrites)
{
    TempDb t;
    addItems(*t.db, 1, 3000);
    auto other = Database::openSqlite(t.path);
    const QString target = t.file("backup.ABS");
    int calls = 0;
    t.db->backupTo(target, [&](int done, int total) {
        // Another copy keeps writing while the pages are copied.
        if (calls++ < 3)
            addItems(*other, 100000 + calls * 10, 10);
        EXPECT_LE(done, total);
        return true;
    });
    EXPECT_GT(calls, 1);
    ASSERT_TRUE(QFileInfo::exists(target));
    Database::verifyBackup(target);
    auto copy = Database::openSqlite(target, Database::OpenMode::ReadOnly);
    const int rows = scalar(*copy, "SELECT COUNT(*) FROM inventory").toInt();
    EXPECT_GE(rows, 3000);
    EXPECT_EQ(rows % 10, 0);   // whole writes only
    // No working file of the copy is left beside it.
    for (const QString &name : QDir(t.dir.path()).entryList(QDir::Files | QDir::Hidden))
        EXPECT_FALSE(name.contains("partial")) << name.toStdString();
}

TEST(Backup, NeverOverAFileUnlessAskedAndNothingLeftWhenStopped)
{
    TempDb t;
    addItems(*t.db, 1, 2000);
    const QString target = t.file("old.ABS");
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("an older backup");
    }
    EXPECT_THROW(t.db->backupTo(target), DbError);
    QFile kept(target);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("an older backup"));
    kept.close();
    // Stopped: neither a new file nor a changed old one.
    EXPECT_THROW(t.db->backupTo(target, [](int, int) { return false; }, true), DbError);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("an older backup"));
    kept.close();
    const QString fresh = t.file("fresh.ABS");
    EXPECT_THROW(t.db->backupTo(fresh, [](int, int) { return false; }), DbError);
    EXPECT_FALSE(QFileInfo::exists(fresh));
    // The user agreed to replace it.
    t.db->backupTo(target, {}, true);
    Database::verifyBackup(target);
    // The database itself is never a backup's target.
    EXPECT_THROW(t.db->backupTo(t.path, {}, true), DbError);
    EXPECT_EQ(scalar(*t.db, "SELECT COUNT(*) FROM inventory").toInt(), 2000);
}

TEST(Backup, TheCheckOfABackupNamesWhatIsWrong)
{
    TempDb t;
    const QString text = t.file("notes.txt");
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a database at all, just some text that is long enough to have a header\n");
    }
    try {
        Database::verifyBackup(text);
        FAIL() << "a text file passed";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.text().contains(QFileInfo(text).absoluteFilePath())) << e.text().toStdString();
    }
    EXPECT_THROW(Database::verifyBackup(t.file("missing.ABS")), DbError);
}

TEST(Backup, TheCommandLineBacksUpAndChecks)
{
    TempDb t;
    addItems(*t.db, 1, 100);
    t.db.reset();
    const QString ini = t.file("tamsel.INI"), target = t.file("copy.ABS");
    auto run = [&](const QStringList &args) {
        return tamsel::test::runProgram(cliPath(), QStringList{"--database", t.path, "--settings", ini} + args);
    };
    tamsel::test::ProgramRun r = run({"backup", "--to", target});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(run({"backup", "--verify", target}).status, 0);
    r = run({"backup", "--to", target});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.contains("already exists")) << r.err.toStdString();
    EXPECT_EQ(run({"backup"}).status, 2);
    EXPECT_EQ(run({"backup", "--verify", ini}).status, 1);
}

TEST(BadPaths, APipeOrAnEmptyNameIsRefusedNotWaitedOn)
{
    TempDb t;
    const QString fifo = t.file("pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    try {
        Database::openSqlite(fifo);
        FAIL() << "a pipe opened as a database";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.text().contains("not a file")) << e.text().toStdString();
    }
    OutputFile out(fifo);
    EXPECT_FALSE(out.open());
    EXPECT_TRUE(out.cause().contains("pipe")) << out.cause().toStdString();

    const QString ini = t.file("tamsel.INI");
    auto run = [&](const QStringList &args) { return tamsel::test::runProgram(cliPath(), args); };
    // Each returns at once with a message: none waits on the pipe.
    tamsel::test::ProgramRun r = run({"--database", fifo, "--settings", ini, "report", "department-listing", "--out",
                                      t.file("x.txt"), "--user", "MAINTBOSS"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains("not a file")) << r.err.toStdString();
    r = run({"--database", t.path, "--settings", ini, "report", "department-listing", "--out", fifo, "--user", "MAINTBOSS"});
    EXPECT_NE(r.status, 0);
    r = run({"--database", t.path, "--settings", ini, "outline", "--out", fifo});
    EXPECT_NE(r.status, 0);
    // An empty name is not the default plant.
    r = run({"--database", "", "--settings", ini, "path"});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
}

TEST(Backup, KeepsThePlantPrivateAndAChecksumThatSeesAChangedByte)
{
    TempDb t;
    addItems(*t.db, 1, 200);
    ASSERT_EQ(::chmod(QFile::encodeName(t.path).constData(), 0600), 0);
    // A working file of a backup killed long ago, and one of a backup still running.
    const QString target = t.file("private.ABS");
    const QString stale = t.file(".private.ABS.partial-0badf00d"), running = t.file(".private.ABS.partial-1234abcd");
    for (const QString &p : {stale, running}) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("half a copy");
    }
    {
        QFile f(stale);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    }
    t.db->backupTo(target);
    EXPECT_FALSE(QFileInfo::exists(stale));
    EXPECT_TRUE(QFileInfo::exists(running));

    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0077, 0u) << std::oct << st.st_mode;
    QFile sums(target + ".sha256");
    ASSERT_TRUE(sums.open(QIODevice::ReadOnly));
    EXPECT_TRUE(sums.readAll().endsWith("  private.ABS\n"));
    Database::verifyBackup(target);

    // One bit of a row's text flipped: the integrity check passes it, the checksum does not.
    QFile copy(target);
    ASSERT_TRUE(copy.open(QIODevice::ReadWrite));
    QByteArray bytes = copy.readAll();
    const qsizetype at = bytes.indexOf("ITEM 150 ");
    ASSERT_GT(at, 0);
    bytes[at] = char(bytes[at] ^ 0x20);
    ASSERT_TRUE(copy.seek(0));
    ASSERT_EQ(copy.write(bytes), bytes.size());
    copy.close();
    try {
        Database::verifyBackup(target);
        FAIL() << "a changed backup passed";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.text().contains("has changed since it was written")) << e.text().toStdString();
    }
}

TEST(Backup, APlantNobodyMayWriteIsReadAndBackedUpLeavingNoWorkingFiles)
{
    TempDb t;
    addItems(*t.db, 1, 50);
    const QString plant = t.path;
    t.db.reset();
    ASSERT_FALSE(QFileInfo::exists(plant + "-wal"));
    ASSERT_EQ(::chmod(QFile::encodeName(plant).constData(), 0444), 0);
    {
        // Read-only as a user without write permission opens it (root may write any file, so the
        // mode is asked for here).
        auto db = Database::openSqlite(plant, Database::OpenMode::ReadOnly);
        EXPECT_FALSE(QFileInfo::exists(plant + "-wal"));
        EXPECT_EQ(scalar(*db, "SELECT COUNT(*) FROM inventory").toInt(), 50);
        db->backupTo(t.file("copy.ABS"));
        // Working files made now would carry the plant's read-only mode and block the next
        // writer once the plant is made writable again.
        EXPECT_FALSE(QFileInfo::exists(plant + "-wal"));
        EXPECT_FALSE(QFileInfo::exists(plant + "-shm"));
    }
    Database::verifyBackup(t.file("copy.ABS"));
    ASSERT_EQ(::chmod(QFile::encodeName(plant).constData(), 0644), 0);
    auto writer = Database::openSqlite(plant);
    addItems(*writer, 100, 1);
    EXPECT_EQ(scalar(*writer, "SELECT COUNT(*) FROM inventory").toInt(), 51);
}
