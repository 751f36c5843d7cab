#include "Manager/Tables/BuildingFixedData.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "Shell/Services/Log.h"

namespace {

constexpr const char* kSource = "Manager\\Tables\\BuildingFixedData";

}  // namespace

void T_MANRequirementFlags::Read(const CXMLAttributes& attributes, campaign::BuildingSpelling spelling) {
    for (int i = 0; i < campaign::kTechnologyCount; ++i) {
        technologies[static_cast<std::size_t>(i)] = attributes.GetBool(campaign::TechnologyAttribute(i), false);
    }
    for (int i = 0; i < campaign::kBuildingKindCount; ++i) {
        buildings[static_cast<std::size_t>(i)] = attributes.GetBool(campaign::BuildingKindAttribute(i, spelling), false);
    }
}

TF_MANBuilding* CMANBuildingFixedDataSlots::CreateMANBuildingFixedDataRecord(std::int32_t buildingId) {
    if (buildingId < TF_MANBuilding::kFirstId || buildingId > TF_MANBuilding::kLastId) {
        ZR_LOG_SRC(LOG_LEVEL_ERROR, kSource, "CMANBuildingManager::CreateMANBuildingFixedDataRecord",
                   "ERROR:Indice de edificio en datos fijos fuera de rango");
        return nullptr;
    }
    auto& slot = m_slots[static_cast<std::size_t>(buildingId - TF_MANBuilding::kFirstId)];
    slot = std::make_unique<TF_MANBuilding>();
    return slot.get();
}

TF_MANBuilding* CMANBuildingFixedDataSlots::Get(std::int32_t buildingId) const {
    if (buildingId < TF_MANBuilding::kFirstId || buildingId > TF_MANBuilding::kLastId) return nullptr;
    return m_slots[static_cast<std::size_t>(buildingId - TF_MANBuilding::kFirstId)].get();
}

void CMANBuildingFixedDataSlots::Clear() {
    for (auto& slot : m_slots) slot.reset();
}

std::string CFixedDataMANBuildingLoader::FileNameOf(std::int32_t buildingId) {
    char name[64];
    std::snprintf(name, sizeof name, "Tables\\Buildings\\MANbuilding%04d.xml", buildingId);
    return name;
}

int CFixedDataMANBuildingLoader::LoadAll() {
    if (!m_store) return 0;
    int read = 0;
    for (std::int32_t id = TF_MANBuilding::kFirstId; id <= TF_MANBuilding::kLastId; ++id) {
        if (XmlParseFile(FileNameOf(id).c_str(), 0)) ++read;
    }
    return read;
}

void CFixedDataMANBuildingLoader::OnStartElement(const char* name, const CXMLAttributes& attributes,
                                                 std::int32_t /*userValue*/) {
    if (!m_store || !name || std::strcmp(name, "man_building_fixed_data") != 0) return;
    const std::int32_t modelid = attributes.GetInt("modelid", -1);
    // The store logs an id outside 250..279 and gives no record: the rest of the row is skipped.
    TF_MANBuilding* record = m_store->CreateMANBuildingFixedDataRecord(modelid);
    if (!record) return;
    record->modelid = modelid;
    const char* branch = attributes.Lookup("constructionBranch");
    record->constructionBranch = campaign::UnitClassFromKeyword(branch ? branch : "");
    record->cost = attributes.GetInt("cost", -1);
    record->turns = attributes.GetInt("turns", -1);
    record->mcost = static_cast<float>(static_cast<std::uint32_t>(attributes.GetInt64("mcost", 50)));
    record->txtidname = attributes.GetInt("txtidname", -1);
    record->txtiduse = attributes.GetInt("txtiduse", -1);
    for (int i = 0; i < campaign::kRawMaterialCount; ++i) {
        // The building tables carry no manganese.
        if (i == 10) continue;
        record->rawMaterials[static_cast<std::size_t>(i)] = attributes.GetInt(campaign::RawMaterialAttribute(i), 0);
    }
    record->requirements.Read(attributes, campaign::BuildingSpelling::kBuildingTables);
}
