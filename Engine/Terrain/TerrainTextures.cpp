// The terrain's tile textures: diffuse, normal-map and detail-id tile per 512 x 512 samples, the
// detail look-up texture and the environment detail texture; their generation and caching.
#include "Engine/Terrain/TerrainTextures.h"

#include <algorithm>
#include <bit>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <vector>

#include "Comun/DataFile.h"
#include "Comun/DataFileManager.h"
#include "Comun/FastFile.h"
#include "Comun/LoosePath.h"
#include "Engine/Render/Texture.h"
#include "Engine/Terrain/Terrain.h"
#include "Engine/Terrain/TerrainCache.h"
#include "Engine/Terrain/TerrainGrass.h"
#include "Engine/Terrain/TerrainTexels.h"
#include "Platform/Image/ImageFile.h"
#include "Config/Config.h"
#include "Services/Log.h"

namespace S3D {
namespace {

using namespace TerrainTexels;

// A texel word 0xAARRGGBB lies in memory as BB, GG, RR, AA only on a little-endian machine.
// MakeTexture copies whole words into A8R8G8B8 levels without swapping, so any other byte order
// would exchange the channels.
static_assert(std::endian::native == std::endian::little, "texel words are copied to B, G, R, A bytes as they lie");

constexpr const char* kDetailFolder = "RTS\\Textures\\Misc\\Detail\\";
constexpr const char* kDetailMapName = "TexDetailID.raw";
constexpr const char* kMapInformationName = "Map.fld";
constexpr const char* kGreyDiffuseName = "newTexDiffuse";
// Slot of the pack searched for the look-up textures and the environment detail texture; the map's
// own tiles come from the slot worked out in LoadTextures.
constexpr int kMiscPackSlot = 12;
// 2048 x 2048 texels of 4 bytes make the 16 MB that GreyDiffuse keeps out of the cache folder.
constexpr std::uint32_t kGreySide = 2048;
// Load flags of the tile textures: diffuse with mip maps, the rest full size or plain.
constexpr std::int32_t kDiffuseFlags = TEXLOAD_MIPMAPS | TEXLOAD_DEFAULTPOOL;
constexpr std::int32_t kNormalFlags = TEXLOAD_DEFAULTPOOL;
constexpr std::int32_t kDetailIdFlags = TEXLOAD_FULLSIZE | TEXLOAD_DEFAULTPOOL;
constexpr std::int32_t kEnvironmentFlags = TEXLOAD_MIPMAPS;

// Shared by every Terrain in the process, so the numbers add up over loads and rebuilds until
// ResetTerrainTextureCounters clears them.
TerrainTextureCounters g_counters;

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Text longer than 1023 characters is cut, as vsnprintf keeps room for the terminating zero; a
// very long folder would therefore lose the end of its file name.
std::string Format(const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

// The pattern must take one %s and then two %i, in that order: it arrives as a variable, so the
// compiler cannot check it against the arguments. Folder "M\" with tile 1, 2 and
// "%sTerrTexDiff_%i_%i.dds" gives "M\TerrTexDiff_1_2.dds". The folder is put in front as it is, so
// it has to end in its separator.
std::string TileName(const char* folder, const char* pattern, std::uint32_t tileX, std::uint32_t tileZ) {
    return Format(pattern, folder, static_cast<int>(tileX), static_cast<int>(tileZ));
}

// Swaps the last three characters and keeps the dot, so it suits three-letter extensions only:
// "a.jpg" becomes "a.dds". A name under four characters comes back unchanged.
std::string WithExtension(const std::string& name, const char* extension) {
    if (name.size() < 4) return name;
    return name.substr(0, name.size() - 3) + extension;
}

// The map's pack is only selected when it is there: maps may be loose files only.
bool PackExists(int slot) {
    // A negative slot stands for no pack; the callers then go on to the loose files.
    if (slot < 0) return false;
    CDataFileManager* manager = CDataFileManager::GetInstancePtr();
    if (!manager->IsReserved()) return false;
    // In this mode the slot passes without a look at its pack file; the SelectPack call that
    // follows in both callers has the last word.
    if (manager->GetLooseFilesOnly()) return true;
    const char* name = manager->GetPackName(slot);
    return name && *name && LoosePathExists(name);
}

// Declared ahead because GetShippedTexture falls back on both, while their bodies come after it.
bool ReadShippedFile(int slot, const std::string& name, std::vector<std::uint8_t>& bytes);
TRefPtr<CTexture> MakeTexture(const TexelImage& image, const std::string& name, bool mipMaps = false);

// A texture of the data tree: from the pack of the slot when it holds the file, else loose. The
// texture registry reads the ".dds" (else the ".tga") of any name; a file kept under the name
// itself ("TerrTex_Detail_Humid.jpg" holding a DDS) is known by its content.
TRefPtr<CTexture> GetShippedTexture(int slot, const std::string& name, std::int32_t flags) {
    // The texture class reads through this one shared data file, so the pack another caller has
    // open on it is remembered, closed for the search and selected again below.
    CDataFile& data = CTexture::GetDataFile();
    const int previous = data.IsOpen() ? data.GetSlot() : -1;
    if (previous >= 0) data.Close();
    TRefPtr<CTexture> texture;
    const std::string dds = WithExtension(name, "dds");
    const std::string tga = WithExtension(name, "tga");
    if (PackExists(slot) && data.SelectPack(slot, 1)) {
        // Existence is tested for both extensions before the registry is asked, so a pack without
        // the file leaves the pointer null and the search moves on to the loose files.
        if (data.FileExists(dds.c_str()) || data.FileExists(tga.c_str())) texture = CTexture::GetTexture(name.c_str(), flags);
        data.Close();
    }
    // Reached with the shared data file closed, so the registry reads the loose file and not one
    // of a pack.
    if (!texture && (LoosePathExists(dds.c_str()) || LoosePathExists(tga.c_str())))
        texture = CTexture::GetTexture(name.c_str(), flags);
    // Put back before the fallback below, which may run long but opens a data file of its own and
    // does not touch the shared one.
    if (previous >= 0) data.SelectPack(previous, 1);
    std::vector<std::uint8_t> bytes;
    // Only for names with another extension: for a name ending in "dds" or "tga" the searches
    // above have already covered that very file. The comparison minds case, so "x.DDS" still gets
    // here and is decoded by its content.
    if (!texture && name != dds && name != tga && ReadShippedFile(slot, name, bytes)) {
        TexelImage image;
        std::string detail;
        if (DecodeTexels(bytes.data(), bytes.size(), image, &detail))
            texture = MakeTexture(image, name, (flags & TEXLOAD_MIPMAPS) != 0);
        else
            ZR_LOG(LOG_LEVEL_WARNING, "S3D::Terrain::LoadTextures", "%s no es una imagen (%s)", name.c_str(),
                   detail.c_str());
    }
    return texture;
}

// A whole file of the data tree: from the pack of the slot when it holds it, else loose.
bool ReadShippedFile(int slot, const std::string& name, std::vector<std::uint8_t>& bytes) {
    // Emptied first, so a failed call does not leave an earlier file's bytes behind.
    bytes.clear();
    if (PackExists(slot)) {
        // A local data file, so the shared one of CTexture keeps its selected pack while this one
        // reads.
        CDataFile file;
        if (file.SelectPack(slot, 1)) {
            if (file.FileExists(name.c_str()) && file.Open(name.c_str())) {
                const std::uint8_t* data = file.GetData();
                const std::int32_t size = file.GetSize();
                // Copied out before Close, so the bytes do not depend on the open file. A packed
                // file without data still returns true with an empty vector; a caller that needs
                // content has to test for that.
                if (data && size > 0) bytes.assign(data, data + size);
                file.Close();
                return true;
            }
            file.Close();
        }
    }
    if (!LoosePathExists(name.c_str())) return false;
    CFastFile loose;
    if (!loose.Open(nullptr, name.c_str(), 0)) return false;
    bytes.resize(static_cast<std::size_t>(loose.GetSize()));
    // An empty loose file counts as read too, in line with the packed case; the test comes first
    // so that no zero-length read is tried.
    return bytes.empty() || loose.Read(bytes.data(), loose.GetSize());
}

// A texture of the size of the picture, filled with it (and its mip chain when asked). Managed, so
// a device reset keeps it.
TRefPtr<CTexture> MakeTexture(const TexelImage& image, const std::string& name, bool mipMaps) {
    // Width and height are stored in 16-bit fields of the description below; 65536 would wrap to 0
    // there.
    if (image.width == 0 || image.height == 0 || image.width > 0xFFFF || image.height > 0xFFFF) return nullptr;
    Platform::ImageData chain;
    if (mipMaps) {
        chain.width = image.width;
        chain.height = image.height;
        chain.format = Platform::ImageFormat::A8R8G8B8;
        chain.levels.push_back(Platform::MakeLevel(chain.format, image.width, image.height));
        std::memcpy(chain.levels[0].bytes.data(), image.texels.data(), image.texels.size() * 4);
        // When the smaller levels cannot be made the texture is still created, with level 0 alone;
        // the level count taken from the chain follows.
        if (Platform::GenerateMipChain(chain, 0) != Platform::ImageResult::Ok) chain.levels.resize(1);
        chain.mipLevels = static_cast<std::uint32_t>(chain.levels.size());
    }
    TextureDesc desc;
    desc.kind = 1;
    desc.width = static_cast<std::uint16_t>(image.width);
    desc.height = static_cast<std::uint16_t>(image.height);
    desc.format = D3DFMT_A8R8G8B8;
    desc.pool = D3DPOOL_MANAGED;
    // Has to equal the number of levels filled below, or part of the texture would stay unwritten.
    // Without mip maps the chain is empty, hence the fixed 1.
    desc.levels = static_cast<std::uint8_t>(mipMaps ? chain.levels.size() : 1);
    // With a name, this may hand back a texture that already exists, whose size, format or levels
    // need not match; the test below covers that. A matching one is filled again with the new
    // texels.
    TRefPtr<CTexture> texture = CTexture::CreateTexture(desc, name.c_str());
    // A texture of that name from elsewhere that does not fit: an unnamed one instead.
    if (texture && (texture->GetWidth() != image.width || texture->GetHeight() != image.height ||
                    texture->GetFormat() != D3DFMT_A8R8G8B8 || texture->GetLevels() != desc.levels ||
                    texture->IsLocked()))
        texture = CTexture::CreateTexture(desc, nullptr);
    if (!texture) {
        ZR_LOG(LOG_LEVEL_WARNING, "S3D::Terrain::LoadTextures", "No se pudo crear la textura %s (%ux%u)", name.c_str(),
               image.width, image.height);
        return nullptr;
    }
    for (std::uint32_t level = 0; level < desc.levels; ++level) {
        // Sides halve per level but stop at 1: for a 1024 x 256 picture level 9 is 2 x 1, since
        // 256 >> 9 would give 0.
        const std::uint32_t width = std::max(1u, image.width >> level);
        const std::uint32_t height = std::max(1u, image.height >> level);
        // Level 0 comes straight from the picture, so the chain is only read when mip maps were
        // asked for.
        const std::uint8_t* source = level == 0 ? reinterpret_cast<const std::uint8_t*>(image.texels.data())
                                                : chain.levels[level].bytes.data();
        D3DLOCKED_RECT locked{};
        if (!texture->Lock(level, locked) || !locked.pBits) {
            ZR_LOG(LOG_LEVEL_WARNING, "S3D::Terrain::LoadTextures", "No se pudo bloquear la textura %s", name.c_str());
            return nullptr;
        }
        // Copied row by row because the locked rows lie Pitch bytes apart, which may be more than
        // width * 4; the source rows are packed without gaps.
        for (std::uint32_t v = 0; v < height; ++v)
            std::memcpy(static_cast<std::uint8_t*>(locked.pBits) + std::size_t(v) * locked.Pitch,
                        source + std::size_t(v) * width * 4, std::size_t(width) * 4);
        texture->Unlock();
    }
    return texture;
}

// A generated file of the cache folder made from the inputs of the key, as a texture; none when it
// is missing, broken, of another size or made from other inputs.
bool ReadCachedTexels(const std::string& cacheName, std::uint64_t key, std::uint32_t width, std::uint32_t height,
                      TexelImage& image) {
    std::vector<std::uint8_t> bytes;
    // A missing file is the normal case of a first load and is not counted as stale.
    if (!ReadTerrainCacheFile(cacheName.c_str(), &bytes)) return false;
    std::uint64_t stored = 0;
    // The key is compared before decoding, so a tile made from other heights or ids is turned away
    // without the cost of unpacking it. A file that carries no key is treated the same way.
    if (!GetDdsKey(bytes.data(), bytes.size(), &stored) || stored != key) {
        ++g_counters.staleTilesFound;
        ZR_LOG(LOG_LEVEL_NORMAL, "S3D::Terrain::LoadTextures", "%s se hizo con otros datos: se genera de nuevo",
               cacheName.c_str());
        return false;
    }
    std::string detail;
    // A picture that decodes but has the wrong size leaves detail empty; the log line then says
    // "tamano" instead of a decoder message.
    if (!DecodeTexels(bytes.data(), bytes.size(), image, &detail) || image.width != width || image.height != height) {
        ++g_counters.staleTilesFound;
        ZR_LOG(LOG_LEVEL_WARNING, "S3D::Terrain::LoadTextures", "%s no es valido (%s): se genera de nuevo",
               cacheName.c_str(), detail.empty() ? "tamano" : detail.c_str());
        return false;
    }
    ++g_counters.cachedTilesLoaded;
    return true;
}

// The texture is created under its cache name and without mip maps. Null means the caller has to
// try its next source, be it the shipped file or the generator.
TRefPtr<CTexture> LoadCachedTexture(const std::string& cacheName, std::uint64_t key, std::uint32_t width,
                                    std::uint32_t height) {
    TexelImage image;
    if (!ReadCachedTexels(cacheName, key, width, height, image)) return nullptr;
    return MakeTexture(image, cacheName);
}

// The key is written into the encoded bytes before they go to disk. It must be computed just as
// the reader computes it: with a different key the tile would be rejected and generated again on
// each load.
bool SaveCachedTexels(const std::string& cacheName, const TexelImage& image, std::uint64_t key) {
    std::vector<std::uint8_t> bytes;
    if (!EncodeDds(image, bytes) || !SetDdsKey(bytes, key)) return false;
    return WriteTerrainCacheFile(cacheName.c_str(), bytes.data(), bytes.size());
}

// The running hash goes in as the seed, so the order of the words counts: swapping row length and
// row count gives another key.
std::uint64_t HashWord(std::uint64_t hash, std::uint64_t value) { return HashBytes(&value, sizeof value, hash); }

// What a normal-map tile is made from: the sizes, the vertical scale and the samples its 24-point
// stencil reaches (one sample around the tile, and one more for the cells' far corners).
std::uint64_t NormalTileKey(const Terrain& terrain, std::uint32_t tileX, std::uint32_t tileZ) {
    // The tag is 13 characters without its terminating zero. It separates this kind of key from
    // the others, and changing the number at its end makes the tiles cached so far stale, as is
    // needed when the generator's output changes.
    std::uint64_t hash = HashBytes("TerrTexNorm/1", 13);
    const std::uint32_t rowLength = terrain.GetRowLength();
    const std::uint32_t rowCount = terrain.GetRowCount();
    hash = HashWord(hash, rowLength);
    hash = HashWord(hash, rowCount);
    // Hashes the bits of the float and not a rounded value, so the smallest change of scale
    // counts.
    hash = HashWord(hash, std::bit_cast<std::uint32_t>(terrain.GetYScale()));
    // Both indices share one word: tile 1, 2 gives 0x0000000100000002, which differs from tile 2,
    // 1.
    hash = HashWord(hash, (std::uint64_t(tileX) << 32) | tileZ);
    const std::uint16_t* heights = terrain.GetHeights();
    if (!heights) return hash;
    const auto range = [](std::uint32_t tile, std::uint32_t size, std::uint32_t* first, std::uint32_t* end) {
        // Signed 64-bit, as tile 0 starts at -2. With 512-sample tiles the span is 516: tile 0
        // covers [0, 514) after clamping, and tile 1 covers [510, 1026), cut to 1025 in a field of
        // 1025. A tile beyond the field gets an empty range. A wider stencil in the generator
        // needs wider margins here, or changed heights would go unnoticed.
        const std::int64_t start = std::int64_t(kTileSize) * tile - 2;
        *first = static_cast<std::uint32_t>(std::clamp<std::int64_t>(start, 0, size));
        *end = static_cast<std::uint32_t>(std::clamp<std::int64_t>(start + kTileSize + 4, 0, size));
    };
    std::uint32_t r0, r1, c0, c1;
    // tileX counts along the rows and tileZ along the samples within a row; swapping them would
    // hash another tile's heights on a terrain of more than one tile.
    range(tileX, rowCount, &r0, &r1);
    range(tileZ, rowLength, &c0, &c1);
    // The tile's window is not contiguous in the height field, so only its part of each row is
    // hashed, at two bytes a sample.
    for (std::uint32_t r = r0; r < r1; ++r)
        hash = HashBytes(heights + std::size_t(r) * rowLength + c0, std::size_t(c1 - c0) * 2, hash);
    return hash;
}

// What a detail-id tile is made from: the sizes and the detail-map bytes its windows of radius 5
// reach.
std::uint64_t DetailTileKey(const std::uint8_t* map, std::uint32_t rowLength, std::uint32_t rowCount,
                            std::uint32_t tileX, std::uint32_t tileZ) {
    // 17 characters, again without the zero; it works as the tag of the normal-map key does.
    std::uint64_t hash = HashBytes("TerrTexDetailID/1", 17);
    hash = HashWord(hash, rowLength);
    hash = HashWord(hash, rowCount);
    hash = HashWord(hash, (std::uint64_t(tileX) << 32) | tileZ);
    const auto range = [](std::uint32_t tile, std::uint32_t size, std::uint32_t* first, std::uint32_t* end) {
        // Five samples on either side: tile 0 covers [0, 517) and tile 1 covers [507, 1029) before
        // the upper clamp. An id edited at sample 510 therefore makes both tiles stale, as both
        // blend it in.
        const std::int64_t start = std::int64_t(kTileSize) * tile - 5;
        *first = static_cast<std::uint32_t>(std::clamp<std::int64_t>(start, 0, size));
        *end = static_cast<std::uint32_t>(std::clamp<std::int64_t>(start + kTileSize + 10, 0, size));
    };
    std::uint32_t r0, r1, c0, c1;
    range(tileX, rowCount, &r0, &r1);
    range(tileZ, rowLength, &c0, &c1);
    for (std::uint32_t r = r0; r < r1; ++r) hash = HashBytes(map + std::size_t(r) * rowLength + c0, c1 - c0, hash);
    return hash;
}

// For pictures that depend on the code alone. The number at the end of the text stands in for
// inputs and has to be raised when the generator changes, or old cache files would still be taken.
std::uint64_t ConstantKey(const char* what) { return HashBytes(what, std::strlen(what)); }

// The detail-id map of the terrain folder: an edited copy in the cache folder (written by the
// rebuild of the detail-id tiles) wins over the map's own file. Checked against the map's size;
// ids above 15 are taken as 15. One log line for what is wrong with it.
bool ReadDetailMap(const Terrain& terrain, int mapSlot, const char* caller, std::vector<std::uint8_t>& map,
                   std::string* sourceName = nullptr) {
    // The folder must end in its separator, as the file name is appended directly.
    const std::string gameName = std::string(terrain.GetFolder()) + kDetailMapName;
    std::vector<std::uint8_t> bytes;
    std::string source = TerrainCacheNameOf(gameName.c_str());
    if (!ReadTerrainCacheFile(source.c_str(), &bytes)) {
        source = gameName;
        if (!ReadShippedFile(mapSlot, gameName, bytes)) {
            ZR_LOG(LOG_LEVEL_NORMAL, caller, "Sin mapa de detalle %s: las texturas de detalle que falten quedan vacias",
                   gameName.c_str());
            return false;
        }
    }
    // Set before the size check, so the caller learns which file was read even when it is then
    // refused.
    if (sourceName) *sourceName = source;
    // A map whose height field was padded may keep one id per sample of the unpadded field: its
    // size is in the map information file.
    std::int32_t fileRowLength = 0;
    std::int32_t fileRowCount = 0;
    // The information file is read only when the byte count does not fit the terrain: on a 1025 x
    // 1025 field, anything but 1050625 bytes.
    if (bytes.size() != std::size_t(terrain.GetRowLength()) * terrain.GetRowCount()) {
        std::vector<std::uint8_t> information;
        if (ReadShippedFile(mapSlot, std::string(terrain.GetFolder()) + kMapInformationName, information) &&
            !information.empty()) {
            // The file is raw text without an end mark; the zero makes it a C string, and the
            // length passed below leaves that zero out.
            information.push_back(0);
            const char* text = reinterpret_cast<const char*>(information.data());
            fileRowLength = C_Config::GetIntKey(text, "HMAP_WIDTH", information.size() - 1);
            fileRowCount = C_Config::GetIntKey(text, "HMAP_HEIGHT", information.size() - 1);
        }
    }
    // The file sizes stay 0 when the map information was not needed or not found, and a negative
    // value is raised to 0 before the unsigned conversion, which would otherwise turn -1 into
    // 4294967295. On success map holds the ids for the terrain's own row length and row count,
    // whatever layout the file had.
    const DetailIdMapCheck check =
        ParseDetailIdMap(bytes.data(), bytes.size(), terrain.GetRowLength(), terrain.GetRowCount(), map,
                         static_cast<std::uint32_t>(std::max(fileRowLength, 0)),
                         static_cast<std::uint32_t>(std::max(fileRowCount, 0)));
    if (check.result != DetailIdMapResult::Ok) {
        ZR_LOG(LOG_LEVEL_WARNING, caller, "%s: %zu bytes, el mapa necesita %zu (%u x %u): no se usa", source.c_str(),
               bytes.size(), check.expectedSize, terrain.GetRowLength(), terrain.GetRowCount());
        return false;
    }
    if (check.clampedIds > 0)
        ZR_LOG(LOG_LEVEL_WARNING, caller, "%s: %zu ids de detalle por encima de 15 (el mayor %u) se toman como 15",
               source.c_str(), check.clampedIds, unsigned{check.largestId});
    return true;
}

bool BuildNormalTexelsFor(const Terrain& terrain, std::uint32_t tileX, std::uint32_t tileZ, const char* fileName,
                          TexelImage& image) {
    // The file name is demanded even though only the cache uses it: an empty one would map to "_"
    // and tiles would overwrite each other there.
    if (!fileName || !*fileName || !terrain.GetHeights() || tileX >= kTerrainMaxTilesPerSide ||
        tileZ >= kTerrainMaxTilesPerSide) {
        ZR_LOG(LOG_LEVEL_ERROR, "S3D::Terrain::BuildNormalMapTile", "Sin alturas o tesela %u,%u fuera del mapa", tileX,
               tileZ);
        return false;
    }
    // Adapts GetHeight to the plain float array the texel builder expects. It holds the terrain by
    // reference, so it must not outlive this call.
    const HeightQuery height = [&terrain](float x, float z, float n[3]) {
        vector3<float> normal;
        const float h = terrain.GetHeight(x, z, &normal);
        n[0] = normal.x;
        n[1] = normal.y;
        n[2] = normal.z;
        return h;
    };
    image = BuildNormalTexels(height, terrain.GetRowLength(), terrain.GetRowCount(), tileX, tileZ);
    ++g_counters.normalTilesBuilt;
    // The tile is of use even when the cache cannot keep it.
    SaveCachedTexels(TerrainCacheNameOf(fileName), image, NormalTileKey(terrain, tileX, tileZ));
    return true;
}

bool BuildDetailTexelsFor(const Terrain& terrain, const std::uint8_t* map, std::uint32_t tileX, std::uint32_t tileZ,
                          const char* fileName, TexelImage& image) {
    // The map has to hold row length x row count bytes; its size is not passed along, so it cannot
    // be checked here.
    if (!map || !fileName || !*fileName || tileX >= kTerrainMaxTilesPerSide || tileZ >= kTerrainMaxTilesPerSide)
        return false;
    const std::uint32_t rowLength = terrain.GetRowLength();
    const std::uint32_t rowCount = terrain.GetRowCount();
    image = BuildDetailIdTexels(map, rowLength, rowCount, tileX, tileZ);
    ++g_counters.detailTilesBuilt;
    // The key is taken from the same map bytes the tile was built from, which lets LoadTextures
    // accept the file later. A failed write is ignored, since the picture is already in hand.
    SaveCachedTexels(TerrainCacheNameOf(fileName), image, DetailTileKey(map, rowLength, rowCount, tileX, tileZ));
    return true;
}

// A look-up texture of the detail folder: shipped, else cached, else made and cached.
TRefPtr<CTexture> LoadLookUp(const std::string& name, const char* what, TexelImage (*build)()) {
    // A shipped look-up texture wins over a cached or generated one, the reverse of the order used
    // for detail-id and normal tiles.
    TRefPtr<CTexture> texture = GetShippedTexture(kMiscPackSlot, name, TEXLOAD_FULLSIZE);
    if (texture) return texture;
    const std::string cacheName = TerrainCacheNameOf(name.c_str());
    // Built even when the cache may hold it, because its size is what the cached file is checked
    // against; if the cache fails, the same picture is saved and used.
    const TexelImage reference = build();
    texture = LoadCachedTexture(cacheName, ConstantKey(what), reference.width, reference.height);
    if (texture) return texture;
    ++g_counters.lookUpsBuilt;
    SaveCachedTexels(cacheName, reference, ConstantKey(what));
    // Made from the picture in memory, so the texture does not depend on the save having worked.
    return MakeTexture(reference, cacheName);
}

// The grey stand-in of missing diffuse tiles: one texture for all of them, shared through the
// registry while anybody holds it. A constant needs no cache file (16 MB to write and read back).
TRefPtr<CTexture> GreyDiffuse() {
    TextureDesc desc;
    desc.kind = 1;
    desc.width = kGreySide;
    desc.height = kGreySide;
    desc.format = D3DFMT_A8R8G8B8;
    desc.pool = D3DPOOL_MANAGED;
    desc.levels = 1;
    TRefPtr<CTexture> texture = CTexture::CreateTexture(desc, kGreyDiffuseName);
    // The name may already belong to a texture of other sides; filling that one with rows of 2048
    // texels would write past its end.
    if (!texture || texture->GetWidth() != kGreySide || texture->GetHeight() != kGreySide) {
        ZR_LOG(LOG_LEVEL_WARNING, "S3D::Terrain::LoadTextures", "No se pudo crear la textura gris %s", kGreyDiffuseName);
        return nullptr;
    }
    // A new texture is held by the local pointer alone, so a higher count shows that a tile slot
    // or another load still has it. This saves filling 16 MB again.
    if (texture->GetRefCount() > 1) return texture;  // made and filled by an earlier load
    D3DLOCKED_RECT locked{};
    if (!texture->Lock(0, locked) || !locked.pBits) return nullptr;
    // Middle grey with full alpha, the same word for every texel.
    const std::uint32_t grey = PackTexel(ChannelByte(0.5f), ChannelByte(0.5f), ChannelByte(0.5f), ChannelByte(1.0f));
    for (std::uint32_t v = 0; v < kGreySide; ++v) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked.pBits) + std::size_t(v) * locked.Pitch);
        std::fill_n(row, kGreySide, grey);
    }
    texture->Unlock();
    ++g_counters.greyDiffuseBuilt;
    return texture;
}

}  // namespace

