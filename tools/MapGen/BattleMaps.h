// The battle maps the set-up screens offer, in their list order, with the two nations each map's
// own forces belong to: the player's (near start point 0) and the enemy's (near start point 1).
// The menus keep the full rows; the tools cannot link them, so this copy is checked against them.
#pragma once

#include <array>

namespace mapgen {

struct T_CatalogueMap {
    int number;        // the map's number
    int playerNation;  // 0..6, the side the quick battle gives the player
    int enemyNation;   // 0..6
};

constexpr int kCatalogueMapCount = 57;

inline constexpr std::array<T_CatalogueMap, kCatalogueMapCount> kCatalogueMaps = {{
    {0, 3, 0},   {1, 5, 4},   {2, 3, 5},   {3, 0, 4},   {4, 2, 3},   {5, 1, 2},   {6, 3, 0},   {7, 5, 2},
    {8, 3, 0},   {9, 3, 4},   {10, 0, 5},  {11, 2, 0},  {12, 0, 1},  {13, 5, 3},  {14, 3, 0},  {21, 0, 6},
    {22, 4, 1},  {23, 1, 3},  {24, 5, 0},  {30, 4, 3},  {31, 0, 3},  {35, 1, 0},  {36, 3, 0},  {50, 5, 3},
    {51, 4, 0},  {52, 3, 4},  {53, 2, 3},  {54, 5, 2},  {55, 0, 3},  {56, 0, 5},  {70, 2, 3},  {71, 5, 3},
    {80, 0, 1},  {81, 2, 0},  {100, 1, 4}, {101, 1, 3}, {102, 2, 0}, {103, 5, 3}, {104, 0, 5}, {105, 4, 3},
    {106, 2, 4}, {120, 0, 1}, {131, 6, 0}, {132, 1, 3}, {200, 3, 4}, {201, 4, 1}, {202, 1, 5}, {203, 5, 2},
    {204, 2, 0}, {205, 0, 3}, {40, 0, 3},  {41, 1, 5},  {42, 2, 4},  {43, 3, 5},  {44, 4, 0},  {45, 5, 3},
    {46, 6, 0},
}};

// The nations of a map that no catalogue row names (a test map, or one shipped for its own sake).
constexpr int kDefaultPlayerNation = 0;
constexpr int kDefaultEnemyNation = 3;

// The catalogue row of a map number, or null.
constexpr const T_CatalogueMap* FindCatalogueMap(int number) {
    for (const T_CatalogueMap& row : kCatalogueMaps)
        if (row.number == number) return &row;
    return nullptr;
}

}  // namespace mapgen
