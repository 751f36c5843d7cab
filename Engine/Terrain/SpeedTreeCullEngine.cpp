/*
 * Sorts tree instances into a grid over x and z and finds, for each camera, which cells and trees
 * are in view, how detailed each tree is and which billboards to draw. Init builds the grid along
 * with the margins that SetCamera needs, so it comes first; SetProjection must also precede
 * SetCamera, and the detail distances must be set before Cull. Cull fills the visible cell list
 * and the cells' billboard buffers, which the instance and buffer iterators and the merged buffer
 * then read. Cells keep plain pefers to the caller's instance array, which must stay in place
 * until the next Init or Release.
 */
#include "Engine/Terrain/SpeedTreeCullEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Engine/Terrain/IdvInterleavedBuffer.h"
#include "Engine/Terrain/SpeedTreeWrapper.h"
#include "Engine/Terrain/TreeInstance.h"
#include "Engine/Terrain/TreeMath.h"

namespace {

// Turns a full angle in degrees into half of it in radians: 60 degrees becomes 60 * pi / 360 =
// 0.52, which is 30 degrees.
constexpr float kHalfAngle = 3.14159265f / 360.0f;

// Each magnitude kept with its own sign, both taking the larger one (the sign of 0 is +).
void MakeSymmetric(float& lo, float& hi) {
    // For example -2 and 3 become -3 and 3.
    const float m = std::max(std::fabs(lo), std::fabs(hi));
    lo = treemath::Sign(lo) * m;
    hi = treemath::Sign(hi) * m;
}

// The point where three planes meet; false when they do not meet in one point.
bool Intersect3(const float* a, const float* b, const float* c, float out[3]) {
    // Solve n . p = -d for the three planes by Cramer's rule.
    const CTreeVector na(a[0], a[1], a[2]), nb(b[0], b[1], b[2]), nc(c[0], c[1], c[2]);
    // The planes x = 1, y = 2 and z = 3 have d = -1, -2 and -3; the determinant is 1 and the sum
    // below gives the point (1, 2, 3).
    const CTreeVector bc = nb.Cross(nc);
    const float det = na.Dot(bc);
    // Written as a negated comparison so that a NaN determinant is refused along with parallel
    // planes.
    if (!(std::fabs(det) > 1e-12f)) return false;
    const CTreeVector p = (bc * -a[3] + nc.Cross(na) * -b[3] + na.Cross(nb) * -c[3]) * (1.0f / det);
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
    out[0] = p.x;
    out[1] = p.y;
    out[2] = p.z;
    return true;
}

// Four position floats and layers of 4, 4 and 3 make 15 floats per vertex. FillBillboards writes
// raw floats at fixed places, so this layout and kBillboardVertexFloats must agree.
CIdvInterleavedBuffer* MakeBillboardBuffer() {
    return new CIdvInterleavedBuffer(4, false, {4, 4, 3, 0, 0, 0, 0, 0});
}

}  // namespace

// Starting at the end makes GetNextBillboardBuffer return null until there is something to walk.
CSpeedTreeCullEngine::CSpeedTreeCullEngine() { m_bufferIter = m_bufferMap.end(); }

CSpeedTreeCullEngine::~CSpeedTreeCullEngine() { Release(); }

int CSpeedTreeCullEngine::Release() {
    m_cells.clear();
    m_cells.shrink_to_fit();
    // The negative cell count makes CellIndexOf return -1 and Cull stop early. The region is left
    // as it is, because Init may grow it further.
    m_rows = m_columns = m_cellCount = -1;
    m_visible.clear();
    // A buffer is either in use in this map or waiting in the free list, so deleting both sets
    // frees each one once. The pointers held by the cells do not own anything.
    for (auto& entry : m_bufferMap) delete entry.first;
    m_bufferMap.clear();
    for (CIdvInterleavedBuffer* b : m_freeBuffers) delete b;
    m_freeBuffers.clear();
    m_bufferIter = m_bufferMap.end();
    m_staging.clear();
    m_staging.shrink_to_fit();
    delete m_merged;
    m_merged = nullptr;
    m_mergedCount = 0;
    m_mergedStale = true;
    m_mergeStaging.clear();
    m_mergeStaging.shrink_to_fit();
    m_largestCell = 0;
    m_iterModel = -1;
    m_iterCell = m_iterInstance = 0;
    return 0;
}

