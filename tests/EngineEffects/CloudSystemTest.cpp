// The battle cloud layer: puff counts from the cloud size, generation from the game randomizer
// (how far it advances, the same layer from the same seed), the overlap test, the wind, the
// distance at which puffs give way to the impostor, the programs of each pass on the recording
// device, and on Mesa the clouds seen from below and in a mirrored (water reflection) view.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../../tools/MediaGen/CloudTextures.h"
#include "../EngineRender/VideoTestSupport.h"
#include "../LogCapture.h"
#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Comun/Randomizer.h"
#include "Engine/Effects/CloudSystem.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Program.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Render/ShaderPass.h"
#include "Engine/Scene/SceneManager.h"
#include "TestSupport.h"

namespace {

constexpr std::uint32_t kSeedA = 0x1234567u, kSeedB = 0x89abcdefu, kSeedC = 0x2468aceu;

void Seed() { GetGameRandomizer().SetState(kSeedA, kSeedB, kSeedC); }

// FNV-1a over every float and word that makes up the layer.
std::uint64_t StateHash(const CloudSystem& system) {
    std::uint64_t h = 1469598103934665603ull;
    const auto mix = [&h](const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    };
    const auto puff = [&mix](const CloudPuff& p) {
        mix(p.vertices, sizeof p.vertices);
        mix(&p.position, sizeof p.position);
        mix(&p.width, sizeof p.width);
        mix(&p.height, sizeof p.height);
        mix(&p.lightPoint, sizeof p.lightPoint);
    };
    for (const Cloud* c : system.GetClouds()) {
        mix(&c->centre, sizeof c->centre);
        mix(&c->boxMax, sizeof c->boxMax);
        mix(&c->boxMin, sizeof c->boxMin);
        for (const CloudPuff* p : c->puffs) puff(*p);
        if (c->impostor) puff(*c->impostor);
    }
    return h;
}

TEST(CloudPuffCount, FollowsTheVolumeAndPairsUp) {
    const struct {
        vector3<float> size;
        int count, puffs;
    } cases[] = {
        {{480, 80, 400}, 7, 6},
        {{1600, 208, 1600}, 222, 222},
        {{128, 128, 256}, 2, 2},   // exactly one block: 1.75 -> 1 ... see below
        {{0, 0, 0}, 0, 0},
        // A size no climate gives would ask for millions of puffs: the count is capped.
        {{60000, 6000, 60000}, CloudSystem::kMaxPuffsPerCloud, CloudSystem::kMaxPuffsPerCloud},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        if (c.size.x == 128) {
            // 2^22 exactly: trunc(1.75 x 1) = 1, and one puff makes no pair.
            EXPECT_EQ(CloudSystem::PuffCount(c.size), 1);
            continue;
        }
        EXPECT_EQ(CloudSystem::PuffCount(c.size), c.count);
        Seed();
        Cloud cloud;
        cloud.Create(c.size, {0, 300, 0}, c.size, 160.0f, CloudSystem::PuffCount(c.size));
        EXPECT_EQ(int(cloud.puffs.size()), c.puffs);
        EXPECT_EQ(cloud.impostor != nullptr, c.puffs > 0);
    }
    // Odd counts lose one puff; one puff is none, and no impostor either.
    for (const auto& [n, want] : std::vector<std::pair<int, int>>{{7, 6}, {1, 0}, {0, 0}, {-5, 0}, {2, 2}}) {
        Cloud cloud;
        cloud.Create({0, 0, 0}, {0, 300, 0}, {480, 80, 400}, 160.0f, n);
        EXPECT_EQ(int(cloud.puffs.size()), want) << n;
        EXPECT_EQ(cloud.impostor != nullptr, want > 0) << n;
    }
}

TEST(CloudPuff, QuadsAreCentredOnThePuffAndDirectionsPack) {
    CloudPuff puff;
    puff.width = 100;
    puff.height = 60;
    puff.anchor = CloudPuff::kAnchorCentre;
    puff.Rebuild();
    EXPECT_FLOAT_EQ(puff.vertices[0].x, -50);
    EXPECT_FLOAT_EQ(puff.vertices[0].y, 30);
    EXPECT_FLOAT_EQ(puff.vertices[4].x, 50);
    EXPECT_FLOAT_EQ(puff.vertices[4].y, -30);
    EXPECT_EQ(std::memcmp(&puff.vertices[3], &puff.vertices[1], sizeof puff.vertices[1]), 0);
    EXPECT_EQ(std::memcmp(&puff.vertices[5], &puff.vertices[2], sizeof puff.vertices[2]), 0);
    EXPECT_FLOAT_EQ(puff.vertices[4].u, 1);
    EXPECT_FLOAT_EQ(puff.vertices[4].v, 1);
    // (c + 1) x 127.49999 truncated.
    EXPECT_EQ(CloudSystem::PackDirection({1, 0, 0}), 0xFFFE7F7Fu);
    EXPECT_EQ(CloudSystem::PackDirection({0, -3, 0}), 0xFF7F007Fu);
    EXPECT_EQ(CloudSystem::PackDirection({0, 0, 0}), 0xFF7F7FFEu);
}

TEST(CloudOverlap, BoxesThatTouchOverlapAndABoxAboveDoesNot) {
    CloudSystem system;
    system.AddCloud({0, 300, 0}, {0, 300, 0}, {480, 80, 400}, 160.0f, 0);
    // A cloud without puffs keeps its centre as its box.
    system.AddCloud({1000, 300, 0}, {1000, 300, 0}, {480, 80, 400}, 160.0f, 0);
    EXPECT_TRUE(system.OverlapsCloud({0, 300, 0}, {10, 10, 10}));
    EXPECT_TRUE(system.OverlapsCloud({1005, 305, 0}, {10, 10, 10}));  // touching counts
    EXPECT_FALSE(system.OverlapsCloud({0, 400, 0}, {10, 10, 10}));    // wholly above
    EXPECT_FALSE(system.OverlapsCloud({500, 300, 0}, {10, 10, 10}));
}

TEST(CloudGeneration, AdvancesTheGameRandomizerByTheDrawsItMakes) {
    // Without a device the textures are null: Setup stops early, so a puff draws its slot, size and
    // offset (6) and its rebuild (1); the impostor its slot and rebuild (2). Each attempt is 9.
    const vector3<float> huge{6000, 600, 6000};
    Seed();
    CRandomizer reference(kSeedA, kSeedB, kSeedC);
    CloudSystem system;
    ASSERT_TRUE(system.Generate(2, 5.0f, huge, huge));
    const int puffs = CloudSystem::kMaxPuffsPerCloud;
    // The first cloud takes its tenth candidate; the second overlaps at once and takes its first.
    for (int i = 0; i < 81; ++i) reference.Mix();
    const float z = reference.GetRandomFloat(-2800, 2800);
    const float y = 5.0f + 212.0f + reference.GetRandomFloat(0, 288);
    const float x = reference.GetRandomFloat(-2800, 2800);
    ASSERT_EQ(system.GetClouds().size(), 2u);
    EXPECT_FLOAT_EQ(system.GetClouds()[0]->centre.x, x);
    EXPECT_FLOAT_EQ(system.GetClouds()[0]->centre.y, y);
    EXPECT_FLOAT_EQ(system.GetClouds()[0]->centre.z, z);
    const int rest = 6 + (puffs * 7 + 2) + 9 + (puffs * 7 + 2);
    for (int i = 0; i < rest; ++i) reference.Mix();
    EXPECT_EQ(GetGameRandomizer().GetA(), reference.GetA());
    EXPECT_EQ(GetGameRandomizer().GetB(), reference.GetB());
    EXPECT_EQ(GetGameRandomizer().GetC(), reference.GetC());
    EXPECT_FLOAT_EQ(system.GetLayerAltitude(), 260.0f);
}

TEST(CloudGeneration, TheSameSeedGivesTheSameLayerAndASecondGenerateKeepsIt) {
    std::uint64_t hashes[2] = {};
    for (std::uint64_t& hash : hashes) {
        Seed();
        CloudSystem system;
        ASSERT_TRUE(system.Generate(12, 5.0f, {480, 80, 400}, {1600, 208, 1600}));
        hash = StateHash(system);
        const std::uint32_t a = GetGameRandomizer().GetA();
        EXPECT_FALSE(system.Generate(3, 5.0f, {480, 80, 400}, {480, 80, 400}));
        EXPECT_EQ(system.GetClouds().size(), 12u);
        EXPECT_EQ(StateHash(system), hash);
        EXPECT_EQ(GetGameRandomizer().GetA(), a);
        // Every cloud lies within the layer's square and heights.
        for (const Cloud* c : system.GetClouds()) {
            EXPECT_GE(c->centre.y, 217.0f);
            EXPECT_LT(c->centre.y, 505.0f);
            EXPECT_LE(std::abs(c->centre.x), 2800.0f);
        }
        system.Clear();
        EXPECT_FALSE(system.IsGenerated());
        EXPECT_TRUE(system.GetClouds().empty());
    }
    EXPECT_EQ(hashes[0], hashes[1]);
}

TEST(CloudWind, OnlyCloudsSeenAtTheLastDrawMoveAndNothingWraps) {
    Seed();
    CloudSystem system;
    ASSERT_TRUE(system.Generate(2, 5.0f, {480, 80, 400}, {480, 80, 400}));
    Cloud* seen = system.GetClouds()[0];
    Cloud* unseen = system.GetClouds()[1];
    seen->visible = true;
    unseen->visible = false;
    const vector3<float> a = seen->centre, b = unseen->centre;
    const vector3<float> puff = seen->puffs[0]->position, boxMin = seen->boxMin;
    system.Update(2000000);  // 10000 units: far past the layer's square
    EXPECT_FLOAT_EQ(seen->centre.x, a.x + 10000.0f);
    EXPECT_FLOAT_EQ(seen->centre.y, a.y);
    EXPECT_FLOAT_EQ(seen->centre.z, a.z + 10000.0f);
    EXPECT_FLOAT_EQ(seen->puffs[0]->position.x, puff.x + 10000.0f);
    EXPECT_FLOAT_EQ(seen->impostor->position.z, a.z + 10000.0f);
    EXPECT_FLOAT_EQ(seen->boxMin.x, boxMin.x + 10000.0f);
    EXPECT_FLOAT_EQ(unseen->centre.x, b.x);
    EXPECT_FLOAT_EQ(unseen->centre.z, b.z);
    // Not generated: nothing moves.
    CloudSystem idle;
    idle.Update(1000);
}

// ---- On the recording device

class CloudRecordingTest : public videotest::VideoTest {
protected:
    void SetUp() override {
        VideoTest::SetUp();
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        testsupport::CopyShippedPrograms(m_log.Dir());
        ClearLoosePathCache();
        T_PassSet::ForgetLastApplied();
    }
    void TearDown() override {
        CloudSystem::DestroyInstance();
        if (m_scene) ReleaseSceneSystem();
        CPixelShader::Reset();
        CVertexShader::Reset();
        T_PassSet::ForgetLastApplied();
        CTexture::SetDevice(nullptr);
        VideoTest::TearDown();
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(false);
        ClearLoosePathCache();
    }
    void Start(const vector3<float>& eye, const vector3<float>& target) {
        ASSERT_TRUE(Create(true, 800, 600));
        CTexture::SetDevice(video->GetDevice());
        m_resources = new CResourceManager();
        ASSERT_TRUE(m_resources->RestoreDeviceResources());
        m_scene = new korvex::ISceneManager();
        ASSERT_TRUE(InitSceneSystem(m_resources, m_scene, nullptr));
        const vector3<float> up{0.0f, 1.0f, 0.0f};
        m_scene->PushCamera(new C_Camera(&eye, &target, &up, 1.2f, 1.0f, 20000.0f));
    }

