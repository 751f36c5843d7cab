// The grass field: the packing of w, bends and their decay by the clock, bends that survive a
// chunk's growth, the spacing test, removal, queries, relaxing and garden creation.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "Comun/Randomizer.h"
#include "EngineTerrain/TerrainTestSupport.h"
#include "LogCapture.h"
#include "Services/GameTimer.h"

namespace {

using terraintest::TerrainFixture;
// Tufts are placed in chunks, bent, removed, queried and relaxed, and the tests follow what this
// does to each tuft's w. A positive w is the height of an upright tuft, zero a removed one, and a
// negative value packs bend and height together. Bending also records the tuft in a table shared
// by all chunks; UpdateAt goes through it, decays each bend by the elapsed time and writes w
// again. Clock, table and chunk list belong to TerrainGrass, so each test first brings the clock
// to a known time.
constexpr std::uint32_t kSize = 513;

// Supplies flat terrain at height 10 and a clock whose last step was 0 ms.
class TerrainGrassTest : public TerrainFixture {
protected:
    void SetUp() override {
        TerrainFixture::SetUp();
        std::vector<std::uint16_t> heights(std::size_t{kSize} * kSize, 500);  // flat at 10
        MakeTerrain();
        ASSERT_EQ(terrain->Create(heights.data(), 33, kSize, kSize, &camera, 1.0f, 0.02f, 0.0f), S_OK);
        S3D::TerrainGrass::UpdateAt(1000);  // the clock's reference
        // The first call steps from whatever time the previous test left, which may be a huge
        // step; the repeat makes the elapsed time 0.
        S3D::TerrainGrass::UpdateAt(1000);
    }
    // A chunk of type 0 made by the grass system, with count upright tufts 1 apart along x.
    S3D::TERRAIN_GRASS_CHUNK* Chunk(int count, float height = 0.6f) {
        const float box[6] = {64, 20, 64, 32, 0, 32};
        S3D::TERRAIN_GRASS_CHUNK* chunk = S3D::TerrainGrass::CreateChunk(0, box);
        // With tufts 1 apart, a circle of radius 0.1 or 0.5 around one of them reaches no
        // neighbour, so tests can pick out a single index.
        for (int i = 0; i < count; ++i) chunk->AddItem({0, 40.0f + float(i), 10.0f, 40.0f, height});
        return chunk;
    }
};

TEST(GrassPacking, BentTuftsKeepHeightAndHundredthsOfBend) {
    // The bend is cut to whole hundredths and placed above the units digit: 0.25 gives 25, then 25
    // x 10 + 0.6 = 250.6, and the minus sign marks the tuft as bent. Decoding takes the part below
    // 10 as the height.
    const float w = S3D::GrassPackBent(0.25f, 0.6f);
    EXPECT_FLOAT_EQ(w, -250.6f);
    // Near 250 neighbouring floats are about 0.000015 apart, so the height comes back slightly
    // rounded.
    EXPECT_NEAR(S3D::GrassHeightOf(w), 0.6f, 1e-4f);
    EXPECT_FLOAT_EQ(S3D::GrassBendOf(w), 0.25f);
    // Single-precision 0.35 x 100 lies just below 35.
    EXPECT_FLOAT_EQ(S3D::GrassPackBent(0.35f, 0.5f), -340.5f);
    // The bend is cut and not rounded, so 0.35 is stored as 34 hundredths and reads back as 0.34.
    EXPECT_FLOAT_EQ(S3D::GrassBendOf(S3D::GrassPackBent(0.35f, 0.5f)), 0.34f);
    EXPECT_NEAR(S3D::GrassHeightOf(2.5f), 2.5f, 1e-6f);
}

TEST_F(TerrainGrassTest, TuftsOfTenOrMoreAreClampedSoThePackingDecodes) {
    S3D::TERRAIN_GRASS_CHUNK* chunk = Chunk(0);
    chunk->AddItem({0, 40.0f, 10.0f, 40.0f, 12.0f});
    chunk->AddItem({0, 41.0f, 10.0f, 41.0f, -3.0f});
    chunk->AddItem({0, 42.0f, 10.0f, 42.0f, std::nanf("")});
    // The packing leaves one digit for whole units of height. An unclamped 12 with a bend of 0.5
    // would pack to -512 and read back as height 2 with bend 0.51.
    EXPECT_FLOAT_EQ(chunk->GetItems()[0].w, S3D::kGrassMaxHeight);
    // A negative or NaN height is stored as 0, the value of a removed tuft, so it can neither pass
    // for a bent one nor spread NaN.
    EXPECT_EQ(chunk->GetItems()[1].w, 0.0f);
    EXPECT_EQ(chunk->GetItems()[2].w, 0.0f);
    S3D::TerrainGrass::BendItem(chunk, 0, 0.5f);
    EXPECT_NEAR(S3D::GrassHeightOf(chunk->GetItems()[0].w), S3D::kGrassMaxHeight, 1e-3f);
    EXPECT_FLOAT_EQ(S3D::GrassBendOf(chunk->GetItems()[0].w), 0.5f);
}

TEST_F(TerrainGrassTest, BendsDecayWithTheClock) {
    struct Case {
        float bend;
        float after;
    } cases[] = {{0.5f, 0.475f}, {2.0f, 1.8f}, {1.0f, 0.95f}};
    for (const Case& c : cases) {
        S3D::TERRAIN_GRASS_CHUNK* chunk = Chunk(1);
        S3D::TerrainGrass::BendItem(chunk, 0, c.bend);
        S3D::TerrainGrass::UpdateAt(1100);
        EXPECT_FLOAT_EQ(S3D::TerrainGrass::GetElapsed(), 100.0f);
        // The table keeps the bend unrounded: 0.475 here, while w can hold just 0.47. Decaying the
        // cut value instead would lose up to a hundredth more at each update. Over 100 ms, bends
        // of 0.5 and 1.0 lose a twentieth and 2.0 loses a tenth.
        EXPECT_NEAR(S3D::TerrainGrass::GetRecordedBend(chunk, 0), c.after, 1e-6f) << c.bend;
        EXPECT_NEAR(S3D::GrassHeightOf(chunk->GetItems()[0].w), 0.6f, 1e-4f);
        // Deleted before the clock goes back, so that the huge step finds no bend of this chunk in
        // the table.
        delete chunk;
        // Back to the reference: the first step is huge across the wrap, the second 0.
        S3D::TerrainGrass::UpdateAt(1000);
        S3D::TerrainGrass::UpdateAt(1000);
    }
}

TEST_F(TerrainGrassTest, AStoppedClockChangesNothing) {
    S3D::TERRAIN_GRASS_CHUNK* chunk = Chunk(3);
    // One tuft is bent so that there is something a running clock would change.
    S3D::TerrainGrass::BendItem(chunk, 1, 0.5f);
    const float before = chunk->GetItems()[1].w;
    // The game clock itself, with the battle standing still.
    SetTimeContext(TIME_CONTEXT_BATTLE);
    // The game speed is global, so it is saved here and put back after the loop.
    const float speed = GetGameSpeed();
    SetGameSpeed(0.0f);
    UpdateGameTimer();
    S3D::TerrainGrass::Update();  // the first stopped frame may still see the step before the stop
    // The value to hold is taken after the first stopped update, because that update may still
    // decay the bend.
    const float first = chunk->GetItems()[1].w;
    for (int frame = 0; frame < 5; ++frame) {
        // The game timer has to move first, as the grass update takes its time from it.
        UpdateGameTimer();
        S3D::TerrainGrass::Update();
        EXPECT_EQ(S3D::TerrainGrass::GetElapsed(), 0.0f);
        EXPECT_EQ(chunk->GetItems()[1].w, first);
    }
    SetGameSpeed(speed);
    (void)before;
    // The same through explicit times.
    S3D::TerrainGrass::UpdateAt(5000);
    // Read after the first step to 5000, which may be a real step from the game clock's time; just
    // the repeats must change nothing.
    const float w = chunk->GetItems()[1].w;
    S3D::TerrainGrass::UpdateAt(5000);
    S3D::TerrainGrass::UpdateAt(5000);
    EXPECT_EQ(chunk->GetItems()[1].w, w);
}

TEST_F(TerrainGrassTest, StraightenedTuftsLeaveTheTableUpright) {
    S3D::TERRAIN_GRASS_CHUNK* chunk = Chunk(2);
    S3D::TerrainGrass::BendItem(chunk, 0, 0.5f);
    S3D::TerrainGrass::BendItem(chunk, 1, 0.5f);
    EXPECT_EQ(S3D::TerrainGrass::GetBentCount(), 2u);
    chunk->RemoveInCircle(40.0f, 40.0f, 0.1f);  // item 0 removed meanwhile
    S3D::TerrainGrass::UpdateAt(1010);
    // The update drops the entry of a tuft removed since it was bent and leaves its w at 0.
    // Writing the decayed bend back would make the tuft stand again.
    EXPECT_EQ(S3D::TerrainGrass::GetBentCount(), 1u);
    EXPECT_EQ(chunk->GetItems()[0].w, 0.0f);
    // 0.5 falls below 0.001 in time: upright again with its height.
    for (std::uint32_t t = 2000; t <= 40000; t += 1000) S3D::TerrainGrass::UpdateAt(t);
    EXPECT_EQ(S3D::TerrainGrass::GetBentCount(), 0u);
    EXPECT_FLOAT_EQ(chunk->GetItems()[1].w, 0.6f);
    // A new bend replaces the older one; a removed tuft is not brought back by bending.
    S3D::TerrainGrass::BendItem(chunk, 1, 0.3f);
    S3D::TerrainGrass::BendItem(chunk, 1, 0.7f);
    // Bending a tuft again overwrites its entry, so it has one bend and the table does not grow.
    EXPECT_FLOAT_EQ(S3D::TerrainGrass::GetRecordedBend(chunk, 1), 0.7f);
    S3D::TerrainGrass::BendItem(chunk, 0, 0.7f);
    EXPECT_EQ(chunk->GetItems()[0].w, 0.0f);
    EXPECT_EQ(S3D::TerrainGrass::GetBentCount(), 1u);
    delete chunk;
    // Deleting a chunk takes its entries out of the table, or the next update would follow them to
    // a chunk that is gone.
    EXPECT_EQ(S3D::TerrainGrass::GetBentCount(), 0u);
}

// Chunk growth moves the items to another array, so a bend has to be found by chunk and index. An
// entry pointing at the old item would make the update write to memory no longer in use.
TEST_F(TerrainGrassTest, BendsSurviveTheChunkGrowing) {
    S3D::TERRAIN_GRASS_CHUNK* chunk = Chunk(10);
    EXPECT_EQ(chunk->GetCapacity(), 10);
    S3D::TerrainGrass::BendItem(chunk, 3, 0.5f);
    const S3D::TERRAIN_GRASS_ITEM* before = chunk->GetItems();
    // The eleventh tuft exceeds the capacity of 10, which doubles to 20.
    chunk->AddItem({0, 60.0f, 10.0f, 40.0f, 0.8f});
    EXPECT_EQ(chunk->GetCapacity(), 20);
    EXPECT_EQ(chunk->GetItemCount(), 11);
    EXPECT_NE(chunk->GetItems(), before);  // moved
    S3D::TerrainGrass::UpdateAt(1100);
    // The recorded 0.5 decays to 0.475 over 100 ms and is packed as 0.47.
    EXPECT_FLOAT_EQ(S3D::GrassBendOf(chunk->GetItems()[3].w), 0.47f);
    EXPECT_NEAR(S3D::GrassHeightOf(chunk->GetItems()[3].w), 0.6f, 1e-4f);
    for (int i = 0; i < 11; ++i) {
        if (i == 3) continue;
        // A bent tuft has a negative w, so this catches a bend written to the wrong slot.
        EXPECT_GT(chunk->GetItems()[i].w, 0.0f) << i;
    }
    delete chunk;
}

TEST_F(TerrainGrassTest, SpacingScalesWithTheNewTuftsHeight) {
    S3D::TERRAIN_GRASS_CHUNK* chunk = Chunk(0);
    EXPECT_EQ(chunk->IsFarEnough({0, 40.0f, 10.0f, 40.0f, 0.5f}), 1);  // empty
    chunk->AddItem({0, 40.0f, 10.0f, 40.0f, 0.5f});
    struct Case {
        float dx, dy;
        float w;
        std::int32_t answer;
    } cases[] = {
        {0.05f, 0.0f, 0.5f, 0},  // limit 0.075
        {0.1f, 0.0f, 0.5f, 1},
        {0.0f, 0.1f, 0.5f, 1},   // in 3D
        {0.1f, 0.0f, 1.0f, 0},   // limit 0.15
    };
    // The limit is 0.15 times the height of the tuft being added, not of the one standing: a
    // distance of 0.1 passes at height 0.5 and fails at height 1.0.
    for (const Case& c : cases)
        EXPECT_EQ(chunk->IsFarEnough({0, 40.0f + c.dx, 10.0f + c.dy, 40.0f, c.w}), c.answer) << c.dx << " " << c.w;
    chunk->RemoveInCircle(40.0f, 40.0f, 1.0f);
    // Removal sets w to 0 and keeps the slot, so the indices of the other tufts, which the bend
    // table relies on, do not shift.
    EXPECT_EQ(chunk->GetItemCount(), 1);  // the slot stays
    // At a distance of 0.05 a standing tuft would refuse this one; a removed tuft no longer claims
    // space.
    EXPECT_EQ(chunk->IsFarEnough({0, 40.05f, 10.0f, 40.0f, 0.5f}), 1);
    delete chunk;
}

TEST_F(TerrainGrassTest, QueriesSkipRemovedTuftsAndCarryTheType) {
    const float box[6] = {64, 20, 64, 32, 0, 32};
    S3D::TERRAIN_GRASS_CHUNK* chunk = S3D::TerrainGrass::CreateChunk(5, box);
    for (int i = 0; i < 5; ++i) chunk->AddItem({5, 40.0f + float(i), 10.0f, 40.0f, 0.5f});
    chunk->RemoveInCircle(42.0f, 40.0f, 0.1f);
    std::vector<S3D::TERRAIN_GRASS_RECORD> out;
    // The tuft at 43 is 2 away and outside the radius of 1.5; 42 is within it but removed.
    EXPECT_EQ(chunk->CollectInCircle(41.0f, 40.0f, 1.5f, out), 2);  // 40, 41 (42 removed)
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].type, 5);
    out.clear();
    const vector3<float> quad[4] = {{39.5f, 0, 39}, {43.5f, 0, 39}, {43.5f, 0, 41}, {39.5f, 0, 41}};
    // Tufts 40, 41 and 43 count; 42 is removed and 44 lies outside. The corners are at y = 0 and
    // the tufts at 10, so height plays no part in the test.
    EXPECT_EQ(chunk->CollectInQuad(quad, false, out), 3);
    out.clear();
    // The other winding with the upward flag finds the same.
    const vector3<float> reversed[4] = {quad[3], quad[2], quad[1], quad[0]};
    EXPECT_EQ(chunk->CollectInQuad(reversed, true, out), 3);
    out.clear();
    // Winding and flag have to agree: corners in the wrong order find nothing and do not fall back
    // to the other side.
    EXPECT_EQ(chunk->CollectInQuad(reversed, false, out), 0);
    delete chunk;
}

