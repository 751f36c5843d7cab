// The battle path manager and the formation descriptions. The manager is the battle's path
// service: a straight line, for short distances a walk along the line that bridges each obstacle
// with a small grid search, a route over the precomputed trajectory cells, then smoothing.
// Units take a request slot; the pending requests are spread over time so a burst of orders does
// not stall a frame. It answers the ground units' tickets too (IRTSPathFinder) once installed.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Comun/Vector.h"
#include "Rts/Ai/FormationInfoManager.h"
#include "Rts/Ai/PCTrajectories.h"
#include "Rts/Ai/PathStorage.h"
#include "Rts/Mapa.h"
#include "Rts/PathFinder.h"
#include "Services/Singleton.h"

namespace AI {

// The path statistics in their order of display: count and milliseconds of short (< 50 m),
// medium (< 150 m), long (< 500 m) and very long paths, smoothed paths, paths not found; the last
// cell with no path; the last path cell; the longest path (m); path, smoothing, last straight or
// local, last trajectory time (ms).
struct T_PathStatistics {
    std::int32_t values[22] = {};
};
enum E_PathStatistic {
    STAT_SHORT = 0, STAT_MEDIUM = 2, STAT_LONG = 4, STAT_VERY_LONG = 6, STAT_SMOOTH = 8, STAT_NOT_FOUND = 10,
    STAT_LAST_NO_PATH = 12, STAT_LAST_PATH = 14, STAT_LONGEST = 16, STAT_TIME_PATH = 17, STAT_TIME_SMOOTH = 18,
    STAT_TIME_LAST_LOCAL = 19, STAT_TIME_LAST_TRAJECTORY = 20,
};

class RTSPathManager : public ISingleton<RTSPathManager>, public IRTSPathFinder {
public:
    static constexpr std::int32_t kSegment = 10000;
    static constexpr std::int32_t kRouteBuffer = 12000;
    // A trajectory route longer than this many times the straight distance is a detour: a shorter
    // local walk round the obstacles replaces it.
    static constexpr float kDetourFactor = 1.5f;
    static constexpr std::size_t kMaxWaypoints = 1000;
    using ClockFn = std::function<std::uint32_t()>;

    RTSPathManager();
    ~RTSPathManager() override;
    static RTSPathManager* GetInstance() { return GetInstancePtr(); }

    // At the AI's battle start, after the AI constants: the pool, the map and the slot table.
    void Init();
    void InitRequests();
    void ReleaseBattle();
    void Release();
    void PrepareTrajectories(int map) { m_trajectories.Prepare(map); }
    void DrawTrajectories();

    // The map searched; the battle map unless set.
    void SetMap(C_Mapa* map);
    C_Mapa* GetMap() const;
    // The battle clock (context 0) unless set.
    void SetClock(ClockFn clock) { m_clock = std::move(clock); }
    std::uint32_t Now() const;

    bool FindPath(T_MpPto start, T_MpPto goal, const vector3<float>& startPosition,
                  const C_Mapa::T_Footprint& footprint, std::uint8_t option, bool keepInBuffer);
    bool FindPathWithUnits(T_MpPto start, T_MpPto goal, const vector3<float>& startPosition,
                           const C_Mapa::T_Footprint& footprint, std::uint8_t option, bool noSmoothing,
                           bool unitsBlock);
    Path<T_MpPto>* GetResult() const { return m_found ? m_result : nullptr; }
    const T_MpPto* GetResultPoints() const { return m_buffer.get(); }
    std::int32_t GetResultCount() const { return m_resultCount; }

    std::int32_t RequestPath();
    bool IsRequestDue(std::int32_t slot) const;
    void CancelRequest(std::int32_t slot);
    void ScheduleRequests();
    Path<T_MpPto>* ComputeRequestedPath(std::int32_t slot, T_MpPto start, T_MpPto goal,
                                        const vector3<float>& startPosition, const C_Mapa::T_Footprint& footprint,
                                        std::uint8_t option, const std::vector<T_MpPto>* waypoints);

    // Smooths the result segment in place.
    void SmoothPath();
    // Tests: the result segment set by hand.
    void SetResultSegment(const std::vector<T_MpPto>& points, const C_Mapa::T_Footprint& footprint);

