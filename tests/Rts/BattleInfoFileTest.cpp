// The menus' battle set-up file: its frame and payload bit for bit, round trips, and the files a
// reader refuses.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "Comun/MANRTSBattleData.h"
#include "LogCapture.h"
#include "ReferenceArchive.h"
#include "Rts/BattleInfoFile.h"
#include "Rts/BattleSetupData.h"
#include "Serialization/SerializedFile.h"

using namespace RTSInfoToLoadManager;

namespace {

std::string BattleInfoBytes(const T_BattleInfo_Type& record) {
    std::ostringstream out(std::ios::binary);
    EXPECT_TRUE(WriteBattleInfoFile(out, record));
    return out.str();
}

// The lowest byte goes first, whatever the machine's own order: 9 becomes 09 00 00 00.
void PutBattleInfoU32(std::string* out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out->push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Builds the frame apart from the writer, so that the two can be compared: magic length, magic,
// version, payload size, then the payload. With a magic of 33 letters the header takes 4 + 33 + 4
// + 4 = 45 bytes, and the offsets in the tests below rest on that.
std::string BattleInfoFrame(const std::string& payload, std::uint32_t version = 3) {
    std::string out;
    PutBattleInfoU32(&out, kSerializedFileMagicLength);
    out += kSerializedFileMagic;
    PutBattleInfoU32(&out, version);
    PutBattleInfoU32(&out, static_cast<std::uint32_t>(payload.size()));
    return out + payload;
}

// The first bit goes into the top of the first byte, and spare bits at the end stay zero. Nine
// bits take (9 + 7) / 8 = 2 bytes, with the ninth at 0x80 of the second.
std::string BattleInfoBitsToBytes(const std::string& bits) {
    std::string bytes((bits.size() + 7) / 8, '\0');
    for (std::size_t i = 0; i < bits.size(); ++i)
        if (bits[i] == '1') bytes[i / 8] = static_cast<char>(bytes[i / 8] | (0x80 >> (i % 8)));
    return bytes;
}

// Two of the units are identical on purpose: a reader or writer that dropped duplicates would fail
// the round trip and the count of three log lines.
T_BattleInfo_Type BattleInfoSample() {
    T_BattleInfo_Type record;
    const std::vector<T_PlayerInfo_Type> players{{3, 1, 5000}, {0, 0, 4200}};
    const std::vector<T_UnitsInfo_Type> units{{3, 312, 2}, {3, 312, 2}, {0, 950, 0}};
    record.SetPlayers(players.begin(), players.end());
    record.SetUnits(units.begin(), units.end());
    record.SetBattleMode(BATTLE_MODE_ALTERNATE);
    return record;
}

}  // namespace

TEST(BattleInfoFile, EmptyRecordGoldenBytes) {
    const std::string bytes = BattleInfoBytes(T_BattleInfo_Type{});
    // Three zero values fold into one repeat count of 3 (Elias delta "01100"), then the end marker.
    const std::string payload("\x67\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xF8", 9);
    // The lengths are spelled out because these literals contain zero bytes, where a plain C
    // string would end.
    std::string expected;
    expected += std::string("\x21\x00\x00\x00", 4);
    expected += "uKWfE-Quillon-Vorodans Serializer";
    expected += std::string("\x03\x00\x00\x00", 4);
    expected += std::string("\x09\x00\x00\x00", 4);
    expected += payload;
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(bytes.size(), 45u + 9u);
}

TEST(BattleInfoFile, PayloadHoldsUnitsBeforePlayersBitForBit) {
    const T_BattleInfo_Type record = BattleInfoSample();
    // The reference archive encodes the same values on its own, so a mistake in the writer can't
    // hide behind a matching one in the reader. Each list is preceded by its count.
    testsupport::ReferenceArchive reference;
    reference.Value(3, 0xFFFFFFFFu);
    for (const T_UnitsInfo_Type& u : record.units) {
        reference.Int(u.faction);
        reference.Int(u.model);
        reference.Int(u.unitRange);
    }
    reference.Value(2, 0xFFFFFFFFu);
    for (const T_PlayerInfo_Type& p : record.players) {
        reference.Int(p.faction);
        reference.Int(p.fightingSide);
        reference.Int(p.credits);
    }
    // The battle mode set by the sample comes last, after both lists.
    reference.Value(1, 0xFFFFFFFFu);
    EXPECT_EQ(BattleInfoBytes(record), BattleInfoFrame(BattleInfoBitsToBytes(reference.Finish())));
}

TEST(BattleInfoFile, RoundTripIsByteExactAndLogsEachUnit) {
    testsupport::LogCapture log;
    std::filesystem::create_directories("MainMenu");
    // The path is given with a backslash, yet the file is looked for below with a forward slash,
    // so the manager has to translate it.
    CRTSInfoToLoadManager writer("MainMenu\\battleInfo.rts");
    EXPECT_FALSE(writer.IsValid()) << "no file yet";
    writer.GetInfo() = BattleInfoSample();
    ASSERT_TRUE(writer.Save());
    // No temporary file may be left beside the finished one after a save.
    EXPECT_FALSE(std::filesystem::exists("MainMenu/battleInfo.rts.tmp"));
    const std::string first = testsupport::ReadFile("MainMenu/battleInfo.rts");

    // Made without a path, the reader must find the same file by default and load it while being
    // constructed, since nothing else is called before IsValid.
    CRTSInfoToLoadManager reader;
    ASSERT_TRUE(reader.IsValid());
    EXPECT_EQ(reader.GetInfo(), BattleInfoSample());
    EXPECT_EQ(BattleInfoBytes(reader.GetInfo()), first);

    const std::string text = log.Text();
    EXPECT_EQ(log.Count("ESCRITO: faction "), 3u) << text;
    // The literal is split because a hex escape takes in every hex digit after it: unsplit, the D
    // of DO would become part of the character code.
    EXPECT_EQ(log.Count("LE\xCD" "DO: faction "), 3u) << text;
    EXPECT_NE(text.find("ESCRITO: faction 3, model312, unitRange2"), std::string::npos) << text;
    // The last written line must come before the first read one, so the two kinds never mix.
    EXPECT_LT(text.rfind("ESCRITO"), text.find("LE\xCD" "DO")) << text;
}

TEST(BattleInfoFile, BadFilesAreRefusedEmptyAndLogged) {
    const std::string good = BattleInfoBytes(BattleInfoSample());
    std::string wrongVersion = good;
    // Index 4 + 33 = 37 is the low byte of the version, which follows the magic length and the
    // magic.
    wrongVersion[4 + kSerializedFileMagicLength] = 2;
    std::string wrongMagic = good;
    // Index 10 is letter 6 of the magic, the Q; flipping 0x20 only changes its case, so the
    // comparison must be exact.
    wrongMagic[10] = static_cast<char>(wrongMagic[10] ^ 0x20);
    std::string pastEnd = good;
    // Index 41 is the low byte of the payload size, which now claims one byte more than the file
    // holds.
    pastEnd[4 + kSerializedFileMagicLength + 4] = static_cast<char>(pastEnd[4 + kSerializedFileMagicLength + 4] + 1);
    T_BattleInfo_Type tooManyPlayers;
    tooManyPlayers.players.assign(9, T_PlayerInfo_Type{1, 0, 5000});
    T_BattleInfo_Type tooManyUnits;
    for (int i = 0; i < 5001; ++i) tooManyUnits.units.push_back({0, i % 1000, 0});
    // The size field is rewritten to 4 and just four payload bytes are kept. The frame therefore
    // agrees with itself and the fault shows only while the payload is decoded, which gives 4 and
    // not 3.
    const std::string payloadCut = good.substr(0, 41) + std::string("\x04\x00\x00\x00", 4) + good.substr(45, 4);
    const struct {
        const char* name;
        std::string bytes;
        // The codes tell the stages apart: 1 for the version, 2 for the magic, 3 for a frame that
        // ends too early, 4 for a payload that is cut or over its limits.
        int result;
    } cases[] = {
        {"version 2", wrongVersion, 1},
        {"one letter of the magic", wrongMagic, 2},
        {"payload past the end", pastEnd, 3},
        {"nine players", BattleInfoBytes(tooManyPlayers), 4},
        {"5001 units", BattleInfoBytes(tooManyUnits), 4},
        {"payload cut short", payloadCut, 4},
        {"empty file", std::string(), 3},
    };
    for (const auto& c : cases) {
        testsupport::LogCapture log;
        std::istringstream in(c.bytes, std::ios::binary);
        // The record starts out filled, so the check below proves that a refusal empties it and
        // leaves no old players or units behind.
        T_BattleInfo_Type record = BattleInfoSample();
        EXPECT_EQ(ReadBattleInfoFile(in, record), c.result) << c.name;
        EXPECT_EQ(record, T_BattleInfo_Type{}) << c.name;
        EXPECT_EQ(log.Count("Battle info refused"), 1u) << c.name << "\n" << log.Text();
    }
    // Exactly at the bounds reads.
    T_BattleInfo_Type atBounds;
    // Eight players and 5000 units are the largest counts accepted, one less than those refused
    // above.
    atBounds.players.assign(8, T_PlayerInfo_Type{1, 0, 5000});
    for (int i = 0; i < 5000; ++i) atBounds.units.push_back({0, i % 1000, 1});
    std::istringstream in(BattleInfoBytes(atBounds), std::ios::binary);
    T_BattleInfo_Type read;
    EXPECT_EQ(ReadBattleInfoFile(in, read), 0);
    EXPECT_EQ(read, atBounds);
}

TEST(BattleInfoFile, MergedPurchaseKeepsTheOldUnitsFirst) {
    T_BattleInfo_Type record;
    const std::vector<T_UnitsInfo_Type> old{{1, 10, 0}};
    const std::vector<T_UnitsInfo_Type> bought{{2, 20, 1}, {2, 21, 2}};
    record.SetUnits(old.begin(), old.end());
    record.AddUnits(bought.begin(), bought.end());
    ASSERT_EQ(record.GetUnitCount(), 3);
    EXPECT_EQ(record.units[0], old[0]);
    EXPECT_EQ(record.units[1], bought[0]);
    EXPECT_EQ(record.units[2], bought[1]);
    // The range passed in lies inside the very vector being extended, and growing a vector can
    // invalidate such iterators. AddUnits has to cope with that and turn 3 units into 3 + 3 = 6.
    record.AddUnits(record.units.begin(), record.units.end());
    EXPECT_EQ(record.GetUnitCount(), 6) << "a record merged with itself";
}

TEST(BattleInfoFile, PlayersBecomeHandOverNations) {
    testsupport::LogCapture log;
    T_BattleInfo_Type record;
    // Nation 9 stands in the middle, so skipping it must not end the loop or leave a gap: nation 0
    // after it becomes entry 1.
    const std::vector<T_PlayerInfo_Type> players{{3, 1, 5000}, {9, 0, 5000}, {0, 0, 5000}};
    record.SetPlayers(players.begin(), players.end());
    CMANRTSBattleData data;
    // 5 is none of the nations listed, so the change to 3, the first player's nation, can be told
    // from a value left alone.
    int playerFaction = 5;
    EXPECT_EQ(EnterMenuPlayers(record, data, false, &playerFaction), 2);
    EXPECT_EQ(playerFaction, 3);
    ASSERT_EQ(data.GetNationCount(), 2);
    EXPECT_EQ(data.GetNationEntries()[0].nation, 3);
    EXPECT_EQ(data.GetNationEntries()[0].fightingSide, 1);
    EXPECT_EQ(data.GetNationEntries()[0].startPoint, 0);
    EXPECT_EQ(data.GetNationEntries()[1].nation, 0);
    EXPECT_EQ(log.Count("Player of nation 9 skipped"), 1u);
    CMANRTSBattleData network;
    playerFaction = 5;
    EnterMenuPlayers(record, network, true, &playerFaction);
    EXPECT_EQ(playerFaction, 5) << "a network battle keeps the configured side";
}
