// The work-order and work-request reports of the catalogue, rendered to text: each work-order
// list's closed test and exact filter, the date ends included, the titles as written, the cut
// of the work-request equipment code, and the work-order sheet with and without notes or parts.
#include <gtest/gtest.h>

#include "app/helpers.h"
#include "app/session.h"
#include "data/tablecursor.h"
#include "reports/reportcatalogue.h"
#include "reports/goldentext.h"
#include "testsupport.h"

using namespace tamsel;
using tamsel::test::addRow;
using tamsel::test::bodyLines;
using namespace tamsel::reports;

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Each line of a document as drawn: its cells' and texts' contents joined by "|", in order
// (the page header's lines included).
QStringList drawnLines(const ReportDocument &doc)
{
    QStringList out;
    QString key, current;
    for (const QString &op : toRecording(doc)) {
        if (!op.contains(QLatin1String(" cell ")) && !op.contains(QLatin1String(" text ")))
            continue;
        const QString k = op.left(3);
        if (k != key && !key.isEmpty()) {
            out << current;
            current.clear();
        }
        key = k;
        const int start = op.indexOf(QLatin1Char('"'));
        current += (current.isEmpty() ? QString() : QStringLiteral("|")) + op.mid(start + 1, op.size() - start - 2);
    }
    if (!key.isEmpty())
        out << current;
    return out;
}

class WorkOrderReports : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetSession();
        setClock([] { return QDateTime(QDate(2024, 3, 5), QTime(9, 30)); });
        addRow(*t.db, "company", {{"company_name", "NORTHERN PULP"}});
        // Task names tell the work orders apart: O... open, C... closed.
        const std::vector<std::vector<const char *>> orders = {
            // task, equipid, closed, created, wotype, failcode, creator, trade
            {"OPEN-FIRST-DAY", "2", "False", "03/01/2024", "REPAIR", "BEARING", "ANNA", "FITTER"},
            {"OPEN-LAST-DAY", "1", "", "03/05/2024", "REPAIR", "BEARING", "ANNA", "FITTER"},
            {"OPEN-LOWER-CASE", "1", "False", "03/03/2024", "repair", "bearing", "anna", "fitter"},
            {"OPEN-AFTER", "1", "False", "03/06/2024", "PM", "SEAL", "BOB", "WELDER"},
            {"CLOSED-ON-DAY", "1", "True", "03/05/2024", "REPAIR", "BEARING", "ANNA", "FITTER"},
            {"CLOSED-BEFORE", "2", "True", "02/29/2024", "REPAIR", "BEARING", "ANNA", "FITTER"},
        };
        for (const auto &o : orders)
            addRow(*t.db, "workorder", {{"task", o[0]}, {"equipid", o[1]}, {"Closed", o[2]}, {"created", o[3]},
                                        {"wotype", o[4]}, {"failcode", o[5]}, {"creator", o[6]}, {"Trade", o[7]},
                                        {"priority", "1"}, {"warranty", "False"}});
        tables = std::make_unique<ReportTables>(*t.db);
    }
    void TearDown() override
    {
        tables.reset();
        setClock({});
        setShellRunner({});
    }
    QStringList run(const QString &name)
    {
        const ReportEntry *e = findReport(name);
        EXPECT_NE(e, nullptr) << name.toStdString();
        EXPECT_TRUE(e && e->available()) << name.toStdString();
        return e ? drawnLines(buildDocument(buildReport(*e, *tables))) : QStringList();
    }
    // The tasks a list prints, in order.
    QStringList tasks(const QString &name)
    {
        QStringList found;
        for (const QString &line : run(name))
            for (const QString &piece : line.split('|'))
                if (piece.startsWith("OPEN-") || piece.startsWith("CLOSED-"))
                    found << piece;
        return found;
    }
    test::TempDb t;
    std::unique_ptr<ReportTables> tables;
};

} // namespace

