// The morale a unit gives back to the campaign, and the globals the battle scripts see.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "CampaignUnitsFixture.h"
#include "Rts/ScriptExport.h"

namespace {

TEST(ScriptExportMoraleTest, AHeroScalesItsMoraleWithinTheScale) {
    T_UnitCharacter hero;
    hero.kind = kHeroCharacterKind;
    T_UnitCharacter other;
    other.kind = 2;
    // 80 * 1.5 = 120 is capped at 100, 40 * 1.5 gives 60, and 80 * -1 is raised to 0. Another kind
    // of character, or none at all, leaves the morale at 80.
    const struct {
        float morale, bonus;
        const T_UnitCharacter* character;
        float expected;
    } cases[] = {{80, 1.5f, &hero, 100}, {40, 1.5f, &hero, 60}, {80, -1.0f, &hero, 0},
                 {80, 1.5f, &other, 80}, {80, 1.5f, nullptr, 80}};
    for (const auto& c : cases) {
        // Both characters get the same bonus, so the kind alone can explain a different result.
        hero.bonus[0] = c.bonus;
        other.bonus[0] = c.bonus;
        EXPECT_FLOAT_EQ(WrittenBackMorale(c.morale, c.character), c.expected);
    }
}

}  // namespace

// ---- The globals the scripts see

namespace {

// Keeps the last value written per name. A name set to null still has an entry, so at() tells "set
// to null" from "never set", where it throws.
class ScriptExportRecorder : public IBattleScriptGlobals {
public:
    void SetArmy(const char* name, RTSArmy* army) override { armies[name] = army; }
    void SetInteger(const char* name, int value) override { integers[name] = value; }
    std::map<std::string, RTSArmy*> armies;
    std::map<std::string, int> integers;
};

class ScriptExportGlobalsTest : public campaignunitstest::CampaignUnitsFixture {
protected:
    void SetUp() override {
        CampaignUnitsFixture::SetUp();
        SetBattleScriptGlobals(&recorder);
    }
    void TearDown() override {
        // The recorder is a member of the fixture, so the global pointer to it has to go before
        // the fixture does.
        SetBattleScriptGlobals(nullptr);
        CampaignUnitsFixture::TearDown();
    }
    ScriptExportRecorder recorder;
};

TEST_F(ScriptExportGlobalsTest, TwoArmiesFillTheFirstTwoNamesAndTheReleaseClearsThem) {
    C_Config::GetInstancePtr()->gameMode = 1;
    RTSArmy* germany = manager->NewArmy(0, false, 1);
    RTSArmy* usa = manager->NewArmy(3, true, 0);
    manager->ExportBattleData();
    EXPECT_EQ(recorder.armies.at("pcArmy"), usa);
    EXPECT_EQ(recorder.armies.at("army0"), germany);
    // The names count positions, not nations: nation 3 is the second army and becomes army1. Names
    // left over are written as null.
    EXPECT_EQ(recorder.armies.at("army1"), usa);
    EXPECT_EQ(recorder.armies.at("army2"), nullptr);
    EXPECT_EQ(recorder.armies.at("army3"), nullptr);
    EXPECT_EQ(recorder.integers.at("gameMode"), 1);

    manager->ClearBattleScriptGlobals();
    for (const char* name : {"army0", "army1", "army2", "army3", "pcArmy"}) EXPECT_EQ(recorder.armies.at(name), nullptr);
    EXPECT_EQ(recorder.integers.at("gameMode"), -1);
}

TEST_F(ScriptExportGlobalsTest, WithoutAPlayerArmyTheScriptsSeeNil) {
    for (int nation = 0; nation < 6; ++nation) manager->NewArmy(nation, false, nation % 2);
    manager->ExportBattleData();
    EXPECT_EQ(recorder.armies.at("pcArmy"), nullptr);
    EXPECT_EQ(recorder.armies.at("army3"), manager->GetArmy(3));
    // Six armies exist, but the names end at army3. count() is used because at() would throw for a
    // name that was never written.
    EXPECT_EQ(recorder.armies.count("army4"), 0u);
}

}  // namespace
