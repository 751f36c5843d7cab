// One automatic resolution of a campaign battle of n against n battle unit entries (riflemen,
// machine-gunners, tanks, anti-tank guns, fighters and bombers in a fixed mix, all of level 1),
// from the same generator words every iteration, on the game's firing heap and on the same
// simulation over std::priority_queue. The priority queue pops equal times in another order, so
// its battle takes another course: only the times compare. "ratio_to_priority_queue" is the heap's
// time over the priority queue's, measured in the same iterations.
#include <benchmark/benchmark.h>

#include <chrono>
#include <queue>
#include <vector>

#include "Comun/FixedDataManager.h"
#include "Comun/MANRTSBattleData.h"
#include "Manager/BattleResolution.h"
#include "Manager/Tables/ConstantsLoader.h"

namespace {

// std::priority_queue keeps on top the element that no other outranks, so comparing with "greater"
// brings up the earliest time. Events of equal time count as equivalent and their order is left to
// the container.
struct TLater {
    bool operator()(const TAutomaticBattleEvent& a, const TAutomaticBattleEvent& b) const { return a.time > b.time; }
};

// The queue interface the simulation asks for, over the standard container.
class CPriorityQueue {
public:
    bool Empty() const { return m_queue.empty(); }
    void Push(const TAutomaticBattleEvent& event) { m_queue.push(event); }
    // Copies the top before removing it, because top() returns a reference into the container that
    // pop() ends. The queue must not be empty, so callers ask Empty() first.
    TAutomaticBattleEvent Pop() {
        TAutomaticBattleEvent top = m_queue.top();
        m_queue.pop();
        return top;
    }

private:
    std::priority_queue<TAutomaticBattleEvent, std::vector<TAutomaticBattleEvent>, TLater> m_queue;
};

struct TBenchTables {
    // model, class, type, armour, speed, weapons
    struct Row {
        int model, unitClass, type;
        float armour, speed;
        std::vector<std::int32_t> weapons;
    };
    // Position here is the row number in the constructor's rows, and Fill's kMix holds those row
    // numbers; reordering the rows changes the mix.
    std::vector<int> models;

    // Writes process-wide constants and the shared fixed data manager, not just this object, so it
    // has to run before any record is filled. Tables() sees to that.
    TBenchTables() {
        MANConst::AUTOMATIC_BATTLE_EXPERIENCE_MULTIPLIER = 1.0f;
        MANConst::AUTOMATIC_BATTLE_TYPE_AIRCRAFT_BOMBER_TACTICAL_MULTIPLIER = 10.0f;
        MANConst::AUTOMATIC_BATTLE_CLASS_AIR_COOLDOWN_MULTIPLIER = 5.0f;
        MANConst::AUTOMATIC_BATTLE_MIN_FLEE_LIMIT = 0.7f;
        MANConst::AUTOMATIC_BATTLE_MAX_FLEE_LIMIT = 0.2f;
        MANConst::AUTOMATIC_BATTLE_MAJOR_VICTORY_PERCENT = 0.4f;
        MANConst::AUTOMATIC_BATTLE_TYPE_AIRCRAFT_BOMBER_TACTICAL_ADD_MAX_RAND = 3000000;
        CFixedDataManager* tables = CFixedDataManager::GetInstancePtr();
        // id, projectile, vs infantry, vs vehicles, vs aircraft, power, range, reload
        const struct {
            int id, projectile;
            float vi, vv, va, power, range;
            int reload;
        } weapons[] = {{80, 0, 1.0f, 0.1f, 0.0f, 10.0f, 400.0f, 2000},  {81, 0, 1.0f, 0.2f, 0.3f, 8.0f, 600.0f, 300},
                       {82, 0, 0.3f, 1.0f, 0.0f, 60.0f, 1500.0f, 5000}, {83, 0, 0.1f, 1.0f, 0.0f, 80.0f, 900.0f, 4000},
                       {84, 0, 0.5f, 0.2f, 1.0f, 12.0f, 1200.0f, 800},  {85, 2, 0.8f, 1.0f, 0.0f, 120.0f, 1200.0f, 9000}};
        for (const auto& w : weapons) {
            TF_RTSWeapon* r = tables->CreateWeaponData(w.id);
            r->tipoproyectil = w.projectile;
            r->VSinfanteria = w.vi;
            r->VSvehiculos = w.vv;
            r->VSaviones = w.va;
            r->potenciadisparo = w.power;
            r->maxalcancedisparo = w.range;
            r->timerecarga = w.reload;
        }
        // The last column names weapon ids created just above. Ids may be shared: 81 serves both
        // model 601 and model 602, and 84 both 604 and 605.
        const Row rows[] = {{600, 0, 0, 2.0f, 5.0f, {80}},       {601, 0, 1, 2.0f, 5.0f, {81}},
                            {602, 1, 20, 40.0f, 40.0f, {82, 81}}, {603, 1, 7, 6.0f, 10.0f, {83}},
                            {604, 2, 27, 8.0f, 500.0f, {84}},     {605, 2, 29, 12.0f, 400.0f, {85, 84}}};
        for (const Row& row : rows) {
            TF_RTSUnit* u = tables->CreateUnitData(row.model);
            u->idclase = row.unitClass;
            u->idtipo = row.type;
            u->blindaje = row.armour;
            u->velmax = row.speed;
            u->idarma = row.weapons;
            // Has to agree with the length of idarma, so it is derived from the same list: model
            // 602 with {82, 81} gets 2.
            u->narmas = static_cast<std::int32_t>(row.weapons.size());
            models.push_back(row.model);
        }
    }

