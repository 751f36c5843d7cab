// Battle ticks per second against the number of soldiers: the infantry battle of the whole-run test
// (two companies of nations 0 and 3 from a hand-over record on map 0, loaded through the game's
// start-up functions on the recording device, the deployment ended as in play, the sides closing
// under the test orders), 50 ms frames of the program's control, with 100, 250, 500 and 1,000
// soldiers. The set-up ends the fly-in only with frames on screen, so each frame is also drawn on
// the recording device; the battle's own tick (the battle control, what a headless server runs)
// is timed apart by the phase clock, and "frames_per_s" gives the whole frame with its drawing.
//
// Each count fights the same battle twice in one run: once as the game does it, once with every
// enemies controller's scan of the enemy armies behind a uniform grid written here (the reference).
// The grid must leave the battle unchanged: the two event logs (every AI event of every unit) are
// compared and a difference fails the benchmark. Reported per count: ticks per second of each,
// "game_over_grid" (the time of a game tick over a grid tick) and each phase's share of the game's
// battle ticks (the battle control's steps and the units' phases, exclusive). ZRHAB_BATTLE_TICKS
// sets the timed ticks (default 200), ZRHAB_BATTLE_WARMUP the untimed ones before them (default 800,
// run at the test speed of 250 ms a frame, which brings the sides together under fire).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Rts/BaseUnit.h"
#include "Rts/EnemiesController.h"
#include "Rts/ObjectManager.h"
#include "Rts/RTSArmy.h"
#include "Rts/TickPhases.h"
#include "Services/GameTimer.h"
#include "Support/InfantryBattleSetup.h"

namespace {

using BattleClock = std::chrono::steady_clock;

int BattleEnvInt(const char* name, int fallback) {
    const char* text = std::getenv(name);
    if (!text || !*text) return fallback;
    const int value = std::atoi(text);
    return value >= 0 ? value : fallback;
}

// Exclusive time per phase: an inner scope stops the outer one's clock.
class BattlePhaseClock : public RTSTick::IPhaseClock {
public:
    void Start() {
        m_depth = 0;
        m_stack[0] = RTSTick::PHASE_NONE;
        m_last = BattleClock::now();
    }
    void Enter(RTSTick::EPhase phase) override {
        const auto now = BattleClock::now();
        Charge(now);
        if (m_depth + 1 < static_cast<int>(m_stack.size())) m_stack[static_cast<std::size_t>(++m_depth)] = phase;
    }
    void Leave(RTSTick::EPhase) override {
        Charge(BattleClock::now());
        if (m_depth > 0) --m_depth;
    }
    void Stop() { Charge(BattleClock::now()); }
    double Ns(int phase) const { return m_ns[static_cast<std::size_t>(phase)]; }

private:
    void Charge(BattleClock::time_point now) {
        m_ns[static_cast<std::size_t>(m_stack[static_cast<std::size_t>(m_depth)])] +=
            std::chrono::duration<double, std::nano>(now - m_last).count();
        m_last = now;
    }
    std::array<double, RTSTick::PHASE_COUNT> m_ns{};
    std::array<RTSTick::EPhase, 32> m_stack{};
    int m_depth = 0;
    BattleClock::time_point m_last;
};

// The reference scan: the units on a uniform grid of 32 m cells, rebuilt at the first scan of
// each frame. A controller visits the units within its sight (with a margin for the range bonuses
// and the frame's movement), every aircraft and the units it already holds, in the order of the
// full scan (enemy armies in the army's order; infantry, vehicles, aircraft; list order).
class BattleGridScanner : public IMECEnemyScanner {
public:
    static constexpr float kCell = 32.0f;

