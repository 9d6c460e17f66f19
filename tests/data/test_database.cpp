// Rules that write several rows, recovery from refused edits, rows other tools wrote,
// waiting on another copy, refused and read-only files, key order and stored booleans.
#include <gtest/gtest.h>
#include "testsupport.h"
#include "data/tablecursor.h"
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <sqlite3.h>

using namespace tamsel;
using tamsel::test::TempDb;

namespace tamsel::test {
class BothStores : public StoreTest {};
TAMSEL_BOTH_STORES(BothStores);
} // namespace tamsel::test
using tamsel::test::BothStores;


namespace {

QStringList walk(TableCursor &c, const QString &field)
{
    QStringList out;
    for (c.first(); !c.eof(); c.next())
        out << c.field(field).asString();
    return out;
}

using tamsel::test::scalar;

// Runs raw statements through SQLite itself, as another tool (the sqlite3 shell) would.
void rawSql(const QString &path, const char *sql)
{
    sqlite3 *h = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &h), SQLITE_OK);
    char *err = nullptr;
    const int rc = sqlite3_exec(h, sql, nullptr, nullptr, &err);
    EXPECT_EQ(rc, SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(h);
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void addItem(Database &db, const QString &number, int onHand)
{
    tamsel::test::addRow(db, "inventory", {{"inv_number", number}, {"inv_onhand", QString::number(onHand)}});
}

} // namespace

// ---------------------------------------------------------------- unit of work

TEST_P(BothStores, UnitOfWorkSecondStepFailingRollsBackTheStoreAndEveryCursor)
{
    TempDb &t = this->t();
    addItem(*t.db, "100", 10);
    TableCursor stock(*t.db, "inventory", "invnumber");
    TableCursor audit(*t.db, "exception", "primaryindex");
    stock.open();
    audit.open();
    const qint64 auditRowsBefore = audit.recordCount();

    // A screen has the new figure typed in; the rule stores it and its audit row.
    stock.edit();
    stock.field("inv_onhand").setAsInteger(15);
    UnitOfWork unit(*t.db, {&stock, &audit});
    EXPECT_THROW(unit.run([&] {
        stock.post();
        audit.insert();
        audit.field("excep_thing").setAsString("Adjustment of Stock to Inventory! at 10:00");
        audit.post();
        throw CursorError("the third step failed");
    }),
                 CursorError);

    // Nothing was stored ...
    EXPECT_EQ(scalar(*t.db, "SELECT inv_onhand FROM inventory").toInt(), 10);
    EXPECT_EQ(scalar(*t.db, "SELECT COUNT(*) FROM exception").toInt(), 0);
    // ... and each cursor stands where it stood: the edit pending, no audit row shown.
    EXPECT_EQ(stock.state(), TableCursor::State::Edit);
    EXPECT_EQ(stock.field("inv_onhand").asInteger(), 15);
    EXPECT_EQ(audit.state(), TableCursor::State::Browse);
    EXPECT_TRUE(audit.isEmpty());
    EXPECT_EQ(audit.recordCount(), auditRowsBefore);
    stock.cancel();
    EXPECT_EQ(stock.field("inv_onhand").asInteger(), 10);

    // The same unit that succeeds keeps both rows.
    stock.edit();
    stock.field("inv_onhand").setAsInteger(15);
    unit.run([&] {
        stock.post();
        audit.insert();
        audit.field("excep_thing").setAsString("Adjustment of Stock to Inventory! at 10:00");
        audit.post();
    });
    EXPECT_EQ(scalar(*t.db, "SELECT inv_onhand FROM inventory").toInt(), 15);
    EXPECT_EQ(scalar(*t.db, "SELECT COUNT(*) FROM exception").toInt(), 1);
    EXPECT_EQ(audit.field("excep_thing").asString(), "Adjustment of Stock to Inventory! at 10:00");
}

