// The fleet AI of computer factions: a fleet's role from its ships, and what each role does with
// its turn. Destinations are compared by the length of the ship's route there; one breadth-first
// search over the sea from the ship gives every such length at once, with the same rules as the
// path search of a move (sea only, no enemy army on the way, the target itself may hold one).
#include <algorithm>
#include <cstdio>
#include <string>

#include "Manager/CampaignServices.h"
#include "Manager/MANArmy.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANGlobeTerritories.h"
#include "Manager/MANTerritory.h"
#include "Manager/PathManager.h"

namespace {

constexpr int kBuildingPort = 9;
constexpr int kPortAffinity = 25;
constexpr float kPortStrength = 750.0f;
// The carried strength must exceed the defenders' by a fifth: against 500, 700 is enough and 550
// is not.
constexpr float kLandingMargin = 1.2f;

C_MANTerritory* Territory(int id) {
    if (id < 1 || id > CMANGlobeTerritories::kTerritoryCount || !CMANGlobeTerritories::IsCreated()) return nullptr;
    return CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(id);
}

CMANFactionManager* Factions() { return CMANFactionManager::GetInstancePtr(); }

// Text longer than the buffer is cut off by snprintf, not written past its end.
std::string Format(const char* pattern, int a, int b) {
    char text[96];
    std::snprintf(text, sizeof(text), pattern, a, b);
    return text;
}

// The kind is a position in the building list; a list too short to hold it and a null entry both
// mean there is no such building.
bool HasBuilding(const C_MANTerritory& territory, int kind) {
    const auto& buildings = territory.GetBuildings();
    return static_cast<std::size_t>(kind) < buildings.size() && buildings[static_cast<std::size_t>(kind)] != nullptr;
}

bool IsOrdinary(const CMANArmy& army) { return !army.IsVorodan() && !army.IsAirArmy(); }

int CountOrdinaryArmies(const C_MANTerritory& territory) {
    int count = 0;
    for (const auto& weak : territory.GetUnits()) {
        const auto army = weak.lock();
        if (army && IsOrdinary(*army)) ++count;
    }
    return count;
}

// A friendly port with a strong enough army to ship out, and no enemy at its borders.
bool IsLoadingPort(const C_MANTerritory& t, int nation) {
    // The affinity must be above the limit; exactly 25 is refused.
    if (!t.IsCoastal() || t.GetOwner() != nation || t.GetOwnerAffinity() <= kPortAffinity) return false;
    if (!HasBuilding(t, kBuildingPort)) return false;
    for (int i = 0; i < t.GetNumNeighbours(); ++i) {
        const C_MANTerritory* n = Territory(t.GetNeighbour(i));
        // Sea neighbours are passed over, so only hostile land next to the port closes it.
        if (n && !n->IsSeaTerritory() && Factions()->HasFactionStatus3(t.GetOwner(), n->GetOwner())) return false;
    }
    if (CountOrdinaryArmies(t) == 0) return false;
    const std::shared_ptr<CMANArmy> strongest = t.GetStrongestArmy(nation, true);
    // A spy may ship out at any strength; other armies need more than 750.
    return strongest && (strongest->GetPotencial() > kPortStrength || strongest->IsSpy());
}

bool HoldsPeaceOrTruceArmy(const C_MANTerritory& t, int nation) {
    return t.HasArmyInRelationState1(nation) || t.HasArmyInRelationState2(nation);
}

}  // namespace

// The searches and choices of one fleet's turn.
class CFleetAI {
public:
    // Lives for a single Run, so the sea lengths it keeps are never carried into another turn.
    explicit CFleetAI(CMANNavalArmy& ship) : m_ship(ship), m_nation(ship.GetNation()) {}

    void Run();

private:
    // Route lengths from the ship to every territory it can sail to (-1 where it cannot).
    void MeasureSea();
    // CanMoveArmy's answer from the measured lengths.
    int RouteLength(int target) const;
    // The sea neighbour of the listed territories with the shortest route; -1 for none.
    template <class Test>
    int NearestSeaBeside(Test&& test);
    void MoveTo(int target);
    void UnloadOrSail();
    void LoadOrSail();
    void Cruise(bool randomly);

