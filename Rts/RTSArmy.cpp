#include "Rts/RTSArmy.h"

#include <algorithm>

#include "Rts/BattleUnits.h"
#include "Rts/ObjectManager.h"

namespace {

void AddOnce(std::vector<int>& list, int id) {
    if (std::find(list.begin(), list.end(), id) == list.end()) list.push_back(id);
}

bool Holds(const std::vector<int>& list, int id) { return std::find(list.begin(), list.end(), id) != list.end(); }

}  // namespace

void RTSArmy::Init(int armyId, int groupSlots) {
    m_id = armyId;
    m_groupSlots = groupSlots;
}

void RTSArmy::SetModifier(int index, float value) {
    if (index >= 0 && index < kModifiers) m_modifiers[index] = value;
}

float RTSArmy::GetModifier(int index) const { return index >= 0 && index < kModifiers ? m_modifiers[index] : 1.0f; }

void RTSArmy::AddUnit(C_RTSBaseUnit* unit) {
    if (unit) AddOnce(m_units, unit->GetId());
}

void RTSArmy::RemoveUnit(int unitId) {
    m_units.erase(std::remove(m_units.begin(), m_units.end(), unitId), m_units.end());
    m_heroes.erase(std::remove(m_heroes.begin(), m_heroes.end(), unitId), m_heroes.end());
}

void RTSArmy::AddHero(C_RTSBaseUnit* unit) {
    if (unit) AddOnce(m_heroes, unit->GetId());
}

void RTSArmy::AddAlly(RTSArmy* army) {
    if (army && army != this) AddOnce(m_allies, army->GetId());
}

void RTSArmy::AddEnemy(RTSArmy* army) {
    if (army && army != this) AddOnce(m_enemies, army->GetId());
}

bool RTSArmy::IsAlly(int armyId) const { return Holds(m_allies, armyId); }
bool RTSArmy::IsEnemy(int armyId) const { return Holds(m_enemies, armyId); }

float RTSArmy::GetStrength() const {
    const RTSObjectManager* manager = RTSObjectManager::GetInstancePtr();
    float strength = 0.0f;
    for (int id : m_units)
        if (const C_RTSBaseUnit* unit = manager->GetUnit(id); unit && !unit->IsDead()) strength += unit->GetStrength();
    return strength;
}

int RTSArmy::CountLivingUnits() const {
    const RTSObjectManager* manager = RTSObjectManager::GetInstancePtr();
    int count = 0;
    for (int id : m_units)
        if (const C_RTSBaseUnit* unit = manager->GetUnit(id); unit && !unit->IsDead()) ++count;
    return count;
}

void RTSArmy::Control(std::uint32_t elapsedMs) { (void)elapsedMs; }
