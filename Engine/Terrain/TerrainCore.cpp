// The terrain's data: creation, padding, patch records, base levels, height adaptation, water
// flags, height and normal queries, state setters along the chain and release.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Comun/MappedFile.h"
#include "Engine/Terrain/Terrain.h"
#include "Engine/Terrain/TerrainLODLevels.h"
#include "Engine/Terrain/TerrainLandScape.h"
#include "Engine/Terrain/TerrainSnippet.h"
#include "Services/Log.h"

namespace S3D {

// The zero sphere only fills the slot until InitPatch() computes the real one from the patch's
// box.
TERRAIN_PATCH::TERRAIN_PATCH() : sphere(0.0f, 0.0f, 0.0f, 0.0f) {}

TERRAIN_PATCH::~TERRAIN_PATCH() { objects.clear(); }

namespace {

// Patch sizes whose n - 1 divides a texture tile and that the level tables can hold.
bool IsValidPatchSize(std::uint32_t n) {
    // In each of these sizes n - 1 is a power of two from 2 to 64, so cells of 1, 2, 4 and so on
    // up to n - 1 samples fill a patch without a remainder.
    return n == 3 || n == 5 || n == 9 || n == 17 || n == 33 || n == 65;
}

}  // namespace

// The starting light has unit length, since three squares of 1/3 add up to 1. m_drawFarTerrain
// begins as the wish for a far terrain; Create() sets it again from whether one was really built.
Terrain::Terrain(IDirect3DDevice9* device, bool hasFarTerrain)
    : m_hasFarTerrain(hasFarTerrain ? 1 : 0), m_device(device), m_drawFarTerrain(hasFarTerrain ? 1 : 0) {
    std::strcpy(m_folder, ".\\");
    const float inv = 1.0f / std::sqrt(3.0f);
    m_lightDirection[0] = inv;
    m_lightDirection[1] = -inv;
    m_lightDirection[2] = inv;
    m_lightDirection[3] = 1.0f;
}

Terrain::~Terrain() { Release(); }

std::uint32_t Terrain::GetRowLength() const { return m_rowLength; }

std::uint32_t Terrain::GetRowCount() const { return m_rowCount; }

std::int32_t Terrain::LevelCountForPatchSize(std::uint32_t patchSize) {
    if (patchSize < 2) return 0;
    std::int32_t levels = 0;
    // Counts the halvings of the patch's width down to one sample: 17 gives 16, 8, 4, 2, 1 and so
    // 5 levels, while 3 gives 2, 1 and so 2 levels.
    for (std::uint32_t v = patchSize - 1; v > 0; v /= 2) ++levels;
    return levels;
}

std::uint32_t Terrain::PaddedSize(std::uint32_t size, std::uint32_t* tiles) {
    for (std::uint32_t k = 1; k <= kTerrainMaxTilesPerSide; ++k) {
        // Neighbouring tiles share their border samples, hence a single extra sample for the whole
        // side. If a tile held 512 samples, a size of 513 would fit one tile, and 600 would need
        // two and be padded to 1025. A size beyond the largest tile count yields 0 for both
        // results.
        if (kTerrainTileSamples * k + 1 >= size) {
            if (tiles) *tiles = k;
            return kTerrainTileSamples * k + 1;
        }
    }
    if (tiles) *tiles = 0;
    return 0;
}

void Terrain::SetFolder(const char* folder) {
    if (!folder) folder = "";
    std::strncpy(m_folder, folder, sizeof(m_folder) - 1);
    // strncpy writes no terminator when the source fills the buffer, so the last byte is set by
    // hand; a longer folder is cut off without a message.
    m_folder[sizeof(m_folder) - 1] = '\0';
}

// ---------------------------------------------------------------------------------------------
// Creation

HRESULT Terrain::Create(const std::uint16_t* heights, std::uint16_t patchSize, std::uint16_t rowLength,
                        std::uint16_t rowCount, ViewProjCamera* camera, float xzScale, float yScale,
                        float waterLevel) {
    // All arguments are checked before Release(), so a rejected call leaves the terrain that is
    // already loaded untouched. A failure further down leaves an empty one.
    if (!m_device || !heights || !camera) return E_FAIL;
    if (rowLength == 0 || rowCount == 0 || rowLength > kTerrainMaxSize || rowCount > kTerrainMaxSize) {
        ZR_LOG(LOG_LEVEL_ERROR, "S3D::Terrain::Create", "Unsupported height field size %ux%u (1..%u per side)",
               unsigned{rowLength}, unsigned{rowCount}, unsigned{kTerrainMaxSize});
        return E_FAIL;
    }
    if (!IsValidPatchSize(patchSize)) {
        ZR_LOG(LOG_LEVEL_ERROR, "S3D::Terrain::Create", "Unsupported patch size %u", unsigned{patchSize});
        return E_FAIL;
    }
    if (!std::isfinite(xzScale) || !std::isfinite(yScale) || !std::isfinite(waterLevel) || xzScale <= 0.0f) {
        ZR_LOG(LOG_LEVEL_ERROR, "S3D::Terrain::Create", "Bad scales %g, %g or water level %g", xzScale, yScale,
               waterLevel);
        return E_FAIL;
    }

    // This frees m_heights, so the heights argument must not point into this terrain's own field.
    Release();
    // Has to run before the rest: the tile origins below need m_xzScale, and BuildPatches() needs
    // the patch size, the scales, the water level and the level count.
    if (SetupPatches(patchSize, camera, xzScale, yScale, waterLevel) != S_OK) {
        Release();
        return E_FAIL;
    }

    std::uint32_t tilesZ = 0;
    std::uint32_t tilesX = 0;
    // A row of samples runs along z and successive rows follow x, so the row length gives the
    // tiles along z and the row count those along x.
    const std::uint32_t paddedLength = PaddedSize(rowLength, &tilesZ);
    const std::uint32_t paddedCount = PaddedSize(rowCount, &tilesX);
    m_tilesAlongZ = tilesZ;
    m_tilesAlongX = tilesX;
    m_rowLength = paddedLength;
    m_rowCount = paddedCount;
    m_rowLengthFloat = static_cast<float>(paddedLength);
    for (int slot = 0; slot < kTerrainTileSlots; ++slot) {
        // Slots are numbered eight to a line: slot 10 starts 2 tile widths along the first axis
        // and 1 along the second. InitPatch() computes patch.tile with the same numbering, so the
        // two must change together.
        m_tileOrigins[slot][0] = static_cast<float>(kTerrainTileSamples) * m_xzScale * static_cast<float>(slot % 8);
        m_tileOrigins[slot][1] = static_cast<float>(kTerrainTileSamples) * m_xzScale * static_cast<float>(slot / 8);
    }

    const std::size_t samples = std::size_t{paddedLength} * paddedCount;
    // The parentheses zero the array, so the samples added by padding have raw height 0.
    m_heights = new std::uint16_t[samples]();
    m_smoothedNormals = new float[samples]();
    m_smoothedNormalsValid = 0;
    for (std::uint32_t r = 0; r < rowCount; ++r) {
        // Rows are copied one at a time because the padded rows are longer. With 500 samples
        // padded to 513, source row 2 starts at 1000 but goes to 1026.
        std::memcpy(m_heights + std::size_t{r} * paddedLength, heights + std::size_t{r} * rowLength,
                    std::size_t{rowLength} * sizeof(std::uint16_t));
    }

    // Flattens cells of m_heights in place, so later height queries return the adapted ground and
    // not the caller's exact samples. The caller's array is not changed.
    BuildPatches();

    if (m_hasFarTerrain) {
        delete m_farTerrain;
        m_farTerrain = nullptr;
        // Made after the heights and patches, because the constructor is handed this terrain and
        // may read them.
        auto* landscape = new TerrainLandScape(this);
        if (landscape->IsBuilt()) {
            m_farTerrain = landscape;
        } else {
            // The map is still playable: queries off the map then fall back as without a far terrain.
            ZR_LOG(LOG_LEVEL_ERROR, "S3D::Terrain::Create", "No se pudo crear el paisaje lejano de %s", m_folder);
            delete landscape;
        }
        // Replaces any earlier choice made through SetDrawFarTerrain().
        m_drawFarTerrain = m_farTerrain ? 1 : 0;
    }

    LoadTextures();
    // A terrain chained as the far part of another must not take over the grass or the
    // current-terrain mark; Release() skips the matching grass cleanup under the same flag.
    if (!m_chainedFar) {
        TerrainGrass::Init(this);
        SetCurrentTerrain(this);
    }
    return S_OK;
}

HRESULT Terrain::CreateFromRawFile(const char* fileName, std::uint16_t patchSize, std::uint16_t rowLength,
                                   ViewProjCamera* camera, float xzScale, float yScale, float waterLevel) {
    if (!fileName || !*fileName || !m_device || !camera) return E_FAIL;
    if (rowLength == 0) {
        ZR_LOG(LOG_LEVEL_ERROR, "S3D::Terrain::CreateFromRawFile", "Row length 0 for %s", fileName);
        return E_FAIL;
    }
    CMappedFile file;
    const std::int32_t opened = file.Open(fileName, CMappedFile::MODE_READ, 0);
    if (opened != MAPPED_FILE_OK) {
        ZR_LOG(LOG_LEVEL_ERROR, "S3D::Terrain::CreateFromRawFile", "Cannot map %s", fileName);
        // Passes on the mapping's own result code, so callers must not test for E_FAIL alone.
        return opened;
    }
    // Both divisions round down, so an odd last byte or an incomplete last row is dropped: 2050
    // bytes at 32 samples a row are 1025 samples, giving 32 rows and one unused sample. The range
    // check below must precede the 16-bit cast in the call to Create(), which would turn 65537
    // rows into 1.
    const std::uint32_t rowCount = file.GetSize() / 2 / rowLength;
    if (rowCount == 0 || rowCount > kTerrainMaxSize) {
        ZR_LOG(LOG_LEVEL_ERROR, "S3D::Terrain::CreateFromRawFile",
               "%s: %u bytes give %u rows of %u samples (1..%u supported)", fileName, file.GetSize(), rowCount,
               unsigned{rowLength}, unsigned{kTerrainMaxSize});
        return E_FAIL;
    }
    // The samples are little-endian on disk; copy them out so the mapping's alignment and byte
    // order do not matter.
    const std::size_t samples = std::size_t{rowCount} * rowLength;
    std::vector<std::uint16_t> heights(samples);
    const std::uint8_t* bytes = file.GetView();
    for (std::size_t i = 0; i < samples; ++i) {
        // Low byte first: the bytes 0x34, 0x12 become 0x1234.
        heights[i] = static_cast<std::uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    }
    file.Close();
    return Create(heights.data(), patchSize, rowLength, static_cast<std::uint16_t>(rowCount), camera, xzScale,
                  yScale, waterLevel);
}

HRESULT Terrain::CreateFlat(std::uint16_t patchSize, std::uint32_t* rowLength, std::uint32_t* rowCount,
                            ViewProjCamera* camera, float height, float xzScale, float yScale, float waterLevel) {
    if (!rowLength || !rowCount || !m_device || !camera) return E_FAIL;
    if (*rowLength == 0 || *rowCount == 0 || *rowLength > kTerrainMaxSize || *rowCount > kTerrainMaxSize ||
        !std::isfinite(height)) {
        ZR_LOG(LOG_LEVEL_ERROR, "S3D::Terrain::CreateFlat", "Unsupported flat terrain %ux%u at height %g",
               *rowLength, *rowCount, height);
        return E_FAIL;
    }
    // A height of 12.5 is stored as 625, which queries turn back into 12.5 when yScale is 0.02.
    // Negative heights become 0 and those above 1310.7 become 65535.
    const double raw = std::clamp(std::round(static_cast<double>(height) * 50.0), 0.0, 65535.0);
    std::vector<std::uint16_t> heights(std::size_t{*rowLength} * *rowCount, static_cast<std::uint16_t>(raw));
    const HRESULT result = Create(heights.data(), patchSize, static_cast<std::uint16_t>(*rowLength),
                                  static_cast<std::uint16_t>(*rowCount), camera, xzScale, yScale, waterLevel);
    // On success the caller's sizes are replaced by the padded ones, which are the real dimensions
    // of the field. After a failure they keep the requested values.
    if (result == S_OK) {
        *rowLength = m_rowLength;
        *rowCount = m_rowCount;
    }
    return result;
}

HRESULT Terrain::SetupPatches(std::uint16_t patchSize, ViewProjCamera* camera, float xzScale, float yScale,
                              float waterLevel) {
    m_patchSize = patchSize;
    m_camera = camera;
    m_xzScale = xzScale;
    m_yScale = yScale;
    m_waterLevel = waterLevel;
    m_levelCount = LevelCountForPatchSize(patchSize);

    delete m_lodLevels;
    m_lodLevels = new TerrainLODLevels();
    if (!m_lodLevels->Init(patchSize)) {
        ZR_LOG(LOG_LEVEL_ERROR, "S3D::Terrain::SetupPatches", "No level tables for patch size %u",
               unsigned{patchSize});
        return E_FAIL;
    }
    // The tables have the last word on the number of levels; the count from the patch size stands
    // only when they report none.
    if (m_lodLevels->GetLevelCount() > 0) m_levelCount = m_lodLevels->GetLevelCount();

    // A failure here is only logged and creation goes on, unlike missing level tables, which make
    // the whole setup fail.
    if (CreateBatchBuffers() != S_OK) {
        ZR_LOG(LOG_LEVEL_ERROR, "S3D::Terrain::SetupPatches", "Cannot create the terrain's batch buffers");
    }
    LoadShaders();
    return S_OK;
}

// ---------------------------------------------------------------------------------------------
// Patches

void Terrain::BuildPatches() {
    const std::uint32_t step = m_patchSize - 1u;
    // Patches share their edge samples, so a side of 129 samples with patch size 17 holds 8
    // patches: 129 / 16 is 8.06, rounded up to 9, less 1.
    m_patchesAcross = static_cast<std::uint32_t>(std::ceil(static_cast<double>(m_rowLength) / step)) - 1u;
    m_patchesDown = static_cast<std::uint32_t>(std::ceil(static_cast<double>(m_rowCount) / step)) - 1u;
    if (m_patches) return;

    m_patches = new TERRAIN_PATCH[std::size_t{m_patchesAcross} * m_patchesDown];
    // Every patch is measured before any is flattened. Flattening changes edge samples that a
    // neighbour also reads, so with a single loop the boxes and base levels would depend on the
    // order of the patches.
    for (std::uint32_t a = 0; a < m_patchesAcross; ++a) {
        for (std::uint32_t b = 0; b < m_patchesDown; ++b) InitPatch(a, b);
    }
    for (std::size_t i = 0, count = std::size_t{m_patchesAcross} * m_patchesDown; i < count; ++i) {
        AdaptPatch(m_patches[i]);
    }
    UpdateWaterFlags();
}

TERRAIN_PATCH* Terrain::GetPatch(std::uint32_t column, std::uint32_t row) const {
    // No range check: column must be below m_patchesAcross and row below m_patchesDown, and the
    // patches must exist.
    return &m_patches[std::size_t{row} * m_patchesAcross + column];
}

TERRAIN_PATCH* Terrain::GetPatchAt(float x, float, float z) const {
    if (!m_patches || m_patchSize < 2) return nullptr;
    const float step = static_cast<float>(m_patchSize - 1);
    // x and z count samples, as m_xzScale is not applied. With patch size 17, x = 20 and z = 40
    // give row 1 and column 2.
    const float column = z / step;
    const float row = x / step;
    // trunc toward zero, so (-1, 0) still lands on patch 0.
    if (!(column > -1.0f && column < static_cast<float>(m_patchesAcross))) return nullptr;
    if (!(row > -1.0f && row < static_cast<float>(m_patchesDown))) return nullptr;
    return GetPatch(static_cast<std::uint32_t>(static_cast<std::int32_t>(column)),
                    static_cast<std::uint32_t>(static_cast<std::int32_t>(row)));
}

void Terrain::InitPatch(std::uint32_t a, std::uint32_t b) {
    TERRAIN_PATCH& patch = *GetPatch(a, b);
    const std::uint32_t n = m_patchSize;
    const std::uint32_t step = n - 1;
    const float s = m_xzScale;

    patch.visible = 1;
    patch.level = 0;
    patch.morph = 0.0f;
    patch.stripEntry = 0;
    patch.column = static_cast<std::uint16_t>(a);
    patch.row = static_cast<std::uint16_t>(b);
    // Index of the patch's corner sample with the lowest row and column. For patch size 17 and
    // rows of 129 samples, column 2 of row 1 starts at 16 * (129 + 2) = 2096, which is sample row
    // 16, column 32.
    patch.firstSample = static_cast<std::int32_t>(step * (b * m_rowLength + a));
    // A patch on the far edge points to itself, so following these links never meets null. They
    // point into m_patches and end with that array.
    patch.nextColumn = a + 1 < m_patchesAcross ? GetPatch(a + 1, b) : &patch;
    patch.nextRow = b + 1 < m_patchesDown ? GetPatch(a, b + 1) : &patch;

    std::uint16_t lowest = std::numeric_limits<std::uint16_t>::max();
    std::uint16_t highest = 0;
    const std::uint16_t* first = m_heights + patch.firstSample;
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::uint16_t* row = first + std::size_t{i} * m_rowLength;
        // Runs over all n samples, including the edge shared with the next patch, so the box also
        // covers the seam.
        for (std::uint32_t j = 0; j < n; ++j) {
            lowest = std::min(lowest, row[j]);
            highest = std::max(highest, row[j]);
        }
    }
    patch.boxMin = {static_cast<float>(step * b) * s, static_cast<float>(lowest) * m_yScale,
                    static_cast<float>(step * a) * s};
    patch.boxMax = {static_cast<float>(step * b + step) * s, static_cast<float>(highest) * m_yScale,
                    static_cast<float>(step * a + step) * s};

