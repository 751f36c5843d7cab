// The army windows: the merge window's draggable unit lists, and the army details window's unit
// row with its repairs, disbanding and extraction, the carried armies, the value table and the
// upgrade targets. Small armies are built on the test's unit records; commands are recorded.
#include <memory>
#include <string>
#include <vector>

#include "CampaignWidgetTestSupport.h"
#include "CampaignWindowFiles.h"
#include "CommandRecorder.h"
#include "Config/Config.h"
#include "Interface3D/Text3D.h"
#include "Manager/Interface/ArmyDetailsList.h"
#include "Manager/Interface/ArmyUnitList.h"
#include "Manager/Interface/ArmyUnitPanels.h"
#include "Manager/Interface/CampaignCardWidgets.h"
#include "Manager/Interface/InterfaceServices.h"
#include "Manager/Interface/InternalAffairsList.h"
#include "Manager/MANArmy.h"
#include "Manager/MANFaction.h"
#include "Manager/MANUnit.h"
#include "Manager/TerritoryQueriesSupport.h"

namespace {

using namespace campaignwidgets;
using uInterface::CArmyUnit_AIRU;
using uInterface::CArmyUnitList_AIRU;
using uInterface::CDraggableArmyUnit;
using uInterface::CDraggableArmyUnitList;
using uInterface::CDraggableItem;
using uInterface::Component;

// Owner of the test's faction, its armies and its unit records alike; the three have to agree for
// the units to count as the player's own.
constexpr int kNation = 3;
constexpr int kRifles = 300;    // infantry (class 0, type 0)
constexpr int kGeneral = 301;   // type 11
constexpr int kTank = 302;      // armour, type 23
constexpr int kAmphibious = 303;
constexpr int kEngineer = 304;  // type 5
constexpr int kShip = 305;      // naval class, type 32
constexpr int kTransport = 306; // a land transport (type 25) that carries two armies
constexpr int kFighter = 307;   // air class, type 27
constexpr int kSpy = 308;       // type 38
constexpr int kHero = 309;      // type 39
constexpr int kBomb = 310;      // class 3, type 40
constexpr int kTroopship = 311; // naval transport, type 37

// A mouse the tests steer by writing the fields: the position is in screen pixels and stays put
// until a test changes it.
struct FakeMouse : IMANInterfaceServices {
    int GetMouseX() const override { return x; }
    int GetMouseY() const override { return y; }
    bool IsLeftHeld() const override { return left; }
    int x = 0, y = 0;
    bool left = false;
};

struct FakeKeys : IMANArmyManagerServices {
    // Action 57 alone can read as down, and only while modifier is set; any other action is up.
    bool IsActionKeyDown(int action) const override { return modifier && action == 57; }
    bool modifier = false;
};

class ArmyWindowsTest : public CampaignWidgetFixture {
protected:
    void SetUp() override {
        CampaignWidgetFixture::SetUp();
        // The configuration is a singleton that outlives the test, so its value is kept here and
        // put back in TearDown.
        m_raw = C_Config::GetInstancePtr()->USE_OF_RAW;
        C_Config::GetInstancePtr()->USE_OF_RAW = false;
        // The services hold plain pointers to members of this fixture, so TearDown has to clear
        // them before the fixture goes.
        MANInterfaceServices::Set(&mouse);
        CampaignServices::SetArmyManager(&keys);
        // Arguments are the model, its class, its type, its price and, for carriers, how many
        // armies it can take. A test changes prices or capacities here, and the expected texts
        // "400" and "500" of the value table follow from the tank's and the amphibious unit's
        // rows.
        Record(kRifles, 0, 0, 100);
        Record(kGeneral, 0, 11, 100);
        Record(kTank, 1, 23, 400);
        Record(kAmphibious, 1, 24, 500);
        Record(kEngineer, 0, 5, 100);
        Record(kShip, 4, 32, 900);
        Record(kTransport, 1, 25, 200, 2);
        Record(kFighter, 2, 27, 700);
        Record(kSpy, 0, 38, 100);
        Record(kHero, 0, 39, 100);
        Record(kBomb, 3, 40, 100);
        Record(kTroopship, 4, 37, 900, 2);
        faction = CMANFactionManager::GetInstancePtr()->CreateFaction(kNation);
        // The widgets are never handed a faction, so the one they work for is found through this
        // mark.
        faction->SetLocalPlayer(true);
    }
    void TearDown() override {
        CampaignServices::SetArmyManager(nullptr);
        MANInterfaceServices::Set(nullptr);
        C_Config::GetInstancePtr()->USE_OF_RAW = m_raw;
        CampaignWidgetFixture::TearDown();
    }

    // The order matters: the fixed record has to exist before it can be looked up and filled, and
    // the campaign record for the same model is created last, when price, capacity and nation are
    // in place.
    static void Record(int model, int unitClass, int unitType, int price, int transport = 0) {
        QueryWorld::UnitRecord(model, unitClass, unitType);
        TF_RTSUnit* record = CFixedDataManager::GetInstancePtr()->GetUnitData(model);
        record->value = price;
        // Integer division drops the remainder: 400 gives 50, but 100 gives 12 and 900 gives 112.
        record->valueEighth = price / 8;
        record->transport = transport;
        record->idnacion = kNation;
        CMANUnitDataManager::GetInstancePtr()->CreateMANUnitFixedDataRecord(model);
    }

    // Makes an army of kNation with one unit per model, in the given order. Without a territory it
    // stands nowhere, which is what the tests want for armies that are about to be carried.
    std::shared_ptr<CMANArmy> MakeArmy(std::vector<int> models, EMANArmyKind kind = EMANArmyKind::Land,
                                       C_MANTerritory* territory = nullptr) {
        auto army = CMANArmyManager::GetInstancePtr()->CreateArmy(kNation, -1, static_cast<int>(models.size()),
                                                                   models.data(), nullptr, kind);
        // Both ends of the link are set, the army's territory id and the territory's own list of
        // armies, since the tests on emptied armies look for the army in that list.
        if (army && territory) {
            army->SetTerritId(territory->GetId());
            QueryWorld::Station(*territory, {army});
        }
        return army;
    }

    // AddCredits takes a difference, so the present balance is subtracted first: going from 1000
    // to 700 adds -300. The result is exact whatever the faction started with.
    void SetCredits(float credits) { faction->AddCredits(credits - faction->GetCredits()); }

