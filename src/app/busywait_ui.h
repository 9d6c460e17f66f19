#pragma once
// What the user sees while a write waits for another copy of the program that holds the
// database: a busy cursor at once, and after about a second a small window, "Waiting for
// another user...", whose Cancel gives the wait up (the write then fails as busy and the
// edit stays for retry).

#include "data/database.h"
#include <QPointer>

class QDialog;

namespace tamsel {

class BusyWaitWindow : public BusyObserver {
public:
    BusyWaitWindow();
    ~BusyWaitWindow() override;
    bool stillWaiting(int elapsedMs) override;
    void waitEnded() override;

    static constexpr int ShowAfterMs = 1000;
    QDialog *window() const { return m_window; }   // while shown; for tests
    void cancel() { m_cancelled = true; }

private:
    bool m_waiting = false;
    bool m_cancelled = false;
    QPointer<QDialog> m_window;
};

} // namespace tamsel
