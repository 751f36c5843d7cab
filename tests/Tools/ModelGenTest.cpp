// zrhab-modelgen: recipes in, model files out, read back with the game's own reader; the same bytes
// on every run; bad recipes refused with their file and line; every shipped recipe makes a model.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Comun/PackReader.h"
#include "Comun/Primitives.h"
#include "EngineScene/ModelTestSupport.h"
#include "GameFileSupport.h"
#include "ToolRunner.h"

namespace fs = std::filesystem;
using tooltest::GameFile;
using tooltest::RunToolProgram;

namespace {

// Runs the model tool on small recipes written to a temporary folder, and on the shipped ones,
// then checks its exit code, its messages and the files it leaves. ReadModel returns both the
// parsed objects and the raw bytes, so a test can look at the geometry and also compare byte for
// byte with a rewrite or with the game folder. Vec and SignedVolume work on the parsed meshes.
// Root objects come back in reverse file order, and the indexes into the results rely on that. The
// tests share only constants; a ScopedTempDir has to exist before anything is written or run.
const fs::path kRecipes = fs::path(ZRHAB_SOURCE_DIR) / "data" / "Recipes" / "Models";

tooltest::T_ToolResult RunModelGen(const std::vector<std::string>& args) { return RunToolProgram(ZRHAB_MODELGEN, args); }

// The stream is set up over the caller's string, which also stays behind for byte comparisons. The
// folder given to the reader is what ends up in front of the texture names, as in
// Textures\Paint.tga.
CModelFileReader::ObjectList ReadModel(const fs::path& path, std::string* bytes) {
    *bytes = testsupport::ReadFile(path);
    CMemoryModelStream stream(bytes->data(), bytes->size(), "model.e3d");
    return CModelFileReader::Read(stream, "Textures\\");
}

// Covers in one recipe two roots, nested nodes, a node without shapes, a collision node and a node
// with two materials. The first test depends on its exact sizes and order; other tests use it
// merely as a recipe that is accepted.
const char* const kTiny =
    "# a small model\n"
    "model Test\\Tiny.e3d\n"
    "texture Paint.tga checker 10,20,30 40,50,60\n"
    "texture Steel.tga flat 90,90,90\n"
    "material paint Paint.tga\n"
    "material steel Steel.tga\n"
    "node Root at=1,2,3\n"
    "node Body parent=Root collision\n"
    "box material=paint size=2,4,6\n"
    "node Arm parent=Body at=0,2,0 euler=0,90,0 scale=1,2,1\n"
    "cylinder material=steel radius=0.5 height=2 sides=8\n"
    "cone material=paint radius=0.5 height=1 sides=8 at=0,1.5,0\n"
    "node Empty parent=Root\n"
    "node Other\n"
    "sphere material=steel radius=2 sides=8 rings=4\n";

// The reader's float at a vertex's component.
vector3<float> Vec(const C_Mesh& mesh, std::uint32_t vertex, int offset) {
    vector3<float> v;
    // The offset is in bytes from the start of the vertex, 0 being the position. The data is a raw
    // byte buffer, so the three floats are copied out rather than reached through a cast pointer.
    std::memcpy(&v, mesh.GetVertexData().data() + vertex * mesh.GetVertexFlags().GetStride() + offset, 12);
    return v;
}

}  // namespace

