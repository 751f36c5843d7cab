// The campaign debug overlay's lines and the debug commands, which change the game only in test
// mode, on a small campaign.
#include <gtest/gtest.h>

#include "Comun/Texto.h"
#include "Interface3D/Window3D.h"
#include "Manager/Interface/InterfaceManager.h"
#include "CampaignWindowFiles.h"
#include "Manager/MANFaction.h"
#include "Manager/PresentationTestSupport.h"
#include "Manager/Scene/DebugSettings.h"
#include "Manager/Scene/Globe.h"
#include "Manager/TerritoryQueriesSupport.h"

namespace {

// Feeds hand-made key states to the debug settings and checks what changes in the campaign, the
// interface, the globe and the polls. The world is one land and one sea territory of nation 4,
// with the player on nation 3 and the cursor over the land, so commands act on another nation's
// ground. Test mode is the config's PRUEBAS flag, which each test sets for itself, usually trying
// a key both with and without it. Recorders stand in for the drawing, poll and network services
// and are unhooked in teardown.
constexpr int kPlayer = 3;
constexpr int kOther = 4;

// Keeps the strings alone; position, height and colour are checked on the built lines instead.
class TextInput : public RecordingGlobeInput {
public:
    std::vector<std::string> texts;
    void DrawGlyphText(float, float, float, std::uint32_t, const std::string& text) override { texts.push_back(text); }
};

// The open flag and the state are set by the test and are not changed by a vote or a new poll, so
// each row of a table starts from exactly what it states. The log shows which command arrived and
// with what argument.
class FakePolls : public IMANDebugPolls {
public:
    bool node = true;
    bool open = false;
    int state = 0;
    std::vector<std::string> log;
    bool HasNode() const override { return node; }
    bool HasOpenPoll() const override { return open; }
    int GetPollState() const override { return state; }
    bool CreateNewPoll(int type) override {
        log.push_back("poll " + std::to_string(type));
        return true;
    }
    bool Vote(bool yes) override {
        log.push_back(yes ? "yes" : "no");
        return true;
    }
};

class NetworkOn : public ICampaignNetwork {
public:
    bool IsActive() const override { return true; }
};

class DebugSettingsTest : public ::testing::Test {
protected:
    // The input recorder is installed first. Territory 1 is land and 2 is sea, both owned by
    // nation 4, and the cursor starts over the land.
    void SetUp() override {
        CampaignServices::SetGlobeInput(&input);
        factions->CreateFaction(kPlayer)->SetLocalPlayer(true);
        factions->SetPlayerFactionIndex(kPlayer);
        factions->CreateFaction(kOther);
        world.Territory(1, kOther, false, {});
        world.Territory(2, kOther, true, {});
        input.cursorTerritory = 1;
    }
    // Polls and network may still point to objects local to a test, the input to a member of this
    // fixture, so the global holders are cleared before the next test.
    void TearDown() override {
        CMANSettings::SetPolls(nullptr);
        CampaignServices::SetNetwork(nullptr);
        CampaignServices::SetGlobeInput(nullptr);
        MANInterfaceManager::ReleaseInstance();
    }
    // Builds the state for commands that act when a key is let go while the modifier is held.
    // Passing false leaves the modifier up, either to show that a command needs it or for the poll
    // keys, which work without it.
    static TMANDebugKeys Released(int key, bool modifier = true) {
        TMANDebugKeys keys;
        keys.held[CMANSettings::kModifierKey] = modifier;
        keys.released[key] = true;
        return keys;
    }
    // For the keys that act on the way down and need no modifier: fog, reload and trees.
    static TMANDebugKeys Pressed(int key) {
        TMANDebugKeys keys;
        keys.pressed[key] = true;
        return keys;
    }
    C_MANTerritory& Land() { return *CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(1); }
    CMANFaction& Other() { return *factions->GetFaction(kOther); }

