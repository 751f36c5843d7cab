// The selection ring and the destination sign drawn on the OpenGL back end: a soldier stands on
// a flat green battle map, seen from straight above; the generated ring picture shows white around
// him while he is selected and fades out after he is deselected, and the turning sign shows where
// he was sent until it fades. Pixels away from the marks are untouched. Skipped where no OpenGL
// device can be made.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <deque>
#include <memory>
#include <vector>

#include "../../tools/MediaGen/UnitMarkTextures.h"
#include "Comun/DataFileManager.h"
#include "Comun/FixedDataManager.h"
#include "Comun/LoosePath.h"
#include "Comun/MatrixOps.h"
#include "EngineRender/VideoTestSupport.h"
#include "EngineTerrain/TerrainPixelFixture.h"
#include "Engine/Render/S3DShader.h"
#include "Engine/Render/ViewProjCamera.h"
#include "Engine/Terrain/Field.h"
#include "Engine/Terrain/Terrain.h"
#include "Engine/Terrain/TerrainCache.h"
#include "Engine/Terrain/TerrainSnippet.h"
#include "Platform/Win32/Win32.h"
#include "Rts/BattleUnits.h"
#include "Rts/DestinationDecals.h"
#include "Rts/Mapa.h"
#include "Services/GameTimer.h"
#include "Services/Log.h"
#include "TestSupport.h"

namespace {

constexpr int kMarkPixels = 128;
constexpr DWORD kMarkSky = 0xFF102030;
constexpr float kMarkGround = 10.0f;
constexpr float kSoldierX = 200.5f, kSoldierZ = 300.5f;
constexpr float kDestX = 220.0f, kDestZ = 310.0f;

DWORD g_groundMarkClock = 0;
DWORD GroundMarkClock() { return g_groundMarkClock; }

int MarkBrightness(DWORD c) { return int((c >> 16) & 0xFF) + int((c >> 8) & 0xFF) + int(c & 0xFF); }

// The terrain pixel tests' device and game folder; the map's field brings its own terrain.
class UnitGroundMarkPixelTest : public terraintest::TerrainPixelFixture<S3D::Terrain> {
protected:
    UnitGroundMarkPixelTest() : TerrainPixelFixture(kMarkPixels) {}
    void SetUp() override {
        TerrainPixelFixture::SetUp();
        S3D::SetTerrainCacheFolder((temp.Path() / "Cache").string().c_str());
        Platform::SetTimeSourceForTesting(&GroundMarkClock);
        g_groundMarkClock = 100000;
        InitGameTimer();
        SetTimeContext(TIME_CONTEXT_BATTLE);
        UpdateGameTimer();
        map = C_Mapa::GetInstancePtr();
        map->Release();
    }
    void TearDown() override {
        soldier.reset();
        S3D::TerrainSnippet::ReleaseAll();
        map->Release();
        map->SetField(nullptr);
        field.reset();
        SetTimeContext(TIME_CONTEXT_MENUS);
        Platform::SetTimeSourceForTesting(nullptr);
        TerrainPixelFixture::TearDown();
        S3D::SetTerrainCacheFolder(nullptr);
    }

    // A flat green map at height 10 with the generated mark pictures loose in the game folder and a
    // rifleman on it; false (skip) without an OpenGL device.
    bool OpenBattle() {
        if (!OpenGL(true, kMarkPixels, kMarkPixels)) return false;
        EXPECT_TRUE(unitmarktextures::WriteUnitMarkTextures(temp.Path()));
        ClearLoosePathCache();
        field = std::make_unique<CFieldROAM>();
        EXPECT_TRUE(field->LoadFlat("map_000", 513, 513, kMarkGround, 1.0f, 0.02f, 0.0f));
        S3D::Terrain* terrain = field->GetTerrain();
        if (!terrain) {
            ADD_FAILURE() << "no terrain";
            return false;
        }
        terrain->SetCastShadows(false);
        terrain->SetLightDirection({0.0f, -1.0f, 0.0f}, 1.0f);
        terrain->SetLightColor(0.7f, 0.7f, 0.7f, 1.0f);
        terrain->SetAmbientColor(0.3f, 0.3f, 0.3f, 1.0f);
        video->GetFog()[0] = 10000.0f;
        video->GetFog()[1] = 20000.0f;
        field->SetCastShadows(false);
        map->SetField(field.get());
        EXPECT_TRUE(map->CreateCellGrid(512, 512));

        record.idclase = UNIT_CLASS_INFANTRY;
        record.idtipo = 0;
        record.dimx = record.dimz = 0.6f;
        record.dimy = 1.8f;
        soldier = std::make_unique<C_RTSInfantryUnit>();
        EXPECT_TRUE(soldier->Init(0, 1, &record, {kSoldierX, 0.0f, kSoldierZ}, T_UnitInitValues{}, nullptr));
        return true;
    }

