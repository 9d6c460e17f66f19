// The built programs, run as a user or a script would: a new database made by the tool,
// the program started on it and on a missing one, and nothing but the tool's own lines on
// its streams, even without a desktop session.
#include <gtest/gtest.h>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include "testsupport.h"
#include "app/arguments.h"
#include <QDir>

namespace {

using Outcome = tamsel::test::ProgramRun;

// XDG_RUNTIME_DIR is removed to match a start from cron or a plain console, and LC_ALL fixes a
// UTF-8 locale whatever the caller's is. The program runs from the build's binary folder with
// empty input.
Outcome run(const QString &program, const QStringList &args)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));   // as from cron or a plain console
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    return tamsel::test::runProgram(QStringLiteral(TAMSEL_BIN_DIR "/") + program, args, QByteArray(), env);
}

} // namespace

TEST(Smoke, TheToolMakesADatabaseAndTheProgramStartsOnIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString db = dir.filePath(QStringLiteral("CMMS.ABS"));
    const QString ini = dir.filePath(QStringLiteral("CMMS.INI"));

    // "path" prints only the database path and a newline, with nothing on the error stream.
    Outcome path = run(QStringLiteral("tamsel-cli"), {QStringLiteral("--database"), db, QStringLiteral("path")});
    EXPECT_EQ(path.status, 0);
    EXPECT_EQ(path.out, db + u'\n');
    EXPECT_EQ(path.err, QString());

    Outcome init = run(QStringLiteral("tamsel-cli"), {QStringLiteral("--database"), db, QStringLiteral("init")});
    EXPECT_EQ(init.status, 0) << init.err.toStdString();
    EXPECT_EQ(init.err, QString());
    ASSERT_TRUE(QFileInfo(db).size() > 0);

    // The GUI program quits on its own after starting, on the offscreen platform, so it needs no
    // display.
    const QStringList start = {QStringLiteral("--settings"), ini, QStringLiteral("--quit-after-start"),
                               QStringLiteral("-platform"), QStringLiteral("offscreen")};
    Outcome started = run(QStringLiteral("tamsel"), QStringList{QStringLiteral("--database"), db} + start);
    EXPECT_EQ(started.status, 0) << started.err.toStdString();

    // A database that is not there: refused with its name, and a failing status.
    const QString missing = dir.filePath(QStringLiteral("gone.ABS"));
    // A missing database fails with status 1, and the error names the path.
    Outcome refused = run(QStringLiteral("tamsel"), QStringList{QStringLiteral("--database"), missing} + start);
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(refused.err.contains(missing)) << refused.err.toStdString();
}

TEST(Smoke, ANameThatIsNotUtf8TextIsRefusedAndNoFileIsMade)
{
    const char *good[] = {"tamsel-cli", "--database", "/tmp/plant \xc3\xa9.db", "init"};
    // The function takes an argc/argv pair and returns an empty string when every argument's bytes
    // are valid UTF-8.
    EXPECT_EQ(tamsel::undecodableArgument(4, good), QString());
    const char *bad[] = {"tamsel-cli", "--database", "/tmp/plant\xff.db", "init"};
    // A 0xff byte never occurs in UTF-8, and it is reported written out as "\xff".
    EXPECT_EQ(tamsel::undecodableArgument(4, bad), QStringLiteral("/tmp/plant\\xff.db"));

    // Through the programs: the shell hands over the raw bytes.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const QString &program : {QStringLiteral("tamsel-cli"), QStringLiteral("tamsel")}) {
        SCOPED_TRACE(program.toStdString());
        // QProcess passes arguments as QString, which cannot carry a raw 0xff byte, so the shell's
        // printf builds the name from the octal escape. $0 is the program and $1 the folder, and
        // exec makes the program's exit status the one seen here.
        const Outcome refused = tamsel::test::runProgram(
            QStringLiteral("/bin/sh"),
            {QStringLiteral("-c"), QStringLiteral("exec \"$0\" --database \"$(printf '%s/plant\\377.db' \"$1\")\" init"),
             QStringLiteral(TAMSEL_BIN_DIR "/") + program, dir.path()});
        // Status 2 sets a refused argument apart from status 1, a database that cannot be opened.
        EXPECT_EQ(refused.status, 2);
        EXPECT_TRUE(refused.err.contains(QStringLiteral("plant\\xff.db\" holds bytes that are not UTF-8 text")))
            << refused.err.toStdString();
        // The folder stays empty: no database file is made under the bad name.
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    }
}

TEST(Smoke, TheProgramAnswersHelpAndVersionAndSaysWhenThereIsNoDisplay)
{
    // With every display variable removed, the program has no window system to reach.
    QProcessEnvironment bare = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        bare.remove(QString::fromLatin1(name));
    const QString program = QStringLiteral(TAMSEL_BIN_DIR "/tamsel");

    // Help and version are answered before any display is needed, so both succeed in this
    // environment.
    const Outcome help = tamsel::test::runProgram(program, {QStringLiteral("--help")}, QByteArray(), bare);
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.startsWith(QStringLiteral("usage: tamsel [--database PATH]"))) << help.out.toStdString();
    EXPECT_TRUE(help.out.contains(QStringLiteral("MAINTBOSS")));

    const Outcome version = tamsel::test::runProgram(program, {QStringLiteral("--version")}, QByteArray(), bare);
    EXPECT_EQ(version.status, 0);
    EXPECT_TRUE(version.out.startsWith(QStringLiteral("tamsel 1."))) << version.out.toStdString();

    // No display: said in words, not an abort.
    QTemporaryDir dir;
    const Outcome none = tamsel::test::runProgram(
        program, {QStringLiteral("--database"), dir.filePath(QStringLiteral("x.ABS"))}, QByteArray(), bare);
    // Without a display, the program ends with status 1 and says so in words.
    EXPECT_EQ(none.status, 1);
    EXPECT_TRUE(none.err.contains(QStringLiteral("no display"))) << none.err.toStdString();
}
