// The two-state toggle of the menu screens: one square picture showing one of four textures
// (unchecked or checked, each plain or hovered). A click toggles it and raises the active flag; the
// label beside it is a separate element of the screen.
#pragma once

#include <string>

#include "Menus/Framework/Element.h"
#include "Menus/Framework/MenuServices.h"

namespace GameMenu {

class CMenuCheckbox : public Element {
public:
    // 32 x 32 pixels on 1024 x 768.
    static constexpr float kWidth = 0.03125f;
    static constexpr float kHeight = 0.041666668f;

    // The name is accepted for the factories' sake and not kept.
    CMenuCheckbox(TRefPtr<CTexture> unchecked, TRefPtr<CTexture> checked, TRefPtr<CTexture> uncheckedHovered,
                  TRefPtr<CTexture> checkedHovered, const std::string& name, float x, float y, int toolTipId,
                  bool initiallyChecked);
    ~CMenuCheckbox() override;

    void Draw() override;
    bool OnMouseMove(float x, float y) override;
    bool OnClick(float x, float y) override;
    void ResetState() override { m_disabled = true; }
    void Enable() override;
    void ScrollBy(float dy) override;
    void SetPosition(float x, float y) override;

    bool IsChecked() const { return m_checked; }
    // Flips only when the value differs; neither raises the active flag nor looks at disabled.
    void SetChecked(bool checked);
    void Toggle();
    void DisableWithTextures(TRefPtr<CTexture> ifChecked, TRefPtr<CTexture> ifUnchecked);

    bool IsDisabled() const { return m_disabled; }
    int GetToolTip() const { return m_toolTipId; }
    const C_Sprite2D& GetSprite() const { return m_sprite; }
    CTexture* GetShownTexture() const { return m_sprite.GetTexture(); }

private:
    void ShowTexture(bool hovered);

    TRefPtr<CTexture> m_unchecked;
    TRefPtr<CTexture> m_checkedTexture;
    TRefPtr<CTexture> m_uncheckedHovered;
    TRefPtr<CTexture> m_checkedHovered;
    C_Sprite2D m_sprite;
    bool m_checked = false;
    bool m_disabled = false;
    int m_toolTipId = 0;
};

}  // namespace GameMenu
