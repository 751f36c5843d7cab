// The game's campaign AI: each faction registers with the world state and gets the task model, and
// the world state's budget splits what the faction holds over its reserve by how strong its armies
// stand in its territories.
#include <gtest/gtest.h>

#include <vector>

#include "Manager/AIWorldState.h"
#include "Manager/CampaignServices.h"
#include "Manager/FactionAIModel.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANGlobeTerritories.h"
#include "Manager/MANTerritory.h"
#include "Manager/Tables/ConstantsLoader.h"

namespace {

using AI::CMANFactionAIData;
using AI::CMANWorldState;

class FactionAIModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_reserve = MANConst::RESERVECREDITS_PER_TERRITORY;
        m_focus = MANConst::MIN_AVERAGEINFLUENCE_FOR_FOCUSRESEARCH;
        CMANWorldState::Get().Reset();
    }
    void TearDown() override {
        MANConst::RESERVECREDITS_PER_TERRITORY = m_reserve;
        MANConst::MIN_AVERAGEINFLUENCE_FOR_FOCUSRESEARCH = m_focus;
        CMANWorldState::Get().Reset();
        CMANFactionManager::ReleaseInstance();
        CMANGlobeTerritories::ReleaseInstance();
        CampaignServices::Reset();
    }

    // Nation 3 with territories 10, 11, ... (as many as given), each with its combined influence,
    // and the credits given; its AI record bound to it.
    static CMANFactionAIData& Faction(float credits, const std::vector<float>& influences) {
        CMANGlobeTerritories* table = CMANGlobeTerritories::GetInstancePtr();
        CMANFaction* faction = CMANFactionManager::GetInstancePtr()->CreateFaction(3);
        faction->AddCredits(credits - faction->GetCredits());
        CMANFactionAIData* record = CMANWorldState::Get().CreateFactionAIData(3, faction);
        int id = 10;
        for (float influence : influences) {
            TF_MANTerritory* data = table->CreateTerritoryData(id);
            data->id = id;
            table->GetTerritorySlots()[static_cast<std::size_t>(id)] = new C_MANTerritory(id);  // the table owns it
            C_MANTerritory* territory = table->GetTerritPtr(id);
            territory->SetData(data);
            faction->AddTerritory(territory);
            record->SetInfluence(CMANFactionAIData::INF_MAP_COMBINED, id, influence);
            ++id;
        }
        return *record;
    }

    float m_reserve = 0.0f;
    float m_focus = 0.0f;
};

TEST_F(FactionAIModelTest, TheBudgetSplitsWhatIsLeftOverTheReserveByTheArmiesStrength) {
    struct Case {
        float credits;
        std::vector<float> influences;
        int level;
        float units, buildings, research;  // shares of what is left over the reserve
    };
    // Reserve 100 a territory, focus at an average of 10.
    const Case cases[] = {
        {1200.0f, {3.0f, 3.0f}, 1, 0.6f, 0.1f, 0.3f},    // 4 > 3: units first
        {1200.0f, {4.0f, 4.0f}, 2, 0.4f, 0.2f, 0.4f},    // neither 4 > 4 nor 4 > 10
        {1200.0f, {11.0f, 11.0f}, 3, 0.1f, 0.2f, 0.7f},  // 11 > 10: research first
        {200.0f, {3.0f, 3.0f}, 0, 0.0f, 0.0f, 0.0f},     // credits equal to the reserve
        {50.0f, {11.0f}, 0, 0.0f, 0.0f, 0.0f},           // below the reserve
        {500.0f, {}, 2, 0.4f, 0.2f, 0.4f},               // no territories: no average
    };
    MANConst::RESERVECREDITS_PER_TERRITORY = 100.0f;
    MANConst::MIN_AVERAGEINFLUENCE_FOR_FOCUSRESEARCH = 10.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.credits);
        SCOPED_TRACE(c.influences.empty() ? -1.0f : c.influences.front());
        CMANFactionAIData& record = Faction(c.credits, c.influences);
        record.Update();
        const AI::CMANFactionBudget& budget = record.GetBudget();
        const float reserve = 100.0f * static_cast<float>(c.influences.size());
        const float left = c.credits - reserve;
        EXPECT_EQ(budget.investmentLevel, c.level);
        EXPECT_FLOAT_EQ(budget.desirableReserve, reserve);
        EXPECT_FLOAT_EQ(budget.unitsInvestment, c.units * (left > 0.0f ? left : 0.0f));
        EXPECT_FLOAT_EQ(budget.buildingsInvestment, c.buildings * (left > 0.0f ? left : 0.0f));
        EXPECT_FLOAT_EQ(budget.researchInvestment, c.research * (left > 0.0f ? left : 0.0f));
        CMANFactionManager::ReleaseInstance();
        CMANGlobeTerritories::ReleaseInstance();
        CMANWorldState::Get().Reset();
    }
}

