// Every generator writes only what it is asked for, says what it wrote, keeps a file that is
// already there (a modder's) and replaces it only with --force.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "ToolRunner.h"

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::ScopedTempDir;
using testsupport::WriteFile;

namespace {

const char* const kRecipe =
    "model Test\\Box.e3d\n"
    "texture Paint.tga flat 10,20,30\n"
    "material paint Paint.tga\n"
    "node Box\n"
    "box material=paint size=1,1,1\n";

const char* const kTreeRecipe =
    "environment Desert\n"
    "species palm\n"
    "roles lone\n"
    "models 90\n"
    "heights 9\n"
    "trunk height=1 radius=0.03\n"
    "leaves style=frond size=0.35 rosette=6\n";

struct T_Generator {
    const char* name;
    const char* program;
    // What the tool calls itself: its staging folders are named after it.
    const char* tool;
    // The arguments; "OUT" stands for the output folder, "FORCE" for where --force goes.
    std::vector<std::string> args;
};

const std::vector<T_Generator>& Generators() {
    static const std::vector<T_Generator> generators = {
        {"soundgen", ZRHAB_SOUNDGEN, "zrhab-soundgen", {"FORCE", "OUT"}},
        {"cursorgen", ZRHAB_CURSORGEN, "zrhab-cursorgen", {"OUT", "FORCE"}},
        {"mediagen", ZRHAB_MEDIAGEN, "zrhab-mediagen", {"FORCE", "OUT"}},
        {"modelgen", ZRHAB_MODELGEN, "zrhab-modelgen", {"FORCE", "OUT", "box.txt"}},
        {"mapgen", ZRHAB_MAPGEN, "zrhab-mapgen", {"--map", "1", "--size", "9", "--texels", "4", "--out", "OUT", "FORCE"}},
        {"treegen", ZRHAB_TREEGEN, "zrhab-treegen", {"FORCE", "OUT", "tree.txt"}},
    };
    return generators;
}

tooltest::T_ToolResult RunGenerator(const T_Generator& generator, const std::string& out, bool force) {
    std::vector<std::string> args;
    for (const std::string& arg : generator.args) {
        if (arg == "FORCE") {
            if (force) args.push_back("--force");
        } else {
            args.push_back(arg == "OUT" ? out : arg);
        }
    }
    return tooltest::RunToolProgram(generator.program, args);
}

std::map<std::string, std::string> OutputFilesBelow(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (!entry.is_directory()) files[fs::relative(entry.path(), root).generic_string()] = ReadFile(entry.path());
    return files;
}

// The id of a process that has ended: a child that exits at once, reaped.
pid_t EndedProcess() {
    const pid_t child = fork();
    if (child == 0) _exit(0);
    int status = 0;
    waitpid(child, &status, 0);
    return child;
}

}  // namespace

TEST(GeneratorOutput, AnExistingFileIsKeptUnlessForced) {
    for (const T_Generator& generator : Generators()) {
        SCOPED_TRACE(generator.name);
        ScopedTempDir dir;
        WriteFile("box.txt", kRecipe);
        WriteFile("tree.txt", kTreeRecipe);
        const auto first = RunGenerator(generator, "out", false);
        ASSERT_EQ(first.exitCode, 0) << first.err;
        const auto made = OutputFilesBelow("out");
        ASSERT_GE(made.size(), 2u);
        EXPECT_NE(first.out.find(": out: " + std::to_string(made.size()) + " written, 0 replaced, 0 unchanged, 0 kept"),
                  std::string::npos)
            << first.out;

        // A modder's version of the first file, and one file gone.
        const std::string modded = made.begin()->first;
        const std::string gone = std::next(made.begin())->first;
        WriteFile(fs::path("out") / modded, "modded");
        fs::remove(fs::path("out") / gone);

        const auto kept = RunGenerator(generator, "out", false);
        ASSERT_EQ(kept.exitCode, 0) << kept.err;
        EXPECT_EQ(ReadFile(fs::path("out") / modded), "modded");
        EXPECT_EQ(ReadFile(fs::path("out") / gone), made.at(gone));
        EXPECT_NE(kept.out.find("kept " + (fs::path("out") / modded).string() + " (it exists and differs; --force replaces it)"),
                  std::string::npos)
            << kept.out;
        EXPECT_NE(kept.out.find(": out: 1 written, 0 replaced, " + std::to_string(made.size() - 2) + " unchanged, 1 kept"),
                  std::string::npos)
            << kept.out;

        const auto forced = RunGenerator(generator, "out", true);
        ASSERT_EQ(forced.exitCode, 0) << forced.err;
        EXPECT_NE(forced.out.find("replaced " + (fs::path("out") / modded).string()), std::string::npos) << forced.out;
        EXPECT_NE(forced.out.find(": out: 0 written, 1 replaced, " + std::to_string(made.size() - 1) + " unchanged, 0 kept"),
                  std::string::npos)
            << forced.out;
        // Back to what it made, and nothing of its own work left behind.
        EXPECT_TRUE(OutputFilesBelow("out") == made);
    }
}

