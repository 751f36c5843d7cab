// zrhab-modelgen --interface: the campaign windows' models read back through the engine's model
// reader, with the named points and parts the widgets look up where the window layout needs
// them, and every picture they name present and readable: the frame's own beside them, the
// widgets' (zrhab-mediagen) in the game folder the build made.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Engine/Scene/DynamicMeshObject.h"
#include "Engine/Scene/Mesh.h"
#include "Platform/Image/ImageFile.h"
#include "TestSupport.h"
#include "Tools/ModelGen/ModelReadBack.h"
#include "Tools/ToolRunner.h"

namespace fs = std::filesystem;

namespace {

// Both output paths are relative, so they can be joined to the temporary folder's path; the
// leading "out" must match the folder name that SetUpTestSuite hands to the generator.
const fs::path kModels = fs::path("out") / "MAN" / "Models" / "Interface" / "Screen Interface" / "Window";
const fs::path kTextures = fs::path("out") / "MAN" / "Textures" / "Interface" / "Screen Interface" / "Window";
// The widgets load every frame piece at half size.
constexpr float kLoadScale = 0.5f;

const fs::path kGameTextures =
    fs::path(ZRHAB_GAME_DIR) / "MAN" / "Textures" / "Interface" / "Screen Interface" / "Window";

// Runs the generator into ./out once for the whole suite.
class WindowModels : public ::testing::Test {
protected:
    // The folder is made first, because the generator gets the relative name "out" and the tests
    // then look for the results under dir_->Path(). The exit code is stored and not checked here;
    // SetUp turns a bad one into a failure of each test.
    static void SetUpTestSuite() {
        dir_ = new testsupport::ScopedTempDir();
        modelsOk_ = tooltest::RunToolProgram(ZRHAB_MODELGEN, {"--interface", "out"}).exitCode == 0;
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(modelsOk_); }

    static std::unique_ptr<CDynamicObject> Model(const std::string& name) {
        return modelreadback::ReadModel(dir_->Path() / kModels / (name + ".E3D"));
    }
    // Picks the generator's own picture when it exists and otherwise returns the path in the game
    // folder without testing it. A picture that is in neither place therefore shows up in the
    // caller, as an empty read.
    static fs::path TexturePath(const std::string& name) {
        const fs::path own = dir_->Path() / kTextures / name;
        return fs::exists(own) ? own : kGameTextures / name;
    }

    static testsupport::ScopedTempDir* dir_;
    static bool modelsOk_;
};
testsupport::ScopedTempDir* WindowModels::dir_ = nullptr;
bool WindowModels::modelsOk_ = false;

// A named point of a piece in window units: x to the right, y downwards from the piece's origin.
struct Point {
    float x, y;
};

// Takes the child's translation, halves it and turns y over, since the model's y points up: a node
// at (3, -3) comes out as (1.5, 1.5). A name that is not found gives NaN, and as comparisons with
// NaN are false, the expectations on that point fail instead of the test crashing on a null
// pointer.
Point NodeAt(CDynamicObject& root, const char* name) {
    CDynamicObject* node = root.FindChild(name);
    if (!node) return {NAN, NAN};
    const auto& t = node->GetAffineParts().t;
    return {t.x * kLoadScale, -t.y * kLoadScale};
}

// The box of the piece's own meshes in window units (x0, y0 top-left; y downwards).
struct PieceBox {
    float x0, y0, x1, y1;
};

// Turning y over swaps the two ends, so the box's highest y becomes the top edge y0 and its lowest
// becomes y1: a mesh from (0, -3) to (3, 0) gives x 0 to 1.5 and y 0 to 1.5. An object that is no
// mesh gives NaN on all sides, which fails the comparisons made with it.
PieceBox ExtentOf(CDynamicObject& object) {
    auto* mesh = dynamic_cast<CDynamicMeshObject*>(&object);
    if (!mesh) return {NAN, NAN, NAN, NAN};
    const auto& hi = mesh->GetMeshBoxMax();
    const auto& lo = mesh->GetMeshBoxMin();
    return {lo.x * kLoadScale, -hi.y * kLoadScale, hi.x * kLoadScale, -lo.y * kLoadScale};
}

// Adds to the set without emptying it, so one set can gather the names of many models and a
// picture shared between them is kept once. Nodes without meshes are walked through and add
// nothing.
void Textures(CDynamicObject& root, std::set<std::string>* names) {
    modelreadback::Walk(root, [&](CDynamicObject& o) {
        if (auto* mesh = dynamic_cast<CDynamicMeshObject*>(&o))
            for (std::size_t i = 0; i < mesh->GetMeshCount(); ++i)
                for (const auto& entry : mesh->GetMesh(i)->GetMaterialDesc().entries) names->insert(entry.name);
    });
}

// The list gives 68 names: 13 written out and 11 for each of the five variants.
// ASecondRunWritesTheSameBytes compares the number of files with its size, so a piece added to the
// generator has to be added here too.
std::vector<std::string> AllModelNames() {
    std::vector<std::string> names = {"plano",       "plano_Panoramico", "ArribaIzq",  "ArribaDch",   "AbajoIzq",
                                      "AbajoDch",    "ArribaIzq_T",      "ArribaDch_T", "AbajoIzq_B", "AbajoDch_B",
                                      "Titulo_MarcoIzq", "Titulo_MarcoDch", "Marco Boton"};
    for (int v = 0; v < 5; ++v) {
        const std::string d = std::to_string(v);
        for (const char* edge : {"Arriba_Tile00", "Abajo_Tile00", "Izquierda_Tile00", "Derecha_Tile00", "Titulo_Tile00"})
            names.push_back(edge + d);
        for (const char* edge : {"Arriba00", "Abajo00", "Izquierda00", "Derecha00"}) names.push_back(edge + d);
        names.push_back("Arriba00" + d + "_T");
        names.push_back("Abajo00" + d + "_B");
    }
    return names;
}

}  // namespace

