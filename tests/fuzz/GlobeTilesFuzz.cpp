// Fuzzes the globe's pictures as the globe textures manager reads them into system memory when a
// campaign starts: the territory id tiles, the ground, border and water tiles and the two
// palettes. The first byte picks the file, the second its slot; the rest is the file, written into
// a private game folder of loose files where it is the only globe picture. The manager either
// takes the picture or leaves it out with a log line; what it took stays inside its own bounds.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Config/Config.h"
#include "FuzzSupport.h"
#include "Manager/Globe/MANGlobeTexturesManager.h"
#include "Platform/Image/ImageFile.h"

namespace {

using Manager = CMANGlobeTexturesManager;

enum Picture : std::uint8_t { kIdTile, kGround, kBorder, kWater, kTerritoryPalette, kBorderPalette, kPictureCount };

// A land slot: its ground tile is read.
constexpr int kSlot = 3;

std::string FileName(Picture picture, int slot) {
    char name[64];
    switch (picture) {
        case kIdTile: std::snprintf(name, sizeof name, "territ%03d_0.dds", slot); break;
        case kGround: std::snprintf(name, sizeof name, "suelo%03d_0.dds", slot); break;
        case kBorder: std::snprintf(name, sizeof name, "front%03d_0.dds", slot); break;
        case kWater: std::snprintf(name, sizeof name, "water_0.dds"); break;
        case kTerritoryPalette: std::snprintf(name, sizeof name, "PaletaTerritorios.dds"); break;
        default: std::snprintf(name, sizeof name, "PaletaFronterasTerritorios.dds"); break;
    }
    return name;
}

void Check(bool ok) {
    if (!ok) std::abort();
}

// What the manager keeps of a picture must be as many bytes as its size and format say.
void CheckImage(const T_GlobeTileImage* image) {
    if (!image || image->width == 0) return;
    const std::size_t width = static_cast<std::size_t>(image->width), height = static_cast<std::size_t>(image->height);
    Check(image->width > 0 && image->height > 0);
    switch (image->format) {
        case T_GlobeTileImage::kL8: Check(image->bytes.size() >= width * height); break;
        case T_GlobeTileImage::kA8R8G8B8:
            Check(static_cast<std::size_t>(image->pitch) >= 4 * width);
            Check(image->bytes.size() >= static_cast<std::size_t>(image->pitch) * (height - 1) + 4 * width);
            break;
        default:
            Check(image->bytes.size() >=
                  ((width + 3) / 4) * ((height + 3) / 4) * (image->format == T_GlobeTileImage::kDxt1 ? 8 : 16));
    }
}

std::string Dds(std::uint32_t format, int width, int height, std::uint8_t fill) {
    Platform::ImageData image;
    image.width = static_cast<std::uint32_t>(width);
    image.height = static_cast<std::uint32_t>(height);
    Platform::ImageLevel level = Platform::MakeLevel(format, image.width, image.height);
    for (std::size_t i = 0; i < level.bytes.size(); ++i) level.bytes[i] = static_cast<std::uint8_t>(fill + i);
    image.levels.push_back(std::move(level));
    std::vector<std::uint8_t> out;
    if (Platform::WriteDds(image, out) != Platform::ImageResult::Ok) return {};
    return std::string(out.begin(), out.end());
}

// The writer makes no luminance files: the header by hand.
std::string L8Dds(int side, std::uint8_t fill) {
    std::string out = "DDS ";
    const auto s = static_cast<std::uint32_t>(side);
    const std::uint32_t header[31] = {124, 0x100F, s, s, s, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                      0,   0,      32, 0x20000, 0, 8, 0xFF, 0, 0, 0, 0x1000, 0, 0, 0, 0};
    for (std::uint32_t field : header)
        for (int b = 0; b < 4; ++b) out.push_back(static_cast<char>(field >> (8 * b)));
    for (std::size_t i = 0; i < static_cast<std::size_t>(side) * side; ++i) out.push_back(static_cast<char>(fill + i));
    return out;
}

void WriteSeeds(fuzzsupport::SeedWriter& seeds) {
    auto add = [&](const char* name, Picture picture, const std::string& file) {
        if (file.empty()) return;
        seeds.Add(name, std::string(1, static_cast<char>(picture)), file);
    };
    add("id-tile", kIdTile, L8Dds(16, 1));
    add("ground", kGround, Dds(Platform::ImageFormat::A8R8G8B8, 16, 16, 7));
    add("border", kBorder, L8Dds(16, 9));
    add("water", kWater, Dds(Platform::ImageFormat::A8R8G8B8, 8, 8, 3));
    add("territory-palette", kTerritoryPalette, Dds(Platform::ImageFormat::A8R8G8B8, 256, 1, 0));
    add("border-palette", kBorderPalette, Dds(Platform::ImageFormat::A8R8G8B8, 256, 1, 5));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::MuteLog();
    fuzzsupport::WriteSeedsIfAsked(WriteSeeds);
    C_Config* config = C_Config::GetInstancePtr();
    config->TEXTURE_QUALITY = 0;
    config->PRUEBAS = false;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const auto picture = static_cast<Picture>(data[0] % kPictureCount);
    const std::string_view file(reinterpret_cast<const char*>(data + 1), size - 1);
    const fuzzsupport::Folders* folders = fuzzsupport::PrivateFolders("zrhab-globetiles-fuzz", "MAN/Textures/Globe");
    if (!folders) std::abort();
    std::error_code ec;
    std::filesystem::current_path(folders->work, ec);
    if (ec) std::abort();
    CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
    // Every input writes the same six files (the one it fuzzes, the others empty), so the folder's
    // listing never changes and the look-ups of the hundreds of missing tiles stay cached.
    static const bool listed = [] {
        ClearLoosePathCache();
        return true;
    }();
    (void)listed;
    const std::filesystem::path folder = folders->work / "MAN/Textures/Globe";
    for (int k = 0; k < kPictureCount; ++k)
        fuzzsupport::WriteInput(folder / FileName(static_cast<Picture>(k), kSlot), k == picture ? file : std::string_view());
    {
        Manager textures;
        for (int level = 0; level < Manager::kLevels; ++level) {
            CheckImage(textures.GetGroundTile(level, kSlot));
            CheckImage(textures.GetBorderTile(level, kSlot));
            CheckImage(textures.GetWaterTexture(level));
            const Manager::T_IdTile* tile = textures.GetIdTile(kSlot, level);
            if (tile) Check(tile->codes.size() == static_cast<std::size_t>(tile->width) * tile->height);
        }
    }
    std::filesystem::current_path(folders->start, ec);
    return 0;
}
