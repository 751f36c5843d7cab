// The models the game reads, and their textures, are in the packs of the slots the game reads them
// with, following each slot's chain as the game does: the unit models through the auxiliary unit
// pack, their textures through each nation's unit texture pack, the globe's models through the
// campaign's auxiliary object pack. Nothing of them lies loose beside the packs.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "Comun/DataFile.h"
#include "Comun/DataFileManager.h"
#include "Comun/PackReader.h"
#include "Engine/Scene/DynamicMeshObject.h"
#include "Engine/Scene/DynamicObject.h"
#include "Engine/Scene/Mesh.h"
#include "Engine/Scene/ModelFile.h"
#include "Engine/Scene/ModelStream.h"
#include "Engine/Scene/Skeleton.h"
#include "GameFileSupport.h"
#include "TestSupport.h"

namespace fs = std::filesystem;

namespace {

const fs::path kGame = fs::path(ZRHAB_BINARY_DIR) / "game";
const fs::path kGenerated = fs::path(ZRHAB_BINARY_DIR) / "generated-data";
constexpr int kPlayableNations = 7;

std::string GameName(std::string relative) {
    for (char& c : relative) c = c == '/' ? '\\' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return relative;
}

// A pack of the game folder: its entries by name.
class CPack {
public:
    explicit CPack(const fs::path& path) : m_path(path) {
        std::string error;
        m_present = fs::is_regular_file(path) && ListPack(path.c_str(), nullptr, nullptr, &m_list, &error);
        for (const T_PackEntry& entry : m_list) m_entries[entry.name] = entry;
    }
    bool IsPresent() const { return m_present; }
    bool Has(const std::string& name) const { return m_entries.contains(name); }
    std::string Read(const std::string& name) const {
        std::vector<std::uint8_t> bytes;
        std::string error;
        const auto found = m_entries.find(name);
        if (found == m_entries.end() || !ReadPackEntry(m_path.c_str(), nullptr, found->second, &bytes, &error))
            return {};
        return std::string(bytes.begin(), bytes.end());
    }

private:
    fs::path m_path;
    bool m_present = false;
    std::vector<T_PackEntry> m_list;
    std::map<std::string, T_PackEntry> m_entries;
};

// The packs of the game folder by slot, and what a slot finds through its chain.
class CSlots {
public:
    CSlots() {
        const CDataFile tables;  // fills the slot table
        CDataFileManager* manager = CDataFileManager::GetInstancePtr();
        for (int slot = 0; slot < CDataFileManager::FIXED_SLOT_COUNT; ++slot) {
            std::string name = manager->GetPackName(slot);
            for (char& c : name) c = c == '\\' ? '/' : c;
            m_packs.push_back(std::make_unique<CPack>(kGame / name));
            m_chain.push_back(manager->GetChainedSlot(slot));
        }
    }
    const CPack& Pack(int slot) const { return *m_packs.at(static_cast<std::size_t>(slot)); }
    // The first pack of the slot's chain that holds the name; -1 when none does.
    int Find(int slot, const std::string& name) const {
        for (int s = slot; s >= 0; s = m_chain.at(static_cast<std::size_t>(s)))
            if (Pack(s).Has(name)) return s;
        return -1;
    }

private:
    std::vector<std::unique_ptr<CPack>> m_packs;
    std::vector<int> m_chain;
};

std::vector<std::string> FilesBelow(const fs::path& root, const fs::path& folder) {
    std::vector<std::string> files;
    if (!fs::is_directory(root / folder)) return files;
    for (const auto& entry : fs::directory_iterator(root / folder))
        if (entry.is_regular_file()) files.push_back((folder / entry.path().filename()).generic_string());
    std::sort(files.begin(), files.end());
    return files;
}

void Walk(CDynamicObject& object, const std::function<void(CDynamicObject&)>& visit) {
    visit(object);
    for (std::uint32_t i = 0; i < object.GetChildCount(); ++i) Walk(*object.GetChild(i), visit);
}

// The texture names a model file draws with.
std::set<std::string> TextureNames(const std::string& bytes) {
    std::set<std::string> names;
    CMemoryModelStream stream(bytes.data(), bytes.size(), "unit.e3d");
    for (auto& root : CModelFileReader::Read(stream, "Textures\\")) {
        if (root->GetObjectType() == OBJ_SKELETON) {
            for (const auto& record : static_cast<CSkeleton&>(*root).GetSkinSource()->records)
                names.insert(record.material.entries.at(0).name);
            continue;
        }
        Walk(*root, [&](CDynamicObject& o) {
            if (o.GetObjectType() != OBJ_MESH && o.GetObjectType() != OBJ_COLLISION) return;
            auto& meshes = static_cast<CDynamicMeshObject&>(o);
            for (std::size_t i = 0; i < meshes.GetMeshCount(); ++i)
                names.insert(meshes.GetMesh(i)->GetMaterialDesc().entries.at(0).name);
        });
    }
    return names;
}

using tooltest::T_UnitRow;
using tooltest::UnitRows;

// The nations whose armies show each unit model: the nation of its own row, and that of every
// machine-gun, anti-tank or mortar team (infantry types 12..14) of a playable nation drawn with the
// model 10, 11 or 12 numbers below its own. The shared rows from 800 up (ships, heroes) serve every
// playable nation; the minor nations' own rows are shown with the shared pictures (nation 7 here:
// their pack is not made, so they read the auxiliary pack its chain leads to).
std::map<int, std::set<int>> ShownBy(const std::map<int, T_UnitRow>& rows) {
    std::map<int, std::set<int>> shown;
    for (const auto& [id, row] : rows) {
        if (row.nation < kPlayableNations) {
            shown[id].insert(row.nation);
            if (row.unitClass == 0 && row.type >= 12 && row.type <= 14) shown[id - (row.type - 2)].insert(row.nation);
        } else if (id >= 800) {
            for (int n = 0; n < kPlayableNations; ++n) shown[id].insert(n);
        } else {
            shown[id].insert(kPlayableNations);
        }
    }
    return shown;
}

}  // namespace

