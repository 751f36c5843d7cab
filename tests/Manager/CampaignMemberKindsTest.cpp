// The coding of every kind of member the campaign classes save: the codes and largest codes each
// kind hands the archive, spelled as the bits a fresh archive writes, and how each kind reads back.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <deque>
#include <limits>
#include <list>
#include <string>
#include <utility>
#include <vector>

#include "Manager/MANArmy.h"
#include "Manager/MANUnit.h"
#include "Manager/TerritorySerialization.h"
#include "Manager/UnitSerialization.h"
#include "ArchiveSpelling.h"
#include "Serialization/ArchiveTestSupport.h"

namespace {

enum EKindsTestEnum : std::int32_t { KINDS_A = 0, KINDS_B = 7 };

// One member of each scalar kind, in this order.
class Scalars : public CSerializable<Scalars> {
public:
    int i = 0;
    unsigned int u = 0;
    unsigned long ul = 0;
    short s = 0;
    char c = 0;
    bool b = false;
    float f = 0.0f;
    EKindsTestEnum e = KINDS_A;
};

class Containers : public CSerializable<Containers> {
public:
    std::vector<int> ints;
    std::list<int> list;
    std::deque<MANArmyOrder> orders;
    std::string text;
    std::vector<bool> bits;
    int fixed[3] = {0, 0, 0};
    vector3<float> point{};
};

class OneInt : public CSerializable<OneInt> {
public:
    int value = 0;
};

class OneFloat : public CSerializable<OneFloat> {
public:
    float value = 0.0f;
};

// Two pointers to unit records: objects the archive writes once, after the root.
class TwoPointers : public CSerializable<TwoPointers> {
public:
    TV_MAN_Unit* first = nullptr;
    TV_MAN_Unit* second = nullptr;
};

}  // namespace

ZR_CLASS_DESCRIPTION(Scalars) {
    SetClassName("Scalars");
    AddMember(&Scalars::i);
    AddMember(&Scalars::u);
    AddMember(&Scalars::ul);
    AddMember(&Scalars::s);
    AddMember(&Scalars::c);
    AddMember(&Scalars::b);
    AddMember(&Scalars::f);
    AddMember(&Scalars::e);
}
ZR_CLASS_DESCRIPTION(Containers) {
    SetClassName("Containers");
    AddMember(&Containers::ints);
    AddMember(&Containers::list);
    AddMember(&Containers::orders);
    AddMember(&Containers::text);
    AddMember(&Containers::bits);
    AddMember(&Containers::fixed);
    AddMember(&Containers::point);
}
ZR_CLASS_DESCRIPTION(OneInt) {
    SetClassName("OneInt");
    AddMember(&OneInt::value);
}
ZR_CLASS_DESCRIPTION(OneFloat) {
    SetClassName("OneFloat");
    AddMember(&OneFloat::value);
}
ZR_CLASS_DESCRIPTION(TwoPointers) {
    SetClassName("TwoPointers");
    AddMember(&TwoPointers::first);
    AddMember(&TwoPointers::second);
}

