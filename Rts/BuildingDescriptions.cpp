// How a building travels in a battle snapshot: its scenario-object head, then its six leaf lists,
// its sails, its windows with the soldiers posted there, the soldiers inside, the enemies near
// it, the fight inside, its closed openings and its generator. The building keeps its soldiers
// by unit id and handle; they travel as object references, resolved on both sides through the
// object manager. Doors, windows and sails are the building's own structure: a read never adds or
// drops one, and refuses a stream whose lists do not fit the building.
#include "Rts/BuildingDescriptions.h"

#include <algorithm>
#include <cmath>

#include "Comun/MathDescriptors.h"
#include "Engine/Scene/DynamicObjectDescriptor.h"
#include "Rts/BattleUnits.h"
#include "Rts/Building.h"
#include "Rts/InfantryUnit.h"
#include "Rts/ObjectManager.h"
#include "Rts/TerrainUnit.h"

namespace {

C_RTSInfantryUnit* BuildingSoldier(int unitId, const RTSUnitHandle& handle) {
    return RTSCasts::GetInfantryUnit(BuildingResolve(unitId, handle));
}

// A soldier read into a record: his id and handle (none for a null reference).
void StoreSoldier(C_RTSInfantryUnit* soldier, int* unitId, RTSUnitHandle* handle) {
    if (!soldier) {
        *unitId = -1;
        handle->Reset();
        return;
    }
    *unitId = soldier->GetId();
    *handle = BuildingHandleOf(soldier);
}

// One of the six leaf lists: its length, then a reference per opening (null where the opening
// has no such leaf). A reference reads into the building's own leaf at that place; a writer whose
// building lost its leaves with its model sends none, which leaves the reader's as they are.
class CBuildingLeavesMember final : public IMemberDescriptor<C_RTSBuilding> {
public:
    explicit CBuildingLeavesMember(int list) : m_list(list) {}
    void Serialize(const C_RTSBuilding& building, CSerializer& archive) const override {
        const int count = building.GetLeafListSize(m_list);
        m_size.Write(static_cast<std::size_t>(count), archive);
        for (int i = 0; i < count && !archive.Failed(); ++i) {
            PUERTA_VENTANA* const leaf = building.GetLeafObject(m_list, i);
            archive.WritePointer(leaf);
        }
    }
    void Unserialize(C_RTSBuilding& building, CSerializer& archive) const override {
        std::uint32_t count = 0;
        if (!m_size.Read(count, archive)) return;
        const int own = building.GetLeafListSize(m_list);
        if (count == 0) return;
        if (count != static_cast<std::uint32_t>(own)) {
            archive.Fail("a building's door, window or shutter leaves differ from the stream's");
            return;
        }
        for (int i = 0; i < own && !archive.Failed(); ++i) {
            PUERTA_VENTANA* const mine = building.GetLeafObject(m_list, i);
            PUERTA_VENTANA* leaf = mine;
            archive.ReadPointer(leaf);
            if (!archive.Failed() && leaf != nullptr && leaf != mine) {
                archive.Fail("a building's leaf is read as another object");
                return;
            }
        }
    }
    using IMemberDescriptor<C_RTSBuilding>::Serialize;
    using IMemberDescriptor<C_RTSBuilding>::Unserialize;

private:
    int m_list;
    CContainerSize m_size;
};

// The sails: their count, then each one's local position and rotation. Like the leaves, an empty
// list from a writer whose sails went with its model leaves the reader's alone.
class CBuildingSailsMember final : public IMemberDescriptor<C_RTSBuilding> {
public:
    using Access = std::vector<CDynamicObject*>& (*)(C_RTSBuilding&);
    explicit CBuildingSailsMember(Access access) : m_access(access) {}
    void Serialize(const C_RTSBuilding& building, CSerializer& archive) const override {
        const std::vector<CDynamicObject*>& sails = m_access(const_cast<C_RTSBuilding&>(building));
        m_size.Write(sails.size(), archive);
        for (CDynamicObject* const& sail : sails) {
            if (archive.Failed()) return;
            m_sail.Serialize(sail, archive);
        }
    }
    void Unserialize(C_RTSBuilding& building, CSerializer& archive) const override {
        std::uint32_t count = 0;
        if (!m_size.Read(count, archive) || count == 0) return;
        std::vector<CDynamicObject*>& sails = m_access(building);
        if (count != sails.size()) {
            archive.Fail("a building's sails differ from the stream's");
            return;
        }
        for (CDynamicObject*& sail : sails) {
            if (archive.Failed()) return;
            m_sail.Unserialize(sail, archive);
        }
    }
    using IMemberDescriptor<C_RTSBuilding>::Serialize;
    using IMemberDescriptor<C_RTSBuilding>::Unserialize;

private:
    Access m_access;
    CContainerSize m_size;
    CCDynamicObjectPointerDescriptor m_sail;
};

// The window records: their count (the building's own), then each record in place.
class CBuildingWindowsMember final : public IMemberDescriptor<C_RTSBuilding> {
public:
    using Access = std::vector<INF_VENTANA>& (*)(C_RTSBuilding&);
    explicit CBuildingWindowsMember(Access access) : m_access(access) {}
    void Serialize(const C_RTSBuilding& building, CSerializer& archive) const override {
        const std::vector<INF_VENTANA>& windows = m_access(const_cast<C_RTSBuilding&>(building));
        m_size.Write(windows.size(), archive);
        for (const INF_VENTANA& window : windows) {
            if (archive.Failed()) return;
            m_window.Serialize(window, archive);
        }
    }
    void Unserialize(C_RTSBuilding& building, CSerializer& archive) const override {
        std::uint32_t count = 0;
        if (!m_size.Read(count, archive)) return;
        std::vector<INF_VENTANA>& windows = m_access(building);
        if (count != windows.size()) {
            archive.Fail("a building's windows differ from the stream's");
            return;
        }
        for (INF_VENTANA& window : windows) {
            if (archive.Failed()) return;
            m_window.Unserialize(window, archive);
        }
    }
    using IMemberDescriptor<C_RTSBuilding>::Serialize;
    using IMemberDescriptor<C_RTSBuilding>::Unserialize;

private:
    Access m_access;
    CContainerSize m_size;
    CSerializableDataDescriptor<INF_VENTANA> m_window;
};

// The occupant count: an int, within 0..capacity.
class CBuildingOccupantCountMember final : public IMemberDescriptor<C_RTSBuilding> {
public:
    using Access = int& (*)(C_RTSBuilding&);
    explicit CBuildingOccupantCountMember(Access access) : m_access(access) {}
    void Serialize(const C_RTSBuilding& building, CSerializer& archive) const override {
        m_value.Serialize(m_access(const_cast<C_RTSBuilding&>(building)), archive);
    }
    void Unserialize(C_RTSBuilding& building, CSerializer& archive) const override {
        int count = 0;
        m_value.Unserialize(count, archive);
        if (archive.Failed()) return;
        if (count < 0 || count > building.GetCapacity()) {
            archive.Fail("a building's occupant count lies outside 0..its capacity");
            return;
        }
        m_access(building) = count;
    }
    using IMemberDescriptor<C_RTSBuilding>::Serialize;
    using IMemberDescriptor<C_RTSBuilding>::Unserialize;

private:
    Access m_access;
    CIntegralDataDescriptor<int> m_value;
};

// Soldiers inside without a window, or enemies fighting their way in: at most the capacity. An
// entry the read adds holds nobody, so only a soldier met earlier in the stream can fill it; an
// entry read as null (a soldier gone from the writer's battle) is dropped.
class CBuildingSoldiersMember final : public IMemberDescriptor<C_RTSBuilding> {
public:
    using Access = std::vector<T_BuildingInside>& (*)(C_RTSBuilding&);
    explicit CBuildingSoldiersMember(Access access) : m_access(access) {}
    void Serialize(const C_RTSBuilding& building, CSerializer& archive) const override {
        const std::vector<T_BuildingInside>& soldiers = m_access(const_cast<C_RTSBuilding&>(building));
        m_size.Write(soldiers.size(), archive);
        for (const T_BuildingInside& entry : soldiers) {
            if (archive.Failed()) return;
            C_RTSInfantryUnit* const soldier = BuildingSoldier(entry.unitId, entry.handle);
            archive.WritePointer(soldier);
        }
    }
    void Unserialize(C_RTSBuilding& building, CSerializer& archive) const override {
        std::uint32_t count = 0;
        if (!m_size.Read(count, archive)) return;
        if (count > static_cast<std::uint32_t>(std::max(0, building.GetCapacity()))) {
            archive.Fail("more soldiers inside a building than its capacity");
            return;
        }
        if (!archive.AcceptCount(count, sizeof(T_BuildingInside))) return;
        std::vector<T_BuildingInside>& soldiers = m_access(building);
        soldiers.resize(count);
        for (T_BuildingInside& entry : soldiers) {
            C_RTSInfantryUnit* const before = BuildingSoldier(entry.unitId, entry.handle);
            C_RTSInfantryUnit* soldier = before;
            archive.ReadPointer(soldier);
            if (archive.Failed()) return;
            if (soldier == before && soldier) continue;
            StoreSoldier(soldier, &entry.unitId, &entry.handle);
            entry.armed = soldier && soldier->GetWeaponCount() > 0;
            entry.mortar = soldier && soldier->IsMortarUnit();
        }
        std::erase_if(soldiers, [](const T_BuildingInside& entry) { return entry.unitId < 0; });
    }
    using IMemberDescriptor<C_RTSBuilding>::Serialize;
    using IMemberDescriptor<C_RTSBuilding>::Unserialize;

private:
    Access m_access;
    CContainerSize m_size;
};

C_RTSTerrainUnit* BuildingEnemy(int unitId) {
    if (unitId < 0 || !RTSObjectManager::IsCreated()) return nullptr;
    return dynamic_cast<C_RTSTerrainUnit*>(RTSObjectManager::GetInstancePtr()->GetUnit(unitId));
}

// The enemies near the building, kept by unit id.
class CBuildingEnemiesMember final : public IMemberDescriptor<C_RTSBuilding> {
public:
    using Access = std::vector<int>& (*)(C_RTSBuilding&);
    explicit CBuildingEnemiesMember(Access access) : m_access(access) {}
    void Serialize(const C_RTSBuilding& building, CSerializer& archive) const override {
        const std::vector<int>& enemies = m_access(const_cast<C_RTSBuilding&>(building));
        m_size.Write(enemies.size(), archive);
        for (const int id : enemies) {
            if (archive.Failed()) return;
            C_RTSTerrainUnit* const enemy = BuildingEnemy(id);
            archive.WritePointer(enemy);
        }
    }
    void Unserialize(C_RTSBuilding& building, CSerializer& archive) const override {
        std::uint32_t count = 0;
        if (!m_size.Read(count, archive)) return;
        if (!archive.AcceptCount(count, sizeof(int))) return;
        std::vector<int>& enemies = m_access(building);
        enemies.resize(count, -1);
        for (int& id : enemies) {
            C_RTSTerrainUnit* enemy = BuildingEnemy(id);
            archive.ReadPointer(enemy);
            if (archive.Failed()) return;
            id = enemy ? enemy->GetId() : -1;
        }
        std::erase(enemies, -1);
    }
    using IMemberDescriptor<C_RTSBuilding>::Serialize;
    using IMemberDescriptor<C_RTSBuilding>::Unserialize;

private:
    Access m_access;
    CContainerSize m_size;
};

// Writes nothing: after a read, what the read members imply (see the description).
class CBuildingReadEnd final : public IMemberDescriptor<C_RTSBuilding> {
public:
    using Step = void (*)(C_RTSBuilding&);
    explicit CBuildingReadEnd(Step step) : m_step(step) {}
    void Unserialize(C_RTSBuilding& building, CSerializer& archive) const override {
        if (!archive.Failed()) m_step(building);
    }
    using IMemberDescriptor<C_RTSBuilding>::Serialize;
    using IMemberDescriptor<C_RTSBuilding>::Unserialize;

private:
    Step m_step;
};

// A soldier of a window record: the one posted there, or the one whose body hangs in it.
template <int INF_VENTANA::*Id, RTSUnitHandle INF_VENTANA::*Handle>
class CWindowSoldierMember final : public IMemberDescriptor<INF_VENTANA> {
public:
    void Serialize(const INF_VENTANA& window, CSerializer& archive) const override {
        C_RTSInfantryUnit* const soldier = BuildingSoldier(window.*Id, window.*Handle);
        archive.WritePointer(soldier);
    }
    void Unserialize(INF_VENTANA& window, CSerializer& archive) const override {
        C_RTSInfantryUnit* const before = BuildingSoldier(window.*Id, window.*Handle);
        C_RTSInfantryUnit* soldier = before;
        archive.ReadPointer(soldier);
        if (archive.Failed() || (soldier == before && soldier)) return;
        StoreSoldier(soldier, &(window.*Id), &(window.*Handle));
    }
    using IMemberDescriptor<INF_VENTANA>::Serialize;
    using IMemberDescriptor<INF_VENTANA>::Unserialize;
};

// A leaf's angle: its opening's, signed as the leaf turns; a read turns the opening's leaves.
class CLeafAngleMember final : public IMemberDescriptor<PUERTA_VENTANA> {
public:
    void Serialize(const PUERTA_VENTANA& leaf, CSerializer& archive) const override {
        const C_RTSBuilding* building = leaf.GetBuilding();
        const float angle = building ? building->GetLeafAngle(leaf) : leaf.GetOwnAngle();
        m_angle.Serialize(angle, archive);
    }
    void Unserialize(PUERTA_VENTANA& leaf, CSerializer& archive) const override {
        float angle = 0.0f;
        m_angle.Unserialize(angle, archive);
        if (archive.Failed()) return;
        if (!std::isfinite(angle)) {
            archive.Fail("a door or window leaf's angle is not a number");
            return;
        }
        if (C_RTSBuilding* building = leaf.GetBuilding()) building->SetLeafAngle(leaf, angle);
        else leaf.SetOwnAngle(angle);
    }
    using IMemberDescriptor<PUERTA_VENTANA>::Serialize;
    using IMemberDescriptor<PUERTA_VENTANA>::Unserialize;

private:
    CFloatingDataDescriptor m_angle;
};

}  // namespace