    vector3<float> centre{(patch.boxMin.x + patch.boxMax.x) * 0.5f, (patch.boxMin.y + patch.boxMax.y) * 0.5f,
                          (patch.boxMin.z + patch.boxMax.z) * 0.5f};
    vector3<float> toMin{centre.x - patch.boxMin.x, centre.y - patch.boxMin.y, centre.z - patch.boxMin.z};
    patch.sphere.center = centre;
    // The distance from the centre to a corner, so the sphere encloses the whole box.
    patch.sphere.radius = toMin.Length();

    patch.baseLevel = ComputePatchBaseLevel(patch);

    const float tileWidth = static_cast<float>(kTerrainTileSamples) * s;
    const std::int32_t tileX = static_cast<std::int32_t>(patch.boxMin.x / tileWidth);
    const std::int32_t tileZ = static_cast<std::int32_t>(std::floor(patch.boxMin.z / tileWidth));
    patch.tile = static_cast<std::uint16_t>(tileX + 8 * tileZ);

    patch.underWater = m_waterLevel >= patch.boxMin.y ? 1 : 0;
    // Keeps up to three levels more detail under water: level 4 becomes 1, and levels up to 3
    // become 0. This must precede AdaptPatch(), which takes its cell size from baseLevel.
    if (patch.underWater) patch.baseLevel = std::max(0, patch.baseLevel - 3);
}

