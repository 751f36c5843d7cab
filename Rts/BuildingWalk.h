// A soldier's way into a building, along its windows and out again: the building states 0..17,
// the window orders and the deaths at a window. The walk drives the soldier through the narrow
// IRTSBuildingWalker interface, so it runs the same for the battle's soldiers and for a test body;
// time comes in as battle milliseconds (now) and the frame step.
#pragma once

#include <cstdint>

#include "Comun/Vector.h"
#include "Rts/InfantryActionConstants.h"

class C_RTSBuilding;
class CRTSBaseObject;

// What the walk tells the soldier's AI.
enum class E_BuildingWalkEvent { InsideBuilding, OutsideBuilding, CantEnterBuilding, CantExitBuilding, FinishedInteraction };

// Building states.
enum : int {
    BUILDING_STATE_NONE = 0,
    BUILDING_STATE_GO_DOOR = 1,
    BUILDING_STATE_OPEN_DOOR = 2,
    BUILDING_STATE_PUSH_DOOR = 3,
    BUILDING_STATE_CROSS_DOOR = 4,
    BUILDING_STATE_OPEN_WINDOW = 5,
    BUILDING_STATE_TURN_TO_WINDOW = 6,
    BUILDING_STATE_AT_WINDOW = 7,
    BUILDING_STATE_LEAVE_WINDOW = 8,
    BUILDING_STATE_OPEN_DOOR_OUT = 9,
    BUILDING_STATE_WALK_OUT = 10,
    BUILDING_STATE_WAIT_WALK_OUT = 11,
    BUILDING_STATE_OUT = 12,
    BUILDING_STATE_WAIT_CHANGE = 13,
    BUILDING_STATE_MOVE_WINDOW = 14,
    BUILDING_STATE_OPEN_OTHER_WINDOW = 15,
    BUILDING_STATE_REMOVE_BODY = 16,
    BUILDING_STATE_WAIT_REMOVAL = 17,
};

// Window orders.
enum : int {
    WINDOW_ORDER_STEP_UP = 0,
    WINDOW_ORDER_STEP_BACK = 1,
    WINDOW_ORDER_RETAKE = 2,
    WINDOW_ORDER_FADE_OUT = 3,
    WINDOW_ORDER_NONE = 4,
};

// Unit states the walk sets.
enum : int {
    WALK_UNIT_STATE_IDLE = 0,
    WALK_UNIT_STATE_AT_WINDOW = 6,
    WALK_UNIT_STATE_IN_TRANSIT = 7,
};

// Animations of the walk.
namespace buildinganim {
constexpr int kWaiting = 0;
constexpr int kAlert = 7;
constexpr int kToWindow = 11;
constexpr int kWalk = 50;
constexpr int kRun = 51;
constexpr int kDeadHidden = 99;
constexpr int kDeadAtWindow = 105;
constexpr int kDeadAtWindowShooting = 107;
constexpr int kDeadHanging = 109;
constexpr int kDeadHangingShooting = 111;
constexpr int kDeadFallDown1 = 113;
constexpr int kDeadFallDown1Shooting = 115;
constexpr int kDeadFallDown2 = 117;
constexpr int kDeadFallDown2Shooting = 119;
constexpr int kDeadThrown = 121;
constexpr int kDeadThrownFar = 123;
constexpr int kDeadThrownGroundFloor = 125;
constexpr int kBeRemovedFromWindow1 = 127;  // ANI_BE_REMOVED_DEAD_FROM_WINDOW_1
constexpr int kBeRemovedFromWindow2 = 128;  // ANI_BE_REMOVED_DEAD_FROM_WINDOW_2
constexpr int kOpenBuildingDoor = 200;      // ANI_SPECIAL_OPEN_BUILDING_DOOR
constexpr int kRemoveDeadFromWindow = 207;  // ANI_REMOVE_DEAD_FROM_WINDOW
}  // namespace buildinganim

