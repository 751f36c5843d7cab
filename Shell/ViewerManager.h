// The asset viewers (VISOR 1..5): one model at a time on a ground plate under the viewer sky, in
// a scene of their own pushed over the battle's. The application control sets the manager up,
// runs its steps and releases it; the frame render draws its bounds and anchors; the information
// overlay prints its data and node list.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Comun/Vector.h"
#include "Engine/Scene/DynamicObject.h"

class CSkeleton;
class CViewerScene;
class CViewerManager;

// Where the viewers get their models; the default reads them through the resource manager.
class IViewerModelSource {
public:
    virtual ~IViewerModelSource() = default;
    // Null when the file gives no model.
    virtual std::unique_ptr<CDynamicObject> Load(const std::string& path, const std::string& textureFolder) = 0;
};

// One line of a model's node list.
struct T_ViewerNodeLine {
    std::string name;
    int depth = 0;
    std::uint32_t colour = 0;
};

constexpr std::uint32_t kNodeMovingColour = 0xFF32FF32u;
constexpr std::uint32_t kNodeAnchorColour = 0xFF9696FFu;
constexpr std::uint32_t kNodeOtherColour = 0xFFFF3232u;
// The colour the unit viewers give a node name by what the game does with that node.
std::uint32_t ViewerNodeColour(const std::string& name);
// The pre-order node list of a model; colourByName false gives every name the "other" colour.
std::vector<T_ViewerNodeLine> ViewerNodeList(CDynamicObject* model, bool colourByName);

// The next index from current in the direction (+1 or -1) over 0..count-1, wrapping, that the
// predicate accepts; -1 when none does (every index is tried once, never more).
template <class Pred>
int ViewerStep(int current, int direction, int count, Pred accepts) {
    if (count <= 0) return -1;
    int i = current;
    for (int tries = 0; tries < count; ++tries) {
        i = ((i + direction) % count + count) % count;
        if (accepts(i)) return i;
    }
    return -1;
}

// The actions the viewers read, by their default keys.
enum : int {
    VIEWER_ACTION_SHADOWS = 36,      // F6
    VIEWER_ACTION_DESTROY = 66,      // J
    VIEWER_ACTION_NEXT = 97,         // Right
    VIEWER_ACTION_PREVIOUS = 98,     // Left
    VIEWER_ACTION_UP = 99,           // Up
    VIEWER_ACTION_DOWN = 100,        // Down
    VIEWER_ACTION_VIEW_1 = 101,      // digits 1..6
    VIEWER_ACTION_VIEW_0 = 107,      // 0
    VIEWER_ACTION_HELP = 113,        // F1
    VIEWER_ACTION_NODES = 114,       // F4
    VIEWER_ACTION_BOUNDS = 115,      // F2
    VIEWER_ACTION_ANCHORS = 116,     // F3
    VIEWER_ACTION_LIGHT_RIGHT = 117, // Page Down
    VIEWER_ACTION_LIGHT_LEFT = 118,  // Delete
    VIEWER_ACTION_POSITION = 119,    // F5
    VIEWER_ACTION_ALTERNATIVE = 120, // D
    VIEWER_ACTION_EXIT = 89,         // Escape
};

// One viewer kind; the manager owns it.
class CViewerBase {
public:
    CViewerBase(CViewerManager& manager, int kind) : m_manager(manager), m_kind(kind) {}
    virtual ~CViewerBase();
    CViewerBase(const CViewerBase&) = delete;
    CViewerBase& operator=(const CViewerBase&) = delete;

    virtual void SetUp() = 0;
    virtual void OnKeyboard(float frameSeconds) = 0;
    virtual void Control() {}
    virtual void AttachHeadAndProp() {}
    virtual void DrawBounds() {}
    virtual void Release();