// Each list keeps the work orders of its state and its filter: dates with both ends included,
// texts compared exactly (letter case counts), the machine by its id; in machine order.
TEST_F(WorkOrderReports, EachListKeepsItsStateAndFilter)
{
    const struct {
        const char *suffix, *choice;
        QStringList open, closed;
    } cases[] = {
        {"", "", {"OPEN-LAST-DAY", "OPEN-LOWER-CASE", "OPEN-AFTER", "OPEN-FIRST-DAY"}, {"CLOSED-ON-DAY", "CLOSED-BEFORE"}},
        {"-by-date", "", {"OPEN-LAST-DAY"}, {"CLOSED-ON-DAY"}},
        {"-between-dates", "", {"OPEN-LAST-DAY", "OPEN-LOWER-CASE", "OPEN-FIRST-DAY"}, {"CLOSED-ON-DAY"}},
        {"-by-equipment", "", {"OPEN-FIRST-DAY"}, {"CLOSED-BEFORE"}},
        {"-by-type", "REPAIR", {"OPEN-LAST-DAY", "OPEN-FIRST-DAY"}, {"CLOSED-ON-DAY", "CLOSED-BEFORE"}},
        {"-by-failure-code", "bearing", {"OPEN-LOWER-CASE"}, {}},
        {"-by-originator", "ANNA", {"OPEN-LAST-DAY", "OPEN-FIRST-DAY"}, {"CLOSED-ON-DAY", "CLOSED-BEFORE"}},
        {"-by-trade", "WELDER", {"OPEN-AFTER"}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.suffix);
        session().ReportFromKey = QString::fromLatin1(c.suffix == QByteArray("-by-date") ? "20240305" : "20240301");
        session().ReportToKey = QStringLiteral("20240305");
        session().ReportEquipId = 2;
        session().ReportChoice = QString::fromLatin1(c.choice);
        EXPECT_EQ(tasks(QStringLiteral("open-work-orders") + c.suffix), c.open);
        EXPECT_EQ(tasks(QStringLiteral("closed-work-orders") + c.suffix), c.closed);
        // Work orders passed over are not counted as skipped.
        EXPECT_EQ(session().RecordsSkipped, 0);
        EXPECT_EQ(session().RecordsProcessed, c.closed.size());
    }
}

