// The territory window, the detail windows and the army and building bars over a small campaign
// built in code; the commands go to the recorder.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CommandRecorder.h"
#include "HandlerTestSupport.h"
#include "Interface3D/ArrowControl3D.h"
#include "Interface3D/CheckBox3D.h"
#include "Interface3D/Text3D.h"
#include "Interface3D/Variable.h"
#include "Manager/Interface/CampaignCardWidgets.h"
#include "Manager/Interface/CampaignListWidgets.h"
#include "Manager/Interface/DetailWindows.h"
#include "Manager/Interface/TerritoryDetailsWindow.h"
#include "Manager/Interface/UnitsBar.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANGlobeTerritories.h"
#include "Manager/MANUnit.h"
#include "Manager/MANBuildingManager.h"

namespace {

using handlertest::HandlerFixture;
using uInterface::Component;
using uInterface::Window3D;

// Opens the campaign's windows and bars over territories, armies and buildings made in code, and
// checks what they show and what they send. The fixture replaces the advisor and the model viewer
// with recording versions, and its recorder collects the network commands. A test selects or sets
// the current territory, puts values into named controls and calls the window's static functions,
// which keep the current territory and the pending subjects between calls. The last test reads a
// window from a written file instead, to see when it is loaded again.
constexpr int kPlayer = 3;
constexpr int kOther = 2;

// Keeps each advisor call as a pair of text and priority, so a test can count the advice as well
// as check it.
struct AdvisorWindows : handlertest::RecordingWindows {
    void QueueAdvisorMessage(int textId, int priority) override { advice.emplace_back(textId, priority); }
    std::vector<std::pair<int, int>> advice;
};

struct RecordingViewer : IMANDetailsViewer {
    void SetUnit(int model, int nation, bool infantry, int unitType) override {
        // The bool is stored as 1 or 0, so one call fits a single vector of ints and compares in
        // one step.
        units.push_back({model, nation, infantry ? 1 : 0, unitType});
    }
    void SetBuilding(int number) override { buildings.push_back(number); }
    void SetRawMaterial(int index) override { raws.push_back(index); }
    std::vector<std::vector<int>> units;
    std::vector<int> buildings;
    std::vector<int> raws;
};

// Lists whose picked entry the test sets, as a pick under the mouse would.
struct PickedBuildingCards : uInterface::ListaFichasEdificios {
    using ListaFichasEdificios::ListaFichasEdificios;
    // Sets the protected selection directly, without a ray. The item should already be in the
    // list.
    void Pick(Component* item) { m_selectedItem = item; }
};
struct PickedStrip : uInterface::ConstructionList {
    using ConstructionList::ConstructionList;
    // Needs a bound queue first, since the icons come from it; at() throws on an index the strip
    // does not have.
    void Pick(int index) { m_selected = m_icons.at(static_cast<std::size_t>(index)); }
};

// Gives the tests two factions, of which 3 is the player, and replaces the services the windows
// talk to.
class DetailWindowsTest : public HandlerFixture {
protected:
    void SetUp() override {
        HandlerFixture::SetUp();
        // After the base set-up, so that this advisor is the one left in place.
        CampaignServices::SetWindows(&advisor);
        MANDetailsViewer::Set(&viewer);
        MakeFactions({kOther, kPlayer}, kPlayer);
    }
    void TearDown() override {
        // The viewer is a member of the fixture, so the global pointer to it is cleared before it
        // is destroyed.
        MANDetailsViewer::Set(nullptr);
        HandlerFixture::TearDown();
    }

    C_MANTerritory& Land(int id, int owner) { return world.Territory(id, owner); }
    static void Select(int id) { CMANGlobeTerritories::GetInstancePtr()->SelectTerritory(id); }
    CMANFaction* Player() { return CMANFactionManager::GetInstancePtr()->GetFaction(kPlayer); }

