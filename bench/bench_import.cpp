// A 100,000-row CSV file imported into the down-time log through the import's rules (every
// cell checked against its field, the failure codes against their list, one unit of work),
// against the limit: the sqlite3 shell's `.import` of the same file into the same table.
// Each run starts from a fresh copy of the same empty plant; the two sides run in turn,
// A B A B ..., and the ratio is the median of the pairs.  Goal: within 3x.
//
//   bench_import [ROWS] [RUNS]
#include "app/tableimport.h"
#include "data/database.h"
#include "data/schema.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include "benchsupport.h"

using namespace tamsel;
using namespace tamsel::bench;

namespace {

const char *const Codes[] = {"BEARING", "BELT", "ELECTRICAL", "HYDRAULIC", "OPERATOR ERROR"};

void makePlant(const QString &path)
{
    auto db = Database::createSqlite(path);
    db->write([&] {
        insertMachines(*db, 1000);
        for (const char *c : Codes)
            db->exec("INSERT INTO failurecode (failurecode) VALUES (?)", {QString::fromLatin1(c)});
        db->exec("INSERT INTO wotype (wotype) VALUES ('BREAKDOWN')");
    });
}

// Every column of the table in its order, as the sqlite3 shell fills them.
void makeCsv(const QString &path, int rows)
{
    QByteArray out = "logid,equipid,logdate,wotype,Failurecode,hours,reason\r\n";
    const QDate start(2025, 1, 1);
    for (int i = 0; i < rows; ++i) {
        out += QByteArray::number(i + 1) + "," + QByteArray::number(1 + i % 1000) + "," + start.addDays(i % 365).toString(Qt::ISODate).toLatin1() +
               ",BREAKDOWN," + Codes[i % 5] + "," + QByteArray::number(i % 8) + "." +
               QByteArray::number(10 + i % 50) + ",\"STOPPED, " + QByteArray::number(i) + " \"\"CHECKED\"\"\"\r\n";
    }
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(out) != out.size())
        throw TamselError("cannot write the CSV file");
}

void copyFile(const QString &from, const QString &to)
{
    QFile::remove(to);
    if (!QFile::copy(from, to))
        throw TamselError("cannot copy the plant");
}

qint64 rowsIn(const QString &path)
{
    auto db = Database::openSqlite(path);
    QSqlQuery q = db->exec("SELECT COUNT(*) FROM assetlog");
    return q.next() ? q.value(0).toLongLong() : -1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    QTemporaryDir dir;
    const QString plant = dir.filePath("empty.ABS"), csv = dir.filePath("log.csv"), work = dir.filePath("work.ABS");
    try {
        makePlant(plant);
        makeCsv(csv, rows);
        std::vector<double> ours, shell, ratios;
        for (int run = 0; run < runs; ++run) {
            copyFile(plant, work);
            QElapsedTimer t;
            t.start();
            {
                auto db = Database::openSqlite(work);
                const ImportResult r = importCsvFile(*db, "assetlog", csv, {});
                if (r.fileRejected || r.imported != rows)
                    throw TamselError(QString("the import was refused: %1").arg(r.problems.empty() ? QString() : r.problems[0].reason));
            }
            const double a = double(t.nsecsElapsed()) / 1e6;
            copyFile(plant, work);
            t.restart();
            QProcess p;
            p.start("sqlite3", {work, ".import --csv --skip 1 " + csv + " assetlog"});
            if (!p.waitForFinished(600000) || p.exitCode() != 0)
                throw TamselError("sqlite3 failed: " + QString::fromLocal8Bit(p.readAllStandardError()));
            const double b = double(t.nsecsElapsed()) / 1e6;
            if (rowsIn(work) != rows)
                throw TamselError("sqlite3 imported another number of rows");
            ours.push_back(a);
            shell.push_back(b);
            ratios.push_back(a / b);
        }
        std::printf("CSV import of %d rows into the down-time log (%d runs, pairs in turn)\n", rows, runs);
        std::printf("  tamsel import (checks, one unit of work)   median %9.1f ms\n", median(ours));
        std::printf("  sqlite3 shell .import                      median %9.1f ms\n", median(shell));
        std::printf("  ratio (pairwise median)                         %5.2fx   (goal 3x)\n", median(ratios));
        return median(ratios) <= 3.0 ? 0 : 1;
    } catch (const Error &e) {
        std::fprintf(stderr, "bench_import: %s\n", qPrintable(e.text()));
        return 2;
    }
}
