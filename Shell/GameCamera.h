// The game camera: turns the player's keys and mouse into the engine camera's eye and target every
// frame. Five battle modes (standard, low "CDV", free, follow a unit, fixed descending) plus a
// shake, an orbit for the asset viewers and, in the campaign, the globe camera it contains.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "Comun/Vector.h"
#include "Comun/XMLParser.h"
#include "Manager/Scene/GlobeCamera.h"

class C_Camera;
class CRTSBaseObject;

// ---- Camera constants: 28 process-wide values read once from the camera table. Angles are kept
// in radians.
enum : int {
    CAMCONST_CAMARARTS_DEF_NEAR_PLANE,
    CAMCONST_CAMARARTS_DEF_FAR_PLANE,
    CAMCONST_CAMARARTS_DEF_FOV,
    CAMCONST_CAMARARTS_DIST_TARGET_MIN,
    CAMCONST_CAMARARTS_DIST_TARGET_MAX,
    CAMCONST_CAMARARTS_DIST_TARGET_DEF,
    CAMCONST_CAMARARTS_ROTX_CENITAL,
    CAMCONST_CAMARARTS_ROTX_DEF,
    CAMCONST_CAMARARTS_ROTX_LAND,
    CAMCONST_CAMARARTS_ROTY_DEF,
    CAMCONST_CAMARARTS_CDV_DIST_TARGET_MIN,
    CAMCONST_CAMARARTS_CDV_DIST_TARGET_MAX,
    CAMCONST_CAMARARTS_CDV_DIST_TARGET_DEF,
    CAMCONST_CAMARARTS_CDV_DIST_TARGET_MIN_ROTX_LAND,
    CAMCONST_CAMARARTS_CDV_DIST_TARGET_MAX_ROTX_LAND,
    CAMCONST_CAMARARTS_CDV_ROTX_CENITAL,
    CAMCONST_CAMARARTS_CDV_ROTX_DEF,
    CAMCONST_CAMARARTS_CDV_ROTX_LAND,
    CAMCONST_CAMARARTS_CDV_ROTY_DEF,
    CAMCONST_CAMARARTS_MIN_FOV_ACCION,
    CAMCONST_CAMARARTS_MAX_FOV_ACCION,
    CAMCONST_CAMARAMAN_DIST_TARGET_GLOBE_MIN,
    CAMCONST_CAMARAMAN_DIST_TARGET_GLOBE_MAX,
    CAMCONST_CAMARAMAN_DIST_TARGET_GLOBE_DEF,
    CAMCONST_CAMARAMAN_DEF_FOV,
    CAMCONST_CAMARAMAN_DEF_NEAR_PLANE,
    CAMCONST_CAMARAMAN_DEF_FAR_PLANE,
    CAMCONST_CAMARAMAN_TARGET_RADIUS,
    CAMCONST_COUNT
};

// The value of one constant (radians for angles).
float CameraConstant(int index);
// The table name of a constant ("CAMARARTS_DEF_FOV"), null outside the list.
const char* CameraConstantName(int index);
// Every constant back to the value it has when no table names it.
void ResetCameraConstants();

// Degrees to radians as the table is converted.
constexpr float kCameraDegrees = 3.1415927f * 0.0055555557f;

// Reads "Constant" elements: "Name" chooses the constant, "Value" sets it. A named constant without
// a usable value takes its default; after a whole table the ranges are checked together.
class CGameCameraLoader : public CXMLParser {
public:
    static constexpr const char* kFileName = "Tables\\CameraConstants.xml";

    void OnStartElement(const char* name, const CXMLAttributes& attributes, std::int32_t userValue) override;
    void OnEndElement(const char* name, std::int32_t userValue) override;

    // Parses the camera table of the data packs; false (every constant at its initial value) when
    // it cannot be read.
    bool Load();
    // The same on a table already in memory.
    bool LoadBuffer(const char* data, std::size_t size);
    // Groups whose values contradict each other (a closest distance beyond the farthest, ...) go
    // back to their defaults with a log line.
    static void CheckConstants();
};

// Unit classes the camera tells apart.
enum : int {
    CAMERA_UNIT_INFANTRY = 0,
    CAMERA_UNIT_VEHICLE = 1,
    CAMERA_UNIT_AERIAL = 2,
    CAMERA_UNIT_NAVAL = 3,
    CAMERA_UNIT_ANY = -1,
};

