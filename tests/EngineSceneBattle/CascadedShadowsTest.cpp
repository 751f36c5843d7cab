// The battle's cascaded shadow maps: slice boxes of known cameras hold every corner of their frustum
// slice; the light camera fitted to a slice box puts each of those corners inside the map's texture
// square at a depth in 0..1, for lights at an angle, along the y axis and level; planes that do
// not meet leave their corner out; and on the recording device a frame draws far to near, with
// the map as target (its own depth) for each cascade, the depth windows around the slice passes
// and the previous target and camera back afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "../EngineRender/VideoTestSupport.h"
#include "../LogCapture.h"
#include "Comun/MatrixOps.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Render/ShadowCamera.h"
#include "Engine/Scene/Battle/CascadedShadows.h"
#include "Engine/Scene/SceneManager.h"
#include "Engine/Terrain/Field.h"

namespace {

using shadows::kCascadeCount;

// The third case looks along -y while MakeCamera passes +y as up, so the view direction and the up
// vector are parallel there. The slice boxes must hold for that camera as for the others.
struct CameraCase {
    const char* what;
    vector3<float> eye, target;
};
const CameraCase kCameras[] = {
    {"level along z", {0, 10, 0}, {0, 10, 100}},
    {"down at an angle", {100, 50, 100}, {150, 0, 160}},
    {"straight down", {20, 200, 30}, {20, 0, 30}},
};
// The directions are not unit vectors: "straight up" has length 2, for example. A test that
// compares one with a camera axis has to normalise it first.
struct LightCase {
    const char* what;
    vector3<float> direction;
};
// The vertical lights are parallel to the usual y up axis, which alone would give no sideways
// axis. "Almost straight down" sits next to that case with an x of 1e-5, where a cross product
// with y is tiny but not zero.
const LightCase kLights[] = {
    {"at an angle", {1, -1, 1}},
    {"steep", {-0.3f, -0.8f, 0.2f}},
    {"straight down", {0, -1, 0}},
    {"straight up", {0, 2, 0}},
    {"almost straight down", {1e-5f, -1, 0}},
    {"level", {1, 0, 0}},
};
constexpr float kNear = 1.0f, kFar = 5000.0f, kFov = 1.0f;

// The eight corners of slice k (0..2) of the camera's frustum, from its own view and angles.
std::vector<vector3<float>> SliceCorners(const C_Camera& camera, int k) {
    // The splits are distances measured from the near plane, so the near distance is added to both
    // ends. With a near plane at 1 and a first split of 30, slice 0 runs from 1 to 31, and slice 1
    // starts at 31.
    const float from = camera.GetNearPlane() + (k == 0 ? 0.0f : shadows::kSliceSplits[k - 1]);
    const float to = camera.GetNearPlane() + shadows::kSliceSplits[k];
    // The tangent of half the angle is the half extent of the frustum per unit of depth, so at
    // depth z the slice reaches tx * z to either side and ty * z up and down.
    const float tx = std::tan(camera.GetFovX() * 0.5f), ty = std::tan(camera.GetFovY() * 0.5f);
    std::vector<vector3<float>> corners;
    // Two depths, two sides and two heights give the eight corners in view space; the inverse view
    // then carries them into the world. This is worked out from the angles and not from the
    // camera's planes, so it checks the boxes by a second route.
    for (float z : {from, to})
        for (float sx : {-1.0f, 1.0f})
            for (float sy : {-1.0f, 1.0f})
                corners.push_back(matrix_ops::TransformCoord({sx * tx * z, sy * ty * z, z}, camera.GetInverseView()));
    return corners;
}

// Rounding errors of floats grow with the size of the coordinates, so tolerances are scaled by the
// largest component. The added 1 keeps the result from reaching zero: (30, -120, 4) gives 121, and
// 2e-4 of that is about 0.024.
float Scale(const vector3<float>& p) { return 1.0f + std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)}); }

// A camera whose planes the test writes.
class PlaneCamera : public C_Camera {
public:
    // The view and angles given here only satisfy the base constructor; the tests overwrite the
    // planes they need and do not call Update after that.
    PlaneCamera() : C_Camera(&kOrigin, &kAhead, &kUp, 1.0f, 1.0f, 100.0f) {}
    void SetPlane(int index, const plane3<float>& plane) { m_planes[index] = plane; }

private:
    // These are static because the base constructor takes their addresses, and it runs before
    // ordinary members of this class would be initialised.
    static constexpr vector3<float> kOrigin{0, 0, 0}, kAhead{0, 0, 1}, kUp{0, 1, 0};
};

