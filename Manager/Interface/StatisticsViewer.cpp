/*
 * Turns the stored series into a list of lines and labels in target pixels, then draws that list
 * into an off-screen texture. The setters only change data and raise m_changed; RenderIfChanged
 * weighs that flag and the texture's device generation before it calls Render, which lowers the
 * flag once the drawing is done. All scaling rests on m_largest and m_smallest, so UpdateRange has
 * to run before the axes or curves are laid out, and BuildChart does that first. If there is no
 * video device at construction, the target and the font are made by a later Render.
 */
#include "Manager/Interface/StatisticsViewer.h"

#include <algorithm>
#include <limits>

#include "Comun/SystemHelpers.h"
#include "Engine/Render/Video.h"
#include "Engine/Scene/Primitives.h"
#include "Manager/Turn.h"
#include "Services/Log.h"

namespace {

constexpr float kWidthF = static_cast<float>(ZRStatisticsViewer::kWidth);
constexpr float kHeightF = static_cast<float>(ZRStatisticsViewer::kHeight);

}  // namespace

ZRStatisticsViewer::ZRStatisticsViewer() {
    CreateRenderTarget();
    C_Video* video = C_Video::PeekInstance();
    if (video && video->IsCreated())
        m_font = S3D::TextFontManager::GetInstance()->GetFont(video->GetDevice(), kFontFace, m_fontSize,
                                                              S3D::TEXTFONT_BOLD);
}

ZRStatisticsViewer::~ZRStatisticsViewer() = default;

void ZRStatisticsViewer::CreateRenderTarget() {
    C_Video* video = C_Video::PeekInstance();
    if (!video || !video->IsCreated()) return;
    TextureDesc desc;
    desc.kind = 1;
    desc.width = kWidth;
    desc.height = kHeight;
    desc.format = kTargetFormat;
    // Direct3D 9 accepts render-target usage only in the default pool, and resources there do not
    // survive a device reset; RenderIfChanged therefore compares generations as well as the flag.
    desc.pool = D3DPOOL_DEFAULT;
    desc.levels = 1;
    desc.usage = D3DUSAGE_RENDERTARGET;
    m_target = CTexture::CreateTexture(desc, kTargetName);
    if (!m_target) ZR_LOG(LOG_LEVEL_ERROR, "ZRStatisticsViewer::CreateRenderTarget", "No se pudo crear %s", kTargetName);
    m_changed = true;
}

void ZRStatisticsViewer::SetStartDate(int day, int month, int year) {
    m_startDay = day;
    m_startMonth = month;
    m_startYear = year;
    m_changed = true;
}

void ZRStatisticsViewer::AddSeries(const StatisticsSeries& series) {
    m_series.push_back(series);
    m_changed = true;
}

void ZRStatisticsViewer::ClearSeries() {
    m_series.clear();
    m_changed = true;
}

// Whoever took the texture through GetTexture keeps their own reference. A Render after this call
// makes the target and the font again.
void ZRStatisticsViewer::ReleaseResources() {
    m_target = nullptr;
    m_font = nullptr;
    m_series.clear();
    m_changed = true;
}

void ZRStatisticsViewer::UpdateRange() {
    // Starting from the lowest float lets a history of only negative values keep its true maximum:
    // -5 and -2 give -2, which Range then turns into a scale of 1.
    float largest = -std::numeric_limits<float>::max();
    for (const StatisticsSeries& series : m_series)
        for (float value : series.values) largest = std::max(largest, value);
    // Without a value the scale still has to be something.
    m_largest = largest == -std::numeric_limits<float>::max() ? 0.0f : largest;
    m_smallest = 0.0f;
}

// Works in place and needs a valid starting date; a count of zero or less leaves it unchanged.
// Three days from 30 December 1939 go through the 31st, then month 13 wraps to 1 January 1940, and
// end on 2 January.
void ZRStatisticsViewer::AdvanceDays(int* day, int* month, int* year, int days) {
    for (int i = 0; i < days; ++i) {
        if (++*day > CMANTurn::DaysInMonth(*month, *year)) {
            *day = 1;
            if (++*month > 12) {
                *month = 1;
                ++*year;
            }
        }
    }
}

float ZRStatisticsViewer::Range() const {
    // A flat history (largest value 0, or every value negative) has no height to divide by: the
    // scale takes a range of 1, so the curves lie on the date axis instead of at infinity.
    const float range = m_largest - m_smallest;
    return range > 0.0f ? range : 1.0f;
}

// The plot is 512 - 2 * 30 = 452 pixels high. With a largest value of 904 the scale is 0.5, so 904
// lands at y 30, 452 at 256 and 0 on the date axis at 482; a negative value is clamped to that
// axis too.
float ZRStatisticsViewer::ValueY(float value) const {
    const float scale = (kHeightF - 2.0f * m_marginY) / Range();
    const float y = kHeightF - value * scale - m_marginY;
    return std::clamp(y, 0.0f, kHeightF - m_marginY);
}

