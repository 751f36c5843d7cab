// Factories of the scroll bars, text boxes and vertical bars.
#include "Menus/Framework/MenuScroll.h"
#include "Menus/Framework/MenuTextBox.h"
#include "Menus/Framework/MenuVerticalBar.h"
#include "Menus/Framework/Screen.h"

namespace GameMenu {

namespace {

// The room a plain slider keeps on its left.
constexpr float kSliderLabelWidth = 0.099609375f;
// The default text box.
constexpr float kTextBoxWidth = 0.1953125f;
// Used only by AddDefaultTextBox; AddTextBox takes its size from the caller.
constexpr float kTextBoxHeight = 0.33333334f;

}  // namespace

// The first constructor argument is 0 here and in AddLabelledScroll, while
// CScrolledScreen::CreateScroll passes 1 for its vertical bar. The label is empty, yet a label
// width is still passed, so the bar keeps its distance from x.
CMenuScroll* IScreen::AddScroll(const TextureList& eight, int maximum, float x, float y, TRefPtr<CTexture> tick,
                                TRefPtr<CTexture> tickHovered, int toolTipId) {
    return AddElement(new CMenuScroll(0, eight, maximum, x, y, std::move(tick), std::move(tickHovered),
                                      std::string(), kSliderLabelWidth, toolTipId));
}

CMenuScroll* IScreen::AddLabelledScroll(const TextureList& eight, int maximum, float x, float y,
                                        TRefPtr<CTexture> tick, TRefPtr<CTexture> tickHovered,
                                        const std::string& label, float labelWidth, int toolTipId) {
    return AddElement(new CMenuScroll(0, eight, maximum, x, y, std::move(tick), std::move(tickHovered), label,
                                      labelWidth, toolTipId));
}

// Places the row itself: the column comes from the widths of track and label, the height from
// m_layoutY. If the two widths add up to 0.6, m_layoutX becomes (1 - 0.6) * 0.5 = 0.2, which
// leaves 0.2 free on both sides.
CMenuScroll* IScreen::AddLabelledScrollAtCursor(const TextureList& eight, int maximum, TRefPtr<CTexture> tick,
                                                TRefPtr<CTexture> tickHovered, const std::string& label,
                                                float labelWidth) {
    // Label and bar together are centred; the column stays there for the rows that follow.
    m_layoutX = (1.0f - (CMenuScroll::kHorizontalTrack + labelWidth)) * 0.5f;
    CMenuScroll* scroll = AddLabelledScroll(eight, maximum, m_layoutX, m_layoutY, std::move(tick),
                                            std::move(tickHovered), label, labelWidth, 0);
    // Only after the bar has been placed with the current m_layoutY; the advance is meant for
    // whatever is added next.
    NextRow();
    return scroll;
}

CMenuScroll* IScreen::AddPlainScroll(const TextureList& eight, int maximum, float x, float y, float length) {
    return AddElement(new CMenuScroll(eight, maximum, x, y, length));
}

// The three trailing zeros are the same for every text box made here; AddDefaultTextBox comes
// through this method too and differs only in its fixed size.
CMenuTextBox* IScreen::AddTextBox(const TextureList& seventeen, const std::string& text, float x, float y,
                                  float width, float height) {
    return AddElement(new CMenuTextBox(seventeen, text, x, y, width, height, 0.0f, 0.0f, 0.0f));
}

CMenuTextBox* IScreen::AddDefaultTextBox(const TextureList& seventeen, const std::string& text, float x, float y) {
    return AddTextBox(seventeen, text, x, y, kTextBoxWidth, kTextBoxHeight);
}

CMenuVerticalBar* IScreen::AddVerticalBar(TRefPtr<CTexture> texture, float x, float y, float width, float height) {
    return AddElement(new CMenuVerticalBar(std::move(texture), x, y, width, height));
}

}  // namespace GameMenu
