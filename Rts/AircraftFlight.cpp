// The flight of an aircraft: the phase machine, speed, attitude, control surfaces, doors, damage,
// the fall and the crash.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Comun/FixedDataManager.h"
#include "Engine/Effects/VisualEffectsManager.h"
#include "Engine/Scene/DynamicObject.h"
#include "Rts/AirUnit.h"
#include "Rts/BattleUnits.h"
#include "Rts/FollowedAircraftCamera.h"
#include "Rts/Mapa.h"
#include "Rts/ObjectManager.h"
#include "Rts/RTSArmy.h"
#include "Rts/RTSPhysicElementsManager.h"
#include "Rts/TerrainWorld.h"
#include "Rts/UnitAIModel.h"
#include "Rts/UnitSounds.h"
#include "Services/GameTimer.h"
#include "Services/Profiler.h"

namespace {

constexpr float kFlightPi = 3.14159265358979f;
constexpr float kFlightTwoPi = 2.0f * kFlightPi;
constexpr float kInterceptPeriod = 3.0f;
constexpr float kBreakTurnDistance = 60.0f;
constexpr float kRefuelRate = 0.33f;  // fuel a second while parked
constexpr float kFadeRate = 0.4f;
constexpr float kLeavingFadeDistance = 500.0f;
// Larger than the length of the path ShootDown lays, so EndPhase has no part in the fall;
// ControlCollisions ends it on contact with ground or water.
constexpr float kFallPhaseDistance = 1000000.0f;
constexpr float kDamagedLife = 40.0f;
constexpr float kSurfaceLimit = 0.6f;
// A quarter turn a second over 2, that is 45° a second: a full 90° swing takes two seconds.
constexpr float kDoorSwing = kFlightPi / 4.0f;  // radians a second
constexpr float kDoorOpenAngle = 4.712389f;     // 3 pi / 2
constexpr float kAngleEpsilon = 0.00001f;
constexpr int kSmokeEffect = 26;
constexpr int kFireEffect = 27;
constexpr int kFallSound = 60;
constexpr int kCrashExplosion = 11;

// Below a millionth in length the direction is undefined and dividing would give huge or NaN
// components, so the caller's fallback is returned instead.
vector3<float> FlightUnit(const vector3<float>& v, const vector3<float>& fallback) {
    const float length = v.Length();
    return length > 1e-6f ? v / length : fallback;
}

// The horizontal unit direction (x, z) of v; (0, 1) when it has none.
void FlightHeading(const vector3<float>& v, float* x, float* z) {
    const float length = std::sqrt(v.x * v.x + v.z * v.z);
    if (length > 1e-6f) {
        *x = v.x / length;
        *z = v.z / length;
    } else {
        *x = 0.0f;
        *z = 1.0f;
    }
}

// Callers pass seconds times a rate as t. The clamp makes a long frame land on b instead of
// overshooting it.
_TQUATERNION FlightSlerp(const _TQUATERNION& a, const _TQUATERNION& b, float t) {
    return QuaternionSlerp(a, b, std::clamp(t, 0.0f, 1.0f), 0.9999f);
}

}  // namespace

// ---- Phase machine

