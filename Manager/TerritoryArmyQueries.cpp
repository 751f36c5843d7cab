// What a territory answers about the armies standing in it. m_tempUnits is the list of this
// moment, m_units the copy of the last refresh; every walk skips entries whose army has gone.
#include <cstdio>
#include <memory>

#include "Manager/MANArmy.h"
#include "Manager/MANArmyManager.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANTerritory.h"
#include "Platform/Win32/Win32.h"
#include "Services/Log.h"

namespace {

using ArmyList = std::vector<std::weak_ptr<CMANArmy>>;


bool HoldsUnitType(const CMANArmy& army, int unitType) {
    for (const auto& unit : army.GetUnits())
        if (unit->GetUnitType() == unitType) return true;
    return false;
}

// Sums the potentials over the list, removing each dead entry with a log line (the entries behind
// it move up one place) and going on with the entry that took its place.
template <class Counts>
float SumPotentials(ArmyList& list, int territoryId, const char* function, Counts counts) {
    // The counts predicate sees living armies only, so it needs no null check. The list is passed
    // by reference because it is cleaned up on the way, which is why the functions using this are
    // not const.
    float sum = 0.0f;
    for (std::size_t i = 0; i < list.size();) {
        const std::shared_ptr<CMANArmy> army = list[i].lock();
        if (!army) {
            // The index is not advanced after an erase, since the next entry now has the same
            // index. Erasing keeps the id order of the rest.
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            ZR_LOG(LOG_LEVEL_NORMAL, function, "Hay una unidad zombie en el territorio %d !!!", territoryId);
            char text[96];
            std::snprintf(text, sizeof text, "Hay una unidad zombie en el territorio %d !!!\n", territoryId);
            OutputDebugStringA(text);
            continue;
        }
        if (counts(*army)) sum += army->GetPotencial(0);
        ++i;
    }
    return sum;
}

}  // namespace

// Adds up the armies of every nation as of the last refresh; spies join in only on request.
float C_MANTerritory::GetArmiesPotencial(bool withSpies) {
    return SumPotentials(m_units, GetId(), "C_MANTerritory::GetArmiesPotencial",
                         [withSpies](const CMANArmy& army) { return withSpies || !army.IsSpy(); });
}

float C_MANTerritory::GetUserArmiesPotencial() {
    const int player = CMANFactionManager::GetInstancePtr()->GetPlayerFactionIndex();
    return SumPotentials(m_units, GetId(), "C_MANTerritory::GetUserArmiesPotencial",
                         [player](const CMANArmy& army) { return army.GetNation() == player; });
}

// Covers the owner's armies without spies, as of the last refresh. The outputs are reset first, so
// with no such army all three are zero and whatever the caller passed in is lost.
void C_MANTerritory::GetOwnerArmiesStats(int& count, float& potential, int& level) const {
    count = 0;
    potential = 0.0f;
    level = 0;
    int levelSum = 0;
    for (const auto& entry : m_units) {
        const auto army = entry.lock();
        if (!army || army->GetNation() != m_owner || army->IsSpy()) continue;
        ++count;
        potential += army->GetPotencial(0);
        levelSum += army->GetAverageLevel();
    }
    // Integer division drops the fraction: levels 3, 4 and 4 sum to 11 and give 3. The test avoids
    // dividing by zero.
    if (count > 0) level = levelSum / count;
}

float C_MANTerritory::GetOwnerArmiesPower() const {
    int count = 0;
    float potential = 0.0f;
    int level = 0;
    GetOwnerArmiesStats(count, potential, level);
    return potential;
}

// A spy of the nation itself is enough. With withFriends set, so is a spy of any nation that
// stands in status 0 with it.
bool C_MANTerritory::HasSpyOfNation(int nation, bool withFriends) const {
    const CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
    for (const auto& entry : m_units) {
        const auto army = entry.lock();
        if (!army || !army->IsSpy()) continue;
        if (army->GetNation() == nation) return true;
        if (withFriends && factions->HasFactionStatus0(nation, army->GetNation())) return true;
    }
    return false;
}

