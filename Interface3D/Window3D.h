// The top-level window of the campaign interface: a container framed by small 3D model pieces
// (corners and edge tiles laid on a half-unit grid in the camera plane), two background quads
// behind its widgets, a caption plate and a close button. It animates its depth as it opens,
// closes or steps back, is dragged by its top edge, draws its content through a viewport of its
// own and carries the item being dragged between its lists.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Comun/RefPtr.h"
#include "Interface3D/Composed.h"

class CDynamicObject;
class CFlatCamera;
class CTexture;

namespace uInterface {

class BasicButton3D;
class CWindowBackground;
class Title3D;

// Window types of the window files; any other value builds no frame.
enum : std::int32_t {
    WINDOW_TYPE_NUMBERED = 1000,
    WINDOW_TYPE_TILED = 1001,
    WINDOW_TYPE_TILED_SINGLE = 1002,
    WINDOW_TYPE_TILED_ALT = 1003,
};

enum : int {
    WINDOW_STATE_CLOSED = 0,
    WINDOW_STATE_OPENING = 1,
    WINDOW_STATE_PUSHED_BACK = 2,
    WINDOW_STATE_CLOSING = 3,
    WINDOW_STATE_OPEN = 4,
};

// One frame piece: its scene object (null when its model is missing), its offset from the
// window's top-left corner (x right, y down) and the world point it was last put at.
struct WindowPiece {
    std::string name;
    std::unique_ptr<CDynamicObject> object;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    vector3<float> world{0.0f, 0.0f, 0.0f};
};

// The content's render target: the texture's sides and the content's pixel size.
struct WindowRenderTargetInfo {
    int textureWidth = 0;
    int textureHeight = 0;
    int pixelWidth = 0;
    int pixelHeight = 0;
    float ratioX = 0.0f;  // texture width / pixel width
    float ratioY = 0.0f;
};

class Window3D : public Composed {
public:
    // sizeX, sizeY: the frame size in tiles; position: on the camera plane. A title text id of 0
    // or more gives the window its caption; -1 gives types 1001 and 1003 the default caption.
    Window3D(Composed* parent, const char* name, int sizeX, int sizeY, const vector2<float>& position,
             std::int32_t type, std::int32_t titleTextId, const char* background);
    // The same without a title (note the order of the sizes).
    Window3D(Composed* parent, const char* name, int sizeY, int sizeX, std::int32_t type, const char* background);
    // No frame at all.
    Window3D(Composed* parent, const char* background);
    ~Window3D() override;

    // ---- Component and container operations
    void ResizeHeight(int h) override;
    void ResizeWidth(int w) override;
    void SetDepth(float depth) override;
    // All or nothing: refused when the window would leave the screen to the left or its bottom
    // edge's far end would pass the right edge.
    void Translate(const vector3<float>& delta) override;
    // The frame layout.
    void UpdatePosition3D() override;
    void UpdateBoundingBox() override;
    const T_BBox8& GetBoundingBox() override;
    void Update() override;
    void NotifyChanged(int what) override;
    bool CapturesMouse() const override { return true; }
    void Unselect() override;
    void OnMouseDown(const InterfaceInputEvent& event) override;
    void OnMouseUp(const InterfaceInputEvent& event) override;
    void OnMouseMove(const InterfaceInputEvent& event) override;
    Component* GetComponentAt(const InterfaceInputEvent& event) override;
    Component* GetComponentAtRay(const T_Ray& ray) override;
    int GetChildCount() const override { return static_cast<int>(m_children.size()) - 1; }
    bool IsFocusRoot() const override { return true; }
    // A component leaving the window's tree is forgotten as the dragged item, the last picked
    // component, the title, a background or a registered control.
    void ForgetComponent(Component* component) override;
    // A node of the top-left piece (the background quads lie on "FondoIzq_Arriba").
    CDynamicObject* FindFrameNode(const char* name) override;

    // ---- Window operations
    virtual bool CreateRenderTarget();
    virtual void ReleaseRenderTarget();
    virtual void RegisterControl(Component* control);
    virtual void UnregisterControl(Component* control);
    virtual void BuildFrame(std::int32_t type);
    virtual bool IsOverTopEdge(int x, int y);
    virtual void BuildFrameNumberedTB();
    virtual void BuildFrameTiled();
    virtual void BuildFrameTiledTitled();
    virtual void BuildFrameTiledSingle();
    virtual void CreateBackgrounds();
    virtual void CreateTitle();
    // The midpoint of the title plate's end pieces, 0.2 towards the top; the title start when the
    // pieces are not there.
    virtual vector3<float> GetTitleAnchor();
    virtual void BuildFrameNumberedB();
    virtual void BuildFrameNumberedT();
    virtual void SetState(int state) { m_state = state; }
    virtual void ReleaseFrame();
    virtual void SetPlanePosition(float x, float y);
    virtual void MoveToScreenPoint(float fx, float fy);
    virtual vector3<float> GetTitleEnd();
    virtual vector3<float> GetTitleStart();
    virtual vector3<float> SpreadOnBottomEdge(const char* name);
    virtual void Open();
    virtual void Close();
    virtual void BringToFront();
    virtual void Dismiss();
    virtual void SendBack();
    virtual vector3<float> GetCentre();
    // Pixels: x, y, width, height of the content quad.
    virtual void GetScreenRect(int* x, int* y, int* w, int* h);
    virtual void RenderWindow();
    virtual bool QueryReserved() { return false; }
    // The close button's release and press functors (owned by the button from then on); false
    // (both deleted) without a close button.
    virtual bool SetCloseFunctors(TVoidFunctor* release, TVoidFunctor* press);
    virtual Component* GetComponentAtPoint(int x, int y);
    virtual void SetDraggedItem(Component* item) { m_draggedItem = item; }
    virtual bool IsDraggingItem() const { return m_draggedItem != nullptr; }

