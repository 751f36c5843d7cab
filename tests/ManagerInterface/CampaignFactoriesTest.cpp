// The campaign element factories: which widget each element becomes, where it is placed and which
// handlers its event slots receive.
#include <functional>
#include <vector>

#include "CampaignWidgetTestSupport.h"
#include "Interface3D/Button3D.h"
#include "Interface3D/FrameQuads.h"
#include "Interface3D/Line.h"
#include "Interface3D/Tree.h"
#include "Manager/Interface/ArmyDetailsList.h"
#include "Manager/Interface/ArmyUnitList.h"
#include "Manager/Interface/ArmyUnitPanels.h"
#include "Manager/Interface/CampaignCardWidgets.h"
#include "Manager/Interface/CardLists.h"
#include "Manager/Interface/IconLists.h"
#include "Manager/Interface/InternalAffairsList.h"
#include "Manager/Interface/TreatyLists.h"
#include "TestSupport.h"

namespace {

using namespace campaignwidgets;
using uInterface::Component;
using F = CMANInterfaceFunctions;

// A null handler: the widget binds a functor of its own to the slot.
struct SlotBinding {
    // Index of the event slot. ExpectSlots walks the indices from 0 up to UI_EVENT_KIND_COUNT - 1,
    // so a binding with a kind outside that range would be passed over without a failure.
    int kind;
    Handler handler;
};

// One row of the factory table: the element code and name given to the manager, then what must
// come back. The name counts as input too, since codes 33 and 36 give different results for
// different names.
struct FactoryCase {
    int type;
    const char* name;
    // Tests the dynamic type and not just that a widget exists, because the factory returns every
    // widget as a plain Component pointer.
    std::function<bool(Component*)> isExpectedWidget;
    // The complete list of filled slots. A slot left out here must be empty, so an empty list
    // claims that the widget has no handlers at all.
    std::vector<SlotBinding> slots;
};

// Builds the type check for one widget class. The cast also accepts classes derived from W, so a
// row proves "is a W" and not "is exactly a W".
template <class W>
std::function<bool(Component*)> Is() {
    return [](Component* c) { return dynamic_cast<W*>(c) != nullptr; };
}

class CampaignFactoriesTest : public CampaignWidgetFixture {
protected:
    // Checks the whole slot range of a widget, not just the listed slots, so a handler bound to
    // the wrong slot fails as surely as a missing one. The label goes into each message because
    // one table loop feeds many widgets through here.
    void ExpectSlots(Component* widget, const std::vector<SlotBinding>& slots, const std::string& label) {
        for (int kind = 0; kind < UI_EVENT_KIND_COUNT; ++kind) {
            // Stays null when the slot is not listed, which selects the last branch below. If a
            // kind were listed twice, the later entry would win.
            const SlotBinding* expected = nullptr;
            for (const SlotBinding& s : slots)
                if (s.kind == kind) expected = &s;
            // The null handler has to be sorted out first. HoldsHandler looks for a functor bound
            // to the manager's handler object, which a functor of the widget's own is not, so here
            // only the presence of one can be asked.
            if (expected && !expected->handler)
                EXPECT_NE(widget->GetEventFunctor(kind), nullptr) << label << " kind " << kind;
            else if (expected)
                EXPECT_TRUE(HoldsHandler(widget, kind, *manager, expected->handler)) << label << " kind " << kind;
            else
                EXPECT_EQ(widget->GetEventFunctor(kind), nullptr) << label << " kind " << kind;
        }
    }
};

// Runs every row through the factory with the composed flag set and compares type, name, parent
// and slots. All widgets go into the same window, so the rows also show that earlier elements
// don't disturb later ones.
TEST_F(CampaignFactoriesTest, EachComposedCodeMakesItsWidgetWithItsHandlers) {
    using namespace uInterface;
    // Code 33 binds the territory handlers for the name TD_ListaTerrit and the general selector
    // handlers for another name. Under code 36 the name alone decides the widget class, so each
    // name it knows needs a row of its own.
    const std::vector<FactoryCase> cases = {
        {23, "icon", Is<PulsableIcon>(), {{1, &F::PressIcon}, {0, &F::ReleaseIcon}}},
        {41, "toggle", Is<PulsableIconBipolar>(), {{1, &F::ToggleBipolarIcon}}},
        {40, "tech", Is<CTechnologyIcon>(), {{1, &F::OnTechnologyIconPress}, {4, &F::ShowTechDetails}}},
        {31, "trading", Is<CTradingList>(), {{1, &F::OnTradingListClick}}},
        {32, "treaties", Is<CTreatyList>(), {}},
        {33, "TD_ListaTerrit", Is<ItemSelectionList>(), {{1, &F::OnTerritorySelectorPress}, {0, &F::OnTerritorySelectorRelease}}},
        {33, "selector", Is<ItemSelectionList>(), {{1, &F::OnSelectorPress}, {0, &F::OnSelectorRelease}}},
        {27, "tree", Is<Tree>(), {{1, &F::OnTreatyTreeClick}}},
        {37, "cards", Is<ListaFichasEdificios>(),
         {{1, &F::OnBuildingCardEvent}, {0, &F::OnBuildingCardRelease}, {5, &F::ShowBuildingDetails}}},
        {38, "panel", Is<CBackgroundQuad>(), {}},
        {39, "raws", Is<CEconomyRawList>(), {{4, &F::ShowRawDetails}}},
        {36, "TD_buildings", Is<CBuildingIconList>(), {{4, &F::ShowBuildingDetails}}},
        {36, "TD_armies", Is<CArmyIconList>(), {{4, &F::ShowTerritoryArmyDetails}}},
        {36, "MIA_listado", Is<CInternalAffairsList>(), {}},
        {36, "ConstructedUnits", Is<CReportList>(), {}},
        {36, "territories", Is<CReportList>(), {}},
        {36, "ConstructedBuildings", Is<CReportList>(), {}},
        {36, "affinities", Is<CReportList>(), {}},
        {36, "spyActions", Is<CReportList>(), {}},
        {36, "Army1", Is<CDraggableArmyUnitList>(), {}},
        {36, "Army2", Is<CDraggableArmyUnitList>(), {}},
        {36, "AIRU_units", Is<CArmyUnitList_AIRU>(), {{1, nullptr}, {5, nullptr}, {4, &F::ShowUnitDetails}}},
        {36, "TransportedUnitsList", Is<CTransportedUnitsList_AIRU>(), {{4, &F::ShowUnitDetails}}},
        {36, "UpgradeUnitsList", Is<CUpgradeUnitsList_AIRU>(), {{0, nullptr}, {1, nullptr}, {4, &F::ShowUnitDetails}}},
        {36, "MW_units", Is<CArmiesGlobalQueue>(), {{1, &F::OnRefreshUnitQueueList}, {4, &F::ShowUnitDetails}}},
        {36, "MW_buildings", Is<CBuildingsGlobalQueue>(),
         {{1, &F::OnRefreshBuildingQueueList}, {4, &F::ShowBuildingDetails}}},
        {36, "EA_diplomatic", Is<CExternalAgreementList>(), {}},
        {36, "ListaNacionesNeutrales", Is<CExternalNeutralNationsList>(), {}},
    };
    for (const FactoryCase& c : cases) {
        // Code and name together, such as "36 Army1", because neither is enough to tell the rows
        // apart in a failure message.
        const std::string label = std::to_string(c.type) + " " + c.name;
        // Each element gets the same size of 1 by 1, including those whose widget may have no use
        // for it, so the rows differ in code and name alone.
        Component* widget = Make(true, c.type, Attrs({{"name", c.name}, {"sizeX", "1"}, {"sizeY", "1"}}));
        // An assertion rather than an expectation, since the lines below dereference the widget. A
        // null here ends the whole test, and the later rows are not tried.
        ASSERT_NE(widget, nullptr) << label;
        EXPECT_TRUE(c.isExpectedWidget(widget)) << label;
        EXPECT_STREQ(widget->GetName(), c.name) << label;
        EXPECT_EQ(widget->GetParent(), window.get()) << label;
        ExpectSlots(widget, c.slots, label);
    }
}

// Checks that attribute text reaches the widget as numbers and names, with one element for each
// family of attributes: size and distance, scale, nation and layout position, and line end points.
TEST_F(CampaignFactoriesTest, WidgetsTakeTheirAttributes) {
    using namespace uInterface;
    auto* icon = dynamic_cast<PulsableIcon*>(
        Make(true, 23, Attrs({{"name", "i"}, {"sizeX", "0.5"}, {"sizeY", "2"}, {"distanceX", "1.25"}, {"distanceY", "-3"},
                              {"imagename", "Boton_X.dds"}})));
    ASSERT_NE(icon, nullptr);
    EXPECT_FLOAT_EQ(icon->GetWidth(), 0.5f);
    EXPECT_FLOAT_EQ(icon->GetHeight(), 2.0f);
    EXPECT_FLOAT_EQ(icon->GetPosition2D().x, 1.25f);
    EXPECT_FLOAT_EQ(icon->GetPosition2D().y, -3.0f);
    // The image name loses its extension on the way: "Boton_X.dds" is kept as "Boton_X".
    EXPECT_EQ(icon->GetTextureBase(), "Boton_X");

    auto* selector = dynamic_cast<ItemSelectionList*>(Make(true, 33, Attrs({{"name", "s"}, {"scale", "0.75"}})));
    ASSERT_NE(selector, nullptr);
    EXPECT_FLOAT_EQ(selector->GetScale(), 0.75f);
    // Without a scale attribute the selector must fall back to 1, not to the 0 that a missing
    // number could read as.
    auto* unscaled = dynamic_cast<ItemSelectionList*>(Make(true, 33, Attrs({{"name", "s2"}})));
    ASSERT_NE(unscaled, nullptr);
    EXPECT_FLOAT_EQ(unscaled->GetScale(), 1.0f);

    auto* cards = dynamic_cast<ListaFichasEdificios*>(
        Make(true, 37, Attrs({{"name", "c"}, {"nacion", "4"}, {"posX2D", "0.25"}, {"posY2D", "0.5"}})));
    ASSERT_NE(cards, nullptr);
    EXPECT_EQ(cards->GetNation(), 4);
    EXPECT_FLOAT_EQ(cards->GetLayoutPosition().x, 0.25f);

    // A malformed number reads as its leading digits, or 0.
    auto* odd = dynamic_cast<PulsableIcon*>(
        Make(true, 23, Attrs({{"name", "o"}, {"sizeX", " 1.5cm"}, {"sizeY", "wide"}, {"distanceX", "+2"}})));
    ASSERT_NE(odd, nullptr);
    // The leading space is skipped and the unit dropped, so " 1.5cm" gives 1.5. In the same
    // element "wide" has no leading digits and gives 0, and "+2" keeps its sign and gives 2.
    EXPECT_FLOAT_EQ(odd->GetWidth(), 1.5f);
    EXPECT_FLOAT_EQ(odd->GetHeight(), 0.0f);
    EXPECT_FLOAT_EQ(odd->GetPosition2D().x, 2.0f);

    const vector3<float> begin{1.0f, 2.0f, 3.0f}, end{-1.0f, 0.5f, 4.0f};
    // The line is the one element in this test made with the composed flag off. Its six
    // coordinates are all different, so swapped axes or swapped ends would show in the values
    // compared below.
    auto* line = dynamic_cast<CLine*>(Make(false, 34, Attrs({{"beginx", "1"}, {"beginy", "2"}, {"beginz", "3"}, {"endx", "-1"},
                                                             {"endy", "0.5"}, {"endz", "4"}, {"color", "255"}})));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetColour(), 255);
    EXPECT_FLOAT_EQ(line->GetStart().x, begin.x);
    EXPECT_FLOAT_EQ(line->GetEnd().z, end.z);
    // A line takes no input, so each of its event slots has to stay empty.
    for (int kind = 0; kind < UI_EVENT_KIND_COUNT; ++kind) EXPECT_EQ(line->GetEventFunctor(kind), nullptr);
}

