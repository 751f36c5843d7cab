// The path search ground units call: tickets answered a frame after they are asked, a grid search
// over the battle map's passability, and a pool of path records. The battle AI may install its own
// search through the same interface; without one the built-in grid search serves.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Comun/MpPto.h"
#include "Rts/Mapa.h"

class CRTSBaseObject;


namespace AI {

// A list of cells a unit walks, first to last.
template <class T>
class Path {
public:
    // The link of a path a holder has: the pool's tag instead of the next free path.
    static constexpr std::uintptr_t kInUseTag = 0xffeeffeeu;

    std::vector<T> cells;
    // While free: the next free path of the pool (null at the end).
    Path* link = nullptr;

    bool IsInUse() const { return reinterpret_cast<std::uintptr_t>(link) == kInUseTag; }
    void MarkInUse() { link = reinterpret_cast<Path*>(kInUseTag); }
    // The sum of squared steps between consecutive cells from index on (1 straight, 2 diagonal):
    // cheap to compare, which is all its users do.
    float GetLength(std::size_t from = 0) const {
        float sum = 0.0f;
        for (std::size_t i = from + 1; i < cells.size(); ++i) {
            const float dx = static_cast<float>(cells[i].x - cells[i - 1].x);
            const float dz = static_cast<float>(cells[i].z - cells[i - 1].z);
            sum += dx * dx + dz * dz;
        }
        return sum;
    }
};

}  // namespace AI

using T_CellPath = AI::Path<T_MpPto>;

class IRTSPathFinder {
public:
    virtual ~IRTSPathFinder() = default;
    // A free ticket, -1 when every slot is taken.
    virtual int RequestTicket() = 0;
    // Ready from the frame after it was asked for.
    virtual bool IsTicketReady(int ticket) const = 0;
    // A search that spreads its tickets over time: a unit waits until its ticket is ready instead
    // of taking it on its next step.
    virtual bool SchedulesTickets() const { return false; }
    virtual void CancelTicket(int ticket) = 0;
    // The cells from start to goal (both included) for the footprint, the unit itself not
    // blocking; the ticket is dropped. False (out empty) when there is no way.
    virtual bool FindPath(int ticket, T_MpPto start, T_MpPto goal, const C_Mapa::T_Footprint& footprint,
                          const CRTSBaseObject* unit, std::vector<T_MpPto>* out) = 0;
    // A unit's search without a ticket (a re-plan round a blocker) asks first whether it may run
    // in this frame; one turned away asks again on a later frame and goes before newer ones.
    virtual bool AdmitDirectSearch(const CRTSBaseObject* unit) { return (void)unit, true; }
    // The same without a ticket.
    virtual bool FindPathDirect(T_MpPto start, T_MpPto goal, const C_Mapa::T_Footprint& footprint,
                                const CRTSBaseObject* unit, std::vector<T_MpPto>* out) = 0;
    // A hint that searches towards the cell will follow.
    virtual void PrepareSurroundings(T_MpPto cell, int radius) { (void)cell, (void)radius; }
    // The pool: a cleared path, and one given back.
    virtual T_CellPath* TakePath() = 0;
    virtual void GivePath(T_CellPath* path) = 0;
    // Once a battle frame, before the units run.
    virtual void NextFrame() = 0;
    // Forgets the tickets between battles.
    virtual void Reset() = 0;
};

// 8-connected A* over the map's passability (no corner cutting), a straight step costing 1 and a
// diagonal sqrt(2); ties go to the lower cell index, so the same map gives the same path.
class CRTSGridPathFinder : public IRTSPathFinder {
public:
    static constexpr int kTickets = 256;
    // A search gives up after this many expanded cells.
    static constexpr int kMaxExpanded = 250000;

    int RequestTicket() override;
    bool IsTicketReady(int ticket) const override;
    void CancelTicket(int ticket) override;
    bool FindPath(int ticket, T_MpPto start, T_MpPto goal, const C_Mapa::T_Footprint& footprint,
                  const CRTSBaseObject* unit, std::vector<T_MpPto>* out) override;
    bool FindPathDirect(T_MpPto start, T_MpPto goal, const C_Mapa::T_Footprint& footprint, const CRTSBaseObject* unit,
                        std::vector<T_MpPto>* out) override;
    T_CellPath* TakePath() override;
    void GivePath(T_CellPath* path) override;
    void NextFrame() override { ++m_frame; }
    void Reset() override;

    std::uint32_t GetFrame() const { return m_frame; }
    int GetTicketsInUse() const;
    std::size_t GetPooledPaths() const { return m_free.size(); }
    std::size_t GetSearches() const { return m_searches; }

private:
    struct T_Ticket {
        bool used = false;
        std::uint32_t frame = 0;
    };
    T_Ticket m_tickets[kTickets];
    std::uint32_t m_frame = 0;
    std::size_t m_searches = 0;
    std::vector<std::unique_ptr<T_CellPath>> m_paths;
    std::vector<T_CellPath*> m_free;
    // Search state kept between searches so a search does not allocate the grid again.
    std::vector<float> m_cost;
    std::vector<std::int32_t> m_parent;
    std::vector<std::uint32_t> m_stamp;
    std::uint32_t m_search = 0;
};

namespace RTSPathFinder {
// The installed search, else the built-in grid search.
IRTSPathFinder* Get();
// Null brings back the least search. Not owned.
void Install(IRTSPathFinder* finder);
}  // namespace RTSPathFinder
