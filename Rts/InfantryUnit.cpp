// The soldier's life cycle and per-frame control: set-up, state changes, the control chain, the
// dead soldier's control, the box by posture, the fighting figures inside a building, visibility
// with camouflage, and the nearest general.
#include "Rts/InfantryUnit.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <mutex>
#include <set>

#include "Comun/FixedDataManager.h"
#include "Engine/Scene/DynamicObject.h"
#include "Engine/Scene/Skeleton.h"
#include "Rts/InfantryFire.h"
#include "Rts/ObjectManager.h"
#include "Rts/RTSArmy.h"
#include "Rts/TickPhases.h"
#include "Rts/UnitStatus.h"
#include "Services/GameTimer.h"
#include "Services/Log.h"
#include "Services/Profiler.h"

namespace {

// Fence reaches by type: (jump, small jump).
struct T_FenceReach {
    float reach;
    float small;
};

T_FenceReach FenceReachOf(int type) {
    switch (type) {
        case UNIT_TYPE_MACHINEGUNNER: return {1.6f, 2.1f};
        case UNIT_TYPE_ANTITANK: return {2.4f, 2.2f};
        case UNIT_TYPE_MORTAR: return {1.6f, 1.6f};
        // Types without a case get the same 2.5 and 2.35 that the two fields start with.
        default: return {2.5f, 2.35f};
    }
}

bool CarriedObjectsEnabled() {
    // With no object manager there is no detail setting to ask, and the objects count as enabled.
    return !RTSObjectManager::IsCreated() || RTSObjectManager::GetInstancePtr()->IsDetailEnabled(1);
}

}  // namespace

float InfantryWrapPi(float angle) {
    constexpr float kPi = 3.14159265358979f;
    constexpr float kTwoPi = 6.28318530717959f;
    // An infinite or NaN angle has no direction to wrap; zero keeps it from spreading into later
    // headings.
    if (!std::isfinite(angle)) return 0.0f;
    // fmod keeps the sign and leaves a value strictly between -2 pi and 2 pi, so one correction by
    // a full turn is enough: 4.0 becomes about -2.28, and -4.0 about 2.28.
    angle = std::fmod(angle, kTwoPi);
    if (angle > kPi) angle -= kTwoPi;
    if (angle < -kPi) angle += kTwoPi;
    return angle;
}

C_RTSInfantryUnit::C_RTSInfantryUnit() : C_RTSInfantryBase(UNIT_CLASS_INFANTRY) {}

namespace {

// A soldier whose model has no profile plays the generic clips and fires nothing: the unit table
// and the profile table disagree. Said once a model.
void ReportModelWithoutProfile(int modelNumber) {
    static std::mutex guard;
    static std::set<int> reported;
    const std::lock_guard<std::mutex> lock(guard);
    // insert reports false in second when the number is already in the set, which is shared by all
    // soldiers and so guarded by the lock.
    if (!reported.insert(modelNumber).second) return;
    ZR_LOG(LOG_LEVEL_ERROR, "C_RTSInfantryUnit::Init", "Infantry model %d has no model profile: it fires nothing",
           modelNumber);
}

}  // namespace

C_RTSInfantryUnit::~C_RTSInfantryUnit() { ReleaseExternalObjects(); }

std::uint32_t C_RTSInfantryUnit::ClockNow() const {
    // Any context other than the campaign's reads the battle clock.
    return static_cast<std::uint32_t>(GetContextTime(animationState.timeContext == TIME_CONTEXT_CAMPAIGN
                                                         ? TIME_CONTEXT_CAMPAIGN
                                                         : TIME_CONTEXT_BATTLE));
}

