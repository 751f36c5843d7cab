// The territory geometry tables ("Neighbours.xml", "Squares.xml", "Centers.xml"): the first input
// byte picks the reader (modulo 3), the rest is the table text. Whatever the text, the store must
// hold only territories 1..600, neighbour numbers 1..600 and lists no longer than their caps.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "Manager/TerritoryGeometry.h"

namespace {

// Each seed's leading byte is an index into the tables array of LLVMFuzzerTestOneInput, so
// reordering that array means changing these bytes too.
void WriteSeeds(fuzzsupport::SeedWriter& seeds) {
    // The NUL selector needs the count-and-char constructor, since a "\0" literal would convert to
    // an empty string. Neighbour 600 sits on the upper limit, and TERRIT_2 has no data element.
    seeds.Add("neighbours", std::string(1, '\0'),
              "<?xml version=\"1.0\"?>\n<TERRITORIES_NEIGHBOURS>\n\t<Constant Name=\"VERSION\" Value=\"100\"  />\n"
              " \t<TERRIT_1>\n\t\t<NeighboursData Number=\"2\" n000=\"2\" n001=\"600\"  />\n \t</TERRIT_1>\n"
              "\t<TERRIT_2>\n\t</TERRIT_2>\n</TERRITORIES_NEIGHBOURS>\n");
    seeds.Add("squares", std::string(1, '\1'),
              "<?xml version=\"1.0\"?>\n<TERRITORIES_SQUARES>\n\t<Constant Name=\"VERSION\" Value=\"100\"  />\n"
              " \t<TERRIT_7>\n\t\t<CenterLocation longit=\"1.25\" latit=\"0.5\"  />\n"
              " \t\t<SquaresData Number=\"2\" square000_x=\"1\" square000_y=\"2\" square000_z=\"12.5\" "
              "square001_x=\"-3\" square001_y=\"0.5\" square001_z=\"12\"  />\n \t</TERRIT_7>\n</TERRITORIES_SQUARES>\n");
    seeds.Add("centers", std::string(1, '\2'),
              "<?xml version=\"1.0\"?>\n<TERRITORIES_CENTERS>\n\t<Constant Name=\"VERSION\" Value=\"100\"  />\n"
              " \t<TERRIT_600>\n\t\t<Center3DLocation X=\"1\" Y=\"-2.5\" Z=\"12.4\"  />\n \t</TERRIT_600>\n"
              "</TERRITORIES_CENTERS>\n");
}

}  // namespace

// libFuzzer calls this once before the first input, so the log is already quiet when malformed
// tables arrive.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::MuteLog();
    fuzzsupport::WriteSeedsIfAsked(WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The text has no terminating NUL; its end is known only from the size - 1 given to ParseText,
    // which is 0 for a one-byte input.
    const char* text = reinterpret_cast<const char*>(data + 1);
    // A new store for each input keeps results independent, so a failing input reproduces by
    // itself.
    CTerritoryGeometryArray store;
    CMANGlobeTerritoriesNeighbours neighbours;
    CMANGlobeTerritoriesSquares squares;
    CMANGlobeTerritoriesCenters centers;
    CMANGlobeTerritoriesGeometryTable* tables[3] = {&neighbours, &squares, &centers};
    // Any byte picks a reader: 5 gives 5 % 3 = 2, the centers.
    CMANGlobeTerritoriesGeometryTable* table = tables[data[0] % 3];
    table->SetStore(&store);
    table->ParseText(text, size - 1, "fuzz.xml");
    // Ids start at 1, so the last one is included. The checks run however the parse ended, so
    // refused text is held to the same limits.
    for (int id = 1; id <= territorygeometry::kTerritoryCount; ++id) {
        const int count = store.GetNeighbourCount(id);
        // Checked before the loop below, which would otherwise index past a list at its cap.
        if (count > territorygeometry::kMaxNeighbours) std::abort();
        for (int i = 0; i < count; ++i) {
            const std::int32_t neighbour = store.GetNeighbours(id)[i];
            if (neighbour < 1 || neighbour > territorygeometry::kTerritoryCount) std::abort();
        }
        if (store.GetSquareCount(id) > territorygeometry::kMaxSquares) std::abort();
    }
    return 0;
}
