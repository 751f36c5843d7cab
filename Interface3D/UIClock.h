// The time the interface animates by: the campaign clock context in milliseconds. Tools and tests
// install a clock of their own so that every animation step is exact.
#pragma once

namespace uInterface {

using InterfaceClock = int (*)();

// Milliseconds of the installed clock (the campaign time context by default).
int InterfaceTime();
// Null puts the campaign clock back.
void SetInterfaceClock(InterfaceClock clock);

}  // namespace uInterface
