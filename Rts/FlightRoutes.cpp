// Laying an aircraft's routes: the shortest turn-straight-turn path between two poses with a height
// profile over it, joining a new leg to the route, the half-turn shapes and the lift over terrain.
#include <algorithm>
#include <cmath>
#include <utility>

#include "Comun/CircleGeometry.h"
#include "Comun/Geometry.h"
#include "Rts/AirUnit.h"
#include "Rts/Mapa.h"
#include "Services/Log.h"

namespace {

constexpr float kRouteHalfPi = 1.5707964f;
constexpr float kRouteTwoPi = 6.2831855f;
// Tension of a node on a circle per radian and metre of radius: a cubic segment then follows the arc.
constexpr float kArcTension = 0.36959913f;
// Headings closer than this on a circle are one point.
constexpr float kRouteRoundingAngle = 1e-4f;
// No candidate chosen yet.
constexpr float kNoRoute = -10000.0f;

// cross(v, w) = v.x w.z - w.x v.z on the horizontal plane.
float RouteCross(float vx, float vz, float wx, float wz) { return vx * wz - wx * vz; }

// The pose's heading on the ground plane. A climbing or diving pose turns on circles of the full
// radius all the same: its circles pass through its position.
CirclePoint RouteHeading(const SplineNode<3>& pose) {
    CirclePoint h{pose.direction.x, pose.direction.z};
    Normalize(h, CirclePoint{0.0f, 1.0f});
    return h;
}

// The pose's left (0) or right (1) turning circle.
CirclePoint RouteCircleCentre(const SplineNode<3>& pose, float radius, int side) {
    const vector3<float>& p = pose.position;
    const CirclePoint d = RouteHeading(pose);
    return side == 0 ? CirclePoint{p.x - radius * d.y, p.z + radius * d.x} : CirclePoint{p.x + radius * d.y, p.z - radius * d.x};
}

// +1 when the pose runs round the circle with increasing heading.
bool RouteTurnsPositive(const SplineNode<3>& pose, CirclePoint centre) {
    const CirclePoint d = RouteHeading(pose);
    return RouteCross(d.x, d.y, pose.position.x - centre.x, pose.position.z - centre.y) > 0.0f;
}

float RouteHeadingOn(CirclePoint centre, float x, float z) {
    return VectorAngleY(vector3<float>{x - centre.x, 0.0f, z - centre.y});
}

// The heading end brought past start in the sense of the turn. A point that rounding put a hair
// behind the start is the start: it lays no full circle.
float RouteUnwrap(float start, float end, float sense) {
    if (!std::isfinite(start) || !std::isfinite(end)) return start;
    if (sense > 0.0f) {
        while (end < start) end += kRouteTwoPi;
    } else {
        while (end > start) end -= kRouteTwoPi;
    }
    if (std::fabs(end - start) > kRouteTwoPi - kRouteRoundingAngle) return start;
    return end;
}

SplineNode<3> RouteArcNode(CirclePoint centre, float radius, float theta, float height, float sense, float tension) {
    SplineNode<3> node;
    node.position = {centre.x + radius * std::sin(theta), height, centre.y + radius * std::cos(theta)};
    const float along = theta + sense * kRouteHalfPi;
    node.direction = {std::sin(along), 0.0f, std::cos(along)};
    node.tensionOut = node.tensionIn = tension;
    return node;
}

// (horizontal length, y) of a direction, unit length.
vector2<float> RouteProfileDirection(const vector3<float>& direction) {
    vector2<float> d{std::sqrt(direction.x * direction.x + direction.z * direction.z), direction.y};
    Normalize(d, vector2<float>{1.0f, 0.0f});
    return d;
}

}  // namespace

