// Tables to CSV and back through the import's rules, on both stores: an export imports back to
// the same table; each kind of bad input is reported with its line and leaves the store as it
// was; the good rows kept when asked; renamed columns and machines found by their code.
#include "app/demoplant.h"
#include "app/helpers.h"
#include "app/tableexport.h"
#include "app/tableimport.h"
#include "data/schema.h"
#include "data/tablecursor.h"
#include "testsupport.h"
#include <gtest/gtest.h>

using namespace tamsel;
using tamsel::test::TempDb;

namespace {

// Reads the single value of COUNT(*), with the table name quoted by the store.
qint64 count(Database &db, const QString &table)
{
    qint64 n = 0;
    db.select("SELECT COUNT(*) FROM " + db.quoted(table), {}, [&](const Database::Row &r) { n = r.integer(0); });
    return n;
}

QStringList column(Database &db, const QString &sql)
{
    QStringList out;
    // Takes the first column of each row, written as "<null>" where there is no value, so a
    // missing value is told apart from empty text.
    db.select(sql, {}, [&](const Database::Row &r) { out << (r.isNull(0) ? QStringLiteral("<null>") : r.text(0)); });
    return out;
}

ImportResult import(Database &db, const QString &table, const QByteArray &csv, ImportOptions options = {})
{
    return importCsv(db, table, csv, options);
}

// Joins the problems as "line N: reason", one per line, for failure messages.
QString problems(const ImportResult &r)
{
    QStringList out;
    for (const ImportProblem &p : r.problems)
        out << QStringLiteral("line %1: %2").arg(p.line).arg(p.reason);
    return out.join(QLatin1Char('\n'));
}

// Two machines, the failure code and work-order type lists, one log entry.
void smallPlant(Database &db)
{
    test::addRow(db, "equipment", {{"equipcode", "PM-1"}, {"description", "PAPER MACHINE 1"}});
    // The second machine's code carries a trailing space; a later import finds it from " PM-2 ".
    test::addRow(db, "equipment", {{"equipcode", "PM-2 "}, {"description", "PAPER MACHINE 2"}});
    test::addRows(db, "failurecode", "failurecode", {"BEARING", "BELT"});
    test::addRows(db, "wotype", "wotype", {"BREAKDOWN"});
    // This row gets logid 1 on machine 1, which the later checks exclude with "logid <> 1".
    test::addRow(db, "assetlog", {{"equipid", "1"}, {"logdate", "01/05/2026"}, {"Failurecode", "BELT"},
                                  {"hours", "1.3"}});
}

// One fixture for both kinds of store. TAMSEL_BOTH_STORES runs each test on each store, and
// GetParam gives the kind.
class TableCsv : public test::StoreTest {};

} // namespace

TEST_P(TableCsv, ExportThenImportGivesEqualTables)
{
    fillDemoPlant(*t().db, QDate(2026, 12, 14));
    // Awkward values: a memo with line breaks, quotes and commas, an accented letter, no value.
    TableCursor inv(*t().db, "inventory", "invnumber");
    inv.open();
    ASSERT_TRUE(inv.findKey("1001"));
    inv.edit();
    inv.field("inv_notes").setAsString("LINE 1, \"QUOTED\"\r\nLINE 2 \u00c9");
    inv.field("inv_price").setAsString("12.3456");
    inv.field("inv_pic").setValue(QByteArray(500, 'x'));
    inv.field("inv_max").clear();
    inv.post();

    TempDb other(GetParam());
    ASSERT_TRUE(other.db);
    // The code lists first: the values of the other tables are checked against them.
    std::vector<const TableDef *> tables;
    for (const TableDef &table : schemaTables())
        if (isCodeList(table.name))
            tables.push_back(&table);
    for (const TableDef &table : schemaTables())
        if (std::find(tables.begin(), tables.end(), &table) == tables.end())
            tables.push_back(&table);
    for (const TableDef *tp : tables) {
        const TableDef &table = *tp;
        SCOPED_TRACE(table.name.toStdString());
        qint64 rows = 0;
        const QByteArray exported = exportTableCsv(*t().db, table.name, {}, &rows);
        EXPECT_EQ(rows, count(*t().db, table.name));
        const ImportResult r = import(*other.db, table.name, exported);
        ASSERT_FALSE(r.fileRejected) << problems(r).toStdString();
        EXPECT_EQ(r.imported, rows);
        // Exporting the imported table again must give the same bytes, which checks every value,
        // the order and the empty cells.
        EXPECT_EQ(exportTableCsv(*other.db, table.name), exported);
    }
    EXPECT_GT(count(*other.db, "workorder"), 0);
    EXPECT_EQ(column(*other.db, "SELECT inv_notes FROM inventory WHERE inv_number = '1001'"),
              QStringList{"LINE 1, \"QUOTED\"\r\nLINE 2 \u00c9"});
    // Numbers given out after the import follow the imported ones.
    const qint64 maxId = column(*other.db, "SELECT MAX(woid) FROM workorder").value(0).toLongLong();
    test::addRow(*other.db, "workorder", {{"task", "NEW"}});
    EXPECT_EQ(column(*other.db, "SELECT MAX(woid) FROM workorder").value(0).toLongLong(), maxId + 1);
}