// Every unit model the generator made is found through the auxiliary unit model pack (slot 23, the
// one the armies open), and every texture it draws with through the unit texture pack of each
// nation whose armies show it (ShownBy); a nation's own paint lies in its own pack.
TEST(GamePacks, EveryUnitModelAndItsTexturesAreFoundThroughTheUnitPacks) {
    const CSlots slots;
    const int unitPack = CDataFileManager::GetUnitAuxPackIndex(0);
    ASSERT_TRUE(slots.Pack(unitPack).IsPresent());
    ASSERT_TRUE(slots.Pack(22).IsPresent());
    const std::map<int, T_UnitRow> rows = UnitRows();
    ASSERT_GT(rows.size(), 700u);
    const std::map<int, std::set<int>> shownBy = ShownBy(rows);

    const fs::path tree = kGenerated / "unitmodels";
    const std::vector<std::string> models = FilesBelow(tree, "RTS/Models/Units");
    ASSERT_GT(models.size(), 1000u);
    std::map<std::set<std::string>, std::set<int>> texturesByNation;  // texture set -> nations showing it
    const std::regex unitFile(R"(unit(\d{4})b?\.e3d)");
    for (const std::string& model : models) {
        SCOPED_TRACE(model);
        EXPECT_FALSE(fs::exists(kGame / model)) << "packed and also loose";
        const int at = slots.Find(unitPack, GameName(model));
        ASSERT_GE(at, 0) << "not found through slot " << unitPack;
        const std::string bytes = slots.Pack(at).Read(GameName(model));
        EXPECT_EQ(bytes, testsupport::ReadFile(tree / model));
        std::smatch m;
        const std::string file = fs::path(model).filename().string();
        ASSERT_TRUE(std::regex_match(file, m, unitFile));
        const auto shown = shownBy.find(std::stoi(m[1]));
        ASSERT_NE(shown, shownBy.end()) << "a model no unit shows";
        texturesByNation[TextureNames(bytes)].insert(shown->second.begin(), shown->second.end());
    }
    for (const auto& [textures, nations] : texturesByNation) {
        EXPECT_FALSE(textures.empty());
        for (const std::string& texture : textures) {
            const std::string name = GameName("RTS/Textures/Units/" + texture);
            EXPECT_FALSE(fs::exists(kGame / "RTS" / "Textures" / "Units" / texture)) << texture << " lies loose";
            for (int nation : nations) {
                const int slot = nation < kPlayableNations ? CDataFileManager::GetNationTexturePackIndex(nation)
                                                           : CDataFileManager::GetInstancePtr()->GetChainedSlot(
                                                                 CDataFileManager::GetNationTexturePackIndex(nation));
                ASSERT_TRUE(slots.Pack(slot).IsPresent()) << slot;
                EXPECT_GE(slots.Find(slot, name), 0) << texture << " for nation " << nation;
            }
        }
    }
    // A nation's own pictures are in its own pack, not only somewhere down its chain.
    char own[32];
    for (int nation = 0; nation < kPlayableNations; ++nation) {
        std::snprintf(own, sizeof own, "UNITPAINT%02d.TGA", nation);
        EXPECT_TRUE(slots.Pack(CDataFileManager::GetNationTexturePackIndex(nation)).Has("RTS\\TEXTURES\\UNITS\\" +
                                                                                          std::string(own)))
            << own;
    }
}

