// Area damage of explosions among 2,000 scenario objects (400 buildings of 4 x 4 cells, 1,600
// single-cell elements) on a 512 x 512 map: C_RTSControl::ApplyAreaDamage walking the map's cell
// grid against the same walk over a spatial hash of the occupied cells only. Both give the same
// nearest distances and hits (checked first). Each iteration times a batch of blasts with each;
// "grid_over_hash" is the grid's time over the hash's (below 1: the grid is faster).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <unordered_map>
#include <vector>

#include "Engine/Scene/DynamicObject.h"
#include "Rts/Mapa.h"
#include "Rts/RTSControl.h"
#include "Rts/Building.h"
#include "Rts/ScenarioElements.h"
#include "Rts/ScenarioObjects.h"

namespace {

// Times two ways of finding the objects near a blast, after checking on 1,024 blasts that they
// agree. The scene puts its objects on the map, then reads the map's cells back into a hash, so
// both walks work from the same occupancy. The targets answer an explosion by raising this one
// counter, which has to be cleared before each walk whose hits are to be compared. The timed loop
// runs the whole set of blasts through the grid and then through the hash.
std::uint64_t g_areaDamageHits = 0;

template <typename Base>
class BenchTarget : public Base {
public:
    // The high corner is stored first, then the low one. The box ends 0.1 short of the next cell:
    // from x0 = 10 with size 4 it runs from 10 to 13.9, inside cells 10 to 13, without touching
    // 14.
    BenchTarget(float x0, float z0, float size) : m_box{x0 + size - 0.1f, 3.0f, z0 + size - 0.1f, x0, 0.0f, z0} {
        // HashAreaDamage calls the model without a null test, so each target needs one.
        this->m_model = std::make_unique<CDynamicObject>();
    }
    bool GetWorldBounds(float hi[3], float lo[3]) const override {
        for (int i = 0; i < 3; ++i) hi[i] = m_box[i], lo[i] = m_box[3 + i];
        return true;
    }
    // Counted only, so every batch meets the same objects.
    void ApplyExplosion(const vector3<float>&, float, float, int) override { ++g_areaDamageHits; }

private:
    float m_box[6];
};

struct AreaDamageScene {
    static constexpr int kSize = 512;
    std::vector<std::unique_ptr<C_RTSBaseScenarioObject>> objects;
    // Keyed by x in the high 16 bits and z in the low 16, so cell (3, 7) is 3 * 65536 + 7 =
    // 196615. The pointers are borrowed from objects, which owns them.
    std::unordered_map<std::uint32_t, std::vector<C_RTSBaseScenarioObject*>> occupied;
    std::vector<vector3<float>> blasts;

    AreaDamageScene() {
        // The control and the map are single instances that outlive a scene, and the benchmark
        // function may be called several times, so the control is released before building and
        // again in the destructor.
        C_RTSControl::GetInstancePtr()->Release();
        C_Mapa* map = C_Mapa::GetInstancePtr();
        map->CreateCellGrid(kSize, kSize);
        std::mt19937 random(1941);
        // The margin of 8 keeps whole buildings on the map: one that starts at cell 504 ends at
        // 507, below 512.
        std::uniform_real_distribution<float> at(8.0f, kSize - 8.0f);
        for (int i = 0; i < 2000; ++i) {
            const float x = std::floor(at(random)), z = std::floor(at(random));
            std::unique_ptr<C_RTSBaseScenarioObject> o;
            if (i < 400)
                o = std::make_unique<BenchTarget<C_RTSBuilding>>(x, z, 4.0f);
            else
                o = std::make_unique<BenchTarget<C_RTSScenarioElement>>(x, z, 1.0f);
            T_ScenarioInitValues values;
            values.position = {x + 0.5f, 0.0f, z + 0.5f};
            o->Init(i, -1, values, nullptr);
            objects.push_back(std::move(o));
        }
        // Runs once all objects are initialised. A building is entered under each cell that
        // reports it, and a cell can list several objects because nothing keeps the random places
        // apart.
        for (int x = 0; x < kSize; ++x)
            for (int z = 0; z < kSize; ++z) {
                std::vector<CRTSBaseObject*> here;
                map->GetCell(x, z)->GetScenarioObjects(&here);
                for (CRTSBaseObject* o : here)
                    occupied[static_cast<std::uint32_t>(x) << 16 | static_cast<std::uint32_t>(z)].push_back(
                        RTSCasts::GetScenarioObject(o));
            }
        for (int i = 0; i < 1024; ++i) blasts.push_back({at(random), 0.0f, at(random)});
    }
    ~AreaDamageScene() {
        // The objects go while the control is still as they knew it; the pointers left in occupied
        // are not followed any more.
        objects.clear();
        C_RTSControl::GetInstancePtr()->Release();
    }

