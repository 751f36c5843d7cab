/*
 * Works out which map cells lie on precomputed routes from four corners to a grid of block
 * targets, marks them in the cells' flags and publishes the set to the path finder. Prepare drives
 * this: it takes stored cell flags if they fit the map, otherwise stored routes, otherwise it
 * computes the routes by flood or by separate searches. A key of map number, size and blocked
 * cells can end either file and ties it to its map. Map number and grid size are shared state that
 * parsing, computing and saving read, so Prepare sets them first.
 */
#include "Rts/Ai/PCTrajectories.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "Comun/LoosePath.h"
#include "Engine/Terrain/TerrainCache.h"
#include "Rts/Ai/GridPathFinder.h"
#include "Rts/Ai/PathStorage.h"
#include "Rts/MapPointsManager.h"
#include "Services/GameTimer.h"
#include "Services/Log.h"

namespace AI {

namespace {

constexpr char kKeyMagic[4] = {'Z', 'R', 'K', '1'};
// The sum of the key's fields: 4 bytes of magic, 4 of map number, 8 of hash, 4 of width and 4 of
// height.
constexpr std::size_t kKeySize = 24;

// Appends the value's bytes in the machine's own order. Callers name the type explicitly, so the
// width in the file does not depend on the type of the expression passed.
template <class V>
void Put(std::vector<std::uint8_t>* out, V value) {
    std::uint8_t raw[sizeof(V)];
    std::memcpy(raw, &value, sizeof(V));
    out->insert(out->end(), raw, raw + sizeof(V));
}

// A forward cursor over a byte vector it only refers to, so the vector has to outlive it and keep
// its size. The start position must not lie past the end.
struct Reader {
    const std::vector<std::uint8_t>& bytes;
    std::size_t at = 0;
    template <class V>
    bool Get(V* value) {
        // The subtraction cannot wrap, because the position only advances after this test has
        // passed. On failure neither the value nor the position changes.
        if (bytes.size() - at < sizeof(V)) return false;
        std::memcpy(value, bytes.data() + at, sizeof(V));
        at += sizeof(V);
        return true;
    }
    std::size_t Left() const { return bytes.size() - at; }
};

// Sums the straight distances between neighbouring points in cells, a diagonal step counting about
// 1.414. The points (0,0), (1,0), (2,1) give about 2.414; an empty list or a single point gives 0.
float LengthOf(const std::vector<T_MpPto>& points) {
    float length = 0.0f;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const float dx = static_cast<float>(points[i].x - points[i - 1].x);
        const float dz = static_cast<float>(points[i].z - points[i - 1].z);
        length += std::sqrt(dx * dx + dz * dz);
    }
    return length;
}

}  // namespace

// A map set on this object wins over the game's own. The methods below go through here, so one run
// works on a single map as long as m_map stays unchanged.
C_Mapa& PCTrajectories::Map() const { return m_map ? *m_map : *C_Mapa::GetInstancePtr(); }

// Pads the number to at least three digits: map 7 gives the folder map_007, and map 1234 keeps its
// four digits.
std::string PCTrajectories::FilePath(int map, const char* file) {
    char folder[16];
    std::snprintf(folder, sizeof(folder), "map_%03i", map);
    return std::string("RTS\\Maps\\") + folder + "\\" + file;
}

// The cache name carries the map number as a prefix instead of a folder, so map 7 gives names
// starting with map_007_.
std::string PCTrajectories::CacheFileName(int map, const char* file) {
    char folder[16];
    std::snprintf(folder, sizeof(folder), "map_%03i_", map);
    return folder + std::string(file);
}

// Hashes the map's size and each cell's blocked state with an FNV-1a style xor and multiply. The
// result depends on the order of the bytes, so changing the walk invalidates the keys already
// written.
std::uint64_t PCTrajectories::PassabilityHash() const {
    const C_Mapa& map = Map();
    std::uint64_t h = 14695981039346656037ull;
    const auto mix = [&h](std::uint8_t b) {
        h ^= b;
        h *= 1099511628211ull;
    };
    // The sizes go in first, low byte first, so a 10 by 20 map and a 20 by 10 map with the same
    // run of blocked cells feed different bytes into the hash.
    for (int v : {map.GetSizeX(), map.GetSizeZ()})
        for (int i = 0; i < 4; ++i) mix(static_cast<std::uint8_t>(v >> (8 * i)));
    for (int x = 0; x < map.GetSizeX(); ++x)
        for (int z = 0; z < map.GetSizeZ(); ++z) mix(map.GetCell(x, z)->IsBlocked() ? 1 : 0);
    return h;
}

