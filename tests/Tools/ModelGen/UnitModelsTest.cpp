// zrhab-modelgen --units: a model file and its lighter level for every row of a unit table, the
// shape chosen by the row's class and type, painted per nation, read back through the engine's
// model reader, and the same bytes on every run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Engine/Scene/DynamicMeshObject.h"
#include "Engine/Scene/Mesh.h"
#include "Engine/Scene/ModelFile.h"
#include "Engine/Scene/ModelStream.h"
#include "Engine/Scene/Skeleton.h"
#include "TestSupport.h"
#include "Tools/ModelGen/ModelReadBack.h"
#include "Tools/ToolRunner.h"

namespace fs = std::filesystem;

namespace {

// Recipe models handed to the tool with each unit run. The big ships test also copies two of its
// files to run them on their own.
const fs::path kRecipes = fs::path(ZRHAB_SOURCE_DIR) / "data" / "Recipes" / "Models";

// Argument order matters: the switch, the output folder, the recipe folder, then one or more
// tables in the order given. The tests pass relative names such as "out", so a ScopedTempDir has
// to be alive first for files to land in the temporary folder. The exit code is left to the
// caller, because some tests expect a failure.
tooltest::T_ToolResult RunUnits(const std::string& out, const std::vector<std::string>& tables) {
    std::vector<std::string> args{"--units", out, kRecipes.string()};
    args.insert(args.end(), tables.begin(), tables.end());
    return tooltest::RunToolProgram(ZRHAB_MODELGEN, args);
}

// Each string becomes the attribute list of one element, written as it stands without escaping, so
// a caller can pass a malformed row on purpose. Element order is the row number the tool reports,
// counted from 1. Binary mode keeps the line ends the same on each platform.
void WriteTable(const fs::path& path, const std::vector<std::string>& rows) {
    std::ofstream out(path, std::ios::binary);
    out << "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<Units>\n";
    for (const std::string& row : rows) out << "\t<unit_fixed_data " << row << "/>\n";
    out << "</Units>\n";
}

// Keep idunit as the first attribute: EveryRowGetsBothLevelsThatReadBackWithTheirTextures takes
// the id back from whatever follows the first quote. The extra text is appended after a space, as
// in Row(121, 1, 1, 23, "dimz=\"7.4\"").
std::string Row(int id, int nation, int unitClass, int type, const std::string& extra = "") {
    return "idunit=\"" + std::to_string(id) + "\" idnacion=\"" + std::to_string(nation) + "\" idclase=\"" +
           std::to_string(unitClass) + "\" idtipo=\"" + std::to_string(type) + "\"" + (extra.empty() ? "" : " ") +
           extra;
}

// The id is padded to four digits and the level goes straight after it: id 120 gives unit0120.e3d,
// and with level "b" unit0120b.e3d.
std::string ModelPath(const std::string& out, int id, const char* level = "") {
    char name[32];
    std::snprintf(name, sizeof name, "unit%04d%s.e3d", id, level);
    return (fs::path(out) / "RTS" / "Models" / "Units" / name).string();
}

using modelreadback::NodeNames;
using modelreadback::ReadModel;
using modelreadback::Walk;

// The texture names the meshes (or the skin) draw with.
std::set<std::string> TextureNames(CDynamicObject& root) {
    std::set<std::string> names;
    // A skinned figure keeps its materials in the skin's records, not in mesh nodes, so it is
    // answered here and its child nodes are not walked. In both branches the first material entry
    // gives the name, and at(0) throws if a material has no entry, which fails the test.
    if (root.GetObjectType() == OBJ_SKELETON) {
        for (const auto& record : static_cast<CSkeleton&>(root).GetSkinSource()->records)
            names.insert(record.material.entries.at(0).name);
        return names;
    }
    Walk(root, [&](CDynamicObject& o) {
        // The type test has to come before the static_cast below, which checks nothing itself.
        // Collision nodes are let through because they are mesh objects too and draw with
        // materials.
        if (o.GetObjectType() != OBJ_MESH && o.GetObjectType() != OBJ_COLLISION) return;
        auto& meshes = static_cast<CDynamicMeshObject&>(o);
        for (std::size_t i = 0; i < meshes.GetMeshCount(); ++i)
            names.insert(meshes.GetMesh(i)->GetMaterialDesc().entries.at(0).name);
    });
    return names;
}

// Adds up the meshes of all mesh and collision nodes under the root, the root included. Plain
// nodes count as nothing, so a model of bare nodes gives 0.
std::size_t MeshCount(CDynamicObject& root) {
    std::size_t count = 0;
    Walk(root, [&](CDynamicObject& o) {
        if (o.GetObjectType() == OBJ_MESH || o.GetObjectType() == OBJ_COLLISION)
            count += static_cast<CDynamicMeshObject&>(o).GetMeshCount();
    });
    return count;
}

std::map<std::string, std::string> Tree(const fs::path& root) { return modelreadback::FileTree(root); }

// One row of every kind of shape, two nations for the medium tank.
const std::vector<std::string> kRows = {
    Row(101, 1, 0, 0),   Row(112, 1, 0, 12),  Row(113, 1, 0, 13), Row(114, 1, 0, 14),
    Row(120, 1, 1, 23),  Row(220, 2, 1, 23),  Row(121, 1, 1, 23, "dimz=\"7.4\""),
    Row(122, 1, 1, 22),  Row(123, 1, 1, 25),  Row(124, 1, 1, 20), Row(125, 1, 1, 19),
    Row(130, 1, 2, 27),  Row(131, 1, 2, 29),  Row(132, 1, 2, 31), Row(140, 7, 3, 40),
    Row(141, 7, 3, 41),  Row(142, 7, 3, 42),  Row(150, 1, 4, 32), Row(151, 1, 4, 33),
    Row(152, 1, 4, 34),  Row(153, 1, 4, 35),  Row(154, 1, 4, 36), Row(155, 1, 4, 37),
    Row(221, 2, 1, 23),  Row(115, 1, 0, 11),  Row(116, 1, 0, 38), Row(117, 1, 0, 39),
    Row(126, 1, 1, 16),  Row(127, 1, 1, 18),  Row(128, 1, 1, 24), Row(133, 1, 2, 28),
    Row(129, 1, 1, 17),
};

// Runs the tool afresh on kRows for each test, so a test may read or add files without touching
// another's. A failed ASSERT in SetUp keeps the test body from running, so the bodies can take a
// finished "out" folder for granted.
class UnitModels : public ::testing::Test {
protected:
    void SetUp() override {
        WriteTable("units.xml", kRows);
        result = RunUnits("out", {"units.xml"});
        ASSERT_EQ(result.exitCode, 0) << result.err;
    }
    // Built with the fixture, before SetUp runs, which is what lets SetUp write units.xml and
    // "out" by relative name.
    testsupport::ScopedTempDir dir;
    tooltest::T_ToolResult result;
};

}  // namespace

