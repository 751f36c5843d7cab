// The scene base on the recording device: its starting values, the camera stack, the light list,
// the base render and update, the bloom pass's calls and constants, the video over the screen and
// the shadow-map camera's matrices.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Comun/MatrixOps.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/EffectQueue.h"
#include "Engine/Render/ModelReader.h"
#include "Engine/Render/Program.h"
#include "Engine/Render/ShadowCamera.h"
#include "Engine/Render/Video.h"
#include "Engine/Scene/AnimControl.h"
#include "Engine/Scene/AnimationLibrary.h"
#include "Engine/Scene/DynamicObject.h"
#include "Engine/Scene/GlowSprite.h"
#include "Engine/Scene/Light.h"
#include "Engine/Scene/RenderEntry.h"
#include "Engine/Scene/Mesh.h"
#include "Engine/Scene/SceneManager.h"
#include "EngineRender/VideoTestSupport.h"
#include "AnimationTestSupport.h"
#include "LogCapture.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kNoCamera = "ISceneManager::Render(): No hay camara inicializada";

// A camera that tells when it is deleted and what its smoothing step was given.
struct TrackedCamera : C_Camera {
    // The base is built from the static vectors below because it is constructed before this
    // struct's own members; non-static ones would not exist yet. Both the flag and the log may be
    // null, in which case nothing is reported.
    explicit TrackedCamera(bool* deleted, std::vector<std::string>* log = nullptr, const char* name = "")
        : C_Camera(&kEye, &kTarget, &kUp, 1.0f, 1.0f, 100.0f), deleted(deleted), log(log), name(name) {}
    ~TrackedCamera() override {
        if (deleted) *deleted = true;
    }
    // Logs first and then does the real work, so the camera behaves normally while the order of
    // the calls can be checked.
    void Apply() override {
        if (log) log->push_back(std::string("apply ") + name);
        C_Camera::Apply();
    }
    // Replaces the base's step and only adds up the milliseconds, so a test can check the total
    // the scene passed on.
    void Tick(unsigned int elapsedMs) override { ticks += elapsedMs; }
    static inline const vector3<float> kEye{0.0f, 0.0f, 0.0f}, kTarget{0.0f, 0.0f, 10.0f}, kUp{0.0f, 1.0f, 0.0f};
    bool* deleted;
    std::vector<std::string>* log;
    const char* name;
    unsigned int ticks = 0;
};

// An object that writes its draws to a shared log.
struct LoggedObject : CDynamicObject {
    // Each draw becomes one line made of the name, the argument and "o" or "t" for the translucent
    // flag: Render(-1, false) on "first" gives "first -1 o". Objects that share a log show the
    // order they were drawn in.
    LoggedObject(std::vector<std::string>* log, const char* name) : log(log), name(name) {}
    bool Render(int argument, bool translucent) override {
        log->push_back(std::string(name) + " " + std::to_string(argument) + (translucent ? " t" : " o"));
        return true;
    }
    std::vector<std::string>* log;
    const char* name;
};

// A scene that hands the base render its objects.
struct ListScene : korvex::ISceneManager {
    // The base render asks for its objects through this hook, so filling objects is all a test
    // needs to do to have them drawn.
    void CollectRenderObjects(std::vector<CDynamicObject*>& list) override { list = objects; }
    std::vector<CDynamicObject*> objects;
};

// The video player the scene is given: remembers what it was asked.
struct FakePlayer : ISceneVideoPlayer {
    // Hands out the fixed handle 7, which IsPlaying recognises; the scene must therefore pass back
    // the very number it was given. Clearing playing imitates a video that has ended while its
    // handle is still held.
    int AddVideo(const char* fileName, CTexture* target, bool loop) override {
        added.push_back(fileName);
        lastTarget = target;
        lastLoop = loop;
        return 7;
    }
    bool IsPlaying(int index) const override { return playing && index == 7; }
    bool DeleteVideo(int index) override {
        deleted.push_back(index);
        return true;
    }
    std::vector<std::string> added;
    std::vector<int> deleted;
    CTexture* lastTarget = nullptr;
    bool lastLoop = false;
    bool playing = true;
};

// Makes a pointer that is distinct for each int but has no light behind it. It serves tests that
// compare addresses; calling anything on it, or using it with RemoveAllLights, which works through
// the light, is not allowed.
CLuzBase* FakeLight(int& slot) { return reinterpret_cast<CLuzBase*>(&slot); }