TEST_F(TerrainGrassTest, RelaxingStraightensByTheElapsedTimeAndResamples) {
    S3D::TERRAIN_GRASS_CHUNK* chunk = Chunk(2);
    // Put off the ground on purpose, so that sampling the terrain again is seen to bring it back
    // to 10.
    chunk->GetItems()[0].y = 3.0f;
    chunk->BendInCircle(40.0f, 40.0f, 0.5f, 0.5f);
    S3D::TerrainGrass::UpdateAt(1000 + 1);  // elapsed 1 ms: relax steps of 0.1
    EXPECT_EQ(chunk->RelaxInCircle(40.0f, 40.0f, 0.5f, terrain.get()), 1);
    EXPECT_FLOAT_EQ(chunk->GetItems()[0].y, 10.0f);
    // The 1 ms update leaves the bend just below 0.5. Taking off 0.1 gives just below 0.4, which
    // is cut to 0.39.
    EXPECT_NEAR(S3D::GrassBendOf(chunk->GetItems()[0].w), 0.39f, 1e-6f);
    // A null terrain is accepted here, since straightening needs no ground height.
    for (int i = 0; i < 3; ++i) chunk->RelaxInCircle(40.0f, 40.0f, 0.5f, nullptr);
    // A result of 0 tells the caller that relaxing is finished; w is then the plain positive
    // height again.
    EXPECT_EQ(chunk->RelaxInCircle(40.0f, 40.0f, 0.5f, nullptr), 0);
    EXPECT_NEAR(chunk->GetItems()[0].w, 0.6f, 1e-4f);
    delete chunk;
}