std::int32_t Terrain::ComputePatchBaseLevel(const TERRAIN_PATCH& patch) const {
    const std::uint32_t n = m_patchSize;
    const std::uint16_t* first = m_heights + patch.firstSample;
    std::int32_t dmax = std::numeric_limits<std::int32_t>::min();
    std::int32_t dmin = std::numeric_limits<std::int32_t>::max();
    for (std::uint32_t i = 0; i + 1 < n; ++i) {
        const std::uint16_t* row = first + std::size_t{i} * m_rowLength;
        const std::uint16_t* next = row + m_rowLength;
        for (std::uint32_t j = 0; j + 1 < n; ++j) {
            const std::int32_t across = std::int32_t{row[j]} - std::int32_t{row[j + 1]};
            const std::int32_t down = std::int32_t{row[j]} - std::int32_t{next[j]};
            // Collects the signed height steps to the next column and the next row, so dmax is the
            // largest drop and dmin, when negative, the largest rise. The loop bounds keep both
            // neighbours inside the patch.
            dmax = std::max({dmax, across, down});
            dmin = std::min({dmin, across, down});
        }
    }
    if (dmax < dmin) return std::max(0, m_levelCount - 1);  // a patch of one sample
    // Flat ground gives a denominator of 1, so r is 0 and the patch gets the coarsest level. With
    // five levels, dmax = 50 and dmin = -50 give 150 * 0.02 + 1 = 4, so r is 0.75 and the level is
    // 4 * 0.25 = 1.
    const float denominator = static_cast<float>(2 * dmax - dmin) * 0.02f + 1.0f;
    // 1 / +0 is +infinity, which the clamp takes to 0.
    float r = denominator == 0.0f ? 0.0f : 1.0f - 1.0f / denominator;
    r = std::clamp(r, 0.0f, 1.0f);
    return static_cast<std::int32_t>(static_cast<float>(m_levelCount - 1) * (1.0f - r));
}

