/*
 * Places and moves the camera of the battle, the viewer and the globe. Constants are read from an
 * XML table, checked and kept in one process-wide set. Prepare sets up the camera for the current
 * mode, and Control then runs each frame and passes the step to the viewer, the globe camera or
 * one of five battle modes. Those modes change target, angles and distance, work out the eye and
 * write the result to the scene's camera in ApplyCamera, which also adds the shake. SetMode is the
 * gate for mode changes and saves and restores what the follow mode overwrites. Outside facts come
 * through an exchangeable world object.
 */
#include "Rts/Mapa.h"
#include "Shell/GameCamera.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Comun/Randomizer.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Video.h"
#include "Engine/Scene/SceneManager.h"
#include "Rts/BaseObject.h"
#include "Rts/Interface/InterfaceHolder.h"
#include "Rts/RTSControl.h"
#include "Shell/ActionInput.h"
#include "Config/Config.h"
#include "Shell/Control.h"
#include "Manager/Scene/GlobeCameraConstants.h"
#include "Shell/CursorManager.h"
#include "Shell/InputState.h"
#include "Services/GameTimer.h"
#include "Services/Log.h"

namespace {

constexpr const char* kSource = "Shell\\GameCamera";
constexpr float kPi = 3.1415927f;

// Actions the camera reads.
enum : int {
    // The numbers are indices into the action states of C_Control and also into CActionInputList,
    // so they cannot be renumbered here alone. Held and Pressed look in the first, Bound and
    // BoundPressed in the second.
    ACT_UP = 0,
    ACT_DOWN = 1,
    ACT_LEFT = 2,
    ACT_RIGHT = 3,
    BOUND_FORWARD = 4,
    BOUND_BACK = 5,
    BOUND_LEFT = 6,
    BOUND_RIGHT = 7,
    BOUND_ZOOM_IN = 8,
    BOUND_ZOOM_OUT = 9,
    BOUND_TURN_RIGHT = 10,
    BOUND_TURN_LEFT = 11,
    // First of four consecutive actions, 15 to 18, which DebugKeys reaches by adding 0 to 3.
    ACT_SPEED_FIRST = 15,
    ACT_ROTATE_DRAG = 21,
    ACT_PAN_DRAG = 22,
    ACT_MODIFIER = 23,
    ACT_FIRST_AIRCRAFT = 49,
    ACT_FIRST_SHIP = 51,
    ACT_DEBUG_CAMERA = 52,
    ACT_DEBUG_TOGGLE_HELD = 57,
};

// Unit type that PrepareBattle looks for first among the vehicles when it chooses where to start.
constexpr int kTankType = 23;
constexpr int kEdgePixels = 10;
// Differences below this count as arrived; without it Ease would creep towards the goal in ever
// smaller steps.
constexpr float kEaseReached = 0.00001f;

// One constant: table value when never named, value when named without "Value", the range a
// table value must lie in (table units) and whether it is an angle.
struct T_ConstantRule {
    const char* name;
    // In force as long as the table does not name the constant at all.
    float initial;
    // In force when the constant is named but its value is absent, unreadable or out of range, and
    // also when CheckConstants throws a group out.
    float missing;
    // Both limits are allowed values and are compared before an angle is converted.
    float low;
    float high;
    bool angle;
};

// The position in this table is the constant's index, so the order must match the CAMCONST_
// enumeration. The two default columns differ in places: CAMARARTS_CDV_ROTX_LAND is 6 when the
// table does not mention it and 3.75 when it is named without a value, and CAMARAMAN_DEF_FAR_PLANE
// is 400 or 10000 in the same way.
constexpr T_ConstantRule kRules[CAMCONST_COUNT] = {
    {"CAMARARTS_DEF_NEAR_PLANE", 1.0f, 1.0f, 0.001f, 100.0f, false},
    {"CAMARARTS_DEF_FAR_PLANE", 10000.0f, 10000.0f, 1.0f, 1.0e7f, false},
    {"CAMARARTS_DEF_FOV", 60.0f, 60.0f, 1.0f, 170.0f, true},
    {"CAMARARTS_DIST_TARGET_MIN", 40.0f, 40.0f, 0.01f, 1.0e5f, false},
    {"CAMARARTS_DIST_TARGET_MAX", 250.0f, 250.0f, 0.01f, 1.0e5f, false},
    {"CAMARARTS_DIST_TARGET_DEF", 100.0f, 100.0f, 0.01f, 1.0e5f, false},
    {"CAMARARTS_ROTX_CENITAL", 87.0f, 87.0f, 0.0f, 89.9f, true},
    {"CAMARARTS_ROTX_DEF", 45.0f, 45.0f, 0.0f, 89.9f, true},
    {"CAMARARTS_ROTX_LAND", 3.75f, 3.75f, 0.0f, 89.9f, true},
    {"CAMARARTS_ROTY_DEF", -45.0f, -45.0f, -360.0f, 360.0f, true},
    {"CAMARARTS_CDV_DIST_TARGET_MIN", 10.0f, 10.0f, 0.01f, 1.0e5f, false},
    {"CAMARARTS_CDV_DIST_TARGET_MAX", 250.0f, 250.0f, 0.01f, 1.0e5f, false},
    {"CAMARARTS_CDV_DIST_TARGET_DEF", 100.0f, 100.0f, 0.01f, 1.0e5f, false},
    {"CAMARARTS_CDV_DIST_TARGET_MIN_ROTX_LAND", 30.0f, 30.0f, 0.01f, 1.0e5f, false},
    {"CAMARARTS_CDV_DIST_TARGET_MAX_ROTX_LAND", 30.0f, 30.0f, 0.01f, 1.0e5f, false},
    {"CAMARARTS_CDV_ROTX_CENITAL", 87.0f, 87.0f, 0.0f, 89.9f, true},
    {"CAMARARTS_CDV_ROTX_DEF", 45.0f, 45.0f, 0.0f, 89.9f, true},
    {"CAMARARTS_CDV_ROTX_LAND", 6.0f, 3.75f, 0.0f, 89.9f, true},
    {"CAMARARTS_CDV_ROTY_DEF", -45.0f, -45.0f, -360.0f, 360.0f, true},
    {"CAMARARTS_MIN_FOV_ACCION", 10.0f, 10.0f, 1.0f, 170.0f, true},
    {"CAMARARTS_MAX_FOV_ACCION", 75.0f, 75.0f, 1.0f, 170.0f, true},
    {"CAMARAMAN_DIST_TARGET_GLOBE_MIN", 2.5f, 2.5f, 0.001f, 1.0e5f, false},
    {"CAMARAMAN_DIST_TARGET_GLOBE_MAX", 35.0f, 35.0f, 0.001f, 1.0e5f, false},
    {"CAMARAMAN_DIST_TARGET_GLOBE_DEF", 25.0f, 25.0f, 0.001f, 1.0e5f, false},
    {"CAMARAMAN_DEF_FOV", 45.0f, 45.0f, 1.0f, 170.0f, true},
    {"CAMARAMAN_DEF_NEAR_PLANE", 0.25f, 0.25f, 0.001f, 100.0f, false},
    {"CAMARAMAN_DEF_FAR_PLANE", 400.0f, 10000.0f, 1.0f, 1.0e7f, false},
    {"CAMARAMAN_TARGET_RADIUS", 12.5f, 12.5f, 0.001f, 1.0e5f, false},
};

// Angles are converted once, on their way into the store, so the camera code can pass them to sine
// and cosine directly. Each write from a table value has to go through here.
float ToKept(int index, float tableValue) { return kRules[index].angle ? tableValue * kCameraDegrees : tableValue; }

struct T_Constants {
    float values[CAMCONST_COUNT];
    T_Constants() { Reset(); }
    void Reset() {
        for (int i = 0; i < CAMCONST_COUNT; ++i) values[i] = ToKept(i, kRules[i].initial);
    }
};

// Built on first use, so the set already holds its initial values for the first caller, whatever
// the order in which static objects are constructed.
T_Constants& Constants() {
    static T_Constants constants;
    return constants;
}

// Does not check the index; it is meant for the CAMCONST_ names. CameraConstant is the checked way
// in.
float C(int index) { return Constants().values[index]; }

// A whole-text number: digits, sign, point and exponent, spaces around allowed.
bool ReadNumber(const char* text, float& out) {
    // On failure the output is left as it was. "12.5 " is accepted, "12px" fails because text is
    // left over, and "inf" fails the finite test although strtod reads it.
    if (!text) return false;
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    if (end == text) return false;
    while (*end == ' ' || *end == '\t') ++end;
    if (*end != '\0' || !std::isfinite(value)) return false;
    out = static_cast<float>(value);
    return true;
}

template <typename T>
T Clamp(T value, T low, T high) {
    // A value that is not a number fails both comparisons and comes back unchanged, so such input
    // must be stopped earlier.
    return value < low ? low : (value > high ? high : value);
}

// Moves value toward goal by rate x |difference| (no overshoot; a tiny difference counts as reached).
float Ease(float value, float goal, float rate) {
    // With value 100, goal 200 and rate 0.25 the result is 125, and the next call gives 143.75, so
    // the motion slows as it nears the goal. A rate of 1 or more lands on the goal at once, which
    // covers long frames.
    const float difference = goal - value;
    if (std::fabs(difference) < kEaseReached) return goal;
    const float move = std::fabs(difference) * rate;
    if (move >= std::fabs(difference)) return goal;
    return value + (difference > 0.0f ? move : -move);
}

// Unit vector of a view direction. Yaw 0 looks along +z and a quarter turn along +x; a positive
// pitch looks down, hence the minus on y. ComputeEye, PlaceAt and SetMode all depend on this
// convention.
vector3<float> Forward(float pitch, float yaw) {
    return {std::cos(pitch) * std::sin(yaw), -std::sin(pitch), std::cos(pitch) * std::cos(yaw)};
}

// The point turned about a vertical axis through pivot, by angle in the yaw's sense.
vector3<float> TurnAbout(const vector3<float>& point, const vector3<float>& pivot, float angle) {
    // The sense of rotation matches Forward: (0, 0, 1) turned by a quarter about the origin
    // becomes (1, 0, 0), just as yaw goes from +z to +x. The height is left alone.
    const float x = point.x - pivot.x;
    const float z = point.z - pivot.z;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return {pivot.x + x * c + z * s, point.y, pivot.z - x * s + z * c};
}

// The default world: the running game's video, cursor, battle control and interface; the map's
// extent and heights come from the loaded battle map.
class CRunningWorld : public IGameCameraWorld {
public:
    bool GetMapExtent(float& width, float& depth, float& border) const override {
        const T_MapInfo& info = C_Mapa::GetInstancePtr()->GetMapInfo();
        // Without a loaded map the base version sets all three values to 0 and returns false,
        // which ClampToMap takes as having no limits.
        if (info.width <= 0 || info.height <= 0) return IGameCameraWorld::GetMapExtent(width, depth, border);
        // The map's numbers count height samples, and n samples have n - 1 gaps between them: 257
        // samples span 256 steps of kXZScale.
        width = static_cast<float>(info.width - 1) * C_Mapa::kXZScale;
        depth = static_cast<float>(info.height - 1) * C_Mapa::kXZScale;
        border = 0.0f;
        return true;
    }
    float GetTerrainHeight(float x, float z) const override { return C_Mapa::GetInstancePtr()->GetTerrainHeight(x, z); }
};

}  // namespace

