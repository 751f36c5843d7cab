/*
 * Builds tree rows from a sign, a caption and a button, stacks them on the window plane and turns
 * clicks into expanding or collapsing. TreeNode handles the parts of one row; Tree adds a list of
 * rows and passes drawing, picking and position updates down it. A click goes through
 * ToggleOnClick to SetExpanded, which sets flags and signs, then Relayout assigns plane positions
 * and UpdatePosition3D is passed on to the parts. Flags must be set before Relayout, because it
 * descends only into expanded rows. Rows and parts are held as plain pointers, which
 * ForgetComponent clears when one is taken out.
 */
#include "Interface3D/Tree.h"

#include <algorithm>

#include "Comun/Geometry.h"
#include "Interface3D/FillQuad.h"
#include "Interface3D/PulsableIcon.h"
#include "Interface3D/Text3D.h"
#include "Interface3D/UICamera.h"
#include "Interface3D/WindowTextures.h"

namespace uInterface {

namespace {

constexpr float kSignOffset = 0.1f;
constexpr float kCaptionGap = 0.05f;
constexpr float kCaptionRaise = 0.01f;
constexpr float kButtonWidth = 3.0f;
constexpr float kRowIndent = 0.25f;
// The sign never shrinks to nothing under a very low caption.
constexpr float kMinSignSize = 0.05f;
constexpr float kMinCaptionHeight = 0.3f;

// The type alone is not enough: plain nodes carry UI_TYPE_TREENODE too, so the cast picks out
// those that can hold rows. Null passes through as null.
Tree* AsTreeRow(Component* component) {
    return component && component->GetType() == UI_TYPE_TREENODE ? dynamic_cast<Tree*>(component) : nullptr;
}

}  // namespace

TreeNode::TreeNode(Composed* parent, const char* name, std::int32_t textId) : Composed(parent) {
    m_type = UI_TYPE_TREENODE;
    SetName(name);
    // The parent's position first, so that the parts are built where the node stands.
    if (parent) m_position2D = parent->GetPosition2D();
    BuildParts(textId);
}

TreeNode::~TreeNode() = default;

void TreeNode::BuildParts(std::int32_t textId) {
    const float x = m_position2D.x, y = m_position2D.y;
    m_plusTexture = LoadInterfaceTexture(WindowTexturePath("mas"));
    m_minusTexture = LoadInterfaceTexture(WindowTexturePath("menos"));

    m_sign = new FillQuad(this, "mas", 0.1f, 0.1f);
    m_sign->SetPosition2D(x + kSignOffset, y - kSignOffset);
    m_sign->ExcludeFromFocus();

    m_caption = new Text3D(this, "NodeCaption", textId, 0, 0u, TEXT_JUSTIFY_LEFT, false, "Arial");
    const vector2<float> sign = m_sign->GetPosition2D();
    m_caption->SetPosition2D(sign.x + m_sign->GetWidth() + kCaptionGap, sign.y + kCaptionRaise);
    m_caption->SetFontSize(10);
    m_caption->ExcludeFromFocus();

    // Before its texture exists a caption measures 0 high: the row still takes a line's height, or
    // the rows of a tree would be drawn over one another.
    const float h = std::max(m_caption->GetTextHeight(), kMinCaptionHeight);
    // The caption has to be measured before the other parts are sized. With a caption of height 0,
    // h is 0.3, the sign is scaled to 0.2 and the button is made 0.4 high, which is then the step
    // from row to row.
    const float side = std::max(h - 0.1f, kMinSignSize);
    m_sign->SetScaleKeepAspect(side, side);

    m_button = new PulsableIcon(this, "TreeButton.dds", "TreeButton.dds", kButtonWidth, h + 0.1f);
    m_button->MakeFocusable();
    m_button->SetPosition2D(x, y);
    m_button->MakeFocusable();
    m_button->UpdatePosition3D();
}

float TreeNode::GetButtonHeight() const { return m_button ? m_button->GetHeight() : 0.0f; }

vector2<float> TreeNode::GetButtonPosition() const {
    return m_button ? m_button->GetPosition2D() : vector2<float>{0.0f, 0.0f};
}

void TreeNode::ShowSign(bool expanded) {
    if (m_sign) m_sign->SetMaterial(expanded ? m_minusTexture.Get() : m_plusTexture.Get(), nullptr);
}

void TreeNode::UpdateBoundingBox() {
    if (m_caption) m_caption->UpdateBoundingBox();
    if (m_sign) m_sign->UpdateBoundingBox();
    if (m_button) m_button->UpdateBoundingBox();
}

const T_BBox8& TreeNode::GetBoundingBox() {
    if (!m_button) return m_bounds;
    return m_button->GetBoundingBox();
}

const plane3<float>& TreeNode::GetPlane() const { return m_button ? m_button->GetPlane() : m_plane; }

bool TreeNode::HitTest(const T_Ray& ray) {
    if (!m_acceptsMouse || !m_button) return false;
    return m_button->HitTest(ray);
}

// The tree's picking needs no more than the ray, whichever form it is asked in.
Component* TreeNode::GetComponentAt(const InterfaceInputEvent& event) {
    T_Ray ray;
    if (!PickRay(event.mouseX, event.mouseY, &ray)) return nullptr;
    return GetComponentAtRay(ray);
}

Component* TreeNode::GetComponentAtRay(const T_Ray& ray) { return HitTest(ray) ? this : nullptr; }

// Moves this row's own parts only; rows held below it follow when Relayout runs. The sign goes
// first because the caption is placed from it: at (2, 5) with a sign 0.2 wide, the sign lands at
// (2.1, 4.9) and the caption at (2.35, 4.91).
void TreeNode::SetPosition2D(float x, float y) {
    m_position2D = {x, y};
    if (m_sign) m_sign->SetPosition2D(x + kSignOffset, y - kSignOffset);
    if (m_button) m_button->SetPosition2D(x, y);
    if (m_caption && m_sign) {
        const vector2<float> sign = m_sign->GetPosition2D();
        m_caption->SetPosition2D(sign.x + m_sign->GetWidth() + kCaptionGap, sign.y + kCaptionRaise);
    }
    UpdatePosition3D();
}

void TreeNode::Translate(const vector3<float>& delta) {
    Composed::Translate(delta);
    // The plane position is refreshed first, since SetPosition2D is then given m_position2D to
    // place the parts from.
    UpdatePosition2D();
    const vector2<float> at = m_position2D;
    SetPosition2D(at.x, at.y);
}

void TreeNode::UpdatePosition3D() {
    Component::UpdatePosition3D();
    if (m_caption) m_caption->UpdatePosition3D();
    if (m_sign) m_sign->UpdatePosition3D();
    if (m_button) m_button->UpdatePosition3D();
}

void TreeNode::Update() {
    UpdatePosition3D();
    Composed::Update();
}

// The button is drawn before the caption and sign that share its place; a row without child rows
// shows no sign.
void TreeNode::Render() {
    if (m_button) m_button->Render();
    if (m_caption) m_caption->Render();
    if (m_sign && m_hasChildren) m_sign->Render();
}

// Clears the pointer to a part that leaves the node, which is why methods such as Render test a
// part before using it.
void TreeNode::ForgetComponent(Component* component) {
    if (component == m_caption) m_caption = nullptr;
    if (component == m_sign) m_sign = nullptr;
    if (component == m_button) m_button = nullptr;
    Composed::ForgetComponent(component);
}

TreeNode* TreeNode::FindNode(const char* name) { return name && m_name == name ? this : nullptr; }

Tree::Tree(Composed* parent, const char* name, std::int32_t textId) : TreeNode(parent, name, textId) {
    SetName(name);
    m_expanded = false;
    m_totalHeight = GetButtonHeight() * 1.3333334f;
}

Tree::~Tree() = default;

void Tree::AddNode(TreeNode* row) {
    // A row listed twice would be counted and laid out twice, and a row holding itself could make
    // Relayout recurse without end, so both are ignored, as is null.
    if (!row || row == this || std::find(m_rows.begin(), m_rows.end(), row) != m_rows.end()) return;
    if (row->GetParent() != this) row->SetParent(this);
    m_rows.push_back(row);
    ++m_childRowCount;
    m_hasChildren = true;
    const float b = GetButtonHeight();
    m_totalHeight = b * static_cast<float>(m_childRowCount + 1);
    const vector2<float> button = GetButtonPosition();
    row->SetPosition2D(button.x + kRowIndent, button.y + b);
}

void Tree::SetExpandedFlag(bool on) {
    m_expanded = on;
    ShowSign(on);
}

// Reaches this row and its direct child trees, not deeper ones. Layout starts at the parent when
// that is a tree row, because siblings after this one have to move as well.
void Tree::SetExpanded(bool on) {
    SetExpandedFlag(on);
    for (TreeNode* row : m_rows)
        if (Tree* tree = AsTreeRow(row)) tree->SetExpandedFlag(on);
    if (Tree* parent = AsTreeRow(m_parent))
        parent->Relayout();
    else
        Relayout();
}

// With buttons 0.4 high and three plain rows, the offsets are 0.4, 0.8 and 1.2 and the result is
// 1.6. If the second row is expanded with two shown leaves, it returns 1.2, so the third moves to
// 2.0 and the result is 2.4. Hidden rows take no height.
float Tree::Relayout() {
    if (!m_shown) return 0.0f;
    const float b = GetButtonHeight();
    const vector2<float> button = GetButtonPosition();
    float acc = b;
    for (TreeNode* row : m_rows) {
        if (!row->IsVisible()) continue;
        // Must come before the nested Relayout, which starts from the row's new button position.
        row->SetPosition2D(button.x + kRowIndent, button.y - acc);
        Tree* tree = AsTreeRow(row);
        // An expanded row takes the height of everything it lays out below itself, deeper
        // expanded levels included, so that the next row never overlaps them.
        if (tree && tree->m_childRowCount > 0 && tree->IsExpanded())
            acc += tree->Relayout();
        else
            acc += b;
    }
    return acc;
}

void Tree::RelayoutUpwards() {
    Component* node = this;
    while (Tree* parent = AsTreeRow(node->GetParent())) {
        parent->Relayout();
        parent->UpdatePosition3D();
        node = parent;
    }
}

// Counts direct rows only, even when collapsed: with three shown rows and a button of 0.4 it gives
// 1.6, where Relayout would add what expanded rows hold.
float Tree::GetVisibleHeight() const {
    if (!m_shown) return 0.0f;
    const auto shown = std::count_if(m_rows.begin(), m_rows.end(), [](const TreeNode* row) { return row->IsVisible(); });
    return GetButtonHeight() * static_cast<float>(1 + shown);
}

bool Tree::IsClickOnRow(TreeNode* row, const T_Ray& ray) {
    if (!row->IsVisible()) return false;
    PulsableIcon* button = row->GetButton();
    if (button && button->HitTest(ray)) {
        Tree* parent = AsTreeRow(row->GetParent());
        if (!parent || parent->IsExpanded()) return true;
    }
    // A caption takes no mouse of its own; its box is what counts.
    Text3D* caption = row->GetCaption();
    return caption && RayBoxIntersection(caption->GetBoundingBox(), ray);
}

bool Tree::ToggleOnClick(const InterfaceInputEvent& event) {
    T_Ray ray;
    if (!PickRay(event.mouseX, event.mouseY, &ray)) return false;
    return ToggleOnClick(ray);
}

bool Tree::ToggleOnClick(const T_Ray& ray) {
    // Child rows are asked first, and only while expanded, since collapsed rows are not drawn.
    // Returning true here changes nothing in this row.
    if (m_expanded)
        for (TreeNode* row : m_rows)
            if (IsClickOnRow(row, ray)) return true;
    if (!m_hasChildren || !m_button || !m_button->HitTest(ray)) return false;
    m_expanded = !m_expanded;
    SetExpanded(m_expanded);
    // SetExpanded lays out from the parent at the highest, so ancestors further up are settled
    // here.
    RelayoutUpwards();
    UpdatePosition3D();
    return true;
}

void Tree::SetExpandedAllFlags(bool on) {
    SetExpandedFlag(on);
    for (TreeNode* row : m_rows)
        if (Tree* tree = AsTreeRow(row)) tree->SetExpandedAllFlags(on);
}

void Tree::SetExpandedAll(bool on) {
    // The flags are set before a single layout from the root; Relayout then descends through the
    // expanded levels by itself.
    SetExpandedAllFlags(on);
    Tree* root = this;
    while (Tree* parent = AsTreeRow(root->GetParent())) root = parent;
    root->Relayout();
    root->UpdatePosition3D();
}

void Tree::SetVisible(bool on) {
    m_shown = on;
    // Kept as the window definitions rely on it: a row with child rows stays shown.
    if (m_childRowCount > 0) m_shown = true;
    for (TreeNode* row : m_rows) row->SetVisible(on);
}

bool Tree::HitTest(const T_Ray& ray) {
    if (!m_shown || !m_acceptsMouse) return false;
    if (m_button && m_button->HitTest(ray)) return true;
    // Rows of a collapsed tree are neither drawn nor picked.
    if (!m_expanded) return false;
    for (TreeNode* row : m_rows)
        if (row->IsVisible() && row->HitTest(ray)) return true;
    return false;
}

Component* Tree::GetComponentAtRay(const T_Ray& ray) {
    if (!m_shown) return nullptr;
    if (m_button && m_button->HitTest(ray)) return this;
    if (!m_expanded) return nullptr;
    for (TreeNode* row : m_rows) {
        if (!row->IsVisible() || !row->HitTest(ray)) continue;
        // The deepest row under the ray, so that its own click handling runs.
        return row->GetComponentAtRay(ray);
    }
    return nullptr;
}

void Tree::UpdatePosition3D() {
    if (!m_shown) return;
    TreeNode::UpdatePosition3D();
    for (TreeNode* row : m_rows) row->UpdatePosition3D();
}

void Tree::Render() {
    if (!m_shown) return;
    TreeNode::Render();
    if (!m_expanded) return;
    for (TreeNode* row : m_rows) row->RenderAsChild();
}

// Searches depth first, this row before those below it, so among duplicate names the first in row
// order wins.
TreeNode* Tree::FindNode(const char* name) {
    if (!name) return nullptr;
    if (m_name == name) return this;
    for (TreeNode* row : m_rows)
        if (TreeNode* found = row->FindNode(name)) return found;
    return nullptr;
}

void Tree::ForgetComponent(Component* component) {
    // A row or part taken out of the node must not be reached through it any more.
    const auto gone = std::remove(m_rows.begin(), m_rows.end(), component);
    if (gone != m_rows.end()) {
        // Erasing shifts the list, so no row may be taken out from inside a loop over m_rows.
        m_rows.erase(gone, m_rows.end());
        m_childRowCount = static_cast<int>(m_rows.size());
        m_hasChildren = m_childRowCount > 0;
    }
    TreeNode::ForgetComponent(component);
}

}  // namespace uInterface
