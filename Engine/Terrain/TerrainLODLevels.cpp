/*
 * Builds, checks and caches the triangle strips a terrain patch is drawn with: one entry for each
 * combination of its own detail level and the levels of the next column's and next row's patch.
 * Init tries the cache file first; if it is absent or rejected, Build makes every entry from
 * BuildTriangleList and WriteCache stores the result. Loaded bytes go through CheckEntry before
 * they become the live tables. Once tables exist, SelectPatchEntry stores an entry number in a
 * patch and GetEntry turns such a number into a strip. The level count drives the entry numbering,
 * so it has to be set before any entry is addressed.
 */
#include "Engine/Terrain/TerrainLODLevels.h"

#include <algorithm>
#include <bit>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "Engine/Render/Strip.h"
#include "Engine/Terrain/Terrain.h"
#include "Engine/Terrain/TerrainCache.h"
#include "Services/Log.h"

namespace S3D {
namespace {

// Fixed header of the cache file: version, patch size, level count.
constexpr std::size_t kHeaderSize = 6;
// Per entry: u32 index count, u16 vertex count.
constexpr std::size_t kBlockHeaderSize = 6;
// A strip never gets near this; it bounds what a cache file may claim before anything is allocated.
constexpr std::uint32_t kMaxStripIndices = 0x10000 + 4;

// Returned by lookups that have no entry to give, so GetEntry never yields null. It has static
// storage and stays valid after Release, unlike pointers into the tables.
const TERRAIN_LOD_STRIP kEmptyEntry;

// A strip of a triangle list without any reordering: each triangle joined to the last through
// degenerate triangles, starting on an even position so its winding holds. Used only if the
// renderer's strip generator turns a list down.
std::vector<std::uint16_t> ListAsStrip(const std::vector<std::uint16_t>& list) {
    std::vector<std::uint16_t> strip;
    for (std::size_t t = 0; t + 2 < list.size(); t += 3) {
        if (!strip.empty()) {
            strip.push_back(strip.back());
            strip.push_back(list[t]);
            // A strip's winding alternates with position, so each triangle must begin at an even
            // one. After the first triangle the size is 3, the two joining indices make it 5, and
            // this extra copy makes it 6.
            if (strip.size() % 2) strip.push_back(list[t]);
        }
        strip.insert(strip.end(), list.begin() + static_cast<std::ptrdiff_t>(t),
                     list.begin() + static_cast<std::ptrdiff_t>(t + 3));
    }
    return strip;
}

// Appends triangles of entry (l, j, k) as local numbers x * n + y.
class TriangleList {
public:
    TriangleList(int patchSize, std::vector<std::uint16_t>& out) : m_n(patchSize), m_out(out) {}
    void Add(int x0, int y0, int x1, int y1, int x2, int y2) {
        // The cast keeps 16 bits, so patchSize squared must not exceed 65536 or two vertices would
        // share a number. Build undoes the packing with / and %: for n = 17, vertex (3,5) becomes
        // 56, and 56 / 17 = 3, 56 % 17 = 5.
        m_out.push_back(static_cast<std::uint16_t>(x0 * m_n + y0));
        m_out.push_back(static_cast<std::uint16_t>(x1 * m_n + y1));
        m_out.push_back(static_cast<std::uint16_t>(x2 * m_n + y2));
    }

private:
    int m_n;
    // A reference to the caller's vector, which has to outlive this object.
    std::vector<std::uint16_t>& m_out;
};

// Classifies a vertex by its place on the entry's own grid. A border vertex gets the border flag
// alone, whatever its parity. Inside, coordinates are counted in strides: with patch size 9 and
// stride 2, x = 2 is grid column 1 and gets the odd flag, while x = 4 is column 2 and does not.
// Build writes these flags and CheckEntry recomputes them, so a change here makes existing cache
// files fail the check.
std::uint16_t VertexFlags(int x, int y, int patchSize, int stride) {
    const int e = patchSize - 1;
    if (x == 0 || y == 0 || x == e || y == e) return TERRAIN_LOD_BORDER;
    std::uint16_t flags = 0;
    if ((x / stride) & 1) flags |= TERRAIN_LOD_ODD_X;
    if ((y / stride) & 1) flags |= TERRAIN_LOD_ODD_Y;
    return flags;
}

// Writes the low byte first on every platform and drops anything above 16 bits. Get16 is the exact
// inverse.
void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8 & 0xFF));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

