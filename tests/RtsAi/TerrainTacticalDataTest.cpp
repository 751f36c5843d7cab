/*
 * Checks the AI's tactical map data, its cell line walk and its town data against small maps built
 * for the purpose. A test writes a raw zone grid and an XML list of choke points into a temporary
 * map folder, loads them through the tactical data manager, then compares zones, connections, shot
 * positions and routes with values worked out by hand. Files have to be written before the load
 * that reads them, and the map has to exist before either. Route queries also need the path
 * manager, which has to hand back the paths it borrows. The town tests use a singleton, so it is
 * cleared after each of them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "PathSupport.h"
#include "Rts/Ai/AIConstants.h"
#include "Rts/Ai/PathManager.h"
#include "Rts/Ai/TerrainTacticalData.h"
#include "Rts/Ai/TownAnalysis.h"
#include "TestSupport.h"

namespace {

namespace fs = std::filesystem;
using AI::CTerrainTacticalDataManager;
using AI::CZoneConnection;

// The number shows up as map_007 in Folder() and in the expected log text, so a change here has to
// be made in those places too.
constexpr int kMap = 7;

// A map of its own, its folder's files written loose into the capture's folder.
class TacticalDataTest : public ::testing::Test {
protected:
    void SetUp() override { AI::ResetRTSAIConstants(); }
    // PathFinder is a singleton that outlives the fixture, while the map is freed with the
    // fixture's members after this returns. Its map pointer is therefore cleared here, or the next
    // test would start with a dangling one.
    void TearDown() override {
        paths.Release();
        AI::PathFinder::GetInstancePtr()->SetMap(nullptr);
        AI::ResetRTSAIConstants();
    }

    // Builds the map and ties both managers to it. The map number is set before the manager gets
    // the map, because it decides which folder the files are read from.
    void MakeMap(int sizeX, int sizeZ) {
        map = pathtest::MakeMap(sizeX, sizeZ);
        map->SetMapNumber(kMap);
        manager.SetMap(map.get());
        paths.SetMap(map.get());
        // The clock stands still at 1000, so path searches see no time pass and give the same
        // result on a slow machine.
        paths.SetClock([] { return 1000u; });
        paths.Init();
        manager.SetPathManager(&paths);
    }
    // Creates the folder on demand, and calling it again does no harm. A test that writes neither
    // file leaves the map without a folder.
    fs::path Folder() const {
        const fs::path folder = log.Dir() / "RTS" / "Maps" / "map_007";
        fs::create_directories(folder);
        return folder;
    }
    // One byte per cell. The string is built from iterators, so a zero byte would be written like
    // the rest and not end the data.
    void WriteRaw(const std::vector<std::uint8_t>& zones) const {
        testsupport::WriteFile(Folder() / CTerrainTacticalDataManager::kRawFile,
                               std::string(zones.begin(), zones.end()));
    }
    // The body holds just the child elements, since the XML header and the root element are added
    // here.
    void WriteXml(const std::string& body) const {
        testsupport::WriteFile(Folder() / CTerrainTacticalDataManager::kXmlFile,
                               "<?xml version=\"1.0\"?>\n<TerrainTacticalData>\n" + body + "</TerrainTacticalData>\n");
    }
    // Zone 2 everywhere but where `paint` says.
    std::vector<std::uint8_t> Zones(int sizeX, int sizeZ, const std::function<int(int, int)>& paint) const {
        // The offset of a cell is x * sizeZ + z: on a 20 by 10 grid, cell (3, 4) is byte 34. The
        // painter is asked for every cell, so it must return an id for each, and the result is cut
        // to one byte.
        std::vector<std::uint8_t> zones(static_cast<std::size_t>(sizeX) * sizeZ, 2);
        for (int x = 0; x < sizeX; ++x)
            for (int z = 0; z < sizeZ; ++z) zones[static_cast<std::size_t>(x) * sizeZ + z] = static_cast<std::uint8_t>(paint(x, z));
        return zones;
    }
    // May be called again within a test after a file has changed; the new content then replaces
    // the old grid.
    void Load() { manager.Init(CTerrainTacticalDataManager::kXmlFile, CTerrainTacticalDataManager::kRawFile); }

    testsupport::LogCapture log;
    std::unique_ptr<C_Mapa> map;
    AI::RTSPathManager paths;
    CTerrainTacticalDataManager manager;
};

TEST_F(TacticalDataTest, AMissingOrShortRawFileGivesZoneTwoEverywhereAndSaysSo) {
    MakeMap(20, 10);
    WriteXml("");
    // The first pass has no raw file at all. The second has 199 bytes where 20 * 10 = 200 are
    // needed, filled with 70 so that a partly accepted file would show up as a zone other than 2.
    for (bool shortFile : {false, true}) {
        if (shortFile) WriteRaw(std::vector<std::uint8_t>(199, 70));
        Load();
        ASSERT_TRUE(manager.IsLoaded());
        for (int x = 0; x < 20; ++x)
            for (int z = 0; z < 10; ++z) {
                EXPECT_EQ(manager.GetZoneId(T_MpPto{x, z}), 2);
                EXPECT_TRUE(manager.IsGameZone(T_MpPto{x, z}));
                EXPECT_FALSE(manager.IsPassZone(T_MpPto{x, z}));
            }
        // The log keeps growing across both passes, hence one line after the first load and two
        // after the second. The good file loaded below must leave it at two.
        EXPECT_EQ(log.Count("Error loading terrain tactical data raw file: RTS\\Maps\\map_007\\TerrainTacticalData.raw."),
                  shortFile ? 2u : 1u);
    }
    // A whole file is read as it is, x-major.
    WriteRaw(Zones(20, 10, [](int x, int z) { return x == 3 && z == 4 ? 61 : 5; }));
    Load();
    // The pair of cells tells the axes apart: a reader that took the bytes z-major would look for
    // (3, 4) at offset 4 * 20 + 3 = 83 and find 5 there.
    EXPECT_EQ(manager.GetZoneId(T_MpPto{3, 4}), 61);
    EXPECT_EQ(manager.GetZoneId(T_MpPto{4, 3}), 5);
    EXPECT_EQ(log.Count("Error loading terrain tactical data raw file"), 2u);
}

TEST_F(TacticalDataTest, OutsideTheGridOrWithoutOneCellsAnswer255AndPositionsMinusOne) {
    MakeMap(20, 10);
    struct Case {
        T_MpPto cell;
        vector3<float> position;
    };
    // One cell and one position beyond each of the four edges. The position -0.01 has to be
    // rounded down to cell -1, since cutting off the fraction would give cell 0, which is inside.
    // 20.0 and 10.0 are the first values past the last cells, 19 and 9.
    const Case outside[] = {{{-1, 0}, {-0.01f, 0, 1}}, {{20, 0}, {20.0f, 0, 1}}, {{0, -1}, {1, 0, -0.5f}},
                            {{0, 10}, {1, 0, 10.0f}}};
    // The first pass asks before any load, when there is no grid. The second has a grid and also a
    // choke point with id 255, the same value that outside cells answer, so the two must not get
    // mixed up.
    for (bool loaded : {false, true}) {
        if (loaded) {
            WriteRaw(Zones(20, 10, [](int, int) { return 3; }));
            WriteXml("<ChokePoint ID=\"255\" Type=\"PASS_ZONE\"/>\n");
            Load();
        }
        for (const Case& c : outside) {
            EXPECT_EQ(manager.GetZoneId(c.cell), 255);
            EXPECT_EQ(manager.GetZoneId(c.position), -1);
            EXPECT_TRUE(manager.IsPassZone(c.cell));
            EXPECT_FALSE(manager.IsGameZone(c.cell));
        }
        // Starts at -1 so that the 0 below proves the call wrote the count, even though it found
        // nothing.
        int count = -1;
        EXPECT_TRUE(manager.GetZoneConnections(outside[0].cell, count).empty());
        EXPECT_EQ(count, 0);
        EXPECT_TRUE(manager.GetZoneConnections(outside[0].position, count).empty());
        // Without a grid nothing is inside.
        EXPECT_EQ(manager.GetZoneId(T_MpPto{1, 1}), loaded ? 3 : 255);
        // The position falls in cell (1, 9), the last row of the grid: fractions are cut down and
        // not rounded up to the outside cell 10.
        EXPECT_EQ(manager.GetZoneId(vector3<float>{1.9f, 0, 9.9f}), loaded ? 3 : -1);
    }
    // Release drops the grid and the choke points together, so the cell that answered 3 a moment
    // ago answers 255 again.
    manager.Release();
    EXPECT_FALSE(manager.IsLoaded());
    EXPECT_EQ(manager.GetZoneId(T_MpPto{1, 1}), 255);
    EXPECT_TRUE(manager.GetChokePoints().empty());
}

TEST_F(TacticalDataTest, BadElementsAreSkippedOneByOneWithTheirReasons) {
    MakeMap(100, 20);
    WriteRaw(Zones(100, 20, [](int, int) { return 3; }));
    WriteXml(
        // Before any choke point: dropped without a word.
        "<ZoneConnection ZoneID=\"2\" CenterX=\"1\" CenterZ=\"1\" DirToZoneX=\"1\" DirToZoneZ=\"0\"/>\n"
        "<ChokePoint ID=\"60\" Type=\"PASS_ZONE\"/>\n"
        // Wrong case, no id, an id beyond a byte, no type: refused; 60 stays the current one.
        "<ChokePoint ID=\"61\" Type=\"bridge\"/>\n"
        "<ChokePoint Type=\"BRIDGE\"/>\n"
        "<ChokePoint ID=\"318\" Type=\"APPROACH_AVENUE\"/>\n"
        "<ChokePoint ID=\"62\"/>\n"
        "<ZoneConnection ZoneID=\"3\" CenterX=\"10\" CenterZ=\"5\" DirToZoneX=\"0\" DirToZoneZ=\"0\"/>\n"
        // Bad connections: no zone, a zone beyond a byte, no centre.
        "<ZoneConnection CenterX=\"10\" CenterZ=\"5\"/>\n"
        "<ZoneConnection ZoneID=\"300\" CenterX=\"10\" CenterZ=\"5\"/>\n"
        "<ZoneConnection ZoneID=\"4\" CenterZ=\"5\"/>\n"
        "<ChokePoint ID=\"63\" Type=\"BRIDGE\"/>\n"
        "<ChokePoint ID=\"64\" Type=\"APPROACH_AVENUE\"/>\n");
    Load();
    // Of the seven choke point elements, 60, 63 and 64 survive. A refused element does not stop
    // the reading of those that follow it.
    ASSERT_EQ(manager.GetChokePoints().size(), 3u);
    const AI::CChokePoint* first = manager.GetChokePoint(60);
    ASSERT_NE(first, nullptr);
    // The connection to zone 3 comes after four refused choke points and still lands on 60,
    // because a refused element does not become the current one.
    ASSERT_EQ(first->GetZoneConnections().size(), 1u);
    EXPECT_EQ(first->GetZoneConnections()[0].GetConnectedZoneId(), 3u);
    EXPECT_EQ(manager.GetChokePoint(63)->GetType(), AI::CChokePoint::BRIDGE);
    EXPECT_EQ(manager.GetChokePoint(64)->GetType(), AI::CChokePoint::APPROACH_AVENUE);
    EXPECT_EQ(manager.GetChokePoint(61), nullptr);
    // 318 cut to a byte is 62. Finding nothing there shows that the large id was refused and not
    // wrapped, and that the 62 without a type was refused as well.
    EXPECT_EQ(manager.GetChokePoint(318 & 0xFF), nullptr);
    for (const char* line : {"Bad Choke Point data: id = 61. type = bridge", "Bad Choke Point data: id = -1. type = BRIDGE",
                             "Bad Choke Point data: id = 318. type = APPROACH_AVENUE",
                             "Bad Choke Point data: id = 62. type = Not Set",
                             "Bad Zone connection data: zoneId = -1. pos(10, 5) for Choke Point: 60",
                             "Bad Zone connection data: zoneId = 300. pos(10, 5) for Choke Point: 60",
                             "Bad Zone connection data: zoneId = 4. pos(-1, 5) for Choke Point: 60"})
        EXPECT_EQ(log.Count(line), 1u) << line;
    EXPECT_EQ(log.Count("Bad Zone connection data: zoneId = 2."), 0u);
    // Direction (0, 0) runs along +z.
    const CZoneConnection& c = first->GetZoneConnections()[0];
    // A zero vector has no direction to normalise, so the connection falls back to (0, 1).
    EXPECT_EQ(c.GetDirToZone().x, 0.0f);
    EXPECT_EQ(c.GetDirToZone().z, 1.0f);
    // The cell stays (10, 5) while the 3D position is its middle, half a cell further on both
    // axes.
    EXPECT_EQ(c.GetPos(), (T_MpPto{10, 5}));
    EXPECT_FLOAT_EQ(c.GetPos3D().x, 10.5f);
    EXPECT_FLOAT_EQ(c.GetPos3D().z, 5.5f);
    // The second shot position would lie 40 cells along +z, at 45.5. The grid ends at z 19, so the
    // line is cut at cell 20, whose middle is 20.5.
    EXPECT_FLOAT_EQ(c.GetShotPositions()[1].position.z, 20.5f);  // the first cell past the grid
}

TEST_F(TacticalDataTest, ShotPositionsEveryFortyCellsAreCutByTheLineTest) {
    MakeMap(400, 20);
    // The choke point 60 round x 0..9; zone 2 beyond; zone 9 from x 330 on.
    WriteRaw(Zones(400, 20, [](int x, int) { return x < 10 ? 60 : x < 330 ? 2 : 9; }));
    // Cell 205 is exactly the target of shot position 5 (5 + 5 * 40) on row 10. The second
    // connection runs along row 3 and does not meet this block.
    pathtest::Block(*map, 205, 10);
    // The file's direction points out of the zone; the loader turns it into the zone (+x).
    WriteXml("<ChokePoint ID=\"60\" Type=\"PASS_ZONE\">\n"
             "<ZoneConnection ZoneID=\"2\" CenterX=\"5\" CenterZ=\"10\" DirToZoneX=\"-1\" DirToZoneZ=\"0\"/>\n"
             "<ZoneConnection ZoneID=\"9\" CenterX=\"5\" CenterZ=\"3\" DirToZoneX=\"-1\" DirToZoneZ=\"0\"/>\n"
             "</ChokePoint>\n");
    Load();
    const AI::CChokePoint* choke = manager.GetChokePoint(60);
    ASSERT_NE(choke, nullptr);
    const CZoneConnection& c = choke->GetZoneConnections()[0];
    EXPECT_EQ(c.GetDirToZone().x, 1.0f);
    const auto& shots = c.GetShotPositions();
    ASSERT_EQ(shots.size(), 10u);
    // x of each position in distance order: the free lines end on their target, the others on
    // the blocked cell (x 205) or the first cell of zone 9 (x 330).
    const float expected[] = {5.5f, 45.5f, 85.5f, 125.5f, 165.5f, 205.5f, 205.5f, 205.5f, 205.5f, 205.5f};
    // Target i lies at x 5 + 40 * i. Targets 0 to 4 are reached, target 5 is the blocked cell
    // itself, and 6 to 9 (245 to 365) have to cross it and so end there too. The stored distance
    // is that of the cut position, not of the target.
    for (std::size_t i = 0; i < shots.size(); ++i) {
        EXPECT_FLOAT_EQ(shots[i].position.x, expected[i]) << i;
        EXPECT_FLOAT_EQ(shots[i].distance, expected[i] - 5.5f) << i;
        EXPECT_EQ(shots[i].direction.x, 1.0f);
    }
    // The connection to zone 9 meets zone 2 first: every line stops on its first cell.
    const auto& other = choke->GetZoneConnections()[1].GetShotPositions();
    // Zone 60 ends at x 9, so cell 10 is the first one that belongs to neither the choke point nor
    // zone 9. Entry 0 is left out of the loop because it is the connection's own position.
    ASSERT_EQ(other.size(), 10u);
    for (std::size_t i = 1; i < other.size(); ++i) EXPECT_FLOAT_EQ(other[i].position.x, 10.5f) << i;
    // GetShotPos: the farthest within distance + 10, negative distances as 0.
    struct Case {
        int distance;
        float x;
    };
    // The positions are 40 apart. 29 + 10 = 39 does not reach the second one, 30 + 10 = 40 just
    // does, and 75 + 10 = 85 reaches the one at 80. -50 counts as 0, and a huge distance ends at
    // the last cut position.
    const Case cases[] = {{0, 5.5f}, {-50, 5.5f}, {29, 5.5f}, {30, 45.5f}, {75, 85.5f}, {1000000, 205.5f}};
    for (const Case& k : cases) EXPECT_FLOAT_EQ(c.GetShotPos(k.distance).x, k.x) << k.distance;
}

TEST_F(TacticalDataTest, ConnectionsOfAZoneAndTheSequenceAlongARoute) {
    MakeMap(120, 40);
    // Zone 2 | choke 60 (x 40..49) | zone 3 | choke 61 (x 80..89) | zone 4.
    WriteRaw(Zones(120, 40, [](int x, int) { return x < 40 ? 2 : x < 50 ? 60 : x < 80 ? 3 : x < 90 ? 61 : 4; }));
    WriteXml("<ChokePoint ID=\"60\" Type=\"PASS_ZONE\">\n"
             "<ZoneConnection ZoneID=\"2\" CenterX=\"40\" CenterZ=\"20\" DirToZoneX=\"1\" DirToZoneZ=\"0\"/>\n"
             "<ZoneConnection ZoneID=\"3\" CenterX=\"49\" CenterZ=\"20\" DirToZoneX=\"-1\" DirToZoneZ=\"0\"/>\n"
             "</ChokePoint>\n"
             "<ChokePoint ID=\"61\" Type=\"APPROACH_AVENUE\">\n"
             "<ZoneConnection ZoneID=\"3\" CenterX=\"80\" CenterZ=\"20\" DirToZoneX=\"1\" DirToZoneZ=\"0\"/>\n"
             "<ZoneConnection ZoneID=\"4\" CenterX=\"89\" CenterZ=\"20\" DirToZoneX=\"-1\" DirToZoneZ=\"0\"/>\n"
             "</ChokePoint>\n");
    Load();
    int count = -1;
    // The cast selects the overload that takes a zone id; others take a cell or a position. Zone 3
    // lies between both choke points, so it gets one connection from each.
    const auto& ofThree = manager.GetZoneConnections(static_cast<unsigned char>(3), count);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(ofThree[0]->GetChokePointId(), 60u);
    EXPECT_EQ(ofThree[1]->GetChokePointId(), 61u);
    EXPECT_EQ(manager.GetZoneConnections(static_cast<unsigned char>(61), count).size(), 2u);
    EXPECT_TRUE(manager.GetZoneConnections(static_cast<unsigned char>(1), count).empty());
    EXPECT_TRUE(manager.GetZoneConnections(static_cast<unsigned char>(62), count).empty());
    EXPECT_EQ(count, 0);
    // Ids grow with every connection read, whatever the file.
    const int lastId = manager.GetChokePoint(61)->GetZoneConnections()[1].GetId();
    // The id counter is shared by the whole process and other tests advance it too, so the last id
    // is compared with the counter and not with a fixed number.
    EXPECT_EQ(lastId + 1, CZoneConnection::NextId());

    // Within one zone: nothing crossed.
    EXPECT_TRUE(manager.GetConnectionSequence({5, 5}, {30, 35}).empty());
    // Across both choke points: in, out, in, out, in route order.
    const auto& crossed = manager.GetConnectionSequence({5, 20}, {110, 20});
    // For each choke point on the way the sequence holds the connection where the route enters and
    // then the one where it leaves, which makes two for 60 and two for 61.
    ASSERT_EQ(crossed.size(), 4u);
    const std::pair<unsigned, unsigned> order[] = {{60, 2}, {60, 3}, {61, 3}, {61, 4}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(crossed[i]->GetChokePointId(), order[i].first) << i;
        EXPECT_EQ(crossed[i]->GetConnectedZoneId(), order[i].second) << i;
    }
    // The query borrows a path from the pool to find its route. A count above zero would mean that
    // it was not given back.
    EXPECT_EQ(paths.GetPool().GetHeldCount(), 0u);

    // The enemy's groups press on the way nearest along the ground.
    manager.SetEnemyGroupsSource([](int army, std::vector<CTerrainTacticalDataManager::T_EnemyGroup>* out) {
        if (army != 1) return;
        out->push_back({5.0f, {100.5f, 0, 20.5f}});
        out->push_back({2.0f, {60.5f, 0, 5.5f}});
        out->push_back({1.0f, {30.5f, 0, 20.5f}});
    });
    float total = -1.0f;
    // The 5 comes from zone 4 through choke point 61. The 1 comes from zone 2 through 60, and the
    // 2 inside zone 3 is nearer to x 49 than to x 80, so it counts for 60 as well. That gives 5
    // and 3, total 8, strongest first because of the true.
    const auto& pressed = manager.GetEnemyPotentialInConnectionsToZone(1, 3, true, total);
    ASSERT_EQ(pressed.size(), 2u);
    EXPECT_FLOAT_EQ(total, 8.0f);
    EXPECT_EQ(pressed[0].zoneConnection->GetChokePointId(), 61u);
    EXPECT_FLOAT_EQ(pressed[0].data, 5.0f);
    EXPECT_FLOAT_EQ(pressed[1].data, 3.0f);
    const auto& ascending = manager.GetEnemyPotentialInConnectionsToZone(1, 3, false, total);
    EXPECT_EQ(ascending[0].zoneConnection->GetChokePointId(), 60u);
    // An army without groups still gets the zone's connections, with zero pressure, and the total
    // is set back from 8 to 0. Zone 0 has no connections, so its list is empty.
    EXPECT_TRUE(manager.GetEnemyPotentialInConnectionsToZone(2, 3, true, total)[0].data == 0.0f);
    EXPECT_FLOAT_EQ(total, 0.0f);
    EXPECT_TRUE(manager.GetEnemyPotentialInConnectionsToZone(1, 0, true, total).empty());
}

TEST_F(TacticalDataTest, TheSequenceNamesEachWayInAndOutOfAZoneTheRouteTakes) {
    MakeMap(120, 40);
    // Zone 2 | choke 60 (x 40..49, its column 45 no zone) | zone 3 below z 30, zone 5 above, meeting
    // without a passage | choke 61 (x 80..89) | zone 4. A wall along z 5 from x 0 to 39 leaves the
    // strip of zone 2 below it reachable only through choke 60.
    WriteRaw(Zones(120, 40, [](int x, int z) {
        if (x < 40) return 2;
        if (x < 50) return x == 45 ? 1 : 60;
        if (x < 80) return z < 30 ? 3 : 5;
        return x < 90 ? 61 : 4;
    }));
    for (int x = 0; x < 40; ++x) pathtest::Block(*map, x, 5);
    // A shut pocket round (110, 35).
    for (int x = 105; x <= 115; ++x)
        for (int z = 30; z <= 39; ++z)
            if (x == 105 || x == 115 || z == 30) pathtest::Block(*map, x, z);
    // No cell is painted with 62. Its two connections sit on either side of the border between
    // zones 3 and 5, at z 29 and z 30, so a route can step from one zone into the other without
    // standing in a choke point.
    WriteXml("<ChokePoint ID=\"60\" Type=\"PASS_ZONE\">\n"
             "<ZoneConnection ZoneID=\"2\" CenterX=\"40\" CenterZ=\"20\" DirToZoneX=\"1\" DirToZoneZ=\"0\"/>\n"
             "<ZoneConnection ZoneID=\"3\" CenterX=\"49\" CenterZ=\"20\" DirToZoneX=\"-1\" DirToZoneZ=\"0\"/>\n"
             "</ChokePoint>\n"
             "<ChokePoint ID=\"61\" Type=\"PASS_ZONE\">\n"
             "<ZoneConnection ZoneID=\"3\" CenterX=\"80\" CenterZ=\"20\" DirToZoneX=\"1\" DirToZoneZ=\"0\"/>\n"
             "<ZoneConnection ZoneID=\"4\" CenterX=\"89\" CenterZ=\"20\" DirToZoneX=\"-1\" DirToZoneZ=\"0\"/>\n"
             "</ChokePoint>\n"
             "<ChokePoint ID=\"62\" Type=\"APPROACH_AVENUE\">\n"
             "<ZoneConnection ZoneID=\"3\" CenterX=\"65\" CenterZ=\"29\" DirToZoneX=\"0\" DirToZoneZ=\"1\"/>\n"
             "<ZoneConnection ZoneID=\"5\" CenterX=\"65\" CenterZ=\"30\" DirToZoneX=\"0\" DirToZoneZ=\"-1\"/>\n"
             "</ChokePoint>\n");
    Load();
    struct Case {
        const char* name;
        T_MpPto from, to;
        std::vector<std::pair<unsigned, unsigned>> crossed;  // choke point, connected zone
    };
    // Column 45 must not count as leaving and entering 60 again. Going straight from zone 3 to
    // zone 5 names just the connection into the new zone. A route that enters and leaves a choke
    // point by the same connection lists it once, not twice.
    const Case cases[] = {
        {"within one zone", {5, 20}, {30, 35}, {}},
        {"onto the same cell", {5, 20}, {5, 20}, {}},
        {"into the next zone, over the choke's cells of no zone", {5, 20}, {70, 20}, {{60, 2}, {60, 3}}},
        {"back", {70, 20}, {5, 20}, {{60, 3}, {60, 2}}},
        {"out of the choke point", {44, 20}, {70, 20}, {{60, 3}}},
        {"into the choke point", {5, 20}, {44, 20}, {{60, 2}}},
        {"from zone to zone without a passage", {60, 10}, {60, 35}, {{62, 5}}},
        {"across the map", {5, 20}, {110, 20}, {{60, 2}, {60, 3}, {61, 3}, {61, 4}}},
        {"round the wall, in and out the same way", {30, 2}, {30, 10}, {{60, 2}}},
        // The route leaves a shut start for the free ground beside it.
        {"from a shut cell", {20, 5}, {70, 20}, {{60, 2}, {60, 3}}},
        {"into a shut pocket: no route", {5, 20}, {110, 35}, {}},
    };
    for (const Case& c : cases) {
        const auto& crossed = manager.GetConnectionSequence(c.from, c.to);
        std::vector<std::pair<unsigned, unsigned>> seen;
        for (const CZoneConnection* k : crossed) seen.push_back({k->GetChokePointId(), k->GetConnectedZoneId()});
        EXPECT_EQ(seen, c.crossed) << c.name;
        // Checked for each case, so that the empty answers, the one without a route included, also
        // return what they borrowed.
        EXPECT_EQ(paths.GetPool().GetHeldCount(), 0u) << c.name;
    }
}

TEST(CellLineWalkTest, VisitsEachCellOfTheLineInOrder) {
    struct Case {
        T_MpPto from, to;
        std::vector<T_MpPto> cells;
    };
    // The walk takes one step along the longer axis at a time and rounds the other: from (0, 0) to
    // (3, 1), z is 0.33 and then 0.67, giving 0 and 1. The line has max(|dx|, |dz|) + 1 cells with
    // both ends included, and a diagonal step does not visit the cells beside it.
    const Case cases[] = {
        {{4, 4}, {4, 4}, {{4, 4}}},
        {{0, 0}, {3, 1}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
        {{0, 0}, {2, 2}, {{0, 0}, {1, 1}, {2, 2}}},
        {{0, 0}, {-1, -3}, {{0, 0}, {0, -1}, {-1, -2}, {-1, -3}}},
        {{5, 2}, {2, 2}, {{5, 2}, {4, 2}, {3, 2}, {2, 2}}},
    };
    for (const Case& c : cases) {
        std::vector<T_MpPto> seen;
        EXPECT_TRUE(AI::WalkCellLine(c.from, c.to, [&](T_MpPto cell) {
            seen.push_back(cell);
            return true;
        }));
        EXPECT_EQ(seen, c.cells);
    }
    // A visitor that stops the walk: the walk answers false; a walk inside a visitor is its own.
    int outer = 0;
    // The visitor refuses cell 3, and that cell has been visited by then, so the outer count is 4
    // (x 0 to 3). The inner walk of six cells must not disturb the outer one's progress.
    EXPECT_FALSE(AI::WalkCellLine({0, 0}, {9, 0}, [&](T_MpPto cell) {
        int inner = 0;
        EXPECT_TRUE(AI::WalkCellLine({0, 0}, {0, 5}, [&](T_MpPto) { return ++inner > 0; }));
        EXPECT_EQ(inner, 6);
        ++outer;
        return cell.x < 3;
    }));
    EXPECT_EQ(outer, 4);
}

// ---- Towns

class TownAnalysisTest : public ::testing::Test {
protected:
    // The manager is a singleton, so towns left in it would be seen by the next test.
    void TearDown() override { AI::CTownAnalysisManager::GetInstancePtr()->Clear(); }
    // Unlike WriteXml above, the caller supplies the root element too, which lets a test write a
    // file that breaks off. The map number is a parameter because one test uses several maps.
    void WriteTowns(int map, const std::string& body) const {
        char name[16];
        std::snprintf(name, sizeof name, "map_%03d", map);
        const fs::path folder = log.Dir() / "RTS" / "Maps" / name;
        fs::create_directories(folder);
        testsupport::WriteFile(folder / AI::CTownAnalysisManager::kFileName, "<?xml version=\"1.0\"?>\n" + body);
    }
    testsupport::LogCapture log;
};

TEST_F(TownAnalysisTest, ClustersGatherByZoneInFileOrder) {
    // Zone 4 appears twice and both clusters belong to it. The cluster outside a zone, the zone
    // without clusters and the zone without an ID must leave no town behind.
    WriteTowns(7, "<Towns>\n"
                  "<Cluster CenterX=\"1\" CenterZ=\"1\" Size=\"9\"/>\n"
                  "<PopulatedZone ID=\"4\"><Cluster CenterX=\"10.5\" CenterZ=\"20\" Size=\"3\"/></PopulatedZone>\n"
                  "<PopulatedZone ID=\"5\"/>\n"
                  "<PopulatedZone ID=\"4\"><Cluster CenterZ=\"7\" Size=\"1\"/></PopulatedZone>\n"
                  "<PopulatedZone><Cluster CenterX=\"3\" CenterZ=\"3\" Size=\"2\"/></PopulatedZone>\n"
                  "</Towns>\n");
    WriteTowns(8, "<Towns><PopulatedZone ID=\"9\"><Cluster CenterX=\"2\" CenterZ=\"2\" Size=\"1\"/></PopulatedZone></Towns>");
    AI::CTownAnalysisManager* towns = AI::CTownAnalysisManager::GetInstancePtr();
    ASSERT_TRUE(towns->Init(AI::CTownAnalysisManager::kFileName, 7));
    const auto* four = towns->GetTown(4);
    ASSERT_NE(four, nullptr);
    ASSERT_EQ(four->size(), 2u);
    EXPECT_FLOAT_EQ((*four)[0].centerX, 10.5f);
    EXPECT_FLOAT_EQ((*four)[0].centerZ, 20.0f);
    EXPECT_EQ((*four)[0].size, 3);
    // The second cluster of zone 4 has no CenterX. It is kept, with -1 for the missing value.
    EXPECT_FLOAT_EQ((*four)[1].centerX, -1.0f);
    EXPECT_EQ(towns->GetTown(5), nullptr);
    EXPECT_EQ(towns->GetTowns().size(), 1u);
    // Another map's towns replace these.
    ASSERT_TRUE(towns->Init(AI::CTownAnalysisManager::kFileName, 8));
    EXPECT_EQ(towns->GetTown(4), nullptr);
    ASSERT_NE(towns->GetTown(9), nullptr);
    towns->Clear();
    EXPECT_EQ(towns->GetTown(9), nullptr);
}

TEST_F(TownAnalysisTest, AMissingOrBrokenFileIsLoggedAndKeepsWhatWasRead) {
    AI::CTownAnalysisManager* towns = AI::CTownAnalysisManager::GetInstancePtr();
    EXPECT_FALSE(towns->Init(AI::CTownAnalysisManager::kFileName, 11));
    EXPECT_TRUE(towns->GetTowns().empty());
    // The zone is complete before the text breaks off. Init answers false, yet zone 3 stays
    // available, so a false result does not mean that the manager is empty.
    WriteTowns(12, "<Towns><PopulatedZone ID=\"3\"><Cluster CenterX=\"2\" CenterZ=\"2\" Size=\"1\"/></PopulatedZone><Broken");
    EXPECT_FALSE(towns->Init(AI::CTownAnalysisManager::kFileName, 12));
    EXPECT_NE(towns->GetTown(3), nullptr);
    EXPECT_EQ(log.Count("Failed to parse towns description file!"), 2u);
    // The missing file gives that line alone.
    EXPECT_EQ(log.Count("No se encuentra el fichero de mapa"), 0u);
}

}  // namespace
