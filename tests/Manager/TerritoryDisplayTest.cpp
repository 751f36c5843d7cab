// Territory colours of the display modes and their pulses, and the territory selection with its
// windows by name, with recording stand-ins for the scene and the interface.
#include <gtest/gtest.h>

#include "LogCapture.h"
#include "Manager/AIWorldState.h"
#include "Manager/Globe/MANGlobeTexturesManager.h"
#include "Manager/MANFaction.h"
#include "Manager/TerritoryDisplay.h"
#include "Manager/TerritoryQueriesSupport.h"
#include "Manager/Turn.h"
#include "PresentationTestSupport.h"

namespace {

// Place p of the colour list: red p, green 100, blue 200.
std::uint32_t Colour(int place) { return 0xFF000000u | (static_cast<std::uint32_t>(place) << 16) | 0x64C8u; }

// Lets a test turn the information filter on and off through a public flag; it starts switched
// off.
class FilterPresentation : public ICampaignPresentation {
public:
    bool filter = false;
    bool IsInformationFilterActive() const override { return filter; }
};

// Members are destroyed in reverse order, so the world goes before the presentation and the
// services.
class TerritoryDisplayTest : public ::testing::Test {
protected:
    // Nation 3 plays; land 1 and 3 are its own and neighbours, land 2 is nation 4's far away, sea 4
    // belongs to nobody, land 5 is the defeated nation 0's.
    void SetUp() override {
        // These switches sit in a shared configuration object, and some tests change them, so each
        // test sets them again.
        C_Config::GetInstancePtr()->FOG_OF_WAR = true;
        C_Config::GetInstancePtr()->PRUEBAS = false;
        CampaignServices::SetPresentation(&presentation);
        // Selecting a territory works only while the turn waits for the player.
        CMANTurn::GetInstancePtr()->SetWaitingForPlayer(true);
        factions->CreateFaction(3)->SetLocalPlayer(true);
        factions->CreateFaction(4);
        factions->CreateFaction(0)->SetDefeated(true);
        factions->SetPlayerFactionIndex(3);
        factions->SetViewNation(3);
        factions->SetRelationState(3, 4, 3);
        factions->SetRelationState(4, 3, 3);
        // The list in braces holds the ids of the neighbours.
        world.Territory(1, 3, false, {3, 5});
        world.Territory(2, 4, false, {});
        world.Territory(3, 3, false, {1});
        world.Territory(4, 46, true, {});
        world.Territory(5, 0, false, {1});
        // Comes after the territories and factions, since visibility is worked out from them. Land
        // 2 and sea 4 stay hidden.
        factions->RebuildVisibleTerritories();
        std::string xml = "<Colors>";
        // Writes one element for each colour name, with the place as its red value. A wrong place
        // in a lookup then shows directly in the red byte that a test reads back.
        for (int p = 0; p < CTerritColorsLoader::kColorNameCount; ++p)
            xml += "<" + CTerritColorsLoader::ColorElementName(p) + " RED=\"" + std::to_string(p) +
                   "\" GREEN=\"100\" BLUE=\"200\" ALPHA=\"255\"/>";
        xml += "</Colors>";
        // A fatal failure in SetUp skips the test body, so no colour is checked against a list
        // that did not load.
        ASSERT_TRUE(textures().GetColorsLoader().ParseBuffer(xml.data(), xml.size(), "Colors.xml", 0));
        // Both pulses outlive the fixture. Without this reset a pulse left running would begin the
        // next test part of the way through.
        territorydisplay::MovePulse() = {};
        territorydisplay::BattlePulse() = {};
    }
    void TearDown() override {
        // Colours loaded or drawn by this test must not reach the next one.
        CMANGlobeTexturesManager::ReleaseInstance();
        CMANTurn::ReleaseInstance();
        territorydisplay::MovePulse() = {};
        territorydisplay::BattlePulse() = {};
    }
    static CMANGlobeTexturesManager& textures() { return *CMANGlobeTexturesManager::GetInstancePtr(); }
    static CMANGlobeTerritories& table() { return *CMANGlobeTerritories::GetInstancePtr(); }
    static C_MANTerritory& territory(int id) { return *table().GetTerritPtr(id); }
    // Plays one step of the cursor. The mouse state is replaced on each call, so a press lasts for
    // a single step unless it is passed again.
    void Cursor(int hovered, TMANMouseState mouse = {}) {
        services.input.mouse = mouse;
        table().UpdateCursor(&hovered);
    }

