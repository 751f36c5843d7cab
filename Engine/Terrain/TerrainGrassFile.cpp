/*
 * Turns the bytes of a grass file into records and back, one byte at a time, so neither the
 * machine's byte order nor the alignment of the data matters. Reading first proves that the
 * announced records fit in the data, then decodes each at its fixed offset and drops those the
 * field could not use. Writing does no such check, so a record with a bad type is written out and
 * then skipped when read back.
 */
#include "Engine/Terrain/TerrainGrassFile.h"

#include <cmath>
#include <cstring>

namespace S3D {

namespace {

std::uint32_t U32(const std::uint8_t* p) {
    // Each byte is widened to unsigned before shifting, so a high top byte cannot run into a sign
    // bit.
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

float F32(const std::uint8_t* p) {
    const std::uint32_t bits = U32(p);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
}

void PutF32(std::vector<std::uint8_t>& out, float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    PutU32(out, bits);
}

}  // namespace

// With a null out the file is still checked and its records counted.
GrassFileResult ParseGrassFile(const std::uint8_t* data, std::size_t size, std::vector<TERRAIN_GRASS_RECORD>* out) {
    GrassFileResult result;
    if (out) out->clear();
    if (!data || size < 4) {
        result.reason = "shorter than its count (" + std::to_string(size) + " bytes)";
        return result;
    }
    result.count = U32(data);
    // The count is checked against the bytes there are before anything is reserved for it.
    const std::size_t fits = (size - 4) / kGrassRecordBytes;
    if (result.count > fits) {
        result.reason = "count " + std::to_string(result.count) + " but room for " + std::to_string(fits) + " records";
        return result;
    }
    if (out) out->reserve(result.count);
    for (std::uint32_t i = 0; i < result.count; ++i) {
        const std::uint8_t* p = data + 4 + std::size_t(i) * kGrassRecordBytes;
        TERRAIN_GRASS_RECORD r;
        r.type = std::int32_t(U32(p));
        r.x = F32(p + 4);
        r.y = F32(p + 8);
        r.z = F32(p + 12);
        r.w = F32(p + 16);
        // A bad record costs only itself, and the result is still ok.
        if (r.type < 0 || r.type >= kGrassTypes || !std::isfinite(r.x) || !std::isfinite(r.y) ||
            !std::isfinite(r.z) || !std::isfinite(r.w)) {
            ++result.skipped;
            continue;
        }
        if (out) out->push_back(r);
    }
    result.ok = true;
    return result;
}

std::vector<std::uint8_t> WriteGrassFile(const std::vector<TERRAIN_GRASS_RECORD>& records) {
    std::vector<std::uint8_t> out;
    out.reserve(4 + records.size() * kGrassRecordBytes);
    PutU32(out, std::uint32_t(records.size()));
    for (const TERRAIN_GRASS_RECORD& r : records) {
        PutU32(out, std::uint32_t(r.type));
        PutF32(out, r.x);
        PutF32(out, r.y);
        PutF32(out, r.z);
        PutF32(out, r.w);
    }
    return out;
}

}  // namespace S3D
