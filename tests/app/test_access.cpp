// Log-in (master account, employees, blank and wrong entries, old clear passwords), the
// rights gate of every kind of command and the refused-access records it writes.
#include "shellfixture.h"
#include "app/access.h"
#include "app/passwords.h"
#include <QTextStream>

using namespace tamsel;
using tamsel::test::ShellTest;

namespace {

// One employee row to insert; the password goes in unchanged, so a test can store either a hash or
// clear text.
struct Emp {
    QString name, user, password;   // password as stored
    std::vector<Right> rights;
};

// Inserts and posts one employee row. Each right of allRights is written true when listed; an
// unlisted inpm is left without a value rather than false, so log-in must read a missing value as
// a right not held.
void addEmployee(Database &db, const Emp &e)
{
    TableCursor c(db, "employee");
    c.open();
    c.insert();
    c.field("emp_name").setAsString(e.name);
    c.field("username").setAsString(e.user);
    c.field("password").setValue(e.password);
    for (Right r : allRights()) {
        bool on = std::find(e.rights.begin(), e.rights.end(), r) != e.rights.end();
        if (on)
            c.field(rightFieldName(r)).setAsBool(true);
        else if (r == Right::inpm)
            c.field(rightFieldName(r)).clear();   // no value: not held
        else
            c.field(rightFieldName(r)).setAsBool(false);
    }
    c.post();
}

// Returns the password of the first row whose trimmed username equals user, or an empty string
// when no row matches.
QString storedPassword(Database &db, const QString &user)
{
    TableCursor c(db, "employee");
    c.open();
    for (c.first(); !c.eof(); c.next())
        if (c.field("username").asString().trimmed() == user)
            return c.field("password").asString();
    return QString();
}

// Clears every right before setting the listed ones, so each gate case starts from exactly its own
// rights and nothing carries over from the case before.
void grant(std::initializer_list<Right> rights)
{
    session().Rights.setAll(false);
    for (Right r : rights)
        session().Rights.set(r, true);
}

} // namespace

// ---------------------------------------------------------------- log-in

TEST_F(ShellTest, MasterAccountComesFromTheSettingsFile)
{
    // A new settings file gets the delivered master entry, kept as a hash only.
    MasterAccount m = masterAccount();
    // A settings file created during SetUp's first read holds the delivered master user and name.
    EXPECT_EQ(m.user, "MAINTBOSS");
    EXPECT_EQ(m.name, "Kolvrand");
    EXPECT_EQ(m.passwordHash, defaultMasterPasswordHash());
    EXPECT_TRUE(isPasswordHash(m.passwordHash));
    // Reads the file back to confirm the hash, not a password, is what lies on disk.
    QFile ini(appPaths().settingsFile);
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(ini.readAll());
    EXPECT_TRUE(text.contains("[MASTER]"));
    EXPECT_TRUE(text.contains(defaultMasterPasswordHash()));

    // The CLI's master-password command replaces the hash; the password is kept in capitals.
    QString input = "  newboss9 \n", output;
    QTextStream in(&input), out(&output);
    // Returns 0 when the hash was replaced.
    EXPECT_EQ(runMasterPasswordCommand(in, out), 0);
    EXPECT_NE(masterAccount().passwordHash, defaultMasterPasswordHash());
    EXPECT_TRUE(verifyPassword("NEWBOSS9", masterAccount().passwordHash));

    // User and password are both trimmed before comparing; the master gets every right and no
    // dialog is shown.
    EXPECT_TRUE(login(db(), "  MAINTBOSS ", " NEWBOSS9  ", dlg));
    EXPECT_EQ(session().CurrentUserName, "Kolvrand");
    for (Right r : allRights())
        EXPECT_TRUE(session().Rights.has(r)) << rightFieldName(r).toStdString();
    EXPECT_TRUE(dlg.shown.empty());

    // A wrong master password is simply no match.
    resetSession();
    // The password lacks its last letter: no match, no message, and the reset session keeps no
    // rights.
    EXPECT_FALSE(login(db(), "MAINTBOSS", "NEWBOSS", dlg));
    EXPECT_FALSE(session().Rights.any());

    // A blank new password changes nothing.
    QString blank = "   \n";
    QTextStream in2(&blank);
    // A password that is blank after trimming returns 1 and leaves the stored hash as it was.
    EXPECT_EQ(runMasterPasswordCommand(in2, out), 1);
    EXPECT_TRUE(verifyPassword("NEWBOSS9", masterAccount().passwordHash));
}