void C_RTSAirUnit::ControlAI(std::uint32_t elapsedMs) {
    CProfileScope scope("Control IA Unidades Aéreas");
    const float seconds = FrameSeconds(elapsedMs);
    // m_engaged is a latch: the attack is laid once for an assigned target, not again on later
    // frames, until a phase end, Park or RestartRouteHere clears it. An aircraft without fuel or
    // already shot down takes no target.
    if (m_mec.GetNumWeapons() >= 1 && m_mec.HasTargetAssigned(0) && m_fuel != 0.0f && !m_shotDown && !m_engaged) {
        m_engaged = true;
        // A target is either a unit, whose present position is copied, or a bare point on the map
        // when GetEnemy gives null.
        if (CRTSBaseObject* enemy = m_mec.GetEnemy(0)) {
            enemy->GetPosition(&m_target.x, &m_target.y, &m_target.z);
            AttackFirstEnemy();
        } else {
            m_target = m_mec.GetTargetPos(0);
            LayAttackRun();
        }
    }
    if (m_fadingIn) {
        // m_fadingIn serves both directions: EndLeaving sets it too, with a negative rate, to fade
        // the aircraft out. The sign of m_fadeRate decides which way it goes.
        m_fadingIn = !Fade(m_fadeRate, 0.0f, 1.0f);
        SetOpaque(false);
    }
    // At most one phase ends per call. The switch below already sees the phase that EndPhase has
    // just set.
    if (m_pathDistance > m_phaseDistance) EndPhase();
    switch (m_flightPhase) {
        case ACTION_ATTACK:
            if (m_unitType == UNIT_TYPE_FIGHTER) {
                m_interceptTimer += seconds;
                // A fighter re-aims every three seconds, and only at an airborne enemy, which
                // moves off the path laid for it. Against other targets the present run is flown
                // to its end.
                if (m_interceptTimer > kInterceptPeriod) {
                    m_interceptTimer = 0.0f;
                    const CRTSBaseObject* enemy = m_mec.GetEnemy(0);
                    if (enemy && enemy->GetUnitClass() == UNIT_CLASS_AIR) AttackFirstEnemy();
                }
            } else if (m_unitType == UNIT_TYPE_BOMBER_LEVEL) {
                ReleaseBombs(elapsedMs);
            }
            break;
        case ACTION_PARKED:
            // Refuelling follows the battle clock: a menu over the battle stops it.
            if (GetTimeContext() == TIME_CONTEXT_BATTLE) {
                // At 0.33 a second an empty tank needs about 303 seconds of battle time. The phase
                // changes only once the fuel reads exactly 100.
                AddFuel(seconds * kRefuelRate);
                if (m_fuel == 100.0f) {
                    m_flightPhase = ACTION_ROUTE;
                    RTSUnitSounds::PlayLocalVoice(*this, 733, 735);
                }
            }
            break;
        case ACTION_DROP:
            if (!m_shotDown) DropNextParatrooper();
            break;
        default: break;
    }
}

// Called once the path distance has passed m_phaseDistance; each case must leave a new phase or a
// new limit, or it will run again next frame. A level bomber goes from RUN_IN through BAY_OPENING,
// ATTACK, PULL_OUT, LEAVING and FADING_OUT to PARKED; a transport goes from RUN_IN through DROP to
// LEAVING.
void C_RTSAirUnit::EndPhase() {
    switch (m_flightPhase) {
        case ACTION_ROUTE:
            m_engaged = false;
            Patrol();
            break;
        case ACTION_ATTACK: Attack(); break;
        case ACTION_RUN_IN:
            if (m_unitType == UNIT_TYPE_AIR_TRANSPORT) {
                m_flightPhase = ACTION_DROP;
                m_phaseDistance = m_path.GetMaxParameter() - 50.0f;
                OpenDoor();
                RTSUnitSounds::PlayLocalVoice(*this, 778, 779);
            } else {
                m_flightPhase = ACTION_BAY_OPENING;
                // Limits are counted back from the path's end. On a path 2000 long the bay has
                // until 1500 to open, a level bomber releases from 1500 to 1700, and the pull-out
                // lasts to 2000.
                m_phaseDistance = m_path.GetMaxParameter() - 500.0f;
                OpenBombBay();
                RTSUnitSounds::PlayLocalVoice(*this, 774, 775);
            }
            break;
        case ACTION_LEAVING: EndLeaving(); break;
        case ACTION_FADING_OUT: Park(); break;
        case ACTION_BREAK_TURN:
            m_flightPhase = ACTION_ATTACK;
            AttackFirstEnemy();
            break;
        case ACTION_PULL_OUT:
            PostEvent(AI::Event(AI::Event::BOMBING_FINISHED, this));
            // Clearing the latch lets ControlAI take up another assigned target, even on the way
            // home.
            m_engaged = false;
            m_flightPhase = ACTION_LEAVING;
            Land();
            break;
        case ACTION_BAY_OPENING:
            m_flightPhase = ACTION_ATTACK;
            m_phaseDistance = m_path.GetMaxParameter() - 300.0f;
            break;
        case ACTION_DROP:
            m_flightPhase = ACTION_LEAVING;
            CloseDoor();
            Land();
            break;
        default: break;  // falling and parked end elsewhere
    }
}

void C_RTSAirUnit::EndLeaving() {
    m_engaged = false;
    StopEngineEffects();
    StopEngineDamage();
    StopWingTrails();
    SwitchCameraFromLeavingAircraft(*this);
    // The fade starts from full opacity and runs downwards. The limit moves 500 further along, so
    // the aircraft keeps flying while it fades and is parked only after that stretch.
    m_fadingIn = true;
    m_fadeRate = -kFadeRate;
    SetOpacity(1.0f);
    m_flightPhase = ACTION_FADING_OUT;
    m_phaseDistance += kLeavingFadeDistance;
}

