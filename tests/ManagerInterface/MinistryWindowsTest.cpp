// The three ministries, the treaty and neutral-nation lists and the spy actions panel over a small
// campaign built in code; commands go to recorders.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "CommandRecorder.h"
#include "HandlerTestSupport.h"
#include "Comun/Texto.h"
#include "Config/Config.h"
#include "Interface3D/CheckBox3D.h"
#include "Interface3D/Text3D.h"
#include "Manager/ArmyMovementSupport.h"
#include "Platform/D3D9/D3DX.h"
#include "Manager/Interface/IconLists.h"
#include "Manager/Interface/InterfaceManager.h"
#include "Manager/Interface/MinistryWindows.h"
#include "Manager/Interface/SpyActionsPanel.h"
#include "Manager/Interface/TreatyLists.h"
#include "Manager/MANArmy.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANTerritory.h"
#include "Manager/MANGlobeTerritories.h"

namespace ministrytest {

using handlertest::HandlerFixture;
using uInterface::Text3D;
using uInterface::Window3D;

// Runs the ministry windows, treaty lists and spy panel against factions 0 to 6 with nation 3 as
// the player. Tests put treaties, land or technologies straight into the factions, build just the
// named components a window needs, then fill the window or call a button's handler and read back
// texts, rows and flags. Commands end in recorders: a command recorder alive in a scope stands for
// a network game, and without one the handlers change the campaign but send nothing. The config,
// factions and texts are reached through singletons, so the fixtures put back what they change.
constexpr int kPlayer = 3;

// The amount often serves as a tag: tests give each treaty a different one and recognise the rows
// by it. The turns left keep their default unless a test sets them afterwards.
TTreaty Treaty(int kind, int state, int first = kPlayer, int second = 1, int amount = 0) {
    TTreaty t;
    t.kind = kind;
    t.state = state;
    t.firstNation = first;
    t.secondNation = second;
    t.amount = amount;
    return t;
}

// Base for the ministry tests: a small text table, seven factions and helpers for land and text
// lines.
class MinistryTest : public HandlerFixture {
protected:
    void SetUp() override {
        HandlerFixture::SetUp();
        const std::string table =
            "TXT10339 = \"Trust\"\nTXT10340 = \"Affinity\"\nTXT20560 = \"no end\"\nTXT10515 = \"Not here\"\n"
            "TXT10500 = \"Information\"\nTXT13000 = \"Nation0\"\nTXT13003 = \"Nation3\"\nTXT13009 = \"Nation9\"\n";
        // Just the texts whose wording the tests compare are loaded; nation names sit at 13000
        // plus the nation, so nation 9 is TXT13009.
        CTexto::GetInstancePtr()->LoadBuffer(table.data(), table.size(), "test");
        MakeFactions({0, 1, 2, 3, 4, 5, 6}, kPlayer);
        // Run before and after each test, because the external affairs window is driven by static
        // calls and its selection belongs to no fixture object.
        ministry::Reset();
    }
    void TearDown() override {
        ministry::Reset();
        CTexto::GetInstancePtr()->Clear();
        HandlerFixture::TearDown();
    }
    static CMANFaction* Faction(int nation) { return CMANFactionManager::GetInstancePtr()->GetFaction(nation); }
    // Records ownership on both sides, in the territory and in the faction's own list. The faction
    // must already exist, since its pointer is used unchecked; nation 9, for one, has to be
    // created first.
    C_MANTerritory& Own(int id, int nation) {
        C_MANTerritory& t = world.Territory(id, nation);
        Faction(nation)->AddTerritory(&t);
        return t;
    }
    // Gives a marker for a component that is absent or not a text line, so that a line left blank
    // on purpose can be told from one that was never there.
    static std::string TextOf(Window3D* window, const char* name) {
        auto* line = dynamic_cast<Text3D*>(window->FindComponent(name));
        return line ? line->GetText() : "<missing>";
    }
    // The new line is not returned; it is handed to the window as its parent and found again by
    // name.
    static void Line(Window3D* window, const char* name) {
        new Text3D(window, name, "", 1, 0, uInterface::TEXT_JUSTIFY_LEFT, false);
    }
};

// ---- Treaty order and selection

TEST_F(MinistryTest, ATreatyListShowsStatesOneTwoZeroAndLeavesTheFactionsListsAlone) {
    CMANFaction* a = Faction(kPlayer);
    CMANFaction* b = Faction(1);
    // In force (0) first in the stored order, two finished ones that keep their order among
    // themselves, one cancelled.
    auto& held = a->GetRelation(1)->treaties;
    held = {Treaty(12, 0, kPlayer, 1, 10), Treaty(13, 1, kPlayer, 1, 20), Treaty(14, 2, kPlayer, 1, 30),
            Treaty(15, 1, kPlayer, 1, 40)};
    // A copy taken before the call. As held refers to the faction's live list, comparing the two
    // at the end shows that the sorting was done on another list.
    const std::vector<TTreaty> before = held;
    const std::vector<TTreaty> shown = uInterface::TreatiesOfPair(a, kPlayer, b, 1);
    ASSERT_EQ(shown.size(), 4u);
    // By state this is 1, 1, 2, 0. Of the two treaties in state 1, the one stored later (40) comes
    // before the earlier one (20).
    const int amounts[] = {40, 20, 30, 10};
    for (std::size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i].amount, amounts[i]) << i;
    EXPECT_EQ(held, before);
}

