// The gun and its crew: orders out to the gunners, their reports back, and the two ready flags
// that hold the gun's fire until the crew has loaded and laid it.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "Comun/FixedDataManager.h"
#include "Config/Config.h"
#include "Engine/Scene/DynamicObject.h"
#include "Rts/BattleUnits.h"
#include "Rts/ObjectManager.h"
#include "Rts/UnitAIModel.h"
#include "Rts/VehicleWeapons.h"
#include "Services/Log.h"

namespace {

// One threshold serves both speeds and angles in the tests below.
constexpr float kGunnedStillEpsilon = 0.00001f;

// The negated heading of the dummy's forward axis.
float GunnedDummyHeading(CDynamicObject& dummy) {
    const T_Matrix44& m = dummy.GetWorldMatrix();
    // The result lies in [-pi, pi]: a forward axis of (1, 0, 0) gives atan2(1, 0) = pi/2, returned
    // as -pi/2.
    return -std::atan2(m.m31, m.m33);
}

// The nation's gunner: the manager's lookup, else the first gunner row of the unit table.
int GunnedGunnerModel(const RTSObjectManager& manager, int nation) {
    const int model = manager.GetUnitModel(nation, UNIT_TYPE_GUNNER);
    // A manager answer of 0 counts as no model, but the table search below may return slot 0 as a
    // real find. Callers must therefore test for a negative result, not for zero.
    if (model > 0) return model;
    const CFixedDataManager* table = CFixedDataManager::GetInstancePtr();
    for (int slot = 0; slot < CFixedDataManager::kUnitSlots; ++slot) {
        const TF_RTSUnit* record = table->GetUnitData(slot);
        if (record && record->idnacion == nation && record->idclase == UNIT_CLASS_INFANTRY &&
            record->idtipo == UNIT_TYPE_GUNNER)
            return slot;
    }
    return -1;
}

}  // namespace

const char* C_RTSGunnedVehicleUnit::EventName(int event) {
    // Indexed by the event's value, so the order matters. The names are padded to 13 characters to
    // keep trace lines aligned.
    static constexpr const char* kNames[4] = {"NONE         ", "AMMO RELOADED", "GUNNER READY ", "CANCEL SHOT  "};
    return event >= 0 && event < 4 ? kNames[event] : " Error! Bad event.";
}

C_RTSGunnedVehicleUnit::C_RTSGunnedVehicleUnit() = default;

C_RTSGunnedVehicleUnit::~C_RTSGunnedVehicleUnit() {
    // Members are released here, while the array still owns them; the unique_ptrs delete them
    // afterwards.
    for (auto& member : crew)
        if (member) member->Release();
}

bool C_RTSGunnedVehicleUnit::HasCrewAt(int position) const {
    // crewPresent holds one bit per position: the value 5 means that positions 0 and 2 are filled.
    // The range test comes first so that the shift never gets a bad count.
    return position >= 0 && position < kCrewPositions && (crewPresent >> position) & 1u;
}

C_RTSGunnerUnit* C_RTSGunnedVehicleUnit::GetCrew(int position) const {
    return position >= 0 && position < kCrewPositions ? crew[static_cast<std::size_t>(position)].get() : nullptr;
}

// True for a gun without crew, since empty positions are skipped.
bool C_RTSGunnedVehicleUnit::AllCrew(const std::function<bool(const C_RTSGunnerUnit&)>& predicate) const {
    for (const auto& member : crew)
        if (member && !predicate(*member)) return false;
    return true;
}

// Takes ownership of the gunner and fills the slot and its presence bit together, because the
// ready flags are worked out from the bits and orders go out through the slots.
bool C_RTSGunnedVehicleUnit::AttachCrew(int position, std::unique_ptr<C_RTSGunnerUnit> member, CDynamicObject* dummy) {
    if (position < 0 || position >= kCrewPositions || !member) return false;
    C_RTSGunnerUnit* gunner = member.get();
    crew[static_cast<std::size_t>(position)] = std::move(member);
    crewPresent = static_cast<std::uint8_t>(crewPresent | (1u << position));
    gunner->AssignToGun(this, position, crewRides ? C_RTSGunnerUnit::kStateRiding : C_RTSGunnerUnit::kStateAtGun, dummy);
    gunner->SetOrder(STANDBY);
    if (crewRides) gunner->UpdatePlacement(true);
    // Positions 1 and 2 decide whether laying needs a crew. With either filled, the gun waits for
    // GUNNER_READY; with only position 0 filled, it counts as laid at once.
    gunnerReady = !(HasCrewAt(1) || HasCrewAt(2));
    return true;
}

