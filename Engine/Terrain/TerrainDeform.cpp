// Changing the height field after creation (single samples, blocks, craters, smoothing) and bringing
// what depends on it up to date; the per-patch registry of objects lying on the ground; the grass
// operations that reach the grass chunks through that registry.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>

#include "Engine/Terrain/Terrain.h"
#include "Services/Log.h"

namespace S3D {

namespace {

// Truncation toward zero that stays defined for any float: far-off values are held well outside
// every grid.
std::int64_t Trunc(double v) {
    // NaN has to go first: clamp only compares, so it would let NaN through, and converting NaN to
    // an integer is undefined.
    if (std::isnan(v)) return 0;
    // The bound fits 64 bits with ample room, so callers can still add 1 to the result without
    // overflow.
    return std::int64_t(std::clamp(v, -1e12, 1e12));
}

// World height to a raw sample: 0 below ground zero, at most 1000 world units, and never beyond
// what 16 bits hold.
std::uint16_t RawFromWorld(float height, float yScale) {
    // The comparisons are negated so that NaN in either argument also ends here and gives 0.
    if (!(height > 0.0f) || !(yScale > 0.0f)) return 0;
    // With height 12.7 and yScale 0.5 the quotient is 25.4 and the sample 25, which reads back as
    // 12.5. With yScale 0.01 the ceiling of 1000 would give 100000, so the final clamp holds it at
    // 65535.
    const double raw = std::trunc(double(std::min(height, 1000.0f)) / double(yScale));
    return std::uint16_t(std::clamp(raw, 0.0, 65535.0));
}

}  // namespace

// Patches touched by a box given in sample units, as half-open ranges cut to the grid; x selects
// rows and z selects columns. With patches of 17 samples, x from 20 to 40 gives 1.25 and 2.5, so
// rows 1 and 2 (rowEnd is 3). A box well outside the grid yields an empty range, so callers can
// loop over the result without further tests.
void Terrain::PatchRange(float minX, float maxX, float minZ, float maxZ, std::uint32_t* rowBegin,
                         std::uint32_t* rowEnd, std::uint32_t* columnBegin, std::uint32_t* columnEnd) const {
    // Neighbouring patches share their border samples, so a patch of n samples advances n - 1.
    // Sizes 0 and 1 fall back to 1 to keep the divisions valid.
    const std::int64_t span = m_patchSize > 1 ? m_patchSize - 1 : 1;
    auto clampTo = [](std::int64_t v, std::uint32_t count) {
        return std::uint32_t(std::clamp<std::int64_t>(v, 0, std::int64_t(count)));
    };
    *rowBegin = clampTo(Trunc(minX / double(span)), m_patchesDown);
    *rowEnd = clampTo(Trunc(maxX / double(span)) + 1, m_patchesDown);
    *columnBegin = clampTo(Trunc(minZ / double(span)), m_patchesAcross);
    *columnEnd = clampTo(Trunc(maxZ / double(span)) + 1, m_patchesAcross);
}

// Same kind of half-open ranges as PatchRange, for the square around a circle. With 17-sample
// patches, x 30 and radius 5 give samples 25 to 35, so rows 1 and 2. Patches that touch only a
// corner of the square are included, which is why the grass calls pass the centre and radius on to
// each chunk.
void Terrain::SquareRange(float x, float z, float radius, std::uint32_t* rowBegin, std::uint32_t* rowEnd,
                          std::uint32_t* columnBegin, std::uint32_t* columnEnd) const {
    // Sample indices first, then patches (integer division toward zero).
    const std::int64_t span = m_patchSize > 1 ? m_patchSize - 1 : 1;
    auto clampTo = [](std::int64_t v, std::uint32_t count) {
        return std::uint32_t(std::clamp<std::int64_t>(v, 0, std::int64_t(count)));
    };
    *rowBegin = clampTo(Trunc(double(x) - radius) / span, m_patchesDown);
    *rowEnd = clampTo(Trunc(double(x) + radius) / span + 1, m_patchesDown);
    *columnBegin = clampTo(Trunc(double(z) - radius) / span, m_patchesAcross);
    *columnEnd = clampTo(Trunc(double(z) + radius) / span + 1, m_patchesAcross);
}

// Writes one raw sample; x is the row and z the column, both in samples and truncated. Neither the
// patches nor the smoothed normals are brought up to date here, so a caller must follow its writes
// with RefreshArea, as DeformCrater does. Doing it once after many writes avoids rebuilding the
// same patches repeatedly.
void Terrain::SetSampleHeight(float x, float z, float height) {
    if (std::isnan(x) || std::isnan(z) || std::isnan(height)) {
        ZR_LOG(LOG_LEVEL_WARNING, "S3D::Terrain::SetSampleHeight", "Altura no valida");
        return;
    }
    const std::int64_t r = Trunc(x);
    const std::int64_t c = Trunc(z);
    // The last row and column are not written here: with 257 rows, r may be 0 to 255. The casts to
    // signed 64 bits keep the subtraction from wrapping when a count is 0.
    if (m_heights && r >= 0 && c >= 0 && r < std::int64_t(m_rowCount) - 1 && c < std::int64_t(m_rowLength) - 1) {
        m_heights[std::size_t(r) * m_rowLength + std::size_t(c)] = RawFromWorld(height, m_yScale);
        return;
    }
    // Anything this field does not accept goes on to the far terrain with its coordinates
    // unchanged.
    if (m_farTerrain) m_farTerrain->SetSampleHeight(x, z, height);
}

// Copies samples out as world heights into a row-major buffer of width by height floats. A
// positive scale replaces m_yScale for the conversion. Without a height field the call still
// returns true and leaves the buffer untouched.
bool Terrain::GetHeights(std::uint32_t width, std::uint32_t height, float* out, float scale) const {
    if (!out) {
        ZR_LOG(LOG_LEVEL_WARNING, "S3D::Terrain::GetHeights", "Sin destino");
        return false;
    }
    if (!m_heights) return true;
    const float unitsPerStep = scale > 0.0f ? scale : m_yScale;
    // Rows of the caller's width; only what the field holds is read.
    const std::uint32_t columns = std::min(width, m_rowLength);
    // If the caller's block is larger than the field, the cells beyond it keep whatever they held.
    const std::uint32_t rows = std::min(height, m_rowCount);
    for (std::uint32_t r = 0; r < rows; ++r) {
        const std::uint16_t* from = m_heights + std::size_t(r) * m_rowLength;
        // The destination advances by the caller's width and the source by m_rowLength, so the two
        // layouts may differ.
        float* to = out + std::size_t(r) * width;
        for (std::uint32_t c = 0; c < columns; ++c) to[c] = std::clamp(float(from[c]) * unitsPerStep, 0.0f, 1000.0f);
    }
    return true;
}

// Counterpart of GetHeights: world heights are divided by the scale and truncated, so a value can
// come back up to one step lower. Unlike SetSampleHeight it can reach the last row and column. NaN
// and negative heights are stored as 0.
bool Terrain::SetHeights(std::uint32_t width, std::uint32_t height, const float* in, float scale) {
    if (!in) {
        ZR_LOG(LOG_LEVEL_WARNING, "S3D::Terrain::SetHeights", "Sin alturas");
        return false;
    }
    if (!m_heights) return true;
    const float unitsPerStep = scale > 0.0f ? scale : m_yScale;
    const std::uint32_t columns = std::min(width, m_rowLength);
    const std::uint32_t rows = std::min(height, m_rowCount);
    for (std::uint32_t r = 0; r < rows; ++r) {
        const float* from = in + std::size_t(r) * width;
        std::uint16_t* to = m_heights + std::size_t(r) * m_rowLength;
        for (std::uint32_t c = 0; c < columns; ++c) to[c] = RawFromWorld(from[c], unitsPerStep);
    }
    // The block starts at sample 0, so a square centred there with the longer side as its radius
    // reaches all the patches it covers; the negative half is cut off by the clamping. Mode 2
    // relaxes the grass instead of removing it.
    RefreshArea(0.0f, 0.0f, float(std::max(width, height)), 2);
    return true;
}

// Call this after the samples have changed: it runs InitPatch on each patch under the square and
// then treats the grass there. Mode 1 removes grass in the circle, mode 2 relaxes it with this
// terrain as reference, and other values leave it alone. Position and radius are in samples. The
// result is 0 in every case.
std::int32_t Terrain::RefreshArea(float x, float z, float radius, std::int32_t grassMode) {
    if (m_patches && !std::isnan(x) && !std::isnan(z) && !std::isnan(radius)) {
        std::uint32_t rowBegin, rowEnd, columnBegin, columnEnd;
        SquareRange(x, z, radius, &rowBegin, &rowEnd, &columnBegin, &columnEnd);
        for (std::uint32_t b = rowBegin; b < rowEnd; ++b) {
            for (std::uint32_t a = columnBegin; a < columnEnd; ++a) {
                InitPatch(a, b);
                if (grassMode != 1 && grassMode != 2) continue;
                for (const auto& entry : GetPatch(a, b)->objects) {
                    // The kind is tested before the cast, so other objects lying on the patch are
                    // passed over cheaply.
                    if (entry.first->GetKind() != ITerrainRenderableObj::KIND_GRASS_CHUNK) continue;
                    auto* chunk = dynamic_cast<TERRAIN_GRASS_CHUNK*>(entry.first);
                    if (!chunk) continue;
                    if (grassMode == 1) {
                        chunk->RemoveInCircle(x, z, radius);
                    } else {
                        chunk->RelaxInCircle(x, z, radius, this);
                    }
                }
            }
        }
    }
    // The far terrain gets this fixed centre and radius whatever area was passed in; only the
    // grass mode is handed on.
    if (m_farTerrain) m_farTerrain->RefreshArea(256.0f, 256.0f, 256.0f, grassMode);
    // Only marks the normals stale; GetSmoothedNormals recomputes them when next asked. This
    // happens even when the area was NaN or there are no patches.
    m_smoothedNormalsValid = 0;
    return 0;
}

// Holds one float per sample, the y component of an averaged normal, in the same row-major order
// as the heights. The work is done on the first call after RefreshArea and later calls return the
// stored buffer. With no buffer or no heights the pointer is returned as it is.
float* Terrain::GetSmoothedNormals() {
    if (m_smoothedNormalsValid || !m_smoothedNormals || !m_heights) return m_smoothedNormals;
    static constexpr float kOffsets[5] = {-1.0f, -0.5f, 0.0f, 0.5f, 1.0f};
    for (std::uint32_t i = 0; i < m_rowCount; ++i) {
        for (std::uint32_t j = 0; j < m_rowLength; ++j) {
            vector3<float> sum{0.0f, 0.0f, 0.0f};
            for (float u : kOffsets) {
                for (float v : kOffsets) {
                    // Of the 25 points, half a sample apart and up to one sample away, the centre
                    // is left out, so 24 remain.
                    if (u == 0.0f && v == 0.0f) continue;
                    vector3<float> n{0.0f, 0.0f, 0.0f};
                    // Called only for the normal; the height is ignored. Starting n at zero makes
                    // a point without ground fail the normalization below.
                    GetHeight(float(i) + u, float(j) + v, &n);
                    // Points off every terrain give no normal.
                    if (n.SafeNormalize()) sum += n;
                }
            }
            // Unit normals are summed, so each point weighs the same. On flat ground 24 normals of
            // (0, 1, 0) add up to (0, 24, 0), which gives 1. A sample with no usable normal around
            // it also gets 1.
            m_smoothedNormals[std::size_t(i) * m_rowLength + j] = sum.SafeNormalize() ? sum.y : 1.0f;
        }
    }
    m_smoothedNormalsValid = 1;
    return m_smoothedNormals;
}

// Enters the object in every patch its bounds touch. The registry is keyed by the pointer, so
// adding the same object twice leaves a single entry per patch.
void Terrain::AddRenderable(ITerrainRenderableObj* object) {
    if (!object) {
        ZR_LOG(LOG_LEVEL_WARNING, "S3D::Terrain::AddRenderable", "Objeto nulo");
        return;
    }
    if (!m_patches) return;
    std::uint32_t rowBegin, rowEnd, columnBegin, columnEnd;
    PatchRange(object->GetMinX(), object->GetMaxX(), object->GetMinZ(), object->GetMaxZ(), &rowBegin, &rowEnd,
               &columnBegin, &columnEnd);
    for (std::uint32_t b = rowBegin; b < rowEnd; ++b) {
        for (std::uint32_t a = columnBegin; a < columnEnd; ++a) GetPatch(a, b)->objects[object] = object;
    }
}

void Terrain::RemoveRenderable(ITerrainRenderableObj* object) {
    if (!object || !m_patches) return;
    std::uint32_t rowBegin, rowEnd, columnBegin, columnEnd;
    // The patches are found from the object's present bounds, not from those it had when added.
    // Remove an object before moving or resizing it and add it again afterwards, or entries stay
    // behind on the old patches.
    PatchRange(object->GetMinX(), object->GetMaxX(), object->GetMinZ(), object->GetMaxZ(), &rowBegin, &rowEnd,
               &columnBegin, &columnEnd);
    for (std::uint32_t b = rowBegin; b < rowEnd; ++b) {
        for (std::uint32_t a = columnBegin; a < columnEnd; ++a) GetPatch(a, b)->objects.erase(object);
    }
}

// Digs a cone-shaped pit out to innerRadius and raises a rim from there to outerRadius. x and z
// are world positions, while both radii are compared with distances in samples; depth, rimHeight
// and y are world heights. All samples are written first, then the patches, grass and wind follow
// once.
void Terrain::DeformCrater(float x, float y, float z, float innerRadius, float outerRadius, float depth,
                           float rimHeight) {
    if (!m_heights || !m_patches) return;
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z) || !std::isfinite(innerRadius) ||
        !std::isfinite(outerRadius) || !std::isfinite(depth) || !std::isfinite(rimHeight) || !(m_xzScale > 0.0f)) {
        ZR_LOG(LOG_LEVEL_WARNING, "S3D::Terrain::DeformCrater", "Crater no valido");
        return;
    }
    const double a = innerRadius, b = outerRadius;
    const double cr = double(x) / m_xzScale;
    const double cc = double(z) / m_xzScale;
    std::int64_t firstRow = Trunc(cr - b), lastRow = Trunc(cr + b);
    std::int64_t firstColumn = Trunc(cc - b), lastColumn = Trunc(cc + b);
    // A window cut off at 0 cannot pass the margin test below, so the far end needs limiting only
    // in the other case. With 257 rows that test accepts windows lying within rows 33 to 222.
    if (firstRow < 0) {
        firstRow = 0;
    } else {
        lastRow = std::min<std::int64_t>(lastRow, std::int64_t(m_rowCount) - 2);
    }
    if (firstColumn < 0) {
        firstColumn = 0;
    } else {
        lastColumn = std::min<std::int64_t>(lastColumn, std::int64_t(m_rowLength) - 2);
    }
    // Craters within 33 samples of an edge are not dug.
    if (!(firstRow > 32 && firstColumn > 32 && lastRow < std::int64_t(m_rowCount) - 34 &&
          lastColumn < std::int64_t(m_rowLength) - 34)) {
        return;
    }
    for (std::int64_t i = firstRow; i <= lastRow; ++i) {
        for (std::int64_t j = firstColumn; j <= lastColumn; ++j) {
            const double t = std::sqrt((double(j) - cc) * (double(j) - cc) + (double(i) - cr) * (double(i) - cr));
            // Inside this test the divisions are sound: t < a implies a is above 0, and the rim
            // branch has a <= t < b, so b - a is positive. With radii 4 and 8 and rimHeight 1, a
            // sample at distance 6 is raised by 0.5. Ground further than rimHeight from the centre
            // height, such as a steep slope, gets no rim.
            if (!(t < b)) continue;
            const double u = GetHeightAtSample(std::uint32_t(i), std::uint32_t(j));
            if (t < a) {
                // The dip is deepest at the centre and 0 at the inner radius. With innerRadius 4
                // and depth 2, a sample at distance 1 drops by 1.5, so ground at 10 becomes 8.5.
                const double v = (1.0 - t / a) * depth;
                const double lowered = u - v;
                // Only ground at or above the centre height goes down, and only by a positive depth.
                if (lowered >= double(y) - v && lowered < u) SetSampleHeight(float(i), float(j), float(lowered));
            } else if (double(y) - rimHeight < u && u < double(y) + rimHeight) {
                // The rim fades from its full height at the inner radius to 0 at the outer.
                SetSampleHeight(float(i), float(j), float(u + (1.0 - (t - a) / (b - a)) * rimHeight));
            }
        }
    }
    // RefreshArea works in samples, hence the converted centre; mode 1 clears the grass within the
    // outer radius.
    RefreshArea(float(cr), float(cc), outerRadius, 1);
    // The wind gets the original world position, not the sample coordinates.
    TerrainGrass::SetWindPointForce(vector3<float>{x, y, z}, 2.0f);
}

