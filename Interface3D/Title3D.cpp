/*
 * Builds a window's title as a row of image pieces with a caption in front, both placed around the
 * midpoint of the window's title start and end. BuildPlate picks the piece counts from the title
 * span and the caption width, then LayOut places the pieces and PlaceCaption the caption. The
 * counts are fixed at build time, so a new span or caption width needs another BuildPlate, while a
 * mere move needs just LayOut. The title's own bounds are those of the caption.
 */
#include "Interface3D/Title3D.h"

#include <algorithm>
#include <cmath>

#include "Comun/Geometry.h"
#include "Engine/Render/Camera.h"
#include "Interface3D/Imagen3D.h"
#include "Interface3D/Text3D.h"
#include "Interface3D/UICamera.h"
#include "Interface3D/Window3D.h"

namespace uInterface {

namespace {

// BuildPlate's factor 2.5 is 1 / 0.4 and LayOut's first offset 0.8 is two widths, so they must
// change together.
constexpr float kPieceWidth = 0.4f;
constexpr float kOuterHeight = 0.4f;
// LayOut knows these tall pieces by a height above 0.45 and raises them by 0.2, half the
// difference between 0.8 and 0.4.
constexpr float kCaptionHeight = 0.8f;
// In the 0x00BBGGRR order this is red 128, green 24, blue 24: a dark red.
constexpr std::uint32_t kCaptionColour = 1579136u;  // 0x181880
constexpr const char* kCaptionFace = "Caslon Open Face SSi";

}  // namespace

Title3D::Title3D(Window3D* window, const char* name, std::int32_t textId) : Composed(window) {
    SetName(name);
    m_type = UI_TYPE_TITLE3D;
    m_width = 0.0f;
    m_height = 0.0f;
    auto* caption = new Text3D(this, "TitleCaption", textId, 1, kCaptionColour, TEXT_JUSTIFY_CENTRE, true, kCaptionFace);
    // The size must be set before BuildPlate, which measures the caption to choose the piece
    // counts.
    caption->SetFontSize(14);
    m_caption = caption;
    BuildPlate();
    if (window) m_position3D = window->GetTitleStart();
}

Title3D::~Title3D() { DeletePlate(); }

Window3D* Title3D::GetWindow() const { return dynamic_cast<Window3D*>(m_parent); }

float Title3D::GetCaptionWidth() const {
    if (!m_caption) return 0.0f;
    if (auto* text = dynamic_cast<Text3D*>(m_caption)) return text->GetTextWidth();
    return m_caption->GetWidth();
}

void Title3D::BuildPlate() {
    // A plate already there goes first (the caption stays): building twice never doubles it.
    for (Imagen3D* piece : m_pieces) RemoveChild(piece);
    m_pieces.clear();
    Window3D* window = GetWindow();
    if (!window) return;
    float span = Distance(window->GetTitleEnd(), window->GetTitleStart());
    // A frame whose nodes are not placed (a hidden window's) gives no span rather than a count
    // of pieces no memory holds.
    if (!std::isfinite(span)) span = 0.0f;
    // Lengths become counts of 0.4 wide pieces. A span of 10 and a caption width of 2 give 5
    // slots, 8 caption pieces and a rest of 17; q drops from 5 to 4, r is 2 and s is 6. So k1 = 2,
    // k2 = 2, k3 = 3 and k5 = 6, 22 pieces in total.
    const int captionSlots = static_cast<int>(2.5f * GetCaptionWidth());
    const int captionPieces = 3 + captionSlots;
    const int rest = static_cast<int>(2.5f * span) - captionSlots - 3;
    int q = rest / 3;
    const int r = rest % 3;
    if (q % 2 != 0) q -= 1;
    int s = r + q;
    if (s % 2 != 0) s -= 1;
    const int k1 = q / 2, k2 = q / 2, k3 = s / 2;
    // An even k5 keeps the total even, since the other pieces come in pairs; LayOut splits the row
    // at half of it.
    int k5 = captionPieces - 2;
    if (k5 % 2 != 0) k5 += 1;
    // A count of zero or less adds nothing, so a span shorter than the caption leaves just the
    // caption section.
    auto add = [this](const char* texture, float height, int count) {
        for (int i = 0; i < count; ++i) {
            auto* piece = new Imagen3D(this, texture, kPieceWidth, height);
            piece->ExcludeFromFocus();
            m_pieces.push_back(piece);
        }
    };
    add("FrameTit_1.dds", kOuterHeight, k1);
    add("FrameTit_2.dds", kOuterHeight, k2);
    add("FrameTit_3.dds", kOuterHeight, k3);
    add("FrameTit_4A.dds", kCaptionHeight, 1);
    add("FrameTit_5.dds", kCaptionHeight, k5);
    add("FrameTit_4B.dds", kCaptionHeight, 1);
    add("FrameTit_3.dds", kOuterHeight, k3);
    add("FrameTit_2.dds", kOuterHeight, k2);
    add("FrameTit_1.dds", kOuterHeight, k1);
    // The caption draws in front of the plate.
    if (m_caption) m_caption->MoveToLast();
    LayOut();
}

// Unlike the clearing in BuildPlate, this takes the caption too, so a caller that wants one must
// set m_caption again afterwards.
void Title3D::DeletePlate() {
    // Whoever keeps a piece (the window's last pick) lets it go before it is deleted.
    for (Component* child : m_children) ForgetComponent(child);
    DeleteChildren();
    m_pieces.clear();
    m_caption = nullptr;
}

void Title3D::SetCaption(Component* caption) {
    // Setting the current caption again detaches it first, or DeletePlate would delete the very
    // object about to be reused.
    if (caption && caption == m_caption) DetachChild(caption);
    DeletePlate();
    m_caption = caption;
    if (m_caption) {
        m_caption->SetParent(this);
        m_caption->SetDepth(m_depth);
    }
    BuildPlate();
    PlaceCaption();
}

void Title3D::PlaceCaption() {
    Window3D* window = GetWindow();
    C_Camera* camera = CurrentCamera();
    if (!window || !camera || !m_caption) return;
    const vector3<float> start = window->GetTitleStart();
    const vector3<float> end = window->GetTitleEnd();
    vector3<float> up = camera->GetUpAxis();
    up.Normalize();
    const float h = m_pieces.empty() ? 0.0f : m_pieces.front()->GetHeight();
    const vector3<float> p = (start + end) * 0.5f + up * (h * 0.06666667f);
    m_caption->SetPosition3D(p.x, p.y, p.z);
    m_caption->Update();
}

// The arguments are ignored: the place follows from the window's title points alone.
void Title3D::SetPosition2D(float, float) { LayOut(); }

void Title3D::LayOut() {
    Window3D* window = GetWindow();
    C_Camera* camera = CurrentCamera();
    if (!window || !camera || m_pieces.empty()) return;
    m_position3D = (window->GetTitleStart() + window->GetTitleEnd()) * 0.5f;
    const vector3<float> local = WorldToCamera(*camera, m_position3D);
    m_position2D = {local.x, local.y};
    const int n = static_cast<int>(m_pieces.size());
    const int half = n / 2;
    float x = m_position2D.x - 0.8f;
    const float y = m_position2D.y;
    // The quads follow at once, so that the plate is picked where it is drawn before the next frame.
    auto place = [](Imagen3D* piece, float px, float py) {
        piece->SetPosition2D(px, piece->GetHeight() > 0.45f ? py + 0.2f : py);
        piece->Update();
    };
    // With 22 pieces, indexes 9 down to 0 run leftwards from 0.8 left of the midpoint; the second
    // loop then puts 10 to 21 rightwards, starting 0.4 left of it.
    for (int i = half - 2; i >= 0; --i) {
        place(m_pieces[static_cast<std::size_t>(i)], x, y);
        x -= kPieceWidth;
    }
    PlaceCaption();
    const int anchor = std::max(half - 2, 0);
    const vector2<float> a = m_pieces[static_cast<std::size_t>(anchor)]->GetPosition2D();
    x = a.x + kPieceWidth;
    // The anchor is a tall piece already raised by 0.2. Taking that off restores the row's base
    // line, so place does not raise the tall pieces on the right twice.
    const float yr = a.y - 0.2f;
    for (int i = std::max(half - 1, 0); i < n; ++i) {
        place(m_pieces[static_cast<std::size_t>(i)], x, yr);
        x += kPieceWidth;
    }
}

void Title3D::UpdateBoundingBox() {
    if (!m_caption) return;
    m_bounds = m_caption->GetBoundingBox();
}

const T_BBox8& Title3D::GetBoundingBox() {
    UpdateBoundingBox();
    return m_bounds;
}

// Just the caption's box counts, so a ray through the plate beside it misses the title.
bool Title3D::HitTest(const T_Ray& ray) {
    if (!m_acceptsMouse || !m_caption) return false;
    return RayBoxIntersection(m_caption->GetBoundingBox(), ray);
}

void Title3D::SetDepth(float depth) {
    // The children's depth fields take the value as it is; positions follow at the next layout.
    for (Component* child : m_children) child->AddDepth(depth - child->GetDepth());
}

void Title3D::UpdatePosition2D() {
    C_Camera* camera = CurrentCamera();
    if (!camera) return;
    const vector3<float> local = WorldToCamera(*camera, m_position3D);
    m_position2D = {local.x, local.y};
}

void Title3D::AddDepth(float d) {
    for (Component* child : m_children) child->AddDepth(d);
}

Component* Title3D::GetComponentAt(const InterfaceInputEvent& event) {
    T_Ray ray;
    if (!PickRay(event.mouseX, event.mouseY, &ray)) return nullptr;
    return Pick(ray, [&event](Composed& c) { return c.GetComponentAt(event); });
}

Component* Title3D::GetComponentAtRay(const T_Ray& ray) {
    return Pick(ray, [&ray](Composed& c) { return c.GetComponentAtRay(ray); });
}

// The first child hit that is not a background ends the search, even when a container asked in
// turn answers null. A hit on backgrounds alone yields the title itself, not the background child.
Component* Title3D::Pick(const T_Ray& ray, const std::function<Component*(Composed&)>& ask) {
    Component* best = nullptr;
    float bestWidth = 1e7f;
    for (Component* child : m_children) {
        if (!child->HitTest(ray)) continue;
        const std::int32_t type = child->GetType();
        auto* container = dynamic_cast<Composed*>(child);
        const bool background = container ? (type == UI_TYPE_EMPTYQUAD || type == UI_TYPE_BORDERQUAD) : type == UI_TYPE_FILLQUAD;
        if (!background) return container ? ask(*container) : child;
        if (child->GetWidth() < bestWidth) {
            bestWidth = child->GetWidth();
            best = child;
        }
    }
    return best ? this : nullptr;
}

}  // namespace uInterface
