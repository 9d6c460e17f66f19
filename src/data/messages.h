#pragma once
// How the data layer words a message for the process it runs in: the program's screens keep
// what was typed when a write fails, the command line has no screen to speak of.

namespace tamsel {

// Set once at the start of tamsel-cli: messages then never speak of what stays on a screen.
void setMessagesWithoutScreens(bool withoutScreens);
bool messagesWithoutScreens();

} // namespace tamsel