    virtual int GetCurrentId() const = 0;
    virtual int GetAnimationId() const { return -1; }
    // The model shown now; null when nothing is.
    CDynamicObject* GetShownModel() const { return m_shown; }
    // The model whose anchors are drawn.
    virtual CDynamicObject* GetAnchorModel() const { return m_shown; }
    // Whether the node list colours names by the node naming convention.
    virtual bool ColoursNodeNames() const { return false; }
    CDynamicObject* GetPlate() const { return m_plate.get(); }
    float GetLightAngle() const { return m_lightAngle; }
    void SetLightAngle(float a) { m_lightAngle = a; }
    int GetKind() const { return m_kind; }

protected:
    // The plate from "Viewer\Suelo.e3d", added to the scene; scaled by 3 for the large viewers.
    void LoadPlate(bool scaled);
    std::unique_ptr<CDynamicObject> LoadModel(const std::string& path, const std::string& folder);
    // Takes the shown model out of the scene and hides it, then shows the new one (may be null).
    void Show(CDynamicObject* model);
    // The camera presets, the light keys and the flag keys every viewer shares.
    void CommonKeys(float frameSeconds, float distance, bool nodeKey, bool anchorsKey, bool helpSetsNodes);
    void TurnLight(float frameSeconds);
    bool Pressed(int action) const;
    bool Held(int action) const;
    // Logs once per viewer that it has nothing to show.
    void ReportNothingToShow();

    CViewerManager& m_manager;
    int m_kind;
    std::unique_ptr<CDynamicObject> m_plate;
    CDynamicObject* m_shown = nullptr;
    float m_lightAngle = 0.0f;
    bool m_reportedEmpty = false;
};

class CViewerManager {
public:
    static CViewerManager* GetInstancePtr();

    void Init(int kind);
    void OnKeyboard();
    // The keyboard step with the frame time given (the control's frame seconds otherwise).
    void OnKeyboardStep(float frameSeconds);
    void OnMouse() { ++m_mouseSteps; }
    void Control();
    // The animation viewer's head and prop attachment (kind 2 only).
    void AttachHeadAndProp();
    void Release();
    bool GetBoundsFlag() const { return m_boundsFlag; }
    bool GetAnchorsFlag() const { return m_anchorsFlag; }
    void SetBoundsFlag(bool on) { m_boundsFlag = on; }
    void SetAnchorsFlag(bool on) { m_anchorsFlag = on; }
    bool GetHelpFlag() const { return m_helpFlag; }
    bool GetNodeListFlag() const { return m_nodeListFlag; }
    void SetHelpFlag(bool on) { m_helpFlag = on; }
    void SetNodeListFlag(bool on) { m_nodeListFlag = on; }
    void DrawBounds();
    void DrawAnchors();
    // The node list of the model from (x, y) down, a line of the given height each; the lines
    // drawn (none without a font).
    int DrawNodeList(CDynamicObject* model, float x, float y, float height);
    int GetBoundsDrawCount() const { return m_boundsDraws; }
    int GetAnchorsDrawCount() const { return m_anchorsDraws; }
    // The cross positions DrawAnchors draws for the shown model: the model, then every anchor node.
    std::vector<vector3<float>> AnchorPositions() const;

    int GetCurrentId() const;
    int GetAnimationId() const;
    CDynamicObject* GetShownModel() const { return m_viewer ? m_viewer->GetShownModel() : nullptr; }
    CViewerBase* GetViewer() const { return m_viewer.get(); }
    // The viewers' scene while it is on the scene stack; null otherwise.
    CViewerScene* GetScene() const;
    float GetLightAngle() const { return m_lightAngle; }
    void SetLightAngle(float a) { m_lightAngle = a; }
    // Escape in a viewer asks the control to go back to the menus; true once per request.
    bool TakeExitRequest();

    int GetKind() const { return m_kind; }
    bool IsRunning() const { return m_running; }
    int GetKeyboardCount() const { return m_keyboardSteps; }
    int GetMouseCount() const { return m_mouseSteps; }
    int GetControlCount() const { return m_controls; }
    int GetAttachCount() const { return m_attachments; }

    // Null puts the resource manager's reading back.
    static void SetModelSource(IViewerModelSource* source);
    static IViewerModelSource* GetModelSource();

private:
    int m_kind = 0;
    bool m_running = false;
    int m_keyboardSteps = 0;
    int m_mouseSteps = 0;
    int m_controls = 0;
    int m_attachments = 0;
    bool m_boundsFlag = false;
    bool m_anchorsFlag = false;
    bool m_helpFlag = false;
    bool m_nodeListFlag = false;
    bool m_exitRequest = false;
    int m_boundsDraws = 0;
    int m_anchorsDraws = 0;
    float m_lightAngle = 0.0f;
    CViewerScene* m_scene = nullptr;
    std::unique_ptr<CViewerBase> m_viewer;
};
