// Air and bomb armies: moves a turn, where they may land, reach, retreat, carrying infantry, model
// lift and sizing, and the withdrawal of the player's armies.
#include <gtest/gtest.h>

#include <algorithm>

#include "AirNavalSupport.h"
#include "LogCapture.h"

namespace airnaval {
namespace {

class AirArmyTest : public AirNavalTest {
protected:
    // Nation 3's airfield 1, its land 2 without airfield, sea 3, nation 4's land 4 (at war with 3),
    // sea 5 and nation 5's land 6 (at peace with 3, passage granted) around the start 1.
    void SetUp() override {
        AirNavalTest::SetUp();
        for (int n : {3, 4, 5, 9}) factions->CreateFaction(n);
        Place(1, 3, false, {2, 3, 4, 6});
        Place(2, 3, false, {1, 5});
        Place(3, 46, true, {1, 5}, 6);
        Place(4, 4, false, {1});
        Place(5, 46, true, {2, 3});
        Place(6, 5, false, {1});
        TerritoryQueryTestAccess::AddBuilding(*T(1), 11);
        factions->SetRelationState(3, 4, 3);
        factions->SetRelationState(4, 3, 3);
        factions->SetRelationState(3, 5, 1);
        factions->SetRelationState(5, 3, 1);
        // Bloc partners start with the right of passage; here passage is granted by the tests.
        for (auto [a, b] : {std::pair{3, 4}, {4, 3}, {3, 5}, {5, 3}}) factions->SetTreaty(a, b, false);
    }
};

TEST_F(AirArmyTest, MovesATurnAndUnitRanges) {
    struct Case {
        const char* name;
        std::vector<int> ids;
        int moves;
    } const cases[] = {
        {"a fighter and three level bombers", {kLevelBomber, kFighter, kLevelBomber, kLevelBomber}, 2},
        {"three level bombers", {kLevelBomber, kLevelBomber, kLevelBomber}, 4},
        {"flying bombs", {kFlyingBomb, kAtomicBomb}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Army(3, c.ids, 1)->GetMovesPerTurn(), c.moves);
    }
    const std::pair<int, int> ranges[] = {{kFighter, 2},        {kTacticalBomber, 4}, {kLevelBomber, 4},
                                          {kReconPlane, 2},     {kAirTransport, 4},   {kFlyingBomb, 4},
                                          {kAtomicBomb, 4}};
    for (const auto& [id, range] : ranges) {
        SCOPED_TRACE(id);
        EXPECT_EQ(Army(3, {id}, -1)->GetUnit(0)->GetMoveRange(), range);
    }
}

TEST_F(AirArmyTest, WhereAnAirArmyMayLand) {
    auto carrier = Army(3, {kCarrier}, 3);
    auto air = Army(3, {kFighter}, 1);
    auto minor = Army(9, {kFighter}, 2);
    struct Case {
        const char* name;
        std::shared_ptr<CMANArmy> army;
        int territ;
        bool may;
    } const cases[] = {
        {"sea with an own carrier", air, 3, true},
        {"sea without one", air, 5, false},
        {"own land without an airfield", air, 2, false},
        {"its own territory", air, 1, false},
        {"enemy land without an airfield", air, 4, false},
        {"a minor nation outside its home", minor, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.army->CanMoveInto(T(c.territ)), c.may);
    }
    // A full airfield takes nobody.
    auto other = Army(3, {kFighter}, 2);
    for (square& place : T(1)->GetData()->squares) place.m_occupied = true;
    EXPECT_FALSE(other->CanMoveInto(T(1)));
}

TEST_F(AirArmyTest, ReachOfAirAndBombArmies) {
    auto carrier = Army(3, {kCarrier}, 5);
    auto fighters = Army(3, {kFighter}, 2);
    fighters->UpdateLandNeighbours(T(2));
    // Two steps from 2: its own airfield 1, the carrier's sea 5, the enemy 4 and the peaceful 6;
    // the own land 2 without airfield and the empty sea 3 are no targets.
    EXPECT_EQ(fighters->GetLandNeighbours(), (std::vector<std::int32_t>{1, 4, 5, 6}));
    // Passage granted by a nation at peace makes its land without an airfield a transit only.
    factions->SetTreaty(3, 5, true);
    factions->SetTreaty(5, 3, true);
    fighters->UpdateLandNeighbours(T(2));
    EXPECT_EQ(fighters->GetLandNeighbours(), (std::vector<std::int32_t>{1, 4, 5}));

    auto troopship = Army(3, {kTroopship}, 3);
    auto bombs = Army(3, {kFlyingBomb}, 1);
    bombs->UpdateLandNeighbours(T(1));
    // Own land it may enter and the troopship's sea beside it, then every land of a nation at war,
    // peace or truce within four steps.
    EXPECT_EQ(bombs->GetLandNeighbours(), (std::vector<std::int32_t>{2, 3, 4, 6}));
}

TEST_F(AirArmyTest, RetreatGoesBackWithoutAlert) {
    auto air = Army(3, {kFighter}, 2);
    air->SetPreviousTerritId(1);
    EXPECT_FALSE(air->HasLandingAlternative());
    ASSERT_TRUE(air->TryRetreating(true));
    EXPECT_TRUE(Lists(1, air));
    EXPECT_FALSE(Lists(2, air));
    EXPECT_EQ(air->GetTerritId(), 1);
    EXPECT_TRUE(service.alerts.empty());
}

TEST_F(AirArmyTest, RetreatOntoTheFirstCarrierThatTakesIt) {
    // 5's neighbours: 2 (own land, no airfield) and 3 (sea with two carrier fleets).
    auto busy = Army(3, {kCarrier}, 3);
    busy->SetAction(2, -1);
    auto full = Army(3, {kCarrier}, 3);
    auto free = Army(3, {kCarrier}, 3);
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(full->EmbarkArmy(Army(3, {kFighter}, 1)));
    auto air = Army(3, {kLevelBomber}, 1);
    air->SetPreviousTerritId(4);
    EXPECT_TRUE(air->HasLandingAlternative());
    ASSERT_TRUE(air->TryRetreating(true));
    EXPECT_FALSE(Lists(1, air));
    EXPECT_EQ(air->GetCarrierUnit(), free->GetUnit(0));
    EXPECT_TRUE(air->IsTransported());
    EXPECT_EQ(service.alerts, (std::vector<std::pair<int, int>>{{20635, 3}}));
}

TEST_F(AirArmyTest, NoRoomToRetreat) {
    testsupport::LogCapture log;
    struct Case {
        const char* name;
        std::vector<int> ids;
        bool showAlerts;
        std::vector<std::pair<int, int>> alerts;
    } const cases[] = {
        {"bombers of a human player", {kLevelBomber}, true, {{20632, -1}}},
        {"fighters of a human player", {kFighter, kLevelBomber}, true, {{20633, -1}}},
        {"a computer's fighters", {kFighter}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service.alerts.clear();
        // 4's only neighbour is 1, whose airfield is full.
        for (square& place : T(1)->GetData()->squares) place.m_occupied = true;
        auto air = Army(3, c.ids, 4);
        EXPECT_FALSE(air->HasLandingAlternative());
        EXPECT_FALSE(air->TryRetreating(c.showAlerts));
        EXPECT_TRUE(Lists(4, air));
        EXPECT_EQ(service.alerts, c.alerts);
    }
    EXPECT_EQ(log.Count("One AirArmy returns false on tryRetreating, Id: "), 3u);
}

TEST_F(AirArmyTest, ACarrierWithoutRoomIsNoRetreat) {
    // The own carrier lets the sea count as a landing place, but it is full: the army has nowhere
    // to be and the caller ends it.
    auto carrier = Army(3, {kCarrier}, 5);
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(carrier->EmbarkArmy(Army(3, {kFighter}, 1)));
    for (square& place : T(1)->GetData()->squares) place.m_occupied = true;
    auto air = Army(3, {kFighter}, 2);
    EXPECT_FALSE(air->TryRetreating(true));
    EXPECT_FALSE(Lists(2, air));
    EXPECT_FALSE(air->IsTransported());
}

TEST_F(AirArmyTest, CarrierGroupTakesItsWingBack) {
    auto carrier = Army(3, {kCarrier}, 3);
    auto air = Army(3, {kFighter}, 1);
    air->SetBoardingTerritId(3);
    air->SetPreviousTerritId(2);
    ASSERT_TRUE(air->TryRetreating(true));
    EXPECT_EQ(air->GetCarrierUnit(), carrier->GetUnit(0));
    EXPECT_FALSE(Lists(1, air));
    EXPECT_FALSE(air->HavePath());
    EXPECT_TRUE(service.alerts.empty());
}

TEST_F(AirArmyTest, TransportsCarryOneSplitOffUnitEach) {
    auto air = Army(3, {kAirTransport, kFighter, kAirTransport}, 1);
    auto infantry = Army(3, {kRifles, kTank, kRifles, kRifles}, 1);
    EXPECT_FALSE(air->EmbarkArmy(infantry));
    EXPECT_EQ(infantry->GetNumUnits(), 2);
    EXPECT_EQ(infantry->GetUnit(0)->GetModelId(), kTank);
    EXPECT_FALSE(infantry->IsTransported());
    for (int index : {0, 2}) {
        const auto& carried = air->GetUnit(index)->GetTransportedArmies();
        ASSERT_EQ(carried.size(), 1u);
        const auto loaded = carried.front().lock();
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded->GetNumUnits(), 1);
        EXPECT_EQ(loaded->GetUnit(0)->GetModelId(), kRifles);
        EXPECT_TRUE(loaded->IsTransported());
        EXPECT_FALSE(loaded->IsShown());
        EXPECT_FALSE(Lists(1, loaded));
    }

    // Only paratroopers: regular infantry stays.
    auto more = Army(3, {kAirTransport}, 1);
    auto regulars = Army(3, {kRifles, kRifles}, 1);
    EXPECT_FALSE(static_cast<CMANAirArmy&>(*more).EmbarkArmy(regulars, true));
    EXPECT_EQ(regulars->GetNumUnits(), 2);
    EXPECT_TRUE(more->GetUnit(0)->GetTransportedArmies().empty());
}

TEST_F(AirArmyTest, ALoneUnitArmyBoardsWhole) {
    auto air = Army(3, {kAirTransport}, 1);
    auto paras = Army(3, {kParatroopers}, 1);
    ASSERT_TRUE(static_cast<CMANAirArmy&>(*air).EmbarkArmy(paras, true));
    EXPECT_TRUE(paras->IsTransported());
    EXPECT_EQ(paras->GetMoveState(), 7);
    EXPECT_FALSE(Lists(1, paras));
    // Armies without infantry and full transports are refused.
    auto tanks = Army(3, {kTank}, 1);
    EXPECT_FALSE(Army(3, {kAirTransport}, 1)->EmbarkArmy(tanks));
    EXPECT_FALSE(air->EmbarkArmy(Army(3, {kRifles}, 1)));
    // A unit that is not the carrier's is no place aboard.
    auto other = Army(3, {kAirTransport}, 1);
    EXPECT_FALSE(static_cast<CMANAirArmy&>(*air).EmbarkArmyInUnit(other->GetUnit(0), tanks));
}

TEST_F(AirArmyTest, AUnitWithoutAnArmyToGoIntoStays) {
    // Every army id of nation 3 taken: no army can be made around the split-off unit.
    CMANArmyManager* manager = CMANArmyManager::GetInstancePtr();
    auto air = Army(3, {kAirTransport}, 1);
    auto infantry = Army(3, {kRifles, kRifles}, 1);
    std::vector<std::shared_ptr<CMANArmy>> fillers;
    for (int id = manager->FindFreeArmyId(3); id < CMANArmyManager::kArmySlots; id = manager->FindFreeArmyId(3)) {
        const int ids[1] = {kTank};
        fillers.push_back(manager->CreateArmy(3, -1, 1, ids, nullptr));
        ASSERT_TRUE(fillers.back());
    }
    EXPECT_FALSE(air->EmbarkArmy(infantry));
    EXPECT_EQ(infantry->GetNumUnits(), 2);
    EXPECT_TRUE(air->GetUnit(0)->GetTransportedArmies().empty());
}

TEST_F(AirArmyTest, ModelsFloatAboveTheGlobe) {
    testsupport::LogCapture log;
    auto air = Army(3, {kFighter}, 1);
    auto bombs = Army(3, {kFlyingBomb}, 1);
    const vector3<float> p = Surface({0.0f, 1.0f, 0.0f});
    for (const auto& army : {air, bombs}) {
        army->SetModelPosition(p);  // the plain store: the square is where the model stands
        army->ResetSquarePosition(false);
    }
    air->SetModelPosition(p, false);
    EXPECT_NEAR(air->GetModelPosition().Length(), kGlobeRadius + 0.075f, 1e-4f);
    air->FaceTowards(p, false);
    EXPECT_NEAR(air->GetModelPosition().Length(), kGlobeRadius + 0.125f, 1e-4f);
    // Back to the square: the air army comes to rest on it, the bomb army 0.025 higher.
    ASSERT_NEAR(air->GetSquarePosition().Length(), kGlobeRadius, 1e-4f);
    air->RestorePos();
    EXPECT_NEAR(air->GetModelPosition().Length(), kGlobeRadius, 1e-4f);
    bombs->RestorePos();
    EXPECT_NEAR(bombs->GetModelPosition().Length(), bombs->GetSquarePosition().Length() + 0.025f, 1e-4f);
    EXPECT_EQ(log.Count("Posicion Unidad"), 0u);
    // A square too near the centre is logged and used all the same.
    auto lost = Army(3, {kFighter}, -1);
    lost->RestorePos();
    EXPECT_EQ(log.Count("CMANAirArmy::RestorePos"), 1u);
}

TEST_F(AirArmyTest, ModelSizeFactors) {
    EXPECT_FLOAT_EQ(CMANAirUnit::GetSizeFactor(MAN_TYPE_FIGHTER, 100), 2.0f);
    EXPECT_FLOAT_EQ(CMANAirUnit::GetSizeFactor(MAN_TYPE_BOMBER_LEVEL, 100), 4.0f);
    EXPECT_FLOAT_EQ(CMANAirUnit::GetSizeFactor(MAN_TYPE_FIGHTER, 172), 2.4f);
    EXPECT_FLOAT_EQ(CMANAirUnit::GetSizeFactor(MAN_TYPE_BOMBER_LEVEL, 271), 5.0f);
    EXPECT_FLOAT_EQ(CMANAirUnit::GetSizeFactor(MAN_TYPE_BOMBER_LEVEL, 292), 14.0f);
    EXPECT_FLOAT_EQ(CMANBombUnit::GetSizeFactor(MAN_TYPE_V1_BOMB), 1.5f);
    EXPECT_FLOAT_EQ(CMANBombUnit::GetSizeFactor(MAN_TYPE_V2_BOMB), 1.2f);
    EXPECT_FLOAT_EQ(CMANBombUnit::GetSizeFactor(MAN_TYPE_ATOMIC_BOMB), 0.8f);
}

TEST_F(AirArmyTest, GroundedWingFliesToAnAirfield) {
    // At 2 (own land, no airfield) with its previous territory 4 closed to it: the wing flies to
    // the airfield 1 instead of being lost.
    auto air = Army(3, {kFighter}, 2);
    air->SetPreviousTerritId(4);
    T(2)->MoveUnitsToAirfieldOrDestroy();
    EXPECT_TRUE(Lists(1, air));
    EXPECT_FALSE(CMANArmyManager::GetInstancePtr()->IsQueuedForDeletion(air.get()));
    // Nowhere to go: it is lost.
    for (square& place : T(1)->GetData()->squares) place.m_occupied = true;
    auto stuck = Army(3, {kFighter}, 2);
    stuck->SetPreviousTerritId(4);
    T(2)->MoveUnitsToAirfieldOrDestroy();
    EXPECT_TRUE(CMANArmyManager::GetInstancePtr()->IsQueuedForDeletion(stuck.get()));
}

TEST_F(AirArmyTest, PlayerWithdrawsToThePreviousTerritories) {
    factions->SetPlayerFactionIndex(3);
    auto first = Army(3, {kTank}, 4);
    first->SetPreviousTerritId(1);
    auto second = Army(3, {kRifles}, 4);
    second->SetPreviousTerritId(1);
    auto enemy = Army(4, {kTank}, 4);
    enemy->SetPreviousTerritId(1);
    T(4)->RetreatPlayerArmies();
    for (const auto& army : {first, second}) {
        EXPECT_EQ(army->GetTerritId(), 1);
        EXPECT_EQ(army->GetPreviousTerritId(), 4);
        EXPECT_TRUE(Lists(1, army));
        EXPECT_FALSE(Lists(4, army));
    }
    EXPECT_EQ(enemy->GetTerritId(), 4);
    EXPECT_TRUE(Lists(4, enemy));
    // Taken in id order.
    std::vector<int> order;
    for (const auto& weak : T(1)->GetTempUnits())
        if (const auto army = weak.lock()) order.push_back(army->GetIdArmy());
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
}

}  // namespace
}  // namespace airnaval
