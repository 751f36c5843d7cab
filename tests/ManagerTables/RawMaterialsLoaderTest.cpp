/*
 * Checks the raw-material site table in both directions: XML text into a map, and the map back
 * into XML. A site is a position keyed by territory and raw material, and the key order of the map
 * decides the order of the written file. Reading goes through Parse for text in memory or
 * LoadSites for a file, while AddSite and Save build and write a table. LoadSites exchanges maps
 * with its caller, so what the loader holds afterwards is what the caller passed in. Several tests
 * compare whole files byte by byte, so a change of spacing or number format in the writer shows up
 * here.
 */
#include "Manager/Tables/RawMaterialsLoader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TablesTestSupport.h"

namespace {

using Sites = CMANRawMaterialsLoader::T_Sites;

// Gives the loader text in memory; the sites stay in the loader, where GetSites shows them.
bool Parse(CXMLParser& loader, const std::string& xml) { return loader.ParseBuffer(xml.data(), xml.size(), "test.xml", 0); }

// Compares without a tolerance, because a position must come back from the file as the very same
// float. Zero and minus zero count as equal here.
bool Same(const vector3<float>& a, const vector3<float>& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

class RawMaterialsTest : public tablestest::LooseTreeTest {};

// The current territory is state kept between elements: it is 0 before the first territory opens,
// 12 inside it, and must go back to 0 when it closes. Without that last step, resource 4 would be
// filed under 12.
TEST_F(RawMaterialsTest, ReadKeepsTheFirstPositionDefaultsIndex15AndTerritoryZeroOutside) {
    CMANRawMaterialsLoader loader;
    ASSERT_TRUE(Parse(loader, R"(<territories>
        <resource identificador="3" x="1" y="2" z="3"/>
        <territory identificador="12">
            <resource identificador="9" x="1.5" y="-2" z="0.25"/>
            <resource identificador="9" x="7" y="7" z="7"/>
            <resource x="4"/>
        </territory>
        <resource identificador="4" x="5"/>
      </territories>)"));
    const Sites& sites = loader.GetSites();
    // Five resource elements give four sites, because the second one for territory 12 and material
    // 9 repeats a key and is dropped.
    ASSERT_EQ(sites.size(), 4u);
    EXPECT_TRUE(Same(sites.at({12, 9}), {1.5f, -2.0f, 0.25f}));
    // A resource without an identifier is filed under 15, and coordinates that are not given are
    // 0.
    EXPECT_TRUE(Same(sites.at({12, 15}), {4.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(Same(sites.at({0, 3}), {1.0f, 2.0f, 3.0f}));
    EXPECT_TRUE(Same(sites.at({0, 4}), {5.0f, 0.0f, 0.0f}));  // after the territory closed
}

TEST_F(RawMaterialsTest, MissingFileGivesAnEmptyMapAndFalse) {
    CMANRawMaterialsLoader loader;
    EXPECT_FALSE(loader.GetLastLoadResult());
    Sites mine;
    mine[{1, 1}] = {1, 1, 1};
    // The caller's map is emptied even though the load fails, so old sites cannot be mistaken for
    // the content of the file.
    EXPECT_FALSE(loader.LoadSites(mine));
    EXPECT_TRUE(mine.empty());
    EXPECT_EQ(loader.GetSites().size(), 1u);  // the loader keeps what the caller passed
}

// An empty table and a missing one are different results: both give an empty map, but the empty
// table loads with true.
TEST_F(RawMaterialsTest, EmptySaveWritesAnEmptyRoot) {
    std::filesystem::create_directories(Path("Tables/Territories"));
    CMANRawMaterialsLoader loader;
    ASSERT_TRUE(loader.Save());
    EXPECT_EQ(Read("Tables/Territories/RawMaterials.xml"), "<?xml version=\"1.0\"?>\n<territories>\n</territories>\n");
    Sites sites;
    EXPECT_TRUE(loader.LoadSites(sites));
    EXPECT_TRUE(sites.empty());
}

// Writes a table, reads it into a second loader and writes it again; both the map and the second
// file must match the first.
TEST_F(RawMaterialsTest, SaveAndLoadBackGiveTheSameMapAndBytes) {
    std::filesystem::create_directories(Path("Tables/Territories"));
    CMANRawMaterialsLoader writer;
    // Added out of order; the file lists them by territory, then raw material.
    writer.AddSite(600, 14, {-12.5f, 3.25f, 0.125f});
    writer.AddSite(7, 9, {1.0f, 2.0f, 3.0f});
    writer.AddSite(7, 0, {0.5f, -0.5f, 11.75f});
    writer.AddSite(300, 3, {6.0f, 5.0f, 4.0f});
    // The file below shows 1, 2, 3 for this key, so the values 9, 9, 9 were ignored, as with a
    // repeated key on reading.
    writer.AddSite(7, 9, {9.0f, 9.0f, 9.0f});  // an existing key keeps its position
    ASSERT_TRUE(writer.Save());
    // No temporary file may remain beside the table after a successful save.
    EXPECT_FALSE(std::filesystem::exists(Path("Tables/Territories/RawMaterials.xml.tmp")));
    const std::string written = Read("Tables/Territories/RawMaterials.xml");
    // The uneven spacing, with a blank before some tabs and two before the closing slash, is part
    // of the format. Whole floats are written without a decimal point, so 1.0 becomes 1.
    EXPECT_EQ(written,
              "<?xml version=\"1.0\"?>\n"
              "<territories>\n"
              "\t<territory identificador=\"7\" >\n"
              " \t\t<resource identificador=\"0\" x=\"0.5\" y=\"-0.5\" z=\"11.75\"  />\n"
              " \t\t<resource identificador=\"9\" x=\"1\" y=\"2\" z=\"3\"  />\n"
              " \t</territory>\n"
              "\t<territory identificador=\"300\" >\n"
              " \t\t<resource identificador=\"3\" x=\"6\" y=\"5\" z=\"4\"  />\n"
              " \t</territory>\n"
              "\t<territory identificador=\"600\" >\n"
              " \t\t<resource identificador=\"14\" x=\"-12.5\" y=\"3.25\" z=\"0.125\"  />\n"
              " \t</territory>\n"
              "</territories>\n");

    CMANRawMaterialsLoader reader;
    Sites sites;
    ASSERT_TRUE(reader.LoadSites(sites));
    // The sizes are compared first, because the loop below would not notice extra sites in the map
    // that was read.
    EXPECT_EQ(sites.size(), writer.GetSites().size());
    for (const auto& [key, position] : writer.GetSites()) {
        ASSERT_EQ(sites.count(key), 1u);
        EXPECT_TRUE(Same(sites.at(key), position));
    }
    // The loader now holds what was passed in (nothing); give it the read map and write again.
    for (const auto& [key, position] : sites) reader.AddSite(key.first, key.second, position);
    ASSERT_TRUE(reader.Save("Tables/Territories/Again.xml"));
    EXPECT_EQ(Read("Tables/Territories/Again.xml"), written);
}

// Territory 0 holds the sites read outside any territory; with a negative id before it, the writer
// once took 0 for "no element open" and left the territory unclosed.
TEST_F(RawMaterialsTest, TerritoryZeroAfterANegativeIdIsWrittenClosedAndReadsBack) {
    std::filesystem::create_directories(Path("Tables/Territories"));
    CMANRawMaterialsLoader writer;
    // The keys sort as -7, 0, 5, so territory 0 is written in the middle and has to close the one
    // before it and be closed by the one after it.
    writer.AddSite(-7, 9, {1.0f, 2.0f, 3.0f});
    writer.AddSite(0, 3, {1.0f, 0.0f, 0.0f});
    writer.AddSite(5, 1, {2.0f, 0.0f, 0.0f});
    ASSERT_TRUE(writer.Save());
    const std::string written = Read("Tables/Territories/RawMaterials.xml");
    EXPECT_EQ(written,
              "<?xml version=\"1.0\"?>\n"
              "<territories>\n"
              "\t<territory identificador=\"-7\" >\n"
              " \t\t<resource identificador=\"9\" x=\"1\" y=\"2\" z=\"3\"  />\n"
              " \t</territory>\n"
              "\t<territory identificador=\"0\" >\n"
              " \t\t<resource identificador=\"3\" x=\"1\" y=\"0\" z=\"0\"  />\n"
              " \t</territory>\n"
              "\t<territory identificador=\"5\" >\n"
              " \t\t<resource identificador=\"1\" x=\"2\" y=\"0\" z=\"0\"  />\n"
              " \t</territory>\n"
              "</territories>\n");
    Sites sites;
    CMANRawMaterialsLoader reader;
    ASSERT_TRUE(reader.LoadSites(sites));
    EXPECT_EQ(sites.size(), 3u);
    EXPECT_EQ(sites.count({0, 3}), 1u);
}

}  // namespace

namespace {

// The campaign tables fuzz target's raw-materials finding, as the target ran it: the table text
// read, written, read again and written again gives the same bytes (write(read(x)) is a fixed
// point), for sites inside a negative territory followed by sites outside any territory (which
// go to territory 0), and in the other orders.
TEST_F(RawMaterialsTest, ReadWriteIsAFixedPointForTheFuzzFinding) {
    std::filesystem::create_directories(Path("Tables/Territories"));
    // The first input closes its root with a name that does not match, the second puts the outside
    // site first, and the third uses the lowest 32-bit id, a negative material and a minus zero.
    const char* inputs[] = {
        R"(<territories><territory identificador="-7"><resource identificador="9" x="1.5"/></territory>)"
        R"(<resource identificador="3" x="1"/></territ;ries>)",
        R"(<territories><resource identificador="3" x="1"/><territory identificador="-7">)"
        R"(<resource identificador="9" x="1.5"/></territory></territories>)",
        R"(<territories><territory identificador="0"><resource x="2"/></territory>)"
        R"(<territory identificador="-2147483648"><resource identificador="-1" y="-0"/></territory></territories>)",
    };
    for (const char* input : inputs) {
        SCOPED_TRACE(input);
        CMANRawMaterialsLoader first;
        // The result is not checked, because the first input is malformed. Whatever sites the
        // loader holds after it are the starting point of the round trip.
        Parse(first, input);
        ASSERT_TRUE(first.Save("Tables/Territories/RawMaterials.xml"));
        // Has to be read before the second save, which writes to the same path.
        const std::string written = Read("Tables/Territories/RawMaterials.xml");
        CMANRawMaterialsLoader second;
        ASSERT_TRUE(Parse(second, written)) << written;
        // Equal bytes alone could hide a site that was lost on the first reading, so the counts
        // are compared as well.
        EXPECT_EQ(second.GetSites().size(), first.GetSites().size());
        ASSERT_TRUE(second.Save("Tables/Territories/RawMaterials.xml"));
        EXPECT_EQ(Read("Tables/Territories/RawMaterials.xml"), written);
    }
}

}  // namespace
