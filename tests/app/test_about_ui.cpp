// The about screens: captions and the maker's program information, the version listing
// (the keys in their order, none found, appended at every showing), the links opened
// through the desktop's shell and a shell failure shown in the error box.
#include "shellfixture.h"
#include "app/aboutscrn.h"
#include "app/versioninfo.h"

#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace tamsel;

namespace {

using AboutTest = tamsel::test::ShellTest;

// Splits the editor's text into lines and drops empty ones, so a listing appended after another
// compares as a plain list of its lines.
QStringList lines(QPlainTextEdit *e) { return e->toPlainText().split('\n', Qt::SkipEmptyParts); }

TEST_F(AboutTest, TheListingTakesTheKeysInTheirOrderAndSaysWhenThereAreNone)
{
    // Out of order, one unknown key, several missing.
    const std::vector<VersionEntry> info{{"ProductVersion", "2.1"}, {"Extra", "x"}, {"CompanyName", "Maker"},
                                         {"Comments", "note"}, {"FileVersion", "2.1.0.7"}};
    // Known keys come out in versionInfoKeys order whatever the input order, the unknown "Extra"
    // gives no line, and a missing key gives no line either.
    const QStringList got = versionListing(info);
    ASSERT_FALSE(got.isEmpty());
    // mid(1) skips the size header line; the four values follow the key order (company, file
    // version, product version, comments), not the order they were given in.
    EXPECT_EQ(got.mid(1), (QStringList{"Maker", "2.1.0.7", "2.1", "note"}));
    EXPECT_EQ(got.first(), QString("VersionInfoSize = %1").arg(versionInfoSize(info)));
    EXPECT_GT(versionInfoSize(info), 0);
    // An empty entry list gives the one "none found" line and no size header.
    EXPECT_EQ(versionListing({}), QStringList{"No version information found"});

    // The program's own information holds every key, its version the built one.
    const QStringList own = versionListing(programVersionInfo());
    // One header line plus one line per key, so the program's own information must carry a value
    // for each key.
    EXPECT_EQ(own.size(), 1 + versionInfoKeys().size());
    EXPECT_EQ(versionValue(programVersionInfo(), "FileVersion"), FileVersionText());
}

TEST_F(AboutTest, EveryShowingOfTheMakerScreenAppendsTheListing)
{
    Taboutscreen screen;
    EXPECT_EQ(screen.windowTitle(), Taboutscreen::Caption);
    EXPECT_EQ(screen.programInformation->title(), "Program Information ");
    EXPECT_EQ(screen.name->text(), "Tamsel - A Computerized Maintenance Management System");
    EXPECT_EQ(screen.Version->text(), "Version : " + FileVersionText());
    EXPECT_FALSE(screen.licence->toPlainText().isEmpty());

    const QStringList once = versionListing(programVersionInfo());
    // The listing is appended on each showing, not replaced: show, hide with sBitBtn1, show again,
    // and the editor holds the listing twice.
    screen.show();
    screen.sBitBtn1->click();
    EXPECT_FALSE(screen.isVisible());
    screen.show();
    EXPECT_EQ(lines(screen.versionListing), once + once);
    // The SN label takes the LegalTradeMarks value with its outer blanks trimmed.
    EXPECT_EQ(screen.SN->text(), versionValue(programVersionInfo(), "LegalTradeMarks").trimmed());
    screen.close();

    Taboutscreen bare;
    // Empty information replaces the program's, so each showing appends the single "none found"
    // line and SN stays empty.
    bare.setVersionInfo({});
    bare.show();
    bare.close();
    bare.show();
    EXPECT_EQ(lines(bare.versionListing), (QStringList{"No version information found", "No version information found"}));
    EXPECT_EQ(bare.SN->text(), "");
}

TEST_F(AboutTest, TheOtherScreensCaptionsAndLinksOpenThroughTheShell)
{
    Taboutmescreen me;
    Taboutprogram program;
    EXPECT_EQ(me.windowTitle(), "About Me!");
    EXPECT_EQ(program.windowTitle(), "About Tamsel.");
    EXPECT_TRUE(program.findChild<QLabel *>("toolsLine"));
    EXPECT_EQ(program.findChild<QLabel *>("toolsLine")->text(), "Developed using the following tools.");
    int links = 0;
    // Counts the labels whose object name ends in "Link"; the bool adds 0 or 1.
    for (QLabel *l : program.findChildren<QLabel *>())
        links += l->objectName().endsWith("Link");
    EXPECT_EQ(links, 5);

    QStringList opened;
    // The runner takes the desktop shell's place, recording each verb and path; the mail link's 31
    // must raise the error box while 42 passes without one.
    setShellRunner([&](const QString &verb, const QString &path) {
        opened << verb + " " + path;
        return path.startsWith("mailto:") ? 31 : 42;   // no mail program
    });
    Taboutscreen maker;
    // Emitting linkActivated runs the same slot a click on the link would.
    emit maker.findChild<QLabel *>("webLink")->linkActivated("https://www.brankel.example.com");
    emit maker.findChild<QLabel *>("mailLink")->linkActivated("mailto:info@brankel.example.com");
    emit me.findChild<QLabel *>("authorLink")->linkActivated("https://www.brankel.example.com/kolvrand");
    // Cleared before the checks so that a failed expectation cannot leave the runner set for later
    // tests.
    setShellRunner({});
    EXPECT_EQ(opened, (QStringList{"open https://www.brankel.example.com", "open mailto:info@brankel.example.com",
                                   "open https://www.brankel.example.com/kolvrand"}));
    ASSERT_EQ(dlg.texts("error").size(), 1);
    // Only the mail link's result produced a box; its text starts with the result number.
    EXPECT_TRUE(dlg.texts("error").first().startsWith("ShellExecute error #31: ")) << dlg.last().toStdString();
}

} // namespace
