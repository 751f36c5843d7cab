// The caption bar of windows, panels and list columns: a left cap, a stretched centre and a right
// cap with a centred text on them. It takes no clicks; with a tool-tip id it reports hovering.
#pragma once

#include <string>

#include "Menus/Framework/Element.h"
#include "Menus/Framework/MenuServices.h"

namespace GameMenu {

class CMenuTitle : public Element {
public:
    CMenuTitle(TRefPtr<CTexture> left, TRefPtr<CTexture> centre, TRefPtr<CTexture> right, const std::string& text,
               float x, float y, float width, float height, int toolTipId);
    // Copies are whole titles (list boxes keep their column headers by value).
    CMenuTitle(const CMenuTitle& other);
    CMenuTitle& operator=(const CMenuTitle& other);
    ~CMenuTitle() override;

    void Draw() override;
    bool OnMouseMove(float x, float y) override;
    bool OnClick(float, float) override { return false; }
    void ResetState() override { m_dimmed = true; }
    void Enable() override { m_dimmed = false; }
    void ScrollBy(float dy) override;
    void SetPosition(float x, float y) override;

    void SetText(const std::string& text) { m_text = text; }
    const std::string& GetText() const { return m_text; }
    // The three pieces together, as snapped (fraction of the screen width).
    float GetWidth() const;
    // Where the right cap ends (fraction of the screen width).
    float GetRightEdge() const;

    bool IsDimmed() const { return m_dimmed; }
    int GetToolTip() const { return m_toolTipId; }
    const RECT& GetTextRect() const { return m_textRect; }
    float GetScrollOffset() const { return m_scrollOffset; }
    const C_Sprite2D& GetLeftPiece() const { return m_left; }
    const C_Sprite2D& GetCentrePiece() const { return m_centre; }
    const C_Sprite2D& GetRightPiece() const { return m_right; }

    // The caps are 1/32 of the screen wide; the centre fills the rest.
    static constexpr float kCapWidth = 0.03125f;
    static constexpr std::uint32_t kDimmedColour = 0xFF5F7183u;

private:
    void PlaceTextRect(float x, float y);
    // The centre and right pieces follow the left one, pixel to pixel, so that nothing gaps.
    void JoinPieces();
    bool IsOver(int x, int y) const;

    std::string m_text;
    C_Sprite2D m_left;
    C_Sprite2D m_centre;
    C_Sprite2D m_right;
    RECT m_textRect{};
    MenuFont m_font;
    float m_scrollOffset = 0.0f;
    float m_height = 0.0f;
    float m_width = 0.0f;
    bool m_dimmed = false;
    int m_toolTipId = 0;
};

}  // namespace GameMenu