    FakeMouse mouse;
    FakeKeys keys;
    QueryWorld world;
    CMANFaction* faction = nullptr;

private:
    bool m_raw = true;
};

// ---------------------------------------------------------------------------------------------
// The merge window's lists

std::vector<std::string> NamesOf(const std::vector<uInterface::Imagen3D*>& images) {
    std::vector<std::string> names;
    for (const auto* image : images) names.emplace_back(image->GetName());
    return names;
}

TEST_F(ArmyWindowsTest, AUnitIconShowsOneRankPerHundredAndTheLifeColour) {
    // The ranks are listed in the order the icon shows them, and an empty list means no rank icon.
    struct Case {
        float experience, life;
        std::vector<std::string> ranks;
        const char* bar;
    };
    // Whole hundreds count, so 350 gives three ranks and 99 none; from the fourth rank on the
    // other picture is used, as 500 shows with three and two. Both life limits belong to the
    // better colour: 50 is still green and 49.9 yellow, 25 is still yellow and 24.9 red. For a
    // life of 80 the bar's scale is 1.2 x 0.9 x 0.8 = 0.864.
    const Case cases[] = {
        {350.0f, 80.0f, {"Rango_0001", "Rango_0001", "Rango_0001"}, "Vida_Verde"},
        {500.0f, 50.0f, {"Rango_0001", "Rango_0001", "Rango_0001", "Rango_0302", "Rango_0302"}, "Vida_Verde"},
        {99.0f, 49.9f, {}, "Vida_Amarillo"},
        {100.0f, 25.0f, {"Rango_0001"}, "Vida_Amarillo"},
        {0.0f, 24.9f, {}, "Vida_Rojo"},
    };
    for (const Case& c : cases) {
        auto army = MakeArmy({kRifles});
        // Set before the list gets the army, because SetArmy builds the icons from the units as
        // they are then.
        army->GetUnit(0)->SetExperience(c.experience);
        army->GetUnit(0)->SetLife(c.life);
        auto* list = new CDraggableArmyUnitList(window.get(), "Army1", 1.0f);
        list->SetArmy(army);
        ASSERT_EQ(list->GetItems().size(), 1u);
        auto* icon = dynamic_cast<CDraggableArmyUnit*>(list->GetItems()[0]);
        ASSERT_NE(icon, nullptr);
        // The name is "unit" followed by the model number, here 300.
        EXPECT_STREQ(icon->GetName(), "unit300");
        EXPECT_EQ(NamesOf(icon->GetRankIcons()), c.ranks) << c.experience;
        EXPECT_STREQ(icon->GetHealthBar()->GetName(), c.bar) << c.life;
        // The bar is as long as the life: (1.2 - 0.3) x life / 100 of the icon's width.
        EXPECT_NEAR(icon->GetHealthBar()->GetScale().x, 1.2f * 0.9f * c.life * 0.01f, 1e-4f);
        // Takes this case's list out of the window, so that the next case does not add a second
        // "Army1" beside it.
        window->RemoveChild(list);
    }
}

TEST_F(ArmyWindowsTest, NineUnitsLayOutInRowsOfFourWithTheGeneralsFirst) {
    // The generals stand at places 2 and 6, away from the front, so finding them first in the list
    // proves a sort.
    auto army = MakeArmy({kRifles, kRifles, kGeneral, kRifles, kRifles, kRifles, kGeneral, kRifles, kRifles});
    army->GetUnit(4)->SetExperience(300.0f);  // the highest rank of the others
    auto* list = new CDraggableArmyUnitList(window.get(), "Army1", 1.0f);
    // The first icon takes the list's own position, so the position is given before SetArmy lays
    // the icons out.
    list->SetPosition2D(-2.0f, 1.0f);
    list->SetArmy(army);
    const auto& items = list->GetItems();
    ASSERT_EQ(items.size(), 9u);
    auto unitOf = [&](std::size_t i) { return dynamic_cast<CDraggableArmyUnit*>(items[i])->GetUnit(); };
    EXPECT_EQ(unitOf(0)->GetUnitId(), kGeneral);
    EXPECT_EQ(unitOf(1)->GetUnitId(), kGeneral);
    EXPECT_EQ(unitOf(2), army->GetUnit(4));
    // An icon is 1.2 wide and the gap is a tenth of that. Item 5 is in column 1 of row 1, at x =
    // -2 + 1.32 = -0.68 and y = 1 - 1.32 = -0.32.
    const float step = 1.2f + 0.12f;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto at = items[i]->GetPosition2D();
        EXPECT_NEAR(at.x, -2.0f + step * static_cast<float>(i % 4), 1e-4f) << i;
        EXPECT_NEAR(at.y, 1.0f - step * static_cast<float>(i / 4), 1e-4f) << i;
    }
    // The army's own order stays.
    EXPECT_EQ(army->GetUnit(2)->GetUnitId(), kGeneral);
}

// Two lists in one window with room between them, so that a mouse position falls on one list or
// the other. The lists belong to the window; the pointers here are just for access.
class MergeWindowTest : public ArmyWindowsTest {
protected:
    void SetUp() override {
        ArmyWindowsTest::SetUp();
        land = &world.Territory(5, kNation);
        left = new CDraggableArmyUnitList(window.get(), "Army1", 1.0f);
        right = new CDraggableArmyUnitList(window.get(), "Army2", 1.0f);
        left->SetPosition2D(-2.5f, 1.5f);
        right->SetPosition2D(2.0f, 1.5f);
    }
    // Looks the icon up at every call, so the result is right after a rebuild, while an icon kept
    // from before it may be gone. An index past the end throws from at().
    CDraggableArmyUnit* Icon(CDraggableArmyUnitList* list, std::size_t i) {
        return dynamic_cast<CDraggableArmyUnit*>(list->GetItems().at(i));
    }
    // Projects the middle of the icon to the screen, which puts the fake mouse where a player
    // would have to point to hit it.
    void PixelOfItem(CDraggableItem* item, int* x, int* y) { PixelOf(item->GetBoundsCentre(), x, y); }

    C_MANTerritory* land = nullptr;
    CDraggableArmyUnitList* left = nullptr;
    CDraggableArmyUnitList* right = nullptr;
};

