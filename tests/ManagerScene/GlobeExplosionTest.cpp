// The atomic blast the battle presentation starts on the globe: started and stopped through the
// campaign scene's globe, refused without a globe or for a point that is no place on it, and, on
// the OpenGL back end (Mesa headless) with the shipped effect models, seen at the point in the
// scene's own frame and gone after Stop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <vector>

#include "../EngineRender/VideoTestSupport.h"
#include "../LogCapture.h"
#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Scene/CampaignSceneManager.h"
#include "Engine/Scene/ModelLoader.h"
#include "Engine/Scene/ObjectFactory.h"
#include "Engine/Scene/SceneManager.h"
#include "Manager/MANArmyManager.h"
#include "Manager/Scene/Globe.h"
#include "Manager/Scene/GlobeDecorations.h"
#include "Manager/Scene/GlobeExplosion.h"
#include "Manager/Scene/MANScene.h"
#include "tools/ModelGen/GlobeDecorModels.h"

namespace {

// A little above the globe's surface, facing the camera.
const vector3<float> kExplosionFront{0.0f, 0.0f, -12.68f};

std::uint32_t g_explosionNow = 1000;
std::uint32_t ExplosionTestClock() { return g_explosionNow; }

class GlobeExplosionTest : public videotest::VideoTest {
protected:
    void SetUp() override {
        windowWidth = kWidth;
        windowHeight = kHeight;
        VideoTest::SetUp();
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        ClearLoosePathCache();
        CMANScene::SetClockForTesting(&ExplosionTestClock);
    }
    void TearDown() override {
        CMANScene::ReleaseInstance();
        if (m_scene) {
            m_scene->SetCamera(nullptr);
            ReleaseKorvexSystem();
        }
        CMANArmyManager::ReleaseInstance();
        CMANScene::SetClockForTesting(nullptr);
        CTexture::SetDevice(nullptr);
        VideoTest::TearDown();
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(false);
        ClearLoosePathCache();
    }
    // The scene manager and its camera, the effect's models as the game folder has them, then the
    // campaign scene with its globe.
    CMANScene* BuildExplosionScene() {
        if (!GlobeDecorWriteModels(m_log.Dir())) return nullptr;
        ClearLoosePathCache();
        auto* resources = new CResourceManager();
        resources->SetModelReader(std::make_unique<CSceneModelReader>());
        m_scene = new korvex::CMANSceneManager(150.0f, 2800.0f, 250.0f, 250.0f, 1000.0f);
        InitKorvexSystem(resources, m_scene, new CObjectFactory());
        m_camera = std::make_unique<C_Camera>(&m_eye, &m_target, &m_up, kFovX, 0.25f, 10000.0f);
        m_scene->SetCamera(m_camera.get());
        return CMANScene::GetInstancePtr();
    }

    static constexpr UINT kWidth = 160, kHeight = 120;
    static constexpr float kFovX = 0.8f;
    testsupport::LogCapture m_log;
    korvex::ISceneManager* m_scene = nullptr;
    vector3<float> m_eye{0.0f, 0.0f, -16.0f};
    vector3<float> m_target{0.0f, 0.0f, 0.0f};
    vector3<float> m_up{0.0f, 1.0f, 0.0f};
    std::unique_ptr<C_Camera> m_camera;
};

}  // namespace

TEST_F(GlobeExplosionTest, StartsAndStopsTheGlobesBlast) {
    CMANScene* scene = BuildExplosionScene();
    ASSERT_NE(scene, nullptr);
    CMANGlobeBomb* bomb = CMANGlobeExplosion::GetBomb();
    ASSERT_NE(bomb, nullptr);
    EXPECT_EQ(bomb, scene->GetGlobe()->GetBomb());
    for (int i = 0; i < CMANGlobeBomb::kModelCount; ++i) EXPECT_GE(bomb->GetInstance(i), 0) << i;
    EXPECT_FALSE(CMANGlobeExplosion::IsActive());

    EXPECT_TRUE(CMANGlobeExplosion::Start(kExplosionFront));
    EXPECT_TRUE(CMANGlobeExplosion::IsActive());
    EXPECT_EQ(bomb->GetBlastPoint(), kExplosionFront);
    // The globe's frames run it on: a second on, the fireball is up.
    scene->Update(1.0f);
    EXPECT_TRUE(CMANGlobeExplosion::IsActive());
    EXPECT_GT(bomb->GetModelOpacity(CMANGlobeBomb::kHongo01), 0.0f);

    CMANGlobeExplosion::Stop();
    EXPECT_FALSE(CMANGlobeExplosion::IsActive());
    EXPECT_EQ(bomb->GetProgress(), 0.0f);
    CMANGlobeExplosion::Stop();
    EXPECT_FALSE(CMANGlobeExplosion::IsActive());
    scene->Update(1.0f);
    EXPECT_FALSE(CMANGlobeExplosion::IsActive());

    // Started again elsewhere, it starts over there.
    const vector3<float> elsewhere{12.68f, 0.0f, 0.0f};
    EXPECT_TRUE(CMANGlobeExplosion::Start(elsewhere));
    EXPECT_EQ(bomb->GetBlastPoint(), elsewhere);
    EXPECT_EQ(bomb->GetProgress(), 0.0f);
    // Left alone, it ends by itself after its run.
    for (int i = 0; i < 12; ++i) scene->Update(1.0f);
    EXPECT_FALSE(CMANGlobeExplosion::IsActive());
    CMANGlobeExplosion::Stop();
}

