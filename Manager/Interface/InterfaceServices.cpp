/*
 * Holds one replaceable services pointer and a fallback object behind it.
 */
#include "Manager/Interface/InterfaceServices.h"

namespace {
IMANInterfaceServices g_defaults;
IMANInterfaceServices* g_services = nullptr;
}  // namespace

// Chosen on each call, so a kept reference misses a later Set().
IMANInterfaceServices& MANInterfaceServices::Get() { return g_services ? *g_services : g_defaults; }
void MANInterfaceServices::Set(IMANInterfaceServices* services) { g_services = services; }
