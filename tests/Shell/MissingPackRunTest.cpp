// The built program started in a game folder that lacks one of its packs: the missing pack is
// reported once at error level and the start-up goes on, since only the window and the interface
// mode are fatal. With every pack there, the start-up loads the renderer's defaults from them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "GameRunSupport.h"
#include "TestSupport.h"

namespace {

using namespace gamerun;

int Count(const std::string& text, const std::string& part) {
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

// Runs the game headless with its debug output (the log statistics) going to the named file.
int RunGameInto(const char* outputPath) {
    const pid_t pid = fork();
    if (pid == 0) {
        const int out = open(outputPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out >= 0) {
            dup2(out, 1);
            dup2(out, 2);
        }
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("ZRHAB_NO_MESSAGEBOX", "1", 1);
        execl(ZRHAB_GAME_BINARY, ZRHAB_GAME_BINARY, static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1000;
}

TEST(MissingPackRunTest, AMissingPackIsOneErrorAndTheStartUpGoesOn) {
    struct Case {
        const char* pack;  // deleted from data_files, none for the whole folder
        std::vector<std::string> stillLogged;
    };
    const Case cases[] = {
        {nullptr, {}},
        // The script configuration is announced as loaded whether or not its file was read.
        {"tables.dat", {"Script engine: Config file correctly loaded"}},
        {"scripts.dat", {"Script engine: Config file correctly loaded"}},
        // The text table stays empty; the step is announced as complete all the same.
        {"flagani.dat", {"CommonGlobalInit : Loading texts file complete!"}},
        // The renderer's defaults of a missing pack are looked for loose and reported missing.
        {"shaders.dat", {"File not found: KorvexSys\\error.tga"}},
        {"tex_misc.dat",
         {"File not found: RTS\\Textures\\Misc\\Misc\\default_n.tga",
          "File not found: RTS\\Textures\\Misc\\Misc\\default_s.tga"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pack ? c.pack : "none");
        testsupport::ScopedTempDir dir;
        CopyGameData();
        if (c.pack) {
            ASSERT_TRUE(std::filesystem::remove(std::filesystem::path("data_files") / c.pack));
        }
        testsupport::WriteFile("ZRHab - config.ini", ConfigWith({{"EXECUTION_TIME", "500"}, {"INTERFACE_MODE", "2"}}));
        EXPECT_EQ(RunGameInto("output.txt"), 0);
        const std::string log = testsupport::ReadFile("AppLog.txt");
        const std::string output = testsupport::ReadFile("output.txt");
        EXPECT_NE(log.find("MainLoop : Main loop running"), std::string::npos) << log;
        EXPECT_NE(log.find("Common global release complete!"), std::string::npos) << log;
        for (const std::string& line : c.stillLogged) EXPECT_NE(log.find(line), std::string::npos) << line;
        if (!c.pack) {
            EXPECT_EQ(Count(log, "Data pack missing"), 0) << log;
            // The start-up found the renderer's default textures in their packs.
            for (const char* name : {"error.tga", "default_n", "default_s"}) EXPECT_EQ(Count(log, name), 0) << name;
            EXPECT_NE(output.find("Error count: 0\n"), std::string::npos) << output;
            continue;
        }
        const std::string line =
            "CDataFile::SelectPack : Data pack missing or unreadable: data_files\\" + std::string(c.pack);
        EXPECT_EQ(Count(log, line), 1) << log;
        EXPECT_EQ(Count(log, "Data pack missing"), 1) << log;
        EXPECT_NE(output.find("Error count: 1\n"), std::string::npos) << output;
    }
}

}  // namespace
