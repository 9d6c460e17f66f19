// The reliability figures as a catalogue report: the page text on a small plant worked out by
// hand (golden file), the machine box (blank: every machine, a description: that machine, one
// not found: none), a period the rule refuses, and the command line's report run without
// --equipment.
#include <gtest/gtest.h>

#include "app/helpers.h"
#include "app/kpi.h"
#include "app/session.h"
#include "reports/goldentext.h"
#include "reports/reportcatalogue.h"
#include "testsupport.h"

#include <QFile>
#include <QFileInfo>

using namespace tamsel;
using namespace tamsel::reports;
using tamsel::test::addRow;
using tamsel::test::bodyLines;
using tamsel::test::golden;
using tamsel::test::updateGolden;

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Over 03/01/2026 .. 03/10/2026 (240 hours a machine), asked on 03/12/2026:
//   A-01 PRESS     failure entries on 03-02 (2.30 = 2.5 h) and 03-06 (1.30 + 0.30 = 2 h, two
//                  failures); a stop without a failure code on 03-08 (4 h, planned).  MTBF
//                  (240 - 4.5) / 3 / 24 = 3.27 days, MTTR 4.5 / 3 = 1.50, availability
//                  1 - 8.5 / 240 = 96.46%.  Two PMs issued before due days were kept, counted by
//                  issue date: one closed, one open past its day: 50%, marked *.
//                  Open on 03-10: created 03-10 (0 days) and 02-01 (37 days); a closed one.
//   B-02 CONVEYOR  a failure on 03-03 (1 h): MTBF 239 / 24 = 9.96, MTTR 1.00, availability
//                  99.58%, no PM.  Open: created 02-20 (18 days) and one without a date (over 90).
//   PLANT          4 failures, MTBF (480 - 5.5) / 4 / 24 = 4.94, MTTR 5.5 / 4 = 1.38,
//                  availability 1 - 9.5 / 480 = 98.02%, PMs 1 of 2 = 50%*, 4 open: one in each age.
class ReliabilityReport : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetSession();
        setClock([] { return QDateTime(QDate(2026, 3, 12), QTime(8, 0)); });
        Database &db = *t.db;
        addRow(db, "company", {{"company_name", "NORTHERN PULP"}});
        addRow(db, "equipment", {{"equipcode", "A-01"}, {"description", "PRESS"}});
        addRow(db, "equipment", {{"equipcode", "B-02"}, {"description", "CONVEYOR"}});
        test::addRows(db, "failurecode", "failurecode", {"BEARING", "BELT", "WORN"});
        auto log = [&db](const char *id, const char *date, const char *code, const char *hours) {
            addRow(db, "assetlog", {{"equipid", id}, {"logdate", date}, {"Failurecode", code}, {"hours", hours}});
        };
        log("1", "03/02/2026", "BEARING", "2.3");
        log("1", "03/06/2026", "BELT", "1.3");
        log("1", "03/06/2026", "BELT", "0.3");
        log("1", "03/08/2026", "", "4");
        log("2", "03/03/2026", "WORN", "1");
        addRow(db, "pmissue", {{"equipid", "1"}, {"issuedate", "03/04/2026"}, {"pmclose", "True"}});
        addRow(db, "pmissue", {{"equipid", "1"}, {"issuedate", "03/09/2026"}, {"pmclose", "False"}});
        auto wo = [&db](const char *id, const char *created, const char *closed) {
            addRow(db, "workorder", {{"equipid", id}, {"created", created}, {"Closed", closed}});
        };
        wo("1", "03/10/2026", "False");
        wo("1", "02/01/2026", "");
        wo("1", "03/05/2026", "True");
        wo("2", "02/20/2026", "False");
        wo("2", "", "");
        tables = std::make_unique<ReportTables>(*t.db);
    }
    void TearDown() override
    {
        tables.reset();
        setClock({});
    }
    // The report's text after its boxes were left with these values, as the screen leaves them.
    QString run(const BoxValues &values)
    {
        const ReportEntry *e = findReport(QStringLiteral("reliability-figures"));
        EXPECT_TRUE(e && e->available());
        if (!e)
            return QString();
        EXPECT_TRUE(leaveBoxesWith(*e, values, *tables).accepted);
        return toPlainText(buildDocument(buildReport(*e, *tables)));
    }
    test::TempDb t;
    std::unique_ptr<ReportTables> tables;
};

} // namespace

