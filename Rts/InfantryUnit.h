// The soldier: a ground unit with an animated figure, a body posture, carried objects at its
// bones, the ways into and out of buildings and transports, camouflage, and a per-frame control
// that chains movement, actions, animation choice and posture changes. The infantry kinds derive
// from it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "Comun/Vector.h"
#include "Rts/AnimationNames.h"
#include "Rts/InfantryAnimations.h"
#include "Rts/FrameTicks.h"
#include "Rts/InfantryFigure.h"
#include "Rts/InfantryTuning.h"
#include "Rts/TerrainUnit.h"

class C_RTSBuilding;
class CBone;
class CRTSBaseObject;
class C_RTSInfantryUnit;
class CDynamicObject;
namespace korvex {
class ISceneManager;
}

// Unit types of soldiers the infantry rules tell apart ("idtipo").
enum : int {
    UNIT_TYPE_INFANTRY_REGULAR = 0,
    UNIT_TYPE_INFANTRY_ELITE = 1,
    UNIT_TYPE_INFANTRY_COMMANDO = 2,
    UNIT_TYPE_INFANTRY_SNIPER = 3,
    UNIT_TYPE_ENGINEER = 5,
    UNIT_TYPE_MEDIC = 6,
    UNIT_TYPE_SPECIAL = 10,
    UNIT_TYPE_MACHINEGUNNER = 12,
    UNIT_TYPE_ANTITANK = 13,
    UNIT_TYPE_MORTAR = 14,
};

// a - b of two angles wrapped into [-pi, pi].
float InfantryWrapPi(float angle);

// The ground unit the soldier stands on.
using C_RTSInfantryBase = C_RTSTerrainUnit;

class C_RTSInfantryUnit : public C_RTSInfantryBase {
public:
    C_RTSInfantryUnit* AsInfantryUnit() override { return this; }
    // Where a soldier stands in his way into, inside and out of a building.
    enum EnterBuildingState : std::int32_t {
        EBS_NONE = 0,
        EBS_GO_TO_DOOR = 1,
        EBS_OPEN_DOOR = 2,
        EBS_PUSH_DOOR = 3,
        EBS_CROSS_DOOR = 4,
        EBS_OPEN_WINDOW = 5,
        EBS_TURN_TO_WINDOW = 6,
        EBS_AT_WINDOW = 7,
        EBS_LEAVE_WINDOW = 8,
        EBS_OPEN_DOOR_TO_LEAVE = 9,
        EBS_WALK_OUT = 10,
        EBS_WAIT_WALK_OUT = 11,
        EBS_OUT = 12,
        EBS_WAIT_WINDOW_CHANGE = 13,
        EBS_MOVE_TO_WINDOW = 14,
        EBS_OPEN_OTHER_WINDOW = 15,
        EBS_REMOVE_BODY = 16,
        EBS_WAIT_BODY_REMOVED = 17,
    };
    enum WindowsOrders : std::int32_t {
        WO_STEP_UP = 0,
        WO_STEP_BACK = 1,
        WO_RETAKE = 2,
        WO_STEP_BACK_FADE_OUT = 3,
        WO_NONE = 4,
    };
    // The carried objects: hand, head, engineer tools (2, 3), general's object, crew object, spare.
    static constexpr int kExternalObjects = 7;
    static constexpr int kBones = 3;
    static constexpr const char* kBoneNames[kBones] = {"Bip01 Head", "Bip01 Prop1", "Bip01 R Finger1"};
    // Carried-object masters: 12 categories x 25 items, shared by every soldier.
    static constexpr int kExternalCategories = 12;
    static constexpr int kExternalItems = 25;

    C_RTSInfantryUnit();
    C_RTSInfantryUnit(const C_RTSInfantryUnit&) = delete;
    C_RTSInfantryUnit& operator=(const C_RTSInfantryUnit&) = delete;
    ~C_RTSInfantryUnit() override;
    const char* GetClassName() const override { return "C_RTSInfantryUnit"; }
    // Every infantry kind without a description of its own answers this one.
    IDescriptorBase* GetClassDescription() const override;