    bool Scan(CRTSMultipleEnemysController& controller) override {
        RTSObjectManager* objects = RTSObjectManager::GetInstancePtr();
        Refresh(*objects);
        const C_RTSBaseUnit* owner = controller.GetOwner();
        const RTSArmy* army = objects->GetArmy(owner->GetArmyId());
        if (!army) return false;
        const std::vector<int>& order = OrderOf(*objects, *army);
        m_visit.clear();
        const vector3<float>& p = owner->GetPositionVector();
        const float reach = 1.5f * std::max(owner->GetVisionRange(nullptr), 0.0f) + 16.0f;
        const int x0 = CellOf(p.x - reach), x1 = CellOf(p.x + reach);
        const int z0 = CellOf(p.z - reach), z1 = CellOf(p.z + reach);
        const auto consider = [&](int id) {
            if (id >= 0 && static_cast<std::size_t>(id) < order.size() && order[static_cast<std::size_t>(id)] >= 0)
                m_visit.push_back(id);
        };
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x)
                for (const Entry& e : m_cells[static_cast<std::size_t>(z * m_side + x)]) {
                    const float dx = e.x - p.x, dz = e.z - p.z;
                    if (dx * dx + dz * dz <= reach * reach) consider(e.id);
                }
        for (const int id : m_air) consider(id);
        for (int k = 0; k < controller.GetNumEnemiesInRange(); ++k) consider(controller.GetEnemyInRangeData(k)->source.id);
        std::sort(m_visit.begin(), m_visit.end(), [&order](int a, int b) {
            return order[static_cast<std::size_t>(a)] < order[static_cast<std::size_t>(b)];
        });
        m_visit.erase(std::unique(m_visit.begin(), m_visit.end()), m_visit.end());
        bool changed = false;
        for (const int id : m_visit)
            if (controller.UpdateEnemyInRange(objects->GetUnit(id))) changed = true;
        return changed;
    }

private:
    struct Entry {
        float x, z;
        int id;
    };
    int CellOf(float v) const { return std::clamp(static_cast<int>(std::floor(v / kCell)), 0, m_side - 1); }

    // A new frame (the battle clock moved) or new units: the grid and the orders again.
    void Refresh(RTSObjectManager& objects) {
        std::size_t listed = 0;
        for (const RTSArmy* army : objects.GetArmies()) listed += army ? army->GetUnits().size() : 0u;
        const std::vector<C_RTSBaseUnit*>& units = objects.GetUnits();
        if (m_time == objects.GetBattleTime() && m_units == units.size() && m_listed == listed && m_built) return;
        m_built = true;
        m_time = objects.GetBattleTime();
        m_units = units.size();
        m_listed = listed;
        float extent = 1.0f;
        for (const C_RTSBaseUnit* unit : units)
            if (unit) extent = std::max({extent, unit->GetPositionVector().x, unit->GetPositionVector().z});
        m_side = std::max(1, static_cast<int>(extent / kCell) + 1);
        m_cells.resize(static_cast<std::size_t>(m_side * m_side));
        for (std::vector<Entry>& cell : m_cells) cell.clear();
        m_air.clear();
        for (const C_RTSBaseUnit* unit : units) {
            if (!unit) continue;
            if (unit->GetUnitClass() == UNIT_CLASS_AIR) {
                m_air.push_back(unit->GetId());
                continue;
            }
            const vector3<float>& q = unit->GetPositionVector();
            m_cells[static_cast<std::size_t>(CellOf(q.z) * m_side + CellOf(q.x))].push_back({q.x, q.z, unit->GetId()});
        }
        m_orders.clear();
    }
    // The place of each unit id in the army's full scan; -1 for units it does not visit.
    const std::vector<int>& OrderOf(RTSObjectManager& objects, const RTSArmy& army) {
        for (const auto& [id, order] : m_orders)
            if (id == army.GetId()) return order;
        m_orders.emplace_back(army.GetId(), std::vector<int>(objects.GetUnits().size(), -1));
        std::vector<int>& order = m_orders.back().second;
        int next = 0;
        static constexpr int kClasses[] = {UNIT_CLASS_INFANTRY, UNIT_CLASS_VEHICLE, UNIT_CLASS_AIR};
        for (const int enemyId : army.GetEnemies()) {
            const RTSArmy* enemies = objects.GetArmy(enemyId);
            if (!enemies) continue;
            for (const int unitClass : kClasses)
                for (const int id : enemies->GetUnits()) {
                    const C_RTSBaseUnit* unit = objects.GetUnit(id);
                    if (unit && unit->GetUnitClass() == unitClass && static_cast<std::size_t>(id) < order.size() &&
                        order[static_cast<std::size_t>(id)] < 0)
                        order[static_cast<std::size_t>(id)] = next++;
                }
        }
        return order;
    }

    bool m_built = false;
    std::uint32_t m_time = 0;
    std::size_t m_units = 0, m_listed = 0;
    int m_side = 1;
    std::vector<std::vector<Entry>> m_cells;
    std::vector<int> m_air;
    std::vector<int> m_visit;
    std::vector<std::pair<int, std::vector<int>>> m_orders;
};

struct BattleRunResult {
    bool ok = false;
    std::string error;
    double tickNs = 0;
    int ticks = 0;
    std::array<double, RTSTick::PHASE_COUNT> phaseNs{};
    std::vector<infantrybattle::T_BattleEvent> events;
    infantrybattle::T_Tallies tallies;
    std::uint64_t hash = 0;
};

constexpr int kBattlePressEvery = 80;