TEST_F(ReliabilityReport, EveryMachineAndThePlantWorkedOutByHand)
{
    const QString text = run({"03/01/2026", "03/10/2026", {}, {}, {}});
    updateGolden(QStringLiteral("reliability_figures.txt"), text);
    EXPECT_EQ(text, golden(QStringLiteral("reliability_figures.txt")));
    const QStringList lines = bodyLines(text);
    EXPECT_EQ(lines.mid(0, 9),
              (QStringList{"Equipment Failures MTBF Days MTTR Hours Availability PM Compliance Open WOs",
                           "A-01 3 3.27 1.50 96.46% 50.00%* 2",
                           "B-02 1 9.96 1.00 99.58% - 2",
                           "PLANT 4 4.94 1.38 98.02% 50.00%* 4",
                           "Open Work Orders By Age On 03/10/2026",
                           "Equipment 0-7 Days 8-30 Days 31-90 Days Over 90 Days",
                           "A-01 1 0 1 0",
                           "B-02 0 1 0 1",
                           "PLANT 1 1 1 1"}));
    // The foot: the PMs counted by issue date, then every definition with its example.
    EXPECT_EQ(lines.value(9), "* 2 of the PMs judged were issued before due days were kept and are counted by their "
                              "issue date.");
    EXPECT_EQ(lines.value(10), "How the figures are worked out:");
    const QString foot = text.simplified();   // a paragraph is never cut by a page's end
    for (const QString &definition : kpiDefinitions())
        EXPECT_TRUE(foot.contains(definition)) << qPrintable(definition);
    EXPECT_TRUE(text.contains(QLatin1String("Records Processed : 2")));   // the machines; the plant is no record
}

TEST_F(ReliabilityReport, TheMachineBoxChoosesOneEveryOrNone)
{
    struct Case {
        const char *equipment;
        QStringList figureRows;   // the first column of the figures table
    };
    const Case cases[] = {
        {"", {"A-01", "B-02", "PLANT"}},   // blank: every machine
        {"conveyor", {"B-02", "PLANT"}},   // named by its description, as the other boxes name it
        {"b-02", {"B-02", "PLANT"}},       // or by its code
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.equipment);
        const QStringList lines = bodyLines(run({"03/01/2026", "03/10/2026", {}, {}, QString::fromLatin1(c.equipment)}));
        QStringList rows;
        for (const QString &l : lines.mid(1)) {
            if (l.startsWith(QLatin1String("Open Work Orders")))
                break;
            rows << l.section(QLatin1Char(' '), 0, 0);
        }
        EXPECT_EQ(rows, c.figureRows);
        // The plant's row covers every machine whichever one is shown.
        EXPECT_TRUE(lines.contains(QStringLiteral("PLANT 4 4.94 1.38 98.02% 50.00%* 4")));
    }
    // A name that is no machine's is refused, never taken for the nearest machine.
    const ReportEntry *e = findReport(QStringLiteral("reliability-figures"));
    ASSERT_NE(e, nullptr);
    const BoxesLeft left = leaveBoxesWith(*e, {"03/01/2026", "03/10/2026", {}, {}, "CONVEYOR 2"}, *tables);
    EXPECT_FALSE(left.equipmentFound);
    EXPECT_EQ(left.equipmentRefusal,
              QStringLiteral("no machine has the code or description \"CONVEYOR 2\"; the nearest: CONVEYOR (B-02)"));
}

TEST_F(ReliabilityReport, APeriodEndingBeforeItStartsIsRefused)
{
    const ReportEntry *e = findReport(QStringLiteral("reliability-figures"));
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(leaveBoxesWith(*e, {"03/10/2026", "03/01/2026", {}, {}, {}}, *tables).accepted);
    const Report report = buildReport(*e, *tables);
    try {
        buildDocument(report);
        ADD_FAILURE() << "the report ran over a period that ends before it starts";
    } catch (const Error &err) {
        EXPECT_EQ(err.text(), QStringLiteral("The From date must not be after the To date."));
    }
}

TEST_F(ReliabilityReport, CommandLineRunsItWithOrWithoutAMachine)
{
    const QString cli = QStringLiteral(TAMSEL_BIN_DIR "/tamsel-cli");
    ASSERT_TRUE(QFileInfo::exists(cli)) << "build the tamsel-cli target first";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    const QString out = t.file(QStringLiteral("figures.txt"));
    const QStringList base{"--database", t.path, "report", "--user", "MAINTBOSS", "reliability-figures", "--from", "03/01/2026",
                           "--to", "03/10/2026", "--out", out};

    test::ProgramRun r = test::runProgram(cli, base, "KLAX7391\n", env);
    ASSERT_EQ(r.status, 0) << qPrintable(r.err);
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = bodyLines(QString::fromUtf8(f.readAll()));
    f.close();
    EXPECT_TRUE(lines.contains(QStringLiteral("A-01 3 3.27 1.50 96.46% 50.00%* 2")));
    EXPECT_TRUE(lines.contains(QStringLiteral("B-02 1 9.96 1.00 99.58% - 2")));

    r = test::runProgram(cli, base + QStringList{"--equipment", "PRESS"}, "KLAX7391\n", env);
    ASSERT_EQ(r.status, 0) << qPrintable(r.err);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString one = QString::fromUtf8(f.readAll());
    f.close();
    EXPECT_TRUE(one.contains(QLatin1String("A-01")));
    EXPECT_FALSE(one.contains(QLatin1String("B-02")));

    // Not a list: its rows are not written to CSV.
    r = test::runProgram(cli, QStringList(base).replaceInStrings(QStringLiteral("figures.txt"), QStringLiteral("f.csv")),
                         {}, env);
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.contains(QLatin1String("only a list report's rows"))) << qPrintable(r.err);
}
