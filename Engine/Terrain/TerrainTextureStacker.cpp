/*
 * Bakes a stack of terrain layers, each a texture with a mask over the height samples, into
 * diffuse tile textures, one far texture, or a single picture of the whole grid. The overloads
 * that take a Terrain turn it into a height grid and pass it on, and the tile bakes all end in the
 * BakeTileScaled that takes a grid. There the masks are made ready first, then ComposeTile blends
 * the layers into a locked system-memory texture, and WriteDxt1 stores the result. Masks belong to
 * the layers, so generating or blurring them outlasts the call and is seen by later bakes.
 * Progress is kept in two process-wide values that all stackers share.
 */
#include "Engine/Terrain/TerrainTextureStacker.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "Engine/Terrain/Terrain.h"
#include "Platform/D3D9/Device.h"
#include "Platform/Image/ImageFile.h"
#include "Services/Log.h"

namespace S3D {

namespace {

// Shared by every stacker in the process: two bakes running at once would overwrite each other's
// figures. They are atomic so that another thread may poll the static getters during a bake.
std::atomic<std::int32_t> g_progressPercent{0};
std::atomic<std::int64_t> g_remainingMs{0};

// Observers are optional, so every call site may pass null.
void Notify(ITerrainBakeObserver* observer) {
    if (observer) observer->Notify();
}

// The folder as given (with or without its trailing separator) followed by the file name.
std::string InFolder(const char* folder, const char* name) {
    // A null or empty folder gives the bare file name, which then counts from the working
    // directory. Both separators are accepted: "a\b" and "a/b/" with "x.dds" both become
    // "a/b/x.dds".
    std::string path = folder ? folder : "";
    for (char& c : path)
        if (c == '\\') c = '/';
    if (!path.empty() && path.back() != '/') path += '/';
    return path + name;
}

// A layer texture's texels, read once per bake.
struct LayerTexels {
    std::uint32_t width = 0, height = 0;
    // Coordinates wrap at size - 1, not at size: in a texture 256 wide the period is 255, so x =
    // 255 reads column 0 and x = 300 reads column 45.
    std::uint32_t periodX = 1, periodY = 1;  // the last column and row are never used
    std::vector<std::uint8_t> bgra;