// Goes through kRows itself instead of a list of ids, so a row added to the table is checked here
// without further change.
TEST_F(UnitModels, EveryRowGetsBothLevelsThatReadBackWithTheirTextures) {
    for (const std::string& row : kRows) {
        // Row puts the id right after the first quote and stoi stops at the closing one:
        // idunit="101" gives 101.
        const int id = std::stoi(row.substr(row.find('"') + 1));
        SCOPED_TRACE(id);
        std::unique_ptr<CDynamicObject> full = ReadModel(ModelPath("out", id));
        std::unique_ptr<CDynamicObject> light = ReadModel(ModelPath("out", id, "b"));
        ASSERT_NE(full, nullptr);
        ASSERT_NE(light, nullptr);
        // The two levels must agree on being a skinned figure or not, since a skeleton and a tree
        // of meshes are read in different ways, as TextureNames shows.
        EXPECT_EQ(full->GetObjectType() == OBJ_SKELETON, light->GetObjectType() == OBJ_SKELETON);
        EXPECT_LT(fs::file_size(ModelPath("out", id, "b")), fs::file_size(ModelPath("out", id)))
            << "the b level is the lighter one";
        // Code that looks parts up by name has to find them in whichever level is loaded, so the
        // lighter file may save on geometry but not on nodes.
        EXPECT_EQ(NodeNames(*full), NodeNames(*light)) << "both levels have the same parts";
        for (const std::string& texture : TextureNames(*full))
            EXPECT_TRUE(fs::is_regular_file(fs::path("out") / "RTS" / "Textures" / "Units" / texture)) << texture;
        // The lighter level leaves out small parts, never paints with anything else.
        const std::set<std::string> fullTextures = TextureNames(*full);
        // A subset test, not equality: if the full level uses two textures, the light one may use
        // one of them, but a texture of its own fails.
        for (const std::string& texture : TextureNames(*light)) EXPECT_TRUE(fullTextures.count(texture)) << texture;
    }
    // Nothing else is written: two levels a row, and the textures.
    std::size_t models = 0;
    // Keys are paths below "out" with forward slashes. The prefix leaves out the textures and the
    // infantry figures, which go to RTS/Models/ObjExtInf.
    for (const auto& [path, bytes] : Tree("out"))
        if (path.rfind("RTS/Models/Units/", 0) == 0) ++models;
    // With the 32 rows of kRows this is 64 files, plus two for unit 102, which no row asks for: it
    // is copied from team 112 in both levels.
    EXPECT_EQ(models, 2 * kRows.size() + 2 * 1) << "and the machine gun team's campaign model (below)";
}

