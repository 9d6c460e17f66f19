#include "admin/screenparts_ui.h"

#include "app/pictures.h"
#include "app/dialogs.h"
#include "widgets/fieldlink.h"

#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QScreen>

namespace tamsel {

Qt::WindowFlags fixedScreenFlags()
{
    return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
}

QLabel *makeScreenTitle(const QString &text, QWidget *parent)
{
    auto *title = new QLabel(text, parent);
    title->setObjectName(QStringLiteral("sLabel1"));
    title->setAlignment(Qt::AlignCenter);
    QFont f = title->font();
    f.setPointSize(14);
    f.setBold(true);
    title->setFont(f);
    title->setFrameShape(QFrame::StyledPanel);
    title->setMinimumHeight(34);
    return title;
}

void centreOnScreen(QWidget *window)
{
    if (QScreen *s = window->screen())
        window->move(s->availableGeometry().center() - window->rect().center());
}

bool postIfEditing(TableCursor *cursor)
{
    if (!FieldLink::updateRecord(cursor))
        return false;
    return reportErrors([cursor] {
        if (cursor->state() == TableCursor::State::Edit || cursor->state() == TableCursor::State::Insert)
            cursor->post();
    });
}

bool choosePicture(TableCursor *cursor, const QString &field, const QString &folder)
{
    const QString path = dialogs().openFile(QStringLiteral("Open"), folder, QString());
    if (path.isEmpty())
        return false;
    if (!FieldLink::updateRecord(cursor))
        return false;
    return reportErrors([&] { storePicture(*cursor, field, path); });
}

namespace {
class HoverHelp : public QObject {
public:
    HoverHelp(QWidget *control, QLabel *bar, const QString &text) : QObject(control), m_bar(bar), m_text(text)
    {
        control->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Enter && m_bar)
            m_bar->setText(m_text);
        return false;
    }
private:
    QPointer<QLabel> m_bar;
    QString m_text;
};
} // namespace

void setHoverHelp(QWidget *control, QLabel *infoBar, const QString &text)
{
    new HoverHelp(control, infoBar, text);
}

} // namespace tamsel
