#pragma once
// Every screen built so far, registered with the screen registry (app/screens.h) under the
// screen it is; the program creates them in the start-up order.

namespace tamsel {

void registerAllScreens();

} // namespace tamsel