// Maps a point to row * columns + column, clamping it into the region, so a tree outside lands in
// the nearest border cell. With x from 0 to 100 and 4 columns, x = 60 gives column 2; in row 1
// that is index 6.
int CSpeedTreeCullEngine::CellIndexOf(float x, float z) const {
    if (m_cellCount <= 0) return -1;
    // A region without width or depth puts everything into its first row or column.
    const float w = m_region.max.x - m_region.min.x;
    const float d = m_region.max.z - m_region.min.z;
    float u = w > 0.0f ? (x - m_region.min.x) / w : 0.0f;
    float v = d > 0.0f ? (z - m_region.min.z) / d : 0.0f;
    // The negated test also sends NaN to 0, which keeps the conversion to int defined.
    if (!(u > 0.0f)) u = 0.0f;
    if (u > 1.0f) u = 1.0f;
    if (!(v > 0.0f)) v = 0.0f;
    if (v > 1.0f) v = 1.0f;
    // The far edge would give one column too many (4 * 1.0 = 4), so it is put into the last one.
    const int column = u == 1.0f ? m_columns - 1 : std::min(m_columns - 1, static_cast<int>(static_cast<float>(m_columns) * u));
    const int row = v == 1.0f ? m_rows - 1 : std::min(m_rows - 1, static_cast<int>(static_cast<float>(m_rows) * v));
    return row * m_columns + column;
}

