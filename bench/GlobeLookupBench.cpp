// Territory look-ups on the campaign globe at the game's resolution (21 x 11 id tiles of 256
// texels): from globe angles (the cursor, the campaign world) and from points on the sphere (units,
// ships), random over the whole globe. The goal is a million look-ups a second.
//
// The world is made here: 600 territories as the cells around 600 random points of the sphere,
// drawn on a 64-texel grid and widened to 256 (the look-ups read the full-size tiles), colour
// codes given so that no two territories of a slot share one.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "Comun/Geometry.h"
#include "Manager/Globe/MANGlobeTexturesManager.h"
#include "Manager/Globe/TerritoryLookup.h"

namespace {

using Manager = CMANGlobeTexturesManager;
constexpr int kTile = 256;
// Has to divide kTile exactly, since each coarse texel is widened to a square of kTile / kCoarse =
// 4 texels a side.
constexpr int kCoarse = 64;
constexpr int kTerritories = 600;

// Unit vector for globe angles: v is measured from the +y pole and u runs around the axis. v = 0
// gives (0, 1, 0), and on the equator u = 0 gives +z and a quarter turn gives -x. Sites, map
// texels and query points all use this one convention.
vector3<float> Direction(float u, float v) {
    return {-std::sin(u) * std::sin(v), std::cos(v), std::sin(v) * std::cos(u)};
}

// The world is built on the first call and kept for the rest of the process, so both benchmarks
// query the same one.
Manager& World() {
    static Manager* textures = [] {
        auto* made = new Manager(Manager::NoInit{});
        std::mt19937 random(1939);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        std::vector<vector3<float>> sites;
        // The arc cosine of an evenly spread value gives equal areas of the sphere equal chances;
        // an evenly drawn v would crowd the sites at the poles.
        for (int i = 0; i < kTerritories; ++i)
            sites.push_back(Direction(unit(random) * geometry::TWO_PI, std::acos(1.0f - 2.0f * unit(random))));
        const int width = Manager::kSlotColumns * kCoarse;
        const int height = Manager::kSlotRows * kCoarse;
        // The map ends halfway down the last row of slots: 11 * 64 - 32 = 672 rows cover the angle
        // from pole to pole. The grid rows below that keep id 0.
        const int mapHeight = Manager::kSlotRows * kCoarse - kCoarse / 2;
        std::vector<std::uint16_t> ids(static_cast<std::size_t>(width) * height, 0);
        for (int y = 0; y < mapHeight; ++y)
            for (int x = 0; x < width; ++x) {
                // The half added to x and y samples the centre of the texel, not its corner.
                const vector3<float> d = Direction((x + 0.5f) * geometry::TWO_PI / width, (y + 0.5f) * geometry::PI / mapHeight);
                int best = 0;
                // The dot product of two unit vectors does not go below about -1, so the first
                // site always replaces this start value. The largest dot product belongs to the
                // nearest site.
                float nearest = -2.0f;
                for (int s = 0; s < kTerritories; ++s) {
                    const float dot = d.x * sites[s].x + d.y * sites[s].y + d.z * sites[s].z;
                    if (dot > nearest) {
                        nearest = dot;
                        best = s;
                    }
                }
                // Ids start at 1, which leaves 0 for texels without a territory.
                ids[static_cast<std::size_t>(y) * width + x] = static_cast<std::uint16_t>(best + 1);
            }
        // Slot lists, then codes: the lowest code none of the territories sharing a slot has.
        std::array<std::vector<int>, Manager::kSlotCount> slotIds;
        // A territory is listed in every slot where it has at least one texel, so one that crosses
        // a tile border appears in several lists.
        for (int slot = 0; slot < Manager::kSlotCount; ++slot) {
            std::array<bool, kTerritories + 1> present{};
            const int left = (slot % Manager::kSlotColumns) * kCoarse;
            const int top = (slot / Manager::kSlotColumns) * kCoarse;
            for (int y = top; y < top + kCoarse && y < mapHeight; ++y)
                for (int x = left; x < left + kCoarse; ++x) present[ids[static_cast<std::size_t>(y) * width + x]] = true;
            for (int id = 1; id <= kTerritories; ++id)
                if (present[id]) slotIds[slot].push_back(id);
        }
        std::array<int, kTerritories + 1> codes{};
        // Codes are given greedily in id order. Neighbours not yet reached still hold 0, so they
        // only mark entry 0, which the search below does not look at.
        for (int id = 1; id <= kTerritories; ++id) {
            std::array<bool, 256> taken{};
            for (const auto& list : slotIds)
                if (std::find(list.begin(), list.end(), id) != list.end())
                    for (int other : list) taken[codes[other]] = true;
            // Starting at 1 keeps code 0 for texels without a territory. If the territories
            // sharing its slots hold 1, 2 and 4, this one gets 3. Codes must fit in a byte,
            // because the tiles store them that way.
            int code = 1;
            while (taken[code]) ++code;
            codes[id] = code;
            made->SetColorCode(id, code);
        }
        for (int slot = 0; slot < Manager::kSlotCount; ++slot)
            for (int id : slotIds[slot]) made->AddTerritoryToSlot(slot, id);
        std::vector<std::uint8_t> tile(static_cast<std::size_t>(kTile) * kTile);
        const int widen = kTile / kCoarse;
        for (int slot = 0; slot < Manager::kSlotCount; ++slot) {
            const int left = (slot % Manager::kSlotColumns) * kCoarse;
            const int top = (slot / Manager::kSlotColumns) * kCoarse;
            // Dividing by widen repeats each coarse texel four times in both directions. In slot
            // 22, left and top are both 64, so texel x = 10, y = 5 reads grid column 66, row 65.
            for (int y = 0; y < kTile; ++y)
                for (int x = 0; x < kTile; ++x)
                    tile[static_cast<std::size_t>(y) * kTile + x] = static_cast<std::uint8_t>(
                        codes[ids[static_cast<std::size_t>(top + y / widen) * width + left + x / widen]]);
            made->SetIdTile(slot, 0, kTile, kTile, tile.data());
        }
        return made;
    }();
    return *textures;
}

struct T_Angles {
    float u, v;
};

const std::vector<T_Angles>& RandomAngles() {
    static const std::vector<T_Angles> angles = [] {
        // The count is a power of two, 1,048,576, so the benchmarks can wrap their index with a
        // mask instead of a division.
        std::vector<T_Angles> out(1 << 20);
        std::mt19937 random(1941);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        // Same area-even draw as for the sites, so the polar regions are not looked up more often
        // than their size warrants.
        for (T_Angles& a : out) a = {unit(random) * geometry::TWO_PI, std::acos(1.0f - 2.0f * unit(random))};
        return out;
    }();
    return angles;
}

void BM_TerritoryAtAngles(benchmark::State& state) {
    const Manager& textures = World();
    const std::vector<T_Angles>& angles = RandomAngles();
    textures.GetTerritoryAtAngles(0.0f, 0.0f);  // the code look-up table is built on first use
    std::size_t i = 0;
    // The ids are summed and the sum handed to DoNotOptimize after the loop, so the look-ups
    // cannot be dropped as unused.
    long long found = 0;
    for (auto _ : state) {
        const T_Angles& a = angles[i++ & (angles.size() - 1)];
        found += textures.GetTerritoryAtAngles(a.u, a.v);
    }
    benchmark::DoNotOptimize(found);
    state.SetItemsProcessed(state.iterations());
    state.counters["lookups_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_TerritoryAtPoint(benchmark::State& state) {
    const Manager& textures = World();
    std::vector<vector3<float>> points;
    // The points are worked out before timing, which leaves the sines and cosines of Direction out
    // of the result. They come from the same angles in the same order, so both benchmarks visit
    // the same places.
    for (const T_Angles& a : RandomAngles()) points.push_back(Direction(a.u, a.v) * 12.68f);
    std::size_t i = 0;
    long long found = 0;
    // There is one point per angle, so the size is still a power of two and the mask holds.
    for (auto _ : state) found += GetTerritoryIdAtPoint(textures, points[i++ & (points.size() - 1)]);
    benchmark::DoNotOptimize(found);
    state.SetItemsProcessed(state.iterations());
    state.counters["lookups_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_TerritoryAtAngles);
BENCHMARK(BM_TerritoryAtPoint);
BENCHMARK_MAIN();