TEST_P(BothStores, UnitOfWorkCursorsNotNamedAndNestedWritesJoinTheOuterOne)
{
    TempDb &t = this->t();
    TableCursor codes(*t.db, "trades", "indexname");
    codes.open();
    // A post inside an enclosing write that later fails: the cursor does not keep showing it.
    EXPECT_THROW(t.db->write([&] {
        codes.insert();
        codes.field("trades").setAsString("FITTER");
        codes.post();
        EXPECT_EQ(codes.field("trades").asString(), "FITTER");
        throw DbError("later step failed");
    }),
                 DbError);
    EXPECT_EQ(scalar(*t.db, "SELECT COUNT(*) FROM trades").toInt(), 0);
    EXPECT_EQ(codes.state(), TableCursor::State::Insert);   // as it was just before its post
    codes.cancel();
    EXPECT_TRUE(codes.isEmpty());

    // A nested write that fails is rolled back alone when the caller goes on.
    t.db->write([&] {
        codes.insert();
        codes.field("trades").setAsString("WELDER");
        codes.post();
        try {
            t.db->write([&] {
                codes.insert();
                codes.field("trades").setAsString("PAINTER");
                codes.post();
                throw DbError("inner step failed");
            });
        } catch (const DbError &) {
        }
        EXPECT_EQ(codes.state(), TableCursor::State::Insert);
        codes.cancel();
        EXPECT_EQ(codes.field("trades").asString(), "WELDER");
    });
    EXPECT_EQ(walk(codes, "trades"), QStringList({"WELDER"}));
}

// ---------------------------------------------------------------- refused edits

TEST_P(BothStores, RefusedEditCancelShowsTheRowAsItIsNowAndTheSameChangeThenPosts)
{
    TempDb &t = this->t();
    tamsel::test::addRow(*t.db, "warranty", {{"warranty", "FULL"}, {"description", "PARTS AND LABOUR"}});
    auto other = Database::open(t.path);
    TableCursor mine(*t.db, "warranty", "IndexName");
    TableCursor theirs(*other, "warranty", "IndexName");
    mine.open();
    theirs.open();

    mine.edit();
    mine.field("warranty").setAsString("FULL 2 YEARS");
    theirs.edit();
    theirs.field("description").setAsString("PARTS ONLY");
    theirs.post();

    try {
        mine.post();
        FAIL() << "a stale edit was posted";
    } catch (const CursorError &e) {
        EXPECT_TRUE(e.text().contains("Another user changed this record")) << e.text().toStdString();
        EXPECT_TRUE(e.text().contains("cancel to see the record as it is now")) << e.text().toStdString();
    }
    // The user's change stays, on top of the other copy's.
    EXPECT_EQ(mine.state(), TableCursor::State::Edit);
    EXPECT_EQ(mine.field("warranty").asString(), "FULL 2 YEARS");
    EXPECT_EQ(mine.field("description").asString(), "PARTS ONLY");

    // Cancel shows the row as it is now, without a refresh.
    mine.cancel();
    EXPECT_EQ(mine.field("warranty").asString(), "FULL");
    EXPECT_EQ(mine.field("description").asString(), "PARTS ONLY");

    // The same change made again posts, and keeps the other copy's change.
    mine.edit();
    mine.field("warranty").setAsString("FULL 2 YEARS");
    mine.post();
    EXPECT_EQ(scalar(*t.db, "SELECT warranty || '/' || description FROM warranty").toString(), "FULL 2 YEARS/PARTS ONLY");

    // Posting at once after the refusal ("post it to save your changes over theirs") works too.
    theirs.refresh();
    mine.edit();
    mine.field("description").setAsString("NONE");
    theirs.edit();
    theirs.field("description").setAsString("LABOUR ONLY");
    theirs.post();
    EXPECT_THROW(mine.post(), CursorError);
    mine.post();
    EXPECT_EQ(scalar(*t.db, "SELECT description FROM warranty").toString(), "NONE");

    // A delete refused because the row changed shows the row as stored; deleting again works.
    theirs.refresh();
    theirs.edit();
    theirs.field("description").setAsString("CHANGED AGAIN");
    theirs.post();
    try {
        mine.remove();
        FAIL() << "deleted a row another copy had changed";
    } catch (const CursorError &e) {
        EXPECT_TRUE(e.text().contains("delete it again")) << e.text().toStdString();
    }
    EXPECT_EQ(mine.field("description").asString(), "CHANGED AGAIN");
    mine.remove();
    EXPECT_EQ(scalar(*t.db, "SELECT COUNT(*) FROM warranty").toInt(), 0);
}

