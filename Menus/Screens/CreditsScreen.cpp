/*
 * Hands the credits video to the base screen as its background on entry, while Build makes the
 * title and the back button with its two textures. Draw wraps the base's drawing in one menu
 * frame, and Release drops the textures before the base tears the screen down.
 */
#include "Menus/Screens/CreditsScreen.h"

#include "Services/GameTimer.h"

namespace GameMenu {

namespace {

constexpr int kBackTextId = 11510;
constexpr int kCreditsTitleId = 11525;  // the main menu's credits button

}  // namespace

CMenuCredits::CMenuCredits(IScreenManager* manager) : IScreen("MenuCredits", manager) {}

CMenuCredits::~CMenuCredits() {
    // Virtual dispatch stops at this class in a destructor, so the qualified name states which
    // Release runs.
    CMenuCredits::Release();
}

void CMenuCredits::Release() {
    m_backTexture = nullptr;
    m_backHoveredTexture = nullptr;
    m_backButton = nullptr;
    IScreen::Release();
}

bool CMenuCredits::OnEnter() { return EnterWithBackground(kBackground, kVideo); }

bool CMenuCredits::Build() {
    // The clock starts afresh once per build, not on every entry.
    InitGameTimer();
    SetTimeContext(TIME_CONTEXT_MENUS);
    m_backTexture = LoadMenuTexture("backButton.dds");
    m_backHoveredTexture = LoadMenuTexture("backButtonHovered.dds");
    m_backButton = AddBackButton(m_backTexture, m_backHoveredTexture, kBackTextId,
                                 [this] { OnBack(); });
    SetTitle(MenuText(kCreditsTitleId));
    return true;
}

void CMenuCredits::Draw() {
    BeginMenuFrame();
    IScreen::Draw();
    EndMenuFrame();
}

void CMenuCredits::OnBack() { ChangeScreen("MainMenu"); }

}  // namespace GameMenu
