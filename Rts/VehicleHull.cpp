// The vehicle's hull following the ground, its rocking chassis, wheels, steering, suspension and
// tracks.
#include <algorithm>
#include <cmath>

#include "Comun/FixedDataManager.h"
#include "Engine/Scene/DynamicMeshObject.h"
#include "Rts/Mapa.h"
#include "Rts/MapCell.h"
#include "Rts/VehicleUnit.h"
#include "Services/Log.h"
#include "Rts/SingledOutIds.h"

using namespace vehicleparts;

namespace {
// One tolerance serves for distances, angles in radians and quaternion components alike.
constexpr float kHullEpsilon = 1e-5f;
// Contact points whose heights differ by more than this are evened out.
constexpr float kHullStepHeight = 5.0f;
constexpr float kHullTwoPi = 6.2831853f;
constexpr int kHullModelKeepsBlend = unit_ids::kSteadyBlendVehicle;

// A vector of almost no length gives the zero vector instead of a division by zero. FollowTerrain
// relies on this: it tests the length of its axes to spot contact points that span no plane.
vector3<float> HullNormalized(const vector3<float>& v) {
    const float l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return l > 1e-12f ? vector3<float>{v.x / l, v.y / l, v.z / l} : vector3<float>{};
}

vector3<float> HullCross(const vector3<float>& a, const vector3<float>& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float HullLength2(const vector3<float>& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }

// Compares component by component, so q and -q count as different although they turn the hull the
// same way.
bool HullSameRotation(const _TQUATERNION& a, const _TQUATERNION& b) {
    return std::fabs(a.x - b.x) < kHullEpsilon && std::fabs(a.y - b.y) < kHullEpsilon &&
           std::fabs(a.z - b.z) < kHullEpsilon && std::fabs(a.w - b.w) < kHullEpsilon;
}

// A part's own turn (the convention the unit's part angles use: half-angle -a/2).
_TQUATERNION HullPartRotation(const vector3<float>& axis, float angle) {
    _TQUATERNION q;
    q.FromAxisAngle(axis, -angle);
    return q;
}

// std::fmod keeps the sign of its argument, hence the added turn: -0.5 becomes about 5.78.
float HullWrapPositive(float a) {
    a = std::fmod(a, kHullTwoPi);
    return a < 0.0f ? a + kHullTwoPi : a;
}

// Stops at the target instead of passing it, as long as the step is not negative. The direction
// comes from the target, not from the sign of the step.
float HullMoveToward(float value, float target, float step) {
    if (value < target) return std::min(target, value + step);
    return std::max(target, value - step);
}
}  // namespace

// ---- Ground contact

void C_RTSVehicleUnit::FootprintCorners(vector3<float> corners[4]) const {
    // A unit without a record stands on a square of side 1.
    const float hx = m_record ? m_record->sdimx * 0.5f : 0.5f;
    const float hz = m_record ? m_record->sdimz * 0.5f : 0.5f;
    const float c = std::cos(m_heading), s = std::sin(m_heading);
    // At heading 0 right is +x and forward is +z.
    const vector3<float> right{c, 0.0f, -s}, forward{s, 0.0f, c};
    // The order is left front, right front, left rear, right rear, the same as FollowTerrain uses
    // for its contact points.
    const float xs[4] = {-hx, hx, -hx, hx}, zs[4] = {hz, hz, -hz, -hz};
    for (int i = 0; i < 4; ++i) corners[i] = m_position + right * xs[i] + forward * zs[i];
}

// Works out where the hull should rest and stores it in hullTargetOrientation and targetHeight;
// SmoothHull does the moving. It takes four contact points, puts them on the ground or the water,
// evens them out and builds the hull's axes from them.
void C_RTSVehicleUnit::FollowTerrain(bool force) {
    const bool turned = std::fabs(yaw - m_heading) >= kHullEpsilon;
    const vector3<float> d = m_position - m_previousPosition;
    const bool displaced = std::fabs(d.x) >= kHullEpsilon || std::fabs(d.y) >= kHullEpsilon || std::fabs(d.z) >= kHullEpsilon;
    if (!force && !turned && !displaced && !groundMoved) return;
    groundMoved = false;
    // Kept to see at the end whether the target really changed; only then may the blend time start
    // again.
    const _TQUATERNION before = hullTargetOrientation;

    // LF, RF, LR, RR.
    vector3<float> p[4];
    int kind = contactKind;
    bool corners = IsDestroyed() || !m_model;
    if (!corners) {
        int parts[4] = {-1, -1, -1, -1};
        switch (kind) {
        case 1: {
            // The rear contacts are the last wheel pair: with three pairs this is 2, so LEFT_WHEEL
            // + 2 and RIGHT_WHEEL + 2.
            const int last = wheelPairs > 0 ? wheelPairs - 1 : 0;
            parts[0] = LEFT_WHEEL, parts[1] = RIGHT_WHEEL, parts[2] = LEFT_WHEEL + last, parts[3] = RIGHT_WHEEL + last;
            break;
        }
        case 2:
            parts[0] = LEFT_TRACK_FRONT, parts[1] = RIGHT_TRACK_FRONT, parts[2] = LEFT_TRACK_REAR, parts[3] = RIGHT_TRACK_REAR;
            break;
        case 3:
            parts[0] = LEFT_WHEEL, parts[1] = RIGHT_WHEEL, parts[2] = LEFT_TRACK_REAR, parts[3] = RIGHT_TRACK_REAR;
            break;
        case 4:
            parts[0] = LEFT_WHEEL, parts[1] = RIGHT_WHEEL, parts[2] = LEFT_ANCHOR, parts[3] = RIGHT_ANCHOR;
            break;
        // With any other kind a living vehicle with a model keeps its old targets.
        default:
            return;
        }
        // One missing part is enough to drop the part positions: the footprint corners then
        // replace all four points, so the two sources are not mixed.
        for (int i = 0; i < 4 && !corners; ++i) {
            if (!GetPart(parts[i])) corners = true;
            else p[i] = PartWorldPosition(parts[i]);
        }
    }
    if (corners) {
        FootprintCorners(p);
        // The corners have no anchors behind them, so a gun falls back to the four-point method
        // below.
        if (kind == 4) kind = 0;
    }
    const C_Mapa* map = C_Mapa::GetInstancePtr();
    auto ground = [map](const vector3<float>& v) { return map->GetTerrainHeight(v.x, v.z); };

    if (kind == 4) {
        // A towed gun stands on its two wheels and the middle of its two anchors.
        for (auto& v : p) v.y = ground(v);
        vector3<float> mid = (p[2] + p[3]) * 0.5f;
        mid.y = (p[2].y + p[3].y) * 0.5f;
        vector3<float> up = HullNormalized(HullCross(p[0] - p[1], mid - p[1]));
        // The sign of the cross product depends on the order of the points; the hull must not end
        // up upside down.
        if (up.y < 0.0f) up = up * -1.0f;
        const vector3<float> x = HullNormalized(p[1] - p[0]);
        const vector3<float> z = HullNormalized(HullCross(x, up));
        // If the points span no plane, one of the axes is zero and the last good orientation
        // stays.
        if (HullLength2(up) > 0.0f && HullLength2(x) > 0.0f && HullLength2(z) > 0.0f)
            hullTargetOrientation = QuaternionFromColumns(x, up, z);
        // The height comes from the wheels alone; the anchors only set the tilt.
        targetHeight = (p[0].y + p[1].y) * 0.5f;
    } else {
        // The width is measured before the points drop to the ground, so the slope does not
        // stretch it. It later gives the length of the edge that is rebuilt.
        const float w = std::max(std::sqrt(HullLength2(p[1] - p[0])), std::sqrt(HullLength2(p[3] - p[2])));
        // The two side middles get ground heights of their own. They form a third line across the
        // hull, which decides below whether the front or the rear edge sets the tilt.
        vector3<float> leftMid = (p[0] + p[2]) * 0.5f, rightMid = (p[1] + p[3]) * 0.5f;
        for (auto& v : p) v.y = ground(v);
        leftMid.y = ground(leftMid);
        rightMid.y = ground(rightMid);
        if (IsAmphibious()) {
            if (speed == 0.0f) {
                const float top = m_record ? m_record->dimy * 0.05f : 0.0f;
                for (float& o : waterRock) {
                    float r = top > 0.0f ? m_randomizer.GetRandomFloat(0.0f, top) : 0.0f;
                    // Each new draw takes the opposite sign of the old offset and is averaged with
                    // it, so the hull sways to and fro. With top 0.1, an offset of 0.04 and a draw
                    // of 0.06 give (-0.06 - 0.04) / 2 = -0.05.
                    if (o >= 0.0f) r = -r;
                    o = (r - o) * 0.5f;
                }
            } else {
                waterRock[0] = waterRock[1] = 0.0f;
            }
            // Diagonally opposite corners get opposite offsets, so they tilt the hull without
            // shifting its middle; lift then moves the whole hull. Offsets 0.05 and 0.02 give a
            // lift of 0.1 and corners at -0.05, -0.08, -0.12 and -0.15 from the base.
            const float o0 = waterRock[0], o1 = waterRock[1];
            const float lift = 2.0f * (o1 > 0.0f ? std::max(o0, o1) : std::min(o0, o1));
            // Afloat, the contact height lies half of dimy below the water. A corner over higher
            // ground rests on that ground instead, which lets the hull climb a bank.
            const float base = map->GetWaterHeight() - (m_record ? m_record->dimy * 0.5f : 0.0f);
            if (!IsDestroyed()) {
                p[0].y = std::max(p[0].y, base + o0 - lift);
                p[1].y = std::max(p[1].y, base + o1 - lift);
                p[2].y = std::max(p[2].y, base - o1 - lift);
                p[3].y = std::max(p[3].y, base - o0 - lift);
            } else if (m_position.y - ground(m_position) > (m_record ? m_record->dimy : 0.0f)) {
                // A wreck sways about the ground heights, not the water line, and only while it is
                // higher above the ground than its dimy.
                p[0].y += o0 - lift;
                p[1].y += o1 - lift;
                p[2].y -= o1 + lift;
                p[3].y -= o0 + lift;
            }
            // The ground under the middles may lie deep under water, so their heights are taken
            // from the corners again.
            leftMid.y = (p[0].y + p[2].y) * 0.5f;
            rightMid.y = (p[1].y + p[3].y) * 0.5f;
        }
        // Even out steps too high for a hull to bridge.
        auto lift = [](vector3<float>& a, vector3<float>& b) {
            // Heights 2 and 8 both become 8, while 2 and 6 are left as a real tilt.
            if (std::fabs(a.y - b.y) > kHullStepHeight) a.y = b.y = std::max(a.y, b.y);
        };
        lift(p[0], p[1]);
        lift(p[2], p[3]);
        const float frontLow = std::min(p[0].y, p[1].y), rearLow = std::min(p[2].y, p[3].y);
        // The axles are compared by their lower corners, and the lower axle is raised flat: front
        // 1 and 2 against rear 9 and 10 puts both front points at 9.
        if (std::fabs(frontLow - rearLow) > kHullStepHeight) {
            if (frontLow < rearLow) p[0].y = p[1].y = rearLow;
            else p[2].y = p[3].y = frontLow;
        }
        lift(leftMid, rightMid);

        const vector3<float> f = HullNormalized(p[1] - p[0]);
        const vector3<float> r = HullNormalized(p[3] - p[2]);
        const vector3<float> m = HullNormalized(rightMid - leftMid);
        // Squared distance between directions: the edge whose slope is closer to the middle line
        // carries the hull.
        const float eF = HullLength2(m - f), eR = HullLength2(m - r);
        // The margin of 0.01 favours the edge used last time, so that nearly equal edges do not
        // make the hull flicker. With eF 0.030 and eR 0.025 the front stays if it was kept, and
        // the rear stays if it was.
        const bool rearCarries = frontEdgeKept ? eR < eF - 0.01f : eR - 0.01f < eF;
        frontEdgeKept = !rearCarries;
        if (rearCarries) {
            // The front edge is rebuilt parallel to the rear one, starting from the side that is
            // lower at the rear.
            if (p[3].y > p[2].y) {
                const float old = p[1].y;
                p[1] = p[0] + r * w;
                // If the rebuilt end falls below its old height, the whole edge rises by the
                // difference, which keeps its slope. With p[0] at 1, a rise of 0.5 and an old p[1]
                // at 2, the edge ends at 1.5 and 2.
                if (old > p[1].y) p[0].y += old - p[1].y, p[1].y = old;
            } else {
                const float old = p[0].y;
                p[0] = p[1] - r * w;
                if (old > p[0].y) p[1].y += old - p[0].y, p[0].y = old;
            }
        } else {
            // The same with front and rear exchanged.
            if (p[1].y > p[0].y) {
                const float old = p[3].y;
                p[3] = p[2] + f * w;
                if (old > p[3].y) p[2].y += old - p[3].y, p[3].y = old;
            } else {
                const float old = p[2].y;
                p[2] = p[3] - f * w;
                if (old > p[2].y) p[3].y += old - p[2].y, p[2].y = old;
            }
        }
        const vector3<float> x = HullNormalized(p[1] - p[0]);
        const vector3<float> z = HullNormalized(p[1] - p[3]);
        const vector3<float> y = HullNormalized(HullCross(z, x));
        if (HullLength2(x) > 0.0f && HullLength2(y) > 0.0f && HullLength2(z) > 0.0f)
            hullTargetOrientation = QuaternionFromColumns(x, y, z);
        // Front and rear edges are now parallel and of nearly equal length, so the middle of one
        // diagonal stands for the middle of the hull.
        targetHeight = (p[0].y + p[3].y) * 0.5f;
    }

    if (!HullSameRotation(before, hullTargetOrientation)) {
        // For this one model a blend already running goes on while it stands and does not turn,
        // instead of starting again with each new target.
        const bool keep = m_modelNumber == kHullModelKeepsBlend && orientationBlendTime != 0.0f && !IsMoving() &&
                          std::fabs(yaw - previousYaw) < kHullEpsilon;
        // A smoothing of 1 gives a blend of 0.25 s.
        if (!keep) orientationBlendTime = orientationSmoothing * 0.25f;
    }
}

// Keeps the matrices in step with hullOrientation, which must be of unit length. Only the 3 by 3
// part is written, so the other elements keep their values.
void C_RTSVehicleUnit::RebuildRotationFromHull() {
    const _TQUATERNION& q = hullOrientation;
    // Rows: the hull's own axes in the world (row vectors), as UpdateOrientation lays them out.
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z, wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    const float m[9] = {1 - 2 * (yy + zz), 2 * (xy + wz),     2 * (xz - wy),
                        2 * (xy - wz),     1 - 2 * (xx + zz), 2 * (yz + wx),
                        2 * (xz + wy),     2 * (yz - wx),     1 - 2 * (xx + yy)};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            m_rotation[i * 4 + j] = m[i * 3 + j];
            // The inverse of a pure rotation is its transpose, hence the swapped indices.
            m_inverseRotation[i * 4 + j] = m[j * 3 + i];
        }
}

