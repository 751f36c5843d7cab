// The shipped territory window read from its recipe and shown for a territory of the player over
// the recording device and the fixed camera: where its cards, queues and selector land on the
// screen, and what a click on a card orders.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "Comun/FixedDataManager.h"
#include "Comun/Texto.h"
#include "Interface3D/Flap3D.h"
#include "Interface3D/FlapGroup3D.h"
#include "Interface3D/ScrollBar3D.h"
#include "Interface3D/Text3D.h"
#include "Interface3D/Variable.h"
#include "Manager/Interface/CardLists.h"
#include "Manager/Interface/ConstructionQueue.h"
#include "Manager/Interface/TerritoryDetailsWindow.h"
#include "Manager/MANBuildingManager.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANGlobeTerritories.h"
#include "Manager/MANUnitDataManager.h"
#include "Manager/Tables/BuildingFixedData.h"
#include "Manager/Tables/TerritoryData.h"
#include "ShippedWindowSupport.h"

namespace territorywindowtest {

using uInterface::Component;
using uInterface::Window3D;

constexpr int kPlayer = 3;
constexpr int kTerritory = 156;
constexpr int kFirstModel = 300;
constexpr int kInfantryModels = 14;  // more than one row of cards
constexpr int kShipsPerNation = 40;
constexpr char kTexts[] =
    "TXT10440 = \"Plains\"\nTXT10441 = \"Scrubland\"\nTXT10442 = \"Mountains\"\nTXT10240 = \"Total potential\"\n"
    "TXT20156 = \"Brandenburg\"\nTXT20157 = \"Pomerania\"\n"
    "TXT14000 = \"Turns: \"\nTXT14001 = \"Cost: \"\nTXT14002 = \"Upkeep: \"\n";

using shippedwindow::Rect;

class TerritoryWindowTest : public shippedwindow::ShippedWindowFixture {
protected:
    void SetUp() override {
        ShippedWindowFixture::SetUp();
        // The game's texts after the test's own (the first of an id holds): the tab captions are
        // measured as the player reads them.
        const std::string texts = std::string(kTexts, sizeof kTexts - 1) +
                                  testsupport::ReadFile(std::filesystem::path(ZRHAB_SOURCE_DIR) / "data/Textos.txt");
        CTexto::GetInstancePtr()->LoadBuffer(texts.data(), texts.size());
        MakeFactions({2, kPlayer}, kPlayer);
        CFixedDataManager* units = CFixedDataManager::GetInstancePtr();
        for (int i = 0; i < kInfantryModels + 1; ++i) {
            const int model = kFirstModel + i;
            TF_RTSUnit* record = units->CreateUnitData(model);
            record->idnacion = kPlayer;
            record->idtipo = i < kInfantryModels ? 0 : 23;  // the last one a tank
            record->value = 400.0f;
            CMANUnitDataManager::GetInstancePtr()->CreateMANUnitFixedDataRecord(model);
        }
        // Ships of both nations, more than the page holds at the list's scale.
        for (int i = 0; i < kShipsPerNation; ++i)
            for (int nation : {2, kPlayer}) {
                TF_RTSUnit* ship = units->CreateUnitData(nation * 100 + 40 + i);
                ship->idnacion = nation;
                ship->idtipo = 32;
                ship->value = 1500.0f;
            }
        for (int kind = 0; kind < 16; ++kind) {
            TF_MANBuilding* record = CMANBuildingManager::GetInstancePtr()->CreateMANBuildingFixedDataRecord(TF_MANBuilding::kFirstId + kind);
            record->cost = 300;
            record->turns = 2;
        }
        land = &world.Territory(kTerritory, kPlayer);
        auto* data = const_cast<TF_MANTerritory*>(land->GetData());
        data->idTxtName = 20156;
        data->orography = OROGRAPHY_MONTANAS;
        Player()->AddTerritory(land);
        Player()->AddCredits(100000.0f);
        CMANGlobeTerritories::GetInstancePtr()->SelectTerritory(kTerritory);
        Manager().RegisterWindowVariables();
        Manager().CreateCardPools();
        window = LoadShippedWindow("Details.txt", "TerritoryDetails");
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(ShowUntilOpen(*window));
    }
    void TearDown() override {
        CMANTerritoryDetailsWindow::Reset();
        CTexto::GetInstancePtr()->Clear();
        ShippedWindowFixture::TearDown();
    }

