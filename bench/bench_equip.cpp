// The equipment screen on the large plant against the same screen on a small plant with the
// same rows per machine (makeplant at scale 0.01: 100 machines, 10,000 work orders):
//   bench_equip LARGE SMALL [RUNS]
// 1. the screen created: its 21 tables opened, the first machine and its detail tabs shown;
// 2. one move of the equipment navigator to the next machine, the eight detail tables and
//    their grids following (50 moves in a row, per move);
// 3. the same moves with the parts-list tab shown and the stores picker open.
// The runs alternate A B A B ...; the ratio large / small shows whether anything grows with
// the plant (goal: about 1x: no whole table is read, only pages and the rows in hand).
#include "app/dialogs.h"
#include "data/tablecursor.h"
#include "equipment/equipscrn.h"
#include "equipment/partslistpage_ui.h"
#include "widgets/dbgrid.h"
#include "widgets/dbnavigator.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include "benchsupport.h"

using namespace tamsel;
using namespace tamsel::bench;

namespace {


// Moves to the next machine `moves` times from the first; the time per move.
double nextMoves(Tequipmentscreen &screen, int moves)
{
    screen.navigator()->click(DbNavigator::First);
    const double ms = timed([&] {
        for (int i = 0; i < moves; ++i)
            screen.navigator()->click(DbNavigator::Next);
    });
    return ms / moves;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_equip LARGE SMALL [RUNS]\n");
        return 2;
    }
    const int runs = argc > 3 ? std::max(1, atoi(argv[3])) : 7;
    auto large = Database::openSqlite(QString::fromLocal8Bit(argv[1]));
    auto small = Database::openSqlite(QString::fromLocal8Bit(argv[2]));
    ScriptedDialogs dlg;
    setDialogs(&dlg);
    {
        QSqlQuery q = large->exec("SELECT COUNT(*) FROM equipment");
        q.next();
        std::printf("%lld machines\n", q.value(0).toLongLong());
    }

    pair("equipment screen created (21 tables opened, first machine shown)", runs, [](Database &db) {
        return timed([&] {
            Tequipmentscreen screen(db);
            screen.resize(1186, 892);
        });
    }, *large, *small);

    pair("next machine (per move, 50 moves), equipment tab shown", runs, [](Database &db) {
        Tequipmentscreen screen(db);
        screen.show();
        QApplication::processEvents();
        const double ms = nextMoves(screen, 50);
        screen.hide();
        return ms;
    }, *large, *small);

    pair("next machine (per move, 50 moves), parts list and stores picker shown", runs, [](Database &db) {
        Tequipmentscreen screen(db);
        screen.show();
        screen.pages()->setCurrentIndex(int(EquipTab::PartsList));
        screen.page<PartsListPage>()->stockNumberEnter();
        QApplication::processEvents();
        const double ms = nextMoves(screen, 50);
        screen.hide();
        return ms;
    }, *large, *small);
    setDialogs(nullptr);
    return 0;
}
