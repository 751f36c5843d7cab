/*
 * Draws a text field as a row of image pieces with a label aligned to one of them, and blinks a
 * caret in the last character of the text. The constructor builds the pieces before the label,
 * because a label of the box's own takes its place from a piece. Later moves go through PlaceBox,
 * which places the pieces and then brings the bounds, the 3D position and the label after them.
 * SetFocus adds and removes the caret slot at the end of the text, Update blinks it, and ShowText
 * copies the text to the label. The boxes share one focus record, through which a newly focused
 * box makes the previous one let go.
 */
#include "Interface3D/EditBox3D.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "Comun/Geometry.h"
#include "Engine/Render/Camera.h"
#include "Interface3D/Imagen3D.h"
#include "Interface3D/Text3D.h"
#include "Interface3D/UICamera.h"
#include "Interface3D/UIClock.h"

namespace uInterface {

namespace {

// The one box that takes the keys; a box clears it when it gives them up or is destroyed.
EditBox3D* g_focusedEditBox = nullptr;

// A window file's piece count beyond this is a fault of the file, not a wider box.
constexpr int kMaxPieces = 256;
constexpr float kPieceHeight = 0.5f;
constexpr float kPieceWidthFactor = 0.4f;
constexpr std::uint32_t kCaptionColour = 0x181880;

}  // namespace

EditBox3D::EditBox3D(Composed* parent, const char* name, Text3D* label, int pieceCount, bool numeric, bool editable)
    : Composed(parent) {
    // Counts the centre pieces alone: BuildPieces adds two ends, so 3 gives a row of 5 and a
    // negative count leaves just the ends.
    m_pieceCount = std::clamp(pieceCount, 0, kMaxPieces);
    m_width = static_cast<float>(m_pieceCount);
    m_type = UI_TYPE_EDITBOX3D;
    m_numeric = numeric;
    SetName(name);
    m_focused = false;
    m_caretShown = false;
    m_text = " ";
    m_height = 0.0f;
    m_label = label;
    m_relative = {0.0f, 0.0f};
    if (parent) m_position2D = parent->GetPosition2D();
    // Reads m_position2D, so the parent's position has to be copied before this call.
    BuildPieces();
    if (parent) SetDepth(parent->GetDepth());
    if (!m_label) {
        m_text = numeric ? "0.0" : "text";
        m_label = new Text3D(this, "Edit Caption", m_text.c_str(), 1, kCaptionColour,
                             numeric ? TEXT_JUSTIFY_CENTRE : TEXT_JUSTIFY_LEFT, false, "Arial");
        m_ownsLabel = true;
        m_label->ExcludeFromFocus();
        m_label->SetAcceptsMouse(false);
        if (Imagen3D* anchor = Anchor()) {
            const vector3<float> p = anchor->GetPosition3D();
            m_label->SetPosition3D(p.x, p.y, p.z);
        }
        m_label->SetDepth(GetDepth());
    }
    m_editable = editable;
}

EditBox3D::~EditBox3D() {
    // Clears the record directly instead of through SetFocus, which would write to the label.
    if (g_focusedEditBox == this) g_focusedEditBox = nullptr;
    // The pieces and a label of the box's own go with the children.
    m_pieces.clear();
    m_label = nullptr;
}

// With 3 centre pieces the row has indexes 0 to 4: a numeric box answers piece 3, a text box piece
// 1. With no centre piece these become the left end (0) and the right end (1).
Imagen3D* EditBox3D::Anchor() const {
    if (m_pieces.size() < 2) return nullptr;
    // A numeric box's text ends at its last centre piece; a text box's starts at its first.
    return m_numeric ? m_pieces[m_pieces.size() - 2] : m_pieces[1];
}

void EditBox3D::BuildPieces() {
    // The slots are null until filled below, so nothing that walks m_pieces, UpdateBoundingBox
    // included, may run before the right end is stored.
    m_pieces.assign(static_cast<std::size_t>(m_pieceCount) + 2, nullptr);
    const float x = m_position2D.x, y = m_position2D.y;
    auto make = [this](const char* name) {
        auto* piece = new Imagen3D(this, name, 1.0f, 1.0f);
        piece->ExcludeFromFocus();
        return piece;
    };
    Imagen3D* left = make("Ini_Box_Editable");
    // Scaled before its width is read, because that width is the step of the whole row: at x = 10
    // with w = 0.5 and 3 centres, the pieces stand at 10, 10.5, 11, 11.5 and 12.
    left->SetScaleKeepAspect(kPieceHeight, kPieceWidthFactor);
    const float w = left->GetWorldWidth();
    left->SetPosition2D(x, y);
    m_pieces[0] = left;
    for (int i = 1; i <= m_pieceCount; ++i) {
        Imagen3D* centre = make("Centro_Box_Editable");
        centre->SetPosition2D(x + static_cast<float>(i) * w, y);
        m_pieces[static_cast<std::size_t>(i)] = centre;
    }
    Imagen3D* right = make("Fin_Box_Editable");
    right->SetPosition2D(x + static_cast<float>(m_pieceCount + 1) * w, y);
    m_pieces.back() = right;
    for (std::size_t i = 1; i < m_pieces.size(); ++i) m_pieces[i]->SetScaleKeepAspect(kPieceHeight, kPieceWidthFactor);
    UpdateBoundingBox();
}

void EditBox3D::PlaceBox(float x, float y) {
    m_position2D = {x, y};
    if (!m_pieces.empty()) {
        const float w = m_pieces.front()->GetWorldWidth();
        for (std::size_t i = 0; i < m_pieces.size(); ++i) m_pieces[i]->SetPosition2D(x + static_cast<float>(i) * w, y);
    }
    UpdateBoundingBox();
    UpdatePosition3D();
    Imagen3D* anchor = Anchor();
    if (!m_label || !anchor) return;
    // Half the height difference centres the text: a piece of 0.5 and a text of 0.3 give -0.1. A
    // text taller than the piece gives a positive offset.
    const float offset = -(anchor->GetHeight() - m_label->GetTextHeight()) * 0.5f;
    const vector2<float> a = anchor->GetPosition2D();
    m_label->SetPosition2D(a.x, a.y + offset);
    m_label->SetDepth(GetDepth());
}

void EditBox3D::SetPosition2D(float x, float y) { PlaceBox(x, y); }

// Lays the whole box out again from its 3D position, taken into camera space; without a current
// camera nothing moves.
void EditBox3D::UpdatePosition2D() {
    C_Camera* camera = CurrentCamera();
    if (!camera) return;
    const vector3<float> local = WorldToCamera(*camera, m_position3D);
    PlaceBox(local.x, local.y);
}

void EditBox3D::UpdateBoundingBox() {
    if (m_pieces.empty()) return;
    const T_BBox8 left = m_pieces.front()->GetBoundingBox();
    const T_BBox8& right = m_pieces.back()->GetBoundingBox();
    // The two ends give four corners each, so the box spans the row without a look at the centre
    // pieces.
    for (int i : {0, 1, 4, 5}) m_bounds.corner[i] = right.corner[i];
    for (int i : {2, 3, 6, 7}) m_bounds.corner[i] = left.corner[i];
}

bool EditBox3D::HitTest(const T_Ray& ray) {
    if (!m_editable || !AcceptsMouse()) return false;
    for (Imagen3D* piece : m_pieces)
        if (RayBoxIntersection(piece->GetBoundingBox(), ray)) return true;
    return false;
}

void EditBox3D::Update() {
    const int now = InterfaceTime();
    // The comparison is strict: 350 ms after the last change the caret stays as it is, at 351 it
    // changes.
    if (m_focused && now - m_lastBlink > kBlinkMs) {
        m_lastBlink = now;
        // Overwrites the caret slot in place, so "12|" becomes "12 " and then "12|" again. The
        // flag is read here before it is flipped below.
        if (!m_text.empty()) m_text.back() = m_caretShown ? ' ' : '|';
        m_caretShown = !m_caretShown;
        ShowText();
    }
    Composed::Update();
}

const plane3<float>& EditBox3D::GetPlane() const {
    return m_pieces.empty() ? Component::GetPlane() : m_pieces.front()->GetPlane();
}

void EditBox3D::ResetInteraction() { m_dragging = false; }

void EditBox3D::OnHidden() {
    SetFocus(false);
    Composed::OnHidden();
}

// Answers the box without looking at the mouse position; whether it was hit is for HitTest to say.
Component* EditBox3D::GetComponentAt(const InterfaceInputEvent&) { return this; }

Component* EditBox3D::GetComponentAtRay(const T_Ray&) { return this; }

void EditBox3D::SetText(const char* text) {
    if (!text) text = "";
    // A longer text is cut at kMaxText. While the box is focused, the last character given here
    // serves as the caret slot: the next blink overwrites it and losing the focus removes it.
    m_text.assign(text, strnlen(text, kMaxText));
    ShowText();
    NotifyChanged(0);
}

void EditBox3D::ShowText() {
    if (!m_label) return;
    // A text widget keeps its current text when given an empty one; a blank shows the emptied box.
    m_label->SetText(m_text.empty() ? " " : m_text.c_str(), true);
}

double EditBox3D::GetValue() const {
    const char* start = m_text.c_str();
    char* end = nullptr;
    // Parsing stops at the first character that does not fit, so the caret does no harm: "12.5|"
    // reads as 12.5.
    const double value = std::strtod(start, &end);
    return end == start ? 0.0 : value;
}

void EditBox3D::SetFocus(bool on) {
    // A second call would add a second caret or eat a character of the text.
    if (on == m_focused) return;
    if (on) {
        // The other box is found through the record, so it must let go before the record is
        // overwritten, or it would keep its flag and its caret slot.
        if (g_focusedEditBox && g_focusedEditBox != this) g_focusedEditBox->SetFocus(false);
        m_focused = true;
        m_text.push_back('|');
        m_caretShown = true;
        g_focusedEditBox = this;
    } else {
        m_focused = false;
        if (!m_text.empty()) m_text.pop_back();
        m_caretShown = false;
        if (g_focusedEditBox == this) g_focusedEditBox = nullptr;
    }
    ShowText();
    // Restarts the blink interval, so a caret just shown stays for a full interval.
    m_lastBlink = InterfaceTime();
}

void EditBox3D::SetLabelFont(int fontSize, const std::string& face) {
    if (!m_label) return;
    m_label->SetFontFace(face.c_str());
    m_label->SetFontSize(fontSize);
    m_label->Initialise(m_text.c_str());
}

float EditBox3D::GetTotalWidth() {
    if (m_pieces.empty()) return 0.0f;
    return m_pieces.front()->GetWorldWidth() * static_cast<float>(m_pieceCount + 2);
}

EditBox3D* EditBox3D::GetFocusedEditBox() { return g_focusedEditBox; }

void EditBox3D::ClearFocusWithin(const Component* subtree) {
    if (!g_focusedEditBox || !subtree) return;
    // Climbs from the focused box, itself included, towards the root; subtree is compared by
    // address and its children are never walked.
    for (const Component* c = g_focusedEditBox; c; c = c->GetParent()) {
        if (c == subtree) {
            g_focusedEditBox->SetFocus(false);
            return;
        }
    }
}

void EditBox3D::ClearFocusedEditBox() {
    if (g_focusedEditBox) g_focusedEditBox->SetFocus(false);
}

}  // namespace uInterface
