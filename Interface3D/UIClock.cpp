/*
 * Hands out the interface time through one replaceable function pointer, kept non-null so that
 * InterfaceTime can call it unchecked.
 */
#include "Interface3D/UIClock.h"

#include "Services/GameTimer.h"

namespace uInterface {

namespace {

int CampaignTime() { return GetContextTime(TIME_CONTEXT_CAMPAIGN); }

InterfaceClock g_clock = &CampaignTime;

}  // namespace

int InterfaceTime() { return g_clock(); }

void SetInterfaceClock(InterfaceClock clock) { g_clock = clock ? clock : &CampaignTime; }

}  // namespace uInterface
