// Naval armies: who carries what, where a carried army lands, the sea move, the fleet roles and
// the fleet AI's states, and the other players' unloading orders.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "AirNavalSupport.h"
#include "Config/Config.h"

namespace airnaval {
namespace {

// Ship counts in a fixed order: battleships, cruisers, carriers, destroyers, submarines,
// troopships. The tables below rely on that order, so {1, 0, 1, 4, 0, 0} is a battleship, a
// carrier and four destroyers.
struct Fleet {
    int b, c, a, d, u, t;
};

// Turns the counts into one unit id a ship, kind after kind: {2, 0, 0, 2, 0, 0} gives two
// battleships, then two destroyers, and all zeros give an empty list. Counts must not be negative,
// since the cast to an unsigned size would make them huge.
std::vector<int> Ships(const Fleet& f) {
    std::vector<int> ids;
    const std::pair<int, int> kinds[] = {{f.b, kBattleship}, {f.c, kCruiser},   {f.a, kCarrier},
                                         {f.d, kDestroyer},  {f.u, kSubmarine}, {f.t, kTroopship}};
    for (const auto& [count, id] : kinds) ids.insert(ids.end(), static_cast<std::size_t>(count), id);
    return ids;
}

class NavalArmyTest : public AirNavalTest {
protected:
    // Sea 10 with shores 11 (nation 3, a port), 12 (nation 4, at war with 3) and 13 (nation 5,
    // neutral towards 3); seas 14 and 15 beyond 10; 16 (nation 4) beside 15 only.
    void SetUp() override {
        AirNavalTest::SetUp();
        for (int n : {3, 4, 5}) factions->CreateFaction(n);
        // Adjacency is written out on both sides: 10 lists 11 and 11 lists 10. A new place has to
        // be entered in its neighbours' lists as well as in its own.
        Place(10, 46, true, {11, 12, 13, 14});
        Place(11, 3, false, {10, 13});
        Place(12, 4, false, {10});
        Place(13, 5, false, {10, 11});
        Place(14, 46, true, {10, 15});
        Place(15, 46, true, {14, 16});
        Place(16, 4, false, {15});
        // Relation state 3 is the war between nations 3 and 4, set once for each direction.
        factions->SetRelationState(3, 4, 3);
        factions->SetRelationState(4, 3, 3);
        // Bloc partners start with the right of passage; here passage is granted by the tests.
        for (auto [a, b] : {std::pair{3, 4}, {4, 3}, {3, 5}, {5, 3}}) factions->SetTreaty(a, b, false);
    }