class SceneBaseTest : public videotest::VideoTest {
protected:
    void SetUp() override {
        VideoTest::SetUp();
        // Files are to be found loose under the test's own folder, so the bloom shader is copied
        // there from the source tree. The path cache is cleared afterwards because it may hold
        // answers from before the copy.
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        fs::create_directories(log.Dir() / "KorvexSys" / "Shaders");
        fs::copy_file(fs::path(ZRHAB_SOURCE_DIR) / "data" / "KorvexSys" / "Shaders" / "SimpleTextureBloom.pso",
                      log.Dir() / "KorvexSys" / "Shaders" / "SimpleTextureBloom.pso");
        ClearLoosePathCache();
    }
    void TearDown() override {
        // The players are local variables of the tests, so the global pointer must not outlast
        // them.
        SetSceneVideoPlayer(nullptr);
        VideoTest::TearDown();
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(false);
        ClearLoosePathCache();
    }
    // The device and the scene's bloom program on it.
    void OpenWithBloom(korvex::ISceneManager& scene) {
        // An ASSERT in a helper leaves the helper and not the calling test. If the device or the
        // program is missing, the failure is reported here and the test continues without them.
        ASSERT_TRUE(Create());
        TRefPtr<CPixelProgram> program = CPixelProgram::FindOrCreate("KorvexSys\\Shaders\\SimpleTextureBloom.pso");
        ASSERT_TRUE(program);
        scene.SetBloomProgram(program);
    }
    testsupport::LogCapture log;
    // Counts the calls of this name in the recorder's list; tests call Forget first to leave
    // earlier ones out.
    std::size_t Count(const char* name) const { return Rec()->CallLines(name).size(); }
    // Points at the four floats the recording device holds for pixel constant register r, so it
    // shows what was last set and not a snapshot.
    const float* PixelRegister(int r) const { return Rec()->State().pixelConstants[std::size_t(r)].data(); }
};

TEST_F(SceneBaseTest, StartsWithTheDocumentedValues) {
    korvex::ISceneManager scene;
    // The frame counter starts at 1, not 0, so one completed render makes it 2.
    EXPECT_EQ(scene.GetFrameCounter(), 1u);
    EXPECT_FALSE(scene.GetWireframe());
    EXPECT_TRUE(scene.GetHdrAllowed());
    EXPECT_FALSE(scene.GetHdrOverride());
    EXPECT_FLOAT_EQ(scene.GetBloomStrength(), 1.0f);
    EXPECT_FLOAT_EQ(scene.GetBloomParamA(), 0.0f);
    EXPECT_FLOAT_EQ(scene.GetBloomParamB(), 0.0f);
    EXPECT_EQ(scene.GetVideoHandle(), -1);
    EXPECT_FALSE(scene.IsBloomFrozen());
    EXPECT_NE(scene.GetEffectQueue(), nullptr);
    EXPECT_NE(scene.GetEffectKeeper(), nullptr);
    EXPECT_EQ(scene.GetCamera(), nullptr);
    // Null until something asks for a shadow matrix, which is when the scene makes this camera.
    EXPECT_EQ(scene.GetShadowMapCamera(), nullptr);
    EXPECT_FALSE(scene.GetHDRTarget());
    EXPECT_TRUE(scene.ReservedA());
    EXPECT_TRUE(scene.ReservedB());
}

TEST_F(SceneBaseTest, RenderWithoutACameraLogsEveryTimeAndCountsNoFrame) {
    korvex::ISceneManager scene;
    // The message is repeated on each call, not just the first, and the render stops before the
    // frame counter or the effect keeper is touched.
    for (int i = 0; i < 3; ++i) scene.Render(0);
    EXPECT_EQ(log.Count(kNoCamera), 3u) << log.Text();
    EXPECT_EQ(scene.GetFrameCounter(), 1u);
    EXPECT_EQ(scene.GetEffectKeeper()->GetRenderCount(), 0);
}

TEST_F(SceneBaseTest, CameraStackPushPopAndDelete) {
    bool aDeleted = false, bDeleted = false;
    std::vector<std::string> applies;
    korvex::ISceneManager scene;
    auto* a = new TrackedCamera(&aDeleted, &applies, "a");
    auto* b = new TrackedCamera(&bDeleted, &applies, "b");
    scene.PushCamera(a);
    scene.PushCamera(b);
    EXPECT_EQ(scene.GetCamera(), b);
    // Pushing applies the new camera at once, with no render needed.
    EXPECT_EQ(applies, (std::vector<std::string>{"apply a", "apply b"}));
    // PopCamera hands the camera back without deleting it, so the caller must; PopAndDeleteCamera
    // below does both.
    EXPECT_EQ(scene.PopCamera(), b);
    EXPECT_EQ(applies.back(), "apply a") << "the camera below is applied again";
    EXPECT_FALSE(bDeleted);
    delete b;
    EXPECT_TRUE(scene.PopAndDeleteCamera());
    EXPECT_TRUE(aDeleted);
    // With the stack empty, the two pops report it as false and as null.
    EXPECT_FALSE(scene.PopAndDeleteCamera());
    EXPECT_EQ(scene.PopCamera(), nullptr);
    EXPECT_EQ(scene.GetCamera(), nullptr);
}

