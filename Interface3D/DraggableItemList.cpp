/*
 * Lets items be dragged in their own plane and keeps them in a list that also records which one
 * was last picked. A drag starts from a point set by AnchorAt, and DragTo then moves the item by
 * the distance from that point. The list holds its items in m_items besides m_children, and
 * ForgetComponent keeps m_items and m_selectedItem free of components that leave. Picking and
 * position updates go through m_items, while deletion goes through m_children.
 */
#include "Interface3D/DraggableItemList.h"

#include <algorithm>

#include "Comun/Geometry.h"
#include "Engine/Scene/Primitives.h"
#include "Interface3D/EventAssociatedComponentList.h"
#include "Interface3D/UICamera.h"

namespace uInterface {

namespace {
constexpr std::uint32_t kItemOutlineGdi = 16711680;
}

CDraggableItem::CDraggableItem(Composed* parent, const char* name, const char* textureBase, float width, float height)
    : PulsableIcon(parent, name, textureBase, width, height) {}

CDraggableItem::~CDraggableItem() {
    if (Composed* parent = m_parent) {
        // Cleared first, with the parent kept in a local for the call. When the parent itself is
        // deleting the item, m_parent is already null and nothing is detached.
        m_parent = nullptr;
        parent->DetachChild(this);
    }
}

void CDraggableItem::OnStartDrag(Component* /*component*/) { BeginItemDrag(); }

void CDraggableItem::OnStopDrag(Component* /*component*/) { EndItemDrag(); }

bool CDraggableItem::AnchorAt(int x, int y) {
    T_Ray ray;
    if (!PickRay(x, y, &ray)) return false;
    vector3<float> hit;
    if (!IntersectRayPlane(ray, GetPlane(), &hit)) return false;
    SetDragAnchor(hit);
    return true;
}

void CDraggableItem::DragTo(int x, int y) {
    if (!m_itemDragging) return;
    T_Ray ray;
    if (!PickRay(x, y, &ray)) return;
    vector3<float> hit;
    if (!IntersectRayPlane(ray, GetPlane(), &hit)) return;
    // Only the step since the last call is applied: an anchor at x 1.0 and a hit at 1.3 move the
    // item by 0.3. The anchor then moves to 1.3, otherwise the next call would add the same
    // distance again.
    Translate(hit - GetDragAnchor());
    SetDragAnchor(hit);
}

CDraggableItemList* CDraggableItem::GetOwnerList() const { return dynamic_cast<CDraggableItemList*>(m_parent); }

CDraggableItemList::CDraggableItemList(Composed* parent, const char* name, float itemSize)
    : Composed(parent), m_itemSize(itemSize) {
    SetName(name);
    m_width = 1.0f;
    m_height = 1.0f;
    m_type = UI_TYPE_COMPONENTLIST;
}

// Runs here, while ForgetComponent still resolves to this class and m_items still exists;
// ~Composed then finds no children left.
CDraggableItemList::~CDraggableItemList() { CDraggableItemList::Clear(); }

void CDraggableItemList::AddItem(CDraggableItem* item) {
    if (!item) return;
    if (item->GetParent() != this) item->SetParent(this);
    AddChild(item);
    m_items.push_back(item);
}

// The item is not deleted, so the caller has to keep or free it.
void CDraggableItemList::RemoveItem(CDraggableItem* item) {
    if (!item) return;
    // Drops it from the items, and whoever keeps it - the window's dragged item - lets it go.
    ForgetComponent(item);
    item->EndItemDrag();
    if (item->GetParent() == this)
        item->SetParent(nullptr);
    else
        DetachChild(item);
}

void CDraggableItemList::Clear() {
    m_selectedItem = nullptr;
    m_items.clear();
    // Every child dropped is deleted (items and any other child), and whoever keeps one of them
    // - the window's dragged item - is told first.
    for (Component* child : m_children) ForgetComponent(child);
    DeleteChildren();
}

// The component is compared by address and not dereferenced here. The list drops its own
// references before the call climbs to the parent.
void CDraggableItemList::ForgetComponent(Component* component) {
    m_items.erase(std::remove(m_items.begin(), m_items.end(), component), m_items.end());
    if (m_selectedItem == component) m_selectedItem = nullptr;
    Composed::ForgetComponent(component);
}

void CDraggableItemList::SetItemSize(float size) {
    // Stored before the rebuild so that Populate can use the new size. All earlier items are
    // deleted by Clear, so pointers to them must not be kept across this call.
    m_itemSize = size;
    Clear();
    Populate();
}

void CDraggableItemList::RenderWithOutlines() {
    Composed::Render();
    for (CDraggableItem* item : m_items) DrawBBox3D(item->GetBoundingBox(), GdiToDeviceColour(kItemOutlineGdi));
}

Component* CDraggableItemList::GetComponentAt(const InterfaceInputEvent& event) {
    T_Ray ray;
    if (!PickRay(event.mouseX, event.mouseY, &ray)) {
        m_selectedItem = nullptr;
        return nullptr;
    }
    return GetComponentAtRay(ray);
}

Component* CDraggableItemList::GetComponentAtRay(const T_Ray& ray) {
    m_selectedItem = nullptr;
    for (CDraggableItem* item : m_items) {
        // An unavailable item does not block the ray: the search goes on to later items.
        if (item->HitTest(ray) && item->IsAvailable()) {
            m_selectedItem = item;
            break;
        }
    }
    return m_selectedItem;
}

// Availability is not considered and m_selectedItem is not changed. The list can therefore be hit
// while GetComponentAtRay returns null, and a parent's PickAmong then returns null as well.
bool CDraggableItemList::HitTest(const T_Ray& ray) {
    if (!m_acceptsMouse) return false;
    if (RayBoxIntersection(GetBoundingBox(), ray)) return true;
    for (CDraggableItem* item : m_items)
        if (item->HitTest(ray)) return true;
    return false;
}

void CDraggableItemList::UpdateBoundingBox() {
    for (CDraggableItem* item : m_items) item->UpdateBoundingBox();
}

void CDraggableItemList::Translate(const vector3<float>& delta) {
    for (CDraggableItem* item : m_items) item->Translate(delta);
    m_position3D += delta;
    // The base version is named explicitly because this class's override would also update every
    // item, which has already been moved above.
    Component::UpdatePosition2D();
}

void CDraggableItemList::UpdatePosition3D() {
    for (CDraggableItem* item : m_items) item->UpdatePosition3D();
    Component::UpdatePosition3D();
}

void CDraggableItemList::UpdatePosition2D() {
    for (CDraggableItem* item : m_items) item->UpdatePosition2D();
    Component::UpdatePosition2D();
}

}  // namespace uInterface
