// The table cursor: walking in index order across pages, key search, master/detail,
// field conversions, and several copies of the program adding rows to one file at once (a change
// refused because another copy changed or deleted the row is tested with the other writes).
#include <algorithm>
#include <gtest/gtest.h>
#include "testsupport.h"
#include "data/tablecursor.h"
#include "app/helpers.h"
#include <QProcess>
#include <QSqlRecord>
#include <QFile>

using namespace tamsel;
using tamsel::test::TempDb;

namespace tamsel::test {
class Cursor : public StoreTest {};
TAMSEL_BOTH_STORES(Cursor);
} // namespace tamsel::test
using tamsel::test::Cursor;


namespace {

// Code lists keep their code in the first field.
void addCodes(Database &db, const QString &table, const QStringList &codes)
{
    tamsel::test::addRows(db, table, findTable(table)->fields.front().name, codes);
}

QStringList walk(TableCursor &c, const QString &field)
{
    QStringList out;
    for (c.first(); !c.eof(); c.next())
        out << c.field(field).asString();
    return out;
}

QStringList walkBack(TableCursor &c, const QString &field)
{
    QStringList out;
    for (c.last(); !c.bof(); c.prior())
        out << c.field(field).asString();
    return out;
}

} // namespace

TEST_P(Cursor, SchemaEveryTableWithItsColumnsInOrder)
{
    TempDb &t = this->t();
    // The system's 26 tables, and the ones added since.
    EXPECT_EQ(std::count_if(schemaTables().begin(), schemaTables().end(), [](const TableDef &d) { return !d.addedLater; }),
              26);
    EXPECT_TRUE(t.db->missingSchemaItems().isEmpty());
    // Key searches address columns by position: these must stand where they are.
    const QSqlRecord inv = t.db->connection().record("inventory");
    EXPECT_EQ(inv.fieldName(1), "inv_number");
    EXPECT_EQ(inv.fieldName(15), "inv_short_desc");
    EXPECT_EQ(t.db->connection().record("types").fieldName(1), "type");
    EXPECT_EQ(t.db->connection().record("workrequest").fieldName(1), "wr_sdesc");
    const QSqlRecord eq = t.db->connection().record("equipment");
    EXPECT_EQ(eq.fieldName(0), "equipid");
    EXPECT_EQ(eq.fieldName(1), "equipcode");
    EXPECT_EQ(eq.fieldName(2), "description");
}

TEST_P(Cursor, SchemaNamesMatchWithoutRegardToCase)
{
    TempDb &t = this->t();
    TableCursor company(*t.db, "Company");
    company.open();
    company.insert();
    company.field("COMPANY_NAME").setAsString("ACME WORKS");
    company.post();
    TableCursor again(*t.db, "company", "");
    again.open();
    EXPECT_EQ(again.field("company_name").asString(), "ACME WORKS");

    TableCursor inv(*t.db, "INVENTORY", "InvNumber");
    inv.open();
    inv.insert();
    inv.field("Inv_Onhand").setAsInteger(7);
    inv.field("inv_number").setAsString("100");
    inv.post();
    EXPECT_EQ(inv.field("inv_onHand").asInteger(), 7);

    TableCursor log(*t.db, "DailyLog", "INDEXNAME");
    log.open();
    log.insert();
    log.field("log_info").setAsString("LINE 1\r\nLINE 2");
    log.post();
    EXPECT_EQ(log.field("Log_info").memoLines(), QStringList({"LINE 1", "LINE 2"}));
}

TEST_P(Cursor, WalkIndexOrderAcrossPagesBothWays)
{
    TempDb &t = this->t();
    QStringList codes;
    for (int i = 0; i < 150; ++i)   // more than two pages
        codes << QString("D%1").arg((i * 37) % 150, 3, 10, QChar('0'));
    addCodes(*t.db, "department", codes);

    TableCursor c(*t.db, "department", "indexname");
    c.open();
    QStringList sorted = codes;
    sorted.sort();
    EXPECT_EQ(walk(c, "department"), sorted);
    QStringList back = walkBack(c, "department");
    std::reverse(back.begin(), back.end());
    EXPECT_EQ(back, sorted);

    EXPECT_EQ(c.recordCount(), 150);
    c.first();
    EXPECT_TRUE(c.bof());
    EXPECT_EQ(c.recNo(), 1);
    c.moveBy(99);
    EXPECT_EQ(c.recNo(), 100);
    EXPECT_EQ(c.field("department").asString(), sorted[99]);
    c.last();
    EXPECT_TRUE(c.eof());
    EXPECT_EQ(c.recNo(), 150);

    // Stored order walks the rows as they were added.
    TableCursor stored(*t.db, "department");
    stored.open();
    EXPECT_EQ(walk(stored, "department"), codes);
}

