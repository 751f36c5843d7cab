// Whether the player sees an army under the fog of war, and the arithmetic of its fades.
#include <gtest/gtest.h>

#include "Manager/MANFaction.h"
#include "Manager/TerritoryQueriesSupport.h"
#include "PresentationTestSupport.h"

namespace {

using Kind = EMANArmyKind;

class ClockPresentation : public ICampaignPresentation {
public:
    std::uint64_t now = 0;
    std::uint64_t GetClockMs() const override { return now; }
};

class ArmyPresentationTest : public ::testing::Test {
protected:
    // Nation 3 plays; 4 is at war with it, 5 allied. Land 1 and 2 are the player's, 3 is nation
    // 4's, sea 4 lies beside them.
    void SetUp() override {
        C_Config::GetInstancePtr()->FOG_OF_WAR = true;
        CampaignServices::SetPresentation(&clock);
        factions->CreateFaction(3)->SetLocalPlayer(true);
        factions->CreateFaction(4);
        factions->CreateFaction(5);
        for (auto [a, b, state] : {std::tuple{3, 4, 3}, {4, 3, 3}, {3, 5, 0}, {5, 3, 0}}) factions->SetRelationState(a, b, state);
        world.Territory(1, 3, false, {2});
        world.Territory(2, 3, false, {1, 3});
        world.Territory(3, 4, false, {2, 4});
        world.Territory(4, 46, true, {3});
    }
    void TearDown() override { CampaignServices::SetPresentation(nullptr); }

    std::shared_ptr<CMANArmy> ArmyAt(int territ, int nation, Kind kind = Kind::Land, int model = 0) {
        auto army = world.Army(nation, 10.0f, kind, 1, model);
        army->SetTerritId(territ);
        return army;
    }
    // Runs UpdateVisibility and tells which fade it started.
    static std::string Fade(CMANArmy& army) {
        army.UpdateVisibility();
        return army.IsFadingIn() ? "in" : army.IsFadingOut() ? "out" : "none";
    }

    PresentationServices services;
    ClockPresentation clock;
    QueryWorld world;
    CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
};

TEST_F(ArmyPresentationTest, VisibilityRules) {
    QueryWorld::UnitRecord(500, 4, 36);
    auto transportedOwn = ArmyAt(1, 3);
    transportedOwn->SetTransported();
    auto ally = ArmyAt(3, 5);
    auto submarines = ArmyAt(4, 4, Kind::Naval, 500);
    auto enemyOnOwnLand = ArmyAt(2, 4);
    auto enemyAtHome = ArmyAt(3, 4);
    EXPECT_EQ(Fade(*transportedOwn), "out");
    EXPECT_EQ(Fade(*ally), "in");
    EXPECT_EQ(Fade(*submarines), "out");
    // The player's armies so far: only the transported one, which counts as one army.
    EXPECT_EQ(Fade(*enemyOnOwnLand), "in");
    EXPECT_EQ(Fade(*enemyAtHome), "out");
}

TEST_F(ArmyPresentationTest, EnemyOnOwnLandNeedsOneArmyOfThePlayer) {
    auto enemy = ArmyAt(2, 4);
    EXPECT_EQ(Fade(*enemy), "out");
    ArmyAt(1, 3);
    EXPECT_EQ(Fade(*enemy), "in");
}

TEST_F(ArmyPresentationTest, EnemySpyNeedsAFriendlySpyBeside) {
    auto spy = ArmyAt(3, 4, Kind::Spy);
    QueryWorld::Station(*CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(3), {spy});
    ArmyAt(3, 3);  // the player's army in the same territory would show a plain army
    EXPECT_EQ(Fade(*spy), "out");
    auto own = ArmyAt(3, 3, Kind::Spy);
    QueryWorld::Station(*CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(3), {own});
    EXPECT_EQ(Fade(*spy), "in");
}

// Fading in from 0 with frames every 100 ms: each frame adds f x 0.0001 x (ms since the start).
TEST_F(ArmyPresentationTest, FadeArithmeticAndFastMode) {
    struct Case {
        int speedMode;
        float afterThree;
        int framesToOpaque;
    } const cases[] = {{0, 0.06f, 15}, {1, 0.24f, 8}, {2, 0.24f, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speedMode);
        CMANArmyManager::GetInstancePtr()->SetMovementSpeedMode(c.speedMode);
        auto army = ArmyAt(3, 4);
        army->SetAlpha(0.0f);
        clock.now = 5000;
        army->StartFadeIn();
        EXPECT_EQ(army->GetFadeStartTime(), 5000u);
        int frames = 0;
        while (army->IsFadingIn() && frames < 100) {
            clock.now += 100;
            army->UpdateFade();
            ++frames;
            if (frames == 3) { EXPECT_NEAR(army->GetAlpha(), c.afterThree, 1e-5f); }
        }
        EXPECT_EQ(frames, c.framesToOpaque);
        EXPECT_FLOAT_EQ(army->GetAlpha(), 1.0f);
        EXPECT_TRUE(army->IsShown());
        EXPECT_EQ(army->GetFadeStartTime(), 5000u);  // never moved while the fade runs
    }
}

TEST_F(ArmyPresentationTest, FadeOutHidesAtZero) {
    auto army = ArmyAt(3, 4);
    army->SetAlpha(1.0f);
    clock.now = 0;
    army->StartFadeOut();
    int frames = 0;
    while (army->IsFadingOut() && frames < 100) {
        clock.now += 100;
        army->UpdateFade();
        ++frames;
    }
    // 0.01 x (1 + 2 + ... + 14) = 1.05 passes 1 at the 14th frame, which also hides the model.
    EXPECT_EQ(frames, 14);
    EXPECT_EQ(army->GetAlpha(), 0.0f);
    EXPECT_FALSE(army->IsShown());
}

TEST_F(ArmyPresentationTest, WithoutFogFadesShowAtOnce) {
    C_Config::GetInstancePtr()->FOG_OF_WAR = false;
    auto army = ArmyAt(3, 4);
    army->SetShown(false);
    army->StartFadeIn();
    EXPECT_TRUE(army->IsShown());
    EXPECT_FALSE(army->IsFadingIn());
    army->StartFadeOut();
    EXPECT_FALSE(army->IsFadingOut());
    army->UpdateFade();
    EXPECT_TRUE(army->IsShown());
}

}  // namespace
