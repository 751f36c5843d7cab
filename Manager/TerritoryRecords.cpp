#include "Manager/TerritoryRecords.h"

#include "Serialization/Serialization.h"

ZR_CLASS_DESCRIPTION(T_RepairCenterData) {
    SetClassName("T_RepairCenterData");
    AddMember(&T_RepairCenterData::m_cost);
}

ZR_CLASS_DESCRIPTION(T_UpgradeCenterData) {
    SetClassName("T_UpgradeCenterData");
    AddMember(&T_UpgradeCenterData::m_newUnitId);
    AddMember(&T_UpgradeCenterData::m_cost);
}

ZR_CLASS_DESCRIPTION(ConstructElem) {
    SetClassName("ConstructElem");
    AddMember(&ConstructElem::m_kind);
    AddMember(&ConstructElem::m_turns);
    AddMember(&ConstructElem::m_name);
    AddMember(&ConstructElem::m_cost);
    AddMember(&ConstructElem::m_orderId);
    AddMember(&ConstructElem::m_producerKind);
    AddMember(&ConstructElem::m_territoryId);
    AddMember(&ConstructElem::m_isUnit);
}
