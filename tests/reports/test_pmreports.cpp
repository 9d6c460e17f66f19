// The preventive-maintenance lists: open against closed, one machine, the master PM listing,
// and the closed PMs grouped under every machine's code.
#include <gtest/gtest.h>

#include "app/helpers.h"
#include "app/session.h"
#include "reports/goldentext.h"
#include "reports/reportcatalogue.h"
#include "reports/reporttables.h"
#include "testsupport.h"

using namespace tamsel;
using namespace tamsel::reports;
using tamsel::test::addRow;
using tamsel::test::bodyLines;

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

class PmReports : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetSession();
        setClock([] { return QDateTime(QDate(2024, 3, 5), QTime(9, 30)); });
        addRow(*t.db, "company", {{"company_name", "NORTHERN PULP"}});
        addRow(*t.db, "equipment", {{"equipcode", "P-001"}, {"description", "WHITE WATER PUMP"}});
        addRow(*t.db, "equipment", {{"equipcode", "CH-002"}, {"description", "CHIPPER"}});
        addRow(*t.db, "equipment", {{"equipcode", "DB-003"}, {"description", "DEBARKER"}});
        addIssued("1", "GREASE OPEN", "False", "");
        addIssued("1", "SEAL CLOSED", "True", "45.5");
        addIssued("2", "KNIVES CLOSED", "True", "120");
        addIssued("2", "KNIVES NO FLAG", "", "");
        addRow(*t.db, "masterpm", {{"equipid", "1"}, {"pmname", "GREASE"}, {"category", "FITTER"}, {"duration", "1.3"},
                                   {"freqnum", "7"}, {"codedesc", "P-001 - WHITE WATER PUMP"}});
        tables = std::make_unique<ReportTables>(*t.db);
    }
    void TearDown() override
    {
        tables.reset();
        setClock({});
    }
    void addIssued(const char *equipid, const char *name, const char *closed, const char *cost)
    {
        addRow(*t.db, "pmissue", {{"equipid", equipid}, {"pmname", name}, {"pmclose", closed}, {"totcost", cost},
                                  {"codedesc", "MACHINE " + QString(equipid)}, {"issuedate", "03/01/2024"},
                                  {"category", "FITTER"}, {"duration", "2"}});
    }
    QStringList run(const char *name, const QString &picked = QString())
    {
        const ReportEntry *e = findReport(QLatin1String(name));
        EXPECT_TRUE(e && e->available()) << name;
        if (!e)
            return {};
        const QString text = toPlainText(buildDocument(buildReport(*e, *tables, picked)));
        title = text;
        return bodyLines(text);
    }
    test::TempDb t;
    std::unique_ptr<ReportTables> tables;
    QString title;
};

} // namespace

TEST_F(PmReports, IssuedListsKeepOpenPmsAndClosedListsClosedOnes)
{
    const struct {
        const char *report;
        int machine;
        QStringList rows;
    } cases[] = {
        {"issued-pms", 0, {"GREASE OPEN MACHINE 1 03/01/ FITTER 2", "KNIVES NO FLAG MACHINE 2 03/01/ FITTER 2"}},
        {"issued-pms-by-equipment", 2, {"KNIVES NO FLAG MACHINE 2 03/01/ FITTER 2"}},
        {"closed-pms", 0, {"SEAL CLOSED MACHINE 1 03/01/ FITTER 45.5", "KNIVES CLOSED MACHINE 2 03/01/ FITTER 120"}},
        {"closed-pms-by-equipment", 1, {"SEAL CLOSED MACHINE 1 03/01/ FITTER 45.5"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.report);
        session().ReportEquipId = c.machine;
        QStringList lines = run(c.report, "P-001 - WHITE WATER PUMP");
        ASSERT_FALSE(lines.isEmpty());
        lines.removeFirst();   // the column titles
        EXPECT_EQ(lines, c.rows);
        EXPECT_EQ(session().RecordsProcessed, c.rows.size());
        EXPECT_EQ(session().RecordsSkipped, 0);
    }
    run("closed-pms-by-equipment", "P-001 - WHITE WATER PUMP");
    EXPECT_TRUE(title.contains("All Closed Issued PM's By Single Equipment [ P-001 - WHITE WATER PUMP ] Listing"));
}

TEST_F(PmReports, MasterListingShowsTheIntervalAsItsFrequency)
{
    const QStringList lines = run("master-pms");
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], "Equipment PM Name Trade Duration Frequency");
    EXPECT_EQ(lines[1], "P-001 - WHITE WATER PUMP GREASE FITTER 1.3 7");
}

TEST_F(PmReports, GroupedReportPrintsEveryMachineAndCountsMachines)
{
    const QStringList lines = run("closed-pms-grouped");
    EXPECT_EQ(lines, QStringList({"P-001", "SEAL CLOSED MACHINE 1 03/01/ FITTER 45.5", "CH-002",
                                  "KNIVES CLOSED MACHINE 2 03/01/ FITTER 120", "DB-003"}));
    EXPECT_EQ(session().RecordsProcessed, 3);
}
