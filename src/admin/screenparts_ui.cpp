/*
 * Shared helpers for the administration screens. One asks for a picture file and stores it in a
 * row through writeThenRun. The other attaches a small event filter to a control so that moving
 * the mouse onto it writes a text into an information-bar label.
 */
#include "admin/screenparts_ui.h"

#include "app/pictures.h"
#include "app/dialogs.h"
#include "widgets/controlrules.h"

#include <QEvent>
#include <QLabel>
#include <QPointer>

namespace tamsel {

bool choosePicture(TableCursor *cursor, const QString &field, const QString &folder)
{
    const QString path = dialogs().openFile(QStringLiteral("Open"), folder, QString());
    // An empty path means the dialog was cancelled; nothing is written.
    if (path.isEmpty())
        return false;
    return writeThenRun(cursor, [&] { storePicture(*cursor, field, path); });
}

namespace {
// The filter is parented to the control, so it lives exactly as long as the control does.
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
        // Returning false lets the Enter event still reach the control.
        return false;
    }
private:
    // QPointer turns null if the bar is destroyed first, so the filter then stops writing.
    QPointer<QLabel> m_bar;
    QString m_text;
};
} // namespace

void setHoverHelp(QWidget *control, QLabel *infoBar, const QString &text)
{
    new HoverHelp(control, infoBar, text);
}

} // namespace tamsel
