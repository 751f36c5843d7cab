// The build never loses the player's files in the game folder: the configuration is written only
// when there is none and otherwise only given the keys it lacks; saved games, key presets,
// screenshots and the log are never replaced or removed by the assembly scripts.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Config/Config.h"
#include "ProcessSupport.h"
#include "TestSupport.h"

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::RunProgram;
using testsupport::ScopedTempDir;
using testsupport::WriteFile;

namespace {

const fs::path kSource = ZRHAB_SOURCE_DIR;
const fs::path kShipped = kSource / "data" / "ZRHab - config.ini";

class GameFolderPlayerFiles : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(game);
        for (const auto& [path, bytes] : playerFiles) {
            fs::create_directories((game / path).parent_path());
            WriteFile(game / path, bytes);
        }
    }

    // Runs a program; its exit code, with what it printed in out and err.
    int Run(std::vector<std::string> args) {
        const fs::path outFile = dir.Path() / "out.txt";
        const fs::path errFile = dir.Path() / "err.txt";
        const int code = RunProgram(std::move(args), outFile.c_str(), errFile.c_str());
        out = ReadFile(outFile);
        err = ReadFile(errFile);
        return code;
    }
    int Install() { return Run({ZRHAB_CONFIG_TOOL, kShipped.string(), (game / C_Config::kFileName).string()}); }
    int Script(const char* script, std::vector<std::string> definitions) {
        std::vector<std::string> args{ZRHAB_CMAKE};
        for (std::string& d : definitions) args.push_back("-D" + d);
        args.push_back("-P");
        args.push_back((kSource / "tools" / script).string());
        return Run(std::move(args));
    }

    void ExpectPlayerFilesUntouched() {
        for (const auto& [path, bytes] : playerFiles) {
            if (path == C_Config::kFileName) continue;
            EXPECT_EQ(ReadFile(game / path), bytes) << path;
        }
    }

    ScopedTempDir dir;
    const fs::path game = dir.Path() / "game";
    const std::map<std::string, std::string> playerFiles = {
        {C_Config::kFileName, "# my settings\nRESX=1920\nRESY=1080\n"},
        {"AppLog.txt", "log of the last run\n"},
        {"SaveGames/AutoSave.sav", "saved game"},
        {"SaveGames/AutoSave.cfg", "saved set-up"},
        {"KeyboardPresets/Mine.sav", "my keys"},
        {"MainMenu/lastPreset.bin", "last keys"},
        {"zrhab_screenshot_shot000.bmp", "BM picture"},
    };
    std::string out;
    std::string err;
};

TEST_F(GameFolderPlayerFiles, TheConfigurationKeepsTheEditsAndGetsTheMissingKeys) {
    ASSERT_EQ(Install(), 0) << err;
    const std::string config = ReadFile(game / C_Config::kFileName);
    EXPECT_NE(out.find("added"), std::string::npos) << out;
    EXPECT_NE(out.find("GAMMA"), std::string::npos) << out;
    EXPECT_EQ(config.rfind("# my settings\n", 0), 0u) << "the player's first line stays first";
    EXPECT_EQ(C_Config::GetIntKey(config.c_str(), "RESX"), 1920);
    EXPECT_EQ(C_Config::GetIntKey(config.c_str(), "RESY"), 1080);
    // Every other shipped key reads as shipped.
    const std::string shipped = ReadFile(kShipped);
    for (const char* key : {"GAMMA", "INTERFACE_MODE", "RTS_RESX", "MAN_RESY", "SONIDO", "VOLUMEN_SONIDO", "FAR_PLANE"}) {
        EXPECT_EQ(C_Config::GetIntKey(config.c_str(), key), C_Config::GetIntKey(shipped.c_str(), key)) << key;
    }
    ExpectPlayerFilesUntouched();

    // Nothing missing any more: the file is left alone and nothing is said.
    ASSERT_EQ(Install(), 0) << err;
    EXPECT_EQ(out, "");
    EXPECT_EQ(ReadFile(game / C_Config::kFileName), config);
    EXPECT_FALSE(fs::exists(game / (std::string(C_Config::kFileName) + ".tmp")));
}

