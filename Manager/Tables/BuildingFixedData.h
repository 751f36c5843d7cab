// What a campaign building costs and needs: the thirty tables "Tables\Buildings\MANbuilding%04d.xml"
// (building ids 250..279, kinds 0..29). The building manager owns the records and gives the loader
// a way to create them.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "Comun/XMLParser.h"
#include "Manager/Tables/CampaignKeywords.h"
#include "Serialization/Serialization.h"

// The requirement part that building and unit records share: technologies and building kinds by
// index.
struct T_MANRequirementFlags {
    std::array<bool, campaign::kTechnologyCount> technologies{};
    std::array<bool, campaign::kBuildingKindCount> buildings{};

    // The 41 technology flags, then the 30 building-kind flags (default false), with kind 10
    // spelled as the table spells it.
    void Read(const CXMLAttributes& attributes, campaign::BuildingSpelling spelling);
};

// Saved in the order: reserved0, modelid, turns, cost, mcost, reserved1, the raw materials, the
// technology flags, the building flags, txtidname, txtiduse, constructionBranch (as an unsigned
// 32-bit value, the way enumerations are saved).
struct TF_MANBuilding : public CSerializable<TF_MANBuilding> {
    static constexpr std::int32_t kFirstId = 250;
    static constexpr std::int32_t kLastId = 279;

    std::int32_t modelid = 0;  // building id 250..279
    std::int32_t turns = 0;    // construction turns
    std::int32_t cost = 0;     // construction cost
    float mcost = 0.0f;
    // Amounts by raw-material index; the table has no manganese, so entry 10 stays 0.
    std::array<std::int32_t, campaign::kRawMaterialCount> rawMaterials{};
    T_MANRequirementFlags requirements;
    std::int32_t txtidname = 0;
    std::int32_t txtiduse = 0;
    std::int32_t constructionBranch = 0;  // unit class 0..4, -1 for none
    // Two values no table fills.
    std::int32_t reserved0 = 0;
    float reserved1 = 0.0f;
};
ZR_DECLARE_CLASS_DESCRIPTION(TF_MANBuilding);

// What the loader needs of the building manager: a zeroed record for a building id 250..279,
// stored in slot id - 250 (the earlier record freed) and returned; null for any other id.
class IMANBuildingFixedDataStore {
public:
    virtual ~IMANBuildingFixedDataStore() = default;
    virtual TF_MANBuilding* CreateMANBuildingFixedDataRecord(std::int32_t buildingId) = 0;
};

// The thirty building slots, ready for an owner to hold.
class CMANBuildingFixedDataSlots : public IMANBuildingFixedDataStore {
public:
    static constexpr int kSlotCount = TF_MANBuilding::kLastId - TF_MANBuilding::kFirstId + 1;

    // Logs "ERROR:Indice de edificio en datos fijos fuera de rango" for an id outside 250..279.
    TF_MANBuilding* CreateMANBuildingFixedDataRecord(std::int32_t buildingId) override;
    // By building id 250..279; null for an empty slot or another id.
    TF_MANBuilding* Get(std::int32_t buildingId) const;
    void Clear();

private:
    std::array<std::unique_ptr<TF_MANBuilding>, kSlotCount> m_slots;
};

class CFixedDataMANBuildingLoader : public CXMLParser {
public:
    explicit CFixedDataMANBuildingLoader(IMANBuildingFixedDataStore* store = nullptr) : m_store(store) {}
    void SetStore(IMANBuildingFixedDataStore* store) { m_store = store; }

    // "Tables\Buildings\MANbuilding%04d.xml" of a building id.
    static std::string FileNameOf(std::int32_t buildingId);
    // Reads the tables of ids 250..279 in order; a missing table leaves its kind without a record.
    // The number of tables read.
    int LoadAll();
    void OnStartElement(const char* name, const CXMLAttributes& attributes, std::int32_t userValue) override;

private:
    IMANBuildingFixedDataStore* m_store = nullptr;
};