// Runs the whole gesture through the icons' mouse handlers: two clicks with the modifier to
// select, a drag without it, and a drop on the other list.
TEST_F(MergeWindowTest, AModifierDragMovesEverySelectedIconAndSendsOneMessageEach) {
    CCommandRecorder recorder;
    auto source = MakeArmy({kRifles, kRifles, kRifles}, EMANArmyKind::Land, land);
    auto target = MakeArmy({kRifles}, EMANArmyKind::Land, land);
    left->SetArmy(source);
    right->SetArmy(target);
    CDraggableArmyUnit* first = Icon(left, 0);
    CDraggableArmyUnit* second = Icon(left, 1);
    // The units are noted now because the drop replaces the icons; the unit objects themselves
    // move to the target, so the pointers can be looked for there.
    CMANBaseUnit* firstUnit = first->GetUnit();
    CMANBaseUnit* secondUnit = second->GetUnit();

    // Both pressed and released with the modifier held: both stay selected.
    keys.modifier = true;
    PixelOfItem(first, &mouse.x, &mouse.y);
    // A start and a stop at the same spot, with no move between them, is a click: it selects and
    // drags nothing.
    first->OnStartDrag(first);
    first->OnStopDrag(first);
    PixelOfItem(second, &mouse.x, &mouse.y);
    second->OnStartDrag(second);
    second->OnStopDrag(second);
    EXPECT_EQ(left->GetSelection(), (std::vector<CDraggableItem*>{first, second}));

    // Without it, dragging one moves both by the same amount.
    keys.modifier = false;
    mouse.left = true;
    PixelOfItem(first, &mouse.x, &mouse.y);
    // The pressed icon is already part of the selection, so pressing it without the modifier must
    // keep the second icon selected too.
    first->OnStartDrag(first);
    EXPECT_EQ(window->GetDraggedItem(), first);
    first->BeginItemDrag();
    second->BeginItemDrag();
    // Read after both icons have begun their drag, so that the difference measured below comes
    // from the 40 pixels alone.
    const auto firstBefore = first->GetPosition3D(), secondBefore = second->GetPosition3D();
    mouse.x += 40;
    // Just the first icon is told of the move; the second has to follow through the list's
    // selection.
    first->OnMove(first);
    const auto moved = first->GetPosition3D() - firstBefore;
    EXPECT_GT(moved.x, 0.0f);
    EXPECT_NEAR((second->GetPosition3D() - secondBefore).x, moved.x, 1e-4f);

    // Dropped on the other list: both units move, one message each.
    PixelOfItem(Icon(right, 0), &mouse.x, &mouse.y);
    // The button is up before the stop is reported, and the mouse is already over an icon of the
    // other list, which makes that list the receiver.
    mouse.left = false;
    first->OnStopDrag(first);
    EXPECT_EQ(source->GetNumUnits(), 1);
    EXPECT_EQ(target->GetNumUnits(), 3);
    EXPECT_TRUE(target->HasUnit(firstUnit));
    EXPECT_TRUE(target->HasUnit(secondUnit));
    EXPECT_EQ(left->GetItems().size(), 1u);
    EXPECT_EQ(right->GetItems().size(), 3u);
    EXPECT_TRUE(left->GetSelection().empty());
    EXPECT_EQ(window->GetDraggedItem(), nullptr);
    ASSERT_EQ(recorder.Ids(), (std::vector<int>{CCommandRecorder::kMoveUnit, CCommandRecorder::kMoveUnit}));
    // NextInt reads on through a message, so the order of these checks is the order of its fields.
    // Both messages say place 0: the second unit stood at place 1, but once the first has left it
    // has moved up to 0, and the place is taken at the time of its own move.
    for (auto& message : recorder.Messages()) {
        EXPECT_EQ(message.NextInt(), source->GetIdArmy());
        EXPECT_EQ(message.NextInt(), target->GetIdArmy());
        EXPECT_EQ(message.NextInt(), 0);  // the unit's place in the source when it left
    }
}

// Sixteen units are the limit of an army. The refusal has to come before anything is changed or
// sent, or the two sides of a network game would disagree about the armies.
TEST_F(MergeWindowTest, AFullTargetArmyTakesNothingAndNothingIsSent) {
    CCommandRecorder recorder;
    auto source = MakeArmy({kRifles, kRifles}, EMANArmyKind::Land, land);
    auto target = MakeArmy(std::vector<int>(16, kRifles), EMANArmyKind::Land, land);
    left->SetArmy(source);
    right->SetArmy(target);
    left->AddToSelection(Icon(left, 0));
    left->AddToSelection(Icon(left, 1));
    // Called directly, without the mouse, as the test is about the receiving list's decision and
    // not about the gesture.
    right->ReceiveItems(left->GetSelection());
    EXPECT_EQ(source->GetNumUnits(), 2);
    EXPECT_EQ(target->GetNumUnits(), 16);
    EXPECT_EQ(left->GetItems().size(), 2u);
    EXPECT_EQ(right->GetItems().size(), 16u);
    EXPECT_TRUE(recorder.Ids().empty());
}

TEST_F(MergeWindowTest, DraggingTheLastUnitOutDetachesTheEmptiedArmy) {
    CCommandRecorder recorder;
    auto source = MakeArmy({kRifles}, EMANArmyKind::Land, land);
    auto target = MakeArmy({kRifles}, EMANArmyKind::Land, land);
    // Selected beforehand, since the emptied army must also be dropped from the manager's
    // selection, and that can be seen only if it was there.
    CMANArmyManager::GetInstancePtr()->SelectArmy(source);
    left->SetArmy(source);
    right->SetArmy(target);
    left->AddToSelection(Icon(left, 0));
    right->ReceiveItems(left->GetSelection());
    EXPECT_EQ(source->GetNumUnits(), 0);
    EXPECT_EQ(target->GetNumUnits(), 2);
    EXPECT_FALSE(CMANArmyManager::GetInstancePtr()->HasSelectedArmy());
    // The territory holds weak pointers. An expired one locks to null, which also differs from
    // source, so the check holds whether the entry was removed or another army's has lapsed.
    for (const auto& held : land->GetUnits()) EXPECT_NE(held.lock(), source);
    // Emptying the army sends no command of its own; the one move message is all that goes out.
    EXPECT_EQ(recorder.Ids(), (std::vector<int>{CCommandRecorder::kMoveUnit}));
}

TEST_F(MergeWindowTest, IconsDroppedBackOnTheirOwnListStayAndSelectionsResetOnRebuild) {
    CCommandRecorder recorder;
    auto source = MakeArmy({kRifles, kTank}, EMANArmyKind::Land, land);
    left->SetArmy(source);
    left->AddToSelection(Icon(left, 0));
    // The way back for icons that found no other list: the units stay where they were, the
    // selection ends, and no command is recorded.
    left->ReturnItems(left->GetSelection());
    EXPECT_EQ(source->GetNumUnits(), 2);
    EXPECT_TRUE(left->GetSelection().empty());
    left->AddToSelection(Icon(left, 1));
    // Even the same army again means a rebuild, and a selection kept across it would point at
    // icons that have been replaced.
    left->SetArmy(source);
    EXPECT_TRUE(left->GetSelection().empty());
    EXPECT_TRUE(recorder.Ids().empty());
}

TEST_F(MergeWindowTest, TheMergeWindowsListsAreBoundToTheArmiesByName) {
    testsupport::WriteWindowFile("merge", {{true, 36, "Army1", 0, "scale=\"1\""}, {true, 36, "Army2", 0, "scale=\"1\""}});
    auto first = MakeArmy({kRifles, kRifles}, EMANArmyKind::Land, land);
    auto second = MakeArmy({kTank}, EMANArmyKind::Land, land);
    // The army is bound by window name and element name before the test has looked either of them
    // up, so the caller needs no pointer to a list.
    manager->SetElementArmy("merge", "Army1", first->GetIdArmy());
    manager->SetElementArmy("merge", "Army2", second->GetIdArmy());
    uInterface::Window3D* merge = manager->FindWindow("merge");
    ASSERT_NE(merge, nullptr);
    auto* one = dynamic_cast<CDraggableArmyUnitList*>(merge->FindComponent("Army1"));
    auto* two = dynamic_cast<CDraggableArmyUnitList*>(merge->FindComponent("Army2"));
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(one->GetArmy(), first);
    EXPECT_EQ(one->GetItems().size(), 2u);
    EXPECT_EQ(two->GetItems().size(), 1u);
    // This time the window is already there, and the change has to reach its list without another
    // FindWindow.
    manager->SetElementArmy("merge", "Army2", -1);  // no such army: emptied
    EXPECT_TRUE(two->GetItems().empty());
}

// ---------------------------------------------------------------------------------------------
// The army details window

