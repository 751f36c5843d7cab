// What the soldier reads of its unit base, its ground movement, its enemies controller and the
// battle: one place, so the rules read the same way whatever answers them.
#include <cmath>

#include "Config/Config.h"
#include "Rts/InfantryUnit.h"
#include "Rts/ObjectManager.h"

namespace {
const CRTSFrameTicks kNoTicks{};
}  // namespace

int C_RTSInfantryUnit::RandomInt(int lo, int hi) {
    if (hi <= lo) return lo;
    // A per-unit stream until the unit base carries its own generator.
    m_linkRandom = m_linkRandom * 1103515245u + 12345u + static_cast<std::uint32_t>(GetId());
    return lo + static_cast<int>((m_linkRandom >> 8) % static_cast<std::uint32_t>(hi - lo + 1));
}

bool C_RTSInfantryUnit::IsNetworkClient() const {
    const C_Config* config = C_Config::GetInstancePtr();
    return config->NETCONNECT && !config->NETHOST;
}

bool C_RTSInfantryUnit::SendPostureToNetwork(int posture) {
    (void)posture;
    return false;
}

float C_RTSInfantryUnit::GetCurrentSpeed() const { return IsMoving() ? GetSpeed() : 0.0f; }
int C_RTSInfantryUnit::GetCurrentAction() const { return -1; }
void C_RTSInfantryUnit::CancelCurrentAction() {}
int C_RTSInfantryUnit::GetPatientPosture() const { return -1; }
bool C_RTSInfantryUnit::GetLastHitPoint(vector3<float>* point) const {
    if (!m_linkHit) return false;
    *point = m_linkHitPoint;
    return true;
}
void C_RTSInfantryUnit::PlayUnitSound(int id) { (void)id; }
bool C_RTSInfantryUnit::CanShootAnyTarget() const { return false; }
bool C_RTSInfantryUnit::AnyWeaponHasTarget() const { return false; }
bool C_RTSInfantryUnit::HasWeaponTarget(int weapon) const {
    (void)weapon;
    return false;
}
bool C_RTSInfantryUnit::FirstTargetIsGrenade() const { return false; }
float C_RTSInfantryUnit::GetDesiredHeading() const { return GetHeading(); }
bool C_RTSInfantryUnit::InFormation() const { return false; }
int C_RTSInfantryUnit::GetCurrentGoalType() const { return -1; }
bool C_RTSInfantryUnit::HasAIGoals() const { return false; }
void C_RTSInfantryUnit::StepAIModel(bool busy) { (void)busy; }
float C_RTSInfantryUnit::RemainingPathMeasure() const { return 0.0f; }
bool C_RTSInfantryUnit::IsNearestEnemyInRange() const { return false; }
bool C_RTSInfantryUnit::WasInCombatWithin(std::uint32_t ms) const {
    (void)ms;
    return false;
}
bool C_RTSInfantryUnit::WasHitByForeignerWithin(std::uint32_t ms) const {
    (void)ms;
    return false;
}
bool C_RTSInfantryUnit::IsSittingForbiddenHere() const { return false; }
const CRTSFrameTicks& C_RTSInfantryUnit::GetFrameTicks() const {
    return RTSObjectManager::IsCreated() ? RTSObjectManager::GetInstancePtr()->GetFrameTicks() : kNoTicks;
}
void C_RTSInfantryUnit::FacePoint(const vector3<float>& point) { (void)point; }
bool C_RTSInfantryUnit::GetWaypointDirection(vector3<float>* direction) const {
    (void)direction;
    return false;
}
int C_RTSInfantryUnit::GetWeaponCount() const { return 0; }
float C_RTSInfantryUnit::BaseWeaponMaxRange(int weapon) const {
    (void)weapon;
    return 0.0f;
}
float C_RTSInfantryUnit::BaseWeaponPower(int weapon) const {
    (void)weapon;
    return 0.0f;
}
