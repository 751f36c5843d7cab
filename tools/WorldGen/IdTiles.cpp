// Id tiles (one colour code per texel, three levels per slot) and the two tables that tie codes and
// slots to territories.
#include <cstdio>
#include <fstream>
#include <system_error>

#include "Comun/XMLParser.h"
#include "tools/WorldGen/World.h"

namespace worldgen {
namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kDdsMagic = 0x20534444;  // "DDS "
constexpr std::uint32_t DDSD_CAPS = 0x1, DDSD_HEIGHT = 0x2, DDSD_WIDTH = 0x4, DDSD_PITCH = 0x8,
                        DDSD_PIXELFORMAT = 0x1000, DDSD_MIPMAPCOUNT = 0x20000;
constexpr std::uint32_t DDPF_LUMINANCE = 0x20000;
constexpr std::uint32_t DDSCAPS_TEXTURE = 0x1000;
// The magic word and the 124 bytes of header after it; the texels start at byte 128.
constexpr std::size_t kDdsHeaderSize = 4 + 124;

// Lowest byte first whatever the machine's own order is, as DDS requires: the magic value goes out
// as 44 44 53 20, which reads "DDS ".
void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int b = 0; b < 4; ++b) out.push_back(static_cast<std::uint8_t>(value >> (8 * b)));
}

// Does no bounds check, so the caller must know that four bytes exist from this offset on.
std::uint32_t Get32(const std::vector<std::uint8_t>& in, std::size_t at) {
    return static_cast<std::uint32_t>(in[at]) | static_cast<std::uint32_t>(in[at + 1]) << 8 |
           static_cast<std::uint32_t>(in[at + 2]) << 16 | static_cast<std::uint32_t>(in[at + 3]) << 24;
}

// The header EncodeIdTileDds writes for a side, as 32-bit words after the magic.
std::vector<std::uint8_t> Header(int size) {
    // The words after the magic must add up to 124 bytes: 7 from the size to the mip count, 11
    // reserved, 8 of pixel format and 5 of capabilities, 31 words in all. DecodeIdTileDds compares
    // against this output, so a change here makes it refuse files written before.
    std::vector<std::uint8_t> out;
    out.reserve(kDdsHeaderSize);
    const auto side = static_cast<std::uint32_t>(size);
    Put32(out, kDdsMagic);
    Put32(out, 124);
    Put32(out, DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PITCH | DDSD_PIXELFORMAT | DDSD_MIPMAPCOUNT);
    Put32(out, side);  // height
    Put32(out, side);  // width
    Put32(out, side);  // pitch: one byte a texel
    Put32(out, 0);     // depth
    Put32(out, 1);     // mip levels
    for (int i = 0; i < 11; ++i) Put32(out, 0);
    Put32(out, 32);  // pixel format size
    Put32(out, DDPF_LUMINANCE);
    Put32(out, 0);  // no four-character code
    Put32(out, 8);  // bits a texel
    Put32(out, 0xFF);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, DDSCAPS_TEXTURE);
    for (int i = 0; i < 4; ++i) Put32(out, 0);
    return out;
}


// The XML writer writes game paths under the working directory: the tables are written from root.
class CScopedWorkingDirectory {
public:
    // Counts as entered only when the old folder was read and the new one was set; the destructor
    // goes back only in that case. The working directory belongs to the whole process, so relative
    // paths used elsewhere meanwhile would resolve under the new folder.
    explicit CScopedWorkingDirectory(const fs::path& folder) {
        std::error_code ec;
        m_previous = fs::current_path(ec);
        if (!ec) fs::current_path(folder, ec);
        m_ok = !ec;
    }
    ~CScopedWorkingDirectory() {
        std::error_code ec;
        if (m_ok) fs::current_path(m_previous, ec);
    }
    CScopedWorkingDirectory(const CScopedWorkingDirectory&) = delete;
    CScopedWorkingDirectory& operator=(const CScopedWorkingDirectory&) = delete;
    bool Ok() const { return m_ok; }

private:
    fs::path m_previous;
    bool m_ok = false;
};

