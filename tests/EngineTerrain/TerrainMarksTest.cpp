// Craters and track prints: the crater ring of 150 that reuses slot 1 first, the radius caps, the
// kinds (3 nothing, 1 digs), the crater hidden on two others; prints every 0.375 along a step, none
// for a jump, the ring of 125 that moves its prints, and the fade from newest to oldest.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "../EngineRender/VideoTestSupport.h"
#include "../LogCapture.h"
#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Engine/Render/S3DShader.h"
#include "Engine/Terrain/TerrainMarks.h"
#include "Engine/Terrain/TerrainSnippet.h"
#include "Services/Log.h"
#include "TerrainTestSupport.h"
#include "TestSupport.h"

namespace {

using S3D::TerrainCraterMarks;
using S3D::TerrainSnippet;
using S3D::TerrainTrackMarks;

// Samples along each side of the height grid, so sample (r, c) lies at index r * kSide + c. With
// one unit between samples, row and column numbers double as world coordinates in the checks
// below.
constexpr std::uint32_t kSide = 513;

// The crater ring is one shared instance, so the fixture empties it both before and after a test;
// craters left behind would shift the counts and slots the tests name. The track ring is a plain
// member and starts new with each test.
class TerrainMarksTest : public videotest::VideoTest {
protected:
    TerrainMarksTest() { windowWidth = windowHeight = 64; }
    void SetUp() override {
        setenv("ZRHAB_NO_MESSAGEBOX", "1", 1);
        VideoTest::SetUp();
        C_Log::GetInstancePtr()->SetMessageBoxes(false);
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        testsupport::CopyShippedPrograms(temp.Path());
        ClearLoosePathCache();
        ASSERT_TRUE(Create(true, 64, 64));
        CTexture::SetDevice(nullptr);
        camera = std::make_unique<S3D::ViewProjCamera>();
        heights = terraintest::RoughHeights(kSide, kSide, 5);
        terrain = std::make_unique<S3D::Terrain>(video->GetDevice(), false);
        // A sample is worth 0.02 units of height, so ground filled with 1000 lies at 20, as the
        // last test reads back.
        ASSERT_EQ(terrain->Create(heights.data(), 33, kSide, kSide, camera.get(), 1.0f, 0.02f, 0.0f), S_OK);
        // Decals are listed by texture, so craters and prints get a texture of their own: the
        // crater list can then be counted without any track print in it.
        crater = videotest::NewArgbTexture("Data\\Misc\\crater.tga", 16, 16);
        track = videotest::NewArgbTexture("Data\\Misc\\chain_track1.tga", 16, 16);
        ASSERT_TRUE(crater && track);
        Craters().Clear();
    }
    // Order matters here: decals and prints refer to the terrain and to their texture, so they go
    // first, then the textures, then the terrain, then the camera it was created with. The device
    // goes last, with the base class.
    void TearDown() override {
        Craters().Clear();
        tracks.Clear();
        TerrainSnippet::ReleaseAll();
        crater = nullptr;
        track = nullptr;
        terrain.reset();
        camera.reset();
        S3D::ResetShaders();
        VideoTest::TearDown();
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(false);
        ClearLoosePathCache();
        C_Log::GetInstancePtr()->SetMessageBoxes(true);
    }
    static TerrainCraterMarks& Craters() { return TerrainCraterMarks::GetInstance(); }
    // Adds a crater on the fixture's terrain, taking the ground height at its centre at the time
    // of the call. inner and outer are the two radii that get capped, and size is what the decal's
    // width comes from.
    void AddCrater(float x, float z, float inner, int kind, float size = 2.0f, float outer = 8.0f) {
        Craters().AddCrater(terrain.get(), x, z, inner, outer, 1.5f, 0.0f, terrain->GetHeight(x, z), crater, size,
                            kind);
    }