void Terrain::AdaptPatch(TERRAIN_PATCH& patch) {
    const std::uint32_t n = m_patchSize;
    if (patch.baseLevel < 1 || patch.baseLevel > 30) return;
    // The cell width in samples. Level 2 gives 4, so a patch of 17 samples has cells at offsets 0,
    // 4, 8 and 12 each way. Level 0 would mean cells of one sample, with nothing to flatten, and
    // was turned away above.
    const std::uint32_t t = 1u << patch.baseLevel;
    if (t > n - 1) return;
    // Cells stay inside the patch: offsets below n - t, for every patch size.
    for (std::uint32_t rowOffset = 0; rowOffset < n - t; rowOffset += t) {
        for (std::uint32_t columnOffset = 0; columnOffset < n - t; columnOffset += t) {
            FlattenCell(patch, rowOffset, columnOffset, t);
        }
    }
}

void Terrain::FlattenCell(const TERRAIN_PATCH& patch, std::uint32_t rowOffset, std::uint32_t columnOffset,
                          std::uint32_t t) {
    std::uint16_t* first = m_heights + patch.firstSample;
    const std::size_t w = m_rowLength;
    auto at = [&](std::uint32_t row, std::uint32_t column) -> std::uint16_t& {
        return first[std::size_t{row} * w + column];
    };
    // Points as (column, raw height, row) relative to the patch's first sample.
    struct P {
        double u, y, v;
    };
    const double R = rowOffset;
    const double C = columnOffset;
    const double T = t;
    // The corners are copied before any sample is written, because the loop below also overwrites
    // the cell's first corner.
    const P p00{C, static_cast<double>(at(rowOffset, columnOffset)), R};
    const P p10{C + T, static_cast<double>(at(rowOffset, columnOffset + t)), R};
    const P p11{C + T, static_cast<double>(at(rowOffset + t, columnOffset + t)), R + T};
    const P p01{C, static_cast<double>(at(rowOffset + t, columnOffset)), R + T};

    // The height at (u, v) on the plane through a, b, c.
    auto planeHeight = [](const P& a, const P& b, const P& c, double u, double v) {
        const double e1u = b.u - a.u, e1y = b.y - a.y, e1v = b.v - a.v;
        const double e2u = c.u - a.u, e2y = c.y - a.y, e2v = c.v - a.v;
        const double nu = e1y * e2v - e1v * e2y;
        const double ny = e1v * e2u - e1u * e2v;
        const double nv = e1u * e2y - e1y * e2u;
        // For the corners used here ny is plus or minus t * t, a power of two, so the division is
        // exact and a corner gets its own height back. Other cells that share the corner therefore
        // read the same value whichever is done first.
        if (ny == 0.0) return a.y;
        return a.y - (nu * (u - a.u) + nv * (v - a.v)) / ny;
    };
    auto store = [](double value) {
        value = std::trunc(value);
        return static_cast<std::uint16_t>(std::clamp(value, 0.0, 65535.0));
    };

    // Stops short of the cell's last row and column, which belong to the next cell or patch.
    for (std::uint32_t j = 0; j < t; ++j) {
        for (std::uint32_t i = 0; i < t; ++i) {
            const double u = C + i;
            const double v = R + j;
            std::uint16_t& sample = at(rowOffset + j, columnOffset + i);
            // The cell is split along the line from p01 to p10, the same diagonal that
            // SampleHeightField() uses. Samples with i + j == t - 1 pass both tests, and the
            // second store wins. Each final value lies between its triangle's corner heights, so
            // the boxes measured earlier still enclose the ground.
            if (i + j >= t - 1) sample = store(planeHeight(p01, p10, p11, u, v));
            if (i + j <= t - 1) sample = store(planeHeight(p01, p10, p00, u, v));
        }
    }
}

