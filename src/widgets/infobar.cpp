#include "widgets/infobar.h"
#include "widgets/fieldlink.h"
#include <QApplication>
#include <QEvent>
#include <QFontMetrics>

namespace tamsel {

namespace {

constexpr int HelpPixels = 16;

// Before the bar paints: the largest font, up to 16 pixels, at which its text fits the
// bar's two lines, so that a long help text is shown whole.
class FitText : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            fit(static_cast<QLabel *>(watched));
        return false;
    }
    static void fit(QLabel *bar)
    {
        const QRect room = bar->contentsRect().adjusted(bar->margin(), bar->margin(), -bar->margin(), -bar->margin());
        QFont f = bar->font();
        for (int px = HelpPixels; px >= 9; --px) {
            f.setPixelSize(px);
            if (QFontMetrics(f).boundingRect(room, Qt::TextWordWrap, bar->text()).height() <= room.height())
                break;
        }
        if (f.pixelSize() != bar->font().pixelSize())
            bar->setFont(f);
    }
};

} // namespace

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
    setTextFormat(Qt::PlainText);
    // A long help text wraps onto a second line (and, if it needs more, is shown in a smaller
    // font) rather than being cut at the window's edge or widening the window.
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setFixedHeight(2 * QFontMetrics(f).lineSpacing() + 2 * margin() + 4);
    installEventFilter(new FitText(this));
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