bool C_RTSGunnedVehicleUnit::Init(int id, int model, TF_RTSUnit* record, const vector3<float>& position,
                                  const T_UnitInitValues& values, CDynamicObject* master) {
    if (!C_RTSVehicleUnit::Init(id, model, record, position, values, master)) return false;
    // AttachCrew reads this to choose the riding or the at-gun state, so it must be set before any
    // crew is attached.
    crewRides = IsPropelled() || IsAntiaircraftType(m_unitType);
    // Start from the weapons' present shot times, or the first CheckShotTimes could take an old
    // time for a new shot and clear the ready flags.
    for (int w = 0; w < std::min(GetMEC().GetNumWeapons(), static_cast<int>(seenShotTimes.size())); ++w)
        seenShotTimes[static_cast<std::size_t>(w)] = GetMEC().GetWeaponShotTime(w);
    return true;
}

void C_RTSGunnedVehicleUnit::Show(bool show) {
    C_RTSVehicleUnit::Show(show);
    for (auto& member : crew)
        if (member) member->Show(show);
}

void C_RTSGunnedVehicleUnit::StartFlash(float red, float green, float blue, float alpha) {
    C_RTSVehicleUnit::StartFlash(red, green, blue, alpha);
    for (auto& member : crew)
        if (member) member->StartFlash(red, green, blue, alpha);
}

bool C_RTSGunnedVehicleUnit::Destroy(bool fromDamage) {
    // A second call stops here, so the crew is told to die and thrown off only once.
    if (IsDead()) return false;
    SendGunnerOrder(DIE);
    for (auto& member : crew)
        if (member) member->ThrowOff();
    return C_RTSVehicleUnit::Destroy(fromDamage);
}

void C_RTSGunnedVehicleUnit::Control(std::uint32_t elapsedMs) {
    C_RTSVehicleUnit::Control(elapsedMs);
    // Runs before the death test and before new orders, so a shot fired during the base step has
    // already reset the ready flags when UpdateGunnerOrders picks the next order.
    CheckShotTimes();
    if (IsDead()) return;
    UpdateGunnerOrders();
    for (auto& member : crew)
        if (member) member->Update();
}

void C_RTSGunnedVehicleUnit::ControlDead(std::uint32_t elapsedMs) {
    C_RTSVehicleUnit::ControlDead(elapsedMs);
    for (auto& member : crew)
        if (member) {
            member->UpdatePlacement(true);
            member->FinishImpact();
        }
}

bool C_RTSGunnedVehicleUnit::IsTargetInShotRange(int weapon) const {
    // This is where fire is held: until both flags are set, no weapon of this vehicle has its
    // target in shot range, whatever the base class answers.
    return C_RTSVehicleUnit::IsTargetInShotRange(weapon) && ammoReady && gunnerReady;
}

void C_RTSGunnedVehicleUnit::PostCreation() {
    C_RTSVehicleUnit::PostCreation();
    if (crewPresent == 0) CreateDecorationUnits();
}