// Turns a game path into one flat file name, so the cache needs no subfolders:
// ".\Maps\A\TerrTexNorm_0_1.dds" becomes "Maps_A_TerrTexNorm_0_1.dds". Readers and writers of the
// cache in this code go through it, so a change here orphans the files already stored. Null is
// treated as an empty path.
std::string TerrainCacheNameOf(const char* gamePath) {
    const std::string_view full = gamePath ? gamePath : "";
    std::size_t start = 0;
    for (;;) {
        // Repeats until nothing more comes off, so ".\.\\a" ends as "a" and differently written
        // paths to one file share a cache name. start moves only over characters it has matched
        // and so cannot pass the end, where substr would throw.
        if (full.substr(start, 2) == ".\\" || full.substr(start, 2) == "./") start += 2;
        else if (start < full.size() && (full[start] == '\\' || full[start] == '/')) start += 1;
        else break;
    }
    const std::string_view rest = full.substr(start);
    // Nothing left, "." and ".." cannot name a file, so they become "_".
    if (rest.empty() || rest == "." || rest == "..") return std::string(1, '_');
    std::string path(rest);
    // With separators and drive colons replaced, "..\a" turns into ".._a", a plain name inside the
    // cache folder.
    for (char& c : path)
        if (c == '\\' || c == '/' || c == ':') c = '_';
    return path;
}

