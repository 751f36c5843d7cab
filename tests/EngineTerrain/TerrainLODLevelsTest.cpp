// The patch index tables, checked as geometry by code of their own: every entry's strip is turned
// back into triangles, which must tile the patch square exactly once with one winding (area, and
// every inner edge shared by exactly two triangles running opposite ways), and whose forward
// borders must carry exactly the vertices of the neighbour's own border at the neighbour's level.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "Engine/Terrain/TerrainLODLevels.h"

namespace {

using S3D::TERRAIN_LOD_STRIP;
using S3D::TerrainLODLevels;

struct Point {
    int x, y;
    bool operator<(const Point& o) const { return std::tie(x, y) < std::tie(o.x, o.y); }
    bool operator==(const Point& o) const { return x == o.x && y == o.y; }
};
using Triangle = std::array<Point, 3>;

long long Cross(const Triangle& t) {
    return static_cast<long long>(t[1].x - t[0].x) * (t[2].y - t[0].y) -
           static_cast<long long>(t[1].y - t[0].y) * (t[2].x - t[0].x);
}

// The same triangle whichever vertex it starts at (winding kept).
Triangle Canonical(Triangle t) {
    const int first = static_cast<int>(std::min_element(t.begin(), t.end()) - t.begin());
    std::rotate(t.begin(), t.begin() + first, t.end());
    return t;
}

// The real triangles of a strip as drawn (odd ones with their first two vertices swapped); triangles
// with a repeated index are the joins and drop out.
std::vector<Triangle> StripTriangles(const TERRAIN_LOD_STRIP& entry) {
    std::vector<Triangle> out;
    for (std::uint32_t t = 0; t + 2 < entry.indexCount; ++t) {
        std::uint16_t a = entry.indices[t], b = entry.indices[t + 1];
        const std::uint16_t c = entry.indices[t + 2];
        if (a == b || b == c || a == c) continue;
        if (t & 1) std::swap(a, b);
        const auto at = [&](std::uint16_t i) { return Point{entry.vertices[i].x, entry.vertices[i].y}; };
        out.push_back({at(a), at(b), at(c)});
    }
    return out;
}

std::vector<Triangle> ListTriangles(const std::vector<std::uint16_t>& list, int n) {
    std::vector<Triangle> out;
    for (std::size_t i = 0; i + 2 < list.size(); i += 3)
        out.push_back({Point{list[i] / n, list[i] % n}, Point{list[i + 1] / n, list[i + 1] % n},
                       Point{list[i + 2] / n, list[i + 2] % n}});
    return out;
}

// Whether the segment a-b lies along one side of the square [0, e]^2.
bool OnSide(Point a, Point b, int e) {
    return (a.x == b.x && (a.x == 0 || a.x == e)) || (a.y == b.y && (a.y == 0 || a.y == e));
}

// Tiles the square exactly once: positive winding throughout, no repeated directed edge, every edge
// inside the square met by its reverse, the boundary edges adding up to the four sides, and the
// areas to (n - 1)^2. Returns a description of the first fault, or empty.
std::string CheckTiling(const std::vector<Triangle>& triangles, int n) {
    const int e = n - 1;
    long long area2 = 0;
    std::set<std::pair<Point, Point>> edges;
    for (const Triangle& t : triangles) {
        const long long cross = Cross(t);
        if (cross <= 0) return "a triangle is degenerate or wound the other way";
        area2 += cross;
        for (int v = 0; v < 3; ++v) {
            const Point p = t[v];
            if (p.x < 0 || p.y < 0 || p.x > e || p.y > e) return "a vertex lies outside the patch";
            if (!edges.insert({p, t[(v + 1) % 3]}).second) return "a directed edge is used twice";
        }
    }
    if (area2 != 2LL * e * e) return "area " + std::to_string(area2) + "/2, not " + std::to_string(e * e);
    long long boundary = 0;
    for (const auto& [a, b] : edges) {
        if (edges.count({b, a})) continue;
        if (!OnSide(a, b, e)) return "an inner edge has no partner";
        boundary += std::abs(a.x - b.x) + std::abs(a.y - b.y);
    }
    if (boundary != 4LL * e) return "the boundary edges do not run once round the square";
    return {};
}

// The positions along a border line of the entry's vertices: x == value (alongY) or y == value.
std::set<int> BorderSet(const TERRAIN_LOD_STRIP& entry, bool lineIsX, int value) {
    std::set<int> out;
    for (std::uint16_t i = 0; i < entry.vertexCount; ++i) {
        const auto& v = entry.vertices[i];
        if (lineIsX && v.x == value) out.insert(v.y);
        if (!lineIsX && v.y == value) out.insert(v.x);
    }
    return out;
}

class TerrainLODTables : public ::testing::TestWithParam<int> {};

TEST_P(TerrainLODTables, EveryEntryTilesThePatchOnceWithOneWindingAndMatchingBorders) {
    const int n = GetParam();
    TerrainLODLevels tables;
    ASSERT_TRUE(tables.Build(static_cast<std::uint16_t>(n)));
    const int L = tables.m_levelCount;
    ASSERT_EQ(L, TerrainLODLevels::LevelCountFor(n));
    const int e = n - 1;
    for (int l = 0; l < L; ++l)
        for (int j = 0; j < L; ++j)
            for (int k = 0; k < L; ++k) {
                SCOPED_TRACE(testing::Message() << "n " << n << " entry (" << l << "," << j << "," << k << ")");
                const TERRAIN_LOD_STRIP& entry = *tables.GetEntry(l, j, k);
                ASSERT_EQ(&entry, tables.GetEntry(tables.EntryIndex(l, j, k)));

                // The list before stripping already tiles the patch, and the strip draws the same
                // triangles with the same winding.
                const std::vector<Triangle> list = ListTriangles(TerrainLODLevels::BuildTriangleList(n, l, j, k), n);
                ASSERT_EQ(CheckTiling(list, n), "");
                const std::vector<Triangle> drawn = StripTriangles(entry);
                ASSERT_EQ(CheckTiling(drawn, n), "");
                std::multiset<Triangle> fromList, fromStrip;
                for (const Triangle& t : list) fromList.insert(Canonical(t));
                for (const Triangle& t : drawn) fromStrip.insert(Canonical(t));
                EXPECT_EQ(fromList, fromStrip);

                // End copies: even count, the first index three times, the last two or three times.
                const std::uint32_t c = entry.indexCount;
                ASSERT_GE(c, 8u);
                EXPECT_EQ(c % 2, 0u);
                EXPECT_EQ(entry.indices[0], entry.indices[1]);
                EXPECT_EQ(entry.indices[1], entry.indices[2]);
                EXPECT_EQ(entry.indices[c - 1], entry.indices[c - 2]);

                // Vertices: distinct, in order of first use, flagged as the data model says.
                std::uint32_t next = 0;
                for (std::uint32_t a = 0; a < c; ++a) {
                    ASSERT_LE(entry.indices[a], next);
                    if (entry.indices[a] == next) ++next;
                }
                EXPECT_EQ(next, entry.vertexCount);
                std::set<Point> distinct;
                const int s = 1 << l;
                for (std::uint16_t a = 0; a < entry.vertexCount; ++a) {
                    const auto& v = entry.vertices[a];
                    EXPECT_TRUE(distinct.insert({v.x, v.y}).second);
                    const bool border = v.x == 0 || v.y == 0 || v.x == e || v.y == e;
                    const int expected = border ? 1 : ((v.x / s) % 2 ? 2 : 0) + ((v.y / s) % 2 ? 4 : 0);
                    EXPECT_EQ(v.flags, expected) << v.x << "," << v.y;
                }

                // Forward borders carry the neighbour's own back-border vertices, whatever that
                // neighbour's own neighbours are.
                for (int m = 0; m < L; ++m) {
                    EXPECT_EQ(BorderSet(entry, true, e), BorderSet(*tables.GetEntry(j, m, L - 1 - m), true, 0));
                    EXPECT_EQ(BorderSet(entry, false, e), BorderSet(*tables.GetEntry(k, L - 1 - m, m), false, 0));
                }
            }
}

TEST_P(TerrainLODTables, CountsCornersAndDiagonals) {
    const int n = GetParam();
    TerrainLODLevels tables;
    ASSERT_TRUE(tables.Build(static_cast<std::uint16_t>(n)));
    const int L = tables.m_levelCount;
    const int e = n - 1;
    EXPECT_EQ(tables.GetPatchSize(), n);

    // The coarsest entry is the square split along (0, 0)-(e, e).
    std::vector<Triangle> coarse = StripTriangles(*tables.GetEntry(L - 1, L - 1, L - 1));
    ASSERT_EQ(coarse.size(), 2u);
    for (const Triangle& t : coarse) {
        EXPECT_NE(std::find(t.begin(), t.end(), Point{0, 0}), t.end());
        EXPECT_NE(std::find(t.begin(), t.end(), Point{e, e}), t.end());
    }
    // Full detail: the corner quad is split like the interior quads, along (e - 1, e)-(e, e - 1).
    std::set<Triangle> finest;
    for (const Triangle& t : StripTriangles(*tables.GetEntry(0, 0, 0))) finest.insert(Canonical(t));
    EXPECT_TRUE(finest.count(Canonical({Point{e - 1, e}, Point{e - 1, e - 1}, Point{e, e - 1}})));
    EXPECT_TRUE(finest.count(Canonical({Point{e, e - 1}, Point{e, e}, Point{e - 1, e}})));
    EXPECT_TRUE(finest.count(Canonical({Point{0, 1}, Point{0, 0}, Point{1, 0}})));

    std::uint32_t maxIndices = 0, maxVertices = 0;
    for (int a = 0; a < L * L * L; ++a) {
        maxIndices = std::max(maxIndices, tables.GetEntry(a)->indexCount);
        maxVertices = std::max<std::uint32_t>(maxVertices, tables.GetEntry(a)->vertexCount);
    }
    EXPECT_EQ(tables.GetMaxIndexCount(), maxIndices);
    EXPECT_EQ(tables.GetMaxVertexCount(), maxVertices);
    EXPECT_EQ(tables.GetMaxVertexCount(), static_cast<std::uint32_t>(n * n));
    EXPECT_EQ(tables.GetEntry(0, 0, 0)->vertexCount, n * n);
}

// The renderer streams whole entries into batches of 6272 indices and 1120 vertices; the finest
// entry of the battle maps' patches must fit one batch, with room for the strip to stay short.
TEST(TerrainLODLevels, BattleMapEntriesFitOneDrawBatch) {
    TerrainLODLevels tables;
    ASSERT_TRUE(tables.Build(33));
    EXPECT_LE(tables.GetMaxVertexCount(), 1120u);
    EXPECT_LE(tables.GetMaxIndexCount(), 6272u);
    // A strip needs at least one index per triangle plus two; stitching must not double that.
    const std::uint32_t triangles = 2 * 32 * 32;
    EXPECT_LT(tables.GetEntry(0, 0, 0)->indexCount, 2 * triangles);
}

INSTANTIATE_TEST_SUITE_P(PatchSizes, TerrainLODTables, ::testing::Values(3, 5, 9, 17, 33, 65));

TEST(TerrainLODLevels, LevelCountsEntryNumbersAndStrides) {
    struct Case {
        int n;
        int levels;
    };
    for (const Case& c : {Case{17, 5}, Case{33, 6}, Case{65, 7}, Case{3, 2}, Case{5, 3}, Case{9, 4}, Case{2, 0},
                          Case{16, 0}, Case{31, 0}, Case{129, 0}, Case{0, 0}, Case{1, 0}})
        EXPECT_EQ(TerrainLODLevels::LevelCountFor(c.n), c.levels) << c.n;

    TerrainLODLevels tables;
    EXPECT_EQ(tables.m_levelCount, 0);
    EXPECT_EQ(tables.GetMaxIndexCount(), 0u);
    EXPECT_EQ(tables.GetMaxVertexCount(), 0u);
    EXPECT_EQ(tables.GetEntry(0u)->indexCount, 0u);  // no tables: an empty entry, never a wild read
    ASSERT_TRUE(tables.Build(33));
    EXPECT_EQ(tables.m_levelCount, 6);
    EXPECT_EQ(tables.EntryIndex(0, 0, 0), 0);
    EXPECT_EQ(tables.EntryIndex(1, 2, 3), 1 + 6 * (2 + 6 * 3));
    EXPECT_EQ(tables.EntryIndex(5, 5, 5), 215);
    EXPECT_EQ(tables.GetEntry(216u)->indexCount, 0u);
    EXPECT_EQ(tables.GetEntry(6, 0, 0)->indexCount, 0u);
    EXPECT_EQ(tables.GetEntry(-1, 0, 0)->vertexCount, 0u);
    for (int i = 0; i < 31; ++i) EXPECT_EQ(tables.m_powersOfTwo[i], 1 << i);
    EXPECT_EQ(static_cast<std::uint32_t>(tables.m_powersOfTwo[31]), 0x80000000u);

    TerrainLODLevels empty;
    EXPECT_FALSE(empty.Build(16));
    EXPECT_EQ(empty.m_levelCount, 0);
    EXPECT_TRUE(TerrainLODLevels::BuildTriangleList(33, 6, 0, 0).empty());
    EXPECT_TRUE(TerrainLODLevels::BuildTriangleList(33, 0, -1, 0).empty());
    EXPECT_TRUE(TerrainLODLevels::BuildTriangleList(20, 0, 0, 0).empty());
    tables.Release();
    EXPECT_EQ(tables.m_levelCount, 0);
    EXPECT_EQ(tables.GetEntry(0u)->indexCount, 0u);
}

// The visibility pass puts map-border patches at level 4; with fewer levels that must become the
// coarsest level there is, and every level handed in is clamped before it picks an entry.
TEST(TerrainLODLevels, BorderLevelAndClampFollowTheLevelCount) {
    struct Case {
        int n;
        int border;
    };
    for (const Case& c : {Case{33, 4}, Case{17, 4}, Case{65, 4}, Case{9, 3}, Case{5, 2}, Case{3, 1}}) {
        TerrainLODLevels tables;
        ASSERT_TRUE(tables.Build(static_cast<std::uint16_t>(c.n)));
        EXPECT_EQ(tables.BorderLevel(), c.border) << c.n;
        EXPECT_EQ(tables.ClampLevel(-3), 0);
        EXPECT_EQ(tables.ClampLevel(99), tables.m_levelCount - 1);
        EXPECT_EQ(tables.ClampLevel(1), 1);
    }
    TerrainLODLevels none;
    EXPECT_EQ(none.BorderLevel(), 0);
}

}  // namespace
