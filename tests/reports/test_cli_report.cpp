// tamsel-cli report: the list of reports, a code-list report and two stores listings written
// as text (the same text the screens' buttons build) and as PDF, and the refused requests
// (status 2).
#include <gtest/gtest.h>

#include "app/helpers.h"
#include "app/session.h"
#include "data/tablecursor.h"
#include "reports/reportcatalogue.h"
#include "reports/reportscrn.h"
#include "stores/inventoryscrn.h"
#include "testsupport.h"

#include <QFile>
#include <QAction>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QSet>

using namespace tamsel;
using tamsel::test::addRow;
using tamsel::test::addRows;
using namespace tamsel::reports;

namespace {

using CliResult = tamsel::test::ProgramRun;

// The tool's path in the build tree; SetUp checks that it exists and stops each test with a hint
// when the target has not been built.
QString cliPath() { return QStringLiteral(TAMSEL_BIN_DIR "/tamsel-cli"); }

CliResult runCli(const QStringList &args)
{
    // Starts from the test's own environment so the child finds what it needs, then forces a UTF-8
    // C locale so the tool's messages and written text are UTF-8 whatever the caller's locale, and
    // the texts compared below can match exactly.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));   // the tool picks the offscreen platform itself
    // runProgram feeds the given line to the tool's standard input and returns the exit status
    // with the captured stdout and stderr, which the tests read as status, out and err.
    return tamsel::test::runProgram(cliPath(), args, "KLAX7391\n", env);   // the master account's password
}

// Each test gets a fresh temporary database holding a company name, three departments and one
// warranty type, so the two code-list reports have rows and a heading to print. The session is
// reset first so no rights or selections linger from an earlier test.
class CliReport : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QFileInfo::exists(cliPath())) << "build the tamsel-cli target first";
        resetSession();
        addRow(*t.db, "company", {{"company_name", "ACME PLANT"}});
        for (const char *d : {"STORES", "PRODUCTION", "ELECTRICAL"})
            addRow(*t.db, "department", {{"department", d}});
        addRow(*t.db, "warranty", {{"warranty", "PARTS ONLY"}, {"description", "MAKER SUPPLIES PARTS"}});
    }
    // Every report command names the temporary database and a user before the report's own
    // arguments, so the child works on the rows this fixture wrote; rest holds the report name and
    // its options.
    QStringList reportArgs(const QStringList &rest) const
    {
        return QStringList{QStringLiteral("--database"), t.path, QStringLiteral("report"), QStringLiteral("--user"),
                           QStringLiteral("MAINTBOSS")} + rest;
    }
    test::TempDb t;
};

} // namespace

