// The aircraft's stream, after the unit head: the route's frame and the model's orientation, the
// destination and the ground object the route may be tied to, the action and the route with the
// distance flown and the speed, the control surfaces and bank, the engine and weapon parts (their
// counts only: the parts write nothing), the bomb bay and door, and the troopers aboard.
// Effect, sound and bomb-trail handles, the bombing heading and the load time are not written:
// the reading side keeps its own.
//
// Reading checks what the aircraft would index or act on: the action, the gun target index, the
// route variant and the engine count must be values the aircraft can hold, and the part and
// trooper lists may not grow beyond what one aircraft carries; anything else fails the read.
#include <cstdint>
#include <memory>
#include <vector>

#include "Comun/MathDescriptors.h"
#include "Rts/AirUnit.h"
#include "Rts/BattleUnits.h"
#include "Rts/ParatrooperUnit.h"

namespace {

// An int member whose value must lie in [lowest, highest]: a plain int code (value + 2^31);
// a value read outside the range fails the read and leaves the member as it was.
class CAircraftRangedIntDescriptor final : public IDataDescriptor<int> {
public:
    CAircraftRangedIntDescriptor(int lowest, int highest, const char* reason)
        : m_lowest(lowest), m_highest(highest), m_reason(reason) {}
    void Serialize(const int& value, CSerializer& archive) const override { m_value.Serialize(value, archive); }
    void Unserialize(int& value, CSerializer& archive) const override {
        int read = value;
        m_value.Unserialize(read, archive);
        if (archive.Failed()) return;
        if (read < m_lowest || read > m_highest) {
            archive.Fail(m_reason);
            return;
        }
        value = read;
    }
    using IDescriptor<int>::Serialize;
    using IDescriptor<int>::Unserialize;
    bool SetQuantizer(const std::string& kind, IQuantizerBase* quantizer) override {
        return m_value.SetQuantizer(kind, quantizer);
    }

private:
    CIntegralDataDescriptor<int> m_value;
    int m_lowest;
    int m_highest;
    const char* m_reason;
};

// The action, kept as an int, travels as an enumeration: the value as an unsigned 32-bit code.
// Only the eleven actions read back; any other code fails the read.
class CAircraftActionDescriptor final : public IDataDescriptor<int> {
public:
    void Serialize(const int& value, CSerializer& archive) const override {
        archive.CountEnumCode(static_cast<std::uint32_t>(value));
        archive.WriteValue(static_cast<std::uint32_t>(value), 0xFFFFFFFFu);
    }
    void Unserialize(int& value, CSerializer& archive) const override {
        std::uint32_t code = 0;
        if (!archive.ReadValue(code, 0xFFFFFFFFu)) return;
        if (code > static_cast<std::uint32_t>(C_RTSAirUnit::ACTION_DROP)) {
            archive.Fail("an aircraft action read is not one of the actions 0 to 10");
            return;
        }
        value = static_cast<int>(code);
    }
    using IDescriptor<int>::Serialize;
    using IDescriptor<int>::Unserialize;
};

// A list of parts: the count, then every part through its description (which writes nothing).
// Reading keeps the parts it has up to the count, drops the rest or appends default parts; a
// count beyond what one aircraft can carry fails the read before the list changes.
template <class Part>
class CAircraftPartsDescriptor final : public IDataDescriptor<std::vector<Part>> {
public:
    CAircraftPartsDescriptor(std::uint32_t most, const char* reason) : m_most(most), m_reason(reason) {}
    void Serialize(const std::vector<Part>& parts, CSerializer& archive) const override {
        m_size.Write(parts.size(), archive);
        for (const Part& part : parts) {
            if (archive.Failed()) return;
            m_part.Serialize(part, archive);
        }
    }
    void Unserialize(std::vector<Part>& parts, CSerializer& archive) const override {
        std::uint32_t count = 0;
        if (!m_size.Read(count, archive)) return;
        if (count > m_most) {
            archive.Fail(m_reason);
            return;
        }
        if (!archive.AcceptCount(count, sizeof(Part))) return;
        parts.resize(count);
        for (Part& part : parts) {
            if (archive.Failed()) return;
            m_part.Unserialize(part, archive);
        }
    }
    using IDescriptor<std::vector<Part>>::Serialize;
    using IDescriptor<std::vector<Part>>::Unserialize;
    bool SetQuantizer(const std::string& kind, IQuantizerBase* quantizer) override {
        return m_size.SetQuantizer(kind, quantizer);
    }

private:
    CContainerSize m_size;
    CSerializableDataDescriptor<Part> m_part;
    std::uint32_t m_most;
    const char* m_reason;
};

// The ground object the route is tied to, held as a handle, travels as a pointer to the object
// (null once it left the battle). Reading adopts the object the reading side's handle names.
class CAircraftTargetDescriptor final : public IDataDescriptor<RTSObjectHandle> {
public:
    void Serialize(const RTSObjectHandle& handle, CSerializer& archive) const override {
        CRTSBaseObject* const target = handle.Get();
        archive.WritePointer(target);
    }
    void Unserialize(RTSObjectHandle& handle, CSerializer& archive) const override {
        CRTSBaseObject* target = handle.Get();
        archive.ReadPointer(target);
        if (!archive.Failed()) handle.Set(target);
    }
    using IDescriptor<RTSObjectHandle>::Serialize;
    using IDescriptor<RTSObjectHandle>::Unserialize;
};

// The troopers aboard, held as handles, travel as a list of pointers to paratroopers (null for one
// who left the battle). Reading resizes the list, then adopts each trooper its handle names.
class CAircraftParatroopersDescriptor final : public IDataDescriptor<std::vector<RTSUnitHandle>> {
public:
    void Serialize(const std::vector<RTSUnitHandle>& troopers, CSerializer& archive) const override {
        m_size.Write(troopers.size(), archive);
        for (const RTSUnitHandle& handle : troopers) {
            if (archive.Failed()) return;
            C_RTSParatrooperUnit* const trooper = RTSCasts::GetParatrooperUnit(handle.Get());
            archive.WritePointer(trooper);
        }
    }
    void Unserialize(std::vector<RTSUnitHandle>& troopers, CSerializer& archive) const override {
        std::uint32_t count = 0;
        if (!m_size.Read(count, archive)) return;
        if (count > C_RTSAirUnit::kMaxParatroopersAboard) {
            archive.Fail("an aircraft lists more paratroopers aboard than one aircraft carries");
            return;
        }
        if (!archive.AcceptCount(count, sizeof(RTSUnitHandle))) return;
        troopers.resize(count);
        for (RTSUnitHandle& handle : troopers) {
            if (archive.Failed()) return;
            C_RTSParatrooperUnit* trooper = RTSCasts::GetParatrooperUnit(handle.Get());
            archive.ReadPointer(trooper);
            if (!archive.Failed()) handle.Set(trooper);
        }
    }
    using IDescriptor<std::vector<RTSUnitHandle>>::Serialize;
    using IDescriptor<std::vector<RTSUnitHandle>>::Unserialize;

private:
    CContainerSize m_size;
};

template <class Part>
std::unique_ptr<IDataDescriptor<std::vector<Part>>> AircraftParts(int most, const char* reason) {
    return std::make_unique<CAircraftPartsDescriptor<Part>>(static_cast<std::uint32_t>(most), reason);
}

}  // namespace

