// The territory-side rule tests: a small world (QueryWorld) with building and unit table records
// of known costs, the faction's credits set by the test, and the campaign rules restored after.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Manager/CampaignServices.h"
#include "Manager/TerritoryQueriesSupport.h"
#include "Config/Config.h"

// Writes the territory's fields directly, without the turn work that normally changes them. The
// two order counters come back by reference, so a test can both read them and set the next number.
struct TerritorySideTestAccess {
    static std::uint32_t& NextBuildingOrder(C_MANTerritory& t) { return t.m_nextBuildingOrderId; }
    static std::uint32_t& NextUnitOrder(C_MANTerritory& t) { return t.m_nextUnitOrderId; }
    static void SetTaxRate(C_MANTerritory& t, float rate) { t.m_taxRate = rate; }
    static void SetPopulation(C_MANTerritory& t, std::int32_t population) { t.m_population = population; }
    static void SetLatch(C_MANTerritory& t, bool latch) { t.m_affinityDropped = latch; }
    static void SetInsurrection(C_MANTerritory& t, bool on) { t.m_insurrection = on; }
    static void SetCenter(C_MANTerritory& t, const vector3<float>& center) { t.m_center = center; }
};

// Records what the territory rules tell the advisor, the news and the reports, as short lines.
class RecordingTerritoryEvents : public ICampaignTerritoryEvents {
public:
    // Registers itself for as long as it lives. The destructor sets the service to null and does
    // not bring back an earlier listener, so keep one recorder alive at a time.
    RecordingTerritoryEvents() { CampaignServices::SetTerritoryEvents(this); }
    ~RecordingTerritoryEvents() override { CampaignServices::SetTerritoryEvents(nullptr); }
    void AddAdvisorMessage(int id, int a, int b, int c, int name) override {
        // The three middle values run together without spaces: id 4 with 1, 0, 2 and name 5003
        // gives "advisor 4 102 5003".
        Add("advisor " + std::to_string(id) + " " + std::to_string(a) + std::to_string(b) + std::to_string(c) + " " +
            std::to_string(name));
    }
    void AddNews(int event, int a, int b) override {
        Add("news " + std::to_string(event) + " " + std::to_string(a) + " " + std::to_string(b));
    }
    void AddTerritoryReport(int territory, int text, int name, int suffix) override {
        Add("report " + std::to_string(territory) + " " + std::to_string(text) + " " + std::to_string(name) + " " +
            std::to_string(suffix));
    }
    void ReportFinishedBuilding(int territory, int kind) override {
        Add("building " + std::to_string(territory) + " " + std::to_string(kind));
    }
    void ReportFinishedUnit(int unit, int territory) override {
        Add("unit " + std::to_string(unit) + " " + std::to_string(territory));
    }
    void RaiseAlert(int text, int name) override { Add("alert " + std::to_string(text) + " " + std::to_string(name)); }
    std::vector<std::string> lines;

private:
    void Add(std::string line) { lines.push_back(std::move(line)); }
};

class TerritorySideTest : public ::testing::Test {
protected:
    // The configuration is one object shared by the whole test process, so the three rules are
    // saved before they are changed. A derived fixture with its own SetUp must call this one, or
    // TearDown writes back the members' initial values.
    void SetUp() override {
        C_Config* config = C_Config::GetInstancePtr();
        m_affinityRule = config->USE_OF_AFFINITY;
        m_rawRule = config->USE_OF_RAW;
        m_network = config->NETCONNECT;
        config->USE_OF_AFFINITY = true;
        config->USE_OF_RAW = false;
        config->NETCONNECT = false;
    }
    void TearDown() override {
        C_Config* config = C_Config::GetInstancePtr();
        config->USE_OF_AFFINITY = m_affinityRule;
        config->USE_OF_RAW = m_rawRule;
        config->NETCONNECT = m_network;
    }

    // A building table record of the kind with that integer cost and no requirements.
    static TF_MANBuilding* BuildingRecord(int kind, int cost) {
        // The record's id is the first building id plus the kind, so kind 3 is stored under
        // kFirstId + 3.
        TF_MANBuilding* record =
            CMANBuildingManager::GetInstancePtr()->CreateMANBuildingFixedDataRecord(TF_MANBuilding::kFirstId + kind);
        record->cost = cost;
        return record;
    }
    // Battle and campaign records of a unit: class, type, price, and the building that makes it.
    static void UnitRecords(int model, int unitClass, int unitType, int price, int producer = -1) {
        // Must come first: the next two lines write through the record that GetUnitData finds for
        // this model.
        QueryWorld::UnitRecord(model, unitClass, unitType);
        CFixedDataManager::GetInstancePtr()->GetUnitData(model)->value = price;
        // Integer division drops the remainder: a price of 100 gives 12.
        CFixedDataManager::GetInstancePtr()->GetUnitData(model)->valueEighth = price / 8;
        TF_MANUnit* unit = CMANUnitDataManager::GetInstancePtr()->CreateMANUnitFixedDataRecord(model);
        // The default of -1 leaves the unit without a required building.
        if (producer >= 0) unit->requirements.buildings[static_cast<std::size_t>(producer)] = true;
    }
    CMANFaction* Faction(int nation, float credits) {
        CMANFaction* faction = CMANFactionManager::GetInstancePtr()->CreateFaction(nation);
        // AddCredits only adds, so the difference is passed: a faction with 200 that should have
        // 500 gets 300. The result is the same for a faction that already existed.
        faction->AddCredits(credits - faction->GetCredits());
        return faction;
    }
    static void AddSquares(C_MANTerritory& territory, int count) {
        // The squares lie in a row 0.02 apart along y, so a count of 3 gives y = 0, 0.02 and 0.04
        // and no two coincide.
        for (int i = 0; i < count; ++i)
            territory.GetData()->squares.emplace_back(vector3<float>{1.0f, 0.02f * static_cast<float>(i), 0.0f}, false);
    }

    // Built before SetUp runs and destroyed after TearDown, so the rules are already restored when
    // the world goes.
    QueryWorld world;

private:
    bool m_affinityRule = true;
    bool m_rawRule = true;
    bool m_network = false;
};
