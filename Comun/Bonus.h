// The five bonus factors of a hero (Vorodan): kept by the campaign character and copied into the
// battle unit that carries it. Here, below both, so that each side can hold one.
#pragma once

#include <vector>

#include "Serialization/Descriptor.h"

// Five bonus factors, index 0..4: morale, weapon power, armour, maximum speed, aiming.
class CBonus : public CSerializable<CBonus> {
public:
    static constexpr int kCount = 5;
    enum Index : int { MORALE = 0, WEAPON_POWER = 1, ARMOUR = 2, MAX_SPEED = 3, AIMING = 4 };
    CBonus() : m_values(kCount, 0.0f) {}
    // Outside 0..4: nothing written.
    void SetBonus(int index, float value);
    // 0 outside 0..4.
    float GetBonus(int index) const;
    const std::vector<float>& GetValues() const { return m_values; }

private:
    template <class, class>
    friend class CClassDescriptor;
    std::vector<float> m_values;
};
ZR_DECLARE_CLASS_DESCRIPTION(CBonus);