    PresentationServices services;
    FilterPresentation presentation;
    QueryWorld world;
    CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
};

// The value follows elapsed time, one unit per 1000 ms, and turns round at 1 and at 0. The first
// running step only takes the start time, which is why 1000 ms gives 0.
TEST(TerritoryColourPulseTest, RisesForASecondThenFallsAndRestartsFromZero) {
    TMANColourPulse pulse;
    struct Step {
        bool run;
        std::uint64_t ms;
        float value;
        // After the turn at 2000 ms, 2500 gives 1 - 0.5 = 0.5. The step that is not running still
        // moves on to 0.2 but ends the run, so the step at 3300 starts again from 0 and does not
        // go on to 0.3.
        int direction;
    } const steps[] = {{true, 1000, 0.0f, 1},  {true, 1250, 0.25f, 1}, {true, 2000, 1.0f, -1}, {true, 2500, 0.5f, -1},
                       {true, 3000, 0.0f, 1},  {true, 3100, 0.1f, 1},  {false, 3200, 0.2f, 1}, {true, 3300, 0.0f, 1}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.ms);
        EXPECT_EQ(pulse.Step(s.run, s.ms), s.run);
        EXPECT_NEAR(pulse.value, s.value, 1e-5f);
        EXPECT_EQ(pulse.direction, s.direction);
    }
}

// Alpha grows by about 3.7 for each unit of the camera value: 35 gives 130 and 60 gives 222. At 70
// it would be about 260, which cut to one byte would be 4, an almost invisible fill; the clamp
// keeps it at 255.
TEST(TerritoryColourPulseTest, OwnerFillAlphaIsClampedNotWrapped) {
    struct Case {
        float cameraValue;
        int alpha;
    } const cases[] = {{0.0f, 0}, {-3.0f, 0}, {35.0f, 130}, {60.0f, 222}, {70.0f, 255}, {1000.0f, 255}};
    for (const Case& c : cases) EXPECT_EQ(territorydisplay::OwnerFillAlpha(c.cameraValue), c.alpha) << c.cameraValue;
}

// Selection changes only the frontier, which moves to the colour 47 places further on, while the
// fill keeps the owner's colour. A hidden territory keeps the colour bits of its fill but has
// alpha 0.
TEST_F(TerritoryDisplayTest, OwnerColoursSelectionFogAndDefeat) {
    territory(3).SetSelected(1);
    table().ShowOwnerColors();
    struct Expect {
        int id;
        std::uint32_t border;
        std::uint32_t fill;
    } const expected[] = {
        {1, Colour(3), (Colour(3) & 0xFFFFFFu) | (130u << 24)},
        {2, 0u, Colour(4) & 0xFFFFFFu},  // hidden: neither frontier nor fill
        {3, Colour(47 + 3), (Colour(3) & 0xFFFFFFu) | (130u << 24)},
        {4, 0u, 0u},                     // nobody's and hidden
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.id);
        EXPECT_EQ(textures().GetBorderColor(e.id), e.border);
        EXPECT_EQ(textures().GetFillColor(e.id), e.fill);
    }
    // A defeated playable owner shows colour 13.
    C_Config::GetInstancePtr()->FOG_OF_WAR = false;
    table().ShowOwnerColors();
    // Nation 0 would otherwise use place 0, so a red value of 13 can only come from the defeat.
    EXPECT_EQ(textures().GetBorderColor(5), Colour(13));
    EXPECT_EQ(textures().GetFillColor(5), (Colour(13) & 0xFFFFFFu) | (130u << 24));
}

