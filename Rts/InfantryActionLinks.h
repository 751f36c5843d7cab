// The soldier as the building walk and the transport ride see him: adapters over
// C_RTSInfantryUnit, and the AI events these actions post.
#pragma once

#include <cstdint>

#include "Rts/BuildingWalk.h"
#include "Rts/InfantryTransport.h"
#include "Rts/InfantryUnit.h"

// AI event numbers of the building and transport actions.
namespace infantryevents {
// These numbers travel as the plain int type of an AI::Event, so the compiler cannot catch a
// mismatch with the code that receives them.
constexpr int kEnemyApproaching = 22;
constexpr int kEnemyNotApproaching = 23;
// Only the transport events map to this number; the building walk has no counterpart.
constexpr int kInteractionOutOfRange = 27;
// Shared by the walk and the ride, and also posted when boarding or leaving a transport could not
// start. The number alone does not tell success from refusal.
constexpr int kFinishedInteraction = 29;
constexpr int kOnTransport = 35;
constexpr int kOffTransport = 36;
constexpr int kCantGetOffTransport = 37;
constexpr int kInsideBuilding = 39;
constexpr int kOutsideBuilding = 40;
constexpr int kCantEnterBuilding = 41;
constexpr int kCantExitBuilding = 42;
}  // namespace infantryevents

// The battle milliseconds of the frame being run.
std::uint32_t InfantryActionFrameMs();

// Posts an AI event to a unit with its object and position.
void PostInfantryActionEvent(C_RTSBaseUnit& unit, int type, CRTSBaseObject* object, const vector3<float>& position);

// The soldier's building fields and protected steps, for the adapters.
struct CInfantryActionAccess : C_RTSInfantryUnit {
    // The members are static and take the real unit, so no object of this struct is needed. Load
    // returns a copy: work on it, then hand it to the matching Save.
    static T_BuildingWalkState LoadWalk(const C_RTSInfantryUnit& unit);
    static void SaveWalk(C_RTSInfantryUnit& unit, const T_BuildingWalkState& state);
    // LoadRide and SaveRide bracket one ride step. Whatever the step writes straight into these
    // unit fields in between is overwritten by the save.
    static T_TransportRideState LoadRide(const C_RTSInfantryUnit& unit);
    static void SaveRide(C_RTSInfantryUnit& unit, const T_TransportRideState& state);
    static int Random(C_RTSInfantryUnit& unit, int lo, int hi);
    // The same clock that WaitToAttack stamps with, so times taken from either can be compared.
    static std::uint32_t Clock(const C_RTSInfantryUnit& unit);
    static bool NetworkClient(const C_RTSInfantryUnit& unit);
    static bool EnemyInRange(const C_RTSInfantryUnit& unit);
    static void RequestPostureOf(C_RTSInfantryUnit& unit, int posture);
    // Must run before RestoreOrientationOf, which reads the same stored values without checking
    // that they were set.
    static void SaveOrientationOf(C_RTSInfantryUnit& unit);
    static void RestoreOrientationOf(C_RTSInfantryUnit& unit);
};

// The soldier as the building walk handles him. It holds a reference and no state of its own, so
// it can be made for a single step and dropped, but the unit must outlive it.
class CInfantryBuildingWalker final : public IRTSBuildingWalker {
public:
    explicit CInfantryBuildingWalker(C_RTSInfantryUnit& unit) : m_unit(unit) {}
    int GetWalkerId() const override { return m_unit.GetId(); }
    const CRTSBaseObject* GetWalkerObject() const override { return &m_unit; }
    int GetWalkerNation() const override { return m_unit.GetNation(); }
    // Armed means that he carries a weapon; ammunition is not looked at.
    bool IsWalkerArmed() const override { return m_unit.GetWeaponCount() > 0; }
    bool IsWalkerMortar() const override { return m_unit.IsMortarUnit(); }
    bool IsWalkerMachinegunner() const override { return m_unit.IsMachinegunner(); }
    bool IsWalkerCamouflaged() const override { return m_unit.IsCamouflaged(); }
    vector3<float> GetWalkerPosition() const override { return m_unit.GetPositionVector(); }
    void PlaceWalker(const vector3<float>& position, bool snapToGround) override;
    // After this PlaceWalker moves the body without touching the map cells, until EnterGrid puts
    // him back.
    void LeaveGrid() override { m_unit.SetOnMap(false); }
    void EnterGrid() override;
    float GetWalkerHeading() const override { return m_unit.GetHeading(); }
    void SetWalkerHeading(float radians) override { m_unit.SetHeading(radians); }
    // Without a model SetOpacity has no effect and GetOpacity gives only 0 or 1, so a gradual fade
    // would make no progress; this tells the walk not to wait for one.
    bool FadesInstantly() const override { return m_unit.GetModel() == nullptr; }
    float GetOpacity() const override;
    void SetOpacity(float opacity) override;
    bool IsWalkerVisible() const override { return m_unit.IsVisible(); }
    void SetWalkerVisible(bool visible) override { m_unit.SetVisible(visible); }
    void HideHandObject() override;
    void HideEngineerObjects() override;
    // Takes a playing rate, which the rider's PlayAnimation leaves at the unit's default.
    void PlayAnimation(int animation, int blendMs, float rate) override { m_unit.ChangeAnimation(animation, blendMs, rate); }
    bool IsAnimationEnded() const override { return m_unit.HasAnimationEnded(); }
    bool HasAnimationPassedFrame(float frame) const override;
    void SetAnimationRate(float rate) override { m_unit.SetAnimationSpeed(rate); }
    // Judged by the group of the animation now playing, not by his orders or his target.
    bool IsShooting() const override { return m_unit.GetCurrentAnimationGroup() == GANI_SHOOT; }
    // This and the next three methods act on another soldier, named by id, who may have gone since
    // the last frame. Each then does nothing or returns a neutral answer.
    int GetBodyAnimation(int bodyId) const override;
    void PlayBodyAnimation(int bodyId, int animation) override;
    bool IsBodyAnimationEnded(int bodyId) const override;
    void HideBody(int bodyId) override;
    void SetUnitState(int state) override { m_unit.SetState(state); }
    void PostWalkEvent(E_BuildingWalkEvent event, CRTSBaseObject* object, const vector3<float>& position) override;
    bool HasEnemiesInRange() const override { return CInfantryActionAccess::EnemyInRange(m_unit); }
    void LeaveSelection() override;
    // Works through a loss of life rather than by deleting the unit, so the reference held here
    // stays valid for the rest of the step.
    void DestroyWalker() override;
    std::uint32_t ThrowBody(const vector3<float>& velocity) override;
    std::uint32_t WalkRandom(std::uint32_t lo, std::uint32_t hi) override;
    float WalkRandomUnit() override;

private:
    C_RTSInfantryUnit& m_unit;
};

