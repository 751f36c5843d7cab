// The keyword tables the campaign tables are written with: nations, raw materials, technologies,
// building kinds, environments, orographies, unit classes. The generator writes them and the
// validator knows nothing else.
#pragma once

#include <array>
#include <string_view>

#include "tools/WorldGen/World.h"

namespace worldgen {

constexpr int kNationCount = 47;
constexpr int kPlayableCount = 7;
constexpr int kNobody = 46;        // the owner of every sea
constexpr int kIndependent = 27;
constexpr int kRawCount = 15;
constexpr int kPetroleum = 9;
constexpr int kManganese = 10;
constexpr int kTechCount = 41;
constexpr int kBuildingKinds = 30;
constexpr int kDocks = 10;
// Building kinds, raw materials and technologies the unit table names.
constexpr int kRocketWorks = 7, kNuclearWorks = 8, kIntelligence = 14;
constexpr int kUranium = 3;
constexpr int kTechSonar = 3, kTechRockets = 24, kTechJet = 32, kTechAtomicBomb = 40;
constexpr int kFirstBuildingId = 250;

extern const std::array<const char*, kNationCount> kNationKeywords;
// The colour words in the order the colour table lists them.
extern const std::array<const char*, kNationCount> kColourNationWords;
extern const std::array<const char*, kRawCount> kRawKeywords;
extern const std::array<const char*, kTechCount> kTechKeywords;
// Kind 10 is "docks" in the territory and unit tables and "dock" in the building tables.
extern const std::array<const char*, kBuildingKinds> kBuildingKeywords;
extern const std::array<const char*, 17> kEnvironmentKeywords;
extern const std::array<const char*, 6> kOrographyKeywords;
extern const std::array<const char*, 5> kUnitClassKeywords;

// The keyword of a building kind as the building tables spell it.
const char* BuildingKeywordForBuildingTable(int kind);
// Index of text in the table, -1 when absent.
template <std::size_t N>
int FindKeyword(const std::array<const char*, N>& table, std::string_view text) {
    for (std::size_t i = 0; i < N; ++i) {
        if (text == table[i]) return static_cast<int>(i);
    }
    return -1;
}

// Each playable nation's capital territory and its capital environment.
constexpr std::array<int, kPlayableCount> kCapitalTerritory = {5, 113, 17, 92, 24, 34, 47};
constexpr std::array<int, kPlayableCount> kCapitalEnvironment = {10, 11, 12, 13, 14, 15, 16};

}  // namespace worldgen
