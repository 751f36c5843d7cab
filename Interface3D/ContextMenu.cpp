/*
 * Builds a pop-up menu as a column of options, where each option is a small container holding a
 * background icon and a text label. The menu keeps its options twice: m_children owns them, while
 * m_options gives typed access for stacking, hit tests and drawing. Positioning the menu sets its
 * 3D position first and then stacks the options from it. HitTest also records the option under the
 * ray in m_highlighted, which the owner reads later through GetHighlightedIndex. Rebuilding the
 * options closes the menu and moves it back to the origin.
 */
#include "Interface3D/ContextMenu.h"

#include "Engine/Render/Camera.h"
#include "Engine/Scene/DynamicObject.h"
#include "Interface3D/PulsableIcon.h"
#include "Interface3D/Text3D.h"
#include "Interface3D/UICamera.h"

namespace uInterface {

namespace {

constexpr std::uint32_t kTextColour = 0xff000000;
constexpr std::uint32_t kDisabledTextColour = 0xff646464;
constexpr float kTextIndent = 0.05f;

}  // namespace

// ---- CContextMenuElement

CContextMenuElement::CContextMenuElement(CContextMenu* menu, const std::string& text, int index) : Composed(menu) {
    m_text = text;
    m_background = new PulsableIcon(this, "menu_contextual", "", 1.0f, 1.0f);
    m_background->UpdateBoundingBox();
    // m_label is still null at this point, so this call creates the label; later calls to SetText
    // reuse it.
    SetText(text);
    m_index = index;
    m_enabled = true;
}

CContextMenuElement::~CContextMenuElement() {
    // The label and the background go with the children.
    m_label = nullptr;
    // Both pointers are only dropped here, because ~Composed runs next and deletes the objects
    // through m_children.
    m_background = nullptr;
}

void CContextMenuElement::SetText(const std::string& text) {
    m_text = text;
    if (m_label) {
        m_label->SetText(m_text.c_str(), true);
        return;
    }
    m_label = new Text3D(this, "Option Text", m_text.c_str(), 0, kTextColour, TEXT_JUSTIFY_LEFT, false, nullptr);
    m_label->SetFontFace("Monotype Corsiva");
}

float CContextMenuElement::GetHeight() const { return m_background ? m_background->GetHeight() : 0.0f; }

bool CContextMenuElement::HitTest(const T_Ray& ray) {
    if (!AcceptsMouse() || !m_enabled || !m_background) return false;
    return m_background->HitTest(ray);
}

void CContextMenuElement::SetPosition3D(float x, float y, float z) {
    if (!m_background) return;
    m_background->SetPosition3D(x, y, z);
    // Read back from the background after the move, so that the option's stored position matches
    // the quad that is drawn and hit. The label is then placed from the 2D value: a background at
    // x 1.0 puts the text at 1.05.
    m_position3D = m_background->GetPosition3D();
    m_position2D = m_background->GetPosition2D();
    if (m_label) m_label->SetPosition2D(m_position2D.x + kTextIndent, m_position2D.y);
}

const plane3<float>& CContextMenuElement::GetPlane() const {
    return m_background ? m_background->GetPlane() : Component::GetPlane();
}

void CContextMenuElement::Disable() {
    // The base call comes before the label check, so the option changes state even when it has no
    // label to recolour.
    Composed::Disable();
    if (!m_label) return;
    m_label->SetColour(kDisabledTextColour);
    m_label->SetText(m_text.c_str(), true);
}

void CContextMenuElement::Enable() {
    Composed::Enable();
    if (!m_label) return;
    m_label->SetColour(kTextColour);
    m_label->SetText(m_text.c_str(), true);
}

void CContextMenuElement::SetSize(float height, float width) {
    if (m_background) m_background->SetQuadScale(height, width);
}

void CContextMenuElement::SetOrientation(const _TQUATERNION& rotation) {
    if (m_label && m_label->GetObject()) m_label->GetObject()->SetRotation(rotation);
    if (m_background && m_background->GetObject()) m_background->GetObject()->SetRotation(rotation);
}

void CContextMenuElement::Highlight() {
    if (m_background) m_background->SetHover(true);
}

void CContextMenuElement::Unhighlight() {
    if (m_background) m_background->SetHover(false);
}

// A background of width 5 at x 1 gives x 6, with y unchanged. Without a background the option's
// own 2D position is returned.
vector2<float> CContextMenuElement::GetRightEdge() const {
    if (!m_background) return m_position2D;
    const vector2<float> p = m_background->GetPosition2D();
    return {p.x + m_background->GetWidth(), p.y};
}

// ---- CContextMenu

CContextMenu::CContextMenu(std::vector<std::string> texts) : Composed(nullptr) {
    // Must precede the loop, since MakeOption passes m_depth to every option it makes.
    m_depth = kMenuDepth;
    for (std::size_t i = 0; i < texts.size(); ++i) MakeOption(texts[i], static_cast<int>(i));
    m_highlighted = nullptr;
    m_open = false;
    m_visible = false;
    SetPosition2D(0.0f, 0.0f);
}

CContextMenu::~CContextMenu() {
    // m_options does not own its elements; ~Composed deletes them as children.
    m_highlighted = nullptr;
    m_options.clear();
}

CContextMenuElement* CContextMenu::MakeOption(const std::string& text, int index) {
    auto* option = new CContextMenuElement(this, text, index);
    m_options.push_back(option);
    option->SetSize(kOptionHeight, kOptionWidth);
    option->SetDepth(m_depth);
    return option;
}

// The two flags are kept equal. The highlighted option is not reset, so its index can still be
// read after the menu closes.
void CContextMenu::SetVisible(bool on) {
    m_open = on;
    m_visible = on;
}

bool CContextMenu::HitTest(const T_Ray& ray) {
    if (!AcceptsMouse() || !m_open) return false;
    for (CContextMenuElement* option : m_options) {
        if (!option->HitTest(ray)) continue;
        if (option == m_highlighted) return true;
        // The previous option loses its look before the new one is recorded, as its pointer is
        // overwritten on the next line.
        if (m_highlighted) m_highlighted->Unhighlight();
        m_highlighted = option;
        option->Highlight();
        return true;
    }
    // The choice stays recorded after the mouse leaves the options; only its look goes.
    if (m_highlighted) m_highlighted->Unhighlight();
    return false;
}

// Hangs the options downwards from m_position3D by their real heights: a menu at y 2 with three
// options of height 0.5 puts them at 2, 1.5 and 1. Call it again whenever the position or the set
// of options changes.
void CContextMenu::StackOptions() {
    float drop = 0.0f;
    for (CContextMenuElement* option : m_options) {
        option->SetPosition3D(m_position3D.x, m_position3D.y - drop, m_position3D.z);
        drop += option->GetHeight();
    }
}

void CContextMenu::SetPosition3D(float x, float y, float z) {
    m_position3D = {x, y, z};
    // With no current camera m_position2D keeps its former value, while the 3D position and the
    // stacking still take effect.
    if (C_Camera* camera = CurrentCamera()) {
        const vector3<float> local = WorldToCamera(*camera, m_position3D);
        m_position2D = {local.x, local.y};
    }
    StackOptions();
}

void CContextMenu::SetPosition2D(float x, float y) {
    m_position2D = {x, y};
    // Has to come before StackOptions, which reads only the 3D position.
    UpdatePosition3D();
    StackOptions();
}

const plane3<float>& CContextMenu::GetPlane() const {
    // Static because the method returns a reference, which must stay valid after the call when the
    // menu is empty.
    static const plane3<float> kNone{};
    return m_options.empty() ? kNone : m_options.front()->GetPlane();
}

int CContextMenu::AddOption(const std::string& text) {
    // Taken before MakeOption appends, so a menu of three options returns 3 for the fourth.
    const int index = static_cast<int>(m_options.size());
    MakeOption(text, index);
    SetLastOptionIndex(index);
    // The new option hangs below the others.
    StackOptions();
    return index;
}

int CContextMenu::GetHighlightedIndex() const { return m_highlighted ? m_highlighted->GetIndex() : -1; }

void CContextMenu::SetLastOptionIndex(int index) {
    if (!m_options.empty()) m_options.back()->SetIndex(index);
}

void CContextMenu::Clear() {
    // The highlighted option goes with the others; keeping it would leave a dangling choice.
    m_highlighted = nullptr;
    m_options.clear();
    DeleteChildren();
}

// Pointers obtained earlier from GetOptions or GetHighlighted are invalid afterwards. The owner
// has to position the menu and call SetVisible(true) again to show it.
void CContextMenu::SetOptions(std::vector<std::string> texts) {
    Clear();
    for (std::size_t i = 0; i < texts.size(); ++i) MakeOption(texts[i], static_cast<int>(i));
    m_highlighted = nullptr;
    m_open = false;
    m_visible = false;
    SetPosition2D(0.0f, 0.0f);
}

// Here index is the place in m_options, whereas GetHighlightedIndex returns the number stored in
// the option, which SetLastOptionIndex can make different. Out-of-range values are ignored.
void CContextMenu::SetOptionText(int index, const std::string& text) {
    if (index < 0 || static_cast<std::size_t>(index) >= m_options.size()) return;
    m_options[static_cast<std::size_t>(index)]->SetText(text);
}

void CContextMenu::RenderOptions() {
    if (!m_open) return;
    for (CContextMenuElement* option : m_options) option->Render();
}

}  // namespace uInterface
