// The equipment tree on a large plant, each figure against its limit in the same run:
//   bench_equiptree [FOLDER] [MACHINES] [PARTS-PER-MACHINE] [RUNS] [SCALE]
// (default 10,000 machines with 5 components each: 60,000 outline lines).
// 1. Writing equiplist.txt from the tables against the sqlite3 shell selecting the same rows
//    (goal: at most 2x).
// 2. Loading the outline into the search tree view against loading the same lines into a
//    plain tree widget with no filter (the limit).
// 3. Search keystrokes on the same outline and on one SCALE times larger (MACHINES x SCALE,
//    made in memory: 600,000 lines by default): the box's text set, the tree narrowed, expanded
//    and painted, for each kind of keystroke: a first letter from the whole plant, longer
//    words typed on, a letter taken back, a text found nowhere, a letter every component
//    holds (the whole plant expanded, the worst case) and the search cleared.  Goal: each
//    within 16 ms (one frame) on the outline, and on the larger one at most 10 times that.
#include "data/database.h"
#include "equipment/lumoSearchTreeview.h"
#include "equipment/outline.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <functional>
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

std::pair<double, double> pair(const char *title, const char *a, const char *b, int runs,
                               const std::function<double()> &fa, const std::function<double()> &fb)
{
    fa();
    fb();
    std::vector<double> ta, tb, ratio;
    for (int i = 0; i < runs; ++i) {
        ta.push_back(fa());
        tb.push_back(fb());
        ratio.push_back(ta.back() / tb.back());
    }
    std::printf("%s\n  %-44s median %9.1f ms\n  %-44s median %9.1f ms\n  ratio (pairwise median)%27s %6.2fx\n", title,
                a, median(ta), b, median(tb), "", median(ratio));
    return {median(ta), median(tb)};
}

void makePlant(const QString &path, int machines, int parts)
{
    auto db = Database::createSqlite(path);
    db->exec("PRAGMA synchronous=OFF");
    const char *kinds[] = {"BEARING", "MOTOR", "GEARBOX", "BELT", "SEAL KIT", "COUPLING", "PUMP HEAD"};
    db->write([&] {
        QSqlQuery e(db->connection()), p(db->connection());
        e.prepare("INSERT INTO equipment (equipcode, description, location) VALUES (?, ?, ?)");
        p.prepare("INSERT INTO partslist (equipid, equipcode, equippart, stocknumber) VALUES (?, ?, ?, ?)");
        for (int m = 1; m <= machines; ++m) {
            const QString code = QString("EQ%1").arg(m, 5, 10, QChar('0'));
            e.addBindValue(code);
            e.addBindValue(QString("MACHINE %1 LINE %2").arg(m, 5, 10, QChar('0')).arg(m % 12));
            e.addBindValue(QString("HALL %1").arg(m % 7));
            if (!e.exec())
                throw DbError(e.lastError().text());
        }
        // Parts entered machine by machine in turn, as a plant would fill them in over time.
        for (int k = 0; k < parts; ++k)
            for (int m = 1; m <= machines; ++m) {
                p.addBindValue(m);
                p.addBindValue(QString("EQ%1").arg(m, 5, 10, QChar('0')));
                p.addBindValue(QString("%1 %2").arg(kinds[(m + k) % 7]).arg(m * 10 + k));
                p.addBindValue(QString::number(100000 + (m * 7 + k) % 50000));
                if (!p.exec())
                    throw DbError(p.lastError().text());
            }
    });
}

// The limit for a load: the same lines into a plain tree widget, each under the last node of
// the level above, no filter, no storage.
double plainLoad(QTreeWidget &plain, const QString &file)
{
    QElapsedTimer t;
    t.start();
    const QStringList lines = readOutlineFile(file);
    plain.setUpdatesEnabled(false);
    plain.clear();
    QList<QTreeWidgetItem *> top;
    std::vector<QTreeWidgetItem *> lastAt;
    for (const QString &line : lines) {
        const int level = outlineLevel(line);
        auto *item = new QTreeWidgetItem(QStringList{line.mid(level)});
        if (level == 0 || lastAt.empty())
            top << item, lastAt.assign(1, item);
        else {
            lastAt.resize(size_t(std::min<int>(level, int(lastAt.size()))));
            lastAt.back()->addChild(item);
            lastAt.push_back(item);
        }
    }
    plain.addTopLevelItems(top);
    plain.setUpdatesEnabled(true);
    plain.viewport()->repaint();
    return t.nsecsElapsed() / 1e6;
}