    testsupport::ScopedTempDir temp;
    std::unique_ptr<S3D::ViewProjCamera> camera;
    std::vector<std::uint16_t> heights;
    std::unique_ptr<S3D::Terrain> terrain;
    TRefPtr<CTexture> crater, track;
    TerrainTrackMarks tracks;
};

TEST_F(TerrainMarksTest, TheHundredAndFiftyFirstCraterReplacesSlotOne) {
    // The first 100 craters stand at z = 60 and the other 50 at z = 100. Neighbours are 3 apart
    // with radii of 1, so 1 + 1 - 3 is below 0 and none overlap. Kind 2 leaves the ground as it
    // is.
    for (int i = 0; i < 150; ++i) AddCrater(40.0f + 3.0f * float(i % 100), 60.0f + 40.0f * float(i / 100), 1.0f, 2);
    ASSERT_EQ(Craters().GetCount(), 150u);
    // The write position is still 0 with the ring full, and it steps on before a write. The next
    // crater therefore lands in slot 1 while slot 0 keeps its decal, which the pointer taken below
    // confirms.
    EXPECT_EQ(Craters().GetWritePosition(), 0);
    const TerrainSnippet* first = Craters().GetEntry(0).decal.get();
    AddCrater(300.0f, 400.0f, 1.0f, 2);
    EXPECT_EQ(Craters().GetCount(), 150u);
    EXPECT_EQ(Craters().GetWritePosition(), 1);
    EXPECT_EQ(Craters().GetEntry(1).x, 300.0f);
    EXPECT_EQ(Craters().GetEntry(1).z, 400.0f);
    EXPECT_EQ(Craters().GetEntry(0).decal.get(), first);
    AddCrater(310.0f, 400.0f, 1.0f, 2);
    EXPECT_EQ(Craters().GetWritePosition(), 2);
    EXPECT_EQ(Craters().GetEntry(2).x, 310.0f);
    // The ring's decals stay bounded: one list of 150.
    EXPECT_EQ(TerrainSnippet::GetTextureList(crater.Get())->size(), 150u);
    Craters().Clear();
    EXPECT_EQ(Craters().GetCount(), 0u);
    EXPECT_EQ(Craters().GetWritePosition(), 0);
    // With its last decal gone the texture has no list at all: the lookup gives null, not an empty
    // list.
    EXPECT_EQ(TerrainSnippet::GetTextureList(crater.Get()), nullptr);
}

TEST_F(TerrainMarksTest, KindsAndCaps) {
    // A full copy of the samples, since digging writes into the terrain's own array. The
    // comparison is exact, so one sample off by a single step counts as a change.
    const std::vector<std::uint16_t> before(terrain->GetHeights(), terrain->GetHeights() + kSide * kSide);
    auto unchanged = [&] {
        return std::equal(before.begin(), before.end(), terrain->GetHeights());
    };
    // Kind 3: nothing at all.
    AddCrater(200.0f, 200.0f, 5.0f, 3);
    EXPECT_EQ(Craters().GetCount(), 0u);
    EXPECT_TRUE(unchanged());
    // Kind 2: the decal only.
    AddCrater(200.0f, 200.0f, 5.0f, 2);
    ASSERT_EQ(Craters().GetCount(), 1u);
    EXPECT_TRUE(unchanged());
    // Size 2 gives a decal of 6; 9 is capped at 5, a decal of 15 that the build holds at 10.
    EXPECT_EQ(Craters().GetEntry(0).decal->GetSizeX(), 6.0f);
    AddCrater(300.0f, 100.0f, 1.0f, 2, 9.0f);
    EXPECT_EQ(Craters().GetEntry(1).decal->GetSizeX(), 10.0f);
    // Kind 1 digs, with the inner radius capped at 20 and the outer at 25: nothing beyond 25 moves.
    AddCrater(256.0f, 256.0f, 40.0f, 1, 2.0f, 60.0f);
    // A crater that digs takes a slot in the ring as well, like one that is only a decal.
    ASSERT_EQ(Craters().GetCount(), 3u);
    // The entry keeps the capped inner radius, 20, not the 40 that was asked for.
    EXPECT_EQ(Craters().GetEntry(2).radius, 20.0f);
    EXPECT_FALSE(unchanged());
    int changedOutside = 0, changedInside = 0;
    // The window reaches about 55 samples to each side of the centre, well past the cap of 25, so
    // digging with the uncapped outer radius of 60 would show up in it.
    for (std::uint32_t r = 200; r < 312; ++r) {
        for (std::uint32_t c = 200; c < 312; ++c) {
            const std::size_t i = std::size_t(r) * kSide + c;
            const float d = std::hypot(float(r) - 256.0f, float(c) - 256.0f);
            if (terrain->GetHeights()[i] == before[i]) continue;
            // The half unit above 25 is slack for the rim. Changes between 19 and 25.5 are counted
            // on neither side.
            if (d > 25.5f) ++changedOutside;
            if (d < 19.0f) ++changedInside;
        }
    }
    EXPECT_EQ(changedOutside, 0);
    // A circle of radius 19 covers about 1,134 samples, so this asks for clear digging without
    // requiring that each sample moved.
    EXPECT_GT(changedInside, 100);
}

TEST_F(TerrainMarksTest, ACraterOnTwoOthersIsHidden) {
    AddCrater(100.0f, 100.0f, 3.0f, 2);
    // Two craters overlap when the sum of their radii less the distance between the centres is
    // above 0: here 3 + 3 - 5 = 1. One overlap is not enough to hide a crater.
    AddCrater(105.0f, 100.0f, 3.0f, 2);  // overlaps the first: visible
    EXPECT_EQ(Craters().GetEntry(1).alpha, 1.0f);
    EXPECT_EQ(Craters().GetEntry(1).overlaps, 1.0f);
    EXPECT_EQ(Craters().GetEntry(1).decal->GetAlpha(), 1.0f);
    // The centre is sqrt(2.5 * 2.5 + 1), about 2.69, from both of the others, so each gives 6 -
    // 2.69 = 3.31 and the count reaches 2. The alpha then drops to 0 in the entry and in its
    // decal.
    AddCrater(102.5f, 101.0f, 3.0f, 2);  // on both
    EXPECT_EQ(Craters().GetEntry(2).overlaps, 2.0f);
    EXPECT_EQ(Craters().GetEntry(2).alpha, 0.0f);
    EXPECT_EQ(Craters().GetEntry(2).decal->GetAlpha(), 0.0f);
    // The others keep theirs.
    EXPECT_EQ(Craters().GetEntry(0).decal->GetAlpha(), 1.0f);
    // Touching is not overlapping: 3 + 3 - 6 is not above 0.
    AddCrater(200.0f, 100.0f, 3.0f, 2);
    AddCrater(206.0f, 100.0f, 3.0f, 2);
    EXPECT_EQ(Craters().GetEntry(4).overlaps, 0.0f);
}

TEST_F(TerrainMarksTest, CraterSizesOfZeroOrLessAreRefused) {
    testsupport::LogCapture log;
    const std::vector<std::uint16_t> before(terrain->GetHeights(), terrain->GetHeights() + kSide * kSide);
    AddCrater(100.0f, 100.0f, 3.0f, 2, 0.0f);
    // Kind 1 would dig, so the height comparison below shows that the size is refused before the
    // ground is touched, not merely before the decal is made.
    AddCrater(100.0f, 100.0f, 3.0f, 1, -1.0f);
    EXPECT_EQ(Craters().GetCount(), 0u);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), terrain->GetHeights()));
    EXPECT_EQ(log.Count("Crater size"), 2u) << log.Text();
    // Called directly because the helper reads the height from the fixture's terrain. A null
    // terrain adds no entry either.
    Craters().AddCrater(nullptr, 1.0f, 1.0f, 1.0f, 2.0f, 1.0f, 0.0f, 0.0f, crater, 2.0f, 2);
    EXPECT_EQ(Craters().GetCount(), 0u);
}