// Works in two passes: the first reads the models and gathers their picture names, the second
// opens each distinct picture once. The object's own name has to equal the file's name, so a piece
// saved under the wrong name fails here.
TEST_F(WindowModels, EveryPieceReadsAsOneObjectWhosePicturesExistAndDecode) {
    std::set<std::string> textures;
    for (const std::string& name : AllModelNames()) {
        std::unique_ptr<CDynamicObject> root = Model(name);
        ASSERT_NE(root, nullptr) << name;
        EXPECT_EQ(std::string(root->GetName()), name);
        ASSERT_NE(dynamic_cast<CDynamicMeshObject*>(root.get()), nullptr) << name;
        Textures(*root, &textures);
    }
    for (const std::string& texture : textures) {
        const std::string bytes = testsupport::ReadFile(TexturePath(texture));
        ASSERT_FALSE(bytes.empty()) << texture;
        Platform::ImageData image;
        EXPECT_EQ(Platform::DecodeImageFromMemory(bytes.data(), bytes.size(), image), Platform::ImageResult::Ok) << texture;
        EXPECT_GT(image.width, 0u) << texture;
    }
}

TEST_F(WindowModels, TheInterfaceQuadHasItsOriginAtItsTopLeftCornerAndFacesTheViewer) {
    struct Case {
        const char* name;
        float height;
    };
    for (const Case& c : {Case{"plano", 1.0f}, Case{"plano_Panoramico", 0.5625f}}) {
        std::unique_ptr<CDynamicObject> root = Model(c.name);
        ASSERT_NE(root, nullptr) << c.name;
        auto* mesh = dynamic_cast<CDynamicMeshObject*>(root.get());
        ASSERT_NE(mesh, nullptr);
        ASSERT_EQ(mesh->GetMeshCount(), 1u) << "one material, whose texture the widgets replace";
        EXPECT_EQ(root->GetChildCount(), 0u);
        const C_Mesh* quad = mesh->GetMesh(0);
        ASSERT_EQ(quad->GetVertexCount(), 4u);
        ASSERT_EQ(quad->GetIndices().size(), 6u);
        const std::uint32_t stride = quad->GetVertexFlags().GetStride();
        // Reads one float of a vertex out of the raw vertex bytes. The component counts floats,
        // not bytes, so component 5 starts 20 bytes into the vertex; copying with memcpy avoids
        // reading a float through a pointer of another type.
        auto f = [&](std::uint32_t vertex, int component) {
            float v;
            std::memcpy(&v, quad->GetVertexData().data() + vertex * stride + component * 4, 4);
            return v;
        };
        // Positions x, y, z; normal; u, v.
        for (std::uint32_t i = 0; i < 4; ++i) {
            // The exact comparisons hold because 0, 1 and 0.5625 have exact float values. u can
            // equal x because the quad is one unit wide, while v reaches 1 at the bottom for both
            // heights, so either quad shows the whole picture.
            const float x = f(i, 0), y = f(i, 1), z = f(i, 2);
            EXPECT_TRUE(x == 0.0f || x == 1.0f) << x;
            EXPECT_TRUE(y == 0.0f || y == -c.height) << y;
            EXPECT_EQ(z, 0.0f);
            EXPECT_EQ(f(i, 5), -1.0f) << "the face looks at a viewer in front of it";
            EXPECT_EQ(f(i, 6), x) << "u runs left to right";
            EXPECT_EQ(f(i, 7), y == 0.0f ? 0.0f : 1.0f) << "v runs top to bottom";
        }
        // Both triangles wind the same way about the normal as every other generated model.
        const auto& idx = quad->GetIndices();
        for (int t = 0; t < 2; ++t) {
            const std::uint16_t a = idx[t * 3], b = idx[t * 3 + 1], d = idx[t * 3 + 2];
            // This is the z part of the cross product of two edges. For the corners (0, 0), (1,
            // 0), (1, -1) it is 1 * -1 - 0 * 1 = -1. The opposite order gives +1 and a triangle
            // that names a corner twice gives 0, so both fail.
            const float cross = (f(b, 0) - f(a, 0)) * (f(d, 1) - f(a, 1)) - (f(b, 1) - f(a, 1)) * (f(d, 0) - f(a, 0));
            EXPECT_LT(cross, 0.0f) << "counter-clockwise about -z";
        }
    }
}