// What the camera needs of a unit it follows.
struct T_CameraUnitInfo {
    vector3<float> position{};
    vector3<float> direction{0.0f, 0.0f, 1.0f};  // unit length, the way the unit points
    float heading = 0.0f;                        // radians about the vertical
    float size = 1.0f;
    float height = 1.0f;
    int unitClass = CAMERA_UNIT_INFANTRY;
    bool inMap = true;
};

// The battle and screen the camera works in. The default asks the running game; tests put in
// their own world.
class IGameCameraWorld {
public:
    virtual ~IGameCameraWorld() = default;
    virtual void GetScreenSize(int& width, int& height) const;
    virtual void CenterCursor();
    virtual void ShowCursor(bool show);
    virtual bool IsInterfaceEnabled() const;
    virtual void SetInterfaceEnabled(bool enabled);
    virtual bool IsInputBlocked() const;
    // The battle map's extent (x 0..width, z 0..depth) and the border kept clear; false without a map.
    virtual bool GetMapExtent(float& width, float& depth, float& border) const;
    virtual float GetTerrainHeight(float x, float z) const;
    virtual float GetWaterLevel() const;
    // A unit of a class (CAMERA_UNIT_ANY for any) and, for vehicles, a type (-1 any). With from null
    // the first; else the next (step 1) or previous (step -1) one of from's class. Null for none.
    virtual CRTSBaseObject* FindUnit(int unitClass, int unitType, CRTSBaseObject* from, int step) const;
    // False when the unit is gone.
    virtual bool GetUnitInfo(const CRTSBaseObject* unit, T_CameraUnitInfo& info) const;
    // The scene's blur while the screen shakes.
    virtual void SetBlur(float value);
};

// A camera command of the battle code.
struct T_CameraCommand {
    int kind = 0;
    CRTSBaseObject* unit = nullptr;
    vector3<float> eye{};
    // Kinds 0, 1 and 4: the target point; kind 2: the free camera's pitch, yaw and roll.
    vector3<float> point{};
};

class CShellGlobeCameraInput;

class CGameCamera {
    friend class CShellGlobeCameraInput;

public:
    CGameCamera();
    ~CGameCamera();
    CGameCamera(const CGameCamera&) = delete;
    CGameCamera& operator=(const CGameCamera&) = delete;

    static CGameCamera* GetInstancePtr();

    // One frame; dt is the clock's raw step in seconds, so the camera moves also while paused.
    void Control(float dt);
    // Start of a mode.
    void Prepare();
    bool SetMode(const T_CameraCommand& command);
    // In the two battle views (modes 0 and 1): the same view moved so that it looks at the point;
    // the camera keeps its height and angle. Other modes ignore it.
    void LookAt(const vector3<float>& point);
    // The standard view placed at once so that it stays put: it looks at the ground under the
    // target from the position's side, its eye the position's height above that ground. The
    // standard view's pitch follows its distance, so the distance is the one whose eye stands that
    // high (within its limits); a pair taken as it stands would drop to the closest distance and a
    // pitch a few metres over the grass.
    void PlaceAt(const vector3<float>& position, const vector3<float>& target);
    void Shake(float intensity, int durationMs, float x, float y, float z);
    // Keeps the current scene camera's eye and target / gives them back.
    void SaveSceneCamera();
    void RestoreSceneCamera();

    // The globe camera of the campaign: x is the elevation, y the heading (radians).
    void SetGlobeGoalAngleX(float value) { m_globe.SetTargetElevation(value); }
    void SetGlobeGoalAngleY(float value) { m_globe.SetTargetHeading(value); }
    void SetGlobeGoalAngles(float x, float y) { m_globe.SetTargetElevation(x), m_globe.SetTargetHeading(y); }
    void SetGlobeGoalDistance(float value) { m_globe.SetTargetDistance(value); }
    float GetGlobeAngleX() const { return m_globe.GetElevation(); }
    float GetGlobeAngleY() const { return m_globe.GetHeading(); }
    float GetGlobeDistance() const { return m_globe.GetDistance(); }
    bool IsGlobeMoving() const { return m_globe.IsMoving(); }
    // Sets the globe camera up for the campaign scene: a fresh view the first time and for a new
    // scene; after a battle the same scene keeps its view and gets a refresh.
    void PrepareGlobe();
    CMANGameCamera& GetGlobeCamera() { return m_globe; }

    // Camera kinds 0..4; 2 and 3 follow a unit, so they move after the battle frame.
    int GetCurrentMode() const { return m_mode; }
    // Sets the mode alone, without the placement of SetMode.
    void SetCurrentMode(int mode) { m_mode = mode; }
    int GetPreviousMode() const { return m_previousMode; }

