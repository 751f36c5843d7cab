/*
 * Converts a terrain to a packed little-endian byte image and back: a header, the raw height
 * samples row by row, then one fixed-size record per patch. Terrain's save and load methods join
 * folder and name and pass themselves to Write or Read. Write serializes into memory and goes
 * through a temporary file. Read checks the header, the exact size and the patch numbering before
 * it releases the terrain's present contents, then has Create rebuild everything from the heights.
 * ParseHeader serves both directions, and m_header keeps the last header accepted.
 */
#include "Engine/Terrain/TerrainFile.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "Comun/LoosePath.h"
#include "Comun/MappedFile.h"
#include "Engine/Terrain/Terrain.h"
#include "Services/Log.h"

namespace S3D {

namespace {

// Writing byte by byte fixes the order in the file whatever the host uses, and works at odd
// offsets: 0x1234 becomes 34 12.
void Put16(std::uint8_t* out, std::uint16_t v) {
    out[0] = static_cast<std::uint8_t>(v);
    out[1] = static_cast<std::uint8_t>(v >> 8);
}
void Put32(std::uint8_t* out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
// The bit pattern is copied through memcpy, so the value survives exactly and no pointer of the
// wrong type is dereferenced.
void PutFloat(std::uint8_t* out, float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof(bits));
    Put32(out, bits);
}
std::uint16_t Get16(const std::uint8_t* in) { return static_cast<std::uint16_t>(in[0] | (in[1] << 8)); }
std::uint32_t Get32(const std::uint8_t* in) {
    // Each byte is widened before shifting; a byte of 0x80 or more moved up by 24 would not fit a
    // signed int.
    return std::uint32_t{in[0]} | (std::uint32_t{in[1]} << 8) | (std::uint32_t{in[2]} << 16) |
           (std::uint32_t{in[3]} << 24);
}
float GetFloat(const std::uint8_t* in) {
    const std::uint32_t bits = Get32(in);
    float v;
    std::memcpy(&v, &bits, sizeof(v));
    return v;
}

// Accepts only a power of two plus one, from 3 to 65, so the step between neighbouring patches is
// a power of two from 2 to 64.
bool IsFilePatchSize(std::uint32_t n) { return n == 3 || n == 5 || n == 9 || n == 17 || n == 33 || n == 65; }

// Patches along a side of `size` samples: ceil(size / (n - 1)) - 1, as the terrain counts them.
std::uint32_t PatchCount(std::uint32_t size, std::uint32_t n) {
    // For 257 samples in patches of 17, 257 / 16 rounds up to 17 and gives 16 patches; 256 samples
    // give 15. It needs n above 1 and size above 0, or the division or the subtraction goes wrong,
    // so ParseHeader tests both beforehand.
    return static_cast<std::uint32_t>(std::ceil(static_cast<double>(size) / (n - 1))) - 1u;
}

// Record offsets (108 bytes; pointers, the object map and padding stay zero).
enum : std::size_t {
    // These offsets are the file format, so they must not follow changes to TERRAIN_PATCH. Column,
    // row and tile take 2 bytes and the under-water flag 1, which leaves unused bytes at 78 to 79
    // and 93 to 95.
    kRecVisible = 0,
    kRecSphereTable = 4,
    kRecSphereCentre = 8,
    kRecSphereRadius = 20,
    kRecBox = 24,
    kRecFirstSample = 48,
    kRecStripEntry = 52,
    kRecBaseLevel = 56,
    kRecLevel = 60,
    kRecMorph = 64,
    kRecColumn = 68,
    kRecRow = 70,
    kRecDistance = 72,
    kRecTile = 76,
    kRecLevelHold = 80,
    kRecNextRow = 84,
    kRecNextColumn = 88,
    kRecUnderWater = 92,
    kRecObjects = 96,
};

}  // namespace

// Stores the plain values of a patch at fixed offsets; out must have room for kPatchRecordSize
// bytes.
void TerrainFile::WritePatchRecord(const TERRAIN_PATCH& patch, std::uint8_t* out) {
    // Clearing first gives the skipped slots and the padding a fixed value, so equal patches
    // produce equal bytes.
    std::memset(out, 0, kPatchRecordSize);
    Put32(out + kRecVisible, static_cast<std::uint32_t>(patch.visible));
    PutFloat(out + kRecSphereCentre + 0, patch.sphere.center.x);
    PutFloat(out + kRecSphereCentre + 4, patch.sphere.center.y);
    PutFloat(out + kRecSphereCentre + 8, patch.sphere.center.z);
    PutFloat(out + kRecSphereRadius, patch.sphere.radius);
    // Minimum corner first, then maximum; ReadPatchRecord relies on the same order.
    const float box[6] = {patch.boxMin.x, patch.boxMin.y, patch.boxMin.z,
                          patch.boxMax.x, patch.boxMax.y, patch.boxMax.z};
    for (int i = 0; i < 6; ++i) PutFloat(out + kRecBox + 4 * i, box[i]);
    Put32(out + kRecFirstSample, static_cast<std::uint32_t>(patch.firstSample));
    Put32(out + kRecStripEntry, static_cast<std::uint32_t>(patch.stripEntry));
    Put32(out + kRecBaseLevel, static_cast<std::uint32_t>(patch.baseLevel));
    Put32(out + kRecLevel, static_cast<std::uint32_t>(patch.level));
    PutFloat(out + kRecMorph, patch.morph);
    Put16(out + kRecColumn, patch.column);
    Put16(out + kRecRow, patch.row);
    PutFloat(out + kRecDistance, patch.distance);
    Put16(out + kRecTile, patch.tile);
    Put32(out + kRecLevelHold, static_cast<std::uint32_t>(patch.levelHold));
    out[kRecUnderWater] = patch.underWater;
    (void)kRecSphereTable;
    (void)kRecNextRow;
    (void)kRecNextColumn;
    (void)kRecObjects;
}

// Fills the same fields WritePatchRecord stores and leaves the others as they are. It does no
// bounds check: the caller must know that a whole record lies at in, which ParseHeader's size test
// ensures for Read.
void TerrainFile::ReadPatchRecord(const std::uint8_t* in, TERRAIN_PATCH* patch) {
    patch->visible = static_cast<std::int32_t>(Get32(in + kRecVisible));
    patch->sphere.center = {GetFloat(in + kRecSphereCentre), GetFloat(in + kRecSphereCentre + 4),
                            GetFloat(in + kRecSphereCentre + 8)};
    patch->sphere.radius = GetFloat(in + kRecSphereRadius);
    patch->boxMin = {GetFloat(in + kRecBox), GetFloat(in + kRecBox + 4), GetFloat(in + kRecBox + 8)};
    patch->boxMax = {GetFloat(in + kRecBox + 12), GetFloat(in + kRecBox + 16), GetFloat(in + kRecBox + 20)};
    patch->firstSample = static_cast<std::int32_t>(Get32(in + kRecFirstSample));
    patch->stripEntry = static_cast<std::int32_t>(Get32(in + kRecStripEntry));
    patch->baseLevel = static_cast<std::int32_t>(Get32(in + kRecBaseLevel));
    patch->level = static_cast<std::int32_t>(Get32(in + kRecLevel));
    patch->morph = GetFloat(in + kRecMorph);
    patch->column = Get16(in + kRecColumn);
    patch->row = Get16(in + kRecRow);
    patch->distance = GetFloat(in + kRecDistance);
    patch->tile = Get16(in + kRecTile);
    patch->levelHold = static_cast<std::int32_t>(Get32(in + kRecLevelHold));
    patch->underWater = in[kRecUnderWater];
}

// Builds the complete file image in memory. An empty result means that the terrain holds no
// heights.
std::vector<std::uint8_t> TerrainFile::Serialize(const Terrain& terrain) {
    std::vector<std::uint8_t> bytes;
    const std::uint16_t* heights = terrain.GetHeights();
    if (!heights) return bytes;
    const std::uint32_t rowLength = terrain.GetRowLength();
    const std::uint32_t rowCount = terrain.GetRowCount();
    const std::uint32_t across = terrain.GetPatchesAcross();
    const std::uint32_t down = terrain.GetPatchesDown();
    const std::size_t samples = std::size_t{rowLength} * rowCount;
    const std::size_t patches = std::size_t{across} * down;
    // Sized once, so the writes below need no growth. A 257 by 257 field in patches of 17 takes
    // 132098 bytes of samples and 256 records on top of the header.
    bytes.resize(kHeaderSize + 2 * samples + kPatchRecordSize * patches);

    std::uint8_t* out = bytes.data();
    Put32(out + 0, kMagic);
    Put32(out + 4, rowLength);
    Put32(out + 8, rowCount);
    Put16(out + 12, terrain.GetPatchSize());
    // The fields follow each other without padding, so after the 16-bit patch size this float
    // starts at offset 14.
    PutFloat(out + 14, terrain.GetXZScale());
    PutFloat(out + 18, terrain.GetYScale());
    Put32(out + 22, across);
    Put32(out + 26, down);
    PutFloat(out + 30, terrain.GetReservedValue());
    out += kHeaderSize;
    for (std::size_t i = 0; i < samples; ++i, out += 2) Put16(out, heights[i]);
    const TERRAIN_PATCH* records = terrain.GetPatches();
    for (std::size_t i = 0; i < patches; ++i, out += kPatchRecordSize) WritePatchRecord(records[i], out);
    return bytes;
}

// Tests run from cheap to dependent, each relying on the ones before it. The output is assigned
// only when all have passed, so a rejected file leaves the caller's header unchanged; a null
// header just validates. The name serves only the log messages.
bool TerrainFile::ParseHeader(const std::uint8_t* data, std::size_t size, Header* header, const char* name) {
    static const char* const kWho = "S3D::TerrainFile::Read";
    if (!name) name = "";
    if (!data || size < kHeaderSize) {
        ZR_LOG(LOG_LEVEL_ERROR, kWho, "%s: %zu bytes, shorter than a terrain file header", name, size);
        return false;
    }
    Header h;
    h.magic = Get32(data + 0);
    h.rowLength = Get32(data + 4);
    h.rowCount = Get32(data + 8);
    h.patchSize = Get16(data + 12);
    h.xzScale = GetFloat(data + 14);
    h.yScale = GetFloat(data + 18);
    h.patchesAcross = Get32(data + 22);
    h.patchesDown = Get32(data + 26);
    h.reserved = GetFloat(data + 30);
    if (h.magic != kMagic) {
        ZR_LOG(LOG_LEVEL_ERROR, kWho, "%s: not a terrain file (magic 0x%X)", name, h.magic);
        return false;
    }
    // Zero and oversized sides are refused before they enter the patch count and size calculations
    // below.
    if (h.rowLength == 0 || h.rowCount == 0 || h.rowLength > kTerrainMaxSize || h.rowCount > kTerrainMaxSize) {
        ZR_LOG(LOG_LEVEL_ERROR, kWho, "%s: unsupported size %ux%u", name, h.rowLength, h.rowCount);
        return false;
    }
    if (!IsFilePatchSize(h.patchSize)) {
        ZR_LOG(LOG_LEVEL_ERROR, kWho, "%s: unsupported patch size %u", name, unsigned{h.patchSize});
        return false;
    }
    // The finite test is needed as well, since NaN would pass both comparisons with 0.
    if (!std::isfinite(h.xzScale) || !std::isfinite(h.yScale) || h.xzScale <= 0.0f || h.yScale <= 0.0f) {
        ZR_LOG(LOG_LEVEL_ERROR, kWho, "%s: bad scales %g, %g", name, h.xzScale, h.yScale);
        return false;
    }
    if (h.patchesAcross != PatchCount(h.rowLength, h.patchSize) || h.patchesDown != PatchCount(h.rowCount, h.patchSize)) {
        ZR_LOG(LOG_LEVEL_ERROR, kWho, "%s: %ux%u patches do not fit %ux%u samples in patches of %u", name,
               h.patchesAcross, h.patchesDown, h.rowLength, h.rowCount, unsigned{h.patchSize});
        return false;
    }
    // Computed in 64 bits so that large sides cannot wrap and match a short file by accident.
    // Demanding the exact size lets Read walk samples and records without further bounds checks.
    const std::uint64_t expected = kHeaderSize + 2ull * h.rowLength * h.rowCount +
                                   std::uint64_t{kPatchRecordSize} * h.patchesAcross * h.patchesDown;
    if (std::uint64_t{size} != expected) {
        ZR_LOG(LOG_LEVEL_ERROR, kWho, "%s: %zu bytes where its header declares %llu", name, size,
               static_cast<unsigned long long>(expected));
        return false;
    }
    if (header) *header = h;
    return true;
}

// Saves through a temporary file beside the target, so an incomplete write never lands under the
// final name. Any failure is reported as E_FAIL.
HRESULT TerrainFile::Write(const char* path, const Terrain* terrain) {
    static const char* const kWho = "S3D::TerrainFile::Write";
    if (!terrain || !path || !*path) return E_FAIL;
    if (!terrain->GetHeights()) {
        ZR_LOG(LOG_LEVEL_ERROR, kWho, "%s: the terrain holds no heights", path);
        return E_FAIL;
    }
    const std::vector<std::uint8_t> bytes = Serialize(*terrain);
    // Takes m_header from the bytes just produced, by the same checks a later load will apply.
    ParseHeader(bytes.data(), bytes.size(), &m_header, path);

    std::string target;
    if (!ResolveLoosePathForWrite(path, &target)) {
        ZR_LOG(LOG_LEVEL_ERROR, kWho, "%s: no folder to write to", path);
        return E_FAIL;
    }
    const std::string temporary = target + ".tmp";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) {
        ZR_LOG(LOG_LEVEL_ERROR, kWho, "%s: cannot create %s", path, temporary.c_str());
        return E_FAIL;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The close counts as part of the write, because buffered data may fail to reach the disk only
    // then.
    const bool closed = std::fclose(file) == 0;
    // The tests stop at the first failure, so the rename happens only after a full write and a
    // good close.
    if (!written || !closed || std::rename(temporary.c_str(), target.c_str()) != 0) {
        std::remove(temporary.c_str());
        ZR_LOG(LOG_LEVEL_ERROR, kWho, "%s: write failed; the previous file stays", path);
        return E_FAIL;
    }
    return S_OK;
}

// Loads a file into an existing terrain. Up to the Release call any failure leaves the terrain as
// it was; after it the old contents are gone, even if Create fails.
HRESULT TerrainFile::Read(const char* path, Terrain* terrain, ViewProjCamera* camera) {
    static const char* const kWho = "S3D::TerrainFile::Read";
    if (!terrain || !path) return E_FAIL;
    CMappedFile file;
    if (file.Open(path, CMappedFile::MODE_READ, 0) != MAPPED_FILE_OK) {
        ZR_LOG(LOG_LEVEL_ERROR, kWho, "%s: cannot open (missing, empty or unreadable)", path);
        return E_FAIL;
    }
    const std::uint8_t* data = file.GetView();
    const std::size_t size = file.GetSize();
    Header header;
    if (!ParseHeader(data, size, &header, path)) return E_FAIL;

    const std::size_t samples = std::size_t{header.rowLength} * header.rowCount;
    // The samples are copied out of the mapped view, which lets the file be closed before the
    // terrain is built.
    std::vector<std::uint16_t> heights(samples);
    const std::uint8_t* in = data + kHeaderSize;
    for (std::size_t i = 0; i < samples; ++i, in += 2) heights[i] = Get16(in);

    // The records are rebuilt from the heights; they are only checked to be the grid they claim.
    TERRAIN_PATCH record;
    // Records go row by row: with 16 patches across, record 35 must name column 3 and row 2. A
    // grid without patches has a count of 0, so the body never divides by zero.
    for (std::uint32_t i = 0, count = header.patchesAcross * header.patchesDown; i < count; ++i, in += kPatchRecordSize) {
        ReadPatchRecord(in, &record);
        if (record.column != i % header.patchesAcross || record.row != i / header.patchesAcross) {
            ZR_LOG(LOG_LEVEL_ERROR, kWho, "%s: patch record %u names patch (%u, %u)", path, i,
                   unsigned{record.column}, unsigned{record.row});
            return E_FAIL;
        }
    }
    file.Close();
    m_header = header;

    terrain->Release();
    // The header has no field for the water level, so each loaded terrain starts at
    // kLoadWaterLevel.
    if (terrain->Create(heights.data(), header.patchSize, static_cast<std::uint16_t>(header.rowLength),
                        static_cast<std::uint16_t>(header.rowCount), camera, header.xzScale, header.yScale,
                        kLoadWaterLevel) != S_OK) {
        ZR_LOG(LOG_LEVEL_ERROR, kWho, "%s: the terrain could not be created from the file", path);
        return E_FAIL;
    }
    return S_OK;
}

// The folder is put before the name as it stands, so it must end in a separator; a null folder
// means the name is already the full path.
HRESULT Terrain::SaveToFile(const char* fileName, const char* folder) {
    if (!fileName) return E_FAIL;
    const std::string path = std::string(folder ? folder : "") + fileName;
    TerrainFile file;
    return file.Write(path.c_str(), this);
}

// Joins the path just as SaveToFile does and replaces this terrain's contents under the rules of
// TerrainFile::Read.
HRESULT Terrain::LoadFromFile(const char* fileName, const char* folder, ViewProjCamera* camera) {
    if (!fileName) return E_FAIL;
    const std::string path = std::string(folder ? folder : "") + fileName;
    TerrainFile file;
    return file.Read(path.c_str(), this, camera);
}

}  // namespace S3D
