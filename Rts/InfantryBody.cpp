// The soldier's body on the map: showing and hiding with the carried objects, turning a part,
// the box by posture, the root motion of moving clips, the fighting figures inside a building and
// the network client's view of boarding, and the sounds he makes.
#include <algorithm>
#include <cmath>

#include "Comun/FixedDataManager.h"
#include "Engine/Scene/DynamicObject.h"
#include "Rts/InfantryUnit.h"
#include "Rts/MapCell.h"
#include "Rts/Mapa.h"
#include "Rts/UnitSounds.h"
#include "Rts/UnitStatus.h"
#include "Services/Profiler.h"

// Hiding notes which carried objects were showing, and showing again brings back just those, so a
// tool that was out of sight before stays out of sight. The list holds plain pointers to objects
// that externalObjects owns, so ReleaseExternalObjects must empty it when it deletes them.
void C_RTSInfantryUnit::SetVisible(bool visible) {
    if (!visible) {
        // The carried objects showing as he goes out of sight, before the base hides them all.
        attachedEffects.clear();
        for (CDynamicObject* object : externalObjects)
            if (object && object->IsVisibleFlag()) attachedEffects.push_back(object);
    }
    C_RTSInfantryBase::SetVisible(visible);
    if (visible) {
        for (CDynamicObject* effect : attachedEffects)
            if (effect) effect->SetVisible(true);
        return;
    }
    for (CDynamicObject* object : externalObjects)
        if (object) object->SetVisible(false);
}

void C_RTSInfantryUnit::RotateY(float angle, int part) {
    if (!std::isfinite(angle)) return;
    // A dead soldier turns with his fall whatever his state says.
    if (animationState.group == GANI_DEAD && !T_UnitStatus::GetInstancePtr()->IsRotationActivated(GetState())) {
        const int state = GetState();
        // The state is written straight to the field, so no state change work runs, and it is put
        // back as soon as the base has turned him. The return below keeps the ordinary call from
        // turning him a second time.
        m_state = T_UnitStatus::READY;
        C_RTSInfantryBase::RotateY(angle, part);
        m_state = state;
        return;
    }
    C_RTSInfantryBase::RotateY(angle, part);
}

// Unlike SetVisible, this sets all the carried objects alike and keeps no memory of which ones
// were showing.
void C_RTSInfantryUnit::Show(bool show) {
    C_RTSInfantryBase::Show(show);
    for (CDynamicObject* object : externalObjects)
        if (object) object->SetVisible(show);
}

void C_RTSInfantryUnit::UpdateFlash() {
    C_RTSInfantryBase::UpdateFlash();
}

void C_RTSInfantryUnit::SetOpaque(bool opaque) {
    C_RTSInfantryBase::SetOpaque(opaque);
}

const T_BBox8& C_RTSInfantryUnit::UpdateBoundingBox() {
    UpdateOrientation();
    const TF_RTSUnit* record = GetRecord();
    const float dimx = record ? record->dimx : 0.0f;
    const float dimy = record ? record->dimy : 0.0f;
    const float dimz = record ? record->dimz : 0.0f;
    float height = dimy, depth = 0.5f * dimz;
    if (IsKneeling() || animationState.current == INFANTRY_PS_SITTING_ON_GROUND) {
        height = 0.7f * dimy;
    } else if (IsLying()) {
        height = 0.2f * dimy;
        depth = 0.75f * dimz;
    }
    const float w = 0.5f * dimx;
    const float s = std::sin(GetHeading()), c = std::cos(GetHeading());
    const vector3<float>& p = GetPositionVector();
    int k = 0;
    for (int top = 0; top < 2; ++top)
        for (int front = 0; front < 2; ++front)
            for (int side = 0; side < 2; ++side) {
                // Corner k is 4 * top + 2 * front + side. The turn matches the walk in MoveStep:
                // at heading 0 the front lies toward +z, at a quarter turn toward +x.
                const float lx = side ? w : -w;
                const float lz = front ? depth : -depth;
                m_boundingBox.corner[k++] = vector3<float>{p.x + lx * c + lz * s, p.y + (top ? height : 0.0f),
                                                         p.z - lx * s + lz * c};
            }
    return m_boundingBox;
}

