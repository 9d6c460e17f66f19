// The plant-wide PM issue run: 50,000 master PMs on 1,000 machines, about 2,000 of them due
// today, issued in one unit of work with their sheets printed to PDF, against the limit: the
// sqlite3 shell selecting the same due PMs and inserting the same rows in one transaction, plus
// bare QPainter drawing the same sheets' texts on a QPdfWriter.  Each run starts from a fresh
// copy of the plant; the two sides run in turn, A B A B ...  The same run made again at once
// issues nothing, and is timed too.
//
//   bench_pmissue [FOLDER] [MASTER_PMS] [RUNS]
#include "app/helpers.h"
#include "app/session.h"
#include "data/database.h"
#include "equipment/pmissue.h"
#include "reports/reportcatalogue.h"
#include "reports/reporttables.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include "benchsupport.h"

using namespace tamsel;
using namespace tamsel::bench;

namespace {

// Every 25th master PM is due today: its start date lies a whole number of intervals back.
void makePlant(const QString &path, int masterPms)
{
    auto db = Database::createSqlite(path);
    const QDate today = QDate::currentDate();
    db->write([&] {
        insertMachines(*db, 1000);
        QSqlQuery q(db->connection());
        q.prepare("INSERT INTO masterpm (equipid, pmname, category, duration, startdate, freqnum, instructions, "
                  "attach, codedesc) VALUES (?, ?, 'FITTER', 1.3, ?, ?, ?, '', ?)");
        for (int i = 0; i < masterPms; ++i) {
            const int machine = 1 + i % 1000;
            const int interval = 7 + (i % 5) * 7;
            const bool due = i % 25 == 0;
            q.bindValue(0, machine);
            q.bindValue(1, QString("PM TASK %1").arg(i));
            q.bindValue(2, today.addDays(-(interval * 3) - (due ? 0 : 1 + i % (interval - 1))).toString(Qt::ISODate));
            q.bindValue(3, interval);
            q.bindValue(4, QString("CHECK GUARDS.\r\nGREASE BEARINGS %1.\r\nREPORT NOISE.").arg(i));
            q.bindValue(5, QString("M-%1 - MACHINE NUMBER %2").arg(machine, 5, 10, QChar('0')).arg(machine));
            if (!q.exec())
                throw DbError("could not fill the master PMs");
        }
    });
}

// The run as `tamsel-cli issue-pms` makes it: the file opened, the rows and the sheets in one
// unit of work, the PDF file put in place.
int issueRun(const QString &path, const QString &pdf)
{
    auto db = Database::openSqlite(path);
    PmIssueRun run(*db, 0);
    reports::ReportTables tables(*db);
    const reports::Report report = reports::buildReport(*reports::findReport("pm-sheet"), tables, run.request("BENCH"));
    reports::OutputOptions options;
    options.destination = reports::Destination::File;
    options.fileName = pdf;
    reports::FixedOutputChooser chooser(options);
    const reports::RunResult r = reports::runReport(report, chooser, nullptr);
    if (r.outcome != reports::RunOutcome::Done)
        throw TamselError("the run failed: " + r.error);
    return int(run.issued().size());
}

// The limit: the shell selects the due rows and inserts them in one transaction; the same
// texts are drawn with bare QPainter calls, a page per sheet.
int bareRun(const QString &path, const QString &pdf)
{
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    const QString due = QString("(julianday('%1') - julianday(startdate)) >= 0 AND "
                                "CAST(julianday('%1') - julianday(startdate) AS INTEGER) % freqnum = 0")
                            .arg(today);
    const QString sql =
        QString("BEGIN IMMEDIATE; INSERT INTO pmissue (equipid, pmname, category, codedesc, duration, issuedate, "
                "instructions, attach) SELECT equipid, trim(pmname), trim(category), trim(codedesc), duration, "
                "startdate, trim(instructions), trim(attach) FROM masterpm WHERE %1 ORDER BY equipid, mpmid; COMMIT; "
                "SELECT pmname, equipid, codedesc, category, duration, instructions FROM pmissue;")
            .arg(due);
    QProcess shell;
    shell.start("sqlite3", {"-separator", "\x1f", "-newline", "\x1e", path, sql});
    shell.waitForFinished(-1);
    const QStringList rows = QString::fromUtf8(shell.readAllStandardOutput()).split(QChar(0x1e), Qt::SkipEmptyParts);
    QPdfWriter writer(pdf);
    writer.setPageSize(QPageSize(QPageSize::Letter));
    writer.setResolution(600);
    QPainter p(&writer);
    QFont font("Liberation Sans", 10);
    QFont heading("Times New Roman", 16);
    const double dpi = 600;
    bool first = true;
    for (const QString &row : rows) {
        const QStringList f = row.split(QChar(0x1f));
        if (f.size() < 6)
            continue;
        if (!first)
            writer.newPage();
        first = false;
        double y = 0.6 * dpi;
        p.setFont(heading);
        p.drawText(QRectF(0, y, 8.5 * dpi, 0.3 * dpi), Qt::AlignHCenter, "COMPANY");
        y += 0.35 * dpi;
        p.setFont(font);
        p.drawText(QRectF(0, y, 8.5 * dpi, 0.2 * dpi), Qt::AlignHCenter,
                   "PM - " + f[0] + " - " + f[1] + " - " + f[2]);
        y += 0.2 * dpi;
        p.drawText(QPointF(0.5 * dpi, y), "Date : " + today);
        p.drawText(QPointF(7.2 * dpi, y), "Page : 1");
        y += 0.4 * dpi;
        for (const auto &[label, value] : {std::pair<QString, QString>{"Assigned To : ", f[3]},
                                           {"Expected Duration HRS.MIN : ", f[4]},
                                           {"PM Issuer : ", QString("BENCH")}}) {
            p.drawRect(QRectF(0.5 * dpi, y - 0.15 * dpi, 3.3 * dpi, 0.2 * dpi));
            p.drawRect(QRectF(3.8 * dpi, y - 0.15 * dpi, 4 * dpi, 0.2 * dpi));
            p.drawText(QPointF(0.6 * dpi, y), label);
            p.drawText(QPointF(3.9 * dpi, y), value);
            y += 0.2 * dpi;
        }
        y += 0.6 * dpi;
        for (const QString &line : f[5].split("\r\n")) {
            p.drawLine(QPointF(0.1 * dpi, y + 0.05 * dpi), QPointF(8.1 * dpi, y + 0.05 * dpi));
            p.drawText(QPointF(0.15 * dpi, y), line);
            y += 0.2 * dpi;
        }
    }
    return int(rows.size());
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    resetSession();
    session().CurrentUserName = "BENCH";
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath() + "/tamsel-bench-pm";
    const int masterPms = argc > 2 ? atoi(argv[2]) : 50000;
    const int runs = argc > 3 ? atoi(argv[3]) : 3;
    QDir().mkpath(folder);
    const QString plant = folder + QString("/pmplant-%1.ABS").arg(masterPms);
    try {
        if (!QFile::exists(plant))
            makePlant(plant, masterPms);
        std::vector<double> ours, bare, ratios, second;
        int issued = 0, bareIssued = 0, issuedAgain = 0;
        for (int r = 0; r < runs; ++r) {
            // Each side on a fresh copy of the plant (no connection is open on it here).
            const QString a = folder + "/run-a.ABS", b = folder + "/run-b.ABS";
            for (const QString &copy : {a, b}) {
                QFile::remove(copy);
                QFile::copy(plant, copy);
            }
            const double tA = timed([&] { issued = issueRun(a, folder + "/ours.pdf"); });
            const double tB = timed([&] { bareIssued = bareRun(b, folder + "/bare.pdf"); });
            // The same run again at once (a retry, a second copy): every due PM is issued already.
            second.push_back(timed([&] { issuedAgain = issueRun(a, folder + "/again.pdf"); }));
            ours.push_back(tA);
            bare.push_back(tB);
            ratios.push_back(tA / tB);
        }
        std::printf("PM issue run, %d master PMs on 1,000 machines\n", masterPms);
        std::printf("  issue run + sheets to PDF (%d issued)     median %9.1f ms\n", issued, median(ours));
        std::printf("  sqlite3 shell + bare QPainter (%d rows)  median %9.1f ms\n", bareIssued, median(bare));
        std::printf("  ratio (pairwise median)                       %.2fx\n", median(ratios));
        std::printf("  the same run again (%d issued)               median %9.1f ms\n", issuedAgain, median(second));
        if (issuedAgain != 0) {
            std::fprintf(stderr, "bench_pmissue: the second run issued %d PM's\n", issuedAgain);
            return 1;
        }
    } catch (const Error &e) {
        std::fprintf(stderr, "bench_pmissue: %s\n", qPrintable(e.text()));
        return 1;
    }
    return 0;
}
