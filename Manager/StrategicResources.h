// A faction's strategic resources: money and petroleum it asks of other factions. Least form (the
// strategic planning comes later): it keeps its nation and the two amounts asked.
#pragma once

#include <cstdint>

#include "Serialization/Descriptor.h"

class CMANManagerStrategicResources : public CSerializable<CMANManagerStrategicResources> {
public:
    explicit CMANManagerStrategicResources(std::int32_t nation = 0) : m_nation(nation) {}

    std::int32_t GetNation() const { return m_nation; }
    float GetMoneyNeededFromOtherNations() const { return m_moneyNeeded; }
    std::int32_t GetPetroleumNeededFromOtherNations() const { return m_petroleumNeeded; }
    void SetNeeds(float money, std::int32_t petroleum) {
        m_moneyNeeded = money;
        m_petroleumNeeded = petroleum;
    }

private:
    friend class CClassDescriptor<CMANManagerStrategicResources>;
    std::int32_t m_nation;
    float m_moneyNeeded = 0.0f;
    std::int32_t m_petroleumNeeded = 0;
};

ZR_DECLARE_CLASS_DESCRIPTION(CMANManagerStrategicResources);
