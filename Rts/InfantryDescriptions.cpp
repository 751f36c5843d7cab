// The soldiers' part of a snapshot: after the ground unit's parts, every soldier writes his
// camouflage, nearest general, waiting flag, transport seat, his way into and out of a building,
// the carried objects hidden with him and his window order and drop; gunners add their gun and
// place at it, generals a map point, paratroopers their descent. Kinds without parts of their own
// (elite, commando, sniper, engineer, medic, special, machine-gunner, anti-tank, mortar) answer the
// soldier's description; the anti-aircraft gunner, the driver and the truck driver have their own,
// which add nothing. A thrown body's flight is described too, though no snapshot reaches one.
//
// Reading refuses what would leave a soldier acting on a state that does not exist: a building,
// window, gun or crew state beyond its enumeration, a seat beyond a transport's, a window place or
// door his building does not have, more hidden objects than he carries, a negative step time.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "Comun/MathDescriptors.h"
#include "Engine/Scene/DynamicObjectDescriptor.h"
#include "Rts/Building.h"
#include "Rts/BuildingDescriptions.h"
#include "Rts/BuildingOccupancy.h"
#include "Rts/CrewUnits.h"
#include "Rts/GeneralUnit.h"
#include "Rts/InfantryPhysic.h"
#include "Rts/InfantryUnit.h"
#include "Rts/ParatrooperUnit.h"
#include "Rts/TransportSeats.h"
#include "Rts/VehicleKinds.h"