TEST_F(TerrainMarksTest, PrintsEveryThreeEighthsAlongAStepAndNoneForAJump) {
    testsupport::LogCapture log;
    // 31 units in one step counts as a jump, not as driving, so no trail is drawn across the gap.
    tracks.AddSegment(terrain.get(), 100.0f, 100.0f, 0.0f, 131.0f, 100.0f, 1.0f, track);
    EXPECT_EQ(tracks.GetCount(), 0u);
    // A step of length 1 holds prints at 0, 0.375 and 0.75; a fourth would fall at 1.125, past its
    // end.
    tracks.AddSegment(terrain.get(), 100.0f, 100.0f, 0.2f, 100.0f, 101.0f, 1.2f, track);
    ASSERT_EQ(tracks.GetCount(), 3u);
    const float at[3] = {0.0f, 0.375f, 0.75f};
    // The divisor is slightly longer than the step itself, which puts the second print at
    // 100.37496 and not at 100.375. The tolerance of 1e-5 is tight enough to tell the two apart.
    const float d = 1.0001f;
    // Print k turns by the distance of print k - 1.
    const float angles[3] = {0.2f, 0.2f, 0.2f + 1.0f * 0.375f / d};
    for (std::size_t k = 0; k < 3; ++k) {
        const TerrainSnippet* print = tracks.GetPrint(k);
        EXPECT_EQ(print->GetCentreX(), 100.0f);
        EXPECT_NEAR(print->GetCentreZ(), 100.0f + at[k] / d, 1e-5f);
        // The angle lags one print behind the position: the print at 0.75 has 0.2 + 0.375 /
        // 1.0001, about 0.575, and not the 0.95 that its own distance would give.
        EXPECT_NEAR(print->GetAngle(), angles[k], 1e-5f);
        EXPECT_EQ(print->GetSizeX(), 0.5f);
        EXPECT_EQ(print->GetTexture(), track.Get());
    }
    // The write index stays at 0 while the ring is still filling; prints are appended until there
    // are 125.
    EXPECT_EQ(tracks.GetWriteIndex(), 0);
    tracks.AddPrint(terrain.get(), 1.0f, 1.0f, 0.0f, track, 0.0f);
    tracks.AddPrint(terrain.get(), 1.0f, 1.0f, 0.0f, track, -0.25f);
    // A null terrain is refused without the size message, which is why the log count below is 2
    // for three refused calls.
    tracks.AddPrint(nullptr, 1.0f, 1.0f, 0.0f, track, 0.25f);
    EXPECT_EQ(tracks.GetCount(), 3u);
    EXPECT_EQ(log.Count("Print size"), 2u) << log.Text();
}

