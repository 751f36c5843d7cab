// Least bodies of unit operations whose owners fill them in; each owner deletes its own lines.
#include "Rts/BaseUnit.h"
#include "Rts/UnitAIModel.h"

// orders:
bool C_RTSBaseUnit::Destroy(bool fromDamage) { (void)fromDamage; if (IsDead()) return false; SetDead(true); m_speed = 0.0f; PostEvent(AI::Event(AI::Event::DEATH, this)); return true; }
void C_RTSBaseUnit::OnShotImpactOnTarget(CRTSBaseObject* target, int weapon, const vector3<float>& point) { (void)target, (void)weapon, (void)point; }
void C_RTSBaseUnit::OnShotImpact(CRTSBaseObject* target, int weapon, const vector3<float>& point) { (void)target, (void)weapon, (void)point; }
// Runs on frames in which the unit is inactive. A naval unit keeps its list of enemies in range,
// while the other classes have theirs emptied.
void C_RTSBaseUnit::ControlInactive(std::uint32_t elapsedMs) { (void)elapsedMs; if (m_unitClass != UNIT_CLASS_NAVAL) m_mec.ClearEnemiesInRange(); }
void C_RTSBaseUnit::OnPopGoal(const AI::Goal& goal) { (void)goal; }
// Only weapon 0 gets the target. If the assignment is refused, the unit posts ENEMY_DEATH to
// itself with the goal's object and number, so its AI model still gets an answer for a goal that
// never started.
void C_RTSBaseUnit::AttackUnit(const AI::Goal& goal) { if (!m_mec.AssignTarget(goal.object.Get(), 0)) { AI::Event e(AI::Event::ENEMY_DEATH, this); e.object = goal.object; e.number = goal.number; PostEvent(e); } }
void C_RTSBaseUnit::AttackPos(const AI::Goal& goal) { m_mec.AssignTargetPos(goal.pos3D, 0, true); }
// The filter works on this by-value copy, so whatever it rewrites is what gets queued, and the
// caller's order stays as it was.
void C_RTSBaseUnit::SetOrder(AI::Order order) { if (AcceptOrder(&order)) SetOrderLocal(order); }
void C_RTSBaseUnit::SetOrderLocal(AI::Order order) { if (m_aiModel) m_aiModel->AddOrder(order); }
bool C_RTSBaseUnit::AcceptOrder(AI::Order* order) { return order != nullptr; }
// Null also means the unit has no AI model, so it does not prove an empty queue.
const AI::Order* C_RTSBaseUnit::GetOrder() const { return m_aiModel ? m_aiModel->GetFrontOrder() : nullptr; }
void C_RTSBaseUnit::GetShotPoint(vector3<float>* point, int weapon) { *point = m_mec.GetTargetPos(weapon); }
void C_RTSBaseUnit::ShotTracer(int kind, const vector3<float>& from, const vector3<float>& to, bool hit) { (void)kind, (void)from, (void)to, (void)hit; }
void C_RTSBaseUnit::UpdateAI(bool busy) { if (m_aiModel) m_aiModel->Update(busy); }
