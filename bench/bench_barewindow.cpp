// The least a Qt Widgets program does to start: the application, one window shown, the event
// loop entered and left at once.  bench_startup measures the program's empty start against
// it; it links Qt Widgets alone.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QTimer>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setCentralWidget(new QLabel(QStringLiteral("Tamsel"), &window));
    window.resize(800, 600);
    window.show();
    QTimer::singleShot(0, &app, &QApplication::quit);
    return QApplication::exec();
}
