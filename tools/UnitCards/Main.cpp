// zrhab-unitcards: the unit purchase cards, "Unit%03d.dds" and its highlight "Unit%03d_b.dds", for
// every model of the battle unit table, and with --buildings the campaign building icons
// "Building%03d.dds" of kinds 0..29 from the building models 250..279, each drawn from the model
// itself by the game's renderer on the surfaceless device. A model that cannot be read or drawn gets
// its class's silhouette and a line; no single model fails the run.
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
    "usage: zrhab-unitcards [--force] [--buildings BUILDINGS_FOLDER] OUTPUT_FOLDER MODELS_FOLDER\n"
    "                       PROGRAMS_FOLDER TABLE...\n"
    "  draws the card of every unit of the first TABLE that exists from its model\n"
    "  MODELS_FOLDER/RTS/Models/Units/unit%04d.e3d (textures in RTS/Textures/Units), with the\n"
    "  renderer's programs of PROGRAMS_FOLDER/KorvexSys and PROGRAMS_FOLDER/Shaders, into\n"
    "  OUTPUT_FOLDER/MAN/Textures/Interface/Screen Interface/Window/Unit%03d.dds and Unit%03d_b.dds\n"
    "  (with the pressed \"_c\" and disabled \"_d\" looks) and the battle info panel's picture\n"
    "  OUTPUT_FOLDER/RTS/Textures/Interface/Screen Interface[_Low]/IP_Spr2D_Unit%04d.dds; with\n"
    "  --buildings also the building icons\n"
    "  Building000..029 (and their \"_b\", \"_c\", \"_d\") from\n"
    "  BUILDINGS_FOLDER/MAN/Models/Buildings/building0250..0279.E3D (textures in MAN/Textures/Buildings);\n"
    "  an existing card is replaced only with --force\n";
constexpr const char* kCardFolder = "MAN/Textures/Interface/Screen Interface/Window";
constexpr const char* kPanelFolder = "RTS/Textures/Interface/Screen Interface";
constexpr const char* kPanelLowFolder = "RTS/Textures/Interface/Screen Interface_Low";
// The texture folders are game paths with backslashes and a closing one, handed to the renderer as
// they stand; the output folders above use forward slashes because they are joined to filesystem
// paths.
constexpr const char* kUnitTextures = "RTS\\Textures\\Units\\";
constexpr const char* kBuildingTextures = "MAN\\Textures\\Buildings\\";
// The campaign's building kinds and the model number of the first.
constexpr int kBuildingKinds = 30;
// Kind k is drawn from model 250 + k, so kind 29 comes from building0279.E3D and is written as
// Building029.
constexpr int kFirstBuildingModel = 250;

