/*
 * Checks what a territory answers about the armies standing in it: the strongest one, the
 * occupying nation, summed potential, spies, heroes, ships and air attacks, and how entries leave
 * its lists. A test takes territories and armies from a QueryWorld, puts the armies in place with
 * Station or by filling GetTempUnits by hand, and then compares the answers. The territory keeps
 * weak entries in two lists, GetUnits and GetTempUnits, so an army can die while its entry
 * remains; some queries remove such entries as they walk. Relations between nations live in the
 * faction manager singleton, and several answers depend on them, so they are set before the query.
 */
#include <gtest/gtest.h>

#include "Manager/TerritoryQueriesSupport.h"
#include "Services/Log.h"

namespace {

using Kind = EMANArmyKind;

// GoogleTest builds a new fixture object for each test, so every test begins with its own
// QueryWorld. Members are initialised in declaration order: the world exists before the faction
// manager pointer is fetched.
class TerritoryArmyQueriesTest : public ::testing::Test {
protected:
    QueryWorld world;
    // A plain pointer to the singleton, not owned here.
    CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
};

// Both contenders have potential 40, and they are stationed in both orders. A scan that let the
// first or the last of two equals win would pass one order and fail the other.
TEST_F(TerritoryArmyQueriesTest, FindStrongestArmyTiesGoToTheHigherId) {
    C_MANTerritory& land = world.Territory(1, 3);
    // Ids follow creation order in nation 3's block (750 up): 750..756 are filler (not stationed)
    // so the two contenders get ids 757 and 762.
    std::vector<std::shared_ptr<CMANArmy>> filler;
    for (int i = 0; i < 7; ++i) filler.push_back(world.Army(3, 1.0f));
    auto seven = world.Army(3, 40.0f);
    // These four take ids 758 to 761, so the next army gets 762.
    for (int i = 0; i < 4; ++i) filler.push_back(world.Army(3, 1.0f));
    auto twelve = world.Army(3, 40.0f);
    // ASSERT stops the test here if the ids differ, because the tie checks below mean nothing
    // without known ids.
    ASSERT_EQ(seven->GetIdArmy(), 757);
    ASSERT_EQ(twelve->GetIdArmy(), 762);
    QueryWorld::Station(land, {twelve, seven});
    EXPECT_EQ(land.FindStrongestArmy(3, false, false, false), twelve.get());
    // Emptying GetUnits first puts seven at the front of that list instead of behind the earlier
    // pair.
    land.GetUnits().clear();
    QueryWorld::Station(land, {seven, twelve});
    EXPECT_EQ(land.FindStrongestArmy(3, false, false, false), twelve.get());
}

// Gives each unsuitable army more potential than the expected one wherever possible, so a missing
// filter shows up as a wrong winner.
TEST_F(TerritoryArmyQueriesTest, FindStrongestArmyCandidates) {
    C_MANTerritory& land = world.Territory(1, 3);
    auto zero = world.Army(3, 0.0f);
    QueryWorld::Station(land, {zero});
    EXPECT_EQ(land.FindStrongestArmy(3, false, false, false), nullptr);  // nothing beats 0

    auto unplaced = world.Army(3, 90.0f);
    unplaced->SetPlaced(false);
    // The fourth argument is the number of units, so this army exists but has none.
    auto empty = world.Army(3, 0.0f, Kind::Land, 0);
    // Sixteen units leave no room for another. This army wins with 80 until needRoom is set, and
    // then the answer drops to plain with 10.
    auto full = world.Army(3, 80.0f, Kind::Land, 16);
    // The spy, hero and bomber armies all have 70, above plain's 10, yet plain wins when room is
    // needed. They are left out by kind, not by potential.
    auto spy = world.Army(3, 70.0f, Kind::Spy);
    auto hero = world.Army(3, 70.0f, Kind::Vorodan);
    auto bombers = world.Army(3, 70.0f, Kind::Bomb);
    auto air = world.Army(3, 60.0f, Kind::Air);
    auto naval = world.Army(3, 50.0f, Kind::Naval);
    // The highest potential of all, 95, but of nation 4. It would win each search if the nation
    // were not compared.
    auto foreign = world.Army(4, 95.0f);
    auto plain = world.Army(3, 10.0f);
    QueryWorld::Station(land, {unplaced, empty, full, spy, hero, bombers, air, naval, foreign, plain});
    // The air and naval flags select a kind and do not widen the search. With both false, the air
    // army of 60 still loses to plain's 10 in the needRoom row; with both true nothing fits, since
    // no army is of both kinds.
    struct Case {
        bool air, naval, needRoom;
        CMANArmy* expected;
    } const cases[] = {
        {false, false, false, full.get()},
        {false, false, true, plain.get()},
        {true, false, false, air.get()},
        {false, true, false, naval.get()},
        {true, true, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.air << c.naval << c.needRoom);
        EXPECT_EQ(land.FindStrongestArmy(3, c.air, c.naval, c.needRoom), c.expected);
    }
    // The entry was stationed while the army lived. Once it is dead the search passes over it, and
    // plain's 10 is the best that remains; the unplaced army's 90 still does not count.
    world.Kill(full);
    EXPECT_EQ(land.FindStrongestArmy(3, false, false, false), plain.get());
}

// The owner is nation 0, and -1 means that nobody occupies the land. An air army cannot occupy
// alone, but beside a hostile land army its nation is the answer, whichever of the two comes first
// in the list.
TEST_F(TerritoryArmyQueriesTest, OccupyingNationLetsAnAirArmyOverride) {
    factions->CreateFaction(0);
    struct Army {
        int nation;
        float potential;
        Kind kind;
    };
    // Among land armies the highest potential decides: 30, 50 and 40 give nation 6. A land army of
    // potential 0 still occupies, unlike in FindStrongestArmy, where 0 never wins. The owner's own
    // army, spies, heroes and a nation in state 0 all leave the result at -1.
    struct Case {
        const char* name;
        std::vector<Army> armies;
        int expected;
    } const cases[] = {
        {"empty", {}, -1},
        {"air only", {{2, 90.0f, Kind::Air}}, -1},
        {"air then land", {{2, 90.0f, Kind::Air}, {5, 30.0f, Kind::Land}}, 2},
        {"land then air", {{5, 30.0f, Kind::Land}, {2, 90.0f, Kind::Air}}, 2},
        {"strongest land", {{5, 30.0f, Kind::Land}, {6, 50.0f, Kind::Land}, {4, 40.0f, Kind::Land}}, 6},
        {"land of potential 0", {{5, 0.0f, Kind::Land}}, 5},
        {"owner's own army", {{0, 30.0f, Kind::Land}}, -1},
        {"spy and hero", {{5, 30.0f, Kind::Spy}, {6, 30.0f, Kind::Vorodan}}, -1},
        {"friend in state 0", {{1, 30.0f, Kind::Land}}, -1},
    };
    factions->SetRelationState(0, 1, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row has a world of its own that ends with the loop body. The faction manager is
        // fetched again after it is built, instead of going through the fixture's pointer.
        QueryWorld local;
        CMANFactionManager::GetInstancePtr()->SetRelationState(0, 1, 0);
        // A relation counts only between two existing factions.
        CMANFactionManager::GetInstancePtr()->CreateFaction(1);
        C_MANTerritory& land = local.Territory(1, 0);
        for (const Army& a : c.armies) {
            auto army = local.Army(a.nation, a.potential, a.kind);
            // Only GetTempUnits is filled, so the answer has to come from that list. The local
            // shared pointer ends with this pass and the entry is weak, so the army must have
            // another owner to be alive at the query.
            land.GetTempUnits().push_back(army);
        }
        // A new army's faction is created with its relations by rigor: the others are at war
        // with the owner here.
        for (int nation : {2, 4, 5, 6}) {
            // Nation 1 is missing from this loop on purpose of the "friend in state 0" row: it has
            // to keep state 0. Both directions are written, so the result does not hang on which
            // side the query reads.
            CMANFactionManager::GetInstancePtr()->SetRelationState(0, nation, 3);
            CMANFactionManager::GetInstancePtr()->SetRelationState(nation, 0, 3);
            // Without the right of passage a bloc partner starts with.
            CMANFactionManager::GetInstancePtr()->SetTreaty(0, nation, false);
            CMANFactionManager::GetInstancePtr()->SetTreaty(nation, 0, false);
        }
        EXPECT_EQ(land.GetOccupyingNation(), c.expected);
    }
}

// Three of the passed-over armies have potential 99 against 5 for the one that counts. Unsuitable
// armies must therefore be dropped before potentials are compared, not after.
TEST_F(TerritoryArmyQueriesTest, OccupyingNationSkipsDeadUnplacedEmptyAndGroundedArmies) {
    C_MANTerritory& land = world.Territory(1, 0);
    auto dead = world.Army(7, 99.0f);
    auto unplaced = world.Army(8, 99.0f);
    unplaced->SetPlaced(false);
    auto empty = world.Army(9, 0.0f, Kind::Land, 0);
    auto grounded = world.Army(10, 99.0f, Kind::Air);
    // An air army with the no-landing flag does not override the land army, although a plain air
    // army would, as the test above shows.
    grounded->SetNoLandingFlag(true);
    auto weak = world.Army(11, 5.0f);
    QueryWorld::Station(land, {dead, unplaced, empty, grounded, weak});
    // Killed after stationing, so that the territory really holds a dead entry.
    world.Kill(dead);
    EXPECT_EQ(land.GetOccupyingNation(), 11);
    C_MANTerritory& sea = world.Territory(2, 46, true);
    // The same army that gives 11 on the land gives no occupier in this sea territory.
    QueryWorld::Station(sea, {weak});
    EXPECT_EQ(sea.GetOccupyingNation(), -1);
}

// Summing potential also tidies the list: a dead entry is erased and logged when a sum meets it.
// The query therefore changes the territory, and a size or index taken before the call may no
// longer hold after it.
TEST_F(TerritoryArmyQueriesTest, PotentialSumsDropDeadEntriesWithOneLogLineEach) {
    C_MANTerritory& land = world.Territory(12, 1);
    auto a = world.Army(1, 10.0f);
    auto spy = world.Army(1, 5.0f, Kind::Spy);
    auto b = world.Army(2, 20.0f);
    auto dead = world.Army(2, 100.0f);
    QueryWorld::Station(land, {a, spy, b, dead});
    world.Kill(dead);
    C_Log* log = C_Log::GetInstancePtr();
    // Log lines are counted from this base, because the log is shared and may already hold lines.
    const int normal = log->GetNormalCount();
    // Nations are not told apart here: 10 + 20 = 30. The spy's 5 is added only with true, which
    // gives 35 below, and the dead army's 100 never counts.
    EXPECT_FLOAT_EQ(land.GetArmiesPotencial(false), 30.0f);
    EXPECT_EQ(log->GetNormalCount(), normal + 1);
    EXPECT_EQ(land.GetUnits().size(), 3u);
    EXPECT_FLOAT_EQ(land.GetArmiesPotencial(true), 35.0f);
    // The first sum already erased the dead entry, so the second one finds nothing to log.
    EXPECT_EQ(log->GetNormalCount(), normal + 1);

    // Two dead entries in a row: both go, the walk goes on with the entry that moved up.
    auto c = world.Army(1, 1.0f);
    auto d1 = world.Army(1, 1.0f);
    auto d2 = world.Army(1, 1.0f);
    land.GetUnits().clear();
    QueryWorld::Station(land, {d1, d2, c, spy});
    // Emptied after stationing, so the entries remain in GetUnits alone and the sum below works on
    // that list.
    land.GetTempUnits().clear();
    // Deleting an army sets its units' life to 0, which logs a line per unit.
    const int beforeKills = log->GetNormalCount();
    world.Kill(d1);
    world.Kill(d2);
    // Lines written by the kills are measured apart, so that the last count can be split into kill
    // lines and clean-up lines.
    const int killLines = log->GetNormalCount() - beforeKills;
    // The user sum covers the armies of the player's nation, so the index has to be set first.
    // Nation 1 then has c with 1 and the spy with 5, together 6.
    factions->SetPlayerFactionIndex(1);
    EXPECT_FLOAT_EQ(land.GetUserArmiesPotencial(), 6.0f);  // spies of the player count
    // One line from the first dead entry and two from d1 and d2 make the 3.
    EXPECT_EQ(log->GetNormalCount(), normal + 3 + killLines);
    EXPECT_EQ(land.GetUnits().size(), 2u);
    // Erasing keeps the order. Filling the gaps from the end of d1, d2, c, spy would have put the
    // spy in front.
    EXPECT_EQ(land.GetUnits()[0].lock(), c);
}

// Only the owner's armies that are not spies enter the statistics: a and b, with 10 + 20 = 30. The
// spy of nation 4 and the army of nation 5 stay out.
TEST_F(TerritoryArmyQueriesTest, OwnerArmiesStats) {
    C_MANTerritory& land = world.Territory(1, 4);
    auto a = world.Army(4, 10.0f, Kind::Land, 2);
    a->GetUnit(0)->SetExperience(350.0f);  // level 3
    // A level is a full hundred of experience: 350 gives 3 and 120 gives 1. The army's level is
    // the mean of its units, (3 + 1) / 2 = 2.
    a->GetUnit(1)->SetExperience(120.0f);  // level 1 -> army level 2
    auto b = world.Army(4, 20.0f);
    b->GetUnit(0)->SetExperience(560.0f);  // level 5
    auto spy = world.Army(4, 7.0f, Kind::Spy);
    auto other = world.Army(5, 9.0f);
    QueryWorld::Station(land, {a, b, spy, other});
    // Starting at -1 shows that the call writes all three results.
    int count = -1, level = -1;
    float potential = -1.0f;
    land.GetOwnerArmiesStats(count, potential, level);
    EXPECT_EQ(count, 2);
    EXPECT_FLOAT_EQ(potential, 30.0f);
    // Integer division: 7 / 2 is cut to 3.
    EXPECT_EQ(level, 3);  // (2 + 5) / 2
    EXPECT_FLOAT_EQ(land.GetOwnerArmiesPower(), 30.0f);
    // Unlike the statistics, this counts the units of every army here: 2 of a and 1 each of b, the
    // spy and the foreign army.
    EXPECT_EQ(land.GetNumUnits(), 5);
    C_MANTerritory& empty = world.Territory(2, 4);
    // The variables still hold the results of the first territory, so the zeros prove that they
    // are overwritten. With no armies the mean level is 0, not a division by zero.
    empty.GetOwnerArmiesStats(count, potential, level);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(level, 0);
}

// A friend is a nation in relation state 0. Nation 2 has no spy here but finds nation 3's when
// friends are included; nation 4 is in state 1 with both spies' nations and finds none.
TEST_F(TerritoryArmyQueriesTest, SpiesAndHeroes) {
    C_MANTerritory& land = world.Territory(1, 4);
    factions->SetRelationState(2, 3, 0);
    factions->CreateFaction(3);
    // The owner starts allied with its bloc; here it is not the spies' friend.
    factions->SetRelationState(4, 3, 1);
    factions->SetRelationState(4, 5, 1);
    auto spy3 = world.Army(3, 1.0f, Kind::Spy);
    spy3->GetUnit(0)->SetExperience(250.0f);
    auto spy5 = world.Army(5, 1.0f, Kind::Spy);
    // This order sets spy5 apart from spy3 in the second count and in the clearing of targets
    // below.
    spy5->SetOrder(14, 1);
    spy5->GetUnit(0)->SetExperience(100.0f);
    auto hero = world.Army(6, 1.0f, Kind::Vorodan);
    auto hero2 = world.Army(7, 1.0f, Kind::Vorodan);
    QueryWorld::Station(land, {spy3, spy5, hero, hero2});
    struct Case {
        int nation;
        bool withFriends, expected;
    } const cases[] = {{3, false, true}, {2, false, false}, {2, true, true}, {4, true, false}, {5, false, true}};
    for (const Case& c : cases) EXPECT_EQ(land.HasSpyOfNation(c.nation, c.withFriends), c.expected) << c.nation;
    int count = 0, levels = 0;
    land.CountSpies(count, levels, false);
    EXPECT_EQ(count, 2);
    // Levels are added up, not averaged: 250 experience gives 2 and 100 gives 1.
    EXPECT_EQ(levels, 3);
    // With true a single spy of level 1 remains. That is spy5, the one with order 14, since spy3
    // would have brought level 2.
    land.CountSpies(count, levels, true);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(levels, 1);
    // Two hero armies stand here, and the one stationed first is returned.
    EXPECT_EQ(land.GetVorodanArmy(), hero);

    CMANBaseUnit* target = hero->GetUnit(0);
    spy3->SetOrder(2, 9);
    spy3->SetSpyTarget(target);
    // Only a spy aimed at this unit loses its order. spy3 goes back to order 0, while spy5, which
    // was given no target, keeps 14.
    land.ClearSpyTargets(target);
    EXPECT_EQ(spy3->GetOrder(), 0);
    EXPECT_EQ(spy5->GetOrder(), 14);
}

// The second argument leaves air armies out: with false the air army's 50 wins, with true the land
// army's 30.
TEST_F(TerritoryArmyQueriesTest, StrongestArmyOfANation) {
    C_MANTerritory& land = world.Territory(1, 4);
    auto a = world.Army(2, 30.0f);
    auto air = world.Army(2, 50.0f, Kind::Air);
    QueryWorld::Station(land, {a, air});
    EXPECT_EQ(land.GetStrongestArmy(2, false), air);
    EXPECT_EQ(land.GetStrongestArmy(2, true), a);
    EXPECT_EQ(land.GetStrongestArmy(3, false), nullptr);
    // With 60 the hero beats both others. The kind is checked only on the winner, so the result is
    // null and does not fall back to the air army with 50.
    auto hero = world.Army(2, 60.0f, Kind::Vorodan);
    QueryWorld::Station(land, {hero});
    EXPECT_EQ(land.GetStrongestArmy(2, false), nullptr);  // the winner is a hero army
}

// The argument is the nation that asks, and the relation is looked up from its side. Nation 0 is
// given states 1, 2, 3 and 3 towards nations 1 to 4, so each query has its own matching army.
TEST_F(TerritoryArmyQueriesTest, NationsPresent) {
    C_MANTerritory& land = world.Territory(1, 0);
    for (int n : {1, 2, 3, 4}) factions->CreateFaction(n);
    factions->SetRelationState(0, 1, 1);
    factions->SetRelationState(0, 2, 2);
    factions->SetRelationState(0, 3, 3);
    factions->SetRelationState(0, 4, 3);
    // Registers the unit records that the naval armies below refer to by id in their last
    // argument, one submarine and one other ship.
    QueryWorld::UnitRecord(501, CMANBaseUnit::kUnitClassNaval, CMANBaseUnit::kUnitTypeSubmarine);
    QueryWorld::UnitRecord(502, CMANBaseUnit::kUnitClassNaval, 1);
    auto army1 = world.Army(1, 1.0f);
    auto army2 = world.Army(2, 1.0f);
    auto enemyAir = world.Army(3, 1.0f, Kind::Air);
    QueryWorld::Station(land, {army1, army2, enemyAir});
    EXPECT_TRUE(land.HasArmyInRelationState1(0));
    EXPECT_TRUE(land.HasArmyInRelationState2(0));
    EXPECT_FALSE(land.HasArmyInRelationState1(1));
    EXPECT_FALSE(land.HasEnemyLandArmy(0));  // the only enemy flies
    auto enemySub = world.Army(4, 1.0f, Kind::Naval, 1, 501);
    QueryWorld::Station(land, {enemySub});
    // A naval army counts as well; it was the air army that did not.
    EXPECT_TRUE(land.HasEnemyLandArmy(0));
    EXPECT_FALSE(land.HasEnemyNavalUnits(0));  // a submarine does not count
    // Nation 3 was already here with its air army, so it is the ship that turns the naval answer
    // to true.
    auto enemyShip = world.Army(3, 1.0f, Kind::Naval, 1, 502);
    QueryWorld::Station(land, {enemyShip});
    EXPECT_TRUE(land.HasEnemyNavalUnits(0));
    EXPECT_FALSE(land.HasEnemyNavalUnits(9));  // no faction object
}

// Here a dead entry is overwritten by the last one and the list shortened, so the order changes,
// unlike in the potential sums. No index into GetTempUnits may be kept across this query.
TEST_F(TerritoryArmyQueriesTest, ArmyOfNationDropsDeadEntriesByMovingTheLastIn) {
    C_MANTerritory& land = world.Territory(1, 0);
    auto d1 = world.Army(5, 1.0f);
    auto spy = world.Army(5, 1.0f, Kind::Spy);
    auto d2 = world.Army(6, 1.0f);
    auto a = world.Army(7, 1.0f);
    auto b = world.Army(8, 1.0f);
    land.GetTempUnits() = {d1, spy, d2, a, b};
    world.Kill(d1);
    world.Kill(d2);
    // Nation 5 has only a dead army and a spy, so nothing ends the walk early and it meets both
    // dead entries.
    EXPECT_FALSE(land.HasArmyOfNation(5));  // spies do not count
    // d1's place took b, d2's place took a: b, spy, a.
    ASSERT_EQ(land.GetTempUnits().size(), 3u);
    EXPECT_EQ(land.GetTempUnits()[0].lock(), b);
    EXPECT_EQ(land.GetTempUnits()[1].lock(), spy);
    EXPECT_EQ(land.GetTempUnits()[2].lock(), a);
    EXPECT_TRUE(land.HasArmyOfNation(7));
    EXPECT_TRUE(land.HasArmy(a));
    EXPECT_FALSE(land.HasArmy(nullptr));
}

// Landing at sea needs the nation's own carrier; a troopship does not do.
TEST_F(TerritoryArmyQueriesTest, CarriersTroopshipsAndLanding) {
    QueryWorld::UnitRecord(600, CMANBaseUnit::kUnitClassNaval, CMANBaseUnit::kUnitTypeAircraftCarrier);
    QueryWorld::UnitRecord(601, CMANBaseUnit::kUnitClassNaval, CMANBaseUnit::kUnitTypeTroopship);
    C_MANTerritory& sea = world.Territory(2, 46, true);
    C_MANTerritory& land = world.Territory(3, 1);
    auto carrier = world.Army(1, 1.0f, Kind::Naval, 1, 600);
    auto troops = world.Army(2, 1.0f, Kind::Naval, 1, 601);
    QueryWorld::Station(sea, {carrier, troops});
    // The same two armies go into the land territory too, so the only difference between the rows
    // for nation 1 is the kind of territory.
    QueryWorld::Station(land, {carrier, troops});
    struct Case {
        C_MANTerritory* territory;
        int nation;
        bool carrier, troopship, landing;
    } const cases[] = {
        {&sea, 1, true, false, true},
        {&sea, 2, false, true, false},
        {&land, 1, false, false, false},  // only a sea territory holds carriers
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nation);
        EXPECT_EQ(c.territory->HasAircraftCarrier(c.nation), c.carrier);
        EXPECT_EQ(c.territory->HasTroopship(c.nation), c.troopship);
        EXPECT_EQ(c.territory->CanLandAirUnits(c.nation), c.landing);
    }
    // Building 11 opens the land to air units without a carrier, here even for nation 5, which has
    // no army in the territory.
    TerritoryQueryTestAccess::AddBuilding(land, 11);
    EXPECT_TRUE(land.CanLandAirUnits(5));
}