TEST_P(BothStores, RefusedEditRowDeletedByAnotherCopyCancelGoesOnFromTheNextRow)
{
    TempDb &t = this->t();
    tamsel::test::addRows(*t.db, "trades", "trades", {"ELECTRICIAN", "FITTER", "WELDER"});
    auto other = Database::open(t.path);
    TableCursor mine(*t.db, "trades", "indexname");
    TableCursor theirs(*other, "trades", "indexname");
    mine.open();
    theirs.open();
    mine.findNearest("FITTER");
    theirs.findNearest("FITTER");
    mine.edit();
    mine.field("trades").setAsString("FITTERS");
    theirs.remove();
    try {
        mine.post();
        FAIL() << "posted over a deleted row";
    } catch (const CursorError &e) {
        EXPECT_TRUE(e.text().contains("deleted")) << e.text().toStdString();
        EXPECT_TRUE(e.text().contains("Cancel to go on")) << e.text().toStdString();
    }
    EXPECT_EQ(mine.state(), TableCursor::State::Edit);
    mine.cancel();
    EXPECT_EQ(mine.state(), TableCursor::State::Browse);
    EXPECT_EQ(mine.field("trades").asString(), "WELDER");
    EXPECT_EQ(walk(mine, "trades"), QStringList({"ELECTRICIAN", "WELDER"}));
}

// Values another tool wrote that the program cannot show exactly: only a real change by
// another copy is refused.
TEST(RefusedEdit, RowsOtherToolsWroteStayEditable)
{
    TempDb t;
    t.db.reset();   // the file is written by "another tool" while no copy has it open
    rawSql(t.path, "INSERT INTO inventory (inv_number, inv_short_desc, inv_pic) VALUES ('1', 'EMPTY PICTURE', x'');"
                   "INSERT INTO inventory (inv_number, inv_short_desc, inv_notes) VALUES ('2', CAST(x'4241c4' AS TEXT), "
                   "CAST(x'fffe41' AS TEXT));"
                   "INSERT INTO inventory (inv_number, inv_short_desc) VALUES ('3', 'PLAIN');");
    t.db = Database::open(t.path);
    TableCursor inv(*t.db, "inventory", "invnumber");
    inv.open();
    for (const QString number : {"1", "2"}) {
        SCOPED_TRACE(number.toStdString());
        ASSERT_TRUE(inv.findKey(number));
        inv.edit();
        inv.field("inv_location").setAsString("BIN 7");
        EXPECT_NO_THROW(inv.post());
        EXPECT_EQ(scalar(*t.db, "SELECT inv_location FROM inventory WHERE inv_number = ?", {number}).toString(), "BIN 7");
    }
    // The bytes no one changed are kept as they were.
    EXPECT_EQ(scalar(*t.db, "SELECT hex(inv_short_desc) || '/' || hex(inv_notes) FROM inventory WHERE inv_number = '2'")
                  .toString(),
              "4241C4/FFFE41");
    EXPECT_EQ(scalar(*t.db, "SELECT typeof(inv_pic) || length(inv_pic) FROM inventory WHERE inv_number = '1'").toString(),
              "blob0");

    // The program's own write of an empty picture, then an edit and a delete of that row.
    ASSERT_TRUE(inv.findKey("3"));
    inv.edit();
    inv.field("inv_pic").setValue(QByteArray(""));
    inv.post();
    inv.edit();
    inv.field("inv_lead").setAsString("2 WEEKS");
    EXPECT_NO_THROW(inv.post());
    for (const QString number : {"1", "2", "3"}) {
        ASSERT_TRUE(inv.findKey(number));
        EXPECT_NO_THROW(inv.remove()) << number.toStdString();
    }
    EXPECT_EQ(scalar(*t.db, "SELECT COUNT(*) FROM inventory").toInt(), 0);
}

// The program's own empty picture (an empty blob, an empty bytea on the server) never makes its
// row look changed: the row is edited and deleted on both stores.
TEST_P(BothStores, RefusedEditAnEmptyPictureStaysEditable)
{
    TempDb &t = this->t();
    TableCursor inv(*t.db, "inventory", "invnumber");
    inv.open();
    inv.insert();
    inv.field("inv_number").setAsString("1");
    inv.field("inv_pic").setValue(QByteArray(""));
    inv.post();
    inv.edit();
    inv.field("inv_lead").setAsString("2 WEEKS");
    EXPECT_NO_THROW(inv.post());
    EXPECT_EQ(scalar(*t.db, "SELECT inv_lead FROM inventory").toString(), "2 WEEKS");
    EXPECT_NO_THROW(inv.remove());
    EXPECT_EQ(scalar(*t.db, "SELECT COUNT(*) FROM inventory").toInt(), 0);
}