TEST_F(GlobeExplosionTest, RefusesPointsOffTheGlobeAndWantsAScene) {
    // No campaign scene: nothing to start, nothing made, and stopping is harmless.
    EXPECT_FALSE(CMANGlobeExplosion::Start(kExplosionFront));
    EXPECT_FALSE(CMANScene::IsCreated());
    CMANGlobeExplosion::Stop();
    EXPECT_FALSE(CMANGlobeExplosion::IsActive());
    EXPECT_EQ(m_log.Count("CMANGlobeExplosion::Start"), 1u);

    ASSERT_NE(BuildExplosionScene(), nullptr);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (const vector3<float>& bad :
         {vector3<float>{nan, 0.0f, 12.68f}, vector3<float>{0.0f, inf, 0.0f}, vector3<float>{0.0f, 0.0f, 0.0f}}) {
        EXPECT_FALSE(CMANGlobeExplosion::Start(bad));
        EXPECT_FALSE(CMANGlobeExplosion::IsActive());
    }
    EXPECT_EQ(m_log.Count("is not on the globe"), 3u);
}

namespace {

constexpr D3DCOLOR kExplosionSky = 0xFF000000u;

// The scene's whole frame, read back.
std::vector<DWORD> ExplosionFrame(C_Video* video, CMANScene* scene) {
    std::vector<DWORD> pixels;
    EXPECT_EQ(video->BeginScene(), D3D_OK);
    EXPECT_TRUE(video->Clear(kExplosionSky));
    scene->Render(0);
    EXPECT_EQ(video->EndScene(), D3D_OK);
    UINT width = 0, height = 0;
    EXPECT_EQ(gltest::ReadBack(video->GetDevice(), pixels, width, height), D3D_OK);
    return pixels;
}

// Pixels that differ from the reference by more than the threshold in some channel, and where they
// centre.
struct ExplosionDiff {
    int count = 0;
    float x = 0.0f;
    float y = 0.0f;
    int brightest = 0;
};

ExplosionDiff ExplosionCompare(const std::vector<DWORD>& frame, const std::vector<DWORD>& reference, UINT width,
                               int threshold) {
    ExplosionDiff diff;
    double sx = 0.0, sy = 0.0;
    for (std::size_t i = 0; i < frame.size() && i < reference.size(); ++i) {
        int largest = 0;
        int level = 0;
        for (int shift : {0, 8, 16}) {
            const int a = static_cast<int>((frame[i] >> shift) & 0xFF);
            const int b = static_cast<int>((reference[i] >> shift) & 0xFF);
            largest = std::max(largest, std::abs(a - b));
            level = std::max(level, a);
        }
        if (largest <= threshold) continue;
        ++diff.count;
        sx += static_cast<double>(i % width);
        sy += static_cast<double>(i / width);
        diff.brightest = std::max(diff.brightest, level);
    }
    if (diff.count > 0) {
        diff.x = static_cast<float>(sx / diff.count);
        diff.y = static_cast<float>(sy / diff.count);
    }
    return diff;
}

}  // namespace

class GlobeExplosionPixelTest : public GlobeExplosionTest {
protected:
    void SetUp() override {
        GlobeExplosionTest::SetUp();
        videotest::UseBackend(Platform::DeviceBackend::OpenGL);
    }
    void TearDown() override {
        GlobeExplosionTest::TearDown();
        videotest::UseBackend(Platform::DeviceBackend::Recording);
    }
    bool OpenExplosionDevice() {
        if (GetAdapterTable().count == 0 || !Create(true, kWidth, kHeight)) return false;
        CTexture::SetDevice(video->GetDevice());
        return true;
    }
};

// At two points of the globe: the blast shows where it was started, bright, a second after its
// start, and after Stop the frame is the globe's own again.
TEST_F(GlobeExplosionPixelTest, BlastShowsAtItsPointAndGoesWithStop) {
    if (!OpenExplosionDevice()) GTEST_SKIP() << "no OpenGL device here";
    CMANScene* scene = BuildExplosionScene();
    ASSERT_NE(scene, nullptr);
    scene->Update(0.1f);
    const std::vector<DWORD> before = ExplosionFrame(video, scene);
    ASSERT_EQ(before.size(), std::size_t(kWidth) * kHeight);

    const float tanHalf = std::tan(kFovX * 0.5f);
    for (float angle : {0.0f, 0.05f}) {
        SCOPED_TRACE(angle);
        const vector3<float> point{12.68f * std::sin(angle), 0.0f, -12.68f * std::cos(angle)};
        ASSERT_TRUE(CMANGlobeExplosion::Start(point));
        scene->Update(1.0f);
        ASSERT_TRUE(CMANGlobeExplosion::IsActive());
        const std::vector<DWORD> frame = ExplosionFrame(video, scene);
        // The glow lightens the whole view; the fireball is far brighter than the globe was.
        EXPECT_GT(ExplosionCompare(frame, before, kWidth, 24).count, int(kWidth * kHeight / 2));
        const ExplosionDiff fireball = ExplosionCompare(frame, before, kWidth, 128);
        EXPECT_GT(fireball.count, int(kWidth * kHeight / 10));
        EXPECT_LT(fireball.count, int(kWidth * kHeight * 3 / 4));
        EXPECT_GT(fireball.brightest, 224);
        // Centred on the point's place in the picture, seen from above.
        const float depth = point.z - m_eye.z;
        const float expectedX = (1.0f + point.x / depth / tanHalf) * 0.5f * float(kWidth);
        EXPECT_NEAR(fireball.x, expectedX, kWidth * 0.06f);
        EXPECT_NEAR(fireball.y, kHeight * 0.5f, kHeight * 0.06f);

        CMANGlobeExplosion::Stop();
        scene->Update(0.1f);
        const ExplosionDiff after = ExplosionCompare(ExplosionFrame(video, scene), before, kWidth, 24);
        EXPECT_LE(after.count, int(kWidth * kHeight / 1000));
    }
}
