// Naval armies: what ships carry, where carried armies land, the sea move and the battle
// presentation.
#include "Manager/MANArmy.h"
#include "Manager/MANArmyManager.h"

CMANNavalArmy::CMANNavalArmy(int id, int territId, TGlobeData* globeData, int nation, int unitCount,
                             const int* unitIds, const float* experiences)
    : CMANArmy(id, territId, globeData, nation, unitCount, unitIds, experiences),
      m_randomizer(0x5eaf1ee7u, static_cast<std::uint32_t>(id), static_cast<std::uint32_t>(nation)) {}
CMANNavalArmy::~CMANNavalArmy() = default;
void CMANNavalArmy::OnArmyEmbarked(const std::weak_ptr<CMANArmy>&) {}
bool CMANNavalArmy::CanMoveInto(const C_MANTerritory*) const { return false; }
bool CMANNavalArmy::ProcessAutomaticUnitMovement() { return CMANArmy::ProcessAutomaticUnitMovement(); }
void CMANNavalArmy::UpdateLandNeighbours(const C_MANTerritory* territory) { CMANArmy::UpdateLandNeighbours(territory); }
bool CMANNavalArmy::CanContinuePath() const { return CMANArmy::CanContinuePath(); }
void CMANNavalArmy::PlaceLeaderTilted(const vector3<float>&, const _TQUATERNION&) {}
void CMANNavalArmy::StartPresentation() {}
bool CMANNavalArmy::UpdatePresentation() { return true; }
void CMANNavalArmy::FireCannons() {}
void CMANNavalArmy::UpdateSinking() {}
void CMANNavalArmy::StartApproach(int) {}
float CMANNavalArmy::GetSailedDistance(int, std::uint32_t, int, bool) { return 0.0f; }
void CMANNavalArmy::BuildRoute() {}
vector3<float> CMANNavalArmy::DropOntoGlobe(const vector3<float>& point) const { return point; }
void CMANSeaRoute::Clear() { m_lengths.clear(); }
void CMANSeaRoute::Build(const vector3<float>&, const vector3<float>&, const vector3<float>&, const vector3<float>&) {}
vector3<float> CMANSeaRoute::GetPoint(float) const { return {}; }
vector3<float> CMANSeaRoute::Evaluate(float) const { return {}; }
bool CMANArmyManager::OnNetUnloadArmy(std::uint32_t, int, int, int) { return false; }