TEST(GrassGarden, CountsPerTypeInSinglePrecision) {
    struct Case {
        std::int32_t count;
        std::vector<float> percentages;
        std::vector<std::int32_t> wanted;
    } cases[] = {
        {10, {33.0f, 33.0f, 34.0f}, {3, 3, 3}},
        {10, {60.0f}, {5}},
        {10, {100.0f, 0.0f}, {10, 0}},
        {10, {100.0f, 50.0f}, {10, 0}},  // the loop stops at the count
        {0, {50.0f}, {0}},
    };
    // Shares are cut to whole tufts and the rest is not handed out: 33, 33 and 34 percent of 10
    // give 9 in all. 60 percent of 10 comes out just below 6 and gives 5, so a change of precision
    // or of the order of the multiplications can change a garden.
    for (const Case& c : cases) EXPECT_EQ(S3D::Terrain::GardenCounts(c.count, c.percentages), c.wanted);
}

TEST_F(TerrainGrassTest, GardensRefuseBadListsAndPlaceWithTheSpacingTest) {
    S3D::TERRAIN_GARDEN_PARAMS params;
    params.centreX = 200.0f;
    params.centreZ = 200.0f;
    // The garden is a square from 190 to 210 on both axes.
    params.halfSize = 10.0f;
    params.count = 100;
    params.heightSpread = 0.1f;
    {
        testsupport::LogCapture log;
        // 60 + 50 = 110 percent, refused as a whole and not scaled down.
        EXPECT_EQ(terrain->CreateGarden(params, {0, 1}, {60.0f, 50.0f}, {0.5f, 0.5f}), 0);
        EXPECT_EQ(log.Count("Total percentaje received is > 100.0f"), 1u);
        EXPECT_EQ(terrain->CreateGarden(params, {0, 1}, {50.0f, 50.0f}, {0.5f, 0.5f, 0.5f}), 0);
        EXPECT_EQ(log.Count("Vector of types has different size than vector of percentajes or heights"), 1u);
        S3D::TERRAIN_GARDEN_PARAMS bad = params;
        bad.checkValue = -1.0f;
        EXPECT_EQ(terrain->CreateGarden(bad, {0}, {100.0f}, {0.5f}), 0);
        EXPECT_EQ(log.Count("Can't create garden: bad parameter"), 1u);
        EXPECT_EQ(log.Count("S3D::Terrain::CreateGarden"), 3u);
    }
    // All three refusals come before any planting, so not even an empty chunk is left behind.
    EXPECT_EQ(S3D::TerrainGrass::GetChunkCount(), 0u);
    // A fixed seed makes the random spots, and so the number placed, repeatable.
    GetGameRandomizer() = CRandomizer(7u, 11u, 13u);
    const std::int32_t placed = terrain->CreateGarden(params, {0, 3}, {50.0f, 50.0f}, {0.5f, 1.0f});
    // Fewer than 100 may stand, because a random spot too close to an earlier tuft is refused.
    EXPECT_GT(placed, 80);
    EXPECT_LE(placed, 100);
    std::vector<S3D::TERRAIN_GRASS_RECORD> found;
    // The corners of the square are about 14.1 from the centre, so a radius of 20 takes in the
    // whole garden and must find as many tufts as were reported.
    EXPECT_EQ(terrain->CollectGrassInCircle({200.0f, 10.0f, 200.0f}, 20.0f, found), placed);
    for (const S3D::TERRAIN_GRASS_RECORD& r : found) {
        EXPECT_TRUE(r.type == 0 || r.type == 3);
        EXPECT_FLOAT_EQ(r.y, 10.0f);
        EXPECT_LE(std::fabs(r.x - 200.0f), 10.0f);
        EXPECT_LE(std::fabs(r.z - 200.0f), 10.0f);
        // Heights may fall short of the one given for the type by the spread of 0.1: at least 0.4
        // for type 0 and 0.9 for type 3.
        EXPECT_GE(r.w, r.type == 0 ? 0.4f : 0.9f);
    }
    // The same garden again: every tuft exactly where one stands is refused by the spacing test.
    GetGameRandomizer() = CRandomizer(7u, 11u, 13u);
    // The same seed replays the same spots, which relies on a refused spot using up as many random
    // numbers as an accepted one.
    EXPECT_EQ(terrain->CreateGarden(params, {0, 3}, {50.0f, 50.0f}, {0.5f, 1.0f}), 0);
}

