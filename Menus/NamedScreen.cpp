#include "Menus/NamedScreen.h"

#include "Menus/Screens.h"

#include <cstring>

#include "Engine/Render/Frame.h"
#include "Engine/Render/TextFont.h"
#include "Engine/Render/Video.h"
#include "Config/Config.h"
#include "Services/GameTimer.h"

namespace GameMenu {

namespace {

void (*g_control)() = nullptr;
void (*g_render)() = nullptr;

constexpr unsigned char kEscape = 27;
// Virtual-key codes as the typed text carries them.
constexpr unsigned char kKeyLeft = 0x25;
constexpr unsigned char kKeyRight = 0x27;
constexpr unsigned char kKeyB = 'B';
constexpr unsigned char kKeyC = 'C';

// The layer that the configuration's interface mode asks for next.
constexpr int kInterfaceCampaign = 0;
constexpr int kInterfaceBattle = 1;

// The game states run the layer the interface mode names; one still naming the menus would send
// the new state straight back here.
bool StartGame(IScreenManager* manager, int interfaceMode, const char* state) {
    C_Config::GetInstancePtr()->INTERFACE_MODE = interfaceMode;
    return manager->ChangeScreen(state);
}

bool IsMainMenu(const char* name) { return std::strcmp(name, "MainMenu") == 0; }

// The screen before or after this one in the creation order, wrapping round.
const char* NeighbourScreen(const char* name, int step) {
    int index = 0;
    for (int i = 0; i < kMenuScreenCount; ++i)
        if (std::strcmp(kMenuScreenNames[i], name) == 0) index = i;
    return kMenuScreenNames[(index + step + kMenuScreenCount) % kMenuScreenCount];
}

}  // namespace

void CNamedScreen::SetFrameHooks(void (*control)(), void (*render)()) {
    g_control = control;
    g_render = render;
}

void CNamedScreen::OnEnter() {
    m_resourcesLoaded = true;
    // The front end's clock starts afresh at the main menu.
    if (IsMainMenu(m_name)) InitGameTimer();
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
    TRefPtr<S3D::TextFont> hintFont = fonts->GetFont(video.GetDevice(), "Verdana", NameFontHeight(height) * 3 / 4, 0);
    const char* hint = IsMainMenu(m_name) ? "C: campaign    B: battle    Left/Right: other screens"
                                          : "Esc: main menu    Left/Right: other screens";
    BeginFrame();
    fonts->DrawTextCentered(video.GetDevice(), 0, 0, width, height, m_name, 0xFFFFFFFFu, font.Get(), true);
    fonts->DrawTextCentered(video.GetDevice(), 0, height * 3 / 4, width, height, hint, 0xFFA0A0A0u, hintFont.Get(),
                            false);
    EndFrameScene();
    PresentFrame();
}

// Until the real menus land, the keys walk the screens so that every one can be reached, and the
// main menu starts the campaign or a battle.
bool CNamedScreen::OnKeyPressed(const char* text) {
    if (!text || !m_manager) return false;
    const unsigned char key = static_cast<unsigned char>(text[0]);
    switch (key) {
    case kEscape:
        return !IsMainMenu(m_name) && m_manager->ChangeScreen("MainMenu");
    case kKeyLeft:
        return m_manager->ChangeScreen(NeighbourScreen(m_name, -1));
    case kKeyRight:
        return m_manager->ChangeScreen(NeighbourScreen(m_name, +1));
    case kKeyC:
        return IsMainMenu(m_name) && StartGame(m_manager, kInterfaceCampaign, "GAME_MGR");
    case kKeyB:
        return IsMainMenu(m_name) && StartGame(m_manager, kInterfaceBattle, "GAME_RTS");
    default:
        return false;
    }
}

bool CNamedScreen::OnCharacters(const char* /*text*/) { return false; }

}  // namespace GameMenu