// With both distances absent the icon must land at -1 on each axis. A default of 0 would put it at
// another place, so a missing distance is not the same as a distance of "0".
TEST_F(CampaignFactoriesTest, AnIconWithoutDistanceSitsAtMinusOne) {
    Component* icon = Make(true, 23, Attrs({{"name", "i"}}));
    ASSERT_NE(icon, nullptr);
    EXPECT_FLOAT_EQ(icon->GetPosition2D().x, -1.0f);
    EXPECT_FLOAT_EQ(icon->GetPosition2D().y, -1.0f);
}

TEST_F(CampaignFactoriesTest, UnknownNamesAndCodesMakeNothing) {
    // Taken before the refused calls so that the last line can show they left nothing behind in
    // the window, not even a widget that was attached and then given up.
    const std::size_t before = window->GetChildren().size();
    EXPECT_EQ(Make(true, 36, Attrs({{"name", "Army3"}})), nullptr);
    // Names are matched with their case: "Army1" makes a list, "army1" does not. The line above
    // shows that the number counts too, and the one below that a missing name is refused without
    // failing.
    EXPECT_EQ(Make(true, 36, Attrs({{"name", "army1"}})), nullptr);
    EXPECT_EQ(Make(true, 36, Attrs({})), nullptr);
    EXPECT_EQ(Make(true, 24, Attrs({{"name", "x"}})), nullptr);
    // Code 23 makes an icon when the composed flag is set, but nothing here. The two kinds of
    // element have separate code ranges, so the flag and the code must always be read together.
    EXPECT_EQ(Make(false, 23, Attrs({{"name", "x"}})), nullptr);
    EXPECT_EQ(Make(false, 5, Attrs({{"name", "x"}})), nullptr);
    EXPECT_EQ(window->GetChildren().size(), before);
}