void C_RTSAirUnit::Patrol() {
    m_flightPhase = ACTION_ROUTE;
    // With the aircraft not in the air only the phase changes; no path is laid.
    if (!m_inAir) return;
    FreezeTargetPath();
    const C_Mapa* map = C_Mapa::GetInstancePtr();
    // The point stays 100 inside the map's edges and between 300 and 400 high. On a map 2000 wide,
    // x falls between 100 and 1900.
    const float x = m_randomizer.GetRandomFloat(100.0f, static_cast<float>(map->GetSizeX()) - 100.0f);
    const float y = m_randomizer.GetRandomFloat(300.0f, 400.0f);
    const float z = m_randomizer.GetRandomFloat(100.0f, static_cast<float>(map->GetSizeZ()) - 100.0f);
    m_target = {x, y, z};
    FlyToTarget();
    // The order matters: the mapping is rebuilt for the new nodes before its length is read, and
    // the distance returns to 0 because it is measured from the start of the new path.
    m_path.RecalculateMapping();
    m_pathDistance = 0.0f;
    m_phaseDistance = m_path.GetMaxParameter();
}

void C_RTSAirUnit::Attack() {
    switch (m_unitType) {
        case UNIT_TYPE_FIGHTER: {
            CRTSBaseObject* enemy = m_mec.GetEnemy(0);
            // The enemy may be gone by the time the run ends; the fighter then goes back to
            // patrolling.
            if (!enemy) {
                Patrol();
                break;
            }
            vector3<float> at;
            enemy->GetPosition(&at.x, &at.y, &at.z);
            // Closer than 60 to the enemy the fighter turns away to gain room for another run;
            // from further off it lays a fresh attack at once.
            if ((GetPathPosition(m_pathDistance) - at).Length() < kBreakTurnDistance)
                BreakTurn();
            else
                AttackFirstEnemy();
            break;
        }
        case UNIT_TYPE_BOMBER_TACTICAL:
            // This type drops at the end of its attack phase, in one call with no elapsed time,
            // whereas the level bomber releases frame by frame in ControlAI. The rest of the same
            // path is then flown as the pull-out.
            ReleaseBombs(0);
            FreezeTargetPath();
            m_flightPhase = ACTION_PULL_OUT;
            m_phaseDistance = m_path.GetMaxParameter();
            RTSUnitSounds::PlayLocalVoice(*this, 770, 771);
            break;
        case UNIT_TYPE_BOMBER_LEVEL:
            CloseBombBay();
            m_flightPhase = ACTION_PULL_OUT;
            m_phaseDistance = m_path.GetMaxParameter();
            break;
        default: break;  // no attack rule: the phase stays
    }
}

void C_RTSAirUnit::BreakTurn() {
    m_flightPhase = ACTION_BREAK_TURN;
    // Position and direction are read from the old path before its nodes are replaced, so the turn
    // begins where the aircraft is and the way it is heading.
    const vector3<float> p = GetPathPosition(m_pathDistance);
    const vector3<float> v = FlightUnit(GetPathDirection(m_pathDistance), {0.0f, 0.0f, 1.0f});
    const SplineNode<3> pose(p, v, 0.0f, 0.0f);
    Spline<3> turn;
    if ((m_randomizer.Mix() & 1u) == 0)
        TurnRightPath(pose, turn);
    else
        TurnLeftPath(pose, turn);
    m_path.m_nodes = turn.m_nodes;
    m_path.RecalculateMapping();
    m_pathDistance = 0.0f;
    const float half = m_path.GetMaxParameter() * 0.5f;
    // Dividing by 2 to the 32nd maps the random number to the range 0 to 1, so the turn is broken
    // off somewhere in its second half: between 200 and 400 on a turn 400 long.
    m_phaseDistance = half + half * (static_cast<float>(m_randomizer.Mix()) / 4294967296.0f);
}

void C_RTSAirUnit::Park() {
    const vector3<float> base = GetBasePoint();
    m_path.m_nodes.clear();
    // The path shrinks to a single node at the base. Its heading is the base point negated, which
    // points from there to the world origin; a base at the origin faces along z.
    m_path.m_nodes.emplace_back(base, FlightUnit(base * -1.0f, {0.0f, 0.0f, 1.0f}), 0.0f, 0.0f);
    m_path.RecalculateMapping();
    m_speed = 0.0f;
    m_pathDistance = 0.0f;
    m_engaged = m_targetFollowed = m_inAir = false;
    Show(false);
    m_fadingIn = false;
    m_flightPhase = ACTION_PARKED;
    m_phaseDistance = 100.0f;
    SetState(UNIT_STATE_SPECIAL);
    PostEvent(AI::Event(AI::Event::LANDED, this));
    // A transport flies one sortie.
    if (m_unitType == UNIT_TYPE_AIR_TRANSPORT) {
        RTSTerrainWorld::Get()->AirOrNavalUnitLeft(this);
        if (m_army) m_army->RemoveUnit(GetId());
        // Replaces the parked phase set above, so the refuelling branch of ControlAI does not run
        // for this aircraft.
        m_flightPhase = ACTION_ROUTE;
    }
}

