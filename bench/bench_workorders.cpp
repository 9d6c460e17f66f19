// The work-orders tab on the large plant (1,000,000 work orders) against the same tab on a
// small plant with the same rows per machine (makeplant at scale 0.01):
//   bench_workorders LARGE SMALL [RUNS]
// 1. the tab shown on "Assign Parts", one move of the equipment navigator to the next machine:
//    the machine's work orders, the parts and labour lines of the first and the parts grid
//    following (50 moves, per move);
// 2. one move to the machine's next work order, its lines and grid following (per move);
// 3. a part charged on a new line through the tab's rule (units typed, item chosen, its field
//    left), then the line deleted through the navigator, its units given back (per pair).
// The runs alternate A B A B ...; the ratio large / small shows whether anything grows with
// the plant.  It writes to both files (every charge is given back).
#include "app/dialogs.h"
#include "app/session.h"
#include "data/tablecursor.h"
#include "equipment/equipscrn.h"
#include "equipment/workorders.h"
#include "equipment/workorderspage_ui.h"
#include "widgets/dbnavigator.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTabWidget>
#include <algorithm>
#include <cstdio>
#include <functional>
#include "benchsupport.h"

using namespace tamsel;
using namespace tamsel::bench;

namespace {


// The screen on the work-orders tab, "Assign Parts" in front.
struct OnParts {
    Tequipmentscreen screen;
    WorkOrdersPage *page;
    explicit OnParts(Database &db) : screen(db), page(screen.page<WorkOrdersPage>())
    {
        screen.show();
        screen.pages()->setCurrentIndex(int(EquipTab::WorkOrders));
        page->subTabs()->setCurrentIndex(int(WorkOrderTab::AssignParts));
        QApplication::processEvents();
    }
    ~OnParts() { screen.hide(); }
};

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_workorders LARGE SMALL [RUNS]\n");
        return 2;
    }
    const int runs = argc > 3 ? std::max(1, atoi(argv[3])) : 7;
    auto large = Database::openSqlite(QString::fromLocal8Bit(argv[1]));
    auto small = Database::openSqlite(QString::fromLocal8Bit(argv[2]));
    ScriptedDialogs dlg;
    setDialogs(&dlg);
    session().Rights.setAll(true);
    for (Database *db : {large.get(), small.get()}) {
        // One stores item to charge, found by its description.
        db->write([&] {
            db->exec("DELETE FROM inventory WHERE inv_number = 'WO-BENCH'");
            db->exec("INSERT INTO inventory (inv_number, inv_short_desc, inv_price, inv_onHand) "
                     "VALUES ('WO-BENCH', 'WO BENCH PART', 2.5, 1000)");
        });
        QSqlQuery q = db->exec("SELECT COUNT(*) FROM workorder");
        q.next();
        std::printf("%lld work orders\n", q.value(0).toLongLong());
    }

    pair("next machine (per move, 50 moves), work orders tab on Assign Parts", runs, [](Database &db) {
        OnParts s(db);
        s.screen.navigator()->click(DbNavigator::First);
        return timed([&] {
                   for (int i = 0; i < 50; ++i)
                       s.screen.navigator()->click(DbNavigator::Next);
               }) /
               50;
    }, *large, *small);

    pair("next work order of the machine (per move), its lines following", runs, [](Database &db) {
        OnParts s(db);
        DbNavigator *orders = s.page->subNavigator(WorkOrderTab::Open);
        orders->click(DbNavigator::First);
        int moves = 0;
        const double ms = timed([&] {
            for (; moves < 20 && orders->click(DbNavigator::Next); ++moves) {
            }
        });
        return moves ? ms / moves : 0.0;
    }, *large, *small);

    pair("a part charged on a new line, then the line deleted (per pair)", runs, [](Database &db) {
        OnParts s(db);
        TableCursor *parts = s.screen.table("woparts");
        TableCursor *inventory = s.screen.table("inventory");
        DbNavigator *nav = s.page->subNavigator(WorkOrderTab::AssignParts);
        return timed([&] {
            for (int i = 0; i < 10; ++i) {
                nav->click(DbNavigator::Insert);
                parts->field("woinvunits").setAsString("2");
                parts->field("woinvsdesc").setAsString("WO BENCH PART");
                chargeChosenItem(*parts, *inventory);
                nav->click(DbNavigator::Delete);
            }
        }) / 10;
    }, *large, *small);

    for (Database *db : {large.get(), small.get()}) {
        QSqlQuery q = db->exec("SELECT inv_onHand FROM inventory WHERE inv_number = 'WO-BENCH'");
        q.next();
        std::printf("stock after every charge was given back: %lld (1000 expected)\n", q.value(0).toLongLong());
    }
    setDialogs(nullptr);
    return 0;
}
