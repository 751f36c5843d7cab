// The heads every battle object's stream starts with: the object root (life and the two spare
// values), then for a scenario object nothing more, for a unit its randomizer, state, experience,
// fuel, ammunition, morale and AI model. Kind, id, nation and position are not written: the
// reading side keeps its own.
#include "Comun/MathDescriptors.h"
#include "Rts/BaseUnit.h"
#include "Rts/ScenarioObjects.h"
#include "Rts/UnitAIModel.h"

ZR_CLASS_DESCRIPTION(CRTSBaseObject) {
    SetClassName("CRTSBaseObject");
    AddMemberAt<float>(+[](CRTSBaseObject& object) -> float& { return object.SerializedLife(); });
    AddMember(&CRTSBaseObject::auxVector);
    AddMember(&CRTSBaseObject::auxValue);
}

ZR_CLASS_DESCRIPTION(C_RTSBaseScenarioObject) {
    SetClassName("C_RTSBaseScenarioObject");
    AddParent<CRTSBaseObject>();
}

IDescriptorBase* C_RTSBaseScenarioObject::GetClassDescription() const {
    return CClassDescriptor<C_RTSBaseScenarioObject>::GetInstancePtr();
}

ZR_CLASS_DESCRIPTION(C_RTSBaseUnit) {
    SetClassName("C_RTSBaseUnit");
    AddParent<CRTSBaseObject>();
    AddMember(&C_RTSBaseUnit::m_randomizer);
    // The state is kept as an int but travels as the state enumeration.
    AddMemberAt<std::int32_t>(+[](C_RTSBaseUnit& unit) -> std::int32_t& { return unit.m_state; },
                              std::make_unique<CEnumCodedIntDescriptor>());
    AddMember(&C_RTSBaseUnit::m_experience);
    AddMember(&C_RTSBaseUnit::m_fuel);
    AddMember(&C_RTSBaseUnit::m_ammunition);
    AddMember(&C_RTSBaseUnit::m_morale);
    AddMember(&C_RTSBaseUnit::m_aiModel);
}

IDescriptorBase* C_RTSBaseUnit::GetClassDescription() const { return CClassDescriptor<C_RTSBaseUnit>::GetInstancePtr(); }