// The soldier as the walk sees him.
class IRTSBuildingWalker {
public:
    virtual ~IRTSBuildingWalker() = default;
    // Identity and kind.
    virtual int GetWalkerId() const = 0;
    virtual const CRTSBaseObject* GetWalkerObject() const = 0;
    virtual int GetWalkerNation() const = 0;
    virtual bool IsWalkerArmed() const = 0;
    virtual bool IsWalkerMortar() const = 0;
    virtual bool IsWalkerMachinegunner() const = 0;
    virtual bool IsWalkerCamouflaged() const = 0;
    // Place: without map registration; on the ground when snapped.
    virtual vector3<float> GetWalkerPosition() const = 0;
    virtual void PlaceWalker(const vector3<float>& position, bool snapToGround) = 0;
    virtual void LeaveGrid() = 0;
    virtual void EnterGrid() = 0;
    virtual float GetWalkerHeading() const = 0;
    virtual void SetWalkerHeading(float radians) = 0;
    // Look. A soldier without a model to fade finishes every fade at once.
    virtual bool FadesInstantly() const { return false; }
    virtual float GetOpacity() const = 0;
    virtual void SetOpacity(float opacity) = 0;
    virtual bool IsWalkerVisible() const = 0;
    virtual void SetWalkerVisible(bool visible) = 0;
    virtual void SetGroundDecalVisible(bool visible) { (void)visible; }
    virtual void HideHandObject() {}
    virtual void HideEngineerObjects() {}
    virtual void PlayAnimation(int animation, int blendMs, float rate = 25.0f) = 0;
    virtual bool IsAnimationEnded() const = 0;
    virtual bool HasAnimationPassedFrame(float frame) const { (void)frame; return false; }
    virtual void SetAnimationRate(float rate) { (void)rate; }
    virtual bool IsShooting() const { return false; }  // current animation group SHOOT
    // A dead comrade left in a window, by unit id.
    virtual int GetBodyAnimation(int bodyId) const { (void)bodyId; return -1; }
    virtual void PlayBodyAnimation(int bodyId, int animation) { (void)bodyId, (void)animation; }
    virtual bool IsBodyAnimationEnded(int bodyId) const { (void)bodyId; return true; }
    virtual void HideBody(int bodyId) { (void)bodyId; }
    // State, AI and selection.
    virtual void SetUnitState(int state) = 0;
    virtual void PostWalkEvent(E_BuildingWalkEvent event, CRTSBaseObject* object, const vector3<float>& position) = 0;
    virtual bool HasEnemiesInRange() const { return false; }
    // The current order's position; false when the order has an object or no position.
    virtual bool GetOrderPosition(vector3<float>* position) const { (void)position; return false; }
    virtual void LeaveSelection() {}
    virtual bool BelongsToSelection() const { return false; }
    virtual void Reselect() {}
    virtual void DestroyWalker() = 0;
    // Throws the body out of a window; the expected flight time in ms.
    virtual std::uint32_t ThrowBody(const vector3<float>& velocity) { (void)velocity; return 1050; }
    // The soldier's own generator: lo..hi inclusive, and [0, 1).
    virtual std::uint32_t WalkRandom(std::uint32_t lo, std::uint32_t hi) = 0;
    virtual float WalkRandomUnit() = 0;
};

// The soldier's building fields.
struct T_BuildingWalkState {
    int state = BUILDING_STATE_NONE;
    C_RTSBuilding* building = nullptr;
    int slot = -1;
    int door = -1;
    vector3<float> doorDirection{};
    vector3<float> doorTarget{};
    std::uint32_t timerStart = 0;
    std::uint32_t wait = 0;
    int windowOrder = WINDOW_ORDER_NONE;
    std::uint32_t windowOrderTime = 0;
    bool entering = false;  // a direct entry still under way
    bool falling = false;
    // A window fall's sinking: 0 not yet, above 0 the ms left, -1 done.
    int fallTime = 0;
};

// How a soldier dies at a window.
struct T_BuildingDeath {
    int animation = buildinganim::kDeadHidden;
    float rate = 25.0f;
    bool bodyInSlot = false;
    bool thrown = false;
    vector3<float> velocity{};
};

