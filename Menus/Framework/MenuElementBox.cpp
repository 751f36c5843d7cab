#include "Menus/Framework/MenuElementBox.h"

#include "Menus/Framework/MenuButton.h"
#include "Menus/Framework/MenuTitle.h"

namespace GameMenu {

namespace {

constexpr float kOnePixelColumn = 0.0009765625f;  // 1/1024
constexpr float kFieldDrop = 0.041666668f;         // a standard row height

// Where the caption ends on the right, for a field placed beside it; false when the caption
// cannot tell.
bool RightEdgeOf(Element* caption, float& edge) {
    if (auto* title = dynamic_cast<CMenuTitle*>(caption)) {
        edge = title->GetRightEdge();
        return true;
    }
    if (auto* button = dynamic_cast<CMenuButton*>(caption)) {
        float x, y;
        button->GetPosition(x, y);
        edge = x + button->GetSprite().GetFractionWidth();
        return true;
    }
    return false;
}

}  // namespace

CMenuElementBox::CMenuElementBox(const std::vector<TRefPtr<CTexture>>& nine, Element* caption, Element* field,
                                 float x, float y, int arrangement, float width, float height)
    : m_frame(nine), m_width(width), m_height(height), m_arrangement(arrangement), m_caption(caption),
      m_field(field) {
    PlaceElements(x, y);
    if (m_frame.Texture(kFrameTop)) m_frame.Layout(x, y, width + kOnePixelColumn, height);
}

CMenuElementBox::CMenuElementBox(Element* caption, Element* field, float x, float y, int arrangement, float width,
                                 float height)
    : CMenuElementBox(std::vector<TRefPtr<CTexture>>{}, caption, field, x, y, arrangement, width, height) {}

CMenuElementBox::~CMenuElementBox() = default;

void CMenuElementBox::PlaceElements(float x, float y) {
    if (m_arrangement != kFieldBelow && m_arrangement != kFieldBeside) {
        MenuLog("CMenuElementBox::CMenuElementBox", "Unknown arrangement %d: the field goes under the caption",
                m_arrangement);
        m_arrangement = kFieldBelow;
    }
    if (m_caption) m_caption->SetPosition(x, y);
    if (!m_field) return;
    if (m_arrangement == kFieldBelow) {
        m_field->SetPosition(x + kOnePixelColumn, y + kFieldDrop);
        return;
    }
    float edge = x;
    if (m_caption && !RightEdgeOf(m_caption, edge))
        MenuLog("CMenuElementBox::CMenuElementBox", "The caption has no width: the field goes at its corner");
    m_field->SetPosition(edge, y);
}

void CMenuElementBox::Draw() {
    if (m_frame.Texture(kFrameTop)) m_frame.Draw();
}

}  // namespace GameMenu
