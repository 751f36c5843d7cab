// The wrapper's masters and instances over models read through the resource manager: sharing,
// counting, freeing with the last instance, slot reuse, and the release-and-reload cycle.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../Comun/DataFileTestSupport.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Scene/ModelLoader.h"
#include "Engine/Scene/ObjectFactory.h"
#include "Engine/Scene/ResourceWrapper.h"
#include "Engine/Scene/SceneManager.h"
#include "ModelTestSupport.h"

using namespace modeltest;

namespace {

// Writes two objects on purpose. The wrapper builds its instances from the last object of a file,
// so the mesh named lastName is what GetObject shows and the tree before it must not appear.
std::string ModelBytes(const char* lastName, int seed) {
    CModelWriter writer(411);
    writer.AddObject(*Tree(411));
    writer.AddObject(*MeshObject(lastName, 411, 2, seed));
    return writer.GetBytes();
}

// The bytes of one object as a file of its own.
std::string Single(const CDynamicObject& object) {
    // Written out this way, two objects can be compared whole, byte for byte, without listing
    // their fields.
    CModelWriter writer(411);
    writer.AddObject(object);
    return writer.GetBytes();
}

}  // namespace

// Offers two models with different contents, a.e3d ending in "alpha" and b.e3d ending in "beta",
// read by the real model reader. The wrapper is destroyed before the system, while the managers
// its objects depend on still exist.
class ResourceWrapperTest : public datatest::DataFileFixture {
protected:
    void SetUp() override {
        datatest::DataFileFixture::SetUp();
        Write("Models/a.e3d", ModelBytes("alpha", 1));
        Write("Models/b.e3d", ModelBytes("beta", 2));
        auto* resources = new CResourceManager();
        resources->SetModelReader(std::make_unique<CSceneModelReader>());
        InitKorvexSystem(resources, new korvex::ISceneManager(150.0f, 2800.0f, 250.0f, 250.0f, 2120.0f), new CObjectFactory());
    }
    void TearDown() override {
        m_wrapper.reset();
        ReleaseKorvexSystem();
        datatest::DataFileFixture::TearDown();
    }

    std::unique_ptr<CResourceWrapper> m_wrapper = std::make_unique<CResourceWrapper>();
};

TEST_F(ResourceWrapperTest, OnePathOneMasterAndTheLastInstanceFreesIt) {
    CResourceWrapper& w = *m_wrapper;
    const int first = w.LoadObject("Models/a.e3d", "Textures\\", 0);
    // The folder and the last argument differ from the first call, yet the same master is used:
    // the path alone decides which master an instance belongs to.
    const int second = w.LoadObject("Models/a.e3d", "Other\\", 3);
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    EXPECT_NE(first, second);
    const int master = w.GetMasterOf(first);
    EXPECT_EQ(w.GetMasterOf(second), master);
    EXPECT_EQ(w.GetInstanceCount(master), 2);
    ASSERT_NE(w.GetObject(first), nullptr);
    EXPECT_NE(w.GetObject(first), w.GetObject(second));
    EXPECT_EQ(w.GetObject(first)->GetName(), "alpha");
    // An instance is a whole copy of the last object of the file, placed at the origin.
    auto expected = MeshObject("alpha", 411, 2, 1);
    // The wrapper sets a new instance at the origin, so the expected object is moved there before
    // the bytes are compared.
    expected->SetPosition({0.0f, 0.0f, 0.0f});
    EXPECT_EQ(Single(*w.GetObject(second)), Single(*expected));

    EXPECT_TRUE(w.DeleteObject(first));
    // The slot is already empty, so the answer is false and the master's count is not lowered
    // again: it went from 2 to 1 and stays at 1.
    EXPECT_FALSE(w.DeleteObject(first));
    EXPECT_EQ(w.GetInstanceCount(master), 1);
    int found = -1;
    EXPECT_TRUE(w.FindMaster("Models/a.e3d", found));
    EXPECT_TRUE(w.DeleteObject(second));
    EXPECT_FALSE(w.FindMaster("Models/a.e3d", found));

    // The file is read again once its master is gone.
    Write("Models/a.e3d", ModelBytes("again", 5));
    // The new name shows that the file was read again. A master kept beyond its last instance
    // would still give "alpha".
    const int third = w.LoadObject("Models/a.e3d", nullptr, 0);
    ASSERT_GE(third, 0);
    EXPECT_EQ(w.GetObject(third)->GetName(), "again");
}

