// The wrapper's instances in the current scene and with skeletons of their own: registration once
// with its list and argument, removal, deletion of a registered instance, and the release-and-reload
// cycle bringing back the scene list, the animation and the skeleton's height. A scene that records
// what it is asked stands in for the real ones.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../Comun/DataFileTestSupport.h"
#include "Engine/Render/ResourceManager.h"
#include "Comun/DataFile.h"
#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Engine/Scene/AnimationLibrary.h"
#include "Engine/Scene/ModelLoader.h"
#include "Engine/Scene/ObjectFactory.h"
#include "Engine/Scene/ResourceWrapper.h"
#include "Engine/Scene/SceneManager.h"
#include "ModelTestSupport.h"
#include "SkeletonTestSupport.h"

using namespace modeltest;

namespace {

// One entry per call, in the order the scene was called. For an add, list and argument hold the
// two numbers passed after the object; a remove carries no second number, so its argument is
// stored as 0. The object pointer is there to be compared by address: the instance behind it may
// already be deleted when a test reads the entry.
struct SceneCall {
    std::string what;
    CDynamicObject* object;
    int list;
    int argument;
};

// Overrides the two calls through which objects enter and leave a scene and passes neither on to
// the base class, so no object reaches the base scene's own bookkeeping. Both answer true, which
// means these tests exercise the wrapper with a scene that accepts every request.
class CRecordingScene : public korvex::ISceneManager {
public:
    CRecordingScene() : ISceneManager(150.0f, 2800.0f, 250.0f, 250.0f, 2120.0f) {}
    bool AddObject(CDynamicObject* object, int kind, int extra) override {
        calls.push_back({"add", object, kind, extra});
        return true;
    }
    bool RemoveObject(CDynamicObject* object, int kind) override {
        calls.push_back({"remove", object, kind, 0});
        return true;
    }
    std::vector<SceneCall> calls;
};

// Three frames in which the root stands still.
std::unique_ptr<CAnimation> Still(int frames) {
    auto animation = std::make_unique<CAnimation>();
    animation->SetVersion(411);
    animation->SetFrameCount(frames);
    AnimationTrack root;
    // Both flags are set because every key below supplies both a rotation and a position.
    root.flags = ANIMCHANNEL_ROTATION | ANIMCHANNEL_POSITION;
    // One key per frame, numbered from 0 to frames - 1, so the keys agree with the frame count set
    // above: Still(4) writes keys 0, 1, 2 and 3.
    for (std::uint16_t f = 0; f < frames; ++f) {
        const _TQUATERNION q;
        const vector3<float> p{0.0f, 0.0f, 0.0f};
        root.AddKey(f, &q, &p);
    }
    // The track is moved into the animation, so root must not be used after this line.
    animation->BoneTracks().push_back(std::move(root));
    return animation;
}

// Turns a single object into the contents of a model file, so that a test can write it to disk and
// have the wrapper load it through the ordinary reader.
std::string Bytes(const CDynamicObject& object) {
    CModelWriter writer(411);
    writer.AddObject(object);
    return writer.GetBytes();
}

}  // namespace

class ResourceWrapperSceneTest : public datatest::DataFileFixture {
protected:
    // The model files are written first, then the system is started with the resource manager, the
    // scene and the object factory, and the animation library is filled last, once the system is
    // up. The three objects are handed over as raw pointers and the fixture never deletes them
    // itself; their end belongs to ReleaseKorvexSystem in TearDown.
    void SetUp() override {
        datatest::DataFileFixture::SetUp();
        Write("Models/mesh.e3d", Bytes(*MeshObject("crate", 411, 1, 3)));
        Write("Models/soldier.e3d", Bytes(*skeltest::MakeSkeleton(skeltest::Star(4))));
        auto* resources = new CResourceManager();
        resources->SetModelReader(std::make_unique<CSceneModelReader>());
        // Kept under its own type because the tests read the recorded calls, which the general
        // scene interface does not offer. The fixture does not own it, so the pointer must not be
        // used after TearDown has released the system.
        m_scene = new CRecordingScene();
        InitKorvexSystem(resources, m_scene, new CObjectFactory());
        // Set 2 gets animations 5 and 6 with different lengths. The skeleton tests attach set 2
        // and then play one of these indexes, so changing the numbers here means changing them
        // there.
        GetAnimationLibrary()->SetAnimation(2, 5, Still(4));
        GetAnimationLibrary()->SetAnimation(2, 6, Still(6));
    }
    // Undoes the setup in reverse. The wrapper is destroyed while the scene and the resource
    // manager still exist, because deleting a registered instance calls the scene.
    void TearDown() override {
        m_wrapper.reset();
        ReleaseKorvexSystem();
        datatest::DataFileFixture::TearDown();
    }