// An air army may attack land whose owner is neither its own nation, nor in state 0 with it, nor
// bound to it by treaty, provided that the path fits its range. At sea the targets are enemy
// ships.
TEST_F(TerritoryArmyQueriesTest, AirArmyAttack) {
    for (int n : {0, 1, 2, 3, 4}) factions->CreateFaction(n);
    factions->SetRelationState(0, 2, 0);
    // Factions start allied with their bloc; nation 1 is made a non-ally here.
    factions->SetRelationState(0, 1, 1);
    factions->SetRelationState(1, 0, 1);
    factions->SetTreaty(1, 0, false);  // nor the right of passage of the bloc
    factions->SetTreaty(3, 0, true);
    QueryWorld::UnitRecord(602, CMANBaseUnit::kUnitClassNaval, 1);
    C_MANTerritory& land = world.Territory(1, 0);
    C_MANTerritory& sea = world.Territory(2, 0, true);
    auto own = world.Army(0, 1.0f, Kind::Air);
    auto friendly = world.Army(2, 1.0f, Kind::Air);
    auto treaty = world.Army(3, 1.0f, Kind::Air);
    auto hostile = world.Army(1, 1.0f, Kind::Air);
    auto outOfRange = world.Army(1, 1.0f, Kind::Air);
    // A path of 3 against a range of 2. Apart from this the army equals the hostile one, so range
    // alone explains its refusal.
    outOfRange->SetRange(2.0f);
    outOfRange->SetPathLength(3.0f);
    auto ground = world.Army(1, 1.0f);
    struct Case {
        const char* name;
        C_MANTerritory* territory;
        CMANArmy* army;
        bool exclusive, expected;
    } const cases[] = {
        {"own territory", &land, own.get(), false, false},
        {"state 0", &land, friendly.get(), false, false},
        {"treaty", &land, treaty.get(), false, false},
        {"hostile", &land, hostile.get(), false, true},
        {"out of range", &land, outOfRange.get(), false, false},
        {"not an air army", &land, ground.get(), false, false},
        {"sea without enemy ships", &sea, hostile.get(), false, false},
        {"null", &land, nullptr, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.territory->CanAirArmyAttack(c.army, c.exclusive), c.expected);
    }
    // Exclusive: another land army of the same nation here forbids it.
    QueryWorld::Station(land, {hostile, ground});
    EXPECT_TRUE(land.CanAirArmyAttack(hostile.get(), false));
    EXPECT_FALSE(land.CanAirArmyAttack(hostile.get(), true));
    // A ship of a nation nation 1 is at war with makes the sea a target.
    factions->SetRelationState(1, 4, 3);
    auto ship = world.Army(4, 1.0f, Kind::Naval, 1, 602);
    // The sea refused this same army in the table above; the hostile ship is what changes the
    // answer.
    QueryWorld::Station(sea, {ship});
    EXPECT_TRUE(sea.CanAirArmyAttack(hostile.get(), false));
}

