// The database the program starts on, and what happens when it cannot be used: a folder, a
// text file, a truncated database, a pipe, a file another program holds for writing.  Each is
// refused with a message naming the path and the cause, nothing is written to it, and the user
// may choose another file or quit.
#include <gtest/gtest.h>
#include "app/dialogs.h"
#include "app/startdb.h"
#include "testsupport.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <functional>
#include <sys/stat.h>

using namespace tamsel;

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A whole Tamsel database with some rows, closed again (no -wal left).
QByteArray wholeDatabase(const QString &path)
{
    {
        auto db = Database::createSqlite(path);
        tamsel::test::addRows(*db, "inventory", "inv_number", {"1", "2", "3"});
        db->exec("PRAGMA wal_checkpoint(TRUNCATE)");
    }
    return fileBytes(path);
}

AppPaths pathsFor(const QString &database)
{
    AppPaths p;
    p.databaseFile = database;
    p.databaseGiven = true;
    return p;
}

struct DialogsInPlace {
    ScriptedDialogs scripted;
    Dialogs *before = &dialogs();
    DialogsInPlace() { setDialogs(&scripted); }
    ~DialogsInPlace() { setDialogs(before); }
};

} // namespace

TEST(StartDatabase, UnusableFilesAreRefusedNamedAndLeftAsTheyWere)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        const char *name;
        const char *cause;   // what the message says besides the path
        std::function<void(const QString &)> make;
    };
    const std::vector<Case> cases = {
        {"folder.ABS", "folder", [](const QString &p) { QDir().mkdir(p); }},
        {"notes.ABS", "not a Tamsel database",
         [](const QString &p) { writeBytes(p, "Pump 4 leaks again.\nCall the fitter on Monday.\n"); }},
        {"truncated.ABS", "damaged", [&](const QString &p) {
             const QByteArray whole = wholeDatabase(dir.filePath("whole.ABS"));
             writeBytes(p, whole.left(whole.size() / 3));
         }},
        {"header-only.ABS", "damaged", [&](const QString &p) {
             writeBytes(p, wholeDatabase(dir.filePath("whole2.ABS")).left(100));
         }},
        {"pipe.ABS", "pipe", [](const QString &p) { ::mkfifo(QFile::encodeName(p).constData(), 0600); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(c.name);
        c.make(path);
        const bool isFile = QFileInfo(path).isFile();
        const QByteArray before = isFile ? fileBytes(path) : QByteArray();
        DialogsInPlace d;
        d.scripted.confirmAnswers = {false};   // quit
        setAppPaths(pathsFor(path));
        EXPECT_EQ(openOrChooseStartDatabase(pathsFor(path), true), nullptr);
        const QStringList errors = d.scripted.texts("error");
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors.first().contains(path)) << errors.first().toStdString();
        EXPECT_TRUE(errors.first().contains(c.cause, Qt::CaseInsensitive)) << errors.first().toStdString();
        if (isFile) {
            EXPECT_EQ(fileBytes(path), before);
        }
        EXPECT_FALSE(QFile::exists(path + "-wal"));
        EXPECT_FALSE(QFile::exists(path + "-shm"));
    }
}

TEST(StartDatabase, AFileAnotherProgramHoldsIsRefusedAndUntouched)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("held.ABS");
    const QByteArray before = wholeDatabase(path);
    QProcess holder;
    holder.start(QStringLiteral(TAMSEL_BIN_DIR "/insertchild"), {path, "--hold", "60"});
    ASSERT_TRUE(holder.waitForReadyRead(10000));
    ASSERT_EQ(holder.readAllStandardOutput(), "held\n");

    DialogsInPlace d;
    d.scripted.confirmAnswers = {false};
    EXPECT_EQ(openOrChooseStartDatabase(pathsFor(path), true), nullptr);
    const QStringList errors = d.scripted.texts("error");
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().contains(path)) << errors.first().toStdString();
    EXPECT_TRUE(errors.first().contains("another program", Qt::CaseInsensitive)) << errors.first().toStdString();

    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(10000));
    EXPECT_EQ(fileBytes(path), before);
    // Once the other program let go, the file opens.
    EXPECT_NE(Database::openSqlite(path), nullptr);
}

TEST(StartDatabase, TheUserChoosesAnotherFileOrQuits)
{
    QTemporaryDir dir;
    const QString bad = dir.filePath("notes.ABS");
    writeBytes(bad, "not a database");
    const QString good = dir.filePath("plant.ABS");
    wholeDatabase(good);
    setAppPaths(pathsFor(bad));

    {
        // Another bad file first, then a good one: asked again after each refusal.
        DialogsInPlace d;
        d.scripted.confirmAnswers = {true, true};
        d.scripted.fileAnswers = {dir.filePath("missing.ABS"), good};
        auto db = openOrChooseStartDatabase(pathsFor(bad), true);
        ASSERT_NE(db, nullptr);
        EXPECT_EQ(db->path(), good);
        EXPECT_EQ(appPaths().databaseFile, good);
        EXPECT_EQ(d.scripted.texts("error").size(), 2);
        EXPECT_EQ(d.scripted.texts("confirm").size(), 2);
    }
    setAppPaths(pathsFor(bad));
    {
        // The file dialog cancelled: the program quits.
        DialogsInPlace d;
        d.scripted.confirmAnswers = {true};
        EXPECT_EQ(openOrChooseStartDatabase(pathsFor(bad), true), nullptr);
        EXPECT_EQ(appPaths().databaseFile, bad);
    }
    {
        // Started by a script: no question, only the message.
        DialogsInPlace d;
        EXPECT_EQ(openOrChooseStartDatabase(pathsFor(bad), false), nullptr);
        EXPECT_TRUE(d.scripted.texts("confirm").isEmpty());
        EXPECT_EQ(d.scripted.texts("error").size(), 1);
    }
}