TEST_F(MinistryTest, OnlyTheOthersStandingAgreementsAndCessionsAreShown) {
    CMANFaction* a = Faction(kPlayer);
    CMANFaction* b = Faction(1);
    // The six treaties share state 0, so state cannot reorder them. Of those held by the other
    // nation, kinds 13, 18 and 11 come through while kinds 14 and 8, tagged 1 and 6, are left out.
    // The two from its relation list appear last stored first, 3 before 2, ahead of the player's
    // own 4.
    b->GetRelation(kPlayer)->treaties = {Treaty(14, 0, 1, kPlayer, 1), Treaty(13, 0, 1, kPlayer, 2),
                                         Treaty(18, 0, 1, kPlayer, 3)};
    a->AddTreaty(1, Treaty(7, 0, kPlayer, 1, 4));
    b->AddTreaty(kPlayer, Treaty(11, 0, 1, kPlayer, 5));
    b->AddTreaty(kPlayer, Treaty(8, 0, 1, kPlayer, 6));
    std::vector<int> amounts;
    for (const TTreaty& t : uInterface::TreatiesOfPair(a, kPlayer, b, 1)) amounts.push_back(t.amount);
    EXPECT_EQ(amounts, (std::vector<int>{3, 2, 4, 5}));
}

TEST_F(MinistryTest, KindTextsFollowTheirThreeRanges) {
    // The pairs sit on the edges of the ranges: kinds 0 to 6 add 10133, kinds 7 to 19 add 10135
    // and kinds from 20 add 10155. Kind 6 thus gives 10139 and kind 7 gives 10142, skipping two
    // ids.
    const std::pair<int, int> cases[] = {{0, 10133}, {6, 10139}, {7, 10142}, {19, 10154}, {20, 10175}, {21, 10176}};
    for (const auto& [kind, text] : cases) EXPECT_EQ(uInterface::TreatyKindTextId(kind), text) << kind;
}

