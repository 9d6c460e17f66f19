#pragma once
// What the benchmarks share: a run timed, the median of runs, and a figure measured on a large
// and a small plant side by side in one run.
#include "data/database.h"
#include <QElapsedTimer>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace tamsel::bench {

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Milliseconds fn takes.
inline double timed(const std::function<void()> &fn)
{
    QElapsedTimer t;
    t.start();
    fn();
    return t.nsecsElapsed() / 1e6;
}

// measure (milliseconds) on both plants (named as given), alternately, after one warm-up each (both files in the
// page cache); prints both medians and the median of the pairwise ratios.
inline void pair(const char *title, int runs, const std::function<double(Database &)> &measure, Database &large,
                 Database &small, const char *largeName = "large plant", const char *smallName = "small plant")
{
    measure(large);
    measure(small);
    std::vector<double> a, b, ratio;
    for (int i = 0; i < runs; ++i) {
        a.push_back(measure(large));
        b.push_back(measure(small));
        ratio.push_back(a.back() / std::max(b.back(), 1e-6));
    }
    std::printf("%s\n  %-34s median %9.3f ms\n  %-34s median %9.3f ms\n  ratio (pairwise median)            %9.2fx\n",
                title, largeName, median(a), smallName, median(b), median(ratio));
}

// Adds machines M-00001 ... ("MACHINE NUMBER 1" ...); called inside the plant's write.
inline void insertMachines(Database &db, int count)
{
    QSqlQuery q(db.connection());
    q.prepare("INSERT INTO equipment (equipcode, description) VALUES (?, ?)");
    for (int m = 1; m <= count; ++m) {
        q.bindValue(0, QString("M-%1").arg(m, 5, 10, QChar('0')));
        q.bindValue(1, QString("MACHINE NUMBER %1").arg(m));
        if (!q.exec())
            throw DbError("could not fill the machines");
    }
}

} // namespace tamsel::bench
