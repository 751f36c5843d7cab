// The sun's lens flare: the standard set-up, the guarded counts and texture indexes, the fade step
// (camera, view threshold, occlusion ray), the clipped sprite rectangles and the glare, on the
// recording device; and its pixels on the OpenGL device with the generated glow sprites.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "../../tools/MediaGen/GlowTextures.h"
#include "../EngineRender/VideoTestSupport.h"
#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Engine/Effects/LensFlare.h"
#include "Engine/Render/Camera.h"
#include "Engine/Scene/SceneManager.h"
#include "Services/Log.h"
#include "TestSupport.h"

namespace {

// A scene whose occlusion ray answers what the test says and records its arguments.
class RayScene : public korvex::ISceneManager {
public:
    RayScene() : korvex::ISceneManager(0, 0, 0, 0, 1000) {}
    // Stands in for the real occlusion test: each call is counted and its arguments overwrite the
    // previous ones, so a test can check how many rays an update cast and where the latest one
    // went.
    bool IsRayOccluded(const vector3<float>& origin, const vector3<float>& direction, float distance) override {
        ++rays;
        lastOrigin = origin;
        lastDirection = direction;
        lastDistance = distance;
        return blocked;
    }
    bool blocked = false;
    int rays = 0;
    vector3<float> lastOrigin{}, lastDirection{};
    float lastDistance = 0.0f;
};

// An element is centred at centre + axis * (sun - centre) and is a square whose side is size *
// screen width: 0.1 * 800 = 80 pixels both ways. Clipping cuts the texture range by the same
// share. With the sun at (780, 20) the raw square spans x 740 to 820 and y -20 to 60, so umax
// becomes 60/80 = 0.75 and vmin 20/80 = 0.25.
TEST(LensFlareQuad, ClippedAtTheScreenEdgesWithMatchingTextureCoordinates) {
    const float W = 800.0f, H = 600.0f;
    const struct {
        const char* name;
        // The sun is given in pixels, the size as a fraction of the screen width, and the axis as
        // a factor on the line through the centre: 1 is the sun itself, 0 the centre, -1 the
        // mirrored point.
        float sunX, sunY, size, axis;
        bool drawn;
        C_LensFlare::T_FlareQuad want;
    } cases[] = {
        // At the sun, 80 pixels wide, wholly on screen.
        {"inside", 400, 300, 0.1f, 1.0f, true, {360, 260, 440, 340, 0, 0, 1, 1}},
        // Half off the left edge: the left half of the texture is cut away.
        {"left half", 0, 300, 0.1f, 1.0f, true, {0, 260, 40, 340, 0.5f, 0, 1, 1}},
        // A quarter off the top and a quarter off the right.
        {"top right", 780, 20, 0.1f, 1.0f, true, {740, 0, 800, 60, 0, 0.25f, 0.75f, 1}},
        // Off the bottom by three quarters.
        {"bottom", 400, 630, 0.1f, 1.0f, true, {360, 590, 440, 600, 0, 0, 1, 0.125f}},
        // Mirrored through the centre: the sun at the left edge puts axis -1 at the right edge.
        {"mirrored", 0, 300, 0.1f, -1.0f, true, {760, 260, 800, 340, 0, 0, 0.5f, 1}},
        // At axis 0 every element sits at the centre.
        {"centre", 10, 10, 0.05f, 0.0f, true, {380, 280, 420, 320, 0, 0, 1, 1}},
        {"wholly left", -100, 300, 0.1f, 1.0f, false, {}},
        {"wholly below", 400, 700, 0.1f, 1.0f, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        C_LensFlare::T_FlareQuad q{};
        ASSERT_EQ(C_LensFlare::ComputeElementQuad(c.sunX, c.sunY, W, H, c.size, c.axis, q), c.drawn);
        // Rejected rows carry an empty expected rectangle, so only the return value counts for
        // them.
        if (!c.drawn) continue;
        EXPECT_NEAR(q.left, c.want.left, 1e-3f);
        EXPECT_NEAR(q.top, c.want.top, 1e-3f);
        EXPECT_NEAR(q.right, c.want.right, 1e-3f);
        EXPECT_NEAR(q.bottom, c.want.bottom, 1e-3f);
        // Texture coordinates lie between 0 and 1 and get a tighter tolerance than the pixel
        // positions above.
        EXPECT_NEAR(q.umin, c.want.umin, 1e-5f);
        EXPECT_NEAR(q.vmin, c.want.vmin, 1e-5f);
        EXPECT_NEAR(q.umax, c.want.umax, 1e-5f);
        EXPECT_NEAR(q.vmax, c.want.vmax, 1e-5f);
    }
}

// The grey is 80 * strength * f^4, where f falls from 1 at the screen centre to 0 at a corner. At
// (200, 150) f is 0.5, and 80 * 0.0625 gives 5. A result of -1 means that there is no glare, as
// distinct from a grey of 0.
TEST(LensFlareGlare, EightyTimesTheStrengthAtTheCentreNothingAtTheCorners) {
    const float W = 800.0f, H = 600.0f;
    EXPECT_EQ(C_LensFlare::ComputeGlareGrey(400, 300, W, H, 1.0f), 80);
    EXPECT_EQ(C_LensFlare::ComputeGlareGrey(400, 300, W, H, 0.5f), 40);
    EXPECT_EQ(C_LensFlare::ComputeGlareGrey(400, 300, W, H, 0.25f), 20);
    for (float x : {0.0f, 800.0f})
        for (float y : {0.0f, 600.0f}) EXPECT_EQ(C_LensFlare::ComputeGlareGrey(x, y, W, H, 1.0f), -1) << x << " " << y;
    // Half-way to a corner: f = 0.5, g = f^4.
    EXPECT_EQ(C_LensFlare::ComputeGlareGrey(200, 150, W, H, 1.0f), 5);
    // Beyond the corner it stays clamped at nothing.
    EXPECT_EQ(C_LensFlare::ComputeGlareGrey(-400, -300, W, H, 1.0f), -1);
}

// Runs the flare on the recording device with a camera at the origin looking along +z, so a sun at
// positive z lies ahead and one at negative z behind. The occlusion answer comes from the RayScene
// on top of the scene stack.
class LensFlareTest : public videotest::VideoTest {
protected:
    void SetUp() override {
        VideoTest::SetUp();
        ASSERT_TRUE(Create(true, 800, 600));
        // The loose-files switch belongs to a shared singleton, so TearDown has to put it back.
        // The path cache is emptied after each change of the switch so that lookups made under the
        // other setting are not reused.
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        ClearLoosePathCache();
        camera = std::make_unique<C_Camera>(&eye, &target, &up, 1.2f, 1.0f, 10000.0f);
        camera->Update();
        scene = new RayScene();
        scene->SetCamera(camera.get());
        // The flare is not handed a scene or a camera by these tests; it finds both through the
        // scene manager pushed here, so the push has to come before the first Update or Draw.
        PushSceneManager(scene);
    }
    // The order matters: the flare goes while its device still exists, and the scene lets go of
    // the camera before the camera is destroyed, so the scene is not left with a dangling pointer.
    void TearDown() override {
        flare.reset();
        scene->SetCamera(nullptr);
        PopSceneManager();
        camera.reset();
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(false);
        ClearLoosePathCache();
        VideoTest::TearDown();
    }
    // A flare whose sun lies straight ahead of the eye.
    C_LensFlare& Ahead(std::uint32_t fadeMs) {
        // Replaces the flare of an earlier call, so a reference returned before is dead once Ahead
        // runs again.
        flare = std::make_unique<C_LensFlare>();
        const int textures[1] = {0};
        const float sizes[1] = {0.1f}, axis[1] = {1.0f};
        const std::uint32_t colours[1] = {0xFFFFFFFFu};
        // The texture count is 0, so the one element has no sprite. The fade tests depend on
        // position, camera and ray and can do without texture files.
        flare->Init(0.0f, 0.0f, 1000.0f, "Glow", 0, "", 1, textures, sizes, axis, colours, fadeMs);
        return *flare;
    }

    testsupport::ScopedTempDir temp;
    // Declared before the camera, which is built from their addresses; members are destroyed in
    // reverse order, so these vectors outlive it.
    const vector3<float> eye{0.0f, 0.0f, 0.0f}, target{0.0f, 0.0f, 100.0f}, up{0.0f, 1.0f, 0.0f};
    std::unique_ptr<C_Camera> camera;
    RayScene* scene = nullptr;
    std::unique_ptr<C_LensFlare> flare;
};

TEST_F(LensFlareTest, KindProbeAndTheStandardElements) {
    ASSERT_TRUE(glowtextures::WriteGlowTextures(temp.Path()));
    // SetUp emptied the cache before the glow files existed. It is emptied again so that the load
    // below looks at the folder as it is now.
    ClearLoosePathCache();
    flare = std::make_unique<C_LensFlare>();
    EXPECT_EQ(flare->GetKind(), 0x102u);
    EXPECT_TRUE(flare->Probe(0));
    EXPECT_EQ(flare->GetFade(), 0.0f);
    for (int i = 0; i < 20; ++i) EXPECT_FALSE(flare->IsElementEnabled(i));

    // A fade other than 0 is set first; otherwise the 0 expected after InitStandard could simply
    // be the starting value and would not show that the set-up resets it.
    flare->SetFade(0.7f);
    flare->InitStandard(10.0f, 1200.0f, -30.0f);
    EXPECT_EQ(*flare->GetPositionPtr(), (vector3<float>{10.0f, 1200.0f, -30.0f}));
    EXPECT_EQ(flare->GetFade(), 0.0f);
    EXPECT_EQ(flare->GetFadeTime(), 600u);
    EXPECT_EQ(C_LensFlare::kViewThreshold, 0.15f);
    for (int i = 0; i < 4; ++i) EXPECT_NE(flare->GetBankTexture(i), nullptr) << i;
    EXPECT_EQ(flare->GetBankTexture(4), nullptr);
    // Each row names a bank slot, not a file, and several elements share slot 0. The axis may
    // exceed 1, which puts an element beyond the sun as seen from the centre, while the last row
    // at -1 sits opposite the sun.
    const struct {
        int texture;
        float size, axis;
        std::uint32_t colour;
    } want[8] = {{1, 0.35f, 1.0f, 0xFF3F3F3F},  {0, 0.03f, 1.5f, 0xFF1B1203}, {0, 0.02f, 1.3f, 0xFF7C7B5C},
                 {0, 0.05f, 0.75f, 0xFF773034}, {0, 0.025f, 0.7f, 0xFF60502F}, {2, 0.05f, 0.5f, 0xFF133034},
                 {3, 0.1f, 0.2f, 0xFF130A07},   {0, 0.1f, -1.0f, 0xFF1B1203}};
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(flare->IsElementEnabled(i));
        // The pointers are compared, so an element must refer to the very texture held in the bank
        // and not to a second copy.
        EXPECT_EQ(flare->GetElementTexture(i), flare->GetBankTexture(want[i].texture));
        EXPECT_EQ(flare->GetElementSize(i), want[i].size);
        EXPECT_EQ(flare->GetElementAxisPosition(i), want[i].axis);
        EXPECT_EQ(flare->GetElementColour(i), want[i].colour);
    }
    for (int i = 8; i < 20; ++i) EXPECT_FALSE(flare->IsElementEnabled(i));

    // Release must empty all twenty slots, the elements as well as the bank, including those that
    // InitStandard left unused.
    flare->Release();
    for (int i = 0; i < 20; ++i) {
        EXPECT_FALSE(flare->IsElementEnabled(i));
        EXPECT_EQ(flare->GetBankTexture(i), nullptr);
        EXPECT_EQ(flare->GetElementTexture(i), nullptr);
    }
}

TEST_F(LensFlareTest, CountsAreCutToTwentyAndBadTextureIndexesDrawUntextured) {
    ASSERT_TRUE(glowtextures::WriteGlowTextures(temp.Path()));
    ClearLoosePathCache();
    // 25 of everything: only 20 fit.
    std::vector<int> textures(25, 0);
    // The bad indexes cover both sides of the valid range 0 to 19: -1 just below it, 20 just past
    // its end and 1000 far outside.
    textures[0] = -1;
    textures[1] = 20;
    textures[2] = 1000;
    textures[3] = 3;
    textures[4] = 7;  // inside the bank, never loaded
    std::vector<float> sizes(25, 0.1f), axis(25, 0.5f);
    std::vector<std::uint32_t> colours(25, 0xFF808080u);
    flare = std::make_unique<C_LensFlare>();
    flare->Init(0, 0, 0, "Glow", 25, "RTS\\Textures\\Misc\\Glows\\", 25, textures.data(), sizes.data(), axis.data(),
                colours.data(), 100);
    // A bad texture index costs an element its sprite but not its place: elements 0, 1, 2 and 4
    // stay enabled with a null texture.
    for (int i = 0; i < 20; ++i) EXPECT_TRUE(flare->IsElementEnabled(i)) << i;
    // Asking for slot 20, one past the end, answers false even though 25 elements were requested.
    EXPECT_FALSE(flare->IsElementEnabled(20));
    EXPECT_EQ(flare->GetElementTexture(0), nullptr);
    EXPECT_EQ(flare->GetElementTexture(1), nullptr);
    EXPECT_EQ(flare->GetElementTexture(2), nullptr);
    EXPECT_NE(flare->GetElementTexture(3), nullptr);
    EXPECT_EQ(flare->GetElementTexture(3), flare->GetBankTexture(3));
    EXPECT_EQ(flare->GetElementTexture(4), nullptr);
    // Negative counts are nothing.
    flare->Init(0, 0, 0, "Glow", -3, "", -1, nullptr, nullptr, nullptr, nullptr, 100);
    // The null arrays show that nothing is read for a negative count. The same flare held twenty
    // elements a moment ago, so a second Init also clears what the first one set.
    for (int i = 0; i < 20; ++i) EXPECT_FALSE(flare->IsElementEnabled(i));
}

TEST_F(LensFlareTest, AFadeTimeOfZeroJumpsInOneUpdateAndTheFlareNeverFinishes) {
    C_LensFlare& f = Ahead(0);
    // With a fade time of 0 there is no step to divide out, so a single millisecond is enough to
    // reach full strength, and later to lose it.
    EXPECT_EQ(f.Update(1), 0);
    EXPECT_EQ(f.GetFade(), 1.0f);
    EXPECT_EQ(scene->rays, 1);
    // The ray runs from the eye at the origin to the sun at z = 1000: its length is the whole
    // distance and its direction is normalised, pointing towards the sun.
    EXPECT_NEAR(scene->lastDistance, 1000.0f, 1e-3f);
    EXPECT_NEAR(scene->lastDirection.z, 1.0f, 1e-6f);
    scene->blocked = true;
    EXPECT_EQ(f.Update(1), 0);
    EXPECT_EQ(f.GetFade(), 0.0f);
    EXPECT_FALSE(f.IsFinished());
}

TEST_F(LensFlareTest, FadesOverTheFadeTimeAndOutBehindSomething) {
    C_LensFlare& f = Ahead(600);
    // Each update moves the fade by elapsed / fade time: 150/600 gives 0.25, and 300/600 more
    // gives 0.75. The next 600 ms would reach 1.75 and are clamped to 1.
    f.Update(150);
    EXPECT_NEAR(f.GetFade(), 0.25f, 1e-6f);
    f.Update(300);
    EXPECT_NEAR(f.GetFade(), 0.75f, 1e-6f);
    f.Update(600);
    EXPECT_EQ(f.GetFade(), 1.0f);
    scene->blocked = true;
    f.Update(300);
    EXPECT_NEAR(f.GetFade(), 0.5f, 1e-6f);
    // 6000 ms would take ten times the full range off the remaining 0.5; the fade stops at 0 and
    // does not go negative.
    f.Update(6000);
    EXPECT_EQ(f.GetFade(), 0.0f);
    // Faded out, nothing is drawn.
    f.Draw(1.0f);
    EXPECT_EQ(f.GetLastElementsDrawn(), 0);
    EXPECT_FALSE(f.GetLastGlareDrawn());
}

TEST_F(LensFlareTest, BehindTheCameraOrWithoutACameraItFadesOut) {
    C_LensFlare& f = Ahead(0);
    f.Update(1);
    // The flare has to be fully visible before each change; a fade of 0 afterwards would otherwise
    // prove nothing.
    ASSERT_EQ(f.GetFade(), 1.0f);
    f.SetPosition(0.0f, 0.0f, -1000.0f);
    f.Update(1);
    EXPECT_EQ(f.GetFade(), 0.0f);
    f.SetPosition(0.0f, 0.0f, 1000.0f);
    f.Update(1);
    ASSERT_EQ(f.GetFade(), 1.0f);
    // The scene stays on the stack without a camera. Update has to cope with the null camera and
    // treats the sun as not visible.
    scene->SetCamera(nullptr);
    f.Update(1);
    EXPECT_EQ(f.GetFade(), 0.0f);
    scene->SetCamera(camera.get());
}

TEST_F(LensFlareTest, TheSunMustLieWithinTheViewThreshold) {
    // A camera nearly 180 degrees wide sees points far off the view direction.
    scene->SetCamera(nullptr);
    // The assignment destroys the old camera, which is why the scene was told to forget it first.
    camera = std::make_unique<C_Camera>(&eye, &target, &up, 3.0f, 1.0f, 10000.0f);
    camera->Update();
    scene->SetCamera(camera.get());
    // The cosine is that of the angle between the view direction and the sun. 0.16 and 0.14 lie
    // closely on either side of kViewThreshold, 0.15.
    const struct {
        float cosine;
        float fade;
    } cases[] = {{0.16f, 1.0f}, {0.14f, 0.0f}, {0.9f, 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cosine);
        C_LensFlare& f = Ahead(0);
        const float sine = std::sqrt(1.0f - c.cosine * c.cosine);
        f.SetPosition(1000.0f * sine, 0.0f, 1000.0f * c.cosine);
        // At cosine 0.14 the sun is about 82 degrees off axis, still inside the half angle of 1.5
        // radians (86 degrees). Without this check the point could be rejected as off screen and
        // the threshold would go untested.
        ASSERT_TRUE(camera->IsPointVisible(f.GetPositionPtr()));
        f.Update(1);
        EXPECT_EQ(f.GetFade(), c.fade);
    }
}

TEST_F(LensFlareTest, DrawsTheSpritesOnScreenAndTheGlare) {
    ASSERT_TRUE(glowtextures::WriteGlowTextures(temp.Path()));
    ClearLoosePathCache();
    flare = std::make_unique<C_LensFlare>();
    flare->InitStandard(0.0f, 0.0f, 1000.0f);
    flare->Draw(1.0f);
    EXPECT_EQ(flare->GetLastElementsDrawn(), 0) << "fade 0 draws nothing";
    flare->SetFade(1.0f);
    video->BeginScene();
    flare->Draw(1.0f);
    // Eight sprites and one glare make nine calls. The sun lies straight ahead, so every element
    // falls on the screen centre and none is clipped away.
    EXPECT_EQ(video->GetDrawCallsThisScene(), 9);
    video->EndScene();
    EXPECT_EQ(flare->GetLastElementsDrawn(), 8);
    EXPECT_TRUE(flare->GetLastGlareDrawn());
    // The faint pass still draws; below the threshold nothing.
    flare->Draw(C_LensFlare::kGlowPassIntensity);
    EXPECT_EQ(flare->GetLastElementsDrawn(), 8);
    EXPECT_EQ(flare->GetLastIntensity(), 0.00375f);
    flare->Draw(0.000005f);
    EXPECT_EQ(flare->GetLastElementsDrawn(), 0);
    // Behind the eye no sprite is drawn.
    flare->SetPosition(0.0f, 0.0f, -1000.0f);
    flare->Draw(1.0f);
    EXPECT_EQ(flare->GetLastElementsDrawn(), 0);
}

// ---- Pixels on the OpenGL device

class LensFlarePixelTest : public videotest::GLVideoTest {
protected:
    // Runs before SetUp, so the base class finds the window size already set when it opens the
    // window.
    LensFlarePixelTest() { windowWidth = windowHeight = kSize; }
    void SetUp() override {
        setenv("ZRHAB_NO_MESSAGEBOX", "1", 1);
        GLVideoTest::SetUp();
        C_Log::GetInstancePtr()->SetMessageBoxes(false);
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        ASSERT_TRUE(glowtextures::WriteGlowTextures(temp.Path()));
        ClearLoosePathCache();
    }
    void TearDown() override {
        flare.reset();
        // The scene is still null when Open failed and the test was skipped; popping then would
        // remove a scene manager that this fixture had not pushed.
        if (scene) {
            scene->SetCamera(nullptr);
            PopSceneManager();
        }
        camera.reset();
        GLVideoTest::TearDown();
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(false);
        ClearLoosePathCache();
        C_Log::GetInstancePtr()->SetMessageBoxes(true);
    }
    bool Open() {
        // Returning before anything is created lets the caller skip the test with nothing but the
        // base set-up to undo. The flare made further down is still uninitialised; each test calls
        // InitStandard itself.
        if (!OpenGL(true, kSize, kSize)) return false;
        const vector3<float> eye{0.0f, 0.0f, 0.0f}, target{0.0f, 0.0f, 100.0f}, up{0.0f, 1.0f, 0.0f};
        camera = std::make_unique<C_Camera>(&eye, &target, &up, 1.2f, 1.0f, 10000.0f);
        camera->Update();
        scene = new korvex::ISceneManager(0, 0, 0, 0, 1000);
        scene->SetCamera(camera.get());
        PushSceneManager(scene);
        flare = std::make_unique<C_LensFlare>();
        return true;
    }
    // One frame on black with the flare at full strength; the picture read back.
    std::vector<DWORD> Frame(float intensity) {
        video->BeginScene();
        video->ClearTarget(0xFF000000u);
        video->ClearDepth(0);
        // InitStandard leaves the fade at 0 and no Update runs here, so without this line the
        // frame would stay black.
        flare->SetFade(1.0f);
        flare->Draw(intensity);
        video->EndScene();
        UINT w = 0, h = 0;
        std::vector<DWORD> pixels = ReadBack(w, h);
        EXPECT_EQ(w, UINT(kSize));
        EXPECT_EQ(h, UINT(kSize));
        return pixels;
    }
    // Reads the green channel, which equals the others in a true grey. For a tinted pixel Red and
    // Grey differ: 0xFF1B1203 gives 27 and 18.
    static int Grey(DWORD p) { return int((p >> 8) & 0xFF); }
    static int Red(DWORD p) { return int((p >> 16) & 0xFF); }
    // Rows are stored one after another, kSize pixels each, so (2, 1) is element 130. The
    // coordinates are not checked and must lie within the picture.
    static DWORD At(const std::vector<DWORD>& p, int x, int y) { return p[std::size_t(y * kSize + x)]; }

