// How the scenario layer travels in a battle snapshot: scenario elements (bridges and trenches
// among them) and special control objects as their scenario-object head; a supply point adds its
// holder, the units it supplies (in unit-number order), its capture time and the army alone in its
// range; the wreck manager its wrecks, each as a reference to the destroyed vehicle. Armies and
// units are kept by id here and travel as references.
#include <algorithm>
#include <cmath>

#include "Rts/BattleUnits.h"
#include "Rts/ObjectManager.h"
#include "Rts/RTSArmy.h"
#include "Rts/ScenarioElements.h"
#include "Rts/SupplyPoints.h"
#include "Rts/TerrainUnit.h"
#include "Rts/VehicleUnit.h"
#include "Rts/VehicleWrecks.h"
#include "Serialization/Serialization.h"

namespace {

RTSArmy* ScenarioArmy(int armyId) {
    return armyId >= 0 && RTSObjectManager::IsCreated() ? RTSObjectManager::GetInstancePtr()->GetArmy(armyId) : nullptr;
}

// An army of a supply point, kept by id.
class CSupplyArmyMember final : public IMemberDescriptor<C_RTSSupplyPoint> {
public:
    using Access = std::int32_t& (*)(C_RTSSupplyPoint&);
    using Store = void (*)(C_RTSSupplyPoint&, RTSArmy*);
    CSupplyArmyMember(Access access, Store store) : m_access(access), m_store(store) {}
    void Serialize(const C_RTSSupplyPoint& point, CSerializer& archive) const override {
        RTSArmy* const army = ScenarioArmy(m_access(const_cast<C_RTSSupplyPoint&>(point)));
        archive.WritePointer(army);
    }
    void Unserialize(C_RTSSupplyPoint& point, CSerializer& archive) const override {
        RTSArmy* army = ScenarioArmy(m_access(point));
        archive.ReadPointer(army);
        if (!archive.Failed()) m_store(point, army);
    }
    using IMemberDescriptor<C_RTSSupplyPoint>::Serialize;
    using IMemberDescriptor<C_RTSSupplyPoint>::Unserialize;

private:
    Access m_access;
    Store m_store;
};

// The supplied units, a set: written in unit-number order whatever their addresses. A read
// replaces the set; its elements hold no units of the reader's, so each must be a unit met
// earlier in the stream.
class CSuppliedUnitsMember final : public IMemberDescriptor<C_RTSSupplyPoint> {
public:
    using Access = std::vector<RTSUnitHandle>& (*)(C_RTSSupplyPoint&);
    explicit CSuppliedUnitsMember(Access access) : m_access(access) {}
    void Serialize(const C_RTSSupplyPoint& point, CSerializer& archive) const override {
        std::vector<C_RTSTerrainUnit*> units;
        for (const RTSUnitHandle& handle : m_access(const_cast<C_RTSSupplyPoint&>(point)))
            if (auto* unit = dynamic_cast<C_RTSTerrainUnit*>(handle.GetUnit())) units.push_back(unit);
        std::sort(units.begin(), units.end(),
                  [](const C_RTSTerrainUnit* a, const C_RTSTerrainUnit* b) { return a->GetId() < b->GetId(); });
        units.erase(std::unique(units.begin(), units.end()), units.end());
        m_size.Write(units.size(), archive);
        for (C_RTSTerrainUnit* const& unit : units) {
            if (archive.Failed()) return;
            archive.WritePointer(unit);
        }
    }
    void Unserialize(C_RTSSupplyPoint& point, CSerializer& archive) const override {
        std::vector<RTSUnitHandle>& supplied = m_access(point);
        supplied.clear();
        std::uint32_t count = 0;
        if (!m_size.Read(count, archive)) return;
        if (!archive.AcceptCount(count, sizeof(RTSUnitHandle))) return;
        for (std::uint32_t i = 0; i < count; ++i) {
            C_RTSTerrainUnit* unit = nullptr;
            archive.ReadPointer(unit);
            if (archive.Failed()) return;
            if (unit) supplied.emplace_back(unit);
        }
        std::sort(supplied.begin(), supplied.end(),
                  [](const RTSUnitHandle& a, const RTSUnitHandle& b) { return a.id < b.id; });
        supplied.erase(std::unique(supplied.begin(), supplied.end()), supplied.end());
    }
    using IMemberDescriptor<C_RTSSupplyPoint>::Serialize;
    using IMemberDescriptor<C_RTSSupplyPoint>::Unserialize;

private:
    Access m_access;
    CContainerSize m_size;
};

// The capture time: a float; a read refuses one that is not a number or is negative.
class CCaptureTimeMember final : public IMemberDescriptor<C_RTSSupplyPoint> {
public:
    using Access = float& (*)(C_RTSSupplyPoint&);
    explicit CCaptureTimeMember(Access access) : m_access(access) {}
    void Serialize(const C_RTSSupplyPoint& point, CSerializer& archive) const override {
        m_value.Serialize(m_access(const_cast<C_RTSSupplyPoint&>(point)), archive);
    }
    void Unserialize(C_RTSSupplyPoint& point, CSerializer& archive) const override {
        float ms = 0.0f;
        m_value.Unserialize(ms, archive);
        if (archive.Failed()) return;
        if (!std::isfinite(ms) || ms < 0.0f) {
            archive.Fail("a supply point's capture time is not a time");
            return;
        }
        m_access(point) = ms;
    }
    using IMemberDescriptor<C_RTSSupplyPoint>::Serialize;
    using IMemberDescriptor<C_RTSSupplyPoint>::Unserialize;

private:
    Access m_access;
    CFloatingDataDescriptor m_value;
};

C_RTSVehicleUnit* WreckVehicle(const RTSUnitHandle& handle) { return RTSCasts::GetVehicleUnit(handle.GetUnit()); }

// The destroyed vehicle of a wreck record.
class CWreckVehicleMember final : public IMemberDescriptor<CRTSSpecialScenElemManager::DESTROYED_VEHICLE> {
public:
    using Record = CRTSSpecialScenElemManager::DESTROYED_VEHICLE;
    void Serialize(const Record& wreck, CSerializer& archive) const override {
        C_RTSVehicleUnit* const vehicle = WreckVehicle(wreck.vehicle);
        archive.WritePointer(vehicle);
    }
    void Unserialize(Record& wreck, CSerializer& archive) const override {
        C_RTSVehicleUnit* vehicle = WreckVehicle(wreck.vehicle);
        archive.ReadPointer(vehicle);
        if (archive.Failed()) return;
        if (vehicle) wreck.vehicle = vehicle;
        else wreck.vehicle.Reset();
    }
    using IMemberDescriptor<Record>::Serialize;
    using IMemberDescriptor<Record>::Unserialize;
};

// The wreck list: its count, then each record. A read keeps the times of the records it keeps;
// the records it appends are timed as wrecks listed now, so they neither go at once nor stay for
// ever. A vehicle no longer listed goes from the battlefield as the control step would take it,
// once the whole snapshot is read.
class CWrecksMember final : public IMemberDescriptor<CRTSSpecialScenElemManager> {
public:
    using Manager = CRTSSpecialScenElemManager;
    using Record = Manager::DESTROYED_VEHICLE;
    using Access = std::vector<Record>& (*)(Manager&);
    using Draw = std::uint64_t (*)(Manager&);
    using Remove = void (*)(Manager&, C_RTSVehicleUnit*);
    CWrecksMember(Access access, Draw draw, Remove remove) : m_access(access), m_draw(draw), m_remove(remove) {}