// ---- Flight

float C_RTSAirUnit::SpeedTarget(float slope, float vmax) {
    // Slope is the vertical part of the unit direction. Level flight gives vmax, a vertical climb
    // 0.2 of it, and a dive at slope -0.5 gives f = -2 and so three times vmax.
    const float f = slope > 0.0f ? 0.8f * slope : 4.0f * slope;
    return (1.0f - f) * vmax;
}

void C_RTSAirUnit::UpdateSpeed(std::uint32_t elapsedMs) {
    const float seconds = FrameSeconds(elapsedMs);
    if (m_targetFollowed) {
        // The last two positions of the target are kept. When the object no longer exists both
        // become equal, so the target appears to stand still at its last known place.
        m_targetPrevious = m_targetCurrent;
        if (CRTSBaseObject* object = m_targetObject.Get())
            object->GetPosition(&m_targetCurrent.x, &m_targetCurrent.y, &m_targetCurrent.z);
    }
    m_pathDistance += m_speed * seconds;
    const vector3<float> d = GetPathDirection(m_pathDistance);
    const float length = d.Length();
    const float slope = length > 1e-6f ? d.y / length : 0.0f;
    // The speed closes a fifth of the gap per second. At 50 with a target of 100, a frame of 0.1 s
    // brings it to 51, so slopes are felt gradually.
    m_speed += (SpeedTarget(slope, GetMaxSpeed()) - m_speed) * seconds * 0.2f;
}

void C_RTSAirUnit::UpdateAttitude(std::uint32_t elapsedMs) {
    const float seconds = FrameSeconds(elapsedMs);
    const float a = std::clamp(seconds * 8.0f, 0.0f, 1.0f);
    // The aircraft is drawn towards its path point rather than set on it, which softens the jump
    // when a path is replaced. A frame of 0.025 s closes 20% of the gap; from 0.125 s on it lands
    // on the point.
    SetPosition(GetPathPosition(m_pathDistance) * a + m_position * (1.0f - a), true);

    // The nose points 5 ahead along the path. The side axis is kept horizontal, so this frame has
    // no roll; the bank is added separately. For a vertical path the side axis would vanish, and
    // the fallback stands in.
    const vector3<float> f = FlightUnit(GetPathDirection(m_pathDistance + 5.0f), {0.0f, 0.0f, 1.0f});
    const vector3<float> s = FlightUnit(vector3<float>{f.z, 0.0f, -f.x}, {0.0f, 0.0f, 1.0f});
    const vector3<float> u = FlightUnit(Cross(f, s), {0.0f, 1.0f, 0.0f});
    m_pathFrame = T_Matrix44::Identity();
    m_pathFrame.m11 = s.x, m_pathFrame.m12 = s.y, m_pathFrame.m13 = s.z;
    m_pathFrame.m21 = u.x, m_pathFrame.m22 = u.y, m_pathFrame.m23 = u.z;
    m_pathFrame.m31 = f.x, m_pathFrame.m32 = f.y, m_pathFrame.m33 = f.z;

    float ax, az, bx, bz;
    FlightHeading(GetPathDirection(m_pathDistance + 4.0f), &ax, &az);
    FlightHeading(GetPathDirection(m_pathDistance + 6.0f), &bx, &bz);
    // The cross product of the headings 4 and 6 ahead: the sine of the angle between them. It is
    // positive when the path turns towards the side axis and 0 on a straight.
    const float turn = az * bx - bz * ax;
    const TF_RTSUnit* record = GetRecord();
    const float bankFactor = record ? record->factoralabeo : 0.0f;
    const float bankSpeed = record ? record->velocidadalabeo : 0.0f;
    float e = bankFactor * turn - m_bankAngle;
    // Takes the shorter way round: an error of 4 radians becomes -2.28.
    if (std::fabs(e) > kFlightPi) e = std::copysign(kFlightTwoPi - std::fabs(e), -e);
    m_bankError = std::clamp(e, -5.0f, 5.0f);
    // The bank behaves like a damped spring: the error drives the rate, and the rate drives the
    // angle. The time step is capped at 0.1 s here so that one long frame cannot fling the
    // aircraft over.
    m_bankRate = std::clamp(m_bankError * std::min(seconds, 0.1f) * 50.0f + m_bankRate, -25.0f, 25.0f);
    // Dividing, instead of subtracting a share, keeps the damping from reversing the rate however
    // long the frame is.
    m_bankRate /= 1.0f + 1.5f * seconds;
    m_bankAngle += bankSpeed * m_bankRate * seconds * 0.04f;

    // The frame first, then the roll (the device's product order).
    const _TQUATERNION frame = QuaternionFromColumns(s, u, f);
    const _TQUATERNION roll{0.0f, 0.0f, std::sin(m_bankAngle * 0.5f), std::cos(m_bankAngle * 0.5f)};
    m_rotation = MultiplyQuaternions(roll, frame);
    // Smoothing has two stages: this one follows the computed attitude, and the displayed rotation
    // then follows this one. In a frame of 0.1 s the tactical bomber closes 70% of the gap, the
    // others 20%.
    m_smoothedRotation =
        FlightSlerp(m_smoothedRotation, m_rotation, seconds * (m_unitType == UNIT_TYPE_BOMBER_TACTICAL ? 7.0f : 2.0f));
    // Starts from the rotation the model really has. Up to here m_rotation holds the raw attitude;
    // the next line overwrites it with the displayed one, so without a model the raw value is the
    // starting point.
    const _TQUATERNION shown = m_model ? m_model->GetAffineParts().q : m_rotation;
    m_rotation = FlightSlerp(shown, m_smoothedRotation, seconds * 7.0f);
    if (m_model) m_model->SetRotation(m_rotation);
    SetRotationMatrices(m_rotation);
}