    // ---- Virtual operations replaced or added
    bool Init(int id, int model, TF_RTSUnit* record, const vector3<float>& position, const T_UnitInitValues& values,
              CDynamicObject* master) override;
    bool Release() override;
    void SetPosition(const vector3<float>& position, bool snap = false) override;
    void MoveBy(const vector3<float>& delta, bool snap) override;
    void RotateY(float angle, int part) override;
    void Show(bool show) override;
    void UpdateFlash() override;
    void SetOpaque(bool opaque) override;
    void Select() override;
    bool Destroy(bool fromDamage) override;
    const T_BBox8& UpdateBoundingBox() override;
    float GetWeaponMaxRange(int weapon, const CRTSBaseObject* target) const override;
    float GetWeaponPower(int weapon) const override;
    float GetArmour() const override;
    bool SetState(int state) override;
    void OnPopGoal(const AI::Goal& goal) override;
    void Control(std::uint32_t elapsedMs) override;
    void ControlDead(std::uint32_t elapsedMs) override;
    bool HasLineOfFire(const C_RTSBaseUnit* from, const vector3<float>& point, const CRTSBaseObject* ignored,
                       const CRTSBaseObject* ignored2) const override;
    bool IsVisibleTo(const C_RTSBaseUnit* observer, float distance) const override;
    bool Fade(float rate, float minimum, float maximum) override;
    void SetOnMap(bool on) override;
    void MoveStep(std::uint32_t elapsedMs) override;
    void ApproachInteraction() override;
    virtual void ControlPosture();
    virtual bool ChangeAnimation(int id, std::int32_t blendMs, float rate = 25.0f);
    virtual void SelectAnimation();

    // ---- Set-up and per-frame helpers
    void SetVisible(bool visible) override;
    void ControlExternalObjects() override;
    void EvaluateClosestGeneral();
    void SetCamouflage(bool on);
    void SyncNetworkState();
    // Seen by an enemy: the camouflage is off and the soldier fully opaque again.
    void DropCamouflage();

    // ---- Postures and animations
    // Asks for a posture; the transition starts after a random delay of up to maxDelayMs.
    bool SetPosStatus(int posture, int maxDelayMs);
    bool RequestPosture(int posture, int maxDelayMs);
    float GetPostureSpeed(int posture, int animation) const;
    int SelectMoveAnimation(int kind) const;
    int GetShotDeathAnimation() const;
    void UpdateRootMotion();
    bool IsRunFast() const;
    // The posture's transition from the current animation, or -1 (blend out).
    int ChooseTransition(int request, std::int32_t* blendMs);

    // ---- Buildings (the building side is C_RTSBuilding's)
    // Inside while a building is assigned and the state has not passed the window.
    bool IsInBuilding() const override { return building && buildingState <= EBS_AT_WINDOW; }
    C_RTSBuilding* GetAssignedBuilding() const { return building; }
    bool EnterBuilding();
    bool ExitBuilding();
    bool StartEnterBuilding(C_RTSBuilding* target);
    bool EnterBuildingDirect(C_RTSBuilding* target);
    bool StartExitBuilding();
    void ControlEnterBuilding();
    void ControlExitBuilding();
    void ControlBuilding();
    // The current action's step: building entry and exit, and (not on a network client)
    // boarding and leaving a transport.
    void ControlActions();
    void ControlWindowChange();
    void SetWindowsOrder(int order);
    void MoveToWindow(int slot);
    void PlaceAtWindow();
    void ClearBuilding();
    bool IsInWindowArc(const vector3<float>& point) const;
    bool IsEnteringBuilding() const { return buildingState >= EBS_GO_TO_DOOR && buildingState <= EBS_CROSS_DOOR; }
    bool IsLeavingBuilding() const { return buildingState >= EBS_LEAVE_WINDOW && buildingState <= EBS_OUT; }
    bool UsesDoor(int door) const { return building && buildingDoor == door && buildingState != EBS_AT_WINDOW; }
    void SetDoor(int door) {
        if (buildingState == EBS_NONE) buildingDoor = door;
    }
    void ChooseBuildingDeath();
    void ControlWindowFall();

    // ---- Transports, cover and scripted moves
    int GetPosStatus() const { return GetPosture(); }
    bool ExistsCoverPoint(CRTSBaseObject* threat);
    void StartApproachInteraction();
    void AvoidBullet();
    void WaitToAttack();
    void TurnBack();
    void TakeCover();
    void LaunchBullet();
    void ChangePosStatus();
    void GetOnTransport();
    void GetOffTransport();
    bool IsMortarUnit() const { return GetUnitType() == UNIT_TYPE_MORTAR; }

    void ControlGetOnTransport();
    void ControlGetOffTransport();
    bool GetOffStep();
    bool SitAboard();
    // Called by the transport for each passenger every frame.
    void ControlAboard(float damageFraction, bool vehicleDestroyed);
    vector3<float> ChooseDropPoint();
    void ControlWaitToAttack();
    void ResetOpacity();
    void StopMoving();

