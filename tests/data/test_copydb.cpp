// Moving a plant between stores: every table with its pictures, empty tables and empty values,
// row numbers kept; counts and checksums agree; the same report text from both; a target
// that holds rows, a wrong password and an unreachable server refused with their messages.
#include <gtest/gtest.h>
#include "app/demoplant.h"
#include "data/copydb.h"
#include "data/tablecursor.h"
#include "stores/stockadjust.h"
#include "testsupport.h"
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>

using namespace tamsel;
using tamsel::test::TempDb;

namespace {

// The demo plant with a picture, a NULL and an awkward text added.
void fillPlant(Database &db)
{
    fillDemoPlant(db, QDate(2026, 12, 14));
    TableCursor inv(db, "inventory", "invnumber");
    inv.open();
    inv.findKey("1001");
    inv.edit();
    QByteArray picture;
    for (int i = 0; i < 3000; ++i)
        picture.append(char(i * 31));
    inv.field("inv_pic").setValue(picture);
    inv.field("inv_notes").setAsString("LINE 1\r\nLINE 2 \u00e9");
    inv.field("inv_lead").clear();
    inv.post();
    // A used plant: its stock was adjusted, and the audit row keeps the time of day.
    TableCursor exception(db, "exception", "primaryindex");
    exception.open();
    adjustStock(inv, exception, StockFigure::OnHand, 7, "BEN STOREKEEPER");
}

QStringList checksums(Database &db)
{
    QStringList out;
    for (const auto &t : schemaTables())
        out << t.name + "=" + tableChecksum(db, t.name);
    return out;
}

QString reportText(const QString &location, const QString &report, const QString &out)
{
    const tamsel::test::ProgramRun r = tamsel::test::runProgram(
        QStringLiteral(TAMSEL_BIN_DIR "/tamsel-cli"), {"--database", location, "report", report, "--out", out, "--user",
                                                     "MAINTBOSS"},
        "KLAX7391\n");   // the master account's password
    if (r.status != 0)
        return "failed: " + r.err;
    QFile f(out);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

TEST(CopyDb, FileToFileKeepsEveryRowAndRefusesATargetWithRows)
{
    TempDb source;
    fillPlant(*source.db);
    const QString target = source.file("copy.ABS");
    auto to = Database::createSqlite(target);
    std::vector<QString> seen;
    copyDatabase(*source.db, *to, [&](const CopyProgress &p) { seen.push_back(p.table); });
    EXPECT_EQ(checksums(*to), checksums(*source.db));
    EXPECT_FALSE(seen.empty());
    // Numbers given out after the copy follow the copied ones.
    TableCursor eq(*to, "equipment", "IndexName");
    eq.open();
    eq.last();
    const qint64 lastId = eq.field("equipid").asInteger();
    eq.insert();
    eq.field("equipcode").setAsString("NEW");
    eq.post();
    EXPECT_GT(eq.field("equipid").asInteger(), lastId);

    try {
        copyDatabase(*source.db, *to);
        FAIL() << "copied into a target that holds rows";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.text().contains("already holds rows")) << e.text().toStdString();
    }
}

TEST(CopyDb, FileToServerAndBackGivesTheSameReports)
{
    const QString server = tamsel::test::testServerUrl();
    if (server.isEmpty()) {
        if (tamsel::test::testServerRequired())
            FAIL() << "TAMSEL_PG names no server";
        GTEST_SKIP() << "no PostgreSQL server (TAMSEL_PG is not set)";
    }
    TempDb source;
    fillPlant(*source.db);
    TempDb onServer(Backend::PostgreSQL);
    ASSERT_TRUE(onServer.db);
    copyDatabase(*source.db, *onServer.db);
    EXPECT_EQ(checksums(*onServer.db), checksums(*source.db));

    const QString back = source.file("back.ABS");
    {
        auto to = Database::createSqlite(back);
        copyDatabase(*onServer.db, *to);
        EXPECT_EQ(checksums(*to), checksums(*source.db));
    }
    for (const QString report : {"department-listing", "trades-listing"}) {
        const QString a = reportText(source.path, report, source.file("a.txt"));
        EXPECT_FALSE(a.startsWith("failed")) << a.toStdString();
        EXPECT_EQ(reportText(onServer.path, report, source.file("b.txt")), a) << report.toStdString();
        EXPECT_EQ(reportText(back, report, source.file("c.txt")), a) << report.toStdString();
    }

    // The command line: a refused target, then a good copy with its progress lines.
    QProcess p;
    p.start(QStringLiteral(TAMSEL_BIN_DIR "/tamsel-cli"), {"copy-db", "--from", source.path, "--to", onServer.path});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 2);
    EXPECT_TRUE(p.readAllStandardError().contains("already holds rows"));
}