    CMANNavalArmy& m_ship;
    int m_nation;
    // Indexed by territory id and empty until MeasureSea has run, so RouteLength answers -1 before
    // that.
    std::vector<int> m_distance;
    bool m_measured = false;
};

// The search spreads from the ship in order of distance, so the first length written for a
// territory is its shortest and is never changed.
void CFleetAI::MeasureSea() {
    if (m_measured) return;
    // Set before the early return below: a ship outside the valid range leaves all lengths at -1
    // and is not measured again.
    m_measured = true;
    const AI::IPathWorld& world = AI::MANPathManager::GetInstancePtr()->GetWorld();
    const int limit = world.GetTerritoryLimit();
    m_distance.assign(static_cast<std::size_t>(std::max(limit, 0)), -1);
    const int start = m_ship.GetTerritId();
    if (start < 1 || start >= limit) return;
    // Serves as queue and visited list in one. It grows while it is read, hence the index in the
    // loop, as push_back may invalidate iterators.
    std::vector<int> frontier{start};
    m_distance[static_cast<std::size_t>(start)] = 0;
    // A territory holding an enemy is reached (it may be the target) but not sailed through.
    for (std::size_t head = 0; head < frontier.size(); ++head) {
        const int at = frontier[head];
        // The ship's own territory is exempt, so a fleet that shares its place with an enemy can
        // still sail away.
        if (at != start && world.HasEnemyNonSpyArmy(at, m_nation)) continue;
        const int count = world.GetNumNeighbours(at);
        for (int i = 0; i < count; ++i) {
            const int next = world.GetNeighbour(at, i);
            // A length other than -1 means already reached, which also stops the search from
            // running in circles.
            if (next < 1 || next >= limit || m_distance[static_cast<std::size_t>(next)] != -1 || !world.IsSea(next)) continue;
            m_distance[static_cast<std::size_t>(next)] = m_distance[static_cast<std::size_t>(at)] + 1;
            frontier.push_back(next);
        }
    }
}

int CFleetAI::RouteLength(int target) const {
    const C_MANTerritory* territory = Territory(target);
    // Asked here and not during the search, so a full territory can be sailed through but not
    // chosen as a destination.
    if (!territory || territory->AreAllSquaresOccupied()) return -1;
    if (target < 0 || static_cast<std::size_t>(target) >= m_distance.size()) return -1;
    return m_distance[static_cast<std::size_t>(target)];
}

template <class Test>
int CFleetAI::NearestSeaBeside(Test&& test) {
    // The lengths are measured only when a destination is needed, so ships that act on the spot or
    // follow a path skip the search.
    MeasureSea();
    int best = -1;
    int bestLength = -1;
    for (int id = 1; id <= CMANGlobeTerritories::kTerritoryCount; ++id) {
        const C_MANTerritory* t = Territory(id);
        // The test is put to the listed territory, while the result is the sea territory beside
        // it, where the ship can go.
        if (!t || !test(*t)) continue;
        for (int i = 0; i < t->GetNumNeighbours(); ++i) {
            const int sea = t->GetNeighbour(i);
            const C_MANTerritory* s = Territory(sea);
            if (!s || !s->IsSeaTerritory()) continue;
            const int length = RouteLength(sea);
            // Ids are scanned upwards and only a shorter route replaces the best, so among equal
            // lengths the first one found stays.
            if (length != -1 && (best == -1 || length < bestLength)) {
                best = sea;
                bestLength = length;
            }
        }
    }
    return best;
}

void CFleetAI::MoveTo(int target) {
    CampaignServices::AirNaval().AIDebugText(Format("Ship %d moving to territory %d", m_ship.GetIdArmy(), target));
    m_ship.MoveArmy(target, nullptr);
}