// Returns the sum of levels and not the average, so a caller that divides must handle a count of
// zero.
void C_MANTerritory::CountSpies(int& count, int& levelSum, bool counterEspionageOnly) const {
    count = 0;
    levelSum = 0;
    for (const auto& entry : m_units) {
        const auto army = entry.lock();
        if (!army || !army->IsSpy()) continue;
        // With the flag set, only spies whose current order is 14 are counted.
        if (counterEspionageOnly && army->GetOrder() != 14) continue;
        ++count;
        levelSum += army->GetAverageLevel();
    }
}

// Gives the first match in list order, or null. The shared pointer keeps the army alive while the
// caller uses it.
std::shared_ptr<CMANArmy> C_MANTerritory::GetVorodanArmy() const {
    for (const auto& entry : m_units) {
        auto army = entry.lock();
        if (army && army->IsVorodan()) return army;
    }
    return nullptr;
}

// Makes the spies standing here let go of a unit, so that they don't keep it as their target.
void C_MANTerritory::ClearSpyTargets(CMANBaseUnit* unit) {
    for (const auto& entry : m_units) {
        const auto army = entry.lock();
        // The cast gives null both for an entry whose army has gone and for an army that is no
        // spy, so this one test covers both.
        if (auto* spy = dynamic_cast<CMANSpyArmy*>(army.get())) spy->ForgetTargetUnit(unit);
    }
}

// Unlike many queries here it has no filter by kind: spies and air armies count too.
bool C_MANTerritory::HasArmyInRelationState1(int nation) const {
    const CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
    for (const auto& entry : m_units) {
        const auto army = entry.lock();
        if (army && factions->HasFactionStatus1(nation, army->GetNation())) return true;
    }
    return false;
}

bool C_MANTerritory::HasArmyInRelationState2(int nation) const {
    const CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
    for (const auto& entry : m_units) {
        const auto army = entry.lock();
        if (army && factions->HasFactionStatus2(nation, army->GetNation())) return true;
    }
    return false;
}

// Everything that doesn't fly counts, so fleets and spies are included. A nation without a faction
// has no enemies here.
bool C_MANTerritory::HasEnemyLandArmy(int nation) const {
    const CMANFaction* faction = CMANFactionManager::GetInstancePtr()->GetFaction(nation);
    if (!faction) return false;
    for (const auto& entry : m_units) {
        const auto army = entry.lock();
        if (army && !army->IsAirArmy() && faction->IsFactionStatus3With(army->GetNation())) return true;
    }
    return false;
}

// Looks at single units and not at the kind of army. Submarines are passed over, so an enemy fleet
// made up only of them gives false; CanAirArmyAttack relies on this at sea.
bool C_MANTerritory::HasEnemyNavalUnits(int nation) const {
    const CMANFaction* faction = CMANFactionManager::GetInstancePtr()->GetFaction(nation);
    if (!faction) return false;
    for (const auto& entry : m_units) {
        const auto army = entry.lock();
        if (!army || !faction->IsFactionStatus3With(army->GetNation())) continue;
        for (const auto& unit : army->GetUnits())
            if (unit->GetUnitClass() == CMANBaseUnit::kUnitClassNaval &&
                unit->GetUnitType() != CMANBaseUnit::kUnitTypeSubmarine)
                return true;
    }
    return false;
}

// Reads the live list and clears dead entries on the way, up to the point where it finds an
// answer.
bool C_MANTerritory::HasArmyOfNation(int nation) {
    for (std::size_t i = 0; i < m_tempUnits.size();) {
        const auto army = m_tempUnits[i].lock();
        if (!army) {
            // The last entry fills the place, which is examined again.
            m_tempUnits[i] = m_tempUnits.back();
            // This is cheap but does not keep the order by id: A, dead, C, D becomes A, D, C. The
            // next AddArmy or RestoreArmy that lists an army here sorts the list again.
            m_tempUnits.pop_back();
            continue;
        }
        if (army->GetNation() == nation && !army->IsSpy()) return true;
        ++i;
    }
    return false;
}

