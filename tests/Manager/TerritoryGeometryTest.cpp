// The territory geometry: neighbours, squares and their filter on small synthetic maps, and the
// three tables read and written.
#include "Manager/TerritoryGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Comun/DataFileTestSupport.h"
#include "Comun/Geometry.h"
#include "Manager/Globe/GlobeModel.h"
#include "Manager/Globe/MANGlobeTexturesManager.h"
#include "Manager/Globe/TerritoryLookup.h"

namespace {

using territorygeometry::kTerritoryCount;

// Rows run from north to south and 0 marks a cell without territory. The width is taken from the
// first row, so there must be at least one row and all rows must have the same length.
CTerritoryRaster MakeMap(const std::vector<std::vector<int>>& rows) {
    CTerritoryRaster map(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (std::size_t y = 0; y < rows.size(); ++y)
        for (std::size_t x = 0; x < rows[y].size(); ++x)
            map.SetTerritoryAtCell(static_cast<int>(x), static_cast<int>(y), rows[y][x]);
    return map;
}

// Copies the list into a vector so that it can be compared as a whole; a null list becomes an
// empty vector.
std::vector<std::int32_t> Neighbours(const ITerritoryGeometryStore& store, int id) {
    const std::int32_t* list = store.GetNeighbours(id);
    return list ? std::vector<std::int32_t>(list, list + store.GetNeighbourCount(id)) : std::vector<std::int32_t>{};
}

// The returned function holds references to the map and the model, so both must outlive it.
GlobeRayFunction SphereRay(const ITerritoryMap& map, const GlobeModel& model) {
    return [&map, &model](const T_Ray& ray, vector3<float>* point) { return GetTerritoryIdAtRay(map, model, ray, point); };
}

TEST(TerritoryNeighboursTest, EightConnectivityWrapsInLongitudeOnly) {
    const CTerritoryRaster map = MakeMap({
        {1, 1, 2, 2, 3, 3},
        {1, 4, 4, 0, 3, 3},
        {5, 5, 0, 0, 6, 6},
        {7, 0, 0, 0, 0, 8},
    });
    CTerritoryGeometryArray store;
    // Territory 9 is not on the map, so the pass has to clear its old list and not merely
    // overwrite the lists of territories it finds.
    store.SetNeighbours(9, std::vector<std::int32_t>{1, 2}.data(), 2);  // replaced by the pass
    CalculateNeighbours(map, store);
    struct Case {
        int id;
        std::vector<std::int32_t> neighbours;
    };
    // Lists are ascending and hold neither 0 nor the territory itself. Territory 5 shows the wrap:
    // its cell in column 0, row 2 touches column 5 in rows 1 to 3, which adds 3, 6 and 8 to its
    // direct neighbours 1, 4 and 7.
    const Case cases[] = {
        {1, {2, 3, 4, 5, 6}},  // 3 and 6 across the left/right edge
        {2, {1, 3, 4}},
        {3, {1, 2, 5, 6}},
        {4, {1, 2, 5}},
        {5, {1, 3, 4, 6, 7, 8}},
        {6, {1, 3, 5, 7, 8}},
        {7, {5, 6, 8}},  // bottom row: nothing beyond the map
        {8, {5, 6, 7}},
        {9, {}},
        {600, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Neighbours(store, c.id), c.neighbours) << c.id;
}

TEST(TerritoryNeighboursTest, FirstAndLastRowsDoNotMeetAcrossThePoles) {
    // The middle row is empty, so 1 and 2 could only meet if the last row wrapped round to the
    // first.
    const CTerritoryRaster map = MakeMap({
        {1, 1, 1, 1},
        {0, 0, 0, 0},
        {2, 2, 2, 600},
    });
    std::vector<std::vector<std::int32_t>> lists;
    ComputeNeighbourLists(map, lists);
    // The lists are indexed by territory id, so there are 601 of them and entry 0 stays empty.
    ASSERT_EQ(lists.size(), 601u);
    EXPECT_TRUE(lists[1].empty());
    EXPECT_EQ(lists[2], (std::vector<std::int32_t>{600}));
    EXPECT_EQ(lists[600], (std::vector<std::int32_t>{2}));
    EXPECT_TRUE(lists[0].empty());
    // A single row and an empty map.
    ComputeNeighbourLists(MakeMap({{3, 4}}), lists);
    EXPECT_EQ(lists[3], (std::vector<std::int32_t>{4}));
    // The vector still holds the pair 3 and 4 from the call before, so an empty map must clear
    // earlier results too.
    ComputeNeighbourLists(CTerritoryRaster(), lists);
    EXPECT_TRUE(std::all_of(lists.begin(), lists.end(), [](const auto& l) { return l.empty(); }));
}

// A map of four longitude quarters: 1, 2, 3 and, south of the equator, 4 everywhere.
CTerritoryRaster QuarterMap() {
    // Each cell covers 9 degrees both ways. Columns 30 to 39 of the northern half hold no
    // territory, which leaves 7/8 of the sphere covered.
    CTerritoryRaster map(40, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) map.SetTerritoryAtCell(x, y, y >= 10 ? 4 : x < 10 ? 1 : x < 20 ? 2 : x < 30 ? 3 : 0);
    return map;
}

TEST(TerritorySquaresTest, SquaresLieOnTheirTerritoriesOnTheModel) {
    const CTerritoryRaster map = QuarterMap();
    GlobeModel model;
    CTerritoryGeometryArray store;
    // Territory 7 is not on this map, so its square can vanish only if the calculation empties the
    // whole store before it starts.
    store.AddSquare(7, {1.0f, 2.0f, 3.0f});  // emptied first
    CalculateSquares(map, SphereRay(map, model), store);
    EXPECT_EQ(store.GetSquareCount(7), 0);
    int total = 0;
    for (int id = 1; id <= 4; ++id) {
        const int count = store.GetSquareCount(id);
        EXPECT_GT(count, 1000) << id;
        total += count;
        for (int i = 0; i < count; ++i) {
            const vector3<float> p = store.GetSquarePosition(id, i);
            // ASSERT is used inside the loop so that a mistake stops at the first bad square
            // instead of being reported thousands of times.
            ASSERT_NEAR(p.Length(), 12.68f, 5e-3f);  // a hit from 300 units out
            ASSERT_EQ(GetTerritoryIdAtPoint(map, p), id) << id << " " << i;
        }
    }
    // The rings lay about 167 000 points over the sphere; a quarter of the north is no territory
    // and the filter drops the squares along the borders.
    EXPECT_LT(total, 167000 * 7 / 8);
    // The total must therefore lie between 131512 and 146125: below the full 7/8 share because the
    // filter removes some squares, but by no more than a tenth.
    EXPECT_GT(total, 167000 * 7 / 8 * 9 / 10);

    // The same map gives the same squares.
    CTerritoryGeometryArray again;
    // The positions are compared exactly, without a tolerance, so the calculation may not depend
    // on anything that changes between runs.
    CalculateSquares(map, SphereRay(map, model), again);
    for (int id = 1; id <= 4; ++id) {
        ASSERT_EQ(again.GetSquareCount(id), store.GetSquareCount(id));
        for (int i = 0; i < store.GetSquareCount(id); ++i)
            ASSERT_EQ(again.GetSquarePosition(id, i), store.GetSquarePosition(id, i));
    }
}

TEST(TerritorySquaresTest, TheSphereDecidesTheTerritoryAndTheModelThePlace) {
    const CTerritoryRaster map = MakeMap({{5, 5}, {0, 0}});
    int calls = 0;
    // A model that reports another territory and a point of its own.
    const GlobeRayFunction model = [&calls](const T_Ray& ray, vector3<float>* point) {
        ++calls;
        EXPECT_NEAR(ray.origin.Length(), 300.0f, 1e-2f);
        *point = ray.origin / ray.origin.Length() * 13.0f;
        return 9;
    };
    CTerritoryGeometryArray store;
    CalculateSquares(map, model, store);
    EXPECT_GT(calls, 0);
    EXPECT_EQ(store.GetSquareCount(9), 0);
    ASSERT_GT(store.GetSquareCount(5), 8);
    EXPECT_NEAR(store.GetSquarePosition(5, 0).Length(), 13.0f, 1e-3f);

    // A model the rays miss gives no squares.
    const GlobeRayFunction missing = [](const T_Ray&, vector3<float>*) { return -1; };
    // The store still has squares from the run above, so a count of 0 shows both that misses add
    // nothing and that the old squares were removed.
    CalculateSquares(map, missing, store);
    EXPECT_EQ(store.GetSquareCount(5), 0);
}

// A point on the sphere at the centre of a cell of a 40 x 20 map.
vector3<float> CellPoint(int x, int y) {
    // The half cell added to each coordinate keeps the point away from cell borders, where
    // rounding could put it in the next cell. The second angle is counted from the north pole, so
    // row 0 is the northernmost.
    vector3<float> p;
    GlobeModel().ProjectGeoLocation((static_cast<float>(x) + 0.5f) * geometry::TWO_PI / 40.0f,
                                    (static_cast<float>(y) + 0.5f) * geometry::PI / 20.0f, &p);
    return p;
}

TEST(TerritorySquaresTest, FilterKeepsEightAndThinsNineOrMore) {
    const CTerritoryRaster map = QuarterMap();
    // Squares of territory 2 (columns 10..19, rows 0..9), two of them standing on territory 1.
    const auto fill = [](CTerritoryGeometryArray& store, int id, int inside, int outside) {
        // Inside squares use columns 12 to 17 and outside ones columns 1 to 8, away from the
        // border between columns 9 and 10, so a probe box does not straddle the two territories.
        for (int i = 0; i < inside; ++i) store.AddSquare(id, CellPoint(12 + i % 6, 3 + i / 6));
        for (int i = 0; i < outside; ++i) store.AddSquare(id, CellPoint(1 + i % 8, 4 + i / 8));
    };
    struct Case {
        int inside, outside, kept;
    };
    // Up to eight squares are kept wherever they stand: 3 inside and 5 outside stay 8. From nine
    // on, those outside go, even if few or none remain: 7+2 leaves 7 and 0+9 leaves 0.
    const Case cases[] = {{6, 2, 8}, {7, 2, 7}, {8, 0, 8}, {3, 5, 8}, {12, 3, 12}, {0, 9, 0}};
    for (const Case& c : cases) {
        CTerritoryGeometryArray store;
        fill(store, 2, c.inside, c.outside);
        FilterSquares(map, store);
        EXPECT_EQ(store.GetSquareCount(2), c.kept) << c.inside << "+" << c.outside;
        // Once the filter has run, the survivors must be the inside squares in the order they were
        // added. With eight or fewer, the outside squares are still in the list and this
        // comparison would not hold.
        if (c.inside + c.outside > 8) {
            for (int i = 0; i < store.GetSquareCount(2); ++i)
                EXPECT_EQ(store.GetSquarePosition(2, i), CellPoint(12 + i % 6, 3 + i / 6)) << "order kept";
        }
    }
}

TEST(TerritorySquaresTest, ProbeBoxStandsOnTheSurface) {
    const vector3<float> square = CellPoint(7, 6);
    vector3<float> corners[8];
    GetSquareProbeBox(square, corners);
    vector3<float> up = square;
    up.Normalize();
    // Corners 0 to 3 are the top and 4 to 7 the base, paired by index. The top lies 0.1 further
    // out along the surface normal; the base is a square with edges of 0.11 centred on the given
    // point, so each base corner is 0.055 x √2 away from it.
    for (int c = 0; c < 4; ++c) {
        EXPECT_NEAR(Dot(corners[c] - corners[c + 4], up), 0.1f, 1e-5f);
        EXPECT_NEAR(Dot(corners[c + 4] - square, up), 0.0f, 1e-5f);
        EXPECT_NEAR(Distance(corners[c + 4], square), 0.055f * std::sqrt(2.0f), 1e-5f);
        // One pair of edges runs east: perpendicular to the direction and to the Y axis.
        const vector3<float> edge = corners[4] - corners[7];
        EXPECT_NEAR(Dot(edge, up), 0.0f, 1e-5f);
        EXPECT_NEAR(edge.y, 0.0f, 1e-5f);
        EXPECT_NEAR(edge.Length(), 0.11f, 1e-5f);
    }
    // At a pole the box still stands.
    GetSquareProbeBox({0.0f, 12.68f, 0.0f}, corners);
    EXPECT_NEAR(corners[0].y, 12.78f, 1e-4f);
}

TEST(TerritorySquaresTest, CornersOnTheZeroMeridianReadColumnZero) {
    // Column 0 is territory 5; a corner straight along +Z has longitude 2π − 0, which must wrap.
    CTerritoryRaster map(40, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) map.SetTerritoryAtCell(x, y, x == 0 ? 5 : 6);
    // A longitude of 2π would read column 40 of a map whose last column is 39. All four corners
    // point along +Z, so without the wrap none of them would be found on territory 5.
    const vector3<float> corners[4] = {{0.0f, 1.0f, 12.0f}, {0.0f, 2.0f, 12.0f}, {0.0f, -1.0f, 12.0f}, {0.0f, 0.0f, 12.0f}};
    EXPECT_TRUE(IsProbeBoxInside(map, 5, corners));
    EXPECT_FALSE(IsProbeBoxInside(map, 6, corners));
    // Two corners of four are enough, so a box half on each side counts as inside both
    // territories. The points with x = -6 and z = 6 lie 45 degrees away, on territory 6.
    const vector3<float> twoIn[4] = {{0.0f, 1.0f, 12.0f}, {0.0f, 2.0f, 12.0f}, {-6.0f, 0.0f, 6.0f}, {-6.0f, 1.0f, 6.0f}};
    EXPECT_TRUE(IsProbeBoxInside(map, 5, twoIn));
    EXPECT_TRUE(IsProbeBoxInside(map, 6, twoIn));
    // A single corner on the territory is too few.
    const vector3<float> oneIn[4] = {{0.0f, 1.0f, 12.0f}, {-6.0f, 2.0f, 6.0f}, {-6.0f, 0.0f, 6.0f}, {-6.0f, 1.0f, 6.0f}};
    EXPECT_FALSE(IsProbeBoxInside(map, 5, oneIn));
}

TEST(TerritoryCentresTest, GeoLocationsFromTheTexturesAndCentresOnTheModel) {
    CMANGlobeTexturesManager textures{CMANGlobeTexturesManager::NoInit{}};
    std::vector<std::uint8_t> codes(64, 0);
    // Fills a 5 x 5 block of the 8 x 8 tile, which leaves a rim of code 0 around the territory.
    for (int y = 2; y <= 6; ++y)
        for (int x = 1; x <= 5; ++x) codes[static_cast<std::size_t>(y) * 8 + x] = 1;
    ASSERT_TRUE(textures.SetIdTile(45, 0, 8, 8, codes.data()));
    // Code 1 now stands for territory 40, which is also listed for slot 45, the slot whose tile
    // was just filled.
    textures.SetColorCode(40, 1);
    textures.AddTerritoryToSlot(45, 40);
    GlobeModel model;
    CTerritoryGeometryArray store;
    // Gives territory 41 a centre in advance, to show that it is replaced although the territory
    // is nowhere on the globe.
    store.SetCenter3DLocation(41, {1.0f, 1.0f, 1.0f});
    CalculateGeoLocations(textures, model, store);
    float u = 0.0f, v = 0.0f;
    textures.GetTerritoryCenterAngles(40, &u, &v);
    EXPECT_EQ(store.GetGeoLocation(40).longitude, u);
    EXPECT_EQ(store.GetGeoLocation(40).latitude, v);
    vector3<float> expected;
    ASSERT_TRUE(model.ProjectGeoLocation(u, v, &expected));
    EXPECT_EQ(store.GetCenter3DLocation(40), expected);
    EXPECT_EQ(GetTerritoryIdAtPoint(textures, store.GetCenter3DLocation(40)), 40);
    // A territory not on the globe: geolocation (0, 0), the north pole.
    EXPECT_EQ(store.GetGeoLocation(41).longitude, 0.0f);
    EXPECT_NEAR(store.GetCenter3DLocation(41).y, 12.68f, 1e-4f);

    // CalculateCenters works from the geolocations already in the store and does not go back to
    // the textures, so a location set by hand moves the centre.
    store.SetGeoLocation(41, 1.0f, 2.0f);
    CalculateCenters(model, store);
    ASSERT_TRUE(model.ProjectGeoLocation(1.0f, 2.0f, &expected));
    EXPECT_EQ(store.GetCenter3DLocation(41), expected);
}

TEST(TerritoryGeometryTest, WholeGeometryFromIdTiles) {
    // Four territories 101..104 (codes 1..4): west/east halves of the slot columns, north/south of
    // the slot rows.
    CMANGlobeTexturesManager textures{CMANGlobeTexturesManager::NoInit{}};
    for (int slot = 0; slot < CMANGlobeTexturesManager::kSlotCount; ++slot) {
        // Slots are numbered row by row, 21 to a row. Slot 115 is column 10 of row 5, so it gets 1
        // + 1 + 2 = code 4, territory 104.
        const int code = 1 + (slot % 21 < 10 ? 0 : 1) + (slot / 21 >= 5 ? 2 : 0);
        const std::vector<std::uint8_t> codes(64, static_cast<std::uint8_t>(code));
        ASSERT_TRUE(textures.SetIdTile(slot, 0, 8, 8, codes.data()));
        textures.AddTerritoryToSlot(slot, 100 + code);
    }
    for (int code = 1; code <= 4; ++code) textures.SetColorCode(100 + code, code);

    // The map read cell by cell through the textures and the dense copy agree.
    std::vector<std::vector<std::int32_t>> direct;
    std::vector<std::vector<std::int32_t>> dense;
    // Both ways of reading the map must give identical lists, or the result would depend on which
    // form a caller passes in.
    ComputeNeighbourLists(textures, direct);
    ComputeNeighbourLists(textures.GetTerritoryRaster(), dense);
    EXPECT_EQ(direct, dense);

    GlobeModel model;
    CTerritoryGeometryArray store;
    CalculateGeometry(textures, model, store);
    // With four quarters, each territory touches the other three, the diagonal one at the corners
    // where the quarters meet.
    EXPECT_EQ(Neighbours(store, 101), (std::vector<std::int32_t>{102, 103, 104}));
    EXPECT_EQ(Neighbours(store, 104), (std::vector<std::int32_t>{101, 102, 103}));
    for (int id = 101; id <= 104; ++id) {
        float u = 0.0f, v = 0.0f;
        textures.GetTerritoryCenterAngles(id, &u, &v);
        EXPECT_EQ(store.GetGeoLocation(id).longitude, u);
        EXPECT_EQ(store.GetGeoLocation(id).latitude, v);
        EXPECT_EQ(GetTerritoryIdAtPoint(textures, store.GetCenter3DLocation(id)), id);
        ASSERT_GT(store.GetSquareCount(id), 8);
        // What the filter keeps: at least two surface corners of the probe box on the territory
        // (the square itself may sit just across a border, where the model's hit lands).
        for (int i = 0; i < store.GetSquareCount(id); ++i) {
            vector3<float> corners[8];
            GetSquareProbeBox(store.GetSquarePosition(id, i), corners);
            // Only corners 4 to 7, the base of the box, are passed on, since those are the ones on
            // the surface.
            ASSERT_TRUE(IsProbeBoxInside(textures, id, corners + 4));
        }
    }
}

// ---- Tables ---------------------------------------------------------------------------------

class GeometryTablesTest : public datatest::DataFileFixture {
protected:
    void SetUp() override {
        DataFileFixture::SetUp();
        // The tables go through the file manager singleton, which is told here to use loose files.
        // The default paths of Save and Load lead to Tables/Territories; the second folder takes
        // the copies that are written again after reading.
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        std::filesystem::create_directories(Path("Tables/Territories"));
        std::filesystem::create_directories(Path("again/Tables/Territories"));
    }
    std::string Read(const std::string& relative) const { return testsupport::ReadFile(Path(relative)); }
    // A fatal assertion leaves only this helper, not the test that called it. The return type has
    // to be void for ASSERT_TRUE to compile.
    void Parse(CMANGlobeTerritoriesGeometryTable& table, const std::string& xml) {
        ASSERT_TRUE(table.ParseText(xml.data(), xml.size(), "test.xml"));
    }
};

// A store with every kind of content.
void FillStore(CTerritoryGeometryArray& store) {
    // The squares are added directly and never filtered, so they need not lie on their own
    // territory. One third, the latitude of territory 3, has no exact decimal form and so tests
    // how numbers are written.
    const CTerritoryRaster map = QuarterMap();
    GlobeModel model;
    CalculateNeighbours(map, store);
    for (int id = 1; id <= 4; ++id) {
        for (int i = 0; i < 12; ++i) store.AddSquare(id, CellPoint(id * 9 + i % 3, 2 + i));
        store.SetGeoLocation(id, 0.25f * static_cast<float>(id), 1.0f / static_cast<float>(id));
    }
    // Must come after the geolocations are set, because the centres are projected from them.
    CalculateCenters(model, store);
}

TEST_F(GeometryTablesTest, FilesRoundTripByteForByte) {
    CTerritoryGeometryArray store;
    FillStore(store);
    CMANGlobeTerritoriesNeighbours neighbours;
    CMANGlobeTerritoriesSquares squares;
    CMANGlobeTerritoriesCenters centers;
    EXPECT_FALSE(neighbours.Save()) << "no store";
    neighbours.SetStore(&store);
    squares.SetStore(&store);
    centers.SetStore(&store);
    ASSERT_TRUE(neighbours.Save());
    ASSERT_TRUE(squares.Save());
    ASSERT_TRUE(centers.Save());

    CTerritoryGeometryArray read;
    // The target store starts with leftovers that are not in the files: the square must not add to
    // the 12 that are read, and the neighbour of territory 5 must disappear.
    read.AddSquare(1, {9.0f, 9.0f, 9.0f});
    read.SetNeighbours(5, std::vector<std::int32_t>{7}.data(), 1);
    CMANGlobeTerritoriesNeighbours neighboursIn;
    CMANGlobeTerritoriesSquares squaresIn;
    CMANGlobeTerritoriesCenters centersIn;
    neighboursIn.SetStore(&read);
    squaresIn.SetStore(&read);
    centersIn.SetStore(&read);
    ASSERT_TRUE(neighboursIn.Load());
    ASSERT_TRUE(squaresIn.Load());
    ASSERT_TRUE(centersIn.Load());
    EXPECT_EQ(read.GetNeighbourCount(5), 0) << "cleared before reading";
    EXPECT_EQ(read.GetSquareCount(1), 12);
    // The path is given with backslashes, while the comparison below opens the same file with
    // forward slashes.
    ASSERT_TRUE(neighboursIn.Save("again\\Tables\\Territories\\Neighbours.xml"));
    ASSERT_TRUE(squaresIn.Save("again\\Tables\\Territories\\Squares.xml"));
    ASSERT_TRUE(centersIn.Save("again\\Tables\\Territories\\Centers.xml"));
    // Comparing the second set of files with the first shows that nothing written is lost or
    // changed by reading. It cannot show what was never written, so the stores are compared as
    // well.
    for (const char* name : {"Neighbours.xml", "Squares.xml", "Centers.xml"}) {
        const std::string first = Read(std::string("Tables/Territories/") + name);
        EXPECT_FALSE(first.empty());
        EXPECT_EQ(first, Read(std::string("again/Tables/Territories/") + name)) << name;
    }
    for (int id = 1; id <= kTerritoryCount; ++id) {
        ASSERT_EQ(Neighbours(read, id), Neighbours(store, id));
        ASSERT_EQ(read.GetSquareCount(id), store.GetSquareCount(id));
    }

    const std::string text = Read("Tables/Territories/Neighbours.xml");
    // Searching backwards from position 0 can match only at the very start, so this checks how the
    // file begins.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\"?>\n<TERRITORIES_NEIGHBOURS>", 0), 0u) << text.substr(0, 200);
    EXPECT_NE(text.find("<Constant Name=\"VERSION\" Value=\"100\"  />"), std::string::npos);
    // This is the list of territory 1: 2 to the east and 4 to the south, with the empty quarter to
    // the west.
    EXPECT_NE(text.find("<NeighboursData Number=\"2\" n000=\"2\" n001=\"4\"  />"), std::string::npos) << text;
    // Every id up to 600 has an element, although only four territories hold data.
    EXPECT_NE(text.find("<TERRIT_600>"), std::string::npos);
    EXPECT_EQ(text.find("<TERRIT_601>"), std::string::npos);
    EXPECT_NE(Read("Tables/Territories/Squares.xml").find("<CenterLocation longit=\"0.25\" latit=\"1\"  />"),
              std::string::npos);
    EXPECT_NE(Read("Tables/Territories/Centers.xml").find("<TERRITORIES_CENTERS>"), std::string::npos);
}

TEST_F(GeometryTablesTest, ElementOrderDoesNotMatter) {
    const std::string inOrder = R"(<TERRITORIES_SQUARES><Constant Name="VERSION" Value="100"/>
        <TERRIT_1><CenterLocation longit="1.5" latit="0.5"/>
          <SquaresData Number="2" square000_x="1" square000_y="2" square000_z="3" square001_x="4" square001_y="5" square001_z="6"/></TERRIT_1>
        <TERRIT_2><CenterLocation longit="2.5" latit="1.5"/></TERRIT_2>
        <TERRIT_3><SquaresData square000_z="3" Number="1" square000_y="2" square000_x="7"/></TERRIT_3>
      </TERRITORIES_SQUARES>)";
    const std::string shuffled = R"(<TERRITORIES_SQUARES>
        <TERRIT_3><SquaresData Number="1" square000_x="7" square000_y="2" square000_z="3"/></TERRIT_3>
        <TERRIT_2><CenterLocation latit="1.5" longit="2.5"/></TERRIT_2>
        <Constant Value="100" Name="VERSION"/>
        <TERRIT_1><SquaresData Number="2" square001_x="4" square001_y="5" square001_z="6" square000_x="1" square000_y="2" square000_z="3"/>
          <CenterLocation latit="0.5" longit="1.5"/></TERRIT_1>
      </TERRITORIES_SQUARES>)";
    CTerritoryGeometryArray a;
    CTerritoryGeometryArray b;
    CMANGlobeTerritoriesSquares table;
    // One table object serves both stores; the store set last is the one that Parse fills.
    table.SetStore(&a);
    Parse(table, inOrder);
    table.SetStore(&b);
    Parse(table, shuffled);
    for (int id = 1; id <= 3; ++id) {
        EXPECT_EQ(a.GetGeoLocation(id).longitude, b.GetGeoLocation(id).longitude);
        EXPECT_EQ(a.GetGeoLocation(id).latitude, b.GetGeoLocation(id).latitude);
        ASSERT_EQ(a.GetSquareCount(id), b.GetSquareCount(id));
        for (int i = 0; i < a.GetSquareCount(id); ++i) EXPECT_EQ(a.GetSquarePosition(id, i), b.GetSquarePosition(id, i));
    }
    // The comparisons above would also pass if both stores were wrong in the same way, so two
    // values are checked against the text itself.
    EXPECT_EQ(a.GetSquarePosition(1, 1), (vector3<float>{4.0f, 5.0f, 6.0f}));
    EXPECT_EQ(a.GetGeoLocation(2).longitude, 2.5f);
}

TEST_F(GeometryTablesTest, ReaderDefaultsAndBadInput) {
    CTerritoryGeometryArray store;
    CMANGlobeTerritoriesSquares squares;
    squares.SetStore(&store);
    Parse(squares, R"(<R>
        <SquaresData Number="1" square000_x="5" square000_y="5" square000_z="5"/>
        <CenterLocation longit="3" latit="3"/>
        <TERRIT_4><SquaresData Number="2" square000_y="2" square000_z="3"/><CenterLocation/></TERRIT_4>
        <TERRIT_04><SquaresData Number="1"/></TERRIT_04>
        <TERRIT_601><SquaresData Number="1" square000_x="8"/></TERRIT_601>
        <TERRIT_5><SquaresData Number="-3"/></TERRIT_5>
      </R>)");
    // Before the first TERRIT_n: ignored, with a line each.
    EXPECT_EQ(datatest::CountOf(LogText(), "antes del primer TERRIT_n: se ignora"), 2);
    for (int id = 1; id <= kTerritoryCount; ++id) {
        if (id == 4) continue;
        ASSERT_EQ(store.GetSquareCount(id), 0) << id;
    }
    // TERRIT_04 and TERRIT_601 are no territory names: their squares went to territory 4.
    ASSERT_EQ(store.GetSquareCount(4), 4);
    EXPECT_EQ(store.GetSquarePosition(4, 0), (vector3<float>{-1.0f, 2.0f, 3.0f})) << "a missing x reads -1";
    EXPECT_EQ(store.GetSquarePosition(4, 1), (vector3<float>{-1.0f, -1.0f, -1.0f}));
    // This is the square written under TERRIT_601, with its x of 8 kept and the missing
    // coordinates read as -1.
    EXPECT_EQ(store.GetSquarePosition(4, 3), (vector3<float>{8.0f, -1.0f, -1.0f}));
    EXPECT_EQ(store.GetGeoLocation(4).longitude, 0.0f);

    CMANGlobeTerritoriesNeighbours neighbours;
    neighbours.SetStore(&store);
    Parse(neighbours, R"(<R>
        <TERRIT_7><NeighboursData Number="5" n000="3" n001="0" n002="601" n003="9"/></TERRIT_7>
        <TERRIT_8></TERRIT_8>
        <TERRIT_9><NeighboursData Number="0" n000="3"/></TERRIT_9>
      </R>)");
    // Of the five announced entries, 0 and 601 are out of range and the fifth has no attribute,
    // which makes the three discarded ones in the log. The kept ones move together without gaps.
    EXPECT_EQ(Neighbours(store, 7), (std::vector<std::int32_t>{3, 9}));
    EXPECT_NE(LogText().find("Territorio 7: 3 vecinos fuera de 1..600 descartados"), std::string::npos);
    EXPECT_EQ(store.GetNeighbourCount(8), 0);
    EXPECT_EQ(store.GetNeighbourCount(9), 0);

    // A Number beyond what a list can hold is capped, with a line.
    std::string many = "<R><TERRIT_10><NeighboursData Number=\"2000000000\"";
    // Attribute numbers are padded to three digits, n000 to n600. The values cycle through 1 to
    // 600, so entry 599 holds 600 and the 601st attribute is the one too many.
    for (int i = 0; i < 601; ++i) many += " n" + std::string(i < 10 ? "00" : i < 100 ? "0" : "") + std::to_string(i) + "=\"" + std::to_string(i % 600 + 1) + "\"";
    many += "/></TERRIT_10><TERRIT_11><SquaresData Number=\"300000\"/></TERRIT_11>"
            "<TERRIT_14><SquaresData Number=\"5\"/></TERRIT_14></R>";
    // The same text goes to both tables; each picks out its own element name and passes over the
    // other.
    Parse(neighbours, many);
    EXPECT_EQ(store.GetNeighbourCount(10), 600);
    EXPECT_EQ(store.GetNeighbours(10)[599], 600);
    EXPECT_NE(LogText().find("Territorio 10: NeighboursData con Number=2000000000; se leen 600"), std::string::npos);
    Parse(squares, many);
    EXPECT_EQ(store.GetSquareCount(11), territorygeometry::kMaxSquares);
    EXPECT_NE(LogText().find("Territorio 11: SquaresData con Number=300000; se leen 200000"), std::string::npos);
    // The cap holds for the whole file: nothing is left for later territories.
    EXPECT_EQ(store.GetSquareCount(14), 0);
    EXPECT_NE(LogText().find("Territorio 14: SquaresData con Number=5; se leen 0"), std::string::npos);

    CMANGlobeTerritoriesCenters centers;
    centers.SetStore(&store);
    store.SetCenter3DLocation(12, {5.0f, 5.0f, 5.0f});
    Parse(centers, R"(<R><TERRIT_12><Center3DLocation X="1.5"/></TERRIT_12><TERRIT_13><Center3DLocation X="1" Y="2" Z="3"/></TERRIT_13></R>)");
    // A missing coordinate of a centre reads 0, not -1 as for squares, and the old 5 does not show
    // through.
    EXPECT_EQ(store.GetCenter3DLocation(12), (vector3<float>{1.5f, 0.0f, 0.0f}));
    EXPECT_EQ(store.GetCenter3DLocation(13), (vector3<float>{1.0f, 2.0f, 3.0f}));
    // After parsing, the current territory is still the last one opened.
    EXPECT_EQ(centers.GetCurrentTerritory(), 13);
}

TEST_F(GeometryTablesTest, EmptyTerritoriesAreWrittenEmptyAndReadBackWithoutNeighbours) {
    CTerritoryGeometryArray store;
    // The temporary vector is gone after this statement, so the store must have copied the list
    // for Save to find it.
    store.SetNeighbours(2, std::vector<std::int32_t>{1}.data(), 1);
    CMANGlobeTerritoriesNeighbours table;
    table.SetStore(&store);
    ASSERT_TRUE(table.Save());
    const std::string text = Read("Tables/Territories/Neighbours.xml");
    const std::size_t at = text.find("<TERRIT_1>");
    ASSERT_NE(at, std::string::npos);
    const std::size_t close = text.find("</TERRIT_1>", at);
    // Both positions are asserted before use, because substr throws when it starts beyond the end
    // of the text.
    ASSERT_NE(close, std::string::npos);
    EXPECT_EQ(text.substr(at, close - at).find("NeighboursData"), std::string::npos);
    CTerritoryGeometryArray read;
    // The file has no neighbour element for territory 1, so these two can go only if loading
    // clears the store first.
    read.SetNeighbours(1, std::vector<std::int32_t>{4, 5}.data(), 2);
    table.SetStore(&read);
    ASSERT_TRUE(table.Load());
    EXPECT_EQ(read.GetNeighbourCount(1), 0);
    EXPECT_EQ(Neighbours(read, 2), (std::vector<std::int32_t>{1}));
    // A file that is not there is not read.
    EXPECT_FALSE(table.Load("Tables\\Territories\\Missing.xml"));
}

}  // namespace
