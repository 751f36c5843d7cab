// The paths of the presentation's actors and their motion along them: the height each kind keeps
// above the globe, the heading, the roll and the model's world matrix.
#include <cmath>

#include "Comun/AffineParts.h"
#include "Comun/Matrix.h"
#include "Comun/Primitives.h"
#include "Comun/Quaternion.h"
#include "Engine/Scene/DynamicObject.h"
#include "Manager/BattleScene/BattleScene.h"
#include "Manager/BattleScene/BattleSceneRotation.h"
#include "Manager/BattleScene/BattleSceneServices.h"
#include "Manager/OrderArrows.h"

using battlescene::RotateAboutAxis;
using battlescene::UnitOrZero;

namespace {

// Positions on the campaign globe are measured against a radius of 12.5 (1 / 0.08).
constexpr float kInverseGlobeRadius = 0.08f;
// A downed aircraft falls to just below the surface, so its model sinks into the globe.
constexpr float kWreckRadiusFactor = 0.999f;
// The middle node of a fall or torpedo path is the midpoint raised by 1 %.
constexpr float kMiddleLift = 1.01f;
constexpr float kTangentShare = 1.0f / 3.0f;
constexpr float kTorpedoEndShare = 0.75f;
constexpr unsigned kSubmarineAnchor = 5;
constexpr float kSurfaceLift = 0.00001f;
constexpr float kHeadingProbe = 0.01f;
// Moves shorter than this are rounding (a set-up placement lifting a point already at its height),
// not a heading.
constexpr float kStandingStill = 0.00001f;
constexpr int kRollFlipOdds = 4;

// A path node at a point with the direction normalised (zero stays zero) and its two tangent lengths.
SplineNode<3> PathNode(const vector3<float>& at, const vector3<float>& direction, float out, float in) {
    return SplineNode<3>(at, UnitOrZero(direction), out, in);
}

vector3<float> PointAt(const ArcLengthSpline<3>& path, float t, float length) {
    return path.GetPointAtDistanceClamped(t * length);
}

// Writes the world matrix with the rows side, up and heading scaled, and the translation.
void WriteWorldMatrix(CDynamicObject& model, const vector3<float>& side, const vector3<float>& up,
                      const vector3<float>& heading, const vector3<float>& position) {
    CAffineParts* node = model.GetNode();
    const float scale = node->m_parts.k.x;
    T_Matrix44 world = T_Matrix44::Identity();
    world.m11 = side.x * scale;
    world.m12 = side.y * scale;
    world.m13 = side.z * scale;
    world.m21 = up.x * scale;
    world.m22 = up.y * scale;
    world.m23 = up.z * scale;
    world.m31 = heading.x * scale;
    world.m32 = heading.y * scale;
    world.m33 = heading.z * scale;
    world.m41 = position.x;
    world.m42 = position.y;
    world.m43 = position.z;
    node->m_parts.t = position;
    // The local parts tell the same orientation, so a later recomposition keeps it.
    node->m_parts.q = CMANArrows3D::RotationFromColumns({side.x, up.x, heading.x}, {side.y, up.y, heading.y},
                                                        {side.z, up.z, heading.z});
    // SetPosition before this has made the sub-objects stale, so they follow the new matrix.
    node->m_worldMatrix = world;
    node->m_matrixValid = true;
    model.UpdateTransform();
}

}  // namespace

void CMANBattleScene::BuildActorPath(TBattleSceneActor& actor, bool fromStart) {
    std::vector<SplineNode<3>>& nodes = actor.path.m_nodes;
    nodes.clear();
    const vector3<float> p0 = fromStart ? actor.startPoint : actor.position;
    vector3<float> p1 = actor.endPoint;
    if (!fromStart && !actor.IsVWeapon()) {
        const float length = p1.Length();
        if (length > 0.0f) p1 = p1 * (kWreckRadiusFactor / (kInverseGlobeRadius * length));
    }
    const float span = (p1 - p0).Length();
    nodes.push_back(PathNode(p0, p1 - p0, span * kTangentShare, span * kTangentShare));
    if (!fromStart || actor.kind == TBattleSceneActor::kTorpedo) {
        const vector3<float> middle = (p0 + p1) * 0.5f * kMiddleLift;
        nodes.push_back(PathNode(middle, middle - p0, (p1 - middle).Length() * kTangentShare,
                                 (middle - p0).Length() * kTangentShare));
        if (actor.kind == TBattleSceneActor::kTorpedo && attackerStartPoints.size() > kSubmarineAnchor &&
            attackerEndPoints.size() > kSubmarineAnchor) {
            // A torpedo runs on towards the other fleet, never farther than its own path was long.
            const vector3<float>& fleet = IsAttackerNation(actor.nation) ? attackerEndPoints[kSubmarineAnchor]
                                                                         : attackerStartPoints[kSubmarineAnchor];
            vector3<float> end = p1 + (fleet - p1) * kTorpedoEndShare;
            if ((end - p0).Length() > span) end = p0 + UnitOrZero(end - p0) * span;
            p1 = end;
        }
    }
    const vector3<float> previous = nodes.back().position;
    const float last = (p1 - previous).Length();
    nodes.push_back(PathNode(p1, p1 - previous, last * kTangentShare, last * kTangentShare));
    actor.path.RecalculateMapping();
}

