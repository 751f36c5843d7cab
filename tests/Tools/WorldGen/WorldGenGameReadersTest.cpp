// The generated tables read through the game's own table readers: what the content says is what
// the campaign gets, and the raw-material sites written back by the game come out byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "Comun/LoosePath.h"
#include "Manager/Tables/BuildingFixedData.h"
#include "Manager/Tables/FactionFixedData.h"
#include "Manager/Tables/RawMaterialsLoader.h"
#include "Manager/Tables/TerritColorTables.h"
#include "Manager/Tables/UnitFixedData.h"
#include "TestSupport.h"
#include "Tools/WorldGen/WorldGenTestWorld.h"
#include "tools/WorldGen/Content.h"
#include "tools/WorldGen/Tables.h"

using testsupport::ReadFile;
using testsupport::ScopedTempDir;
using namespace worldgen;

namespace {

// Empty text counts as a failure, so a table with nothing in it stops the caller's ASSERT_TRUE
// before the parser sees it. The text is local and gone on return, so a loader must have taken
// what it needs by the end of ParseBuffer.
bool Parse(CXMLParser& parser, const std::string& path) {
    const std::string text = ReadFile(path);
    return !text.empty() && parser.ParseBuffer(text.data(), text.size(), path.c_str(), 0);
}

}  // namespace

TEST(WorldGenGameReaders, TheCampaignReadsWhatTheContentSays) {
    ScopedTempDir temp;
    const auto world = worldgentest::MakeBlockWorld();
    const T_WorldContent content = BuildContent(*world, 21, {});
    ASSERT_TRUE(WriteContentTables(content, "w", ""));

    // The loader is given a pointer to this store, so the store is declared first and destroyed
    // after it.
    CMANUnitFixedDataSlots units;
    CMANFixedDataUnitLoader unitLoader(&units);
    ASSERT_TRUE(Parse(unitLoader, std::string("w/") + kUnitsPath));
    for (int id : CampaignUnitIds()) EXPECT_NE(units.Get(id), nullptr) << id;
    ASSERT_NE(units.Get(9), nullptr);
    EXPECT_TRUE(units.Get(9)->requirements.buildings[kDocks]);  // "docks" in the unit table
    EXPECT_EQ(units.Get(9)->transport, 4);

    CMANBuildingFixedDataSlots buildings;
    CFixedDataMANBuildingLoader buildingLoader;
    buildingLoader.SetStore(&buildings);
    // One loader reads one file per kind into the same store; the checks start only when all are
    // in, so a later file that disturbed an earlier entry would show.
    for (int kind = 0; kind < kBuildingKinds; ++kind) ASSERT_TRUE(Parse(buildingLoader, "w/" + BuildingPath(kind))) << kind;
    for (int kind = 0; kind < kBuildingKinds; ++kind) {
        // Ids and text numbers run in step with the kind: kind 2 is looked up at kFirstBuildingId
        // + 2 and must carry texts 6252 and 14502.
        const TF_MANBuilding* b = buildings.Get(kFirstBuildingId + kind);
        ASSERT_NE(b, nullptr) << kind;
        EXPECT_EQ(b->cost, content.buildings[kind].cost);
        EXPECT_EQ(b->txtidname, 6250 + kind);
        EXPECT_EQ(b->txtiduse, 14500 + kind);
        EXPECT_EQ(b->constructionBranch, content.buildings[kind].branch);
        // The whole row is compared, so a requirement too many fails just as a missing one does.
        for (int r = 0; r < kBuildingKinds; ++r) EXPECT_EQ(b->requirements.buildings[r], content.buildings[kind].requires_[r]);
    }
    EXPECT_TRUE(buildings.Get(262)->requirements.buildings[kDocks]);  // "dock" in the building tables

    CMANFactionFixedDataSlots factions;
    CFactionFixedDataLoader factionLoader;
    factionLoader.SetStore(&factions);
    ASSERT_TRUE(Parse(factionLoader, std::string("w/") + kFactionsPath));
    for (int n = 0; n < kPlayableCount; ++n) {
        ASSERT_NE(factions.Get(n), nullptr) << n;
        EXPECT_EQ(factions.Get(n)->expansionism, content.factions[n].personality[0]);
        EXPECT_FALSE(factions.Get(n)->unitTypes.empty());
    }

    CTerritColorsLoader colours;
    ASSERT_TRUE(Parse(colours, std::string("w/") + kColoursPath));
    EXPECT_EQ(colours.GetColorCount(), 144u);
    // The shift leaves the top byte of the colour, its opacity: 0xFF102030 gives 255 and
    // 0x00102030 gives 0.
    EXPECT_EQ(colours.GetColor(kNobody) >> 24, 0u);  // nobody's territories are not tinted
    EXPECT_EQ(colours.GetColor(0) >> 24, 255u);
}

TEST(WorldGenGameReaders, TheGameWritesTheSitesBackByteForByte) {
    ScopedTempDir temp;
    const auto world = worldgentest::MakeBlockWorld();
    ASSERT_TRUE(WriteContentTables(BuildContent(*world, 21, {}), "w", ""));
    CMANRawMaterialsLoader sites;
    ASSERT_TRUE(Parse(sites, std::string("w/") + kRawMaterialsPath));
    // Without a site in the table, the comparison below would say nothing about how sites are
    // written.
    EXPECT_FALSE(sites.GetSites().empty());
    ClearLoosePathCache();
    ASSERT_TRUE(sites.Save("again.xml"));
    // Whole texts are compared, so a change in order, spacing or number format fails too. Two
    // empty reads can't pass as equal, since Parse has already refused an empty original.
    EXPECT_EQ(ReadFile("again.xml"), ReadFile(std::string("w/") + kRawMaterialsPath));
}