void C_RTSGunnedVehicleUnit::CreateDecorationUnits() {
    // Once: a crew is never made twice.
    if (crewPresent != 0) return;
    C_RTSVehicleUnit::CreateDecorationUnits();
    if (!RTSObjectManager::IsCreated() || !GetModel()) return;
    RTSObjectManager* manager = RTSObjectManager::GetInstancePtr();
    // Both detail settings are needed; with either off, the gun gets no crew.
    if (!manager->IsDetailEnabled(0) || !manager->IsDetailEnabled(2)) return;
    const int nation = m_record ? m_record->idnacion : GetNation();
    const int gunnerModel = GunnedGunnerModel(*manager, nation);
    if (gunnerModel < 0) {
        ZR_LOG(LOG_LEVEL_NORMAL, "C_RTSGunnedVehicleUnit::CreateDecorationUnits",
               "Could not locate gunner model for artillery, wrong nation descriptor?");
        return;
    }
    for (int position = 0; position < kCrewPositions; ++position) {
        CDynamicObject* dummy = GetModel()->FindChild(kCrewDummies[position]);
        // A model that lacks one of the dummies leaves that position empty, and the flag rules
        // then ask nothing of it.
        if (!dummy) continue;
        const vector3<float> at = dummy->GetPosition();
        T_UnitInitValues values;
        values.heading = GunnedDummyHeading(*dummy);
        values.life = 100.0f;
        values.experience = 0.0f;
        std::unique_ptr<C_RTSBaseUnit> unit(manager->NewUnitPtr(GetArmyId(), gunnerModel, -1, &at, values, false));
        // Only a gunner serves a gun.
        if (!unit || !RTSCasts::GetGunnerUnit(unit.get())) {
            if (unit) unit->Release();
            continue;
        }
        // The static_cast relies on the gunner check just above. Ownership passes from the base
        // pointer to the gunner pointer without a gap.
        std::unique_ptr<C_RTSGunnerUnit> gunner(static_cast<C_RTSGunnerUnit*>(unit.release()));
        AttachCrew(position, std::move(gunner), dummy);
    }
    gunnerReady = !(HasCrewAt(1) || HasCrewAt(2));
}

void C_RTSGunnedVehicleUnit::UpdateDecorationUnits() {
    C_RTSVehicleUnit::UpdateDecorationUnits();
    for (auto& member : crew)
        if (member) member->UpdatePlacement(true);
}

void C_RTSGunnedVehicleUnit::DeleteDecorationUnits() {
    for (auto& member : crew)
        if (member) {
            member->Release();
            member.reset();
        }
    // Cleared along with the slots; a mask left set would make CreateDecorationUnits return early
    // and the crew could not be rebuilt.
    crewPresent = 0;
    C_RTSVehicleUnit::DeleteDecorationUnits();
}

bool C_RTSGunnedVehicleUnit::IsMovingOrTurning() const {
    // Either test is enough: fabs makes reversing count as moving, and a vehicle turning on the
    // spot counts through its heading gap.
    return std::fabs(GetCurrentSpeed()) > kGunnedStillEpsilon || HeadingGap(GetHeading(), wantedHeading) > kGunnedStillEpsilon;
}

void C_RTSGunnedVehicleUnit::UpdateGunnerOrders() {
    const AI::UnitAIModel* ai = GetAIModel();
    // A movement goal outranks any target: the crew gets MOVE, or STANDBY while the vehicle is
    // halted, and never ATTACK until that goal is gone.
    if (ai && ai->HasGoals() && AI::Goal::IsMovementGoal(ai->GetCurrentGoalType())) {
        SendGunnerOrder(IsMovingOrTurning() ? MOVE : STANDBY);
        return;
    }
    const CRTSMultipleEnemysController& mec = GetMEC();
    // Calls the base range test on purpose. The override also needs the ready flags, so while the
    // crew was still loading or laying it would answer false and send them to STANDBY instead of
    // ATTACK or ROTATE.
    if (mec.HasTargetAssigned(0) && mec.CanShootTarget(0) && C_RTSVehicleUnit::IsTargetInShotRange(0)) {
        if (IsGunOnTarget())
            SendGunnerOrder(ATTACK);
        else
            SendGunnerOrder(attacking ? ATTACK : ROTATE);
        return;
    }
    SendGunnerOrder(STANDBY);
}

bool C_RTSGunnedVehicleUnit::IsGunOnTarget() const { return IsWeaponAimed(0); }

bool C_RTSGunnedVehicleUnit::IsGunTurning() const {
    const T_WeaponControl* control = GetWeaponControl(0);
    // Without a control or a yaw part (a negative index) there is nothing to turn.
    if (!control || control->yawPart < 0) return false;
    return std::fabs(WrapSigned(GetPartAngles(control->yawPart).y - control->targetYaw)) >= kGunnedStillEpsilon;
}