// Expects a unit quaternion: only then is the transpose, written beside the matrix, also its
// inverse. Just the 3 by 3 part of each four-wide array is touched.
void C_RTSAirUnit::SetRotationMatrices(const _TQUATERNION& q) {
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    const float m[9] = {1.0f - 2.0f * (yy + zz), 2.0f * (xy + wz),        2.0f * (xz - wy),
                        2.0f * (xy - wz),        1.0f - 2.0f * (xx + zz), 2.0f * (yz + wx),
                        2.0f * (xz + wy),        2.0f * (yz - wx),        1.0f - 2.0f * (xx + yy)};
    // The qualified name is needed because this class has its own m_rotation, a quaternion, which
    // hides the base's float array.
    float* rotation = C_RTSBaseUnit::m_rotation;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            rotation[r * 4 + c] = m[r * 3 + c];
            m_inverseRotation[c * 4 + r] = m[r * 3 + c];
        }
}

void C_RTSAirUnit::AnimateControlSurfaces(std::uint32_t elapsedMs) {
    const float seconds = FrameSeconds(elapsedMs);
    const auto [heading, pitch] = GetPathTurn(m_pathDistance);
    // The clamp is 135°, beyond the peak of the sine: the rudder reaches its full 0.6 at 90° and
    // eases back to about 0.42 in the sharpest turns.
    const float r = std::clamp(400.0f * heading, -2.3561945f, 2.3561945f);
    m_rudderTarget = kSurfaceLimit * std::sin(r);
    // Ailerons follow the bank error left by UpdateAttitude, not the bank itself, so they return
    // to centre once the wanted bank is reached. An error of 0.2 already gives full deflection.
    m_aileronTarget = kSurfaceLimit * std::clamp(5.0f * m_bankError, -1.0f, 1.0f);
    m_elevatorTarget = std::clamp(300.0f * pitch, -kSurfaceLimit, kSurfaceLimit);
    for (int n = 0; n < 4; ++n) {
        // RotateX adds to a part's present rotation, so last frame's angles are first taken off,
        // then updated and put back on. Changing an angle between the two loops' frames elsewhere
        // would leave the part permanently offset.
        RotateX(-m_rudderAngle, aircraftparts::kRudder + n);
        RotateX(-m_elevatorAngle, aircraftparts::kElevator + n);
        RotateX(-m_aileronAngle, aircraftparts::kRightAileron + n);
        RotateX(-m_aileronAngle, aircraftparts::kLeftAileron + n);
    }
    const float k = std::clamp(seconds * 1.5f, 0.0f, 1.0f);
    m_rudderAngle += (m_rudderTarget - m_rudderAngle) * k;
    m_elevatorAngle += (m_elevatorTarget - m_elevatorAngle) * k;
    m_aileronAngle += (m_aileronTarget - m_aileronAngle) * k;
    for (int n = 0; n < 4; ++n) {
        RotateX(m_rudderAngle, aircraftparts::kRudder + n);
        RotateX(m_elevatorAngle, aircraftparts::kElevator + n);
        RotateX(m_aileronAngle, aircraftparts::kRightAileron + n);
        RotateX(m_aileronAngle, aircraftparts::kLeftAileron + n);
    }
}