float C_RTSInfantryUnit::GetWeaponMaxRange(int weapon, const CRTSBaseObject* target) const {
    (void)target;
    const float range = BaseWeaponMaxRange(weapon);
    // The bonus is a fraction added to the base range: 0.2 on a range of 50 gives 60.
    // GetWeaponPower applies its own bonus by the same rule.
    return IsInBuilding() ? range + range * tuning.firerangeBonusInsideBuilding : range;
}

float C_RTSInfantryUnit::GetWeaponPower(int weapon) const {
    const float power = BaseWeaponPower(weapon);
    return IsInBuilding() ? power + power * tuning.firepowerBonusInsideBuilding : power;
}

void C_RTSInfantryUnit::UpdateRootMotion() {
    CProfileScope scope("Control Infanteria: Posicion traslacion");
    // Moving clips are placed by the walk itself; only clips that carry the body move it here.
    const int group = animationState.group;
    if (group == GANI_WAITING || group == GANI_MOV || group == GANI_DEAD || !model) return;
    if (!CZRInfantry::GetAnimationData(animationState.current).movAni) return;
    MoveToRootPosition(group == GANI_JUMP);
}

// Takes the place to which the clip carried the model and makes it the soldier's own, or puts the
// model back on the soldier when that place is refused.
void C_RTSInfantryUnit::MoveToRootPosition(bool jumping) {
    if (!model) return;
    const C_Mapa* map = C_Mapa::GetInstancePtr();
    vector3<float> target = model->GetPosition();
    if (!std::isfinite(target.x) || !std::isfinite(target.z)) return;
    const vector3<float>& here = GetPositionVector();
    const bool snap = StateAllowsGroundSnap();
    // Inside the cell he already occupies no passability test is needed: 12.3 to 12.8 stays in
    // cell 12, while 12.9 to 13.1 enters cell 13 and goes on to the tests below. The height comes
    // from the soldier and not from the clip, unless the snap replaces it with the terrain's.
    if (static_cast<int>(target.x) == static_cast<int>(here.x) && static_cast<int>(target.z) == static_cast<int>(here.z)) {
        target.y = here.y;
        PlaceOnRoot(target, snap);
        return;
    }
    // A map without size refuses everything, and the cell is asked only once the point is known to
    // lie inside the map.
    bool allowed = map->GetSizeX() > 0 && map->IsInsideMap(target.x, target.z);
    // A jump clears the low elements it was started for; otherwise the cell must let a soldier in.
    if (allowed && !jumping)
        allowed = map->IsCellPassable(static_cast<int>(target.x), static_cast<int>(target.z), false, this, false, true,
                                      false);
    if (!allowed) {
        // The clip moved the model away: it goes back to the soldier.
        PlaceOnRoot(here, false);
        return;
    }
    target.y = here.y;
    PlaceOnRoot(target, snap);
}

// Off a network client this only records the state. On a client the comparison with the last known
// state makes each change act once: going aboard saves the heading, seats him and takes him off
// the map, and leaving that state restores the heading.
void C_RTSInfantryUnit::SyncNetworkState() {
    if (!IsNetworkClient()) {
        lastKnownState = GetState();
        return;
    }
    const int state = GetState();
    if (state == lastKnownState) return;
    if (state == T_UnitStatus::ABOARD) {
        savedRotation = vector3<float>{0.0f, GetHeading(), 0.0f};
        requestedPosture = INFANTRY_PS_SITTING_ON_VEHICLE;
        ChangeAnimation(INFANTRY_PS_SITTING_ON_VEHICLE, 0, 25.0f);
        LeaveMap();
    } else if (lastKnownState == T_UnitStatus::ABOARD) {
        SetHeading(savedRotation.y);
    }
    lastKnownState = state;
}

