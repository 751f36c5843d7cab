// The AI models of the unit kinds: each names its behaviour table, shows the scripts its unit
// and itself typed as their own classes during the step, and some give the parallel goal slots
// their number, take autonomy whatever the army, or keep a little state for the scripts.
#pragma once

#include <cstdint>
#include <memory>

#include "Comun/Vector.h"
#include "Rts/Ai/ScriptedUnitAIModel.h"

class C_RTSAirUnit;
class C_RTSCommandoUnit;
class C_RTSEliteUnit;
class C_RTSEngineerUnit;
class C_RTSInfantryUnit;
class C_RTSMachinegunnerUnit;
class C_RTSMedicalUnit;
class C_RTSMortarUnit;
class C_RTSNavalUnit;
class C_RTSParatrooperUnit;
class C_RTSReconVehicleUnit;
class C_RTSSniperUnit;
class C_RTSSpecialUnit;
class C_RTSStaticVehicleUnit;
class C_RTSSupplyVehicleUnit;
class C_RTSTransportVehicleUnit;
class C_RTSVehicleUnit;

namespace AI {

class AirUnitAIModel : public ScriptedUnitAIModel {
public:
    static constexpr const char* kTableName = "AirUnitTable";
    explicit AirUnitAIModel(C_RTSAirUnit& unit);
    void Init() override;

protected:
    void SetOwnerGlobals(bool set) override;
};

class NavalUnitAIModel : public ScriptedUnitAIModel {
public:
    static constexpr const char* kTableName = "NavalUnitTable";
    explicit NavalUnitAIModel(C_RTSNavalUnit& unit);
    void Init() override;

protected:
    void SetOwnerGlobals(bool set) override;
};

class InfantryUnitAIModel : public ScriptedUnitAIModel {
public:
    static constexpr const char* kTableName = "InfantryUnitTable";
    explicit InfantryUnitAIModel(C_RTSInfantryUnit& unit);
    // For the kinds built on this one: their own table.
    InfantryUnitAIModel(std::string tableName, C_RTSInfantryUnit& unit);
    void Init() override;
    // The point the soldier's last ExistsCoverPoint found.
    const vector3<float>& GetCoverPoint() const { return coverPoint; }
    void SetLastOrderedPosStatus(int posture) { m_lastOrderedPosture = posture; }
    int GetLastOrderedPosStatus() const { return m_lastOrderedPosture; }

protected:
    void SetOwnerGlobals(bool set) override;

private:
    std::int32_t m_lastOrderedPosture = 0;
};

class CommandoUnitAIModel : public InfantryUnitAIModel {
public:
    static constexpr const char* kTableName = "CommandoUnitTable";
    explicit CommandoUnitAIModel(C_RTSCommandoUnit& unit);

protected:
    void SetOwnerGlobals(bool set) override;
};

class EliteUnitAIModel : public InfantryUnitAIModel {
public:
    static constexpr const char* kTableName = "EliteUnitTable";
    explicit EliteUnitAIModel(C_RTSEliteUnit& unit);

protected:
    void SetOwnerGlobals(bool set) override;
};

class EngineerUnitAIModel : public InfantryUnitAIModel {
public:
    static constexpr const char* kTableName = "EngineerUnitTable";
    explicit EngineerUnitAIModel(C_RTSEngineerUnit& unit);
    void Init() override;

protected:
    void SetOwnerGlobals(bool set) override;
};

class MachinegunnerUnitAIModel : public InfantryUnitAIModel {
public:
    static constexpr const char* kTableName = "MachinegunnerUnitTable";
    explicit MachinegunnerUnitAIModel(C_RTSMachinegunnerUnit& unit);

protected:
    void SetOwnerGlobals(bool set) override;
};

class MedicalUnitAIModel : public InfantryUnitAIModel {
public:
    static constexpr const char* kTableName = "MedicalUnitTable";
    explicit MedicalUnitAIModel(C_RTSMedicalUnit& unit);
    void Init() override;

protected:
    void SetOwnerGlobals(bool set) override;
};

class MortarUnitAIModel : public InfantryUnitAIModel {
public:
    static constexpr const char* kTableName = "MortarUnitTable";
    explicit MortarUnitAIModel(C_RTSMortarUnit& unit);

protected:
    void SetOwnerGlobals(bool set) override;
};

class ParatrooperUnitAIModel : public InfantryUnitAIModel {
public:
    static constexpr const char* kTableName = "ParatrooperUnitTable";
    explicit ParatrooperUnitAIModel(C_RTSParatrooperUnit& unit);

protected:
    void SetOwnerGlobals(bool set) override;
};

class SniperUnitAIModel : public InfantryUnitAIModel {
public:
    static constexpr const char* kTableName = "SniperUnitTable";
    explicit SniperUnitAIModel(C_RTSSniperUnit& unit);

protected:
    void SetOwnerGlobals(bool set) override;
};

class SpecialUnitAIModel : public InfantryUnitAIModel {
public:
    static constexpr const char* kTableName = "SpecialUnitTable";
    explicit SpecialUnitAIModel(C_RTSSpecialUnit& unit);

protected:
    void SetOwnerGlobals(bool set) override;
};

class VehicleUnitAIModel : public ScriptedUnitAIModel {
public:
    static constexpr const char* kTableName = "VehicleUnitTable";
    explicit VehicleUnitAIModel(C_RTSVehicleUnit& unit);
    // For the kinds built on this one: their own table.
    VehicleUnitAIModel(std::string tableName, C_RTSVehicleUnit& unit);
    void Init() override;

protected:
    void SetOwnerGlobals(bool set) override;
};

class ReconVehicleAIModel : public VehicleUnitAIModel {
public:
    static constexpr const char* kTableName = "ReconVehicleTable";
    explicit ReconVehicleAIModel(C_RTSReconVehicleUnit& unit);
    // True, and a new interval starts, once more than 3000 ms of battle time passed since the last.
    bool RandomIntervalElapsed();
    std::uint32_t GetIntervalStart() const { return m_intervalStart; }

protected:
    void SetOwnerGlobals(bool set) override;

private:
    std::uint32_t m_intervalStart = 0;
};

class StaticVehicleAIModel : public VehicleUnitAIModel {
public:
    static constexpr const char* kTableName = "StaticVehicleTable";
    explicit StaticVehicleAIModel(C_RTSStaticVehicleUnit& unit);

protected:
    void SetOwnerGlobals(bool set) override;
};

class SupplyVehicleAIModel : public VehicleUnitAIModel {
public:
    static constexpr const char* kTableName = "SupplyVehicleTable";
    explicit SupplyVehicleAIModel(C_RTSSupplyVehicleUnit& unit);
    void Init() override;

protected:
    void SetOwnerGlobals(bool set) override;
};

class TransportVehicleAIModel : public VehicleUnitAIModel {
public:
    static constexpr const char* kTableName = "TransportVehicleTable";
    explicit TransportVehicleAIModel(C_RTSTransportVehicleUnit& unit);
    void SetWaitingForInfantries(int count) { m_waitingForInfantries = count; }
    int GetWaitingForInfantries() const { return m_waitingForInfantries; }
    void DecWaitingForInfantries() { --m_waitingForInfantries; }

protected:
    void SetOwnerGlobals(bool set) override;

private:
    std::int32_t m_waitingForInfantries = 0;
};

// The model of the unit's class and type (GeneralUnitAIModel.h for the general's in a battle): none
// for gunners, anti-aircraft gunners and drivers, and for a unit of an unknown class.
std::unique_ptr<ScriptedUnitAIModel> CreateUnitKindAIModel(C_RTSBaseUnit& unit);

}  // namespace AI
