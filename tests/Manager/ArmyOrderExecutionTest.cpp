// The drop of a dragged army and the handlers of the other players' orders, with a recording host
// standing for the cursor, the interface, the sounds and the network.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Manager/ArmyMovementSupport.h"
#include "Manager/CampaignServices.h"
#include "Manager/MANFaction.h"
#include "Manager/PathManager.h"
#include "Manager/TerritoryQueriesSupport.h"

namespace {

using Kind = EMANArmyKind;

// Plays both sides of the conversation with the army manager. Tests fill the public fields with
// what the cursor is over, and the methods that report an effect append one text line to the log.
// Because the tests compare whole logs, a change in the order of sounds, orders and advisor
// messages fails them just as a wrong id does.
class RecordingHost : public IMANArmyOrderHost {
public:
    // Zero stands for a cursor over no territory, in this field and the next. The tests set both
    // to the same id.
    int sceneTerritory = 0;
    int tableTerritory = 0;
    std::shared_ptr<CMANArmy> nearest, second;
    std::vector<std::string> log;

    int GetSceneTerritoryUnderCursor() override { return sceneTerritory; }
    int GetTableTerritoryUnderCursor() override { return tableTerritory; }
    // Both outputs are overwritten even when nothing is picked, and success depends on the nearest
    // army alone: a test that sets only the second army still gets false.
    bool PickArmyAtCursor(std::shared_ptr<CMANArmy>& n, std::shared_ptr<CMANArmy>& s) override {
        n = nearest;
        s = second;
        return nearest != nullptr;
    }
    void PlaySound(int id, const vector3<float>&) override { log.push_back("sound " + std::to_string(id)); }
    void ShowAlert(int id) override { log.push_back("alert " + std::to_string(id)); }
    void AdvisorQueue(int id) override { log.push_back("queue " + std::to_string(id)); }
    void AdvisorPush(int id) override { log.push_back("push " + std::to_string(id)); }
    // Each step brings its own leading space, so a path of 2 and 3 ends in "[ 2 3 ]" and an empty
    // path in "[ ]". The expected strings below rely on this exact spacing.
    void SendMoveArmy(int army, int territ, const std::vector<int>& path) override {
        std::string line = "move " + std::to_string(army) + " " + std::to_string(territ) + " [";
        for (int step : path) line += " " + std::to_string(step);
        log.push_back(line + " ]");
    }
    void SendAddArmyToTransport(int transport, int army) override {
        log.push_back("board " + std::to_string(transport) + " " + std::to_string(army));
    }
    void SendSpyOrder(int spy, int kind, int territ, int nation, int leader) override {
        log.push_back("spy " + std::to_string(spy) + " " + std::to_string(kind) + " " + std::to_string(territ) + " " +
                      std::to_string(nation) + " " + std::to_string(leader));
    }
    void SendMergeArmies(int from, int to) override {
        log.push_back("merge " + std::to_string(from) + " " + std::to_string(to));
    }
};

// Maps a peer id straight to the nation of the same number, so a test picks who is giving an order
// simply by the peer it passes.
class PeerNetwork : public ICampaignNetwork {
public:
    bool IsActive() const override { return true; }
    // Peer p plays nation p; peer 99 plays none.
    int GetPeerNation(std::uint32_t peer) const override { return peer == 99 ? -1 : static_cast<int>(peer); }
};

class ArmyOrderExecutionTest : public ::testing::Test {
protected:
    // Land 1-2-3 of nation 3 (the player), sea 4 beside 3, nation 4's land 5 beside 3.
    void SetUp() override {
        // The host and the network are handed over as plain pointers to fixture members, so
        // TearDown must take them back before the fixture is destroyed.
        armymove::SetHost(&host);
        CampaignServices::SetNetwork(&network);
        factions->CreateFaction(3)->SetLocalPlayer(true);
        factions->CreateFaction(4);
        // Indexed by territory id, with an empty entry for the unused id 0. Each border is listed
        // from both sides, so a new link needs an entry in both rows.
        const std::vector<std::vector<std::int32_t>> links = {{}, {2}, {1, 3}, {2, 4, 5}, {3}, {3}};
        for (int id = 1; id <= 5; ++id) {
            // The owner is 4 for territory 5, 46 for the sea territory 4, and 3 for the rest; only
            // territory 4 gets the sea flag.
            C_MANTerritory& t = world.Territory(id, id == 5 ? 4 : id == 4 ? 46 : 3, id == 4, links[static_cast<std::size_t>(id)]);
            t.GetData()->squares.push_back(square{});
            t.GetData()->squares.push_back(square{});
        }
        // A relation is stored per direction, so both calls are needed for the two nations to
        // regard each other the same way.
        factions->SetRelationState(3, 4, 3);
        factions->SetRelationState(4, 3, 3);
    }
    void TearDown() override {
        armymove::SetHost(nullptr);
        CampaignServices::SetNetwork(nullptr);
        // The path manager is a singleton that outlives the fixture, so it is released here
        // instead of being carried into the next test.
        AI::MANPathManager::GetInstancePtr()->Release();
    }

