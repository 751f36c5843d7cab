/*
 * Checks what armies do to a territory: where they stand, how they are listed, when they take it
 * from its owner and who is told. An entering army gets a square from the first list, and once
 * that is full from a second list made on demand. UpdateArmyPresence then settles ownership from
 * the armies listed, so the tests station armies and set relations before calling it. The last
 * tests cover the search for territories within a number of steps and the question whether an
 * enemy army is present.
 */
#include <cmath>

#include "Manager/TerritorySideSupport.h"

namespace {

class TerritoryArmiesTest : public TerritorySideTest {};

TEST_F(TerritoryArmiesTest, TenArmiesOnFourSquares) {
    C_MANTerritory& land = world.Territory(1, 3);
    // Four squares on the unit sphere, far enough apart that no second-list square merges.
    for (int i = 0; i < 4; ++i) {
        // x takes -0.45, -0.15, 0.15 and 0.45. With y at 0.1, whose square is the 0.01 below, z is
        // chosen to make the length exactly 1.
        const float x = 0.3f * static_cast<float>(i) - 0.45f;
        land.GetData()->squares.emplace_back(vector3<float>{x, 0.1f, std::sqrt(1.0f - x * x - 0.01f)}, false);
    }
    const vector3<float> point{0.0f, 0.0f, 1.0f};
    std::vector<std::shared_ptr<CMANArmy>> armies;
    // All ten armies aim at the same point. The first four fill the first list and must not create
    // the second; the fifth finds no free square and brings it into being.
    for (int i = 0; i < 10; ++i) {
        armies.push_back(world.Army(3, 1.0f));
        ASSERT_TRUE(land.PlaceArmyInSquare(armies.back().get(), point)) << i;
        if (i == 3) {
            EXPECT_TRUE(land.AreAllSquaresOccupied());
        }
        if (i < 4) {
            EXPECT_TRUE(land.GetData()->moreSquares.empty());
        }
    }
    const auto& more = land.GetData()->moreSquares;
    // Four squares yield sixteen in the second list. Ten armies less the four in the first list
    // leave six occupied.
    EXPECT_EQ(more.size(), 16u);
    EXPECT_EQ(std::count_if(more.begin(), more.end(), [](const square& s) { return s.m_occupied; }), 6);
    for (const square& s : more)  // still on the sphere of radius 1
        EXPECT_NEAR(std::sqrt(s.m_position.x * s.m_position.x + s.m_position.y * s.m_position.y +
                              s.m_position.z * s.m_position.z), 1.0f, 1e-4f);
    // The fifth took the second-list square nearest the point.
    const auto nearest = std::min_element(more.begin(), more.end(), [&](const square& a, const square& b) {
        // Squared distance orders the squares just as distance does, so no root is needed.
        auto d = [&](const square& s) {
            const float dx = s.m_position.x - point.x, dy = s.m_position.y - point.y, dz = s.m_position.z - point.z;
            return dx * dx + dy * dy + dz * dz;
        };
        return d(a) < d(b);
    });
    EXPECT_TRUE(nearest->m_occupied);
    // An unforced entry into a full first list is refused; a forced one is taken.
    auto late = world.Army(3, 1.0f);
    // -1 means no ordered territory, so the refusal below comes from the full squares and not from
    // an order to go elsewhere.
    late->SetDestination(-1);
    EXPECT_FALSE(land.AddArmy(late, point, false));
    EXPECT_TRUE(land.AddArmy(late, point, true));
    EXPECT_TRUE(land.HasArmy(late));
}

TEST_F(TerritoryArmiesTest, EnteringArmyLeavesItsOldTerritoryAndListIsById) {
    C_MANTerritory& from = world.Territory(1, 3, false, {2});
    C_MANTerritory& to = world.Territory(2, 3, false, {1});
    AddSquares(from, 4);
    AddSquares(to, 4);
    auto low = world.Army(3, 1.0f);
    auto high = world.Army(3, 1.0f);
    // The later army, with the higher id, enters first, so a list kept by arrival would come out
    // the wrong way round.
    for (const auto& army : {high, low}) {
        army->SetDestination(-1);
        ASSERT_TRUE(from.AddArmy(army, *from.GetCenter(), false));
    }
    ASSERT_EQ(from.GetTempUnits().size(), 2u);
    EXPECT_EQ(from.GetTempUnits()[0].lock(), low);  // ordered by id, not by arrival
    EXPECT_EQ(high->GetListedTerritId(), 1);
    // A move ordered into the neighbour: the mover sets the order territory.
    high->SetDestination(2);
    ASSERT_TRUE(to.AddArmy(high, *to.GetCenter(), false));
    // Entering the new territory is enough to leave the old one; the caller does not remove the
    // army itself. The old id is kept as the previous one.
    EXPECT_FALSE(from.HasArmy(high));
    EXPECT_TRUE(to.HasArmy(high));
    EXPECT_EQ(high->GetPreviousListedTerritId(), 1);
    EXPECT_EQ(high->GetListedTerritId(), 2);
    // Entering twice keeps one entry.
    ASSERT_TRUE(to.AddArmy(high, *to.GetCenter(), false));
    EXPECT_EQ(to.GetTempUnits().size(), 1u);
}

TEST_F(TerritoryArmiesTest, ConquestByPresence) {
    struct Case {
        EMANArmyKind hostileKind;
        bool friendlyPresent;
        bool hostileDeleted;  // lost (a beaten army with nowhere to go), still listed until the purge
        bool taken;
    } const cases[] = {
        {EMANArmyKind::Land, false, false, true},
        {EMANArmyKind::Land, true, false, true},
        {EMANArmyKind::Air, false, false, true},
        {EMANArmyKind::Air, true, false, false},
        {EMANArmyKind::Spy, false, false, false},
        {EMANArmyKind::Land, false, true, false},
        {EMANArmyKind::Air, false, true, false},
    };
    for (const Case& c : cases) {
        // Packs the row into one number: kind times 100, plus 10 if a friendly army is present,
        // plus 1 if the hostile one is deleted.
        SCOPED_TRACE(static_cast<int>(c.hostileKind) * 100 + c.friendlyPresent * 10 + c.hostileDeleted);
        QueryWorld local;
        C_MANTerritory& land = local.Territory(1, 3);
        BuildingRecord(1, 10);
        Faction(3, 100.0f);
        // Something under construction, because a conquest must empty the queue and a failed one
        // must leave it.
        land.AddBuildingToConstructionList(1, 3, "b", 0.0f);
        land.SetAffinity(0, 0);
        auto hostile = local.Army(0, 10.0f, c.hostileKind);
        // State 3 is what makes nation 0 hostile to the owner.
        CMANFactionManager::GetInstancePtr()->SetRelationState(3, 0, 3);
        QueryWorld::Station(land, {hostile});
        // A defender holds the territory against an air army but not against a land army. A spy
        // takes nothing even when the territory is empty.
        if (c.friendlyPresent) QueryWorld::Station(land, {local.Army(3, 50.0f)});
        // The army is still in the territory's list at this point, so UpdateArmyPresence has to
        // pass over deleted entries by itself.
        if (c.hostileDeleted) CMANArmyManager::GetInstancePtr()->DeleteArmy(hostile.get());
        land.UpdateArmyPresence();
        EXPECT_EQ(land.GetOwner(), c.taken ? 0 : 3);
        EXPECT_EQ(land.GetBuildingQueue().empty(), c.taken);
        EXPECT_EQ(land.GetAffinity(0), c.taken ? -40 : 0);  // not its original nation
        // Reports presence, not conquest: it is true with a defender there too, and false once the
        // land army is deleted.
        EXPECT_EQ(land.IsHostileLandArmyPresent(), c.hostileKind == EMANArmyKind::Land && !c.hostileDeleted);
        // Purged while this row's world still exists, so no deleted army is left for the next row.
        if (c.hostileDeleted) CMANArmyManager::GetInstancePtr()->PurgeDeletedArmies();
    }
}

TEST_F(TerritoryArmiesTest, ConquestTellsThePlayer) {
    // player, owner (original 3), conqueror, capital monument, expected lines
    struct Case {
        int player;
        int conqueror;
        bool capital;
        std::vector<std::string> expected;
    } const cases[] = {
        {0, 0, true, {"news 3 3 -1", "advisor 21096 101 -1"}},
        {3, 0, true, {"advisor 21046 012 -1"}},
        {3, 0, false, {"advisor 21097 102 -1"}},
        {5, 0, false, {}},
    };
    // What is reported depends on the player's part. As conqueror he gets news and an advisor
    // line, as the losing owner one advisor line that differs when the capital falls, and as a
    // bystander nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.player * 10 + c.capital);
        QueryWorld local;
        RecordingTerritoryEvents events;
        C_MANTerritory& land = local.Territory(1, 3);
        local.Territory(2, 3);  // the old owner keeps another territory: no fallen-nation news
        if (c.capital) TerritoryQueryTestAccess::AddBuilding(land, 25);
        QueryWorld::Station(land, {local.Army(c.conqueror, 10.0f)});
        CMANFactionManager::GetInstancePtr()->SetRelationState(3, c.conqueror, 3);
        CMANFactionManager::GetInstancePtr()->SetPlayerFactionIndex(c.player);
        land.UpdateArmyPresence();
        EXPECT_EQ(land.GetOwner(), c.conqueror);
        EXPECT_EQ(events.lines, c.expected);
    }
}

