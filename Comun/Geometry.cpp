/*
 * Computes ray hits on boxes and spheres, line crossings in the xz plane, convex polygon clipping,
 * box transforms, rotation matrices and launch velocities. The functions keep no state between
 * calls and hand back results through return values and out parameters, several of which may be
 * null. Box corners, planes and matrices share conventions: GetBoxCorners fixes the corner
 * numbering that RayBoxIntersection indexes, PlaneFromThreePoints turns that numbering into
 * outward normals, and points are row vectors multiplied from the left. The two ray tests for
 * boxes try whole faces first and fall back on special cases for edges or flat boxes.
 */
#include "Comun/Geometry.h"

#include <algorithm>
#include <cfloat>

#include "Comun/InterfaceMath.h"
#include "Services/Log.h"

namespace {

float Component(const vector3<float>& v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }

// Both ends are excluded and a NaN fails, so nothing lies between the limits of a box that is flat
// along that axis.
bool StrictlyBetween(float value, float low, float high) { return value > low && value < high; }

bool InsideFaceRectangle(const vector3<float>& p, const T_BBox2& box, int axisA, int axisB) {
    return StrictlyBetween(Component(p, axisA), Component(box.min, axisA), Component(box.max, axisA)) &&
           StrictlyBetween(Component(p, axisB), Component(box.min, axisB), Component(box.max, axisB));
}

// A ray that enters exactly through an edge or a corner meets no face inside its open rectangle,
// yet goes on through the box: the slabs find it, and the face is the one it crossed last. A ray
// that only slides along a face or an edge never gets inside and is no hit.
int EntryThroughEdge(const T_BBox2& box, const T_Ray& ray, vector3<float>* point) {
    // Both tables are indexed by axis (x, y, z), so their order must match Component.
    constexpr int kMinFace[3] = {BOX_FACE_MIN_X, BOX_FACE_BOTTOM, BOX_FACE_MIN_Z};
    constexpr int kMaxFace[3] = {BOX_FACE_MAX_X, BOX_FACE_TOP, BOX_FACE_MAX_Z};
    float entry = -FLT_MAX, exit = FLT_MAX;
    int face = BOX_FACE_NONE;
    for (int axis = 0; axis < 3; ++axis) {
        const float o = Component(ray.origin, axis), d = Component(ray.direction, axis);
        const float low = Component(box.min, axis), high = Component(box.max, axis);
        if (d == 0.0f) {
            // A ray parallel to this pair of faces never crosses them, so it has to run strictly
            // between them; one lying in a face plane is refused here.
            if (!StrictlyBetween(o, low, high)) return BOX_FACE_NONE;
            continue;
        }
        // Distances are in multiples of the direction, which need not be a unit vector. The
        // smaller one enters the slab and the larger one leaves it, whichever way the ray points.
        const float toLow = (low - o) / d, toHigh = (high - o) / d;
        const float in = std::min(toLow, toHigh);
        // The latest entry decides the face, and a tie keeps the earlier axis. For a box from 0 to
        // 1 on each axis, a ray from (-1, -1, 0.5) along (1, 1, 0) enters x and y both at 1 and
        // leaves at 2, so the answer is BOX_FACE_MIN_X at (0, 0, 0.5).
        if (in > entry) {
            entry = in;
            face = d > 0.0f ? kMinFace[axis] : kMaxFace[axis];
        }
        exit = std::min(exit, std::max(toLow, toHigh));
    }
    // No face means a zero direction, a negative entry means the box starts behind the origin, and
    // entry equal to exit means the ray touches the box without getting inside.
    if (face == BOX_FACE_NONE || entry < 0.0f || !(entry < exit)) return BOX_FACE_NONE;
    if (point) *point = ray.origin + ray.direction * entry;
    return face;
}

}  // namespace