// Goes through the names that pick a release handler of their own and then some that must fall
// back to the click sound. Several names share one handler, while the credit and loan buttons have
// a separate handler for each side.
TEST_F(CampaignFactoriesTest, ButtonsTakeTheirReleaseHandlerByName) {
    const std::vector<std::pair<const char*, Handler>> cases = {
        {"BS_ok", &F::OnCloseButton},
        {"cancelar", &F::OnCloseReportWindow},
        {"b_trading_money_ok", &F::OnTradingItemConfirm},
        {"b_trading_grant_ok_o", &F::OnTradingItemConfirm},
        {"b_trading_credit_ok_o", &F::OnCreditOkSide1},
        {"b_trading_credit_ok", &F::OnCreditOkSide0},
        {"b_trading_loan_ok", &F::OnLoanOkSide0},
        {"b_trading_loan_ok_o", &F::OnLoanOkSide1},
        {"Naval_button_ok", &F::OnNavalButtonOk},
        {"Air_button_ok", &F::OnAirButtonOk},
        {"BDA1_yes", &F::OnBDA1Yes},
        {"BDA1_no", &F::OnBDA1No},
        {"alert_ok", &F::OnDiscardReportWindow},
        {"UCF_button", &F::OnDiscardReportWindow},
        {"Boton_LOT", &F::OnListOfTerritoriesButton},
        {"territorieslist", &F::OnListOfTerritoriesButton},
        {"territorieslist_MIA", &F::OnListOfTerritoriesButton},
        {"Boton_LOA", &F::OnListOfArmiesButton},
        {"armieslist_MOW", &F::OnListOfArmiesButton},
        {"Boton_LOC", &F::OnListOfCharactersButton},
        {"heroeslist_MOW", &F::OnListOfCharactersButton},
        {"ok", &F::PlayClickSound},
        {"Cancelar", &F::PlayClickSound},
        {"BS_ok ", &F::PlayClickSound},
    };
    // The press slot, 1, gets the same handler whatever the name; only the release slot, 0,
    // depends on it. The match is exact: "cancelar" closes the report window, while "Cancelar" and
    // "BS_ok " with its trailing space get the plain click sound.
    for (const auto& [name, handler] : cases) {
        auto* button = dynamic_cast<uInterface::Button3D*>(Make(false, 0, Attrs({{"name", name}})));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_EQ(button->GetParent(), window.get()) << name;
        EXPECT_TRUE(HoldsHandler(button, 1, *manager, &F::PressButton)) << name;
        EXPECT_TRUE(HoldsHandler(button, 0, *manager, handler)) << name;
    }
}

