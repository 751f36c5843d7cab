// The debug overlays of map squares on the OpenGL back end. The influence maps': with the test
// switch and DEBUG_INFLUENCE_MAPS the world state builds its cell grid at Init; the keys switch it
// on and pick an army and its map; the map is drawn over the terrain from dark where the army is
// weakest to yellow where its strength stands, beside the overlay's three text lines. The
// precomputed trajectories': each flagged cell half-transparent white. Seen from straight above,
// the map fills the right half of the frame. Skipped where no OpenGL device can be made.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "EngineRender/VideoTestSupport.h"
#include "Config/Config.h"
#include "Engine/Render/Frame.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Scene/Battle/BattleSceneManager.h"
#include "Engine/Scene/SceneManager.h"
#include "Rts/Ai/AIConstants.h"
#include "Rts/Ai/GridPathFinder.h"
#include "Rts/Ai/PCTrajectories.h"
#include "Rts/Ai/WorldState.h"
#include "Rts/Mapa.h"
#include "Rts/ObjectManager.h"

namespace {

using AI::CRTSArmyAIData;
using AI::CRTSWorldState;

constexpr int kPixels = 256;
constexpr int kMapCells = 256;
constexpr int kCellSize = 32;  // an 8 x 8 influence grid

int Red(DWORD c) { return int((c >> 16) & 0xFF); }
int Green(DWORD c) { return int((c >> 8) & 0xFF); }
int Blue(DWORD c) { return int(c & 0xFF); }

class DebugCellOverlayPixelTest : public videotest::GLVideoTest {
protected:
    DebugCellOverlayPixelTest() { windowWidth = windowHeight = kPixels; }
    void SetUp() override {
        GLVideoTest::SetUp();
        saved = *C_Config::GetInstancePtr();
        AI::ResetRTSAIConstants();
        RTSObjectManager::ReleaseInstance();
        C_Mapa* map = C_Mapa::GetInstancePtr();
        map->Release();
        map->SetBorderWidth(0);
        world = CRTSWorldState::GetInstancePtr();
    }
    void TearDown() override {
        world->Release();
        CRTSWorldState::ReleaseInstance();
        C_Mapa::GetInstancePtr()->Release();
        if (korvex) ReleaseKorvexSystem();
        C_Mapa::GetInstancePtr()->SetBorderWidth(C_Mapa::kDefaultBorderWidth);
        *C_Config::GetInstancePtr() = saved;
        GLVideoTest::TearDown();
    }
    bool OpenWithFont() {
        if (!OpenGL(true, kPixels, kPixels)) return false;
        auto* resources = new CResourceManager();
        resources->LoadDefaultResources();
        InitKorvexSystem(resources, new CSceneManager(150.0f, 2800.0f, 250.0f, 250.0f, 2120.0f), nullptr);
        korvex = true;
        return true;
    }
    void Enable(bool tests, bool maps) {
        C_Config::GetInstancePtr()->PRUEBAS = tests;
        C_Config::GetInstancePtr()->DEBUG_INFLUENCE_MAPS = maps;
    }
    static CRTSWorldState::T_InfluenceDebugKeys Keys(bool toggle, int digit = -1) {
        CRTSWorldState::T_InfluenceDebugKeys keys;
        keys.toggle = toggle;
        if (digit >= 0) keys.digits[digit] = true;
        return keys;
    }
    // One frame of the overlay over black, the map seen from above in the right half.
    std::vector<DWORD> Frame(const vector3<float>* cursor = nullptr) {
        return FrameOf([&] { world->DrawDebugOverlay(cursor); });
    }
    std::vector<DWORD> FrameOf(const std::function<void()>& draw) {
        EXPECT_TRUE(BeginFrame());
        video->Clear(0xFF000000u);
        const float k = 1.0f / float(kMapCells);
        const D3DMATRIX identity = {{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}};
        // clip x = x / 256 (0..1), clip y = z / 128 - 1, depth 0.5.
        const D3DMATRIX above = {{{k, 0, 0, 0, 0, 0, 0, 0, 0, 2 * k, 0, 0, 0, -1, 0.5f, 1}}};
        video->SetViewMatrix(&identity);
        video->SetProjectionMatrix(&above);
        video->SetZEnable(false);
        draw();
        UINT w = 0, h = 0;
        std::vector<DWORD> pixels = ReadBack(w, h);
        EXPECT_TRUE(EndFrameScene());
        EXPECT_EQ(w, UINT(kPixels));
        EXPECT_EQ(h, UINT(kPixels));
        return pixels;
    }
    // The pixel at the centre of influence cell (i, j).
    static DWORD CellPixel(const std::vector<DWORD>& pixels, int i, int j) {
        const float clipX = (float(i) + 0.5f) / 8.0f, clipY = (float(j) + 0.5f) / 4.0f - 1.0f;
        const int x = int((clipX + 1.0f) * 0.5f * kPixels), y = int((1.0f - clipY) * 0.5f * kPixels);
        return pixels[std::size_t(y) * kPixels + std::size_t(x)];
    }
    // Light pixels of the left half between 0.38 and 0.58 of the height: the text lines.
    static int TextPixels(const std::vector<DWORD>& pixels) {
        int n = 0;
        for (int y = int(0.38f * kPixels); y < int(0.58f * kPixels); ++y)
            for (int x = 0; x < kPixels / 2; ++x) {
                const DWORD c = pixels[std::size_t(y) * kPixels + std::size_t(x)];
                n += Red(c) > 150 && Green(c) > 150 && Blue(c) > 150;
            }
        return n;
    }

