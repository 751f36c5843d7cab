// The globe's ground, border and water pictures and the two palettes, held in system memory for
// the renderer to copy into its own textures as its streaming needs them.
#include <algorithm>
#include <cstdio>
#include <string>

#include "Comun/DataFile.h"
#include "Manager/Globe/MANGlobeTexturesManager.h"
#include "Platform/Image/ImageFile.h"
#include "Config/Config.h"
#include "Services/Log.h"

namespace {

constexpr const char* kSource = "Manager\\Globe\\GlobeTileImages";

// The slot comes before the level in the arguments, so the patterns must keep that order, and
// snprintf cuts a name that does not fit in kDataFileNameLength.
std::string Name(const char* pattern, int slot, int level) {
    char name[kDataFileNameLength];
    std::snprintf(name, sizeof name, pattern, slot, level);
    return name;
}

// A width of 0 marks an image that was not loaded. The getters pass their images through here, so
// a caller sees null in its place.
const T_GlobeTileImage* Present(const T_GlobeTileImage& image) { return image.width > 0 ? &image : nullptr; }

bool ValidLevelSlot(int level, int slot) {
    return level >= 0 && level < CMANGlobeTexturesManager::kLevels && slot >= 0 && slot < CMANGlobeTexturesManager::kSlotCount;
}

}  // namespace

// Tests and quality 4 read file level 2 whatever level is asked for. At quality 3, levels 0 and 1
// both read file level 1 and level 2 keeps its own; other qualities read the level itself.
int CMANGlobeTexturesManager::WaterFileLevel(int level, int quality, bool tests) {
    if (tests || quality == 4) return 2;
    if (quality == 3) return level == 2 ? 2 : 1;
    return level;
}

// Tries a raw L8 copy first when luminance is asked for, then the general decoder. out is emptied
// before anything can fail and filled only on success, so after false its width is 0 and it counts
// as absent. A missing file is not logged here, which leaves the caller to decide whether it
// matters; a file that does not decode is.
bool CMANGlobeTexturesManager::ReadPicture(CDataFile& file, const std::string& name, bool luminance, T_GlobeTileImage* out) {
    *out = T_GlobeTileImage{};
    if (!file.IsOpen() || !file.FileExists(name.c_str()) || !file.Open(name.c_str())) return false;
    const std::uint8_t* data = file.GetData();
    const std::int32_t size = file.GetSize();
    Platform::ImageInfo info;
    if (luminance && data && size > 0) {
        // An 8-bit luminance DDS already holds the intensities: copied as they are, not decoded.
        const std::uint8_t* texels = nullptr;
        std::size_t bytes = 0;
        if (Platform::GetDdsTopLevelTexels(data, static_cast<std::size_t>(size), info, &texels, &bytes) ==
                Platform::ImageResult::Ok &&
            info.format == Platform::ImageFormat::L8 && info.resourceType == Platform::ImageResourceType::Texture) {
            out->width = static_cast<int>(info.width);
            out->height = static_cast<int>(info.height);
            out->format = T_GlobeTileImage::kL8;
            out->pitch = out->width;
            out->bytes.assign(texels, texels + bytes);
            return true;
        }
    }
    Platform::ImageData image;
    std::string detail;
    Platform::ImageResult result = Platform::ImageResult::InvalidCall;
    if (data && size > 0) result = Platform::DecodeImageFromMemory(data, static_cast<std::size_t>(size), image, &info, &detail);
    if (result == Platform::ImageResult::Ok && image.resourceType != Platform::ImageResourceType::Texture) {
        result = Platform::ImageResult::Unsupported;
        detail = "not a flat texture";
    }
    // One mip level: the renderer makes its own chain from the level it streams.
    if (result == Platform::ImageResult::Ok && (image.format == Platform::ImageFormat::DXT2 ||
                                                image.format == Platform::ImageFormat::DXT3 ||
                                                image.format == Platform::ImageFormat::DXT4 ||
                                                (luminance && Platform::IsDxtFormat(image.format)))) {
        // The picture can be handed on as DXT1, DXT5, L8 or A8R8G8B8, so DXT2, DXT3 and DXT4 are
        // expanded to pixels. Luminance is expanded from every DXT format, because the loop below
        // needs one readable red byte per texel.
        Platform::ImageData decoded;
        result = Platform::DecodeDxt(image, decoded);
        image = std::move(decoded);
    }
    if (result != Platform::ImageResult::Ok || image.levels.empty()) {
        ZR_LOG_SRC(LOG_LEVEL_ERROR, kSource, "CMANGlobeTexturesManager::LoadGlobeTextures", "Textura del globo no valida %s: %s",
                   name.c_str(), detail.empty() ? Platform::ImageResultText(result) : detail.c_str());
        return false;
    }
    Platform::ImageLevel& top = image.Level(0, 0);
    out->width = static_cast<int>(top.width);
    out->height = static_cast<int>(top.height);
    if (luminance) {
        // The decoder gives luminance as B = G = R: the intensity is the red byte.
        out->format = T_GlobeTileImage::kL8;
        out->pitch = out->width;
        out->bytes.resize(static_cast<std::size_t>(out->width) * out->height);
        // Pixels are four bytes in the order blue, green, red, alpha, so texel i has its red at 4i
        // + 2: texel 3 reads byte 14.
        for (std::size_t i = 0; i < out->bytes.size(); ++i) out->bytes[i] = top.bytes[i * 4 + 2];
        return true;
    }
    out->format = image.format == Platform::ImageFormat::DXT1   ? T_GlobeTileImage::kDxt1
                  : image.format == Platform::ImageFormat::DXT5 ? T_GlobeTileImage::kDxt5
                                                                : T_GlobeTileImage::kA8R8G8B8;
    // The decoder's own pitch is kept because a DXT row holds blocks of 4 by 4 texels, so width
    // times bytes per pixel would not give it. The bytes are moved out last, after the size and
    // pitch were read from the same level.
    out->pitch = static_cast<int>(top.rowPitch);
    out->bytes = std::move(top.bytes);
    return true;
}