TEST_F(ResourceWrapperTest, FreedSlotsAreReusedLowestFirstAndBadIndexesRefused) {
    CResourceWrapper& w = *m_wrapper;
    const int a = w.LoadObject("Models/a.e3d", nullptr, 0);
    const int b = w.LoadObject("Models/b.e3d", nullptr, 0);
    const int c = w.LoadObject("Models/a.e3d", nullptr, 0);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(c, 2);
    // This was the only instance of b.e3d, so its master goes too. Deleting a leaves the master of
    // a.e3d alive through c.
    EXPECT_TRUE(w.DeleteObject(b));
    EXPECT_TRUE(w.DeleteObject(a));
    EXPECT_EQ(w.LoadObject("Models/b.e3d", nullptr, 0), 0);
    // 8000 is the first index past the object table and 1 is a valid index whose slot was emptied
    // above; both must be refused in the same way.
    for (int index : {-1, 8000, 100000, 1}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(w.GetObject(index), nullptr);
        EXPECT_FALSE(w.DeleteObject(index));
    }
    // ReleaseMaster returns nothing to check. The point is that indexes outside the master table
    // are ignored and the test goes on.
    w.ReleaseMaster(-5);
    w.ReleaseMaster(5000);
    EXPECT_EQ(w.CreateInstance(-1), -1);
    // With 1000 masters, 999 is the last valid index, but nothing is stored there, so there is
    // nothing to copy.
    EXPECT_EQ(w.CreateInstance(999), -1);
}

TEST_F(ResourceWrapperTest, MissingModelIsLoggedAndStoresNothing) {
    EXPECT_EQ(m_wrapper->LoadObject("Models/missing.e3d", nullptr, 0), -1);
    int found = -1;
    // A failed load must leave no master behind, or a later load of the same path would find an
    // entry with no model.
    EXPECT_FALSE(m_wrapper->FindMaster("Models/missing.e3d", found));
    EXPECT_EQ(datatest::CountOf(LogText(), "Error Loading File: Models/missing.e3d"), 1);
}

// Placement, rotation, scale and visibility are all changed from the values of a fresh instance,
// so an object rebuilt without the saved state would fail the checks. The second model's file is
// removed between release and reload to make one master fail while the other succeeds.
TEST_F(ResourceWrapperTest, ReloadRebuildsInstancesWhereTheyStoodAndSkipsMastersThatFail) {
    CResourceWrapper& w = *m_wrapper;
    const int a = w.LoadObject("Models/a.e3d", nullptr, 0);
    const int b = w.LoadObject("Models/b.e3d", nullptr, 0);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    CDynamicObject* object = w.GetObject(a);
    object->SetPosition({5.0f, -2.0f, 7.5f});
    _TQUATERNION q;
    q.FromAxisAngle({0.0f, 1.0f, 0.0f}, 0.75f);
    object->SetRotation(q);
    object->SetScale({2.0f, 3.0f, 4.0f});
    object->SetVisible(false);
    // A copy, not a reference: ReleaseResources deletes the object these parts belong to.
    const T_AffineParts saved = object->GetAffineParts();

    w.ReleaseResources();
    EXPECT_TRUE(w.IsReleased());
    EXPECT_EQ(w.GetObject(a), nullptr);
    EXPECT_EQ(w.GetObject(b), nullptr);

    std::filesystem::remove(Path("Models/b.e3d"));
    w.ReLoad();
    EXPECT_FALSE(w.IsReleased());
    CDynamicObject* again = w.GetObject(a);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetName(), "alpha");
    EXPECT_EQ(again->GetAffineParts().t.x, saved.t.x);
    EXPECT_EQ(again->GetAffineParts().t.y, saved.t.y);
    EXPECT_EQ(again->GetAffineParts().t.z, saved.t.z);
    EXPECT_EQ(again->GetAffineParts().k.y, saved.k.y);
    EXPECT_FLOAT_EQ(again->GetAffineParts().q.w, saved.q.w);
    EXPECT_FALSE(again->IsVisibleFlag());
    // The master that could not be read again leaves its instance empty, with its index kept.
    EXPECT_EQ(w.GetObject(b), nullptr);
    EXPECT_EQ(datatest::CountOf(LogText(), "No se pudo recargar Models/b.e3d"), 1);
    // The instance has no object but still occupies its index, so it can be deleted once. That
    // differs from a free slot, where DeleteObject answers false.
    EXPECT_TRUE(w.DeleteObject(b));
}

