// The passability preprocessing on a 1024 x 1024 grid: the frame, steep ground, the flood from the
// game zone's seed through walls and over bridges, and the same blocked set as a plain search.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "MapaTestObjects.h"
#include "Rts/MapPointsManager.h"
#include "Rts/Mapa.h"

namespace {

using namespace mapatest;
using namespace mapcell;

// Flat ground (normal straight up) except where a test tilts it.
struct Ground {
    std::map<std::pair<int, int>, float> normalY;
    static bool Normal(const void* context, float x, float z, float n[3]) {
        const auto* self = static_cast<const Ground*>(context);
        const auto it = self->normalY.find({static_cast<int>(x), static_cast<int>(z)});
        n[0] = 0.0f;
        n[1] = it == self->normalY.end() ? 1.0f : it->second;
        n[2] = 0.0f;
        return true;
    }
};

std::string SeedFile(float x, float z) {
    return "<SpecialPoints><GameZoneSeed posX=\"" + std::to_string(x) + "\" posY=\"0\" posZ=\"" + std::to_string(z) +
           "\"/></SpecialPoints>";
}

// The cells a plain breadth-first search from the seed cannot reach, over the same walls.
std::vector<std::uint8_t> PlainBlockedSet(const C_Mapa& map, int sx, int sz) {
    const int nx = map.GetSizeX(), nz = map.GetSizeZ();
    std::vector<bool> visited(static_cast<std::size_t>(nx) * nz, false);
    std::deque<std::pair<int, int>> queue;
    auto wall = [&](int x, int z) {
        const T_MapCell* c = map.GetCell(x, z);
        return c->IsBlocked() || (c->HasImpassableElement() && !c->GetBridge());
    };
    visited[static_cast<std::size_t>(sx) * nz + sz] = true;
    queue.push_back({sx, sz});
    while (!queue.empty()) {
        const auto [x, z] = queue.front();
        queue.pop_front();
        for (int dx = -1; dx <= 1; ++dx)
            for (int dz = -1; dz <= 1; ++dz) {
                const int i = x + dx, j = z + dz;
                if (!map.IsValidCell(i, j) || visited[static_cast<std::size_t>(i) * nz + j] || wall(i, j)) continue;
                visited[static_cast<std::size_t>(i) * nz + j] = true;
                queue.push_back({i, j});
            }
    }
    std::vector<std::uint8_t> blocked(visited.size());
    for (std::size_t i = 0; i < visited.size(); ++i)
        blocked[i] = !visited[i] || map.GetCell(static_cast<int>(i / nz), static_cast<int>(i % nz))->IsBlocked();
    return blocked;
}

class MapaPreprocessTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(map.CreateCellGrid(1024, 1024));
        map.SetGroundNormalSource(&Ground::Normal, &ground);
        SetSeed(512.0f, 512.0f);
    }
    void TearDown() override { CRTSMapSpecialPointsManager::ReleaseInstance(); }
    void SetSeed(float x, float z) {
        const std::string text = SeedFile(x, z);
        CRTSMapSpecialPointsManager::GetInstancePtr()->ResetFromText(text.data(), text.size(), 0);
    }
    bool Blocked(int x, int z) const { return map.GetCell(x, z)->IsBlocked(); }
    C_Mapa map;
    Ground ground;
    struct Placed {
        std::unique_ptr<TestObject> object;
        int x, z;
    };
    std::vector<Placed> objects;
    TestObject* Place(TestObject object, int x, int z) {
        objects.push_back({std::make_unique<TestObject>(object), x, z});
        map.AddScenarioObjectToCell(x, z, objects.back().object.get());
        return objects.back().object.get();
    }
    // A fresh grid with the objects placed again, but those of the type left out.
    void Rebuild(int without) {
        ASSERT_TRUE(map.CreateCellGrid(1024, 1024));
        for (Placed& p : objects)
            if (p.object->type != without) map.AddScenarioObjectToCell(p.x, p.z, p.object.get());
    }
};

