// Runs the pack tool as a child process and captures what it says.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "TestSupport.h"

extern char** environ;

namespace tooltest {

struct T_ToolResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs the tool with args in the working directory; its output goes through files there.
inline T_ToolResult RunTool(const std::vector<std::string>& args) {
    std::vector<std::string> all{ZRHAB_PACK_TOOL};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "tool-stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "tool-stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    T_ToolResult result;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return result;
    int status = 0;
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    result.out = testsupport::ReadFile("tool-stdout.txt");
    result.err = testsupport::ReadFile("tool-stderr.txt");
    unlink("tool-stdout.txt");
    unlink("tool-stderr.txt");
    return result;
}

}  // namespace tooltest