TEST_P(TableCsv, EachBadInputIsReportedWithItsLineAndNothingIsKept)
{
    smallPlant(*t().db);
    const QByteArray header = "equipcode,logdate,Failurecode,hours,reason\r\n";
    const QByteArray good = "PM-1,2026-02-01,BEARING,2.30,NOISY\r\n";
    struct Case {
        const char *name;
        QByteArray csv;
        qint64 line;
        const char *reason;
    };
    const Case cases[] = {
        {"not a CSV file", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), 3, "not a CSV text file"},
        {"wrong encoding", header + good + "PM-1,2026-02-02,BELT,1,M\xDC" "LLER\r\n", 3, "not UTF-8"},
        {"header naming no field", "equipcode,logdate,colour\r\nPM-1,2026-02-01,RED\r\n", 1, "colour names no field"},
        {"detail rows without their machine", "logdate,hours\r\n2026-02-01,1\r\n", 1, "belong to a machine"},
        {"too many cells", header + good + "PM-1,2026-02-02,BELT,1,X,EXTRA\r\n", 3, "6 cells where the header has 5"},
        {"too few cells", header + "PM-1,2026-02-02,BELT\r\n" + good, 2, "3 cells where the header has 5"},
        {"a date that is not a date", header + good + "PM-1,2026-02-30,BELT,1,X\r\n", 3, "logdate \"2026-02-30\" is not a date"},
        {"a time that is not a time", header + "PM-1,2026-02-03T25:00,BELT,1,X\r\n", 2, "is not a date"},
        {"a machine code that does not exist", header + good + "PM-9,2026-02-02,BELT,1,X\r\n", 3, "no machine has the code \"PM-9\""},
        {"a number too large", header + "PM-1,2026-02-02,BELT,1e400,X\r\n", 2, "hours \"1e400\" is too large"},
        {"not a number", header + "PM-1,2026-02-02,BELT,2:30,X\r\n", 2, "hours \"2:30\" is not a number"},
        {"a text too long", header + "PM-1,2026-02-02,BELT,1," + QByteArray(101, 'A') + "\r\n", 2, "at most 100"},
        {"a code not in its list", header + good + "PM-2,2026-02-02,GEARBOX,1,X\r\n", 3,
         "Failurecode \"GEARBOX\" is not in the failurecode list"},
        {"a key already stored", "logid,equipid,logdate\r\n8,1,2026-02-01\r\n1,1,2026-02-02\r\n", 3, "logid 1 is there already"},
        {"a key twice in the file", "logid,equipid,logdate\r\n8,1,2026-02-01\r\n8,1,2026-02-02\r\n", 3, "logid 8 is there already"},
        {"a whole number too large", "equipid,logdate\r\n99999999999,2026-02-01\r\n", 2, "equipid \"99999999999\" is too large"},
        {"an unclosed quote", header + "\"PM-1,2026-02-01,BELT,1,X\r\n", 2, "never closed"},
        {"a column named twice", "equipcode,logdate,hours,Hours\r\nPM-1,2026-02-01,1,2\r\n", 1,
         "names the column Hours twice (columns 3 and 4)"},
        {"binary data far into the file", header + good.repeated(5000) + QByteArray("PM-1,\0", 6) + "\r\n", 5002,
         "not a CSV text file"},
    };
    // This snapshot is compared after each rejected file to show the store was left as it was.
    const QByteArray before = exportTableCsv(*t().db, "assetlog");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ImportResult r = import(*t().db, "assetlog", c.csv);
        EXPECT_TRUE(r.fileRejected);
        EXPECT_EQ(r.imported, 0);
        bool found = false;
        for (const ImportProblem &p : r.problems)
            found = found || (p.line == c.line && p.reason.contains(QLatin1String(c.reason)));
        EXPECT_TRUE(found) << problems(r).toStdString();
        EXPECT_EQ(exportTableCsv(*t().db, "assetlog"), before);
    }
    // A blank line is no row, in a file of one column too; a lone empty field is written "".
    const ImportResult blank = import(*t().db, "failurecode", "failurecode\r\nGEARBOX\r\n\r\n\r\nCHAIN\r\n");
    EXPECT_FALSE(blank.fileRejected) << problems(blank).toStdString();
    EXPECT_EQ(blank.imported, 2);
    EXPECT_EQ(column(*t().db, "SELECT failurecode FROM failurecode WHERE failurecode IN ('', 'GEARBOX', 'CHAIN') "
                              "ORDER BY failurecode"),
              (QStringList{"CHAIN", "GEARBOX"}));
    // The two codes are removed again, so the duplicate test below starts with BEARING and BELT
    // only.
    t().db->write([&] { t().db->exec("DELETE FROM failurecode WHERE failurecode IN ('GEARBOX', 'CHAIN')"); });
    // A code list's own duplicate, by its value.
    const ImportResult dup = import(*t().db, "failurecode", "failurecode\r\nGEARBOX\r\nbelt\r\n");
    EXPECT_TRUE(dup.fileRejected);
    ASSERT_EQ(dup.problems.size(), 1u);
    EXPECT_EQ(dup.problems[0].line, 3);
    EXPECT_TRUE(dup.problems[0].reason.contains("\"BELT\" is there already")) << problems(dup).toStdString();
    EXPECT_EQ(count(*t().db, "failurecode"), 2);
}