namespace {

using bitstring::Code32;
using archivespell::FloatBits;
using archivespell::FloatCode;
using archivespell::Int;
using archivespell::kFull;
using archivespell::Spell;
using archivespell::Values;

TEST(CampaignMemberKindsTest, IntegersAreTheirBitsWithTheTopBitFlipped) {
    struct Case {
        int value;
        std::uint32_t code;
    };
    const Case cases[] = {{-1, 0x7FFFFFFFu},
                          {0, 0x80000000u},
                          {5, 0x80000005u},
                          {std::numeric_limits<int>::min(), 0u},
                          {std::numeric_limits<int>::max(), 0xFFFFFFFFu}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        OneInt root;
        root.value = c.value;
        const std::string bits = archivetest::WriteBits(root);
        EXPECT_EQ(bits, Spell({{c.code, kFull}}));
        // By hand: the repeat count 0 is one bit, a 32-bit code its bytes low first. A code of 0
        // equals the start of the history and only counts a repeat.
        if (c.code != 0) { EXPECT_EQ(bits, "1" + Code32(c.code) + archivetest::EndMarker()); }
        OneInt back;
        back.value = 77;
        ASSERT_TRUE(archivetest::Read(archivetest::Write(root), back));
        EXPECT_EQ(back.value, c.value);
    }
}

TEST(CampaignMemberKindsTest, ScalarsTakeTheDefaultQuantizerOfTheirType) {
    Scalars root;
    root.i = -2;
    root.u = 0xDEADBEEFu;
    root.ul = 12345;
    root.s = -300;
    root.c = 'A';
    root.b = true;
    root.f = -2.5f;
    root.e = KINDS_B;
    const Values values = {{0x7FFFFFFEu, kFull},
                           {0xDEADBEEFu, kFull},
                           {12345u, kFull},
                           {static_cast<std::uint32_t>(-300 + 32768), 65535u},
                           {static_cast<std::uint32_t>('A' + 128), 255u},
                           {1u, 1u},
                           {FloatCode(-2.5f), kFull},
                           {7u, kFull}};
    EXPECT_EQ(archivetest::WriteBits(root), Spell(values));
    // Spelled by hand for the first two: the count 0 is one bit, a 32-bit code its bytes low first.
    EXPECT_EQ(archivetest::WriteBits(root).substr(0, 66), "1" + Code32(0x7FFFFFFEu) + "1" + Code32(0xDEADBEEFu));

    Scalars back;
    ASSERT_TRUE(archivetest::Read(archivetest::Write(root), back));
    EXPECT_EQ(back.i, -2);
    EXPECT_EQ(back.u, 0xDEADBEEFu);
    EXPECT_EQ(back.ul, 12345u);
    EXPECT_EQ(back.s, -300);
    EXPECT_EQ(back.c, 'A');
    EXPECT_TRUE(back.b);
    EXPECT_EQ(back.f, -2.5f);
    EXPECT_EQ(back.e, KINDS_B);
}

TEST(CampaignMemberKindsTest, FloatsComeBackBitForBitExceptNegativeZero) {
    const float cases[] = {1.0f,
                           -1.0f,
                           0.1f,
                           -123456.789f,
                           std::numeric_limits<float>::denorm_min(),
                           std::numeric_limits<float>::max(),
                           std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity(),
                           0.0f,
                           -0.0f};
    for (float value : cases) {
        SCOPED_TRACE(value);
        OneFloat root;
        root.value = value;
        EXPECT_EQ(archivetest::WriteBits(root), Spell({{FloatCode(value), kFull}}));
        OneFloat back;
        back.value = 9.0f;
        ASSERT_TRUE(archivetest::Read(archivetest::Write(root), back));
        // -0.0 comes back as +0.0; everything else with every bit.
        EXPECT_EQ(FloatBits(back.value), value == 0.0f ? 0u : FloatBits(value));
    }
    EXPECT_EQ(FloatCode(1.0f), 0x7F000001u);
}

TEST(CampaignMemberKindsTest, ContainersWriteTheirCountThenTheirElements) {
    Containers root;
    root.ints = {3, -1};
    root.list = {9};
    root.orders = {MANArmyOrder{1, 2, 30}};
    root.text = "Ab";
    root.bits = {true, false, true};
    root.fixed[0] = 4;
    root.fixed[2] = -4;
    root.point = {1.0f, 0.0f, -0.5f};
    const Values values = {{2, kFull}, Int(3), Int(-1),                          // vector
                           {1, kFull}, Int(9),                                   // list
                           {1, kFull}, Int(1), Int(2), Int(30),                  // deque of records, inline
                           {2, kFull}, {'A' + 128, 255}, {'b' + 128, 255},      // string: characters
                           {3, kFull}, {1, 1}, {0, 1}, {1, 1},                   // bit vector: booleans
                           Int(4), Int(0), Int(-4),                              // fixed array: no count
                           {FloatCode(1.0f), kFull}, {0, kFull}, {FloatCode(-0.5f), kFull}};
    EXPECT_EQ(archivetest::WriteBits(root), Spell(values));

    Containers back;
    ASSERT_TRUE(archivetest::Read(archivetest::Write(root), back));
    EXPECT_EQ(back.ints, root.ints);
    EXPECT_EQ(back.list, root.list);
    EXPECT_EQ(back.orders, root.orders);
    EXPECT_EQ(back.text, "Ab");
    EXPECT_EQ(back.bits, root.bits);
    EXPECT_EQ(back.fixed[2], -4);
    EXPECT_EQ(back.point.z, -0.5f);
}

TEST(CampaignMemberKindsTest, ReadingACountResizesTheContainer) {
    struct Case {
        std::vector<int> saved;
        std::vector<int> before;
    };
    const Case cases[] = {{{}, {1, 2, 3}}, {{7}, {1, 2, 3}}, {{7, 8, 9, 10}, {1}}, {{5, 6}, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved.size() * 10 + c.before.size());
        Containers root;
        root.ints = c.saved;
        if (c.saved.empty()) {
            // Five counts 0, the fixed array's three ints, the point's three floats.
            const std::pair<std::uint32_t, std::uint32_t> zero{0, kFull}, intZero{0x80000000u, kFull};
            EXPECT_EQ(archivetest::WriteBits(root),
                      Spell({zero, zero, zero, zero, zero, intZero, intZero, intZero, zero, zero, zero}));
        }
        Containers back;
        back.ints = c.before;
        ASSERT_TRUE(archivetest::Read(archivetest::Write(root), back));
        EXPECT_EQ(back.ints, c.saved);
    }
}

TEST(CampaignMemberKindsTest, PointersAreCodedAgainstTheTableSize) {
    TV_MAN_Unit shared;
    shared.petroleumConsumption = 3;
    TwoPointers root;
    root.first = &shared;
    root.second = &shared;
    // The root is entry 1: the first object is new with code 2 of 2, its second reference its
    // index 2 with the grown table's size 3; its body follows the root once.
    const Values values = {{2, 2}, {2, 3}, {FloatCode(0.0f), kFull}, {FloatCode(100.0f), kFull},
                           {FloatCode(100.0f), kFull}, Int(3), {0, kFull}};
    EXPECT_EQ(archivetest::WriteBits(root), Spell(values));
    // By hand: count 0, the new object's code 2 in 2 bits; the back-reference repeats the code.
    EXPECT_EQ(archivetest::WriteBits(root).substr(0, 7), "1" "10" "0101");

    TwoPointers nulls;
    EXPECT_EQ(archivetest::WriteBits(nulls), Spell({{0, 2}, {0, 2}}));

    // Reading fills the objects the slots already point to; a null slot meeting a new object
    // stops the read.
    TV_MAN_Unit target;
    TwoPointers back;
    back.first = &target;
    ASSERT_TRUE(archivetest::Read(archivetest::Write(root), back));
    EXPECT_EQ(back.first, &target);
    EXPECT_EQ(back.second, &target);
    EXPECT_EQ(target.petroleumConsumption, 3);
    TwoPointers empty;
    EXPECT_FALSE(archivetest::Read(archivetest::Write(root), empty));
}

TEST(CampaignMemberKindsTest, TheUnitRecordsFifthMemberIsAZeroEnumeration) {
    TV_MAN_Unit record;
    EXPECT_EQ(record.unitType, MANUnitType{});
    record.petroleumConsumption = -1;
    const Values values = {{0, kFull}, {FloatCode(100.0f), kFull}, {FloatCode(100.0f), kFull},
                           {0x7FFFFFFFu, kFull}, {0, kFull}};
    EXPECT_EQ(archivetest::WriteBits(record), Spell(values));
}

}  // namespace
