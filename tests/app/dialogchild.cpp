// A copy of the program for the test of a file dialog beside other copies:
//   dialogchild DB
// opens the database as the inventory screen does, opens the picture dialog on the database's
// folder, lets it list the folder and cancels it, prints "listed", waits for a line on its
// standard input, then adds 5 to the on-hand figure of stores item 1001, prints "done" and
// exits.
#include "app/qtdialogs_ui.h"
#include "data/tablecursor.h"
#include "stores/stockadjust.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QTimer>
#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 2)
        return 2;
    try {
        auto db = tamsel::Database::open(QString::fromLocal8Bit(argv[1]));
        tamsel::TableCursor inventory(*db, "inventory", "invnumber");
        tamsel::TableCursor exception(*db, "exception", "primaryindex");
        inventory.open();
        exception.open();

        QElapsedTimer shown;
        QTimer cancel;
        QObject::connect(&cancel, &QTimer::timeout, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            if (!shown.isValid())
                shown.start();
            if (shown.elapsed() > 2000)
                dialog->reject();
        });
        cancel.start(50);
        tamsel::QtDialogs().openFile("Select the picture", QFileInfo(QString::fromLocal8Bit(argv[1])).absolutePath(),
                                     QString());
        cancel.stop();
        std::printf("listed\n");
        std::fflush(stdout);

        std::string line;
        std::getline(std::cin, line);
        if (!inventory.findKey("1001"))
            return 4;
        tamsel::adjustStock(inventory, exception, tamsel::StockFigure::OnHand, 5, "COPY A");
        std::printf("done\n");
        std::fflush(stdout);
    } catch (const tamsel::DbError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.text()));
        return 1;
    }
    return 0;
}
