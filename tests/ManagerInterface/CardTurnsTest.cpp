// A unit card promises the turns its queue takes: the unit is ordered through the faction
// manager, as a card click does, and the end-of-turn completing pass runs until it stands.
#include <gtest/gtest.h>

#include "HandlerTestSupport.h"
#include "Manager/Interface/Cards.h"
#include "Manager/MANFaction.h"
#include "Manager/MANUnitDataManager.h"

namespace {

constexpr int kCardNation = 1;
constexpr int kCardTerritory = 5;

class CardTurnsTest : public handlertest::HandlerFixture {
protected:
    void SetUp() override {
        HandlerFixture::SetUp();
        MakeFactions({kCardNation}, kCardNation);
        CMANFactionManager::GetInstancePtr()->GetFaction(kCardNation)->AddCredits(100000.0f);
        land = &world.Territory(kCardTerritory, kCardNation);
        // Every finished unit may stand as an army of its own, on a square of its own.
        for (int i = 0; i < 16; ++i)
            land->GetData()->squares.emplace_back(vector3<float>{1.0f, 0.02f * static_cast<float>(i), 0.0f}, false);
    }
    static void Model(int model, int unitClass, int cost) {
        QueryWorld::UnitRecord(model, unitClass, 0);
        TF_RTSUnit* record = CFixedDataManager::GetInstancePtr()->GetUnitData(model);
        record->idnacion = kCardNation;
        record->value = cost;
        record->valueEighth = cost / 8;
        CMANUnitDataManager::GetInstancePtr()->CreateMANUnitFixedDataRecord(model);
    }
    C_MANTerritory* land = nullptr;
};

TEST_F(CardTurnsTest, TheQueueTakesTheTurnsTheCardShows) {
    struct Case {
        int cost, unitClass, turns;
    };
    // Infantry and vehicles alike: the cost decides, not the class.
    const Case cases[] = {{400, 0, 1}, {410, 0, 2}, {1500, 1, 3}, {1510, 1, 4}, {400, 2, 1}, {1510, 0, 4}};
    int model = 100;
    CMANFactionManager::EconomySteps steps;
    for (const Case& c : cases) {
        Model(model, c.unitClass, c.cost);
        uInterface::FichaUnidad card(nullptr, "unidad", model, {0.0f, 0.0f}, 1.0f);
        card.BuildIcon();
        ASSERT_EQ(card.GetTurns(), c.turns) << c.cost;

        CMANFactionManager::GetInstancePtr()->OrderConstruction(kCardTerritory, model, true);
        ASSERT_EQ(land->GetUnitQueue().size(), 1u) << c.cost;
        EXPECT_EQ(land->GetUnitQueue().front().m_turns, card.GetTurns()) << c.cost;
        EXPECT_EQ(land->GetTurnsToBuildUnits(), card.GetTurns()) << c.cost;
        int turns = 0;
        while (!land->GetUnitQueue().empty() && turns < 10) {
            steps.TerritoryCompletingPass(*land);
            ++turns;
        }
        EXPECT_TRUE(land->GetUnitQueue().empty()) << c.cost;
        EXPECT_EQ(turns, card.GetTurns()) << c.cost;
        ++model;
    }
}

}  // namespace
