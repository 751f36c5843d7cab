#include "Menus/Settings/SettingsHub.h"

#include "Menus/Framework/MenuServices.h"
#include "Services/GameTimer.h"

namespace GameMenu {

CMenuSettings::CMenuSettings(IScreenManager* manager) : IScreen(kName, manager) {}

CMenuSettings::~CMenuSettings() { DropTextures(); }

void CMenuSettings::DropTextures() {
    m_buttonTexture = nullptr;
    m_buttonHoveredTexture = nullptr;
    m_backTexture = nullptr;
    m_backHoveredTexture = nullptr;
}

void CMenuSettings::Release() {
    DropTextures();
    IScreen::Release();
}

void CMenuSettings::InitLayout() {
    const float W = float(ViewportW()), H = float(ViewportH());
    m_rowHeight = kButtonHeight * H * 1.5f;
    m_rowStep = H > 0.0f ? m_rowHeight / H : 0.0625f;
    m_layoutX = W > 0.0f ? (W - kButtonWidth * W) * 0.5f / W : 0.375f;
    m_layoutY = H > 0.0f ? (H - (3.0f * m_rowHeight + kButtonHeight * H)) * 0.5f / H : 0.38541667f;
}

bool CMenuSettings::Build() {
    InitGameTimer();
    SetTimeContext(TIME_CONTEXT_MENUS);
    m_buttonTexture = LoadMenuTexture("buttonBackground.dds");
    m_buttonHoveredTexture = LoadMenuTexture("buttonBackgroundHovered.dds");
    m_backTexture = LoadMenuTexture("backButton.dds");
    m_backHoveredTexture = LoadMenuTexture("backButtonHovered.dds");
    InitLayout();
    const float top = m_layoutY;
    int row = 0;
    for (const AreaButton& area : kAreas) {
        const char* screen = area.screen;
        SetCursorOnPixelRow(m_layoutX, top, row);
        ++row;
        AddMenuButton(m_buttonTexture, m_buttonHoveredTexture, area.textId, [this, screen] { ChangeScreen(screen); },
                      area.toolTipId);
    }
    AddBackButton(m_backTexture, m_backHoveredTexture, kBackTextId, [this] { OnBack(); });
    SetTitle(MenuText(kTitleTextId));
    return true;
}

void CMenuSettings::Draw() {
    BeginMenuFrame();
    IScreen::Draw();
    EndMenuFrame();
}

void CMenuSettings::OnBack() { ChangeScreen("MainMenu"); }

}  // namespace GameMenu