TEST_F(ShellTest, MasterHashWithCommasSurvivesHandEditing)
{
    // Written without quotes, the INI reader would split the hash at its commas.
    const QString hash = hashPassword("CHIEF");
    QFile ini(appPaths().settingsFile);
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // The hash is written bare, as a hand edit would leave it; log-in must still read it back
    // whole to match.
    ini.write(("[MASTER]\nUSER=CHIEF\nNAME=Head Planner\nPASSWORDHASH=" + hash + "\n").toUtf8());
    ini.close();
    EXPECT_TRUE(login(db(), "CHIEF", "CHIEF", dlg));
    // The session name comes from the NAME entry, not from the user name.
    EXPECT_EQ(session().CurrentUserName, "Head Planner");
}

TEST_F(ShellTest, EmployeeLogsInWithHashedPasswordAndGetsExactlyTheirRights)
{
    // Name and user are padded with blanks; the session name comes out trimmed and the padded
    // username still matches.
    addEmployee(db(), {"  JANE DOE ", "  JANE ", hashPassword("SECRET1"), {Right::inassets, Right::inreports}});
    EXPECT_TRUE(login(db(), " JANE", "SECRET1 ", dlg));
    EXPECT_EQ(session().CurrentUserName, "JANE DOE");
    for (Right r : allRights())
        EXPECT_EQ(session().Rights.has(r), r == Right::inassets || r == Right::inreports) << rightFieldName(r).toStdString();
    EXPECT_TRUE(dlg.shown.empty());
}

TEST_F(ShellTest, BlankUserNameOrPasswordIsRefusedWithAMessage)
{
    // Every pair is blank on at least one side once trimmed; the last has a real user and a blank
    // password.
    const std::pair<QString, QString> cases[] = {{"", "X"}, {"X", ""}, {"   ", "  "}, {"MAINTBOSS", " "}};
    for (const auto &[u, p] : cases) {
        // Cleared so that each case's texts are its own.
        dlg.clear();
        EXPECT_FALSE(login(db(), u, p, dlg));
        EXPECT_EQ(dlg.texts("message"), QStringList{"Username or Password cannot be blank!"}) << u.toStdString();
    }
}

TEST_F(ShellTest, WrongOrSmallLetterPasswordsNeverMatchAndLeaveTheSessionAlone)
{
    // This clear password is stored in small letters and typed in capitals, so no case folding
    // lets it match.
    addEmployee(db(), {"SAM", "SAM", "secret", {Right::inassets}});          // kept as typed, small letters
    // Likewise the hash of small letters never verifies a password typed in capitals.
    addEmployee(db(), {"ANN", "ANN", hashPassword("secret"), {Right::inassets}});
    session().CurrentUserName = "BOB";
    session().Rights.set(Right::inreports, true);
    // The login screen turns everything typed into capitals.
    EXPECT_FALSE(login(db(), "SAM", "SECRET", dlg));
    EXPECT_FALSE(login(db(), "ANN", "SECRET", dlg));
    EXPECT_FALSE(login(db(), "sam", "secret", dlg));   // names compare exactly, too: no row "sam"
    EXPECT_FALSE(login(db(), "NOBODY", "SECRET", dlg));
    // No failed log-in shows a message and none of them touches the session: the earlier name and
    // rights stay, and no right of the tried rows arrives.
    EXPECT_TRUE(dlg.shown.empty());
    EXPECT_EQ(session().CurrentUserName, "BOB");
    EXPECT_TRUE(session().Rights.has(Right::inreports));
    EXPECT_FALSE(session().Rights.has(Right::inassets));
}