void C_RTSInfantryUnit::PlaceOnRoot(const vector3<float>& position, bool snap) {
    vector3<float> p = position;
    if (snap) p.y = C_Mapa::GetInstancePtr()->GetTerrainHeight(p.x, p.z);
    // The height is already settled here, so the snap of SetPosition is switched off.
    SetPosition(p, false);
}

bool C_RTSInfantryUnit::Release() {
    ReleaseExternalObjects();
    return C_RTSInfantryBase::Release();
}

void C_RTSInfantryUnit::SetPosition(const vector3<float>& position, bool snap) {
    // The snap needs both the caller's wish and a state that allows it.
    C_RTSInfantryBase::SetPosition(position, snap && StateAllowsGroundSnap());
}

void C_RTSInfantryUnit::MoveBy(const vector3<float>& delta, bool snap) {
    (void)snap;
    // A soldier always keeps his feet on the ground where the state lets him.
    C_RTSInfantryBase::SetPosition(GetPositionVector() + delta, StateAllowsGroundSnap());
}

void C_RTSInfantryUnit::Select() {
    if (StateIsSelectable()) C_RTSInfantryBase::Select();
}

// When the base refuses, nothing else changes. Otherwise his place in the building is given back
// first, and the final state is set through the base class, past any handling of the soldier's
// own.
bool C_RTSInfantryUnit::Destroy(bool fromDamage) {
    if (!C_RTSInfantryBase::Destroy(fromDamage)) return false;
    if (building) ClearBuilding();
    C_RTSInfantryBase::SetState(T_UnitStatus::DESTROYED_SOLDIER);
    C_RTSInfantryBase::SetOnMap(false);
    return true;
}

bool C_RTSInfantryUnit::Fade(float rate, float minimum, float maximum) {
    const bool done = C_RTSInfantryBase::Fade(rate, minimum, maximum);
    for (CDynamicObject* object : externalObjects) {
        if (!object) continue;
        object->SetAlpha(GetOpacity());
        // Carried objects show only at full opacity, so they vanish at the first step of a fade,
        // even at 0.99.
        object->SetVisible(GetOpacity() >= 1.0f);
    }
    return done;
}

void C_RTSInfantryUnit::SetOnMap(bool on) {
    if (!on) {
        C_RTSInfantryBase::SetOnMap(false);
        return;
    }
    const C_Mapa* map = C_Mapa::GetInstancePtr();
    const vector3<float>& p = GetPositionVector();
    // A refused request changes nothing: he is neither registered nor taken off.
    if (!StateAllowsMap() || map->GetSizeX() <= 0 || !map->IsInsideMap(p.x, p.z)) return;
    // A mine in the cell is triggered before he is registered there.
    if (const T_MapCell* cell = map->GetCell(static_cast<int>(p.x), static_cast<int>(p.z)))
        if (cell->Has(mapcell::kMine))
            if (CRTSBaseObject* mine = cell->GetMine()) TriggerMine(mine);
    C_RTSInfantryBase::SetOnMap(true);
}

