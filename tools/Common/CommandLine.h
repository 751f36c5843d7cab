// The command-line habits every tool shares: "--help" and "-h" print the usage on stdout and
// succeed; an option the tool does not know prints the usage on stderr and fails with 2, so a
// mistyped option is never taken for a file or folder name. "--" ends the options; "-" alone is
// an argument (stdout) only where the tool says so.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace toolcli {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
// What the checks return when the tool should go on.
constexpr int kGoOn = -1;

inline bool IsHelp(const std::string& arg) { return arg == "--help" || arg == "-h"; }

// Anything starting with '-' is an option, "-" included unless it stands for stdout.
inline bool IsOption(const std::string& arg, bool dashIsStdout) {
    if (arg == "-") return !dashIsStdout;
    return !arg.empty() && arg[0] == '-';
}

inline int ShowUsage(const char* usage) {
    std::fputs(usage, stdout);
    return std::fflush(stdout) == 0 ? kExitOk : kExitFailed;
}

inline int BadUsage(const char* program, const std::string& message, const char* usage) {
    std::fprintf(stderr, "%s: %s\n%s", program, message.c_str(), usage);
    return kExitUsage;
}

// The plain arguments from argv[first] on, for a tool that takes no options. Returns kGoOn with
// them appended to *plain, else the exit code (usage given).
inline int CollectPlainArguments(int argc, char** argv, int first, const char* program, const char* usage,
                                 std::vector<std::string>* plain) {
    bool optionsEnded = false;
    for (int i = first; i < argc; ++i) {
        const std::string arg = argv[i];
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && IsHelp(arg)) {
            return ShowUsage(usage);
        } else if (!optionsEnded && IsOption(arg, false)) {
            return BadUsage(program, "unknown option \"" + arg + "\"", usage);
        } else {
            plain->push_back(arg);
        }
    }
    return kGoOn;
}

// The arguments of a tool that takes exactly `count` plain arguments and no options. Returns
// kGoOn with them in *plain, else the exit code (usage given).
inline int PlainArguments(int argc, char** argv, const char* program, const char* usage, std::size_t count,
                          std::vector<std::string>* plain) {
    if (const int code = CollectPlainArguments(argc, argv, 1, program, usage, plain); code != kGoOn) return code;
    if (plain->size() != count) {
        return BadUsage(program, "takes " + std::to_string(count) + " argument" + (count == 1 ? "" : "s"), usage);
    }
    return kGoOn;
}

}  // namespace toolcli