void Terrain::UpdateWaterFlags() {
    m_allAboveWater = 1;
    for (std::size_t i = 0, count = std::size_t{m_patchesAcross} * m_patchesDown; m_patches && i < count; ++i) {
        TERRAIN_PATCH& patch = m_patches[i];
        // Only the flags follow the water. The base level and the flattened heights stay as they
        // were at creation.
        patch.underWater = m_waterLevel >= patch.boxMin.y ? 1 : 0;
        if (patch.underWater) m_allAboveWater = 0;
    }
    if (m_farTerrain) {
        m_farTerrain->UpdateWaterFlags();
        // The flag stays 1 only if this terrain and the far one both have no patch under water.
        if (m_allAboveWater) m_allAboveWater = m_farTerrain->m_allAboveWater;
    }
}

// ---------------------------------------------------------------------------------------------
// Queries

float Terrain::GetHeight(float x, float z, vector3<float>* normal) const {
    return SampleHeightField(m_heights, m_rowLength, m_rowCount, x, z, normal);
}

float Terrain::SampleHeightField(const std::uint16_t* heights, std::uint32_t rowLength, std::uint32_t rowCount,
                                 float x, float z, vector3<float>* normal) const {
    // trunc(x) in 0 .. rowCount - 2 and trunc(z) in 0 .. rowLength - 2; NaN is outside.
    const bool inside = heights && rowCount >= 2 && rowLength >= 2 && x > -1.0f &&
                        x < static_cast<float>(rowCount - 1) && z > -1.0f && z < static_cast<float>(rowLength - 1);
    if (!inside) {
        if (m_farTerrain) {
            // The far terrain gets the same x and z but uses its own height array, dimensions and
            // m_yScale.
            return m_farTerrain->SampleHeightField(m_farTerrain->m_heights, m_farTerrain->m_rowLength,
                                                   m_farTerrain->m_rowCount, x, z, normal);
        }
        if (normal) *normal = {0.0f, 0.0f, 0.0f};
        return -1.0f;
    }
    // The casts truncate, so for coordinates between -1 and 0 the first cell is used with a
    // negative fraction, which extends its plane outwards.
    const std::int32_t r = static_cast<std::int32_t>(x);
    const std::int32_t c = static_cast<std::int32_t>(z);
    const std::uint16_t* h = heights + std::size_t(r) * rowLength + c;
    const float h00 = h[0] * m_yScale;
    const float h01 = h[1] * m_yScale;
    const float h10 = h[rowLength] * m_yScale;
    const float h11 = h[rowLength + 1] * m_yScale;
    const float fx = x - static_cast<float>(r);
    const float fz = z - static_cast<float>(c);

    float slopeX;  // along the rows (world x)
    float slopeZ;  // along a row (world z)
    float height;
    // Picks the triangle on the side of (r, c). With h00 = 10, h01 = 12, h10 = 14, fx = 0.25 and
    // fz = 0.5 the height is 10 + 2 * 0.5 + 4 * 0.25 = 12.
    if (fz < 1.0f - fx) {
        // Corners (r, c), (r + 1, c), (r, c + 1).
        slopeZ = h01 - h00;
        slopeX = h10 - h00;
        height = h00 + slopeZ * fz + slopeX * fx;
    } else {
        // Corners (r + 1, c), (r, c + 1), (r + 1, c + 1).
        slopeZ = h11 - h10;
        slopeX = h11 - h01;
        // Measured back from the opposite corner. On the diagonal, where fx + fz = 1, both
        // formulas give h01 * fz + h10 * fx, so there is no step between the triangles.
        height = h11 - slopeZ * (1.0f - fz) - slopeX * (1.0f - fx);
    }
    if (normal) {
        // The root is never below 1, so flat ground needs no special case and gives the normal (0,
        // 1, 0).
        const float inv = 1.0f / std::sqrt(slopeX * slopeX + 1.0f + slopeZ * slopeZ);
        *normal = {-slopeX * inv, inv, -slopeZ * inv};
    }
    return height;
}