// Ground, border and water pictures at the file levels the configuration asks for; a land slot
// without its ground picture shows the level's water.
void CMANGlobeTexturesManager::LoadGlobePictures() {
    // ReleasePictures also empties the two palettes, so LoadPalettes has to run after this
    // function, as Init does; otherwise GetPaletteImage returns null.
    ReleasePictures();
    const C_Config* config = C_Config::GetInstancePtr();
    const int quality = config ? config->TEXTURE_QUALITY : 0;
    const bool tests = config && config->PRUEBAS;
    CDataFile file;
    file.SelectPack(kTexturePackSlot);
    for (int level = 0; level < kLevels; ++level) {
        const int waterLevel = WaterFileLevel(level, quality, tests);
        char water[kDataFileNameLength];
        std::snprintf(water, sizeof water, kWaterTextureName, waterLevel);
        // Loading goes on without the water picture, but GetGroundTile then returns null for this
        // level's water slots, having nothing to fall back on.
        if (!ReadPicture(file, water, false, &m_waterTextures[level])) {
            ZR_LOG_SRC(LOG_LEVEL_ERROR, kSource, "CMANGlobeTexturesManager::LoadGlobeTextures", "Falta la textura de agua %s",
                       water);
        }
        const int fileLevel = TextureFileLevel(level, quality, tests);
        int missingGround = 0;
        for (int slot = 0; slot < kSlotCount; ++slot) {
            // The first test short-circuits: a water slot is not looked up and its ground image
            // stays empty, which is what GetGroundTile and IsWaterGround test for. Land slots
            // without a picture are counted for one summary line per level.
            if (!IsWaterSlot(slot) && !ReadPicture(file, Name(kGroundTileName, slot, fileLevel), false, &m_groundTiles[level][slot]))
                ++missingGround;
            // Borders are read for water slots too, and a failure is not counted: GetBorderTile
            // answers null for that slot.
            ReadPicture(file, Name(kBorderTileName, slot, fileLevel), true, &m_borderTiles[level][slot]);
        }
        if (missingGround > 0) {
            ZR_LOG_SRC(LOG_LEVEL_ERROR, kSource, "CMANGlobeTexturesManager::LoadGlobeTextures",
                       "Texturas de suelo del nivel %d: %d huecos de tierra sin textura muestran agua", level, missingGround);
        }
    }
    file.CloseIfOpen();
}