// The campaign builds its globe with slot 35 open for models (chained to 34): the decorations,
// atmosphere, sky, coasts and tree clusters are found there, with the bytes their generators wrote.
TEST(GamePacks, TheGlobesModelsAreFoundThroughTheCampaignObjectPacks) {
    const CSlots slots;
    constexpr int kModelPack = 35;
    ASSERT_TRUE(slots.Pack(kModelPack).IsPresent());
    ASSERT_TRUE(slots.Pack(34).IsPresent());
    std::vector<std::string> read = {"MAN/Models/Globe/Globe.e3d",  "MAN/Models/Globe/Globe_low.e3d",
                                     "MAN/Models/Globe/Clouds.E3D", "MAN/Models/Globe/atmosphere.E3D",
                                     "MAN/Models/Globe/Moon.E3D",   "MAN/Models/Globe/cielo.e3d",
                                     "MAN/Models/Globe/Hongo_01.E3D", "MAN/Models/Globe/Halo_02.E3D"};
    char name[64];
    for (int m = 0; m < 15; ++m) {
        std::snprintf(name, sizeof name, "MAN/Models/Globe/RawMaterial%02d.E3D", m);
        read.push_back(name);
    }
    for (const std::string& model : read) EXPECT_GE(slots.Find(kModelPack, GameName(model)), 0) << model;

    int coasts = 0, trees = 0;
    for (const char* generator : {"models", "world"}) {
        for (const std::string& model : FilesBelow(kGenerated / generator, "MAN/Models/Globe")) {
            SCOPED_TRACE(model);
            const std::string file = fs::path(model).filename().string();
            EXPECT_FALSE(fs::exists(kGame / model)) << "packed and also loose";
            const int at = slots.Find(kModelPack, GameName(model));
            ASSERT_GE(at, 0);
            EXPECT_EQ(slots.Pack(at).Read(GameName(model)), testsupport::ReadFile(kGenerated / generator / model));
            coasts += file.starts_with("Costas_") ? 1 : 0;
            trees += file.starts_with("MGR_Trees_") ? 1 : 0;
        }
    }
    EXPECT_GT(coasts, 0);
    EXPECT_LT(coasts, 231) << "only the tiles with a coastline have one";
    EXPECT_GT(trees, 0);
}