    CMANFaction* Player() { return CMANFactionManager::GetInstancePtr()->GetFaction(kPlayer); }

    template <class T>
    T* Find(const char* name) {
        return dynamic_cast<T*>(window->FindComponent(name));
    }
    // The main tab of that name made current and the window refreshed, as a click on its header does.
    void OpenTab(const char* group, const char* tab) {
        auto* tabs = Find<uInterface::FlapGroup3D>(group);
        ASSERT_NE(tabs, nullptr) << group;
        auto* page = dynamic_cast<uInterface::Flap3D*>(tabs->FindComponent(tab));
        ASSERT_NE(page, nullptr) << tab;
        tabs->SetCurrentTab(page);
        CMANTerritoryDetailsWindow::Refresh(window);
        window->Update();
    }
    // The page of the group's current tab.
    Component* PageOf(const char* group) {
        auto* tabs = Find<uInterface::FlapGroup3D>(group);
        return tabs && tabs->GetCurrentTab() ? tabs->GetCurrentTab()->GetPageInterior() : nullptr;
    }
    // Whether the component's screen box lies inside the other's (both told when it does not).
    ::testing::AssertionResult Inside(Component& inner, Component& outer) {
        const Rect a = ScreenBox(inner), b = ScreenBox(outer);
        if (b.Contains(a)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << inner.GetName() << " " << a.x0 << "," << a.y0 << " - " << a.x1 << ","
                                             << a.y1 << " outside " << outer.GetName() << " " << b.x0 << "," << b.y0
                                             << " - " << b.x1 << "," << b.y1;
    }
    void Click(const Rect& at) {
        const LPARAM point = MAKELPARAM(static_cast<WORD>(at.CentreX()), static_cast<WORD>(at.CentreY()));
        Manager().HandleWindowMessage(nullptr, WM_LBUTTONDOWN, MK_LBUTTON, point);
        Manager().HandleWindowMessage(nullptr, WM_LBUTTONUP, 0, point);
    }
    // The names of the strip's icons' pictures with their numbers.
    static std::vector<std::string> Shown(const uInterface::CConstructionStrip& strip) {
        std::vector<std::string> shown;
        for (const uInterface::ImageWithNumb* icon : strip.GetIcons())
            shown.push_back(icon->GetImageName() + ":" + std::to_string(icon->GetNumber()));
        return shown;
    }

    C_MANTerritory* land = nullptr;
    Window3D* window = nullptr;
};

TEST_F(TerritoryWindowTest, UnitCardsLieOnTheirPageInRowsAndAClickQueuesTheUnit) {
    OpenTab("GrupoTabsPpal", "TabUC");
    auto* kinds = Find<uInterface::FlapGroup3D>("GrupoTabs2");
    ASSERT_NE(kinds, nullptr);
    auto* infantry = dynamic_cast<uInterface::Flap3D*>(kinds->FindComponent("Tab0"));
    ASSERT_NE(infantry, nullptr);
    auto* cards = dynamic_cast<uInterface::ListaFichas*>(infantry->FindComponent("milistafichas"));
    ASSERT_NE(cards, nullptr);
    ASSERT_EQ(cards->GetItems().size(), static_cast<std::size_t>(kInfantryModels));
    std::vector<Rect> boxes;
    for (Component* card : cards->GetItems()) boxes.push_back(ScreenBox(*card));
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(Inside(*cards->GetItems()[i], *infantry->GetPageInterior()));
        const std::size_t perRow = static_cast<std::size_t>(cards->GetCardsPerRow());
        const std::size_t row = i / perRow, column = i % perRow;
        EXPECT_NEAR(boxes[i].y0, boxes[row * perRow].y0, 1);
        EXPECT_NEAR(boxes[i].x0, boxes[column].x0, 1);
        if (row > 0) {
            EXPECT_GT(boxes[i].y0, boxes[column].y1);
        }
        if (column > 0) {
            EXPECT_GT(boxes[i].x0, boxes[i - 1].x1);
        }
    }
    // Every card of the infantry is buildable there: enabled, and its tool-tip tells the figures.
    auto* first = dynamic_cast<uInterface::FichaUnidad*>(cards->GetItems().front());
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->IsEnabled());

