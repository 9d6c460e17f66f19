// A full disk: the write is refused with a message the user can act on, the edit stays on the
// screen's cursor for another try, the rows already stored are untouched, and the same post
// succeeds once there is room again.
#include <gtest/gtest.h>
#include "data/tablecursor.h"
#include "testsupport.h"
#include <QSqlError>
#include <QSqlQuery>

using namespace tamsel;

namespace {
using tamsel::test::scalar;
} // namespace

TEST(FullDisk, ARefusedWriteKeepsTheEditAndTheStoredRows)
{
    tamsel::test::TempDb t;
    tamsel::test::addRow(*t.db, "inventory", {{"inv_number", "1"}, {"inv_short_desc", "KEPT"}});
    TableCursor inventory(*t.db, "inventory", "invnumber");
    inventory.open();
    // The file may not grow by a single page: the disk is full.
    t.db->exec("PRAGMA wal_checkpoint(TRUNCATE)");
    const int pages = scalar(*t.db, "PRAGMA page_count").toInt();
    t.db->exec(QStringLiteral("PRAGMA max_page_count = %1").arg(pages));
    inventory.insert();
    inventory.field("inv_number").setAsString("2");
    inventory.field("inv_desc").setAsString(QString("A LONG DESCRIPTION ").repeated(2000));
    try {
        inventory.post();
        FAIL() << "a write to a full disk was reported saved";
    } catch (const DbError &e) {
        EXPECT_EQ(e.text(), "The disk holding the database is full. Your changes were not saved.");
    }
    EXPECT_EQ(inventory.state(), TableCursor::State::Insert);
    EXPECT_EQ(inventory.field("inv_number").asString(), "2");
    EXPECT_EQ(scalar(*t.db, "SELECT COUNT(*) FROM inventory").toInt(), 1);
    EXPECT_EQ(scalar(*t.db, "SELECT inv_short_desc FROM inventory").toString(), "KEPT");
    EXPECT_EQ(scalar(*t.db, "PRAGMA integrity_check").toString(), "ok");

    // Room again: the same edit posts.
    t.db->exec("PRAGMA max_page_count = 1073741823");
    inventory.post();
    EXPECT_EQ(scalar(*t.db, "SELECT COUNT(*) FROM inventory").toInt(), 2);
}

TEST(FullDisk, EachStoresWordForItIsTheSameMessage)
{
    struct Case {
        const char *native;
        const char *storeText;
    };
    const Case cases[] = {
        {"13", "database or disk is full"},
        {"53100", "could not extend file \"base/16384/16385\": No space left on device"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.native);
        EXPECT_EQ(describeSqlError(QSqlError(QString(), c.storeText, QSqlError::StatementError, c.native)),
                  "The disk holding the database is full. Your changes were not saved.");
    }
}
