// The battle AI's influence upkeep for one frame of 2,000 moving ground units in 8 armies (two
// sides of four) on a 1024-cell map: the units walk 250 ms of battle (a frame at the test speed),
// the ones that crossed an influence cell report it, and the frame update recomputes the combined
// maps of the armies that changed. The reference walks the same units and rebuilds every map from
// the unit list, which gives the same maps. The ratio is the upkeep's time over the reference's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "Comun/Randomizer.h"
#include "Rts/Ai/AIConstants.h"
#include "Rts/Ai/WorldState.h"
#include "Rts/BaseUnit.h"
#include "Rts/Mapa.h"
#include "Rts/ObjectManager.h"

namespace {

constexpr int kUnits = 2000;
constexpr int kArmies = 8;
constexpr int kMapCells = 1024;
constexpr float kFrameSeconds = 0.25f;

class BenchUnit : public C_RTSBaseUnit {
public:
    BenchUnit(int id, int army, float strength) : C_RTSBaseUnit(UNIT_CLASS_INFANTRY), m_strength(strength) {
        SetId(id);
        SetArmyId(army);
    }
    const char* GetClassName() const override { return "BenchUnit"; }
    void ControlDead(std::uint32_t) override {}
    float GetStrength() const override { return m_strength; }

private:
    float m_strength;
};

struct Walker {
    float x = 0, z = 0, dx = 0, dz = 0;
    T_MpPto cell;
};

// Soldiers walk 1 to 2 m/s, one unit in five is a vehicle at 5 to 12 m/s; each turns back at the
// map's edge.
class Battle {
public:
    Battle() {
        AI::ResetRTSAIConstants();
        C_Mapa::GetInstancePtr()->Release();
        C_Mapa::GetInstancePtr()->CreateCellGrid(kMapCells, kMapCells);
        RTSObjectManager::ReleaseInstance();
        for (int army = 0; army < kArmies; ++army) RTSObjectManager::GetInstancePtr()->NewArmy(army, army == 0, army % 2);
        CRandomizer random(20261217u, 7u, 1234567u);
        for (int i = 0; i < kUnits; ++i) {
            const bool vehicle = i % 5 == 0;
            const float strength = vehicle ? random.GetRandomFloat(6.0f, 20.0f) : random.GetRandomFloat(0.5f, 3.0f);
            m_units.push_back(std::make_unique<BenchUnit>(i + 1, i % kArmies, strength));
            Walker w;
            w.x = random.GetRandomFloat(0.0f, kMapCells - 1.0f);
            w.z = random.GetRandomFloat(0.0f, kMapCells - 1.0f);
            const float heading = random.GetRandomFloat(0.0f, 6.2831853f);
            const float speed = vehicle ? random.GetRandomFloat(5.0f, 12.0f) : random.GetRandomFloat(1.0f, 2.0f);
            w.dx = std::sin(heading) * speed * kFrameSeconds;
            w.dz = std::cos(heading) * speed * kFrameSeconds;
            m_walkers.push_back(w);
        }
        m_world = AI::CRTSWorldState::GetInstancePtr();
    }
    ~Battle() {
        AI::CRTSWorldState::ReleaseInstance();
        RTSObjectManager::ReleaseInstance();
        C_Mapa::GetInstancePtr()->Release();
    }