TEST_F(UnitModels, InfantryAreFiguresOnTheSoldiersBonesInTheirNationsUniform) {
    // Unit 117 is left out of this list because it is compared byte for byte with 115 at the end
    // of the test.
    for (int id : {101, 112, 113, 114, 115, 116}) {
        SCOPED_TRACE(id);
        for (const char* level : {"", "b"}) {
            std::unique_ptr<CDynamicObject> object = ReadModel(ModelPath("out", id, level));
            ASSERT_NE(object, nullptr);
            ASSERT_EQ(object->GetObjectType(), OBJ_SKELETON);
            const auto& figure = static_cast<const CSkeleton&>(*object);
            // Index 0 makes this the first bone of the skeleton; the others below need only exist.
            EXPECT_EQ(figure.GetBoneIndex("Bip01"), 0);
            for (const char* bone : {"Bip01 Head", "Bip01 Prop1", "Bip01 L Thigh", "Bip01 R Hand"})
                EXPECT_GE(figure.GetBoneIndex(bone), 0) << bone;
            // What is attached to the prop bone must follow the right hand, so the parent matters
            // as well as the bone's presence.
            EXPECT_EQ(figure.GetBone("Bip01 Prop1")->GetParent()->GetName(), "Bip01 R Hand");
            // The spy wears plain clothes, the same in every nation.
            EXPECT_EQ(TextureNames(*object), std::set<std::string>{id == 116 ? "UnitCivilian.tga" : "UnitUniform01.tga"});
        }
    }
    // Every figure has the bones of the soldier, in its order, so the soldier's animations fit.
    std::unique_ptr<CDynamicObject> rifleman = ReadModel(ModelPath("out", 101));
    // The lighter level of another team is taken on purpose: one comparison with the full rifleman
    // then covers a change of shape and a change of level.
    std::unique_ptr<CDynamicObject> mortar = ReadModel(ModelPath("out", 114, "b"));
    const auto& a = static_cast<const CSkeleton&>(*rifleman);
    const auto& b = static_cast<const CSkeleton&>(*mortar);
    // The count has to be an ASSERT, because the loop uses the rifleman's count to index both
    // skeletons.
    ASSERT_EQ(a.GetBoneCount(), b.GetBoneCount());
    for (int i = 0; i < a.GetBoneCount(); ++i)
        EXPECT_EQ(a.GetBoneByIndex(i)->GetName(), b.GetBoneByIndex(i)->GetName());
    // The teams carry their own weapons.
    const std::string rifle = testsupport::ReadFile(ModelPath("out", 101));
    // The bones and textures can be the same as the rifleman's, so different geometry shows up in
    // the file's bytes.
    for (int id : {112, 113, 114, 115, 116}) EXPECT_NE(testsupport::ReadFile(ModelPath("out", id)), rifle) << id;
    // Generals and heroes are both officers.
    EXPECT_EQ(testsupport::ReadFile(ModelPath("out", 115)), testsupport::ReadFile(ModelPath("out", 117)));
}

