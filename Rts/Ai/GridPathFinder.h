// The battle's low-level grid search: a breadth-first flood over the eight neighbours of each
// cell with uniform step cost, so the path found has the fewest steps. The visited set lives in
// three bits of each map cell, and only the cells touched are cleared afterwards. One instance
// for the program; searches run one at a time on the main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Rts/Mapa.h"
#include "Rts/PathFinder.h"
#include "Services/Singleton.h"

namespace AI {

// Cell bits the battle AI owns in the map's flag word.
namespace pathbits {
constexpr int kTagShift = 11;
constexpr std::uint16_t kTagMask = 0x7 << kTagShift;  // 0 untouched, 1 reached, 2 start, 3 goal
constexpr std::uint16_t kReached = 1 << kTagShift;
constexpr std::uint16_t kStart = 2 << kTagShift;
constexpr std::uint16_t kGoal = 3 << kTagShift;
constexpr std::uint16_t kTrajectory = 0x4000;      // set on trajectory cells
constexpr std::uint16_t kTrajectoryHigh = 0x8000;  // either bit: a trajectory cell
constexpr std::uint16_t kTrajectoryMask = kTrajectory | kTrajectoryHigh;
}  // namespace pathbits

// Bit 0 of the option byte every map test of a search gets: units do not block.
constexpr std::uint8_t kOptionIgnoreUnits = 1;

class PathFinder : public ISingletonStatic<PathFinder> {
public:
    static constexpr std::int32_t kMaxNodes = 4000000;
    // The points one read-out may give: one segment of the path manager's buffers.
    static constexpr std::int32_t kMaxReadOut = 10000;

    struct T_Node {
        std::int32_t parent;
        std::int32_t depth;
        std::int32_t x;
        std::int32_t z;
    };

    // The map searched; the battle map unless set (null brings it back).
    void SetMap(C_Mapa* map) { m_map = map; }
    C_Mapa* GetMap() const;

    // True when the goal was reached; the nodes stay until the next search for the read-out.
    bool FindPath(T_MpPto start, T_MpPto goal, const C_Mapa::T_Footprint& footprint, bool trajectoryOnly,
                  bool testOnTrajectory, std::uint8_t option, std::int32_t radius);
    // The path of the last successful search, start first. False (nothing written) when there is
    // none or it has kMaxReadOut points or more.
    bool GetPath(Path<T_MpPto>* path) const;
    // Point k at buffer[offset + k]; capacity is the room from offset on.
    bool CopyPathTo(T_MpPto* buffer, std::int32_t offset, std::int32_t capacity, std::int32_t* length) const;

    std::int32_t GetNodeCount() const { return m_nodeCount; }
    // Nodes whose neighbours the last search examined: the measure of its work.
    std::int32_t GetExpanded() const { return m_expanded; }
    bool LastFound() const { return m_found; }
    // Whether the node table has been allocated (the first search does it, once).
    bool HasNodeTable() const { return m_nodes != nullptr; }
    // Tests: a smaller table than kMaxNodes (0 brings back the full one); frees the table.
    void SetNodeLimit(std::int32_t limit);

    // A byte a cell (column by column, as the grid) copied from the trajectory flags of the map's
    // present grid. A trajectory-only search without the step test reads nothing but these flags
    // and its own marks; over the 32-byte cells nearly all its time went in cache misses, over a
    // byte a cell it stays in cache. It keeps its marks in the copy then, and finds the same path.
    // The copy serves only the grid it was taken from; a null map or a wrong size forgets it.
    void SetTrajectoryCells(const C_Mapa* map, std::vector<std::uint8_t> cells);
    bool HasTrajectoryCells(const C_Mapa* map) const;
    bool LastSearchOnCopy() const { return m_onCopy; }

private:
    bool Expand(std::int32_t index);
    bool ExpandOnCopy(std::int32_t index);
    bool AddNode(std::int32_t parent, std::int32_t x, std::int32_t z);

    C_Mapa* m_map = nullptr;
    C_Mapa* m_searchMap = nullptr;
    std::unique_ptr<T_Node[]> m_nodes;
    std::int32_t m_limit = kMaxNodes;
    std::int32_t m_nodeCount = 0;
    std::int32_t m_processed = 0;
    std::int32_t m_expanded = 0;
    T_MpPto m_start;
    T_MpPto m_goal;
    bool m_trajectoryOnly = false;
    bool m_testOnTrajectory = false;
    bool m_ignoreUnits = false;
    std::int32_t m_radius = 0;
    std::int32_t m_square[4] = {0, 0, 0, 0};
    const C_Mapa::T_Footprint* m_footprint = nullptr;
    bool m_found = false;
    bool m_full = false;
    // The trajectory flags' copy: bit 0 a trajectory cell, bit 1 reached by the search in progress.
    std::vector<std::uint8_t> m_copy;
    const C_Mapa* m_copyMap = nullptr;
    std::uint32_t m_copySerial = 0;
    bool m_onCopy = false;
};

}  // namespace AI