    // ---- Plain operations
    // Hands the source list's payload to the first other draggable list among the window's
    // children under the point, or back to the item's own list; nothing unless an item is dragged.
    void DropDraggedItem(Component* item, int x, int y);
    void SetTitleTextId(std::int32_t id);
    void SetFactionStamp(int faction);
    void UpdateRenderCamera();
    // Moves the window down a quarter unit at a time until its top lies on the screen; stops at
    // the first step the move refuses.
    void KeepOnScreen();
    void ResetControlFunctors();

    int GetState() const { return m_state; }
    Component* GetDraggedItem() const { return m_draggedItem; }
    Component* GetLastPicked() const { return m_lastPicked; }
    Title3D* GetTitle() const { return m_title; }
    BasicButton3D* GetCloseButton() const { return m_closeButton.get(); }
    CWindowBackground* GetBackgroundQuad() const { return m_background; }
    CWindowBackground* GetContentQuad() const { return m_content; }
    CTexture* GetRenderTarget() const { return m_renderTarget.Get(); }
    const WindowRenderTargetInfo& GetRenderTargetInfo() const { return m_rtInfo; }
    const std::string& GetCaption() const { return m_caption; }
    std::int32_t GetTitleTextId() const { return m_titleTextId; }
    const std::string& GetBackgroundName() const { return m_backgroundName; }
    const WindowPiece& GetTopLeft() const { return m_topLeft; }
    const WindowPiece& GetTopRight() const { return m_topRight; }
    const WindowPiece& GetBottomLeft() const { return m_bottomLeft; }
    const WindowPiece& GetBottomRight() const { return m_bottomRight; }
    const std::vector<WindowPiece>& GetTopEdge() const { return m_top; }
    const std::vector<WindowPiece>& GetBottomEdge() const { return m_bottom; }
    const std::vector<WindowPiece>& GetLeftEdge() const { return m_left; }
    const std::vector<WindowPiece>& GetRightEdge() const { return m_right; }
    const std::vector<Component*>& GetRegisteredControls() const { return m_controls; }
    CFlatCamera* GetRenderCamera() const { return m_renderCamera.get(); }
    // A node's world position in one of the corner pieces; false when the piece or node is absent.
    bool GetNodePosition(const WindowPiece& piece, const char* node, vector3<float>* out);

    // ---- The names the campaign interface uses
    void PushBack() { SendBack(); }
    void StartOpen() {
        MarkStart();
        m_state = WINDOW_STATE_OPENING;
    }
    // Enters the closed state at once (time-stamped); the update then takes the window out.
    // Dismiss, but gone at once: not drawn from this frame on (the campaign's hide).
    void Hide();
    void RenderToScreen() { RenderWindow(); }
    void SetTitleText(std::int32_t id) { SetTitleTextId(id); }

    struct FrameRecipe;

private:
    void Rebuild(float* size, int value);
    void InitMembers(const char* name, float width, float height, std::int32_t type, const char* background);
    void FinishConstruction(float x, float y);
    void MarkStart();
    // Loads and records a piece (skipped, logged, when its model is missing).
    void PlaceCorner(WindowPiece& piece, const char* name, float ox, float oy);
    void PlaceEdge(std::vector<WindowPiece>& list, const std::string& name, float ox, float oy);
    // The pattern's %d takes the next variant digit.
    std::string TileName(const char* pattern);
    // One left and one right tile per row while the row counter is below the height.
    void BuildSides(float xr, float& y, const char* left, const char* right);
    void BuildSimpleFrame(const FrameRecipe& recipe);
    void CreateCloseButton();
    void PlacePiece(WindowPiece& piece);
    void FacePieces();
    void PlaceBackgrounds();
    bool TryTranslate(const vector3<float>& delta);
    // A container child is asked by the caller's way (the event itself, or the ray).
    Component* Pick(const T_Ray& ray, const std::function<Component*(Composed&)>& ask);
    void ForgetTransient();
    void RenderCorners(bool first);

    std::unique_ptr<BasicButton3D> m_closeButton;
    TRefPtr<CTexture> m_renderTarget;
    std::unique_ptr<CFlatCamera> m_renderCamera;
    WindowPiece m_topLeft, m_topRight, m_bottomLeft, m_bottomRight;
    std::vector<WindowPiece> m_top, m_bottom, m_left, m_right;
    CWindowBackground* m_background = nullptr;  // children
    CWindowBackground* m_content = nullptr;
    std::string m_backgroundName;
    std::vector<Component*> m_controls;
    Title3D* m_title = nullptr;  // a child
    std::int32_t m_titleTextId = -1;
    std::string m_caption;
    int m_state = WINDOW_STATE_OPEN;
    int m_startTime = 0;
    WindowRenderTargetInfo m_rtInfo;
    Component* m_draggedItem = nullptr;
    T_Ray m_lastRay{};
    Component* m_lastPicked = nullptr;
    int m_lastPickX = 0;
    int m_lastPickY = 0;
};

}  // namespace uInterface
