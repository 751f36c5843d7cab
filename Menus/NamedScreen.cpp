#include "Menus/NamedScreen.h"

#include <cstring>

#include "Shell/GameTimer.h"

namespace GameMenu {

namespace {

void (*g_control)() = nullptr;
void (*g_render)() = nullptr;
void (*g_drawName)(const char*) = nullptr;

constexpr char kEscape = 27;

}  // namespace

void CNamedScreen::SetFrameHooks(void (*control)(), void (*render)()) {
    g_control = control;
    g_render = render;
}

void CNamedScreen::SetNameDrawer(void (*draw)(const char* name)) { g_drawName = draw; }

void CNamedScreen::OnEnter() {
    m_resourcesLoaded = true;
    // The front end's clock starts afresh at the main menu.
    if (std::strcmp(m_name, "MainMenu") == 0) InitGameTimer();
    SetTimeContext(TIME_CONTEXT_MENUS);
}

void CNamedScreen::Update() {
    if (g_control) g_control();
}

void CNamedScreen::Draw() {
    if (g_render) g_render();
    if (g_drawName) g_drawName(m_name);
}

bool CNamedScreen::OnKeyPressed(const char* text) {
    if (!text || text[0] != kEscape || !m_manager) return false;
    if (std::strcmp(m_name, "MainMenu") == 0) return false;
    return m_manager->ChangeScreen("MainMenu");
}

bool CNamedScreen::OnCharacters(const char* /*text*/) { return false; }

}  // namespace GameMenu
