/*
 * Answers path requests with an A* search over the battle map and lends out the path records. A
 * ticket is just a slot stamped with its frame: no searching happens while it waits, and FindPath
 * frees it and runs the whole search at once. Successive searches share the cost, parent and stamp
 * arrays, so one must finish before the next starts on the same finder.
 */
#include "Rts/PathFinder.h"

#include <algorithm>
#include <cmath>
#include <queue>

#include "Services/Log.h"

namespace {

CRTSGridPathFinder& LeastFinder() {
    static CRTSGridPathFinder finder;
    return finder;
}

IRTSPathFinder* g_installed = nullptr;

// A footprint of one cell or less passes its infantry and water flags separately; a larger one is
// tested as an area.
bool CellPassableFor(const C_Mapa& map, int x, int z, const C_Mapa::T_Footprint& f, const CRTSBaseObject* unit) {
    if (f.size <= 1) return map.IsCellPassable(x, z, false, unit, false, f.checkInfantryObstacles, f.waterIsPassable);
    return map.IsAreaPassable(x, z, f, false, unit, false);
}

// A cell can be queued several times, since a cheaper route pushes it again. Each entry keeps the
// estimate it was pushed with, which is how outdated ones are recognised.
struct T_OpenEntry {
    float f;
    std::int32_t index;
    // The smaller estimate first, then the lower index: the same map gives the same path.
    bool operator>(const T_OpenEntry& o) const { return f > o.f || (f == o.f && index > o.index); }
};

}  // namespace

namespace RTSPathFinder {
IRTSPathFinder* Get() { return g_installed ? g_installed : &LeastFinder(); }
// Tickets and paths belong to the finder that gave them, so swap finders only while none are held.
void Install(IRTSPathFinder* finder) { g_installed = finder; }
}  // namespace RTSPathFinder

int CRTSGridPathFinder::RequestTicket() {
    for (int i = 0; i < kTickets; ++i)
        if (!m_tickets[i].used) {
            m_tickets[i].used = true;
            m_tickets[i].frame = m_frame;
            return i;
        }
    return -1;
}

bool CRTSGridPathFinder::IsTicketReady(int ticket) const {
    if (ticket < 0 || ticket >= kTickets || !m_tickets[ticket].used) return false;
    // A ticket taken in frame 7 is ready from frame 8. Testing for inequality also survives the
    // counter wrapping to 0.
    return m_frame != m_tickets[ticket].frame;
}

void CRTSGridPathFinder::CancelTicket(int ticket) {
    if (ticket >= 0 && ticket < kTickets) m_tickets[ticket].used = false;
}

int CRTSGridPathFinder::GetTicketsInUse() const {
    return static_cast<int>(std::count_if(std::begin(m_tickets), std::end(m_tickets), [](const T_Ticket& t) { return t.used; }));
}

bool CRTSGridPathFinder::FindPath(int ticket, T_MpPto start, T_MpPto goal, const C_Mapa::T_Footprint& footprint,
                                  const CRTSBaseObject* unit, std::vector<T_MpPto>* out) {
    // Dropped before the search, so the slot is freed even when no way is found.
    CancelTicket(ticket);
    return FindPathDirect(start, goal, footprint, unit, out);
}

