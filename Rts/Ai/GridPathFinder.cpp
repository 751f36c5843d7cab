/*
 * Searches the map breadth first, wave by wave, from a start cell to a goal over eight neighbours,
 * so a path found has the fewest steps the search rules allow. FindPath appends nodes to one flat
 * table, each with its parent's index and depth; a goal that is found is the last node, and
 * CopyPathTo walks back from it. Reached marks sit in the map cells' tag bits or in m_copy, and
 * are wiped before FindPath returns. The next search or SetNodeLimit discards the result, so the
 * path has to be read before either.
 */
#include "Rts/Ai/GridPathFinder.h"

#include <cstdlib>

namespace AI {

C_Mapa* PathFinder::GetMap() const { return m_map ? m_map : C_Mapa::GetInstancePtr(); }

void PathFinder::SetNodeLimit(std::int32_t limit) {
    // Zero, a negative limit or one of kMaxNodes and above gives kMaxNodes. The table is dropped
    // because it was sized for the old limit; FindPath allocates the new one.
    m_limit = limit > 0 && limit < kMaxNodes ? limit : kMaxNodes;
    m_nodes.reset();
    m_nodeCount = 0;
    m_found = false;
}

namespace {
// Bits of a byte in m_copy: 0 is off the trajectory, 1 can be entered, 3 has been reached, and 2
// is a start that lies off the trajectory.
constexpr std::uint8_t kCopyTrajectory = 1;
constexpr std::uint8_t kCopyReached = 2;
}  // namespace

// Cells come column by column, at x * height + z. A null map or a wrong size leaves no copy, and
// FindPath then works on the map's cells.
void PathFinder::SetTrajectoryCells(const C_Mapa* map, std::vector<std::uint8_t> cells) {
    m_copy.clear();
    m_copyMap = nullptr;
    m_copySerial = 0;
    if (!map || cells.size() != static_cast<std::size_t>(map->GetSizeX()) * static_cast<std::size_t>(map->GetSizeZ()))
        return;
    m_copy = std::move(cells);
    for (std::uint8_t& c : m_copy) c = c ? kCopyTrajectory : 0;
    m_copyMap = map;
    // HasTrajectoryCells compares this serial, so the copy drops out of use once the map's grid
    // serial changes.
    m_copySerial = map->GetGridSerial();
}

bool PathFinder::HasTrajectoryCells(const C_Mapa* map) const {
    return map && map == m_copyMap && map->GetGridSerial() == m_copySerial &&
           m_copy.size() == static_cast<std::size_t>(map->GetSizeX()) * static_cast<std::size_t>(map->GetSizeZ());
}

bool PathFinder::AddNode(std::int32_t parent, std::int32_t x, std::int32_t z) {
    if (m_nodeCount >= m_limit) {
        m_full = true;
        return false;
    }
    T_Node& n = m_nodes[static_cast<std::size_t>(m_nodeCount)];
    n.parent = parent;
    // The start comes with parent -1 and is stored as its own parent 0 at depth 0; its neighbours
    // get parent 0 and depth 1. Index 0, not the parent, therefore marks the end of the walk back.
    n.depth = parent < 0 ? 0 : m_nodes[static_cast<std::size_t>(parent)].depth + 1;
    if (parent < 0) n.parent = 0;
    n.x = x;
    n.z = z;
    ++m_nodeCount;
    return true;
}

// True ends the search because the goal is a neighbour; m_found tells whether its node also
// fitted. False means go on, unless m_full was raised.
bool PathFinder::Expand(std::int32_t index) {
    static constexpr int kDx[8] = {1, -1, 0, 0, 1, 1, -1, -1};
    static constexpr int kDz[8] = {0, 0, 1, -1, 1, -1, 1, -1};
    C_Mapa& map = *m_searchMap;
    const T_Node node = m_nodes[static_cast<std::size_t>(index)];
    const int x = node.x, z = node.z;
    const int width = map.GetSizeX(), height = map.GetSizeZ();
    const bool nextToGoal = std::abs(x - m_goal.x) <= 1 && std::abs(z - m_goal.z) <= 1;
    const bool border = x == 0 || z == 0 || x == width - 1 || z == height - 1;
    bool edge = false, inside = true;
    if (m_radius > 0) {
        // With the start at x 10 and radius 3 the square runs from 7 to 13. A node at 13 is on the
        // edge but inside and may still add 14; a node at 14 adds nothing but the goal.
        edge = !(x > m_square[0] && z > m_square[1] && x < m_square[2] && z < m_square[3]);
        inside = x >= m_square[0] && z >= m_square[1] && x <= m_square[2] && z <= m_square[3];
    }
    // The grid is stored column by column: a neighbour is a fixed step away from the node's cell.
    T_MapCell* here = map.GetCell(x, z);
    const std::ptrdiff_t column = height;
    for (int k = 0; k < 8; ++k) {
        const int cx = x + kDx[k], cz = z + kDz[k];
        // Only a border node can have neighbours off the map, so the others skip the test.
        if (border && !map.IsValidCell(cx, cz)) continue;
        T_MapCell* cell = here + kDx[k] * column + kDz[k];
        const std::uint16_t tag = cell->flags & pathbits::kTagMask;
        // The goal is known by its tag: a start equal to the goal carries the start's and is never found.
        if (nextToGoal && tag == pathbits::kGoal && cx == m_goal.x && cz == m_goal.z) {
            // The goal is entered without the step test.
            if (AddNode(index, cx, cz)) m_found = true;
            return true;
        }
        // A node outside the square admits no neighbour: no test needed.
        if (tag || (edge && !inside)) continue;
        // Trajectory cells are taken as they are or step-tested as well, by m_testOnTrajectory;
        // without m_trajectoryOnly, each untagged neighbour is step-tested.
        if (m_trajectoryOnly) {
            if (!(cell->flags & pathbits::kTrajectoryMask)) continue;
            if (m_testOnTrajectory &&
                !map.IsAreaStepPassable(cx, cz, x, z, *m_footprint, false, nullptr, m_ignoreUnits))
                continue;
        } else if (!map.IsAreaStepPassable(cx, cz, x, z, *m_footprint, false, nullptr, m_ignoreUnits)) {
            continue;
        }
        if (!AddNode(index, cx, cz)) return false;
        // Tagged only once its node exists, since FindPath finds the cells to clean through the
        // nodes.
        cell->flags = static_cast<std::uint16_t>(cell->flags | pathbits::kReached);
    }
    return false;
}

// Expand's counterpart on m_copy: no step test is made and the map's flags are not touched.
bool PathFinder::ExpandOnCopy(std::int32_t index) {
    static constexpr int kDx[8] = {1, -1, 0, 0, 1, 1, -1, -1};
    static constexpr int kDz[8] = {0, 0, 1, -1, 1, -1, 1, -1};
    const C_Mapa& map = *m_searchMap;
    const T_Node node = m_nodes[static_cast<std::size_t>(index)];
    const int x = node.x, z = node.z;
    const int width = map.GetSizeX(), height = map.GetSizeZ();
    // A start equal to the goal is marked reached and never found, as on the cells.
    const bool nextToGoal = std::abs(x - m_goal.x) <= 1 && std::abs(z - m_goal.z) <= 1 && !(m_start == m_goal);
    const bool border = x == 0 || z == 0 || x == width - 1 || z == height - 1;
    bool edge = false, inside = true;
    if (m_radius > 0) {
        edge = !(x > m_square[0] && z > m_square[1] && x < m_square[2] && z < m_square[3]);
        inside = x >= m_square[0] && z >= m_square[1] && x <= m_square[2] && z <= m_square[3];
    }
    std::uint8_t* here = m_copy.data() + static_cast<std::ptrdiff_t>(x) * height + z;
    for (int k = 0; k < 8; ++k) {
        const int cx = x + kDx[k], cz = z + kDz[k];
        if (border && !map.IsValidCell(cx, cz)) continue;
        if (nextToGoal && cx == m_goal.x && cz == m_goal.z) {
            if (AddNode(index, cx, cz)) m_found = true;
            return true;
        }
        std::uint8_t* cell = here + kDx[k] * static_cast<std::ptrdiff_t>(height) + kDz[k];
        // Only the exact value 1 passes, which turns away cells off the trajectory and reached
        // ones in a single test.
        if (*cell != kCopyTrajectory || (edge && !inside)) continue;
        if (!AddNode(index, cx, cz)) return false;
        *cell = kCopyTrajectory | kCopyReached;
    }
    return false;
}

bool PathFinder::FindPath(T_MpPto start, T_MpPto goal, const C_Mapa::T_Footprint& footprint, bool trajectoryOnly,
                          bool testOnTrajectory, std::uint8_t option, std::int32_t radius) {
    m_found = false;
    m_full = false;
    m_nodeCount = 0;
    m_processed = 0;
    m_expanded = 0;
    m_searchMap = GetMap();
    C_Mapa& map = *m_searchMap;
    if (!map.IsValidCell(start.x, start.z) || !map.IsValidCell(goal.x, goal.z)) return false;
    // Allocated once, on the heap: the table is far too big for a static object's stack-like home.
    if (!m_nodes) m_nodes.reset(new T_Node[static_cast<std::size_t>(m_limit)]);
    m_start = start;
    m_goal = goal;
    m_footprint = &footprint;
    m_trajectoryOnly = trajectoryOnly;
    m_testOnTrajectory = testOnTrajectory;
    m_ignoreUnits = (option & kOptionIgnoreUnits) != 0;
    m_radius = radius;
    // A radius of zero or less sets no bound, and the square is then not read.
    if (radius > 0) {
        m_square[0] = start.x - radius;
        m_square[1] = start.z - radius;
        m_square[2] = start.x + radius;
        m_square[3] = start.z + radius;
    }
    // The copy knows nothing of footprints or units, so it serves only the search that makes no
    // step test.
    m_onCopy = trajectoryOnly && !testOnTrajectory && HasTrajectoryCells(&map);
    const auto copyAt = [&](std::int32_t x, std::int32_t z) -> std::uint8_t& {
        return m_copy[static_cast<std::size_t>(x) * static_cast<std::size_t>(map.GetSizeZ()) + static_cast<std::size_t>(z)];
    };
    T_MapCell* startCell = map.GetCell(start.x, start.z);
    T_MapCell* goalCell = map.GetCell(goal.x, goal.z);
    if (m_onCopy) {
        copyAt(start.x, start.z) |= kCopyReached;
    } else {
        goalCell->flags = static_cast<std::uint16_t>((goalCell->flags & ~pathbits::kTagMask) | pathbits::kGoal);
        // Tagged after the goal, so that on a shared cell the start's tag is the one that stays.
        startCell->flags = static_cast<std::uint16_t>((startCell->flags & ~pathbits::kTagMask) | pathbits::kStart);
    }
    AddNode(-1, start.x, start.z);
    bool done = false;
    while (!done) {
        // Nodes added during a wave wait for the next: the start is wave 0..0, and with eight open
        // neighbours the next is 1..8. A wave that adds nothing means the goal cannot be reached.
        const std::int32_t waveEnd = m_nodeCount;
        for (std::int32_t i = m_processed; i < waveEnd; ++i) {
            ++m_expanded;
            if ((m_onCopy ? ExpandOnCopy(i) : Expand(i)) || m_full) {
                done = true;
                break;
            }
        }
        if (done) break;
        if (m_nodeCount == waveEnd) break;
        m_processed = waveEnd;
    }
    if (m_onCopy) {
        for (std::int32_t i = 0; i < m_nodeCount; ++i) {
            const T_Node& n = m_nodes[static_cast<std::size_t>(i)];
            // Only the reached bit goes, so the trajectory survives for the next search. Walking
            // the nodes spares a pass over the whole grid.
            copyAt(n.x, n.z) &= static_cast<std::uint8_t>(~kCopyReached);
        }
        return m_found;
    }
    const auto clear = [](T_MapCell* c) { c->flags = static_cast<std::uint16_t>(c->flags & ~pathbits::kTagMask); };
    clear(startCell);
    // Cleared on its own because a goal that was not found has no node.
    clear(goalCell);
    for (std::int32_t i = 0; i < m_nodeCount; ++i) {
        const T_Node& n = m_nodes[static_cast<std::size_t>(i)];
        clear(map.GetCell(n.x, n.z));
    }
    return m_found;
}

// The path comes out start first although it is walked from the goal: at depth 3 the count is 4
// and the cells are written from buffer[offset + 3] down to buffer[offset]. The capacity is
// compared with the count alone, so it must be the room left after offset.
bool PathFinder::CopyPathTo(T_MpPto* buffer, std::int32_t offset, std::int32_t capacity,
                            std::int32_t* length) const {
    if (length) *length = 0;
    if (!m_found || m_nodeCount <= 0) return false;
    const T_Node& last = m_nodes[static_cast<std::size_t>(m_nodeCount - 1)];
    const std::int32_t count = last.depth + 1;
    // A count equal to kMaxReadOut is already refused, so the longest path handed out has
    // kMaxReadOut - 1 cells.
    if (count >= kMaxReadOut || count > capacity) return false;
    std::int32_t at = m_nodeCount - 1;
    for (;;) {
        const T_Node& n = m_nodes[static_cast<std::size_t>(at)];
        buffer[offset + n.depth] = {n.x, n.z};
        if (at == 0) break;
        at = n.parent;
    }
    if (length) *length = count;
    return true;
}

bool PathFinder::GetPath(Path<T_MpPto>* path) const {
    if (!path || !m_found || m_nodeCount <= 0) return false;
    const std::int32_t count = m_nodes[static_cast<std::size_t>(m_nodeCount - 1)].depth + 1;
    // Refused before the resize, so the caller's path keeps its old cells.
    if (count >= kMaxReadOut) return false;
    path->cells.resize(static_cast<std::size_t>(count));
    std::int32_t length = 0;
    return CopyPathTo(path->cells.data(), 0, count, &length);
}

}  // namespace AI