// Needs a selected army, its reachable neighbours and a drag in progress. The frontier then swings
// between the move colour, 94 places after the nation's own, and the normal frontier colour.
TEST_F(TerritoryDisplayTest, ReachableTerritoriesPulseOnlyWhileDragging) {
    auto army = world.Army(3, 10.0f);
    army->SetTerritId(3);
    // Fills the reachable set from the neighbours of land 3, which is land 1 alone, so land 1 is
    // the one to pulse. The army's territory is set first.
    army->UpdateLandNeighbours(&territory(3));
    CMANArmyManager* armies = CMANArmyManager::GetInstancePtr();
    armies->SelectArmy(army, false);
    territory(3).SetSelected(1);
    services.input.realMs = 10000;
    table().ShowOwnerColors();
    EXPECT_EQ(textures().GetBorderColor(1), Colour(3));  // not dragging: no pulse
    armies->SetDragging(true);
    table().ShowOwnerColors();
    // First running frame: v = 0, the move colour itself.
    EXPECT_EQ(textures().GetBorderColor(1), Colour(94 + 3));
    // A reachable territory has its fill at alpha 25 instead of the 130 used for owner colours.
    EXPECT_EQ(textures().GetFillColor(1), (Colour(94 + 3) & 0xFFFFFFu) | (25u << 24));
    services.input.realMs = 10500;
    table().ShowOwnerColors();
    // Half way from the move colour's red (97) to the frontier colour's red (3).
    EXPECT_EQ(textures().GetBorderColor(1), 0xFF000000u | (50u << 16) | 0x64C8u);
    armies->SetDragging(false);
    table().ShowOwnerColors();
    // The pulse stops at the redraw after the drag, so the next drag starts again from 0.
    EXPECT_FALSE(territorydisplay::MovePulse().running);
}

TEST_F(TerritoryDisplayTest, BattleTerritoryPulsesByTheCampaignClock) {
    services.input.battleTerritory = 1;
    table().ShowOwnerColors();
    // The first running frame has value 0, so the pulse colour appears unmixed. Place 97 is 94 +
    // 3, the one the dragging test expects for nation 3.
    EXPECT_EQ(textures().GetBorderColor(1), Colour(97));
    EXPECT_TRUE(territorydisplay::BattlePulse().running);
}

// Outside testing mode the call changes nothing. In it the mode runs through 1, 2 and 3 and wraps
// to 0.
TEST_F(TerritoryDisplayTest, DisplayModesCycleOnlyInTestingMode) {
    for (int i = 0; i < 3; ++i) table().NextDisplayMode();
    EXPECT_EQ(table().GetDisplayMode(), 0);
    C_Config::GetInstancePtr()->PRUEBAS = true;
    std::vector<int> modes;
    for (int i = 0; i < 4; ++i) {
        table().NextDisplayMode();
        modes.push_back(table().GetDisplayMode());
    }
    EXPECT_EQ(modes, (std::vector<int>{1, 2, 3, 0}));
}

TEST_F(TerritoryDisplayTest, InfluenceMapWithAFlatMapIsGuarded) {
    // The map is indexed by territory id. All values are equal, so maximum minus minimum is 0 and
    // the scale would divide by zero; the fill is plain black instead.
    services.input.influence.assign(601, 7.0f);
    table().ShowInfluenceMap();
    EXPECT_EQ(textures().GetFillColor(2), 0xFF000000u);
    // The range is now 7 to 9. Land 2 gets (9 - 7) / 2 = 1, full yellow, and land 3 gets (8 - 7) /
    // 2 = 0.5, which is 7F in red and green.
    services.input.influence[2] = 9.0f;
    services.input.influence[3] = 8.0f;
    table().ShowInfluenceMap();
    EXPECT_EQ(textures().GetFillColor(2), 0xFFFFFF00u);
    EXPECT_EQ(textures().GetFillColor(3), 0xFF7F7F00u);
    // Fog is on and land 2 is hidden among the owner colours, yet this mode still draws its
    // frontier.
    EXPECT_EQ(textures().GetBorderColor(2), Colour(4));
}