// The globe camera's mouse, keys and cursor: the shell's mouse state, key bindings and the
// camera's world.
class CShellGlobeCameraInput final : public IGlobeCameraInput {
public:
    // Keeps a reference and asks the owner for its world on each call, so a later SetWorld is
    // picked up here too.
    explicit CShellGlobeCameraInput(const CGameCamera& owner) : m_owner(owner) {}
    void GetScreenSize(int& width, int& height) const override { m_owner.World().GetScreenSize(width, height); }
    void GetMouse(int& x, int& y) const override {
        x = GetMouseState().x;
        y = GetMouseState().y;
    }
    void SetMouse(int x, int y) override {
        GetMouseState().x = x;
        GetMouseState().y = y;
    }
    void CenterCursor(int& x, int& y) override {
        // The mouse is read again after centring, so the caller continues from the new position
        // and does not take the jump for a movement.
        m_owner.World().CenterCursor();
        GetMouse(x, y);
    }
    bool IsMiddlePressed() const override { return GetMouseState().buttons[MOUSE_SLOT_MIDDLE].pressed; }
    bool IsMiddleHeld() const override { return GetMouseState().buttons[MOUSE_SLOT_MIDDLE].down; }
    bool IsActionActive(int action) const override {
        // Only the eight movement actions are answered; other numbers are refused before they
        // reach either input list.
        if (action < 0 || action > 7) return false;
        const T_ActionState* state = C_Control::GetInstancePtr()->GetActionState(action);
        if (state && state->down) return true;
        CActionInputList* list = CActionInputList::GetInstancePtr();
        return action < list->GetCount() && list->IsKeyActive(action);
    }
    float TakeWheel() override {
        T_MouseState& mouse = GetMouseState();
        const float notches = static_cast<float>(mouse.wheel) / 120.0f;
        // Clearing the shared wheel value makes each turn count once; whoever reads it later in
        // the frame finds 0.
        mouse.wheel = 0;
        return notches;
    }

private:
    const CGameCamera& m_owner;
};


// ---- Constants

float CameraConstant(int index) { return index >= 0 && index < CAMCONST_COUNT ? C(index) : 0.0f; }

const char* CameraConstantName(int index) {
    return index >= 0 && index < CAMCONST_COUNT ? kRules[index].name : nullptr;
}

void ResetCameraConstants() { Constants().Reset(); }

// Takes one named constant from the table. Elements with another name, without a Name or with an
// unknown one are passed over silently; a known one with a bad value is logged and gets its
// fallback.
void CGameCameraLoader::OnStartElement(const char* name, const CXMLAttributes& attributes, std::int32_t /*userValue*/) {
    if (!name || std::strcmp(name, "Constant") != 0) return;
    const char* key = attributes.Lookup("Name");
    if (!key) return;
    int index = -1;
    for (int i = 0; i < CAMCONST_COUNT; ++i) {
        if (std::strcmp(key, kRules[i].name) == 0) index = i;
    }
    if (index < 0) return;
    const T_ConstantRule& rule = kRules[index];
    const char* text = attributes.Lookup("Value");
    float value = rule.missing;
    if (text) {
        float read = 0.0f;
        // The range is tested in the table's own units: 95 for CAMARARTS_ROTX_CENITAL exceeds 89.9
        // degrees, so 87 is used and only then converted.
        if (!ReadNumber(text, read) || read < rule.low || read > rule.high) {
            ZR_LOG_SRC(LOG_LEVEL_WARNING, kSource, "CGameCameraLoader::OnStartElement",
                       "Camera constant %s: value \"%s\" is not a number within [%g, %g]; using %g", rule.name, text,
                       static_cast<double>(rule.low), static_cast<double>(rule.high),
                       static_cast<double>(rule.missing));
        } else {
            value = read;
        }
    }
    Constants().values[index] = ToKept(index, value);
}

void CGameCameraLoader::OnEndElement(const char* /*name*/, std::int32_t /*userValue*/) {}

// Starts from the initial values so that constants the file omits have one. If parsing fails,
// elements before the error may already have been stored, so everything is reset again. The check
// runs in both cases, because it also passes the globe's values on.
bool CGameCameraLoader::Load() {
    ResetCameraConstants();
    const bool read = XmlParseFile(kFileName, 0);
    if (!read) ResetCameraConstants();
    CheckConstants();
    return read;
}

// Takes the same steps as Load with the text from memory; the file name serves only as the name
// given to the parser.
bool CGameCameraLoader::LoadBuffer(const char* data, std::size_t size) {
    ResetCameraConstants();
    const bool read = ParseBuffer(data, size, kFileName, 0);
    if (!read) ResetCameraConstants();
    CheckConstants();
    return read;
}

