// Who holds what: the home nation of every territory (seven blocs grown around their capitals,
// 39 minor nations, the seas to nation 46) and the owners at each start date after the
// annexations that lead up to it.
#pragma once

#include <array>
#include <cstdint>

#include "tools/WorldGen/ContentRandom.h"
#include "tools/WorldGen/ContentKeywords.h"
#include "tools/WorldGen/World.h"

namespace worldgen {

using T_Owners = std::array<int, kTerritoryCount + 1>;

constexpr int kMinBlocSize = 35;
constexpr int kMaxBlocSize = 55;
constexpr int kMinMinorSize = 2;
constexpr int kMaxMinorSize = 8;

// Home nations; the minor nations' first territories (their seats) go to *seats, -1 when a minor
// got no land.
T_Owners AssignHomeNations(const T_World& shape, CContentRandom& random, std::array<int, kNationCount>* seats);
// Owners at each start date, [0] being the home nations.
std::array<T_Owners, 4> OwnersByDate(const T_World& shape, const T_Owners& home);

// Angle between the centres of two territories (radians).
double CentreDistance(const T_World& shape, int a, int b);

}  // namespace worldgen
