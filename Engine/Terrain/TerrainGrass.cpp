// The grass field: chunks of tufts per patch and grass type, the spacing test, bending with the
// table of bent tufts that straighten over time, removal, queries and garden creation.
#include "Engine/Terrain/TerrainGrass.h"

#include <cmath>
#include <cstring>
#include <map>
#include <utility>

#include "Comun/Randomizer.h"
#include "Engine/Terrain/Terrain.h"
#include "Engine/Terrain/TerrainGrassState.h"
#include "Services/GameTimer.h"
#include "Services/Log.h"

namespace S3D {

// The one grass state of the program, built on the first call and shared by the chunks, the bent
// table and the draw pass. Chunk destructors reach it too, through ForgetChunk.
GrassState& Grass() {
    static GrassState state;
    return state;
}

namespace {

// Measured on the ground plane only, so a tuft's y never matters, and a tuft exactly on the rim
// counts as inside. The radius is squared, so a negative one acts like its magnitude.
bool InCircle(const TERRAIN_GRASS_ITEM& item, float cx, float cz, float radius) {
    const float dx = item.x - cx;
    const float dz = item.z - cz;
    return dx * dx + dz * dz <= radius * radius;
}

// Keeps a height below 10, because the packing of w gives it only the units digit and the
// fraction. A height of 12 packed with bend 0.5 would give -512, which reads back as bend 0.51 and
// height 2.
float ClampHeight(float w) {
    if (!(w > 0.0f)) return 0.0f;  // NaN as well
    return w < kGrassMaxHeight ? w : kGrassMaxHeight;
}

}  // namespace

// The hundredths come from the product in double: 0.35f x 100 is just below 35 and must stay 34.
float GrassPackBent(float bend, float height) {
    // Bend 0.5 with height 2.5 gives 50 hundredths and packs to -502.5. GrassHeightOf then finds
    // 502.5 - 500 = 2.5, and GrassBendOf finds 50 / 100 = 0.5. A bend under 0.01 packs as 0
    // hundredths but still gives a negative w, so the tuft goes on counting as bent.
    const double hundredths = std::floor(double(bend) * 100.0);
    return -(10.0f * float(hundredths) + height);
}

// Works on upright tufts as well: below 10 the floor is 0 and w comes back unchanged.
float GrassHeightOf(float w) {
    const float a = std::fabs(w);
    return a - 10.0f * std::floor(a / 10.0f);
}

// An upright tuft gives 0, since its w is below 10.
float GrassBendOf(float w) { return std::floor(std::fabs(w) / 10.0f) / 100.0f; }

// ---------------------------------------------------------------------------------------------
// Chunks

TERRAIN_GRASS_CHUNK::TERRAIN_GRASS_CHUNK(std::int32_t grassType, const float box[6])
    : ITerrainRenderableObj(KIND_GRASS_CHUNK, box), m_grassType(grassType) {}

// Leaves the chunk list and the bent table before the items go: UpdateAt follows the chunk
// pointers held in that table, so a record left behind would lead it into freed memory.
TERRAIN_GRASS_CHUNK::~TERRAIN_GRASS_CHUNK() {
    TerrainGrass::ForgetChunk(this);
    delete[] m_items;
}

// Appends and does not look for removed slots to reuse, so the indices of earlier items stay
// valid. A record whose w is 0, negative or NaN still takes a slot, but as a removed tuft.
// Pointers taken from GetItems must not be kept across this call, as growing replaces the array.
void TERRAIN_GRASS_CHUNK::AddItem(const TERRAIN_GRASS_RECORD& record) {
    if (m_count == m_capacity) {
        // Grown by ten: the bent table names items by index, so moving them is harmless.
        const std::int32_t capacity = m_count + kGrowth;
        // The old array is freed only after its items are copied. On the first item count and
        // capacity are both 0 and there is nothing to copy.
        auto* items = new TERRAIN_GRASS_ITEM[std::size_t(capacity)];
        if (m_count > 0) std::memcpy(items, m_items, sizeof(TERRAIN_GRASS_ITEM) * std::size_t(m_count));
        delete[] m_items;
        m_items = items;
        m_capacity = capacity;
    }
    m_items[m_count++] = TERRAIN_GRASS_ITEM{record.x, record.y, record.z, ClampHeight(record.w)};
}

// The spacing depends on the new tuft's height alone: with w 2 the limit is 0.3, so a live tuft
// 0.2 away refuses it (0.09 > 0.04) and one exactly at the limit does not.
std::int32_t TERRAIN_GRASS_CHUNK::IsFarEnough(const TERRAIN_GRASS_RECORD& record) const {
    const float limit = 0.15f * record.w;
    const float limit2 = limit * limit;
    for (std::int32_t i = 0; i < m_count; ++i) {
        const TERRAIN_GRASS_ITEM& item = m_items[i];
        if (item.w == 0.0f) continue;
        const float dx = record.x - item.x, dy = record.y - item.y, dz = record.z - item.z;
        if (limit2 > dx * dx + dy * dy + dz * dz) return 0;
    }
    return 1;
}

// Only w is cleared, which keeps the indices used by the bent table in place. A record of a tuft
// removed here is dropped by the next UpdateAt.
void TERRAIN_GRASS_CHUNK::RemoveInCircle(float cx, float cz, float radius) {
    for (std::int32_t i = 0; i < m_count; ++i)
        if (InCircle(m_items[i], cx, cz, radius)) m_items[i].w = 0.0f;
}

void TERRAIN_GRASS_CHUNK::BendInCircle(float cx, float cz, float radius, float bend) {
    // Removed tufts stay removed: bending one would bring it back as a live tuft of height 0.
    for (std::int32_t i = 0; i < m_count; ++i)
        if (m_items[i].w != 0.0f && InCircle(m_items[i], cx, cz, radius)) TerrainGrass::BendItem(this, i, bend);
}

std::int32_t TERRAIN_GRASS_CHUNK::RelaxInCircle(float cx, float cz, float radius, const Terrain* resampleFrom) {
    std::int32_t stillBent = 0;
    // Uses the elapsed time left by the last UpdateAt, so that has to run first for the step to
    // match the frame.
    const float step = Grass().elapsed * 0.1f;
    for (std::int32_t i = 0; i < m_count; ++i) {
        TERRAIN_GRASS_ITEM& item = m_items[i];
        if (!InCircle(item, cx, cz, radius)) continue;
        // Done before the bend test, so upright tufts in the circle follow changed ground too.
        if (resampleFrom) item.y = resampleFrom->GetHeight(item.x, item.z);
        if (!(item.w < 0.0f)) continue;
        const float height = GrassHeightOf(item.w);
        // The bend is read back from w, so it starts from whole hundredths, and packing it again
        // rounds it down once more.
        const float bend = GrassBendOf(item.w) - step;
        if (bend > 0.0f) {
            item.w = GrassPackBent(bend, height);
            stillBent = 1;
        } else {
            item.w = height;
        }
    }
    return stillBent;
}

// Adds to the end of out without clearing it and returns how many were added. The w of a bent tuft
// is passed on in its packed, negative form.
std::int32_t TERRAIN_GRASS_CHUNK::CollectInCircle(float cx, float cz, float radius,
                                                  std::vector<TERRAIN_GRASS_RECORD>& out) const {
    std::int32_t count = 0;
    for (std::int32_t i = 0; i < m_count; ++i) {
        const TERRAIN_GRASS_ITEM& item = m_items[i];
        if (item.w == 0.0f || !InCircle(item, cx, cz, radius)) continue;
        out.push_back(TERRAIN_GRASS_RECORD{m_grassType, item.x, item.y, item.z, item.w});
        ++count;
    }
    return count;
}

// Tests each live tuft against four vertical planes, one per edge, so its height has no influence.
// The corner order must match the flag. With upward set, the edge from (0, 0, 0) to (1, 0, 0) has
// normal +z and keeps tufts with z <= 0; without it the normal flips and z >= 0 is kept. The
// corners should form a convex shape, since a tuft has to lie within all four planes.
std::int32_t TERRAIN_GRASS_CHUNK::CollectInQuad(const vector3<float> corners[4], bool upward,
                                                std::vector<TERRAIN_GRASS_RECORD>& out) const {
    if (!corners) return 0;
    const vector3<float> up{0.0f, upward ? 1.0f : -1.0f, 0.0f};
    float planes[4][4];
    for (int i = 0; i < 4; ++i) {
        const vector3<float>& a = corners[i];
        const vector3<float>& b = corners[(i + 1) % 4];
        // Plane through a, b and a + up: normal (b - a) x up, normalised.
        const float ex = b.x - a.x, ey = b.y - a.y, ez = b.z - a.z;
        float nx = ey * up.z - ez * up.y, ny = ez * up.x - ex * up.z, nz = ex * up.y - ey * up.x;
        const float length = std::sqrt(nx * nx + ny * ny + nz * nz);
        // Two equal corners, or one straight above the other, give a zero normal. That plane then
        // accepts every point, so a quad with a doubled corner works as a triangle.
        if (length > 0.0f) {
            nx /= length;
            ny /= length;
            nz /= length;
        }
        planes[i][0] = nx;
        planes[i][1] = ny;
        planes[i][2] = nz;
        planes[i][3] = -(nx * a.x + ny * a.y + nz * a.z);
    }
    std::int32_t count = 0;
    for (std::int32_t k = 0; k < m_count; ++k) {
        const TERRAIN_GRASS_ITEM& item = m_items[k];
        if (item.w == 0.0f) continue;
        bool inside = true;
        for (int i = 0; i < 4 && inside; ++i)
            inside = planes[i][0] * item.x + planes[i][1] * item.y + planes[i][2] * item.z + planes[i][3] <= 0.0f;
        if (!inside) continue;
        out.push_back(TERRAIN_GRASS_RECORD{m_grassType, item.x, item.y, item.z, item.w});
        ++count;
    }
    return count;
}

// ---------------------------------------------------------------------------------------------
// The field's state

TERRAIN_GRASS_CHUNK* TerrainGrass::CreateChunk(std::int32_t grassType, const float box[6]) {
    auto* chunk = new TERRAIN_GRASS_CHUNK(grassType, box);
    Grass().chunks.push_back(chunk);
    return chunk;
}

std::size_t TerrainGrass::GetChunkCount() { return Grass().chunks.size(); }

// Called from the chunk's destructor, and needs only the address, not the items.
void TerrainGrass::ForgetChunk(TERRAIN_GRASS_CHUNK* chunk) {
    GrassState& g = Grass();
    for (auto it = g.chunks.begin(); it != g.chunks.end(); ++it) {
        if (*it == chunk) {
            g.chunks.erase(it);
            break;
        }
    }
    // The table is ordered by chunk and then index, so the records of one chunk lie together. The
    // range ends at the address just past this chunk, before which no other chunk can start.
    g.bent.erase(g.bent.lower_bound({chunk, 0}), g.bent.lower_bound({chunk + 1, 0}));
}

// Bending a tuft again replaces its record, so it straightens from the new bend while keeping its
// height. The table holds the exact bend, the item only its hundredths.
void TerrainGrass::BendItem(TERRAIN_GRASS_CHUNK* chunk, std::int32_t index, float bend) {
    if (!chunk || index < 0 || index >= chunk->GetItemCount()) return;
    TERRAIN_GRASS_ITEM& item = chunk->GetItems()[index];
    if (item.w == 0.0f) return;  // removal is final
    const float height = GrassHeightOf(item.w);
    Grass().bent[{chunk, index}] = GrassState::Bent{bend, height};
    item.w = GrassPackBent(bend, height);
}

std::size_t TerrainGrass::GetBentCount() { return Grass().bent.size(); }

float TerrainGrass::GetRecordedBend(const TERRAIN_GRASS_CHUNK* chunk, std::int32_t index) {
    const GrassState& g = Grass();
    const auto it = g.bent.find({const_cast<TERRAIN_GRASS_CHUNK*>(chunk), index});
    return it == g.bent.end() ? -1.0f : it->second.bend;
}

float TerrainGrass::GetElapsed() { return Grass().elapsed; }

void TerrainGrass::Update() { UpdateAt(static_cast<std::uint32_t>(GetGlobalClock())); }

// Takes each recorded bend down by half of itself per second, or half its square above 1, so deep
// bends spring back faster. Over 100 ms, 0.5 loses 0.025 and becomes 0.475, while 2 loses 0.2 and
// becomes 1.8. The sum is done on the table's exact value: taken from the packed w, even a tiny
// step would cost a whole hundredth each frame.
void TerrainGrass::UpdateAt(std::uint32_t now) {
    GrassState& g = Grass();
    // Unsigned difference: right across the clock's wrap. A stopped clock stands still, so dt is 0.
    const float dt = g.clockKnown ? float(std::uint32_t(now - g.lastClock)) : 0.0f;
    g.elapsed = dt;
    g.lastClock = now;
    g.clockKnown = true;
    for (auto it = g.bent.begin(); it != g.bent.end();) {
        GrassState::Bent& record = it->second;
        const float b = record.bend;
        record.bend = b - dt * (b > 1.0f ? b * b : b) * 0.5f * 0.001f;
        TERRAIN_GRASS_CHUNK* chunk = it->first.first;
        const std::int32_t index = it->first.second;
        TERRAIN_GRASS_ITEM* item = index < chunk->GetItemCount() ? &chunk->GetItems()[index] : nullptr;
        // Removed tufts lose their record here without being written to, as a new w would bring
        // them back.
        if (!item || item->w == 0.0f) {
            it = g.bent.erase(it);
        } else if (record.bend > 0.001f) {
            item->w = GrassPackBent(record.bend, record.height);
            ++it;
        } else {
            item->w = record.height;
            it = g.bent.erase(it);
        }
    }
}

// Takes each chunk off the terrain before deleting it, so no patch keeps a pointer to freed
// memory. The terrain may be null; the one the grass was set up with is then used if there is one.
void ReleaseGrassField(Terrain* terrain) {
    GrassState& g = Grass();
    // Deleting a chunk takes it off the list; work on a copy.
    const std::vector<TERRAIN_GRASS_CHUNK*> chunks = g.chunks;
    for (TERRAIN_GRASS_CHUNK* chunk : chunks) {
        if (terrain) terrain->RemoveRenderable(chunk);
        // The grass terrain is never left dangling: its own Release empties the state first.
        if (g.terrain && g.terrain != terrain) g.terrain->RemoveRenderable(chunk);
        delete chunk;
    }
    g.chunks.clear();
    g.bent.clear();
}

// ---------------------------------------------------------------------------------------------
// Gardens

std::int32_t Terrain::CreateGarden(const TERRAIN_GARDEN_PARAMS& params, const std::vector<std::int32_t>& types,
                                   const std::vector<float>& percentages, const std::vector<float>& heights) {
    static const char* const kWhere = "S3D::Terrain::CreateGarden";
    if (params.halfSize < 0.0f || params.halfSizeSpread < 0.0f || params.count < 0 || params.checkValue < 0.0f) {
        ZR_LOG(LOG_LEVEL_NORMAL, kWhere, "Can't create garden: bad parameter");
        return 0;
    }
    float total = 0.0f;
    for (float p : percentages) total += p;
    if (total > 100.0f) {
        ZR_LOG(LOG_LEVEL_NORMAL, kWhere, "Total percentaje received is > 100.0f");
        return 0;
    }
    // Has to come before the loops below, which use one index for types, counts and heights.
    if (types.size() != percentages.size() || types.size() != heights.size()) {
        ZR_LOG(LOG_LEVEL_NORMAL, kWhere, "Vector of types has different size than vector of percentajes or heights");
        return 0;
    }
    const std::vector<std::int32_t> wanted = GardenCounts(params.count, percentages);
    CRandomizer& random = GetGameRandomizer();
    std::int32_t placed = 0;
    for (std::size_t j = 0; j < types.size(); ++j) {
        for (std::int32_t n = 0; n < wanted[j]; ++n) {
            // The square's half size is drawn anew for each tuft: 10 with a spread of 2 gives 8 to
            // 12, which thins the garden out towards its edge.
            const float h = params.halfSize + random.GetRandomFloat(-params.halfSizeSpread, params.halfSizeSpread);
            const float dz = random.GetRandomFloat(-h, h);
            const float dx = random.GetRandomFloat(-h, h);
            TERRAIN_GRASS_RECORD record;
            record.type = types[j];
            record.x = params.centreX + dx;
            record.z = params.centreZ + dz;
            record.y = GetHeight(record.x, record.z);
            record.w = heights[j] + random.GetRandomFloat(-params.heightSpread, params.heightSpread);
            // Counts only the tufts AddGrass accepted, so the result can be lower than the number
            // asked for.
            if (AddGrass(record, true)) ++placed;
        }
    }
    return placed;
}

// Splits the count by percentage and drops fractions: 7 tufts at 50 and 50 give 3 and 3, and the
// seventh is not handed out. Once the count is reached, the remaining types keep 0.
std::vector<std::int32_t> Terrain::GardenCounts(std::int32_t count, const std::vector<float>& percentages) {
    std::vector<std::int32_t> wanted(percentages.size(), 0);
    std::int32_t sum = 0;
    for (std::size_t j = 0; j < percentages.size(); ++j) {
        if (sum >= count) break;
        // Single precision on purpose: 60 x 0.01 x 10 is just below 6.
        const float n = percentages[j] * 0.01f * float(count);
        wanted[j] = static_cast<std::int32_t>(n);
        sum += wanted[j];
    }
    return wanted;
}

}  // namespace S3D