    // Looks straight down at (x, z) through a box view `view` metres across.
    void LookAt(float x, float z, float view) {
        centreX = x;
        centreZ = z;
        viewSize = view;
        const T_Matrix44 eye = matrix_ops::LookAtLH({x, 1000.0f, z}, {x, 0.0f, z}, {-1, 0, 0});
        T_Matrix44 ortho = T_Matrix44::Identity();
        ortho.m11 = ortho.m22 = 2.0f / view;
        ortho.m33 = 1.0f / 2000.0f;
        field->GetCamera()->SetMatrices(eye, ortho);
    }

    std::vector<DWORD> Draw() {
        video->Clear(kMarkSky);
        video->BeginScene();
        field->GetTerrain()->UpdateVisibility();
        EXPECT_EQ(field->GetTerrain()->Render(0, 1), 0);
        video->ResetRenderStates();
        S3D::TerrainSnippet::RenderAll();
        video->ResetRenderStates();
        video->EndScene();
        UINT w = 0, h = 0;
        std::vector<DWORD> pixels = ReadBack(w, h);
        EXPECT_EQ(w, UINT(kMarkPixels));
        EXPECT_EQ(h, UINT(kMarkPixels));
        return pixels;
    }

    // Battle frames of 50 ms through the soldier's own control.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            g_groundMarkClock += 50;
            UpdateGameTimer();
            soldier->Control(50);
        }
    }

    // World distance from the view's centre of a pixel's centre (screen right +z, down +x).
    float PixelDistance(int px, int py) const {
        const float x = centreX + (float(py) + 0.5f - kMarkPixels / 2.0f) * viewSize / kMarkPixels;
        const float z = centreZ + (float(px) + 0.5f - kMarkPixels / 2.0f) * viewSize / kMarkPixels;
        return std::hypot(x - centreX, z - centreZ);
    }

    // Pixels in [inner, outer) of the centre that turned brighter, their count, and how many
    // pixels beyond `clear` changed at all.
    struct MarkCount {
        int brighter = 0, band = 0, changedAway = 0;
    };
    MarkCount Compare(const std::vector<DWORD>& bare, const std::vector<DWORD>& marked, float inner, float outer,
                      float clear) const {
        MarkCount count;
        for (int py = 0; py < kMarkPixels; ++py)
            for (int px = 0; px < kMarkPixels; ++px) {
                const std::size_t i = std::size_t(py) * kMarkPixels + std::size_t(px);
                const float d = PixelDistance(px, py);
                if (d >= inner && d < outer) {
                    ++count.band;
                    if (MarkBrightness(marked[i]) > MarkBrightness(bare[i]) + 60) ++count.brighter;
                }
                if (d > clear && marked[i] != bare[i]) ++count.changedAway;
            }
        return count;
    }

    C_Mapa* map = nullptr;
    std::unique_ptr<IField> field;
    TF_RTSUnit record;
    std::unique_ptr<C_RTSInfantryUnit> soldier;
    float centreX = 0.0f, centreZ = 0.0f, viewSize = 1.0f;
};

TEST_F(UnitGroundMarkPixelTest, ASelectedSoldierHasARingUnderHimThatFadesWhenDeselected) {
    if (!OpenBattle()) GTEST_SKIP() << "no OpenGL device";
    const float side = soldier->GetSelectionRingSize();
    EXPECT_FLOAT_EQ(side, 1.5f);
    LookAt(kSoldierX, kSoldierZ, 4.0f);
    Frames(1);
    EXPECT_EQ(soldier->GetSelectionRing(), nullptr);
    const std::vector<DWORD> bare = Draw();

    // The battle's selection sets the flag; the soldier's next frame lays the ring.
    soldier->SetSelected(true);
    Frames(1);
    const CRTSGroundMark* ring = soldier->GetSelectionRing();
    ASSERT_NE(ring, nullptr);
    ASSERT_NE(ring->GetDecal(), nullptr) << "the ring picture was not found";
    EXPECT_FLOAT_EQ(ring->GetAlpha(), 1.0f);
    EXPECT_NEAR(ring->GetX(), kSoldierX, 1e-4f);
    EXPECT_NEAR(ring->GetZ(), kSoldierZ, 1e-4f);
    const std::vector<DWORD> selected = Draw();
    // The picture's band lies at 0.82..0.94 of the half side; ticks reach in to 0.68.
    const float half = side * 0.5f;
    const MarkCount onRing = Compare(bare, selected, half * 0.85f, half * 0.91f, half * 1.2f);
    EXPECT_GT(onRing.band, 20);
    EXPECT_GT(onRing.brighter * 10, onRing.band * 8) << onRing.brighter << " of " << onRing.band;
    EXPECT_EQ(onRing.changedAway, 0);
    // Inside the ring, away from the ticks, the ground shows.
    const MarkCount inside = Compare(bare, selected, 0.0f, half * 0.4f, 1e9f);
    EXPECT_EQ(inside.brighter, 0);

    // It turns as the battle runs.
    const float angle = ring->GetAngle();
    Frames(4);
    EXPECT_NEAR(soldier->GetSelectionRing()->GetAngle() - angle, 200 * 0.0007853982f, 1e-4f);

    // Deselected: 1 - 0.005 per ms from the frame that saw it; gone after 200 ms.
    soldier->SetSelected(false);
    Frames(2);
    ASSERT_NE(soldier->GetSelectionRing(), nullptr);
    EXPECT_NEAR(soldier->GetSelectionRing()->GetAlpha(), 0.75f, 1e-4f);
    Frames(3);
    EXPECT_EQ(soldier->GetSelectionRing(), nullptr);
    const std::vector<DWORD> after = Draw();
    EXPECT_EQ(after, bare);
}

