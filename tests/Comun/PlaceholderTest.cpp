/*
 * Checks that FormatFixedNumber cuts 12.345 to 012.34 instead of rounding up.
 */
#include <gtest/gtest.h>

#include "Comun/TextFormat.h"

TEST(TextFormatTest, FixedNumberTruncatesAndPads) {
    EXPECT_EQ(FormatFixedNumber(12.345f, 3, 2, '.'), "012.34");
    EXPECT_EQ(FormatFixedNumber(-2.5f, 2, 1, ','), "-2,5");
}
