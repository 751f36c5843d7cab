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

void MANInterfaceManager::CloseCurrentWindow(int /*how*/) {
    ++m_closes;
    if (m_active.empty()) return;
    m_windows[m_active].visible = false;
    m_active.clear();
}

bool MANInterfaceManager::VisualizeWindow(const std::string& name, int mode) {
    if (name.empty()) return false;
    m_windows[name].visible = true;
    if (mode == 1) m_active = name;
    return true;
}

bool MANInterfaceManager::IsWindowVisible(const std::string& name) const {
    const auto it = m_windows.find(name);
    return it != m_windows.end() && it->second.visible;
}

void MANInterfaceManager::SetElementArmy(const std::string& window, const std::string& element, int armyId) {
    m_windows[window].armies[element] = armyId;
}

int MANInterfaceManager::GetElementArmy(const std::string& window, const std::string& element) const {
    const auto w = m_windows.find(window);
    if (w == m_windows.end()) return -1;
    const auto e = w->second.armies.find(element);
    return e == w->second.armies.end() ? -1 : e->second;
}

void MANInterfaceManager::SetComponentText(const std::string& window, const std::string& component, const std::string& text) {
    m_windows[window].texts[component] = text;
}

std::string MANInterfaceManager::GetComponentText(const std::string& window, const std::string& component) const {
    const auto w = m_windows.find(window);
    if (w == m_windows.end()) return {};
    const auto c = w->second.texts.find(component);
    return c == w->second.texts.end() ? std::string() : c->second;
}