    C_Config saved;
    CRTSWorldState* world = nullptr;
    bool korvex = false;
};

TEST_F(DebugCellOverlayPixelTest, TheGridIsBuiltOnlyInTestModeWithTheMapsSwitch) {
    if (!OpenWithFont()) GTEST_SKIP() << "no OpenGL device here";
    const struct {
        bool tests, maps, built;
    } cases[] = {{false, false, false}, {true, false, false}, {false, true, false}, {true, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tests << c.maps);
        Enable(c.tests, c.maps);
        ASSERT_TRUE(world->Init(kMapCells, kMapCells, kCellSize));
        EXPECT_EQ(world->IsDebugOverlayEnabled(), c.built);
        EXPECT_EQ(world->GetDebugVertexCount(), c.built ? 8 * 8 * 6 : 0);
        EXPECT_EQ(world->GetDebugBufferCount(), c.built ? 1 : 0);
        // The switch does nothing when the overlay is not enabled.
        world->ControlDebugKeys(Keys(true));
        EXPECT_EQ(world->IsDebugOverlayOn(), c.built);
        world->Release();
        EXPECT_EQ(world->GetDebugVertexCount(), 0);
        EXPECT_FALSE(world->IsDebugOverlayOn());
    }
}

TEST_F(DebugCellOverlayPixelTest, ABorderKeepsTheCellsBeyondItOutOfTheGrid) {
    if (!OpenWithFont()) GTEST_SKIP() << "no OpenGL device here";
    Enable(true, true);
    // Corners 0, 32, ..., 224: with a border of 40 those from 38 to 218 count, 64..192 each way.
    C_Mapa::GetInstancePtr()->SetBorderWidth(40);
    ASSERT_TRUE(world->Init(kMapCells, kMapCells, kCellSize));
    EXPECT_EQ(world->GetDebugVertexCount(), 5 * 5 * 6);
}

TEST_F(DebugCellOverlayPixelTest, KeysPickArmyThenMapAndTheSwitchForgetsThem) {
    if (!OpenWithFont()) GTEST_SKIP() << "no OpenGL device here";
    Enable(true, true);
    ASSERT_TRUE(world->Init(kMapCells, kMapCells, kCellSize));
    ASSERT_NE(world->CreateArmyData(2), nullptr);
    world->ControlDebugKeys(Keys(false, 2));
    EXPECT_FALSE(world->IsDebugOverlayOn());
    EXPECT_EQ(world->GetDebugArmy(), -1);
    world->ControlDebugKeys(Keys(true));
    ASSERT_TRUE(world->IsDebugOverlayOn());
    const struct {
        int digit, army, map;
    } steps[] = {
        {1, -1, -1},  // army 1 has no maps
        {7, -1, -1},  // only armies 0..6
        {2, 2, -1},   // army 2, no map yet
        {2, 2, 2},    // its combined map
        {5, 2, 2},    // maps 0..2 only
        {0, 2, 0},
    };
    for (const auto& s : steps) {
        world->ControlDebugKeys(Keys(false, s.digit));
        EXPECT_EQ(world->GetDebugArmy(), s.army) << s.digit;
        EXPECT_EQ(world->GetDebugMapIndex(), s.map) << s.digit;
    }
    world->ControlDebugKeys(Keys(true));
    EXPECT_FALSE(world->IsDebugOverlayOn());
    EXPECT_EQ(world->GetDebugArmy(), -1);
    EXPECT_EQ(world->GetDebugMapIndex(), -1);
}

TEST_F(DebugCellOverlayPixelTest, TheChosenMapIsBrightWhereTheArmysStrengthStandsAndTheTextIsDrawn) {
    if (!OpenWithFont()) GTEST_SKIP() << "no OpenGL device here";
    // Without a Tahoma-compatible face there is no glyph font and the text is left unchecked.
    const bool font = GetResourceManager()->GetGlyphFont() != nullptr;
    if (!font) std::fprintf(stderr, "DebugCellOverlayPixelTest: no glyph font here, text not checked\n");
    Enable(true, true);
    ASSERT_TRUE(world->Init(kMapCells, kMapCells, kCellSize));
    ASSERT_NE(world->CreateArmyData(0), nullptr);
    // Strength 4 at cell (2, 2): 4 there, 2 on the ring around it, down to 0.25 four cells out.
    world->AddInfluence(0, 2, 2, 4.0f);

    // Off: nothing at all.
    const std::vector<DWORD> off = Frame();
    EXPECT_EQ(CellPixel(off, 2, 2) & 0xFFFFFF, 0u);
    EXPECT_EQ(TextPixels(off), 0);

    // On without a map: the red grid and the text.
    world->ControlDebugKeys(Keys(true));
    const std::vector<DWORD> grid = Frame();
    for (const DWORD c : {CellPixel(grid, 2, 2), CellPixel(grid, 7, 7)}) {
        EXPECT_NEAR(Red(c), 128, 8);
        EXPECT_LT(Green(c) + Blue(c), 10);
    }
    if (font) {
        EXPECT_GT(TextPixels(grid), 20);
    }

    world->ControlDebugKeys(Keys(false, 0));  // army 0
    world->ControlDebugKeys(Keys(false, 0));  // its own map
    ASSERT_EQ(world->GetDebugMapIndex(), CRTSArmyAIData::INF_MAP_MY_ARMY);
    const vector3<float> cursor{2 * kCellSize + 5.0f, 0.0f, 2 * kCellSize + 5.0f};
    const std::vector<DWORD> map = Frame(&cursor);
    const DWORD centre = CellPixel(map, 2, 2), ring = CellPixel(map, 3, 2), far = CellPixel(map, 7, 7);
    EXPECT_NEAR(Red(centre), 128, 8);
    EXPECT_NEAR(Green(centre), 128, 8);
    EXPECT_LT(Blue(centre), 8);
    EXPECT_GT(Red(ring), 20);
    EXPECT_LT(Red(ring), Red(centre));
    EXPECT_EQ(Red(ring), Green(ring));
    EXPECT_LT(Red(far) + Green(far) + Blue(far), 10);
    if (font) {
        EXPECT_GT(TextPixels(map), 20);
    }

    const std::vector<std::string> texts = world->GetDebugTexts(&cursor);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], "VORODANS: OSTREVAN - RTS Influence Map Debug: Activated");
    EXPECT_EQ(texts[1], "\tArmy: 0. Influence Map: 0");
    EXPECT_EQ(texts[2], "\tcell under cursor inf map value: 4.000000");
    const vector3<float> outside{300.0f, 0.0f, 5.0f};
    EXPECT_EQ(world->GetDebugTexts(&outside)[2], "\tcell under cursor inf map value: -1.000000");
    EXPECT_EQ(world->GetDebugTexts(nullptr)[2], "\tcell under cursor inf map value: -1.000000");
}