// Runs the shadow code against the recording device. Tests that need the resource and scene
// managers call Install; the ones that only do geometry leave it out, and m_installed tells
// TearDown which happened.
class CascadedShadowsTest : public videotest::VideoTest {
protected:
    void SetUp() override {
        // Some tests provoke error messages on purpose, such as the light without a direction, so
        // message boxes are turned off here. TearDown turns the log's boxes on again for tests
        // that follow.
        setenv("ZRHAB_NO_MESSAGEBOX", "1", 1);
        VideoTest::SetUp();
        C_Log::GetInstancePtr()->SetMessageBoxes(false);
        ASSERT_TRUE(Create(true, 1024, 768));
    }
    void TearDown() override {
        // The system is released before the base class tears down the video device, because the
        // shadow map resources were created on that device.
        if (m_installed) ReleaseKorvexSystem();
        VideoTest::TearDown();
        C_Log::GetInstancePtr()->SetMessageBoxes(true);
    }
    // With shadowMap false the resource manager exists but has no map, which is how a test reaches
    // the unshadowed path of RenderFrame. The pointers handed over are not deleted here; the
    // counterpart is ReleaseKorvexSystem.
    void Install(bool shadowMap = true) {
        auto* resources = new CResourceManager();
        if (shadowMap) resources->CreateShadowMapResources(CResourceManager::kShadowMapSize);
        InitKorvexSystem(resources, new korvex::ISceneManager(), nullptr);
        m_installed = true;
    }
    std::unique_ptr<C_Camera> MakeCamera(const CameraCase& c) {
        const vector3<float> up{0, 1, 0};
        auto camera = std::make_unique<C_Camera>(&c.eye, &c.target, &up, kFov, kNear, kFar);
        // The camera is updated before it is handed out, because SliceCorners reads its inverse
        // view and angles directly.
        camera->Update();
        return camera;
    }
    testsupport::LogCapture m_log;
    // Must be cleared by a test that releases the system itself, or TearDown would release it a
    // second time.
    bool m_installed = false;
};

