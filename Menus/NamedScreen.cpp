#include "Menus/NamedScreen.h"

#include <cstring>

#include "Engine/Render/Frame.h"
#include "Engine/Render/TextFont.h"
#include "Engine/Render/Video.h"
#include "Shell/GameTimer.h"

namespace GameMenu {

namespace {

void (*g_control)() = nullptr;
void (*g_render)() = nullptr;

constexpr char kEscape = 27;

}  // namespace

void CNamedScreen::SetFrameHooks(void (*control)(), void (*render)()) {
    g_control = control;
    g_render = render;
}

void CNamedScreen::OnEnter() {
    m_resourcesLoaded = true;
    // The front end's clock starts afresh at the main menu.
    if (std::strcmp(m_name, "MainMenu") == 0) InitGameTimer();
    SetTimeContext(TIME_CONTEXT_MENUS);
}

void CNamedScreen::Update() {
    if (g_control) g_control();
}

// The frame render leaves the menus' frame open: the screen draws its name and ends it.
void CNamedScreen::Draw() {
    if (g_render) g_render();
    C_Video& video = C_Video::GetInstance();
    if (!video.IsCreated()) return;
    const int width = video.GetViewportWidth();
    const int height = video.GetViewportHeight();
    S3D::TextFontManager* fonts = S3D::TextFontManager::GetInstance();
    TRefPtr<S3D::TextFont> font =
        fonts->GetFont(video.GetDevice(), "Verdana", NameFontHeight(height), S3D::TEXTFONT_BOLD);
    BeginFrame();
    fonts->DrawTextCentered(video.GetDevice(), 0, 0, width, height, m_name, 0xFFFFFFFFu, font.Get(), true);
    EndFrameScene();
    PresentFrame();
}

bool CNamedScreen::OnKeyPressed(const char* text) {
    if (!text || text[0] != kEscape || !m_manager) return false;
    if (std::strcmp(m_name, "MainMenu") == 0) return false;
    return m_manager->ChangeScreen("MainMenu");
}

bool CNamedScreen::OnCharacters(const char* /*text*/) { return false; }

}  // namespace GameMenu