    // Takes x first, then y, the opposite order to WorkingTexture::Texel. Any coordinate is valid
    // because both are wrapped, but the texels must have been read before.
    const std::uint8_t* At(std::uint32_t x, std::uint32_t y) const {
        return bgra.data() + (std::size_t(y % periodY) * width + (x % periodX)) * 4;
    }
};

// Fails for a missing layer, a missing texture, any format but A8R8G8B8 and a failed lock.
// PrepareLayers and StackLayers then leave the layer out without reporting it.
bool ReadLayerTexels(const TerrainLayer* layer, LayerTexels& out) {
    // The pointer comes with a reference that this function gives back: past the null check, every
    // path must reach the Release at the end.
    IDirect3DTexture9* texture = layer ? layer->GetTexture() : nullptr;
    if (!texture) return false;
    D3DSURFACE_DESC desc{};
    D3DLOCKED_RECT locked{};
    bool ok = SUCCEEDED(texture->GetLevelDesc(0, &desc)) && desc.Format == D3DFMT_A8R8G8B8 && desc.Width > 0 &&
              desc.Height > 0 && SUCCEEDED(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY));
    if (ok) {
        out.width = desc.Width;
        out.height = desc.Height;
        // At least 1, because At divides by the period; a texture one texel wide would otherwise
        // give a modulo by zero.
        out.periodX = std::max(1u, desc.Width - 1);
        out.periodY = std::max(1u, desc.Height - 1);
        out.bgra.resize(std::size_t(desc.Width) * desc.Height * 4);
        // Copied row by row because the locked rows lie Pitch bytes apart, which may be more than
        // width * 4; out.bgra holds them without gaps.
        for (UINT y = 0; y < desc.Height; ++y)
            std::memcpy(out.bgra.data() + std::size_t(y) * desc.Width * 4,
                        static_cast<const std::uint8_t*>(locked.pBits) + std::size_t(y) * locked.Pitch,
                        std::size_t(desc.Width) * 4);
        texture->UnlockRect(0);
    }
    texture->Release();
    return ok;
}

// O + (L - O) w for colour; the layer's alpha counts as 1, so coverage accumulates in alpha. With
// w = m / 256 the blend is exact in 1/256 steps of a byte, rounded to the nearest.
inline std::uint8_t Mix(std::uint32_t o, std::uint32_t l, std::uint32_t m) {
    // For o = 200, l = 100, m = 128: 51200 - 12800 + 128 = 38528, and shifted right by 8 that is
    // 150. A mask byte ends at 255, not 256, so even full weight keeps 1/256 of what lies below:
    // 255 over 0 gives 254.
    return std::uint8_t((o * 256u + (l - o) * m + 128u) >> 8);  // unsigned wrap keeps the sum right
}

// The layer's own alpha byte is not read. Two layers at m = 128 over an empty texel take alpha
// from 0 to 128 and then to 192.
inline void BlendMask(std::uint8_t* out, const std::uint8_t* layer, std::uint32_t m) {
    out[0] = Mix(out[0], layer[0], m);
    out[1] = Mix(out[1], layer[1], m);
    out[2] = Mix(out[2], layer[2], m);
    out[3] = Mix(out[3], 255u, m);
}

std::uint8_t ToByte(float value) {
    return std::uint8_t(std::clamp(std::lround(value * 255.0f), 0L, 255L));
}

// The same for a weight that is not a whole number of 256ths (the scaled bakes' means).
inline void Blend(std::uint8_t* out, const std::uint8_t* layer, float w) {
    // Works on byte values 0..255 and scales to 0..1 only for ToByte, which rounds and clamps.
    // Each layer's result is rounded to a byte before the next one is blended over it.
    for (int channel = 0; channel < 3; ++channel) {
        const float o = out[channel];
        out[channel] = ToByte((o + (float(layer[channel]) - o) * w) * (1.0f / 255.0f));
    }
    const float a = out[3];
    out[3] = ToByte((a + (255.0f - a) * w) * (1.0f / 255.0f));
}

// A locked system-memory working texture of size x size texels.
class WorkingTexture {
public:
    // The texture stays locked from here until the destructor, so texels can be written through
    // m_bits at any time. On failure the object is left empty; callers must test Ok() before they
    // use Texel, Fill or CopyOut, which go through m_bits unchecked.
    WorkingTexture(IDirect3DDevice9* device, std::uint32_t width, std::uint32_t height, const char* label) {
        if (!device || !width || !height ||
            FAILED(device->CreateTexture(width, height, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &m_texture,
                                         nullptr))) {
            ZR_LOG(LOG_LEVEL_ERROR, "S3D::TerrainTextureStacker", "%s (%u x %u) could not be made", label, width,
                   height);
            m_texture = nullptr;
            return;
        }
        D3DLOCKED_RECT locked{};
        if (FAILED(m_texture->LockRect(0, &locked, nullptr, 0))) {
            ZR_LOG(LOG_LEVEL_ERROR, "S3D::TerrainTextureStacker", "%s could not be locked", label);
            // Released and cleared here so that the destructor finds nothing left to unlock or
            // release.
            m_texture->Release();
            m_texture = nullptr;
            return;
        }
        m_bits = static_cast<std::uint8_t*>(locked.pBits);
        m_pitch = std::size_t(locked.Pitch);
        m_width = width;
        m_height = height;
    }
    ~WorkingTexture() {
        if (m_texture) {
            if (m_bits) m_texture->UnlockRect(0);
            m_texture->Release();
        }
    }
    // A copy would unlock and release the same texture a second time.
    WorkingTexture(const WorkingTexture&) = delete;
    WorkingTexture& operator=(const WorkingTexture&) = delete;

