// The installed program: `cmake --install` into a temporary prefix puts the program, the
// CLI, the help page, the skins, the pictures, the menu entry and the icon where a Linux
// desktop expects them, and the installed program keeps its files in the user's data folder
// and finds its help page and skins under share/tamsel/.
#include <gtest/gtest.h>
#include "testsupport.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace tamsel::test;

namespace {

TEST(Install, TheInstalledTreeAndTheProgramFindingItsFilesThere)
{
    QTemporaryDir tmp;
    const QString prefix = tmp.filePath("usr");
    const ProgramRun install = runProgram(TAMSEL_CMAKE, {"--install", TAMSEL_BUILD_DIR, "--prefix", prefix});
    ASSERT_EQ(install.status, 0) << install.out.toStdString() << install.err.toStdString();

    const QString share = prefix + "/share/tamsel/";
    QStringList expected{prefix + "/bin/tamsel", prefix + "/bin/tamsel-cli", share + "docs/index.html",
                         share + "pictures/login.png", share + "pictures/onarim.jpg",
                         prefix + "/share/applications/tamsel.desktop", prefix + "/share/doc/tamsel/README.md",
                         prefix + "/share/doc/tamsel/copyright", prefix + "/share/man/man1/tamsel-cli.1",
                         prefix + "/share/man/man1/tamsel.1"};
    for (const char *skin : {"Classic Blue", "Dark", "High Contrast", "Light"})
        expected << share + "skins/" + skin + ".qss";
    for (int size : {16, 32, 48, 64, 128, 256})
        expected << prefix + QString("/share/icons/hicolor/%1x%1/apps/tamsel.png").arg(size);
    // The daily run's timer and service, and the example of their settings.
    expected << prefix + "/lib/systemd/system/tamsel-daily.service" << prefix + "/lib/systemd/system/tamsel-daily.timer"
             << share + "examples/tamsel-daily.default";
    for (const QString &f : expected)
        EXPECT_TRUE(QFileInfo(f).isFile()) << f.toStdString();
    EXPECT_TRUE(QFileInfo(prefix + "/bin/tamsel").isExecutable());
    {
        QFile service(prefix + "/lib/systemd/system/tamsel-daily.service");
        ASSERT_TRUE(service.open(QIODevice::ReadOnly));
        const QString unit = QString::fromUtf8(service.readAll());
        EXPECT_TRUE(unit.contains(" issue-pms --due today ") && unit.contains(" digest --mail ")) << unit.toStdString();
    }

    // The menu entry starts the program by name and shows its icon; it passes the validator.
    QFile desktop(prefix + "/share/applications/tamsel.desktop");
    ASSERT_TRUE(desktop.open(QIODevice::ReadOnly));
    const QString entry = QString::fromUtf8(desktop.readAll());
    EXPECT_TRUE(entry.contains("\nExec=tamsel\n") && entry.contains("\nIcon=tamsel\n")) << entry.toStdString();
    const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
    if (!validator.isEmpty()) {
        const ProgramRun v = runProgram(validator, {desktop.fileName()});
        EXPECT_EQ(v.status, 0) << v.out.toStdString() << v.err.toStdString();
        EXPECT_EQ(v.out + v.err, "");
    }

    // A user of the installed program: files in the user's data folder, never beside the program.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", tmp.filePath("home"));
    env.remove("XDG_DATA_HOME");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    const QString data = tmp.filePath("home") + "/.local/share/Tamsel/";
    const ProgramRun paths = runProgram(prefix + "/bin/tamsel-cli", {"paths"}, {}, env);
    ASSERT_EQ(paths.status, 0) << paths.err.toStdString();
    EXPECT_EQ(paths.out, QString("installed: yes\ndata: %1\ndatabase: %1CMMS.ABS\nsettings: %1tamsel.INI\n"
                                 "help: %2docs/index.html\nskins: %2skins/\npictures: %2pictures/\n")
                             .arg(data, share));

    const ProgramRun demo = runProgram(prefix + "/bin/tamsel-cli", {"demo"}, {}, env);
    ASSERT_EQ(demo.status, 0) << demo.err.toStdString();
    EXPECT_TRUE(QFileInfo(data + "CMMS.ABS").isFile());
    EXPECT_FALSE(QFileInfo::exists(prefix + "/bin/CMMS.ABS"));

    // The program applies a skin from share/tamsel/skins and says when it finds none.
    env.insert("QT_LOGGING_RULES", "tamsel.skins.info=true");
    for (const auto &[skin, found] : std::vector<std::pair<QString, bool>>{{"Dark", true}, {"Nope", false}}) {
        QFile ini(data + "tamsel.INI");
        ASSERT_TRUE(ini.open(QIODevice::ReadWrite | QIODevice::Append));
        ini.write(QString("\n[STARTUP]\nSKIN=%1\n").arg(skin).toUtf8());
        ini.close();
        const ProgramRun start = runProgram(prefix + "/bin/tamsel", {"--quit-after-start"}, {}, env);
        EXPECT_EQ(start.status, 0) << start.err.toStdString();
        EXPECT_EQ(start.err.contains("No skin \"" + skin + "\""), !found) << start.err.toStdString();
        QFile::remove(data + "tamsel.INI");
    }
}

} // namespace
