// Start-up and notice board on a large plant, measured side by side in one run:
//   bench_startup LARGE.ABS EMPTY.ABS [RUNS]
// 1. `tamsel --quit-after-start` on the empty database against `bench_barewindow`, a Qt Widgets
//    program that opens one window and quits (goal: at most 1.5x);
// 2. `tamsel --quit-after-start` on the large database against the empty one (goal: at most the empty
//    start plus the shell running the notice board's four selections);
// 3. the notice board build against the sqlite3 shell running the same selections (goal: at most 2x).
// Each pair is run in turn, A B A B ..., and the medians and the median of the pairwise ratios printed.
#include "app/noticeboard.h"
#include "data/database.h"
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <tuple>
#include "benchsupport.h"

using namespace tamsel;
using namespace tamsel::bench;

namespace {

double runProcess(const QString &program, const QStringList &args)
{
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    if (!p.waitForFinished(600000) || p.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), p.readAllStandardError().constData());
        std::exit(1);
    }
    return t.nsecsElapsed() / 1e6;
}

// Runs the pair and prints the medians; returns them and the median of the pairwise ratios.
std::tuple<double, double, double> pair(const char *title, const char *a, const char *b, int runs,
                               const std::function<double()> &fa, const std::function<double()> &fb)
{
    fa();   // warm-up: the files are in the page cache for both
    fb();
    std::vector<double> ta, tb, ratio;
    for (int i = 0; i < runs; ++i) {
        ta.push_back(fa());
        tb.push_back(fb());
        ratio.push_back(ta.back() / tb.back());
    }
    std::printf("%s\n  %-40s median %9.1f ms\n  %-40s median %9.1f ms\n  ratio (pairwise median)                  %9.2fx\n",
                title, a, median(ta), b, median(tb), median(ratio));
    return {median(ta), median(tb), median(ratio)};
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_startup LARGE.ABS EMPTY.ABS [RUNS]\n");
        return 2;
    }
    const QString large = QString::fromLocal8Bit(argv[1]), empty = QString::fromLocal8Bit(argv[2]);
    const int runs = argc > 3 ? std::atoi(argv[3]) : 7;
    const QString tamsel = QCoreApplication::applicationDirPath() + "/tamsel";
    QTemporaryDir dir;
    const QString ini = dir.filePath("bench.INI");
    auto startup = [&](const QString &db) {
        return runProcess(tamsel, {"--database", db, "--settings", ini, "--quit-after-start", "-platform", "offscreen"});
    };
    const QString bare = QCoreApplication::applicationDirPath() + "/bench_barewindow";
    const auto [emptyAlone, bareStart, bareRatio] =
        pair("Empty start against a bare Qt Widgets program", "tamsel --quit-after-start, empty database",
             "bench_barewindow (one window, then quit)", runs, [&] { return startup(empty); },
             [&] { return runProcess(bare, {"-platform", "offscreen"}); });
    [[maybe_unused]] const auto [largeStart, emptyStart, largeRatio] = pair("Start-up with --quit-after-start", "large plant", "empty database", runs, [&] { return startup(large); },
         [&] { return startup(empty); });

    auto db = Database::openSqlite(large);
    const QString notice = dir.filePath("Notice.Txt");
    int lines = 0;
    // As the main screen builds it: the lines to the file, then the file read back for the drop-down.
    auto build = [&] {
        QElapsedTimer t;
        t.start();
        writeNoticeBoard(*db, notice);
        NoticeLines model;
        model.load(notice);
        lines = model.rowCount();
        return t.nsecsElapsed() / 1e6;
    };
    const QString sql =
        "SELECT alarmdate, reason FROM alarm WHERE (completed IS NULL OR completed = 0) ORDER BY alarmdate, rowid;"
        "SELECT woid, created, task FROM workorder WHERE Closed IS NULL ORDER BY woid;"
        "SELECT woid, created, task FROM workorder WHERE Closed = 0 ORDER BY woid;"
        "SELECT pmissid, issuedate, codedesc FROM pmissue WHERE (pmclose IS NULL OR pmclose = 0) ORDER BY pmissid;";
    const auto board = pair("Notice board", "build (query, lines, file, read back)", "sqlite3 shell, same selections",
                              runs, build, [&] { return runProcess("sqlite3", {large, sql}); });
    const double shell = std::get<1>(board);
    std::printf("  notice lines: %d\n", lines);
    std::printf("Goal: empty start at most 1.5 times the bare Qt Widgets program (pairwise median)\n"
                "  %.2fx (%.1f ms against %.1f ms): %s\n", bareRatio, emptyAlone, bareStart,
                bareRatio <= 1.5 ? "met" : "NOT met");
    const double goal = emptyStart + shell;
    std::printf("Goal: large start at most the empty start plus the shell's selections\n"
                "  %.1f ms against %.1f ms: %s\n", largeStart, goal, largeStart <= goal ? "met" : "NOT met");
    return 0;
}
