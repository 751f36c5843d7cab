// The readers of the territory tables: the fixed data of every territory, then the start-date
// data (owner, population, start buildings) and the wealth of the 1939 table. Both fill the
// records of the table of territories through its record store.
#pragma once

#include <cstdint>
#include <string>

#include "Comun/XMLParser.h"
#include "Manager/Tables/CampaignKeywords.h"
#include "Manager/Tables/TerritoryData.h"

// Keyword ids of the fixed table; -1 when not listed (a caller keeps its own default then).
std::int32_t TerritoryTypeFromKeyword(const char* text);        // "LAND" 0, "SEA" 1
std::int32_t TerritoryOrographyFromKeyword(const char* text);   // "LLANURAS" 0 .. "RIOS" 5
std::int32_t TerritoryEnvironmentFromKeyword(const char* text); // "HUMID" 0 .. "PARIS" 16

// Reads "Tables\Territories\Territories_FixedData.xml": one record per "territory_data" element.
class CterritoryFixedDataLoader : public CXMLParser {
public:
    static constexpr const char* kFileName = "Tables\\Territories\\Territories_FixedData.xml";

    CterritoryFixedDataLoader() = default;
    explicit CterritoryFixedDataLoader(ITerritoryDataStore* store) : m_store(store) {}

    void SetStore(ITerritoryDataStore* store) { m_store = store; }
    // Parses the table; false when it cannot be opened or parsed (or there is no store).
    bool Load();

    void OnStartElement(const char* name, const CXMLAttributes& attributes, std::int32_t userValue) override;

private:
    ITerritoryDataStore* m_store = nullptr;
};

// Reads the start-date table and then "Tables\Territories\Territories_1939.xml" for the wealth.
class CterritoryVariableDataLoader : public CXMLParser {
public:
    static constexpr const char* kWealthFileName = "Tables\\Territories\\Territories_1939.xml";

    CterritoryVariableDataLoader() = default;
    explicit CterritoryVariableDataLoader(ITerritoryDataStore* store) : m_store(store) {}

    void SetStore(ITerritoryDataStore* store) { m_store = store; }
    // The start date of a single-player game from the configuration.
    bool Load();
    // Reads the start-date table of date, then the wealth pass; true when both were parsed.
    bool Load(campaign::StartDate date);

    // "Tables\Territories\Territories_<suffix>.xml".
    static std::string FileName(campaign::StartDate date);

    void OnStartElement(const char* name, const CXMLAttributes& attributes, std::int32_t userValue) override;

    // Load sets the pass itself; a caller parsing a buffer of its own picks it here.
    void SetWealthPass(bool on) { m_wealthPass = on; }
    bool IsWealthPass() const { return m_wealthPass; }

private:
    ITerritoryDataStore* m_store = nullptr;
    bool m_wealthPass = false;
};
