// A computer army's general in a whole battle started through the game's start-up functions (two
// computer companies of forty on map 0, no order from the test but where it scatters a general's
// soldiers): he takes command of the free soldiers near him, leads them towards the enemy while he
// keeps behind them, and gathers them round him again once they are scattered, the soldiers he
// commands staying his in the battle AI's pools throughout.
#include <gtest/gtest.h>

#include <lua5.1/lua.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Config/Config.h"
#include "Rts/Ai/AIResource.h"
#include "Rts/Ai/GeneralUnitAIModel.h"
#include "Rts/GeneralUnit.h"
#include "Rts/ObjectManager.h"
#include "Rts/RTSArmy.h"
#include "Rts/TerrainUnit.h"
#include "Script/ScriptEngine.h"
#include "Shell/AIManagerServices.h"
#include "Shell/BattleScriptServices.h"
#include "Shell/HLAIDebuggerServices.h"
#include "Support/InfantryBattleSetup.h"

namespace generalbattle {

using infantrybattle::InfantryBattle;
using infantrybattle::Options;

constexpr int kSoldiersPerSide = 40;
// A frame is 250 ms of battle at speed 5.
constexpr int kTicksToTakeCommand = 40;
constexpr int kAdvanceTicks = 200;
constexpr int kSampleEvery = 10;
constexpr int kMaxGatherTicks = 720;

// A campaign's battle of two computer factions, as the whole computer battle is set up.
class ComputerBattle {
public:
    ComputerBattle() {
        C_Config* config = C_Config::GetInstancePtr();
        m_gameMode = config->gameMode;
        m_side = config->BANDO;
        config->gameMode = 1;
        config->BANDO = -1;
        Options options;
        options.gameDir = ZRHAB_GAME_DIR;
        options.soldiersPerSide = kSoldiersPerSide;
        options.render = false;
        options.tallies = false;
        options.gameSpeed = 5.0f;
        options.computerSides = true;
        options.installServices = [] {
            InstallBattleScriptServices();
            InstallPlannerParameterScriptBindings();
            InstallAIManager();
        };
        m_nations[0] = options.nations[0];
        m_nations[1] = options.nations[1];
        m_battle = std::make_unique<InfantryBattle>(options);
    }
    ~ComputerBattle() {
        m_battle.reset();
        C_Config* config = C_Config::GetInstancePtr();
        config->gameMode = m_gameMode;
        config->BANDO = m_side;
    }
    InfantryBattle& Battle() { return *m_battle; }
    int Nation(int side) const { return m_nations[side]; }

private:
    std::unique_ptr<InfantryBattle> m_battle;
    int m_gameMode = 0, m_side = 0, m_nations[2] = {0, 0};
};

C_RTSGeneralUnit* GeneralOf(int army) {
    for (C_RTSBaseUnit* unit : RTSObjectManager::GetInstancePtr()->GetUnits())
        if (auto* general = dynamic_cast<C_RTSGeneralUnit*>(unit))
            if (general->GetArmyId() == army && !general->IsDestroyed()) return general;
    return nullptr;
}

std::vector<C_RTSBaseUnit*> SoldiersOf(const C_RTSGeneralUnit& general) {
    std::vector<C_RTSBaseUnit*> soldiers;
    for (int id : general.GetCommandGroup().GetReachableUnits())
        if (C_RTSBaseUnit* unit = RTSObjectManager::GetInstancePtr()->GetUnit(id))
            if (!unit->IsDestroyed()) soldiers.push_back(unit);
    return soldiers;
}

// The mean position of the army's living units on the map.
vector3<float> ArmyCentre(int army) {
    vector3<float> sum{0.0f, 0.0f, 0.0f};
    int count = 0;
    for (C_RTSBaseUnit* unit : RTSObjectManager::GetInstancePtr()->GetUnits())
        if (unit && !unit->IsDestroyed() && unit->IsOnMap() && unit->GetArmyId() == army)
            sum += unit->GetPositionVector(), ++count;
    return count ? sum * (1.0f / static_cast<float>(count)) : sum;
}

float Flat(const vector3<float>& a, const vector3<float>& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z));
}

// A number of the plans' scripts: RTSAI[table][key][field] (key < 0: RTSAI[table]); -1 when absent.
double ScriptNumber(const char* table, int key, const char* field) {
    lua_State* L = Script::ScriptEngine::GetInstancePtr()->GetLuaState();
    const int top = lua_gettop(L);
    double value = -1.0;
    lua_getglobal(L, "RTSAI");
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, table);
        if (key >= 0 && lua_istable(L, -1)) lua_rawgeti(L, -1, key);
        if (lua_istable(L, -1)) {
            lua_getfield(L, -1, field);
            if (lua_isnumber(L, -1)) value = lua_tonumber(L, -1);
        } else if (key < 0 && lua_isnumber(L, -1)) {
            value = lua_tonumber(L, -1);
        }
    }
    lua_settop(L, top);
    return value;
}

