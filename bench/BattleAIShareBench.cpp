// The AI and path share of a battle frame with 1,000 units on map 0: the combined-arms battle of the
// whole-run tests (tests/Support/CombinedBattleSetup), loaded through the game's start-up functions,
// with a ground mix per side of 500 units: 83 % soldiers (the company, engineers and medics) and
// 13 % vehicles and guns (tanks, carrying and towing trucks, anti-tank and anti-aircraft guns).
// The sides close and are pressed on under the test orders, so many walk and many fight.
// ZRHAB_FRAME_WARMUP untimed frames at the test speed (250 ms of battle each; default 320) bring
// them within range of each other, then ZRHAB_FRAME_TICKS frames of 50 ms (default 60) are timed,
// headless.
//
// Per frame: the whole frame (the program's control step without drawing), the AI share (the units'
// models' steps, the phase clock's "ai" phase, exclusive) and the path share (the "paths" phase:
// the units' path requests and every search the installed path search answers, wherever it is
// asked from; the search is wrapped here so that its searches and its per-frame scheduling are
// charged to that phase and counted). Reported in ms per frame: frame_ms, ai_ms, path_ms,
// search_ms (the searches alone) and schedule_ms (the search's per-frame step); ai_path_ms (the
// mean), ai_path_p95_ms, ai_path_max_ms, ai_p95_ms, ai_max_ms, path_p95_ms and path_max_ms over
// the frames; search_max_ms (the longest search); searches_per_frame and most_searches_in_frame,
// nodes_per_frame and most_nodes_in_frame (grid nodes the manager's searches expanded),
// direct_per_frame and most_direct_in_frame (searches asked without a ticket),
// turned_away_per_frame (re-plans the frame's searches had no room for, asked again later); the
// shares of the frame; and what the units did: moving_per_frame, engaged_per_frame (an enemy in
// range), ammunition_spent, and state_hash (the units' ids, positions, ammunition and losses after
// the timed frames: a change that keeps behaviour keeps it). Argument: the path search (0 whatever
// the game installs, 1 the battle path manager started as the shell starts it, with the map's
// trajectory cells). ZRHAB_PATH_BUDGET and ZRHAB_PATH_NODES set the manager's searches and grid
// nodes a frame (0 no limit).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "Rts/Ai/PathManager.h"
#include "Rts/BaseUnit.h"
#include "Rts/ObjectManager.h"
#include "Rts/PathFinder.h"
#include "Rts/TickPhases.h"
#include "Rts/UnitAIModel.h"
#include "Services/GameTimer.h"
#include "Shell/BattlePaths.h"
#include "Support/CombinedBattleSetup.h"

namespace {

using ShareClock = std::chrono::steady_clock;

int ShareEnvInt(const char* name, int fallback) {
    const char* text = std::getenv(name);
    if (!text || !*text) return fallback;
    const int value = std::atoi(text);
    return value >= 0 ? value : fallback;
}

double ShareNs(ShareClock::time_point from, ShareClock::time_point to) {
    return std::chrono::duration<double, std::nano>(to - from).count();
}

// Exclusive time per phase: an inner scope stops the outer one's clock.
class SharePhaseClock : public RTSTick::IPhaseClock {
public:
    void Start() {
        m_depth = 0;
        m_stack[0] = RTSTick::PHASE_NONE;
        m_last = ShareClock::now();
    }
    void Enter(RTSTick::EPhase phase) override {
        ++scopes;
        Charge(ShareClock::now());
        if (m_depth + 1 < static_cast<int>(m_stack.size())) m_stack[static_cast<std::size_t>(++m_depth)] = phase;
    }
    void Leave(RTSTick::EPhase) override {
        Charge(ShareClock::now());
        if (m_depth > 0) --m_depth;
    }
    void Stop() { Charge(ShareClock::now()); }
    double Ns(int phase) const { return m_ns[static_cast<std::size_t>(phase)]; }
    long scopes = 0;

private:
    void Charge(ShareClock::time_point now) {
        m_ns[static_cast<std::size_t>(m_stack[static_cast<std::size_t>(m_depth)])] += ShareNs(m_last, now);
        m_last = now;
    }
    std::array<double, RTSTick::PHASE_COUNT> m_ns{};
    std::array<RTSTick::EPhase, 32> m_stack{};
    int m_depth = 0;
    ShareClock::time_point m_last;
};

// The installed search behind a wrapper that charges its searches and its per-frame scheduling to
// the paths phase, whoever asks, and counts them. Everything else passes through untouched.
class SharePathFinder : public IRTSPathFinder {
public:
    explicit SharePathFinder(IRTSPathFinder* inner) : m_inner(inner) {}

