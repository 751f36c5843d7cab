// The two companies of a battle on map 0, headless, through the game's start-up functions: each
// side is placed at its start as one formation of all its ground units, on free ground and facing
// the enemy; once the deployment has begun, a formation the player makes marches on the enemy until
// an enemy is in its weapons' reach, breaks up there and fights, the same way in two runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Platform/Win32/TestInput.h"
#include "Rts/Ai/Formation.h"
#include "Rts/BattleKeyServices.h"
#include "Rts/BattleSide.h"
#include "Rts/CompoundGroup.h"
#include "Rts/Mapa.h"
#include "Rts/ObjectManager.h"
#include "Rts/RTSArmy.h"
#include "Rts/RTSControl.h"
#include "Rts/TerrainUnit.h"
#include "Shell/BattleKeyServices.h"
#include "Support/InfantryBattleSetup.h"

namespace {

using infantrybattle::InfantryBattle;
using infantrybattle::Options;

constexpr int kSfSoldiers = 20;
constexpr float kSfPi = 3.14159265f;
// At the game speed 5 a frame is 250 ms of battle: 480 frames are two minutes.
constexpr int kSfFightTicks = 480;
// The attack formation of the formation table.
constexpr int kSfAttackFormation = 0;

float SfHeadingGap(float a, float b) {
    float gap = std::fmod(std::fabs(a - b), 2.0f * kSfPi);
    return gap > kSfPi ? 2.0f * kSfPi - gap : gap;
}

Options SfOptions() {
    Options options;
    options.gameDir = ZRHAB_GAME_DIR;
    options.soldiersPerSide = kSfSoldiers;
    options.render = false;
    options.tallies = false;
    options.gameSpeed = 5.0f;
    return options;
}

// The army's ground units on the map, by id.
std::vector<C_RTSTerrainUnit*> SfGroundUnits(int army) {
    std::vector<C_RTSTerrainUnit*> units;
    for (C_RTSBaseUnit* unit : RTSObjectManager::GetInstancePtr()->GetUnits())
        if (auto* terrain = dynamic_cast<C_RTSTerrainUnit*>(unit);
            terrain && terrain->GetArmyId() == army && !terrain->IsDestroyed() && terrain->IsOnMap())
            units.push_back(terrain);
    std::sort(units.begin(), units.end(), [](const C_RTSBaseUnit* a, const C_RTSBaseUnit* b) { return a->GetId() < b->GetId(); });
    return units;
}

// The formations the army's compound-group slots hold, slot by slot.
std::vector<AI::Formation*> SfFormations(const RTSArmy& army, int* occupied) {
    std::vector<AI::Formation*> formations;
    *occupied = 0;
    for (int i = 0; i < army.GetGroupSlots(); ++i) {
        const RTSCompoundGroup* group = army.GetCompoundGroup(i);
        if (!group) continue;
        ++*occupied;
        for (const std::shared_ptr<RTSCompoundGroup>& member : group->GetGroups())
            if (member)
                if (auto* formation = dynamic_cast<AI::Formation*>(member->GetFormation())) formations.push_back(formation);
    }
    return formations;
}

struct T_SfStart {
    int army = -1;
    int groundUnits = 0;
    int occupiedSlots = 0;
    int formations = 0;
    int type = -1;
    bool sameUnits = false;
    int onFreeGround = 0;
    int facingFormation = 0;
    float facingEnemy = 0.0f;  // the formation's facing against the way to the enemy, as a cosine
};

TEST(StartFormationRunTest, EachSideStartsAsOneFormationOfAllItsGroundUnitsOnFreeGroundFacingTheEnemy) {
    Options options = SfOptions();
    std::vector<T_SfStart> starts;
    options.afterLoad = [&starts] {
        const C_Mapa* map = C_Mapa::GetInstancePtr();
        for (const T_BattleSide& side : C_RTSControl::GetInstancePtr()->GetSides()) {
            const RTSArmy* army = RTSObjectManager::GetInstancePtr()->GetArmy(side.army);
            if (!army) continue;
            T_SfStart s;
            s.army = side.army;
            const std::vector<C_RTSTerrainUnit*> units = SfGroundUnits(side.army);
            s.groundUnits = static_cast<int>(units.size());
            const std::vector<AI::Formation*> formations = SfFormations(*army, &s.occupiedSlots);
            s.formations = static_cast<int>(formations.size());
            if (formations.size() == 1u) {
                const AI::Formation& f = *formations.front();
                s.type = f.GetType();
                std::set<const C_RTSTerrainUnit*> members(f.GetUnits().begin(), f.GetUnits().end());
                s.sameUnits = members == std::set<const C_RTSTerrainUnit*>(units.begin(), units.end());
                vector3<float> toEnemy = side.opposite - side.position;
                toEnemy.y = 0.0f;
                const float length = std::hypot(toEnemy.x, toEnemy.z);
                const vector3<float> facing = f.GetFacingDirection();
                if (length > 0.0f) s.facingEnemy = (facing.x * toEnemy.x + facing.z * toEnemy.z) / length;
                for (const C_RTSTerrainUnit* unit : units) {
                    const vector3<float> p = unit->GetPositionVector();
                    if (map->IsCellPassable(static_cast<int>(p.x), static_cast<int>(p.z), false, unit, true, false, false))
                        ++s.onFreeGround;
                    if (SfHeadingGap(unit->GetHeading(), f.GetOrientation()) < 0.01f) ++s.facingFormation;
                }
            }
            starts.push_back(s);
        }
    };
    InfantryBattle battle(options);
    ASSERT_TRUE(battle.Start()) << battle.Error();
    ASSERT_EQ(starts.size(), 2u);
    for (const T_SfStart& s : starts) {
        SCOPED_TRACE("army " + std::to_string(s.army));
        ASSERT_GE(s.groundUnits, 2);
        EXPECT_EQ(s.occupiedSlots, 1);
        ASSERT_EQ(s.formations, 1);
        EXPECT_EQ(s.type, 0);
        EXPECT_TRUE(s.sameUnits) << "the formation holds every ground unit of the side";
        EXPECT_EQ(s.onFreeGround, s.groundUnits);
        EXPECT_EQ(s.facingFormation, s.groundUnits);
        EXPECT_GT(s.facingEnemy, 0.99f);
    }
}

struct T_SfFight {
    std::string error;
    int formed = 0;          // the player's soldiers in his formation
    float advanced = 0.0f;   // how far the formation's centre came along the way to the enemy (m)
    int members = 0;         // the computer's soldiers at the start
    int shooters = 0;        // of them, those who fired
    std::uint32_t shots = 0;
    std::uint32_t ownShots = 0;  // the player's soldiers' shots
    int enemyLosses = 0;
    int ownLosses = 0;
    bool brokeUp = false;    // the player's formation's rows broke up to fight
    std::uint64_t hash = 0;
    int brokenFormations = -1;  // the player's formations after the formation's key was struck again
    int selectedAfterBreak = 0; // his soldiers still selected then
};

vector3<float> SfCentre(const std::vector<C_RTSTerrainUnit*>& units) {
    vector3<float> sum{};
    for (const C_RTSTerrainUnit* unit : units) sum += unit->GetPositionVector();
    return units.empty() ? sum : sum / static_cast<float>(units.size());
}

// Once the deployment has begun the player forms his soldiers up as he would (selects them and
// gives the formation order) and marches the formation on the computer's soldiers.
T_SfFight SfFight() {
    T_SfFight r;
    Options options = SfOptions();
    // The program's battle keys, for the formation's hot key; the default ones again afterwards.
    options.installServices = [] { InstallBattleKeyServices(); };
    struct DefaultKeysAfterwards {
        ~DefaultKeysAfterwards() { SetBattleKeyServices(nullptr); }
    } defaultKeysAfterwards;
    InfantryBattle battle(options);
    if (!battle.Start()) {
        r.error = "start: " + battle.Error();
        return r;
    }
    RTSObjectManager* objects = RTSObjectManager::GetInstancePtr();
    const RTSArmy* player = objects->GetArmy(options.nations[0]);
    const RTSArmy* computer = objects->GetArmy(options.nations[1]);
    if (!player || !computer) {
        r.error = "no armies";
        return r;
    }
    const std::vector<C_RTSTerrainUnit*> soldiers = SfGroundUnits(player->GetId());
    const std::vector<C_RTSTerrainUnit*> enemies = SfGroundUnits(computer->GetId());
    if (soldiers.size() < 2u || enemies.empty()) {
        r.error = "too few soldiers";
        return r;
    }
    const vector3<float> enemyCentre = SfCentre(enemies);
    const vector3<float> ownCentre = SfCentre(soldiers);
    vector3<float> way = enemyCentre - ownCentre;
    way.y = 0.0f;
    const float length = std::hypot(way.x, way.z);
    if (!(length > 0.0f)) {
        r.error = "the sides start on one point";
        return r;
    }

    // The formation order's road: the selection, the drag's start and its direction.
    objects->SelectUnitList(std::vector<C_RTSBaseUnit*>(soldiers.begin(), soldiers.end()));
    objects->SetOrientationPoint(ownCentre);
    objects->FormFormation(kSfAttackFormation, &way);
    int occupied = 0;
    const std::vector<AI::Formation*> formed = SfFormations(*player, &occupied);
    if (formed.size() != 1u) {
        r.error = "the player's soldiers should stand in one formation";
        return r;
    }
    r.formed = static_cast<int>(formed.front()->GetUnits().size());

    std::map<int, std::uint32_t> shotsBefore, shotsNow, ownBefore;
    for (const C_RTSTerrainUnit* unit : soldiers) ownBefore[unit->GetId()] = unit->GetTimeStamps().GetShotCount();
    for (const C_RTSTerrainUnit* unit : enemies) shotsBefore[unit->GetId()] = unit->GetTimeStamps().GetShotCount();
    r.members = static_cast<int>(enemies.size());

    // A right click on the enemy's ground: the selection's move order.
    AI::Order order(AI::Order::GOTO_POS);
    order.pos3D = enemyCentre;
    order.fromPlayer = true;
    if (!objects->GiveOrderToSelection(&order)) {
        r.error = "the move order was refused";
        return r;
    }
    for (int tick = 0; tick < kSfFightTicks && battle.InBattle(); ++tick) {
        battle.Tick();
        if (!battle.InBattle()) break;
        for (const auto& [id, before] : shotsBefore)
            if (const C_RTSBaseUnit* unit = objects->GetUnit(id)) shotsNow[id] = unit->GetTimeStamps().GetShotCount();
        r.ownShots = 0;
        for (const auto& [id, before] : ownBefore)
            if (const C_RTSBaseUnit* unit = objects->GetUnit(id)) r.ownShots += unit->GetTimeStamps().GetShotCount() - before;
        r.enemyLosses = r.members - static_cast<int>(SfGroundUnits(computer->GetId()).size());
        r.ownLosses = static_cast<int>(soldiers.size()) - static_cast<int>(SfGroundUnits(player->GetId()).size());
        if (const std::vector<AI::Formation*> now = SfFormations(*player, &occupied); now.size() == 1u) {
            const vector3<float> moved = now.front()->GetCentre() - ownCentre;
            r.advanced = (moved.x * way.x + moved.z * way.z) / length;
            r.brokeUp = r.brokeUp || now.front()->HasLevelsWithState(AI::FormationLevel::BROKEN);
        }
    }
    for (const auto& [id, before] : shotsBefore) {
        const auto now = shotsNow.find(id);
        const std::uint32_t fired = now == shotsNow.end() ? 0u : now->second - before;
        r.shots += fired;
        if (fired > 0) ++r.shooters;
    }
    if (!battle.InBattle()) return r;
    r.hash = battle.StateHash();

    // The attack formation's key again (Alt and 2) while the formation is selected breaks it up.
    constexpr int kLeftAlt = 0xA4;
    Platform::SetKeyStateForTesting(kLeftAlt, true);
    Platform::SetKeyStateForTesting('2', true);
    battle.Tick();
    Platform::SetKeyStateForTesting('2', false);
    Platform::SetKeyStateForTesting(kLeftAlt, false);
    battle.Tick();
    r.brokenFormations = static_cast<int>(SfFormations(*player, &occupied).size());
    for (const C_RTSTerrainUnit* unit : SfGroundUnits(player->GetId()))
        if (unit->IsSelected()) ++r.selectedAfterBreak;
    return r;
}

TEST(StartFormationRunTest, AFormationThatMeetsTheEnemyBreaksUpToFightAndTwoRunsAgree) {
    const T_SfFight first = SfFight();
    ASSERT_TRUE(first.error.empty()) << first.error;
    std::printf("formation of %d came %.0f m on and fired %u shots, %d fell; %d of the %d enemies fired %u shots, %d "
                "fell\n",
                first.formed, first.advanced, first.ownShots, first.ownLosses, first.shooters, first.members,
                first.shots, first.enemyLosses);
    EXPECT_GE(first.formed, 2);
    EXPECT_GT(first.advanced, 0.0f) << "the player's formation marches on the enemy";
    EXPECT_TRUE(first.brokeUp) << "an enemy in reach breaks the player's formation up";
    EXPECT_GT(first.ownShots, 0u) << "its soldiers fight";
    EXPECT_GT(first.enemyLosses, 0);
    EXPECT_EQ(first.brokenFormations, 0) << "the formation's key broke it up";
    EXPECT_GT(first.selectedAfterBreak, 1) << "its soldiers stay selected on their own";
    const T_SfFight second = SfFight();
    ASSERT_TRUE(second.error.empty()) << second.error;
    EXPECT_NE(first.hash, 0u);
    EXPECT_EQ(second.hash, first.hash);
    EXPECT_EQ(second.advanced, first.advanced);
    EXPECT_EQ(second.shots, first.shots);
    EXPECT_EQ(second.shooters, first.shooters);
    EXPECT_EQ(second.ownShots, first.ownShots);
}

}  // namespace