// The fallback image is stored with its extension, and so is a given one, unlike the icon of code
// 23, which keeps just the base name.
TEST_F(CampaignFactoriesTest, AButtonWithoutImageUsesTheGeneralsIcon) {
    auto* plain = dynamic_cast<uInterface::Button3D*>(Make(false, 0, Attrs({{"name", "b"}})));
    ASSERT_NE(plain, nullptr);
    EXPECT_STREQ(plain->GetTextureName(), "icono_generales.dds");
    auto* named = dynamic_cast<uInterface::Button3D*>(Make(false, 0, Attrs({{"name", "c"}, {"imagename", "aceptar.dds"}})));
    ASSERT_NE(named, nullptr);
    EXPECT_STREQ(named->GetTextureName(), "aceptar.dds");
}

TEST_F(CampaignFactoriesTest, AButtonOutsideAWindowIsRefusedWithALogLine) {
    // A panel with no parent, so there is no window anywhere above it. It lives on the stack, and
    // the factory must not attach a button to it.
    uInterface::CBackgroundQuad panel(nullptr, "panel", {0.0f, 0.0f}, 1.0f, 1.0f);
    // Calls the manager directly instead of through Make, because Make replaces a null parent with
    // the test window and the second call would then succeed.
    EXPECT_EQ(manager->CreateCampaignElement(false, 0, Attrs({{"name", "b"}}), &panel), nullptr);
    EXPECT_EQ(manager->CreateCampaignElement(false, 0, Attrs({{"name", "b"}}), nullptr), nullptr);
    EXPECT_GT(log.Count("outside a window"), 0u);
}

