// What the campaign's battle presentation reads from the game folder: the aircraft, ship and
// V-weapon models of every unit the campaign fields, with the named parts it looks up, in the unit
// model packs; the nations' flat flags; the effect definitions; the sounds and the air-battle music.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Engine/Scene/DynamicMeshObject.h"
#include "Engine/Scene/DynamicObject.h"
#include "Engine/Scene/ModelFile.h"
#include "Engine/Scene/ModelStream.h"
#include "GameFileSupport.h"
#include "TestSupport.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPresentationPlayable = 7;

std::string PresentationModelName(int id, const char* level) {
    char name[64];
    std::snprintf(name, sizeof name, "RTS/Models/Units/unit%04d%s.e3d", id, level);
    return name;
}

// A unit model as the presentation loads it: the "b" level from the auxiliary unit pack (the
// plain one from the unit pack it falls back to); null when missing or unreadable.
std::unique_ptr<CDynamicObject> PresentationModel(int id, const char* level) {
    const std::string path = PresentationModelName(id, level);
    const std::string bytes = tooltest::GameFile(path.c_str(), *level ? "units_aux.dat" : "units.dat");
    if (bytes.empty()) return nullptr;
    CMemoryModelStream stream(bytes.data(), bytes.size(), "unit.e3d");
    CModelFileReader::ObjectList objects = CModelFileReader::Read(stream, "Textures\\");
    if (objects.size() != 1) return nullptr;
    return std::move(objects[0]);
}

void PresentationWalk(CDynamicObject& o, const std::function<void(CDynamicObject&)>& visit) {
    visit(o);
    for (std::uint32_t i = 0; i < o.GetChildCount(); ++i) PresentationWalk(*o.GetChild(i), visit);
}

int PresentationCount(CDynamicObject& root, const char* prefix) {
    int count = 0;
    PresentationWalk(root, [&](CDynamicObject& o) {
        if (o.GetName().rfind(prefix, 0) == 0) ++count;
    });
    return count;
}

// A start point the presentation collects: it and its end exist, the start hangs under "Chasis".
bool PresentationDummy(CDynamicObject& root, const char* start, const char* end) {
    CDynamicObject* first = root.FindChild(start);
    return first && root.FindChild(end) && first->GetParent() && first->GetParent()->GetName() == "Chasis";
}

// The extent of the model's meshes across (x), each placed by its nodes' offsets.
float PresentationSpan(CDynamicObject& root) {
    float lo = 1e9f, hi = -1e9f;
    std::function<void(CDynamicObject&, float)> place = [&](CDynamicObject& o, float x) {
        x += o.GetAffineParts().t.x;
        if (o.GetObjectType() == OBJ_MESH || o.GetObjectType() == OBJ_COLLISION) {
            auto& m = static_cast<CDynamicMeshObject&>(o);
            lo = std::min(lo, x + m.GetMeshBoxMin().x);
            hi = std::max(hi, x + m.GetMeshBoxMax().x);
        }
        for (std::uint32_t i = 0; i < o.GetChildCount(); ++i) place(*o.GetChild(i), x);
    };
    place(root, 0.0f);
    return hi - lo;
}

struct T_PresentationKind {
    int type;
    const char* what;
    std::vector<std::pair<const char*, const char*>> dummies;  // start and end under "Chasis"
    int propellers;
    int cannonAtLeast;
};

const T_PresentationKind kPresentationKinds[] = {
    {27, "fighter", {{"IniDspMet00", "FinDspMet00"}, {"IniDspMet01", "FinDspMet01"}, {"IniDspKan00", "FinDspKan00"}}, 1, 0},
    {28, "tactical bomber",
     {{"IniDspMet00", "FinDspMet00"}, {"IniDspKan00", "FinDspKan00"}, {"IniMotorIzq0", "FinMotorIzq0"},
      {"IniMotorDch0", "FinMotorDch0"}},
     2, 0},
    {29, "level bomber",
     {{"IniDspMet00", "FinDspMet00"}, {"IniDspMet02", "FinDspMet02"}, {"IniMotorIzq0", "FinMotorIzq0"},
      {"IniMotorDch0", "FinMotorDch0"}},
     4, 0},
    {30, "reconnaissance aircraft", {{"IniDspMet00", "FinDspMet00"}}, 1, 0},
    {31, "air transport", {}, 2, 0},
    {32, "battleship", {}, 0, 3},
    {33, "cruiser", {}, 0, 3},
    {34, "carrier", {}, 0, 1},
    {35, "destroyer", {}, 0, 2},
    {36, "submarine", {}, 0, 1},
    {37, "troopship", {}, 0, 1},
};

}  // namespace