TEST_F(CliReport, ListNamesEveryReportWithEachPlaceThatStartsIt)
{
    // --list needs no database. It prints one line per report in four tab-separated columns: the
    // name, the places that start it joined by " | ", its options ("-" for none, brackets for
    // optional ones) and whether it is available.
    const CliResult r = runCli({QStringLiteral("report"), QStringLiteral("--list")});
    ASSERT_EQ(r.status, 0) << qPrintable(r.err);
    const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The 69 reports of the Reports screen and the 13 that only other screens start (the four
    // purchasing reports and the two single labels among them).
    ASSERT_EQ(lines.size(), 82);
    // Collecting the names in a set proves them distinct: 82 lines giving 82 set members means no
    // report is listed twice.
    QSet<QString> names;
    for (const QString &line : lines) {
        const QStringList cols = line.split(QLatin1Char('\t'));
        ASSERT_EQ(cols.size(), 4) << qPrintable(line);
        names.insert(cols[0]);
    }
    EXPECT_EQ(names.size(), 82);
    // Only the first line is pinned to a place in the order; the lines below are checked by
    // containment, so the rest of the list may be reordered without breaking them.
    EXPECT_EQ(lines.first(),
              QStringLiteral("department-listing\tReports screen, tab \"Department\": button \"Print Department Report\" "
                             "| pick-list screen, tab \"  &Departments\": button \"Department &Listing\"\t-\tavailable"));
    const QStringList expected = {
        "incident-type-listing\tpick-list screen, tab \"Incident Types \": button \"Incident Type Listing\"\t-\t"
        "available",
        "log-between-dates\tReports screen, tab \"Daily Log\": button \"Print Log Between Dates ...\", then boxes "
        "\"Starting Date : \" (startdate), \"Ending Date : \" (enddate)\t--from --to\tavailable",
        "equipment-by-location\tReports screen, tab \"Equipment\": button \"Equipment By Location\", then box "
        "\"Select a Location : \" (getlocation)\t--alt-choice\tavailable",
        // A body registered from above the reports layer is available; its machine may be left out.
        "reliability-figures\tReports screen, tab \"Equipment\": button \"Reliability Figures\", then boxes "
        "\"Figures From : \" (kpistartdate), \"Figures To : \" (kpienddate), \"Equipment (blank: all) : \" "
        "(kpiequipment)\t--from --to [--equipment]\tavailable",
        "alarms-by-equipment\tReports screen, tab \"Alarms\": button \"Alarms by Equipment\", then box "
        "\"By Equipment : \" (alarnmbyEquipment)\t--equipment\tavailable",
        "open-work-orders-by-trade\tReports screen, tab \"Work Orders (Open)\": button \"All Work Orders By Trade\", "
        "then box \"By Trade : \" (getbytrade)\t--choice\tavailable",
        "work-order-sheet\tequipment screen: button \"Print Work Order\"\t[--record]\tavailable",
        "complete-log\tReports screen, tab \"Daily Log\": button \"Print Complete Log\" | daily-log screen: button "
        "\"Print complete Log\"\t-\tavailable",
        "single-employee\temployee screen: button \"Print This &Employee\"\t[--record]\tavailable",
        "supplier-full-list-portrait\tsupplier screen: button \"&Print Full List\"\t-\tavailable",
        "inventory-quick-list\tReports screen, tab \"Inventory\": button \"Quick Listing\" | inventory screen: button "
        "\"&Quick Inventory Listing\"\t-\tavailable",
        "inventory-by-supplier\tReports screen, tab \"Inventory\": button \"Listing By Supplier\", then box "
        "\"Select a supplier : \" (getsupplier)\t--alt-choice\tavailable",
        "supplier-quick-list\tReports screen, tab \"Suppliers\": button \"Quick List\" | supplier screen: button "
        "\"&Print Quick List\"\t-\tavailable",
        "this-days-log\tdaily-log screen: button \"Print this days Log\"\t[--record]\tavailable",
        "seniority-list\tReports screen, tab \"Employee\": button \"Print Senority List\" | employee screen: button "
        "\"&Print Senority List\"\t-\tavailable",
        "all-employees\tReports screen, tab \"Employee\": button \"Print all Employee's\" | employee screen: button "
        "\"Print  &Full Database\"\t-\tavailable",
        "incidents-by-type\tReports screen, tab \"Safety\": button \"All Incident/Accident By Type\"\t-\tavailable",
        "exceptions\tReports screen, tab \"Exception Report\": button \"Exceptions\"\t-\tavailable",
        "daily-log-between-dates\tdaily-log screen: button \"Print Between Dates\", then boxes \"Starting Date : \" "
        "(startdate), \"Ending Date : \" (enddate)\t--from --to\tavailable",
    };
    for (const QString &line : expected)
        EXPECT_TRUE(lines.contains(line)) << qPrintable(line);
}

// Both code-list reports are written to a text file by the tool and then built by the Reports
// screen's own button over the same database. The two texts must be equal, so the tool and the
// screen give one layout.
TEST_F(CliReport, CodeListTextEqualsWhatTheScreenBuilds)
{
    for (const char *name : {"department-listing", "warranty-type-listing"}) {
        SCOPED_TRACE(name);
        const QString file = t.file(QStringLiteral("%1.txt").arg(QLatin1String(name)));
        const CliResult r = runCli(reportArgs({QLatin1String(name), QStringLiteral("--out"), file}));
        ASSERT_EQ(r.status, 0) << qPrintable(r.err);
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString written = QString::fromUtf8(f.readAll());

        // The same report from the screen's button.
        Treportsscreen screen(*t.db);
        QString built;
        // The runner stands in for printing: it receives the report the button assembled and turns
        // it into plain text through buildDocument and toPlainText.
        screen.setReportRunner([&](const ReportEntry &, const Report *report) {
            ASSERT_NE(report, nullptr);
            built = toPlainText(buildDocument(*report));
        });
        const ReportEntry *entry = findReport(QLatin1String(name));
        ASSERT_NE(entry, nullptr);
        // The catalogue entry tells which tab and button start the report on the Reports screen,
        // so the test clicks the very starter that the listing names.
        const Starter *starter = entry->starterOn(Screen::Reports);
        ASSERT_NE(starter, nullptr);
        screen.button(starter->tab, starter->button)->click();
        EXPECT_EQ(written, built);
        // The company name seeded in SetUp must reach the written text, which shows that the
        // company row is read into the report.
        EXPECT_TRUE(written.contains(QStringLiteral("ACME PLANT")));
    }
}

TEST_F(CliReport, StoresListingsEqualWhatTheScreensBuild)
{
    // The listing for one supplier as the Reports screen's box starts it, and the stock levels
    // as the inventory screen's menu starts them, over each screen's own cursors.
    addRow(*t.db, "inventory", {{"inv_number", "3001"}, {"inv_short_desc", "PUMP IMPELLER"}, {"inv_onHand", "5"},
                                {"inv_min", "5"}, {"inv_max", "10"}, {"inv_sup", "NORTHERN BEARINGS  "}});
    // The first item's supplier is stored with trailing blanks and is still picked by the plain
    // name. The second item belongs to another supplier and must stay out of the listing.
    addRow(*t.db, "inventory", {{"inv_number", "1001"}, {"inv_short_desc", "BEARING 6205"}, {"inv_onHand", "12"},
                                {"inv_onorder", "3"}, {"inv_max", "10"}, {"inv_sup", "VOLTA"}});
    addRow(*t.db, "supplier", {{"sup_name", "NORTHERN BEARINGS"}});
    const QString bySupplier = t.file(QStringLiteral("by-supplier.txt"));
    const QString levels = t.file(QStringLiteral("levels.txt"));
    // On success the tool says on stdout which report it wrote and how many pages it took; here
    // that is one page.
    CliResult r = runCli(reportArgs({QStringLiteral("inventory-by-supplier"), QStringLiteral("--alt-choice"),
                                     QStringLiteral("NORTHERN BEARINGS"), QStringLiteral("--out"), bySupplier}));
    ASSERT_EQ(r.status, 0) << qPrintable(r.err);
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("Wrote inventory-by-supplier (1 page)"))) << qPrintable(r.out);
    r = runCli(reportArgs({QStringLiteral("inventory-levels"), QStringLiteral("--out"), levels}));
    ASSERT_EQ(r.status, 0) << qPrintable(r.err);
    auto read = [](const QString &file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };

    Treportsscreen screen(*t.db);
    QString built;
    screen.setReportRunner([&](const ReportEntry &, const Report *report) {
        ASSERT_NE(report, nullptr);
        built = toPlainText(buildDocument(*report));
    });
    // The button only opens the supplier box; the report runs when the box is left holding a name,
    // as a user would tab out of it, and the assertion requires leaveBox to succeed.
    screen.button(QStringLiteral("Inventory"), QStringLiteral("Listing By Supplier"))->click();
    screen.setBoxText(QStringLiteral("getsupplier"), QStringLiteral("NORTHERN BEARINGS"));
    ASSERT_TRUE(screen.leaveBox(QStringLiteral("getsupplier")));
    EXPECT_EQ(read(bySupplier), built);
    EXPECT_TRUE(built.contains(QStringLiteral("Listing for Supplier NORTHERN BEARINGS."))) << qPrintable(built);
    EXPECT_TRUE(built.contains(QStringLiteral("PUMP IMPELLER")));
    EXPECT_FALSE(built.contains(QStringLiteral("BEARING 6205")));

    Tinventoryscreen inventory(*t.db);
    built.clear();
    inventory.setReportRunner([&](const Report &report) { built = toPlainText(buildDocument(report)); });
    // Menu action 2 of the inventory screen starts the stock-levels report; its runner takes the
    // Report alone, with no catalogue entry, unlike the Reports screen's runner.
    inventory.reportAction(2)->trigger();
    EXPECT_EQ(read(levels), built);
    EXPECT_TRUE(built.contains(QStringLiteral("Level too Low.Level")));   // the message cut to its cell
}

