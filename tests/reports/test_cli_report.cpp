// tamsel-cli report: the list of reports, a code-list report written as text (the same text
// the Reports screen's button builds) and as PDF, and the refused requests (status 2).
#include <gtest/gtest.h>

#include "app/session.h"
#include "data/tablecursor.h"
#include "reports/reportcatalogue.h"
#include "reports/reportscrn.h"
#include "testsupport.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QSet>

using namespace tamsel;
using tamsel::test::addRow;
using tamsel::test::addRows;
using namespace tamsel::reports;

namespace {

struct CliResult {
    int status = -1;
    QString out, err;
};

QString cliPath() { return QStringLiteral(TAMSEL_BIN_DIR "/tamsel-cli"); }

CliResult runCli(const QStringList &args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));   // the tool picks the offscreen platform itself
    p.setProcessEnvironment(env);
    p.start(cliPath(), args);
    CliResult r;
    if (!p.waitForFinished(60000))
        return r;
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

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
    QStringList reportArgs(const QStringList &rest) const
    {
        return QStringList{QStringLiteral("--database"), t.path, QStringLiteral("report")} + rest;
    }
    test::TempDb t;
};

} // namespace

TEST_F(CliReport, ListNamesEveryReportWithItsControlAndParameters)
{
    const CliResult r = runCli({QStringLiteral("report"), QStringLiteral("--list")});
    ASSERT_EQ(r.status, 0) << qPrintable(r.err);
    const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 66);
    QSet<QString> names;
    for (const QString &line : lines) {
        const QStringList cols = line.split(QLatin1Char('\t'));
        ASSERT_EQ(cols.size(), 4) << qPrintable(line);
        names.insert(cols[0]);
    }
    EXPECT_EQ(names.size(), 66);
    EXPECT_EQ(lines.first(),
              QStringLiteral("department-listing\tDepartment: button \"Print Department Report\"\t-\tavailable"));
    EXPECT_TRUE(lines.contains(QStringLiteral(
        "log-between-dates\tDaily Log: button \"Print Log Between Dates ...\", then boxes startdate, enddate\t"
        "--from --to\tnot available yet")));
    EXPECT_TRUE(lines.contains(QStringLiteral(
        "alarms-by-equipment\tAlarms: button \"Alarms by Equipment\", then box alarnmbyEquipment\t--equipment\t"
        "not available yet")));
    EXPECT_TRUE(lines.contains(QStringLiteral(
        "inventory-by-supplier\tInventory: button \"Listing By Supplier\", then box getsupplier\t--alt-choice\t"
        "not available yet")));
    EXPECT_TRUE(lines.contains(QStringLiteral(
        "open-work-orders-by-trade\tWork Orders (Open): button \"All Work Orders By Trade\", then box getbytrade\t"
        "--choice\tnot available yet")));
}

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
        screen.setReportRunner([&](const ReportEntry &, const Report *report) {
            ASSERT_NE(report, nullptr);
            built = toPlainText(buildDocument(*report));
        });
        const ReportEntry *entry = findReport(QLatin1String(name));
        ASSERT_NE(entry, nullptr);
        screen.button(entry->tab, entry->button)->click();
        EXPECT_EQ(written, built);
        EXPECT_TRUE(written.contains(QStringLiteral("ACME PLANT")));
    }
}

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
    const Case cases[] = {
        {{"no-such-report", "--out", out}, "unknown report no-such-report"},
        {{"department-listing"}, "needs --out"},
        {{"department-listing", "--out", t.file("x.doc")}, "must end in .pdf or .txt"},
        {{"department-listing", "--from", "01/01/2024", "--out", out}, "takes no --from"},
        {{"log-between-dates", "--from", "01/01/2024", "--out", out}, "needs --to"},
        {{"log-between-dates", "--from", "13/45/2024", "--to", "01/31/2024", "--out", out}, "is not a valid date"},
        {{"open-work-orders-by-trade", "--choice", " ", "--out", out}, "must not be blank"},
        {{"open-work-orders-by-trade", "--choice", "FITTER", "--out", out}, "not available in this version"},
        {{"department-listing", "--bogus", "--out", out}, "unknown report option --bogus"},
        {{}, "name a report"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(c.args.join(' ')));
        const CliResult r = runCli(reportArgs(c.args));
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(r.err.contains(QLatin1String(c.says))) << qPrintable(r.err);
        EXPECT_FALSE(QFileInfo::exists(out));
    }
}

TEST_F(CliReport, OtherCommandsStillWork)
{
    const CliResult path = runCli({QStringLiteral("--database"), t.path, QStringLiteral("path")});
    EXPECT_EQ(path.status, 0);
    EXPECT_EQ(path.out.trimmed(), QFileInfo(t.path).absoluteFilePath());
    const CliResult missing = runCli({QStringLiteral("--database"), t.file(QStringLiteral("none.db")),
                                      QStringLiteral("report"), QStringLiteral("department-listing"),
                                      QStringLiteral("--out"), t.file(QStringLiteral("y.txt"))});
    EXPECT_EQ(missing.status, 1);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("does not exist"))) << qPrintable(missing.err);
}
