// The faction's derived territory data, rebuilt from its territories each turn: zones of connected
// territories, the border and front lists, the capital and the influence it spreads.
#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>
#include <vector>

#include "Manager/MANArmy.h"
#include "Manager/MANArmyManager.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANGlobeTerritories.h"
#include "Manager/MANTerritory.h"
#include "Services/Log.h"

namespace {

// Ids run from 1 to this value, so tables indexed by id are made one entry larger and leave slot 0
// unused.
constexpr int kTerritoryIds = 600;
constexpr float kCapitalInfluence = 30.0f;

// Neighbour lists are passed through here unchecked, so an id out of range, or a call before the
// globe exists, gives null and the callers test for it.
C_MANTerritory* TerritoryById(int id) {
    if (id < 1 || id > kTerritoryIds || !CMANGlobeTerritories::IsCreated()) return nullptr;
    return CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(id);
}

bool ById(const C_MANTerritory* a, const C_MANTerritory* b) { return a->GetId() < b->GetId(); }

// Without a faction manager the territory's own flag decides.
bool IsolatedForZones(const C_MANTerritory* t) {
    return CMANFactionManager::IsCreated() ? CMANFactionManager::GetInstancePtr()->IsTerritoryIsolated(t)
                                           : t->IsIsolated();
}

// The route from one territory to another through the nation's own territories, both ends
// included; empty when there is none. Neighbours are walked in their listed order.
std::vector<C_MANTerritory*> OwnRoute(C_MANTerritory* from, const C_MANTerritory* to, int nation) {
    // Does two jobs: -1 marks a territory not yet seen, any other value is the id it was reached
    // from. The start points to itself so that it counts as seen.
    std::vector<int> previous(kTerritoryIds + 1, -1);
    std::deque<C_MANTerritory*> open{from};
    previous[static_cast<std::size_t>(from->GetId())] = from->GetId();
    while (!open.empty()) {
        C_MANTerritory* t = open.front();
        open.pop_front();
        // The search goes breadth first, so the first time the target comes up the route has the
        // fewest steps.
        if (t == to) {
            std::vector<C_MANTerritory*> route;
            // Walks back from the target to the start. If 5 led to 8 and 8 to 12, this pushes 12,
            // 8, 5, and the reversal below gives 5, 8, 12.
            for (int id = t->GetId();; id = previous[static_cast<std::size_t>(id)]) {
                route.push_back(TerritoryById(id));
                if (id == from->GetId()) break;
            }
            std::reverse(route.begin(), route.end());
            return route;
        }
        for (int i = 0; i < t->GetNumNeighbours(); ++i) {
            C_MANTerritory* n = TerritoryById(t->GetNeighbour(i));
            // The owner test applies to every step after the start, the target included, so a
            // target held by another nation is never reached.
            if (n == nullptr || n->GetOwner() != nation || previous[static_cast<std::size_t>(n->GetId())] != -1) continue;
            previous[static_cast<std::size_t>(n->GetId())] = t->GetId();
            open.push_back(n);
        }
    }
    return {};
}

// Uses the faction manager without a check, so callers first make sure it is created. Handles that
// have expired and armies with no units left do not count.
bool HasArmyAtWarWith(const C_MANTerritory* t, int nation) {
    const CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
    for (const auto& handle : t->GetTempUnits()) {
        const auto army = handle.lock();
        if (army && army->GetNumUnits() > 0 && factions->HasFactionStatus3(army->GetNation(), nation)) return true;
    }
    return false;
}

}  // namespace

// RebuildZones reads m_capital, so UpdateCapital has to run before this when the capital may have
// changed. The zones are redone only after a loss, the border and front lists on each call.
void CMANFaction::RefreshActionState() {
    RebuildZones();
    RebuildBorderTerritories();
    RebuildFrontTerritories();
    RefreshUnitAvailability();
}