TEST_F(CliReport, BoxesAreLeftByTheScreensRule)
{
    // The options go through the rule of the boxes they stand for: the same blank messages
    // (or the daily-log beep), no check where the box has none; the machine named by its
    // code or description.  An accepted report is written (status 0).
    addRow(*t.db, "equipment", {{"equipcode", "P-01"}, {"description", "PUMP A"}});
    const QString out = t.file(QStringLiteral("x.txt"));
    // written is a sentinel compared by pointer: cases holding this very pointer expect a written
    // report and status 0, and every other says is a message expected on stderr with status 2.
    const char *written = "";
    struct Case {
        QStringList args;
        const char *says;
    };
    // An option holding only blanks counts as blank, just as an empty one does. Machines are
    // matched whole against code or description regardless of case, so "pump a" and "p-01" are
    // accepted while "pump" is refused with the nearest machine named; an empty --equipment on
    // closed-pms-by-equipment reaches that lookup and is refused there, not by a blank message.
    const Case cases[] = {
        {{"alarms-by-date", "--from", ""}, "--from must not be blank: Blank Date!.  Please select a Date"},
        {{"log-between-dates", "--from", " ", "--to", "01/31/2024"}, "--from must not be blank: (a beep)"},
        {{"log-between-dates", "--from", "01/01/2024", "--to", ""}, "--to must not be blank: (a beep)"},
        {{"equipment-by-location", "--alt-choice", " "},
         "--alt-choice must not be blank: Blank Location.  Please select a Location"},
        {{"alarms-by-equipment", "--equipment", ""},
         "--equipment must not be blank: Blank Equipment.  Please re-select an Equipment from list."},
        {{"incidents-by-employee", "--choice", ""}, "--choice must not be blank: Blank.  Invalid Input. Try again."},
        // Without a pick list the machine is named exactly, by code or description: a name that
        // matches none is refused with the close machines, never taken for the nearest one.
        {{"alarms-by-equipment", "--equipment", "ZZZ"},
         "no machine has the code or description \"ZZZ\"; the nearest: PUMP A (P-01)"},
        {{"closed-work-orders-by-equipment", "--equipment", "pump"},
         "no machine has the code or description \"pump\"; the nearest: PUMP A (P-01)"},
        {{"closed-work-orders-by-equipment", "--equipment", "pump a"}, written},
        {{"closed-work-orders-by-equipment", "--equipment", "p-01"}, written},
        {{"employees-by-department", "--choice", ""}, written},      // no check on this box
        {{"closed-pms-by-equipment", "--equipment", ""}, "no machine has the code or description \"\""},
        {{"incidents-between-dates", "--from", "02/01/2024", "--to", "02/29/2024"}, written},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(c.args.join(' ')));
        const CliResult r = runCli(reportArgs(c.args + QStringList{QStringLiteral("--out"), out}));
        if (c.says == written) {
            EXPECT_EQ(r.status, 0) << qPrintable(r.err);
            continue;
        }
        // Every refusal exits with status 2 and gives its reason on stderr.
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(r.err.contains(QLatin1String(c.says))) << qPrintable(r.err);
    }
}

