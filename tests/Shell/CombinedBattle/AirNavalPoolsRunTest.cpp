// Aircraft and ships in the battle AI's pools, in the combined-arms battle started through the
// game's start-up functions: each is listed in its own army's own pool under its class from the
// load on, nowhere else, and leaves the pool when it is destroyed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Rts/Ai/AIResource.h"
#include "Rts/Ai/WorldState.h"
#include "Rts/BaseUnit.h"
#include "Rts/ObjectManager.h"
#include "Rts/RTSArmy.h"
#include "Shell/BattleWorldState.h"
#include "Support/CombinedBattleSetup.h"

namespace {

using combinedbattle::CombinedBattle;
namespace cb = combinedbattle;

// Compares two views of the same battle: the object manager's units and the resource pools of each
// army's AI data. PoolClassOf and OwnPoolOf say where a unit belongs, and CheckPools walks the
// units and tallies how many are listed there or anywhere else. The test takes that tally after
// the start, after some ticks of fighting and after destroying one unit of each class. The battle
// must have started before a pool is read, since the helpers go through its singletons.
int PoolClassOf(const C_RTSBaseUnit& unit) {
    switch (unit.GetUnitClass()) {
        case UNIT_CLASS_AIR: return AI::RTS_AIR_UNIT_AI_RESOURCE;
        case UNIT_CLASS_NAVAL: return AI::RTS_NAVAL_UNIT_AI_RESOURCE;
        default: return AI::RTS_TERRAIN_UNIT_AI_RESOURCE;
    }
}

// Null when the unit's army has no AI data; callers must check.
AI::AIResourceManager* OwnPoolOf(const C_RTSBaseUnit& unit) {
    const AI::CRTSArmyAIData* data = AI::CRTSWorldState::GetInstancePtr()->GetArmyData(unit.GetArmyId());
    return data ? data->GetOwnPool() : nullptr;
}

struct T_PoolCheck {
    int aircraft = 0, ships = 0;
    int aircraftListed = 0, shipsListed = 0;
    int wrongPlace = 0;  // listed under another class or in another army's pool
};

T_PoolCheck CheckPools() {
    T_PoolCheck check;
    const AI::CRTSWorldState* world = AI::CRTSWorldState::GetInstancePtr();
    for (const C_RTSBaseUnit* unit : RTSObjectManager::GetInstancePtr()->GetUnits()) {
        // Destroyed units are passed over, so a stale pool entry for one would not show in this
        // tally; the test asks the pool directly after each Destroy.
        if (!unit || unit->IsDestroyed()) continue;
        const int cls = unit->GetUnitClass();
        if (cls != UNIT_CLASS_AIR && cls != UNIT_CLASS_NAVAL) continue;
        // A transport home from its one sortie has left the battle.
        if (unit->GetArmy() && !unit->GetArmy()->HasUnit(unit)) continue;
        const AI::AIResourceManager* own = OwnPoolOf(*unit);
        // A unit whose army has no pool still counts as present but not as listed, so the two
        // totals differ and the test fails.
        const bool listed = own && own->Contains(PoolClassOf(*unit), unit);
        (cls == UNIT_CLASS_AIR ? check.aircraft : check.ships) += 1;
        if (listed) (cls == UNIT_CLASS_AIR ? check.aircraftListed : check.shipsListed) += 1;
        // Looks in every army slot under all three classes except the unit's rightful place. For
        // an aircraft of army 0 that skips only army 0's air list; finding it in army 1's air list
        // adds one. A unit listed in two wrong places adds two.
        for (int army = 0; army < AI::CRTSWorldState::kArmySlots; ++army) {
            const AI::CRTSArmyAIData* data = world->GetArmyData(army);
            if (!data || !data->GetOwnPool()) continue;
            for (int other : {AI::RTS_TERRAIN_UNIT_AI_RESOURCE, AI::RTS_AIR_UNIT_AI_RESOURCE,
                              AI::RTS_NAVAL_UNIT_AI_RESOURCE})
                if ((army != unit->GetArmyId() || other != PoolClassOf(*unit)) &&
                    data->GetOwnPool()->Contains(other, unit))
                    ++check.wrongPlace;
        }
    }
    return check;
}

// Takes the first match in the object manager's order, or null when no unit of the class is left.
C_RTSBaseUnit* FirstLiving(int unitClass) {
    for (C_RTSBaseUnit* unit : RTSObjectManager::GetInstancePtr()->GetUnits())
        if (unit && !unit->IsDestroyed() && unit->GetUnitClass() == unitClass) return unit;
    return nullptr;
}

TEST(AirNavalPoolsRunTest, AircraftAndShipsSitInTheirArmysOwnPoolUntilDestroyed) {
    cb::Options options;
    options.gameDir = ZRHAB_GAME_DIR;
    options.tallies = false;
    CombinedBattle battle(options);
    ASSERT_TRUE(battle.Start()) << battle.Error();
    ASSERT_TRUE(IsBattleWorldStateInstalled());

    const T_PoolCheck start = CheckPools();
    const cb::T_ForceMix mix[2] = {options.mix[0], options.mix[1]};
    const int aircraft = mix[0].fighters + mix[0].bombers + mix[0].airTransports + mix[1].fighters +
                         mix[1].bombers + mix[1].airTransports;
    const int ships = mix[0].ships + mix[1].ships;
    // With an empty mix the equalities below would compare 0 with 0 and prove nothing.
    ASSERT_GT(aircraft, 0);
    ASSERT_GT(ships, 0);
    EXPECT_EQ(start.aircraft, aircraft);
    EXPECT_EQ(start.ships, ships);
    EXPECT_EQ(start.aircraftListed, aircraft);
    EXPECT_EQ(start.shipsListed, ships);
    EXPECT_EQ(start.wrongPlace, 0);

    // Some battle first: the aircraft take off and fly their sorties, and stay listed.
    battle.OpenUnderTestOrders();
    // Stops early if the battle ends, which the next assertion then reports.
    for (int tick = 0; tick < 40 && battle.InBattle(); ++tick) battle.Tick();
    ASSERT_TRUE(battle.InBattle());
    const T_PoolCheck flying = CheckPools();
    // Compared with the units present now, not with the starting mix, because losses and departed
    // transports lower both numbers.
    EXPECT_EQ(flying.aircraftListed, flying.aircraft);
    EXPECT_EQ(flying.shipsListed, flying.ships);
    EXPECT_EQ(flying.wrongPlace, 0);

    // Destroyed ones leave their pool.
    for (const int cls : {UNIT_CLASS_AIR, UNIT_CLASS_NAVAL}) {
        SCOPED_TRACE(cls);
        C_RTSBaseUnit* unit = FirstLiving(cls);
        ASSERT_NE(unit, nullptr);
        AI::AIResourceManager* own = OwnPoolOf(*unit);
        ASSERT_NE(own, nullptr);
        // At least 1, as the next assertion finds the unit in the list, so the unsigned before - 1
        // cannot wrap.
        const std::size_t before = own->GetResources(PoolClassOf(*unit)).size();
        ASSERT_TRUE(own->Contains(PoolClassOf(*unit), unit));
        unit->Destroy(true);
        // Checked before any tick, so the removal has to happen within Destroy itself. The size
        // check then shows that exactly one entry went: a list of 6 must now hold 5.
        EXPECT_FALSE(own->Contains(PoolClassOf(*unit), unit));
        EXPECT_EQ(own->GetResources(PoolClassOf(*unit)).size(), before - 1);
        // Runs only after the last use of unit in this round, and lets the battle go on with the
        // loss before the next class is tried.
        battle.Tick();
    }
    const T_PoolCheck after = CheckPools();
    EXPECT_EQ(after.aircraftListed, after.aircraft);
    EXPECT_EQ(after.shipsListed, after.ships);
    EXPECT_EQ(after.wrongPlace, 0);
}

}  // namespace