float Terrain::GetSampleHeight(float x, float z) const {
    // Only one sample is read, without blending, so the last row and column count as inside here,
    // unlike in SampleHeightField(). Outside both terrains the result is 0, not -1.
    const bool inside = m_heights && x > -1.0f && x < static_cast<float>(m_rowCount) && z > -1.0f &&
                        z < static_cast<float>(m_rowLength);
    if (inside) {
        const std::int32_t r = static_cast<std::int32_t>(x);
        const std::int32_t c = static_cast<std::int32_t>(z);
        return static_cast<float>(m_heights[std::size_t(r) * m_rowLength + c]) * m_yScale;
    }
    if (m_farTerrain) return m_farTerrain->GetSampleHeight(x, z);
    return 0.0f;
}

float Terrain::GetHeightAtSample(std::uint32_t row, std::uint32_t column, vector3<float>* normal) const {
    // Since this goes through GetHeight(), which needs the next row and column too, a position on
    // the last row or column counts as off the map.
    return GetHeight(static_cast<float>(row), static_cast<float>(column), normal);
}

bool Terrain::HasSubmergedPatches() const {
    // With a far terrain the answer is true only if both have entries in this list; an empty list
    // here settles it without asking the far one.
    if (m_patchLists[2].empty()) return false;
    if (m_farTerrain) return m_farTerrain->HasSubmergedPatches();
    return true;
}

