// zrhab-windowgen: the campaign's window files "Tables/Windows/<name>.xml" from the layout recipes
// of data/Recipes/Windows. Every file is read back before it is placed; with --check, every window
// the game opens must be made and hold the element names the game looks up in it. Nothing random:
// the same recipes give the same bytes.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tools/Common/CommandLine.h"
#include "tools/Common/OutputFolder.h"
#include "tools/WindowGen/WindowCheck.h"
#include "tools/WindowGen/WindowRecipe.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kProgram = "zrhab-windowgen";
constexpr const char* kUsage =
    "usage: zrhab-windowgen [--force] [--check] FOLDER RECIPE...\n"
    "Writes FOLDER/Tables/Windows/<name>.xml for every window of the RECIPE files (a folder stands\n"
    "for its *.txt files). --check also requires every window the game opens, with the element\n"
    "names it looks up. An existing file is kept unless --force is given.\n"
    "Exit codes: 0 done, 1 failed, 2 bad command line.\n";

// Returns false so that a bool function can report and fail in one statement; main uses the comma
// operator to turn the same call into an exit code.
bool WindowGenFail(const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", kProgram, message.c_str());
    return false;
}

// Starts at 1 because args[0] is the output folder. A folder is expanded in place, so the order of
// the arguments is kept, and its subfolders are not entered. A file named directly may have any
// extension.
bool CollectRecipeFiles(const std::vector<std::string>& args, std::vector<fs::path>* files) {
    for (std::size_t i = 1; i < args.size(); ++i) {
        const fs::path path = args[i];
        std::error_code ec;
        if (fs::is_directory(path, ec)) {
            std::vector<fs::path> found;
            for (const auto& entry : fs::directory_iterator(path, ec))
                if (entry.is_regular_file() && entry.path().extension() == ".txt") found.push_back(entry.path());
            // The order of a directory listing is unspecified; sorting keeps the order of the
            // windows, and of the messages about them, the same from run to run.
            std::sort(found.begin(), found.end());
            files->insert(files->end(), found.begin(), found.end());
        } else if (fs::is_regular_file(path, ec)) {
            files->push_back(path);
        } else {
            return WindowGenFail(path.string() + " is neither a recipe nor a folder of recipes");
        }
    }
    return true;
}

bool ReadText(const fs::path& path, std::string* text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream all;
    all << in.rdbuf();
    *text = all.str();
    return true;
}

// The bytes go to "<path>.tmp" first, so the final name never stands for a half-written file. The
// inner block closes the stream before the rename, which some platforms refuse for an open file.
bool WriteFileAtomically(const fs::path& path, const std::string& bytes) {
    const fs::path temporary = path.string() + ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Opening and writing are not checked one by one: a failure in either leaves the stream in
        // a failed state, which this test sees.
        if (!file.flush()) return WindowGenFail("cannot write " + temporary.string());
    }
    std::error_code ec;
    fs::rename(temporary, path, ec);
    if (ec) return WindowGenFail("cannot rename " + temporary.string() + ": " + ec.message());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const bool force = toolcli::TakeForce(&argc, argv);
    bool check = false;
    std::vector<std::string> args;
    {
        // --check is taken out here, wherever it stands, so that CollectPlainArguments does not
        // meet it. argv[0] stays in front to keep the usual argument layout.
        std::vector<char*> rest{argv[0]};
        for (int i = 1; i < argc; ++i) {
            if (std::string(argv[i]) == "--check") check = true;
            else rest.push_back(argv[i]);
        }
        if (const int code = toolcli::CollectPlainArguments(static_cast<int>(rest.size()), rest.data(), 1, kProgram,
                                                            kUsage, &args);
            code != toolcli::kGoOn)
            return code;
    }
    if (args.size() < 2) return toolcli::BadUsage(kProgram, "takes a folder and at least one recipe", kUsage);

    std::vector<fs::path> recipeFiles;
    if (!CollectRecipeFiles(args, &recipeFiles)) return toolcli::kExitFailed;
    std::vector<windowgen::WindowFile> windows;
    // Window name to the file name of the recipe that made it. It finds duplicates across all
    // recipes and later names the recipe in the --check messages.
    std::map<std::string, std::string> madeBy;
    for (const fs::path& path : recipeFiles) {
        std::string text, error;
        if (!ReadText(path, &text)) return WindowGenFail(path.string() + " cannot be read"), toolcli::kExitFailed;
        windowgen::Recipe recipe;
        std::vector<windowgen::WindowFile> made;
        if (!windowgen::ParseRecipe(text, path.filename().string(), &recipe, &error) ||
            !windowgen::EmitWindows(recipe, &made, &error))
            return WindowGenFail(error), toolcli::kExitFailed;
        for (windowgen::WindowFile& window : made) {
            // emplace keeps the first entry, so it->second is the earlier recipe. A name given
            // twice in one recipe is caught as well; the message then shows the same file twice.
            if (const auto [it, fresh] = madeBy.emplace(window.name, path.filename().string()); !fresh)
                return WindowGenFail("the window " + window.name + " is made by both " + it->second + " and " +
                                     path.filename().string()),
                       toolcli::kExitFailed;
            windows.push_back(std::move(window));
        }
    }

    // Read back what would be written, as the game will read it.
    bool ok = true;
    // Holds the windows that read back well. One that failed is not added, so with --check it can
    // also be reported as not made.
    std::vector<std::string> names;
    for (const windowgen::WindowFile& window : windows) {
        windowgen::WindowFileSummary summary;
        std::vector<std::string> problems;
        // ReadWindowFile gives a reason whenever it returns false, so an empty problem list below
        // means that the file was read but carries another name.
        if (!windowgen::ReadWindowFile(window.xml, &summary, &problems) || summary.window != window.name) {
            for (const std::string& p : problems) WindowGenFail(window.name + ": " + p);
            if (problems.empty()) WindowGenFail(window.name + ": the file names another window");
            // Going on instead of returning lets one run report the problems of every window; the
            // test of ok after the loops stops the program before any output is begun.
            ok = false;
            continue;
        }
        names.push_back(summary.window);
        if (!check) continue;
        for (const std::string& missing : windowgen::MissingElementNames(summary)) {
            WindowGenFail("the window " + window.name + " (" + madeBy[window.name] + ") lacks the element \"" +
                          missing + "\" the game looks up");
            ok = false;
        }
    }
    if (check)
        for (const std::string& missing : windowgen::MissingWindows(names)) {
            WindowGenFail("no recipe makes the window " + missing + ", which the game opens");
            ok = false;
        }
    if (!ok) return toolcli::kExitFailed;

    // Reached only when every window has passed, so a faulty recipe never opens the output folder.
    // The files are written below Stage(), and Commit() decides the exit code.
    toolcli::COutputFolder output(kProgram, args[0], force);
    if (!output.Begin()) return toolcli::kExitFailed;
    const fs::path folder = output.Stage() / "Tables" / "Windows";
    std::error_code ec;
    // The error code is not looked at, since a folder that could not be made shows up as a failed
    // write in the loop below.
    fs::create_directories(folder, ec);
    for (const windowgen::WindowFile& window : windows)
        if (!WriteFileAtomically(folder / (window.name + ".xml"), window.xml)) return toolcli::kExitFailed;
    return output.Commit() ? toolcli::kExitOk : toolcli::kExitFailed;
}
