// Two computer armies of a hundred soldiers each (nations 0 and 3 on map 0, neither side the
// player's) fight headless through the game's start-up functions with no order from the test: each
// army's model plans with the library "RTSHighLevelAIModel.xml". The plans ask the world state for
// AI groups, form the units they are given into formations, march them through the zone
// connections and attack, until the mission ends the battle and the result reaches the campaign.
// Two runs, each in a fresh process of its own, give the same states; so do two battles one after the
// other in one process, as a player's second battle of a session is.
#include <gtest/gtest.h>

#include <lua5.1/lua.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Ai/HighLevelAIModel.h"
#include "Config/Config.h"
#include "Rts/Ai/GeneralUnitAIModel.h"
#include "Rts/Ai/GroupAIModels.h"
#include "Rts/Ai/HighLevelPlanner.h"
#include "Rts/GeneralUnit.h"
#include "Rts/ObjectManager.h"
#include "Rts/RTSArmy.h"
#include "Rts/RTSControl.h"
#include "Script/ScriptEngine.h"
#include "Shell/AIManagerServices.h"
#include "Shell/BattleScriptServices.h"
#include "Shell/HLAIDebuggerServices.h"
#include "ProcessSupport.h"
#include "Support/InfantryBattleSetup.h"
#include "TestSupport.h"

namespace computerbattle {

using infantrybattle::InfantryBattle;
using infantrybattle::Options;

constexpr int kSoldiersPerSide = 100;
constexpr int kHashEvery = 200;
// The finer spacing two battles of one process are compared at.
constexpr int kFineHashEvery = 10;
// At speed 5 a frame is 250 ms of battle: 4,800 frames are twenty minutes.
constexpr int kMaxTicks = 4800;

// What one army's plans did (the scripts' tallies, RTSAI.stats).
struct T_PlanTallies {
    std::map<std::string, int> counts;
    int Get(const char* name) const {
        const auto it = counts.find(name);
        return it == counts.end() ? 0 : it->second;
    }
};

T_PlanTallies ReadTallies(int armyId) {
    T_PlanTallies tallies;
    lua_State* L = Script::ScriptEngine::GetInstancePtr()->GetLuaState();
    if (!L) return tallies;
    const int top = lua_gettop(L);
    lua_getglobal(L, "RTSAI");
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, "stats");
        if (lua_istable(L, -1)) {
            lua_rawgeti(L, -1, armyId);
            if (lua_istable(L, -1)) {
                lua_pushnil(L);
                while (lua_next(L, -2) != 0) {
                    if (lua_type(L, -2) == LUA_TSTRING && lua_isnumber(L, -1))
                        tallies.counts[lua_tostring(L, -2)] = static_cast<int>(lua_tonumber(L, -1));
                    lua_pop(L, 1);
                }
            }
        }
    }
    lua_settop(L, top);
    return tallies;
}

struct T_ArmyPlans {
    int id = -1;
    bool planned = false;       // the army's model runs a planner with its library loaded
    std::size_t goals = 0;      // goals and tasks the library defines
    std::size_t tasks = 0;
    std::size_t liveGoalsMax = 0;
    T_PlanTallies tallies;
};

struct T_ComputerRun {
    bool ok = false;
    std::string error;
    std::vector<T_ArmyPlans> armies;
    int generals = 0;
    int generalsPlanning = 0;
    bool debuggerSeesModels = false;
    std::vector<std::uint64_t> hashes;
    std::vector<std::uint64_t> fineHashes;
    std::uint32_t ticks = 0;
    bool backInCampaign = false;
    int degree = -1;
    int winner = -2;
    int soldiersLeft[2] = {0, 0};
};