// Three rows share one user. The first fails on its password, the second matches both and wins,
// and the third, though it matches too, never decides the session.
TEST_F(ShellTest, FirstRowWhoseNameAndPasswordBothMatchWins)
{
    addEmployee(db(), {"FIRST", "PAT", hashPassword("AAA"), {Right::incompany}});
    addEmployee(db(), {"SECOND", "PAT", hashPassword("BBB"), {Right::indaily}});
    addEmployee(db(), {"THIRD", "PAT", hashPassword("BBB"), {Right::inpm}});
    EXPECT_TRUE(login(db(), "PAT", "BBB", dlg));
    EXPECT_EQ(session().CurrentUserName, "SECOND");
    EXPECT_TRUE(session().Rights.has(Right::indaily));
    EXPECT_FALSE(session().Rights.has(Right::incompany));
}

TEST_F(ShellTest, OldClearPasswordLogsInOnceAndIsReplacedByItsHash)
{
    // The clear password is stored with blanks around it and still matches, compared after
    // trimming.
    addEmployee(db(), {"OLD TIMER", "OLDIE", "  PASS1 ", {Right::inpicklist}});
    EXPECT_TRUE(login(db(), "OLDIE", "PASS1", dlg));
    EXPECT_EQ(session().CurrentUserName, "OLD TIMER");
    // After that success the row holds a hash of the trimmed password in place of the clear text.
    const QString stored = storedPassword(db(), "OLDIE");
    EXPECT_TRUE(isPasswordHash(stored)) << stored.toStdString();
    EXPECT_FALSE(stored.contains("PASS1"));
    EXPECT_TRUE(verifyPassword("PASS1", stored));
    // The next log-in goes through the hash; the hash text itself is no password.
    resetSession();
    EXPECT_TRUE(login(db(), "OLDIE", "PASS1", dlg));
    // Typing the stored hash fails, since the typed text is itself hashed and verified against it.
    EXPECT_FALSE(login(db(), "OLDIE", stored, dlg));
    // A failed log-in against a clear password changes nothing.
    addEmployee(db(), {"NEWER", "NEWER", "WORD", {}});
    EXPECT_FALSE(login(db(), "NEWER", "WORDS", dlg));
    // A failed attempt leaves the clear password in the row as it was.
    EXPECT_EQ(storedPassword(db(), "NEWER"), "WORD");
}

// ---------------------------------------------------------------- the gate

TEST_F(ShellTest, EveryGatedCommandRefusesWithoutItsRightsAndRecordsWhoTried)
{
    // Each case is a handler name and the phrase the refusal record puts after "-" and the user
    // name.
    struct Case {
        const char *handler;
        const char *thing;   // after "-JANE"
    };
    // Some handlers share a phrase: both inventory buttons write the same one, and the two
    // pick-list menu entries write the pick list's.
    const Case cases[] = {
        {"sBitBtn10Click", " tried entering Equipment Data."},
        {"sBitBtn11Click", " tried entering Equipment Tree Data."},
        {"sBitBtn14Click", " tried entering Alarms Data."},
        {"sBitBtn15Click", " tried entering Equipment Log Data."},
        {"sBitBtn16Click", " tried entering Parts List Data."},
        {"sBitBtn17Click", " tried entering Master PM Data."},
        {"sBitBtn18Click", " tried entering Issed PM Data."},
        {"sBitBtn19Click", " tried entering Work Order Data."},
        {"sBitBtn20Click", " tried entering Work Request Data."},
        {"sBitBtn2Click", " tried entering Pick List Data."},
        {"sBitBtn3Cli", " tried entering Company Data."},
        {"sBitBtn4Click", " tried entering Daily Log."},
        {"sBitBtn5Click", " tried entering Employee Security Data."},
        {"sBitBtn6Click", " tried entering Safety/Incident/Accident Data."},
        {"sBitBtn7Click", " tried entering Inventory."},
        {"sBitBtn8Click", " tried entering Inventory."},
        {"sBitBtn9Clic", " tried entering Supplier Data."},
        {"sBitBtn21Click", " tried entering Reports."},
        {"FailureCode1Click", " tried entering Pick List Data."},
        {"WorkOrderTypes1Click", " tried entering Pick List Data."},
        {"CompactDatabase1Click", " tried compacting the Database."},
        {"Company1Click", " tried entering Company Data."},
        {"DailyLog1Click", " tried entering Daily Log Data."},
        {"Employees1Click", " tried entering Employee Security Data."},
        {"Inventory1Click", " tried entering Inventory."},
        {"AdjustInventory1Click", " tried entering inventory adjustments."},
        {"Supplier1Click", " tried entering Supplier Data."},
        {"Equipment1Click", " tried entering Equipment Data."},
        {"EquipmentTree1Click", " tried entering Equipment Tree Data."},
        {"WorkRequest1Click", " tried entering Work Request Data."},
        {"Reports1Click", " tried entering Reports."},
    };
    // No right is held after SetUp's resetSession, so every command here is refused.
    AccessGate gate(db());
    session().CurrentUserName = "JANE";
    // A selector of 7 shows that a refusal leaves ScreenSelector untouched.
    session().ScreenSelector = 7;
    QStringList expected;
    for (const Case &c : cases) {
        dlg.clear();
        // GateResult converts to false when the command is refused.
        const GateResult r = gate.run(QString::fromLatin1(c.handler), dlg);
        EXPECT_FALSE(r) << c.handler;
        EXPECT_EQ(dlg.texts("error"), QStringList{"Insufficient Rights. See your Administrator."}) << c.handler;
        // Each refusal adds one exception row: the clock's date, "-" plus the user name plus the
        // phrase, and "Not sufficient rights at - " with the clock's time.
        expected << QString("06/02/2013|-JANE%1|Not sufficient rights at - 07:05:09").arg(c.thing);
    }
    // One row per attempt, in the order the attempts were made.
    EXPECT_EQ(exceptionRows(), expected);
    EXPECT_EQ(session().ScreenSelector, 7);
}