    struct T_Slot {
        bool free = true;
        bool scheduled = false;
        std::uint32_t due = 0;
    };
    const std::vector<T_Slot>& GetSlots() const { return m_slots; }
    std::int32_t GetSlotsInUse() const { return m_inUse; }
    std::int32_t GetPending() const { return m_pending; }
    PathStorage<T_MpPto>& GetPool() { return m_pool; }
    PCTrajectories& GetTrajectories() { return m_trajectories; }
    const T_PathStatistics& GetStatistics() const { return m_statistics; }
    int GetTrajectoryDraws() const { return m_trajectoryDraws; }
    // Which strategy served the last FindPath: 0 none, 1 line, 2 local, 3 trajectory.
    int GetLastStrategy() const { return m_lastStrategy; }
    // Requests computed since Init (found or not), and the most computed between two schedulings
    // (one battle frame): what the spreading of the requests holds down.
    std::int32_t GetComputedRequests() const { return m_computedRequests; }
    std::int32_t GetMostRequestsInAFrame() const { return m_mostInFrame; }

    // The searches the units' own asking may run in one battle frame: due tickets and re-plans
    // without a ticket share it, the longest waiting first (a ticket by its due time, a re-plan by
    // the time it was first turned away); the rest wait for a later frame. 0: no limit.
    static constexpr std::int32_t kSearchesPerFrame = 8;
    void SetSearchBudget(std::int32_t searches) { m_budget = std::max<std::int32_t>(0, searches); }
    std::int32_t GetSearchBudget() const { return m_budget; }
    // The grid nodes the frame's searches may expand, whoever asks: a ticket or a re-plan is let in
    // only while the frame has nodes left. The longest waiting one is always let in once the
    // frame owes nothing, so none waits for ever; a frame that went past the nodes (a search
    // that alone needs more) hands the excess on, and the following frames let none in until it
    // is worked off. Counting nodes, not time, keeps two runs alike. 0: no limit.
    static constexpr std::int32_t kNodesPerFrame = 40000;
    void SetNodeBudget(std::int32_t nodes) { m_nodeBudget = std::max<std::int32_t>(0, nodes); }
    std::int32_t GetNodeBudget() const { return m_nodeBudget; }
    // Nodes expanded in the current frame, the most in one frame since Init, all since Init, and
    // what the current frame took over from the frames before.
    std::int32_t GetNodesInFrame() const { return m_frameNodes; }
    std::int32_t GetMostNodesInAFrame() const { return m_mostFrameNodes; }
    std::int64_t GetNodesExpanded() const { return m_nodesExpanded; }
    std::int32_t GetNodeDebt() const { return m_nodeDebt; }
    // Searches run in the current frame (tickets, re-plans and other searches without a ticket),
    // the most in one frame since Init, those turned away since Init, and the re-plans waiting.
    std::int32_t GetSearchesInFrame() const { return m_frameSearches; }
    std::int32_t GetMostSearchesInAFrame() const { return m_mostFrameSearches; }
    std::int32_t GetTurnedAway() const { return m_turnedAway; }
    std::size_t GetWaitingReplans() const { return m_replans.size(); }
    // Once a battle frame: the requests get their due times and the frame's searches are handed
    // to the longest waiting.
    void StartFrame();

