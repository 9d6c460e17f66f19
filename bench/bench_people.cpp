// The safety listing grouped by incident type on a large plant (40 types, 20,000 incidents by
// default): the catalogue's declaration, where the store hands each type only the incidents
// whose type starts with its name, against the same declaration walking every incident through
// a cursor for every type; and the listing of every incident (each entry with its text) to show
// where the time of a long report goes.  Both render the same document (checked), timed in
// turn in one process.
//
//   bench_people [incidents] [types] [runs]
#include "app/session.h"
#include "data/database.h"
#include "reports/reportcatalogue.h"
#include "reports/reportdecl.h"
#include "reports/reportdocument.h"
#include "reports/reportrun.h"
#include "reports/reporttables.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tamsel;
using namespace tamsel::reports;

namespace {

void makeDatabase(const QString &path, int incidents, int types)
{
    auto db = Database::createSqlite(path);
    db->write([&] {
        QSqlQuery q(db->connection());
        q.exec(QStringLiteral("INSERT INTO company (company_name) VALUES ('Large Plant Inc.')"));
        q.prepare(QStringLiteral("INSERT INTO types (type) VALUES (?)"));
        for (int t = 1; t <= types; ++t) {
            q.addBindValue(QStringLiteral("TYPE %1").arg(t));
            q.exec();
        }
        q.prepare(QStringLiteral("INSERT INTO incident (inc_emp, inc_date, inc_time, inc_style, inc_incident) "
                                 "VALUES (?, ?, '10:15:00', ?, ?)"));
        for (int i = 0; i < incidents; ++i) {
            q.addBindValue(QStringLiteral("EMPLOYEE %1").arg(i % 300));
            q.addBindValue(QStringLiteral("2024-%1-%2").arg(i % 12 + 1, 2, 10, QLatin1Char('0')).arg(i % 28 + 1, 2, 10, QLatin1Char('0')));
            q.addBindValue(QStringLiteral("TYPE %1").arg(i % types + 1));
            q.addBindValue(QStringLiteral("WHAT HAPPENED, NUMBER %1\nWHAT WAS DONE").arg(i));
            q.exec();
        }
    });
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Timed {
    double seconds = 0;
    QStringList recording;
};

Timed run(Database &db, const ReportDecl &decl)
{
    ReportTables tables(db);
    QElapsedTimer t;
    t.start();
    const ReportDocument doc = buildDocument(reportFromDecl(decl, tables));
    Timed out;
    out.seconds = t.nsecsElapsed() / 1e9;
    out.recording = toRecording(doc);
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int incidents = args.size() > 1 ? args[1].toInt() : 20000;
    const int types = args.size() > 2 ? args[2].toInt() : 40;
    const int runs = args.size() > 3 ? args[3].toInt() : 5;

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("people.ABS"));
    makeDatabase(path, incidents, types);
    auto db = Database::open(path);

    const ReportDecl shipped = findReport(QStringLiteral("incidents-by-type"))->decl;
    ReportDecl walked = shipped;
    std::get<GroupDecl>(walked.body).path = ReadPath::Cursor;
    const ReportDecl all = findReport(QStringLiteral("all-incidents"))->decl;

    std::vector<double> a, b, ratio, entries;
    bool same = true;
    for (int i = 0; i < runs; ++i) {
        const Timed fast = run(*db, shipped);
        const Timed slow = run(*db, walked);
        same = same && fast.recording == slow.recording;
        a.push_back(fast.seconds);
        b.push_back(slow.seconds);
        ratio.push_back(fast.seconds / slow.seconds);
        entries.push_back(run(*db, all).seconds);
    }
    std::printf("%d incidents of %d types, %d runs (medians; the two walks in turn)\n", incidents, types, runs);
    std::printf("incidents by type, store picks each type's rows   %8.3f s\n", median(a));
    std::printf("incidents by type, every incident for every type  %8.3f s\n", median(b));
    std::printf("ratio (pairwise median)                           %8.2fx   (goal at most 0.5x)\n", median(ratio));
    std::printf("same document: %s\n", same ? "yes" : "NO");
    std::printf("every incident with its text (%d entries)          %8.3f s\n", incidents, median(entries));
    return same ? 0 : 1;
}