class ArmyDetailsTest : public ArmyWindowsTest {
protected:
    void SetUp() override {
        ArmyWindowsTest::SetUp();
        land = &world.Territory(5, kNation);
        // These four lists get no pointers to one another. They work together through the window
        // they share: giving this one an army also fills the carried armies and the upgrade
        // targets, so the names must stay as they are.
        units = new CArmyUnitList_AIRU(window.get(), "AIRU_units", 1.0f);
        carried = new uInterface::CTransportedUnitsList_AIRU(window.get(), "TransportedUnitsList", 1.0f);
        upgrades = new uInterface::CUpgradeUnitsList_AIRU(window.get(), "UpgradeUnitsList", 0.8f);
        features = new uInterface::CUnitFeaturesList_AIRU(window.get(), "AIRU_UnitFeaturesList");
        // Stand-alone buttons under the names the lists look for. They show and hide them and
        // switch them on and off, which is how the tests read the state of the window.
        for (const char* name : {"ButtonRepair", "ButtonCancelRepair", "ButtonRepairAll", "Disband_Unit",
                                 "ExtractUnitButton", "ButtonUpgrade", "ButtonCancelUpgrade",
                                 "ExtractTransportedUnitButton"})
            new uInterface::PulsableIcon(window.get(), name, "Bintcen", 1.0f, 0.5f);
        for (const char* name : {"UnitName", "Texto_CostRepair", "Texto_CostRepairAll", "Texto_CostUpgrade"})
            new uInterface::Text3D(window.get(), name, "", 1, 0, 0, false, "Arial");
    }
    // The name has to be one made in SetUp, as the callers use the result without a check.
    Component* Control(const char* name) { return window->FindComponent(name); }

    C_MANTerritory* land = nullptr;
    CArmyUnitList_AIRU* units = nullptr;
    uInterface::CTransportedUnitsList_AIRU* carried = nullptr;
    uInterface::CUpgradeUnitsList_AIRU* upgrades = nullptr;
    uInterface::CUnitFeaturesList_AIRU* features = nullptr;
};

TEST_F(ArmyDetailsTest, UnitIconsCarryTheirInsigniaLifeAndStatus) {
    auto army = MakeArmy({kRifles, kRifles}, EMANArmyKind::Land, land);
    // 450 gives four insignia, the fourth with the other picture; the 250 of the second unit gives
    // two.
    army->GetUnit(0)->SetExperience(450.0f);
    army->GetUnit(0)->SetLife(30.0f);
    army->GetUnit(1)->SetExperience(250.0f);
    // A life of 20 makes a bar 0.20 long, under the 0.2205 that is a quarter of the icon's 0.882,
    // hence the red one below.
    army->GetUnit(1)->SetLife(20.0f);
    // Set before SetArmy, so the icon is built with its sign; a later change of state shows only
    // after RefreshStatusIcon, as the end of the test does it.
    army->GetUnit(1)->SetServiceState(CMANBaseUnit::SERVICE_UPGRADE);
    units->SetArmy(army);
    const auto items = units->GetUnitItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(NamesOf(items[0]->GetInsignia()),
              (std::vector<std::string>{"Rango_0001", "Rango_0001", "Rango_0001", "Rango_0302"}));
    EXPECT_NE(items[0]->GetRankBox(), nullptr);
    // 30 of life on a 0.882 icon: 0.30 wide, above the red 0.2205 and below the yellow 0.441.
    EXPECT_STREQ(items[0]->GetHealthBar()->GetName(), "Vida_Amarillo");
    EXPECT_EQ(items[0]->GetStatusIcon(), nullptr);
    EXPECT_EQ(NamesOf(items[1]->GetInsignia()), (std::vector<std::string>{"Rango_0001", "Rango_0001"}));
    EXPECT_STREQ(items[1]->GetHealthBar()->GetName(), "Vida_Rojo");
    ASSERT_NE(items[1]->GetStatusIcon(), nullptr);
    EXPECT_STREQ(items[1]->GetStatusIcon()->GetName(), "icon_UpgradeUnit.dds");
    army->GetUnit(1)->SetServiceState(CMANBaseUnit::SERVICE_NONE);
    items[1]->RefreshStatusIcon();
    EXPECT_EQ(items[1]->GetStatusIcon(), nullptr);
    // The first icon is current, lit and selected.
    EXPECT_EQ(units->GetCurrentItem(), items[0]);
    EXPECT_EQ(units->GetSelectedUnitItem(), items[0]);
    EXPECT_TRUE(items[0]->IsHighlighted());
}

TEST_F(ArmyDetailsTest, RepairAllWithTooFewCreditsRepairsTheAffordableUnitsInArmyOrder) {
    CCommandRecorder recorder;
    TerritoryQueryTestAccess::SetBuildable(*land, {kRifles}, {});
    auto army = MakeArmy({kRifles, kRifles, kRifles}, EMANArmyKind::Land, land);
    const float values[] = {200.0f, 400.0f, 200.0f};  // at 40 of life: 300, 600 and 300 credits
    for (int i = 0; i < 3; ++i) {
        army->GetUnit(i)->SetPotencial(values[i]);
        army->GetUnit(i)->SetLife(40.0f);
    }
    // Worked through in army order: the first repair leaves 700 - 300 = 400, the second would cost
    // 600 and is passed over, the third leaves 400 - 300 = 100. One unit that is too dear does not
    // stop the ones after it.
    SetCredits(700.0f);
    units->SetArmy(army);
    auto* all = dynamic_cast<uInterface::PulsableIcon*>(Control("ButtonRepairAll"));
    EXPECT_TRUE(all->IsVisible());
    // Goes through the function table with the button as sender, the same way a press of the
    // button would arrive.
    manager->GetFunctions().OnRepairAll(all);
    EXPECT_EQ(army->GetUnit(0)->GetServiceState(), CMANBaseUnit::SERVICE_REPAIR);
    EXPECT_EQ(army->GetUnit(1)->GetServiceState(), CMANBaseUnit::SERVICE_NONE);
    EXPECT_EQ(army->GetUnit(2)->GetServiceState(), CMANBaseUnit::SERVICE_REPAIR);
    EXPECT_FLOAT_EQ(faction->GetCredits(), 100.0f);
    ASSERT_EQ(recorder.Ids(), (std::vector<int>{CCommandRecorder::kRepairUnit, CCommandRecorder::kRepairUnit}));
    auto& messages = recorder.Messages();
    // A repair message holds the army's id and then the unit's place in the army. The places are 0
    // and 2, so the skipped unit still counts.
    EXPECT_EQ(messages[0].NextInt(), army->GetIdArmy());
    EXPECT_EQ(messages[0].NextInt(), 0);
    EXPECT_EQ(messages[1].NextInt(), army->GetIdArmy());
    EXPECT_EQ(messages[1].NextInt(), 2);
    // The repaired icons carry the sign.
    for (CArmyUnit_AIRU* item : units->GetUnitItems())
        EXPECT_EQ(item->GetStatusIcon() != nullptr, item->GetUnit() != army->GetUnit(1));
}

