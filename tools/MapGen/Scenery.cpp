#include "tools/MapGen/Scenery.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "tools/MapGen/Grass.h"
#include "tools/MapGen/MapPointsFile.h"
#include "tools/MapGen/Noise.h"

namespace mapgen {

namespace {

using namespace scenery;

constexpr float kQuarterTurn = 1.57079633f;
// Steepest ground under a piece of scenery (height change per cell), and how far above the water.
constexpr float kScenerySlopeLimit = 0.45f;
constexpr float kSceneryShoreMargin = 1.0f;
// Depth of the river below the water line, and how far its banks fall off.
constexpr float kRiverDepth = 2.0f;
constexpr float kRiverBank = 4.0f;

// Numbers in [0, 1) from the map's seed, one stream per purpose, by counting.
class CSceneryRandom {
public:
    CSceneryRandom(std::uint32_t seed, std::int32_t stream) : m_seed(seed ^ 0x5CE7E5u), m_stream(stream) {}
    float Unit() { return HashUnit(m_count++, m_stream, m_seed); }
    float Range(float low, float high) { return low + (high - low) * Unit(); }
    int Below(int n) { return std::min(n - 1, static_cast<int>(Unit() * static_cast<float>(n))); }

private:
    std::uint32_t m_seed;
    std::int32_t m_stream;
    std::int32_t m_count = 0;
};

struct T_Footprint {
    int model;
    float halfX, halfZ;  // along the model's own axes
};

constexpr T_Footprint kHouses[] = {{kCottage, 4.0f, 3.0f}, {kFarmhouse, 6.0f, 4.0f}, {kStable, 8.0f, 3.0f}};
constexpr T_Footprint kBarnPrint{kBarn, 7.0f, 4.5f};
constexpr T_Footprint kFarmhousePrint{kFarmhouse, 6.0f, 4.0f};
constexpr T_Footprint kWindmillPrint{kWindmill, 6.0f, 6.0f};  // the sails sweep past the tower

// The map's ground as the scenery sees it: the battle's free cells, dry and gentle, and what is
// already taken.
class CSceneryGround {
public:
    CSceneryGround(const T_MapPlan& plan, const T_MapData& map, const std::vector<T_Road>& roads, T_Scenery* out)
        : m_out(out), m_nx(std::max(0, map.rows - 1)), m_nz(std::max(0, map.columns - 1)), m_map(map) {
        m_out->taken.assign(static_cast<std::size_t>(m_nx) * m_nz, false);
        m_out->cellsZ = m_nz;
        // Good ground: what the battle leaves free, dry with a margin and gentle.
        m_good = BattleFreeCells(plan, map);
        const float water = static_cast<float>(plan.waterHeight);
        for (int x = 0; x < m_nx; ++x)
            for (int z = 0; z < m_nz; ++z) {
                const std::size_t i = static_cast<std::size_t>(x) * m_nz + z;
                if (!m_good[i]) continue;
                const float cx = static_cast<float>(x) + 0.5f, cz = static_cast<float>(z) + 0.5f;
                m_good[i] = !(plan.water && TerrainHeightAt(map, cx, cz) < water + kSceneryShoreMargin) &&
                            GroundSlope(map, cx, cz) <= kScenerySlopeLimit;
            }
        // The road and a verge of 1.5 cells on each side.
        m_nearRoad.assign(m_good.size(), false);
        for (const T_Road& road : roads)
            for (std::size_t k = 1; k < road.points.size(); ++k) {
                const T_RoadPoint& a = road.points[k - 1];
                const T_RoadPoint& b = road.points[k];
                const float reach = 0.5f * std::max(a.width, b.width) + 1.5f;
                const int x0 = std::max(0, static_cast<int>(std::floor(std::min(a.x, b.x) - reach)));
                const int x1 = std::min(m_nx - 1, static_cast<int>(std::floor(std::max(a.x, b.x) + reach)));
                const int z0 = std::max(0, static_cast<int>(std::floor(std::min(a.z, b.z) - reach)));
                const int z1 = std::min(m_nz - 1, static_cast<int>(std::floor(std::max(a.z, b.z) + reach)));
                const float ex = b.x - a.x, ez = b.z - a.z, e2 = std::max(1e-6f, ex * ex + ez * ez);
                for (int x = x0; x <= x1; ++x)
                    for (int z = z0; z <= z1; ++z) {
                        const float px = x + 0.5f - a.x, pz = z + 0.5f - a.z;
                        const float t = std::clamp((px * ex + pz * ez) / e2, 0.0f, 1.0f);
                        const float dx = px - t * ex, dz = pz - t * ez;
                        if (dx * dx + dz * dz < reach * reach) m_nearRoad[static_cast<std::size_t>(x) * m_nz + z] = true;
                    }
            }
    }