// Repairs values that are each in range but do not fit together. The mode code divides by
// differences such as highest minus lowest distance, so equal or reversed limits must not get
// through. The groups come first, because the later steps clamp against limits that have to be in
// order by then.
void CGameCameraLoader::CheckConstants() {
    // Each group must be ordered strictly from its first to its last member.
    static constexpr int kGroups[][4] = {
        {CAMCONST_CAMARARTS_DIST_TARGET_MIN, CAMCONST_CAMARARTS_DIST_TARGET_DEF, CAMCONST_CAMARARTS_DIST_TARGET_MAX,
         -1},
        {CAMCONST_CAMARARTS_ROTX_LAND, CAMCONST_CAMARARTS_ROTX_DEF, CAMCONST_CAMARARTS_ROTX_CENITAL, -1},
        {CAMCONST_CAMARARTS_CDV_DIST_TARGET_MIN, CAMCONST_CAMARARTS_CDV_DIST_TARGET_MAX, -1, -1},
        {CAMCONST_CAMARARTS_CDV_ROTX_LAND, CAMCONST_CAMARARTS_CDV_ROTX_DEF, CAMCONST_CAMARARTS_CDV_ROTX_CENITAL, -1},
        {CAMCONST_CAMARARTS_MIN_FOV_ACCION, CAMCONST_CAMARARTS_MAX_FOV_ACCION, -1, -1},
        {CAMCONST_CAMARAMAN_DIST_TARGET_GLOBE_MIN, CAMCONST_CAMARAMAN_DIST_TARGET_GLOBE_MAX, -1, -1},
        {CAMCONST_CAMARARTS_DEF_NEAR_PLANE, CAMCONST_CAMARARTS_DEF_FAR_PLANE, -1, -1},
        {CAMCONST_CAMARAMAN_DEF_NEAR_PLANE, CAMCONST_CAMARAMAN_DEF_FAR_PLANE, -1, -1},
    };
    float* values = Constants().values;
    for (const auto& group : kGroups) {
        bool ordered = true;
        // Groups are shorter than four where -1 stands, and the loop ends there.
        for (int i = 1; i < 4 && group[i] >= 0; ++i) {
            // Equal neighbours count as out of order too, since their difference would be 0.
            if (!(values[group[i - 1]] < values[group[i]])) ordered = false;
        }
        if (ordered) continue;
        ZR_LOG_SRC(LOG_LEVEL_WARNING, kSource, "CGameCameraLoader::CheckConstants",
                   "Camera constants %s..%s are not in increasing order; using their defaults", kRules[group[0]].name,
                   kRules[group[1]].name);
        // The whole group is replaced, not just the odd member: 40, 300, 250 for least, default
        // and greatest distance becomes 40, 100, 250. Keeping part of it could leave the group out
        // of order again.
        for (int i = 0; i < 4 && group[i] >= 0; ++i) values[group[i]] = ToKept(group[i], kRules[group[i]].missing);
    }
    // The start and the pitch-dependent range of the low camera must lie within its distances.
    const float cdvMin = values[CAMCONST_CAMARARTS_CDV_DIST_TARGET_MIN];
    const float cdvMax = values[CAMCONST_CAMARARTS_CDV_DIST_TARGET_MAX];
    for (int index : {CAMCONST_CAMARARTS_CDV_DIST_TARGET_DEF, CAMCONST_CAMARARTS_CDV_DIST_TARGET_MIN_ROTX_LAND,
                      CAMCONST_CAMARARTS_CDV_DIST_TARGET_MAX_ROTX_LAND}) {
        if (values[index] >= cdvMin && values[index] <= cdvMax) continue;
        // The fallback itself may lie outside limits that the table has moved: with a range of 40
        // to 250 the default of 30 becomes 40.
        const float fallback = Clamp(kRules[index].missing, cdvMin, cdvMax);
        ZR_LOG_SRC(LOG_LEVEL_WARNING, kSource, "CGameCameraLoader::CheckConstants",
                   "Camera constant %s lies outside %s..%s; using %g", kRules[index].name,
                   kRules[CAMCONST_CAMARARTS_CDV_DIST_TARGET_MIN].name,
                   kRules[CAMCONST_CAMARARTS_CDV_DIST_TARGET_MAX].name, static_cast<double>(fallback));
        values[index] = fallback;
    }
    const float globeMin = values[CAMCONST_CAMARAMAN_DIST_TARGET_GLOBE_MIN];
    const float globeMax = values[CAMCONST_CAMARAMAN_DIST_TARGET_GLOBE_MAX];
    float& globeDef = values[CAMCONST_CAMARAMAN_DIST_TARGET_GLOBE_DEF];
    if (globeDef < globeMin || globeDef > globeMax) {
        const float fallback = Clamp(kRules[CAMCONST_CAMARAMAN_DIST_TARGET_GLOBE_DEF].missing, globeMin, globeMax);
        ZR_LOG_SRC(LOG_LEVEL_WARNING, kSource, "CGameCameraLoader::CheckConstants",
                   "Camera constant %s lies outside its range; using %g",
                   kRules[CAMCONST_CAMARAMAN_DIST_TARGET_GLOBE_DEF].name, static_cast<double>(fallback));
        globeDef = fallback;
    }
    // The globe's parts read the same distances; a set the globe cannot fade over is refused there
    // and the table's globe values go back to the defaults with it.
    T_GlobeCameraConstants globe;
    globe.minDistance = values[CAMCONST_CAMARAMAN_DIST_TARGET_GLOBE_MIN];
    globe.maxDistance = values[CAMCONST_CAMARAMAN_DIST_TARGET_GLOBE_MAX];
    globe.defDistance = values[CAMCONST_CAMARAMAN_DIST_TARGET_GLOBE_DEF];
    globe.nearPlane = values[CAMCONST_CAMARAMAN_DEF_NEAR_PLANE];
    globe.farPlane = values[CAMCONST_CAMARAMAN_DEF_FAR_PLANE];
    globe.targetRadius = values[CAMCONST_CAMARAMAN_TARGET_RADIUS];
    // Resetting first means that after a refusal the globe's own set holds its defaults, and these
    // are what is copied back below.
    ResetGlobeCameraConstants();
    if (!SetGlobeCameraConstants(globe)) {
        const T_GlobeCameraConstants& kept = GetGlobeCameraConstants();
        values[CAMCONST_CAMARAMAN_DIST_TARGET_GLOBE_MIN] = kept.minDistance;
        values[CAMCONST_CAMARAMAN_DIST_TARGET_GLOBE_MAX] = kept.maxDistance;
        values[CAMCONST_CAMARAMAN_DIST_TARGET_GLOBE_DEF] = kept.defDistance;
    }
}

// ---- Globe camera

void CGameCamera::PrepareGlobe() {
    // A full reset is needed when the globe camera was not set up yet, when the scene has no
    // camera, or when the scene looks through another one, as after a battle. Otherwise a refresh
    // is enough.
    if (!m_globe.WasReset() || !CMANGameCamera::SceneCamera() ||
        CMANGameCamera::SceneCamera() != m_globe.GetOwnCamera())
        m_globe.Reset();
    else
        m_globe.Refresh();
}

// ---- The running world

void IGameCameraWorld::GetScreenSize(int& width, int& height) const {
    C_Video* video = C_Video::GetInstancePtr();
    width = video->GetWidth();
    height = video->GetHeight();
}

void IGameCameraWorld::CenterCursor() { C_Control::GetInstancePtr()->CenterMouseCursor(); }

void IGameCameraWorld::ShowCursor(bool show) {
    // Kind -1 is what takes the cursor away.
    CCursorManager::GetInstancePtr()->SetCursor(show ? CCursorManager::kKindDefault : -1, true);
}

bool IGameCameraWorld::IsInterfaceEnabled() const {
    return CRTSInterfaceHolder::GetInstancePtr()->IsInterfaceEnabled();
}

void IGameCameraWorld::SetInterfaceEnabled(bool enabled) {
    CRTSInterfaceHolder::GetInstancePtr()->SetInterfaceEnabled(enabled);
}

bool IGameCameraWorld::IsInputBlocked() const { return C_RTSControl::GetInstancePtr()->IsInputBlocked(); }

// The answer of a world without a map: zero size and false, so a caller that ignores the result
// still works with defined numbers.
bool IGameCameraWorld::GetMapExtent(float& width, float& depth, float& border) const {
    width = depth = border = 0.0f;
    return false;
}

float IGameCameraWorld::GetTerrainHeight(float /*x*/, float /*z*/) const { return 0.0f; }

float IGameCameraWorld::GetWaterLevel() const { return 0.0f; }

// The base world knows no units. With this answer PrepareBattle goes on to the middle of the map
// and the keys for following a unit do nothing.
CRTSBaseObject* IGameCameraWorld::FindUnit(int /*unitClass*/, int /*unitType*/, CRTSBaseObject* /*from*/,
                                           int /*step*/) const {
    return nullptr;
}

bool IGameCameraWorld::GetUnitInfo(const CRTSBaseObject* /*unit*/, T_CameraUnitInfo& /*info*/) const { return false; }

void IGameCameraWorld::SetBlur(float value) {
    // Without a current scene the value is dropped and not kept for later.
    if (korvex::ISceneManager* scene = GetCurrentSceneManager()) scene->SetPostProcessBlend(value);
}

// ---- The game camera

CGameCamera::CGameCamera() : m_defaultWorld(std::make_unique<CRunningWorld>()) {
    m_world = m_defaultWorld.get();
    m_speedFactor = 1.0f;
    // The configuration is read by the start-up before the first use; the table is read here, once.
    m_loader.Load();
    m_globeInput = std::make_unique<CShellGlobeCameraInput>(*this);
    m_globe.SetInput(m_globeInput.get());
}

// Takes the input away from the globe camera before the members are destroyed, so that it is not
// left with a pointer to a deleted object.
CGameCamera::~CGameCamera() { m_globe.SetInput(nullptr); }

CGameCamera* CGameCamera::GetInstancePtr() {
    static CGameCamera camera;
    return &camera;
}

// The world is not owned: the caller must keep it alive until it sets another. Null brings back
// the built-in one, so World() has something to return at any time.
void CGameCamera::SetWorld(IGameCameraWorld* world) { m_world = world ? world : m_defaultWorld.get(); }

IGameCameraWorld& CGameCamera::World() const { return *m_world; }

float CGameCamera::GetDefNearPlane() const { return C(CAMCONST_CAMARARTS_DEF_NEAR_PLANE); }

// Looked up anew on each call, since scenes come and go; callers must cope with null.
C_Camera* CGameCamera::SceneCamera() const {
    korvex::ISceneManager* scene = GetCurrentSceneManager();
    return scene ? scene->GetCamera() : nullptr;
}

C_Camera* CGameCamera::MakeSceneCamera(const vector3<float>& eye, const vector3<float>& target, float fov, float zNear,
                                       float zFar) {
    // One engine camera is kept and re-set, so a scene still pointing at it never dangles.
    const vector3<float> up{0.0f, 1.0f, 0.0f};
    // The up vector is given only at construction; a reused camera keeps it and gets the other
    // five values set again.
    if (!m_camera) {
        m_camera = std::make_unique<C_Camera>(&eye, &target, &up, fov, zNear, zFar);
    } else {
        m_camera->SetPosition(&eye);
        m_camera->SetTarget(&target);
        m_camera->SetFovX(fov);
        m_camera->SetNearPlane(zNear);
        m_camera->SetFarPlane(zFar);
    }
    // The scene is given the camera each time, because the current scene may be a new one that has
    // not seen it.
    if (korvex::ISceneManager* scene = GetCurrentSceneManager()) scene->SetCamera(m_camera.get());
    return m_camera.get();
}

