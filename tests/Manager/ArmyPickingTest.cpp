// Picking armies along analytic mouse rays, clicks, selection, the drag threshold and the army
// windows, with recording stand-ins for the scene and the interface.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "TestSupport.h"

#include "Manager/MANFaction.h"
#include "Manager/TerritoryQueriesSupport.h"
#include "PresentationTestSupport.h"

namespace {

using Kind = EMANArmyKind;

class ArmyPickingTest : public ::testing::Test {
protected:
    // Nation 3 plays (local), nation 4 is at war with it. Land 1 is the player's, 2 is nation 4's.
    void SetUp() override {
        // The configuration is a singleton, so the fog is switched off before every test; the fog
        // test turns it on for itself.
        C_Config::GetInstancePtr()->FOG_OF_WAR = false;
        factions->CreateFaction(3)->SetLocalPlayer(true);
        factions->CreateFaction(4);
        factions->SetRelationState(3, 4, 3);
        factions->SetRelationState(4, 3, 3);
        world.Territory(1, 3, false, {2});
        world.Territory(2, 4, false, {1});
        // The ray meets the globe at height 12.68 on the axis where x and y are 0. A larger z is
        // closer to the camera, so an army at 12.95 is picked before one at 12.70.
        services.input.AimAt({0.0f, 0.0f, 12.68f});
    }

    // An army whose leader model stands at height z on the ray's axis.
    std::shared_ptr<CMANArmy> ArmyAt(int territ, int nation, float z, Kind kind = Kind::Land) {
        // Spies lead with a spy unit (type 38).
        QueryWorld::UnitRecord(600, 0, 38);
        // Spies are built from record 600, registered just above, so that their leader has the spy
        // type; other kinds use record 0.
        auto army = world.Army(nation, 10.0f, kind, 1, kind == Kind::Spy ? 600 : 0);
        army->SetTerritId(territ);
        QueryWorld::Station(*CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(territ), {army});
        CMANBaseUnit* leader = army->RefreshLeaderUnit(false);
        // The leader may be missing or may already have its model, so both are checked before
        // loading. The position is set only afterwards.
        if (leader && !leader->HasModel()) leader->LoadModel();
        army->SetModelPosition(vector3<float>{0.0f, 0.0f, z}, true);
        return army;
    }
    // Replaces the complete mouse state and runs one input pass. Buttons a test does not name fall
    // back to their defaults, so each call is a separate click with nothing held over from the
    // last.
    void Frame(TMANMouseState mouse) {
        services.input.mouse = mouse;
        manager->HandleInput();
    }
    float LeaderScale(const CMANArmy& army) {
        return services.models.GetScale(army.GetLeaderUnit()->GetModelInstance()).x;
    }