TEST_F(ResourceWrapperTest, LeakReportListsWhatRemainsAndTheTableSizes) {
    m_wrapper->ReportLeaks();
    std::string log = LogText();
    // The report is framed by two rules of 118 dashes, printed even when nothing remains.
    EXPECT_EQ(datatest::CountOf(log, std::string(118, '-')), 2);
    EXPECT_EQ(datatest::CountOf(log, "Tamaño del array de objetos del resourcewrapper 8000"), 1);
    EXPECT_EQ(datatest::CountOf(log, "Tamaño del array de masters del resourcewrapper 1000"), 1);
    EXPECT_EQ(datatest::CountOf(log, "Tamaño del array de m_texturesVector del resourcewrapper 2000"), 1);
    ASSERT_GE(m_wrapper->LoadObject("Models/b.e3d", nullptr, 0), 0);
    // Loading may already have put the path in the log, so the test measures the increase and not
    // the total.
    const int before = datatest::CountOf(LogText(), "Models/b.e3d");
    m_wrapper->ReportLeaks();
    // One line for the instance, one for its master.
    EXPECT_EQ(datatest::CountOf(LogText(), "Models/b.e3d"), before + 2);
}

// Only the master indexes are compared, not the object names. On a file system that ignores case
// the second Write replaces the first file, and the two paths must still count as different.
TEST_F(ResourceWrapperTest, PathsThatDifferOnlyInCaseMakeTwoMasters) {
    Write("Models/CASE.e3d", ModelBytes("upper", 1));
    Write("Models/case.e3d", ModelBytes("lower", 2));
    const int upper = m_wrapper->LoadObject("Models/CASE.e3d", nullptr, 0);
    const int lower = m_wrapper->LoadObject("Models/case.e3d", nullptr, 0);
    ASSERT_GE(upper, 0);
    ASSERT_GE(lower, 0);
    EXPECT_NE(m_wrapper->GetMasterOf(upper), m_wrapper->GetMasterOf(lower));
    EXPECT_EQ(m_wrapper->GetInstanceCount(m_wrapper->GetMasterOf(upper)), 1);
}

