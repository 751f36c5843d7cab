/*
 * Reads and writes the army and unit references held in territory records, and lists which members
 * of those records are saved. No pointer goes into the archive: an army becomes its id and a unit
 * becomes its index in that army's unit list, through the helpers in territoryserial. Weak army
 * pointers are resolved as they are read, so their armies must already be loaded. Repair and
 * upgrade entries instead queue a deferred action, which finds the army by id and then the unit by
 * index. The class descriptions at the end tie these codings to the plain members.
 */
#include "Manager/TerritoryRecords.h"

#include <functional>
#include <utility>

#include "Manager/MANArmy.h"
#include "Manager/MANArmyManager.h"
#include "Manager/Tables/TerritoryData.h"
#include "Manager/TerritorySerialization.h"

// ---- Codings -------------------------------------------------------------------------------------

// A weak army pointer: 1 and the army's id for a living army, else 0 (full 32-bit codes). The
// armies are read before anything that points at them weakly, so the id resolves at once.
void CWeakArmyDataDescriptor::Serialize(const std::weak_ptr<CMANArmy>& value, CSerializer& archive) const {
    const std::int32_t id = territoryserial::ArmyIdOf(value);
    // An empty or expired pointer gives -1 and is written as a lone 0 with no id after it. Army 7
    // is written as 1, then 7.
    if (id < 0) {
        archive.WriteValue(0, 0xFFFFFFFFu);
        return;
    }
    archive.WriteValue(1, 0xFFFFFFFFu);
    archive.WriteValue(static_cast<std::uint32_t>(id), 0xFFFFFFFFu);
}

void CWeakArmyDataDescriptor::Unserialize(std::weak_ptr<CMANArmy>& value, CSerializer& archive) const {
    std::uint32_t present = 0;
    if (!archive.ReadValue(present, 0xFFFFFFFFu)) return;
    // Cleared before the branches, so a saved 0, a bad presence value or a bad id leaves the
    // pointer empty. Only a failed first read keeps the old value.
    value.reset();
    if (present == 0) return;
    std::uint32_t id = 0;
    if (present != 1 || !archive.ReadValue(id, 0xFFFFFFFFu)) {
        if (present != 1) archive.Fail("a weak army pointer's presence is neither 0 nor 1");
        return;
    }
    // The id is unsigned here, so this one comparison also stops values that would turn negative
    // in the cast below.
    if (id >= static_cast<std::uint32_t>(CMANArmyManager::kArmySlots)) {
        archive.Fail("a weak army pointer names an army id outside 0..1999");
        return;
    }
    value = territoryserial::ArmyOfId(static_cast<std::int32_t>(id));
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
    // The result is -1 for no unit, no living army, or a unit that is not in this army. UnitAt
    // turns that back into null.
    if (!unit || !locked) return -1;
    const auto& units = locked->GetUnits();
    for (std::size_t i = 0; i < units.size(); ++i)
        if (units[i].get() == unit) return static_cast<std::int32_t>(i);
    return -1;
}

CMANBaseUnit* UnitAt(const std::shared_ptr<CMANArmy>& army, std::int32_t index) {
    // A saved place beyond what an army can hold names no unit.
    if (!army || index < 0 || index >= CMANArmy::kMaxUnits) return nullptr;
    return army->GetUnit(index);
}

void WriteInt(std::int32_t value, CSerializer& archive) { CIntegralDataDescriptor<int>().Serialize(value, archive); }

std::int32_t ReadInt(CSerializer& archive) {
    // Starts at -1, the value the callers take as no army or no unit.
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
        // Read in the order Serialize writes them. Both are taken before any test, so the archive
        // stands at the next member even when the entry names no army.
        const std::int32_t unit = territoryserial::ReadInt(archive);
        const std::int32_t army = territoryserial::ReadInt(archive);
        record.m_unit = nullptr;
        record.m_army.reset();
        if (army < 0 || archive.Failed()) return;
        // The action keeps the record's address, so the record must stay in place until the
        // deferred actions run. A saved pair 2, 15 becomes army 15 and its unit at index 2; a pair
        // -1, 15 restores the army and leaves the unit null.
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
