/*
 * Builds a menu page from the kChoices table: InitLayout works out where the column starts, Build
 * makes one button per entry, and a click changes to the screen named there. Release and the
 * destructor both drop the textures.
 */
#include "Menus/SinglePlayer/SinglePlayerHub.h"

#include "Menus/Framework/MenuServices.h"
#include "Services/GameTimer.h"

namespace GameMenu {

CMenuSinglePlayer::CMenuSinglePlayer(IScreenManager* manager) : IScreen(kName, manager) {}

CMenuSinglePlayer::~CMenuSinglePlayer() { DropTextures(); }

void CMenuSinglePlayer::DropTextures() {
    m_buttonTexture = nullptr;
    m_buttonHoveredTexture = nullptr;
    m_backTexture = nullptr;
    m_backHoveredTexture = nullptr;
}

void CMenuSinglePlayer::Release() {
    DropTextures();
    IScreen::Release();
}

void CMenuSinglePlayer::InitLayout() {
    const float W = float(ViewportW()), H = float(ViewportH());
    m_rowHeight = kButtonHeight * H * 1.5f;
    m_rowStep = 0.0625f;
    // Comes down to (1 - kButtonWidth) / 2, as a fraction of the width. The fallback avoids a
    // division by zero while the viewport has no width.
    m_layoutX = W > 0.0f ? (W - kButtonWidth * W) * 0.5f / W : 0.375f;
    // Two row steps and one button height, centred.
    m_layoutY = (1.0f - (2.0f * m_rowStep + kButtonHeight)) * 0.5f;
}

bool CMenuSinglePlayer::Build() {
    InitGameTimer();
    SetTimeContext(TIME_CONTEXT_MENUS);
    m_buttonTexture = LoadMenuTexture("buttonBackground.dds");
    m_buttonHoveredTexture = LoadMenuTexture("buttonBackgroundHovered.dds");
    m_backTexture = LoadMenuTexture("backButton.dds");
    m_backHoveredTexture = LoadMenuTexture("backButtonHovered.dds");
    InitLayout();
    // Kept apart from the cursor, which is set anew for each row from this fixed top and the row
    // number.
    const float top = m_layoutY;
    int row = 0;
    for (const Choice& choice : kChoices) {
        // The lambda keeps a copy of this pointer, not a reference to the loop variable, because
        // it runs long after the loop.
        const char* screen = choice.screen;
        SetCursorOnPixelRow(m_layoutX, top, row);
        ++row;
        AddMenuButton(m_buttonTexture, m_buttonHoveredTexture, choice.textId, [this, screen] { ChangeScreen(screen); },
                      choice.toolTipId);
    }
    AddBackButton(m_backTexture, m_backHoveredTexture, kBackTextId, [this] { OnBack(); });
    SetTitle(MenuText(kTitleTextId));
    return true;
}

void CMenuSinglePlayer::Draw() {
    BeginMenuFrame();
    IScreen::Draw();
    EndMenuFrame();
}

void CMenuSinglePlayer::OnBack() { ChangeScreen("MainMenu"); }

}  // namespace GameMenu
