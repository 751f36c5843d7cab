// The construction strips, the cards and card lists, the icon lists and the global queues: what
// they show of a small campaign built here, and the deletion of a queued element.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "CommandRecorder.h"
#include "Comun/Texto.h"
#include "Config/Config.h"
#include "HandlerTestSupport.h"
#include "Manager/Interface/CardLists.h"
#include "Manager/Interface/ConstructionQueue.h"
#include "Manager/Interface/IconLists.h"
#include "Manager/MANFaction.h"
#include "Manager/MANUnit.h"

namespace {

using namespace uInterface;
using Access = TerritoryQueryTestAccess;

// Builds a player faction, a window and territories with queued units, then asks the interface
// lists what they show. A test fills a queue, binds it to a strip, picks an icon with a ray
// through its middle and reads the selection and the tool tip that the pick leaves behind. Binding
// again forgets the pick, so the ray has to come after it. The deletion tests also keep a command
// recorder alive and compare the message sent with the change in the queue. The texts here give
// the tool tips fixed words to compare.
constexpr char kTexts[] =
    "TXT14009 = \"Turns \"\nTXT10133 = \"Credits\"\nTXT14008 = \"Missing\"\nTXT14004 = \"Raw\"\n"
    "TXT14005 = \"Buildings\"\nTXT14006 = \"Techs\"\nTXT10183 = \"Copper\"\nTXT6253 = \"Depot\"\n"
    "TXT1302 = \"Rifles\"\n";

// A ray along the view through the middle of a component's box.
T_Ray RayThrough(Component& component) {
    // The box is brought up to date first, since the corners read below would otherwise be those
    // of an earlier position.
    component.UpdateBoundingBox();
    const T_BBox8& box = component.GetBoundingBox();
    vector3<float> centre{0.0f, 0.0f, 0.0f};
    // The mean of the eight corners: 0.125 is one eighth.
    for (const vector3<float>& corner : box.corner) centre += corner * 0.125f;
    T_Ray ray;
    // Starts 1000 units before the centre and looks along +z, so x and y stay those of the centre
    // and the icon is hit in its middle.
    ray.Set({0.0f, 0.0f, 1.0f}, centre - vector3<float>{0.0f, 0.0f, 1000.0f});
    return ray;
}

// Compares whole lines, so the text sought must include the colour code and the indent, as in
// "##3d9eff  Credits".
bool Contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Holds what the tests share: two factions with 1 as the player, one window, and unit records for
// the models that QueuedLand uses.
class ConstructionQueueTest : public handlertest::HandlerFixture {
protected:
    void SetUp() override {
        HandlerFixture::SetUp();
        // The size leaves out the closing zero of the literal, which is not part of the text.
        CTexto::GetInstancePtr()->LoadBuffer(kTexts, sizeof kTexts - 1);
        MakeFactions({1, 2}, 1);
        window = AddWindow("TerritoryDetails");
        // QueuedLand numbers its models from 300, so these three records cover queues of up to
        // three elements.
        for (int model : {300, 301, 302}) QueryWorld::UnitRecord(model, 0, 0);
    }
    void TearDown() override {
        // The configuration outlives a test, and one test switches this rule off; without the
        // reset the next tests would run under the changed rule.
        C_Config::GetInstancePtr()->USE_OF_RAW = true;
        CTexto::GetInstancePtr()->Clear();
        HandlerFixture::TearDown();
    }
    CMANFaction& Player() { return *CMANFactionManager::GetInstancePtr()->GetFaction(1); }
    // Queues one unit per entry in territory 5 of the player. With {2, 3, 4} the queue holds model
    // 300 for 2 turns, 301 for 3 and 302 for 4, so the model alone tells which element is at a
    // position.
    C_MANTerritory& QueuedLand(std::initializer_list<int> turns) {
        C_MANTerritory& land = world.Territory(5, 1);
        int model = 300;
        for (int t : turns) {
            Access::QueueUnit(land, model, t, model);
            ++model;
        }
        return land;
    }
    Window3D* window = nullptr;
};

TEST_F(ConstructionQueueTest, AnUnboundStripShowsFifteenStandInsAndNoToolTip) {
    auto* strip = new ConstructionList(window, "TD_milistaun", 1.0f);
    strip->Rebuild();
    ASSERT_EQ(strip->GetIcons().size(), 15u);
    for (ImageWithNumb* icon : strip->GetIcons()) {
        EXPECT_EQ(icon->GetImageName(), "RawMaterial02");
        EXPECT_EQ(icon->GetNumber(), 5);
    }
    // The icons are kept apart from the strip's children, so the child count stays 0 with fifteen
    // icons present.
    EXPECT_EQ(strip->GetChildCount(), 0);
    // The ray does hit the strip; the tool tip is empty because no queued element lies behind the
    // icon, not because the pick missed.
    ASSERT_NE(strip->GetComponentAtRay(RayThrough(*strip->GetIcons()[3])), nullptr);
    EXPECT_TRUE(strip->GetToolTipLines().empty());
}

TEST_F(ConstructionQueueTest, TheThirdElementIsFinishedAfterTheTurnsOfAllThree) {
    C_MANTerritory& land = QueuedLand({2, 3, 4});
    // Ample credits keep a shortage of money out of the tool tips compared below.
    Player().AddCredits(100000.0f);
    // Both strips are cast to their common base, since the list in a range-for needs one element
    // type. The same checks then run on either kind.
    for (auto* strip : {static_cast<CConstructionStrip*>(new ConstructionList(window, "TD_milistaun", 1.0f)),
                        static_cast<CConstructionStrip*>(new ConstructionUnitList_LOT(window, "LOT_UC_milistauni", 0.6f))}) {
        strip->SetConstructionQueue(&land.GetUnitQueue());
        ASSERT_EQ(strip->GetIcons().size(), 3u);
        // The pick returns the strip, not the icon, and as a side effect stores the selection that
        // GetSelectedIndex and GetToolTipLines use.
        ASSERT_EQ(strip->GetComponentAtRay(RayThrough(*strip->GetIcons()[2])), strip);
        EXPECT_EQ(strip->GetSelectedIndex(), 2);
        // An element waits for those before it: 2 + 3 + 4 = 9 turns for index 2.
        EXPECT_EQ(strip->TurnsUntil(2), 9);
        const std::vector<std::string> lines = strip->GetToolTipLines();
        ASSERT_FALSE(lines.empty());
        // Index 2 is model 302, whose name is the loaded text 1302.
        EXPECT_EQ(lines[0], "Rifles") << strip->GetName();
        if (dynamic_cast<ConstructionUnitList_LOT*>(strip)) {
            EXPECT_EQ(lines.back(), "Turns 9");
        }
        // Every rebuild forgets the pick.
        strip->SetConstructionQueue(&land.GetUnitQueue());
        EXPECT_EQ(strip->GetSelectedItem(), nullptr);
        EXPECT_EQ(strip->GetSelectedIndex(), -1);
    }
}

TEST_F(ConstructionQueueTest, AFrontDearerThanTheCreditsStopsTheWholeQueueUnlessItIsInProgress) {
    C_MANTerritory& land = QueuedLand({2, 3});
    // Both elements cost 500, so the 100 credits set below cannot pay for the front.
    for (ConstructElem& element : Access::UnitQueue(land)) element.m_cost = 500.0f;
    // AddCredits takes a difference, so this brings the balance to exactly 100 whatever the
    // faction started with.
    Player().AddCredits(100.0f - Player().GetCredits());
    auto* strip = new ConstructionList(window, "UC_milistaun", 1.0f);
    strip->SetConstructionQueue(&land.GetUnitQueue());
    EXPECT_TRUE(strip->IsFrontWaitingForCredits());
    // The second icon gets the "_d" picture too, since an element behind a blocked front cannot go
    // on either.
    for (ImageWithNumb* icon : strip->GetIcons()) EXPECT_EQ(icon->GetImageName().substr(icon->GetImageName().size() - 2), "_d");
    ASSERT_EQ(strip->GetComponentAtRay(RayThrough(*strip->GetIcons()[1])), strip);
    std::vector<std::string> lines = strip->GetToolTipLines();
    EXPECT_TRUE(Contains(lines, "##3d9effMissing"));
    EXPECT_EQ(lines.back(), "##3d9eff  Credits");

    // Marks the front's model as paid, so its price no longer counts against the 100 credits.
    Access::SetPaidUnitType(land, 300);
    // Bound again so that the strip works out its state anew; this drops the pick, hence the
    // second ray.
    strip->SetConstructionQueue(&land.GetUnitQueue());
    EXPECT_FALSE(strip->IsFrontWaitingForCredits());
    ASSERT_EQ(strip->GetComponentAtRay(RayThrough(*strip->GetIcons()[1])), strip);
    EXPECT_FALSE(Contains(strip->GetToolTipLines(), "##3d9eff  Credits"));
}

TEST_F(ConstructionQueueTest, WithoutRawMaterialsInUseOnlyUnitsStopAskingForThem) {
    // Unit and building both ask for raw material 3, whose text is the "Copper" loaded above. For
    // a unit the entry is a flag, for a building an amount.
    TF_MANUnit* unit = CMANUnitDataManager::GetInstancePtr()->CreateMANUnitFixedDataRecord(300);
    unit->rawMaterials[3] = true;
    TF_MANBuilding* building = CMANBuildingManager::GetInstancePtr()->CreateMANBuildingFixedDataRecord(250 + 4);
    building->rawMaterials[3] = 2;
    const std::string copper = "##3d9eff  - Copper";
    struct Case {
        bool rule, unit, asked;
    };
    // One of the four cases drops the requirement: the rule is off and the subject is a unit. A
    // building keeps asking for copper with the rule off.
    for (const Case& c : {Case{true, true, true}, Case{false, true, false}, Case{true, false, true}, Case{false, false, true}}) {
        C_Config::GetInstancePtr()->USE_OF_RAW = c.rule;
        // A building is asked for by its kind, 4, although its record is stored under 254.
        const MissingRequirements missing = CollectMissingRequirements(c.unit, c.unit ? 300 : 4, nullptr);
        EXPECT_EQ(Contains(missing.rawMaterials, copper), c.asked) << c.rule << c.unit;
        std::vector<std::string> lines;
        AppendRequirementLines(lines, missing, false);
        // The "Raw" heading comes and goes with its entries, so an empty group leaves no heading
        // behind.
        EXPECT_EQ(Contains(lines, "##3d9eff  Raw"), c.asked);
    }
}

TEST_F(ConstructionQueueTest, DeletingAQueuedElementIsSentWithItsPositionAndTheQueueIsProcessedAgain) {
    // Alive before the queue is processed, so the exact comparison of ids further down also shows
    // that paying the front sent nothing.
    CCommandRecorder recorder;
    C_MANTerritory& land = QueuedLand({2, 3, 4});
    CFixedDataManager::GetInstancePtr()->GetUnitData(300)->value = 400;
    // Exactly 1000 credits, enough for the front's value of 400.
    Player().AddCredits(1000.0f - Player().GetCredits());
    land.ArmyConstructionControl(false);  // the front is paid
    ASSERT_EQ(land.GetPaidUnitType(), 300);
    // Taken after the payment, so the refund can be measured against it.
    const float paid = Player().GetCredits();
    // The click handler gets only the strip, so the manager is told beforehand which territory is
    // selected.
    Manager().OnSelectedTerritory(5);

    auto* strip = new ConstructionList(window, "TD_milistaun", 1.0f);
    strip->SetConstructionQueue(&land.GetUnitQueue());
    // This is the cost that the message carries and the sum that comes back when the paid front is
    // deleted.
    Access::UnitQueue(land)[0].m_cost = 400.0f;
    ASSERT_EQ(strip->GetComponentAtRay(RayThrough(*strip->GetIcons()[0])), strip);
    Functions().OnConstructionEntryClick(strip);

    ASSERT_EQ(recorder.Ids(), std::vector<int>{CCommandRecorder::kDeleteInList});
    CCommandRecorder::Message& message = recorder.Messages()[0];
    // Read in the order sent: territory 5, cost 400, position 0, then true for the unit list.
    EXPECT_EQ(message.NextInt(), 5);
    EXPECT_FLOAT_EQ(message.NextFloat(), 400.0f);
    EXPECT_EQ(message.NextInt(), 0);
    EXPECT_TRUE(message.NextBool());
    ASSERT_EQ(land.GetUnitQueue().size(), 2u);
    EXPECT_EQ(land.GetUnitQueue().front().m_kind, 301);
    // The paid front left: its price came back (the new front has no price to charge).
    EXPECT_FLOAT_EQ(Player().GetCredits(), paid + 400.0f);
    // The test does not bind the strip again here; the click itself brought it from three icons to
    // two.
    EXPECT_EQ(strip->GetIcons().size(), 2u);

    // The war ministry's queue deletes the same way.
    auto* global = new CArmiesGlobalQueue(window, "MW_units", 1.0f);
    Player().GetTerritories();
    global->SetQueues({&land.GetUnitQueue()});
    // Two elements are left, and icon 1 is the second, so this removal takes one from behind the
    // front.
    ASSERT_EQ(global->GetComponentAtRay(RayThrough(*global->GetStrips()[0]->GetIcons()[1])), global);
    EXPECT_TRUE(global->RemoveSelectedElement());
    ASSERT_EQ(recorder.Ids().size(), 2u);
    EXPECT_EQ(recorder.Ids()[1], CCommandRecorder::kDeleteInList);
    EXPECT_EQ(land.GetUnitQueue().size(), 1u);
}

TEST_F(ConstructionQueueTest, ASpiedTerritorysQueueIsNotTouched) {
    CCommandRecorder recorder;
    C_MANTerritory& land = QueuedLand({2});
    // The territory belongs to the player here, so the refusal below comes from this flag and not
    // from the owner.
    land.UpdatePlayerPresence(true);
    Manager().OnSelectedTerritory(5);
    auto* strip = new ConstructionList(window, "TD_milistaun", 1.0f);
    strip->SetConstructionQueue(&land.GetUnitQueue());
    ASSERT_EQ(strip->GetComponentAtRay(RayThrough(*strip->GetIcons()[0])), strip);
    Functions().OnConstructionEntryClick(strip);
    // A refusal must leave both sides alone: nothing is sent and the local queue keeps its
    // element.
    EXPECT_TRUE(recorder.Ids().empty());
    EXPECT_EQ(land.GetUnitQueue().size(), 1u);
}

TEST_F(ConstructionQueueTest, GlobalQueuesChainTheirStripsWithoutAGap) {
    C_MANTerritory& a = world.Territory(5, 1);
    C_MANTerritory& b = world.Territory(6, 1);
    C_MANTerritory& c = world.Territory(7, 1);
    for (int i = 0; i < 2; ++i) Access::QueueUnit(a, 300, 1, i);
    for (int i = 0; i < 3; ++i) Access::QueueUnit(c, 301, 1, i);
    auto* global = new CArmiesGlobalQueue(window, "MW_units", 1.0f);
    // The middle territory has nothing queued. It still gets a strip, so the strips keep the same
    // indexes as the queues passed in.
    global->SetQueues({&a.GetUnitQueue(), &b.GetUnitQueue(), &c.GetUnitQueue()});
    ASSERT_EQ(global->GetStrips().size(), 3u);
    EXPECT_TRUE(global->GetStrips()[1]->GetIcons().empty());
    const ConstructionList& first = *global->GetStrips()[0];
    const ConstructionList& third = *global->GetStrips()[2];
    // The third strip begins where the first ends: the empty one adds neither width nor a gap, and
    // the total is the width of the two filled strips.
    EXPECT_NEAR(third.GetIcons()[0]->GetPosition2D().x, first.GetIcons()[0]->GetPosition2D().x + first.GetWidth(), 1e-4f);
    EXPECT_NEAR(global->GetContentWidth(), first.GetWidth() + third.GetWidth(), 1e-4f);
}

TEST_F(ConstructionQueueTest, CardsTakeTheirTurnsAndUpkeepFromTheCost) {
    struct Case {
        int cost, turns, upkeep;
    };
    int model = 400;
    // The costs lie on both sides of a step in turns: 400 takes 1 and 410 takes 2, 1500 takes 3
    // and 1510 takes 4. The upkeep matches an eighth of the cost cut down, as 1500 / 8 = 187.5
    // gives 187.
    for (const Case& c : {Case{400, 1, 50}, Case{410, 2, 51}, Case{1500, 3, 187}, Case{1510, 4, 188}}) {
        TF_RTSUnit* record = CFixedDataManager::GetInstancePtr()->CreateUnitData(model);
        record->value = c.cost;
        // The record has to exist before the card builds its icon. Each case uses a new model
        // number, so no card sees the cost of an earlier case.
        FichaUnidad card(nullptr, "unidad", model++, {0.0f, 0.0f}, 1.0f);
        card.BuildIcon();
        EXPECT_EQ(card.GetTurns(), c.turns) << c.cost;
        EXPECT_EQ(card.GetMaintenance(), c.upkeep) << c.cost;
        EXPECT_FALSE(card.IsEnabled());  // until its list enables it
        EXPECT_NEAR(card.GetWidth(), 1.7f, 1e-5f);
    }
    FichaEdificio building(nullptr, "edificio", 3, {0.0f, 0.0f}, 1.0f);
    building.SetDefaultPicture(true);
    building.BuildIcon();
    EXPECT_STREQ(building.GetTextureName(), "Unit070");
    EXPECT_TRUE(building.IsEnabled());
}

TEST_F(ConstructionQueueTest, UnitCardListsShowTheirGroupAndNeverTheReservedModels) {
    struct Unit {
        int model, nation, type;
    };
    // Models 100, 101 and 167 share type 0, but 101 has another nation and 167 is held back.
    // Models 132, 133 and 68 are ships, of which 68 is held back. Models 102 and 103 have types
    // outside both groups asked for below.
    const Unit units[] = {{100, 1, 0}, {101, 2, 0}, {132, 2, 32}, {133, 1, 33}, {68, 1, 32}, {167, 1, 0},
                          {102, 1, 11}, {103, 1, 7}};
    for (const Unit& u : units) {
        TF_RTSUnit* record = CFixedDataManager::GetInstancePtr()->CreateUnitData(u.model);
        record->idnacion = u.nation;
        record->idtipo = u.type;
    }
    // Comes after the records, because the pools make their cards from them.
    Manager().CreateCardPools();
    // Fills a list of one kind and notes its models. The list is then removed, so its borrowed
    // cards are free for the next list.
    const auto shown = [&](int kind) {
        auto* list = new ListaFichas(window, "cards", 1, kind, 1.0f);
        list->Fill();
        std::vector<int> models;
        for (Component* item : list->GetItems()) models.push_back(dynamic_cast<FichaUnidad&>(*item).GetElementId());
        window->RemoveChild(list);
        return models;
    };
    EXPECT_EQ(shown(0), (std::vector<int>{100}));
    EXPECT_EQ(shown(8), (std::vector<int>{132, 133}));  // every nation's ships, never 68
    // A list gives its borrowed cards back before it goes.
    FichaUnidad* card = Manager().GetUnitCard(100);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->GetParent(), nullptr);
    EXPECT_FALSE(card->IsVisible());
    auto* list = new ListaFichas(window, "cards", 1, 0, 1.0f);
    list->Fill();
    // The list takes the pooled card itself and becomes its parent, so one card cannot stand in
    // two lists at a time.
    EXPECT_EQ(card->GetParent(), list);
    list->EnableCards({100});
    EXPECT_TRUE(card->IsEnabled());
    // Filling again while the cards are held must end with the card in this list, not lost to the
    // pool.
    list->Fill();
    EXPECT_EQ(card->GetParent(), list);
    window->RemoveChild(list);
    // The card is still readable after its list has gone, since it belongs to the manager's pool;
    // it is only without a parent.
    EXPECT_EQ(card->GetParent(), nullptr);
}