TEST_F(CliReport, EveryReportOfTheCatalogueIsReachedByName)
{
    // Whichever screen starts it: an available report is written, the others are known and
    // refused as not written yet (after their boxes accepted the options).
    addRow(*t.db, "equipment", {{"equipcode", "P-01"}, {"description", "PUMP A"}});
    addRow(*t.db, "types", {{"type", "SLIP"}});
    const QString out = t.file(QStringLiteral("any.txt"));
    // Each catalogue entry gets the options its parameter flags ask for, filled with fixed
    // February dates, the machine by its description and a free word for any choice.
    for (const ReportEntry &e : reportCatalogue()) {
        SCOPED_TRACE(qPrintable(e.name));
        QStringList args{e.name};
        const int p = e.params();
        if (p & ParamFrom)
            args << "--from" << "02/01/2024";
        if (p & ParamTo)
            args << "--to" << "02/29/2024";
        // The else makes --equipment and --choice exclusive here: an entry flagged for both gets
        // only --equipment.
        if (p & ParamEquipId)
            args << "--equipment" << "PUMP A";
        else if (p & ParamChoice)
            args << "--choice" << "ANYTHING";
        if (p & ParamAltChoice)
            args << "--alt-choice" << "ANYTHING";
        // The output is removed before each run so a file left by the previous entry cannot
        // satisfy this entry's check.
        QFile::remove(out);
        const CliResult r = runCli(reportArgs(args + QStringList{"--out", out}));
        if (e.available()) {
            EXPECT_EQ(r.status, 0) << qPrintable(r.err);
            QFile f(out);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            // The title as written up to its first parameter (a line's trailing blanks are not written);
            // a machine's labels carry its code instead.
            const bool machineLabels = e.name.startsWith(QLatin1String("machine-label"));
            // The title is cut at its first '{' and its trailing blanks are trimmed, as written
            // lines drop them; for example, "Alarms {x}" is cut to "Alarms " and then sought as
            // "Alarms".
            EXPECT_TRUE(QString::fromUtf8(f.readAll())
                            .contains(machineLabels ? QStringLiteral("P-01")
                                                    : TrimTrailing(e.title().section(QLatin1Char('{'), 0, 0))));
        } else {
            // An unavailable report must still be known by name and refused with status 2, so
            // every catalogue name reaches the tool's report list.
            EXPECT_EQ(r.status, 2);
            EXPECT_TRUE(r.err.contains(QStringLiteral("not available in this version"))) << qPrintable(r.err);
        }
    }
}

