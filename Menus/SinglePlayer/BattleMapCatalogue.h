// The battle maps the set-up screens offer, in list order: each map's number, its running number
// in its region, its name and description texts and the two nations that fight on it.
#pragma once

#include <array>
#include <cstdint>

namespace GameMenu {

struct TBattleMapEntry {
    std::int32_t mapId;         // battle map number: the map's data and its preview picture
    std::int32_t number;        // running number inside the region; 0: the map has its own name
    std::int32_t nameTextId;    // region or map name, shown on the list button
    std::int32_t detailTextId;  // the description's second line
    std::int32_t playerNation;  // the player's nation 0..6 (BANDO when the map is chosen)
    std::int32_t enemyNation;   // the opponent's nation 0..6
};

constexpr int kBattleMapCount = 57;

// Region name texts.
constexpr int kRegionEurope = 11687;
constexpr int kRegionAfrica = 11698;
constexpr int kRegionPacific = 11688;
constexpr int kRegionEast = 11696;

inline constexpr std::array<TBattleMapEntry, kBattleMapCount> kBattleMaps = {{
    {0, 1, 11687, 11671, 3, 0},    {1, 2, 11687, 11672, 5, 4},    {2, 3, 11687, 11672, 3, 5},
    {3, 4, 11687, 11671, 0, 4},    {4, 5, 11687, 11672, 2, 3},    {5, 6, 11687, 11672, 1, 2},
    {6, 7, 11687, 11672, 3, 0},    {7, 8, 11687, 11672, 5, 2},    {8, 9, 11687, 11672, 3, 0},
    {9, 10, 11687, 11671, 3, 4},   {10, 11, 11687, 11671, 0, 5},  {11, 12, 11687, 11671, 2, 0},
    {12, 13, 11687, 11671, 0, 1},  {13, 14, 11687, 11671, 5, 3},  {14, 15, 11687, 11672, 3, 0},
    {21, 16, 11687, 11671, 0, 6},  {22, 17, 11687, 11672, 4, 1},  {23, 18, 11687, 11675, 1, 3},
    {24, 19, 11687, 11671, 5, 0},  {30, 20, 11687, 11671, 4, 3},  {31, 21, 11687, 11671, 0, 3},
    {35, 22, 11687, 11671, 1, 0},  {36, 23, 11687, 11671, 3, 0},
    {50, 1, 11698, 11673, 5, 3},   {51, 2, 11698, 11672, 4, 0},   {52, 3, 11698, 11671, 3, 4},
    {53, 4, 11698, 11671, 2, 3},   {54, 5, 11698, 11671, 5, 2},   {55, 6, 11698, 11674, 0, 3},
    {56, 7, 11698, 11672, 0, 5},   {70, 8, 11698, 11675, 2, 3},   {71, 9, 11698, 11671, 5, 3},
    {80, 10, 11698, 11672, 0, 1},  {81, 11, 11698, 11671, 2, 0},
    {100, 1, 11688, 11672, 1, 4},  {101, 2, 11688, 11675, 1, 3},  {102, 3, 11688, 11671, 2, 0},
    {103, 4, 11688, 11675, 5, 3},  {104, 5, 11688, 11672, 0, 5},  {105, 6, 11688, 11674, 4, 3},
    {106, 7, 11688, 11672, 2, 4},  {120, 8, 11688, 11675, 0, 1},  {131, 9, 11688, 11672, 6, 0},
    {132, 10, 11688, 11671, 1, 3},
    {200, 1, 11696, 11671, 3, 4},  {201, 2, 11696, 11673, 4, 1},  {202, 3, 11696, 11674, 1, 5},
    {203, 4, 11696, 11671, 5, 2},  {204, 5, 11696, 11671, 2, 0},  {205, 6, 11696, 11671, 0, 3},
    {40, 0, 11689, 11672, 0, 3},   {41, 0, 11690, 11672, 1, 5},   {42, 0, 11691, 11672, 2, 4},
    {43, 0, 11692, 11672, 3, 5},   {44, 0, 11693, 11672, 4, 0},   {45, 0, 11694, 11672, 5, 3},
    {46, 0, 11695, 11672, 6, 0},
}};

// The catalogue row of a map number, or null.
const TBattleMapEntry* FindBattleMap(int mapId);

}  // namespace GameMenu