bool C_RTSInfantryUnit::Init(int id, int modelNumber, TF_RTSUnit* record, const vector3<float>& position,
                             const T_UnitInitValues& values, CDynamicObject* master) {
    // The base goes first: GetModel and GetUnitType below read what it has set up. If it fails,
    // none of the soldier's own fields have been touched.
    if (!C_RTSInfantryBase::Init(id, modelNumber, record, position, values, master)) return false;
    tuning = T_InfantryTuning::FromBattle();
    model = GetModel();
    ownFigure.reset();
    if (model && model->GetObjectType() == OBJ_SKELETON) {
        // The cast is valid only because the object type was checked just above. ownFigure owns
        // the adapter; figure merely points at it and can be redirected by SetFigure.
        ownFigure = std::make_unique<CSkeletonInfantryFigure>(static_cast<CSkeleton&>(*model));
        figure = ownFigure.get();
    }
    const int category = GetUnitCategory(modelNumber);
    modelProfile = &GetInfantryModelProfile(category, GetIndexInCategory(modelNumber));
    if (IsProfileWithoutModel(*modelProfile)) ReportModelWithoutProfile(modelNumber);

    SetPosture(INFANTRY_PS_STANDING);
    requestedPosture = INFANTRY_PS_STANDING;
    postureDelay = 0;
    postureRequestTime = ClockNow();
    animationState = T_AnimationState{};
    // ClockNow picks its clock from animationState.timeContext, so the start times are read after
    // the reset, under the new state's context.
    animationState.startTime = animationState.groupStartTime = static_cast<std::int32_t>(ClockNow());
    ChangeAnimation(ANI_WAITING_STANDING_BY_DEFAULT, 0, 25.0f);

    // The carried objects go with a drawn figure only, and only while the extras are loaded; the
    // bones are looked up whatever the extras (grenades leave from the hand).
    if (model && CarriedObjectsEnabled()) {
        // Without a record no masters are loaded here, but the set-up of the objects still runs.
        if (record) LoadExternalMastersForUnit(modelNumber, *record);
        SetupExternalObjects();
    } else if (model) {
        ReleaseExternalObjects();
        LookUpBones();
        ControlExternalObjects();
    }

    ResetBuildingFields();
    transportSeat = -1;
    boarding = placedAboard = false;
    waitingToAttack = false;
    lastFireAnimationTime = 0;

    const T_FenceReach reach = FenceReachOf(GetUnitType());
    fenceReach = reach.reach;
    smallFenceReach = reach.small;

    closestGeneral.Reset();
    closestGeneralDistance = FLT_MAX;
    // Needs the tuning read at the top of Init. Until the timer first fires the handle stays empty
    // and the distance FLT_MAX, which no range reaches.
    closestGeneralTimer = std::make_unique<TUnitTimer<C_RTSInfantryUnit>>(
        &C_RTSInfantryUnit::EvaluateClosestGeneral, this,
        static_cast<std::uint32_t>(tuning.evaluateClosestGeneralInterval), Now());
    lastKnownState = GetState();
    return true;
}

// Clears the soldier's side only and makes no call on the building. The null pointer is what makes
// IsInBuilding false, since EBS_NONE also lies below EBS_AT_WINDOW.
void C_RTSInfantryUnit::ResetBuildingFields() {
    buildingState = EBS_NONE;
    building = nullptr;
    buildingSlot = -1;
    buildingDoor = -1;
    doorDirection = vector3<float>{};
    doorTarget = vector3<float>{};
    windowOrder = WO_NONE;
    windowOrderTime = 0;
    entering = false;
    falling = false;
    fallTime = 0;
}

bool C_RTSInfantryUnit::SetState(int state) {
    const int old = GetState();
    // Coming back from states 6 to 9 to state 0 forgets the current clip first, so the standing
    // clip is requested with no earlier one on record.
    if (old >= 6 && old <= 9 && state == 0) {
        animationState.current = -1;
        ChangeAnimation(ANI_WAITING_STANDING_BY_DEFAULT, 0, 25.0f);
    }
    if (state == 6 || state == 7) {
        if (GetPosture() != INFANTRY_PS_STANDING) SetPosture(INFANTRY_PS_STANDING), requestedPosture = INFANTRY_PS_STANDING;
        const int action = GetCurrentAction();
        // Actions 4 and 5 survive the change to state 6 or 7; any other running action is
        // cancelled, and -1 means there is none.
        if (action != -1 && action != 4 && action != 5) CancelCurrentAction();
    } else if (state == 9) {
        SetPosture(INFANTRY_PS_STANDING);
        requestedPosture = INFANTRY_PS_STANDING;
    }
    // The base stores the state last, so everything above still runs with GetState returning the
    // old one.
    return C_RTSInfantryBase::SetState(state);
}