    int SizeX() const { return m_nx; }
    int SizeZ() const { return m_nz; }

    bool CellGood(int x, int z) const {
        if (x < 0 || z < 0 || x >= m_nx || z >= m_nz) return false;
        const std::size_t i = static_cast<std::size_t>(x) * m_nz + z;
        return m_good[i] && !m_out->taken[i];
    }

    // Whether the rectangle (centre, half sizes along x and z) and a margin round it are good
    // ground, clear of the road (unless the piece may stand by it).
    bool AreaGood(float cx, float cz, float hx, float hz, float margin, bool clearOfRoad) const {
        const int x0 = static_cast<int>(std::floor(cx - hx - margin)), x1 = static_cast<int>(std::floor(cx + hx + margin));
        const int z0 = static_cast<int>(std::floor(cz - hz - margin)), z1 = static_cast<int>(std::floor(cz + hz + margin));
        for (int x = x0; x <= x1; ++x)
            for (int z = z0; z <= z1; ++z) {
                if (!CellGood(x, z)) return false;
                if (clearOfRoad && m_nearRoad[static_cast<std::size_t>(x) * m_nz + z]) return false;
            }
        return true;
    }

    // The box round every good cell; false when there is none.
    bool GoodBounds(int* x0, int* x1, int* z0, int* z1) const {
        *x0 = m_nx, *x1 = -1, *z0 = m_nz, *z1 = -1;
        for (int x = 0; x < m_nx; ++x)
            for (int z = 0; z < m_nz; ++z)
                if (m_good[static_cast<std::size_t>(x) * m_nz + z]) {
                    *x0 = std::min(*x0, x), *x1 = std::max(*x1, x);
                    *z0 = std::min(*z0, z), *z1 = std::max(*z1, z);
                }
        return *x1 >= *x0;
    }

    void Take(float cx, float cz, float hx, float hz) {
        const int x0 = static_cast<int>(std::floor(cx - hx - 1)), x1 = static_cast<int>(std::floor(cx + hx + 1));
        const int z0 = static_cast<int>(std::floor(cz - hz - 1)), z1 = static_cast<int>(std::floor(cz + hz + 1));
        for (int x = std::max(0, x0); x <= std::min(m_nx - 1, x1); ++x)
            for (int z = std::max(0, z0); z <= std::min(m_nz - 1, z1); ++z)
                m_out->taken[static_cast<std::size_t>(x) * m_nz + z] = true;
    }

    void Put(int type, int model, float x, float z, float heading, float hx, float hz) {
        T_SceneryObject o;
        o.type = type;
        o.model = model;
        o.x = x;
        o.z = z;
        o.y = GroundHeight(m_map, x, z);
        o.heading = heading;
        m_out->objects.push_back(o);
        Take(x, z, hx, hz);
    }

