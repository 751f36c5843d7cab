/*
 * Keeps one terrain texture layer: a byte mask of where it covers the ground, a detail id, a
 * texture and decals for single painted texels. Load reads the settings and either a stored mask
 * or the height and slope limits from which GenerateMask builds one; BlurMask then softens it.
 * Painting goes through SetMaskValue, which keeps the decals in step, while the bulk mask calls
 * write bytes alone or drop all decals. The static functions merge an ordered list of layers into
 * one id map. The decal renderer and the layer list are pointers shared by all layers.
 */
#include "Engine/Terrain/TerrainLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "Comun/Randomizer.h"
#include "Engine/Render/TextureImage.h"
#include "Engine/Terrain/Terrain.h"
#include "Platform/D3D9/Device.h"
#include "Services/Log.h"

namespace S3D {

namespace {

// Null is allowed: decals are then recorded without a drawn object. Objects go back to whichever
// renderer is set when their decal is removed, so the one that made them has to stay set until
// then.
ITerrainLayerDecals* g_decalRenderer = nullptr;
// Points at the caller's list and does not copy it, so the list must live for as long as it is set
// here.
TerrainLayerList* g_layerList = nullptr;

// Angles go to radians in single precision, as the layer files were always read.
float CosOfDegrees(float degrees) { return std::cos(degrees * 3.1415927f * 0.0055555557f); }

// Reads in binary, so line ends arrive unchanged and Parse has to strip them. An empty file still
// counts as read; a file that cannot be opened leaves out as it was.
bool ReadFile(const std::filesystem::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    return true;
}

// Written beside the target and renamed into place, so a failed write leaves the old file.
bool WriteFileAtomically(const std::filesystem::path& path, const void* data, std::size_t size) {
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out) {
            // The stream is closed first because Windows does not delete a file that is still open
            // this way.
            out.close();
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return false;
        }
    }
    // The block above has ended, so the stream is closed before the rename; the rename replaces a
    // target that already exists.
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

bool CopyFileAtomically(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::string bytes;
    if (!ReadFile(from, bytes)) return false;
    return WriteFileAtomically(to, bytes.data(), bytes.size());
}

// getline removes the line feed, but a file with Windows line ends still leaves a carriage return,
// which would otherwise become part of the name.
std::string StripLineEnd(std::string line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    return line;
}

}  // namespace

TerrainHeightGrid TerrainHeightGrid::FromTerrain(Terrain* terrain) {
    TerrainHeightGrid grid;
    if (!terrain) return grid;
    grid.rowLength = terrain->GetRowLength();
    grid.rowCount = terrain->GetRowCount();
    grid.heights = terrain->GetHeights();
    grid.slopes = terrain->GetSmoothedNormals();
    grid.folder = terrain->GetFolder();
    return grid;
}

TerrainLayer::TerrainLayer(Terrain* terrain, std::int32_t identifier)
    : m_device(terrain ? terrain->GetDevice() : nullptr), m_terrain(terrain), m_identifier(identifier) {
    // GenerateMask reads the cosines and not the degrees, so both have to be set before any slope
    // setter has run.
    m_cosMinSlope = CosOfDegrees(0.0f);
    m_cosMaxSlope = CosOfDegrees(kMaxSlope);
}

// Drawn objects belong to the decal renderer and are not freed by erasing the map, so they are
// handed back explicitly.
TerrainLayer::~TerrainLayer() {
    RemoveAllDecals();
    ReleaseTexture();
}

void TerrainLayer::ReleaseTexture() {
    if (m_texture) m_texture->Release();
    m_texture = nullptr;
}

// Load joins this name to a folder, and a path join with an absolute right-hand side discards the
// folder, so separators and colons are refused. Two dots in a row are refused anywhere, which also
// rules out a name such as "a..png".
bool TerrainLayer::IsBareFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    if (name.find_first_of("/\\:") != std::string::npos) return false;
    // Control bytes (a NUL above all) would make the file system see another name than ours.
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 0x20) return false;
    return name.find("..") == std::string::npos;
}