// Sets up the camera for the mode the program is in; the viewer setting takes precedence over
// battle and globe. A shake still running from before is dropped at the end.
void CGameCamera::Prepare() {
    ++m_prepares;
    C_Config* config = C_Config::GetInstancePtr();
    if (config->VISOR != 0) {
        PrepareViewer();
    } else if (C_Control::GetInstancePtr()->GetMode() == APP_MODE_BATTLE) {
        PrepareBattle();
    } else {
        PrepareGlobe();
    }
    m_shakeActive = false;
    m_shakeAmplitude = 0.0f;
}

void CGameCamera::PrepareViewer() {
    const int kind = C_Config::GetInstancePtr()->VISOR;
    // The starting eye depends on the kind of viewer: kind 3 stands three times as far out as kind
    // 1, and other kinds start close to the object.
    vector3<float> eye{1.5f, 2.0f, 3.0f};
    if (kind == 1) eye = {9.0f, 7.5f, 8.0f};
    if (kind == 3) eye = {27.0f, 22.5f, 24.0f};
    const vector3<float> target{0.0f, 1.0f, 0.0f};
    MakeSceneCamera(eye, target, C(CAMCONST_CAMARARTS_DEF_FOV), 0.2f, 1000.0f);
    m_eye = eye;
    m_target = target;
}

// Builds the starting state of a battle from nothing: mode, target, angles and distance, then the
// eye, then the engine camera. SetMode comes last and finds m_mode already at the wanted value, so
// its steps for leaving the follow mode are skipped even if the previous battle ended in it.
void CGameCamera::PrepareBattle() {
    C_Config* config = C_Config::GetInstancePtr();
    const int mode = Clamp(config->TIPO_CAMARA_POR_DEFECTO, 0, 1);
    if (mode != config->TIPO_CAMARA_POR_DEFECTO) {
        ZR_LOG_SRC(LOG_LEVEL_WARNING, kSource, "CGameCamera::Prepare",
                   "TIPO_CAMARA_POR_DEFECTO %d is not 0 or 1; using %d", config->TIPO_CAMARA_POR_DEFECTO, mode);
    }
    m_previousMode = m_mode = mode;
    // The unit belongs to the battle before, so the pointer must not survive into this one.
    m_unit = nullptr;
    m_panHidCursor = false;
    m_freeEye = {};
    m_freePitch = m_freeYaw = m_freeRoll = 0.0f;

    IGameCameraWorld& world = World();
    // Three searches from narrow to wide: a vehicle of the tank type, any infantry, then any unit
    // at all.
    CRTSBaseObject* start = world.FindUnit(CAMERA_UNIT_VEHICLE, kTankType, nullptr, 0);
    if (!start) start = world.FindUnit(CAMERA_UNIT_INFANTRY, -1, nullptr, 0);
    if (!start) start = world.FindUnit(CAMERA_UNIT_ANY, -1, nullptr, 0);
    T_CameraUnitInfo info;
    if (start && world.GetUnitInfo(start, info)) {
        m_target = info.position + vector3<float>{10.0f, 0.0f, 0.0f};
    } else {
        float width = 0.0f, depth = 0.0f, border = 0.0f;
        world.GetMapExtent(width, depth, border);
        // Used when there is no unit: an extent of 1000 by 800 puts the target at (500, 400). x
        // and z must be set before the next line, which samples the height there.
        m_target = {width * 0.5f, 0.0f, depth * 0.5f};
        m_target.y = world.GetTerrainHeight(m_target.x, m_target.z);
    }
    // The goal starts on the target, otherwise the camera would glide away in the first frames.
    m_goalTarget = m_target;

    m_fov = m_goalFov = C(CAMCONST_CAMARARTS_DEF_FOV);
    // Both modes begin at their flattest pitch, but mode 0 starts at its shortest distance and
    // mode 1 at its default one.
    m_pitch = m_startPitch = C(mode == 1 ? CAMCONST_CAMARARTS_CDV_ROTX_LAND : CAMCONST_CAMARARTS_ROTX_LAND);
    m_yaw = kPi;
    m_roll = 0.0f;
    m_distance = m_goalDistance =
        C(mode == 1 ? CAMCONST_CAMARARTS_CDV_DIST_TARGET_DEF : CAMCONST_CAMARARTS_DIST_TARGET_MIN);
    m_zoom = 0.5f;
    // The eye follows from target, pitch, yaw and distance, so all four have to be set by now. The
    // scene camera must then exist before ApplyCamera, which does nothing without one.
    ComputeEye();
    // The far plane comes from the configuration here, not from the constant table.
    MakeSceneCamera(m_eye, m_target, m_fov, C(CAMCONST_CAMARARTS_DEF_NEAR_PLANE), config->FAR_PLANE);
    ApplyCamera();
    T_CameraCommand command;
    command.kind = mode;
    SetMode(command);
}

void CGameCamera::Control(float dt) {
    ++m_controls;
    // Keeps the step as it came in, before the correction below.
    m_lastStep = dt;
    // A step that is negative or not finite becomes 0: input is still read, but nothing timed
    // moves. Passed on, it would spoil positions that later frames build on.
    if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
    if (C_Config::GetInstancePtr()->VISOR != 0) {
        ControlViewer();
        return;
    }
    if (C_Control::GetInstancePtr()->GetMode() != APP_MODE_BATTLE) {
        m_globe.Control(dt);
        return;
    }
    // While input is blocked the battle camera stands still entirely; even a running shake is
    // neither drawn nor ended.
    if (World().IsInputBlocked()) return;
    // The speed factor stretches time for the camera alone: with 0.5 a step of 0.02 s counts as
    // 0.01 s.
    ControlBattle(m_speedFactor * dt);
}

void CGameCamera::ControlBattle(float step) {
    switch (m_mode) {
        case 0:
            ModeStandard(step, false);
            break;
        case 1:
            ModeStandard(step, true);
            break;
        case 2:
            ModeFree(step);
            break;
        case 3:
            ModeFollow(step);
            break;
        case 4:
            ModeFixed(step);
            break;
        default:
            break;
    }
    // Asked after the mode has run, since ModeFollow may just have given up its unit and gone back
    // to mode 0 or 1. The aircraft key wins if both are pressed, and finding no unit changes
    // nothing.
    if (m_mode != 3) {
        CRTSBaseObject* unit = nullptr;
        if (Pressed(ACT_FIRST_AIRCRAFT))
            unit = World().FindUnit(CAMERA_UNIT_AERIAL, -1, nullptr, 0);
        else if (Pressed(ACT_FIRST_SHIP))
            unit = World().FindUnit(CAMERA_UNIT_NAVAL, -1, nullptr, 0);
        if (unit) {
            T_CameraCommand command;
            command.kind = 3;
            command.unit = unit;
            SetMode(command);
        }
    }
    DebugKeys();
}

void CGameCamera::DebugKeys() {
    if (!C_Config::GetInstancePtr()->PRUEBAS) return;
    // Matched to the actions 15 to 18 in this order, so the third key sets 0.4.
    static constexpr float kFactors[4] = {1.0f, 0.5f, 0.4f, 0.25f};
    for (int i = 0; i < 4; ++i) {
        if (Pressed(ACT_SPEED_FIRST + i)) m_speedFactor = kFactors[i];
    }
    if (!Pressed(ACT_DEBUG_CAMERA)) return;
    // With the second key held the debug key swaps the modes 0 and 1; alone it goes on to the free
    // camera below.
    if (Held(ACT_DEBUG_TOGGLE_HELD)) {
        if (m_previousMode == 0 || m_previousMode == 1) {
            T_CameraCommand command;
            command.kind = m_mode == 0 ? 1 : 0;
            SetMode(command);
        }
        return;
    }
    // An interface that is switched off means that another view, such as the follow mode, is in
    // charge, and the free camera does not take over from it.
    if (!World().IsInterfaceEnabled() || m_mode == 2) return;
    float width = 0.0f, depth = 0.0f, border = 0.0f;
    World().GetMapExtent(width, depth, border);
    // High above the middle of the map. The eye does not move in mode 2, so this is where it
    // stays.
    m_freeEye = {width * 0.5f, 1000.0f, depth * 0.5f};
    m_freePitch = m_freeYaw = m_freeRoll = 0.0f;
    m_fov = m_goalFov = C(CAMCONST_CAMARARTS_MAX_FOV_ACCION);
    World().ShowCursor(false);
    World().SetInterfaceEnabled(false);
    // The mode is set by hand here: unlike this block, SetMode's case for mode 2 leaves the cursor
    // and the interface as they are.
    m_previousMode = m_mode;
    m_mode = 2;
}

// ---- Input

bool CGameCamera::Held(int action) const {
    // True for as long as the key is down; Pressed reads the state's separate pressed flag, for
    // things that should happen once. An action without a state counts as not active in both.
    const T_ActionState* state = C_Control::GetInstancePtr()->GetActionState(action);
    return state && state->down;
}

