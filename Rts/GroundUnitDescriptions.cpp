// The saved form of the ground units: the terrain unit's movement and interaction state after the
// unit head, nothing more for plain, reconnaissance and gunned vehicles, the tow of a static gun,
// the carrier's hitched gun and a transport's seats. Links the units keep as ids or handles travel
// as pointer codes of the objects they name; what a read names must be an object of the right kind
// that the reading side holds at that place.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "Comun/MathDescriptors.h"
#include "Rts/InfantryUnit.h"
#include "Rts/ObjectManager.h"
#include "Rts/TerrainUnit.h"
#include "Rts/VehicleKinds.h"
#include "Rts/VehicleUnit.h"

namespace {

C_RTSBaseUnit* BattleUnit(int id) {
    if (id < 0 || !RTSObjectManager::IsCreated()) return nullptr;
    return RTSObjectManager::GetInstancePtr()->GetUnit(id);
}

// A link of C to a T kept in another shape (an id, a handle), written as the pointer code of the
// object it names. Reading starts from the object the reading side names, which a new-object code
// takes; set refuses what the link cannot hold (false: the run fails with the reason).
template <class C, class T>
class CLinkStep final : public IMemberDescriptor<C> {
public:
    using Get = T* (*)(const C&);
    using Set = bool (*)(C&, T*);
    CLinkStep(Get get, Set set, const char* refusal) : m_get(get), m_set(set), m_refusal(refusal) {}

    void Serialize(const C& object, CSerializer& archive) const override {
        T* target = m_get(object);
        archive.WritePointer(target);
    }
    void Unserialize(C& object, CSerializer& archive) const override {
        T* target = m_get(object);
        archive.ReadPointer(target);
        if (archive.Failed()) return;
        if (!m_set(object, target)) archive.Fail(m_refusal);
    }
    using IMemberDescriptor<C>::Serialize;
    using IMemberDescriptor<C>::Unserialize;

private:
    Get m_get;
    Set m_set;
    const char* m_refusal;
};

// The interaction kind: an enumeration code (-1 is 4294967295); a kind no unit acts on is refused.
class CInteractionKindStep final : public IMemberDescriptor<UnitInteraction> {
public:
    void Serialize(const UnitInteraction& interaction, CSerializer& archive) const override {
        const std::uint32_t code = static_cast<std::uint32_t>(interaction.kind);
        archive.CountEnumCode(code);
        archive.WriteValue(code, 0xFFFFFFFFu);
    }
    void Unserialize(UnitInteraction& interaction, CSerializer& archive) const override {
        std::uint32_t code = 0;
        if (!archive.ReadValue(code, 0xFFFFFFFFu)) return;
        const InterType kind = static_cast<InterType>(code);
        if (kind < INTER_TYPE_NONE || kind > UnitInteraction::kLastKind) {
            archive.Fail("an interaction kind outside -1..9");
            return;
        }
        interaction.kind = kind;
        // No interaction: nothing was handed over either.
        if (kind == INTER_TYPE_NONE) interaction.received = false;
    }
    using IMemberDescriptor<UnitInteraction>::Serialize;
    using IMemberDescriptor<UnitInteraction>::Unserialize;
};

// A transport's taken seats (a 16-bit count) and its seat table (a count, then a passenger
// pointer per seat). The taken count follows from the table here: it is written as the table
// gives it and checked on read. The table is put back only once all of it was read and checked.
class CTransportSeatsStep final : public IMemberDescriptor<C_RTSTransportVehicleUnit> {
public:
    static constexpr std::uint32_t kMinSeats = CRTSTransportSeats::kFirstPassengerSeat;
    static constexpr std::uint32_t kMaxSeats = CRTSTransportSeats::kFirstPassengerSeat + CRTSTransportSeats::kMaxPassengers;

