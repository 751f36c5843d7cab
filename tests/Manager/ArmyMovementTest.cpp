// Army movement: path splitting into turn orders, petroleum booking, the turn's order work, arrival,
// stopping and retreat, on a small world built by the test.
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "Manager/ArmyMovementSupport.h"
#include "Manager/MANFaction.h"
#include "Manager/PathManager.h"
#include "Manager/Tables/ConstantsLoader.h"
#include "Manager/TerritoryQueriesSupport.h"

namespace {

using Kind = EMANArmyKind;

// Books moves as the faction's petroleum rule does (a cost below the stock is taken) and records
// every booking.
class RecordingRules : public IFactionTurnRules {
public:
    int stock = 100;
    int cost = 10;
    int booked = 0;
    std::vector<int> calls;  // +armyId registered, -armyId-1 unregistered
    bool RegisterArmyMove(CMANFaction&, CMANArmy* army) override {
        if (cost != 0 && cost >= stock) return false;
        booked += cost;
        calls.push_back(army->GetIdArmy());
        return true;
    }
    void UnregisterArmyMove(CMANFaction&, CMANArmy* army) override {
        booked -= cost;
        calls.push_back(-army->GetIdArmy() - 1);
    }
};

class RecordingHost : public IMANArmyOrderHost {
public:
    std::vector<int> alerts;
    std::vector<std::pair<int, int>> reports;
    void ShowAlert(int textId) override { alerts.push_back(textId); }
    void ReportAlert(int textId, int territId) override { reports.emplace_back(textId, territId); }
};

class ArmyMovementTest : public ::testing::Test {
protected:
    // A land chain 1-2-3-4-5 of nation 3, a sea 6 beside 5, nation 4's land 7 beside 5 and a full
    // territory 8 of nation 5 beside 1. Every land territory has two free squares but 8.
    void SetUp() override {
        IFactionTurnRules::Set(&rules);
        armymove::SetHost(&host);
        factions->CreateFaction(3);
        factions->CreateFaction(4);
        factions->CreateFaction(5);
        const std::vector<std::vector<std::int32_t>> links = {{}, {2, 8}, {1, 3}, {2, 4}, {3, 5}, {4, 6, 7}, {5}, {5}, {1}};
        for (int id = 1; id <= 8; ++id) {
            const int owner = id == 7 ? 4 : id == 8 ? 5 : id == 6 ? 46 : 3;
            C_MANTerritory& t = world.Territory(id, owner, id == 6, links[static_cast<std::size_t>(id)]);
            if (id != 8) {
                t.GetData()->squares.push_back(square{});
                t.GetData()->squares.push_back(square{});
            }
        }
        factions->SetRelationState(3, 4, 3);
        factions->SetRelationState(4, 3, 3);
        // Bloc partners start with the right of passage; these two are enemies here.
        factions->SetTreaty(3, 4, false);
        factions->SetTreaty(4, 3, false);
    }
    void TearDown() override {
        IFactionTurnRules::Set(nullptr);
        armymove::SetHost(nullptr);
        AI::MANPathManager::GetInstancePtr()->Release();
    }

    std::shared_ptr<CMANArmy> ArmyAt(int territ, Kind kind = Kind::Land, int nation = 3, float potential = 10.0f) {
        auto army = world.Army(nation, potential, kind);
        army->SetTerritId(territ);
        army->SetPreviousTerritId(territ);
        CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(territ)->AddArmy(army);
        return army;
    }
    static std::vector<MANArmyOrder> Orders(const CMANArmy& army) {
        return {army.GetOrders().begin(), army.GetOrders().end()};
    }