    Click(boxes[1]);
    ASSERT_EQ(land->GetUnitQueue().size(), 1u);
    EXPECT_EQ(land->GetUnitQueue().front().m_kind, kFirstModel + 1);
    const std::vector<std::string> tip = cards->GetToolTipLines();
    EXPECT_NE(std::find(tip.begin(), tip.end(), "Turns: 1"), tip.end());
    EXPECT_NE(std::find(tip.begin(), tip.end(), "Cost: 400"), tip.end());
    EXPECT_NE(std::find(tip.begin(), tip.end(), "Upkeep: 50"), tip.end());
    // The unit tab's queue shows the order, numbered with its turns, on the tab's page at the
    // strip's own place and depth.
    auto* strip = Find<uInterface::ConstructionList>("UC_milistaun");
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(Shown(*strip), (std::vector<std::string>{"Unit301:1"}));
    EXPECT_TRUE(Inside(*strip->GetIcons().front(), *PageOf("GrupoTabsPpal")));
    EXPECT_FLOAT_EQ(strip->GetIcons().front()->GetDepth(), strip->GetDepth());
    auto* bar = Find<uInterface::ScrollBar3D>("UC_scroll_unidades");
    ASSERT_NE(bar, nullptr);
    EXPECT_NEAR(strip->GetIcons().front()->GetPosition2D().x, bar->GetFirstArrow()->GetPosition2D().x + 0.1f, 1e-3f);
}

TEST_F(TerritoryWindowTest, EveryNationsShipsAreShownSmallerToStayOnTheirPage) {
    OpenTab("GrupoTabsPpal", "TabUC");
    auto* kinds = Find<uInterface::FlapGroup3D>("GrupoTabs2");
    ASSERT_NE(kinds, nullptr);
    auto* ships = dynamic_cast<uInterface::Flap3D*>(kinds->FindComponent("Tab8"));
    ASSERT_NE(ships, nullptr);
    kinds->SetCurrentTab(ships);
    window->Update();
    auto* cards = dynamic_cast<uInterface::ListaFichas*>(ships->FindComponent("milistafichas"));
    ASSERT_NE(cards, nullptr);
    // All but the reserved models 267 and 368.
    ASSERT_EQ(cards->GetItems().size(), static_cast<std::size_t>(2 * kShipsPerNation - 2));
    EXPECT_LT(cards->GetCardScale(), 0.7f);
    for (Component* card : cards->GetItems()) EXPECT_TRUE(Inside(*card, *ships->GetPageInterior()));
    // The infantry keeps the list's own scale.
    auto* infantry = dynamic_cast<uInterface::ListaFichas*>(kinds->FindComponent("Tab0")->FindComponent("milistafichas"));
    ASSERT_NE(infantry, nullptr);
    EXPECT_FLOAT_EQ(infantry->GetCardScale(), 0.7f);
}

TEST_F(TerritoryWindowTest, ABuildingCardOrdersTheBuildingAndBothQueuesShowIt) {
    OpenTab("GrupoTabsPpal", "TabBC");
    auto* cards = Find<uInterface::ListaFichasEdificios>("milistaedificios");
    ASSERT_NE(cards, nullptr);
    ASSERT_FALSE(cards->GetItems().empty());
    auto* first = dynamic_cast<uInterface::FichaEdificio*>(cards->GetItems().front());
    ASSERT_NE(first, nullptr);
    const int kind = first->GetKind();
    Click(ScreenBox(*first));
    ASSERT_EQ(land->GetBuildingQueue().size(), 1u);
    EXPECT_EQ(land->GetBuildingQueue().front().m_kind, kind);
    char picture[32];
    std::snprintf(picture, sizeof picture, "Building%03d:2", kind);
    auto* strip = Find<uInterface::ConstructionList>("BC_milistaed");
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(Shown(*strip), (std::vector<std::string>{picture}));
    OpenTab("GrupoTabsPpal", "TabT");
    auto* general = Find<uInterface::ConstructionList>("TD_milistaed");
    ASSERT_NE(general, nullptr);
    EXPECT_EQ(Shown(*general), (std::vector<std::string>{picture}));
    EXPECT_TRUE(Inside(*general->GetIcons().front(), *PageOf("GrupoTabsPpal")));
}

