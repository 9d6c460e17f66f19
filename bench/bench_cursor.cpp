// Table cursor operations on the 1,000,000-row tables of a large plant (see makeplant):
//   bench_cursor PATH
// Prints the median and 90th percentile of each operation in microseconds and the memory
// a cursor on a million-row table takes while walking it.
#include "data/tablecursor.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <algorithm>
#include <cstdio>

using namespace tamsel;

namespace {

// Returns the number after `key` in /proc/self/status, or -1 when the file cannot be opened or no
// line starts with `key`; for "VmRSS:    12345 kB" the key is cut off, the rest trimmed to "12345
// kB", and the first space-separated word, 12345, is returned.
long rssKb(const char *key)
{
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(strlen(key))).trimmed().split(' ').first().toLong();
    return -1;
}

// Samples in microseconds; report sorts them in place and takes index size/2 as the median and
// size*9/10 as the 90th percentile, so with 200 samples these are us[100] and us[180], and with
// one sample both are us[0].
struct Stats {
    std::vector<double> us;
    void report(const char *name)
    {
        std::sort(us.begin(), us.end());
        const double med = us[us.size() / 2], p90 = us[us.size() * 9 / 10];
        std::printf("%-34s n=%-7zu median %8.1f us   p90 %8.1f us\n", name, us.size(), med, p90);
    }
};

// The timer is restarted before each call, so each sample holds only that one call of f, which is
// passed the run index 0..n-1.
template <class F>
Stats time(int n, F &&f)
{
    Stats s;
    QElapsedTimer t;
    for (int i = 0; i < n; ++i) {
        t.start();
        f(i);
        s.us.push_back(t.nsecsElapsed() / 1000.0);
    }
    return s;
}

} // namespace

int main(int argc, char **argv)
{
    // Line-buffered so each report line appears as soon as it is printed, even when stdout is a
    // pipe.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_cursor PATH\n");
        return 2;
    }
    auto db = Database::openSqlite(QString::fromLocal8Bit(argv[1]));
    // A fixed seed, so every run searches the same keys.
    QRandomGenerator rng(7);
    // The baseline for the closing memory line, taken before any cursor exists.
    const long rssBefore = rssKb("VmRSS:");

    // open: a cursor on the million-row work-order table, positioned on its first row
    std::vector<std::unique_ptr<TableCursor>> keep;
    // Each cursor is kept in `keep` so its destruction falls outside the timed call; they are all
    // freed after the report.
    time(50, [&](int) {
        auto c = std::make_unique<TableCursor>(*db, "workorder", "equipid");
        c->open();
        keep.push_back(std::move(c));
    }).report("open workorder (equipid index)");
    keep.clear();

    TableCursor wo(*db, "workorder", "equipid");
    wo.open();
    // Odd runs go to the first row and even runs to the last, so each call moves to the other end.
    time(200, [&](int i) { i % 2 ? wo.first() : wo.last(); }).report("first / last");
    // Back on the first row so the 100,000 next calls walk forward from the start.
    wo.first();
    time(100000, [&](int) { wo.next(); }).report("next (100,000 in a row)");
    time(2000, [&](int) { wo.prior(); }).report("prior");
    // bounded(10000) gives 0..9999, so the keys are 1..10000.
    time(2000, [&](int) { wo.findNearest(1 + rng.bounded(10000)); }).report("key search (nearest equipid)");

    TableCursor ex(*db, "exception", "primaryindex");
    ex.open();
    TableCursor pm(*db, "pmissue", "IndexName");
    pm.open();
    time(2000, [&](int) { pm.findNearest(1 + rng.bounded(200000)); }).report("key search (PM ticket number)");
    time(500, [&](int i) {
        ex.insert();
        ex.field("excep_thing").setAsString("BENCH");
        ex.field("excep_where").setAsString(QString::number(i));
        ex.post();
    }).report("insert + post (exception)");
    time(500, [&](int i) {
        // 7919 shares no factor with 10000, so the 500 edits hit 500 different keys spread over
        // 1..10000: i=1 gives 7920, i=2 gives 5839.
        wo.findNearest(1 + (i * 7919) % 10000);
        wo.edit();
        wo.field("task").setAsString(QString("EDITED %1").arg(i));
        wo.post();
    }).report("key search + edit + post (workorder)");

    TableCursor byOrder(*db, "workorder", "IndexName");
    byOrder.open();
    // A single sample, so its median and 90th percentile are the same figure.
    time(1, [&](int) { byOrder.recordCount(); }).report("record count (1,000,000 rows)");

    // Walk a whole million-row table with one cursor and see what it costs in memory.
    TableCursor walk(*db, "exception", "primaryindex");
    walk.open();
    walk.disableControls();
    qint64 n = 0;
    QElapsedTimer t;
    t.start();
    for (walk.first(); !walk.eof(); walk.next())
        ++n;
    std::printf("walked %lld exception rows in %.2f s\n", n, t.elapsed() / 1000.0);
    // VmHWM is the peak over the whole process, so it covers the earlier cursors and edits as well
    // as the walk.
    std::printf("memory: RSS %ld KB before the cursors, %ld KB after; peak %ld KB\n", rssBefore, rssKb("VmRSS:"),
                rssKb("VmHWM:"));
    return 0;
}
