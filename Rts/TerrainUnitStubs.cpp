// What ground units read of parts that are still on their way; each body is the least answer
// and goes when its owner fills it in.
#include <cmath>

#include "Rts/ObjectManager.h"
#include "Rts/TerrainUnit.h"
#include "Services/GameTimer.h"

// spine:
bool C_RTSTerrainUnit::HasAIModel() const { return false; }
// The goal queries answer together: no goals here, so IsTopGoalMovement, GetTopGoal and
// HasImmediateTopGoal are false too. Fill them in as one set, or a unit could report goals and yet
// have no top goal to read.
bool C_RTSTerrainUnit::HasGoals() const { return false; }
bool C_RTSTerrainUnit::IsTopGoalMovement() const { return false; }
bool C_RTSTerrainUnit::IsAutonomousModel() const { return false; }
// On false none of the four outputs is written, so a caller must test the result before reading
// them or set its variables beforehand.
bool C_RTSTerrainUnit::GetTopGoal(vector3<float>* point, int* objectId, float* number, bool* fromOrder) const { (void)point, (void)objectId, (void)number, (void)fromOrder; return false; }
void C_RTSTerrainUnit::StampInteraction(int kind, C_RTSTerrainUnit* partner, std::uint32_t now) { (void)kind, (void)partner, (void)now; }
void C_RTSTerrainUnit::PostMovementEvent(int type, bool flag) { (void)type, (void)flag; }
void C_RTSTerrainUnit::PostPointEvent(int type, const vector3<float>& point) { (void)type, (void)point; }
// Neither pointer is followed, so a null receiver or source passes through without effect, as in
// the other Post bodies here.
void C_RTSTerrainUnit::PostUnitEvent(C_RTSTerrainUnit* to, int type, C_RTSBaseUnit* source) { (void)to, (void)type, (void)source; }
void C_RTSTerrainUnit::PostNumberEvent(C_RTSTerrainUnit* to, int type, float number) { (void)to, (void)type, (void)number; }
void C_RTSTerrainUnit::PostObjectEvent(int type, C_RTSBaseUnit* object) { (void)type, (void)object; }
void C_RTSTerrainUnit::PostAlertEvent(C_RTSTerrainUnit* to, int type, const vector3<float>& point, int weapon) { (void)to, (void)type, (void)point, (void)weapon; }
void C_RTSTerrainUnit::SendGiveWayOrder(C_RTSTerrainUnit* blocker, const vector3<float>& target) { (void)blocker, (void)target; }
float C_RTSTerrainUnit::GetVisionRangeValue() const { return 0.0f; }
float C_RTSTerrainUnit::GetEngageRangeValue() const { return 0.0f; }
// Hands out the unit's own moveRandom by reference, so each draw a caller makes advances the
// unit's state. A copy would repeat the same numbers.
CRandomizer& C_RTSTerrainUnit::GetRandomizer() { return moveRandom; }
float C_RTSTerrainUnit::BaseWeaponPower(int weapon) const { (void)weapon; return 0.0f; }
float C_RTSTerrainUnit::BaseWeaponRange(int weapon, const CRTSBaseObject* target) const { (void)weapon, (void)target; return 0.0f; }

// mec:
bool C_RTSTerrainUnit::GetWeaponEnemyHeight(int weapon, float* y) const { (void)weapon, (void)y; return false; }
// Returns false with enemy and escape as the caller left them, not cleared to null or zero.
bool C_RTSTerrainUnit::GetNearestEnemyAndEscape(C_RTSBaseUnit** enemy, vector3<float>* escape) const { (void)enemy, (void)escape; return false; }
C_RTSBaseUnit* C_RTSTerrainUnit::GetApproachEnemy(int* weapon) const { (void)weapon; return nullptr; }
// The target is dropped, not stored: GetWeaponTargetPoint and IsTargetInShotRange still answer
// false after this call.
void C_RTSTerrainUnit::AssignWeaponTarget(int weapon, C_RTSBaseUnit* target, const vector3<float>* point) { (void)weapon, (void)target, (void)point; }
bool C_RTSTerrainUnit::GetWeaponTargetPoint(int weapon, vector3<float>* point) const { (void)weapon, (void)point; return false; }
bool C_RTSTerrainUnit::IsTargetInShotRange(int weapon) const { (void)weapon; return false; }

// scenario objects:
void C_RTSTerrainUnit::SetOffMine(CRTSBaseObject* mine) { (void)mine; }

// Scales the elapsed count by a thousandth, so 1500 becomes 1.5.
float C_RTSTerrainUnit::GetBattleTimeElapsedSeconds() { return GetBattleTimeElapsed() * 0.001f; }
bool C_RTSTerrainUnit::HasImmediateTopGoal() const { return false; }