// The soldier as the transport ride handles him. Placement, grid, fading, tools, selection and
// random numbers go to an inner walker, so a change to those walker methods alters the ride as
// well.
class CInfantryTransportRider final : public IRTSTransportRider {
public:
    // Both members refer to the same unit, so calls through either see each other's effects at
    // once.
    explicit CInfantryTransportRider(C_RTSInfantryUnit& unit) : m_unit(unit), m_walker(unit) {}
    int GetRiderId() const override { return m_unit.GetId(); }
    CRTSBaseObject* GetRiderObject() override { return &m_unit; }
    bool IsNetworkClient() const override { return CInfantryActionAccess::NetworkClient(m_unit); }
    bool IsRiderCamouflaged() const override { return m_unit.IsCamouflaged(); }
    int GetRiderState() const override { return m_unit.GetState(); }
    void SetRiderState(int state) override { m_unit.SetState(state); }
    vector3<float> GetRiderPosition() const override { return m_unit.GetPositionVector(); }
    float GetRiderHeading() const override { return m_unit.GetHeading(); }
    void SetRiderHeading(float radians) override { m_unit.SetHeading(radians); }
    // Snapping replaces the given height with the terrain's, so a seat above the ground needs
    // snapToGround false.
    void PlaceRider(const vector3<float>& position, bool snapToGround) override {
        m_walker.PlaceWalker(position, snapToGround);
    }
    // Keeps the heading only, and holds one value: a second save replaces the first.
    void SaveOrientation() override { CInfantryActionAccess::SaveOrientationOf(m_unit); }
    void RestoreOrientation() override { CInfantryActionAccess::RestoreOrientationOf(m_unit); }
    void LeaveGrid() override { m_walker.LeaveGrid(); }
    void EnterGrid() override { m_walker.EnterGrid(); }
    float GetOpacity() const override { return m_walker.GetOpacity(); }
    void SetOpacity(float opacity) override { m_walker.SetOpacity(opacity); }
    // Goes to the unit and not to the walker, because it also restores the objects he carries and
    // makes them visible. Tools hidden with HideEngineerObjects show again afterwards, so a caller
    // that wants them hidden must hide them after this call.
    void ResetOpacity() override { m_unit.ResetOpacity(); }
    void HideEngineerObjects() override { m_walker.HideEngineerObjects(); }
    void PlayAnimation(int animation, int blendMs) override { m_unit.ChangeAnimation(animation, blendMs); }
    void RequestPosture(int posture) override { CInfantryActionAccess::RequestPostureOf(m_unit, posture); }
    float GetRiderLife() const override { return m_unit.GetLife(); }
    // Sets the life outright, while HitRider applies a change through ModifyLife.
    void SetRiderLife(float life) override { m_unit.SetLife(life); }
    void HitRider(float delta, const vector3<float>& point) override;
    void LeaveSelection() override { m_walker.LeaveSelection(); }
    void PostRiderEvent(E_TransportEvent event, CRTSBaseObject* object, const vector3<float>& position) override;
    // Sent to the vehicle, unlike PostRiderEvent, which the soldier receives himself.
    void PostVehicleEvent(CRTSBaseObject* vehicle, E_TransportEvent event) override;
    std::uint32_t RideRandom(std::uint32_t lo, std::uint32_t hi) override { return m_walker.WalkRandom(lo, hi); }
    vector3<float> ChooseRiderDropPoint(const T_TransportView& vehicle, float semiAngleDegrees, float distance) override;

private:
    C_RTSInfantryUnit& m_unit;
    CInfantryBuildingWalker m_walker;
};

// The transport the soldier rides or is boarding, seen for this frame.
T_TransportView ViewTransport(C_RTSInfantryUnit& unit, C_RTSBaseUnit* vehicle);