void C_RTSInfantryUnit::Control(std::uint32_t elapsedMs) {
    CProfileScope scope("Control Infanteria");
    SyncNetworkState();
    // Aboard, the network sync is the whole step; the transport drives its passengers through
    // ControlAboard.
    if (GetState() == T_UnitStatus::ABOARD) return;
    // The ground unit's step ends with the soldier's movement step.
    C_RTSInfantryBase::Control(elapsedMs);
    if (GetWeaponCount() > 0) {
        RTSTick::PhaseScope phase(RTSTick::PHASE_FIRE);
        ControlWeapons();
    }
    // Asked after the base step and the weapons, so an action that ended there is not stepped
    // again.
    if (GetCurrentAction() != -1) {
        RTSTick::PhaseScope phase(RTSTick::PHASE_ACTIONS);
        ControlActions();
    }
    {
        RTSTick::PhaseScope phase(RTSTick::PHASE_ANIMATION);
        // Only the choice of clip depends on the state. Root motion and posture still advance, so
        // a clip already playing carries on.
        if (StateAllowsAnimationChoice()) SelectAnimation();
        UpdateRootMotion();
        ControlPosture();
    }
    // This scope has no block of its own and lasts to the end of the function, covering the
    // building, waiting and general steps.
    RTSTick::PhaseScope actions(RTSTick::PHASE_ACTIONS);
    ControlBuilding();
    if (GetWeaponCount() > 0 && waitingToAttack) ControlWaitToAttack();
    if (closestGeneralTimer) closestGeneralTimer->Tick(Now());
    // The unit base's step already ran the AI model this frame; a second step would let an order
    // pass through its goals twice as fast.
}

void C_RTSInfantryUnit::ControlDead(std::uint32_t elapsedMs) {
    (void)elapsedMs;
    RTSTick::PhaseScope phase(RTSTick::PHASE_ANIMATION);
    // The clip is chosen first, and the tests below look at the result of that choice.
    SelectAnimation();
    const int current = animationState.current;
    // With one of these clips playing the step ends here, and the root no longer moves the body.
    // Clip 121 stops, while 122 goes on to the root motion.
    if ((current >= 105 && current <= 121) || current == 123 || current == 125 || current == 127 || current == 128)
        return;
    // Clip 30 and clips 84 to 87 are swapped for 103 over a 250 ms blend before the root is
    // followed.
    if (current == 30 || (current >= 84 && current <= 87)) ChangeAnimation(103, 250, 25.0f);
    UpdateRootMotion();
}

bool C_RTSInfantryUnit::StateAllowsMap() const { return T_UnitStatus::GetInstancePtr()->IsOnMap(GetState()); }
bool C_RTSInfantryUnit::StateAllowsGroundSnap() const {
    return T_UnitStatus::GetInstancePtr()->IsGroundSnap(GetState());
}
// When this is false, Control skips SelectAnimation; ControlDead calls it without asking.
bool C_RTSInfantryUnit::StateAllowsAnimationChoice() const {
    return T_UnitStatus::GetInstancePtr()->IsSoldierControl(GetState());
}
bool C_RTSInfantryUnit::StateAllowsPostureChange() const {
    return T_UnitStatus::GetInstancePtr()->IsPostureChange(GetState());
}
bool C_RTSInfantryUnit::StateAllowsMoveTurn() const {
    return T_UnitStatus::GetInstancePtr()->IsMoveActivated(GetState());
}
bool C_RTSInfantryUnit::StateIsSelectable() const {
    return T_UnitStatus::GetInstancePtr()->IsSelectActivated(GetState());
}

float C_RTSInfantryUnit::GetArmour() const { return C_RTSInfantryBase::GetArmour(); }