TEST_F(ShellTest, HeldRightsOpenTheScreenWithItsSelector)
{
    struct Case {
        const char *handler;
        std::initializer_list<Right> rights;
        bool allowed;
        ScreenId screen;
        // The selector starts at 99 in each case, so -1 checks that the gate did not write it.
        int selector;   // -1: left as it was (99)
    };
    using R = Right;
    // Some commands need two rights (Master PM needs assets and PM), the daily-log menu entry
    // needs the hidden right rather than the daily one, and the skins and about entries need none.
    const Case cases[] = {
        {"sBitBtn10Click", {R::inassets}, true, ScreenId::Equipment, 0},
        {"sBitBtn11Click", {R::inassets}, true, ScreenId::EquipmentTree, -1},
        {"sBitBtn14Click", {R::inassets}, true, ScreenId::Equipment, 1},
        {"sBitBtn15Click", {R::inassets}, true, ScreenId::Equipment, 2},
        {"sBitBtn16Click", {R::inassets}, true, ScreenId::Equipment, 3},
        // PM work needs the PM right too, work orders the work-order right.
        {"sBitBtn17Click", {R::inassets}, false, ScreenId::None, -1},
        {"sBitBtn17Click", {R::inpm}, false, ScreenId::None, -1},
        {"sBitBtn17Click", {R::inassets, R::inpm}, true, ScreenId::Equipment, 4},
        {"sBitBtn18Click", {R::inassets, R::inpm}, true, ScreenId::Equipment, 5},
        {"sBitBtn19Click", {R::inassets}, false, ScreenId::None, -1},
        {"sBitBtn19Click", {R::inassets, R::inworkorders}, true, ScreenId::Equipment, 8},
        {"sBitBtn20Click", {R::inworkreq}, true, ScreenId::WorkRequest, -1},
        // Pick List: the pick lists, else with only the reports right the reports screen.
        {"sBitBtn2Click", {R::inpicklist}, true, ScreenId::PickList, 0},
        {"sBitBtn2Click", {R::inpicklist, R::inreports}, true, ScreenId::PickList, 0},
        {"sBitBtn2Click", {R::inreports}, true, ScreenId::Reports, -1},
        {"sBitBtn4Click", {R::indaily}, true, ScreenId::DailyLog, -1},
        {"DailyLog1Click", {R::indaily}, false, ScreenId::None, -1},
        {"DailyLog1Click", {R::inhiddendb}, true, ScreenId::DailyLog, -1},
        {"Department1Click", {R::inpicklist}, true, ScreenId::PickList, 1},
        {"radesPersonCodes1Click", {R::inpicklist}, true, ScreenId::PickList, 6},
        {"WorkOrderTypes1Click", {R::inpicklist}, true, ScreenId::PickList, 8},
        {"Equipment1Click", {R::inassets}, true, ScreenId::Equipment, -1},
        {"sBitBtn8Click", {R::ininventory}, true, ScreenId::StockAdjust, -1},
        {"sBitBtn9Clic", {R::insupplier}, true, ScreenId::Supplier, -1},
        {"CompactDatabase1Click", {R::inbackup}, true, ScreenId::None, -1},
        {"ChangeSkins1Click", {}, true, ScreenId::Skins, -1},
        {"Tamsel1Click", {}, true, ScreenId::AboutProgram, -1},
    };
    AccessGate gate(db());
    for (const Case &c : cases) {
        grant(c.rights);
        session().ScreenSelector = 99;
        dlg.clear();
        // The result tells both whether the command may run and which screen it opens.
        const GateResult r = gate.run(QString::fromLatin1(c.handler), dlg);
        EXPECT_EQ(bool(r), c.allowed) << c.handler;
        // Refusals open ScreenId::None; compacting the database is allowed but also opens no
        // screen.
        EXPECT_EQ(r.screen, c.screen) << c.handler;
        EXPECT_EQ(session().ScreenSelector, c.selector < 0 ? 99 : c.selector) << c.handler;
        // One error box per refusal, none when allowed.
        EXPECT_EQ(dlg.texts("error").size(), c.allowed ? 0 : 1) << c.handler;
    }
}