    // The same blast over the hash of occupied cells.
    float HashAreaDamage(const vector3<float>& p, int r, float power) const {
        // Stays FLT_MAX when no building or undamageable object lies in the searched square.
        float nearest = FLT_MAX;
        const int cx = static_cast<int>(p.x), cz = static_cast<int>(p.z);
        std::vector<std::uint64_t> hit;
        // With r = 15 the square is 31 by 31 cells, clipped at the map's edge: a blast at x = 8
        // covers 0 to 23 instead of -7 to 23.
        for (int x = std::max(0, cx - r); x <= std::min(kSize - 1, cx + r); ++x)
            for (int z = std::max(0, cz - r); z <= std::min(kSize - 1, cz + r); ++z) {
                const auto it = occupied.find(static_cast<std::uint32_t>(x) << 16 | static_cast<std::uint32_t>(z));
                if (it == occupied.end()) continue;
                const float d = std::hypot(static_cast<float>(x) + 0.5f - p.x, static_cast<float>(z) + 0.5f - p.z);
                for (C_RTSBaseScenarioObject* o : it->second) {
                    const bool damageable = o->IsBlastDamageable();
                    // Has to come before the test for objects already hit, since a later cell of
                    // the same building may be nearer. For a blast at x = 12.0 level with the cell
                    // centres 10.5 and 11.5, the first gives 1.5 and the second 0.5.
                    if (d < nearest && (o->GetScenarioType() == SCO_TYPE_BUILDING || !damageable)) nearest = d;
                    if (!damageable) continue;
                    const std::uint64_t key = mapobject::Key(o);
                    if (std::find(hit.begin(), hit.end(), key) != hit.end()) continue;
                    // Noted before the range test below, so an object out of range is not measured
                    // again from its other cells.
                    hit.push_back(key);
                    o->GetModel()->UpdateTransform();
                    const float dist = (p - o->GetPositionVector()).Length();
                    // The square's corners reach beyond r, so the distance to the object's
                    // position decides here, not the distance to the cell.
                    if (dist < static_cast<float>(r)) o->BlastDamage(p, power, dist, r);
                }
            }
        return nearest;
    }
};

void BM_AreaDamage(benchmark::State& state) {
    AreaDamageScene scene;
    C_RTSControl* control = C_RTSControl::GetInstancePtr();
    // The same answers first.
    for (const vector3<float>& p : scene.blasts) {
        g_areaDamageHits = 0;
        const float grid = control->ApplyAreaDamage(p, 15.0f, 100.0f, nullptr);
        const std::uint64_t gridHits = g_areaDamageHits;
        g_areaDamageHits = 0;
        const float hash = scene.HashAreaDamage(p, 15, 100.0f);
        // The distances are compared exactly, so a change to the arithmetic in HashAreaDamage can
        // fail this check even when the same objects are hit.
        if (grid != hash || gridHits != g_areaDamageHits) {
            state.SkipWithError("the grid and the hash disagree");
            return;
        }
    }
    using Clock = std::chrono::steady_clock;
    double gridSeconds = 0.0, hashSeconds = 0.0;
    std::int64_t blasts = 0;
    // Summing the results keeps the calls from being optimised away; the sum itself has no meaning
    // and may reach infinity once FLT_MAX is added repeatedly.
    float sink = 0.0f;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (const vector3<float>& p : scene.blasts) sink += control->ApplyAreaDamage(p, 15.0f, 100.0f, nullptr);
        const auto t1 = Clock::now();
        for (const vector3<float>& p : scene.blasts) sink += scene.HashAreaDamage(p, 15, 100.0f);
        const auto t2 = Clock::now();
        gridSeconds += std::chrono::duration<double>(t1 - t0).count();
        hashSeconds += std::chrono::duration<double>(t2 - t1).count();
        // Counted once although both walks process the set, so each rate below divides by its own
        // walk's time.
        blasts += static_cast<std::int64_t>(scene.blasts.size());
    }
    benchmark::DoNotOptimize(sink);
    state.counters["grid_blasts_per_s"] = static_cast<double>(blasts) / gridSeconds;
    state.counters["hash_blasts_per_s"] = static_cast<double>(blasts) / hashSeconds;
    state.counters["grid_over_hash"] = gridSeconds / hashSeconds;
}
BENCHMARK(BM_AreaDamage)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
