// The battle's low-level grid search: a breadth-first flood over the eight neighbours of each
// cell with uniform step cost, so the path found has the fewest steps. The visited set lives in
// three bits of each map cell, and only the cells touched are cleared afterwards. One instance
// for the program; searches run one at a time on the main thread.
#pragma once

#include <cstdint>
#include <memory>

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
    bool LastFound() const { return m_found; }
    // Whether the node table has been allocated (the first search does it, once).
    bool HasNodeTable() const { return m_nodes != nullptr; }
    // Tests: a smaller table than kMaxNodes (0 brings back the full one); frees the table.
    void SetNodeLimit(std::int32_t limit);

private:
    bool Expand(std::int32_t index);
    bool AddNode(std::int32_t parent, std::int32_t x, std::int32_t z);

    C_Mapa* m_map = nullptr;
    C_Mapa* m_searchMap = nullptr;
    std::unique_ptr<T_Node[]> m_nodes;
    std::int32_t m_limit = kMaxNodes;
    std::int32_t m_nodeCount = 0;
    std::int32_t m_processed = 0;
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
};

}  // namespace AI