TEST(GeneratorOutput, HelpNamesForce) {
    for (const T_Generator& generator : Generators()) {
        SCOPED_TRACE(generator.name);
        ScopedTempDir dir;
        const auto help = tooltest::RunToolProgram(generator.program, {"--help"});
        EXPECT_EQ(help.exitCode, 0);
        EXPECT_NE(help.out.find("--force"), std::string::npos) << help.out;
        EXPECT_NE(help.out.find("kept"), std::string::npos) << help.out;
        EXPECT_EQ(help.out.find("made when missing"), std::string::npos) << help.out;
    }
}

// A recipe makes its own files and nothing else; the globe's models come only with --globe.
TEST(GeneratorOutput, ModelGenWritesTheGlobeOnlyWhenAsked) {
    ScopedTempDir dir;
    WriteFile("box.txt", kRecipe);
    struct Case {
        std::vector<std::string> args;
        bool box;
        bool globe;
    } cases[] = {
        {{"plain", "box.txt"}, true, false},
        {{"--globe", "both", "box.txt"}, true, true},
        {{"--globe", "globe"}, false, true},
    };
    for (const Case& c : cases) {
        const std::string out = c.args[c.args[0] == "--globe" ? 1 : 0];
        SCOPED_TRACE(out);
        const auto r = tooltest::RunToolProgram(ZRHAB_MODELGEN, c.args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const auto files = OutputFilesBelow(out);
        EXPECT_EQ(files.count("Test/Box.e3d"), c.box ? 1u : 0u);
        EXPECT_EQ(files.count("Test/Paint.tga"), c.box ? 1u : 0u);
        for (const char* globe : {"MAN/Models/Globe/Globe.e3d", "MAN/Textures/Ground/Water.dds"})
            EXPECT_EQ(files.count(globe), c.globe ? 1u : 0u) << globe;
        if (!c.globe) {
            EXPECT_EQ(files.size(), 2u);
        }
    }
    // A modded moon survives a plain rerun of the globe.
    WriteFile("globe/MAN/Models/Globe/Moon.E3D", "my moon");
    ASSERT_EQ(tooltest::RunToolProgram(ZRHAB_MODELGEN, {"--globe", "globe"}).exitCode, 0);
    EXPECT_EQ(ReadFile("globe/MAN/Models/Globe/Moon.E3D"), "my moon");
    EXPECT_EQ(tooltest::RunToolProgram(ZRHAB_MODELGEN, {"globe"}).exitCode, 2);
}

// A run killed mid-way leaves its staging folder; the next run removes it, but never the folder of
// a process that still runs (here the test itself), another tool's, or one not named as a stage.
// Nothing of a stale stage reaches the output.
TEST(GeneratorOutput, StagingFoldersOfEndedRunsAreRemovedAndNeverPlaced) {
    const std::string dead = std::to_string(EndedProcess());
    const std::string live = std::to_string(getpid());
    for (const T_Generator& generator : Generators()) {
        SCOPED_TRACE(generator.name);
        ScopedTempDir dir;
        WriteFile("box.txt", kRecipe);
        WriteFile("tree.txt", kTreeRecipe);
        ASSERT_EQ(RunGenerator(generator, "clean", false).exitCode, 0);
        const auto made = OutputFilesBelow("clean");

        const std::string own = std::string(".") + generator.tool + "-stage-";
        struct Folder {
            std::string name;
            bool stays;
        } const folders[] = {
            {own + dead, false},
            {own + live, true},
            {".zrhab-othergen-stage-" + dead, true},
            {own + dead + "x", true},
            {own, true},
        };
        std::map<std::string, std::string> left;
        for (const Folder& folder : folders) {
            // A file the tool also makes, half written, and one of its own.
            const std::string half = made.begin()->first;
            fs::create_directories((fs::path("out") / folder.name / half).parent_path());
            WriteFile(fs::path("out") / folder.name / half, "half");
            WriteFile(fs::path("out") / folder.name / "stray.bin", "stray");
            if (folder.stays) {
                left[folder.name + "/" + half] = "half";
                left[folder.name + "/stray.bin"] = "stray";
            }
        }

        const auto run = RunGenerator(generator, "out", false);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        for (const Folder& folder : folders) {
            EXPECT_EQ(fs::exists(fs::path("out") / folder.name), folder.stays) << folder.name;
            const std::string said = "removed " + (fs::path("out") / folder.name).string() + ", left by a run that stopped";
            EXPECT_EQ(run.out.find(said) != std::string::npos, !folder.stays) << folder.name << "\n" << run.out;
        }
        EXPECT_NE(run.out.find(": out: " + std::to_string(made.size()) + " written, 0 replaced, 0 unchanged, 0 kept"),
                  std::string::npos)
            << run.out;
        std::map<std::string, std::string> expected = made;
        expected.insert(left.begin(), left.end());
        EXPECT_TRUE(OutputFilesBelow("out") == expected);
    }
}
