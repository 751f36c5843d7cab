// How a vehicle drives along its path: speed control, turning, reversing and braking, and its
// footprint on the map grid.
#include <algorithm>
#include <cmath>

#include "Comun/FixedDataManager.h"
#include "Engine/Scene/DynamicObject.h"
#include "Rts/Mapa.h"
#include "Rts/ObjectManager.h"
#include "Rts/UnitStatus.h"
#include "Rts/VehicleUnit.h"

namespace {
constexpr float kVehicleHalfPi = 1.5707963f;
constexpr float kVehicleQuarterPi = 0.7853982f;
// Further off than 120 degrees a vehicle under fire backs up instead of turning round.
constexpr float kVehicleReverseAngle = 2.0943952f;
// A static gun turns first when its waypoint is more than 15 degrees off.
constexpr float kVehicleStaticGunTurn = 0.2617994f;
constexpr std::uint32_t kVehicleCombatWindowMs = 5000;

// Headings count from +z towards +x within 0..2 pi: a point due +x gives pi / 2, one due -x gives
// 3 pi / 2.
float VehicleHeadingTo(const vector3<float>& from, const vector3<float>& to) {
    float a = std::atan2(to.x - from.x, to.z - from.z);
    if (a < 0.0f) a += 6.2831853f;
    return a;
}
}  // namespace

// Moves the speed towards target by at most one step's worth, and min or max stops it from
// overshooting. From 2 to 10 with accel 4 over half a second gives 4.
float C_RTSVehicleUnit::DriveSpeed(float speedNow, float target, float accel, float decel, bool backwards,
                                   float seconds) {
    if (!backwards) {
        // Rolling backwards while asked to go forwards is braking, so decel applies until the
        // speed reaches 0.
        if (target > speedNow) return std::min(target, speedNow + seconds * (speedNow < 0.0f && target > 0.0f ? decel : accel));
        return std::max(target, speedNow - seconds * decel);
    }
    // The mirror case: when backing up, a more negative speed is the faster one.
    if (speedNow > target) return std::max(target, speedNow - seconds * (speedNow > 0.0f && target < 0.0f ? decel : accel));
    return std::min(target, speedNow + seconds * decel);
}

// Equal steps in and out mean a straight run: (4,4), (5,4), (6,4) is straight, while ending at
// (6,5) is not. The first and last cells count as not straight, so a vehicle also slows for the
// path's end.
bool C_RTSVehicleUnit::PathRunsStraightAt(std::size_t index) const {
    if (!path || index == 0 || index + 1 >= path->cells.size()) return false;
    const T_MpPto& a = path->cells[index - 1];
    const T_MpPto& b = path->cells[index];
    const T_MpPto& c = path->cells[index + 1];
    return b.x - a.x == c.x - b.x && b.z - a.z == c.z - b.z;
}

bool C_RTSVehicleUnit::IsInWater() const { return IsAmphibiousInWater(); }

