// What the soldier reads of its unit base, its ground movement, its enemies controller and the
// battle: one place, so the rules read the same way whatever answers them.
#include <cmath>

#include "Comun/FixedDataManager.h"
#include "Rts/InfantryUnit.h"
#include "Rts/ObjectManager.h"
#include "Rts/UnitAIModel.h"
#include "Rts/UnitNetwork.h"

namespace {
// Stands in for the battle's ticks when there is no object manager. GetFrameTicks returns a
// reference, so the fallback has to outlive the call.
const CRTSFrameTicks kNoTicks{};
}  // namespace

// Shifts a draw that starts at 0 up by lo: lo 3 and hi 7 ask the randomizer for bounds 0 and 4,
// then add 3. An empty or reversed range must leave first, because a negative hi - lo would turn
// into a huge unsigned bound.
int C_RTSInfantryUnit::RandomInt(int lo, int hi) {
    if (hi <= lo) return lo;
    return lo + static_cast<int>(GetRandomizer().GetRandomInt(0, static_cast<std::uint32_t>(hi - lo)));
}

bool C_RTSInfantryUnit::IsNetworkClient() const { return IsClient(); }

bool C_RTSInfantryUnit::SendPostureToNetwork(int posture) {
    // Outside a network game, or with a negative id, nothing is sent and false leaves the change
    // to the caller.
    if (!RTSUnitNetwork::IsNetworkGame() || GetId() < 0) return false;
    // A client only asks: the change comes back from the server. The server tells the clients and
    // goes on to make it.
    RTSUnitNetwork::Network().SendPosture(GetId(), posture);
    return RTSUnitNetwork::IsClient();
}

int C_RTSInfantryUnit::GetCurrentAction() const { return interaction.kind; }
void C_RTSInfantryUnit::CancelCurrentAction() { FinishInteraction(); }

int C_RTSInfantryUnit::GetPatientPosture() const {
    // The partner is looked up by id on each call, so no pointer to another unit is kept. -1 means
    // there is no living infantry partner to read a posture from.
    const C_RTSTerrainUnit* partner = UnitById(interaction.partner);
    if (!partner || !partner->IsInfantryUnit() || partner->IsDestroyed()) return -1;
    return partner->GetPosture();
}

bool C_RTSInfantryUnit::GetLastHitPoint(vector3<float>* point) const {
    // On false the caller's point is left untouched.
    if (!GetTimeStamps().HasBeenHit()) return false;
    *point = GetTimeStamps().GetLastHitPoint();
    return true;
}

bool C_RTSInfantryUnit::CanShootAnyTarget() const { return GetMEC().CanShootAnyTarget(); }
bool C_RTSInfantryUnit::AnyWeaponHasTarget() const { return GetMEC().HasAnyTargetAssigned(); }
bool C_RTSInfantryUnit::HasWeaponTarget(int weapon) const { return GetMEC().HasTargetAssigned(weapon); }

// The weapon list holds Weapons.xml ids, whose numbering is the table's own: a grenade is known by
// its record's thrown-by-infantry switch, not by a fixed id.
bool C_RTSInfantryUnit::FirstTargetIsGrenade() const {
    // The result is an index into the record's weapon list, not a Weapons.xml id. It is checked
    // against both narmas and the real size of idarma before use.
    const int weapon = GetMEC().GetFirstAssignedWeapon();
    const TF_RTSUnit* record = GetRecord();
    if (!record || weapon < 0 || weapon >= record->narmas || weapon >= static_cast<int>(record->idarma.size()))
        return false;
    return IsThrownWeapon(weapon);
}

float C_RTSInfantryUnit::GetDesiredHeading() const { return wantedHeading; }
bool C_RTSInfantryUnit::InFormation() const { return IsMarchingInFormation(); }
int C_RTSInfantryUnit::GetCurrentGoalType() const {
    return GetAIModel() ? GetAIModel()->GetCurrentGoalType() : AI::Goal::NONE;
}
bool C_RTSInfantryUnit::HasAIGoals() const { return GetAIModel() && GetAIModel()->HasGoals(); }
float C_RTSInfantryUnit::RemainingPathMeasure() const { return path ? GetRemainingPathLength() : 0.0f; }

bool C_RTSInfantryUnit::IsNearestEnemyInRange() const {
    const CRTSMultipleEnemysController::MECenemyInRangeData* nearest = GetMEC().GetNearestEnemyInRange();
    // The comparison is strict: an enemy exactly at the engage range does not count.
    return nearest && nearest->distance < GetEngageRange();
}

bool C_RTSInfantryUnit::WasInCombatWithin(std::uint32_t ms) const { return GetTimeStamps().InCombatWithin(Now(), ms); }

bool C_RTSInfantryUnit::WasHitByForeignerWithin(std::uint32_t ms) const {
    if (!GetTimeStamps().HitWithin(Now(), ms)) return false;
    // A recent hit counts only while its attacker still resolves to a unit, and a hit from the
    // soldier's own nation gives false.
    const C_RTSBaseUnit* attacker = GetTimeStamps().GetLastAttacker().GetUnit();
    return attacker && attacker->GetNation() != GetNation();
}

bool C_RTSInfantryUnit::IsSittingForbiddenHere() const { return false; }

const CRTSFrameTicks& C_RTSInfantryUnit::GetFrameTicks() const {
    return RTSObjectManager::IsCreated() ? RTSObjectManager::GetInstancePtr()->GetFrameTicks() : kNoTicks;
}

// Sets only the wanted heading, in radians from 0 up to a full turn, with 0 along +z and growing
// towards +x. A point straight along -x gives atan2(-1, 0) = -1.571, which becomes 4.712.
void C_RTSInfantryUnit::FacePoint(const vector3<float>& point) {
    const vector3<float>& p = GetPositionVector();
    float heading = std::atan2(point.x - p.x, point.z - p.z);
    if (heading < 0.0f) heading += 6.28318530717959f;
    wantedHeading = heading;
}

// Gives a unit vector on the ground plane towards the next path point: an offset of dx 3, dz 4 has
// length 5 and gives (0.6, 0, 0.8). Without a path, or when already on the point, it returns false
// and writes nothing, which also avoids dividing by zero.
bool C_RTSInfantryUnit::GetWaypointDirection(vector3<float>* direction) const {
    if (!path) return false;
    const vector3<float>& p = GetPositionVector();
    const float dx = nextPoint.x - p.x, dz = nextPoint.z - p.z;
    const float length = std::sqrt(dx * dx + dz * dz);
    if (length < 1e-6f) return false;
    *direction = vector3<float>{dx / length, 0.0f, dz / length};
    return true;
}

// Naming the base class calls its own version directly, even where the soldier overrides it.
float C_RTSInfantryUnit::BaseWeaponMaxRange(int weapon) const { return C_RTSInfantryBase::GetWeaponMaxRange(weapon, nullptr); }
float C_RTSInfantryUnit::BaseWeaponPower(int weapon) const { return C_RTSInfantryBase::GetWeaponPower(weapon); }
