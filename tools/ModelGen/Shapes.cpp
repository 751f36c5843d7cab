/*
 * Builds the triangles of one recipe shape and appends them to a Geometry that may already hold
 * others. AddShape picks the shape by its kind and has a fresh Builder collect vertices and
 * indices in the shape's own frame. It then turns, offsets and copies the vertices across and
 * shifts the indices to match. Builder takes the winding from the vertex normals, so vertices have
 * to be added before the triangles that name them. Extruded outlines pass through Triangulate for
 * their two caps. A kind that matches no branch adds nothing.
 */
#include "tools/ModelGen/Shapes.h"

#include <cmath>

namespace modelgen {
namespace {

constexpr float kPi = 3.14159265358979f;

Vec3 Add(const Vec3& a, const Vec3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Vec3 Sub(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec3 Mul(const Vec3& a, float s) { return {a[0] * s, a[1] * s, a[2] * s}; }
float Dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec3 Cross(const Vec3& a, const Vec3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
// A zero vector gives straight up instead of a division by zero, so a repeated outline point still
// gets a usable normal.
Vec3 Normalize(const Vec3& a) {
    const float length = std::sqrt(Dot(a, a));
    return length > 0.0f ? Mul(a, 1.0f / length) : Vec3{0, 1, 0};
}

// Collects one shape in its own frame; triangles are turned to face along their vertex normals,
// so the shapes only need to get the normals right.
struct Builder {
    Geometry g;
    bool inside = false;

    // Returns the index that Triangle and Quad expect, counted within this Builder only. With
    // inside set the normal is turned round before it is stored, and that alone makes Triangle
    // reverse the winding too; the tangent keeps its direction.
    std::uint32_t Add(const Vec3& p, Vec3 n, float u, float v, const Vec3& t) {
        if (inside) n = Mul(n, -1.0f);
        g.vertices.push_back({p, Normalize(n), u, v, Normalize(t)});
        return static_cast<std::uint32_t>(g.vertices.size() - 1);
    }
    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const Vertex& va = g.vertices[a];
        const Vertex& vb = g.vertices[b];
        const Vertex& vc = g.vertices[c];
        // The cross product is twice the triangle's area in length, so the test below drops areas
        // under about 5e-7. A quad that touches a cone tip thus keeps one of its two triangles.
        const Vec3 face = Cross(Sub(vb.position, va.position), Sub(vc.position, va.position));
        if (Dot(face, face) < 1e-12f) return;  // degenerate (a pole or a cone tip)
        // Qualified because Builder's own Add hides the vector sum of the same name.
        const Vec3 normals = ::modelgen::Add(::modelgen::Add(va.normal, vb.normal), vc.normal);
        // An upward disc shows the swap: centre, (r,0,0) and (0,0,r) give a face vector of
        // (0,-r*r,0), which points against the normal (0,1,0), so b and c change places. The same
        // three points with a downward normal stay as they are.
        if (Dot(face, normals) >= 0.0f) {
            g.indices.insert(g.indices.end(), {a, b, c});
        } else {
            g.indices.insert(g.indices.end(), {a, c, b});
        }
    }
    // The corners must run round the outline, in either direction; the split is along a to c.
    void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }
    // A flat rectangle: centre, normal, half extents along u and v.
    void Face(const Vec3& centre, const Vec3& n, const Vec3& uAxis, float hu, const Vec3& vAxis, float hv, float tile) {
        const Vec3 du = Mul(uAxis, hu);
        const Vec3 dv = Mul(vAxis, hv);
        // Texture v runs against vAxis: the low edge gets tile and the high edge 0, which suits
        // pictures stored top row first. A tile of 2 shows the picture twice each way, whatever
        // the size of the face.
        const std::uint32_t a = Add(Sub(Sub(centre, du), dv), n, 0, tile, uAxis);
        const std::uint32_t b = Add(Sub(::modelgen::Add(centre, du), dv), n, tile, tile, uAxis);
        const std::uint32_t c = Add(::modelgen::Add(::modelgen::Add(centre, du), dv), n, tile, 0, uAxis);
        const std::uint32_t d = Add(::modelgen::Add(Sub(centre, du), dv), n, 0, 0, uAxis);
        Quad(a, b, c, d);
    }
    // A ring of the round shapes from angle 0 to 2π with the seam vertex doubled.
    void Disc(float y, float radius, int sides, bool up, float tile) {
        const Vec3 n{0, up ? 1.0f : -1.0f, 0};
        const std::uint32_t centre = Add({0, y, 0}, n, 0.5f * tile, 0.5f * tile, {1, 0, 0});
        std::uint32_t previous = 0;
        for (int i = 0; i <= sides; ++i) {
            // The modulo brings the last step back to angle 0 exactly, so the closing vertex lands
            // on the first without a rounding gap. It also means sides must not be 0.
            const float a = 2.0f * kPi * static_cast<float>(i % sides) / static_cast<float>(sides);
            const float c = std::cos(a), s = std::sin(a);
            const std::uint32_t k = Add({radius * c, y, radius * s}, n, (0.5f + 0.5f * c) * tile, (0.5f - 0.5f * s) * tile, {1, 0, 0});
            if (i > 0) Triangle(centre, previous, k);
            previous = k;
        }
    }
    // A flat ring between two radii, facing up or down.
    void Ring(float y, float inner, float outer, int sides, bool up, float tile) {
        const Vec3 n{0, up ? 1.0f : -1.0f, 0};
        std::uint32_t prevIn = 0, prevOut = 0;
        for (int i = 0; i <= sides; ++i) {
            const float a = 2.0f * kPi * static_cast<float>(i % sides) / static_cast<float>(sides);
            const float c = std::cos(a), s = std::sin(a);
            // Shrinks the inner edge's texture circle so that the ring shows the same part of the
            // picture as a full disc would: inner 0.5 and outer 1 put the inner u between 0.25 and
            // 0.75 for a tile of 1.
            const float f = inner / outer;
            const std::uint32_t in = Add({inner * c, y, inner * s}, n, (0.5f + 0.5f * f * c) * tile, (0.5f - 0.5f * f * s) * tile, {1, 0, 0});
            const std::uint32_t out = Add({outer * c, y, outer * s}, n, (0.5f + 0.5f * c) * tile, (0.5f - 0.5f * s) * tile, {1, 0, 0});
            if (i > 0) Quad(prevIn, prevOut, out, in);
            prevIn = in;
            prevOut = out;
        }
    }
    // The side of a cylinder or cone from y0 (radius r0) to y1 (radius r1).
    void Side(float y0, float r0, float y1, float r1, int sides, float tile) {
        // The upward part of the normal of a slanted side. A cone of radius 1 and height 2 gets
        // 0.5, a cylinder 0. The two heights must differ, as their difference is the divisor.
        const float slope = (r0 - r1) / (y1 - y0);
        std::uint32_t prevBottom = 0, prevTop = 0;
        for (int i = 0; i <= sides; ++i) {
            // Reaches a full 1 at the seam, where a second column of vertices carries u = tile;
            // sharing the first column would squeeze the whole picture backwards into the last
            // side.
            const float u = static_cast<float>(i) / static_cast<float>(sides);
            const float a = 2.0f * kPi * u;
            const float c = std::cos(a), s = std::sin(a);
            const Vec3 n{c, slope, s};
            const Vec3 t{-s, 0, c};
            const std::uint32_t bottom = Add({r0 * c, y0, r0 * s}, n, u * tile, tile, t);
            const std::uint32_t top = Add({r1 * c, y1, r1 * s}, n, u * tile, 0, t);
            if (i > 0) Quad(prevBottom, bottom, top, prevTop);
            prevBottom = bottom;
            prevTop = top;
        }
    }
    // Latitude bands from latitude lat0 to lat1 (radians, -π/2 south pole to π/2 north pole).
    void Sphere(float radius, int sides, int rings, float lat0, float lat1, float tile) {
        std::vector<std::uint32_t> previous;
        for (int r = 0; r <= rings; ++r) {
            const float lat = lat0 + (lat1 - lat0) * static_cast<float>(r) / static_cast<float>(rings);
            std::vector<std::uint32_t> row;
            for (int i = 0; i <= sides; ++i) {
                const float u = static_cast<float>(i) / static_cast<float>(sides);
                const float a = 2.0f * kPi * u;
                const Vec3 n{std::cos(lat) * std::cos(a), std::sin(lat), std::cos(lat) * std::sin(a)};
                const float v = (lat1 - lat) / (lat1 - lat0);
                // At a pole the whole row falls on one point, but each vertex keeps its own u and
                // tangent for the side it belongs to. The collapsed triangles are dropped in
                // Triangle.
                row.push_back(Add(Mul(n, radius), n, u * tile, v * tile, {-std::sin(a), 0, std::cos(a)}));
            }
            if (r > 0)
                for (int i = 0; i < sides; ++i) Quad(previous[i], previous[i + 1], row[i + 1], row[i]);
            previous = std::move(row);
        }
    }
};

// Ear clipping of a counter-clockwise outline (the parser checks the direction).
std::vector<std::array<int, 3>> Triangulate(const std::vector<std::array<float, 2>>& points) {
    // Holds the outline points not yet clipped, as indices into points and still in outline order.
    // Each round removes one of them or leaves the loop.
    std::vector<int> left;
    for (int i = 0; i < static_cast<int>(points.size()); ++i) left.push_back(i);
    std::vector<std::array<int, 3>> out;
    auto cross = [&](int a, int b, int c) {
        return (points[b][0] - points[a][0]) * (points[c][1] - points[a][1]) -
               (points[b][1] - points[a][1]) * (points[c][0] - points[a][0]);
    };
    int guard = 0;
    while (left.size() > 3 && guard < 10000) {
        ++guard;
        bool clipped = false;
        for (std::size_t i = 0; i < left.size(); ++i) {
            const int a = left[(i + left.size() - 1) % left.size()], b = left[i], c = left[(i + 1) % left.size()];
            // Positive means a left turn, so dents and straight runs are no ears. For the square
            // (0,0), (1,0), (1,1), (0,1) the first corner gives 1 and point 2 lies outside, so
            // {3,0,1} is cut off and {1,2,3} is left for the end.
            if (cross(a, b, c) <= 0.0f) continue;
            bool empty = true;
            for (int k : left) {
                if (k == a || k == b || k == c) continue;
                // A point on an edge counts as inside and blocks the ear.
                if (cross(a, b, k) >= 0 && cross(b, c, k) >= 0 && cross(c, a, k) >= 0) {
                    empty = false;
                    break;
                }
            }
            if (!empty) continue;
            out.push_back({a, b, c});
            left.erase(left.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
            break;
        }
        if (!clipped) break;  // a self-crossing outline: the rest is left open
    }
    if (left.size() == 3) out.push_back({left[0], left[1], left[2]});
    return out;
}

}  // namespace

// The result is kept as rows so that a caller rotates with three dot products. For {0,0,90} the
// first two rows are {0,-1,0} and {1,0,0}, which take the x axis to the y axis.
std::array<Vec3, 3> EulerMatrix(const Vec3& degrees) {
    const float x = degrees[0] * kPi / 180.0f, y = degrees[1] * kPi / 180.0f, z = degrees[2] * kPi / 180.0f;
    const float cx = std::cos(x), sx = std::sin(x), cy = std::cos(y), sy = std::sin(y), cz = std::cos(z), sz = std::sin(z);
    // Rz · Ry · Rx, acting on column vectors.
    return {{{cz * cy, cz * sy * sx - sz * cx, cz * sy * cx + sz * sx},
             {sz * cy, sz * sy * sx + cz * cx, sz * sy * cx - cz * sx},
             {-sy, cy * sx, cy * cx}}};
}

void AddShape(const Primitive& shape, Geometry* geometry) {
    Builder b;
    b.inside = shape.inside;
    const float tile = shape.tile;
    const std::string& k = shape.kind;
    if (k == "box") {
        const Vec3 h = Mul(shape.size, 0.5f);
        // In all six calls u cross v equals the normal, so the picture is not mirrored seen from
        // outside. The size holds full lengths, hence the halves.
        b.Face({h[0], 0, 0}, {1, 0, 0}, {0, 0, -1}, h[2], {0, 1, 0}, h[1], tile);
        b.Face({-h[0], 0, 0}, {-1, 0, 0}, {0, 0, 1}, h[2], {0, 1, 0}, h[1], tile);
        b.Face({0, h[1], 0}, {0, 1, 0}, {1, 0, 0}, h[0], {0, 0, -1}, h[2], tile);
        b.Face({0, -h[1], 0}, {0, -1, 0}, {1, 0, 0}, h[0], {0, 0, 1}, h[2], tile);
        b.Face({0, 0, h[2]}, {0, 0, 1}, {1, 0, 0}, h[0], {0, 1, 0}, h[1], tile);
        b.Face({0, 0, -h[2]}, {0, 0, -1}, {-1, 0, 0}, h[0], {0, 1, 0}, h[1], tile);
    } else if (k == "plane") {
        b.Face({0, 0, 0}, {0, 1, 0}, {1, 0, 0}, shape.size[0] * 0.5f, {0, 0, -1}, shape.size[2] * 0.5f, tile);
    } else if (k == "cylinder" || k == "cone") {
        // The first size is a radius but the second is the full height, centred on the origin.
        const float r = shape.size[0], h = shape.size[1] * 0.5f;
        b.Side(-h, r, h, k == "cone" ? 0.0f : r, shape.sides, tile);
        if (!shape.open) {
            b.Disc(-h, r, shape.sides, false, tile);
            if (k == "cylinder") b.Disc(h, r, shape.sides, true, tile);
        }
    } else if (k == "sphere") {
        b.Sphere(shape.size[0], shape.sides, shape.rings, -kPi / 2, kPi / 2, tile);
    } else if (k == "dome") {
        // Starts at the equator, so the dome stands on y = 0 and has no floor.
        b.Sphere(shape.size[0], shape.sides, shape.rings, 0.0f, kPi / 2, tile);
    } else if (k == "arrow") {
        // Along +y from the origin: a shaft and a head of twice its radius.
        const float r = shape.size[0], length = shape.size[1];
        const float shaft = length * 0.65f;
        // This Builder replaces b as a whole at the end, so it needs the inside flag set on it
        // again.
        Builder part;
        part.inside = shape.inside;
        part.Side(0.0f, r * 0.5f, shaft, r * 0.5f, shape.sides, tile);
        part.Disc(0.0f, r * 0.5f, shape.sides, false, tile);
        part.Side(shaft, r, length, 0.0f, shape.sides, tile);
        // Closes the underside of the head between the shaft and the wider rim.
        part.Ring(shaft, r * 0.5f, r, shape.sides, false, tile);
        b = std::move(part);
    } else if (k == "extrude") {
        const auto& pts = shape.outline;
        const float front = shape.depth * 0.5f;
        float minX = pts[0][0], maxX = pts[0][0], minY = pts[0][1], maxY = pts[0][1];
        for (const auto& p : pts) {
            minX = std::min(minX, p[0]), maxX = std::max(maxX, p[0]);
            minY = std::min(minY, p[1]), maxY = std::max(maxY, p[1]);
        }
        // Keeps the texture divisions finite when the outline has no width or height. The outline
        // itself needs at least one point, since the first is read above.
        const float spanX = std::max(maxX - minX, 1e-6f), spanY = std::max(maxY - minY, 1e-6f);
        for (float z : {front, -front}) {
            std::vector<std::uint32_t> cap;
            for (const auto& p : pts)
                cap.push_back(b.Add({p[0], p[1], z}, {0, 0, z > 0 ? 1.0f : -1.0f}, (p[0] - minX) / spanX * tile,
                                    (maxY - p[1]) / spanY * tile, {1, 0, 0}));
            // The cap's vertices were added in outline order, so the triangulation's indices fit
            // them. The back cap uses the same triples and Triangle reverses them.
            for (const auto& t : Triangulate(pts)) b.Triangle(cap[t[0]], cap[t[1]], cap[t[2]]);
        }
        // Distance walked along the outline, so the picture runs on round the corners. A square of
        // side 1 with tile 1 gets u from 0 to 1 on its first edge and 3 to 4 on its last.
        float run = 0.0f;
        for (std::size_t i = 0; i < pts.size(); ++i) {
            const auto& p = pts[i];
            const auto& q = pts[(i + 1) % pts.size()];
            const Vec3 edge{q[0] - p[0], q[1] - p[1], 0};
            const Vec3 n{edge[1], -edge[0], 0};  // outwards for a counter-clockwise outline
            const float length = std::sqrt(Dot(edge, edge));
            const float u0 = run / spanX * tile, u1 = (run + length) / spanX * tile;
            run += length;
            // Each edge has four vertices of its own, which keeps the corners hard instead of
            // shading across them.
            const std::uint32_t a = b.Add({p[0], p[1], front}, n, u0, 0, edge);
            const std::uint32_t c = b.Add({q[0], q[1], front}, n, u1, 0, edge);
            const std::uint32_t d = b.Add({q[0], q[1], -front}, n, u1, tile, edge);
            const std::uint32_t e = b.Add({p[0], p[1], -front}, n, u0, tile, edge);
            b.Quad(a, c, d, e);
        }
    }

    const auto m = EulerMatrix(shape.euler);
    auto rotate = [&m](const Vec3& v) { return Vec3{Dot(m[0], v), Dot(m[1], v), Dot(m[2], v)}; };
    // Has to be read before the copying starts. After a box of 24 vertices the next shape's index
    // 0 becomes 24.
    const auto base = static_cast<std::uint32_t>(geometry->vertices.size());
    for (Vertex v : b.g.vertices) {
        v.position = Add(rotate(v.position), shape.at);
        v.normal = rotate(v.normal);
        v.tangent = rotate(v.tangent);
        // Maps 0..1 onto the shape's part of the texture: with u limits 0.5 and 1, a u of 0
        // becomes 0.5 and 1 stays 1. A tile above 1 runs past the limit, 2 giving 1.5.
        v.u = shape.uvRect[0] + v.u * (shape.uvRect[2] - shape.uvRect[0]);
        v.v = shape.uvRect[1] + v.v * (shape.uvRect[3] - shape.uvRect[1]);
        geometry->vertices.push_back(v);
    }
    for (std::uint32_t i : b.g.indices) geometry->indices.push_back(base + i);
}

}  // namespace modelgen