void Terrain::RebuildFarTerrain() {
    if (m_farTerrain) m_farTerrain->RebuildFarTerrain();
}

// ---------------------------------------------------------------------------------------------
// State setters

void Terrain::SetLightDirection(const vector3<float>& direction, float w) {
    vector3<float> d = direction;
    const float length = d.Length();
    // A zero vector is stored as it is, since dividing by its length would give NaN.
    if (length > 0.0f) d /= length;
    // An exact comparison after normalising, so a vector that differs only in length usually does
    // not raise m_lightChanged. This setter only ever raises the flag.
    if (d.x != m_lightDirection[0] || d.y != m_lightDirection[1] || d.z != m_lightDirection[2] ||
        w != m_lightDirection[3]) {
        m_lightDirection[0] = d.x;
        m_lightDirection[1] = d.y;
        m_lightDirection[2] = d.z;
        m_lightDirection[3] = w;
        m_lightChanged = 1;
    }
    if (m_farTerrain) m_farTerrain->SetLightDirection(direction, w);
}

void Terrain::SetLightColor(float r, float g, float b, float a) {
    m_lightColor[0] = r;
    m_lightColor[1] = g;
    m_lightColor[2] = b;
    m_lightColor[3] = a;
    if (m_farTerrain) m_farTerrain->SetLightColor(r, g, b, a);
}