std::uint16_t Get16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::uint32_t Get32(const std::uint8_t* p) { return static_cast<std::uint32_t>(Get16(p)) | static_cast<std::uint32_t>(Get16(p + 2)) << 16; }

// Always returns false, so a check can report and leave in one statement. A null reason skips the
// formatting, and text longer than 255 characters is cut.
bool Fail(std::string* reason, const char* format, ...) __attribute__((format(printf, 2, 3)));
bool Fail(std::string* reason, const char* format, ...) {
    if (reason) {
        char text[256];
        va_list args;
        va_start(args, format);
        std::vsnprintf(text, sizeof text, format, args);
        va_end(args);
        *reason = text;
    }
    return false;
}

// Checks one entry read from a cache file against what every entry (l, j, k) must be: vertices
// inside the patch, distinct, listed in order of first use, flagged as the data model says, on the
// own grid inside and on the neighbours' grids along the forward borders (every border vertex of
// those grids present); a strip with the end copies whose real triangles all have the one winding
// and add up to the patch area.
bool CheckEntry(const TERRAIN_LOD_STRIP& entry, int n, int l, int j, int k, std::vector<std::uint32_t>& seen,
                std::uint32_t stamp, std::string* reason) {
    const int e = n - 1;
    const int s = 1 << l;
    const std::uint32_t c = entry.indexCount;
    const std::uint32_t v = entry.vertexCount;
    // The smallest possible strip is two triangles, 4 indices, which the end copies bring to 8.
    // This lower bound also makes the fixed accesses to the first three and last two indices below
    // valid.
    if (c < 8 || (c & 1)) return Fail(reason, "entry (%d,%d,%d): index count %u", l, j, k, c);
    if (v < 3) return Fail(reason, "entry (%d,%d,%d): vertex count %u", l, j, k, v);

    // Border grids: stride of the x = 0, y = 0, x = e and y = e lines and how many vertices each has.
    const int strideOf[4] = {s, s, 1 << j, 1 << k};
    int onLine[4] = {0, 0, 0, 0};
    for (std::uint32_t a = 0; a < v; ++a) {
        const TERRAIN_LOD_VERTEX& vx = entry.vertices[a];
        if (vx.x > e || vx.y > e) return Fail(reason, "entry (%d,%d,%d): vertex (%u,%u) outside", l, j, k, vx.x, vx.y);
        // A cell equal to the stamp was already met in this entry. With a new stamp per call the
        // table needs no clearing between entries; the stamp must never be 0, the value the table
        // starts with.
        std::uint32_t& mark = seen[static_cast<std::size_t>(vx.x) * n + vx.y];
        if (mark == stamp) return Fail(reason, "entry (%d,%d,%d): vertex (%u,%u) twice", l, j, k, vx.x, vx.y);
        mark = stamp;
        if (vx.flags != VertexFlags(vx.x, vx.y, n, s))
            return Fail(reason, "entry (%d,%d,%d): vertex (%u,%u) flags %u", l, j, k, vx.x, vx.y, vx.flags);
        const bool line[4] = {vx.x == 0, vx.y == 0, vx.x == e, vx.y == e};
        const int along[4] = {vx.y, vx.x, vx.y, vx.x};
        bool border = false;
        // A corner lies on two lines, so it is tested against both grids and counted on both.
        for (int b = 0; b < 4; ++b) {
            if (!line[b]) continue;
            border = true;
            if (along[b] % strideOf[b] != 0)
                return Fail(reason, "entry (%d,%d,%d): border vertex (%u,%u) off its grid", l, j, k, vx.x, vx.y);
            ++onLine[b];
        }
        if (!border && (vx.x % s != 0 || vx.y % s != 0))
            return Fail(reason, "entry (%d,%d,%d): vertex (%u,%u) off the own grid", l, j, k, vx.x, vx.y);
    }
    // With patch size 9 and a neighbour at level 2, the stride is 4 and the line needs 8 / 4 + 1 =
    // 3 vertices, at 0, 4 and 8. Since duplicates and off-grid vertices are already excluded, the
    // right count means none is absent.
    for (int b = 0; b < 4; ++b)
        if (onLine[b] != e / strideOf[b] + 1) return Fail(reason, "entry (%d,%d,%d): border %d incomplete", l, j, k, b);

    const std::uint16_t* idx = entry.indices;
    std::uint32_t next = 0;  // vertices are listed in order of first use
    for (std::uint32_t a = 0; a < c; ++a) {
        // An index may name a vertex already used or the next new one, never skip ahead. If next
        // ends at v, every vertex was used.
        if (idx[a] > next || idx[a] >= v) return Fail(reason, "entry (%d,%d,%d): index %u at %u", l, j, k, idx[a], a);
        if (idx[a] == next) ++next;
    }
    if (next != v) return Fail(reason, "entry (%d,%d,%d): unused vertices", l, j, k);
    if (idx[0] != idx[1] || idx[1] != idx[2] || idx[c - 1] != idx[c - 2])
        return Fail(reason, "entry (%d,%d,%d): strip ends not repeated", l, j, k);

    long long area2 = 0;
    for (std::uint32_t t = 0; t + 2 < c; ++t) {
        std::uint16_t a = idx[t], b = idx[t + 1];
        const std::uint16_t d = idx[t + 2];
        // Triangles with a repeated index have no area; they come from the end copies and the
        // joins inside the strip.
        if (a == b || b == d || a == d) continue;
        // Odd positions in a strip run the other way round, so two corners are swapped before the
        // winding is compared.
        if (t & 1) std::swap(a, b);
        const TERRAIN_LOD_VERTEX& pa = entry.vertices[a];
        const TERRAIN_LOD_VERTEX& pb = entry.vertices[b];
        const TERRAIN_LOD_VERTEX& pd = entry.vertices[d];
        // Twice the signed area, kept in integers so that the sum is exact. For (0,1), (0,0),
        // (1,0) it is 0 * -1 - (-1) * 1 = 1, the positive winding BuildTriangleList produces.
        const long long cross = (static_cast<long long>(pb.x) - pa.x) * (static_cast<long long>(pd.y) - pa.y) -
                                (static_cast<long long>(pb.y) - pa.y) * (static_cast<long long>(pd.x) - pa.x);
        if (cross <= 0) return Fail(reason, "entry (%d,%d,%d): triangle %u winding", l, j, k, t);
        area2 += cross;
    }
    // For patch size 3 at full detail, eight triangles of doubled area 1 give 8, which equals 2 *
    // 2 * 2.
    if (area2 != 2LL * e * e) return Fail(reason, "entry (%d,%d,%d): area %lld/2 of %d", l, j, k, area2, e * e);
    return true;
}

}  // namespace

