// The unit type and AI resource names, both ways.
#include <gtest/gtest.h>

#include <string>

#include "Rts/UnitTypeNames.h"

namespace {

// Checks a two-way table between numbers and texts, for unit types and for AI resources, including
// what a failed lookup returns. Known entries must survive the trip in both directions, while
// unknown ones fall back to the null entry of their own table. The tables live in a singleton that
// can be released and is built again by the next GetInstance.
TEST(UnitTypeNamesTest, NamesAndNumbersBothWays) {
    const CRTSUnitTypeNames& names = CRTSUnitTypeNames::GetInstance();
    const struct {
        int number;
        const char* name;
    } cases[] = {
        {-1, "UNIT_TYPE_NULL"},
        {0, "UNIT_TYPE_INFANTRY_REGULAR"},
        {14, "UNIT_TYPE_INFANTRY_MORTAR"},
        {16, "UNIT_TYPE_VEHICLE_ANTIAIRCRAFT_STATIC"},
        {28, "UNIT_TIPO_AIRCRAFT_BOMBER_TACTICAL"},
        {29, "UNIT_TIPO_AIRCRAFT_BOMBER_LEVEL"},
        {37, "UNIT_TYPE_SHIP_TROOPSHIP"},
        {42, "UNIT_TYPE_BOMB_ATOMIC"},
    };
    // Both directions are asked for the same pair, so an entry present in one direction alone
    // fails.
    for (const auto& c : cases) {
        EXPECT_EQ(names.UnitTypeToText(c.number), c.name) << c.number;
        EXPECT_EQ(names.TextToUnitType(c.name), c.number) << c.name;
    }
    // From -1 to 42 there are 44 numbers; less the three gaps that leaves 41.
    EXPECT_EQ(names.GetUnitTypeNames().size(), 41u) << "-1 and 0..42 without 15, 38 and 39";
}

TEST(UnitTypeNamesTest, UnknownNumbersAndTextsGiveTheNullEntries) {
    const CRTSUnitTypeNames& names = CRTSUnitTypeNames::GetInstance();
    // Covers the gaps inside the range as well as numbers on either side of it.
    for (int number : {15, 38, 39, 43, -2, 1000}) EXPECT_EQ(names.UnitTypeToText(number), "UNIT_TYPE_NULL") << number;
    // Lookup needs the exact text: the level bomber is stored with UNIT_TIPO_, and lower case or a
    // trailing space also misses.
    for (const char* text : {"UNIT_TYPE_AIRCRAFT_BOMBER_LEVEL", "unit_type_infantry_regular", "", "UNIT_TYPE_INFANTRY_REGULAR "})
        EXPECT_EQ(names.TextToUnitType(text), -1) << text;
}

TEST(UnitTypeNamesTest, ResourcesBothWaysAndUnknownOnesGiveNoResource) {
    const CRTSUnitTypeNames& names = CRTSUnitTypeNames::GetInstance();
    const char* const resources[] = {"RTS_NO_RESOURCE", "RTS_TERRAIN_UNIT_AI_RESOURCE", "RTS_AIR_UNIT_AI_RESOURCE",
                                     "RTS_NAVAL_UNIT_AI_RESOURCE"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(names.AIResourceToText(i), resources[i]);
        EXPECT_EQ(names.TextToAIResource(resources[i]), i);
    }
    // Case matters here too; 0 is the index of RTS_NO_RESOURCE.
    EXPECT_EQ(names.TextToAIResource("rts_air_unit_ai_resource"), 0);
    EXPECT_EQ(names.AIResourceToText(4), "RTS_NO_RESOURCE");
    EXPECT_EQ(names.AIResourceToText(-1), "RTS_NO_RESOURCE");
}

// Calls GetInstance again after the release instead of keeping a reference, which would dangle.
TEST(UnitTypeNamesTest, ReleasedAndMadeAgainOnTheNextUse) {
    CRTSUnitTypeNames::GetInstance();
    EXPECT_TRUE(CRTSUnitTypeNames::IsCreated());
    CRTSUnitTypeNames::ReleaseInstance();
    EXPECT_FALSE(CRTSUnitTypeNames::IsCreated());
    EXPECT_EQ(CRTSUnitTypeNames::GetInstance().TextToUnitType("UNIT_TIPO_AIRCRAFT_BOMBER_LEVEL"), 29);
}

}  // namespace