bool CSpeedTreeCullEngine::Init(CTreeInstance* instances, int count, int modelCount, int rows, int columns,
                                const CTreeBox& region) {
    // Checked before Release, so a refused call keeps the previous grid working.
    if (rows <= 1 || columns <= 1 || count <= 0 || modelCount <= 0 || !instances) return false;
    Release();
    m_rows = rows;
    m_columns = columns;
    m_cellCount = rows * columns;
    m_modelCount = modelCount;
    m_cells.resize(static_cast<std::size_t>(m_cellCount));

    if (!region.IsEmpty()) {
        // A given region is taken as it is; trees beyond it still get a border cell through the
        // clamping.
        m_region = region;
    } else {
        // A rebuilt grid never covers less than the one before.
        for (int i = 0; i < count; ++i) {
            const CTreeInstance& t = instances[i];
            if (!t.GetModel()) continue;
            const float* box = t.GetModel()->GetModelBox();
            const float* p = t.GetPosition();
            m_region.Grow(CTreeVector(box[0] + p[0], box[1] + p[1], box[2] + p[2]));
            m_region.Grow(CTreeVector(box[3] + p[0], box[4] + p[1], box[5] + p[2]));
        }
    }

    const float dx = (m_region.max.x - m_region.min.x) / static_cast<float>(columns);
    const float dz = (m_region.max.z - m_region.min.z) / static_cast<float>(rows);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            SCell& cell = m_cells[static_cast<std::size_t>(r * columns + c)];
            cell.row = r;
            cell.column = c;
            cell.gridSquare.min.x = m_region.min.x + static_cast<float>(c) * dx;
            cell.gridSquare.max.x = m_region.min.x + static_cast<float>(c + 1) * dx;
            cell.gridSquare.min.z = m_region.min.z + static_cast<float>(r) * dz;
            cell.gridSquare.max.z = m_region.min.z + static_cast<float>(r + 1) * dz;
            // Only x and z have been set so far. The y range waits for the trees to grow it, and a
            // cell where none does is caught further down.
            cell.treeBounds = cell.gridSquare;
        }
    }

    // The margin widens the view rectangle by the largest tree, whichever instance it is.
    m_margin = 0.0f;
    m_largestRadius = 0.0f;
    for (int i = 0; i < count; ++i) {
        CTreeInstance& t = instances[i];
        // Cannot be -1 here, because the cell count was set above. Trees without a model also get
        // a cell, but they add nothing to bounds or margins.
        const int index = CellIndexOf(t.GetPosition()[0], t.GetPosition()[2]);
        SCell& cell = m_cells[static_cast<std::size_t>(index)];
        cell.instances.push_back(&t);
        if (!t.GetModel()) continue;
        const float* mb = t.GetModel()->GetModelBox();
        const float s = t.GetScale();
        float b[6] = {mb[0] * s, mb[1] * s, mb[2] * s, mb[3] * s, mb[4] * s, mb[5] * s};
        // The x and z extents are made symmetric about the trunk, since an instance may be rotated
        // and a lopsided box would reach out on another side.
        MakeSymmetric(b[0], b[3]);
        MakeSymmetric(b[2], b[5]);
        const float* p = t.GetPosition();
        cell.treeBounds.Grow(CTreeVector(b[0] + p[0], b[1] + p[1], b[2] + p[2]));
        cell.treeBounds.Grow(CTreeVector(b[3] + p[0], b[4] + p[1], b[5] + p[2]));
        for (int cx = 0; cx < 2; ++cx)
            for (int cz = 0; cz < 2; ++cz) {
                // Takes the farthest corner of the box seen from above: half extents of 3 and 4
                // give a margin of 5.
                const float x = cx ? b[3] : b[0], z = cz ? b[5] : b[2];
                m_margin = std::max(m_margin, std::sqrt(x * x + z * z));
            }
        // SetCamera pushes the view planes out by this radius when it chooses the range of cells.
        m_largestRadius = std::max(m_largestRadius, t.GetModel()->GetBoundingRadius() * s);
    }

    m_largestCell = 0;
    for (SCell& cell : m_cells) {
        cell.firstPerModel.assign(static_cast<std::size_t>(modelCount), -1);
        // Sorting by model puts the trees of one model into a single run, which NextFromCell
        // relies on to stop at the first different model. Trees without a model sort to the front
        // as -1.
        std::stable_sort(cell.instances.begin(), cell.instances.end(), [](const CTreeInstance* a, const CTreeInstance* b) {
            const int ma = a->GetModel() ? a->GetModel()->GetModelIndex() : -1;
            const int mb = b->GetModel() ? b->GetModel()->GetModelIndex() : -1;
            return ma < mb;
        });
        // Starts at -2 so that it equals neither a model index nor the -1 of a missing model. For
        // the models -1, 0, 0, 2 the table becomes: model 0 at 1, model 1 absent (-1), model 2 at
        // 3.
        int previous = -2;
        for (std::size_t i = 0; i < cell.instances.size(); ++i) {
            const CTreeInstance* t = cell.instances[i];
            const int m = t->GetModel() ? t->GetModel()->GetModelIndex() : -1;
            if (m != previous && m >= 0 && m < modelCount) cell.firstPerModel[static_cast<std::size_t>(m)] = static_cast<int>(i);
            previous = m;
        }
        if (cell.instances.empty() || cell.treeBounds.min.y > cell.treeBounds.max.y) {
            cell.treeBounds.min.y = -1.0f;
            cell.treeBounds.max.y = 100.0f;
        }
        const CTreeVector centre = cell.treeBounds.Centre();
        cell.sphere[0] = centre.x;
        cell.sphere[1] = centre.y;
        cell.sphere[2] = centre.z;
        const CTreeVector corner = cell.treeBounds.max - centre;
        // The factor enlarges the sphere by a tenth over the approximate root, and the exact loop
        // below may raise it further.
        float radius = 1.1f * treemath::ApproxSqrt(corner.Dot(corner));
        // The cell's sphere holds each of its instances' own spheres, so a cell is never culled
        // while one of its trees would pass.
        for (const CTreeInstance* t : cell.instances) {
            if (!t->GetModel()) continue;
            const CTreeVector c(t->GetPosition()[0], t->GetCentreHeight(), t->GetPosition()[2]);
            // The distance to the tree's centre plus its own scaled radius: a tree 5 away with
            // radius 3 needs a cell radius of at least 8.
            const float reach = (c - centre).Length() + t->GetModel()->GetBoundingRadius() * t->GetScale();
            radius = std::max(radius, reach);
        }
        cell.sphere[3] = radius;
        m_largestCell = std::max(m_largestCell, static_cast<int>(cell.instances.size()));
    }
    m_staging.assign(static_cast<std::size_t>(m_largestCell) * kBillboardVerticesPerInstance * kBillboardVertexFloats, 0.0f);
    return true;
}

// Only stores the values; they shape the view at the next SetCamera. The field of view is in
// degrees.
void CSpeedTreeCullEngine::SetProjection(float aspect, float fieldOfView, float nearDistance, float farDistance) {
    m_aspect = aspect;
    m_fieldOfView = fieldOfView;
    m_near = nearDistance;
    m_far = farDistance;
}

