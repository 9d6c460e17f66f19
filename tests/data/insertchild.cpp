// A copy of the program that adds rows as fast as it can: insertchild DB TAG N.
// Used by the test of several processes posting to one file at once.
#include "data/tablecursor.h"
#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4)
        return 2;
    try {
        auto db = tamsel::Database::openSqlite(QString::fromLocal8Bit(argv[1]));
        tamsel::TableCursor c(*db, "exception", "primaryindex");
        c.open();
        const QString tag = QString::fromLocal8Bit(argv[2]);
        const int n = atoi(argv[3]);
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