    int RequestTicket() override { return m_inner->RequestTicket(); }
    bool IsTicketReady(int ticket) const override { return m_inner->IsTicketReady(ticket); }
    bool SchedulesTickets() const override { return m_inner->SchedulesTickets(); }
    void CancelTicket(int ticket) override { m_inner->CancelTicket(ticket); }
    bool AdmitDirectSearch(const CRTSBaseObject* unit) override {
        const bool admitted = m_inner->AdmitDirectSearch(unit);
        if (!admitted) ++turnedAway;
        return admitted;
    }
    bool FindPath(int ticket, T_MpPto start, T_MpPto goal, const C_Mapa::T_Footprint& footprint,
                  const CRTSBaseObject* unit, std::vector<T_MpPto>* out) override {
        RTSTick::PhaseScope phase(RTSTick::PHASE_PATHS);
        const auto t0 = ShareClock::now();
        const bool found = m_inner->FindPath(ticket, start, goal, footprint, unit, out);
        Count(found, t0);
        return found;
    }
    bool FindPathDirect(T_MpPto start, T_MpPto goal, const C_Mapa::T_Footprint& footprint, const CRTSBaseObject* unit,
                        std::vector<T_MpPto>* out) override {
        RTSTick::PhaseScope phase(RTSTick::PHASE_PATHS);
        const auto t0 = ShareClock::now();
        const bool found = m_inner->FindPathDirect(start, goal, footprint, unit, out);
        ++direct;
        Count(found, t0);
        return found;
    }
    void PrepareSurroundings(T_MpPto cell, int radius) override {
        RTSTick::PhaseScope phase(RTSTick::PHASE_PATHS);
        m_inner->PrepareSurroundings(cell, radius);
    }
    T_CellPath* TakePath() override { return m_inner->TakePath(); }
    void GivePath(T_CellPath* path) override { m_inner->GivePath(path); }
    void NextFrame() override {
        RTSTick::PhaseScope phase(RTSTick::PHASE_PATHS);
        const auto t0 = ShareClock::now();
        m_inner->NextFrame();
        scheduleNs += ShareNs(t0, ShareClock::now());
    }
    void Reset() override { m_inner->Reset(); }