int IntersectRayBox(const T_BBox2& box, const T_Ray& ray, vector3<float>* point) {
    const vector3<float>& o = ray.origin;
    // Tested first because a ray from inside would otherwise report the face it leaves by. An
    // origin exactly on the surface is not inside and goes on to the face tests.
    if (StrictlyBetween(o.x, box.min.x, box.max.x) && StrictlyBetween(o.y, box.min.y, box.max.y) &&
        StrictlyBetween(o.z, box.min.z, box.max.z)) {
        if (point) *point = o;
        return BOX_FACE_INSIDE;
    }

    struct Face {
        int code;
        plane3<float> plane;
        int axisA;  // the two axes that span the face
        int axisB;
    };
    // Each plane is written as normal and d, with normal · p + d = 0 on the face: for the top, y -
    // max.y = 0. The two axis numbers must be the ones the normal does not use, since the hit is
    // checked along them.
    const Face faces[6] = {
        {BOX_FACE_TOP, {0.0f, 1.0f, 0.0f, -box.max.y}, 0, 2},
        {BOX_FACE_BOTTOM, {0.0f, -1.0f, 0.0f, box.min.y}, 0, 2},
        {BOX_FACE_MIN_Z, {0.0f, 0.0f, -1.0f, box.min.z}, 0, 1},
        {BOX_FACE_MAX_Z, {0.0f, 0.0f, 1.0f, -box.max.z}, 0, 1},
        {BOX_FACE_MIN_X, {-1.0f, 0.0f, 0.0f, box.min.x}, 1, 2},
        {BOX_FACE_MAX_X, {1.0f, 0.0f, 0.0f, -box.max.x}, 1, 2},
    };

    int best = BOX_FACE_NONE;
    vector3<float> bestPoint;
    float bestDistanceSq = 0.0f;
    for (const Face& face : faces) {
        vector3<float> hit;
        if (!IntersectRayPlane(ray, face.plane, &hit)) continue;
        if (!InsideFaceRectangle(hit, box, face.axisA, face.axisB)) continue;
        const float distanceSq = (hit - o).LengthSq();
        // Squared distances order the hits the same way without a square root. On equal distances
        // the face listed first stays.
        if (best == BOX_FACE_NONE || distanceSq < bestDistanceSq) {
            best = face.code;
            bestPoint = hit;
            bestDistanceSq = distanceSq;
        }
    }
    if (best == BOX_FACE_NONE) return EntryThroughEdge(box, ray, point);
    if (point) *point = bestPoint;
    return best;
}

namespace {

// A box flat along one axis (an interface quad): its face planes along that axis are degenerate,
// so the ray is met with the parallelogram of the other two edges instead.
bool RayFlatBoxIntersection(const vector3<float>& origin, const vector3<float>& a, const vector3<float>& b,
                            const T_Ray& ray, vector3<float>* point) {
    // The cross product of the edges is the quad's normal; it vanishes when an edge is zero or
    // both are parallel, and then there is no plane to meet.
    const vector3<float> n = Cross(a, b);
    if (n.LengthSq() <= 0.0f) return false;
    const plane3<float> plane{n.x, n.y, n.z, -Dot(n, origin)};
    vector3<float> hit;
    if (!IntersectRayPlane(ray, plane, &hit)) return false;
    const vector3<float> d = hit - origin;
    // Solves d = u·a + v·b by least squares, so the edges need not be perpendicular. With a = (2,
    // 0, 0), b = (0, 1, 0) and d = (1, 0.5, 0): det = 4, u = 2 / 4 = 0.5 and v = 2 / 4 = 0.5, the
    // middle of the quad.
    const float aa = Dot(a, a), ab = Dot(a, b), bb = Dot(b, b);
    const float det = aa * bb - ab * ab;
    if (det <= 0.0f) return false;
    const float da = Dot(d, a), db = Dot(d, b);
    const float u = (da * bb - db * ab) / det;
    const float v = (db * aa - da * ab) / det;
    // The border counts as a hit here, unlike on the faces of a full box.
    if (u < 0.0f || u > 1.0f || v < 0.0f || v > 1.0f) return false;
    if (point) *point = hit;
    return true;
}

}  // namespace

