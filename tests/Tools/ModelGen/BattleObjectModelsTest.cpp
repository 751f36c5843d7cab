// The battle map's objects as zrhab-modelgen makes them from the shipped recipes: every building
// with its quality levels and its damaged and ruined models, the doors, windows and chimneys the
// buildings look up by name, the windmill's turning sails, the bridge's deck, the scenario elements
// and the control point, read back through the engine's model reader; the same bytes on every run.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Comun/Primitives.h"
#include "Comun/Quaternion.h"
#include "Comun/XMLParser.h"
#include "Engine/Render/CollisionMesh.h"
#include "Engine/Scene/DynamicMeshObject.h"
#include "Engine/Scene/ModelFile.h"
#include "Engine/Scene/ModelStream.h"
#include "TestSupport.h"
#include "Tools/ModelGen/ModelReadBack.h"
#include "Tools/ToolRunner.h"

namespace fs = std::filesystem;

namespace {

const fs::path kBomRecipes = fs::path(ZRHAB_SOURCE_DIR) / "data" / "Recipes" / "Models";

using modelreadback::ReadModel;

std::unique_ptr<CDynamicObject> BomRead(const fs::path& path) { return ReadModel(path); }
void BomWalk(CDynamicObject& object, const std::function<void(CDynamicObject&)>& visit) {
    modelreadback::Walk(object, visit);
}
std::set<std::string> BomNodeNames(CDynamicObject& root) { return modelreadback::NodeNames(root); }

// How many numbers n have a node "<first>%02d" or "<second>%02d", as a building counts its doors
// and windows; the numbers must run from 0 without a gap.
int BomNumbered(const std::set<std::string>& names, const char* first, const char* second) {
    int count = 0;
    char a[32], b[32];
    for (int n = 0; n < 50; ++n) {
        std::snprintf(a, sizeof a, "%s%02d", first, n);
        std::snprintf(b, sizeof b, "%s%02d", second, n);
        if (!names.count(a) && !names.count(b)) break;
        ++count;
    }
    return count;
}

void BomWrite(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::map<std::string, std::string> BomTree(const fs::path& root) { return modelreadback::FileTree(root); }

std::string BomFile(const char* format, int number, const std::string& suffix = "") {
    char name[96];
    std::snprintf(name, sizeof name, format, number);
    std::string path = name;
    return path.substr(0, path.size() - 4) + suffix + ".e3d";
}

class BattleObjectModels : public ::testing::Test {
protected:
    void SetUp() override {
        const tooltest::T_ToolResult result = tooltest::RunToolProgram(ZRHAB_MODELGEN, {"out", kBomRecipes.string()});
        ASSERT_EQ(result.exitCode, 0) << result.err;
    }
    static fs::path Out(const std::string& relative) { return fs::path("out") / relative; }
    testsupport::ScopedTempDir dir;
};

constexpr const char* kBuilding = "RTS/Models/Buildings/building%04d.e3d";
constexpr const char* kElement = "RTS/Models/Scenario Elements/scnelm%04d.e3d";

}  // namespace

// Every building the map places has its plain file and the levels 'b' to 'd' that the quality and
// the detail distances ask for, for the intact, damaged ("sdest") and ruined ("dest") models, each
// a static model (a plain node on top) whose lower levels keep the same named parts.
TEST_F(BattleObjectModels, EveryBuildingHasItsLevelsAndDestructionVariants) {
    for (int building : {0, 1, 2, 3, 4, 5}) {
        for (const char* variant : {"", "sdest", "dest"}) {
            SCOPED_TRACE(BomFile(kBuilding, building, variant));
            std::unique_ptr<CDynamicObject> plain = BomRead(Out(BomFile(kBuilding, building, variant)));
            ASSERT_NE(plain, nullptr);
            EXPECT_EQ(plain->GetObjectType(), OBJ_DYNAMIC);
            for (const char* level : {"b", "c", "d"}) {
                std::unique_ptr<CDynamicObject> lower = BomRead(Out(BomFile(kBuilding, building, std::string(variant) + level)));
                ASSERT_NE(lower, nullptr) << level;
                EXPECT_EQ(lower->GetObjectType(), OBJ_DYNAMIC);
                EXPECT_EQ(BomNodeNames(*lower), BomNodeNames(*plain)) << level;
            }
            EXPECT_FALSE(fs::exists(Out(BomFile(kBuilding, building, std::string(variant) + "e"))));
        }
    }
    EXPECT_FALSE(fs::exists(Out(BomFile(kBuilding, 6))));
}

// The doors, windows and chimneys each building is found to have, and a house is more than a box:
// walls, a roof, a door and windows.
TEST_F(BattleObjectModels, BuildingsHaveTheirDoorsWindowsAndChimneys) {
    const struct {
        int building;
        int doors, windows, chimneys;
        bool roof;
    } cases[] = {
        {0, 1, 6, 1, true}, {1, 2, 12, 2, true}, {2, 2, 5, 0, true}, {3, 1, 2, 0, false}, {4, 1, 5, 0, false},
        {5, 3, 5, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.building);
        std::unique_ptr<CDynamicObject> model = BomRead(Out(BomFile(kBuilding, c.building)));
        ASSERT_NE(model, nullptr);
        const std::set<std::string> names = BomNodeNames(*model);
        EXPECT_EQ(BomNumbered(names, "PuertaIzq", "PuertaDch"), c.doors);
        EXPECT_EQ(BomNumbered(names, "VentanaIzq", "VentanaDch"), c.windows);
        EXPECT_EQ(BomNumbered(names, "Chimenea", "Chimenea"), c.chimneys);
        // A window is a pair of leaves.
        for (int n = 0; n < c.windows; ++n) {
            char left[32], right[32];
            std::snprintf(left, sizeof left, "VentanaIzq%02d", n);
            std::snprintf(right, sizeof right, "VentanaDch%02d", n);
            EXPECT_TRUE(names.count(left) && names.count(right)) << n;
        }
        EXPECT_EQ(names.count("Tejado"), c.roof ? 1u : 0u);
        // The farmhouse's two front windows downstairs have shutters; the windmill alone has sails.
        EXPECT_EQ(BomNumbered(names, "ContraVentanaIzq", "ContraVentanaDch"), c.building == 1 ? 2 : 0);
        EXPECT_EQ(names.count("Aspas00"), c.building == 3 ? 1u : 0u);
        // Leaves and chimney stacks have shapes; the leaves hang from the building's top node.
        for (const std::string& name : names) {
            if (!name.starts_with("Puerta") && !name.starts_with("Ventana") && !name.starts_with("Chimenea")) continue;
            CDynamicObject* part = model->FindChild(name.c_str());
            ASSERT_NE(part, nullptr) << name;
            EXPECT_EQ(part->GetObjectType(), OBJ_MESH) << name;
            EXPECT_EQ(part->GetParent(), model.get()) << name;
        }
        // A door leaf faces out of the building along its z axis, a window leaf faces in (the
        // building turns a window's direction round), so both give the outward direction; each
        // leaf hangs on its hinge, its shapes to one side.
        for (const std::string& name : names) {
            const bool door = name.starts_with("Puerta"), window = name.starts_with("Ventana");
            if (!door && !window) continue;
            CDynamicObject* leaf = model->FindChild(name.c_str());
            const T_Matrix44& w = leaf->GetWorldMatrix();
            const float outward = w.m41 * w.m31 + w.m43 * w.m33;
            EXPECT_EQ(outward > 0.0f, door) << name;
            EXPECT_NEAR(w.m32, 0.0f, 1e-4f) << name << ": turns about the vertical";
            const auto& box = static_cast<CDynamicMeshObject&>(*leaf);
            EXPECT_TRUE(box.GetMeshBoxMin().x > -0.01f || box.GetMeshBoxMax().x < 0.01f) << name;
        }
        // Chimney tops stand above the eaves, where the smoke rises.
        for (int n = 0; n < c.chimneys; ++n) {
            char name[32];
            std::snprintf(name, sizeof name, "Chimenea%02d", n);
            EXPECT_GT(model->FindChild(name)->GetPosition().y, 4.0f) << name;
        }
        // The walls are a collision object, so shots and picks meet the building.
        bool collision = false;
        BomWalk(*model, [&](CDynamicObject& o) { collision = collision || o.GetObjectType() == OBJ_COLLISION; });
        EXPECT_TRUE(collision);
    }
}

// The windmill's sails turn about the y axis of the node Aspas00 (the building turns its blades
// about that axis): the axis is the horizontal shaft out of the cap's front, at the cap's height,
// and the sails reach round it without touching the ground.
TEST_F(BattleObjectModels, TheWindmillsSailsTurnOnAHorizontalShaftAtTheCap) {
    std::unique_ptr<CDynamicObject> mill = BomRead(Out(BomFile(kBuilding, 3)));
    ASSERT_NE(mill, nullptr);
    CDynamicObject* sails = mill->FindChild("Aspas00");
    ASSERT_NE(sails, nullptr);
    EXPECT_EQ(mill->FindChild("Aspas01"), nullptr);
    const T_Matrix44 m = sails->GetWorldMatrix();
    // The shaft (the node's y axis, the matrix's second row) lies level and points forward (+z).
    EXPECT_NEAR(m.m21, 0.0f, 1e-4f);
    EXPECT_NEAR(m.m22, 0.0f, 1e-4f);
    EXPECT_NEAR(std::fabs(m.m23), 1.0f, 1e-4f);
    // At the cap: above the tower's walls (10 m), below the cap's top.
    EXPECT_GT(m.m42, 10.0f);
    EXPECT_LT(m.m42, 13.0f);
    EXPECT_GT(m.m43, 3.0f) << "in front of the tower";
    ASSERT_EQ(sails->GetObjectType(), OBJ_MESH);
    const auto& blades = static_cast<CDynamicMeshObject&>(*sails);
    const float reach = blades.GetMeshBoxMax().x;
    EXPECT_GT(reach, 5.0f);
    EXPECT_LE(reach, 6.0f) << "within the mill's 12 m square";
    EXPECT_NEAR(blades.GetMeshBoxMax().z, reach, 0.5f) << "four arms, as long across as up";
    EXPECT_GT(m.m42 - reach, 1.5f) << "the lowest sail clears the ground";
    // Turned as the building turns its blades, by a rotation about the node's own y axis: the shaft
    // stays where it is and the arms sweep round in the upright plane across it.
    const float angle = 0.5f;
    sails->Rotate(_TQUATERNION{0.0f, std::sin(angle / 2), 0.0f, std::cos(angle / 2)});
    const T_Matrix44& turned = sails->GetWorldMatrix();
    EXPECT_NEAR(turned.m21, m.m21, 1e-4f);
    EXPECT_NEAR(turned.m22, m.m22, 1e-4f);
    EXPECT_NEAR(turned.m23, m.m23, 1e-4f);
    EXPECT_NEAR(turned.m13, 0.0f, 1e-4f) << "an arm stays in the upright plane";
    EXPECT_NEAR(std::fabs(turned.m12), std::sin(angle), 1e-3f) << "and rises as it turns";
    EXPECT_NEAR(turned.m42, 10.7f, 1e-3f) << "about the shaft, which does not move";
    // The lower levels turn the same sails.
    for (const char* level : {"b", "c", "d"}) {
        std::unique_ptr<CDynamicObject> lower = BomRead(Out(BomFile(kBuilding, 3, level)));
        ASSERT_NE(lower, nullptr);
        EXPECT_NE(lower->FindChild("Aspas00"), nullptr) << level;
    }
}

// The bridge's deck is the node Tablero with its top at the model's height 0: a ray straight down
// anywhere over the roadway meets it there first, as the map finds a bridge's height.
TEST_F(BattleObjectModels, ADownwardRayMeetsTheBridgesDeckAtHeightZero) {
    for (const char* level : {"", "b", "d"}) {
        SCOPED_TRACE(level);
        std::unique_ptr<CDynamicObject> bridge = BomRead(Out(BomFile(kElement, 1, level)));
        ASSERT_NE(bridge, nullptr);
        EXPECT_EQ(bridge->GetObjectType(), OBJ_DYNAMIC);
        CDynamicObject* deck = bridge->FindChild("Tablero");
        ASSERT_NE(deck, nullptr);
        ASSERT_EQ(deck->GetObjectType(), OBJ_COLLISION);
        EXPECT_FLOAT_EQ(static_cast<CDynamicMeshObject&>(*deck).GetMeshBoxMax().y, 0.0f);
        for (float x : {-11.0f, -4.0f, 0.0f, 7.5f}) {
            for (float z : {-2.4f, 0.0f, 2.4f}) {
                const T_Ray ray{{0.0f, -1.0f, 0.0f}, {x, 30.0f, z}};
                vector3<float> hit{}, normal{};
                std::uint16_t attribute = 0;
                ASSERT_TRUE(bridge->IntersectRay(ray, 100.0f, &hit, &normal, &attribute, COLLISION_RAY_MASK)) << x << " " << z;
                EXPECT_NEAR(hit.y, 0.0f, 1e-4f) << x << " " << z;
                EXPECT_NEAR(normal.y, 1.0f, 1e-4f);
            }
        }
        // The ramp off the min-x end, 3 long, is a node of its own: its box alone says its length.
        CDynamicObject* ramp = bridge->FindChild("CaminoFinal");
        ASSERT_NE(ramp, nullptr);
        vector3<float> rampMax{}, rampMin{};
        ramp->GetBoundingBox(rampMax, rampMin);
        EXPECT_NEAR(rampMax.x - rampMin.x, 3.0f, 1e-3f);
        EXPECT_NEAR(rampMax.x, -12.0f, 1e-3f);
        // Beyond the ends there is no deck.
        const T_Ray beyond{{0.0f, -1.0f, 0.0f}, {13.0f, 30.0f, 0.0f}};
        vector3<float> hit{}, normal{};
        std::uint16_t attribute = 0;
        EXPECT_FALSE(bridge->IntersectRay(beyond, 100.0f, &hit, &normal, &attribute, COLLISION_RAY_MASK));
    }
}

// The scenario elements and the control point: static models with their levels where the game
// reads them (the control point's lower levels in its textures folder), each with its named parts.
TEST_F(BattleObjectModels, ScenarioElementsAndTheControlPointHaveTheirLevelsAndParts) {
    const std::map<int, std::vector<const char*>> parts = {
        {0, {"Muro"}},   {1, {"Tablero", "Pretiles", "Pilares", "CaminoFinal"}}, {2, {"Valla"}}, {3, {"Sacos"}},
        {4, {"Cajas"}},  {5, {"Bidones"}},  {6, {"Pilares", "Puerta"}},  {7, {"Tapia"}},
    };
    for (const auto& [element, named] : parts) {
        SCOPED_TRACE(element);
        for (const char* level : {"", "b", "c", "d"}) {
            std::unique_ptr<CDynamicObject> model = BomRead(Out(BomFile(kElement, element, level)));
            ASSERT_NE(model, nullptr) << level;
            EXPECT_EQ(model->GetObjectType(), OBJ_DYNAMIC) << level;
            const std::set<std::string> names = BomNodeNames(*model);
            for (const char* part : named) EXPECT_TRUE(names.count(part)) << part << " in '" << level << "'";
        }
    }
    std::unique_ptr<CDynamicObject> point = BomRead(Out("RTS/Models/Special Control Objects/sco0000.e3d"));
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->GetObjectType(), OBJ_DYNAMIC);
    CDynamicObject* flag = point->FindChild("Bandera");
    ASSERT_NE(flag, nullptr);
    EXPECT_GT(flag->GetPosition().y, 6.0f) << "at the top of the pole";
    // The cloth the battle shows the holder's flag on.
    EXPECT_NE(flag->FindChild("(MORPHDUMMY)"), nullptr);
    EXPECT_NE(point->FindChild("(MORPHDUMMY)"), nullptr);
    for (const char* level : {"b", "c", "d"}) {
        const std::string name = std::string("sco0000") + level + ".e3d";
        std::unique_ptr<CDynamicObject> lower = BomRead(Out("RTS/Textures/Special Control Objects/" + name));
        ASSERT_NE(lower, nullptr) << name;
        EXPECT_NE(lower->FindChild("Bandera"), nullptr) << name;
        EXPECT_NE(lower->FindChild("(MORPHDUMMY)"), nullptr) << name;
        EXPECT_FALSE(fs::exists(Out("RTS/Models/Special Control Objects/" + name))) << name;
    }
    EXPECT_TRUE(fs::is_regular_file(Out("RTS/Textures/Special Control Objects/ScoFlag.tga")));
    EXPECT_TRUE(fs::is_regular_file(Out("RTS/Textures/Buildings/BldBrick.tga")));
    EXPECT_TRUE(fs::is_regular_file(Out("RTS/Textures/Scenario Elements/ScnStone.tga")));
}