// The death animation for a draw b in [0, 1) at a window w metres above the ground.
int BuildingDeathAnimation(float b, float windowHeight, bool shooting, bool* bodyInSlot, bool* thrown);

class CRTSBuildingWalk {
public:
    static constexpr float kGroundFloorHeight = 4.3f;
    static constexpr std::uint32_t kMaxStepMs = 250;

    CRTSBuildingWalk() = default;
    explicit CRTSBuildingWalk(const T_InfantryBuildingConstants& constants) : m_constants(constants) {}
    void SetConstants(const T_InfantryBuildingConstants& constants) { m_constants = constants; }
    const T_InfantryBuildingConstants& GetConstants() const { return m_constants; }
    T_BuildingWalkState& GetState() { return m_state; }
    const T_BuildingWalkState& GetState() const { return m_state; }

    // ---- Starting
    bool StartEnterBuilding(IRTSBuildingWalker& soldier, C_RTSBuilding* building);
    bool EnterBuildingDirect(IRTSBuildingWalker& soldier, C_RTSBuilding* building, std::uint32_t now);
    // Towards the point the soldier is sent to.
    bool StartExitBuilding(IRTSBuildingWalker& soldier, const vector3<float>& towards, std::uint32_t now);

    // ---- The scripted actions' steps (4 enter, 5 exit): false once the action is over
    bool StepEnterAction(IRTSBuildingWalker& soldier, C_RTSBuilding* building, std::uint32_t now, std::uint32_t frameMs);
    bool StepExitAction(IRTSBuildingWalker& soldier, const vector3<float>& towards, std::uint32_t now,
                        std::uint32_t frameMs);

    // ---- Per frame
    void ControlEnterBuilding(IRTSBuildingWalker& soldier, std::uint32_t now, std::uint32_t frameMs);
    void ControlExitBuilding(IRTSBuildingWalker& soldier, std::uint32_t now, std::uint32_t frameMs);
    // Window orders, the window change and a pending direct entry.
    void ControlBuilding(IRTSBuildingWalker& soldier, std::uint32_t now, std::uint32_t frameMs);
    void ControlWindowChange(IRTSBuildingWalker& soldier, std::uint32_t now, std::uint32_t frameMs);

    // ---- Windows
    void SetWindowsOrder(IRTSBuildingWalker& soldier, int order, std::uint32_t now);
    void MoveToWindow(IRTSBuildingWalker& soldier, int slot, std::uint32_t now);
    void PlaceAtWindow(IRTSBuildingWalker& soldier);
    // Forgets the building (the slot is the building's to release).
    void ClearBuilding();
    // The soldier dies: the slot is released.
    void ReleaseOnDeath(IRTSBuildingWalker& soldier);

    // ---- Queries
    bool IsInBuilding() const { return m_state.building && m_state.state <= BUILDING_STATE_AT_WINDOW; }
    bool IsEnteringBuilding() const { return m_state.state >= 1 && m_state.state <= 4; }
    bool IsLeavingBuilding() const { return m_state.state >= 8 && m_state.state <= 12; }
    bool UsesDoor(int door) const {
        return m_state.building && m_state.door == door && m_state.state != BUILDING_STATE_AT_WINDOW;
    }
    bool SetDoor(int door);
    bool IsInWindowArc(const vector3<float>& point) const;
    C_RTSBuilding* GetAssignedBuilding() const { return m_state.building; }

    // ---- Deaths at a window
    T_BuildingDeath ChooseBuildingDeath(IRTSBuildingWalker& soldier, int currentAnimation);
    void ControlWindowFall(IRTSBuildingWalker& soldier, int currentAnimation, std::uint32_t frameMs);

private:
    // Towards target opacity at rate a second; true once there.
    static bool Fade(IRTSBuildingWalker& soldier, float rate, float target, std::uint32_t frameMs);
    void FaceWindow(IRTSBuildingWalker& soldier, int slot);
    // State 7 reached: the soldier is inside.
    void ReachWindow(IRTSBuildingWalker& soldier);
    bool BuildingGone() const;

    T_InfantryBuildingConstants m_constants;
    T_BuildingWalkState m_state;
};
