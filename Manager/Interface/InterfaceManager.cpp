#include "Manager/Interface/InterfaceManager.h"

namespace {
MANInterfaceManager* g_interface = nullptr;
}

MANInterfaceManager* MANInterfaceManager::GetInstancePtr() {
    if (!g_interface) g_interface = new MANInterfaceManager();
    return g_interface;
}

bool MANInterfaceManager::IsCreated() { return g_interface != nullptr; }

void MANInterfaceManager::ReleaseInstance() {
    delete g_interface;
    g_interface = nullptr;
}