// The part records are known by their count alone.
ZR_CLASS_DESCRIPTION(C_RTSAirUnit::machinegun) {
    SetClassName("C_RTSAirUnit::machinegun");
    SetTypeName("struct C_RTSAirUnit::machinegun");
}

ZR_CLASS_DESCRIPTION(C_RTSAirUnit::cannon) {
    SetClassName("C_RTSAirUnit::cannon");
    SetTypeName("struct C_RTSAirUnit::cannon");
}

ZR_CLASS_DESCRIPTION(C_RTSAirUnit::turret) {
    SetClassName("C_RTSAirUnit::turret");
    SetTypeName("struct C_RTSAirUnit::turret");
}

ZR_CLASS_DESCRIPTION(C_RTSAirUnit::motor) {
    SetClassName("C_RTSAirUnit::motor");
    SetTypeName("struct C_RTSAirUnit::motor");
}

ZR_CLASS_DESCRIPTION(C_RTSAirUnit) {
    using A = C_RTSAirUnit;
    SetClassName("C_RTSAirUnit");
    AddParent<C_RTSBaseUnit>();
    AddMember(&A::m_pathFrame);
    AddMember(&A::m_spareMatrix);
    AddMember(&A::m_spareRotation);
    AddMember(&A::m_rotation);
    AddMember(&A::m_target);
    AddMember(&A::m_targetFollowed);
    AddMember(&A::m_targetReference);
    AddMember(&A::m_targetPrevious);
    AddMember(&A::m_targetCurrent);
    AddMemberAt<RTSObjectHandle>(+[](A& a) -> RTSObjectHandle& { return a.m_targetObject; },
                                 std::make_unique<CAircraftTargetDescriptor>());
    // The guns engage the enemy of weapon 0 or, for the bombers, weapon 1.
    AddMemberAt<int>(+[](A& a) -> int& { return a.m_gunWeapon; },
                     std::make_unique<CAircraftRangedIntDescriptor>(0, 1, "an aircraft's gun target index read is not 0 or 1"));
    AddMemberAt<int>(+[](A& a) -> int& { return a.m_flightPhase; }, std::make_unique<CAircraftActionDescriptor>());
    AddMember(&A::m_phaseDistance);
    AddMember(&A::m_path);
    AddMember(&A::m_pathDistance);
    AddMember(&A::m_speed);
    AddMember(&A::m_spareVector);
    AddMember(&A::m_interceptTimer);
    AddMember(&A::m_engaged);
    AddMember(&A::m_inAir);
    // The take-off and leaving ramp (+0.4 and -0.4 a second).
    AddMember(&A::m_fadingIn);
    AddMember(&A::m_fadeRate);
    AddMember(&A::m_smoothedRotation);
    // -1, or one of the connecting candidates the route search numbers (2 x 2 circles x 4 tangents).
    AddMemberAt<int>(+[](A& a) -> int& { return a.m_routeChoice; },
                     std::make_unique<CAircraftRangedIntDescriptor>(-1, 15, "an aircraft's route variant read is out of range"));
    AddMember(&A::m_shotDown);
    AddMemberAt<float>(+[](A& a) -> float& { return a.m_spareFloats[0]; });
    AddMemberAt<float>(+[](A& a) -> float& { return a.m_spareFloats[1]; });
    AddMemberAt<float>(+[](A& a) -> float& { return a.m_spareFloats[2]; });
    AddMemberAt<float>(+[](A& a) -> float& { return a.m_spareFloats[3]; });
    AddMemberAt<float>(+[](A& a) -> float& { return a.m_spareFloats[4]; });
    AddMember(&A::m_rudderAngle);
    AddMember(&A::m_rudderTarget);
    AddMember(&A::m_aileronAngle);
    AddMember(&A::m_aileronTarget);
    AddMember(&A::m_elevatorAngle);
    AddMember(&A::m_elevatorTarget);
    AddMember(&A::m_bankAngle);
    AddMember(&A::m_bankRate);
    AddMember(&A::m_bankError);
    AddMember(&A::m_wingTrailsOn);
    AddMemberAt<std::vector<A::motor>>(
        +[](A& a) -> std::vector<A::motor>& { return a.m_motors; },
        AircraftParts<A::motor>(aircraftparts::kMaxMotors, "an aircraft lists more engine parts than it can have"));
    AddMemberAt<int>(+[](A& a) -> int& { return a.m_engineCount; },
                     std::make_unique<CAircraftRangedIntDescriptor>(0, 4, "an aircraft's engine count read is not 0 to 4"));
    AddMember(&A::m_engineBurning);
    AddMember(&A::m_hasEngineEffects);
    AddMemberAt<std::vector<A::turret>>(
        +[](A& a) -> std::vector<A::turret>& { return a.m_turrets; },
        AircraftParts<A::turret>(aircraftparts::kMaxTurrets, "an aircraft lists more turrets than it can have"));
    AddMemberAt<std::vector<A::cannon>>(
        +[](A& a) -> std::vector<A::cannon>& { return a.m_cannons; },
        AircraftParts<A::cannon>(aircraftparts::kMaxLooseCannons, "an aircraft lists more cannons than it can have"));
    AddMemberAt<std::vector<A::machinegun>>(
        +[](A& a) -> std::vector<A::machinegun>& { return a.m_machineguns; },
        AircraftParts<A::machinegun>(aircraftparts::kMaxFixedGuns, "an aircraft lists more machine guns than it can have"));
    AddMember(&A::m_bayOpening);
    AddMember(&A::m_bayClosing);
    AddMember(&A::m_bayOpen);
    AddMember(&A::m_doorOpening);
    AddMember(&A::m_doorClosing);
    AddMember(&A::m_doorOpen);
    AddMemberAt<std::vector<RTSUnitHandle>>(+[](A& a) -> std::vector<RTSUnitHandle>& { return a.m_paratroopers; },
                                            std::make_unique<CAircraftParatroopersDescriptor>());
}

IDescriptorBase* C_RTSAirUnit::GetClassDescription() const { return CClassDescriptor<C_RTSAirUnit>::GetInstancePtr(); }