class CColorCodeWriter : public CXMLParser {
public:
    explicit CColorCodeWriter(const T_World& world) : m_world(world) {}
    void WriteContent() override {
        OpenElement("TERRITORIES_COLOR_CODES");
        char name[16];
        // Starts at 1, so id 0, which is no territory, gets no element. Names are padded to three
        // digits, such as TERRIT007.
        for (int t = 1; t <= kTerritoryCount; ++t) {
            std::snprintf(name, sizeof name, "TERRIT%03d", t);
            BeginElement(name);
            WriteAttributeInt("COLOR", m_world.territories[t].colorCode);
            EndEmptyElement();
        }
        CloseElement();
    }

private:
    const T_World& m_world;
};

// The body the game's own writer of the slot table produces: slots in order, each listing its
// territories in increasing id order.
class CSlotTableWriter : public CXMLParser {
public:
    explicit CSlotTableWriter(const T_World& world) : m_world(world) {}
    void WriteContent() override {
        OpenElement("TERRITORIES_TEXTURES");
        BeginElement("Constant");
        WriteAttribute("Name", "VERSION");
        WriteAttributeInt("Value", 100);
        EndEmptyElement();
        char name[16];
        char attribute[16];
        for (int slot = 0; slot < kSlotCount; ++slot) {
            std::snprintf(name, sizeof name, "TEXTURE%03d", slot);
            BeginElement(name);
            int counter = 0;
            // Going through the territories inside each slot is what gives the increasing id
            // order. If territories 5 and 40 touch a slot, it gets T0 = 5 and T1 = 40; a slot
            // without territories still gets its empty element.
            for (int t = 1; t <= kTerritoryCount; ++t) {
                for (int s : m_world.territories[t].slots) {
                    if (s != slot) continue;
                    std::snprintf(attribute, sizeof attribute, "T%d", counter++);
                    WriteAttributeInt(attribute, t);
                }
            }
            EndEmptyElement();
        }
        CloseElement();
    }

private:
    const T_World& m_world;
};

}  // namespace

// Coarser levels take the commonest code of each block and not an average, because codes are
// labels and a mean of two would name an unrelated territory. With 256-texel tiles, level 2
// reduces blocks of 4 x 4 to a tile of 64 x 64. A slot or level out of range gives an empty
// result.
std::vector<std::uint8_t> MakeIdTile(const T_World& world, int slot, int level) {
    const int ts = world.tileSize;
    const int size = ts >> level;
    const int block = 1 << level;
    std::vector<std::uint8_t> codes(static_cast<std::size_t>(size) * size, 0);
    if (slot < 0 || slot >= kSlotCount || level < 0 || level >= kTileLevels || size < 1) return {};
    const int left = (slot % kSlotColumns) * ts;
    const int top = (slot / kSlotColumns) * ts;
    // Room for a 16 x 16 block in which every code differs, which is enough up to level 4. It is
    // not cleared between blocks, since only the first distinct entries are read, whereas the
    // counts must start at zero each time.
    std::array<std::uint8_t, 16 * 16> seen{};
    for (int ly = 0; ly < size; ++ly) {
        for (int lx = 0; lx < size; ++lx) {
            // The most frequent code of the block, ties to the first in row order.
            int distinct = 0;
            std::array<int, 16 * 16> counts{};
            for (int by = 0; by < block; ++by) {
                const int y = top + ly * block + by;
                for (int bx = 0; bx < block; ++bx) {
                    const int x = left + lx * block + bx;
                    // Slots can reach below the last row of the raster; texels there get code 0
                    // without reading the world.
                    const std::uint8_t code =
                        y < world.height ? static_cast<std::uint8_t>(world.territories[world.IdAt(x, y)].colorCode) : 0;
                    int k = 0;
                    while (k < distinct && seen[k] != code) ++k;
                    if (k == distinct) seen[distinct++] = code;
                    ++counts[k];
                }
            }
            int best = 0;
            // The strict comparison keeps the code met first when counts are equal: a 2 x 2 block
            // of 7, 3, 3, 7 gives 7.
            for (int k = 1; k < distinct; ++k) {
                if (counts[k] > counts[best]) best = k;
            }
            codes[static_cast<std::size_t>(ly) * size + lx] = seen[best];
        }
    }
    return codes;
}

