/*
 * Keeps one process-wide atomic flag saying whether data-layer messages should avoid speaking of
 * screens.
 */
#include "data/messages.h"
#include <atomic>

namespace tamsel {

namespace {
std::atomic<bool> g_withoutScreens{false};
}

void setMessagesWithoutScreens(bool withoutScreens) { g_withoutScreens = withoutScreens; }
bool messagesWithoutScreens() { return g_withoutScreens; }

} // namespace tamsel
