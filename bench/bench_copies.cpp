// Many copies of the program writing one plant, on the SQLite file and on a PostgreSQL server,
// side by side in one run:
//   bench_copies FOLDER [SERVER-URL] [COPIES] [OPERATIONS]
// COPIES processes (8 by default) each add OPERATIONS rows, then each raise one stores
// item's stock OPERATIONS times (a refused change made again, as a user would).  Printed:
// operations per second on each store, and whether every row and every raise is there.
// The server URL may carry ?options=-csearch_path%3Dschema; its tables must be empty (they
// are created when the database holds none).  Without a URL only the file is measured.
#include "data/tablecursor.h"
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

struct Result {
    double insertsPerSecond = 0, raisesPerSecond = 0;
    bool allRows = false, allRaises = false;
};

double runCopies(const QString &child, int copies, const std::function<QStringList(int)> &args)
{
    std::vector<std::unique_ptr<QProcess>> procs;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < copies; ++i) {
        auto p = std::make_unique<QProcess>();
        p->start(child, args(i));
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

qint64 scalar(Database &db, const QString &sql)
{
    QSqlQuery q = db.exec(sql);
    const qint64 v = q.next() ? q.value(0).toLongLong() : -1;
    q.finish();
    return v;
}

Result measure(const QString &location, std::unique_ptr<Database> db, const QString &child, int copies, int ops)
{
    TableCursor inv(*db, "inventory", "invnumber");
    inv.open();
    inv.insert();
    inv.field("inv_number").setAsString("500");
    inv.field("inv_onhand").setAsInteger(0);
    inv.post();
    Result r;
    const double ins = runCopies(child, copies, [&](int i) {
        return QStringList{location, QString("C%1").arg(i), QString::number(ops)};
    });
    const double raise = runCopies(child, copies, [&](int) {
        return QStringList{location, "--bump", QString::number(ops)};
    });
    r.insertsPerSecond = copies * ops / ins;
    r.raisesPerSecond = copies * ops / raise;
    r.allRows = scalar(*db, "SELECT COUNT(*) FROM exception") == qint64(copies) * ops;
    r.allRaises = scalar(*db, "SELECT inv_onhand FROM inventory") == qint64(copies) * ops;
    return r;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_copies FOLDER [SERVER-URL] [COPIES] [OPERATIONS]\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString server = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    const int copies = argc > 3 ? atoi(argv[3]) : 8;
    const int ops = argc > 4 ? atoi(argv[4]) : 300;
    const QString child = QCoreApplication::applicationDirPath() + "/insertchild";
    const QString file = folder + "/copies.ABS";
    for (const char *suffix : {"", "-wal", "-shm"})
        QFile::remove(file + suffix);

    std::printf("%d copies, %d inserts then %d raises of one stock figure each\n", copies, ops, ops);
    const Result a = measure(file, Database::createSqlite(file), child, copies, ops);
    std::printf("  SQLite file        %8.0f inserts/s  %8.0f raises/s  nothing lost: %s\n", a.insertsPerSecond,
                a.raisesPerSecond, a.allRows && a.allRaises ? "yes" : "NO");
    if (!server.isEmpty()) {
        const Result b = measure(server, Database::create(server), child, copies, ops);
        std::printf("  PostgreSQL server  %8.0f inserts/s  %8.0f raises/s  nothing lost: %s\n", b.insertsPerSecond,
                    b.raisesPerSecond, b.allRows && b.allRaises ? "yes" : "NO");
        std::printf("  server / file      %8.2fx           %8.2fx\n", b.insertsPerSecond / a.insertsPerSecond,
                    b.raisesPerSecond / a.raisesPerSecond);
    }
    return (a.allRows && a.allRaises) ? 0 : 1;
}