TEST_F(TerritoryArmiesTest, TerritoriesInRange) {
    world.Territory(1, 3, false, {3, 2, 0, 601});  // ids outside 1..600 name no territory
    world.Territory(2, 3, false, {1, 4});
    world.Territory(3, 3, false, {1});
    world.Territory(4, 3, false, {2, 5});
    world.Territory(5, 3, false, {4});
    C_MANTerritory& start = *CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(1);
    struct Case {
        int steps;
        std::vector<std::int32_t> expected;
    } const cases[] = {
        {-1, {2, 3}}, {0, {2, 3}}, {1, {2, 3}}, {2, {1, 2, 3, 4}}, {3, {1, 2, 3, 4, 5}},
    };
    // Fewer than one step counts as one. The start is not among its direct neighbours, but two
    // steps lead back to it, so it appears from 2 on, together with 4 by way of 2. The third step
    // adds 5 by way of 4.
    for (const Case& c : cases) {
        // The 99 must be gone afterwards: the call replaces the list instead of adding to it.
        std::vector<std::int32_t> ids = {99};
        start.CollectTerritoriesInRange(c.steps, ids);
        EXPECT_EQ(ids, c.expected) << c.steps;
    }
}

TEST_F(TerritoryArmiesTest, EnemyArmyNeedsRelationState3AndNoSpy) {
    C_MANTerritory& land = world.Territory(1, 3);
    Faction(4, 0.0f);
    CMANFactionManager::GetInstancePtr()->SetRelationState(3, 4, 3);
    auto spy = world.Army(4, 1.0f, EMANArmyKind::Spy);
    auto neutral = world.Army(5, 1.0f);
    // Neither counts: the spy's nation is in state 3 but spies are ignored, and nation 5 has no
    // such relation.
    QueryWorld::Station(land, {spy, neutral});
    EXPECT_FALSE(land.HasEnemyArmy(3));
    // Joins the two already there, so the answer turns on this army alone.
    QueryWorld::Station(land, {world.Army(4, 1.0f)});
    EXPECT_TRUE(land.HasEnemyArmy(3));
}

}  // namespace