// Walks the key handling frame by frame. The toggle switches debugging on, the first digit picks
// the faction, a later digit picks the map, and a second toggle puts everything back. The state is
// a singleton, so it is reset at both ends of the test.
TEST_F(TerritoryDisplayTest, TheInfluenceDebugKeysShowAFactionsMapOnTheGlobeAndTheSwitchRestoresIt) {
    using AI::CMANFactionAIData;
    using Keys = AI::CMANWorldState::T_InfluenceDebugKeys;
    AI::CMANWorldState& state = AI::CMANWorldState::Get();
    state.Reset();
    CMANFactionAIData::InfluenceMap& combined = state.GetFactionAIData(3)->GetMap(CMANFactionAIData::INF_MAP_COMBINED);
    combined.values[2] = 10.0f;
    combined.values[3] = 5.0f;
    // The values are written directly into the map, so its range is set by hand too; the drawing
    // scales by it.
    combined.minimum = 0.0f;
    combined.maximum = 10.0f;
    // This flat map would draw every territory black, so the yellow fills below prove that the
    // faction's map is the one shown.
    services.input.influence.assign(601, 1.0f);  // what the globe shows with no map chosen
    testsupport::LogCapture log;
    const auto keys = [](bool toggle, int digit) {
        Keys k;
        k.toggle = toggle;
        if (digit >= 0) k.digits[digit] = true;
        return k;
    };
    const char* on = "Se ha pulsado la tecla y se activa el render de mapa de influencias";
    const char* off = "Se ha pulsado la tecla y se restaura el render por defecto";

    state.ControlTecladoDebug(keys(false, 3));  // off: digits do nothing
    EXPECT_FALSE(state.IsDebugActive());
    // Turning debugging on chooses no faction yet.
    state.ControlTecladoDebug(keys(true, -1));
    EXPECT_TRUE(state.IsDebugActive());
    EXPECT_EQ(state.GetSelectedFaction(), -1);
    state.ControlTecladoDebug(keys(false, 3));  // the faction; nothing else in this frame
    EXPECT_EQ(state.GetSelectedFaction(), 3);
    EXPECT_EQ(table().GetDisplayMode(), 0);
    EXPECT_EQ(log.Count(on), 0u);
    state.ControlTecladoDebug(keys(false, -1));  // each frame with a faction: mode 2 and the line
    EXPECT_EQ(table().GetDisplayMode(), 2);
    EXPECT_FALSE(state.HasShownMap());
    // With a faction chosen, the same kind of key now picks the map. This frame also writes the
    // line again, which makes the count 2.
    state.ControlTecladoDebug(keys(false, 2));
    ASSERT_TRUE(state.HasShownMap());
    EXPECT_EQ(state.GetDebugMap(), 2);
    EXPECT_EQ(log.Count(on), 2u);
    table().ShowInfluenceMap();
    EXPECT_EQ(textures().GetFillColor(2), 0xFFFFFF00u);  // (10 - 0) / 10 of the scale
    EXPECT_EQ(textures().GetFillColor(3), 0xFF7F7F00u);
    EXPECT_EQ(textures().GetFillColor(1), 0xFF000000u);

    // The digit pressed together with the toggle is ignored: switching off clears the faction and
    // the map and restores mode 0.
    state.ControlTecladoDebug(keys(true, 1));
    EXPECT_FALSE(state.IsDebugActive());
    EXPECT_FALSE(state.HasShownMap());
    EXPECT_EQ(state.GetSelectedFaction(), -1);
    EXPECT_EQ(table().GetDisplayMode(), 0);
    EXPECT_EQ(log.Count(off), 1u);
    state.Reset();
}

TEST_F(TerritoryDisplayTest, ADigitOfAFactionWithoutRecordIsNotChosen) {
    AI::CMANWorldState& state = AI::CMANWorldState::Get();
    // Empties the slots so that faction 5, created next, is the only one with a record.
    state.ResetFactionSlots();
    state.CreateFactionAIData(5, nullptr);
    AI::CMANWorldState::T_InfluenceDebugKeys keys;
    keys.toggle = true;
    state.ControlTecladoDebug(keys);
    keys.toggle = false;
    // Both digits are down in one frame. 2 has no record and is passed over, so 5 is chosen.
    keys.digits[2] = keys.digits[5] = true;
    state.ControlTecladoDebug(keys);
    EXPECT_EQ(state.GetSelectedFaction(), 5);
    state.Reset();
}

