#include "Rts/ScenarioElements.h"

#include "Rts/ModelMasters.h"
#include "Rts/ObjectManager.h"

namespace {

// A fall takes this long, then the element lies.
constexpr float kFallSeconds = 1.5f;

}  // namespace

// ---- C_RTSScenarioElement

bool C_RTSScenarioElement::GetElementEntry(T_ElementEntry* entry) const {
    if (!m_master) return false;
    entry->transitable = m_master->transitable != 0;
    entry->pisable = m_master->pisable != 0;
    entry->saltableInfanteria = m_master->saltableInfanteria != 0;
    return true;
}

bool C_RTSScenarioElement::IsFireBlocker() const { return m_master && m_master->oclusivoDisparo != 0; }

void C_RTSScenarioElement::KnockDown(const vector3<float>& pusher, float speed) {
    (void)pusher, (void)speed;
    if (!m_master || !m_master->derribableVehiculos || m_fallen || m_falling) return;
    m_falling = true;
    m_fallTime = 0.0f;
    m_finished = false;
    RTSObjectManager::GetInstancePtr()->AddActiveScenarioElement(this);
}

void C_RTSScenarioElement::Control(std::uint32_t elapsedMs) {
    if (!m_falling) {
        m_finished = true;
        return;
    }
    m_fallTime += static_cast<float>(elapsedMs) * 0.001f;
    if (m_fallTime >= kFallSeconds) {
        m_falling = false;
        m_fallen = true;
        m_finished = true;
    }
}

namespace RTSCasts {

C_RTSScenarioElement* GetScenarioElement(CRTSBaseObject* object) {
    if (!IsScenarioObject(object)) return nullptr;
    const int type = object->GetScenarioType();
    return type == SCO_TYPE_SCENARIO_ELEMENT || type == SCO_TYPE_TRENCH || type == SCO_TYPE_BRIDGE
               ? dynamic_cast<C_RTSScenarioElement*>(object)
               : nullptr;
}

}  // namespace RTSCasts