bool CRTSGridPathFinder::FindPathDirect(T_MpPto start, T_MpPto goal, const C_Mapa::T_Footprint& footprint,
                                        const CRTSBaseObject* unit, std::vector<T_MpPto>* out) {
    out->clear();
    const C_Mapa& map = *C_Mapa::GetInstancePtr();
    if (!map.IsValidCell(start.x, start.z) || !map.IsValidCell(goal.x, goal.z)) return false;
    ++m_searches;
    // Comes before the passability test, so a unit standing on a blocked cell still gets a
    // one-cell path.
    if (start == goal) {
        out->push_back(start);
        return true;
    }
    // Without this, a blocked goal would cost a search of everything reachable before failing.
    if (!CellPassableFor(map, goal.x, goal.z, footprint, unit)) return false;
    const int sizeX = map.GetSizeX(), sizeZ = map.GetSizeZ();
    const std::size_t cells = static_cast<std::size_t>(sizeX) * static_cast<std::size_t>(sizeZ);
    // Only the cell count matters: going from 100x200 to 200x100 keeps the arrays, because the new
    // stamp voids their contents.
    if (m_stamp.size() != cells) {
        m_cost.assign(cells, 0.0f);
        m_parent.assign(cells, -1);
        m_stamp.assign(cells, 0);
        m_search = 0;
    }
    // A new stamp marks every cell unvisited without touching the arrays.
    if (++m_search == 0) {
        // After the counter wraps, old stamps could match new searches; 0 stays reserved for never
        // visited.
        std::fill(m_stamp.begin(), m_stamp.end(), 0u);
        m_search = 1;
    }
    // With sizeZ 100, cell (3, 7) becomes 307; dividing gives back 3 and the remainder 7.
    const auto index = [sizeZ](int x, int z) { return static_cast<std::int32_t>(x * sizeZ + z); };
    // The cost over open ground: dx 5 and dz 2 give 5 + 0.83 = 5.83.
    const auto estimate = [&goal](int x, int z) {
        const int dx = std::abs(x - goal.x), dz = std::abs(z - goal.z);
        return static_cast<float>(std::max(dx, dz)) + 0.41421356f * static_cast<float>(std::min(dx, dz));
    };
    std::priority_queue<T_OpenEntry, std::vector<T_OpenEntry>, std::greater<T_OpenEntry>> open;
    const std::int32_t startIndex = index(start.x, start.z), goalIndex = index(goal.x, goal.z);
    m_stamp[startIndex] = m_search;
    m_cost[startIndex] = 0.0f;
    m_parent[startIndex] = -1;
    open.push({estimate(start.x, start.z), startIndex});
    int expanded = 0;
    bool found = false;
    while (!open.empty()) {
        const T_OpenEntry top = open.top();
        open.pop();
        const int x = top.index / sizeZ, z = top.index % sizeZ;
        const float g = m_cost[top.index];
        // A stale entry: the cell was reached cheaper since.
        if (top.f > g + estimate(x, z) + 1e-4f) continue;
        if (top.index == goalIndex) {
            found = true;
            break;
        }
        // Running out of budget gives the same false as having no way.
        if (++expanded > kMaxExpanded) break;
        // Straight steps must stay in the first four places, as k >= 4 marks a diagonal.
        static constexpr int kDx[8] = {1, -1, 0, 0, 1, 1, -1, -1};
        static constexpr int kDz[8] = {0, 0, 1, -1, 1, -1, 1, -1};
        for (int k = 0; k < 8; ++k) {
            const int nx = x + kDx[k], nz = z + kDz[k];
            if (!map.IsValidCell(nx, nz)) continue;
            const std::int32_t n = index(nx, nz);
            const bool diagonal = k >= 4;
            const float ng = g + (diagonal ? 1.41421356f : 1.0f);
            // A stored cost counts only under the current stamp. On equal cost the earlier parent
            // stays.
            if (m_stamp[n] == m_search && m_cost[n] <= ng) continue;
            if (!CellPassableFor(map, nx, nz, footprint, unit)) continue;
            // No corner cutting past a blocked cell.
            if (diagonal && (!CellPassableFor(map, x + kDx[k], z, footprint, unit) ||
                             !CellPassableFor(map, x, z + kDz[k], footprint, unit)))
                continue;
            m_stamp[n] = m_search;
            m_cost[n] = ng;
            m_parent[n] = top.index;
            open.push({ng + estimate(nx, nz), n});
        }
    }
    if (!found) return false;
    // Parents lead from goal to start, hence the reversal afterwards.
    for (std::int32_t at = goalIndex; at != -1; at = m_parent[at]) {
        out->push_back({at / sizeZ, at % sizeZ});
        if (at == startIndex) break;
    }
    std::reverse(out->begin(), out->end());
    return true;
}

// m_paths owns every record for the finder's lifetime, while m_free merely points at those not
// lent out.
T_CellPath* CRTSGridPathFinder::TakePath() {
    if (m_free.empty()) {
        m_paths.push_back(std::make_unique<T_CellPath>());
        m_free.push_back(m_paths.back().get());
    }
    T_CellPath* path = m_free.back();
    m_free.pop_back();
    path->cells.clear();
    path->MarkInUse();
    return path;
}

void CRTSGridPathFinder::GivePath(T_CellPath* path) {
    if (!path) return;
    // A path given back twice would be handed to two units.
    if (std::find(m_free.begin(), m_free.end(), path) != m_free.end()) {
        ZR_LOG(LOG_LEVEL_ERROR, "CRTSGridPathFinder::GivePath", "A path was given back twice");
        return;
    }
    path->cells.clear();
    // Replaces the in-use tag, so IsInUse turns false.
    path->link = nullptr;
    m_free.push_back(path);
}

// The frame counter and the search arrays also carry on unchanged.
void CRTSGridPathFinder::Reset() {
    // Paths stay with the units holding them; each gives its own back when it goes.
    for (T_Ticket& t : m_tickets) t = T_Ticket{};
}
