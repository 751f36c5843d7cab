// The line chart of the campaign statistics window: one polyline per nation over the recorded
// turns, on a date axis and a value axis, drawn into a 1024 x 512 render-target texture that the
// window's images show. The window gives it the start date and the series; the chart element asks
// it to draw once per frame. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Comun/RefPtr.h"
#include "Comun/Vector.h"
#include "Engine/Render/Texture.h"
#include "Engine/Render/TextFont.h"
#include "Services/Singleton.h"

// One curve: a value per recorded turn (consecutive values seven days apart), its ARGB colour and
// its line width in whole pixels.
struct StatisticsSeries {
    std::vector<float> values;
    std::uint32_t colour = 0xFF000000u;
    float width = 1.0f;
};

// What one drawing of the chart consists of, in render-target pixels (origin top left, y down).
struct StatisticsChart {
    struct Line {
        vector2<float> from;
        vector2<float> to;
        std::uint32_t colour = 0;
        float width = 1.0f;
    };
    struct Label {
        std::string text;
        vector2<float> at;  // top-left corner
    };
    std::vector<Line> lines;
    std::vector<Label> labels;
};

class ZRStatisticsViewer : public ISingleton<ZRStatisticsViewer> {
public:
    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 512;
    static constexpr int kTargetFormat = 21;  // 32-bit ARGB
    static constexpr const char* kTargetName = "ZRStatisticsViewer_RT";
    static constexpr const char* kFontFace = "Verdana";
    static constexpr std::uint32_t kBlack = 0xFF000000u;
    static constexpr std::uint32_t kGrid = 0x643A3A3Au;

    // The width of a label in pixels with the viewer's font.
    using TextWidth = std::function<int(const std::string&)>;

    ZRStatisticsViewer();
    virtual ~ZRStatisticsViewer();
    ZRStatisticsViewer(const ZRStatisticsViewer&) = delete;
    ZRStatisticsViewer& operator=(const ZRStatisticsViewer&) = delete;
    virtual void Reserved() {}

    static ZRStatisticsViewer* GetInstance() { return GetInstancePtr(); }
    static void DestroyInstance() { ReleaseInstance(); }

    void SetStartDate(int day, int month, int year);
    void AddSeries(const StatisticsSeries& series);
    void ClearSeries();
    // Both arguments are accepted and not used: the chart always fills its own target.
    void Render(const std::int32_t rectangle[4], std::uint32_t timeMs);
    void Render() { Render(nullptr, 0); }
    // Draws only when the series or the date changed since the last drawing, or the target's
    // contents were lost; true when it drew.
    bool RenderIfChanged();
    // The render target with a reference added; null when it could not be made.
    TRefPtr<CTexture> GetTexture() const { return m_target; }
    // Drops the render target, the font and every series (right before the viewer goes).
    void ReleaseResources();

    // The chart for the current series: the axes with their ticks and labels, then the curves.
    // Nothing at all without a series. The range is recomputed first.
    StatisticsChart BuildChart(const TextWidth& width);
    // The largest value of every series (0 when there is none); the smallest is always 0.
    void UpdateRange();
    float GetLargestValue() const { return m_largest; }
    float GetSmallestValue() const { return m_smallest; }
    const std::vector<StatisticsSeries>& GetSeries() const { return m_series; }
    int GetStartDay() const { return m_startDay; }
    int GetStartMonth() const { return m_startMonth; }
    int GetStartYear() const { return m_startYear; }
    // Drawings made so far (tests and benchmarks).
    int GetRenderCount() const { return m_renders; }

    // The date `days` days after the given one, a day at a time through the months.
    static void AdvanceDays(int* day, int* month, int* year, int days);

private:
    void CreateRenderTarget();
    void DrawAxes(StatisticsChart& chart, const TextWidth& width) const;
    void DrawSeries(StatisticsChart& chart, const StatisticsSeries& series) const;
    // largest - smallest, or 1 when that is not positive.
    float Range() const;
    // y of a value on the plot, clamped to the target's top and the date axis.
    float ValueY(float value) const;

    TRefPtr<CTexture> m_target;
    float m_marginX = 90.0f;
    float m_marginY = 30.0f;
    int m_dateTicks = 7;
    int m_valueTicks = 15;
    std::vector<StatisticsSeries> m_series;
    int m_fontSize = 16;
    TRefPtr<S3D::TextFont> m_font;
    float m_largest = 0.0f;
    float m_smallest = 0.0f;
    int m_startDay = 1;
    int m_startMonth = 1;
    int m_startYear = 1939;

    bool m_changed = true;
    std::uint32_t m_drawnGeneration = 0;
    int m_renders = 0;
};