    static constexpr int kSize = 128;
    testsupport::ScopedTempDir temp;
    std::unique_ptr<C_Camera> camera;
    korvex::ISceneManager* scene = nullptr;
    std::unique_ptr<C_LensFlare> flare;
};

TEST_F(LensFlarePixelTest, TheSunAtTheCentreGlaresGreyEverywhereAndGlowsAtTheCentre) {
    if (!Open()) GTEST_SKIP() << "no OpenGL device";
    flare->InitStandard(0.0f, 0.0f, 1000.0f);
    const std::vector<DWORD> p = Frame(1.0f);
    ASSERT_FALSE(p.empty());
    // The corners hold the glare alone: grey 80 (the sprites all sit at the centre).
    for (auto [x, y] : {std::pair{0, 0}, std::pair{kSize - 1, 0}, std::pair{0, kSize - 1}, std::pair{kSize - 1, kSize - 1}}) {
        SCOPED_TRACE(x * 1000 + y);
        EXPECT_NEAR(Red(At(p, x, y)), 80, 2);
        EXPECT_NEAR(Grey(At(p, x, y)), 80, 2);
    }
    // The centre adds the sprites on top.
    EXPECT_GT(Grey(At(p, kSize / 2, kSize / 2)), 80 + 40);
    // Brightness falls off from the centre towards the edge.
    EXPECT_GT(Grey(At(p, kSize / 2, kSize / 2)), Grey(At(p, kSize / 2 + 20, kSize / 2)));
    // The largest sprite is 0.35 * 128 = 44.8 pixels wide and so reaches about 22 from the centre.
    // 20 pixels out is just inside it, 40 pixels out holds glare alone; the two may be equal where
    // the sprite has already faded out.
    EXPECT_GE(Grey(At(p, kSize / 2 + 20, kSize / 2)), Grey(At(p, kSize / 2 + 40, kSize / 2)));
}

TEST_F(LensFlarePixelTest, TheFaintPassAndAnOffCentreSunLeaveTheCornersDark) {
    if (!Open()) GTEST_SKIP() << "no OpenGL device";
    flare->InitStandard(0.0f, 0.0f, 1000.0f);
    // At 0.00375 every channel rounds to nothing.
    std::vector<DWORD> p = Frame(C_LensFlare::kGlowPassIntensity);
    ASSERT_FALSE(p.empty());
    // Full glare gives 80 * 0.00375 = 0.3. The centre is allowed a grey of 2 because all eight
    // sprites overlap there and their rounding can add up.
    EXPECT_LE(Grey(At(p, kSize / 2, kSize / 2)), 2);
    EXPECT_EQ(Grey(At(p, 0, 0)), 0);
    // The sun near the upper left corner: no glare, the big sprite around the sun, the dim mirrored
    // one near the opposite corner, and nothing at the two other corners.
    float projected[4] = {};
    flare->SetPosition(-650.0f, 650.0f, 1000.0f);
    camera->ProjectToScreen(flare->GetPositionPtr(), projected);
    // A positive fourth value means that the point lies in front of the eye; only then are the
    // first two usable as screen coordinates.
    ASSERT_GT(projected[3], 0.0f);
    const int sx = int(projected[0]), sy = int(projected[1]);
    ASSERT_TRUE(sx >= 0 && sx < 12 && sy >= 0 && sy < 12) << sx << " " << sy;
    EXPECT_LE(C_LensFlare::ComputeGlareGrey(projected[0], projected[1], kSize, kSize, 1.0f), 0);
    p = Frame(1.0f);
    EXPECT_GT(Grey(At(p, sx, sy)), 20);
    // All elements lie on the line through the sun and the centre, which runs from upper left to
    // lower right, and the largest reaches only about 22 pixels from the sun. The other two
    // corners must therefore be exactly black.
    EXPECT_EQ(At(p, 0, kSize - 1) & 0xFFFFFF, 0u);
    EXPECT_EQ(At(p, kSize - 1, 0) & 0xFFFFFF, 0u);
    // Mirrors the sun's pixel through the screen centre, where the element at axis -1 is drawn: a
    // sun at x = 3 gives 127 - 3 = 124.
    const int mx = kSize - 1 - sx, my = kSize - 1 - sy;
    EXPECT_GT(Red(At(p, mx, my)), 10);
    EXPECT_GT(Red(At(p, mx, my)), Grey(At(p, mx, my)) - 1) << "the mirrored sprite is reddish";
    // Run to run the same picture.
    EXPECT_EQ(Frame(1.0f), p);
}

}  // namespace