// Advances the walk by one frame: stop and posture tests first, then the wanted speed and heading,
// then giving way, acceleration and the step itself. The early returns all come before he is taken
// off the map, so none of them leaves him unregistered.
void C_RTSInfantryUnit::MoveStep(std::uint32_t elapsedMs) {
    UpdateBoundingBox();
    if (!path) {
        speed = wantedSpeed = 0.0f;
        return;
    }
    const float remaining = GetRemainingPathLength();
    if (remaining < 0.04f) {
        speed = wantedSpeed = 0.0f;
        return;
    }
    const int current = animationState.current;
    const int group = animationState.group;
    const int posture = GetPosture();
    const bool held = (group == GANI_TRANS && current != 43 && current != 44) || group == GANI_IMPACT ||
                      group == GANI_DEAD || group == GANI_SPECIAL;
    if (held || (posture != INFANTRY_PS_STANDING && posture != INFANTRY_PS_KNEE_ON_GROUND &&
                 posture != INFANTRY_PS_BODY_ON_GROUND)) {
        speed = 0.0f;
        return;
    }
    float target = IsMarchingInFormation() ? GetFormationSpeed(GetMaxSpeed() * tuning.factorRunFast)
                                           : GetPostureSpeed(posture, current);
    // A lower limit from posture or formation cuts the speed at once, whereas the slowing near the
    // goal and the waits below lower only the target and brake gradually.
    speed = std::min(speed, target);
    const vector3<float>& p = GetPositionVector();
    float heading = std::atan2(nextPoint.x - p.x, nextPoint.z - p.z);
    if (heading < 0.0f) heading += kTwoPi;
    wantedHeading = heading;
    // The factor is 1 / 0.49, so the slowing starts without a jump: at 0.49 left the target is
    // whole, at 0.1225 it is half.
    if (remaining < 0.49f) target *= std::sqrt(remaining * 2.0408163f);
    if (StateAllowsMoveTurn() && (IsMoving() || path)) GiveWayStep();
    // Giving way can drop the path, so it is checked again before nextPoint is used for the step.
    if (!path) return;
    if (waiting) {
        if (Now() - waitStart <= waitMs)
            target = 0.0f;
        else
            waiting = false;
    }
    // The acceleration is the top speed's km/h figure taken as metres a second per second.
    const float seconds = static_cast<float>(elapsedMs) * 0.001f;
    const float accel = GetRecord() ? GetRecord()->velmax : 0.0f;
    if (speed < target)
        speed = std::min(target, speed + accel * seconds);
    else
        speed = std::max(target, speed - accel * seconds);
    // Jumps move by their root; the first 17 frames of standing up to run crouched stay in place.
    constexpr std::uint32_t kCrouchStartMs = 17 * 1000 / 25;
    // The speed has already been updated here, so he starts with it built up once the clip lets
    // him move. The 17 frames at 25 a second make 680 ms.
    if (group == GANI_JUMP ||
        (current == 43 && ClockNow() - static_cast<std::uint32_t>(animationState.startTime) <= kCrouchStartMs))
        return;
    SetOnMap(false);
    const float yaw = GetHeading();
    // He steps along the heading he has, not the wanted one, so he walks a curve while still
    // turning.
    vector3<float> step{std::sin(yaw) * speed * seconds, 0.0f, std::cos(yaw) * speed * seconds};
    if (IsClient()) {
        const float w = std::clamp(networkAge, 0.0f, 1.0f);
        networkAge += seconds;
        // The pull toward the network's place gains weight over the first second of networkAge. At
        // full weight a gap of 2 adds 0.3 * 2 * 0.04 = 0.024 in a 40 ms frame.
        step = step + (networkPosition - p) * (0.3f * w * seconds);
    }
    const vector3<float> toWaypoint = nextPoint - p;
    const float stepLength = std::sqrt(step.x * step.x + step.y * step.y + step.z * step.z);
    const float waypointDistance =
        std::sqrt(toWaypoint.x * toWaypoint.x + toWaypoint.y * toWaypoint.y + toWaypoint.z * toWaypoint.z);
    // The place before the move is copied, because the difference taken below must be the distance
    // really covered, snap and waypoint stop included.
    const vector3<float> before = p;
    // A step that would pass the waypoint ends a tenth of a step short of it: a step of 0.2 stops
    // 0.02 before the point.
    if (waypointDistance < stepLength)
        SetPosition(nextPoint - step * 0.1f, true);
    else
        MoveBy(step, true);
    if (IsClient()) networkPosition = networkPosition + (GetPositionVector() - before);
    SetOnMap(true);
}

void C_RTSInfantryUnit::PlayUnitSound(int id) { RTSUnitSounds::PlayAtUnit(*this, id); }