// Which window opens depends on the owner and on what the player may see, but the territory is
// selected in each row, even where no window opens.
TEST_F(TerritoryDisplayTest, DoubleClickOpensTerritoryWindowsByName) {
    territory(2).SetTaxRate(0.35f);
    struct Case {
        const char* name;
        int territory;
        bool filter;
        std::vector<std::string> windows;
    } const cases[] = {
        {"own land", 1, false, {"window TerritoryDetails 1"}},
        {"foreign land without presence", 2, false, {}},
        {"foreign land in testing mode with the switch", 2, true,
         {"window SpyTerritoryDetails 1", "text SpyTerritoryDetails.TF_Tax 35%"}},
        {"sea", 4, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Testing mode and the filter are switched together, so the third row has both and the
        // others neither.
        C_Config::GetInstancePtr()->PRUEBAS = c.filter;
        presentation.filter = c.filter;
        // A first step without buttons puts the cursor on the territory. Its log is then cleared,
        // so only windows from the double click are compared.
        Cursor(c.territory);
        services.windows.log.clear();
        Cursor(c.territory, {.doubleClick = true});
        // Window lines are gathered first and text lines after them, so the expected lists use
        // that order whatever the order of recording.
        std::vector<std::string> shown = services.windows.With("window");
        for (const auto& line : services.windows.With("text")) shown.push_back(line);
        EXPECT_EQ(shown, c.windows);
        EXPECT_EQ(table().GetSelectedTerritory(), c.territory);
        EXPECT_EQ(territory(c.territory).IsSelected(), 1);
    }
}

// Selecting land 1 would normally clear the flag of land 2, but a territory with a battle keeps
// it. Once the battle is over, the next selection clears both old flags.
TEST_F(TerritoryDisplayTest, PrimaryPressSelectsAndTheBattleKeepsItsFlag) {
    services.input.battleTerritory = 2;
    territory(2).SetSelected(1);
    Cursor(1, {.primaryPressed = true});
    EXPECT_EQ(table().GetSelectedTerritory(), 1);
    EXPECT_EQ(territory(1).IsSelected(), 1);
    EXPECT_EQ(territory(2).IsSelected(), 1);
    EXPECT_EQ(services.input.log, (std::vector<std::string>{"sound2d 280"}));
    // -1 means that there is no battle territory.
    services.input.battleTerritory = -1;
    Cursor(3, {.primaryPressed = true});
    EXPECT_EQ(territory(2).IsSelected(), 0);
    EXPECT_EQ(territory(1).IsSelected(), 0);

    // Outside the player's turn nothing stays selected.
    CMANTurn::GetInstancePtr()->SetWaitingForPlayer(false);
    // The press is not merely ignored: the earlier selection of land 3 is taken back too.
    Cursor(1, {.primaryPressed = true});
    EXPECT_EQ(table().GetSelectedTerritory(), -1);
    EXPECT_EQ(territory(3).IsSelected(), 0);
}

// The cursor is on land 1, but the territory of the selected army wins over the hovered one.
TEST_F(TerritoryDisplayTest, SelectionFollowsTheSelectedArmy) {
    auto army = world.Army(3, 10.0f);
    army->SetTerritId(3);
    CMANArmyManager::GetInstancePtr()->SelectArmy(army, false);
    Cursor(1, {.primaryPressed = true});
    EXPECT_EQ(table().GetSelectedTerritory(), 3);
    EXPECT_EQ(table().GetDebugTerritory(), 3);
}

TEST_F(TerritoryDisplayTest, SecondaryPressOpensDiplomacyButNotForASpectator) {
    // A step without buttons comes first, because a secondary press works on the territory hovered
    // before it.
    Cursor(2);
    Cursor(2, {.secondaryPressed = true});
    EXPECT_EQ(services.windows.With("diplomacy"), (std::vector<std::string>{"diplomacy 3 4"}));
    services.windows.log.clear();
    // A spectator has no player nation, so there is nobody to open diplomacy for.
    factions->SetPlayerFactionIndex(-1);
    factions->SetSpectator(true);
    Cursor(2, {.secondaryPressed = true});
    EXPECT_TRUE(services.windows.With("diplomacy").empty());
    // A secondary press on the sea ends the step before the hovered number moves on.
    factions->SetPlayerFactionIndex(3);
    Cursor(4);
    // The cursor is already over land 1, but the press is handled for sea 4, the territory of the
    // step before.
    Cursor(1, {.secondaryPressed = true});
    EXPECT_EQ(table().GetHoveredTerritory(), 4);
}

}  // namespace
