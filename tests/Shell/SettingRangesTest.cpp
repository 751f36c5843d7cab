// Settings with a valid range: a value that is no whole number, or lies outside the range, gives
// the default with one warning naming the key, the value and the default.
#include "Config/SettingRanges.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "Config/Config.h"
#include "Net/NetNode.h"
#include "Shell/NetNodeServices.h"
#include "ConfigTestSupport.h"

namespace {

using configtest::ConfigFixture;

// The tests lean on ConfigFixture for a scratch settings file (WriteMain, ReadMain, MainFile) and
// for the captured log (CaptureLog, LogText).
class SettingRangesTest : public ::testing::Test, public ConfigFixture {};

// Each row goes through GetCheckedIntKey by itself, with both the returned number and the whole
// log checked. For "RESX=100000" the value is above 16384, so the call gives 1024 and logs one
// warning.
TEST_F(SettingRangesTest, EachValueIsTakenOrReplacedByItsDefaultWithOneLine) {
    struct Case {
        const char* text;
        const char* key;
        // Not always inside the key's range: a missing RESX reads as -1, without a warning,
        // although its range starts at 320.
        int32_t expected;
        // Written without the "C_Config::Ini : " prefix and the line end, which the check adds.
        const char* line;  // the warning, empty when none
    };
    // Some rows sit right at a bound: NET_TURN_SECONDS takes 5 and refuses 4. 99999999999 does not
    // fit in 32 bits, yet it must be reported with all its digits as out of range, not wrapped
    // into some other number.
    const Case cases[] = {
        {"RESX=800\n", "RESX", 800, ""},
        {"RESX = 1280 \r\n", "RESX", 1280, ""},
        {"RESX=abc\nRESY=768\n", "RESX", 1024, "Setting RESX=\"abc\" is not a whole number; the default 1024 is used"},
        {"RESX=\nRESY=768\n", "RESX", 1024, "Setting RESX=\"\" is not a whole number; the default 1024 is used"},
        {"RESX=12 34\n", "RESX", 1024, "Setting RESX=\"12 34\" is not a whole number; the default 1024 is used"},
        {"RESX=-5\n", "RESX", 1024, "Setting RESX=-5 is outside 320..16384; the default 1024 is used"},
        {"RESX=100000\n", "RESX", 1024, "Setting RESX=100000 is outside 320..16384; the default 1024 is used"},
        {"RESX=99999999999\n", "RESX", 1024, "Setting RESX=99999999999 is outside 320..16384; the default 1024 is used"},
        {"RESY=-5\n", "RESY", 768, "Setting RESY=-5 is outside 200..16384; the default 768 is used"},
        // 0 keeps the battle size in use; a negative size does not.
        {"RTS_RESX=0\n", "RTS_RESX", 0, ""},
        {"MAN_RESY=-1\n", "MAN_RESY", 768, "Setting MAN_RESY=-1 is outside 0..16384; the default 768 is used"},
        {"EXECUTION_TIME=-1\n", "EXECUTION_TIME", 0, "Setting EXECUTION_TIME=-1 is below 0; the default 0 is used"},
        {"EXECUTION_TIME=2000\n", "EXECUTION_TIME", 2000, ""},
        {"INTERFACE_MODE=7\n", "INTERFACE_MODE", 2, "Setting INTERFACE_MODE=7 is outside 0..2; the default 2 is used"},
        {"INTERFACE_MODE=0\n", "INTERFACE_MODE", 0, ""},
        {"NET_TURN_SECONDS=5\n", "NET_TURN_SECONDS", 5, ""},
        {"NET_TURN_SECONDS=4\n", "NET_TURN_SECONDS", 120, "Setting NET_TURN_SECONDS=4 is outside 5..86400; the default 120 is used"},
        {"LOBBY_PORT=29000\n", "LOBBY_PORT", 29000, ""},
        {"LOBBY_PORT=0\n", "LOBBY_PORT", 28900, "Setting LOBBY_PORT=0 is outside 1..65535; the default 28900 is used"},
        {"LOBBY_HTTP_PORT=70000\n", "LOBBY_HTTP_PORT", 28980,
         "Setting LOBBY_HTTP_PORT=70000 is outside 1..65535; the default 28980 is used"},
        {"VOLUMEN_MUSICA=101\n", "VOLUMEN_MUSICA", 70, "Setting VOLUMEN_MUSICA=101 is outside 0..100; the default 70 is used"},
        {"MOUSE_SENSITIVITY=0\n", "MOUSE_SENSITIVITY", 10,
         "Setting MOUSE_SENSITIVITY=0 is outside 1..20; the default 10 is used"},
        // A missing key keeps its conversion's result; a key without a range reads as before.
        {"RESY=768\n", "RESX", -1, ""},
        {"GAMMA=", "RESX", -1, ""},
        {"BANDO=abc\nX=3\n", "BANDO", 3, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Captured anew for every row, because the checks below look at the whole log and a
        // warning from an earlier row would fail them.
        CaptureLog();
        EXPECT_EQ(GetCheckedIntKey(c.text, c.key), c.expected);
        const std::string log = LogText();
        if (*c.line) {
            EXPECT_NE(log.find(std::string("C_Config::Ini : ") + c.line + "\n"), std::string::npos) << log;
            // The first line end must also be the last character. On an empty log both sides equal
            // npos and this passes, so it is the search above that catches a missing warning.
            EXPECT_EQ(log.find('\n'), log.size() - 1) << "one line: " << log;
        } else {
            EXPECT_EQ(log, "");
        }
    }
}

// Ties the range table to the default settings text: a range added or changed in one place fails
// here until the other agrees.
TEST_F(SettingRangesTest, EveryRangeHoldsItsDefaultAndTheShippedValue) {
    const std::string shipped(DefaultSettingsText());
    std::set<std::string> keys;
    for (const T_SettingRange& range : SettingRanges()) {
        SCOPED_TRACE(range.key);
        EXPECT_TRUE(keys.insert(range.key).second) << "listed once";
        EXPECT_LE(range.min, range.max);
        EXPECT_GE(range.fallback, range.min);
        EXPECT_LE(range.fallback, range.max);
        // Compares addresses, so the lookup must return the table's own entry and not a copy.
        EXPECT_EQ(FindSettingRange(range.key), &range);
        // The shipped file holds the key with its default, so a first run reads no warning.
        EXPECT_EQ(C_Config::GetIntKey(shipped.c_str(), range.key, shipped.size()), range.fallback);
    }
    // A key without a range gives null, which a caller has to check before using the result.
    EXPECT_EQ(FindSettingRange("NOT_A_KEY"), nullptr);
}

// The same rules seen through a full C_Config::Ini load, where several bad keys in one file must
// not disturb each other or the good MAN_RESX.
TEST_F(SettingRangesTest, AFileWithBadValuesGivesTheDefaultsAndOneLinePerKey) {
    CaptureLog();
    WriteMain("INTERFACE_MODE=7\nLOG_LEVEL=\"NORMAL_LOG_LEVEL\"\nRESX=abc\nRESY=-5\nEXECUTION_TIME=-1\n"
              "RTS_RESX=100000\nMAN_RESX=1280\nVOLUMEN_GENERAL=250\n");
    C_Config config;
    config.SetFileName(MainFile().string());
    // A value unlike the default, set before the load: 1024 afterwards shows that the refused
    // 100000 was replaced by the default and did not just leave the old value standing.
    config.RTS_RESX = 900;
    ASSERT_TRUE(config.Ini());
    EXPECT_EQ(config.INTERFACE_MODE, 2);
    EXPECT_EQ(config.RESX, 1024);
    EXPECT_EQ(config.RESY, 768);
    EXPECT_EQ(config.EXECUTION_TIME, 0);
    EXPECT_EQ(config.RTS_RESX, 1024);
    EXPECT_EQ(config.MAN_RESX, 1280);
    EXPECT_FLOAT_EQ(config.VOLUMEN_GENERAL, 1.0f);
    const std::string log = LogText();
    for (const char* key : {"INTERFACE_MODE=7", "RESX=\"abc\"", "RESY=-5", "EXECUTION_TIME=-1", "RTS_RESX=100000",
                            "VOLUMEN_GENERAL=250"}) {
        // The closing " is" is common to the "not a whole number", "outside" and "below" warnings,
        // and it also marks the end of the value, so -1 cannot match -10.
        const std::string line = std::string("Setting ") + key + " is";
        const std::size_t first = log.find(line);
        EXPECT_NE(first, std::string::npos) << key << "\n" << log;
        EXPECT_EQ(log.find(line, first + 1), std::string::npos) << key << " once\n" << log;
    }
    // 1280 is in range, so the key must not be mentioned at all.
    EXPECT_EQ(log.find("MAN_RESX"), std::string::npos) << log;
}

TEST_F(SettingRangesTest, TheDefaultFileIsTheShippedOneAndIsWrittenOnlyWhenMissing) {
    const std::string shipped = testsupport::ReadFile(std::string(ZRHAB_SOURCE_DIR) + "/data/ZRHab - config.ini");
    // The built-in text and the data file are two copies of the same settings and have to be
    // edited together, down to the last byte.
    EXPECT_EQ(std::string(DefaultSettingsText()), shipped);
    std::string why;
    ASSERT_TRUE(WriteDefaultSettingsFile(MainFile().string(), &why)) << why;
    EXPECT_EQ(ReadMain(), shipped);
    // No temporary file may remain beside the settings after a successful write.
    EXPECT_FALSE(std::filesystem::exists(MainFile().string() + ".tmp"));
    // A player's file is never replaced.
    WriteMain("RESX=800\n");
    EXPECT_FALSE(WriteDefaultSettingsFile(MainFile().string(), &why));
    EXPECT_EQ(why, "the file is there");
    EXPECT_EQ(ReadMain(), "RESX=800\n");
    // A folder that does not exist: the reason, and nothing left behind.
    EXPECT_FALSE(WriteDefaultSettingsFile((dir.Path() / "no" / "such.ini").string(), &why));
    // The system's own wording for a missing path.
    EXPECT_EQ(why, "No such file or directory");
}

}  // namespace

namespace {

// Unlike the tests above, this one also changes process-wide state, the global C_Config and the
// node hooks, and puts it back at the end.
class NetTurnSecondsTest : public ::testing::Test, public configtest::ConfigFixture {};

// The campaign turn limit starts from its key (two minutes without one) and the running node
// counts down at least five seconds.
TEST_F(NetTurnSecondsTest, TheTurnLimitComesFromItsKeyOrStaysAtTwoMinutes) {
    InstallNetNodeServices();
    const struct {
        const char* text;
        // The 2 is below the key's minimum of 5, so it becomes the default 120; it is not raised
        // to 5.
        int32_t limit;
    } cases[] = {{"NET_TURN_SECONDS=30\n", 30}, {"RESX=1024\n", 120}, {"NET_TURN_SECONDS=2\n", 120}};
    C_Config& global = *C_Config::GetInstancePtr();
    const int32_t saved = global.campaignTurnTimeLimit;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        WriteMain(c.text);
        // A fresh object per row, so the 30 of the first row cannot pass for the default in the
        // second.
        C_Config config;
        config.SetFileName(MainFile().string());
        ASSERT_TRUE(config.Ini());
        EXPECT_EQ(config.NET_TURN_SECONDS, c.limit);
        EXPECT_EQ(config.campaignTurnTimeLimit, c.limit);
        // The hook answers from the global configuration, not from the local one just loaded, so
        // the limit is handed over first.
        global.campaignTurnTimeLimit = config.campaignTurnTimeLimit;
        EXPECT_EQ(NetNodeHooks().GetTurnTimeLimit(), c.limit);
    }
    // The host screens may choose any limit; the countdown never runs shorter than five seconds.
    global.campaignTurnTimeLimit = 3;
    // Setting the field directly bypasses the key's range check. Here the hook itself lifts 3 to
    // 5, where the same 3 in the file would have given 120.
    EXPECT_EQ(NetNodeHooks().GetTurnTimeLimit(), 5);
    global.campaignTurnTimeLimit = saved;
    SetNetNodeHooks(nullptr);
}

}  // namespace