TEST_F(BattleObjectModels, TwoRunsWriteTheSameBytes) {
    const tooltest::T_ToolResult again = tooltest::RunToolProgram(ZRHAB_MODELGEN, {"again", kBomRecipes.string()});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    const auto first = BomTree("out");
    const auto second = BomTree("again");
    EXPECT_EQ(first.size(), second.size());
    EXPECT_TRUE(first == second);
}

// A "detailfolder" puts the lower levels there, not beside the model; a second one is refused.
TEST(BattleObjectModelsRecipe, TheDetailFolderTakesTheLowerLevels) {
    testsupport::ScopedTempDir dir;
    const std::string recipe = "model A\\Models\\thing.e3d\ndetail 2\ndetailfolder B\\Levels\n"
                               "texture T.tga flat 1,2,3\nmaterial m T.tga\nnode Thing\nnode Part parent=Thing\n"
                               "box material=m size=1,1,1\n";
    BomWrite("thing.txt", recipe);
    ASSERT_EQ(tooltest::RunToolProgram(ZRHAB_MODELGEN, {"out", "thing.txt"}).exitCode, 0);
    EXPECT_TRUE(fs::is_regular_file("out/A/Models/thing.e3d"));
    EXPECT_TRUE(fs::is_regular_file("out/B/Levels/thingb.e3d"));
    EXPECT_TRUE(fs::is_regular_file("out/B/Levels/thingc.e3d"));
    EXPECT_FALSE(fs::exists("out/A/Models/thingb.e3d"));
    BomWrite("twice.txt", recipe + "detailfolder C\n");
    const tooltest::T_ToolResult twice = tooltest::RunToolProgram(ZRHAB_MODELGEN, {"bad", "twice.txt"});
    EXPECT_EQ(twice.exitCode, 1);
    EXPECT_NE(twice.err.find("twice.txt:9: a second \"detailfolder\" line"), std::string::npos) << twice.err;
    EXPECT_FALSE(fs::exists("bad"));
}

