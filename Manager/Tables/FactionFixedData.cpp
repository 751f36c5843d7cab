/*
 * Reads the faction table into one record per playable nation. Load starts the parse, and each
 * faction_fixed_data element is resolved to a nation id, given a fresh record by the store and
 * then filled from its attributes. Nations without a row keep whatever record the store already
 * held, since Load does not clear it.
 */
#include "Manager/Tables/FactionFixedData.h"

#include <cstring>
#include <initializer_list>

#include "Manager/Tables/CampaignKeywords.h"
#include "Services/Log.h"

namespace {

constexpr const char* kSource = "Manager\\Tables\\FactionFixedData";

// The list refers to numbers it does not own; they last as long as kFamilies because each entry is
// brace-initialised in place.
struct T_Family {
    const char* attribute;
    std::initializer_list<std::int32_t> unitTypes;
};

// In the order the families are tested.
const T_Family kFamilies[] = {
    {"tanks", {23}},
    {"aircrafts", {27, 28, 29, 30, 31}},
    {"submarines", {36}},
    {"infantry", {0, 1, 2, 3, 4, 5, 6, 12, 13, 14}},
    {"ships", {32, 33, 34, 35, 36, 37}},
    {"marines", {4, 1}},
    {"snipers", {3}},
    {"antitanks", {18, 19}},
    {"antiaircrafts", {16, 17}},
    {"fighters", {27}},
    {"bombs", {40, 41, 42}},
};

}  // namespace

TF_MANFaction* CMANFactionFixedDataSlots::CreateFactionFixedDataRecord(std::int32_t nationId) {
    if (nationId < 0 || nationId >= kSlotCount) return nullptr;
    // Assigning frees the slot's earlier record, so a pointer obtained before from Get or from
    // this method must not be used afterwards.
    m_slots[static_cast<std::size_t>(nationId)] = std::make_unique<TF_MANFaction>();
    return m_slots[static_cast<std::size_t>(nationId)].get();
}

TF_MANFaction* CMANFactionFixedDataSlots::Get(std::int32_t nationId) const {
    if (nationId < 0 || nationId >= kSlotCount) return nullptr;
    return m_slots[static_cast<std::size_t>(nationId)].get();
}

void CMANFactionFixedDataSlots::Clear() {
    for (auto& slot : m_slots) slot.reset();
}

bool CFactionFixedDataLoader::Load() {
    if (!m_store) return false;
    return XmlParseFile(kFileName, 0);
}

void CFactionFixedDataLoader::OnStartElement(const char* name, const CXMLAttributes& attributes,
                                             std::int32_t /*userValue*/) {
    if (!m_store || !name || std::strcmp(name, "faction_fixed_data") != 0) return;
    const char* keyword = attributes.Lookup("idnacion");
    const int nation = campaign::FactionTableNationFromKeyword(keyword ? keyword : "");
    // The fixed data exists for the playable nations only; other rows would index past the slots.
    if (nation < 0 || nation >= campaign::kPlayableNationCount) {
        ZR_LOG_SRC(LOG_LEVEL_WARNING, kSource, "CFactionFixedDataLoader::OnStartElement",
                   "CFactionFixedDataLoader: faction_fixed_data of nation \"%s\" skipped: not a playable nation",
                   keyword ? keyword : "");
        return;
    }
    // A second row for the same nation starts again from an empty record, so the last row wins
    // whole and nothing is merged.
    TF_MANFaction* record = m_store->CreateFactionFixedDataRecord(nation);
    if (!record) return;
    record->expansionism = attributes.GetInt("expansionism", 0);
    record->militarism = attributes.GetInt("militarism", 0);
    record->nationalism = attributes.GetInt("nationalism", 0);
    record->sacrifice = attributes.GetInt("sacrifice", 0);
    record->morale = attributes.GetInt("morale", 0);
    record->taxes = attributes.GetInt("taxes", 0);
    record->trading = attributes.GetInt("trading", 0);
    record->research = attributes.GetInt("research", 0);
    record->diplomacy = attributes.GetInt("diplomacy", 0);
    record->espionage = attributes.GetInt("espionage", 0);
    // Table order, not attribute order, decides the result: a row with submarines and ships set
    // gives 36, 32, 33, 34, 35, 36, 37, with 36 kept twice.
    for (const T_Family& family : kFamilies) {
        if (!attributes.GetBool(family.attribute, false)) continue;
        record->unitTypes.insert(record->unitTypes.end(), family.unitTypes.begin(), family.unitTypes.end());
    }
}