// The first query must ignore another air army, a spy and a foreign land army, so it is false
// until a land army of nation 0 arrives.
TEST_F(TerritoryArmyQueriesTest, OtherLandArmyAndGroundedAirArmies) {
    C_MANTerritory& land = world.Territory(1, 0);
    auto air = world.Army(0, 1.0f, Kind::Air);
    air->SetTerritId(1);
    auto otherAir = world.Army(0, 1.0f, Kind::Air);
    auto spy = world.Army(0, 1.0f, Kind::Spy);
    auto foreign = world.Army(1, 1.0f);
    QueryWorld::Station(land, {air, otherAir, spy, foreign});
    EXPECT_FALSE(land.HasOtherLandArmy(air.get(), false));
    auto flagged = world.Army(0, 1.0f);
    flagged->SetNoLandingFlag(true);
    QueryWorld::Station(land, {flagged});
    EXPECT_TRUE(land.HasOtherLandArmy(air.get(), false));
    // With true, armies that carry the no-landing flag are left out, and flagged was the only
    // match.
    EXPECT_FALSE(land.HasOtherLandArmy(air.get(), true));

    std::weak_ptr<CMANArmy> watch = air;
    land.DeleteGroundedAirArmy(foreign.get());  // not an air army: stays
    EXPECT_NE(CMANArmyManager::GetInstancePtr()->GetArmy(foreign->GetIdArmy()), nullptr);
    // The id is read now because the pointer is given up before the deletion.
    const int id = air->GetIdArmy();
    const std::size_t before = land.GetTempUnits().size();
    // Drops the test's own reference, so that it does not keep the deleted army alive.
    air.reset();
    // The temporary shared pointer from lock lives until the end of the full expression, which
    // keeps the army alive during the call.
    land.DeleteGroundedAirArmy(watch.lock().get());
    // Deleted armies leave their slots and territories at the purge.
    CMANArmyManager::GetInstancePtr()->PurgeDeletedArmies();
    EXPECT_EQ(CMANArmyManager::GetInstancePtr()->GetArmy(id), nullptr);
    // The army manager took it out of the territory it stood in.
    EXPECT_EQ(land.GetTempUnits().size(), before - 1);
    EXPECT_EQ(land.GetUnits().size(), before - 1);
}