    PresentationServices services;
    QueryWorld world;
    CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
    CMANArmyManager* manager = CMANArmyManager::GetInstancePtr();
};

// The armies are created in an order that matches neither their distance nor its reverse, so the
// result has to come from comparing positions. The fourth stands three units to the side and must
// not be picked.
TEST_F(ArmyPickingTest, NearestAndSecondAlongTheRay) {
    auto far = ArmyAt(1, 3, 12.70f);
    auto nearest = ArmyAt(1, 3, 12.95f);
    auto middle = ArmyAt(1, 3, 12.82f);
    auto offRay = ArmyAt(1, 3, 12.9f);
    offRay->SetModelPosition(vector3<float>{3.0f, 0.0f, 12.0f}, true);
    ASSERT_TRUE(far->GetLeaderUnit() && far->GetLeaderUnit()->HasModel());
    std::shared_ptr<CMANArmy> first, second;
    ASSERT_TRUE(manager->PickArmyAtCursor(first, second, false));
    EXPECT_EQ(first, nearest);
    EXPECT_EQ(second, middle);
    // No ray, no pick; both outputs cleared.
    services.input.hasRay = false;
    // Both pointers still hold the armies of the previous pick, which is what makes the null
    // checks below meaningful.
    EXPECT_FALSE(manager->PickArmyAtCursor(first, second, false));
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(second, nullptr);
}

TEST_F(ArmyPickingTest, FogTransportAndSpyExclusions) {
    C_Config::GetInstancePtr()->FOG_OF_WAR = true;
    auto ownInFog = ArmyAt(2, 3, 12.70f);
    auto enemyInFog = ArmyAt(2, 4, 12.95f);
    auto transported = ArmyAt(1, 3, 12.99f);
    transported->SetTransported();
    // Nation 4's land holds an army of the player, so it is not fogged: move the player's army out.
    C_MANTerritory& enemyLand = *CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(2);
    // Both lists are emptied and only the enemy is put back. The player's army keeps territory 2
    // as its own position, so it is still an army in fogged land although the land no longer lists
    // it.
    enemyLand.GetUnits().clear();
    enemyLand.GetTempUnits().clear();
    QueryWorld::Station(enemyLand, {enemyInFog});
    ASSERT_TRUE(factions->IsTerritoryFogged(CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(2)));
    EXPECT_TRUE(manager->IsArmyPickable(*ownInFog));
    EXPECT_FALSE(manager->IsArmyPickable(*enemyInFog));
    EXPECT_FALSE(manager->IsArmyPickable(*transported));
    std::shared_ptr<CMANArmy> first, second;
    // The transported army at 12.99 and the fogged enemy at 12.95 are both nearer, yet they are
    // passed over and the player's army at 12.70 comes first with nothing second.
    ASSERT_TRUE(manager->PickArmyAtCursor(first, second, false));
    EXPECT_EQ(first, ownInFog);
    EXPECT_EQ(second, nullptr);
    // With the last argument true the exclusions no longer apply, so the two nearest armies are
    // returned whatever their state: 12.99 first, then 12.95.
    ASSERT_TRUE(manager->PickArmyAtCursor(first, second, true));
    EXPECT_EQ(first, transported);
    EXPECT_EQ(second, enemyInFog);

    // An enemy spy in the player's land: hidden unless a spy at war with its nation stands there.
    C_Config::GetInstancePtr()->FOG_OF_WAR = false;
    auto spy = ArmyAt(1, 4, 12.9f, Kind::Spy);
    EXPECT_FALSE(manager->IsArmyPickable(*spy));
    // The player's spy in the same land is the only change between the two checks, so it alone
    // makes the enemy spy pickable.
    ArmyAt(1, 3, 12.5f, Kind::Spy);
    EXPECT_TRUE(manager->IsArmyPickable(*spy));
}

// Hover and selection follow different rules: the enemy in front stays the hovered army, while the
// click passes through it to the player's own army behind. A selected leader model is enlarged to
// 1.75 and must return to 1 when the selection goes.
TEST_F(ArmyPickingTest, ClickSelectsThePlayersArmyBehindAnEnemy) {
    auto own = ArmyAt(1, 3, 12.70f);
    auto enemy = ArmyAt(1, 4, 12.95f);
    Frame({.primaryPressed = true});
    EXPECT_EQ(manager->GetSelectedArmy(), own);
    EXPECT_FLOAT_EQ(LeaderScale(*own), 1.75f);
    // The selection sets the mark, and the input pass sets it again on the change it sees.
    const std::string mark = "mark " + std::to_string(own->GetIdArmy());
    EXPECT_EQ(services.input.log, (std::vector<std::string>{mark, "sound 281", mark}));
    EXPECT_EQ(manager->GetHoveredArmy(), enemy);

    // Clicking empty globe clears the selection and gives the model its size back.
    services.input.AimAt({5.0f, 5.0f, 10.0f});
    Frame({.primaryPressed = true});
    EXPECT_EQ(manager->GetSelectedArmy(), nullptr);
    EXPECT_FLOAT_EQ(LeaderScale(*own), 1.0f);
}

// The outcome depends on what is already selected. If the nearest army is the selected one, the
// click goes to the second; if the second is selected, it returns to the nearest.
TEST_F(ArmyPickingTest, ClickOnTheSelectedArmyTakesTheOwnArmyBehindIt) {
    auto spy = ArmyAt(1, 3, 12.70f, Kind::Spy);
    auto garrison = ArmyAt(1, 3, 12.95f);
    Frame({.primaryPressed = true});
    EXPECT_EQ(manager->GetSelectedArmy(), garrison);
    // The second click on the same spot reaches the spy standing behind, the third comes back.
    Frame({.primaryPressed = true});
    EXPECT_EQ(manager->GetSelectedArmy(), spy);
    Frame({.primaryPressed = true});
    EXPECT_EQ(manager->GetSelectedArmy(), garrison);
    // An enemy behind the selected army is never taken.
    spy->SetModelPosition(vector3<float>{4.0f, 0.0f, 10.0f}, true);
    // With the spy moved off the ray, this enemy becomes the second army, so the click has no own
    // army to switch to and the selection stays.
    auto enemy = ArmyAt(1, 4, 12.70f);
    Frame({.primaryPressed = true});
    EXPECT_EQ(manager->GetSelectedArmy(), garrison);
}

TEST_F(ArmyPickingTest, SecondaryClickSelectsOnlyTheOwnSpy) {
    auto enemy = ArmyAt(1, 4, 12.95f);
    Frame({.secondaryPressed = true});
    EXPECT_EQ(manager->GetSelectedArmy(), nullptr);
    // Moved off the ray so that the spy is the only army left under the cursor for the second
    // click.
    enemy->SetModelPosition(vector3<float>{4.0f, 0.0f, 10.0f}, true);
    auto spy = ArmyAt(1, 3, 12.9f, Kind::Spy);
    Frame({.secondaryPressed = true});
    EXPECT_EQ(manager->GetSelectedArmy(), spy);
}

// The threshold is strict: 300 ms does not start a drag and 301 ms does. Armies with action 0 or 1
// can be dragged, while action 2 prevents it however long the button is held, as the 5000 ms row
// shows.
TEST_F(ArmyPickingTest, DragStartsAfterThreeHundredMilliseconds) {
    struct Case {
        std::uint32_t holdMs;
        int action;
        bool drags;
    } const cases[] = {{0, 0, false}, {300, 0, false}, {301, 0, true}, {301, 1, true}, {301, 2, false}, {5000, 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.holdMs << " ms, action " << c.action);
        auto own = ArmyAt(1, 3, 12.9f);
        if (c.action == 1) own->SetAction(1, 2);
        if (c.action == 2) own->SetAction(2, 1);
        // Confirms that the army really took the action, since a refused change would leave the
        // row testing action 0.
        ASSERT_EQ(own->GetAction(), c.action);
        manager->SelectArmy(own, false);
        // Clears the drag left by an earlier row. The log is emptied after selecting, so only what
        // the input pass itself plays is searched for sound 260.
        manager->SetDragging(false);
        services.input.log.clear();
        // The button is reported as held but not as pressed, so the pass sees no new click and
        // works on the army already selected.
        Frame({.primaryHeld = true, .primaryHoldMs = c.holdMs});
        EXPECT_EQ(manager->IsDraggingArmy(), c.drags);
        const bool played = std::find(services.input.log.begin(), services.input.log.end(), "sound 260") !=
                            services.input.log.end();
        EXPECT_EQ(played, c.drags);
        // The model follows the cursor, lifted 0.75 towards the camera.
        if (c.drags) { EXPECT_NEAR(own->GetModelPosition().z, 12.68f + 0.75f, 1e-4f); }
        // Removed so that the next row's army stands alone on the ray.
        world.Kill(own);
    }
}

// The enemy is tried first, while the window log is still empty, and then moved away so that it
// does not cover the player's army at the same height.
TEST_F(ArmyPickingTest, DoubleClickOpensDetailsOnlyForThePlayersArmy) {
    auto enemy = ArmyAt(1, 4, 12.9f);
    Frame({.doubleClick = true});
    EXPECT_TRUE(services.windows.With("window").empty());
    enemy->SetModelPosition(vector3<float>{4.0f, 0.0f, 10.0f}, true);
    auto own = ArmyAt(1, 3, 12.9f);
    Frame({.doubleClick = true});
    EXPECT_EQ(services.windows.With("window"), (std::vector<std::string>{"window ArmyDetails 1"}));
    EXPECT_EQ(services.windows.With("army "),
              (std::vector<std::string>{"army ArmyDetails.AIRU_units " + std::to_string(own->GetIdArmy())}));
}

// Both armies are passed to the window by name, in the order of the arguments. Selection and drag
// must end here, otherwise the dragged army would still be waiting for its drop while the window
// is open.
TEST_F(ArmyPickingTest, MergeWindowByNameClearsTheDrag) {
    auto a = ArmyAt(1, 3, 12.9f);
    auto b = ArmyAt(1, 3, 12.8f);
    manager->SelectArmy(a, false);
    manager->SetDragging(true);
    manager->ShowMergeWindow(a, b);
    EXPECT_EQ(services.windows.With("army merge"),
              (std::vector<std::string>{"army merge.Army1 " + std::to_string(a->GetIdArmy()),
                                        "army merge.Army2 " + std::to_string(b->GetIdArmy())}));
    EXPECT_EQ(services.windows.With("window"), (std::vector<std::string>{"window merge 0"}));
    EXPECT_EQ(manager->GetSelectedArmy(), nullptr);
    EXPECT_FALSE(manager->IsDraggingArmy());
}

// One blocker is raised at a time, so each has to stop the click by itself. The last frame repeats
// the same click with both lowered, which proves that the army was selectable all along.
TEST_F(ArmyPickingTest, ActiveWindowOrAdvisorStopsTheInputPass) {
    auto own = ArmyAt(1, 3, 12.9f);
    services.windows.activeWindow = true;
    Frame({.primaryPressed = true});
    EXPECT_EQ(manager->GetSelectedArmy(), nullptr);
    services.windows.activeWindow = false;
    services.input.advisorHolds = true;
    Frame({.primaryPressed = true});
    EXPECT_EQ(manager->GetSelectedArmy(), nullptr);
    services.input.advisorHolds = false;
    Frame({.primaryPressed = true});
    EXPECT_EQ(manager->GetSelectedArmy(), own);
}

TEST_F(ArmyPickingTest, HintsByArmyKind) {
    struct Case {
        Kind kind;
        std::vector<std::string> hints;
    } const cases[] = {
        {Kind::Land, {"hint 21024", "hint 21044"}},
        {Kind::Air, {"hint 21025", "hint 21044"}},
        {Kind::Spy, {"hint 21027"}},
    };
    for (const Case& c : cases) {
        auto army = ArmyAt(1, 3, 12.9f, c.kind);
        // Emptied after the army is built and before it is selected, so the hints compared below
        // come from this selection alone.
        services.windows.log.clear();
        manager->SelectArmy(army, true);
        EXPECT_EQ(services.windows.With("hint"), c.hints);
        // Deselects before the army is killed, so the manager does not go into the next row with a
        // dead army selected.
        manager->SelectArmy(nullptr, false);
        world.Kill(army);
    }
}

}  // namespace