double Tally(int army, const char* name) { return ScriptNumber("stats", army, name); }

double Constant(const char* name) {
    lua_State* L = Script::ScriptEngine::GetInstancePtr()->GetLuaState();
    lua_getglobal(L, "RTSAI");
    double value = -1.0;
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, name);
        if (lua_isnumber(L, -1)) value = lua_tonumber(L, -1);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return value;
}

// Frames until both generals command soldiers, or the limit.
bool TakeCommand(ComputerBattle& run) {
    for (int tick = 0; tick < kTicksToTakeCommand && run.Battle().InBattle(); ++tick) {
        run.Battle().Tick();
        const C_RTSGeneralUnit* a = GeneralOf(run.Nation(0));
        const C_RTSGeneralUnit* b = GeneralOf(run.Nation(1));
        if (a && b && a->GetUnitCount() >= 2 && b->GetUnitCount() >= 2) return true;
    }
    return false;
}

// Frames until the general's first gathering of his soldiers is over, or the limit.
bool Mustered(ComputerBattle& run, const C_RTSGeneralUnit& general) {
    for (int tick = 0; tick < kMaxGatherTicks && run.Battle().InBattle(); ++tick) {
        lua_State* L = Script::ScriptEngine::GetInstancePtr()->GetLuaState();
        const int top = lua_gettop(L);
        bool done = false;
        lua_getglobal(L, "RTSAI");
        if (lua_istable(L, -1)) {
            lua_getfield(L, -1, "generals");
            if (lua_istable(L, -1)) {
                lua_rawgeti(L, -1, general.GetId());
                if (lua_istable(L, -1)) {
                    lua_getfield(L, -1, "regroup");
                    if (lua_istable(L, -1)) {
                        lua_getfield(L, -1, "done");
                        done = lua_toboolean(L, -1) != 0;
                    }
                }
            }
        }
        lua_settop(L, top);
        if (done) return true;
        run.Battle().Tick();
    }
    return false;
}

// Whether each of his soldiers' resources is in his pool and none is in his army's.
bool PoolsHoldHisSoldiers(const C_RTSGeneralUnit& general) {
    const auto* model = dynamic_cast<const AI::GeneralUnitAIModel*>(general.GetAIModel());
    if (!model) return false;
    AI::IGeneralWorldState& world = AI::GeneralAI::GetWorldState();
    const auto* his = static_cast<const AI::AIResourceManager*>(model->GetResourceSet());
    const auto* army = static_cast<const AI::AIResourceManager*>(world.GetMainResourceSet(general.GetArmyId()));
    if (!his || !army || his == army) return false;
    for (const C_RTSBaseUnit* soldier : SoldiersOf(general))
        if (!his->Contains(AI::RTS_TERRAIN_UNIT_AI_RESOURCE, soldier) ||
            army->Contains(AI::RTS_TERRAIN_UNIT_AI_RESOURCE, soldier))
            return false;
    return true;
}

TEST(GeneralBattleRunTest, AComputersGeneralLeadsHisSoldiersTowardsTheEnemyFromBehind) {
    ComputerBattle run;
    ASSERT_TRUE(run.Battle().Start()) << run.Battle().Error();
    ASSERT_TRUE(TakeCommand(run)) << "the generals took no soldiers";
    const double share = Constant("GENERAL_UNITS");
    for (int side = 0; side < 2; ++side) {
        const int army = run.Nation(side);
        const C_RTSGeneralUnit* general = GeneralOf(army);
        ASSERT_NE(general, nullptr);
        EXPECT_LE(general->GetUnitCount(), share);
        EXPECT_EQ(Tally(army, "commanded"), general->GetUnitCount()) << "army " << army;
        EXPECT_TRUE(PoolsHoldHisSoldiers(*general)) << "army " << army;
        // He commands what was free: none of his soldiers serves the army's plans too.
        for (const C_RTSBaseUnit* soldier : SoldiersOf(*general))
            EXPECT_EQ(static_cast<const C_RTSTerrainUnit*>(soldier)->GetGeneral(), general->GetId());
    }
    float before[2] = {}, after[2] = {};
    int samples[2] = {}, behind[2] = {};
    for (int side = 0; side < 2; ++side)
        before[side] = Flat(GeneralOf(run.Nation(side))->GetCenter(), ArmyCentre(run.Nation(1 - side)));
    for (int tick = 1; tick <= kAdvanceTicks && run.Battle().InBattle(); ++tick) {
        run.Battle().Tick();
        if (tick % kSampleEvery != 0) continue;
        for (int side = 0; side < 2; ++side) {
            const C_RTSGeneralUnit* general = GeneralOf(run.Nation(side));
            if (!general || general->GetUnitCount() == 0) continue;
            const vector3<float> enemy = ArmyCentre(run.Nation(1 - side));
            ++samples[side];
            // No nearer the enemy than his soldiers' centre: he leads from behind them.
            if (Flat(general->GetPositionVector(), enemy) >= Flat(general->GetCenter(), enemy) - 2.0f) ++behind[side];
            after[side] = Flat(general->GetCenter(), enemy);
        }
    }
    for (int side = 0; side < 2; ++side) {
        const int army = run.Nation(side);
        std::printf("general of army %d: his soldiers from %.1f to %.1f of the enemy, behind them %d of %d looks, "
                    "%g advances through %g connections\n",
                    army, before[side], after[side], behind[side], samples[side], Tally(army, "advances"),
                    Tally(army, "generalWaypoints"));
        EXPECT_GE(Tally(army, "advances"), 1.0) << "army " << army;
        ASSERT_GT(samples[side], kAdvanceTicks / kSampleEvery / 2) << "army " << army << ": his soldiers fell";
        EXPECT_LT(after[side], before[side] - 40.0f) << "army " << army << ": his soldiers did not close in";
        EXPECT_GE(behind[side] * 10, samples[side] * 8) << "army " << army << ": he did not keep behind them";
        EXPECT_TRUE(PoolsHoldHisSoldiers(*GeneralOf(army))) << "army " << army;
    }
}