// The order and widths here must match the offsets CheckKey reads: magic at 0, map number at 4,
// hash at 8, width at 16, height at 20. m_mapNumber has to be set already.
void PCTrajectories::AppendKey(std::vector<std::uint8_t>* bytes) const {
    bytes->insert(bytes->end(), kKeyMagic, kKeyMagic + 4);
    Put<std::int32_t>(bytes, m_mapNumber);
    Put<std::uint64_t>(bytes, PassabilityHash());
    Put<std::int32_t>(bytes, Map().GetSizeX());
    Put<std::int32_t>(bytes, Map().GetSizeZ());
}

// The exact size test comes first, so the fixed offsets below stay inside the buffer and trailing
// extra bytes are refused.
bool PCTrajectories::CheckKey(const std::uint8_t* at, std::size_t size) const {
    if (size != kKeySize || std::memcmp(at, kKeyMagic, 4) != 0) return false;
    std::int32_t map = 0, width = 0, height = 0;
    std::uint64_t hash = 0;
    std::memcpy(&map, at + 4, 4);
    std::memcpy(&hash, at + 8, 8);
    std::memcpy(&width, at + 16, 4);
    std::memcpy(&height, at + 20, 4);
    // The hash is compared last because it walks the whole map; a wrong number or size is turned
    // down without that cost.
    return map == m_mapNumber && width == Map().GetSizeX() && height == Map().GetSizeZ() && hash == PassabilityHash();
}

// Layout: magic, record count, the records, then the key. A record with three points takes 4 bytes
// of count, 4 of length and 3 * 8 of coordinates, 32 in all.
std::vector<std::uint8_t> PCTrajectories::TrajectoryBytes() const {
    std::vector<std::uint8_t> out(kMagic, kMagic + kMagicSize);
    Put<std::int32_t>(&out, m_count);
    for (std::int32_t k = 0; k < m_count; ++k) {
        const PCTrajectory& r = m_records[static_cast<std::size_t>(k)];
        Put<std::int32_t>(&out, r.count);
        // An empty record is its zero count alone, without a length; ParseTrajectories skips the
        // length in the same case.
        if (r.count == 0) continue;
        Put<float>(&out, r.length);
        for (const T_MpPto& p : r.points) {
            Put<std::int32_t>(&out, p.x);
            Put<std::int32_t>(&out, p.z);
        }
    }
    AppendKey(&out);
    return out;
}

// Fills a local vector and moves it into the object only after the last check, so refused input
// leaves no records and a count of 0 instead of a partly read set.
bool PCTrajectories::ParseTrajectories(const std::vector<std::uint8_t>& bytes) {
    m_records.clear();
    m_count = 0;
    if (bytes.size() < kMagicSize || std::memcmp(bytes.data(), kMagic, kMagicSize) != 0) return false;
    Reader in{bytes, kMagicSize};
    std::int32_t count = 0;
    // The grid must be known by now: one record per corner and block, so 10 columns and 8 rows
    // demand 320.
    if (!in.Get(&count) || count != 4 * m_columns * m_rows) return false;
    std::vector<PCTrajectory> records(static_cast<std::size_t>(count));
    const C_Mapa& map = Map();
    for (PCTrajectory& r : records) {
        if (!in.Get(&r.count) || r.count < 0 || r.count > kMaxRecordPoints) return false;
        if (r.count == 0) continue;
        // The remaining bytes are checked against 8 per point before the resize, so a false count
        // cannot cause an allocation the file does not back.
        if (!in.Get(&r.length) || in.Left() / 8 < static_cast<std::size_t>(r.count)) return false;
        r.points.resize(static_cast<std::size_t>(r.count));
        for (T_MpPto& p : r.points)
            if (!in.Get(&p.x) || !in.Get(&p.z) || !map.IsValidCell(p.x, p.z)) return false;
    }
    // The key trailer is ours: a file that ends with the records (as the format has it) is taken
    // as it is; one that carries a trailer must match this map.
    if (in.Left() != 0 && !CheckKey(bytes.data() + in.at, in.Left())) return false;
    m_records = std::move(records);
    m_count = count;
    return true;
}

