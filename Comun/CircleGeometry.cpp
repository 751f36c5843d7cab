/*
 * Solves circle problems by reducing them to one case, a line against a circle. IntersectCircles
 * turns two circles into the line through their shared points, and both tangent functions find
 * their touching points by intersecting the given circles with helper circles. Lengths near zero
 * are refused before they are divided by.
 */
#include "Comun/CircleGeometry.h"

#include <cmath>
#include <utility>

namespace {

// Below this a length counts as zero: the formulas divide by it.
constexpr float kCircleEpsilon = 1e-6f;

CirclePoint CirclePerpendicular(CirclePoint u) { return {-u.y, u.x}; }

// The result of IntersectCircles farther from m (the second only when strictly farther); false
// when the circles do not meet.
bool CircleFartherIntersection(CirclePoint c1, float r1, CirclePoint c2, float r2, CirclePoint m, CirclePoint& out) {
    CirclePoint x1{}, x2{};
    const int count = IntersectCircles(c1, r1, c2, r2, x1, x2);
    if (count == 0) return false;
    // With a count of 1 both points are the same, so x1 will do.
    out = count == 2 && (x2 - m).LengthSq() > (x1 - m).LengthSq() ? x2 : x1;
    return true;
}

// The point of the circle (centre, radius) in the direction of p; false when p is the centre.
bool CircleProject(CirclePoint centre, float radius, CirclePoint& p) {
    const CirclePoint d = p - centre;
    const float length = d.Length();
    // Written as a negated comparison so that a NaN length is refused too.
    if (!(length > kCircleEpsilon)) return false;
    p = centre + d * (radius / length);
    return true;
}

}  // namespace

int IntersectLineCircle(CirclePoint a, CirclePoint b, CirclePoint centre, float radius, CirclePoint& out1,
                        CirclePoint& out2) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float dr2 = dx * dx + dy * dy;
    if (!(dr2 > kCircleEpsilon * kCircleEpsilon)) return 0;
    // The cross product of a and b as seen from the centre. For the line from (0, 3) to (1, 3) and
    // radius 5 around the origin, d = -3, disc = 25 - 9 = 16, and the points are (4, 3) and (-4,
    // 3).
    const float d = (a.x - centre.x) * (b.y - centre.y) - (b.x - centre.x) * (a.y - centre.y);
    const float disc = dr2 * radius * radius - d * d;
    if (disc < 0.0f) return 0;
    if (disc < 0.00001f) {
        out1 = out2 = centre + CirclePoint{d * dy / dr2, -d * dx / dr2};
        return 1;
    }
    const float s = std::sqrt(disc);
    // Must not be 0 for a level line: ady is 0 there, and both points would fall together.
    const float sgn = dy < 0.0f ? -1.0f : 1.0f;
    const float ady = std::fabs(dy);
    out1 = centre + CirclePoint{(d * dy + sgn * dx * s) / dr2, (-d * dx + ady * s) / dr2};
    out2 = centre + CirclePoint{(d * dy - sgn * dx * s) / dr2, (-d * dx - ady * s) / dr2};
    return 2;
}

int IntersectCircles(CirclePoint c1, float r1, CirclePoint c2, float r2, CirclePoint& out1, CirclePoint& out2) {
    const CirclePoint axis = c2 - c1;
    const float d = axis.Length();
    if (!(d > kCircleEpsilon)) return 0;
    // Distance from c1 along the axis to the line through the shared points. Radii 5 and 5 at
    // distance 6 give w = 3; circles that do not meet give a line that misses the first one.
    const float w = (d * d - r2 * r2 + r1 * r1) / (2.0f * d);
    const CirclePoint m = c1 + axis * (w / d);
    return IntersectLineCircle(m, m + CirclePerpendicular(axis), c1, r1, out1, out2);
}

bool OuterTangents(CirclePoint p, float a, CirclePoint q, float b, CirclePoint& out1, CirclePoint& out2,
                   CirclePoint& out3, CirclePoint& out4) {
    const float f = (q - p).Length();
    if (!(f > kCircleEpsilon)) return false;
    const CirclePoint u = (q - p) * (1.0f / f);
    // Both radii change by the same g0, so the enlarged circles touch at m, because g + h = f, and
    // their tangent directions stay those of the real ones. Radii 1 and 3 at distance 10 give g0 =
    // 3, g = 4 and h = 6.
    const float g0 = (f - a - b) * 0.5f;
    const float g = g0 + a, h = g0 + b;
    const CirclePoint m = p + u * g;
    const CirclePoint k = p + u * h;
    CirclePoint x1{}, x2{};
    const int count = IntersectLineCircle(m, m + CirclePerpendicular(u), k, f, x1, x2);
    if (count == 0) return false;
    if (count == 1) {
        out1 = out3 = p + u * f;
        out2 = out4 = out1 + CirclePerpendicular(u);
        return true;
    }
    const CirclePoint n1 = (x1 + m) * 0.5f, n2 = (x2 + m) * 0.5f;
    const float e = (n1 - m).Length();
    CirclePoint t1{}, t2{}, t3{}, t4{};
    // Each helper circle passes through m, which is therefore one of the shared points; the
    // farther one is the tangent point of the enlarged circle.
    if (!CircleFartherIntersection(p, g, n1, e, m, t1) || !CircleFartherIntersection(q, h, n1, e, m, t2) ||
        !CircleFartherIntersection(p, g, n2, e, m, t3) || !CircleFartherIntersection(q, h, n2, e, m, t4))
        return false;
    if (!CircleProject(p, a, t1) || !CircleProject(q, b, t2) || !CircleProject(p, a, t3) || !CircleProject(q, b, t4))
        return false;
    out1 = t1, out2 = t2, out3 = t3, out4 = t4;
    return true;
}

bool InnerTangents(CirclePoint p, float a, CirclePoint q, float b, CirclePoint& out1, CirclePoint& out2,
                   CirclePoint& out3, CirclePoint& out4) {
    const float f = (q - p).Length();
    if (!(f > kCircleEpsilon)) return false;
    const float g = (f - a - b) * 0.5f;
    if (g < 0.0f) return false;
    const CirclePoint u = (q - p) * (1.0f / f);
    const CirclePoint m = p + u * (g + a);
    if (g < 0.00001f) {
        out1 = out3 = m;
        out2 = out4 = m + CirclePerpendicular(u);
        return true;
    }
    const CirclePoint midP = (p + m) * 0.5f, midQ = (q + m) * 0.5f;
    CirclePoint t1{}, t2{}, t3{}, t4{};
    // The helper circle has p-m as its diameter, so at a shared point the radius from p and the
    // line to m meet at a right angle, which makes that line a tangent.
    if (IntersectCircles(p, a, midP, (midP - m).Length(), t1, t3) == 0) return false;
    if (IntersectCircles(q, b, midQ, (midQ - m).Length(), t2, t4) == 0) return false;
    // out1-out2 must be the tangent at out2: perpendicular to the radius there. Of the two
    // pairings the more perpendicular one wins, which rounding cannot tip over.
    auto slant = [&](CirclePoint from) {
        // The cosine of the angle at t2, without its sign: 0 when the line is a true tangent
        // there.
        CirclePoint v = from - t2, w = q - t2;
        Normalize(v, CirclePoint{});
        Normalize(w, CirclePoint{});
        return std::fabs(v.x * w.x + v.y * w.y);
    };
    if (slant(t1) > 0.00001f && slant(t3) < slant(t1)) std::swap(t1, t3);
    out1 = t1, out2 = t2, out3 = t3, out4 = t4;
    return true;
}