// Follows the tree of kTiny from the roots down, then writes the parsed objects out again to show
// that nothing was lost in reading.
TEST(ModelGen, TinyRecipeReadsBackAsWritten) {
    testsupport::ScopedTempDir dir;
    testsupport::WriteFile("tiny.txt", kTiny);
    const auto result = RunModelGen({"out", "tiny.txt"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    std::string bytes;
    const auto objects = ReadModel("out/Test/Tiny.e3d", &bytes);
    // Root and Other have no parent, so the file holds two root objects; the other nodes hang
    // below Root.
    ASSERT_EQ(objects.size(), 2u);
    // Reverse file order.
    EXPECT_EQ(objects[0]->GetName(), "Other");
    CDynamicObject& root = *objects[1];
    EXPECT_EQ(root.GetName(), "Root");
    EXPECT_EQ(root.GetObjectType(), OBJ_DYNAMIC);
    EXPECT_EQ(root.GetAffineParts().t.y, 2.0f);
    ASSERT_EQ(root.GetChildCount(), 2u);
    EXPECT_EQ(root.GetChild(1)->GetName(), "Empty");
    EXPECT_EQ(root.GetChild(1)->GetObjectType(), OBJ_DYNAMIC);

    // The word collision on the node line is what makes Body this type; Empty and Root, having no
    // shapes, are plain OBJ_DYNAMIC nodes.
    auto* body = dynamic_cast<CDynamicCollisionObject*>(root.GetChild(0));
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetName(), "Body");
    ASSERT_EQ(body->GetMeshCount(), 1u);
    // Six faces of two triangles each.
    EXPECT_EQ(body->GetMesh(0)->GetPrimitiveCount(), 12);
    // The box is centred on its node, so size 2,4,6 reaches from (-1, -2, -3) to (1, 2, 3).
    EXPECT_EQ(body->GetMeshBoxMax().z, 3.0f);
    EXPECT_EQ(body->GetMeshBoxMin().y, -2.0f);
    const T_VertexFlags layout(VF_POSITION | VF_NORMAL | VF_TEXCOORDS | VF_TANGENT, 0, 1);
    EXPECT_TRUE(body->GetMesh(0)->GetVertexFlags() == layout);
    ASSERT_EQ(body->GetMesh(0)->GetMaterialDesc().entries.size(), 1u);
    EXPECT_EQ(body->GetMesh(0)->GetMaterialDesc().entries[0].kind, 1u);
    EXPECT_EQ(body->GetMesh(0)->GetMaterialDesc().entries[0].path, "Textures\\Paint.tga");

    // The collision box answers rays on its faces, facing out.
    const C_CollisionMesh* box = body->GetCollisionMesh();
    ASSERT_NE(box, nullptr);
    // The collision box shares its corners between faces, so it needs just eight vertices.
    EXPECT_EQ(box->GetVertices().size(), 8u);
    struct Ray {
        vector3<float> origin, direction, hit, normal;
    };
    // The rays start 10 units out on +x, -y and +z in Body's own space and run back towards it, so
    // they should stop at x = 1, y = -2 and z = 3. Their other two coordinates keep them off the
    // face diagonals, where two triangles meet.
    const Ray rays[] = {{{10, 0.5f, 0.5f}, {-1, 0, 0}, {1, 0.5f, 0.5f}, {1, 0, 0}},
                        {{0.2f, -10, 0.1f}, {0, 1, 0}, {0.2f, -2, 0.1f}, {0, -1, 0}},
                        {{0.3f, 0.4f, 10}, {0, 0, -1}, {0.3f, 0.4f, 3}, {0, 0, 1}}};
    for (const Ray& r : rays) {
        vector3<float> hit, normal;
        // T_Ray takes the direction first and the origin second, the reverse of the local Ray;
        // swapping them would still compile.
        ASSERT_TRUE(box->RayTest(T_Ray{r.direction, r.origin}, &hit, &normal, nullptr, 1));
        EXPECT_NEAR(hit.x, r.hit.x, 1e-4f);
        EXPECT_NEAR(hit.y, r.hit.y, 1e-4f);
        EXPECT_NEAR(hit.z, r.hit.z, 1e-4f);
        // The hit point may carry rounding, but the normal of an axis-aligned face has to be
        // exactly one axis.
        EXPECT_EQ(normal.x, r.normal.x);
        EXPECT_EQ(normal.y, r.normal.y);
        EXPECT_EQ(normal.z, r.normal.z);
    }

    // One mesh per material, in order of first use; the node keeps its scale.
    ASSERT_EQ(body->GetChildCount(), 1u);
    auto* arm = dynamic_cast<CDynamicMeshObject*>(body->GetChild(0));
    ASSERT_NE(arm, nullptr);
    EXPECT_EQ(arm->GetObjectType(), OBJ_MESH);
    ASSERT_EQ(arm->GetMeshCount(), 2u);
    // Steel comes first because Arm's cylinder precedes its cone, although the recipe declares the
    // paint material earlier.
    EXPECT_EQ(arm->GetMesh(0)->GetMaterialDesc().entries[0].name, "Steel.tga");
    EXPECT_EQ(arm->GetMesh(1)->GetMaterialDesc().entries[0].name, "Paint.tga");
    EXPECT_EQ(arm->GetAffineParts().k.y, 2.0f);
    // The mesh box leaves the node's scale out. The cylinder spans -1 to 1 and the cone, 1 high
    // and centred at 1.5, spans 1 to 2, which gives -1 to 2; with the y scale of 2 applied it
    // would be -2 to 4.
    EXPECT_NEAR(arm->GetMeshBoxMax().y, 2.0f, 1e-5f);
    EXPECT_NEAR(arm->GetMeshBoxMin().y, -1.0f, 1e-5f);

    // Rewritten through the writer, the same bytes.
    const std::string again = modeltest::Rewrite(objects, modelfile::kMaxVersion);
    // Has to hold before the comparison below, which walks bytes for as long as again lasts and
    // would run past its end if bytes were shorter.
    ASSERT_EQ(again.size(), bytes.size());
    // Comparing the position of the first difference makes a failure print an offset instead of
    // two binary strings.
    const auto differ = std::mismatch(again.begin(), again.end(), bytes.begin());
    EXPECT_EQ(differ.first - again.begin(), static_cast<std::ptrdiff_t>(bytes.size()));
    // The textures: 64 x 64 32-bit TGA files beside the model.
    EXPECT_EQ(fs::file_size("out/Test/Paint.tga"), 18u + 64u * 64u * 4u);
    EXPECT_TRUE(fs::exists("out/Test/Steel.tga"));
}

TEST(ModelGen, SameRecipesGiveTheSameBytes) {
    testsupport::ScopedTempDir dir;
    ASSERT_EQ(RunModelGen({"one", kRecipes.string()}).exitCode, 0);
    ASSERT_EQ(RunModelGen({"two", kRecipes.string()}).exitCode, 0);
    std::size_t files = 0;
    // Walks the first run's folder and looks up the same relative path in the second, so textures
    // are compared as well as models.
    for (const auto& entry : fs::recursive_directory_iterator("one")) {
        if (!entry.is_regular_file()) continue;
        ++files;
        const fs::path relative = entry.path().lexically_relative("one");
        SCOPED_TRACE(relative.string());
        EXPECT_EQ(testsupport::ReadFile(entry.path()), testsupport::ReadFile(fs::path("two") / relative));
    }
    // Keeps the test from passing on an empty or nearly empty folder, where the loop has little to
    // compare.
    EXPECT_GT(files, 10u);
}

// Runs the tool once per case with two good recipes beside the bad one, and expects exit code 1,
// the message and no output at all.
TEST(ModelGen, BadRecipesAreRefusedWithTheirLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    const std::string head = "model A\\B.e3d\ntexture T.tga flat 1,2,3\nmaterial m T.tga\n";
    const Case cases[] = {
        {"node a\n", "bad.txt:1: the recipe must start with a \"model\" line"},
        {"", "bad.txt:1: the recipe has no \"model\" line"},
        {"model A\\B.txt\n", "bad.txt:1: the model path \"A\\B.txt\" must be a relative path ending in .e3d"},
        {"model ..\\B.e3d\n", "must be a relative path"},
        {"@node a\nbox material=m size=1,1,1 wobble=2\n", "bad.txt:5: unknown box option \"wobble=2\""},
        {"@node a\nnode a\n", "bad.txt:5: the node \"a\" is given twice"},
        {"@node a parent=b\n", "bad.txt:4: the parent \"b\" is not a node given before"},
        {"@box material=m size=1,1,1\n", "bad.txt:4: \"box\" comes before any node"},
        {"@node a\nbox material=x size=1,1,1\n", "bad.txt:5: unknown material \"x\""},
        {"@node a\nbox material=m size=1,0,1\n", "bad.txt:5: \"1,0,1\" must be above zero in every part"},
        {"@node a\nbox material=m size=1,1\n", "bad.txt:5: \"1,1\" is not three numbers x,y,z"},
        {"@node a\nbox material=m size=1,z,1\n", "bad.txt:5: \"z\" is not a number"},
        {"@node a\ncylinder material=m height=2\n", "bad.txt:5: \"cylinder\" needs its radius="},
        {"@node a\ncone material=m radius=1 sides=2\n", "bad.txt:5: 2 is out of range (3 to 256)"},
        {"@node a\nextrude material=m points=0,0;0,1;1,0\n", "bad.txt:5: the outline must run counter-clockwise"},
        {"@node a collision\n", "bad.txt:4: the collision node \"a\" has no shapes to take its box from"},
        {"@material n U.tga\n", "bad.txt:4: unknown texture \"U.tga\""},
        {"@texture U.tga waves 1,2,3\n", "bad.txt:4: unknown texture pattern \"waves\""},
        {"@texture U.tga flat 1,2,300\n", "bad.txt:4: 300 is out of range (0 to 255)"},
        {"@node a\nsphere\n", "bad.txt:5: \"sphere\" needs a material="},
        {"@wheel a\n", "bad.txt:4: unknown line \"wheel\""},
        {"model A.e3d\ndetail 5\n", "bad.txt:2: 5 is out of range (1 to 4)"},
        // 16-bit indices: one material's shapes in one node stay within 65535 vertices.
        {"@node a\nsphere material=m radius=1 sides=256 rings=128\nsphere material=m radius=2 sides=256 rings=128\n",
         "bad.txt:6: the shapes of one material in a node exceed 65535 vertices"},
        {"model A.e3d\ndetail 1\ndetail 1\n", "bad.txt:3: a second \"detail\" line"},
        // A lower level of this model would overwrite the other recipe's model.
        {"model Test\\T.e3d\ndetail 2\nnode a\n", "bad.txt: the model Test/T.e3d is made by another recipe too"},
        {"@", "bad.txt:3: the recipe has no node"},
        {"@node a\nbox material=m size=100,1,1 sides=7\n", "bad.txt:5: unknown box option \"sides=7\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        testsupport::ScopedTempDir dir;
        std::string text = c.text;
        // The @ is only a mark of this table and is cut off before the recipe is written. The
        // check for empty text comes first because one case is the empty recipe.
        if (!text.empty() && text[0] == '@') text = head + text.substr(1);
        testsupport::WriteFile("bad.txt", text);
        // The added comment line changes nothing in the model; Test/Tiny.e3d is still made only
        // once per run.
        testsupport::WriteFile("good.txt", std::string(kTiny) + "# \n");
        // Claims the name Test/Tc.e3d, which the second lower level of Test\T.e3d would take under
        // detail 2. The case with that model depends on this clash.
        testsupport::WriteFile("good2.txt", "model Test/Tc.e3d\nnode b\n");
        // The bad recipe is given last, so a tool that wrote each model as soon as it was parsed
        // would already have created out and fail the check below.
        const auto result = RunModelGen({"out", "good.txt", "good2.txt", "bad.txt"});
        EXPECT_EQ(result.exitCode, 1);
        // A substring search, so a case may give just part of the message, such as "must be a
        // relative path".
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        // Nothing is written when any recipe is bad.
        EXPECT_FALSE(fs::exists("out"));
    }
}

// Exit code 2 stands for a wrong command line, here an unknown option or no recipe named; 1 stands
// for a recipe that is missing or refused.
TEST(ModelGen, CommandLine) {
    testsupport::ScopedTempDir dir;
    const auto help = RunModelGen({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("usage: zrhab-modelgen"), std::string::npos);
    EXPECT_EQ(RunModelGen({"--fast", "out", "r.txt"}).exitCode, 2);
    EXPECT_EQ(RunModelGen({"out"}).exitCode, 2);
    EXPECT_EQ(RunModelGen({"out", "missing.txt"}).exitCode, 1);
    testsupport::WriteFile("a.txt", kTiny);
    testsupport::WriteFile("b.txt", kTiny);
    // Both recipes are valid alone and name the same model; the complaint is expected against the
    // second one given.
    const auto twice = RunModelGen({"out", "a.txt", "b.txt"});
    EXPECT_EQ(twice.exitCode, 1);
    EXPECT_NE(twice.err.find("b.txt: the model Test/Tiny.e3d is made by another recipe too"), std::string::npos);
}

// Checks the models against both the tool's fresh output and the game folder from the build, so a
// change of recipe without a rebuilt game folder shows up here.
TEST(ModelGen, EveryShippedRecipeMakesAModelTheGameReads) {
    // The nodes listed are those that must be found, not the whole tree; further nodes in a model
    // do not fail the test.
    struct Expected {
        const char* path;
        std::vector<const char*> nodes;
        const char* pack;         // where the game reads the model; null: loose
        const char* texturePack;  // where it reads the model's textures; null: loose
    };
    const Expected models[] = {
        // The sky loader reads skies with the misc packs selected.
        {"Data/Summer/Sky/Sky.e3D", {"Sky"}, "misc.dat", "tex_misc.dat"},
        {"Viewer/Sky.e3D", {"Sky", "Ground"}, "misc.dat", "tex_misc.dat"},
        {"Viewer/Suelo.e3d", {"Suelo"}, nullptr, nullptr},
        {"Data/Models/Units/Tank.e3d", {"Tank", "Hull", "Turret", "Barrel", "TrackLeft", "TrackRight", "DspCanon"}, nullptr,
         nullptr},
        {"Data/Models/Units/Ship.e3d", {"Ship", "Bridge", "Funnel", "TurretFront", "GunRear"}, nullptr, nullptr},
        {"Data/Models/Units/Aircraft.e3d", {"Aircraft", "Propeller", "Blade1", "Blade3"}, nullptr, nullptr},
        {"Data/Models/Buildings/House.e3d", {"House", "Roof", "Door", "Windows"}, nullptr, nullptr},
        {"Data/Models/Buildings/Bunker.e3d", {"Bunker", "Cupola"}, nullptr, nullptr},
        {"Interface/Quad.e3d", {"Quad"}, nullptr, nullptr},
    };
    // Every model is in the game folder the build made, too, where the game reads it.
    const fs::path game = fs::path(ZRHAB_BINARY_DIR) / "game";
    testsupport::ScopedTempDir dir;
    ASSERT_EQ(RunModelGen({"out", kRecipes.string()}).exitCode, 0);
    for (const Expected& model : models) {
        SCOPED_TRACE(model.path);
        std::string bytes;
        const auto objects = ReadModel(fs::path("out") / model.path, &bytes);
        // Only roots are counted, so the parts of a tank or a ship must all hang below one node.
        ASSERT_EQ(objects.size(), 1u);
        EXPECT_EQ(GameFile(model.path, model.pack), bytes);
        for (const char* name : model.nodes)
            EXPECT_TRUE(objects[0]->GetName() == name || objects[0]->FindChild(name) != nullptr) << name;
        // Every normal and tangent of every mesh has unit length.
        std::vector<CDynamicObject*> pending{objects[0].get()};
        std::size_t meshes = 0;
        // Walks the tree with a stack instead of recursion. Children are pushed before the mesh
        // check, so a node that has no meshes of its own does not hide those below it.
        while (!pending.empty()) {
            CDynamicObject* object = pending.back();
            pending.pop_back();
            for (std::uint32_t i = 0; i < object->GetChildCount(); ++i) pending.push_back(object->GetChild(i));
            auto* meshObject = dynamic_cast<CDynamicMeshObject*>(object);
            if (!meshObject) continue;
            for (std::size_t m = 0; m < meshObject->GetMeshCount(); ++m, ++meshes) {
                const C_Mesh& mesh = *meshObject->GetMesh(m);
                const T_VertexFlags& flags = mesh.GetVertexFlags();
                for (std::uint32_t v = 0; v < mesh.GetVertexCount(); ++v) {
                    const vector3<float> n = Vec(mesh, v, flags.OffsetOfNormal());
                    // The tangent follows one pair of texture coordinates, two floats or 8 bytes.
                    const vector3<float> t = Vec(mesh, v, flags.OffsetOfTexCoords() + 8);
                    // This is the squared length, so the tolerance of 1e-4 allows about half that
                    // on the length itself.
                    ASSERT_NEAR(n.x * n.x + n.y * n.y + n.z * n.z, 1.0f, 1e-4f);
                    ASSERT_NEAR(t.x * t.x + t.y * t.y + t.z * t.z, 1.0f, 1e-4f);
                }
                for (const T_MeshTextureRef& texture : mesh.GetMaterialDesc().entries) {
                    // These models keep their textures in their own folder: a texture of
                    // Data/Models/Units/Tank.e3d is looked for in Data/Models/Units.
                    const fs::path written = (fs::path("out") / model.path).parent_path() / texture.name;
                    EXPECT_TRUE(fs::exists(written)) << texture.name;
                    // Built with forward slashes on any platform, like the paths in the table.
                    const std::string inGame = (fs::path(model.path).parent_path() / texture.name).generic_string();
                    EXPECT_EQ(GameFile(inGame.c_str(), model.texturePack), testsupport::ReadFile(written)) << inGame;
                }
            }
        }
        // A model whose nodes carry no meshes would pass the loops above without a single check.
        EXPECT_GT(meshes, 0u);
    }
    // The lower detail levels keep the tree the scene turns and aims.
    for (const char* variant : {"Data/Models/Units/Tankb.e3d", "Data/Models/Units/Tankc.e3d",
                                "Data/Models/Units/Aircraftc.e3d", "Data/Models/Buildings/Bunkerb.e3d"}) {
        SCOPED_TRACE(variant);
        std::string bytes;
        const auto objects = ReadModel(fs::path("out") / variant, &bytes);
        ASSERT_EQ(objects.size(), 1u);
        // Lower levels are compared with loose files in the game folder, not looked up in a pack.
        EXPECT_EQ(testsupport::ReadFile(game / variant), bytes);
        // Only the tank variants are asked for a Barrel; the aircraft and bunker variants have
        // none in the node lists above.
        if (std::string(variant).find("Tank") != std::string::npos) {
            EXPECT_NE(objects[0]->FindChild("Barrel"), nullptr);
        }
    }
    // The skies are seen from inside: the dome's normals point at its centre.
    std::string bytes;
    const auto sky = ReadModel("out/Data/Summer/Sky/Sky.e3D", &bytes);
    ASSERT_EQ(sky.size(), 1u);
    auto* dome = dynamic_cast<CDynamicMeshObject*>(sky[0].get());
    ASSERT_NE(dome, nullptr);
    const C_Mesh& mesh = *dome->GetMesh(0);
    // Every seventh vertex is enough of a sample to show which way the dome faces.
    for (std::uint32_t v = 0; v < mesh.GetVertexCount(); v += 7) {
        const vector3<float> p = Vec(mesh, v, 0);
        const vector3<float> n = Vec(mesh, v, mesh.GetVertexFlags().OffsetOfNormal());
        // With the dome's centre at the origin, p points outwards, so an inward normal gives a
        // negative product: p = (0, 5, 0) with n = (0, -1, 0) gives -5.
        EXPECT_LT(p.x * n.x + p.y * n.y + p.z * n.z, 0.0f);
    }
}

namespace {

// The signed volume the triangles of a node's meshes enclose: positive when every face turns
// outwards, and the shape's volume when the surface is closed.
double SignedVolume(const CDynamicMeshObject& object) {
    // Stays 0 for an object without triangles. Positions are taken as stored, without the node's
    // transform, which could otherwise change the volume by its scale.
    double volume = 0.0;
    for (std::size_t m = 0; m < object.GetMeshCount(); ++m) {
        const C_Mesh& mesh = *object.GetMesh(m);
        const auto& indices = mesh.GetIndices();
        // The bound i + 2 keeps an incomplete triple at the end from being read.
        for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
            const vector3<float> a = Vec(mesh, indices[i], 0), b = Vec(mesh, indices[i + 1], 0),
                                 c = Vec(mesh, indices[i + 2], 0);
            // This is a . (b x c) / 6, the signed volume of the tetrahedron from the origin to the
            // triangle. Over a closed surface the parts outside the shape cancel, so the result
            // does not depend on where the shape lies. The products are taken in double to keep
            // float rounding out of the sum.
            volume += (double{a.x} * (double{b.y} * c.z - double{b.z} * c.y) -
                       double{a.y} * (double{b.x} * c.z - double{b.z} * c.x) +
                       double{a.z} * (double{b.x} * c.y - double{b.y} * c.x)) /
                      6.0;
        }
    }
    return volume;
}

}  // namespace

// A missing face or one turned the wrong way changes the sum from SignedVolume, so a single number
// per shape checks both closure and winding.
TEST(ModelGen, ShapesAreClosedAndFaceOutwards) {
    const double pi = 3.14159265358979;
    // A polygon of n sides inscribed in a circle of radius r.
    auto polygon = [pi](int n, double r) { return 0.5 * n * r * r * std::sin(2.0 * pi / n); };
    struct Case {
        const char* shape;
        double volume;
        double tolerance;
    };
    // Expected volumes are those of the faceted solids: polygon(12, 1) is 3, so the cylinder of
    // height 2 has 6. The L has an area of 3 + 1 and a depth of 2, giving 8. The arrow is a shaft
    // of half the radius and length 1.3 plus a cone of length 0.7. The sphere is compared with the
    // true round volume, which its facets fall short of, hence the wider tolerance.
    const Case cases[] = {
        {"box size=2,3,4 at=5,1,0 euler=10,20,30", 24.0, 1e-4},
        {"box size=2,3,4 inside", -24.0, 1e-4},
        {"cylinder radius=1 height=2 sides=12 euler=90,0,0", polygon(12, 1) * 2, 1e-4},
        {"cone radius=2 height=3 sides=16", polygon(16, 2) * 3 / 3, 1e-4},
        // An L: its outline is not convex.
        {"extrude points=0,0;3,0;3,1;1,1;1,2;0,2 depth=2", 8.0, 1e-4},
        {"arrow radius=1 length=2 sides=8", polygon(8, 0.5) * 1.3 + polygon(8, 1) * 0.7 / 3, 1e-4},
        {"sphere radius=1 sides=64 rings=32", 4.0 / 3.0 * pi, 0.02},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        testsupport::ScopedTempDir dir;
        // The material is added after the shape's own options, so the table can leave it out.
        testsupport::WriteFile("shape.txt", std::string("model S.e3d\ntexture T.tga flat 1,2,3\nmaterial m T.tga\n"
                                                        "node Shape\n") +
                                                c.shape + " material=m\n");
        const auto result = RunModelGen({"out", "shape.txt"});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        std::string bytes;
        const auto objects = ReadModel("out/S.e3d", &bytes);
        ASSERT_EQ(objects.size(), 1u);
        auto* shape = dynamic_cast<CDynamicMeshObject*>(objects[0].get());
        ASSERT_NE(shape, nullptr);
        // The tolerance is relative, 0.0024 for a volume of 24. The absolute value is needed for
        // the box seen from inside: at -24 the tolerance would turn negative and nothing could
        // meet it.
        EXPECT_NEAR(SignedVolume(*shape), c.volume, std::abs(c.volume) * c.tolerance);
    }
}

TEST(ModelGen, NodeRotationIsTheOneTheEngineComposes) {
    // Euler degrees about y by 90 and a y scale of 2: the node's x axis turns to -z.
    testsupport::ScopedTempDir dir;
    testsupport::WriteFile("r.txt", "model R.e3d\nnode Turned euler=0,90,0 scale=1,2,1\nnode Tilted euler=0,0,90\n");
    ASSERT_EQ(RunModelGen({"out", "r.txt"}).exitCode, 0);
    std::string bytes;
    const auto objects = ReadModel("out/R.e3d", &bytes);
    ASSERT_EQ(objects.size(), 2u);
    // Turned is the first node, so it is the last object. Each row holds where an axis goes: the
    // first is (0, 0, -1) for x, the third begins with 1 because z goes to +x, and m22 is the y
    // scale, which a turn about y leaves alone.
    const T_Matrix44 turned = ComposeAffineMatrix(objects[1]->GetAffineParts());
    EXPECT_NEAR(turned.m11, 0.0f, 1e-6f);
    EXPECT_NEAR(turned.m13, -1.0f, 1e-6f);
    EXPECT_NEAR(turned.m22, 2.0f, 1e-6f);
    EXPECT_NEAR(turned.m31, 1.0f, 1e-6f);
    // About z by 90: x turns to +y.
    const T_Matrix44 tilted = ComposeAffineMatrix(objects[0]->GetAffineParts());
    EXPECT_NEAR(tilted.m12, 1.0f, 1e-6f);
    EXPECT_NEAR(tilted.m21, -1.0f, 1e-6f);
}

// Builds one recipe with detail 2 and checks the names, the triangle counts and the node tree of
// the three files that come from it.
TEST(ModelGen, DetailLevelsAreWrittenAsTheGameLooksThemUp) {
    testsupport::ScopedTempDir dir;
    testsupport::WriteFile("d.txt",
                           "model Units\\Gun.E3D\ndetail 2\ntexture T.tga flat 1,2,3\nmaterial m T.tga\n"
                           "node Gun\ncylinder material=m radius=1 height=2 sides=16\nbox material=m size=1,1,1 fine\n"
                           "node Sight parent=Gun\nbox material=m size=1,1,1 fine\n");
    ASSERT_EQ(RunModelGen({"out", "d.txt"}).exitCode, 0);
    // The full model keeps the recipe's spelling of the extension; lower levels add a letter to
    // the name and end in a lowercase .e3d, which matters on a file system that tells case apart.
    const char* const files[] = {"out/Units/Gun.E3D", "out/Units/Gunb.e3d", "out/Units/Gunc.e3d"};
    // A cylinder of n sides: 2n side triangles and n in each disc; the box only at full detail.
    const int triangles[] = {64 + 12, 32, 16};
    for (int level = 0; level < 3; ++level) {
        SCOPED_TRACE(files[level]);
        std::string bytes;
        const auto objects = ReadModel(files[level], &bytes);
        ASSERT_EQ(objects.size(), 1u);
        auto* gun = dynamic_cast<CDynamicMeshObject*>(objects[0].get());
        ASSERT_NE(gun, nullptr);
        EXPECT_EQ(gun->GetName(), "Gun");
        // Cylinder and box use the same material and so share one mesh, which is why their
        // triangles are counted together.
        ASSERT_EQ(gun->GetMeshCount(), 1u);
        EXPECT_EQ(gun->GetMesh(0)->GetPrimitiveCount(), triangles[level]);
        // A node whose shapes are all fine keeps them, so every level has the same tree.
        auto* sight = dynamic_cast<CDynamicMeshObject*>(gun->FindChild("Sight"));
        // Sight holds nothing but a fine box, and its 12 triangles must be there at the lowest
        // level too; dropping them would leave a node without a mesh.
        ASSERT_NE(sight, nullptr);
        EXPECT_EQ(sight->GetMesh(0)->GetPrimitiveCount(), 12);
    }
    // Detail 2 asks for two levels below the full one, so the letters stop at c.
    EXPECT_FALSE(fs::exists("out/Units/Gund.e3d"));
}
