/*
 * Passes component operations from a container down to its children, and does the picking, focus
 * and ownership work on the shared list m_children. Updates, drawing and state changes walk that
 * list in order, and nested containers repeat the walk for their own children. Picking goes down
 * through PickAmong, while focus and ForgetComponent climb through m_parent. The loops hold
 * iterators into m_children, so a call made from one of them must not add or remove children of
 * the same container.
 */
#include "Interface3D/Composed.h"

#include <algorithm>

#include "Interface3D/UICamera.h"

namespace uInterface {

Composed::Composed(Composed* parent) : Component(parent) {}

Composed::~Composed() { DeleteChildren(); }

void Composed::DeleteChildren() {
    // Children are taken out first so that a child's destructor never sees itself in the list.
    std::vector<Component*> children;
    children.swap(m_children);
    for (Component* child : children) {
        if (!child) continue;
        // Cleared before the delete because a child's destructor may act on its parent:
        // CDraggableItem's calls DetachChild when m_parent is set. ForgetComponent is not called
        // here, so a caller whose parents keep pointers to the children must announce them first,
        // as CDraggableItemList::Clear does.
        child->m_parent = nullptr;
        delete child;
    }
}

void Composed::SetPending() {
    m_pending = true;
    for (Component* child : m_children) child->SetPending();
}

// The children are handed the full depth and the container keeps half a unit less: SetDepth(25)
// passes 25 down and stores 24.5. The new depth is stored before UpdatePosition3D runs.
void Composed::SetDepth(float depth) {
    for (Component* child : m_children) child->SetDepth(depth);
    m_depth = depth - 0.5f;
    UpdatePosition3D();
}

void Composed::PlaceRelativeToParent() {
    for (Component* child : m_children) child->PlaceRelativeToParent();
}

void Composed::Translate(const vector3<float>& delta) {
    for (Component* child : m_children) child->Translate(delta);
    m_position3D += delta;
    UpdatePosition2D();
}

void Composed::UpdateProjectedPosition2D() {
    Component::UpdateProjectedPosition2D();
    for (Component* child : m_children) child->UpdateProjectedPosition2D();
}

// Depth first, with the container itself tested before its children, so among duplicate names the
// outermost on the first matching branch wins.
Component* Composed::FindComponent(const char* name) {
    if (!name) return nullptr;
    if (m_name == name) return this;
    for (Component* child : m_children)
        if (Component* found = child->FindComponent(name)) return found;
    return nullptr;
}

void Composed::Update() {
    UpdatePosition3D();
    for (Component* child : m_children) child->Update();
}

void Composed::RenderPass(int pass) {
    for (Component* child : m_children) child->RenderPass(pass);
}

void Composed::Render() {
    for (Component* child : m_children) child->RenderAsChild();
}

void Composed::AddDepth(float d) {
    m_depth += d;
    for (Component* child : m_children) child->AddDepth(d);
}

void Composed::ResetInteraction() {
    for (Component* child : m_children) child->ResetInteraction();
}

void Composed::ResetState() {
    for (Component* child : m_children) child->ResetState();
}

void Composed::ScrollToLimit() {
    for (Component* child : m_children) child->ScrollToLimit();
}

void Composed::ClearContents() {
    for (Component* child : m_children) child->ClearContents();
}

void Composed::OnHidden() {
    for (Component* child : m_children) child->OnHidden();
}

void Composed::SetTagged(bool on) {
    m_tagged = on;
    for (Component* child : m_children) child->SetTagged(on);
}

// Clears the direct children through SetUserFlag and does not call ClearUserFlags on nested
// containers.
void Composed::ClearUserFlags() {
    m_userFlag = false;
    for (Component* child : m_children) child->SetUserFlag(false);
}

void Composed::AddChild(Component* component) {
    if (!component || component == this || HasChild(component)) return;
    m_children.push_back(component);
}

bool Composed::HasChild(const Component* component) const {
    return std::find(m_children.begin(), m_children.end(), component) != m_children.end();
}

namespace {

// The pick of both forms: a hit container answers for its subtree through the same form, so that
// a container that wants the event itself (a scroll bar under the wheel) is asked with it.
template <class Descend>
Component* PickAmong(const std::vector<Component*>& children, const T_Ray& ray, Descend descend) {
    Component* best = nullptr;
    // Widths are compared with a strict less-than, so of two equally narrow quads the earlier in
    // the list stays. Hit quads of widths 5, 3 and 3 give the second one.
    float bestSize = 1e7f;
    for (Component* child : children) {
        if (!child->HitTest(ray)) continue;
        const std::int32_t type = child->GetType();
        if (auto* container = dynamic_cast<Composed*>(child)) {
            // A background quad is only a candidate, even though it is a container: its own
            // children are not asked, and the search goes on for a better hit.
            if (type == UI_TYPE_EMPTYQUAD || type == UI_TYPE_BORDERQUAD) {
                if (child->GetWidth() < bestSize) {
                    best = child;
                    bestSize = child->GetWidth();
                }
                continue;
            }
            // Ends the search even when the subtree answers null, so later siblings and any quad
            // already held in best are dropped.
            return descend(*container);
        }
        if (type == UI_TYPE_FILLQUAD) {
            if (child->GetWidth() < bestSize) {
                best = child;
                bestSize = child->GetWidth();
            }
            continue;
        }
        return child;
    }
    return best;
}

}  // namespace

Component* Composed::GetComponentAt(const InterfaceInputEvent& event) {
    T_Ray ray;
    if (!PickRay(event.mouseX, event.mouseY, &ray)) return nullptr;
    // The ray serves this level's hit tests; the event itself is passed down, so a nested
    // container can read more from it than the position.
    return PickAmong(m_children, ray, [&event](Composed& c) { return c.GetComponentAt(event); });
}

Component* Composed::GetComponentAtRay(const T_Ray& ray) {
    return PickAmong(m_children, ray, [&ray](Composed& c) { return c.GetComponentAtRay(ray); });
}

Component* Composed::GetFirstFocusable() {
    for (Component* child : m_children)
        if (child->IsFocusable()) return child;
    return nullptr;
}

// Looks for the next focusable sibling after the given child, or for the first focusable child
// when given the container itself. A null or unknown component skips both searches and goes
// straight to the wrap or climb below.
Component* Composed::GetNextFocus(Component* after) {
    if (after && after != this) {
        auto it = std::find(m_children.begin(), m_children.end(), after);
        if (it != m_children.end()) {
            for (++it; it != m_children.end(); ++it)
                if ((*it)->IsFocusable()) return *it;
        }
    } else if (after == this) {
        if (Component* first = GetFirstFocusable()) return first;
    }
    if (IsFocusRoot()) return m_children.empty() ? nullptr : m_children.front();
    // The parent receives this container as the one to continue after: with siblings A, this, B
    // the search resumes at B. Without a parent it ends in null.
    return m_parent ? m_parent->GetNextFocus(this) : nullptr;
}

bool Composed::RemoveChild(Component* component) {
    auto it = std::find(m_children.begin(), m_children.end(), component);
    if (it == m_children.end()) return false;
    // Announced while the component is still alive and listed. Overrides must leave m_children
    // alone, since the iterator found above is used right after.
    ForgetComponent(component);
    m_children.erase(it);
    component->m_parent = nullptr;
    delete component;
    return true;
}

// Ownership passes to the caller, and the component's m_parent is left unchanged here.
bool Composed::DetachChild(Component* component) {
    auto it = std::find(m_children.begin(), m_children.end(), component);
    if (it == m_children.end()) return false;
    ForgetComponent(component);
    m_children.erase(std::remove(m_children.begin(), m_children.end(), component), m_children.end());
    return true;
}

// The last child is drawn after its siblings and is the last one PickAmong tests; MoveChildToFirst
// does the reverse. Ownership and m_parent do not change.
void Composed::MoveChildToLast(Component* component) {
    if (!HasChild(component)) return;
    m_children.erase(std::remove(m_children.begin(), m_children.end(), component), m_children.end());
    m_children.push_back(component);
}

void Composed::MoveChildToFirst(Component* component) {
    if (!HasChild(component)) return;
    m_children.erase(std::remove(m_children.begin(), m_children.end(), component), m_children.end());
    m_children.insert(m_children.begin(), component);
}

}  // namespace uInterface
