// What a campaign unit needs before it can be built: "ManagerUnits.xml" in "Tables\Units\", one
// row per unit model number 0..999. The unit data manager owns the records and gives the loader a
// way to create them.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "Comun/XMLParser.h"
#include "Manager/Tables/BuildingFixedData.h"

struct TF_MANUnit {
    static constexpr std::int32_t kModelCount = 1000;

    // Unlike the building table, raw materials are flags here.
    std::array<bool, campaign::kRawMaterialCount> rawMaterials{};
    T_MANRequirementFlags requirements;
    std::int32_t transport = 0;
};

// What the loader needs of the unit data manager: a fresh record for a unit model number 0..999,
// stored in that slot (the earlier record freed) and returned.
class IMANUnitFixedDataStore {
public:
    virtual ~IMANUnitFixedDataStore() = default;
    virtual TF_MANUnit* CreateMANUnitFixedDataRecord(std::int32_t unitModel) = 0;
};

// The 1000 unit slots, ready for an owner to hold.
class CMANUnitFixedDataSlots : public IMANUnitFixedDataStore {
public:
    CMANUnitFixedDataSlots() : m_slots(TF_MANUnit::kModelCount) {}

    // Null for a model number outside 0..999.
    TF_MANUnit* CreateMANUnitFixedDataRecord(std::int32_t unitModel) override;
    TF_MANUnit* Get(std::int32_t unitModel) const;
    void Clear();

private:
    std::vector<std::unique_ptr<TF_MANUnit>> m_slots;
};

class CMANFixedDataUnitLoader : public CXMLParser {
public:
    static constexpr const char* kFileName = "Tables\\Units\\ManagerUnits.xml";

    explicit CMANFixedDataUnitLoader(IMANUnitFixedDataStore* store = nullptr) : m_store(store) {}
    void SetStore(IMANUnitFixedDataStore* store) { m_store = store; }
    bool Load();
    void OnStartElement(const char* name, const CXMLAttributes& attributes, std::int32_t userValue) override;

private:
    IMANUnitFixedDataStore* m_store = nullptr;
};