// PushCamera passes ownership to the scene, SetCamera only lends. The lent camera is a local
// variable here, so a scene that deleted it would free memory that never came from the heap.
TEST_F(SceneBaseTest, DestructionDeletesOwnedCamerasButNotLentOnes) {
    bool ownedDeleted = false, lentDeleted = false;
    TrackedCamera lent(&lentDeleted);
    {
        korvex::ISceneManager scene;
        scene.PushCamera(new TrackedCamera(&ownedDeleted));
        scene.SetCamera(&lent);
        EXPECT_EQ(scene.GetCamera(), &lent);
        scene.SetCamera(nullptr);  // the lent camera goes back, the owned one is current again
        EXPECT_NE(scene.GetCamera(), nullptr);
        EXPECT_NE(scene.GetCamera(), &lent);
        scene.SetCamera(nullptr);  // an owned camera is not taken off this way
        EXPECT_NE(scene.GetCamera(), nullptr);
        // Lent again, so that the scene is destroyed with both kinds on its stack and must tell
        // them apart.
        scene.SetCamera(&lent);
    }
    EXPECT_TRUE(ownedDeleted);
    EXPECT_FALSE(lentDeleted);
    lent.deleted = nullptr;
}

TEST_F(SceneBaseTest, LightsAreKeptNewestFirstAndRemovedWithEveryEntry) {
    int l1 = 0, l2 = 0, l3 = 0;
    korvex::ISceneManager scene;
    EXPECT_FALSE(scene.AddLight(nullptr));
    EXPECT_TRUE(scene.GetLights().empty());
    EXPECT_TRUE(scene.AddLight(FakeLight(l1)));
    EXPECT_TRUE(scene.AddLight(FakeLight(l2)));
    EXPECT_TRUE(scene.AddLight(FakeLight(l1)));
    // This list accepts the same light twice, unlike the one behind GetLightList.
    EXPECT_EQ(scene.GetLights(), (std::list<CLuzBase*>{FakeLight(l1), FakeLight(l2), FakeLight(l1)}));
    EXPECT_TRUE(scene.HasLight(FakeLight(l2)));
    EXPECT_FALSE(scene.HasLight(FakeLight(l3)));
    // Removing a light that is not there still answers true; HasLight is the call that tells
    // whether it is held.
    EXPECT_TRUE(scene.RemoveLight(FakeLight(l3)));
    // One call takes out both entries of this light.
    EXPECT_TRUE(scene.RemoveLight(FakeLight(l1)));
    EXPECT_EQ(scene.GetLights(), (std::list<CLuzBase*>{FakeLight(l2)}));
}

TEST_F(SceneBaseTest, RemoveAllLightsEmptiesCurrentAndOtherScenes) {
    // Real lights: the current scene takes each out through the light itself.
    const vector3<float> white{1, 1, 1}, down{0, -1, 0};
    CLuzDir l1(white, white, down, 1.0f), l2(white, white, down, 1.0f);
    // Two scenes, because the removal takes a different path when the scene is the current one.
    // The top scene is current; the one below has to empty its lists although it is not.
    auto* below = new korvex::ISceneManager();
    auto* top = new korvex::ISceneManager();
    PushSceneManager(below);
    PushSceneManager(top);
    for (korvex::ISceneManager* scene : {below, top}) {
        scene->AddLight(&l1);
        scene->AddLight(&l2);
        scene->AddLight(&l1);
        // Each light was offered to both lists, and here the repeated one is kept once: three adds
        // leave two entries.
        EXPECT_EQ(scene->GetLightList().GetLights(), (std::vector<CLuzBase*>{&l1, &l2}));
    }
    top->RemoveAllLights();
    below->RemoveAllLights();
    for (korvex::ISceneManager* scene : {below, top}) {
        EXPECT_TRUE(scene->GetLights().empty());
        EXPECT_TRUE(scene->GetLightList().GetLights().empty());
    }
    PopSceneManager();
    PopSceneManager();
    EXPECT_EQ(GetSceneManager(), nullptr);
}