TEST(CascadedShadowsMath, PlanesMeetByCramerAndParallelOnesLeaveThePointUnset) {
    const struct {
        const char* what;
        // A plane {a, b, c, d} holds the points where ax + by + cz + d = 0, so {1, 0, 0, -2} is x
        // = 2 and {0, 0, 1, 4} is z = -4. In the slanted case x + y, y + z and x + z are all 2,
        // which leaves (1, 1, 1).
        plane3<float> a, b, c;
        bool meet;
        vector3<float> point;
    } cases[] = {
        {"axis planes", {1, 0, 0, -2}, {0, 1, 0, -3}, {0, 0, 1, 4}, true, {2, 3, -4}},
        {"slanted", {1, 1, 0, -2}, {0, 1, 1, -2}, {1, 0, 1, -2}, true, {1, 1, 1}},
        {"two parallel", {1, 0, 0, -2}, {2, 0, 0, 5}, {0, 0, 1, 4}, false, {}},
        {"three through one line", {1, 0, 0, 0}, {0, 1, 0, 0}, {1, 1, 0, 0}, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The sevens mark an untouched result: when the planes do not meet, the function must
        // return false and also leave the caller's point as it was.
        vector3<float> out{7, 7, 7};
        EXPECT_EQ(shadows::IntersectPlanes(c.a, c.b, c.c, &out), c.meet);
        const vector3<float> want = c.meet ? c.point : vector3<float>{7, 7, 7};
        EXPECT_NEAR(out.x, want.x, 1e-5f);
        EXPECT_NEAR(out.y, want.y, 1e-5f);
        EXPECT_NEAR(out.z, want.z, 1e-5f);
    }
    // These planes do meet, at the origin, so the refusal here comes from the null output pointer
    // alone.
    EXPECT_FALSE(shadows::IntersectPlanes({1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, nullptr));
}

TEST(CascadedShadowsMath, DepthWindowsAndTerrainPasses) {
    // Passes 5 down to 2 run from far to near. Pass 4 reaches to 10000 and so overlaps pass 5,
    // which starts at 300, while passes 3 and 2 join exactly at 30. Other numbers, negative ones
    // included, get the wide default of -10 to 10000.
    const struct {
        int pass;
        float low, high;
    } windows[] = {{5, 300.0f, 3.4028235e38f}, {4, 120.0f, 10000.0f}, {3, 30.0f, 120.0f},
                   {2, 0.0f, 30.0f},          {0, -10.0f, 10000.0f},  {1, -10.0f, 10000.0f},
                   {6, -10.0f, 10000.0f},     {-3, -10.0f, 10000.0f}};
    for (const auto& w : windows) {
        float out[4] = {9, 9, 9, 9};
        shadows::DepthWindow(w.pass, out);
        EXPECT_EQ(out[0], w.low) << w.pass;
        EXPECT_EQ(out[1], w.high) << w.pass;
    }
    // Inputs 1 to 4 map to a number two higher, and 6, 8 and 9 have results of their own. The
    // remaining inputs tried, 0, 5, 7 and -1, all fall back to 1, so both the gaps and the values
    // out of range are covered.
    const int passes[][2] = {{1, 3}, {2, 4}, {3, 5}, {4, 6}, {6, 8}, {8, 7}, {9, 0}, {0, 1}, {5, 1}, {7, 1}, {-1, 1}};
    for (const auto& p : passes) EXPECT_EQ(shadows::TerrainPass(p[0]), p[1]) << p[0];
}

TEST_F(CascadedShadowsTest, SliceBoxesHoldTheirFrustumSlicesAndFittedMapsHoldTheBoxes) {
    Install();
    // Maps the light's clip space to the 0..1 square of the shadow texture, so it is applied after
    // the view-projection.
    const T_Matrix44 texture = GetResourceManager()->GetShadowTextureMatrix();
    for (const CameraCase& cc : kCameras) {
        SCOPED_TRACE(cc.what);
        std::unique_ptr<C_Camera> camera = MakeCamera(cc);
        const shadows::SliceBoxes boxes = shadows::ComputeSliceBoxes(*camera);
        // Three slices with eight corners each; a lower count would mean that some planes failed
        // to meet.
        EXPECT_EQ(boxes.corners, 24);
        for (int k = 0; k < kCascadeCount; ++k) {
            SCOPED_TRACE(k + 1);
            ASSERT_TRUE(boxes.valid[k]);
            const std::vector<vector3<float>> corners = SliceCorners(*camera, k);
            // The box is exactly the corners' bounds.
            vector3<float> lo{FLT_MAX, FLT_MAX, FLT_MAX}, hi{-FLT_MAX, -FLT_MAX, -FLT_MAX};
            for (const vector3<float>& c : corners) {
                lo = {std::min(lo.x, c.x), std::min(lo.y, c.y), std::min(lo.z, c.z)};
                hi = {std::max(hi.x, c.x), std::max(hi.y, c.y), std::max(hi.z, c.z)};
            }
            // The eye is added to the size of the slice because a small slice far from the origin
            // still carries the rounding error of its large world coordinates.
            const float tolerance = 2e-4f * Scale(hi - lo + cc.eye);
            EXPECT_NEAR(boxes.box[k].min.x, lo.x, tolerance);
            EXPECT_NEAR(boxes.box[k].min.y, lo.y, tolerance);
            EXPECT_NEAR(boxes.box[k].min.z, lo.z, tolerance);
            EXPECT_NEAR(boxes.box[k].max.x, hi.x, tolerance);
            EXPECT_NEAR(boxes.box[k].max.y, hi.y, tolerance);
            EXPECT_NEAR(boxes.box[k].max.z, hi.z, tolerance);

            // Six lights on three slices of three cameras make 54 fits, including vertical and
            // level lights on boxes that are long in different directions.
            for (const LightCase& lc : kLights) {
                SCOPED_TRACE(lc.what);
                const shadows::LightFit fit = shadows::FitLight(boxes.box[k], lc.direction);
                ASSERT_TRUE(fit.valid);
                CShadowMapCamera light(&fit.position, &fit.target, &fit.up, fit.size, fit.size, fit.zNear, fit.zFar);
                // The axes and the view-projection read below are those of the last Update.
                light.Update();
                // An orthonormal basis looking along the light.
                vector3<float> along = lc.direction;
                along.Normalize();
                const vector3<float>& r = light.GetRight();
                const vector3<float>& u = light.GetUpAxis();
                const vector3<float>& f = light.GetForward();
                for (const vector3<float>* axis : {&r, &u, &f}) EXPECT_NEAR(axis->Length(), 1.0f, 1e-4f);
                EXPECT_NEAR(Dot(r, u), 0.0f, 1e-4f);
                EXPECT_NEAR(Dot(r, f), 0.0f, 1e-4f);
                EXPECT_NEAR(Dot(u, f), 0.0f, 1e-4f);
                // A dot product of +1 demands the same direction and not just a parallel one, so a
                // light pointing up must give a camera that looks up.
                EXPECT_NEAR(Dot(f, along), 1.0f, 1e-4f);
                const T_Matrix44 toMap = light.GetViewProjection() * texture;
                for (const vector3<float>& c : corners) {
                    // The corners tested are those of the frustum slice itself. They lie within
                    // the slice box, so a map that holds the box must hold them, up to rounding.
                    const vector3<float> t = matrix_ops::TransformCoord(c, toMap);
                    EXPECT_TRUE(t.x >= -1e-4f && t.x <= 1.0001f && t.y >= -1e-4f && t.y <= 1.0001f)
                        << "corner " << c.x << "," << c.y << "," << c.z << " at " << t.x << "," << t.y;
                    EXPECT_TRUE(t.z >= -1e-4f && t.z <= 1.0001f) << "depth " << t.z;
                }
            }
        }
    }
}

TEST_F(CascadedShadowsTest, CasterLiftAndDegenerateLights) {
    // The box raised by 50: a point 50 above the slice box still lands in the map.
    const T_BBox2 box{{10, 5, 10}, {-10, 0, -10}};
    const shadows::LightFit fit = shadows::FitLight(box, {0.5f, -1, 0.25f});
    ASSERT_TRUE(fit.valid);
    CShadowMapCamera light(&fit.position, &fit.target, &fit.up, fit.size, fit.size, fit.zNear, fit.zFar);
    light.Update();
    // The first two points are opposite top corners raised from y = 5 to 55, where a tall caster
    // above the slice could stand. The third is a bottom corner at its own height, so the lift
    // must not push the low end out of the map.
    for (const vector3<float>& p : {vector3<float>{10, 55, 10}, vector3<float>{-10, 55, -10}, vector3<float>{-10, 0, 10}}) {
        // In Direct3D clip space x and y run from -1 to 1 but depth runs from 0 to 1, hence the
        // different bounds below.
        const vector3<float> clip = matrix_ops::TransformCoord(p, light.GetViewProjection());
        EXPECT_LE(std::fabs(clip.x), 1.0001f);
        EXPECT_LE(std::fabs(clip.y), 1.0001f);
        EXPECT_GE(clip.z, -1e-4f);
        EXPECT_LE(clip.z, 1.0001f);
    }
    // The light along y gets the z axis as up; any other keeps y.
    EXPECT_EQ(shadows::FitLight(box, {0, -3, 0}).up, (vector3<float>{0, 0, 1}));
    EXPECT_EQ(fit.up, (vector3<float>{0, 1, 0}));
    // No direction, no fit.
    EXPECT_FALSE(shadows::FitLight(box, {0, 0, 0}).valid);
    // A NaN compares false with any number, so a plain "too short" test on the length would let
    // this direction through.
    EXPECT_FALSE(shadows::FitLight(box, {NAN, 1, 0}).valid);
}

TEST_F(CascadedShadowsTest, CornersWhosePlanesDoNotMeetStayOutOfTheBox) {
    // Near plane z = 1, caps along +z; the side planes of a 90 degree frustum through the origin.
    const plane3<float> nearPlane{0, 0, 1, -1}, left{1, 0, 1, 0}, right{-1, 0, 1, 0}, top{0, -1, 1, 0},
        bottom{0, 1, 1, 0}, parallel{0, 0, 1, 0};
    // The counts follow from which corners use the replaced plane. Left takes part in two of the
    // four corners of a cap, so losing it costs 2 x 2 caps x 3 slices = 12 of 24. Without left and
    // top, only the right-bottom corner of a cap remains, which makes 1 x 2 x 3 = 6.
    struct Case {
        const char* what;
        plane3<float> left, top;
        int corners;
    } cases[] = {
        {"all meet", left, top, 24},
        {"left plane parallel to the caps", parallel, top, 12},
        {"left and top parallel to the caps", parallel, parallel, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlaneCamera camera;
        camera.SetPlane(CAMERA_PLANE_NEAR, nearPlane);
        camera.SetPlane(CAMERA_PLANE_LEFT, c.left);
        camera.SetPlane(CAMERA_PLANE_RIGHT, right);
        camera.SetPlane(CAMERA_PLANE_TOP, c.top);
        camera.SetPlane(CAMERA_PLANE_BOTTOM, bottom);
        const shadows::SliceBoxes boxes = shadows::ComputeSliceBoxes(camera);
        EXPECT_EQ(boxes.corners, c.corners);
        // Slice 1 reaches from z = 1 to z = 31: its far cap has corners (+-31, +-31, 31).
        ASSERT_TRUE(boxes.valid[0]);
        EXPECT_NEAR(boxes.box[0].max.z, 31.0f, 1e-3f);
        // This bound and its neighbours come from the far right-bottom corner (31, -31, 31), which
        // exists in all three cases. The same numbers can therefore be expected however many other
        // corners are lost.
        EXPECT_NEAR(boxes.box[0].max.x, 31.0f, 1e-3f);
        EXPECT_NEAR(boxes.box[0].min.y, -31.0f, 1e-3f);
        // Only corners that met bound the box.
        EXPECT_TRUE(std::isfinite(boxes.box[0].min.x) && boxes.box[0].min.x > -1e6f);
    }
    // No corner meets: no box, and a cascade is refused.
    PlaneCamera flat;
    // All planes are made the same, z = 1, so that none set by the constructor is left to give a
    // corner.
    for (int i = 0; i < CAMERA_PLANE_COUNT; ++i) flat.SetPlane(i, {0, 0, 1, -1});
    const shadows::SliceBoxes none = shadows::ComputeSliceBoxes(flat);
    EXPECT_EQ(none.corners, 0);
    for (bool valid : none.valid) EXPECT_FALSE(valid);
}

// Records what the frame asks of the scene, with the camera, the target and c31 at each step.
class RecordingDraws final : public shadows::IShadowFrameDraws {
public:
    RecordingDraws(korvex::ISceneManager& scene, videotest::VideoTest& test, Platform::RecordingDevice* device)
        : m_scene(scene), m_device(device) {
        (void)test;
    }
    // The suffix is added only when the light camera is current. Since the expected slice steps do
    // not carry it, a cascade that fails to restore the scene camera shows up as a different
    // string.
    void DrawSlicePass(int pass) override {
        steps.push_back("slice " + std::to_string(pass) + " window " + LastWindow() +
                        (m_scene.GetCamera() == m_scene.GetShadowMapCamera() ? " light camera" : ""));
    }
    void SelectTerrainSlice(int slice) override { steps.push_back("terrain " + std::to_string(slice)); }
    void DrawCasters(int cascade) override {
        // The null check comes first because two missing cameras would otherwise compare equal and
        // count as the light camera.
        const bool light = m_scene.GetCamera() && m_scene.GetCamera() == m_scene.GetShadowMapCamera();
        steps.push_back("casters " + std::to_string(cascade) + (light ? " light camera" : " scene camera"));
        // The map is the target: the last render-target call names it.
        for (auto it = m_device->Calls().rbegin(); it != m_device->Calls().rend(); ++it)
            if (it->name == "SetRenderTarget") {
                casterTargets.push_back(it->args);
                break;
            }
    }
    // Searches the recorded calls backwards for the latest write to pixel shader constant 31 and
    // returns its arguments as text, so a step shows the window in force when it was drawn.
    std::string LastWindow() const {
        for (auto it = m_device->Calls().rbegin(); it != m_device->Calls().rend(); ++it)
            if (it->name == "SetPixelShaderConstantF" && it->args.rfind("31,", 0) == 0) return it->args;
        return "none";
    }
    std::vector<std::string> steps;
    std::vector<std::string> casterTargets;

private:
    korvex::ISceneManager& m_scene;
    Platform::RecordingDevice* m_device;
};

// Counts lines that begin with the given text; rfind with position 0 tries a match at the start
// only, and the comparison adds 0 or 1.
std::size_t Count(const std::vector<std::string>& lines, const std::string& start) {
    std::size_t n = 0;
    for (const std::string& line : lines) n += line.rfind(start, 0) == 0;
    return n;
}

TEST_F(CascadedShadowsTest, FrameDrawsFarToNearIntoTheMapAndRestoresTargetAndCamera) {
    Install();
    korvex::ISceneManager* scene = GetSceneManager();
    ASSERT_NE(scene, nullptr);
    const vector3<float> eye{0, 20, 0}, target{30, 0, 60}, up{0, 1, 0};
    auto* camera = new C_Camera(&eye, &target, &up, kFov, kNear, kFar);
    // The scene is given a camera made with new; PopAndDeleteCamera at the end of the test deletes
    // it, so the pointer must not be used after that.
    scene->PushCamera(camera);
    CCascadedShadows shadows;
    RecordingDraws draws(*scene, *this, Rec());
    Forget();
    EXPECT_TRUE(shadows.RenderFrame(*scene, {1, -1, 0.5f}, draws));

    // The cascades share one map, so each is drawn just before the slice that needs it: cascade 3
    // before slice 4, cascade 2 before slice 3 and cascade 1 before slice 2. Slice 5 comes before
    // any cascade. Another order would have a slice read the map of a different cascade.
    const std::vector<std::string> want = {
        "slice 5 window 31,[300,3.40282e+38,0,0],1",
        "terrain 5",
        "casters 3 light camera",
        "slice 4 window 31,[120,10000,0,0],1",
        "terrain 4",
        "casters 2 light camera",
        "slice 3 window 31,[30,120,0,0],1",
        "terrain 3",
        "casters 1 light camera",
        "slice 2 window 31,[0,30,0,0],1",
    };
    EXPECT_EQ(draws.steps, want);
    EXPECT_EQ(shadows.GetCascadesDrawn(), 3);
    EXPECT_EQ(scene->GetCamera(), camera) << "the scene camera is current again";

    // One clear and three cascades: each sets the map (with its own depth) and restores the
    // back buffer; each clears colour and depth to the far colour.
    const std::vector<std::string> lines = Lines();
    const IDirect3DSurface9* back = video->GetBackBuffer();
    (void)back;
    // The first clear and the three cascades each switch to the map and back, which makes 4 x 2 =
    // 8 calls, and the depth surface goes with the target each time.
    EXPECT_EQ(Count(lines, "SetRenderTarget("), 8u);
    EXPECT_EQ(Count(lines, "SetDepthStencilSurface("), 8u);
    std::size_t farClears = 0;
    for (const std::string& line : lines)
        if (line.rfind("Clear(", 0) == 0 && line.find("0x00ffff00") != std::string::npos) ++farClears;
    EXPECT_EQ(farClears, 4u);
    ASSERT_EQ(draws.casterTargets.size(), 3u);
    // Every cascade drew into the same target, not the one restored after it.
    EXPECT_EQ(draws.casterTargets[0], draws.casterTargets[1]);
    EXPECT_EQ(draws.casterTargets[1], draws.casterTargets[2]);
    std::string lastTarget;
    for (auto it = Rec()->Calls().rbegin(); it != Rec()->Calls().rend(); ++it)
        if (it->name == "SetRenderTarget") {
            lastTarget = it->args;
            break;
        }
    // The last target set must differ from the map, or whatever is drawn after the frame would
    // land in the shadow map.
    EXPECT_NE(lastTarget, draws.casterTargets[0]);
    // The window goes back to the default after the last slice.
    EXPECT_EQ(draws.LastWindow(), "31,[-10,10000,0,0],1");

    // The objects read cascade 1's matrices: its slice corners land in the map.
    const T_Matrix44& toMap = shadows.GetShadowTextureMatrix();
    // Cascade 1 is index 0 here. It is drawn last, so its matrices are the ones left after the
    // frame.
    for (const vector3<float>& c : SliceCorners(*camera, 0)) {
        const vector3<float> t = matrix_ops::TransformCoord(c, toMap);
        EXPECT_TRUE(t.x >= -1e-4f && t.x <= 1.0001f && t.y >= -1e-4f && t.y <= 1.0001f && t.z >= -1e-4f &&
                    t.z <= 1.0001f);
    }

    // Shadows off: the map is cleared once, on the first frame after the shadowed one.
    Forget();
    shadows.RenderUnshadowedFrame();
    shadows.RenderUnshadowedFrame();
    std::size_t clears = 0;
    for (const std::string& line : Lines())
        if (line.rfind("Clear(", 0) == 0 && line.find("0x00ffff00") != std::string::npos) ++clears;
    EXPECT_EQ(clears, 1u);
    EXPECT_EQ(shadows.GetShadowTextureMatrix(), shadows::UnshadowedMatrix());

    // After a device reset the map's depth is made again, once.
    shadows.ReleaseDeviceObjects();
    Forget();
    // A fresh recorder starts with an empty step list, so the whole second frame can be compared
    // with the same expected steps.
    RecordingDraws again(*scene, *this, Rec());
    EXPECT_TRUE(shadows.RenderFrame(*scene, {1, -1, 0.5f}, again));
    // Three cascades need the depth surface but only one is created, so it is kept from one
    // cascade to the next.
    EXPECT_EQ(Count(Lines(), "CreateDepthStencilSurface("), 1u);
    EXPECT_EQ(again.steps, want);
    scene->PopAndDeleteCamera();
}

TEST_F(CascadedShadowsTest, WithoutMapOrLightTheSlicesStillDrawUnshadowed) {
    const vector3<float> eye{0, 20, 0}, target{30, 0, 60}, up{0, 1, 0};
    struct Case {
        const char* what;
        bool map;
        vector3<float> light;
    } cases[] = {{"no shadow map", false, {1, -1, 0}}, {"no light direction", true, {0, 0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case sets up its own system and releases it at the end of the loop, because the map
        // is either made or left out at installation.
        Install(c.map);
        korvex::ISceneManager* scene = GetSceneManager();
        auto* camera = new C_Camera(&eye, &target, &up, kFov, kNear, kFar);
        scene->PushCamera(camera);
        CCascadedShadows shadows;
        RecordingDraws draws(*scene, *this, Rec());
        // False reports that the frame had no shadows, not that nothing was drawn: the slices must
        // still appear, or the battle would go blank without a map.
        EXPECT_FALSE(shadows.RenderFrame(*scene, c.light, draws));
        EXPECT_EQ(draws.steps.size(), 7u) << "four slices and three terrain slices, no casters";
        EXPECT_EQ(Count(draws.steps, "casters"), 0u);
        EXPECT_EQ(shadows.GetCascadesDrawn(), 0);
        EXPECT_EQ(shadows.GetShadowTextureMatrix(), shadows::UnshadowedMatrix());
        EXPECT_EQ(scene->GetCamera(), camera);
        EXPECT_EQ(video->GetSavedRenderTarget(), nullptr) << "no target left set";
        scene->PopAndDeleteCamera();
        ReleaseKorvexSystem();
        // The system is already released, so TearDown must not do it again.
        m_installed = false;
    }
    // The log spans both cases. The missing map may be reported just once, while the light without
    // direction may be reported more than once in its frame.
    EXPECT_EQ(m_log.Count("Sin mapa de sombras que limpiar"), 1u);
    EXPECT_GE(m_log.Count("Luz sin direccion"), 1u);
}

}  // namespace

namespace {

// A light the environment beneath answers.
class LightEnvironment final : public IShaderEnvironment {
public:
    // Only the scalar is written. 0.75, like the camera position 1, 2, 3, is a recognisable value
    // that shows the answer was passed on from this environment.
    bool GetFirstLight(T_ShaderLight& light) const override {
        light.scalar = 0.75f;
        return true;
    }
    bool GetCameraPosition(float position[3]) const override {
        position[0] = 1, position[1] = 2, position[2] = 3;
        return true;
    }
    // Both matrices are null here, so a matrix seen through the installed environment must come
    // from the shadows object.
    const D3DMATRIX* GetShadowViewProjection() const override { return nullptr; }
    const D3DMATRIX* GetShadowTextureMatrix() const override { return nullptr; }
};

TEST_F(CascadedShadowsTest, TerrainGetsTheMapOnStage3WithBorderThenWrapAndObjectsTheMatrices) {
    Install();
    korvex::ISceneManager* scene = GetSceneManager();
    const vector3<float> eye{0, 20, 0}, target{30, 0, 60}, up{0, 1, 0};
    scene->PushCamera(new C_Camera(&eye, &target, &up, kFov, kNear, kFar));
    CCascadedShadows shadows;
    EXPECT_FALSE(shadows.DrawTerrainShadowed(*scene, nullptr, 2, true)) << "no field";

    // A field without terrain draws nothing, but the stage is set up and put back around it.
    CFieldROAM field;
    Forget();
    EXPECT_TRUE(shadows.DrawTerrainShadowed(*scene, &field, 2, true));
    const std::vector<std::string> lines = Lines();
    // Gives the index of the first matching call, or the number of lines if there is none; the
    // ASSERT_LT checks below rule out that second case before the order is compared.
    auto find = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) - lines.begin(); };
    // On stage 3 these set border addressing, the border colour and then wrap addressing again.
    // 16776960 is 0x00ffff00, the colour the map is cleared to, so a lookup beyond the edge of the
    // map reads the same as an empty texel. Wrap must return for whatever uses the stage next.
    const auto border = find("SetSamplerState(3,1,4)"), colour = find("SetSamplerState(3,4,16776960)"),
               wrap = find("SetSamplerState(3,1,1)");
    ASSERT_LT(std::size_t(border), lines.size());
    ASSERT_LT(std::size_t(colour), lines.size());
    ASSERT_LT(std::size_t(wrap), lines.size());
    EXPECT_LT(border, wrap);
    EXPECT_EQ(Count(lines, "SetTexture(3,"), 1u);

    // The objects' environment: the light and camera of the one beneath, the cascade's matrices.
    LightEnvironment below;
    SetShaderEnvironment(&below);
    // Installed after the environment beneath is set, since light and camera are answered by the
    // one that was current at this point.
    shadows.InstallEnvironment();
    const IShaderEnvironment* env = GetShaderEnvironment();
    ASSERT_NE(env, &below);
    T_ShaderLight light;
    EXPECT_TRUE(env->GetFirstLight(light));
    EXPECT_EQ(light.scalar, 0.75f);
    float position[3] = {};
    EXPECT_TRUE(env->GetCameraPosition(position));
    EXPECT_EQ(position[2], 3.0f);
    // No cascade has been drawn yet, so the objects must get the unshadowed matrix and not a null
    // pointer.
    EXPECT_EQ(std::memcmp(env->GetShadowTextureMatrix(), &shadows::UnshadowedMatrix(), sizeof(D3DMATRIX)), 0);
    // BeginCascade fits the light to a slice box, so the boxes have to be computed from the
    // current camera first.
    shadows.ComputeSliceBoxes(scene->GetCamera());
    ASSERT_TRUE(shadows.BeginCascade(*scene, 2, {0.2f, -1, 0.3f}));
    shadows.EndCascade(*scene);
    EXPECT_EQ(std::memcmp(env->GetShadowTextureMatrix(), &shadows.GetShadowTextureMatrix(), sizeof(D3DMATRIX)), 0);
    EXPECT_NE(shadows.GetShadowTextureMatrix(), shadows::UnshadowedMatrix());
    // The environment hands out a plain D3DMATRIX, which is read here as the engine's own matrix
    // type of the same layout and copied.
    const T_Matrix44 vp = *reinterpret_cast<const T_Matrix44*>(env->GetShadowViewProjection());
    // The comparison is exact, with no tolerance, so the shadow matrix must be this same product
    // in this same order.
    EXPECT_EQ(vp * GetResourceManager()->GetShadowTextureMatrix(), shadows.GetShadowTextureMatrix());
    // The installed environment depends on the local shadows object, so it is taken out while that
    // object is alive, and the one beneath becomes current again.
    shadows.RemoveEnvironment();
    EXPECT_EQ(GetShaderEnvironment(), &below);
    // The environment beneath is a local too; clearing the global pointer keeps it from outliving
    // the object.
    SetShaderEnvironment(nullptr);
    scene->PopAndDeleteCamera();
}

}  // namespace