    void Fill(CMANRTSBattleData& record, int n) const {
        // Sixteen entries: 8 of row 0, 3 of row 1, 2 of row 2 and one each of rows 3, 4 and 5.
        static const int kMix[] = {0, 0, 0, 1, 0, 2, 3, 1, 0, 4, 0, 2, 1, 0, 5, 0};
        record.Init(12.0f, 0, 2);
        record.AddNation(0, 0, n, 1);
        record.AddNation(3, 1, n, 0);
        for (int nation : {0, 3})
            for (int i = 0; i < n; ++i) {
                // Nation 3 starts three places into the cycle: its first unit is kMix[3] = 1,
                // while nation 0 begins with kMix[0] = 0. Over any full 16 units both sides hold
                // the same mix; with n = 50 the two left over are rows 0 and 0 against rows 1 and
                // 0.
                const int row = kMix[(i + nation) % 16];
                const TF_RTSUnit* u = CFixedDataManager::GetInstancePtr()->GetUnitData(models[static_cast<std::size_t>(row)]);
                // The argument computed from i cycles through 100, 90, 80, 70 and 60, so the units
                // of a side do not all start alike.
                record.AddUnit(u->idtipo, nation, models[static_cast<std::size_t>(row)], 150.0f,
                               100.0f - static_cast<float>(i % 5) * 10.0f, 90.0f, false, 0, nullptr);
            }
    }
};

const TBenchTables& Tables() {
    // Built on the first call and kept. RunOnce makes that call before it starts its clock, so the
    // set-up is not timed.
    static const TBenchTables tables;
    return tables;
}

TAutomaticBattleSetup Setup() {
    TAutomaticBattleSetup setup;
    // These ids have to be the nations that Fill adds to the record, 0 and 3.
    setup.attackers = {0};
    setup.defenders = {3};
    return setup;
}

// Builds a new record, generator and queue on each call, so no battle inherits state from the one
// before. The clock starts after the filling and covers the resolution with its small Setup()
// argument, the same for both queue types.
template <class Queue>
double RunOnce(int n, std::uint64_t* events) {
    CMANRTSBattleData record;
    Tables().Fill(record, n);
    CRandomizer generator(0x1234u, 0x5678u, 0x9abcu);
    Queue queue;
    const auto start = std::chrono::steady_clock::now();
    const TAutomaticBattleOutcome outcome = RunAutomaticResolution(generator, record, Setup(), 1000000, queue);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    benchmark::DoNotOptimize(outcome);
    // Hands back the outcome's time, shown as battle_ms, and not a number of events. Null means
    // the caller has no use for it.
    if (events != nullptr) *events = outcome.time;
    return seconds;
}

template <class Queue>
void BM_AutomaticResolution(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    double total = 0.0;
    std::uint64_t battleTime = 0;
    for (auto _ : state) {
        const double s = RunOnce<Queue>(n, &battleTime);
        state.SetIterationTime(s);
        total += s;
    }
    state.counters["ms"] = total * 1000.0 / static_cast<double>(state.iterations());
    // Taken from the last iteration, unlike "ms", which is the mean over all of them.
    state.counters["battle_ms"] = static_cast<double>(battleTime);
}

// Runs both queues in each iteration, so a change in machine speed during the run weighs on both
// totals.
void BM_HeapAgainstPriorityQueue(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    double heap = 0.0;
    double standard = 0.0;
    for (auto _ : state) {
        const double a = RunOnce<CMANAutomaticBattleQueue>(n, nullptr);
        const double b = RunOnce<CPriorityQueue>(n, nullptr);
        // The reported time is the sum of both battles; the separate means are in the counters.
        state.SetIterationTime(a + b);
        heap += a;
        standard += b;
    }
    const double count = static_cast<double>(state.iterations());
    state.counters["heap_ms"] = heap * 1000.0 / count;
    state.counters["priority_queue_ms"] = standard * 1000.0 / count;
    state.counters["ratio_to_priority_queue"] = standard > 0.0 ? heap / standard : 0.0;
}

}  // namespace

// UseManualTime makes the library use the seconds given to SetIterationTime; otherwise filling the
// record would be counted too.
BENCHMARK_TEMPLATE(BM_AutomaticResolution, CMANAutomaticBattleQueue)->Arg(50)->Arg(300)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_AutomaticResolution, CPriorityQueue)->Arg(50)->Arg(300)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeapAgainstPriorityQueue)->Arg(50)->Arg(300)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