TEST(GeneralBattleRunTest, AGeneralGathersHisScatteredSoldiersRoundHim) {
    ComputerBattle run;
    ASSERT_TRUE(run.Battle().Start()) << run.Battle().Error();
    ASSERT_TRUE(TakeCommand(run)) << "the generals took no soldiers";
    const int army = run.Nation(1);
    C_RTSGeneralUnit* general = GeneralOf(army);
    ASSERT_NE(general, nullptr);
    const float radius = static_cast<float>(Constant("GENERAL_GATHER_RADIUS"));
    ASSERT_GT(radius, 0.0f);
    // They fell in round him as they came under him.
    ASSERT_TRUE(Mustered(run, *general)) << "his soldiers never fell in round him";
    EXPECT_GE(Tally(army, "regroups"), 1.0);
    const double regroupsBefore = Tally(army, "regroups");
    // His soldiers scattered all round him, half as far again as the gathering radius.
    const vector3<float> at = general->GetPositionVector();
    const std::vector<C_RTSBaseUnit*> soldiers = SoldiersOf(*general);
    ASSERT_GE(soldiers.size(), 2u);
    for (std::size_t i = 0; i < soldiers.size(); ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(soldiers.size());
        auto* soldier = static_cast<C_RTSTerrainUnit*>(soldiers[i]);
        soldier->Teleport(false, at.x + 1.5f * radius * std::sin(a), at.y, at.z + 1.5f * radius * std::cos(a), a);
    }
    int far = 0;
    for (const C_RTSBaseUnit* soldier : SoldiersOf(*general))
        if (Flat(soldier->GetPositionVector(), general->GetPositionVector()) > radius) ++far;
    ASSERT_GT(far * 3, static_cast<int>(soldiers.size())) << "the soldiers were not scattered";
    const int scattered = far;
    // Back on the map they are still his to lead, not the army's to hand out.
    EXPECT_TRUE(PoolsHoldHisSoldiers(*general));

    // Gathered: at least half of those scattered back round him (the enemy's long rifles hold some
    // in a fight on their way), after a gathering of his own.
    int ticks = 0;
    bool gathered = false;
    std::size_t left = soldiers.size();
    while (!gathered && ticks < kMaxGatherTicks && run.Battle().InBattle()) {
        run.Battle().Tick();
        ++ticks;
        general = GeneralOf(army);
        ASSERT_NE(general, nullptr) << "the general fell";
        const std::vector<C_RTSBaseUnit*> now = SoldiersOf(*general);
        left = now.size();
        far = 0;
        for (const C_RTSBaseUnit* soldier : now)
            if (Flat(soldier->GetPositionVector(), general->GetPositionVector()) > radius) ++far;
        gathered = left * 2 >= soldiers.size() && far * 2 <= scattered && Tally(army, "regroups") > regroupsBefore;
    }
    std::printf("general of army %d: %zu of %zu soldiers within %.0f of him after %d frames (%g gatherings)\n", army,
                left - static_cast<std::size_t>(far), left, radius, ticks, Tally(army, "regroups"));
    EXPECT_TRUE(gathered) << far << " of " << left << " soldiers still scattered after " << ticks << " frames";
    EXPECT_GT(Tally(army, "regroups"), regroupsBefore);
    EXPECT_TRUE(PoolsHoldHisSoldiers(*general));
}

}  // namespace generalbattle