// A click on another unit lets the first one go (its look is the icon's: normal, as no mouse is
// over it), and a repair ordered then keeps the row and the clicked unit where they were.
TEST_F(ArmyDetailsTest, TheUnitSelectedBeforeIsLetGoAndARepairKeepsTheRow) {
    TerritoryQueryTestAccess::SetBuildable(*land, {kRifles}, {});
    auto army = MakeArmy({kRifles, kRifles}, EMANArmyKind::Land, land);
    army->GetUnit(0)->SetPotencial(400.0f);
    army->GetUnit(1)->SetPotencial(200.0f);
    army->GetUnit(1)->SetLife(60.0f);
    SetCredits(10000.0f);
    units->SetArmy(army);
    // A copy of the row, kept to be compared with the row after the repair.
    const auto items = units->GetUnitItems();
    ASSERT_EQ(items.size(), 2u);
    // The row may be sorted differently from the army, so the test first makes sure that the
    // second icon stands for the second unit.
    ASSERT_EQ(items[1]->GetUnit(), army->GetUnit(1));
    units->ClickItem(items[1]);
    // Held, latched and highlighted are separate states, and each of them has to be cleared on the
    // icon that loses the selection.
    EXPECT_FALSE(items[0]->IsHeld());
    EXPECT_FALSE(items[0]->IsLatched());
    EXPECT_FALSE(items[0]->IsHighlighted());
    EXPECT_TRUE(items[1]->IsLatched());
    manager->GetFunctions().OnRepairUnit(Control("ButtonRepair"));
    ASSERT_EQ(army->GetUnit(1)->GetServiceState(), CMANBaseUnit::SERVICE_REPAIR);
    // The very same icon objects are expected. A rebuild would give equal-looking icons but lose
    // which one was clicked, so the repair may refresh the signs and nothing more.
    EXPECT_EQ(units->GetUnitItems(), items);
    EXPECT_EQ(units->GetCurrentItem(), items[1]);
    EXPECT_EQ(units->GetSelectedUnitItem(), items[1]);
    EXPECT_TRUE(items[1]->IsLatched());
    EXPECT_NE(items[1]->GetStatusIcon(), nullptr);
    EXPECT_EQ(items[0]->GetStatusIcon(), nullptr);
}

TEST_F(ArmyDetailsTest, DisbandingTheLastUnitDetachesTheArmyAfterTheLocalRemoval) {
    CCommandRecorder recorder;
    auto army = MakeArmy({kRifles}, EMANArmyKind::Land, land);
    CMANArmyManager::GetInstancePtr()->SelectArmy(army);
    units->SetArmy(army);
    // No click is needed first, because SetArmy makes the first icon the current one.
    manager->GetFunctions().OnDisbandUnit(Control("Disband_Unit"));
    EXPECT_EQ(army->GetNumUnits(), 0);
    EXPECT_TRUE(units->GetItems().empty());
    EXPECT_FALSE(CMANArmyManager::GetInstancePtr()->HasSelectedArmy());
    // The test's own share keeps the army alive, so its absence from the territory comes from
    // being detached and not from a lapsed pointer.
    for (const auto& held : land->GetUnits()) EXPECT_NE(held.lock(), army);
    ASSERT_EQ(recorder.Ids(), (std::vector<int>{CCommandRecorder::kDisbandUnit}));
    EXPECT_EQ(recorder.Messages()[0].NextInt(), army->GetIdArmy());
    // The place the unit had before it was removed; afterwards the army is empty and no place
    // could be found for it.
    EXPECT_EQ(recorder.Messages()[0].NextInt(), 0);
}

TEST_F(ArmyDetailsTest, AUnitCarryingArmiesIsNotDisbanded) {
    CCommandRecorder recorder;
    auto transport = MakeArmy({kTransport, kRifles}, EMANArmyKind::Land, land);
    auto passengers = MakeArmy({kRifles});
    CMANBaseUnit* carrier = transport->GetUnit(0);
    ASSERT_TRUE(carrier->AddTransportedArmy(passengers, false));
    units->SetArmy(transport);
    // Either unit may come first in the row, so the carrier is clicked explicitly; the check after
    // the loop makes sure it is the one being disbanded.
    for (CArmyUnit_AIRU* item : units->GetUnitItems())
        if (item->GetUnit() == carrier) units->ClickItem(item);
    ASSERT_EQ(units->GetCurrentItem()->GetUnit(), carrier);
    units->DisbandSelectedUnit();
    EXPECT_TRUE(transport->HasUnit(carrier));
    // The carried army would be lost with its carrier, so the order is refused locally and no
    // command may go out either.
    EXPECT_TRUE(recorder.Ids().empty());
}

TEST_F(ArmyDetailsTest, ExtractingAUnitMakesANewArmyAndSendsItsPlace) {
    CCommandRecorder recorder;
    auto army = MakeArmy({kRifles, kTank}, EMANArmyKind::Land, land);
    units->SetArmy(army);
    EXPECT_TRUE(Control("ExtractUnitButton")->IsEnabled());
    // Unit and place are noted before the extraction, since afterwards the army has one unit left
    // and the old place can no longer be worked out.
    CMANBaseUnit* leaving = units->GetCurrentItem()->GetUnit();
    const int place = army->GetUnit(0) == leaving ? 0 : 1;
    units->ExtractSelectedUnit();
    EXPECT_EQ(army->GetNumUnits(), 1);
    EXPECT_FALSE(army->HasUnit(leaving));
    EXPECT_EQ(units->GetItems().size(), 1u);
    ASSERT_EQ(recorder.Ids(), (std::vector<int>{CCommandRecorder::kExtractUnits}));
    auto& message = recorder.Messages()[0];
    // The fields are the army's id, the number of units leaving and then their places, here a
    // single one.
    EXPECT_EQ(message.NextInt(), army->GetIdArmy());
    EXPECT_EQ(message.NextInt(), 1);
    EXPECT_EQ(message.NextInt(), place);
    // One unit left: the button is off and the action does nothing.
    EXPECT_FALSE(Control("ExtractUnitButton")->IsEnabled());
    // Calls the action in spite of the disabled button: the method has to refuse by itself, as an
    // army may not be emptied by extraction.
    units->ExtractSelectedUnit();
    EXPECT_EQ(army->GetNumUnits(), 1);
}

TEST_F(ArmyDetailsTest, AnArmyThatNoLongerExistsIsSkipped) {
    CCommandRecorder recorder;
    auto army = world.Army(kNation, 200.0f, EMANArmyKind::Land, 2, kRifles);
    units->SetArmy(army);
    // The list has been showing this army and still has its icons. The test's pointer keeps the
    // object alive, so what the actions must notice is that the army is gone from the game, not
    // that a pointer is null.
    world.Kill(army);
    units->RepairAllUnits();
    units->DisbandSelectedUnit();
    units->ExtractSelectedUnit();
    units->SelectUnit(units->GetCurrentItem(), true);
    EXPECT_TRUE(recorder.Ids().empty());
}