// The outline makePlant's tables give, made in memory (an outline file holds at most
// MaxOutlineLines lines, so the larger outline goes straight into the tree's lines).
QStringList plantLines(int machines, int parts)
{
    const char *kinds[] = {"BEARING", "MOTOR", "GEARBOX", "BELT", "SEAL KIT", "COUPLING", "PUMP HEAD"};
    QStringList lines;
    lines.reserve(qsizetype(machines) * (parts + 1));
    for (int m = 1; m <= machines; ++m) {
        lines << machineLineText(QString("EQ%1").arg(m, 5, 10, QChar('0')),
                                 QString("MACHINE %1 LINE %2").arg(m, 5, 10, QChar('0')).arg(m % 12));
        for (int k = 0; k < parts; ++k)
            lines << componentLineText(QString("%1 %2").arg(kinds[(m + k) % 7]).arg(m * 10 + k),
                                       QString::number(100000 + (m * 7 + k) % 50000));
    }
    return lines;
}

// A keystroke: the box holds `from`, then `to` is typed.
struct Keystroke {
    const char *what, *from, *to;
};

std::vector<Keystroke> keystrokeKinds()
{
    return {
        {"first letter 'b' (whole plant to 'b')", "", "b"},
        {"'be' typed on from 'b'", "b", "be"},
        {"'bear' typed on from 'bea'", "bea", "bear"},
        {"'bearing 4' typed on from 'bearing '", "bearing ", "bearing 4"},
        {"'bearing 4242' typed on (one leaf)", "bearing 424", "bearing 4242"},
        {"'bea' taken back from 'bear'", "bear", "bea"},
        {"found nowhere: 'z' from the whole plant", "", "z"},
        {"found nowhere: 'bearing 42z' typed on", "bearing 42", "bearing 42z"},
        {"every component: ']' from the whole plant", "", "]"},
        {"cleared from 'b' (whole plant)", "b", ""},
        {"cleared from ']' (whole plant)", "]", ""},
        {"cleared from 'z' (whole plant)", "z", ""},
    };
}

