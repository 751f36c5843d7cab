// zrhab-unitcards: the unit purchase cards, "Unit%03d.dds" and its highlight "Unit%03d_b.dds", for
// every model of the battle unit table, drawn from the model itself by the game's renderer on the
// surfaceless device. A model that cannot be read or drawn gets its class's silhouette and a line;
// no single model fails the run.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Comun/LoosePath.h"
#include "Services/Log.h"
#include "tools/Common/CommandLine.h"
#include "tools/Common/OutputFolder.h"
#include "tools/UnitCards/CardRenderer.h"
#include "tools/UnitCards/Cards.h"
#include "tools/UnitCards/Table.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kProgram = "zrhab-unitcards";
constexpr const char* kUsage =
    "usage: zrhab-unitcards [--force] OUTPUT_FOLDER MODELS_FOLDER PROGRAMS_FOLDER TABLE...\n"
    "  draws the card of every unit of the first TABLE that exists from its model\n"
    "  MODELS_FOLDER/RTS/Models/Units/unit%04d.e3d (textures in RTS/Textures/Units), with the\n"
    "  renderer's programs of PROGRAMS_FOLDER/KorvexSys and PROGRAMS_FOLDER/Shaders, into\n"
    "  OUTPUT_FOLDER/MAN/Textures/Interface/Screen Interface/Window/Unit%03d.dds and Unit%03d_b.dds;\n"
    "  an existing card is replaced only with --force\n";
constexpr const char* kCardFolder = "MAN/Textures/Interface/Screen Interface/Window";
constexpr const char* kUnitTextures = "RTS\\Textures\\Units\\";

