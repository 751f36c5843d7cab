#include "Manager/TerritoryRecords.h"

#include <functional>
#include <utility>

#include "Manager/MANArmy.h"
#include "Manager/MANArmyManager.h"
#include "Manager/Tables/TerritoryData.h"
#include "Manager/TerritorySerialization.h"

// ---- Codings -------------------------------------------------------------------------------------

void CVector3fDataDescriptor::Serialize(const vector3<float>& value, CSerializer& archive) const {
    CFloatingDataDescriptor coding;
    coding.Serialize(value.x, archive);
    coding.Serialize(value.y, archive);
    coding.Serialize(value.z, archive);
}

void CVector3fDataDescriptor::Unserialize(vector3<float>& value, CSerializer& archive) const {
    CFloatingDataDescriptor coding;
    coding.Unserialize(value.x, archive);
    coding.Unserialize(value.y, archive);
    coding.Unserialize(value.z, archive);
}

void CWeakArmyDataDescriptor::Serialize(const std::weak_ptr<CMANArmy>& value, CSerializer& archive) const {
    territoryserial::WriteInt(territoryserial::ArmyIdOf(value), archive);
}

void CWeakArmyDataDescriptor::Unserialize(std::weak_ptr<CMANArmy>& value, CSerializer& archive) const {
    const std::int32_t id = territoryserial::ReadInt(archive);
    value.reset();
    if (id < 0 || archive.Failed()) return;
    // The armies may come later in the same save: resolved once everything is read.
    std::weak_ptr<CMANArmy>* target = &value;
    archive.AddDeferredAction([target, id] { *target = territoryserial::ArmyOfId(id); });
}

namespace territoryserial {

std::int32_t ArmyIdOf(const std::weak_ptr<CMANArmy>& army) {
    const std::shared_ptr<CMANArmy> locked = army.lock();
    return locked ? locked->GetIdArmy() : -1;
}

std::shared_ptr<CMANArmy> ArmyOfId(std::int32_t id) {
    if (id < 0 || !CMANArmyManager::IsCreated()) return {};
    return CMANArmyManager::GetInstancePtr()->GetArmy(id);
}

std::int32_t UnitIndexOf(const CMANBaseUnit* unit, const std::weak_ptr<CMANArmy>& army) {
    const std::shared_ptr<CMANArmy> locked = army.lock();
    if (!unit || !locked) return -1;
    const auto& units = locked->GetUnits();
    for (std::size_t i = 0; i < units.size(); ++i)
        if (units[i].get() == unit) return static_cast<std::int32_t>(i);
    return -1;
}

CMANBaseUnit* UnitAt(const std::shared_ptr<CMANArmy>& army, std::int32_t index) {
    return army ? army->GetUnit(index) : nullptr;
}

void WriteInt(std::int32_t value, CSerializer& archive) { CIntegralDataDescriptor<int>().Serialize(value, archive); }

std::int32_t ReadInt(CSerializer& archive) {
    int value = -1;
    CIntegralDataDescriptor<int>().Unserialize(value, archive);
    return value;
}

}  // namespace territoryserial

namespace {

// The unit and its army of a repair or upgrade entry, in that order: the unit as its place in the
// army, the army as its id. Read back together once the armies exist.
template <class R>
class CUnitAndArmyStep final : public IMemberDescriptor<R> {
public:
    void Serialize(const R& record, CSerializer& archive) const override {
        territoryserial::WriteInt(territoryserial::UnitIndexOf(record.m_unit, record.m_army), archive);
        territoryserial::WriteInt(territoryserial::ArmyIdOf(record.m_army), archive);
    }
    void Unserialize(R& record, CSerializer& archive) const override {
        const std::int32_t unit = territoryserial::ReadInt(archive);
        const std::int32_t army = territoryserial::ReadInt(archive);
        record.m_unit = nullptr;
        record.m_army.reset();
        if (army < 0 || archive.Failed()) return;
        R* target = &record;
        archive.AddDeferredAction([target, unit, army] {
            const std::shared_ptr<CMANArmy> found = territoryserial::ArmyOfId(army);
            target->m_army = found;
            target->m_unit = territoryserial::UnitAt(found, unit);
        });
    }
    using IDescriptor<R>::Serialize;
    using IDescriptor<R>::Unserialize;
};

}  // namespace

ZR_CLASS_DESCRIPTION(T_RepairCenterData) {
    SetClassName("T_RepairCenterData");
    AddMemberDescriptor(std::make_unique<CUnitAndArmyStep<T_RepairCenterData>>());
    AddMember(&T_RepairCenterData::m_cost);
}

ZR_CLASS_DESCRIPTION(T_UpgradeCenterData) {
    SetClassName("T_UpgradeCenterData");
    AddMemberDescriptor(std::make_unique<CUnitAndArmyStep<T_UpgradeCenterData>>());
    AddMember(&T_UpgradeCenterData::m_newUnitId);
    AddMember(&T_UpgradeCenterData::m_cost);
}

ZR_CLASS_DESCRIPTION(square) {
    SetClassName("square");
    SetTypeName("struct square");
    AddMember(&square::m_position);
    AddMember(&square::m_occupied);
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