TEST_F(TerrainGrassTest, ReleaseDeletesEveryChunkOffThePatches) {
    EXPECT_TRUE(terrain->AddGrass({2, 100.0f, 10.0f, 100.0f, 0.5f}, false));
    EXPECT_TRUE(terrain->AddGrass({4, 300.0f, 10.0f, 300.0f, 0.5f}, false));
    EXPECT_EQ(S3D::TerrainGrass::GetChunkCount(), 2u);
    // One tuft is bent first, so that Release has a table entry to clear as well as chunks to
    // delete.
    terrain->BendGrassInCircle({100.0f, 10.0f, 100.0f}, 1.0f, 0.4f);
    EXPECT_EQ(S3D::TerrainGrass::GetBentCount(), 1u);
    S3D::TerrainGrass::Release(terrain.get());
    EXPECT_EQ(S3D::TerrainGrass::GetChunkCount(), 0u);
    EXPECT_EQ(S3D::TerrainGrass::GetBentCount(), 0u);
    // No patch may still list a deleted chunk, as later walks over its objects would reach freed
    // memory.
    for (std::uint32_t i = 0; i < terrain->GetPatchesAcross() * terrain->GetPatchesDown(); ++i)
        EXPECT_TRUE(terrain->GetPatches()[i].objects.empty()) << i;
}

}  // namespace