TEST_F(SceneBaseTest, TheSceneSystemsShaderEnvironmentGivesTheDevicesFirstLightAndTheCamera) {
    ASSERT_TRUE(Create());
    // There must be no shader environment before the scene system starts, so the one found
    // afterwards was installed by it.
    ASSERT_EQ(GetShaderEnvironment(), nullptr);
    InitSceneSystem(nullptr, new korvex::ISceneManager(), nullptr);
    const IShaderEnvironment* environment = GetShaderEnvironment();
    ASSERT_EQ(environment, GetSceneShaderEnvironment());
    T_ShaderLight light;
    // Filled with 9 so that the later check for 1, 2, 3 can only pass if the call wrote the
    // values.
    float position[3] = {9, 9, 9};
    EXPECT_FALSE(environment->GetFirstLight(light)) << "no light on the device";
    EXPECT_FALSE(environment->GetCameraPosition(position)) << "no camera";

    const vector3<float> diffuse{0.5f, 0.25f, 1.0f}, second{0.1f, 0.2f, 0.3f}, down{0, -1, 0};
    CLuzDir sun(diffuse, second, down, 0.75f);
    // Enabling puts the light on the device, which is where the environment looks for it; the
    // scene's light list plays no part here.
    ASSERT_TRUE(sun.Enable());
    ASSERT_TRUE(environment->GetFirstLight(light));
    T_ShaderLight expected;
    // The light fills its own description, and the environment must give the same one, so the test
    // does not repeat how the colours are worked out.
    sun.FillShaderLight(expected);
    EXPECT_EQ(std::vector<float>(light.a, light.a + 3), std::vector<float>(expected.a, expected.a + 3));
    EXPECT_EQ(std::vector<float>(light.c, light.c + 3), std::vector<float>(expected.c, expected.c + 3));
    EXPECT_EQ(light.scalar, 0.75f);
    sun.Disable();

    const vector3<float> eye{1, 2, 3}, target{0, 0, 0}, up{0, 1, 0};
    C_Camera camera(&eye, &target, &up, 1.2f, 0.1f, 100.0f);
    GetSceneManager()->SetCamera(&camera);
    ASSERT_TRUE(environment->GetCameraPosition(position));
    EXPECT_EQ(std::vector<float>(position, position + 3), (std::vector<float>{1, 2, 3}));
    // The camera is a local variable lent to the scene, so it is taken back before the scene
    // system is released.
    GetSceneManager()->SetCamera(nullptr);

    ReleaseSceneSystem();
    EXPECT_EQ(GetShaderEnvironment(), nullptr) << "taken away with the scene system";
}

TEST_F(SceneBaseTest, LightsRegisterWithTheCurrentSceneAndLeaveWithItsRemoveAll) {
    InitSceneSystem(nullptr, new korvex::ISceneManager(), nullptr);
    EXPECT_EQ(GetSceneGlowSpriteMaker(), &MakeSceneGlowSprite) << "installed with the scene system";
    korvex::ISceneManager* below = GetSceneManager();
    const vector3<float> white{1, 1, 1}, down{0, -1, 0};
    CLuzDir sun(white, white, down, 1.0f), lamp(white, white, down, 1.0f);
    ASSERT_TRUE(sun.AddToScene());
    // Answers true although it adds nothing, so the result says that the light is in the scene,
    // not that it has just been added.
    ASSERT_TRUE(sun.AddToScene()) << "already there: not added twice";
    EXPECT_EQ(below->GetLightList().GetLights(), std::vector<CLuzBase*>{&sun});
    PushSceneManager(new korvex::ISceneManager());
    korvex::ISceneManager* top = GetSceneManager();
    ASSERT_TRUE(lamp.AddToScene());
    EXPECT_EQ(top->GetLightList().GetLights(), std::vector<CLuzBase*>{&lamp});
    EXPECT_EQ(below->GetLightList().GetLights(), std::vector<CLuzBase*>{&sun});
    // The light is registered with the scene below, but only the current scene is looked at. It
    // stays registered there until that scene is current again and the call is repeated.
    EXPECT_TRUE(sun.RemoveFromScene()) << "not in the current scene: nothing to do";
    EXPECT_EQ(below->GetLightList().GetLights(), std::vector<CLuzBase*>{&sun});
    top->RemoveAllLights();
    EXPECT_TRUE(top->GetLightList().GetLights().empty());
    PopSceneManager();
    EXPECT_TRUE(sun.RemoveFromScene());
    EXPECT_TRUE(below->GetLightList().GetLights().empty());
    ReleaseSceneSystem();
    // With the scene system released there is no current scene, and the light reports this as a
    // failure.
    EXPECT_FALSE(sun.AddToScene()) << "no scene to register with";
}