    PresentationServices services;
    TextInput input;
    QueryWorld world;
    CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
    CMANSettings& settings = *CMANSettings::GetInstancePtr();
    C_Config& config = *C_Config::GetInstancePtr();
};

// Lines are stacked without gaps: the first sits at 0.7 and the next one line height lower, 0.7 -
// 0.03 = 0.67. The faction line therefore takes 0.7 when there is no fog line above it. Nation 20
// was never created, so its row gets the text for an unavailable faction.
TEST_F(DebugSettingsTest, OverlayLines) {
    const std::string name = CTexto::GetInstancePtr()->GetText(13000 + kOther);
    const std::string about = "InterfaceInformation about: " + name + " (id = 4) PRESS 'L' TO RELOAD AN ACTIVE WINDOW";
    struct Case {
        bool fog;
        bool testing;
        int view;
        std::vector<std::string> texts;
        std::vector<float> ys;
    };
    const Case cases[] = {
        // A single-player game showing the player's own faction: nothing.
        {true, false, kPlayer, {}, {}},
        {false, false, kPlayer, {}, {}},
        {false, true, kPlayer, {"Fog of war disabled"}, {0.7f}},
        {true, true, kOther, {about}, {0.7f}},
        {false, true, kOther, {"Fog of war disabled", about}, {0.7f, 0.67f}},
        {true, true, 20, {"InterfaceInformation about: Unavailable Faction"}, {0.7f}},
        // Outside the test mode nothing, a spectator's view included.
        {false, false, kOther, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fog) + " " + std::to_string(c.testing) + " " + std::to_string(c.view));
        config.FOG_OF_WAR = c.fog;
        config.PRUEBAS = c.testing;
        factions->SetViewNation(c.view);
        // True in the last row alone, where test mode is off and the view is on nation 4; that row
        // shows that watching another nation is not enough to bring up the overlay.
        factions->SetSpectator(!c.testing && c.view != kPlayer);
        const auto lines = settings.BuildOverlayLines();
        ASSERT_EQ(lines.size(), c.texts.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].text, c.texts[i]);
            EXPECT_FLOAT_EQ(lines[i].y, c.ys[i]);
            EXPECT_FLOAT_EQ(lines[i].x, 0.01f);
            EXPECT_FLOAT_EQ(lines[i].height, 0.03f);
            EXPECT_EQ(lines[i].argb, 0xFFFFFFFFu);
        }
        // The recorder lives as long as the fixture, so it is emptied for each row; the drawn
        // strings must then match the built ones in number and order.
        input.texts.clear();
        settings.DrawOverlay();
        EXPECT_EQ(input.texts, c.texts);
    }
}

// Money, goods and the research switch go to the owner of the territory under the cursor. The
// order matters: conquest comes last because it hands the land to the player, after which those
// commands would no longer reach nation 4. For the same reason the pass without test mode runs
// first and must leave the owner as it was.
TEST_F(DebugSettingsTest, CheatsActOnlyInTestMode) {
    for (bool testing : {false, true}) {
        SCOPED_TRACE(testing);
        config.PRUEBAS = testing;
        config.FOG_OF_WAR = true;
        const float credits = Other().GetCredits();
        const int petroleum = Other().GetPetroleum();
        const bool autoResearch = Other().IsGlobalAutomaticTechResearch();

        settings.HandleDebugKeys(Pressed(CMANSettings::kFogKey), nullptr);
        // Fog starts on in each pass, so one press switches it off in test mode and leaves it on
        // otherwise.
        EXPECT_EQ(config.FOG_OF_WAR, !testing);
        settings.HandleDebugKeys(Released(CMANSettings::kMoneyKey), nullptr);
        EXPECT_FLOAT_EQ(Other().GetCredits(), credits + (testing ? 1000.0f : 0.0f));
        settings.HandleDebugKeys(Released(CMANSettings::kGoodsKey), nullptr);
        EXPECT_EQ(Other().GetPetroleum(), petroleum + (testing ? 500 : 0));
        settings.HandleDebugKeys(Released(CMANSettings::kFactionFlagKey), nullptr);
        EXPECT_EQ(Other().IsGlobalAutomaticTechResearch(), testing ? !autoResearch : autoResearch);
        settings.HandleDebugKeys(Released(CMANSettings::kConquerKey), nullptr);
        EXPECT_EQ(Land().GetOwner(), testing ? kPlayer : kOther);
        if (testing) {
            EXPECT_EQ(Land().GetOwnerAffinity(), 100);
        }
    }
}

// Each attempt breaks one condition and keeps the others, and the credits are compared once after
// all four. The closing attempt meets every condition and adds 1000, which shows that the earlier
// ones failed for the condition and not for the key.
TEST_F(DebugSettingsTest, ModifierCommandsNeedTheModifierALandTerritoryAndNoNetwork) {
    config.PRUEBAS = true;
    const float credits = Other().GetCredits();
    // No modifier held.
    settings.HandleDebugKeys(Released(CMANSettings::kMoneyKey, false), nullptr);
    // Over the sea.
    input.cursorTerritory = 2;
    settings.HandleDebugKeys(Released(CMANSettings::kMoneyKey), nullptr);
    // Over no territory.
    input.cursorTerritory = 0;
    settings.HandleDebugKeys(Released(CMANSettings::kMoneyKey), nullptr);
    // In a network game.
    input.cursorTerritory = 1;
    NetworkOn network;
    CampaignServices::SetNetwork(&network);
    settings.HandleDebugKeys(Released(CMANSettings::kMoneyKey), nullptr);
    EXPECT_FLOAT_EQ(Other().GetCredits(), credits);
    CampaignServices::SetNetwork(nullptr);
    settings.HandleDebugKeys(Released(CMANSettings::kMoneyKey), nullptr);
    EXPECT_FLOAT_EQ(Other().GetCredits(), credits + 1000.0f);
}

