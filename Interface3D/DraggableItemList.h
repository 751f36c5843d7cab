// Lists whose items can be dragged from one list to another inside a window. The list keeps its
// items and the item picked last and draws their outlines; what a drop carries and what it does
// belong to the derived lists. The window decides where an item is dropped: on the first other
// draggable list under the mouse among its direct children, or back on the item's own list.
#pragma once

#include <cstdint>
#include <vector>

#include "Interface3D/Composed.h"
#include "Interface3D/PulsableIcon.h"

namespace uInterface {

class CDraggableItemList;

// What a source list hands over when one of its items is dropped; the derived lists fill it.
struct DragPayload {
    class CDraggableItem* item = nullptr;
    void* object = nullptr;  // the game object the item stands for
    std::int64_t value = 0;
};

// An item that follows the mouse while it is dragged; it captures the mouse so that it keeps
// receiving the moves once the pointer leaves it.
class CDraggableItem : public PulsableIcon {
public:
    // An icon of the texture base (the campaign's unit icons give theirs).
    CDraggableItem(Composed* parent, const char* name, const char* textureBase = "", float width = 1.0f,
                   float height = 1.0f);
    // Leaves its list first, so that neither the list nor the window keeps a deleted item.
    ~CDraggableItem() override;

    // ---- The item's own dragging flag
    virtual void BeginItemDrag() { m_itemDragging = true; }
    virtual void EndItemDrag() { m_itemDragging = false; }
    bool IsItemDragging() const { return m_itemDragging; }

    // ---- Event functor entry points: the base only sets and clears the flag; the campaign's
    // items run the start and the drop of the protocol here.
    virtual void OnStartDrag(Component* component);
    virtual void OnStopDrag(Component* component);

    // Moves the item so that it stays under the pixel (x, y) on its plane; nothing unless it is
    // being dragged and the ray meets the plane.
    virtual void DragTo(int x, int y);
    // Anchors a drag at the point of the pixel on the item's plane; false when the ray misses it.
    bool AnchorAt(int x, int y);

    bool CapturesMouse() const override { return true; }

    // The list the item belongs to (its parent), null when it has none.
    CDraggableItemList* GetOwnerList() const;

private:
    bool m_itemDragging = false;
};

class CDraggableItemList : public Composed {
public:
    CDraggableItemList(Composed* parent, const char* name, float itemSize);
    ~CDraggableItemList() override;

    // ---- List operations
    virtual void SetListTypeCode() { m_type = UI_TYPE_COMPONENTLIST; }
    // Rebuilds the items after a size change; nothing here.
    virtual void Populate() {}
    // Receives a payload: dropped on this list, or this list's own item coming back.
    virtual void AcceptDrop(const DragPayload& payload) = 0;
    // A drag of one of this list's items starts.
    virtual void BeginDrag(CDraggableItem* item) = 0;
    // Describes the item being dragged from this list.
    virtual DragPayload TakeDragPayload() = 0;
    // Takes every occurrence of the item out of the items and the children without deleting it;
    // a drag of it ends.
    virtual void RemoveItem(CDraggableItem* item);
    // Deletes every item and every other child it drops.
    virtual void Clear();
    virtual void SetItemSize(float size);
    virtual float GetItemSize() const { return m_itemSize; }
    virtual CDraggableItem* GetSelectedItem() const { return m_selectedItem; }
    // Draws the children, then every item's outline.
    virtual void RenderWithOutlines();

    // Appends an item (made a child of the list when it is not one yet); null is ignored.
    void AddItem(CDraggableItem* item);
    const std::vector<CDraggableItem*>& GetItems() const { return m_items; }
    bool GetFlag() const { return m_flag; }
    void SetFlag(bool on) { m_flag = on; }

    // ---- Component and container operations
    // The item under the ray (not the list), which becomes the selected item.
    Component* GetComponentAt(const InterfaceInputEvent& event) override;
    Component* GetComponentAtRay(const T_Ray& ray) override;
    bool HitTest(const T_Ray& ray) override;
    void UpdateBoundingBox() override;
    void Translate(const vector3<float>& delta) override;
    void UpdatePosition3D() override;
    void UpdatePosition2D() override;
    int GetChildCount() const override { return 0; }
    // An item leaving the list (removed, detached or deleted) is dropped from the items.
    void ForgetComponent(Component* component) override;

protected:
    std::vector<CDraggableItem*> m_items;
    CDraggableItem* m_selectedItem = nullptr;
    float m_itemSize = 0.0f;
    bool m_flag = false;
};

}  // namespace uInterface
