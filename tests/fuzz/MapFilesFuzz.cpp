// Fuzzes the battle map's own files as the game reads them. The first byte picks the reader:
//   even: "Map.fld" and the height file of a map folder in the loose tree, read by the battle map
//         (the next two bytes: the length of "Map.fld", little-endian; the rest: "Heightmap.raw"),
//         its cell grid checked against the field and preprocessed;
//   odd:  a terrain DDS tile decoded to texels, its cache key read, and a 512 x 512 tile's
//         detail ids read back into a detail map.
// A file is loaded or refused with a log line; a decoded picture holds exactly its texels and
// survives the terrain's own DDS writer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Config/Config.h"
#include "Engine/Terrain/Field.h"
#include "Engine/Terrain/TerrainTexels.h"
#include "FuzzSupport.h"
#include "Rts/Mapa.h"

namespace {

using namespace S3D::TerrainTexels;

constexpr int kFuzzMap = 7;
constexpr std::uint32_t kCrop = 40;  // the shipped height maps are cut to this many samples a side

std::string MapFrame(const std::string& information, const std::string& heights) {
    std::string out(1, '\0');
    fuzzsupport::PutLE16(out, static_cast<std::uint32_t>(information.size()));
    return out + information + heights;
}

// The value digits after "KEY=" replaced.
std::string WithKey(std::string text, const char* key, std::uint32_t value) {
    const std::size_t at = text.find(key);
    if (at == std::string::npos) return text;
    std::size_t digits = text.find('=', at);
    if (digits == std::string::npos) return text;
    ++digits;
    std::size_t end = digits;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    return text.replace(digits, end - digits, std::to_string(value));
}

// The shipped maps' information and height files, read from the game folder's packs by the map's
// own reader, their height maps cut to kCrop x kCrop; small DDS pictures of the game folder and
// tiles of the terrain's own writer.
void WriteSeeds(fuzzsupport::SeedWriter& seeds) {
    // The packs are read from inside the game folder; the seeds are written once back (their
    // folder may be relative).
    const std::filesystem::path start = std::filesystem::current_path();
    std::error_code ec;
    std::filesystem::current_path(seeds.Game(), ec);
    ClearLoosePathCache();
    std::vector<std::pair<std::string, std::string>> maps;
    for (int map : {0, 1, 50, 100, 150, 200}) {
        std::vector<std::uint8_t> information;
        std::vector<std::uint8_t> heights;
        if (!C_Mapa::ReadMapFile(map, C_Mapa::kMapInfoFile, &information) ||
            !C_Mapa::ReadMapFile(map, C_Mapa::kHeightmapFile, &heights))
            continue;
        const std::string text(information.begin(), information.end());
        const T_MapInfo info = C_Mapa::ParseMapInfo(text.data(), text.size());
        if (info.width <= 0 || info.height <= 0 ||
            heights.size() != std::size_t(info.width) * std::size_t(info.height) * 2)
            continue;
        const std::uint32_t across = std::min<std::uint32_t>(kCrop, static_cast<std::uint32_t>(info.width));
        const std::uint32_t down = std::min<std::uint32_t>(kCrop, static_cast<std::uint32_t>(info.height));
        std::string cut;
        for (std::uint32_t r = 0; r < down; ++r)
            cut.append(reinterpret_cast<const char*>(heights.data()) + std::size_t(r) * info.width * 2, across * 2);
        const std::string cutText = WithKey(WithKey(text, "HMAP_WIDTH", across), "HMAP_HEIGHT", down);
        maps.emplace_back(C_Mapa::MapName(map), MapFrame(cutText, cut));
    }
    std::filesystem::current_path(start, ec);
    ClearLoosePathCache();
    for (const auto& [name, bytes] : maps) seeds.Add(name, bytes);

    int pictures = 0;
    for (const auto& path : seeds.Files(seeds.Game(), "MAN/Textures", {".dds"})) {
        if (pictures++ >= 40) break;
        seeds.Add("dds-" + fuzzsupport::SeedWriter::NameOf(path), std::string(1, '\1'),
                  fuzzsupport::SeedWriter::Read(path));
    }
    std::vector<std::uint8_t> map(33 * 33);
    for (std::size_t i = 0; i < map.size(); ++i) map[i] = static_cast<std::uint8_t>((i * 7 + i / 33) % 16);
    std::vector<std::uint8_t> bytes;
    if (EncodeDds(BuildDetailIdTexels(map.data(), 33, 33, 0, 0, 32), bytes))
        seeds.Add("detail-id-tile-32", std::string(1, '\1'), std::string(bytes.begin(), bytes.end()));
    if (EncodeDds(FilledTexels(8, 4, PackTexel(10, 20, 30, 0xF0)), bytes))
        seeds.Add("filled-8x4", std::string(1, '\1'), std::string(bytes.begin(), bytes.end()));
}

using fuzzsupport::WriteInput;

// A field that takes the heights without building a terrain: the terrain file's own target builds
// terrains; this one is about the map's files.
class HeightsField : public IField {
public:
    void OnHookA(void*) override {}
    void OnHookB(void*) override {}
};

void ReadMapFiles(const std::filesystem::path& work, std::string_view input) {
    if (input.size() < 2) return;
    const std::size_t length = static_cast<std::uint8_t>(input[0]) | static_cast<std::size_t>(static_cast<std::uint8_t>(input[1])) << 8;
    input.remove_prefix(2);
    const std::string_view information = input.substr(0, std::min(length, input.size()));
    const std::string_view heights = input.substr(information.size());
    const std::filesystem::path folder = work / "RTS" / "Maps" / C_Mapa::MapName(kFuzzMap);
    WriteInput(folder / C_Mapa::kMapInfoFile, information);
    WriteInput(folder / C_Mapa::kHeightmapFile, heights);

    const T_MapInfo info = C_Mapa::ParseMapInfo(information.data(), information.size());
    // The terrain's detail map reads the unpadded size from the same file with the configuration's
    // key reader.
    std::string text(information);
    text.push_back('\0');
    (void)C_Config::GetIntKey(text.data(), "HMAP_WIDTH", information.size());
    (void)C_Config::GetIntKey(text.data(), "HMAP_HEIGHT", information.size());
    std::string reason;
    const bool plausible = C_Mapa::CheckMapInfo(info, &reason);
    if (plausible && (info.width < 2 || info.width > 4097 || info.height < 2 || info.height > 4097)) std::abort();

    static HeightsField field;
    C_Mapa map;
    map.SetMapNumber(kFuzzMap);
    map.SetField(&field);
    if (map.LoadMap()) {
        // Loaded only from a plausible information file and a height file of exactly its size.
        if (!plausible || heights.size() != std::size_t(info.width) * std::size_t(info.height) * 2) std::abort();
        // One cell per quad of the padded field, 64-cell coarse cells over it.
        const int sizeX = static_cast<int>(IField::PaddedSize(static_cast<std::uint32_t>(info.height))) - 1;
        const int sizeZ = static_cast<int>(IField::PaddedSize(static_cast<std::uint32_t>(info.width))) - 1;
        if (map.GetSizeX() != sizeX || map.GetSizeZ() != sizeZ || map.GetHighLevelSizeX() != sizeX / 64 ||
            map.GetHighLevelSizeZ() != sizeZ / 64)
            std::abort();
        // The preprocessing (no special points: from the centre) leaves the frame blocked.
        if (!map.PreprocessMapData() || !map.GetCell(0, 0)->IsBlocked() || !map.GetCell(sizeX - 1, sizeZ - 1)->IsBlocked())
            std::abort();
    }
    map.Release();
    field.Release();
}

void ReadTile(std::string_view input) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(input.data());
    std::uint64_t key = 0;
    (void)GetDdsKey(data, input.size(), &key);
    TexelImage image;
    std::string detail;
    if (!DecodeTexels(data, input.size(), image, &detail)) return;
    if (image.texels.size() != std::size_t(image.width) * image.height) std::abort();
    // What the terrain writes of a picture reads back the same.
    std::vector<std::uint8_t> written;
    if (EncodeDds(image, written)) {
        TexelImage again;
        if (!DecodeTexels(written.data(), written.size(), again) || again.width != image.width ||
            again.height != image.height || again.texels != image.texels)
            std::abort();
    }
    if (image.width == kTileSize && image.height == kTileSize) {
        constexpr std::uint32_t kSide = kTileSize + 1;
        std::vector<std::uint8_t> detailMap(std::size_t(kSide) * kSide, 0);
        ReadDetailIdTexels(image, detailMap.data(), kSide, kSide, 0, 0);
        for (std::uint8_t id : detailMap)
            if (id > kMaxDetailId) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::MuteLog();
    fuzzsupport::WriteSeedsIfAsked(WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    if ((data[0] & 1) != 0) {
        ReadTile(input);
        return 0;
    }
    fuzzsupport::ReadInLooseFolder("zrhab-mapfiles-fuzz", "RTS",
                                   [input](const std::filesystem::path& work) { ReadMapFiles(work, input); });
    return 0;
}