void Terrain::SetAmbientColor(float r, float g, float b, float a) {
    m_ambientColor[0] = r;
    m_ambientColor[1] = g;
    m_ambientColor[2] = b;
    m_ambientColor[3] = a;
    if (m_farTerrain) m_farTerrain->SetAmbientColor(r, g, b, a);
}

void Terrain::SetWaterColor(float r, float g, float b) {
    m_waterColor[0] = r;
    m_waterColor[1] = g;
    m_waterColor[2] = b;
    if (m_farTerrain) m_farTerrain->SetWaterColor(r, g, b);
}

void Terrain::SetWaterLevel(float level) {
    m_waterLevel = level;
    // The far terrain gets the new level first, because UpdateWaterFlags() then merges its flag
    // into this one's.
    if (m_farTerrain) m_farTerrain->SetWaterLevel(level);
    UpdateWaterFlags();
}

void Terrain::SetCastShadows(bool on) {
    m_castShadows = on ? 1.0f : 0.0f;
    if (m_farTerrain) m_farTerrain->SetCastShadows(on);
}

void Terrain::SetSnowFactor(float factor) {
    m_snowFactor = factor;
    if (m_farTerrain) m_farTerrain->SetSnowFactor(factor);
}

// Affects this terrain only; the distances are not handed down the chain as the other values are.
void Terrain::SetShadowDistances(float d0, float d1, float d2, float d3) {
    m_shadowDistances[0] = d0;
    m_shadowDistances[1] = d1;
    m_shadowDistances[2] = d2;
    m_shadowDistances[3] = d3;
}

// Turning it on has no effect while there is no far terrain, so the flag never promises one that
// is missing.
void Terrain::SetDrawFarTerrain(bool on) { m_drawFarTerrain = on && m_farTerrain ? 1 : 0; }

// ---------------------------------------------------------------------------------------------
// Release

void Terrain::ReleaseShaders() {
    m_vsTerrain = nullptr;
    m_psNoLight = nullptr;
    m_psLight = nullptr;
    m_psLightDetail = nullptr;
    m_psLightDetailNear = nullptr;
    m_psLightDetailMid = nullptr;
    m_psLightDetailFar = nullptr;
    m_psLightDetailMinimap = nullptr;
    m_psLightNear = nullptr;
    m_psLightMid = nullptr;
    m_psLightFar = nullptr;
    m_psWire = nullptr;
    m_psShadowMap = nullptr;
    m_psLightSubWater = nullptr;
    // Cleared with the rest, so it cannot go on naming a shader this terrain has let go.
    m_currentPixelShader = nullptr;
}

// Runs from the destructor, at the start of Create() and after a failed setup, so it must cope
// with a terrain that is empty or half built. Each owned pointer is set to null after its delete,
// which makes a second call harmless.
void Terrain::Release() {
    if (!m_chainedFar) {
        TerrainSnippet::ReleaseAll();
        TerrainGrass::Release(this);
    }
    ReleaseBatchBuffers();
    delete m_lodLevels;
    m_lodLevels = nullptr;
    delete[] m_heights;
    m_heights = nullptr;
    m_rowLength = 0;
    m_rowCount = 0;
    m_rowLengthFloat = 0.0f;
    delete[] m_smoothedNormals;
    m_smoothedNormals = nullptr;
    m_smoothedNormalsValid = 0;
    delete[] m_patches;
    m_patches = nullptr;
    m_patchesAcross = 0;
    m_patchesDown = 0;
    for (int slot = 0; slot < kTerrainTileSlots; ++slot) {
        m_tileDiffuse[slot] = nullptr;
        m_tileNormal[slot] = nullptr;
    }
    m_environmentTextures.clear();
    ReleaseShaders();
    // The lists hold plain pointers into the patch array deleted above, so they must be emptied
    // before anything walks them again.
    for (std::vector<TERRAIN_PATCH*>& list : m_patchLists) list.clear();
    // Only this terrain's own mark: a second terrain (a tool's, a test's) keeps its own.
    if (GetCurrentTerrain() == this) SetCurrentTerrain(nullptr);
    delete m_farTerrain;
    m_farTerrain = nullptr;
}

}  // namespace S3D
