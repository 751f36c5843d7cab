// The territory object: its start state from the data record, owner changes and the saved layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "TerritoryWorldSupport.h"

namespace {

using territoryworld::WorldTest;

// Builds one territory, number 9, on a record that the fixture owns. The territory refers to that
// record, so the record has to live at least as long.
class TerritoryTest : public WorldTest {
protected:
    // A land (or sea) record of territory 9 whose start flags are the given kinds.
    TF_MANTerritory& Record(bool sea, std::vector<int> kinds) {
        m_data = std::make_unique<TF_MANTerritory>();
        m_data->id = 9;
        m_data->idNation = 3;
        m_data->Population = 4321;
        m_data->type = sea ? TERRITORY_TYPE_SEA : TERRITORY_TYPE_LAND;
        // The flags are indexed by building kind. They say what the territory starts with, and
        // InitFromData decides which of them become buildings.
        for (int kind : kinds) m_data->buildings[kind] = true;
        return *m_data;
    }
    C_MANTerritory& Territory(int owner, bool sea = false, std::vector<int> kinds = {}) {
        Record(sea, kinds);
        m_territory = std::make_unique<C_MANTerritory>(9);
        // The owner is set before InitFromData, because that call enters land in the faction of
        // its current owner. Forcing it keeps the set out of the owner change count.
        m_territory->SetOwner(owner, true);
        m_territory->SetData(m_data.get());
        m_territory->InitFromData();
        return *m_territory;
    }
    void TearDown() override {
        // The faction lists the territory by address, so it has to leave the list before it is
        // destroyed, and both must happen before the base fixture takes its world down.
        if (m_territory) CMANFactionManager::GetInstancePtr()->RemoveTerritoryFromOwner(m_territory.get());
        m_territory.reset();
        WorldTest::TearDown();
    }
    // Building ids start at 250, so kind 2 is building 252.
    static CMANBuilding* Building(int kind) { return CMANBuildingManager::GetInstancePtr()->GetBuildingPtr(250 + kind); }
    static CMANFaction* Faction(int nation) { return CMANFactionManager::GetInstancePtr()->GetFaction(nation); }

