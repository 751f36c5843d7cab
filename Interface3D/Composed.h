// A component that owns an ordered list of children: the order is the drawing and the picking
// order. Windows, lists, trees, tab groups and background quads derive from it.
#pragma once

#include <vector>

#include "Interface3D/Component.h"

namespace uInterface {

class Composed : public Component {
public:
    explicit Composed(Composed* parent);
    ~Composed() override;

    // ---- Component operations passed down to the children
    void SetPending() override;
    void SetDepth(float depth) override;
    void PlaceRelativeToParent() override;
    void Translate(const vector3<float>& delta) override;
    void UpdateProjectedPosition2D() override;
    Component* FindComponent(const char* name) override;
    void Update() override;
    void RenderPass(int pass) override;
    void Render() override;
    void AddDepth(float d) override;
    void ResetInteraction() override;
    void ResetState() override;
    Component* GetNextFocus(Component* after) override;
    void ScrollToLimit() override;
    void ClearContents() override;
    void OnHidden() override;
    void SetTagged(bool on) override;

    // ---- Container operations
    virtual void ClearUserFlags();
    virtual void SetDragging(bool on) { m_dragging = on; }
    virtual bool IsDragging() const { return m_dragging; }
    virtual int GetChildCount() const { return static_cast<int>(m_children.size()); }
    virtual vector3<float>& GetDragAnchor() { return m_dragAnchor; }
    virtual void SetDragAnchor(float x, float y, float z) { m_dragAnchor = {x, y, z}; }
    // Appends; a component already among the children is not added twice.
    virtual void AddChild(Component* component);
    // The component an input event is for: the first hit child in list order (a hit container
    // answers for its subtree, null included); background quads only when nothing else is hit,
    // the narrowest first. Never the container itself.
    virtual Component* GetComponentAt(const InterfaceInputEvent& event);
    // The same for a ray already built.
    virtual Component* GetComponentAtRay(const T_Ray& ray);
    // Told, up the parent chain, that a component of this subtree is leaving it (removed, detached
    // or dropped by a list): whoever keeps a pointer to it, such as a window's dragged item, lets
    // it go. Passed on to the parent by default.
    virtual void ForgetComponent(Component* component) {
        if (m_parent) m_parent->ForgetComponent(component);
    }
    virtual Component* GetFirstFocusable();
    // Whether focus wraps here (a window) rather than climbing to the parent.
    virtual bool IsFocusRoot() const { return false; }
    // A named node of the container's frame model (a window's pieces), for the quads that are
    // laid on it; null when it has none.
    virtual CDynamicObject* FindFrameNode(const char* /*name*/) { return nullptr; }

    // Deletes the child; false (nothing changed) when the pointer is not a child.
    bool RemoveChild(Component* component);
    // Takes the child out without deleting it; false when it is not a child.
    bool DetachChild(Component* component);
    // Deletes every child.
    void DeleteChildren();
    void MoveChildToLast(Component* component);
    void MoveChildToFirst(Component* component);
    const std::vector<Component*>& GetChildren() const { return m_children; }
    Component* GetChild(std::size_t i) const { return i < m_children.size() ? m_children[i] : nullptr; }
    bool HasChild(const Component* component) const;

    // ---- The names the campaign interface uses
    void SetDragAnchor(const vector3<float>& p) { SetDragAnchor(p.x, p.y, p.z); }
    void EndHeldDrag() { ResetInteraction(); }

protected:
    vector3<float> m_dragAnchor{0.0f, 0.0f, 0.0f};
    bool m_dragging = false;
    std::vector<Component*> m_children;
};

}  // namespace uInterface