// Reloading must put the new layout in place of the old one: Texto2 is found, Texto1 is gone and
// the registry still has one window, which is active again.
TEST_F(DebugSettingsTest, ReloadAndTreesInTestMode) {
    config.PRUEBAS = true;
    testsupport::CampaignWindowFolder dir;
    testsupport::WriteWindowFile("army_info", {testsupport::TextElement("Texto1")});
    MANInterfaceManager& ui = *MANInterfaceManager::GetInstancePtr();
    ASSERT_TRUE(ui.VisualizeWindow("army_info", false));
    // The layout changes on disk; the reload key reads it again and shows it.
    testsupport::WriteWindowFile("army_info", {testsupport::TextElement("Texto2")});
    settings.HandleDebugKeys(Pressed(CMANSettings::kReloadKey), nullptr);
    EXPECT_EQ(ui.GetActiveWindow(), "army_info");
    ASSERT_NE(ui.GetActiveWindowPtr(), nullptr);
    EXPECT_NE(ui.GetActiveWindowPtr()->FindComponent("Texto2"), nullptr);
    EXPECT_EQ(ui.GetActiveWindowPtr()->FindComponent("Texto1"), nullptr);
    EXPECT_EQ(ui.GetRegistry().size(), 1u);
    MANInterfaceManager::ReleaseInstance();

    C_Globe globe;
    const bool trees = globe.GetDrawTrees();
    // The trees key works on the globe passed in, which is why the other tests can pass null. The
    // first press flips the setting; the second, outside test mode, must leave it flipped.
    settings.HandleDebugKeys(Pressed(CMANSettings::kTreesKey), &globe);
    EXPECT_EQ(globe.GetDrawTrees(), !trees);
    config.PRUEBAS = false;
    settings.HandleDebugKeys(Pressed(CMANSettings::kTreesKey), &globe);
    EXPECT_EQ(globe.GetDrawTrees(), !trees);
}

// Each row tries its key three times: without a network, without test mode, and with both. A new
// poll needs that none is open, and its type follows the state, 1 for state 0 and 2 for state -2.
// Votes need an open poll. A row with a null entry expects no command even when both conditions
// hold.
TEST_F(DebugSettingsTest, PollsInANetworkGame) {
    FakePolls polls;
    CMANSettings::SetPolls(&polls);
    NetworkOn network;
    struct Case {
        int key;
        bool open;
        int state;
        const char* entry;
    };
    const Case cases[] = {
        {CMANSettings::kPollKey, false, 0, "poll 1"},
        {CMANSettings::kPollKey, false, -2, "poll 2"},
        {CMANSettings::kPollKey, true, 0, nullptr},
        {CMANSettings::kVoteYesKey, true, 0, "yes"},
        {CMANSettings::kVoteNoKey, true, 0, "no"},
        {CMANSettings::kVoteNoKey, false, 0, nullptr},
    };
    for (const Case& c : cases) {
        polls.log.clear();
        polls.open = c.open;
        polls.state = c.state;
        config.PRUEBAS = true;
        // The row before leaves the network set, so it is removed again to begin with single
        // player.
        CampaignServices::SetNetwork(nullptr);
        settings.HandleDebugKeys(Released(c.key, false), nullptr);
        EXPECT_TRUE(polls.log.empty());  // single player: no polls
        CampaignServices::SetNetwork(&network);
        config.PRUEBAS = false;
        settings.HandleDebugKeys(Released(c.key, false), nullptr);
        EXPECT_TRUE(polls.log.empty());  // outside the test mode: none
        config.PRUEBAS = true;
        settings.HandleDebugKeys(Released(c.key, false), nullptr);
        // The log was empty until now, so it must hold exactly the one entry of this row, or
        // nothing where the entry is null.
        EXPECT_EQ(polls.log, c.entry ? std::vector<std::string>{c.entry} : std::vector<std::string>{});
    }
}

}  // namespace
