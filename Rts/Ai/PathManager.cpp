/*
 * Finds cell paths for units on the battle grid and rations the searching done per frame. A
 * request takes a slot, StartFrame gives it a due time and reserves searches for the longest
 * waiting, and the ticket form of FindPath spends it; a re-plan without a ticket goes through
 * AdmitDirectSearch and FindPathDirect. Both end in FindInternal, which tries a straight line, a
 * local walk round obstacles and a route over trajectory cells. The searches share their buffers
 * and the current start, footprint and option, so a result has to be smoothed and copied before
 * the next search begins.
 */
#include "Rts/Ai/PathManager.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "Rts/Ai/AIConstants.h"
#include "Rts/Ai/GridPathFinder.h"
#include "Rts/BaseObject.h"
#include "Services/GameTimer.h"
#include "Services/Log.h"

namespace AI {

namespace {

// Cut to 32 bits, the value wraps after about 49.7 days; callers use it just for unsigned
// differences, which stay right across one wrap.
std::uint32_t Millis() {
    using namespace std::chrono;
    return static_cast<std::uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Sums the straight steps between neighbouring points, so it works on raw and smoothed paths
// alike: (0,0), (3,4), (3,10) gives 5 + 6 = 11. Fewer than two points give 0.
float LengthOf(const T_MpPto* p, std::int32_t n) {
    float length = 0.0f;
    for (std::int32_t i = 1; i < n; ++i) {
        const float dx = static_cast<float>(p[i].x - p[i - 1].x), dz = static_cast<float>(p[i].z - p[i - 1].z);
        length += std::sqrt(dx * dx + dz * dz);
    }
    return length;
}

}  // namespace

// FindTrajectoryPath needs three areas of kSegment cells at once (result, assembly and leg), hence
// the factor 3; the route buffer is separate because it collects several results.
RTSPathManager::RTSPathManager()
    : m_buffer(new T_MpPto[3 * kSegment]), m_route(new T_MpPto[kRouteBuffer]) {
    // The trajectories keep this raw pointer to a member, so the manager must stay at one address
    // for its whole life.
    m_trajectories.SetPool(&m_pool);
}

RTSPathManager::~RTSPathManager() { Release(); }

void RTSPathManager::SetMap(C_Mapa* map) {
    m_map = map;
    m_trajectories.SetMap(map);
}

// A null map means the shared C_Mapa instance, looked up at each call rather than stored, so a
// replaced instance is picked up.
C_Mapa* RTSPathManager::GetMap() const { return m_map ? m_map : C_Mapa::GetInstancePtr(); }

std::uint32_t RTSPathManager::Now() const {
    return m_clock ? m_clock() : static_cast<std::uint32_t>(GetContextTime(0));
}

void RTSPathManager::Init() {
    m_pool.Init();
    if (!m_map) m_trajectories.SetMap(nullptr);
    InitRequests();
    m_statistics = T_PathStatistics{};
    m_computedRequests = m_inFrame = m_mostInFrame = 0;
    // Both budgets return to their defaults here, so a different limit has to be set after Init.
    m_budget = kSearchesPerFrame;
    m_nodeBudget = kNodesPerFrame;
    m_mostFrameSearches = m_turnedAway = 0;
    m_mostFrameNodes = 0;
    m_nodesExpanded = 0;
}

void RTSPathManager::InitRequests() {
    // The clamp bounds the starting number of slots; RequestPath still adds slots beyond it when
    // none is free. Slot numbers handed out before this call lose their meaning.
    const std::int32_t n = std::clamp(RTSAIConstants().INITIAL_PATH_CAPACITY, 0, kMaxPathPoolSize);
    m_slots.assign(static_cast<std::size_t>(n), T_Slot{});
    m_inUse = 0;
    m_pending = 0;
    m_ticketGates.assign(m_slots.size(), GATE_OPEN);
    m_replans.clear();
    m_frameSearches = m_reservedLeft = 0;
    m_frameNodes = m_nodeDebt = 0;
    m_firstKind = m_firstIndex = -1;
}

void RTSPathManager::ReleaseBattle() {
    m_pool.Release();
    m_trajectories.Clear();
    // m_result points at a path of the pool, so it may not outlive the pool's release.
    m_result = nullptr;
    m_found = false;
}

void RTSPathManager::Release() {
    ReleaseBattle();
    m_statistics = T_PathStatistics{};
    m_slots.clear();
    m_slots.shrink_to_fit();
    m_inUse = 0;
    m_pending = 0;
}

void RTSPathManager::DrawTrajectories() {
    ++m_trajectoryDraws;
    m_trajectories.DrawDebugOverlay();
}

// ---- Requests

std::int32_t RTSPathManager::RequestPath() {
    std::int32_t slot = -1;
    for (std::size_t i = 0; i < m_slots.size(); ++i)
        if (m_slots[i].free) {
            slot = static_cast<std::int32_t>(i);
            break;
        }
    // The lowest free slot is reused first; the list grows by one when every slot is taken, so a
    // request is not refused.
    if (slot < 0) {
        m_slots.emplace_back();
        slot = static_cast<std::int32_t>(m_slots.size() - 1);
    }
    m_slots[static_cast<std::size_t>(slot)] = T_Slot{false, false, 0};
    // GateOf also lengthens the gate list when the slot was just added, keeping one gate per slot.
    GateOf(slot) = GATE_OPEN;
    ++m_inUse;
    ++m_pending;
    return slot;
}

void RTSPathManager::CancelRequest(std::int32_t slot) {
    if (slot < 0 || slot >= static_cast<std::int32_t>(m_slots.size())) return;
    T_Slot& s = m_slots[static_cast<std::size_t>(slot)];
    if (s.free) return;
    // A scheduled slot already left the pending count in ScheduleRequests; taking it off again
    // would shorten the spacing of later requests.
    if (!s.scheduled) --m_pending;
    std::uint8_t& gate = GateOf(slot);
    // A reserved search that will not be run is given back, so others in this frame can have it.
    if (gate == GATE_RESERVED) --m_reservedLeft;
    gate = GATE_OPEN;
    s = T_Slot{};
    --m_inUse;
}

// Spreads the new requests over time so that they do not fall due together. Slots that already
// have a due time keep it.
void RTSPathManager::ScheduleRequests() {
    m_inFrame = 0;
    if (m_pending <= 0) return;
    const std::int32_t step = std::min(RTSAIConstants().MAX_PATH_TIME / m_pending, RTSAIConstants().MAX_SINGLE_PATH_TIME);
    const std::uint32_t now = Now();
    for (T_Slot& s : m_slots) {
        if (m_pending <= 0) break;
        if (s.free || s.scheduled) continue;
        s.scheduled = true;
        // The lowest slot waits longest and the last one is due at once: with three pending and a
        // step of 10 ms the due times are now + 20, now + 10 and now.
        s.due = now + static_cast<std::uint32_t>(step * (m_pending - 1));
        --m_pending;
    }
}

bool RTSPathManager::IsRequestDue(std::int32_t slot) const {
    if (slot < 0 || slot >= static_cast<std::int32_t>(m_slots.size())) return false;
    const T_Slot& s = m_slots[static_cast<std::size_t>(slot)];
    if (s.free || !s.scheduled) return false;
    // The signed difference keeps the test right when the 32-bit clock wraps: due 0xFFFFFFF0 and
    // now 5 give 21, so the request is due, where a plain comparison would say no.
    return static_cast<std::int32_t>(Now() - s.due) >= 0;
}

// ---- The frame's searches

std::uint8_t& RTSPathManager::GateOf(std::int32_t slot) const {
    // Gates are filled in lazily, since slots can be added between two StartFrame calls. The
    // returned reference holds until the list is next resized.
    if (m_ticketGates.size() < m_slots.size()) m_ticketGates.resize(m_slots.size(), GATE_OPEN);
    return m_ticketGates[static_cast<std::size_t>(slot)];
}

// The ticket and direct entries call this once per request, whether or not a path is found; the
// node charge is kept separately in Grid.
void RTSPathManager::CountSearch() {
    ++m_frameSearches;
    m_mostFrameSearches = std::max(m_mostFrameSearches, m_frameSearches);
}

void RTSPathManager::ChargeNodes(std::int32_t nodes) {
    m_frameNodes += nodes;
    m_nodesExpanded += nodes;
    m_mostFrameNodes = std::max(m_mostFrameNodes, m_frameNodes);
}

// Runs before the frame's units ask for paths. Scheduling comes first, so a request whose due time
// is now can already compete for this frame's searches.
void RTSPathManager::StartFrame() {
    ScheduleRequests();
    // What the frame just ended spent beyond its nodes is owed by the next ones.
    m_nodeDebt = m_nodeBudget > 0 ? std::max(0, m_nodeDebt + m_frameNodes - m_nodeBudget) : 0;
    // The debt above is worked out from this counter, so the reset must follow it. With a budget
    // of 100 and 250 nodes spent the debt is 150; a following frame without searches brings it to
    // 50, the next one to 0.
    m_frameNodes = 0;
    m_frameSearches = 0;
    m_reservedLeft = 0;
    m_firstKind = m_firstIndex = -1;
    if (!Limited()) return;
    const std::uint32_t now = Now();
    // A search handed out last frame and not taken: its asker went away (it stopped, or it is not
    // run); it waits in line again once it asks again.
    m_ticketGates.resize(m_slots.size(), GATE_OPEN);
    for (std::uint8_t& gate : m_ticketGates)
        if (gate == GATE_RESERVED) gate = GATE_MISSED;
    for (T_Replan& r : m_replans)
        if (r.gate == GATE_RESERVED) r.gate = GATE_MISSED;
    // A unit that has not asked again for this long no longer needs its re-plan.
    constexpr std::uint32_t kForgetMs = 10000;
    std::erase_if(m_replans, [&](const T_Replan& r) { return r.gate == GATE_MISSED && now - r.lastAsked > kForgetMs; });

    // The longest waiting first: a ticket by its due time, a re-plan by when it was first turned
    // away; at equal times tickets, then slot or arrival order.
    struct T_Candidate {
        std::uint32_t age;
        int kind;
        std::int32_t index;
    };
    // Tickets and re-plans compete in one list. A gate marked missed is left out, and so is a
    // ticket that is not yet due.
    std::vector<T_Candidate> candidates;
    for (std::size_t i = 0; i < m_slots.size(); ++i) {
        const std::uint8_t gate = m_ticketGates[i];
        if ((gate == GATE_OPEN || gate == GATE_WAITING) && IsRequestDue(static_cast<std::int32_t>(i)))
            candidates.push_back({now - m_slots[i].due, 0, static_cast<std::int32_t>(i)});
    }
    for (std::size_t j = 0; j < m_replans.size(); ++j)
        if (m_replans[j].gate == GATE_WAITING) candidates.push_back({now - m_replans[j].since, 1, static_cast<std::int32_t>(j)});
    // A frame that still owes a whole frame's nodes hands out nothing.
    std::size_t taken = m_budget > 0 ? std::min(candidates.size(), static_cast<std::size_t>(m_budget)) : candidates.size();
    if (!NodesLeft()) taken = 0;
    // Just the entries that get a search need to be in order, so the rest stay unsorted. The index
    // as last key makes the order the same on every run.
    std::partial_sort(candidates.begin(), candidates.begin() + static_cast<std::ptrdiff_t>(taken), candidates.end(),
                      [](const T_Candidate& a, const T_Candidate& b) {
                          if (a.age != b.age) return a.age > b.age;
                          if (a.kind != b.kind) return a.kind < b.kind;
                          return a.index < b.index;
                      });
    for (std::size_t k = 0; k < taken; ++k) {
        const T_Candidate& c = candidates[k];
        if (c.kind == 0)
            m_ticketGates[static_cast<std::size_t>(c.index)] = GATE_RESERVED;
        else
            m_replans[static_cast<std::size_t>(c.index)].gate = GATE_RESERVED;
    }
    // Counts the searches promised but not yet used; each reservation taken, given up or cancelled
    // lowers it by one.
    m_reservedLeft = static_cast<std::int32_t>(taken);
    if (taken > 0) {
        m_firstKind = candidates[0].kind;
        // For a re-plan the unit id is kept instead of its list index, because AdmitDirectSearch
        // erases entries and shifts the indices behind them.
        m_firstIndex = candidates[0].kind == 0 ? candidates[0].index
                                               : m_replans[static_cast<std::size_t>(candidates[0].index)].unit;
    }
}

// Asking has side effects despite the const: a refusal puts the ticket in the waiting state and
// may give up its reservation. A ticket that is not due is refused without joining the line.
bool RTSPathManager::IsTicketReady(int ticket) const {
    if (!IsRequestDue(ticket)) return false;
    if (!Limited()) return true;
    std::uint8_t& gate = GateOf(ticket);
    if (gate == GATE_RESERVED) {
        // The reservation stays in place here and is used up in FindPath, so asking again before
        // the search does not count it twice.
        if (MayRun(0, ticket)) return true;
        // The frame's nodes ran out before its turn: first in line next frame, by its age.
        --m_reservedLeft;
    } else if (Leftover() > 0 && NodesLeft()) {
        // A ticket without a reservation may still run on searches nobody has reserved, as long as
        // the frame has nodes.
        return true;
    }
    gate = GATE_WAITING;
    return false;
}

// The counterpart of IsTicketReady for a search without a ticket, keyed by unit id. Unlike that
// test, a yes uses up the reservation at once, so the caller should search directly after it. A
// null unit is let through, as there is no id to queue.
bool RTSPathManager::AdmitDirectSearch(const CRTSBaseObject* unit) {
    if (!Limited() || !unit) return true;
    const std::int32_t id = unit->GetId();
    const auto it = std::find_if(m_replans.begin(), m_replans.end(), [id](const T_Replan& r) { return r.unit == id; });
    if (it != m_replans.end() && it->gate == GATE_RESERVED) {
        // Lowered in both outcomes: the reservation is either used now or given up for this frame.
        --m_reservedLeft;
        if (MayRun(1, id)) {
            m_replans.erase(it);
            return true;
        }
    } else if (Leftover() > 0 && NodesLeft()) {
        // Once admitted, the unit leaves the line; a later refusal starts its waiting time afresh.
        if (it != m_replans.end()) m_replans.erase(it);
        return true;
    }
    ++m_turnedAway;
    const std::uint32_t now = Now();
    if (it == m_replans.end()) {
        m_replans.push_back({id, now, now, GATE_WAITING});
    } else {
        // The time of the first refusal is left alone, so the unit keeps its age in the line; the
        // last asking time just keeps the entry from being forgotten.
        it->gate = GATE_WAITING;
        it->lastAsked = now;
    }
    return false;
}

// ---- Map tests

bool RTSPathManager::AreaPassable(T_MpPto c) const {
    // Tests against the footprint and option of the current search, so FindInternal must have set
    // them first.
    return GetMap()->IsAreaPassable(c.x, c.z, *m_footprint, false, nullptr, (m_option & kOptionIgnoreUnits) != 0);
}

bool RTSPathManager::LinePassable(float x, float z, T_MpPto target, const C_Mapa::T_Footprint& footprint,
                                  T_MpPto* last) const {
    C_Mapa::T_Cell cell;
    const bool passed = GetMap()->IsStraightLinePassable(x, z, {target.x, target.z}, footprint, &cell,
                                                         (m_option & kOptionIgnoreUnits) != 0);
    if (last) *last = {cell.x, cell.z};
    return passed;
}

vector3<float> RTSPathManager::PositionOf(T_MpPto cell) const {
    // The start cell stands for the unit's real position, since a line from the cell's centre
    // could pass where the line from the unit does not. Other cells give their centre: (12,7)
    // becomes (12.5, 0, 7.5).
    if (cell == m_startCell) return m_startPosition;
    return vector3<float>{static_cast<float>(cell.x) + 0.5f, 0.0f, static_cast<float>(cell.z) + 0.5f};
}

bool RTSPathManager::Grid(T_MpPto from, T_MpPto to, bool trajectoryOnly, bool testOnTrajectory, std::int32_t radius,
                          T_MpPto* out, std::int32_t capacity, std::int32_t* length) {
    PathFinder* finder = PathFinder::GetInstancePtr();
    finder->SetMap(GetMap());
    *length = 0;
    const bool found = finder->FindPath(from, to, *m_footprint, trajectoryOnly, testOnTrajectory, m_option, radius);
    // Charged before the result is looked at, because a failed search costs nodes as well.
    ChargeNodes(finder->GetExpanded());
    return found && finder->CopyPathTo(out, 0, capacity, length);
}

// ---- Searches

bool RTSPathManager::FindInternal(T_MpPto start, T_MpPto goal, const vector3<float>& position,
                                  const C_Mapa::T_Footprint& footprint, std::uint8_t option, int goalRadius,
                                  bool* straight) {
    // The shared search state is set before the first passability test, as AreaPassable,
    // LinePassable and PositionOf read it.
    m_found = false;
    m_lastStrategy = 0;
    *straight = false;
    m_startCell = start;
    m_startPosition = position;
    m_footprint = &footprint;
    m_option = option;
    m_resultCount = 0;
    C_Mapa* map = GetMap();
    const bool ignoreUnits = (option & kOptionIgnoreUnits) != 0;
    C_Mapa::T_Cell cell;
    // A blocked goal is moved to a nearby passable cell within goalRadius and a blocked start
    // within 10; if either has none, the search ends without a path.
    if (!AreaPassable(goal)) {
        if (!map->FindNearestPassableCell({goal.x, goal.z}, footprint, goalRadius, &cell, ignoreUnits)) return false;
        goal = {cell.x, cell.z};
    }
    bool moved = false;
    if (!AreaPassable(start)) {
        if (!map->FindNearestPassableCell({start.x, start.z}, footprint, 10, &cell, ignoreUnits)) return false;
        start = {cell.x, cell.z};
        moved = true;
    }
    // Tested after both ends may have moved, so two different requested cells can meet here. Being
    // there already counts as no path.
    if (start == goal) return false;
    const vector3<float> p = moved ? PositionOf(start) : position;
    // After a move the unit's real position lies in another cell, so the new start has to stand
    // for its own centre in the later line tests.
    if (moved) m_startCell = start, m_startPosition = p;
    T_MpPto last = start;
    const std::uint32_t began = Millis();
    // On failure, last holds where the line stopped; the local walk below starts from there
    // instead of testing that part again.
    if (LinePassable(p.x, p.z, goal, footprint, &last)) {
        Result()[0] = start;
        Result()[1] = goal;
        m_resultCount = 2;
        *straight = true;
        m_lastStrategy = 1;
        m_statistics.values[STAT_TIME_LAST_LOCAL] = static_cast<std::int32_t>(Millis() - began);
        return m_found = true;
    }
    const std::int64_t dx = goal.x - start.x, dz = goal.z - start.z;
    // Local walks are tried first below 100 cells of straight distance. An offset of (60,80) gives
    // 3600 + 6400 = 10000 and goes to the trajectories first. The differences are 64-bit so that
    // the squares cannot overflow.
    if (dx * dx + dz * dz < 10000 && FindLocalPath(start, goal, last)) {
        m_lastStrategy = 2;
        m_statistics.values[STAT_TIME_LAST_LOCAL] = static_cast<std::int32_t>(Millis() - began);
        return m_found = true;
    }
    const std::uint32_t trajectory = Millis();
    if (FindTrajectoryPath(start, goal, false) || FindTrajectoryPath(start, goal, true)) {
        m_lastStrategy = 3;
        m_statistics.values[STAT_TIME_LAST_TRAJECTORY] = static_cast<std::int32_t>(Millis() - trajectory);
        // The trajectories are laid for a wide footprint: a narrow bridge carries none, and a walk
        // over it becomes a march round the river's end. A local walk round the obstacles that is
        // shorter wins.
        const float route = LengthOf(Result(), m_resultCount);
        const float direct = std::sqrt(static_cast<float>(dx * dx + dz * dz));
        if (dx * dx + dz * dz >= 10000 && route > kDetourFactor * direct) {
            // FindLocalPath overwrites the result when it succeeds, even with a longer path, so
            // the trajectory route is saved first and put back unless the local one is shorter.
            // Nearer goals have already had their local try.
            const std::vector<T_MpPto> kept(Result(), Result() + m_resultCount);
            if (FindLocalPath(start, goal, last) && LengthOf(Result(), m_resultCount) < route) {
                m_lastStrategy = 2;
            } else {
                std::copy(kept.begin(), kept.end(), Result());
                m_resultCount = static_cast<std::int32_t>(kept.size());
            }
        }
        return m_found = true;
    }
    return false;
}

// Alternates between going straight toward the goal and searching round what is in the way: c is
// the last free cell, w the first passable cell behind the obstacle, and a grid search joins them.
// This repeats until the goal is reached or the segment is full. The result buffer is written just
// on success.
bool RTSPathManager::FindLocalPath(T_MpPto start, T_MpPto goal, T_MpPto c) {
    C_Mapa* map = GetMap();
    T_MpPto* a = Assembly();
    std::int32_t k = 0;
    // The free part of a line toward the goal goes in cell by cell: the straight line between its
    // ends walks other cells, and a unit following it would meet what the search went round.
    const auto cellsBetween = [&](T_MpPto from, T_MpPto last) {
        C_Mapa::WalkLine(from.x, from.z, goal.x, goal.z, [&](int x, int z) {
            // The last cell is left out because the grid search that follows starts on it; the
            // first is skipped because it is already in the path.
            if (x == last.x && z == last.z) return false;
            if (x == from.x && z == from.z) return true;
            if (k + 1 >= kSegment) return false;
            a[k++] = {x, z};
            return true;
        });
        // When the callback stops on a full buffer, k is unchanged, so the same test fails here
        // and the caller gives up.
        return k + 1 < kSegment;
    };
    // When the line stopped in the start cell itself, the first grid search supplies the start,
    // and adding it here would double it.
    if (!(c == start)) {
        a[k++] = start;
        if (!cellsBetween(start, c)) return false;
    }
    for (;;) {
        const vector3<float> from = PositionOf(c);
        C_Mapa::T_Cell w{c.x, c.z};
        map->FindFirstPassableOnLine(from.x, from.z, {goal.x, goal.z}, *m_footprint,
                                     (m_option & kOptionIgnoreUnits) != 0, nullptr, &w);
        const T_MpPto wp{w.x, w.z};
        std::int32_t length = 0;
        if (!Grid(c, wp, false, false, 50, a + k, kSegment - k, &length)) return false;
        k += length;
        if (k >= kSegment) return false;
        if (wp == goal) break;
        const vector3<float> at = PositionOf(wp);
        // Stands at wp in case the line makes no headway; then no cells are added and the next
        // search begins at wp.
        T_MpPto next = wp;
        const bool passed = LinePassable(at.x, at.z, goal, *m_footprint, &next);
        if (passed) {
            if (k + 1 >= kSegment) return false;
            a[k++] = goal;
            break;
        }
        if (!cellsBetween(wp, next)) return false;
        c = next;
    }
    std::memcpy(Result(), a, sizeof(T_MpPto) * static_cast<std::size_t>(k));
    m_resultCount = k;
    return true;
}

// Looks at growing square rings round the cell and takes the first hit, so nearness is counted in
// rings, not in true distance. With a radius of 40 the last ring is 39.
bool RTSPathManager::FindNearestTrajectoryCell(T_MpPto cell, int radius, T_MpPto* out) const {
    const C_Mapa* map = GetMap();
    const auto fits = [&](int x, int z) {
        const T_MapCell* c = map->GetCell(x, z);
        // GetCell gives null outside the grid, so rings may hang over the map's edge. A flagged
        // cell also needs room for the current footprint.
        return c && (c->flags & pathbits::kTrajectoryMask) && AreaPassable({x, z});
    };
    if (fits(cell.x, cell.z)) {
        *out = cell;
        return true;
    }
    for (int r = 1; r < radius; ++r) {
        for (int z : {cell.z - r, cell.z + r})
            for (int x = cell.x - r; x <= cell.x + r; ++x)
                if (fits(x, z)) return *out = {x, z}, true;
        // The columns leave out the corners the rows have covered: ring 2 is two rows of 5 and two
        // columns of 3, 16 cells.
        for (int x : {cell.x - r, cell.x + r})
            for (int z = cell.z - r + 1; z <= cell.z + r - 1; ++z)
                if (fits(x, z)) return *out = {x, z}, true;
    }
    return false;
}

// Builds the path in three parts: from s to the entry cell e, along flagged cells to the exit cell
// x, then from x to g. An end that already lies on a trajectory needs no access part.
bool RTSPathManager::FindTrajectoryPath(T_MpPto s, T_MpPto g, bool testOnTrajectory) {
    const C_Mapa* map = GetMap();
    const auto onTrajectory = [&](T_MpPto c) { return (map->GetCell(c.x, c.z)->flags & pathbits::kTrajectoryMask) != 0; };
    const bool sOn = onTrajectory(s), gOn = onTrajectory(g);
    T_MpPto e = s, x = g;
    if (!sOn && !FindNearestTrajectoryCell(s, 40, &e)) return false;
    if (!gOn && !FindNearestTrajectoryCell(g, 40, &x)) return false;
    T_MpPto* a = Assembly();
    std::int32_t k = 0;
    const auto append = [&](const T_MpPto* p, std::int32_t n) {
        if (n < 0) return true;
        if (k + n >= kSegment) return false;
        std::memcpy(a + k, p, sizeof(T_MpPto) * static_cast<std::size_t>(n));
        k += n;
        return true;
    };
    if (!sOn) {
        const vector3<float> from = PositionOf(s);
        if (LinePassable(from.x, from.z, e, *m_footprint, nullptr)) {
            const T_MpPto pair[2] = {s, e};
            if (!append(pair, 2)) return false;
        } else if (!Grid(s, e, false, false, 50, a, kSegment, &k)) {
            // The search writes straight to the start of the assembly and sets k itself, which
            // works because nothing has been added yet.
            return false;
        }
    }
    if (!(e == x)) {
        T_MpPto* leg = Leg();
        std::int32_t m = 0;
        // The leg goes to its own buffer because a flagged cell may be blocked for this footprint;
        // the loop below copies the free stretches and searches round the others.
        if (!Grid(e, x, true, testOnTrajectory, 0, leg, kSegment, &m)) return false;
        std::int32_t f = 0;
        for (std::int32_t i = 0; i < m; ++i) {
            if (AreaPassable(leg[i])) continue;
            if (i == 0) return false;
            // If cells 4 and 5 of the leg are blocked, cells 0 to 2 are copied, a search runs from
            // cell 3 to cell 6, and copying resumes at 6. The joint may appear twice; SmoothPath
            // drops such repeats.
            if (!append(leg + f, i - 1 - f)) return false;
            std::int32_t j = i + 1;
            while (j < m && !AreaPassable(leg[j])) ++j;
            // A blocked stretch that reaches the end of the leg has no free cell to come back to,
            // so the route fails, as it does when the first cell is blocked.
            if (j >= m) return false;
            std::int32_t length = 0;
            if (!Grid(leg[i - 1], leg[j], false, false, 50, a + k, kSegment - k, &length)) return false;
            k += length;
            if (k >= kSegment) return false;
            f = j;
            i = j;
        }
        if (!append(leg + f, m - f)) return false;
    }
    if (!gOn) {
        const vector3<float> from = PositionOf(x);
        if (LinePassable(from.x, from.z, g, *m_footprint, nullptr)) {
            const T_MpPto pair[2] = {x, g};
            if (!append(pair, 2)) return false;
        } else {
            std::int32_t length = 0;
            // Searched from the goal outward and then reversed into walking order. The result
            // buffer can serve as scratch space, since the path stays in the assembly until the
            // final copy.
            if (Grid(g, x, false, false, 50, Result(), kSegment, &length)) {
                std::reverse(Result(), Result() + length);
                if (!append(Result(), length)) return false;
            }
        }
    }
    std::memcpy(Result(), a, sizeof(T_MpPto) * static_cast<std::size_t>(k));
    m_resultCount = k;
    return k > 0;
}

// Keeps at most kSegment points and stores the footprint by address, so the caller's footprint
// must live until the smoothing is done.
void RTSPathManager::SetResultSegment(const std::vector<T_MpPto>& points, const C_Mapa::T_Footprint& footprint) {
    const std::size_t n = std::min<std::size_t>(points.size(), kSegment);
    std::copy_n(points.begin(), n, Result());
    m_resultCount = static_cast<std::int32_t>(n);
    m_footprint = &footprint;
}

// From each kept point, looks for a far point that a straight line reaches and drops those
// between. Candidates are tried from the end backward in growing steps, then again in finer ones.
// It relies on the footprint, option and start position of the search that made the result.
void RTSPathManager::SmoothPath() {
    const std::int32_t n = m_resultCount;
    if (n < 2) {
        m_resultCount = std::min(n, 1);
        return;
    }
    const std::uint32_t began = Millis();
    T_MpPto* p = Result();
    // A one-cell footprint makes a cheap first test; the real footprint is tried just where the
    // narrow line passes.
    const C_Mapa::T_Footprint quick{1, m_footprint->checkInfantryObstacles, m_footprint->waterIsPassable};
    const auto line = [&](std::int32_t i, std::int32_t j, const C_Mapa::T_Footprint& f) {
        const vector3<float> from = PositionOf(p[i]);
        return LinePassable(from.x, from.z, p[j], f, nullptr);
    };
    std::vector<T_MpPto> kept{p[0]};
    std::int32_t i = 0;
    while (i < n - 1) {
        std::int32_t j = n - 1, step = 1, limit = 20, accepted = -1;
        while (accepted < 0) {
            if (j <= i) {
                if (step == 1) {
                    // The next point is taken without a test when nothing farther works, which
                    // guarantees progress.
                    accepted = i + 1;
                    break;
                }
                j = std::min(j + step / 2 + 2 * step, n) - 1;
                limit = step / 6;
                step = 1;
                continue;
            }
            const bool passed = line(i, j, quick);
            if (step > 1) {
                if (passed) {
                    // A coarse hit may have jumped over farther points, so the scan goes back out
                    // past the last steps and repeats more finely. A hit at step 20 moves j
                    // forward by 10 + 40 - 1 = 49 and caps the next steps at 20 / 6 = 3; after a
                    // hit at step 3 the cap is 0 and j moves one point at a time.
                    j = std::min(j + step / 2 + 2 * step, n) - 1;
                    limit = step / 6;
                    step = 1;
                } else {
                    if (step < limit) step = std::min(2 * step, limit);
                    j -= step;
                }
            } else if (passed) {
                if (m_footprint->size == 1 || line(i, j, *m_footprint))
                    accepted = j;
                else
                    j -= 1;
            } else {
                if (step < limit) step = std::min(2 * step, limit);
                j -= step;
            }
        }
        // Joined parts can repeat a cell, and a doubled point would be a step of no length.
        if (!(p[accepted] == kept.back())) kept.push_back(p[accepted]);
        i = accepted;
    }
    std::copy(kept.begin(), kept.end(), p);
    m_resultCount = static_cast<std::int32_t>(kept.size());
    const std::int32_t ms = static_cast<std::int32_t>(Millis() - began);
    m_statistics.values[STAT_SMOOTH] += 1;
    m_statistics.values[STAT_SMOOTH + 1] += ms;
    m_statistics.values[STAT_TIME_SMOOTH] = ms;
}

Path<T_MpPto>* RTSPathManager::MakePathFromResult() {
    Path<T_MpPto>* path = m_pool.NewPath();
    path->cells.reserve(static_cast<std::size_t>(m_resultCount));
    // The copy frees the shared buffer for the next search. The path belongs to the pool and goes
    // back through FreePath.
    path->cells.assign(Result(), Result() + m_resultCount);
    return path;
}

void RTSPathManager::Record(bool found, T_MpPto start, T_MpPto goal, std::uint32_t ms) {
    std::int32_t* v = m_statistics.values;
    const float dx = static_cast<float>(goal.x - start.x), dz = static_cast<float>(goal.z - start.z);
    const float distance = std::sqrt(dx * dx + dz * dz);
    // Sorted by the straight distance between the requested cells, not by the path's length;
    // limits belong to the higher class, so exactly 150 counts as long. Each class has a count
    // followed by its total milliseconds.
    const int klass = distance < 50.0f ? STAT_SHORT : distance < 150.0f ? STAT_MEDIUM : distance < 500.0f ? STAT_LONG : STAT_VERY_LONG;
    v[STAT_TIME_PATH] = static_cast<std::int32_t>(ms);
    if (!found) {
        v[STAT_NOT_FOUND] += 1;
        v[STAT_NOT_FOUND + 1] += static_cast<std::int32_t>(ms);
        v[STAT_LAST_NO_PATH] = goal.x;
        v[STAT_LAST_NO_PATH + 1] = goal.z;
        return;
    }
    v[klass] += 1;
    v[klass + 1] += static_cast<std::int32_t>(ms);
    if (m_resultCount > 0) {
        v[STAT_LAST_PATH] = Result()[m_resultCount - 1].x;
        v[STAT_LAST_PATH + 1] = Result()[m_resultCount - 1].z;
    }
    // FindPath records before it smooths, so this is the length of the raw path.
    v[STAT_LONGEST] = std::max(v[STAT_LONGEST], static_cast<std::int32_t>(LengthOf(Result(), m_resultCount)));
}

bool RTSPathManager::FindPath(T_MpPto start, T_MpPto goal, const vector3<float>& position,
                              const C_Mapa::T_Footprint& footprint, std::uint8_t option, bool keepInBuffer) {
    const std::uint32_t began = Millis();
    bool straight = false;
    // Just the pointer is dropped; a path handed out earlier is not freed here and stays its
    // taker's to return.
    m_result = nullptr;
    const bool found = FindInternal(start, goal, position, footprint, option, 10, &straight);
    Record(found, start, goal, Millis() - began);
    if (!found) return false;
    if (!keepInBuffer) {
        // A straight result is already two points. With keepInBuffer the raw cells stay in the
        // result buffer and m_result stays null, which is what PlanRoute works from.
        if (!straight) SmoothPath();
        m_result = MakePathFromResult();
    }
    return true;
}

bool RTSPathManager::FindPathWithUnits(T_MpPto start, T_MpPto goal, const vector3<float>& position,
                                       const C_Mapa::T_Footprint& footprint, std::uint8_t option, bool noSmoothing,
                                       bool unitsBlock) {
    C_Mapa* map = GetMap();
    if (unitsBlock)
        map->SetStrictPassability(true);
    else
        map->SetYieldingPassability(true);
    const std::uint32_t began = Millis();
    bool straight = false;
    m_result = nullptr;
    // With yielding units the goal may be moved up to 30 cells instead of 10.
    const bool found = FindInternal(start, goal, position, footprint, option, unitsBlock ? 10 : 30, &straight);
    Record(found, start, goal, Millis() - began);
    if (found) {
        if (unitsBlock && !noSmoothing) SmoothPath();
        m_result = MakePathFromResult();
    }
    // The modes are set on the map, so they must be switched off on success and failure alike.
    // They stay on until here because smoothing tests lines under the same rule as the search.
    map->SetStrictPassability(false);
    map->SetYieldingPassability(false);
    return found;
}

bool RTSPathManager::PlanRoute(const vector3<float>& position, const C_Mapa::T_Footprint& footprint,
                               std::uint8_t option, const std::vector<T_MpPto>& waypoints, std::int32_t* count) {
    const std::size_t n = std::min(waypoints.size(), kMaxWaypoints);
    if (waypoints.size() > kMaxWaypoints)
        ZR_LOG(LOG_LEVEL_WARNING, "AI::RTSPathManager::ComputeRequestedPath", "%d waypoints, only the first %d used",
               static_cast<int>(waypoints.size()), static_cast<int>(kMaxWaypoints));
    std::int32_t k = 0;
    std::size_t from = 0;
    vector3<float> at = position;
    // Each leg goes to the first later waypoint that can be reached, skipping those that cannot.
    // With waypoints 0, 1, 2 and 1 out of reach, the route is the single leg from 0 to 2; if 2
    // fails as well, the whole route fails.
    for (std::size_t i = 1; i < n;) {
        std::size_t reached = n;
        for (std::size_t j = i; j < n; ++j)
            if (FindPath(waypoints[from], waypoints[j], at, footprint, option, true)) {
                reached = j;
                break;
            }
        if (reached == n) return false;
        if (k + m_resultCount > kRouteBuffer) return false;
        // The next FindPath overwrites the result buffer, so each leg is moved to the route buffer
        // at once.
        std::copy_n(Result(), m_resultCount, m_route.get() + k);
        k += m_resultCount;
        from = reached;
        at = vector3<float>{static_cast<float>(waypoints[from].x) + 0.5f, 0.0f,
                            static_cast<float>(waypoints[from].z) + 0.5f};
        i = reached + 1;
    }
    *count = k;
    return k > 0;
}

Path<T_MpPto>* RTSPathManager::ComputeRequestedPath(std::int32_t slot, T_MpPto start, T_MpPto goal,
                                                    const vector3<float>& position,
                                                    const C_Mapa::T_Footprint& footprint, std::uint8_t option,
                                                    const std::vector<T_MpPto>* waypoints) {
    if (!IsRequestDue(slot)) return nullptr;
    // The slot is free again before the search, so the ticket is spent even when no path is found.
    CancelRequest(slot);
    ++m_computedRequests;
    m_mostInFrame = std::max(m_mostInFrame, ++m_inFrame);
    std::int32_t count = 0;
    // The route may be longer than the result buffer, hence the count test. A route that fails or
    // does not fit falls back to a plain search from start to goal.
    if (waypoints && waypoints->size() >= 2 && PlanRoute(position, footprint, option, *waypoints, &count) &&
        count <= kSegment) {
        std::copy_n(m_route.get(), count, Result());
        m_resultCount = count;
        m_footprint = &footprint;
        m_option = option;
        // The legs left the start of the last one behind; smoothing the joined route needs the
        // first waypoint tied to the unit's position again.
        m_startCell = (*waypoints)[0];
        m_startPosition = position;
        SmoothPath();
        m_found = true;
        return m_result = MakePathFromResult();
    }
    return FindPath(start, goal, position, footprint, option, false) ? m_result : nullptr;
}

// ---- The ground units' tickets

bool RTSPathManager::FindPath(int ticket, T_MpPto start, T_MpPto goal, const C_Mapa::T_Footprint& footprint,
                              const CRTSBaseObject* unit, std::vector<T_MpPto>* out) {
    // A ticket taken before it is due (a unit run outside the battle's frame) is searched at once.
    if (!IsRequestDue(ticket)) {
        CancelRequest(ticket);
        return FindPathDirect(start, goal, footprint, unit, out);
    }
    out->clear();
    std::uint8_t& gate = GateOf(ticket);
    if (gate == GATE_RESERVED) --m_reservedLeft;
    // Opened before ComputeRequestedPath, whose CancelRequest would otherwise give the same
    // reservation back a second time.
    gate = GATE_OPEN;
    CountSearch();
    vector3<float> position{static_cast<float>(start.x) + 0.5f, 0.0f, static_cast<float>(start.z) + 0.5f};
    if (unit) {
        vector3<float> at;
        unit->GetPosition(&at.x, &at.y, &at.z);
        // The exact position is used just when the unit really stands in the start cell; otherwise
        // the line tests begin at the cell's centre.
        if (static_cast<int>(std::floor(at.x)) == start.x && static_cast<int>(std::floor(at.z)) == start.z) position = at;
    }
    C_Mapa* map = GetMap();
    map->SetYieldingPassability(true);
    Path<T_MpPto>* path = ComputeRequestedPath(ticket, start, goal, position, footprint, kOptionIgnoreUnits, nullptr);
    map->SetYieldingPassability(false);
    if (!path) return false;
    *out = path->cells;
    m_pool.FreePath(path);
    // The path has just gone back to the pool, so the pointer to it must not remain.
    m_result = nullptr;
    return !out->empty();
}

bool RTSPathManager::FindPathDirect(T_MpPto start, T_MpPto goal, const C_Mapa::T_Footprint& footprint,
                                    const CRTSBaseObject*, std::vector<T_MpPto>* out) {
    out->clear();
    // A unit re-planning round a blocker, or trying a place, must see the units that stand: the
    // map's plain rule (standing units block, moving ones do not). The walker is off the grid.
    const vector3<float> position{static_cast<float>(start.x) + 0.5f, 0.0f, static_cast<float>(start.z) + 0.5f};
    CountSearch();
    const bool found = FindPath(start, goal, position, footprint, 0, false);
    if (!found || !m_result) return false;
    *out = m_result->cells;
    m_pool.FreePath(m_result);
    m_result = nullptr;
    return true;
}

}  // namespace AI
