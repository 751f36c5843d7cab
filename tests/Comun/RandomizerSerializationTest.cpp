// The generator's three words through its class description: as a root of its own, inside an
// owner's description, and through a serialized file.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Comun/Randomizer.h"
#include "Serialization/ArchiveTestSupport.h"
#include "Serialization/Serialization.h"
#include "Serialization/SerializedFile.h"
#include "TestSupport.h"

namespace {

// An owner of a generator, described the way battle units and AI models describe theirs.
struct GeneratorOwner : public CSerializable<GeneratorOwner> {
    int life = 0;
    CRandomizer generator{0, 0, 0};
    int morale = 0;
};

using archivetest::Read;
using archivetest::Write;
using bitstring::Code32;

std::vector<std::uint32_t> Draw(CRandomizer& generator, int count) {
    std::vector<std::uint32_t> values;
    for (int i = 0; i < count; ++i) values.push_back(generator.GetRandomInt(0, 0xFFFFFFFEu));
    return values;
}

}  // namespace

ZR_CLASS_DESCRIPTION(GeneratorOwner) {
    SetClassName("GeneratorOwner");
    AddMember(&GeneratorOwner::life);
    AddMember(&GeneratorOwner::generator);
    AddMember(&GeneratorOwner::morale);
}

namespace {

TEST(RandomizerSerialization, DescriptionIsOneMemberNamedCRandomizer) {
    CClassDescriptor<CRandomizer>* description = CClassDescriptor<CRandomizer>::GetInstancePtr();
    EXPECT_EQ(description->GetClassName(), "CRandomizer");
    EXPECT_EQ(description->GetTypeName(), "class CRandomizer");
    EXPECT_EQ(description->GetPartCount(), 1u);
    const CRandomizer generator(1, 2, 3);
    EXPECT_EQ(generator.GetClassDescription(), description);
}

TEST(RandomizerSerialization, ThreeWordsAreThreeFullCodesWithoutACount) {
    const CRandomizer generator(0x11223344u, 0xA5A5A5A5u, 0x00000080u);
    const BitStream stream = Write(generator);
    // No repeats: each word after the one-bit count 0, then the end marker.
    const std::string expected = "1" + Code32(0x11223344u) + "1" + Code32(0xA5A5A5A5u) + "1" + Code32(0x00000080u) +
                                 "1" + std::string(64, '1');
    EXPECT_EQ(bitstring::Bits(stream), expected);
}

TEST(RandomizerSerialization, RepeatedWordsFoldInTheArchive) {
    // a = 0 matches the archive's first slot and folds; the second 5 folds against the first.
    const CRandomizer generator(0, 5, 5);
    const std::string expected = "0100" + Code32(5) + "0100" + std::string(64, '1');
    EXPECT_EQ(bitstring::Bits(Write(generator)), expected);

    CRandomizer restored(7, 7, 7);
    ASSERT_TRUE(Read(Write(generator), restored));
    EXPECT_EQ(restored.GetA(), 0u);
    EXPECT_EQ(restored.GetB(), 5u);
    EXPECT_EQ(restored.GetC(), 5u);
}

TEST(RandomizerSerialization, ReadGeneratorContinuesTheSameSequence) {
    CRandomizer original(0x1234u, 0x5678u, 0x9ABCu);
    Draw(original, 37);
    const BitStream stream = Write(original);

    CRandomizer restored(1, 2, 3);
    ASSERT_TRUE(Read(stream, restored));
    EXPECT_EQ(Draw(restored, 200), Draw(original, 200));
}

TEST(RandomizerSerialization, OwnedGeneratorTravelsInsideItsOwner) {
    GeneratorOwner owner;
    owner.life = 77;
    owner.morale = -3;
    owner.generator.SetState(0xCAFEu, 0xBEEFu, 0xF00Du);
    Draw(owner.generator, 5);
    const BitStream stream = Write(owner);

    GeneratorOwner restored;
    ASSERT_TRUE(Read(stream, restored));
    EXPECT_EQ(restored.life, 77);
    EXPECT_EQ(restored.morale, -3);
    EXPECT_EQ(Draw(restored.generator, 50), Draw(owner.generator, 50));
}

TEST(RandomizerSerialization, FileRoundTripContinuesTheSequence) {
    testsupport::ScopedTempDir dir;
    CRandomizer original(0xDEADu, 0xBEEFu, 0x1u);
    Draw(original, 3);
    ASSERT_TRUE(SaveSerializedFile("generator.bin", original));
    // Frame, then one root of three 32-bit codes: 3 * 33 + 65 bits = 21 bytes of payload.
    EXPECT_EQ(testsupport::ReadFile("generator.bin").size(), 12u + kSerializedFileMagicLength + 21u);

    CRandomizer restored(9, 9, 9);
    ASSERT_EQ(LoadSerializedFile("generator.bin", restored, false), SERIALIZED_FILE_OK);
    EXPECT_EQ(Draw(restored, 100), Draw(original, 100));
}

TEST(RandomizerSerialization, TruncatedStreamFailsTheRun) {
    const CRandomizer original(0x11111111u, 0x22222222u, 0x33333333u);
    const BitStream full = Write(original);
    // Cut inside the third word.
    BitStream cut(full.GetData(), 10, false);
    CBitCoder coder(cut);
    CSerializer archive;
    CRandomizer restored(4, 5, 6);
    EXPECT_FALSE(archive.ReadObject(coder, restored));
}

}  // namespace