// A folder of its own to run in: the renderer reads game paths from the working directory, so the
// models' tree and the programs are linked in under their game names.
struct WorkFolder {
    fs::path path;
    bool Make(const fs::path& models, const fs::path& programs) {
        std::string pattern = (fs::temp_directory_path() / "zrhab-unitcards-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return false;
        path = pattern;
        std::error_code ec;
        const std::pair<fs::path, const char*> links[] = {
            {models / "RTS", "RTS"}, {programs / "KorvexSys", "KorvexSys"}, {programs / "Shaders", "Shaders"}};
        for (const auto& [target, name] : links) {
            if (!fs::exists(target, ec)) continue;
            fs::create_directory_symlink(fs::absolute(target, ec), path / name, ec);
            if (ec) return false;
        }
        return true;
    }
    ~WorkFolder() {
        std::error_code ec;
        // ZRHAB_UNITCARDS_KEEP keeps it, with the renderer's log, for a look after the run.
        if (std::getenv("ZRHAB_UNITCARDS_KEEP")) {
            std::fprintf(stderr, "%s: the working folder %s is kept\n", kProgram, path.string().c_str());
            return;
        }
        if (!path.empty()) fs::remove_all(path, ec);
    }
};

bool WriteBoth(const fs::path& folder, int model, const unitcards::Picture& composed) {
    bool ok = unitcards::WriteCard(folder / unitcards::CardName(model, false), unitcards::NormalCard(composed));
    ok = unitcards::WriteCard(folder / unitcards::CardName(model, true), unitcards::HighlightCard(composed)) && ok;
    ok = unitcards::WriteCard(folder / unitcards::CardName(model, "c"), unitcards::PressedCard(composed)) && ok;
    ok = unitcards::WriteCard(folder / unitcards::CardName(model, "d"), unitcards::DisabledCard(composed)) && ok;
    if (!ok) std::fprintf(stderr, "%s: cannot write the cards of unit %d in %s\n", kProgram, model, folder.string().c_str());
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    const bool force = toolcli::TakeForce(&argc, argv);
    std::vector<std::string> args;
    if (const int code = toolcli::CollectPlainArguments(argc, argv, 1, kProgram, kUsage, &args); code != toolcli::kGoOn)
        return code;
    if (args.size() < 4) return toolcli::BadUsage(kProgram, "too few arguments", kUsage);
    const auto start = std::chrono::steady_clock::now();
    std::error_code ec;
    const fs::path output = fs::absolute(args[0], ec);
    const fs::path models = fs::absolute(args[1], ec);
    const fs::path programs = fs::absolute(args[2], ec);
    fs::path table;
    for (std::size_t i = 3; i < args.size() && table.empty(); ++i)
        if (fs::is_regular_file(args[i], ec)) table = fs::absolute(args[i], ec);
    if (table.empty()) {
        std::fprintf(stderr, "%s: none of the unit tables exists\n", kProgram);
        return toolcli::kExitFailed;
    }
    std::map<int, int> classes;
    if (!unitcards::ReadUnitTable(table, &classes)) return toolcli::kExitFailed;
    toolcli::COutputFolder folder(kProgram, output, force);
    if (!folder.Begin()) return toolcli::kExitFailed;
    const fs::path cards = folder.Stage() / kCardFolder;
    fs::create_directories(cards, ec);
    if (ec) {
        std::fprintf(stderr, "%s: cannot make %s\n", kProgram, cards.string().c_str());
        return toolcli::kExitFailed;
    }

    WorkFolder work;
    if (!work.Make(models, programs)) {
        std::fprintf(stderr, "%s: cannot make the working folder\n", kProgram);
        return toolcli::kExitFailed;
    }
    const fs::path home = fs::current_path(ec);
    if (chdir(work.path.c_str()) != 0) {
        std::fprintf(stderr, "%s: cannot enter %s\n", kProgram, work.path.string().c_str());
        return toolcli::kExitFailed;
    }
    setenv("ZRHAB_NO_MESSAGEBOX", "1", 1);
    C_Log* log = C_Log::GetInstancePtr();
    log->SetMessageBoxes(false);
    log->SetFileName("UnitCardsLog.txt");
    log->Open(LOG_LEVEL_NORMAL);

    int drawn = 0, fallbacks = 0, failed = 0;
    {
        unitcards::CCardRenderer renderer;
        const bool device = renderer.Open();
        if (!device) std::fprintf(stderr, "%s: every card is its class's silhouette\n", kProgram);
        std::vector<std::uint32_t> pixels;
        for (const auto& [model, unitClass] : classes) {
            char path[64];
            std::snprintf(path, sizeof path, "RTS\\Models\\Units\\unit%04d.e3d", model);
            std::string why;
            unitcards::Picture composed(unitcards::kCardSide, unitcards::kCardSide);
            bool rendered = false;
            if (!LoosePathExists(path)) {
                why = "there is no model file";
            } else if (!device) {
                why = "there is no device";
            } else if (renderer.Render(path, kUnitTextures, &pixels, &why)) {
                rendered = unitcards::ComposeCard(pixels, &composed);
                if (!rendered) why = "the model shows nothing";
            }
            if (!rendered) {
                std::printf("%s: unit %d: %s; its card is the class silhouette\n", kProgram, model, why.c_str());
                composed = unitcards::FallbackCard(unitClass);
                ++fallbacks;
            } else {
                ++drawn;
            }
            failed += !WriteBoth(cards, model, composed);
        }
        // Card 0 is what a window shows for a unit with no card of its own.
        if (!classes.count(0)) failed += !WriteBoth(cards, 0, unitcards::FallbackCard(1));
        renderer.Close();
    }
    log->Close();
    if (chdir(home.c_str()) != 0) std::fprintf(stderr, "%s: cannot go back to %s\n", kProgram, home.string().c_str());
    if (failed == 0 && !folder.Commit()) failed = 1;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%s: %d cards drawn from their models, %d class silhouettes, in %.1f s\n", kProgram, drawn, fallbacks,
                seconds);
    return failed ? toolcli::kExitFailed : toolcli::kExitOk;
}
