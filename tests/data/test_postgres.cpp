// The same table cursor on a PostgreSQL server.  Runs when TAMSEL_PG names a test database
// as host:port:dbname:user:password (its public schema is emptied first); skipped otherwise.
#include <gtest/gtest.h>
#include "data/tablecursor.h"
#include <QSqlQuery>

using namespace tamsel;

namespace {

std::unique_ptr<Database> openTestServer()
{
    const QStringList p = qEnvironmentVariable("TAMSEL_PG").split(':');
    if (p.size() != 5)
        return nullptr;
    auto db = Database::openPostgres(p[0], p[1].toInt(), p[2], p[3], p[4]);
    // Dropping the schema with CASCADE takes every table from earlier runs with it, and the schema
    // must be created again before createSchema can add the tables, so each test starts with no
    // rows.
    db->exec("DROP SCHEMA public CASCADE");
    db->exec("CREATE SCHEMA public");
    db->createSchema();
    return db;
}

} // namespace

TEST(Postgres, SchemaWalkKeySearchMasterDetailAndLostUpdate)
{
    std::unique_ptr<Database> db = openTestServer();
    if (!db)
        GTEST_SKIP() << "TAMSEL_PG is not set";
    // The joined list of missing items is printed only when the check fails, naming what
    // createSchema did not create.
    EXPECT_TRUE(db->missingSchemaItems().isEmpty()) << db->missingSchemaItems().join(", ").toStdString();

    TableCursor dept(*db, "Department", "indexname");
    dept.open();
    for (QString d : {"STORES", "BOILER", "FINISHING"}) {
        dept.insert();
        dept.field("department").setAsString(d);
        dept.post();
    }
    QStringList seen;
    for (dept.first(); !dept.eof(); dept.next())
        seen << dept.field("department").asString();
    // The indexname walk gives the keys in alphabetical order, not in the order they were added
    // (STORES, BOILER, FINISHING).
    EXPECT_EQ(seen, QStringList({"BOILER", "FINISHING", "STORES"}));
    // No key equals "F", so findNearest lands on the next key in order, FINISHING.
    ASSERT_TRUE(dept.findNearest("F"));
    EXPECT_EQ(dept.field("department").asString(), "FINISHING");

    TableCursor eq(*db, "equipment", "IndexName");
    TableCursor alarms(*db, "alarm", "IndexName");
    eq.open();
    // The link is set before open, so the detail opens already limited to the current equipment
    // row.
    alarms.setMaster(&eq, "equipid", "equipid");
    alarms.open();
    eq.insert();
    eq.field("equipcode").setAsString("PUMP");
    eq.post();
    alarms.insert();
    alarms.field("alarmdate").setAsString("06/02/2013");
    alarms.field("completed").setAsBool(false);
    alarms.post();
    // The test never sets the alarm's equipid: posting fills it from the master's current row.
    EXPECT_EQ(alarms.field("equipid").asInteger(), eq.field("equipid").asInteger());
    EXPECT_EQ(alarms.field("alarmdate").asString(), "06/02/2013");

    const QStringList p = qEnvironmentVariable("TAMSEL_PG").split(QChar(0x3a));
    // A second, separate connection makes the server see two writers on the same row.
    auto other = Database::openPostgres(p[0], p[1].toInt(), p[2], p[3], p[4]);
    TableCursor theirs(*other, "department", "indexname");
    theirs.open();
    dept.first();
    dept.edit();
    dept.field("department").setAsString("BOILERS");
    // theirs opens on the first key, BOILER, the row dept is already editing, and posts its change
    // first.
    theirs.edit();
    theirs.field("department").setAsString("BOILER HOUSE");
    theirs.post();
    // dept still holds BOILER as it read it before theirs posted, so its post is refused rather
    // than overwriting BOILER HOUSE.
    EXPECT_THROW(dept.post(), CursorError);
}

// Text keys list in the same order on both stores (by their bytes), and key search agrees.
TEST(Postgres, KeyOrderAndRecoveryAsOnSqlite)
{
    std::unique_ptr<Database> db = openTestServer();
    if (!db)
        GTEST_SKIP() << "TAMSEL_PG is not set";
    TableCursor dept(*db, "department", "indexname");
    dept.open();
    for (QString d : {"b", "Z", "a", "B", "\u00c9TUDES", "10", "9"}) {
        dept.insert();
        dept.field("department").setAsString(d);
        dept.post();
    }
    QStringList seen;
    for (dept.first(); !dept.eof(); dept.next())
        seen << dept.field("department").asString();
    // Byte order puts digits before capitals and capitals before lower case. "10" comes before "9"
    // because the keys are compared character by character, not as numbers. The encoded É sorts
    // after every ASCII letter.
    EXPECT_EQ(seen, QStringList({"10", "9", "B", "Z", "a", "b", "\u00c9TUDES"}));
    ASSERT_TRUE(dept.findNearest("c"));
    // "c" sorts after "b", the last ASCII key, so the nearest key is ÉTUDES.
    EXPECT_EQ(dept.field("department").asString(), "\u00c9TUDES");

    // A refused edit: cancel shows the row as it is now, the same change then posts.
    const QStringList p = qEnvironmentVariable("TAMSEL_PG").split(QChar(0x3a));
    auto other = Database::openPostgres(p[0], p[1].toInt(), p[2], p[3], p[4]);
    TableCursor mine(*db, "warranty", "IndexName");
    mine.open();
    mine.insert();
    mine.field("warranty").setAsString("FULL");
    mine.field("description").setAsString("PARTS AND LABOUR");
    mine.post();
    TableCursor theirs(*other, "warranty", "IndexName");
    theirs.open();
    mine.edit();
    mine.field("warranty").setAsString("FULL 2 YEARS");
    theirs.edit();
    theirs.field("description").setAsString("PARTS ONLY");
    theirs.post();
    // The two copies changed different columns, yet the post is still refused, because the row
    // changed after mine read it.
    EXPECT_THROW(mine.post(), CursorError);
    // cancel reads the row again, so mine now shows the description theirs posted.
    mine.cancel();
    EXPECT_EQ(mine.field("description").asString(), "PARTS ONLY");
    mine.edit();
    mine.field("warranty").setAsString("FULL 2 YEARS");
    // After the cancel, mine holds the row as it is now, so the same change is accepted.
    EXPECT_NO_THROW(mine.post());

    // An empty picture stays editable.
    TableCursor inv(*db, "inventory", "invnumber");
    inv.open();
    inv.insert();
    inv.field("inv_number").setAsString("1");
    // The picture is set to an empty byte array. The edit and the delete that follow must still
    // succeed on that row.
    inv.field("inv_pic").setValue(QByteArray(""));
    inv.post();
    inv.edit();
    inv.field("inv_lead").setAsString("2 WEEKS");
    EXPECT_NO_THROW(inv.post());
    EXPECT_NO_THROW(inv.remove());
}