// Writes one byte per cell with x as the outer loop, so cell (x, z) sits at x * SizeZ + z.
// ParseCellFlags has to walk the same way.
std::vector<std::uint8_t> PCTrajectories::CellFlagBytes() const {
    const C_Mapa& map = Map();
    std::vector<std::uint8_t> out;
    out.reserve(static_cast<std::size_t>(map.GetSizeX()) * map.GetSizeZ() + kKeySize);
    for (int x = 0; x < map.GetSizeX(); ++x)
        for (int z = 0; z < map.GetSizeZ(); ++z)
            out.push_back((map.GetCell(x, z)->flags & pathbits::kTrajectoryMask) == pathbits::kTrajectory ? 1 : 0);
    AppendKey(&out);
    return out;
}

bool PCTrajectories::ParseCellFlags(const std::vector<std::uint8_t>& bytes) {
    C_Mapa& map = Map();
    const std::size_t cells = static_cast<std::size_t>(map.GetSizeX()) * static_cast<std::size_t>(map.GetSizeZ());
    // One byte a cell, with or without the key trailer; a trailer must match this map.
    if (bytes.size() != cells && (bytes.size() != cells + kKeySize || !CheckKey(bytes.data() + cells, kKeySize)))
        return false;
    std::size_t i = 0;
    for (int x = 0; x < map.GetSizeX(); ++x)
        for (int z = 0; z < map.GetSizeZ(); ++z) {
            // Only the trajectory bits are replaced; the cell's other flags survive. A non-zero
            // byte counts as marked.
            T_MapCell* c = map.GetCell(x, z);
            c->flags = static_cast<std::uint16_t>((c->flags & ~pathbits::kTrajectoryMask) |
                                                  (bytes[i++] ? pathbits::kTrajectory : 0));
        }
    PublishCells();
    return true;
}

// Gives the path finder its own list of marked cells together with the map it belongs to. The list
// is a copy, so this has to run again after the flags change, as FlagCells and ParseCellFlags do
// at their end.
void PCTrajectories::PublishCells() const {
    const C_Mapa& map = Map();
    std::vector<std::uint8_t> cells;
    cells.reserve(static_cast<std::size_t>(map.GetSizeX()) * static_cast<std::size_t>(map.GetSizeZ()));
    for (int x = 0; x < map.GetSizeX(); ++x)
        for (int z = 0; z < map.GetSizeZ(); ++z)
            cells.push_back((map.GetCell(x, z)->flags & pathbits::kTrajectoryMask) ? 1 : 0);
    PathFinder::GetInstancePtr()->SetTrajectoryCells(&map, std::move(cells));
}

bool PCTrajectories::WriteFile(const std::string& cacheName, const std::vector<std::uint8_t>& bytes) const {
    return S3D::WriteTerrainCacheFile(cacheName.c_str(), bytes.data(), bytes.size());
}

bool PCTrajectories::ReadCacheFile(const std::string& cacheName, std::vector<std::uint8_t>* bytes) const {
    return S3D::ReadTerrainCacheFile(cacheName.c_str(), bytes);
}

// Restores only the records. The cells' flags stay as they were until FlagCells runs.
bool PCTrajectories::LoadTrajectories(const std::string& cacheName) {
    std::vector<std::uint8_t> bytes;
    return ReadCacheFile(cacheName, &bytes) && ParseTrajectories(bytes);
}

bool PCTrajectories::SaveTrajectories(const std::string& cacheName) const {
    // With no records there is nothing worth storing, so no file is written, not even an empty
    // one.
    if (m_count == 0 || m_records.empty()) return false;
    return WriteFile(cacheName, TrajectoryBytes());
}

// Unlike loading records, this sets the flags on the map and publishes them in the same call.
bool PCTrajectories::LoadCellFlags(const std::string& cacheName) {
    std::vector<std::uint8_t> bytes;
    return ReadCacheFile(cacheName, &bytes) && ParseCellFlags(bytes);
}

bool PCTrajectories::SaveCellFlags(const std::string& cacheName) const { return WriteFile(cacheName, CellFlagBytes()); }