namespace {

// A short or int over its whole range (the type's default code); reading takes only lo..hi.
template <class T>
class CInfantryRangedDescriptor final : public IDataDescriptor<T> {
public:
    CInfantryRangedDescriptor(T lo, T hi, const char* refusal) : m_lo(lo), m_hi(hi), m_refusal(refusal) {}
    void Serialize(const T& value, CSerializer& archive) const override {
        archive.WriteValue(TDefaultQuantizer<T>::Quantize(value), TDefaultQuantizer<T>::kMaxCode);
    }
    void Unserialize(T& value, CSerializer& archive) const override {
        std::uint32_t code = 0;
        if (!archive.ReadValue(code, TDefaultQuantizer<T>::kMaxCode)) return;
        const T read = TDefaultQuantizer<T>::Dequantize(code);
        if (read < m_lo || read > m_hi) {
            archive.Fail(m_refusal);
            return;
        }
        value = read;
    }
    using IDescriptor<T>::Serialize;
    using IDescriptor<T>::Unserialize;

private:
    T m_lo;
    T m_hi;
    const char* m_refusal;
};

// A time in milliseconds the soldier keeps unsigned that travels as a signed 32-bit value; a
// negative one read would be a wait of weeks.
class CInfantryStepTimeDescriptor final : public IDataDescriptor<std::uint32_t> {
public:
    void Serialize(const std::uint32_t& value, CSerializer& archive) const override {
        archive.WriteValue(TDefaultQuantizer<int>::Quantize(static_cast<int>(value)), TDefaultQuantizer<int>::kMaxCode);
    }
    void Unserialize(std::uint32_t& value, CSerializer& archive) const override {
        std::uint32_t code = 0;
        if (!archive.ReadValue(code, TDefaultQuantizer<int>::kMaxCode)) return;
        const int read = TDefaultQuantizer<int>::Dequantize(code);
        if (read < 0) {
            archive.Fail("a soldier's building step time is negative");
            return;
        }
        value = static_cast<std::uint32_t>(read);
    }
    using IDescriptor<std::uint32_t>::Serialize;
    using IDescriptor<std::uint32_t>::Unserialize;
};

// The carried objects hidden with the soldier: the count, then each as its scene object's place
// (nothing for an empty entry). He carries no more than his external objects.
class CInfantryHiddenObjectsDescriptor final : public IDataDescriptor<std::vector<CDynamicObject*>> {
public:
    void Serialize(const std::vector<CDynamicObject*>& value, CSerializer& archive) const override {
        archive.WriteValue(static_cast<std::uint32_t>(value.size()), TDefaultQuantizer<unsigned int>::kMaxCode);
        for (CDynamicObject* const& object : value) {
            if (archive.Failed()) return;
            m_object.Serialize(object, archive);
        }
    }
    void Unserialize(std::vector<CDynamicObject*>& value, CSerializer& archive) const override {
        std::uint32_t count = 0;
        if (!archive.ReadValue(count, TDefaultQuantizer<unsigned int>::kMaxCode)) return;
        if (count > static_cast<std::uint32_t>(C_RTSInfantryUnit::kExternalObjects)) {
            archive.Fail("a soldier hides more objects than he carries");
            return;
        }
        if (!archive.AcceptCount(count, sizeof(CDynamicObject*))) return;
        value.resize(count, nullptr);
        for (CDynamicObject*& object : value) {
            if (archive.Failed()) return;
            m_object.Unserialize(object, archive);
        }
    }
    using IDescriptor<std::vector<CDynamicObject*>>::Serialize;
    using IDescriptor<std::vector<CDynamicObject*>>::Unserialize;

private:
    CCDynamicObjectPointerDescriptor m_object;
};

// A soldier held through a unit handle, travelling as a pointer to him. Reading a new object takes
// the soldier the handle names on the reading side.
template <class C>
class CInfantryHandleStep final : public IMemberDescriptor<C> {
public:
    using Access = RTSUnitHandle& (*)(C&);
    explicit CInfantryHandleStep(Access access) : m_access(access) {}
    void Serialize(const C& object, CSerializer& archive) const override {
        C_RTSInfantryUnit* const soldier = Resolve(m_access(const_cast<C&>(object)));
        archive.WritePointer(soldier);
    }
    void Unserialize(C& object, CSerializer& archive) const override {
        RTSUnitHandle& handle = m_access(object);
        C_RTSInfantryUnit* soldier = Resolve(handle);
        archive.ReadPointer(soldier);
        if (archive.Failed()) return;
        handle.Set(soldier);
    }
    using IDescriptor<C>::Serialize;
    using IDescriptor<C>::Unserialize;

private:
    static C_RTSInfantryUnit* Resolve(const RTSUnitHandle& handle) {
        C_RTSBaseUnit* unit = handle.GetUnit();
        return unit ? unit->AsInfantryUnit() : nullptr;
    }
    Access m_access;
};

// The soldier's window place or door in his building: a signed 32-bit code; reading takes the
// marks from lowest to -1, or an index below what his building has (below the most a building
// has when he has none). The building is read just before.
class CInfantryBuildingIndexStep final : public IMemberDescriptor<C_RTSInfantryUnit> {
public:
    using Access = int& (*)(C_RTSInfantryUnit&);
    using Count = int (*)(C_RTSInfantryUnit&);
    CInfantryBuildingIndexStep(Access access, Count count, int lowest, const char* refusal)
        : m_access(access), m_count(count), m_lowest(lowest), m_refusal(refusal) {}
    void Serialize(const C_RTSInfantryUnit& soldier, CSerializer& archive) const override {
        const int value = m_access(const_cast<C_RTSInfantryUnit&>(soldier));
        archive.WriteValue(TDefaultQuantizer<int>::Quantize(value), TDefaultQuantizer<int>::kMaxCode);
    }
    void Unserialize(C_RTSInfantryUnit& soldier, CSerializer& archive) const override {
        std::uint32_t code = 0;
        if (!archive.ReadValue(code, TDefaultQuantizer<int>::kMaxCode)) return;
        const int read = TDefaultQuantizer<int>::Dequantize(code);
        if (read < m_lowest || (read >= 0 && read >= m_count(soldier))) {
            archive.Fail(m_refusal);
            return;
        }
        m_access(soldier) = read;
    }
    using IDescriptor<C_RTSInfantryUnit>::Serialize;
    using IDescriptor<C_RTSInfantryUnit>::Unserialize;

private:
    Access m_access;
    Count m_count;
    int m_lowest;
    const char* m_refusal;
};

}  // namespace

