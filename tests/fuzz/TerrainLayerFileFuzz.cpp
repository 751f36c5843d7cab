// Fuzzes the terrain layer file as the map tools read it. Input: the file's text. The text is read
// into a layer with an 8 x 6 mask, loaded from a private folder into another, saved and read back.
// What is checked: the bands stay clamped (heights 0..500, slopes 0..89.99999, or not numbers at
// all), an editable layer has a zeroed mask of the given size, nothing is written outside the
// destination folder and only a bare texture name arrives there, masks, smoothing and decal cells
// stay inside the mask, and a saved layer reads back with the same fields.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Engine/Terrain/TerrainLayer.h"
#include "FuzzSupport.h"

namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kWidth = 8, kHeight = 6;

void WriteSeeds(fuzzsupport::SeedWriter& seeds) {
    seeds.Add("rule", "Meadow\nNO_DECAL_TEXTURE\n2\nNO_EDITABLE\n0 40\n0 25\n2 0.1\n");
    seeds.Add("clamped", "Rock\nNO_DECAL_TEXTURE\n4\nNO_EDITABLE\n-5 800\n-3 90\n1.5 0\n");
    seeds.Add("editable", "Paint\nNO_DECAL_TEXTURE\n3\nEDITABLE\npaint_mask.raw\n3 0.5\n");
    seeds.Add("texture", "Sand\nsand.bmp\n11\nNO_EDITABLE\n2 12.5\n1 30\n2 0.125\n");
    seeds.Add("escape", "Bad\n../../etc/passwd\n1\nNO_EDITABLE\n0 40\n0 30\n0 0\n");
    seeds.Add("short", "Name only\n");
    seeds.Add("numbers", "N\nNO_DECAL_TEXTURE\n99999999999\nNO_EDITABLE\nnan inf\n-inf 1e39\n1e30 nan\n");
}

bool InBand(float value, float low, float high) { return std::isnan(value) || (value >= low && value <= high); }

// Heights read from a file are clamped to 0..500 (a layer that read none keeps 0..1000); slopes
// below 0 become 0 and from 90 on 89.99999.
void CheckBands(const S3D::TerrainLayer& layer) {
    if (!InBand(layer.GetMinHeight(), 0.0f, 1000.0f) || !InBand(layer.GetMaxHeight(), 0.0f, 1000.0f)) std::abort();
    if (!(std::isnan(layer.GetMinSlope()) || layer.GetMinSlope() >= 0.0f)) std::abort();
    if (!(std::isnan(layer.GetMaxSlope()) || layer.GetMaxSlope() <= 89.99999f)) std::abort();
}

void Exercise(S3D::TerrainLayer& layer) {
    std::uint16_t heights[kWidth * kHeight];
    float slopes[kWidth * kHeight];
    for (std::uint32_t i = 0; i < kWidth * kHeight; ++i) {
        heights[i] = std::uint16_t(i * 997);
        slopes[i] = float(i % 7) / 6.0f;
    }
    S3D::TerrainHeightGrid grid;
    grid.rowLength = kWidth;
    grid.rowCount = kHeight;
    grid.heights = heights;
    grid.slopes = slopes;
    if (!layer.GetEditable()) layer.GenerateMask(grid);
    if (!layer.HasMask()) layer.CreateMask(kWidth, kHeight);
    layer.BlurMask();
    for (std::int32_t r = -1; r <= std::int32_t(kHeight); ++r)
        for (std::int32_t c = -1; c <= std::int32_t(kWidth); ++c) layer.SetMaskValue(r, c, std::uint8_t(r * 31 + c * 255));
    if (layer.GetDecalCount() > kWidth * kHeight) std::abort();
    S3D::TerrainLayer::FilterDetailIDMap(layer.GetMaskData(), kHeight - 1, kWidth - 1);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::MuteLog();
    fuzzsupport::WriteSeedsIfAsked(WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    S3D::TerrainLayer parsed(nullptr, 0);
    parsed.CreateMask(kWidth, kHeight);
    std::string texture;
    parsed.Parse(text, &texture);
    CheckBands(parsed);
    if (parsed.GetEditable()) {
        if (!parsed.HasMask() || parsed.GetMaskWidth() != kWidth || parsed.GetMaskHeight() != kHeight) std::abort();
        for (std::uint32_t i = 0; i < kWidth * kHeight; ++i)
            if (parsed.GetMaskData()[i] != 0) std::abort();
    }
    Exercise(parsed);

    const fuzzsupport::Folders* folders = fuzzsupport::PrivateFolders("zrhab-layer-fuzz", "in/deep");
    if (!folders) return 0;
    const fs::path source = folders->work / "in/deep";
    const fs::path destination = folders->work / "out";
    std::error_code ec;
    fs::remove_all(destination, ec);
    fs::create_directories(destination, ec);
    fuzzsupport::WriteInput(source / "layer.lyr", text);
    // A texture the file may name, and one above the folder it must not reach.
    fuzzsupport::WriteInput(source / "sand.bmp", "BM");
    fuzzsupport::WriteInput(folders->work / "in/secret.bmp", "BM");

    S3D::TerrainLayer loaded(nullptr, 1);
    if (loaded.Load((source / "layer.lyr").c_str(), destination.c_str(), kWidth, kHeight) != S_OK) std::abort();
    CheckBands(loaded);
    for (const fs::directory_entry& entry : fs::directory_iterator(destination, ec)) {
        const std::string name = entry.path().filename().string();
        if (!S3D::TerrainLayer::IsBareFileName(name) || name != texture || !fs::exists(source / name)) std::abort();
    }
    if (fs::exists(folders->work / "secret.bmp") || fs::exists(folders->work / "out/secret.bmp")) std::abort();

    const fs::path saved = destination / "saved.lyr";
    if (loaded.Save(saved.c_str()) == S_OK) {
        S3D::TerrainLayer again(nullptr, 2);
        if (again.Load(saved.c_str(), destination.c_str(), kWidth, kHeight) != S_OK) std::abort();
        if (again.GetEditable() != loaded.GetEditable() || again.GetDetailID() != loaded.GetDetailID()) std::abort();
        if (loaded.GetName().find_first_of("\r\n") == std::string::npos && again.GetName() != loaded.GetName())
            std::abort();
    }
    Exercise(loaded);
    return 0;
}