TEST_P(TableCsv, GoodRowsKeptOnRequestAndDryRunKeepsNothing)
{
    smallPlant(*t().db);
    const QByteArray csv = "equipcode,logdate,Failurecode,hours\r\n"
                           "PM-1,2026-02-01,BEARING,2.30\r\n"
                           "PM-1,2026-02-31,BEARING,1\r\n"
                           "PM-2,2026-02-03,,4.15\r\n"
                           "NOPE,2026-02-04,BELT,1\r\n";
    ImportOptions dry;
    dry.dryRun = true;
    dry.keepGood = true;
    // A dry run with keepGood counts the two good rows as imported but stores none, so the log
    // keeps its one row.
    ImportResult r = import(*t().db, "assetlog", csv, dry);
    EXPECT_FALSE(r.fileRejected);
    EXPECT_EQ(r.imported, 2);
    EXPECT_EQ(count(*t().db, "assetlog"), 1);

    ImportOptions keep;
    keep.keepGood = true;
    r = import(*t().db, "assetlog", csv, keep);
    EXPECT_FALSE(r.fileRejected);
    EXPECT_EQ(r.rowsRead, 4);
    EXPECT_EQ(r.imported, 2);
    ASSERT_EQ(r.problems.size(), 2u) << problems(r).toStdString();
    EXPECT_EQ(r.problems[0].line, 3);
    EXPECT_EQ(r.problems[1].line, 5);
    EXPECT_EQ(column(*t().db, "SELECT equipid || ' ' || logdate FROM assetlog WHERE logid <> 1 ORDER BY logid"),
              (QStringList{"1 2026-02-01", "2 2026-02-03"}));
}