// Hands out the live counters, not a copy: values read through the reference change with later
// loads.
TerrainTextureCounters& GetTerrainTextureCounters() { return g_counters; }

namespace TerrainTextureFiles {
// The wrappers in this namespace give other code the file-local helpers with the same rules. Here
// mipMaps picks the diffuse flags, else those of the normal maps.
TRefPtr<CTexture> LoadShipped(int slot, const std::string& name, bool mipMaps) {
    return GetShippedTexture(slot, name, mipMaps ? kDiffuseFlags : kNormalFlags);
}
bool ReadShipped(int slot, const std::string& name, std::vector<std::uint8_t>& bytes) {
    return ReadShippedFile(slot, name, bytes);
}
// Null when the file is missing, has another key or another size; the caller then makes the
// picture and passes it to SaveCached with the same key.
TRefPtr<CTexture> LoadCached(const std::string& cacheName, std::uint64_t key, std::uint32_t width,
                             std::uint32_t height) {
    return LoadCachedTexture(cacheName, key, width, height);
}
bool SaveCached(const std::string& cacheName, const TexelImage& image, std::uint64_t key) {
    return SaveCachedTexels(cacheName, image, key);
}
TRefPtr<CTexture> Make(const TexelImage& image, const std::string& name) { return MakeTexture(image, name); }
// Callers share one texture as long as somebody holds it, so writing into it would change the
// ground of the others.
TRefPtr<CTexture> Grey() { return GreyDiffuse(); }
}  // namespace TerrainTextureFiles
void ResetTerrainTextureCounters() { g_counters = TerrainTextureCounters{}; }

