// The unit status table: its 25 x 11 flags and the callers that ask it.
#include <gtest/gtest.h>

#include <string>

#include "Rts/Selection.h"
#include "Rts/UnitStatus.h"

namespace {

// The whole table, a row of eleven flags per state.
const char* const kUnitStatusGolden[T_UnitStatus::STATE_COUNT] = {
    "11111111111", "11111111111", "11111111111", "11000000000", "11000000000",
    "00110010000", "00100110000", "10000100000", "00000000000", "10010100000",
    "11100111111", "11000101101", "11000101101", "11000101101", "00000100000",
    "01010100000", "00010100000", "11001101111", "11001101111", "00000100000",
    "00000100000", "00000000000", "00000000000", "00000000000", "00000000000",
};

// Builds the row through GetFlag, column 0 first, so that a mismatch prints as two readable
// strings of eleven digits.
std::string UnitStatusRowText(int state) {
    const T_UnitStatus* status = T_UnitStatus::GetInstancePtr();
    std::string row;
    for (int column = 0; column < T_UnitStatus::COLUMN_COUNT; ++column)
        row += status->GetFlag(state, column) ? '1' : '0';
    return row;
}

// Compares whole rows, so one changed flag names its state and shows the neighbouring columns with
// it.
TEST(UnitStatusTest, EveryStateHasItsGoldenRow) {
    for (int state = 0; state < T_UnitStatus::STATE_COUNT; ++state)
        EXPECT_EQ(UnitStatusRowText(state), kUnitStatusGolden[state]) << "state " << state;
}

// Ties the named readers to column numbers: the array lists them in column order, so entry n must
// equal digit n of the row. State 3, "11000000000", makes IsOnMap and IsGroundSnap true and the
// other nine false.
TEST(UnitStatusTest, NamedReadersReadTheirColumns) {
    const T_UnitStatus* status = T_UnitStatus::GetInstancePtr();
    for (int state = 0; state < T_UnitStatus::STATE_COUNT; ++state) {
        const std::string row = kUnitStatusGolden[state];
        const bool readers[T_UnitStatus::COLUMN_COUNT] = {
            status->IsOnMap(state),          status->IsGroundSnap(state),           status->IsSoldierControl(state),
            status->IsPostureChange(state),  status->IsMoveActivated(state),        status->IsRotationActivated(state),
            status->IsAttackActivated(state), status->IsEnemyTargetActivated(state), status->IsExplosionActivated(state),
            status->IsSelectionGroupActivated(state), status->IsSelectActivated(state),
        };
        for (int column = 0; column < T_UnitStatus::COLUMN_COUNT; ++column)
            EXPECT_EQ(readers[column], row[static_cast<std::size_t>(column)] == '1') << state << "/" << column;
    }
}

// Checks the rows with a special meaning by name, then the bounds of both indexes.
TEST(UnitStatusTest, AboardAndUnbuiltStatesAllowNothingAndOutsideStatesReadFalse) {
    EXPECT_EQ(UnitStatusRowText(T_UnitStatus::ABOARD), "00000000000");
    // Runs from CONSTRUCTED to the last state, so a state added at the end of the table is
    // expected to allow nothing as well.
    for (int state = T_UnitStatus::CONSTRUCTED; state < T_UnitStatus::STATE_COUNT; ++state)
        EXPECT_EQ(UnitStatusRowText(state), "00000000000") << state;
    EXPECT_EQ(UnitStatusRowText(T_UnitStatus::RETREAT_2), "11111111111");
    const T_UnitStatus* status = T_UnitStatus::GetInstancePtr();
    // One below the first state, one past the last (24) and one far outside: each column must
    // answer false without reading beyond the table.
    for (int state : {-1, 25, 1000})
        for (int column = 0; column < T_UnitStatus::COLUMN_COUNT; ++column)
            EXPECT_FALSE(status->GetFlag(state, column)) << state;
    // State 0 has every flag set, so a false here can come from the column check alone.
    EXPECT_FALSE(status->GetFlag(0, -1));
    EXPECT_FALSE(status->GetFlag(0, T_UnitStatus::COLUMN_COUNT));
    EXPECT_EQ(T_UnitStatus::GetInstancePtr(), status) << "one instance";
}

// The range runs one step past both ends, from -1 to 25, so the free function must also agree on
// states outside the table. State 10 has digit 9 set and gives true; state 9 has it clear and
// gives false.
TEST(UnitStatusTest, TheSelectionAsksTheSelectionGroupColumn) {
    for (int state = -1; state <= T_UnitStatus::STATE_COUNT; ++state)
        EXPECT_EQ(GetUnitStateFlag0(state), T_UnitStatus::GetInstancePtr()->IsSelectionGroupActivated(state)) << state;
}

}  // namespace
