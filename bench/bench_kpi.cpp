// A year's reliability figures on a large plant (10,000 machines, 1,000,000 work orders of
// which 5% open, 200,000 issued PMs, 400,000 down-time log entries over two years), against the
// limit: the sqlite3 shell computing the same aggregates (the log by machine and day, the PMs
// and the open work orders by machine).  The two sides run in turn, A B A B ..., and the ratio
// is the median of the pairs.  Goal: within 2x.
//
//   bench_kpi [FOLDER] [RUNS]      (the plant is made in FOLDER once and kept)
#include "app/kpi.h"
#include "data/bulkinsert.h"
#include "data/database.h"
#include "data/schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include "benchsupport.h"

using namespace tamsel;
using namespace tamsel::bench;

namespace {

// Every generated date lies within 730 days of this start, so from 2025-01-01 to 2026-12-31, and
// the 2026 report year covers the second of those two years.
const QDate Start(2025, 1, 1);

void makePlant(const QString &path)
{
    auto db = Database::createSqlite(path);
    // The four tables are filled inside one write unit. Open rows are one work order in 20 (Closed
    // 0, so 50,000 of 1,000,000) and one PM in 7 (pmclose 0).
    db->write([&] {
        BulkInsert eq(*db, *findTable("equipment"), {"equipcode", "description"});
        for (int m = 1; m <= 10000; ++m)
            eq.insert({QString("M-%1").arg(m, 5, 10, QChar('0')), QString("MACHINE NUMBER %1").arg(m)});
        BulkInsert wo(*db, *findTable("workorder"), {"equipid", "task", "created", "Closed"});
        for (int i = 0; i < 1000000; ++i)
            wo.insert({1 + i % 10000, QString("TASK %1").arg(i), Start.addDays(i % 730).toString(Qt::ISODate),
                       qlonglong(i % 20 == 0 ? 0 : 1)});
        BulkInsert pm(*db, *findTable("pmissue"), {"equipid", "pmname", "issuedate", "pmclose"});
        for (int i = 0; i < 200000; ++i)
            pm.insert({1 + i % 10000, QString("PM %1").arg(i), Start.addDays(i % 730).toString(Qt::ISODate),
                       qlonglong(i % 7 == 0 ? 0 : 1)});
        BulkInsert log(*db, *findTable("assetlog"), {"equipid", "logdate", "Failurecode", "hours"});
        // Log entries spread by stepping the machine by 7 and the day by 13. For example, i = 3
        // gives machine 22, day 39 (2025-02-09), an empty failure code because 3 % 3 == 0, and
        // hours 3 + 0.45 = 3.45.
        for (int i = 0; i < 400000; ++i)
            log.insert({1 + (i * 7) % 10000, Start.addDays((i * 13) % 730).toString(Qt::ISODate),
                        i % 3 == 0 ? QVariant(QString()) : QVariant(QString("BEARING")), (i % 9) + 0.15 * (i % 4)});
    });
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir tmp;
    // With a FOLDER the plant survives between invocations. Without one it lives in a temporary
    // directory and is made again on every start.
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : tmp.path();
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    const QString path = QDir(folder).filePath("kpiplant.ABS");
    try {
        // An existing file is reused as it stands, whatever data it holds.
        if (!QFileInfo::exists(path)) {
            std::printf("making the plant in %s ...\n", qPrintable(path));
            makePlant(path);
        }
        const QDate from(2026, 1, 1), to(2026, 12, 31);
        const QString f = from.toString(Qt::ISODate), t = to.toString(Qt::ISODate);
        // The same aggregates as the figures read, written for the shell.
        const QString hrs = "(CAST(hours AS INTEGER) + ROUND((hours - CAST(hours AS INTEGER)) * 100) / 60.0)";
        // A row counts as a failure only when its code is non-null and not blank after trimming.
        const QString failed = "(Failurecode IS NOT NULL AND TRIM(Failurecode) <> '')";
        // The hrs expression reads hours as hours.minutes, so 3.45 becomes 3 + 45/60 = 3.75.
        // Placeholders %5, %6 and %7 are 7, 30 and 90 days before the end (2026-12-24, 2026-12-01,
        // 2026-10-02), which split open work orders into age bands.
        const QString sql =
            QString("SELECT equipid, equipcode, description FROM equipment;\n"
                    "SELECT equipid, logdate, SUM(%1), SUM(CASE WHEN %2 THEN %1 ELSE 0 END), MAX(CASE WHEN %2 THEN 1 "
                    "ELSE 0 END) FROM assetlog WHERE logdate >= '%3' AND logdate <= '%4' GROUP BY equipid, logdate "
                    "ORDER BY equipid, logdate;\n"
                    "SELECT equipid, COUNT(*), SUM(CASE WHEN COALESCE(pmclose, 0) <> 0 THEN 1 ELSE 0 END) FROM pmissue "
                    "WHERE issuedate >= '%3' AND issuedate <= '%4' GROUP BY equipid;\n"
                    "SELECT equipid, COUNT(*), SUM(CASE WHEN created >= '%5' THEN 1 ELSE 0 END), SUM(CASE WHEN created >= "
                    "'%6' AND created < '%5' THEN 1 ELSE 0 END), SUM(CASE WHEN created >= '%7' AND created < '%6' THEN 1 "
                    "ELSE 0 END) FROM workorder WHERE (Closed IS NULL OR Closed = 0) AND (created IS NULL OR created <= "
                    "'%4') GROUP BY equipid;\n")
                .arg(hrs, failed, f, t, to.addDays(-7).toString(Qt::ISODate), to.addDays(-30).toString(Qt::ISODate),
                     to.addDays(-90).toString(Qt::ISODate));
        std::vector<double> ours, shell, ratios;
        // Holds the last run's failure count, printed beside the timing.
        qint64 failures = 0;
        for (int run = 0; run < runs; ++run) {
            QElapsedTimer timer;
            timer.start();
            {
                auto db = Database::openSqlite(path);
                const KpiReport r = computeKpis(*db, from, to);
                failures = r.plant.failures;
            }
            const double a = double(timer.nsecsElapsed()) / 1e6;
            timer.restart();
            QProcess p;
            // The SQL goes in on standard input. Closing the write channel gives the shell end of
            // input so it can finish.
            p.start("sqlite3", {"-readonly", path});
            p.write(sql.toUtf8());
            p.closeWriteChannel();
            // The wait gives up after 600,000 ms (ten minutes). A timeout or a nonzero exit
            // throws, and the handler then exits with 2.
            if (!p.waitForFinished(600000) || p.exitCode() != 0)
                throw TamselError("sqlite3 failed: " + QString::fromLocal8Bit(p.readAllStandardError()));
            // The shell's results are read and discarded, but only after the wait has ended.
            p.readAllStandardOutput();
            const double b = double(timer.nsecsElapsed()) / 1e6;
            ours.push_back(a);
            shell.push_back(b);
            // Each run yields one ratio, and the reported figure is the median of these ratios
            // rather than the ratio of the two medians.
            ratios.push_back(a / b);
        }
        std::printf("A year's reliability figures, 10,000 machines, 1,000,000 work orders (%d runs, pairs in turn)\n", runs);
        std::printf("  computeKpis (open, read, figures)          median %9.1f ms   (%lld failures)\n", median(ours),
                    static_cast<long long>(failures));
        std::printf("  sqlite3 shell, same aggregates             median %9.1f ms\n", median(shell));
        std::printf("  ratio (pairwise median)                         %5.2fx   (goal 2x)\n", median(ratios));
        // The exit code is 0 when the pairwise median is at most 2x and 1 when it is over; an
        // error exits with 2.
        return median(ratios) <= 2.0 ? 0 : 1;
    } catch (const Error &e) {
        std::fprintf(stderr, "bench_kpi: %s\n", qPrintable(e.text()));
        return 2;
    }
}
