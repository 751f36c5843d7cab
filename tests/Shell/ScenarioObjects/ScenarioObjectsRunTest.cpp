// Map 0's scenario objects in a headless battle fought through the game's own start-up functions:
// every object of the map file stands; blasts made through the game's explosion call knock a
// farmyard wall over, bring a house to its last level and throw its soldiers out, and set off a
// minefield laid by the engineers' call; a soldier left alone at a supply point takes it for his
// army. Two runs leave every object in the same state.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "Engine/Effects/ExplosionServices.h"
#include "Engine/Effects/VisualEffectsManager.h"
#include "Rts/Ai/AIConstants.h"
#include "Rts/Ai/EventFilters.h"
#include "Rts/Ai/FormationInfoManager.h"
#include "Rts/BaseUnit.h"
#include "Rts/Building.h"
#include "Rts/InfantryUnit.h"
#include "Rts/Mapa.h"
#include "Rts/MineActions.h"
#include "Rts/Mines.h"
#include "Rts/ModelMasters.h"
#include "Rts/ObjectManager.h"
#include "Rts/RTSControl.h"
#include "Rts/ScenarioElements.h"
#include "Rts/SupplyPoints.h"
#include "Services/GameTimer.h"
#include "Support/HeadlessBattleRun.h"
#include "Support/InfantryBattleSetup.h"
#include "TestSupport.h"