// Fills the tile slots and the look-up slot, taking for each texture the first source that has it.
// It returns 0 on every path; a missing texture shows only in the log and as an empty slot.
std::int32_t Terrain::LoadTextures() {
    if (!CTexture::GetDevice()) {
        ZR_LOG(LOG_LEVEL_NORMAL, "S3D::Terrain::LoadTextures", "Sin dispositivo: no se cargan las texturas del terreno");
        return 0;
    }
    if (!m_heights) return 0;
    // The slot follows from the map number in the folder name; with a negative one PackExists
    // refuses and only loose files are searched.
    const int mapSlot = CDataFileManager::GetMapPackIndex(MapNumberFromFolder(m_folder));
    CTexture::GetDataFile();  // the data-file tables exist from here on

    // Detail-id tiles.
    std::vector<std::uint8_t> detailMap;
    const bool haveMap = ReadDetailMap(*this, mapSlot, "S3D::Terrain::LoadTextures", detailMap);
    for (std::uint32_t tx = 0; tx < m_tilesAlongX; ++tx)
        for (std::uint32_t tz = 0; tz < m_tilesAlongZ; ++tz) {
            // Eight slots per step of tz, whatever the terrain's real tile count: tile 3, 2 goes
            // to slot 19. The diffuse, normal and detail arrays share this index.
            const int slot = static_cast<int>(tx + 8 * tz);
            const std::string name = TileName(m_folder, "%sTerrTex_DetailID_%i_%i.dds", tx, tz);
            const std::string cacheName = TerrainCacheNameOf(name.c_str());
            TRefPtr<CTexture> texture;
            // The cache is asked before the map's own tile, so that edited ids win. Without a
            // detail map there is no key to check a cached tile against, and only the shipped one
            // can be used.
            if (haveMap)
                texture = LoadCachedTexture(cacheName, DetailTileKey(detailMap.data(), m_rowLength, m_rowCount, tx, tz),
                                            kTileSize, kTileSize);
            if (!texture) texture = GetShippedTexture(mapSlot, name, kDetailIdFlags);
            // Last resort: builds the tile and caches it, so the next load finds it in the first
            // step. If this fails as well, the slot is set to null.
            if (!texture && haveMap) {
                TexelImage image;
                if (BuildDetailTexelsFor(*this, detailMap.data(), tx, tz, name.c_str(), image))
                    texture = MakeTexture(image, cacheName);
            }
            m_tileDetailID[slot] = texture;
        }

    // Look-up textures: the second one stays in the slot.
    TRefPtr<CTexture> lookUp = LoadLookUp(std::string(kDetailFolder) + "LookUpTexDetailWrap.dds",
                                          "LookUpTexDetailWrap/1", BuildDetailWrapLookUp);
    // Assigning here releases the first look-up texture; that call still leaves its file in the
    // cache when none was shipped.
    lookUp = LoadLookUp(std::string(kDetailFolder) + "LookUpDespTexDetail.dds", "LookUpDespTexDetail/1",
                        BuildDetailDespLookUp);
    m_detailLookUp = lookUp;

    // Diffuse tiles and normal maps.
    TRefPtr<CTexture> grey;
    for (std::uint32_t tx = 0; tx < m_tilesAlongX; ++tx)
        for (std::uint32_t tz = 0; tz < m_tilesAlongZ; ++tz) {
            const int slot = static_cast<int>(tx + 8 * tz);
            // Each slot keeps its texture until the new one is there, so a reload that finds the same
            // texture in the registry takes it instead of making it again.
            const std::string diffuse = TileName(m_folder, "%sTerrTexDiff_%i_%i.dds", tx, tz);
            TRefPtr<CTexture> diffuseTexture = GetShippedTexture(mapSlot, diffuse, kDiffuseFlags);
            if (!diffuseTexture) {
                ZR_LOG(LOG_LEVEL_NORMAL, "S3D::Terrain::LoadTextures", "Sin %s: se usa un suelo gris", diffuse.c_str());
                // Made on the first missing tile only, so a map with its full set of diffuse tiles
                // does not pay for it.
                if (!grey) grey = GreyDiffuse();
                diffuseTexture = grey;
            }
            m_tileDiffuse[slot] = diffuseTexture;
            // Without even the grey texture the normal map is not loaded, and the normal slot
            // keeps what it held.
            if (!m_tileDiffuse[slot]) continue;

            const std::string normal = TileName(m_folder, "%sTerrTexNorm_%i_%i.dds", tx, tz);
            const std::string cacheName = TerrainCacheNameOf(normal.c_str());
            // The key covers the current heights, so a tile cached before they changed is refused
            // here and the shipped one comes next. RebuildNormalMaps therefore writes new cache
            // files before it calls this function.
            TRefPtr<CTexture> texture =
                LoadCachedTexture(cacheName, NormalTileKey(*this, tx, tz), kTileSize, kTileSize);
            if (!texture) texture = GetShippedTexture(mapSlot, normal, kNormalFlags);
            if (!texture) {
                TexelImage image;
                if (BuildNormalTexelsFor(*this, tx, tz, normal.c_str(), image)) texture = MakeTexture(image, cacheName);
            }
            m_tileNormal[slot] = texture;
        }
    return 0;
}