// ---- Bomb bay and door

bool C_RTSAirUnit::OpenBombBay() {
    if (!GetPart(aircraftparts::kLeftBayDoor) || !GetPart(aircraftparts::kRightBayDoor)) return false;
    // m_bayOpen means fully open, as AnimateBombBay sets it only at the end of the swing. An order
    // to open during closing is accepted and reverses the doors.
    if (m_bayOpen || m_bayOpening) return false;
    m_bayOpening = true;
    m_bayClosing = false;
    return true;
}

bool C_RTSAirUnit::CloseBombBay() {
    if (!GetPart(aircraftparts::kLeftBayDoor) || !GetPart(aircraftparts::kRightBayDoor)) return false;
    // Closing is accepted only from fully open; during the opening swing the call returns false
    // and the doors carry on. The open flag drops at once, not when the doors meet.
    if (!m_bayOpen || m_bayClosing) return false;
    m_bayClosing = true;
    m_bayOpening = false;
    m_bayOpen = false;
    return true;
}

bool C_RTSAirUnit::OpenDoor() {
    // The door keeps the same rules as the bay, with one part instead of a pair; a model without
    // it returns false and no flag changes.
    if (!GetPart(aircraftparts::kDoor) || m_doorOpen || m_doorOpening) return false;
    m_doorOpening = true;
    m_doorClosing = false;
    return true;
}

bool C_RTSAirUnit::CloseDoor() {
    if (!GetPart(aircraftparts::kDoor) || !m_doorOpen || m_doorClosing) return false;
    m_doorClosing = true;
    m_doorOpening = false;
    m_doorOpen = false;
    return true;
}

void C_RTSAirUnit::AnimateBombBay(std::uint32_t elapsedMs) {
    if (m_flightPhase == ACTION_FALLING) return;
    if (!m_bayOpening && !m_bayClosing) return;
    if (!GetPart(aircraftparts::kLeftBayDoor) || !GetPart(aircraftparts::kRightBayDoor)) return;
    // The right door alone is measured; the left ones turn by the same step with the opposite
    // sign.
    const float right = GetPartAngles(aircraftparts::kRightBayDoor).z;
    float a = FrameSeconds(elapsedMs) * kDoorSwing;
    // The doors swing 90° and stop there; the closing ones stop at 0.
    a = m_bayOpening ? std::min(a, kFlightPi * 0.5f - right) : std::min(a, right);
    // A door that has come to rest a rounding error past its stop would give a negative step and
    // swing back.
    if (a < 0.0f) a = 0.0f;
    const float sign = m_bayOpening ? 1.0f : -1.0f;
    for (int n = 0; n < aircraftparts::kBayDoors; ++n) {
        RotateZ(-sign * a, aircraftparts::kLeftBayDoor + n);
        RotateZ(sign * a, aircraftparts::kRightBayDoor + n);
    }
    const float now = GetPartAngles(aircraftparts::kRightBayDoor).z;
    // The angle is read again after turning and compared with a tolerance, as sums of float steps
    // seldom hit the stop exactly. A closed door may also read just under a full turn, hence the
    // second test for closing.
    if (m_bayOpening && std::fabs(now - kFlightPi * 0.5f) < kAngleEpsilon) {
        m_bayOpen = true;
        m_bayOpening = false;
    } else if (m_bayClosing && (now < kAngleEpsilon || now > kFlightTwoPi - kAngleEpsilon)) {
        m_bayOpen = false;
        m_bayClosing = false;
    }
}

void C_RTSAirUnit::AnimateDoor(std::uint32_t elapsedMs) {
    if (m_flightPhase == ACTION_FALLING || !GetPart(aircraftparts::kDoor)) return;
    if (!m_doorOpening && !m_doorClosing) return;
    float angle = GetPartAngles(aircraftparts::kDoor).x;
    float a = FrameSeconds(elapsedMs) * kDoorSwing;
    if (m_doorOpening) {
        // Down from a full turn to three quarters.
        if (angle < kAngleEpsilon) angle = kFlightTwoPi;
        // A closed door reads 0, which counts as a full turn; left at 0 the remaining swing would
        // be negative and the clamp would hold the door shut.
        a = std::clamp(angle - kDoorOpenAngle, 0.0f, a);
        RotateX(-a, aircraftparts::kDoor);
        if (std::fabs(GetPartAngles(aircraftparts::kDoor).x - kDoorOpenAngle) < kAngleEpsilon) {
            m_doorOpen = true;
            m_doorOpening = false;
        }
    } else {
        // Closing turns the door back up to the full turn: from 4.71 there is 1.57 left, and the
        // last step is cut to what remains.
        a = std::clamp(kFlightTwoPi - angle, 0.0f, a);
        RotateX(a, aircraftparts::kDoor);
        const float now = GetPartAngles(aircraftparts::kDoor).x;
        if (now < kAngleEpsilon || now > kFlightTwoPi - kAngleEpsilon) {
            m_doorOpen = false;
            m_doorClosing = false;
        }
    }
}

