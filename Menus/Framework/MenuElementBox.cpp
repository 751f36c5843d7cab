/*
 * Lays out a caption with its field, and runs a clipped list of rows beside its own scroll bar.
 * The first container does its work at construction and afterwards just draws its frame. In the
 * list, rows are stacked by AddElement, and the bar's last step is the one link between bar and
 * rows: whatever moves the bar must be followed by FollowBar, once, or the rows drift from the
 * thumb. MouseToScrolledElementBox passes the mouse to the list and chooses between continuing a
 * drag and starting a new press.
 */
#include "Menus/Framework/MenuElementBox.h"

#include "Menus/Framework/MenuButton.h"
#include "Menus/Framework/MenuScroll.h"
#include "Menus/Framework/MouseRouting.h"
#include "Menus/Framework/MenuTitle.h"
#include "Services/GameTimer.h"

namespace GameMenu {

namespace {

constexpr float kOnePixelColumn = 0.0009765625f;  // 1/1024
constexpr float kFieldDrop = 0.041666668f;         // a standard row height

// Where the caption ends on the right, for a field placed beside it; false when the caption
// cannot tell.
bool RightEdgeOf(Element* caption, float& edge) {
    // A title reports its right edge itself; for a button the edge is its x plus the sprite's
    // width, both fractions of the screen width.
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
    // The edge is left untouched here, so the caller's starting value remains in force.
    return false;
}

}  // namespace

CMenuElementBox::CMenuElementBox(const std::vector<TRefPtr<CTexture>>& nine, Element* caption, Element* field,
                                 float x, float y, int arrangement, float width, float height)
    : m_frame(nine), m_width(width), m_height(height), m_arrangement(arrangement), m_caption(caption),
      m_field(field) {
    PlaceElements(x, y);
    // Draw makes the same test on the top piece, so a frame that was not laid out is not drawn
    // either.
    if (m_frame.Texture(kFrameTop)) m_frame.Layout(x, y, width + kOnePixelColumn, height);
}

CMenuElementBox::CMenuElementBox(Element* caption, Element* field, float x, float y, int arrangement, float width,
                                 float height)
    : CMenuElementBox(std::vector<TRefPtr<CTexture>>{}, caption, field, x, y, arrangement, width, height) {}

CMenuElementBox::~CMenuElementBox() = default;

void CMenuElementBox::PlaceElements(float x, float y) {
    // The stored value is corrected as well, so GetArrangement reports where the field really is.
    if (m_arrangement != kFieldBelow && m_arrangement != kFieldBeside) {
        MenuLog("CMenuElementBox::CMenuElementBox", "Unknown arrangement %d: the field goes under the caption",
                m_arrangement);
        m_arrangement = kFieldBelow;
    }
    if (m_caption) m_caption->SetPosition(x, y);
    if (!m_field) return;
    if (m_arrangement == kFieldBelow) {
        // With the caption at (0.25, 0.5) the field lands at about (0.25098, 0.54167): one column
        // in, one row down.
        m_field->SetPosition(x + kOnePixelColumn, y + kFieldDrop);
        return;
    }
    // Starting from x covers a missing caption: the field then takes the caption's corner, without
    // a log line.
    float edge = x;
    if (m_caption && !RightEdgeOf(m_caption, edge))
        MenuLog("CMenuElementBox::CMenuElementBox", "The caption has no width: the field goes at its corner");
    m_field->SetPosition(edge, y);
}

void CMenuElementBox::Draw() {
    if (m_frame.Texture(kFrameTop)) m_frame.Draw();
}

CMenuScrolledElementBox::CMenuScrolledElementBox(const std::vector<TRefPtr<CTexture>>& eight, CMenuBox* box,
                                                 float x, float y)
    : m_scrollTextures(eight), m_x(x), m_y(y), m_box(box) {
    if (m_box) {
        m_width = m_box->GetWidth();
        m_height = m_box->GetHeight();
    } else {
        MenuLog("CMenuScrolledElementBox::CMenuScrolledElementBox", "A list without its box has no area");
    }
    constexpr float kBarWidth = 0.015625f, kCornerHeight = 0.020833334f;
    // The bar's right edge meets the area's right edge, and the top corner's height is taken off
    // its length so that it ends level with the area's bottom.
    m_scroll = std::make_unique<CMenuScroll>(m_scrollTextures, 0, x + m_width - kBarWidth, y + kCornerHeight,
                                             m_height - kCornerHeight);
    // Zero content is shorter than the bar, so the count becomes 0 and the bar stays hidden until
    // enough rows are added.
    m_scroll->SetRangeFromLength(0.0f, kScrollStep);

    // The row column is derived from the width alone, not from x: a width of 0.5 gives (1 - 0.5) /
    // 2 + 0.01 = 0.26. The first position is kept apart so that Clear can return to it.
    m_firstX = m_nextX = (1.0f - m_width) * 0.5f + 0.01f;
    m_firstY = m_nextY = y + 0.04385417f;
    const float w = float(ViewportW()), h = float(ViewportH());
    // The scissor and the click test work in pixels, hence the conversion. A height of 0.5 on a
    // 768-pixel screen gives 768 * (0.5 - 0.0339 - 0.02), cut to 342.
    m_clip.left = int(w * m_nextX);
    m_clip.top = int(h * m_nextY);
    m_clip.width = int(w * m_width);
    m_clip.height = int(h * (m_height - kRowPitch - 0.02f));
}

CMenuScrolledElementBox::~CMenuScrolledElementBox() {
    for (Element*& row : m_rows) {
        // The slot is emptied before the delete, so the list holds no pointer to a row that is
        // being destroyed.
        Element* doomed = row;
        row = nullptr;
        delete doomed;
    }
}

void CMenuScrolledElementBox::AddElement(Element* row) {
    if (!row) {
        MenuLog("CMenuScrolledElementBox::AddElement", "No row to add");
        return;
    }
    row->SetPosition(m_nextX, m_nextY);
    m_rows.push_back(row);
    m_nextY += kRowPitch;
    m_scroll->SetRangeFromLength(float(m_rows.size()) * kRowPitch, kScrollStep);
}

void CMenuScrolledElementBox::Clear() {
    // Taken out of the list before they go: a row's destructor finds an empty list.
    std::vector<Element*> rows;
    rows.swap(m_rows);
    for (Element* row : rows) delete row;
    m_nextX = m_firstX;
    m_nextY = m_firstY;
    // Rows added from now on start unscrolled, so the bar starts again too; an empty list has
    // nothing to scroll.
    if (m_scroll->GetCount() > 0) m_scroll->SetPosition(0);
    m_scroll->SetRangeFromLength(0.0f, kScrollStep);
}

bool CMenuScrolledElementBox::IsDragging() const { return m_scroll->IsDragging(); }

void CMenuScrolledElementBox::FollowBar() {
    // The step is old position minus new, so a bar moving from 3 to 5 gives -2 and the rows go up
    // by 0.02 of the screen height.
    const float dy = float(m_scroll->GetLastStep()) * kScrollStep;
    if (dy == 0.0f) return;
    for (Element* row : m_rows) row->ScrollBy(dy);
}

void CMenuScrolledElementBox::Update(float x, float y) {
    // The bar goes first because its Update rewrites the last step, to 0 when nothing moved;
    // FollowBar then applies this frame's step and no older one.
    m_scroll->Update(x, y);
    FollowBar();
}

void CMenuScrolledElementBox::Draw() {
    IMenuCanvas& canvas = Canvas();
    canvas.SetScissor(m_clip.left, m_clip.top, m_clip.width, m_clip.height);
    for (Element* row : m_rows) row->Draw();
    // The scissor is lifted before the bar is drawn, since the clip area is meant for the rows.
    canvas.DisableScissor();
    m_scroll->Draw();
}

bool CMenuScrolledElementBox::OnMouseMove(float x, float y) {
    // Rows get the move even when the pointer is on the bar, so they can drop their hover look;
    // the result speaks for the bar alone.
    for (Element* row : m_rows) row->OnMouseMove(x, y);
    return m_scroll->OnMouseMove(x, y);
}

bool CMenuScrolledElementBox::OnClick(float x, float y) {
    if (m_scroll->OnPress(x, y)) {
        // A press may already have moved the bar by an arrow step or a jump on the track, so the
        // rows catch up at once.
        FollowBar();
        return true;
    }
    // Rows scrolled out of the area are clipped, and unclickable too.
    if (!m_clip.Contains(int(x), int(y))) return false;
    // By index, and out at once: a row's action may empty the list.
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i]->OnClick(x, y)) return true;
    return false;
}

bool CMenuScrolledElementBox::IsActive() const {
    for (const Element* row : m_rows)
        if (row->IsActive()) return true;
    return false;
}

bool MouseToScrolledElementBox(CMenuScrolledElementBox* box) {
    if (!box) return false;
    float x, y;
    GetMousePixels(x, y);
    // A drag is served before any new press and without looking at leftDown, so that Update can
    // see the button released and end the drag.
    if (box->IsDragging()) {
        box->Update(x, y);
    } else if (!GetMenuMouse().leftDown || !box->OnClick(x, y)) {
        return false;
    }
    UpdateGameTimer();
    return true;
}

}  // namespace GameMenu