void ZRStatisticsViewer::DrawAxes(StatisticsChart& chart, const TextWidth& width) const {
    if (m_series.empty()) return;
    const float plotRight = kWidthF - m_marginX;
    const float axisY = kHeightF - m_marginY;
    auto line = [&](float x0, float y0, float x1, float y1, std::uint32_t colour, float w) {
        chart.lines.push_back({{x0, y0}, {x1, y1}, colour, w});
    };

    // Date axis: every tick is (n - 1) days after the one before, n the first series' length.
    const int n = static_cast<int>(m_series.front().values.size());
    const float step = (kWidthF - 2.0f * m_marginX) / static_cast<float>(m_dateTicks);
    // n values span 7 * (n - 1) days, and the divisor 7 matches the seven intervals of
    // m_dateTicks; the two have to change together. Eleven values give 10 days a tick and 70 at
    // the last one. An empty first series gives -1, which AdvanceDays treats as no days.
    const float days = static_cast<float>(7 * n - 7) / 7.0f;
    for (int i = 0; i <= m_dateTicks; ++i) {
        const float x = m_marginX + static_cast<float>(i) * step;
        int day = m_startDay, month = m_startMonth, year = m_startYear;
        AdvanceDays(&day, &month, &year, static_cast<int>(static_cast<float>(i) * days));
        line(x, axisY + 10.0f, x, axisY - 10.0f, kBlack, 1.0f);
        std::string text = FormatDateText(day, month, year);
        // Measured before std::move takes the text away; half the width centres the label on its
        // tick.
        const float w = static_cast<float>(width(text));
        chart.labels.push_back({std::move(text), {x - w / 2.0f, axisY + 10.0f}});
        line(x, m_marginY, x, axisY - 10.0f, kGrid, 1.0f);
    }
    line(m_marginX, axisY, plotRight, axisY, kBlack, 2.0f);

    // Value axis: each label computed from its index, so no running sum drifts below a whole
    // number and floors to the one under it.
    const float vstep = (kHeightF - 2.0f * m_marginY) / static_cast<float>(m_valueTicks);
    const float range = Range();
    for (int j = 0; j <= m_valueTicks; ++j) {
        const float y = kHeightF - (static_cast<float>(j) * vstep + m_marginY);
        line(m_marginX + 10.0f, y, m_marginX - 10.0f, y, kBlack, 1.0f);
        const float value = m_smallest + range * static_cast<float>(j) / static_cast<float>(m_valueTicks);
        std::string text = FormatNumberWithSeparators(value, ",", ".", 0);
        const float w = static_cast<float>(width(text));
        // Right-aligned: the text ends 4 pixels short of the tick's outer end at x 80, so a label
        // 40 pixels wide starts at 36.
        chart.labels.push_back({std::move(text), {m_marginX - 10.0f - w - 4.0f, y - static_cast<float>(m_fontSize) / 2.0f}});
        line(plotRight, y, m_marginX - 10.0f, y, kGrid, 1.0f);
    }
    line(m_marginX, m_marginY, m_marginX, axisY, kBlack, 1.0f);
}

void ZRStatisticsViewer::DrawSeries(StatisticsChart& chart, const StatisticsSeries& series) const {
    const std::size_t m = series.values.size();
    if (m == 0) return;
    const float left = m_marginX;
    const float right = kWidthF - m_marginX;
    // One value has no second point, and the step below would divide by zero, so it becomes a
    // level line across the plot.
    if (m == 1) {
        const float y = ValueY(series.values[0]);
        chart.lines.push_back({{left, y}, {right, y}, series.colour, series.width});
        return;
    }
    // Each curve fills the whole plot width: five values lie 844 / 4 = 211 pixels apart, from x 90
    // to 934. The date labels follow the first series alone, so points and dates agree only for
    // series of equal length.
    const float step = (kWidthF - 2.0f * m_marginX) / static_cast<float>(m - 1);
    for (std::size_t k = 0; k + 1 < m; ++k) {
        const float x0 = left + static_cast<float>(k) * step;
        const float x1 = left + static_cast<float>(k + 1) * step;
        chart.lines.push_back({{x0, ValueY(series.values[k])}, {x1, ValueY(series.values[k + 1])}, series.colour, series.width});
    }
}

StatisticsChart ZRStatisticsViewer::BuildChart(const TextWidth& width) {
    UpdateRange();
    StatisticsChart chart;
    // The axes go in first because Render draws in list order, which puts the curves over the
    // grid.
    DrawAxes(chart, width);
    for (const StatisticsSeries& series : m_series) DrawSeries(chart, series);
    return chart;
}

void ZRStatisticsViewer::Render(const std::int32_t* /*rectangle*/, std::uint32_t /*timeMs*/) {
    UpdateRange();
    C_Video* video = C_Video::PeekInstance();
    if (!video || !video->IsCreated()) return;
    video->ResetRenderStates();
    if (!m_target) CreateRenderTarget();
    // Each early return up to here leaves m_changed raised, so the next frame tries again. Once
    // the target is bound there must be no way out that skips RestoreRenderTarget.
    if (!m_target || !m_target->SetAsRenderTarget(nullptr)) return;
    IDirect3DDevice9* device = video->GetDevice();
    S3D::TextFontManager* fonts = S3D::TextFontManager::GetInstance();
    if (!m_font) m_font = fonts->GetFont(device, kFontFace, m_fontSize, S3D::TEXTFONT_BOLD);
    video->ClearTarget(0x00000000u);
    const StatisticsChart chart = BuildChart([&](const std::string& text) {
        return m_font ? fonts->GetTextWidth(device, text.c_str(), 0.0f, 0.0f, m_font.Get()) : 0;
    });
    for (const StatisticsChart::Line& line : chart.lines) DrawThickLine2D(line.from, line.to, line.colour, line.width);
    if (m_font)
        for (const StatisticsChart::Label& label : chart.labels)
            fonts->DrawText(device, label.text.c_str(), label.at.x, label.at.y, kBlack, m_font.Get());
    video->RestoreRenderTarget();
    ++m_renders;
    m_changed = false;
    m_drawnGeneration = m_target->GetDeviceGeneration();
}

bool ZRStatisticsViewer::RenderIfChanged() {
    const bool lost = !m_target || m_target->GetDeviceGeneration() != m_drawnGeneration;
    if (!m_changed && !lost) return false;
    // Render can give up without a word, so the drawing counter tells whether it really drew.
    const int before = m_renders;
    Render();
    return m_renders != before;
}
