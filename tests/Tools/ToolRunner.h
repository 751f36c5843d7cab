// Runs a tool of the build as a child process and captures what it says.
#pragma once

#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "ProcessSupport.h"
#include "TestSupport.h"

namespace tooltest {

struct T_ToolResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs the program with args in the working directory; its output goes through files there.
inline T_ToolResult RunToolProgram(const std::string& program, const std::vector<std::string>& args) {
    std::vector<std::string> all{program};
    all.insert(all.end(), args.begin(), args.end());
    T_ToolResult result;
    result.exitCode = testsupport::RunProgram(std::move(all), "tool-stdout.txt", "tool-stderr.txt");
    result.out = testsupport::ReadFile("tool-stdout.txt");
    result.err = testsupport::ReadFile("tool-stderr.txt");
    unlink("tool-stdout.txt");
    unlink("tool-stderr.txt");
    return result;
}

// The pack tool.
inline T_ToolResult RunTool(const std::vector<std::string>& args) { return RunToolProgram(ZRHAB_PACK_TOOL, args); }

}  // namespace tooltest