TEST_P(Cursor, WalkEmptyKeysComeFirstAndDuplicatesKeepTheirOrder)
{
    TempDb &t = this->t();
    TableCursor a(*t.db, "alarm", "IndexName");   // ordered by the alarm date
    a.open();
    const QStringList dates = {"06/02/2013", "", "01/15/2012", "06/02/2013", "", "12/31/2030"};
    for (int i = 0; i < dates.size(); ++i) {
        a.insert();
        a.field("alarmdate").setAsString(dates[i]);
        a.field("reason").setAsString(QString("R%1").arg(i));
        a.post();
    }
    EXPECT_EQ(walk(a, "reason"), QStringList({"R1", "R4", "R2", "R0", "R3", "R5"}));
    QStringList back = walkBack(a, "reason");
    EXPECT_EQ(back, QStringList({"R5", "R3", "R0", "R2", "R4", "R1"}));
    // The position of a row found by key is counted on demand.
    ASSERT_TRUE(a.findNearest("06/02/2013"));
    EXPECT_EQ(a.field("reason").asString(), "R0");
    EXPECT_EQ(a.recNo(), 4);
}

TEST_P(Cursor, KeySearchNearestRowOnTheIndexKey)
{
    TempDb &t = this->t();
    addCodes(*t.db, "department", {"PRODUCTION", "ELECTRICAL", "MECHANICAL", "BOILER HOUSE"});
    TableCursor c(*t.db, "department", "indexname");
    c.open();
    struct Case { QString key; bool found; QString lands; };
    const Case cases[] = {
        {"E", true, "ELECTRICAL"},       // first few characters land on the first match
        {"MECHANICAL", true, "MECHANICAL"},
        {"F", true, "MECHANICAL"},       // no exact match: the next row in order
        {"A", true, "BOILER HOUSE"},
        {"Z", false, "PRODUCTION"},      // beyond the last key: stays on the last row
        {"e", false, "PRODUCTION"},      // keys are compared as stored (capitals)
    };
    for (const auto &k : cases) {
        c.first();
        c.setKey();
        c.setKeyField(1, k.key);
        EXPECT_EQ(c.gotoNearest(), k.found) << k.key.toStdString();
        EXPECT_EQ(c.field("department").asString(), k.lands) << k.key.toStdString();
    }
    // An empty key (a cancelled find) lands on the first row.
    for (const QVariant &empty : {QVariant(QString()), QVariant(QString("")), QVariant()}) {
        c.last();
        EXPECT_TRUE(c.findNearest(empty));
        EXPECT_EQ(c.field("department").asString(), "BOILER HOUSE");
    }
    // Rows another copy added are counted once the cursor reads the table again.
    TableCursor other(*t.db, "department", "indexname");
    other.open();
    EXPECT_EQ(other.recordCount(), 4);
    addCodes(*t.db, "department", {"AAA"});
    other.first();
    EXPECT_EQ(other.recordCount(), 5);
    other.findNearest("P");
    EXPECT_EQ(other.recNo(), 5);
    EXPECT_EQ(other.recordCount(), 5);
    t.db->exec("DELETE FROM department WHERE department = 'AAA'");
    // The walk goes on from the row found.
    c.findNearest("E");
    c.next();
    EXPECT_EQ(c.field("department").asString(), "MECHANICAL");
    c.prior();
    c.prior();
    EXPECT_EQ(c.field("department").asString(), "BOILER HOUSE");
}

