// The statistics chart: the date ticks a day at a time through the calendar, the value labels, the
// curves' heights clamped to the plot, the scale of a flat history, and the drawing into its render
// target on the recording device, redrawn only when something changed.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Comun/SystemHelpers.h"
#include "Comun/Texto.h"
#include "EngineRender/VideoTestSupport.h"
#include "Manager/Interface/StatisticsViewer.h"

namespace {

// Every label is ten pixels a character.
int Width(const std::string& text) { return static_cast<int>(text.size()) * 10; }

StatisticsSeries Series(std::vector<float> values, float width = 2.0f) {
    StatisticsSeries series;
    series.values = std::move(values);
    series.colour = 0xFF112233u;
    series.width = width;
    return series;
}

class StatisticsViewerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZRStatisticsViewer::DestroyInstance();
        const std::string table = "TXT10601 = \"January\"\nTXT10602 = \"February\"\nTXT10603 = \"March\"\n";
        CTexto::GetInstancePtr()->LoadBuffer(table.data(), table.size(), "test");
        viewer = ZRStatisticsViewer::GetInstance();
    }
    void TearDown() override {
        ZRStatisticsViewer::DestroyInstance();
        CTexto::GetInstancePtr()->Clear();
    }
    // The curves' lines: those after the axes (8 ticks x 2 + 1, 16 ticks x 2 + 1).
    static std::vector<StatisticsChart::Line> Curves(const StatisticsChart& chart) {
        return {chart.lines.begin() + 17 + 33, chart.lines.end()};
    }

    ZRStatisticsViewer* viewer = nullptr;
};

TEST_F(StatisticsViewerTest, WithoutSeriesNothingIsDrawn) {
    const StatisticsChart chart = viewer->BuildChart(Width);
    EXPECT_TRUE(chart.lines.empty());
    EXPECT_TRUE(chart.labels.empty());
    EXPECT_EQ(viewer->GetLargestValue(), 0.0f);
}

TEST(StatisticsViewerDates, DaysAdvanceThroughTheCalendar) {
    struct Case {
        int day, month, year, days;
        int wantDay, wantMonth, wantYear;
    };
    const Case cases[] = {
        {28, 2, 1940, 1, 29, 2, 1940},  // leap year
        {28, 2, 1900, 1, 1, 3, 1900},   // divisible by 100, not by 400
        {28, 2, 2000, 1, 29, 2, 2000},  // divisible by 400
        {31, 12, 1940, 1, 1, 1, 1941},
        {30, 4, 1941, 1, 1, 5, 1941},
        {1, 1, 1941, 365, 1, 1, 1942},
        {5, 6, 1942, 0, 5, 6, 1942},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.day) + "/" + std::to_string(c.month) + "/" + std::to_string(c.year));
        int day = c.day, month = c.month, year = c.year;
        ZRStatisticsViewer::AdvanceDays(&day, &month, &year, c.days);
        EXPECT_EQ(day, c.wantDay);
        EXPECT_EQ(month, c.wantMonth);
        EXPECT_EQ(year, c.wantYear);
    }
}

// With n values a tick is n - 1 days after the one before; the first series decides even when a
// later one is longer, and that one is squeezed into the same width.
TEST_F(StatisticsViewerTest, DateTicksFollowTheFirstSeries) {
    viewer->SetStartDate(28, 2, 1940);
    viewer->AddSeries(Series({1.0f, 2.0f}));
    viewer->AddSeries(Series({1.0f, 2.0f, 3.0f, 4.0f, 5.0f}));
    const StatisticsChart chart = viewer->BuildChart(Width);
    ASSERT_EQ(chart.labels.size(), 8u + 16u);
    const std::string expected[8] = {FormatDateText(28, 2, 1940), FormatDateText(29, 2, 1940), FormatDateText(1, 3, 1940),
                                     FormatDateText(2, 3, 1940),  FormatDateText(3, 3, 1940),  FormatDateText(4, 3, 1940),
                                     FormatDateText(5, 3, 1940),  FormatDateText(6, 3, 1940)};
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(chart.labels[static_cast<std::size_t>(i)].text, expected[i]);
        const float x = 90.0f + static_cast<float>(i) * (1024.0f - 180.0f) / 7.0f;
        EXPECT_FLOAT_EQ(chart.labels[static_cast<std::size_t>(i)].at.x, x - static_cast<float>(Width(expected[i])) / 2.0f);
        EXPECT_FLOAT_EQ(chart.labels[static_cast<std::size_t>(i)].at.y, 492.0f);
    }
    const std::vector<StatisticsChart::Line> curves = Curves(chart);
    ASSERT_EQ(curves.size(), 1u + 4u);
    EXPECT_FLOAT_EQ(curves[0].to.x, 934.0f);
    EXPECT_FLOAT_EQ(curves.back().to.x, 934.0f);
    EXPECT_FLOAT_EQ(curves[1].from.x, 90.0f);
    EXPECT_FLOAT_EQ(curves[1].to.x, 90.0f + 844.0f / 4.0f);
}

