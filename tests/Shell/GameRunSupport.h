// The built game program run as a child process in a scratch game folder (the current directory).
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "TestSupport.h"

namespace gamerun {

// The shipped configuration with the given keys set.
inline std::string ConfigWith(const std::vector<std::pair<std::string, std::string>>& keys) {
    std::string text = testsupport::ReadFile(std::string(ZRHAB_SOURCE_DIR) + "/data/ZRHab - config.ini");
    for (const auto& [key, value] : keys) {
        const std::regex line("(^|\n)" + key + "=[^\n]*");
        text = std::regex_replace(text, line, "$1" + key + "=" + value, std::regex_constants::format_first_only);
    }
    return text;
}

// The game's data files, copied into the current folder.
inline void CopyGameData() {
    std::filesystem::copy(std::string(ZRHAB_GAME_DIR) + "/data_files", "data_files",
                          std::filesystem::copy_options::recursive);
}

// Runs the game headless, without message boxes; its exit code, -1000 when it did not exit.
inline int RunGame() {
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("ZRHAB_NO_MESSAGEBOX", "1", 1);
        execl(ZRHAB_GAME_BINARY, ZRHAB_GAME_BINARY, static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1000;
}

#ifdef ZRHAB_SCRIPTED_BINARY
// Runs the game headless with a scripted player (tests/Shell/ScriptedPlayer): each step waits for
// a game state or presses a key. Its output goes to "stdout.txt" and "stderr.txt". The exit code,
// -1000 when it did not exit.
inline int RunScripted(const std::vector<std::string>& steps) {
    std::vector<std::string> args{ZRHAB_SCRIPTED_BINARY};
    args.insert(args.end(), steps.begin(), steps.end());
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("ZRHAB_NO_MESSAGEBOX", "1", 1);
        const int out = open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || err < 0) _exit(126);
        dup2(out, 1);
        dup2(err, 2);
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1000;
}
#endif

}  // namespace gamerun
