// The statistics window: what each tab charts from the score history, the seven nation toggles
// (all on at the first opening, each click rebuilding the curves), the tab choosing the record,
// and the chart texture on the window's images.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "HandlerTestSupport.h"
#include "Interface3D/Flap3D.h"
#include "Interface3D/FlapGroup3D.h"
#include "Interface3D/Imagen3D.h"
#include "Interface3D/PulsableIcon.h"
#include "Manager/Globe/MANGlobeTexturesManager.h"
#include "Manager/Interface/StatisticsViewer.h"
#include "Manager/Interface/StatisticsWindow.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/ScoreManager.h"
#include "Manager/ScoreWeightsSupport.h"
#include "Manager/Tables/ConstantsLoader.h"
#include "Manager/Tables/TerritColorTables.h"

namespace {

using handlertest::HandlerFixture;

using scoretest::Weight;

// Weights 1, 2, 3, ... so each tab's division shows.
class Weights {
public:
    Weights() {
        for (int i = 0; i < CMANScoreManager::kItems; ++i) {
            m_saved.push_back(*Weight(i));
            *Weight(i) = static_cast<float>(i + 1);
        }
    }
    ~Weights() {
        for (int i = 0; i < CMANScoreManager::kItems; ++i) *Weight(i) = m_saved[static_cast<std::size_t>(i)];
    }

private:
    std::vector<float> m_saved;
};

TEST(StatisticsTabs, EachTabChartsItsRecord) {
    const Weights weights;
    // Kind k at turn t stores 12 (k + 1) t: over its weight k + 1 that is 12 t.
    const auto stored = [](int kind, int turn) { return 12 * (kind + 1) * turn; };
    struct Case {
        const char* tab;
        std::vector<float> values;
    };
    const Case cases[] = {
        {"TabST1", {0.0f, 36.0f, 72.0f}},  // three potentials
        {"TabST2", {0.0f, 12.0f, 24.0f}},
        {"TabST5", {0.0f, 12.0f, 24.0f}},
        {"TabST10", {0.0f, 12.0f, 24.0f}},  // not TabST1's
        {"TabST8", {0.0f, 936.0f, 2808.0f}},  // running total of the raw sums: 12 t x 78
        {"TabST11", {}},
        {"TabST", {}},
        {"tabst1", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        EXPECT_EQ(CMANStatisticsWindow::TabValues(c.tab, 3, stored), c.values);
    }
}

TEST(StatisticsTabs, TheScoreTabIsARunningTotalFlooredAtZero) {
    // Per turn the twelve raw values sum to 0, -50, +20, +40, -100.
    const int sums[] = {0, -50, 20, 40, -100};
    const auto stored = [&](int kind, int turn) { return kind == 0 ? sums[turn] : 0; };
    EXPECT_EQ(CMANStatisticsWindow::TabValues("TabST8", 5, stored), (std::vector<float>{0.0f, 0.0f, 0.0f, 10.0f, 0.0f}));
}

class StatisticsWindowTest : public HandlerFixture {
protected:
    void SetUp() override {
        HandlerFixture::SetUp();
        ZRStatisticsViewer::DestroyInstance();
        CMANScoreManager::ReleaseInstance();
        scores = CMANScoreManager::GetInstance();
        scores->Init();
        // Colour place p: red p, green 100, blue 200.
        std::string xml = "<Colors>";
        for (int p = 0; p < CTerritColorsLoader::kColorNameCount; ++p)
            xml += "<" + CTerritColorsLoader::ColorElementName(p) + " RED=\"" + std::to_string(p) +
                   "\" GREEN=\"100\" BLUE=\"200\" ALPHA=\"255\"/>";
        xml += "</Colors>";
        ASSERT_TRUE(CMANGlobeTexturesManager::GetInstancePtr()->GetColorsLoader().ParseBuffer(xml.data(), xml.size(),
                                                                                               "Colors.xml", 0));
    }
    void TearDown() override {
        ZRStatisticsViewer::DestroyInstance();
        CMANScoreManager::ReleaseInstance();
        CMANGlobeTexturesManager::ReleaseInstance();
        CMANFactionManager::ReleaseInstance();
        HandlerFixture::TearDown();
    }
    // The window as its file builds it: the tabs, the toggles (bound as the factory binds them)
    // and the chart images.
    uInterface::Window3D* AddStatisticsWindow() {
        uInterface::Window3D* window = AddWindow("StatisticsWindow");
        group = new uInterface::FlapGroup3D(window, "GrupoTabsPpal", 0.0f, 0.0f, 40.0f, 20.0f, false);
        for (int k = 1; k <= 10; ++k) group->AddFlap(("TabST" + std::to_string(k)).c_str(), nullptr);
        group->SelectFirstTab();
        for (int n = 0; n < 7; ++n) {
            auto* toggle = new uInterface::PulsableIconBipolar(window, ("STFaction" + std::to_string(n)).c_str(), "", 1.0f, 1.0f);
            Manager().BindStatisticsFactionToggle(toggle);
        }
        for (int i = 1; i <= 8; ++i) new uInterface::Imagen3D(window, ("STAD" + std::to_string(i)).c_str(), 4.0f, 2.0f);
        return window;
    }
    static uInterface::PulsableIconBipolar* Toggle(uInterface::Window3D* window, int n) {
        return dynamic_cast<uInterface::PulsableIconBipolar*>(window->FindComponent(("STFaction" + std::to_string(n)).c_str()));
    }
    static std::size_t SeriesCount() { return ZRStatisticsViewer::GetInstance()->GetSeries().size(); }

    CMANScoreManager* scores = nullptr;
    uInterface::FlapGroup3D* group = nullptr;
};

TEST_F(StatisticsWindowTest, TheFirstOpeningDrawsEveryNationAndTheTogglesRebuildTheCurves) {
    uInterface::Window3D* window = AddStatisticsWindow();
    Functions().ShowStatisticsWindow();
    ASSERT_EQ(SeriesCount(), 7u);
    for (int n = 0; n < 7; ++n) {
        SCOPED_TRACE(n);
        EXPECT_TRUE(Toggle(window, n)->IsOn());
        const StatisticsSeries& series = ZRStatisticsViewer::GetInstance()->GetSeries()[static_cast<std::size_t>(n)];
        EXPECT_EQ(series.colour, 0xFF0064C8u | (static_cast<std::uint32_t>(n) << 16));
        EXPECT_EQ(series.width, 2.0f);
    }
    // The element is made once, on "STAD1"; opening again keeps the toggles as they are.
    auto* element = dynamic_cast<uInterface::CStatisticsElement*>(window->FindComponent("StatisticsElem"));
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->GetReference(), window->FindComponent("STAD1"));

    // A click on a toggle: the press switches it, the release rebuilds the curves.
    Toggle(window, 3)->Toggle();
    Toggle(window, 3)->FireEvent(0);
    EXPECT_EQ(SeriesCount(), 6u);
    for (int n : {0, 1, 2, 4, 5, 6}) Toggle(window, n)->SetOff();
    Toggle(window, 0)->FireEvent(0);
    EXPECT_EQ(SeriesCount(), 0u);  // every toggle off: no curve

    Functions().ShowStatisticsWindow();
    EXPECT_EQ(SeriesCount(), 0u);
    EXPECT_EQ(window->FindComponent("StatisticsElem"), element);
}

// The selected tab decides the record, from the score history (the first turn counts 0).
TEST_F(StatisticsWindowTest, TheSelectedTabChoosesTheRecord) {
    const Weights weights;
    CMANFaction* faction = CMANFactionManager::GetInstancePtr()->CreateFaction(2);
    for (float credits : {100.0f, 250.0f, 400.0f}) {
        faction->AddCredits(credits - faction->GetCredits());
        scores->UpdateTurnScore();
    }
    uInterface::Window3D* window = AddStatisticsWindow();
    Functions().ShowStatisticsWindow();
    const auto nation2 = [] { return ZRStatisticsViewer::GetInstance()->GetSeries()[2].values; };
    // Money is kind 8, weight 9: stored 9 x credits, charted over the weight again.
    group->SelectFlap(group->GetTab(4));
    CMANStatisticsWindow::Show();
    EXPECT_EQ(nation2(), (std::vector<float>{0.0f, 250.0f, 400.0f}));
    group->SelectFlap(group->GetTab(9));  // "TabST10": buildings
    CMANStatisticsWindow::Show();
    EXPECT_EQ(nation2(), (std::vector<float>{0.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(CMANStatisticsWindow::TabValues("TabST5", 7, *scores).empty());
    (void)window;
}

TEST_F(StatisticsWindowTest, TheChartTextureIsOnEveryImage) {
    uInterface::Window3D* window = AddStatisticsWindow();
    Functions().ShowStatisticsWindow();
    TRefPtr<CTexture> chart = ZRStatisticsViewer::GetInstance()->GetTexture();
    ASSERT_TRUE(chart);
    for (int i = 1; i <= 8; ++i) {
        SCOPED_TRACE(i);
        auto* image = dynamic_cast<uInterface::Imagen3D*>(window->FindComponent(("STAD" + std::to_string(i)).c_str()));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->GetTexture(), chart.Get());
    }
    // The element draws the chart in the window's update, once until something changes.
    const int before = ZRStatisticsViewer::GetInstance()->GetRenderCount();
    window->Update();
    window->Update();
    EXPECT_EQ(ZRStatisticsViewer::GetInstance()->GetRenderCount(), before + 1);
}

TEST_F(StatisticsWindowTest, ANationOutsideThePlayableOnesAddsNothing) {
    uInterface::Window3D* window = AddStatisticsWindow();
    for (int nation : {-1, 7, 46}) CMANStatisticsWindow::AddNationCurve(nation, window);
    EXPECT_EQ(SeriesCount(), 0u);
}

}  // namespace