void CSpeedTreeCullEngine::SetLodDistances(float nearDistance, float farDistance) {
    m_lodNear = nearDistance;
    m_lodFar = farDistance;
}

void CSpeedTreeCullEngine::SetCamera(const float position[3], const float view[16], const float projection[16]) {
    std::memcpy(m_cameraPosition, position, sizeof m_cameraPosition);
    // The columns of the view matrix's rotation part are the camera's axes in world space.
    for (int a = 0; a < 3; ++a)
        for (int k = 0; k < 3; ++k) m_axes[a][k] = view[k * 4 + a];
    const CTreeVector p(position[0], position[1], position[2]);
    const CTreeVector a1(m_axes[0][0], m_axes[0][1], m_axes[0][2]);
    const CTreeVector a2(m_axes[1][0], m_axes[1][1], m_axes[1][2]);
    const CTreeVector a3(m_axes[2][0], m_axes[2][1], m_axes[2][2]);

    // The camera looks along the negative third axis, hence the subtraction.
    const CTreeVector farCentre = p - a3 * m_far;
    // The aspect multiplies the angle, not the tangent: with 60 degrees and aspect 1.5 the half
    // angles are 30 and 45 degrees, so the half width equals the far distance.
    const float halfHeight = std::tan(m_fieldOfView * kHalfAngle) * m_far;
    const float halfWidth = std::tan(m_aspect * m_fieldOfView * kHalfAngle) * m_far;
    // Point 0 is the eye and points 1 to 4 are the corners of the far side; together they span the
    // view volume.
    std::memcpy(m_frustumPoints[0], position, sizeof m_frustumPoints[0]);
    const float sy[4] = {1, 1, -1, -1}, sx[4] = {1, -1, -1, 1};
    for (int i = 0; i < 4; ++i) {
        const CTreeVector c = farCentre + a2 * (sy[i] * halfHeight) + a1 * (sx[i] * halfWidth);
        m_frustumPoints[i + 1][0] = c.x;
        m_frustumPoints[i + 1][1] = c.y;
        m_frustumPoints[i + 1][2] = c.z;
    }
    m_frustumRect = CTreeBox();
    for (const auto& q : m_frustumPoints) m_frustumRect.Grow(CTreeVector(q[0], q[1], q[2]));
    // Cells are chosen by where a tree stands, so a trunk just outside the view can still have its
    // crown inside. The margin comes from Init.
    m_frustumRect.min.x -= m_margin;
    m_frustumRect.min.z -= m_margin;
    m_frustumRect.max.x += m_margin;
    m_frustumRect.max.z += m_margin;

    // M = view x projection; column i of M gives (a, b, c, d).
    float m[4][4];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            float s = 0.0f;
            for (int k = 0; k < 4; ++k) s += view[r * 4 + k] * projection[k * 4 + c];
            m[r][c] = s;
        }
    // Each plane is the w column plus or minus another one: z for planes 0 and 1, x for 2 and 3, y
    // for 4 and 5. A positive result means the inner side.
    const int column[6] = {2, 2, 0, 0, 1, 1};
    const float sign[6] = {1, -1, -1, 1, 1, -1};
    for (int i = 0; i < 6; ++i) {
        float* plane = m_planes[i];
        for (int r = 0; r < 4; ++r) plane[r] = m[r][3] + sign[i] * m[r][column[i]];
        // With unit normals the plane result is a distance in world units and can be compared with
        // sphere radii.
        const float length = std::sqrt(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2]);
        if (length > 0.0f)
            for (float& v : m_planes[i]) v /= length;
    }

    // A tree whose sphere passes the planes may stand beyond the rectangle near the view's corners:
    // the cell range also covers the view volume pushed out by the largest tree's sphere.
    float pushed[6][4];
    for (int i = 0; i < 6; ++i) {
        std::memcpy(pushed[i], m_planes[i], sizeof pushed[i]);
        // The normals point inwards, so adding to d moves the plane outwards by that distance.
        pushed[i][3] += m_largestRadius;
    }
    CTreeBox volume;
    bool ok = true;
    // One plane from each opposite pair gives the eight corners of the widened volume. If one
    // corner cannot be found, the rectangle with its margin is used alone.
    for (int n = 0; n < 2 && ok; ++n)
        for (int h = 2; h < 4 && ok; ++h)
            for (int v = 4; v < 6 && ok; ++v) {
                float q[3];
                ok = Intersect3(pushed[n], pushed[h], pushed[v], q);
                if (ok) volume.Grow(CTreeVector(q[0], q[1], q[2]));
            }
    if (ok) {
        m_frustumRect.min.x = std::min(m_frustumRect.min.x, volume.min.x);
        m_frustumRect.min.z = std::min(m_frustumRect.min.z, volume.min.z);
        m_frustumRect.max.x = std::max(m_frustumRect.max.x, volume.max.x);
        m_frustumRect.max.z = std::max(m_frustumRect.max.z, volume.max.z);
    }
}

