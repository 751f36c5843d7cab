// An ambush on map 0, headless, through the game's start-up functions: a rifle group of the
// computer's company stands beside a house of the village when riflemen of the player's company
// open fire on it from the open. The group's soldiers think through the infantry behaviour table:
// they run behind the house and fire back from there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

#include "Rts/Ai/ScriptedUnitAIModel.h"
#include "Rts/BattleUnits.h"
#include "Rts/Building.h"
#include "Rts/Mapa.h"
#include "Rts/ObjectManager.h"
#include "Support/InfantryBattleSetup.h"

namespace {

using infantrybattle::InfantryBattle;
using infantrybattle::Options;

constexpr int kAmbushGroup = 6;
constexpr int kAmbushers = 4;
// The group stands this far out of the house's side, the ambushers this far beyond on the same line.
constexpr float kAmbushGroupOffset = 3.0f;
constexpr float kAmbushersOffset = 40.0f;
// 60 s of battle at 250 ms a frame.
constexpr int kAmbushTicks = 240;
constexpr int kAmbushOpening = 8;
// In cover: within this flat distance of the point the soldier's cover search found.
constexpr float kAmbushAtCover = 4.0f;

float AmbushFlat(const vector3<float>& a, const vector3<float>& b) { return std::hypot(a.x - b.x, a.z - b.z); }

void AmbushPlace(C_RTSBaseUnit& unit, float x, float z) {
    unit.StopMovement();
    unit.SetPosition({x, C_Mapa::GetInstancePtr()->GetTerrainHeight(x, z), z}, true);
    unit.StopMovement();
}

TEST(AmbushRunTest, AnAmbushedRifleGroupTakesCoverAndFiresBack) {
    Options options;
    options.gameDir = ZRHAB_GAME_DIR;
    options.render = false;
    options.gameSpeed = 5.0f;
    options.soldiersPerSide = 20;
    if (const char* dir = std::getenv("ZRHAB_AMBUSH_DIR")) options.workDir = dir;
    InfantryBattle battle(options);
    ASSERT_TRUE(battle.Start()) << battle.Error();
    // The mission opens the battle first (each company sets off towards the other).
    for (int tick = 0; tick < kAmbushOpening && battle.InBattle(); ++tick) battle.Tick();
    RTSObjectManager* objects = RTSObjectManager::GetInstancePtr();

    std::vector<C_RTSBaseUnit*> group, ambushers;
    std::vector<C_RTSBaseUnit*> units(objects->GetUnits().begin(), objects->GetUnits().end());
    std::sort(units.begin(), units.end(), [](const C_RTSBaseUnit* a, const C_RTSBaseUnit* b) { return a->GetId() < b->GetId(); });
    for (C_RTSBaseUnit* unit : units) {
        if (!unit || unit->IsDestroyed() || unit->GetUnitType() != 0 || !dynamic_cast<C_RTSInfantryUnit*>(unit)) continue;
        std::vector<C_RTSBaseUnit*>& to = unit->IsPC() ? ambushers : group;
        if (static_cast<int>(to.size()) < (unit->IsPC() ? kAmbushers : kAmbushGroup)) to.push_back(unit);
    }
    ASSERT_EQ(static_cast<int>(group.size()), kAmbushGroup);
    ASSERT_EQ(static_cast<int>(ambushers.size()), kAmbushers);
    for (const C_RTSBaseUnit* unit : group)
        ASSERT_NE(dynamic_cast<const AI::ScriptedUnitAIModel*>(unit->GetAIModel()), nullptr)
            << "the riflemen think through their behaviour table";

    // The house of the village nearest to the group's first soldier.
    const C_RTSBuilding* house = nullptr;
    for (const C_RTSBuilding* building : objects->GetBuildings()) {
        if (!building || building->GetCapacity() <= 0) continue;
        if (!house || AmbushFlat(building->GetPositionVector(), group[0]->GetPositionVector()) <
                          AmbushFlat(house->GetPositionVector(), group[0]->GetPositionVector()))
            house = building;
    }
    ASSERT_NE(house, nullptr);
    const vector3<float> centre = house->GetPositionVector();
    float hi[3], lo[3];
    ASSERT_TRUE(house->GetWorldBounds(hi, lo));
    const float side = hi[0] + kAmbushGroupOffset;
    // The group halts beside the house, unaware.
    for (int i = 0; i < kAmbushGroup; ++i) {
        group[i]->SetOrder(AI::Order(AI::Order::STOP));
        AmbushPlace(*group[i], side, centre.z - 5.0f + 2.0f * static_cast<float>(i));
    }
    std::map<int, float> lifeBefore;
    for (int i = 0; i < kAmbushers; ++i) {
        C_RTSBaseUnit& ambusher = *ambushers[i];
        AmbushPlace(ambusher, side + kAmbushersOffset, centre.z - 3.0f + 2.0f * static_cast<float>(i));
        lifeBefore[ambusher.GetId()] = ambusher.GetLife();
        AI::Order attack(AI::Order::ATTACK_UNIT);
        attack.object = group[static_cast<std::size_t>(i) % group.size()];
        attack.number = 0.0f;
        ambusher.SetOrder(attack);
    }
    std::map<int, std::uint32_t> shotsBefore;
    for (const C_RTSBaseUnit* unit : group) shotsBefore[unit->GetId()] = unit->GetTimeStamps().GetShotCount();

    std::map<int, bool> soughtCover;
    for (int tick = 0; tick < kAmbushTicks && battle.InBattle(); ++tick) {
        battle.Tick();
        for (const C_RTSBaseUnit* unit : group)
            if (unit->GetAIModel() && unit->GetAIModel()->GetCurrentGoalType() == AI::Goal::TAKE_COVER)
                soughtCover[unit->GetId()] = true;
    }

    int inCover = 0, firedBack = 0, hit = 0;
    for (const C_RTSBaseUnit* unit : group) {
        const auto* soldier = dynamic_cast<const C_RTSInfantryUnit*>(unit);
        const bool atCover = soughtCover.count(unit->GetId()) != 0 && unit->GetAIModel() &&
                             AmbushFlat(unit->GetPositionVector(), unit->GetAIModel()->coverPoint) < kAmbushAtCover;
        const bool down = soldier && (soldier->IsKneeling() || soldier->IsLying());
        if (!unit->IsDestroyed() && (atCover || down)) ++inCover;
        if (unit->GetTimeStamps().GetShotCount() > shotsBefore[unit->GetId()]) ++firedBack;
    }
    for (const C_RTSBaseUnit* ambusher : ambushers)
        if (ambusher->IsDestroyed() || ambusher->GetLife() < lifeBefore[ambusher->GetId()]) ++hit;
    std::printf("ambush: %zu of %d sought cover, %d in cover, %d fired back, %d of %d ambushers hit\n",
                soughtCover.size(), kAmbushGroup, inCover, firedBack, hit, kAmbushers);
    EXPECT_GE(static_cast<int>(soughtCover.size()), kAmbushGroup / 2) << "the group ran for cover";
    EXPECT_GE(inCover, kAmbushGroup / 2) << "and is in cover, or down, at the end";
    EXPECT_GE(firedBack, kAmbushGroup / 2) << "they fired back";
    EXPECT_GE(hit, 1) << "and hit the ambushers";
}

}  // namespace