T_ComputerRun RunComputerBattle() {
    T_ComputerRun run;
    C_Config* config = C_Config::GetInstancePtr();
    const int savedGameMode = config->gameMode;
    const int savedSide = config->BANDO;
    // A campaign's battle (the mission leaves the sides to their army AI) of two computer factions:
    // the player's faction is not in it.
    config->gameMode = 1;
    config->BANDO = -1;
    {
        Options options;
        options.gameDir = ZRHAB_GAME_DIR;
        options.soldiersPerSide = kSoldiersPerSide;
        options.render = false;
        options.tallies = false;
        options.gameSpeed = 5.0f;
        options.computerSides = true;
        // What the program installs at its start besides the battle's own services.
        options.installServices = [] {
            InstallBattleScriptServices();
            InstallPlannerParameterScriptBindings();
            InstallAIManager();
        };
        InfantryBattle battle(options);
        if (!battle.Start()) {
            run.error = battle.Error();
            config->gameMode = savedGameMode;
            config->BANDO = savedSide;
            return run;
        }
        RTSObjectManager* objects = RTSObjectManager::GetInstancePtr();
        for (RTSArmy* army : objects->GetArmies()) {
            T_ArmyPlans plans;
            plans.id = army->GetId();
            if (AI::CHighLevelAIModel* model = AI::GetArmyHighLevelModel(army->GetAIModel())) {
                plans.planned = true;
                plans.goals = model->GetGoalManager().GetGoals().size();
                plans.tasks = model->GetTaskManager().GetTasks().size();
            }
            run.armies.push_back(plans);
        }
        for (C_RTSBaseUnit* unit : objects->GetUnits()) {
            auto* general = dynamic_cast<C_RTSGeneralUnit*>(unit);
            if (!general) continue;
            ++run.generals;
            const auto* model = dynamic_cast<const AI::GeneralUnitAIModel*>(general->GetAIModel());
            if (model && AI::GetPlannerHighLevelModel(model->GetPlanner()) &&
                !AI::GetPlannerHighLevelModel(model->GetPlanner())->GetGoalManager().GetGoals().empty())
                ++run.generalsPlanning;
        }
        const C_RTSControl* control = C_RTSControl::GetInstancePtr();
        for (int i = 1; i <= kMaxTicks && battle.InBattle() && control->GetBattleOver() != 1; ++i) {
            battle.Tick();
            for (std::size_t a = 0; a < run.armies.size(); ++a) {
                const RTSArmy* army = objects->GetArmy(run.armies[a].id);
                AI::CHighLevelAIModel* model = army ? AI::GetArmyHighLevelModel(army->GetAIModel()) : nullptr;
                if (model)
                    run.armies[a].liveGoalsMax =
                        std::max(run.armies[a].liveGoalsMax, model->GetGoalManager().GetGoalInstances().size());
            }
            if (i % kFineHashEvery == 0) run.fineHashes.push_back(battle.StateHash());
            if (i % kHashEvery == 0) run.hashes.push_back(battle.StateHash());
        }
        for (T_ArmyPlans& plans : run.armies) plans.tallies = ReadTallies(plans.id);
        for (C_RTSBaseUnit* unit : objects->GetUnits())
            for (int side = 0; side < 2; ++side)
                if (unit && !unit->IsDestroyed() && unit->GetArmyId() == options.nations[side]) ++run.soldiersLeft[side];
        run.hashes.push_back(battle.StateHash());
        run.backInCampaign = battle.Finish(400);
        run.ticks = battle.Ticks();
        run.degree = battle.VictoryDegree();
        run.winner = battle.Winner();
        run.ok = true;
    }
    config->gameMode = savedGameMode;
    config->BANDO = savedSide;
    return run;
}

// A battle in a process of its own, as each new game is: this program started afresh (not
// forked), so the child's heap and libraries lie elsewhere and an order that follows addresses
// shows. The child writes what the parent compares to the file the variable names.
constexpr const char* kDigestVariable = "ZRHAB_COMPUTER_BATTLE_DIGEST";
constexpr const char* kFreshBattleTest = "ComputerBattleRunTest.DISABLED_OneBattleOfAFreshProcess";
// Set for the second run: its heap starts with holes, and the allocator fills what it hands out.
constexpr const char* kHolesVariable = "ZRHAB_COMPUTER_BATTLE_HEAP_HOLES";

struct T_RunDigest {
    bool ok = false;
    std::string error;
    std::vector<std::uint64_t> hashes;
    std::vector<std::uint64_t> fineHashes;  // to tell where two runs part
    int degree = -1;
    int winner = -2;
};

std::string DigestText(const T_ComputerRun& run) {
    std::string text = std::to_string(run.ok ? 1 : 0) + " " + std::to_string(run.degree) + " " +
                       std::to_string(run.winner) + " " + std::to_string(run.hashes.size());
    for (std::uint64_t hash : run.hashes) text += " " + std::to_string(hash);
    text += " " + std::to_string(run.fineHashes.size());
    for (std::uint64_t hash : run.fineHashes) text += " " + std::to_string(hash);
    return text + "\n";
}

T_RunDigest ReadDigest(const std::string& text) {
    T_RunDigest digest;
    std::istringstream in(text);
    int ok = 0;
    std::size_t count = 0;
    if (!(in >> ok >> digest.degree >> digest.winner >> count)) {
        digest.error = "the child battle wrote nothing";
        return digest;
    }
    digest.hashes.resize(count);
    for (std::uint64_t& hash : digest.hashes) in >> hash;
    if (in >> count) {
        digest.fineHashes.resize(count);
        for (std::uint64_t& hash : digest.fineHashes) in >> hash;
    }
    digest.ok = ok == 1 && in;
    if (!digest.ok) digest.error = "the child battle did not reach its end";
    return digest;
}

