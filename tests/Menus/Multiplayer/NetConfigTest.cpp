// The network configuration record: its file frame, round trips, and the files it refuses.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>

#include "LogCapture.h"
#include "Menus/Multiplayer/NetConfig.h"
#include "Serialization/SerializedFile.h"
#include "TestSupport.h"

namespace netconfigtest {

using NetConfigInfo::T_NETInfo_Type;

// Reads four bytes as a little-endian number, whatever the byte order of the host: the loop starts
// at the highest byte and shifts it up, so 03 00 00 00 gives 3. The cast to unsigned char keeps a
// byte of 0x80 or more from being sign-extended over the bits above it. Four bytes must exist from
// the given offset on.
std::uint32_t U32At(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + std::size_t(i)]);
    return value;
}

// A failed write is recorded without stopping the test, because the ASSERT macros cannot be used
// in a function that returns a value.
std::string Encode(const T_NETInfo_Type& record) {
    std::ostringstream out(std::ios::binary);
    EXPECT_TRUE(WriteNetConfigFile(out, record));
    return out.str();
}

// Goes through the setters, so texts over the limit are already cut in the record it returns.
T_NETInfo_Type Record(const std::string& name, const std::string& email) {
    T_NETInfo_Type record;
    record.SetPlayerName(name);
    record.SetEmail(email);
    return record;
}

class NetConfigTest : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directory("MainMenu"); }
    // The capture's folder is the working directory while the test runs.
    testsupport::LogCapture log;
};

TEST_F(NetConfigTest, TheFileIsTheSerializedFrameAroundThePayload) {
    const std::string bytes = Encode(Record("Ana", ""));
    const std::uint32_t magicLength = U32At(bytes, 0);
    // Fatal, because every later offset is counted from this length.
    ASSERT_EQ(magicLength, kSerializedFileMagicLength);
    EXPECT_EQ(bytes.substr(4, magicLength), std::string(kSerializedFileMagic));
    EXPECT_EQ(U32At(bytes, 4 + magicLength), 3u);
    const std::uint32_t payload = U32At(bytes, 8 + magicLength);
    EXPECT_GT(payload, 0u);
    // Twelve is the three four-byte numbers: magic length, version and payload size. Equality also
    // shows that nothing follows the payload.
    EXPECT_EQ(bytes.size(), 12 + magicLength + payload);
}

TEST_F(NetConfigTest, RecordsRoundTripByteForByteThroughTheFile) {
    const struct {
        const char* name;
        const char* email;
    } cases[] = {
        {"", ""}, {"Ana", ""}, {"", "ana@example.org"}, {"Old Guard 7", "a b@c d"}, {" ", "  "},
        {"Zev", "zev@example.org"},
    };
    // The cases share one path, so from the second on each save replaces an existing file.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.name + "\" / \"" + c.email + "\"");
        ASSERT_TRUE(SaveNetConfig(Record(c.name, c.email), NetConfigInfo::kNetConfigFile));
        // No expected result is -1, so a match proves that the loader wrote the value.
        int result = -1;
        const T_NETInfo_Type loaded = LoadNetConfig(NetConfigInfo::kNetConfigFile, &result);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(loaded.GetPlayerName(), c.name);
        EXPECT_EQ(loaded.GetEmail(), c.email);
    }
    // Written beside the file and renamed into place.
    EXPECT_TRUE(std::filesystem::exists("MainMenu/netConfig.bin"));
    EXPECT_FALSE(std::filesystem::exists("MainMenu/netConfig.bin.tmp"));
}

TEST_F(NetConfigTest, BadFilesGiveTheEmptyRecordAndALogLine) {
    const std::string good = Encode(Record("Ana", "ana@example.org"));
    // The version follows the four length bytes and the magic. It is stored low byte first, so
    // changing this one byte turns version 3 into version 2.
    const std::size_t versionAt = 4 + kSerializedFileMagicLength;
    std::string version2 = good;
    version2[versionAt] = 2;
    std::string wrongMagic = good;
    // Byte 6 is the third character of the magic. Flipping one bit there leaves the length right,
    // so only the comparison of the text can fail.
    wrongMagic[6] ^= 0x20;
    // A name longer than any screen types, written past the writer's cap.
    std::string oversized;
    {
        T_NETInfo_Type big;
        // Assigned straight to the field, since SetPlayerName would cut the text and the count
        // would never be too large.
        big.playerName.assign(NetConfigInfo::kMaxNetConfigText + 44, 'x');
        std::ostringstream out(std::ios::binary);
        ASSERT_TRUE(WriteSerializedFile(out, big));
        oversized = out.str();
    }
    // Result 1 is another version, 2 a wrong magic, 3 data that ends too early and 4 a text count
    // over the limit. The cuts fall at different stages of reading: versionAt + 4, for instance,
    // ends just after the version.
    const struct {
        const char* what;
        std::string bytes;
        int result;
    } cases[] = {
        {"version 2", version2, 1},
        {"wrong magic", wrongMagic, 2},
        {"empty", "", 3},
        {"three bytes", good.substr(0, 3), 3},
        {"cut in the magic", good.substr(0, 10), 3},
        {"cut before the payload size", good.substr(0, versionAt + 4), 3},
        {"cut in the payload", good.substr(0, good.size() - 1), 3},
        {"oversized count", oversized, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::WriteFile("MainMenu/netConfig.bin", c.bytes);
        int result = -1;
        const T_NETInfo_Type loaded = LoadNetConfig(NetConfigInfo::kNetConfigFile, &result);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(loaded, T_NETInfo_Type{});
        // A reader given a record leaves it as it was.
        T_NETInfo_Type kept = Record("Kept", "kept@example.org");
        std::istringstream in(c.bytes, std::ios::binary);
        EXPECT_EQ(ReadNetConfigFile(in, kept), c.result);
        EXPECT_EQ(kept, Record("Kept", "kept@example.org"));
    }
    // A lower bound: the eight cases must leave at least eight lines.
    EXPECT_GE(log.Count("Network configuration refused"), std::size(cases));
}

TEST_F(NetConfigTest, AMissingFileIsTheEmptyRecord) {
    int result = -1;
    EXPECT_EQ(LoadNetConfig(NetConfigInfo::kNetConfigFile, &result), T_NETInfo_Type{});
    // The same result as for a file that is cut short, so the code alone does not tell the two
    // apart.
    EXPECT_EQ(result, 3);
}

TEST_F(NetConfigTest, TextsAreCutAtTheLimitAndAFailedSaveIsReported) {
    const T_NETInfo_Type record = Record(std::string(300, 'n'), std::string(257, 'e'));
    EXPECT_EQ(record.GetPlayerName().size(), NetConfigInfo::kMaxNetConfigText);
    EXPECT_EQ(record.GetEmail().size(), NetConfigInfo::kMaxNetConfigText);
    ASSERT_TRUE(SaveNetConfig(record, NetConfigInfo::kNetConfigFile));
    // The record was cut before it was saved, so the loaded one can equal it. The result pointer
    // may be left out.
    EXPECT_EQ(LoadNetConfig(NetConfigInfo::kNetConfigFile), record);

    // No folder to write into: false and a log line, and nothing is left behind.
    std::filesystem::remove_all("MainMenu");
    EXPECT_FALSE(SaveNetConfig(record, NetConfigInfo::kNetConfigFile));
    EXPECT_EQ(log.Count("SaveNetConfig"), 1u);
    EXPECT_FALSE(std::filesystem::exists("MainMenu"));
}

}  // namespace netconfigtest