// Replaces each inner sample by the mean of its 3 by 3 neighbourhood, rounded down; the outermost
// rows and columns stay as they were. It touches only the array it is given, so patches built from
// that array need refreshing by the caller.
void Terrain::SmoothHeights(std::uint16_t* heights, std::uint32_t rowLength, std::uint32_t rowCount) {
    if (!heights || rowLength < 3 || rowCount < 3) return;
    // In place: samples already replaced take part in the means of the ones after them.
    for (std::uint32_t c = 1; c + 1 < rowLength; ++c) {
        // Each column is walked in full before the next. Because results feed into later means,
        // swapping the two loops would change the output.
        for (std::uint32_t r = 1; r + 1 < rowCount; ++r) {
            // Nine samples of 65535 add up to 589815, well beyond 16 bits but no trouble for 32,
            // and the mean fits 16 bits again.
            std::uint32_t sum = 0;
            for (std::uint32_t rr = r - 1; rr <= r + 1; ++rr) {
                const std::uint16_t* row = heights + std::size_t(rr) * rowLength;
                sum += std::uint32_t(row[c - 1]) + row[c] + row[c + 1];
            }
            heights[std::size_t(r) * rowLength + c] = std::uint16_t(sum / 9);
        }
    }
}

// Calls visit for the grass chunks registered in a patch range. Without the set, a chunk spanning
// two patches would be bent or counted twice. The patches must exist, which the callers test
// first, and visit must not add or remove registry entries, since the walk is still running over
// them.
template <class Visit>
void Terrain::ForEachGrassChunk(std::uint32_t rowBegin, std::uint32_t rowEnd, std::uint32_t columnBegin,
                                std::uint32_t columnEnd, Visit visit) const {
    // A chunk registered on several patches is visited once.
    std::set<TERRAIN_GRASS_CHUNK*> seen;
    for (std::uint32_t b = rowBegin; b < rowEnd; ++b) {
        for (std::uint32_t a = columnBegin; a < columnEnd; ++a) {
            for (const auto& entry : GetPatch(a, b)->objects) {
                if (entry.first->GetKind() != ITerrainRenderableObj::KIND_GRASS_CHUNK) continue;
                auto* chunk = dynamic_cast<TERRAIN_GRASS_CHUNK*>(entry.first);
                if (chunk && seen.insert(chunk).second) visit(chunk);
            }
        }
    }
}