TerrainLODLevels::TerrainLODLevels() { FillPowersOfTwo(); }

TerrainLODLevels::~TerrainLODLevels() { Release(); }

void TerrainLODLevels::FillPowersOfTwo() {
    // The shift is done unsigned because 1 << 31 does not fit a signed int; the last element ends
    // up as the most negative 32-bit value.
    for (int i = 0; i < 32; ++i) m_powersOfTwo[i] = static_cast<std::int32_t>(1u << i);
}

// Returns 0 for any size that is not a power of two plus one within the limits, and callers treat
// 0 as unsupported. Size 17 has span 16, halved through 16, 8, 4, 2, 1, so it has 5 levels; at the
// last, level 4, the stride is the whole span.
int TerrainLODLevels::LevelCountFor(int patchSize) {
    if (patchSize < 3 || patchSize > kMaxPatchSize) return 0;
    const int span = patchSize - 1;
    if (span & (span - 1)) return 0;
    int levels = 0;
    for (int rest = span; rest > 0; rest /= 2) ++levels;
    return levels;
}

std::string TerrainLODLevels::CacheFileName(int patchSize) {
    char name[32];
    std::snprintf(name, sizeof name, "LOD_LEVELS_%i.lod", patchSize);
    return name;
}

// Every pointer obtained from GetEntry into the tables dangles after this. The patch size is kept,
// and a second call does no harm because the pointer is nulled.
void TerrainLODLevels::Release() {
    delete[] m_entries;
    m_entries = nullptr;
    m_levelCount = 0;
    m_loadedFromCache = false;
}