bool RayBoxIntersection(const T_BBox8& box, const T_Ray& ray, vector3<float>* point) {
    const vector3<float>* c = box.corner;
    {
        // Edges from the minimum corner along x, y and z (GetBoxCorners' order).
        const vector3<float> ex = c[5] - c[6], ey = c[2] - c[6], ez = c[7] - c[6];
        // Compared with squared lengths, so an edge of up to about 1e-6 counts as flat.
        constexpr float kFlat = 1e-12f;
        const bool fx = ex.LengthSq() <= kFlat, fy = ey.LengthSq() <= kFlat, fz = ez.LengthSq() <= kFlat;
        // Two flat axes leave a line and three a point, neither of which has an area to hit.
        if (int(fx) + int(fy) + int(fz) > 1) return false;
        if (fz) return RayFlatBoxIntersection(c[6], ex, ey, ray, point);
        if (fy) return RayFlatBoxIntersection(c[6], ex, ez, ray, point);
        if (fx) return RayFlatBoxIntersection(c[6], ey, ez, ray, point);
    }
    // In GetBoxCorners' numbering these are the +y, +x, -z, -x, +z and -y faces. The order of the
    // three corners sets the direction of each normal, and the tables below refer to the faces by
    // these indices.
    const plane3<float> planes[6] = {
        PlaneFromThreePoints(c[0], c[1], c[2]), PlaneFromThreePoints(c[0], c[4], c[5]),
        PlaneFromThreePoints(c[1], c[5], c[6]), PlaneFromThreePoints(c[2], c[6], c[7]),
        PlaneFromThreePoints(c[3], c[7], c[4]), PlaneFromThreePoints(c[4], c[7], c[6]),
    };
    // The four faces around each face.
    static constexpr int borders[6][4] = {
        {1, 2, 3, 4}, {0, 5, 2, 4}, {0, 5, 1, 3}, {0, 5, 2, 4}, {0, 5, 1, 3}, {1, 2, 3, 4},
    };
    static constexpr int order[6] = {0, 5, 1, 3, 4, 2};

    bool found = false;
    vector3<float> bestPoint;
    float bestDistanceSq = FLT_MAX;
    for (int face : order) {
        vector3<float> hit;
        if (!IntersectRayPlane(ray, planes[face], &hit)) continue;
        bool inside = true;
        for (int border : borders[face]) {
            // With outward normals, a point of the face is strictly behind all four neighbouring
            // planes. A hit exactly on an edge gives 0 and is dropped, and the negated test drops
            // NaN too.
            if (!(planes[border].Evaluate(hit) < 0.0f)) {
                inside = false;
                break;
            }
        }
        if (!inside) continue;
        // Without a point to fill, any hit settles the answer and the nearest need not be found.
        if (!point) return true;
        const float distanceSq = (hit - ray.origin).LengthSq();
        if (!found || distanceSq < bestDistanceSq) {
            bestPoint = hit;
            bestDistanceSq = distanceSq;
        }
        found = true;
    }
    if (found && point) *point = bestPoint;
    return found;
}

bool IntersectRaySphere(const T_Ray& ray, const vector3<float>& center, float radius, vector3<float>* point,
                        vector3<float>* normal) {
    // Working relative to the centre turns the test into a·t² + b·t + c = 0, with t in multiples
    // of the direction. From (0, 0, -5) along (0, 0, 1) with radius 1: a = 1, b = -10, c = 24,
    // discriminant 4, so t1 = 6 and t2 = 4, and the hit is at z = -1.
    const vector3<float> o = ray.origin - center;
    const vector3<float>& v = ray.direction;
    const float a = Dot(v, v);
    if (!(a > 0.0f)) return false;  // no direction: nothing to follow
    const float b = 2.0f * Dot(v, o);
    const float c = Dot(o, o) - radius * radius;
    const float discriminant = b * b - 4.0f * a * c;
    if (!(discriminant > 0.0f)) return false;  // a tangent ray misses
    const float root = std::sqrt(discriminant);
    const float t1 = (root - b) / (2.0f * a);
    const float t2 = (-b - root) / (2.0f * a);
    if (!(t1 > 0.0f) && !(t2 > 0.0f)) return false;
    // t2 is the nearer root. When it is not in front of the origin, which is the case from inside
    // the sphere, t1 gives the exit point instead.
    float t = t2;
    if (t1 > 0.0f && (t2 <= 0.0f || t1 < t2)) t = t1;

    const vector3<float> w = o + v * t;
    const vector3<float> hit = center + w;
    // The normal points away from the centre, even when the ray hits from inside.
    vector3<float> n = w;
    const float length = w.Length();
    if (length > 0.0f) {
        n /= length;
    } else {
        n = {0.0f, 0.0f, 1.0f};  // a sphere too small to give the hit a direction
    }
    if (point) *point = hit;
    if (normal) *normal = n;
    return true;
}