// Puts one grass item into the chunk of its type on the patch below it, creating that chunk when
// needed. Returns false if there is no patch, if the item stands too close to others, or if no
// chunk could be made; nothing is added in those cases.
bool Terrain::AddGrass(const TERRAIN_GRASS_RECORD& item, bool spacingCheck) {
    TERRAIN_PATCH* patch = m_patches ? GetPatchAt(item.x, item.y, item.z) : nullptr;
    if (!patch) return false;
    TERRAIN_GRASS_CHUNK* target = nullptr;
    for (const auto& entry : patch->objects) {
        if (entry.first->GetKind() != ITerrainRenderableObj::KIND_GRASS_CHUNK) continue;
        auto* chunk = dynamic_cast<TERRAIN_GRASS_CHUNK*>(entry.first);
        if (!chunk) continue;
        // Spacing is tested against chunks of every type on this patch, so the loop must run on
        // after a target is found. Chunks registered only on neighbouring patches are not
        // consulted.
        if (spacingCheck && !chunk->IsFarEnough(item)) return false;
        if (chunk->GetGrassType() == item.type && !target) target = chunk;
    }
    if (!target) {
        const float half = float(m_patchSize) / 2.0f;
        // The larger corner comes first, then the smaller one. For a patch of 17 samples whose
        // boxMin.x is 32, the x values are 40.5 and 33.
        const float box[6] = {patch->boxMin.x + half, patch->boxMin.y + 1.0f, patch->boxMin.z + half,
                              patch->boxMin.x + 1.0f, patch->boxMin.y, patch->boxMin.z + 1.0f};
        target = TerrainGrass::CreateChunk(item.type, box);
        // Leaving here keeps a null pointer out of the registry, whose users call methods on each
        // key without testing it.
        if (!target) return false;
        // On this patch only: the item decides where its chunk lies.
        patch->objects[target] = target;
    }
    target->AddItem(item);
    return true;
}