std::uint16_t TerrainLODLevels::EntryIndex(int level, int levelX, int levelY) const {
    const int count = m_levelCount;
    // The own level varies fastest. With 5 levels, (1,2,3) becomes 1 + 5 * (2 + 5 * 3) = 86. A
    // 16-bit patch size allows at most 16 levels, hence 4096 entries, so the cast loses nothing.
    return static_cast<std::uint16_t>(level + count * (levelX + count * levelY));
}

const TERRAIN_LOD_STRIP* TerrainLODLevels::GetEntry(std::uint32_t entry) const {
    const std::uint32_t count = m_levelCount;
    // With no tables the count is 0 and every number falls through to the empty entry.
    if (!m_entries || entry >= count * count * count) return &kEmptyEntry;
    return &m_entries[entry];
}

const TERRAIN_LOD_STRIP* TerrainLODLevels::GetEntry(int level, int levelX, int levelY) const {
    const int count = m_levelCount;
    // Each level is tested by itself because the combined number can be in range while a level is
    // not: with 5 levels, (5,0,0) would give 5, which is entry (0,1,0).
    if (level < 0 || levelX < 0 || levelY < 0 || level >= count || levelX >= count || levelY >= count)
        return &kEmptyEntry;
    return GetEntry(EntryIndex(level, levelX, levelY));
}

// Writes the chosen number into the patch and hands the same patch back. The levels of the patch
// and of both forward neighbours have to be final before the call, and a later change to any of
// them calls for a new selection.
TERRAIN_PATCH* TerrainLODLevels::SelectPatchEntry(TERRAIN_PATCH* patch) const {
    if (!patch) return patch;
    // A patch on the last column or row names itself as the missing neighbour.
    const TERRAIN_PATCH* nextColumn = patch->nextColumn ? patch->nextColumn : patch;
    const TERRAIN_PATCH* nextRow = patch->nextRow ? patch->nextRow : patch;
    if (m_levelCount == 0) {
        patch->stripEntry = 0;
        return patch;
    }
    // Where a neighbour is absent the patch's own level stands in, which leaves that border at the
    // own stride.
    patch->stripEntry = EntryIndex(ClampLevel(patch->level), ClampLevel(nextColumn->level), ClampLevel(nextRow->level));
    return patch;
}

int TerrainLODLevels::ClampLevel(int level) const {
    // Without this test an empty object would clamp to -1.
    if (m_levelCount == 0 || level < 0) return 0;
    return std::min(level, m_levelCount - 1);
}

// Scans the current tables and gives 0 when there are none. The result holds only until the tables
// are next replaced.
std::uint32_t TerrainLODLevels::GetMaxIndexCount() const {
    std::uint32_t most = 0;
    const std::uint32_t count = static_cast<std::uint32_t>(m_levelCount) * m_levelCount * m_levelCount;
    for (std::uint32_t a = 0; m_entries && a < count; ++a) most = std::max(most, m_entries[a].indexCount);
    return most;
}

std::uint32_t TerrainLODLevels::GetMaxVertexCount() const {
    std::uint32_t most = 0;
    const std::uint32_t count = static_cast<std::uint32_t>(m_levelCount) * m_levelCount * m_levelCount;
    for (std::uint32_t a = 0; m_entries && a < count; ++a)
        most = std::max<std::uint32_t>(most, m_entries[a].vertexCount);
    return most;
}

