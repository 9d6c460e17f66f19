/*
 * Implements the BusyObserver callbacks. stillWaiting is polled with the elapsed time and answers
 * whether to keep waiting; waitEnded closes the wait. A wait pushes a wait cursor at its first
 * poll. Once ShowAfterMs has passed, a modal dialog and an arrow cursor are pushed as well, and
 * waitEnded pops both cursors.
 */
#include "app/busywait_ui.h"
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tamsel {

BusyWaitWindow::BusyWaitWindow() = default;

BusyWaitWindow::~BusyWaitWindow()
{
    if (m_waiting)
        waitEnded();
}

bool BusyWaitWindow::stillWaiting(int elapsedMs)
{
    if (!m_waiting) {
        m_waiting = true;
        // A cancel left over from before the wait is cleared only here, at the wait's first poll,
        // so cancel() called between waits has no effect.
        m_cancelled = false;
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    if (elapsedMs >= ShowAfterMs && !m_window) {
        auto *w = new QDialog(QApplication::activeWindow());
        w->setObjectName(QStringLiteral("busywait"));
        w->setWindowTitle(QStringLiteral("Tamsel"));
        w->setWindowModality(Qt::ApplicationModal);
        auto *layout = new QVBoxLayout(w);
        auto *label = new QLabel(QStringLiteral("Waiting for another user..."), w);
        layout->addWidget(label);
        auto *cancel = new QPushButton(QStringLiteral("Cancel"), w);
        cancel->setObjectName(QStringLiteral("busywaitcancel"));
        layout->addWidget(cancel, 0, Qt::AlignHCenter);
        QObject::connect(cancel, &QPushButton::clicked, w, [this] { m_cancelled = true; });
        QObject::connect(w, &QDialog::rejected, w, [this] { m_cancelled = true; });
        QApplication::setOverrideCursor(Qt::ArrowCursor);   // the window's Cancel can be pointed at
        w->show();
        m_window = w;
    }
    // The window stays painted; while it shows, only its Cancel takes input (it is modal).
    QApplication::processEvents(m_window ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    return !m_cancelled;
}

void BusyWaitWindow::waitEnded()
{
    if (!m_waiting)
        return;
    m_waiting = false;
    // Two cursors were pushed when the window showed, so both are restored.
    if (m_window) {
        QApplication::restoreOverrideCursor();
        m_window->hide();
        m_window->deleteLater();
        m_window = nullptr;
    }
    QApplication::restoreOverrideCursor();
}

} // namespace tamsel
