// zrhab-treegen: the battle trees from their recipes: the models of every environment, their bark,
// leaf, billboard and self-shadow textures, and each environment's wind file.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tools/Common/CommandLine.h"
#include "tools/Common/OutputFolder.h"
#include "tools/TreeGen/Forest.h"
#include "tools/TreeGen/Recipe.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kProgram = "zrhab-treegen";
constexpr const char* kUsage =
    "usage: zrhab-treegen [--force] OUTPUT RECIPES\n"
    "       zrhab-treegen --list RECIPES\n"
    "Reads the tree recipes below the folder RECIPES (one species of one environment per *.txt), or the\n"
    "one recipe RECIPES names, and writes below\n"
    "OUTPUT, for each environment (Humid, Desert, Jungle, Mediterranean, Snowy):\n"
    "  RTS/Models/Trees/<env>/tree0090.spt .. tree0140.spt   the models the recipes number\n"
    "  RTS/Models/Trees/<env>/Bark_<Species>.dds, Bark_<Species>_Normal.dds\n"
    "  RTS/Models/Trees/<env>/CompositeLeaves.dds, CompositeLeaves_Normal.dds\n"
    "  RTS/Models/Trees/<env>/CompositeBillboards.dds, CompositeBillboards_Normal.dds\n"
    "  RTS/Models/Trees/<env>/SelfShadow.dds\n"
    "  SpeedTree/WindIni/<env>/SpeedWind.ini\n"
    "  --force     replaces existing files (without it an existing file is kept)\n"
    "  --list      prints each model: environment, number, species, height in metres, roles\n"
    "The same recipes give the same bytes. stdout gets a summary line and a line for each file\n"
    "replaced or kept. Exit codes: 0 done, 1 failed, 2 bad command line.\n";

// Writes beside the target under a ".tmp" name and renames at the end, so a write that fails
// halfway never leaves a cut-off file under the real name. The inner block closes the stream
// before the rename, which some platforms refuse on an open file.
bool WriteBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::error_code ec;
    // The error is not looked at here: if the folder could not be made, the stream fails to open
    // and the flush check below reports it.
    fs::create_directories(path.parent_path(), ec);
    const fs::path temporary = path.string() + ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // A stream keeps its failed state, so this one test covers a failed open, a short write
        // and a failed flush.
        if (!file.flush()) {
            std::fprintf(stderr, "%s: cannot write %s\n", kProgram, temporary.c_str());
            fs::remove(temporary, ec);
            return false;
        }
    }
    fs::rename(temporary, path, ec);
    if (ec) {
        std::fprintf(stderr, "%s: cannot rename %s: %s\n", kProgram, temporary.c_str(), ec.message().c_str());
        fs::remove(temporary, ec);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const bool force = toolcli::TakeForce(&argc, argv);
    bool list = false;
    std::vector<std::string> plain;
    bool ended = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // After "--" the rest is taken as plain paths, even names that begin with a dash; a second
        // "--" is then a path too.
        if (!ended && arg == "--") {
            ended = true;
        } else if (!ended && toolcli::IsHelp(arg)) {
            return toolcli::ShowUsage(kUsage);
        } else if (!ended && arg == "--list") {
            list = true;
        } else if (!ended && toolcli::IsOption(arg, false)) {
            return toolcli::BadUsage(kProgram, "unknown option \"" + arg + "\"", kUsage);
        } else {
            plain.push_back(arg);
        }
    }
    // Reads as list ? (size != 1 || force) : (size != 2), so --force together with --list is
    // refused.
    if (list ? plain.size() != 1 || force : plain.size() != 2)
        return toolcli::BadUsage(kProgram, list ? "--list takes the recipe folder alone" : "takes OUTPUT and RECIPES",
                                 kUsage);

    std::vector<treegen::T_TreeRecipe> recipes;
    std::string why;
    // RECIPES is the last plain argument in both forms: the only one with --list, the second one
    // otherwise.
    if (!treegen::ReadRecipes(plain.back(), &recipes, &why)) {
        std::fprintf(stderr, "%s: %s\n", kProgram, why.c_str());
        return toolcli::kExitFailed;
    }
    if (list) {
        for (const treegen::T_TreeRecipe& r : recipes)
            for (std::size_t i = 0; i < r.models.size(); ++i)
                std::printf("%s %d %s %g%s%s%s\n", treegen::EnvironmentName(r.environment), r.models[i],
                            r.species.c_str(), static_cast<double>(r.heights[i]), r.roles.wood ? " wood" : "",
                            r.roles.hedge ? " hedge" : "", r.roles.lone ? " lone" : "");
        // Output is buffered, so a full disk or closed pipe may show up only at this flush; it
        // then becomes the exit code.
        return std::fflush(stdout) == 0 ? toolcli::kExitOk : toolcli::kExitFailed;
    }

    toolcli::COutputFolder output(kProgram, plain[0], force);
    // From here on each failure returns before Commit(), the last step of a full run.
    if (!output.Begin()) return toolcli::kExitFailed;
    // The environments are made side by side; each writes only its own results.
    std::vector<treegen::T_Files> files(treegen::kEnvironmentCount);
    // Both vectors get their full size before a thread starts, so the elements stay in place while
    // the threads hold references to them.
    std::vector<std::string> failures(treegen::kEnvironmentCount);
    std::vector<std::thread> threads;
    for (int e = 0; e < treegen::kEnvironmentCount; ++e) {
        // The index is captured by value because the loop goes on changing its own; the rest is
        // captured by reference and outlives the threads, which are joined below.
        threads.emplace_back([&, e] {
            std::vector<const treegen::T_TreeRecipe*> mine;
            for (const treegen::T_TreeRecipe& r : recipes)
                if (r.environment == e) mine.push_back(&r);
            // The returned bool is dropped: the loop below knows a failure by its reason text
            // alone. An environment without recipes leaves both entries empty and is passed over
            // without a summary line.
            if (!mine.empty()) treegen::MakeEnvironment(e, mine, &files[e], &failures[e]);
        });
    }
    // Results are read only after every thread has ended. They are then handled in environment
    // order, so messages come in the same order however the threads ran.
    for (std::thread& t : threads) t.join();
    for (int e = 0; e < treegen::kEnvironmentCount; ++e) {
        if (!failures[e].empty()) {
            std::fprintf(stderr, "%s: %s\n", kProgram, failures[e].c_str());
            return toolcli::kExitFailed;
        }
        int models = 0;
        for (const auto& [path, bytes] : files[e]) {
            if (!WriteBytes(output.Stage() / path, bytes)) return toolcli::kExitFailed;
            // The size test keeps size() - 4 from wrapping round on a path shorter than the
            // extension.
            if (path.size() > 4 && path.compare(path.size() - 4, 4, ".spt") == 0) ++models;
        }
        if (!files[e].empty())
            std::printf("%s: %s: %d models, %zu files made\n", kProgram, treegen::EnvironmentName(e), models,
                        files[e].size());
    }
    return output.Commit() ? toolcli::kExitOk : toolcli::kExitFailed;
}