TEST_F(SceneBaseTest, RenderDrawsTheObjectsThenCountsTheFrame) {
    ASSERT_TRUE(Create());
    std::vector<std::string> log;
    bool deleted = false;
    LoggedObject first(&log, "first"), second(&log, "second");
    ListScene scene;
    scene.objects = {&first, &second};
    scene.PushCamera(new TrackedCamera(&deleted));
    // The setting is kept in the scene and reaches the device during Render, so the device is
    // checked after each render and not right after the setter.
    scene.SetWireframe(true);
    scene.Render(0);
    // The base render draws in list order, with -1 as argument and the translucent flag off.
    EXPECT_EQ(log, (std::vector<std::string>{"first -1 o", "second -1 o"}));
    EXPECT_EQ(scene.GetFrameCounter(), 2u);
    EXPECT_EQ(scene.GetEffectKeeper()->GetRenderCount(), 1);
    EXPECT_TRUE(video->IsWireframe());
    scene.SetWireframe(false);
    scene.Render(0);
    EXPECT_FALSE(video->IsWireframe());
    EXPECT_EQ(scene.GetFrameCounter(), 3u);
}

TEST_F(SceneBaseTest, UpdateStepsTheCurrentCamera) {
    korvex::ISceneManager scene;
    scene.Update(16);  // no camera: nothing to step
    // The scene owns this camera, so the pointer is good for as long as the scene lives.
    auto* camera = new TrackedCamera(nullptr);
    scene.PushCamera(camera);
    scene.Update(16);
    scene.Update(17);
    // 16 + 17 = 33: the first update, made without a camera, is not carried over.
    EXPECT_EQ(camera->ticks, 33u);
}

// The shell's per-frame control of the scene is its frame update: playing animations advance and
// the camera steps, each frame counted.
TEST_F(SceneBaseTest, ShellControlRunsTheFrameUpdate) {
    korvex::ISceneManager scene;
    auto* camera = new TrackedCamera(nullptr);
    scene.PushCamera(camera);
    CAnimationLibrary library(1, 1);
    ASSERT_TRUE(library.SetAnimation(0, 0, animtest::Sample(100)));
    // The scene is never given this control, yet its update must advance it. The reference held
    // here keeps it alive for the checks.
    TRefPtr<CAnimControl> control = CAnimControl::Create(&library, 0, 0, 0, 30.0f);
    ASSERT_EQ(control->GetState(), CAnimControl::STATE_PLAYING);
    // At a speed of 30 per second, 100 ms move the animation by 30 * 0.1 = 3 frames. The call with
    // -5 is counted as a control, giving 2, but moves neither the camera nor the animation.
    scene.Control(100);
    scene.Control(-5);  // a clock that went back steps nothing
    EXPECT_EQ(scene.GetControlCount(), 2);
    EXPECT_EQ(camera->ticks, 100u);
    EXPECT_NEAR(control->GetTime(), 3.0f, 1e-4f);
}

TEST_F(SceneBaseTest, ResetEffectsMakesANewKeeperAndQueue) {
    korvex::ISceneManager scene;
    // Raises the update count of the old keeper, so the 0 found after the reset shows a new one.
    // Pointers to the keeper and the queue must be fetched again after ResetEffects.
    scene.GetEffectKeeper()->Update(5);
    CSortedEffectQueue* queue = scene.ResetEffects();
    EXPECT_EQ(queue, scene.GetEffectQueue());
    EXPECT_NE(queue, nullptr);
    EXPECT_EQ(scene.GetEffectKeeper()->GetUpdateCount(), 0);
}

