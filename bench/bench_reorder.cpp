// The reorder list over 100,000 stores items, 10,000 of them below their reorder point (on
// hand + on order under the minimum) across 50 suppliers, against the limit: the sqlite3 shell
// running the same selection (the same columns, the same rows, in supplier and number order).
// Both sides open the file each run; they run in turn, A B A B ..., and the ratio is the
// median of the pairs.  Goal: within 1.5x.
//
//   bench_reorder [FOLDER] [RUNS]      (the plant is made in FOLDER once and kept)
#include "data/bulkinsert.h"
#include "data/database.h"
#include "data/schema.h"
#include "stores/purchasing.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include "benchsupport.h"

using namespace tamsel;
using namespace tamsel::bench;

namespace {

constexpr int Items = 100000;

void makePlant(const QString &path)
{
    auto db = Database::createSqlite(path);
    db->write([&] {
        BulkInsert inv(*db, *findTable("inventory"),
                       {"inv_number", "inv_short_desc", "inv_sup", "inv_price", "inv_onHand", "inv_onorder", "inv_min",
                        "inv_max", "inv_reorder", "inv_lead"});
        for (int i = 0; i < Items; ++i) {
            // Every tenth item is below its point: on hand 2 + on order 1 under a minimum of 10.
            const bool below = i % 10 == 3;
            inv.insert({QString("P%1").arg(i, 6, 10, QChar('0')), QString("PART NUMBER %1").arg(i),
                        QString("SUPPLIER %1").arg(i % 50, 2, 10, QChar('0')), 1.25 + i % 100,
                        qlonglong(below ? 2 : 20 + i % 7), qlonglong(below ? 1 : 0), qlonglong(10), qlonglong(40),
                        i % 3 == 0 ? QVariant(qlonglong(12)) : QVariant(), QString("14")});
        }
    });
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir tmp;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : tmp.path();
    const int runs = argc > 2 ? std::atoi(argv[2]) : 9;
    const QString path = QDir(folder).filePath("reorderplant.ABS");
    try {
        if (!QFileInfo::exists(path)) {
            std::printf("making the plant in %s ...\n", qPrintable(path));
            makePlant(path);
        }
        const QString sql =
            "SELECT inv_id, inv_number, inv_short_desc, inv_sup, inv_onHand, inv_onorder, inv_min, inv_reorder, "
            "inv_price, inv_lead FROM inventory WHERE COALESCE(inv_onHand, 0) + COALESCE(inv_onorder, 0) < "
            "COALESCE(inv_min, 0) ORDER BY TRIM(inv_sup), TRIM(inv_number), inv_id;\n";
        std::vector<double> ours, shell, ratios;
        size_t listed = 0;
        for (int run = 0; run < runs; ++run) {
            QElapsedTimer timer;
            timer.start();
            {
                auto db = Database::openSqlite(path);
                listed = reorderList(*db).size();
            }
            const double a = double(timer.nsecsElapsed()) / 1e6;
            timer.restart();
            QProcess p;
            p.start("sqlite3", {"-readonly", path});
            p.write(sql.toUtf8());
            p.closeWriteChannel();
            if (!p.waitForFinished(600000) || p.exitCode() != 0)
                throw TamselError("sqlite3 failed: " + QString::fromLocal8Bit(p.readAllStandardError()));
            const qsizetype shellRows = p.readAllStandardOutput().count('\n');
            const double b = double(timer.nsecsElapsed()) / 1e6;
            if (size_t(shellRows) != listed)
                throw TamselError(QString("the shell listed %1 items, the rule %2").arg(shellRows).arg(listed));
            ours.push_back(a);
            shell.push_back(b);
            ratios.push_back(a / b);
        }
        std::printf("The reorder list, %d stores items, %zu below their point (%d runs, pairs in turn)\n", Items, listed,
                    runs);
        std::printf("  reorderList (open, select, quantities, order)  median %9.1f ms\n", median(ours));
        std::printf("  sqlite3 shell, same selection                  median %9.1f ms\n", median(shell));
        std::printf("  ratio (pairwise median)                             %5.2fx   (goal 1.5x)\n", median(ratios));
        return median(ratios) <= 1.5 ? 0 : 1;
    } catch (const Error &e) {
        std::fprintf(stderr, "bench_reorder: %s\n", qPrintable(e.text()));
        return 2;
    }
}
