/*
 * Reads the command line, prints the answers that end the program early, and refuses a start in
 * the wrong folder or beside a running copy. ParseCommandLine turns the words into a
 * T_CommandLine, and AnswerCommandLine turns that into an exit code or -1 to go on.
 * RunStartupChecks looks for the packs first and takes the lock last, so a folder without game
 * data is refused before the lock is tried. The messages written here go to stdout and stderr, and
 * the code here keeps no state of its own between calls.
 */
#include "Shell/StartupChecks.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "Comun/DataFileManager.h"
#include "Platform/Win32/InstanceLock.h"
#include "Platform/Win32/Win32.h"
#include "Shell/MainWindow.h"

#ifndef ZRHAB_VERSION
// Stands in when the build defines no version: --version then prints "zrhab unknown".
#define ZRHAB_VERSION "unknown"
#endif

namespace {

// The error_code form of current_path does not throw, so a folder that cannot be read, for
// instance one already deleted, shows as "." in the messages.
std::string CurrentFolder() {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    return error ? std::string(".") : folder.string();
}

}  // namespace

// Walks the text word by word, with at as the read position. Help and Version return at once, so
// they win over an unknown word before them: "foo --help" answers Help. Otherwise the scan runs to
// the end, keeping the first unknown word and the last --input-script value. A null or blank text
// gives Run.
T_CommandLine ParseCommandLine(const char* commandLine) {
    T_CommandLine parsed;
    const std::string text = commandLine ? commandLine : "";
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t begin = text.find_first_not_of(" \t", at);
        if (begin == std::string::npos) break;
        // The last word has no blank behind it: find_first_of then gives npos, which std::min
        // brings down to the length of the text.
        const std::size_t end = std::min(text.find_first_of(" \t", begin), text.size());
        const std::string word = text.substr(begin, end - begin);
        at = end;
        if (word == "--help" || word == "-h") {
            parsed.action = E_CommandLineAction::Help;
            return parsed;
        }
        if (word == "--version") {
            parsed.action = E_CommandLineAction::Version;
            return parsed;
        }
        if (word == "--input-script" || word.rfind("--input-script=", 0) == 0) {
            std::string value;
            // "--input-script" has 14 characters, so a longer word is the form with "=" and its
            // value starts at 15: "--input-script=a.txt" gives "a.txt". With nothing behind the
            // "=" the word has 15 characters, and substr(15) is a valid empty string that counts
            // as a missing value.
            if (word.size() > 14) {
                value = word.substr(15);
            } else {
                // The next word is the value, whatever it looks like; at then moves past it, or
                // the loop would read the file name again as an unknown argument.
                const std::size_t valueBegin = text.find_first_not_of(" \t", at);
                if (valueBegin != std::string::npos) {
                    const std::size_t valueEnd = std::min(text.find_first_of(" \t", valueBegin), text.size());
                    value = text.substr(valueBegin, valueEnd - valueBegin);
                    at = valueEnd;
                }
            }
            if (!value.empty()) {
                parsed.inputScript = value;
            } else if (parsed.unknown.empty()) {
                parsed.unknown = "--input-script";
                parsed.missingValue = true;
            }
            continue;
        }
        if (parsed.unknown.empty()) parsed.unknown = word;
    }
    if (!parsed.unknown.empty()) parsed.action = E_CommandLineAction::Unknown;
    return parsed;
}

std::string UsageText() {
    return "Usage: zrhab [--help | --version | --input-script FILE]\n"
           "Starts the game in the current folder, which must be a game folder: it holds the packs\n"
           "(\"data_files/*.dat\") and the settings (\"ZRHab - config.ini\", written with the defaults when\n"
           "missing). A build assembles one in build/game/. The run's log is \"AppLog.txt\" there.\n"
           "One copy runs per folder. Without a display the game runs headless: Ctrl+C or SIGTERM shuts\n"
           "it down in order, or EXECUTION_TIME (milliseconds) in the settings ends it by itself.\n"
           "  --help               this text\n"
           "  --version            the program's version\n"
           "  --input-script FILE  play the timed input of FILE (in place of INPUT_SCRIPT in the\n"
           "                       settings); a failed wait or a bad line ends the game with code 3\n";
}

std::string VersionText() { return std::string("zrhab ") + ZRHAB_VERSION + "\n"; }

int AnswerCommandLine(const T_CommandLine& commandLine) {
    switch (commandLine.action) {
        case E_CommandLineAction::Run: return -1;
        case E_CommandLineAction::Help:
            std::fputs(UsageText().c_str(), stdout);
            return 0;
        case E_CommandLineAction::Version:
            std::fputs(VersionText().c_str(), stdout);
            return 0;
        case E_CommandLineAction::Unknown:
            // Both formats must take the same two strings in the same order: the argument, then
            // the usage.
            std::fprintf(stderr,
                         commandLine.missingValue ? "zrhab: \"%s\" needs a value\n%s"
                                                  : "zrhab: unknown argument \"%s\"\n%s",
                         commandLine.unknown.c_str(), UsageText().c_str());
            return 2;
    }
    // Reached only by an action value outside the enumeration; it counts as Run.
    return -1;
}

std::string GameFolderProblem(const std::vector<std::string>& missingPacks, std::size_t packCount) {
    // One pack found is enough: of 40 packs, 39 missing still pass and 40 missing are refused. A
    // count of zero passes too.
    if (packCount == 0 || missingPacks.size() < packCount) return std::string();
    std::string problem = "no game data in \"" + CurrentFolder() + "\": none of the " + std::to_string(packCount) +
                          " packs of data_files/ is there (";
    // Names at most three packs. The ", ..." below follows only when there are more, so three
    // missing packs are listed in full.
    const std::size_t named = std::min<std::size_t>(missingPacks.size(), 3);
    for (std::size_t i = 0; i < named; ++i) {
        std::string name = missingPacks[i];
        for (char& c : name)
            if (c == '\\') c = '/';
        problem += (i ? ", " : "") + name;
    }
    if (missingPacks.size() > named) problem += ", ...";
    problem += "). Start the game from its folder (a build makes build/game/).";
    return problem;
}

bool RunStartupChecks() {
    // This list and packCount must cover the same packs, because GameFolderProblem compares only
    // the two numbers.
    const std::vector<std::string> missing = CDataFileManager::MissingFixedPacks();
    // The two campaign texture slots are read loose and are not counted.
    const std::size_t packCount = CDataFileManager::FIXED_SLOT_COUNT - 2;
    if (const std::string problem = GameFolderProblem(missing, packCount); !problem.empty()) {
        std::fprintf(stderr, "zrhab: %s\n", problem.c_str());
        return false;
    }
    if (!Platform::AcquireInstanceLock(kMainWindowTitle)) {
        // Asked only after the lock was refused, to choose the message; the start is refused in
        // both cases.
        if (Platform::IsInstanceLockHeldByOther(kMainWindowTitle)) {
            std::fprintf(stderr, "zrhab: another copy of the game is running in \"%s\"; this one stops.\n",
                         CurrentFolder().c_str());
        } else {
            // The platform has said why on stderr.
            std::fprintf(stderr, "zrhab: cannot take the lock file \"%s\" that keeps one copy per folder; "
                         "this one stops.\n", Platform::InstanceLockFileName(kMainWindowTitle).c_str());
        }
        return false;
    }
    return true;
}

std::string HeadlessRunningText(unsigned long processId) {
    return "zrhab: the game runs headless (no display); stop it with Ctrl+C or \"kill " + std::to_string(processId) +
           "\", or set EXECUTION_TIME (milliseconds) in \"ZRHab - config.ini\"\n";
}