    // Built together with the fixture object, before SetUp runs, so the wrapper's constructor must
    // work with no system started. GoogleTest makes a new fixture for each test, which gives each
    // one empty tables.
    std::unique_ptr<CResourceWrapper> m_wrapper = std::make_unique<CResourceWrapper>();
    CRecordingScene* m_scene = nullptr;
};

// Four requests lead to two calls: the first add goes through with list 1 and argument 7, the
// second is dropped because the instance is already in, the first removal goes through with list
// 0, and the second is dropped because the instance is already out.
TEST_F(ResourceWrapperSceneTest, AnInstanceIsRegisteredOnceAndTakenOutWithTheListGiven) {
    CResourceWrapper& w = *m_wrapper;
    const int a = w.LoadObject("Models/mesh.e3d", nullptr, 0);
    // LoadObject gives a negative index when it fails, so the test stops here before using it.
    ASSERT_GE(a, 0);
    CDynamicObject* object = w.GetObject(a);
    EXPECT_FALSE(w.IsInScene(a));
    w.AddToScene(a, 1, 7);
    w.AddToScene(a, 0, 3);  // already there: nothing
    EXPECT_TRUE(w.IsInScene(a));
    w.RemoveFromScene(a, 0);
    w.RemoveFromScene(a, 1);  // no longer there: nothing
    EXPECT_FALSE(w.IsInScene(a));
    // An ASSERT, because the lines below index the first two entries and a shorter list would be
    // read past its end.
    ASSERT_EQ(m_scene->calls.size(), 2u);
    EXPECT_EQ(m_scene->calls[0].what, "add");
    EXPECT_EQ(m_scene->calls[0].object, object);
    EXPECT_EQ(m_scene->calls[0].list, 1);
    EXPECT_EQ(m_scene->calls[0].argument, 7);
    EXPECT_EQ(m_scene->calls[1].what, "remove");
    EXPECT_EQ(m_scene->calls[1].list, 0) << "the list the caller names, not the one recorded";

    // Indexes outside the table change nothing.
    for (int bad : {-1, 8000, 123456}) {
        // The object table has 8000 slots, so 8000 is the first index past its end, -1 lies just
        // before its start and 123456 is far outside.
        w.AddToScene(bad, 1, 1);
        w.RemoveFromScene(bad, 1);
        EXPECT_FALSE(w.IsInScene(bad));
        EXPECT_EQ(w.GetSkeleton(bad), nullptr);
    }
    // The loop made six more requests and the count is still 2, so none of them reached the scene.
    EXPECT_EQ(m_scene->calls.size(), 2u);
}

// DeleteObject takes no list number, so the wrapper has to use the one it recorded in AddToScene:
// the instance is added with list 3 and the removal must name list 3. RemoveFromScene differs in
// this, as it passes on the number its caller gives.
TEST_F(ResourceWrapperSceneTest, DeletingARegisteredInstanceTakesItOutOfTheSceneFirst) {
    CResourceWrapper& w = *m_wrapper;
    const int a = w.LoadObject("Models/mesh.e3d", nullptr, 0);
    const int b = w.LoadObject("Models/mesh.e3d", nullptr, 0);
    CDynamicObject* object = w.GetObject(a);
    w.AddToScene(a, 3, 0);
    EXPECT_TRUE(w.DeleteObject(a));
    EXPECT_TRUE(w.DeleteObject(b));  // never registered: no call
    ASSERT_EQ(m_scene->calls.size(), 2u);
    EXPECT_EQ(m_scene->calls[1].what, "remove");
    // Only the address is compared; the object itself was deleted with its instance.
    EXPECT_EQ(m_scene->calls[1].object, object);
    EXPECT_EQ(m_scene->calls[1].list, 3);
    // The slot handed out again starts outside the scene.
    const int c = w.LoadObject("Models/mesh.e3d", nullptr, 0);
    // Slot a is free again and is the lowest one. If deletion left its registration mark behind,
    // the new instance would claim to be in the scene and a later AddToScene for it would be
    // dropped.
    EXPECT_EQ(c, a);
    EXPECT_FALSE(w.IsInScene(c));
}

