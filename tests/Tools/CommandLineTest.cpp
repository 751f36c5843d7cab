// The command-line habits every tool shares: help on stdout with 0, an unknown option refused with
// 2 and the usage on stderr, and never a file or folder made from an option.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "ToolRunner.h"

namespace fs = std::filesystem;
using testsupport::ScopedTempDir;
using tooltest::RunToolProgram;

namespace {

struct T_Tool {
    const char* name;
    const char* program;
};

const T_Tool kTools[] = {
    {"zrhab-pack", ZRHAB_PACK_TOOL},
    {"zrhab-soundgen", ZRHAB_SOUNDGEN},
    {"zrhab-mediagen", ZRHAB_MEDIAGEN},
    {"zrhab-modelgen", ZRHAB_MODELGEN},
    {"zrhab-cursorgen", ZRHAB_CURSORGEN},
    {"zrhab-mapgen", ZRHAB_MAPGEN},
    {"zrhab-config", ZRHAB_CONFIG_TOOL},
    {"zrhab-animdatagen", ZRHAB_ANIMDATAGEN},
};

// What the tool left in the working directory.
std::vector<std::string> Made(const fs::path& folder) {
    std::vector<std::string> made;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) made.push_back(entry.path().string());
    return made;
}

TEST(ToolCommandLine, HelpGoesToStdoutAndSucceeds) {
    const std::vector<std::vector<std::string>> cases = {{"--help"}, {"-h"}, {"--help", "out"}, {"out", "-h"}};
    for (const T_Tool& tool : kTools) {
        for (const auto& args : cases) {
            ScopedTempDir dir;
            SCOPED_TRACE(std::string(tool.name) + " " + args[0] + (args.size() > 1 ? " " + args[1] : ""));
            auto r = RunToolProgram(tool.program, args);
            EXPECT_EQ(r.exitCode, 0) << r.err;
            EXPECT_NE(r.out.find("usage:"), std::string::npos) << r.out;
            EXPECT_NE(r.out.find(tool.name), std::string::npos) << r.out;
            EXPECT_EQ(r.err, "");
            EXPECT_TRUE(Made(dir.Path()).empty());
        }
    }
    // A command of the pack tool takes help too.
    ScopedTempDir dir;
    auto r = RunToolProgram(ZRHAB_PACK_TOOL, {"extract", "--help"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.out.find("extract"), std::string::npos);
}

TEST(ToolCommandLine, UnknownOptionsAreRefusedWithTheUsageOnStderr) {
    // Bad for every tool: each argument list is tried after the pack tool's "list" and alone.
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"}, {"-x"}, {"--help=yes"}, {"-help"}, {"--Help"}, {"out", "--bogus"}, {"-x", "out"},
    };
    for (const T_Tool& tool : kTools) {
        for (const auto& args : cases) {
            ScopedTempDir dir;
            SCOPED_TRACE(std::string(tool.name) + " " + args[0]);
            std::vector<std::string> full = args;
            if (std::string(tool.name) == "zrhab-pack") full.insert(full.begin(), "list");
            auto r = RunToolProgram(tool.program, full);
            EXPECT_EQ(r.exitCode, 2);
            EXPECT_NE(r.err.find("usage:"), std::string::npos) << r.err;
            EXPECT_NE(r.err.find("unknown option"), std::string::npos) << r.err;
            EXPECT_EQ(r.out, "");
            EXPECT_TRUE(Made(dir.Path()).empty());
        }
    }
}

TEST(ToolCommandLine, FolderToolsTakeExactlyOneFolder) {
    const std::vector<std::vector<std::string>> cases = {{}, {"a", "b"}, {"-"}, {"--"}};
    for (const T_Tool& tool : kTools) {
        // The pack tool has commands; the model tool takes recipes after its folder; the
        // configuration tool takes two files, the animation data tool a folder and a recipe.
        if (std::string(tool.name) == "zrhab-pack" || std::string(tool.name) == "zrhab-modelgen" ||
            std::string(tool.name) == "zrhab-config" || std::string(tool.name) == "zrhab-animdatagen")
            continue;
        for (const auto& args : cases) {
            ScopedTempDir dir;
            SCOPED_TRACE(std::string(tool.name) + " with " + std::to_string(args.size()) + " arguments");
            auto r = RunToolProgram(tool.program, args);
            EXPECT_EQ(r.exitCode, 2);
            EXPECT_NE(r.err.find("usage:"), std::string::npos) << r.err;
            EXPECT_TRUE(Made(dir.Path()).empty());
        }
    }
    // After "--" a folder may start with '-'.
    ScopedTempDir dir;
    auto r = RunToolProgram(ZRHAB_SOUNDGEN, {"--", "-sounds"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(fs::exists("-sounds/ess_fx.cfg"));
}

}  // namespace
