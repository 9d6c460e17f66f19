// tamsel-cli's commands run in this process through runCli, as the program runs them: the
// parsing every command shares, and for each command the bad requests with their status and
// message, the store unchanged after each.  The end-to-end cases run the program itself: a
// plant with a day-first date style under a locale other than C.
#include <gtest/gtest.h>
#include "testsupport.h"
#include "cli/clicommands.h"
#include "cli/clihelp.h"
#include "app/demoplant.h"
#include "app/helpers.h"
#include "app/session.h"
#include "data/database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <sys/stat.h>

using namespace tamsel;
using namespace tamsel::test;

namespace {

// ---------------------------------------------------------------- one declaration, every form

CliCommand sampleCommand()
{
    using P = CliPresence;
    CliCommand c{.name = "sample",
                 .text = "A command to parse.",
                 .options = {{"--list", "every sample", P::Alone},
                             {"NAME", {}},
                             {"--out FILE", "the file"},
                             {"--map FIELD=COLUMN", "a column", P::Repeated},
                             {"--dry-run", "nothing kept", P::Optional}},
                 .run = {}};
    return c.finish();
}

// One option list gives both the synopsis and every parsing rule checked below, so a change to how
// options are declared shows up here first.
TEST(CliParsing, OneDeclarationGivesTheUsageAndEveryForm)
{
    const CliCommand c = sampleCommand();
    // The option marked Alone makes a form of its own, separated by "|"; Optional options are
    // bracketed, the Repeated one is bracketed with "...", and the rest stand bare.
    EXPECT_EQ(c.synopsis, "sample --list | sample NAME --out FILE [--map FIELD=COLUMN ...] [--dry-run]");

    // Cases are brace-initialised in field order: args, error, words, out, map, dryRun; a case
    // with an error gives nothing after it.
    struct Case {
        QStringList args;
        QString error;                 // empty: parsed
        QStringList words;
        QStringList out, map;
        bool dryRun = false;
    };
    // These cases parse even when --out or NAME is left out. "--out=" gives one empty value, "--"
    // turns every later argument into a word, and giving the same value twice still counts as
    // twice.
    const Case cases[] = {
        {{"x", "--out", "a.txt"}, {}, {"x"}, {"a.txt"}, {}},
        {{"x", "--out=a.txt"}, {}, {"x"}, {"a.txt"}, {}},
        {{"--out=", "x"}, {}, {"x"}, {""}, {}},
        {{"--out", "--dry-run"}, {}, {}, {"--dry-run"}, {}},   // a value is the next argument, whatever it is
        {{"--map", "a=b", "--map=c=d", "--dry-run"}, {}, {}, {}, {"a=b", "c=d"}, true},
        {{"--", "--out"}, {}, {"--out"}, {}, {}},
        {{"--out", "a", "--out", "b"}, "--out given twice"},
        {{"--out=a", "--out=a"}, "--out given twice"},
        {{"--dry-run", "--dry-run"}, "--dry-run given twice"},
        {{"--out"}, "--out needs a value"},
        {{"--dry-run=yes"}, "--dry-run takes no value"},
        {{"--bogus"}, "unknown sample option --bogus"},
        {{"--bogus=1"}, "unknown sample option --bogus"},
        {{"x", "y"}, "sample: unexpected y"},
        {{"--list", "x"}, "--list takes nothing else"},
        {{"--list=1"}, "--list takes no value"},
    };
    // A case expected to fail that parses anyway fails at the isEmpty check. A case expected to
    // parse that throws fails at the text comparison, because its expected error is empty.
    for (const Case &k : cases) {
        SCOPED_TRACE(qPrintable(k.args.join(' ')));
        try {
            const CliArgs a = parseCliArgs(c, k.args);
            EXPECT_TRUE(k.error.isEmpty()) << "parsed";
            EXPECT_EQ(a.words, k.words);
            EXPECT_EQ(a.all("--out"), k.out);
            EXPECT_EQ(a.all("--map"), k.map);
            EXPECT_EQ(a.has("--dry-run"), k.dryRun);
        } catch (const CliError &e) {
            EXPECT_EQ(e.text, k.error);
            // Every parsing fault carries status 2, the same status the whole-command cases below
            // expect for a bad request.
            EXPECT_EQ(e.status, 2);
        }
    }
}

// A P::Form option starts a second form that shares no options with the first. The option whose
// fourth field is true (--user) is added to every form.
TEST(CliParsing, AFormOfItsOwnTakesOnlyTheOptionsOfEveryForm)
{
    using P = CliPresence;
    CliCommand c{.name = "move",
                 .text = "Many or one.",
                 .options = {{"--from FILE.csv", "rows", P::Form},
                             {"--item NUMBER", "an item"},
                             {"--dry-run", "nothing kept", P::Optional},
                             {"--user NAME", "who", P::Required, true}},
                 .run = {}};
    c.finish();
    // --dry-run belongs only to the --item form, and --user closes both forms.
    EXPECT_EQ(c.synopsis, "move --from FILE.csv --user NAME | move --item NUMBER [--dry-run] --user NAME");
    EXPECT_EQ(parseCliArgs(c, {"--from", "a.csv", "--user", "X"}).value("--from"), "a.csv");
    EXPECT_EQ(parseCliArgs(c, {"--item", "7", "--user=X"}).value("--item"), "7");
    // The conflict message names the options in declaration order, whatever order they were typed
    // in: "--item 7 --from=a.csv" still reads "--from and --item".
    for (const auto &[args, error] : std::vector<std::pair<QStringList, QString>>{
             {{"--from", "a.csv", "--item", "7"}, "--from and --item cannot be given together"},
             {{"--item", "7", "--from=a.csv", "--user", "X"}, "--from and --item cannot be given together"},
             {{"--from", "a.csv", "--dry-run"}, "--from and --dry-run cannot be given together"},
             {{"--from", "a.csv", "--from", "b.csv"}, "--from given twice"}}) {
        try {
            parseCliArgs(c, args);
            // Reached only when parseCliArgs returns instead of throwing.
            ADD_FAILURE() << qPrintable(args.join(' ')) << " parsed";
        } catch (const CliError &e) {
            EXPECT_EQ(e.text, error);
        }
    }
}

// The date style is global, so it is saved here and restored at the end. Only EXPECT and
// ADD_FAILURE are used in between, so the restore is always reached.
TEST(CliParsing, DatesMeanOneThingWhateverTheStyle)
{
    const DateStyle kept = dateStyle();
    for (const QString &format : {QStringLiteral("MM/dd/yyyy"), QStringLiteral("dd/MM/yyyy"), QStringLiteral("dd.MM.yyyy")}) {
        SCOPED_TRACE(qPrintable(format));
        setDateStyle(dateStyleFromFormat(format, 2026));
        EXPECT_EQ(cliDate("--from", "2026-11-20"), QDate(2026, 11, 20));
        EXPECT_EQ(cliDate("--from", "11/20/2026"), QDate(2026, 11, 20));
        // Under dd/MM/yyyy this is still February 3, and the spaces around it are dropped.
        EXPECT_EQ(cliDate("--from", " 02/03/2026 "), QDate(2026, 2, 3));   // always month first
        // A blank date gives an invalid QDate rather than an error, so the caller can treat it as
        // not given.
        EXPECT_FALSE(cliDate("--from", "  ").isValid());
        // These are a day-first date, a date with no year, a day past the end of February, a
        // dotted date and a word. Each one must be refused under every style, with status 2 and a
        // message that begins by quoting it.
        for (const char *bad : {"20/11/2026", "11/01", "2026-02-30", "20.11.2026", "yesterday"}) {
            try {
                cliDate("--from", bad);
                ADD_FAILURE() << bad << " was read as a date";
            } catch (const CliError &e) {
                EXPECT_EQ(e.status, 2);
                EXPECT_TRUE(e.text.startsWith(QStringLiteral("--from %1 is not a valid date").arg(bad))) << qPrintable(e.text);
            }
        }
    }
    setDateStyle(kept);
}

// ---------------------------------------------------------------- every command, in this process

struct CliRun {
    // Stays -1 only if runCli was never called, so a run that returns it was not run.
    int status = -1;
    QString out, err;
};

// Each test gets a fresh temporary database holding the demo plant, a master password, two named
// pipes and an empty folder. The session and the date style are process-wide, so TearDown puts
// them back.
class CliCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A command run under the settings file can change the global date style, so the style
        // from before the test is kept.
        kept = dateStyle();
        fillDemoPlant(*t.db, QDate(2026, 11, 20));
        // The master password is set through the program itself. Later tests depend on it, so a
        // failure stops the test here.
        ASSERT_EQ(run({"master-password"}, "BOSS").status, 0);
        // "pipe" and "pipe.txt" are both FIFOs, so the output-path checks can be tried with a name
        // ending in .txt as well as a bare name.
        for (const QString &pipe : {fifo, fifo + ".txt"})
            ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        QDir().mkpath(t.file("folder"));
    }
    void TearDown() override
    {
        // Runs even after a failed ASSERT, so the next test starts from the default style and no
        // logged-in session.
        setDateStyle(kept);
        resetSession();
    }
    CliRun run(const QStringList &args, const QString &input = {}, bool withPaths = true)
    {
        // The appended newline ends the typed line, so "STORES2026" is read as one whole answer at
        // the prompt.
        QString in = input + "\n";
        CliRun r;
        QTextStream i(&in), o(&r.out), e(&r.err);
        // Cases that test --database or --settings themselves pass withPaths false. Otherwise the
        // fixture's own copies would make every such case fail with "given twice".
        const QStringList all = withPaths ? QStringList{"--database", t.path, "--settings", ini} + args : args;
        r.status = runCli(all, i, o, e);
        return r;
    }
    // What the bad requests must leave as it was.
    QString snapshot()
    {
        // Rows of four tables are counted, and every on-hand figure is listed, so an adjustment to
        // any item shows up even when no row is added.
        QStringList parts;
        // (A refusal is recorded in the refused-access table, so that is not compared.)
        for (const char *sql : {"SELECT COUNT(*) FROM woparts",
                                "SELECT group_concat(inv_onHand, ',') FROM inventory", "SELECT COUNT(*) FROM pmissue",
                                "SELECT COUNT(*) FROM department", "SELECT COUNT(*) FROM employee"})
            parts << scalar(*t.db, QString::fromLatin1(sql)).toString();
        // The figures are joined with '|' so that two snapshots compare as a single string.
        return parts.join('|');
    }
    // Each test owns its own temporary database, so no run can touch another test's data.
    TempDb t;
    // The settings path passed with every run in the fixture.
    QString ini = t.file("tamsel.INI");
    // The first of the two FIFOs made in SetUp; the second adds ".txt" to this name.
    QString fifo = t.file("pipe");
    DateStyle kept;
};

