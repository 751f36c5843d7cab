// The built game program run as a child process in a scratch game folder (the current directory).
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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
        // A key the shipped file lacks (the campaign seed) is added, not silently dropped.
        if (!std::regex_search(text, line)) {
            text += (text.empty() || text.back() == '\n' ? "" : "\n") + key + "=" + value + "\n";
            continue;
        }
        text = std::regex_replace(text, line, "$1" + key + "=" + value, std::regex_constants::format_first_only);
    }
    return text;
}

// The game's packs, linked into the current folder's data_files: the game only reads them, and a
// copy of every battle map's pack per run would cost more than the run. A test that deletes a
// pack deletes its link.
inline void LinkGamePacks() {
    const std::filesystem::path packs = std::filesystem::path(ZRHAB_GAME_DIR) / "data_files";
    std::filesystem::create_directories("data_files");
    for (const auto& entry : std::filesystem::directory_iterator(packs)) {
        const std::filesystem::path link = std::filesystem::path("data_files") / entry.path().filename();
        std::filesystem::remove(link);
        if (entry.is_regular_file())
            std::filesystem::create_symlink(entry.path(), link);
        else
            std::filesystem::copy(entry.path(), link, std::filesystem::copy_options::recursive);
    }
}

// The game's data files and the four video presets beside its configuration (the main menu
// reloads the preset the configuration names), in the current folder.
inline void CopyGameData() {
    LinkGamePacks();
    for (const char* preset : {"VideoHigh.ini", "VideoMedium.ini", "VideoLow.ini", "VideoUltraHigh.ini"})
        std::filesystem::copy_file(std::string(ZRHAB_GAME_DIR) + "/" + preset, preset,
                                   std::filesystem::copy_options::overwrite_existing);
}

// The whole assembled game folder (loose models and textures too), copied into the current folder;
// the configuration is the caller's to write afterwards.
inline void CopyGameFolder() {
    for (const auto& entry : std::filesystem::directory_iterator(ZRHAB_GAME_DIR)) {
        if (entry.path().filename() == "data_files") continue;
        std::filesystem::copy(entry.path(), entry.path().filename(),
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    }
    LinkGamePacks();
}

// A battle's game folder in the current folder: the game's data, the generated models loose in
// it and so the trees' effect and wind, and the configuration with the given keys set.
inline void BattleFolder(const std::vector<std::pair<std::string, std::string>>& keys) {
    CopyGameData();
    for (const char* folder : {"Data/Models", "RTS/Models", "SpeedTree"}) {
        std::filesystem::create_directories(folder);
        std::filesystem::copy(std::string(ZRHAB_GAME_DIR) + "/" + folder, folder,
                              std::filesystem::copy_options::recursive);
    }
    testsupport::WriteFile("ZRHab - config.ini", ConfigWith(keys));
}

// Starts the game headless, without message boxes; its process id. Its stderr goes to errPath
// when one is given.
inline pid_t StartGame(const char* errPath = nullptr) {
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
    return pid;
}

// The wait status of a started game once it ends.
inline int WaitGame(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return status;
}

// Runs the game headless; its exit code, -1000 when it did not exit. Its stderr goes to errPath
// when one is given.
inline int RunGame(const char* errPath = nullptr) {
    const int status = WaitGame(StartGame(errPath));
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1000;
}

// Waits, by the folder's change notifications, until the current folder's "AppLog.txt" holds the
// text; false when the game ended or nothing changed for a minute first.
inline bool WaitForLogText(pid_t pid, const std::string& text) {
    const int watch = inotify_init1(IN_CLOEXEC);
    if (watch < 0) return false;
    inotify_add_watch(watch, ".", IN_MODIFY | IN_CREATE | IN_CLOSE_WRITE);
    bool found = false;
    for (;;) {
        if (testsupport::ReadFile("AppLog.txt").find(text) != std::string::npos) {
            found = true;
            break;
        }
        siginfo_t ended{};
        if (waitid(P_PID, static_cast<id_t>(pid), &ended, WEXITED | WNOHANG | WNOWAIT) != 0 || ended.si_pid == pid)
            break;  // ended, left for WaitGame to collect
        pollfd fd{watch, POLLIN, 0};
        if (poll(&fd, 1, 60000) <= 0) break;
        char events[4096];
        if (read(watch, events, sizeof events) < 0) break;
    }
    close(watch);
    return found;
}

using testsupport::FindOnPath;

#ifdef ZRHAB_SCRIPTED_BINARY
// Runs the game with a scripted player (tests/Shell/ScriptedPlayer): each step waits for a game
// state or presses a key. Headless by default; `wrapper` (a program and its arguments, such as an
// X server's runner) starts it instead, with SDL's video driver `videoDriver`. Its output goes to
// "stdout.txt" and "stderr.txt". The exit code, -1000 when it did not exit.
inline int RunScripted(const std::vector<std::string>& steps, const std::vector<std::string>& wrapper = {},
                       const char* videoDriver = "offscreen") {
    std::vector<std::string> args = wrapper;
    args.push_back(ZRHAB_SCRIPTED_BINARY);
    args.insert(args.end(), steps.begin(), steps.end());
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("SDL_VIDEODRIVER", videoDriver, 1);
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