// Rebuilds the marks from the records. The old marks are cleared first, so a cell no longer on a
// route loses its mark; with no records the map ends up with none.
void PCTrajectories::FlagCells() {
    C_Mapa& map = Map();
    for (int x = 0; x < map.GetSizeX(); ++x)
        for (int z = 0; z < map.GetSizeZ(); ++z) {
            T_MapCell* c = map.GetCell(x, z);
            c->flags = static_cast<std::uint16_t>(c->flags & ~pathbits::kTrajectoryMask);
        }
    for (std::int32_t k = 0; k < m_count && k < static_cast<std::int32_t>(m_records.size()); ++k)
        for (const T_MpPto& p : m_records[static_cast<std::size_t>(k)].points)
            if (T_MapCell* c = map.GetCell(p.x, p.z))
                c->flags = static_cast<std::uint16_t>((c->flags & ~pathbits::kTrajectoryMask) | pathbits::kTrajectory);
    PublishCells();
}

// Tries the cheapest source first and notes which one served in m_lastSource: 0 for stored cell
// flags, 1 for stored records, 2 for a fresh computation, 3 for a failed one.
void PCTrajectories::Prepare(int mapNumber) {
    Clear();
    // Set before any file is read or written, because both sides of the key use it.
    m_mapNumber = mapNumber;
    C_Mapa& map = Map();
    const int border = map.GetBorderWidth();
    // Counts whole blocks inside the borders; cells left over after the division get no block. The
    // lower limit of 0 covers a map smaller than its two borders.
    m_columns = std::max(0, (map.GetSizeX() - 2 * border) / kBlock);
    m_rows = std::max(0, (map.GetSizeZ() - 2 * border) / kBlock);
    std::vector<std::uint8_t> bytes;
    const bool own = m_map == nullptr || m_map == C_Mapa::GetInstancePtr();
    // The cache folder first; then the map's own folder (its pack or loose files) for the game's
    // map, loose only for a separate one. The key refuses a file of another map or grid.
    const auto read = [&](const char* name) {
        if (ReadCacheFile(CacheFileName(mapNumber, name), &bytes)) return true;
        if (own) return C_Mapa::ReadMapFile(mapNumber, name, &bytes, true);
        std::string local;
        if (!ResolveLoosePath(FilePath(mapNumber, name).c_str(), &local)) return false;
        std::ifstream file(local, std::ios::binary);
        // A file that could not be opened leaves the stream in a failed state, so the last line
        // returns false rather than passing off empty bytes as content.
        bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        return static_cast<bool>(file) || file.eof();
    };
    // Stored flags are all the path finder needs, so this way out builds neither records nor
    // overlay.
    if (read(kCellsFile) && ParseCellFlags(bytes)) {
        m_lastSource = 0;
        return;
    }
    bool failed = false;
    if (read(kTrajectoriesFile) && ParseTrajectories(bytes)) {
        m_lastSource = 1;
    } else {
        m_lastSource = 2;
        // Records are saved only after a successful computation. When it fails, it does so before
        // creating records, so the list is still empty here.
        if (ComputePreprocessTray())
            SaveTrajectories(CacheFileName(mapNumber, kTrajectoriesFile));
        else
            failed = true;
    }
    // Runs for loaded and computed records alike. After a failure it still clears the marks and
    // publishes an empty set.
    FlagCells();
    // A failed computation leaves no cache behind: the next load tries again.
    if (failed)
        m_lastSource = 3;
    else
        SaveCellFlags(CacheFileName(mapNumber, kCellsFile));
    // The records have done their work once the cells are marked. They stay only on request,
    // together with the overlay; otherwise their memory is given up.
    if (m_keepRecords) {
        BuildDebugOverlay();
        return;
    }
    m_records.clear();
    m_records.shrink_to_fit();
    m_count = 0;
}

// Keeps the cell if the footprint fits there, otherwise takes the nearest fitting one within
// kPassableRadius. When nothing is found it returns false and leaves the output untouched.
bool PCTrajectories::MakePassable(T_MpPto cell, const C_Mapa::T_Footprint& footprint, T_MpPto* out) const {
    const C_Mapa& map = Map();
    if (map.IsValidCell(cell.x, cell.z) && map.IsAreaPassable(cell.x, cell.z, footprint, false, nullptr, true)) {
        *out = cell;
        return true;
    }
    C_Mapa::T_Cell found;
    if (!map.FindNearestPassableCell({cell.x, cell.z}, footprint, kPassableRadius, &found, true)) return false;
    *out = {found.x, found.z};
    return true;
}