TEST_F(CliCommands, BadRequestsSayWhatWasWrongAndChangeNothing)
{
    // Uses the lowest open work order, so the charge cases name one that exists and their refusals
    // come from the units, not the order.
    const qint64 openWo = scalar(*t.db, "SELECT MIN(woid) FROM workorder WHERE Closed = 0").toLongLong();
    ASSERT_GT(openWo, 0);
    const QString wo = QString::number(openWo);
    const QString folder = t.file("folder"), missing = t.file("none/x.csv"), csv = t.file("dep.csv");
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A valid one-row department import, so the refusals at the end of the cases come from the
    // log-in and the rights, not from the file.
    f.write("department\r\nPAINT SHOP\r\n");
    f.close();
    // An empty file that the backup must neither overwrite nor use as the base of a "-wal" name;
    // its size is checked after the loop.
    const QString existing = t.file("old.ABS");
    QFile old(existing);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.close();
    // Taken once. Every case is compared against it, so a case that changed the store makes every
    // later comparison fail as well.
    const QString before = snapshot();
    // The cases append to these, so the "given twice" cases repeat an option that is already here.
    const QStringList adjust{"adjust", "--item", "1001", "--figure", "on-hand", "--user", "STORES"};
    const QStringList charge{"charge", "--wo", wo, "--item", "1001", "--user", "SUPER"};

    // input is the line typed at the password prompt. Status 2 marks a bad request and 3 a refused
    // log-in or right.
    struct Case {
        QStringList args;
        const char *input;
        int status;
        const char *says;
        bool withPaths = true;   // --database and --settings of the fixture before the arguments
    };
    // With the demo on-hand of 24, adding 2147483647 passes the largest int, so the adjust result
    // is out of range. The charge limit, by contrast, is checked on the units as typed.
    const Case cases[] = {
        // The command line itself.
        {{"bogus"}, "", 2, "unknown command bogus"},
        {{"bogus", "--help"}, "", 2, "unknown command bogus"},
        {{"--database", t.path, "path"}, "", 2, "--database given twice"},
        {{"--database", t.path, "--settings", fifo, "path"}, "", 2, "not a file", false},
        {{"--database", t.path, "--settings", folder, "path"}, "", 2, "folder", false},
        {{"--database", t.path, "--settings", ini, "--settings", ini, "path"}, "", 2, "--settings given twice", false},
        // adjust: the same option twice, an amount that is no whole number, a result that overflows.
        {adjust + QStringList{"--amount", "2", "--amount", "3"}, "STORES2026", 2, "--amount given twice"},
        {adjust + QStringList{"--amount=1e3"}, "STORES2026", 2, "--amount must be a whole number"},
        {adjust + QStringList{"--amount", "2147483647"}, "STORES2026", 2, "outside the range"},
        {adjust + QStringList{"--amount", "2", "--user", "X"}, "STORES2026", 2, "--user given twice"},
        // charge: units by the same rule as the screen and adjust.
        {charge + QStringList{"--units", "1e3"}, "SUPER2026", 2, "--units 1e3: the units must be a positive number"},
        {charge + QStringList{"--units", "99999999999999999999"}, "SUPER2026", 2, "must not be more than 2147483647"},
        {charge + QStringList{"--units", "-2"}, "SUPER2026", 2, "positive number"},
        {charge + QStringList{"--units", "0"}, "SUPER2026", 2, "positive number"},
        {{"charge", "--wo", "99999", "--item", "1001", "--units", "1", "--user", "SUPER"}, "SUPER2026", 2,
         "there is no work order 99999"},
        // Output paths: a folder, a pipe, a missing folder, the database.
        {{"export", "department", "--out", folder, "--user", "STORES"}, "STORES2026", 2, "it is a folder"},
        {{"export", "department", "--out", fifo, "--user", "STORES"}, "STORES2026", 2, "pipe"},
        {{"export", "department", "--out", missing, "--user", "STORES"}, "STORES2026", 2, "does not exist"},
        {{"export", "department", "--out", t.path, "--user", "STORES"}, "STORES2026", 2, "in use"},
        {{"report", "department-listing", "--out", t.file("folder/x.txt/y.txt"), "--user", "STORES"}, "STORES2026", 2,
         "does not exist"},
        {{"report", "department-listing", "--out", t.file("d.txt")}, "", 2, "--user must name the user"},
        // Reports hold pay rates and log-ins: a user without the right to Reports prints none.
        {{"report", "all-employees", "--out", t.file("pay.txt"), "--user", "FITTER"}, "FIT2026", 3, "Insufficient Rights"},
        {{"outline", "--out", folder}, "", 2, "it is a folder"},
        {{"issue-pms", "--due", "today", "--user", "SUPER", "--out", fifo + ".txt"}, "SUPER2026", 2, "pipe"},
        // Input files: missing, a folder, a device, a pipe.
        {{"import", "department", t.file("nothing.csv"), "--user", "SUPER"}, "SUPER2026", 2, "no such file"},
        {{"import", "department", folder, "--user", "SUPER"}, "SUPER2026", 2, "it is a folder"},
        {{"import", "department", "/dev/zero", "--user", "SUPER"}, "SUPER2026", 2, "not a file"},
        {{"import", "department", fifo, "--user", "SUPER"}, "SUPER2026", 2, "pipe"},
        // Backups never over a file, never on a name the database keeps for its own files.
        {{"backup", "--to", existing}, "", 2, "already exists"},
        {{"backup", "--to", existing + "-wal"}, "", 2, "keeps for its own files"},
        {{"backup", "--to", t.path + "-journal"}, "", 2, "in use"},
        {{"backup", "--to", "x", "--verify", "y"}, "", 2, "cannot be given together"},
        // Dates.
        {{"kpi", "--from", "2026-13-01", "--user", "STORES"}, "STORES2026", 2, "--from 2026-13-01 is not a valid date"},
        {{"kpi", "--from", "11/01", "--user", "STORES"}, "STORES2026", 2, "not a valid date"},
        // Refusals: the employees (pay rates, log-ins) need the employee right too; a wrong password.
        {{"export", "employee", "--out", t.file("e.csv"), "--user", "STORES"}, "STORES2026", 3, "Insufficient Rights"},
        {{"import", "department", csv, "--user", "STORES"}, "WRONG", 3, "Invalid Username or Password"},
        {{"import", "department", csv, "--user", "FITTER"}, "FIT2026", 3, "Insufficient Rights"},
    };
    // Every case must give its status and message, write no "Wrote" line, and leave the snapshot
    // unchanged.
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(c.args.join(' ')));
        const CliRun r = run(c.args, QString::fromLatin1(c.input), c.withPaths);
        EXPECT_EQ(r.status, c.status) << qPrintable(r.err);
        EXPECT_TRUE(r.err.contains(QLatin1String(c.says))) << qPrintable(r.err);
        EXPECT_FALSE(r.out.contains("Wrote")) << qPrintable(r.out);
        EXPECT_EQ(snapshot(), before);
    }
    // None of the refused outputs may have left a file behind, and the existing backup target must
    // still hold 0 bytes.
    EXPECT_FALSE(QFileInfo::exists(existing + "-wal"));
    EXPECT_FALSE(QFileInfo::exists(t.file("e.csv")));
    EXPECT_FALSE(QFileInfo::exists(t.file("pay.txt")));
    EXPECT_EQ(QFileInfo(existing).size(), 0);

    // The command line's own faults name what was wrong before anything is read.
    const CliRun empty = run({"--database", "", "path"}, {}, false);
    EXPECT_EQ(empty.status, 2);
    EXPECT_TRUE(empty.err.contains("--database was given an empty path")) << qPrintable(empty.err);
    EXPECT_TRUE(empty.out.isEmpty());
    // No arguments at all prints the usage on the error stream, with status 2.
    const CliRun none = run({}, {}, false);
    EXPECT_EQ(none.status, 2);
    EXPECT_TRUE(none.err.startsWith("usage: tamsel-cli")) << qPrintable(none.err);
}