ZR_CLASS_DESCRIPTION(C_RTSInfantryUnit) {
    SetClassName("C_RTSInfantryUnit");
    AddParent<C_RTSTerrainUnit>();
    AddMember(&C_RTSInfantryUnit::camouflaged);
    AddMemberDescriptor(std::make_unique<CInfantryHandleStep<C_RTSInfantryUnit>>(
        +[](C_RTSInfantryUnit& soldier) -> RTSUnitHandle& { return soldier.closestGeneral; }));
    AddMember(&C_RTSInfantryUnit::closestGeneralDistance);
    AddMember(&C_RTSInfantryUnit::waitingToAttack);
    AddMemberAt<short>(+[](C_RTSInfantryUnit& soldier) -> short& { return soldier.transportSeat; },
                       std::make_unique<CInfantryRangedDescriptor<short>>(
                           static_cast<short>(-1),
                           static_cast<short>(CRTSTransportSeats::kFirstPassengerSeat + CRTSTransportSeats::kMaxPassengers - 1),
                           "a soldier's transport seat is beyond a transport's seats"));
    AddMemberAt<std::int32_t>(+[](C_RTSInfantryUnit& soldier) -> std::int32_t& { return soldier.buildingState; },
                              std::make_unique<CBuildingStateDescriptor>());
    AddMember(&C_RTSInfantryUnit::building);
    AddMemberDescriptor(std::make_unique<CInfantryBuildingIndexStep>(
        +[](C_RTSInfantryUnit& soldier) -> int& { return soldier.buildingSlot; },
        +[](C_RTSInfantryUnit& soldier) {
            return soldier.building ? std::min(soldier.building->GetWindowCount(), buildingopenings::kMaxWindows)
                                    : buildingopenings::kMaxWindows;
        },
        BUILDING_SLOT_ATTACKER, "a soldier's window place is not one of his building's"));
    AddMemberDescriptor(std::make_unique<CInfantryBuildingIndexStep>(
        +[](C_RTSInfantryUnit& soldier) -> int& { return soldier.buildingDoor; },
        +[](C_RTSInfantryUnit& soldier) {
            return soldier.building ? std::min(soldier.building->GetDoorCount(), buildingopenings::kMaxDoors)
                                    : buildingopenings::kMaxDoors;
        },
        -1, "a soldier's door is not one of his building's"));
    AddMember(&C_RTSInfantryUnit::doorDirection);
    AddMember(&C_RTSInfantryUnit::doorTarget);
    AddMemberAt<std::uint32_t>(+[](C_RTSInfantryUnit& soldier) -> std::uint32_t& { return soldier.buildingWait; },
                               std::make_unique<CInfantryStepTimeDescriptor>());
    AddMemberAt<std::vector<CDynamicObject*>>(
        +[](C_RTSInfantryUnit& soldier) -> std::vector<CDynamicObject*>& { return soldier.attachedEffects; },
        std::make_unique<CInfantryHiddenObjectsDescriptor>());
    AddMemberAt<std::int32_t>(+[](C_RTSInfantryUnit& soldier) -> std::int32_t& { return soldier.windowOrder; },
                              std::make_unique<CWindowOrderDescriptor>());
    AddMember(&C_RTSInfantryUnit::windowOrderTime);
    AddMember(&C_RTSInfantryUnit::entering);
    AddMember(&C_RTSInfantryUnit::falling);
    AddMember(&C_RTSInfantryUnit::fallTime);
}

IDescriptorBase* C_RTSInfantryUnit::GetClassDescription() const {
    return CClassDescriptor<C_RTSInfantryUnit>::GetInstancePtr();
}