TEST_F(ArmyDetailsTest, OnlyTheUpgradeTypesOfTheUnitsKindAreOffered) {
    // Four models can be built here, so an empty offer in a case below comes from the unit's type
    // or the army's kind and not from a territory that builds nothing.
    TerritoryQueryTestAccess::SetBuildable(*land, {kTank, kAmphibious, kRifles, kEngineer}, {});
    struct Case {
        std::vector<int> models;
        EMANArmyKind kind;
        std::vector<int> offered;
    };
    // The tank is offered the amphibious unit but not itself, although both can be built. The last
    // row has the same tank in an army of another kind and gets no offer, so the army's kind
    // counts as well as the unit's type.
    const Case cases[] = {
        {{kTank}, EMANArmyKind::Land, {kAmphibious}},
        {{kRifles}, EMANArmyKind::Land, {}},  // the engineer's type is never offered
        {{kGeneral}, EMANArmyKind::Land, {}},
        {{kEngineer}, EMANArmyKind::Land, {}},
        {{kShip}, EMANArmyKind::Naval, {}},
        {{kFighter}, EMANArmyKind::Air, {}},
        {{kSpy}, EMANArmyKind::Spy, {}},
        {{kHero}, EMANArmyKind::Vorodan, {}},
        {{kBomb}, EMANArmyKind::Bomb, {}},
        {{kTank}, EMANArmyKind::Bomb, {}},
    };
    for (const Case& c : cases) {
        auto army = MakeArmy(c.models, c.kind, land);
        // Refills the upgrade list, so targets offered in the case before must not show up in this
        // one.
        units->SetArmy(army);
        std::vector<int> shown;
        for (Component* item : upgrades->GetItems())
            shown.push_back(dynamic_cast<uInterface::CUpgradeUnitIcon_AIRU*>(item)->GetUnitType());
        EXPECT_EQ(shown, c.offered) << c.models[0];
        // Targets may be on offer, but none has been chosen yet, and the button waits for that.
        EXPECT_FALSE(Control("ButtonUpgrade")->IsVisible());
        EXPECT_FALSE(Control("ButtonUpgrade")->IsEnabled());
    }
}

TEST_F(ArmyDetailsTest, ChoosingATargetPreviewsItAndTheUpgradeIsSentOnlyWhenTaken) {
    CCommandRecorder recorder;
    TerritoryQueryTestAccess::SetBuildable(*land, {kTank, kAmphibious}, {});
    auto army = MakeArmy({kTank}, EMANArmyKind::Land, land);
    units->SetArmy(army);
    ASSERT_EQ(upgrades->GetItems().size(), 1u);
    auto* icon = dynamic_cast<uInterface::CUpgradeUnitIcon_AIRU*>(upgrades->GetItems()[0]);
    // A preview costs nothing, so choosing a target has to work with an empty purse; the price is
    // checked when the upgrade is ordered.
    SetCredits(0.0f);
    upgrades->ClickIcon(icon);
    EXPECT_TRUE(units->IsUpgradePreview());
    EXPECT_TRUE(Control("ButtonUpgrade")->IsVisible());
    EXPECT_FALSE(Control("ButtonRepair")->IsVisible());
    upgrades->UpgradeSelectedUnit();  // no credits: refused, nothing sent
    EXPECT_TRUE(recorder.Ids().empty());
    // The refusal keeps the preview and its button, so the player can try again once there are
    // credits.
    EXPECT_TRUE(Control("ButtonUpgrade")->IsVisible());

    SetCredits(100000.0f);
    manager->GetFunctions().OnUpgradeUnit(Control("ButtonUpgrade"));
    CMANBaseUnit* unit = army->GetUnit(0);
    EXPECT_EQ(unit->GetServiceState(), CMANBaseUnit::SERVICE_UPGRADE);
    ASSERT_EQ(recorder.Ids(), (std::vector<int>{CCommandRecorder::kUpgradeUnit}));
    auto& message = recorder.Messages()[0];
    // An upgrade message names the army, the unit's place in it and the model it is to become.
    EXPECT_EQ(message.NextInt(), army->GetIdArmy());
    EXPECT_EQ(message.NextInt(), 0);
    EXPECT_EQ(message.NextInt(), kAmphibious);
    // The icon pointer from before the order is used again: ordering marks the chosen icon in
    // place and does not rebuild the row.
    EXPECT_NE(icon->GetUpgradeSign(), nullptr);
    EXPECT_TRUE(Control("ButtonCancelUpgrade")->IsVisible());
    EXPECT_FALSE(Control("ButtonUpgrade")->IsVisible());

    // The chosen icon pressed again ends the preview.
    upgrades->ClickIcon(icon);
    EXPECT_FALSE(units->IsUpgradePreview());
    EXPECT_EQ(upgrades->GetChosenTarget(), nullptr);
}

// The lists are emptied before each fill; their rows start where the window put them, fill after
// fill, not at the origin an empty list answers for its position.
TEST_F(ArmyDetailsTest, TheUpgradeAndCarriedRowsStartAtTheirListsPlaceOnEveryFill) {
    TerritoryQueryTestAccess::SetBuildable(*land, {kTank, kAmphibious}, {});
    // Given once, before the first fill; later fills have to remember it.
    upgrades->SetPosition2D(-3.0f, -2.5f);
    carried->SetPosition2D(-3.0f, -3.5f);
    auto tank = MakeArmy({kTank}, EMANArmyKind::Land, land);
    auto transport = MakeArmy({kTransport}, EMANArmyKind::Land, land);
    ASSERT_TRUE(transport->GetUnit(0)->AddTransportedArmy(MakeArmy({kRifles, kRifles}), false));
    // The tank carries nothing, so the carried list is empty between two fills, which is the state
    // in which its place could get lost.
    for (int fill = 0; fill < 3; ++fill) {
        units->SetArmy(tank);
        ASSERT_EQ(upgrades->GetItems().size(), 1u);
        EXPECT_NEAR(upgrades->GetItems()[0]->GetPosition2D().x, -3.0f, 1e-4f) << fill;
        EXPECT_NEAR(upgrades->GetItems()[0]->GetPosition2D().y, -2.5f, 1e-4f) << fill;
        units->SetArmy(transport);
        ASSERT_EQ(carried->GetItems().size(), 2u);
        EXPECT_NEAR(carried->GetItems()[0]->GetPosition2D().x, -3.0f, 1e-4f) << fill;
        // Carried icons sit 0.03 below their list's place, -3.5 - 0.03 = -3.53, while the upgrade
        // icons start exactly on theirs.
        EXPECT_NEAR(carried->GetItems()[0]->GetPosition2D().y, -3.53f, 1e-4f) << fill;
    }
}