// Rejects only a sphere lying wholly behind one plane. Near the corners of the view a sphere may
// pass although it is just outside, which costs some drawing but loses no tree.
bool CSpeedTreeCullEngine::SphereInFrustum(const float centre[3], float radius) const {
    for (const auto& plane : m_planes)
        if (plane[0] * centre[0] + plane[1] * centre[1] + plane[2] * centre[2] + plane[3] < -radius) return false;
    return true;
}

float CSpeedTreeCullEngine::LodForDistance(float d) const {
    const float span = m_lodFar - m_lodNear;
    // Equal distances would divide by zero: the near side is full detail, the rest none.
    if (!(span > 0.0f)) return d <= m_lodNear ? 1.0f : 0.0f;
    // With distances 100 and 300, a tree at 200 gets 0.5, one at 100 or closer gets 1 and one at
    // 300 or beyond gets 0.
    return std::clamp(1.0f - (d - m_lodNear) / span, 0.0f, 1.0f);
}

void CSpeedTreeCullEngine::Cull() {
    // State 2 means out of view and 0 in view. Setting it on all cells first also covers those the
    // loop below does not reach, so their buffers are reclaimed.
    for (SCell& cell : m_cells) cell.cullState = 2;
    m_visible.clear();
    if (m_cellCount <= 0) return;

    // Both corners are clamped to the grid, so a view beyond the region still visits the border
    // cells, where outlying trees are kept.
    const int first = CellIndexOf(m_frustumRect.min.x, m_frustumRect.min.z);
    const int last = CellIndexOf(m_frustumRect.max.x, m_frustumRect.max.z);
    const int r0 = first / m_columns, c0 = first % m_columns;
    const int r1 = last / m_columns, c1 = last % m_columns;
    const CTreeVector camera(m_cameraPosition[0], m_cameraPosition[1], m_cameraPosition[2]);
    for (int r = r0; r <= r1; ++r) {
        for (int c = c0; c <= c1; ++c) {
            SCell& cell = m_cells[static_cast<std::size_t>(r * m_columns + c)];
            // Which planes the cell's sphere crosses: a sphere wholly inside every plane holds trees
            // that need no test of their own.
            bool outside = false;
            int crossed[6];
            int crossing = 0;
            for (int i = 0; i < 6; ++i) {
                const float* q = m_planes[i];
                // For a cell radius of 10, a distance of -12 is outside, 4 crosses the plane and
                // 15 is wholly inside.
                const float d = q[0] * cell.sphere[0] + q[1] * cell.sphere[1] + q[2] * cell.sphere[2] + q[3];
                if (d < -cell.sphere[3]) {
                    outside = true;
                    break;
                }
                if (d < cell.sphere[3]) crossed[crossing++] = i;
            }
            if (outside) continue;
            cell.cullState = 0;
            // Exact here: the cell must count as near whenever one of its trees has detail left.
            const CTreeVector toCentre = CTreeVector(cell.sphere[0], cell.sphere[1], cell.sphere[2]) - camera;
            // Compares the nearest point of the sphere: a centre at 320 with radius 30 counts as
            // near for a far distance of 300.
            cell.nearFlag = toCentre.Length() - cell.sphere[3] < m_lodFar ? 1 : 0;
            // In a far cell the trees keep the culled flag and detail from an earlier call.
            // Readers must therefore test nearFlag before trusting those values.
            if (cell.nearFlag) {
                for (CTreeInstance* t : cell.instances) {
                    if (!t->GetModel()) continue;
                    const float* p = t->GetPosition();
                    const float y = t->GetCentreHeight();
                    const float r = t->GetModel()->GetBoundingRadius() * t->GetScale();
                    bool culled = false;
                    // Only the planes that cut the cell's sphere can exclude one of its trees, so
                    // a cell wholly in view needs no plane tests here.
                    for (int k = 0; k < crossing && !culled; ++k) {
                        const float* q = m_planes[crossed[k]];
                        culled = q[0] * p[0] + q[1] * y + q[2] * p[2] + q[3] < -r;
                    }
                    t->SetCulled(culled);
                    // A tree out of view shows neither in 3D nor as a billboard: its levels can wait.
                    if (culled) continue;
                    const CTreeVector d = CTreeVector(p[0], p[1], p[2]) - camera;
                    t->SetLod(LodForDistance(d.ApproxLength()));
                }
            }
            m_visible.push_back(&cell);
        }
    }

    // Buffers of cells that went out of view return to the free list.
    for (auto it = m_bufferMap.begin(); it != m_bufferMap.end();) {
        if (it->second->cullState == 2) {
            it->second->billboardBuffer = nullptr;
            it->second->billboardCount = 0;
            m_freeBuffers.push_front(it->first);
            it = m_bufferMap.erase(it);
        } else {
            ++it;
        }
    }
    for (SCell* cell : m_visible) {
        if (cell->instances.empty()) continue;
        if (cell->nearFlag) {
            // Fade and culling change from tree to tree as the camera moves, so a near cell is
            // filled again on each call.
            FillBillboards(*cell, true);
        } else if (!cell->billboardBuffer) {
            FillBillboards(*cell, false);
        }
    }
    // The map may have lost or gained entries, so a walk begun before this call cannot go on.
    m_bufferIter = m_bufferMap.end();
    m_mergedStale = true;
}