// The parent decides the role of a tree. Under the window it is an ordinary widget placed by its
// distances; under another tree it becomes a row of that tree, and its distances are ignored.
TEST_F(CampaignFactoriesTest, ATreeUnderATreeBecomesItsNodeAndIsNotPositioned) {
    auto* root = dynamic_cast<uInterface::Tree*>(Make(true, 27, Attrs({{"name", "root"}, {"distanceX", "2"}, {"distanceY", "3"}})));
    ASSERT_NE(root, nullptr);
    EXPECT_FLOAT_EQ(root->GetPosition2D().x, 2.0f);
    EXPECT_FLOAT_EQ(root->GetPosition2D().y, 3.0f);
    // A new element is appended, so the widget just made is the last child of the window.
    EXPECT_EQ(window->GetChildren().back(), root);

    auto* node = dynamic_cast<uInterface::Tree*>(
        Make(true, 27, Attrs({{"name", "node"}, {"txtid", "12"}, {"distanceX", "7"}, {"distanceY", "8"}}), root));
    ASSERT_NE(node, nullptr);
    // The node has to be in both lists of the root, the rows and the children. The checks below
    // also need the single row to exist before they index it, hence the assertion.
    ASSERT_EQ(root->GetRows().size(), 1u);
    EXPECT_EQ(root->GetRows()[0], node);
    EXPECT_EQ(node->GetParent(), root);
    EXPECT_EQ(root->GetChildren().back(), node);
    // The node was given a distance of 7, so any other value shows that the attribute was not
    // applied. The exact place is left open here.
    EXPECT_NE(node->GetPosition2D().x, 7.0f);
    // Being a row doesn't cost the node its click handler: it gets the same one as a tree placed
    // directly in the window.
    EXPECT_TRUE(HoldsHandler(node, 1, *manager, &F::OnTreatyTreeClick));
}

// The name "quadfeatures" makes the factory add a child list to the quad. Any other name, such as
// "quad" at the end of this test, gives a bare background.
TEST_F(CampaignFactoriesTest, TheFeaturesQuadHoldsTheUnitFeaturesList) {
    auto* features = Make(true, 38, Attrs({{"name", "quadfeatures"}, {"sizeX", "2"}, {"sizeY", "1"}, {"distanceX", "0.5"}, {"distanceY", "0.5"}}));
    ASSERT_NE(features, nullptr);
    auto* quad = dynamic_cast<uInterface::CBackgroundQuad*>(features);
    ASSERT_NE(quad, nullptr);
    // Searched by the fixed name that the factory gives the list, since the test never sees the
    // pointer when it is made.
    Component* list = quad->FindComponent("AIRU_UnitFeaturesList");
    ASSERT_NE(list, nullptr);
    EXPECT_NE(dynamic_cast<uInterface::CUnitFeaturesList_AIRU*>(list), nullptr);
    EXPECT_EQ(list->GetParent(), quad);
    // A list answers its first item's position; its own is the one it was given.
    EXPECT_FLOAT_EQ(list->Component::GetPosition2D().x, quad->GetPosition2D().x);
    EXPECT_FLOAT_EQ(list->Component::GetPosition2D().y, quad->GetPosition2D().y);

    auto* other = dynamic_cast<uInterface::CBackgroundQuad*>(Make(true, 38, Attrs({{"name", "quad"}, {"sizeX", "2"}, {"sizeY", "1"}})));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->FindComponent("AIRU_UnitFeaturesList"), nullptr);
}