void CMANFaction::RebuildZones() {
    // Without a loss since the last run, the zones and the zone index stored in each territory
    // stay as they are.
    if (!m_territoryLost) return;
    m_territoryLost = false;
    m_zones.clear();
    // Seeds and zones grow in step: seeds[k] is the territory that opened zone k. Entry 0 is the
    // capital and may be null, which is why the seed loop below starts at 1.
    std::vector<C_MANTerritory*> seeds{m_capital};
    std::vector<C_MANTerritory*> work;
    for (C_MANTerritory* t : m_territories)
        if (t != m_capital) work.push_back(t);
    // Each entry is a zone index and a territory count. The capital gets index 0 but is not in the
    // work list, so the count of zone 0 leaves it out.
    m_zones.emplace_back(0, 0);
    if (m_capital) m_capital->SetZoneIndex(0);
    auto leave = [&work](const C_MANTerritory* t) { work.erase(std::remove(work.begin(), work.end(), t), work.end()); };
    // Each pass takes at least the front territory out of the list, so the loop ends.
    while (!work.empty()) {
        C_MANTerritory* t = work.front();
        if (!IsolatedForZones(t)) {
            t->SetZoneIndex(0);
            ++m_zones[0].second;
            leave(t);
            continue;
        }
        // Territories still waiting on the route to an earlier seed join that seed's zone; those
        // already placed keep theirs. Take isolated territories 4, 9 and 7, in that order, linked
        // as 4-7-9: 4 opens zone 1, then the route 9-7-4 puts 7 in zone 1, making its count 2, and
        // 9 opens zone 2.
        for (std::size_t s = 1; s < seeds.size(); ++s) {
            const std::int32_t zone = seeds[s]->GetZoneIndex();
            for (C_MANTerritory* step : OwnRoute(t, seeds[s], m_nation)) {
                // The territory itself opens its own zone below.
                if (step == t || std::find(work.begin(), work.end(), step) == work.end()) continue;
                step->SetZoneIndex(zone);
                if (zone >= 0 && zone < static_cast<std::int32_t>(m_zones.size())) ++m_zones[static_cast<std::size_t>(zone)].second;
                leave(step);
            }
        }
        // Read before the entry is added, so the index equals the entry's position in m_zones.
        const auto index = static_cast<std::int32_t>(m_zones.size());
        m_zones.emplace_back(index, 1);
        t->SetZoneIndex(index);
        seeds.push_back(t);
        leave(t);
    }
}

// Collects territories of other owners that touch ours, while RebuildFrontTerritories collects our
// own side of the same line.
void CMANFaction::RebuildBorderTerritories() {
    m_borderTerritories.clear();
    m_borderValues.clear();
    for (const C_MANTerritory* t : m_territories) {
        for (int i = 0; i < t->GetNumNeighbours(); ++i) {
            C_MANTerritory* n = TerritoryById(t->GetNeighbour(i));
            if (n != nullptr && n->GetOwner() != m_nation) m_borderTerritories.push_back(n);
        }
    }
    // A territory that touches three of ours was pushed three times. Sorting by id puts the copies
    // side by side, which std::unique needs, and also fixes the order in which the searches below
    // look at the border.
    std::sort(m_borderTerritories.begin(), m_borderTerritories.end(), ById);
    m_borderTerritories.erase(std::unique(m_borderTerritories.begin(), m_borderTerritories.end()), m_borderTerritories.end());
    for (C_MANTerritory* t : m_borderTerritories) m_borderValues.emplace_back(t, 0);
}

void CMANFaction::RebuildFrontTerritories() {
    m_frontTerritories.clear();
    for (C_MANTerritory* t : m_territories) {
        for (int i = 0; i < t->GetNumNeighbours(); ++i) {
            const C_MANTerritory* n = TerritoryById(t->GetNeighbour(i));
            if (n != nullptr && n->GetOwner() != m_nation) {
                // One foreign neighbour is enough; leaving the loop here keeps each territory in
                // the list once.
                m_frontTerritories.push_back(t);
                break;
            }
        }
    }
}

// Works from m_borderValues, so RebuildBorderTerritories must have run for the current
// territories. Both lists are emptied first and stay empty without a faction manager.
void CMANFaction::RebuildEnemyBorderLists() {
    m_enemyBorderWithArmies.clear();
    m_enemyBorderWithoutArmies.clear();
    if (!CMANFactionManager::IsCreated()) return;
    for (const auto& [t, value] : m_borderValues) {
        if (t == nullptr || GetFactionStatus(t->GetOwner()) != 3) continue;
        if (HasArmyAtWarWith(t, m_nation)) m_enemyBorderWithArmies.emplace_back(t, 0);
        else m_enemyBorderWithoutArmies.emplace_back(t, 0);
    }
}