// Reads the layer text line by line: name, texture, detail id, then the word that selects a
// painted or a generated mask. The closing numbers are read by value, so their line breaks do not
// matter. After the first number that fails, the stream stays failed and the remaining settings
// keep their former values. Only a text without a first line returns E_FAIL.
HRESULT TerrainLayer::Parse(const std::string& text, std::string* textureName) {
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line)) return E_FAIL;
    line = StripLineEnd(line);
    if (line.size() > 511) line.resize(511);
    m_name = line;

    std::string texture;
    if (std::getline(in, line)) texture = StripLineEnd(line);
    if (texture == kNoTexture) texture.clear();
    if (textureName) *textureName = texture;

    if (std::getline(in, line)) {
        char* end = nullptr;
        const long id = std::strtol(line.c_str(), &end, 10);
        // A line without digits keeps the present id; 300 becomes 255 and -5 becomes 0.
        if (end != line.c_str()) m_detailID = std::uint8_t(std::clamp(id, 0L, 255L));
    }

    std::string word;
    // Extracting a word drops surrounding blanks and any carriage return, so the comparison below
    // sees the bare word.
    if (std::getline(in, line)) std::istringstream(line) >> word;
    float a = 0.0f, b = 0.0f;
    if (word == "EDITABLE") {
        m_editable = 1;
        // Uses the mask size already stored in the layer, so Load sets width and height before it
        // calls Parse.
        m_mask.assign(std::size_t(m_maskWidth) * m_maskHeight, 0);
        // The line is consumed only to reach the numbers after it; Load derives the mask's file
        // name from the layer file instead.
        std::getline(in, line);  // the mask file's name
    } else {
        m_editable = 0;
        if (in >> a) SetMinHeight(a);
        if (in >> b) SetMaxHeight(b);
        if (in >> a) SetMinSlope(a);
        if (in >> b) SetMaxSlope(b);
    }
    if (in >> a) m_blurRadius = a;
    if (in >> b) m_noise = b;
    return S_OK;
}

// Brings the texture from beside the layer file into the given folder and loads it from there. A
// texture that is missing or badly named is logged and the layer goes on without it, so S_OK does
// not mean that a texture is present.
HRESULT TerrainLayer::Load(const char* path, const char* folder, std::uint32_t maskWidth, std::uint32_t maskHeight) {
    std::string text;
    if (!path || !ReadFile(path, text)) {
        ZR_LOG(LOG_LEVEL_ERROR, "S3D::TerrainLayer::Load", "ZR: Error loading Layer's file: %s doesn't exist.",
               path ? path : "(null)");
        return E_FAIL;
    }
    m_maskWidth = maskWidth;
    m_maskHeight = maskHeight;
    std::string texture;
    Parse(text, &texture);

    const std::filesystem::path layerFile(path);
    const std::filesystem::path sourceFolder = layerFile.parent_path();
    if (!texture.empty()) {
        std::error_code error;
        if (!IsBareFileName(texture)) {
            ZR_LOG(LOG_LEVEL_ERROR, "S3D::TerrainLayer::Load",
                   "Error Loading %s: Texture \"%s\" is not a plain file name.", path, texture.c_str());
        } else if (!std::filesystem::is_regular_file(sourceFolder / texture, error)) {
            ZR_LOG(LOG_LEVEL_ERROR, "S3D::TerrainLayer::Load", "Error Loading %s: Texture \"%s\" not found.", path,
                   texture.c_str());
        } else {
            // A null or empty folder means the current directory.
            const std::filesystem::path destination =
                std::filesystem::path(folder && *folder ? folder : ".") / texture;
            // A file already there under this name is kept, not overwritten, so layers naming the
            // same texture share one copy.
            if (!std::filesystem::exists(destination, error) &&
                !CopyFileAtomically(sourceFolder / texture, destination)) {
                ZR_LOG(LOG_LEVEL_ERROR, "S3D::TerrainLayer::Load", "Error Loading %s: Texture \"%s\" not copied to %s.",
                       path, texture.c_str(), destination.string().c_str());
            }
            SetTexture(destination.string().c_str());
        }
    }

    // A painted mask is kept beside the layer file, one byte per texel in mask order.
    if (m_editable) {
        const std::filesystem::path maskFile = sourceFolder / (layerFile.stem().string() + "_mask.raw");
        std::string bytes;
        if (ReadFile(maskFile, bytes)) {
            // The file has no header, so its size is the only check that it fits: a 513 x 513 mask
            // needs exactly 263,169 bytes. A missing mask file is not reported and leaves the
            // zeros from Parse.
            if (bytes.size() == m_mask.size()) {
                std::memcpy(m_mask.data(), bytes.data(), bytes.size());
            } else {
                ZR_LOG(LOG_LEVEL_WARNING, "S3D::TerrainLayer::Load", "%s has %zu bytes, not %zu: the mask stays empty",
                       maskFile.string().c_str(), bytes.size(), m_mask.size());
            }
        }
    }
    return S_OK;
}

