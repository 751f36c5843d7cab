// The battle units' data in the game folder the build made: a clip in the animation pack for every
// animation of the infantry table, long enough for the frames the battle acts on and the same bytes
// on every run; the carried objects with their lower levels; the weapon and unit rows of the
// soldiers of two nations read back through the game's reader; every unit constant in the
// constants table; the infantry's sounds and the ground-mark textures in their packs.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <map>
#include <regex>
#include <set>
#include <tuple>
#include <string>
#include <vector>

#include "Comun/FixedDataNames.h"
#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Comun/PackReader.h"
#include "Engine/Scene/AnimationLibrary.h"
#include "Engine/Scene/ModelFile.h"
#include "Engine/Scene/ModelStream.h"
#include "Engine/Scene/Skeleton.h"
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
    {228, 48},   {228, 56},                          // a gun's loader puts the shell in and it is gone
    {227, 30},   {232, 30},                          // the layer has laid the gun; the commander's order
    {243, 20},                                       // a paratrooper's parachute opens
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
    ASSERT_TRUE(tooltest::LoadGameUnitTables());
    CFixedDataManager* table = CFixedDataManager::GetInstancePtr();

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
    // The sniper outranges the rifleman and hits harder.
    const int sniper = fixeddata::WeaponTypeByName("WEAPON_TYPE_INFANTRY_SNIPER_RIFLE");
    const int rifle = fixeddata::WeaponTypeByName("WEAPON_TYPE_INFANTRY_RIFLE");
    ASSERT_NE(table->GetWeaponData(sniper), nullptr);
    ASSERT_NE(table->GetWeaponData(rifle), nullptr);
    EXPECT_GT(table->GetWeaponData(sniper)->maxalcancedisparo, table->GetWeaponData(rifle)->maxalcancedisparo);
    EXPECT_GT(table->GetWeaponData(sniper)->potenciadisparo, table->GetWeaponData(rifle)->potenciadisparo);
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
    for (int id = 419; id <= 423; ++id) ids.push_back(id);  // the battle's end called out
    for (int id = 450; id <= 452; ++id) ids.push_back(id);  // answers to a selection
    for (int id : {424, 425, 559, 667, 668, 671, 672}) ids.push_back(id);  // deaths, blasts, supplies
    for (int id : {4, 34}) ids.push_back(id);  // a grenade landing, a mortar fired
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

namespace {

// A clip of the animation pack, read; null when missing or unreadable.
std::unique_ptr<CAnimation> UnitsFolderClip(const std::map<std::string, std::string>& pack, int id) {
    const auto it = pack.find(UnitsFolderClipName(id));
    if (it == pack.end()) return nullptr;
    auto clip = std::make_unique<CAnimation>();
    if (!clip->LoadFromMemory(reinterpret_cast<const std::uint8_t*>(it->second.data()), it->second.size(), "clip"))
        return nullptr;
    return clip;
}

}  // namespace

// The clips move the soldier as their names say: a shot from behind lays him on his face, one from
// the front on his back, one from a side on the other side; kneeling and lying keep him low; the
// grenade leaves an arm swung forwards; a crawl stays on the ground.
TEST(GameFolderUnits, TheClipsMoveTheSoldierAsTheirNamesSay) {
    const std::string model = tooltest::GameFile("RTS/Models/Units/unit0000.e3d", "units.dat");
    CMemoryModelStream soldierStream(model.data(), model.size(), "unit0000.e3d");
    CModelFileReader::ObjectList objects = CModelFileReader::Read(soldierStream, "Textures\\");
    ASSERT_EQ(objects.size(), 1u);
    ASSERT_EQ(objects[0]->GetObjectType(), OBJ_SKELETON);
    const auto& soldier = static_cast<const CSkeleton&>(*objects[0]);
    const auto bone = [&](const char* name) { return static_cast<std::uint32_t>(soldier.GetBoneIndex(name)); };
    const std::map<std::string, std::string> pack = UnitsFolderPack("ani.dat");
    const auto rootAt = [&](const CAnimation& clip, int frame) {
        _TQUATERNION q;
        EXPECT_TRUE(clip.GetBoneRotation(0, static_cast<float>(frame), &q, false));
        return q;
    };
    const auto heightAt = [&](const CAnimation& clip, int frame) {
        vector3<float> p;
        EXPECT_TRUE(clip.GetBonePosition(0, static_cast<float>(frame), &p, false));
        return p.y;
    };

    // The engine's rotations are the conjugates: falling forwards turns the root by -x.
    const struct {
        int id;
        float x, z;  // expected signs of the root's lying rotation; 0: about nothing much
    } deaths[] = {{98, -1, 0}, {95, 1, 0}, {96, 0, 1}, {97, 0, -1}, {104, -1, 0}, {103, -1, 0}, {121, 1, 0}};
    for (const auto& death : deaths) {
        SCOPED_TRACE(death.id);
        const std::unique_ptr<CAnimation> clip = UnitsFolderClip(pack, death.id);
        ASSERT_NE(clip, nullptr);
        const int last = clip->GetFrameCount() - 1;
        const _TQUATERNION q = rootAt(*clip, last);
        if (death.x != 0) {
            EXPECT_GT(death.x * q.x, 0.5f);
        }
        if (death.z != 0) {
            EXPECT_GT(death.z * q.z, 0.5f);
        }
        EXPECT_LT(heightAt(*clip, last), 0.3f) << "he ends on the ground";
        if (death.id != 104) {
            EXPECT_GT(heightAt(*clip, 0), 0.5f) << "he starts up";
        }
    }
    // Kneeling halves his height, lying and crawling keep him flat.
    for (const auto& [id, low, high] : {std::tuple{2, 0.4f, 0.65f}, std::tuple{3, 0.0f, 0.2f}, std::tuple{55, 0.0f, 0.2f},
                                        std::tuple{0, 0.9f, 1.0f}, std::tuple{66, 0.4f, 0.65f}}) {
        SCOPED_TRACE(id);
        const std::unique_ptr<CAnimation> clip = UnitsFolderClip(pack, id);
        ASSERT_NE(clip, nullptr);
        for (int f = 0; f < clip->GetFrameCount(); f += 5) {
            EXPECT_GE(heightAt(*clip, f), low) << f;
            EXPECT_LE(heightAt(*clip, f), high) << f;
        }
    }
    // The grenade: the right arm far back before the release, far forwards at it.
    const std::unique_ptr<CAnimation> grenade = UnitsFolderClip(pack, 71);
    ASSERT_NE(grenade, nullptr);
    _TQUATERNION back, release;
    ASSERT_TRUE(grenade->GetBoneRotation(bone("Bip01 R UpperArm"), 5.0f, &back, false));
    ASSERT_TRUE(grenade->GetBoneRotation(bone("Bip01 R UpperArm"), 8.0f, &release, false));
    const float dot = std::fabs(back.x * release.x + back.y * release.y + back.z * release.z + back.w * release.w);
    EXPECT_GT(2.0f * std::acos(std::min(dot, 1.0f)), 2.3f) << "the arm swings through well over 130 degrees";
    // A fence jump lifts him off the ground for a moment.
    const std::unique_ptr<CAnimation> jump = UnitsFolderClip(pack, 150);
    ASSERT_NE(jump, nullptr);
    float top = 0.0f;
    for (int f = 0; f < jump->GetFrameCount(); ++f) top = std::max(top, heightAt(*jump, f));
    EXPECT_GT(top, 0.95f + 0.6f);
}