// Lets go of the diffuse and detail textures first, so that the registry does not simply hand the
// held ones back. The normal maps stay in their slots until LoadTextures replaces them. The far
// terrain reloads its own textures, and its result is not part of the return value.
std::int32_t Terrain::ReloadTextures() {
    for (int slot = 0; slot < kTerrainTileSlots; ++slot) {
        m_tileDiffuse[slot] = nullptr;
        m_tileDetailID[slot] = nullptr;
    }
    if (m_farTerrain) m_farTerrain->ReloadTextures();
    return LoadTextures();
}

std::int32_t Terrain::RebuildNormalMaps() {
    for (int slot = 0; slot < kTerrainTileSlots; ++slot) m_tileNormal[slot] = nullptr;
    // Without heights there is nothing to build from, and LoadTextures returns at once.
    if (!m_heights) return LoadTextures();
    // Made again from the current heights (after craters, say), whatever the map ships.
    for (std::uint32_t tx = 0; tx < m_tilesAlongX; ++tx)
        for (std::uint32_t tz = 0; tz < m_tilesAlongZ; ++tz) {
            const std::string normal = TileName(m_folder, "%sTerrTexNorm_%i_%i.dds", tx, tz);
            std::string host;
            std::error_code ignored;
            // The old file goes first, so a build that cannot be saved does not leave it behind.
            // The error code keeps a failed removal from throwing; the new tile is then written
            // under the same name.
            if (TerrainCacheFindFile(TerrainCacheNameOf(normal.c_str()).c_str(), &host))
                std::filesystem::remove(host, ignored);
            BuildNormalMapTile(tx, tz, normal.c_str());
        }
    // Picks up the tiles just written, whose keys match the current heights, and loads the diffuse
    // and detail tiles again as well.
    return LoadTextures();
}

