#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "Comun/SystemHelpers.h"
#include "Comun/Texto.h"
#include "Platform/Win32/Win32.h"

namespace {

// Moves the system's cursor display counter to value and answers it.
int SetCursorCounter(int value) {
    // ShowCursor answers the counter only after changing it by one, so this first call is also the
    // reading. From 0 to -3 the calls answer 1, 0, -1, -2, -3; steps of one cannot jump over
    // value, so at most one of the loops runs.
    int counter = ShowCursor(TRUE);
    while (counter < value) counter = ShowCursor(TRUE);
    while (counter > value) counter = ShowCursor(FALSE);
    return counter;
}

struct Probe {
    std::size_t limit;  // largest size that can be had
    bool nothing;       // not even an empty block
    int calls;
};

// Takes the place of the allocator in the search: context carries the Probe, which sets the answer
// and counts the trials. Size 0 succeeds unless nothing is set, which tells an empty block from no
// block at all.
bool ProbeAllocate(std::size_t size, void* context) {
    Probe* probe = static_cast<Probe*>(context);
    ++probe->calls;
    return !probe->nothing && size <= probe->limit;
}

}  // namespace

TEST(SystemHelpersTest, ShowMouseCursorStepsTheCounterPastZero) {
    struct Case {
        int start;
        bool show;
        int result;
    };
    // At least one step is made even when the cursor is already in the wanted state: showing from
    // 2 gives 3 and hiding from -2 gives -3. Otherwise the steps go on until the sign changes, so
    // showing from -3 stops at 0 and hiding from 2 stops at -1.
    const Case cases[] = {
        {-3, true, 0}, {2, true, 3}, {0, true, 1}, {-1, true, 0},
        {2, false, -1}, {-2, false, -3}, {0, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << (c.show ? " show" : " hide"));
        ASSERT_EQ(SetCursorCounter(c.start), c.start);
        EXPECT_EQ(ShowMouseCursor(c.show), c.result);
        // The calls made are the steps between the two counter values.
        EXPECT_EQ(ShowCursor(TRUE), c.result + 1);
    }
    SetCursorCounter(0);
}

TEST(SystemHelpersTest, LargestBlockSearch) {
    struct Case {
        std::size_t limit;
        bool nothing;
        int expected;
    };
    const Case cases[] = {
        {1000, false, 1000},
        {0, false, 0},
        {0, true, 0},                          // not even one byte
        {0x3FFFFFFF, false, 0x3FFFFFFF},
        {std::size_t{1} << 40, false, 0x3FFFFFFF},  // the search stops below 1 GiB
        {123456789, false, 123456789},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        Probe probe{c.limit, c.nothing, 0};
        EXPECT_EQ(GetMaxAllocationMemoryBlock(ProbeAllocate, &probe), c.expected);
        // The answers 0 to 0x3FFFFFFF are 2^30 values, so one trial of the largest size and 30
        // halvings fit in 31 calls, while a linear search would not.
        EXPECT_LE(probe.calls, 31);
        // Where the largest block is there, one trial finds it.
        if (c.limit >= 0x3FFFFFFF && !c.nothing) { EXPECT_EQ(probe.calls, 1); }
    }
    EXPECT_EQ(GetMaxAllocationMemoryBlock(nullptr, nullptr), 0);
}

// The real probe only reserves and frees blocks without touching them, so it is cheap.
TEST(SystemHelpersTest, LargestBlockOfTheHeapIsPositiveAndBelowOneGiB) {
    const int largest = GetMaxAllocationMemoryBlock();
    EXPECT_GT(largest, 0);
    EXPECT_LT(largest, 0x40000000);
}

TEST(SystemHelpersTest, TextConversionsInPlace) {
    // An array and not a pointer to a literal, because the conversion writes into it.
    char upper[] = "Tables\\units_2.xml";
    StrToUpper(upper);
    EXPECT_STREQ(upper, "TABLES\\UNITS_2.XML");
    std::string upperText = "abc XYZ 09";
    StrToUpper(upperText);
    EXPECT_EQ(upperText, "ABC XYZ 09");
    // There is nothing to compare for null; the call passes by returning.
    StrToUpper(static_cast<char*>(nullptr));

    char slashes[] = "Tables/Units//Units.xml";
    ConvertSlashes(slashes);
    EXPECT_STREQ(slashes, "Tables\\Units\\\\Units.xml");
    std::string slashText = "a/b\\c";
    ConvertSlashes(slashText);
    EXPECT_EQ(slashText, "a\\b\\c");
    ConvertSlashes(static_cast<char*>(nullptr));
}

TEST(SystemHelpersTest, ContainsDot) {
    struct Case {
        const char* text;
        bool dot;
    };
    const Case cases[] = {{"", false}, {"Units", false}, {"Units.xml", true}, {".", true}, {"a\\b.", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ContainsDot(c.text), c.dot);
        EXPECT_EQ(ContainsDot(std::string_view(c.text)), c.dot);
    }
    EXPECT_FALSE(ContainsDot(static_cast<const char*>(nullptr)));
}

