// The territory raster of a written world, read back from its level-0 id tiles and its two id
// tables, for the checks that need the map (connectivity, sites).
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "Comun/XMLParser.h"
#include "tools/WorldGen/Validate.h"

namespace worldgen {

namespace {

// Fills the caller's two arrays from whichever table is being parsed, telling entries apart by
// element name, so one instance serves both files. It keeps only pointers, so the arrays must
// outlive it.
class CIdTablesReader : public CXMLParser {
public:
    CIdTablesReader(std::array<int, kTerritoryCount + 1>* codes, std::array<std::vector<int>, kSlotCount>* slots)
        : m_codes(codes), m_slots(slots) {}
    void OnStartElement(const char* name, const CXMLAttributes& attributes, std::int32_t) override {
        int n = 0;
        char tail = 0;
        // The length check demands three characters after the prefix, and the %c must find nothing
        // left: TERRIT042 gives n = 42, while TERRIT42 is ignored. The range check keeps n inside
        // the array.
        if (std::strlen(name) == 9 && std::sscanf(name, "TERRIT%3d%c", &n, &tail) == 1 && n >= 0 && n <= kTerritoryCount) {
            (*m_codes)[n] = attributes.GetInt("COLOR", 0);
        } else if (std::strlen(name) == 10 && std::sscanf(name, "TEXTURE%3d%c", &n, &tail) == 1 && n >= 0 && n < kSlotCount) {
            // T0, T1 and so on are read until one is absent (default 0) or out of range, so a gap
            // in the numbering ends the list.
            for (int i = 0;; ++i) {
                const int t = attributes.GetInt(("T" + std::to_string(i)).c_str(), 0);
                if (t <= 0 || t > kTerritoryCount) break;
                (*m_slots)[n].push_back(t);
            }
        }
    }

private:
    std::array<int, kTerritoryCount + 1>* m_codes;
    std::array<std::vector<int>, kSlotCount>* m_slots;
};

bool ReadBytes(const T_WorldFileReader& read, const std::string& relative, std::vector<std::uint8_t>* out) {
    std::string bytes;
    if (!read(relative, &bytes)) return false;
    out->assign(bytes.begin(), bytes.end());
    return true;
}

}  // namespace

bool LoadWorldRaster(const std::string& root, T_World* world, std::string* error) {
    return LoadWorldRaster(FolderReader(root), world, error);
}

// The world is written to only after both tables and the tiles have been read, so a false return
// leaves it untouched.
bool LoadWorldRaster(const T_WorldFileReader& read, T_World* world, std::string* error) {
    // Zeroed so that a territory absent from the table keeps code 0, which no texel lookup below
    // ever matches.
    std::array<int, kTerritoryCount + 1> codes{};
    std::array<std::vector<int>, kSlotCount> slots;
    CIdTablesReader reader(&codes, &slots);
    for (const char* table : {"Tables/Territories/TerritIdColorCode.xml", "Tables/Territories/TextureTerritIds.xml"}) {
        std::vector<std::uint8_t> bytes;
        if (!ReadBytes(read, table, &bytes) ||
            !reader.ParseBuffer(reinterpret_cast<const char*>(bytes.data()), bytes.size(), table, 0)) {
            *error = std::string(table) + ": missing or not well-formed";
            return false;
        }
    }
    int tileSize = 0;
    std::vector<std::vector<std::uint8_t>> tiles(kSlotCount);
    for (int slot = 0; slot < kSlotCount; ++slot) {
        char name[64];
        std::snprintf(name, sizeof name, "MAN/Textures/Globe/territ%03d_0.dds", slot);
        std::vector<std::uint8_t> bytes;
        // A slot without a file is not an error here: its tile stays empty and its texels keep id
        // 0.
        if (!ReadBytes(read, name, &bytes)) continue;
        int size = 0;
        // The first tile found sets the size that the later ones must share.
        if (!DecodeIdTileDds(bytes, &tiles[slot], &size) || (tileSize && size != tileSize)) {
            *error = std::string(name) + ": not an id tile of the world's size";
            return false;
        }
        tileSize = size;
    }
    if (tileSize <= 0) {
        *error = "no id tile of level 0";
        return false;
    }
    world->tileSize = tileSize;
    world->width = MapWidth(tileSize);
    world->height = MapHeight(tileSize);
    world->ids.assign(static_cast<std::size_t>(world->width) * world->height, 0);
    for (int y = 0; y < world->height; ++y) {
        for (int x = 0; x < world->width; ++x) {
            const int slot = SlotOfTexel(tileSize, x, y);
            if (tiles[slot].empty()) continue;
            // Position within the slot's own tile: with tileSize 256, texel (300, 10) falls in
            // slot 1 at column 44, index 10 * 256 + 44 = 2604.
            const int code = tiles[slot][static_cast<std::size_t>(y % tileSize) * tileSize + x % tileSize];
            if (code == 0) continue;
            // Colour codes are unique only among territories sharing a slot, so the search stays
            // within this slot's list. A code that matches none leaves id 0.
            for (int t : slots[slot]) {
                if (codes[t] == code) {
                    world->ids[static_cast<std::size_t>(y) * world->width + x] = static_cast<std::uint16_t>(t);
                    break;
                }
            }
        }
    }
    return true;
}

}  // namespace worldgen