// Every aircraft and ship the campaign's table fields, of every nation, is in the unit packs at both
// levels, with its propellers, its gun and exhaust points under "Chasis" and its ships' guns.
TEST(PresentationData, EveryAircraftAndShipModelCarriesThePartsThePresentationLooksUp) {
    const std::map<int, tooltest::T_UnitRow> rows = tooltest::UnitRows();
    ASSERT_GT(rows.size(), 700u);
    for (const T_PresentationKind& kind : kPresentationKinds) {
        std::set<int> nations;
        for (const auto& [id, row] : rows) {
            if (row.type != kind.type) continue;
            nations.insert(row.nation);
            for (const char* level : {"b", ""}) {
                SCOPED_TRACE(testing::Message() << kind.what << " " << id << " level '" << level << "'");
                std::unique_ptr<CDynamicObject> model = PresentationModel(id, level);
                ASSERT_NE(model, nullptr);
                char name[16];
                for (int i = 0; i < 4; ++i) {
                    std::snprintf(name, sizeof name, "Helice%d", i);
                    EXPECT_EQ(model->FindChild(name) != nullptr, i < kind.propellers) << name;
                }
                for (const auto& [start, end] : kind.dummies) EXPECT_TRUE(PresentationDummy(*model, start, end)) << start;
                EXPECT_GE(PresentationCount(*model, "DspCanon"), kind.cannonAtLeast);
                if (kind.cannonAtLeast > 0) { EXPECT_NE(model->FindChild("DspCanon00"), nullptr); }
            }
        }
        // Each playable nation fields every kind but the shared big ships.
        if (kind.type != 32 && kind.type != 34) {
            for (int n = 0; n < kPresentationPlayable; ++n) EXPECT_TRUE(nations.count(n)) << kind.what << " of nation " << n;
        }
    }
    // The V-1, the V-2 and the atomic bomb the level bombers drop.
    for (int id : {850, 851, 852})
        for (const char* level : {"b", ""}) EXPECT_NE(PresentationModel(id, level), nullptr) << id << level;
}

// At globe scale only the outline tells units apart: a level bomber spans far more than a fighter,
// a carrier is a flat deck with its island, a battleship rises in turrets above its deck.
TEST(PresentationData, BombersFightersCarriersAndBattleshipsLookApart) {
    const std::unique_ptr<CDynamicObject> fighter = PresentationModel(7, "b");
    const std::unique_ptr<CDynamicObject> tactical = PresentationModel(18, "b");
    const std::unique_ptr<CDynamicObject> level = PresentationModel(8, "b");
    const std::unique_ptr<CDynamicObject> carrier = PresentationModel(59, "b");
    const std::unique_ptr<CDynamicObject> battleship = PresentationModel(49, "b");
    ASSERT_TRUE(fighter && tactical && level && carrier && battleship);
    EXPECT_GT(PresentationSpan(*level), 2.5f * PresentationSpan(*fighter));
    EXPECT_GT(PresentationSpan(*level), 1.2f * PresentationSpan(*tactical));
    EXPECT_EQ(PresentationCount(*carrier, "Turret"), 0);
    EXPECT_NE(carrier->FindChild("Island"), nullptr);
    EXPECT_GE(PresentationCount(*battleship, "Turret"), 3);
    // The carrier's own hull reaches up to its flight deck; the battleship's stays below its turrets.
    const auto top = [](CDynamicObject& ship) { return static_cast<CDynamicMeshObject&>(ship).GetMeshBoxMax().y; };
    ASSERT_TRUE(carrier->GetObjectType() == OBJ_MESH || carrier->GetObjectType() == OBJ_COLLISION);
    ASSERT_TRUE(battleship->GetObjectType() == OBJ_MESH || battleship->GetObjectType() == OBJ_COLLISION);
    EXPECT_GT(top(*carrier), 2.0f * top(*battleship));
    // The level bomber of each playable nation (its first, n08) is a four-engine one.
    const std::map<int, tooltest::T_UnitRow> rows = tooltest::UnitRows();
    for (int n = 0; n < kPresentationPlayable; ++n) {
        const auto row = rows.find(100 * n + 8);
        ASSERT_NE(row, rows.end()) << n;
        EXPECT_EQ(row->second.type, 29) << n;
        const std::unique_ptr<CDynamicObject> bomber = PresentationModel(100 * n + 8, "b");
        ASSERT_NE(bomber, nullptr) << n;
        EXPECT_NE(bomber->FindChild("Helice3"), nullptr) << n;
    }
}

