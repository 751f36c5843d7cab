// Fuzzes the small text and XML files the game reads at start-up and before a battle, each through
// its own reader and from the loose tree of a private game folder, as the game finds them. The
// first byte picks the reader, the rest is the file:
//   0 the text tables ("Textos.txt")            5 the camera constants
//   1 the configuration file, read and rewritten 6 the environment sets
//   2 a video preset (the second byte: level)   7 the advisor timings (the battle constants)
//   3 a model folder's "datalist.txt"           8 the script configuration
//   4 the battle weapon table, a NUL, the battle unit table
//   9 the key presets' contents
// A file either reads or is refused with a log line; nothing may crash or leak.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "Comun/DataFileManager.h"
#include "Comun/FixedDataManager.h"
#include "Comun/LoosePath.h"
#include "Comun/Texto.h"
#include "Config/Config.h"
#include "Engine/Scene/EnvironmentSet.h"
#include "Engine/Scene/GameObjectFactory.h"
#include "FuzzSupport.h"
#include "Manager/AdvisorManager.h"
#include "Script/ScriptEngine.h"
#include "Shell/ActionInput.h"
#include "Shell/GameCamera.h"

namespace {

enum Reader : std::uint8_t {
    kTexts,
    kConfiguration,
    kVideoPreset,
    kDataList,
    kBattleTables,
    kCameraConstants,
    kEnvironmentSets,
    kAdvisorTimings,
    kScriptConfiguration,
    kKeyPreset,
    kReaderCount
};

constexpr const char* kConfigName = "ZRHab - config.ini";
constexpr const char* kPresetNames[4] = {"VideoHigh.ini", "VideoMedium.ini", "VideoLow.ini", "VideoUltraHigh.ini"};

std::string Prefix(Reader reader, int extra = -1) {
    std::string prefix(1, static_cast<char>(reader));
    if (extra >= 0) prefix.push_back(static_cast<char>(extra));
    return prefix;
}

// Every file of the shipped tables, framed for its reader. The text tables are larger than an
// input may be: their first lines stand in.
void WriteSeeds(fuzzsupport::SeedWriter& seeds) {
    using fuzzsupport::SeedWriter;
    const std::filesystem::path& data = seeds.Data();
    for (const char* name : {"Textos.txt", "TextosVisores.txt"}) {
        std::string text = SeedWriter::Read(data / name);
        if (text.size() > 60000) text.resize(text.rfind('\n', 60000) + 1);
        seeds.Add(std::string("texts-") + name, Prefix(kTexts), text);
    }
    seeds.Add("config.ini", Prefix(kConfiguration), SeedWriter::Read(data / kConfigName));
    for (int level = 1; level <= 4; ++level)
        seeds.Add(std::string("preset-") + kPresetNames[level - 1], Prefix(kVideoPreset, level),
                  SeedWriter::Read(data / kPresetNames[level - 1]));
    for (const auto& path : seeds.Files(seeds.Game(), "Data", {"datalist.txt"}))
        seeds.Add("datalist-" + path.parent_path().parent_path().filename().string() + "-" +
                      path.parent_path().filename().string(),
                  Prefix(kDataList), SeedWriter::Read(path));
    seeds.Add("battle-tables", Prefix(kBattleTables),
              SeedWriter::Read(data / "Tables/Weapons/Weapons.xml") + std::string(1, '\0') +
                  SeedWriter::Read(data / "Tables/Units/Units.xml"));
    seeds.Add("camera-constants", Prefix(kCameraConstants), SeedWriter::Read(data / "Tables/CameraConstants.xml"));
    seeds.Add("environment-sets", Prefix(kEnvironmentSets), SeedWriter::Read(data / "Tables/EnvironmentSets.xml"));
    seeds.Add("advisor-timings", Prefix(kAdvisorTimings), SeedWriter::Read(data / "Tables/RTSConstants.xml"));
    for (const auto& path : seeds.Files(data, "Tables/Scripts", {".xml"}))
        seeds.Add("scripts-" + path.filename().string(), Prefix(kScriptConfiguration), SeedWriter::Read(path));
    // No preset is shipped: the game's own writer gives the default bindings' file.
    const std::filesystem::path start = std::filesystem::current_path();
    std::string pattern = (std::filesystem::temp_directory_path() / "zrhab-seed-preset-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return;
    const std::filesystem::path folder = pattern;
    std::error_code ec;
    std::filesystem::create_directories(folder / "MainMenu", ec);
    std::filesystem::current_path(folder, ec);
    ClearLoosePathCache();
    CActionInputList presets;
    presets.SetDefaultBindings();
    const bool saved = presets.SaveLastPreset();
    std::filesystem::current_path(start, ec);
    ClearLoosePathCache();
    if (saved) seeds.Add("key-preset-defaults", Prefix(kKeyPreset), SeedWriter::Read(folder / "MainMenu/lastPreset.bin"));
    std::filesystem::remove_all(folder, ec);
}

using fuzzsupport::WriteInput;

void ReadTexts(std::string_view bytes) {
    static CTexto texts;
    texts.LoadBuffer(bytes.data(), bytes.size(), "fuzz");
    for (int id : {0, 1, 99, 100, 1000, 21999}) {
        (void)texts.GetText(id);
        (void)texts.FormatText(id, {"a", nullptr, "c"});
        (void)texts.GetTextJoined(id);
        std::string line;
        texts.GetLine(id, line, 1);
    }
}

void ReadConfiguration(const std::filesystem::path& work, std::string_view bytes) {
    WriteInput(work / kConfigName, bytes);
    C_Config config;
    config.SetFileName((work / kConfigName).string());
    (void)config.Ini();
    // The options windows write each group back into the same file, in place.
    config.SaveVideoGeneralConfig();
    config.SaveVideoCameraConfig();
    config.SaveVideoCampaignConfig();
    config.SaveVideoEffectsConfig();
    config.SaveVideoEnvironmentConfig();
    config.SaveVideoModelsConfig();
    config.SaveVideoScreenConfig();
    config.SaveVideoTexturesConfig();
    config.SaveGameBattleConfig();
    config.SaveGameCampaignConfig();
    config.SaveGameHelpConfig();
    config.SaveControlCameraConfig();
    config.SaveControlMouseConfig();
    config.SaveAudio();
    C_Config again;
    again.SetFileName((work / kConfigName).string());
    (void)again.Ini();
}

void ReadVideoPreset(const std::filesystem::path& work, std::uint8_t levelByte, std::string_view bytes) {
    const int level = 1 + levelByte % 4;
    WriteInput(work / kPresetNames[level - 1], bytes);
    C_Config config;
    config.SetFileName((work / kConfigName).string());
    config.LoadVideoPreset(level);
    std::error_code ec;
    std::filesystem::remove(work / kPresetNames[level - 1], ec);
}

void ReadDataList(const std::filesystem::path& work, std::string_view bytes) {
    WriteInput(work / "Data/Summer/Buildings/datalist.txt", bytes);
    DataList list;
    if (list.Load(MODEL_SEASON_SUMMER, MODEL_CATEGORY_BUILDINGS)) {
        for (const DataList::Entry& entry : list.entries) {
            // Fields are cut to their arrays and terminated.
            if (!std::memchr(entry.label, 0, sizeof entry.label) || !std::memchr(entry.model, 0, sizeof entry.model) ||
                !std::memchr(entry.note, 0, sizeof entry.note))
                std::abort();
        }
    }
}

void ReadBattleTables(const std::filesystem::path& work, std::string_view bytes) {
    const std::size_t split = bytes.find('\0');
    std::error_code ec;
    if (split == std::string_view::npos) {
        std::filesystem::remove(work / "Tables/Weapons/Weapons.xml", ec);
        WriteInput(work / "Tables/Units/Units.xml", bytes);
    } else {
        WriteInput(work / "Tables/Weapons/Weapons.xml", bytes.substr(0, split));
        WriteInput(work / "Tables/Units/Units.xml", bytes.substr(split + 1));
    }
    CFixedDataManager* tables = CFixedDataManager::GetInstancePtr();
    (void)tables->LoadTables();
    // Whatever the files hold, each record the battle reads is whole: its weapon list as long as its
    // count, every figure finite, its value classed.
    for (int slot = 0; slot < CFixedDataManager::kUnitSlots; ++slot) {
        const TF_RTSUnit* unit = tables->GetUnitData(slot);
        if (unit == nullptr) continue;
        if (unit->narmas < 0 || unit->narmas > 99 || unit->idarma.size() != static_cast<std::size_t>(unit->narmas))
            __builtin_trap();
        for (std::int32_t weapon : unit->idarma)
            if (weapon < -1 || weapon >= CFixedDataManager::kWeaponSlots) __builtin_trap();
        if (unit->valueClass < 1 || unit->valueClass > 4 || unit->valueCopy != unit->value) __builtin_trap();
        for (float figure : {unit->dimx, unit->dimy, unit->dimz, unit->velmax, unit->blindaje, unit->rangovision,
                             unit->aperturapatas, unit->radiorot})
            if (!std::isfinite(figure)) __builtin_trap();
    }
    for (int type = 0; type < CFixedDataManager::kWeaponSlots; ++type) {
        const TF_RTSWeapon* weapon = tables->GetWeaponData(type);
        if (weapon == nullptr) continue;
        for (float figure : {weapon->value, weapon->potenciadisparo, weapon->maxalcancedisparo, weapon->aperturadisparo})
            if (!std::isfinite(figure)) __builtin_trap();
    }
}

void ReadCameraConstants(const std::filesystem::path& work, std::string_view bytes) {
    WriteInput(work / "Tables/CameraConstants.xml", bytes);
    CGameCameraLoader loader;
    (void)loader.Load();
}

void ReadEnvironmentSets(const std::filesystem::path& work, std::string_view bytes) {
    WriteInput(work / "Tables/EnvironmentSets.xml", bytes);
    CEnvironmentSetsManager* sets = CEnvironmentSetsManager::GetInstancePtr();
    sets->Load();
    (void)sets->SelectSet("Humid");
    sets->Clear();
}

void ReadAdvisorTimings(const std::filesystem::path& work, std::string_view bytes) {
    WriteInput(work / "Tables/RTSConstants.xml", bytes);
    (void)CAdvisorManager::LoadTimings();
}

void ReadScriptConfiguration(const std::filesystem::path& work, std::string_view bytes) {
    WriteInput(work / "Tables/Scripts/MANScriptsConfigFile.xml", bytes);
    Script::ScriptEngine* engine = Script::ScriptEngine::GetInstancePtr();
    static const bool ready = [&] {
        // One script the configuration may name; the others are missing, as a damaged pack's are.
        WriteInput(work / "Scripts/Common.lua", "FuzzCount = (FuzzCount or 0) + 1\n");
        engine->Init(false);
        return true;
    }();
    (void)ready;
    (void)engine->LoadConfigFile(Script::ScriptEngine::kMANConfigFile);
}

void ReadKeyPreset(const std::filesystem::path& work, std::string_view bytes) {
    WriteInput(work / "MainMenu/lastPreset.bin", bytes);
    CActionInputList presets;
    (void)presets.LoadLastPreset();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::MuteLog();
    fuzzsupport::WriteSeedsIfAsked(WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const Reader reader = static_cast<Reader>(data[0] % kReaderCount);
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    fuzzsupport::ReadInLooseFolder("zrhab-tablefiles-fuzz", "Tables", [reader, bytes](const std::filesystem::path& work) {
        switch (reader) {
            case kTexts: ReadTexts(bytes); break;
            case kConfiguration: ReadConfiguration(work, bytes); break;
            case kVideoPreset:
                if (!bytes.empty()) ReadVideoPreset(work, static_cast<std::uint8_t>(bytes[0]), bytes.substr(1));
                break;
            case kDataList: ReadDataList(work, bytes); break;
            case kBattleTables: ReadBattleTables(work, bytes); break;
            case kCameraConstants: ReadCameraConstants(work, bytes); break;
            case kEnvironmentSets: ReadEnvironmentSets(work, bytes); break;
            case kAdvisorTimings: ReadAdvisorTimings(work, bytes); break;
            case kScriptConfiguration: ReadScriptConfiguration(work, bytes); break;
            case kKeyPreset: ReadKeyPreset(work, bytes); break;
            case kReaderCount: break;
        }
    });
    return 0;
}
