/*
 * Checks the engine that decides which trees a camera sees and fills the billboard buffers for
 * them. Init sorts the trees into a grid of cells; detail distances, projection and camera follow,
 * and Cull then works out each tree's level of detail, the visible lists and the buffers. The
 * tests read these results through iterators kept inside the engine, so a result belongs to the
 * latest Cull or refill. Expected values are worked out by hand for small forests and by a brute
 * force frustum test for random ones.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>

#include "Engine/Terrain/IdvInterleavedBuffer.h"
#include "Engine/Terrain/SpeedTreeCullEngine.h"
#include "Engine/Terrain/SpeedTreeWrapper.h"
#include "Engine/Terrain/TreeInstance.h"
#include "Engine/Terrain/TreeMath.h"
#include "TreeTestSupport.h"

namespace {

using treetest::MakeModel;

// Owns what the engine and the trees merely point to. Trees hold raw pointers to the models, and
// Init passes on the address of the tree array, so the forest must outlive its use by the engine,
// and a change to the trees calls for a new Init.
struct Forest {
    std::vector<std::unique_ptr<CSpeedTreeWrapper>> models;
    std::vector<CTreeInstance> trees;

    // The model's index is its position in the vector. Listed relies on this when it checks that
    // each tree came from the list of its own model.
    void AddModel(const float box[6]) { models.push_back(MakeModel(static_cast<int>(models.size()), box)); }
    // The returned reference lasts only until the next Add, which may move the whole array.
    CTreeInstance& Add(int model, float x, float y, float z, float scale = 1.0f, float rotation = 0.0f) {
        CTreeInstance t;
        t.SetModel(models[static_cast<std::size_t>(model)].get());
        t.SetScale(scale);
        t.SetPosition(x, y, z);
        t.SetRotation(rotation);
        trees.push_back(t);
        return trees.back();
    }
    // Uses a grid of 50 by 50 cells. With the default region the engine works out the area from
    // the trees themselves.
    bool Init(CSpeedTreeCullEngine& engine, const CTreeBox& region = CTreeBox()) {
        return engine.Init(trees.data(), static_cast<int>(trees.size()), static_cast<int>(models.size()), 50, 50, region);
    }
};

// A forest of fixed seed: three model shapes, trees over a square of side `side`.
Forest RandomForest(std::uint32_t seed, int count, float side) {
    Forest f;
    const float boxes[3][6] = {{-3, 0, -3, 3, 14, 3}, {-1.5f, -0.5f, -2, 1, 22, 2.5f}, {-6, 0, -5, 6, 9, 5}};
    for (const auto& b : boxes) f.AddModel(b);
    std::mt19937 rng(seed);
    // Rotations go a little beyond a full turn both ways, and heights below zero, so neither is
    // confined to a tidy range.
    std::uniform_real_distribution<float> pos(0.0f, side), height(-5.0f, 25.0f), scale(0.5f, 2.0f), rot(-7.0f, 7.0f);
    std::uniform_int_distribution<int> model(0, 2);
    f.trees.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) f.Add(model(rng), pos(rng), height(rng), pos(rng), scale(rng), rot(rng));
    // Returning by value keeps the trees' model pointers valid, since each model is held on the
    // heap by its own unique_ptr.
    return f;
}

// Gathers the 3D trees of every model after a Cull. The engine remembers the position between the
// two calls, so two such walks over the same engine must not be interleaved.
std::vector<const CTreeInstance*> Listed(CSpeedTreeCullEngine& engine, int models) {
    std::vector<const CTreeInstance*> out;
    for (int m = 0; m < models; ++m)
        for (CTreeInstance* t = engine.FirstVisibleInstance(m); t; t = engine.NextVisibleInstance()) {
            EXPECT_EQ(t->GetModel()->GetModelIndex(), m);
            out.push_back(t);
        }
    return out;
}

// Gives the engine the same view twice over, as plain projection values and as matrices; the two
// must describe the same camera. SetProjection takes the aspect first, MakeProjection the field of
// view. Nothing is culled here, so the caller must call Cull afterwards.
void Look(CSpeedTreeCullEngine& engine, const CTreeVector& eye, const CTreeVector& target, float fov = 45.0f,
          float zf = 1200.0f) {
    float view[16], proj[16];
    treetest::MakeView(eye, target, view);
    treetest::MakeProjection(fov, 1.3333334f, 1.0f, zf, proj);
    engine.SetProjection(1.3333334f, fov, 1.0f, zf);
    const float p[3] = {eye.x, eye.y, eye.z};
    engine.SetCamera(p, view, proj);
}

}  // namespace

TEST(SpeedTreeCullEngineTest, BadArgumentsLeaveNoGrid) {
    Forest f;
    const float box[6] = {-1, 0, -1, 1, 5, 1};
    f.AddModel(box);
    f.Add(0, 1, 0, 1);
    CSpeedTreeCullEngine engine;
    const struct {
        // The cases in turn: a single row, a single column, no trees, no models and a null tree
        // array.
        int count, models, rows, columns;
        bool null;
    } cases[] = {{1, 1, 1, 50, false}, {1, 1, 50, 1, false}, {0, 1, 50, 50, false}, {1, 0, 50, 50, false}, {1, 1, 50, 50, true}};
    for (const auto& c : cases) {
        EXPECT_FALSE(engine.Init(c.null ? nullptr : f.trees.data(), c.count, c.models, c.rows, c.columns, CTreeBox()));
        EXPECT_EQ(engine.GetCellCount(), -1);
        EXPECT_EQ(engine.GetCells(), nullptr);
    }
    // The same engine accepts good arguments after all those refusals, and the grid then has 50 *
    // 50 = 2500 cells.
    EXPECT_TRUE(engine.Init(f.trees.data(), 1, 1, 50, 50, CTreeBox()));
    EXPECT_EQ(engine.GetCellCount(), 2500);
    EXPECT_EQ(engine.Release(), 0);
    EXPECT_EQ(engine.GetCellCount(), -1);
}

TEST(SpeedTreeCullEngineTest, AnEmptyRegionCoversTheUnscaledBoxesAndNeverShrinks) {
    Forest f;
    const float box[6] = {-1, 0, -2, 1, 5, 2};
    f.AddModel(box);
    f.Add(0, 10, 1, 20, 3.0f);
    f.Add(0, 40, 2, 60, 0.5f);
    CSpeedTreeCullEngine engine;
    ASSERT_TRUE(f.Init(engine));
    // The first tree spans x 9 to 11, y 1 to 6 and z 18 to 22, the second x 39 to 41, y 2 to 7 and
    // z 58 to 62. Scales 3 and 0.5 play no part; with them the minimum x would be 7.
    EXPECT_EQ(engine.GetRegion().min, CTreeVector(9, 1, 18));
    EXPECT_EQ(engine.GetRegion().max, CTreeVector(41, 7, 62));
    EXPECT_EQ(engine.GetRows(), 50);
    EXPECT_EQ(engine.GetColumns(), 50);
    // Fewer trees, rebuilt: the region stays as large as before.
    f.trees.pop_back();
    // No Release in between: it is the second Init on a live engine that keeps the earlier region.
    ASSERT_TRUE(f.Init(engine));
    EXPECT_EQ(engine.GetRegion().max, CTreeVector(41, 7, 62));
    // Cells tile the region: cell (r, c) is index r * 50 + c.
    const auto& cell = engine.GetCells()[3 * 50 + 7];
    EXPECT_EQ(cell.row, 3);
    EXPECT_EQ(cell.column, 7);
    // Columns run along x and rows along z. A column is 32 / 50 = 0.64 wide, so column 7 starts at
    // 9 + 4.48 = 13.48; row 3 ends where row 4 begins, at 18 + 4 * 0.88 = 21.52.
    EXPECT_FLOAT_EQ(cell.gridSquare.min.x, 9 + 7 * (32.0f / 50));
    EXPECT_FLOAT_EQ(cell.gridSquare.max.z, 18 + 4 * (44.0f / 50));
}

// Cells here are 2 units wide, so z 50 falls in row 25. An x of exactly 100 would give column 50,
// one past the last, and is held at 49. No tree is lost for standing outside.
TEST(SpeedTreeCullEngineTest, TreesOutsideTheRegionGoToTheNearestEdgeCell) {
    Forest f;
    const float box[6] = {-1, 0, -1, 1, 5, 1};
    f.AddModel(box);
    f.Add(0, -50, 0, 50);    // left of the region, inside in z
    f.Add(0, 500, 0, 500);   // beyond both maxima
    f.Add(0, 100, 0, -3);    // at the max x edge, before min z
    CSpeedTreeCullEngine engine;
    ASSERT_TRUE(f.Init(engine, CTreeBox({0, 0, 0}, {100, 10, 100})));
    EXPECT_EQ(engine.CellIndexOf(-50, 50), 25 * 50 + 0);
    EXPECT_EQ(engine.CellIndexOf(500, 500), 49 * 50 + 49);
    EXPECT_EQ(engine.CellIndexOf(100, -3), 0 * 50 + 49);
    EXPECT_EQ(engine.GetCells()[25 * 50].instances.size(), 1u);
    EXPECT_EQ(engine.GetCells()[49 * 50 + 49].instances.size(), 1u);
    EXPECT_EQ(engine.GetCells()[49].instances.size(), 1u);
}

TEST(SpeedTreeCullEngineTest, CellSpheresAndEmptyCells) {
    Forest f;
    const float box[6] = {-1, 0, -1, 1, 5, 1};
    f.AddModel(box);
    f.Add(0, 0.5f, 0, 0.5f);
    f.Add(0, 99.5f, 0, 99.5f);
    CSpeedTreeCullEngine engine;
    ASSERT_TRUE(f.Init(engine, CTreeBox({0, 0, 0}, {100, 10, 100})));
    const auto& empty = engine.GetCells()[20 * 50 + 20];
    EXPECT_TRUE(empty.instances.empty());
    // A cell without trees still gets a finite height range, -1 to 100. That gives the centre 49.5
    // and the half height 50.5 used below.
    EXPECT_EQ(empty.treeBounds.min.y, -1.0f);
    EXPECT_EQ(empty.treeBounds.max.y, 100.0f);
    EXPECT_FLOAT_EQ(empty.sphere[1], 49.5f);
    const float hx = 1.0f, hy = 50.5f, hz = 1.0f;
    // The radius is the half diagonal enlarged by a tenth, with the root taken by ApproxSqrt; an
    // exact root here could miss the expected value.
    EXPECT_FLOAT_EQ(empty.sphere[3], 1.1f * treemath::ApproxSqrt(hx * hx + hy * hy + hz * hz));
    // A cell with a tree holds the tree's box and its sphere holds the tree's own sphere.
    const auto& full = engine.GetCells()[0];
    ASSERT_EQ(full.instances.size(), 1u);
    EXPECT_EQ(full.treeBounds.min.y, 0.0f);
    EXPECT_EQ(full.treeBounds.max.y, 5.0f);
    // Position in the cell's instance list at which the trees of model 0 begin.
    EXPECT_EQ(full.firstPerModel[0], 0);
    const CTreeInstance& t = *full.instances[0];
    const float dx = t.GetPosition()[0] - full.sphere[0], dy = t.GetCentreHeight() - full.sphere[1],
                dz = t.GetPosition()[2] - full.sphere[2];
    // Distance between the centres plus the tree's radius must fit in the cell's radius. Otherwise
    // a cell could be rejected by its sphere while one of its trees still reached into view.
    EXPECT_GE(full.sphere[3], std::sqrt(dx * dx + dy * dy + dz * dz) + t.GetModel()->GetBoundingRadius());
    EXPECT_GE(full.sphere[3], 1.1f * treemath::ApproxSqrt(1.5f * 1.5f + 2.5f * 2.5f + 1.5f * 1.5f));
    // Its instances are listed by model, the first of each model noted.
    EXPECT_EQ(engine.GetLargestCellCount(), 1);
}

TEST(SpeedTreeCullEngineTest, TheMarginIsTheLargestTreeNotTheLast) {
    Forest f;
    const float big[6] = {-8, 0, -6, 8, 20, 6};
    const float small[6] = {-1, 0, -1, 1, 4, 1};
    f.AddModel(big);
    f.AddModel(small);
    f.Add(0, 10, 0, 10);
    f.Add(1, 50, 0, 50, 1.5f);
    CSpeedTreeCullEngine engine;
    ASSERT_TRUE(f.Init(engine));
    // The first tree gives 10, the second, at scale 1.5, only about 2.1. Keeping the value of the
    // last tree would make the margin too small for the first.
    EXPECT_FLOAT_EQ(engine.GetMargin(), std::sqrt(8.0f * 8.0f + 6.0f * 6.0f));
    // Symmetric in x and z: a box reaching 1 one way and 3 the other counts as 3 both ways.
    Forest g;
    const float lopsided[6] = {-1, 0, -0.5f, 3, 4, 2};
    g.AddModel(lopsided);
    g.Add(0, 0, 0, 0, 2.0f);
    ASSERT_TRUE(g.Init(engine));
    // Unlike the region, the margin includes the scale: reaches of 3 and 2 doubled are 6 and 4, so
    // about 7.2. It is also worked out anew, since the engine held 10 from the forest before.
    EXPECT_FLOAT_EQ(engine.GetMargin(), std::sqrt(6.0f * 6.0f + 4.0f * 4.0f));
}

// All five trees stand on one spot and have no size, so the region has no width to divide by. Each
// position then maps to cell 0, and no cell sphere may become infinite or NaN.
TEST(SpeedTreeCullEngineTest, AZeroExtentRegionIsGuarded) {
    Forest f;
    const float point[6] = {0, 0, 0, 0, 0, 0};
    f.AddModel(point);
    for (int i = 0; i < 5; ++i) f.Add(0, 7, 0, 7);
    CSpeedTreeCullEngine engine;
    ASSERT_TRUE(f.Init(engine));
    EXPECT_EQ(engine.GetRegion().min, engine.GetRegion().max);
    EXPECT_EQ(engine.CellIndexOf(7, 7), 0);
    EXPECT_EQ(engine.CellIndexOf(8, 9), 0);
    EXPECT_EQ(engine.GetCells()[0].instances.size(), 5u);
    for (int i = 0; i < engine.GetCellCount(); ++i) {
        for (int k = 0; k < 4; ++k) EXPECT_TRUE(std::isfinite(engine.GetCells()[i].sphere[k]));
    }
    engine.SetLodDistances(10, 100);
    // The eye is about 23.5 units from the trees, well within the far distance of 100, so all five
    // keep some detail and must be listed.
    Look(engine, {7, 5, 30}, {7, 0, 7});
    engine.Cull();
    EXPECT_EQ(Listed(engine, 1).size(), 5u);
}

TEST(SpeedTreeCullEngineTest, LodIsLinearBetweenTheDistancesAndZeroIsNeverDrawnIn3D) {
    CSpeedTreeCullEngine engine;
    // Between the two distances the level is (far - d) / (far - near): for 475 that is 525 / 700 =
    // 0.75.
    engine.SetLodDistances(300, 1000);
    const struct {
        float d, lod;
    } cases[] = {{0, 1}, {300, 1}, {650, 0.5f}, {1000, 0}, {1500, 0}, {475, 0.75f}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(engine.LodForDistance(c.d), c.lod) << c.d;
    engine.SetLodDistances(50, 50);  // no span: no division by zero
    EXPECT_EQ(engine.LodForDistance(49), 1.0f);
    EXPECT_EQ(engine.LodForDistance(51), 0.0f);

    // A row of trees walking away from the camera: only those with detail left are listed.
    Forest f;
    const float box[6] = {-1, 0, -1, 1, 6, 1};
    f.AddModel(box);
    for (int i = 0; i < 40; ++i) f.Add(0, 0, 0, -10.0f - 10.0f * static_cast<float>(i));
    ASSERT_TRUE(f.Init(engine));
    engine.SetLodDistances(50, 200);
    Look(engine, {0, 3, 0}, {0, 3, -100});
    engine.Cull();
    const auto listed = Listed(engine, 1);
    ASSERT_FALSE(listed.empty());
    for (const CTreeInstance* t : listed) {
        EXPECT_GT(t->GetLod(), 0.0f);
        // The 9 is the square of the eye height, 3. Distance is measured to the tree's position at
        // its foot, not to the middle of its box, and by the same approximate root.
        const float d = treemath::ApproxSqrt((t->GetPosition()[2]) * (t->GetPosition()[2]) + 9.0f);
        EXPECT_FLOAT_EQ(t->GetLod(), engine.LodForDistance(d));
    }
    // The converse: a tree with no detail left must be missing from the list, even if it stands in
    // the middle of the view.
    for (const CTreeInstance& t : f.trees)
        if (t.GetLod() == 0.0f) {
            EXPECT_EQ(std::count(listed.begin(), listed.end(), &t), 0);
        }
    EXPECT_LT(listed.size(), f.trees.size());
}

// Compares the grid's answer with a test of every single tree. The grid may only save work; it
// must neither lose a tree nor add one.
TEST(SpeedTreeCullEngineTest, RandomForestsMatchABruteForceFrustumTest) {
    std::size_t seen = 0;
    for (std::uint32_t seed : {1u, 2u, 3u, 4u}) {
        Forest f = RandomForest(seed, 3000, 2000.0f);
        CSpeedTreeCullEngine engine;
        ASSERT_TRUE(f.Init(engine));
        // Odd seeds end detail at 600, before the far plane at 1200, so distance removes trees.
        // Even seeds set 5000, which leaves the far plane as the limit.
        engine.SetLodDistances(100.0f, seed % 2 ? 600.0f : 5000.0f);
        std::mt19937 rng(seed * 77);
        // Eyes and targets range 200 units past each side of the forest, so some shots look in
        // from outside.
        std::uniform_real_distribution<float> where(-200.0f, 2200.0f), up(2.0f, 120.0f);
        for (int shot = 0; shot < 25; ++shot) {
            const CTreeVector eye(where(rng), up(rng), where(rng));
            const CTreeVector target(where(rng), up(rng) * 0.2f, where(rng));
            const float fov = shot % 3 == 0 ? 75.0f : 45.0f;
            float view[16], proj[16];
            treetest::MakeView(eye, target, view);
            treetest::MakeProjection(fov, 1.3333334f, 1.0f, 1200.0f, proj);
            engine.SetProjection(1.3333334f, fov, 1.0f, 1200.0f);
            const float p[3] = {eye.x, eye.y, eye.z};
            engine.SetCamera(p, view, proj);
            engine.Cull();
            std::vector<const CTreeInstance*> listed = Listed(engine, 3);
            std::vector<const CTreeInstance*> brute =
                treetest::BruteForceVisible(f.trees, treetest::Frustum(view, proj), p, engine.GetLodFar());
            // The two methods find trees in different orders. Sorting by address makes the lists
            // comparable, as both point into the same tree array.
            std::sort(listed.begin(), listed.end());
            std::sort(brute.begin(), brute.end());
            EXPECT_EQ(std::adjacent_find(listed.begin(), listed.end()), listed.end()) << "listed twice";
            seen += listed.size();
            EXPECT_EQ(listed, brute) << "seed " << seed << " shot " << shot << ": " << listed.size() << " vs "
                                     << brute.size();
        }
    }
    // Guards against a hollow pass, since two empty lists would also match. Over 100 shots this
    // asks for more than 100 trees on average.
    EXPECT_GT(seen, 10000u) << "the shots see a good part of the forests";
}

TEST(SpeedTreeCullEngineTest, BillboardBuffersHoldTwelveSixtyByteVerticesPerTree) {
    Forest f;
    const float box[6] = {-1, 0, -1, 1, 6, 1};
    f.AddModel(box);
    for (int i = 0; i < 10; ++i) f.Add(0, 5.0f * static_cast<float>(i), 0, -500.0f, 1.0f + 0.1f * static_cast<float>(i), 0.3f);
    CSpeedTreeCullEngine engine;
    ASSERT_TRUE(f.Init(engine));
    engine.SetLodDistances(10, 100);  // every cell is far
    Look(engine, {20, 5, 0}, {20, 5, -500});
    engine.Cull();
    int total = 0, count = 0;
    // Each call overwrites count with the number of trees in the buffer it returns, so count has
    // to be used before the loop steps on.
    for (CIdvInterleavedBuffer* b = engine.GetFirstBillboardBuffer(count); b; b = engine.GetNextBillboardBuffer(count)) {
        EXPECT_EQ(b->GetStride(), 60);
        EXPECT_EQ(b->GetLayerOffset(0), 16);
        EXPECT_EQ(b->GetLayerOffset(1), 32);
        EXPECT_EQ(b->GetLayerOffset(2), 48);
        EXPECT_EQ(b->GetVertexCount(), 12 * count);
        const std::vector<float> v = b->Interleave();
        ASSERT_EQ(v.size(), static_cast<std::size_t>(12 * count * 15));
        for (int i = 0; i < count; ++i) {
            // A vertex is 15 floats and each half has 6 vertices per tree, with all vertical
            // halves first. In a buffer of 3 trees, tree 1 has its vertical part at float 90 and
            // its horizontal part at (3 + 1) * 90 = 360.
            const float* vertical = &v[static_cast<std::size_t>(i * 6 * 15)];
            const float* horizontal = &v[static_cast<std::size_t>((count + i) * 6 * 15)];
            const float scale = vertical[8] / 0.95f;
            EXPECT_EQ(vertical[7], 1.0f) << "far cells are filled at full fade";
            EXPECT_FLOAT_EQ(vertical[6], 0.3f);
            EXPECT_FLOAT_EQ(horizontal[8], scale);
            EXPECT_EQ(horizontal[7], 0.0f) << "the model has no top billboard";
            EXPECT_EQ(vertical[2], -500.0f);
        }
        total += count;
    }
    EXPECT_EQ(total, 10);
    // The trees are 500 away and detail ends at 100, so they exist as billboards alone.
    EXPECT_EQ(Listed(engine, 1).size(), 0u);
}

// One buffer holds the billboards of every visible cell, so each billboard pass is one draw: the
// vertical halves of the cells in the buffers' order, then the horizontal halves in that order,
// the same vertices the cells' own buffers hold; it follows every cull and refill.
TEST(SpeedTreeCullEngineTest, TheMergedBillboardsAreTheCellBuffersHalvesInOrder) {
    Forest f = RandomForest(7, 400, 600.0f);
    CSpeedTreeCullEngine engine;
    ASSERT_TRUE(f.Init(engine));
    int count = 0;
    EXPECT_EQ(engine.GetMergedBillboards(count), nullptr) << "nothing culled yet";
    EXPECT_EQ(count, 0);
    engine.SetLodDistances(60, 200);
    const struct {
        CTreeVector eye, target;
        bool refill;
    } views[] = {{{300, 30, -50}, {300, 0, 600}, false},
                 {{300, 30, 300}, {600, 0, 600}, false},
                 {{300, 30, 300}, {600, 0, 600}, true},
                 {{-50, 30, -50}, {600, 0, 600}, false}};
    // The second and third views share a camera and differ only in the refill, which shows that
    // the merged buffer follows a refill as well as a new cull.
    for (const auto& v : views) {
        SCOPED_TRACE(testing::Message() << v.eye.x << "," << v.eye.z << (v.refill ? " refilled" : ""));
        Look(engine, v.eye, v.target);
        engine.Cull();
        if (v.refill) engine.RefillNearBillboards();
        std::vector<float> vertical, horizontal;
        int total = 0, buffers = 0;
        for (CIdvInterleavedBuffer* b = engine.GetFirstBillboardBuffer(count); b; b = engine.GetNextBillboardBuffer(count)) {
            const std::vector<float> cell = b->Interleave();
            const std::size_t half = std::size_t(count) * 6 * 15;
            // A cell's buffer may be longer than its trees need; only the part covered by count is
            // compared.
            ASSERT_GE(cell.size(), 2 * half);
            vertical.insert(vertical.end(), cell.begin(), cell.begin() + std::ptrdiff_t(half));
            horizontal.insert(horizontal.end(), cell.begin() + std::ptrdiff_t(half), cell.begin() + std::ptrdiff_t(2 * half));
            total += count;
            ++buffers;
        }
        // With a single cell the merged order would equal the cell's own, and the test would prove
        // nothing about the order.
        ASSERT_GT(buffers, 1) << "the view must show several cells";
        CIdvInterleavedBuffer* merged = engine.GetMergedBillboards(count);
        ASSERT_NE(merged, nullptr);
        EXPECT_EQ(count, total);
        EXPECT_EQ(merged->GetStride(), 60);
        EXPECT_EQ(merged->GetVertexCount(), 12 * total);
        std::vector<float> expected = vertical;
        expected.insert(expected.end(), horizontal.begin(), horizontal.end());
        // For cells of 3 and 2 trees this means 5 vertical blocks of 90 floats, then 5 horizontal
        // ones. Joining the cell buffers end to end would mix the halves.
        EXPECT_EQ(merged->Interleave(), expected);
    }
    engine.Release();
    EXPECT_EQ(engine.GetMergedBillboards(count), nullptr);
}

TEST(SpeedTreeCullEngineTest, BuffersAreRecycledAndAFarCellTurningNearIsRefilled) {
    Forest f;
    const float box[6] = {-1, 0, -1, 1, 6, 1};
    f.AddModel(box);
    // The columns are only 7 / 50 = 0.14 wide, so these six trees, 1 apart, fall into six
    // different cells. The lone tree at z 400 gives the opposite view something to show.
    for (int i = 0; i < 6; ++i) f.Add(0, static_cast<float>(i), 0, -400.0f);
    f.Add(0, 0, 0, 400.0f);
    CSpeedTreeCullEngine engine;
    ASSERT_TRUE(f.Init(engine));
    engine.SetLodDistances(10, 150);
    Look(engine, {2, 5, 0}, {2, 5, -400});
    engine.Cull();
    EXPECT_GE(engine.GetMappedBufferCount(), 1u);
    const std::size_t mapped = engine.GetMappedBufferCount();
    // Turn round: the first cells leave the view and their buffers go free.
    Look(engine, {2, 5, 0}, {2, 5, 400});
    engine.Cull();
    EXPECT_GE(engine.GetFreeBufferCount(), 1u);
    EXPECT_LE(engine.GetMappedBufferCount(), mapped) << "the one cell behind reuses a freed buffer";
    // Walk up to the first group: its cell turns near; only trees whose billboard is drawn stay.
    Look(engine, {2, 5, -330}, {2, 5, -400});
    engine.Cull();
    int count = 0, filled = 0;
    for (CIdvInterleavedBuffer* b = engine.GetFirstBillboardBuffer(count); b; b = engine.GetNextBillboardBuffer(count))
        filled += count;
    int drawn = 0;
    for (int i = 0; i < 6; ++i) {
        const CTreeInstance& t = f.trees[static_cast<std::size_t>(i)];
        drawn += t.IsBillboardDrawn() && !t.IsCulled() ? 1 : 0;
    }
    // In near cells the buffers hold just the trees whose billboard is drawn, so the sum has to
    // match the flags that Cull left on the trees.
    EXPECT_EQ(filled, drawn);
    EXPECT_LT(drawn, 6);
    // The manager's refill puts every tree of the near cells back at full fade.
    engine.RefillNearBillboards();
    filled = 0;
    for (CIdvInterleavedBuffer* b = engine.GetFirstBillboardBuffer(count); b; b = engine.GetNextBillboardBuffer(count))
        filled += count;
    EXPECT_EQ(filled, 6);
}

// Points with no blue stand for trees drawn in 3D, so their number must equal the length of the
// visible lists for the three models. The last check keeps an empty view from passing.
TEST(SpeedTreeCullEngineTest, OverlayPointsColourThe3DTreesByLod) {
    Forest f = RandomForest(9, 200, 300.0f);
    CSpeedTreeCullEngine engine;
    ASSERT_TRUE(f.Init(engine));
    engine.SetLodDistances(10, 400);
    Look(engine, {150, 40, 400}, {150, 0, 150});
    engine.Cull();
    const auto points = engine.CollectOverlayPoints();
    std::size_t coloured = 0;
    for (const auto& p : points)
        if (p.b == 0.0f) ++coloured;
    EXPECT_EQ(coloured, Listed(engine, 3).size());
    EXPECT_GT(coloured, 0u);
}
