/*
 * Checks the game object that stands for one tree, from its creation by the object factory to its
 * place in the shared forest. A master object names a model; copying it adds an instance to
 * SpeedTreeManager, and the copy's handle index leads back to that instance. The manager, the
 * factory and the file manager are shared by the whole process, so the fixture sets them up before
 * a test and takes them down after it. The last two tests pass the text of an objects file to
 * CTreeObjectsLoader, which parses the tree lines, places the trees and restores them once the
 * forest has been rebuilt.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Engine/Scene/GameObjectFactory.h"
#include "Engine/Scene/ObjectFactory.h"
#include "Engine/Terrain/STDynamicObject.h"
#include "Engine/Terrain/SpeedTreeForest.h"
#include "Engine/Terrain/SpeedTreeManager.h"
#include "Engine/Terrain/SpeedTreeWrapper.h"
#include "Engine/Terrain/TreeInstance.h"
#include "Engine/Terrain/TreeObjectsLoader.h"
#include "Platform/SpeedTree/SptFormat.h"
#include "TestSupport.h"

namespace {

// The fixture writes its files under the same relative path and file names, so a change here needs
// the same change in SetUp and WriteModel.
const char* const kModel90 = "RTS\\Models\\Trees\\Humid\\tree0090.spt";
const char* const kModel91 = "RTS\\Models\\Trees\\Humid\\tree0091.spt";

// Loose tree models in a fresh folder, the game's factory with the tree class, a manager set up
// as the battle does.
class TreeObjectTest : public ::testing::Test {
protected:
    // Order matters: old file state goes before the models are written, and a factory must be in
    // place before the tree class registers itself. Without that registration, code 100 would not
    // produce a tree.
    void SetUp() override {
        ResetFiles();
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        CSpeedTreeRT::ResetSharedSettings();
        WriteModel("tree0090.spt", 10.0f);
        WriteModel("tree0091.spt", 16.0f);
        SetGameObjectFactory(std::make_unique<CGameObjectFactory>());
        CSTDynamicObject::RegisterClass();
        SpeedTreeSettings settings;
        settings.lodNear = 1.0f;
        settings.lodFar = 4000.0f;
        SpeedTreeManager::GetInstance().Init(nullptr, settings);
    }
    // Trees held as locals in a test body are already destroyed when this runs, so their
    // destructors still meet a live manager and factory.
    void TearDown() override {
        SpeedTreeManager::GetInstance().Release();
        SetTreeObjectMaker(nullptr);
        SetGameObjectFactory(nullptr);
        ResetFiles();
        CSpeedTreeRT::ResetSharedSettings();
    }
    // Drops the file manager singleton and the cached loose paths together, so that neither
    // carries a path from one test's temporary folder into the next.
    static void ResetFiles() {
        CDataFileManager::GetInstancePtr()->Release();
        CDataFileManager::DeleteInstance();
        ClearLoosePathCache();
    }
    // Returns void because a fatal ASSERT may only stand in a void function. A failed ASSERT
    // leaves this helper alone; the calling SetUp goes on.
    void WriteModel(const char* name, float size) {
        spt::SptModel m;
        m.size = size;
        m.branchLevels.resize(2);
        m.branchLevels[1].count = 4;
        m.billboardImages = {{0, 0, 0.5f, 1}, {0.5f, 0, 1, 1}};
        std::string text;
        ASSERT_TRUE(spt::WriteSpt(m, text));
        const std::filesystem::path dir = m_dir.Path() / "RTS" / "Models" / "Trees" / "Humid";
        std::filesystem::create_directories(dir);
        testsupport::WriteFile(dir / name, text);
        // Cleared after the write, so that a lookup made before the file existed cannot hide it.
        ClearLoosePathCache();
    }
    // Gives an object that names a model but has no place in the forest. The check inside passes
    // even for a model file that does not exist; that failure only shows when the master is
    // copied.
    static std::unique_ptr<CSTDynamicObject> Master(const char* path) {
        auto master = std::make_unique<CSTDynamicObject>();
        EXPECT_TRUE(master->SetTreeModel(path, "RTS\\Textures\\Trees\\Humid\\", 1.0f));
        return master;
    }
    // Follows the game's route: the factory makes an empty object from the type code, then
    // CopyFrom takes the model from the master and joins the forest. Ownership passes from the
    // base pointer to the derived one through release(), with the type checked just before.
    static std::unique_ptr<CSTDynamicObject> Copy(const CDynamicObject& master) {
        std::unique_ptr<CDynamicObject> made = GetGameObjectFactory()->CreateObject(100);
        EXPECT_NE(dynamic_cast<CSTDynamicObject*>(made.get()), nullptr);
        std::unique_ptr<CSTDynamicObject> tree(static_cast<CSTDynamicObject*>(made.release()));
        EXPECT_TRUE(tree->CopyFrom(master, nullptr));
        return tree;
    }
    // Counts the handles in the shared manager, so it includes trees from every source, not just
    // those made by Copy.
    static int Placed() { return static_cast<int>(SpeedTreeManager::GetInstance().GetHandles().size()); }

    testsupport::ScopedTempDir m_dir;
};

}  // namespace

TEST_F(TreeObjectTest, TheFactoryMakesCode100AndAMasterTakesTheTreeScale) {
    std::unique_ptr<CDynamicObject> made = GetGameObjectFactory()->CreateObject(100);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetObjectType(), 100);
    auto* tree = dynamic_cast<CSTDynamicObject*>(made.get());
    ASSERT_NE(tree, nullptr);
    // Index -1 means "not in the forest". A new object starts there, and its instance lookup gives
    // null instead of failing.
    EXPECT_EQ(tree->GetHandle().index, -1);
    EXPECT_EQ(tree->GetTreeScale(), 1.0f);
    EXPECT_FALSE(tree->IsRayTestEnabled());
    EXPECT_EQ(tree->GetTreeInstance(), nullptr);
    EXPECT_FALSE(tree->IsInstanceCulled());
    EXPECT_TRUE(tree->SetTreeModel(kModel90, "RTS\\Textures\\Trees\\Humid\\", 2.0f));
    // The 2.0 passed above does not become the tree scale: a successful call sets 0.3 in place of
    // the initial 1.0.
    EXPECT_EQ(tree->GetTreeScale(), 0.3f);
    EXPECT_EQ(tree->GetModelName(), kModel90);
    EXPECT_FALSE(tree->SetTreeModel("", "x", 1.0f));
}

TEST_F(TreeObjectTest, ACopyOfAnotherClassFailsAndAddsNothing) {
    CDynamicObject plain;
    CSTDynamicObject tree;
    // The source must itself be a tree object; a plain CDynamicObject has no model to take, so the
    // copy is refused before anything reaches the manager.
    EXPECT_FALSE(tree.CopyFrom(plain, nullptr));
    EXPECT_EQ(tree.GetHandle().index, -1);
    EXPECT_EQ(Placed(), 0);
    EXPECT_FALSE(tree.CopyFrom(tree, nullptr)) << "a copy of itself adds nothing";
    EXPECT_EQ(Placed(), 0);
    // A master whose model the trees pack lacks gives no instance either.
    auto missing = Master("RTS\\Models\\Trees\\Humid\\tree0123.spt");
    CSTDynamicObject other;
    EXPECT_FALSE(other.CopyFrom(*missing, nullptr));
    EXPECT_EQ(other.GetHandle().index, -1);
}

TEST_F(TreeObjectTest, ACopyJoinsTheForestAndMovesWithZReversed) {
    auto master = Master(kModel90);
    auto tree = Copy(*master);
    ASSERT_GE(tree->GetHandle().index, 0);
    EXPECT_EQ(tree->GetTreeScale(), 0.3f);
    // The pointer stays usable through the moves below because no tree is added or removed
    // meanwhile. After a removal it has to be fetched again through the handle.
    CTreeInstance* instance = tree->GetTreeInstance();
    ASSERT_NE(instance, nullptr);
    ASSERT_NE(instance->GetModel(), nullptr);
    EXPECT_EQ(instance->GetScale(), 0.3f);
    EXPECT_GE(instance->GetRotation(), 0.0f);
    // The rotation is in radians and lies in the half-open range from 0 to one full turn.
    EXPECT_LT(instance->GetRotation(), 6.2831855f);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(tree->GetHandle().box[i], instance->GetModel()->GetModelBox()[i]);

    const struct {
        float x, y, z;
    } moves[] = {{10, 2, 30}, {-4, 0, -7.5f}, {100, 12, 0}};
    for (const auto& m : moves) {
        tree->SetPosition(vector3<float>{m.x, m.y, m.z});
        EXPECT_EQ(instance->GetPosition()[0], m.x);
        EXPECT_EQ(instance->GetPosition()[1], m.y);
        // The forest runs z the other way from the game: game z -7.5 is stored as 7.5, while x and
        // y pass through unchanged.
        EXPECT_EQ(instance->GetPosition()[2], -m.z);
        // The bounds follow every move: the model box at the tree scale, at the game position.
        vector3<float> boxMax, boxMin;
        // The maximum comes first in the argument list, then the minimum.
        tree->GetBoundingBox(boxMax, boxMin);
        const float* b = tree->GetHandle().box;
        EXPECT_FLOAT_EQ(boxMin.x, b[0] * 0.3f + m.x);
        EXPECT_FLOAT_EQ(boxMax.y, b[4] * 0.3f + m.y);
        // Reversing z swaps the ends of the box, so the minimum comes from the model's maximum.
        // With model z from -1 to 3, scale 0.3 and game z 10, the bounds run from 10 - 0.9 = 9.1
        // to 10 + 0.3 = 10.3.
        EXPECT_FLOAT_EQ(boxMin.z, -b[5] * 0.3f + m.z);
        EXPECT_FLOAT_EQ(boxMax.z, -b[2] * 0.3f + m.z);
    }
}

// The object passes must accept a tree and report success, yet queue nothing and add no shadow
// volume. Culling still lists it like any other object.
TEST_F(TreeObjectTest, TreesNeverDrawInTheObjectPasses) {
    auto master = Master(kModel90);
    auto tree = Copy(*master);
    tree->SetPosition(vector3<float>{5, 0, 5});
    T_RenderList render;
    tree->QueueForRender(render);
    EXPECT_TRUE(render.empty());
    EXPECT_TRUE(tree->Render(0, false));
    EXPECT_TRUE(tree->RenderShadow(0));
    std::vector<CShadowVolume*> volumes;
    tree->RenderShadowVolume(nullptr, &volumes);
    EXPECT_TRUE(volumes.empty());
    // Without a scene camera everything is seen: the cull lists it, with no children.
    T_CullList seen;
    tree->Cull(seen);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], tree.get());
}

// Handles sit in a dense list, and a removal fills the gap with the last entry. Here a, b and c
// hold 0, 1 and 2; destroying a gives c index 0 and leaves b at 1. Code that keeps an index across
// a removal would find the wrong tree.
TEST_F(TreeObjectTest, RemovingATreeMovesTheLastHandleAndClearsItsOwn) {
    auto master90 = Master(kModel90);
    auto master91 = Master(kModel91);
    auto a = Copy(*master90);
    auto b = Copy(*master91);
    auto c = Copy(*master90);
    c->SetPosition(vector3<float>{7, 1, 9});
    EXPECT_EQ(a->GetHandle().index, 0);
    EXPECT_EQ(c->GetHandle().index, 2);
    const SpeedTreeHandle* handleA = &a->GetHandle();
    a.reset();
    EXPECT_EQ(Placed(), 2);
    EXPECT_EQ(c->GetHandle().index, 0) << "the last tree took the freed place";
    ASSERT_NE(c->GetTreeInstance(), nullptr);
    EXPECT_EQ(c->GetTreeInstance()->GetPosition()[2], -9.0f) << "and its own instance came with it";
    EXPECT_EQ(b->GetHandle().index, 1);
    (void)handleA;
    // A removed handle reads -1 and finds no instance.
    EXPECT_EQ(SpeedTreeManager::GetInstance().RemoveTree(const_cast<SpeedTreeHandle*>(&b->GetHandle())), 0);
    EXPECT_EQ(b->GetHandle().index, -1);
    EXPECT_EQ(b->GetTreeInstance(), nullptr);
    b->SetPosition(vector3<float>{1, 1, 1});  // nothing to move
    EXPECT_EQ(Placed(), 1);
}

TEST_F(TreeObjectTest, TheRayTestIsOffUntilEnabled) {
    auto master = Master(kModel90);
    auto tree = Copy(*master);
    tree->SetPosition(vector3<float>{0, 0, 0});
    T_Ray ray;
    // The ray starts 50 units to the left of the tree and runs along +x, so it meets the bounding
    // box at its smallest x. A limit of 1000 reaches that face, a limit of 10 does not.
    ray.origin = vector3<float>{-50, 1, 0};
    ray.direction = vector3<float>{1, 0, 0};
    vector3<float> hit{0, 0, 0};
    EXPECT_FALSE(tree->IntersectRay(ray, 1000, &hit, nullptr, nullptr, 0));
    tree->EnableRayTest(true);
    ASSERT_TRUE(tree->IntersectRay(ray, 1000, &hit, nullptr, nullptr, 0));
    vector3<float> boxMax, boxMin;
    tree->GetBoundingBox(boxMax, boxMin);
    EXPECT_NEAR(hit.x, boxMin.x, 1e-4f);
    EXPECT_FALSE(tree->IntersectRay(ray, 10, &hit, nullptr, nullptr, 0)) << "farther than the limit";
}

TEST_F(TreeObjectTest, ObjectsFileTreeLinesStandOnTheTerrain) {
    const std::string file =
        "6\r\n"
        "1 2 90 10.25 0 3.5 20.75 0 0\r\n"   // on the terrain
        "1 2 91 30 1 3.5 40 1.2 0\r\n"       // keeps its height
        "1 2 90 12.7 0 0 8.2 0 1\r\n"        // snapped to its cell centre
        "0 11 17 5 0 0 5 0 0\r\n"            // a unit: not a tree
        "1 0 3 5 0 0 5 0 0\r\n"              // a building
        "1 2 200 5 0 0 5 0 0\r\n";           // a tree type outside 0..149
    // Starting at -1 shows that the parser really writes the count, even when it is zero.
    int errors = -1;
    const std::vector<T_ObjectLine> lines = CTreeObjectsLoader::ParseTreeLines(file.data(), file.size(), &errors);
    EXPECT_EQ(errors, 0);
    // Four, not three: the parser keeps type 200, and Place drops it later. The unit and the
    // building are skipped without counting as errors.
    ASSERT_EQ(lines.size(), 4u);
    CTreeObjectsLoader loader;
    int asked = 0;
    const int placed = loader.Place(lines, "Humid", [&](float x, float z) {
        ++asked;
        return x * 0.1f + z;
    });
    EXPECT_EQ(placed, 3);
    // The terrain is asked only for the two placed trees without a fixed height. The third one is
    // snapped first, from 12.7 and 8.2 to 12.5 and 8.5, and its height is taken there: 1.25 + 8.5
    // = 9.75.
    EXPECT_EQ(asked, 2);
    ASSERT_EQ(loader.GetTreeCount(), 3u);
    EXPECT_EQ(Placed(), 3);
    const struct {
        float x, y, z;
    } expected[] = {{10.25f, 10.25f * 0.1f + 20.75f, 20.75f}, {30, 3.5f, 40}, {12.5f, 12.5f * 0.1f + 8.5f, 8.5f}};
    for (std::size_t i = 0; i < 3; ++i) {
        const CTreeInstance* t = loader.GetTree(i)->GetTreeInstance();
        ASSERT_NE(t, nullptr);
        EXPECT_FLOAT_EQ(t->GetPosition()[0], expected[i].x);
        EXPECT_FLOAT_EQ(t->GetPosition()[1], expected[i].y);
        EXPECT_FLOAT_EQ(t->GetPosition()[2], -expected[i].z);
    }
    // A rebuilt forest (the device objects went and came back) gets the same trees again.
    float rotations[3];
    // Saved before the release because the instances go with the forest; the restored trees must
    // turn exactly as they did before.
    for (std::size_t i = 0; i < 3; ++i) rotations[i] = loader.GetTree(i)->GetTreeInstance()->GetRotation();
    SpeedTreeManager::GetInstance().Release();
    EXPECT_EQ(loader.GetTree(0)->GetHandle().index, -1);
    EXPECT_EQ(loader.GetTree(0)->GetTreeInstance(), nullptr);
    SpeedTreeManager::GetInstance().Init(nullptr, SpeedTreeSettings());
    // Reaches the loader's trees without being handed the loader, and returns how many went back
    // into the forest.
    EXPECT_EQ(CTreeObjectsLoader::RestoreAll(), 3);
    EXPECT_EQ(Placed(), 3);
    for (std::size_t i = 0; i < 3; ++i) {
        const CTreeInstance* t = loader.GetTree(i)->GetTreeInstance();
        ASSERT_NE(t, nullptr);
        EXPECT_FLOAT_EQ(t->GetPosition()[0], expected[i].x);
        EXPECT_FLOAT_EQ(t->GetPosition()[2], -expected[i].z);
        EXPECT_EQ(t->GetRotation(), rotations[i]);
    }
    EXPECT_EQ(loader.Restore(), 0) << "trees in the forest stay as they are";
    ASSERT_NE(loader.GetMaster(90), nullptr);
    EXPECT_EQ(loader.GetMaster(90)->GetModelName(), kModel90);
    EXPECT_EQ(loader.GetMaster(90)->GetTextureFolder(), "RTS\\Textures\\Trees\\Humid\\");
    // The number 17 appears in the file only on a unit line, so no tree master was made for it.
    EXPECT_EQ(loader.GetMaster(17), nullptr);
    loader.Release();
    EXPECT_EQ(Placed(), 0);
}

TEST(TreeObjectsFile, LinesOldFormatAndErrors) {
    // The first line gives the number of lines to read. Each one that is unreadable or absent
    // counts as an error: a count of 5 with one line present yields one tree and four errors. A
    // negative count or an empty text yields neither trees nor errors.
    const struct {
        std::string text;
        std::size_t trees;
        int errors;
    } cases[] = {
        {"2\r\n1 2 5 10 1 3.5 20 0 0\r\n1 2 6 1 0 0 2 0.5 1\r\n", 2, 0},
        {"2\r\n1 2 5 10 20 0 0\r\n1 2 6 1 2 0.5 1\r\n", 2, 0},     // the old seven fields
        {"3\r\n1 2 5 10 1 3.5 20 0 0\r\ngarbage\r\n1 2 7 1 0 0 2 0 0\r\n", 2, 1},
        {"5\r\n1 2 5 10 1 3.5 20 0 0\r\n", 1, 4},                  // ends early
        {"1\r\n1 2 5 10 1 3.5 20 0 0\r\n1 2 6 1 0 0 2 0 0\r\n", 1, 0},  // lines after N are not read
        {"-3\r\n1 2 5 10 1 3.5 20 0 0\r\n", 0, 0},
        {"", 0, 0},
        {"2\n1 2 5 10 1 3.5 20 0 0\n1 2 6 1 0 0 2 0 0\n", 2, 0},  // LF alone reads as CR LF does
        {"2 \n1 2 5 10 1 3.5 20 0 0\n1 2 6 1 0 0 2 0 0\n", 2, 0},
        {"2\r\n1 2 5 nan 1 3.5 20 0 0\r\n1 2 6 1 0 inf 2 0 0\r\n", 0, 2},  // coordinates that are not finite
    };
    for (const auto& c : cases) {
        int errors = -1;
        const auto lines = CTreeObjectsLoader::ParseTreeLines(c.text.data(), c.text.size(), &errors);
        EXPECT_EQ(lines.size(), c.trees) << c.text;
        EXPECT_EQ(errors, c.errors) << c.text;
    }
    const std::string one = "1\r\n1 2 5 10 1 3.5 20 0.25 1\r\n";
    // The error pointer may be left out.
    const auto lines = CTreeObjectsLoader::ParseTreeLines(one.data(), one.size());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].model, 5);
    EXPECT_EQ(lines[0].x, 10.0f);
    EXPECT_EQ(lines[0].fixedHeight, 1);
    EXPECT_EQ(lines[0].y, 3.5f);
    EXPECT_EQ(lines[0].z, 20.0f);
    EXPECT_EQ(lines[0].heading, 0.25f);
    EXPECT_EQ(lines[0].snapToCell, 1);
    // The model number is padded with zeros to four digits.
    EXPECT_EQ(CTreeObjectsLoader::ModelPath("Snowy", 7), "RTS\\Models\\Trees\\Snowy\\tree0007.spt");
}
