// A chat history in a menu text box: 500 chat-sized lines, then one more line appended per
// iteration, measured with the device's font (recording device, 1024x768):
// - "append": CMenuTextBox::AppendText of one line;
// - "tail": the limit - the appended line's tokens wrapped alone, written here with the same
//   measurements the box makes (token and line through the font);
// - BM_WholeWrap: wrapping the whole history again, what every append would cost without
//   carrying on from the end.
// Counters: microseconds per append and per tail, and their ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "Engine/Render/Video.h"
#include "Menus/Framework/MenuServices.h"
#include "Menus/Framework/MenuTextBox.h"
#include "Platform/D3D9/Device.h"
#include "Platform/Win32/CodePage.h"
#include "Platform/Win32/Win32.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kHistory = 500;

using benchsupport::Seconds;

struct Desk {
    HWND window = nullptr;
    C_Video* video = nullptr;
    std::vector<std::string> lines;

    bool Open() {
        if (!benchsupport::RecordingVideo("MenuTextBoxBench", kWidth, kHeight, &window, &video)) return false;
        static const char* const kNames[] = {"Ostfront", "Kurt", "Ivan_44", "Pvt.Ryan", "Monty", "Zhukov"};
        static const char* const kWords[] = {"push", "the", "bridge", "now", "tanks", "left", "flank", "ok",
                                             "artillery", "ready", "gg", "wait", "for", "me", "north"};
        unsigned seed = 20261220;
        auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
        for (int i = 0; i < 64; ++i) {
            std::string line = std::string("<") + kNames[i % 6] + "> ";
            const unsigned words = 3 + next() % 4;
            for (unsigned w = 0; w < words; ++w) line += std::string(kWords[next() % 15]) + " ";
            line.back() = '\n';
            lines.push_back(line);
        }
        return true;
    }
    std::string History() const {
        std::string text;
        for (int i = 0; i < kHistory; ++i) text += lines[std::size_t(i) % lines.size()];
        return text;
    }
    std::unique_ptr<GameMenu::CMenuTextBox> Box() const {
        // The chat box's history: 0.5 wide, 0.15 high, frame pictures left out.
        return std::make_unique<GameMenu::CMenuTextBox>(GameMenu::CMenuTextBox::Textures{}, History(), 0.25f, 0.79f,
                                                        0.5f, 0.15f, 0.0f, 0.0f, 0.0f);
    }
    void Close() {
        C_Video::Release();
        if (window) DestroyWindow(window);
    }
};

// The appended line's tokens alone, measured the way the box measures them.
int WrapTail(const std::string& line, S3D::TextFont* font, float maximum) {
    GameMenu::IMenuCanvas& canvas = GameMenu::Canvas();
    const std::u16string wide = Platform::Windows1252ToUtf16(line);
    std::u16string current;
    int breaks = 0;
    std::size_t pos = 0;
    for (;;) {
        const std::size_t start = pos;
        while (pos < wide.size() && wide[pos] != u' ' && wide[pos] != u'\n') ++pos;
        if (pos < wide.size() && wide[pos] == u' ') ++pos;
        const std::u16string token = wide.substr(start, pos - start);
        const int tokenWidth = canvas.GetTextWidth(Platform::Utf16ToWindows1252(token).c_str(), font);
        const int lineWidth = canvas.GetTextWidth(Platform::Utf16ToWindows1252(current).c_str(), font);
        if (float(tokenWidth + lineWidth) <= maximum) {
            current += token;
        } else {
            ++breaks;
            current = token;
        }
        if (token.empty()) break;
        if (pos < wide.size() && wide[pos] == u'\n') ++pos;
    }
    return breaks;
}

void BM_AppendAfterFiveHundredLines(benchmark::State& state) {
    Desk desk;
    if (!desk.Open()) {
        state.SkipWithError("no device");
        desk.Close();
        return;
    }
    auto box = desk.Box();
    if (!box->HasScrollBar()) state.SkipWithError("the history should need the bar");
    const float maximum = (0.5f - 2.0f / 64.0f) * float(kWidth);
    double appendTime = 0.0, tailTime = 0.0;
    std::int64_t appends = 0, rebuilds = 0;
    std::size_t next = 0;
    for (auto _ : state) {
        const std::string& line = desk.lines[next++ % desk.lines.size()];
        if (box->GetSourceText().size() + line.size() > GameMenu::CMenuTextBox::kMaxCharacters) {
            // A fresh history before the limit would drop its oldest part.
            state.PauseTiming();
            box = desk.Box();
            ++rebuilds;
            state.ResumeTiming();
        }
        const auto appendStart = std::chrono::steady_clock::now();
        box->AppendText(line);
        appendTime += Seconds(appendStart);
        const auto tailStart = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(WrapTail(line, box->GetFont(), maximum));
        tailTime += Seconds(tailStart);
        ++appends;
        benchmark::DoNotOptimize(box->GetLines().size());
    }
    const double n = double(std::max<std::int64_t>(appends, 1));
    state.counters["append_us"] = appendTime / n * 1e6;
    state.counters["tail_us"] = tailTime / n * 1e6;
    state.counters["append_vs_tail"] = tailTime > 0.0 ? appendTime / tailTime : 0.0;
    state.counters["rebuilds"] = double(rebuilds);
    box.reset();
    desk.Close();
}

void BM_WholeWrap(benchmark::State& state) {
    Desk desk;
    if (!desk.Open()) {
        state.SkipWithError("no device");
        desk.Close();
        return;
    }
    auto box = desk.Box();
    const std::u16string text = box->GetSourceText();
    for (auto _ : state) {
        box->SetWideText(text);
        benchmark::DoNotOptimize(box->GetLines().size());
    }
    state.counters["lines"] = double(box->GetLines().size());
    box.reset();
    desk.Close();
}

}  // namespace

BENCHMARK(BM_AppendAfterFiveHundredLines)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_WholeWrap)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK_MAIN();