    bool Ok() const { return m_bits != nullptr; }
    // Row first, then column, without a range check; rows are m_pitch bytes apart, which need not
    // be width * 4.
    std::uint8_t* Texel(std::uint32_t row, std::uint32_t column) { return m_bits + row * m_pitch + std::size_t(column) * 4; }
    // Sets all four channels, alpha included, to the same byte. A new texture's contents are not
    // relied on, so each compose fills its target before blending.
    void Fill(std::uint8_t value) {
        for (std::uint32_t y = 0; y < m_height; ++y) std::memset(m_bits + y * m_pitch, value, std::size_t(m_width) * 4);
    }
    // Drops the padding between rows, giving the tightly packed width * height * 4 bytes that
    // WriteDxt1 checks for.
    void CopyOut(std::vector<std::uint8_t>& bgra) const {
        bgra.resize(std::size_t(m_width) * m_height * 4);
        for (std::uint32_t y = 0; y < m_height; ++y)
            std::memcpy(bgra.data() + std::size_t(y) * m_width * 4, m_bits + y * m_pitch, std::size_t(m_width) * 4);
    }

private:
    IDirect3DTexture9* m_texture = nullptr;
    std::uint8_t* m_bits = nullptr;
    std::size_t m_pitch = 0;
    std::uint32_t m_width = 0, m_height = 0;
};

// Holds a plain pointer to the layer, so the layers must outlive the prepared list; the texels are
// its own copy.
struct PreparedLayer {
    const TerrainLayer* layer = nullptr;
    LayerTexels texels;
};

// Layers with a texture, in the order they are applied: the last element first, element 0 on top.
std::vector<PreparedLayer> PrepareLayers(const TerrainLayerList& layers) {
    std::vector<PreparedLayer> prepared;
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
        PreparedLayer entry;
        entry.layer = *it;
        if (entry.layer && ReadLayerTexels(entry.layer, entry.texels)) prepared.push_back(std::move(entry));
    }
    return prepared;
}

// Masks that exist are kept as they are, even if the grid has changed since they were made.
// BakeTilesScaled therefore regenerates the masks of non-editable layers itself before its first
// tile.
void GenerateMissingMasks(const TerrainLayerList& layers, const TerrainHeightGrid& grid) {
    for (TerrainLayer* layer : layers)
        if (layer && !layer->HasMask()) layer->GenerateMask(grid);
}

// Replaces the masks inside the layers, so a caller that bakes several tiles has to do this once
// before the first tile and not for each one.
void BlurMasks(const TerrainLayerList& layers) {
    for (TerrainLayer* layer : layers)
        if (layer) layer->BlurMask();
}

// Mask bytes are divided by 256 as in Mix, so 128 gives 0.5 and 255 gives 0.99609375, never quite
// 1.
float MaskWeight(const TerrainLayer* layer, std::int64_t row, std::int64_t column) {
    return float(layer->GetMaskValue(std::int32_t(row), std::int32_t(column))) * (1.0f / 256.0f);
}

// Texels per height sample along each axis: a tile of 1024 has 2 x 2 texels for every sample, one
// of 2048 has 4 x 4.
std::uint32_t ScaleFactor(std::uint32_t size) {
    if (size == 256 || size == 512) return 1;
    if (size == 1024) return 2;
    return 4;
}

bool WriteFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    // The bytes are collected in a file beside the target, so path keeps its old contents while
    // they are being written. The inner block closes the stream before the rename, since Windows
    // does not normally rename a file that is still open for writing.
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!out) return false;
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) std::filesystem::remove(temporary, error);
    return !error;
}

}  // namespace

TerrainTextureStacker::TerrainTextureStacker(IDirect3DDevice9* device) : m_device(device) {}

std::int32_t TerrainTextureStacker::GetProgressPercent() { return g_progressPercent.load(); }
std::int64_t TerrainTextureStacker::GetRemainingMilliseconds() { return g_remainingMs.load(); }