// Demands that each corner can reach the others by a straight line or a path. It carries on after
// a failure, so one run logs all the bad corners and pairs it meets.
bool PCTrajectories::CheckCornerConnections(const C_Mapa::T_Footprint& footprint,
                                            const std::array<T_MpPto, 4>& corners) {
    constexpr const char* kName = "AI::PCTrajectories::CheckCornerConnections";
    C_Mapa& map = Map();
    PathFinder* finder = PathFinder::GetInstancePtr();
    finder->SetMap(&map);
    Path<T_MpPto> local;
    // A path borrowed from the pool has to be given back at the end, so the loops use continue
    // rather than return.
    Path<T_MpPto>* scratch = m_pool ? m_pool->NewPath() : &local;
    bool ok = true;
    for (const T_MpPto& cornerA : corners) {
        T_MpPto a;
        if (!MakePassable(cornerA, footprint, &a)) {
            ZR_LOG(LOG_LEVEL_ERROR, kName,
                   "ERROR PRECOMPUTING TRAJECTORIES: Couldn't found passable square for map corner(%d,%d)", cornerA.x,
                   cornerA.z);
            ok = false;
            continue;
        }
        // Pairs are tested in both directions: four different corners make 12 checks.
        for (const T_MpPto& cornerB : corners) {
            // A corner is skipped by its own place: one moved off a blocked cell would otherwise
            // meet its own moved cell and fail the whole map.
            if (cornerB == cornerA) continue;
            T_MpPto b;
            if (!MakePassable(cornerB, footprint, &b)) {
                ZR_LOG(LOG_LEVEL_ERROR, kName,
                       "ERROR PRECOMPUTING TRAJECTORIES: Couldn't found passable square for map corner(%d,%d)",
                       cornerB.x, cornerB.z);
                ok = false;
                continue;
            }
            // Two different corners that settle on the same cell are refused, since they would
            // serve as one start.
            if (b == a) {
                ZR_LOG(LOG_LEVEL_ERROR, kName,
                       "ERROR PRECOMPUTING TRAJECTORIES: Couldn't found passable square for map corner(%d,%d)", b.x,
                       b.z);
                ok = false;
                continue;
            }
            // The line test starts from the cell's centre, hence the added 0.5. It comes first
            // because success here spares a full search.
            bool connected = map.IsStraightLinePassable(static_cast<float>(a.x) + 0.5f, static_cast<float>(a.z) + 0.5f,
                                                        {b.x, b.z}, footprint, nullptr, false);
            if (!connected) {
                // Emptied before each search, so cells from the previous pair cannot pass for a
                // path found now.
                scratch->cells.clear();
                ++m_searches;
                connected = finder->FindPath(a, b, footprint, false, false, kOptionIgnoreUnits, 0) &&
                            finder->GetPath(scratch) && !scratch->cells.empty();
            }
            if (!connected) {
                ZR_LOG(LOG_LEVEL_ERROR, kName,
                       "ERROR PRECOMPUTING TRAJECTORIES: Couldn't find path between corners (%d,%d) -> (%d,%d)", a.x,
                       a.z, b.x, b.z);
                ok = false;
            }
        }
    }
    if (m_pool) m_pool->FreePath(scratch);
    return ok;
}

// Turns a progress report into five lines of text: title, count and index, total time, remaining
// time and percentage.
std::vector<std::string> PCTrajectories::ProgressLines(const T_Progress& p) {
    // Splits milliseconds into hours, minutes and seconds, dropping the rest: 3723000 ms becomes
    // 01:02:03.
    const auto hms = [](const char* label, std::uint32_t t) {
        char text[96];
        std::snprintf(text, sizeof(text), "%s: %02d:%02d:%02d", label, static_cast<int>(t / 3600000u),
                      static_cast<int>((t % 3600000u) / 60000u), static_cast<int>((t % 60000u) / 1000u));
        return std::string(text);
    };
    char line[96];
    std::vector<std::string> out{"Calculando Trayectorias Precalculadas"};
    std::snprintf(line, sizeof(line), "Trayectoria: %ld -> %ld", static_cast<long>(p.count), static_cast<long>(p.index));
    out.emplace_back(line);
    out.push_back(hms("Tiempo Total", p.totalMs));
    out.push_back(hms("Tiempo Restante", p.remainingMs));
    std::snprintf(line, sizeof(line), "Porcentaje: %d%%", p.percent);
    out.emplace_back(line);
    return out;
}

