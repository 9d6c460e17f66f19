// The multi-row tabbed page: every caption in view, the current tab's row next to the page.
#include <gtest/gtest.h>
#include "widgets/multirowtabs.h"
#include <QAbstractButton>
#include <QLabel>
#include <QSignalSpy>

using tamsel::MultiRowTabWidget;

TEST(MultiRowTabs, WrapsWholeCaptionsAndKeepsTheCurrentRowNextToThePage)
{
    MultiRowTabWidget tabs;
    // At 400 pixels the nine captions need more than one row, which the later checks on rows
    // depend on.
    tabs.resize(400, 300);
    const QStringList captions = {"Department", "Failure Codes", "Locations", "Priority Codes", "Trades",
                                  "Warranty Types", "Work Orders (Open)", "Closed Work Orders", "Status"};
    for (const auto &c : captions)
        tabs.addTab(new QLabel(c), c);
    tabs.show();
    QSignalSpy changed(&tabs, &MultiRowTabWidget::currentChanged);

    ASSERT_EQ(tabs.count(), captions.size());
    EXPECT_EQ(tabs.currentIndex(), 0);
    for (int i = 0; i < tabs.count(); ++i) {
        EXPECT_EQ(tabs.tabText(i), captions[i]);
        // Each button is at least as wide as its size hint, so no caption is cut.
        EXPECT_GE(tabs.tabButton(i)->width(), tabs.tabButton(i)->sizeHint().width()) << captions[i].toStdString();
    }
    // The largest y of any tab button is the row that sits next to the page.
    auto lowest = [&] {
        int y = 0;
        for (int i = 0; i < tabs.count(); ++i)
            y = std::max(y, tabs.tabButton(i)->y());
        return y;
    };
    EXPECT_EQ(tabs.tabButton(0)->y(), lowest());   // the first tab's row sits on the page

    // Clicking the last tab moves its row down to the page and lifts the first tab's row above it.
    tabs.tabButton(8)->click();
    EXPECT_EQ(tabs.currentIndex(), 8);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(tabs.tabButton(8)->y(), lowest());
    EXPECT_LT(tabs.tabButton(0)->y(), lowest());
    EXPECT_EQ(static_cast<QLabel *>(tabs.currentWidget())->text(), "Status");
    // Setting the index that is already current must not emit currentChanged again.
    tabs.setCurrentIndex(8);   // no change, no signal
    EXPECT_EQ(changed.count(), 1);
}