// Moves the hull towards the targets left by FollowTerrain. The turn takes a set time, while the
// height closes a share of the remaining gap per frame.
void C_RTSVehicleUnit::SmoothHull() {
    const float dt = frameSeconds;
    bool changed = false;
    if (!HullSameRotation(hullOrientation, hullTargetOrientation)) {
        // A wreck on land skips the blend and takes the target at once.
        if (!IsDestroyed() || IsInWater()) {
            // Dividing by the time that is left gives even steps: with 0.25 s left and frames of
            // 0.05 s the shares are 1/5, 1/4, 1/3, 1/2 and 1. The last step assigns the target
            // exactly, and UpdateWaterState waits for that before it starts another bob.
            const float e = orientationBlendTime > kHullEpsilon ? std::min(dt / orientationBlendTime, 1.0f) : 1.0f;
            orientationBlendTime = std::max(0.0f, orientationBlendTime - dt);
            hullOrientation = e < 1.0f ? QuaternionSlerp(hullOrientation, hullTargetOrientation, e) : hullTargetOrientation;
        } else {
            hullOrientation = hullTargetOrientation;
        }
        changed = true;
        RebuildRotationFromHull();
    }
    if ((changed || headingChanged) && m_model) m_model->SetRotation(hullOrientation);
    bool raised = false;
    if (std::fabs(m_position.y - targetHeight) >= kHullEpsilon) {
        const float d = targetHeight - m_position.y;
        float change = d * heightSmoothing * dt;
        // On long frames the product can exceed the gap: with a smoothing of 20 this happens above
        // 0.05 s. The clamp keeps the hull from shooting past its height.
        if (std::fabs(change) > std::fabs(d)) change = d;
        vector3<float> at = m_position;
        at.y += change;
        SetPosition(at);
        raised = change != 0.0f;
    }
    // Tells of a change in tilt or height only; travel over the map is tested separately for the
    // bounding box.
    moved = changed || raised;
    const vector3<float> d = m_position - m_previousPosition;
    const bool displaced = std::fabs(d.x) >= kHullEpsilon || std::fabs(d.z) >= kHullEpsilon;
    if (moved || displaced || std::fabs(yaw - m_heading) >= kHullEpsilon) UpdateBoundingBox();
}

