// The statistics chart of the campaign statistics window on the OpenGL device (Mesa without a
// display): seven nations over 52 recorded turns, with the axes, grid, 24 labels and the curves,
// into the viewer's 1024 x 512 target.
//  - StatisticsRedrawEveryFrame: the whole chart drawn every frame.
//  - StatisticsDrawOnChange: what the chart element does, drawing only when the series or the date
//    changed (here: never after the first frame).
// us and draw_calls are per frame; the ratio counter of the first is its time over the second's.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "BenchSupport.h"
#include "Comun/Texto.h"
#include "Engine/Render/Video.h"
#include "Manager/Interface/StatisticsViewer.h"
#include "Platform/Win32/Win32.h"

namespace {

class ChartBench {
public:
    ChartBench() {
        C_Video* video = nullptr;
        if (!benchsupport::OpenGLVideo("StatisticsViewerBench", 1024, 768, &m_hwnd, &video)) return;
        m_ready = true;
        std::string months;
        const char* names[12] = {"January", "February", "March",     "April",   "May",      "June",
                                 "July",    "August",   "September", "October", "November", "December"};
        for (int m = 0; m < 12; ++m) months += "TXT" + std::to_string(10600 + m + 1) + " = \"" + names[m] + "\"\n";
        CTexto::GetInstancePtr()->LoadBuffer(months.data(), months.size(), "bench");
        ZRStatisticsViewer* viewer = ZRStatisticsViewer::GetInstance();
        viewer->SetStartDate(1, 9, 1939);
        for (int nation = 0; nation < 7; ++nation) {
            StatisticsSeries series;
            series.colour = 0xFF000000u | (0x203040u * static_cast<std::uint32_t>(nation + 1));
            series.width = 2.0f;
            for (int turn = 0; turn < 52; ++turn)
                series.values.push_back(1000.0f * static_cast<float>(nation + 1) +
                                        300.0f * std::sin(0.2f * static_cast<float>(turn + nation)));
            viewer->AddSeries(series);
        }
    }
    ~ChartBench() {
        ZRStatisticsViewer::DestroyInstance();
        CTexto::GetInstancePtr()->Clear();
        C_Video::Release();
        if (m_hwnd) DestroyWindow(m_hwnd);
    }
    bool Ready() const { return m_ready; }

private:
    HWND m_hwnd = nullptr;
    bool m_ready = false;
};

ChartBench& Bench() {
    static ChartBench bench;
    return bench;
}

double g_onChangeNs = 0.0;

void StatisticsDrawOnChange(benchmark::State& state) {
    if (!Bench().Ready()) {
        state.SkipWithError("no OpenGL device");
        return;
    }
    ZRStatisticsViewer* viewer = ZRStatisticsViewer::GetInstance();
    viewer->Render();  // the frame the series came in
    benchsupport::DrawFrames(state, [&] { viewer->RenderIfChanged(); }, &g_onChangeNs);
}

void StatisticsRedrawEveryFrame(benchmark::State& state) {
    if (!Bench().Ready()) {
        state.SkipWithError("no OpenGL device");
        return;
    }
    ZRStatisticsViewer* viewer = ZRStatisticsViewer::GetInstance();
    double ns = 0.0;
    benchsupport::DrawFrames(state, [&] { viewer->Render(); }, &ns);
    if (g_onChangeNs > 0.0) state.counters["ratio"] = ns / g_onChangeNs;
}

BENCHMARK(StatisticsDrawOnChange);
BENCHMARK(StatisticsRedrawEveryFrame);

}  // namespace

BENCHMARK_MAIN();