// Writes the billboards of one cell, taking a buffer for it if it has none. With onlyDrawn set,
// just the trees in view that currently show a billboard are included, with their own fade;
// otherwise every tree with a model is, at full strength.
void CSpeedTreeCullEngine::FillBillboards(SCell& cell, bool onlyDrawn) {
    if (!cell.billboardBuffer) {
        cell.billboardBuffer = NextRenderBuffer();
        m_bufferMap[cell.billboardBuffer] = &cell;
    }
    std::vector<const CTreeInstance*>& chosen = m_chosen;
    chosen.clear();
    for (const CTreeInstance* t : cell.instances)
        if (t->GetModel() && (!onlyDrawn || (t->IsBillboardDrawn() && !t->IsCulled()))) chosen.push_back(t);
    // A recycled buffer still holds its former cell's vertices, so an empty choice may skip the
    // copy only if the buffer itself is empty too.
    const std::size_t n = chosen.size();
    // A near cell that shows no billboard, as before, needs no copy.
    if (n == 0 && cell.billboardCount == 0 && cell.billboardBuffer->GetVertexCount() == 0) return;
    const std::size_t vf = kBillboardVertexFloats;
    if (m_staging.size() < n * kBillboardVerticesPerInstance * vf) m_staging.resize(n * kBillboardVerticesPerInstance * vf);
    float* vertical = m_staging.data();
    // All vertical quads come first, then all horizontal ones, six vertices each. With 3 trees the
    // vertical part is vertices 0 to 17 and the horizontal part 18 to 35. GetMergedBillboards
    // depends on this split.
    float* horizontal = m_staging.data() + n * 6 * vf;
    for (std::size_t i = 0; i < n; ++i) {
        const CTreeInstance* t = chosen[i];
        const CSpeedTreeWrapper* model = t->GetModel();
        const float fade = onlyDrawn ? t->GetBillboardFade() : 1.0f;
        const float* p = t->GetPosition();
        float* v = vertical + i * 6 * vf;
        // The model supplies the template for the six vertices; only the values that differ per
        // tree are overwritten below.
        std::memcpy(v, model->GetVerticalBillboard(), sizeof(float) * 6 * vf);
        float* h = horizontal + i * 6 * vf;
        std::memcpy(h, model->GetHorizontalBillboard(), sizeof(float) * 6 * vf);
        // A model without a horizontal quad still fills its slot, with fade 0, so both halves keep
        // the same size.
        const float hfade = model->HasHorizontalBillboard() ? fade : 0.0f;
        for (int k = 0; k < 6; ++k) {
            // Floats 0 to 2 are the position, 6 and 7 the last two of the first texture layer, and
            // 8 the first of the second layer. The rest stay as the template gave them.
            float* a = v + k * vf;
            a[0] = p[0], a[1] = p[1], a[2] = p[2];
            a[6] = t->GetRotation();
            a[7] = fade;
            // The vertical quad is drawn at 95 percent of the tree's scale, the horizontal one at
            // the full scale.
            a[8] = t->GetScale() * 0.95f;
            float* b = h + k * vf;
            b[0] = p[0], b[1] = p[1], b[2] = p[2];
            b[6] = t->GetRotation();
            b[7] = hfade;
            b[8] = t->GetScale();
        }
    }
    cell.billboardBuffer->SetVertices(m_staging.data(), static_cast<int>(n * kBillboardVerticesPerInstance));
    cell.billboardCount = static_cast<int>(n);
}