    void Serialize(const C_RTSTransportVehicleUnit& transport, CSerializer& archive) const override {
        const short taken = static_cast<short>(transport.GetTakenPassengerSeats());
        m_taken.Serialize(taken, archive);
        const std::vector<int>& seats = transport.GetSeats().GetSeatTable();
        const unsigned int count = static_cast<unsigned int>(seats.size());
        m_count.Serialize(count, archive);
        for (int id : seats) {
            if (archive.Failed()) return;
            C_RTSInfantryUnit* passenger = Passenger(id);
            archive.WritePointer(passenger);
        }
    }
    void Unserialize(C_RTSTransportVehicleUnit& transport, CSerializer& archive) const override {
        short taken = 0;
        m_taken.Unserialize(taken, archive);
        if (archive.Failed()) return;
        if (taken < 0 || taken > CRTSTransportSeats::kMaxPassengers) {
            archive.Fail("a transport's taken seats outside 0..15");
            return;
        }
        unsigned int count = 0;
        m_count.Unserialize(count, archive);
        if (archive.Failed()) return;
        if (count < kMinSeats || count > kMaxSeats) {
            archive.Fail("a transport seat table outside 2..17 seats");
            return;
        }
        if (!archive.AcceptCount(count, sizeof(int))) return;
        const std::vector<int>& held = transport.GetSeats().GetSeatTable();
        std::vector<int> seats(count, -1);
        for (std::size_t s = 0; s < seats.size(); ++s) {
            C_RTSInfantryUnit* passenger = s < held.size() ? Passenger(held[s]) : nullptr;
            archive.ReadPointer(passenger);
            if (archive.Failed()) return;
            seats[s] = passenger ? passenger->GetId() : -1;
        }
        for (std::size_t s = 0; s < seats.size(); ++s) {
            if (seats[s] < 0) continue;
            if (s < kMinSeats) {
                archive.Fail("a passenger on the driver's or co-driver's seat");
                return;
            }
            if (std::find(seats.begin() + static_cast<std::ptrdiff_t>(s) + 1, seats.end(), seats[s]) != seats.end()) {
                archive.Fail("a passenger on two seats of a transport");
                return;
            }
        }
        if (static_cast<unsigned int>(taken) > count - kMinSeats) {
            archive.Fail("a transport with more seats taken than it has");
            return;
        }
        transport.GetSeats().RestoreSeatTable(std::move(seats));
    }
    using IMemberDescriptor<C_RTSTransportVehicleUnit>::Serialize;
    using IMemberDescriptor<C_RTSTransportVehicleUnit>::Unserialize;

private:
    static C_RTSInfantryUnit* Passenger(int id) {
        C_RTSBaseUnit* unit = BattleUnit(id);
        return unit ? unit->AsInfantryUnit() : nullptr;
    }

    CIntegralDataDescriptor<short> m_taken;
    CIntegralDataDescriptor<unsigned int> m_count;
};

}  // namespace

// ---- The interaction record, in place inside its unit

ZR_CLASS_DESCRIPTION(UnitInteraction) {
    SetClassName("UnitInteraction");
    SetTypeName("struct UnitInteraction");
    AddMemberDescriptor(std::make_unique<CInteractionKindStep>());
    // The partner is kept by its unit id; only a ground unit can be one.
    AddMemberDescriptor(std::make_unique<CLinkStep<UnitInteraction, CRTSBaseObject>>(
        +[](const UnitInteraction& interaction) -> CRTSBaseObject* { return BattleUnit(interaction.partner); },
        +[](UnitInteraction& interaction, CRTSBaseObject* partner) {
            if (!partner) {
                interaction.partner = -1;
                return true;
            }
            const C_RTSBaseUnit* unit = partner->AsBaseUnit();
            if (!unit || !unit->IsTerrainUnit()) return false;
            interaction.partner = unit->GetId();
            return true;
        },
        "an interaction partner that is not a ground unit"));
    AddMember(&UnitInteraction::startTime);
    AddMember(&UnitInteraction::value);
    AddMember(&UnitInteraction::value2);
}

// ---- The ground unit and the vehicles

ZR_CLASS_DESCRIPTION(C_RTSTerrainUnit) {
    SetClassName("C_RTSTerrainUnit");
    AddParent<C_RTSBaseUnit>();
    AddMember(&C_RTSTerrainUnit::gameZone);
    AddMember(&C_RTSTerrainUnit::networkPosition);
    AddMember(&C_RTSTerrainUnit::networkHeading);
    AddMember(&C_RTSTerrainUnit::networkAge);
    AddMember(&C_RTSTerrainUnit::waiting);
    AddMember(&C_RTSTerrainUnit::waitMs);
    AddMember(&C_RTSTerrainUnit::waitStart);
    AddMember(&C_RTSTerrainUnit::interaction);
    AddMember(&C_RTSTerrainUnit::wantedHeading);
}

