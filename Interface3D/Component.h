// The base of every widget of the campaign and battle interfaces: a flat quad placed in front of
// the current camera at a depth, picked with a ray through the mouse pointer. A component keeps
// three forms of its position consistent through the camera (on its plane, in screen fractions
// and in the world) and holds thirteen event slots that its owner fills with call-backs.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Comun/Functors.h"
#include "Comun/Matrix.h"
#include "Comun/Plane.h"
#include "Comun/Primitives.h"
#include "Comun/Vector.h"
#include "Interface3D/InputEvent.h"

class CDynamicObject;

namespace uInterface {

class Composed;

// Widget class codes (GetType). The toolkit itself tests 13, 17, 18 and 25 while drawing and
// picking; 23, 27 and 34 are tested by the owners of icons, trees and lines.
enum : std::int32_t {
    UI_TYPE_BUTTON3D = 0,
    UI_TYPE_TITLE3D = 1,
    UI_TYPE_CHECKBOX3D = 4,
    UI_TYPE_IMAGEN3D = 5,
    UI_TYPE_TEXT3D = 6,
    UI_TYPE_FLAP3D = 7,
    UI_TYPE_FLAPGROUP3D = 8,
    UI_TYPE_EDITBOX3D = 9,
    UI_TYPE_ARROWCONTROL3D = 10,
    UI_TYPE_GROUPBOX3D = 11,
    UI_TYPE_TEXTBOX3D = 12,
    UI_TYPE_SCROLLBAR3D = 13,
    UI_TYPE_IMAGELIST = 14,
    UI_TYPE_VERTLINE = 15,
    UI_TYPE_HORLINE = 16,
    UI_TYPE_FILLQUAD = 17,
    UI_TYPE_EMPTYQUAD = 18,
    UI_TYPE_VARIABLE = 19,
    UI_TYPE_LISTAFICHAS = 20,
    UI_TYPE_CONSTRUCTIONLIST = 21,
    UI_TYPE_BUTTON2D = 22,
    UI_TYPE_PULSABLEICON = 23,
    UI_TYPE_EXICONLIST = 24,
    UI_TYPE_BORDERQUAD = 25,
    UI_TYPE_TREENODE = 27,
    UI_TYPE_FICHATECNOLOGIA = 28,
    UI_TYPE_TECHNOLOGYLIST = 29,
    UI_TYPE_VIDEOITEM = 30,
    UI_TYPE_TRADINGLIST = 31,
    UI_TYPE_TREATYLIST = 32,
    UI_TYPE_ITEMSELECTIONLIST = 33,
    UI_TYPE_LINE = 34,
    UI_TYPE_FICHAEDIFICIO = 35,
    UI_TYPE_COMPONENTLIST = 36,
    UI_TYPE_LISTAFICHASEDIFICIOS = 37,
    UI_TYPE_BACKGROUNDQUAD = 38,
    UI_TYPE_ECONOMYRAWLIST = 39,
    UI_TYPE_TECHNOLOGYICON = 40,
    // Plain components and containers, and classes that write no code of their own.
    UI_TYPE_GENERIC = -1,
};

// The longest name a component keeps (window files name widgets; the rest is cut off).
constexpr std::size_t kMaxComponentName = 258;

class Component {
public:
    explicit Component(Composed* parent);
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    // ---- Event slots (ownership of the functor passes to the component)
    virtual void SetEventFunctor(int kind, TVoidFunctor* functor);
    TVoidFunctor* GetEventFunctor(int kind) const;
    // Calls the slot's functor with this component; false when the slot is empty or out of range.
    bool FireEvent(int kind);