// Overrides what Cull put into the near cells: all their trees with a model get a billboard at
// full strength, even those culled or drawn in 3D. The next Cull restores the selective fill.
void CSpeedTreeCullEngine::RefillNearBillboards() {
    for (SCell* cell : m_visible)
        if (cell->nearFlag && !cell->instances.empty()) FillBillboards(*cell, false);
    m_mergedStale = true;
}

CIdvInterleavedBuffer* CSpeedTreeCullEngine::GetMergedBillboards(int& count) {
    count = 0;
    // No cell holds a buffer, so there is nothing to merge and the count stays 0.
    if (m_bufferMap.empty()) return nullptr;
    if (!m_merged) m_merged = MakeBillboardBuffer();
    if (m_mergedStale) {
        m_mergedStale = false;
        const std::size_t stride = static_cast<std::size_t>(m_merged->GetStride()) / sizeof(float);
        constexpr std::size_t kHalf = kBillboardVerticesPerInstance / 2;
        std::size_t total = 0;
        // This pass must accept exactly the same cells as the copying pass below, because the
        // total decides where the horizontal half begins.
        for (const auto& entry : m_bufferMap)
            if (entry.first->GetVertexCount() >= entry.second->billboardCount * kBillboardVerticesPerInstance)
                total += static_cast<std::size_t>(std::max(entry.second->billboardCount, 0));
        m_mergeStaging.resize(total * kBillboardVerticesPerInstance * stride);
        float* vertical = m_mergeStaging.data();
        // Cells with 2 and 3 trees make a total of 5: vertical vertices take 0 to 29 and
        // horizontal ones start at 30. The second cell then writes at 12 and at 42.
        float* horizontal = vertical + total * kHalf * stride;
        for (const auto& entry : m_bufferMap) {
            const std::size_t n = static_cast<std::size_t>(std::max(entry.second->billboardCount, 0));
            if (n == 0 || entry.first->GetVertexCount() < static_cast<int>(n * kBillboardVerticesPerInstance)) continue;
            const std::vector<float> cell = entry.first->Interleave();
            const std::size_t half = n * kHalf * stride;
            std::copy(cell.begin(), cell.begin() + static_cast<std::ptrdiff_t>(half), vertical);
            std::copy(cell.begin() + static_cast<std::ptrdiff_t>(half), cell.begin() + static_cast<std::ptrdiff_t>(2 * half),
                      horizontal);
            vertical += half;
            horizontal += half;
        }
        m_merged->SetVertices(m_mergeStaging.data(), static_cast<int>(total * kBillboardVerticesPerInstance));
        m_mergedCount = static_cast<int>(total);
    }
    // The count is in trees, not vertices. Until Cull or RefillNearBillboards marks it stale,
    // later calls return the same buffer without copying; it remains owned by the engine.
    count = m_mergedCount;
    return m_merged;
}

// Takes the most recently freed buffer before making a new one. The caller has to enter it in the
// map, as it belongs to neither list on return.
CIdvInterleavedBuffer* CSpeedTreeCullEngine::NextRenderBuffer() {
    if (!m_freeBuffers.empty()) {
        CIdvInterleavedBuffer* b = m_freeBuffers.front();
        m_freeBuffers.pop_front();
        return b;
    }
    CIdvInterleavedBuffer* b = MakeBillboardBuffer();
    b->Reserve(m_largestCell * kBillboardVerticesPerInstance);
    return b;
}

CIdvInterleavedBuffer* CSpeedTreeCullEngine::GetFirstBillboardBuffer(int& count) {
    m_bufferIter = m_bufferMap.begin();
    return GetNextBillboardBuffer(count);
}

