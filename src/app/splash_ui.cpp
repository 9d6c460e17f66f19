/*
 * Builds the start-up window as one fixed-size panel holding a picture and three centred text
 * labels stacked top to bottom, then shows it on demand. The constructor only creates and lays out
 * the widgets. showAndPaint must be called to place the window in the middle of the primary
 * screen, show it and paint it straight away. It forces the paint and flushes pending events, so
 * the window is drawn even while the caller keeps the event loop busy.
 */
#include "app/splash_ui.h"
#include "app/artwork_ui.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace tamsel {

TSplashForm::TSplashForm(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("SplashForm"));
    setFixedSize(354, 433);

    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("sPanel1"));
    // The panel covers the whole fixed window, so its gradient and border are the window's own
    // background.
    panel->setGeometry(0, 0, 354, 433);
    panel->setAutoFillBackground(true);
    // The selector #sPanel1 only matches because of the object name set just above; renaming one
    // without the other loses the gradient and border.
    panel->setStyleSheet(QStringLiteral(
        "#sPanel1 { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #2d5fa8, stop:1 #12305e);"
        " border: 2px solid #0b1f40; }"
        "QLabel { color: white; background: transparent; }"));

    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(16, 24, 16, 20);
    auto *picture = new QLabel(panel);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setPixmap(splashPicture(220, 220));
    picture->setAlignment(Qt::AlignCenter);
    auto *maker = new QLabel(QStringLiteral("Brankel Software presents"), panel);
    maker->setObjectName(QStringLiteral("sLabel1"));
    maker->setAlignment(Qt::AlignCenter);
    QFont mf(QStringLiteral("Palatino Linotype"));
    mf.setPixelSize(16);
    mf.setItalic(true);
    maker->setFont(mf);
    auto *product = new QLabel(QStringLiteral("Tamsel"), panel);
    product->setObjectName(QStringLiteral("sLabel2"));
    product->setAlignment(Qt::AlignCenter);
    QFont pf(QStringLiteral("Palatino Linotype"));
    pf.setStyleHint(QFont::Serif);
    pf.setPixelSize(48);
    pf.setItalic(true);
    pf.setBold(true);
    product->setFont(pf);
    auto *loading = new QLabel(QStringLiteral("Loading..."), panel);
    loading->setObjectName(QStringLiteral("sLabel3"));
    loading->setAlignment(Qt::AlignCenter);
    QFont lf;
    lf.setPixelSize(14);
    loading->setFont(lf);

    // Stretch factor 1 gives the picture all the spare height, so the three text labels keep their
    // natural heights below it.
    layout->addWidget(picture, 1);
    layout->addWidget(maker);
    layout->addWidget(product);
    layout->addWidget(loading);
}

void TSplashForm::showAndPaint()
{
    // With no primary screen the window keeps its default position.
    if (QScreen *s = QApplication::primaryScreen()) {
        const QRect area = s->availableGeometry();
        // Centre on centre. For example, an available area whose centre is (960,520) and a rect
        // whose centre is (176,216) give a top-left corner of (784,304).
        move(area.center() - rect().center());
    }
    show();
    // repaint paints now rather than at the next event-loop pass, and processEvents then delivers
    // what showing queued.
    repaint();
    QApplication::processEvents();
}

} // namespace tamsel