// Every heading stands clear above its view, and the bar under a view (shown when a row is wider
// than the view) stays clear of what follows and on its page.
TEST_F(TerritoryWindowTest, HeadingsViewsAndTheirBarsDoNotOverlap) {
    struct Case {
        const char* tab;
        const char* heading;  // above the view, or null
        const char* bar;
        const char* below;    // the next element under the bar, or null for the page's bottom
    };
    const Case cases[] = {{"TabT", nullptr, "Scroll_TD_Buildings", "UnitQueueTitle"},
                          {"TabT", nullptr, "Scroll_TD_Armies", "UnitQueueTitle"},
                          {"TabT", "UnitQueueTitle", "TD_scroll_edificios", "BuildingQueueTitle"},
                          {"TabT", "BuildingQueueTitle", "TD_scroll_unidades", nullptr},
                          {"TabBC", "BuildingQueueTitle2", "BC_scroll_edificios", "TD_buildingcb"},
                          {"TabUC", "UnitQueueTitle2", "UC_scroll_unidades", "UC_unitscb"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bar);
        OpenTab("GrupoTabsPpal", c.tab);
        auto* bar = Find<uInterface::ScrollBar3D>(c.bar);
        ASSERT_NE(bar, nullptr);
        const uInterface::ScreenRect view = bar->GetViewRect(), track = bar->GetBarRect();
        EXPECT_GE(track.y, view.y + view.height - 1);
        if (c.heading) {
            auto* heading = Find<uInterface::Text3D>(c.heading);
            ASSERT_NE(heading, nullptr);
            // A line of letters (a third of a unit; every view here is one unit high) between
            // the heading's top and its view.
            EXPECT_GE(view.y - ScreenBox(*heading).y0, view.height * 35 / 100);
        }
        const int bottom = track.y + track.height;
        if (c.below) {
            Component* below = window->FindComponent(c.below);
            ASSERT_NE(below, nullptr);
            EXPECT_LT(bottom, ScreenBox(*below).y0);
        } else {
            EXPECT_LE(bottom, ScreenBox(*PageOf("GrupoTabsPpal")).y1);
        }
    }
    // The building cards' rows of nine stay on their page.
    OpenTab("GrupoTabsPpal", "TabBC");
    auto* cards = Find<uInterface::ListaFichasEdificios>("milistaedificios");
    ASSERT_NE(cards, nullptr);
    ASSERT_GE(cards->GetItems().size(), 9u);
    for (Component* card : cards->GetItems()) EXPECT_TRUE(Inside(*card, *PageOf("GrupoTabsPpal")));
}

// The window seen through the field of view of the game's interface camera, where captions
// measured in screen pixels take as many window units as the player sees them take.
class TerritoryWindowAtGameScaleTest : public TerritoryWindowTest {
protected:
    void SetUp() override {
        MANInterfaceManager::GetFlatCameraScales(uitest::kScreenWidth, uitest::kScreenHeight, &fovX, nullptr);
        TerritoryWindowTest::SetUp();
    }
};

// Every tab header of both groups stands over its page, the unit kinds' ten as well.
TEST_F(TerritoryWindowAtGameScaleTest, EveryTabHeaderLiesOverItsPage) {
    OpenTab("GrupoTabsPpal", "TabUC");
    for (const char* name : {"GrupoTabsPpal", "GrupoTabs2"}) {
        SCOPED_TRACE(name);
        auto* group = Find<uInterface::FlapGroup3D>(name);
        ASSERT_NE(group, nullptr);
        uInterface::Flap3D* first = group->GetTab(0);
        ASSERT_NE(first, nullptr);
        const Rect left = ScreenBox(*first->GetPiece(uInterface::Flap3D::FLAP_PAGE_LEFT));
        const Rect right = ScreenBox(*first->GetPiece(uInterface::Flap3D::FLAP_PAGE_RIGHT));
        for (int i = 0; i < group->GetTabCount(); ++i) {
            uInterface::Flap3D* tab = group->GetTab(i);
            SCOPED_TRACE(tab->GetName());
            // A caption was measured: wider than the padding alone.
            EXPECT_GT(tab->GetHeaderWidth(), 2.0f);
            const Rect header = ScreenBox(*tab);
            EXPECT_GE(header.x0, left.x0);
            EXPECT_LE(header.x1, right.x1);
        }
    }
    EXPECT_EQ(Find<uInterface::FlapGroup3D>("GrupoTabs2")->GetTabCount(), 10);
}