namespace {

// The scenario elements' theatre attribute: written in Latin-1 (one byte 0xED), delivered by the
// XML reader in UTF-8.
constexpr const char* kAccentedTheatre = "ambientac\xC3\xADon";

// The rows of one table as the game's XML reader delivers them: element name and attributes.
class CBomTableRows : public CXMLParser {
public:
    struct Row {
        std::string element;
        std::map<std::string, std::string> attributes;
    };
    bool Read(const fs::path& path) {
        const std::string bytes = testsupport::ReadFile(path);
        return !bytes.empty() && ParseBuffer(bytes.data(), bytes.size(), path.string().c_str(), 0);
    }
    void OnStartElement(const char* name, const CXMLAttributes& attributes, std::int32_t) override {
        Row row{name, {}};
        for (const char* key : kKeys)
            if (const char* value = attributes.Lookup(key)) row.attributes[key] = value;
        rows.push_back(row);
    }
    std::vector<Row> rows;

private:
    static constexpr const char* kKeys[] = {"idbuilding", "ambientacion", "isbunker", "idPEGroup", "idscnelem",
                                            kAccentedTheatre, "physicElementGroupId", "swIsBridge", "swTransitable",
                                            "idtxtname", "tipoSCO", "changeFlagTime", "supplyRange"};
};

}  // namespace