TEST_F(ResourceWrapperSceneTest, AttachSkeletonGivesTheInstanceItsOwnBonesAndTheSet) {
    CResourceWrapper& w = *m_wrapper;
    const int a = w.LoadObject("Models/soldier.e3d", nullptr, 0);
    const int b = w.LoadObject("Models/soldier.e3d", nullptr, 0);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    EXPECT_EQ(w.GetSkeleton(a), nullptr) << "no skeleton before AttachSkeleton";
    // The return value is the set number passed in, not a sign of success; the mesh case further
    // down gets its number back too. Callers learn whether there is a skeleton from GetSkeleton.
    EXPECT_EQ(w.AttachSkeleton(a, 2), 2);
    EXPECT_EQ(w.AttachSkeleton(b, 2), 2);
    CSkeleton* first = w.GetSkeleton(a);
    CSkeleton* second = w.GetSkeleton(b);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The skeleton is not a second object beside the instance: it is the instance's own object,
    // seen through its derived type.
    EXPECT_EQ(static_cast<CDynamicObject*>(first), w.GetObject(a));
    EXPECT_EQ(first->GetAnimationSet(), 2);
    EXPECT_EQ(first->GetBoneCount(), 4);
    // Checked first because the next line expects two different pointers, and a missing bone in
    // the first skeleton would pass that comparison against a real one in the second.
    ASSERT_NE(first->GetBone("Bone 2"), nullptr);
    EXPECT_NE(first->GetBone("Bone 2"), second->GetBone("Bone 2")) << "each instance poses its own bones";
    // Index 5 is looked up in set 2, which the fixture filled. The second skeleton has the same
    // set but its own playing state, so its bone 0 still answers -1, meaning no animation.
    EXPECT_TRUE(first->PlayAnimation(5, 0, 25.0f));
    EXPECT_EQ(second->GetBoneAnimation(0), -1) << "the other instance plays nothing";

    // A mesh instance is no skeleton: it gets none, and the answer is still the set.
    const int mesh = w.LoadObject("Models/mesh.e3d", nullptr, 0);
    EXPECT_EQ(w.AttachSkeleton(mesh, 4), 4);
    EXPECT_EQ(w.GetSkeleton(mesh), nullptr);
    EXPECT_EQ(datatest::CountOf(LogText(), "no es un esqueleto"), 1);
}