bool TerrainTextureStacker::WriteDxt1(const std::vector<std::uint8_t>& bgra, std::uint32_t width,
                                      std::uint32_t height, const std::string& path) {
    // The bytes must be tightly packed, four to a texel; anything else is refused before a file is
    // touched.
    if (bgra.size() != std::size_t(width) * height * 4 || !width || !height) return false;
    Platform::ImageData image;
    image.width = width;
    image.height = height;
    image.format = Platform::ImageFormat::A8R8G8B8;
    Platform::ImageLevel level = Platform::MakeLevel(image.format, width, height);
    level.bytes = bgra;
    // The tile goes to the terrain opaque: its coverage alpha has done its work.
    for (std::size_t i = 3; i < level.bytes.size(); i += 4) level.bytes[i] = 255;
    image.levels.push_back(std::move(level));
    Platform::ImageData encoded;
    std::vector<std::uint8_t> bytes;
    // The order matters: the smaller levels are computed from the uncompressed texels and only
    // then is everything encoded. The chain stops at the first step that fails, so the file is
    // written only after all the others have succeeded.
    if (Platform::GenerateMipChain(image, 0) != Platform::ImageResult::Ok ||
        Platform::EncodeDxt(image, Platform::ImageFormat::DXT1, encoded) != Platform::ImageResult::Ok ||
        Platform::WriteDds(encoded, bytes) != Platform::ImageResult::Ok || !WriteFileAtomically(path, bytes)) {
        ZR_LOG(LOG_LEVEL_ERROR, "S3D::TerrainTextureStacker", "%s could not be written", path.c_str());
        return false;
    }
    return true;
}

