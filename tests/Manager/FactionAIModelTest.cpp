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

}  // namespace