TEST_F(WindowModels, CornerPointsSpanTheBackgroundTitleAndButtonRow) {
    struct Case {
        const char* topLeft;
        const char* topRight;
        const char* bottomLeft;
        const char* bottomRight;
    };
    for (const Case& c : {Case{"ArribaIzq", "ArribaDch", "AbajoIzq", "AbajoDch"},
                          Case{"ArribaIzq_T", "ArribaDch_T", "AbajoIzq_B", "AbajoDch_B"}}) {
        auto tl = Model(c.topLeft), tr = Model(c.topRight), bl = Model(c.bottomLeft), br = Model(c.bottomRight);
        ASSERT_TRUE(tl && tr && bl && br) << c.topLeft;
        // The sets must match exactly and include the piece's own name, so a point too many fails
        // as much as one that is absent. The bottom right piece has no background point; the other
        // three corners settle the rectangle.
        EXPECT_EQ(modelreadback::NodeNames(*tl), (std::set<std::string>{c.topLeft, "FondoIzq_Arriba", "IniTitulo"}));
        EXPECT_EQ(modelreadback::NodeNames(*tr),
                  (std::set<std::string>{c.topRight, "FondoDch_Arriba", "FinTitulo", "Boton_Cancelar", "Boton_Ayuda"}));
        EXPECT_EQ(modelreadback::NodeNames(*bl), (std::set<std::string>{c.bottomLeft, "FondoIzq_Abajo", "Ini_Boton"}));
        EXPECT_EQ(modelreadback::NodeNames(*br), (std::set<std::string>{c.bottomRight, "Fin_Boton"}));

        // Every corner covers the frame's 1.5 x 1.5 corner cell from its origin (the top ones down
        // their side, the bottom ones along their band).
        const PieceBox a = ExtentOf(*tl), b = ExtentOf(*tr);
        EXPECT_NEAR(a.x0, 0.0f, 1e-4f);
        EXPECT_NEAR(a.x1, 1.5f, 1e-4f);
        EXPECT_NEAR(a.y1, 1.5f, 1e-4f);
        EXPECT_NEAR(b.x1, 1.5f, 1e-4f);
        EXPECT_NEAR(b.y1, 1.5f, 1e-4f);

        // The background's anchors make a rectangle inside the frame: the top two on one line,
        // the lower one straight below the first.
        const Point fondoIzq = NodeAt(*tl, "FondoIzq_Arriba"), fondoDch = NodeAt(*tr, "FondoDch_Arriba");
        // Each point is measured from the origin of its own corner piece, so comparing x between
        // top left and bottom left, or y between the two top corners, assumes those origins line
        // up. For the ten-tile window below, 5.5 + 0.5 = 6 means the right point must lie 0.5
        // further from its origin than the left one.
        const Point fondoAbajo = NodeAt(*bl, "FondoIzq_Abajo");
        EXPECT_FLOAT_EQ(fondoIzq.y, fondoDch.y);
        EXPECT_FLOAT_EQ(fondoIzq.x, fondoAbajo.x);
        EXPECT_GT(fondoIzq.x, 0.0f);
        EXPECT_GT(fondoIzq.y, 0.0f) << "below the top band";
        EXPECT_LT(fondoDch.x, 1.5f) << "inside the right side bar";
        // In a window 10 tiles wide (top-right corner at x 5.5) the background is 6 units wide.
        EXPECT_NEAR(5.5f + fondoDch.x - fondoIzq.x, 6.0f, 1e-4f);

        // The title spans the top edge between the corners, level, within the top band.
        const Point ini = NodeAt(*tl, "IniTitulo"), fin = NodeAt(*tr, "FinTitulo");
        // The x values below belong to different pieces: 1.5 is the right end of the top left
        // corner and 0 the left end of the top right one, so the title fills the gap between them.
        EXPECT_FLOAT_EQ(ini.y, fin.y);
        EXPECT_NEAR(ini.x, 1.5f, 1e-4f) << "where the first top tile starts";
        EXPECT_NEAR(fin.x, 0.0f, 1e-4f) << "where the last top tile ends";
        EXPECT_GE(ini.y, 0.0f);
        EXPECT_LT(ini.y + 0.2f, fondoIzq.y) << "the plate's middle lies on the band";

        // The bottom buttons' span runs level between the bottom corners.
        const Point iniBoton = NodeAt(*bl, "Ini_Boton"), finBoton = NodeAt(*br, "Fin_Boton");
        EXPECT_FLOAT_EQ(iniBoton.y, finBoton.y);
        EXPECT_FLOAT_EQ(iniBoton.x, fondoAbajo.x);
    }
}