// Chooses the smoothing for land, for driving afloat and for resting afloat, and decides whether
// new targets are needed. The orientation smoothing has to be set before FollowTerrain, which
// turns it into the blend time.
void C_RTSVehicleUnit::UpdateWaterState() {
    const C_Mapa* map = C_Mapa::GetInstancePtr();
    const T_MapCell* here = map->GetCell(static_cast<int>(std::floor(m_position.x)), static_cast<int>(std::floor(m_position.z)));
    // A cell outside the map or one with a bridge over the water counts as land.
    const bool floating = IsAmphibious() && here && here->Has(mapcell::kUnderWater) && !here->Has(mapcell::kBridge);
    if (!floating) {
        orientationSmoothing = 1.0f;
        heightSmoothing = 20.0f;
        FollowTerrain(false);
    } else if (speed != 0.0f) {
        orientationSmoothing = 1.0f;
        heightSmoothing = 20.0f;
        // Forced, since the early exit of FollowTerrain looks at the vehicle and the ground, not
        // at the water. With speed the sway offsets are set to 0 there.
        FollowTerrain(true);
    } else if (HullSameRotation(hullOrientation, hullTargetOrientation)) {
        // Each bob lasts 3.5 to 4.5 s.
        orientationSmoothing = 16.0f + m_randomizer.GetRandomFloat(-2.0f, 2.0f);
        FollowTerrain(true);
    } else {
        // While a bob is running, the remaining time is held back towards its earlier value, which
        // softens the motion: 4.0 before and 3.7 now give (8.0 + 3.7) / 3 = 3.9.
        if (orientationBlendTime <= 8.0f && std::fabs(orientationBlendTime - waterBlendTime) < 1.0f)
            waterBlendTime = orientationBlendTime = (2.0f * waterBlendTime + orientationBlendTime) / 3.0f;
        else
            waterBlendTime = orientationBlendTime;
        heightSmoothing = 0.1f;
    }
}

