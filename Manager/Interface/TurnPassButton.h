// The 2D button in the lower left corner of the campaign screen that chooses how the end-of-turn
// army moves are shown: 0 as they are, 1 faster, 2 faster and without the camera following them.
// The mode lives in the army manager; the button shows it and asks for the next one on a click.
#pragma once

#include <string>
#include <vector>

#include "Comun/RefPtr.h"
#include "Engine/Render/Sprite2D.h"
#include "Engine/Render/Texture.h"

class CMANTurnPassButton {
public:
    static constexpr int kModeCount = 3;
    static constexpr float kHeight = 0.1f;
    static constexpr int kAdvisorHint = 21010;
    static constexpr int kToolTipBase = 20549;
    static constexpr int kClickSound = 220;

    CMANTurnPassButton() = default;
    CMANTurnPassButton(const CMANTurnPassButton&) = delete;
    CMANTurnPassButton& operator=(const CMANTurnPassButton&) = delete;

    void LoadTextures();
    void ReleaseTextures();
    // Each frame: the mode from the army manager, hover, press and click.
    void Update();
    // When hovered: the mode's text and true.
    bool GetToolTipText(std::vector<std::string>& lines);
    // The sprite the frame draws, when one is chosen and it has a picture.
    void Render();

    bool IsHovered() const { return m_hovered; }
    bool IsPressed() const { return m_pressed; }
    int GetMode() const { return m_mode; }
    C_Sprite2D* GetSpriteToDraw() const { return m_spriteToDraw; }
    C_Sprite2D& GetNormalSprite(int mode) { return m_normalSprites[Clamp(mode)]; }
    C_Sprite2D& GetHoveredSprite(int mode) { return m_hoveredSprites[Clamp(mode)]; }

private:
    static int Clamp(int mode) { return mode < 0 ? 0 : (mode >= kModeCount ? kModeCount - 1 : mode); }

    TRefPtr<CTexture> m_normalTextures[kModeCount];
    C_Sprite2D m_normalSprites[kModeCount];
    TRefPtr<CTexture> m_hoveredTextures[kModeCount];
    C_Sprite2D m_hoveredSprites[kModeCount];
    bool m_hovered = false;
    bool m_pressed = false;
    int m_mode = 0;
    C_Sprite2D* m_spriteToDraw = nullptr;
};