bool CGameCamera::Pressed(int action) const {
    const T_ActionState* state = C_Control::GetInstancePtr()->GetActionState(action);
    return state && state->pressed;
}

bool CGameCamera::Bound(int action) const {
    CActionInputList* list = CActionInputList::GetInstancePtr();
    // The list may hold fewer entries than there are actions, so the index is tested against its
    // count first.
    return action < list->GetCount() && list->IsKeyActive(action);
}

bool CGameCamera::BoundPressed(int action) const {
    CActionInputList* list = CActionInputList::GetInstancePtr();
    return action < list->GetCount() && list->IsKeyPressed(action);
}

// Movement as a fraction of the screen, so a drag has the same effect at each resolution: 96 of
// 1920 pixels is 0.05. A screen without a size gives 0 and avoids the division.
void CGameCamera::MouseDelta(float& dx, float& dy) const {
    int width = 0, height = 0;
    World().GetScreenSize(width, height);
    const T_MouseState& mouse = GetMouseState();
    dx = width > 0 ? static_cast<float>(mouse.x - mouse.prevX) / static_cast<float>(width) : 0.0f;
    dy = height > 0 ? static_cast<float>(mouse.y - mouse.prevY) / static_cast<float>(height) : 0.0f;
}

// 120 units make one notch, so 240 returns 2. Although const, it clears the shared mouse state, so
// call it once per frame and keep the result.
float CGameCamera::TakeWheelNotches() const {
    T_MouseState& mouse = GetMouseState();
    const float notches = static_cast<float>(mouse.wheel) / 120.0f;
    mouse.wheel = 0;
    return notches;
}

// ---- Battle modes

void CGameCamera::ClampToMap(vector3<float>& point) const {
    float width = 0.0f, depth = 0.0f, border = 0.0f;
    if (!World().GetMapExtent(width, depth, border)) return;
    // The border is held to half the map so that the limits cannot cross: with width 100 and
    // border 80 both limits become 50, and the point stays in the middle.
    const float lowX = std::min(border, width * 0.5f), lowZ = std::min(border, depth * 0.5f);
    point.x = Clamp(point.x, lowX, width - lowX);
    point.z = Clamp(point.z, lowZ, depth - lowZ);
}

// Moves the goal, not the target; ModeStandard lets the target follow it smoothly. The pace grows
// with the distance, so the picture slides equally fast when near and when far.
void CGameCamera::Scroll(float step, bool cdv) {
    float reach = m_distance;
    // Keeps the low camera from crawling close to the ground: with a minimum distance of 10 it
    // scrolls as if at least 30 away.
    if (cdv) reach = std::max(reach, 3.0f * C(CAMCONST_CAMARARTS_CDV_DIST_TARGET_MIN));
    // At distance 90 and a step of 0.02 this is 1.2 units.
    const float speed = step * reach * 0.6666667f;
    int width = 0, height = 0;
    World().GetScreenSize(width, height);
    const T_MouseState& mouse = GetMouseState();
    // In mode 1 the screen edges scroll only in full screen; in a window the mouse can simply be
    // on its way out.
    const bool edges = !cdv || C_Config::GetInstancePtr()->FULL_SCREEN;
    const bool left = (edges && mouse.x < kEdgePixels) || Held(ACT_LEFT) || Bound(BOUND_LEFT);
    const bool right = (edges && mouse.x > width - kEdgePixels) || Held(ACT_RIGHT) || Bound(BOUND_RIGHT);
    const bool forward = (edges && mouse.y < kEdgePixels) || Bound(ACT_UP) || Bound(BOUND_FORWARD);
    const bool back = (edges && mouse.y > height - kEdgePixels) || Held(ACT_DOWN) || Bound(BOUND_BACK);
    // Both directions are flat, so scrolling does not depend on the pitch. Opposite keys held
    // together cancel out.
    const vector3<float> ahead{std::sin(m_yaw), 0.0f, std::cos(m_yaw)};
    const vector3<float> side{std::cos(m_yaw), 0.0f, -std::sin(m_yaw)};
    if (left) m_goalTarget -= side * speed;
    if (right) m_goalTarget += side * speed;
    if (forward) m_goalTarget += ahead * speed;
    if (back) m_goalTarget -= ahead * speed;
    if (Held(ACT_PAN_DRAG)) {
        float dx = 0.0f, dy = 0.0f;
        MouseDelta(dx, dy);
        // A drag over a tenth of the screen moves the goal by 5 units, whatever the step or the
        // distance.
        m_goalTarget += side * (50.0f * dx);
        m_goalTarget -= ahead * (50.0f * dy);
        World().ShowCursor(false);
        // Remembers that the drag hid the cursor, so it is shown again once at the end, and not on
        // each frame in which something else may have hidden it.
        m_panHidCursor = true;
    } else if (m_panHidCursor) {
        World().ShowCursor(true);
        m_panHidCursor = false;
    }
    // Clamping the goal is enough, because the target only ever eases towards it.
    ClampToMap(m_goalTarget);
}

// Turns the view about a point between target and eye, instead of about the target alone. With the
// target at the origin, yaw going from 0 to a quarter turn and a pivot distance of 40, the pivot
// is (0, 0, -40) and the target moves to (40, 0, -40).
void CGameCamera::PivotYaw(float yawBefore, float pivotDistance) {
    // A pivot distance of 0 means turning about the target itself, which then stays where it is.
    if (m_yaw == yawBefore || pivotDistance <= 0.0f) return;
    const vector3<float> toEye{-std::sin(yawBefore), 0.0f, -std::cos(yawBefore)};
    const vector3<float> pivot = m_target + toEye * pivotDistance;
    const float turn = m_yaw - yawBefore;
    m_target = TurnAbout(m_target, pivot, turn);
    // The goal is turned as well, so that the gap between the two is kept; otherwise the target
    // would slide back to the old spot.
    m_goalTarget = TurnAbout(m_goalTarget, pivot, turn);
}