// Counts the units of all armies as of the last refresh, whatever their nation and with spies
// included.
int C_MANTerritory::GetNumUnits() const {
    int count = 0;
    for (const auto& entry : m_units)
        if (const auto army = entry.lock()) count += army->GetNumUnits();
    return count;
}

bool C_MANTerritory::HasArmy(const std::shared_ptr<CMANArmy>& army) const {
    // Needed because a dead entry locks to null and would compare equal to a null army.
    if (!army) return false;
    for (const auto& entry : m_tempUnits)
        if (entry.lock() == army) return true;
    return false;
}

std::shared_ptr<CMANArmy> C_MANTerritory::GetStrongestArmy(int nation, bool noAir) const {
    std::shared_ptr<CMANArmy> best;
    float bestPotential = 0.0f;
    for (const auto& entry : m_units) {
        auto army = entry.lock();
        if (!army || army->GetNation() != nation || (noAir && army->IsAirArmy())) continue;
        const float potential = army->GetPotencial(0);
        // The comparison is strict, so an army of zero potential is never chosen, and of two equal
        // ones the earlier in the list wins.
        if (potential > bestPotential) {
            bestPotential = potential;
            best = std::move(army);
        }
    }
    // The check is made on the winner and not during the walk: if the strongest is Vorodan, the
    // answer is null and not the runner-up.
    if (best && best->IsVorodan()) return nullptr;
    return best;
}

// The air and naval flags must both match exactly, so passing false for both asks for land armies.
// Spies, Vorodan and bomb armies are left out, as are empty and unplaced ones. The result is a raw
// pointer that doesn't keep the army alive, so it should be used at once and not stored.
CMANArmy* C_MANTerritory::FindStrongestArmy(int nation, bool air, bool naval, bool needRoom) const {
    CMANArmy* best = nullptr;
    float bestPotential = 0.0f;
    for (const auto& entry : m_units) {
        const auto army = entry.lock();
        if (!army || !army->IsPlaced() || army->GetNumUnits() < 1 || army->GetNation() != nation) continue;
        if (needRoom && !army->HasRoomForUnit()) continue;
        if (army->IsSpy() || army->IsVorodan() || army->IsBombArmy()) continue;
        if (army->IsAirArmy() != air || army->IsNavalArmy() != naval) continue;
        const float potential = army->GetPotencial(0);
        // Equal strength goes to the higher army id.
        if (potential > bestPotential ||
            (potential == bestPotential && best && best->GetIdArmy() < army->GetIdArmy())) {
            bestPotential = potential;
            best = army.get();
        }
    }
    // An army with no strength doesn't count as found, so callers get null just as they would with
    // no match.
    return bestPotential == 0.0f ? nullptr : best;
}

// Works out from the live list who would hold the land, with the same filters as
// UpdateArmyPresence but without changing anything. -1 means nobody, and is also the answer for
// any sea territory.
int C_MANTerritory::GetOccupyingNation() const {
    if (IsSeaTerritory() || m_tempUnits.empty()) return -1;
    int candidate = -1;
    float bestPotential = 0.0f;
    bool landFound = false;
    for (const auto& entry : m_tempUnits) {
        const auto army = entry.lock();
        if (!army || army->IsSpy() || army->IsVorodan() || army->GetNumUnits() == 0 || !army->IsPlaced()) continue;
        if (army->IsFriendlyInTerritory(this) || army->GetNoLandingFlag()) continue;
        if (army->IsAirArmy()) {
            // An air army overrides whatever was found before it.
            candidate = army->GetNation();
            bestPotential = army->GetPotencial(0);
            continue;
        }
        landFound = true;
        if (candidate == -1) candidate = army->GetNation();
        const float potential = army->GetPotencial(0);
        if (potential > bestPotential) {
            candidate = army->GetNation();
            bestPotential = potential;
        }
    }
    // Aircraft may name the candidate, but without a hostile land army there is no occupation.
    // UpdateArmyPresence differs here, as it lets aircraft alone take land that has no friendly
    // army.
    return landFound ? candidate : -1;
}

