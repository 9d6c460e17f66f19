// One main() for every test program: a QApplication on the offscreen platform, then GoogleTest.
#include <gtest/gtest.h>
#include <QApplication>
#include "app/corereports.h"
#include "app/helpers.h"
#include "web/servecli.h"

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Pin the date style: month-first with four-digit years, window from 1956.
    tamsel::setDateStyle(tamsel::DateStyle{});
    // The catalogue's reports whose body is a rule of the core layer, as at the program's start.
    tamsel::registerCoreReports();
    // The command line as tamsel-cli has it, the web page's command included.
    tamsel::registerWebCommands();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
