// What the program settles before the game starts: the command line, whether the current folder
// is a game folder, and the one-copy-per-folder lock. None of it writes the log: a refused start
// must leave the running copy's "AppLog.txt" and a foreign folder as they were.
#pragma once

#include <string>
#include <vector>

enum class E_CommandLineAction { Run, Help, Version, Unknown };

struct T_CommandLine {
    E_CommandLineAction action = E_CommandLineAction::Run;
    std::string unknown;  // the first argument not understood
    bool missingValue = false;  // unknown is an option given without its value
    std::string inputScript;    // --input-script FILE: in place of the INPUT_SCRIPT setting
};

// The words of the command line (blank separated, as the entry joins them).
T_CommandLine ParseCommandLine(const char* commandLine);
std::string UsageText();
std::string VersionText();

// Answers --help and --version on stdout, an unknown argument with the usage on stderr. The exit
// code when the program ends here; -1 when the game is to start.
int AnswerCommandLine(const T_CommandLine& commandLine);

// Why the current folder is no game folder (none of the fixed packs is in "data_files"); empty when
// it is one. A folder missing only some packs is a game folder: each is reported when first used.
std::string GameFolderProblem(const std::vector<std::string>& missingPacks, std::size_t packCount);

// The checks that come before the log is opened, each failure told in one line on stderr: the
// folder holds game data, and no other copy runs in it (the lock is then held by this process).
bool RunStartupChecks();

// The one console line of a headless run: that the game runs and how to stop it.
std::string HeadlessRunningText(unsigned long processId);