    // The active territory window with a tax control, its box and the area figure.
    Window3D* TerritoryWindow(const char* name = "TerritoryDetails") {
        Window3D* window = AddWindow(name);
        // The window code is handed only the window, so it has to find these controls by their
        // names; another name would leave them untouched.
        area = new uInterface::Variable<int>(window, "TF_Area", 0, "Tahoma", 1, false);
        tax = new uInterface::ArrowControl3D(window, "TF_taxes", nullptr, 3, 0.8f);
        box = new uInterface::CheckBox3D(window, "TF_taxesbox");
        // The tax handler gets a control and no window, so the window is also made the active one.
        Manager().SetActiveWindow(window);
        return window;
    }

    AdvisorWindows advisor;
    RecordingViewer viewer;
    // A member, so recording starts before SetUp. The tests that expect no messages rely on the
    // set-up sending none.
    CCommandRecorder recorder;
    uInterface::Variable<int>* area = nullptr;
    uInterface::ArrowControl3D* tax = nullptr;
    uInterface::CheckBox3D* box = nullptr;
};

TEST_F(DetailWindowsTest, AForeignTerritoryFillsOnlyItsGeneralValues) {
    C_MANTerritory& foreign = Land(5, kOther);
    foreign.GetData()->area = 77;
    Window3D* window = TerritoryWindow();
    // These two values are marks: Show must leave them alone on a foreign territory while it still
    // fills the area.
    tax->SetPercentValue(0.3f);
    box->SetChecked(true);
    Select(5);
    CMANTerritoryDetailsWindow::Show(window, false);
    EXPECT_EQ(CMANTerritoryDetailsWindow::GetCurrentTerritory(), &foreign);
    // The figure is bound to a value, not copied, so the pointer is checked before it is followed.
    ASSERT_NE(area->GetBound(), nullptr);
    EXPECT_EQ(*area->GetBound(), 77);
    EXPECT_FLOAT_EQ(tax->GetValue(), 0.3f);
    EXPECT_TRUE(box->IsChecked());
    // Refresh works only on the player's territories.
    box->SetChecked(false);
    CMANTerritoryDetailsWindow::Refresh(window);
    EXPECT_FALSE(box->IsChecked());
}

TEST_F(DetailWindowsTest, ThePlayersTerritoryShowsItsTaxAndSwitches) {
    C_MANTerritory& own = Land(6, kPlayer);
    own.SetTaxRate(0.4f);
    // The third flag is the automatic taxes, the one the box shows; the first is the automatic
    // buildings.
    own.SetAutomaticFlags(false, false, true);
    Window3D* window = TerritoryWindow();
    Select(6);
    CMANTerritoryDetailsWindow::Show(window, false);
    EXPECT_EQ(CMANTerritoryDetailsWindow::GetCurrentTerritory(), &own);
    EXPECT_FLOAT_EQ(tax->GetValue(), 0.4f);
    EXPECT_TRUE(box->IsChecked());
}

TEST_F(DetailWindowsTest, TheSpyWindowsTaxDoesNothing) {
    C_MANTerritory& foreign = Land(5, kOther);
    foreign.SetTaxRate(0.2f);
    TerritoryWindow("SpyTerritoryDetails");
    // Set directly, without Show, so the 0.6 set below is not overwritten before the handler runs.
    CMANTerritoryDetailsWindow::SetCurrentTerritory(&foreign);
    tax->SetPercentValue(0.6f);
    CMANTerritoryDetailsWindow::OnTaxRateChanged(tax);
    // The refusal is complete: the rate stays at 0.2, no command goes out and no advice appears.
    EXPECT_FLOAT_EQ(foreign.GetTaxRate(), 0.2f);
    EXPECT_TRUE(recorder.Messages().empty());
    EXPECT_TRUE(advisor.advice.empty());
}

TEST_F(DetailWindowsTest, TheFifthAndEveryLaterManualTaxChangeBringsTheAdvice) {
    C_MANTerritory& own = Land(6, kPlayer);
    TerritoryWindow();
    CMANTerritoryDetailsWindow::SetCurrentTerritory(&own);
    // Starts with automatic taxes shown as on, so the first manual change has something to switch
    // off.
    box->SetChecked(true);
    for (int change = 1; change <= 6; ++change) {
        // The handler takes the rate from the control, so the value is set before the call.
        tax->SetPercentValue(0.1f * static_cast<float>(change));
        CMANTerritoryDetailsWindow::OnTaxRateChanged(tax);
        // Four changes pass without advice, then each brings one: change 5 makes the count 1 and
        // change 6 makes it 2.
        EXPECT_EQ(advisor.advice.size(), change < 5 ? 0u : static_cast<std::size_t>(change - 4)) << change;
    }
    for (const auto& [text, priority] : advisor.advice) {
        EXPECT_EQ(text, CMANTerritoryDetailsWindow::kTaxAdvice);
        EXPECT_EQ(priority, 1);
    }
    EXPECT_NEAR(own.GetTaxRate(), 0.6f, 1e-5f);
    // Each change sent the new rate; the first also switched the automatic taxes off.
    ASSERT_EQ(recorder.Of(CCommandRecorder::kTerritoryTaxes).size(), 6u);
    // The pointer from Of stays good because nothing is recorded after this point.
    CCommandRecorder::Message* first = recorder.Of(CCommandRecorder::kTerritoryTaxes)[0];
    EXPECT_EQ(first->NextInt(), 6);
    EXPECT_NEAR(first->NextFloat(), 0.1f, 1e-6f);
    // Only one switch-off for six changes: after the first the automatic taxes are already off.
    ASSERT_EQ(recorder.Of(CCommandRecorder::kTerritoryTask).size(), 1u);
    CCommandRecorder::Message* task = recorder.Of(CCommandRecorder::kTerritoryTask)[0];
    EXPECT_EQ(task->NextInt(), 6);
    EXPECT_EQ(task->NextInt(), CMANTerritoryDetailsWindow::kTaskTaxes);
    EXPECT_FALSE(task->NextBool());
    EXPECT_FALSE(box->IsChecked());
}

TEST_F(DetailWindowsTest, ABuildingOrderSwitchesTheAutomaticBuildingsOffForTerritoryAndFaction) {
    C_MANTerritory& own = Land(6, kPlayer);
    // The order needs a record for the building, and records are stored under the first id plus
    // the kind, here kind 4.
    TF_MANBuilding* record =
        CMANBuildingManager::GetInstancePtr()->CreateMANBuildingFixedDataRecord(TF_MANBuilding::kFirstId + 4);
    record->cost = 500;
    record->turns = 2;
    // Automatic building is on at both levels, territory and faction, so it can be seen going off
    // at both.
    own.SetAutomaticFlags(true, false, false);
    Player()->EnableAutomaticBuildingConstruction();
    Window3D* window = AddWindow("TerritoryDetails");
    auto* cards = new PickedBuildingCards(window, "milistaedificios", 0, 1.0f);
    auto* card = new uInterface::FichaEdificio(cards, "edificio", 4, {0.0f, 0.0f}, 1.0f);
    card->BuildIcon();  // as the card pools make them
    cards->AddItem(card);
    // The handler reads the list's picked entry, as it would after a click on the card.
    cards->Pick(card);
    CMANTerritoryDetailsWindow::SetCurrentTerritory(&own);
    CMANTerritoryDetailsWindow::ManageBuildingConstructionIcons(cards);
    ASSERT_EQ(own.GetBuildingQueue().size(), 1u);
    EXPECT_EQ(own.GetBuildingQueue().front().m_kind, 4);
    EXPECT_FALSE(own.IsAutomaticBuildingConstruction());
    EXPECT_FALSE(Player()->GetAutoBuildings());
    // The order counts: the building is queued first, then the territory's switch goes off, then
    // the faction's.
    EXPECT_EQ(recorder.Ids(), (std::vector<int>{CCommandRecorder::kInsertInList, CCommandRecorder::kTerritoryTask,
                                                CCommandRecorder::kAutomaticTask}));
    CCommandRecorder::Message* faction = recorder.Of(CCommandRecorder::kAutomaticTask)[0];
    EXPECT_EQ(faction->NextInt(), kPlayer);
    EXPECT_EQ(faction->NextInt(), CMANTerritoryDetailsWindow::kTaskBuildings);
    EXPECT_FALSE(faction->NextBool());
}

TEST_F(DetailWindowsTest, ARemovalWhileThePresenceFlagIsSetIsRefused) {
    C_MANTerritory& own = Land(6, kPlayer);
    TerritoryQueryTestAccess::QueueUnit(own, 10, 2, 1);
    TerritoryQueryTestAccess::QueueUnit(own, 11, 3, 2);
    Window3D* window = AddWindow("TerritoryDetails");
    auto* strip = new PickedStrip(window, "TD_milistaun", 1.0f);
    strip->SetConstructionQueue(&own.GetUnitQueue());
    // Index 1 is the unit of kind 11; binding the queue comes first because it would drop the
    // pick.
    strip->Pick(1);
    CMANTerritoryDetailsWindow::SetCurrentTerritory(&own);

    // The territory is the player's own, so the flag alone causes the refusal. The same call with
    // the same pick works once the flag is cleared.
    own.UpdatePlayerPresence(true);
    ASSERT_TRUE(own.HasPlayerPresence());
    CMANTerritoryDetailsWindow::RemoveConstructionElement(strip);
    EXPECT_EQ(own.GetUnitQueue().size(), 2u);
    EXPECT_TRUE(recorder.Messages().empty());

    own.UpdatePlayerPresence(false);
    ASSERT_FALSE(own.HasPlayerPresence());
    CMANTerritoryDetailsWindow::RemoveConstructionElement(strip);
    ASSERT_EQ(own.GetUnitQueue().size(), 1u);
    EXPECT_EQ(own.GetUnitQueue().front().m_kind, 10);
    ASSERT_EQ(recorder.Of(CCommandRecorder::kDeleteInList).size(), 1u);
    CCommandRecorder::Message* removal = recorder.Of(CCommandRecorder::kDeleteInList)[0];
    EXPECT_EQ(removal->NextInt(), 6);
    // The cost is not checked, but its 32 bits have to be read to reach the position behind it.
    removal->NextFloat();
    EXPECT_EQ(removal->NextInt(), 1);
    EXPECT_TRUE(removal->NextBool());
}

TEST_F(DetailWindowsTest, UnitDescriptionsFollowTheTypeThenTheModel) {
    struct Row {
        int model, type, character, nation, text;
    };
    // The first two rows differ only in the character, and a given one replaces the type's text:
    // 15102 instead of 14637. Type 39 depends on the nation, with 11462 for nation 2 and -1 for no
    // nation. Type 8 with model 40 has no text, and types 9 and 24 share 14621.
    const Row rows[] = {
        {5, 11, -1, 3, 14637},  {5, 11, 15102, 3, 15102}, {72, 7, -1, 3, 14623}, {360, 9, -1, 3, 14621},
        {40, 8, -1, 3, -1},     {5, 0, -1, 3, 14600},     {5, 39, -1, 2, 11462}, {5, 39, -1, -1, -1},
        {5, 24, -1, 3, 14621},  {5, 38, -1, 3, 14636},    {5, 42, -1, 3, 14635},
    };
    for (const Row& row : rows)
        EXPECT_EQ(CMANUnitDetailsWindow::DescriptionText(row.model, row.type, row.character, row.nation), row.text)
            << row.model << " type " << row.type;
}

TEST_F(DetailWindowsTest, TheUnitsBarsUnitOpensItsDetailsOnce) {
    QueryWorld::UnitRecord(5, 0, 11);
    Window3D* window = AddWindow("UnitDetails");
    auto* title = new uInterface::Text3D(window, "UnitName", -1, 1, 0, 0, false, nullptr);
    auto* text = new uInterface::Text3D(window, "textbox", -1, 1, 0, 0, false, nullptr);
    // Show gets no source below, so it takes the unit set here.
    CMANUnitDetailsWindow::SetPendingUnit(5);
    CMANUnitDetailsWindow::Show(nullptr);
    EXPECT_EQ(Manager().GetActiveWindow(), "UnitDetails");
    // The name text is 1000 plus the model, and the description 14637 is the one for type 11
    // without a character.
    EXPECT_EQ(title->GetTextId(), 1005);
    EXPECT_EQ(text->GetTextId(), 14637);
    ASSERT_EQ(viewer.units.size(), 1u);
    // Model 5, the player as nation, 1 for infantry, type 11.
    EXPECT_EQ(viewer.units[0], (std::vector<int>{5, kPlayer, 1, 11}));
    // Already the current window: another unit changes nothing.
    CMANUnitDetailsWindow::SetPendingUnit(6);
    CMANUnitDetailsWindow::Show(nullptr);
    // The window is already active, so the second Show changes neither the title nor the viewer,
    // although the pending unit is now 6.
    EXPECT_EQ(title->GetTextId(), 1005);
    EXPECT_EQ(viewer.units.size(), 1u);
}

TEST_F(DetailWindowsTest, ABuildingFromTheBarShowsItsModelAndTexts) {
    Window3D* window = AddWindow("BuildingDetails");
    auto* title = new uInterface::Text3D(window, "UnitName", -1, 1, 0, 0, false, nullptr);
    auto* text = new uInterface::Text3D(window, "textbox", -1, 1, 0, 0, false, nullptr);
    CMANBuildingDetailsWindow::SetPendingBuilding(4);
    CMANBuildingDetailsWindow::Show(nullptr);
    // Kind 4 gives the viewer 254, and the texts likewise are a base plus the kind: 6250 + 4 and
    // 14500 + 4.
    EXPECT_EQ(viewer.buildings, (std::vector<int>{254}));
    EXPECT_EQ(title->GetTextId(), 6254);
    EXPECT_EQ(text->GetTextId(), 14504);
    // A kind outside the table is ignored.
    CMANBuildingDetailsWindow::SetPendingBuilding(30);
    CMANBuildingDetailsWindow::Show(nullptr);
    // The window is still the active one and the count stays at 1, so the viewer saw nothing of
    // kind 30.
    EXPECT_EQ(viewer.buildings.size(), 1u);
}

TEST_F(DetailWindowsTest, TheManagersReleaseForgetsTheTerritoryAndThePendingSubjects) {
    C_MANTerritory& own = Land(6, kPlayer);
    // Called for its effect: the manager has to exist for the release below to have something to
    // do.
    Manager();
    CMANTerritoryDetailsWindow::SetCurrentTerritory(&own);
    CMANUnitDetailsWindow::SetPendingUnit(5);
    CMANBuildingDetailsWindow::SetPendingBuilding(3);
    CMANRawDetailsWindow::SetPendingRawMaterial(2);
    MANInterfaceManager::ReleaseInstance();
    // These values are static and outlast the manager. A territory pointer left in place would
    // lead into a campaign that is gone.
    EXPECT_EQ(CMANTerritoryDetailsWindow::GetCurrentTerritory(), nullptr);
    EXPECT_EQ(CMANUnitDetailsWindow::GetPendingUnit(), -1);
    EXPECT_EQ(CMANBuildingDetailsWindow::GetPendingBuilding(), -1);
    EXPECT_EQ(CMANRawDetailsWindow::GetPendingRawMaterial(), -1);
}

// ---- Bars

class UnitsBarTest : public DetailWindowsTest {
protected:
    // A land army of the player with the given number of units, all of model 0.
    std::shared_ptr<CMANArmy> ArmyOf(int units) { return world.Army(kPlayer, 10.0f, EMANArmyKind::Land, units, 0); }
};

TEST_F(UnitsBarTest, NineUnitsTakeTwoRowsAndEightOne) {
    CMANUnitsBar bar;
    // One bar shows both armies in turn, so the second call must also replace what the first left.
    for (int units : {8, 9}) {
        const auto army = ArmyOf(units);
        ASSERT_TRUE(bar.ShowArmy(army));
        EXPECT_EQ(bar.GetCount(), units);
        const std::vector<const C_Sprite2D*> drawn = bar.GetDrawnSprites();
        ASSERT_FALSE(drawn.empty());
        // The background is drawn first, so that the icons lie on top of it; the tall one is used
        // from nine units.
        EXPECT_EQ(drawn.front(), &bar.GetBackground(units > 8)) << units;
        if (units == 9) {
            EXPECT_FLOAT_EQ(bar.GetIcon(8)->GetX(), bar.GetIcon(0)->GetX());
            // Screen y grows downwards, so the second row has the larger y.
            EXPECT_GT(bar.GetIcon(8)->GetY(), bar.GetIcon(7)->GetY());
        } else {
            EXPECT_FLOAT_EQ(bar.GetIcon(7)->GetY(), bar.GetIcon(0)->GetY());
            EXPECT_GT(bar.GetIcon(7)->GetX(), bar.GetIcon(6)->GetX());
        }
    }
}

TEST_F(UnitsBarTest, ExperienceGivesStarsAndLifeItsColour) {
    const auto army = ArmyOf(6);
    // Units 0 and 1 lie on both sides of the first star: 99 gives none, 100 gives one, and 500
    // gives five.
    const float experience[] = {99.0f, 100.0f, 500.0f, 0.0f, 0.0f, 0.0f};
    // The values sit at the limits of the colours: 50 is still green, 25 still yellow and 24.9
    // already red.
    const float life[] = {100.0f, 50.0f, 25.0f, 24.9f, 1.0f, 100.0f};
    for (int i = 0; i < 6; ++i) {
        army->GetUnit(i)->SetExperience(experience[i]);
        army->GetUnit(i)->SetLife(life[i]);
    }
    CMANUnitsBar bar;
    ASSERT_TRUE(bar.ShowArmy(army));
    EXPECT_EQ(bar.GetSlotStars(0), 0);
    EXPECT_EQ(bar.GetSlotStars(1), 1);
    EXPECT_EQ(bar.GetSlotStars(2), 5);
    EXPECT_EQ(bar.GetSlotLifeColour(1), CMANUnitsBar::kLifeGreen);
    EXPECT_EQ(bar.GetSlotLifeColour(2), CMANUnitsBar::kLifeYellow);
    EXPECT_EQ(bar.GetSlotLifeColour(3), CMANUnitsBar::kLifeRed);
    // A life of 50 out of 100 makes the bar half as wide as the icon.
    EXPECT_FLOAT_EQ(bar.GetLifeBar(1)->GetFractionWidth(), bar.GetIcon(1)->GetFractionWidth() * 0.5f);
    // The stars stop at five and do not go below zero, whatever the experience.
    EXPECT_EQ(CMANUnitsBar::StarsOf(900.0f), 5);
    EXPECT_EQ(CMANUnitsBar::StarsOf(-50.0f), 0);
    // The unit without stars draws no rank background: icon and life only.
    const std::vector<const C_Sprite2D*> drawn = bar.GetDrawnSprites();
    // One background, an icon and a life bar for each of six units (12), two rank backgrounds for
    // the units with stars, and 1 + 5 stars: 21 sprites.
    EXPECT_EQ(drawn.size(), 1u + 6u * 2u + 2u + 6u);
}

TEST_F(UnitsBarTest, AGoneArmyHidesTheBar) {
    auto army = ArmyOf(3);
    CMANUnitsBar bar;
    ASSERT_TRUE(bar.ShowArmy(army));
    // The bar was shown while the army lived and gets no notice of its end; Render finds out by
    // itself and returns false.
    world.Kill(army);
    EXPECT_FALSE(bar.Render());
    // An expired or empty pointer is refused in the same way and also empties the count.
    EXPECT_FALSE(bar.ShowArmy(std::weak_ptr<CMANArmy>()));
    EXPECT_EQ(bar.GetCount(), 0);
}

TEST_F(UnitsBarTest, TheBuildingsBarShowsKindsBelowSixteenOfThePlayersTerritory) {
    C_MANTerritory& own = Land(6, kPlayer);
    C_MANTerritory& foreign = Land(7, kOther);
    // Kinds 15 and 16 lie on both sides of the limit; of the four, 2 and 15 are shown.
    for (int kind : {2, 15, 16, 20}) TerritoryQueryTestAccess::AddBuilding(own, kind);
    CMANBuildingsBar bar;
    bar.ShowTerritory(&own);
    EXPECT_EQ(bar.GetCount(), 2);
    EXPECT_EQ(bar.GetSlotKind(0), 2);
    EXPECT_EQ(bar.GetSlotKind(1), 15);
    // A foreign territory also clears what was shown before, so the bar does not keep the old
    // buildings.
    bar.ShowTerritory(&foreign);
    EXPECT_EQ(bar.GetTerritory(), nullptr);
    EXPECT_TRUE(bar.GetDrawnSprites().empty());
}

}  // namespace