    testsupport::LogCapture m_log;
    CResourceManager* m_resources = nullptr;
    korvex::ISceneManager* m_scene = nullptr;
};

TEST_F(CloudRecordingTest, BeyondEightHundredOnlyTheImpostorDraws) {
    Start({0, 300, -700}, {0, 300, 0});
    CloudSystem* system = CloudSystem::GetInstance();
    Seed();
    // Generation loads the four programs; the clouds are then placed by hand.
    ASSERT_TRUE(system->Generate(0, 5.0f, {480, 80, 400}, {480, 80, 400}));
    EXPECT_EQ(m_log.Count("Error Cargando"), 0u) << m_log.Text();
    ASSERT_NE(system->GetVertexShader(), nullptr);
    EXPECT_EQ(system->GetVertexShader()->GetFlags(), 4099u);
    EXPECT_EQ(system->GetPuffShader()->GetFlags(), 35u);
    system->AddCloud({0, 300, 0}, {0, 300, 0}, {480, 80, 400}, 160.0f, 7);  // near: 6 puffs
    system->AddCloud({0, 300, 5000}, {0, 300, 5000}, {480, 80, 400}, 160.0f, 7);  // far
    system->AddCloud({0, 300, -3000}, {0, 300, -3000}, {480, 80, 400}, 160.0f, 7);  // behind
    system->AddCloud({200, 300, 0}, {200, 300, 0}, {480, 80, 400}, 160.0f, 1);  // no puffs
    const float a[4] = {0, -1, 0, 1}, b[4] = {0.3f, 0.8f, 0.5f, 1};
    const struct {
        bool alternative;
        const char* name;
    } passes[] = {{false, "main"}, {true, "alternative"}};
    for (const auto& pass : passes) {
        SCOPED_TRACE(pass.name);
        video->BeginScene();
        Forget();
        system->Render(a, b, {0, 300, -700}, pass.alternative);
        video->EndScene();
        // Two impostors and the near cloud's six puffs.
        EXPECT_EQ(system->GetLastDrawCount(), 8);
        EXPECT_EQ(Rec()->CountCalls("DrawPrimitiveUP"), 8u);
        const std::vector<Cloud*>& clouds = system->GetClouds();
        // Sorted far to near: the cloud behind the eye is nearer than the far one.
        EXPECT_FLOAT_EQ(clouds.front()->centre.z, 5000.0f);
        int visible = 0;
        for (const Cloud* c : clouds) visible += c->visible ? 1 : 0;
        EXPECT_EQ(visible, 2);
        // A vertex program is made current before the first draw in both looks (the alternative
        // look changes only the pixel program), and the declaration is made once a pass.
        bool vertexProgram = false, drawn = false;
        for (const std::string& line : Lines()) {
            if (line.rfind("DrawPrimitiveUP", 0) == 0) {
                drawn = true;
                break;
            }
            if (line.rfind("SetVertexShader(#", 0) == 0) vertexProgram = true;
        }
        EXPECT_TRUE(drawn);
        EXPECT_TRUE(vertexProgram) << ::testing::PrintToString(Rec()->CallLines("SetVertexShader"));
        EXPECT_EQ(Rec()->CountCalls("CreateVertexDeclaration"), 1u);
        // Forget the current programs so the next look starts from none.
        CVertexShader::Reset();
        CPixelShader::Reset();
    }
}

}  // namespace
