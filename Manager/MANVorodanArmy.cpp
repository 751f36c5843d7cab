// The hero army: it stays on land and, for a computer faction, keeps to the own territory whose
// people like their owner least, away from territories exposed to the enemy.
#include <cstdio>

#include "Manager/CampaignServices.h"
#include "Manager/MANArmy.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANGlobeTerritories.h"
#include "Manager/MANTerritory.h"

namespace {

// Lower scores win in ChooseDestination: an exposed territory of the own nation scores 200 and a
// foreign one 201, so a foreign one is taken only when the best so far is at least 201.
constexpr int kExposedScore = 200;
constexpr int kForeignScore = 201;

C_MANTerritory* TerritoryOf(int id) {
    // Ids run from 1 to kTerritoryCount inclusive; anything else, or a globe not yet created,
    // gives null, which the callers test.
    if (id < 1 || id > CMANGlobeTerritories::kTerritoryCount || !CMANGlobeTerritories::IsCreated()) return nullptr;
    return CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(id);
}

// The entries are weak pointers, so one whose army is gone does not count.
bool HoldsArmy(const C_MANTerritory& territory) {
    for (const auto& weak : territory.GetTempUnits())
        if (!weak.expired()) return true;
    return false;
}

}  // namespace

CMANVorodanArmy::~CMANVorodanArmy() = default;

bool CMANVorodanArmy::CanMoveInto(const C_MANTerritory* territory) const {
    if (territory == nullptr || territory->GetId() == m_territId) return false;
    if (!MayEnterTerritory(territory)) return false;
    if (territory->AreAllSquaresOccupied()) return false;
    return !territory->IsSeaTerritory();
}

// Starts from an empty list, so a null territory leaves none; unlike in CanMoveInto, occupied
// squares play no part.
void CMANVorodanArmy::UpdateLandNeighbours(const C_MANTerritory* territory) {
    m_landNeighbours.clear();
    if (territory == nullptr) return;
    for (int i = 0; i < territory->GetNumNeighbours(); ++i) {
        const int id = territory->GetNeighbour(i);
        const C_MANTerritory* neighbour = TerritoryOf(id);
        if (neighbour && !neighbour->IsSeaTerritory() && MayEnterTerritory(neighbour)) m_landNeighbours.push_back(id);
    }
}

// Null counts as exposed. A neighbouring land territory that holds an army and whose owner passes
// HasFactionStatus3 with this nation settles it at once; otherwise fewer than two neighbours of
// the own nation, sea included, mean exposed.
bool CMANVorodanArmy::IsExposed(const C_MANTerritory* territory) const {
    if (territory == nullptr) return true;
    const CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
    int friendly = 0;
    for (int i = 0; i < territory->GetNumNeighbours(); ++i) {
        const C_MANTerritory* neighbour = TerritoryOf(territory->GetNeighbour(i));
        if (neighbour == nullptr) continue;
        const int owner = neighbour->GetOwner();
        if (!neighbour->IsSeaTerritory() && factions->HasFactionStatus3(owner, m_nation) && HoldsArmy(*neighbour))
            return true;
        if (owner == m_nation) ++friendly;
    }
    return friendly < 2;
}

int CMANVorodanArmy::ChooseDestination() const {
    const C_MANTerritory* here = TerritoryOf(m_territId);
    if (here == nullptr) return m_territId;
    int result = here->GetId();
    int best = here->GetOwnerAffinity();
    // While the network is active the army's own territory comes back, which RunAutomaticTask
    // reads as no move.
    if (CampaignServices::Network().IsActive()) return result;
    if (IsExposed(here)) best = kExposedScore;
    for (int i = 0; i < here->GetNumNeighbours(); ++i) {
        const C_MANTerritory* neighbour = TerritoryOf(here->GetNeighbour(i));
        if (neighbour == nullptr) continue;
        int score = kForeignScore;
        if (neighbour->GetOwner() == m_nation) score = IsExposed(neighbour) ? kExposedScore : neighbour->GetOwnerAffinity();
        // Ties move the army, and later neighbours win them: with 40 here and two enterable,
        // unexposed own neighbours at 40, the second is chosen.
        if (MayEnterTerritory(neighbour) && best >= score) {
            result = neighbour->GetId();
            best = score;
        }
    }
    return result;
}

void CMANVorodanArmy::RunAutomaticTask() {
    const int destination = ChooseDestination();
    if (destination == m_territId) return;
    char line[64];
    std::snprintf(line, sizeof(line), "Vorodan nation %d move to %d", m_nation, destination);
    CampaignServices::Espionage().WriteAIDebug(line);
    MoveArmy(destination, nullptr);
}
