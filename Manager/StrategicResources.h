// A faction's strategic resources: what it lacks and should obtain by trade, treaty or conquest
// (money, raw materials, technologies), each with an amount and an urgency. The list is a cache:
// every reader rebuilds it from the faction's situation first, and the saved game keeps the last
// rebuild.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "Serialization/Descriptor.h"

class CMANFaction;
class C_MANTerritory;
struct TF_MANUnit;
struct TF_RTSUnit;

class CMANManagerStrategicResources : public CSerializable<CMANManagerStrategicResources> {
public:
    static constexpr int kRawMaterials = 15;
    static constexpr int kTechnologies = 41;
    static constexpr int kPetroleum = 9;
    static constexpr std::int32_t kPetroleumReserve = 200;

    enum StrategicResourceType : std::int32_t { kMoney = 0, kRawMaterial = 1, kTechnology = 2 };
    enum PriorityType : std::int32_t { kPriorityHigh = 0, kPriorityMedium = 1, kPriorityLow = 2 };

    struct StrategicResource : public CSerializable<StrategicResource> {
        StrategicResourceType type = kMoney;
        std::int32_t id = -1;
        std::int32_t amount = -1;
        PriorityType priority = kPriorityLow;

        StrategicResource() = default;
        StrategicResource(StrategicResourceType t, std::int32_t i, std::int32_t a, PriorityType p)
            : type(t), id(i), amount(a), priority(p) {}
        StrategicResource(const StrategicResource& other)
            : CSerializable<StrategicResource>(), type(other.type), id(other.id), amount(other.amount), priority(other.priority) {}
        StrategicResource& operator=(const StrategicResource& other) {
            type = other.type;
            id = other.id;
            amount = other.amount;
            priority = other.priority;
            return *this;
        }
        bool operator==(const StrategicResource& other) const {
            return type == other.type && id == other.id && amount == other.amount && priority == other.priority;
        }
    };

    using RawMaterialCounters = std::array<int, kRawMaterials>;
    using TechnologyCounters = std::array<int, kTechnologies>;
    // The credits the campaign AI wants the nation to keep; none until a source is set.
    using MoneyTargetSource = std::function<float(int nation)>;

    explicit CMANManagerStrategicResources(CMANFaction* faction = nullptr) : m_faction(faction) {}

    CMANFaction* GetFaction() const { return m_faction; }
    const std::vector<StrategicResource>& GetResources() const { return m_resources; }
    std::vector<StrategicResource>& GetResources() { return m_resources; }

    // Empties the list, then the money need and the raw-material and technology needs.
    void Recalculate();
    void AddMoneyNeed();
    void AddResourceNeeds();
    // One (territory, unit type) pair: counts what keeps the unit from being built there.
    void CountMissingRequirements(const C_MANTerritory& territory, const TF_MANUnit& requirements,
                                  const TF_RTSUnit& unit, RawMaterialCounters& rawMaterials,
                                  TechnologyCounters& technologies) const;
    void Add(const StrategicResource& resource) { m_resources.push_back(resource); }

    // The first money entry's amount and the first petroleum entry's amount; 0 when none.
    float GetMoneyNeededFromOtherNations() const;
    std::int32_t GetPetroleumNeededFromOtherNations() const;
    // 0 from six blocked pairs up, 1 from three, else 2.
    static PriorityType PriorityOfCount(int count);

    static void SetMoneyTargetSource(MoneyTargetSource source);
    static float GetMoneyTarget(int nation);

private:
    friend class CClassDescriptor<CMANManagerStrategicResources>;
    CMANFaction* m_faction;  // not owned, not saved
    std::vector<StrategicResource> m_resources;
};

ZR_DECLARE_CLASS_DESCRIPTION(CMANManagerStrategicResources);
ZR_DECLARE_CLASS_DESCRIPTION(CMANManagerStrategicResources::StrategicResource);
