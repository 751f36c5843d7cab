// The soldier who heals wounded friendly soldiers: the one his heal interaction names, and inside a
// building the most wounded of its occupants.
#pragma once

#include <cstdint>

#include "Rts/InfantryUnit.h"

class C_RTSMedicalUnit : public C_RTSInfantryUnit {
public:
    static constexpr int kInteractionHeal = 0;

    const char* GetClassName() const override { return "C_RTSMedicalUnit"; }
    void Control(std::uint32_t elapsedMs) override;
    void ApproachInteraction() override;

    // ---- What the scripts call
    // Starts healing the top goal's soldier, or reports FINISHED_INTERACTION.
    void HealUnit();
    // The nearest allied wounded soldier within MAX_RANGE_AUTO_HEAL cells; null none.
    C_RTSBaseUnit* GetUnitForInteraction() const;

    // Life points a second of heal loop: (2 + experience level) x 0.5 x HEALING_FACTOR.
    static float HealRate(float experience, float healingFactor);

    // The parts of the per-frame control after the infantry's: the heal interaction's step, then
    // the building's.
    void HealStep(std::uint32_t elapsedMs);
    void BuildingHealStep(std::uint32_t elapsedMs);

private:
    float HealAmount(std::uint32_t elapsedMs) const;
    void PostOwnEvent(int type);
};