// Carriers count only at sea, and only the nation's own. The whole army is searched, so one
// carrier in a mixed fleet is enough.
bool C_MANTerritory::HasAircraftCarrier(int nation) const {
    if (!IsSeaTerritory()) return false;
    for (const auto& entry : m_units) {
        const auto army = entry.lock();
        if (army && army->GetNation() == nation && HoldsUnitType(*army, CMANBaseUnit::kUnitTypeAircraftCarrier))
            return true;
    }
    return false;
}

bool C_MANTerritory::HasTroopship(int nation) const {
    if (!IsSeaTerritory()) return false;
    for (const auto& entry : m_units) {
        const auto army = entry.lock();
        if (army && army->GetNation() == nation && HoldsUnitType(*army, CMANBaseUnit::kUnitTypeTroopship))
            return true;
    }
    return false;
}

// The airfield part doesn't look at the nation, so the right of passage has to be checked
// separately, as MoveUnitsToAirfieldOrDestroy does.
bool C_MANTerritory::CanLandAirUnits(int nation) const { return HasAirfield() || HasAircraftCarrier(nation); }

// Each line rules out one obstacle: own or status 0 land, a treaty with the owner, an army that
// doesn't fly or has a negative range, and, on request, another non-air army of the same nation
// here. A remaining range of exactly 0 still allows the attack.
bool C_MANTerritory::CanAirArmyAttack(CMANArmy* army, bool exclusive) const {
    if (!army) return false;
    const int nation = army->GetNation();
    const CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
    if (m_owner == nation || factions->HasFactionStatus0(m_owner, nation)) return false;
    if (factions->CheckTreatyWith(nation, m_owner)) return false;
    if (!army->IsAirArmy() || army->GetRemainingRange() < 0.0f) return false;
    if (exclusive && HasOtherLandArmy(army, false)) return false;
    // At sea there must be something to hit, which means at least one enemy naval unit other than
    // a submarine.
    if (IsSeaTerritory() && !HasEnemyNavalUnits(nation)) return false;
    return true;
}

// Looks for a second army of the same nation that is neither air nor spy, so fleets count as well.
// It reads the live list and therefore also sees armies that have just arrived.
bool C_MANTerritory::HasOtherLandArmy(CMANArmy* army, bool onlyUnflagged) const {
    if (!army) return false;
    for (const auto& entry : m_tempUnits) {
        const auto other = entry.lock();
        if (!other || other.get() == army || other->GetNation() != army->GetNation()) continue;
        if (other->IsAirArmy() || other->IsSpy()) continue;
        if (onlyUnflagged && other->GetNoLandingFlag()) continue;
        return true;
    }
    return false;
}

// Only an air army in friendly territory is deleted; null and all others are ignored.
void C_MANTerritory::DeleteGroundedAirArmy(CMANArmy* army) {
    if (army && army->IsAirArmy() && army->IsFriendlyInTerritory(this))
        CMANArmyManager::GetInstancePtr()->DeleteArmy(army);
}

// Reaches all armies of the nation known at the last refresh, spies included. Later arrivals get
// nothing.
void C_MANTerritory::ApplyMoraleToArmies(float amount, int nation) {
    for (const auto& entry : m_units) {
        const auto army = entry.lock();
        if (army && army->GetNation() == nation) army->AddMorale(amount);
    }
}

namespace {

// A null army matches the first dead entry.
bool RemoveFirst(ArmyList& list, const std::shared_ptr<CMANArmy>& army) {
    // Stops at the first match, because erase invalidates the iterator. AddArmy keeps an army from
    // being listed twice, so one removal is enough.
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->lock() == army) {
            list.erase(it);
            return true;
        }
    }
    return false;
}

}  // namespace

// Takes the army off the live list only. Its square and its territory ids stay as they are, and
// m_units still holds it until the next refresh, from where RestoreTempUnits would bring it back.
bool C_MANTerritory::RemoveArmy(const std::shared_ptr<CMANArmy>& army) { return RemoveFirst(m_tempUnits, army); }

// The counterpart for the refreshed list. An army that must vanish from both lists needs both
// calls, since a later RebuildArmyIndex copies it back from the live list.
bool C_MANTerritory::RemoveArmyFromIndex(const std::shared_ptr<CMANArmy>& army) { return RemoveFirst(m_units, army); }