void C_RTSVehicleUnit::PushFloating() {
    const C_Mapa* map = C_Mapa::GetInstancePtr();
    const T_MapCell* here = map->GetCell(static_cast<int>(std::floor(m_position.x)), static_cast<int>(std::floor(m_position.z)));
    if (!IsAmphibious() || !here || !here->Has(mapcell::kUnderWater) || here->Has(mapcell::kBridge)) return;
    // Makes the next change of target a quick one.
    orientationSmoothing = 1.0f;
    const float size = m_record ? m_record->dimy * 0.1f : 0.0f;
    // Each offset gets its own random sign. The size is twice the largest draw at rest, and the
    // later draws in FollowTerrain average it down.
    for (float& o : waterRock) o = (m_randomizer.Mix() & 1u) ? size : -size;
}

// ---- Chassis rocking

void C_RTSVehicleUnit::StartRecoil(const vector3<float>& axis, float angle, float rate) {
    recoilAxis = axis;
    recoilTarget = angle;
    // HullMoveToward finds the direction itself, so the rate must be positive. RockChassis swings
    // to the angle at this rate and then back to 0 at its own slower or faster one.
    recoilRate = std::fabs(rate);
}

// Adds up three turns in the hull's own frame: the lean on a slope, the pitch from a change of
// speed and the recoil. The sum is capped and given to the chassis part alone, so hull and wheels
// stay as they are.
void C_RTSVehicleUnit::RockChassis() {
    const float dt = frameSeconds;
    // The hull's up axis in the world: the second row of the rotation.
    const vector3<float> u{m_rotation[4], m_rotation[5], m_rotation[6]};
    // A level axis at right angles to the lean. It shrinks to zero as the hull becomes level,
    // where no direction could be told.
    const vector3<float> axis{-u.z * u.y, 0.0f, u.x * u.y};
    if (std::sqrt(HullLength2(axis)) > kHullEpsilon) {
        const vector3<float> n = HullNormalized(axis);
        // Into the hull's own frame: the dot product with each of its axes.
        slopeAxis = {n.x * m_rotation[0] + n.y * m_rotation[1] + n.z * m_rotation[2],
                     n.x * m_rotation[4] + n.y * m_rotation[5] + n.z * m_rotation[6],
                     n.x * m_rotation[8] + n.y * m_rotation[9] + n.z * m_rotation[10]};
        // 1 - u.y * u.y is the squared sine of the tilt, so small slopes hardly lean the chassis:
        // a tilt of 10 degrees gives about 0.03 radians.
        slopeAngle = std::min(1.0f - u.y * u.y, kMaxChassisTilt);
        slopeRotation = HullPartRotation(slopeAxis, slopeAngle);
    } else {
        // Level ground: no slope left over from the last tilted frame.
        slopeAngle = 0.0f;
        slopeRotation = _TQUATERNION{};
    }

    // A frame of no length would divide by zero; the pitch of the last frame is kept instead.
    if (dt != 0.0f) {
        const float a = (speed - m_velocity.y) / dt;
        float target = 0.0f, rate = 0.08726647f;
        // Below 0.2 the target is 0 and the pitch settles at about 5 degrees per second. An
        // acceleration of 2 gives a target of about 0.026 radians and a rate of about 0.042 per
        // second.
        if (std::fabs(a) >= 0.2f) target = a * 0.013089971f, rate = std::fabs(a) * 0.02094395f;
        // Smaller changes of the target are ignored, so uneven frame times do not make the chassis
        // tremble.
        if (std::fabs(target - accelPitchTarget) > 0.0008726647f) accelPitchTarget = target;
        accelPitchRate = rate;
        accelPitch = HullMoveToward(accelPitch, accelPitchTarget, accelPitchRate * dt);
        accelPitchRotation = HullPartRotation(vector3<float>{1.0f, 0.0f, 0.0f}, accelPitch);
    }

    if (recoilAngle != recoilTarget) {
        recoilAngle = HullMoveToward(recoilAngle, recoilTarget, recoilRate * dt);
        // The peak is reached: the target becomes 0 and the chassis swings back. Once it is at 0,
        // angle and target are equal and the block is skipped until the next StartRecoil.
        if (recoilAngle == recoilTarget) {
            recoilTarget = 0.0f;
            recoilRate = 0.08726647f;
        }
    }
    recoilRotation = HullPartRotation(recoilAxis, recoilAngle);

    _TQUATERNION q = QuatProduct(QuatProduct(slopeRotation, accelPitchRotation), recoilRotation);
    // Rounding can push w a little past 1, where std::acos gives NaN.
    const float w = std::clamp(q.w, -1.0f, 1.0f);
    const float angle = 2.0f * std::acos(std::fabs(w));
    if (angle > kMaxChassisTilt) {
        const float s = std::sqrt(std::max(0.0f, 1.0f - w * w));
        if (s > 1e-6f) {
            // q and -q are the same turn. The angle was taken from the size of w, so a negative w
            // needs the axis turned round as well.
            const float sign = w < 0.0f ? -1.0f : 1.0f;
            const vector3<float> a{q.x / s * sign, q.y / s * sign, q.z / s * sign};
            // The axis was read from the quaternion itself, so the angle goes in without the minus
            // of HullPartRotation.
            q.FromAxisAngle(a, kMaxChassisTilt);
        }
    }
    chassisRotation = q;
    if (CDynamicObject* chassis = GetPart(CHASSIS)) chassis->SetRotation(chassisRotation);
}

