// The lookup list: one field in the order of an index, read again only when the database
// changed (by another copy or by this one), never keeping what a rolled-back write showed.
#include <gtest/gtest.h>
#include "testsupport.h"
#include "data/lookuplist.h"
#include "data/tablecursor.h"

using namespace tamsel;
using tamsel::test::TempDb;
using tamsel::test::addRow;
using tamsel::test::addRows;

namespace {

// The field walked by a table cursor on the same index: the order a lookup must match.
QStringList cursorWalk(Database &db, const QString &table, const QString &index, const QString &field)
{
    TableCursor c(db, table, index);
    c.open();
    QStringList out;
    for (c.first(); !c.eof(); c.next())
        out << c.field(field).asString();
    return out;
}

} // namespace

TEST(LookupList, ListsOneFieldInTheOrderOfTheIndex)
{
    TempDb t;
    // Equal descriptions keep the order the rows were stored in; a row without a
    // description comes first in description order.
    addRow(*t.db, "equipment", {{"equipcode", "C"}, {"description", "VALVE"}, {"location", "HALL 2"}});
    addRow(*t.db, "equipment", {{"equipcode", "A"}, {"description", "PUMP"}, {"location", "HALL 1"}});
    addRow(*t.db, "equipment", {{"equipcode", "D"}, {"location", "HALL 9"}});
    addRow(*t.db, "equipment", {{"equipcode", "B"}, {"description", "PUMP"}, {"location", "HALL 3"}});
    addRow(*t.db, "equipment", {{"equipcode", "E"}, {"description", "BOILER"}, {"location", "HALL 0"}});
    addRows(*t.db, "types", "type", {"MOTOR", "GEARBOX", "FAN"});
    addRows(*t.db, "location", "location", {"WAREHOUSE", "DEBARKING", "PIT SHOP"});

    struct Case {
        const char *table, *index, *field;
        QStringList expected;
    };
    const Case cases[] = {
        {"equipment", "equipdesc", "equipcode", {"D", "E", "A", "B", "C"}},
        {"equipment", "equipdesc", "description", {"", "BOILER", "PUMP", "PUMP", "VALVE"}},
        {"equipment", "IndexName", "location", {"HALL 2", "HALL 1", "HALL 9", "HALL 3", "HALL 0"}},   // the row id
        {"types", "IndexName", "type", {"MOTOR", "GEARBOX", "FAN"}},                                // stored order
        {"types", "bytype", "type", {"FAN", "GEARBOX", "MOTOR"}},
        {"location", "IndexName", "location", {"DEBARKING", "PIT SHOP", "WAREHOUSE"}},
        {"equipment", "", "equipcode", {"C", "A", "D", "B", "E"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString("%1 %2 %3").arg(c.table, c.index, c.field).toStdString());
        LookupList list(*t.db, c.table, c.index, c.field);
        EXPECT_EQ(list.entries(), c.expected);
        EXPECT_EQ(list.entries(), cursorWalk(*t.db, c.table, c.index, c.field));
    }
}

TEST(LookupList, RefusesUnknownNames)
{
    TempDb t;
    EXPECT_THROW(LookupList(*t.db, "nosuchtable", "", "x"), DbError);
    EXPECT_THROW(LookupList(*t.db, "location", "IndexName", "nosuchfield"), DbError);
    EXPECT_THROW(LookupList(*t.db, "location", "nosuchindex", "location"), DbError);
}

TEST(LookupList, ReadsAgainOnlyWhenTheDatabaseChanged)
{
    TempDb t;
    addRows(*t.db, "location", "location", {"WAREHOUSE", "DEBARKING"});
    auto other = Database::openSqlite(t.path);   // a second copy of the program

    LookupList list(*t.db, "location", "IndexName", "location");
    EXPECT_TRUE(list.isStale());
    EXPECT_EQ(list.entries(), QStringList({"DEBARKING", "WAREHOUSE"}));
    EXPECT_EQ(list.readCount(), 1);

    // Nothing changed: asked again and again, the table is not read.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(list.isStale());
        EXPECT_EQ(list.entries(), QStringList({"DEBARKING", "WAREHOUSE"}));
    }
    EXPECT_EQ(list.readCount(), 1);

    // Another copy adds an entry: the next asking reads it.
    addRows(*other, "location", "location", {"PIT SHOP"});
    EXPECT_TRUE(list.isStale());
    EXPECT_EQ(list.entries(), QStringList({"DEBARKING", "PIT SHOP", "WAREHOUSE"}));
    EXPECT_EQ(list.readCount(), 2);
    EXPECT_EQ(list.entries().size(), 3);
    EXPECT_EQ(list.readCount(), 2);

    // Another copy changes an entry in place (no row added).
    TableCursor there(*other, "location", "IndexName");
    there.open();
    ASSERT_TRUE(there.findKey("WAREHOUSE"));
    there.edit();
    there.field("location").setAsString("STORES");
    there.post();
    EXPECT_EQ(list.entries(), QStringList({"DEBARKING", "PIT SHOP", "STORES"}));
    EXPECT_EQ(list.readCount(), 3);

    // This copy's own commit, which does not move the data version of its connection.
    TableCursor here(*t.db, "location", "IndexName");
    here.open();
    ASSERT_TRUE(here.findKey("DEBARKING"));
    here.remove();
    EXPECT_EQ(list.entries(), QStringList({"PIT SHOP", "STORES"}));
    EXPECT_EQ(list.readCount(), 4);

    // A write to another table changes the database: read again, to the same entries.
    addRows(*other, "trades", "trades", {"FITTER"});
    EXPECT_EQ(list.entries(), QStringList({"PIT SHOP", "STORES"}));
    EXPECT_FALSE(list.isStale());
}

TEST(LookupList, KeepsNothingAWriteThatWasRolledBackShowed)
{
    TempDb t;
    addRows(*t.db, "location", "location", {"WAREHOUSE"});
    LookupList list(*t.db, "location", "IndexName", "location");
    EXPECT_EQ(list.entries(), QStringList({"WAREHOUSE"}));

    EXPECT_THROW(t.db->write([&] {
        addRows(*t.db, "location", "location", {"DEBARKING"});
        // Inside the write the new row shows ...
        EXPECT_EQ(list.entries(), QStringList({"DEBARKING", "WAREHOUSE"}));
        throw DbError("a later step failed");
    }),
                 DbError);
    // ... and once it is rolled back it is gone from the list as well.
    EXPECT_TRUE(list.isStale());
    EXPECT_EQ(list.entries(), QStringList({"WAREHOUSE"}));
}

TEST(LookupList, FollowsAnotherIndex)
{
    TempDb t;
    addRows(*t.db, "types", "type", {"MOTOR", "FAN"});
    LookupList list(*t.db, "types", "IndexName", "type");
    EXPECT_EQ(list.entries(), QStringList({"MOTOR", "FAN"}));
    list.setIndex("bytype");
    EXPECT_TRUE(list.isStale());
    EXPECT_EQ(list.entries(), QStringList({"FAN", "MOTOR"}));
}
