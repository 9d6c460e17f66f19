// The drop-down of a lookup list over a stores table whose every item has a picture,
// against the sqlite3 shell selecting the one listed column:
//   bench_lookup DB [ITEMS] [PICTURE-BYTES] [RUNS]
// DB is made when it does not exist (default 50,000 items with 20,000-byte pictures: about
// 1 GB; pictures of 100 kB would make 5 GB).  Each pair is run in turn, A B A B ..., after
// one warm-up of each, and the medians and the median of the pairwise ratios printed.
#include "data/database.h"
#include "data/lookuplist.h"
#include "data/tablecursor.h"
#include "widgets/dblookupcombo.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>
#include <functional>
#include "benchsupport.h"

using namespace tamsel;
using namespace tamsel::bench;

namespace {

void pair(const char *title, const char *a, const char *b, int runs, const std::function<double()> &fa,
          const std::function<double()> &fb)
{
    fa();
    fb();
    std::vector<double> ta, tb, ratio;
    for (int i = 0; i < runs; ++i) {
        ta.push_back(fa());
        tb.push_back(fb());
        ratio.push_back(ta.back() / tb.back());
    }
    std::printf("%s\n  %-44s median %9.1f ms\n  %-44s median %9.1f ms\n  ratio (pairwise median)                      %9.2fx\n",
                title, a, median(ta), b, median(tb), median(ratio));
}

double shell(const QString &db, const QString &sql)
{
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    p.start(QStringLiteral("sqlite3"), {db, sql});
    if (!p.waitForFinished(600000) || p.exitCode() != 0) {
        std::fprintf(stderr, "sqlite3 failed: %s\n", p.readAllStandardError().constData());
        std::exit(1);
    }
    return t.nsecsElapsed() / 1e6;
}

void makeStores(const QString &path, int items, int pictureBytes)
{
    QElapsedTimer t;
    t.start();
    auto db = Database::createSqlite(path);
    db->exec("PRAGMA synchronous=OFF");
    QRandomGenerator rng(20261214);
    QByteArray picture(pictureBytes, Qt::Uninitialized);
    const int batch = 5000;
    for (int start = 0; start < items; start += batch) {
        db->write([&] {
            QSqlQuery q(db->connection());
            q.prepare("INSERT INTO inventory (inv_number, inv_desc, inv_sup, inv_price, inv_onHand, inv_notes, "
                      "inv_pic, inv_short_desc) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
            for (int i = start; i < std::min(items, start + batch); ++i) {
                // Every picture differs (no two pages alike), as photographs would.
                rng.fillRange(reinterpret_cast<quint32 *>(picture.data()), picture.size() / 4);
                // Numbers are entered in no particular order: the list's order comes from its index.
                const int number = int((qint64(i) * 7919) % items);
                q.bindValue(0, QString("P%1").arg(100000 + number));
                q.bindValue(1, "SPARE PART WITH A LONGER DESCRIPTION OF WHAT IT FITS");
                q.bindValue(2, "ACME SUPPLY");
                q.bindValue(3, 9.5);
                q.bindValue(4, i % 40);
                q.bindValue(5, "KEEP DRY");
                q.bindValue(6, picture);
                q.bindValue(7, QString("PART %1").arg(i, 6, 10, QChar('0')));
                if (!q.exec())
                    throw DbError(q.lastError().text());
            }
        });
    }
    db->exec("PRAGMA wal_checkpoint(TRUNCATE)");
    db->exec("ANALYZE");
    std::printf("made %d stores items with %d-byte pictures in %.1f s (%.0f MB)\n", items, pictureBytes,
                t.elapsed() / 1000.0, QFileInfo(path).size() / 1e6);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_lookup DB [ITEMS] [PICTURE-BYTES] [RUNS]\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const int items = argc > 2 ? std::atoi(argv[2]) : 50000;
    const int pictureBytes = argc > 3 ? std::atoi(argv[3]) : 20000;
    const int runs = argc > 4 ? std::atoi(argv[4]) : 7;
    try {
        if (!QFileInfo::exists(path))
            makeStores(path, items, pictureBytes);
        auto db = Database::openSqlite(path);

        struct Lookup {
            const char *title, *index, *field, *sql;
        };
        const Lookup lookups[] = {
            {"Stores items by number (index invnumber)", "invnumber", "inv_number",
             "SELECT inv_number FROM inventory ORDER BY inv_number, inv_id;"},
            {"Stores items by short description, stored order", "indexname", "inv_short_desc",
             "SELECT inv_short_desc FROM inventory ORDER BY inv_id;"},
        };
        QWidget window;
        window.show();
        for (const Lookup &l : lookups) {
            int entries = 0;
            // A new list each time: the first drop-down reads the table.
            auto dropDown = [&] {
                DbLookupCombo combo(&window);
                combo.setListSource(*db, "inventory", l.index, l.field);
                QElapsedTimer t;
                t.start();
                combo.showPopup();
                QApplication::processEvents();
                const double ms = t.nsecsElapsed() / 1e6;
                combo.hidePopup();
                entries = combo.count();
                return ms;
            };
            pair(l.title, "first drop-down of the lookup list", "sqlite3 shell, the one column", runs, dropDown,
                 [&] { return shell(path, QString::fromLatin1(l.sql)); });

            // The same list dropped down again with nothing changed: not read again.
            DbLookupCombo combo(&window);
            combo.setListSource(*db, "inventory", l.index, l.field);
            combo.showPopup();
            combo.hidePopup();
            std::vector<double> again;
            for (int i = 0; i < runs; ++i) {
                QElapsedTimer t;
                t.start();
                combo.showPopup();
                QApplication::processEvents();
                again.push_back(t.nsecsElapsed() / 1e6);
                combo.hidePopup();
            }
            std::printf("  %-44s median %9.1f ms  (table read %d time(s))\n  entries: %d\n",
                        "drop-down again, nothing changed", median(again), combo.lookupList()->readCount(), entries);
        }

        // For comparison, what listing through a cursor that reads whole rows costs.
        QElapsedTimer t;
        t.start();
        TableCursor c(*db, "inventory", "invnumber");
        c.open();
        int n = 0;
        for (c.first(); !c.eof(); c.next())
            n += c.field("inv_number").asString().isEmpty() ? 0 : 1;
        std::printf("Whole rows through a table cursor (%d rows)           %9.1f ms\n", n, t.nsecsElapsed() / 1e6);
    } catch (const DbError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.text()));
        return 1;
    }
    return 0;
}