// The median milliseconds of each keystroke on the plant's outline, shown in a window as the
// equipment tree screen shows it, one machine in ten left open on the whole outline.
std::vector<double> keystrokes(int machines, int parts, int runs, const std::vector<Keystroke> &kinds)
{
    QWidget window;
    window.resize(615, 747);
    auto *box = new QLineEdit(&window);
    box->setGeometry(8, 8, 600, 24);
    auto *tree = new TLumoSearchTreeview(&window);
    tree->setGeometry(8, 40, 600, 650);
    tree->setSearchBox(box);
    window.show();
    QElapsedTimer load;
    load.start();
    tree->TreeviewStorage = plantLines(machines, parts);
    tree->LoadTreeFromStorage(QString());
    for (int i = 0; i < tree->topLevelItemCount(); i += 10)
        tree->topLevelItem(i)->setExpanded(true);
    tree->viewport()->repaint();
    std::printf("  %lld lines shown in %.0f ms\n", qlonglong(tree->TreeviewStorage.size()), load.nsecsElapsed() / 1e6);
    std::vector<double> result;
    for (const Keystroke &k : kinds) {
        std::vector<double> times;
        for (int i = 0; i <= runs; ++i) {
            box->setText(QString::fromLatin1(k.from));
            QApplication::processEvents();
            tree->viewport()->repaint();
            const double ms = timed([&] {
                box->setText(QString::fromLatin1(k.to));
                tree->viewport()->repaint();
            });
            if (i > 0)   // the first warms up
                times.push_back(ms);
        }
        result.push_back(median(times));
    }
    box->setText(QString());
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QTemporaryDir tmp;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : tmp.path();
    const int machines = argc > 2 ? std::atoi(argv[2]) : 10000;
    const int parts = argc > 3 ? std::atoi(argv[3]) : 5;
    const int runs = argc > 4 ? std::atoi(argv[4]) : 7;
    const int scale = argc > 5 ? std::max(1, std::atoi(argv[5])) : 10;   // the larger outline: MACHINES x SCALE
    const QString path = folder + QString("/tree-%1x%2.ABS").arg(machines).arg(parts);
    if (!QFile::exists(path)) {
        QElapsedTimer t;
        t.start();
        makePlant(path, machines, parts);
        std::printf("made %s (%d machines, %d parts each) in %.1f s\n", qPrintable(path), machines, parts,
                    t.elapsed() / 1000.0);
    }
    auto db = Database::openSqlite(path);
    const QString outline = folder + "/equiplist.txt";

    // 1. Writing the outline.
    qint64 lines = 0;
    const QString sql = "SELECT e.equipid, e.equipcode, e.description, p.equippart, p.stocknumber, p.rowid "
                        "FROM equipment e LEFT JOIN partslist p ON p.equipid = e.equipid ORDER BY e.equipid, p.rowid;";
    pair("Writing equiplist.txt", "outline written (query, lines, UTF-16 file)", "sqlite3 shell, same rows", runs,
         [&] {
             QElapsedTimer t;
             t.start();
             const OutlineCount n = writeEquipmentOutline(*db, outline);
             lines = n.machines + n.components;
             return t.nsecsElapsed() / 1e6;
         },
         [&] { return runProcess("sqlite3", {path, sql}); });
    std::printf("  outline lines: %lld, file %lld bytes\n", lines, QFile(outline).size());

    // 2. Loading, against a plain tree widget.
    QWidget window;
    window.resize(615, 747);
    auto *box = new QLineEdit(&window);
    box->setGeometry(8, 8, 600, 24);
    auto *tree = new TLumoSearchTreeview(&window);
    tree->setGeometry(8, 40, 600, 650);
    tree->setSearchBox(box);
    auto *plain = new QTreeWidget(&window);
    plain->setHeaderHidden(true);
    plain->setGeometry(8, 40, 600, 650);
    plain->hide();
    window.show();
    QApplication::processEvents();
    pair("Loading the outline", "search tree view LoadFromFile", "plain tree widget, same lines, no filter", runs,
         [&] {
             QElapsedTimer t;
             t.start();
             tree->LoadFromFile(outline);
             tree->viewport()->repaint();
             return t.nsecsElapsed() / 1e6;
         },
         [&] { return plainLoad(*plain, outline); });
    plain->clear();

    window.hide();

    // 3. Keystrokes, on the outline and on one ten times larger.
    std::printf("Search keystrokes (the box's text set from the text before it, the tree narrowed, expanded and "
                "painted; medians of %d runs)\n",
                runs);
    const std::vector<Keystroke> kinds = keystrokeKinds();
    const std::vector<double> small = keystrokes(machines, parts, runs, kinds);
    const std::vector<double> large = keystrokes(machines * scale, parts, runs, kinds);
    std::printf("  %-46s %12s %12s %8s\n", "keystroke", QString("%L1 lines").arg(machines * (parts + 1)).toUtf8().constData(),
                QString("%L1 lines").arg(qint64(machines) * scale * (parts + 1)).toUtf8().constData(), "ratio");
    bool met = true;
    for (size_t k = 0; k < kinds.size(); ++k) {
        const double ratio = large[k] / std::max(small[k], 1e-6);
        const bool ok = small[k] <= 16.0 && ratio <= scale;
        met = met && ok;
        std::printf("  %-46s %9.2f ms %9.2f ms %7.1fx%s\n", kinds[k].what, small[k], large[k], ratio, ok ? "" : "  (over)");
    }
    std::printf("  limits: 16 ms a keystroke on the outline, at most %dx that on %d times the lines: %s\n", scale, scale,
                met ? "met" : "not met");
    return 0;
}
