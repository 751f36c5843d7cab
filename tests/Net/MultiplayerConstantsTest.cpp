// The multiplayer constants: their names, their defaults in the shipped table, the reading of a
// value and the range the chat values are kept in.
#include <gtest/gtest.h>

#include <cstring>

#include "Net/NetNode.h"
#include "NetTestSupport.h"

namespace {

using nettest::NetFixture;

// The constants sit behind static calls of the loader and not in the loader object, so what one
// load reads stays visible after that object is gone.
class MultiplayerConstantsTest : public ::testing::Test, public NetFixture {};

TEST_F(MultiplayerConstantsTest, TheShippedTableNamesEveryKeyWithItsDefault) {
    const std::filesystem::path shipped = std::filesystem::path(ZRHAB_SOURCE_DIR) / "data" / "Tables" / "MultiplayerConstants.xml";
    const std::string text = testsupport::ReadFile(shipped);
    std::size_t rows = 0;
    // The blank after the word keeps a longer element name, such as Constants, out of the count.
    // The search resumes one character past the last hit, or it would find the same row forever.
    for (std::size_t at = text.find("<Constant "); at != std::string::npos; at = text.find("<Constant ", at + 1)) ++rows;
    EXPECT_EQ(rows, static_cast<std::size_t>(CMultiplayerConstantsLoader::kKeyCount));
    std::filesystem::create_directories(log.Dir() / "Tables");
    // copy_file without options throws when the target exists, so the log directory must not hold
    // this table yet. The copy has to be in place before the load looks for it.
    std::filesystem::copy_file(shipped, log.Dir() / "Tables" / "MultiplayerConstants.xml");
    ClearLoosePathCache();
    // Every row is a known key holding its default: loading changes nothing but the version.
    CMultiplayerConstantsLoader loader;
    ASSERT_TRUE(loader.Load());
    const TMultiplayerConstants& c = CMultiplayerConstantsLoader::Constants();
    const TMultiplayerConstants defaults;
    // The byte comparison takes in fields added later without a change here, but it counts padding
    // bytes too.
    EXPECT_EQ(std::memcmp(&c, &defaults, sizeof defaults), 0);
    EXPECT_EQ(c.SERVER_PORT, 1336);
    // Neither expected value is the -1 passed along, so getting that argument back would fail the
    // check.
    EXPECT_FLOAT_EQ(CMultiplayerConstantsLoader::Get("CHAT_INPUT_LETTER_COLOR_B", -1.0f), 255.0f);
    EXPECT_FLOAT_EQ(CMultiplayerConstantsLoader::Get("TRENCH_MAX_DIF_SAME_ROT", -1.0f), 0.15f);
}

TEST_F(MultiplayerConstantsTest, AValueIsReadOnlyForAnExactNameOfAConstantElement) {
    struct Case {
        const char* what;
        const char* rows;
        int serverPort;
        float trenchPos;
    };
    // 1336 and 0.2 are the defaults and show that a row changed nothing. A known name without a
    // Value or without digits writes 0 instead of keeping the default.
    const Case cases[] = {
        {"no Value: 0", "<Constant Name=\"SERVER_PORT\"/>", 0, 0.2f},
        {"other letter case", "<Constant Name=\"server_port\" Value=\"99\"/>", 1336, 0.2f},
        {"another element", "<Konstant Name=\"SERVER_PORT\" Value=\"99\"/>", 1336, 0.2f},
        {"a trailing space in the name", "<Constant Name=\"SERVER_PORT \" Value=\"99\"/>", 1336, 0.2f},
        {"digits up to the first other character", "<Constant Name=\"SERVER_PORT\" Value=\"  4242abc\"/>", 4242, 0.2f},
        {"no digit: 0", "<Constant Name=\"SERVER_PORT\" Value=\"x1\"/>", 0, 0.2f},
        {"a real", "<Constant Name=\"TRENCH_MAX_DIF_SAME_POS\" Value=\"0.5\"/>", 1336, 0.5f},
        {"a port past 65535 kept at it", "<Constant Name=\"SERVER_PORT\" Value=\"70000\"/>", 65535, 0.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the 0 read by the first case would still stand in the second, which expects
        // 1336.
        CMultiplayerConstantsLoader::Clear();
        WriteConstants(c.rows);
        CMultiplayerConstantsLoader loader;
        EXPECT_TRUE(loader.Load());
        EXPECT_EQ(CMultiplayerConstantsLoader::Constants().SERVER_PORT, c.serverPort);
        EXPECT_FLOAT_EQ(CMultiplayerConstantsLoader::Constants().TRENCH_MAX_DIF_SAME_POS, c.trenchPos);
    }
}

TEST_F(MultiplayerConstantsTest, TheNodePortIsTheServerPortAndOneBelowInACampaign) {
    // With the default port in force a campaign node gets 1336 - 1 = 1335; the other two kinds get
    // 1336 itself.
    const struct {
        int kind;
        int port;
    } cases[] = {{CNetNode::kGameBattle, 1336}, {CNetNode::kGameCampaign, 1335}, {CNetNode::kGameNone, 1336}};
    for (const auto& c : cases) EXPECT_EQ(CNetNode(c.kind).GetPort(), c.port) << c.kind;
}

TEST_F(MultiplayerConstantsTest, ChatValuesAreKeptInRangeAtLoadWithALogLine) {
    // Each row breaks one bound: 0 is raised to 1, -3 to 2, 300 is lowered to 255 and 100000 to
    // 1024.
    WriteConstants(
        "<Constant Name=\"TIME_FADE_OUT_LINE\" Value=\"0\"/><Constant Name=\"MAX_NUM_LINES_RENDER\" Value=\"-3\"/>"
        "<Constant Name=\"SAY_ALL_COLOR_G\" Value=\"300\"/><Constant Name=\"LENGHT_CUT_LINE\" Value=\"0\"/>"
        "<Constant Name=\"MAX_LENGHT_CHAT_LINE\" Value=\"100000\"/>");
    CMultiplayerConstantsLoader loader;
    ASSERT_TRUE(loader.Load());
    const TMultiplayerConstants& c = CMultiplayerConstantsLoader::Constants();
    EXPECT_EQ(c.TIME_FADE_OUT_LINE, 1);
    EXPECT_EQ(c.MAX_NUM_LINES_RENDER, 2);
    EXPECT_EQ(c.SAY_ALL_COLOR_G, 255);
    EXPECT_EQ(c.LENGHT_CUT_LINE, 1);
    EXPECT_EQ(c.MAX_LENGHT_CHAT_LINE, 1024);
    // The line quotes the value as read, 0, and not the 1 that replaces it.
    EXPECT_EQ(log.Count("TIME_FADE_OUT_LINE = 0 out of"), 1u);
}

}  // namespace
