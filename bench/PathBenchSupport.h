// What the battle path benchmarks share: two 1024 x 1024 battle maps made from a fixed seed, with
// the blocked frame of the game's preprocessing and its fill from the centre, so every free cell
// is 8-connected to the middle of the map, and the four trajectory corners on free ground.
//   open: free ground with scattered blocked rectangles (about 5 % of the playable area);
//   maze: rooms of 32 x 32 cells behind walls two cells thick, one gap of 8 cells in the wall
//         between rooms joined by a random spanning tree, plus a few extra gaps that make loops.
// The generator is a plain splitmix64, not a standard distribution, so the maps are the same with
// every standard library.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "Rts/MapCell.h"
#include "Rts/Mapa.h"

namespace pathbench {

constexpr int kMapSize = 1024;
constexpr int kBorder = C_Mapa::kDefaultBorderWidth;
// Playable cells: [kBorder, kPlayEnd); the frame's high sides are one cell narrower, as in the game.
constexpr int kPlayEnd = kMapSize - kBorder + 1;

// Where the game puts the four trajectory corners by default: 20 cells inside the block grid.
constexpr int kCornerLow = kBorder + 20;
constexpr int kCornerHigh = kBorder + (kMapSize - 2 * kBorder) / 40 * 40 - 20;

enum MapKind { kOpen = 0, kMaze = 1 };
inline const char* MapName(int kind) { return kind == kOpen ? "open" : "maze"; }

struct Random {
    std::uint64_t state;
    explicit Random(std::uint64_t seed) : state(seed) {}
    std::uint64_t Next() {
        std::uint64_t z = (state += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    // In [lo, hi].
    int Between(int lo, int hi) { return lo + static_cast<int>(Next() % static_cast<std::uint64_t>(hi - lo + 1)); }
};

inline void SetBlocked(C_Mapa& map, int x, int z, bool blocked) {
    T_MapCell* c = map.GetCell(x, z);
    if (!c) return;
    if (blocked)
        c->flags |= mapcell::kBlocked;
    else
        c->flags &= static_cast<std::uint16_t>(~mapcell::kBlocked);
}

inline void FillRect(C_Mapa& map, int x0, int z0, int x1, int z1, bool blocked) {
    for (int x = x0; x < x1; ++x)
        for (int z = z0; z < z1; ++z) SetBlocked(map, x, z, blocked);
}

inline void MakeOpen(C_Mapa& map, Random& random) {
    for (int k = 0; k < 500; ++k) {
        const int w = random.Between(2, 12), h = random.Between(2, 12);
        const int x = random.Between(kBorder, kPlayEnd - w), z = random.Between(kBorder, kPlayEnd - h);
        FillRect(map, x, z, x + w, z + h, true);
    }
}

inline void MakeMaze(C_Mapa& map, Random& random) {
    constexpr int kRoom = 32, kWall = 2, kGap = 8;
    const int rooms = (kPlayEnd - kBorder + kRoom - 1) / kRoom;
    const auto lo = [&](int i) { return kBorder + i * kRoom; };
    const auto hi = [&](int i) { return i == rooms - 1 ? kPlayEnd : lo(i + 1); };
    // The walls: the first kWall cells of every room but the first, along both axes.
    for (int i = 1; i < rooms; ++i) {
        FillRect(map, lo(i), kBorder, lo(i) + kWall, kPlayEnd, true);
        FillRect(map, kBorder, lo(i), kPlayEnd, lo(i) + kWall, true);
    }
    // A gap in the wall between room (i, j) and its neighbour along x (alongX) or along z.
    const auto open = [&](int i, int j, bool alongX) {
        const int from = lo(j) + kWall, to = hi(j) - kGap;
        const int at = random.Between(from, to);
        if (alongX)
            FillRect(map, lo(i + 1), at, lo(i + 1) + kWall, at + kGap, false);
        else
            FillRect(map, at, lo(i + 1), at + kGap, lo(i + 1) + kWall, false);
    };
    // Depth-first spanning tree over the rooms; a gap for every tree edge.
    std::vector<char> seen(static_cast<std::size_t>(rooms * rooms), 0);
    std::vector<int> stack{0};
    seen[0] = 1;
    while (!stack.empty()) {
        const int r = stack.back(), i = r / rooms, j = r % rooms;
        int next[4], n = 0;
        const int di[4] = {1, -1, 0, 0}, dj[4] = {0, 0, 1, -1};
        for (int d = 0; d < 4; ++d) {
            const int a = i + di[d], b = j + dj[d];
            if (a >= 0 && b >= 0 && a < rooms && b < rooms && !seen[static_cast<std::size_t>(a * rooms + b)])
                next[n++] = d;
        }
        if (n == 0) {
            stack.pop_back();
            continue;
        }
        const int d = next[random.Between(0, n - 1)];
        const int a = i + di[d], b = j + dj[d];
        if (di[d] != 0)
            open(std::min(i, a), j, true);
        else
            open(std::min(j, b), i, false);
        seen[static_cast<std::size_t>(a * rooms + b)] = 1;
        stack.push_back(a * rooms + b);
    }
    // A few loops.
    for (int k = 0; k < rooms * rooms / 20; ++k) {
        const int i = random.Between(0, rooms - 2), j = random.Between(0, rooms - 1);
        open(i, j, random.Between(0, 1) == 0);
    }
}

inline std::unique_ptr<C_Mapa> MakeMap(int kind) {
    auto map = std::make_unique<C_Mapa>();
    if (!map->CreateCellGrid(kMapSize, kMapSize)) {
        std::fprintf(stderr, "path benchmark: no %d x %d cell grid\n", kMapSize, kMapSize);
        std::exit(EXIT_FAILURE);
    }
    map->SetBorderWidth(kBorder);
    Random random(kind == kOpen ? 0x0be2a11ull : 0x3a2e5eedull);
    if (kind == kOpen)
        MakeOpen(*map, random);
    else
        MakeMaze(*map, random);
    // The game's frame, and the fill that blocks what the centre cannot reach.
    for (int x = 0; x < kMapSize; ++x)
        for (int z = 0; z < kMapSize; ++z)
            if (x < kBorder || z < kBorder || x >= kPlayEnd || z >= kPlayEnd) SetBlocked(*map, x, z, true);
    FillRect(*map, kMapSize / 2 - 3, kMapSize / 2 - 3, kMapSize / 2 + 4, kMapSize / 2 + 4, false);
    // The trajectories' corners stand on free ground: the corner check refuses a corner that has
    // to be moved to the nearest free cell.
    for (int x : {kCornerLow, kCornerHigh})
        for (int z : {kCornerLow, kCornerHigh}) FillRect(*map, x - 5, z - 5, x + 6, z + 6, false);
    map->RellenarHuecosTransitabilidad(kMapSize / 2, kMapSize / 2);
    // No search bits and no trajectory bits left from the making.
    for (int x = 0; x < kMapSize; ++x)
        for (int z = 0; z < kMapSize; ++z)
            map->GetCell(x, z)->flags &= static_cast<std::uint16_t>(~(mapcell::kSearchBits | mapcell::kRegionBits));
    return map;
}

// Built once for the whole run.
inline C_Mapa& TheMap(int kind) {
    static std::unique_ptr<C_Mapa> maps[2];
    if (!maps[kind]) maps[kind] = MakeMap(kind);
    return *maps[kind];
}

inline int BlockedPercent(const C_Mapa& map) {
    std::int64_t blocked = 0;
    for (int x = kBorder; x < kPlayEnd; ++x)
        for (int z = kBorder; z < kPlayEnd; ++z) blocked += map.GetCell(x, z)->IsBlocked() ? 1 : 0;
    return static_cast<int>(blocked * 100 / (static_cast<std::int64_t>(kPlayEnd - kBorder) * (kPlayEnd - kBorder)));
}

}  // namespace pathbench