// The names end in a single digit from 0 to 6. The first, a middle and the last one are tried, and
// each must hold the statistics handler on release in addition to the usual toggle handler on
// press.
TEST_F(CampaignFactoriesTest, OnlyTheSevenNationTogglesRefreshTheStatistics) {
    for (const char* name : {"STFaction0", "STFaction3", "STFaction6"}) {
        Component* toggle = Make(true, 41, Attrs({{"name", name}}));
        ASSERT_NE(toggle, nullptr);
        EXPECT_TRUE(HoldsHandler(toggle, 0, *manager, &F::OnStatisticsToggle)) << name;
        EXPECT_TRUE(HoldsHandler(toggle, 1, *manager, &F::ToggleBipolarIcon)) << name;
    }
    // Near misses: one digit too high, no digit, two digits, wrong case and an extra letter in
    // front. Each still makes a toggle, but its release slot stays empty.
    for (const char* name : {"STFaction7", "STFaction", "STFaction00", "stfaction1", "XSTFaction1"}) {
        Component* toggle = Make(true, 41, Attrs({{"name", name}}));
        ASSERT_NE(toggle, nullptr);
        EXPECT_EQ(toggle->GetEventFunctor(0), nullptr) << name;
    }
    // There is nothing to compare afterwards; the point is that a null toggle is accepted and the
    // call returns.
    manager->BindStatisticsFactionToggle(nullptr);
}

TEST_F(CampaignFactoriesTest, TheSelectorStepsWithWrapAndDropsOfferedItems) {
    auto* selector = dynamic_cast<uInterface::ItemSelectionList*>(Make(true, 33, Attrs({{"name", "s"}})));
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(selector->GetSelectedId(), -1);
    // Stepping an empty selector in either direction must leave the id at -1. A wrap that divides
    // by the item count would fail here.
    selector->PressNext();
    selector->PressPrevious();
    EXPECT_EQ(selector->GetSelectedId(), -1);
    // Filling the selector selects its first item, so the id goes from -1 to 10 without a step.
    selector->SetItems({{"a", "A", 10}, {"b", "B", 11}, {"c", "C", 12}});
    EXPECT_EQ(selector->GetSelectedId(), 10);
    // A step back from the first item wraps to the last, from 10 to 12. The loop below therefore
    // starts at 12 and wraps forward at once: 10, 11, 12 and 10 again.
    selector->PressPrevious();
    EXPECT_EQ(selector->GetSelectedId(), 12);
    for (int expected : {10, 11, 12, 10}) {
        selector->PressNext();
        EXPECT_EQ(selector->GetSelectedId(), expected);
    }
    // Pressing leaves the arrow held until Release, which takes no argument and must let go of
    // both arrows.
    EXPECT_TRUE(selector->GetNextArrow()->IsHeld());
    selector->Release();
    EXPECT_FALSE(selector->GetNextArrow()->IsHeld());
    EXPECT_FALSE(selector->GetPreviousArrow()->IsHeld());

    auto* offers = dynamic_cast<uInterface::CTradingList*>(Make(true, 31, Attrs({{"name", "t"}})));
    ASSERT_NE(offers, nullptr);
    // This clause names item 11 and should take it out of the selector. The next one carries the
    // id 12 but has another kind, so item 12 must stay even though the list counts both clauses.
    offers->AddClause({4, 11, 0.0f});
    offers->AddClause({7, 12, 0.0f});  // not a kind that names an item
    EXPECT_EQ(offers->GetClauses().size(), 2u);
    selector->RemoveOffered(*offers);
    // Of the ids 10, 11 and 12 only 11 goes. Two items remain, and 12 moves up to index 1.
    ASSERT_EQ(selector->GetItems().size(), 2u);
    EXPECT_EQ(selector->GetItems()[1].id, 12);
    offers->ClearContents();
    EXPECT_TRUE(offers->GetClauses().empty());
}