// ---- Damage, fall and crash

void C_RTSAirUnit::UpdateDamage(std::uint32_t elapsedMs) {
    (void)elapsedMs;
    if (m_engineCount != 0 && m_life < kDamagedLife) {
        bool burning = false;
        for (int n = 0; n < m_engineCount && n < 4; ++n) burning = burning || m_engineBurning[static_cast<std::size_t>(n)];
        // One damaged engine is enough: further smoke starts only if none is burning yet.
        if (!burning) {
            StartEngineDamage(static_cast<int>(m_randomizer.Mix() % static_cast<std::uint32_t>(m_engineCount)), kSmokeEffect);
            // The voice line needs a living player unit, a one in four chance and combat within
            // the last five seconds. The tests run in this order, so the random number is drawn
            // only for living player units.
            if (IsPlayerUnit() && m_life > 0.0f && (m_randomizer.Mix() & 3u) == 0 &&
                m_timeStamps.InCombatWithin(Now(), 5000))
                RTSUnitSounds::PlayLocalVoice(*this, 736, -1);
        }
    }
    if (m_life <= 0.0f) ShootDown();
}

void C_RTSAirUnit::RestartRouteHere() {
    FreezeTargetPath();
    // A tactical bomber in its dive or pull-out keeps its path and its place on it, so it is not
    // sent off on a new course close to the ground; others restart from where they are.
    const bool keepsDive = m_unitType == UNIT_TYPE_BOMBER_TACTICAL &&
                           (m_flightPhase == ACTION_ATTACK || m_flightPhase == ACTION_PULL_OUT);
    if (!keepsDive) {
        RestartPathHere(m_path);
        m_path.RecalculateMapping();
        m_pathDistance = 0.0f;
    }
    m_engaged = false;
    m_phaseDistance = m_path.GetMaxParameter();
    m_flightPhase = ACTION_ROUTE;
}

bool C_RTSAirUnit::ShootDown() {
    // UpdateDamage calls this on each frame with no life left, so the flag makes the fall start
    // once.
    if (m_shotDown) return false;
    m_shotDown = true;
    if (m_flightPhase != ACTION_FALLING) {
        RestartRouteHere();
        RTSUnitSounds::PlayLocalVoice(*this, 743, 745);
    }
    // Read after RestartRouteHere, which may reset path and distance, and before the nodes are
    // cleared.
    const vector3<float> p = GetPathPosition(m_pathDistance);
    const vector3<float> v = GetPathDirection(m_pathDistance);
    m_path.m_nodes.clear();
    m_path.m_nodes.emplace_back(p, v, 150.0f, 0.0f);
    vector3<float> w{-v.z, 0.0f, v.x};
    w.SafeNormalize();
    const float l = m_randomizer.GetRandomFloat(600.0f, 1100.0f);
    // The sideways drift is a random share of the distance ahead: with l = 800 and a draw of 500
    // it is 400.
    const float m = m_randomizer.GetRandomFloat(0.0f, 1000.0f) * l * 0.001f;
    vector3<float> crash = p + v * l + w * m;
    // The end lies 80 below the terrain so that the path must cross the surface, where
    // ControlCollisions detects it.
    crash.y = C_Mapa::GetInstancePtr()->GetTerrainHeight(crash.x, crash.z) - 80.0f;
    m_path.m_nodes.emplace_back(crash, vector3<float>{v.x, v.y - 50.0f, v.z}, 0.0f, 150.0f);
    m_path.RecalculateMapping();
    m_pathDistance = 0.0f;
    m_phaseDistance = kFallPhaseDistance;
    m_flightPhase = ACTION_FALLING;
    for (int n = 0; n < m_engineCount; ++n) StartEngineDamage(n, kFireEffect);
    ReleaseEngineSound();
    const int handle = RTSUnitSounds::Sounds().StartLoop(kFallSound, m_position, 1.0f);
    m_fallSound = handle > 0 ? handle : -1;
    return true;
}

