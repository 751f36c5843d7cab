// zrhab-config: installs the shipped configuration file into a game folder without ever losing
// the player's settings (Config/ConfigMerge.h).
#include <cstdio>
#include <string>
#include <vector>

#include "Config/ConfigMerge.h"
#include "tools/Common/CommandLine.h"

namespace {

// "--help" prints this on stdout; an unknown option or a count of arguments other than two prints
// it on stderr.
constexpr const char* kUsage =
    "usage: zrhab-config SHIPPED TARGET\n"
    "Installs the configuration file SHIPPED as TARGET. When TARGET is missing it is written from\n"
    "SHIPPED; otherwise only the keys TARGET lacks are added, each beside its neighbours in SHIPPED,\n"
    "and every line already in TARGET (values, order, comments) stays as it is. A TARGET that is not\n"
    "text is left as it is, with a warning. Says what it wrote; writes nothing when nothing is\n"
    "missing. A file is written under a temporary name and renamed into place.\n";

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args;
    // kGoOn is -1, which none of the exit codes uses, so both 0 after "--help" and 2 after a bad
    // command line end the run before InstallConfigFile is called.
    if (const int code = toolcli::PlainArguments(argc, argv, "zrhab-config", kUsage, 2, &args); code != toolcli::kGoOn)
        return code;
    const T_ConfigInstall result = InstallConfigFile(args[0], args[1]);
    switch (result.outcome) {
        case EConfigInstall::Created:
            std::printf("zrhab-config: wrote \"%s\" from \"%s\"\n", args[1].c_str(), args[0].c_str());
            break;
        case EConfigInstall::Completed: {
            std::string keys;
            // The separator goes before every key but the first: "a", then "a, b".
            for (const std::string& key : result.added) keys += (keys.empty() ? "" : ", ") + key;
            std::printf("zrhab-config: added %zu key%s to \"%s\": %s\n", result.added.size(),
                        result.added.size() == 1 ? "" : "s", args[1].c_str(), keys.c_str());
            break;
        }
        // Nothing was missing, so the run succeeds without a word.
        case EConfigInstall::UpToDate: break;
        // A warning, not a failure: the exit code stays 0, so a calling script goes on.
        case EConfigInstall::LeftAsItIs:
            std::fprintf(stderr, "zrhab-config: warning: %s\n", result.message.c_str());
            break;
        case EConfigInstall::Failed:
            std::fprintf(stderr, "zrhab-config: %s\n", result.message.c_str());
            return toolcli::kExitFailed;
    }
    // A report that cannot reach stdout makes the run fail with 1, even when TARGET has already
    // been written.
    return std::fflush(stdout) == 0 ? toolcli::kExitOk : toolcli::kExitFailed;
}
