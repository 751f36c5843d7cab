#include "tools/MapGen/Tactical.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <limits>
#include <map>

#include "tools/MapGen/Grass.h"

namespace mapgen {

namespace {

using namespace tactical;

// Open ground: at least this many cells from anything impassable, a ford or the bridge.
constexpr int kOpenClearance = 6;
// The smallest open core that makes a zone of its own; tried larger while the zones or the
// passages would be too many for their ids.
constexpr int kSmallestCores[] = {400, 1600, 6400, 25600, 102400};
// About this many cells a side of a sector of open ground (2 to 6 sectors along each side).
constexpr int kSectorCells = 80;
// Cells on each side of a border between two zones that make its gap.
constexpr int kGapHalfWidth = 2;
// Cells round a connection's centre whose zone cells give its direction.
constexpr int kDirectionReach = 8;
// Buildings this close (cells) belong to one cluster.
constexpr float kClusterLink = 30.0f;
// Impassable cells this near a zone (cells) take its id.
constexpr int kFringeCells = 2;
// How far round a cluster's centre its zone is looked for (cells).
constexpr int kTownReach = 16;
// The bridge deck's half extents across and along the river (cells).
constexpr float kDeckHalfWidth = 3.0f, kDeckHalfLength = 12.0f;

constexpr std::uint8_t kImpassable = 0, kNoZone = 1;
constexpr int kNone = -1;

constexpr std::array<std::array<int, 2>, 8> kNeighbours = {
    {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}}};

struct Grid {
    int nx = 0, nz = 0;
    bool Inside(int x, int z) const { return x >= 0 && z >= 0 && x < nx && z < nz; }
    std::size_t Index(int x, int z) const { return static_cast<std::size_t>(x) * nz + z; }
    std::size_t Count() const { return static_cast<std::size_t>(nx) * nz; }
};

// What the battle lets ground units enter, and which of those cells are fords or the bridge.
struct Ground {
    std::vector<bool> passable, ford, bridge;
};

Ground GroundOf(const Grid& g, const T_MapPlan& plan, const T_MapData& map, const T_River& river,
                const T_Scenery& scenery, const T_SpecialPoints& points) {
    Ground out;
    std::vector<bool> free = BattleFreeCells(plan, map);
    out.bridge.assign(g.Count(), false);
    for (const T_SceneryObject& o : scenery.objects) {
        if (o.type != scenery::kBridgeType) continue;
        // A quarter turn puts the deck's length along z.
        const bool turned = std::fabs(o.heading) > 0.1f;
        const float hx = turned ? kDeckHalfWidth : kDeckHalfLength, hz = turned ? kDeckHalfLength : kDeckHalfWidth;
        for (int x = static_cast<int>(std::floor(o.x - hx)); x <= static_cast<int>(std::ceil(o.x + hx)); ++x)
            for (int z = static_cast<int>(std::floor(o.z - hz)); z <= static_cast<int>(std::ceil(o.z + hz)); ++z)
                if (g.Inside(x, z) && std::fabs(x + 0.5f - o.x) <= hx && std::fabs(z + 0.5f - o.z) <= hz) {
                    out.bridge[g.Index(x, z)] = true;
                    free[g.Index(x, z)] = true;
                }
    }
    // As the battle fills from the seed: what it does not reach is shut.
    out.passable.assign(g.Count(), false);
    const int sx = static_cast<int>(points.seed[0]), sz = static_cast<int>(points.seed[2]);
    if (g.Inside(sx, sz) && free[g.Index(sx, sz)]) {
        std::vector<std::size_t> wave{g.Index(sx, sz)};
        out.passable[wave[0]] = true;
        for (std::size_t next = 0; next < wave.size(); ++next) {
            const int x = static_cast<int>(wave[next] / g.nz), z = static_cast<int>(wave[next] % g.nz);
            for (const auto& d : kNeighbours) {
                const int i = x + d[0], j = z + d[1];
                if (!g.Inside(i, j) || !free[g.Index(i, j)] || out.passable[g.Index(i, j)]) continue;
                out.passable[g.Index(i, j)] = true;
                wave.push_back(g.Index(i, j));
            }
        }
    }
    out.ford.assign(g.Count(), false);
    if (river.present) {
        const float water = static_cast<float>(plan.waterHeight);
        const float low = std::min(river.mouth, river.source), high = std::max(river.mouth, river.source);
        for (int x = 0; x < g.nx; ++x)
            for (int z = 0; z < g.nz; ++z) {
                const std::size_t i = g.Index(x, z);
                const float along = (river.alongX ? x : z) + 0.5f, side = (river.alongX ? z : x) + 0.5f;
                out.ford[i] = out.passable[i] && !out.bridge[i] && along >= low && along <= high &&
                              std::fabs(side - river.across) <= river.halfWidth + 8.0f &&
                              TerrainHeightAt(map, x + 0.5f, z + 0.5f) < water;
            }
    }
    return out;
}

// Chamfer distance (3 a step, 4 a diagonal) to the nearest cell that is not open ground.
std::vector<int> Clearance(const Grid& g, const std::vector<bool>& open) {
    const int far = std::numeric_limits<int>::max() / 2;
    std::vector<int> d(g.Count());
    for (std::size_t i = 0; i < d.size(); ++i) d[i] = open[i] ? far : 0;
    auto at = [&](int x, int z) { return g.Inside(x, z) ? d[g.Index(x, z)] : 0; };
    for (int x = 0; x < g.nx; ++x)
        for (int z = 0; z < g.nz; ++z) {
            int& v = d[g.Index(x, z)];
            v = std::min({v, at(x - 1, z) + 3, at(x, z - 1) + 3, at(x - 1, z - 1) + 4, at(x - 1, z + 1) + 4});
        }
    for (int x = g.nx - 1; x >= 0; --x)
        for (int z = g.nz - 1; z >= 0; --z) {
            int& v = d[g.Index(x, z)];
            v = std::min({v, at(x + 1, z) + 3, at(x, z + 1) + 3, at(x + 1, z + 1) + 4, at(x + 1, z - 1) + 4});
        }
    return d;
}

// 8-connected components of the cells with a key other than kNone, neighbours joining when their
// keys agree; numbered in x-major order of their first cell.
std::vector<int> Components(const Grid& g, const std::vector<int>& key, std::vector<int>* sizes) {
    std::vector<int> label(g.Count(), kNone);
    sizes->clear();
    std::vector<std::size_t> wave;
    for (std::size_t start = 0; start < label.size(); ++start) {
        if (key[start] == kNone || label[start] != kNone) continue;
        const int id = static_cast<int>(sizes->size());
        wave.assign(1, start);
        label[start] = id;
        for (std::size_t next = 0; next < wave.size(); ++next) {
            const int x = static_cast<int>(wave[next] / g.nz), z = static_cast<int>(wave[next] % g.nz);
            for (const auto& d : kNeighbours) {
                const int i = x + d[0], j = z + d[1];
                if (!g.Inside(i, j)) continue;
                const std::size_t at = g.Index(i, j);
                if (key[at] != key[start] || label[at] != kNone) continue;
                label[at] = id;
                wave.push_back(at);
            }
        }
        sizes->push_back(static_cast<int>(wave.size()));
    }
    return label;
}

// Zones grown from the cores over the ground they may cover; kNone where no core reaches.
std::vector<int> GrowZones(const Grid& g, const std::vector<int>& cores, const std::vector<bool>& ground) {
    std::vector<int> zone(g.Count(), kNone);
    std::vector<std::size_t> wave;
    for (std::size_t i = 0; i < cores.size(); ++i)
        if (cores[i] != kNone) zone[i] = cores[i], wave.push_back(i);
    for (std::size_t next = 0; next < wave.size(); ++next) {
        const int x = static_cast<int>(wave[next] / g.nz), z = static_cast<int>(wave[next] % g.nz);
        for (const auto& d : kNeighbours) {
            const int i = x + d[0], j = z + d[1];
            if (!g.Inside(i, j) || !ground[g.Index(i, j)] || zone[g.Index(i, j)] != kNone) continue;
            zone[g.Index(i, j)] = zone[wave[next]];
            wave.push_back(g.Index(i, j));
        }
    }
    return zone;
}

// The battle's own reading of the slopes differs a little from this one: impassable cells right by
// a zone take its id, as long as every zone round them is that one, so no two zones come to meet.
void FillFringe(const Grid& g, std::vector<std::uint8_t>* zones) {
    std::vector<std::uint8_t>& live = *zones;
    for (int ring = 0; ring < kFringeCells; ++ring) {
        const std::vector<std::uint8_t> before = live;
        for (int x = 0; x < g.nx; ++x)
            for (int z = 0; z < g.nz; ++z) {
                if (before[g.Index(x, z)] != kImpassable) continue;
                int near = 0, id = 0;
                bool mixed = false;
                for (const auto& d : kNeighbours) {
                    if (!g.Inside(x + d[0], z + d[1])) continue;
                    near = std::max<int>(near, before[g.Index(x + d[0], z + d[1])]);
                    const int other = live[g.Index(x + d[0], z + d[1])];
                    if (other < kFirstGameZone) continue;
                    mixed = mixed || (id != 0 && other != id);
                    id = other;
                }
                if (near >= kFirstGameZone && !mixed && id != 0) live[g.Index(x, z)] = static_cast<std::uint8_t>(id);
            }
    }
}

// One attempt with cores of at least `smallest` cells; false when the ids would not suffice.
bool Zone(const Grid& g, const Ground& ground, int smallest, int sector, int frame, T_TacticalData* out) {
    const std::size_t n = g.Count();
    std::vector<bool> land(n);
    for (std::size_t i = 0; i < n; ++i) land[i] = ground.passable[i] && !ground.ford[i] && !ground.bridge[i];
    const std::vector<int> clearance = Clearance(g, land);
    // Open ground by its stretch of the terrain, then cut into sectors.
    std::vector<int> key(n, kNone);
    for (std::size_t i = 0; i < n; ++i)
        if (land[i] && clearance[i] >= 3 * kOpenClearance) key[i] = 0;
    std::vector<int> sizes;
    const std::vector<int> stretch = Components(g, key, &sizes);
    for (std::size_t i = 0; i < n; ++i) {
        if (key[i] == kNone) continue;
        const int sx = std::max(0, static_cast<int>(i / g.nz) - frame) / sector;
        const int sz = std::max(0, static_cast<int>(i % g.nz) - frame) / sector;
        key[i] = (stretch[i] * 64 + sx) * 64 + sz;
    }
    std::vector<int> pieces = Components(g, key, &sizes);
    // The largest cores, at most one per game zone id; ties keep the earlier core.
    std::vector<int> order;
    for (int c = 0; c < static_cast<int>(sizes.size()); ++c)
        if (sizes[c] >= smallest) order.push_back(c);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return sizes[a] > sizes[b]; });
    constexpr int kZoneCount = kLastGameZone - kFirstGameZone + 1;
    if (order.size() > static_cast<std::size_t>(kZoneCount)) order.resize(kZoneCount);
    std::sort(order.begin(), order.end());
    std::vector<int> kept(sizes.size(), kNone);
    for (std::size_t k = 0; k < order.size(); ++k) kept[order[k]] = static_cast<int>(k);
    std::vector<int> stretchOf(order.size(), kNone);
    for (std::size_t i = 0; i < n; ++i) {
        if (pieces[i] == kNone) continue;
        pieces[i] = kept[pieces[i]];
        if (pieces[i] != kNone) stretchOf[pieces[i]] = stretch[i];
    }
    const std::vector<int> zone = GrowZones(g, pieces, land);

    // Each border between two zones widened into a band of its own; the fords and the bridge.
    constexpr int kFordKey = 64 * 64, kBridgeKey = kFordKey + 1;
    std::vector<int> passKey(n, kNone);
    for (std::size_t i = 0; i < n; ++i) {
        if (ground.ford[i]) passKey[i] = kFordKey;
        if (ground.bridge[i] && ground.passable[i]) passKey[i] = kBridgeKey;
    }
    std::map<int, std::vector<std::size_t>> borders;
    for (int x = 0; x < g.nx; ++x)
        for (int z = 0; z < g.nz; ++z) {
            const int a = zone[g.Index(x, z)];
            if (a == kNone) continue;
            for (const auto& d : kNeighbours) {
                const int i = x + d[0], j = z + d[1];
                if (!g.Inside(i, j)) continue;
                const int b = zone[g.Index(i, j)];
                if (b == kNone || b == a) continue;
                auto& cells = borders[std::min(a, b) * 64 + std::max(a, b)];
                if (cells.empty() || cells.back() != g.Index(x, z)) cells.push_back(g.Index(x, z));
            }
        }
    for (const auto& [pair, cells] : borders)
        for (std::size_t at : cells) {
            const int x = static_cast<int>(at / g.nz), z = static_cast<int>(at % g.nz);
            for (int i = x - kGapHalfWidth; i <= x + kGapHalfWidth; ++i)
                for (int j = z - kGapHalfWidth; j <= z + kGapHalfWidth; ++j)
                    if (g.Inside(i, j) && zone[g.Index(i, j)] != kNone && passKey[g.Index(i, j)] == kNone)
                        passKey[g.Index(i, j)] = pair;
        }
    // A border within one stretch of open ground is an approach; between two, a narrowing.
    auto typeOf = [&](int k) {
        if (k == kBridgeKey) return kBridgeType;
        if (k == kFordKey) return kPassZoneType;
        return stretchOf[k / 64] == stretchOf[k % 64] ? kApproachType : kPassZoneType;
    };
    std::vector<bool> passage(n);
    for (std::size_t i = 0; i < n; ++i) passage[i] = passKey[i] != kNone;
    std::vector<int> passageSizes;
    const std::vector<int> passageLabel = Components(g, passKey, &passageSizes);

    // Game zone ids in order of their first cell outside the passages.
    std::map<int, int> zoneIds;
    out->zones.assign(n, kImpassable);
    for (std::size_t i = 0; i < n; ++i) {
        if (!ground.passable[i]) continue;
        out->zones[i] = kNoZone;
        if (passage[i] || zone[i] == kNone) continue;
        auto it = zoneIds.find(zone[i]);
        if (it == zoneIds.end()) it = zoneIds.emplace(zone[i], kFirstGameZone + static_cast<int>(zoneIds.size())).first;
        out->zones[i] = static_cast<std::uint8_t>(it->second);
    }
    out->gameZones = static_cast<int>(zoneIds.size());
    if (out->gameZones > kLastGameZone - kFirstGameZone + 1) return false;

    // Each passage that opens onto a zone is a choke point; one that opens onto none is no zone.
    std::vector<std::vector<std::size_t>> cellsOf(passageSizes.size());
    for (std::size_t i = 0; i < n; ++i)
        if (passageLabel[i] != kNone) cellsOf[passageLabel[i]].push_back(i);
    // The game zones round the cells, ascending.
    auto zonesBeside = [&](const std::vector<std::size_t>& cells) {
        std::map<int, std::vector<std::size_t>> beside;
        for (std::size_t i : cells) {
            const int x = static_cast<int>(i / g.nz), z = static_cast<int>(i % g.nz);
            for (const auto& d : kNeighbours) {
                if (!g.Inside(x + d[0], z + d[1])) continue;
                const int id = out->zones[g.Index(x + d[0], z + d[1])];
                if (id < kFirstGameZone || id > kLastGameZone) continue;
                auto& list = beside[id];
                if (list.empty() || list.back() != i) list.push_back(i);
            }
        }
        return beside;
    };
    std::vector<int> passageId(cellsOf.size(), kNone);
    std::vector<int> types;
    std::vector<bool> scrap(cellsOf.size(), false);
    for (std::size_t p = 0; p < cellsOf.size(); ++p) {
        const std::size_t beside = zonesBeside(cellsOf[p]).size();
        const int type = typeOf(passKey[cellsOf[p].front()]);
        // A scrap of a border left where several zones meet joins a choke point beside it.
        scrap[p] = beside == 1 && type == kApproachType;
        if (beside == 0 || scrap[p]) continue;
        if (kFirstPassZone + static_cast<int>(types.size()) > kLastPassZone) return false;
        passageId[p] = kFirstPassZone + static_cast<int>(types.size());
        types.push_back(type);
    }
    for (std::size_t p = 0; p < cellsOf.size(); ++p) {
        if (!scrap[p]) continue;
        int joined = kNone;
        for (std::size_t i : cellsOf[p]) {
            const int x = static_cast<int>(i / g.nz), z = static_cast<int>(i % g.nz);
            for (const auto& d : kNeighbours) {
                if (!g.Inside(x + d[0], z + d[1])) continue;
                const int q = passageLabel[g.Index(x + d[0], z + d[1])];
                if (q != kNone && !scrap[q] && passageId[q] != kNone && (joined == kNone || passageId[q] < joined))
                    joined = passageId[q];
            }
        }
        passageId[p] = joined;
    }
    std::vector<std::vector<std::size_t>> cellsOfChoke(types.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (passageLabel[i] == kNone) continue;
        const int id = passageId[passageLabel[i]];
        out->zones[i] = id == kNone ? kNoZone : static_cast<std::uint8_t>(id);
        if (id != kNone) cellsOfChoke[id - kFirstPassZone].push_back(i);
    }
    out->chokePoints.clear();
    for (std::size_t k = 0; k < types.size(); ++k) {
        T_ChokePoint choke;
        choke.id = kFirstPassZone + static_cast<int>(k);
        choke.type = types[k];
        for (const auto& [id, cells] : zonesBeside(cellsOfChoke[k])) {
            // The passage cell beside the zone nearest the middle of those cells.
            double mx = 0, mz = 0;
            for (std::size_t i : cells) mx += static_cast<double>(i / g.nz), mz += static_cast<double>(i % g.nz);
            mx /= static_cast<double>(cells.size());
            mz /= static_cast<double>(cells.size());
            std::size_t centre = cells.front();
            double best = std::numeric_limits<double>::max();
            for (std::size_t i : cells) {
                const double dx = static_cast<double>(i / g.nz) - mx, dz = static_cast<double>(i % g.nz) - mz;
                if (dx * dx + dz * dz < best) best = dx * dx + dz * dz, centre = i;
            }
            const int cx = static_cast<int>(centre / g.nz), cz = static_cast<int>(centre % g.nz);
            // Into the zone: towards its cells round the centre.
            double dx = 0, dz = 0;
            for (int x = cx - kDirectionReach; x <= cx + kDirectionReach; ++x)
                for (int z = cz - kDirectionReach; z <= cz + kDirectionReach; ++z)
                    if (g.Inside(x, z) && out->zones[g.Index(x, z)] == id) dx += x - cx, dz += z - cz;
            const double length = std::sqrt(dx * dx + dz * dz);
            T_ZoneConnection c;
            c.zone = id;
            c.centreX = cx;
            c.centreZ = cz;
            // The loader turns the file's direction round.
            if (length > 1e-6) {
                c.dirToZoneX = static_cast<float>(-dx / length);
                c.dirToZoneZ = static_cast<float>(-dz / length);
            }
            choke.connections.push_back(c);
        }
        out->chokePoints.push_back(std::move(choke));
    }
    FillFringe(g, &out->zones);
    return true;
}