// Picks the four corners, checks them and fills the record table. Returns false before touching
// the records if the corners are not connected.
bool PCTrajectories::ComputePreprocessTray() {
    C_Mapa& map = Map();
    const C_Mapa::T_Footprint footprint{5, false, false};
    const int b = map.GetBorderWidth();
    std::array<T_MpPto, 4> corners;
    const auto& listed = CRTSMapSpecialPointsManager::GetInstancePtr()->GetTrajectoryCorners();
    // Only a list of exactly four points is used, with elements 0 and 2 as x and z. Otherwise the
    // corners default to 20 cells inside the block grid.
    if (listed.size() == 4) {
        for (std::size_t i = 0; i < 4; ++i)
            corners[i] = {static_cast<std::int32_t>(listed[i][0]), static_cast<std::int32_t>(listed[i][2])};
    } else {
        ZR_LOG(LOG_LEVEL_ERROR, "AI::PCTrajectories::ComputePreprocessTray",
               "Trajectories corners failed to load. Using default points.");
        corners = {T_MpPto{b + 20, b + 20}, T_MpPto{b + 20, b + m_rows * kBlock - 20},
                   T_MpPto{b + m_columns * kBlock - 20, b + 20},
                   T_MpPto{b + m_columns * kBlock - 20, b + m_rows * kBlock - 20}};
    }
    if (!CheckCornerConnections(footprint, corners)) {
        ZR_LOG(LOG_LEVEL_ERROR, "AI::PCTrajectories::ComputePreprocessTray",
               "Invalid corners for trajectories. Corners not connected!");
        return false;
    }
    // Records are numbered by corner, then column, then row. With 3 columns and 2 rows, corner 1,
    // column 2, row 1 is record 6 + 4 + 1 = 11. Each one starts empty, and an unreachable target
    // stays that way.
    m_count = 4 * m_columns * m_rows;
    m_records.assign(static_cast<std::size_t>(m_count), PCTrajectory{});
    // The flood's order table covers the grid; a grid the search's node table cannot hold would
    // make the searches fail where the flood goes on, so such a grid searches record by record.
    const std::int64_t cells = static_cast<std::int64_t>(map.GetSizeX()) * map.GetSizeZ();
    if (m_flood && cells <= PathFinder::kMaxNodes)
        ComputeByFlood(corners, footprint);
    else
        ComputeBySearches(corners, footprint);
    return true;
}

// A clock set on the object replaces the game timer. Progress reports use only differences between
// its readings.
std::uint32_t PCTrajectories::ClockNow() const {
    return m_clock ? m_clock() : static_cast<std::uint32_t>(GetContextTime(0));
}

void PCTrajectories::ReportProgress(std::int32_t k, std::uint32_t startTime) const {
    if (!m_progress) return;
    T_Progress p;
    p.count = m_count;
    p.index = k;
    const std::uint32_t t = ClockNow();
    // Projects the total from the pace so far: 50 of 200 records after 10000 ms give 40000 ms in
    // total, 30000 remaining and 25 percent. The product is formed in 64 bits, as time multiplied
    // by count can exceed 32; k of 0 skips the division.
    p.totalMs = k > 0 ? static_cast<std::uint32_t>(std::uint64_t(t - startTime) * m_count / k) : 0;
    p.remainingMs = startTime + p.totalMs - t;
    p.percent = m_count > 0 ? k * 100 / m_count : 0;
    m_progress(p);
}

