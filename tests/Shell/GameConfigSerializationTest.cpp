// The game set-up record through its class description "GameConfig": the stored members in their
// order, byte for byte, and back; the fields that are not stored stay as the reader had them.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "Serialization/Serialization.h"
#include "Serialization/SerializedFile.h"
#include "Config/Config.h"
#include "Config/GameConfig.h"
#include "ReferenceArchive.h"
#include "TestSupport.h"

namespace {

// --- an encoder written from the archive's layout -------------------------------------------

using testsupport::PutEliasDelta;
using testsupport::PutField;
using testsupport::ReferenceArchive;

// Spells the used bits as '0' and '1' characters, the highest bit of each byte first. Bit i lies
// in byte i >> 3 under the mask 0x80 >> (i & 7), so bit 10 is byte 1, mask 0x20. The loop ends at
// the used bit count, which keeps the padding of a part-filled last byte out of the comparisons.
std::string BitsOf(const BitStream& stream) {
    std::string out;
    for (std::uint32_t i = 0; i < stream.GetNumberOfBitsUsed(); ++i)
        out += (stream.GetData()[i >> 3] & (0x80 >> (i & 7))) ? '1' : '0';
    return out;
}

// A failed write is reported here but does not stop the test: the bits written so far are still
// returned and compared by the caller.
template <class T>
std::string WriteBits(const T& root) {
    BitStream stream;
    CBitCoder coder(stream);
    CSerializer archive;
    EXPECT_TRUE(archive.WriteObject(coder, root));
    return BitsOf(stream);
}

// Reverses BitsOf: packs the characters back into bytes and reads an object from them. The byte
// count is rounded up, so 9 bits take 2 bytes, and the spare low bits stay 0. The stream is given
// a size in bytes, so up to seven such padding bits follow the record.
template <class T>
bool Read(const std::string& bits, T& root) {
    std::vector<unsigned char> bytes((bits.size() + 7) / 8, 0);
    for (std::size_t i = 0; i < bits.size(); ++i)
        if (bits[i] == '1') bytes[i / 8] = static_cast<unsigned char>(bytes[i / 8] | (0x80 >> (i % 8)));
    BitStream stream(bytes.data(), static_cast<std::uint32_t>(bytes.size()), false);
    CBitCoder coder(stream);
    CSerializer archive;
    return archive.ReadObject(coder, root);
}

// Every stored member away from its default, no two neighbours alike.
void FillStored(GameConfig& c) {
    c.BANDO = 5;
    // Mixes signs and sizes; 2000000000 still fits a signed 32-bit integer. The list has three
    // entries and secondIdList one, so reading one in place of the other would show.
    c.firstIdList = {3, -7, 2000000000};
    c.SPECTATOR_MODE = true;
    c.HISTORIC_RIGOR = 3;
    c.FOG_OF_WAR = false;
    c.USE_OF_OIL = true;
    c.USE_OF_RAW = false;
    c.USE_OF_AFFINITY = false;
    c.USE_OF_MORAL = true;
    c.TRADING_OF_TECH = false;
    c.ISOLATED_TERRITORIES = false;
    c.FAST_UNIT_MOVEMENT = -1;
    c.secondIdList = {42};
    c.ID_MAPA = 150;
    c.LIGHTING_TYPE = 2;
    c.ACTIVE_LIFE = false;
    c.ACTIVE_FUEL = true;
    c.ACTIVE_AMMO = false;
    c.ACTIVE_MORAL = true;
    c.ACTIVE_MINES = false;
    c.ACTIVE_WEATHER = false;
    // Exactly representable as a float, so it can be compared with EXPECT_EQ after a round trip.
    c.NUMBER_OF_UNITS = 2.0f;
    c.AUTO_ARMIES = true;
    c.AUTO_BUILDINGS = false;
    c.AUTO_RESEARCH = true;
    c.AUTO_TAX = true;
}

// The fields that saved games do not carry.
void FillUnstored(GameConfig& c, int salt) {
    // The salt tells two records apart: 1 gives setupLevel 11, battleSetupFlag false and
    // MAP_ROTATION true, while 2 gives 12, true and false. Records that are compared need salts of
    // opposite parity, such as 1 and 2 or 3 and 4; otherwise the two flags would match and an
    // overwritten one would go unnoticed.
    c.setupLevel = 10 + salt;
    c.countdown = 20 + salt;
    c.setupText = "set-up " + std::to_string(salt);
    c.setupValueA = 30 + salt;
    c.setupValueB = 40 + salt;
    c.battleSetupFlag = salt % 2 == 0;
    c.battleSetupSource = 50 + salt;
    c.MAP_ROTATION = salt % 2 == 1;
}

// The stored members in the order the layout lists them.
std::string ExpectedBits(const GameConfig& c) {
    // Built by hand from single values, without the class description, so that a member missing or
    // misplaced there shows as a difference. A change to the stored members has to be repeated
    // here, in FillStored, in ExpectStoredEqual and in the expected member count.
    ReferenceArchive a;
    a.Int(c.BANDO);
    a.IntList(c.firstIdList);
    a.Bool(c.SPECTATOR_MODE);
    a.Int(c.HISTORIC_RIGOR);
    for (bool rule : {c.FOG_OF_WAR, c.USE_OF_OIL, c.USE_OF_RAW, c.USE_OF_AFFINITY, c.USE_OF_MORAL, c.TRADING_OF_TECH,
                      c.ISOLATED_TERRITORIES})
        a.Bool(rule);
    a.Int(c.FAST_UNIT_MOVEMENT);
    a.IntList(c.secondIdList);
    a.Int(c.ID_MAPA);
    a.Int(c.LIGHTING_TYPE);
    for (bool rule : {c.ACTIVE_LIFE, c.ACTIVE_FUEL, c.ACTIVE_AMMO, c.ACTIVE_MORAL, c.ACTIVE_MINES, c.ACTIVE_WEATHER})
        a.Bool(rule);
    a.Float(c.NUMBER_OF_UNITS);
    for (bool automation : {c.AUTO_ARMIES, c.AUTO_BUILDINGS, c.AUTO_RESEARCH, c.AUTO_TAX}) a.Bool(automation);
    return a.Finish();
}

// Compares member by member, so a failure names the field that differs. A C_Config can be passed
// as well, and then only its GameConfig part is looked at.
void ExpectStoredEqual(const GameConfig& a, const GameConfig& b) {
    EXPECT_EQ(a.BANDO, b.BANDO);
    EXPECT_EQ(a.firstIdList, b.firstIdList);
    EXPECT_EQ(a.SPECTATOR_MODE, b.SPECTATOR_MODE);
    EXPECT_EQ(a.HISTORIC_RIGOR, b.HISTORIC_RIGOR);
    EXPECT_EQ(a.FOG_OF_WAR, b.FOG_OF_WAR);
    EXPECT_EQ(a.USE_OF_OIL, b.USE_OF_OIL);
    EXPECT_EQ(a.USE_OF_RAW, b.USE_OF_RAW);
    EXPECT_EQ(a.USE_OF_AFFINITY, b.USE_OF_AFFINITY);
    EXPECT_EQ(a.USE_OF_MORAL, b.USE_OF_MORAL);
    EXPECT_EQ(a.TRADING_OF_TECH, b.TRADING_OF_TECH);
    EXPECT_EQ(a.ISOLATED_TERRITORIES, b.ISOLATED_TERRITORIES);
    EXPECT_EQ(a.FAST_UNIT_MOVEMENT, b.FAST_UNIT_MOVEMENT);
    EXPECT_EQ(a.secondIdList, b.secondIdList);
    EXPECT_EQ(a.ID_MAPA, b.ID_MAPA);
    EXPECT_EQ(a.LIGHTING_TYPE, b.LIGHTING_TYPE);
    EXPECT_EQ(a.ACTIVE_LIFE, b.ACTIVE_LIFE);
    EXPECT_EQ(a.ACTIVE_FUEL, b.ACTIVE_FUEL);
    EXPECT_EQ(a.ACTIVE_AMMO, b.ACTIVE_AMMO);
    EXPECT_EQ(a.ACTIVE_MORAL, b.ACTIVE_MORAL);
    EXPECT_EQ(a.ACTIVE_MINES, b.ACTIVE_MINES);
    EXPECT_EQ(a.ACTIVE_WEATHER, b.ACTIVE_WEATHER);
    EXPECT_EQ(a.NUMBER_OF_UNITS, b.NUMBER_OF_UNITS);
    EXPECT_EQ(a.AUTO_ARMIES, b.AUTO_ARMIES);
    EXPECT_EQ(a.AUTO_BUILDINGS, b.AUTO_BUILDINGS);
    EXPECT_EQ(a.AUTO_RESEARCH, b.AUTO_RESEARCH);
    EXPECT_EQ(a.AUTO_TAX, b.AUTO_TAX);
}

// Covers the same eight fields that FillUnstored sets; a field added to one belongs in the other.
void ExpectUnstoredEqual(const GameConfig& a, const GameConfig& b) {
    EXPECT_EQ(a.setupLevel, b.setupLevel);
    EXPECT_EQ(a.countdown, b.countdown);
    EXPECT_EQ(a.setupText, b.setupText);
    EXPECT_EQ(a.setupValueA, b.setupValueA);
    EXPECT_EQ(a.setupValueB, b.setupValueB);
    EXPECT_EQ(a.battleSetupFlag, b.battleSetupFlag);
    EXPECT_EQ(a.battleSetupSource, b.battleSetupSource);
    EXPECT_EQ(a.MAP_ROTATION, b.MAP_ROTATION);
}

TEST(GameConfigSerialization, DescriptionNamesTheClassAndItsTwentySixMembers) {
    CClassDescriptor<GameConfig>* description = CClassDescriptor<GameConfig>::GetInstancePtr();
    EXPECT_EQ(description->GetClassName(), "GameConfig");
    EXPECT_EQ(description->GetTypeName(), "class GameConfig");
    EXPECT_EQ(description->GetPartCount(), 26u);
    // The derived configuration answers with the very same description object, so it brings no
    // stored members of its own.
    const C_Config config;
    EXPECT_EQ(config.GetClassDescription(), description);
}

TEST(GameConfigSerialization, StoredMembersInTheirOrderBitForBit) {
    // With the defaults alone, two swapped members that share a default would produce the same
    // bits. The filled record below separates those that it gives different values.
    GameConfig defaults;
    EXPECT_EQ(WriteBits(defaults), ExpectedBits(defaults));
    GameConfig record;
    FillStored(record);
    EXPECT_EQ(WriteBits(record), ExpectedBits(record));
}

TEST(GameConfigSerialization, RoundTripRestoresStoredMembersOnly) {
    GameConfig written;
    FillStored(written);
    FillUnstored(written, 1);
    GameConfig read;
    FillUnstored(read, 2);
    // The snapshot has to be taken after the salt is applied and before the read, since it is what
    // the unstored fields must still equal afterwards.
    const GameConfig before = read;
    ASSERT_TRUE(Read(WriteBits(written), read));
    ExpectStoredEqual(read, written);
    ExpectUnstoredEqual(read, before);
}

TEST(GameConfigSerialization, ConfigurationIsWrittenAsItsGameConfigPart) {
    C_Config config;
    FillStored(config);
    // INTERFACE_MODE is set on the configuration only. Equal bits from both records therefore show
    // that it is not written, and the 0 that survives in the restored object shows that it is not
    // read either.
    config.INTERFACE_MODE = 1;
    GameConfig plain;
    FillStored(plain);
    EXPECT_EQ(WriteBits(config), WriteBits(plain));

    C_Config restored;
    restored.INTERFACE_MODE = 0;
    ASSERT_TRUE(Read(WriteBits(config), restored));
    ExpectStoredEqual(restored, plain);
    EXPECT_EQ(restored.INTERFACE_MODE, 0);
}

TEST(GameConfigSerialization, SavedGameFileRoundTrip) {
    testsupport::ScopedTempDir dir;
    GameConfig written;
    FillStored(written);
    FillUnstored(written, 3);
    ASSERT_TRUE(SaveSerializedFile("game.cfg", written));
    const std::string bytes = testsupport::ReadFile("game.cfg");
    const std::string bits = ExpectedBits(written);
    // The file is 12 bytes, the magic and the record's bits rounded up to whole bytes; a record of
    // 17 bits would add 3.
    ASSERT_EQ(bytes.size(), 12u + kSerializedFileMagicLength + (bits.size() + 7) / 8);

    // Saved games are read leniently with the file size.
    GameConfig read;
    FillUnstored(read, 4);
    const GameConfig before = read;
    ASSERT_EQ(LoadSerializedFile("game.cfg", read, true), SERIALIZED_FILE_OK);
    ExpectStoredEqual(read, written);
    ExpectUnstoredEqual(read, before);
}

TEST(GameConfigSerialization, TruncatedRecordFailsTheRead) {
    GameConfig written;
    FillStored(written);
    const std::string bits = WriteBits(written);
    GameConfig read;
    // Half of the bits end inside the record, and the padding adds at most seven more, so the
    // reader runs out of data. Only the result is checked, not what the partly read record holds.
    EXPECT_FALSE(Read(bits.substr(0, bits.size() / 2), read));
}

}  // namespace
