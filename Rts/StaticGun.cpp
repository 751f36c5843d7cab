// Static guns and their towing: the carrier limbers a gun up (the gun rolls to the hook while its
// trails close and the crew climbs on), tows it with the tow bar kept off the carrier's forward
// direction, and unlimbers it (trails open, crew steps down).
#include <algorithm>
#include <cmath>
#include <string>

#include "Comun/FixedDataManager.h"
#include "Comun/Geometry.h"
#include "Comun/Quaternion.h"
#include "Engine/Scene/DynamicObject.h"
#include "Rts/BattleUnits.h"
#include "Rts/Mapa.h"
#include "Rts/ObjectManager.h"
#include "Rts/UnitAIModel.h"
#include "Rts/UnitSounds.h"
#include "Services/Log.h"

namespace {

constexpr float kTowPi = 3.14159265f;
constexpr float kTowTwoPi = 6.2831853f;
// One tolerance serves for headings in radians, for quaternion components and for the trail
// opening that LimberStep still has to close.
constexpr float kTowEpsilon = 0.00001f;
// Slack in radians for the end of the opening: trails that come within half a degree of their
// limit are set exactly on it.
constexpr float kTowHalfDegree = 0.008726646f;
constexpr int kTowLimberedVoice = 708;

bool TowSameRotation(const _TQUATERNION& a, const _TQUATERNION& b) {
    return std::fabs(a.x - b.x) < kTowEpsilon && std::fabs(a.y - b.y) < kTowEpsilon && std::fabs(a.z - b.z) < kTowEpsilon &&
           std::fabs(a.w - b.w) < kTowEpsilon;
}

// Brings an angle into the half turn either side of zero, with +pi kept and -pi turned into +pi.
// std::fmod keeps the sign of its argument and leaves less than a full turn, so one correction is
// enough: 6.0 becomes about -0.283.
float TowWrapSigned(float a) {
    a = std::fmod(a, kTowTwoPi);
    if (a > kTowPi) a -= kTowTwoPi;
    if (a <= -kTowPi) a += kTowTwoPi;
    return a;
}

// Brings an angle into the range from 0 up to a full turn, the form TowAngle returns for a
// corrected heading: -0.5 becomes about 5.783.
float TowWrapHeading(float a) {
    a = std::fmod(a, kTowTwoPi);
    return a < 0.0f ? a + kTowTwoPi : a;
}

// Height is left out, so a slope between carrier and gun does not change ranges or the length of
// the tow arm.
float TowHorizontalDistance(const vector3<float>& a, const vector3<float>& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

// Heading 0 looks along +z and a quarter turn looks along +x; the vector has unit length and no
// height.
vector3<float> TowHeadingVector(float heading) { return {std::sin(heading), 0.0f, std::cos(heading)}; }

// A null point leaves the event's position as its constructor set it; source and object are handed
// on as they are, null included.
void TowPostEvent(C_RTSBaseUnit& to, int type, C_RTSBaseUnit* source, C_RTSBaseUnit* object,
                  const vector3<float>* point) {
    AI::Event event(type, source);
    event.object = object;
    if (point) event.pos3D = *point;
    to.PostEvent(event);
}

}  // namespace

// ---- The carrier

C_RTSStaticVehicleUnit* C_RTSCarrierVehicleUnit::GetHookedGun() const {
    // Resolves the handle on each call. A set handle can still yield no gun, which is why
    // UnhookStep tests IsSet first and the pointer afterwards.
    return RTSCasts::GetStaticVehicleUnit(hookedGun.GetUnit());
}

// The cast gives null when the stored unit is no carrier, and callers take that the same way as
// having no carrier.
C_RTSCarrierVehicleUnit* C_RTSStaticVehicleUnit::GetTowingCarrier() const {
    return dynamic_cast<C_RTSCarrierVehicleUnit*>(towingCarrier.GetUnit());
}

bool C_RTSCarrierVehicleUnit::Init(int id, int model, TF_RTSUnit* record, const vector3<float>& position,
                                   const T_UnitInitValues& values, CDynamicObject* master) {
    if (!C_RTSVehicleUnit::Init(id, model, record, position, values, master)) return false;
    hookedGun.Reset();
    hooking = false;
    // Seeds the pose that Control compares with, so a carrier that has just been placed does not
    // count as moved.
    lastPosition = GetPositionVector();
    lastHeading = GetHeading();
    return true;
}

void C_RTSCarrierVehicleUnit::PostSelfEvent(int type, C_RTSBaseUnit* object, const vector3<float>* point) {
    TowPostEvent(*this, type, this, object, point);
}

// The reservation is the gun's towingCarrier. Once it is cleared, a gun still limbering finds no
// carrier in its next Control and starts to unlimber. A gun that has reached STATUS_TOWED keeps
// its carrier here.
void C_RTSCarrierVehicleUnit::OnPopGoal(const AI::Goal& goal) {
    // A new order during a load frees the gun's reservation.
    if (interaction.kind == VEHICLE_INTERACTION_LOAD_CANNON)
        if (C_RTSStaticVehicleUnit* gun = InteractionGun())
            if (gun->GetTowingCarrier() == this && gun->GetState() != C_RTSStaticVehicleUnit::STATUS_TOWED)
                gun->ClearTowingCarrier();
    C_RTSVehicleUnit::OnPopGoal(goal);
}

// A coupled gun takes the ability away. HookStep asks before hookedGun is set, so there the base
// class's answer still counts.
bool C_RTSCarrierVehicleUnit::IsAmphibious() const {
    return C_RTSVehicleUnit::IsAmphibious() && !hookedGun.IsSet();
}

// Prefers the model's hook dummy and falls back to half the record's length behind the origin,
// also when the model lacks the dummy. With dimz 6, heading 0 and the carrier at x 10, z 10, the
// fallback hook is at x 10, z 7. Without a record it is the carrier's own position.
vector3<float> C_RTSCarrierVehicleUnit::GetHookPosition() const {
    if (CDynamicObject* model = GetModel())
        if (CDynamicObject* hook = model->FindChild(C_RTSStaticVehicleUnit::kHookDummy)) return hook->GetPosition();
    // Without a model the hook is at the rear.
    const float half = m_record ? m_record->dimz * 0.5f : 0.0f;
    const vector3<float> back = TowHeadingVector(GetHeading());
    const vector3<float>& p = GetPositionVector();
    return {p.x - back.x * half, p.y, p.z - back.z * half};
}

// Returns what Control worked out right after the base class's step, so the gun's FollowCarrier
// and UpdateModelHeading, called later in that same Control, see the current movement.
bool C_RTSCarrierVehicleUnit::MovedThisFrame() const { return movedThisFrame; }

// Goes by the id kept in the interaction, because hookedGun stays unset until the load is
// complete.
C_RTSStaticVehicleUnit* C_RTSCarrierVehicleUnit::InteractionGun() const {
    return RTSCasts::GetStaticVehicleUnit(UnitById(interaction.partner));
}

// This is the distance between the two origins once coupled, not the present one: a hook 3 units
// behind the carrier's origin and a gun arm of 2 give 5, wherever the gun stands now.
float C_RTSCarrierVehicleUnit::HookDistanceTo(const C_RTSStaticVehicleUnit& gun) const {
    return TowHorizontalDistance(GetPositionVector(), GetHookPosition()) + gun.GetHookArm();
}

bool C_RTSCarrierVehicleUnit::LoadCannon() {
    const AI::Goal* goal = TopGoal();
    C_RTSStaticVehicleUnit* gun = goal ? RTSCasts::GetStaticVehicleUnit(goal->object.Get()) : nullptr;
    // No goal, or its object is no static gun: the AI hears that nothing happens.
    if (!gun || gun->IsDestroyed() || C_RTSStaticVehicleUnit::IsTowStatus(gun->GetState())) {
        PostSelfEvent(AI::Event::FINISHED_INTERACTION, gun);
        return false;
    }
    const float d = HookDistanceTo(*gun);
    // The coupled distance and one and a half times it are passed on, so a coupled distance of 5
    // gives 5 and 7.5. A refusal is answered with the same event as a missing gun, so the order
    // does not stay open.
    if (!StartInteraction(VEHICLE_INTERACTION_LOAD_CANNON, gun, d, 1.5f * d)) {
        PostSelfEvent(AI::Event::FINISHED_INTERACTION, gun);
        return false;
    }
    // No gun has been started by this load yet; HookStep sets the flag when it calls StartLoading.
    hooking = false;
    return true;
}

// Works on the coupled gun and not on the goal's object. This only opens the interaction;
// UnhookStep does the uncoupling in a later part of Control.
bool C_RTSCarrierVehicleUnit::UnloadCannon() {
    C_RTSStaticVehicleUnit* gun = GetHookedGun();
    if (!gun || gun->IsDestroyed()) {
        PostSelfEvent(AI::Event::FINISHED_INTERACTION, gun);
        return false;
    }
    const float d = HookDistanceTo(*gun);
    if (!StartInteraction(VEHICLE_INTERACTION_UNLOAD_CANNON, gun, d, 1.5f * d)) {
        PostSelfEvent(AI::Event::FINISHED_INTERACTION, gun);
        return false;
    }
    return true;
}

// Carries the load forward a little in each Control. It checks the gun and the range, starts the
// gun's limbering once, turns the carrier's rear to the gun, and couples only when the turn is
// finished and the gun has reached STATUS_TOWED through its own Control. Each early return waits
// for the next step or ends the attempt.
void C_RTSCarrierVehicleUnit::HookStep() {
    if (hookedGun.IsSet() || interaction.kind != VEHICLE_INTERACTION_LOAD_CANNON) return;
    C_RTSStaticVehicleUnit* gun = InteractionGun();
    // A gun in a tow status while hooking is false was not started by this carrier's load, so the
    // attempt ends. With hooking true that status is the expected progress.
    if (!gun || gun->IsDestroyed() || (C_RTSStaticVehicleUnit::IsTowStatus(gun->GetState()) && !hooking)) {
        FinishInteraction();
        PostSelfEvent(AI::Event::FINISHED_INTERACTION, gun);
        return;
    }
    const float distance = TowHorizontalDistance(GetPositionVector(), gun->GetPositionVector());
    // Written as a negated test so that a distance that is not a number also counts as out of
    // range. This branch does not finish the interaction itself, it only reports.
    if (!(distance < interaction.value2)) {
        PostSelfEvent(AI::Event::INTERACTION_OUT_OF_RANGE, gun);
        hooking = false;
        return;
    }
    // Runs once per load: StartLoading puts the gun into a tow status, so later steps pass this
    // block by.
    if (!C_RTSStaticVehicleUnit::IsTowStatus(gun->GetState())) {
        if (IsAmphibious()) {
            orientationSmoothing = 1.0f;
            heightSmoothing = 20.0f;
            FollowTerrain(true);
        }
        TowPostEvent(*gun, AI::Event::CANNON_WILL_BE_LOADED, this, nullptr, nullptr);
        gun->StartLoading(this);
        hooking = true;
    }
    // Back up to the gun: face away from it.
    const vector3<float>& g = gun->GetPositionVector();
    const vector3<float>& p = GetPositionVector();
    // The vector runs from the gun to the carrier, and a heading along it leaves the rear hook on
    // the gun's side. With the gun at the origin and the carrier at z 5, the wanted heading is 0
    // and the hook lies at a z below 5.
    const float wanted = VectorAngleY(vector3<float>{p.x - g.x, 0.0f, p.z - g.z});
    // Coupling waits here even when the gun is already limbered, since a carrier still turning
    // would have its hook somewhere else.
    if (HeadingGap(GetHeading(), wanted) > kTowEpsilon) {
        wantedHeading = wanted;
        return;
    }
    if (gun->GetState() != C_RTSStaticVehicleUnit::STATUS_TOWED) return;
    if (!hooking) {
        FinishInteraction();
        PostSelfEvent(AI::Event::FINISHED_INTERACTION, gun);
        return;
    }
    // The handle is set before the notice and the event, so code run from them already finds the
    // gun through GetHookedGun.
    hookedGun = gun;
    OnHookedGunChanged(true);
    PostSelfEvent(AI::Event::CANNON_LOADED, gun);
    FinishInteraction();
    hooking = false;
}

// Uncouples in a single step. Clearing the gun's carrier is what starts its unlimbering: its next
// Control finds STATUS_TOWED without a carrier and calls StartUnloading.
void C_RTSCarrierVehicleUnit::UnhookStep() {
    if (!hookedGun.IsSet() || interaction.kind != VEHICLE_INTERACTION_UNLOAD_CANNON) return;
    C_RTSStaticVehicleUnit* gun = GetHookedGun();
    if (!gun || gun->IsDestroyed()) {
        hookedGun.Reset();
        FinishInteraction();
        PostSelfEvent(AI::Event::FINISHED_INTERACTION, gun);
        return;
    }
    hookedGun.Reset();
    gun->ClearTowingCarrier();
    OnHookedGunChanged(false);
    const vector3<float> ahead = TowHeadingVector(GetHeading());
    const vector3<float>& p = GetPositionVector();
    // The event carries a point two units ahead of the carrier: at x 10, z 10 with heading 0 it is
    // x 10, z 12.
    const vector3<float> point{p.x + 2.0f * ahead.x, p.y, p.z + 2.0f * ahead.z};
    PostSelfEvent(AI::Event::CANNON_UNLOADED, gun, &point);
    FinishInteraction();
}

// Puts both sides straight into the coupled state, without the rolling, the turning or the events
// of a normal load.
void C_RTSCarrierVehicleUnit::RestoreTow(C_RTSStaticVehicleUnit& gun) {
    gun.SetTowed(this);
    hookedGun = &gun;
    hooking = false;
    OnHookedGunChanged(true);
}

// Called from the gun's Destroy. A gun destroyed while limbering is not in hookedGun yet, so for
// it only the hooking flag is dropped, and HookStep ends the interaction when it finds the gun
// destroyed.
void C_RTSCarrierVehicleUnit::ReleaseHookedGun(const C_RTSStaticVehicleUnit& gun) {
    if (hookedGun.Refers(&gun)) {
        hookedGun.Reset();
        OnHookedGunChanged(false);
    }
    if (interaction.kind == VEHICLE_INTERACTION_LOAD_CANNON && interaction.partner == gun.GetId()) hooking = false;
}

// Moves the carrier first, then couples or uncouples, then places the gun behind the new pose. The
// gun depends on this order: FollowCarrier reads the movement flag and the carrier's position from
// this same step.
void C_RTSCarrierVehicleUnit::Control(std::uint32_t elapsedMs) {
    C_RTSStaticVehicleUnit* gun = GetHookedGun();
    // A towed gun is off the map while its carrier moves and goes back on once it has been placed
    // again below.
    if (gun && gun->GetState() == C_RTSStaticVehicleUnit::STATUS_TOWED) gun->SetOnMap(false);
    C_RTSVehicleUnit::Control(elapsedMs);
    const vector3<float>& p = GetPositionVector();
    movedThisFrame = p.x != lastPosition.x || p.y != lastPosition.y || p.z != lastPosition.z || GetHeading() != lastHeading;
    if (!IsDead()) {
        HookStep();
        UnhookStep();
    }
    // Read again because HookStep may just have coupled a gun and UnhookStep may just have let one
    // go.
    gun = GetHookedGun();
    if (gun && !gun->IsDead()) {
        // FollowCarrier sets place and heading, FitToTerrain derives height and target orientation
        // from them, and UpdateModelHeading comes last. Another order would fit the gun to the
        // ground of its previous place.
        gun->FollowCarrier();
        gun->FitToTerrain(GetHookPosition());
        gun->UpdateModelHeading();
        gun->SetOnMap(true);
    }
    lastPosition = GetPositionVector();
    lastHeading = GetHeading();
}

// Only a forced call refits the gun here; in ordinary steps Control does it after moving the
// carrier.
void C_RTSCarrierVehicleUnit::FollowTerrain(bool force) {
    C_RTSVehicleUnit::FollowTerrain(force);
    if (!force) return;
    if (C_RTSStaticVehicleUnit* gun = GetHookedGun())
        if (!gun->IsDead()) gun->FitToTerrain(GetHookPosition());
}

// ---- The static gun

float C_RTSStaticVehicleUnit::TowAngle(float carrierHeading, float hookToGunHeading, float maxAngle) {
    const float i = TowWrapSigned(carrierHeading - hookToGunHeading);
    if (i >= 0.0f && i < maxAngle) return TowWrapHeading(carrierHeading - maxAngle);
    if (i < 0.0f && i > -maxAngle) return TowWrapHeading(carrierHeading + maxAngle);
    return hookToGunHeading;
}

bool C_RTSStaticVehicleUnit::Init(int id, int model, TF_RTSUnit* record, const vector3<float>& position,
                                  const T_UnitInitValues& values, CDynamicObject* master) {
    if (!C_RTSGunnedVehicleUnit::Init(id, model, record, position, values, master)) return false;
    // Limbering and towing overwrite the smoothing value; EndUnloading puts this one back.
    savedInterpolator = orientationSmoothing;
    towingCarrier.Reset();
    // A gun begins with its trails fully open; a negative opening in the record counts as 0.
    supportOpening = record ? std::max(0.0f, record->aperturapatas) : 0.0f;
    // Without models the hook stands 1 unit ahead of the origin, as for a model without the dummy.
    vector3<float> hook{position.x, position.y, position.z + 1.0f};
    if (CDynamicObject* root = GetModel()) {
        if (CDynamicObject* dummy = root->FindChild(kHookDummy))
            hook = dummy->GetPosition();
        else
            ZR_LOG(LOG_LEVEL_NORMAL, "C_RTSStaticVehicleUnit::Init", "Failed to get hook position for unit %d", model);
    }
    // Both are offsets from the gun's origin, measured once at its starting place. Without a model
    // they come out as height 0 and arm 1.
    hookHeight = hook.y - position.y;
    hookArm = TowHorizontalDistance(hook, position);
    return true;
}

bool C_RTSStaticVehicleUnit::Destroy(bool fromDamage) {
    // Read before the base class's Destroy, so the test below sees the status the gun had while it
    // was alive.
    const int status = GetState();
    if (!C_RTSGunnedVehicleUnit::Destroy(fromDamage)) return false;
    // The carrier must be told before towingCarrier is reset, since GetTowingCarrier reads that
    // handle.
    if (status == STATUS_TOWED || status == STATUS_LIMBERING)
        if (C_RTSCarrierVehicleUnit* carrier = GetTowingCarrier()) carrier->ReleaseHookedGun(*this);
    towingCarrier.Reset();
    SetState(STATUS_DEPLOYED);
    return true;
}

// In the tow statuses FitToTerrain or UnlimberStep aligns the gun, and the base class's alignment
// would work against them.
void C_RTSStaticVehicleUnit::FollowTerrain(bool force) {
    if (IsTowStatus(GetState())) return;
    C_RTSGunnedVehicleUnit::FollowTerrain(force);
}

void C_RTSStaticVehicleUnit::UpdateModelHeading() {
    C_RTSCarrierVehicleUnit* carrier = GetTowingCarrier();
    if (!carrier) {
        C_RTSGunnedVehicleUnit::UpdateModelHeading();
        return;
    }
    // A gun with a carrier takes its moved flag from the carrier, because its place is set by
    // FollowCarrier and not by driving of its own.
    moved = carrier->MovedThisFrame();
    // The hull orientation carries the heading the tow gave the gun.
    if (moved)
        if (CDynamicObject* root = GetModel()) root->SetRotation(hullOrientation);
}

void C_RTSStaticVehicleUnit::UpdateGunnerOrders() {
    const AI::UnitAIModel* ai = GetAIModel();
    // With a movement goal the crew is brought along in stages: stand by until the gun moves or
    // turns, then prepare until all are ready, and only then the base class's orders. Without such
    // a goal the base class decides at once.
    if (ai && ai->HasGoals() && AI::Goal::IsMovementGoal(ai->GetCurrentGoalType())) {
        if (!IsMovingOrTurning()) {
            SendGunnerOrder(STANDBY);
            return;
        }
        // Ready to move the gun: the crew took PREPARE TO MOVE in a step of theirs, or moves already.
        const bool ready = AllCrew([](const C_RTSGunnerUnit& gunner) {
            return (gunner.GetGunOrder() == C_RTSGunnerUnit::V2G_PREPARE_TO_MOVE && !gunner.IsOrderChanged()) ||
                   gunner.GetGunOrder() == C_RTSGunnerUnit::V2G_MOVE;
        });
        if (!ready) {
            SendGunnerOrder(PREPARE_TO_MOVE);
            return;
        }
    }
    C_RTSGunnedVehicleUnit::UpdateGunnerOrders();
}

// Fixes the whole path of the roll once, from where both units stand now. With the carrier at the
// origin, the gun at z 10, a half length of 3 and an arm of 2, hookPoint is z 5 and towDirection
// points to -z. LimberStep only follows these values.
void C_RTSStaticVehicleUnit::StartLoading(C_RTSCarrierVehicleUnit* carrier) {
    DebugTrace((" STATIC VEHICLE (" + TraceName() + ") Started loading...").c_str());
    SetState(STATUS_LIMBERING);
    towingCarrier = carrier;
    orientationSmoothing = Constant("STATIC_LOADING_INTERPOLATOR", 5.0f);
    const vector3<float>& c = carrier->GetPositionVector();
    const vector3<float>& p = GetPositionVector();
    vector3<float> direction{p.x - c.x, 0.0f, p.z - c.z};
    const float length = std::sqrt(direction.x * direction.x + direction.z * direction.z);
    // A gun exactly on the carrier's position gives no direction, so the one behind the carrier is
    // used instead of dividing by zero.
    direction = length > 0.0f ? vector3<float>{direction.x / length, 0.0f, direction.z / length}
                              : TowHeadingVector(carrier->GetHeading() + kTowPi);
    wantedHeading = VectorAngleY(direction);
    carrierHalfLength = carrier->GetRecord() ? carrier->GetRecord()->dimz * 0.5f : 0.0f;
    const float reach = carrierHalfLength + hookArm;
    hookPoint = {c.x + direction.x * reach, p.y, c.z + direction.z * reach};
    vector3<float> toHook{hookPoint.x - p.x, 0.0f, hookPoint.z - p.z};
    const float toHookLength = std::sqrt(toHook.x * toHook.x + toHook.z * toHook.z);
    // A gun already on the point gets a zero direction; LimberStep does not use it then, as the
    // gap is 0.
    towDirection = toHookLength > 0.0f ? vector3<float>{toHook.x / toHookLength, 0.0f, toHook.z / toHookLength}
                                       : vector3<float>{};
}

// Sets the end state of limbering directly for RestoreTow: trails counted as closed and the crew
// in the towing state. The half length is worked out here too, because StartLoading has not run on
// this path.
void C_RTSStaticVehicleUnit::SetTowed(C_RTSCarrierVehicleUnit* carrier) {
    towingCarrier = carrier;
    carrierHalfLength = carrier && carrier->GetRecord() ? carrier->GetRecord()->dimz * 0.5f : 0.0f;
    supportOpening = 0.0f;
    SetState(STATUS_TOWED);
    orientationSmoothing = Constant("STATIC_HOOKED_INTERPOLATOR", 10.0f);
    for (auto& member : crew)
        if (member) member->SetState(C_RTSGunnerUnit::kStateTowing);
}

void C_RTSStaticVehicleUnit::FollowCarrier() {
    C_RTSCarrierVehicleUnit* carrier = GetTowingCarrier();
    if (!carrier) return;
    // A standing carrier leaves the gun's place untouched. The gun's speed is cleared only when
    // the carrier's speed is exactly 0.
    if (!carrier->MovedThisFrame()) {
        if (carrier->GetCurrentSpeed() == 0.0f) SetCurrentSpeed(0.0f);
        return;
    }
    const float heading = carrier->GetHeading();
    const vector3<float>& c = carrier->GetPositionVector();
    const vector3<float> forward = TowHeadingVector(heading);
    const vector3<float> hook{c.x - forward.x * carrierHalfLength, c.y, c.z - forward.z * carrierHalfLength};
    const vector3<float>& p = GetPositionVector();
    const vector3<float> toGun{p.x - hook.x, 0.0f, p.z - hook.z};
    const float d = VectorAngleY(toGun);
    const float k = TowAngle(heading, d, Constant("STATIC_MAX_ANGLE_CARRIER", 1.2f));
    vector3<float> direction = TowHeadingVector(k);
    // The exact comparison holds when TowAngle returned its argument unchanged. The measured
    // direction is then used as it is, without the rounding of a trip through sine and cosine.
    if (k == d) {
        const float length = std::sqrt(toGun.x * toGun.x + toGun.z * toGun.z);
        if (length > 0.0f) direction = {toGun.x / length, 0.0f, toGun.z / length};
    }
    // Puts the gun at arm's length from the hook on the chosen direction. With the carrier at the
    // origin, heading 0, half length 3 and arm 2, the hook is at z -3; a gun left at z -6 is drawn
    // to z -5. The old height stays until FitToTerrain.
    C_RTSTerrainUnit::SetPosition({hook.x + direction.x * hookArm, p.y, hook.z + direction.z * hookArm}, false);
    SetHeading(k);
    wantedHeading = k;
    // The gun's heading runs from the hook to the gun, away from the carrier, so being pulled
    // forward is backward travel for it.
    SetCurrentSpeed(-carrier->GetCurrentSpeed());
    // The orientation follows in FitToTerrain, which the carrier runs next.
}

// Lays the gun on a plane through three points, the ground under both wheels and the hook lowered
// to ground level, and stores the result as the target orientation. Position and heading must be
// set before the call.
void C_RTSStaticVehicleUnit::FitToTerrain(const vector3<float>& hookPosition) {
    C_Mapa* map = C_Mapa::GetInstancePtr();
    const vector3<float>& p = GetPositionVector();
    const float heading = GetHeading();
    const float s = std::sin(heading), c = std::cos(heading);
    // Turns the wheel's local offset by the heading and takes the ground height there. Without a
    // model part the wheel is 0.8 to the side: at heading 0 the right one lies at +x, at a quarter
    // turn at -z.
    auto wheel = [&](int part, float side) {
        vector3<float> local{side, 0.0f, 0.0f};
        if (CDynamicObject* node = GetPart(part)) local = node->GetAffineParts().t;
        const vector3<float> w{p.x + local.x * c + local.z * s, 0.0f, p.z - local.x * s + local.z * c};
        return vector3<float>{w.x, map->GetTerrainHeight(w.x, w.z), w.z};
    };
    const vector3<float> left = wheel(vehicleparts::LEFT_WHEEL, -0.8f);
    const vector3<float> right = wheel(vehicleparts::RIGHT_WHEEL, 0.8f);
    // Taking off the gun's own hook height makes this point comparable with the wheels' ground
    // points, so a hook at its measured height on flat ground leaves the gun level.
    vector3<float> hook{hookPosition.x, hookPosition.y - hookHeight, hookPosition.z};
    // While limbering the gun is not yet at the carrier's hook, so the point's horizontal place
    // comes from the gun's own heading; only the height is still the one passed in.
    if (GetState() == STATUS_LIMBERING) {
        const vector3<float> forward = TowHeadingVector(heading);
        hook.x = p.x + forward.x * hookArm;
        hook.z = p.z + forward.z * hookArm;
    }
    // The frame of the plane through the three points: forward from the axle's middle to the hook.
    const vector3<float> middle{(left.x + right.x) * 0.5f, (left.y + right.y) * 0.5f, (left.z + right.z) * 0.5f};
    vector3<float> ahead{hook.x - middle.x, hook.y - middle.y, hook.z - middle.z};
    vector3<float> across{right.x - left.x, right.y - left.y, right.z - left.z};
    const float aheadLength = std::sqrt(ahead.x * ahead.x + ahead.y * ahead.y + ahead.z * ahead.z);
    const float acrossLength = std::sqrt(across.x * across.x + across.y * across.y + across.z * across.z);
    // Points that coincide or lie on one line span no plane; the previous target orientation is
    // kept then.
    if (aheadLength > 0.0f && acrossLength > 0.0f) {
        ahead = {ahead.x / aheadLength, ahead.y / aheadLength, ahead.z / aheadLength};
        across = {across.x / acrossLength, across.y / acrossLength, across.z / acrossLength};
        // Left-handed frame: up = forward x right.
        vector3<float> up{ahead.y * across.z - ahead.z * across.y, ahead.z * across.x - ahead.x * across.z,
                          ahead.x * across.y - ahead.y * across.x};
        const float upLength = std::sqrt(up.x * up.x + up.y * up.y + up.z * up.z);
        if (upLength > 0.0f) {
            up = {up.x / upLength, up.y / upLength, up.z / upLength};
            // The line between the wheels need not be square to the forward axis, so the side axis
            // is derived again from the other two to get a true rotation.
            const vector3<float> right{up.y * ahead.z - up.z * ahead.y, up.z * ahead.x - up.x * ahead.z,
                                       up.x * ahead.y - up.y * ahead.x};
            hullTargetOrientation = QuaternionFromColumns(right, up, ahead);
        }
    }
    vector3<float> placed = p;
    // The height is that of the ground midway between the wheels, not the mean of the two wheel
    // heights.
    placed.y = map->GetTerrainHeight((left.x + right.x) * 0.5f, (left.z + right.z) * 0.5f);
    C_RTSTerrainUnit::SetPosition(placed, false);
    targetHeight = placed.y;
}

// The trails turn by the same angle in opposite directions, so the opening changes by twice that
// angle; callers pass half the change they want. The opening is tracked even when the model has no
// trail parts.
void C_RTSStaticVehicleUnit::TurnSupports(float leftAngle) {
    supportOpening = std::max(0.0f, supportOpening + 2.0f * leftAngle);
    CDynamicObject* left = GetPart(vehicleparts::LEFT_TRAIL_SEAT);
    CDynamicObject* right = GetPart(vehicleparts::RIGHT_TRAIL_SEAT);
    _TQUATERNION turn;
    if (left) {
        turn.FromAxisAngle({0.0f, 1.0f, 0.0f}, leftAngle);
        left->Rotate(turn);
    }
    if (right) {
        turn.FromAxisAngle({0.0f, 1.0f, 0.0f}, -leftAngle);
        right->Rotate(turn);
    }
}

// Turns the gun, rolls it to hookPoint, closes the trails and boards the crew side by side. The
// done flag starts from the heading, and the later parts can only clear it, so the gun is limbered
// in the first step where all of them are finished.
void C_RTSStaticVehicleUnit::LimberStep(float frameSeconds) {
    // An entrenched gun has to come out first; nothing else moves until that is over, and then the
    // limbering status is set again.
    if (IsEntrenched() || entrenchState == 2) {
        if (entrenchState != 2) Unentrench();
        UpdateEntrench();
        if (IsEntrenched() || entrenchState == 2) return;
        SetState(STATUS_LIMBERING);
    }
    SetOnMap(false);
    TurnStep(frameSeconds);
    bool done = HeadingGap(GetHeading(), wantedHeading) <= kTowEpsilon;
    const vector3<float>& p = GetPositionVector();
    const float s = Constant("STATIC_UPDATETO_HOOKPOS_SPEED", 2.0f) * frameSeconds;
    const float gap = TowHorizontalDistance(p, hookPoint);
    if (gap > 0.0f) {
        // The last stretch is a snap, which avoids rolling past the point. At speed 2 and steps of
        // 0.05 s a gap of 0.25 goes to 0.15, then 0.05, then 0.
        if (gap <= s) {
            C_RTSTerrainUnit::SetPosition({hookPoint.x, p.y, hookPoint.z}, false);
        } else {
            C_RTSTerrainUnit::SetPosition({p.x + towDirection.x * s, p.y, p.z + towDirection.z * s}, false);
            done = false;
        }
    }
    const float b = std::min(supportOpening, kTowPi);
    if (b > kTowEpsilon) {
        const float c = Constant("STATIC_CLOSE_SUPPORTS_SPEED", 0.5f) * frameSeconds;
        // The closing step never exceeds what is left. At 0.5 per second and steps of 0.05 s an
        // opening of 0.06 goes to 0.035, 0.01 and 0; only the last of these steps leaves done
        // standing.
        TurnSupports(-0.5f * std::min(b, c));
        if (b >= c) done = false;
    }
    C_RTSCarrierVehicleUnit* carrier = GetTowingCarrier();
    FitToTerrain(carrier ? carrier->GetHookPosition() : hookPoint);
    SmoothHull();
    // The hull's smoothing stops within its epsilon of the target: an exact match may never come.
    if (done) done = TowSameRotation(hullOrientation, hullTargetOrientation);
    // Asked of the whole crew in each step, so the gunners climb on while the gun is still
    // rolling.
    for (auto& member : crew)
        if (member) member->BoardGun();
    if (done) done = AllCrew([](const C_RTSGunnerUnit& gunner) { return gunner.GetState() == C_RTSGunnerUnit::kStateTowing; });
    SetOnMap(true);
    if (done) EndLoading();
}

// The new status is the signal HookStep waits for before it couples. The event goes to the gun
// itself, with the carrier as its source.
void C_RTSStaticVehicleUnit::EndLoading() {
    DebugTrace((" STATIC VEHICLE (" + TraceName() + ") Loading ended").c_str());
    SetState(STATUS_TOWED);
    orientationSmoothing = Constant("STATIC_HOOKED_INTERPOLATOR", 10.0f);
    C_RTSCarrierVehicleUnit* carrier = GetTowingCarrier();
    TowPostEvent(*this, AI::Event::CANNON_LOADED, carrier, carrier, nullptr);
    RTSUnitSounds::PlayLocalVoice(*this, kTowLimberedVoice, -1);
}

// Can begin in the middle of limbering as well as from a tow. The trails open from wherever
// supportOpening stands, and the wanted heading is set to the present one to stop an unfinished
// turn.
void C_RTSStaticVehicleUnit::StartUnloading() {
    DebugTrace((" STATIC VEHICLE (" + TraceName() + ") Started unloading...").c_str());
    SetState(STATUS_UNLIMBERING);
    towingCarrier.Reset();
    orientationSmoothing = Constant("STATIC_UNLOADING_INTERPOLATOR", 5.0f);
    wantedHeading = GetHeading();
    alignOnce = true;
}

void C_RTSStaticVehicleUnit::UnlimberStep(float frameSeconds) {
    SetOnMap(false);
    const float limit = m_record ? std::max(0.0f, m_record->aperturapatas) : 0.0f;
    const float a = std::min(supportOpening, kTowPi);
    float s = Constant("STATIC_OPEN_SUPPORTS_SPEED", 0.5f) * frameSeconds;
    const float unclamped = a + s;
    // With a limit of 1.0, an opening of 0.97 and a step of 0.025, the sum of 0.995 is within half
    // a degree, so the step becomes 0.03 and ends on the limit. In later steps, while the crew is
    // still leaving, the step is 0.
    const bool open = limit <= a + s + kTowHalfDegree;
    if (open) s = limit - a;
    TurnSupports(0.5f * s);
    // Uses the sum before it is cut to the limit. With a limit of 0 the cut sum could never be
    // greater than the threshold, and the crew would stay on the gun.
    if (unclamped > limit * Constant("GUNNER_START_GETTINGOFF", 0.5f))
        for (auto& member : crew)
            if (member) member->LeaveGun();
    // The gun's own alignment skips the tow statuses; this one is wanted.
    C_RTSVehicleUnit::FollowTerrain(alignOnce);
    alignOnce = false;
    SmoothHull();
    SetOnMap(true);
    // Boarding is ruled out as well as towing, because unlimbering may interrupt a crew that was
    // still climbing on.
    const bool crewDown = AllCrew([](const C_RTSGunnerUnit& gunner) {
        return gunner.GetState() != C_RTSGunnerUnit::kStateTowing && gunner.GetState() != C_RTSGunnerUnit::kStateBoarding;
    });
    if (open && crewDown) EndUnloading();
}

// With STATUS_DEPLOYED the next Control runs the base class's step again, with the smoothing value
// saved in Init.
void C_RTSStaticVehicleUnit::EndUnloading() {
    DebugTrace((" STATIC VEHICLE (" + TraceName() + ") Unloading ended").c_str());
    SetState(STATUS_DEPLOYED);
    orientationSmoothing = savedInterpolator;
    TowPostEvent(*this, AI::Event::CANNON_UNLOADED, this, nullptr, nullptr);
}

// Selecting a gun on tow selects its carrier instead. While unlimbering there is no carrier any
// more, so the gun is merely unselected.
void C_RTSStaticVehicleUnit::RedirectSelection() {
    if (!IsTowStatus(GetState()) || !RTSObjectManager::IsCreated()) return;
    if (!IsSelected()) return;
    RTSObjectManager* manager = RTSObjectManager::GetInstancePtr();
    manager->UnselectUnit(this);
    C_RTSCarrierVehicleUnit* carrier = GetTowingCarrier();
    if (carrier && !carrier->IsSelected()) manager->SelectUnit(carrier, true, false, true);
}

void C_RTSStaticVehicleUnit::Control(std::uint32_t elapsedMs) {
    const int status = GetState();
    // Checked before anything else, so a gun that has lost its carrier begins to unlimber in this
    // same step.
    if (status == STATUS_TOWED || status == STATUS_LIMBERING) {
        C_RTSCarrierVehicleUnit* carrier = GetTowingCarrier();
        if (!carrier || carrier->IsDestroyed()) StartUnloading();
    }
    RedirectSelection();
    UpdateSelectionRing(elapsedMs);
    // The tow statuses skip the base class's Control, so the previous pose is recorded here.
    if (IsTowStatus(GetState())) {
        m_previousPosition = GetPositionVector();
        previousYaw = GetHeading();
    }
    const float seconds = static_cast<float>(elapsedMs) * 0.001f;
    switch (GetState()) {
        // Nothing to do: the carrier's Control places a towed gun.
        case STATUS_TOWED: break;
        case STATUS_LIMBERING: LimberStep(seconds); break;
        case STATUS_UNLIMBERING: UnlimberStep(seconds); break;
        default: C_RTSGunnedVehicleUnit::Control(elapsedMs); return;
    }
}
