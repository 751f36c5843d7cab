// The window choice of occupied buildings: 200 buildings with a soldier at one of their four
// windows among 2,000 units of two armies on a 512 x 512 map. Each frame every building asks
// C_RTSBuilding::FindBetterWindow with its enemy list looked for again (the refresh period passed),
// against the same choice made from the map's units-within-radius query. Both give the same
// windows (checked first); "scan_over_radius" is the building's time over the map query's (below
// 1: the building's scan of the unit list is faster).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <random>
#include <vector>

#include "Comun/FixedDataManager.h"
#include "Rts/BattleUnits.h"
#include "Rts/Building.h"
#include "Rts/Mapa.h"
#include "Rts/ObjectManager.h"
#include "Rts/RTSArmy.h"
#include "Services/GameTimer.h"

namespace {

constexpr int kWindowBenchMap = 512;
// Serves both as the radius of the map query and as the limit of the exact distance test in
// RadiusChoice.
constexpr float kWindowBenchRange = 200.0f;

// Builds its state in process-wide singletons (map, object manager, game timer), so one scene
// should exist at a time; the destructor takes the map and manager down again.
struct BuildingWindowScene {
    // A deque, because AddUnit hands each unit's Init a pointer to its record: appending to a
    // deque leaves earlier elements where they are, while a growing vector would move them.
    std::deque<TF_RTSUnit> records;
    std::vector<std::unique_ptr<C_RTSBuilding>> buildings;
    RTSObjectManager* manager = nullptr;
    std::uint32_t now = 0;

