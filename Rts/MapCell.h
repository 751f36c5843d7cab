// One cell of the battle map: its flag word, the ground height stored when the grid was built,
// and the battle objects standing on it.
#pragma once

#include <cstdint>
#include <vector>

class CRTSBaseObject;

namespace mapcell {
constexpr std::uint16_t kBlocked = 0x0001;
constexpr std::uint16_t kEmpty = 0x0002;
constexpr std::uint16_t kUnit = 0x0004;
constexpr std::uint16_t kScenario = 0x0008;  // a scenario object or a mine
constexpr std::uint16_t kBridge = 0x0010;
constexpr std::uint16_t kTrench = 0x0020;
constexpr std::uint16_t kMine = 0x0040;
constexpr std::uint16_t kUnderWater = 0x0080;
constexpr std::uint16_t kQueued = 0x0800;
constexpr std::uint16_t kSeed = 0x1000;
constexpr std::uint16_t kSearch = 0x2000;
constexpr std::uint16_t kSearchBits = kQueued | kSeed | kSearch;
constexpr std::uint16_t kRegionLow = 0x4000;
constexpr std::uint16_t kRegionHigh = 0x8000;
constexpr std::uint16_t kRegionBits = kRegionLow | kRegionHigh;
// A fresh cell: empty and not reached by any fill.
constexpr std::uint16_t kFresh = kEmpty | kRegionHigh;
}  // namespace mapcell

struct T_MapCell {
    std::uint16_t flags = mapcell::kFresh;
    // Ground height at the cell centre in units of the field's height scale (0.02). Unsigned:
    // the field's heights reach 1000 units, 50000 steps.
    std::uint16_t height = 0;
    std::vector<CRTSBaseObject*> objects;

    bool Has(std::uint16_t mask) const { return (flags & mask) != 0; }
    bool IsBlocked() const { return Has(mapcell::kBlocked); }
};