    virtual void ReservedA(int) {}
    virtual bool IsFocusable() const { return true; }
    virtual bool GetUserFlag() const { return m_userFlag; }
    virtual void SetUserFlag(bool on) { m_userFlag = on; }
    virtual void SetPending() { m_pending = true; }
    virtual void Unselect() { m_selected = false; }
    virtual void SetVisible(bool on) { m_visible = on; }
    virtual bool IsVisible() const { return m_visible; }
    virtual bool IsSelected() const { return m_selected; }
    virtual void SetSelected(bool on) { m_selected = on; }
    virtual bool WantsNotify() const { return m_notify; }
    virtual bool IsEnabled() const { return m_enabled; }
    virtual void Disable() { m_enabled = false; }
    virtual bool IsAvailable() const { return true; }
    virtual void Enable() { m_enabled = true; }
    // Refreshes the quad object's bounds and copies its world box; nothing without a quad.
    virtual void UpdateBoundingBox();
    // Bounded copy (kMaxComponentName characters).
    virtual void SetName(const char* name);
    virtual void SetHeight(float h) { m_height = h; }
    virtual void ResizeHeight(int h) { m_height = static_cast<float>(h); }
    virtual float GetHeight() const { return m_height; }
    // The quad's world extent along x and y; 1.0 without a quad or for a degenerate box.
    virtual float GetWorldWidth();
    virtual float GetWorldHeight();
    virtual void SetWidth(float w) { m_width = w; }
    virtual void ResizeWidth(int w) { m_width = static_cast<float>(w); }
    virtual float GetWidth() const { return m_width; }
    virtual Composed* GetParent() const { return m_parent; }
    // Leaves the former parent (without deleting this component), then joins the new one.
    virtual void SetParent(Composed* parent);
    virtual const char* GetName() const { return m_name.c_str(); }
    virtual void LoadResources() {}
    virtual std::int32_t GetType() const { return m_type; }
    virtual void SetType(std::int32_t type) { m_type = type; }
    virtual CDynamicObject* GetObject() const { return m_object.get(); }
    virtual vector3<float> GetPosition3D() const { return m_position3D; }
    virtual vector3<float>& GetPosition3DRef() { return m_position3D; }
    virtual vector2<float> GetPosition2D() const { return m_position2D; }
    virtual bool HitTest(const T_Ray& ray);
    virtual bool AcceptsMouse() const { return m_acceptsMouse; }
    virtual void SetAcceptsMouse(bool on) { m_acceptsMouse = on; }
    virtual void SetPosition3D(float x, float y, float z);
    virtual void SetPosition2D(float x, float y);
    virtual void SetProjectedPosition2D(float x, float y) { m_projected = {x, y}; }
    virtual vector2<float> GetProjectedPosition2D() const { return m_projected; }
    // y grows downwards for the caller and is stored negated.
    virtual void SetRelativePosition(float x, float y);
    // The plane lies half a unit nearer than asked.
    virtual void SetDepth(float depth);
    virtual vector2<float> GetRelativePosition() const { return m_relative; }
    virtual void PlaceRelativeToParent();
    virtual void Translate(const vector3<float>& delta);
    virtual void UpdatePosition3D();
    virtual void MoveTo3D(float x, float y, float z);
    virtual void UpdateFromProjectedPosition();
    virtual void UpdateProjectedPosition2D();
    virtual void UpdatePosition2D();
    virtual void MoveToLast();
    virtual void MoveToFirst();
    virtual bool CapturesMouse() const { return false; }
    virtual std::vector<std::string> GetToolTipLines() const { return m_toolTipLines; }
    virtual void AddToolTipLines(const std::vector<std::string>& lines);
    virtual const std::vector<std::string>& GetToolTip();
    virtual std::vector<std::int32_t> GetToolTipIds() const { return m_toolTipIds; }
    virtual std::vector<std::int32_t>& ToolTipIds() { return m_toolTipIds; }
    virtual Component* FindComponent(const char* name);
    virtual void Update() { UpdatePosition3D(); }
    virtual void RenderPass(int pass);
    virtual void Render() { RenderPass(-1); }
    // How a container draws this child: a scroll bar (type 13) draws its clipped content here.
    virtual void RenderAsChild() { Render(); }
    virtual void NotifyChanged(int what);
    virtual void MoveTowardsCamera(float distance);
    virtual void Notify(int, int) {}
    virtual void OnMouseUp(const InterfaceInputEvent&) {}
    virtual void OnMouseDown(const InterfaceInputEvent&) {}
    virtual void OnMouseWheel(const InterfaceInputEvent&) {}
    virtual void OnMouseMove(const InterfaceInputEvent&) {}
    virtual void ReservedB(int) {}
    virtual void ReservedC(int) {}
    virtual const plane3<float>& GetPlane() const { return m_plane; }
    virtual const T_BBox8& GetBoundingBox();
    virtual void SetBoundingBox(const float corners[24]);
    virtual void AddDepth(float d) { m_depth += d; }
    virtual void ResetInteraction() {}
    virtual void ResetState() {}
    virtual Component* GetNextFocus(Component* after);
    virtual void ScrollToLimit() {}
    // Empties a widget's contents; containers pass it on.
    virtual void ClearContents() {}
    // Told when the window holding it is hidden; containers pass it on.
    virtual void OnHidden() {}
    virtual void SetTagged(bool on) { m_tagged = on; }