void Terrain::RemoveGrassInCircle(const vector3<float>& centre, float radius) {
    if (!m_patches) return;
    std::uint32_t r0, r1, c0, c1;
    SquareRange(centre.x, centre.z, radius, &r0, &r1, &c0, &c1);
    ForEachGrassChunk(r0, r1, c0, c1, [&](TERRAIN_GRASS_CHUNK* chunk) { chunk->RemoveInCircle(centre.x, centre.z, radius); });
}

void Terrain::BendGrassInCircle(const vector3<float>& centre, float radius, float amount) {
    if (!m_patches) return;
    std::uint32_t r0, r1, c0, c1;
    SquareRange(centre.x, centre.z, radius, &r0, &r1, &c0, &c1);
    ForEachGrassChunk(r0, r1, c0, c1,
                      [&](TERRAIN_GRASS_CHUNK* chunk) { chunk->BendInCircle(centre.x, centre.z, radius, amount); });
}

// Returns the sum of what the chunks report for this call, not the size of out.
std::int32_t Terrain::CollectGrassInCircle(const vector3<float>& centre, float radius,
                                           std::vector<TERRAIN_GRASS_RECORD>& out) {
    if (!m_patches) return 0;
    std::uint32_t r0, r1, c0, c1;
    SquareRange(centre.x, centre.z, radius, &r0, &r1, &c0, &c1);
    std::int32_t count = 0;
    ForEachGrassChunk(r0, r1, c0, c1, [&](TERRAIN_GRASS_CHUNK* chunk) {
        count += chunk->CollectInCircle(centre.x, centre.z, radius, out);
    });
    return count;
}