// The instance is given a set, a scene list, a playing animation, a height and a placement, then
// released and reloaded. ReLoad builds a new object, so everything checked afterwards must come
// from what ReleaseResources saved before deleting the old one.
TEST_F(ResourceWrapperSceneTest, ReloadPutsSkeletonsBackInTheirListPlayingWhatTheyPlayed) {
    CResourceWrapper& w = *m_wrapper;
    const int a = w.LoadObject("Models/soldier.e3d", nullptr, 0);
    const int still = w.LoadObject("Models/mesh.e3d", nullptr, 0);
    ASSERT_GE(a, 0);
    ASSERT_GE(still, 0);
    w.AttachSkeleton(a, 2);
    w.AddToScene(a, 1, 1);
    CSkeleton* skeleton = w.GetSkeleton(a);
    ASSERT_TRUE(skeleton->PlayAnimation(6, 0, 25.0f));
    skeleton->SetHeightOffset(0.75f);
    skeleton->SetPosition({4.0f, 5.0f, 6.0f});
    skeleton->SetScale({0.064f, 0.064f, 0.064f});
    // Kept to be compared with the recorded removal. Neither it nor skeleton may be dereferenced
    // once ReleaseResources has run.
    CDynamicObject* before = w.GetObject(a);

    w.ReleaseResources();
    EXPECT_EQ(w.GetObject(a), nullptr);
    EXPECT_EQ(w.GetSkeleton(a), nullptr);
    // The scene has been told to drop the object, yet the wrapper keeps its mark and the list and
    // argument. ReLoad needs them to know which instances to add again and how.
    EXPECT_TRUE(w.IsInScene(a)) << "still counted in the scene while released";
    ASSERT_EQ(m_scene->calls.size(), 2u);
    EXPECT_EQ(m_scene->calls[1].what, "remove");
    EXPECT_EQ(m_scene->calls[1].object, before);
    EXPECT_EQ(m_scene->calls[1].list, 1);

    w.ReLoad();
    CSkeleton* again = w.GetSkeleton(a);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetAnimationSet(), 2);
    EXPECT_EQ(again->GetBoneAnimation(0), 6);
    EXPECT_FLOAT_EQ(again->GetHeightOffset(), 0.75f);
    EXPECT_FLOAT_EQ(again->GetAffineParts().t.x, 4.0f);
    EXPECT_FLOAT_EQ(again->GetAffineParts().t.z, 6.0f);
    EXPECT_FLOAT_EQ(again->GetAffineParts().k.y, 0.064f);
    // Add, remove, add. The mesh instance was rebuilt as well, but it was never registered and so
    // causes no call.
    ASSERT_EQ(m_scene->calls.size(), 3u) << "only the registered instance goes back";
    EXPECT_EQ(m_scene->calls[2].what, "add");
    EXPECT_EQ(m_scene->calls[2].object, static_cast<CDynamicObject*>(again));
    EXPECT_EQ(m_scene->calls[2].list, 1);
    EXPECT_EQ(m_scene->calls[2].argument, 1);
    EXPECT_NE(w.GetObject(still), nullptr);
    EXPECT_EQ(w.GetSkeleton(still), nullptr);
}

TEST_F(ResourceWrapperSceneTest, LeakReportAndTextureReloadFailuresGoToTheDebuggerOutput) {
    CResourceWrapper& w = *m_wrapper;
    ASSERT_GE(w.LoadObject("Models/mesh.e3d", nullptr, 0), 0);
    // The capture must start before ReportLeaks, since what was written to stderr earlier is not
    // part of it; GetCapturedStderr also ends the capture. One instance is left loaded on purpose,
    // which gives one line for the instance and one for its master.
    testing::internal::CaptureStderr();
    w.ReportLeaks();
    const std::string debugger = testing::internal::GetCapturedStderr();
    EXPECT_EQ(datatest::CountOf(debugger, " Resource Wrapper Error - Remaining m_objectsVector elements:Models/mesh.e3d \n"), 1);
    EXPECT_EQ(datatest::CountOf(debugger, " Resource Wrapper Error - Remaining m_mastersVector elements:Models/mesh.e3d \n"), 1);
    EXPECT_EQ(datatest::CountOf(debugger, "m_texturesVector"), 0);
    // The log has the paths and the sizes, not the debugger texts.
    EXPECT_EQ(datatest::CountOf(LogText(), "Resource Wrapper Error"), 0);
}

namespace {

// Reads nothing from disk: every read makes a node named after the path and notes the model pack
// open and the data pack selected at that moment.
class CRecordingReader final : public IModelReader {
public:
    // Notes the state of both packs at the moment of the read, with -1 for one that is not open: a
    // loose file gives "read loose.e3d model -1 data -1". The result list is the same one for
    // every read and is refilled each time, so a caller must take its object out before the next
    // read.
    ResultList* LoadModel(const char* path, const char* /*folder*/) override {
        const CDataFile& data = CTexture::GetDataFile();
        lines.push_back(std::string("read ") + path + " model " + std::to_string(m_open) + " data " +
                        std::to_string(data.IsOpen() ? data.GetSlot() : -1));
        m_results.clear();
        auto* object = new CDynamicObject();
        object->SetName(path);
        m_results.push_back(object);
        return &m_results;
    }
    // This and the next method go through LoadModel, so a read leaves the same kind of line
    // whichever of the three entry points is used.
    ResultList* LoadModelFile(const char* path, const char* folder) override { return LoadModel(path, folder); }
    ResultList* LoadModelFromPack(const char* path, const char* folder) override { return LoadModel(path, folder); }
    ResultList* LoadModelInto(const char*, CDynamicObject*, const char*) override { return nullptr; }
    // Any slot opens successfully and only its number is kept. The model packs therefore need no
    // files on disk, while the data packs, which the real data file opens, are written by the
    // test.
    bool OpenModelPack(int slot) override {
        m_open = slot;
        return true;
    }
    void CloseModelPack() override { m_open = -1; }
    bool IsModelPackOpen() const override { return m_open >= 0; }
    ResultList& GetResultList() override { return m_results; }
    bool LoadSkybox(const char*, const char*) override { return false; }
    void ReleaseSkybox() override {}
    CDynamicObject* GetSkybox() const override { return nullptr; }