// One icon is shown per carried unit, not per army, with the armies one after the other in the
// order they were loaded.
TEST_F(ArmyDetailsTest, TwoCarriedArmiesOfThreeAndTwoShowFiveIcons) {
    auto transport = MakeArmy({kTransport}, EMANArmyKind::Land, land);
    auto first = MakeArmy({kRifles, kRifles, kTank});
    auto second = MakeArmy({kRifles, kRifles});
    CMANBaseUnit* carrier = transport->GetUnit(0);
    ASSERT_TRUE(carrier->AddTransportedArmy(first, false));
    ASSERT_TRUE(carrier->AddTransportedArmy(second, false));
    units->SetArmy(transport);
    ASSERT_EQ(carried->GetItems().size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        auto* icon = dynamic_cast<uInterface::CTransportedArmyIcon_AIRU*>(carried->GetItems()[i]);
        ASSERT_NE(icon, nullptr);
        // An icon's kind is the id of the army it belongs to: icons 0 to 2 answer the first army,
        // 3 and 4 the second. That id tells an unload which army is meant.
        EXPECT_EQ(icon->GetKind(), i < 3 ? first->GetIdArmy() : second->GetIdArmy());
        // Icons are 0.8 wide and 0.05 apart, so the fifth starts 4 x 0.85 = 3.4 after the first.
        EXPECT_NEAR(icon->GetPosition2D().x - carried->GetItems()[0]->GetPosition2D().x, 0.85f * float(i), 1e-4f);
    }
    EXPECT_TRUE(Control("ExtractTransportedUnitButton")->IsVisible());
    EXPECT_TRUE(Control("ExtractTransportedUnitButton")->IsEnabled());
    // Five icons make 4.0, and the 0.2 is what the four gaps of 0.05 come to, 4.2 in all.
    EXPECT_NEAR(carried->GetContentWidth(), 0.8f * 5.0f + 0.2f, 1e-4f);
}

TEST_F(ArmyDetailsTest, ANavalCarrierWithOneCoastUnloadsAtOnceAndTheWindowCloses) {
    // The sea borders territory 5 and the next line gives territory 5 the sea as its neighbour, so
    // the link can be followed from both sides and there is exactly one coast.
    C_MANTerritory& sea = world.Territory(7, kNation, true, {5});
    land->GetData()->SetNeighbours(std::vector<std::int32_t>{7}.data(), 1);
    auto fleet = MakeArmy({kTroopship}, EMANArmyKind::Naval, &sea);
    auto passengers = MakeArmy({kRifles});
    CMANBaseUnit* ship = fleet->GetUnit(0);
    ASSERT_TRUE(ship->AddTransportedArmy(passengers, false));
    // The carrier's list and the passengers' own state are set separately; unloading starts from
    // an army that knows it is being carried.
    passengers->SetTransported();
    // Opened first, because the check at the end can only tell that the window closed if it was
    // open.
    window->Open();
    units->SetArmy(fleet);
    ASSERT_EQ(carried->GetItems().size(), 1u);
    // With a single coast there is nothing for the player to choose, so the army lands within this
    // call.
    manager->GetFunctions().OnUnloadArmy(Control("ExtractTransportedUnitButton"));
    EXPECT_FALSE(ship->HasTransportedArmies());
    EXPECT_EQ(passengers->GetTerritId(), land->GetId());
    // Just "not open" is asked for, which also holds while the window is still on its way to being
    // closed.
    EXPECT_NE(window->GetState(), uInterface::WINDOW_STATE_OPEN);
}

TEST_F(ArmyDetailsTest, ALandCarrierUnloadsHereAndSendsTheUnloadAfterIt) {
    CCommandRecorder recorder;
    auto transport = MakeArmy({kTransport}, EMANArmyKind::Land, land);
    auto passengers = MakeArmy({kRifles, kRifles});
    CMANBaseUnit* carrier = transport->GetUnit(0);
    ASSERT_TRUE(carrier->AddTransportedArmy(passengers, false));
    passengers->SetTransported();
    units->SetArmy(transport);
    ASSERT_EQ(carried->GetItems().size(), 2u);
    manager->GetFunctions().OnUnloadArmy(Control("ExtractTransportedUnitButton"));
    EXPECT_FALSE(carrier->HasTransportedArmies());
    EXPECT_TRUE(carried->GetItems().empty());  // rebuilt
    // With nobody aboard the button is hidden, and not merely disabled.
    EXPECT_FALSE(Control("ExtractTransportedUnitButton")->IsVisible());
    ASSERT_EQ(recorder.Ids(), (std::vector<int>{CCommandRecorder::kUnloadArmy}));
    auto& message = recorder.Messages()[0];
    // An unload message names the carrying army, the territory of the landing and the army that
    // gets off. The territory is the carrier's own, since a land transport unloads where it
    // stands.
    EXPECT_EQ(message.NextInt(), transport->GetIdArmy());
    EXPECT_EQ(message.NextInt(), land->GetId());
    EXPECT_EQ(message.NextInt(), passengers->GetIdArmy());
}

TEST_F(ArmyDetailsTest, CancellingARepairRefundsAndSendsTheTerritory) {
    CCommandRecorder recorder;
    TerritoryQueryTestAccess::SetBuildable(*land, {kRifles}, {});
    auto army = MakeArmy({kRifles}, EMANArmyKind::Land, land);
    army->GetUnit(0)->SetPotencial(200.0f);
    army->GetUnit(0)->SetLife(40.0f);
    // The repair costs 300 at this value and life, leaving 700; the cancel has to bring the
    // balance back to exactly 1000.
    SetCredits(1000.0f);
    units->SetArmy(army);
    EXPECT_TRUE(Control("ButtonRepair")->IsVisible());
    manager->GetFunctions().OnRepairUnit(Control("ButtonRepair"));
    EXPECT_EQ(army->GetUnit(0)->GetServiceState(), CMANBaseUnit::SERVICE_REPAIR);
    EXPECT_TRUE(Control("ButtonCancelRepair")->IsVisible());
    EXPECT_FALSE(Control("ButtonRepair")->IsVisible());
    manager->GetFunctions().OnCancelRepair(Control("ButtonCancelRepair"));
    EXPECT_EQ(army->GetUnit(0)->GetServiceState(), CMANBaseUnit::SERVICE_NONE);
    EXPECT_FLOAT_EQ(faction->GetCredits(), 1000.0f);
    ASSERT_EQ(recorder.Ids(), (std::vector<int>{CCommandRecorder::kRepairUnit, CCommandRecorder::kCancelRepair}));
    auto& cancel = recorder.Messages()[1];
    // Here the territory comes first and then the army and the place, unlike the repair message,
    // which starts with the army.
    EXPECT_EQ(cancel.NextInt(), land->GetId());
    EXPECT_EQ(cancel.NextInt(), army->GetIdArmy());
    EXPECT_EQ(cancel.NextInt(), 0);
    // Nothing in repair any more: a second cancel sends nothing.
    units->CancelRepairSelectedUnit();
    EXPECT_EQ(recorder.Ids().size(), 2u);
}

TEST_F(ArmyDetailsTest, TheToolTipListsWhatThePlayerLacksByGroup) {
    TF_MANUnit* record = CMANUnitDataManager::GetInstancePtr()->GetUnitData(kTank);
    // The technology is asked for before the building, yet the lines come out with buildings
    // first: the order is fixed by group and not by how the record was filled.
    record->requirements.technologies[3] = true;
    record->requirements.buildings[7] = true;
    auto army = MakeArmy({kTank}, EMANArmyKind::Land, land);
    const std::vector<std::string> lines = CArmyUnit_AIRU::BuildMissingRequirementLines(*army->GetUnit(0), army.get());
    // The heading, then the buildings' title and line, then the technologies' title and line.
    ASSERT_EQ(lines.size(), 5u);
    // rfind with position 0 finds a match at the very start or nowhere, so this asks that the line
    // begins with the colour mark.
    for (const std::string& line : lines) EXPECT_EQ(line.rfind("##3d9eff", 0), 0u) << line;
    EXPECT_EQ(lines[2].rfind("##3d9eff  - ", 0), 0u);
    EXPECT_EQ(lines[4].rfind("##3d9eff  - ", 0), 0u);
    // The lines are worked out anew from the record at each call, so clearing the requirements is
    // enough to empty the answer, heading included.
    record->requirements = {};
    EXPECT_TRUE(CArmyUnit_AIRU::BuildMissingRequirementLines(*army->GetUnit(0), army.get()).empty());
}