// ---- Wheels and tracks

void C_RTSVehicleUnit::UpdateSuspension() {
    // A vehicle with a left track part gets no wheel travel.
    if (GetPart(LEFT_TRACK) || wheelPairs == 0) return;
    const T_VehicleTypeData& data = GetTypeData();
    const C_Mapa* map = C_Mapa::GetInstancePtr();
    for (int i = 0; i < wheelPairs && static_cast<std::size_t>(i) < data.wheelRadii.size(); ++i) {
        const float radius = data.wheelRadii[static_cast<std::size_t>(i)];
        for (int side = 0; side < 2; ++side) {
            CDynamicObject* wheel = GetPart((side == 0 ? LEFT_WHEEL : RIGHT_WHEEL) + i);
            if (!wheel) continue;
            const vector3<float> rest = (side == 0 ? data.leftWheels : data.rightWheels)[static_cast<std::size_t>(i)];
            // The wheel goes back to its rest place first, so that the world position below is
            // measured from there and not from the offset of the last frame.
            wheel->SetPosition(rest);
            const vector3<float> at = PartWorldPosition((side == 0 ? LEFT_WHEEL : RIGHT_WHEEL) + i);
            // Lifts the wheel's centre to one radius above the ground, within half a radius either
            // way: a wheel of 0.4 moves by 0.2 at most.
            const float offset = std::clamp(map->GetTerrainHeight(at.x, at.z) + radius - at.y, -radius * 0.5f, radius * 0.5f);
            wheel->SetPosition(vector3<float>{rest.x, rest.y + offset, rest.z});
        }
    }
}