TEST_F(DebugCellOverlayPixelTest, FlaggedTrajectoryCellsAreDrawnHalfTransparentWhite) {
    if (!OpenWithFont()) GTEST_SKIP() << "no OpenGL device here";
    C_Mapa* map = C_Mapa::GetInstancePtr();
    ASSERT_TRUE(map->CreateCellGrid(kMapCells, kMapCells));
    AI::PCTrajectories trajectories;
    trajectories.SetMap(map);
    // Everything flagged: 65,536 squares make 393,216 vertices, thirteen full buffers and the rest.
    for (int x = 0; x < kMapCells; ++x)
        for (int z = 0; z < kMapCells; ++z) map->GetCell(x, z)->flags |= AI::pathbits::kTrajectory;
    trajectories.BuildDebugOverlay();
    EXPECT_EQ(trajectories.GetOverlayTriangles(), 2 * kMapCells * kMapCells);
    EXPECT_EQ(trajectories.GetOverlayBufferCount(), 14);
    // The block of influence cell (2, 2) only.
    for (int x = 0; x < kMapCells; ++x)
        for (int z = 0; z < kMapCells; ++z) {
            const bool in = x >= 2 * kCellSize && x < 3 * kCellSize && z >= 2 * kCellSize && z < 3 * kCellSize;
            if (!in) map->GetCell(x, z)->flags &= static_cast<std::uint16_t>(~AI::pathbits::kTrajectoryMask);
        }
    trajectories.BuildDebugOverlay();
    EXPECT_EQ(trajectories.GetOverlayTriangles(), 2 * kCellSize * kCellSize);
    EXPECT_EQ(trajectories.GetOverlayBufferCount(), 1);
    const std::vector<DWORD> pixels = FrameOf([&] { trajectories.DrawDebugOverlay(); });
    const DWORD flagged = CellPixel(pixels, 2, 2), plain = CellPixel(pixels, 5, 5);
    for (const int channel : {Red(flagged), Green(flagged), Blue(flagged)}) EXPECT_NEAR(channel, 128, 8);
    EXPECT_EQ(plain & 0xFFFFFF, 0u);
    EXPECT_EQ(trajectories.GetDraws(), 1);
    trajectories.Clear();
    EXPECT_EQ(trajectories.GetOverlayBufferCount(), 0);
}

}  // namespace