TEST_F(WindowModels, TheTopRightCornerCarriesTheCloseAndHelpButtonsAsTexturedParts) {
    for (const char* name : {"ArribaDch", "ArribaDch_T"}) {
        auto corner = Model(name);
        ASSERT_NE(corner, nullptr);
        const PieceBox frame = ExtentOf(*corner);
        struct Button {
            const char* part;
            const char* texture;
        };
        for (const Button& b : {Button{"Boton_Cancelar", "boton_cancelar_off.dds"}, Button{"Boton_Ayuda", "boton_ayuda_off.dds"}}) {
            CDynamicObject* part = corner->FindChild(b.part);
            ASSERT_NE(part, nullptr) << name << " " << b.part;
            auto* mesh = dynamic_cast<CDynamicMeshObject*>(part);
            ASSERT_NE(mesh, nullptr) << b.part;
            ASSERT_GE(mesh->GetMeshCount(), 1u);
            const auto& entries = mesh->GetMesh(0)->GetMaterialDesc().entries;
            ASSERT_FALSE(entries.empty());
            EXPECT_EQ(entries[0].name, b.texture) << "the first material, whose stage 0 the button textures";
            // The button lies on the corner, in front of everything else of it.
            const Point at = NodeAt(*corner, b.part);
            EXPECT_GT(at.x, frame.x0);
            EXPECT_LT(at.x, frame.x1);
            EXPECT_GT(at.y, frame.y0);
            EXPECT_LT(at.y, 1.0f);
            // Smaller z is nearer to the viewer, as the faces look towards -z. The button's
            // nearest point must therefore reach at least as far forward as the corner's, with
            // 1e-4 allowed for rounding.
            EXPECT_LT(mesh->GetMeshBoxMin().z, dynamic_cast<CDynamicMeshObject*>(corner.get())->GetMeshBoxMin().z + 1e-4f);
        }
        EXPECT_LT(NodeAt(*corner, "Boton_Ayuda").x, NodeAt(*corner, "Boton_Cancelar").x) << "help left of close";
    }
}