    // ---- Fire
    void ControlWeapons();
    void AimAtTarget(int weapon);
    bool IsAimed(int weapon) const;
    void StartFireAnimation(int weapon);
    // The fire frames of the shooting and throwing animations (last step of the choice).
    void ControlFireFrames();
    void FireShot(float power);
    void ThrowGrenade();
    void ShowShotEffect();
    vector3<float> GetMuzzlePosition() const;
    bool IsTargetBelowMuzzle() const;
    void OnBulletLaunched(int weapon);
    bool IsFireCellClear(int cellX, int cellZ, const vector3<float>& from, const vector3<float>& to,
                         const CRTSBaseObject* ignored, const CRTSBaseObject* ignored2) const;

    // ---- Small queries
    bool IsCamouflaged() const { return camouflaged; }
    bool IsMachinegunner() const { return GetUnitType() == UNIT_TYPE_MACHINEGUNNER; }
    bool IsAntitank() const { return GetUnitType() == UNIT_TYPE_ANTITANK; }
    bool IsEngineer() const { return GetUnitType() == UNIT_TYPE_ENGINEER; }
    bool IsGeneral() const { return GetUnitType() == UNIT_TYPE_GENERAL; }
    bool IsEliteCommandoOrSniper() const { return GetUnitType() >= 1 && GetUnitType() <= 3; }
    bool IsKneeling() const { return GetPosture() == INFANTRY_PS_KNEE_ON_GROUND; }
    bool IsLying() const { return GetPosture() == INFANTRY_PS_BODY_ON_GROUND; }
    bool IsUpright() const { return !IsKneeling() && !IsLying(); }
    bool StateAllowsMap() const;
    bool StateAllowsGroundSnap() const;
    bool StateAllowsAnimationChoice() const;
    bool StateAllowsPostureChange() const;
    bool StateAllowsMoveTurn() const;
    bool StateIsSelectable() const;
    CDynamicObject* GetBone(int i) const { return i >= 0 && i < static_cast<int>(bones.size()) ? bones[i] : nullptr; }
    bool HasAnimationEnded() const;
    void SetAnimationSpeed(float fps);
    // The clip the soldier's model plays for a base id.
    int GetFamilyAnimation(int id) const;
    static int GetAnimationGroupOf(int id) { return CZRInfantry::GetAnimationData(id).group; }

    int GetRequestedPosture() const { return requestedPosture; }
    int GetPostureDelay() const { return postureDelay; }
    std::uint32_t GetPostureRequestTime() const { return postureRequestTime; }
    const T_AnimationState& GetAnimationState() const { return animationState; }
    int GetCurrentAnimation() const { return animationState.current; }
    int GetCurrentAnimationGroup() const { return animationState.group; }
    const T_InfantryModelProfile* GetModelProfile() const { return modelProfile; }
    void SetModelProfile(const T_InfantryModelProfile* profile) { modelProfile = profile; }
    int GetBuildingState() const { return buildingState; }
    int GetBuildingSlot() const { return buildingSlot; }
    int GetWindowOrder() const { return windowOrder; }
    float GetAimHeading() const { return aimHeading; }
    const C_RTSInfantryUnit* GetClosestGeneral() const;
    float GetClosestGeneralDistance() const { return closestGeneralDistance; }
    short GetTransportSeat() const { return transportSeat; }
    bool IsWaitingToAttack() const { return waitingToAttack; }
    float GetFenceReach() const { return fenceReach; }
    float GetSmallFenceReach() const { return smallFenceReach; }
    CDynamicObject* GetExternalObject(int i) const {
        return i >= 0 && i < kExternalObjects ? externalObjects[static_cast<std::size_t>(i)] : nullptr;
    }
    // The figure the soldier's animations play on: his model's skeleton, or what a test gives.
    IInfantryFigure* GetFigure() const { return figure; }
    void SetFigure(IInfantryFigure* replacement) { figure = replacement; }
    const T_InfantryTuning& GetTuning() const { return tuning; }