    void Serialize(const Manager& manager, CSerializer& archive) const override {
        const std::vector<Record>& wrecks = m_access(const_cast<Manager&>(manager));
        m_size.Write(wrecks.size(), archive);
        for (const Record& wreck : wrecks) {
            if (archive.Failed()) return;
            m_record.Serialize(wreck, archive);
        }
    }
    void Unserialize(Manager& manager, CSerializer& archive) const override {
        std::uint32_t count = 0;
        if (!m_size.Read(count, archive)) return;
        if (!archive.AcceptCount(count, sizeof(Record))) return;
        std::vector<Record>& wrecks = m_access(manager);
        std::vector<RTSUnitHandle> before;
        for (const Record& wreck : wrecks) before.push_back(wreck.vehicle);
        const std::size_t kept = std::min<std::size_t>(wrecks.size(), count);
        wrecks.resize(count);
        for (std::size_t i = 0; i < wrecks.size(); ++i) {
            m_record.Unserialize(wrecks[i], archive);
            if (archive.Failed()) return;
            if (i >= kept) wrecks[i].removalTime = m_draw(manager);
            if (!wrecks[i].vehicle.IsSet()) continue;
            for (std::size_t j = 0; j < i; ++j)
                if (wrecks[j].vehicle == wrecks[i].vehicle) {
                    archive.Fail("a wreck is listed twice");
                    return;
                }
        }
        for (const Record& wreck : wrecks)
            if (C_RTSVehicleUnit* vehicle = WreckVehicle(wreck.vehicle)) vehicle->SetWreckPending(true);
        std::vector<RTSUnitHandle> gone;
        for (const RTSUnitHandle& handle : before)
            if (std::none_of(wrecks.begin(), wrecks.end(), [&](const Record& w) { return w.vehicle == handle; }))
                gone.push_back(handle);
        if (gone.empty()) return;
        const Remove remove = m_remove;
        archive.AddDeferredAction([&manager, remove, gone] {
            for (const RTSUnitHandle& handle : gone) {
                C_RTSVehicleUnit* vehicle = WreckVehicle(handle);
                if (vehicle && vehicle->IsWreckPending()) remove(manager, vehicle);
            }
        });
    }
    using IMemberDescriptor<Manager>::Serialize;
    using IMemberDescriptor<Manager>::Unserialize;

private:
    Access m_access;
    Draw m_draw;
    Remove m_remove;
    CContainerSize m_size;
    CSerializableDataDescriptor<Record> m_record;
};

}  // namespace