    // The nation is 3 unless a test names another. Tests that only look at the ships themselves
    // pass -1 as the territory.
    std::shared_ptr<CMANArmy> FleetAt(const Fleet& f, int territ, int nation = 3) { return Army(nation, Ships(f), territ); }
    // The cast is unchecked, so only armies built from ships may be passed; a land army here would
    // be undefined behaviour.
    static CMANNavalArmy& Naval(const std::shared_ptr<CMANArmy>& army) { return static_cast<CMANNavalArmy&>(*army); }
};

// The rows sit on both sides of the limits: two battleships take two destroyers and stay a battle
// fleet but not three, and six submarines keep their role where seven lose it.
TEST_F(NavalArmyTest, FleetRoles) {
    struct Case {
        const char* name;
        Fleet fleet;
        EMANFleetRole role;
    } const cases[] = {
        {"a troopship and a battleship", {1, 0, 0, 0, 0, 1}, EMANFleetRole::Transport},
        {"two troopships", {0, 0, 0, 0, 0, 2}, EMANFleetRole::Mixed},
        {"three carriers", {0, 0, 3, 0, 0, 0}, EMANFleetRole::Mixed},
        {"a carrier, a battleship, four destroyers", {1, 0, 1, 4, 0, 0}, EMANFleetRole::CarrierGroup},
        {"two battleships, two destroyers", {2, 0, 0, 2, 0, 0}, EMANFleetRole::BattleFleet},
        {"two battleships, three destroyers", {2, 0, 0, 3, 0, 0}, EMANFleetRole::Mixed},
        {"six submarines", {0, 0, 0, 0, 6, 0}, EMANFleetRole::Submarines},
        {"seven submarines", {0, 0, 0, 0, 7, 0}, EMANFleetRole::Mixed},
        {"destroyers only", {0, 0, 0, 5, 0, 0}, EMANFleetRole::DestroyersOnly},
        {"no ships", {0, 0, 0, 0, 0, 0}, EMANFleetRole::DestroyersOnly},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MANFleetCounts counts;
        // Add accumulates, so each row starts with a fresh counter; a shared one would mix the
        // fleets of earlier rows into the role.
        counts.Add(*FleetAt(c.fleet, -1));
        EXPECT_EQ(counts.GetRole(), c.role);
    }
    // Merging is for fleets that stay a role together.
    EXPECT_FALSE(CMANNavalArmy::CanMergeFleets(*FleetAt({0, 0, 0, 0, 0, 1}, -1), *FleetAt({0, 0, 0, 0, 0, 1}, -1)));
    // Two and two battleships may join, whereas the two single troopships above would form the
    // pair that the table lists as Mixed.
    EXPECT_TRUE(CMANNavalArmy::CanMergeFleets(*FleetAt({2, 0, 0, 0, 0, 0}, -1), *FleetAt({2, 0, 0, 0, 0, 0}, -1)));
}

TEST_F(NavalArmyTest, WhoBoardsWhichShip) {
    auto carrier = FleetAt({0, 0, 1, 0, 0, 0}, 10);
    auto submarine = FleetAt({0, 0, 0, 0, 1, 0}, 10);
    auto troopship = FleetAt({0, 0, 0, 0, 0, 1}, 10);
    struct Case {
        const char* name;
        std::vector<int> ids;
        // The order has to match the three checks in the loop, which read the entries by index.
        std::array<bool, 3> boards;  // carrier, submarine, troopship
    } const cases[] = {
        {"an air army", {kFighter}, {true, false, false}},
        {"a spy", {kSpy}, {false, true, true}},
        {"a lone general", {kGeneral}, {false, true, true}},
        {"a tank army", {kTank}, {false, false, true}},
        {"a bomb army", {kFlyingBomb}, {false, false, true}},
        {"a fleet", {kDestroyer}, {false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The army is only asked about and never put aboard, so the three ships are still empty
        // for every row.
        auto army = Army(3, c.ids, 11);
        EXPECT_EQ(carrier->CanEmbarkArmy(army), c.boards[0]);
        EXPECT_EQ(submarine->CanEmbarkArmy(army), c.boards[1]);
        EXPECT_EQ(troopship->CanEmbarkArmy(army), c.boards[2]);
    }
    // An empty weak_ptr locks to null, and the ship has to answer no instead of reaching through
    // it.
    EXPECT_FALSE(troopship->GetUnit(0)->CanTransport(std::weak_ptr<CMANArmy>{}));
}

TEST_F(NavalArmyTest, SeaOnlyMovesAndPaths) {
    auto fleet = FleetAt({1, 0, 0, 0, 0, 0}, 10);
    // Seen from sea 10: 14 is next to it, 10 is where the fleet already is, 11 is land, and 15
    // lies two steps away, so a destination need not be adjacent.
    const std::pair<int, bool> cases[] = {{14, true}, {10, false}, {11, false}, {15, true}};
    for (const auto& [territ, may] : cases) {
        SCOPED_TRACE(territ);
        EXPECT_EQ(fleet->CanMoveInto(T(territ)), may);
    }
    // The loop variable must be a reference; with copies the territory's own squares would stay
    // free and the next check would fail.
    for (square& place : T(14)->GetData()->squares) place.m_occupied = true;
    EXPECT_FALSE(fleet->CanMoveInto(T(14)));
    fleet->UpdateLandNeighbours(T(10));
    // For a fleet the list holds the neighbouring sea and leaves out the shores 11, 12 and 13. Sea
    // 14 is listed although its squares were all occupied just above.
    EXPECT_EQ(fleet->GetLandNeighbours(), std::vector<std::int32_t>{14});
    // Without a path: a sea destination may be sailed to, a land one not.
    fleet->SetDestination(15);
    EXPECT_TRUE(fleet->CanContinuePath());
    fleet->SetDestination(12);
    EXPECT_FALSE(fleet->CanContinuePath());
}

TEST_F(NavalArmyTest, LandingChoosesTheShore) {
    // The choice of a shore is handed to the player through the manager's order mode, so the
    // ships' nation is made the player's.
    factions->SetPlayerFactionIndex(3);
    auto troopship = FleetAt({0, 0, 0, 0, 0, 1}, 10);
    // Loaded from 11: back to 11 while the ship lies off it.
    auto infantry = Army(3, {kRifles}, 11);
    ASSERT_TRUE(troopship->EmbarkArmy(infantry));
    // Boarding alone leaves the army on the ship. This separate call works out the candidates, and
    // with a single one it lands the army at once.
    Naval(troopship).OnArmyEmbarked(infantry);
    EXPECT_EQ(Naval(troopship).GetLandingCandidates(), std::vector<std::int32_t>{11});
    EXPECT_FALSE(infantry->IsTransported());
    EXPECT_EQ(infantry->GetTerritId(), 11);
    EXPECT_TRUE(Lists(11, infantry));
    // Each record is the ship's id, the territory and the army's id. Comparing the whole list also
    // proves that the unloading was reported just once.
    EXPECT_EQ(service.unloads, (std::vector<std::vector<int>>{{troopship->GetIdArmy(), 11, infantry->GetIdArmy()}}));

    // Loaded elsewhere: every shore is a candidate and the player picks one.
    auto tanks = Army(3, {kTank}, 16);
    // The tanks come from 16, which does not touch sea 10, so there is no shore of origin to go
    // back to.
    ASSERT_TRUE(troopship->EmbarkArmy(tanks));
    Naval(troopship).OnArmyEmbarked(tanks);
    EXPECT_EQ(Naval(troopship).GetLandingCandidates(), (std::vector<std::int32_t>{11, 12, 13}));
    // With three candidates nothing is landed yet: the tanks stay aboard, and the manager holds
    // the ship and its cargo until a shore is picked.
    EXPECT_TRUE(tanks->IsTransported());
    CMANArmyManager* manager = CMANArmyManager::GetInstancePtr();
    EXPECT_TRUE(manager->GetOrderMode());
    EXPECT_EQ(manager->GetOrderArmy(), troopship);
    EXPECT_EQ(manager->GetOrderSecondArmy(), tanks);

    // A lone general lands only where its nation may pass: not in the neutral 13 nor the enemy 12.
    factions->SetRelationState(3, 5, 1);
    // Both directions are set to state 1. The treaties were switched off in SetUp, so 13 stays
    // closed to the general.
    factions->SetRelationState(5, 3, 1);
    auto submarine = FleetAt({0, 0, 0, 0, 1, 0}, 10);
    auto general = Army(3, {kGeneral}, 16);
    ASSERT_TRUE(submarine->EmbarkArmy(general));
    Naval(submarine).OnArmyEmbarked(general);
    EXPECT_EQ(Naval(submarine).GetLandingCandidates(), std::vector<std::int32_t>{11});
}

// In mode 0 the distance is frame time x elapsed time x 0.001: 20 x 50 x 0.001 = 1. The test flag
// multiplies that by ten, modes 1 and 2 by twenty, and a zero in either time gives zero.
TEST_F(NavalArmyTest, SailedDistance) {
    struct Case {
        int frameMs;
        std::uint32_t elapsed;
        int mode;
        bool test;
        float distance;
    } const cases[] = {
        {20, 50, 0, false, 1.0f},  {20, 50, 0, true, 10.0f},  {20, 50, 1, false, 20.0f},
        {20, 50, 2, false, 20.0f}, {20, 0, 0, false, 0.0f},    {0, 50, 0, false, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_FLOAT_EQ(CMANNavalArmy::GetSailedDistance(c.frameMs, c.elapsed, c.mode, c.test), c.distance);
    }
}

TEST_F(NavalArmyTest, ShipsSailFrameByFrame) {
    auto fleet = FleetAt({1, 0, 0, 0, 0, 0}, 10);
    fleet->SetModelPosition(*T(10)->GetCenter());
    fleet->SetDestination(14);
    service.animates = true;
    service.frameMs = 1;  // 10 units a ms of frame, 0.001 a ms of clock
    clock.now = 1000;
    // The first frame builds the route and takes 1000 as its start time, so nothing has been
    // sailed yet. The route's length can be read only after this call.
    ASSERT_FALSE(fleet->ProcessAutomaticUnitMovement());
    CMANNavalArmy& ship = Naval(fleet);
    EXPECT_TRUE(ship.IsRouteStarted());
    const float length = ship.GetRoute().GetLength();
    // The loop below goes up to 3 ms, or 0.003 units, so the route has to be longer than that for
    // the ship to be still under way.
    ASSERT_GT(length, 0.004f);
    // The distance comes from the start time every frame, not summed frame by frame.
    for (std::uint64_t at : {1001u, 1001u, 1002u, 1003u}) {
        clock.now = at;
        if (CMANNavalArmy::GetSailedDistance(1, static_cast<std::uint32_t>(at - 1000), 0, false) >= length) break;
        EXPECT_FALSE(fleet->ProcessAutomaticUnitMovement());
        // The time 1001 comes twice on purpose: both frames must read 0.001, where a sum over
        // frames would have reached 0.002.
        EXPECT_FLOAT_EQ(ship.GetRouteDistance(), 0.001f * static_cast<float>(at - 1000));
    }
    // The division gives the time needed and the cast drops its fraction, so one more ms puts the
    // clock past the end. A length of 0.0105 would give 10 + 1 = 11 ms.
    clock.now = 1000 + static_cast<std::uint64_t>(length / 0.001f) + 1;
    EXPECT_TRUE(fleet->ProcessAutomaticUnitMovement());
    EXPECT_FALSE(ship.IsRouteStarted());
    // The last frame overshoots the end, yet the distance stops at the route's length.
    EXPECT_FLOAT_EQ(ship.GetRouteDistance(), length);
    EXPECT_EQ(fleet->GetMoveState(), 7);
    EXPECT_NEAR((fleet->GetLeaderPosition() - ship.GetRoute().GetEnd()).Length(), 0.0f, 1e-4f);
    // Headless (no animation) a move ends on its first frame.
    auto other = FleetAt({1, 0, 0, 0, 0, 0}, 10);
    other->SetDestination(14);
    service.animates = false;
    EXPECT_TRUE(other->ProcessAutomaticUnitMovement());
}

// A sea move told through the turn rules: the faction's army cursor moves on once, when the
// move has ended and no order is left, as for a land move.
TEST_F(NavalArmyTest, TheFactionHearsWhenASeaMoveIsDone) {
    factions->SetPlayerFactionIndex(3);
    auto fleet = FleetAt({1, 0, 0, 0, 0, 0}, 10);
    fleet->SetModelPosition(*T(10)->GetCenter());
    CMANFaction* faction = factions->GetFaction(3);
    ASSERT_TRUE(faction->IsArmyInFaction(fleet.get()));
    // The cursor starts from zero, so the checks below count only what this move does.
    faction->ResetArmyCursor();
    fleet->AddOrder(MANArmyOrder{1, 1, 14});
    service.animates = false;
    int frames = 0;
    while (!IFactionTurnRules::Get().ExecuteTurnAction(*fleet) && ++frames < 10) EXPECT_EQ(faction->GetArmyCursor(), 0u);
    // The loop gives up at ten frames so that a move that never ends fails the test instead of
    // hanging it.
    ASSERT_LT(frames, 10);
    // At least one frame must have left the move unfinished; otherwise the check inside the loop,
    // that the cursor waits, would never have run.
    EXPECT_GT(frames, 0);
    EXPECT_EQ(faction->GetArmyCursor(), 1u);
    EXPECT_EQ(fleet->GetMoveState(), 7);
    EXPECT_FALSE(Naval(fleet).IsRouteStarted());
}

TEST_F(NavalArmyTest, FleetAIStates) {
    factions->SetRelationState(3, 5, 1);
    struct Case {
        const char* name;
        Fleet fleet;
        int state;
        bool moves;
    } const cases[] = {
        {"battle fleet", {2, 0, 0, 2, 0, 0}, 2, true},
        {"submarines", {0, 0, 0, 0, 2, 0}, 3, true},
        {"carrier group", {0, 0, 1, 2, 0, 0}, 3, true},
        {"mixed", {0, 0, 0, 0, 0, 2}, 5, false},
        {"destroyers", {0, 0, 0, 3, 0, 0}, 5, false},
        {"empty transport", {0, 0, 0, 0, 0, 1}, 0, false},
    };
    // Sea 14 is the only one given an influence, so it is the goal the battle fleet has to find.
    service.influence = {{14, 2.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto fleet = FleetAt(c.fleet, 10);
        // A new fleet starts in state 5. For the mixed and destroyer rows the 5 expected
        // afterwards therefore means that the task left the state as it was.
        EXPECT_EQ(Naval(fleet).GetTaskState(), 5);
        fleet->RunAutomaticTask();
        EXPECT_EQ(Naval(fleet).GetTaskState(), c.state);
        // The battle fleet heads for the highest influence, the cruisers for the only open sea.
        EXPECT_EQ(fleet->GetAction() == 1, c.moves);
        // The destination is checked only for the fleets that were ordered to move.
        if (c.moves) {
            EXPECT_EQ(fleet->GetDestination(), 14);
        }
    }
}

TEST_F(NavalArmyTest, LoadedTransportLandsWhereTheEnemyIsWeak) {
    auto troopship = FleetAt({0, 0, 0, 0, 0, 1}, 10);
    auto strong = Army(3, {kTank, kTank}, 11);
    strong->GetUnit(0)->SetPotencial(100.0f);
    // The second tank is set to zero so that the army's strength of 100 comes from the first one
    // alone, against a guard of 80.
    strong->GetUnit(1)->SetPotencial(0.0f);
    ASSERT_TRUE(troopship->EmbarkArmy(strong));
    auto guard = Army(4, {kRifles}, 12);
    guard->GetUnit(0)->SetPotencial(80.0f);
    // The task lands the army directly at the enemy shore 12, since 100 beats the guard's 80.
    troopship->RunAutomaticTask();
    EXPECT_EQ(Naval(troopship).GetTaskState(), 1);
    ASSERT_EQ(service.debug.size(), 1u);
    EXPECT_EQ(service.debug.front(), "Ship " + std::to_string(troopship->GetIdArmy()) + " extracting armies to territory 12");
    EXPECT_FALSE(strong->IsTransported());
    EXPECT_EQ(strong->GetTerritId(), 12);

    // Too strong a guard at 12: the ship sails for the sea beside the weak enemy 16 instead.
    service.debug.clear();
    auto again = FleetAt({0, 0, 0, 0, 0, 1}, 10);
    auto troops = Army(3, {kTank}, 11);
    // With 50 against the guard of 80 the shore at 12 is refused. No army was placed at 16, and
    // sea 15 is its only neighbour, hence the destination below.
    troops->GetUnit(0)->SetPotencial(50.0f);
    ASSERT_TRUE(again->EmbarkArmy(troops));
    again->RunAutomaticTask();
    ASSERT_EQ(service.debug.size(), 1u);
    EXPECT_EQ(service.debug.front(), "Ship " + std::to_string(again->GetIdArmy()) + " moving to territory 15");
    EXPECT_EQ(again->GetOrderedDestination(), 15);
}

TEST_F(NavalArmyTest, EmptyTransportLoadsInAFriendlyPort) {
    // SetUp puts no building on 11. This building together with the owner affinity of 50 is what
    // makes it a port the ship may load in.
    TerritoryQueryTestAccess::AddBuilding(*T(11), 9);
    TerritoryQueryTestAccess::SetOwnerAffinity(*T(11), 50);
    auto weak = Army(3, {kTank}, 11);
    weak->GetUnit(0)->SetPotencial(300.0f);
    auto strong = Army(3, {kTank}, 11);
    // The two armies lie on either side of the limit of 750: the one with 800 is taken aboard and
    // the one with 300 stays ashore.
    strong->GetUnit(0)->SetPotencial(800.0f);
    auto troopship = FleetAt({0, 0, 0, 0, 0, 1}, 10);
    troopship->RunAutomaticTask();
    EXPECT_EQ(Naval(troopship).GetTaskState(), 0);
    EXPECT_TRUE(strong->IsTransported());
    EXPECT_FALSE(weak->IsTransported());
    EXPECT_EQ(service.debug, std::vector<std::string>{"Ship " + std::to_string(troopship->GetIdArmy()) +
                                                      " loading armies from territory 11"});
    // A port whose strongest army is below 750 ships nobody out.
    service.debug.clear();
    // The strong army is still on the first ship. Its value is lowered as well, so that no army of
    // nation 3 reaches 750 any more.
    strong->GetUnit(0)->SetPotencial(1.0f);
    auto second = FleetAt({0, 0, 0, 0, 0, 1}, 14);
    second->RunAutomaticTask();
    // No message means that the second ship neither loaded nor set out for the port.
    EXPECT_TRUE(service.debug.empty());
    EXPECT_FALSE(weak->IsTransported());
}

TEST_F(NavalArmyTest, DestinationIsTheNearestByRoute) {
    // Ports at 11 (off sea 10) and 17 (off sea 15): the ship picks the sea with the shortest route,
    // the first one on a tie, as a comparison of every candidate's own route search does.
    Place(17, 3, false, {15});
    for (int id : {11, 17}) {
        TerritoryQueryTestAccess::AddBuilding(*T(id), 9);
        // 900 is above the loading limit of 750, so both places have an army worth fetching and
        // only the route decides between them.
        Army(3, {kTank}, id)->GetUnit(0)->SetPotencial(900.0f);
    }
    struct Case {
        int at;
        std::vector<int> ports;
        int chosen;
    } const cases[] = {{14, {11, 17}, 10}, {14, {17}, 15}, {15, {11}, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        for (int id : {11, 17}) {
            const bool port = std::find(c.ports.begin(), c.ports.end(), id) != c.ports.end();
            // Both affinities are written for every row. Otherwise a port opened by an earlier row
            // would still attract the ship.
            TerritoryQueryTestAccess::SetOwnerAffinity(*T(id), port ? 50 : 0);
        }
        auto ship = FleetAt({0, 0, 0, 0, 0, 1}, c.at);
        // Works out the expected sea independently: it asks for a route to each sea beside an open
        // port and keeps the shortest, with -1 meaning none so far.
        int best = -1, bestLength = -1;
        for (int port : c.ports) {
            for (int i = 0; i < T(port)->GetNumNeighbours(); ++i) {
                const int sea = T(port)->GetNeighbour(i);
                if (!T(sea)->IsSeaTerritory()) continue;
                const int length = ship->CanMoveArmy(sea);
                // A length of -1 means no route. The strict comparison keeps the first sea on a
                // tie: from 14 both 10 and 15 are one step away, and 10 wins because port 11 is
                // listed first.
                if (length != -1 && (best == -1 || length < bestLength)) {
                    best = sea;
                    bestLength = length;
                }
            }
        }
        // Checks the search above against the table before the ship's own choice is compared with
        // the same number.
        EXPECT_EQ(best, c.chosen);
        ship->RunAutomaticTask();
        EXPECT_EQ(ship->GetOrderedDestination(), c.chosen);
    }
}

TEST_F(NavalArmyTest, UnloadOrdersOfOtherPlayers) {
    auto troopship = FleetAt({0, 0, 0, 0, 0, 1}, 10);
    auto foreign = FleetAt({0, 0, 0, 0, 0, 1}, 10, 4);
    auto infantry = Army(3, {kRifles}, 11);
    // Never put aboard, so it supplies an id that is valid but does not belong to the ship's
    // cargo.
    auto walker = Army(3, {kRifles}, 11);
    ASSERT_TRUE(troopship->EmbarkArmy(infantry));
    CMANArmyManager* manager = CMANArmyManager::GetInstancePtr();
    const int ship = troopship->GetIdArmy();
    const int army = infantry->GetIdArmy();
    struct Case {
        const char* name;
        std::uint32_t peer;
        int transport, territ, carried;
    } const cases[] = {
        {"a peer without a nation", 99, ship, 11, army},
        {"another nation's peer", 4, ship, 11, army},
        {"a transport id out of range", 3, 2000, 11, army},
        {"a negative transport id", 3, -1, 11, army},
        {"an army id out of range", 3, ship, 11, 2000},
        {"an army id below -1", 3, ship, 11, -2},
        {"a territory out of range", 3, ship, 601, army},
        {"territory 0", 3, ship, 0, army},
        {"a territory far from the ship", 3, ship, 16, army},
        {"an army it does not carry", 3, ship, 11, walker->GetIdArmy()},
        {"another nation's ship", 4, foreign->GetIdArmy(), 11, army},
        {"the ship itself", 3, ship, 11, ship},
    };
    // A refused order must change nothing, which is why one loaded ship can serve all the rows:
    // the infantry has to be still aboard after each.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(manager->OnNetUnloadArmy(c.peer, c.transport, c.territ, c.carried));
        EXPECT_TRUE(infantry->IsTransported());
    }
    // The same order with every field correct goes through, so the refusals above came from the
    // altered values and not from the setup.
    ASSERT_TRUE(manager->OnNetUnloadArmy(3, ship, 11, army));
    EXPECT_FALSE(infantry->IsTransported());
    EXPECT_TRUE(Lists(11, infantry));
    // -1 for every carried army.
    auto tanks = Army(3, {kTank}, 11);
    ASSERT_TRUE(troopship->EmbarkArmy(tanks));
    EXPECT_TRUE(manager->OnNetUnloadArmy(3, ship, 11, -1));
    EXPECT_FALSE(tanks->IsTransported());
    // The ship is empty now, so the same order for every carried army is refused.
    EXPECT_FALSE(manager->OnNetUnloadArmy(3, ship, 11, -1));
}

TEST_F(NavalArmyTest, BoardingOrdersOfOtherPlayers) {
    auto troopship = FleetAt({0, 0, 0, 0, 0, 1}, 10);
    auto foreignShip = FleetAt({0, 0, 0, 0, 0, 1}, 10, 4);
    auto infantry = Army(3, {kRifles}, 11);
    // Shore 12 touches sea 10 too, so this army is refused for its nation and not for its distance
    // from the ship.
    auto foreign = Army(4, {kRifles}, 12);
    CMANArmyManager* manager = CMANArmyManager::GetInstancePtr();
    const int ship = troopship->GetIdArmy();
    const int army = infantry->GetIdArmy();
    struct Case {
        const char* name;
        std::uint32_t peer;
        int transport, boarding;
    } const cases[] = {
        {"a peer without a nation", 99, ship, army},
        {"another nation's peer", 4, ship, army},
        {"a transport id out of range", 3, 2000, army},
        {"a negative army id", 3, ship, -1},
        {"an army id out of range", 3, ship, 2000},
        {"another nation's army", 3, ship, foreign->GetIdArmy()},
        {"another nation's ship", 3, foreignShip->GetIdArmy(), army},
        {"the ship itself", 3, ship, ship},
    };
    // Unlike in the unloading order, -1 does not stand for every army here and is refused like any
    // other bad id.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(manager->OnNetAddArmyToTransport(c.peer, c.transport, c.boarding));
        EXPECT_FALSE(infantry->IsTransported());
    }
    // Peer 3 orders its own army onto its own ship, the one combination that the rows above each
    // depart from.
    EXPECT_TRUE(manager->OnNetAddArmyToTransport(3, ship, army));
    EXPECT_TRUE(infantry->IsTransported());
}

}  // namespace
}  // namespace airnaval
