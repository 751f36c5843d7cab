// Map preparation: composing one 512 x 512 diffuse tile from 4 layers through the stacker's locked
// system-memory textures (recording device) against the same weighted blend over plain arrays
// written here; and smoothing a 2049 x 2049 layer mask with BlurMask (radius 4, without noise and
// with noise, which draws a random number per covered texel of every square) against a summed-area
// box blur written here.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <stdlib.h>

#include "Engine/Terrain/TerrainTextureStacker.h"
#include "Platform/D3D9/Recording.h"
#include "Platform/Image/ImageFile.h"

namespace {

namespace fs = std::filesystem;

// One sample more than the 512 texels of a tile side, so the plain blend reads mask indices 0 to
// 511 without a bounds check.
constexpr std::uint32_t kMaskSide = 513;
constexpr std::uint32_t kTextureSide = 257;
constexpr int kLayers = 4;

// Owns both interfaces and releases the device before the Direct3D object that created it.
struct Device {
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    Device() {
        d3d = Platform::CreateRecordingDirect3D();
        D3DPRESENT_PARAMETERS pp{};
        pp.BackBufferWidth = pp.BackBufferHeight = 16;
        pp.BackBufferFormat = D3DFMT_X8R8G8B8;
        pp.BackBufferCount = 1;
        pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
        pp.Windowed = TRUE;
        d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &device);
        Platform::AsRecording(device)->SetLogging(false);
    }
    ~Device() {
        if (device) device->Release();
        if (d3d) d3d->Release();
    }
};

// Packs alpha, red, green and blue from the high byte down, each colour wrapped to 8 bits. Layer 1
// at x = 10, y = 3 gives red 110, green 75 and blue 9, so 0xFF6E4B09.
std::uint32_t Texel(int layer, std::uint32_t x, std::uint32_t y) {
    return 0xFF000000u | ((x * 7u + 40u * layer) & 0xFF) << 16 | ((y * 5u + 60u * layer) & 0xFF) << 8 | ((x ^ y) & 0xFF);
}

// A diagonal ramp whose slope depends on the layer. Remainders from 255 to 399 are capped at 255,
// so wide bands have full weight: layer 0 at row 10, column 20 gives 270, stored as 255. Layers
// must stay within 0 to 3 to keep both factors positive.
std::uint8_t Mask(int layer, std::uint32_t r, std::uint32_t c) {
    return std::uint8_t(std::min<std::uint32_t>(255, ((r * (layer + 1) + c * (4 - layer)) * 3) % 400));
}

// Four layers with textures written to a private folder and masks of their own.
struct Layers {
    // Declared first so that it is destroyed last, after everything that was made with the device.
    Device device;
    fs::path folder;
    std::vector<std::unique_ptr<S3D::TerrainLayer>> owned;
    // Holds plain pointers to the layers in owned, in the same order as textures and masks, so
    // index l means the same layer in all of them.
    S3D::TerrainLayerList list;
    std::vector<std::vector<std::uint8_t>> textures;  // B, G, R, A
    std::vector<std::vector<std::uint8_t>> masks;