TEST_F(UnitModels, TheShapeFollowsTheClassAndType) {
    // One expected shape. The parts are names that must be present, not the full list, so a model
    // may hold more. An empty list, as for 141 and 142, leaves the root's name and the uniqueness
    // of the bytes to be checked.
    struct Case {
        int id;
        const char* root;
        std::vector<const char*> parts;
        bool longAlongZ;  // ground vehicles and ships point their length along +z
    };
    // Units 120 and 121 have the same nation, class and type. Only dimz="7.4" on 121 sets them
    // apart, and it is enough to turn the medium tank into the heavy one with Canon2, Canon3,
    // CanonB and a crew. Aircraft and the flak gun have the length check switched off.
    const Case cases[] = {
        {120, "Tank", {"Chasis", "Hull", "Torreta", "Canon", "DspCanon", "CadenaIzq", "CadenaDch", "IniCadIzq", "FinCadIzq",
                       "IniCadDch", "FinCadDch", "Commander00", "Escotilla00", "AmetralladoraCoax00", "IniDspMetCoax00",
                       "Ametralladora00", "FinDspMet00", "Driver00", "Antena", "IniTubEsc1"}, true},
        {121, "Tank", {"Chasis", "Hull", "Torreta", "Canon", "Canon2", "Canon3", "DspCanon", "CanonB", "DspCanonB",
                       "CadenaIzq", "IniCadIzq", "FinCadDch", "Gunner00", "Gunner01", "Gunner02", "RuedaIzq14",
                       "RuedaDch14", "AmetralladoraCoax02", "Ametralladora03"}, true},
        {122, "Jeep", {"Chasis", "RuedaIzq0", "RuedaDch1", "Driver00", "Co-Driver00", "Passenger01", "Enganche00",
                       "Torreta", "AmetralladoraCoax00"}, true},
        {123, "Truck", {"Chasis", "Chassis", "RuedaIzq0", "RuedaDch2", "Driver00", "Co-Driver00", "Passenger00",
                        "Passenger07", "Enganche00"}, true},
        {124, "Gun", {"Chasis", "Carriage", "Canon", "DspCanon", "RuedaIzq0", "RuedaDch0", "AnclaIzq", "AnclaDch",
                      "ApoyoIzq", "ApoyoDch", "Enganche00", "Gunner00", "Gunner02", "ApoyoIzq00", "ApoyoDch00"}, true},
        {125, "Gun", {"Chasis", "Hull", "Casemate", "Canon", "DspCanon", "CadenaIzq", "IniCadIzq", "FinCadDch"}, true},
        {126, "Flak", {"Torreta", "Canon", "CanonMult00", "CanonMult03", "DspCanon00", "DspCanon03", "AAAGunner00",
                       "AAAGunner01", "ApoyoIzq", "ApoyoIzq2", "ApoyoDch2", "AnclaIzq", "Enganche00"}, false},
        {127, "Gun", {"Canon", "DspCanon", "Enganche00", "ApoyoIzq", "ApoyoDch", "ApoyoIzq00", "AnclaIzq", "AnclaDch",
                      "Gunner00", "Gunner01", "Gunner02"}, true},
        {129, "Gun", {"Chasis", "Hull", "Torreta", "Canon", "CanonMult00", "CanonMult03", "DspCanon03", "AAAGunner00",
                      "AAAGunner01", "CadenaIzq", "IniCadIzq", "Driver00"}, true},
        {128, "Amphibian", {"Chasis", "Driver00", "Co-Driver00", "Passenger00", "Passenger14", "RuedaIzq2"}, true},
        {130, "Aircraft", {"Helice0", "Chasis", "IniDspMet00", "FinDspMet00", "IniDspMet01", "IniDspKan04", "Timon0",
                           "AleronIzq0", "AleronDch0", "Elevadores1", "FinAlaIzq", "FinAlaDch"}, false},
        {131, "Aircraft", {"Helice0", "Helice1", "Helice3", "IniDspMet00", "FinDspMet02", "Torreta00", "Torreta03",
                           "TorretaA02", "Ametralladora06", "FinDspMet13", "Bomba3", "TrampillaIzq3", "TrampillaDch3",
                           "Timon4", "AleronIzq4", "AleronDch4", "Elevadores4"}, false},
        {132, "Aircraft", {"Helice0", "Helice1", "Puerta00", "Paraca00", "TorretaA00", "IniMotorDch0"}, false},
        {133, "Aircraft", {"Helice1", "Bomba1", "TrampillaDch1", "Torreta00", "TorretaA00", "IniDspKan13", "Timon1"}, false},
        {140, "Aircraft", {"Jet"}, false},
        {141, "Aircraft", {}, false},
        {142, "Aircraft", {}, false},
        {150, "Ship", {"Tower", "Funnel", "TurretA", "TurretB", "TurretC", "DspCanon00", "DspCanon02"}, true},
        {151, "Ship", {"Bridge", "Funnels", "TurretA", "TurretB", "TurretC"}, true},
        {152, "Ship", {"Island"}, true},
        {153, "Ship", {"Bridge", "Funnel", "Mast", "TurretFront", "TurretRear", "DspCanon01"}, true},
        {154, "Ship", {"Tower", "DeckGun", "DspCanon00"}, true},
        {155, "Ship", {"Superstructure", "Funnel", "Masts"}, true},
    };
    // Holds the whole contents of each file, so insert reports false as soon as two cases have
    // identical bytes. Units that are meant to share a model, such as 220 and 221, must therefore
    // stay out of the cases.
    std::set<std::string> seen;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        std::unique_ptr<CDynamicObject> model = ReadModel(ModelPath("out", c.id));
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->GetName(), c.root);
        const std::set<std::string> names = NodeNames(*model);
        for (const char* part : c.parts) EXPECT_TRUE(names.count(part)) << part;
        if (c.longAlongZ) {
            // The box of every part, placed by its node's offset (the turned parts turn about y
            // only, which keeps their length and width).
            vector3<float> lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
            // A std::function, because the lambda has to call itself. The offset is passed by
            // value, so each child starts from its parent's sum and siblings do not disturb one
            // another: a turret at y 1.5 with a gun at z 1 places the gun's box at (0, 1.5, 1).
            // Rotations are not applied.
            std::function<void(CDynamicObject&, vector3<float>)> place = [&](CDynamicObject& o, vector3<float> at) {
                const auto& t = o.GetAffineParts().t;
                at = {at.x + t.x, at.y + t.y, at.z + t.z};
                if (o.GetObjectType() == OBJ_MESH || o.GetObjectType() == OBJ_COLLISION) {
                    auto& m = static_cast<CDynamicMeshObject&>(o);
                    // The box is kept per axis over all parts, so the corners of lo and hi may
                    // come from different meshes.
                    lo = {std::min(lo.x, at.x + m.GetMeshBoxMin().x), std::min(lo.y, at.y + m.GetMeshBoxMin().y),
                          std::min(lo.z, at.z + m.GetMeshBoxMin().z)};
                    hi = {std::max(hi.x, at.x + m.GetMeshBoxMax().x), std::max(hi.y, at.y + m.GetMeshBoxMax().y),
                          std::max(hi.z, at.z + m.GetMeshBoxMax().z)};
                }
                for (std::uint32_t i = 0; i < o.GetChildCount(); ++i) place(*o.GetChild(i), at);
            };
            place(*model, {0, 0, 0});
            // Without a single mesh lo stays at 1e9 and hi at -1e9, so this stops an empty model
            // before the proportions are compared.
            ASSERT_LT(lo.x, hi.x);
            // A hull 3 wide has to be more than 4.5 long. A model built along x instead of z would
            // fail this by a wide margin.
            EXPECT_GT(hi.z - lo.z, 1.5f * (hi.x - lo.x)) << "longer than wide";
            EXPECT_GT(hi.y, 0.5f) << "standing up";
        }
        // Every shape is a model of its own: no two kinds share their bytes.
        EXPECT_TRUE(seen.insert(testsupport::ReadFile(ModelPath("out", c.id))).second);
    }
    // A heavy tank is not a medium one: more parts, more meshes.
    std::unique_ptr<CDynamicObject> medium = ReadModel(ModelPath("out", 120));
    std::unique_ptr<CDynamicObject> heavy = ReadModel(ModelPath("out", 121));
    std::unique_ptr<CDynamicObject> ship = ReadModel(ModelPath("out", 153));
    EXPECT_NE(NodeNames(*medium), NodeNames(*ship));
    // Only the heavy tank shows a crew: the battle makes it a crewed gun, the medium tank a plain vehicle.
    for (const char* crew : {"Gunner00", "Gunner01", "Gunner02"}) EXPECT_FALSE(NodeNames(*medium).count(crew)) << crew;
    // The track ends lie on the ground at the front (+z) and rear of each side.
    EXPECT_FLOAT_EQ(medium->FindChild("IniCadIzq")->GetPosition().y, 0.0f);
    // Together with the next line this puts more than 4 units between the two ends of the left
    // track, with the front end on the +z side.
    EXPECT_GT(medium->FindChild("IniCadIzq")->GetPosition().z, 2.0f);
    EXPECT_LT(medium->FindChild("FinCadIzq")->GetPosition().z, -2.0f);
    EXPECT_LT(medium->FindChild("IniCadIzq")->GetPosition().x, 0.0f) << "left is -x";
    EXPECT_GT(medium->FindChild("IniCadDch")->GetPosition().x, 0.0f);
    EXPECT_NE(testsupport::ReadFile(ModelPath("out", 120)), testsupport::ReadFile(ModelPath("out", 121)));
    EXPECT_GT(MeshCount(*heavy), 0u);
    // Aircraft fly nose first along +z: their propellers are ahead of the middle.
    std::unique_ptr<CDynamicObject> fighter = ReadModel(ModelPath("out", 130));
    // The offset is the propeller node's own, measured from its parent.
    EXPECT_GT(fighter->FindChild("Helice0")->GetAffineParts().t.z, 1.0f);
}