int C_RTSAirUnit::PuntosRutaAvion(const SplineNode<3>& start, const SplineNode<3>& end, float a, float b,
                                  Spline<3>& output, int preferred) const {
    output.m_nodes.clear();
    if (!(a > 0.0f) || !(b > 0.0f) || !std::isfinite(a) || !std::isfinite(b)) {
        ZR_LOG(LOG_LEVEL_ERROR, "C_RTSAirUnit::PuntosRutaAvion", "Turning radius %g/%g of unit %d cannot lay a route",
               static_cast<double>(a), static_cast<double>(b), static_cast<int>(GetId()));
        return -1;
    }
    float best = kNoRoute;
    int chosen = -1;
    int counter = 0;
    const float step = GetArcStep();
    const float radius = GetTurnRadius();
    ArcLengthSpline<3> candidate;
    for (int startSide = 0; startSide < 2; ++startSide) {
        const CirclePoint c1 = RouteCircleCentre(start, a, startSide);
        const bool startPositive = RouteTurnsPositive(start, c1);
        const float s = startPositive ? 1.0f : -1.0f;
        for (int endSide = 0; endSide < 2; ++endSide) {
            const CirclePoint c2 = RouteCircleCentre(end, b, endSide);
            const bool endPositive = RouteTurnsPositive(end, c2);
            const float e = endPositive ? 1.0f : -1.0f;
            for (int kind = 0; kind < 2; ++kind) {
                CirclePoint out[4];
                const bool found = kind == 0 ? OuterTangents(c1, a, c2, b, out[0], out[1], out[2], out[3])
                                             : InnerTangents(c1, a, c2, b, out[0], out[1], out[2], out[3]);
                if (!found) continue;
                for (int line = 0; line < 2; ++line) {
                    const CirclePoint t1 = line == 0 ? out[2] : out[0];
                    const CirclePoint t2 = line == 0 ? out[3] : out[1];
                    const CirclePoint along = t2 - t1;
                    const bool leaves = RouteCross(along.x, along.y, t1.x - c1.x, t1.y - c1.y) > 0.0f;
                    const bool arrives = RouteCross(along.x, along.y, t2.x - c2.x, t2.y - c2.y) > 0.0f;
                    if (leaves != startPositive || arrives != endPositive) continue;

                    const float straight = along.Length();
                    std::vector<SplineNode<3>>& nodes = candidate.m_nodes;
                    nodes.clear();
                    // Start arc: its first node stands on the start position.
                    float theta = RouteHeadingOn(c1, start.position.x, start.position.z);
                    float stop = RouteUnwrap(theta, RouteHeadingOn(c1, t1.x, t1.y), s);
                    const float startTension = step * a * kArcTension;
                    nodes.push_back(RouteArcNode(c1, a, theta, start.position.y, s, startTension));
                    for (theta += s * step; s > 0.0f ? theta < stop : theta > stop; theta += s * step)
                        nodes.push_back(RouteArcNode(c1, a, theta, start.position.y, s, startTension));
                    nodes.front().tensionIn = start.tensionIn;
                    nodes.back().tensionOut = straight * 0.33333334f;
                    // End arc: it may be empty; the end pose itself is not a node.
                    const std::size_t firstEnd = nodes.size();
                    theta = RouteHeadingOn(c2, t2.x, t2.y);
                    stop = RouteUnwrap(theta, RouteHeadingOn(c2, end.position.x, end.position.z), e);
                    const float endTension = step * b * kArcTension;
                    for (; e > 0.0f ? theta < stop : theta > stop; theta += e * step)
                        nodes.push_back(RouteArcNode(c2, b, theta, end.position.y, e, endTension));
                    if (nodes.size() > firstEnd) nodes[firstEnd].tensionIn = straight * 0.5f;
                    nodes.back().tensionOut = end.tensionOut;
                    candidate.RecalculateMapping();
                    const float planLength = candidate.GetMaxParameter();

                    if (nodes.size() < 2 || !(planLength > 1e-6f)) {
                        // Both arcs shrank to the start: a straight line to the end pose.
                        const float gap = (end.position - start.position).Length();
                        nodes.assign({start, end});
                        nodes.front().tensionOut = gap * 0.33333334f;
                        nodes.back().tensionIn = gap * 0.33333334f;
                    } else {
                        // Height profile over the flat path's distance.
                        ArcLengthSpline<2> profile;
                        SplineNode<2> from;
                        from.position = {0.0f, start.position.y};
                        from.direction = RouteProfileDirection(start.direction);
                        from.tensionOut = from.tensionIn = radius * 0.33333334f;
                        SplineNode<2> to;
                        to.position = {planLength, end.position.y};
                        to.direction = RouteProfileDirection(end.direction);
                        to.tensionOut = radius * 0.33333334f;
                        to.tensionIn = 0.0f;
                        profile.m_nodes = {from, to};
                        profile.RecalculateMapping();
                        const float profileLength = profile.GetMaxParameter();
                        std::vector<float> distances(nodes.size());
                        for (std::size_t k = 0; k < nodes.size(); ++k)
                            distances[k] = candidate.DistanceToNode(static_cast<unsigned>(k));
                        for (std::size_t k = 0; k < nodes.size(); ++k) {
                            const float z = distances[k] / planLength * profileLength;
                            const vector2<float> here = profile.GetPointAtDistance(z);
                            const vector2<float> before = profile.GetPointAtDistance(z - 2.0f);
                            const float run = (here - before).Length();
                            nodes[k].position.y = here.y;
                            nodes[k].direction.y = run > 1e-6f ? (here.y - before.y) / run : 0.0f;
                            Normalize(nodes[k].direction, vector3<float>{0.0f, 0.0f, 1.0f});
                        }
                    }
                    candidate.RecalculateMapping();
                    const float length = candidate.GetMaxParameter();

                    float compared = length;
                    if (counter == preferred) compared = length - 100.0f > 1.0f ? length - 100.0f : 1.0f;
                    if (compared < best || best == kNoRoute) {
                        std::swap(output.m_nodes, nodes);
                        best = length;
                        chosen = counter;
                    }
                    ++counter;
                }
            }
        }
    }
    return chosen;
}