TEST_F(MapaPreprocessTest, TheFrameIs150CellsLowAnd149High) {
    ASSERT_TRUE(map.PreprocessMapData());
    const struct {
        int at;
        bool blocked;
    } cases[] = {{0, true}, {149, true}, {150, false}, {512, false}, {874, false}, {875, true}, {1023, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(Blocked(c.at, 512), c.blocked) << "x " << c.at;
        EXPECT_EQ(Blocked(512, c.at), c.blocked) << "z " << c.at;
    }
    // The fill leaves no search bit and no region bit where it went.
    for (int x = 0; x < 1024; x += 7)
        for (int z = 0; z < 1024; z += 7) {
            const T_MapCell* cell = map.GetCell(x, z);
            ASSERT_FALSE(cell->Has(kSearchBits));
            if (!cell->IsBlocked()) {
                ASSERT_FALSE(cell->Has(kRegionBits));
            }
        }
}

TEST_F(MapaPreprocessTest, SteepGroundBlocksBelowANormalOf0_9) {
    ground.normalY[{300, 300}] = 0.89f;
    ground.normalY[{301, 300}] = 0.9f;
    ground.normalY[{302, 300}] = 0.2f;
    Place(Element(1, 9, false), 302, 300);  // a bridge keeps its cell
    ASSERT_TRUE(map.PreprocessMapData());
    EXPECT_TRUE(Blocked(300, 300));
    EXPECT_FALSE(Blocked(301, 300));
    EXPECT_FALSE(Blocked(302, 300));
}

TEST_F(MapaPreprocessTest, AWalledYardIsShutAndABridgedRiverCrossed) {
    // A yard walled all round with elements vehicles cannot pass.
    for (int i = 400; i <= 420; ++i) {
        Place(Element(i, 1, true), i, 400);
        Place(Element(1000 + i, 1, true), i, 420);
        Place(Element(2000 + i, 1, true), 400, i);
        Place(Element(3000 + i, 1, true), 420, i);
    }
    // A river of steep banks from edge to edge at x 600..602, bridged at z 500.
    for (int z = 0; z < 1024; ++z)
        for (int x = 600; x <= 602; ++x) ground.normalY[{x, z}] = 0.3f;
    for (int x = 600; x <= 602; ++x) Place(Element(5000 + x, 9, false), x, 500);
    ASSERT_TRUE(map.PreprocessMapData());
    EXPECT_TRUE(Blocked(410, 410));
    EXPECT_TRUE(Blocked(401, 419));
    EXPECT_TRUE(Blocked(400, 410));  // the wall itself
    EXPECT_FALSE(Blocked(399, 410));
    EXPECT_TRUE(Blocked(601, 499));
    EXPECT_FALSE(Blocked(601, 500));
    EXPECT_FALSE(Blocked(700, 300));  // the far bank
    // Without the bridge the far bank is cut off.
    Rebuild(9);
    ASSERT_TRUE(map.PreprocessMapData());
    EXPECT_TRUE(Blocked(700, 300));
    EXPECT_FALSE(Blocked(500, 300));
    EXPECT_TRUE(Blocked(410, 410));
    // Filling through obstacles is a setting the preprocessing clears.
    Rebuild(9);
    map.SetFillThroughObstacles(true);
    ASSERT_TRUE(map.PreprocessMapData());
    EXPECT_TRUE(Blocked(410, 410));
    // A fill of its own through obstacles reaches the yard.
    Rebuild(9);
    map.SetFillThroughObstacles(true);
    ASSERT_TRUE(map.RellenarHuecosTransitabilidad(405, 405));
    EXPECT_FALSE(Blocked(410, 410));
    EXPECT_FALSE(Blocked(500, 300));
}

TEST_F(MapaPreprocessTest, TheBlockedSetIsThatOfAPlainSearch) {
    std::mt19937 random(41);
    std::uniform_int_distribution<int> cell(140, 884);
    for (int i = 0; i < 30000; ++i) ground.normalY[{cell(random), cell(random)}] = 0.5f;
    for (int i = 0; i < 3000; ++i) Place(Element(i, 1, i % 3 != 0), cell(random), cell(random));
    for (int i = 0; i < 300; ++i) Place(Element(10000 + i, 9, false), cell(random), cell(random));
    ASSERT_TRUE(map.PreprocessMapData());
    // The reference: the same slope and frame pass, then a plain search.
    C_Mapa plain;
    ASSERT_TRUE(plain.CreateCellGrid(1024, 1024));
    for (int x = 0; x < 1024; ++x)
        for (int z = 0; z < 1024; ++z) {
            const bool frame = x < 150 || x >= 875 || z < 150 || z >= 875;
            const auto it = ground.normalY.find({x, z});
            const bool bridge = map.GetCell(x, z)->GetBridge() != nullptr;
            if (frame || (!bridge && it != ground.normalY.end() && it->second < 0.9f))
                plain.GetCell(x, z)->flags |= kBlocked;
            for (CRTSBaseObject* o : map.GetCell(x, z)->objects) plain.GetCell(x, z)->objects.push_back(o);
        }
    const std::vector<std::uint8_t> expected = PlainBlockedSet(plain, 512, 512);
    int differ = 0, blocked = 0;
    for (int x = 0; x < 1024; ++x)
        for (int z = 0; z < 1024; ++z) {
            blocked += Blocked(x, z);
            if (Blocked(x, z) != (expected[static_cast<std::size_t>(x) * 1024 + z] != 0) && ++differ < 5)
                ADD_FAILURE() << x << ", " << z;
        }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(blocked, 1024 * 1024 - 725 * 725);
}

TEST_F(MapaPreprocessTest, TheSeedCellIsTheSeedPointTruncated) {
    ASSERT_TRUE(map.CreateCellGrid(64, 64));
    map.SetBorderWidth(5);
    // Only cell (12, 40) is free: walls all round it.
    for (int dx = -1; dx <= 1; ++dx)
        for (int dz = -1; dz <= 1; ++dz)
            if (dx || dz) ground.normalY[{12 + dx, 40 + dz}] = 0.0f;
    SetSeed(12.7f, 40.2f);
    ASSERT_TRUE(map.PreprocessMapData());
    EXPECT_FALSE(Blocked(12, 40));
    EXPECT_TRUE(Blocked(20, 20));
    // A seed outside the grid on x starts at x = 0: a wall at x 1 keeps the fill in column 0.
    ASSERT_TRUE(map.CreateCellGrid(64, 64));
    for (int z = 0; z < 64; ++z) map.GetCell(1, z)->flags |= kBlocked;
    EXPECT_TRUE(map.RellenarHuecosTransitabilidad(-3, 40));
    EXPECT_FALSE(Blocked(0, 3));
    EXPECT_TRUE(Blocked(2, 40));
    ASSERT_TRUE(map.CreateCellGrid(64, 64));
    for (int z = 0; z < 64; ++z) map.GetCell(1, z)->flags |= kBlocked;
    EXPECT_TRUE(map.RellenarHuecosTransitabilidad(30, 99));  // z outside: z = 0
    EXPECT_TRUE(Blocked(0, 3));
    EXPECT_FALSE(Blocked(30, 0));
}

// A seed on a closed cell (a wall, steep ground) would reach nothing and block the whole map: the
// fill starts from the nearest cell it may enter.
TEST_F(MapaPreprocessTest, ASeedOnAClosedCellFillsFromTheNearestCellItMayEnter) {
    Place(Element(1, 1, true), 512, 512);
    ASSERT_TRUE(map.PreprocessMapData());
    EXPECT_TRUE(Blocked(512, 512));
    EXPECT_FALSE(Blocked(513, 512));
    EXPECT_FALSE(Blocked(160, 860));
    // Steep ground three cells deep all round the seed instead.
    Rebuild(1);
    for (int x = 509; x <= 515; ++x)
        for (int z = 509; z <= 515; ++z) ground.normalY[{x, z}] = 0.0f;
    ASSERT_TRUE(map.PreprocessMapData());
    EXPECT_TRUE(Blocked(512, 512));
    EXPECT_TRUE(Blocked(515, 512));
    EXPECT_FALSE(Blocked(516, 512));
    EXPECT_FALSE(Blocked(700, 300));
}

TEST_F(MapaPreprocessTest, WithoutASeedTheFillStartsAtTheMapCentre) {
    CRTSMapSpecialPointsManager::GetInstancePtr()->Clear();
    ASSERT_TRUE(map.PreprocessMapData());
    EXPECT_FALSE(Blocked(512, 512));
    EXPECT_FALSE(Blocked(160, 860));
    // Two seeds are no seed either.
    const std::string two = "<p><GameZoneSeed posX=\"200\" posZ=\"200\"/><GameZoneSeed posX=\"1\" posZ=\"1\"/></p>";
    EXPECT_FALSE(CRTSMapSpecialPointsManager::GetInstancePtr()->ResetFromText(two.data(), two.size(), 0));
    ASSERT_TRUE(map.CreateCellGrid(1024, 1024));
    ASSERT_TRUE(map.PreprocessMapData());
    EXPECT_FALSE(Blocked(512, 512));
    // No grid: nothing to do, and said so.
    C_Mapa empty;
    EXPECT_FALSE(empty.PreprocessMapData());
}

TEST_F(MapaPreprocessTest, DeploymentBlockedBitsComeBackAndThePassabilityFileIsWritten) {
    ASSERT_TRUE(map.CreateCellGrid(4, 3));
    map.GetCell(1, 2)->flags |= kBlocked;
    map.SaveBlockedCells();
    EXPECT_TRUE(map.HasSavedBlockedCells());
    map.GetCell(0, 0)->flags |= kBlocked;
    map.GetCell(1, 2)->flags &= static_cast<std::uint16_t>(~kBlocked);
    map.RestoreBlockedCells();
    EXPECT_FALSE(map.HasSavedBlockedCells());
    EXPECT_FALSE(Blocked(0, 0));
    EXPECT_TRUE(Blocked(1, 2));
    map.RestoreBlockedCells();  // nothing saved: nothing changes
    EXPECT_TRUE(Blocked(1, 2));
    const std::string path = ::testing::TempDir() + "mapa_passability.raw";
    ASSERT_TRUE(map.SavePassabilityMap(path));
    std::FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    unsigned char bytes[16] = {};
    const std::size_t read = std::fread(bytes, 1, sizeof bytes, file);
    std::fclose(file);
    std::remove(path.c_str());
    ASSERT_EQ(read, 12u);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(bytes[i], i == 1 * 3 + 2 ? 0xFF : 0x00) << i;
    EXPECT_FALSE(map.SavePassabilityMap(::testing::TempDir() + "no/such/folder/x.raw"));
}

TEST_F(MapaPreprocessTest, TheFillReachesMoreCellsThanAFixedListWouldHold) {
    // 2048 x 2048 without a frame: 4,194,304 cells, all reachable from the seed.
    ASSERT_TRUE(map.CreateCellGrid(2048, 2048));
    map.SetBorderWidth(0);
    EXPECT_TRUE(map.RellenarHuecosTransitabilidad(5, 5));
    int blocked = 0;
    for (int x = 0; x < 2048; ++x)
        for (int z = 0; z < 2048; ++z) blocked += Blocked(x, z);
    EXPECT_EQ(blocked, 0);
    EXPECT_FALSE(Blocked(2047, 2047));
    // The next battle starts with the default frame again.
    map.InitMapNumber();
    EXPECT_EQ(map.GetBorderWidth(), 150);
}

}  // namespace