// Writes the text in the order Parse reads it, then the mask, then the texture. A failure returns
// at once, and whatever was written before it stays on disk.
HRESULT TerrainLayer::Save(const char* path) {
    if (!path) return E_FAIL;
    const std::filesystem::path layerFile(path);
    const std::filesystem::path folder = layerFile.parent_path();
    // Only the file name is stored, since Load refuses a texture name that contains a folder.
    const std::string textureName = m_texturePath[0] ? std::filesystem::path(m_texturePath).filename().string() : "";
    std::ostringstream out;
    out << m_name << '\n';
    out << (textureName.empty() ? kNoTexture : textureName.c_str()) << '\n';
    out << int(m_detailID) << '\n';
    if (m_editable) {
        out << "EDITABLE\n" << layerFile.stem().string() << "_mask.raw\n";
    } else {
        out << "NO_EDITABLE\n" << m_minHeight << ' ' << m_maxHeight << '\n' << m_minSlope << ' ' << m_maxSlope << '\n';
    }
    out << m_blurRadius << ' ' << m_noise << '\n';
    const std::string text = out.str();
    if (!WriteFileAtomically(layerFile, text.data(), text.size())) {
        ZR_LOG(LOG_LEVEL_ERROR, "S3D::TerrainLayer::Save", "%s could not be written", path);
        return E_FAIL;
    }
    if (m_editable && !m_mask.empty()) {
        const std::filesystem::path maskFile = folder / (layerFile.stem().string() + "_mask.raw");
        if (!WriteFileAtomically(maskFile, m_mask.data(), m_mask.size())) return E_FAIL;
    }
    if (!textureName.empty()) {
        std::error_code error;
        const std::filesystem::path source(m_texturePath);
        const std::filesystem::path destination = folder / textureName;
        // When the source already is the destination file, nothing is copied. If the destination
        // does not exist, the error overload returns false and the copy goes ahead; unlike in
        // Load, a different file of that name is replaced.
        if (!std::filesystem::equivalent(source, destination, error) && !CopyFileAtomically(source, destination)) {
            ZR_LOG(LOG_LEVEL_ERROR, "S3D::TerrainLayer::Save", "%s could not be copied beside %s", m_texturePath, path);
            return E_FAIL;
        }
    }
    return S_OK;
}

// The path is recorded even when there is no device or the file cannot be read, so Save can still
// write the texture's name. A path longer than the buffer is cut short.
void TerrainLayer::SetTexture(const char* path) {
    std::snprintf(m_texturePath, sizeof m_texturePath, "%s", path ? path : "");
    ReleaseTexture();
    if (!m_texturePath[0] || !m_device) return;
    std::string bytes;
    if (!ReadFile(m_texturePath, bytes)) return;
    IDirect3DTexture9* texture = nullptr;
    // A texture in the system memory pool survives a device reset and need not be recreated after
    // one.
    if (SUCCEEDED(TextureImage::CreateTextureFromFileInMemory(m_device, bytes.data(), bytes.size(), D3DX_DEFAULT,
                                                              D3DX_DEFAULT, 1, 0, D3DFMT_A8R8G8B8,
                                                              D3DPOOL_SYSTEMMEM, nullptr, &texture))) {
        m_texture = texture;
    }
}

// Stores the pointer without taking a reference. A texture already loaded is left as it is; the
// new device serves later SetTexture calls.
void TerrainLayer::SetDevice(IDirect3DDevice9* device) { m_device = device; }

// Adds a reference for the caller, who must release it; null is returned when no texture is
// loaded.
IDirect3DTexture9* TerrainLayer::GetTexture() const {
    if (m_texture) m_texture->AddRef();
    return m_texture;
}