    RecordingRules rules;
    RecordingHost host;
    QueryWorld world;
    CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
};

TEST_F(ArmyMovementTest, LandPathIsSplitIntoOneOrderPerTurn) {
    struct Case {
        int target;
        int destination;
        std::vector<MANArmyOrder> orders;
    } const cases[] = {
        {2, 2, {}},
        {3, 2, {{1, 1, 3}}},
        {4, 2, {{1, 1, 3}, {1, 1, 4}}},
        {5, 2, {{1, 1, 3}, {1, 1, 4}, {1, 1, 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        auto army = ArmyAt(1);
        ASSERT_TRUE(army->MoveArmy(c.target));
        EXPECT_EQ(army->GetDestination(), c.destination);
        EXPECT_EQ(army->GetOrderedDestination(), c.target);
        EXPECT_EQ(army->GetAction(), 1);
        EXPECT_TRUE(army->IsMoveRegistered());
        EXPECT_EQ(army->GetPathLength(), c.target - 1);
        EXPECT_EQ(Orders(*army), c.orders);
        EXPECT_TRUE(CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(c.destination)->HasArmy(army));
        EXPECT_EQ(army->CanMoveArmy(c.target), c.target - 1);
    }
}

TEST_F(ArmyMovementTest, RefusedTargets) {
    // 8 is full and its owner is not at war with 3; 7 is nation 4's, at war with 3, and has room.
    struct Case {
        int target;
        int canMove;
        bool moves;
    } const cases[] = {
        {0, -1, false}, {601, -1, false}, {-2, -1, false}, {6, -1, false}, {8, -1, false}, {1, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        auto army = ArmyAt(1);
        EXPECT_EQ(army->CanMoveArmy(c.target), c.canMove);
        EXPECT_EQ(army->MoveArmy(c.target), c.moves);
        EXPECT_FALSE(army->IsMoveRegistered());
        EXPECT_TRUE(army->GetOrders().empty());
        // Entering takes a square; each case starts with territory 1's two squares free.
        C_MANTerritory* home = CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(1);
        home->RemoveArmy(army);
        for (square& place : home->GetData()->squares) place.m_occupied = false;
    }
}

TEST_F(ArmyMovementTest, LandArmyLosesItsPathWhenTargetingTheSea) {
    auto army = ArmyAt(1);
    ASSERT_TRUE(army->MoveArmy(4));
    ASSERT_TRUE(army->HavePath());
    EXPECT_FALSE(army->MoveArmy(6));
    EXPECT_FALSE(army->HavePath());
}

TEST_F(ArmyMovementTest, FullTerritoryIsATargetOnlyForOwnersAtWar) {
    for (auto& place : CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(7)->GetData()->squares) place.m_occupied = true;
    auto army = ArmyAt(5);
    EXPECT_TRUE(army->MoveArmy(7));
    factions->SetRelationState(4, 3, 1);
    auto other = ArmyAt(5);
    EXPECT_FALSE(other->MoveArmy(7));
}

TEST_F(ArmyMovementTest, PetroleumBooking) {
    // The stock must exceed the cost: equal is refused, and a refused booking leaves no move.
    struct Case {
        int stock;
        int cost;
        bool registered;
        int booked;
    } const cases[] = {{100, 10, true, 10}, {10, 10, false, 0}, {9, 10, false, 0}, {0, 0, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stock);
        rules.stock = c.stock;
        rules.cost = c.cost;
        rules.booked = 0;
        auto army = ArmyAt(1);
        army->SetAction(1, 2);
        EXPECT_EQ(army->IsMoveRegistered(), c.registered);
        EXPECT_EQ(army->GetAction(), c.registered ? 1 : 0);
        EXPECT_EQ(rules.booked, c.booked);
    }
}

TEST_F(ArmyMovementTest, CancelledMoveGivesItsPetroleumBack) {
    auto army = ArmyAt(1);
    ASSERT_TRUE(army->MoveArmy(3));
    ASSERT_EQ(rules.booked, 10);
    // Clearing the action of a move under way keeps the booking (the move goes on).
    army->SetAction(0, 2);
    EXPECT_TRUE(army->IsMoveRegistered());
    EXPECT_EQ(rules.booked, 10);
    // A new order books nothing more.
    ASSERT_TRUE(army->MoveArmy(4));
    EXPECT_EQ(rules.booked, 10);
    // Told to stay, the army gives the booking back.
    ASSERT_TRUE(army->MoveArmy(1));
    EXPECT_FALSE(army->IsMoveRegistered());
    EXPECT_EQ(army->GetAction(), 0);
    EXPECT_EQ(rules.booked, 0);
    // So does a move back to its own territory.
    ASSERT_TRUE(army->MoveArmy(3));
    ASSERT_EQ(rules.booked, 10);
    army->SetAction(1, 1);
    EXPECT_EQ(rules.booked, 0);
}

TEST_F(ArmyMovementTest, ThreeTurnMarch) {
    auto army = ArmyAt(1);
    ASSERT_TRUE(army->MoveArmy(4));
    std::vector<int> reached;
    for (int turn = 0; turn < 4; ++turn) {
        army->ConfirmMoveRegistration();
        int frames = 0;
        while (!army->ExecuteTurnAction() && ++frames < 10) {
        }
        ASSERT_LT(frames, 10);
        army->ArriveAtDestination();
        reached.push_back(army->GetTerritId());
    }
    EXPECT_EQ(reached, (std::vector<int>{2, 3, 4, 4}));
    EXPECT_EQ(army->GetPreviousTerritId(), 3);
    EXPECT_TRUE(army->GetOrders().empty());
}

TEST_F(ArmyMovementTest, StayOrderHoldsForItsTurns) {
    auto army = ArmyAt(2);
    army->AddOrder(MANArmyOrder{0, 3, -1});
    for (int turn = 0; turn < 3; ++turn) {
        SCOPED_TRACE(turn);
        ASSERT_FALSE(army->GetOrders().empty());
        EXPECT_TRUE(army->ProcessNextOrder());
        EXPECT_EQ(army->GetTerritId(), 2);
    }
    EXPECT_TRUE(army->GetOrders().empty());
    EXPECT_FALSE(army->ProcessNextOrder());
}

TEST_F(ArmyMovementTest, StopMoveDropsOnlyTheLeadingMoves) {
    struct Case {
        std::vector<MANArmyOrder> before, after;
    } const cases[] = {
        {{{1, 1, 3}, {1, 1, 4}}, {}},
        {{{1, 1, 3}, {0, 2, -1}, {1, 1, 4}}, {{0, 2, -1}, {1, 1, 4}}},
        {{{0, 1, -1}, {1, 1, 3}}, {{0, 1, -1}, {1, 1, 3}}},
    };
    for (const Case& c : cases) {
        auto army = ArmyAt(2);
        for (const auto& order : c.before) army->AddOrder(order);
        army->StopMove();
        EXPECT_EQ(Orders(*army), c.after);
        EXPECT_EQ(army->GetMoveState(), 7);
        EXPECT_EQ(army->GetAction(), 0);
        EXPECT_EQ(army->GetDestination(), 2);
    }
}

TEST_F(ArmyMovementTest, DestinationOutsideTheWorldStops) {
    for (int destination : {601, -2, 0}) {
        SCOPED_TRACE(destination);
        auto army = ArmyAt(2);
        army->SetDestination(destination);
        EXPECT_FALSE(army->StartMove());
        EXPECT_EQ(army->GetMoveState(), 7);
        EXPECT_EQ(army->GetDestination(), 2);
    }
}

TEST_F(ArmyMovementTest, ArrivalLowersMorale) {
    // The table's default value of the constant.
    const float saved = MANConst::MORALE_DECREMENT_MOVE_ARMY;
    MANConst::MORALE_DECREMENT_MOVE_ARMY = -5.0f;
    QueryWorld::UnitRecord(1, 0, 1);   // infantry
    QueryWorld::UnitRecord(2, 1, 25);  // transport
    struct Case {
        std::vector<int> models;
        float infantryChange;
    } const cases[] = {{{1, 1}, -10.0f}, {{1, 2}, -5.0f}};
    for (const Case& c : cases) {
        const int ids[2] = {c.models[0], c.models[1]};
        auto army = CMANArmyManager::GetInstancePtr()->CreateArmy(3, 1, 2, ids, nullptr, Kind::Land);
        ASSERT_TRUE(army);
        const float before = army->GetUnit(0)->GetMorale();
        army->SetDestination(2);
        army->SetMoveState(7);
        EXPECT_TRUE(army->ArriveAtDestination());
        EXPECT_EQ(army->GetTerritId(), 2);
        EXPECT_EQ(army->GetPreviousTerritId(), 1);
        EXPECT_FLOAT_EQ(army->GetUnit(0)->GetMorale() - before, c.infantryChange);
        CMANArmyManager::GetInstancePtr()->DeleteArmy(army);
    }
    MANConst::MORALE_DECREMENT_MOVE_ARMY = saved;
}

TEST_F(ArmyMovementTest, RetreatGoesBackOrToTheFirstCandidate) {
    // From 4 the candidates are 3 and 5 in neighbour order: the previous territory when it is one,
    // else the first.
    struct Case {
        int previous;
        int expected;
    } const cases[] = {{5, 5}, {3, 3}, {7, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.previous);
        auto army = ArmyAt(2);
        army->SetTerritId(4);
        army->SetPreviousTerritId(c.previous);
        ASSERT_TRUE(army->TryRetreating(true));
        // Entering with no order territory places the army and makes the new territory its order one.
        EXPECT_EQ(army->GetDestination(), c.expected);
        EXPECT_TRUE(CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(c.expected)->HasArmy(army));
    }
}

TEST_F(ArmyMovementTest, NoRetreatReportsForAHumanOwner) {
    // Nation 4's army in 7: its only neighbour 5 belongs to its enemy.
    auto army = ArmyAt(7, Kind::Land, 4);
    EXPECT_FALSE(army->TryRetreating(false));
    EXPECT_TRUE(host.reports.empty());
    EXPECT_FALSE(army->TryRetreating(true));
    EXPECT_EQ(host.reports, (std::vector<std::pair<int, int>>{{20643, 7}}));
}

TEST_F(ArmyMovementTest, RetreatToPreviousTerritory) {
    auto army = ArmyAt(3);
    army->SetPreviousTerritId(2);
    EXPECT_TRUE(army->RetreatToPreviousTerritory());
    EXPECT_EQ(army->GetTerritId(), 2);
    EXPECT_EQ(army->GetMoveState(), 7);
    EXPECT_FALSE(army->IsMoveRegistered());
    auto stuck = ArmyAt(3);
    stuck->SetPreviousTerritId(3);
    EXPECT_FALSE(stuck->RetreatToPreviousTerritory());
}

TEST_F(ArmyMovementTest, HeldByAStrongerEnemy) {
    auto army = ArmyAt(5, Kind::Land, 3, 10.0f);
    auto enemy = ArmyAt(5, Kind::Land, 4, 20.0f);
    enemy->SetTerritId(7);
    EXPECT_TRUE(army->IsHeldByStrongerEnemy(7));
    EXPECT_FALSE(army->IsHeldByStrongerEnemy(4));
    auto strong = ArmyAt(5, Kind::Land, 3, 30.0f);
    EXPECT_FALSE(strong->IsHeldByStrongerEnemy(7));
    auto spy = ArmyAt(5, Kind::Spy, 3, 1.0f);
    EXPECT_FALSE(spy->IsHeldByStrongerEnemy(7));
}

}  // namespace

namespace {

TEST_F(ArmyMovementTest, AirArmyBeyondOneTurnOnlyToItsOwnNation) {
    // A fighter wing crosses two territories a turn; every land territory has an airfield.
    QueryWorld::UnitRecord(3, 2, 27);
    for (int id : {1, 2, 3, 4, 5, 7}) {
        TerritoryQueryTestAccess::AddBuilding(*CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(id), 11);
    }
    const int ids[1] = {3};
    auto air = CMANArmyManager::GetInstancePtr()->CreateArmy(3, 3, 1, ids, nullptr, Kind::Air);
    ASSERT_TRUE(air);
    ASSERT_EQ(air->GetMovesPerTurn(), 2);
    air->SetTerritId(3);
    struct Case {
        int from, target, canMove;
        bool moves;
        std::vector<MANArmyOrder> orders;
    } const cases[] = {
        {3, 5, 2, true, {}},                  // within one turn
        {1, 4, 3, true, {{1, 1, 4}}},         // own nation: split into turns
        {3, 7, 3, false, {}},                 // nation 4's territory beyond one turn
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        air->StopMove();
        air->SetTerritId(c.from);
        air->GetOrders().clear();
        const int expectedCan = c.moves || c.canMove <= 2 ? c.canMove : -1;
        EXPECT_EQ(air->CanMoveArmy(c.target), expectedCan);
        EXPECT_EQ(air->MoveArmy(c.target), c.moves);
        EXPECT_EQ(Orders(*air), c.orders);
    }
}

}  // namespace