TEST_F(ResourceWrapperTest, InstancesAreCopiedThroughTheFactoryAndShareTheMastersMeshes) {
    // Counts the requests and lets the real factory answer them, so the instances made are
    // ordinary ones.
    struct Counting : CObjectFactory {
        std::unique_ptr<CDynamicObject> CreateObject(std::uint32_t classCode) override {
            ++calls;
            return CObjectFactory::CreateObject(classCode);
        }
        int calls = 0;
    };
    auto factory = std::make_unique<Counting>();
    Counting* counting = factory.get();
    SetGameObjectFactory(std::move(factory));
    CResourceWrapper& w = *m_wrapper;
    const int a = w.LoadObject("Models/a.e3d", nullptr, 0);
    const int b = w.LoadObject("Models/a.e3d", nullptr, 0);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    // Two calls for two instances also means that reading the master's model did not go through
    // this factory.
    EXPECT_EQ(counting->calls, 2) << "one object per instance: the model's last object has no children";
    auto* first = dynamic_cast<CDynamicMeshObject*>(w.GetObject(a));
    auto* second = dynamic_cast<CDynamicMeshObject*>(w.GetObject(b));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(first->GetMeshCount(), 2u);
    // The mesh pointers are equal, so the geometry is shared, while the nodes differ, so that each
    // instance can be placed on its own.
    EXPECT_EQ(first->GetMesh(0), second->GetMesh(0));
    EXPECT_EQ(first->GetMesh(1), second->GetMesh(1));
    EXPECT_NE(first->GetNode(), second->GetNode());
    // The meshes outlive the master's object only as long as an instance holds them.
    const int meshes = C_Mesh::GetLiveCount();
    EXPECT_TRUE(w.DeleteObject(a));
    EXPECT_EQ(C_Mesh::GetLiveCount(), meshes);
    EXPECT_TRUE(w.DeleteObject(b));
    EXPECT_EQ(C_Mesh::GetLiveCount(), meshes - 2);
}

// Covers a failed reload followed by a successful one. In between, the master has no model but
// keeps its path, index and count of 2, and the instances keep their indexes, which is what allows
// the next cycle to restore them.
TEST_F(ResourceWrapperTest, AMasterThatFailsToReloadCopiesNothingAndIsReadAgainNextTime) {
    CResourceWrapper& w = *m_wrapper;
    const int a = w.LoadObject("Models/a.e3d", nullptr, 0);
    const int b1 = w.LoadObject("Models/b.e3d", nullptr, 0);
    const int b2 = w.LoadObject("Models/b.e3d", nullptr, 0);
    ASSERT_GE(a, 0);
    ASSERT_GE(b1, 0);
    ASSERT_GE(b2, 0);
    const int masterB = w.GetMasterOf(b1);
    // Moved so that its place can be recognised after the rebuild; it has to last through two
    // cycles.
    w.GetObject(b2)->SetPosition({3.0f, 4.0f, 5.0f});

    w.ReleaseResources();
    std::filesystem::remove(Path("Models/b.e3d"));
    w.ReLoad();
    ASSERT_NE(w.GetObject(a), nullptr);
    EXPECT_EQ(w.GetObject(b1), nullptr);
    EXPECT_EQ(w.GetObject(b2), nullptr);
    // Nothing is copied from the missing master, and its count and indexes stay.
    EXPECT_EQ(w.CreateInstance(masterB), -1);
    EXPECT_EQ(w.GetInstanceCount(masterB), 2);
    EXPECT_EQ(w.GetMasterOf(b2), masterB);

    // With the file back, the next cycle rebuilds both where they stood.
    Write("Models/b.e3d", ModelBytes("beta", 2));
    // At this release b2 has no object to read a placement from. The one saved by the first
    // release must be left as it was, so that y is still 4 after the reload.
    w.ReleaseResources();
    w.ReLoad();
    ASSERT_NE(w.GetObject(b1), nullptr);
    ASSERT_NE(w.GetObject(b2), nullptr);
    EXPECT_EQ(w.GetObject(b1)->GetName(), "beta");
    EXPECT_EQ(w.GetObject(b2)->GetAffineParts().t.y, 4.0f);
    EXPECT_EQ(w.GetInstanceCount(masterB), 2);

    // The last instance frees the master.
    EXPECT_TRUE(w.DeleteObject(b1));
    EXPECT_EQ(w.GetInstanceCount(masterB), 1);
    EXPECT_TRUE(w.DeleteObject(b2));
    int found = -1;
    EXPECT_FALSE(w.FindMaster("Models/b.e3d", found));
    EXPECT_TRUE(w.DeleteObject(a));
}