TEST_F(WindowModels, EdgeTilesCoverOneTileStepAlongTheirEdgeAndComeInFiveLooks) {
    struct Case {
        const char* prefix;
        const char* suffix;
        PieceBox expected;  // the part of the step the tile covers
    };
    // The pieces of the right edge cover x 1.0 to 1.5 rather than 0 to 0.5, which is the outer
    // third of the 1.5 wide corner cell. The _T and _B pieces are twice as deep as the plain ones.
    const Case cases[] = {
        {"Arriba_Tile00", "", {0, 0, 0.5f, 0.5f}},         {"Abajo_Tile00", "", {0, 0, 0.5f, 0.5f}},
        {"Izquierda_Tile00", "", {0, 0, 0.5f, 0.5f}},      {"Derecha_Tile00", "", {1.0f, 0, 1.5f, 0.5f}},
        {"Arriba00", "", {0, 0, 0.5f, 0.5f}},              {"Abajo00", "", {0, 0, 0.5f, 0.5f}},
        {"Izquierda00", "", {0, 0, 0.5f, 0.5f}},           {"Derecha00", "", {1.0f, 0, 1.5f, 0.5f}},
        {"Arriba00", "_T", {0, 0, 0.5f, 1.0f}},            {"Abajo00", "_B", {0, 0, 0.5f, 1.0f}},
    };
    for (const Case& c : cases) {
        std::set<std::string> looks;
        for (int v = 0; v < 5; ++v) {
            const std::string name = c.prefix + std::to_string(v) + c.suffix;
            auto tile = Model(name);
            ASSERT_NE(tile, nullptr) << name;
            const PieceBox e = ExtentOf(*tile);
            // Rivets and straps stand on the tile; the tile itself fills the step exactly.
            EXPECT_NEAR(e.x0, c.expected.x0, 1e-4f) << name;
            EXPECT_NEAR(e.x1, c.expected.x1, 1e-4f) << name;
            EXPECT_NEAR(e.y0, c.expected.y0, 1e-4f) << name;
            EXPECT_NEAR(e.y1, c.expected.y1, 1e-4f) << name;
            // The set holds whole file contents, so two variants with equal bytes fall together
            // and the size drops below 5.
            looks.insert(testsupport::ReadFile(dir_->Path() / kModels / (name + ".E3D")));
        }
        EXPECT_EQ(looks.size(), 5u) << c.prefix << ": five different variants";
    }
    for (int v = 0; v < 5; ++v) {
        // The title tiles stand apart from the table because their depth is not pinned down: the
        // width must be one step, and y0 must be negative, which is above the origin.
        auto tile = Model("Titulo_Tile00" + std::to_string(v));
        ASSERT_NE(tile, nullptr);
        const PieceBox e = ExtentOf(*tile);
        EXPECT_NEAR(e.x1 - e.x0, 0.5f, 1e-4f);
        EXPECT_LT(e.y0, 0.0f) << "the plate stands out above the top band";
    }
}

TEST_F(WindowModels, ASecondRunWritesTheSameBytes) {
    const auto again = tooltest::RunToolProgram(ZRHAB_MODELGEN, {"--interface", "again"});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    // The tree takes in everything under Models, so a stray file breaks the count as well: 68
    // pieces and the one further model make 69. Comparing the second tree with the first covers
    // file names and contents together.
    const auto first = modelreadback::FileTree(dir_->Path() / "out" / "MAN" / "Models");
    // The window pieces and the campaign HUD's model beside them.
    EXPECT_EQ(first.size(), AllModelNames().size() + 1);
    EXPECT_EQ(first.count("Interface/Screen Interface/InterfazMNG.E3D"), 1u);
    EXPECT_EQ(modelreadback::FileTree(dir_->Path() / "again" / "MAN" / "Models"), first);
}

TEST_F(WindowModels, TheButtonFrameIsCentredAndCarriesItsFace) {
    auto frame = Model("Marco Boton");
    ASSERT_NE(frame, nullptr);
    const PieceBox e = ExtentOf(*frame);
    // The box is symmetric about the origin when x0 equals -x1, whatever its size, so these two
    // checks leave the frame's dimensions free.
    EXPECT_NEAR(e.x0, -e.x1, 1e-4f) << "centred: the window spreads buttons by their middle";
    EXPECT_NEAR(e.y0, -e.y1, 1e-4f);
    CDynamicObject* face = frame->FindChild("Boton");
    ASSERT_NE(face, nullptr);
    auto* mesh = dynamic_cast<CDynamicMeshObject*>(face);
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->GetMeshCount(), 1u);
    const PieceBox inner = ExtentOf(*face);
    EXPECT_GT(inner.x0, e.x0);
    EXPECT_LT(inner.x1, e.x1);
}
