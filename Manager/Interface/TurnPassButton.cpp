/*
 * Runs a button with a normal and a hovered picture for each mode. LoadTextures has to come first,
 * since Update tests the mouse against the sprites it places. Update reads the mode from the army
 * manager, works out hover, press and click, and leaves its choice in m_spriteToDraw; Render and
 * GetToolTipText only use what the last Update stored.
 */
#include "Manager/Interface/TurnPassButton.h"

#include <cstdio>

#include "Comun/Texto.h"
#include "Engine/Scene/ModelPackScope.h"
#include "Manager/CampaignServices.h"
#include "Manager/Interface/InterfaceManager.h"
#include "Manager/Interface/InterfaceServices.h"
#include "Manager/MANArmyManager.h"
#include "Services/Log.h"

namespace {

// The pictures are round on a clear ground: drawn blended, not as squares.
constexpr int kBlendAlpha = 1;

constexpr const char* kNormalPattern = "MAN\\Textures\\Interface\\Screen Interface\\Pasodeturno%02d.dds";
constexpr const char* kHoveredPattern = "MAN\\Textures\\Interface\\Screen Interface\\Pasodeturno%02dHovered.dds";

// Mode 1 with the normal pattern gives Pasodeturno01.dds. A missing file gives an empty reference,
// and Render then skips the sprite.
TRefPtr<CTexture> LoadPicture(const char* pattern, int mode) {
    char name[128];
    std::snprintf(name, sizeof(name), pattern, mode);
    return CTexture::FileExists(name) ? CTexture::GetTexture(name, TEXLOAD_FULLSIZE) : TRefPtr<CTexture>();
}

// A sprite one tenth of the screen high in the lower left corner.
void PlaceSprite(C_Sprite2D& sprite, const char* name, const TRefPtr<CTexture>& texture) {
    // Init comes before SetPosition because the top edge is taken from the finished height: a
    // sprite 0.1 high goes to y 0.9 and touches the bottom of the screen.
    sprite.Init(name, 0.0f, CMANTurnPassButton::kHeight, 0.0f, 0.0f, 1.0f, 1.0f, SPRITE2D_SIZE_FROM_HEIGHT, texture,
                kBlendAlpha, false);
    sprite.SetPosition(0.0f, 1.0f - sprite.GetFractionHeight());
}

int ArmyMode() { return CMANArmyManager::GetInstancePtr()->GetMovementSpeedMode(); }

}  // namespace

void CMANTurnPassButton::LoadTextures() {
    const CModelPackScope pack(MANInterfaceManager::kCampaignTexturePack, -1);
    for (int mode = 0; mode < kModeCount; ++mode) {
        m_normalTextures[mode] = nullptr;
        m_hoveredTextures[mode] = nullptr;
        m_normalTextures[mode] = LoadPicture(kNormalPattern, mode);
        m_hoveredTextures[mode] = LoadPicture(kHoveredPattern, mode);
        PlaceSprite(m_normalSprites[mode], "Spr", m_normalTextures[mode]);
        PlaceSprite(m_hoveredSprites[mode], "Spr2", m_hoveredTextures[mode]);
    }
}

void CMANTurnPassButton::ReleaseTextures() {
    for (int mode = 0; mode < kModeCount; ++mode) {
        m_normalSprites[mode].Release();
        m_hoveredSprites[mode].Release();
        m_normalTextures[mode] = nullptr;
        m_hoveredTextures[mode] = nullptr;
    }
    // The pointer aims into the sprite arrays released above; with null, Render draws nothing
    // until the next Update chooses again.
    m_spriteToDraw = nullptr;
}

void CMANTurnPassButton::Update() {
    const IMANInterfaceServices& input = MANInterfaceServices::Get();
    // The clamped mode indexes the sprite arrays, so a mode of 5 is shown as 2 and a negative one
    // as 0.
    m_mode = Clamp(ArmyMode());
    // The normal sprite serves as the hit area even while the hovered one is drawn, so the choice
    // of picture cannot change the hover result.
    m_hovered = m_normalSprites[m_mode].IsInside(input.GetMouseX(), input.GetMouseY());
    if (m_hovered) CampaignServices::Windows().QueueAdvisorMessage(kAdvisorHint, 1);
    m_pressed = false;
    if (m_hovered) {
        m_pressed = input.IsLeftPressed() || input.IsLeftHeld();
        if (input.IsLeftPressed()) CampaignServices::Sound().Play2DSound(kClickSound, 1.0f);
        // The mode changes on release, not on press. Both events play the click sound, so a full
        // click sounds twice.
        if (input.IsLeftReleased()) {
            CMANArmyManager::GetInstancePtr()->ToggleMovementSpeed();
            CampaignServices::Sound().Play2DSound(kClickSound, 1.0f);
            // The army manager's rule decides (a network game never goes back to 0): show what it
            // holds, not a guess that the next frame would take back.
            m_mode = Clamp(ArmyMode());
            ZR_LOG(LOG_LEVEL_NORMAL, "CMANTurnPassButton::Update", "The end-of-turn moves are shown in mode %d", m_mode);
        }
    }
    // While the button is held down the normal picture returns; the hovered one shows only with
    // the mouse over it and the button up. The sprite follows m_mode as read again after a click.
    m_spriteToDraw = m_hovered && !m_pressed ? &m_hoveredSprites[m_mode] : &m_normalSprites[m_mode];
}

bool CMANTurnPassButton::GetToolTipText(std::vector<std::string>& lines) {
    if (!m_hovered) return false;
    // Mode 2 reads text 20549 + 2 = 20551. A missing text still adds an empty line and returns
    // true.
    const char* text = CTexto::GetInstancePtr()->GetText(kToolTipBase + m_mode);
    lines.emplace_back(text ? text : "");
    return true;
}

void CMANTurnPassButton::Render() {
    if (m_spriteToDraw && m_spriteToDraw->GetTexture()) m_spriteToDraw->Render();
}