// c counts tiles along the columns and r along the rows. Texels no layer covers stay 0 and come
// out black, because WriteDxt1 makes every texel opaque.
bool TerrainTextureStacker::ComposeTile(const TerrainLayerList& layers, std::int32_t c, std::int32_t r,
                                        std::uint32_t size, std::vector<std::uint8_t>& bgra) {
    char label[64];
    std::snprintf(label, sizeof label, "StackTexture_%i_%i", c, r);
    WorkingTexture target(m_device, size, size, label);
    if (!target.Ok()) return false;
    target.Fill(0);
    const std::vector<PreparedLayer> prepared = PrepareLayers(layers);
    // First height sample of the tile: r = 2 starts at row 1024. Only the masks are read at these
    // terrain positions; the layer textures are indexed from the tile's own corner, so their
    // pattern starts afresh in each tile.
    const std::int64_t row0 = std::int64_t(kTileSamples) * r, column0 = std::int64_t(kTileSamples) * c;

    // These sizes need no more than one texel per sample, so whole mask bytes can be blended with
    // integer arithmetic. At 256 every second sample is taken, not a mean: sample 510 lands in
    // texel 255.
    if (size == kTileSamples || size == 256) {
        // Layer by layer: every texel sees the layers in the same order as texel by texel would.
        const std::uint32_t step = size == 256 ? 2 : 1;
        for (const PreparedLayer& entry : prepared) {
            const TerrainLayer* layer = entry.layer;
            const std::uint8_t* mask = layer->GetMaskData();
            if (!mask) continue;
            const std::int64_t width = layer->GetMaskWidth(), height = layer->GetMaskHeight();
            for (std::uint32_t i = 0; i < kTileSamples; i += step) {
                const std::int64_t row = row0 + i;
                // The mask ends inside the tile; the remaining rows, and likewise the remaining
                // columns below, stay as the fill left them.
                if (row >= height) break;
                const std::uint8_t* maskRow = mask + row * width;
                const std::uint32_t y = i % entry.texels.periodY;
                for (std::uint32_t j = 0; j < kTileSamples; j += step) {
                    const std::int64_t column = column0 + j;
                    if (column >= width) break;
                    const std::uint32_t m = maskRow[column];
                    // Only saves work, since blending with a weight of 0 returns the old byte.
                    if (m == 0) continue;
                    const std::uint8_t* texel =
                        entry.texels.bgra.data() + (std::size_t(y) * entry.texels.width + j % entry.texels.periodX) * 4;
                    BlendMask(target.Texel(i / step, j / step), texel, m);
                }
            }
        }
    } else {
        const std::uint32_t f = ScaleFactor(size);
        for (const PreparedLayer& entry : prepared) {
            const TerrainLayer* layer = entry.layer;
            const std::int64_t lastRow = std::int64_t(layer->GetMaskHeight()) - 1;
            const std::int64_t lastColumn = std::int64_t(layer->GetMaskWidth()) - 1;
            for (std::uint32_t i = 0; i < kTileSamples && f * i < size; ++i) {
                for (std::uint32_t j = 0; j < kTileSamples && f * j < size; ++j) {
                    const std::int64_t row = row0 + i, column = column0 + j;
                    auto m = [&](std::int64_t dr, std::int64_t dc) { return MaskWeight(layer, row + dr, column + dc); };
                    const float centre = m(0, 0);
                    // Each sample becomes a block of up to 4 x 4 weights. It starts at the
                    // sample's own weight, and the outer ring is then averaged with the neighbours
                    // it touches, which softens the steps between samples. With 0.5 here and 0 in
                    // the row above, the middle of the top edge gets 0.25; a corner whose other
                    // three samples are all 0 gets 0.125.
                    float W[4][4];  // [k along the columns][l along the rows]
                    for (auto& line : W)
                        for (float& v : line) v = centre;
                    // Samples on the mask's border keep their plain weight, as some of their eight
                    // neighbours would lie outside the mask.
                    if (row > 0 && column > 0 && row < lastRow && column < lastColumn) {
                        W[0][0] = (centre + m(-1, 0) + m(0, -1) + m(-1, -1)) / 4.0f;
                        W[3][0] = (centre + m(-1, 0) + m(0, 1) + m(-1, 1)) / 4.0f;
                        W[0][3] = (centre + m(1, 0) + m(0, -1) + m(1, -1)) / 4.0f;
                        W[3][3] = (centre + m(1, 0) + m(0, 1) + m(1, 1)) / 4.0f;
                        W[1][0] = W[2][0] = (centre + m(-1, 0)) / 2.0f;
                        W[0][1] = W[0][2] = (centre + m(0, -1)) / 2.0f;
                        W[1][3] = W[2][3] = (centre + m(1, 0)) / 2.0f;
                        W[3][1] = W[3][2] = (centre + m(0, 1)) / 2.0f;
                    }
                    for (std::uint32_t k = 0; k < f; ++k) {
                        for (std::uint32_t l = 0; l < f; ++l) {
                            const float w = W[k][l];
                            if (w == 0.0f) continue;
                            // W is indexed column first, while Texel takes the row first and At
                            // the column first, so k and l change places between the two calls.
                            // The layer texture advances one texel per output texel, so its
                            // pattern covers fewer samples as the tile size grows.
                            Blend(target.Texel(f * i + l, f * j + k), entry.texels.At(f * j + k, f * i + l), w);
                        }
                    }
                }
            }
        }
    }
    target.CopyOut(bgra);
    return true;
}

bool TerrainTextureStacker::ComposeLandscape(const TerrainLayerList& layers, std::uint32_t size,
                                             std::vector<std::uint8_t>& bgra) {
    WorkingTexture target(m_device, size, size, "StackTexture_LS");
    if (!target.Ok()) return false;
    target.Fill(0);
    const std::vector<PreparedLayer> prepared = PrepareLayers(layers);
    // One texel stands for one height sample, starting at sample (0, 0). The picture is not scaled
    // to the terrain: texels beyond the limit stay 0.
    const std::uint32_t limit = std::min<std::uint32_t>(size, kLandscapeVertices - 1);
    for (std::uint32_t i = 0; i < limit; ++i) {
        for (std::uint32_t j = 0; j < limit; ++j) {
            std::uint8_t* out = target.Texel(i, j);
            // Going through the layers per texel gives the same result as ComposeTile's layer by
            // layer order, because texels do not affect each other. prepared already runs from the
            // bottom layer to the top one.
            for (const PreparedLayer& entry : prepared) {
                const std::uint32_t m = entry.layer->GetMaskValue(std::int32_t(i), std::int32_t(j));
                if (m) BlendMask(out, entry.texels.At(j, i), m);
            }
        }
    }
    target.CopyOut(bgra);
    return true;
}

