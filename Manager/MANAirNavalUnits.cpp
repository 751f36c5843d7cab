// Aircraft, bomb and ship units: model sizing and placement, and what each carries.
#include "Manager/MANUnit.h"

void CMANAirUnit::SettleOnSurface() { CMANBaseUnit::SettleOnSurface(); }
bool CMANAirUnit::CanTransport(const std::weak_ptr<CMANArmy>& army) const { return CMANBaseUnit::CanTransport(army); }
int CMANAirUnit::GetMoveRange() const { return 2; }
void CMANAirUnit::LoadModel() { CMANBaseUnit::LoadModel(); }
float CMANAirUnit::GetSizeFactor(int, int) { return 1.0f; }
bool CMANBombUnit::CanTransport(const std::weak_ptr<CMANArmy>&) const { return false; }
void CMANBombUnit::LoadModel() { CMANBaseUnit::LoadModel(); }
float CMANBombUnit::GetSizeFactor(int) { return 1.0f; }
void CMANNavalUnit::SettleOnSurface() { CMANBaseUnit::SettleOnSurface(); }
bool CMANNavalUnit::CanTransport(const std::weak_ptr<CMANArmy>& army) const { return CMANBaseUnit::CanTransport(army); }
void CMANNavalUnit::LoadModel() { CMANBaseUnit::LoadModel(); }
void CMANNavalUnit::PlaceOnGlobeTilted(const vector3<float>& point, float heading, const _TQUATERNION&) {
    PlaceOnGlobe(point, heading, true);
}
vector3<float> CMANNavalUnit::GetCannonPoint0() const { return GetPosition(); }
vector3<float> CMANNavalUnit::GetCannonPoint1() const { return GetPosition(); }
