/*
 * Lays out, moves, draws and picks one tab page whose frame is made of child images on a 0.2 grid.
 * Building follows a fixed order: the caption gives the header width, that width gives the piece
 * sizes, and the placed pieces give the bounds and the caption's place. Frame pieces share the
 * child list with the content, so drawing, counting and picking filter them out, while the caption
 * is held apart and is updated and drawn on its own. m_framePosition remembers where the children
 * were last laid out, and a new 2D position moves them by the difference.
 */
#include "Interface3D/Flap3D.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Comun/Geometry.h"
#include "Engine/Render/Camera.h"
#include "Interface3D/Imagen3D.h"
#include "Interface3D/Text3D.h"
#include "Interface3D/UICamera.h"

namespace uInterface {

namespace {

constexpr std::int32_t kFlapCaptionTextId = 10002;
constexpr std::uint32_t kFlapCaptionColour = 0x00FFFFFFu;

// Header widths are whole grid steps: a width that is a whole number of steps but for rounding
// (5 x 0.6 = 3.0000001) takes that number, not the next.
float GridCeil(float units) { return std::ceil(units * 5.0f - 1e-4f); }

// A 2D offset on the camera's plane as a world vector.
vector3<float> PlaneOffset(float dx, float dy) {
    C_Camera* camera = CurrentCamera();
    if (!camera) return {0.0f, 0.0f, 0.0f};
    // Subtracting the transformed origin cancels the camera's position and leaves just the
    // direction and length of the offset.
    return CameraToWorld(*camera, {dx, dy, 0.0f}) - CameraToWorld(*camera, {0.0f, 0.0f, 0.0f});
}

}  // namespace

Flap3D::Flap3D(Composed* group, const char* name, float x, float y, Imagen3D* caption, float sizeX, float sizeY, int column,
               bool imageTab)
    : Composed(group) {
    SetName(name);
    // Set before Init, which lays the frame out from this position.
    m_position2D = {x, y};
    Init(caption, sizeX, sizeY, column, imageTab);
}

Flap3D::Flap3D(Composed* group, const char* name, Imagen3D* caption, float sizeX, float sizeY, int column, bool imageTab)
    : Composed(group) {
    SetName(name);
    Init(caption, sizeX, sizeY, column, imageTab);
}

// The pieces and the content are children; the caption is the tab's alone.
Flap3D::~Flap3D() = default;

void Flap3D::Init(Imagen3D* caption, float sizeX, float sizeY, int column, bool imageTab) {
    m_type = UI_TYPE_FLAP3D;
    // The tab owns its caption: it must not stay another container's child too.
    if (caption && caption->GetParent()) caption->SetParent(nullptr);
    m_caption.reset(caption);
    // Kept apart from m_caption because BuildFrame fills that in when none was given, and a later
    // rebuild must still know which case it was.
    m_captionGiven = caption != nullptr;
    // Column 0 stays 0 and means a header flush with the page's left edge; 7 is stored as 8.
    m_column = column != 0 ? column + 1 : 0;
    m_width = sizeX;
    m_height = sizeY;
    m_imageTab = imageTab;
    m_framePosition = m_position2D;
    BuildFrame();
    if (m_caption) m_caption->UpdatePosition3D();
    m_contentHidden = false;
}

bool Flap3D::IsContent(const Component* child) {
    const auto* image = dynamic_cast<const Imagen3D*>(child);
    // Anything that is not an image counts as content, and so does a null child.
    return !(image && !image->IsFocusable());
}

bool Flap3D::IsFramePiece(const Component* child) const {
    // The null test matters: with column 0 the slot of the second top strip stays empty, and a
    // null child would match it.
    return child && std::find(m_pieces.begin(), m_pieces.end(), child) != m_pieces.end();
}

float Flap3D::CaptionWidth() const {
    if (!m_caption) return 0.0f;
    // A text is measured by its written width, another image by its quad.
    if (auto* text = dynamic_cast<Text3D*>(m_caption.get())) return text->GetTextWidth();
    return m_caption->GetWidth();
}

void Flap3D::RemoveFrame() {
    for (Imagen3D*& piece : m_pieces) {
        if (piece) RemoveChild(piece);
        // Cleared because the next build may leave a slot unfilled, and HasFrame reads these
        // pointers.
        piece = nullptr;
    }
}

void Flap3D::BuildFrame() {
    // Sizes, column and header width are counted in grid steps and become units when multiplied by
    // g; heights such as 0.8 and 0.3 are units already.
    const float g = kGrid;
    const float sx = m_width, sy = m_height;
    const auto c = static_cast<float>(m_column);
    const bool image = m_imageTab;

    // 1. The header width.
    if (!m_caption) {
        // A caption made here stays for later rebuilds, which then skip this step.
        if (image)
            m_caption = std::make_unique<Imagen3D>(nullptr, "RawMaterial00", 1.0f, 1.0f);
        else
            m_caption = std::make_unique<Text3D>(nullptr, "FlapCaption", kFlapCaptionTextId, 0, kFlapCaptionColour,
                                                 TEXT_JUSTIFY_LEFT, false);
    }
    if (image)
        m_headerWidth = GridCeil(m_caption->GetWidth());
    else
        m_headerWidth = GridCeil(CaptionWidth()) + (m_captionGiven ? 1.0f : 0.0f);
    const float w = m_headerWidth;
    // True when the header reaches the page's right edge, as with column 4, header 6 and page 10;
    // the right side then runs up along the header.
    const bool atRightEdge = std::fabs(c + w - sx) < 1e-4f;

    // 2. The pieces, sized (a width below zero would turn a quad over).
    auto make = [&](Piece piece, const char* texture, float height, float widthFactor) {
        // The tab is the parent, so the piece joins its children. Keeping it out of the focus
        // chain is also what makes IsContent reject it.
        auto* p = new Imagen3D(this, texture, 1.0f, 1.0f);
        p->ExcludeFromFocus();
        // The height comes first in this call, the width second.
        p->SetScaleKeepAspect(std::max(height, 0.0f), std::max(widthFactor, 0.0f));
        m_pieces[static_cast<std::size_t>(piece)] = p;
    };
    const float headerHeight = image ? 0.8f : 0.3f;
    float leftHeight, rightHeight;
    if (image) {
        leftHeight = (sy - 1.0f) * g + (c == 0.0f ? 0.8f : 0.0f);
        rightHeight = (sy - 1.0f) * g + (atRightEdge ? 0.8f : 0.0f);
    } else {
        // At column 0 the side also covers the header's left edge, so it starts higher and is
        // longer. With sy 10 it runs 2.1 down from y - 0.2, otherwise 2.0 down from y - 0.3, and
        // ends at y - 2.3 both ways.
        leftHeight = c == 0.0f ? (sy - 1.0f) * g + 0.3f : sy * g;
        rightHeight = (sy - 2.0f) * g + (atRightEdge ? 0.3f : 0.0f);
    }
    make(FLAP_PAGE_TOP_LEFT, "Codo_Izq", g, g);
    make(FLAP_PAGE_LEFT, "Lateral_Izq", leftHeight, g);
    make(FLAP_PAGE_TOP_RIGHT, "Codo_Dch", g, g);
    make(FLAP_PAGE_RIGHT, "Lateral_Dch", rightHeight, g);
    make(FLAP_HEADER_LEFT_ELBOW, "Codo_Izq", g, g);
    make(FLAP_HEADER_TOP, "Arriba", g, w * g);
    make(FLAP_HEADER_RIGHT_ELBOW, "Codo_Dch", g, g);
    make(FLAP_HEADER_INTERIOR, "Interior", headerHeight, w * g);
    make(FLAP_HEADER_RIGHT, "Lateral_Dch", headerHeight, g);
    make(FLAP_HEADER_LEFT, "Lateral_Izq", headerHeight, g);
    make(FLAP_HEADER_FOOT, "Interior", g, (w + (c != 0.0f ? 2.0f : 1.0f)) * g);
    // The top edge leaves a gap for the header. With sx 20 and w 6, column 0 needs one strip of 13
    // steps to the right of the header; column 4 needs 3 steps to its left and 20 - 11 = 9 to its
    // right.
    make(FLAP_PAGE_TOP_FIRST, "Arriba", g, c == 0.0f ? (sx - w - 1.0f) * g : (c - 1.0f) * g);
    if (c != 0.0f) make(FLAP_PAGE_TOP_SECOND, "Arriba", g, (sx - (c + w + 1.0f)) * g);
    make(FLAP_PAGE_INTERIOR, "Interior", image ? sy * g : sy * g - 0.2f, sx * g);
    make(FLAP_BOTTOM_LEFT, "Esquina_Izda.dds", g, g);
    make(FLAP_BOTTOM, "Abajo.dds", g, sx * g);
    make(FLAP_BOTTOM_RIGHT, "Esquina_Dcha.dds", g, g);

    // 3. Placement; a position is a piece's top-left corner, y grows upwards.
    const float x = m_position2D.x, y = m_position2D.y;
    // The page's top edge lies below the header: 1.0 under the tab's top for an image tab, 0.5 for
    // a text tab.
    const float pageTop = image ? y - 1.0f : y - 0.5f;
    auto at = [&](Piece piece, float px, float py) { GetPiece(piece)->SetPosition2D(px, py); };
    auto rightOf = [&](Piece piece, Piece of) {
        const Imagen3D* p = GetPiece(of);
        // Reads the neighbour's place and width, so the neighbour has to be placed before this is
        // called.
        at(piece, p->GetPosition2D().x + p->GetWidth(), p->GetPosition2D().y);
    };
    at(FLAP_PAGE_TOP_FIRST, c == 0.0f ? x + (w + 2.0f) * g : x + g, pageTop);
    if (c == 0.0f) {
        at(FLAP_PAGE_TOP_LEFT, x, y);
        at(FLAP_PAGE_LEFT, x, y - 0.2f);
    } else {
        // The header takes its column, w steps and two elbows: with column 4 and w 6 the second
        // strip starts at step 12, and its 9 steps end at step 21, where the right side begins.
        at(FLAP_PAGE_TOP_SECOND, x + (c + w + 2.0f) * g, pageTop);
        at(FLAP_PAGE_TOP_LEFT, x, pageTop);
        at(FLAP_PAGE_LEFT, x, image ? y - 1.2f : y - 0.3f);
    }
    const float rightX = x + (sx + 1.0f) * g;
    if (image) {
        at(FLAP_PAGE_TOP_RIGHT, rightX, atRightEdge ? y - 0.2f : y - 1.0f);
        at(FLAP_PAGE_RIGHT, rightX, atRightEdge ? y - 0.2f : y - 1.2f);
    } else {
        at(FLAP_PAGE_TOP_RIGHT, rightX, atRightEdge ? y : y - 0.5f);
        // Hung from the elbow just placed, so both cases of the elbow's height carry over.
        at(FLAP_PAGE_RIGHT, rightX, GetPiece(FLAP_PAGE_TOP_RIGHT)->GetPosition2D().y - 0.2f);
    }
    at(FLAP_HEADER_LEFT_ELBOW, x + c * g, y);
    rightOf(FLAP_HEADER_TOP, FLAP_HEADER_LEFT_ELBOW);
    rightOf(FLAP_HEADER_RIGHT_ELBOW, FLAP_HEADER_TOP);
    const Imagen3D* leftElbow = GetPiece(FLAP_HEADER_LEFT_ELBOW);
    at(FLAP_HEADER_INTERIOR, leftElbow->GetPosition2D().x + leftElbow->GetWidth(), y - 0.2f);
    rightOf(FLAP_HEADER_RIGHT, FLAP_HEADER_INTERIOR);
    at(FLAP_HEADER_LEFT, leftElbow->GetPosition2D().x, y - 0.2f);
    const Imagen3D* interior = GetPiece(FLAP_HEADER_INTERIOR);
    // The foot starts where the header interior ends, which is exactly pageTop for both kinds of
    // tab, and so fills the gap between the top strips. Away from column 0 it begins one step
    // further left, under the header's left side.
    at(FLAP_HEADER_FOOT, interior->GetPosition2D().x - (c != 0.0f ? 0.2f : 0.0f),
       interior->GetPosition2D().y - interior->GetHeight());
    at(FLAP_PAGE_INTERIOR, x + g, image ? y - 1.0f : y - 0.7f);
    const Imagen3D* left = GetPiece(FLAP_PAGE_LEFT);
    // The bottom row hangs from the lower end of the left side and is then chained to the right,
    // so a change of the left side's height moves the whole row.
    at(FLAP_BOTTOM_LEFT, left->GetPosition2D().x, left->GetPosition2D().y - left->GetHeight());
    rightOf(FLAP_BOTTOM, FLAP_BOTTOM_LEFT);
    rightOf(FLAP_BOTTOM_RIGHT, FLAP_BOTTOM);
    // Recorded before UpdatePosition3D, so that ShiftTo finds no offset and does not move pieces
    // that are already in place.
    m_framePosition = m_position2D;

    // 4.
    UpdatePosition3D();
    UpdateBoundingBox();
    m_contentHidden = false;
    // Comes last because the caption is placed from the elbows.
    PlaceCaption();
}

void Flap3D::PlaceCaption() {
    if (!m_caption || !HasFrame()) return;
    const Imagen3D* leftElbow = GetPiece(FLAP_HEADER_LEFT_ELBOW);
    if (m_imageTab) {
        const float w = leftElbow->GetWidth();
        // The elbow is one step wide and high, so its width serves as the inset from the left and
        // from the top.
        m_caption->SetPosition2D(leftElbow->GetPosition2D().x + w, leftElbow->GetPosition2D().y - w);
        return;
    }
    // Centred between the two header elbows.
    Imagen3D* l = GetPiece(FLAP_HEADER_LEFT_ELBOW);
    Imagen3D* r = GetPiece(FLAP_HEADER_RIGHT_ELBOW);
    const float lw = l->GetWorldWidth(), rw = r->GetWorldWidth();
    // The span runs at half elbow height from the right edge of the left elbow to the right edge
    // of the right one.
    const vector2<float> a{l->GetPosition2D().x + lw, l->GetPosition2D().y - lw * 0.5f};
    const vector2<float> b{r->GetPosition2D().x + rw, r->GetPosition2D().y - rw * 0.5f};
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // Half of the free length goes before the caption: a span of 1.2 and a caption of 0.8 leave
    // 0.2. A caption wider than the span gives a negative value and sticks out equally on both
    // sides.
    const float along = (length - CaptionWidth()) * 0.5f;
    // With no length there is no direction to normalise; the x axis stands in and avoids a
    // division by zero.
    const float ux = length > 0.0f ? dx / length : 1.0f, uy = length > 0.0f ? dy / length : 0.0f;
    m_caption->SetPosition2D(a.x + ux * along, a.y + uy * along);
}

void Flap3D::SetPageSize(float sizeX, float sizeY) {
    m_width = sizeX;
    m_height = sizeY;
    // The old pieces must go first: BuildFrame overwrites the slots, and a piece left among the
    // children would then be drawn and picked as content.
    RemoveFrame();
    BuildFrame();
}

void Flap3D::UpdateBoundingBox() {
    if (!HasFrame()) return;
    // Each corner from the header piece that holds it: the elbows the top, the sides the bottom.
    Imagen3D* const topLeft = GetPiece(FLAP_HEADER_LEFT_ELBOW);
    Imagen3D* const topRight = GetPiece(FLAP_HEADER_RIGHT_ELBOW);
    Imagen3D* const bottomLeft = GetPiece(FLAP_HEADER_LEFT);
    Imagen3D* const bottomRight = GetPiece(FLAP_HEADER_RIGHT);
    const T_BBox8& tl = topLeft->GetBoundingBox();
    const T_BBox8& tr = topRight->GetBoundingBox();
    const T_BBox8& bl = bottomLeft->GetBoundingBox();
    const T_BBox8& br = bottomRight->GetBoundingBox();
    for (int i = 0; i < 8; ++i) {
        const bool right = i == 0 || i == 1 || i == 4 || i == 5;  // the maximum-x corners
        const bool top = i < 4;                                   // the maximum-y corners
        const T_BBox8& from = top ? (right ? tr : tl) : (right ? br : bl);
        // Corner i is copied from corner i of the chosen piece, so the four pieces and the tab
        // share one corner order.
        m_bounds.corner[i] = from.corner[i];
    }
}

void Flap3D::SetDepth(float depth) {
    // Children and caption take the given depth while the tab itself lies 0.5 nearer: 10 gives 10
    // and 9.5. The children come first because UpdatePosition3D then places them by their new
    // depth.
    for (Component* child : m_children) child->SetDepth(depth);
    m_depth = depth - 0.5f;
    UpdatePosition3D();
    if (m_caption) m_caption->SetDepth(depth);
}

void Flap3D::ShiftTo(const vector2<float>& position) {
    if (!CurrentCamera()) return;  // kept for when there is a camera to move along
    const float dx = position.x - m_framePosition.x, dy = position.y - m_framePosition.y;
    // Stored only when there is a camera; until then the old value keeps the pending offset. A
    // frame laid out at (1, 1) and a new position (3, 1) move the children by 2 along the plane's
    // x.
    m_framePosition = position;
    if (dx == 0.0f && dy == 0.0f) return;
    const vector3<float> delta = PlaneOffset(dx, dy);
    for (Component* child : m_children) child->Translate(delta);
}

void Flap3D::UpdatePosition3D() {
    Component::UpdatePosition3D();
    // A new position moves the frame and the content with the tab.
    if (!m_translating) ShiftTo(m_position2D);
    for (Component* child : m_children) child->UpdatePosition3D();
    if (m_caption) m_caption->UpdatePosition3D();
}

void Flap3D::Translate(const vector3<float>& delta) {
    m_translating = true;
    Composed::Translate(delta);
    m_translating = false;
    // The children have already made this move, so the next UpdatePosition3D must find no
    // difference.
    m_framePosition = m_position2D;
}

void Flap3D::Update() {
    // Repeated on each update so that the caption keeps to the elbows after the tab has moved or
    // its text width has changed.
    PlaceCaption();
    Composed::Update();
    if (m_caption) m_caption->Update();
}

void Flap3D::Render() {
    if (m_contentHidden) return;
    for (Component* child : m_children)
        if (!IsFramePiece(child)) child->RenderAsChild();
}

void Flap3D::RenderPiece(Piece piece) {
    // An empty slot is skipped, as for the second top strip at column 0.
    if (Imagen3D* p = GetPiece(piece)) p->Render();
}

void Flap3D::RenderHeader() {
    if (!m_caption || !HasFrame()) return;
    for (Piece p : {FLAP_HEADER_LEFT_ELBOW, FLAP_HEADER_TOP, FLAP_HEADER_RIGHT_ELBOW, FLAP_HEADER_INTERIOR, FLAP_HEADER_RIGHT,
                    FLAP_HEADER_LEFT})
        RenderPiece(p);
    m_caption->Render();
}

void Flap3D::RenderFrame(bool withContent) {
    if (m_caption && HasFrame()) {
        for (Piece p : {FLAP_HEADER_LEFT_ELBOW, FLAP_HEADER_TOP, FLAP_HEADER_RIGHT_ELBOW, FLAP_HEADER_INTERIOR, FLAP_HEADER_RIGHT,
                        FLAP_HEADER_LEFT, FLAP_HEADER_FOOT, FLAP_PAGE_TOP_FIRST, FLAP_PAGE_TOP_SECOND, FLAP_PAGE_TOP_LEFT,
                        FLAP_PAGE_LEFT, FLAP_PAGE_TOP_RIGHT, FLAP_PAGE_RIGHT, FLAP_PAGE_INTERIOR})
            RenderPiece(p);
        m_caption->Render();
        // The bottom row is drawn after the caption, and the content after the whole frame.
        for (Piece p : {FLAP_BOTTOM_LEFT, FLAP_BOTTOM, FLAP_BOTTOM_RIGHT}) RenderPiece(p);
    }
    // Render still checks the hidden flag, so asking for content does not override it.
    if (withContent) Render();
}

void Flap3D::AddDepth(float d) {
    Composed::AddDepth(d);
    if (m_caption) m_caption->AddDepth(d);
}

int Flap3D::GetChildCount() const {
    // Smaller than the size of m_children while a frame exists, so it is no bound for indexing
    // that list.
    return static_cast<int>(
        std::count_if(m_children.begin(), m_children.end(), [this](const Component* c) { return !IsFramePiece(c); }));
}

// Of the hit content: a container answers for its subtree (through the same form of the pick);
// a plain widget is taken at once; quads that fill an area, the two page backgrounds and the
// read-only texts only when nothing else is hit, the narrowest first. With no hit, the tab itself.
template <class Descend>
Component* Flap3D::PickContent(const T_Ray& ray, Descend descend) {
    Component* best = nullptr;
    float bestWidth = 1e7f;
    for (Component* child : m_children) {
        if (IsFramePiece(child) || !child->HitTest(ray)) continue;
        const std::int32_t type = child->GetType();
        auto* container = dynamic_cast<Composed*>(child);
        // The first hit container ends the search, even if an area quad was noted before it; its
        // answer is passed on as it is. Empty and border quads are containers too but compete by
        // width below.
        if (container && type != UI_TYPE_EMPTYQUAD && type != UI_TYPE_BORDERQUAD) return descend(*container);
        const char* name = child->GetName();
        const bool background = std::strcmp(name, "Buildings_Background_00.dds") == 0 || std::strcmp(name, "Units_Background_00.dds") == 0;
        if (!container && type != UI_TYPE_FILLQUAD && !background && child->IsFocusable()) return child;
        // Of two hit quads 6 and 2 wide the second wins; at equal widths the earlier child stays.
        if (child->GetWidth() < bestWidth) {
            best = child;
            bestWidth = child->GetWidth();
        }
    }
    return best ? best : this;
}

Component* Flap3D::GetComponentAt(const InterfaceInputEvent& event) {
    T_Ray ray;
    if (!PickRay(event.mouseX, event.mouseY, &ray)) return this;
    // The event itself is handed down, so nested containers work from the same mouse position.
    return PickContent(ray, [&event](Composed& c) { return c.GetComponentAt(event); });
}

Component* Flap3D::GetComponentAtRay(const T_Ray& ray) {
    return PickContent(ray, [&ray](Composed& c) { return c.GetComponentAtRay(ray); });
}

}  // namespace uInterface