void CMANGlobeTexturesManager::LoadPalettes() {
    CDataFile file;
    file.SelectPack(kTexturePackSlot);
    for (auto [name, image] : {std::pair{kBorderPaletteName, &m_borderPalette}, std::pair{kTerritoryPaletteName, &m_territoryPalette}}) {
        if (!ReadPicture(file, name, false, image)) {
            ZR_LOG_SRC(LOG_LEVEL_ERROR, kSource, "CMANGlobeTexturesManager::Init", "Falta la paleta %s", name);
            continue;
        }
        // The palettes are tables of 256 colours: anything else would be indexed out of range.
        if (image->format != T_GlobeTileImage::kA8R8G8B8 || image->width != 256 || image->height != 1) {
            ZR_LOG_SRC(LOG_LEVEL_ERROR, kSource, "CMANGlobeTexturesManager::Init", "Paleta no valida %s: %d x %d", name,
                       image->width, image->height);
            *image = T_GlobeTileImage{};
        }
    }
    file.CloseIfOpen();
}

// The id images are left alone, because they belong to the id tiles that the territory look-ups
// read; Release clears those itself.
void CMANGlobeTexturesManager::ReleasePictures() {
    for (int level = 0; level < kLevels; ++level) {
        for (int slot = 0; slot < kSlotCount; ++slot) {
            m_groundTiles[level][slot] = T_GlobeTileImage{};
            m_borderTiles[level][slot] = T_GlobeTileImage{};
        }
        m_waterTextures[level] = T_GlobeTileImage{};
    }
    m_territoryPalette = T_GlobeTileImage{};
    m_borderPalette = T_GlobeTileImage{};
}

// The pointer leads into the manager's own tables. It is null off the grid, or when both the
// slot's picture and the level's water are absent.
const T_GlobeTileImage* CMANGlobeTexturesManager::GetGroundTile(int level, int slot) const {
    if (!ValidLevelSlot(level, slot)) return nullptr;
    if (const T_GlobeTileImage* ground = Present(m_groundTiles[level][slot])) return ground;
    return GetWaterTexture(level);
}

// An index off the grid also gives true, so true does not promise that GetGroundTile returns an
// image.
bool CMANGlobeTexturesManager::IsWaterGround(int level, int slot) const {
    return !ValidLevelSlot(level, slot) || m_groundTiles[level][slot].width == 0;
}

const T_GlobeTileImage* CMANGlobeTexturesManager::GetIdTileImage(int level, int slot) const {
    return ValidLevelSlot(level, slot) ? Present(m_idImages[level][slot]) : nullptr;
}

const T_GlobeTileImage* CMANGlobeTexturesManager::GetBorderTile(int level, int slot) const {
    return ValidLevelSlot(level, slot) ? Present(m_borderTiles[level][slot]) : nullptr;
}

const T_GlobeTileImage* CMANGlobeTexturesManager::GetWaterTexture(int level) const {
    return level >= 0 && level < kLevels ? Present(m_waterTextures[level]) : nullptr;
}

const T_GlobeTileImage* CMANGlobeTexturesManager::GetPaletteImage(bool border) const {
    return Present(border ? m_borderPalette : m_territoryPalette);
}

// Codes are matched to territories slot by slot, so the palettes hold for one slot and have to be
// rewritten before another is drawn. Without a target, or for a slot off the grid, nothing is
// written.
void CMANGlobeTexturesManager::UpdatePalettes(int slot) {
    if (!m_paletteTarget) return;
    std::uint32_t border[256];
    std::uint32_t fill[256];
    if (BuildSlotPalettes(slot, border, fill)) m_paletteTarget->WritePalettes(slot, border, fill);
}