bool IntersectSegmentsXZ(const vector3<float>& a, const vector3<float>& b, const vector3<float>& c,
                         const vector3<float>& d, vector3<float>* point) {
    const float d1x = b.x - a.x;
    const float d1z = b.z - a.z;
    const float d2x = d.x - c.x;
    const float d2z = d.z - c.z;
    // The cross product of the two directions, zero when they are parallel. The numerators divided
    // by it give the position along A–B and along C–D, 0 at the first end and 1 at the second.
    const float denominator = d1x * d2z - d2x * d1z;
    const float numeratorA = d2x * (a.z - c.z) - d2z * (a.x - c.x);
    const float numeratorB = d1x * (a.z - c.z) - d1z * (a.x - c.x);

    if (std::fabs(denominator) < geometry::PARALLEL_EPSILON) {
        // For parallel segments this numerator measures how far A lies off the line C–D; near zero
        // means both are on one line.
        if (std::fabs(numeratorA) < geometry::PARALLEL_EPSILON) {
            if (point) {
                point->x = (a.x + b.x) * 0.5f;
                point->z = (a.z + b.z) * 0.5f;
            }
            return true;
        }
        return false;
    }

    const double ua = static_cast<double>(numeratorA) / denominator;
    const double ub = static_cast<double>(numeratorB) / denominator;
    // Written before the range test, so a false result still leaves the crossing of the unbounded
    // lines here. The parallel case that returns false writes nothing.
    if (point) {
        point->x = static_cast<float>(a.x + ua * d1x);
        point->z = static_cast<float>(a.z + ua * d1z);
    }
    return ua >= 0.0 && ua <= 1.0 && ub >= 0.0 && ub <= 1.0;
}

bool IntersectLinesXZ(const vector3<float>& a, const vector3<float>& b, const vector3<float>& c,
                      const vector3<float>& d, vector3<float>& point) {
    const float d1x = b.x - a.x;
    const float d1z = b.z - a.z;
    const float d2x = d.x - c.x;
    const float d2z = d.z - c.z;
    const float denominator = d1x * d2z - d1z * d2x;
    if (std::fabs(denominator) < 1e-6f) return false;
    const float numerator = d2x * (a.z - c.z) - d2z * (a.x - c.x);
    if (numerator > 0.99999988f && numerator < 1.0000001f) return false;
    // u is not limited to 0..1. For A (0, 0), B (2, 0), C (5, -1), D (5, 1) in (x, z), u = 10 / 4
    // = 2.5 and the point is x = 5, beyond B.
    const float u = numerator / denominator;
    point = {a.x + u * d1x, 0.0f, a.z + u * d1z};
    return true;
}

bool ClipPolygonByPlanes(const plane3<float>* planes, int planeCount, const vector3<float>* points, int pointCount,
                         std::unique_ptr<vector3<float>[]>& outPoints, int& outCount) {
    if (pointCount < 0 || planeCount < 0 || (pointCount > 0 && !points) || (planeCount > 0 && !planes)) {
        ZR_LOG(LOG_LEVEL_WARNING, "ClipPolygonByPlanes", "Bad polygon or plane list (%d points, %d planes)",
               pointCount, planeCount);
        return false;
    }
    // Must come before the copy below, which fills buffers of exactly this many points.
    if (pointCount > geometry::MAX_CLIP_POINTS) {
        ZR_LOG(LOG_LEVEL_WARNING, "ClipPolygonByPlanes", "Polygon of %d points refused (at most %d)", pointCount,
               geometry::MAX_CLIP_POINTS);
        return false;
    }

    // Each plane reads one buffer and writes the other, then they swap, so the caller's points
    // stay unchanged.
    vector3<float> buffers[2][geometry::MAX_CLIP_POINTS];
    vector3<float>* current = buffers[0];
    vector3<float>* next = buffers[1];
    std::copy(points, points + pointCount, current);
    int count = pointCount;

    for (int i = 0; i < planeCount; ++i) {
        const plane3<float>& plane = planes[i];
        bool anyInside = false;
        for (int k = 0; k < count && !anyInside; ++k) anyInside = plane.Evaluate(current[k]) >= 0.0f;
        // Nothing is left of the polygon. As on every false return, outPoints and outCount keep
        // what the caller had in them.
        if (!anyInside) return false;

        int built = 0;
        auto append = [&](const vector3<float>& p) {
            if (built == geometry::MAX_CLIP_POINTS) return false;
            next[built++] = p;
            return true;
        };
        // Walks the closed outline edge by edge, keeping each inside point and adding a cut where
        // an edge changes side, which preserves the winding. Keeping x <= 1 of the triangle (0,
        // 0), (4, 0), (0, 4) gives (0, 0), (1, 0), (1, 3), (0, 4): one point more than before.
        for (int k = 0; k < count; ++k) {
            const vector3<float>& p = current[k];
            const vector3<float>& q = current[(k + 1) % count];
            const bool insideP = plane.Evaluate(p) >= 0.0f;
            const bool insideQ = plane.Evaluate(q) >= 0.0f;
            bool ok = true;
            if (insideP) ok = append(p);
            if (ok && insideP != insideQ) {
                vector3<float> cut;
                if (!IntersectEdgePlane(p, q, plane, cut)) {
                    ok = append(insideP ? q : p);  // too flat to cut: keep the outside end
                } else {
                    ok = append(cut);
                }
            }
            if (!ok) {
                ZR_LOG(LOG_LEVEL_WARNING, "ClipPolygonByPlanes", "Clipped polygon grows past %d points",
                       geometry::MAX_CLIP_POINTS);
                return false;
            }
        }
        std::swap(current, next);
        count = built;
    }

    // Also refuses an input of fewer than three points when there are no planes.
    if (count < 3) return false;
    outPoints = std::make_unique<vector3<float>[]>(static_cast<std::size_t>(count));
    std::copy(current, current + count, outPoints.get());
    outCount = count;
    return true;
}

