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
// Its stderr goes to errPath when one is given.
inline int RunGame(const char* errPath = nullptr) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (errPath) {
            const int fd = open(errPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0 || dup2(fd, 2) < 0) _exit(126);
            close(fd);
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

}  // namespace gamerun