IDescriptorBase* C_RTSTerrainUnit::GetClassDescription() const {
    return CClassDescriptor<C_RTSTerrainUnit>::GetInstancePtr();
}

ZR_CLASS_DESCRIPTION(C_RTSVehicleUnit) {
    SetClassName("C_RTSVehicleUnit");
    AddParent<C_RTSTerrainUnit>();
}

IDescriptorBase* C_RTSVehicleUnit::GetClassDescription() const {
    return CClassDescriptor<C_RTSVehicleUnit>::GetInstancePtr();
}

IDescriptorBase* C_RTSReconVehicleUnit::GetClassDescription() const {
    return CClassDescriptor<C_RTSVehicleUnit>::GetInstancePtr();
}

ZR_CLASS_DESCRIPTION(C_RTSGunnedVehicleUnit) {
    SetClassName("C_RTSGunnedVehicleUnit");
    AddParent<C_RTSVehicleUnit>();
}

IDescriptorBase* C_RTSGunnedVehicleUnit::GetClassDescription() const {
    return CClassDescriptor<C_RTSGunnedVehicleUnit>::GetInstancePtr();
}

ZR_CLASS_DESCRIPTION(C_RTSStaticVehicleUnit) {
    SetClassName("C_RTSStaticVehicleUnit");
    AddParent<C_RTSGunnedVehicleUnit>();
    AddMemberDescriptor(std::make_unique<CLinkStep<C_RTSStaticVehicleUnit, C_RTSCarrierVehicleUnit>>(
        +[](const C_RTSStaticVehicleUnit& gun) { return gun.GetTowingCarrier(); },
        +[](C_RTSStaticVehicleUnit& gun, C_RTSCarrierVehicleUnit* carrier) {
            if (carrier)
                gun.towingCarrier = carrier;
            else
                gun.towingCarrier.Reset();
            return true;
        },
        ""));
    AddMember(&C_RTSStaticVehicleUnit::hookArm);
    AddMember(&C_RTSStaticVehicleUnit::carrierHalfLength);
    AddMember(&C_RTSStaticVehicleUnit::hookHeight);
    AddMember(&C_RTSStaticVehicleUnit::towDirection);
    AddMember(&C_RTSStaticVehicleUnit::hookPoint);
    AddMember(&C_RTSStaticVehicleUnit::savedInterpolator);
}

IDescriptorBase* C_RTSStaticVehicleUnit::GetClassDescription() const {
    return CClassDescriptor<C_RTSStaticVehicleUnit>::GetInstancePtr();
}

ZR_CLASS_DESCRIPTION(C_RTSCarrierVehicleUnit) {
    SetClassName("C_RTSCarrierVehicleUnit");
    AddParent<C_RTSVehicleUnit>();
    AddMemberDescriptor(std::make_unique<CLinkStep<C_RTSCarrierVehicleUnit, C_RTSStaticVehicleUnit>>(
        +[](const C_RTSCarrierVehicleUnit& carrier) { return carrier.GetHookedGun(); },
        +[](C_RTSCarrierVehicleUnit& carrier, C_RTSStaticVehicleUnit* gun) {
            if (gun)
                carrier.hookedGun = gun;
            else
                carrier.hookedGun.Reset();
            return true;
        },
        ""));
}

IDescriptorBase* C_RTSCarrierVehicleUnit::GetClassDescription() const {
    return CClassDescriptor<C_RTSCarrierVehicleUnit>::GetInstancePtr();
}

IDescriptorBase* C_RTSSupplyVehicleUnit::GetClassDescription() const {
    return CClassDescriptor<C_RTSCarrierVehicleUnit>::GetInstancePtr();
}

ZR_CLASS_DESCRIPTION(C_RTSTransportVehicleUnit) {
    SetClassName("C_RTSTransportVehicleUnit");
    AddParent<C_RTSCarrierVehicleUnit>();
    AddMemberDescriptor(std::make_unique<CTransportSeatsStep>());
}

IDescriptorBase* C_RTSTransportVehicleUnit::GetClassDescription() const {
    return CClassDescriptor<C_RTSTransportVehicleUnit>::GetInstancePtr();
}

ZR_CLASS_DESCRIPTION(T_WeaponControl) {
    SetClassName("T_WeaponControl");
    SetTypeName("struct T_WeaponControl");
}