// A fresh process only moves each memory region as a whole, which keeps the order of objects
// within one; holes of many sizes left before the battle make its objects lie in another order.
std::vector<std::unique_ptr<char[]>> LeaveHeapHoles() {
    std::vector<std::unique_ptr<char[]>> blocks;
    for (int i = 0; i < 8192; ++i) blocks.emplace_back(new char[16 + static_cast<std::size_t>(i * 37 % 497)]);
    for (std::size_t i = 1; i < blocks.size(); i += 2) blocks[i].reset();
    return blocks;
}

// The child's side: one battle, its digest written under a temporary name and renamed into place.
TEST(ComputerBattleRunTest, DISABLED_OneBattleOfAFreshProcess) {
    const char* path = std::getenv(kDigestVariable);
    if (!path) GTEST_SKIP() << "a fresh process's battle, started by TwoRunsOfTheBattleGiveOneState";
    const auto holes = std::getenv(kHolesVariable) ? LeaveHeapHoles() : std::vector<std::unique_ptr<char[]>>{};
    const T_ComputerRun run = RunComputerBattle();
    ASSERT_TRUE(run.ok) << run.error;
    const std::string temporary = std::string(path) + ".tmp";
    testsupport::WriteFile(temporary, DigestText(run));
    ASSERT_EQ(std::rename(temporary.c_str(), path), 0);
}

// Battles, each in a fresh process of its own, fought side by side; every second one with its
// heap disturbed.
std::vector<T_RunDigest> RunInFreshProcesses(int count) {
    const testsupport::ScopedTempDir dir;
    std::vector<pid_t> children;
    for (int i = 0; i < count; ++i) {
        const std::filesystem::path folder = dir.Path() / ("run" + std::to_string(i));
        std::filesystem::create_directories(folder);
        std::vector<std::string> env{std::string(kDigestVariable) + "=" + (folder / "digest.txt").string()};
        if (i % 2 == 1) {
            env.push_back(std::string(kHolesVariable) + "=1");
            // What a read of memory never written finds differs between the runs.
            env.push_back("GLIBC_TUNABLES=glibc.malloc.perturb=165");
        }
        children.push_back(testsupport::StartThisTestProgram(kFreshBattleTest, env, folder));
    }
    std::vector<T_RunDigest> digests;
    for (int i = 0; i < count; ++i) {
        const std::filesystem::path folder = dir.Path() / ("run" + std::to_string(i));
        const int code = testsupport::WaitProgram(children[static_cast<std::size_t>(i)]);
        T_RunDigest digest = ReadDigest(testsupport::ReadFile(folder / "digest.txt"));
        if (code != 0) {
            digest.ok = false;
            digest.error = "the child battle ended with " + std::to_string(code) + ":\n" +
                           testsupport::ReadFile(folder / "stdout.txt") + testsupport::ReadFile(folder / "stderr.txt");
        }
        digests.push_back(std::move(digest));
    }
    return digests;
}

void Report(const T_ComputerRun& run) {
    std::printf("computer battle: %u ticks, degree %d, winner %d, soldiers left %d/%d, generals %d (%d planning)\n",
                run.ticks, run.degree, run.winner, run.soldiersLeft[0], run.soldiersLeft[1], run.generals,
                run.generalsPlanning);
    for (const T_ArmyPlans& plans : run.armies) {
        std::printf("  army %d: %zu goals, %zu tasks in its library, at most %zu live goals;", plans.id, plans.goals,
                    plans.tasks, plans.liveGoalsMax);
        for (const auto& [name, count] : plans.tallies.counts) std::printf(" %s %d", name.c_str(), count);
        std::printf("\n");
    }
}

// The first battle of this process, fought once for the tests that look at it.
const T_ComputerRun& FirstBattleInProcess() {
    static const T_ComputerRun run = RunComputerBattle();
    return run;
}