// "stores" and "stores2026" log in as STORES, so the user and the password are both put in
// capitals before they are checked.
TEST_F(CliCommands, TheLoginTypesCapitalsAsTheLoginScreenDoes)
{
    const CliRun r = run({"adjust", "--item", "1001", "--figure", "on-hand", "--amount", "2", "--user", "stores"},
                      "stores2026");
    ASSERT_EQ(r.status, 0) << qPrintable(r.err);
    // The demo plant starts item 1001 at 24 on hand, and adjusting by 2 gives 26.
    EXPECT_TRUE(r.out.contains("1001: on-hand 24 -> 26")) << qPrintable(r.out);
}

TEST_F(CliCommands, ChargeTakesWholeAndDecimalUnitsAsTheScreenDoes)
{
    const QString wo = scalar(*t.db, "SELECT MIN(woid) FROM workorder WHERE Closed = 0").toString();
    // Charges in the loop add up: 24 less 3 units gives 21, 2.5 units leaves the printed figure at
    // 21, and " 2 " is trimmed and brings it to 19.
    for (const auto &[units, onHand] : std::vector<std::pair<QString, int>>{{"3", 21}, {"2.5", 21}, {" 2 ", 19}}) {
        SCOPED_TRACE(qPrintable(units));
        const CliRun r = run({"charge", "--wo", wo, "--item=1001", "--units", units, "--user", "SUPER"}, "SUPER2026");
        ASSERT_EQ(r.status, 0) << qPrintable(r.err);
        EXPECT_TRUE(r.out.contains(QStringLiteral("1001: on hand %1").arg(onHand))) << qPrintable(r.out);
    }
}