void C_RTSAirUnit::JoinPath(ArcLengthSpline<3>& route, const Spline<3>& leg) {
    if (route.m_nodes.empty() || leg.m_nodes.empty()) return;
    const SplineNode<3>& target = leg.m_nodes.front();
    vector3<float> v = target.position - route.m_nodes.back().position;
    v.SafeNormalize();
    const double limit = 0.3 - static_cast<double>(GetTurnRadius()) * 0.0005;
    int turns = 0;
    Spline<3> shape;
    while (static_cast<double>(v.y) > limit && m_unitType != UNIT_TYPE_FIGHTER) {
        // A wide enough radius never brings the slope under the limit.
        if (turns == kMaxClimbingTurns) {
            ZR_LOG(LOG_LEVEL_NORMAL, "C_RTSAirUnit::JoinPath",
                   "Unit %d still climbs at slope %g after %d half-turns; the route joins as it is",
                   static_cast<int>(GetId()), static_cast<double>(v.y), turns);
            break;
        }
        ++turns;
        ClimbingTurnPath(route.m_nodes.back(), shape);
        shape.m_nodes.front().tensionIn = route.m_nodes.back().tensionIn;
        route.m_nodes.pop_back();
        route.m_nodes.insert(route.m_nodes.end(), shape.m_nodes.begin(), shape.m_nodes.end());
        const vector3<float>& last = route.m_nodes.back().position;
        const float distance = (target.position - last).Length();
        v.y = distance > 1e-6f ? (target.position.y - last.y) / distance : 0.0f;
    }
    const float radius = GetTurnRadius();
    Spline<3> connection;
    m_routeChoice = PuntosRutaAvion(route.m_nodes.back(), target, radius, radius, connection, m_routeChoice);
    if (connection.m_nodes.empty()) {
        // No connection: the route keeps its own end and runs straight on to the leg.
        route.m_nodes.insert(route.m_nodes.end(), leg.m_nodes.begin(), leg.m_nodes.end());
        return;
    }
    route.m_nodes.pop_back();
    route.m_nodes.insert(route.m_nodes.end(), connection.m_nodes.begin(), connection.m_nodes.end());
    route.m_nodes.insert(route.m_nodes.end(), leg.m_nodes.begin() + 1, leg.m_nodes.end());
}

namespace {

// The pose's heading on the ground plane.
vector3<float> RouteHorizontal(const SplineNode<3>& pose) {
    vector3<float> h{pose.direction.x, 0.0f, pose.direction.z};
    Normalize(h, vector3<float>{0.0f, 0.0f, 1.0f});
    return h;
}

}  // namespace

void C_RTSAirUnit::ClimbingTurnPath(SplineNode<3> pose, Spline<3>& output) const {
    const vector3<float> h = RouteHorizontal(pose);
    const float r = GetTurnRadius();
    output.m_nodes.clear();
    output.m_nodes.emplace_back(pose.position, vector3<float>{h.x, 0.2f, h.z}, r, r);
    output.m_nodes.emplace_back(pose.position + vector3<float>{h.z, 0.0f, -h.x} * (1.7f * r) + vector3<float>{0, 250, 0},
                                vector3<float>{-h.x, 0.2f, -h.z}, r, r);
}

namespace {

// A level half-turn of two turning radii across, to the right (side +1) or the left (-1).
void RouteLevelHalfTurn(const SplineNode<3>& pose, float r, float side, Spline<3>& output) {
    const vector3<float> h = RouteHorizontal(pose);
    output.m_nodes.clear();
    output.m_nodes.emplace_back(pose.position, pose.direction, r, 0.0f);
    output.m_nodes.emplace_back(pose.position + vector3<float>{h.z, 0.0f, -h.x} * (2.0f * r * side),
                                vector3<float>{-h.x, 0.0f, -h.z}, r, r);
}

}  // namespace

void C_RTSAirUnit::TurnRightPath(SplineNode<3> pose, Spline<3>& output) const {
    RouteLevelHalfTurn(pose, GetTurnRadius(), 1.0f, output);
}

void C_RTSAirUnit::TurnLeftPath(SplineNode<3> pose, Spline<3>& output) const {
    RouteLevelHalfTurn(pose, GetTurnRadius(), -1.0f, output);
}

float C_RTSAirUnit::RaiseAboveTerrain(ArcLengthSpline<3>& path) const {
    const float total = path.GetMaxParameter();
    if (!(total > 0.0f)) return 0.0f;
    const float step = total * 0.02f;
    const float clearance = m_unitType == UNIT_TYPE_BOMBER_LEVEL ? 100.0f : 10.0f;
    const C_Mapa* map = C_Mapa::GetInstancePtr();
    float deficit = 0.0f;
    for (int i = 0;; ++i) {
        const float s = static_cast<float>(i) * step;
        if (!(s < total)) break;
        const vector3<float> p = path.GetPointAtDistance(s);
        deficit = std::max(deficit, map->GetTerrainHeight(p.x, p.z) + clearance - p.y);
    }
    if (deficit > 0.0f)
        for (SplineNode<3>& node : path.m_nodes) node.position.y += deficit;
    return deficit;
}
