// Filling the territories window's general-data list for a player of 600 territories, on Mesa (no
// display, EGL surfaceless), 1024x768:
//  - TerritoryListFill: CListOfTerritsGD::Fill, every row built anew (texts measured, status
//    icons, raw list, band), as opening the window does.
//  - TerritoryTextsGlyphFont: the very same texts of the filled rows drawn once each with the
//    renderer's glyph font in one frame, ended with an event query waited on - the reference.
// "ratio" is the fill's time over the reference's; both in milliseconds.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "CampaignBenchSupport.h"
#include "InterfaceBenchSupport.h"
#include "Comun/Texto.h"
#include "Engine/Render/Frame.h"
#include "Engine/Render/GlyphFont.h"
#include "Engine/Render/Video.h"
#include "Interface3D/Text3D.h"
#include "Manager/Interface/FactionLists.h"
#include "Platform/Win32/Win32.h"

namespace {

// Compares the cost of refilling a list of 600 territories with that of drawing the same texts
// once in a frame. Both benchmarks share one ListWorld, built on first use with its window,
// device, faction, territories and list. The drawing benchmark refills the list, copies the texts
// out of its rows and leaves its time in a global. The fill benchmark divides by that time, so the
// drawing one has to run first.
constexpr int kTerritories = 600;
constexpr int kPlayer = 0;
constexpr int kWidth = 1024, kHeight = 768;
constexpr float kTextHeight = 0.02f;

// Stays 0 until the drawing benchmark has run. The library may call a benchmark several times
// while it looks for an iteration count; each call overwrites this, so the last one stands.
double g_referenceMs = 0.0;

struct ListWorld {
    HWND window = nullptr;
    C_Video* video = nullptr;
    C_GlyphFont font;
    IDirect3DQuery9* fence = nullptr;
    campaignbench::TerritoryRing ring{kTerritories};
    std::unique_ptr<uInterface::Composed> holder;
    uInterface::CListOfTerritsGD* list = nullptr;
    bool open = false;

    ListWorld() {
        // Each early return in the constructor leaves open false, which makes both benchmarks
        // skip.
        if (!benchsupport::OpenGLVideo("TerritoryListFillBench", kWidth, kHeight, &window, &video)) return;
        if (!font.Create("Arial", 20, 0)) return;
        if (FAILED(video->GetDevice()->CreateQuery(D3DQUERYTYPE_EVENT, &fence))) return;
        interfacebench::PushInterfaceScene(false);
        std::string texts = "TXT98 = \",\"\n";
        // Text numbers are 5000 plus the territory id: territory 7 is named by TXT5007, and its
        // idTxtName below is 5007.
        for (int id = 1; id <= kTerritories; ++id) texts += "TXT" + std::to_string(5000 + id) + " = \"Territory " + std::to_string(id) + "\"\n";
        CTexto::GetInstancePtr()->LoadBuffer(texts.data(), texts.size());
        CMANFactionManager::GetInstancePtr()->CreateFaction(kPlayer);
        CMANFactionManager::GetInstancePtr()->SetPlayerFactionIndex(kPlayer);
        for (int id = 1; id <= kTerritories; ++id) {
            auto data = std::make_unique<TF_MANTerritory>();
            data->id = id;
            // All 600 territories get the index of the faction that the list is set to.
            data->idNation = kPlayer;
            data->idTxtName = 5000 + id;
            data->Population = 1000 * id + 7;
            data->Wealth = 1.5f;
            ring.Add(std::move(data));
        }
        holder = std::make_unique<uInterface::Composed>(nullptr);
        list = new uInterface::CListOfTerritsGD(holder.get(), "ListOfTerritsGD", vector2<float>{-7.0f, 4.0f}, 1.0f);
        list->SetFaction(CMANFactionManager::GetInstancePtr()->GetFaction(kPlayer));
        open = true;
    }
    ~ListWorld() {
        holder.reset();
        std::vector<std::shared_ptr<CMANArmy>> armies;
        ring.Release(armies);
        CTexto::GetInstancePtr()->Clear();
        interfacebench::PopInterfaceScene(false);
        font.Release();
        if (fence) fence->Release();
        if (video) C_Video::Release();
        if (window) DestroyWindow(window);
    }

    // Every text of the filled rows, in row order.
    std::vector<std::string> RowTexts() const {
        std::vector<std::string> out;
        for (int r = 0; r < list->GetRowCount(); ++r)
            for (uInterface::Component* child : static_cast<uInterface::Composed*>(list->GetRow(r))->GetChildren())
                if (auto* text = dynamic_cast<uInterface::Text3D*>(child)) out.push_back(text->GetText());
        return out;
    }
};

ListWorld& World() {
    // Built once and kept until the process ends. A failed build is kept as well and is not tried
    // again.
    static ListWorld* world = new ListWorld();
    return *world;
}

void BM_TerritoryTextsGlyphFont(benchmark::State& state) {
    ListWorld& world = World();
    if (!world.open) {
        state.SkipWithError("no OpenGL device");
        return;
    }
    // The rows must be filled before their texts are read; both steps lie ahead of the clock and
    // are not counted.
    world.list->Refill();
    const std::vector<std::string> texts = world.RowTexts();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        BeginFrame();
        for (std::size_t t = 0; t < texts.size(); ++t)
            world.font.DrawText(float(t % 6) / 6.0f, float(t / 6 % 40) * kTextHeight, texts[t].c_str(), kTextHeight,
                                0xFF000000, GLYPHFONT_ALIGN_LEFT, 0, 255, false);
        EndFrameScene();
        PresentFrame();
        // Waiting on the event query makes the time include the device's work, not just the
        // issuing of the calls.
        benchsupport::WaitForDevice(world.fence);
    }
    g_referenceMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() /
                    double(state.iterations());
    state.counters["ms"] = g_referenceMs;
    state.counters["texts"] = double(texts.size());
}

void BM_TerritoryListFill(benchmark::State& state) {
    ListWorld& world = World();
    if (!world.open) {
        state.SkipWithError("no OpenGL device");
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // No frame is begun or presented here, so the time is that of the refill alone, while the
        // reference covers a whole presented frame.
        world.list->Refill();
        benchmark::DoNotOptimize(world.list->GetRowCount());
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() /
                      double(state.iterations());
    state.counters["ms"] = ms;
    state.counters["rows"] = world.list->GetRowCount();
    // Left out when the reference has not run, for instance under a filter. A fill of 30 ms
    // against a reference of 10 ms gives 3.
    if (g_referenceMs > 0.0) state.counters["ratio"] = ms / g_referenceMs;
}

}  // namespace

// Benchmarks run in the order of registration by default, so this line must stay ahead of the next
// for the ratio to appear.
BENCHMARK(BM_TerritoryTextsGlyphFont)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TerritoryListFill)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
