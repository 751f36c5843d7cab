// The faction's construction, repair and upgrade orders and their messages: own unit models,
// queueing units and buildings, repair and upgrade costs and credit rules, and the checks of the
// peers' order messages.
#include <map>
#include <string>
#include <vector>

#include "Manager/MANArmy.h"
#include "Manager/MANUnit.h"
#include "Manager/TerritorySideSupport.h"

// Reaches the faction's private place lists, so a test can decide which territories offer a kind
// or model without running the code that normally fills them. Places returns a copy, so changing
// the result does not touch the faction.
struct FactionOrdersTestAccess {
    static void SetPlaces(CMANFaction& faction, int kind, std::vector<C_MANTerritory*> places) {
        faction.m_buildingPlaces[kind] = std::move(places);
    }
    static void SetUnitPlaces(CMANFaction& faction, int model, std::vector<C_MANTerritory*> places) {
        faction.m_unitPlaces[model] = std::move(places);
    }
    static std::vector<C_MANTerritory*> Places(CMANFaction& faction, int kind) { return faction.m_buildingPlaces[kind]; }
};

namespace {

// Models 300 to 399 belong to nation 3, and its spy is 980 plus the nation number. The fixture
// prices the three infantry models at 100, 500 and 5000, and the cost checks below build on those
// numbers.
constexpr int kRifles = 300;    // nation 3's infantry
constexpr int kBetter = 301;    // what it upgrades to
constexpr int kBest = 302;
constexpr int kSpyModel = 983;  // nation 3's spy

// Stands in for the network while it is in scope. It registers itself when built and sets the
// service to null when destroyed, not back to an earlier one, so two of these must not overlap in
// a test.
class RecordingPeers : public ICampaignNetwork {
public:
    RecordingPeers() { CampaignServices::SetNetwork(this); }
    ~RecordingPeers() override { CampaignServices::SetNetwork(nullptr); }
    bool IsActive() const override { return active; }
    // A peer missing from the map yields -1, which matches no nation; the message tests use peer 9
    // for this.
    int GetPeerNation(std::uint32_t peer) const override {
        const auto it = nations.find(peer);
        return it != nations.end() ? it->second : -1;
    }
    // Turned off in the last test to play a local game while the object stays registered.
    bool active = true;
    std::map<std::uint32_t, int> nations;
};

// Writes each outgoing order as a line of text, in sending order, so a test can compare the whole
// traffic with one list. Like the peers class, it is registered for as long as it lives.
class RecordingOrders : public ICampaignOrderNetwork {
public:
    RecordingOrders() { CampaignServices::SetOrderNetwork(this); }
    ~RecordingOrders() override { CampaignServices::SetOrderNetwork(nullptr); }
    // The last letter tells the two meanings of the element apart: with "u" it is a unit model,
    // with "b" a building kind.
    void SendInsertInConstructionList(int territory, int element, bool unitList) override {
        sent.push_back("insert " + std::to_string(territory) + " " + std::to_string(element) + " " + (unitList ? "u" : "b"));
    }
    void SendRepairUnit(int army, int unit) override {
        sent.push_back("repair " + std::to_string(army) + " " + std::to_string(unit));
    }
    void SendUpgradeUnit(int army, int unit, int model) override {
        sent.push_back("upgrade " + std::to_string(army) + " " + std::to_string(unit) + " " + std::to_string(model));
    }
    std::vector<std::string> sent;
};

class FactionOrdersTest : public TerritorySideTest {
protected:
    // The base set-up has to run first, since the records go into the data it prepares. The nation
    // is then written into each model's data, so all four count as nation 3's.
    void SetUp() override {
        TerritorySideTest::SetUp();
        UnitRecords(kRifles, 0, 0, 100);
        UnitRecords(kBetter, 0, 0, 500);
        UnitRecords(kBest, 0, 0, 5000);
        UnitRecords(kSpyModel, 0, 38, 100);
        for (int model : {kRifles, kBetter, kBest, kSpyModel})
            CFixedDataManager::GetInstancePtr()->GetUnitData(model)->idnacion = 3;
    }

