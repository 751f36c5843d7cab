// The layout cursor, the button factories, the title and the free sprites of the screen base.
#include "Menus/Framework/Screen.h"

#include <cmath>

#include "Menus/Framework/MenuServices.h"

namespace GameMenu {

// Edges 0.2 and 0.8 with width 0.2 give 0.4. An item wider than the gap starts left of the left
// edge by half the excess.
float CenterPosition(float left, float right, float width) { return left + ((right - left) - width) * 0.5f; }

// The row height is in pixels and comes from InitLayout, which must run first or all rows land on
// one pixel. With a height of 768 and rows of 48, top 0.25 and row 2 give pixel 288.
void IScreen::SetCursorOnPixelRow(float x, float top, int row) {
    const double H = double(ViewportH());
    if (H <= 0.0) return;
    const double pixel = std::floor(double(top) * H + 0.5 + double(row) * double(m_rowHeight));
    // Aiming at the middle of the pixel, 288.5 / 768 in that example, keeps float rounding from
    // slipping into the pixel above.
    SetLayoutCursor(x, float((pixel + 0.5) / H));
}

// Centres a column of seven standard buttons, which is six row steps plus one button height. At a
// height of 768 the row is 48 pixels, the step 0.0625 and the first y (768 - 320) / 2 / 768 =
// 0.29167. The sizes cancel out, so the fallbacks for a missing surface equal the normal start;
// only the step is then 0 and NextRow does not advance.
void IScreen::InitLayout() {
    const float W = float(ViewportW()), H = float(ViewportH());
    m_rowHeight = kButtonHeight * H * 1.5f;
    m_rowStep = H > 0.0f ? m_rowHeight / H : 0.0f;
    m_layoutX = W > 0.0f ? (W - kButtonWidth * W) * 0.5f / W : 0.375f;
    m_layoutY = H > 0.0f ? (H - (6.0f * m_rowHeight + kButtonHeight * H)) * 0.5f / H : 0.29166667f;
}

void IScreen::NextRow() { m_layoutY += m_rowStep; }

// Placed by the caller: the layout cursor is neither read nor moved.
CMenuButton* IScreen::AddButton(TRefPtr<CTexture> normal, TRefPtr<CTexture> second, const std::string& text,
                                const ClickAction& click, float x, float y, float width, float height) {
    return AddElement(new CMenuButton(std::move(normal), std::move(second), text, x, y, click, width, height, 0));
}

CMenuButton* IScreen::AddTextButton(TRefPtr<CTexture> normal, TRefPtr<CTexture> second, int textId,
                                    const ClickAction& click, float x, float y, float width, float height,
                                    int toolTipId) {
    return AddElement(
        new CMenuButton(std::move(normal), std::move(second), MenuText(textId), x, y, click, width, height, toolTipId));
}

CMenuButton* IScreen::AddButtonAtCursor(TRefPtr<CTexture> normal, TRefPtr<CTexture> second, const std::string& text,
                                        const ClickAction& click, float width, float height, int toolTipId) {
    CMenuButton* button = AddElement(new CMenuButton(std::move(normal), std::move(second), text, m_layoutX, m_layoutY,
                                                     click, width, height, toolTipId));
    // The cursor moves only after the button took its position, so the first button sits exactly
    // where InitLayout put the cursor.
    NextRow();
    return button;
}

CMenuButton* IScreen::AddMenuButton(TRefPtr<CTexture> normal, TRefPtr<CTexture> second, int textId,
                                    const ClickAction& click, int toolTipId) {
    // The called method already advances the cursor; another NextRow here would leave an empty
    // row.
    return AddTextButtonAtCursor(std::move(normal), std::move(second), textId, click, kButtonWidth, kButtonHeight,
                                 toolTipId);
}

CMenuButton* IScreen::AddTextButtonAtCursor(TRefPtr<CTexture> normal, TRefPtr<CTexture> second, int textId,
                                            const ClickAction& click, float width, float height, int toolTipId) {
    CMenuButton* button = AddElement(new CMenuButton(std::move(normal), std::move(second), MenuText(textId), m_layoutX,
                                                     m_layoutY, click, width, height, toolTipId));
    NextRow();
    return button;
}

CMenuButton* IScreen::AddBackButton(TRefPtr<CTexture> normal, TRefPtr<CTexture> second, int textId,
                                    const ClickAction& click) {
    // The cursor is overwritten and stays here, with no NextRow. Add the column's buttons before
    // this one, or set the cursor again, else the next widget placed at the cursor lands on top of
    // it.
    SetLayoutCursor(0.01f, 0.79f);
    return AddElement(new CMenuButton(std::move(normal), std::move(second), MenuText(textId), m_layoutX, m_layoutY,
                                      click, 0.125f, kButtonHeight, 21690));
}

CMenuButton* IScreen::AddNextButton(TRefPtr<CTexture> normal, TRefPtr<CTexture> second, int textId,
                                    const ClickAction& click) {
    // The width of 0.125 brings the right edge to exactly 1.0.
    SetLayoutCursor(0.875f, 0.79f);
    return AddElement(new CMenuButton(std::move(normal), std::move(second), MenuText(textId), m_layoutX, m_layoutY,
                                      click, 0.125f, kButtonHeight, 21691));
}

CMenuButton* IScreen::AddApplyButton(TRefPtr<CTexture> normal, TRefPtr<CTexture> second, const ClickAction& click) {
    // Centred: 0.40625 plus half of 0.1875 is 0.5.
    SetLayoutCursor(0.40625f, 0.79f);
    return AddElement(new CMenuButton(std::move(normal), std::move(second), MenuText(11705), m_layoutX, m_layoutY,
                                      click, 0.1875f, kButtonHeight, 21692));
}

CMenuButton* IScreen::AddIconButton(TRefPtr<CTexture> normal, TRefPtr<CTexture> second, const ClickAction& click) {
    SetLayoutCursor(0.515625f, 0.79f);
    // On a 4:3 screen this is square: 64 x 64 pixels at 1024 x 768.
    return AddElement(new CMenuButton(std::move(normal), std::move(second), "", m_layoutX, m_layoutY, click, 0.0625f,
                                      0.083333336f, 0));
}

void IScreen::SetTitle(const std::string& text) {
    // Multiplying before dividing matters in integers, as 75 / 1024 alone is 0. A height of 768
    // gives 56.
    const int height = BackBufferH() * 75 / 1024;
    // Draw shows the title only while this font is set, so this call turns it on and Release turns
    // it off.
    m_titleFont = Canvas().GetFont("Impact", height, 0);
    m_title = text;
    const int width = Canvas().GetTextWidth(m_title.c_str(), m_titleFont.Get());
    // Title positions are in pixels, not screen fractions like those of the widgets, and are
    // worked out just once: a new back buffer size needs another SetTitle.
    m_titleX = float(BackBufferW() - width) * 0.5f;
    m_titleY = float(BackBufferH()) * 0.17f;
}

C_Sprite2D* IScreen::CreateSprite(TRefPtr<CTexture> texture, float x, float y, float width, float height) {
    auto* sprite = new C_Sprite2D();
    // InitMenuSprite takes the size before the position, the reverse of this method's own order.
    InitMenuSprite(*sprite, texture, width, height, x, y);
    return sprite;
}

}  // namespace GameMenu