// Patches are picked by a square, while the chunks receive the actual corners. Corners spanning x
// 10 to 30 and z 10 to 14 give centre (20, 12) and half side 10, so z 2 to 22 is searched. The
// array must hold four corners; a null pointer gives 0.
std::int32_t Terrain::CollectGrassInQuad(const vector3<float> corners[4], bool upward,
                                         std::vector<TERRAIN_GRASS_RECORD>& out) {
    if (!m_patches || !corners) return 0;
    float minX = corners[0].x, maxX = corners[0].x, minZ = corners[0].z, maxZ = corners[0].z;
    for (int i = 1; i < 4; ++i) {
        minX = std::min(minX, corners[i].x);
        maxX = std::max(maxX, corners[i].x);
        minZ = std::min(minZ, corners[i].z);
        maxZ = std::max(maxZ, corners[i].z);
    }
    // The bounding square of the four corners.
    const float half = std::max(maxX - minX, maxZ - minZ) * 0.5f;
    std::uint32_t r0, r1, c0, c1;
    SquareRange((minX + maxX) * 0.5f, (minZ + maxZ) * 0.5f, half, &r0, &r1, &c0, &c1);
    std::int32_t count = 0;
    ForEachGrassChunk(r0, r1, c0, c1,
                      [&](TERRAIN_GRASS_CHUNK* chunk) { count += chunk->CollectInQuad(corners, upward, out); });
    return count;
}