TEST_F(MinistryTest, TreatyRowsShowAnEndlessWarAndNoValue) {
    Window3D* window = AddWindow("ExternalAffairsMinistry");
    auto* list = new uInterface::CExternalAgreementList(window, "EA_diplomatic", 1.0f);
    TTreaty war = Treaty(7, 0, kPlayer, 1, 0);
    // Minus one turn left stands for a treaty without end and is shown as a text instead of a
    // number; an amount of 0 is shown as dashes.
    war.turnsLeft = -1;
    TTreaty credit = Treaty(2, 1, kPlayer, 1, 1500);
    credit.turnsLeft = 4;
    Faction(kPlayer)->GetRelation(1)->treaties = {war, credit};
    list->Fill(kPlayer, 1);
    ASSERT_EQ(list->GetRows().size(), 2u);
    const auto* first = list->GetRows()[0];
    const auto* second = list->GetRows()[1];
    // Finished before in force.
    EXPECT_EQ(first->GetValueText()->GetText(), "1500");
    EXPECT_EQ(first->GetDurationText()->GetText(), " 4");
    EXPECT_EQ(second->GetDurationText()->GetText(), " no end");
    EXPECT_EQ(second->GetValueText()->GetText(), "---");
    // The portraits are in the opposite order to the treaty: its first nation is the player, yet
    // the first portrait is nation 1.
    EXPECT_EQ(second->GetFirstPortraitNation(), 1);
    EXPECT_EQ(second->GetSecondPortraitNation(), kPlayer);
    // Rows run downwards, towards smaller y, one row height apart.
    EXPECT_FLOAT_EQ(second->GetPosition2D().y, first->GetPosition2D().y - first->GetHeight());
    // The list height is 7.5 row heights although just two rows are filled.
    EXPECT_FLOAT_EQ(list->GetListHeight(), first->GetHeight() * 3.0f * 2.5f);
}

TEST_F(MinistryTest, PickingThePlayerListsEveryOtherNationInTurn) {
    Window3D* window = AddWindow("ExternalAffairsMinistry");
    auto* list = new uInterface::CExternalAgreementList(window, "EA_diplomatic", 1.0f);
    // Stored in the order 5, 0, 2 and tagged with nation plus one, so the expected 1, 3, 6 shows
    // that rows follow the nation number and not the order of filling.
    for (int nation : {5, 0, 2}) Faction(kPlayer)->GetRelation(nation)->treaties = {Treaty(12, 0, kPlayer, nation, nation + 1)};
    list->Fill(kPlayer, kPlayer);
    std::vector<int> amounts;
    for (const auto* row : list->GetRows()) amounts.push_back(row->GetTreaty().amount);
    EXPECT_EQ(amounts, (std::vector<int>{1, 3, 6}));
}

// ---- Neutral nations

TEST_F(MinistryTest, OnlyNeutralNationsWithLandGetACardAndItsFlagNegotiates) {
    CMANFactionManager::GetInstancePtr()->CreateFaction(9);
    // Nation 12 exists but owns nothing, so it must not get a card; nation 9 gets its land below.
    CMANFactionManager::GetInstancePtr()->CreateFaction(12);
    Own(20, 9);
    Own(21, 1);  // a playable nation with land never has a card
    Window3D* window = AddWindow("ExternalAffairsMinistry");
    auto* list = new uInterface::CExternalNeutralNationsList(window, "ListaNacionesNeutrales", 1.0f);
    list->Fill(kPlayer);
    ASSERT_EQ(list->GetRows().size(), 1u);
    auto* card = list->GetRows()[0];
    EXPECT_EQ(card->GetNation(), 9);
    EXPECT_EQ(card->GetNameText()->GetText(), "Nation9");
    // One card makes 2.1 of content, while the list height comes to twice that.
    EXPECT_FLOAT_EQ(list->GetContentHeight(), 2.1f);
    EXPECT_FLOAT_EQ(list->GetListHeight(), 4.2f);
    (*card->GetFlag()->GetEventFunctor(UI_EVENT_LEFT_DOWN))(card->GetFlag());
    // The flag's handler was called directly, without a mouse; the recorder must hold one request,
    // from the player to the card's nation.
    ASSERT_EQ(windows.diplomacy.size(), 1u);
    EXPECT_EQ(windows.diplomacy[0], std::make_pair(kPlayer, 9));
}

// ---- External affairs