// The two removals work on different lists: RemoveArmy takes the army out of GetTempUnits and
// RemoveArmyFromIndex out of GetUnits. To take an army out of the territory entirely, both are
// needed.
TEST_F(TerritoryArmyQueriesTest, MoraleAndRemoval) {
    C_MANTerritory& land = world.Territory(1, 0);
    auto a = world.Army(2, 1.0f, Kind::Land, 2);
    auto b = world.Army(3, 1.0f);
    auto c = world.Army(2, 1.0f);
    QueryWorld::Station(land, {a, b, c});
    // Units start at full morale; from zero the change shows.
    for (const auto& army : {a, b, c})
        for (const auto& unit : army->GetUnits()) unit->SetMorale(0.0f);
    land.ApplyMoraleToArmies(5.0f, 2);
    // The second unit is checked to show that the change reaches the whole army, not just its
    // first unit.
    EXPECT_FLOAT_EQ(a->GetUnit(1)->GetMorale(), 5.0f);
    EXPECT_FLOAT_EQ(b->GetUnit(0)->GetMorale(), 0.0f);
    EXPECT_FLOAT_EQ(c->GetUnit(0)->GetMorale(), 5.0f);

    EXPECT_TRUE(land.RemoveArmy(b));
    ASSERT_EQ(land.GetTempUnits().size(), 2u);
    EXPECT_EQ(land.GetTempUnits()[0].lock(), a);
    // The order is kept: a and c close up over the gap left by b.
    EXPECT_EQ(land.GetTempUnits()[1].lock(), c);
    EXPECT_FALSE(land.RemoveArmy(b));
    // b is still in GetUnits after its removal from the other list.
    EXPECT_EQ(land.GetUnits().size(), 3u);
    EXPECT_TRUE(land.RemoveArmyFromIndex(b));
    EXPECT_EQ(land.GetUnits().size(), 2u);

    // A dead argument matches the first dead entry.
    EXPECT_FALSE(land.RemoveArmy(nullptr));
    world.Kill(a);
    // The entry of a now locks to null and so equals the null argument. Passing a pointer that is
    // already empty therefore removes some dead entry, not a particular army.
    EXPECT_TRUE(land.RemoveArmy(nullptr));
    ASSERT_EQ(land.GetTempUnits().size(), 1u);
    EXPECT_EQ(land.GetTempUnits()[0].lock(), c);
}

}  // namespace
