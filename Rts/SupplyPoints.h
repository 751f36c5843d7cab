// Special control objects and the supply points built on them: a flag pole an army holds. Units
// of one army alone in its range take it over after the table's flag-change time; it heals,
// rearms and refuels the units of its holder's side that stand in range.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Comun/Randomizer.h"
#include "Rts/ScenarioObjects.h"
#include "Rts/UnitHandle.h"

struct T_SCOMaster;
class RTSArmy;

// A special control object (type 8): model, footprint and placement from its table record.
class C_RTSSpecialControlObject : public C_RTSBaseScenarioObject {
public:
    C_RTSSpecialControlObject() : C_RTSBaseScenarioObject(SCO_TYPE_SPECIAL) {}
    ~C_RTSSpecialControlObject() override;
    void SetMaster(T_SCOMaster* master) { m_master = master; }
    T_SCOMaster* GetMaster() const { return m_master; }
    // The record's "tipoSCO"; -1 before creation and after the model is released.
    int GetObjectType() const { return m_objectType; }
    // Built from the object manager's record of the number, placed and given its footprint.
    // False without a record or a master model in it.
    virtual bool Create(int id, int number, const vector3<float>& position, float yaw, bool snapToCell,
                        bool keepHeight);
    bool ReleaseModel() override;
    void ReleaseFromWorld() override;
    // The cells under the model's base (a cell counts when its centre or a corner lies on it)
    // and the position's own cell; they are blocked while the object stands on them.
    void SetFootprint(bool add) override;
    // Blasts and debris leave it whole.
    void ApplyExplosion(const vector3<float>& point, float power, float distance, int radius) override {
        (void)point, (void)power, (void)distance, (void)radius;
    }
    void ThrowDebris(const vector3<float>& point, const vector3<float>& direction, float unused, float power) override {
        (void)point, (void)direction, (void)unused, (void)power;
    }
    bool IsDestructible() const { return false; }
    // The per-frame step.
    virtual void Control(std::uint32_t elapsedMs) { ++m_steps, (void)elapsedMs; }
    int GetControlSteps() const { return m_steps; }

    IDescriptorBase* GetClassDescription() const override;

protected:
    explicit C_RTSSpecialControlObject(int type) : C_RTSBaseScenarioObject(type) {}
    T_SCOMaster* m_master = nullptr;
    int m_objectType = -1;
    int m_steps = 0;
};

// What a saved battle or a network snapshot keeps of a supply point.
struct T_SupplyPointState {
    std::int32_t ownerArmy = -1;
    std::vector<std::int32_t> suppliedUnits;  // unit ids, ascending
    float captureTime = 0.0f;                 // ms
    std::int32_t capturingArmy = -1;
};

class C_RTSSupplyPoint : public C_RTSSpecialControlObject {
public:
    static constexpr std::uint32_t kScanPeriodMs = 200;
    // At most this many units get each of life, ammunition and fuel in a frame.
    static constexpr int kUnitsPerTick = 3;
    static constexpr int kVoiceTaken = 411;
    static constexpr int kVoiceLost = 412;
    static constexpr int kDescriptionText = 12502;
    // The interactions a supplied unit records: supply, then healing.
    static constexpr InterType kInterSupply = 2;
    static constexpr InterType kInterHeal = 0;
    static constexpr const char* kFlagNode = "(MORPHDUMMY)";

    C_RTSSupplyPoint();
    ~C_RTSSupplyPoint() override;
    // The base's creation, then the flag, the first owner (the first army of fighting side 0 in
    // the manager's order) and the description lines.
    bool Create(int id, int number, const vector3<float>& position, float yaw, bool snapToCell,
                bool keepHeight) override;
    bool ReleaseModel() override;
    // Capture, the scan every 200 ms of the battle clock and the supply of the frame.
    void Control(std::uint32_t elapsedMs) override;
    // Which units stand in range: the capturing army and the units to supply.
    void ScanUnits();

    // The holder (null: nobody); its nation becomes the point's.
    void SetOwner(RTSArmy* army);
    RTSArmy* GetOwner() const;
    int GetOwnerArmy() const { return m_ownerArmy; }
    void SetOwnerArmy(int army);
    int GetCapturingArmy() const { return m_capturingArmy; }
    float GetCaptureTime() const { return m_captureTime; }
    // The units being supplied, by unit id.
    const std::vector<RTSUnitHandle>& GetSuppliedUnits() const { return m_supplied; }
    CDynamicObject* GetFlag() const { return m_flag; }
    // The scan's first delay, 0..200 ms.
    std::uint32_t GetScanDelay() const { return m_scanDelay; }

    T_SupplyPointState GetSavedState() const;
    // Unknown armies and units are left out.
    void RestoreSavedState(const T_SupplyPointState& state);

    IDescriptorBase* GetClassDescription() const override;

private:
    friend class CClassDescriptor<C_RTSSupplyPoint>;
    void Supply(std::uint32_t elapsedMs);
    float CaptureLimitMs() const;
    std::int32_t m_ownerArmy = -1;
    std::int32_t m_shownOwner = -1;
    std::vector<RTSUnitHandle> m_supplied;
    float m_captureTime = 0.0f;
    std::int32_t m_capturingArmy = -1;
    CRandomizer m_random{0u, 0u, 0u};
    // The scan runs on the battle clock: the last scan's time, ahead of the clock while the first
    // delay runs.
    std::uint32_t m_scanDelay = 0;
    std::uint32_t m_lastScan = 0;
    bool m_scanDelayPending = false;
    CDynamicObject* m_flag = nullptr;
};

ZR_DECLARE_CLASS_DESCRIPTION(C_RTSSpecialControlObject);
ZR_DECLARE_CLASS_DESCRIPTION(C_RTSSupplyPoint);
