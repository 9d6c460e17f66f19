#pragma once
// What the PDF benchmarks share: each variant runs in a child process of the benchmark itself
// (so its peak memory is its own) and prints one result line; the parent runs the variants in
// turn, reads their lines and prints the table.

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QVector>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>

namespace tamsel::bench {

// The peak resident memory of this process, kB (-1 when unknown).
inline long peakRssKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

// In the child: the one machine-readable line (variant pages seconds build-seconds peak-kB file-bytes).
inline void printResultLine(const QString &variant, int pages, double seconds, double build, const QString &file)
{
    std::printf("RESULT %s %d %.3f %.3f %ld %lld\n", qPrintable(variant), pages, seconds, build, peakRssKb(),
                QFileInfo(file).size());
}

// In the child: runs the variant named (each returns its page count and may set the seconds it
// spent building the document), times it and prints the result line.  Status 2 for a variant
// not in the list, 1 when it made no page.
using Variant = std::function<int(double *build)>;
inline int runChildVariant(const QString &variant, const QString &file, const std::map<QString, Variant> &variants)
{
    const auto it = variants.find(variant);
    if (it == variants.end()) {
        std::fprintf(stderr, "unknown variant %s\n", qPrintable(variant));
        return 2;
    }
    QElapsedTimer t;
    t.start();
    double build = 0;
    const int pages = it->second(&build);
    const double seconds = t.nsecsElapsed() / 1e9;
    if (pages <= 0)
        return 1;
    printResultLine(variant, pages, seconds, build, file);
    return 0;
}

struct VariantResult {
    QString variant;
    int pages = 0;
    double seconds = 0, build = 0;
    long peakKb = 0;
    qint64 bytes = 0;
};

// In the parent: runs `program` with `arguments` and reads its result line; nothing (after a
// message) when the child failed.
inline std::optional<VariantResult> runVariant(const QString &program, const QStringList &arguments)
{
    QProcess proc;
    proc.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    proc.start(program, arguments);
    proc.waitForFinished(-1);
    const QString out = QString::fromLocal8Bit(proc.readAllStandardOutput()).trimmed();
    const QStringList f = out.section(QLatin1String("RESULT "), 1).split(QLatin1Char(' '));
    if (proc.exitCode() != 0 || f.size() < 6) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(arguments.value(0)), qPrintable(out));
        return std::nullopt;
    }
    return VariantResult{f[0], f[1].toInt(), f[2].toDouble(), f[3].toDouble(), f[4].toLong(), f[5].toLongLong()};
}

// The table of the variants' figures.
inline void printResults(const QVector<VariantResult> &results)
{
    std::printf("%-10s %7s %9s %10s %11s %10s\n", "variant", "pages", "seconds", "pages/s", "peak RSS MB", "PDF MB");
    for (const VariantResult &r : results)
        std::printf("%-10s %7d %9.2f %10.1f %11.1f %10.1f\n", qPrintable(r.variant), r.pages, r.seconds,
                    r.pages / r.seconds, r.peakKb / 1024.0, r.bytes / 1048576.0);
}

} // namespace tamsel::bench