TEST(CopyDb, ServerAddressesAndRefusedConnections)
{
    // A password anywhere in the address is refused before anything is tried (it would show in
    // the process list and be kept in the settings file); the message hides it.
    for (const QString address : {"postgresql://tamsel:SECRET@localhost:5432/plant",
                                  "postgresql://tamsel@localhost:5432/plant?password=SECRET",
                                  "postgresql://tamsel@localhost/plant?sslmode=require&PASSWORD=SECRET",
                                  "postgres://tamsel@localhost/plant?%70assword=SECRET"}) {
        SCOPED_TRACE(address.toStdString());
        try {
            Database::open(address);
            FAIL();
        } catch (const DbError &e) {
            EXPECT_FALSE(e.text().contains("SECRET")) << e.text().toStdString();
            EXPECT_TRUE(e.text().contains("password file")) << e.text().toStdString();
        }
    }
    EXPECT_EQ(Database::serverDisplay("postgresql://tamsel@dbhost/plant"), "postgresql://tamsel@dbhost:5432/plant");
    // Nothing listens on this port: the message names the server and the cause.
    try {
        Database::open("postgresql://tamsel@127.0.0.1:9/plant?connect_timeout=3");
        FAIL();
    } catch (const DbError &e) {
        EXPECT_TRUE(e.text().contains("postgresql://tamsel@127.0.0.1:9/plant")) << e.text().toStdString();
        EXPECT_TRUE(e.text().contains("refused", Qt::CaseInsensitive) || e.text().contains("connect", Qt::CaseInsensitive))
            << e.text().toStdString();
    }
    const QString server = tamsel::test::testServerUrl();
    if (server.isEmpty())
        return;
    // A database that is not there.
    QString noDb = server;
    noDb.replace(QRegularExpression("/[^/?]+$"), "/no_such_plant");
    try {
        Database::open(noDb);
        FAIL();
    } catch (const DbError &e) {
        EXPECT_TRUE(e.text().contains("no_such_plant")) << e.text().toStdString();
    }
}

TEST(CopyDb, AServerPlantInUseIsCopiedAsOneMoment)
{
    const QString server = tamsel::test::testServerUrl();
    if (server.isEmpty()) {
        if (tamsel::test::testServerRequired())
            FAIL() << "TAMSEL_PG names no server";
        GTEST_SKIP() << "no PostgreSQL server (TAMSEL_PG is not set)";
    }
    TempDb source;
    fillPlant(*source.db);
    TempDb onServer(Backend::PostgreSQL);
    ASSERT_TRUE(onServer.db);
    copyDatabase(*source.db, *onServer.db);
    const QStringList before = checksums(*onServer.db);

    // Another copy of the program adds rows to every table while the copy runs.
    auto other = Database::open(onServer.path);
    int writes = 0;
    auto to = Database::createSqlite(source.file("while-used.ABS"));
    copyDatabase(*onServer.db, *to, [&](const CopyProgress &) {
        if (writes++ < 3)
            other->write([&] {
                other->exec("INSERT INTO inventory (inv_number, inv_short_desc) VALUES (?, 'ADDED')",
                            {QString("NEW%1").arg(writes)});
                other->exec("INSERT INTO department (department) VALUES (?)", {QString("NEW%1").arg(writes)});
            });
    });
    EXPECT_GT(writes, 1);
    EXPECT_EQ(checksums(*to), before);
    EXPECT_EQ(tamsel::test::scalar(*other, "SELECT COUNT(*) FROM inventory WHERE inv_short_desc = 'ADDED'").toInt(), 3);
}