// Produces the plain triangles of one entry, all with the same winding. The patch is covered in
// three parts: own-grid quads up to i, the forward border strips between i and e, and the corner
// where those strips meet. Only the forward borders adopt the neighbours' strides, which is what
// keeps the seams closed. An unsupported size or an out-of-range level gives an empty list.
std::vector<std::uint16_t> TerrainLODLevels::BuildTriangleList(int patchSize, int level, int levelX, int levelY) {
    std::vector<std::uint16_t> out;
    const int levels = LevelCountFor(patchSize);
    const int l = level, j = levelX, k = levelY;
    if (levels == 0 || l < 0 || j < 0 || k < 0 || l >= levels || j >= levels || k >= levels) return out;
    const int n = patchSize;
    const int s = 1 << l, gj = 1 << j, gk = 1 << k;
    const int e = n - 1;
    // Start of the last own-grid cell; for patch size 9 and level 1, s = 2, e = 8 and i = 6.
    const int i = n - 1 - s;
    // Full detail is the largest case: e * e quads of two triangles, six indices each.
    out.reserve(static_cast<std::size_t>(6) * e * e);
    TriangleList list(n, out);

    // At the coarsest level s equals e and i is 0, so the corner part alone covers the patch.
    if (s < n - 1) {
        // Interior quads of the own grid, all but the last column and row.
        for (int y = 0; y < n - s - 1; y += s)
            for (int x = 0; x < n - s - 1; x += s) {
                list.Add(x, y + s, x, y, x + s, y);
                list.Add(x + s, y, x + s, y + s, x, y + s);
            }
        // The +x border strip; its last segment belongs to the corner.
        const int qx = j > l ? gj : s;
        for (int h = 0; h < n - qx - 1; h += qx) {
            if (j < l) {
                // Finer neighbour: one triangle on the inner edge, then a fan from (i, h + s) over
                // the neighbour's vertices. For size 9, l = 1, j = 0, h = 0: (6,2) (6,0) (8,0),
                // then (8,1) (6,2) (8,0) and (8,2) (6,2) (8,1).
                list.Add(i, h + s, i, h, e, h);
                for (int t = gj; t <= s; t += gj) list.Add(e, h + t, i, h + s, e, h + t - gj);
            } else if (j > l) {
                // Coarser neighbour: one triangle takes the whole border step, then a fan from (e,
                // h) covers the inner vertices. For size 9, l = 0, j = 2 the border edge is
                // (8,0)-(8,4), and four fan triangles cover x = 7 from y = 4 down to 0. The
                // vertices (8,1) to (8,3) must not appear, since the neighbour lacks them.
                list.Add(e, h, e, h + gj, i, h + gj);
                list.Add(i, h + gj - s, e, h, i, h + gj);
                for (int t = gj - 2 * s; t >= 0; t -= s) list.Add(i, h + t, e, h, i, h + t + s);
            } else {
                list.Add(i, h + s, i, h, e, h);
                list.Add(e, h, e, h + s, i, h + s);
            }
        }
        // The +y border strip: the same mirrored across the diagonal, winding kept.
        const int qy = k > l ? gk : s;
        for (int h = 0; h < n - qy - 1; h += qy) {
            if (k < l) {
                list.Add(h, e, h, i, h + s, i);
                for (int t = gk; t <= s; t += gk) list.Add(h + t, e, h + t - gk, e, h + s, i);
            } else if (k > l) {
                list.Add(h + gk, i, h + gk, e, h, e);
                list.Add(h + gk - s, i, h + gk, i, h, e);
                for (int t = gk - 2 * s; t >= 0; t -= s) list.Add(h + t, i, h + t + s, i, h, e);
            } else {
                list.Add(h, e, h, i, h + s, i);
                list.Add(h + s, i, h + s, e, h, e);
            }
        }
    }

    // The corner. At full detail everywhere it is an ordinary quad; otherwise it is cut along the
    // diagonal from (i, i) to (e, e), each half fanning over its side's border.
    if (l == 0 && j == 0 && k == 0) {
        list.Add(e - 1, e, e - 1, e - 1, e, e - 1);
        list.Add(e, e - 1, e, e, e - 1, e);
        return out;
    }
    // A coarser neighbour makes this half reach back a full border step, just where the strip loop
    // stopped. For size 9, l = 0, j = 2 it takes (7,7) (8,4) (8,8) and then three triangles from
    // (8,4) over x = 7, y = 4 to 7.
    if (j > l) {
        list.Add(i, i, e, e - gj, e, e);
        for (int t = 1; t <= gj / s - 1; ++t) list.Add(i, e - gj + t * s, i, e - gj + (t - 1) * s, e, e - gj);
    } else {
        // With equal levels s / gj is 1, so the loop below adds nothing and this half is a single
        // triangle.
        list.Add(e, i + gj, i, i, e, i);
        for (int t = 2; t <= s / gj; ++t) list.Add(e, i + t * gj, i, i, e, i + (t - 1) * gj);
    }
    if (k > l) {
        list.Add(e - gk, e, i, i, e, e);
        for (int t = 1; t <= gk / s - 1; ++t) list.Add(e - t * s, i, e - gk, e, e - (t + 1) * s, i);
    } else {
        list.Add(i + gk, e, i, e, i, i);
        for (int t = 2; t <= s / gk; ++t) list.Add(i + t * gk, e, i + (t - 1) * gk, e, i, i);
    }
    return out;
}