    IRTSPathFinder* Inner() const { return m_inner; }
    long searches = 0;
    long direct = 0;  // searches without a ticket (a blocked unit's new route, a place found)
    long turnedAway = 0;  // re-plans the frame's searches had no room for
    long failed = 0;
    double searchNs = 0.0;
    double scheduleNs = 0.0;
    double longestNs = 0.0;

private:
    void Count(bool found, ShareClock::time_point t0) {
        const double ns = ShareNs(t0, ShareClock::now());
        searchNs += ns;
        longestNs = std::max(longestNs, ns);
        ++searches;
        if (!found) ++failed;
    }
    IRTSPathFinder* m_inner;
};

// Per side: 500 units on the ground.
combinedbattle::T_ForceMix ShareForceMix() {
    combinedbattle::T_ForceMix mix;
    mix.tanks = 30;
    mix.carryingTrucks = 10;
    mix.towingTrucks = 10;
    mix.antitankGuns = 10;
    mix.antiaircraftGuns = 5;
    mix.engineers = 10;
    mix.medics = 10;
    mix.company = 500 - 65 - 20;
    return mix;
}

struct T_ShareRun {
    bool ok = false;
    std::string error;
    bool managerInstalled = false;
    int ticks = 0;
    int units = 0;
    int vehicles = 0;
    double frameNs = 0.0;
    std::array<double, RTSTick::PHASE_COUNT> phaseNs{};
    std::vector<double> aiPathNs;  // each timed frame's AI and path time
    std::vector<double> aiNs, pathNs;  // each timed frame's AI time and path time
    double aiMaxNs = 0.0, pathMaxNs = 0.0;
    long mostSearchesInFrame = 0, mostDirectInFrame = 0;
    long searches = 0, direct = 0, failed = 0, turnedAway = 0;
    long long nodes = 0, mostNodesInFrame = 0;
    double searchNs = 0.0, scheduleNs = 0.0, longestSearchNs = 0.0;
    long scopes = 0;
    double movingPerFrame = 0.0;   // units on the move, on average over the timed frames
    double engagedPerFrame = 0.0;  // units with an enemy in range, the same
    double ammunitionSpent = 0.0;  // ammunition the units spent in the timed frames
    double stateHash = 0.0;  // the units' state after the timed frames: equal runs give equal hashes
};

// The units' ids, positions, ammunition and whether they are destroyed, folded into 48 bits (a
// counter holds it exactly): a change that keeps the battle's behaviour keeps this number.
double ShareStateHash() {
    std::uint64_t hash = 1469598103934665603ull;
    const auto fold = [&hash](std::uint32_t word) {
        for (int b = 0; b < 4; ++b) {
            hash ^= (word >> (8 * b)) & 0xffu;
            hash *= 1099511628211ull;
        }
    };
    const auto bits = [](float value) {
        std::uint32_t word;
        std::memcpy(&word, &value, sizeof word);
        return word;
    };
    for (const C_RTSBaseUnit* unit : RTSObjectManager::GetInstancePtr()->GetUnits()) {
        if (!unit) continue;
        const vector3<float>& p = unit->GetPositionVector();
        fold(static_cast<std::uint32_t>(unit->GetId()));
        fold(bits(p.x));
        fold(bits(p.y));
        fold(bits(p.z));
        fold(bits(unit->GetAmmunition()));
        fold(unit->IsDestroyed() ? 1u : 0u);
    }
    return static_cast<double>(hash & ((std::uint64_t{1} << 48) - 1));
}

// Each unit's ammunition by id.
std::unordered_map<int, float> ShareAmmunition() {
    std::unordered_map<int, float> ammunition;
    for (const C_RTSBaseUnit* unit : RTSObjectManager::GetInstancePtr()->GetUnits())
        if (unit) ammunition[unit->GetId()] = unit->GetAmmunition();
    return ammunition;
}

T_ShareRun ShareFight(bool manager, int warmup, int ticks) {
    T_ShareRun run;
    combinedbattle::Options options;
    options.gameDir = ZRHAB_GAME_DIR;
    options.map = 0;
    options.mix[0] = options.mix[1] = ShareForceMix();
    options.render = false;
    options.tallies = false;
    // The game's own model for every unit (the set-up's logging one records every event).
    options.beforeLoad = [] { AI::SetUnitAIModelFactory(nullptr); };
    if (manager) {
        // As the shell starts the battle's paths, once the map's objects stand: before any unit asks.
        options.afterLoad = [&options] {
            StartBattlePaths();
            PrepareBattlePaths(options.map);
        };
    }
    combinedbattle::CombinedBattle battle(options);
    if (!battle.Start()) {
        run.error = battle.Error();
        return run;
    }
    run.managerInstalled = AreBattlePathsInstalled();
    // ZRHAB_PATH_BUDGET: the manager's searches a frame (0 no limit), else the game's.
    if (const int budget = ShareEnvInt("ZRHAB_PATH_BUDGET", -1); budget >= 0 && run.managerInstalled)
        AI::RTSPathManager::GetInstancePtr()->SetSearchBudget(budget);
    if (const int nodes = ShareEnvInt("ZRHAB_PATH_NODES", -1); nodes >= 0 && run.managerInstalled)
        AI::RTSPathManager::GetInstancePtr()->SetNodeBudget(nodes);
    AI::RTSPathManager* pathManager = run.managerInstalled ? AI::RTSPathManager::GetInstancePtr() : nullptr;
    for (const C_RTSBaseUnit* unit : RTSObjectManager::GetInstancePtr()->GetUnits()) {
        if (!unit) continue;
        ++run.units;
        if (unit->GetUnitClass() == UNIT_CLASS_VEHICLE) ++run.vehicles;
    }
    battle.OpenUnderTestOrders();
    int tick = 0;
    constexpr int kPressEvery = 20;
    for (int i = 0; i < warmup && battle.InBattle(); ++i) {
        battle.Tick();
        if (++tick % kPressEvery == 0) battle.PressOnUnderTestOrders();
    }
    SetGameSpeed(1.0f);
    SharePathFinder paths(RTSPathFinder::Get());
    RTSPathFinder::Install(&paths);
    SharePhaseClock phases;
    RTSTick::InstallPhaseClock(&phases);
    phases.Start();
    const std::unordered_map<int, float> ammunitionBefore = ShareAmmunition();
    const long long nodesBefore = pathManager ? pathManager->GetNodesExpanded() : 0;
    long moving = 0, engaged = 0;
    for (int i = 0; i < ticks && battle.InBattle(); ++i) {
        const double aiBefore = phases.Ns(RTSTick::PHASE_AI), pathBefore = phases.Ns(RTSTick::PHASE_PATHS);
        const long searchesBefore = paths.searches, directBefore = paths.direct;
        const auto t0 = ShareClock::now();
        battle.Tick();
        run.frameNs += ShareNs(t0, ShareClock::now());
        phases.Stop();
        const double ai = phases.Ns(RTSTick::PHASE_AI) - aiBefore;
        const double path = phases.Ns(RTSTick::PHASE_PATHS) - pathBefore;
        run.aiPathNs.push_back(ai + path);
        run.aiNs.push_back(ai);
        run.pathNs.push_back(path);
        run.aiMaxNs = std::max(run.aiMaxNs, ai);
        run.pathMaxNs = std::max(run.pathMaxNs, path);
        run.mostSearchesInFrame = std::max(run.mostSearchesInFrame, paths.searches - searchesBefore);
        run.mostDirectInFrame = std::max(run.mostDirectInFrame, paths.direct - directBefore);
        if (pathManager) run.mostNodesInFrame = std::max<long long>(run.mostNodesInFrame, pathManager->GetNodesInFrame());
        ++run.ticks;
        for (const C_RTSBaseUnit* unit : RTSObjectManager::GetInstancePtr()->GetUnits()) {
            if (!unit || unit->IsDestroyed()) continue;
            if (unit->IsOnTheMove()) ++moving;
            if (unit->GetMEC().GetNumEnemiesInRange() > 0) ++engaged;
        }
        // The pressing orders are the player's clicks between frames: outside the timed frames.
        if (++tick % kPressEvery == 0) battle.PressOnUnderTestOrders();
        phases.Start();
    }
    phases.Stop();
    RTSTick::InstallPhaseClock(nullptr);
    run.stateHash = ShareStateHash();
    // The wrapper goes before the battle's release, which hands back the search it finds installed
    // (the least search serves the same when installed by name).
    RTSPathFinder::Install(paths.Inner());
    if (manager && !AreBattlePathsInstalled()) run.error = "the path manager was not installed again";
    for (const auto& [id, after] : ShareAmmunition()) {
        const auto before = ammunitionBefore.find(id);
        if (before != ammunitionBefore.end() && after < before->second) run.ammunitionSpent += before->second - after;
    }
    for (int p = 0; p < RTSTick::PHASE_COUNT; ++p) run.phaseNs[static_cast<std::size_t>(p)] = phases.Ns(p);
    run.searches = paths.searches;
    run.nodes = pathManager ? pathManager->GetNodesExpanded() - nodesBefore : 0;
    run.direct = paths.direct;
    run.turnedAway = paths.turnedAway;
    run.failed = paths.failed;
    run.searchNs = paths.searchNs;
    run.scheduleNs = paths.scheduleNs;
    run.longestSearchNs = paths.longestNs;
    run.scopes = phases.scopes;
    run.movingPerFrame = run.ticks > 0 ? static_cast<double>(moving) / run.ticks : 0.0;
    run.engagedPerFrame = run.ticks > 0 ? static_cast<double>(engaged) / run.ticks : 0.0;
    run.ok = run.ticks == ticks && run.error.empty();
    if (run.ticks != ticks) run.error = "the battle ended before the timed frames";
    return run;
}

void BM_BattleAIShare(benchmark::State& state) {
    const bool manager = state.range(0) != 0;
    const int ticks = std::max(1, ShareEnvInt("ZRHAB_FRAME_TICKS", 60));
    const int warmup = ShareEnvInt("ZRHAB_FRAME_WARMUP", 320);
    T_ShareRun run;
    for (auto _ : state) run = ShareFight(manager, warmup, ticks);
    if (!run.ok) {
        state.SkipWithError(run.error.c_str());
        return;
    }
    const double n = run.ticks;
    const double ms = 1e-6;
    const double frame = run.frameNs / n * ms;
    const double ai = run.phaseNs[RTSTick::PHASE_AI] / n * ms;
    const double path = run.phaseNs[RTSTick::PHASE_PATHS] / n * ms;
    const auto p95Of = [](std::vector<double> each) {
        std::sort(each.begin(), each.end());
        return each[std::min(each.size() - 1, static_cast<std::size_t>(0.95 * static_cast<double>(each.size())))];
    };
    state.counters["units"] = run.units;
    state.counters["vehicles"] = run.vehicles;
    state.counters["manager"] = run.managerInstalled ? 1 : 0;
    state.counters["frame_ms"] = frame;
    state.counters["ai_ms"] = ai;
    state.counters["path_ms"] = path;
    state.counters["search_ms"] = run.searchNs / n * ms;
    state.counters["search_max_ms"] = run.longestSearchNs * ms;
    state.counters["ai_max_ms"] = run.aiMaxNs * ms;
    state.counters["path_max_ms"] = run.pathMaxNs * ms;
    state.counters["most_searches_in_frame"] = static_cast<double>(run.mostSearchesInFrame);
    state.counters["most_direct_in_frame"] = static_cast<double>(run.mostDirectInFrame);
    state.counters["direct_per_frame"] = static_cast<double>(run.direct) / n;
    state.counters["schedule_ms"] = run.scheduleNs / n * ms;
    state.counters["ai_path_ms"] = ai + path;
    state.counters["ai_path_p95_ms"] = p95Of(run.aiPathNs) * ms;
    state.counters["ai_path_max_ms"] = *std::max_element(run.aiPathNs.begin(), run.aiPathNs.end()) * ms;
    state.counters["ai_p95_ms"] = p95Of(run.aiNs) * ms;
    state.counters["path_p95_ms"] = p95Of(run.pathNs) * ms;
    state.counters["ai_share"] = ai / frame;
    state.counters["path_share"] = path / frame;
    state.counters["ai_path_share"] = (ai + path) / frame;
    state.counters["searches_per_frame"] = static_cast<double>(run.searches) / n;
    state.counters["nodes_per_frame"] = static_cast<double>(run.nodes) / n;
    state.counters["most_nodes_in_frame"] = static_cast<double>(run.mostNodesInFrame);
    state.counters["not_found"] = static_cast<double>(run.failed);
    state.counters["turned_away_per_frame"] = static_cast<double>(run.turnedAway) / n;
    // The clock's own cost is two clock reads a scope.
    state.counters["scopes_per_frame"] = static_cast<double>(run.scopes) / n;
    state.counters["moving_per_frame"] = run.movingPerFrame;
    state.counters["engaged_per_frame"] = run.engagedPerFrame;
    state.counters["ammunition_spent"] = run.ammunitionSpent;
    state.counters["state_hash"] = run.stateHash;
}
BENCHMARK(BM_BattleAIShare)->ArgName("manager")->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
