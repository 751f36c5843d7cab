#include "Menus/Screens/ExitScreen.h"

#include "Comun/SystemHelpers.h"

namespace GameMenu {

CMenuExitDemo::CMenuExitDemo(IScreenManager* manager) : IScreen("MenuExitDemo", manager) {}

CMenuExitDemo::~CMenuExitDemo() {
    m_sprite.Release();
    m_picture = nullptr;
}

void CMenuExitDemo::Release() {
    m_sprite.Release();
    m_picture = nullptr;
    IScreen::Release();
}

bool CMenuExitDemo::OnEnter() {
    // No background video and no music change: the picture alone.
    m_picture = LoadPackedTexture(kPicture, 8);
    if (!m_picture) MenuLog("GameMenu::CMenuExitDemo::OnEnter", "\"%s\" could not be loaded", kPicture);
    InitMenuSprite(m_sprite, m_picture, 1.0f, 1.0f, 0.0f, 0.0f, 0);
    return true;
}

void CMenuExitDemo::Quit() {
    ShowMouseCursor(false);
    RequestQuit();
}

void CMenuExitDemo::Update() {
    // Only a click counts; the screen stays current, drawing, until the main loop ends.
    if (GetMenuMouse().leftReleased) Quit();
}

void CMenuExitDemo::Draw() {
    BeginMenuFrame();
    if (m_sprite.GetTexture()) Canvas().DrawSprite(m_sprite, nullptr);
    EndMenuFrame();
}

bool CMenuExitDemo::OnKeyPressed(const char* /*key*/) {
    Quit();
    return true;
}

}  // namespace GameMenu