void CMANBattleScene::MoveActor(TBattleSceneActor& actor, bool aimed, const vector3<float>& aim, bool mayFlipRoll) {
    const std::vector<SplineNode<3>>& nodes = actor.path.m_nodes;
    if (nodes.empty()) return;
    const float remaining = 1.0f - actor.pathStart;
    const float t = remaining != 0.0f ? (progress - actor.pathStart) / remaining : 1.0f;
    const float length = actor.path.DistanceToNode(static_cast<unsigned>(nodes.size() - 1));
    vector3<float> p = PointAt(actor.path, t, length);

    // Height above the globe.
    const float ratio = state == kStateNaval && globeRadius > 0.0f ? p.Length() / globeRadius
                                                                    : p.Length() * kInverseGlobeRadius;
    vector3<float> surfaceUp;
    bool hasSurfaceUp = false;
    const bool keepsHeight = actor.IsShip() || actor.kind == TBattleSceneActor::kTorpedo || (!actor.destroyed && !aimed);
    if (keepsHeight && ratio > 0.0f) {
        switch (actor.heightMode) {
            case -1:
                p = p * surfaceFactor / ratio;
                break;
            case 1:
                p = p * flightFactor / ratio;
                break;
            case 2:
                p = p * fighterFactor / ratio;
                break;
            case 0: {
                // Dropped on the globe model from above, so ships sit on its surface.
                const vector3<float> from = (p * flightFactor / ratio) * lowFactor / ratio;
                const T_Ray ray{UnitOrZero(-from), from};
                vector3<float> hit;
                vector3<float> normal;
                if (services->IntersectGlobe(ray, hit, normal)) {
                    p = hit + normal * kSurfaceLift;
                    surfaceUp = normal;
                    hasSurfaceUp = true;
                }
                break;
            }
            default:
                break;
        }
    }

    const vector3<float> previous = actor.position;
    actor.position = p;
    actor.direction = p - previous;
    CDynamicObject* model = services->GetObject(actor.modelInstance);
    if (model != nullptr) model->SetPosition(p);

    vector3<float> heading = p - previous;
    if (heading.Length() <= kStandingStill) {
        // Standing still: the path's own direction at this point.
        if (t + kHeadingProbe < 1.0f)
            heading = PointAt(actor.path, t + kHeadingProbe, length) - PointAt(actor.path, t, length);
        else
            heading = PointAt(actor.path, t, length) - PointAt(actor.path, t - kHeadingProbe, length);
    }
    const vector3<float> up0 = hasSurfaceUp ? surfaceUp : UnitOrZero(p);
    if (actor.IsShip() || actor.kind == TBattleSceneActor::kTorpedo) {
        // Ships lie across the approach; submarines along it.
        const vector3<float> approach = UnitOrZero(battlePosition - originPosition);
        const vector3<float> across = Cross(up0, approach);
        heading = actor.kind == TBattleSceneActor::kSubmarine ? UnitOrZero(Cross(across, up0)) : UnitOrZero(across);
        actor.direction = heading;
    }

    vector3<float> up;
    if (!aimed) {
        heading = UnitOrZero(heading);
        up = up0;
        if (actor.rollStep != 0.0f) {
            if (mayFlipRoll && !actor.destroyed && Rand() % kRollFlipOdds == 0) actor.rollStep = -actor.rollStep;
            actor.roll += actor.rollStep;
            up = RotateAboutAxis(up, heading, actor.roll);
        }
        if (actor.yawOffset != 0.0f) heading = RotateAboutAxis(heading, up, actor.yawOffset);
    } else {
        // A projectile faces along its displacement; one that did not move keeps the path's heading.
        const vector3<float> along = UnitOrZero(aim);
        heading = along != vector3<float>{} ? along : UnitOrZero(heading);
        up = UnitOrZero(p);
        if (actor.rollStep != 0.0f) {
            actor.roll += actor.rollStep;
            up = RotateAboutAxis(up, heading, actor.roll);
        }
    }
    up = UnitOrZero(up - heading * Dot(up, heading));
    // Heading straight along the radius (a bomb falling plumb) leaves no up: take one across it.
    if (up == vector3<float>{} && heading != vector3<float>{}) {
        const vector3<float> reference = std::fabs(heading.y) < 0.9f ? vector3<float>{0.0f, 1.0f, 0.0f}
                                                                       : vector3<float>{1.0f, 0.0f, 0.0f};
        up = UnitOrZero(reference - heading * Dot(reference, heading));
    }

    if (model != nullptr) WriteWorldMatrix(*model, Cross(up, heading), up, heading, p);
}