HRESULT TerrainTextureStacker::BakeTile(const TerrainLayerList& layers, Terrain* terrain, const char* folder,
                                        std::int32_t c, std::int32_t r) {
    return BakeTile(layers, TerrainHeightGrid::FromTerrain(terrain), folder, c, r);
}

HRESULT TerrainTextureStacker::BakeTile(const TerrainLayerList& layers, const TerrainHeightGrid& grid,
                                        const char* folder, std::int32_t c, std::int32_t r) {
    return BakeTileScaled(layers, grid, folder, c, r, kTileSamples, false);
}

// Blurs the masks on every call, unlike the plain BakeTile; for a whole terrain use
// BakeTilesScaled, which blurs once and then passes blur as false.
HRESULT TerrainTextureStacker::BakeTileScaled(const TerrainLayerList& layers, Terrain* terrain, const char* folder,
                                              std::int32_t c, std::int32_t r, std::uint32_t size) {
    return BakeTileScaled(layers, TerrainHeightGrid::FromTerrain(terrain), folder, c, r, size, true);
}

HRESULT TerrainTextureStacker::BakeTileScaled(const TerrainLayerList& layers, const TerrainHeightGrid& grid,
                                              const char* folder, std::int32_t c, std::int32_t r, std::uint32_t size,
                                              bool blur) {
    if (size == 0 || size > 4096) return E_FAIL;
    GenerateMissingMasks(layers, grid);
    if (blur) BlurMasks(layers);
    // The rectangle is given as (row, column) pairs in height samples: r = 1, c = 0 spans (512, 0)
    // to (1024, 512). The decals are taken out of every layer before composing, so they are gone
    // even if the tile then fails.
    const float lower = float(kTileSamples) * float(r), lowerColumn = float(kTileSamples) * float(c);
    for (TerrainLayer* layer : layers)
        if (layer)
            layer->RemoveDecalsInRect({lower, lowerColumn},
                                      {lower + float(kTileSamples), lowerColumn + float(kTileSamples)});
    std::vector<std::uint8_t> bgra;
    if (!ComposeTile(layers, c, r, size, bgra)) return E_FAIL;
    char name[64];
    // Row first, then column, the reverse of the label that ComposeTile gives its working texture.
    std::snprintf(name, sizeof name, "TERRTEXDIFF_%i_%i.dds", r, c);
    return WriteDxt1(bgra, size, size, InFolder(folder, name)) ? S_OK : E_FAIL;
}

HRESULT TerrainTextureStacker::BakeTiles(const TerrainLayerList& layers, Terrain* terrain, const char* folder,
                                         ITerrainBakeObserver* progress, ITerrainBakeObserver* second) {
    return BakeTiles(layers, TerrainHeightGrid::FromTerrain(terrain), folder, progress, second);
}

HRESULT TerrainTextureStacker::BakeTilesScaled(const TerrainLayerList& layers, Terrain* terrain, const char* folder,
                                               std::uint32_t size, ITerrainBakeObserver* progress,
                                               ITerrainBakeObserver* second) {
    return BakeTilesScaled(layers, TerrainHeightGrid::FromTerrain(terrain), folder, size, progress, second);
}

HRESULT TerrainTextureStacker::BakeTiles(const TerrainLayerList& layers, const TerrainHeightGrid& grid,
                                         const char* folder, ITerrainBakeObserver* progress,
                                         ITerrainBakeObserver* second) {
    // A size of 0 selects the unblurred bake. Passing 512 instead gives tiles of the same size but
    // smooths the masks first.
    return BakeTilesScaled(layers, grid, folder, 0, progress, second);
}