TEST_F(TerrainMarksTest, TheRingOf125MovesItsPrintsAndFadesThem) {
    for (int i = 0; i < 125; ++i) tracks.AddPrint(terrain.get(), 100.0f + 0.375f * float(i), 100.0f, 0.0f, track, 0.25f);
    ASSERT_EQ(tracks.GetCount(), 125u);
    EXPECT_EQ(tracks.GetWriteIndex(), 0);
    tracks.Fade();
    // From the write index backwards: 0, 124, 123 ... 1, the last visited at 1 - 124 x 0.0064.
    EXPECT_FLOAT_EQ(tracks.GetPrint(0)->GetAlpha(), 1.0f);
    EXPECT_NEAR(tracks.GetPrint(124)->GetAlpha(), 1.0f - 0.0064f, 1e-6f);
    // 124 steps of 0.0064 take off 0.7936, so even the faintest print of a full ring keeps an
    // alpha of about 0.21.
    EXPECT_NEAR(tracks.GetPrint(1)->GetAlpha(), 0.2064f, 1e-5f);

    // Kept to tell a moved print from a new one: after the next add the slot must hold the same
    // object.
    const TerrainSnippet* second = tracks.GetPrint(1);
    tracks.AddPrint(terrain.get(), 300.0f, 300.0f, 0.5f, track, 0.25f);
    EXPECT_EQ(tracks.GetCount(), 125u);
    EXPECT_EQ(tracks.GetWriteIndex(), 1);
    // The print in slot 1 is moved, not made anew, and is opaque again.
    EXPECT_EQ(tracks.GetPrint(1), second);
    EXPECT_EQ(second->GetCentreX(), 300.0f);
    EXPECT_EQ(second->GetAlpha(), 1.0f);
    for (const auto& v : second->GetVertices()) EXPECT_GE(v.y, 0.0f);
    tracks.Fade();
    EXPECT_FLOAT_EQ(tracks.GetPrint(1)->GetAlpha(), 1.0f);
    // The walk now starts at slot 1 and goes 1, 0, 124 and down to 2, so slot 2 is the one that is
    // 124 steps away.
    EXPECT_NEAR(tracks.GetPrint(2)->GetAlpha(), 0.2064f, 1e-5f);

    // On another ground the slot gets a print of its own rather than moving one of the old ground.
    std::vector<std::uint16_t> flat(std::size_t(kSide) * kSide, 1000);
    S3D::Terrain other(video->GetDevice(), false);
    ASSERT_EQ(other.Create(flat.data(), 33, kSide, kSide, camera.get(), 1.0f, 0.02f, 0.0f), S_OK);
    tracks.AddPrint(&other, 50.0f, 50.0f, 0.0f, track, 0.25f);
    EXPECT_EQ(tracks.GetWriteIndex(), 2);
    EXPECT_EQ(tracks.GetPrint(2)->GetTerrain(), &other);
    // 1000 * 0.02 = 20, the height of the flat ground, so the print was laid on the other terrain
    // and not on the rough one.
    EXPECT_EQ(tracks.GetPrint(2)->GetVertices()[0].y, 20.0f);
    EXPECT_EQ(tracks.GetCount(), 125u);
    // This must come before the test ends: the local terrain is destroyed on leaving the body,
    // ahead of TearDown, while the print in slot 2 still points at it.
    tracks.Clear();
    EXPECT_EQ(tracks.GetCount(), 0u);
    EXPECT_EQ(tracks.GetWriteIndex(), 0);
}

}  // namespace