TEST_F(SceneBaseTest, BloomCopiesTheBackBufferAndSetsEveryConstant) {
    korvex::ISceneManager scene;
    OpenWithBloom(scene);
    scene.SetBloomStrength(0.5f);
    scene.SetBloomParamA(0.25f);
    scene.SetBloomParamB(0.75f);
    // Garbage in c1 beforehand: the pass must write the whole register.
    const float junk[4] = {9.0f, 9.0f, 9.0f, 9.0f};
    video->SetPixelShaderConstantF(1, junk, 1);
    // Clears the recorded calls, so the counts below belong to this one pass.
    Forget();
    scene.RenderBloom();
    ASSERT_TRUE(scene.GetHDRTarget());
    const VideoRect& window = video->GetWindowRect();
    EXPECT_EQ(scene.GetHDRTarget()->GetWidth(), window.width);
    EXPECT_EQ(scene.GetHDRTarget()->GetHeight(), window.height);
    // The pass is one copy of the back buffer into the target followed by one quad drawn from it.
    EXPECT_EQ(Count("StretchRect"), 1u);
    EXPECT_EQ(Count("DrawPrimitiveUP"), 1u);
    const float* c0 = PixelRegister(0);
    // The first two components depend on the window size, as 2 divided by its width and height.
    // Parameter A ends up in c0's last component and parameter B in c1's first, with the rest of
    // c1 set to zero.
    EXPECT_FLOAT_EQ(c0[0], 2.0f / float(window.width));
    EXPECT_FLOAT_EQ(c0[1], 2.0f / float(window.height));
    EXPECT_FLOAT_EQ(c0[2], 0.4f);
    EXPECT_FLOAT_EQ(c0[3], 0.25f);
    const float* c1 = PixelRegister(1);
    EXPECT_FLOAT_EQ(c1[0], 0.75f);
    EXPECT_FLOAT_EQ(c1[1], 0.0f);
    EXPECT_FLOAT_EQ(c1[2], 0.0f);
    EXPECT_FLOAT_EQ(c1[3], 0.0f);
    EXPECT_FLOAT_EQ(scene.GetLastBloomStrength(), 0.5f);
}

TEST_F(SceneBaseTest, FrozenBloomDoesNothingUntilUnfrozenWithAFreshCopy) {
    korvex::ISceneManager scene;
    OpenWithBloom(scene);
    scene.SetBloomFrozen(true);
    Forget();
    scene.RenderBloom();
    EXPECT_EQ(Count("StretchRect"), 0u);
    EXPECT_EQ(Count("DrawPrimitiveUP"), 0u);
    // Unfreezing copies the back buffer by itself but draws nothing, so the target is current
    // before the next pass.
    scene.SetBloomFrozen(false);
    EXPECT_EQ(Count("StretchRect"), 1u) << "unfreezing refreshes the target";
    EXPECT_EQ(Count("DrawPrimitiveUP"), 0u);
    Forget();
    // Skips the copy and draws what the target already holds, where RenderBloom makes a new copy
    // first.
    scene.RenderBloomFromTarget();
    EXPECT_EQ(Count("StretchRect"), 0u) << "drawn from the target as it stands";
    EXPECT_EQ(Count("DrawPrimitiveUP"), 1u);
    Forget();
    scene.RenderBloom();
    EXPECT_EQ(Count("StretchRect"), 1u);
    EXPECT_EQ(Count("DrawPrimitiveUP"), 1u);
}

TEST_F(SceneBaseTest, BloomWithoutAProgramKeepsNoTarget) {
    ASSERT_TRUE(Create());
    korvex::ISceneManager scene;
    Forget();
    // With no program set, both passes leave before making a target, so nothing is allocated on
    // the device for an effect that cannot be drawn.
    scene.RenderBloom();
    scene.RenderBloomFromTarget();
    EXPECT_FALSE(scene.GetHDRTarget());
    EXPECT_EQ(Count("StretchRect"), 0u);
    EXPECT_EQ(Count("DrawPrimitiveUP"), 0u);
}

TEST_F(SceneBaseTest, ReleasedTargetIsMadeAgainByTheNextBloom) {
    korvex::ISceneManager scene;
    OpenWithBloom(scene);
    scene.RenderBloom();
    ASSERT_TRUE(scene.GetHDRTarget());
    // The target has to be let go when the device's objects are released. The next bloom finds
    // none and makes it again at the window's size, with no need for RestoreDeviceObjects to do
    // it.
    EXPECT_TRUE(scene.ReleaseDeviceObjects());
    EXPECT_FALSE(scene.GetHDRTarget());
    EXPECT_TRUE(scene.RestoreDeviceObjects());
    EXPECT_FALSE(scene.GetHDRTarget()) << "made lazily, not on restore";
    scene.RenderBloom();
    ASSERT_TRUE(scene.GetHDRTarget());
    EXPECT_EQ(scene.GetHDRTarget()->GetWidth(), video->GetWindowRect().width);
}