bool C_RTSAirUnit::ControlCollisions() {
    if (m_flightPhase != ACTION_FALLING) return false;
    CProfileScope scope("Control Colisiones Unidades Aéreas");
    vector3<float> p = GetPathPosition(m_pathDistance);
    const vector3<float> v = GetPathDirection(m_pathDistance);
    const C_Mapa* map = C_Mapa::GetInstancePtr();
    const float g = map->GetTerrainHeight(p.x, p.z);
    const float h = map->GetWaterHeight();
    // The fall goes on while the aircraft is at or above both ground and water.
    if (p.y >= g && p.y >= h) return false;
    if (m_fallSound > 0) RTSUnitSounds::Sounds().StopLoop(m_fallSound);
    m_fallSound = -1;
    IRTSUnitSounds& sounds = RTSUnitSounds::Sounds();
    // It is a splash only where the water stands above the ground; over dry land higher than the
    // water level the crash branch runs.
    const bool inWater = h > p.y && h > g;
    if (inWater) {
        p.y = h - 0.5f;
        for (int i = 0; i < 10; ++i) {
            const float dx = static_cast<float>(m_randomizer.Mix()) / 4294967296.0f * 20.0f - 10.0f;
            const float dz = static_cast<float>(m_randomizer.Mix()) / 4294967296.0f * 20.0f - 10.0f;
            const vector3<float> at{p.x + dx, h, p.z + dz};
            if (CVisualEffectsManager::IsCreated()) {
                CreateVisualEffect(-1, 3, at, vector3<float>{}, vector3<float>{}, vector3<float>{}, vector3<float>{}, 10,
                                   1.0f, 0xFFFFFFFFu, this);
                CreateVisualEffect(-1, 4, at, vector3<float>{v.x, -v.y, v.z}, vector3<float>{}, vector3<float>{},
                                   vector3<float>{}, 5, 1.0f, 0xFFFFFFFFu, this);
            }
        }
        sounds.PlaySound3D(50 + static_cast<int>(m_randomizer.Mix() % 3), p);
        sounds.PlaySound3D((m_randomizer.Mix() & 1u) ? 8 : 7, p);
    } else {
        p.y = g;
        for (int i = 0; i < 5; ++i) {
            T_ExplosionRequest request;
            // The blasts are strung along the flight direction, at 0, 7, 14, 21 and 28 times v,
            // each shifted by up to 5 in x and z.
            request.position = p + v * (7.0f * static_cast<float>(i));
            request.position.x += m_randomizer.GetRandomFloat(-5.0f, 5.0f);
            request.position.z += m_randomizer.GetRandomFloat(-5.0f, 5.0f);
            request.kind = kCrashExplosion;
            if (CVisualEffectsManager::IsCreated()) CVisualEffectsManager::GetInstancePtr()->CreateExplosion(request);
        }
    }
    SetPosition(p, false);
    if (const TF_RTSUnit* record = GetRecord())
        CRTSPhysicElementsManager::GetInstancePtr()->CreateElements(1, record->idPEGroup, p, v, 0.0f, GetMaxSpeed(),
                                                                    record->dimz * 0.1f, inWater ? 1 : 0);
    Destroy(true);
    return true;
}

bool C_RTSAirUnit::Destroy(bool fromDamage) {
    // The base class decides whether the unit can be destroyed; on false nothing here is touched,
    // so the clean-up is not repeated.
    if (!C_RTSBaseUnit::Destroy(fromDamage)) return false;
    // A unit destroyed without having fallen is put back on a plain route first; after a crash the
    // falling path and phase stay as they are.
    if (m_flightPhase != ACTION_FALLING) RestartRouteHere();
    ReleaseEngineSound();
    SwitchCameraFromLeavingAircraft(*this);
    StopEngineEffects();
    StopEngineDamage();
    StopWingTrails();
    Show(false);
    if (m_unitType == UNIT_TYPE_AIR_TRANSPORT) KillParatroopersAboard();
    RTSTerrainWorld::Get()->AirOrNavalUnitLeft(this);
    if (m_army) m_army->RemoveUnit(GetId());
    return true;
}

void C_RTSAirUnit::OnPopGoal(const AI::Goal& goal) {
    C_RTSBaseUnit::OnPopGoal(goal);
    // A parallel goal ending does not disturb the flight, and neither a fall nor the way out may
    // be cut short by a new path.
    if (goal.parallel || m_flightPhase == ACTION_FALLING || m_flightPhase == ACTION_LEAVING) return;
    const int phase = m_flightPhase;
    RestartRouteHere();
    // RestartRouteHere sets the route phase, so the earlier one is put back; it now ends at the
    // path's full length.
    m_flightPhase = phase;
}