TEST_F(ConstructionQueueTest, BuildingIconsShowKindsBelowSeventeen) {
    auto* list = new CBuildingIconList(window, "TD_buildings", 1.0f);
    std::vector<int> counts(30, 0);
    // Kinds 3 and 11 are below the limit and 20 is above it, so two icons are expected from three
    // kinds present.
    counts[3] = counts[11] = counts[20] = 1;
    list->SetBuildingCounts(counts);
    ASSERT_EQ(list->GetItems().size(), 2u);
    EXPECT_EQ(dynamic_cast<PulsableIcon&>(*list->GetItems()[0]).GetTextureBase(), "Building003");
    EXPECT_EQ(dynamic_cast<PulsableIcon&>(*list->GetItems()[1]).GetTextureBase(), "Building011");
    // Two icon widths and 0.2 of spacing in total.
    EXPECT_NEAR(list->GetContentWidth(), 2.0f * list->GetItems()[0]->GetWidth() + 0.2f, 1e-5f);
}

TEST_F(ConstructionQueueTest, AnArmyIconShowsTheArmysLevelAsRanks) {
    auto army = world.Army(2, 10.0f, EMANArmyKind::Land, 2, 300);
    // Both units get 500 experience, so the expected ranks do not depend on how different levels
    // would be combined. Five rank icons result, three with the first picture and two with the
    // second.
    for (int i = 0; i < 2; ++i) army->GetUnit(i)->SetExperience(500.0f);
    CArmyIcon icon(nullptr, "Army", 300, army->GetIdArmy(), 1.0f, 1.0f);
    std::vector<std::string> names;
    for (Imagen3D* rank : icon.GetRankIcons()) names.push_back(rank->GetImageName());
    EXPECT_EQ(names, (std::vector<std::string>{"Rango_0201", "Rango_0201", "Rango_0201", "Rango_0202", "Rango_0202"}));
}