// Works out a target speed, cuts it for corners, misalignment, braking distance, water and giving
// way, then lets DriveSpeed approach it and moves the vehicle along its present heading. The turn
// itself happens in TurnStep, from the wantedHeading left here.
void C_RTSVehicleUnit::MoveStep(std::uint32_t elapsedMs) {
    const float dt = static_cast<float>(elapsedMs) * 0.001f;
    frameSeconds = dt;
    UpdateEngineSound();
    const float remaining = path ? GetRemainingPathLength() : 0.0f;
    if (path && pathLength > 0.0f)
        pathProgress = std::clamp(1.0f - std::sqrt(std::max(remaining, 0.0f) / pathLength), 0.0f, 1.0f);
    const float desired = VehicleHeadingTo(m_position, nextPoint);
    float diff = WrapSigned(m_heading - desired);
    float absDiff = std::fabs(diff);

    if (!path || remaining < kStopDistance) {
        speed = 0.0f;
        m_velocity = vector3<float>{};
    } else {
        float previous = speed;
        const float maxSpeed = GetMaxSpeed();
        float accel = 0.5f * maxSpeed;
        float decel = 2.0f * maxSpeed;
        float target = IsMarchingInFormation() ? GetFormationSpeed(maxSpeed) : maxSpeed;

        // Slow down for the corner at the waypoint: only where the path turns (a path runs
        // cell by cell, and a straight run has a waypoint every metre), and never above the
        // vehicle's own speed.
        const float dx = nextPoint.x - m_position.x, dz = nextPoint.z - m_position.z;
        const float d2 = dx * dx + dz * dz;
        const std::size_t here = static_cast<std::size_t>(std::max(waypointIndex, 0));
        // 9 is 3 metres squared, which spares a square root.
        if (d2 < 9.0f && !PathRunsStraightAt(here)) {
            float t = d2 / 9.0f;
            const std::size_t following = here + 1;
            if (following < path->cells.size()) {
                const T_MpPto c = path->cells[following];
                const vector3<float> centre{static_cast<float>(c.x) + 0.5f, 0.0f, static_cast<float>(c.z) + 0.5f};
                const float turn = std::fabs(WrapSigned(m_partAngles[0].y - VehicleHeadingTo(nextPoint, centre)));
                // A right-angle turn gives t 0.5 and so a target of about 4.17; the sharper the
                // turn, the slower the approach.
                if (turn < kPi) t = 1.0f - turn / kPi;
            }
            // The floor keeps the vehicle rolling even through a full about-turn.
            t = std::max(t, 0.1f);
            target = std::min(target, t * 8.333334f);
            if (speed > 4.166667f) accel *= t / (speed * 0.12f);
            decel /= std::max(t, 0.5f);
        }

        reversing = false;
        if (IsStaticGunType(m_unitType)) {
            if (remaining < 25.0f && absDiff > kVehicleStaticGunTurn) {
                // previous is cleared too, because it is stored in m_velocity below and handed to
                // the drive effects.
                accel = speed = previous = 0.0f;
            } else {
                accel = 0.5f * maxSpeed;
            }
        } else if (absDiff > kVehicleHalfPi) {
            // u grows from 1 at 90 degrees off to 2 at 180. At 135 degrees it is 1.5, so a vehicle
            // towing a gun backs up only when less than 150 metres remain, and others when less
            // than 2400 do, unless they are under fire.
            const float u = 1.0f + (absDiff - kVehicleHalfPi) * 2.0f / kPi;
            const bool towing = (m_unitType == UNIT_TYPE_TRANSPORT || m_unitType == UNIT_TYPE_SUPPLY) && IsTowingGun();
            const float limit = u * (towing ? 100.0f : 1600.0f);
            const bool underFire = GetTimeStamps().InCombatWithin(Now(), kVehicleCombatWindowMs);
            reversing = (absDiff > kVehicleReverseAngle && underFire) || limit > remaining;
        }
        if (reversing) {
            target *= -0.5f;
            // In reverse the tail must point at the waypoint, so the error is measured half a turn
            // round: 180 degrees off becomes 0.
            diff = WrapSigned(m_heading + kPi - desired);
            absDiff = std::fabs(diff);
        }
        float heading = desired;
        if (reversing) {
            heading = std::fmod(desired + kPi, kTwoPi);
            if (heading < 0.0f) heading += kTwoPi;
        }
        wantedHeading = heading;

        // Almost no way forward until the heading comes within 45 degrees.
        const float k = (kVehicleQuarterPi - absDiff) * 4.0f / kPi;
        // Dead ahead gives f 1, 22.5 degrees off gives 0.25. From 45 degrees k is zero or
        // negative, and squaring it would wrongly raise the speed again, hence the test before the
        // square.
        const float f = k <= 1e-4f ? 1e-4f : k * k;
        decel = std::min(1.0f / f, 1.0f) * decel * 0.5f;
        target *= f;
        accel *= f;

        float braking = f * f * 12.25f;
        if (reversing) braking *= 0.5f;
        // Within the braking distance the target falls with the square root of what is left: at f
        // 1 that distance is 12.25, and with a quarter of it remaining the target is halved.
        if (braking > remaining) target = std::sqrt(remaining / braking) * target;

        if (IsInWater()) {
            accel *= 0.5f;
            target *= 0.5f;
        }

        // Set before GiveWayStep and tested after it, so the halt decision sees whatever value
        // that call leaves.
        wantedSpeed = GetSpeed();
        GiveWayStep();
        if (waiting) {
            if (Now() - waitStart > waitMs)
                waiting = false;
            else
                target = 0.0f;
        }

        // Giving way halts at once: the others plan around a unit that stands.
        const bool halted = (waiting || wantedSpeed <= 0.0f) && path != nullptr;
        speed = halted ? 0.0f : DriveSpeed(speed, target, accel, decel, reversing, dt);
        // Not a velocity vector: x holds the target speed, y the speed before this step and z the
        // turn rate that TurnStep writes.
        m_velocity = vector3<float>{target, previous, m_velocity.z};

        if (path && (speed != 0.0f || std::fabs(yaw - m_heading) >= 1e-5f)) {
            // The footprint is lifted before the position changes and put back after it, so the
            // cells cleared are those of the old position.
            SetOnMap(false);
            vector3<float> step{std::sin(m_heading) * speed * dt, 0.0f, std::cos(m_heading) * speed * dt};
            if (IsClient()) {
                // The pull towards the server's position grows over the first second of
                // networkAge. At full strength a gap of 2 metres closes by 0.06 in a step of 0.1
                // seconds.
                const float a = std::clamp(networkAge, 0.0f, 1.0f);
                step = step + (networkPosition - m_position) * (0.3f * a * dt);
                networkAge += dt;
            }
            const float toNextX = nextPoint.x - m_position.x, toNextZ = nextPoint.z - m_position.z;
            const float stepLength = std::sqrt(step.x * step.x + step.z * step.z);
            const vector3<float> before = m_position;
            // A step that would pass the waypoint stops a tenth of a step short of it, keeping the
            // current height.
            if (stepLength > std::sqrt(toNextX * toNextX + toNextZ * toNextZ)) {
                vector3<float> at = nextPoint - step * 0.1f;
                at.y = m_position.y;
                SetPosition(at);
            } else {
                MoveBy(step);
            }
            // The server position is carried along by the distance really moved, so local driving
            // does not alter the gap to be closed.
            if (IsClient()) networkPosition = networkPosition + (m_position - before);
            SetOnMap(true);
            UpdateDriveEffects(previous);
            SpinWheels(diff, 0.0f);
            Control_Giro_Cadenas(0.0f);
        }
    }

    // Dust follows speed in either direction, and dustRunning makes StopDust run once per stop.
    if (std::fabs(speed) > 1.3f) {
        UpdateDust();
        dustRunning = true;
    } else if (dustRunning) {
        StopDust();
        dustRunning = false;
    }
}

