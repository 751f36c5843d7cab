// The terrain file: a processed terrain's heights and patch records, so a terrain can be saved and
// rebuilt without its source height data. Little-endian, no gaps:
//   0 u32 magic 0x1234 | 4 u32 row length | 8 u32 row count | 12 u16 patch size | 14 f32 XZ scale |
//   18 f32 Y scale | 22 u32 patches across | 26 u32 patches down | 30 f32 reserved (0) |
//   34 u16 heights[rowLength * rowCount] | then 108-byte patch records, column index fastest.
// Record fields are written one by one; pointers, the object map and padding are written as zero.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Platform/Win32/Win32.h"

namespace S3D {

class Terrain;
class ViewProjCamera;
struct TERRAIN_PATCH;

class TerrainFile {
public:
    static constexpr std::uint32_t kMagic = 0x1234;
    static constexpr std::size_t kHeaderSize = 34;
    static constexpr std::size_t kPatchRecordSize = 108;
    // The water level of a terrain read from a file, until its owner sets another.
    static constexpr float kLoadWaterLevel = 30.0f;

    struct Header {
        std::uint32_t magic = kMagic;
        std::uint32_t rowLength = 0;
        std::uint32_t rowCount = 0;
        std::uint16_t patchSize = 17;
        float xzScale = 1.0f;
        float yScale = 1.0f;
        std::uint32_t patchesAcross = 0;
        std::uint32_t patchesDown = 0;
        float reserved = 0.0f;
    };

    TerrainFile() = default;
    virtual ~TerrainFile() = default;

    // 0, or E_FAIL (logged) without a terrain with heights or when the file cannot be written.
    // Written through a temporary name and renamed into place.
    HRESULT Write(const char* path, const Terrain* terrain);
    // Checks the whole file against its header before anything is used; a bad file leaves the
    // terrain as it was. 0, or E_FAIL (logged).
    HRESULT Read(const char* path, Terrain* terrain, ViewProjCamera* camera);

    const Header& GetHeader() const { return m_header; }

    // The file's bytes for a terrain (header, heights, records); empty without heights.
    static std::vector<std::uint8_t> Serialize(const Terrain& terrain);
    static void WritePatchRecord(const TERRAIN_PATCH& patch, std::uint8_t* out);
    // The fields of a 108-byte record; the pointers and the object map are left as they are.
    static void ReadPatchRecord(const std::uint8_t* in, TERRAIN_PATCH* patch);
    // Checks a file image against its own header: magic, sizes, patch size, scales, patch counts
    // and the exact length. False with a log line naming the fault.
    static bool ParseHeader(const std::uint8_t* data, std::size_t size, Header* header, const char* name);

private:
    Header m_header;
};

}  // namespace S3D