// A folder of its own to run in: the renderer reads game paths from the working directory, so the
// models' tree and the programs are linked in under their game names.
struct WorkFolder {
    // Empty until Make has created the folder; the destructor relies on that to know whether there
    // is anything to remove.
    fs::path path;
    // Sets path before linking, so a folder whose links fail halfway is still removed by the
    // destructor. mkdtemp replaces the X's in the pattern's own buffer with a unique ending.
    bool Make(const fs::path& models, const fs::path& programs, const fs::path& buildings) {
        std::string pattern = (fs::temp_directory_path() / "zrhab-unitcards-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return false;
        path = pattern;
        std::error_code ec;
        const std::pair<fs::path, const char*> links[] = {
            {models / "RTS", "RTS"}, {programs / "KorvexSys", "KorvexSys"}, {programs / "Shaders", "Shaders"},
            {buildings / "MAN", "MAN"}};
        for (const auto& [target, name] : links) {
            // Without --buildings the last target is the bare relative path "MAN", whose parent is
            // empty; skipping it keeps a MAN folder in the caller's directory from being linked by
            // chance. A target that does not exist is skipped too and is no failure here: the
            // models it would have held are reported one by one later.
            if (target.parent_path().empty() || !fs::exists(target, ec)) continue;
            // A relative link target would be resolved from the working folder that holds the
            // link, so it is made absolute first.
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
        // remove_all deletes the symbolic links themselves and does not follow them, so the model
        // and program trees stay untouched.
        if (!path.empty()) fs::remove_all(path, ec);
    }
};

// The model drawn and laid on the card, or why not.
bool DrawCard(unitcards::CCardRenderer& renderer, bool device, const char* path, const char* textures,
              std::vector<std::uint32_t>* pixels, unitcards::Picture* composed, std::string* why) {
    // The file is looked for before the device, so a missing model is reported as such even on a
    // run without a device. When Render fails it has filled in *why itself.
    if (!LoosePathExists(path)) {
        *why = "there is no model file";
    } else if (!device) {
        *why = "there is no device";
    } else if (renderer.Render(path, textures, pixels, why)) {
        // A render can succeed and still hold nothing but key colour; ComposeCard then returns
        // false and leaves *composed as it was.
        if (unitcards::ComposeCard(*pixels, composed)) return true;
        *why = "the model shows nothing";
    }
    return false;
}

bool WriteBuildingIcons(const fs::path& folder, int kind, const unitcards::Picture& composed) {
    bool ok = unitcards::WriteCard(folder / unitcards::BuildingCardName(kind, ""), unitcards::NormalCard(composed));
    // The write stands left of "&& ok" so that it runs even after an earlier one failed. If "b"
    // fails, "c" and "d" are still tried, ok stays false and one message covers the set.
    ok = unitcards::WriteCard(folder / unitcards::BuildingCardName(kind, "b"), unitcards::HighlightCard(composed)) && ok;
    ok = unitcards::WriteCard(folder / unitcards::BuildingCardName(kind, "c"), unitcards::PressedCard(composed)) && ok;
    ok = unitcards::WriteCard(folder / unitcards::BuildingCardName(kind, "d"), unitcards::DisabledCard(composed)) && ok;
    if (!ok) std::fprintf(stderr, "%s: cannot write the icons of building %d in %s\n", kProgram, kind, folder.string().c_str());
    return ok;
}

// The battle info panel shows the same picture of the unit, in both detail levels' folders.
bool WritePanelPicture(const fs::path& stage, int model, const unitcards::Picture& composed) {
    char name[48];
    std::snprintf(name, sizeof name, "IP_Spr2D_Unit%04d.dds", model);
    bool ok = true;
    for (const char* folder : {kPanelFolder, kPanelLowFolder}) {
        std::error_code ec;
        // The folders already exist from the second unit on, which create_directories does not
        // treat as an error. One that cannot be made shows up as a failed write on the next line.
        fs::create_directories(stage / folder, ec);
        ok = unitcards::WriteCard(stage / folder / name, unitcards::NormalCard(composed)) && ok;
    }
    if (!ok) std::fprintf(stderr, "%s: cannot write the panel picture of unit %d\n", kProgram, model);
    return ok;
}

// Writes four looks: the plain card, the highlight "_b", the pressed "_c" and the disabled "_d".
// The bool argument picks the first two names, the string the others.
bool WriteBoth(const fs::path& folder, int model, const unitcards::Picture& composed) {
    bool ok = unitcards::WriteCard(folder / unitcards::CardName(model, false), unitcards::NormalCard(composed));
    ok = unitcards::WriteCard(folder / unitcards::CardName(model, true), unitcards::HighlightCard(composed)) && ok;
    ok = unitcards::WriteCard(folder / unitcards::CardName(model, "c"), unitcards::PressedCard(composed)) && ok;
    ok = unitcards::WriteCard(folder / unitcards::CardName(model, "d"), unitcards::DisabledCard(composed)) && ok;
    if (!ok) std::fprintf(stderr, "%s: cannot write the cards of unit %d in %s\n", kProgram, model, folder.string().c_str());
    return ok;
}

}  // namespace

// Bad arguments, a missing table or a folder that cannot be made end the run before the first
// card. After that a model that cannot be drawn costs only a silhouette, while a failed write is
// counted in failed and keeps the output from being committed.
int main(int argc, char** argv) {
    const bool force = toolcli::TakeForce(&argc, argv);
    // --buildings FOLDER, anywhere before "--".
    fs::path buildings;
    for (int i = 1; i < argc; ++i) {
        // Arguments after "--" are left as they are, even one spelled "--buildings".
        if (std::string(argv[i]) == "--") break;
        if (std::string(argv[i]) != "--buildings") continue;
        if (i + 1 >= argc) return toolcli::BadUsage(kProgram, "--buildings takes a folder", kUsage);
        std::error_code ec;
        buildings = fs::absolute(argv[i + 1], ec);
        // Closes the gap left by the option and its value, so that the plain arguments can be
        // collected afterwards. With argc 7 and the option at 1, entries 3 to 6 move to 1 to 4 and
        // argc becomes 5. Only the first --buildings is taken out.
        for (int j = i; j + 2 < argc; ++j) argv[j] = argv[j + 2];
        argc -= 2;
        break;
    }
    std::vector<std::string> args;
    if (const int code = toolcli::CollectPlainArguments(argc, argv, 1, kProgram, kUsage, &args); code != toolcli::kGoOn)
        return code;
    // The least that works is the output, the models, the programs and one table.
    if (args.size() < 4) return toolcli::BadUsage(kProgram, "too few arguments", kUsage);
    const auto start = std::chrono::steady_clock::now();
    std::error_code ec;
    // These paths are made absolute now because the program changes its working directory before
    // it uses them; a relative one would then point into the working folder.
    const fs::path output = fs::absolute(args[0], ec);
    const fs::path models = fs::absolute(args[1], ec);
    const fs::path programs = fs::absolute(args[2], ec);
    fs::path table;
    // The first regular file wins and ends the loop; candidates that are missing or are folders
    // are passed over.
    for (std::size_t i = 3; i < args.size() && table.empty(); ++i)
        if (fs::is_regular_file(args[i], ec)) table = fs::absolute(args[i], ec);
    if (table.empty()) {
        std::fprintf(stderr, "%s: none of the unit tables exists\n", kProgram);
        return toolcli::kExitFailed;
    }
    // Model number to unit class. The map keeps the models in ascending order with one entry each,
    // so no card is drawn twice in the loop over it.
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
    if (!work.Make(models, programs, buildings)) {
        std::fprintf(stderr, "%s: cannot make the working folder\n", kProgram);
        return toolcli::kExitFailed;
    }
    // Remembered before the change of directory, so that the run can return before the working
    // folder is removed at the end of main.
    const fs::path home = fs::current_path(ec);
    // The game paths given to the renderer and the log's file name are relative, so this must come
    // before both the log and the renderer are opened.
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
        // The renderer lives in a scope of its own, so it is gone before the log is closed and the
        // directory is changed back.
        unitcards::CCardRenderer renderer;
        // No device is not an error of the run: the loops go on, DrawCard refuses each model, and
        // the cards are written as silhouettes.
        const bool device = renderer.Open();
        if (!device) std::fprintf(stderr, "%s: every card is its class's silhouette\n", kProgram);
        // One buffer serves all models; each frame read back assigns it anew.
        std::vector<std::uint32_t> pixels;
        for (const auto& [model, unitClass] : classes) {
            char path[64];
            std::snprintf(path, sizeof path, "RTS\\Models\\Units\\unit%04d.e3d", model);
            std::string why;
            unitcards::Picture composed(unitcards::kCardSide, unitcards::kCardSide);
            if (!DrawCard(renderer, device, path, kUnitTextures, &pixels, &composed, &why)) {
                std::printf("%s: unit %d: %s; its card is the class silhouette\n", kProgram, model, why.c_str());
                // Nothing of a failed drawing remains, as the whole picture is replaced. It is
                // unframed like a composed one, so the writers below treat both alike.
                composed = unitcards::FallbackCard(unitClass);
                ++fallbacks;
            } else {
                ++drawn;
            }
            // Adds one for a set in which any file failed, not one for each file.
            failed += !WriteBoth(cards, model, composed);
            failed += !WritePanelPicture(folder.Stage(), model, composed);
        }
        // With no --buildings the condition is false at once and no icon is made.
        for (int kind = 0; !buildings.empty() && kind < kBuildingKinds; ++kind) {
            char path[64];
            std::snprintf(path, sizeof path, "MAN\\Models\\Buildings\\building%04d.E3D", kFirstBuildingModel + kind);
            std::string why;
            unitcards::Picture composed(unitcards::kCardSide, unitcards::kCardSide);
            if (!DrawCard(renderer, device, path, kBuildingTextures, &pixels, &composed, &why)) {
                std::printf("%s: building %d: %s; its icon is the building silhouette\n", kProgram, kind, why.c_str());
                composed = unitcards::FallbackCard(unitcards::kBuildingSilhouette);
                ++fallbacks;
            } else {
                ++drawn;
            }
            failed += !WriteBuildingIcons(cards, kind, composed);
        }
        // Card 0 is what a window shows for a unit with no card of its own.
        if (!classes.count(0)) failed += !WriteBoth(cards, 0, unitcards::FallbackCard(1));
        // The destructor calls Close again, which then finds no open scene and no window and does
        // nothing.
        renderer.Close();
    }
    log->Close();
    if (chdir(home.c_str()) != 0) std::fprintf(stderr, "%s: cannot go back to %s\n", kProgram, home.string().c_str());
    // A single failed write is enough to skip the commit, while silhouettes do not count as
    // failures.
    if (failed == 0 && !folder.Commit()) failed = 1;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Building icons are in these totals as well; the silhouette written as card 0 for a table
    // without unit 0 is in neither.
    std::printf("%s: %d cards drawn from their models, %d class silhouettes, in %.1f s\n", kProgram, drawn, fallbacks,
                seconds);
    return failed ? toolcli::kExitFailed : toolcli::kExitOk;
}
