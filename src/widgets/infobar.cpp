#include "widgets/infobar.h"
#include "widgets/fieldlink.h"
#include <QApplication>

namespace tamsel {

InfoBar::InfoBar(QWidget *parent) : QLabel(parent)
{
    setObjectName("infobar");
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    p.setColor(QPalette::WindowText, Qt::white);
    setPalette(p);
    QFont f("Tahoma");
    f.setPixelSize(16);
    setFont(f);
    setMargin(4);
    setMinimumHeight(28);
    setTextFormat(Qt::PlainText);
    // A long help text is cut at the window's edge rather than widening the window.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    connect(qApp, &QApplication::focusChanged, this, &InfoBar::onFocusChanged);
}

void InfoBar::onFocusChanged(QWidget *, QWidget *now)
{
    if (!now || now->window() != window())
        return;
    const QString help = helpTextOf(now);
    if (!help.isNull())
        setText(help);
}

} // namespace tamsel
