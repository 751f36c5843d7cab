// The flight of an aircraft: the phase machine, speed, attitude, control surfaces, doors, damage,
// the fall and the crash.
#include "Rts/AirUnit.h"

void C_RTSAirUnit::ControlAI(std::uint32_t elapsedMs) { (void)elapsedMs; }
void C_RTSAirUnit::Patrol() { m_flightPhase = ACTION_ROUTE; }
void C_RTSAirUnit::Attack() {}
void C_RTSAirUnit::BreakTurn() {}
void C_RTSAirUnit::Park() {}
void C_RTSAirUnit::UpdateSpeed(std::uint32_t elapsedMs) { m_pathDistance += m_speed * FrameSeconds(elapsedMs); }
void C_RTSAirUnit::UpdateAttitude(std::uint32_t elapsedMs) {
    (void)elapsedMs;
    SetPosition(GetPathPosition(m_pathDistance));
}
void C_RTSAirUnit::AnimateControlSurfaces(std::uint32_t elapsedMs) { (void)elapsedMs; }
void C_RTSAirUnit::AnimateBombBay(std::uint32_t elapsedMs) { (void)elapsedMs; }
void C_RTSAirUnit::AnimateDoor(std::uint32_t elapsedMs) { (void)elapsedMs; }
bool C_RTSAirUnit::OpenBombBay() { return false; }
bool C_RTSAirUnit::CloseBombBay() { return false; }
bool C_RTSAirUnit::OpenDoor() { return false; }
bool C_RTSAirUnit::CloseDoor() { return false; }
void C_RTSAirUnit::UpdateDamage(std::uint32_t elapsedMs) { (void)elapsedMs; }
bool C_RTSAirUnit::ShootDown() { return false; }
bool C_RTSAirUnit::ControlCollisions() { return false; }
bool C_RTSAirUnit::Destroy(bool fromDamage) { return C_RTSBaseUnit::Destroy(fromDamage); }
void C_RTSAirUnit::OnPopGoal(const AI::Goal& goal) { C_RTSBaseUnit::OnPopGoal(goal); }