TEST_F(MinistryTest, ThePlayerOnThreeSeesHimselfInSlotZeroAndNationZeroInSlotThree) {
    Window3D* window = AddWindow("ExternalAffairsMinistry");
    char name[16];
    // The window looks its lines up by these numbered names, so they must exist before it is
    // filled.
    for (int slot = 0; slot < 7; ++slot) {
        std::snprintf(name, sizeof name, "Nombre%02d", slot);
        Line(window, name);
        std::snprintf(name, sizeof name, "Confianza%02d", slot);
        Line(window, name);
        std::snprintf(name, sizeof name, "Afinidad%02d", slot);
        Line(window, name);
    }
    // Slots are nations with the player and nation 0 exchanged: with player 3, slot 0 shows nation
    // 3, slot 3 shows nation 0 and the others show their own number.
    CMANExternalAffairsWindow::FillNames(window);
    EXPECT_EQ(TextOf(window, "Nombre00"), "Nation3");
    EXPECT_EQ(TextOf(window, "Nombre03"), "Nation0");
    Faction(kPlayer)->GetRelation(0)->attitude = 40;
    CMANExternalAffairsWindow::FillTrustAndAffinity(window, kPlayer);
    // A nation has no affinity with itself, so the line in the focus nation's slot is blank, not
    // missing.
    EXPECT_EQ(TextOf(window, "Afinidad00"), "");
    EXPECT_EQ(TextOf(window, "Afinidad03"), "Affinity: 40%");
    // Finding the prefix at position 0 means the text starts with it; the trust figure itself is
    // not checked.
    EXPECT_EQ(TextOf(window, "Confianza03").rfind("Trust: ", 0), 0u);
}

