// Writes a large plant database for the benchmarks:
//   makeplant PATH [SCALE]
// At scale 1: 10,000 machines, 1,000,000 work orders (5% open), 200,000 issued PMs,
// 50,000 alarms, 1,000,000 exception rows and 50,000 inventory items.
#include "data/database.h"
#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QSqlError>
#include <cstdio>

using namespace tamsel;

namespace {

// Inserts n rows into table through one prepared statement with a "?" per column; row(i) returns
// the values for row i, bound by position, so their order must match cols. Each batch of up to
// 50,000 rows runs in its own db.write call. A failed insert throws DbError with the driver's
// message, which stops the fill and reaches the catch in main.
void fill(Database &db, const QString &table, const QStringList &cols, qint64 n,
          const std::function<QVariantList(qint64)> &row)
{
    QElapsedTimer t;
    t.start();
    QStringList marks;
    for (int i = 0; i < cols.size(); ++i)
        marks << "?";
    const QString sql = "INSERT INTO " + table + " (" + cols.join(", ") + ") VALUES (" + marks.join(", ") + ")";
    const qint64 batch = 50000;
    // With n = 120,000 this makes three writes: rows 0 to 49,999, 50,000 to 99,999, and 100,000 to
    // 119,999.
    for (qint64 start = 0; start < n; start += batch) {
        db.write([&] {
            QSqlQuery q(db.connection());
            q.prepare(sql);
            // The std::min keeps the last batch from running past n.
            for (qint64 i = start; i < std::min(n, start + batch); ++i) {
                const QVariantList v = row(i);
                for (int c = 0; c < v.size(); ++c)
                    q.bindValue(c, v[c]);
                if (!q.exec())
                    throw DbError(q.lastError().text());
            }
        });
    }
    // Prints the table name, the row count and the seconds since the first batch started.
    std::printf("%-10s %9lld rows  %6.1f s\n", qPrintable(table), n, t.elapsed() / 1000.0);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: makeplant PATH [SCALE]\n");
        return 2;
    }
    // atof gives 0 for text that is not a number, and count never goes below one row. For example,
    // scale 0.01 gives 100 machines and 10,000 work orders, while scale 0 gives one row in each
    // table.
    const double scale = argc > 2 ? std::atof(argv[2]) : 1.0;
    auto count = [scale](qint64 n) { return std::max<qint64>(1, qint64(n * scale)); };
    try {
        auto db = Database::createSqlite(QString::fromLocal8Bit(argv[1]));
        // SQLite skips syncing to disk during the bulk load; a crash while building can leave the
        // file unusable.
        db->exec("PRAGMA synchronous=OFF");
        // A seeded generator gives the same sequence on every run, so the same scale always
        // produces the same plant.
        QRandomGenerator rng(20261214);
        const QDate base(2016, 1, 1);
        // Returns a random day from 0 to spanDays - 1 days after base, as ISO date text.
        auto date = [&](int spanDays) { return base.addDays(rng.bounded(spanDays)).toString(Qt::ISODate); };
        const qint64 machines = count(10000);
        const QStringList depts = {"PRODUCTION", "PACKAGING", "UTILITIES", "WAREHOUSE", "WORKSHOP"};

        fill(*db, "equipment", {"equipcode", "description", "location", "department", "status", "purchprice"}, machines,
             [&](qint64 i) {
                 return QVariantList{QString("EQ%1").arg(i + 1, 5, 10, QChar('0')),
                                     QString("MACHINE %1").arg(i + 1, 5, 10, QChar('0')), "HALL " + QString::number(i % 7),
                                     depts[int(i % depts.size())], "RUNNING", 1000.0 + double(i % 5000)};
             });
        fill(*db, "workorder", {"equipid", "task", "wotype", "creator", "created", "Closed", "equipname", "priority"},
             count(1000000), [&](qint64 i) {
                 // One row in every 20 is open: rows 7, 27, 47 and so on.
                 const bool open = i % 20 == 7;   // 5% open
                 // equipid is drawn at random from 1 to machines, so work orders spread over all
                 // machines at any scale.
                 return QVariantList{1 + qint64(rng.bounded(int(machines))), QString("REPAIR TASK %1").arg(i),
                                     "BREAKDOWN", "JOHN DOE", date(3650), open ? 0 : 1,
                                     QString("EQ%1 - MACHINE").arg(i % 10000), "HIGH"};
             });
        fill(*db, "pmissue", {"equipid", "pmname", "category", "codedesc", "duration", "issuedate", "pmclose", "totcost"},
             count(200000), [&](qint64 i) {
                 // Row i is left open when i % 20 is 3.
                 return QVariantList{1 + qint64(rng.bounded(int(machines))), "MONTHLY LUBRICATION", "FITTER",
                                     QString("EQ%1 - MACHINE").arg(i % 10000), 1.5, date(3650), i % 20 == 3 ? 0 : 1, 120.0};
             });
        fill(*db, "alarm", {"equipid", "alarmdate", "reason", "completed"}, count(50000), [&](qint64 i) {
            return QVariantList{1 + qint64(rng.bounded(int(machines))), date(4000), QString("CHECK GUARD %1").arg(i),
                                i % 2};
        });
        fill(*db, "exception", {"excep_date", "excep_thing", "excep_where"}, count(1000000), [&](qint64 i) {
            return QVariantList{date(3650), QString("-JOHN DOE tried entering Reports."),
                                QString("Not sufficient rights at - %1").arg(i)};
        });
        fill(*db, "inventory", {"inv_number", "inv_desc", "inv_sup", "inv_price", "inv_onHand", "inv_min", "inv_max",
                                "inv_short_desc"},
             count(50000), [&](qint64 i) {
                 // Stock on hand cycles from 0 to 39, so some items sit below the minimum of 5.
                 return QVariantList{QString::number(100000 + i), "SPARE PART", "ACME SUPPLY", 9.5, qint64(i % 40), 5, 50,
                                     QString("PART %1").arg(i, 6, 10, QChar('0'))};
             });
        // Folds the write-ahead log into the main file and empties it, then gathers the statistics
        // SQLite's query planner uses.
        db->exec("PRAGMA wal_checkpoint(TRUNCATE)");
        db->exec("ANALYZE");
    } catch (const DbError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.text()));
        return 1;
    }
    return 0;
}