// Builds one list per grass chunk over the whole terrain and returns the number of records. Pass
// an empty map, because the sizes of lists found on entry are subtracted from the count. A chunk
// with nothing to record still gets an empty list.
std::int32_t Terrain::CollectGrassRecords(std::map<TERRAIN_GRASS_CHUNK*, std::vector<TERRAIN_GRASS_RECORD>>& records) {
    if (!m_patches) return 0;
    std::int32_t count = 0;
    for (std::uint32_t b = 0; b < m_patchesDown; ++b) {
        for (std::uint32_t a = 0; a < m_patchesAcross; ++a) {
            for (const auto& entry : GetPatch(a, b)->objects) {
                if (entry.first->GetKind() != ITerrainRenderableObj::KIND_GRASS_CHUNK) continue;
                auto* chunk = dynamic_cast<TERRAIN_GRASS_CHUNK*>(entry.first);
                if (!chunk) continue;
                // A chunk met again on another patch replaces its list instead of doubling it.
                std::vector<TERRAIN_GRASS_RECORD>& list = records[chunk];
                // For a chunk with 5 records on two patches the count goes to 5, back to 0 and to
                // 5 again.
                count -= std::int32_t(list.size());
                list.clear();
                const TERRAIN_GRASS_ITEM* items = chunk->GetItems();
                for (std::int32_t i = 0; i < chunk->GetItemCount(); ++i) {
                    // Items whose w is 0 are neither listed nor counted.
                    if (items[i].w == 0.0f) continue;
                    list.push_back(TERRAIN_GRASS_RECORD{chunk->GetGrassType(), items[i].x, items[i].y, items[i].z, items[i].w});
                    ++count;
                }
            }
        }
    }
    return count;
}

}  // namespace S3D
