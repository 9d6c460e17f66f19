// Many copies charging stores parts to work orders at once, on the SQLite file and on a
// PostgreSQL server:
//   bench_charges FOLDER [SERVER-URL] [COPIES] [CHARGES]
// COPIES processes (8 by default) each charge CHARGES parts lines (1 unit each) of one stores
// item to one work order through the work-orders rule (the line and the stock change as one
// unit of work, the figure read under the write lock), then the same copies run the same
// insert and update as plain SQL, one write transaction a charge.  Printed: charges per second
// each way, the ratio, and whether every line and every unit is there.  The server's tables
// are created when the database holds none; a plant already there gets a work order and an
// item of the run's own.
#include "app/helpers.h"
#include "data/tablecursor.h"
#include "equipment/workorders.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace tamsel;

namespace {

qint64 scalar(Database &db, const QString &sql)
{
    QSqlQuery q = db.exec(sql);
    const qint64 v = q.next() ? q.value(0).toLongLong() : -1;
    q.finish();
    return v;
}

// One copy: `charges` lines charged to work order `woid` of item "BENCH-1".
int child(const QString &location, bool plain, qint64 woid, int charges)
{
    auto db = Database::open(location);
    if (plain) {
        const QString insert =
            QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6, %7) VALUES (?, ?, ?, ?, ?, ?)")
                .arg(db->quoted("woparts"), db->quoted("woid"), db->quoted("woinvsdesc"), db->quoted("woinvnumber"),
                     db->quoted("woinvunits"), db->quoted("woinvprice"), db->quoted("wototal"));
        const QString update = QStringLiteral("UPDATE %1 SET %2 = %2 - 1 WHERE %3 = ?")
                                   .arg(db->quoted("inventory"), db->quoted("inv_onHand"), db->quoted("inv_number"));
        for (int i = 0; i < charges; ++i)
            db->write([&] {
                db->exec(insert, {woid, QStringLiteral("BENCH PART"), QStringLiteral("BENCH-1"), 1.0, 2.5, 2.5});
                db->exec(update, {QStringLiteral("BENCH-1")});
            });
        return 0;
    }
    TableCursor woparts(*db, "woparts", "woid");
    TableCursor inventory(*db, "inventory", "invnumber");
    woparts.open();
    inventory.open();
    woparts.setFilter("woid", woid);
    const qint64 item = itemByNumber(*db, "BENCH-1");
    for (int i = 0; i < charges; ++i)
        chargeNewLine(woparts, inventory, woid, item, "1");
    return 0;
}

double runCopies(const QStringList &baseArgs, int copies)
{
    std::vector<std::unique_ptr<QProcess>> procs;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < copies; ++i) {
        auto p = std::make_unique<QProcess>();
        p->start(QCoreApplication::applicationFilePath(), baseArgs);
        procs.push_back(std::move(p));
    }
    for (auto &p : procs) {
        if (!p->waitForFinished(600000) || p->exitCode() != 0) {
            std::fprintf(stderr, "a copy failed: %s\n", p->readAllStandardError().constData());
            std::exit(1);
        }
    }
    return t.nsecsElapsed() / 1e9;
}

struct Result {
    double rule = 0, plain = 0;
    bool whole = false;
};

Result measure(const QString &location, std::unique_ptr<Database> db, int copies, int charges)
{
    TableCursor wo(*db, "workorder", "equipid");
    TableCursor inv(*db, "inventory", "invnumber");
    wo.open();
    inv.open();
    db->exec("DELETE FROM inventory WHERE inv_number = 'BENCH-1'");
    wo.insert();
    wo.field("equipid").setAsInteger(1);
    wo.field("task").setAsString("BENCH");
    wo.post();
    const qint64 woid = wo.field("woid").asInteger();
    inv.insert();
    inv.field("inv_number").setAsString("BENCH-1");
    inv.field("inv_short_desc").setAsString("BENCH PART");
    inv.field("inv_price").setAsMoney(2.5);
    inv.field("inv_onHand").setAsInteger(0);
    inv.post();
    const QString n = QString::number(charges), w = QString::number(woid);
    const auto whole = [&](qint64 runsDone) {
        return scalar(*db, "SELECT COUNT(*) FROM woparts WHERE woid = " + w) == runsDone * copies * charges &&
               scalar(*db, "SELECT inv_onHand FROM inventory WHERE inv_number = 'BENCH-1'") ==
                   -runsDone * copies * charges;
    };
    Result r;
    r.rule = copies * charges / runCopies({"--child", location, "rule", w, n}, copies);
    const bool ruleWhole = whole(1);
    r.plain = copies * charges / runCopies({"--child", location, "plain", w, n}, copies);
    r.whole = ruleWhole && whole(2);
    return r;
}

std::unique_ptr<Database> openOrCreate(const QString &location)
{
    try {
        return Database::create(location);
    } catch (const DbError &) {
        return Database::open(location);   // a plant already there
    }
}

void print(const char *store, const Result &r)
{
    std::printf("  %-18s rule %8.0f charges/s   plain SQL %8.0f charges/s   ratio %5.2fx   nothing lost: %s\n",
                store, r.rule, r.plain, r.plain / r.rule, r.whole ? "yes" : "NO");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 6 && args[1] == QLatin1String("--child"))
        return child(args[2], args[3] == QLatin1String("plain"), args[4].toLongLong(), args[5].toInt());
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_charges FOLDER [SERVER-URL] [COPIES] [CHARGES]\n");
        return 2;
    }
    const QString folder = args[1];
    const QString server = argc > 2 ? args[2] : QString();
    const int copies = argc > 3 ? atoi(argv[3]) : 8;
    const int charges = argc > 4 ? atoi(argv[4]) : 200;
    const QString file = folder + "/charges.ABS";
    for (const char *suffix : {"", "-wal", "-shm"})
        QFile::remove(file + suffix);

    std::printf("%d copies, %d parts charged each (through the rule, then as plain SQL)\n", copies, charges);
    const Result a = measure(file, Database::createSqlite(file), copies, charges);
    print("SQLite file", a);
    bool whole = a.whole;
    if (!server.isEmpty()) {
        const Result b = measure(server, openOrCreate(server), copies, charges);
        print("PostgreSQL server", b);
        whole = whole && b.whole;
    }
    return whole ? 0 : 1;
}