TEST(SystemHelpersTest, FormatFixedNumber) {
    struct Case {
        float value;
        int integerDigits;
        int decimalDigits;
        char separator;
        const char* expected;
    };
    // The width counts the sign: -12.75 at four digits starts with -012, and -2.5 at two needs no
    // padding. The fraction is cut as a number of its own, so 3.999 at two decimals gives 99 and
    // nothing carries into the 3.
    const Case cases[] = {
        {12.345f, 3, 2, '.', "012.34"},
        {-2.5f, 2, 1, ',', "-2,5"},
        {-0.5f, 2, 1, ',', "00,5"},       // the sign comes only with the integer part
        {-12.75f, 4, 2, '.', "-012.75"},
        {3.999f, 1, 2, ':', "3:99"},      // truncated, not rounded
        {100.75f, 2, 3, '.', "100.750"},  // a wider number is not cut
        {7.0f, 0, 0, '.', "7.0"},         // no decimals still writes the truncated fraction
        {0.0f, 3, 3, '.', "000.000"},
        {-12.5f, -4, 1, '.', "-12 .5"},   // a negative width pads on the right
        {std::numeric_limits<float>::quiet_NaN(), 1, 1, '.', "-2147483648.-2147483648"},
        {3e9f, 1, 0, '.', "-2147483648.-2147483648"},  // out of the integer range
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(FormatFixedNumber(c.value, c.integerDigits, c.decimalDigits, c.separator), c.expected);
    }
}

TEST(SystemHelpersTest, FormatFixedNumberLimitsTheDigitCounts) {
    const std::string wideInteger = FormatFixedNumber(1.5f, 1000, 1, '.');
    // The width of 1000 is held at 150: 150 integer digits, the separator and one decimal make
    // 152.
    EXPECT_EQ(wideInteger.size(), 152u);
    EXPECT_EQ(wideInteger.substr(148), "01.5");
    EXPECT_EQ(FormatFixedNumber(1.5f, 1, 1000, '.').size(), 152u);
    // Only an upper limit is checked for negative counts; two fields of 150 and a separator, 301
    // characters, stay below it.
    EXPECT_LT(FormatFixedNumber(-1.5f, -1000, -1000, '.').size(), 312u);
    // Each result is a value of its own.
    const std::string first = FormatFixedNumber(1.25f, 1, 2, '.');
    const std::string second = FormatFixedNumber(2.5f, 1, 1, '.');
    EXPECT_EQ(first, "1.25");
    EXPECT_EQ(second, "2.5");
}

TEST(SystemHelpersTest, FormatNumberWithSeparators) {
    struct Case {
        float value;
        const char* group;
        const char* decimal;
        int decimals;
        const char* expected;
    };
    // Groups of three are counted from the right, and an empty group text leaves the digits
    // together. Without decimals the value is floored, so 999.9 gives 999. The exact ties 0.25 at
    // one decimal and 7.0625 at three are not rounded up, and the latter keeps its leading zero:
    // 062.
    const Case cases[] = {
        {123456.0f, ".", ",", 0, "123.456"},
        {12.0f, ".", ",", 0, "12"},
        {1000.0f, ".", ",", 0, "1.000"},
        {1234567.0f, ".", ",", 0, "1.234.567"},
        {999.9f, ".", ",", 0, "999"},
        {0.0f, ".", ",", 0, "0"},
        {100.0f, ".", ",", 0, "100"},
        {16777216.0f, " ", ",", 0, "16 777 216"},
        {1234.0f, "", ",", 0, "1234"},
        {-1234.0f, ".", ",", 0, "-1.234"},    // the sign is not a digit of the first group
        {-123.0f, ".", ",", 0, "-123"},
        {-0.25f, ".", ",", 0, "-1"},          // floor
        {-0.0f, ".", ",", 0, "0"},
        {1234.5f, ".", ",", 2, "1.234,50"},
        {0.25f, ".", ",", 1, "0,2"},
        {7.0625f, ".", ",", 3, "7,062"},
        {2.5f, ".", "&", 1, "2&5"},
        {std::numeric_limits<float>::infinity(), ".", ",", 0, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(FormatNumberWithSeparators(c.value, c.group, c.decimal, c.decimals), c.expected);
    }
}

class FormatDateTextTest : public testing::Test {
protected:
    void SetUp() override {
        const char table[] =
            "TXT99 = \"???\"\n"
            "TXT10600 = \"Enero\"\n"
            "TXT10601 = \"Febrero\"\n"
            "TXT10611 = \"Diciembre\"\n";
        CTexto::GetInstancePtr()->LoadBuffer(table, std::strlen(table), "dates");
    }
    // The instance is shared by the whole process, so the month names would otherwise stay for
    // later tests.
    void TearDown() override { CTexto::GetInstancePtr()->Clear(); }
};

TEST_F(FormatDateTextTest, DayMonthNameAndYearInFieldsOfFour) {
    struct Case {
        int day, month, year;
        const char* expected;
    };
    // Month 1 reads text 10600 and month 12 text 10611; month 13 leads to 10612, which the table
    // lacks, so text 99 appears. Day and year are padded to four characters, but 12345 is written
    // whole.
    const Case cases[] = {
        {7, 1, 1850, "   7 Enero 1850"},
        {28, 2, 1812, "  28 Febrero 1812"},
        {31, 12, 12345, "  31 Diciembre 12345"},
        {1, 13, 5, "   1 ???    5"},  // a month without a name takes the fallback text
        {1, -2147483647, 5, "   1 ???    5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(FormatDateText(c.day, c.month, c.year), c.expected);
    }
}
