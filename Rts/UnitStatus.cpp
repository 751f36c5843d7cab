/*
 * Answers what a unit may do by looking up one cell of a constant table, with the state as row and
 * the permission as column. The singleton holds no data of its own, so its named questions in the
 * header all end in the same bounds-checked lookup.
 */
#include "Rts/UnitStatus.h"

namespace {

// clang-format off
constexpr std::array<T_UnitStatus::Row, T_UnitStatus::STATE_COUNT> kUnitStatusTable = {{
    //  map snap sold post move rot  atk  tgt  expl grp  sel
    {{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},  // 0
    {{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},  // 1
    {{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},  // 2
    {{1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 3
    {{1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 4
    {{0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 0}},  // 5
    {{0, 0, 1, 0, 0, 1, 1, 0, 0, 0, 0}},  // 6
    {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}},  // 7
    {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 8
    {{1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0}},  // 9
    {{1, 1, 1, 0, 0, 1, 1, 1, 1, 1, 1}},  // 10
    {{1, 1, 0, 0, 0, 1, 0, 1, 1, 0, 1}},  // 11
    {{1, 1, 0, 0, 0, 1, 0, 1, 1, 0, 1}},  // 12
    {{1, 1, 0, 0, 0, 1, 0, 1, 1, 0, 1}},  // 13
    {{0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}},  // 14
    {{0, 1, 0, 1, 0, 1, 0, 0, 0, 0, 0}},  // 15
    {{0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0}},  // 16
    {{1, 1, 0, 0, 1, 1, 0, 1, 1, 1, 1}},  // 17
    {{1, 1, 0, 0, 1, 1, 0, 1, 1, 1, 1}},  // 18
    {{0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}},  // 19
    {{0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}},  // 20
    {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 21
    {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 22
    {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 23
    {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 24
}};
// clang-format on

}  // namespace

T_UnitStatus::T_UnitStatus() = default;

T_UnitStatus::~T_UnitStatus() = default;

// For state 7, column 5 (ROTATION) gives true and column 4 (MOVE) false: such a unit may turn but
// not drive.
bool T_UnitStatus::GetFlag(int state, int column) const {
    // A state from bad data (or a unit not yet built) reads as allowing nothing.
    if (state < 0 || state >= STATE_COUNT || column < 0 || column >= COLUMN_COUNT) return false;
    // The array's own indexing checks nothing, so the range test above must come first.
    return kUnitStatusTable[static_cast<std::size_t>(state)][static_cast<std::size_t>(column)] != 0;
}

// The reference is to constant static data and stays valid whether or not the singleton exists.
const std::array<T_UnitStatus::Row, T_UnitStatus::STATE_COUNT>& T_UnitStatus::GetTable() { return kUnitStatusTable; }