TEST_F(ConstructionQueueTest, TerritoryRowsWrapTheirArmiesAfterEight) {
    C_MANTerritory& land = world.Territory(5, 1);
    // Nine armies are one more than a row holds, the smallest number that needs a second row.
    for (int i = 0; i < 9; ++i) QueryWorld::Station(land, {world.Army(1, 1.0f, EMANArmyKind::Land, 1, 300)});
    QueryWorld::Station(land, {world.Army(2, 1.0f, EMANArmyKind::Land, 1, 300)});  // foreign: never shown
    auto* list = new CArmyIconList_LOT(window, "LOT_milistaun", 0.6f);
    list->SetPosition2D(1.0f, 2.0f);
    list->SetTerritory(&land);
    ASSERT_EQ(list->GetItems().size(), 9u);
    // Two rows of 0.65 each.
    EXPECT_NEAR(list->GetHeight(), 1.3f, 1e-5f);
    // Index 8 opens the second row: the x of item 0 again, and 0.65 lower, where y grows upwards.
    EXPECT_NEAR(list->GetItems()[8]->GetPosition2D().x, list->GetItems()[0]->GetPosition2D().x, 1e-4f);
    EXPECT_NEAR(list->GetItems()[8]->GetPosition2D().y, list->GetItems()[0]->GetPosition2D().y - 0.65f, 1e-4f);
}

}  // namespace