TEST_P(TableCsv, RenamedColumnsCapitalsCodesAndMachinesByCode)
{
    smallPlant(*t().db);
    // Renamed columns and one the table does not keep; capitals as the screen types them.
    ImportOptions machines;
    // The map gives, for each table field, the file column that holds it. "Colour" is neither
    // mapped nor a field, so it is listed as ignored rather than rejected.
    machines.map = {{"equipcode", "Code"}, {"description", "Name"}, {"purchprice", "Price"}, {"comdate", "Since"}};
    ImportResult r = import(*t().db, "equipment",
                            "Code,Name,Colour,Price,Since\r\n"
                            "pm-3,paper machine 3,blue,1234.5,2020-04-01 08:30:00\r\n",
                            machines);
    ASSERT_FALSE(r.fileRejected) << problems(r).toStdString();
    EXPECT_EQ(r.ignoredColumns, QStringList{"Colour"});
    // The values are capitalised, and the date keeps only its day from "2020-04-01 08:30:00".
    EXPECT_EQ(column(*t().db, "SELECT equipcode || '|' || description || '|' || comdate FROM equipment WHERE equipid = 3"),
              QStringList{"PM-3|PAPER MACHINE 3|2020-04-01"});

    // The log by machine code (trimmed, exact): dates in ISO with a time of day or in the date
    // style; a new failure code added to its list once.
    ImportOptions log;
    log.map = {{"equipcode", "Machine"}, {"logdate", "When"}, {"Failurecode", "Cause"}, {"hours", "Down"}};
    // With addCodes, GEARBOX is added to its list once, though two rows name it, in two spellings.
    log.addCodes = true;
    r = import(*t().db, "assetlog",
               "Machine,When,Cause,Down\r\n"
               " PM-2 ,2026-03-01T08:15:00,gearbox,1.45\r\n"
               "PM-3,03/02/2026,GEARBOX,2\r\n"
               "PM-1,2026-03-03 23:59,bearing,0.30\r\n",
               log);
    ASSERT_FALSE(r.fileRejected) << problems(r).toStdString();
    EXPECT_EQ(r.codesAdded, QStringList{"failurecode: GEARBOX"});
    EXPECT_EQ(column(*t().db, "SELECT equipid || ' ' || logdate || ' ' || Failurecode FROM assetlog WHERE logid <> 1 "
                              "ORDER BY logid"),
              (QStringList{"2 2026-03-01 GEARBOX", "3 2026-03-02 GEARBOX", "1 2026-03-03 BEARING"}));
    // BEARING, BELT and the added GEARBOX.
    EXPECT_EQ(count(*t().db, "failurecode"), 3);

    // A code not in its list without the option: reported, nothing kept.
    r = import(*t().db, "assetlog", "equipcode,logdate,Failurecode\r\nPM-1,2026-03-04,SEIZED\r\n");
    EXPECT_TRUE(r.fileRejected);
    // A mapping naming a column the file does not have, or a field the table does not have.
    ImportOptions wrong;
    wrong.map = {{"logdate", "Day"}};
    r = import(*t().db, "assetlog", "equipcode,When\r\nPM-1,2026-03-04\r\n", wrong);
    ASSERT_TRUE(r.fileRejected);
    EXPECT_TRUE(problems(r).contains("line 1: the header has no column Day")) << problems(r).toStdString();
    wrong.map = {{"colour", "When"}};
    EXPECT_TRUE(import(*t().db, "assetlog", "equipcode,When\r\nPM-1,2026-03-04\r\n", wrong).fileRejected);
    // The seed row plus the three imported above; neither rejected file added anything.
    EXPECT_EQ(count(*t().db, "assetlog"), 4);
}

TEST_P(TableCsv, AnIssuedPmImportedClosedWasClosedOnTheDayOfTheImport)
{
    smallPlant(*t().db);
    // A fixed clock makes "the day of the import" 9 March 2026. setClock({}) below restores the
    // real clock for later tests.
    setClock([] { return QDateTime(QDate(2026, 3, 9), QTime(8, 0)); });
    // Closed: the day of the import; open or no flag: no close day; the file's own day kept.
    ImportResult r = import(*t().db, "pmissue",
                            "equipcode,pmname,pmclose\r\nPM-1,A,True\r\nPM-1,B,False\r\nPM-2,C,\r\n");
    ASSERT_FALSE(r.fileRejected) << problems(r).toStdString();
    r = import(*t().db, "pmissue", "equipcode,pmname,pmclose,closeday\r\nPM-1,D,True,2026-02-27\r\n");
    ASSERT_FALSE(r.fileRejected) << problems(r).toStdString();
    r = import(*t().db, "pmissue", "equipcode,pmname\r\nPM-1,E\r\n");
    ASSERT_FALSE(r.fileRejected) << problems(r).toStdString();
    setClock({});
    // A is closed on the clock's day. B ("False"), C (empty) and E (no pmclose column) get no
    // close day. D keeps the day given in its file.
    EXPECT_EQ(column(*t().db, "SELECT pmname || ' ' || COALESCE(closeday, '-') FROM pmissue ORDER BY pmissid"),
              (QStringList{"A 2026-03-09", "B -", "C -", "D 2026-02-27", "E -"}));
}

TAMSEL_BOTH_STORES(TableCsv);