// ---- The window file without the building cards

#include "WindowFileSupport.h"

namespace {

// Works with real window files, so it has its own base and its own small world.
class TerritoryWindowFileTest : public windowfiletest::WindowFileTest {
protected:
    void TearDown() override {
        // The window keeps a static pointer to a territory of this world, which must be forgotten
        // before the world is destroyed.
        CMANTerritoryDetailsWindow::Reset();
        windowfiletest::WindowFileTest::TearDown();
    }
    QueryWorld world;
};

TEST_F(TerritoryWindowFileTest, AWindowWithoutBuildingCardsIsReadAgainOnlyOnce) {
    C_MANTerritory& own = world.Territory(6, windowfiletest::kPlayerNation);
    // The written file has two groups and no building cards, which is what makes Refresh read it
    // again.
    WriteWindow("TerritoryDetails", Window("TerritoryDetails") + Composed(8, "GrupoTabsPpal", 1) + Composed(7, "TabBC", 0));
    uInterface::Window3D* first = Load("TerritoryDetails");
    ASSERT_NE(first, nullptr);
    CMANGlobeTerritories::GetInstancePtr()->SelectTerritory(6);
    CMANTerritoryDetailsWindow::SetCurrentTerritory(&own);
    // Counted after the first load, as that load changes the cursor too.
    const std::size_t loads = services.cursors.size();
    CMANTerritoryDetailsWindow::Refresh(first);
    // Read once more (the loading cursor and back).
    EXPECT_EQ(services.cursors.size(), loads + 2);
    EXPECT_EQ(CMANTerritoryDetailsWindow::GetCurrentTerritory(), &own);
    // Looked up by name, because the reload replaces the window and the old pointer must not be
    // used after it.
    uInterface::Window3D* rebuilt = ui->FindWindow("TerritoryDetails");
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(ui->GetActiveWindow(), "TerritoryDetails");
    // The file still lacks them: the window stays as it is from now on.
    CMANTerritoryDetailsWindow::Refresh(rebuilt);
    // The same pointer and the same cursor count show that no second reload took place; otherwise
    // a file without the cards would be read again at every refresh.
    EXPECT_EQ(ui->FindWindow("TerritoryDetails"), rebuilt);
    EXPECT_EQ(services.cursors.size(), loads + 2);
    // One window is registered, so the reload replaced the old one and did not add a second beside
    // it.
    EXPECT_EQ(ui->GetRegistry().size(), 1u);
}

}  // namespace
