/*
 * Presents a row of child components as one component: a pick answers the list and keeps the item
 * that was hit as the selection. The first item stands for the list, which takes its bounds and
 * positions from it while there is one. Items are recorded both in m_items and among the children,
 * so removal has to clear both. The derived list adds a pair of recent selections:
 * RememberSelection stores the current pick in it, Render outlines it, and the entries are emptied
 * before their items are deleted.
 */
#include "Interface3D/EventAssociatedComponentList.h"

#include <algorithm>

#include "Comun/Geometry.h"
#include "Engine/Scene/Primitives.h"
#include "Interface3D/Imagen3D.h"
#include "Interface3D/UICamera.h"
#include "Interface3D/UIClock.h"

namespace uInterface {

namespace {
// Red is in the low byte, so GdiToDeviceColour turns 255 into 0xFFFF0000, opaque red.
constexpr std::uint32_t kPairOutlineGdi = 255;
}

CEventAssociatedComponentList::CEventAssociatedComponentList(Composed* parent, const char* name, float itemSize)
    : Composed(parent), m_itemSize(itemSize) {
    SetName(name);
    m_width = 1.0f;
    m_height = 1.0f;
    m_type = UI_TYPE_COMPONENTLIST;
}

CEventAssociatedComponentList::~CEventAssociatedComponentList() {
    m_items.clear();
    m_selectedItem = nullptr;
}

void CEventAssociatedComponentList::AddItem(Component* item) {
    if (!item) return;
    if (item->GetParent() != this) item->SetParent(this);
    AddChild(item);
    m_items.push_back(item);
}

void CEventAssociatedComponentList::AddPlaceholder() {
    auto* icon = new Imagen3D(this, "Building000", m_itemSize, m_itemSize);
    m_items.push_back(icon);
    // The list's own position: with no other item the list answers (0, 0) for its position.
    icon->SetPosition2D(m_position2D.x, m_position2D.y);
    icon->Update();
    m_placeholderShown = true;
}

void CEventAssociatedComponentList::Clear() {
    // Runs first, so that derived lists let go of their item pointers while the items still exist.
    OnItemsDropped();
    m_placeholderShown = false;
    m_selectedItem = nullptr;
    m_items.clear();
    // Whatever the list drops it deletes: a child left out of the list would never be freed.
    for (Component* child : m_children) ForgetComponent(child);
    DeleteChildren();
}

// Takes out every occurrence, since AddItem does not check for an item added twice.
void CEventAssociatedComponentList::ForgetComponent(Component* component) {
    m_items.erase(std::remove(m_items.begin(), m_items.end(), component), m_items.end());
    if (m_selectedItem == component) m_selectedItem = nullptr;
    Composed::ForgetComponent(component);
}

// Stores the size before the placeholder is made with it. The old items are deleted, so pointers
// taken from GetItems are no longer valid afterwards.
void CEventAssociatedComponentList::SetItemSize(float size) {
    m_itemSize = size;
    Clear();
    AddPlaceholder();
}

// Goes in display order; an unavailable item is passed over and does not block an available one
// that overlaps it.
Component* CEventAssociatedComponentList::PickItem(const T_Ray& ray) {
    for (Component* item : m_items)
        if (item->HitTest(ray) && item->IsAvailable()) return item;
    return nullptr;
}

Component* CEventAssociatedComponentList::GetComponentAt(const InterfaceInputEvent& event) {
    T_Ray ray;
    if (!PickRay(event.mouseX, event.mouseY, &ray)) {
        m_selectedItem = nullptr;
        return nullptr;
    }
    return GetComponentAtRay(ray);
}

// Every call replaces the selection, and a miss sets it to null, so read the selected item before
// asking again.
Component* CEventAssociatedComponentList::GetComponentAtRay(const T_Ray& ray) {
    m_selectedItem = PickItem(ray);
    return m_selectedItem ? this : nullptr;
}

// Ignores availability, so it can answer true where GetComponentAtRay finds no item to pick.
bool CEventAssociatedComponentList::HitTest(const T_Ray& ray) {
    if (!m_acceptsMouse) return false;
    for (Component* item : m_items)
        if (RayBoxIntersection(item->GetBoundingBox(), ray)) return true;
    return false;
}

void CEventAssociatedComponentList::UpdateBoundingBox() {
    for (Component* item : m_items) item->UpdateBoundingBox();
    // The bounds are those of the first item, not of the row; HitTest therefore goes through the
    // items' own boxes.
    if (!m_items.empty()) m_bounds = m_items.front()->GetBoundingBox();
}

vector2<float> CEventAssociatedComponentList::GetPosition2D() const {
    if (m_items.empty()) return {0.0f, 0.0f};
    // Refreshes the first item before reading it, so this const getter does change that item.
    m_items.front()->UpdatePosition2D();
    return m_items.front()->GetPosition2D();
}

void CEventAssociatedComponentList::SetPosition3D(float x, float y, float z) {
    // Taken before m_position3D is overwritten: a move from (1, 0, 0) to (4, 0, 0) shifts each
    // child by (3, 0, 0) and keeps their spacing.
    const vector3<float> delta = vector3<float>{x, y, z} - m_position3D;
    m_position3D = {x, y, z};
    for (Component* child : m_children) child->Translate(delta);
    // After the children moved, so that the list's plane position is the first item's new one.
    UpdatePosition2D();
}

void CEventAssociatedComponentList::Translate(const vector3<float>& delta) {
    for (Component* item : m_items) item->Translate(delta);
    if (m_items.empty()) {
        m_position3D += delta;
        Component::UpdatePosition2D();
        return;
    }
    // Read back from the moved item rather than added up, so the list and its first item cannot
    // drift apart.
    m_position3D = m_items.front()->GetPosition3D();
    UpdatePosition2D();
    UpdateBoundingBox();
}

void CEventAssociatedComponentList::UpdatePosition3D() {
    for (Component* item : m_items) item->UpdatePosition3D();
    Component::UpdatePosition3D();
}

void CEventAssociatedComponentList::UpdatePosition2D() {
    for (Component* item : m_items) item->UpdatePosition2D();
    if (m_items.empty()) {
        Component::UpdatePosition2D();
        return;
    }
    m_position2D = m_items.front()->GetPosition2D();
}

CTwoSelectableComponentList::CTwoSelectableComponentList(Composed* parent, const char* name, float itemSize)
    : CEventAssociatedComponentList(parent, name, itemSize), m_pair(2, nullptr) {
    const int now = InterfaceTime();
    m_times = {now, now};
}

// The pair's entries are items, deleted with the children.
CTwoSelectableComponentList::~CTwoSelectableComponentList() = default;

void CTwoSelectableComponentList::RememberSelection() {
    // Both times start equal, so the first selection goes to entry 1; stamped later than entry 0,
    // it sends the second to entry 0.
    int entry = m_times[0] < m_times[1] ? 0 : 1;
    if (m_times[0] == m_times[1] && m_lastWritten >= 0) entry = 1 - m_lastWritten;
    // A null selection is stored too and empties the older entry; the same item remembered twice
    // fills both.
    m_pair[static_cast<std::size_t>(entry)] = m_selectedItem;
    m_times[static_cast<std::size_t>(entry)] = InterfaceTime();
    m_lastWritten = entry;
}

void CTwoSelectableComponentList::Render() {
    Composed::Render();
    if (m_pair.size() != 2) return;
    for (Component* entry : m_pair)
        if (entry) DrawBBox3D(entry->GetBoundingBox(), GdiToDeviceColour(kPairOutlineGdi));
}

void CTwoSelectableComponentList::ForgetComponent(Component* component) {
    for (Component*& entry : m_pair)
        if (entry == component) entry = nullptr;
    CEventAssociatedComponentList::ForgetComponent(component);
}

void CTwoSelectableComponentList::OnItemsDropped() {
    // The entries are about to be deleted with the items.
    m_pair.assign(2, nullptr);
    // The times are kept: the older entry is still written next, or entry 1 when they are equal.
    m_lastWritten = -1;
}

}  // namespace uInterface
