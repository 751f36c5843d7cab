// The battle units' data in the game folder the build made: a clip in the animation pack for every
// animation of the infantry table, long enough for the frames the battle acts on and the same bytes
// on every run; the carried objects with their lower levels; the weapon and unit rows of the
// soldiers of two nations read back through the game's reader; every unit constant in the
// constants table; the infantry's sounds and the ground-mark textures in their packs.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "Comun/DataFileManager.h"
#include "Comun/FixedDataTableReader.h"
#include "Comun/LoosePath.h"
#include "Comun/PackReader.h"
#include "Engine/Scene/AnimationLibrary.h"
#include "GameFileSupport.h"
#include "Rts/AnimationNames.h"
#include "Rts/UnitConstants.h"
#include "TestSupport.h"
#include "ToolRunner.h"

namespace fs = std::filesystem;

namespace {

const fs::path kUnitsFolderGame = fs::path(ZRHAB_BINARY_DIR) / "game";

// Every file of a pack by its name as the game asks for it (upper case, backslashes).
std::map<std::string, std::string> UnitsFolderPack(const char* pack) {
    std::map<std::string, std::string> files;
    const std::string path = (kUnitsFolderGame / "data_files" / pack).string();
    std::vector<T_PackEntry> entries;
    std::string error;
    EXPECT_TRUE(ListPack(path.c_str(), nullptr, nullptr, &entries, &error)) << error;
    for (const T_PackEntry& entry : entries) {
        std::vector<std::uint8_t> bytes;
        EXPECT_TRUE(ReadPackEntry(path.c_str(), nullptr, entry, &bytes, &error)) << error;
        files[entry.name] = std::string(bytes.begin(), bytes.end());
    }
    return files;
}

std::string UnitsFolderClipName(int id) {
    char name[40];
    std::snprintf(name, sizeof name, "RTS\\ANI\\ANI%05d.E3D", id);
    return name;
}

// The last frame the battle acts on while a clip plays (a shot, a sound, a release, a pause).
struct T_UnitsFolderNamedFrame {
    int id;
    int frame;
};
const T_UnitsFolderNamedFrame kUnitsFolderNamedFrames[] = {
    {43, 17},    // the crouched run starts moving after it
    {68, 20},    {69, 51},   {70, 51},   {75, 10},    // the rifle's shot, bolt and case
    {71, 8},     {72, 17},   {73, 19},               // grenades leave the hand
    {968, 22},   {969, 23},  {970, 23},              // sub-machine-gun bursts
    {5068, 44},  {5070, 44},                         // machine-gun bursts
    {6069, 67},                                      // the mortar shell drops at 52 and flies at 67
    {7068, 4},   {7069, 4},  {7070, 4},  {7075, 4},  {8068, 4}, {8069, 4}, {8070, 4}, {8075, 4},
    {113, 51},   {115, 51},  {117, 51},  {119, 51},  // out of a window: paused while falling
    {216, 329},                                      // binoculars put away
    {231, 153},  {232, 15},  {260, 112},
};

}  // namespace

TEST(GameFolderUnits, EveryAnimationOfTheTableHasItsClipLongEnoughForItsFrames) {
    const std::string table = tooltest::GameFile("Tables/AnimationsData.xml", "tables.dat");
    std::map<std::string, int> idOf;
    for (const auto& [name, id] : BuildAnimationNames()) idOf[name] = id;
    std::set<int> used;
    const std::regex element(R"re(<Animation Id="([A-Z0-9_]+)")re");
    for (auto it = std::sregex_iterator(table.begin(), table.end(), element); it != std::sregex_iterator(); ++it) {
        ASSERT_TRUE(idOf.count((*it)[1])) << (*it)[1];
        used.insert(idOf[(*it)[1]]);
    }
    ASSERT_EQ(used.size(), 607u);

    const std::map<std::string, std::string> clips = UnitsFolderPack("ani.dat");
    EXPECT_EQ(clips.size(), used.size()) << "a clip for every animation and nothing else";
    std::map<int, int> frames;
    for (int id : used) {
        SCOPED_TRACE(id);
        const auto it = clips.find(UnitsFolderClipName(id));
        ASSERT_NE(it, clips.end());
        CAnimation clip;
        ASSERT_TRUE(clip.LoadFromMemory(reinterpret_cast<const std::uint8_t*>(it->second.data()), it->second.size(),
                                        "clip"));
        EXPECT_GT(clip.GetBoneTrackCount(), 20);
        EXPECT_GE(clip.GetFrameCount(), 12);
        frames[id] = clip.GetFrameCount();
    }
    for (const T_UnitsFolderNamedFrame& named : kUnitsFolderNamedFrames) {
        SCOPED_TRACE(named.id);
        ASSERT_TRUE(frames.count(named.id));
        EXPECT_GT(frames[named.id], named.frame) << "the clip ends before the frame the battle waits for";
    }
    // A family's own clip may differ from the generic one; the generic length is the default.
    EXPECT_EQ(frames[0], 48);
    EXPECT_EQ(frames[5051], frames[51]);
}