TEST_F(UnitGroundMarkPixelTest, TheDestinationSignShowsWhereHeWasSentUntilItFades) {
    if (!OpenBattle()) GTEST_SKIP() << "no OpenGL device";
    LookAt(kDestX, kDestZ, 8.0f);
    Frames(1);
    const std::vector<DWORD> bare = Draw();

    soldier->SetDestMark({kDestX, 0.0f, kDestZ});
    const CRTSGroundMark* sign = soldier->GetDestSign();
    ASSERT_NE(sign, nullptr);
    ASSERT_NE(sign->GetDecal(), nullptr) << "the sign picture was not found";
    EXPECT_FLOAT_EQ(sign->GetSize(), 5.0f);
    const std::vector<DWORD> shown = Draw();
    // The dot in the middle (0.16 of the half side) and the arcs (0.62..0.86) show; outside the
    // square's circle nothing changes.
    const MarkCount dot = Compare(bare, shown, 0.0f, 2.5f * 0.1f, 2.5f * 1.45f);
    EXPECT_GT(dot.band, 10);
    EXPECT_EQ(dot.brighter, dot.band);
    EXPECT_EQ(dot.changedAway, 0);
    const MarkCount arcs = Compare(bare, shown, 2.5f * 0.68f, 2.5f * 0.8f, 1e9f);
    // Three arcs cover three quarters of the circle.
    EXPECT_GT(arcs.brighter * 10, arcs.band * 6) << arcs.brighter << " of " << arcs.band;
    EXPECT_LT(arcs.brighter * 10, arcs.band * 9) << arcs.brighter << " of " << arcs.band;

    // Half faded after 500 ms and turned by pi/2 per half second.
    Frames(10);
    EXPECT_NEAR(sign->GetAlpha(), 0.5f, 1e-4f);
    EXPECT_NEAR(sign->GetAngle(), 500 * 0.0031415927f, 1e-3f);
    const std::vector<DWORD> half = Draw();
    const MarkCount fading = Compare(bare, half, 0.0f, 2.5f * 0.1f, 2.5f * 1.45f);
    EXPECT_EQ(fading.changedAway, 0);
    EXPECT_GT(fading.brighter, 0);
    // Gone after a second.
    Frames(11);
    EXPECT_FALSE(sign->IsShown());
    EXPECT_EQ(Draw(), bare);
}

// While a move is dragged out, each member's sign on the ground is the one a sent soldier gets:
// the same picture in the same place, and nothing of it beyond its square's circle.
TEST_F(UnitGroundMarkPixelTest, ADraggedDestinationShowsTheSignASentSoldierGets) {
    if (!OpenBattle()) GTEST_SKIP() << "no OpenGL device";
    LookAt(kDestX, kDestZ, 8.0f);
    Frames(1);
    const std::vector<DWORD> bare = Draw();

    DestinationPreview preview;
    preview.SetCentre(kDestX, kDestZ);
    preview.SetSlots({{0.0f, 0.0f, 0.0f}}, {});
    ASSERT_TRUE(preview.SetDirection({0.0f, 0.0f, 1.0f}));
    ASSERT_EQ(preview.CountSignsOnGround(), 1);
    const std::vector<DWORD> dragged = Draw();
    const MarkCount dot = Compare(bare, dragged, 0.0f, 2.5f * 0.1f, 2.5f * 1.45f);
    EXPECT_GT(dot.band, 10);
    EXPECT_EQ(dot.brighter, dot.band);
    EXPECT_EQ(dot.changedAway, 0);
    preview.HideDecals();
    EXPECT_EQ(Draw(), bare);

    soldier->SetDestMark({kDestX, 0.0f, kDestZ});
    EXPECT_EQ(Draw(), dragged);
}

}  // namespace
