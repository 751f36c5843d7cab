// Two companies of a hundred soldiers of two allied nations on map 0, headless, through the game's
// start-up functions: every soldier is ordered in one frame to march the same way across the map
// (the companies side by side, their rows kept, every soldier's place on dry ground), the battle
// path manager spreads the path requests and holds every frame to its searches, and every soldier
// arrives. Two runs end in one state.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "Comun/MANRTSBattleData.h"
#include "Manager/MANFactionManager.h"
#include "Rts/Ai/AIConstants.h"
#include "Rts/Ai/PathManager.h"
#include "Rts/BaseUnit.h"
#include "Rts/ObjectManager.h"
#include "Rts/Orders.h"
#include "Rts/Mapa.h"
#include "Rts/RTSControl.h"
#include "Shell/BattlePaths.h"
#include "Shell/Control.h"
#include "Support/HeadlessBattleRun.h"
#include "Support/InfantryBattleSetup.h"

namespace {

using infantrybattle::InfantryBattle;
using infantrybattle::Options;

constexpr int kPathRunSoldiersPerSide = 100;
// The test mode's speed 5: each 50 ms frame is 250 ms of battle.
constexpr float kPathRunSpeed = 5.0f;
constexpr std::uint32_t kPathRunFrameBattleMs = 250;
// Eight minutes of battle to cross the map.
constexpr int kPathRunLongest = 8 * 60 * 1000 / static_cast<int>(kPathRunFrameBattleMs);
// Every soldier stands at his place within three and a half minutes of battle (each walks on his
// own: the companies' opening formations break up when the deployment begins).
constexpr int kPathRunArriveWithin = 7 * 30 * 1000 / static_cast<int>(kPathRunFrameBattleMs);
// A soldier stands this near (m) the place he was sent to when he has arrived: a crowd's goal
// cells are taken, so the last ones stop on a free cell nearby.
constexpr float kPathRunArrival = 10.0f;
// Map 0's size and border (cells), the march's length (m) and how far inside the border it stops.
constexpr int kMapSize = 1024, kMapBorder = 150, kMarchMargin = 40;
constexpr float kMarchLength = 200.0f;

struct T_PathRun {
    bool ok = false;
    int units = 0;
    int arrived = 0;
    int ticksToArrive = -1;
    float farthest = 0.0f;
    float march = 0.0f;
    std::int32_t computed = 0;
    std::int32_t mostInFrame = 0;
    std::int32_t mostSearches = 0;
    std::int32_t turnedAway = 0;
    std::int32_t notFound = 0;
    bool installed = false;
    std::uint64_t hash = 0;
    std::string error;
};

// Both companies on the defenders' side, each at its own start point: allies that cross.
bool HandOverAllies(const Options& options) {
    CMANRTSBattleData* record = CMANRTSBattleData::GetInstancePtr();
    record->Reset();
    record->Init(0.0f, options.map, 2);
    for (int side = 0; side < 2; ++side) record->AddNation(options.nations[side], options.startPoints[side], 0, 0);
    record->SetRelation(options.nations[0], options.nations[1], 1);
    for (int side = 0; side < 2; ++side)
        for (const infantrybattle::T_CompanyRow& row : infantrybattle::CompanyOf(options.nations[side], options.soldiersPerSide))
            for (int i = 0; i < row.soldiers; ++i)
                record->AddUnit(row.type, options.nations[side], row.model, 0.0f, 100.0f, 100.0f, false, 0, nullptr);
    record->SetBattleSeed(options.seed);
    CMANFactionManager::GetInstancePtr()->SetPlayerFactionIndex(options.nations[0]);
    C_Control::GetInstancePtr()->SetMode(APP_MODE_BATTLE);
    return true;
}

// Both companies march the same way, each keeping its rows: as far as the map lets every soldier
// (its playable square, kMarchMargin inside its border, and ground a soldier stands on with room
// round him: map 0's lake lies south of the second company). Across the line between the two
// start points first, then turning from it in steps of 22.5 degrees; the longest march wins.
vector3<float> MarchOf(const vector3<float>& a, const vector3<float>& b, const std::vector<vector3<float>>& soldiers) {
    const float dx = b.x - a.x, dz = b.z - a.z;
    const float length = std::sqrt(dx * dx + dz * dz);
    if (length <= 0.0f) return {0.0f, 0.0f, 0.0f};
    const float low = static_cast<float>(kMapBorder + kMarchMargin);
    const float high = static_cast<float>(kMapSize - kMapBorder - kMarchMargin);
    const C_Mapa* map = C_Mapa::GetInstancePtr();
    const C_Mapa::T_Footprint room{5, true, false};
    const auto standable = [&](const vector3<float>& p) {
        if (p.x < low || p.x > high || p.z < low || p.z > high) return false;
        return map->IsAreaPassable(static_cast<int>(p.x), static_cast<int>(p.z), room, false, nullptr, true);
    };
    const float across = std::atan2(dz, -dx);
    for (float along = kMarchLength; along >= 0.5f * kMarchLength; along -= 10.0f)
        for (int turn = 0; turn < 16; ++turn) {
            // 0, +1, -1, +2, -2 ... steps, then straight back.
            const int step = (turn + 1) / 2 * (turn % 2 ? 1 : -1);
            const float angle = across + static_cast<float>(step) * 0.39269908f;
            const vector3<float> m{along * std::sin(angle), 0.0f, along * std::cos(angle)};
            if (std::all_of(soldiers.begin(), soldiers.end(), [&](const vector3<float>& p) { return standable(p + m); }))
                return m;
        }
    return {0.0f, 0.0f, 0.0f};
}

T_PathRun RunPathBattle() {
    T_PathRun run;
    Options options;
    options.gameDir = ZRHAB_GAME_DIR;
    options.soldiersPerSide = kPathRunSoldiersPerSide;
    options.render = false;
    options.tallies = false;
    options.gameSpeed = kPathRunSpeed;
    options.handOver = [&options] { return HandOverAllies(options); };
    InfantryBattle battle(options);
    if (!battle.Start()) {
        run.error = battle.Error();
        return run;
    }
    run.installed = AreBattlePathsInstalled();
    const AI::RTSPathManager* manager = AI::RTSPathManager::GetInstancePtr();
    const std::int32_t computedBefore = manager->GetComputedRequests();

    // Every soldier to his place in the other company, all in one frame.
    const C_RTSControl* control = C_RTSControl::GetInstancePtr();
    const std::vector<T_BattleSide>& sides = control->GetSides();
    std::vector<std::pair<C_RTSBaseUnit*, vector3<float>>> orders;
    if (sides.size() != 2) {
        run.error = "not two sides";
        return run;
    }
    std::vector<vector3<float>> soldiers;
    for (const C_RTSBaseUnit* unit : RTSObjectManager::GetInstancePtr()->GetUnits())
        if (unit && !unit->IsDestroyed()) soldiers.push_back(unit->GetPositionVector());
    const vector3<float> march = MarchOf(sides[0].position, sides[1].position, soldiers);
    run.march = std::sqrt(march.x * march.x + march.z * march.z);
    for (C_RTSBaseUnit* unit : RTSObjectManager::GetInstancePtr()->GetUnits()) {
        if (!unit || unit->IsDestroyed()) continue;
        const vector3<float> goal = unit->GetPositionVector() + march;
        // The player's move order: through the unit's model, its path asked of the path search.
        if (!SetUnitOrder(unit, MakeMoveOrder(goal, march))) continue;
        orders.emplace_back(unit, goal);
    }
    std::sort(orders.begin(), orders.end(), [](const auto& a, const auto& b) { return a.first->GetId() < b.first->GetId(); });
    run.units = static_cast<int>(orders.size());
    const auto distance = [](const C_RTSBaseUnit* unit, const vector3<float>& goal) {
        const vector3<float>& p = unit->GetPositionVector();
        return std::sqrt((p.x - goal.x) * (p.x - goal.x) + (p.z - goal.z) * (p.z - goal.z));
    };
    for (int tick = 0; tick < kPathRunLongest && battle.InBattle(); ++tick) {
        battle.Tick();
        if (tick % 20 != 19) continue;
        int arrived = 0;
        for (const auto& [unit, goal] : orders)
            if (!unit->IsOnTheMove() && distance(unit, goal) <= kPathRunArrival) ++arrived;
        if (arrived == run.units) {
            run.ticksToArrive = tick + 1;
            break;
        }
    }
    std::uint32_t failed = 0;
    for (const auto& [unit, goal] : orders) {
        const float d = distance(unit, goal);
        run.farthest = std::max(run.farthest, d);
        if (!unit->IsOnTheMove() && d <= kPathRunArrival)
            ++run.arrived;
        else if (++failed <= 5)
            std::fprintf(stderr, "PathBattleRunTest: unit %d at %.1f m from its goal, %s\n", unit->GetId(), d,
                         unit->IsOnTheMove() ? "moving" : "standing");
    }
    run.computed = manager->GetComputedRequests() - computedBefore;
    run.mostInFrame = manager->GetMostRequestsInAFrame();
    run.mostSearches = manager->GetMostSearchesInAFrame();
    run.turnedAway = manager->GetTurnedAway();
    run.notFound = manager->GetStatistics().values[AI::STAT_NOT_FOUND];
    headlessrun::T_RunHash hash;
    hash.Add(battle.StateHash());
    for (const auto& [unit, goal] : orders) {
        hash.Add(unit->GetId());
        hash.Add(goal.x);
        hash.Add(goal.z);
    }
    run.hash = hash.value;
    run.ok = battle.InBattle();
    if (!run.ok) run.error = "the battle ended before the soldiers arrived";
    return run;
}

TEST(PathBattleRunTest, TwoHundredSoldiersOrderedAcrossMapZeroInOneFrameAllArriveAndTwoRunsAgree) {
    const T_PathRun first = RunPathBattle();
    ASSERT_TRUE(first.ok) << first.error;
    EXPECT_TRUE(first.installed);
    ASSERT_EQ(first.units, 2 * kPathRunSoldiersPerSide);
    EXPECT_GE(first.march, 0.5f * kMarchLength);
    EXPECT_EQ(first.arrived, first.units) << "farthest " << first.farthest << " m";
    EXPECT_GT(first.ticksToArrive, 0);
    EXPECT_LE(first.ticksToArrive, kPathRunArriveWithin);
    // Every soldier's request went through the manager, and no frame ran more searches than the
    // manager lets a frame run (due tickets, re-plans round blockers, places tried).
    EXPECT_GE(first.computed, first.units);
    EXPECT_EQ(first.notFound, 0);
    EXPECT_LE(first.mostInFrame, AI::RTSPathManager::kSearchesPerFrame);
    EXPECT_LE(first.mostSearches, AI::RTSPathManager::kSearchesPerFrame);
    std::fprintf(stderr,
                 "PathBattleRunTest: %d soldiers marched %.0f m and arrived after %.1f s of battle; %d requests "
                 "computed, at most %d in a frame; at most %d searches in a frame, %d turned away for a later "
                 "frame; %d searches found nothing; farthest %.1f m\n",
                 first.arrived, first.march, first.ticksToArrive * kPathRunFrameBattleMs / 1000.0, first.computed,
                 first.mostInFrame, first.mostSearches, first.turnedAway, first.notFound, first.farthest);
    const T_PathRun second = RunPathBattle();
    ASSERT_TRUE(second.ok) << second.error;
    EXPECT_EQ(second.ticksToArrive, first.ticksToArrive);
    EXPECT_EQ(second.turnedAway, first.turnedAway);
    EXPECT_EQ(second.hash, first.hash);
    // The manager is no longer the units' search once the battle is gone.
    EXPECT_FALSE(AreBattlePathsInstalled());
}

}  // namespace
