// Air and bomb armies: their reach, where they may land, how they retreat and how they carry
// infantry; the air-naval service and the withdrawal of the player's armies from a battle.
#include "Manager/CampaignServices.h"
#include "Manager/MANArmy.h"
#include "Manager/MANTerritory.h"

namespace {
ICampaignAirNaval g_nullAirNaval;
ICampaignAirNaval* g_airNaval = &g_nullAirNaval;
}  // namespace

ICampaignAirNaval& CampaignServices::AirNaval() { return *g_airNaval; }
void CampaignServices::SetAirNaval(ICampaignAirNaval* service) { g_airNaval = service ? service : &g_nullAirNaval; }

CMANAirArmy::~CMANAirArmy() = default;
bool CMANAirArmy::EmbarkArmy(const std::weak_ptr<CMANArmy>& army, bool) { return CMANArmy::EmbarkArmy(army); }
bool CMANAirArmy::CanMoveInto(const C_MANTerritory* territory) const { return CMANArmy::CanMoveInto(territory); }
bool CMANAirArmy::TryRetreating(bool showAlerts) { return CMANArmy::TryRetreating(showAlerts); }
bool CMANAirArmy::HasLandingAlternative() const { return false; }
void CMANAirArmy::FaceTowards(const vector3<float>& point, bool flag) { CMANArmy::FaceTowards(point, flag); }
void CMANAirArmy::SetModelPosition(const vector3<float>& point, bool flag) { CMANArmy::SetModelPosition(point, flag); }
void CMANAirArmy::RestorePos() { CMANArmy::RestorePos(); }
void CMANAirArmy::UpdateLandNeighbours(const C_MANTerritory* territory) { CMANArmy::UpdateLandNeighbours(territory); }
bool CMANAirArmy::EmbarkArmyInUnit(CMANBaseUnit*, const std::shared_ptr<CMANArmy>&) { return false; }
bool CMANAirArmy::FlyToAirfield() { return false; }

CMANBombArmy::~CMANBombArmy() = default;
void CMANBombArmy::FaceTowards(const vector3<float>& point, bool flag) { CMANArmy::FaceTowards(point, flag); }
void CMANBombArmy::SetModelPosition(const vector3<float>& point, bool flag) { CMANArmy::SetModelPosition(point, flag); }
void CMANBombArmy::RestorePos() { CMANArmy::RestorePos(); }
void CMANBombArmy::UpdateLandNeighbours(const C_MANTerritory* territory) { CMANArmy::UpdateLandNeighbours(territory); }
bool CMANBombArmy::EmbarkArmyInUnit(CMANBaseUnit*, const std::shared_ptr<CMANArmy>&) { return false; }

void C_MANTerritory::RetreatPlayerArmies() {}
bool C_MANTerritory::IsCoastal() const { return false; }