// Replaces any existing tables and computes all entries in memory without touching the cache file.
// An unsupported size returns false and leaves the object empty.
bool TerrainLODLevels::Build(std::uint16_t patchSize) {
    Release();
    const int levels = LevelCountFor(patchSize);
    if (levels == 0) return false;
    m_patchSize = patchSize;
    const int n = patchSize;
    const int count = levels * levels * levels;
    m_entries = new TERRAIN_LOD_STRIP[count];
    // Needed before the loops: with a count of 0, EntryIndex would return just l and entries would
    // overwrite each other.
    m_levelCount = static_cast<std::uint16_t>(levels);

    std::vector<std::uint16_t> strip;
    std::vector<std::uint16_t> stored;
    // Maps a local number to its vertex number in the current entry, with -1 for not yet used.
    std::vector<int> position(static_cast<std::size_t>(n) * n);
    for (int l = 0; l < levels; ++l)
        for (int j = 0; j < levels; ++j)
            for (int k = 0; k < levels; ++k) {
                const std::vector<std::uint16_t> list = BuildTriangleList(n, l, j, k);
                // The fallback keeps the entry valid, only longer: up to six indices per triangle.
                if (!OptimizeIndices(kCacheSize, list.data(), static_cast<int>(list.size()), strip))
                    strip = ListAsStrip(list);
                // End copies: the first index three times, the last two or three times, so the
                // count is even and consecutive patches join through degenerate triangles.
                stored.clear();
                // Two copies in front shift every triangle by an even amount, so the winding is
                // unchanged. A strip of 4 becomes 2 + 4 + 2 = 8 indices, one of 9 becomes 2 + 9 +
                // 1 = 12.
                stored.push_back(strip.front());
                stored.push_back(strip.front());
                stored.insert(stored.end(), strip.begin(), strip.end());
                stored.push_back(strip.back());
                if (strip.size() % 2 == 0) stored.push_back(strip.back());

                TERRAIN_LOD_STRIP& entry = m_entries[EntryIndex(l, j, k)];
                std::fill(position.begin(), position.end(), -1);
                std::vector<TERRAIN_LOD_VERTEX> vertices;
                entry.indices = new std::uint16_t[stored.size()];
                entry.indexCount = static_cast<std::uint32_t>(stored.size());
                for (std::size_t a = 0; a < stored.size(); ++a) {
                    const int local = stored[a];
                    // Vertices are numbered as the strip first reaches them, which is the order
                    // CheckEntry insists on.
                    if (position[local] < 0) {
                        position[local] = static_cast<int>(vertices.size());
                        const int x = local / n, y = local % n;
                        vertices.push_back({static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y),
                                            VertexFlags(x, y, n, 1 << l)});
                    }
                    entry.indices[a] = static_cast<std::uint16_t>(position[local]);
                }
                entry.vertexCount = static_cast<std::uint16_t>(vertices.size());
                entry.vertices = new TERRAIN_LOD_VERTEX[vertices.size()];
                std::copy(vertices.begin(), vertices.end(), entry.vertices);
            }
    return true;
}