// Serves mode 0 and, with cdv set, mode 1. The main difference is what leads: in mode 0 the
// distance determines the pitch, in mode 1 the pitch determines which distances can be reached.
// Turning, scrolling, following the ground and placing the camera come after that in a fixed
// order.
void CGameCamera::ModeStandard(float step, bool cdv) {
    float dx = 0.0f, dy = 0.0f;
    MouseDelta(dx, dy);
    const bool rotateDrag = Held(ACT_ROTATE_DRAG) || GetMouseState().buttons[MOUSE_SLOT_MIDDLE].down;
    const float notches = TakeWheelNotches();
    // Kept from before any turning, since PivotYaw needs the old direction as well as the new one.
    const float yawBefore = m_yaw;
    float pivot = 0.0f;

    if (!cdv) {
        const float low = C(CAMCONST_CAMARARTS_DIST_TARGET_MIN), high = C(CAMCONST_CAMARARTS_DIST_TARGET_MAX);
        const float range = high - low;
        // Turning is twice as fast at the shortest distance as at the longest: the factor runs
        // from 2 down to 1.
        const float rate = (2.0f - (m_distance - low) / range) * step;
        if (Bound(BOUND_TURN_LEFT)) m_yaw += rate;
        if (Bound(BOUND_TURN_RIGHT)) m_yaw -= rate;
        const float land = C(CAMCONST_CAMARARTS_ROTX_LAND), def = C(CAMCONST_CAMARARTS_ROTX_DEF);
        if (rotateDrag) {
            m_yaw += 2.5f * dx;
            // Near the ground a mostly sideways drag should only turn, so the vertical part counts
            // only if it is the larger one, or once the pitch is past a third of the way from land
            // to default.
            if (std::fabs(dy) > std::fabs(dx) || m_pitch > land + (def - land) / 3.0f) m_goalDistance += 150.0f * dy;
        }
        if (Bound(BOUND_ZOOM_IN)) m_goalDistance -= range * step;
        if (Bound(BOUND_ZOOM_OUT)) m_goalDistance += range * step;
        m_goalDistance -= notches * 0.05f * range;
        m_goalDistance = Clamp(m_goalDistance, low, high);
        // The distance trails its goal, but is clamped as well, so the pitch formula below stays
        // within its range.
        m_distance = Clamp(Ease(m_distance, m_goalDistance, step * 3.0f), low, high);
        const float cenital = C(CAMCONST_CAMARARTS_ROTX_CENITAL);
        // The pitch rises in a straight line with the distance. With distances 40 to 250 and
        // angles 3.75 to 87, a distance of 145 is halfway and gives 45.375 degrees. PlaceAt
        // inverts this same line, so the two must change together.
        m_pitch = Clamp((m_distance - low) / range * (cenital - land) + land, land, cenital);
        const float defDistance = C(CAMCONST_CAMARARTS_DIST_TARGET_DEF);
        // The pivot moves towards the eye as the camera comes closer: with 40 and 100 as least and
        // default distance it is 40 at 40, 20 at 70 and gone at 100.
        if (m_distance < defDistance) pivot = (1.0f - (m_distance - low) / (defDistance - low)) * low;
    } else {
        const float low = C(CAMCONST_CAMARARTS_CDV_DIST_TARGET_MIN), high = C(CAMCONST_CAMARARTS_CDV_DIST_TARGET_MAX);
        const float rate = (2.0f - (m_distance - low) / (high - low)) * step;
        if (Held(BOUND_TURN_LEFT)) m_yaw += rate;
        if (Held(BOUND_TURN_RIGHT)) m_yaw -= rate;
        const bool modifier = Held(ACT_MODIFIER);
        // The zoom keys have two jobs in this mode: with the modifier they tilt the camera,
        // without it they change the zoom further down.
        if (modifier && Bound(BOUND_ZOOM_IN)) m_pitch += step;
        if (modifier && Bound(BOUND_ZOOM_OUT)) m_pitch -= step;
        const float land = C(CAMCONST_CAMARARTS_CDV_ROTX_LAND), def = C(CAMCONST_CAMARARTS_CDV_ROTX_DEF);
        const float cenital = C(CAMCONST_CAMARARTS_CDV_ROTX_CENITAL);
        if (rotateDrag) {
            m_yaw += m_speedFactor * 2.5f * dx;
            if (std::fabs(dx) < std::fabs(dy) || m_pitch > land + (def - land) / 3.0f)
                m_pitch += m_speedFactor * 2.5f * dy;
        }
        // Must come before the roots below: a pitch under the land angle would give the square
        // root a negative argument.
        m_pitch = Clamp(m_pitch, land, cenital);

        // The reachable distances narrow toward the ground.
        const float h = std::sqrt(std::sqrt((m_pitch - land) / (cenital - land)));
        // h above is the fourth root of how far the pitch has risen from land (0) to cenital (1),
        // so the range opens quickly at first: a sixteenth of the way already gives 0.5.
        const float lowAtLand = C(CAMCONST_CAMARARTS_CDV_DIST_TARGET_MIN_ROTX_LAND);
        const float highAtLand = C(CAMCONST_CAMARARTS_CDV_DIST_TARGET_MAX_ROTX_LAND);
        const float closest = (lowAtLand - low) * (1.0f - h) + low;
        // With limits 10 and 250 and 30 for both at land, h = 0.5 gives a closest distance of 20
        // and a span of 60, so 20 to 80. At h = 1 it is the full 10 to 250, and at h = 0 only 30
        // is left.
        const float span = ((high - low) * h - (highAtLand - lowAtLand) * h) * h;
        // With almost no span there is nothing to zoom, and the wheel line below would divide by
        // nearly 0.
        if (span > 0.1f) {
            if (!modifier && Bound(BOUND_ZOOM_IN)) m_zoom -= 0.8f * step;
            if (!modifier && Bound(BOUND_ZOOM_OUT)) m_zoom += 0.8f * step;
            // A notch changes the zoom by 0.01 at the closest point and by 0.31 at the farthest,
            // which makes for fine control near the ground.
            m_zoom -= notches * ((m_distance - closest) / span * 0.3f + 0.01f);
            m_zoom = Clamp(m_zoom, 0.0f, 1.0f);
        }
        // The zoom is kept as a fraction of the reachable span, so tilting changes the distance
        // while the player's choice of near or far is preserved.
        m_goalDistance = m_zoom * std::max(span, 0.0f) + closest;
        m_distance = Ease(m_distance, m_goalDistance, step * 6.0f);
        const float rtsLand = C(CAMCONST_CAMARARTS_ROTX_LAND), rtsDef = C(CAMCONST_CAMARARTS_ROTX_DEF);
        // The pivot goes from three quarters of the distance at the land angle to 0 at the default
        // angle; both angles are those of mode 0.
        if (m_pitch < rtsDef) pivot = (1.0f - (m_pitch - rtsLand) / (rtsDef - rtsLand)) * 0.75f * m_distance;
    }
    // Done before scrolling, so the goal is first turned with the view and then moved along the
    // new directions.
    PivotYaw(yawBefore, pivot);

    Scroll(step, cdv);
    // The target rides on the ground (or the water) under the eye.
    const float ground = std::max(World().GetTerrainHeight(m_eye.x, m_eye.z), World().GetWaterLevel());
    m_goalTarget.y = ground;
    const float follow = 7.0f * step;
    // Past a step of 1/7 the factor would exceed 1 and throw the target beyond its goal, so it is
    // put there directly.
    if (follow > 1.0f) {
        m_target = m_goalTarget;
    } else {
        m_target += (m_goalTarget - m_target) * follow;
    }
    const float closestGoal = C(cdv ? CAMCONST_CAMARARTS_CDV_DIST_TARGET_MIN : CAMCONST_CAMARARTS_DIST_TARGET_MIN);
    // The exact comparison works because the clamp returns the limit itself. Fully zoomed in, the
    // target is lifted to the ground at once instead of easing up through it.
    if (!cdv && m_goalDistance == closestGoal && m_target.y < ground) m_target.y = ground;

    // Target, angles and distance are final now; the eye has to be derived before the camera is
    // written.
    ComputeEye();
    ApplyCamera();
    EndExpiredShake();
    // The mouse is put back after a drag, so the drag is not stopped by the edge of the screen.
    if (rotateDrag || Held(ACT_PAN_DRAG)) World().CenterCursor();
}

// Looks around from a fixed point: the eye is m_freeEye throughout and only the angles and the
// field of view change.
void CGameCamera::ModeFree(float step) {
    float dx = 0.0f, dy = 0.0f;
    MouseDelta(dx, dy);
    m_freeYaw += 2.5f * dx;
    m_freePitch += -1.5f * dy;
    if (Held(ACT_LEFT) || Bound(BOUND_LEFT)) m_freeYaw -= step;
    if (Held(ACT_RIGHT) || Bound(BOUND_RIGHT)) m_freeYaw += step;
    if (Held(ACT_UP) || Bound(BOUND_FORWARD)) m_freePitch += 0.5f * step;
    if (Held(ACT_DOWN) || Bound(BOUND_BACK)) m_freePitch -= 0.5f * step;
    C_Camera* scene = SceneCamera();
    // Above a height of 450 the view may tilt almost straight up or down; lower down it is held to
    // 30 degrees either way.
    const float limit = scene && scene->GetPosition().y > 450.0f ? 1.5697963f : 0.5235988f;
    m_freePitch = Clamp(m_freePitch, -limit, limit);

    const float low = C(CAMCONST_CAMARARTS_MIN_FOV_ACCION), high = C(CAMCONST_CAMARARTS_MAX_FOV_ACCION);
    if (Bound(BOUND_ZOOM_IN)) m_goalFov -= (high - low) * step;
    if (Bound(BOUND_ZOOM_OUT)) m_goalFov += (high - low) * step;
    // One notch is a tenth of the range: with limits of 10 and 75 degrees that is 6.5 degrees.
    m_goalFov -= TakeWheelNotches() * 0.1f * (high - low);
    m_goalFov = Clamp(m_goalFov, low, high);
    m_fov = Ease(m_fov, m_goalFov, 4.0f * step);

    m_eye = m_freeEye;
    // Only the direction counts; 10 is just a length that sets the target clearly apart from the
    // eye.
    m_target = m_freeEye + Forward(m_freePitch, m_freeYaw) * 10.0f;
    if (scene) scene->SetFovX(m_fov);
    ApplyCamera();
    EndExpiredShake();
    World().CenterCursor();
}

// Rides along with one unit. The unit is asked for its data anew each frame, and the mode ends as
// soon as the world no longer gives any. In this mode yaw and pitch are offsets from the unit's
// own heading, not directions in the world.
void CGameCamera::ModeFollow(float step) {
    IGameCameraWorld& world = World();
    int choose = 0;
    if (BoundPressed(BOUND_ZOOM_IN)) choose = 1;
    if (BoundPressed(BOUND_ZOOM_OUT)) choose = -1;
    const float notches = TakeWheelNotches();
    // The wheel is looked at after the keys and so wins when both are used; several notches still
    // move on by one unit.
    if (notches > 0.0f) choose = 1;
    if (notches < 0.0f) choose = -1;
    if (choose != 0 && m_unit) {
        T_CameraUnitInfo current;
        // Keeps to the class of the present unit, so stepping on from a ship finds ships. If the
        // unit is already gone, any class will do.
        const int unitClass = world.GetUnitInfo(m_unit, current) ? current.unitClass : CAMERA_UNIT_ANY;
        if (CRTSBaseObject* next = world.FindUnit(unitClass, -1, m_unit, choose)) FollowUnit(next, false);
    }

    T_CameraUnitInfo info;
    if (!m_unit || !world.GetUnitInfo(m_unit, info)) {
        // The unit is gone: back to the camera the battle had before.
        T_CameraCommand command;
        // Any earlier mode other than 1 leads to mode 0, including mode 3 itself after a switch
        // from one unit to another.
        command.kind = m_previousMode == 1 ? 1 : 0;
        SetMode(command);
        return;
    }

    float dx = 0.0f, dy = 0.0f;
    MouseDelta(dx, dy);
    m_yaw += dx;
    m_pitch += 0.5f * dy;
    if (Held(ACT_LEFT) || Bound(BOUND_LEFT)) m_yaw -= step;
    if (Held(ACT_RIGHT) || Bound(BOUND_RIGHT)) m_yaw += step;
    if (Bound(ACT_UP) || Bound(BOUND_FORWARD)) m_pitch -= 0.5f * step;
    if (Held(ACT_DOWN) || Bound(BOUND_BACK)) m_pitch += 0.5f * step;
    // Limits the view to 22.5 degrees above or below the horizontal.
    m_pitch = Clamp(m_pitch, -0.3926991f, 0.3926991f);

    // Adding the heading makes the camera turn with the unit while the player's offset is kept.
    const float heading = info.heading + m_yaw;
    const vector3<float> view = Forward(m_pitch, heading);
    const float water = world.GetWaterLevel();
    if (info.unitClass == CAMERA_UNIT_AERIAL) {
        m_target = info.position;
        // Half the size plus 2.5 behind the aircraft: a size of 10 puts the eye 7.5 away. Ground
        // and water are not considered here.
        m_eye = info.position - view * (info.size * 0.5f + 2.5f);
    } else if (info.unitClass == CAMERA_UNIT_NAVAL) {
        m_target = info.position;
        m_eye = info.position - view * (13.0f * info.size);
        // Looking up from behind a ship would put the eye below the surface, so it is held at
        // water level.
        m_eye.y = std::max(m_eye.y, water);
    } else {
        // The view is aimed at the middle of a soldier but at the top of other ground units, plus
        // half a unit in both cases.
        const float raise = info.unitClass == CAMERA_UNIT_INFANTRY ? info.height * 0.5f : info.height;
        m_target = info.position + vector3<float>{0.0f, raise + 0.5f, 0.0f};
        m_eye = m_target - view * (2.0f * info.size);
        // Keeps the eye 1.5 above the higher of ground and water at its own spot, which may lie
        // higher than the unit.
        const float ground = std::max(world.GetTerrainHeight(m_eye.x, m_eye.z), water) + 1.5f;
        m_eye.y = std::max(m_eye.y, ground);
    }
    if (C_Camera* camera = SceneCamera()) camera->SetFovX(m_fov);
    ApplyCamera();
    EndExpiredShake();
}