    // ---- The shared carried-object masters
    static CDynamicObject* GetExternalMaster(int category, int item);
    static bool LoadExternalMaster(int category, int item);
    static void LoadAllExternalMasters();
    static void LoadExternalMastersForUnit(int model, const TF_RTSUnit& record);
    static void ReleaseExternalMasters();

protected:
    friend class CClassDescriptor<C_RTSInfantryUnit>;
    // ---- What the soldier reads of its base, its ground movement, its controller and the battle
    // A random whole number in [lo, hi] from the unit's own generator.
    int RandomInt(int lo, int hi);
    // The clock the animation state keeps: the battle's (the campaign's for a campaign figure).
    std::uint32_t ClockNow() const;
    bool IsNetworkClient() const;
    // Sends a posture request in a network game; true when this instance only sends (a client).
    bool SendPostureToNetwork(int posture);
    // The ground unit's weapon figures before the building bonus.
    float BaseWeaponMaxRange(int weapon) const;
    float BaseWeaponPower(int weapon) const;
    // The current action (the interaction kind), -1 none; cancelling it.
    int GetCurrentAction() const;
    void CancelCurrentAction();
    // The posture of the living soldier the current action treats, -1 when there is none.
    int GetPatientPosture() const;
    // Where the last hit came from; false when none.
    bool GetLastHitPoint(vector3<float>* point) const;
    void PlayUnitSound(int id);
    bool CanShootAnyTarget() const;
    bool AnyWeaponHasTarget() const;
    bool HasWeaponTarget(int weapon) const;
    // The first weapon with a target is a grenade.
    bool FirstTargetIsGrenade() const;
    float GetDesiredHeading() const;
    bool InFormation() const;
    int GetCurrentGoalType() const;
    bool HasAIGoals() const;
    float RemainingPathMeasure() const;
    bool IsNearestEnemyInRange() const;
    bool WasInCombatWithin(std::uint32_t ms) const;
    bool WasHitByForeignerWithin(std::uint32_t ms) const;
    // The battle map's cell test under the soldier forbids sitting down.
    bool IsSittingForbiddenHere() const;
    const CRTSFrameTicks& GetFrameTicks() const;
    void FacePoint(const vector3<float>& point);
    // The horizontal unit direction to the next waypoint; false without one.
    bool GetWaypointDirection(vector3<float>* direction) const;
    // A jumpable element ahead within reach whose top lies in [low, high) above the soldier.
    bool HasFenceAhead(const vector3<float>& direction, float reach, float low, float high) const;

    // The soldier follows the model's root where the map lets him.
    void MoveToRootPosition(bool jumping);
    void PlaceOnRoot(const vector3<float>& position, bool snap);
    void ChooseDeathAnimation();
    void ChooseMoveAnimation();
    void ChooseIdleLife();
    int ChooseFidget();
    // A fence ahead to jump: 150, 151, or -1.
    int ChooseFenceJump();
    void SetupExternalObjects();
    // The head, prop and finger bones of the figure and their anchors.
    void LookUpBones();
    void ReleaseExternalObjects();
    void ResetBuildingFields();

    // Fields; InfantryDescriptions.cpp lists those a snapshot carries, in its own order.
    CDynamicObject* model = nullptr;
    int requestedPosture = INFANTRY_PS_STANDING;
    int postureDelay = 0;
    std::uint32_t postureRequestTime = 0;
    int lastKnownState = 0;
    vector3<float> savedRotation{};
    T_AnimationState animationState{};
    const T_InfantryModelProfile* modelProfile = nullptr;
    std::array<CDynamicObject*, kExternalObjects> externalObjects{};
    std::vector<CDynamicObject*> bones;
    std::uint32_t lastFireAnimationTime = 0;
    float aimHeading = 0.0f;
    bool camouflaged = false;
    std::unique_ptr<TUnitTimer<C_RTSInfantryUnit>> closestGeneralTimer;
    RTSUnitHandle closestGeneral;
    float closestGeneralDistance = 0.0f;
    std::uint32_t waitToAttackStart = 0;
    bool waitingToAttack = false;
    short transportSeat = -1;
    bool boarding = false;
    bool placedAboard = false;
    float savedOrientation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float fenceReach = 2.5f;
    float smallFenceReach = 2.35f;
    std::int32_t buildingState = EBS_NONE;
    C_RTSBuilding* building = nullptr;
    int buildingSlot = -1;
    int buildingDoor = -1;
    vector3<float> doorDirection{};
    vector3<float> doorTarget{};
    std::uint32_t buildingTimerStart = 0;
    std::uint32_t buildingWait = 0;
    // The carried objects that were showing when the soldier was hidden: shown again with him.
    std::vector<CDynamicObject*> attachedEffects;
    std::int32_t windowOrder = WO_NONE;
    std::uint32_t windowOrderTime = 0;
    bool entering = false;
    bool falling = false;
    bool deathCried = false;
    int fallTime = 0;

    // The scene each carried object went to; the skeleton's bones and the anchors that stand at
    // them for whoever reads the bones (projectiles in the hand, the muzzle).
    std::array<korvex::ISceneManager*, kExternalObjects> externalScenes{};
    std::array<const CBone*, kBones> skeletonBones{};
    std::array<std::unique_ptr<CDynamicObject>, kBones> boneAnchors;

    // Not described: the figure seam and the tuning read at Init.
    IInfantryFigure* figure = nullptr;
    std::unique_ptr<IInfantryFigure> ownFigure;
    T_InfantryTuning tuning;
};

ZR_DECLARE_CLASS_DESCRIPTION(C_RTSInfantryUnit);