// The buildings in clusters, by the zone each cluster stands in.
std::vector<T_Town> Towns(const Grid& g, const T_TacticalData& data, const T_Scenery& scenery) {
    std::vector<const T_SceneryObject*> buildings;
    for (const T_SceneryObject& o : scenery.objects)
        if (o.type == scenery::kBuildingType) buildings.push_back(&o);
    const std::size_t count = buildings.size();
    std::vector<std::size_t> root(count);
    for (std::size_t i = 0; i < count; ++i) root[i] = i;
    auto find = [&](std::size_t i) {
        while (root[i] != i) i = root[i] = root[root[i]];
        return i;
    };
    for (std::size_t i = 0; i < count; ++i)
        for (std::size_t j = i + 1; j < count; ++j) {
            const float dx = buildings[i]->x - buildings[j]->x, dz = buildings[i]->z - buildings[j]->z;
            if (dx * dx + dz * dz <= kClusterLink * kClusterLink) {
                const std::size_t a = find(i), b = find(j);
                root[std::max(a, b)] = std::min(a, b);
            }
        }
    auto zoneAt = [&](float x, float z) {
        const int cx = static_cast<int>(x), cz = static_cast<int>(z);
        if (!g.Inside(cx, cz)) return 0;
        const int id = data.zones[g.Index(cx, cz)];
        return id >= kFirstGameZone && id <= kLastGameZone ? id : 0;
    };
    std::map<int, std::vector<std::pair<std::size_t, T_TownCluster>>> byZone;
    for (std::size_t r = 0; r < count; ++r) {
        if (find(r) != r) continue;
        T_TownCluster cluster;
        int zone = 0;
        for (std::size_t i = 0; i < count; ++i) {
            if (find(i) != r) continue;
            cluster.centreX += buildings[i]->x;
            cluster.centreZ += buildings[i]->z;
            ++cluster.size;
        }
        cluster.centreX /= static_cast<float>(cluster.size);
        cluster.centreZ /= static_cast<float>(cluster.size);
        zone = zoneAt(cluster.centreX, cluster.centreZ);
        // A centre in a passage: the zone of the cluster's first building in one, else the
        // nearest zone round the centre.
        for (std::size_t i = 0; zone == 0 && i < count; ++i)
            if (find(i) == r) zone = zoneAt(buildings[i]->x, buildings[i]->z);
        for (int ring = 1; zone == 0 && ring <= kTownReach; ++ring)
            for (int dx = -ring; zone == 0 && dx <= ring; ++dx)
                for (int dz = -ring; zone == 0 && dz <= ring; ++dz)
                    if (std::max(std::abs(dx), std::abs(dz)) == ring)
                        zone = zoneAt(cluster.centreX + static_cast<float>(dx), cluster.centreZ + static_cast<float>(dz));
        if (zone != 0) byZone[zone].push_back({r, cluster});
    }
    std::vector<T_Town> towns;
    for (auto& [zone, clusters] : byZone) {
        std::stable_sort(clusters.begin(), clusters.end(),
                         [](const auto& a, const auto& b) { return a.second.size > b.second.size; });
        T_Town town;
        town.zone = zone;
        for (const auto& c : clusters) town.clusters.push_back(c.second);
        towns.push_back(std::move(town));
    }
    return towns;
}

}  // namespace

