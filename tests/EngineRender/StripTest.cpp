// Triangle lists turned into one stitched strip: the strip draws exactly the triangles of the
// list, each with its winding, and the array-replacing form keeps the list when it cannot.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <set>
#include <vector>

#include "Engine/Render/Strip.h"

namespace {

using Triangle = std::array<std::uint16_t, 3>;

// Rotated so the smallest index leads: the same triangle with the same winding compares equal.
Triangle Canonical(std::uint16_t a, std::uint16_t b, std::uint16_t c) {
    Triangle t{a, b, c};
    while (t[0] != std::min({a, b, c})) t = {t[1], t[2], t[0]};
    return t;
}

std::multiset<Triangle> FromList(const std::vector<std::uint16_t>& list) {
    std::multiset<Triangle> out;
    for (size_t i = 0; i + 2 < list.size(); i += 3) out.insert(Canonical(list[i], list[i + 1], list[i + 2]));
    return out;
}

// Every window of three, odd ones with their winding flipped; degenerate windows draw nothing.
std::multiset<Triangle> FromStrip(const std::vector<std::uint16_t>& strip) {
    std::multiset<Triangle> out;
    for (size_t i = 0; i + 2 < strip.size(); ++i) {
        std::uint16_t a = strip[i], b = strip[i + 1], c = strip[i + 2];
        if (a == b || b == c || a == c) continue;
        if (i & 1) std::swap(a, b);
        out.insert(Canonical(a, b, c));
    }
    return out;
}

std::vector<std::uint16_t> Grid(int width, int height) {
    std::vector<std::uint16_t> list;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const auto v = [&](int dx, int dy) { return static_cast<std::uint16_t>((y + dy) * (width + 1) + x + dx); };
            list.insert(list.end(), {v(0, 0), v(0, 1), v(1, 0), v(1, 0), v(0, 1), v(1, 1)});
        }
    return list;
}

std::vector<std::uint16_t> Soup(int triangles, int vertices, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> pick(0, vertices - 1);
    std::vector<std::uint16_t> list;
    std::set<std::array<std::uint16_t, 3>> seen;
    while (static_cast<int>(list.size()) < 3 * triangles) {
        const std::uint16_t a = pick(random), b = pick(random), c = pick(random);
        if (a == b || b == c || a == c) continue;
        Triangle sorted{a, b, c};
        std::sort(sorted.begin(), sorted.end());
        if (!seen.insert(sorted).second) continue;  // one triangle per corner set: strips cannot tell twins apart
        list.insert(list.end(), {a, b, c});
    }
    return list;
}

TEST(StripTest, TheStripCoversExactlyTheTrianglesOfTheList) {
    const std::vector<std::vector<std::uint16_t>> lists = {
        {0, 1, 2}, Grid(1, 1), Grid(8, 5), Grid(30, 30), Soup(200, 60, 1), Soup(500, 400, 7), Soup(50, 1000, 3),
    };
    for (const auto& list : lists) {
        std::vector<std::uint16_t> strip;
        ASSERT_TRUE(OptimizeIndices(16, list.data(), static_cast<int>(list.size()), strip));
        EXPECT_EQ(FromStrip(strip), FromList(list)) << list.size();
    }
}

TEST(StripTest, TrailingIndicesAndListsWithoutATriangleAreLeftAlone) {
    std::vector<std::uint16_t> list = Grid(2, 2);
    list.push_back(4);
    list.push_back(5);
    std::vector<std::uint16_t> strip;
    ASSERT_TRUE(OptimizeIndices(16, list.data(), static_cast<int>(list.size()), strip));
    EXPECT_EQ(FromStrip(strip), FromList(Grid(2, 2)));
    EXPECT_FALSE(OptimizeIndices(16, list.data(), 2, strip));
    EXPECT_TRUE(strip.empty());
    EXPECT_FALSE(OptimizeIndices(16, nullptr, 9, strip));
}

TEST(StripTest, TheArrayFormReplacesTheCallersList) {
    const std::vector<std::uint16_t> list = Grid(6, 6);
    std::uint16_t* indices = new std::uint16_t[list.size()];
    std::copy(list.begin(), list.end(), indices);
    std::uint16_t count = static_cast<std::uint16_t>(list.size());
    ASSERT_TRUE(OptimizeIndices(indices, count));
    EXPECT_LT(count, list.size());  // a grid strips into fewer indices than its list
    EXPECT_EQ(FromStrip(std::vector<std::uint16_t>(indices, indices + count)), FromList(list));
    delete[] indices;
}

TEST(StripTest, AStripTooLongForSixteenBitCountsKeepsTheList) {
    // Disjoint triangles strip into five indices each: 21000 triangles need 104998.
    std::vector<std::uint16_t> list;
    for (int t = 0; t < 21000; ++t)
        for (int k = 0; k < 3; ++k) list.push_back(static_cast<std::uint16_t>((3 * t + k) % 65536));
    std::vector<std::uint16_t> strip;
    EXPECT_FALSE(OptimizeIndices(16, list.data(), static_cast<int>(list.size()), strip));
    std::uint16_t* indices = new std::uint16_t[list.size()];
    std::copy(list.begin(), list.end(), indices);
    std::uint16_t* const before = indices;
    std::uint16_t count = static_cast<std::uint16_t>(list.size());
    EXPECT_FALSE(OptimizeIndices(indices, count));
    EXPECT_EQ(indices, before);
    EXPECT_EQ(count, list.size());
    delete[] indices;
}

}  // namespace