// Landing comes first, so a ship under way also lands if a weak enemy coast lies beside it.
// Otherwise it keeps its path, and only a ship without one looks for a new destination.
void CFleetAI::UnloadOrSail() {
    float carried = 0.0f;
    for (const auto& unit : m_ship.GetUnits()) {
        const auto& armies = unit->GetTransportedArmies();
        if (armies.empty()) continue;
        // Only the first army aboard each ship is counted.
        if (const auto first = armies.front().lock()) carried += first->GetPotencial();
    }
    // Shared by the check of the ship's neighbours and by the wider search below, so the ship
    // sails towards a coast that would pass for landing at the present strengths.
    const auto weakHere = [&](C_MANTerritory& t) {
        return !t.IsSeaTerritory() && Factions()->HasFactionStatus3(m_nation, t.GetOwner()) &&
               carried > kLandingMargin * t.GetArmiesPotencial(false);
    };
    std::vector<int> targets;
    if (const C_MANTerritory* here = m_ship.GetTerritory()) {
        for (int i = 0; i < here->GetNumNeighbours(); ++i) {
            C_MANTerritory* n = Territory(here->GetNeighbour(i));
            if (n && weakHere(*n)) targets.push_back(n->GetId());
        }
    }
    if (!targets.empty()) {
        // The list is not empty here, so size() - 1 cannot wrap round to a huge number.
        const auto pick = m_ship.m_randomizer.GetRandomInt(0, static_cast<std::uint32_t>(targets.size() - 1));
        const int target = targets[pick];
        CampaignServices::AirNaval().AIDebugText(
            Format("Ship %d extracting armies to territory %d", m_ship.GetIdArmy(), target));
        m_ship.DisembarkArmies(target);
        m_ship.StopMove();
        return;
    }
    if (m_ship.HavePath()) return;
    const int target = NearestSeaBeside([&](const C_MANTerritory& t) {
        // The search hands out const references while weakHere takes a plain one; the cast bridges
        // the two.
        return t.IsCoastal() && weakHere(const_cast<C_MANTerritory&>(t));
    });
    if (target != -1) MoveTo(target);
}

// Mirrors UnloadOrSail: load from a port beside the ship, else follow the current path, else sail
// to the nearest sea next to a loading port.
void CFleetAI::LoadOrSail() {
    C_MANTerritory* port = nullptr;
    int most = 0;
    if (const C_MANTerritory* here = m_ship.GetTerritory()) {
        for (int i = 0; i < here->GetNumNeighbours(); ++i) {
            C_MANTerritory* n = Territory(here->GetNeighbour(i));
            if (!n || !IsLoadingPort(*n, m_nation)) continue;
            const int count = CountOrdinaryArmies(*n);
            // A loading port has at least one ordinary army, so any of them beats the starting 0.
            // On a tie the port listed first stays.
            if (count > most) {
                most = count;
                port = n;
            }
        }
    }
    if (port) {
        CampaignServices::AirNaval().AIDebugText(
            Format("Ship %d loading armies from territory %d", m_ship.GetIdArmy(), port->GetId()));
        // One army is taken aboard per call, the same one IsLoadingPort judged the port by.
        if (const std::shared_ptr<CMANArmy> army = port->GetStrongestArmy(m_nation, true)) m_ship.EmbarkArmy(army);
        m_ship.StopMove();
        return;
    }
    if (m_ship.HavePath()) return;
    const int target = NearestSeaBeside([&](const C_MANTerritory& t) { return IsLoadingPort(t, m_nation); });
    if (target != -1) MoveTo(target);
}

// Moves at most one territory: to a random open sea neighbour, or to the one where the nation's
// influence is highest.
void CFleetAI::Cruise(bool randomly) {
    const C_MANTerritory* here = m_ship.GetTerritory();
    if (!here) return;
    std::vector<int> open;
    for (int i = 0; i < here->GetNumNeighbours(); ++i) {
        const C_MANTerritory* n = Territory(here->GetNeighbour(i));
        if (n && n->IsSeaTerritory() && !HoldsPeaceOrTruceArmy(*n, m_nation)) open.push_back(n->GetId());
    }
    // Staying put is the fallback. MoveTo is called in that case too, with the ship's own
    // territory as target.
    int target = here->GetId();
    if (randomly) {
        if (!open.empty()) target = open[m_ship.m_randomizer.GetRandomInt(0, static_cast<std::uint32_t>(open.size() - 1))];
    } else {
        const ICampaignAirNaval& service = CampaignServices::AirNaval();
        float best = service.GetInfluence(m_nation, target);
        for (const int id : open) {
            const float value = service.GetInfluence(m_nation, id);
            // Equal values replace the best, so the ship moves on where influence is level: with 5
            // here and 5 at two neighbours it goes to the second one.
            if (value >= best) {
                best = value;
                target = id;
            }
        }
    }
    MoveTo(target);
}