// The battle creates the map's buildings with the building model pack open and the texture pack of
// the building's group selected, the scenario elements and control points with slots 2 and 10;
// their tables come from the table pack. Every model the recipes made for them, every level and
// variant, is found there with its textures, and nothing of them lies loose.
TEST(GamePacks, TheBattleMapObjectsAreFoundThroughTheSlotsTheBattleReadsThemWith) {
    const CSlots slots;
    struct Family {
        const char* models;
        int modelSlot;
        std::vector<int> textureSlots;
        std::size_t atLeast;
    };
    std::vector<int> buildingTextures;
    for (int group = 0; group < 4; ++group) buildingTextures.push_back(CDataFileManager::GetBuildingTexturePackIndex(group));
    const Family families[] = {
        {"RTS/Models/Buildings", CDataFileManager::GetBuildingPackIndex(0), buildingTextures, 5 * 12},
        {"RTS/Models/Scenario Elements", 2, {10}, 7 * 4},
        {"RTS/Models/Special Control Objects", 2, {10}, 1},
        // The control points' lower levels are read from their textures folder, as models.
        {"RTS/Textures/Special Control Objects", 2, {10}, 3},
    };
    const fs::path tree = kGenerated / "models";
    for (const Family& family : families) {
        SCOPED_TRACE(family.models);
        ASSERT_TRUE(slots.Pack(family.modelSlot).IsPresent());
        std::size_t models = 0;
        for (const std::string& model : FilesBelow(tree, family.models)) {
            if (!model.ends_with(".e3d")) continue;
            SCOPED_TRACE(model);
            ++models;
            EXPECT_FALSE(fs::exists(kGame / model)) << "packed and also loose";
            const int at = slots.Find(family.modelSlot, GameName(model));
            ASSERT_GE(at, 0) << "not found through slot " << family.modelSlot;
            const std::string bytes = slots.Pack(at).Read(GameName(model));
            EXPECT_EQ(bytes, testsupport::ReadFile(tree / model));
            const std::string folder = std::string(family.models).find("Buildings") != std::string::npos
                                           ? "RTS/Textures/Buildings/"
                                       : std::string(family.models).find("Scenario") != std::string::npos
                                           ? "RTS/Textures/Scenario Elements/"
                                           : "RTS/Textures/Special Control Objects/";
            const std::set<std::string> textures = TextureNames(bytes);
            EXPECT_FALSE(textures.empty());
            for (const std::string& texture : textures) {
                EXPECT_FALSE(fs::exists(kGame / (folder + texture))) << texture << " lies loose";
                for (int slot : family.textureSlots) EXPECT_GE(slots.Find(slot, GameName(folder + texture)), 0) << texture;
            }
        }
        EXPECT_GE(models, family.atLeast);
    }
    // What the quality and the destruction levels ask for.
    for (const char* name : {"building0005b.e3d", "building0005sdestc.e3d", "building0003destd.e3d"})
        EXPECT_GE(slots.Find(16, GameName(std::string("RTS/Models/Buildings/") + name)), 0) << name;
    EXPECT_GE(slots.Find(2, GameName("RTS/Models/Scenario Elements/scnelm0001c.e3d")), 0);
    EXPECT_GE(slots.Find(2, GameName("RTS/Textures/Special Control Objects/sco0000b.e3d")), 0);
    // The armies' flags are read through slot 10.
    for (const char* nation : {"Germany", "Japan", "Italy", "USA", "UK", "URSS", "France", "Neutral"})
        EXPECT_GE(slots.Find(10, GameName(std::string("RTS/Textures/Special Control Objects/Lbr_Pr_Co_Bandera") +
                                          nation + "_000.dds")),
                  0)
            << nation;
    for (const char* table : {"Tables/Buildings/Buildings.xml", "Tables/Scenario Elements/ScnElem.xml",
                              "Tables/Special Control Objects/sco0000.xml"})
        EXPECT_GE(slots.Find(15, GameName(table)), 0) << table;
}