    // Declared before m_territory. Members are destroyed in reverse order, so the territory goes
    // before the record it refers to.
    std::unique_ptr<TF_MANTerritory> m_data;
    std::unique_ptr<C_MANTerritory> m_territory;
};

TEST_F(TerritoryTest, ConstructionLeavesTheTerritoryEmptyAndOwnedByNobody) {
    C_MANTerritory territory(77);
    EXPECT_EQ(territory.GetOwner(), 46);
    EXPECT_EQ(territory.GetData(), nullptr);
    // The number 77 given to the constructor does not show here: the id comes from the record, and
    // without one it reads -1.
    EXPECT_EQ(territory.GetId(), -1);
    EXPECT_TRUE(territory.GetBuildings().empty());
    EXPECT_TRUE(territory.GetBuildingHealth().empty());
    EXPECT_TRUE(territory.GetAffinities().empty());
    EXPECT_TRUE(territory.GetUnits().empty());
    EXPECT_TRUE(territory.GetTempUnits().empty());
    EXPECT_FALSE(territory.HasPlayerPresence());
    EXPECT_FALSE(territory.HasAffinityDropped());
    EXPECT_EQ(TerritoryTestAccess::NextUnitOrder(territory), 0u);
    EXPECT_EQ(TerritoryTestAccess::NextBuildingOrder(territory), 0u);
    const vector3<float>& center = TerritoryTestAccess::Center(territory);
    EXPECT_EQ(center.x, 0.0f);
    EXPECT_EQ(center.y, 0.0f);
    EXPECT_EQ(center.z, 0.0f);
}

TEST_F(TerritoryTest, InitFromDataGivesTheStartState) {
    struct Case {
        const char* name;
        bool affinityRule;
        const char* savedGame;
        bool sea;
        std::int32_t affinity;
        std::vector<int> standing;  // building kinds placed from the start flags
    };
    // Kinds 23 and 29 are flagged as well but are missing from each expected list, so a start flag
    // of such a kind must not place a building.
    const std::vector<int> flags = {0, 10, 22, 23, 29};
    const std::vector<Case> cases = {
        {"new campaign, affinity rule on", true, "", false, -50, {0, 10, 22}},
        {"new campaign, affinity rule off", false, "", false, 50, {0, 10, 22}},
        {"saved game", true, "partida", false, -50, {}},
        {"sea", true, "", true, -50, {0, 10, 22}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The settings have to be in place before Territory() runs, because InitFromData reads
        // them to choose the affinity, -50 or 50, and to leave out the buildings for a saved game.
        C_Config::GetInstancePtr()->USE_OF_AFFINITY = c.affinityRule;
        C_Config::GetInstancePtr()->savedGameName = c.savedGame;
        // Territory() destroys the one from the case before, so that one has to leave its faction
        // first.
        if (m_territory) CMANFactionManager::GetInstancePtr()->RemoveTerritoryFromOwner(m_territory.get());
        C_MANTerritory& t = Territory(3, c.sea, flags);
        EXPECT_FALSE(TerritoryTestAccess::AutomaticTaxes(t));
        EXPECT_FALSE(TerritoryTestAccess::AutomaticBuildings(t));
        EXPECT_FALSE(TerritoryTestAccess::AutomaticUnits(t));
        EXPECT_FALSE(t.HasPlayerPresence());
        EXPECT_FALSE(TerritoryTestAccess::Insurrection(t));
        EXPECT_FALSE(TerritoryTestAccess::Isolated(t));
        EXPECT_FALSE(t.HasPopulationLoss());
        EXPECT_FALSE(t.HasAffinityDropped());
        EXPECT_EQ(t.GetAffinities(), std::vector<std::int32_t>(47, c.affinity));
        EXPECT_FLOAT_EQ(t.GetTaxRate(), 0.6f);
        // The same rate in two forms, which have to agree: 0.6 as a fraction is 60 percent.
        EXPECT_FLOAT_EQ(TerritoryTestAccess::TaxPercent(t), 60.0f);
        EXPECT_FLOAT_EQ(t.GetResearchRate(), 1.0f);
        EXPECT_EQ(t.GetPopulation(), 4321);
        EXPECT_EQ(t.GetPaidBuildingKind(), -1);
        EXPECT_EQ(t.GetPaidUnitType(), -1);
        EXPECT_TRUE(t.GetUnitQueue().empty());
        EXPECT_TRUE(t.GetBuildingQueue().empty());
        // Every one of the 30 kinds starts at full health, including those with no building
        // standing.
        EXPECT_EQ(t.GetBuildingHealth(), std::vector<float>(30, 100.0f));
        ASSERT_EQ(t.GetBuildings().size(), 30u);
        for (int kind = 0; kind < 30; ++kind) {
            const bool stands = std::find(c.standing.begin(), c.standing.end(), kind) != c.standing.end();
            EXPECT_EQ(t.GetBuildings()[static_cast<std::size_t>(kind)], stands ? Building(kind) : nullptr) << kind;
        }
        // Land joins its owner's faction (created on the way); the sea never does.
        EXPECT_EQ(Faction(3) != nullptr && Faction(3)->HasTerritory(&t), !c.sea);
    }
}

TEST_F(TerritoryTest, InitFromDataWithoutARecordOnlyClearsTheFlags) {
    C_MANTerritory territory(5);
    territory.InitFromData();
    EXPECT_TRUE(territory.GetBuildings().empty());
    EXPECT_TRUE(territory.GetAffinities().empty());
    EXPECT_EQ(territory.GetOwner(), 46);
    EXPECT_EQ(territory.GetPopulation(), 0);
    // A territory without a record joins no faction, so none is created for nobody either.
    EXPECT_FALSE(CMANFactionManager::GetInstancePtr()->GetFaction(46));
}

TEST_F(TerritoryTest, SetOwnerCases) {
    struct Case {
        const char* name;
        bool sea;
        std::int32_t nation;
        bool force;
        std::int32_t owner;        // afterwards
        // Also stands for a real change of hands: the count, the paid kinds and the insurrection
        // below are all expected to follow it.
        bool queuesEmptied;
        bool inNewFaction;
    };
    const std::vector<Case> cases = {
        {"land to nobody", false, 46, false, 46, true, true},
        {"land to another nation", false, 5, false, 5, true, true},
        {"sea unforced", true, 46, false, 3, false, false},
        {"negative nation", false, -1, false, 3, false, false},
        {"the same owner", false, 3, false, 3, false, false},
        {"forced on the sea", true, 7, true, 7, false, false},
        {"forced on land", false, 7, true, 7, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (m_territory) CMANFactionManager::GetInstancePtr()->RemoveTerritoryFromOwner(m_territory.get());
        C_MANTerritory& t = Territory(3, c.sea);
        ConstructElem element;
        element.m_kind = 4;
        // An entry in each queue, so that an emptied queue can be told from one that was empty
        // from the start.
        TerritoryTestAccess::UnitQueue(t).push_back(element);
        TerritoryTestAccess::BuildingQueue(t).push_back(element);
        TerritoryTestAccess::SetSaved(t);  // insurrection, paid kinds
        // True for land and false for the sea, which joins no faction. A refused or forced change
        // has to leave this answer as it was.
        const bool wasListed = Faction(3) && Faction(3)->HasTerritory(&t);
        // The count is shared by all territories and reading it takes it, so this call throws away
        // whatever built up before the change under test.
        C_MANTerritory::TakeOwnerChangeCount();
        t.SetOwner(c.nation, c.force);
        EXPECT_EQ(t.GetOwner(), c.owner);
        // Only a change of hands counts towards the turn's owner changes; a forced set is the load's.
        EXPECT_EQ(C_MANTerritory::TakeOwnerChangeCount(), c.queuesEmptied ? 1 : 0);
        EXPECT_EQ(t.GetUnitQueue().empty(), c.queuesEmptied);
        EXPECT_EQ(t.GetBuildingQueue().empty(), c.queuesEmptied);
        EXPECT_EQ(t.GetPaidBuildingKind(), c.queuesEmptied ? -1 : 5);
        EXPECT_EQ(t.GetPaidUnitType(), c.queuesEmptied ? -1 : 77);
        EXPECT_EQ(TerritoryTestAccess::Insurrection(t), !c.queuesEmptied);
        if (c.inNewFaction) {
            EXPECT_TRUE(Faction(c.nation)->HasTerritory(&t));
            EXPECT_FALSE(Faction(3)->HasTerritory(&t));
        } else {
            // A refused or forced change touches no faction list.
            EXPECT_EQ(Faction(3) && Faction(3)->HasTerritory(&t), wasListed);
        }
    }
}

TEST_F(TerritoryTest, CollectSeaNeighboursTakesTheSeaNeighboursOfLand) {
    CMANGlobeTerritories* table = CMANGlobeTerritories::GetInstancePtr();
    // The slots are filled by hand, without a load, because the call looks up each neighbour's
    // type through the table.
    C_MANTerritory** slots = table->GetTerritorySlots();
    std::vector<std::unique_ptr<TF_MANTerritory>> records;
    std::vector<std::unique_ptr<C_MANTerritory>> territories;
    for (int n = 1; n <= 4; ++n) {
        records.push_back(std::make_unique<TF_MANTerritory>());
        records.back()->id = n;
        records.back()->type = n >= 3 ? TERRITORY_TYPE_SEA : TERRITORY_TYPE_LAND;
        territories.push_back(std::make_unique<C_MANTerritory>(n));
        territories.back()->SetData(records.back().get());
        slots[n] = territories.back().get();
    }
    // 2 is land, and 700 and 0 lie outside the table, so 4 and 3 remain, in the order in which
    // they were listed.
    const std::int32_t ofLand[5] = {4, 2, 700, 3, 0};
    records[0]->SetNeighbours(ofLand, 5);
    // Sea 4 is a neighbour of sea 3, yet nothing may be collected: a sea territory gathers no sea
    // neighbours.
    const std::int32_t ofSea[2] = {1, 4};
    records[2]->SetNeighbours(ofSea, 2);
    territories[0]->CollectSeaNeighbours();
    territories[2]->CollectSeaNeighbours();
    EXPECT_EQ(records[0]->seaNeighbours, (std::vector<std::int32_t>{4, 3}));
    EXPECT_TRUE(records[2]->seaNeighbours.empty());
    // The table just borrowed these objects. The slots are cleared before the local owners destroy
    // them, so no dangling pointers stay behind.
    for (int n = 1; n <= 4; ++n) slots[n] = nullptr;
}

TEST_F(TerritoryTest, TheSavedLayoutRoundTripsByteForByte) {
    // Under the economy rules. The owner changes in the saved state first (the economy's gain of
    // a territory empties its queues): the reader moves the territory between factions.
    C_MANTerritory& t = Territory(3, false, {2, 7, 23});
    // The three steps depend on their order: leave the old owner's faction, change the owner, join
    // the new one. Both faction calls go by the current owner.
    CMANFactionManager::GetInstancePtr()->RemoveTerritoryFromOwner(&t);
    t.SetOwner(5, true);
    CMANFactionManager::GetInstancePtr()->AddTerritoryToOwner(&t);
    TerritoryTestAccess::SetSaved(t);
    TerritoryTestAccess::Buildings(t)[25] = Building(25);  // a monument: not saved with the territory
    const int models[2] = {4, 9};
    std::shared_ptr<CMANArmy> army = CMANArmyManager::GetInstancePtr()->CreateArmy(3, 9, 2, models, nullptr);
    std::shared_ptr<CMANArmy> gone = CMANArmyManager::GetInstancePtr()->CreateArmy(3, 9, 1, models, nullptr);
    ASSERT_TRUE(army && gone);
    t.GetUnits() = {army, gone};
    t.GetTempUnits() = {army};
    ConstructElem unit;
    unit.m_kind = 321;
    unit.m_turns = 3;
    unit.m_name = "Panzer IV";
    unit.m_cost = 150.5f;
    unit.m_orderId = 16;
    unit.m_producerKind = static_cast<ManBuildingType>(5);
    unit.m_territoryId = 9;
    unit.m_isUnit = true;
    // Two equal entries, so that the number of entries and reading past the first one are checked
    // too.
    TerritoryTestAccess::UnitQueue(t) = {unit, unit};
    ConstructElem building;
    building.m_kind = 11;
    building.m_turns = 2;
    building.m_orderId = 49999;
    building.m_territoryId = 9;
    TerritoryTestAccess::BuildingQueue(t) = {building};
    T_RepairCenterData repair;
    repair.m_army = army;
    repair.m_unit = army->GetUnit(1);
    repair.m_cost = 40;
    t.GetRepairs() = {repair};
    T_UpgradeCenterData upgrade;
    upgrade.m_army = army;
    upgrade.m_unit = army->GetUnit(0);
    upgrade.m_newUnitId = 333;
    upgrade.m_cost = 90;
    t.GetUpgrades() = {upgrade};
    // Deleted after it was put into the list, so the territory is saved with a handle that leads
    // nowhere.
    CMANArmyManager::GetInstancePtr()->DeleteArmy(gone);
    CMANArmyManager::GetInstancePtr()->PurgeDeletedArmies();
    gone.reset();
    const std::string bytes = territoryworld::Encode(t);

    // A fresh territory of the same record, owned by nation 3, reads it.
    C_MANTerritory copy(9);
    // Starts with the old owner, 3, so that reading the saved owner 5 has to move the territory to
    // another faction.
    copy.SetOwner(3, true);
    copy.SetData(m_data.get());
    copy.InitFromData();
    ASSERT_TRUE(Faction(3)->HasTerritory(&copy));
    // Taken before decoding, as the armies and territories set up above may already have changed
    // the counts.
    const int before = Faction(5)->GetBuildingCount(2);
    const int oldOwnerBefore = Faction(3)->GetBuildingCount(2);
    ASSERT_EQ(territoryworld::Decode(bytes, copy), SERIALIZED_FILE_OK);
    EXPECT_EQ(territoryworld::Encode(copy), bytes);

    EXPECT_EQ(copy.GetOwner(), 5);
    EXPECT_FALSE(Faction(3)->HasTerritory(&copy));
    EXPECT_TRUE(Faction(5)->HasTerritory(&copy));
    EXPECT_EQ(copy.GetPopulation(), 123456);
    EXPECT_EQ(copy.GetAffinities(), t.GetAffinities());
    EXPECT_FLOAT_EQ(copy.GetIncome(), 812.25f);
    EXPECT_EQ(copy.GetBuildingHealth(), t.GetBuildingHealth());
    for (int kind = 0; kind < 30; ++kind) {
        // Kind 23 was flagged in the record and kind 25 was put in by hand before saving. Neither
        // may appear after reading.
        const bool stands = kind == 2 || kind == 7;
        EXPECT_EQ(copy.GetBuildings()[static_cast<std::size_t>(kind)], stands ? Building(kind) : nullptr) << kind;
    }
    // Kind 2 stood in the fresh territory: it leaves the old owner's count with the territory and
    // counts once for the new owner, although the saved game names it again.
    EXPECT_EQ(Faction(5)->GetBuildingCount(2), before + 1);
    EXPECT_EQ(Faction(3)->GetBuildingCount(2), oldOwnerBefore - 1);
    ASSERT_EQ(copy.GetUnits().size(), 2u);
    EXPECT_EQ(copy.GetUnits()[0].lock(), army);
    // The lost army keeps its place as an expired handle and is not dropped, so the entries after
    // it would not move up.
    EXPECT_TRUE(copy.GetUnits()[1].expired());
    ASSERT_EQ(copy.GetUnitQueue().size(), 2u);
    EXPECT_EQ(copy.GetUnitQueue()[1].m_name, "Panzer IV");
    EXPECT_EQ(copy.GetUnitQueue()[1].m_producerKind, 5);
    EXPECT_EQ(copy.GetBuildingQueue()[0].m_orderId, 49999);
    ASSERT_EQ(copy.GetRepairs().size(), 1u);
    // Compares addresses: the reader has to find the living unit of the army again, not make a
    // copy of it.
    EXPECT_EQ(copy.GetRepairs().front().m_unit, army->GetUnit(1));
    EXPECT_EQ(copy.GetRepairs().front().m_army.lock(), army);
    EXPECT_EQ(copy.GetUpgrades().front().m_newUnitId, 333);
    EXPECT_EQ(copy.GetPaidUnitType(), 77);
    EXPECT_EQ(copy.GetPaidBuildingKind(), 5);
    // copy is a local object that TearDown does not know about, so it leaves its faction here,
    // before it is destroyed.
    CMANFactionManager::GetInstancePtr()->RemoveTerritoryFromOwner(&copy);
}

}  // namespace