    // ---- Plain operations
    // A window model: "MAN\Models\Interface\Screen Interface\Window\<name>.E3D", materials set,
    // scaled by 0.5 and placed at the 3D position; null (logged) when the file yields no object.
    std::unique_ptr<CDynamicObject> LoadWindowModel(const char* name);
    // Moves the component (and a container's children) so that its origin lies under the screen
    // point (fractions of the screen) at its depth.
    void PlaceAtScreenPoint(float fx, float fy);
    float GetDepth() const { return m_depth; }
    bool IsPending() const { return m_pending; }
    bool HasChanged() const { return m_changed; }
    void ClearChanged() { m_changed = false; }
    bool IsTagged() const { return m_tagged; }
    void SetWantsNotify(bool on) { m_notify = on; }
    // Takes the quad object (the previous one is deleted).
    void SetObject(std::unique_ptr<CDynamicObject> object);
    std::unique_ptr<CDynamicObject> TakeObject();
    // Whether RenderPass outlines the bounds (a debugging aid, off by default).
    static void SetDrawBounds(bool on);
    static bool GetDrawBounds();

    // ---- The names the campaign interface uses for the same operations
    bool IsPressed() const { return IsSelected(); }
    void SetPressed(bool on) { SetSelected(on); }
    void ClearPressed() { Unselect(); }
    void Activate() { Enable(); }
    void Deactivate() { Disable(); }
    std::int32_t GetTypeCode() const { return GetType(); }
    void SetTypeCode(std::int32_t type) { SetType(type); }
    void Invalidate() { NotifyChanged(0); }
    void MoveBy(const vector3<float>& delta) { Translate(delta); }
    void UpdatePlacement() { UpdatePosition3D(); }
    CDynamicObject* GetObject3D() const { return GetObject(); }
    void SetLayoutPosition(float x, float y) { SetRelativePosition(x, y); }
    vector2<float> GetLayoutPosition() const { return GetRelativePosition(); }
    void SetToolTipIds(const std::vector<std::int32_t>& ids) { m_toolTipIds = ids; }
    void SetToolTipLines(const std::vector<std::string>& lines) { m_toolTipLines = lines; }

protected:
    friend class Composed;

    // Copies the object's world box into bounds, unless the object's world matrix is the one of
    // the last copy (picking refreshes every child's box on every event). False when unchanged or
    // there is no object.
    bool RefreshBoundsFrom(CDynamicObject* object);
    // The next refresh copies again (the object or its shape changed).
    void ForgetBoundsCache() { m_boundsCacheValid = false; }

    bool m_userFlag = false;
    std::string m_name;
    vector2<float> m_position2D{0.0f, 0.0f};
    vector2<float> m_projected{0.0f, 0.0f};
    vector3<float> m_position3D{0.0f, 0.0f, 0.0f};
    vector2<float> m_relative{0.0f, 0.0f};
    bool m_notify = false;
    bool m_selected = false;
    bool m_enabled = true;
    bool m_visible = true;
    Composed* m_parent = nullptr;
    std::unique_ptr<CDynamicObject> m_object;
    T_BBox8 m_bounds{};
    plane3<float> m_plane{};
    float m_width = 0.0f;
    float m_height = 0.0f;
    std::int32_t m_type = UI_TYPE_GENERIC;
    bool m_pending = false;
    bool m_changed = false;
    bool m_acceptsMouse = true;
    bool m_tagged = false;
    std::vector<std::string> m_toolTipLines;
    std::vector<std::int32_t> m_toolTipIds;
    float m_depth = 100.0f;
    std::array<std::unique_ptr<TVoidFunctor>, UI_EVENT_KIND_COUNT> m_functors;

private:
    const CDynamicObject* m_boundsCacheObject = nullptr;
    T_Matrix44 m_boundsCacheWorld{};
    bool m_boundsCacheValid = false;
};

}  // namespace uInterface