TEST_F(SceneBaseTest, VideoOverlayStartsDrawsAndStops) {
    ASSERT_TRUE(Create());
    FakePlayer player;
    korvex::ISceneManager scene;
    // Starting a video without a player is not an error: the answer is true and the handle stays
    // at -1.
    EXPECT_TRUE(scene.StartVideoOverlay("Videos\\intro.bik", 1));
    EXPECT_EQ(scene.GetVideoHandle(), -1) << "no player installed";
    SetSceneVideoPlayer(&player);
    EXPECT_TRUE(scene.StartVideoOverlay("Videos\\intro.bik", 1));
    // Also answers true, but the request is dropped, as a video is already held. The last argument
    // of the first start, 1, reached the player as loop.
    EXPECT_TRUE(scene.StartVideoOverlay("Videos\\other.bik", 0));
    EXPECT_EQ(player.added, (std::vector<std::string>{"Videos\\intro.bik"})) << "one video at a time";
    EXPECT_TRUE(player.lastLoop);
    EXPECT_EQ(scene.GetVideoHandle(), 7);
    ASSERT_TRUE(scene.GetVideoTarget());
    EXPECT_EQ(player.lastTarget, scene.GetVideoTarget().Get());
    EXPECT_EQ(scene.GetVideoTarget()->GetWidth(), 512);
    EXPECT_EQ(scene.GetVideoTarget()->GetHeight(), 512);

    Forget();
    EXPECT_TRUE(scene.RenderVideoOverlay());
    EXPECT_EQ(Count("DrawPrimitiveUP"), 1u);
    EXPECT_TRUE(video->IsZEnabled()) << "z test back on after the overlay";
    // The video has ended but has not been stopped, so the scene still holds its handle and
    // target; the overlay must then draw nothing and still answer true.
    player.playing = false;
    Forget();
    EXPECT_TRUE(scene.RenderVideoOverlay());
    EXPECT_EQ(Count("DrawPrimitiveUP"), 0u);

    EXPECT_TRUE(scene.StopVideoOverlay());
    EXPECT_EQ(player.deleted, (std::vector<int>{7}));
    EXPECT_EQ(scene.GetVideoHandle(), -1);
    EXPECT_FALSE(scene.GetVideoTarget());
    // The handle is already -1, so the player is not asked to delete anything a second time.
    EXPECT_TRUE(scene.StopVideoOverlay());
    EXPECT_EQ(player.deleted.size(), 1u);
}

bool SameMatrix(const T_Matrix44& a, const T_Matrix44& b) {
    // Compares the bytes with no tolerance, so both matrices must come from the same calculation;
    // even 0 and -0 would count as different.
    return std::memcmp(&a, &b, sizeof(T_Matrix44)) == 0;
}

TEST_F(SceneBaseTest, ShadowMatricesFollowTheShadowCamera) {
    korvex::ISceneManager scene;
    T_Matrix44 viewProjection;
    // Asking for the matrix is what creates the shadow camera, with the default size and planes
    // checked below.
    scene.GetShadowViewProjection(&viewProjection);
    CShadowMapCamera* camera = scene.GetShadowMapCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_FLOAT_EQ(camera->GetWidth(), 1024.0f);
    EXPECT_FLOAT_EQ(camera->GetNearPlane(), 1.0f);
    EXPECT_FLOAT_EQ(camera->GetFarPlane(), 1024.0f);
    EXPECT_TRUE(SameMatrix(viewProjection, camera->GetViewProjection()));

    // Copied out of the returned pointer, so that the value can still be compared after the camera
    // has moved and the scene's matrix is worked out again.
    const T_Matrix44 first = *scene.GetShadowTextureMatrix();
    EXPECT_FALSE(camera->GetMatricesChanged()) << "the reader took the new matrices";
    // No resource manager: the texture matrix is the view-projection alone.
    EXPECT_TRUE(SameMatrix(first, camera->GetViewProjection()));
    EXPECT_TRUE(SameMatrix(*scene.GetShadowTextureMatrixTransposed(), matrix_ops::Transpose(first)));

    const vector3<float> moved{50.0f, 80.0f, -20.0f};
    // Moving the camera raises its change flag. The next request for the texture matrix sees it,
    // works out both matrices again and clears it, so the transposed one must follow the new
    // value.
    camera->SetPosition(&moved);
    EXPECT_TRUE(camera->GetMatricesChanged());
    const T_Matrix44 second = *scene.GetShadowTextureMatrix();
    EXPECT_FALSE(SameMatrix(first, second));
    EXPECT_TRUE(SameMatrix(*scene.GetShadowTextureMatrixTransposed(), matrix_ops::Transpose(second)));
}

TEST_F(SceneBaseTest, SkyWithoutAResourceManagerIsNotDrawn) {
    korvex::ISceneManager scene;
    EXPECT_FALSE(scene.RenderSkybox(0));
}