ZR_CLASS_DESCRIPTION(C_RTSGunnerUnit) {
    SetClassName("C_RTSGunnerUnit");
    AddParent<C_RTSInfantryUnit>();
    AddMember(&C_RTSGunnerUnit::gun);
    AddMember(&C_RTSGunnerUnit::placeDummy);
    AddMemberAt<std::int32_t>(+[](C_RTSGunnerUnit& gunner) -> std::int32_t& { return gunner.crewRole; },
                              std::make_unique<CCheckedEnumIntDescriptor>(C_RTSGunnerUnit::GVC_NONE,
                                                                          "a gunner's crew position lies beyond 3"));
    AddMemberAt<std::int32_t>(+[](C_RTSGunnerUnit& gunner) -> std::int32_t& { return gunner.order; },
                              std::make_unique<CCheckedEnumIntDescriptor>(C_RTSGunnerUnit::V2G_DIE,
                                                                          "a gunner's gun order lies beyond 6"));
    AddMember(&C_RTSGunnerUnit::orderChanged);
    AddMember(&C_RTSGunnerUnit::gunHeading);
    AddMember(&C_RTSGunnerUnit::dummyPosition);
    AddMember(&C_RTSGunnerUnit::readyReported);
    AddMember(&C_RTSGunnerUnit::shellIn);
    AddMember(&C_RTSGunnerUnit::headingOffset);
}

IDescriptorBase* C_RTSGunnerUnit::GetClassDescription() const {
    return CClassDescriptor<C_RTSGunnerUnit>::GetInstancePtr();
}

ZR_CLASS_DESCRIPTION(C_RTSGeneralUnit) {
    SetClassName("C_RTSGeneralUnit");
    AddParent<C_RTSInfantryUnit>();
    AddMember(&C_RTSGeneralUnit::generalMapPoint);
}

IDescriptorBase* C_RTSGeneralUnit::GetClassDescription() const {
    return CClassDescriptor<C_RTSGeneralUnit>::GetInstancePtr();
}

ZR_CLASS_DESCRIPTION(C_RTSParatrooperUnit) {
    SetClassName("C_RTSParatrooperUnit");
    AddParent<C_RTSInfantryUnit>();
    AddMember(&C_RTSParatrooperUnit::routeDistance);
    AddMember(&C_RTSParatrooperUnit::landingCell);
}

IDescriptorBase* C_RTSParatrooperUnit::GetClassDescription() const {
    return CClassDescriptor<C_RTSParatrooperUnit>::GetInstancePtr();
}

ZR_CLASS_DESCRIPTION(C_RTSAntiaircraftGunnerUnit) {
    SetClassName("C_RTSAntiaircraftGunnerUnit");
    AddParent<C_RTSInfantryUnit>();
}

IDescriptorBase* C_RTSAntiaircraftGunnerUnit::GetClassDescription() const {
    return CClassDescriptor<C_RTSAntiaircraftGunnerUnit>::GetInstancePtr();
}

ZR_CLASS_DESCRIPTION(C_RTSDriverUnit) {
    SetClassName("C_RTSDriverUnit");
    AddParent<C_RTSInfantryUnit>();
}

IDescriptorBase* C_RTSDriverUnit::GetClassDescription() const {
    return CClassDescriptor<C_RTSDriverUnit>::GetInstancePtr();
}

ZR_CLASS_DESCRIPTION(C_RTSTruckDriverUnit) {
    SetClassName("C_RTSTruckDriverUnit");
    AddParent<C_RTSInfantryUnit>();
}

IDescriptorBase* C_RTSTruckDriverUnit::GetClassDescription() const {
    return CClassDescriptor<C_RTSTruckDriverUnit>::GetInstancePtr();
}

ZR_CLASS_DESCRIPTION(CRTSInfantryPhysic) {
    SetClassName("CRTSInfantryPhysic");
    AddMemberDescriptor(std::make_unique<CInfantryHandleStep<CRTSInfantryPhysic>>(
        +[](CRTSInfantryPhysic& flight) -> RTSUnitHandle& { return flight.unit; }));
    AddMember(&CRTSInfantryPhysic::velocity);
    AddMember(&CRTSInfantryPhysic::acceleration);
    AddMember(&CRTSInfantryPhysic::collided);
}