void C_RTSInfantryUnit::EvaluateClosestGeneral() {
    // The old result is dropped before the search, so finding nobody leaves an empty handle and
    // FLT_MAX rather than a stale general.
    closestGeneral.Reset();
    closestGeneralDistance = FLT_MAX;
    if (!RTSObjectManager::IsCreated()) return;
    const vector3<float>& p = GetPositionVector();
    // The units list runs by id: the first of two equally near generals stays.
    for (C_RTSInfantryUnit* other : RTSObjectManager::GetInstancePtr()->GetInfantry()) {
        if (!other || other == this || other->GetUnitType() != UNIT_TYPE_GENERAL) continue;
        if (other->GetArmyId() != GetArmyId() || other->IsDead()) continue;
        // Generals in state 6 or 7 are passed over, as are dead ones and those of other armies.
        if (other->GetState() == 6 || other->GetState() == 7) continue;
        const vector3<float>& q = other->GetPositionVector();
        const float dx = q.x - p.x, dy = q.y - p.y, dz = q.z - p.z;
        // Height counts too: a general 3 away in x and 4 in y is at distance 5.
        const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
        if (d < closestGeneralDistance) {
            closestGeneralDistance = d;
            closestGeneral.Set(other);
        }
    }
}

void C_RTSInfantryUnit::SetCamouflage(bool on) {
    // Works for the player's own elite, commando and sniper soldiers, and a repeated call changes
    // nothing. DropCamouflage asks for neither kind nor player.
    if (!IsEliteCommandoOrSniper() || on == camouflaged || !IsPlayerUnit()) return;
    camouflaged = on;
    const float opacity = on ? 0.5f : 1.0f;
    if (model) model->SetAlpha(opacity);
    // The carried objects are separate from the model and must fade with it, or they would stay
    // solid on a half-transparent soldier. Empty slots hold null.
    for (CDynamicObject* object : externalObjects)
        if (object) object->SetAlpha(opacity);
}

const C_RTSInfantryUnit* C_RTSInfantryUnit::GetClosestGeneral() const {
    C_RTSBaseUnit* unit = closestGeneral.GetUnit();
    // The handle may yield no unit, and the downcast is valid only for an infantry one, so both
    // are checked and callers must accept null.
    return unit && unit->IsInfantryUnit() ? static_cast<const C_RTSInfantryUnit*>(unit) : nullptr;
}

void C_RTSInfantryUnit::DropCamouflage() {
    if (!camouflaged) return;
    camouflaged = false;
    if (model) model->SetAlpha(1.0f);
    for (CDynamicObject* object : externalObjects)
        if (object) object->SetAlpha(1.0f);
}

void C_RTSInfantryUnit::OnPopGoal(const AI::Goal& goal) {
    C_RTSInfantryBase::OnPopGoal(goal);
    // The wait belongs to the goal just removed; if the flag stayed set, Control would go on
    // calling ControlWaitToAttack.
    waitingToAttack = false;
}

bool C_RTSInfantryUnit::IsVisibleTo(const C_RTSBaseUnit* observer, float distance) const {
    bool visible = C_RTSInfantryBase::IsVisibleTo(observer, distance);
    if (building) {
        // Inside, only a soldier at a window is seen, and only from his window's arc.
        if (buildingState != EBS_AT_WINDOW || buildingSlot == -2 || !observer) return false;
        return IsInWindowArc(observer->GetPositionVector());
    }
    // Without an observer there is no range, army or window to test, and the base's answer stands.
    if (!observer) return visible;
    if (camouflaged && visible) {
        // Share of the observer's engage range within which a camouflaged soldier can be seen. For
        // a range of 60 that is 30 upright, 20 kneeling and 15 lying.
        const float share = IsKneeling() ? 1.0f / 3.0f : IsLying() ? 0.25f : 0.5f;
        if (distance > observer->GetEngageRange() * share) return false;
        const RTSArmy* army = GetArmy();
        // This const query can change the soldier: an enemy who gets this close ends the
        // camouflage, and later observers are judged by the ordinary rule. An observer who is not
        // an enemy leaves it on.
        if (army && army->IsEnemy(observer->GetArmyId())) const_cast<C_RTSInfantryUnit*>(this)->DropCamouflage();
    }
    if (visible && observer->IsInfantryUnit()) {
        const auto* soldier = static_cast<const C_RTSInfantryUnit*>(observer);
        // The window limits both ways: an observer inside a building sees only what lies in his
        // own window's arc.
        if (soldier->IsInBuilding()) visible = soldier->IsInWindowArc(GetPositionVector());
    }
    return visible;
}