namespace {

using infantrybattle::InfantryBattle;

constexpr int kScoRunSoldiers = 8;
// What a blast without a firing unit weighs and how far it reaches (the game's explosion call).
constexpr float kScoRunBlastPower = 100.0f;
constexpr float kScoRunBlastRadius = 15.0f;
// Walls a blast can push over, in the order tried: the garden wall, the farmyard's gateway, a fence.
constexpr int kScoRunWallModels[] = {7, 6, 2};
constexpr int kScoRunMines = 9;

// What a run saw, and the objects' state at its end.
struct T_ScoRunResult {
    std::string error;
    // What the battle AI read at the load: the constants' path pool, a formation, a filter.
    int aiPathNumber = -1;
    bool formationRead = false;
    bool filterRead = false;
    // The map's objects as the load logged them, and as the object manager holds them.
    int loggedBuildings = -1, loggedElements = -1, loggedTrees = -1, loggedFailed = -1;
    int buildings = 0, elements = 0, trees = 0, specials = 0, supplyPoints = 0;
    // The wall: standing at first, fallen (not destroyed) at the end, on other cells lying.
    int wallId = -1;
    bool wallFell = false, wallDestroyed = true, wallCellsMoved = false;
    // The house.
    int houseId = -1, houseOccupantsBefore = 0, houseOccupantsAfter = -1, houseLevel = -1, soldiersStillInside = -1;
    bool houseDestroyed = false;
    int houseBlasts = 0;
    // The minefield.
    int minesLaid = 0, minesLeft = -1, fieldBlasts = 0, mineExplosions = 0;
    // The supply point.
    int supplyId = -1, ownerBefore = -1, ownerAfter = -1, captor = -1;
    std::uint64_t hash = 0;
};

// The game's explosion call at a point on the ground, as a shell without a known weapon makes it.
void ScoRunBlast(float x, float z) {
    T_ExplosionRequest request;
    request.position = {x, C_Mapa::GetInstancePtr()->GetTerrainHeight(x, z), z};
    request.kind = 9;
    request.damaging = true;
    CVisualEffectsManager::GetInstancePtr()->CreateExplosion(request);
}

float ScoRunFlatDistance(const vector3<float>& a, const vector3<float>& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Every scenario object's type, id, position, life, level or fallen and destroyed flags,
// occupants and holder, in id order; then the mines left.
std::uint64_t ScoRunObjectHash() {
    RTSObjectManager* objects = RTSObjectManager::GetInstancePtr();
    std::vector<C_RTSBaseScenarioObject*> all;
    for (C_RTSBuilding* o : objects->GetBuildings()) all.push_back(o);
    for (C_RTSScenarioElement* o : objects->GetScenarioElements()) all.push_back(o);
    for (C_RTSTree* o : objects->GetTrees()) all.push_back(o);
    for (C_RTSSpecialControlObject* o : objects->GetSpecialObjects()) all.push_back(o);
    all.erase(std::remove(all.begin(), all.end(), nullptr), all.end());
    std::sort(all.begin(), all.end(), [](const C_RTSBaseScenarioObject* a, const C_RTSBaseScenarioObject* b) {
        return a->GetId() != b->GetId() ? a->GetId() < b->GetId() : a->GetScenarioType() < b->GetScenarioType();
    });
    headlessrun::T_RunHash hash;
    for (const C_RTSBaseScenarioObject* o : all) {
        hash.Add(o->GetScenarioType());
        hash.Add(o->GetId());
        hash.Add(o->GetPositionVector());
        hash.Add(o->GetLife());
        hash.Add(o->IsDead());
        if (const C_RTSBuilding* b = dynamic_cast<const C_RTSBuilding*>(o)) {
            hash.Add(b->GetDestructionLevel());
            hash.Add(b->GetOccupantCount());
        }
        if (const C_RTSScenarioElement* e = dynamic_cast<const C_RTSScenarioElement*>(o)) hash.Add(e->IsFallen());
        if (const C_RTSSupplyPoint* s = dynamic_cast<const C_RTSSupplyPoint*>(o)) hash.Add(s->GetOwnerArmy());
    }
    int minesLeft = 0;
    for (const CRTSMine* mine : objects->GetMines())
        if (mine && !mine->IsDead()) {
            ++minesLeft;
            float p[3];
            mine->GetPosition(&p[0], &p[1], &p[2]);
            hash.Add(p);
        }
    hash.Add(minesLeft);
    return hash.value;
}

int ScoRunMinesLeft() {
    int left = 0;
    for (const CRTSMine* mine : RTSObjectManager::GetInstancePtr()->GetMines()) left += mine && !mine->IsDead() ? 1 : 0;
    return left;
}

// The infantry of a side (0 the defenders, 1 the attackers), alive, by id.
std::vector<C_RTSInfantryUnit*> ScoRunSoldiersOf(int army) {
    std::vector<C_RTSInfantryUnit*> soldiers;
    for (C_RTSBaseUnit* unit : RTSObjectManager::GetInstancePtr()->GetUnits())
        if (unit && unit->GetArmyId() == army && !unit->IsDestroyed() && unit->GetLife() > 0.0f)
            if (C_RTSInfantryUnit* soldier = unit->AsInfantryUnit()) soldiers.push_back(soldier);
    std::sort(soldiers.begin(), soldiers.end(),
              [](const C_RTSInfantryUnit* a, const C_RTSInfantryUnit* b) { return a->GetId() < b->GetId(); });
    return soldiers;
}

// The nearest unit of any army to a point, flat distance.
float ScoRunNearestUnit(const vector3<float>& at) {
    float nearest = std::numeric_limits<float>::max();
    for (C_RTSBaseUnit* unit : RTSObjectManager::GetInstancePtr()->GetUnits())
        if (unit && !unit->IsDestroyed()) nearest = std::min(nearest, ScoRunFlatDistance(unit->GetPositionVector(), at));
    return nearest;
}

// The nearest building to a point, flat distance.
float ScoRunNearestBuilding(const vector3<float>& at) {
    float nearest = std::numeric_limits<float>::max();
    for (C_RTSBuilding* b : RTSObjectManager::GetInstancePtr()->GetBuildings())
        if (b) nearest = std::min(nearest, ScoRunFlatDistance(b->GetPositionVector(), at));
    return nearest;
}

void ScoRunReadLoadLine(const std::string& log, T_ScoRunResult* r) {
    const std::string key = "C_Mapa::LoadMapObjects : ";
    for (std::size_t at = log.find(key); at != std::string::npos; at = log.find(key, at + 1)) {
        int units = 0;
        if (std::sscanf(log.c_str() + at + key.size(), "%d unidades, %d edificios, %d elementos, %d arboles; %d fallidos",
                        &units, &r->loggedBuildings, &r->loggedElements, &r->loggedTrees, &r->loggedFailed) == 5)
            return;
    }
}

// A wall knocked over by a blast beside it, whose strength at the wall
// falls between what pushes and what shatters.
void ScoRunKnockOverWall(InfantryBattle& battle, T_ScoRunResult* r) {
    RTSObjectManager* objects = RTSObjectManager::GetInstancePtr();
    C_RTSScenarioElement* wall = nullptr;
    vector3<float> blast{};
    float best = -1.0f;
    int model = -1;
    for (const int m : kScoRunWallModels) {
        for (C_RTSScenarioElement* e : objects->GetScenarioElements())
            if (e && e->GetScenarioType() == SCO_TYPE_SCENARIO_ELEMENT && e->GetModelNumber() == m) model = m;
        if (model >= 0) break;
    }
    for (C_RTSScenarioElement* e : objects->GetScenarioElements()) {
        if (!e || e->GetScenarioType() != SCO_TYPE_SCENARIO_ELEMENT || e->GetModelNumber() != model || e->IsFallen() ||
            e->IsDead())
            continue;
        const T_ScenarioElementMaster* master = e->GetMaster();
        if (!master || !master->derribableVehiculos || !master->destruible) continue;
        float hi[3], lo[3];
        if (!e->GetWorldBounds(hi, lo)) continue;
        const float sx = hi[0] - lo[0], sy = hi[1] - lo[1], sz = hi[2] - lo[2];
        const float size = std::clamp(sx * sy * sz, 2.0f, 6.0f);
        // Damage at the wall (1 - d/R) P 0.04 / size x 30: aim at 6.5, inside (3.33, 10).
        const float share = 6.5f * size / (kScoRunBlastPower * 0.04f * 30.0f);
        const float d = kScoRunBlastRadius * (1.0f - share);
        // Across the wall's short side, on the side away from the buildings.
        const bool alongX = sx >= sz;
        for (const float side : {-1.0f, 1.0f}) {
            vector3<float> p = e->GetPositionVector();
            (alongX ? p.z : p.x) += side * d;
            const float room = std::min(ScoRunNearestBuilding(p), ScoRunNearestUnit(p));
            if (room > best) best = room, wall = e, blast = p;
        }
    }
    if (!wall) {
        r->error = "no wall on the map that a blast pushes over";
        return;
    }
    r->wallId = wall->GetId();
    const std::vector<std::pair<int, int>> standing = wall->GetCells();
    ScoRunBlast(blast.x, blast.z);
    for (int i = 0; i < 40 && !(wall->IsFallen() && !wall->IsFalling()); ++i) battle.Tick();
    r->wallFell = wall->IsFallen() && !wall->IsFalling();
    r->wallDestroyed = wall->IsDead();
    r->wallCellsMoved = wall->GetCells() != standing;
}

// Soldiers of side 0 sent into the house nearest them with room and doors; blasts at its middle
// until it lies at its last level.
void ScoRunBringDownHouse(InfantryBattle& battle, int army, T_ScoRunResult* r) {
    RTSObjectManager* objects = RTSObjectManager::GetInstancePtr();
    std::vector<C_RTSInfantryUnit*> soldiers = ScoRunSoldiersOf(army);
    if (soldiers.size() < 3) {
        r->error = "too few soldiers";
        return;
    }
    C_RTSBuilding* house = nullptr;
    float best = 0.0f;
    for (C_RTSBuilding* b : objects->GetBuildings()) {
        if (!b || b->IsDead() || b->GetCapacity() < 3 || b->GetDestructionLevel() != 2) continue;
        // A door the soldiers can reach (the farmyard's houses stand inside its closed walls).
        if (b->GetDoorToEnter(soldiers[0]->GetPositionVector(), soldiers[0], nullptr, nullptr, nullptr, nullptr) < 0) continue;
        const float d = ScoRunFlatDistance(b->GetPositionVector(), soldiers[0]->GetPositionVector());
        if (!house || d < best) house = b, best = d;
    }
    if (!house) {
        r->error = "no house with both damage models, doors and room";
        return;
    }
    r->houseId = house->GetId();
    // Three riflemen are put down near the house, as a deployment would, and walk in.
    std::vector<C_RTSInfantryUnit*> sent(soldiers.begin(), soldiers.begin() + 3);
    int doorX = 0, doorZ = 0;
    vector3<float> doorPoint{}, normal{};
    house->GetDoorToEnter(sent[0]->GetPositionVector(), sent[0], &doorX, &doorZ, &doorPoint, &normal);
    for (std::size_t i = 0; i < sent.size(); ++i) {
        const float out = 3.0f + 1.5f * static_cast<float>(i);
        vector3<float> near{doorX + 0.5f + normal.x * out, 0.0f, doorZ + 0.5f + normal.z * out};
        near.y = C_Mapa::GetInstancePtr()->GetTerrainHeight(near.x, near.z);
        sent[i]->SetPosition(near);
        sent[i]->Stop();
        sent[i]->StartEnterBuilding(house);
    }
    for (int i = 0; i < 400 && house->GetOccupantCount() < static_cast<int>(sent.size()); ++i) battle.Tick();
    r->houseOccupantsBefore = house->GetOccupantCount();
    const vector3<float> centre = house->GetPositionVector();
    for (; r->houseBlasts < 60 && house->GetDestructionLevel() != 0; ++r->houseBlasts) {
        ScoRunBlast(centre.x, centre.z);
        battle.Tick();
    }
    for (int i = 0; i < 8; ++i) battle.Tick();
    r->houseLevel = house->GetDestructionLevel();
    r->houseDestroyed = house->IsDead();
    r->houseOccupantsAfter = house->GetOccupantCount();
    r->soldiersStillInside = 0;
    for (C_RTSInfantryUnit* s : sent) r->soldiersStillInside += s->IsInBuilding() ? 1 : 0;
}

// A minefield of side 1 laid through the engineers' call on open ground away from everything,
// then blasts at its middle until every mine has gone off.
void ScoRunSetOffMinefield(InfantryBattle& battle, int army, T_ScoRunResult* r) {
    C_Mapa* map = C_Mapa::GetInstancePtr();
    const int nx = map->GetSizeX(), nz = map->GetSizeZ();
    // The first spot, scanning from the map's middle outwards in rings, whose 9 x 9 cells are free.
    auto freeAround = [map](int cx, int cz) {
        for (int x = cx - 4; x <= cx + 4; ++x)
            for (int z = cz - 4; z <= cz + 4; ++z) {
                const T_MapCell* cell = map->GetCell(x, z);
                if (!cell || cell->Has(mapcell::kScenario) || cell->Has(mapcell::kMine) || map->IsUnderWater(x, z))
                    return false;
            }
        return true;
    };
    int cx = -1, cz = -1;
    for (int ring = 0; ring < std::min(nx, nz) / 2 && cx < 0; ring += 4)
        for (int x = nx / 2 - ring; x <= nx / 2 + ring && cx < 0; x += 4)
            for (int z = nz / 2 - ring; z <= nz / 2 + ring && cx < 0; z += 4) {
                const vector3<float> p{x + 0.5f, 0.0f, z + 0.5f};
                if (freeAround(x, z) && ScoRunNearestUnit(p) > 40.0f && ScoRunNearestBuilding(p) > 30.0f) cx = x, cz = z;
            }
    if (cx < 0) {
        r->error = "no open ground for a minefield";
        return;
    }
    for (int i = 0; i < kScoRunMines; ++i) {
        const float x = static_cast<float>(cx + 3 * (i % 3 - 1)) + 0.5f, z = static_cast<float>(cz + 3 * (i / 3 - 1)) + 0.5f;
        if (RTSMines::Lay({x, map->GetTerrainHeight(x, z), z}, army) >= 0) ++r->minesLaid;
    }
    const std::size_t explosionsBefore = C_RTSControl::GetInstancePtr()->GetExplosions().size();
    for (; r->fieldBlasts < 120 && ScoRunMinesLeft() > 0; ++r->fieldBlasts) {
        // A blast every second of battle at the field's middle, until the last mine went up.
        ScoRunBlast(cx + 0.5f, cz + 0.5f);
        for (int t = 0; t < 4; ++t) battle.Tick();
    }
    for (int t = 0; t < 40 && ScoRunMinesLeft() > 0; ++t) battle.Tick();
    r->minesLeft = ScoRunMinesLeft();
    // The test's blasts and the mines' own explosions each reach the units' blast step once; the
    // battle's own shells elsewhere (mortars, guns) are not the field's.
    const std::vector<T_ExplosionRecord>& explosions = C_RTSControl::GetInstancePtr()->GetExplosions();
    int atTheField = 0;
    for (std::size_t i = explosionsBefore; i < explosions.size(); ++i) {
        const float dx = explosions[i].position.x - (cx + 0.5f), dz = explosions[i].position.z - (cz + 0.5f);
        if (dx * dx + dz * dz <= 6.0f * 6.0f) ++atTheField;
    }
    r->mineExplosions = atTheField - r->fieldBlasts;
}

// A soldier of side 1 put down beside the supply point held by side 0 farthest from side 0's
// units, left there until the point changes hands.
void ScoRunCaptureSupplyPoint(InfantryBattle& battle, int holder, int captor, T_ScoRunResult* r) {
    C_RTSSupplyPoint* point = nullptr;
    float best = -1.0f;
    for (C_RTSSpecialControlObject* o : RTSObjectManager::GetInstancePtr()->GetSpecialObjects()) {
        auto* s = dynamic_cast<C_RTSSupplyPoint*>(o);
        if (!s || s->GetOwnerArmy() != holder) continue;
        float nearest = std::numeric_limits<float>::max();
        for (C_RTSInfantryUnit* u : ScoRunSoldiersOf(holder))
            nearest = std::min(nearest, ScoRunFlatDistance(u->GetPositionVector(), s->GetPositionVector()));
        if (nearest > best) best = nearest, point = s;
    }
    if (!point) {
        r->error = "no supply point held by the defenders";
        return;
    }
    r->supplyId = point->GetId();
    r->ownerBefore = point->GetOwnerArmy();
    const std::vector<C_RTSInfantryUnit*> soldiers = ScoRunSoldiersOf(captor);
    if (soldiers.empty()) {
        r->error = "no attacker left";
        return;
    }
    C_RTSInfantryUnit* soldier = soldiers.back();
    vector3<float> at = point->GetPositionVector();
    at.x += 3.0f;
    at.y = C_Mapa::GetInstancePtr()->GetTerrainHeight(at.x, at.z);
    soldier->SetPosition(at);
    // Ordered to the flag pole's foot, and back there whenever he strays.
    vector3<float> foot = point->GetPositionVector();
    foot.z += 2.0f;
    foot.y = C_Mapa::GetInstancePtr()->GetTerrainHeight(foot.x, foot.z);
    soldier->Stop();
    soldier->MoveTo(foot);
    r->captor = soldier->GetArmyId();
    // The table's flag-change time and a little more: 60 s of battle at 250 ms a frame at most.
    for (int i = 0; i < 240 && point->GetOwnerArmy() == holder; ++i) {
        battle.Tick();
        if (i % 20 == 19 && ScoRunFlatDistance(soldier->GetPositionVector(), foot) > 5.0f) soldier->MoveTo(foot);
    }
    for (int i = 0; i < 4; ++i) battle.Tick();
    r->ownerAfter = point->GetOwnerArmy();
}

T_ScoRunResult ScoRunBattle() {
    T_ScoRunResult r;
    infantrybattle::Options options;
    options.gameDir = ZRHAB_GAME_DIR;
    options.map = 0;
    options.soldiersPerSide = kScoRunSoldiers;
    options.render = false;
    options.gameSpeed = 5.0f;
    InfantryBattle battle(options);
    AI::ResetRTSAIConstants();
    AI::ClearEventFilters();
    if (!battle.Start()) {
        r.error = battle.Error();
        return r;
    }
    r.aiPathNumber = AI::RTSAIConstants().INITIAL_PATH_NUMBER;
    r.formationRead = AI::FormationInfoManager::IsCreated() &&
                      AI::FormationInfoManager::GetInstancePtr()->GetFormationInfo(0) != nullptr;
    r.filterRead = AI::UnitEventAccepted(AI::Event::AT_DEST, AI::Goal::GOTO_POS);
    RTSObjectManager* objects = RTSObjectManager::GetInstancePtr();
    for (C_RTSBuilding* o : objects->GetBuildings()) r.buildings += o ? 1 : 0;
    for (C_RTSScenarioElement* o : objects->GetScenarioElements()) r.elements += o ? 1 : 0;
    for (C_RTSTree* o : objects->GetTrees()) r.trees += o ? 1 : 0;
    for (C_RTSSpecialControlObject* o : objects->GetSpecialObjects()) {
        r.specials += o ? 1 : 0;
        r.supplyPoints += dynamic_cast<C_RTSSupplyPoint*>(o) ? 1 : 0;
    }
    ScoRunReadLoadLine(testsupport::ReadFile(battle.LogFile().string()), &r);
    int defenders = -1, attackers = -1;
    for (const T_BattleSide& side : C_RTSControl::GetInstancePtr()->GetSides())
        (side.side == 0 ? defenders : attackers) = side.army;
    ScoRunKnockOverWall(battle, &r);
    if (r.error.empty()) ScoRunBringDownHouse(battle, defenders, &r);
    if (r.error.empty()) ScoRunSetOffMinefield(battle, attackers, &r);
    if (r.error.empty()) ScoRunCaptureSupplyPoint(battle, defenders, attackers, &r);
    r.hash = ScoRunObjectHash();
    std::printf("scenario objects run: %d buildings, %d elements, %d trees, %d special (%d supply); wall %d fell %d; "
                "house %d occupants %d -> %d level %d after %d blasts; mines %d laid, %d left after %d blasts, %d went "
                "up; supply point %d owner %d -> %d; hash %016llx\n",
                r.buildings, r.elements, r.trees, r.specials, r.supplyPoints, r.wallId, r.wallFell, r.houseId,
                r.houseOccupantsBefore, r.houseOccupantsAfter, r.houseLevel, r.houseBlasts, r.minesLaid, r.minesLeft,
                r.fieldBlasts, r.mineExplosions, r.supplyId, r.ownerBefore, r.ownerAfter,
                static_cast<unsigned long long>(r.hash));
    return r;
}

TEST(ScenarioObjectsRunTest, MapZerosObjectsStandFallBurnGoOffAndChangeHandsTheSameInTwoRuns) {
    const T_ScoRunResult first = ScoRunBattle();
    ASSERT_EQ(first.error, "");

    // The battle's load read the AI's tables from the game folder.
    EXPECT_EQ(first.aiPathNumber, 200);
    EXPECT_TRUE(first.formationRead);
    EXPECT_TRUE(first.filterRead);

    // Every object line of the map stands, and the manager holds what the load made.
    EXPECT_EQ(first.loggedFailed, 0);
    EXPECT_GT(first.buildings, 0);
    EXPECT_GT(first.elements, 0);
    EXPECT_GT(first.trees, 0);
    EXPECT_EQ(first.loggedBuildings, first.buildings);
    EXPECT_EQ(first.loggedElements, first.elements + first.specials);
    EXPECT_EQ(first.loggedTrees, first.trees);
    EXPECT_EQ(first.supplyPoints, 2) << "map 0 has two supply points";

    // The wall lies on the ground, whole, on the cells of its lying footprint.
    EXPECT_TRUE(first.wallFell);
    EXPECT_FALSE(first.wallDestroyed);
    EXPECT_TRUE(first.wallCellsMoved);

    // The house went down to its last level with its soldiers thrown out.
    EXPECT_EQ(first.houseOccupantsBefore, 3);
    EXPECT_EQ(first.houseLevel, 0);
    EXPECT_TRUE(first.houseDestroyed);
    EXPECT_EQ(first.houseOccupantsAfter, 0);
    EXPECT_EQ(first.soldiersStillInside, 0);

    // Every mine of the field went up, each with its own explosion.
    EXPECT_EQ(first.minesLaid, kScoRunMines);
    EXPECT_EQ(first.minesLeft, 0);
    EXPECT_EQ(first.mineExplosions, kScoRunMines);

    // The supply point changed hands to the soldier's army.
    EXPECT_NE(first.ownerBefore, first.captor);
    EXPECT_EQ(first.ownerAfter, first.captor);

    const T_ScoRunResult second = ScoRunBattle();
    ASSERT_EQ(second.error, "");
    EXPECT_EQ(second.hash, first.hash) << "two runs leave every object in one state";
}

}  // namespace