TEST_F(ArmyDetailsTest, TheValueTableShowsTheUnitOrTheComparisonWithATarget) {
    // The target is dearer (500 against 400) but has less blindaje (20 against 30), so one
    // comparison yields both a higher and a lower colour.
    CFixedDataManager::GetInstancePtr()->GetUnitData(kTank)->blindaje = 30.0f;
    CFixedDataManager::GetInstancePtr()->GetUnitData(kAmphibious)->blindaje = 20.0f;
    auto army = MakeArmy({kTank}, EMANArmyKind::Land, land);
    CMANBaseUnit* unit = army->GetUnit(0);
    unit->SetExperience(0.0f);
    // -1 stands for no target: the table shows the unit by itself, with its rank and in the
    // neutral colour.
    features->Fill(unit, -1);
    EXPECT_EQ(features->GetValue(8)->GetText(), "0");  // the rank
    EXPECT_TRUE(features->GetValue(8)->IsVisible());
    // A row that is not needed may never have been made, so null is accepted just like a hidden
    // one.
    EXPECT_TRUE(features->GetValue(9) == nullptr || !features->GetValue(9)->IsVisible());
    EXPECT_EQ(features->GetValue(1)->GetText(), "400");
    // The text keeps the colour's three channels.
    auto rgb = [](std::uint32_t colour) { return colour & 0x00FFFFFFu; };
    EXPECT_EQ(features->GetValue(1)->GetColour(), rgb(uInterface::CUnitFeaturesList_AIRU::kNeutralColour));
    features->Fill(unit, kAmphibious);
    // The comparison shows the target's own value, 500, and not the difference of 100; the colour
    // tells which way it goes.
    EXPECT_EQ(features->GetValue(1)->GetText(), "500");
    EXPECT_EQ(features->GetValue(1)->GetColour(), rgb(uInterface::CUnitFeaturesList_AIRU::kHigherColour));
    EXPECT_EQ(features->GetValue(4)->GetColour(), rgb(uInterface::CUnitFeaturesList_AIRU::kLowerColour));
    // A model to upgrade to has no experience yet, so the rank has no place in a comparison.
    EXPECT_FALSE(features->GetValue(8)->IsVisible());
    // No unit clears the table: the titles have to go too, or labels would be left without values.
    features->Fill(nullptr, -1);
    EXPECT_FALSE(features->GetValue(1)->IsVisible());
    EXPECT_FALSE(features->GetTitle(0)->IsVisible());
}

// ---------------------------------------------------------------------------------------------
// The internal-affairs rows

TEST_F(ArmyWindowsTest, InternalAffairsRowsShowAffinityRevoltAndAlternatingBands) {
    // One value on the limit and one on either side: 0 already counts as revolt, 1 does not, and
    // -5 does and is also written in the negative colour.
    const int affinities[] = {0, 1, -5};
    for (int i = 0; i < 3; ++i) {
        C_MANTerritory& territory = world.Territory(10 + i, kNation);
        // Set before Fill, which reads the affinity when it makes the rows.
        TerritoryQueryTestAccess::SetOwnerAffinity(territory, affinities[i]);
        faction->AddTerritory(&territory);
    }
    auto* list = new uInterface::CInternalAffairsList(window.get(), "MIA_listado", 1.0f);
    list->SetPosition2D(0.0f, 0.0f);
    // Fill takes no faction; the rows are those of the faction that SetUp marked as the local
    // player's, in the order its territories were added.
    list->Fill();
    const auto& rows = list->GetRows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_NE(rows[0]->GetRevoltIcon(), nullptr);
    EXPECT_EQ(rows[1]->GetRevoltIcon(), nullptr);
    EXPECT_NE(rows[2]->GetRevoltIcon(), nullptr);
    EXPECT_EQ(rows[0]->GetAffinityLine()->GetText(), "0%");
    EXPECT_EQ(rows[2]->GetAffinityLine()->GetText(), "-5%");
    EXPECT_EQ(rows[2]->GetAffinityLine()->GetColour(), uInterface::CInternalAffairComponent::kNegativeColour);
    EXPECT_EQ(rows[1]->GetAffinityLine()->GetColour(), uInterface::CInternalAffairComponent::kColour);
    // The bands start dark and alternate from row to row.
    EXPECT_STREQ(rows[0]->GetBand()->GetName(), "ListaBandaOscura");
    EXPECT_STREQ(rows[1]->GetBand()->GetName(), "ListaBandaClara");
    EXPECT_NEAR(rows[1]->GetPosition2D().y, -0.55f, 1e-5f);
    // A row takes 0.5 and a gap of 0.05, and no gap follows the last one: 1.65 - 0.05 = 1.6.
    EXPECT_NEAR(list->GetListHeight(), 3 * 0.55f - 0.05f, 1e-5f);
    // A second fill has to clear the first one's rows, or there would be six.
    list->Fill();  // rebuilt from scratch
    EXPECT_EQ(list->GetRows().size(), 3u);
}

// ---------------------------------------------------------------------------------------------
// The one-item selector

TEST_F(ArmyWindowsTest, TheSelectorsArrowsFlankThePictureAndTheTerritoryStepperLeavesRoom) {
    struct Case {
        const char* name;
        float left, right;
    };
    // Size 1: the picture is 1.5 wide; the gaps are 0.2 and 0, or 1.5 and 1.2 for the territories.
    const Case cases[] = {{"lista_raw", -1.7f, 1.5f}, {"TD_ListaTerrit", -3.0f, 2.7f}};
    for (const Case& c : cases) {
        // Size and place are the same in both cases, so the name alone selects the wider gaps.
        auto* selector = new uInterface::ItemSelectionList(window.get(), c.name, {0.0f, 0.0f}, 1.0f);
        EXPECT_STREQ(selector->GetPreviousArrow()->GetName(), "Control Izda");
        EXPECT_STREQ(selector->GetNextArrow()->GetName(), "Control Dcha");
        // Both arrows are measured from the selector's place, by a picture's width plus the gap:
        // -(1.5 + 0.2) = -1.7 and 1.5 + 0 = 1.5, or -(1.5 + 1.5) = -3.0 and 1.5 + 1.2 = 2.7 for
        // the territories.
        EXPECT_NEAR(selector->GetPreviousArrow()->GetPosition2D().x, c.left, 1e-5f) << c.name;
        EXPECT_NEAR(selector->GetNextArrow()->GetPosition2D().x, c.right, 1e-5f) << c.name;
        EXPECT_NEAR(selector->GetNextArrow()->GetWidth(), 0.4f, 1e-5f);
    }
}

}  // namespace
