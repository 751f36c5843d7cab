// The hero army: land only, and a computer hero's choice of territory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Manager/CampaignServices.h"
#include "Manager/MANArmy.h"
#include "Manager/TerritoryQueriesSupport.h"

namespace {

using Kind = EMANArmyKind;

// Keeps the debug lines in the order they arrive, so a test can check that an automatic task
// reported nothing.
struct Debugger : ICampaignEspionage {
    std::vector<std::string> lines;
    void WriteAIDebug(const std::string& line) override { lines.push_back(line); }
};

struct Network : ICampaignNetwork {
    bool active = false;
    bool IsActive() const override { return active; }
};

constexpr int kHero = 2;
constexpr int kEnemy = 5;

class VorodanArmyTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both services are members of the fixture handed over by address, so TearDown puts null
        // back before they are destroyed.
        CampaignServices::SetEspionage(&debugger);
        CampaignServices::SetNetwork(&network);
        factions->SetRelationState(kEnemy, kHero, 3);
        factions->SetRelationState(kHero, kEnemy, 3);
        // 1: the hero's land between its own 2 and 3, the enemy's 4 and the sea 5.
        C_MANTerritory& here = world.Territory(1, kHero, false, {2, 3, 4, 5});
        // Links are written on both sides: 1 lists 2 and 2 lists 1. Territories 2 and 3 touch only
        // the hero's land, so an army in 4 leaves them unexposed.
        C_MANTerritory& two = world.Territory(2, kHero, false, {1, 3, 6});
        C_MANTerritory& three = world.Territory(3, kHero, false, {1, 2, 6});
        world.Territory(4, kEnemy, false, {1});
        world.Territory(5, 46, true, {1});
        world.Territory(6, kHero, false, {2, 3});
        TerritoryQueryTestAccess::SetOwnerAffinity(here, 50);
        TerritoryQueryTestAccess::SetOwnerAffinity(two, 80);
        TerritoryQueryTestAccess::SetOwnerAffinity(three, 60);
        hero = std::dynamic_pointer_cast<CMANVorodanArmy>(world.Army(kHero, 5.0f, Kind::Vorodan));
        // The hero's own territory id and the army stationed in the territory are two records of
        // the same place, so both are set to 1.
        hero->SetTerritId(1);
        QueryWorld::Station(here, {hero});
    }
    void TearDown() override {
        CampaignServices::SetEspionage(nullptr);
        CampaignServices::SetNetwork(nullptr);
    }
    // Dereferences the lookup at once, so the id must be one already created in the world.
    C_MANTerritory& T(int id) { return *CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(id); }

    QueryWorld world;
    CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
    Debugger debugger;
    Network network;
    std::shared_ptr<CMANVorodanArmy> hero;
};

TEST_F(VorodanArmyTest, StaysWhereItsPeopleLikeTheirOwnerLeast) {
    EXPECT_FALSE(hero->IsExposed(&T(1)));
    // Territory 1 has affinity 50 against 80 and 60 next door, and nothing exposes it, so the
    // current territory wins.
    EXPECT_EQ(hero->ChooseDestination(), 1);
    hero->RunAutomaticTask();
    EXPECT_TRUE(debugger.lines.empty());
}

TEST_F(VorodanArmyTest, AnEnemyArmyNextDoorSendsItToTheLowestAffinity) {
    auto enemy = world.Army(kEnemy, 10.0f);
    QueryWorld::Station(T(4), {enemy});
    EXPECT_TRUE(hero->IsExposed(&T(1)));
    EXPECT_FALSE(hero->IsExposed(&T(2)));
    // Staying would still give the lowest value, 50, but an exposed hero has to leave. Of the land
    // it may enter, 3 with 60 beats 2 with 80.
    EXPECT_EQ(hero->ChooseDestination(), 3);
    // A neighbour whose people like their owner more loses.
    TerritoryQueryTestAccess::SetOwnerAffinity(T(3), 199);
    EXPECT_EQ(hero->ChooseDestination(), 2);
    // A network game keeps the hero where it is.
    network.active = true;
    // The enemy army is still in 4, so it is the network game alone that cancels the move.
    EXPECT_EQ(hero->ChooseDestination(), 1);
}

TEST_F(VorodanArmyTest, ExposureCountsFriendlyNeighbours) {
    EXPECT_TRUE(hero->IsExposed(&T(4)));   // one neighbour, not the hero's nation
    EXPECT_TRUE(hero->IsExposed(&T(5)));
    EXPECT_TRUE(hero->IsExposed(nullptr));
    C_MANTerritory& lonely = world.Territory(7, kHero, false, {});
    // A territory without neighbours has no friendly one to count, so it is exposed even though
    // the hero's nation owns it.
    EXPECT_TRUE(hero->IsExposed(&lonely));
}

TEST_F(VorodanArmyTest, NeverAtSeaNorInAFullTerritory) {
    // Territories 2, 5 and 1 get a free square and 3 gets none, so each refusal below has a single
    // cause: no room, sea, or already standing there.
    T(2).AddSquare({1.0f, 0.0f, 0.0f});
    T(5).AddSquare({1.0f, 0.0f, 0.0f});
    T(1).AddSquare({1.0f, 0.0f, 0.0f});
    EXPECT_TRUE(hero->CanMoveInto(&T(2)));
    EXPECT_FALSE(hero->CanMoveInto(&T(3)));  // no free square
    EXPECT_FALSE(hero->CanMoveInto(&T(5)));  // sea
    EXPECT_FALSE(hero->CanMoveInto(&T(1)));  // where it stands
    EXPECT_FALSE(hero->CanMoveInto(nullptr));
    // Territory 3 is listed although it has no free square: room is a matter for CanMoveInto, not
    // for the neighbour list.
    hero->UpdateLandNeighbours(&T(1));
    // The enemy's land (4) is not one it may enter, the sea (5) never.
    EXPECT_EQ(hero->GetLandNeighbours(), (std::vector<std::int32_t>{2, 3}));
}

}  // namespace
