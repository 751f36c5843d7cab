// The network of precomputed trajectories of a battle map: paths from four corners to the centre
// of every 40 x 40 block of the playable area. What the battle uses is their footprint on the
// grid, a flag on every cell that lies on one; long paths run along flagged cells. The records are
// cached in "Map.pty" and the flags in "cells.bin", both written at the first load of a map into
// the game's writable cache folder (never into the shipped data) and keyed by the map number and
// the map's passability, so a changed map computes them again.
//
// The records of one corner are read off a single breadth-first flood from it: the grid search is
// a FIFO flood with a fixed neighbour order that enters its goal from the first expanded
// neighbour, so the flood gives the very path each search would, at the cost of one search.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Rts/Mapa.h"
#include "Rts/Ai/DebugCellOverlay.h"
#include "Rts/PathFinder.h"

namespace AI {

template <class T>
class PathStorage;

struct PCTrajectory {
    std::int32_t count = 0;
    std::vector<T_MpPto> points;
    float length = 0.0f;
};

class PCTrajectories {
public:
    static constexpr const char* kMagic = "HVT DURE2 PREPROCESSTRAY v1.0";
    static constexpr std::size_t kMagicSize = 29;
    static constexpr const char* kTrajectoriesFile = "Map.pty";
    static constexpr const char* kCellsFile = "cells.bin";
    static constexpr int kBlock = 40;
    static constexpr int kPassableRadius = 250;
    // A record longer than any path on the largest grid is a broken file.
    static constexpr std::int32_t kMaxRecordPoints = C_Mapa::kMaxGridSize * C_Mapa::kMaxGridSize;

    // What the progress screen shows after every record.
    struct T_Progress {
        std::int32_t count = 0;
        std::int32_t index = 0;
        std::uint32_t totalMs = 0;
        std::uint32_t remainingMs = 0;
        std::int32_t percent = 0;
    };
    using ProgressFn = std::function<void(const T_Progress&)>;
    using ClockFn = std::function<std::uint32_t()>;

    // The pool the scratch paths come from (the path manager's).
    void SetPool(PathStorage<T_MpPto>* pool) { m_pool = pool; }
    void SetMap(C_Mapa* map) { m_map = map; }
    void SetProgress(ProgressFn progress) { m_progress = std::move(progress); }
    void SetClock(ClockFn clock) { m_clock = std::move(clock); }
    // Keeps the records after Prepare (the trajectory display).
    void SetKeepRecords(bool keep) { m_keepRecords = keep; }
    // Off: one grid search per record instead of one flood per corner (same records, slower).
    void SetFloodPrecompute(bool on) { m_flood = on; }

    // Reads the flags of "cells.bin", else the records of "Map.pty", else computes them; flags the
    // grid and writes the missing files.
    void Prepare(int map);
    // The file texts of the progress screen, top to bottom.
    static std::vector<std::string> ProgressLines(const T_Progress& progress);

    bool ComputePreprocessTray();
    bool CheckCornerConnections(const C_Mapa::T_Footprint& footprint, const std::array<T_MpPto, 4>& corners);
    // Format of the files, with the key after the records (map number and passability hash). The
    // names are files of the cache folder (CacheFileName).
    bool LoadTrajectories(const std::string& cacheName);
    bool SaveTrajectories(const std::string& cacheName) const;
    bool LoadCellFlags(const std::string& cacheName);
    bool SaveCellFlags(const std::string& cacheName) const;
    // The bytes of the files as they would be written.
    std::vector<std::uint8_t> TrajectoryBytes() const;
    std::vector<std::uint8_t> CellFlagBytes() const;
    bool ParseTrajectories(const std::vector<std::uint8_t>& bytes);
    bool ParseCellFlags(const std::vector<std::uint8_t>& bytes);
    // Clears the flags, then flags every point of every record.
    void FlagCells();
    // Hands the grid search a compact copy of the map's trajectory flags (done whenever they are set).
    void PublishCells() const;
    void Clear();
    // The debug overlay: two half-transparent white triangles per flagged cell, built from the
    // flags (Prepare does when it keeps the records) and drawn over the terrain.
    void BuildDebugOverlay();
    void DrawDebugOverlay();
    int GetOverlayBufferCount() const { return m_overlay.GetBufferCount(); }
    static constexpr std::uint32_t kOverlayColour = 0x80FFFFFFu;

    // The game path of a file of the map's folder: "RTS\Maps\map_007\Map.pty".
    static std::string FilePath(int map, const char* file);
    // The name of a map's file in the flat cache folder: "map_007_Map.pty".
    static std::string CacheFileName(int map, const char* file);
    // FNV-1a over the grid's size and blocked bits.
    std::uint64_t PassabilityHash() const;

    std::int32_t GetColumns() const { return m_columns; }
    std::int32_t GetRows() const { return m_rows; }
    std::int32_t GetCount() const { return m_count; }
    const std::vector<PCTrajectory>& GetRecords() const { return m_records; }
    std::vector<PCTrajectory>& Records() { return m_records; }
    void SetCount(std::int32_t count) { m_count = count; }
    int GetMapNumber() const { return m_mapNumber; }
    void SetMapNumber(int map) { m_mapNumber = map; }
    void SetBlocks(std::int32_t columns, std::int32_t rows) { m_columns = columns, m_rows = rows; }
    std::int32_t GetOverlayTriangles() const { return m_overlayTriangles; }
    int GetDraws() const { return m_draws; }
    // What the last Prepare did: 0 read the flags, 1 read the records, 2 computed, 3 computation failed.
    int GetLastSource() const { return m_lastSource; }
    std::int32_t GetComputedSearches() const { return m_searches; }

private:
    C_Mapa& Map() const;
    bool MakePassable(T_MpPto cell, const C_Mapa::T_Footprint& footprint, T_MpPto* out) const;
    bool WriteFile(const std::string& cacheName, const std::vector<std::uint8_t>& bytes) const;
    bool ReadCacheFile(const std::string& cacheName, std::vector<std::uint8_t>* bytes) const;
    // The records of every corner read off one flood per corner.
    void ComputeByFlood(const std::array<T_MpPto, 4>& corners, const C_Mapa::T_Footprint& footprint);
    // The records of every corner, one grid search each.
    void ComputeBySearches(const std::array<T_MpPto, 4>& corners, const C_Mapa::T_Footprint& footprint);
    void ReportProgress(std::int32_t k, std::uint32_t startTime) const;
    std::uint32_t ClockNow() const;
    void AppendKey(std::vector<std::uint8_t>* bytes) const;
    bool CheckKey(const std::uint8_t* at, std::size_t size) const;

    C_Mapa* m_map = nullptr;
    PathStorage<T_MpPto>* m_pool = nullptr;
    ProgressFn m_progress;
    ClockFn m_clock;
    bool m_keepRecords = false;
    bool m_flood = true;
    int m_mapNumber = 0;
    std::int32_t m_columns = 0;
    std::int32_t m_rows = 0;
    std::int32_t m_count = 0;
    std::vector<PCTrajectory> m_records;
    std::int32_t m_overlayTriangles = 0;
    CDebugCellOverlay m_overlay;
    int m_draws = 0;
    int m_lastSource = -1;
    std::int32_t m_searches = 0;
};

}  // namespace AI
