// The wrecks destroyed vehicles leave where they block the way: each stays for a while, then goes
// with a last explosion, and its cells are free again. The object manager owns one and steps it
// every frame; the wreck is the vehicle object itself, which stays with the manager.
#pragma once

#include <cstdint>
#include <vector>

#include "Comun/Randomizer.h"
#include "Rts/UnitHandle.h"
#include "Serialization/Descriptor.h"

class C_RTSVehicleUnit;

class CRTSSpecialScenElemManager {
public:
    struct DESTROYED_VEHICLE {
        // Battle time in ms after which the wreck goes; 64 bits, so it never wraps.
        std::uint64_t removalTime = 0;
        RTSUnitHandle vehicle;
    };
    // Effects of the last explosion: kinds and offsets from the wreck.
    static constexpr int kExplosionKind = 15;
    static constexpr int kSideEffect = 14;
    static constexpr int kEndEffect = 8;
    static constexpr float kEffectOffset = 1.5f;

    // A vehicle leaves a wreck: it goes WAIT_TIME_REMOVE_DESTROYED_VEHICLES - 1000 .. + 2000 ms
    // from now. The vehicle is marked as a wreck; one already listed is not listed again.
    void AddWreck(C_RTSVehicleUnit* vehicle);
    // Removes every wreck whose time has passed, in list order.
    void Update();
    // A battle loaded or the manager reset: no wrecks.
    void Clear();
    const std::vector<DESTROYED_VEHICLE>& GetWrecks() const { return m_wrecks; }
    // What a saved battle keeps: the wrecked vehicles' ids, in list order.
    std::vector<std::int32_t> GetSavedVehicles() const;
    // The wrecks of a saved battle come back timed as new ones (their times are not saved).
    void RestoreSavedVehicles(const std::vector<std::int32_t>& vehicleIds);
    // The battle's seed starts the draws of the removal times.
    void Seed(std::uint32_t battleSeed);
    // The battle time widened to 64 bits (the unsigned steps of the 32-bit clock summed).
    std::uint64_t Now();

private:
    friend class CClassDescriptor<CRTSSpecialScenElemManager>;
    // When a wreck listed now goes: WAIT_TIME_REMOVE_DESTROYED_VEHICLES - 1000 .. + 2000 ms on.
    std::uint64_t DrawRemovalTime();
    void RemoveWreck(C_RTSVehicleUnit* vehicle);
    std::vector<DESTROYED_VEHICLE> m_wrecks;
    CRandomizer m_random{0u, 0u, 0u};
    std::uint64_t m_wideNow = 0;
    std::uint32_t m_lastClock = 0;
};

ZR_DECLARE_CLASS_DESCRIPTION(CRTSSpecialScenElemManager);
ZR_DECLARE_CLASS_DESCRIPTION(CRTSSpecialScenElemManager::DESTROYED_VEHICLE);
