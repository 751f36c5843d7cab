/*
 * Draws a button as a row of icons, a left cap, a run of centre pieces and a right cap, with a
 * text label over it. The label's width sets the number of centre pieces, so a new label or
 * caption rebuilds the row. The pieces are children but the label is held apart, so depth,
 * position, update and draw calls are passed on to it by hand. m_position2D holds the row's left
 * end, although SetPosition2D takes its centre.
 */
#include "Interface3D/Button2D.h"

#include <cmath>

#include "Comun/Geometry.h"
#include "Engine/Render/Camera.h"
#include "Interface3D/PulsableIcon.h"
#include "Interface3D/Text3D.h"
#include "Interface3D/UICamera.h"

namespace uInterface {

namespace {

constexpr float kCapScale = 0.4f;
// Pieces overlap by this much while the row is first built.
constexpr float kBuildOverlap = 0.1f;
// The label sits this far below the top of the row.
constexpr float kLabelDrop = 0.075f;
constexpr std::uint32_t kDefaultLabelColour = 0xffffff;

Text3D* MakeDefaultLabel(const char* text) {
    return new Text3D(nullptr, "b2dcaption", text, 1, kDefaultLabelColour, TEXT_JUSTIFY_LEFT, false, nullptr);
}

}  // namespace

int Button2D::CentreCountFor(float textWidth) {
    // The negated test also sends NaN here. A width of 2.3 gives ceil(4.6) + 1 = 6 centre pieces,
    // and the most is 1001.
    if (!(textWidth > 0.0f)) return 1;
    // A label wider than any screen is a fault of its text; the row stays bounded.
    const float pieces = std::ceil(std::fmin(2.0f * textWidth, 1000.0f));
    return static_cast<int>(pieces) + 1;
}

Button2D::Button2D(Composed* parent, const char* name, Text3D* label) : Composed(parent) {
    m_type = UI_TYPE_BUTTON2D;
    SetName(name);
    m_height = 0.0f;
    m_label.reset(label ? label : MakeDefaultLabel("Prueba"));
    m_centreCount = CentreCountFor(m_label->GetTextWidth());
    m_width = static_cast<float>(m_centreCount);
    m_relative = {0.0f, 0.0f};
    if (parent) m_position2D = parent->GetPosition2D();
    m_highlighted = false;
    BuildPieces();
    if (parent) SetDepth(parent->GetDepth());
}

Button2D::~Button2D() {
    // The pieces go with the children; the label is not one of them.
    m_pieces.clear();
}

void Button2D::DeletePieces() {
    for (PulsableIcon* piece : m_pieces)
        if (piece) RemoveChild(piece);
    m_pieces.clear();
}

void Button2D::BuildPieces() {
    // Slot 0 is the left cap and the last slot the right cap. Every slot is filled below, since
    // other methods use the pieces without a null test.
    m_pieces.assign(static_cast<std::size_t>(m_centreCount) + 2, nullptr);
    const float x = m_position2D.x, y = m_position2D.y;
    auto make = [this](const char* name) {
        auto* piece = new PulsableIcon(this, name, "", 1.0f, 1.0f);
        piece->MakeFocusable();
        return piece;
    };
    PulsableIcon* left = make("Bintizq");
    left->SetQuadScale(kCapScale, kCapScale);
    // The left cap is scaled before its width is read, because that width sets the spacing: a cap
    // 0.4 wide gives a step of 0.3.
    const float step = left->GetWidth() - kBuildOverlap;
    left->SetPosition2D(x, y);
    m_pieces[0] = left;
    for (int k = 1; k <= m_centreCount; ++k) {
        PulsableIcon* centre = make("Bintcen");
        centre->SetPosition2D(x + static_cast<float>(k) * step, y);
        m_pieces[static_cast<std::size_t>(k)] = centre;
    }
    PulsableIcon* right = make("Bintdch");
    right->SetPosition2D(x + static_cast<float>(m_centreCount + 1) * step, y);
    m_pieces.back() = right;
    for (std::size_t i = 1; i < m_pieces.size(); ++i) m_pieces[i]->SetQuadScale(kCapScale, kCapScale);
    UpdateBoundingBox();
    CentreLabel();
}

void Button2D::SetLabel(Text3D* label) {
    if (!label) return;
    DeletePieces();
    // SetCaption passes the label already held; resetting to the same pointer would destroy it.
    if (label != m_label.get()) m_label.reset(label);
    m_centreCount = CentreCountFor(m_label->GetTextWidth());
    m_width = static_cast<float>(m_centreCount);
    BuildPieces();
    m_label->SetDepth(GetDepth());
    const vector2<float> start = m_pieces.front()->GetPosition2D();
    // This puts the label at the row's left end; the next Update centres it.
    m_label->SetPosition2D(start.x, start.y - kLabelDrop);
}

void Button2D::SetCaption(const char* text) {
    m_label->SetText(text ? text : "", true);
    SetLabel(m_label.get());
}

void Button2D::SetHighlighted(bool on) {
    // Returning early keeps repeated hit tests from sending NotifyChanged when nothing changed.
    if (on == m_highlighted) return;
    m_highlighted = on;
    for (PulsableIcon* piece : m_pieces) piece->SetSelected(on);
    NotifyChanged(0);
}

void Button2D::UpdateBoundingBox() {
    if (m_pieces.empty()) return;
    const T_BBox8& left = m_pieces.front()->GetBoundingBox();
    const T_BBox8 leftCopy = left;
    const T_BBox8& right = m_pieces.back()->GetBoundingBox();
    // Maximum-x corners from the right cap, minimum-x corners from the left cap.
    for (int i : {0, 1, 4, 5}) m_bounds.corner[i] = right.corner[i];
    for (int i : {2, 3, 6, 7}) m_bounds.corner[i] = leftCopy.corner[i];
}

bool Button2D::HitTest(const T_Ray& ray) {
    // A button that is hidden or takes no mouse keeps its highlight; otherwise the test itself
    // sets or clears it.
    if (!AcceptsMouse() || !m_visible) return false;
    const bool hit = RayBoxIntersection(GetBoundingBox(), ray);
    SetHighlighted(hit);
    return hit;
}

void Button2D::SetPosition2D(float x, float y) {
    float sum = 0.0f;
    for (PulsableIcon* piece : m_pieces) sum += piece->GetWidth();
    // x is the centre: four pieces 0.4 wide at x = 5 go to 4.2, 4.6, 5.0 and 5.4. Feeding
    // m_position2D back in would move the row left by half its width.
    m_position2D = {x - sum * 0.5f, y};
    if (!m_pieces.empty()) {
        PulsableIcon* left = m_pieces.front();
        left->SetPosition2D(m_position2D.x, y);
        const float step = left->GetWidth();
        for (std::size_t j = 1; j < m_pieces.size(); ++j)
            m_pieces[j]->SetPosition2D(m_position2D.x + static_cast<float>(j) * step, y);
    }
    UpdateBoundingBox();
    UpdatePosition3D();
    CentreLabel();
}

// Only stores the left end of a row centred on x; no piece moves.
void Button2D::SetProjectedPosition2D(float x, float y) {
    float sum = 0.0f;
    for (PulsableIcon* piece : m_pieces) sum += piece->GetWidth();
    m_projected = {x - sum * 0.5f, y};
}

void Button2D::SetDepth(float depth) {
    Composed::SetDepth(depth);
    if (m_label) m_label->SetDepth(depth);
}

void Button2D::UpdatePosition3D() {
    Composed::UpdatePosition3D();
    if (m_label) m_label->UpdatePosition3D();
}

void Button2D::UpdatePosition2D() {
    C_Camera* camera = CurrentCamera();
    if (!camera) return;
    // The 3D point is the row's left end: the row is laid again from there, not centred on it.
    const vector3<float> local = WorldToCamera(*camera, m_position3D);
    float sum = 0.0f;
    for (PulsableIcon* piece : m_pieces) sum += piece->GetWidth();
    // The added half cancels the one SetPosition2D subtracts.
    SetPosition2D(local.x + sum * 0.5f, local.y);
}

void Button2D::Update() {
    Composed::Update();
    if (m_label) m_label->Update();
    if (!m_pieces.empty()) {
        UpdatePosition3D();
        CentreLabel();
    }
}

void Button2D::Render() {
    // A hidden button (one its window has no use for now) shows neither its row nor its label.
    if (!m_visible || m_pieces.empty()) return;
    Composed::Render();
    if (m_label) m_label->Render();
}

const plane3<float>& Button2D::GetPlane() const {
    return m_pieces.empty() ? Component::GetPlane() : m_pieces.front()->GetPlane();
}

Component* Button2D::GetComponentAt(const InterfaceInputEvent& event) {
    T_Ray ray;
    if (!PickRay(event.mouseX, event.mouseY, &ray)) return nullptr;
    return GetComponentAtRay(ray);
}

// The button answers for its pieces, and asking also updates the highlight through HitTest.
Component* Button2D::GetComponentAtRay(const T_Ray& ray) { return HitTest(ray) ? this : nullptr; }

void Button2D::CentreLabel() {
    if (!m_label || m_pieces.size() < 2) return;
    const vector2<float> a = m_pieces.front()->GetPosition2D();
    const vector2<float> b = m_pieces.back()->GetPosition2D();
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float d = std::sqrt(dx * dx + dy * dy);
    // Coinciding ends would divide by zero, so the row then counts as running along x.
    const float ux = d > 0.0f ? dx / d : 1.0f, uy = d > 0.0f ? dy / d : 0.0f;
    // With the end pieces at 4.2 and 5.4 and a label 0.8 wide, the label starts 0.2 along, at 4.4.
    // A label wider than d gets a negative offset and starts before the first piece's position.
    const float along = (d - m_label->GetTextWidth()) * 0.5f;
    m_label->SetPosition2D(a.x + ux * along, a.y + uy * along - kLabelDrop);
    m_label->UpdatePosition3D();
}

}  // namespace uInterface