plane3<float> PlaneFromThreePoints(const vector3<float>& p1, const vector3<float>& p2, const vector3<float>& p3) {
    // The order of the points decides which side is positive. Corners 0, 1 and 2 of a box whose
    // top is at y = 3 give the normal (0, 1, 0) and d = -3.
    vector3<float> n = Cross(p2 - p1, p3 - p1);
    n.SafeNormalize();
    return {n.x, n.y, n.z, -Dot(n, p1)};
}

T_BBox8 GetBoxCorners(const T_BBox2& box) {
    // Renumbering these corners breaks the edge and plane indices in RayBoxIntersection. With max
    // and min exchanged, the planes built from them face inwards.
    const vector3<float>& a = box.max;
    const vector3<float>& b = box.min;
    T_BBox8 out;
    out.corner[0] = {a.x, a.y, a.z};
    out.corner[1] = {a.x, a.y, b.z};
    out.corner[2] = {b.x, a.y, b.z};
    out.corner[3] = {b.x, a.y, a.z};
    out.corner[4] = {a.x, b.y, a.z};
    out.corner[5] = {a.x, b.y, b.z};
    out.corner[6] = {b.x, b.y, b.z};
    out.corner[7] = {b.x, b.y, a.z};
    return out;
}

T_BBox2 TransformBox(const T_BBox2& box, const T_Matrix44& m) {
    const T_BBox8 corners = GetBoxCorners(box);
    T_BBox2 out;
    for (int i = 0; i < 8; ++i) {
        vector3<float> p;
        TransformPoint(p, corners.corner[i], m);
        // The first corner starts both limits; starting from zero would stretch the result to
        // include the world origin.
        if (i == 0) {
            out.max = p;
            out.min = p;
            continue;
        }
        out.max = {std::max(out.max.x, p.x), std::max(out.max.y, p.y), std::max(out.max.z, p.z)};
        out.min = {std::min(out.min.x, p.x), std::min(out.min.y, p.y), std::min(out.min.z, p.z)};
    }
    return out;
}

// With row vectors the x turn is applied first, then y, then z. Positive angles turn y towards z,
// z towards x and x towards y, so a turn by ay moves the z axis to the heading ay that
// VectorAngleY reports.
void BuildRotationMatrix(T_Matrix44& out, float ax, float ay, float az) {
    T_Matrix44 rx = T_Matrix44::Identity();
    rx.m22 = std::cos(ax);
    rx.m23 = std::sin(ax);
    rx.m32 = -std::sin(ax);
    rx.m33 = std::cos(ax);
    T_Matrix44 ry = T_Matrix44::Identity();
    ry.m11 = std::cos(ay);
    ry.m13 = -std::sin(ay);
    ry.m31 = std::sin(ay);
    ry.m33 = std::cos(ay);
    T_Matrix44 rz = T_Matrix44::Identity();
    rz.m11 = std::cos(az);
    rz.m12 = std::sin(az);
    rz.m21 = -std::sin(az);
    rz.m22 = std::cos(az);
    out = rx * ry * rz;
}