TEST_F(MinistryTest, ArrowColoursFollowTheFocusRelations) {
    CMANFaction* focus = Faction(kPlayer);
    // Slot 1 nation 1 allied, slot 2 at war, slot 3 (nation 0) at peace, slot 4 in truce.
    focus->SetFactionStatus(1, 0);
    focus->SetFactionStatus(2, 3);
    focus->SetFactionStatus(0, 1);
    focus->SetFactionStatus(4, 2);
    ministry::ArrowColours colours{};
    // A value no status produces, so that an untouched slot can be recognised after the call.
    colours[0] = {9, 9, 9, 9};
    ministry::ComputeArrowColours(kPlayer, kPlayer, colours);
    EXPECT_EQ(colours[0], (ministry::Colour{9, 9, 9, 9}));  // the focus's own slot keeps its value
    EXPECT_EQ(colours[1], (ministry::Colour{0, 0.5f, 0, 1}));
    EXPECT_EQ(colours[2], (ministry::Colour{0.5f, 0, 0, 1}));
    EXPECT_EQ(colours[3], (ministry::Colour{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_EQ(colours[4], (ministry::Colour{0, 0.5f, 0.5f, 1}));
    // Pictures follow the same exchange as the slots: the player gets picture 0, nation 0 gets the
    // player's number, and nation 5 keeps its own.
    EXPECT_EQ(ministry::ArrowPicture(kPlayer, kPlayer), 0);
    EXPECT_EQ(ministry::ArrowPicture(0, kPlayer), kPlayer);
    EXPECT_EQ(ministry::ArrowPicture(5, kPlayer), 5);
}

// Reads the compiled pixel program from the source tree and asks its constant table where the
// colours live. The code that sets the colours counts up from a fixed first register, so a program
// built with another layout would draw with the wrong constants.
TEST(ArrowProgramTest, TheArrowProgramNamesItsSevenColoursAtTenToSixteen) {
    std::ifstream file(std::string(ZRHAB_SOURCE_DIR) + "/data/Shaders/Arrows_HLSL.pso", std::ios::binary);
    ASSERT_TRUE(file);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The program is a sequence of 32-bit words. Checking this first keeps the copy below within
    // the word vector, whose size is the byte count divided by four.
    ASSERT_EQ(bytes.size() % 4, 0u);
    std::vector<DWORD> code(bytes.size() / 4);
    std::memcpy(code.data(), bytes.data(), bytes.size());
    EXPECT_EQ(code[0], D3DXSHADER_BLOB_MAGIC);
    EXPECT_EQ(code[1], static_cast<DWORD>(D3DXSHADER_KIND_PIXEL));
    ID3DXConstantTable* table = nullptr;
    ASSERT_EQ(D3DXGetShaderConstantTable(code.data(), &table), D3D_OK);
    for (int slot = 0; slot < 7; ++slot) {
        const std::string name = "ArrowColour" + std::to_string(slot);
        D3DXHANDLE handle = table->GetConstantByName(nullptr, name.c_str());
        ASSERT_NE(handle, nullptr) << name;
        D3DXCONSTANT_DESC desc{};
        // Passed both ways: going in, it is the room available for descriptions; coming out, the
        // number found.
        UINT count = 1;
        ASSERT_EQ(table->GetConstantDesc(handle, &desc, &count), D3D_OK);
        EXPECT_EQ(desc.RegisterSet, D3DXRS_FLOAT4);
        // Slot 0 must sit in the first arrow register and slot 6 six registers later.
        EXPECT_EQ(desc.RegisterIndex, static_cast<UINT>(ministry::kFirstArrowRegister + slot));
    }
    table->Release();
}

TEST_F(MinistryTest, ShowingTheMinistryDisablesADefeatedNationsButtonAndFillsTheLists) {
    // Land for every nation leaves the defeat of nation 5 as the one difference set up between the
    // other nations.
    for (int nation = 0; nation < 7; ++nation) Own(30 + nation, nation);
    Faction(5)->SetDefeated(true);
    Window3D* window = AddWindow("ExternalAffairsMinistry");
    std::vector<uInterface::PulsableIcon*> buttons;
    char name[16];
    for (int slot = 0; slot < 7; ++slot) {
        // Buttons are named by slot. Nation 5 is neither the player nor nation 0, so its button is
        // in slot 5.
        std::snprintf(name, sizeof name, "VorodanBut%03d", slot);
        buttons.push_back(AddIcon(window, name));
    }
    auto* treaties = new uInterface::CExternalAgreementList(window, "EA_diplomatic", 1.0f);
    Faction(kPlayer)->GetRelation(2)->treaties = {Treaty(12, 0, kPlayer, 2)};
    Manager().RefreshWindow(window, 0);
    EXPECT_EQ(CMANExternalAffairsWindow::GetSelectedNation(), kPlayer);
    // Starts at slot 1 because slot 0 is the player's own button, which this test leaves
    // unchecked.
    for (int slot = 1; slot < 7; ++slot) EXPECT_EQ(buttons[static_cast<std::size_t>(slot)]->IsEnabled(), slot != 5) << slot;
    // With the player selected, the list covers the other nations, so the treaty with nation 2
    // appears.
    EXPECT_EQ(treaties->GetRows().size(), 1u);
    // Selecting a nation refills the list at once, without another refresh; nation 4 has no treaty
    // with the player, so nothing is left.
    CMANExternalAffairsWindow::SelectNation(4);
    EXPECT_TRUE(treaties->GetRows().empty());
}

// ---- War ministry

// Records each clean-queue message with the size the territory's queue had when it was sent.
struct QueueWatcher : CCommandRecorder {
    // Looks at the queue during the send, because its size afterwards could not show whether the
    // message left before or after the clearing. An unknown territory is recorded as -1.
    void SendCleanConstructionList(int territoryId, bool unitList) override {
        const C_MANTerritory* t = CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(territoryId);
        cleaned.push_back({territoryId, unitList ? 1 : 0, t ? static_cast<int>(t->GetUnitQueue().size()) : -1});
    }
    std::vector<std::vector<int>> cleaned;
};

TEST_F(MinistryTest, TheClearButtonsEmptyEveryQueueAndTellTheNetworkTerritoryByTerritory) {
    C_MANTerritory& a = Own(40, kPlayer);
    C_MANTerritory& b = Own(41, kPlayer);
    // Units are queued in both territories so that a handler stopping after the first would show.
    TerritoryQueryTestAccess::QueueUnit(a, 1, 3, 1);
    TerritoryQueryTestAccess::QueueUnit(b, 1, 3, 2);
    Window3D* window = AddWindow("WarMinistry");
    auto* button = AddIcon(window, "MW_unitsclear");
    {
        QueueWatcher network;
        Functions().OnClearFactionUnits(button);
        // Each row is territory, unit list flag and queue size at that moment: one message per
        // territory, sent when its queue was already empty.
        EXPECT_EQ(network.cleaned, (std::vector<std::vector<int>>{{40, 1, 0}, {41, 1, 0}}));
    }
    // Outside a network game nothing is sent.
    TerritoryQueryTestAccess::QueueUnit(a, 1, 3, 3);
    // The watcher has gone out of scope, so this call has no network game behind it, and the queue
    // must still be emptied.
    Functions().OnClearFactionUnits(button);
    EXPECT_TRUE(a.GetUnitQueue().empty());
}

TEST_F(MinistryTest, TheAutomaticSwitchesFlipTheFactionAndSendTheirTask) {
    C_MANTerritory& a = Own(40, kPlayer);
    Window3D* window = AddWindow("WarMinistry");
    auto* units = new uInterface::CheckBox3D(window, "MW_autounits");
    auto* buildings = new uInterface::CheckBox3D(window, "MW_autobuildings");
    // Showing the window copies the faction's setting into the box, which is compared before
    // anything is toggled.
    CMANWarMinistryWindow::Show(window);
    EXPECT_EQ(units->IsChecked(), Faction(kPlayer)->GetAutoArmies());
    // Puts faction and box both to off, so that the toggle has a known start and must end with
    // both on.
    Faction(kPlayer)->DisableAutomaticUnitConstruction();
    units->SetChecked(false);
    CCommandRecorder network;
    Functions().OnFactionAutoUnitsToggle(units);
    EXPECT_TRUE(units->IsChecked());
    EXPECT_TRUE(Faction(kPlayer)->GetAutoArmies());
    // The switch reaches beyond the faction's flag: the territory it owns must follow.
    EXPECT_TRUE(a.IsAutomaticUnitConstruction());
    buildings->SetChecked(true);
    Functions().OnFactionAutoBuildingsToggle(buildings);
    EXPECT_FALSE(Faction(kPlayer)->GetAutoBuildings());
    EXPECT_FALSE(buildings->IsChecked());
    const auto sent = network.Of(CCommandRecorder::kAutomaticTask);
    // Stops the test here if a message is absent, since both are indexed below. Each carries the
    // faction, the task and the state after the toggle, so units send true and buildings false.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0]->NextInt(), kPlayer);
    EXPECT_EQ(sent[0]->NextInt(), CMANWarMinistryWindow::kTaskUnits);
    EXPECT_TRUE(sent[0]->NextBool());
    EXPECT_EQ(sent[1]->NextInt(), kPlayer);
    EXPECT_EQ(sent[1]->NextInt(), CMANWarMinistryWindow::kTaskBuildings);
    EXPECT_FALSE(sent[1]->NextBool());
    EXPECT_EQ(sound.sounds, (std::vector<int>{220, 220}));
}

// ---- Spy actions panel

struct SpyHost : IMANArmyOrderHost {
    // Keeps the arguments in their order, so an expected row reads as spy, kind, territory,
    // target, leader.
    void SendSpyOrder(int spyId, int kind, int territId, int target, int leader) override {
        orders.push_back({spyId, kind, territId, target, leader});
    }
    std::vector<std::vector<int>> orders;
};

// Adds a host that records spy orders, and keeps the affinity rule as it was found.
class SpyPanelTest : public MinistryTest {
protected:
    void SetUp() override {
        MinistryTest::SetUp();
        // The host is a member of the fixture handed over by address, so TearDown must take it out
        // again before the fixture is destroyed.
        armymove::SetHost(&host);
        // Saved because the config is shared by the whole test program and one test switches the
        // rule.
        affinity = C_Config::GetInstancePtr()->USE_OF_AFFINITY;
    }
    void TearDown() override {
        C_Config::GetInstancePtr()->USE_OF_AFFINITY = affinity;
        armymove::SetHost(nullptr);
        MinistryTest::TearDown();
    }
    // Ties spy and territory in both directions: the territory lists the army and the army holds
    // the territory's id.
    std::shared_ptr<CMANArmy> SpyIn(C_MANTerritory& territory) {
        auto spy = world.Army(kPlayer, 1.0f, EMANArmyKind::Spy);
        territory.AddArmy(spy);
        spy->SetTerritId(territory.GetId());
        return spy;
    }
    SpyHost host;
    bool affinity = true;
};

TEST_F(SpyPanelTest, ASpyOnItsWayElsewhereOpensNoPanel) {
    C_MANTerritory& foreign = Own(50, 1);
    Own(51, 1);
    auto spy = SpyIn(foreign);
    CMANSpyActionsPanel panel;
    // The spy stands in 50, so a destination of 51 means it is about to leave; with 50 as
    // destination it has arrived and the panel opens.
    spy->SetDestination(51);
    panel.Open(spy);
    EXPECT_FALSE(panel.IsOpen());
    spy->SetDestination(50);
    panel.Open(spy);
    EXPECT_TRUE(panel.IsOpen());
}

TEST_F(SpyPanelTest, InsurrectionIsGreyWithoutTheAffinityRule) {
    C_MANTerritory& foreign = Own(50, 1);
    // Technology 4 stays set through both passes, so the affinity rule is the one setting that
    // changes between them.
    Faction(kPlayer)->SetTechnology(4, true);
    auto spy = SpyIn(foreign);
    for (const bool rule : {true, false}) {
        C_Config::GetInstancePtr()->USE_OF_AFFINITY = rule;
        CMANSpyActionsPanel panel;
        panel.Open(spy);
        EXPECT_TRUE(panel.IsAvailable(CMANSpyActionsPanel::kInformation));
        EXPECT_EQ(panel.IsAvailable(CMANSpyActionsPanel::kInsurrection), rule);
        // Not offered in either pass: the spy stands in a territory of nation 1, not of the
        // player.
        EXPECT_FALSE(panel.IsAvailable(CMANSpyActionsPanel::kCounterEspionage));
    }
}

TEST_F(SpyPanelTest, TheTechnologyIconTwiceFoldsAndUnfoldsItsRow) {
    C_MANTerritory& foreign = Own(50, 1);
    Faction(1)->SetTechnology(7, true);
    // Nation 1 has technologies 7 and 9, but the player already has 9, so 7 is the only one left
    // to steal.
    Faction(1)->SetTechnology(9, true);
    Faction(kPlayer)->SetTechnology(9, true);
    auto spy = SpyIn(foreign);
    CMANSpyActionsPanel panel;
    panel.Open(spy);
    // An index of -1 means the action's own icon, not an entry of its row. For this action it
    // unfolds the row and sends nothing, so the panel stays open; the second press folds it and
    // the third unfolds it again.
    panel.Execute(CMANSpyActionsPanel::kStealTechnology, -1);
    EXPECT_EQ(panel.GetSubListTargets(), (std::vector<int>{7}));
    EXPECT_TRUE(panel.IsOpen());
    panel.Execute(CMANSpyActionsPanel::kStealTechnology, -1);
    EXPECT_TRUE(panel.GetSubListTargets().empty());
    panel.Execute(CMANSpyActionsPanel::kStealTechnology, -1);
    EXPECT_EQ(panel.GetSubListTargets(), (std::vector<int>{7}));
}

TEST_F(SpyPanelTest, AnOrderIsSetOnTheSpySentAndClosesThePanel) {
    C_MANTerritory& foreign = Own(50, 1);
    Faction(1)->SetTechnology(7, true);
    auto spy = SpyIn(foreign);
    const int id = spy->GetIdArmy();
    CMANSpyActionsPanel panel;
    {
        // Alive to the end of the block, it makes the orders inside it count as given in a network
        // game.
        CCommandRecorder network;
        panel.Open(spy);
        panel.Execute(CMANSpyActionsPanel::kStealTechnology, -1);
        // Index 0 picks the first entry of the unfolded row, technology 7, which is why the row
        // has to be opened first.
        panel.Execute(CMANSpyActionsPanel::kStealTechnology, 0);
        EXPECT_FALSE(panel.IsOpen());
        EXPECT_EQ(std::static_pointer_cast<CMANSpyArmy>(spy)->GetStealTechnology(), 7);
        panel.Open(spy);
        panel.Execute(CMANSpyActionsPanel::kInformation, -1);
        // Stealing is kind 8 with technology 7 as its target; information is kind 7 with no
        // target, so the two sevens mean different things. The leader is -1 in both.
        EXPECT_EQ(host.orders, (std::vector<std::vector<int>>{{id, 8, 50, 7, -1}, {id, 7, 50, -1, -1}}));
    }
    // Without a network game the order is only set.
    panel.Open(spy);
    panel.Execute(CMANSpyActionsPanel::kInformation, -1);
    // Still the two orders from the block above: this one never reached the host.
    EXPECT_EQ(host.orders.size(), 2u);
}

// A press the panel turns into an order is used up in the frame step, so the globe's picking after
// it never sees it (it would change the selection); a press beside the icons stays for the globe.
TEST_F(SpyPanelTest, APressThePanelTakesIsUsedUpAndOneBesideItIsLeftToTheGlobe) {
    C_MANTerritory& foreign = Own(50, 1);
    auto spy = SpyIn(foreign);
    // The panel must belong to the manager here, because the frame step under test works on the
    // manager's own panel.
    Manager().CreateSpyActionsPanel();
    CMANSpyActionsPanel& panel = *Manager().GetSpyActionsPanel();
    // One press and its outcome: whether it lands on the icon, how many presses are consumed and
    // which action the spy ends with, -1 standing for no information order.
    struct Case {
        bool onIcon;
        int consumed;
        int order;
    };
    for (const Case c : {Case{false, 0, -1}, Case{true, 1, CMANSpyArmy::SPY_GET_INFO}}) {
        SCOPED_TRACE(c.onIcon);
        // Clears the spy's action at the start of each pass, so that the order checked at the end
        // can only come from this press.
        spy->SetAction(0, 50);
        shell.consumedPresses = 0;
        panel.Open(spy);
        ASSERT_TRUE(panel.IsOpen());
        const C_Sprite2D& icon = panel.GetActionQuad(CMANSpyActionsPanel::kInformation);
        // The middle of the icon, or two icon widths to the right of that, which is one and a half
        // widths past its edge.
        shell.mouseX = icon.GetPixelX() + icon.GetPixelWidth() / 2 + (c.onIcon ? 0 : 2 * icon.GetPixelWidth());
        shell.mouseY = icon.GetPixelY() + icon.GetPixelHeight() / 2;
        shell.leftPressed = true;
        Manager().FrameStep();
        // The panel closes in both cases; what differs is whether the press is used up.
        EXPECT_FALSE(panel.IsOpen());
        EXPECT_EQ(shell.consumedPresses, c.consumed);
        // A press on the icon is cleared in the shell, while one beside it must still be set after
        // the frame for the globe to read.
        EXPECT_EQ(shell.leftPressed, !c.onIcon);
        EXPECT_EQ(spy->GetAction() == CMANSpyArmy::SPY_GET_INFO, c.order == CMANSpyArmy::SPY_GET_INFO);
    }
}

}  // namespace ministrytest