TEST_P(Cursor, KeySearchKeyColumnAddressedByPosition)
{
    TempDb &t = this->t();
    TableCursor types(*t.db, "types", "bytype");
    types.open();
    for (QString s : {"SLIP", "BURN", "FALL"}) {
        types.insert();
        types.field("type").setAsString(s);
        types.post();
    }
    types.setKey();
    types.setKeyField(2, "C");   // the second column: the first is not used
    ASSERT_TRUE(types.gotoNearest());
    EXPECT_EQ(types.field("type").asString(), "FALL");
    EXPECT_THROW(types.setKeyField(1, "C"), CursorError);

    TableCursor inv(*t.db, "inventory", "invnumber");
    inv.open();
    for (auto [num, desc] : {std::pair{"300", "BEARING"}, {"100", "V-BELT"}, {"200", "FUSE 10A"}}) {
        inv.insert();
        inv.field("inv_number").setAsString(num);
        inv.field("inv_short_desc").setAsString(desc);
        inv.post();
    }
    inv.setKey();
    inv.setKeyField(2, "15");
    ASSERT_TRUE(inv.gotoNearest());
    EXPECT_EQ(inv.field("inv_number").asString(), "200");
    inv.setIndex("shortdesc");
    inv.setKey();
    inv.setKeyField(16, "F");
    ASSERT_TRUE(inv.gotoNearest());
    EXPECT_EQ(inv.field("inv_short_desc").asString(), "FUSE 10A");

    TableCursor eq(*t.db, "equipment", "equipid");
    eq.open();
    for (int i = 0; i < 3; ++i) {
        eq.insert();
        eq.field("equipcode").setAsString(QString("E%1").arg(i));
        eq.post();
    }
    // An id between two rows lands on the next higher one.
    t.db->exec("DELETE FROM equipment WHERE equipid = 2");
    eq.refresh();
    ASSERT_TRUE(eq.findNearest(2));
    EXPECT_EQ(eq.field("equipid").asInteger(), 3);
}

TEST_P(Cursor, MasterDetailFollowsTheMasterAndFillsTheLink)
{
    TempDb &t = this->t();
    TableCursor eq(*t.db, "equipment", "IndexName");
    TableCursor alarms(*t.db, "alarm", "equipid");
    eq.open();
    alarms.setMaster(&eq, "equipid", "equipid");
    alarms.open();
    EXPECT_TRUE(alarms.isEmpty());   // no machine, no alarms

    for (QString code : {"PUMP-1", "PUMP-2"}) {
        eq.insert();
        eq.field("equipcode").setAsString(code);
        eq.post();
        for (int i = 0; i < 2; ++i) {
            alarms.insert();   // the link column is not set by the caller
            alarms.field("reason").setAsString(code + QString(" CHECK %1").arg(i));
            alarms.post();
        }
    }
    eq.first();
    EXPECT_EQ(walk(alarms, "reason"), QStringList({"PUMP-1 CHECK 0", "PUMP-1 CHECK 1"}));
    EXPECT_EQ(alarms.field("equipid").asInteger(), eq.field("equipid").asInteger());
    eq.next();
    EXPECT_EQ(alarms.recordCount(), 2);
    EXPECT_EQ(alarms.field("reason").asString(), "PUMP-2 CHECK 0");

    // While code walks the master with controls disabled, the detail does not follow.
    eq.disableControls();
    eq.first();
    EXPECT_EQ(alarms.field("reason").asString(), "PUMP-2 CHECK 0");
    eq.enableControls();
    EXPECT_EQ(alarms.field("reason").asString(), "PUMP-1 CHECK 0");

    // A master in insert state has no rows to show.
    eq.insert();
    EXPECT_TRUE(alarms.isEmpty());
    eq.cancel();
    EXPECT_EQ(alarms.recordCount(), 2);
}