// Writes to the cache only; the slot shows the new tile after the next LoadTextures. It returns 0
// even if the file could not be saved, and E_FAIL for missing heights, an empty name or a tile
// outside the limits.
std::int32_t Terrain::BuildNormalMapTile(std::uint32_t tileX, std::uint32_t tileZ, const char* fileName) {
    TexelImage image;
    return BuildNormalTexelsFor(*this, tileX, tileZ, fileName, image) ? 0 : E_FAIL;
}

// Like BuildNormalMapTile it leaves the slots alone. detailMap must hold one byte per sample of
// the whole terrain, not just of this tile, because the windows reach into neighbouring tiles.
std::int32_t Terrain::BuildDetailIDTile(const std::uint8_t* detailMap, std::uint32_t tileX, std::uint32_t tileZ,
                                        const char* fileName) {
    if (!detailMap) return E_FAIL;
    TexelImage image;
    return BuildDetailTexelsFor(*this, detailMap, tileX, tileZ, fileName, image) ? 0 : E_FAIL;
}

// The way back from BuildDetailIDTile: takes the ids out of a tile picture and puts them into the
// caller's map, which must cover the whole terrain. On failure the map is left as it was.
std::int32_t Terrain::ReadDetailIDTile(const char* fileName, std::uint8_t* detailMap, std::uint32_t tileX,
                                       std::uint32_t tileZ) {
    if (!detailMap) return E_FAIL;
    if (!fileName || !*fileName || tileX >= kTerrainMaxTilesPerSide || tileZ >= kTerrainMaxTilesPerSide) return E_FAIL;
    // The tile as last written: the cache's, else the map's own.
    std::vector<std::uint8_t> bytes;
    // The key of a cached tile is deliberately not compared here: the tile is the input and may
    // have been edited, so it need not match the map any more.
    if (!ReadTerrainCacheFile(TerrainCacheNameOf(fileName).c_str(), &bytes) &&
        !ReadShippedFile(CDataFileManager::GetMapPackIndex(MapNumberFromFolder(m_folder)), fileName, bytes)) {
        ZR_LOG(LOG_LEVEL_WARNING, "S3D::Terrain::ReadDetailIDTile", "No se encuentra %s", fileName);
        return E_FAIL;
    }
    TexelImage tile;
    std::string detail;
    // The size must be exact, since the texels are matched to samples by position.
    if (!DecodeTexels(bytes.data(), bytes.size(), tile, &detail) || tile.width != kTileSize ||
        tile.height != kTileSize) {
        ZR_LOG(LOG_LEVEL_WARNING, "S3D::Terrain::ReadDetailIDTile", "%s no es una tesela de %ux%u (%s)", fileName,
               kTileSize, kTileSize, detail.c_str());
        return E_FAIL;
    }
    ReadDetailIdTexels(tile, detailMap, m_rowLength, m_rowCount, tileX, tileZ);
    return 0;
}

