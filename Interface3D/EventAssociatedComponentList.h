// The base of the campaign's item lists: the items are children kept in display order; a pick on
// any item answers the list itself and remembers the item, so that the list's own event functors
// read which one was clicked. The derived lists create and lay out the items.
#pragma once

#include <array>
#include <vector>

#include "Interface3D/Composed.h"

namespace uInterface {

class CEventAssociatedComponentList : public Composed {
public:
    CEventAssociatedComponentList(Composed* parent, const char* name, float itemSize);
    ~CEventAssociatedComponentList() override;

    // ---- List operations
    virtual void SetListTypeCode() { m_type = UI_TYPE_COMPONENTLIST; }
    // A "Building000" icon of the item size at the list's position, as the only content.
    virtual void AddPlaceholder();
    // Deletes every child it drops (items and any other child) and empties the items.
    virtual void Clear();
    virtual void SetItemSize(float size);
    virtual float GetItemSize() const { return m_itemSize; }
    virtual Component* GetSelectedItem() const { return m_selectedItem; }

    // Appends an item (made a child of the list when it is not one yet); null is ignored.
    void AddItem(Component* item);
    const std::vector<Component*>& GetItems() const { return m_items; }
    bool IsPlaceholderShown() const { return m_placeholderShown; }
    // Where a row of items starts: the first item's place, or the list's own when it is empty
    // (its position answers (0, 0) then), so that a list emptied to be filled again keeps its place.
    vector2<float> GetRowOrigin() const { return m_items.empty() ? Component::GetPosition2D() : GetPosition2D(); }

    // ---- Component and container operations
    Component* GetComponentAt(const InterfaceInputEvent& event) override;
    Component* GetComponentAtRay(const T_Ray& ray) override;
    bool HitTest(const T_Ray& ray) override;
    void UpdateBoundingBox() override;
    vector2<float> GetPosition2D() const override;
    void SetPosition3D(float x, float y, float z) override;
    void Translate(const vector3<float>& delta) override;
    void UpdatePosition3D() override;
    void UpdatePosition2D() override;
    int GetChildCount() const override { return 0; }
    // A child leaving the list (removed or detached) is dropped from the items.
    void ForgetComponent(Component* component) override;

protected:
    // The first item under the ray that is available; null when none.
    Component* PickItem(const T_Ray& ray);
    // Told before the children are deleted by Clear.
    virtual void OnItemsDropped() {}

    std::vector<Component*> m_items;
    Component* m_selectedItem = nullptr;
    float m_itemSize = 0.0f;
    bool m_placeholderShown = false;
};

// A list that remembers the two latest selections and outlines them.
class CTwoSelectableComponentList : public CEventAssociatedComponentList {
public:
    CTwoSelectableComponentList(Composed* parent, const char* name, float itemSize);
    ~CTwoSelectableComponentList() override;

    virtual const std::vector<Component*>& GetSelectionPair() const { return m_pair; }
    // The selected item goes into the older entry of the pair.
    virtual void RememberSelection();

    void Render() override;
    void ForgetComponent(Component* component) override;

protected:
    void OnItemsDropped() override;

private:
    std::vector<Component*> m_pair;
    std::array<int, 2> m_times{};
    // The entry written last; equal times (two selections within one millisecond) then still
    // fill the other entry.
    int m_lastWritten = -1;
};

// A colour given as a GDI value (red in the low byte) as the device's opaque ARGB colour.
constexpr std::uint32_t GdiToDeviceColour(std::uint32_t gdi) {
    return 0xFF000000u | ((gdi & 0xFFu) << 16) | (gdi & 0xFF00u) | ((gdi >> 16) & 0xFFu);
}

}  // namespace uInterface