TEST(GameFolderUnits, TheClipsAreTheSameBytesOnEveryRun) {
    testsupport::ScopedTempDir dir;
    const fs::path recipes = fs::path(ZRHAB_SOURCE_DIR) / "data" / "Recipes" / "Models";
    ASSERT_EQ(tooltest::RunToolProgram(ZRHAB_MODELGEN, {"a", recipes.string()}).exitCode, 0);
    ASSERT_EQ(tooltest::RunToolProgram(ZRHAB_MODELGEN, {"b", recipes.string()}).exitCode, 0);
    const std::map<std::string, std::string> packed = UnitsFolderPack("ani.dat");
    std::size_t compared = 0;
    for (const auto& entry : fs::directory_iterator("a/RTS/Ani")) {
        const std::string name = entry.path().filename().string();
        const std::string bytes = testsupport::ReadFile(entry.path());
        ASSERT_EQ(testsupport::ReadFile(fs::path("b/RTS/Ani") / name), bytes) << name;
        std::string packName = "RTS\\ANI\\" + name;
        for (char& c : packName) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        const auto it = packed.find(packName);
        ASSERT_NE(it, packed.end()) << name;
        EXPECT_EQ(it->second, bytes) << name;
        ++compared;
    }
    EXPECT_EQ(compared, 607u);
}

TEST(GameFolderUnits, TheCarriedObjectsHaveTheirLowerLevels) {
    const std::map<std::string, std::string> items = UnitsFolderPack("obj_ext_inf.dat");
    for (int category : {0, 3}) {
        for (int item : {10, 11, 12, 13, 14, 15, 22, 23}) {
            for (const char* level : {"", "B", "C"}) {
                char name[64];
                std::snprintf(name, sizeof name, "RTS\\MODELS\\OBJEXTINF\\OBJEXTINF%02d%03d%s.E3D", category, item, level);
                SCOPED_TRACE(name);
                const auto it = items.find(name);
                ASSERT_NE(it, items.end());
                EXPECT_GT(it->second.size(), 64u);
            }
        }
    }
    EXPECT_FALSE(tooltest::GameFile("RTS/Textures/ObjExtInf/ObjExtInfArms00.tga", "tex_obj_ext_inf.dat").empty());
}

// The riflemen, machine-gunners, snipers, grenadiers, mortar crews and generals of two nations, read
// through the game's table reader: each with its weapons, every weapon a record of its class.
TEST(GameFolderUnits, TheSoldiersOfTwoNationsHaveValidWeaponRows) {
    testsupport::ScopedTempDir dir;
    fs::create_directories("Tables/Weapons");
    fs::create_directories("Tables/Units");
    testsupport::WriteFile("Tables/Weapons/Weapons.xml", tooltest::GameFile("Tables/Weapons/Weapons.xml", "tables.dat"));
    testsupport::WriteFile("Tables/Units/Units.xml", tooltest::GameFile("Tables/Units/Units.xml", "tables.dat"));
    CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
    ClearLoosePathCache();
    CFixedDataTableReader reader;
    CFixedDataManager* table = CFixedDataManager::GetInstancePtr();
    table->SetTableReader(&reader);
    ASSERT_TRUE(table->LoadTables());
    CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(false);
    ClearLoosePathCache();

    enum { kRifle = 0, kSubmachineGun = 1, kMachineGun = 2, kArtillery = 4, kGrenade = 7 };
    const struct {
        const char* what;
        int type;
        int firstClass;  // clase of weapon 0
        int grenade;     // 1: weapon 1 is a thrown grenade
    } kinds[] = {
        {"riflemen", 0, kRifle, 1},         {"machine-gunners", 12, kMachineGun, 0}, {"snipers", 3, kRifle, 0},
        {"grenadiers", 10, kSubmachineGun, 1}, {"mortar crews", 14, kArtillery, 0}, {"generals", 11, kSubmachineGun, 0},
    };
    for (int nation : {0, 3}) {
        for (const auto& kind : kinds) {
            SCOPED_TRACE(std::string(kind.what) + " of nation " + std::to_string(nation));
            const TF_RTSUnit* found = nullptr;
            for (int id = 0; id < CFixedDataManager::kUnitSlots && !found; ++id) {
                const TF_RTSUnit* row = table->GetUnitData(id);
                if (row && row->idnacion == nation && row->idclase == 0 && row->idtipo == kind.type) found = row;
            }
            ASSERT_NE(found, nullptr);
            ASSERT_GE(found->narmas, 1 + kind.grenade);
            ASSERT_EQ(static_cast<int>(found->idarma.size()), found->narmas);
            for (std::int32_t id : found->idarma) ASSERT_NE(table->GetWeaponData(id), nullptr) << id;
            const TF_RTSWeapon* main = table->GetWeaponData(found->idarma[0]);
            EXPECT_EQ(main->clase, kind.firstClass);
            EXPECT_GT(main->potenciadisparo, 0.0f);
            EXPECT_GT(main->maxalcancedisparo, main->minalcancedisparo);
            EXPECT_GT(main->timerecarga, 0);
            if (kind.grenade) {
                const TF_RTSWeapon* grenade = table->GetWeaponData(found->idarma[1]);
                EXPECT_EQ(grenade->clase, kGrenade);
                EXPECT_TRUE(grenade->swThrowInf);
                EXPECT_LT(grenade->maxalcancedisparo, 50.0f);
            }
        }
    }
    // The sniper outranges the rifleman.
    int sniper = -1, rifle = -1;
    int count = 0;
    const char* const* names = CFixedDataTableReader::WeaponNames(&count);
    for (int type = 0; type < count; ++type) {
        if (std::string(names[type]) == "FusilFrancotirador") sniper = type;
        if (std::string(names[type]) == "Fusil") rifle = type;
    }
    ASSERT_NE(table->GetWeaponData(sniper), nullptr);
    EXPECT_GT(table->GetWeaponData(sniper)->maxalcancedisparo, table->GetWeaponData(rifle)->maxalcancedisparo);
}