// Lets a fixed camera sink slowly until it is 50 above the terrain. It starts from the scene
// camera's present position, so a change made there since the last frame is kept.
void CGameCamera::ModeFixed(float step) {
    C_Camera* scene = SceneCamera();
    if (scene) {
        m_eye = scene->GetPosition();
        m_target = scene->GetTarget();
    }
    const float floor = World().GetTerrainHeight(m_eye.x, m_eye.z) + 50.0f;
    const float excess = m_eye.y - floor;
    if (excess > 0.0f) {
        // The step is capped so that a long frame cannot make the eye drop far at once. With an
        // excess of 100 and a step of 0.1 it sinks by 3 and moves 0.5 towards the target.
        const float s = std::min(step, 0.1f);
        vector3<float> view = m_target - m_eye;
        // If the direction cannot be normalised, the forward part is left out and the eye only
        // sinks.
        if (!view.SafeNormalize()) view = {0.0f, 0.0f, 0.0f};
        m_eye.y -= 0.3f * excess * s;
        m_eye += view * (0.05f * excess * s);
    }
    ApplyCamera();
    EndExpiredShake();
}

// Works straight on the scene camera: the primary button orbits the target, the secondary one
// shifts the view, and the wheel or the zoom keys change the distance.
void CGameCamera::ControlViewer() {
    C_Camera* camera = SceneCamera();
    if (!camera) return;
    vector3<float> eye = camera->GetPosition();
    vector3<float> target = camera->GetTarget();
    float dx = 0.0f, dy = 0.0f;
    MouseDelta(dx, dy);
    const T_MouseState& mouse = GetMouseState();
    vector3<float> offset = eye - target;
    float distance = offset.Length();
    // The steps below divide by the distance, so a camera sitting on its target is left alone.
    // Orbiting and shifting both keep this distance, which is why it can still be used for the
    // zoom.
    if (!(distance > 0.0f)) return;

    if (mouse.buttons[MOUSE_SLOT_PRIMARY].down && (dx != 0.0f || dy != 0.0f)) {
        // A full turn per screen width or height.
        float yaw = std::atan2(offset.x, offset.z) + dx * 2.0f * kPi;
        // Rounding can push the quotient just past 1, for which asin has no result.
        float pitch = std::asin(Clamp(offset.y / distance, -1.0f, 1.0f)) + dy * 2.0f * kPi;
        // Stops just short of straight up or down, where the yaw could no longer be read back from
        // the offset.
        pitch = Clamp(pitch, -1.5697963f, 1.5697963f);
        offset = {distance * std::cos(pitch) * std::sin(yaw), distance * std::sin(pitch),
                  distance * std::cos(pitch) * std::cos(yaw)};
        eye = target + offset;
    }
    if (mouse.buttons[MOUSE_SLOT_SECONDARY].down && (dx != 0.0f || dy != 0.0f)) {
        const vector3<float> view = (target - eye) / distance;
        vector3<float> right{view.z, 0.0f, -view.x};
        // Looking straight up or down leaves no sideways direction, so the x axis is taken.
        if (!right.SafeNormalize()) right = {1.0f, 0.0f, 0.0f};
        const vector3<float> up{view.y * right.z - view.z * right.y, view.z * right.x - view.x * right.z,
                                view.x * right.y - view.y * right.x};
        // Scaled by the distance, so the object seems to stick to the mouse whether near or far.
        // Eye and target move together, which keeps the orbit as it is.
        const vector3<float> move = (right * -dx + up * dy) * distance;
        eye += move;
        target += move;
    }
    float steps = TakeWheelNotches();
    if (Bound(BOUND_ZOOM_IN)) steps += 1.0f;
    if (Bound(BOUND_ZOOM_OUT)) steps -= 1.0f;
    if (steps != 0.0f) {
        const vector3<float> view = (target - eye) / distance;
        // A step is 10 percent: from 100 it goes to 90 inwards or 110 outwards. Ten steps at once
        // would reach 0, and the lower limit of 1 keeps the eye off the target.
        const float wanted = Clamp(distance * (1.0f - 0.1f * steps), 1.0f, 800.0f);
        eye = target - view * wanted;
    }
    m_eye = eye;
    m_target = target;
    camera->SetPosition(&eye);
    camera->SetTarget(&target);
    camera->Update();
}

// ---- Placement

void CGameCamera::ComputeEye() { m_eye = m_target - Forward(m_pitch, m_yaw) * m_distance; }

// Writes eye and target to the scene camera, with the shake added to a local copy of the target.
// m_target itself stays clean, so the jolts do not add up from frame to frame.
void CGameCamera::ApplyCamera() {
    C_Camera* camera = SceneCamera();
    if (!camera) return;
    vector3<float> target = m_target;
    if (m_shakeActive && GetGameSpeed() != 0.0f) {
        float e = m_shakeDuration > 0 ? static_cast<float>(m_shakeStart + m_shakeDuration - GetCurrentContextTime()) /
                                            static_cast<float>(m_shakeDuration)
                                      : 0.0f;
        // The strength falls evenly from 1 to 0: 250 ms into a shake of 1000 ms it is 0.75. Past
        // the end, or with a clock that stands before the start, it counts as 0.
        if (e < 0.0f || e > 1.0f) e = 0.0f;
        const float reach = m_shakeAmplitude * e;
        CRandomizer& random = GetGlobalRandomizer();
        target.x += random.GetRandomFloat(-reach, reach);
        target.y += random.GetRandomFloat(-reach, reach);
        target.z += random.GetRandomFloat(-reach, reach);
        // The blur follows the same fading strength at twice its size, but stops at 0.7: a reach
        // of 0.2 gives 0.4.
        World().SetBlur(Clamp(2.0f * reach, 0.0f, 0.7f));
    }
    camera->SetTarget(&target);
    camera->SetPosition(&m_eye);
    camera->Update();
}

// Called after ApplyCamera in the battle modes, so that the blur is cleared behind the last shaken
// frame. A paused game ends the shake too and does not resume it.
void CGameCamera::EndExpiredShake() {
    if (!m_shakeActive) return;
    if (GetGameSpeed() == 0.0f || GetCurrentContextTime() > m_shakeStart + m_shakeDuration) {
        m_shakeActive = false;
        World().SetBlur(0.0f);
    }
}

// Makes a unit the one to follow, or returns false with nothing changed. It does not set the mode;
// SetMode does that once this has succeeded.
bool CGameCamera::FollowUnit(CRTSBaseObject* unit, bool force) {
    T_CameraUnitInfo info;
    if (!unit || !World().GetUnitInfo(unit, info)) return false;
    // An aircraft may exist without being over the map, and there would be nothing to show around
    // it.
    if (info.unitClass == CAMERA_UNIT_AERIAL && !info.inMap) return false;
    // A disabled interface means that another view is in charge, unless that view is the follow
    // mode itself, which may pass to another unit. Force skips this test only.
    if (!force && !World().IsInterfaceEnabled() && m_mode != 3) return false;
    m_unit = unit;
    m_fov = m_goalFov = C(CAMCONST_CAMARARTS_MAX_FOV_ACCION);
    World().ShowCursor(false);
    World().SetInterfaceEnabled(false);
    return true;
}