T_TacticalData PlanTacticalData(const T_MapPlan& plan, const T_MapData& map, const T_River& river,
                                const T_Scenery& scenery, const T_SpecialPoints& points) {
    const Grid g{std::max(0, map.rows - 1), std::max(0, map.columns - 1)};
    T_TacticalData data;
    data.cellsX = g.nx;
    data.cellsZ = g.nz;
    const Ground ground = GroundOf(g, plan, map, river, scenery, points);
    // Sectors of open ground: a few along each side of the battle's frame.
    const int frame = std::min(g.nx, g.nz) >= 2 * kBattleBorder + 32 ? kBattleBorder : 0;
    const int playable = std::max(1, std::min(g.nx, g.nz) - 2 * frame);
    const int sector = std::max(16, playable / std::clamp((playable + kSectorCells / 2) / kSectorCells, 2, 6));
    for (int smallest : kSmallestCores)
        if (Zone(g, ground, smallest, sector, frame, &data)) break;
    data.towns = Towns(g, data, scenery);
    return data;
}

std::string TacticalDataText(const T_TacticalData& data) {
    std::string text = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<TerrainTacticalData>\r\n";
    char line[256];
    for (const T_ChokePoint& choke : data.chokePoints) {
        std::snprintf(line, sizeof line, "  <ChokePoint ID=\"%d\" Type=\"%s\">\r\n", choke.id,
                      choke.type == kBridgeType     ? "BRIDGE"
                      : choke.type == kApproachType ? "APPROACH_AVENUE"
                                                    : "PASS_ZONE");
        text += line;
        for (const T_ZoneConnection& c : choke.connections) {
            std::snprintf(line, sizeof line,
                          "    <ZoneConnection ZoneID=\"%d\" CenterX=\"%d\" CenterZ=\"%d\" DirToZoneX=\"%.4f\" "
                          "DirToZoneZ=\"%.4f\"/>\r\n",
                          c.zone, c.centreX, c.centreZ, c.dirToZoneX + 0.0f, c.dirToZoneZ + 0.0f);
            text += line;
        }
        text += "  </ChokePoint>\r\n";
    }
    text += "</TerrainTacticalData>\r\n";
    return text;
}

std::string TownDataText(const T_TacticalData& data) {
    std::string text = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<Towns>\r\n";
    char line[256];
    for (const T_Town& town : data.towns) {
        std::snprintf(line, sizeof line, "  <PopulatedZone ID=\"%d\">\r\n", town.zone);
        text += line;
        for (const T_TownCluster& c : town.clusters) {
            std::snprintf(line, sizeof line, "    <Cluster CenterX=\"%.2f\" CenterZ=\"%.2f\" Size=\"%d\"/>\r\n",
                          c.centreX, c.centreZ, c.size);
            text += line;
        }
        text += "  </PopulatedZone>\r\n";
    }
    text += "</Towns>\r\n";
    return text;
}

}  // namespace mapgen