std::vector<std::uint8_t> EncodeIdTileDds(const std::vector<std::uint8_t>& codes, int size) {
    if (size < 1 || codes.size() != static_cast<std::size_t>(size) * size) return {};
    std::vector<std::uint8_t> out = Header(size);
    out.insert(out.end(), codes.begin(), codes.end());
    return out;
}

// Accepts only what EncodeIdTileDds writes: the whole header has to match byte for byte. Both
// outputs may be null, and neither is touched unless every check passes.
bool DecodeIdTileDds(const std::vector<std::uint8_t>& bytes, std::vector<std::uint8_t>* codes, int* size) {
    if (bytes.size() < kDdsHeaderSize) return false;
    // Width is at byte 16 and height at byte 12 of the file. The side is limited before it is
    // used, which keeps the expected size small.
    const std::uint32_t side = Get32(bytes, 4 + 12);
    if (side < 1 || side > 4096 || Get32(bytes, 4 + 8) != side) return false;
    const std::vector<std::uint8_t> expected = Header(static_cast<int>(side));
    if (!std::equal(expected.begin(), expected.end(), bytes.begin())) return false;
    // The length must be exact, neither short nor with extra bytes: a side of 64 needs 128 + 4096
    // = 4224 bytes.
    if (bytes.size() != kDdsHeaderSize + static_cast<std::size_t>(side) * side) return false;
    if (codes) codes->assign(bytes.begin() + kDdsHeaderSize, bytes.end());
    if (size) *size = static_cast<int>(side);
    return true;
}

// Writes to a temporary file beside the target and renames it, so a failed write never leaves a
// half-written file under the final name.
bool WriteFileBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes, std::string* error) {
    std::error_code ec;
    // The result is not looked at here because a folder that could not be made shows up as a
    // failed write just below.
    fs::create_directories(path.parent_path(), ec);
    const fs::path temporary = path.string() + ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!file.flush()) {
            if (error) *error = "cannot write " + temporary.string();
            file.close();
            fs::remove(temporary, ec);
            return false;
        }
    }
    // The inner block has ended by now, so the stream is closed; Windows does not let an open file
    // of this kind be renamed.
    fs::rename(temporary, path, ec);
    if (ec) {
        // The message is built before the removal, which reuses ec and would overwrite the reason.
        if (error) *error = "cannot rename " + temporary.string() + ": " + ec.message();
        fs::remove(temporary, ec);
        return false;
    }
    return true;
}

bool WriteIdTiles(const T_World& world, const std::filesystem::path& root, std::string* error) {
    const fs::path folder = root / "MAN" / "Textures" / "Globe";
    char name[32];
    for (int slot = 0; slot < kSlotCount; ++slot) {
        for (int level = 0; level < kTileLevels; ++level) {
            const int size = world.tileSize >> level;
            std::snprintf(name, sizeof name, "territ%03d_%d.dds", slot, level);
            if (!WriteFileBytes(folder / name, EncodeIdTileDds(MakeIdTile(world, slot, level), size), error)) return false;
        }
    }
    return true;
}

bool WriteIdTables(const T_World& world, const std::filesystem::path& root, std::string* error) {
    std::error_code ec;
    // Done before the working directory changes: a relative root would point somewhere else once
    // the process is inside it.
    fs::create_directories(root / "Tables" / "Territories", ec);
    if (ec) {
        if (error) *error = "cannot make " + (root / "Tables" / "Territories").string() + ": " + ec.message();
        return false;
    }
    const CScopedWorkingDirectory here(root);
    if (!here.Ok()) {
        if (error) *error = "cannot enter " + root.string();
        return false;
    }
    CColorCodeWriter colours(world);
    if (!colours.WriteFile("Tables\\Territories\\TerritIdColorCode.xml", "1.0")) {
        if (error) *error = "cannot write Tables/Territories/TerritIdColorCode.xml under " + root.string();
        return false;
    }
    CSlotTableWriter slots(world);
    if (!slots.WriteFile("Tables\\Territories\\TextureTerritIds.xml", "1.0")) {
        if (error) *error = "cannot write Tables/Territories/TextureTerritIds.xml under " + root.string();
        return false;
    }
    return true;
}

}  // namespace worldgen