TEST_F(FactionAIModelTest, EveryFactionRegistersAndGetsTheTaskModel) {
    CMANCampaignAI ai;
    CampaignServices::SetAI(&ai);
    CMANWorldState::Get().ResetFactionSlots();
    CMANFaction* faction = CMANFactionManager::GetInstancePtr()->CreateFaction(5);
    ASSERT_NE(faction, nullptr);
    const auto* model = dynamic_cast<const CMANFactionTaskModel*>(faction->GetAIModel());
    ASSERT_NE(model, nullptr) << "the faction's model is the game's";
    EXPECT_EQ(model->GetNation(), 5);
    EXPECT_NE(CMANWorldState::Get().GetFactionAIData(5), nullptr) << "the faction registered with the world state";
    EXPECT_EQ(CMANWorldState::Get().GetFactionAIData(4), nullptr);

    // A faction without territories gives no order.
    faction->ActionSelection();
    EXPECT_EQ(model->GetTotals().unitOrders, 0);
    EXPECT_EQ(model->GetTotals().armyMoves, 0);
}

// The automatic tax control keeps each territory at the rate where the tax leaves its people's
// affinity alone (a point higher for its own nation), and below it while the affinity is low.
TEST_F(FactionAIModelTest, AutomaticTaxesHoldTheRateWhereTheAffinityStaysAndLowerItWhileItIsLow) {
    struct Case {
        int originalNation;
        float affinity;
        float expected;
    };
    const float threshold = MANConst::TAXES_FOR_AFFINITY;
    MANConst::TAXES_FOR_AFFINITY = 0.5f;
    const Case cases[] = {
        {3, 100.0f, 0.55f},  // its own nation: 0.5 + 0.05
        {3, 200.0f, 0.55f},
        {4, 100.0f, 0.5f},   // a conquered territory
        {3, 99.0f, 0.5f},    // low: a twentieth lower, as at a new campaign's 50
        {4, 0.0f, 0.45f},
        {3, -1.0f, 0.45f},   // negative: a tenth lower
        {4, -150.0f, 0.4f},
    };
    CMANGlobeTerritories* table = CMANGlobeTerritories::GetInstancePtr();
    CMANFaction* faction = CMANFactionManager::GetInstancePtr()->CreateFaction(3);
    int id = 10;
    for (const Case& c : cases) {
        TF_MANTerritory* data = table->CreateTerritoryData(id);
        data->id = id;
        data->idNation = c.originalNation;
        table->GetTerritorySlots()[static_cast<std::size_t>(id)] = new C_MANTerritory(id);
        C_MANTerritory* territory = table->GetTerritPtr(id);
        territory->SetData(data);
        territory->InitFromData();  // the start state: rate 0.6, an affinity for every nation
        territory->SetOwner(3, true);
        territory->SetOwnerAffinity(c.affinity);
        faction->AddTerritory(territory);
        ++id;
    }
    EXPECT_EQ(CMANFactionTaskModel::ControlTaxes(*faction), 7) << "every start rate of 0.6 changes";
    id = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(id);
        const C_MANTerritory* territory = table->GetTerritPtr(id++);
        EXPECT_FLOAT_EQ(CMANFactionTaskModel::AutomaticTaxRate(*territory), c.expected);
        EXPECT_FLOAT_EQ(territory->GetTaxRate(), c.expected);
    }
    EXPECT_EQ(CMANFactionTaskModel::ControlTaxes(*faction), 0) << "a rate already right is left alone";

    // A player's faction: only the territories it left to automatic taxes.
    faction->SetLocalPlayer(true);
    C_MANTerritory* manual = table->GetTerritPtr(10);
    C_MANTerritory* automatic = table->GetTerritPtr(11);
    manual->SetAutomaticFlags(false, false, false);
    automatic->SetAutomaticFlags(false, false, true);
    for (C_MANTerritory* territory : faction->GetTerritoryList()) territory->SetTaxRate(0.9f);
    EXPECT_EQ(CMANFactionTaskModel::ControlTaxes(*faction), 1);
    EXPECT_FLOAT_EQ(manual->GetTaxRate(), 0.9f);
    EXPECT_FLOAT_EQ(automatic->GetTaxRate(), 0.55f);
    MANConst::TAXES_FOR_AFFINITY = threshold;
}

}  // namespace