    // Keeps three records in agreement: the army's territory, the territory it is listed in, and
    // the territory's own army list. The territory must already exist, since the looked-up pointer
    // is used without a check.
    std::shared_ptr<CMANArmy> ArmyAt(int territ, int nation = 3, Kind kind = Kind::Land) {
        auto army = world.Army(nation, 10.0f, kind);
        army->SetTerritId(territ);
        army->SetListedTerritId(territ);
        CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(territ)->AddArmy(army);
        return army;
    }
    // Brings the manager to the state just before the button is released: an army selected and the
    // drag flag set. The dragged army is also what the cursor picks first, so tests put the army
    // lying beneath it in host.second. A test that wants a different pick must change the host
    // after this call.
    void Drag(const std::shared_ptr<CMANArmy>& army) {
        manager->SelectArmy(army);
        manager->SetDragging(true);
        host.nearest = army;
    }

    RecordingHost host;
    PeerNetwork network;
    QueryWorld world;
    CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
    CMANArmyManager* manager = CMANArmyManager::GetInstancePtr();
};

// Each row drops a fresh army from territory 1 and compares the complete log. In the "move" row
// the order carries the final territory 3 and the whole path 2, 3, while the army's own
// destination is only the next step, 2. The refused drops still send an order, back to territory 1
// with an empty path; a drop over no territory sends none and plays another sound.
TEST_F(ArmyOrderExecutionTest, DropOutcomes) {
    struct Case {
        const char* name;
        int cursor;
        bool awaitingWar;
        std::vector<std::string> log;
        // A value of -1 means the destination is not checked for that row.
        int destination;
    } const cases[] = {
        {"over no territory", 0, false, {"sound 282"}, -1},
        {"move", 3, false, {"sound 261", "move A 3 [ 2 3 ]", "queue 21021", "push 21042"}, 2},
        {"land army on the sea", 4, false, {"sound 261", "move A 1 [ ]"}, -1},
        {"owner not yet at war", 5, true, {"sound 261", "move A 1 [ ]", "alert 14106"}, -1},
        {"its own territory", 1, false, {"sound 261", "move A 1 [ ]"}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written on every row, so the flag raised for the war entry row does not leak into the
        // one after it.
        factions->GetFaction(4)->SetAwaitingWarEntry(c.awaitingWar);
        auto a = ArmyAt(1);
        host.log.clear();
        host.sceneTerritory = c.cursor;
        host.tableTerritory = c.cursor;
        Drag(a);
        manager->ExecuteArmyOrders();
        // The army id is known only at run time, so the rows write A in its place and this copy is
        // patched. With id 7, "move A 3 [ 2 3 ]" becomes "move 7 3 [ 2 3 ]"; the three characters
        // replaced include both spaces, which the new text puts back.
        std::vector<std::string> expected = c.log;
        for (auto& line : expected) {
            if (const auto at = line.find(" A "); at != std::string::npos) {
                line.replace(at, 3, " " + std::to_string(a->GetIdArmy()) + " ");
            }
        }
        EXPECT_EQ(host.log, expected);
        EXPECT_FALSE(manager->IsDraggingArmy());
        if (c.destination > 0) {
            EXPECT_EQ(a->GetDestination(), c.destination);
        }
        // A second call in the same frame does nothing.
        host.log.clear();
        manager->ExecuteArmyOrders();
        EXPECT_TRUE(host.log.empty());
    }
}

// The army is selected and the cursor is over a neighbouring territory it could enter, so the
// unset drag flag is the one thing that holds the order back.
TEST_F(ArmyOrderExecutionTest, NothingWithoutADrag) {
    auto a = ArmyAt(1);
    manager->SelectArmy(a);
    host.sceneTerritory = 2;
    manager->ExecuteArmyOrders();
    EXPECT_TRUE(host.log.empty());
    EXPECT_FALSE(a->HavePath());
}

// The dragged army is the nearest pick and the friendly one lies second beneath it. The final
// count of 2 shows that the unit really moved into the target, beyond the order being sent.
TEST_F(ArmyOrderExecutionTest, DropOnAFriendlyArmyMergesIntoIt) {
    auto a = ArmyAt(2);
    auto f = ArmyAt(2);
    Drag(a);
    host.second = f;
    host.sceneTerritory = 2;
    host.tableTerritory = 2;
    // The four targets are told apart by position: in these tests a ship goes first, a friendly
    // army third and an enemy army fourth.
    manager->SetDragTargets(nullptr, nullptr, f, nullptr);
    // Read before the drop, so that the expected text does not depend on the state of the dragged
    // army after it has been merged away.
    const int aId = a->GetIdArmy();
    manager->ExecuteArmyOrders();
    EXPECT_EQ(host.log, (std::vector<std::string>{"sound 261", "queue 21031", "push 21005",
                                                   "merge " + std::to_string(aId) + " " + std::to_string(f->GetIdArmy())}));
    EXPECT_EQ(f->GetNumUnits(), 2);
}

// The kind of the enemy army picks the spy order: a land army gives order 9 with alert 20640, a
// Vorodan army order 10 with alert 20641. The logged order then names territory 3, nation 4 and
// the leader's model.
TEST_F(ArmyOrderExecutionTest, SpyDroppedOnAnArmyOrdersBySpyKind) {
    struct Case {
        Kind target;
        int kind;
        int alert;
    } const cases[] = {{Kind::Land, 9, 20640}, {Kind::Vorodan, 10, 20641}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        auto spy = ArmyAt(3, 3, Kind::Spy);
        auto target = ArmyAt(3, 4, c.target);
        host.log.clear();
        Drag(spy);
        host.second = target;
        host.sceneTerritory = 3;
        host.tableTerritory = 3;
        manager->SetDragTargets(nullptr, nullptr, nullptr, target);
        manager->ExecuteArmyOrders();
        // A target without a leader unit is expected to be reported as -1.
        const int leader = target->GetLeaderUnit() ? target->GetLeaderUnit()->GetModelId() : -1;
        EXPECT_EQ(host.log, (std::vector<std::string>{"sound 261",
                                                       "spy " + std::to_string(spy->GetIdArmy()) + " " + std::to_string(c.kind) +
                                                           " 3 4 " + std::to_string(leader),
                                                       "alert " + std::to_string(c.alert)}));
        EXPECT_EQ(spy->GetOrderTerritory(), 3);
    }
}

// Boarding a ship from the shore: a port, or a submarine for a spy, allows it; otherwise the
// local player is told why (alert 20637) and the drop goes on to send a land army back.
TEST_F(ArmyOrderExecutionTest, ShoreBoardingNeedsAPortOrTheRightArmy) {
    QueryWorld::UnitRecord(37, 4, 37);  // troopship
    QueryWorld::UnitRecord(36, 4, 36);  // submarine
    // Follows the unit records above because it writes through the pointers looked up for those
    // two ids.
    CFixedDataManager::GetInstancePtr()->GetUnitData(37)->transport = 4;
    CFixedDataManager::GetInstancePtr()->GetUnitData(36)->transport = 1;
    struct Case {
        const char* name;
        bool port;
        Kind kind;
        int shipModel;
        bool boards;
        bool alert;
    } const cases[] = {
        {"land army, no port", false, Kind::Land, 37, false, true},
        {"land army, port", true, Kind::Land, 37, true, false},
        {"spy, submarine, no port", false, Kind::Spy, 36, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        C_MANTerritory* shore = CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(3);
        // Building 259 in slot 9 is what makes the shore a port. Both outcomes are written, so a
        // row never inherits the port of the one before.
        shore->SetBuildingSlot(9, c.port ? CMANBuildingManager::GetInstancePtr()->GetBuildingPtr(259) : nullptr);
        auto a = ArmyAt(3, 3, c.kind);
        // Built by hand because ArmyAt cannot choose the ship's model. It needs the same three
        // placement steps to count as standing in sea territory 4.
        auto ship = world.Army(3, 10.0f, Kind::Naval, 1, c.shipModel);
        ship->SetTerritId(4);
        ship->SetListedTerritId(4);
        CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(4)->AddArmy(ship);
        host.log.clear();
        Drag(a);
        host.second = ship;
        host.sceneTerritory = 4;
        host.tableTerritory = 4;
        manager->SetDragTargets(ship, nullptr, nullptr, nullptr);
        manager->ExecuteArmyOrders();
        const std::string board = "board " + std::to_string(ship->GetIdArmy()) + " " + std::to_string(a->GetIdArmy());
        // Searches for the boarding line instead of comparing the whole log, so the sounds and
        // advisor messages around it are left open by this test.
        const bool boarded = std::find(host.log.begin(), host.log.end(), board) != host.log.end();
        EXPECT_EQ(boarded, c.boards);
        EXPECT_EQ(a->IsTransported(), c.boards);
        const bool alerted = std::find(host.log.begin(), host.log.end(), "alert 20637") != host.log.end();
        EXPECT_EQ(alerted, c.alert);
        if (!c.boards) {
            // Not allowed and unable to reach the sea by itself: sent back where it is listed.
            EXPECT_EQ(host.log.back(), "move " + std::to_string(a->GetIdArmy()) + " 3 [ ]");
        }
        shore->SetBuildingSlot(9, nullptr);
    }
}

// Carrier at sea: an air army dropped on a sea territory lands on the first carrier listed there,
// a bomb army on the first troopship; an army of another kind is not taken.
TEST_F(ArmyOrderExecutionTest, AirAndBombArmiesLandOnTheFirstFitShipAtSea) {
    QueryWorld::UnitRecord(34, 4, 34);  // aircraft carrier
    QueryWorld::UnitRecord(37, 4, 37);  // troopship
    QueryWorld::UnitRecord(27, 2, 27);  // fighter
    CFixedDataManager::GetInstancePtr()->GetUnitData(34)->transport = 4;
    CFixedDataManager::GetInstancePtr()->GetUnitData(37)->transport = 4;
    struct Case {
        const char* name;
        Kind kind;
        int wantedModel;
    } const cases[] = {{"air army on a carrier", Kind::Air, 34}, {"bomb army on a troopship", Kind::Bomb, 37}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        C_MANTerritory* sea = CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(4);
        for (int i = 0; i < 4; ++i) sea->GetData()->squares.push_back(square{});
        // The decoy is the ship of the other type: a troopship 37 for the air army, a carrier 34
        // for the bomb army. It is listed before the wanted ship, so code that took the first ship
        // without looking at its type would board the wrong one.
        auto other = world.Army(3, 10.0f, Kind::Naval, 1, c.wantedModel == 34 ? 37 : 34);
        auto wanted = world.Army(3, 10.0f, Kind::Naval, 1, c.wantedModel);
        for (const auto& ship : {other, wanted}) {
            ship->SetTerritId(4);
            ship->SetListedTerritId(4);
            sea->AddArmy(ship);
        }
        // Comes after both ships have been added, so that the rebuilt index covers them.
        sea->RebuildArmyIndex();
        auto a = ArmyAt(3, 3, c.kind);
        host.log.clear();
        Drag(a);
        host.nearest = nullptr;  // nothing picked: straight to the carrier step
        host.sceneTerritory = 4;
        host.tableTerritory = 4;
        // Checks the precondition on its own: if the army could not reach the sea at all, the test
        // stops here and does not blame the boarding step.
        ASSERT_NE(a->CanMoveArmy(4), -1);
        manager->ExecuteArmyOrders();
        EXPECT_EQ(host.log.back(), "board " + std::to_string(wanted->GetIdArmy()) + " " + std::to_string(a->GetIdArmy()));
        EXPECT_TRUE(a->IsTransported());
        if (c.kind == Kind::Bomb) { EXPECT_EQ(a->GetMoveState(), 7); }
        // Without this the first row's decoy troopship would stay listed in the sea, and the bomb
        // army of the second row would find it ahead of its own.
        for (const auto& ship : {other, wanted}) sea->RemoveArmy(ship);
    }
}

// Each refused row breaks one condition of the valid row at the end. Army 1999 is within range but
// its slot is empty, while 2000 is out of range; territories are accepted up to 600, and the steps
// of a path are checked as well as its target.
TEST_F(ArmyOrderExecutionTest, PeerOrdersAreChecked) {
    auto mine = ArmyAt(1, 3);
    auto theirs = ArmyAt(5, 4);
    auto other = ArmyAt(1, 3);
    const int m = mine->GetIdArmy();
    struct Case {
        const char* name;
        std::uint32_t peer;
        int army;
        int territ;
        std::vector<int> path;
        bool accepted;
    } const cases[] = {
        {"army id below range", 3, -1, 2, {}, false},
        {"army id above range", 3, 2000, 2, {}, false},
        {"free slot", 3, 1999, 2, {}, false},
        {"peer plays another nation", 4, m, 2, {}, false},
        {"peer plays none", 99, m, 2, {}, false},
        {"territory 0", 3, m, 0, {}, false},
        {"territory 601", 3, m, 601, {}, false},
        {"path step outside", 3, m, 2, {2, 601}, false},
        {"valid", 3, m, 2, {2}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(manager->OnNetMoveArmy(c.peer, c.army, c.territ, c.path), c.accepted);
    }
    EXPECT_EQ(mine->GetDestination(), 2);
    // Three refusals in turn: an army merged into itself, a target belonging to another nation,
    // and a peer that does not play the nation of the armies.
    EXPECT_FALSE(manager->OnNetMergeArmies(3, m, m));
    EXPECT_FALSE(manager->OnNetMergeArmies(3, m, theirs->GetIdArmy()));
    EXPECT_FALSE(manager->OnNetMergeArmies(4, m, other->GetIdArmy()));
    EXPECT_FALSE(manager->OnNetAddArmyToTransport(3, m, 5000));
    EXPECT_FALSE(manager->OnNetSpyOrder(3, m, 9, 1, 4, 0));  // not a spy
    auto spy = ArmyAt(1, 3, Kind::Spy);
    // This call and the next two each change a single argument of the accepted order below them:
    // the order kind 11, the nation 47 and the leader 1000. Keep the rest equal, or a refusal no
    // longer shows which check caused it.
    EXPECT_FALSE(manager->OnNetSpyOrder(3, spy->GetIdArmy(), 11, 1, 4, 0));
    EXPECT_FALSE(manager->OnNetSpyOrder(3, spy->GetIdArmy(), 9, 1, 47, 0));
    EXPECT_FALSE(manager->OnNetSpyOrder(3, spy->GetIdArmy(), 9, 1, 4, 1000));
    EXPECT_TRUE(manager->OnNetSpyOrder(3, spy->GetIdArmy(), 9, 1, 4, 0));
    // Kept last because an accepted merge uses up one of the armies the earlier checks rely on.
    EXPECT_TRUE(manager->OnNetMergeArmies(3, other->GetIdArmy(), m));
}

}  // namespace
