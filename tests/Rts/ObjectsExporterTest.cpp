// The objects exporter: its objects file (read back by the objects file reader) and its nation
// file, byte for byte.
#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "Comun/MANRTSBattleData.h"
#include "LogCapture.h"
#include "Rts/BattleObjectsFile.h"
#include "Rts/ObjectsExporter.h"

namespace {

// The objectType of 0 given here is not what a unit's line shows: the same record exported further
// down reads "0 11 17 ...", with 11 in the type column. Army and class decide which nation it adds
// to and which of the class counts.
T_ExportObject ExporterUnit(int army, int unitClass, float x, float z) {
    T_ExportObject o;
    o.kind = 0;
    o.objectType = 0;
    o.model = 17;
    o.x = x;
    o.z = z;
    o.army = army;
    o.unitClass = unitClass;
    return o;
}

}  // namespace

// One nation with two infantrymen and one vehicle gives numUnits 3, infantry_units 2 and
// vehicle_units 1. A single nation has no partner, so no relation line is expected.
TEST(ObjectsExporter, NationFileIsGolden) {
    testsupport::LogCapture log;
    CMANRTSBattleData data;
    data.AddNation(0, 0, 0, 1);
    CRTSObjectsExporter exporter;
    exporter.SetMapSize(512, 512);
    exporter.SetBattleData(&data);
    exporter.SetObjects({ExporterUnit(0, T_ExportObject::INFANTRY, 10, 10), ExporterUnit(0, T_ExportObject::INFANTRY, 11, 10),
                         ExporterUnit(0, T_ExportObject::VEHICLE, 12, 10)});
    ASSERT_TRUE(exporter.SaveFactions("nations.xml"));
    // Comparing the whole text pins the uneven white space too, such as the blank before a tab and
    // the two blanks before "/>". Tidying the writer's output would break this.
    EXPECT_EQ(testsupport::ReadFile("nations.xml"),
              "<?xml version=\"1.0\"?>\n"
              "<map_logical_data>\n"
              "\t<factions number=\"1\" >\n"
              " \t\t<faction id=\"0\" numUnits=\"3\" fightingSide=\"1\"  />\n"
              " \t</factions>\n"
              "\t<objects_information infantry_units=\"2\" vehicle_units=\"1\" air_units=\"0\" buildings=\"0\" "
              "scenario_elements=\"0\" trees=\"0\"  />\n"
              " </map_logical_data>\n");
}

TEST(ObjectsExporter, NationFileCountsArmiesRelationsAndPassengers) {
    testsupport::LogCapture log;
    CMANRTSBattleData data;
    data.AddNation(0, 0, 0, 1);
    data.AddNation(3, 0, 0, 0);
    data.AddNation(5, 0, 0, 0);
    data.SetRelation(0, 3, 2);
    std::vector<T_ExportObject> objects;
    T_ExportObject plane = ExporterUnit(5, T_ExportObject::AIR, 5, 5);
    // The plane counts as one air unit, while its six passengers count as infantry of the plane's
    // army. Nation 5 therefore has 1 + 6 = 7 units, and infantry_units is 6 + 1 = 7 with the
    // infantryman of nation 0.
    plane.carriedParatroopers = 6;
    objects.push_back(plane);
    objects.push_back(ExporterUnit(0, T_ExportObject::INFANTRY, 1, 1));
    objects.push_back(ExporterUnit(3, T_ExportObject::OTHER, 2, 2));  // a ship
    // 600 lies beyond the map's 512, so nation 3 keeps numUnits 1, from the record at (2, 2)
    // alone.
    objects.push_back(ExporterUnit(3, T_ExportObject::OTHER, 600, 2));  // outside: not counted
    // No nation 9 was added to the battle data. The unit is logged and left out of the infantry
    // total too, which would otherwise be 8.
    objects.push_back(ExporterUnit(9, T_ExportObject::INFANTRY, 2, 2));  // army 9: no place
    T_ExportObject bridge;
    bridge.objectType = 9;
    // Two records that are not units go in, of types 9 and 8, and scenario_elements is expected to
    // be 1.
    objects.push_back(bridge);
    T_ExportObject control;
    control.objectType = 8;
    objects.push_back(control);
    CRTSObjectsExporter exporter;
    exporter.SetMapSize(512, 512);
    exporter.SetBattleData(&data);
    exporter.SetObjects(objects);
    ASSERT_TRUE(exporter.SaveFactions("nations.xml"));
    const std::string text = testsupport::ReadFile("nations.xml");
    EXPECT_NE(text.find("<factions number=\"3\" >"), std::string::npos) << text;
    EXPECT_NE(text.find("<faction id=\"5\" numUnits=\"7\" fightingSide=\"0\"  />"), std::string::npos) << text;
    EXPECT_NE(text.find("<faction id=\"3\" numUnits=\"1\""), std::string::npos) << text;
    // The pair 0 and 3 carries the 2 set above, while the pair 0 and 5, for which nothing was set,
    // is written as 3. The pairs come in the order (0,3), (0,5), (3,5), with the lower id first.
    const std::size_t r03 = text.find("<relation idNacion1=\"0\" idNacion2=\"3\" relation_status=\"2\"  />");
    const std::size_t r05 = text.find("<relation idNacion1=\"0\" idNacion2=\"5\" relation_status=\"3\"  />");
    const std::size_t r35 = text.find("<relation idNacion1=\"3\" idNacion2=\"5\"");
    ASSERT_NE(r03, std::string::npos) << text;
    ASSERT_NE(r05, std::string::npos) << text;
    ASSERT_NE(r35, std::string::npos) << text;
    EXPECT_LT(r03, r05);
    EXPECT_LT(r05, r35);
    EXPECT_NE(text.find("infantry_units=\"7\" vehicle_units=\"0\" air_units=\"1\" buildings=\"0\" "
                        "scenario_elements=\"1\" trees=\"0\""),
              std::string::npos)
        << text;
    EXPECT_EQ(log.Count("Unit of army 9 not counted"), 1u) << log.Text();
}