// Gives no bytes when there are no tables. Otherwise each entry takes 6 + 2 * indices + 6 *
// vertices bytes after the 6-byte header.
std::vector<std::uint8_t> TerrainLODLevels::SaveToBytes() const {
    std::vector<std::uint8_t> out;
    if (!m_entries) return out;
    const int levels = m_levelCount;
    Put16(out, kCacheVersion);
    Put16(out, m_patchSize);
    Put16(out, m_levelCount);
    // Here k varies fastest, unlike in the memory numbering. LoadFromBytes nests its loops the
    // same way; changing one side alone would put strips under the wrong levels.
    for (int l = 0; l < levels; ++l)
        for (int j = 0; j < levels; ++j)
            for (int k = 0; k < levels; ++k) {
                const TERRAIN_LOD_STRIP& entry = m_entries[EntryIndex(l, j, k)];
                Put32(out, entry.indexCount);
                Put16(out, entry.vertexCount);
                for (std::uint32_t a = 0; a < entry.indexCount; ++a) Put16(out, entry.indices[a]);
                for (std::uint32_t a = 0; a < entry.vertexCount; ++a) {
                    Put16(out, entry.vertices[a].x);
                    Put16(out, entry.vertices[a].y);
                    Put16(out, entry.vertices[a].flags);
                }
            }
    return out;
}

bool TerrainLODLevels::LoadFromBytes(std::uint16_t patchSize, const std::uint8_t* data, std::size_t size,
                                     std::string* reason) {
    // The old tables go first, so a failed load leaves the object empty, not with its earlier
    // contents.
    Release();
    const int levels = LevelCountFor(patchSize);
    if (levels == 0) return Fail(reason, "patch size %u not supported", patchSize);
    if (!data || size < kHeaderSize) return Fail(reason, "%zu bytes, shorter than the header", size);
    const std::uint16_t version = Get16(data);
    const std::uint16_t fileSize = Get16(data + 2);
    const std::uint16_t fileLevels = Get16(data + 4);
    if (version != kCacheVersion) return Fail(reason, "version %u", version);
    if (fileSize != patchSize) return Fail(reason, "patch size %u, not %u", fileSize, patchSize);
    if (fileLevels != levels) return Fail(reason, "%u levels, not %d", fileLevels, levels);

    const int n = patchSize;
    // Held in a local until everything has passed, so the object never exposes half-read tables.
    TERRAIN_LOD_STRIP* entries = new TERRAIN_LOD_STRIP[levels * levels * levels];
    m_levelCount = static_cast<std::uint16_t>(levels);  // EntryIndex needs it
    std::vector<std::uint32_t> seen(static_cast<std::size_t>(n) * n, 0);
    std::uint32_t stamp = 0;
    std::size_t at = kHeaderSize;
    bool ok = true;
    // A break leaves only the innermost loop; the ok tests end the outer two.
    for (int l = 0; ok && l < levels; ++l)
        for (int j = 0; ok && j < levels; ++j)
            for (int k = 0; ok && k < levels; ++k) {
                // The cursor never passes size, so the subtraction cannot wrap. Comparing what is
                // left also avoids an overflow that adding to the cursor could bring.
                if (size - at < kBlockHeaderSize) {
                    ok = Fail(reason, "truncated at entry (%d,%d,%d)", l, j, k);
                    break;
                }
                const std::uint32_t c = Get32(data + at);
                const std::uint32_t v = Get16(data + at + 4);
                at += kBlockHeaderSize;
                // Both counts come straight from the file, so they are bounded before they size an
                // allocation.
                if (c > kMaxStripIndices || v > static_cast<std::uint32_t>(n * n)) {
                    ok = Fail(reason, "entry (%d,%d,%d): %u indices, %u vertices", l, j, k, c, v);
                    break;
                }
                // Two bytes per index and three 16-bit values per vertex: 12 indices and 9
                // vertices need 24 + 54 = 78 bytes.
                const std::size_t need = static_cast<std::size_t>(c) * 2 + static_cast<std::size_t>(v) * 6;
                if (size - at < need) {
                    ok = Fail(reason, "truncated in entry (%d,%d,%d)", l, j, k);
                    break;
                }
                TERRAIN_LOD_STRIP& entry = entries[EntryIndex(l, j, k)];
                entry.indexCount = c;
                entry.vertexCount = static_cast<std::uint16_t>(v);
                // A zero count still gets a one-element array; CheckEntry then rejects the entry.
                entry.indices = new std::uint16_t[c ? c : 1];
                entry.vertices = new TERRAIN_LOD_VERTEX[v ? v : 1];
                if constexpr (std::endian::native == std::endian::little) {
                    // The file's layout is the memory layout here: one copy per array.
                    std::memcpy(entry.indices, data + at, static_cast<std::size_t>(c) * 2);
                    std::memcpy(entry.vertices, data + at + static_cast<std::size_t>(c) * 2, static_cast<std::size_t>(v) * 6);
                    at += need;
                } else {
                    for (std::uint32_t a = 0; a < c; ++a, at += 2) entry.indices[a] = Get16(data + at);
                    for (std::uint32_t a = 0; a < v; ++a, at += 6)
                        entry.vertices[a] = {Get16(data + at), Get16(data + at + 2), Get16(data + at + 4)};
                }
                // The stamp is raised before use, so the first entry gets 1 and differs from the
                // zeroed table.
                ok = CheckEntry(entry, n, l, j, k, seen, ++stamp, reason);
            }
    // Leftover bytes mean the file does not match its header, so it is refused even though all
    // entries passed.
    if (ok && at != size) ok = Fail(reason, "%zu bytes after the last entry", size - at);
    if (!ok) {
        delete[] entries;
        // Undoes the early assignment, so the lookups and ClampLevel see an empty object again.
        m_levelCount = 0;
        return false;
    }
    m_entries = entries;
    m_patchSize = patchSize;
    return true;
}

