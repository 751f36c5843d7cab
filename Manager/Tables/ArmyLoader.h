// The reader of the start-date initial-army table: each territory's armies, stored as entries of
// its data record for the new campaign to turn into armies.
#pragma once

#include <cstdint>
#include <string>

#include "Comun/XMLParser.h"
#include "Manager/Tables/CampaignKeywords.h"
#include "Manager/Tables/TerritoryData.h"

class CMANArmyLoader : public CXMLParser {
public:
    CMANArmyLoader() = default;

    // The table's record slots 0..600 (slot = territory id), given before Load.
    void SetTerritoryData(TF_MANTerritory* const* slots) { m_slots = slots; }
    // Or the table's record store, when it keeps no slot array of its own.
    void SetStore(ITerritoryDataStore* store) { m_store = store; }

    // The start date of a single-player game from the configuration.
    bool Load();
    // Parses the initial-army table of date; false when it cannot be opened or parsed.
    bool Load(campaign::StartDate date);

    // "Tables\Territories\InitialArmies_<suffix>.xml".
    static std::string FileName(campaign::StartDate date);

    void OnStartElement(const char* name, const CXMLAttributes& attributes, std::int32_t userValue) override;

private:
    TF_MANTerritory* Record(std::int32_t id) const;

    TF_MANTerritory* const* m_slots = nullptr;
    ITerritoryDataStore* m_store = nullptr;
};