// Two employees, two daily-log dates and two work orders let each --record key land on the first
// row, the second row or beyond both.
TEST_F(CliReport, ReportsOfOneRecordPrintTheRecordNamed)
{
    // As the screens' finds land: the first name (in capitals) or date that is the key or after it.
    addRow(*t.db, "employee", {{"emp_name", "ANN BAKER"}});
    addRow(*t.db, "employee", {{"emp_name", "ZOE ADAMS"}});
    addRow(*t.db, "dailylog", {{"log_date", "02/01/2024"}, {"Log_info", "FIRST"}});
    addRow(*t.db, "dailylog", {{"log_date", "02/15/2024"}, {"Log_info", "SECOND"}});
    addRow(*t.db, "workorder", {{"equipid", "1"}, {"task", "FIRST JOB"}});
    addRow(*t.db, "workorder", {{"equipid", "1"}, {"task", "SECOND JOB"}});
    const QString out = t.file(QStringLiteral("one.txt"));
    // printed deletes the output first, runs the report, expects status 0 and returns the file's
    // text, which is empty when nothing was written.
    auto printed = [&](const QStringList &args) {
        QFile::remove(out);
        const CliResult r = runCli(reportArgs(args + QStringList{"--out", out}));
        EXPECT_EQ(r.status, 0) << qPrintable(r.err);
        QFile f(out);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    // arguments -> a text the report holds
    const std::vector<std::pair<QStringList, QString>> cases = {
        {{"single-employee"}, "Single Employee [ ANN BAKER]"},
        {{"single-employee", "--record", "zoe"}, "Single Employee [ ZOE ADAMS]"},
        {{"single-employee", "--record", "B"}, "Single Employee [ ZOE ADAMS]"},
        {{"this-days-log", "--record", "02/10/2024"}, "Single Log Listing for [ 02/15/2024 ]"},
        {{"this-days-log", "--record", ""}, "Single Log Listing for [ 02/01/2024 ]"},
        {{"todays-log"}, "SECOND"},   // no entry today: the latest, said so
        {{"todays-log"}, "There is no entry for today"},
        {{"work-order-sheet", "--record", "2"}, "W O R K  O R D E R [ 2 ]"},   // the work order numbered
        {{"work-order-sheet", "--record", "2"}, "SECOND JOB"},
    };
    // The key is put in capitals and lands on the first row at or after it: "zoe" finds the name
    // starting ZOE, "B" sorts after the name starting ANN and also lands on ZOE, 02/10/2024 lands
    // on 02/15/2024, and an empty key or no --record takes the first row.
    for (const auto &[args, holds] : cases) {
        SCOPED_TRACE(qPrintable(args.join(' ')));
        EXPECT_TRUE(printed(args).contains(holds));
    }
    // Refused, nothing written.
    const std::vector<std::pair<QStringList, QString>> refused = {
        {{"single-employee", "--record", "ZZZ"}, "no employee record at ZZZ or after it"},
        {{"this-days-log", "--record", "03/01/2024"}, "no dailylog record at 03/01/2024 or after it"},
        {{"this-days-log", "--record", "31/12/2024"}, "is not a valid date"},
        {{"department-listing", "--record", "X"}, "takes no --record"},
        {{"todays-log", "--record", "02/15/2024"}, "takes no --record"},   // today's entry, not a key's
        {{"work-order-sheet", "--record", "3"}, "no workorder record at 3 or after it"},
    };
    // Each refusal exits with 2 and leaves no file: a key past every row, a day-first date that is
    // no valid month-first date, --record given to reports that take none, and a work-order number
    // past the last.
    for (const auto &[args, says] : refused) {
        SCOPED_TRACE(qPrintable(args.join(' ')));
        QFile::remove(out);
        const CliResult r = runCli(reportArgs(args + QStringList{"--out", out}));
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(r.err.contains(says)) << qPrintable(r.err);
        EXPECT_FALSE(QFileInfo::exists(out));
    }
}

// The upper-case .PDF extension still selects PDF output, so the extension is compared regardless
// of case; the file must begin with the %PDF signature.
TEST_F(CliReport, PdfByExtension)
{
    const QString file = t.file(QStringLiteral("departments.PDF"));
    const CliResult r = runCli(reportArgs({QStringLiteral("department-listing"), QStringLiteral("--out"), file}));
    ASSERT_EQ(r.status, 0) << qPrintable(r.err);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(5).startsWith("%PDF"));
}