// Returns the lowest id that qualifies, since the border is sorted. After an army at war with us
// is found, every non-empty army there is checked whatever its nation, so one ground army of a
// third party also rules the territory out.
C_MANTerritory* CMANFaction::GetNeighborWithOnlyEnemyAircraft() const {
    if (!CMANFactionManager::IsCreated()) return nullptr;
    for (const auto& [t, value] : m_borderValues) {
        if (t == nullptr || !HasArmyAtWarWith(t, m_nation)) continue;
        bool onlyAir = true;
        for (const auto& handle : t->GetTempUnits()) {
            const auto army = handle.lock();
            if (army && army->GetNumUnits() > 0 && !army->IsAirArmy()) onlyAir = false;
        }
        if (onlyAir) return t;
    }
    return nullptr;
}

// An enemy capital without an army at war with us wins at once. The first guarded one is only
// remembered, and returned if no unguarded one turns up.
C_MANTerritory* CMANFaction::GetNeighborEnemyCapital() const {
    if (!CMANFactionManager::IsCreated()) return nullptr;
    C_MANTerritory* guarded = nullptr;
    for (const auto& [t, value] : m_borderValues) {
        if (t == nullptr || GetFactionStatus(t->GetOwner()) != 3 || !t->IsCapitalTerritory()) continue;
        if (!HasArmyAtWarWith(t, m_nation)) return t;
        if (guarded == nullptr) guarded = t;
    }
    return guarded;
}

// The first capital territory in the list is taken. With none, the first territory becomes the
// headquarters and m_capitalCopy keeps its last value.
void CMANFaction::UpdateCapital() {
    m_capital = nullptr;
    m_headquartersTerritory = nullptr;
    for (C_MANTerritory* t : m_territories) {
        if (!t->IsCapitalTerritory()) continue;
        m_capital = t;
        m_capitalCopy = t;
        AddInfluence(t->GetId(), kCapitalInfluence);
        break;
    }
    if (m_capital == nullptr && !m_territories.empty()) m_headquartersTerritory = m_territories.front();
}

// Spreads the value outwards ring by ring, dividing by 2, 3, 4 and so on, and adds it to what the
// map holds. With 30 the territory gets 30, its neighbours 15, the next rings 5 and 1.25; the
// following 0.25 is below 1 and ends the spread. Negative values spread the same way.
void CMANFaction::AddInfluence(int territoryId, float value) {
    if (std::fabs(value) < 1.0f) return;
    if (territoryId < 1 || territoryId > kTerritoryIds) {
        ZR_LOG(LOG_LEVEL_ERROR, "CMANFaction::AddInfluence", "Territorio fuera de rango: %d", territoryId);
        return;
    }
    if (m_territoryMap.size() < static_cast<std::size_t>(kTerritorySlots)) m_territoryMap.resize(kTerritorySlots, 0.0f);
    std::vector<bool> reached(kTerritoryIds + 1, false);
    std::vector<int> ring{territoryId};
    // Marked when queued, not when written, so a territory reachable by several routes gets the
    // value once, from its nearest ring.
    reached[static_cast<std::size_t>(territoryId)] = true;
    for (int step = 0; !ring.empty(); ++step) {
        for (int id : ring) {
            float& entry = m_territoryMap[static_cast<std::size_t>(id)];
            entry += value;
            // The two limits only widen here; an entry that later moves back does not narrow them.
            m_influenceMin = std::min(m_influenceMin, entry);
            m_influenceMax = std::max(m_influenceMax, entry);
        }
        value /= static_cast<float>(step + 2);
        if (std::fabs(value) < 1.0f) break;
        std::vector<int> next;
        for (int id : ring) {
            const C_MANTerritory* t = TerritoryById(id);
            // An id without a territory has had its value written but passes nothing on.
            if (t == nullptr) continue;
            for (int i = 0; i < t->GetNumNeighbours(); ++i) {
                const int n = t->GetNeighbour(i);
                if (n < 1 || n > kTerritoryIds || reached[static_cast<std::size_t>(n)]) continue;
                reached[static_cast<std::size_t>(n)] = true;
                next.push_back(n);
            }
        }
        ring = std::move(next);
    }
}

float CMANFaction::GetInfluence(int territoryId) const {
    // The map is empty until the first influence is added, so the size test covers that case as
    // well.
    if (territoryId < 1 || territoryId >= static_cast<int>(m_territoryMap.size())) return 0.0f;
    return m_territoryMap[static_cast<std::size_t>(territoryId)];
}

float CMANFaction::GetNormalizedInfluence(int territoryId) const {
    const float range = m_influenceMax - m_influenceMin;
    // Nothing written yet, or every write the same value: no spread to scale by.
    if (!(range > 0.0f)) return 0.0f;
    // With limits 0 and 30, an entry of 15 gives 0.5.
    return (GetInfluence(territoryId) - m_influenceMin) / range;
}
