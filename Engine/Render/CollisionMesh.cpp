/*
 * Reads a polygon mesh from a file, or takes one as arrays, and answers which polygon a ray meets
 * first. Both ways in fill the plain arrays and then call Prepare, which turns them into faces,
 * edges and a bounding-volume tree. RayTest reads just those derived arrays, so Prepare has to run
 * after the source arrays are complete. Faces that no box bounds well are kept behind the tree's
 * faces and are tested one by one. Each mesh also enters itself in a shared list on construction
 * and leaves it on destruction, for leak reports.
 */
#include "Engine/Render/CollisionMesh.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Services/Log.h"

namespace {

// The list is a function-local static, so it already exists when the first mesh registers, even
// during static initialisation. Nothing here locks it.
std::vector<C_CollisionMesh*>& Meshes() {
    static std::vector<C_CollisionMesh*> list;
    return list;
}

// The 16-bit count bounds the buffer: 65535 points take 786420 bytes. The output vector is touched
// only after the whole block has been read.
bool ReadPoints(CGeometryReader& reader, std::vector<vector3<float>>& points, std::uint16_t count) {
    std::vector<float> raw(static_cast<size_t>(count) * 3);
    if (!reader.Read(raw.data(), static_cast<std::int64_t>(raw.size()) * 4)) return false;
    points.resize(count);
    for (size_t i = 0; i < count; ++i) points[i] = vector3<float>{raw[3 * i], raw[3 * i + 1], raw[3 * i + 2]};
    return true;
}

// The ray test's tolerances: a polygon is met only when |n · d| is above kParallel, and a hit
// point may lie up to kEdgeSlack (in units of the edge's side vector) outside an edge.
constexpr float kParallel = 0.00001f;
// Side vectors are not normalised, so the slack as a distance is this value divided by the side's
// length. An edge 2 long with a unit normal lets hits lie 0.000005 outside.
constexpr float kEdgeSlack = 0.00001f;
// Corners sharper than this (sine of half the angle) would need boxes far larger than the polygon.
constexpr double kSharpest = 0.001;
constexpr std::uint16_t kLeafFaces = 4;
// Past this depth the tree splits at medians, so it is at most this plus 32 deep.
constexpr int kSplitDepth = 48;
// RayTest leaves at most one node waiting per level, so this must stay above the deepest tree: 48
// + 32 = 80 levels fit in 96 entries. Raise it together with kSplitDepth.
constexpr int kStackDepth = 96;

bool Finite(const vector3<float>& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

vector3<double> Wide(const vector3<float>& v) { return {v.x, v.y, v.z}; }

// The box a polygon's hits can fall in, or false when no box bounds them well: the polygon must be
// convex and wound counter-clockwise seen from its normal, since then its hits lie inside it
// widened by the edge slack, and no corner may be so sharp that the widening runs off along it.
bool HitBox(const std::vector<vector3<double>>& q, const std::vector<vector3<double>>& side, double size,
            vector3<double>& lo, vector3<double>& hi) {
    const size_t count = q.size();
    double shortest = std::numeric_limits<double>::infinity();
    for (size_t k = 0; k < count; ++k) {
        const double length = side[k].Length();
        // Two equal neighbouring corners give a zero side; the negated comparison also turns away
        // NaN.
        if (!(length > 0.0)) return false;
        shortest = std::min(shortest, length);
        for (size_t j = 0; j < count; ++j) {
            // Sides point into a counter-clockwise polygon, so a negative product means corner j
            // is outside edge k: the polygon is concave or wound the other way. The product grows
            // with the side's length, hence a tolerance scaled by length and size.
            if (Dot(side[k], q[j] - q[k]) < -1e-9 * length * size) return false;
        }
    }
    double sharpest = 1.0;
    for (size_t j = 0; j < count; ++j) {
        vector3<double> in = q[j] - q[(j + count - 1) % count];
        vector3<double> out = q[(j + 1) % count] - q[j];
        if (!in.SafeNormalize() || !out.SafeNormalize()) return false;
        // With in·out the cosine of the turn at the corner, this is the sine of half the inner
        // angle. A square corner has in·out = 0 and gives 0.707. The max guards the root against
        // rounding just below -1.
        sharpest = std::min(sharpest, std::sqrt(std::max(0.0, (1.0 + Dot(in, out)) * 0.5)));
    }
    if (sharpest < kSharpest) return false;
    // Two edges pushed out by d meet d / sin(half angle) away from their corner, so the shortest
    // side and the sharpest corner give the worst case. For a unit square with a unit normal that
    // is 0.00001 / 1 / 0.707, about 0.000014.
    const double margin = double(kEdgeSlack) / shortest / sharpest;
    if (!std::isfinite(margin)) return false;
    lo = hi = q[0];
    for (const vector3<double>& p : q) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    lo -= vector3<double>{margin, margin, margin};
    hi += vector3<double>{margin, margin, margin};
    return true;
}

// True when the (projected) corners all lie on one line, or on one point.
bool OnOneLine(const std::vector<vector3<double>>& q) {
    // The corner farthest from the first gives the longest base line, which keeps the direction of
    // the axis accurate.
    size_t far = 0;
    for (size_t j = 1; j < q.size(); ++j) {
        if ((q[j] - q[0]).LengthSq() > (q[far] - q[0]).LengthSq()) far = j;
    }
    const vector3<double> axis = q[far] - q[0];
    const double length = axis.Length();
    if (!(length > 0.0)) return true;
    for (const vector3<double>& p : q) {
        // The cross product divided by the axis length is the corner's distance from the line, and
        // it is compared with a millionth of that length. Corners spread over 10 units must stray
        // more than 0.00001 to count as a real polygon.
        if (Cross(p - q[0], axis).Length() / length > 1e-6 * length) return false;
    }
    return true;
}

}  // namespace

// The best hit so far in one RayTest call; a null face means none yet. The face points into
// m_faces, and t counts lengths of the ray direction, so it is a distance only for a unit
// direction.
struct C_CollisionMesh::Candidate {
    const Face* face = nullptr;
    float distanceSq = 0.0f;
    float t = 0.0f;
    vector3<float> hit;
};

C_CollisionMesh::C_CollisionMesh() { Meshes().push_back(this); }

C_CollisionMesh::~C_CollisionMesh() {
    auto& list = Meshes();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

// This is the live list, not a copy: creating or destroying a mesh while walking it invalidates
// the iterators.
const std::vector<C_CollisionMesh*>& C_CollisionMesh::GetList() { return Meshes(); }

// The count is returned whether or not it is logged.
int C_CollisionMesh::ReportRemaining(bool log) {
    const int count = static_cast<int>(Meshes().size());
    if (count > 0 && log) C_Log::GetInstancePtr()->LogNormal(9, "%d remaining collision meshes", count);
    return count;
}

// Collision meshes are not counted in the resource memory reports.
std::uint32_t C_CollisionMesh::GetMemorySize() const { return 0; }

// The layout is a 9-byte header (kind, then vertex, vector and group counts and one more value, 16
// bits each), the points as three floats each, then the groups with their polygons nested inside.
// A short read or a bad corner index gives a null result.
TRefPtr<C_CollisionMesh> C_CollisionMesh::Load(CGeometryReader& reader) {
    std::uint8_t head[9] = {};
    // Values are put together low byte first, so the bytes 34 12 (hex) read as 0x1234 whatever the
    // machine's byte order or alignment.
    auto u16 = [](const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); };
    auto fail = [&](const char* what) {
        ZR_LOG(LOG_LEVEL_ERROR, "C_CollisionMesh::Load", "Malla de colision no valida en %s: %s", reader.GetName(), what);
        return TRefPtr<C_CollisionMesh>();
    };
    if (!reader.Read(head, sizeof head)) return fail("cabecera truncada");
    const std::uint16_t vertexCount = u16(head + 1);
    const std::uint16_t vectorCount = u16(head + 3);
    const std::uint16_t groupCount = u16(head + 5);

    TRefPtr<C_CollisionMesh> mesh(new C_CollisionMesh());
    mesh->m_kind = head[0];
    mesh->m_headerValue = u16(head + 7);
    if (!ReadPoints(reader, mesh->m_vertices, vertexCount)) return fail("vertices truncados");
    if (!ReadPoints(reader, mesh->m_vectors, vectorCount)) return fail("vectores truncados");
    // Groups and polygons grow as their bytes arrive, so a lying count cannot reserve memory.
    for (int g = 0; g < groupCount; ++g) {
        std::uint8_t groupHead[3];
        if (!reader.Read(groupHead, 3)) return fail("grupo truncado");
        T_CollisionGroup& group = mesh->m_groups.emplace_back();
        group.kind = groupHead[0];
        const std::uint16_t polygonCount = u16(groupHead + 1);
        for (int p = 0; p < polygonCount; ++p) {
            std::uint8_t polygonHead[3];
            if (!reader.Read(polygonHead, 3)) return fail("poligono truncado");
            T_CollisionPolygon& polygon = group.polygons.emplace_back();
            // This is the index of the polygon's normal in m_vectors. It is not checked here:
            // Prepare leaves out a polygon whose index is too large, and the rest of the mesh
            // still loads.
            polygon.value = u16(polygonHead + 1);
            // A polygon without corners is a legal layout: it is kept empty.
            const int corners = polygonHead[0];
            polygon.indices.resize(static_cast<size_t>(corners));
            // The corner count comes from a single byte, so 255 indices of two bytes are the most
            // that can arrive.
            std::uint8_t raw[2 * 255];
            if (!reader.Read(raw, 2 * corners)) return fail("indices truncados");
            for (int k = 0; k < corners; ++k) {
                polygon.indices[static_cast<size_t>(k)] = u16(raw + 2 * k);
                // Prepare looks up vertices by these indices without a check of its own, so one
                // bad index has to fail the whole load.
                if (polygon.indices[static_cast<size_t>(k)] >= vertexCount) return fail("indice fuera de rango");
            }
        }
    }
    // Prepare appends to the node, face and edge arrays without clearing them, so it runs once per
    // mesh, after the last group is in.
    mesh->Prepare(reader.GetName());
    return mesh;
}

// Works out each polygon's plane and edges once and puts the polygons that boxes can bound into a
// bounding-volume tree, so a ray only visits the few polygons near it.
void C_CollisionMesh::Prepare(const char* name) {
    // Working record of one usable polygon. The box is kept in double precision and means
    // something only while loose is false.
    struct Pending {
        Face face;
        std::vector<Edge> edges;
        vector3<double> lo, hi;
        bool loose = false;
    };
    std::vector<Pending> pending;
    std::uint32_t order = 0;
    int badNormals = 0;
    std::vector<vector3<double>> q, side;
    for (const T_CollisionGroup& group : m_groups) {
        for (const T_CollisionPolygon& polygon : group.polygons) {
            // Skipped polygons take a number too, so this is the true place in the mesh. TestFace
            // uses it to settle ties between equally near hits.
            const std::uint32_t position = order++;
            // No test mask shares a bit with attribute 0.
            if (group.kind == 0 || polygon.indices.size() < 3) continue;
            if (polygon.value >= m_vectors.size()) {
                ++badNormals;
                continue;
            }
            const vector3<float>& n = m_vectors[polygon.value];
            // A zero normal defines no plane, and a non-finite one would spoil the arithmetic
            // below.
            if (!Finite(n) || n == vector3<float>{}) continue;
            bool finite = true;
            for (std::uint16_t i : polygon.indices) finite = finite && Finite(m_vertices[i]);
            if (!finite) continue;

            // Corners moved along the normal onto the plane through the first: the test only ever
            // looks at them across the normal.
            const size_t count = polygon.indices.size();
            const vector3<double> nw = Wide(n);
            const vector3<double> p0 = Wide(m_vertices[polygon.indices[0]]);
            q.clear();
            side.clear();
            for (std::uint16_t i : polygon.indices) {
                const vector3<double> p = Wide(m_vertices[i]);
                // Dividing by the squared length lets the normal have any length. With normal
                // (0,0,2) and an offset (1,0,3) from the first corner, 6 / 4 = 1.5 normals are
                // taken off, leaving (1,0,0).
                q.push_back(p - nw * (Dot(nw, p - p0) / nw.LengthSq()));
            }
            if (OnOneLine(q)) continue;
            double size = 0.0;
            for (size_t k = 0; k < count; ++k) {
                // This has to stay the same formula as the stored edge sides below, because HitBox
                // works out its margin from the slack TestFace allows on them.
                side.push_back(Cross(q[k] - q[(k + 1) % count], nw));
                size = std::max(size, (q[k] - q[0]).Length());
            }

            Pending& p = pending.emplace_back();
            p.face.normal = n;
            // A point x is on the plane when n · x equals this value. The first corner alone fixes
            // the plane of a polygon that is not quite flat.
            p.face.plane = Dot(n, m_vertices[polygon.indices[0]]);
            p.face.order = position;
            // The cast loses nothing: Load reads the corner count from one byte and Create refuses
            // more than 255.
            p.face.edgeCount = static_cast<std::uint8_t>(count);
            p.face.attribute = group.kind;
            for (size_t k = 0; k < count; ++k) {
                const vector3<float>& w = m_vertices[polygon.indices[k]];
                const vector3<float>& b = m_vertices[polygon.indices[(k + 1) % count]];
                // The original corners serve here, since the side vector is at right angles to the
                // normal and a corner's offset along it drops out of the test.
                p.edges.push_back({Cross(w - b, n), w});
            }
            p.loose = !HitBox(q, side, size, p.lo, p.hi);
        }
    }
    if (badNormals > 0) {
        ZR_LOG(LOG_LEVEL_WARNING, "C_CollisionMesh::Prepare", "Malla de colision %s: %d poligonos con normal inexistente",
               name, badNormals);
    }

    // Indices into pending; the build shuffles these instead of the heavy records.
    std::vector<std::uint32_t> boxed;
    for (std::uint32_t i = 0; i < pending.size(); ++i) {
        if (!pending[i].loose) boxed.push_back(i);
    }
    // Box centres (doubled), by axis.
    std::vector<double> centres[3];
    // Leaving out the halving is harmless because centres are only compared with each other: a box
    // from 2 to 6 counts as 8 instead of 4.
    for (auto& c : centres) c.resize(pending.size());
    for (size_t i = 0; i < pending.size(); ++i) {
        centres[0][i] = pending[i].lo.x + pending[i].hi.x;
        centres[1][i] = pending[i].lo.y + pending[i].hi.y;
        centres[2][i] = pending[i].lo.z + pending[i].hi.z;
    }
    auto centre = [&](std::uint32_t i, int axis) { return centres[axis][i]; };
    std::vector<std::uint32_t> leafOrder;
    // Builds the subtree for boxed[begin, end), which must not be empty. Nodes are laid out depth
    // first, and the lambda receives itself as an argument because it has no name to recurse by.
    auto build = [&](auto& self, size_t begin, size_t end, int depth) -> void {
        // The index is kept rather than a reference, since the recursive calls grow m_nodes and
        // may move it.
        const std::uint32_t index = static_cast<std::uint32_t>(m_nodes.size());
        m_nodes.emplace_back();
        vector3<double> lo = pending[boxed[begin]].lo, hi = pending[boxed[begin]].hi;
        vector3<double> clo{centre(boxed[begin], 0), centre(boxed[begin], 1), centre(boxed[begin], 2)};
        vector3<double> chi = clo;
        std::uint8_t attributes = 0;
        for (size_t i = begin; i < end; ++i) {
            const Pending& p = pending[boxed[i]];
            lo = {std::min(lo.x, p.lo.x), std::min(lo.y, p.lo.y), std::min(lo.z, p.lo.z)};
            hi = {std::max(hi.x, p.hi.x), std::max(hi.y, p.hi.y), std::max(hi.z, p.hi.z)};
            const vector3<double> c{centre(boxed[i], 0), centre(boxed[i], 1), centre(boxed[i], 2)};
            clo = {std::min(clo.x, c.x), std::min(clo.y, c.y), std::min(clo.z, c.z)};
            chi = {std::max(chi.x, c.x), std::max(chi.y, c.y), std::max(chi.z, c.z)};
            // The union of the attributes lets RayTest skip a whole subtree in which no face
            // matches its mask.
            attributes |= p.face.attribute;
        }
        {
            Node& node = m_nodes[index];
            // Narrowing to float may pull a bound slightly inwards, by about 6e-8 of its size; the
            // slack in RayTest, 1e-6 of the mesh's extent or more, covers that.
            node.min = {float(lo.x), float(lo.y), float(lo.z)};
            node.max = {float(hi.x), float(hi.y), float(hi.z)};
            node.attributes = attributes;
        }
        if (end - begin <= kLeafFaces) {
            // Faces are later stored in leafOrder's order, so this position is also the index of
            // the leaf's first face in m_faces. A count above zero is what marks a node as a leaf.
            m_nodes[index].index = static_cast<std::uint32_t>(leafOrder.size());
            m_nodes[index].count = static_cast<std::uint16_t>(end - begin);
            leafOrder.insert(leafOrder.end(), boxed.begin() + std::ptrdiff_t(begin), boxed.begin() + std::ptrdiff_t(end));
            return;
        }
        // Surface-area split over binned centres on the best axis; median splits where no bin
        // boundary separates the faces, and below a depth that keeps the traversal stack bounded.
        const double spread[3] = {chi.x - clo.x, chi.y - clo.y, chi.z - clo.z};
        const double origin[3] = {clo.x, clo.y, clo.z};
        constexpr int kBins = 16;
        // A zero spread gives infinity here, but such an axis is skipped below and its scale is
        // never used.
        const double scale[3] = {kBins / spread[0], kBins / spread[1], kBins / spread[2]};
        auto binOf = [&](std::uint32_t i, int axis) {
            // With origin 0 and spread 8 the scale is 2: centre 3 falls in bin 6, while centre 8
            // would give 16 and is clamped to the last bin, 15.
            return std::clamp(int((centres[axis][i] - origin[axis]) * scale[axis]), 0, kBins - 1);
        };
        int bestAxis = -1, bestBin = 0;
        double bestCost = std::numeric_limits<double>::infinity();
        for (int axis = 0; axis < 3 && depth < kSplitDepth; ++axis) {
            if (!(spread[axis] > 0.0)) continue;
            struct Bin {
                size_t count = 0;
                vector3<double> lo{INFINITY, INFINITY, INFINITY}, hi{-INFINITY, -INFINITY, -INFINITY};
            } bins[kBins];
            for (size_t i = begin; i < end; ++i) {
                Bin& bin = bins[binOf(boxed[i], axis)];
                const Pending& p = pending[boxed[i]];
                ++bin.count;
                bin.lo = {std::min(bin.lo.x, p.lo.x), std::min(bin.lo.y, p.lo.y), std::min(bin.lo.z, p.lo.z)};
                bin.hi = {std::max(bin.hi.x, p.hi.x), std::max(bin.hi.y, p.hi.y), std::max(bin.hi.z, p.hi.z)};
            }
            auto area = [](const vector3<double>& a, const vector3<double>& b) {
                const vector3<double> e = b - a;
                // Half the surface area is enough for comparing costs: a 2 x 3 x 4 box gives 6 +
                // 12 + 8 = 26.
                return e.x * e.y + e.y * e.z + e.z * e.x;
            };
            double rightCost[kBins] = {};
            Bin right;
            // Sweeping from the right first stores the cost of bins b to 15, so the sweep from the
            // left can price each boundary in one step.
            for (int b = kBins - 1; b > 0; --b) {
                right.count += bins[b].count;
                right.lo = {std::min(right.lo.x, bins[b].lo.x), std::min(right.lo.y, bins[b].lo.y), std::min(right.lo.z, bins[b].lo.z)};
                right.hi = {std::max(right.hi.x, bins[b].hi.x), std::max(right.hi.y, bins[b].hi.y), std::max(right.hi.z, bins[b].hi.z)};
                // An empty range still has its infinite starting box, and infinity times a zero
                // count would be NaN.
                rightCost[b] = right.count ? area(right.lo, right.hi) * double(right.count) : 0.0;
            }
            Bin left;
            for (int b = 0; b < kBins - 1; ++b) {
                left.count += bins[b].count;
                left.lo = {std::min(left.lo.x, bins[b].lo.x), std::min(left.lo.y, bins[b].lo.y), std::min(left.lo.z, bins[b].lo.z)};
                left.hi = {std::max(left.hi.x, bins[b].hi.x), std::max(left.hi.y, bins[b].hi.y), std::max(left.hi.z, bins[b].hi.z)};
                // A boundary with all faces on one side is no split; accepting it would recurse
                // into an empty range.
                if (left.count == 0 || left.count == end - begin) continue;
                const double cost = area(left.lo, left.hi) * double(left.count) + rightCost[b + 1];
                if (cost < bestCost) {
                    bestCost = cost;
                    bestAxis = axis;
                    bestBin = b;
                }
            }
        }
        // More than four faces remain here, so both halves get some: five split into two and
        // three.
        size_t middle = begin + (end - begin) / 2;
        if (bestAxis >= 0) {
            // The same binOf that filled the bins decides the side, so the split holds exactly the
            // counts that were priced and neither part is empty.
            middle = size_t(std::partition(boxed.begin() + std::ptrdiff_t(begin), boxed.begin() + std::ptrdiff_t(end),
                                           [&](std::uint32_t i) { return binOf(i, bestAxis) <= bestBin; }) -
                            boxed.begin());
        } else {
            const int axis = spread[0] >= spread[1] && spread[0] >= spread[2] ? 0 : spread[1] >= spread[2] ? 1 : 2;
            std::nth_element(boxed.begin() + std::ptrdiff_t(begin), boxed.begin() + std::ptrdiff_t(middle),
                             boxed.begin() + std::ptrdiff_t(end), [&](std::uint32_t a, std::uint32_t b) {
                                 const double ca = centre(a, axis), cb = centre(b, axis);
                                 // Breaking ties by index gives a strict order, so equal centres
                                 // still split the same way each time.
                                 return ca < cb || (ca == cb && a < b);
                             });
        }
        self(self, begin, middle, depth + 1);
        // The first child always follows its parent directly, so only the second child's index is
        // stored, and it is known only once the first subtree is complete. If that subtree fills
        // nodes 1 to 3, the second child is node 4.
        m_nodes[index].index = static_cast<std::uint32_t>(m_nodes.size());
        self(self, middle, end, depth + 1);
    };
    if (!boxed.empty()) build(build, 0, boxed.size(), 0);

    // Faces and their edges in the order the tree visits them, the loose ones after.
    auto add = [&](Pending& p) {
        p.face.firstEdge = static_cast<std::uint32_t>(m_edges.size());
        m_edges.insert(m_edges.end(), p.edges.begin(), p.edges.end());
        m_faces.push_back(p.face);
    };
    m_faces.reserve(pending.size());
    for (std::uint32_t i : leafOrder) add(pending[i]);
    // Faces below this index belong to the tree's leaves; from here on they are the loose ones,
    // which is why leafOrder is added first.
    m_looseFaces = static_cast<std::uint32_t>(m_faces.size());
    for (Pending& p : pending) {
        if (p.loose) {
            add(p);
            m_looseAttributes |= p.face.attribute;
        }
    }
    if (!m_nodes.empty()) {
        const Node& root = m_nodes[0];
        // The largest absolute coordinate of the root box sets the scale of RayTest's rounding
        // slack.
        m_extent = std::max({std::fabs(root.min.x), std::fabs(root.min.y), std::fabs(root.min.z), std::fabs(root.max.x),
                             std::fabs(root.max.y), std::fabs(root.max.z)});
    }
}

// One polygon against the ray, step for step: facing, parallel, behind the origin, the hit point,
// then each edge; a hit replaces the best one when nearer, or as near and earlier in the mesh.
inline void C_CollisionMesh::TestFace(const Face& face, const T_Ray& ray, bool backFaces, Candidate& best) const {
    const vector3<float>& n = face.normal;
    const float nd = Dot(n, ray.direction);
    // A negative product means the ray runs against the normal, so it meets the front. Written
    // negated, the checks here also reject NaN.
    if (!backFaces && !(nd < 0.0f)) return;
    if (!(std::fabs(nd) > kParallel)) return;
    // For a floor with normal (0,0,1) and plane 0, a ray from height 10 with direction z = -2
    // gives (0 - 10) / -2 = 5.
    const float t = (face.plane - Dot(n, ray.origin)) / nd;
    if (!(t >= 0.0f)) return;
    const vector3<float> h = ray.origin + t * ray.direction;
    const Edge* edge = m_edges.data() + face.firstEdge;
    for (int k = 0; k < face.edgeCount; ++k) {
        if (Dot(edge[k].side, h - edge[k].corner) < -kEdgeSlack) return;
    }
    const float distanceSq = (h - ray.origin).LengthSq();
    // Coordinates near the float limit can overflow the hit point; such a hit is no hit.
    if (!std::isfinite(distanceSq)) return;
    // The tree visits faces in its own order, so the tie on order keeps the result equal to that
    // of a plain scan through the mesh.
    if (best.face &&
        !(distanceSq < best.distanceSq || (distanceSq == best.distanceSq && face.order < best.face->order))) {
        return;
    }
    best.face = &face;
    best.distanceSq = distanceSq;
    best.t = t;
    best.hit = h;
}

// Loose faces go first, and a hit on one already shortens the walk through the tree. Each output
// pointer may be null, and on a miss nothing is written. The normal is returned as stored: not
// turned round for a back-face hit, nor normalised.
bool C_CollisionMesh::RayTest(const T_Ray& ray, vector3<float>* hitPoint, vector3<float>* hitNormal,
                              std::uint16_t* attribute, std::uint32_t flags) const {
    const std::uint8_t mask = static_cast<std::uint8_t>(flags & COLLISION_RAY_MASK);
    // The mesh's own kind has to share a bit with the mask before the attribute of a single face
    // is looked at.
    if ((mask & m_kind) == 0) return false;
    if (!Finite(ray.direction) || !Finite(ray.origin)) return false;
    const bool backFaces = (flags & COLLISION_RAY_BACKFACES) != 0;
    Candidate best;
    if (m_looseAttributes & mask) {
        for (size_t i = m_looseFaces; i < m_faces.size(); ++i) {
            if (m_faces[i].attribute & mask) TestFace(m_faces[i], ray, backFaces, best);
        }
    }

    if (!m_nodes.empty() && (m_nodes[0].attributes & mask)) {
        // Boxes are widened by a margin that covers the rounding of hit points far from the origin,
        // so that no polygon the step-by-step test would hit is passed by.
        const vector3<float>& o = ray.origin;
        // An origin with largest coordinate 100 and an extent of 900 give a slack of 0.001.
        // Shifting the origin by it, up for the min sides and down for the max sides, widens each
        // box without touching the nodes.
        const float slack = 1e-6f * (std::max({std::fabs(o.x), std::fabs(o.y), std::fabs(o.z)}) + m_extent);
        const vector3<float> lo{o.x + slack, o.y + slack, o.z + slack};
        const vector3<float> hi{o.x - slack, o.y - slack, o.z - slack};
        // A component at or near zero becomes a huge finite value with the same sign, since zero
        // times infinity in the slab test would give NaN.
        auto inverse = [](float d) { return std::fabs(d) > 1e-30f ? 1.0f / d : std::copysign(1e30f, d); };
        const vector3<float> inv{inverse(ray.direction.x), inverse(ray.direction.y), inverse(ray.direction.z)};
        // Hits are compared by squared distance; boxes clearly beyond the best hit are passed by.
        float limit = best.face ? best.t * 1.0001f : std::numeric_limits<float>::infinity();
        auto enter = [&](const Node& node, float& near) {
            const float x1 = (node.min.x - lo.x) * inv.x, x2 = (node.max.x - hi.x) * inv.x;
            const float y1 = (node.min.y - lo.y) * inv.y, y2 = (node.max.y - hi.y) * inv.y;
            const float z1 = (node.min.z - lo.z) * inv.z, z2 = (node.max.z - hi.z) * inv.z;
            // Clamping to 0 rejects boxes wholly behind the origin, whose far value is negative,
            // and gives 0 when the origin is inside.
            near = std::max(std::max(std::min(x1, x2), std::min(y1, y2)), std::max(std::min(z1, z2), 0.0f));
            const float far = std::min(std::min(std::max(x1, x2), std::max(y1, y2)), std::min(std::max(z1, z2), limit));
            return near <= far;
        };
        // The entry value is stored with the node so that a closer hit found meanwhile can discard
        // it without testing the box again.
        struct Pushed {
            std::uint32_t node;
            float near;
        };
        Pushed stack[kStackDepth];
        int top = 0;
        float near = 0.0f;
        std::uint32_t current = 0;
        bool visit = enter(m_nodes[0], near);
        while (true) {
            if (visit) {
                const Node& node = m_nodes[current];
                if (node.count > 0) {
                    for (std::uint32_t i = node.index; i < node.index + node.count; ++i) {
                        // The node's attributes are only a union, so each face has to be checked
                        // itself.
                        if (m_faces[i].attribute & mask) TestFace(m_faces[i], ray, backFaces, best);
                    }
                    if (best.face) limit = best.t * 1.0001f;
                } else {
                    const std::uint32_t first = current + 1, second = node.index;
                    float nearFirst = 0.0f, nearSecond = 0.0f;
                    const bool a = (m_nodes[first].attributes & mask) && enter(m_nodes[first], nearFirst);
                    const bool b = (m_nodes[second].attributes & mask) && enter(m_nodes[second], nearSecond);
                    if (a && b) {
                        // Going into the nearer child first tends to find a close hit early, which
                        // lowers the limit for the one left waiting.
                        if (nearFirst <= nearSecond) {
                            stack[top++] = {second, nearSecond};
                            current = first;
                        } else {
                            stack[top++] = {first, nearFirst};
                            current = second;
                        }
                        continue;
                    }
                    if (a || b) {
                        current = a ? first : second;
                        continue;
                    }
                }
            }
            // Reached after a leaf, or when neither child can hold a hit. Waiting nodes are popped
            // until one starts within the current limit; an empty stack ends the walk.
            visit = false;
            while (top > 0 && !visit) {
                const Pushed& pushed = stack[--top];
                if (pushed.near <= limit) {
                    current = pushed.node;
                    visit = true;
                }
            }
            if (!visit) break;
        }
    }

    if (!best.face) return false;
    if (hitPoint) *hitPoint = best.hit;
    if (hitNormal) *hitNormal = best.face->normal;
    if (attribute) *attribute = best.face->attribute;
    return true;
}

TRefPtr<C_CollisionMesh> C_CollisionMesh::Create(std::uint8_t kind, std::uint16_t headerValue,
                                                 std::vector<vector3<float>> vertices,
                                                 std::vector<vector3<float>> vectors,
                                                 std::vector<T_CollisionGroup> groups) {
    // These are the limits of the file format, so 65535 vertices pass and 65536 do not. An index
    // into the vectors is not checked, since Prepare drops such polygons with a warning.
    bool fits = vertices.size() <= 0xFFFF && vectors.size() <= 0xFFFF && groups.size() <= 0xFFFF;
    for (const T_CollisionGroup& group : groups) {
        fits = fits && group.polygons.size() <= 0xFFFF;
        for (const T_CollisionPolygon& polygon : group.polygons) {
            fits = fits && polygon.indices.size() <= 255;
            for (std::uint16_t index : polygon.indices) fits = fits && index < vertices.size();
        }
    }
    if (!fits) {
        ZR_LOG(LOG_LEVEL_ERROR, "C_CollisionMesh::Create", "Malla de colision fuera de los limites del formato");
        return nullptr;
    }
    TRefPtr<C_CollisionMesh> mesh(new C_CollisionMesh());
    mesh->m_kind = kind;
    mesh->m_headerValue = headerValue;
    // The arrays are moved only after the checks passed, and Prepare relies on those checks for
    // its vertex lookups.
    mesh->m_vertices = std::move(vertices);
    mesh->m_vectors = std::move(vectors);
    mesh->m_groups = std::move(groups);
    mesh->Prepare("(creada)");
    return mesh;
}

// The reader only has to live for this call: the mesh keeps its own copies of what was read and no
// link to the file.
TRefPtr<C_CollisionMesh> C_CollisionMesh::Load(CFastFile& file) {
    CFastFileReader reader(file);
    return Load(reader);
}

TRefPtr<C_CollisionMesh> C_CollisionMesh::Load(CDataFile& file) {
    CDataFileReader reader(file);
    return Load(reader);
}