// Moves the view to a point without changing angle or distance, by shifting the eye by the same
// amount: eye (0, 100, -100) over the origin becomes (50, 100, -50) for the point (50, 0, 50).
// Other modes than 0 and 1 ignore the call.
void CGameCamera::LookAt(const vector3<float>& point) {
    const int mode = GetCurrentMode();
    if (mode != 0 && mode != 1) return;
    T_CameraCommand command;
    command.kind = mode;
    command.point = point;
    command.eye = point + (GetEyePoint() - GetTargetPoint());
    SetMode(command);
}

// In mode 0 the pitch belongs to the distance, so a given eye position cannot simply be taken
// over. This looks for the distance at which the camera has the wanted height, and keeps the
// compass direction.
void CGameCamera::PlaceAt(const vector3<float>& position, const vector3<float>& target) {
    T_CameraCommand command;
    command.kind = 0;
    command.eye = position;
    command.point = target;
    const vector3<float> flat{target.x - position.x, 0.0f, target.z - position.z};
    // With the eye directly above the target there is no direction to keep, so both points are
    // passed on as given.
    if (flat.Length() > 1e-3f) {
        IGameCameraWorld& world = World();
        const float ground = std::max(world.GetTerrainHeight(target.x, target.z), world.GetWaterLevel());
        const float low = C(CAMCONST_CAMARARTS_DIST_TARGET_MIN), high = C(CAMCONST_CAMARARTS_DIST_TARGET_MAX);
        const float land = C(CAMCONST_CAMARARTS_ROTX_LAND), cenital = C(CAMCONST_CAMARARTS_ROTX_CENITAL);
        // Has to be the same line as in ModeStandard, otherwise the picture would jump on the next
        // frame.
        auto pitchAt = [&](float distance) { return (distance - low) / (high - low) * (cenital - land) + land; };
        // The eye's height over the target grows with the distance: halve towards the wanted one.
        const float height = position.y - ground;
        float nearer = low, farther = high;
        // Forty halvings shrink a range of 210 far below what a float can tell apart. With the
        // default limits a height of about 103.2 ends at distance 145; a height out of reach ends
        // at the nearer limit.
        for (int i = 0; i < 40; ++i) {
            const float middle = 0.5f * (nearer + farther);
            (middle * std::sin(pitchAt(middle)) < height ? nearer : farther) = middle;
        }
        const float distance = 0.5f * (nearer + farther);
        const float yaw = std::atan2(flat.x, flat.z);
        command.point = {target.x, ground, target.z};
        // The eye is rebuilt from the distance found, so its place over the map can differ from
        // the one asked for.
        command.eye = command.point - Forward(pitchAt(distance), yaw) * distance;
    }
    SetMode(command);
}

// Changes the mode, or returns false and keeps the old one. Each case sets up its own values
// first; m_previousMode and m_mode are written only at the end, so the cases can still see which
// mode is being left.
bool CGameCamera::SetMode(const T_CameraCommand& command) {
    IGameCameraWorld& world = World();
    switch (command.kind) {
        case 2:
            if (!world.IsInterfaceEnabled()) return false;
            m_freeEye = command.eye;
            // For mode 2 the command's point does not hold a place but the angles: pitch, yaw and
            // roll.
            m_freePitch = command.point.x;
            m_freeYaw = command.point.y;
            m_freeRoll = command.point.z;
            m_fov = m_goalFov = C(CAMCONST_CAMARARTS_MAX_FOV_ACCION);
            break;
        case 3:
            // Comes first, because a refusal must leave the angles alone. They are saved only when
            // entering from another mode; switching units would otherwise overwrite them with
            // follow offsets.
            if (!FollowUnit(command.unit, false)) return false;
            // The follow camera starts behind the unit; the strategy view comes back afterwards.
            if (m_mode != 3) m_strategyYaw = m_yaw, m_strategyPitch = m_pitch;
            m_yaw = 0.0f;
            m_pitch = 0.0f;
            break;
        case 4:
            m_eye = command.eye;
            m_target = command.point;
            m_fov = m_goalFov = C(CAMCONST_CAMARARTS_DEF_FOV);
            // Applied at once because ModeFixed reads eye and target back from the scene camera,
            // and would pick up the old place.
            ApplyCamera();
            break;
        case 0:
        case 1: {
            m_fov = m_goalFov = C(CAMCONST_CAMARARTS_DEF_FOV);
            world.ShowCursor(true);
            world.SetInterfaceEnabled(true);
            const vector3<float> zero{};
            // Angles saved on entering the follow mode return here, before a given point may
            // replace them.
            if (m_mode == 3) m_yaw = m_strategyYaw, m_pitch = m_strategyPitch;
            // A point of exactly zero stands for no point given, and the camera stays where it
            // was. The map's origin itself can therefore not be asked for this way.
            if (command.point != zero) {
                m_eye = command.eye;
                m_target = m_goalTarget = command.point;
                const vector3<float> view = m_target - m_eye;
                const float length = view.Length();
                // If eye and point coincide there is no direction to read, so the old angles and
                // distance are kept.
                if (length > 0.0f) {
                    m_distance = m_goalDistance = length;
                    m_yaw = std::atan2(view.x, view.z);
                    // The reverse of Forward: a view that goes down has a negative y and must give
                    // a positive pitch.
                    m_pitch = std::asin(Clamp(-view.y / length, -1.0f, 1.0f));
                }
                if (command.kind == 1) {
                    m_pitch =
                        Clamp(m_pitch, C(CAMCONST_CAMARARTS_CDV_ROTX_LAND), C(CAMCONST_CAMARARTS_CDV_ROTX_CENITAL));
                    const float low = C(CAMCONST_CAMARARTS_CDV_DIST_TARGET_MIN);
                    const float high = C(CAMCONST_CAMARARTS_CDV_DIST_TARGET_MAX);
                    // Mode 1 stores the distance as a share of its full range, and ModeStandard
                    // then works out the goal distance from this share and the pitch.
                    m_zoom = Clamp((m_distance - low) / (high - low), 0.0f, 1.0f);
                } else {
                    const float low = C(CAMCONST_CAMARARTS_DIST_TARGET_MIN);
                    const float high = C(CAMCONST_CAMARARTS_DIST_TARGET_MAX);
                    // The distance must be within the limits here, since mode 0 derives its pitch
                    // from it.
                    m_distance = m_goalDistance = Clamp(m_distance, low, high);
                    m_zoom = (m_distance - low) / (high - low);
                }
            } else if (command.kind == 1 && m_mode != 1) {
                m_pitch = Clamp(m_pitch, C(CAMCONST_CAMARARTS_CDV_ROTX_LAND), C(CAMCONST_CAMARARTS_CDV_ROTX_CENITAL));
            }
            T_CameraUnitInfo info;
            if (m_mode == 3 && m_unit && world.GetUnitInfo(m_unit, info) &&
                (info.unitClass == CAMERA_UNIT_INFANTRY || info.unitClass == CAMERA_UNIT_VEHICLE)) {
                // Only the goal is set, so on leaving a ground unit the view glides to it instead
                // of jumping. For aircraft and ships the old place is kept.
                m_goalTarget = info.position;
            }
            break;
        }
        default:
            ZR_LOG_SRC(LOG_LEVEL_WARNING, kSource, "CGameCamera::SetMode", "Camera kind %d is not 0..4", command.kind);
            // Returns before the mode is written, so an unknown kind has no effect beyond the log
            // entry.
            return false;
    }
    if (C_Camera* camera = SceneCamera()) camera->SetFovX(m_fov);
    m_previousMode = m_mode;
    m_mode = command.kind;
    return true;
}

// Starts a shake whose strength depends on how far the event is from the camera. A new one
// replaces a shake already running, even a stronger one.
void CGameCamera::Shake(float intensity, int durationMs, float x, float y, float z) {
    C_Camera* camera = SceneCamera();
    if (!camera || !std::isfinite(intensity) || durationMs <= 0) return;
    const vector3<float> offset = vector3<float>{x, y, z} - camera->GetPosition();
    const float d = offset.LengthSq();
    // The distance is compared squared, so 10000 means 100 units. The negated form also turns away
    // a distance that is not a number.
    if (!(d < 10000.0f)) return;
    m_shakeActive = true;
    // Falls off with the square of the distance: at 50 units 2500 / 10000 is taken off, leaving
    // 0.75 of the intensity.
    m_shakeAmplitude = intensity * (1.0f - d / 10000.0f);
    // Must be the same clock that ApplyCamera and EndExpiredShake read.
    m_shakeStart = GetCurrentContextTime();
    m_shakeDuration = durationMs;
}

// Keeps eye and target only; the field of view and the planes are not saved.
void CGameCamera::SaveSceneCamera() {
    C_Camera* camera = SceneCamera();
    if (!camera) return;
    m_savedEye = camera->GetPosition();
    m_savedTarget = camera->GetTarget();
    m_saved = true;
}

// The saved place stays valid and can be restored more than once. m_eye and m_target are not
// touched, so modes 0 to 3 write their own place over it on the next frame.
void CGameCamera::RestoreSceneCamera() {
    C_Camera* camera = SceneCamera();
    if (!camera || !m_saved) return;
    camera->SetPosition(&m_savedEye);
    camera->SetTarget(&m_savedTarget);
}