TEST_F(ShellTest, RefusalRecordsNameAsItStandsAndTheDepartmentEntryWithoutBlank)
{
    // The session is fresh, so the name written in the first two refusals is empty.
    AccessGate gate(db());
    // Before any log-in the name is empty.
    gate.run("sBitBtn21Click", dlg);
    // The Department entry has no blank between "-" and the time.
    gate.run("Department1Click", dlg);
    // After log-out the rights are gone but the name stays.
    addEmployee(db(), {"MAX PAYNE", "MAX", hashPassword("PW"), {Right::inreports, Right::indaily}});
    // Log-in sets the name and rights that the gate checks next.
    ASSERT_TRUE(login(db(), "MAX", "PW", dlg));
    EXPECT_TRUE(gate.run("sBitBtn21Click", dlg));
    // logout clears the rights but keeps the name, so the next refusal still names the user.
    logout();
    EXPECT_FALSE(session().Rights.any());
    EXPECT_EQ(session().CurrentUserName, "MAX PAYNE");
    gate.run("Reports1Click", dlg);
    // An employee with the daily-log right but not the hidden one.
    ASSERT_TRUE(login(db(), "MAX", "PW", dlg));
    // The daily-log button needs only the daily right, while its menu entry, refused next, needs
    // the hidden one.
    EXPECT_TRUE(gate.run("sBitBtn4Click", dlg));
    EXPECT_FALSE(gate.run("DailyLog1Click", dlg));

    // With an empty name the thing reads "- tried ..." because the phrase begins with a blank.
    EXPECT_EQ(exceptionRows(), (QStringList{
        "06/02/2013|- tried entering Reports.|Not sufficient rights at - 07:05:09",
        "06/02/2013|- tried entering Pick List Data.|Not sufficient rights at -07:05:09",
        "06/02/2013|-MAX PAYNE tried entering Reports.|Not sufficient rights at - 07:05:09",
        "06/02/2013|-MAX PAYNE tried entering Daily Log Data.|Not sufficient rights at - 07:05:09",
    }));
}