    Layers() {
        std::string pattern = (fs::temp_directory_path() / "zrhab-layer-bench-XXXXXX").string();
        // mkdtemp writes the unique ending into pattern itself, which is why pattern names the new
        // folder afterwards.
        folder = mkdtemp(pattern.data()) ? fs::path(pattern) : fs::temp_directory_path();
        for (int l = 0; l < kLayers; ++l) {
            std::vector<std::uint8_t> bgra(std::size_t(kTextureSide) * kTextureSide * 4);
            for (std::uint32_t y = 0; y < kTextureSide; ++y)
                for (std::uint32_t x = 0; x < kTextureSide; ++x) {
                    const std::uint32_t t = Texel(l, x, y);
                    std::uint8_t* p = &bgra[(std::size_t(y) * kTextureSide + x) * 4];
                    // Splits the packed colour lowest byte first, giving the B, G, R, A order that
                    // the bitmap writer is handed and the plain blend indexes by channel.
                    p[0] = std::uint8_t(t), p[1] = std::uint8_t(t >> 8), p[2] = std::uint8_t(t >> 16), p[3] = 255;
                }
            std::vector<std::uint8_t> bytes;
            Platform::WriteBmp(bgra.data(), kTextureSide, kTextureSide, kTextureSide * 4, 32, bytes);
            const fs::path file = folder / ("layer" + std::to_string(l) + ".bmp");
            FILE* out = std::fopen(file.c_str(), "wb");
            if (out) {
                std::fwrite(bytes.data(), 1, bytes.size(), out);
                std::fclose(out);
            }
            auto layer = std::make_unique<S3D::TerrainLayer>(nullptr, l);
            layer->SetDevice(device.device);
            layer->SetTexture(file.c_str());
            layer->SetEditable(1);
            // SetMaskData receives no size, so the mask is created first and the buffer below is
            // filled to the same 513 x 513 bytes, row by row.
            layer->CreateMask(kMaskSide, kMaskSide);
            std::vector<std::uint8_t> mask(std::size_t(kMaskSide) * kMaskSide);
            for (std::uint32_t r = 0; r < kMaskSide; ++r)
                for (std::uint32_t c = 0; c < kMaskSide; ++c) mask[std::size_t(r) * kMaskSide + c] = Mask(l, r, c);
            layer->SetMaskData(mask.data());
            // The pointer has to be taken before the move on the next line empties layer. The
            // texels and masks are kept as well, so that the plain blend works on the same data as
            // the stacker.
            list.push_back(layer.get());
            owned.push_back(std::move(layer));
            textures.push_back(std::move(bgra));
            masks.push_back(std::move(mask));
        }
    }
    ~Layers() {
        // Frees the layers while the device is still held, since members are destroyed only after
        // this body has run.
        owned.clear();
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
};

// Built on the first call, which both blend benchmarks make before their timed loops, so writing
// the files and filling the masks is not measured.
Layers& SharedLayers() {
    static Layers layers;
    return layers;
}

void BM_StackerTile4Layers(benchmark::State& state) {
    Layers& layers = SharedLayers();
    S3D::TerrainTextureStacker stacker(layers.device.device);
    // Kept outside the loop, so its storage can be reused from one iteration to the next.
    std::vector<std::uint8_t> out;
    for (auto _ : state) {
        stacker.ComposeTile(layers.list, 0, 0, 512, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["texels_per_s"] =
        benchmark::Counter(double(512 * 512) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StackerTile4Layers)->Unit(benchmark::kMillisecond);

// The same weighted blend over plain arrays: the last layer first, colours as floats.
void BM_PlainArrayBlend4Layers(benchmark::State& state) {
    Layers& layers = SharedLayers();
    std::vector<float> out(512 * 512 * 4);
    for (auto _ : state) {
        // Each layer blends onto what is already in out, so every iteration has to start from zero
        // or it would continue the previous result.
        std::fill(out.begin(), out.end(), 0.0f);
        // Going down to layer 0 puts that layer on top, with the last say on the colour.
        for (int l = kLayers - 1; l >= 0; --l) {
            const std::uint8_t* mask = layers.masks[l].data();
            const std::uint8_t* texture = layers.textures[l].data();
            for (std::uint32_t i = 0; i < 512; ++i) {
                for (std::uint32_t j = 0; j < 512; ++j) {
                    // Dividing by 256 makes the largest weight 255/256, so even a full mask leaves
                    // a trace of the layers below. A mask of 128 gives 0.5.
                    const float w = mask[std::size_t(i) * kMaskSide + j] * (1.0f / 256.0f);
                    if (w <= 0.0f) continue;
                    // The texture repeats every 256 texels and its last row and column are not
                    // read: tile column 256 takes texture column 0 again.
                    const std::uint8_t* t =
                        texture + (std::size_t(i % (kTextureSide - 1)) * kTextureSide + j % (kTextureSide - 1)) * 4;
                    float* o = &out[(std::size_t(i) * 512 + j) * 4];
                    // Moves the colour towards the texel by w. From 0, a texel of 255 at weight
                    // 0.5 gives 0.5, and a following texel of 0 at weight 0.5 brings it to 0.25.
                    for (int ch = 0; ch < 3; ++ch) o[ch] += (t[ch] * (1.0f / 255.0f) - o[ch]) * w;
                    // Alpha moves towards 1 in the same way, so it records total coverage: two
                    // layers of weight 0.5 give 0.75.
                    o[3] += (1.0f - o[3]) * w;
                }
            }
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["texels_per_s"] =
        benchmark::Counter(double(512 * 512) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlainArrayBlend4Layers)->Unit(benchmark::kMillisecond);

constexpr std::uint32_t kBlurSide = 2049;
constexpr int kRadius = 4;

// Blocks of 37 rows by 23 columns, two out of three filled. In row 0, columns 0 to 22 are 0, 23 to
// 68 are 255, and 69 starts at 0 again, which gives the blur many hard edges.
std::vector<std::uint8_t> BlurInput() {
    std::vector<std::uint8_t> mask(std::size_t(kBlurSide) * kBlurSide);
    for (std::uint32_t r = 0; r < kBlurSide; ++r)
        for (std::uint32_t c = 0; c < kBlurSide; ++c)
            mask[std::size_t(r) * kBlurSide + c] = ((r / 37 + c / 23) % 3) ? 255 : 0;
    return mask;
}

void BM_BlurMask2049(benchmark::State& state) {
    const std::vector<std::uint8_t> input = BlurInput();
    S3D::TerrainLayer layer(nullptr, 0);
    layer.CreateMask(kBlurSide, kBlurSide);
    layer.SetBlurRadius(float(kRadius));
    layer.SetNoise(state.range(0) ? 0.1f : 0.0f);
    for (auto _ : state) {
        // The mask is loaded anew so that each iteration blurs the same input and not an already
        // smoothed one. The pause keeps this reload out of the time.
        state.PauseTiming();
        layer.SetMaskData(input.data());
        state.ResumeTiming();
        benchmark::DoNotOptimize(layer.BlurMask());
    }
    state.SetLabel(state.range(0) ? "noise 0.1" : "no noise");
}
BENCHMARK(BM_BlurMask2049)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A summed-area box blur of the thresholded mask, the reference for the smoothing.
void BM_SummedAreaBoxBlur2049(benchmark::State& state) {
    const std::vector<std::uint8_t> input = BlurInput();
    const std::int64_t w = kBlurSide, h = kBlurSide, r = kRadius;
    // One row and column larger than the mask. Row 0 and column 0 stay zero, so windows touching
    // the top or left edge need no special case. The largest sum, 2049 x 2049 x 255 =
    // 1,070,592,255, fits 32 bits.
    std::vector<std::uint32_t> sums(std::size_t(w + 1) * std::size_t(h + 1));
    std::vector<std::uint8_t> out(input.size());
    for (auto _ : state) {
        for (std::int64_t y = 0; y < h; ++y) {
            std::uint32_t row = 0;
            for (std::int64_t x = 0; x < w; ++x) {
                // row is the running sum of this line. Adding the entry above gives the sum of the
                // whole rectangle from the corner to this texel.
                row += input[std::size_t(y * w + x)] > 128 ? 255u : 0u;
                sums[std::size_t((y + 1) * (w + 1) + x + 1)] = sums[std::size_t(y * (w + 1) + x + 1)] + row;
            }
        }
        for (std::int64_t y = 0; y < h; ++y) {
            // Cuts the window at the borders: row 0 covers rows 0 to 4, while an inner row covers
            // 9.
            const std::int64_t y0 = std::max<std::int64_t>(0, y - r), y1 = std::min(h - 1, y + r);
            for (std::int64_t x = 0; x < w; ++x) {
                const std::int64_t x0 = std::max<std::int64_t>(0, x - r), x1 = std::min(w - 1, x + r);
                // Takes the large rectangle, removes the parts above and to the left, and adds
                // back the corner removed twice. Unsigned wrapping on the way does no harm, as the
                // final sum is in range.
                const std::uint32_t s = sums[std::size_t((y1 + 1) * (w + 1) + x1 + 1)] - sums[std::size_t(y0 * (w + 1) + x1 + 1)] -
                                        sums[std::size_t((y1 + 1) * (w + 1) + x0)] + sums[std::size_t(y0 * (w + 1) + x0)];
                // Divides by the texels really covered, 25 in a corner and 81 inside, so borders
                // do not darken. With 54 of 81 set, 54 x 255 / 81 = 170.
                out[std::size_t(y * w + x)] = std::uint8_t(s / std::uint32_t((y1 - y0 + 1) * (x1 - x0 + 1)));
            }
        }
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_SummedAreaBoxBlur2049)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
