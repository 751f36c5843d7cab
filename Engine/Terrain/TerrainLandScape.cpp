/*
 * Builds and draws the coarse ground around a battle map from the near terrain's own heights. The
 * constructor takes a height array from the cache or makes it, reduces it to the far field, lets
 * the base class create the patches and shifts them so that world (0, 0) falls on the near map's
 * first sample. Two height stores follow: m_array, the source of the normal texture, and
 * m_heights, the field that is queried, edited and matched to the map's edges. For drawing,
 * UpdateVisibility must have filled the patch lists and chosen the strip entries before Render
 * submits the single texture tile.
 */
#include "Engine/Terrain/TerrainLandScape.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

#include "Comun/DataFileManager.h"
#include "Engine/Render/Video.h"
#include "Engine/Render/ViewProjCamera.h"
#include "Engine/Terrain/TerrainCache.h"
#include "Engine/Terrain/TerrainDrawHelpers.h"
#include "Engine/Terrain/TerrainLODLevels.h"
#include "Engine/Terrain/TerrainLandScapeData.h"
#include "Engine/Terrain/TerrainRings.h"
#include "Engine/Terrain/TerrainTextures.h"
#include "Platform/D3D9/Device.h"
#include "Services/Log.h"

namespace S3D {
namespace {

// Added only to the distance stored in the patch; the level is computed from the distance without
// it.
constexpr float kDistanceOffset = 20.0f;
// The level falls off with the square root of the distance, slower than on the map.
constexpr float kLevelDistanceFactor = 0.003f;
// The sample columns of a far patch.
constexpr std::uint32_t kPatchSpan = LandScape::kPatchSize - 1;
// Heights the far field takes, in world units.
constexpr float kMaxStoredHeight = 500.0f;
// Share of the detail texture in the landscape's colour.
constexpr float kDetailWeight = 0.5f;

using terraindraw::IsOrthographic;
using terraindraw::SetVector;
using terraindraw::TableOf;
using terraindraw::TextureOf;

// Whether a cached array still holds this near map: its own tile must repeat the near samples.
bool ArrayMatchesNear(const std::vector<std::uint16_t>& array, const std::uint16_t* near, std::uint32_t rowLength,
                      std::uint32_t rowCount) {
    // Offset counts far samples, and the array holds four samples for each of them along an axis,
    // hence the factor 4. The array must already have its full size here, since the indices below
    // are not checked.
    const std::uint32_t rowOrigin = 4 * LandScape::Offset(rowCount);
    const std::uint32_t columnOrigin = 4 * LandScape::Offset(rowLength);
    // One array sample stands for four near samples, so r / 4 and c / 4 step by one. The last near
    // row and column are left out: with 257 rows the last r is 252, and row 256 is not compared.
    // Writing r + 4 < rowCount avoids the unsigned wrap that rowCount - 4 would give on a tiny
    // map.
    for (std::uint32_t r = 0; r + 4 < rowCount; r += 4)
        for (std::uint32_t c = 0; c + 4 < rowLength; c += 4)
            if (array[std::size_t(rowOrigin + r / 4) * LandScape::kArraySide + columnOrigin + c / 4] !=
                near[std::size_t(r) * rowLength + c])
                return false;
    return true;
}

}  // namespace

// One set of counters shared by all landscapes, created on the first call. The reference is
// writable, so callers can reset it.
TerrainLandScape::Counters& TerrainLandScape::GetCounters() {
    static Counters counters;
    return counters;
}

// A null near terrain gives an empty object without a device. On a failed build Release drops what
// was made, so that IsBuilt reports the failure; nothing is thrown for it.
TerrainLandScape::TerrainLandScape(Terrain* nearTerrain) : Terrain(nearTerrain ? nearTerrain->GetDevice() : nullptr, false) {
    m_chainedFar = true;
    m_near = nearTerrain;
    if (!m_near) return;
    // The folder comes first because the cache names used by the build are formed from m_folder.
    SetFolder(m_near->GetFolder());
    if (BuildFromNearTerrain() != S_OK) {
        Release();
        return;
    }
    // Needs the finished field and patches, so it runs last.
    MatchNearEdges();
}

TerrainLandScape::~TerrainLandScape() = default;

// Leaves m_array filled and returns true, or returns false when the map cannot have a landscape. A
// cache file that does not parse and one made from other heights both fall through to a new build;
// only the first counts as refused.
bool TerrainLandScape::ReadOrMakeHeightArray() {
    const std::uint32_t rowLength = m_near->GetRowLength(), rowCount = m_near->GetRowCount();
    const std::uint16_t* near = m_near->GetHeights();
    const std::string cacheName = TerrainCacheNameOf((std::string(m_folder) + kHeightFile).c_str());
    std::vector<std::uint8_t> bytes;
    if (ReadTerrainCacheFile(cacheName.c_str(), &bytes)) {
        if (!LandScape::ParseHeightFile(bytes.data(), bytes.size(), m_array)) {
            ++GetCounters().heightFilesRefused;
            ZR_LOG(LOG_LEVEL_WARNING, "S3D::TerrainLandScape::BuildFromNearTerrain",
                   "%s: %zu bytes en lugar de %zu: se genera de nuevo", cacheName.c_str(), bytes.size(),
                   LandScape::kFileBytes);
        } else if (!ArrayMatchesNear(m_array, near, rowLength, rowCount)) {
            ZR_LOG(LOG_LEVEL_NORMAL, "S3D::TerrainLandScape::BuildFromNearTerrain",
                   "%s se hizo con otras alturas: se genera de nuevo", cacheName.c_str());
            // The file parsed well, so the array is full of another map's heights and must not
            // outlive this branch.
            m_array.clear();
        } else {
            return true;
        }
    }
    if (!LandScape::BuildHeightArray(near, rowLength, rowCount, m_array)) {
        ZR_LOG(LOG_LEVEL_ERROR, "S3D::TerrainLandScape::BuildFromNearTerrain",
               "Un mapa de %u x %u muestras no tiene paisaje lejano", rowLength, rowCount);
        return false;
    }
    // Counts arrays generated, whether or not the write below succeeds.
    ++GetCounters().heightFilesMade;
    const std::vector<std::uint8_t> file = LandScape::EncodeHeightFile(m_array);
    // The landscape is of use even when the cache cannot keep it.
    WriteTerrainCacheFile(cacheName.c_str(), file.data(), file.size());
    return true;
}

// Order matters: the offsets must be known before PlacePatch uses them, and the patches exist only
// after Create. Rows run along world x and columns along world z, so the row count gives the x
// offset and the row length the z offset.
HRESULT TerrainLandScape::BuildFromNearTerrain() {
    if (!m_near || !m_near->GetHeights() || !m_near->GetCamera()) return E_FAIL;
    m_offsetX = float(LandScape::Offset(m_near->GetRowCount()));
    m_offsetZ = float(LandScape::Offset(m_near->GetRowLength()));
    if (!ReadOrMakeHeightArray()) return E_FAIL;
    const std::vector<std::uint16_t> field = LandScape::FieldFromArray(m_array);
    const HRESULT result = Create(field.data(), LandScape::kPatchSize, LandScape::kFieldSide, LandScape::kFieldSide,
                                  m_near->GetCamera(), LandScape::kSpacing, m_near->GetYScale(),
                                  m_near->GetWaterLevel());
    // Any code other than S_OK counts as failure, even one that SUCCEEDED would accept.
    if (result != S_OK) return result;
    for (std::size_t i = 0, count = std::size_t(m_patchesAcross) * m_patchesDown; i < count; ++i)
        PlacePatch(m_patches[i]);
    return S_OK;
}

// Subtracts from the bounds as they stand, so it must run exactly once after each InitPatch; a
// second call would shift the patch again. With a spacing of 16 and an offset of 224 samples, a
// box starting at x = 0 moves to x = -3584.
void TerrainLandScape::PlacePatch(TERRAIN_PATCH& patch) const {
    const float dx = m_offsetX * m_xzScale, dz = m_offsetZ * m_xzScale;
    patch.boxMin.x -= dx;
    patch.boxMax.x -= dx;
    patch.boxMin.z -= dz;
    patch.boxMax.z -= dz;
    patch.sphere.center.x -= dx;
    patch.sphere.center.z -= dz;
    // The landscape has one texture tile, the one Render draws with RenderTile(0).
    patch.tile = 0;
}

void TerrainLandScape::MatchNearEdges() {
    if (!m_heights || !m_near || !m_near->GetHeights()) return;
    LandScape::MatchNearEdges(m_heights, m_near->GetHeights(), m_near->GetRowLength(), m_near->GetRowCount());
    // RefreshArea takes far samples here, not world units: centre 256 and radius 256 span samples
    // 0 to 512 on both axes, the whole field. Every patch is redone because its bounds depend on
    // the heights just changed.
    RefreshArea(256.0f, 256.0f, 256.0f, 0);
}

// Only the edge heights are copied again; the array, its cache file and the normal texture stay as
// they are.
void TerrainLandScape::RebuildFarTerrain() { MatchNearEdges(); }

// ---------------------------------------------------------------------------------------------
// Queries

float TerrainLandScape::SampleHeightField(const std::uint16_t* heights, std::uint32_t rowLength,
                                          std::uint32_t rowCount, float x, float z, vector3<float>* normal) const {
    // The map's cell rule on far samples; the slopes are then per 16 world units.
    const float height = Terrain::SampleHeightField(heights, rowLength, rowCount, FarRow(x), FarColumn(z), normal);
    // With a negative height the normal is left as the base method left it.
    if (normal && height >= 0.0f) {
        // The base slopes are per sample step, so y is scaled by the spacing before normalising. A
        // rise of 16 over one 16-unit cell gives a base direction of (-16, 1, 0); y times 16 makes
        // it (-16, 16, 0), the correct 45 degrees.
        vector3<float> n{normal->x, normal->y * m_xzScale, normal->z};
        const float length = n.Length();
        *normal = length > 0.0f ? n * (1.0f / length) : vector3<float>{0.0f, 1.0f, 0.0f};
    }
    return height;
}

// Returns the sample at the lower corner of the cell, without interpolation, and 0 outside the
// field.
float TerrainLandScape::GetSampleHeight(float x, float z) const {
    const float row = std::floor(FarRow(x)), column = std::floor(FarColumn(z));
    // floor comes before the test so that row -0.5 becomes -1 and is refused; a plain cast would
    // turn it into row 0. The negated comparisons also refuse NaN, which fails every comparison.
    if (!m_heights || !(row >= 0.0f && row < float(m_rowCount)) || !(column >= 0.0f && column < float(m_rowLength)))
        return 0.0f;
    return float(m_heights[std::size_t(row) * m_rowLength + std::size_t(column)]) * m_yScale;
}

// Changes one sample of m_heights and nothing else. Patch bounds follow only through RefreshArea,
// and the normal texture is built from m_array, which this does not touch.
void TerrainLandScape::SetSampleHeight(float x, float z, float height) {
    // clamp lets NaN through, and converting NaN to an integer is undefined.
    if (std::isnan(height)) return;
    const float row = std::floor(FarRow(x)), column = std::floor(FarColumn(z));
    if (!m_heights || !(row >= 0.0f && row < float(m_rowCount)) || !(column >= 0.0f && column < float(m_rowLength)))
        return;
    // Clamped in world units, stored in raw steps like every other height.
    const float world = std::clamp(height, 0.0f, kMaxStoredHeight);
    // Truncates to whole raw steps: with a vertical scale of 0.25, 10.4 becomes 41 and reads back
    // as 10.25. The last clamp matters for very small scales: 500 / 0.005 is 100000, stored as
    // 65535. A scale of zero or less stores 0.
    const double raw = m_yScale > 0.0f ? std::trunc(double(world) / double(m_yScale)) : 0.0;
    m_heights[std::size_t(row) * m_rowLength + std::size_t(column)] = std::uint16_t(std::clamp(raw, 0.0, 65535.0));
}

// Redoes the patches touched by a square around (x, z), with all three values in far samples from
// the field's corner, unlike the height queries, which take world units. The result is 0 in every
// case.
std::int32_t TerrainLandScape::RefreshArea(float x, float z, float radius, std::int32_t) {
    if (!m_patches || std::isnan(x) || std::isnan(z) || std::isnan(radius)) return 0;
    // Gives the half-open patch range along one axis. With a patch span of 32, centre 40 and
    // radius 10 cover samples 30 to 50, so begin is 0 and end is 2. Clamping happens in double
    // before the cast, because a negative or huge value does not convert to an unsigned integer.
    auto range = [&](float centre, std::uint32_t count, std::uint32_t* begin, std::uint32_t* end) {
        const double low = std::floor((double(centre) - radius) / kPatchSpan);
        const double high = std::floor((double(centre) + radius) / kPatchSpan) + 1.0;
        *begin = std::uint32_t(std::clamp(low, 0.0, double(count)));
        *end = std::uint32_t(std::clamp(high, 0.0, double(count)));
    };
    std::uint32_t rowBegin, rowEnd, columnBegin, columnEnd;
    range(x, m_patchesDown, &rowBegin, &rowEnd);
    range(z, m_patchesAcross, &columnBegin, &columnEnd);
    for (std::uint32_t b = rowBegin; b < rowEnd; ++b)
        for (std::uint32_t a = columnBegin; a < columnEnd; ++a) {
            // InitPatch and PlacePatch belong together: the patch is made in field coordinates
            // first and then moved to its world position.
            InitPatch(a, b);
            PlacePatch(*GetPatch(a, b));
        }
    m_smoothedNormalsValid = 0;
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Textures

bool TerrainLandScape::SetEnvironment(const char* name) {
    // The old texture is given up before the new one is loaded, so a failed load, or a missing
    // device, leaves no detail texture and returns false. Render then sets the detail weight to 0.
    const char* environment = name ? name : "";
    if (m_environmentTextures.empty()) m_environmentTextures.emplace_back();
    else m_environmentTextures[0] = nullptr;
    const std::string file =
        std::string(TerrainTextureFiles::kDetailFolder) + "TerrTex_Detail_LS_" + environment + ".jpg";
    if (CTexture::GetDevice())
        m_environmentTextures[0] = TerrainTextureFiles::LoadShipped(TerrainTextureFiles::kMiscPackSlot, file, true);
    if (!m_environmentTextures[0])
        ZR_LOG(LOG_LEVEL_WARNING, "S3D::TerrainLandScape::SetEnvironment",
               "Sin textura de detalle lejana para el entorno %s (%s)", environment, file.c_str());
    return static_cast<bool>(m_environmentTextures[0]);
}

// Returns 0 whatever happens; the textures themselves show what was loaded. The normal texture is
// tried only once a colour texture, at least the grey one, is there, since Render draws nothing
// without it.
std::int32_t TerrainLandScape::LoadTextures() {
    // The detail texture of the environment stays: only SetEnvironment changes it.
    if (m_environmentTextures.empty()) m_environmentTextures.emplace_back();
    if (!CTexture::GetDevice() || !m_heights) return 0;
    const int mapSlot = CDataFileManager::GetMapPackIndex(TerrainTexels::MapNumberFromFolder(m_folder));

    const std::string diffuse = std::string(m_folder) + kDiffuseFile;
    TRefPtr<CTexture> colour = TerrainTextureFiles::LoadShipped(mapSlot, diffuse, true);
    if (!colour) {
        ZR_LOG(LOG_LEVEL_NORMAL, "S3D::TerrainLandScape::LoadTextures", "Sin %s: se usa un suelo gris", diffuse.c_str());
        colour = TerrainTextureFiles::Grey();
    }
    m_tileDiffuse[0] = colour;
    if (!colour) return 0;

    const std::string cacheName = TerrainCacheNameOf((std::string(m_folder) + kNormalFile).c_str());
    // The key is computed from the height array and the vertical scale, and BuildNormalMap saves
    // with the same key, which ties the cached texture to these heights.
    m_tileNormal[0] = TerrainTextureFiles::LoadCached(cacheName, LandScape::NormalKey(m_array, m_yScale),
                                                      LandScape::kNormalSide, LandScape::kNormalSide);
    if (!m_tileNormal[0]) BuildNormalMap();
    return 0;
}

// E_FAIL has two meanings: no valid height array could be found, or the texels were made but the
// cache did not keep them. In the second case the texture is still in use when there is a device.
std::int32_t TerrainLandScape::BuildNormalMap() {
    if (m_array.size() != std::size_t(LandScape::kArraySide) * LandScape::kArraySide) {
        // The array as the cache holds it.
        std::vector<std::uint8_t> bytes;
        const std::string heightName = TerrainCacheNameOf((std::string(m_folder) + kHeightFile).c_str());
        if (!ReadTerrainCacheFile(heightName.c_str(), &bytes) ||
            !LandScape::ParseHeightFile(bytes.data(), bytes.size(), m_array)) {
            ZR_LOG(LOG_LEVEL_ERROR, "S3D::TerrainLandScape::BuildNormalMap", "Sin %s valido", heightName.c_str());
            return E_FAIL;
        }
    }
    const TerrainTexels::TexelImage image = LandScape::BuildNormalTexels(m_array, m_yScale);
    ++GetCounters().normalMapsBuilt;
    const std::string cacheName = TerrainCacheNameOf((std::string(m_folder) + kNormalFile).c_str());
    // Of use even when the cache cannot keep it.
    const bool kept = TerrainTextureFiles::SaveCached(cacheName, image, LandScape::NormalKey(m_array, m_yScale));
    if (CTexture::GetDevice()) m_tileNormal[0] = TerrainTextureFiles::Make(image, cacheName);
    return kept ? 0 : E_FAIL;
}

// The cache file is removed first, since its key would still match the unchanged array and
// LoadTextures would take it again instead of building. The error code overload keeps a failed
// removal from throwing.
std::int32_t TerrainLandScape::RebuildNormalMaps() {
    m_tileNormal[0] = nullptr;
    std::string host;
    std::error_code ignored;
    if (TerrainCacheFindFile(TerrainCacheNameOf((std::string(m_folder) + kNormalFile).c_str()).c_str(), &host))
        std::filesystem::remove(host, ignored);
    return LoadTextures();
}

// ---------------------------------------------------------------------------------------------
// Drawing

void TerrainLandScape::LoadShaders() {
    // Makes the method fit for reloading: the old shaders go before new ones are created. Only a
    // missing vertex shader is logged here; Render checks the pixel shader it picks.
    ReleaseShaders();
    m_vsTerrain = VShader::Create(m_device, kVertexFvf, kShaderFile, "TerrainLandScapeVS");
    m_psNoLight = PShader::Create(m_device, kShaderFile, "TerrainPS_NoLight");
    m_psLight = PShader::Create(m_device, kShaderFile, "TerrainPS_Light_LandScape");
    m_psLightDetail = PShader::Create(m_device, kShaderFile, "TerrainPS_LightDetail");
    m_psWire = PShader::Create(m_device, kShaderFile, "TerrainPS_Wire");
    m_psShadowMap = PShader::Create(m_device, kShaderFile, "TerrainPS_ShadowMap");
    m_psLightSubWater = PShader::Create(m_device, kShaderFile, "TerrainPS_Light_SUBWATER");
    if (!m_vsTerrain || !m_vsTerrain->GetD3DShader())
        ZR_LOG(LOG_LEVEL_ERROR, "S3D::TerrainLandScape::LoadShaders", "Sin programa de vertices del paisaje en %s",
               kShaderFile);
}

// Works in far samples, where n near samples span n - 1 steps. With a patch span of 32, an offset
// of 224 and a map 64 far samples long, the rows run from 224 / 32 = 7 to 288 / 32 = 9, so patches
// 7 and 8 are covered. Without a near terrain both ranges are empty.
void TerrainLandScape::FootprintPatches(std::uint32_t* rowBegin, std::uint32_t* rowEnd, std::uint32_t* columnBegin,
                                        std::uint32_t* columnEnd) const {
    const std::uint32_t nearRows = m_near ? (m_near->GetRowCount() - 1) / LandScape::kNearPerFar : 0;
    const std::uint32_t nearColumns = m_near ? (m_near->GetRowLength() - 1) / LandScape::kNearPerFar : 0;
    const std::uint32_t offsetX = std::uint32_t(m_offsetX), offsetZ = std::uint32_t(m_offsetZ);
    *rowBegin = offsetX / kPatchSpan;
    *rowEnd = (offsetX + nearRows) / kPatchSpan;
    *columnBegin = offsetZ / kPatchSpan;
    *columnEnd = (offsetZ + nearColumns) / kPatchSpan;
}

// Sets one patch's visibility, distance, level and morph, and lists it when it is to be drawn. The
// frustum test comes first, so the counter of patches under the map holds only those that passed
// it.
void TerrainLandScape::ClassifyFarPatch(TERRAIN_PATCH* patch, std::uint32_t rowBegin, std::uint32_t rowEnd,
                                        std::uint32_t columnBegin, std::uint32_t columnEnd) {
    // At least 1, so the upper bound of the level clamp below cannot drop under its lower bound.
    const int levels = std::max<int>(m_levelCount, 1);
    float d = 0.0f;
    if (m_cullPatches) {
        if (m_camera->IsSphereVisible(patch->sphere, &d) == SPHERE_OUTSIDE) {
            patch->visible = 0;
            patch->morph = 0.0f;
            return;
        }
    } else {
        // Without the frustum test: the eye's distance to the sphere.
        d = (patch->sphere.center - m_camera->eye).Length() - patch->sphere.radius;
    }
    patch->distance = d + kDistanceOffset;
    if (patch->row >= rowBegin && patch->row < rowEnd && patch->column >= columnBegin && patch->column < columnEnd) {
        // The map covers it.
        patch->visible = 0;
        ++GetCounters().patchesSkippedUnderMap;
        return;
    }
    patch->visible = 1;
    // The distance is negative when the eye is inside the sphere, and the square root of a
    // negative number would be NaN.
    d = std::max(d, 0.0f);
    // With base level 0, a distance of 750 gives sqrt(2.25) = 1.5, so level 1 with morph 0.5; 3000
    // gives level 3 with morph 0. The clamp also makes morph 0 at the coarsest level.
    float e = std::sqrt(d * kLevelDistanceFactor) + float(patch->baseLevel);
    e = std::clamp(e, 0.0f, float(levels - 1));
    const float whole = std::floor(e);
    patch->level = int(whole);
    patch->morph = e - whole;
    // Beside the map: the finest level, to meet the map's border.
    const std::uint32_t row = patch->row, column = patch->column;
    // Widens the footprint by one patch on each side: for rows 7 to 9 exclusive it accepts 6 to 9.
    // Adding 1 to row instead of subtracting it from rowBegin avoids an unsigned wrap at 0. Both
    // axes must match, which includes the diagonal corners.
    const bool besideRows = row + 1 >= rowBegin && row <= rowEnd;
    const bool besideColumns = column + 1 >= columnBegin && column <= columnEnd;
    if (besideRows && besideColumns) {
        patch->level = 0;
        patch->morph = 0.0f;
    }
    // List 0 holds every patch to be drawn; lists 1 and 2 split the same patches into dry and
    // under water.
    m_patchLists[0].push_back(patch);
    m_patchLists[patch->underWater ? 2 : 1].push_back(patch);
}

void TerrainLandScape::UpdateVisibility() {
    for (std::vector<TERRAIN_PATCH*>& list : m_patchLists) list.clear();
    GetCounters().patchesSkippedUnderMap = 0;
    if (!m_patches || !m_camera) return;
    m_camera->GetViewProjection(false);
    // An orthographic view skips the frustum test, so every patch outside the map's footprint is
    // listed.
    m_cullPatches = !IsOrthographic(m_camera);
    std::uint32_t rowBegin, rowEnd, columnBegin, columnEnd;
    FootprintPatches(&rowBegin, &rowEnd, &columnBegin, &columnEnd);
    for (std::uint32_t i = 0, count = m_patchesAcross * m_patchesDown; i < count; ++i)
        ClassifyFarPatch(&m_patches[i], rowBegin, rowEnd, columnBegin, columnEnd);
    // A separate pass, because an entry depends on the levels of the +x and +y neighbours, which
    // are settled only after all patches have been classified.
    if (m_lodLevels)
        for (TERRAIN_PATCH* patch : m_patchLists[0]) m_lodLevels->SelectPatchEntry(patch);
    m_lightChanged = 0;
}

// kind picks the pixel shader: 0 without light, 7 under water, 2 draws nothing, and the rest use
// the lit one. Missing basic shaders or camera return 0 without drawing, while a missing shader
// for the chosen kind returns E_FAIL.
std::int32_t TerrainLandScape::Render(std::int32_t, std::int32_t kind) {
    // The landscape neither casts shadows nor lies inside the light's view.
    if (kind == 2) return 0;
    // A wrapper can exist without a D3D shader inside, so both are tested.
    auto usable = [](auto* shader) { return shader && shader->GetD3DShader(); };
    if (!usable(m_vsTerrain.Get()) || !usable(m_psLight.Get()) || !m_camera) return 0;
    C_Video* video = C_Video::GetInstancePtr();
    video->SetZEnable(true);
    video->SetZWrite(true);
    video->SetCulling(true);
    video->SetCullMode(0);

    vector3<float> direction = m_camera->target - m_camera->eye;
    const float length = direction.Length();
    // When eye and target coincide the direction stays zero instead of being divided by zero.
    if (length > 0.0f) direction = direction * (1.0f / length);
    m_cameraDirection[0] = direction.x;
    m_cameraDirection[1] = direction.y;
    m_cameraDirection[2] = direction.z;

    ID3DXConstantTable* vs = TableOf(m_vsTerrain.Get());
    if (vs) {
        vs->SetMatrix(m_device, "mWorldViewProj", m_camera->GetViewProjection(false)->ToArray().data());
        SetVector(vs, m_device, "vNearPlane", m_camera->zNear, m_camera->zFar, m_camera->fov, m_camera->GetAspect());
        // World length of one side of the field: 512 samples 16 units apart give 8192.
        vs->SetFloat(m_device, "fTerrainWidth", m_xzScale * float(LandScape::kFarSamples));
        vs->SetFloat(m_device, "fScaleXZ", m_xzScale);
        vs->SetFloat(m_device, "fScaleY", m_yScale);
        SetVector(vs, m_device, "fWaterColorHeight", m_waterColor[0], m_waterColor[1], m_waterColor[2], m_waterLevel);
        const float* fog = video->GetFog();
        SetVector(vs, m_device, "vFogColor", fog[2], fog[3], fog[4], 1.0f);
        float fogParam[4];
        FogParameters(fog[0], fog[1], fogParam);
        vs->SetVector(m_device, "vFogParam", fogParam);
    }
    m_vsTerrain->Set();

    PShader* chosen = m_psLight.Get();
    if (kind == 0) chosen = m_psNoLight.Get();
    else if (kind == 7) chosen = m_psLightSubWater.Get();
    // Comes after the choice by kind, so wireframe overrides all of them.
    if (video->IsWireframe()) chosen = m_psWire.Get();
    m_currentPixelShader = usable(chosen) ? chosen : nullptr;
    // The vertex shader is already set at this point, so the shaders are reset before leaving.
    if (!m_currentPixelShader) {
        ResetShaders();
        return E_FAIL;
    }
    CTexture* detail = m_environmentTextures.empty() ? nullptr : m_environmentTextures[0].Get();
    if (ID3DXConstantTable* ps = TableOf(m_currentPixelShader)) {
        SetVector(ps, m_device, "fWaterColorHeight", m_waterColor[0], m_waterColor[1], m_waterColor[2], m_waterLevel);
        ps->SetVector(m_device, "vLightDir", m_lightDirection);
        ps->SetVector(m_device, "vLightColor", m_lightColor);
        ps->SetVector(m_device, "vAmbientColor", m_ambientColor);
        SetVector(ps, m_device, "CastShadows", m_castShadows, m_castShadows, m_castShadows, m_castShadows);
        SetVector(ps, m_device, "vLandScapeDetail", detail ? kDetailWeight : 0.0f, 0.0f, 0.0f, 0.0f);
    }
    m_currentPixelShader->Set();

    video->SetBlendMode(0);
    video->SetIndices(m_indexRing ? m_indexRing->Get() : nullptr);
    video->SetStreamSource(0, m_vertexRing ? m_vertexRing->Get() : nullptr, kVertexBytes, 0);
    SetTextureStages();
    video->SetTextureClamp(4, false);  // the detail texture repeats
    video->SetTexture(4, TextureOf(detail));

    if (m_tileDiffuse[0]) {
        // The field's first sample lies at minus the offset, in far samples, matching the shift in
        // PlacePatch. The vertex shader receives the offset itself with a positive sign. Both are
        // set before RenderTile draws.
        m_tileOriginConstant[0] = -m_offsetX;
        m_tileOriginConstant[1] = 0.0f;
        m_tileOriginConstant[2] = -m_offsetZ;
        m_tileOriginConstant[3] = 1.0f;
        if (vs) SetVector(vs, m_device, "vOrigin", m_offsetX, m_offsetZ, 0.0f, 0.0f);
        RenderTile(0);
    }
    ClearNextTileTextures();
    ResetShaders();
    return 0;
}

}  // namespace S3D