ZR_CLASS_DESCRIPTION(C_RTSScenarioElement) {
    SetClassName("C_RTSScenarioElement");
    AddParent<C_RTSBaseScenarioObject>();
}

IDescriptorBase* C_RTSScenarioElement::GetClassDescription() const {
    return CClassDescriptor<C_RTSScenarioElement>::GetInstancePtr();
}

ZR_CLASS_DESCRIPTION(C_RTSSpecialControlObject) {
    SetClassName("C_RTSSpecialControlObject");
    AddParent<C_RTSBaseScenarioObject>();
}

IDescriptorBase* C_RTSSpecialControlObject::GetClassDescription() const {
    return CClassDescriptor<C_RTSSpecialControlObject>::GetInstancePtr();
}

ZR_CLASS_DESCRIPTION(C_RTSSupplyPoint) {
    using P = C_RTSSupplyPoint;
    SetClassName("C_RTSSupplyPoint");
    AddParent<C_RTSSpecialControlObject>();
    // The holder: its nation becomes the point's; a client's flag follows in its next step.
    AddMemberDescriptor(std::make_unique<CSupplyArmyMember>(+[](P& p) -> std::int32_t& { return p.m_ownerArmy; },
                                                            +[](P& p, RTSArmy* army) { p.SetOwner(army); }));
    AddMemberDescriptor(std::make_unique<CSuppliedUnitsMember>(+[](P& p) -> std::vector<RTSUnitHandle>& { return p.m_supplied; }));
    AddMemberDescriptor(std::make_unique<CCaptureTimeMember>(+[](P& p) -> float& { return p.m_captureTime; }));
    // The army alone in range.
    AddMemberDescriptor(std::make_unique<CSupplyArmyMember>(
        +[](P& p) -> std::int32_t& { return p.m_capturingArmy; },
        +[](P& p, RTSArmy* army) { p.m_capturingArmy = army ? army->GetId() : -1; }));
}

IDescriptorBase* C_RTSSupplyPoint::GetClassDescription() const { return CClassDescriptor<C_RTSSupplyPoint>::GetInstancePtr(); }

ZR_CLASS_DESCRIPTION(CRTSSpecialScenElemManager::DESTROYED_VEHICLE) {
    SetClassName("CRTSSpecialScenElemManager::DESTROYED_VEHICLE");
    SetTypeName("struct CRTSSpecialScenElemManager::DESTROYED_VEHICLE");
    AddMemberDescriptor(std::make_unique<CWreckVehicleMember>());
}

ZR_CLASS_DESCRIPTION(CRTSSpecialScenElemManager) {
    using M = CRTSSpecialScenElemManager;
    SetClassName("CRTSSpecialScenElemManager");
    AddMemberDescriptor(std::make_unique<CWrecksMember>(
        +[](M& m) -> std::vector<M::DESTROYED_VEHICLE>& { return m.m_wrecks; },
        +[](M& m) { return m.DrawRemovalTime(); }, +[](M& m, C_RTSVehicleUnit* vehicle) { m.RemoveWreck(vehicle); }));
}