TEST_F(StatisticsViewerTest, ValueLabelsStepByAFifteenthOfTheLargestValue) {
    viewer->AddSeries(Series({0.0f, 30.0f, 12.0f}));
    const StatisticsChart chart = viewer->BuildChart(Width);
    ASSERT_EQ(chart.labels.size(), 24u);
    for (int j = 0; j <= 15; ++j) {
        SCOPED_TRACE(j);
        const StatisticsChart::Label& label = chart.labels[static_cast<std::size_t>(8 + j)];
        EXPECT_EQ(label.text, std::to_string(2 * j));
        const float y = 512.0f - (static_cast<float>(j) * (512.0f - 60.0f) / 15.0f + 30.0f);
        EXPECT_FLOAT_EQ(label.at.x, 80.0f - static_cast<float>(Width(label.text)) - 4.0f);
        EXPECT_FLOAT_EQ(label.at.y, y - 8.0f);
    }
}

// Heights: 30 reaches the top of the plot, a negative value lies on the date axis, a single value
// spans the plot; a history whose largest value is 0 (or below) is scaled as a range of 1.
TEST_F(StatisticsViewerTest, CurvesStayInsideThePlot) {
    struct Case {
        const char* what;
        std::vector<float> values;
        std::vector<float> ys;  // from, then to of each segment
    };
    const Case cases[] = {
        {"top and bottom", {0.0f, 30.0f}, {482.0f, 30.0f}},
        {"negative clamped", {30.0f, -5.0f}, {30.0f, 482.0f}},
        {"all zero", {0.0f, 0.0f}, {482.0f, 482.0f}},
        {"all negative", {-4.0f, -1.0f}, {482.0f, 482.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        viewer->ClearSeries();
        viewer->AddSeries(Series(c.values));
        const StatisticsChart chart = viewer->BuildChart(Width);
        const std::vector<StatisticsChart::Line> curves = Curves(chart);
        ASSERT_EQ(curves.size(), 1u);
        EXPECT_FLOAT_EQ(curves[0].from.y, c.ys[0]);
        EXPECT_FLOAT_EQ(curves[0].to.y, c.ys[1]);
        EXPECT_EQ(curves[0].colour, 0xFF112233u);
        EXPECT_EQ(curves[0].width, 2.0f);
        for (const StatisticsChart::Line& line : chart.lines) EXPECT_TRUE(std::isfinite(line.from.y) && std::isfinite(line.to.y));
    }
    viewer->ClearSeries();
    viewer->AddSeries(Series({10.0f}));
    const std::vector<StatisticsChart::Line> single = Curves(viewer->BuildChart(Width));
    ASSERT_EQ(single.size(), 1u);
    EXPECT_FLOAT_EQ(single[0].from.x, 90.0f);
    EXPECT_FLOAT_EQ(single[0].to.x, 934.0f);
    EXPECT_FLOAT_EQ(single[0].from.y, 30.0f);
    EXPECT_FLOAT_EQ(single[0].to.y, 30.0f);
}

class StatisticsViewerDrawTest : public videotest::VideoTest {
protected:
    void SetUp() override {
        VideoTest::SetUp();
        ZRStatisticsViewer::DestroyInstance();
        ASSERT_TRUE(Create(true, 800, 600));
        viewer = ZRStatisticsViewer::GetInstance();
    }
    void TearDown() override {
        ZRStatisticsViewer::DestroyInstance();
        VideoTest::TearDown();
    }
    ZRStatisticsViewer* viewer = nullptr;
};

// The chart goes into its own 1024 x 512 target, cleared to transparent black, and the screen's
// target comes back; a frame with nothing new draws nothing.
TEST_F(StatisticsViewerDrawTest, DrawsIntoItsTargetOnlyWhenSomethingChanged) {
    TRefPtr<CTexture> target = viewer->GetTexture();
    ASSERT_TRUE(target);
    EXPECT_EQ(target->GetWidth(), 1024);
    EXPECT_EQ(target->GetHeight(), 512);
    viewer->AddSeries(Series({1.0f, 4.0f, 2.0f}, 3.0f));
    Forget();
    EXPECT_TRUE(viewer->RenderIfChanged());
    const std::vector<std::string> targets = Rec()->CallLines("SetRenderTarget");
    ASSERT_EQ(targets.size(), 2u);
    EXPECT_NE(targets[0], targets[1]);
    const std::vector<std::string> clears = Rec()->CallLines("Clear");
    ASSERT_EQ(clears.size(), 1u);
    EXPECT_NE(clears[0].find("0x00000000"), std::string::npos) << clears[0];
    // The axes' lines and two segments three pixels wide.
    EXPECT_GE(Rec()->CountCalls("DrawPrimitiveUP"), 17u + 33u + 2u * 3u + 1u);

    Forget();
    EXPECT_FALSE(viewer->RenderIfChanged());
    EXPECT_EQ(Rec()->CountCalls("SetRenderTarget"), 0u);
    viewer->ClearSeries();
    EXPECT_TRUE(viewer->RenderIfChanged());
    // No series: the target is cleared and nothing else is drawn.
    EXPECT_EQ(Rec()->CountCalls("DrawPrimitiveUP"), 0u);
    EXPECT_EQ(Rec()->CountCalls("Clear"), 1u);
}

TEST(StatisticsViewerNoDevice, RenderWithoutADeviceDoesNothing) {
    ZRStatisticsViewer::DestroyInstance();
    ZRStatisticsViewer* viewer = ZRStatisticsViewer::GetInstance();
    viewer->AddSeries(Series({1.0f}));
    viewer->Render();
    EXPECT_EQ(viewer->GetRenderCount(), 0);
    EXPECT_FALSE(viewer->GetTexture());
    ZRStatisticsViewer::DestroyInstance();
}

}  // namespace