// Flags of every nation id (0..46), loose where the flag pack (slot 36, read loose) finds them:
// uncompressed DDS pictures wider than high, no two nations alike among the playable ones.
TEST(PresentationData, EveryNationHasItsFlatFlag) {
    std::set<std::string> playable;
    for (int n = 0; n <= 46; ++n) {
        char path[96];
        std::snprintf(path, sizeof path, "MAN/Textures/Interface/Screen Interface/Window/Flag%03d.dds", n);
        const std::string bytes = tooltest::GameFile(path, nullptr);
        ASSERT_GT(bytes.size(), 128u) << path;
        EXPECT_EQ(bytes.compare(0, 4, "DDS "), 0) << path;
        std::uint32_t height = 0, width = 0;
        std::memcpy(&height, bytes.data() + 12, 4);
        std::memcpy(&width, bytes.data() + 16, 4);
        EXPECT_GT(width, height) << path;
        EXPECT_EQ(bytes.size(), 128u + 4u * width * height) << path;
        if (n < kPresentationPlayable) { EXPECT_TRUE(playable.insert(bytes).second) << path; }
    }
}

// The effect definitions in the tables pack, the sounds in theirs (and loose, which the sound
// loader asks for first), the bomb model and the air-battle music loose.
TEST(PresentationData, TheEffectsSoundsBombAndMusicAreInTheGameFolder) {
    char path[96];
    for (int id : {0, 7, 14, 18, 27, 100, 101, 103}) {
        std::snprintf(path, sizeof path, "Tables/VisualFX/VisualFX%04d.xml", id);
        EXPECT_NE(tooltest::GameFile(path, "tables.dat").find("<VisualFXVar>"), std::string::npos) << path;
    }
    const fs::path game = fs::path(ZRHAB_BINARY_DIR) / "game";
    const std::string table = testsupport::ReadFile(game / "Sounds" / "Fx" / "ess_fx.cfg");
    // Read through the pack as the game does (the loose file only says it exists).
    std::vector<T_PackEntry> entries;
    std::string error;
    const std::string pack = (game / "data_files" / "fx_sounds.dat").string();
    ASSERT_TRUE(ListPack(pack.c_str(), nullptr, nullptr, &entries, &error)) << error;
    for (int id : {0, 1, 5, 6, 7, 8, 10, 11, 32, 33, 55, 60, 61, 62, 65, 295, 296, 297}) {
        std::snprintf(path, sizeof path, "snd%03d.wav", id);
        const std::string loose = testsupport::ReadFile(game / "Sounds" / "Fx" / path);
        EXPECT_EQ(loose.compare(0, 4, "RIFF"), 0) << path;
        EXPECT_NE(table.find(std::to_string(id) + " " + path), std::string::npos) << path;
        std::string name = std::string("SOUNDS\\FX\\") + path;
        std::transform(name.begin(), name.end(), name.begin(), [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
        EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [&](const T_PackEntry& e) { return e.name == name; }))
            << name;
    }
    EXPECT_FALSE(tooltest::GameFile("RTS/Models/Bullet/bullet02.e3d", "bullets.dat").empty());
    EXPECT_GT(fs::file_size(game / "Sounds" / "Music" / "Mgr_Batalla_Aerea.bik"), 0u);
}