// Carries edits made in the tile pictures back into the detail map and then makes the tiles again
// from it. The textures in use do not change until LoadTextures runs.
std::int32_t Terrain::RebuildDetailIDTiles() {
    if (!m_heights) return E_FAIL;
    const int mapSlot = CDataFileManager::GetMapPackIndex(MapNumberFromFolder(m_folder));
    std::vector<std::uint8_t> detailMap;
    if (!ReadDetailMap(*this, mapSlot, "S3D::Terrain::RebuildDetailIDTiles", detailMap)) return E_FAIL;
    // All tiles are read before any is built: a tile's window reaches five samples into its
    // neighbours, so building in the same pass would blend in ids not yet updated. A tile that
    // cannot be read is passed over, and its part of the map stays as loaded.
    for (std::uint32_t tx = 0; tx < m_tilesAlongX; ++tx)
        for (std::uint32_t tz = 0; tz < m_tilesAlongZ; ++tz)
            ReadDetailIDTile(TileName(m_folder, "%sTerrTex_DetailID_%i_%i.dds", tx, tz).c_str(), detailMap.data(), tx, tz);
    // The edited map is kept beside the tiles, never in the map's folder.
    const std::string mapName = TerrainCacheNameOf((std::string(m_folder) + kDetailMapName).c_str());
    // Saved ahead of the tiles because LoadTextures computes their keys from this file; tiles
    // built from a map that was not kept would be refused as stale. On failure the old tiles are
    // therefore left untouched.
    if (!WriteTerrainCacheFile(mapName.c_str(), detailMap.data(), detailMap.size())) return E_FAIL;
    for (std::uint32_t tx = 0; tx < m_tilesAlongX; ++tx)
        for (std::uint32_t tz = 0; tz < m_tilesAlongZ; ++tz)
            BuildDetailIDTile(detailMap.data(), tx, tz, TileName(m_folder, "%sTerrTex_DetailID_%i_%i.dds", tx, tz).c_str());
    return 0;
}