BattleRunResult FightBattle(int soldiers, IMECEnemyScanner* scanner, int warmup, int ticks) {
    BattleRunResult result;
    infantrybattle::Options options;
    options.gameDir = ZRHAB_GAME_DIR;
    options.soldiersPerSide = soldiers / 2;
    options.render = true;
    // The warm-up runs at the test speed (250 ms of battle a frame) until the sides meet; the timed
    // ticks are 50 ms ones again.
    options.gameSpeed = warmup > 0 ? 5.0f : 1.0f;
    CRTSMultipleEnemysController::InstallScanner(scanner);
    {
        infantrybattle::InfantryBattle battle(options);
        if (!battle.Start()) {
            result.error = battle.Error();
        } else {
            // As the whole-run test: the sides close, then are pressed on every 80 ticks, so the
            // timed ticks are a battle under fire once the warm-up has brought them together.
            battle.CloseUnderTestOrders();
            int tick = 0;
            const auto pressOn = [&] {
                if (++tick % kBattlePressEvery == 0) battle.PressOnUnderTestOrders();
            };
            for (int i = 0; i < warmup && battle.InBattle(); ++i) {
                battle.Tick();
                pressOn();
            }
            SetGameSpeed(1.0f);
            BattlePhaseClock phases;
            RTSTick::InstallPhaseClock(&phases);
            phases.Start();
            for (int i = 0; i < ticks && battle.InBattle(); ++i) {
                const auto t0 = BattleClock::now();
                battle.Tick();
                result.tickNs += std::chrono::duration<double, std::nano>(BattleClock::now() - t0).count();
                ++result.ticks;
                pressOn();
            }
            phases.Stop();
            RTSTick::InstallPhaseClock(nullptr);
            for (int p = 0; p < RTSTick::PHASE_COUNT; ++p) result.phaseNs[static_cast<std::size_t>(p)] = phases.Ns(p);
            result.events = battle.EventLog();
            result.tallies = battle.Tallies();
            result.hash = battle.StateHash();
            result.ok = result.ticks == ticks;
            if (!result.ok) result.error = "the battle ended before the timed ticks";
        }
    }
    CRTSMultipleEnemysController::InstallScanner(nullptr);
    return result;
}

void BM_InfantryBattle(benchmark::State& state) {
    const int soldiers = static_cast<int>(state.range(0));
    const int ticks = std::max(1, BattleEnvInt("ZRHAB_BATTLE_TICKS", 200));
    const int warmup = BattleEnvInt("ZRHAB_BATTLE_WARMUP", 800);
    BattleRunResult game, grid;
    for (auto _ : state) {
        game = FightBattle(soldiers, nullptr, warmup, ticks);
        BattleGridScanner scanner;
        grid = FightBattle(soldiers, &scanner, warmup, ticks);
    }
    if (!game.ok || !grid.ok) {
        state.SkipWithError((game.ok ? grid.error : game.error).c_str());
        return;
    }
    if (game.events != grid.events || game.hash != grid.hash) {
        std::size_t k = 0;
        while (k < game.events.size() && k < grid.events.size() && game.events[k] == grid.events[k]) ++k;
        std::fprintf(stderr, "%d soldiers: the logs part at event %zu of %zu/%zu\n", soldiers, k, game.events.size(),
                     grid.events.size());
        state.SkipWithError("the grid's event log differs from the game's");
        return;
    }
    state.counters["soldiers"] = game.tallies.soldiers[0] + game.tallies.soldiers[1];
    state.counters["events"] = static_cast<double>(game.events.size());
    state.counters["shots"] = game.tallies.shots;
    state.counters["deaths"] = game.tallies.deaths;
    // The battle's own tick: the battle control's steps and the units' phases, without the
    // program's frame around them (its drawing on the recording device).
    const auto battleNs = [](const BattleRunResult& r) {
        double ns = 0;
        for (int p = 1; p < RTSTick::PHASE_COUNT; ++p) ns += r.phaseNs[static_cast<std::size_t>(p)];
        return ns;
    };
    const double gameNs = battleNs(game), gridNs = battleNs(grid);
    state.counters["game_ticks_per_s"] = game.ticks / (gameNs * 1e-9);
    state.counters["grid_ticks_per_s"] = grid.ticks / (gridNs * 1e-9);
    state.counters["game_over_grid"] = gameNs / gridNs;
    state.counters["frames_per_s"] = game.ticks / (game.tickNs * 1e-9);
    for (int p = 1; p < RTSTick::PHASE_COUNT; ++p)
        state.counters[std::string("share_") + RTSTick::PhaseName(static_cast<RTSTick::EPhase>(p))] =
            game.phaseNs[static_cast<std::size_t>(p)] / gameNs;
}
BENCHMARK(BM_InfantryBattle)->Arg(100)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