TEST_F(GameFolderPlayerFiles, AMissingConfigurationIsWrittenFromTheShippedOne) {
    fs::remove(game / C_Config::kFileName);
    ASSERT_EQ(Install(), 0) << err;
    EXPECT_NE(out.find("wrote"), std::string::npos) << out;
    EXPECT_EQ(ReadFile(game / C_Config::kFileName), ReadFile(kShipped));
    ExpectPlayerFilesUntouched();
}

TEST_F(GameFolderPlayerFiles, TheToolAnswersItsUsage) {
    EXPECT_EQ(Run({ZRHAB_CONFIG_TOOL, "--help"}), 0);
    EXPECT_NE(out.find("usage: zrhab-config SHIPPED TARGET"), std::string::npos) << out;
    EXPECT_EQ(Run({ZRHAB_CONFIG_TOOL, kShipped.string()}), 2);
    EXPECT_EQ(Run({ZRHAB_CONFIG_TOOL, (dir.Path() / "none.ini").string(), (game / "x.ini").string()}), 1);
    EXPECT_NE(err.find("none.ini"), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(game / "x.ini"));
}

// A stale list that names the player's files (as a data file of the same name would) removes
// only what is the build's.
TEST_F(GameFolderPlayerFiles, StaleFileRemovalLeavesThePlayersFiles) {
    fs::create_directories(game / "Tables");
    WriteFile(game / "Tables" / "Old.xml", "<old/>");
    std::string list = "Tables/Old.xml\n";
    for (const auto& [path, bytes] : playerFiles) list += path + "\n";
    list += "savegames/AutoSave.sav\n";
    WriteFile(dir.Path() / "stale.list", list);
    ASSERT_EQ(Script("RemoveStale.cmake", {"GAME_DIR=" + game.string(), "STALE_LIST=" + (dir.Path() / "stale.list").string()}),
              0)
        << err;
    EXPECT_FALSE(fs::exists(game / "Tables"));
    EXPECT_EQ(ReadFile(game / C_Config::kFileName), playerFiles.at(C_Config::kFileName));
    ExpectPlayerFilesUntouched();
    EXPECT_NE(err.find("is the player's"), std::string::npos) << err;
}

// A generator's file lands in the game folder; one named like a player's file stops the build
// before anything is copied over it.
TEST_F(GameFolderPlayerFiles, AGeneratorNeverWritesAPlayersFile) {
    const fs::path tree = dir.Path() / "tree";
    const fs::path rules = dir.Path() / "rules.txt";
    WriteFile(rules, "loose\tInterface\n");
    const auto place = [&] {
        return Script("PlaceGenerated.cmake", {"GENERATOR=test", "TREE=" + tree.string(), "RULES=" + rules.string(),
                                               "GAME_DIR=" + game.string(), "STAGE_DIR=" + (dir.Path() / "stage").string()});
    };
    fs::create_directories(tree / "Interface");
    WriteFile(tree / "Interface" / "Panel.tga", "panel");
    ASSERT_EQ(place(), 0) << err;
    EXPECT_EQ(ReadFile(game / "Interface" / "Panel.tga"), "panel");

    for (const char* path : {"SaveGames/AutoSave.sav", "KeyboardPresets/Mine.sav", "zrhab_screenshot_shot000.bmp",
                             "ZRHab - config.ini"}) {
        SCOPED_TRACE(path);
        fs::create_directories((tree / path).parent_path());
        WriteFile(tree / path, "generated");
        EXPECT_NE(place(), 0);
        EXPECT_NE(err.find("player's"), std::string::npos) << err;
        fs::remove(tree / path);
    }
    EXPECT_EQ(ReadFile(game / C_Config::kFileName), playerFiles.at(C_Config::kFileName));
    ExpectPlayerFilesUntouched();
}

}  // namespace