// Stores the picture of BuildDetailWrapLookUp with the key LoadLookUp expects for
// "LookUpTexDetailWrap.dds". Only the cache file is written, and the counter rises even when
// saving fails.
std::int32_t Terrain::BuildDetailLookUpTexture(const char* fileName) {
    if (!fileName || !*fileName) return E_FAIL;
    ++g_counters.lookUpsBuilt;
    return SaveCachedTexels(TerrainCacheNameOf(fileName), BuildDetailWrapLookUp(), ConstantKey("LookUpTexDetailWrap/1"))
               ? 0
               : E_FAIL;
}

// Stores the picture of BuildDetailDespLookUp with the key used for "LookUpDespTexDetail.dds", the
// look-up texture that LoadTextures keeps in m_detailLookUp.
std::int32_t Terrain::BuildDetailWrapLookUpTexture(const char* fileName) {
    if (!fileName || !*fileName) return E_FAIL;
    ++g_counters.lookUpsBuilt;
    return SaveCachedTexels(TerrainCacheNameOf(fileName), BuildDetailDespLookUp(), ConstantKey("LookUpDespTexDetail/1"))
               ? 0
               : E_FAIL;
}

bool Terrain::SetEnvironment(const char* name) {
    const char* environment = name ? name : "";
    // Entry 0 holds the near terrain's detail texture. It is emptied before the search, so an
    // unknown environment leaves no texture of the previous one in place.
    if (m_environmentTextures.empty()) m_environmentTextures.emplace_back();
    else m_environmentTextures[0] = nullptr;
    // "Humid" gives "RTS\Textures\Misc\Detail\TerrTex_Detail_Humid.jpg". GetShippedTexture tries
    // that name as .dds and .tga first and then decodes the .jpg file by its content.
    const std::string file = Format("%sTerrTex_Detail_%s.jpg", kDetailFolder, environment);
    if (CTexture::GetDevice()) m_environmentTextures[0] = GetShippedTexture(kMiscPackSlot, file, kEnvironmentFlags);
    // Without a device nothing was loaded, so the call reports false although the remaining steps
    // still run.
    const bool found = static_cast<bool>(m_environmentTextures[0]);
    if (!found)
        ZR_LOG(LOG_LEVEL_WARNING, "S3D::Terrain::SetEnvironment", "Sin textura de detalle para el entorno %s (%s)",
               environment, file.c_str());
    // No far terrain counts as success. The result is kept for the end so that a failure here does
    // not skip the grass or the snow factor.
    const bool farResult = m_farTerrain ? m_farTerrain->SetEnvironment(name) : true;
    const bool grass = TerrainGrass::LoadTexture(environment);
    // The name must match exactly, case included: "Snowy" gives 0.5, while "snowy" gives 1.0.
    SetSnowFactor(std::strcmp(environment, "Snowy") == 0 ? 0.5f : 1.0f);
    // False means that at least one part is missing; the parts that did load stay in use.
    return farResult && found && grass;
}

}  // namespace S3D