// size 0: the plain 512 bake.
HRESULT TerrainTextureStacker::BakeTilesScaled(const TerrainLayerList& layers, const TerrainHeightGrid& grid,
                                               const char* folder, std::uint32_t size, ITerrainBakeObserver* progress,
                                               ITerrainBakeObserver* second) {
    // Signed and wide on purpose: for a grid of fewer than two samples W - 2 is negative and the
    // loops do not run, where an unsigned value would wrap to a huge bound.
    const std::int64_t W = grid.rowLength, H = grid.rowCount;
    g_progressPercent = 0;
    g_remainingMs = 0;
    Notify(progress);
    // Masks of non-editable layers are made again from the current heights, while editable ones
    // keep their contents. This must come before the blur, which would otherwise be overwritten.
    for (TerrainLayer* layer : layers)
        if (layer && !layer->GetEditable()) layer->GenerateMask(grid);
    // Smoothing once per bake: every tile sees the same masks.
    if (size != 0) BlurMasks(layers);
    // Neighbouring tiles share their border samples, hence the - 1: a grid of 1025 x 1025 has 2 x
    // 2 = 4 tiles.
    const std::int64_t total = ((H - 1) / 512) * ((W - 1) / 512);
    std::int64_t firstMs = -1;
    int failures = 0;
    for (std::int64_t x = 0; x < W - 2; x += 512) {
        for (std::int64_t y = 0; y < H - 2; y += 512) {
            const auto start = std::chrono::steady_clock::now();
            const std::int32_t r = std::int32_t(y / 512), c = std::int32_t(x / 512);
            const HRESULT result = size == 0 ? BakeTile(layers, grid, folder, c, r)
                                             : BakeTileScaled(layers, grid, folder, c, r, size, false);
            // A failed tile does not stop the bake: the others are still written and the failure
            // shows only in the final result.
            if (FAILED(result)) {
                ++failures;
                ZR_LOG(LOG_LEVEL_ERROR, "S3D::TerrainTextureStacker::BakeTiles", "Tile %i %i was not baked", r, c);
            }
            // The first tile's time stands for all the others, so the estimate does not adapt:
            // with 4 tiles and 200 ms for the first, 600 ms are reported after it.
            if (firstMs < 0)
                firstMs = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                              .count();
            // Rows run fastest, so finished columns of tiles count in full. In a 2 x 2 bake,
            // column 1, row 0 gives 2 * 1 + 0 + 1 = 3, which is 75 percent.
            const std::int64_t done = ((H - 1) / 512) * (x / 512) + (y / 512) + 1;
            g_progressPercent = total > 0 ? std::int32_t(double(done) / double(total) * 100.0) : 100;
            // The first observer is told before the remaining time is updated, so if it reads that
            // value it gets the previous tile's; the second is told once both are current.
            Notify(progress);
            g_remainingMs = (total - done) * firstMs;
            Notify(second);
        }
    }
    return failures ? E_FAIL : S_OK;
}

HRESULT TerrainTextureStacker::BakeLandscape(const TerrainLayerList& layers, Terrain* terrain, const char* folder,
                                             std::uint32_t size) {
    return BakeLandscape(layers, TerrainHeightGrid::FromTerrain(terrain), folder, size);
}

HRESULT TerrainTextureStacker::BakeLandscape(const TerrainLayerList& layers, const TerrainHeightGrid& grid,
                                             const char* folder, std::uint32_t size) {
    // The grid must match exactly in both directions, since ComposeLandscape takes its limit from
    // kLandscapeVertices and not from the grid.
    if (grid.rowLength != kLandscapeVertices || grid.rowCount != kLandscapeVertices) {
        ZR_LOG(LOG_LEVEL_ERROR, "S3D::TerrainTextureStacker::BakeLandscape",
               "The far texture needs a %u x %u terrain, not %u x %u", kLandscapeVertices, kLandscapeVertices,
               grid.rowLength, grid.rowCount);
        return E_FAIL;
    }
    if (size == 0 || size > 4096) return E_FAIL;
    GenerateMissingMasks(layers, grid);
    // Smooths the masks on every call, so tiles baked afterwards from masks that were not
    // regenerated use the smoothed ones.
    BlurMasks(layers);
    std::vector<std::uint8_t> bgra;
    if (!ComposeLandscape(layers, size, bgra)) return E_FAIL;
    return WriteDxt1(bgra, size, size, InFolder(folder, "TERRTEXDIFF_LS.dds")) ? S_OK : E_FAIL;
}