namespace {

float GameUnitsRange(const CFixedDataManager& table, const char* weapon) {
    const TF_RTSWeapon* record = table.GetWeaponData(fixeddata::WeaponTypeByName(weapon));
    return record ? record->maxalcancedisparo : -1.0f;
}

}  // namespace

// The shipped tables as the game reads them: every weapon type has its row, the figures are of their
// period, every row names its nation, class and type, and every value class is fielded.
TEST(GameFolderUnits, TheShippedTablesAreWholeAndPlausible) {
    testsupport::ScopedTempDir dir;
    ASSERT_TRUE(tooltest::LoadGameUnitTables());
    const CFixedDataManager& table = *CFixedDataManager::GetInstancePtr();
    for (int type = 0; type < fixeddata::kWeaponTypeCount; ++type) {
        SCOPED_TRACE(fixeddata::WeaponTypeName(type));
        const TF_RTSWeapon* w = table.GetWeaponData(type);
        ASSERT_NE(w, nullptr);
        EXPECT_GE(w->clase, 0);
        EXPECT_GE(w->tiporotacion, 0);
        EXPECT_GE(w->tipoproyectil, 0);
        EXPECT_GE(w->tipoVEExplo, 0);
        EXPECT_GT(w->timerecarga, 0);
        EXPECT_GT(w->numcanones, 0);
        EXPECT_GT(w->value, 0.0f);
        EXPECT_GT(w->maxalcancedisparo, w->minalcancedisparo);
        // Bombs fall freely, nothing else does.
        EXPECT_EQ(w->clase == 8, w->tipoproyectil == 2);
    }
    EXPECT_GT(GameUnitsRange(table, "WEAPON_TYPE_INFANTRY_MACHINE_GUN"), GameUnitsRange(table, "WEAPON_TYPE_INFANTRY_RIFLE"));
    EXPECT_GT(GameUnitsRange(table, "WEAPON_TYPE_VEHICLE_TURRET_CANNON_88mm"),
              GameUnitsRange(table, "WEAPON_TYPE_VEHICLE_TURRET_CANNON_37mm"));
    EXPECT_GT(GameUnitsRange(table, "WEAPON_TYPE_VEHICLE_ANTIAIRCRAFT_88mm"),
              GameUnitsRange(table, "WEAPON_TYPE_VEHICLE_ANTIAIRCRAFT_20mm"));
    EXPECT_GT(GameUnitsRange(table, "WEAPON_TYPE_INFANTRY_SNIPER_RIFLE"), GameUnitsRange(table, "WEAPON_TYPE_INFANTRY_RIFLE"));
    std::set<int> classes;
    int rows = 0;
    for (int id = 0; id < CFixedDataManager::kUnitSlots; ++id) {
        const TF_RTSUnit* u = table.GetUnitData(id);
        if (!u) continue;
        SCOPED_TRACE(id);
        ++rows;
        EXPECT_GE(u->idclase, 0);
        EXPECT_GE(u->idtipo, 0);
        EXPECT_GT(u->dimx, 0.0f);
        EXPECT_GT(u->dimy, 0.0f);
        EXPECT_GE(u->dimc, 1);
        EXPECT_GT(u->value, 0);
        for (std::int32_t weapon : u->idarma) EXPECT_NE(table.GetWeaponData(weapon), nullptr);
        classes.insert(u->valueClass);
        // Soldiers walk, tanks drive, aircraft fly: the speeds a player knows.
        if (u->idclase == 0) { EXPECT_LE(u->velmax, 10.0f); }
        if (u->idtipo == 23) { EXPECT_LE(u->velmax, 60.0f); }
        if (u->idclase == 2) { EXPECT_GE(u->velmax, 200.0f); }
    }
    EXPECT_GT(rows, 700);
    EXPECT_EQ(classes, (std::set<int>{1, 2, 3, 4}));
}