void C_RTSVehicleUnit::TurnStep(float seconds) {
    frameSeconds = seconds;
    UpdateModelHeading();
    const float before = m_heading;
    C_RTSTerrainUnit::TurnStep(seconds);
    m_partAngles[0].y = m_heading;
    // Positive when the heading decreased; WrapSigned keeps a turn across 0 from reading as nearly
    // a full circle.
    const float turned = WrapSigned(before - m_heading);
    const float d = WrapSigned(yaw - wantedHeading);
    if (std::fabs(d) >= 1e-5f) {
        SpinWheels(d, turned);
        Control_Giro_Cadenas(d < 0.0f ? -1.0f : 1.0f);
    }
    m_velocity.z = seconds > 0.0f ? turned / seconds : 0.0f;
    if (std::fabs(turned) >= 1e-5f) {
        _TQUATERNION turn;
        turn.FromAxisAngle(vector3<float>{0.0f, 1.0f, 0.0f}, -turned);
        // Both orientations get the same turn, so a difference between the hull and its target is
        // not disturbed by steering.
        hullOrientation = QuatProduct(turn, hullOrientation);
        hullTargetOrientation = QuatProduct(turn, hullTargetOrientation);
    }
    if (m_model) m_model->SetRotation(hullOrientation);
}

// A path or motion counts only in states that may move, a yaw error only in states that may
// rotate. State 7 allows rotation alone, so a path by itself does not set the flag there.
void C_RTSVehicleUnit::UpdateModelHeading() {
    const T_UnitStatus* status = T_UnitStatus::GetInstancePtr();
    headingChanged = (status->IsRotationActivated(m_state) && std::fabs(yaw - wantedHeading) >= 1e-5f) ||
                     (status->IsMoveActivated(m_state) && (IsMoving() || path != nullptr));
    m_partAngles[0].y = m_heading;
}

void C_RTSVehicleUnit::SetOnMap(bool on) { C_RTSTerrainUnit::SetOnMap(on); }