namespace {

// Every nation's general has a name of its own in the shipped text table: no id of another
// meaning (the bombs' 1850-1852), none shared, none missing.
TEST(ArmyGeneralNames, EveryNationsGeneralHasItsOwnTextInTheShippedTable) {
    const std::string table =
        testsupport::ReadFile(std::filesystem::path(ZRHAB_SOURCE_DIR) / "data" / "Textos.txt");
    // Stops at once if the table could not be read, instead of failing separately for every
    // nation.
    ASSERT_FALSE(table.empty());
    std::set<int> seen;
    for (int nation = 0; nation < CMANFaction::kNationCount; ++nation) {
        SCOPED_TRACE(nation);
        const int id = CMANArmyManager::GeneralNameTextId(nation);
        EXPECT_TRUE(id < 1850 || id > 1852);
        // The second member of the insert result is false when the id was already in the set,
        // which catches two nations sharing a name.
        EXPECT_TRUE(seen.insert(id).second);
        // The leading line break ties the key to the start of a line, and the text after the
        // number keeps a shorter id from matching a longer one, as 185 would match 1850.
        const std::string key = "\nTXT" + std::to_string(id) + " = \"";
        const std::size_t at = table.find(key);
        ASSERT_NE(at, std::string::npos);
        // Searching again from one character further on finds a repeated entry.
        EXPECT_EQ(table.find(key, at + 1), std::string::npos) << "once";
        const std::string text = table.substr(at + key.size(), table.find('"', at + key.size()) - at - key.size());
        // Leaves out the first letter so that both "General" and "general" match.
        EXPECT_NE(text.find("eneral"), std::string::npos) << text;
    }
    // Plain counting from 1830 would give nations 20 to 22 the ids 1850 to 1852, which the loop
    // forbids, so the mapping must step aside for those three and be back on the count at nation
    // 23 with 1853.
    EXPECT_EQ(CMANArmyManager::GeneralNameTextId(0), 1830);
    EXPECT_EQ(CMANArmyManager::GeneralNameTextId(23), 1853);
}

}  // namespace