// Expects m_patchSize to be set, as the file name comes from it. An unreadable file returns false
// silently, while a rejected one logs its reason; Init rebuilds in both cases.
bool TerrainLODLevels::LoadCache() {
    const std::string name = CacheFileName(m_patchSize);
    std::vector<std::uint8_t> bytes;
    if (!ReadTerrainCacheFile(name.c_str(), &bytes)) return false;
    const std::uint16_t patchSize = m_patchSize;
    std::string reason;
    if (LoadFromBytes(patchSize, bytes.data(), bytes.size(), &reason)) return true;
    m_patchSize = patchSize;
    ZR_LOG(LOG_LEVEL_WARNING, "S3D::TerrainLODLevels::Init", "Cache %s%s rechazada (%s): se reconstruye",
           TerrainCacheFolder(), name.c_str(), reason.c_str());
    return false;
}

// A failed write is only logged. The tables in memory are unaffected and Init still succeeds.
void TerrainLODLevels::WriteCache() const {
    const std::vector<std::uint8_t> bytes = SaveToBytes();
    const std::string name = CacheFileName(m_patchSize);
    if (!WriteTerrainCacheFile(name.c_str(), bytes.data(), bytes.size()))
        ZR_LOG(LOG_LEVEL_WARNING, "S3D::TerrainLODLevels::Init", "No se pudo guardar %s%s; las tablas quedan en memoria",
               TerrainCacheFolder(), name.c_str());
}

bool TerrainLODLevels::Init(std::uint16_t patchSize) {
    Release();
    // Set before the cache is tried, because both the file name and the expected header depend on
    // it.
    m_patchSize = patchSize;
    FillPowersOfTwo();
    if (LevelCountFor(patchSize) == 0) {
        ZR_LOG(LOG_LEVEL_ERROR, "S3D::TerrainLODLevels::Init", "Tamano de parche %u no soportado (2^m+1, 3..%d)",
               patchSize, kMaxPatchSize);
        return false;
    }
    if (LoadCache()) {
        // Set only after the load, since LoadFromBytes calls Release, which clears the flag.
        m_loadedFromCache = true;
        return true;
    }
    if (!Build(patchSize)) return false;
    // This also replaces a cache file that was just rejected, so the next Init can load it.
    WriteCache();
    return true;
}

}  // namespace S3D