// The count is the number of trees in the buffer and may be 0 for a buffer that is not null, so
// end the walk on null and not on the count.
CIdvInterleavedBuffer* CSpeedTreeCullEngine::GetNextBillboardBuffer(int& count) {
    if (m_bufferIter == m_bufferMap.end()) {
        count = 0;
        return nullptr;
    }
    CIdvInterleavedBuffer* b = m_bufferIter->first;
    count = m_bufferIter->second->billboardCount;
    ++m_bufferIter;
    return b;
}

bool CSpeedTreeCullEngine::NextFromCell() {
    // From the current position, the next instance of the model that is drawn in 3D.
    while (m_iterCell < m_visible.size()) {
        SCell* cell = m_visible[m_iterCell];
        // Far cells are passed over because their trees show only billboards and their detail
        // values may be old.
        const bool hasModel = cell->nearFlag && m_iterModel >= 0 &&
                              static_cast<std::size_t>(m_iterModel) < cell->firstPerModel.size() &&
                              cell->firstPerModel[static_cast<std::size_t>(m_iterModel)] >= 0;
        if (hasModel) {
            // The value -1 marks a cell not yet entered; the walk then jumps straight to the
            // model's first tree. Otherwise it resumes where the last call stopped.
            if (m_iterInstance == static_cast<std::size_t>(-1))
                m_iterInstance = static_cast<std::size_t>(cell->firstPerModel[static_cast<std::size_t>(m_iterModel)]);
            for (; m_iterInstance < cell->instances.size(); ++m_iterInstance) {
                const CTreeInstance* t = cell->instances[m_iterInstance];
                // The trees are sorted by model, so the first different one ends the run.
                if (!t->GetModel() || t->GetModel()->GetModelIndex() != m_iterModel) break;
                if (!t->IsCulled() && t->GetLod() > 0.0f) return true;
            }
        }
        ++m_iterCell;
        m_iterInstance = static_cast<std::size_t>(-1);
    }
    return false;
}

// Starts the walk over one model's trees; a negative or unknown model gives null. The increment
// after the return value makes the next call continue behind this tree. There is a single walk
// state, so walks over two models cannot be nested.
CTreeInstance* CSpeedTreeCullEngine::FirstVisibleInstance(int model) {
    m_iterModel = model;
    m_iterCell = 0;
    m_iterInstance = static_cast<std::size_t>(-1);
    if (!NextFromCell()) return nullptr;
    return m_visible[m_iterCell]->instances[m_iterInstance++];
}

CTreeInstance* CSpeedTreeCullEngine::NextVisibleInstance() {
    // Stops a call made before any walk was started or after the last one ran out.
    if (m_iterModel < 0 || m_iterCell >= m_visible.size()) return nullptr;
    if (!NextFromCell()) return nullptr;
    return m_visible[m_iterCell]->instances[m_iterInstance++];
}

std::vector<CSpeedTreeCullEngine::SOverlayPoint> CSpeedTreeCullEngine::CollectOverlayPoints() {
    std::vector<SOverlayPoint> points;
    for (const SCell* cell : m_visible) {
        for (const CTreeInstance* t : cell->instances) {
            const float* p = t->GetPosition();
            // The near flag comes first because detail and culling are up to date only in near
            // cells.
            const bool drawn3D = cell->nearFlag && !t->IsCulled() && t->GetLod() > 0.0f;
            // A tree drawn in 3D at detail 0.25 yields 0.25, 0.75, 0; all others in the visible
            // cells yield 1, 1, 1. The x coordinate is mirrored for both.
            if (drawn3D)
                points.push_back({-p[0], p[2], t->GetLod(), 1.0f - t->GetLod(), 0.0f});
            else
                points.push_back({-p[0], p[2], 1.0f, 1.0f, 1.0f});
        }
    }
    // Points past the limit are dropped from the end, so the cells visited last lose theirs.
    if (points.size() > static_cast<std::size_t>(kMaxOverlayPoints)) {
        std::fprintf(stderr, "SpeedTree WARNING: # of points overflows overlay vertex buffer [%d > %d]\n",
                     static_cast<int>(points.size()), kMaxOverlayPoints);
        points.resize(static_cast<std::size_t>(kMaxOverlayPoints));
    }
    return points;
}