TEST_F(CliCommands, ManyChargesAndAdjustmentsUnderOneLogInEachOnItsOwn)
{
    const QString wo = scalar(*t.db, "SELECT MIN(woid) FROM workorder WHERE Closed = 0").toString();
    // The QFile closes when it goes out of scope at the end of the lambda, so the file is complete
    // before its path is handed to a run.
    auto write = [&](const QString &name, const QByteArray &text) {
        QFile f(t.file(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return t.file(name);
    };
    auto onHand = [&] { return scalar(*t.db, "SELECT inv_onHand FROM inventory WHERE inv_number = '1001'").toInt(); };
    const int start = onHand();

    // Columns in any order; a refused row in the middle changes nothing and the rest go on.
    const QString charges = write("charges.csv", "units,WO,item\r\n2," + wo.toUtf8() + ",1001\r\n\r\n5," +
                                                      wo.toUtf8() + ",NOSUCH\r\n1," + wo.toUtf8() + ",1001\r\n");
    CliRun r = run({"charge", "--from", charges, "--user", "SUPER"}, "SUPER2026");
    // Status 1 means that some rows were done and some were not. The on-hand falls by 2 + 1 = 3.
    EXPECT_EQ(r.status, 1) << qPrintable(r.err);
    EXPECT_TRUE(r.out.contains(QStringLiteral("line 2: work order %1: parts line").arg(wo))) << qPrintable(r.out);
    EXPECT_TRUE(r.err.contains("tamsel-cli: line 4: there is no stores item numbered NOSUCH; nothing was changed."))
        << qPrintable(r.err);
    EXPECT_TRUE(r.out.contains(QStringLiteral("line 5: work order %1").arg(wo))) << qPrintable(r.out);
    EXPECT_TRUE(r.out.endsWith("3 rows: 2 done, 1 not done.\n")) << qPrintable(r.out);
    EXPECT_EQ(onHand(), start - 3);

    // This file uses bare "\n" line endings, and the minimum row leaves the on-hand alone. On-hand
    // goes from start-3 up by 10, to start+7.
    const QString adjustments = write("adjust.csv", "item,figure,amount\n1001,on-hand,10\n1001,minimum,1\n");
    r = run({"adjust", "--from=" + adjustments, "--user", "STORES"}, "STORES2026");
    EXPECT_EQ(r.status, 0) << qPrintable(r.err);
    EXPECT_TRUE(r.out.contains(QStringLiteral("line 2: 1001: on-hand %1 -> %2").arg(start - 3).arg(start + 7)))
        << qPrintable(r.out);
    EXPECT_EQ(onHand(), start + 7);

    // A file that is not right runs nothing: a missing or unknown column, a bad line, no file.
    const struct {
        QByteArray text;
        const char *error;
    } bad[] = {
        {"item,figure\n1001,on-hand\n", "the first row does not name the column \"amount\""},
        {"item,figure,amount,note\n1001,on-hand,1,x\n", "the first row names a column \"note\""},
        {"item,figure,amount,item\n", "the first row names the column \"item\" twice"},
        {"item,figure,amount\n1001,on-hand,1\n1001,on-hand\n", "line 3 has 2 values where the first row names 3"},
        {"", "the file is empty"},
    };
    for (const auto &b : bad) {
        SCOPED_TRACE(b.text.constData());
        r = run({"adjust", "--from", write("bad.csv", b.text), "--user", "STORES"}, "STORES2026");
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(r.err.contains(QLatin1String(b.error))) << qPrintable(r.err);
        EXPECT_EQ(onHand(), start + 7);
    }
    // A file that does not exist is a bad request (status 2), not a refusal.
    r = run({"adjust", "--from", t.file("missing.csv"), "--user", "STORES"}, "STORES2026");
    EXPECT_EQ(r.status, 2);
    // The log-in is still asked for, and refuses the whole file.
    r = run({"charge", "--from", charges, "--user", "STORES"}, "STORES2026");
    // STORES may adjust but not charge, so the whole charge file is refused with status 3 and no
    // row runs.
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(onHand(), start + 7);
}

TEST_F(CliCommands, ExportsKeepNoPasswordHashAndGuardFormulasTheImportTakesBack)
{
    // The three departments are a formula, a text that already begins with a quote, and a negative
    // number written as text.
    addRow(*t.db, "department", {{"department", "=HYPERLINK(\"HTTP://X.EXAMPLE\",\"GO\")"}});
    addRow(*t.db, "department", {{"department", "'-5"}});
    addRow(*t.db, "department", {{"department", "-5"}});
    const QString employees = t.file("employees.csv"), departments = t.file("departments.csv");
    // A plant kept private keeps its exports private.
    ASSERT_EQ(::chmod(QFile::encodeName(t.path).constData(), 0600), 0);
    ASSERT_EQ(run({"export", "employee", "--out", employees, "--user", "SUPER"}, "SUPER2026").status, 0);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(employees).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0077, 0u);
    QFile e(employees);
    ASSERT_TRUE(e.open(QIODevice::ReadOnly));
    const QByteArray employeeCsv = e.readAll();
    EXPECT_FALSE(employeeCsv.contains("$argon2")) << employeeCsv.constData();
    // Only the header, which is the text up to the first '\r', is split into column names, so no
    // column may be called "password".
    EXPECT_FALSE(employeeCsv.split('\r').value(0).split(',').contains("password"));
    EXPECT_TRUE(employeeCsv.contains("username"));

    const CliRun r = run({"export", "department", "--out=" + departments, "--user", "STORES"}, "STORES2026");
    ASSERT_EQ(r.status, 0) << qPrintable(r.err);
    QFile d(departments);
    ASSERT_TRUE(d.open(QIODevice::ReadOnly));
    const QByteArray csv = d.readAll();
    // The formula gets a leading quote, and since it holds quotes and commas it is also wrapped in
    // quotes with its inner quotes doubled. "'-5" gets one more quote, and "-5" is left as it is.
    EXPECT_TRUE(csv.contains("\r\n\"'=HYPERLINK(\"\"HTTP://X.EXAMPLE\"\",\"\"GO\"\")\"\r\n")) << csv.constData();
    EXPECT_TRUE(csv.contains("\r\n''-5\r\n")) << csv.constData();
    EXPECT_TRUE(csv.contains("\r\n-5\r\n")) << csv.constData();

    // Back into an empty department list: the texts exactly as they were.
    const QStringList before = [&] {
        QStringList l;
        t.db->select("SELECT department FROM department ORDER BY department", {},
                     [&](const Database::Row &row) { l << row.text(0); });
        return l;
    }();
    // The department table is emptied so that the import alone decides what is there, and any
    // quote it fails to strip would show up in the comparison.
    t.db->write([&] { t.db->exec("DELETE FROM department"); });
    const CliRun back = run({"import", "department", departments, "--user", "SUPER"}, "SUPER2026");
    ASSERT_EQ(back.status, 0) << qPrintable(back.err);
    QStringList now;
    t.db->select("SELECT department FROM department ORDER BY department", {},
                 [&](const Database::Row &row) { now << row.text(0); });
    EXPECT_EQ(now, before);
}

TEST_F(CliCommands, APasswordFromAPipeIsReadAsItIsAndMessagesGoToTheErrorStream)
{
    // A password of spaces only is refused with status 1, and nothing is written to the output
    // stream.
    const CliRun blank = run({"master-password"}, "   ");
    EXPECT_EQ(blank.status, 1);
    EXPECT_TRUE(blank.out.isEmpty()) << qPrintable(blank.out);
    EXPECT_TRUE(blank.err.contains("cannot be blank")) << qPrintable(blank.err);
    const CliRun changed = run({"master-password"}, "boss2");
    EXPECT_EQ(changed.status, 0) << qPrintable(changed.err);
    // The new-password prompt must not reach the output stream, where it would mix with the
    // command's own result.
    EXPECT_FALSE(changed.out.contains("New master password")) << qPrintable(changed.out);
    EXPECT_TRUE(changed.out.contains("was changed")) << qPrintable(changed.out);
}

// ---------------------------------------------------------------- the program itself

QString cliPath() { return QStringLiteral(TAMSEL_BIN_DIR "/tamsel-cli"); }

// The plant's settings ask for day-first dates under two non-C locales. The log dates are stored
// month first, so only INSIDE, on 11/21, falls between the 20th and the 22nd.
TEST(CliProgram, ADayFirstPlantUnderAnotherLocaleReadsTheCommandLinesDates)
{
    ASSERT_TRUE(QFileInfo::exists(cliPath()));
    TempDb t;
    addRow(*t.db, "dailylog", {{"log_date", "11/19/2026"}, {"Log_info", "BEFORE"}});
    addRow(*t.db, "dailylog", {{"log_date", "11/21/2026"}, {"Log_info", "INSIDE"}});
    addRow(*t.db, "dailylog", {{"log_date", "11/25/2026"}, {"Log_info", "AFTER"}});
    const QString ini = t.file("tamsel.INI"), out = t.file("log.txt");
    QFile settings(ini);
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    // A minimal settings file that gives the plant its day-first date style.
    settings.write("[STARTUP]\nDATEFORMAT=dd/MM/yyyy\n");
    settings.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("QT_QPA_PLATFORM");
    for (const char *locale : {"en_GB.UTF-8", "de_DE.UTF-8"}) {
        env.insert("LC_ALL", locale);
        for (const QStringList &dates : {QStringList{"11/20/2026", "11/22/2026"}, QStringList{"2026-11-20", "2026-11-22"}}) {
            SCOPED_TRACE(std::string(locale) + " " + dates.join(' ').toStdString());
            // The output is removed before each run, so a report left from the previous run cannot
            // pass the checks.
            QFile::remove(out);
            const ProgramRun r = runProgram(cliPath(),
                                            {"--database", t.path, "--settings", ini, "report", "log-between-dates",
                                             "--from", dates[0], "--to", dates[1], "--out", out, "--user", "MAINTBOSS"},
                                            "KLAX7391\n", env);
            ASSERT_EQ(r.status, 0) << r.err.toStdString();
            QFile f(out);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(f.readAll());
            EXPECT_TRUE(text.contains("INSIDE")) << text.toStdString();
            EXPECT_FALSE(text.contains("BEFORE") || text.contains("AFTER")) << text.toStdString();
            // The report title shows the plant's own day-first style, even though the dates were
            // typed month first.
            EXPECT_TRUE(text.contains("20/11/2026")) << text.toStdString();   // the title in the plant's style
        }
        // A date with no year is refused by the program as well, under each locale.
        const ProgramRun noYear = runProgram(cliPath(),
                                             {"--database", t.path, "--settings", ini, "report", "log-between-dates",
                                              "--from", "11/01", "--to", "11/12", "--out", out, "--user", "MAINTBOSS"},
                                             "KLAX7391\n", env);
        EXPECT_EQ(noYear.status, 2);
        EXPECT_TRUE(noYear.err.contains("--from 11/01 is not a valid date")) << noYear.err.toStdString();
    }
}

// The help texts and the manual page come from the same declarations as the parsing, so the
// program's output must match them exactly.
TEST(CliProgram, HelpAndTheManualPageComeFromTheDeclarations)
{
    ASSERT_TRUE(QFileInfo::exists(cliPath()));
    const ProgramRun help = runProgram(cliPath(), {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out, cliHelpText());
    const ProgramRun one = runProgram(cliPath(), {"kpi", "--help"});
    EXPECT_EQ(one.status, 0);
    EXPECT_EQ(one.out, cliCommandHelpText("kpi"));
    // An unknown command with --help is still an error (status 2), and prints nothing on the
    // output stream.
    const ProgramRun bogus = runProgram(cliPath(), {"bogus", "--help"});
    EXPECT_EQ(bogus.status, 2);
    EXPECT_TRUE(bogus.out.isEmpty());
    EXPECT_TRUE(bogus.err.contains("unknown command bogus")) << bogus.err.toStdString();

    // The manual page is made by a separate build target, so it must be built first.
    QFile page(QStringLiteral(TAMSEL_BIN_DIR "/../man/tamsel-cli.1"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << "build the tamsel_manpages target first";
    EXPECT_EQ(QString::fromUtf8(page.readAll()), cliManPage());
}

} // namespace