CBuildingStateDescriptor::CBuildingStateDescriptor()
    : CCheckedEnumIntDescriptor(C_RTSInfantryUnit::EBS_WAIT_BODY_REMOVED, "a soldier's building state lies beyond 17") {}

CWindowOrderDescriptor::CWindowOrderDescriptor()
    : CCheckedEnumIntDescriptor(C_RTSInfantryUnit::WO_NONE, "a soldier's window order lies beyond 4") {}

ZR_CLASS_DESCRIPTION(PUERTA_VENTANA) {
    SetClassName("PUERTA_VENTANA");
    AddMemberDescriptor(std::make_unique<CLeafAngleMember>());
}

ZR_CLASS_DESCRIPTION(INF_VENTANA) {
    SetClassName("INF_VENTANA");
    SetTypeName("struct INF_VENTANA");
    // The soldier posted at the window, then the one who died there and hangs in the opening.
    AddMemberDescriptor(
        std::make_unique<CWindowSoldierMember<&INF_VENTANA::occupant, &INF_VENTANA::occupantHandle>>());
    AddMemberDescriptor(std::make_unique<CWindowSoldierMember<&INF_VENTANA::body, &INF_VENTANA::bodyHandle>>());
}

ZR_CLASS_DESCRIPTION(C_RTSBuilding) {
    using B = C_RTSBuilding;
    SetClassName("C_RTSBuilding");
    AddParent<C_RTSBaseScenarioObject>();
    for (int list = 0; list < B::LEAF_LISTS; ++list) AddMemberDescriptor(std::make_unique<CBuildingLeavesMember>(list));
    AddMemberDescriptor(std::make_unique<CBuildingSailsMember>(
        +[](B& b) -> std::vector<CDynamicObject*>& { return b.m_blades; }));
    AddMemberDescriptor(std::make_unique<CBuildingWindowsMember>(+[](B& b) -> std::vector<INF_VENTANA>& { return b.m_windows; }));
    AddMemberDescriptor(std::make_unique<CBuildingOccupantCountMember>(+[](B& b) -> int& { return b.m_occupantCount; }));
    AddMemberDescriptor(
        std::make_unique<CBuildingSoldiersMember>(+[](B& b) -> std::vector<T_BuildingInside>& { return b.m_insideUnits; }));
    AddMemberDescriptor(std::make_unique<CBuildingEnemiesMember>(+[](B& b) -> std::vector<int>& { return b.m_nearbyEnemies; }));
    // The fight inside.
    AddMember(&B::m_underAssault);
    AddMemberDescriptor(
        std::make_unique<CBuildingSoldiersMember>(+[](B& b) -> std::vector<T_BuildingInside>& { return b.m_attackers; }));
    // Closed openings: the soldiers' window orders come with the soldiers, so a read tells them
    // nothing.
    AddMember(&B::m_openingsClosed);
    AddMember(&B::m_random);
    // After a read: the occupants' nation, the manager's list of active buildings and the
    // description line follow the members read.
    AddMemberDescriptor(std::make_unique<CBuildingReadEnd>(+[](B& b) {
        b.m_occupantNation = -1;
        if (b.m_occupantCount > 0) {
            const std::vector<C_RTSBaseUnit*> occupants = b.GetOccupantUnits();
            if (!occupants.empty()) b.m_occupantNation = occupants.front()->GetNation();
        }
        b.SetActive(b.m_occupantCount > 0 || !b.m_brokenWindows.empty());
        b.UpdateInfoText();
    }));
}

IDescriptorBase* C_RTSBuilding::GetClassDescription() const { return CClassDescriptor<C_RTSBuilding>::GetInstancePtr(); }