// Runs one path search per corner and block. It is slower than the flood but needs no table of its
// own over the map, and it serves when the flood is off or the grid exceeds the search's node
// limit.
void PCTrajectories::ComputeBySearches(const std::array<T_MpPto, 4>& corners, const C_Mapa::T_Footprint& footprint) {
    C_Mapa& map = Map();
    PathFinder* finder = PathFinder::GetInstancePtr();
    finder->SetMap(&map);
    const int b = map.GetBorderWidth();
    Path<T_MpPto> local;
    Path<T_MpPto>* scratch = m_pool ? m_pool->NewPath() : &local;
    const std::uint32_t startTime = ClockNow();
    std::int32_t k = 0;
    for (const T_MpPto& corner : corners) {
        T_MpPto start;
        // The corners passed this same test in CheckCornerConnections, so each one runs through
        // its full share of record numbers.
        if (!MakePassable(corner, footprint, &start)) continue;
        for (std::int32_t i = 0; i < m_columns; ++i)
            for (std::int32_t j = 0; j < m_rows; ++j) {
                const T_MpPto target{b + 20 + kBlock * i, b + 20 + kBlock * j};
                T_MpPto passable = target;
                const bool has = target == start || MakePassable(target, footprint, &passable);
                scratch->cells.clear();
                // A target that lands on the start needs no search, and its record stays empty.
                if (has && !(passable == start)) {
                    ++m_searches;
                    if (finder->FindPath(start, passable, footprint, false, false, kOptionIgnoreUnits, 0))
                        finder->GetPath(scratch);
                }
                if (!scratch->cells.empty() && k < m_count) {
                    PCTrajectory& r = m_records[static_cast<std::size_t>(k)];
                    // Copied rather than moved, because the scratch path is used again for the
                    // next target.
                    r.points = scratch->cells;
                    r.count = static_cast<std::int32_t>(r.points.size());
                    r.length = LengthOf(r.points);
                }
                ReportProgress(k, startTime);
                ++k;
            }
    }
    if (m_pool) m_pool->FreePath(scratch);
}