// The model depends on shape and nation, not on the id. Rows 220 and 221 differ in nothing but the
// id, while 120 and 220 differ in nation, which changes the paint but not the parts.
TEST_F(UnitModels, EachShapeAndNationIsOneModelCopiedToItsIdsAndPaintedPerNation) {
    // The same shape and nation: the same bytes.
    EXPECT_EQ(testsupport::ReadFile(ModelPath("out", 220)), testsupport::ReadFile(ModelPath("out", 221)));
    EXPECT_EQ(testsupport::ReadFile(ModelPath("out", 220, "b")), testsupport::ReadFile(ModelPath("out", 221, "b")));
    // Another nation: its own paint.
    std::unique_ptr<CDynamicObject> first = ReadModel(ModelPath("out", 120));
    std::unique_ptr<CDynamicObject> second = ReadModel(ModelPath("out", 220));
    // The paint's file name carries the nation in two digits: nation 1 uses UnitPaint01.tga,
    // nation 2 UnitPaint02.tga.
    EXPECT_TRUE(TextureNames(*first).count("UnitPaint01.tga"));
    EXPECT_TRUE(TextureNames(*second).count("UnitPaint02.tga"));
    EXPECT_FALSE(TextureNames(*second).count("UnitPaint01.tga"));
    EXPECT_EQ(NodeNames(*first), NodeNames(*second));
    const fs::path textures = fs::path("out") / "RTS" / "Textures" / "Units";
    // Different names alone would not prove different colours, so the pictures themselves are
    // compared.
    EXPECT_NE(testsupport::ReadFile(textures / "UnitPaint01.tga"), testsupport::ReadFile(textures / "UnitPaint02.tga"));
    // The campaign draws a machine gun team with the model of its id less 10: free here, so it is
    // the team's model too.
    EXPECT_EQ(testsupport::ReadFile(ModelPath("out", 102)), testsupport::ReadFile(ModelPath("out", 112)));
    // These two files of unit 102 are the extra pair in the count of
    // EveryRowGetsBothLevelsThatReadBackWithTheirTextures.
    EXPECT_EQ(testsupport::ReadFile(ModelPath("out", 102, "b")), testsupport::ReadFile(ModelPath("out", 112, "b")));
    // The anti-tank and mortar teams (113 less 11, 114 less 12) point there too: the first team in
    // id order keeps it.
    EXPECT_NE(testsupport::ReadFile(ModelPath("out", 102)), testsupport::ReadFile(ModelPath("out", 113)));
}