    // A piece placed when its ground is good; quarterTurn swaps its half sizes.
    bool TryPut(int type, int model, float x, float z, bool quarterTurn, float hx, float hz, float margin,
                bool clearOfRoad) {
        if (quarterTurn) std::swap(hx, hz);
        if (!AreaGood(x, z, hx, hz, margin, clearOfRoad)) return false;
        Put(type, model, x, z, quarterTurn ? kQuarterTurn : 0.0f, hx, hz);
        return true;
    }

private:
    T_Scenery* m_out;
    int m_nx, m_nz;
    const T_MapData& m_map;
    std::vector<bool> m_good;
    std::vector<bool> m_nearRoad;
};

// A point of the road at arc length s, and the road's direction there.
struct T_RoadSample {
    float x = 0, z = 0, dx = 1, dz = 0, halfWidth = 2;
};

T_RoadSample SampleRoad(const T_Road& road, float s) {
    T_RoadSample out;
    for (std::size_t i = 1; i < road.points.size(); ++i) {
        const T_RoadPoint& a = road.points[i - 1];
        const T_RoadPoint& b = road.points[i];
        const float length = std::hypot(b.x - a.x, b.z - a.z);
        if (length <= 0.0f) continue;
        out.dx = (b.x - a.x) / length;
        out.dz = (b.z - a.z) / length;
        out.halfWidth = 0.5f * std::max(a.width, b.width);
        if (s <= length || i + 1 == road.points.size()) {
            const float t = std::clamp(s / length, 0.0f, 1.0f);
            out.x = a.x + (b.x - a.x) * t;
            out.z = a.z + (b.z - a.z) * t;
            return out;
        }
        s -= length;
    }
    if (!road.points.empty()) {
        out.x = road.points.front().x;
        out.z = road.points.front().z;
    }
    return out;
}

float RoadLength(const T_Road& road) {
    float length = 0;
    for (std::size_t i = 1; i < road.points.size(); ++i)
        length += std::hypot(road.points[i].x - road.points[i - 1].x, road.points[i].z - road.points[i - 1].z);
    return length;
}

// Houses on both sides of the road around its middle stretch inside the battle's frame, a windmill
// off the road, sandbags at both ends of the village, crates and drums by the houses and the
// control point at its centre.
// False, with nothing placed, when the road has no stretch long enough on good ground. A lane of
// the village's own is kept clear of later scenery.
bool PlanVillageAlong(CSceneryGround& ground, const T_Road& road, bool ownLane, CSceneryRandom& random,
                      T_Scenery* out) {
    if (road.points.size() < 2) return false;
    const float length = RoadLength(road);
    // The longest stretch of the road on good ground: its middle is the village's centre.
    float bestStart = 0, bestLength = 0, runStart = -1;
    for (float s = 0; s <= length; s += 2.0f) {
        const T_RoadSample p = SampleRoad(road, s);
        const bool good = ground.AreaGood(p.x, p.z, 1.0f, 1.0f, 0.0f, false);
        if (good && runStart < 0) runStart = s;
        if ((!good || s + 2.0f > length) && runStart >= 0) {
            if (s - runStart > bestLength) bestLength = s - runStart, bestStart = runStart;
            runStart = -1;
        }
    }
    if (bestLength < 30.0f) return false;
    const float centre = bestStart + bestLength * 0.5f;
    const float reach = std::min(48.0f, bestLength * 0.5f - 8.0f);
    for (float along = -reach; along <= reach; along += 16.0f) {
        const T_RoadSample p = SampleRoad(road, centre + along);
        const bool quarterTurn = std::fabs(p.dz) > std::fabs(p.dx);  // the long side along the road
        for (const float side : {-1.0f, 1.0f}) {
            const T_Footprint& house = kHouses[random.Below(3)];
            const float off = p.halfWidth + 3.0f + house.halfZ;
            const float x = p.x - p.dz * side * off, z = p.z + p.dx * side * off;
            if (!ground.TryPut(kBuildingType, house.model, x, z, quarterTurn, house.halfX, house.halfZ, 1.0f, true))
                continue;
            ++out->houses;
            // A stack of crates or drums behind some houses.
            if (random.Unit() < 0.5f) {
                const float back = off + house.halfZ + 3.0f;
                ground.TryPut(kElementType, random.Unit() < 0.5f ? kCrates : kDrums, p.x - p.dz * side * back,
                              p.z + p.dx * side * back, quarterTurn, 1.0f, 1.0f, 0.5f, true);
            }
        }
    }
    if (out->houses == 0) return false;
    if (ownLane)
        for (float along = -reach - 12.0f; along <= reach + 12.0f; along += 2.0f) {
            const T_RoadSample p = SampleRoad(road, centre + along);
            ground.Take(p.x, p.z, p.halfWidth - 1.0f, p.halfWidth - 1.0f);
        }
    const T_RoadSample middle = SampleRoad(road, centre);
    // The control point by the road at the centre.
    for (const float side : {1.0f, -1.0f}) {
        const float off = middle.halfWidth + 2.0f;
        if (ground.TryPut(kSpecialControlType, kControlPoint, middle.x - middle.dz * side * off,
                          middle.z + middle.dx * side * off, false, 1.0f, 1.0f, 0.0f, false))
            break;
    }
    // Sandbags across the verges at both ends.
    for (const float end : {-1.0f, 1.0f}) {
        const T_RoadSample p = SampleRoad(road, centre + end * (reach + 10.0f));
        const bool quarterTurn = std::fabs(p.dx) > std::fabs(p.dz);  // across the road
        for (const float side : {-1.0f, 1.0f}) {
            const float off = p.halfWidth + 2.5f;
            ground.TryPut(kElementType, kSandbags, p.x - p.dz * side * off, p.z + p.dx * side * off, quarterTurn, 1.6f,
                          0.5f, 0.5f, false);
        }
    }
    // The windmill on open ground beyond the houses.
    for (int attempt = 0; attempt < 12; ++attempt) {
        const float along = random.Range(-reach, reach);
        const float side = random.Unit() < 0.5f ? -1.0f : 1.0f;
        const T_RoadSample p = SampleRoad(road, centre + along);
        const float off = p.halfWidth + random.Range(26.0f, 40.0f);
        if (ground.TryPut(kBuildingType, kWindmill, p.x - p.dz * side * off, p.z + p.dx * side * off, false,
                          kWindmillPrint.halfX, kWindmillPrint.halfZ, 2.0f, true))
            break;
    }
    return true;
}

// Straight lanes through the battle's frame, the first along the road's general direction on the
// side of the frame nearest the road, then further in and across: the village's own street where
// the road itself stays outside the frame.
std::vector<T_Road> VillageLanes(const CSceneryGround& ground, const std::vector<T_Road>& roads) {
    std::vector<T_Road> lanes;
    int x0 = 0, x1 = 0, z0 = 0, z1 = 0;
    if (!ground.GoodBounds(&x0, &x1, &z0, &z1) || x1 - x0 < 60 || z1 - z0 < 60) return lanes;
    bool alongZ = false;
    float meanX = 0.5f * (x0 + x1), meanZ = 0.5f * (z0 + z1);
    if (!roads.empty() && roads.front().points.size() >= 2) {
        const auto& points = roads.front().points;
        alongZ = std::fabs(points.back().z - points.front().z) > std::fabs(points.back().x - points.front().x);
        meanX = meanZ = 0;
        for (const T_RoadPoint& p : points) meanX += p.x, meanZ += p.z;
        meanX /= static_cast<float>(points.size());
        meanZ /= static_cast<float>(points.size());
    }
    constexpr float kInset = 30.0f, kWidth = 5.0f;
    for (const bool zLane : {alongZ, !alongZ}) {
        const float low = static_cast<float>(zLane ? x0 : z0) + kInset;
        const float high = static_cast<float>(zLane ? x1 : z1) - kInset;
        const float mean = zLane ? meanX : meanZ;
        // From the side nearest the road inwards, then the far half.
        const float first = std::clamp(mean, low, high);
        const float inward = first < 0.5f * (low + high) ? 1.0f : -1.0f;
        for (float at = first; at >= low && at <= high; at += inward * 25.0f) {
            T_Road lane;
            const float c = std::floor(at) + 0.5f;
            if (zLane) lane.points = {{c, z0 + 6.0f, kWidth, 1.0f}, {c, z1 - 6.0f, kWidth, 1.0f}};
            else lane.points = {{x0 + 6.0f, c, kWidth, 1.0f}, {x1 - 6.0f, c, kWidth, 1.0f}};
            lanes.push_back(std::move(lane));
        }
    }
    return lanes;
}

// A yard of wall sections closed all round, the gateway shut in one side, a barn and a farmhouse
// inside: on flat ground, its cells x0..x1-1 and z0..z1-1.
bool PlanFarmyardOf(CSceneryGround& ground, const T_MapData& map, CSceneryRandom& random, T_Scenery* out, int kWidth,
                    int kDepth) {
    const int nx = ground.SizeX(), nz = ground.SizeZ();
    if (nx < kWidth + 8 || nz < kDepth + 8) return false;
    const int startX = random.Below(nx), startZ = random.Below(nz);
    for (int step = 0; step < nx * nz / 16; ++step) {
        // Candidates in a seeded but fixed order: a walk over a grid of 4-cell steps.
        const int x0 = (startX + (step % (nx / 4)) * 4) % nx;
        const int z0 = (startZ + (step / (nx / 4)) * 4) % nz;
        if (x0 + kWidth >= nx || z0 + kDepth >= nz) continue;
        const float cx = x0 + kWidth * 0.5f, cz = z0 + kDepth * 0.5f;
        if (!ground.AreaGood(cx, cz, kWidth * 0.5f, kDepth * 0.5f, 2.0f, true)) continue;
        float low = 1e9f, high = -1e9f;
        for (int x = x0; x <= x0 + kWidth; x += 4)
            for (int z = z0; z <= z0 + kDepth; z += 4) {
                const float h = GroundHeight(map, static_cast<float>(x), static_cast<float>(z));
                low = std::min(low, h);
                high = std::max(high, h);
            }
        if (high - low > 2.0f) continue;
        // The walls: along x on the low and high z rows, along z on the low and high x columns.
        const int gate = kWidth / kSectionLength / 2;
        for (int k = 0; k < kWidth / kSectionLength; ++k) {
            const float x = x0 + kSectionLength * k + kSectionLength * 0.5f;
            ground.Put(kElementType, k == gate ? kGateway : kWall, x, z0 + 0.5f, 0.0f, 2.0f, 0.5f);
            ground.Put(kElementType, kWall, x, z0 + kDepth - 0.5f, 0.0f, 2.0f, 0.5f);
        }
        for (int k = 0; k < kDepth / kSectionLength; ++k) {
            const float z = z0 + kSectionLength * k + kSectionLength * 0.5f;
            ground.Put(kElementType, kWall, x0 + 0.5f, z, kQuarterTurn, 0.5f, 2.0f);
            ground.Put(kElementType, kWall, x0 + kWidth - 0.5f, z, kQuarterTurn, 0.5f, 2.0f);
        }
        ground.Put(kBuildingType, kBarnPrint.model, x0 + 10.0f, z0 + kDepth * 0.5f, kQuarterTurn, kBarnPrint.halfZ,
                   kBarnPrint.halfX);
        ground.Put(kBuildingType, kFarmhousePrint.model, x0 + kWidth - 10.0f, z0 + kDepth * 0.5f, kQuarterTurn,
                   kFarmhousePrint.halfZ, kFarmhousePrint.halfX);
        ground.Put(kElementType, kCrates, x0 + kWidth * 0.5f, z0 + 4.0f, 0.0f, 1.0f, 1.0f);
        ground.Put(kElementType, kDrums, x0 + kWidth * 0.5f, z0 + kDepth - 4.0f, 0.0f, 1.0f, 1.0f);
        ground.Take(cx, cz, kWidth * 0.5f, kDepth * 0.5f);
        out->farmyard = true;
        out->yardX0 = x0;
        out->yardZ0 = z0;
        out->yardX1 = x0 + kWidth;
        out->yardZ1 = z0 + kDepth;
        // Sandbags before the gateway.
        ground.TryPut(kElementType, kSandbags, x0 + kSectionLength * gate + 2.0f, z0 - 4.0f, false, 1.6f, 0.5f, 0.5f,
                      true);
        return true;
    }
    return false;
}

// The largest yard (whole sections a side) that finds room.
void PlanFarmyard(CSceneryGround& ground, const T_MapData& map, CSceneryRandom& random, T_Scenery* out) {
    constexpr int kSizes[][2] = {{32, 24}, {28, 20}, {24, 20}};
    for (const auto& size : kSizes)
        if (PlanFarmyardOf(ground, map, random, out, size[0], size[1])) return;
}

// Every map has two control points some way apart: the village's, one by the farmyard and, where
// either found no room, free ground searched outward from the middle of the good ground.
constexpr int kControlPoints = 2;
constexpr float kControlPointsApart = 40.0f;

void PlanControlPoints(CSceneryGround& ground, T_Scenery* out) {
    std::vector<std::pair<float, float>> placed;
    for (const T_SceneryObject& o : out->objects)
        if (o.type == kSpecialControlType) placed.emplace_back(o.x, o.z);
    auto tryAt = [&](float x, float z) {
        if (static_cast<int>(placed.size()) >= kControlPoints) return false;
        for (const auto& [px, pz] : placed)
            if (std::hypot(px - x, pz - z) < kControlPointsApart) return false;
        if (!ground.TryPut(kSpecialControlType, kControlPoint, x, z, false, 1.0f, 1.0f, 0.0f, false)) return false;
        placed.emplace_back(x, z);
        return true;
    };
    if (out->farmyard) {
        // Beside the gateway's sandbags, and failing that at the yard's other sides.
        const float midX = std::floor((out->yardX0 + out->yardX1) * 0.5f) + 0.5f;
        const float midZ = std::floor((out->yardZ0 + out->yardZ1) * 0.5f) + 0.5f;
        const float spots[][2] = {{midX + 6.0f, out->yardZ0 - 4.5f},
                                  {midX, out->yardZ1 + 4.5f},
                                  {out->yardX0 - 4.5f, midZ},
                                  {out->yardX1 + 4.5f, midZ}};
        for (const auto& s : spots)
            if (tryAt(s[0], s[1])) break;
    }
    int x0, x1, z0, z1;
    if (static_cast<int>(placed.size()) >= kControlPoints || !ground.GoodBounds(&x0, &x1, &z0, &z1)) return;
    const float cx = std::floor((x0 + x1) * 0.5f) + 0.5f, cz = std::floor((z0 + z1) * 0.5f) + 0.5f;
    const int reach = std::max(x1 - x0, z1 - z0);
    for (int ring = 0; ring <= reach && static_cast<int>(placed.size()) < kControlPoints; ring += 4)
        for (int dx = -ring; dx <= ring && static_cast<int>(placed.size()) < kControlPoints; dx += 4)
            for (int dz = -ring; dz <= ring; dz += 4) {
                if (std::max(std::abs(dx), std::abs(dz)) != ring) continue;
                if (tryAt(cx + static_cast<float>(dx), cz + static_cast<float>(dz))) break;
            }
}

// Straight fences of several sections across open fields.
void PlanFences(CSceneryGround& ground, CSceneryRandom& random) {
    const int nx = ground.SizeX(), nz = ground.SizeZ();
    const int lines = std::max(2, std::max(nx, nz) / 100);
    for (int i = 0; i < lines; ++i) {
        const bool alongX = random.Unit() < 0.5f;
        float x = 0, z = 0;
        for (int attempt = 0; attempt < 64; ++attempt) {
            x = std::floor(random.Range(0.0f, static_cast<float>(nx))) + 0.5f;
            z = std::floor(random.Range(0.0f, static_cast<float>(nz))) + 0.5f;
            if (ground.CellGood(static_cast<int>(x), static_cast<int>(z))) break;
        }
        // The longest line of 3 to 10 sections from there that finds room, all at once.
        for (int sections = 5 + random.Below(6); sections >= 3; --sections) {
            const float half = 0.5f * kSectionLength * sections;
            const float cx = alongX ? x - 2.0f + half : x, cz = alongX ? z : z - 2.0f + half;
            if (!ground.AreaGood(cx, cz, alongX ? half : 0.25f, alongX ? 0.25f : half, 0.25f, true)) continue;
            for (int k = 0; k < sections; ++k) {
                const float step = static_cast<float>(kSectionLength * k);
                ground.Put(kElementType, kFence, alongX ? x + step : x, alongX ? z : z + step, alongX ? 0.0f : kQuarterTurn,
                           alongX ? 2.0f : 0.25f, alongX ? 0.25f : 2.0f);
            }
            break;
        }
    }
}

// The river's bed height at a point along its axis (from the mouth towards the source).
float RiverBed(const T_River& river, float water, float along) {
    const float length = std::fabs(river.source - river.mouth);
    const float t = std::fabs(along - river.mouth) / std::max(1.0f, length);
    if (t < 0.7f || (river.source - river.mouth) * (along - river.mouth) < 0) return water - kRiverDepth;
    return water - kRiverDepth + (kRiverDepth + 0.6f) * SmoothStep(0.7f, 1.0f, t);
}

}  // namespace

int T_Scenery::Count(int type) const {
    int n = 0;
    for (const T_SceneryObject& o : objects) n += o.type == type ? 1 : 0;
    return n;
}

T_River CarveRiver(const T_MapPlan& plan, T_MapData* map) {
    T_River river;
    if (!plan.water || map->rows < 64 || map->columns < 64) return river;
    const float water = static_cast<float>(plan.waterHeight);
    // Which way is the sea: the lower of the two ends of each axis through the centre.
    const int n = std::min(map->rows, map->columns);
    const float mid = static_cast<float>(n - 1) * 0.5f;
    const float reach = mid - 2.0f;
    const float alongXDrop = GroundHeight(*map, mid + reach, mid) - GroundHeight(*map, mid - reach, mid);
    const float alongZDrop = GroundHeight(*map, mid, mid + reach) - GroundHeight(*map, mid, mid - reach);
    river.alongX = std::fabs(alongXDrop) >= std::fabs(alongZDrop);
    const float seaSign = (river.alongX ? alongXDrop : alongZDrop) < 0 ? 1.0f : -1.0f;  // towards the sea
    CSceneryRandom random(plan.seed, 7);
    river.across = std::floor(mid + (random.Unit() < 0.5f ? -1.0f : 1.0f) * static_cast<float>(n) * 0.1f) + 0.5f;
    auto height = [&](float along) {
        return river.alongX ? GroundHeight(*map, along, river.across) : GroundHeight(*map, river.across, along);
    };
    bool found = false;
    for (float a = mid; a > 2.0f && a < static_cast<float>(n) - 3.0f; a += seaSign) {
        if (height(a) < water - 0.5f) {
            river.mouth = a;
            found = true;
            break;
        }
    }
    if (!found) return river;
    const float length = static_cast<float>(n) * 0.18f;
    river.source = river.mouth - seaSign * length;
    if (river.source < 8.0f || river.source > static_cast<float>(n) - 9.0f) return river;
    // The bridge where the two banks stand nearest in height, on dry land, along the deep stretch.
    auto bank = [&](float along, float side) {
        return river.alongX ? GroundHeight(*map, along, river.across + side) : GroundHeight(*map, river.across + side, along);
    };
    float bestScore = 1e9f;
    for (float t = 0.25f; t <= 0.6f; t += 0.02f) {
        const float along = std::floor(river.mouth - seaSign * length * t) + 0.5f;
        const float a = bank(along, -13.0f), b = bank(along, 13.0f);
        if (std::min(a, b) < water + 1.0f) continue;
        const float score = std::fabs(a - b) + std::fabs(bank(along, -17.0f) - a) + std::fabs(bank(along, 17.0f) - b);
        if (score < bestScore) {
            bestScore = score;
            river.bridgeAt = along;
            river.deck = 0.5f * (a + b);
        }
    }
    if (bestScore >= 1e9f) return river;
    river.present = true;

    const float from = std::min(river.mouth + seaSign * 12.0f, river.source);
    const float to = std::max(river.mouth + seaSign * 12.0f, river.source);
    const float lateral = river.halfWidth + kRiverBank;
    for (int row = 0; row < map->rows; ++row) {
        for (int col = 0; col < map->columns; ++col) {
            const float along = static_cast<float>(river.alongX ? row : col);
            const float side = static_cast<float>(river.alongX ? col : row);
            const float d = std::fabs(side - river.across);
            const std::size_t i = static_cast<std::size_t>(row) * map->columns + col;
            float h = map->heights[i];
            if (along >= from - lateral && along <= to + lateral && d <= lateral + 12.0f) {
                // The banks by the bridge levelled to its deck; the channel cut below the water.
                const float fromBridge = std::fabs(along - river.bridgeAt);
                if (fromBridge <= 9.0f && d > river.halfWidth && d <= 18.0f)
                    h = Lerp(h, river.deck, SmoothStep(18.0f, 12.0f, d) * SmoothStep(9.0f, 4.0f, fromBridge));
                const float endFade = SmoothStep(to + lateral, to, along) * SmoothStep(from - lateral, from, along);
                const float bed = RiverBed(river, water, std::clamp(along, from, to));
                const float cut = Lerp(h, bed, SmoothStep(lateral, river.halfWidth, d) * endFade);
                h = std::min(h, std::max(cut, 0.5f));
            }
            const long sample = std::lround(h / kHeightScale);
            map->samples[i] = static_cast<std::uint16_t>(std::clamp(sample, 0L, 65535L));
            map->heights[i] = map->samples[i] * kHeightScale;
        }
    }
    return river;
}

T_Scenery PlanScenery(const T_MapPlan& plan, const T_MapData& map, const std::vector<T_Road>& roads,
                      const T_River& river) {
    T_Scenery out;
    CSceneryGround ground(plan, map, roads, &out);
    if (ground.SizeX() < 16 || ground.SizeZ() < 16) return out;
    if (river.present) {
        T_SceneryObject bridge;
        bridge.type = kBridgeType;
        bridge.model = kBridge;
        // The deck (24 along its x) spans the river: across z for a river along x.
        bridge.x = river.alongX ? river.bridgeAt : river.across;
        bridge.z = river.alongX ? river.across : river.bridgeAt;
        bridge.y = river.deck;
        bridge.fixedHeight = 1;
        bridge.heading = river.alongX ? kQuarterTurn : 0.0f;
        out.objects.push_back(bridge);
        ground.Take(bridge.x, bridge.z, river.alongX ? 3.0f : 12.0f, river.alongX ? 12.0f : 3.0f);
        out.bridge = true;
    }
    CSceneryRandom village(plan.seed, 1), yard(plan.seed, 2), fences(plan.seed, 3);
    if (roads.empty() || !PlanVillageAlong(ground, roads.front(), false, village, &out))
        for (const T_Road& lane : VillageLanes(ground, roads))
            if (PlanVillageAlong(ground, lane, true, village, &out)) break;
    PlanFarmyard(ground, map, yard, &out);
    PlanControlPoints(ground, &out);
    PlanFences(ground, fences);
    return out;
}

std::vector<T_PlacedTree> TreesClearOf(const std::vector<T_PlacedTree>& trees, const T_Scenery& scenery,
                                       const T_MapData& map) {
    (void)map;
    std::vector<T_PlacedTree> kept;
    kept.reserve(trees.size());
    const int nz = scenery.cellsZ;
    const int nx = nz > 0 ? static_cast<int>(scenery.taken.size() / static_cast<std::size_t>(nz)) : 0;
    for (const T_PlacedTree& t : trees) {
        bool clear = true;
        const int cx = static_cast<int>(t.x), cz = static_cast<int>(t.z);
        for (int x = cx - 1; clear && x <= cx + 1; ++x)
            for (int z = cz - 1; clear && z <= cz + 1; ++z)
                if (x >= 0 && z >= 0 && x < nx && z < nz && scenery.taken[static_cast<std::size_t>(x) * nz + z])
                    clear = false;
        if (clear) kept.push_back(t);
    }
    return kept;
}

std::string ObjectsFileText(const std::vector<T_PlacedTree>& trees, const T_Scenery& scenery) {
    std::string text = std::to_string(trees.size() + scenery.objects.size()) + "\r\n";
    char line[160];
    for (const T_SceneryObject& o : scenery.objects) {
        // kind, object type, model, x, fixed height, y, z, heading, snap to cell
        std::snprintf(line, sizeof line, "1 %d %d %.2f %d %.2f %.2f %.4f 0\r\n", o.type, o.model,
                      static_cast<double>(o.x), o.fixedHeight, static_cast<double>(o.y), static_cast<double>(o.z),
                      static_cast<double>(o.heading));
        text += line;
    }
    const std::string treeLines = ObjectsFileText(trees);
    text += treeLines.substr(treeLines.find("\r\n") + 2);
    return text;
}

}  // namespace mapgen