    // The world the camera reads; null puts back the running game's.
    void SetWorld(IGameCameraWorld* world);

    int GetControlCount() const { return m_controls; }
    int GetPrepareCount() const { return m_prepares; }
    float GetLastStep() const { return m_lastStep; }
    bool HasSavedCamera() const { return m_saved; }
    // CAMARARTS_DEF_NEAR_PLANE: the battle camera's near plane.
    float GetDefNearPlane() const;

    float GetPitch() const { return m_pitch; }
    float GetYaw() const { return m_yaw; }
    float GetDistance() const { return m_distance; }
    float GetGoalDistance() const { return m_goalDistance; }
    float GetZoomFraction() const { return m_zoom; }
    float GetFov() const { return m_fov; }
    float GetGoalFov() const { return m_goalFov; }
    float GetSpeedFactor() const { return m_speedFactor; }
    const vector3<float>& GetTargetPoint() const { return m_target; }
    const vector3<float>& GetGoalTarget() const { return m_goalTarget; }
    const vector3<float>& GetEyePoint() const { return m_eye; }
    const vector3<float>& GetFreeEye() const { return m_freeEye; }
    float GetFreePitch() const { return m_freePitch; }
    float GetFreeYaw() const { return m_freeYaw; }
    CRTSBaseObject* GetFollowedUnit() const { return m_unit; }
    bool IsShaking() const { return m_shakeActive; }
    float GetShakeAmplitude() const { return m_shakeAmplitude; }
    // The camera this object made and handed to the scene; null before the first Prepare.
    C_Camera* GetOwnCamera() const { return m_camera.get(); }

private:
    IGameCameraWorld& World() const;
    C_Camera* SceneCamera() const;
    // Makes (or re-uses) the engine camera and hands it to the current scene.
    C_Camera* MakeSceneCamera(const vector3<float>& eye, const vector3<float>& target, float fov, float zNear,
                              float zFar);
    void PrepareViewer();
    void PrepareBattle();
    void ControlViewer();
    void ControlBattle(float step);
    void ModeStandard(float step, bool cdv);
    void ModeFree(float step);
    void ModeFollow(float step);
    void ModeFixed(float step);
    void DebugKeys();
    // Edge, arrow, key and drag scrolling of the target goal (modes 0 and 1).
    void Scroll(float step, bool cdv);
    void ClampToMap(vector3<float>& point) const;
    void PivotYaw(float yawBefore, float pivotDistance);
    void ComputeEye();
    void ApplyCamera();
    void EndExpiredShake();
    void MouseDelta(float& dx, float& dy) const;
    float TakeWheelNotches() const;
    bool Held(int action) const;
    bool Pressed(int action) const;
    bool Bound(int action) const;
    bool BoundPressed(int action) const;
    bool FollowUnit(CRTSBaseObject* unit, bool force);

    CGameCameraLoader m_loader;
    CMANGameCamera m_globe;
    std::unique_ptr<IGlobeCameraInput> m_globeInput;
    IGameCameraWorld* m_world = nullptr;
    std::unique_ptr<IGameCameraWorld> m_defaultWorld;
    std::unique_ptr<C_Camera> m_camera;

    float m_pitch = 0.0f;
    float m_yaw = 0.0f;
    float m_roll = 0.0f;
    float m_distance = 40.0f;
    float m_goalDistance = 40.0f;
    float m_zoom = 0.5f;
    vector3<float> m_target{};
    vector3<float> m_eye{};
    vector3<float> m_goalTarget{};
    vector3<float> m_goalEye{};
    float m_startPitch = 0.0f;
    float m_fov = 0.0f;
    float m_goalFov = 0.0f;
    int m_previousMode = 0;
    int m_mode = 0;
    CRTSBaseObject* m_unit = nullptr;
    vector3<float> m_freeEye{};
    float m_freePitch = 0.0f;
    float m_freeYaw = 0.0f;
    float m_freeRoll = 0.0f;
    bool m_shakeActive = false;
    float m_shakeAmplitude = 0.0f;
    int m_shakeStart = 0;
    int m_shakeDuration = 0;
    vector3<float> m_savedEye{};
    vector3<float> m_savedTarget{};
    float m_speedFactor = 1.0f;
    // The strategy camera's angles while the follow camera runs.
    float m_strategyYaw = 0.0f;
    float m_strategyPitch = 0.0f;
    bool m_panHidCursor = false;

    int m_controls = 0;
    int m_prepares = 0;
    float m_lastStep = 0.0f;
    bool m_saved = false;
};
