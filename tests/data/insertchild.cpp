// A copy of the program for the tests of several processes writing one file at once:
//   insertchild DB TAG N       adds N rows as fast as it can;
//   insertchild DB --bump N    raises the first stores item's stock on hand by 1, N times,
//                              making a refused change again as a user would;
//   insertchild DB --hold SECONDS  another program that holds the file for writing (an
//                              exclusive lock): says "held" and keeps it until its input ends
//                              or the seconds pass.
#include "data/tablecursor.h"
#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sqlite3.h>
#include <unistd.h>

namespace {

int holdExclusively(const char *path, int seconds)
{
    sqlite3 *h = nullptr;
    if (sqlite3_open_v2(path, &h, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return 1;
    if (sqlite3_exec(h, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; "
                        "CREATE TABLE IF NOT EXISTS held_by_another (x INTEGER);",
                     nullptr, nullptr, nullptr) != SQLITE_OK)
        return 1;
    std::printf("held\n");
    std::fflush(stdout);
    pollfd in{STDIN_FILENO, POLLIN, 0};
    ::poll(&in, 1, seconds * 1000);
    sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(h);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4)
        return 2;
    if (std::strcmp(argv[2], "--hold") == 0)
        return holdExclusively(argv[1], std::atoi(argv[3]));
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
