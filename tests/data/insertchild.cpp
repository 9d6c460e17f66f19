// A copy of the program for the tests of several processes writing one file at once:
//   insertchild DB TAG N       adds N rows as fast as it can;
//   insertchild DB --bump N    raises the first stores item's stock on hand by 1, N times,
//                              making a refused change again as a user would.
#include "data/tablecursor.h"
#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4)
        return 2;
    try {
        auto db = tamsel::Database::open(QString::fromLocal8Bit(argv[1]));
        const QString tag = QString::fromLocal8Bit(argv[2]);
        const int n = atoi(argv[3]);
        if (tag == "--bump") {
            tamsel::TableCursor c(*db, "inventory", "invnumber");
            c.open();
            for (int i = 0; i < n; ++i) {
                for (int attempt = 0;; ++attempt) {
                    if (attempt > 1000)
                        return 3;
                    c.edit();
                    c.field("inv_onhand").setAsInteger(c.field("inv_onhand").asInteger() + 1);
                    try {
                        c.post();
                        break;
                    } catch (const tamsel::DbError &) {
                        c.cancel();   // shows the row as it is now; make the change again
                    }
                }
            }
            return 0;
        }
        tamsel::TableCursor c(*db, "exception", "primaryindex");
        c.open();
        for (int i = 0; i < n; ++i) {
            c.insert();
            c.field("excep_thing").setAsString(tag);
            c.field("excep_where").setAsString(QString::number(i));
            c.post();
        }
    } catch (const tamsel::DbError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.text()));
        return 1;
    }
    return 0;
}