std::uint8_t* TerrainLayer::GenerateMask(Terrain* terrain) { return GenerateMask(TerrainHeightGrid::FromTerrain(terrain)); }

std::uint8_t* TerrainLayer::GenerateMask(const TerrainHeightGrid& grid) {
    const std::size_t count = std::size_t(grid.rowLength) * grid.rowCount;
    // The sides are compared as well as the size, because 513 x 1025 and 1025 x 513 hold equally
    // many texels but have different rows.
    if (m_mask.size() != count || m_maskWidth != grid.rowLength || m_maskHeight != grid.rowCount) {
        m_mask.assign(count, 0);
        m_maskWidth = grid.rowLength;
        m_maskHeight = grid.rowCount;
    }
    if (!grid.heights || !grid.slopes) {
        std::fill(m_mask.begin(), m_mask.end(), std::uint8_t(0));
    } else {
        // Limits lose their fraction before scaling: 2.9 and 4.2 become 100 and 200, so a height
        // of 150 passes. Both ends are inclusive.
        const float lo = std::trunc(m_minHeight) * 50.0f;
        const float hi = std::trunc(m_maxHeight) * 50.0f;
        for (std::size_t i = 0; i < count; ++i) {
            const float h = grid.heights[i];
            const float s = grid.slopes[i];
            // The cosine falls as the angle grows, so the largest slope gives the lower bound.
            // Limits of 0 and 60 degrees accept values from 0.5 to 1.
            m_mask[i] = (lo <= h && h <= hi && m_cosMaxSlope <= s && s <= m_cosMinSlope) ? 255 : 0;
        }
    }
    // Decals mark texels painted one by one, and those have just been overwritten.
    RemoveAllDecals();
    return GetMaskData();
}

// Replaces each texel by the average over a square reaching r texels to every side, counting a
// texel as fully covered or not at all. A radius of exactly 0 returns the mask unchanged, while
// 0.5 truncates to r = 0 and turns every texel into 0 or 255.
std::uint8_t* TerrainLayer::BlurMask() {
    if (m_blurRadius == 0.0f || !std::isfinite(m_blurRadius) || m_mask.empty()) return GetMaskData();
    const std::int64_t w = m_maskWidth, h = m_maskHeight;
    // Scratch kept between calls: fresh pages of a 2049 x 2049 mask cost more than the smoothing.
    thread_local std::vector<std::uint8_t> result;
    thread_local std::vector<std::uint32_t> sums;
    result.resize(m_mask.size());
    // A negative radius leaves every square empty; a radius past the mask's size covers all of it.
    if (m_blurRadius <= -1.0f) {
        std::fill(m_mask.begin(), m_mask.end(), std::uint8_t(0));
        return GetMaskData();
    }
    // The radius is limited as a float first, because converting a huge value straight to an
    // integer would be undefined.
    const std::int64_t r = std::int64_t(std::trunc(std::min(m_blurRadius, float(std::max(w, h)))));
    // Covered texels (above 128) counted per square through a summed-area table. Without noise each
    // adds 255; with noise each adds its own draw, so only the count of a square matters.
    const std::size_t stride = std::size_t(w) + 1;
    sums.resize(stride * std::size_t(h + 1));
    std::fill(sums.begin(), sums.begin() + std::ptrdiff_t(stride), 0u);
    // The buffer still holds numbers from an earlier call, so the zero border has to be written
    // again.
    for (std::int64_t y = 1; y <= h; ++y) sums[std::size_t(y) * stride] = 0;
    for (std::int64_t y = 0; y < h; ++y) {
        std::uint32_t row = 0;
        const std::uint8_t* in = m_mask.data() + std::size_t(y) * std::size_t(w);
        const std::uint32_t* above = sums.data() + std::size_t(y) * stride + 1;
        std::uint32_t* here = sums.data() + std::size_t(y + 1) * stride + 1;
        for (std::int64_t x = 0; x < w; ++x) {
            row += in[x] > 128 ? 1u : 0u;
            here[x] = above[x] + row;
        }
    }
    const bool noisy = m_noise != 0.0f;
    // Infinite or NaN noise acts as strength zero, yet the noisy path still runs and draws from
    // the shared randomizer.
    const float n = std::isfinite(m_noise) ? m_noise : 0.0f;
    CRandomizer& random = GetGlobalRandomizer();
    for (std::int64_t y = 0; y < h; ++y) {
        const std::int64_t y0 = std::max<std::int64_t>(0, y - r), y1 = std::min(h - 1, y + r);
        const std::uint32_t* top = sums.data() + std::size_t(y0) * stride;
        const std::uint32_t* bottom = sums.data() + std::size_t(y1 + 1) * stride;
        const std::uint64_t rows = std::uint64_t(y1 - y0 + 1);
        std::uint8_t* out = result.data() + std::size_t(y) * std::size_t(w);
        for (std::int64_t x = 0; x < w; ++x) {
            const std::int64_t x0 = std::max<std::int64_t>(0, x - r), x1 = std::min(w - 1, x + r);
            // The strips above and to the left are subtracted, and their shared corner is added
            // back. Unsigned wrapping in between cancels out, so the count is exact.
            const std::uint32_t covered = bottom[x1 + 1] - top[x1 + 1] - bottom[x0] + top[x0];
            // The area counts only texels inside the mask. With r = 1 a corner square has 4
            // texels, and 2 covered ones give 510 / 4 = 127; inland, 5 of 9 give 1275 / 9 = 141.
            const std::uint64_t area = rows * std::uint64_t(x1 - x0 + 1);
            std::uint64_t sum = 0;
            if (!noisy) {
                sum = std::uint64_t(covered) * 255u;
            } else {
                for (std::uint32_t k = 0; k < covered; ++k) {
                    const float u = float(double(random.Mix()) / 4294967296.0);
                    // The clamp means noise can only darken. With n = 0.5, u = 0.25 gives 255 - 63
                    // = 192, while u = 0.75 gives 318 and is cut to 255.
                    const float value = 255.0f + std::trunc(255.0f * n * (2.0f * u - 1.0f));
                    sum += std::uint64_t(std::clamp(value, 0.0f, 255.0f));
                }
            }
            out[x] = std::uint8_t(sum / area);
        }
    }
    // Swapping exchanges the buffers, so a pointer into the mask taken before this call now points
    // at scratch memory. Use the returned one.
    m_mask.swap(result);
    return GetMaskData();
}