TEST_F(ShellTest, EveryMenuAndButtonCommandIsInTheTableOnce)
{
    QStringList handlers, controls;
    for (const CommandDef &c : commandTable()) {
        // Each handler may appear once; handlers collects the ones already seen.
        EXPECT_FALSE(handlers.contains(c.handler)) << c.handler.toStdString();
        handlers << c.handler;
        controls << c.control;
        if (!c.rights.empty()) {
            // A command that needs rights must have a phrase starting " tried ", since the refusal
            // record puts it straight after the user name.
            EXPECT_TRUE(c.phrase.startsWith(" tried ")) << c.handler.toStdString();
        }
    }
    // The control names of these entries are listed as they stand, apart from their handler names.
    EXPECT_TRUE(controls.contains("sBitBtn3"));
    EXPECT_TRUE(controls.contains("sBitBtn9"));
    EXPECT_TRUE(controls.contains("radesPersonCodes1"));
    // An unknown handler gives a null pointer, not a default command.
    EXPECT_EQ(findCommand("nothing"), nullptr);
}

TEST(CommandTable, EveryHandlerNamedInCodeHasItsCommandAndNoCommandLacksAName)
{
    // Code names commands through Handler, checked against CommandHandlers when it compiles;
    // the table and that list must hold the same names.
    QStringList named;
    for (std::string_view h : CommandHandlers) {
        // Built with an explicit length because a string_view need not end in a null character.
        const QString name = QString::fromLatin1(h.data(), qsizetype(h.size()));
        EXPECT_NE(findCommand(name), nullptr) << name.toStdString();
        named << name;
    }
    // The reverse check: every table entry is named in CommandHandlers.
    for (const auto &c : commandTable())
        EXPECT_TRUE(named.contains(c.handler)) << c.handler.toStdString();
    EXPECT_EQ(commandOf("sBitBtn17Click").caption, "Master PM");
}

// ---------------------------------------------------------------- settings and options

TEST_F(ShellTest, OptionsAndSettingsNameTheFiles)
{
    // The first element is the program's name; "--settings" takes the next argument, the quit flag
    // takes none, and an unknown option is collected rather than rejected.
    const StartOptions o = parseStartOptions({"tamsel", "--settings", t.file("my.ini"), "--quit-after-start", "--what"});
    EXPECT_EQ(o.settingsPath, t.file("my.ini"));
    EXPECT_TRUE(o.databasePath.isEmpty());
    EXPECT_TRUE(o.quitAfterStart);
    EXPECT_EQ(o.unknown, QStringList{"--what"});
    // The "name=value" form of the database option is read too.
    EXPECT_EQ(parseStartOptions({"tamsel", "--database=/x/y.ABS"}).databasePath, "/x/y.ABS");

    // Nothing set: the database beside the program's other files, created on a first run.
    AppPaths p = resolveAppPaths(o);
    EXPECT_EQ(p.settingsFile, t.file("my.ini"));
    EXPECT_EQ(p.databaseFile, p.dataDir + "CMMS.ABS");
    EXPECT_FALSE(p.databaseGiven);
    EXPECT_EQ(p.noticeFile, p.dataDir + "Notice.Txt");
    // Help lives under the program's folder, unlike the notice, which sits in the data folder.
    EXPECT_EQ(p.helpFile, p.exeDir + "docs/index.html");

    // The settings file names the database; the option wins over it.
    QFile ini(t.file("my.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // The settings file names a database and a date format for the checks that follow.
    ini.write("[DATABASE]\nPATH=" + t.file("plant/CMMS.ABS").toUtf8() + "\n[STARTUP]\nDATEFORMAT=dd.MM.yyyy\n");
    ini.close();
    p = resolveAppPaths(o);
    EXPECT_EQ(p.databaseFile, t.file("plant/CMMS.ABS"));
    EXPECT_TRUE(p.databaseGiven);
    // The database option wins over the settings file's PATH.
    StartOptions both = o;
    both.databasePath = t.file("other.ABS");
    EXPECT_EQ(resolveAppPaths(both).databaseFile, t.file("other.ABS"));

    // dateFormatOverride reads STARTUP's DATEFORMAT from the settings file these paths name.
    setAppPaths(p);
    EXPECT_EQ(dateFormatOverride(), "dd.MM.yyyy");
    EXPECT_EQ(skinName(), p.exeDir + "skins/");   // no SKIN: a name that matches no skin
}