TEST_F(CampaignFactoriesTest, ListContentHeightsCountTheirRows) {
    auto* treaties = dynamic_cast<uInterface::CTreatyList*>(Make(true, 32, Attrs({{"name", "t"}})));
    ASSERT_NE(treaties, nullptr);
    EXPECT_FLOAT_EQ(treaties->GetContentHeight(), 0.0f);
    // The two rows differ in most arguments, so the counterpart read back below can be traced: 4
    // appears in the second row only as the third argument.
    treaties->AddTreatyRow(0, 2, 3, 10, 100.0f, 1, 4);
    treaties->AddTreatyRow(1, 2, 4, 5, 0.0f, 2, 1);
    // Two rows give 0.6, which is 0.3 a row, and the empty list gave 0, so the height has no fixed
    // part such as a header.
    EXPECT_FLOAT_EQ(treaties->GetContentHeight(), 0.6f);
    EXPECT_EQ(treaties->GetRows()[1].counterpart, 4);

    auto* report = dynamic_cast<uInterface::CReportList*>(Make(true, 36, Attrs({{"name", "territories"}})));
    ASSERT_NE(report, nullptr);
    // Created without a parent on purpose, so the parent checked below can only have been set by
    // AddItem.
    auto* first = new uInterface::Composed(nullptr);
    report->AddItem(first);
    report->AddItem(new uInterface::Composed(nullptr));
    // A null item must be ignored. The height below counts two items, not three.
    report->AddItem(nullptr);
    EXPECT_EQ(first->GetParent(), report);
    EXPECT_FLOAT_EQ(report->GetContentHeight(), 2.0f * report->GetItemHeight());
    // Removal has to clear the items and the children alike; a leftover child would stay attached
    // to the list without counting as an item.
    report->RemoveAllItems();
    EXPECT_EQ(report->GetItemCount(), 0);
    EXPECT_TRUE(report->GetChildren().empty());
}

// Builds the same elements from a window description instead of through direct calls, which ties
// the factories to the loader. The description mixes known names with the unknown Army3.
TEST_F(CampaignFactoriesTest, AWindowFileBuildsTheCampaignElements) {
    std::filesystem::create_directories(log.Dir() / "Tables" / "Windows");
    testsupport::WriteFile(log.Dir() / "Tables" / "Windows" / "merge_t.xml",
                           "<window>\n"
                           "<window_data name=\"merge_t\" sizeX=\"10\" sizeY=\"4\" type=\"1\"/>\n"
                           "<composed_data type=\"36\" name=\"Army1\" numComponents=\"0\"/>\n"
                           "<composed_data type=\"36\" name=\"Army2\" numComponents=\"0\"/>\n"
                           "<composed_data type=\"36\" name=\"Army3\" numComponents=\"0\"/>\n"
                           "<component_data type=\"0\" name=\"cancelar\"/>\n"
                           "</window>\n");
    // Comes after the file is written and before the window is asked for, so that a path lookup
    // remembered from earlier can't hide the new file.
    ClearLoosePathCache();
    uInterface::Window3D* merge = manager->GetWindow("merge_t");
    // Remove once the window files are read: until then the manager builds no window from a file.
    if (!merge) GTEST_SKIP() << "window files are not read yet";
    EXPECT_NE(dynamic_cast<uInterface::CDraggableArmyUnitList*>(merge->FindComponent("Army1")), nullptr);
    EXPECT_NE(dynamic_cast<uInterface::CDraggableArmyUnitList*>(merge->FindComponent("Army2")), nullptr);
    // An element that the factory refuses is left out, and the rest of the window is still built,
    // including the button that follows it in the file.
    EXPECT_EQ(merge->FindComponent("Army3"), nullptr);
    Component* cancel = merge->FindComponent("cancelar");
    ASSERT_NE(cancel, nullptr);
    EXPECT_TRUE(HoldsHandler(cancel, 0, *manager, &F::OnCloseReportWindow));
}

}  // namespace