TEST_F(SceneBaseTest, RemainingMeshesAreTheLiveMeshes) {
    // Keeps a reported leak from opening a message box in the middle of a test run; it is switched
    // on again at the end because the log is shared.
    C_Log::GetInstancePtr()->SetMessageBoxes(false);
    const int live = C_Mesh::GetLiveCount();
    EXPECT_EQ(ReportRemainingMeshes(false), live);
    EXPECT_EQ(log.Count("remaining meshes:"), 0u);
    EXPECT_EQ(ReportRemainingMeshes(true), live);
    // Asking for the report logs one line if meshes remain and none if the count is 0. The number
    // returned is the same with and without the report.
    EXPECT_EQ(log.Count("remaining meshes:"), live != 0 ? 1u : 0u) << log.Text();
    C_Log::GetInstancePtr()->SetMessageBoxes(true);
}

}  // namespace

namespace {

// A sky that records the pass it is drawn with.
struct RecordedSky : CDynamicObject {
    // The sky is drawn through RenderShadow, with the pass as its argument. The answer can be
    // chosen, so a test can see whether the scene passes it on.
    bool RenderShadow(int argument) override {
        passes.push_back(argument);
        return result;
    }
    std::vector<int> passes;
    bool result = true;
};

// A model reader that only has a sky.
struct SkyReader : IModelReader {
    // Holds the sky without owning it and never deletes it, so the sky must outlive the reader.
    // The loading calls answer with nothing, as the sky test needs none of them.
    explicit SkyReader(CDynamicObject* sky) : sky(sky) {}
    ResultList* LoadModel(const char*, const char*) override { return nullptr; }
    ResultList* LoadModelFile(const char*, const char*) override { return nullptr; }
    ResultList* LoadModelFromPack(const char*, const char*) override { return nullptr; }
    ResultList* LoadModelInto(const char*, CDynamicObject*, const char*) override { return nullptr; }
    bool OpenModelPack(int) override { return false; }
    void CloseModelPack() override {}
    bool IsModelPackOpen() const override { return false; }
    ResultList& GetResultList() override { return list; }
    bool LoadSkybox(const char*, const char*) override { return sky != nullptr; }
    void ReleaseSkybox() override {}
    CDynamicObject* GetSkybox() const override { return sky; }
    CDynamicObject* sky;
    ResultList list;
};

TEST_F(SceneBaseTest, SkyFollowsTheCameraAndTakesTheFogEnd) {
    ASSERT_TRUE(Create());
    RecordedSky sky;
    auto* resources = new CResourceManager();
    resources->SetModelReader(std::make_unique<SkyReader>(&sky));
    auto* scene = new korvex::ISceneManager();
    // Hands over the resource manager and the scene, so GetSkybox is reached through the installed
    // reader. ReleaseSceneSystem at the end ends their use while the local sky still exists.
    ASSERT_TRUE(InitSceneSystem(resources, scene, nullptr));
    const vector3<float> eye{12.0f, 34.0f, -56.0f}, target{0.0f, 0.0f, 0.0f}, up{0.0f, 1.0f, 0.0f};
    scene->PushCamera(new C_Camera(&eye, &target, &up, 1.0f, 1.0f, 1000.0f));
    // Written straight into the device's fog values, to be found again in the first component of
    // pixel register c2.
    video->GetFog()[5] = 0.625f;
    const struct {
        unsigned int pass;
        bool result;
    } cases[] = {{0u, true}, {3u, false}};
    for (const auto& c : cases) {
        sky.result = c.result;
        // The result is the sky's own: pass 0 succeeds and pass 3 is made to fail, and in both
        // cases the pass number reaches the sky unchanged.
        EXPECT_EQ(scene->RenderSkybox(c.pass), c.result);
        EXPECT_EQ(sky.passes.back(), int(c.pass));
    }
    // The sky's translation equals the camera's eye, so it moves along with the viewer and never
    // gets nearer.
    const T_Matrix44& world = sky.GetWorldMatrix();
    EXPECT_FLOAT_EQ(world.m41, 12.0f);
    EXPECT_FLOAT_EQ(world.m42, 34.0f);
    EXPECT_FLOAT_EQ(world.m43, -56.0f);
    const float* c2 = PixelRegister(2);
    EXPECT_FLOAT_EQ(c2[0], 0.625f);
    EXPECT_FLOAT_EQ(c2[1], 0.0f);
    EXPECT_FLOAT_EQ(c2[2], 0.0f);
    EXPECT_FLOAT_EQ(c2[3], 0.0f);
    ReleaseSceneSystem();
}

}  // namespace