HRESULT TerrainTextureStacker::StackLayers(const TerrainLayerList& layers, Terrain* terrain, const char* output) {
    return StackLayers(layers, TerrainHeightGrid::FromTerrain(terrain), output);
}

HRESULT TerrainTextureStacker::StackLayers(const TerrainLayerList& layers, const TerrainHeightGrid& grid,
                                           const char* output) {
    const std::uint32_t W = grid.rowLength, H = grid.rowCount;
    if (!output || !W || !H) return E_FAIL;
    // The picture is turned against the grid: H wide and W high, with terrain rows running along
    // x. That is why Texel below is given k, the terrain column, as its row.
    WorkingTexture target(m_device, H, W, "StackTexture");
    if (!target.Ok()) return E_FAIL;
    // Uncovered texels keep 31 in all channels, alpha included; covered ones get alpha 255.
    target.Fill(31);
    // Runs from the first element to the last and overwrites, so the last layer ends up on top,
    // whereas in the tile bakes element 0 does.
    for (TerrainLayer* layer : layers) {
        if (!layer) continue;
        LayerTexels texels;
        if (!ReadLayerTexels(layer, texels)) continue;
        if (!layer->GetEditable()) layer->GenerateMask(grid);
        // Whole-number steps through the texture: with W = 1024 and a texture 256 wide the step is
        // 4, and sample 100 reads column 400 % 256 = 144. Here the full width is the period, not
        // width - 1.
        const std::uint32_t stepX = W / texels.width, stepY = H / texels.height;
        for (std::uint32_t j = 0; j < H; ++j) {
            for (std::uint32_t k = 0; k < W; ++k) {
                // No blending here: a layer shows only where its mask is at full strength, and 254
                // already counts as uncovered.
                if (layer->GetMaskValue(std::int32_t(j), std::int32_t(k)) != 255) continue;
                const std::uint8_t* l = texels.bgra.data() +
                                        (std::size_t((j * stepY) % texels.height) * texels.width +
                                         (k * stepX) % texels.width) * 4;
                std::uint8_t* out = target.Texel(k, j);
                out[0] = l[0], out[1] = l[1], out[2] = l[2], out[3] = 255;
            }
        }
    }
    std::vector<std::uint8_t> bgra;
    target.CopyOut(bgra);
    std::vector<std::uint8_t> bytes;
    std::string lower = output;
    // The cast matters because tolower is undefined for negative values, which a plain char may
    // hold. The lowered copy serves only the extension test; the file is written under the name as
    // given.
    for (char& ch : lower) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    Platform::ImageResult result;
    // A .dds name in any case gives an uncompressed file with one level; every other name gives a
    // 32-bit BMP, whatever its extension.
    if (lower.size() > 4 && lower.compare(lower.size() - 4, 4, ".dds") == 0) {
        Platform::ImageData image;
        image.width = H;
        image.height = W;
        Platform::ImageLevel level = Platform::MakeLevel(image.format, H, W);
        level.bytes = bgra;
        image.levels.push_back(std::move(level));
        result = Platform::WriteDds(image, bytes);
    } else {
        result = Platform::WriteBmp(bgra.data(), H, W, H * 4, 32, bytes);
    }
    if (result != Platform::ImageResult::Ok || !WriteFileAtomically(output, bytes)) {
        ZR_LOG(LOG_LEVEL_ERROR, "S3D::TerrainTextureStacker::StackLayers", "%s could not be written", output);
        return E_FAIL;
    }
    return S_OK;
}

}  // namespace S3D