void TerrainLayer::CreateMask(std::uint32_t width, std::uint32_t height) {
    m_maskWidth = width;
    m_maskHeight = height;
    m_mask.assign(std::size_t(width) * height, 0);
}

// The caller must supply width times height bytes, row after row, for the mask as it is sized now.
// Decals are not updated.
void TerrainLayer::SetMaskData(const std::uint8_t* bytes) {
    if (!bytes || m_mask.empty()) return;
    std::memcpy(m_mask.data(), bytes, m_mask.size());
}

// Positions outside the mask read as 0, so FindLayerAt can ask any layer about any position.
std::uint8_t TerrainLayer::GetMaskValue(std::int32_t row, std::int32_t column) const {
    if (m_mask.empty() || row < 0 || column < 0 || std::uint32_t(row) >= m_maskHeight ||
        std::uint32_t(column) >= m_maskWidth)
        return 0;
    return m_mask[std::size_t(row) * m_maskWidth + std::size_t(column)];
}

void TerrainLayer::SetMaskValue(std::int32_t row, std::int32_t column, std::uint8_t value) {
    if (m_mask.empty() || row < 0 || column < 0 || std::uint32_t(row) >= m_maskHeight ||
        std::uint32_t(column) >= m_maskWidth)
        return;
    std::uint8_t& byte = m_mask[std::size_t(row) * m_maskWidth + std::size_t(column)];
    if (byte == value) return;
    byte = value;
    // Only full coverage carries a decal: painting 254 over 255 removes it.
    if (value == 255) AddDecal(row, column);
    else RemoveDecal(row, column);
}

