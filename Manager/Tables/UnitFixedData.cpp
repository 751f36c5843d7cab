/*
 * Loads the build needs of the campaign units into slots indexed by model number. For each
 * "unit_fixed_data" row the loader asks its store for a fresh record and fills it in place, so the
 * store keeps ownership and the loader holds the pointer only for that row. Pointers from Get end
 * when the model is created again or Clear runs.
 */
#include "Manager/Tables/UnitFixedData.h"

#include <cstring>

#include "Services/Log.h"

namespace {

constexpr const char* kSource = "Manager\\Tables\\UnitFixedData";

}  // namespace

TF_MANUnit* CMANUnitFixedDataSlots::CreateMANUnitFixedDataRecord(std::int32_t unitModel) {
    if (unitModel < 0 || unitModel >= TF_MANUnit::kModelCount) return nullptr;
    auto& slot = m_slots[static_cast<std::size_t>(unitModel)];
    slot = std::make_unique<TF_MANUnit>();
    return slot.get();
}

TF_MANUnit* CMANUnitFixedDataSlots::Get(std::int32_t unitModel) const {
    if (unitModel < 0 || unitModel >= TF_MANUnit::kModelCount) return nullptr;
    return m_slots[static_cast<std::size_t>(unitModel)].get();
}

void CMANUnitFixedDataSlots::Clear() {
    for (auto& slot : m_slots) slot.reset();
}

bool CMANFixedDataUnitLoader::Load() {
    if (!m_store) return false;
    return XmlParseFile(kFileName, 0);
}

void CMANFixedDataUnitLoader::OnStartElement(const char* name, const CXMLAttributes& attributes,
                                             std::int32_t /*userValue*/) {
    if (!m_store || !name || std::strcmp(name, "unit_fixed_data") != 0) return;
    const std::int32_t unitModel = attributes.GetInt("idunit", -1);
    // A row without idunit is passed over silently; other numbers outside 0..999 are logged below.
    if (unitModel == -1) return;
    if (unitModel < 0 || unitModel >= TF_MANUnit::kModelCount) {
        ZR_LOG_SRC(LOG_LEVEL_WARNING, kSource, "CMANFixedDataUnitLoader::OnStartElement",
                   "CMANFixedDataUnitLoader: unit_fixed_data with idunit %d outside 0..999 skipped", unitModel);
        return;
    }
    TF_MANUnit* record = m_store->CreateMANUnitFixedDataRecord(unitModel);
    // A store may refuse by returning null; the row is then dropped.
    if (!record) return;
    // Petroleum is read as a flag like the rest, and no configuration switch is consulted.
    for (int i = 0; i < campaign::kRawMaterialCount; ++i) {
        record->rawMaterials[static_cast<std::size_t>(i)] = attributes.GetBool(campaign::RawMaterialAttribute(i), false);
    }
    record->requirements.Read(attributes, campaign::BuildingSpelling::kUnitAndTerritoryTables);
    record->transport = attributes.GetInt("transport", 0);
}