// A new row nobody wrote into (a detail's link to its master is no writing) is dropped when
// the cursor leaves it, never stored; one with a value written is posted.
TEST_P(Cursor, ANewRowNobodyWroteIntoIsDroppedWhenLeft)
{
    TempDb &t = this->t();
    TableCursor eq(*t.db, "equipment", "IndexName");
    TableCursor alarms(*t.db, "alarm", "equipid");
    eq.open();
    eq.insert();
    eq.field("equipcode").setAsString("PUMP-1");
    eq.post();
    alarms.setMaster(&eq, "equipid", "equipid");
    alarms.open();
    const std::function<void()> leaving[] = {[&] { alarms.insert(); }, [&] { alarms.first(); },
                                             [&] { alarms.checkBrowse(); }};
    for (const auto &leave : leaving) {
        alarms.insert();
        EXPECT_FALSE(alarms.isModified());
        leave();
        alarms.cancel();
        EXPECT_EQ(alarms.recordCount(), 0);
    }
    alarms.insert();
    alarms.field("reason").setAsString("CHECK");
    EXPECT_TRUE(alarms.isModified());
    alarms.insert();   // the row typed into is posted, a new one started
    alarms.cancel();
    EXPECT_EQ(alarms.recordCount(), 1);
    EXPECT_EQ(alarms.field("equipid").asInteger(), eq.field("equipid").asInteger());
}

TEST_P(Cursor, FieldsConversionsAndStorageForm)
{
    TempDb &t = this->t();
    TableCursor e(*t.db, "employee", "indexname");
    e.open();
    e.insert();
    e.field("emp_name").setAsString("JANE ROE");
    e.field("emp_hiredate").setAsString("6/2/2013");
    e.field("emp_stpay").setAsString("21.123456");
    e.field("emp_rehire").setAsString("True");
    e.field("inassets").setAsBool(false);
    e.post();
    EXPECT_EQ(e.field("emp_hiredate").asString(), "06/02/2013");
    EXPECT_EQ(e.field("emp_stpay").asMoney(), 21.1235);
    EXPECT_EQ(e.field("emp_rehire").asString(), "True");
    EXPECT_EQ(e.field("inassets").asString(), "False");
    EXPECT_EQ(e.field("inpm").asString(), "");   // no value: not "True"
    EXPECT_FALSE(e.field("inpm").asBool());

    // Stored so other tools read them: ISO dates, 0/1, numbers.
    QSqlQuery q = t.db->exec("SELECT emp_hiredate, emp_rehire, inassets, inpm IS NULL, emp_stpay FROM employee");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "2013-06-02");
    EXPECT_EQ(q.value(1).toInt(), 1);
    EXPECT_EQ(q.value(2).toInt(), 0);
    EXPECT_EQ(q.value(3).toInt(), 1);
    EXPECT_DOUBLE_EQ(q.value(4).toDouble(), 21.1235);

    e.edit();
    struct Bad { const char *field; QString text; };
    const Bad bad[] = {{"emp_hiredate", "02/30/2013"}, {"emp_hiredate", "tomorrow"}, {"emp_stpay", "12,50"},
                       {"emp_rehire", "yes"}, {"emp_name", QString(41, 'X')}};
    for (const auto &b : bad)
        EXPECT_THROW(e.field(b.field).setAsString(b.text), CursorError) << b.field << " " << b.text.toStdString();
    e.field("emp_name").setAsString(QString(40, 'X'));   // the full width is fine
    e.field("emp_hiredate").setAsString("  /  /    ");   // the blank date clears it
    e.post();
    EXPECT_TRUE(e.field("emp_hiredate").isNull());
    EXPECT_THROW(e.field("no_such_field"), CursorError);
    EXPECT_THROW(e.field("emp_name").setAsString("X"), CursorError);   // not in edit mode
}

TEST_P(Cursor, ChangesCancelDeleteAndRefresh)
{
    TempDb &t = this->t();
    addCodes(*t.db, "trades", {"ELECTRICIAN", "FITTER", "WELDER"});
    TableCursor c(*t.db, "trades", "indexname");
    c.open();
    c.findNearest("FITTER");
    c.insert();
    c.field("trades").setAsString("PAINTER");
    c.cancel();
    EXPECT_EQ(c.field("trades").asString(), "FITTER");
    EXPECT_EQ(c.recordCount(), 3);

    c.edit();
    c.field("trades").setAsString("MILLWRIGHT");
    c.cancel();
    EXPECT_EQ(c.field("trades").asString(), "FITTER");

    c.remove();   // the next row takes its place
    EXPECT_EQ(c.field("trades").asString(), "WELDER");
    EXPECT_EQ(c.recordCount(), 2);
    c.remove();   // the last row: the one before it
    EXPECT_EQ(c.field("trades").asString(), "ELECTRICIAN");
    c.remove();
    EXPECT_TRUE(c.isEmpty());
    EXPECT_EQ(c.recordCount(), 0);

    // Moving away from an unposted edit posts it, as closing a screen does.
    addCodes(*t.db, "trades", {"A", "B"});
    c.first();
    c.edit();
    c.field("trades").setAsString("AA");
    c.next();
    EXPECT_EQ(c.state(), TableCursor::State::Browse);
    EXPECT_EQ(walk(c, "trades"), QStringList({"AA", "B"}));
}