TEST(ComputerBattleRunTest, TwoComputerArmiesFightToTheResult) {
    const T_ComputerRun& first = FirstBattleInProcess();
    ASSERT_TRUE(first.ok) << first.error;
    Report(first);
    ASSERT_EQ(first.armies.size(), 2u);
    for (const T_ArmyPlans& plans : first.armies) {
        EXPECT_TRUE(plans.planned) << "army " << plans.id;
        EXPECT_GE(plans.goals, 4u);
        EXPECT_GE(plans.tasks, 6u);
        // The planner adopted goals, and their tasks asked for groups, formed and moved them.
        EXPECT_GE(plans.liveGoalsMax, 1u);
        EXPECT_GE(plans.tallies.Get("goals"), 1);
        EXPECT_GE(plans.tallies.Get("requests"), 1);
        EXPECT_GE(plans.tallies.Get("served"), 1);
        EXPECT_GE(plans.tallies.Get("formations"), 1);
        EXPECT_GE(plans.tallies.Get("marches"), 1);
        EXPECT_GE(plans.tallies.Get("attacks"), 1);
    }
    EXPECT_GT(first.armies[0].tallies.Get("waypoints") + first.armies[1].tallies.Get("waypoints"), 0);
    EXPECT_EQ(first.generals, 2);
    // Each army's general plans with his own library: he took soldiers under him, gathered them and
    // led them on.
    EXPECT_EQ(first.generalsPlanning, 2);
    for (const T_ArmyPlans& plans : first.armies) {
        EXPECT_GE(plans.tallies.Get("generals"), 1) << "army " << plans.id;
        EXPECT_GE(plans.tallies.Get("commanded"), 1) << "army " << plans.id;
        EXPECT_GE(plans.tallies.Get("advances"), 1) << "army " << plans.id;
        EXPECT_GE(plans.tallies.Get("regroups"), 1) << "army " << plans.id;
    }
    // The battle reached its result and went back to the campaign.
    EXPECT_TRUE(first.backInCampaign);
    EXPECT_GE(first.degree, 0);
}

TEST(ComputerBattleRunTest, TwoRunsOfTheBattleGiveOneState) {
    const std::vector<T_RunDigest> runs = RunInFreshProcesses(2);
    const T_RunDigest& first = runs[0];
    const T_RunDigest& second = runs[1];
    ASSERT_TRUE(first.ok) << first.error;
    ASSERT_TRUE(second.ok) << second.error;
    EXPECT_GE(first.hashes.size(), 2u);
    const auto [parted, unused] = std::mismatch(first.fineHashes.begin(), first.fineHashes.end(),
                                                second.fineHashes.begin(), second.fineHashes.end());
    (void)unused;
    const std::size_t partedAt = static_cast<std::size_t>(parted - first.fineHashes.begin()) + 1;
    EXPECT_EQ(second.hashes, first.hashes)
        << "the runs part by frame " << partedAt * kFineHashEvery << " of " << first.fineHashes.size() * kFineHashEvery;
    EXPECT_EQ(second.degree, first.degree);
    EXPECT_EQ(second.winner, first.winner);
}

// A battle fought after another in the same process plays as the first: nothing of the first
// battle (a group, a generator's draws, a script's memory, an id) leads the second elsewhere.
TEST(ComputerBattleRunTest, TwoBattlesInOneProcessGiveOneState) {
    const T_ComputerRun& first = FirstBattleInProcess();
    ASSERT_TRUE(first.ok) << first.error;
    const T_ComputerRun second = RunComputerBattle();
    ASSERT_TRUE(second.ok) << second.error;
    ASSERT_GE(first.fineHashes.size(), 2u);
    const auto [diverged, unused] =
        std::mismatch(first.fineHashes.begin(), first.fineHashes.end(), second.fineHashes.begin(), second.fineHashes.end());
    (void)unused;
    EXPECT_TRUE(diverged == first.fineHashes.end() && second.fineHashes.size() == first.fineHashes.size())
        << "the second battle leaves the first at frame "
        << (static_cast<std::size_t>(diverged - first.fineHashes.begin()) + 1) * kFineHashEvery << " of "
        << first.fineHashes.size() * kFineHashEvery;
    EXPECT_EQ(second.hashes, first.hashes);
    EXPECT_EQ(second.ticks, first.ticks);
    EXPECT_EQ(second.degree, first.degree);
    EXPECT_EQ(second.winner, first.winner);
    EXPECT_EQ(second.soldiersLeft[0], first.soldiersLeft[0]);
    EXPECT_EQ(second.soldiersLeft[1], first.soldiersLeft[1]);
    ASSERT_EQ(second.armies.size(), first.armies.size());
    for (std::size_t a = 0; a < first.armies.size(); ++a) {
        EXPECT_EQ(second.armies[a].id, first.armies[a].id);
        EXPECT_EQ(second.armies[a].liveGoalsMax, first.armies[a].liveGoalsMax) << "army " << first.armies[a].id;
        EXPECT_EQ(second.armies[a].tallies.counts, first.armies[a].tallies.counts) << "army " << first.armies[a].id;
    }
}

}  // namespace computerbattle