    BuildingWindowScene() {
        InitGameTimer();
        SetTimeContext(TIME_CONTEXT_BATTLE);
        C_Mapa::GetInstancePtr()->Release();
        C_Mapa::GetInstancePtr()->CreateCellGrid(kWindowBenchMap, kWindowBenchMap);
        manager = RTSObjectManager::GetInstancePtr();
        manager->NewArmy(0, true, 0);
        manager->NewArmy(1, false, 1);
        manager->SetPlayerArmy(0);
        // The fixed seed repeats the same layout from run to run, which keeps the timings
        // comparable.
        std::mt19937 random(1944);
        std::uniform_real_distribution<float> at(4.0f, kWindowBenchMap - 4.0f);
        // Flooring and adding 0.5 puts each unit at the middle of a cell, for example 100.7
        // becomes 100.5. Armies alternate, so even indices belong to army 0.
        for (int i = 0; i < 2000; ++i) AddUnit(i % 2, std::floor(at(random)) + 0.5f, std::floor(at(random)) + 0.5f);
        // This order sets the window indices, and both choices must agree on an index, not just on
        // a direction.
        const vector3<float> sides[] = {{0.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f}, {-1.0f, 0.0f, 0.0f}};
        for (int b = 0; b < 200; ++b) {
            auto house = std::make_unique<C_RTSBuilding>();
            T_ScenarioInitValues values;
            values.position = {std::floor(at(random)) + 0.5f, 0.0f, std::floor(at(random)) + 0.5f};
            house->Init(-1, 0, values, nullptr);
            house->SetId(b);
            for (const vector3<float>& d : sides)
                house->AddWindow({values.position.x + d.x * 3.0f, 2.0f, values.position.z + d.z * 3.0f}, d, 2.0f);
            // A defender of army 0 (units of even index) at the first window.
            const C_RTSBaseUnit* defender = manager->GetUnits()[static_cast<std::size_t>(2 * b)];
            house->RequestEntry({defender->GetId(), defender->GetNation(), true, false, defender});
            buildings.push_back(std::move(house));
        }
    }
    ~BuildingWindowScene() {
        // Buildings leave the manager's active list while they still exist; destroying them first
        // would leave it with dangling pointers. The records are a member, so they outlive this
        // whole body, including the manager's Reset.
        for (auto& house : buildings) manager->RemoveActiveBuilding(house.get());
        buildings.clear();
        manager->Reset();
        RTSObjectManager::ReleaseInstance();
        C_Mapa::GetInstancePtr()->Release();
    }
    void AddUnit(int army, float x, float z) {
        records.emplace_back();
        TF_RTSUnit& record = records.back();
        record.narmas = 1;
        record.idarma = {7};
        record.idnacion = army;
        record.idclase = UNIT_CLASS_INFANTRY;
        record.idtipo = 1;
        record.velmax = 36.0f;
        auto unit = std::make_unique<C_RTSInfantryUnit>();
        unit->SetUnitType(1);
        unit->Init(-1, 1, &record, {x, 0.0f, z}, T_UnitInitValues{}, nullptr);
        C_RTSInfantryUnit* raw = unit.release();
        // The id is the index the unit is about to take in the manager's list, so it must be read
        // before the push_back; afterwards it would be one too high.
        raw->SetId(static_cast<int>(manager->GetUnits().size()));
        manager->GetUnits().push_back(raw);
        manager->GetInfantry().push_back(raw);
        raw->SetArmyId(army);
        raw->SetArmy(manager->GetArmy(army));
        manager->GetArmy(army)->AddUnit(raw);
    }
    // The building's own choice, its enemy list looked for again.
    int ScanChoice(C_RTSBuilding& house) {
        return house.FindBetterWindow(0);
    }
    // The same choice from the map's query of the cells within the range.
    static int RadiusChoice(const C_RTSBuilding& house, std::vector<CRTSBaseObject*>* found) {
        // The caller's vector is reused, so its capacity carries over from one building to the
        // next.
        found->clear();
        const vector3<float>& p = house.GetPositionVector();
        C_Mapa::GetInstancePtr()->GetUnitsInRadius(p.x, p.z, static_cast<int>(kWindowBenchRange), found);
        const C_RTSBaseUnit* defender = RTSObjectManager::GetInstancePtr()->GetUnit(house.GetWindow(0)->occupant);
        const RTSArmy* army = defender ? defender->GetArmy() : nullptr;
        if (!army) return -1;
        std::vector<const C_RTSBaseUnit*> enemies;
        for (CRTSBaseObject* o : *found) {
            const C_RTSBaseUnit* unit = o->AsBaseUnit();
            if (!unit || unit->IsDestroyed() || !unit->GetArmy() || !unit->GetArmy()->IsEnemy(army->GetId())) continue;
            const vector3<float>& q = unit->GetPositionVector();
            const float dx = q.x - p.x, dy = q.y - p.y, dz = q.z - p.z;
            // The query's result is narrowed by true distance, height included, with a strict
            // comparison: an enemy 120 by 160 away at equal height gives 40000, which is not below
            // 40000, and is left out.
            if (dx * dx + dy * dy + dz * dz < kWindowBenchRange * kWindowBenchRange) enemies.push_back(unit);
        }
        const auto sees = [&](int window) {
            for (const C_RTSBaseUnit* e : enemies)
                if (house.IsInWindowFireArc(window, e->GetPositionVector())) return true;
            return false;
        };
        // The defender stays put (-1) when no enemy is in range or its present window, 0, already
        // covers one.
        if (enemies.empty() || sees(0)) return -1;
        // The lowest free index wins: if windows 2 and 3 both see an enemy and are empty, the
        // answer is 2. A negative occupant marks an empty window.
        for (int i = 1; i < house.GetWindowCount(); ++i)
            if (house.GetWindow(i)->occupant < 0 && sees(i)) return i;
        return -1;
    }
    // The next frame, one refresh period later.
    void NextFrame() {
        now += 1001;
        manager->SetBattleTime(now);
    }
};

void BM_BuildingBetterWindow(benchmark::State& state) {
    // Built outside the timed loop, and torn down on every return, the error path included.
    BuildingWindowScene scene;
    std::vector<CRTSBaseObject*> found;
    scene.NextFrame();
    int moved = 0;
    for (auto& house : scene.buildings) {
        const int a = scene.ScanChoice(*house);
        const int b = BuildingWindowScene::RadiusChoice(*house, &found);
        if (a != b) {
            state.SkipWithError("the two window choices differ");
            return;
        }
        moved += a >= 0;
    }
    double scanSeconds = 0.0, radiusSeconds = 0.0;
    std::int64_t frames = 0;
    int sink = 0;
    for (auto _ : state) {
        scene.NextFrame();
        // Both passes run in the same iteration, so the benchmark's own time covers their sum;
        // only the counters below tell them apart.
        auto t0 = std::chrono::steady_clock::now();
        for (auto& house : scene.buildings) sink += scene.ScanChoice(*house);
        auto t1 = std::chrono::steady_clock::now();
        for (auto& house : scene.buildings) sink += BuildingWindowScene::RadiusChoice(*house, &found);
        auto t2 = std::chrono::steady_clock::now();
        scanSeconds += std::chrono::duration<double>(t1 - t0).count();
        radiusSeconds += std::chrono::duration<double>(t2 - t1).count();
        ++frames;
    }
    // Using the summed results keeps the compiler from dropping the calls being timed.
    benchmark::DoNotOptimize(sink);
    state.counters["scan_ms_per_frame"] = scanSeconds * 1000.0 / static_cast<double>(frames);
    state.counters["radius_ms_per_frame"] = radiusSeconds * 1000.0 / static_cast<double>(frames);
    state.counters["scan_over_radius"] = radiusSeconds > 0.0 ? scanSeconds / radiusSeconds : 0.0;
    state.counters["buildings_moving"] = moved;
}
BENCHMARK(BM_BuildingBetterWindow)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
BENCHMARK_MAIN();