    // A land army of nation 3 in the territory, one unit of the model with the value and life.
    std::shared_ptr<CMANArmy> Stationed(C_MANTerritory& land, int model, float value, float life) {
        auto army = world.Army(3, value, EMANArmyKind::Land, 1, model);
        // Sets the territory on the army's side alone and does not call AddArmy. Repair and
        // upgrade orders find the territory through this id.
        army->SetTerritId(land.GetId());
        army->GetUnit(0)->SetLife(life);
        return army;
    }
};

// Needs no world or records, because ownership follows from the number ranges. Nation 2 owns 200
// to 299, 800 to 805 and 982, while nation 12 owns 700 to 749 and neither 800 nor 980. Nation 46
// owns none of the models tried, not even 1026, which is 980 + 46.
TEST(FactionOwnUnits, EachNationOrdersOnlyItsOwnModels) {
    struct T_Case {
        int nation;
        std::vector<int> own;
        std::vector<int> foreign;
    };
    const T_Case cases[] = {
        {2, {200, 250, 299, 800, 805, 982}, {199, 300, 806, 850, 980, 983, 700}},
        {0, {0, 99, 800, 980}, {100, 981, 700}},
        {12, {700, 725, 749}, {699, 750, 1200, 800, 980}},
        {46, {}, {0, 700, 800, 1026}},
    };
    for (const T_Case& c : cases) {
        CMANFaction faction(c.nation);
        for (int model : c.own) EXPECT_TRUE(faction.IsOwnUnitType(model)) << c.nation << " " << model;
        for (int model : c.foreign) EXPECT_FALSE(faction.IsOwnUnitType(model)) << c.nation << " " << model;
    }
}

TEST_F(FactionOrdersTest, RepairCostFollowsValueLifeAndTheMedicalFactors) {
    // The faction has no credits, which does not matter: computing a cost never looks at what the
    // faction can pay.
    Faction(3, 0.0f);
    C_MANTerritory& land = world.Territory(1, 3);
    CMANFaction* faction = CMANFactionManager::GetInstancePtr()->GetFaction(3);
    auto army = Stationed(land, kRifles, 200.0f, 40.0f);
    CMANBaseUnit* unit = army->GetUnit(0);
    struct T_Case {
        float penicillin, plasma;
        int cost;
    };
    // 200 / 40 x 60 = 300; a factor f above 1 multiplies by 2 - f, one outside 0..1 counts as 1.
    const T_Case cases[] = {
        {1.0f, 1.0f, 300}, {1.25f, 1.0f, 225}, {1.0f, 1.25f, 225}, {1.25f, 1.25f, 168},
        {0.5f, 1.0f, 300}, {3.0f, 1.0f, 300}, {2.0f, 1.0f, 0},
    };
    // Both factors multiply and the result is cut to a whole number: 300 x 0.75 x 0.75 = 168.75
    // gives 168. A factor of 3 would give 2 - 3 = -1, which is out of range and leaves 300, while
    // 2 gives exactly 0 and a free repair.
    for (const T_Case& c : cases) {
        faction->SetBonusFactor(14, c.penicillin);
        faction->SetBonusFactor(15, c.plasma);
        EXPECT_EQ(faction->GetRepairCost(unit), c.cost) << c.penicillin << " " << c.plasma;
    }
    // The last case left factor 14 at 2, which makes every repair free and would hide the result
    // of the next check.
    faction->SetBonusFactor(14, 1.0f);
    faction->SetBonusFactor(15, 1.0f);
    unit->SetLife(0.0f);  // counted as 1
    // With the life taken as 1, the formula gives 200 / 1 x 99 = 19800; dividing by the real life
    // would be a division by zero.
    EXPECT_EQ(faction->GetRepairCost(unit), 19800);
    unit->SetServiceState(CMANBaseUnit::SERVICE_UPGRADE);
    // A unit already in service costs nothing to repair, so a total over the army does not count
    // it.
    EXPECT_EQ(faction->GetRepairCost(unit), 0);
}

TEST_F(FactionOrdersTest, RepairNeedsMoreCreditsThanTheCostAndRefusesUnitsInService) {
    CMANFaction* faction = Faction(3, 300.0f);
    C_MANTerritory& land = world.Territory(1, 3);
    // A unit can be repaired only where its own model can be built, so the model is made buildable
    // before the first order.
    TerritoryQueryTestAccess::SetBuildable(land, {kRifles}, {});
    auto army = Stationed(land, kRifles, 200.0f, 40.0f);
    CMANBaseUnit* unit = army->GetUnit(0);

    // Repair wants strictly more credits than it costs: 300 against 300 is refused, 301 goes
    // through and leaves 1. Upgrades differ, as they accept an exact match.
    EXPECT_FALSE(faction->RepairUnit(army, unit));  // exactly the cost
    EXPECT_FLOAT_EQ(faction->GetCredits(), 300.0f);
    EXPECT_TRUE(land.GetRepairs().empty());

    faction->AddCredits(1.0f);
    EXPECT_EQ(faction->GetRepairAllCost(*army), 300);
    // One accepted order changes several things together: credits, the faction's repair total, the
    // unit's state, the territory's repair list and the army's action. The checks below cover
    // each, since a missed one would leave them out of step.
    ASSERT_TRUE(faction->RepairUnit(army, unit));
    EXPECT_FLOAT_EQ(faction->GetCredits(), 1.0f);
    EXPECT_FLOAT_EQ(faction->GetFactionData().repairCost, 300.0f);
    EXPECT_EQ(unit->GetServiceState(), CMANBaseUnit::SERVICE_REPAIR);
    ASSERT_EQ(land.GetRepairs().size(), 1u);
    EXPECT_EQ(land.GetRepairs().front().m_cost, 300);
    EXPECT_EQ(army->GetAction(), 6);
    // The army's only unit is now in service, so the total drops from 300 to 0.
    EXPECT_EQ(faction->GetRepairAllCost(*army), 0);

    // In service already: a second order would list it twice for nothing.
    faction->AddCredits(1000.0f);
    // There are now 1001 credits, so this refusal cannot come from a lack of money.
    EXPECT_FALSE(faction->RepairUnit(army, unit));
    EXPECT_EQ(land.GetRepairs().size(), 1u);
    EXPECT_FALSE(faction->UpgradeUnit(army, unit, kBetter));
}

// The credits are far above any cost here, so each refusal has to come from the rule being tried.
// The territory is made buildable after the first check for the same reason.
TEST_F(FactionOrdersTest, RepairIsRefusedWithoutAPlaceOrAtFullLife) {
    CMANFaction* faction = Faction(3, 10000.0f);
    C_MANTerritory& land = world.Territory(1, 3);
    auto army = Stationed(land, kRifles, 200.0f, 40.0f);
    EXPECT_FALSE(faction->RepairUnit(army, army->GetUnit(0)));  // the territory cannot build it
    TerritoryQueryTestAccess::SetBuildable(land, {kRifles}, {});
    auto whole = Stationed(land, kRifles, 200.0f, 100.0f);
    EXPECT_FALSE(faction->RepairUnit(whole, whole->GetUnit(0)));
    EXPECT_FALSE(faction->RepairUnit(army, whole->GetUnit(0)));  // not a unit of that army
    // Nation 4 gets its own credits, so what stops the order is that the army belongs to nation 3.
    CMANFaction* other = Faction(4, 10000.0f);
    EXPECT_FALSE(other->RepairUnit(army, army->GetUnit(0)));  // not its army
    EXPECT_FLOAT_EQ(faction->GetCredits(), 10000.0f);
}

TEST_F(FactionOrdersTest, UpgradeNeedsAtLeastTheCostAndARefusalKeepsThePendingOne) {
    CMANFaction* faction = Faction(3, 500.0f);
    C_MANTerritory& land = world.Territory(1, 3);
    TerritoryQueryTestAccess::SetBuildable(land, {kRifles, kBetter, kBest}, {});
    auto army = Stationed(land, kRifles, 200.0f, 100.0f);
    CMANBaseUnit* unit = army->GetUnit(0);

    // Full life: no repair part; the value 200 is below the price, so the cost is the price.
    EXPECT_EQ(faction->GetUpgradeCost(unit, kBetter), 500);
    ASSERT_TRUE(faction->UpgradeUnit(army, unit, kBetter));  // exactly the credits
    EXPECT_FLOAT_EQ(faction->GetCredits(), 0.0f);
    EXPECT_FLOAT_EQ(faction->GetFactionData().upgradeCost, 500.0f);
    EXPECT_EQ(unit->GetServiceState(), CMANBaseUnit::SERVICE_UPGRADE);
    EXPECT_EQ(unit->GetUpgradeTarget(), kBetter);
    EXPECT_EQ(army->GetAction(), 3);

    // The better model costs more than the credits and the pending refund together: refused, and
    // the pending upgrade stays with its charge.
    faction->AddCredits(100.0f);
    EXPECT_FALSE(faction->UpgradeUnit(army, unit, kBest));
    ASSERT_EQ(land.GetUpgrades().size(), 1u);
    EXPECT_EQ(land.GetUpgrades().front().m_newUnitId, kBetter);
    EXPECT_EQ(unit->GetServiceState(), CMANBaseUnit::SERVICE_UPGRADE);
    EXPECT_EQ(unit->GetUpgradeTarget(), kBetter);
    EXPECT_FLOAT_EQ(faction->GetCredits(), 100.0f);
    EXPECT_FALSE(faction->UpgradeUnit(army, unit, kBetter));  // already on its way there

    // With the refund counted the change is paid: the old entry goes, the new one takes its place.
    CFixedDataManager::GetInstancePtr()->GetUnitData(kBest)->value = 550;
    ASSERT_TRUE(faction->UpgradeUnit(army, unit, kBest));
    ASSERT_EQ(land.GetUpgrades().size(), 1u);
    EXPECT_EQ(land.GetUpgrades().front().m_newUnitId, kBest);
    EXPECT_EQ(land.GetUpgrades().front().m_cost, 550);
    // 100 + 500 - 550 = 50. The upgrade total becomes 550 and not 1050, because the refund is
    // taken out of it as well.
    EXPECT_FLOAT_EQ(faction->GetCredits(), 50.0f);
    EXPECT_FLOAT_EQ(faction->GetFactionData().upgradeCost, 550.0f);
    EXPECT_EQ(unit->GetUpgradeTarget(), kBest);
}

TEST_F(FactionOrdersTest, UpgradeRefusals) {
    CMANFaction* faction = Faction(3, 100000.0f);
    C_MANTerritory& land = world.Territory(1, 3);
    // The spy model is buildable here, so a missing place cannot be why the spy is refused. kBest
    // is left out on purpose for the check after it.
    TerritoryQueryTestAccess::SetBuildable(land, {kRifles, kBetter, kSpyModel}, {});
    auto army = Stationed(land, kRifles, 200.0f, 100.0f);
    auto spy = Stationed(land, kSpyModel, 10.0f, 100.0f);
    EXPECT_FALSE(faction->UpgradeUnit(spy, spy->GetUnit(0), kSpyModel));  // spies never upgrade
    EXPECT_FALSE(faction->UpgradeUnit(army, army->GetUnit(0), kBest));    // not buildable here
    EXPECT_FALSE(faction->UpgradeUnit(army, army->GetUnit(0), 1000));
    EXPECT_FALSE(faction->UpgradeUnit(army, army->GetUnit(0), -1));
    EXPECT_FLOAT_EQ(faction->GetCredits(), 100000.0f);
    // A unit worth more than the price pays the repair part alone.
    army->GetUnit(0)->SetPotencial(800.0f);
    army->GetUnit(0)->SetLife(50.0f);
    // The repair part is 800 / 50 x 50 = 800, and the value of 800 is above the price of 500, so
    // no price is added. With a value of 100 below, it is 100 + 500 = 600.
    EXPECT_EQ(faction->GetUpgradeCost(army->GetUnit(0), kBetter), 800);
    army->GetUnit(0)->SetPotencial(100.0f);
    EXPECT_EQ(faction->GetUpgradeCost(army->GetUnit(0), kBetter), 600);
}

// BuildBuilding answers -1 when materials or technologies are missing, 0 when it refuses for
// another reason, and otherwise the serial of the new order. As 0 is also a valid serial, the test
// looks at the queue to tell a refusal from an order.
TEST_F(FactionOrdersTest, BuildingOrdersCheckDataRequirementsAndPlaces) {
    CMANFaction* faction = Faction(3, 0.0f);
    C_MANTerritory& land = world.Territory(1, 3);
    C_MANTerritory& foreign = world.Territory(2, 4);
    BuildingRecord(0, 400)->turns = 2;
    // Kinds 13 and 14 have records, so their -1 comes from what they require: the first lacks raw
    // material 4, the second technology 4.
    TF_MANBuilding* radar = BuildingRecord(13, 1100);
    radar->rawMaterials[4] = 2;
    TF_MANBuilding* intelligence = BuildingRecord(14, 1000);
    intelligence->requirements.technologies[4] = true;
    FactionOrdersTestAccess::SetPlaces(*faction, 0, {&land});

    EXPECT_EQ(faction->BuildBuilding(2, &land), 0);   // no record
    EXPECT_EQ(faction->BuildBuilding(30, &land), 0);  // no such kind
    EXPECT_EQ(faction->BuildBuilding(13, &land), -1);
    EXPECT_EQ(faction->BuildBuilding(14, &land), -1);
    EXPECT_EQ(faction->BuildBuilding(0, &foreign), 0);
    EXPECT_EQ(faction->BuildBuilding(0, nullptr), 0);
    EXPECT_TRUE(land.GetBuildingQueue().empty());
    EXPECT_TRUE(foreign.GetBuildingQueue().empty());

    EXPECT_TRUE(faction->BuildingCanBeBuild(0));
    // Moves the counter to its last value to reach the wrap at once: the next three orders get
    // 50000, 0 and 1.
    TerritorySideTestAccess::NextBuildingOrder(land) = 50000;
    EXPECT_EQ(faction->BuildBuilding(0, &land), 50000);
    ASSERT_EQ(land.GetBuildingQueue().size(), 1u);
    const ConstructElem& element = land.GetBuildingQueue().front();
    EXPECT_EQ(element.m_name, "Building000");
    EXPECT_EQ(element.m_turns, 2);
    EXPECT_FLOAT_EQ(element.m_cost, 400.0f);
    EXPECT_FALSE(element.m_isUnit);
    // Not offered again this turn.
    EXPECT_TRUE(FactionOrdersTestAccess::Places(*faction, 0).empty());
    EXPECT_TRUE(faction->WhereBuildingCanBeBuild(0, -1).empty());
    // The serial goes back to 0 after 50000.
    EXPECT_EQ(faction->BuildBuilding(0, &land), 0);
    EXPECT_EQ(land.GetBuildingQueue().back().m_orderId, 0);
    // Two orders of 400 are queued, but the result is 400, so this is not the sum of the whole
    // queue.
    EXPECT_FLOAT_EQ(faction->GetStartingBuildingsCost(), 400.0f);

    // Granting the technology is the single change since the earlier -1 for kind 14, and the same
    // call now succeeds.
    faction->SetTechnology(4, true);
    EXPECT_EQ(faction->BuildBuilding(14, &land), 1);
    faction->CleanAllBuildingConstructionLists();
    EXPECT_TRUE(land.GetBuildingQueue().empty());
}

// The faction has no credits, so these orders also show that queueing a unit does not require the
// money.
TEST_F(FactionOrdersTest, UnitOrdersNameTheModelForTheLocalPlayerOnly) {
    CMANFaction* faction = Faction(3, 0.0f);
    C_MANTerritory& land = world.Territory(1, 3);
    FactionOrdersTestAccess::SetUnitPlaces(*faction, kRifles, {&land});
    EXPECT_TRUE(faction->UnitCanBeBuild(kRifles));
    EXPECT_FALSE(faction->UnitCanBeBuild(kBetter));  // no place
    EXPECT_EQ(faction->WhereUnitCanBeBuild(kRifles), std::vector<C_MANTerritory*>{&land});
    EXPECT_TRUE(faction->WhereUnitCanBeBuild(kBetter).empty());

    // The two refusals and the first accepted order all return 0. The queue size of 1 checked
    // afterwards shows that just one of them was queued.
    EXPECT_EQ(faction->BuildUnit(400, &land), 0);   // another nation's model
    EXPECT_EQ(faction->BuildUnit(399, &land), 0);   // own range, no data
    EXPECT_EQ(faction->BuildUnit(kRifles, &land), 0);  // the first serial
    ASSERT_EQ(land.GetUnitQueue().size(), 1u);
    // For a nation that is not the local player, the name does not carry the model number: model
    // 300 is called Unit005. Once nation 3 is the player, model 301 is named Unit301.
    EXPECT_EQ(land.GetUnitQueue().back().m_name, "Unit005");
    EXPECT_FLOAT_EQ(land.GetUnitQueue().back().m_cost, 100.0f);
    EXPECT_TRUE(land.GetUnitQueue().back().m_isUnit);
    EXPECT_FLOAT_EQ(faction->GetStartingUnitsCost(), 100.0f);

    CMANFactionManager::GetInstancePtr()->SetPlayerFactionIndex(3);
    // kBetter has no place in the lists, as checked above, but it can still be ordered directly.
    // The serial 1 follows the 0 of the first order.
    EXPECT_EQ(faction->BuildUnit(kBetter, &land), 1);
    EXPECT_EQ(land.GetUnitQueue().back().m_name, "Unit301");
    faction->CleanAllUnitConstructionLists();
    EXPECT_TRUE(land.GetUnitQueue().empty());
}

TEST_F(FactionOrdersTest, ResearchCentreGoesToTheFirstFreeTerritory) {
    CMANFaction* faction = Faction(3, 0.0f);
    C_MANTerritory& busy = world.Territory(1, 3);
    C_MANTerritory& has = world.Territory(2, 3);
    C_MANTerritory& free = world.Territory(3, 3);
    BuildingRecord(0, 400);
    BuildingRecord(15, 1600)->turns = 4;
    TerritoryQueryTestAccess::QueueBuilding(busy, 0, 2, 7);
    TerritoryQueryTestAccess::AddBuilding(has, 15);
    // Territory 1 is passed over because something is already in its queue, and 2 because it has a
    // building of kind 15. One order is placed, in 3, although the faction has no credits.
    faction->BuildOneResearchCenter();
    EXPECT_EQ(busy.GetBuildingQueue().size(), 1u);
    EXPECT_TRUE(has.GetBuildingQueue().empty());
    ASSERT_EQ(free.GetBuildingQueue().size(), 1u);
    EXPECT_EQ(free.GetBuildingQueue().front().m_kind, 15);
}

// ---- Messages --------------------------------------------------------------------------------

TEST_F(FactionOrdersTest, ConstructionMessagesCheckThePeerTheIdsAndTheOwner) {
    RecordingPeers peers;
    // Peer 1 plays nation 3 and peer 2 nation 4. The nation is looked up from the peer, so a
    // message cannot name a nation of its own.
    peers.nations = {{1, 3}, {2, 4}};
    Faction(3, 100000.0f);
    Faction(4, 100000.0f);
    C_MANTerritory& land = world.Territory(1, 3);
    world.Territory(2, 4);
    world.Territory(3, 3, true);
    BuildingRecord(0, 400)->turns = 2;
    struct T_Case {
        const char* name;
        std::uint32_t peer;
        int territory, element;
        bool unitList, accepted;
    };
    // Each refused row breaks one rule and keeps the rest valid. Peer 2 sends 400, a model of its
    // own nation 4, so that row fails on the owner of territory 1 and not on the model. The
    // accepted rows come last.
    const T_Case cases[] = {
        {"unknown peer", 9, 1, kRifles, true, false},
        {"another nation's territory", 2, 1, 400, true, false},
        {"foreign territory", 1, 2, kRifles, true, false},
        {"sea territory", 1, 3, kRifles, true, false},
        {"territory 0", 1, 0, kRifles, true, false},
        {"territory 601", 1, 601, kRifles, true, false},
        {"unit model 1000", 1, 1, 1000, true, false},
        {"unit model -1", 1, 1, -1, true, false},
        {"building kind 30", 1, 1, 30, false, false},
        {"building kind -1", 1, 1, -1, false, false},
        {"foreign model", 1, 1, 400, true, false},
        {"own unit", 1, 1, kRifles, true, true},
        {"own building", 1, 1, 0, false, true},
    };
    for (const T_Case& c : cases)
        EXPECT_EQ(CMANFactionManager::GetInstancePtr()->HandleInsertInConstructionList(c.peer, c.territory, c.element,
                                                                                       c.unitList),
                  c.accepted)
            << c.name;
    // One entry in each queue matches the two accepted rows, so no refused message left anything
    // behind.
    EXPECT_EQ(land.GetUnitQueue().size(), 1u);
    EXPECT_EQ(land.GetBuildingQueue().size(), 1u);
}

TEST_F(FactionOrdersTest, RepairAndUpgradeMessagesCheckThePeerAndEveryId) {
    RecordingPeers peers;
    peers.nations = {{1, 3}, {2, 4}};
    Faction(3, 100000.0f);
    Faction(4, 100000.0f);
    C_MANTerritory& land = world.Territory(1, 3);
    TerritoryQueryTestAccess::SetBuildable(land, {kRifles, kBetter}, {});
    auto army = Stationed(land, kRifles, 200.0f, 40.0f);
    // A second army at full life is needed for the upgrade messages, because the first one goes
    // into repair and would then be refused whatever the ids are.
    auto fresh = Stationed(land, kRifles, 200.0f, 100.0f);
    const int id = army->GetIdArmy();
    CMANFactionManager* manager = CMANFactionManager::GetInstancePtr();
    EXPECT_FALSE(manager->HandleRepairUnit(9, id, 0));
    EXPECT_FALSE(manager->HandleRepairUnit(2, id, 0));
    EXPECT_FALSE(manager->HandleRepairUnit(1, -1, 0));
    EXPECT_FALSE(manager->HandleRepairUnit(1, 2000, 0));
    // The army has a single unit, so 0 is the only valid index; 1 and -1 lie just outside on
    // either side.
    EXPECT_FALSE(manager->HandleRepairUnit(1, id, 1));
    EXPECT_FALSE(manager->HandleRepairUnit(1, id, -1));
    EXPECT_TRUE(manager->HandleRepairUnit(1, id, 0));
    // The same message passes once and then fails, so a repeated message cannot charge or list the
    // unit twice.
    EXPECT_FALSE(manager->HandleRepairUnit(1, id, 0));  // in service now

    const int freshId = fresh->GetIdArmy();
    EXPECT_FALSE(manager->HandleUpgradeUnit(2, freshId, 0, kBetter));
    EXPECT_FALSE(manager->HandleUpgradeUnit(1, freshId, 0, 1000));
    EXPECT_FALSE(manager->HandleUpgradeUnit(1, freshId, 0, -1));
    EXPECT_FALSE(manager->HandleUpgradeUnit(1, freshId, 3, kBetter));
    EXPECT_FALSE(manager->HandleUpgradeUnit(1, 2000, 0, kBetter));
    EXPECT_TRUE(manager->HandleUpgradeUnit(1, freshId, 0, kBetter));
    // One repair and one upgrade are listed after eleven refused messages, so a refusal changes
    // neither list.
    EXPECT_EQ(land.GetRepairs().size(), 1u);
    EXPECT_EQ(land.GetUpgrades().size(), 1u);
}

TEST_F(FactionOrdersTest, PlayerOrdersAreSentOnlyWhenTheyTookEffectInANetworkGame) {
    RecordingPeers peers;
    RecordingOrders orders;
    Faction(3, 100000.0f);
    CMANFactionManager* manager = CMANFactionManager::GetInstancePtr();
    // The Order calls act for the local player's faction, so the index has to be set before the
    // first of them.
    manager->SetPlayerFactionIndex(3);
    C_MANTerritory& land = world.Territory(1, 3);
    world.Territory(2, 4);
    TerritoryQueryTestAccess::SetBuildable(land, {kRifles, kBetter}, {});
    auto army = Stationed(land, kRifles, 200.0f, 40.0f);
    const int id = army->GetIdArmy();

    // This is the one construction order that is sent. The next two fail locally, and a failed
    // order must not reach the peers, which would otherwise be told of something that never
    // happened here.
    manager->OrderConstruction(1, kRifles, true);
    manager->OrderConstruction(2, kRifles, true);  // not its territory
    manager->OrderConstruction(1, 5, false);       // no building data
    EXPECT_TRUE(manager->OrderRepairUnit(id, 0));
    EXPECT_FALSE(manager->OrderRepairUnit(id, 0));
    EXPECT_FALSE(manager->OrderUpgradeUnit(id, 0, kBetter));  // in repair
    // With the network inactive, the order still takes effect: the queue grows to 2, while the
    // list of sent orders stays as it was.
    peers.active = false;
    manager->OrderConstruction(1, kRifles, true);
    EXPECT_EQ(land.GetUnitQueue().size(), 2u);
    // Five of the seven orders leave no trace here: four were refused, and one was made in a local
    // game.
    const std::vector<std::string> expected = {"insert 1 300 u", "repair " + std::to_string(id) + " 0"};
    EXPECT_EQ(orders.sent, expected);
}

}  // namespace