void TerrainLayer::AddDecal(std::int32_t row, std::int32_t column) {
    const std::uint32_t key = DecalKey(row, column);
    auto found = m_decals.find(key);
    if (found != m_decals.end()) {
        // A texel has at most one decal, so painting it again refreshes the existing object with
        // the present texture path.
        if (g_decalRenderer && found->second.object)
            g_decalRenderer->Reset(found->second.object, row, column, m_texturePath);
        return;
    }
    TerrainLayerDecal decal;
    decal.row = row;
    decal.column = column;
    decal.centre = {float(row) + 0.5f, float(column) + 0.5f};
    if (g_decalRenderer) decal.object = g_decalRenderer->Create(m_terrain, row, column, m_texturePath);
    m_decals.emplace(key, decal);
}

void TerrainLayer::RemoveDecal(std::int32_t row, std::int32_t column) {
    auto found = m_decals.find(DecalKey(row, column));
    if (found == m_decals.end()) return;
    if (g_decalRenderer && found->second.object) g_decalRenderer->Destroy(found->second.object);
    m_decals.erase(found);
}

// Clears the decals but leaves the mask bytes, so the layer covers the same ground afterwards.
void TerrainLayer::RemoveAllDecals() {
    if (g_decalRenderer) {
        for (auto& entry : m_decals)
            if (entry.second.object) g_decalRenderer->Destroy(entry.second.object);
    }
    m_decals.clear();
}

void TerrainLayer::RemoveDecalsInRect(const vector2<float>& lower, const vector2<float>& upper) {
    for (auto it = m_decals.begin(); it != m_decals.end();) {
        const vector2<float>& c = it->second.centre;
        // Compares texel centres strictly, with rows along x and columns along y. Bounds of 2 and
        // 4 take the centres 2.5 and 3.5, so rows 2 and 3. The mask is not changed.
        if (c.x > lower.x && c.x < upper.x && c.y > lower.y && c.y < upper.y) {
            if (g_decalRenderer && it->second.object) g_decalRenderer->Destroy(it->second.object);
            // Erasing invalidates the iterator, so the loop goes on from the one erase returns.
            it = m_decals.erase(it);
        } else {
            ++it;
        }
    }
}

// Appends to out without clearing it, so the positions of several layers can be gathered in one
// vector.
void TerrainLayer::CollectDecalPositions(std::vector<vector2<float>>& out) const {
    for (const auto& entry : m_decals) out.push_back(entry.second.centre);
}

void TerrainLayer::RenderDecals() {
    if (!m_texture || m_decals.empty() || !g_decalRenderer) return;
    // The call names no layer; this layer's texture and decals only decide whether it is made.
    g_decalRenderer->RenderAll();
}

void TerrainLayer::SetDecalRenderer(ITerrainLayerDecals* renderer) { g_decalRenderer = renderer; }

// The two limits are not checked against each other; a minimum a whole unit or more above the
// maximum makes GenerateMask produce an empty mask.
void TerrainLayer::SetMinHeight(float height) { m_minHeight = std::clamp(height, 0.0f, kMaxHeight); }
void TerrainLayer::SetMaxHeight(float height) { m_maxHeight = std::clamp(height, 0.0f, kMaxHeight); }

void TerrainLayer::SetMinSlope(float degrees) {
    m_minSlope = degrees <= 0.0f ? 0.0f : degrees;
    // Has to follow every change of the degrees, since GenerateMask tests the cosine alone.
    m_cosMinSlope = CosOfDegrees(m_minSlope);
}

void TerrainLayer::SetMaxSlope(float degrees) {
    m_maxSlope = degrees >= 90.0f ? kMaxSlope : degrees;
    m_cosMaxSlope = CosOfDegrees(m_maxSlope);
}

// Builds a map of (rows + 1) x (columns + 1) ids. Layers are written from last to first, so where
// several cover a texel the front layer of the list wins. Texels that no layer covers, or that lie
// beyond a smaller mask, stay 0.
std::vector<std::uint8_t> TerrainLayer::BuildDetailIDMap(const TerrainLayerList& layers, std::uint32_t rows,
                                                         std::uint32_t columns) {
    const std::size_t stride = std::size_t(columns) + 1;
    std::vector<std::uint8_t> map(std::size_t(rows + 1) * stride, 0);
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
        const TerrainLayer* layer = *it;
        if (!layer || layer->m_mask.empty()) continue;
        const std::uint32_t rowEnd = std::min(rows + 1, layer->m_maskHeight);
        const std::uint32_t columnEnd = std::min(columns + 1, layer->m_maskWidth);
        for (std::uint32_t row = 0; row < rowEnd; ++row) {
            const std::uint8_t* mask = layer->m_mask.data() + std::size_t(row) * layer->m_maskWidth;
            std::uint8_t* out = map.data() + std::size_t(row) * stride;
            for (std::uint32_t column = 0; column < columnEnd; ++column)
                if (mask[column] > 128) out[column] = layer->m_detailID;
        }
    }
    return map;
}