    // A fresh state holding every unit where it stands.
    void Enter() {
        m_world->Init();
        for (int army = 0; army < kArmies; ++army) m_world->CreateArmyData(army);
        for (std::size_t i = 0; i < m_units.size(); ++i) {
            m_walkers[i].cell = CellOf(m_walkers[i]);
            m_world->OnTerrainUnitAdded(m_units[i].get(), m_walkers[i].cell);
        }
        m_world->Update();
    }
    // The units walk; those that crossed a cell report it; the frame update.
    void UpkeepFrame() {
        for (std::size_t i = 0; i < m_units.size(); ++i) {
            Walker& w = m_walkers[i];
            Walk(w);
            const T_MpPto cell = CellOf(w);
            if (cell == w.cell) continue;
            m_world->OnTerrainUnitMoved(m_units[i].get(), w.cell, cell);
            w.cell = cell;
            ++m_crossings;
        }
        m_world->Update();
    }
    // The units walk; every map is rebuilt from the unit list.
    void RebuildFrame() {
        for (Walker& w : m_walkers) {
            Walk(w);
            w.cell = CellOf(w);
        }
        RebuildAt(m_walkers);
    }
    // The largest difference between the own and enemy maps and a rebuild at the same places.
    float CompareWithRebuild() {
        std::vector<std::vector<float>> kept;
        for (int army = 0; army < kArmies; ++army)
            for (int type = 0; type < AI::CRTSArmyAIData::kMapTypes; ++type)
                kept.push_back(m_world->GetArmyData(army)->GetMap(type).cells);
        RebuildAt(m_walkers);
        float worst = 0.0f;
        std::size_t k = 0;
        for (int army = 0; army < kArmies; ++army)
            for (int type = 0; type < AI::CRTSArmyAIData::kMapTypes; ++type, ++k) {
                const auto& cells = m_world->GetArmyData(army)->GetMap(type).cells;
                for (std::size_t c = 0; c < cells.size(); ++c)
                    worst = std::max(worst, std::fabs(cells[c] - kept[k][c]) / std::max(1.0f, std::fabs(kept[k][c])));
            }
        return worst;
    }
    std::int64_t Crossings() const { return m_crossings; }

private:
    static T_MpPto CellOf(const Walker& w) {
        const int size = AI::RTSAIConstants().INF_MAP_CELL_SIZE;
        return T_MpPto{static_cast<int>(w.x) / size, static_cast<int>(w.z) / size};
    }
    static void Walk(Walker& w) {
        w.x += w.dx, w.z += w.dz;
        if (w.x < 0.0f || w.x >= kMapCells) w.dx = -w.dx, w.x += 2.0f * w.dx;
        if (w.z < 0.0f || w.z >= kMapCells) w.dz = -w.dz, w.z += 2.0f * w.dz;
    }
    void RebuildAt(const std::vector<Walker>& at) {
        for (int army = 0; army < kArmies; ++army)
            for (int type = 0; type < AI::CRTSArmyAIData::kMapTypes; ++type)
                m_world->GetArmyData(army)->GetMap(type).Resize(m_world->GetWidth(), m_world->GetHeight());
        for (std::size_t i = 0; i < m_units.size(); ++i)
            m_world->AddInfluence(m_units[i]->GetArmyId(), CellOf(at[i]).x, CellOf(at[i]).z, m_units[i]->GetStrength());
        m_world->Update();
    }

    std::vector<std::unique_ptr<BenchUnit>> m_units;
    std::vector<Walker> m_walkers;
    AI::CRTSWorldState* m_world = nullptr;
    std::int64_t m_crossings = 0;
};

double g_referenceNs = 0.0;

void BM_InfluenceRebuildReference(benchmark::State& state) {
    Battle battle;
    battle.Enter();
    const auto start = std::chrono::steady_clock::now();
    std::int64_t frames = 0;
    for (auto _ : state) {
        battle.RebuildFrame();
        ++frames;
    }
    g_referenceNs = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
                    static_cast<double>(frames);
    state.counters["units"] = kUnits;
}
BENCHMARK(BM_InfluenceRebuildReference)->Unit(benchmark::kMicrosecond);

void BM_InfluenceUpkeep(benchmark::State& state) {
    Battle battle;
    battle.Enter();
    // Forty frames of walking first, then the kept maps against a rebuild at the same places.
    for (int i = 0; i < 40; ++i) battle.UpkeepFrame();
    const float gap = battle.CompareWithRebuild();
    if (!(gap < 1e-4f)) {
        state.SkipWithError("the kept maps and the rebuilt maps differ");
        return;
    }
    const std::int64_t crossingsBefore = battle.Crossings();
    const auto start = std::chrono::steady_clock::now();
    std::int64_t frames = 0;
    for (auto _ : state) {
        battle.UpkeepFrame();
        ++frames;
    }
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
                      static_cast<double>(frames);
    state.counters["units"] = kUnits;
    state.counters["crossings_per_frame"] =
        static_cast<double>(battle.Crossings() - crossingsBefore) / static_cast<double>(frames);
    state.counters["largest_gap"] = gap;
    if (g_referenceNs > 0.0) state.counters["ratio_to_reference"] = ns / g_referenceNs;
}
BENCHMARK(BM_InfluenceUpkeep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