// The task is worked out anew from the ships at each call, so whatever m_taskState held before is
// overwritten, and losses or merges change the behaviour at the next run.
void CFleetAI::Run() {
    MANFleetCounts counts;
    counts.Add(m_ship);
    switch (counts.GetRole()) {
        case EMANFleetRole::Transport:
            m_ship.m_taskState = m_ship.IsTransportingArmies() ? CMANNavalArmy::TASK_LOADED_TRANSPORT
                                                                 : CMANNavalArmy::TASK_EMPTY_TRANSPORT;
            break;
        case EMANFleetRole::BattleFleet:
            m_ship.m_taskState = CMANNavalArmy::TASK_BATTLE_FLEET;
            break;
        case EMANFleetRole::Submarines:
        case EMANFleetRole::CarrierGroup:
            m_ship.m_taskState = CMANNavalArmy::TASK_CRUISE;
            break;
        // Covers fleets of destroyers only and mixed ones, which do nothing in the second switch.
        default:
            m_ship.m_taskState = CMANNavalArmy::TASK_IDLE;
            break;
    }
    switch (m_ship.m_taskState) {
        case CMANNavalArmy::TASK_LOADED_TRANSPORT:
            UnloadOrSail();
            break;
        case CMANNavalArmy::TASK_EMPTY_TRANSPORT:
            LoadOrSail();
            break;
        case CMANNavalArmy::TASK_BATTLE_FLEET:
            Cruise(false);
            break;
        case CMANNavalArmy::TASK_CRUISE:
            Cruise(true);
            break;
        default:
            break;
    }
}

// Adds to the counts without clearing them, which lets CanMergeFleets sum two fleets. Units of
// other types are left out.
void MANFleetCounts::Add(const CMANArmy& army) {
    for (const auto& unit : army.GetUnits()) {
        switch (unit->GetUnitType()) {
            case MAN_TYPE_BATTLESHIP: ++battleships; break;
            case MAN_TYPE_CRUISER: ++cruisers; break;
            case MAN_TYPE_AIRCRAFT_CARRIER: ++carriers; break;
            case MAN_TYPE_DESTROYER: ++destroyers; break;
            case MAN_TYPE_SUBMARINE: ++submarines; break;
            case MAN_TYPE_TROOPSHIP: ++troopships; break;
            default: break;
        }
    }
}

// The conditions exclude one another, so their order does not matter. One troopship with 4
// destroyers is a transport and with 5 is mixed; two battleships with 2 destroyers are a battle
// fleet and with 3 are mixed.
EMANFleetRole MANFleetCounts::GetRole() const {
    const int b = battleships, c = cruisers, a = carriers, d = destroyers, u = submarines, t = troopships;
    if (t == 1 && a == 0 && b <= 1 && c <= 1 && u == 0 && d <= 4) return EMANFleetRole::Transport;
    if (t == 0 && a == 0 && u == 0 && b + c >= 1 && b <= 4 && c <= 4 && d <= 2) return EMANFleetRole::BattleFleet;
    if (t == 0 && a == 0 && u >= 1 && u <= 6 && b == 0 && c == 0 && d == 0) return EMANFleetRole::Submarines;
    if (t == 0 && a >= 1 && a <= 2 && b <= 1 && c <= 1 && u == 0 && d <= 4) return EMANFleetRole::CarrierGroup;
    // No limit on destroyers here, and a fleet with no counted ships also ends up in this role.
    if (t == 0 && a == 0 && u == 0 && b == 0 && c == 0) return EMANFleetRole::DestroyersOnly;
    return EMANFleetRole::Mixed;
}

void CMANNavalArmy::RunAutomaticTask() {
    CFleetAI(*this).Run();
}

// The limits apply to the joint fleet: submarines 3 and 3 may merge, 4 and 3 may not as 7 exceeds
// 6, and two transports may not since the role allows one troopship.
bool CMANNavalArmy::CanMergeFleets(const CMANArmy& a, const CMANArmy& b) {
    MANFleetCounts counts;
    counts.Add(a);
    counts.Add(b);
    return counts.GetRole() != EMANFleetRole::Mixed;
}