void C_RTSGunnedVehicleUnit::FireWeapon(int i) {
    C_RTSVehicleUnit::FireWeapon(i);
    // Checked straight after the shot so the ready flags drop now, not at the next Control. The
    // stored shot times keep that later check from counting it twice.
    CheckShotTimes();
}

std::string C_RTSGunnedVehicleUnit::FlagsText() const {
    char text[48];
    std::snprintf(text, sizeof text, " [Ammo = %d] [Gunner = %d] ", ammoReady ? 1 : 0, gunnerReady ? 1 : 0);
    return text;
}

std::string C_RTSGunnedVehicleUnit::TraceName() const { return GetClassName(); }

void C_RTSGunnedVehicleUnit::Trace(const std::string& line) {
    DebugTrace(line.c_str());
    if (traceSink) traceSink(line);
}

void C_RTSGunnedVehicleUnit::SendGunnerOrder(int order) {
    attacking = order == ATTACK;
    bool cancelled = false;
    // Leaving the attack with both flags set cancels the pending shot. Only the laying is lost:
    // with positions 0, 1 and 2 filled, STANDBY turns gunnerReady false while ammoReady stays
    // true, so the round remains loaded. With only position 0 filled, gunnerReady stays true and
    // nothing is cancelled.
    if (gunnerReady && ammoReady && order != ATTACK) {
        const bool wasReady = gunnerReady;
        gunnerReady = !(HasCrewAt(1) || HasCrewAt(2));
        cancelled = wasReady && !gunnerReady;
    }
    // Gunners get the order on every call, repeated or not; only the trace below skips repeats.
    for (auto& member : crew)
        if (member) member->SetOrder(order);
    if (!C_Config::GetInstancePtr()->GUNNED_VEHICLES_OUTPUT || order == lastTracedOrder) return;
    std::string line = " GUNNED VEHICLE (";
    line += TraceName();
    line += ") New order sent to gunners: ";
    line += C_RTSGunnerUnit::OrderName(order);
    line += FlagsText();
    if (cancelled) line += " (Canceled pending shot due to attack order lost) ";
    Trace(line);
    lastTracedOrder = order;
}

void C_RTSGunnedVehicleUnit::OnGunnerEvent(int event) {
    // Traced before the switch, so the flags shown are those from before the event took effect.
    if (C_Config::GetInstancePtr()->GUNNED_VEHICLES_OUTPUT) {
        std::string line = " GUNNED VEHICLE (";
        line += TraceName();
        line += ") Received event: ";
        line += EventName(event);
        line += FlagsText();
        Trace(line);
    }
    switch (event) {
        case AMMO_RELOADED: ammoReady = true; break;
        case GUNNER_READY: gunnerReady = true; break;
        case CANCEL_SHOT: gunnerReady = !(HasCrewAt(1) || HasCrewAt(2)); break;
        default: break;
    }
}

void C_RTSGunnedVehicleUnit::OnWeaponFired(int weapon) {
    (void)weapon;
    // A shot from any weapon resets both flags. Positions that are empty need no report: with only
    // position 1 filled, gunnerReady turns false and ammoReady true, and with no crew both are
    // true and the gun can go on firing.
    gunnerReady = !(HasCrewAt(1) || HasCrewAt(2));
    ammoReady = !HasCrewAt(0);
}

void C_RTSGunnedVehicleUnit::CheckShotTimes() {
    const int weapons = std::min(GetMEC().GetNumWeapons(), static_cast<int>(seenShotTimes.size()));
    for (int w = 0; w < weapons; ++w) {
        const std::uint32_t shot = GetMEC().GetWeaponShotTime(w);
        // Any difference counts as a shot, not just a later time. Several shots between two checks
        // are seen as one.
        if (shot == seenShotTimes[static_cast<std::size_t>(w)]) continue;
        seenShotTimes[static_cast<std::size_t>(w)] = shot;
        OnWeaponFired(w);
    }
}
