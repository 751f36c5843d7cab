// Completing a player's configuration from the shipped one: what the player wrote stays byte for
// byte, the keys it lacks arrive where the game's key search reads them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Config/Config.h"
#include "Config/ConfigMerge.h"
#include "TestSupport.h"

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::ScopedTempDir;
using testsupport::WriteFile;

namespace {

// The path leads into the source tree through a macro the build has to define, so the test works
// on the very file that ships and not on a copy.
const fs::path kShippedFile = fs::path(ZRHAB_SOURCE_DIR) / "data" / "ZRHab - config.ini";

// Reads through the game's own key search, not through FindConfigKey, so a merge that looks right
// as text but places a key badly still fails.
int32_t Read(const std::string& text, const char* key) { return C_Config::GetIntKey(text.c_str(), key); }

TEST(ConfigMerge, KeysAreFoundAsWholeNamesOnly) {
    // RESX stands here in a comment and inside RTS_RESX but never as a key of its own, while
    // blanks or a tab between a name and its equals sign must not hide the key.
    const std::string text = "# RESX is set below\nRTS_RESX=800\nVOLUMEN_SONIDO = 50\nRESY\t=600\n";
    EXPECT_EQ(FindConfigKey(text, "RESX"), std::string::npos);
    EXPECT_EQ(FindConfigKey(text, "SONIDO"), std::string::npos);
    EXPECT_NE(FindConfigKey(text, "RTS_RESX"), std::string::npos);
    EXPECT_NE(FindConfigKey(text, "VOLUMEN_SONIDO"), std::string::npos);
    EXPECT_NE(FindConfigKey(text, "RESY"), std::string::npos);
    // The list keeps the order of the text, and the comment line adds nothing to it.
    EXPECT_EQ(ConfigKeysOf(text), (std::vector<std::string>{"RTS_RESX", "VOLUMEN_SONIDO", "RESY"}));
}

TEST(ConfigMerge, MissingKeysAreAddedBesideTheirNeighboursAndNothingElseChanges) {
    // The order of these lines matters: it decides beside which neighbour a missing key is put.
    const std::string shipped = "GAMMA=25\nRESX=1024\nRESY=768\nPLAYER_NAME=\"Player\"\nBPP=32\n";
    struct Case {
        const char* name;
        std::string player;
        std::string expected;
        std::vector<std::string> added;
    };
    // In the second case RESY goes in after RESX=1920, its shipped predecessor, and PLAYER_NAME
    // then follows the RESY just added, so both land before the blank line although GAMMA comes
    // later in the player's file. The added names are listed in shipped order.
    const Case cases[] = {
        {"complete file untouched", "GAMMA=40\nRESX=800\nRESY=600\nPLAYER_NAME=\"Ana\"\nBPP=16\n",
         "GAMMA=40\nRESX=800\nRESY=600\nPLAYER_NAME=\"Ana\"\nBPP=16\n", {}},
        {"edited values, comments and order kept",
         "# my settings\nRESX=1920\n\nGAMMA=10   ; darker\nBPP=16\n",
         "# my settings\nRESX=1920\nRESY=768\nPLAYER_NAME=\"Player\"\n\nGAMMA=10   ; darker\nBPP=16\n",
         {"RESY", "PLAYER_NAME"}},
        {"first key goes before the next one present", "RESX=800\nRESY=600\nPLAYER_NAME=\"A\"\nBPP=16\n",
         "GAMMA=25\nRESX=800\nRESY=600\nPLAYER_NAME=\"A\"\nBPP=16\n", {"GAMMA"}},
        {"windows line ends kept", "GAMMA=1\r\nBPP=8\r\n", "GAMMA=1\r\nRESX=1024\r\nRESY=768\r\nPLAYER_NAME=\"Player\"\r\nBPP=8\r\n",
         {"RESX", "RESY", "PLAYER_NAME"}},
        {"last line without a line break", "GAMMA=1\nRESX=2\nRESY=3\nPLAYER_NAME=\"x\"",
         "GAMMA=1\nRESX=2\nRESY=3\nPLAYER_NAME=\"x\"\nBPP=32\n", {"BPP"}},
        {"empty file gets every key", "", shipped, {"GAMMA", "RESX", "RESY", "PLAYER_NAME", "BPP"}},
        {"unknown keys of the player stay", "OLD_KEY=3\nGAMMA=25\nRESX=1\nRESY=2\nPLAYER_NAME=\"P\"\n",
         "OLD_KEY=3\nGAMMA=25\nRESX=1\nRESY=2\nPLAYER_NAME=\"P\"\nBPP=32\n", {"BPP"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> added;
        EXPECT_EQ(AddMissingConfigKeys(c.player, shipped, &added), c.expected);
        EXPECT_EQ(added, c.added);
    }
}

// The game reads a key where its name first occurs, even inside a longer name.
TEST(ConfigMerge, AKeyInsideALongerNameIsAddedWhereTheGameReadsIt) {
    // By shipped neighbours alone RESX would follow VOLUMEN_SONIDO, and SONIDO would follow
    // VOLUMEN_GENERAL at the end of the player's text. Reading RESX would then stop at RTS_RESX
    // and give 640, and reading SONIDO would give 50.
    const std::string shipped = "VOLUMEN_GENERAL=100\nSONIDO=1\nVOLUMEN_SONIDO=80\nRESX=1024\nRTS_RESX=1024\n";
    // The shorter key missing: it goes before the longer name, or the game would read that one.
    std::string merged = AddMissingConfigKeys("RTS_RESX=640\nVOLUMEN_SONIDO=50\nVOLUMEN_GENERAL=70\n", shipped);
    EXPECT_EQ(merged, "RESX=1024\nRTS_RESX=640\nSONIDO=1\nVOLUMEN_SONIDO=50\nVOLUMEN_GENERAL=70\n");
    EXPECT_EQ(Read(merged, "SONIDO"), 1);
    EXPECT_EQ(Read(merged, "RESX"), 1024);
    EXPECT_EQ(Read(merged, "RTS_RESX"), 640);
    EXPECT_EQ(Read(merged, "VOLUMEN_SONIDO"), 50);

    // The longer key missing: it goes after the shorter one, even where its shipped neighbours
    // would put it before.
    merged = AddMissingConfigKeys("SONIDO=0\n", "VOLUMEN_SONIDO=80\nSONIDO=1\n");
    // In shipped order the longer name would come first, and reading SONIDO would give 80 instead
    // of the player's 0.
    EXPECT_EQ(merged, "SONIDO=0\nVOLUMEN_SONIDO=80\n");
    EXPECT_EQ(Read(merged, "SONIDO"), 0);
    EXPECT_EQ(Read(merged, "VOLUMEN_SONIDO"), 80);
}

// Any one key taken out of the shipped file comes back at its own place.
TEST(ConfigMerge, TheShippedFileLackingAnyOneKeyIsMadeWholeAgain) {
    const std::string shipped = ReadFile(kShippedFile);
    const std::vector<std::string> keys = ConfigKeysOf(shipped);
    // With an empty or very short key list the loop below would pass while checking next to
    // nothing.
    ASSERT_GT(keys.size(), 100u);
    for (const std::string& key : keys) {
        SCOPED_TRACE(key);
        const size_t at = FindConfigKey(shipped, key);
        ASSERT_NE(at, std::string::npos);
        // One past the line break, so that the whole line goes and no blank line stays behind.
        // This counts on a line break after each key line, since npos + 1 would wrap to 0.
        const size_t end = shipped.find('\n', at) + 1;
        std::string player = shipped;
        player.erase(at, end - at);
        std::vector<std::string> added;
        // Comparing the whole text checks the place of the line as well as each of its bytes,
        // including whatever follows the value.
        EXPECT_EQ(AddMissingConfigKeys(player, shipped, &added), shipped);
        EXPECT_EQ(added, std::vector<std::string>{key});
    }
}

// The directory is declared first because both paths are initialised from it, in order of
// declaration. SetUp writes just the shipped file, and each test puts at the target what it needs.
class ConfigInstallTest : public ::testing::Test {
protected:
    ScopedTempDir dir;
    const fs::path shipped = dir.Path() / "shipped.ini";
    const fs::path target = dir.Path() / "ZRHab - config.ini";
    void SetUp() override { WriteFile(shipped, "GAMMA=25\nRESX=1024\nRESY=768\n"); }
};

TEST_F(ConfigInstallTest, AMissingFileIsWrittenFromTheShippedOne) {
    const T_ConfigInstall result = InstallConfigFile(shipped, target);
    EXPECT_EQ(result.outcome, EConfigInstall::Created) << result.message;
    EXPECT_EQ(ReadFile(target), ReadFile(shipped));
    // No temporary file may stay beside the target once the install is done.
    EXPECT_FALSE(fs::exists(target.string() + ".tmp"));
}

TEST_F(ConfigInstallTest, AnEditedFileKeepsItsBytesAndPermissionsAndGetsTheMissingKeys) {
    WriteFile(target, "# mine\nRESX=1920\n");
    // A file made anew takes its mode from the process defaults, so this narrow mode shows whether
    // the install carries the old one over.
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
    const T_ConfigInstall result = InstallConfigFile(shipped, target);
    EXPECT_EQ(result.outcome, EConfigInstall::Completed) << result.message;
    // GAMMA has no shipped predecessor, so it goes before RESX, yet below the player's comment
    // line. RESY follows RESX.
    EXPECT_EQ(result.added, (std::vector<std::string>{"GAMMA", "RESY"}));
    EXPECT_EQ(ReadFile(target), "# mine\nGAMMA=25\nRESX=1920\nRESY=768\n");
    EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_FALSE(fs::exists(target.string() + ".tmp"));
}

TEST_F(ConfigInstallTest, ACompleteFileIsNotWritten) {
    // The keys stand in reverse order and with other values: neither counts as something missing.
    WriteFile(target, "RESY=1\nRESX=2\nGAMMA=3\n");
    struct stat before {};
    ASSERT_EQ(::stat(target.c_str(), &before), 0);
    const T_ConfigInstall result = InstallConfigFile(shipped, target);
    EXPECT_EQ(result.outcome, EConfigInstall::UpToDate) << result.message;
    struct stat after {};
    ASSERT_EQ(::stat(target.c_str(), &after), 0);
    // A file replaced by a new one would have another inode even with equal bytes. The comparison
    // of the content below covers a write in place.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(ReadFile(target), "RESY=1\nRESX=2\nGAMMA=3\n");
}

TEST_F(ConfigInstallTest, AFileThatIsNoTextIsLeftAsItIs) {
    // The length is given because a string built from the bare literal would end at the first zero
    // byte, after RESX=1. The 17 bytes are the 16 written ones and the literal's closing zero.
    const std::string damaged("RESX=1\0\x01\x02garbage", 17);
    WriteFile(target, damaged);
    const T_ConfigInstall result = InstallConfigFile(shipped, target);
    EXPECT_EQ(result.outcome, EConfigInstall::LeftAsItIs);
    EXPECT_NE(result.message.find("not text"), std::string::npos) << result.message;
    EXPECT_EQ(ReadFile(target), damaged);
}

TEST_F(ConfigInstallTest, ALinkIsFollowedAndStaysALink) {
    const fs::path real = dir.Path() / "elsewhere.ini";
    WriteFile(real, "RESX=640\n");
    // Putting a new file over the target's own name would destroy the link and leave the real file
    // without its keys, so both are checked afterwards.
    fs::create_symlink(real, target);
    const T_ConfigInstall result = InstallConfigFile(shipped, target);
    EXPECT_EQ(result.outcome, EConfigInstall::Completed) << result.message;
    EXPECT_TRUE(fs::is_symlink(target));
    EXPECT_EQ(ReadFile(real), "GAMMA=25\nRESX=640\nRESY=768\n");
}

TEST_F(ConfigInstallTest, FailuresWriteNothing) {
    // No shipped file: nothing is made.
    T_ConfigInstall result = InstallConfigFile(dir.Path() / "none.ini", target);
    EXPECT_EQ(result.outcome, EConfigInstall::Failed);
    // The message has to name the file that could not be read.
    EXPECT_NE(result.message.find("none.ini"), std::string::npos) << result.message;
    EXPECT_FALSE(fs::exists(target));
    // A folder where the file should be.
    fs::create_directory(target);
    result = InstallConfigFile(shipped, target);
    EXPECT_EQ(result.outcome, EConfigInstall::Failed);
    EXPECT_NE(result.message.find("not a file"), std::string::npos) << result.message;
    EXPECT_TRUE(fs::is_directory(target));
    // A folder that cannot be written.
    const fs::path missingFolder = dir.Path() / "no" / "such" / "ZRHab - config.ini";
    // Neither parent folder exists, and the install reports this as a failure.
    result = InstallConfigFile(shipped, missingFolder);
    EXPECT_EQ(result.outcome, EConfigInstall::Failed);
    EXPECT_FALSE(fs::exists(missingFolder));
}

}  // namespace