    std::vector<std::string> lines;

private:
    ResultList m_results;
    int m_open = -1;
};

}  // namespace

// The order is judged by the lines the reader records during ReLoad. Each master must be read with
// the data pack that was selected when it was first loaded, together with the model pack that
// belongs to it, although the loading order was different.
TEST_F(ResourceWrapperSceneTest, ReloadReadsMastersPackByPackBuildingsNationsInterfaceThenTheRest) {
    auto reader = std::make_unique<CRecordingReader>();
    // Taken before the move, because the resource manager owns the reader from then on. It stays
    // usable as long as that reader is installed.
    CRecordingReader* recording = reader.get();
    GetResourceManager()->SetModelReader(std::move(reader));
    CDataFileManager* files = CDataFileManager::GetInstancePtr();
    // Packs are left unused while only loose files are allowed. The manager is a single shared
    // object, so the setting is put back at the end of the test.
    files->SetLooseFilesOnly(false);
    const int nation = 3;
    const int nationPack = CDataFileManager::GetNationTexturePackIndex(nation);
    for (int slot : {36, 37, nationPack}) {
        std::string name = files->GetPackName(slot);
        // Keeps the part after the last separator: "Dir\\name.dat" becomes "name.dat". With no
        // separator, find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is kept.
        name = name.substr(name.find_last_of("\\/") + 1);
        ASSERT_FALSE(name.empty()) << slot;
        WriteDat(name, {{"PAD.BIN", "p"}});
    }
    // Path lookups are cached, and the pack files have only just appeared; old answers must go
    // before the packs are selected.
    ClearLoosePathCache();
    CDataFile& data = CTexture::GetDataFile();
    CResourceWrapper& w = *m_wrapper;
    // Loaded in an order unlike the reload's, each with its pack selected.
    std::vector<int> instances;
    for (const auto& [path, slot] : std::vector<std::pair<const char*, int>>{
             {"interface.e3d", 36}, {"loose.e3d", -1}, {"soldier.e3d", nationPack}, {"building.e3d", 37}}) {
        SCOPED_TRACE(path);
        if (slot >= 0) {
            ASSERT_TRUE(data.SelectPack(slot, 1)) << slot << " " << files->GetPackName(slot) << "\n" << LogText();
        }
        instances.push_back(w.LoadObject(path, nullptr, 0));
        ASSERT_GE(instances.back(), 0);
        // Closed after each load, so that the next path, above all the loose one, is not taken to
        // belong to the previous pack.
        data.CloseIfOpen();
    }
    ASSERT_TRUE(data.SelectPack(36, 1));  // the caller's selection survives the reload
    w.ReleaseResources();
    // Drops the four lines of the first loads, leaving only what ReLoad reads.
    recording->lines.clear();
    w.ReLoad();
    EXPECT_TRUE(data.IsOpen());
    EXPECT_EQ(data.GetSlot(), 36);
    data.CloseIfOpen();
    const std::vector<std::string> expected = {
        "read building.e3d model 35 data 37",
        "read soldier.e3d model " + std::to_string(CDataFileManager::GetUnitAuxPackIndex(nation)) + " data " +
            std::to_string(nationPack),
        "read interface.e3d model 33 data 36",
        "read loose.e3d model -1 data -1",
    };
    EXPECT_EQ(recording->lines, expected);
    for (int instance : instances) EXPECT_NE(w.GetObject(instance), nullptr);
    files->SetLooseFilesOnly(true);
}
