// The push button of the menus (also used by the campaign's advisor and the battle's control code),
// and the menu font the widgets share.
#pragma once

#include <boost/function.hpp>
#include <string>

#include "Menus/Framework/Element.h"
#include "Menus/Framework/MenuServices.h"

namespace GameMenu {

// Caption colours.
constexpr std::uint32_t kTextGold = 0xFFFFD03Fu;
constexpr std::uint32_t kTextWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kTextLocked = 0xFF5F7183u;
constexpr std::uint32_t kTextShadow = 0xFF000000u;
constexpr std::uint32_t kTitleColour = 0xFFBADBFFu;

// "Verdana", bold, back-buffer height x 20 / 1024 pixels.
MenuFont GetMenuFont();

using ClickAction = boost::function<void()>;

class CMenuButton : public Element {
public:
    CMenuButton(TRefPtr<CTexture> normal, TRefPtr<CTexture> second, const std::string& text, float x, float y,
                const ClickAction& click, float width, float height, int toolTipId);
    ~CMenuButton() override;

    void Draw() override;
    bool OnMouseMove(float x, float y) override;
    bool OnClick(float x, float y) override;
    void ResetState() override;
    void Enable() override;
    void ScrollBy(float dy) override;
    void SetPosition(float x, float y) override;

    void Disable();
    void SetCurrentTexture(TRefPtr<CTexture> texture);
    void SetTextures(TRefPtr<CTexture> normal, TRefPtr<CTexture> second);
    bool IsEnabled() const { return !m_disabled && !m_locked; }
    void SetLatched();
    void SetTextLeftAligned() { m_textAtCorner = true; }
    void SetToolTip(int id) { m_toolTipId = id; }
    std::string GetName() const { return m_text; }
    void SetName(const std::string& text) { m_text = text; }
    void SetClickAction(const ClickAction& action) { m_click = action; }
    void SetSecondAction(const ClickAction& action) { m_second = action; }
    bool OnSecondClick(float x, float y);
    void Highlight();
    void Unhighlight();
    void GetPosition(float& x, float& y) const;
    void DrawText();

    bool IsLocked() const { return m_locked; }
    bool IsDisabled() const { return m_disabled; }
    bool IsLatched() const { return m_latched; }
    bool IsHighlighted() const { return m_highlighted; }
    int GetToolTip() const { return m_toolTipId; }
    C_Sprite2D& GetSprite() { return m_sprite; }
    const C_Sprite2D& GetSprite() const { return m_sprite; }
    CTexture* GetShownTexture() const { return m_sprite.GetTexture(); }
    const RECT& GetTextRect() const { return m_textRect; }
    float GetTextOffset() const { return m_textOffset; }
    std::uint32_t GetCaptionColour() const;

private:
    void Show(const TRefPtr<CTexture>& texture);

    TRefPtr<CTexture> m_normal;
    TRefPtr<CTexture> m_secondTexture;
    std::string m_text;
    C_Sprite2D m_sprite;
    ClickAction m_click;
    ClickAction m_second;
    RECT m_textRect{};
    MenuFont m_font;
    int m_toolTipId = 0;
    float m_textOffset = 0.0f;
    bool m_locked = false;
    bool m_disabled = false;
    bool m_latched = false;
    bool m_highlighted = false;
    bool m_textAtCorner = false;
};

}  // namespace GameMenu
