// The patch index tables: for one patch size n, one joined triangle strip for every combination of
// a patch's own level of detail and the levels of its +x and +y neighbours, with the patch-local
// vertices it uses. The forward borders take the neighbours' strides, so patches drawn at different
// levels meet without cracks. Built once per patch size and kept in "LOD_LEVELS_%i.lod" in the
// terrain cache folder (TerrainCache.h); a cache file is used only when it checks out whole.
//
// Patch-local vertex (x, y), 0 <= x, y <= n - 1, has the local number x * n + y; x runs toward the
// next patch column (+x neighbour), y toward the next patch row (+y neighbour). Level l uses the
// vertex stride 2^l; level L - 1 only the four corners.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace S3D {

struct TERRAIN_PATCH;

// One vertex of an entry (6 bytes, as in the cache file).
struct TERRAIN_LOD_VERTEX {
    std::uint16_t x;      // local x (local number div n)
    std::uint16_t y;      // local y (local number mod n)
    std::uint16_t flags;  // TERRAIN_LOD_BORDER, or TERRAIN_LOD_ODD_X | TERRAIN_LOD_ODD_Y
};
static_assert(sizeof(TERRAIN_LOD_VERTEX) == 6);

// Vertex flags: on the patch border (x or y is 0 or n - 1; never with the other two), and odd
// multiples of the entry's own stride in x and in y (the vertices the next coarser level lacks).
enum : std::uint16_t {
    TERRAIN_LOD_BORDER = 1,
    TERRAIN_LOD_ODD_X = 2,
    TERRAIN_LOD_ODD_Y = 4,
};

// One entry: a triangle strip over its own vertex list. The strip starts with its first index three
// times and ends with its last index repeated (the count is always even), so the strips of many
// patches join into one strip through degenerate triangles; draw index count - 2 primitives.
struct TERRAIN_LOD_STRIP {
    std::uint32_t indexCount = 0;
    std::uint16_t* indices = nullptr;  // positions in `vertices`, owned (new[])
    std::uint16_t vertexCount = 0;
    TERRAIN_LOD_VERTEX* vertices = nullptr;  // distinct vertices in order of first use, owned (new[])

    TERRAIN_LOD_STRIP() = default;
    ~TERRAIN_LOD_STRIP() { Clear(); }
    TERRAIN_LOD_STRIP(const TERRAIN_LOD_STRIP&) = delete;
    TERRAIN_LOD_STRIP& operator=(const TERRAIN_LOD_STRIP&) = delete;

    void Clear() {
        delete[] indices;
        delete[] vertices;
        indices = nullptr;
        vertices = nullptr;
        indexCount = 0;
        vertexCount = 0;
    }
};

class TerrainLODLevels {
public:
    static constexpr std::uint16_t kCacheVersion = 5;
    static constexpr int kMaxPatchSize = 65;  // level 0 of 65 fills the 16-bit strip scratch
    static constexpr int kCacheSize = 16;     // vertex-cache size given to the strip generator

    TerrainLODLevels();
    ~TerrainLODLevels();
    TerrainLODLevels(const TerrainLODLevels&) = delete;
    TerrainLODLevels& operator=(const TerrainLODLevels&) = delete;

    // Frees any previous entries, stores n, loads the cache file or builds every entry and writes
    // the file, then fills the powers of two. n must be 2^m + 1 with 1 <= m <= 6 (3 .. 65); another
    // n leaves no tables, logs and returns false. Building always completes for a supported n; a
    // cache that cannot be written only costs a log line.
    bool Init(std::uint16_t patchSize);
    // Destroys the entries; the level count becomes 0.
    void Release();

    std::uint16_t GetPatchSize() const { return m_patchSize; }
    std::uint16_t GetLevelCount() const { return m_levelCount; }

    // l + L * (j + L * k): own level l, +x neighbour level j, +y neighbour level k (not clamped).
    std::uint16_t EntryIndex(int level, int levelX, int levelY) const;
    // The entry by number; an empty entry (no indices, no vertices) for a number outside the table,
    // so a caller drawing it draws nothing.
    const TERRAIN_LOD_STRIP* GetEntry(std::uint32_t entry) const;
    const TERRAIN_LOD_STRIP* GetEntry(int level, int levelX, int levelY) const;

    // Writes the patch's entry number from its level and those of its next-column (+x) and next-row
    // (+y) patches, each clamped to 0 .. L - 1. Returns the patch. Without tables the entry is 0.
    TERRAIN_PATCH* SelectPatchEntry(TERRAIN_PATCH* patch) const;

    // A level brought into 0 .. L - 1 (0 without tables).
    int ClampLevel(int level) const;
    // The level the visibility pass gives the patches on the map border: 4, or L - 1 when the
    // tables have fewer levels.
    int BorderLevel() const { return ClampLevel(4); }

    // Largest index count and vertex count over all entries; 0 without tables.
    std::uint32_t GetMaxIndexCount() const;
    std::uint32_t GetMaxVertexCount() const;

    // Whether the last Init took the tables from the cache file (rather than building them).
    bool LoadedFromCache() const { return m_loadedFromCache; }

    // --- Building blocks, public for the tests, the fuzz target and the benchmark.

    // L for a patch size: the number of halvings of n - 1 before 0; 0 for an unsupported n.
    static int LevelCountFor(int patchSize);
    // "LOD_LEVELS_<n>.lod".
    static std::string CacheFileName(int patchSize);
    // The triangle list (local numbers, three per triangle, one winding) of entry (l, j, k) before
    // it becomes a strip. Empty for an unsupported n or levels outside 0 .. L - 1.
    static std::vector<std::uint16_t> BuildTriangleList(int patchSize, int level, int levelX, int levelY);
    // Builds every entry in memory for n (no file involved). False for an unsupported n.
    bool Build(std::uint16_t patchSize);
    // The cache file image of the current tables (empty without tables).
    std::vector<std::uint8_t> SaveToBytes() const;
    // Takes the tables from a cache file image for n. The image must hold version 5, n, the right
    // L, exactly L^3 well-formed entries and nothing more; every entry's vertices, flags, borders,
    // triangle winding and covered area are checked. On failure the tables are left empty and
    // `reason` (when given) says what was wrong.
    bool LoadFromBytes(std::uint16_t patchSize, const std::uint8_t* data, std::size_t size,
                       std::string* reason = nullptr);

    // Read directly by the terrain and the renderer.
    std::uint16_t m_levelCount = 0;  // L; 0 until the tables exist
    std::int32_t m_powersOfTwo[32];  // element i is 2^i (31: the sign bit only); element l = stride of level l

private:
    void FillPowersOfTwo();
    bool LoadCache();
    void WriteCache() const;

    std::uint16_t m_patchSize = 0;
    TERRAIN_LOD_STRIP* m_entries = nullptr;  // L^3, one new[] array
    bool m_loadedFromCache = false;
};

}  // namespace S3D