TEST(ObjectsExporter, ObjectsFileKeepsNineDigitsAndReadsBack) {
    testsupport::LogCapture log;
    // A process locale with a decimal comma must not reach the file.
    const char* previous = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    std::vector<T_ExportObject> objects;
    T_ExportObject building;
    building.objectType = 0;
    building.model = 5;
    // The nearest float to this literal prints as 123.456787 with nine significant digits, which
    // is enough to identify a float exactly. With fewer digits the equality checks after the read
    // could fail.
    building.x = 123.456789f;
    building.y = 0.1f;
    building.z = 1.0f / 3.0f;
    building.heading = 3.14159274f;
    building.fixedHeight = true;
    building.snapToCell = true;
    objects.push_back(building);
    T_ExportObject bridge;
    bridge.objectType = 9;
    bridge.model = 1;
    bridge.x = 512.0f;  // exactly at the bound: inside
    bridge.z = 7.0f;
    objects.push_back(bridge);
    // x is below zero, so the plain export leaves this unit out and logs it; the export of
    // everything writes it.
    T_ExportObject unit = ExporterUnit(1, T_ExportObject::INFANTRY, -3.0f, 4.0f);
    objects.push_back(unit);
    T_ExportObject carried = ExporterUnit(1, T_ExportObject::INFANTRY, 5.0f, 5.0f);
    carried.carried = true;
    objects.push_back(carried);
    // An excluded object is dropped without a log line: it stands at the same point as the carried
    // one, yet two range messages and "2 objects" are expected, not three.
    T_ExportObject excluded = ExporterUnit(1, T_ExportObject::INFANTRY, 5.0f, 5.0f);
    excluded.excluded = true;
    objects.push_back(excluded);
    CRTSObjectsExporter exporter;
    exporter.SetMapSize(512, 512);
    exporter.SetObjects(objects);

    ASSERT_TRUE(exporter.SaveObjects("objects.fld", false));
    // setlocale returns null when the locale is not installed and then changes nothing, so there
    // is something to put back only when it succeeded. Left in place, the decimal comma would
    // reach the tests that run after this one.
    if (previous) std::setlocale(LC_NUMERIC, "C");
    const std::string text = testsupport::ReadFile("objects.fld");
    // The first line is the number of lines that follow, here the building and the bridge, and
    // lines end in CR LF. Both flags set on the building print as 1.
    EXPECT_EQ(text,
              "2\r\n"
              "1 0 5 123.456787 1 0.100000001 0.333333343 3.14159274 1\r\n"
              "1 9 1 512 0 0 7 0 0\r\n");
    EXPECT_EQ(log.Count("Object out of range: Pos: -3.000 0.000 4.000 [max 512 512 ]"), 1u) << log.Text();
    EXPECT_EQ(log.Count("Object out of range: "), 2u) << "the carried paratrooper too";
    EXPECT_EQ(log.Count("Warning exporting objects: 2 objects were not exported!"), 1u);

    // Every float comes back exactly through the reader.
    const T_ObjectsFile read = ParseObjectsFile(text.data(), text.size());
    ASSERT_EQ(read.lines.size(), 2u);
    // Exact equality is meant here: a tolerance would hide a lost digit.
    EXPECT_EQ(read.lines[0].x, building.x);
    EXPECT_EQ(read.lines[0].y, building.y);
    EXPECT_EQ(read.lines[0].z, building.z);
    EXPECT_EQ(read.lines[0].heading, building.heading);
    EXPECT_EQ(read.lines[1].type, 9);

    // Export all writes the unit outside the map, with object type 11; never the carried one.
    const std::string all = exporter.ObjectsText(true);
    // Three lines: the building, the bridge and the unit at x = -3. The carried and the excluded
    // soldier stay out even in this mode.
    EXPECT_EQ(all.substr(0, 3), "3\r\n");
    EXPECT_NE(all.find("0 11 17 -3 0 0 4 0 0\r\n"), std::string::npos) << all;

    // No objects: the count line alone.
    CRTSObjectsExporter empty;
    EXPECT_EQ(empty.ObjectsText(false), "0\r\n");
    EXPECT_FALSE(empty.SaveObjects("no_such_folder/objects.fld", false));
    EXPECT_EQ(log.Count("Failed to open objects target file 'no_such_folder/objects.fld'"), 1u);
}