    // ---- IRTSPathFinder
    int RequestTicket() override { return RequestPath(); }
    bool IsTicketReady(int ticket) const override;
    bool SchedulesTickets() const override { return true; }
    void CancelTicket(int ticket) override { CancelRequest(ticket); }
    bool AdmitDirectSearch(const CRTSBaseObject* unit) override;
    bool FindPath(int ticket, T_MpPto start, T_MpPto goal, const C_Mapa::T_Footprint& footprint,
                  const CRTSBaseObject* unit, std::vector<T_MpPto>* out) override;
    bool FindPathDirect(T_MpPto start, T_MpPto goal, const C_Mapa::T_Footprint& footprint,
                        const CRTSBaseObject* unit, std::vector<T_MpPto>* out) override;
    T_CellPath* TakePath() override { return m_pool.NewPath(); }
    void GivePath(T_CellPath* path) override { m_pool.FreePath(path); }
    void NextFrame() override { StartFrame(); }
    void Reset() override { InitRequests(); }

private:
    T_MpPto* Result() { return m_buffer.get(); }
    T_MpPto* Assembly() { return m_buffer.get() + kSegment; }
    T_MpPto* Leg() { return m_buffer.get() + 2 * kSegment; }
    bool AreaPassable(T_MpPto cell) const;
    bool LinePassable(float x, float z, T_MpPto target, const C_Mapa::T_Footprint& footprint, T_MpPto* last) const;
    vector3<float> PositionOf(T_MpPto cell) const;
    bool FindInternal(T_MpPto start, T_MpPto goal, const vector3<float>& position, const C_Mapa::T_Footprint& footprint,
                      std::uint8_t option, int goalRadius, bool* straight);
    bool FindLocalPath(T_MpPto start, T_MpPto goal, T_MpPto last);
    bool FindTrajectoryPath(T_MpPto start, T_MpPto goal, bool testOnTrajectory);
    bool FindNearestTrajectoryCell(T_MpPto cell, int radius, T_MpPto* out) const;
    bool Grid(T_MpPto from, T_MpPto to, bool trajectoryOnly, bool testOnTrajectory, std::int32_t radius,
              T_MpPto* out, std::int32_t capacity, std::int32_t* length);
    Path<T_MpPto>* MakePathFromResult();
    bool PlanRoute(const vector3<float>& position, const C_Mapa::T_Footprint& footprint, std::uint8_t option,
                   const std::vector<T_MpPto>& waypoints, std::int32_t* count);
    void Record(bool found, T_MpPto start, T_MpPto goal, std::uint32_t ms);
    bool Limited() const { return m_budget > 0 || m_nodeBudget > 0; }
    // The frame's searches not yet handed out (many when searches are not counted).
    std::int32_t Leftover() const {
        return m_budget > 0 ? m_budget - m_frameSearches - m_reservedLeft : (m_reservedLeft > 0 ? 0 : 1);
    }
    // Whether the frame has nodes left for one more search.
    bool NodesLeft() const { return m_nodeBudget <= 0 || m_nodeDebt + m_frameNodes < m_nodeBudget; }
    // Whether a search handed out at the frame's start may run now: the first in line always does.
    bool MayRun(int kind, std::int32_t index) const {
        return NodesLeft() || (m_firstKind == kind && m_firstIndex == index);
    }
    void ChargeNodes(std::int32_t nodes);
    void CountSearch();
    std::uint8_t& GateOf(std::int32_t slot) const;

    // Where a ticket or a re-plan stands with the frame's searches.
    enum E_Gate : std::uint8_t { GATE_OPEN = 0, GATE_WAITING, GATE_RESERVED, GATE_MISSED };
    struct T_Replan {
        std::int32_t unit = -1;
        std::uint32_t since = 0;
        std::uint32_t lastAsked = 0;
        std::uint8_t gate = GATE_WAITING;
    };

    std::vector<T_Slot> m_slots;
    std::int32_t m_inUse = 0;
    std::int32_t m_pending = 0;
    PathStorage<T_MpPto> m_pool;
    PCTrajectories m_trajectories;
    vector3<float> m_startPosition;
    T_MpPto m_startCell;
    bool m_found = false;
    Path<T_MpPto>* m_result = nullptr;
    C_Mapa* m_map = nullptr;
    std::uint8_t m_option = 0;
    std::unique_ptr<T_MpPto[]> m_buffer;
    std::unique_ptr<T_MpPto[]> m_route;
    std::int32_t m_resultCount = 0;
    const C_Mapa::T_Footprint* m_footprint = nullptr;
    ClockFn m_clock;
    T_PathStatistics m_statistics;
    int m_trajectoryDraws = 0;
    int m_lastStrategy = 0;
    std::int32_t m_computedRequests = 0;
    std::int32_t m_inFrame = 0;
    std::int32_t m_mostInFrame = 0;
    std::int32_t m_budget = kSearchesPerFrame;
    std::int32_t m_frameSearches = 0;
    std::int32_t m_mostFrameSearches = 0;
    mutable std::int32_t m_reservedLeft = 0;
    std::int32_t m_turnedAway = 0;
    std::int32_t m_nodeBudget = kNodesPerFrame;
    std::int32_t m_frameNodes = 0;
    std::int32_t m_nodeDebt = 0;
    std::int32_t m_mostFrameNodes = 0;
    std::int64_t m_nodesExpanded = 0;
    // The longest waiting search handed out this frame (kind 0 a ticket by slot, 1 a re-plan by unit id).
    int m_firstKind = -1;
    std::int32_t m_firstIndex = -1;
    // One gate per request slot (asking whether a ticket is ready marks it waiting).
    mutable std::vector<std::uint8_t> m_ticketGates;
    // The re-plans turned away, in the order they were first turned away.
    std::vector<T_Replan> m_replans;
};

}  // namespace AI
