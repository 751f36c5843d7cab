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
    return lo + static_cast<int>(GetRandomizer().GetRandomInt(0, static_cast<std::uint32_t>(hi - lo)));
}

bool C_RTSInfantryUnit::IsNetworkClient() const { return IsClient(); }

bool C_RTSInfantryUnit::SendPostureToNetwork(int posture) {
    (void)posture;
    return false;
}

int C_RTSInfantryUnit::GetCurrentAction() const { return interaction.kind; }
void C_RTSInfantryUnit::CancelCurrentAction() { FinishInteraction(); }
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
float C_RTSInfantryUnit::GetDesiredHeading() const { return wantedHeading; }
bool C_RTSInfantryUnit::InFormation() const { return IsMarchingInFormation(); }
int C_RTSInfantryUnit::GetCurrentGoalType() const { return -1; }
bool C_RTSInfantryUnit::HasAIGoals() const { return HasGoals(); }
void C_RTSInfantryUnit::StepAIModel(bool busy) { (void)busy; }
float C_RTSInfantryUnit::RemainingPathMeasure() const { return path ? GetRemainingPathLength() : 0.0f; }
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
void C_RTSInfantryUnit::FacePoint(const vector3<float>& point) {
    const vector3<float>& p = GetPositionVector();
    float heading = std::atan2(point.x - p.x, point.z - p.z);
    if (heading < 0.0f) heading += 6.28318530717959f;
    wantedHeading = heading;
}
bool C_RTSInfantryUnit::GetWaypointDirection(vector3<float>* direction) const {
    if (!path) return false;
    const vector3<float>& p = GetPositionVector();
    const float dx = nextPoint.x - p.x, dz = nextPoint.z - p.z;
    const float length = std::sqrt(dx * dx + dz * dz);
    if (length < 1e-6f) return false;
    *direction = vector3<float>{dx / length, 0.0f, dz / length};
    return true;
}
float C_RTSInfantryUnit::BaseWeaponMaxRange(int weapon) const { return C_RTSInfantryBase::GetWeaponMaxRange(weapon, nullptr); }
float C_RTSInfantryUnit::BaseWeaponPower(int weapon) const { return C_RTSInfantryBase::GetWeaponPower(weapon); }
int C_RTSInfantryUnit::GetWeaponCount() const { return 0; }
float C_RTSInfantryUnit::GetOpacity() const { return 1.0f; }
