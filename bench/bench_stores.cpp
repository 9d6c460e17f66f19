// The stores screens on 50,000 items, side by side in one run:
//   bench_stores FOLDER [ITEMS] [PICTURE_BYTES]
// Two stores are made in FOLDER (once): every item with a picture (8 kB by default), and
// the same items with none.  Each measure runs on both in turn, A B A B ...; the ratio
// "with pictures / without" shows whether the pictures are read (goal: about 1x):
// 1. the inventory screen created (its tables opened, the first item shown);
// 2. a find by short description, then 50 moves of the navigator;
// 3. the stock-adjustment grid scrolled through 5,000 rows, a page at a time.
#include "app/dialogs.h"
#include "data/tablecursor.h"
#include "stores/inventoryscrn.h"
#include "stores/stockadjustscrn.h"
#include "widgets/dbgrid.h"
#include "widgets/dbnavigator.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <algorithm>
#include <cstdio>
#include <functional>
#include "benchsupport.h"

using namespace tamsel;
using namespace tamsel::bench;

namespace {

void makeStores(const QString &path, int items, int pictureBytes)
{
    if (QFile::exists(path))
        return;
    auto db = Database::createSqlite(path);
    QByteArray picture(pictureBytes, '\0');
    for (int i = 0; i < picture.size(); ++i)
        picture[i] = char((i * 7919) & 0xff);
    db->write([&] {
        QSqlQuery q(db->connection());
        q.prepare("INSERT INTO inventory (inv_number, inv_short_desc, inv_desc, inv_onhand, inv_min, inv_max, inv_pic) "
                  "VALUES (?, ?, ?, ?, 2, 20, ?)");
        for (int i = 0; i < items; ++i) {
            q.bindValue(0, QString::number(100000 + i));
            q.bindValue(1, QString("PART %1 %2").arg(QChar('A' + i % 26)).arg(i));
            q.bindValue(2, QString("LONG DESCRIPTION OF PART %1").arg(i));
            q.bindValue(3, i % 50);
            q.bindValue(4, pictureBytes > 0 ? QVariant(picture) : QVariant());
            if (!q.exec())
                throw DbError("could not fill the stores");
        }
    });
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_stores FOLDER [ITEMS] [PICTURE_BYTES]\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const int items = argc > 2 ? atoi(argv[2]) : 50000;
    const int pictureBytes = argc > 3 ? atoi(argv[3]) : 8192;
    const QString withPath = folder + QString("/stores-%1-pictures.ABS").arg(items);
    const QString withoutPath = folder + QString("/stores-%1-plain.ABS").arg(items);
    makeStores(withPath, items, pictureBytes);
    makeStores(withoutPath, items, 0);
    auto withPictures = Database::openSqlite(withPath);
    auto without = Database::openSqlite(withoutPath);
    ScriptedDialogs dlg;
    setDialogs(&dlg);
    std::printf("%d stores items, pictures of %d bytes\n", items, pictureBytes);

    pair("inventory screen created (tables opened, first item shown)", 9, [](Database &db) {
        return timed([&] { Tinventoryscreen screen(db); });
    }, *withPictures, *without, "every item with a picture", "no pictures");

    pair("find by short description, then 50 navigator moves", 9, [&dlg](Database &db) {
        Tinventoryscreen screen(db);
        return timed([&] {
            dlg.inputAnswers.push_back(QString("PART M"));
            screen.sSpeedButton3Click();
            for (int i = 0; i < 25; ++i)
                screen.navigator()->click(DbNavigator::Next);
            for (int i = 0; i < 25; ++i)
                screen.navigator()->click(DbNavigator::Prior);
        });
    }, *withPictures, *without, "every item with a picture", "no pictures");

    pair("stock-adjustment grid scrolled through 5,000 rows", 5, [](Database &db) {
        Tstockadjustscreen screen(db);
        screen.resize(604, 516);
        DbGridModel *model = screen.grid()->gridModel();
        return timed([&] {
            for (int row = 0; row < 5000; row += 32)
                model->data(model->index(row, 1), Qt::DisplayRole);
        });
    }, *withPictures, *without, "every item with a picture", "no pictures");
    setDialogs(nullptr);
    return 0;
}