// The tables the battle reads its masters from name exactly the models the recipes make: a row for
// every building and scenario element model and a model for every row, the bridge flagged as one.
TEST_F(BattleObjectModels, TheTablesRowsAndTheModelsMatch) {
    const fs::path tables = fs::path(ZRHAB_SOURCE_DIR) / "data" / "Tables";
    const struct {
        const char* table;
        const char* element;
        const char* id;
        const char* models;
        const char* format;
    } families[] = {
        {"Buildings/Buildings.xml", "building_fixed_data", "idbuilding", "RTS/Models/Buildings", kBuilding},
        {"Scenario Elements/ScnElem.xml", "scnelem_fixed_data", "idscnelem", "RTS/Models/Scenario Elements", kElement},
    };
    for (const auto& family : families) {
        SCOPED_TRACE(family.table);
        CBomTableRows rows;
        ASSERT_TRUE(rows.Read(tables / family.table));
        std::set<std::string> fromRows, fromModels;
        for (const auto& row : rows.rows) {
            if (row.element != family.element) continue;
            const int id = std::stoi(row.attributes.at(family.id));
            fromRows.insert(BomFile(family.format, id));
            const bool building = family.id == std::string("idbuilding");
            EXPECT_TRUE(row.attributes.count(building ? "ambientacion" : kAccentedTheatre))
                << id << ": the theatre under the name the loader reads";
            if (!building) {
                EXPECT_EQ(row.attributes.at("swIsBridge"), id == 1 ? "1" : "0") << id;
            }
        }
        for (const auto& entry : fs::directory_iterator(Out(family.models))) {
            const std::string name = entry.path().filename().string();
            // The plain files: the number and ".e3d", no level letter or variant.
            if (name.size() == fs::path(family.format).filename().string().size())
                fromModels.insert(std::string(family.models) + "/" + name);
        }
        EXPECT_FALSE(fromRows.empty());
        EXPECT_EQ(fromRows, fromModels);
    }
    CBomTableRows point;
    ASSERT_TRUE(point.Read(tables / "ControlObjects" / "sco0000.xml"));
    int records = 0;
    for (const auto& row : point.rows) records += row.element == "special_control_object_fixed_data" ? 1 : 0;
    EXPECT_EQ(records, 1);
    EXPECT_TRUE(fs::is_regular_file(Out("RTS/Models/Special Control Objects/sco0000.e3d")));
}