HRESULT TerrainLayer::ExportDetailTextureMask(const TerrainLayerList& layers, const char* path, std::uint32_t rows,
                                              std::uint32_t columns) {
    const std::vector<std::uint8_t> map = BuildDetailIDMap(layers, rows, columns);
    if (!path || !WriteFileAtomically(path, map.data(), map.size())) {
        ZR_LOG(LOG_LEVEL_NORMAL, "S3D::TerrainLayer::ExportDetailTextureMaskToDisc",
               "Detail Texture Mask not exported: File has \"only read\" property");
        return E_FAIL;
    }
    return S_OK;
}

HRESULT TerrainLayer::ExportDetailTextureMaskToDisc(const TerrainLayerList& layers, Terrain* terrain,
                                                    std::uint32_t rows, std::uint32_t columns) {
    // The file name is appended directly, so the folder has to end with a separator. Without a
    // terrain the file goes to the current directory.
    std::string folder = terrain ? terrain->GetFolder() : "";
    for (char& c : folder)
        if (c == '\\') c = '/';
    return ExportDetailTextureMask(layers, (folder + "TexDetailID.raw").c_str(), rows, columns);
}

// Removes ragged spots where three or more ids meet. It works in place, so the cells above and to
// the left are already filtered when a cell is judged. The outermost rows and columns are never
// changed, which keeps all eight neighbours inside the grid.
void TerrainLayer::FilterDetailIDMap(std::uint8_t* grid, std::uint32_t rows, std::uint32_t columns) {
    if (!grid) return;
    const std::size_t stride = std::size_t(columns) + 1;
    // Ids are 0..15; anything larger counts as 15 rather than reaching past the bins.
    auto id = [&](std::size_t row, std::size_t column) {
        return std::min<std::uint8_t>(grid[row * stride + column], 15);
    };
    for (std::uint32_t row = 1; row < rows; ++row) {
        for (std::uint32_t column = 1; column < columns; ++column) {
            int bins[16] = {};
            for (int dr = -1; dr <= 1; ++dr)
                for (int dc = -1; dc <= 1; ++dc)
                    if (dr || dc) ++bins[id(row + dr, column + dc)];
            const std::uint8_t own = id(row, column);
            int others = 0;
            for (int v = 0; v < 16; ++v)
                if (bins[v] && v != own) ++others;
            // At most one foreign id nearby is an ordinary border between two areas and is kept.
            if (others <= 1) continue;
            int votes[16] = {};
            ++votes[id(row - 1, column)];
            ++votes[id(row + 1, column)];
            ++votes[id(row, column - 1)];
            ++votes[id(row, column + 1)];
            ++votes[own];
            int best = 0;
            for (int v = 1; v < 16; ++v)
                if (votes[v] > votes[best]) best = v;
            grid[row * stride + column] = std::uint8_t(best);
        }
    }
}

// The first layer in list order wins, as in BuildDetailIDMap, but any value other than 0 counts
// here: a texel of 100 is found although it sets no id in the map.
TerrainLayer* TerrainLayer::FindLayerAt(std::int32_t row, std::int32_t column, const TerrainLayerList& layers) {
    for (TerrainLayer* layer : layers)
        if (layer && layer->GetMaskValue(row, column) != 0) return layer;
    return nullptr;
}

void TerrainLayer::SetLayerList(TerrainLayerList* layers) { g_layerList = layers; }

// Does nothing until SetLayerList has supplied a list; null entries are skipped.
void TerrainLayer::RemoveDecalsOfAllLayers() {
    if (!g_layerList) return;
    for (auto it = g_layerList->rbegin(); it != g_layerList->rend(); ++it)
        if (*it) (*it)->RemoveAllDecals();
}

}  // namespace S3D