// The titles as written, brackets and blanks included; the columns of each list.
TEST_F(WorkOrderReports, TitlesAndColumns)
{
    session().ReportFromKey = QStringLiteral("20240301");
    session().ReportToKey = QStringLiteral("20240305");
    session().ReportChoice = QStringLiteral("FITTER");
    // "Work Order" is cut to its 0.8-inch cell, as every cell's text is.
    const struct {
        const char *name, *title, *columns;
    } cases[] = {
        {"open-work-orders", "All Open WorkOrder Listing ", "Work Orde|Task|Type|Issued|Creator|Fail Code|Priority"},
        {"closed-work-orders-by-date", "All Closed WorkOrder Listing for [03/01/2024 ]",
         "Work Orde|Task|Type|Warranty|Creator|Fail Code|Priority"},
        {"open-work-orders-between-dates", "All Open WorkOrder Listing between [03/01/2024 ] and [ 03/05/2024 ]",
         "Work Orde|Task|Type|Warranty|Creator|Fail Code|Priority"},
        {"closed-work-orders-by-type", "Closed Work Order by [ FITTER ] Listing",
         "Work Orde|Task|Warranty|Issued|Creator|Fail Code|Priority"},
        {"open-work-orders-by-failure-code", "Work Order by [ FITTER ] Listing",
         "Work Orde|Task|Work Order Type|Issued|Creator|Warranty|Priority"},
        {"closed-work-orders-by-trade", "Closed Work Order's by [ FITTER ] Listing",
         "Work Orde|Task|Work Order Type|Issued|Failure Code|Warranty|Priority"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList lines = run(QLatin1String(c.name));
        EXPECT_TRUE(lines.contains(QLatin1String(c.title))) << lines.join('\n').toStdString();
        EXPECT_TRUE(lines.contains(QLatin1String(c.columns))) << lines.join('\n').toStdString();
    }
    EXPECT_EQ(findReport("all-closed-work-orders-by-trade"), nullptr);
    EXPECT_EQ(findReport("closed-work-orders-by-trade")->starters.front().button, "All  Closed Work Orders By Trade");
}

// Every work request in description order; the equipment code cut to its first 66 characters.
TEST_F(WorkOrderReports, WorkRequestListing)
{
    const QString code = QString(66, QLatin1Char('l')) + QStringLiteral("TAIL");
    addRow(*t.db, "workrequest", {{"wr_sdesc", "LEAKING VALVE"}, {"wr_requestor", "ANNA"}, {"wr_date", "03/04/2024"},
                                  {"wr_approve", "True"}, {"wr_equipcode", code}});
    addRow(*t.db, "workrequest", {{"wr_sdesc", "BROKEN GUARD"}, {"wr_requestor", "BOB"}, {"wr_date", "03/05/2024"}});
    const QStringList lines = run(QStringLiteral("work-requests"));
    EXPECT_TRUE(lines.contains("Work Request Listing"));
    const qsizetype titles = lines.indexOf("Description|Originator|Date|GO|Equipment Code");
    ASSERT_GE(titles, 0) << lines.join('\n').toStdString();
    EXPECT_EQ(lines.mid(titles + 1, 2),
              QStringList({"BROKEN GUARD|BOB|03/05/2024||", "LEAKING VALVE|ANNA|03/04/2024|True|" + code.left(66)}));
    EXPECT_EQ(session().RecordsProcessed, 2);
}

// The sheet of the work order in hand: its fields, description and parts; its attachments
// handed to the printer, a line each; nothing of either when it has none.
TEST_F(WorkOrderReports, SheetOfTheWorkOrderInHand)
{
    QStringList printed;
    setShellRunner([&](const QString &verb, const QString &path) {
        printed << verb + ' ' + path;
        return 42;
    });
    t.db->exec("UPDATE workorder SET completedesc = 'FIRST LINE\r\nSECOND LINE', Notes = '/tmp/a.pdf\r\n\r\n/tmp/b.png',"
               " equipname = '[ P-1 ] PUMP' WHERE task = 'OPEN-LAST-DAY'");
    addRow(*t.db, "woparts", {{"woid", "2"}, {"woinvunits", "3"}, {"woinvnumber", "AB-12"}, {"woinvsdesc", "SEAL"}});
    addRow(*t.db, "woparts", {{"woid", "3"}, {"woinvunits", "9"}, {"woinvnumber", "OTHER"}, {"woinvsdesc", "NOT MINE"}});
    const ReportEntry *e = findReport("work-order-sheet");
    ASSERT_TRUE(e && e->available());
    EXPECT_TRUE(e->decl.presetPrinter);
    session().RecordsProcessed = 7;
    session().RecordsSkipped = 3;

    TableCursor &wo = tables->cursor("workorder");
    ASSERT_TRUE(wo.gotoRowId(2));
    const ReportDocument doc = buildDocument(buildReport(*e, *tables));
    const QStringList lines = drawnLines(doc);
    EXPECT_TRUE(lines.contains("W O R K  O R D E R [ 2 ] ")) << lines.join('\n').toStdString();
    EXPECT_FALSE(toPlainText(doc).contains("Records Processed"));
    EXPECT_EQ(session().RecordsProcessed, 7);   // the sheet touches neither counter
    EXPECT_EQ(session().RecordsSkipped, 3);
    const QStringList expected = {"Task : |OPEN-LAST-DAY", "Work Order Type : |REPAIR", "Failure Type : |BEARING",
                                  "Work order Originator : |ANNA", "Date Created : |03/05/2024",
                                  "Assign to Trade : |FITTER", "[ P-1 ] PUMP", "Description of Work.", "FIRST LINE",
                                  "SECOND LINE", "Parts Resources Assigned. ", "3|AB-12|SEAL"};
    const qsizetype first = lines.indexOf(expected.first());
    ASSERT_GE(first, 0) << lines.join('\n').toStdString();
    EXPECT_EQ(lines.mid(first), expected);
    EXPECT_EQ(printed, QStringList({"print /tmp/a.pdf", "print /tmp/b.png"}));

    // Without notes or parts: the heading alone, no attachment, no extra line.
    printed.clear();
    ASSERT_TRUE(wo.gotoRowId(4));
    const ReportDocument bareDoc = buildDocument(buildReport(*e, *tables));
    EXPECT_EQ(drawnLines(bareDoc).last(), "Parts Resources Assigned. ");
    EXPECT_TRUE(printed.isEmpty());
    // The lines from "Description of Work." to the parts heading: two description lines, two
    // attachments and the empty line after them more than the bare sheet's.
    const auto gap = [](const ReportDocument &d) {
        int from = 0, to = 0;
        for (const QString &op : toRecording(d)) {
            if (op.contains("\"Description of Work.\""))
                from = op.left(3).trimmed().toInt();
            if (op.contains("\"Parts Resources Assigned. \""))
                to = op.left(3).trimmed().toInt();
        }
        return to - from;
    };
    EXPECT_EQ(gap(doc) - gap(bareDoc), 2 + 2 + 1);
}