// Replaces the separate searches with one breadth-first flood per corner, from which each target's
// route is read back. The neighbour order and step test decide between equally short routes, so
// changing either changes which cells get marked.
void PCTrajectories::ComputeByFlood(const std::array<T_MpPto, 4>& corners, const C_Mapa::T_Footprint& footprint) {
    static constexpr int kDx[8] = {1, -1, 0, 0, 1, 1, -1, -1};
    static constexpr int kDz[8] = {0, 0, 1, -1, 1, -1, 1, -1};
    // parent is an index into nodes, and depth counts the steps from the start. The start is node
    // 0 and its own parent.
    struct Node {
        std::int32_t parent, depth, x, z;
    };
    const C_Mapa& map = Map();
    const int width = map.GetSizeX(), height = map.GetSizeZ();
    const int b = map.GetBorderWidth();
    // Holds each cell's index in nodes, or -1 while unreached. As nodes are expanded in index
    // order, a smaller number also means expanded earlier.
    std::vector<std::int32_t> order(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), -1);
    const auto at = [&](int x, int z) -> std::int32_t& {
        return order[static_cast<std::size_t>(x) * static_cast<std::size_t>(height) + static_cast<std::size_t>(z)];
    };
    std::vector<Node> nodes;
    // The block centres made passable once for all corners (the same answer every time).
    std::vector<T_MpPto> targets(static_cast<std::size_t>(m_columns) * static_cast<std::size_t>(m_rows));
    // Records which targets found a passable cell; the entries of the others in targets must not
    // be used.
    std::vector<char> hasTarget(targets.size(), 0);
    for (std::int32_t i = 0; i < m_columns; ++i)
        for (std::int32_t j = 0; j < m_rows; ++j) {
            const std::size_t t = static_cast<std::size_t>(i) * static_cast<std::size_t>(m_rows) + static_cast<std::size_t>(j);
            const T_MpPto raw{b + 20 + kBlock * i, b + 20 + kBlock * j};
            hasTarget[t] = MakePassable(raw, footprint, &targets[t]) ? 1 : 0;
        }
    const std::uint32_t startTime = ClockNow();
    std::int32_t k = 0;
    for (const T_MpPto& corner : corners) {
        T_MpPto start;
        if (!MakePassable(corner, footprint, &start)) continue;
        // Every cell the start reaches, in the search's order: FIFO, its neighbour order, its step test.
        std::fill(order.begin(), order.end(), -1);
        nodes.clear();
        nodes.push_back({0, 0, start.x, start.z});
        at(start.x, start.z) = 0;
        // Counts once per corner here, where ComputeBySearches counts once per target searched.
        ++m_searches;
        // The vector doubles as the queue: n is its head and push_back its tail, so the size is
        // read again on each pass.
        for (std::size_t n = 0; n < nodes.size(); ++n) {
            // A copy is needed, because push_back below may move the vector's storage while the
            // eight neighbours are still being tried.
            const Node node = nodes[n];
            for (int d = 0; d < 8; ++d) {
                const int cx = node.x + kDx[d], cz = node.z + kDz[d];
                if (!map.IsValidCell(cx, cz)) continue;
                std::int32_t& seen = at(cx, cz);
                if (seen >= 0) continue;
                if (!map.IsAreaStepPassable(cx, cz, node.x, node.z, footprint, false, nullptr, true)) continue;
                // Numbered when discovered, before the push, so the cell is queued only once.
                seen = static_cast<std::int32_t>(nodes.size());
                nodes.push_back({static_cast<std::int32_t>(n), node.depth + 1, cx, cz});
            }
        }
        // k advances in the loop header, so the continues below still use up their record number
        // and later records keep their place.
        for (std::int32_t i = 0; i < m_columns; ++i)
            for (std::int32_t j = 0; j < m_rows; ++j, ++k) {
                const std::size_t t = static_cast<std::size_t>(i) * static_cast<std::size_t>(m_rows) + static_cast<std::size_t>(j);
                const T_MpPto raw{b + 20 + kBlock * i, b + 20 + kBlock * j};
                // A target that is the start itself counts as found even if MakePassable gave
                // nothing; the check below then leaves its record empty.
                const bool has = raw == start || hasTarget[t];
                const T_MpPto goal = raw == start ? raw : targets[t];
                ReportProgress(k, startTime);
                if (!has || goal == start) continue;
                // The search enters the goal from its neighbour that was expanded first.
                std::int32_t best = -1;
                // Takes the reached neighbour with the lowest number. If there is none, the target
                // is cut off from this corner and its record stays empty.
                for (int d = 0; d < 8; ++d) {
                    const int nx = goal.x + kDx[d], nz = goal.z + kDz[d];
                    if (!map.IsValidCell(nx, nz)) continue;
                    const std::int32_t seen = at(nx, nz);
                    if (seen >= 0 && (best < 0 || seen < best)) best = seen;
                }
                if (best < 0) continue;
                // A neighbour at depth 3 has four cells from the start up to itself, and the goal
                // makes five, hence depth + 2.
                const std::int32_t count = nodes[static_cast<std::size_t>(best)].depth + 2;
                // Too long for a read-out: the search's record stays empty too.
                if (count >= PathFinder::kMaxReadOut) continue;
                PCTrajectory& r = m_records[static_cast<std::size_t>(k)];
                r.points.resize(static_cast<std::size_t>(count));
                r.points[static_cast<std::size_t>(count - 1)] = goal;
                // Follows the parents back from the neighbour. Each node's depth is its index in
                // the record, so the points end up in order from start to goal without reversing.
                // Node 0 is stored before the loop ends.
                for (std::int32_t a = best;; a = nodes[static_cast<std::size_t>(a)].parent) {
                    const Node& n = nodes[static_cast<std::size_t>(a)];
                    r.points[static_cast<std::size_t>(n.depth)] = {n.x, n.z};
                    if (a == 0) break;
                }
                r.count = count;
                r.length = LengthOf(r.points);
            }
    }
}

// Drops records and overlay but leaves the map's flags and the published cells alone; Prepare
// replaces those afterwards.
void PCTrajectories::Clear() {
    m_records.clear();
    m_records.shrink_to_fit();
    m_count = 0;
    m_overlayTriangles = 0;
    m_overlay.Release();
}

void PCTrajectories::BuildDebugOverlay() {
    // Released first, so building again does not add squares on top of the old ones.
    m_overlay.Release();
    const C_Mapa& map = Map();
    for (int x = 0; x < map.GetSizeX(); ++x)
        for (int z = 0; z < map.GetSizeZ(); ++z)
            if (map.GetCell(x, z)->flags & pathbits::kTrajectoryMask)
                m_overlay.AddSquare(map, static_cast<float>(x), static_cast<float>(z), 1.0f, kOverlayColour);
    // Each marked cell is one square, and each square counts as two triangles.
    m_overlayTriangles = static_cast<std::int32_t>(2 * m_overlay.GetSquareCount());
    m_overlay.Build("AI::PCTrajectories::Prepare");
}

void PCTrajectories::DrawDebugOverlay() {
    // Counts the calls, whether or not the overlay holds any squares.
    ++m_draws;
    m_overlay.Draw();
}

}  // namespace AI
