// A 100,000-row text report against the sqlite3 shell's select of the same columns, side by
// side: the issued-PM listing (five columns, landscape, a page header and counter footer on
// 2,000 pages) written to a text file as the report run does it, the pages going to the text
// destination as they are drawn; and the shell selecting the same columns of the same rows in
// the same order into a file.  Each side is a process of its own, timed from start to exit,
// the two in turn (A B A B ...); the ratio is the median of the pairs.  The report's process
// also gives its peak resident memory, and once, for comparison, the earlier path: the whole
// document built first, then its text written.  Goals: 4x the shell, 64 MiB.
//
//   bench_textreport [ROWS] [RUNS] [FOLDER]
//   bench_textreport child streamed|whole DATABASE OUT.txt     (one report run, its result line)
#include "app/helpers.h"
#include "app/session.h"
#include "data/database.h"
#include "reports/reportcatalogue.h"
#include "reports/reportrun.h"
#include "reports/reporttables.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>
#include "benchsupport.h"
#include "pdfvariants.h"

using namespace tamsel;
using namespace tamsel::bench;
using namespace tamsel::reports;

namespace {

const char *const ReportName = "issued-pms";
// The columns the listing prints, and its filter's flag, in the order the listing walks.
const char *const ShellSelect =
    "SELECT pmname, codedesc, issuedate, category, duration, pmclose FROM pmissue ORDER BY pmissid;";

void makePlant(const QString &path, int rows)
{
    auto db = Database::createSqlite(path);
    db->exec("PRAGMA synchronous=OFF");
    db->write([&] {
        db->exec("INSERT INTO company (company_name) VALUES ('NORTHERN PULP AND PAPER')");
        insertMachines(*db, 1000);
        QSqlQuery q(db->connection());
        q.prepare("INSERT INTO pmissue (equipid, pmname, category, codedesc, duration, issuedate, pmclose, totcost) "
                  "VALUES (?, ?, ?, ?, ?, ?, 0, 0)");
        const QDate start(2024, 1, 1);
        for (int i = 0; i < rows; ++i) {
            const int machine = 1 + i % 1000;
            q.bindValue(0, machine);
            q.bindValue(1, QString("PM ROUND %1").arg(i % 97));
            q.bindValue(2, i % 3 ? "FITTER" : "ELECTRICIAN");
            q.bindValue(3, QString("M-%1 - MACHINE NUMBER %2").arg(machine, 5, 10, QChar('0')).arg(machine));
            q.bindValue(4, 1.5 + (i % 4));
            q.bindValue(5, start.addDays(i % 365).toString(Qt::ISODate));
            if (!q.exec())
                throw DbError(q.lastError().text());
        }
    });
    db->exec("PRAGMA wal_checkpoint(TRUNCATE)");
}

// In the child: the report run to a text file, streamed or through the whole document.
int child(const QString &variant, const QString &database, const QString &out)
{
    resetSession();
    session().CurrentUserName = "BENCH";
    auto db = Database::openSqlite(database);
    ReportTables tables(*db);
    const ReportEntry *entry = findReport(QLatin1String(ReportName));
    if (!entry)
        return 2;
    return runChildVariant(variant, out,
                           {{QStringLiteral("streamed"),
                             [&](double *) {
                                 OutputOptions o;
                                 o.destination = Destination::File;
                                 o.fileFormat = FileFormat::Text;
                                 o.fileName = out;
                                 FixedOutputChooser chooser(o);
                                 const RunResult r = runReport(buildReport(*entry, tables), chooser, nullptr);
                                 return r.outcome == RunOutcome::Done ? r.pages : 0;
                             }},
                            {QStringLiteral("whole"), [&](double *build) {
                                 QElapsedTimer t;
                                 t.start();
                                 const ReportDocument doc = buildDocument(buildReport(*entry, tables));
                                 *build = t.nsecsElapsed() / 1e9;
                                 return writeText(doc, out) ? doc.pageCount() : 0;
                             }}});
}

struct Timed {
    double ms = 0;
    std::optional<VariantResult> result;
};

Timed runReportProcess(const QString &program, const QString &variant, const QString &plant, const QString &out)
{
    Timed t;
    t.ms = timed([&] { t.result = runVariant(program, {"child", variant, plant, out}); });
    if (!t.result)
        throw TamselError("the report's process failed");
    return t;
}

double runShell(const QString &plant, const QString &out)
{
    QProcess p;
    p.setStandardOutputFile(out);
    const double ms = timed([&] {
        p.start("sqlite3", {"-readonly", plant, ShellSelect});
        p.waitForFinished(-1);
    });
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw TamselError("sqlite3 failed: " + QString::fromLocal8Bit(p.readAllStandardError()));
    return ms;
}

qint64 linesIn(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    return f.readAll().count('\n');
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    try {
        if (argc == 5 && QByteArray(argv[1]) == "child")
            return child(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]));
        const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
        const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
        const QString folder = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QDir::tempPath() + "/tamsel-bench-text";
        QDir().mkpath(folder);
        const QString plant = folder + QString("/textplant-%1.ABS").arg(rows);
        if (!QFile::exists(plant))
            makePlant(plant, rows);
        const QString program = app.applicationFilePath();
        const QString ours = folder + "/streamed.txt", whole = folder + "/whole.txt", shell = folder + "/shell.txt";

        // Once each first (the plant in the page cache), and the two report paths compared.
        const Timed w = runReportProcess(program, "whole", plant, whole);
        Timed s = runReportProcess(program, "streamed", plant, ours);
        runShell(plant, shell);
        QFile a(ours), b(whole);
        const bool same = a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly) && a.readAll() == b.readAll();
        if (linesIn(shell) != rows)
            throw TamselError("the shell selected another number of rows");

        std::vector<double> ourMs, shellMs, ratios, inProcess;
        long peak = 0;
        for (int r = 0; r < runs; ++r) {
            s = runReportProcess(program, "streamed", plant, ours);
            const double sh = runShell(plant, shell);
            ourMs.push_back(s.ms);
            shellMs.push_back(sh);
            ratios.push_back(s.ms / sh);
            inProcess.push_back(s.result->seconds * 1000);
            peak = std::max(peak, s.result->peakKb);
        }
        std::printf("Text report of %d rows (%s, %d pages) against the sqlite3 shell's select (%d pairs)\n", rows,
                    ReportName, s.result->pages, runs);
        std::printf("  report to text, pages streamed (process)   median %9.1f ms  (the run itself %.1f ms)\n",
                    median(ourMs), median(inProcess));
        std::printf("  sqlite3 shell, same columns (process)      median %9.1f ms\n", median(shellMs));
        std::printf("  ratio (pairwise median)                         %6.2fx  (goal 4x)\n", median(ratios));
        std::printf("  peak resident memory, streamed                  %6.1f MiB  (goal 64 MiB)\n", peak / 1024.0);
        std::printf("  whole document first, then its text: %.1f ms, peak %.1f MiB; same text: %s\n", w.ms,
                    w.result->peakKb / 1024.0, same ? "yes" : "NO");
        return same && median(ratios) <= 4.0 && peak <= 64 * 1024 ? 0 : 1;
    } catch (const Error &e) {
        std::fprintf(stderr, "bench_textreport: %s\n", qPrintable(e.text()));
        return 2;
    }
}