TEST_F(CliReport, RefusedRequestsExitWithStatusTwo)
{
    const QString out = t.file(QStringLiteral("x.txt"));
    struct Case {
        QStringList args;
        const char *says;
    };
    // The cases are an unknown name, a missing or wrongly typed --out, an option the report does
    // not take, a missing second date, a date with month 13, a blank choice, a report printed only
    // elsewhere, an unknown option and no report name at all.
    const Case cases[] = {
        {{"no-such-report", "--out", out}, "unknown report no-such-report"},
        {{"department-listing"}, "needs --out"},
        {{"department-listing", "--out", t.file("x.doc")}, "must end in .pdf or .txt"},
        {{"department-listing", "--from", "01/01/2024", "--out", out}, "takes no --from"},
        {{"log-between-dates", "--from", "01/01/2024", "--out", out}, "needs --to"},
        {{"log-between-dates", "--from", "13/45/2024", "--to", "01/31/2024", "--out", out}, "is not a valid date"},
        {{"open-work-orders-by-trade", "--choice", " ", "--out", out},
         "--choice must not be blank: Blank Trade.  Please re-select a Trade from list."},
        {{"pm-sheet", "--out", out}, "not available in this version"},   // only an issue run prints it
        {{"department-listing", "--bogus", "--out", out}, "unknown report option --bogus"},
        {{}, "name a report"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(c.args.join(' ')));
        // reportArgs still adds the database and the user, so even the empty case reaches the
        // report command. out must not exist afterwards, since every case fails before anything is
        // written.
        const CliResult r = runCli(reportArgs(c.args));
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(r.err.contains(QLatin1String(c.says))) << qPrintable(r.err);
        EXPECT_FALSE(QFileInfo::exists(out));
    }
}

TEST_F(CliReport, OtherCommandsStillWork)
{
    // The path command prints the database's absolute path, resolved from the path given.
    const CliResult path = runCli({QStringLiteral("--database"), t.path, QStringLiteral("path")});
    EXPECT_EQ(path.status, 0);
    EXPECT_EQ(path.out.trimmed(), QFileInfo(t.path).absoluteFilePath());
    const CliResult missing = runCli({QStringLiteral("--database"), t.file(QStringLiteral("none.db")),
                                      QStringLiteral("report"), QStringLiteral("department-listing"),
                                      QStringLiteral("--user"), QStringLiteral("MAINTBOSS"),
                                      QStringLiteral("--out"), t.file(QStringLiteral("y.txt"))});
    // A database file that does not exist ends with status 1, set apart from the 2 given to
    // refused requests, and stderr says the file does not exist.
    EXPECT_EQ(missing.status, 1);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("does not exist"))) << qPrintable(missing.err);
}
