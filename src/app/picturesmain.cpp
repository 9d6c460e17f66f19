// tamsel-pictures: writes the pictures the program ships beside it, drawn in code
// (artwork_ui), into a folder; the build runs it and the install takes them from there.
//   tamsel-pictures FOLDER
//     FOLDER/login.png, FOLDER/onarim.jpg      the login screen's two pictures
//     FOLDER/icons/NxN/tamsel.png               the program's icon at 16..256 pixels
#include "app/artwork_ui.h"

#include <QDir>
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: tamsel-pictures FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]) + QLatin1Char('/');
    bool ok = QDir().mkpath(folder);
    ok = ok && tamsel::scenePicture(240, 300, QColor(0x3a, 0x6e, 0xb5)).save(folder + QStringLiteral("login.png"));
    ok = ok && tamsel::scenePicture(240, 300, QColor(0x5b, 0x8f, 0x4a)).save(folder + QStringLiteral("onarim.jpg"), "JPG", 90);
    for (int size : {16, 32, 48, 64, 128, 256}) {
        const QString dir = folder + QStringLiteral("icons/%1x%1/").arg(size);
        ok = ok && QDir().mkpath(dir) && tamsel::programIcon(size).save(dir + QStringLiteral("tamsel.png"));
    }
    if (!ok) {
        std::fprintf(stderr, "tamsel-pictures: the pictures could not be written to %s\n", argv[1]);
        return 1;
    }
    return 0;
}
