// The waiting window: a busy cursor at once, the window after about a second, Cancel gives up.
#include <gtest/gtest.h>
#include "app/busywait_ui.h"
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

using namespace tamsel;

TEST(BusyWait, WindowAfterASecondAndCancelGivesUp)
{
    BusyWaitWindow w;
    // The wait cursor is set on the first call, before any window exists.
    EXPECT_TRUE(w.stillWaiting(0));
    EXPECT_EQ(w.window(), nullptr);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // At 400 ms, short of ShowAfterMs, still no window is shown.
    EXPECT_TRUE(w.stillWaiting(400));
    EXPECT_EQ(w.window(), nullptr);

    // Once past ShowAfterMs the window appears, while waiting still goes on.
    EXPECT_TRUE(w.stillWaiting(BusyWaitWindow::ShowAfterMs + 10));
    ASSERT_NE(w.window(), nullptr);
    EXPECT_TRUE(w.window()->isVisible());
    EXPECT_EQ(w.window()->findChild<QLabel *>()->text(), "Waiting for another user...");
    auto *cancel = w.window()->findChild<QPushButton *>("busywaitcancel");
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text(), "Cancel");
    cancel->click();
    // After Cancel, stillWaiting returns false whatever time is passed in.
    EXPECT_FALSE(w.stillWaiting(1500));

    // waitEnded removes the window and restores the cursor.
    w.waitEnded();
    EXPECT_EQ(w.window(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // The next wait starts afresh.
    EXPECT_TRUE(w.stillWaiting(0));
    w.waitEnded();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}