// Two copies bumping the same figure: every bump counts (a refused one is made again).
TEST_P(BothStores, RefusedEditTwoProcessesEditingTheSameRowLoseNoChange)
{
    TempDb &t = this->t();
    addItem(*t.db, "500", 0);
    const QString child = QString(TAMSEL_BIN_DIR) + "/insertchild";
    ASSERT_TRUE(QFile::exists(child)) << child.toStdString();
    const int copies = 3, bumps = 60;
    std::vector<std::unique_ptr<QProcess>> procs;
    for (int i = 0; i < copies; ++i) {
        auto p = std::make_unique<QProcess>();
        p->start(child, {t.path, "--bump", QString::number(bumps)});
        procs.push_back(std::move(p));
    }
    for (auto &p : procs) {
        ASSERT_TRUE(p->waitForFinished(120000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    }
    EXPECT_EQ(scalar(*t.db, "SELECT inv_onhand FROM inventory").toInt(), copies * bumps);
}

// ---------------------------------------------------------------- waiting on another copy

namespace {

struct CountingObserver : BusyObserver {
    int calls = 0, ended = 0, giveUpAfter = -1;
    bool stillWaiting(int) override { return giveUpAfter < 0 || ++calls <= giveUpAfter; }
    void waitEnded() override { ++ended; }
};

} // namespace

TEST(Busy, AWriteWaitsThenSaysTheDatabaseIsBusyAndKeepsTheEdit)
{
    TempDb t;
    tamsel::test::addRows(*t.db, "status", "status", {"RUNNING"});
    TableCursor c(*t.db, "status", "indexname");
    c.open();
    t.db->setBusyTimeout(300);
    CountingObserver observer;
    Database::setBusyObserver(&observer);

    sqlite3 *holder = nullptr;
    ASSERT_EQ(sqlite3_open(t.path.toUtf8().constData(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    c.edit();
    c.field("status").setAsString("STOPPED");
    try {
        c.post();
        FAIL() << "posted while another copy held the file";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.text().contains("busy")) << e.text().toStdString();
        for (const char *sql : {"UPDATE", "SELECT", "BEGIN", "WHERE"})
            EXPECT_FALSE(e.text().contains(sql)) << e.text().toStdString();
    }
    EXPECT_EQ(c.state(), TableCursor::State::Edit);
    EXPECT_EQ(c.field("status").asString(), "STOPPED");
    EXPECT_EQ(observer.ended, 1);

    // Cancel in the waiting window gives up at once.
    observer.giveUpAfter = 2;
    t.db->setBusyTimeout(60000);
    EXPECT_THROW(c.post(), DbError);
    EXPECT_EQ(observer.ended, 2);

    // Once the other copy is done, the kept edit posts.
    sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    c.post();
    EXPECT_EQ(scalar(*t.db, "SELECT status FROM status").toString(), "STOPPED");
    Database::setBusyObserver(nullptr);
}

TEST_P(BothStores, MessagesAFailedStatementKeepsItsTextOutOfTheMessage)
{
    TempDb &t = this->t();
    try {
        t.db->exec("SELECT no_such_column FROM alarm");
        FAIL();
    } catch (const DbError &e) {
        EXPECT_FALSE(e.text().contains("SELECT")) << e.text().toStdString();
        EXPECT_TRUE(e.detail().contains("SELECT no_such_column")) << e.detail().toStdString();
    }
}

// ---------------------------------------------------------------- refused and read-only files

TEST(OpenDatabase, RefusedFilesAreLeftExactlyAsTheyWere)
{
    QTemporaryDir dir;
    struct Case {
        const char *name;
        QStringList expect;   // what the message names besides the file
        std::function<void(const QString &)> make;
    };
    const std::vector<Case> cases = {
        {"none.ABS", {"does not exist"}, [](const QString &) {}},
        {"empty.ABS", {"it is empty, not a Tamsel database"}, [](const QString &p) {
             QFile f(p);
             f.open(QIODevice::WriteOnly);
         }},
        {"junk.ABS", {"not a Tamsel database"}, [](const QString &p) {
             QFile f(p);
             f.open(QIODevice::WriteOnly);
             f.write("this is not a database at all, just some text");
         }},
        {"other.db", {"another program"}, [](const QString &p) {
             rawSql(p, "CREATE TABLE photos (id INTEGER PRIMARY KEY, data BLOB); INSERT INTO photos VALUES (1, x'00');");
         }},
        {"older.ABS", {"wotype"}, [](const QString &p) {
             {
                 auto db = Database::createSqlite(p);
             }
             rawSql(p, "PRAGMA journal_mode=DELETE; DROP TABLE wotype;");
         }},
        {"partial.ABS", {"wotype", "alarm.completed"}, [](const QString &p) {
             {
                 auto db = Database::createSqlite(p);
             }
             rawSql(p, "PRAGMA journal_mode=DELETE; DROP TABLE wotype; ALTER TABLE alarm DROP COLUMN completed;");
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(c.name);
        c.make(path);
        const bool existed = QFile::exists(path);
        const QByteArray before = fileBytes(path);
        const QStringList filesBefore = QDir(dir.path()).entryList(QDir::Files);
        try {
            Database::openSqlite(path);
            ADD_FAILURE() << "opened " << c.name;
        } catch (const DbError &e) {
            for (const QString &named : c.expect)
                EXPECT_TRUE(e.text().contains(named)) << e.text().toStdString();
            EXPECT_TRUE(e.text().contains(path)) << e.text().toStdString();
        }
        if (existed) {
            EXPECT_THROW(Database::createSqlite(path), DbError);   // an existing file is never overwritten
        }
        EXPECT_EQ(QFile::exists(path), existed);
        EXPECT_EQ(fileBytes(path), before);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), filesBefore);
        EXPECT_FALSE(QFile::exists(path + "-wal"));
        EXPECT_FALSE(QFile::exists(path + "-shm"));
    }
}

TEST(OpenDatabase, AReadOnlyFileBrowsesAndRefusesEveryChangeNamingTheFile)
{
    TempDb t;
    tamsel::test::addRows(*t.db, "trades", "trades", {"FITTER", "WELDER"});
    t.db.reset();
    auto db = Database::openSqlite(t.path, Database::OpenMode::ReadOnly);
    EXPECT_TRUE(db->isReadOnly());
    TableCursor c(*db, "trades", "indexname");
    c.open();
    EXPECT_EQ(walk(c, "trades"), QStringList({"FITTER", "WELDER"}));
    for (const auto &change : std::vector<std::function<void()>>{[&] { c.edit(); }, [&] { c.insert(); },
                                                                  [&] { c.remove(); }, [&] { db->write([] {}); }}) {
        try {
            change();
            ADD_FAILURE() << "a change was let through on a read-only file";
        } catch (const DbError &e) {
            EXPECT_TRUE(e.text().contains(t.path)) << e.text().toStdString();
            EXPECT_TRUE(e.text().contains("read-only")) << e.text().toStdString();
        }
    }
    EXPECT_EQ(c.state(), TableCursor::State::Browse);

#ifdef Q_OS_UNIX
    // A file the user may not write opens read-only by itself (root may write anything).
    if (geteuid() != 0) {
        db.reset();
        QFile::setPermissions(t.path, QFileDevice::ReadOwner | QFileDevice::ReadUser);
        auto again = Database::open(t.path);
        EXPECT_TRUE(again->isReadOnly());
        QFile::setPermissions(t.path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
#endif
}

// ---------------------------------------------------------------- an older plant

namespace {

// Takes a database back to the declaration of an earlier version: without the issued PM's
// master, due and close days, the work order's close day, the unique key and one ordinary
// index; with two issued PMs written by that version.
void makeOlder(Database &db)
{
    for (const char *sql : {"DROP INDEX pmissue_pmdue", "DROP INDEX workorder_indexname",
                            "ALTER TABLE pmissue DROP COLUMN closeday", "ALTER TABLE pmissue DROP COLUMN dueday",
                            "ALTER TABLE pmissue DROP COLUMN pmid", "ALTER TABLE workorder DROP COLUMN closeday",
                            "INSERT INTO pmissue (equipid, pmname) VALUES (1, 'OLD A')",
                            "INSERT INTO pmissue (equipid, pmname) VALUES (1, 'OLD B')"})
        db.exec(QString::fromLatin1(sql));
}

} // namespace

TEST_P(BothStores, AnOlderPlantGainsTheFieldsAndKeysDeclaredSinceWhenOpened)
{
    TempDb &t = this->t();
    makeOlder(*t.db);
    EXPECT_EQ(t.db->missingSchemaItems(),
              QStringList({"pmissue.pmid", "pmissue.dueday", "pmissue.closeday", "workorder.closeday"}));
    EXPECT_EQ(t.db->missingIndexes(), QStringList({"pmissue_pmdue", "workorder_indexname"}));
    t.db.reset();

    t.db = Database::open(t.path);
    Database &db = *t.db;
    EXPECT_TRUE(db.missingSchemaItems().isEmpty()) << db.missingSchemaItems().join(", ").toStdString();
    EXPECT_TRUE(db.missingIndexes().isEmpty()) << db.missingIndexes().join(", ").toStdString();
    EXPECT_EQ(scalar(db, "SELECT count(*) FROM pmissue WHERE dueday IS NULL AND pmid IS NULL").toInt(), 2);

    // The new fields are read and written like any other.
    TableCursor wo(db, "workorder", "IndexName");
    wo.open();
    wo.insert();
    wo.field("task").setAsString("A TASK");
    wo.field("closeday").setAsString("12/07/2026");
    wo.post();
    EXPECT_EQ(scalar(db, "SELECT closeday FROM workorder").toString(), "2026-12-07");

    // The store keeps the key: one row per master PM and due day; rows lacking either never collide.
    struct Row {
        QVariant pmid, dueday;
        bool kept;
    };
    const Row rows[] = {
        {5, "2026-12-07", true},       {5, "2026-12-07", false},      {5, "2026-12-08", true},
        {6, "2026-12-07", true},       {5, QVariant(), true},         {5, QVariant(), true},
        {5, "", true},                 {5, "", true},                 {QVariant(), "2026-12-07", true},
        {QVariant(), "2026-12-07", true},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE((r.pmid.toString() + " " + r.dueday.toString()).toStdString());
        bool kept = true;
        try {
            db.write([&] { db.exec("INSERT INTO pmissue (pmid, dueday) VALUES (?, ?)", {r.pmid, r.dueday}); });
        } catch (const DbError &) {
            kept = false;
        }
        EXPECT_EQ(kept, r.kept);
    }

    // Opened again, nothing is missing and nothing is written.
    t.db.reset();
    t.db = Database::open(t.path);
    EXPECT_TRUE(t.db->missingSchemaItems().isEmpty());
}

TEST_P(BothStores, AnOlderPlantGainsTheTablesDeclaredSinceWhenOpenedButAFirstTableMissingIsRefused)
{
    TempDb &t = this->t();
    for (const char *sql : {"DROP TABLE meterreading", "DROP TABLE meter", "ALTER TABLE masterpm DROP COLUMN dueby",
                            "ALTER TABLE masterpm DROP COLUMN meterfrom", "ALTER TABLE pmissue DROP COLUMN meterread"})
        t.db->exec(QString::fromLatin1(sql));
    EXPECT_EQ(t.db->missingSchemaItems(), QStringList({"masterpm.dueby", "masterpm.meterfrom", "meter", "meterreading",
                                                     "pmissue.meterread"}));
    t.db.reset();

    t.db = Database::open(t.path);
    Database &db = *t.db;
    EXPECT_TRUE(db.missingSchemaItems().isEmpty()) << db.missingSchemaItems().join(", ").toStdString();
    EXPECT_TRUE(db.missingIndexes().isEmpty()) << db.missingIndexes().join(", ").toStdString();
    // The tables made on open keep their keys: one meter of a name per machine.
    db.write([&] { db.exec("INSERT INTO meter (equipid, metername) VALUES (1, 'HOURS')"); });
    EXPECT_THROW(db.write([&] { db.exec("INSERT INTO meter (equipid, metername) VALUES (1, 'HOURS')"); }), DbError);

    // One of the system's first tables missing is still refused, naming it.
    db.exec("DROP TABLE trades");
    t.db.reset();
    try {
        t.db = Database::open(t.path);
        ADD_FAILURE() << "a plant without its trades table was opened";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.text().contains("trades")) << e.text().toStdString();
    }
}

TEST(OpenDatabase, AnOlderPlantOpenedReadOnlyIsRefusedAndLeftAsItWas)
{
    TempDb t;
    makeOlder(*t.db);
    t.db.reset();
    rawSql(t.path, "PRAGMA journal_mode=DELETE;");
    const QByteArray before = fileBytes(t.path);
    try {
        Database::openSqlite(t.path, Database::OpenMode::ReadOnly);
        ADD_FAILURE() << "an older plant opened read-only";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.text().contains("pmissue.dueday")) << e.text().toStdString();
        EXPECT_TRUE(e.text().contains("read-only")) << e.text().toStdString();
    }
    EXPECT_EQ(fileBytes(t.path), before);
}

// ---------------------------------------------------------------- order and booleans

TEST_P(BothStores, KeyOrderTextKeysSortByTheirBytes)
{
    TempDb &t = this->t();
    tamsel::test::addRows(*t.db, "department", "department", {"b", "Z", "a", "B", "\u00c9TUDES", "10", "9"});
    TableCursor c(*t.db, "department", "indexname");
    c.open();
    const QStringList order{"10", "9", "B", "Z", "a", "b", "\u00c9TUDES"};
    EXPECT_EQ(walk(c, "department"), order);
    ASSERT_TRUE(c.findNearest("C"));
    EXPECT_EQ(c.field("department").asString(), "Z");
    ASSERT_TRUE(c.findNearest("c"));
    EXPECT_EQ(c.field("department").asString(), "\u00c9TUDES");
}

TEST(StoredBoolean, OneReadingForEveryForm)
{
    const struct {
        QVariant stored;
        bool set;
    } cases[] = {
        {QVariant(), false},         {QVariant(qlonglong(1)), true}, {QVariant(qlonglong(0)), false},
        {QVariant(2.0), true},       {QVariant("True"), true},       {QVariant("TRUE"), true},
        {QVariant(" True "), true},  {QVariant("False"), false},     {QVariant("1"), true},
        {QVariant("0"), false},      {QVariant("yes"), false},       {QVariant(""), false},
    };
    FieldDef def{"completed", FieldType::Boolean};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        EXPECT_EQ(storedBoolean(c.stored), c.set);
        if (!c.stored.isNull()) {
            EXPECT_EQ(displayText(def, c.stored), c.set ? "True" : "False");
        }
    }

    // A right stored as the text 'True' by another tool reads as held through every form.
    TempDb t;
    t.db->exec("INSERT INTO alarm (reason, completed) VALUES ('A', 'True')");
    TableCursor a(*t.db, "alarm", "IndexName");
    a.open();
    EXPECT_TRUE(a.field("completed").asBool());
    EXPECT_EQ(a.field("completed").asString(), "True");
}

// PostgreSQL waits on another copy's lock as SQLite does (lock_timeout), with the same message.
TEST_P(BothStores, BusyOnTheServerSaysBusyAndKeepsTheEdit)
{
    if (!onServer())
        GTEST_SKIP() << "the file store's wait is Busy.AWriteWaitsThenSaysTheDatabaseIsBusyAndKeepsTheEdit";
    TempDb &t = this->t();
    tamsel::test::addRows(*t.db, "status", "status", {"RUNNING"});
    auto other = Database::open(t.path);
    TableCursor c(*t.db, "status", "indexname");
    c.open();
    t.db->setBusyTimeout(300);
    other->exec("BEGIN");
    other->exec("UPDATE status SET status = status");   // holds the row's lock
    c.edit();
    c.field("status").setAsString("STOPPED");
    try {
        c.post();
        FAIL() << "posted while another copy held the row";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.text().contains("busy")) << e.text().toStdString();
        EXPECT_FALSE(e.text().contains("UPDATE")) << e.text().toStdString();
    }
    EXPECT_EQ(c.state(), TableCursor::State::Edit);
    other->exec("COMMIT");
    c.post();
    EXPECT_EQ(scalar(*t.db, "SELECT status FROM status").toString(), "STOPPED");
}