TEST(GameFolderUnits, EveryUnitConstantIsInTheConstantsTable) {
    const std::string table = tooltest::GameFile("Tables/RTSConstants.xml", "tables.dat");
    std::set<std::string> names;
    for (const T_UnitConstantDefault& d : GetUnitConstantDefaults()) {
        SCOPED_TRACE(d.name);
        EXPECT_TRUE(names.insert(d.name).second) << "named twice";
        const std::regex row(std::string("<Constant Name=\"") + d.name + "\" Value=\"([-0-9.]+)\"/>");
        std::smatch match;
        ASSERT_TRUE(std::regex_search(table, match, row));
        EXPECT_GE(std::stof(match[1]), 0.0f);
    }
    // The table sets a share for the low-life warning; built in it is off.
    EXPECT_NE(table.find("<Constant Name=\"LOW_LIFE_LEVEL_PERCENTAGE\" Value=\"0.2\"/>"), std::string::npos);
}

TEST(GameFolderUnits, TheInfantrySoundsAndGroundMarksAreInTheirPacks) {
    const std::map<std::string, std::string> sounds = UnitsFolderPack("fx_sounds.dat");
    const std::string cfg = testsupport::ReadFile(kUnitsFolderGame / "Sounds" / "Fx" / "ess_fx.cfg");
    std::vector<int> ids;
    for (int id = 70; id <= 96; ++id) ids.push_back(id);    // bullets striking
    for (int id = 110; id <= 125; ++id) ids.push_back(id);  // death cries
    for (int id = 130; id <= 146; ++id) ids.push_back(id);  // bullets passing, shots
    ids.push_back(148);
    ids.push_back(149);
    std::set<std::string> distinct;
    for (int id : ids) {
        char name[64];
        std::snprintf(name, sizeof name, "SOUNDS\\FX\\SND%03d.WAV", id);
        SCOPED_TRACE(name);
        const auto it = sounds.find(name);
        ASSERT_NE(it, sounds.end());
        EXPECT_EQ(it->second.compare(0, 4, "RIFF"), 0);
        distinct.insert(it->second);
        char line[32];
        std::snprintf(line, sizeof line, "%d snd%03d.wav", id, id);
        EXPECT_NE(cfg.find(line), std::string::npos);
    }
    EXPECT_EQ(distinct.size(), ids.size()) << "every variant sounds different";
    for (const char* folder : {"Game Interface", "Game Interface_Low"}) {
        for (const char* file : {"seleccion destino.dds", "seleccion unidad.dds", "marca orientacion.dds"}) {
            const std::string path = std::string("RTS/Textures/Interface/") + folder + "/" + file;
            const std::string bytes = tooltest::GameFile(path.c_str(), "tex_interface.dat");
            EXPECT_EQ(bytes.compare(0, 4, "DDS "), 0) << path;
        }
    }
}