TEST_P(Cursor, ConcurrencySeveralProcessesPostingAtOnceLoseNoRow)
{
    TempDb &t = this->t();
    const QString child = QString(TAMSEL_BIN_DIR) + "/insertchild";
    ASSERT_TRUE(QFile::exists(child)) << child.toStdString();
    const int copies = 4, rows = 150;
    std::vector<std::unique_ptr<QProcess>> procs;
    for (int i = 0; i < copies; ++i) {
        auto p = std::make_unique<QProcess>();
        p->start(child, {t.path, QString("C%1").arg(i), QString::number(rows)});
        procs.push_back(std::move(p));
    }
    for (auto &p : procs) {
        ASSERT_TRUE(p->waitForFinished(120000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    }
    for (int i = 0; i < copies; ++i) {
        QSqlQuery q = t.db->exec("SELECT COUNT(*), COUNT(DISTINCT excep_where) FROM exception WHERE excep_thing = ?",
                                 {QString("C%1").arg(i)});
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), rows);
        EXPECT_EQ(q.value(1).toInt(), rows);
    }
}

TEST_P(Cursor, FastSelectSameRowsAsTheQueryPath)
{
    TempDb &t = this->t();
    TableCursor e(*t.db, "equipment", "IndexName");
    e.open();
    for (int i = 0; i < 3; ++i) {
        e.insert();
        e.field("equipcode").setAsString(QString("ÇODE-%1").arg(i));
        e.field("purchprice").setAsMoney(10.5 * i);
        if (i != 1)
            e.field("comdate").setAsString("06/02/2013");
        e.post();
    }
    QStringList rows;
    t.db->select("SELECT equipid, equipcode, purchprice, comdate FROM equipment WHERE equipid >= ? AND equipcode <> ? "
                 "ORDER BY equipid",
                 {qlonglong(1), QString("NONE")}, [&](const Database::Row &r) {
                     rows << QString("%1|%2|%3|%4|%5").arg(r.integer(0)).arg(r.text(1)).arg(r.number(2)).arg(r.text(3))
                                 .arg(r.isNull(3) ? "null" : "set");
                 });
    EXPECT_EQ(rows, QStringList({"1|ÇODE-0|0|2013-06-02|set", "2|ÇODE-1|10.5||null", "3|ÇODE-2|21|2013-06-02|set"}));
    EXPECT_THROW(t.db->select("SELECT nothing FROM nowhere", {}, [](const Database::Row &) {}), DbError);

    // A select, or a cursor's read, inside another one's rows (a grouped report reads each
    // group's rows) leaves the outer walk whole.
    QStringList pairs;
    t.db->select("SELECT equipid FROM equipment ORDER BY equipid", {}, [&](const Database::Row &outer) {
        t.db->select("SELECT equipcode FROM equipment WHERE equipid = ?", {outer.integer(0)},
                     [&](const Database::Row &inner) { pairs << QString("%1=%2").arg(outer.integer(0)).arg(inner.text(0)); });
        e.first();
    });
    EXPECT_EQ(pairs, QStringList({"1=ÇODE-0", "2=ÇODE-1", "3=ÇODE-2"}));

    // Appending a text trims it as QString::trimmed does, ASCII or not.
    const QStringList texts = {"  PUMP \t", "\r\nÇEŞME ", "\u00a0NBSP\u00a0", "\x01CTRL", "", "PLAIN"};
    for (const QString &text : texts) {
        QString got = "[";
        t.db->select("SELECT ?", {text}, [&](const Database::Row &r) {
            r.appendText(got, 0, true);
            got += "|";
            r.appendText(got, 0, false);
        });
        EXPECT_EQ(got, "[" + text.trimmed() + "|" + text) << text.toStdString();
    }
}