TEST_F(UnitModels, TwoRunsWriteTheSameBytesAndNoTemporaryFiles) {
    // Uses the table SetUp wrote, with a different output folder, so both results exist side by
    // side.
    ASSERT_EQ(RunUnits("again", {"units.xml"}).exitCode, 0);
    const auto first = Tree("out");
    const auto second = Tree("again");
    EXPECT_EQ(first.size(), second.size());
    // EXPECT_TRUE on the comparison keeps a mismatch from printing both maps with all their file
    // bytes, as EXPECT_EQ would.
    EXPECT_TRUE(first == second);
    // One run is enough to look through, since the line above requires the same paths in both.
    for (const auto& [path, bytes] : first) EXPECT_EQ(path.find(".tmp"), std::string::npos) << path;
}

TEST(UnitModelsTable, BadRowsAreSkippedWithAMessageAndTheRestWritten) {
    testsupport::ScopedTempDir dir;
    // The message is the middle of the expected line; the table, row number and closing words are
    // added when it is compared.
    struct Bad {
        std::string row;
        const char* message;
    };
    // Values sit just past their limits, such as id 1000, nation 8 and class 5. Types 32 and 23
    // are both valid elsewhere, so rows 303 and 304 show that a type is judged together with its
    // class. A nation that is no number gets the same message as one out of range.
    const Bad bad[] = {
        {"idnacion=\"1\" idclase=\"1\" idtipo=\"23\"", "(idunit missing): idunit is not a unit id 0..999"},
        {Row(1000, 1, 1, 23), "(idunit 1000): idunit is not a unit id 0..999"},
        {Row(301, 8, 1, 23), "(idunit 301): idnacion is not a nation 0..7"},
        {Row(302, 1, 5, 23), "(idunit 302): idclase is not a unit class 0..4"},
        {Row(303, 1, 1, 32), "(idunit 303): idtipo is not a unit type of class 1"},
        {Row(304, 1, 4, 23), "(idunit 304): idtipo is not a unit type of class 4"},
        {"idunit=\"305\" idnacion=\"x\" idclase=\"1\" idtipo=\"23\"", "(idunit 305): idnacion is not a nation 0..7"},
    };
    // A good row comes first, so the bad ones start at row 2 and the tool must go on past them.
    std::vector<std::string> rows{Row(300, 1, 1, 23)};
    for (const Bad& b : bad) rows.push_back(b.row);
    // A second row of an id replaces the first, as in the game's loader.
    rows.push_back(Row(306, 1, 1, 23));
    // The first row for 306 asks for a tank and this one for a ship, so the root's name tells
    // which was used.
    rows.push_back(Row(306, 1, 4, 35));
    WriteTable("units.xml", rows);
    // A missing table next to one that exists is no failure, unlike the run below where no table
    // exists at all.
    const tooltest::T_ToolResult result = RunUnits("out", {"missing.xml", "units.xml"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    for (std::size_t i = 0; i < std::size(bad); ++i) {
        // The good row is number 1, so bad[0] is row 2 and bad[6] row 8. The two rows of 306
        // follow as 9 and 10, which is why the repeat is reported at row 10.
        const std::string line = "units.xml: row " + std::to_string(i + 2) + " " + bad[i].message + "; the row is skipped";
        EXPECT_NE(result.err.find(line), std::string::npos) << line << "\n" << result.err;
    }
    EXPECT_NE(ReadModel(ModelPath("out", 300)), nullptr);
    EXPECT_NE(result.err.find("units.xml: row 10: idunit 306 is given again; the later row is taken"), std::string::npos)
        << result.err;
    std::unique_ptr<CDynamicObject> replaced = ReadModel(ModelPath("out", 306));
    ASSERT_NE(replaced, nullptr);
    EXPECT_EQ(replaced->GetName(), "Ship");
    for (int id : {301, 302, 303, 304, 305}) EXPECT_FALSE(fs::exists(ModelPath("out", id))) << id;
    // The replaced row of 306 is not counted as skipped; the 7 are exactly the entries of bad.
    EXPECT_NE(result.out.find("(7 rows skipped)"), std::string::npos) << result.out;
}

TEST(UnitModelsTable, RecipeModelsAreLeftAndAMissingOrBrokenTableFails) {
    testsupport::ScopedTempDir dir;
    // Unit 0's model is the soldier recipe's: the table's row does not replace it.
    WriteTable("units.xml", {Row(0, 0, 0, 0), Row(1, 0, 0, 0)});
    tooltest::T_ToolResult result = RunUnits("out", {"units.xml"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_FALSE(fs::exists(ModelPath("out", 0)));
    EXPECT_FALSE(fs::exists(ModelPath("out", 0, "b")));
    // Unit 1 has the same nation, class and type as unit 0, so the id alone explains why one is
    // written and the other left.
    EXPECT_TRUE(fs::exists(ModelPath("out", 1)));
    EXPECT_NE(result.out.find("unit 0 keeps the model its own recipe makes"), std::string::npos) << result.out;

    result = RunUnits("none", {"missing.xml"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("none of the unit tables exists"), std::string::npos) << result.err;
    // The tool must fail before it creates its output folder, so a failed run leaves nothing
    // behind.
    EXPECT_FALSE(fs::exists("none"));

    // The unnamed stream is closed at the end of this statement, so the cut-off text is on disk
    // before the tool starts.
    std::ofstream("broken.xml") << "<Units><unit_fixed_data idunit=\"1\"";
    result = RunUnits("broken", {"broken.xml"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("not a readable XML table"), std::string::npos) << result.err;
    EXPECT_FALSE(fs::exists("broken"));
}

// The shared battleship and heavy cruiser are drawn by recipes of their own with every part the
// battle's ships look up by name; the unit table's rows for them leave those models alone.
TEST(UnitModelsTable, TheSharedBigShipsCarryTheBattlesNamedParts) {
    testsupport::ScopedTempDir dir;
    fs::create_directories("recipes");
    // Just these two recipes are copied, so the run below, which is given a folder, makes nothing
    // but the two ships.
    for (const char* name : {"Unit0800.txt", "Unit0801.txt"}) fs::copy_file(kRecipes / name, fs::path("recipes") / name);
    const tooltest::T_ToolResult made = tooltest::RunToolProgram(ZRHAB_MODELGEN, {"out", "recipes"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    // Builds the numbered names from 00 up to count - 1: names("turret", 3) gives turret00,
    // turret01 and turret02.
    auto names = [](const char* prefix, int count) {
        std::set<std::string> all;
        char name[32];
        for (int i = 0; i < count; ++i) {
            std::snprintf(name, sizeof name, "%s%02d", prefix, i);
            all.insert(name);
        }
        return all;
    };
    // The expected names follow from these counts. Ship 800 needs 13 turret, 13 Canon, 29
    // CanonMult, 29 DspCanon, 1 Chimenea and 2 Aspas, 87 names in all; ship 801 needs 46.
    const struct {
        int id, turrets, barrels, funnels;
    } ships[] = {{800, 13, 29, 1}, {801, 7, 14, 2}};
    for (const auto& ship : ships) {
        SCOPED_TRACE(ship.id);
        for (const char* level : {"", "b"}) {
            const auto model = ReadModel(ModelPath("out", ship.id, level));
            ASSERT_NE(model, nullptr) << level;
            const std::set<std::string> found = NodeNames(*model);
            std::set<std::string> wanted = names("turret", ship.turrets);
            for (const auto& more : {names("Canon", ship.turrets), names("CanonMult", ship.barrels),
                                     names("DspCanon", ship.barrels), names("Chimenea", ship.funnels),
                                     names("Aspas", 2)})
                wanted.insert(more.begin(), more.end());
            for (const std::string& name : wanted) EXPECT_TRUE(found.count(name)) << name << " in level '" << level << "'";
            // No part beyond the ship's weapons that the battle would take for one.
            EXPECT_FALSE(found.count(*names("turret", ship.turrets + 1).rbegin()));
            // The set is sorted and the two-digit padding keeps that order numeric, so the last of
            // barrels + 1 names is the first index past the end: DspCanon29 for ship 800,
            // DspCanon14 for 801.
            EXPECT_FALSE(found.count(*names("DspCanon", ship.barrels + 1).rbegin()));
        }
    }
    // The unit table's rows of the two ships keep the recipes' models.
    WriteTable("units.xml", {Row(800, 7, 4, 32), Row(801, 7, 4, 33), Row(802, 7, 4, 34)});
    // A separate output folder is needed, since "out" already holds both ships from the recipe run
    // and could not show that this run left them alone.
    const tooltest::T_ToolResult units = RunUnits("unitsout", {"units.xml"});
    ASSERT_EQ(units.exitCode, 0) << units.err;
    EXPECT_FALSE(fs::exists(ModelPath("unitsout", 800)));
    EXPECT_FALSE(fs::exists(ModelPath("unitsout", 801)));
    // Unit 802 has no recipe in this test's list of big ships, and its model shows that the run
    // did write ships from the table.
    EXPECT_TRUE(fs::exists(ModelPath("unitsout", 802)));
}

namespace {

// Two digits of category, then three of index: category 9 and index 20 give objextinf09020.e3d.
std::string FigurePath(const std::string& out, int category, int index) {
    char name[32];
    std::snprintf(name, sizeof name, "objextinf%02d%03d.e3d", category, index);
    return (fs::path(out) / "RTS" / "Models" / "ObjExtInf" / name).string();
}

// The lowest and highest point of every mesh of a model.
void Extent(CDynamicObject& root, float* low, float* high) {
    *low = 1e9f;
    *high = -1e9f;
    Walk(root, [&](CDynamicObject& o) {
        if (o.GetObjectType() != OBJ_MESH && o.GetObjectType() != OBJ_COLLISION) return;
        vector3<float> hi, lo;
        // This call takes the high corner first, then the low one. Swapping them would turn the
        // extent upside down.
        static_cast<CDynamicMeshObject&>(o).GetBoundingBox(hi, lo);
        *low = std::min(*low, lo.y);
        *high = std::max(*high, hi.y);
    });
}

}  // namespace

// The infantry rows get the figures the campaign asks for (category and index as it picks them),
// each a small model on its bone: head gear above the head bone, a general's binoculars at the hand.
TEST(UnitModelsFigures, InfantryRowsGetTheirFigures) {
    // For riflemen and generals the id splits into category and index: 103 gives 1 and 3, 955
    // gives 9 and 5. Teams take index 0, as 212 does with 2 and 0. The texture's number is the
    // nation, so unit 955 of nation 3 uses ObjExtInf03.tga.
    struct Figure {
        int category, index;
        const char* textureFolder;
        const char* texture;
    };
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        std::vector<Figure> made;
    } cases[] = {
        {"a rifleman wears his own id's gear", {Row(103, 1, 0, 0)}, {{1, 3, "Units", "ObjExtInf01.tga"}}},
        {"a machine-gun team wears its nation's first id's", {Row(212, 2, 0, 12)}, {{2, 0, "Units", "ObjExtInf02.tga"}}},
        {"a generic mortar team", {Row(714, 7, 0, 14)}, {{7, 0, "Units", "ObjExtInf07.tga"}}},
        {"a general: gear and binoculars",
         {Row(955, 3, 0, 11)},
         {{9, 5, "Units", "ObjExtInf03.tga"}, {9, 20, "ObjExtInf", "ObjExtInf03.tga"}}},
        {"the general without binoculars", {Row(951, 3, 0, 11)}, {{9, 1, "Units", "ObjExtInf03.tga"}}},
        {"spies, agents and vehicles wear none", {Row(116, 1, 0, 38), Row(117, 1, 0, 39), Row(120, 1, 1, 23)}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case, so figures from an earlier one cannot appear in the listing
        // at the end.
        testsupport::ScopedTempDir dir;
        WriteTable("units.xml", c.rows);
        const auto result = RunUnits("out", {"units.xml"});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        std::set<std::string> expected;
        for (const Figure& f : c.made) {
            const std::string path = FigurePath("out", f.category, f.index);
            expected.insert(fs::path(path).filename().string());
            std::unique_ptr<CDynamicObject> model = ReadModel(path);
            ASSERT_NE(model, nullptr) << path;
            EXPECT_EQ(TextureNames(*model), std::set<std::string>{f.texture}) << path;
            EXPECT_TRUE(fs::is_regular_file(fs::path("out") / "RTS" / "Textures" / f.textureFolder / f.texture)) << path;
            float low = 0, high = 0;
            Extent(*model, &low, &high);
            // Index 20 marks the binoculars in these cases; the other figures are head gear and
            // are measured from the head bone.
            if (f.index == 20) {
                // Binoculars: a hand's size around the hand bone.
                EXPECT_LT(high - low, 0.12f) << path;
            } else {
                // A helmet: its crown above the head bone, a head high.
                EXPECT_GE(low, 0.0f) << path;
                EXPECT_GT(high, 0.2f) << path;
                EXPECT_LT(high, 0.35f) << path;
            }
        }
        std::set<std::string> made;
        // directory_iterator throws on a folder that does not exist, and the case of spies, agents
        // and vehicles may leave it uncreated.
        if (fs::is_directory("out/RTS/Models/ObjExtInf"))
            for (const auto& entry : fs::directory_iterator("out/RTS/Models/ObjExtInf"))
                made.insert(entry.path().filename().string());
        // Equality works both ways: a figure too many fails like a missing one, so a rifleman gets
        // a single file with no "b" level beside it.
        EXPECT_EQ(made, expected);
    }
}