// Turns the stored angle into one around zero: 5.9 becomes about -0.38.
float C_RTSVehicleUnit::GetSignedSteering() const {
    return steeringAngle > kPi ? steeringAngle - kTwoPi : steeringAngle;
}

void C_RTSVehicleUnit::SpinWheels(float turn, float spin) {
    const float dt = frameSeconds;
    if (m_record && m_record->swRuedasdir) {
        float a = HullWrapPositive(reversing ? turn : -turn);
        // The angle is wrapped to positive values, so each side has its own limit: up to half a
        // turn it is held at kMaxSteering, beyond that at a full turn less kMaxSteering.
        if (a > kMaxSteering && a <= kPi) a = kMaxSteering;
        else if (a > kPi && a < kTwoPi - kMaxSteering) a = kTwoPi - kMaxSteering;
        steeringAngle = a;
        // The turning speed itself builds up: from 0 it needs half a second to reach a quarter
        // turn per second.
        steeringRate = HullMoveToward(steeringRate, kPi * 0.5f, kPi * dt);
        // With a signed target the wheels pass through straight ahead when the side changes,
        // instead of going the long way round.
        const float target = GetSignedSteering();
        for (float& wheelYaw : steeringYaw) wheelYaw = HullMoveToward(wheelYaw, target, steeringRate * dt);
    }
    const T_VehicleTypeData& data = GetTypeData();
    const float sign = speed > 0.0f ? 1.0f : speed < 0.0f ? -1.0f : 0.0f;
    for (int i = 0; i < wheelPairs && static_cast<std::size_t>(i) < data.wheelRadii.size(); ++i) {
        const float r = data.wheelRadii[static_cast<std::size_t>(i)];
        float& left = wheelSpin[static_cast<std::size_t>(i) * 2];
        float& right = wheelSpin[static_cast<std::size_t>(i) * 2 + 1];
        // Distance over radius gives the roll: speed 5 for 0.02 s on a radius of 0.5 adds 0.2
        // radians. The spin term works against the left side and for the right one, and drops out
        // at standstill because sign is 0.
        left = HullWrapPositive(left + speed * dt / r - sign / r * spin * 1.5f);
        right = HullWrapPositive(right + speed * dt / r + sign / r * spin * 1.5f);
        for (int side = 0; side < 2; ++side) {
            CDynamicObject* wheel = GetPart((side == 0 ? LEFT_WHEEL : RIGHT_WHEEL) + i);
            if (!wheel) continue;
            _TQUATERNION q = HullPartRotation(vector3<float>{1.0f, 0.0f, 0.0f}, side == 0 ? left : right);
            // Only the first pair steers; its roll is combined with the steering turn, so the
            // wheel rolls about its steered axle.
            if (i == 0 && m_record && m_record->swRuedasdir)
                q = QuatProduct(HullPartRotation(vector3<float>{0.0f, 1.0f, 0.0f}, steeringYaw[side]), q);
            wheel->SetRotation(q);
        }
    }
}

void C_RTSVehicleUnit::Control_Giro_Cadenas(float sign) {
    const float dt = frameSeconds;
    for (int side = 0; side < 2; ++side) {
        CDynamicObject* part = GetPart(side == 0 ? LEFT_TRACK : RIGHT_TRACK);
        if (!part) continue;
        C_Mesh*& cached = side == 0 ? leftTrackMesh : rightTrackMesh;
        // The mesh is looked up once and kept; a failed lookup is tried again at the next call.
        if (!cached) {
            const auto* object = dynamic_cast<const CDynamicMeshObject*>(part);
            cached = object && object->GetMeshCount() > 0 ? object->GetMesh(0) : nullptr;
        }
        if (!cached) {
            ZR_LOG(LOG_LEVEL_NORMAL, "C_RTSVehicleUnit::Control_Giro_Cadenas", "Bad model: Could not get tracks for model %d",
                   m_modelNumber);
            return;
        }
        float delta = speed != 0.0f ? speed * dt : m_velocity.z * dt * sign;
        // Turning on the spot runs the tracks against each other, so the left one is reversed.
        // While driving, both get the same distance.
        if (speed == 0.0f && side == 0) delta = -delta;
        trackScroll[side] += delta * 0.2f;
    }
}