TEST_F(TerritoryWindowTest, TheSelectorShowsTheTerritoryAndTheTerrainItsOwnName) {
    auto* selector = Find<uInterface::ItemSelectionList>("TD_ListaTerrit");
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(selector->GetSelectedId(), kTerritory);
    ASSERT_NE(selector->GetCaption(), nullptr);
    ASSERT_NE(selector->GetPicture(), nullptr);
    EXPECT_TRUE(selector->GetCaption()->IsVisible());
    EXPECT_EQ(selector->GetCaption()->GetText(), "Brandenburg");
    EXPECT_TRUE(selector->GetPicture()->IsVisible());
    EXPECT_EQ(selector->GetPicture()->GetImageName(), "Territorio.dds");
    // Both between the arrows, and all of it inside the window.
    const Rect previous = ScreenBox(*selector->GetPreviousArrow());
    const Rect next = ScreenBox(*selector->GetNextArrow());
    const Rect picture = ScreenBox(*selector->GetPicture());
    EXPECT_GT(picture.x0, previous.x1);
    EXPECT_LT(picture.x1, next.x0);
    int windowLeft = 0, windowTop = 0;
    PixelOf(window->GetPosition3D(), &windowLeft, &windowTop);
    EXPECT_GT(previous.x0, windowLeft);
    auto* terrain = Find<uInterface::Variable<char>>("TF_Orografia");
    ASSERT_NE(terrain, nullptr);
    EXPECT_EQ(terrain->GetText(), "Mountains");
}

TEST_F(TerritoryWindowTest, TheSelectorsArrowStepsToThePlayersNextTerritory) {
    C_MANTerritory& second = world.Territory(157, kPlayer);
    const_cast<TF_MANTerritory*>(second.GetData())->idTxtName = 20157;
    Player()->AddTerritory(&second);
    Manager().RefreshWindow(window, 0);
    auto* selector = Find<uInterface::ItemSelectionList>("TD_ListaTerrit");
    ASSERT_NE(selector, nullptr);
    ASSERT_EQ(selector->GetItems().size(), 2u);
    Click(ScreenBox(*selector->GetNextArrow()));
    EXPECT_EQ(selector->GetSelectedId(), 157);
    EXPECT_EQ(CMANTerritoryDetailsWindow::GetCurrentTerritory(), &second);
    EXPECT_EQ(selector->GetCaption()->GetText(), "Pomerania");
    // The other arrow steps back.
    Click(ScreenBox(*selector->GetPreviousArrow()));
    EXPECT_EQ(selector->GetSelectedId(), kTerritory);
    EXPECT_EQ(selector->GetCaption()->GetText(), "Brandenburg");
}

// The globe's selection follows a selected army to its territory on the frame after the window
// opened; a tab header pressed later still shows the territory the window opened for.
TEST_F(TerritoryWindowTest, ATabPressedKeepsTheWindowsTerritoryWhenTheSelectionMovesOn) {
    C_MANTerritory& second = world.Territory(157, kPlayer);
    const_cast<TF_MANTerritory*>(second.GetData())->idTxtName = 20157;
    Player()->AddTerritory(&second);
    Manager().RefreshWindow(window, 0);
    ASSERT_EQ(CMANTerritoryDetailsWindow::GetCurrentTerritory(), land);
    CMANGlobeTerritories::GetInstancePtr()->SelectTerritory(157);
    auto* tabs = Find<uInterface::FlapGroup3D>("GrupoTabsPpal");
    ASSERT_NE(tabs, nullptr);
    for (const char* name : {"TabBC", "TabUC", "TabT"}) {
        SCOPED_TRACE(name);
        auto* tab = dynamic_cast<uInterface::Flap3D*>(tabs->FindComponent(name));
        ASSERT_NE(tab, nullptr);
        tab->FireEvent(UI_EVENT_LEFT_DOWN);
        EXPECT_EQ(tabs->GetCurrentTab(), tab);
        EXPECT_EQ(CMANTerritoryDetailsWindow::GetCurrentTerritory(), land);
        EXPECT_EQ(Find<uInterface::ItemSelectionList>("TD_ListaTerrit")->GetSelectedId(), kTerritory);
    }
}

}  // namespace territorywindowtest