void BuildTranslationScaleMatrix(const vector3<float>& t, const vector3<float>& s, T_Matrix44& out) {
    out = T_Matrix44{};
    out.m11 = s.x;
    out.m22 = s.y;
    out.m33 = s.z;
    // The move is scaled too because it comes first: with t.x = 10 and s.x = 2, x = 1 goes to (1 +
    // 10) · 2 = 22, that is 1 · 2 + 20.
    out.m41 = t.x * s.x;
    out.m42 = t.y * s.y;
    out.m43 = t.z * s.z;
    out.m44 = 1.0f;
}

bool NextPowerOfTwo(int value, int* previous, int* next) {
    constexpr int LARGEST = 1 << 30;
    int prev = 2;
    int power = 2;
    if (value > LARGEST) {
        prev = LARGEST;  // the next power does not fit an int
        power = LARGEST;
    } else {
        // For 5 this ends with 4 and 8; for 8 it ends with 4 and 8 as well, so previous is the
        // power below even on an exact match. Values of 2 or less skip the loop and leave both at
        // 2. The limit above keeps the doubling within an int.
        while (power < value) {
            prev = power;
            power *= 2;
        }
    }
    if (previous) *previous = prev;
    if (next) *next = power;
    return value == power && value <= LARGEST;
}

bool ComputeBallisticVelocity(const vector3<float>& from, const vector3<float>& to, float speed,
                              vector3<float>& velocity) {
    const vector3<float> d = to - from;
    // speed is the average along the straight line, not the launch speed. At distance 100 on level
    // ground with speed 50 the flight lasts 2 s, so the horizontal part is 50 and the vertical
    // part 4.9 · 4 / 2 = 9.8.
    const double time = speed > 0.0f ? static_cast<double>(d.Length()) / speed : 0.0;
    // The negated comparison also catches a NaN time from bad coordinates.
    if (!(time > 0.0) || !std::isfinite(time)) {
        ZR_LOG(LOG_LEVEL_WARNING, "ComputeBallisticVelocity", "No flight from (%g, %g, %g) to (%g, %g, %g) at speed %g",
               from.x, from.y, from.z, to.x, to.y, to.z, speed);
        velocity = {};
        return false;
    }
    const vector3<float> result = {static_cast<float>(d.x / time), static_cast<float>((d.y + 4.9 * time * time) / time),
                                   static_cast<float>(d.z / time)};
    // A very small speed makes the flight so long that the vertical part may not fit a float.
    if (!std::isfinite(result.x) || !std::isfinite(result.y) || !std::isfinite(result.z)) {
        ZR_LOG(LOG_LEVEL_WARNING, "ComputeBallisticVelocity", "Velocity out of range for speed %g", speed);
        velocity = {};
        return false;
    }
    velocity = result;
    return true;
}

void GetDirectionAngles(const vector3<float>& direction, const _TQUATERNION& q, float& heading, float& pitch) {
    // Expands the quaternion into a rotation matrix for row vectors; the formula assumes unit
    // length. The translation row stays zero, so TransformPoint only turns the direction.
    T_Matrix44 r = T_Matrix44::Identity();
    r.m11 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
    r.m12 = 2.0f * (q.x * q.y + q.w * q.z);
    r.m13 = 2.0f * (q.x * q.z - q.w * q.y);
    r.m21 = 2.0f * (q.x * q.y - q.w * q.z);
    r.m22 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
    r.m23 = 2.0f * (q.y * q.z + q.w * q.x);
    r.m31 = 2.0f * (q.x * q.z + q.w * q.y);
    r.m32 = 2.0f * (q.y * q.z - q.w * q.x);
    r.m33 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
    vector3<float> turned;
    TransformPoint(turned, direction, r);
    heading = VectorAngleY(turned);
    // atan2 gives the angle from straight up, 0 to π, and the shift makes level 0: equal
    // horizontal and upward parts give π/4 - π/2 = -π/4, and straight down gives π/2. A zero
    // direction comes out as heading 0 and pitch -π/2.
    pitch = std::atan2(std::sqrt(turned.x * turned.x + turned.z * turned.z), turned.y) - geometry::HALF_PI;
}
