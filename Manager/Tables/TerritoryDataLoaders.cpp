/*
 * Fills the territory records from XML tables in two stages. The fixed loader creates a record for
 * each valid element and sets type, home nation, terrain and raw materials. The variable loader
 * only looks records up, so it has to run after the fixed one; it parses two files with the same
 * element handler, and m_wealthPass tells the handler which of them it is reading. Elements with
 * an id outside 1..600 are logged and skipped, and the rest of the table is still read.
 */
#include "Manager/Tables/TerritoryDataLoaders.h"

#include <cmath>
#include <cstring>

#include "Manager/Tables/ConstantsLoader.h"
#include "Config/Config.h"
#include "Services/Log.h"

namespace {

constexpr const char* kSource = "Manager\\Tables\\TerritoryDataLoaders";
constexpr const char* kElement = "territory_data";

bool IsTerritoryElement(const char* name) { return name && std::strcmp(name, kElement) == 0; }

// Exact, case-sensitive match; the position in the list is the id returned, so "SEA" gives 1. The
// keyword arrays must therefore keep the order of the enums in TerritoryData.h.
std::int32_t FindKeyword(const char* text, const char* const* keywords, int count) {
    if (!text) return -1;
    for (int i = 0; i < count; ++i) {
        if (std::strcmp(text, keywords[i]) == 0) return i;
    }
    return -1;
}

constexpr const char* kTypeKeywords[] = {"LAND", "SEA"};
constexpr const char* kOrographyKeywords[] = {"LLANURAS", "MONTE_BAJO", "MONTANAS", "LITORAL", "LAGOS", "RIOS"};
constexpr const char* kEnvironmentKeywords[ENVIRONMENT_COUNT] = {
    "HUMID",         "DESERT", "JUNGLE", "SNOWY", "HUMID_USA",  "HUMID_ASIA", "DESERT_USA", "PLAINS", "JUNGLE_ASIA",
    "HUMID_GENERIC", "BERLIN", "TOKIO",  "ROMA",  "WASHIGNTON", "LONDRES",    "MOSCU",      "PARIS"};

}  // namespace

std::int32_t TerritoryTypeFromKeyword(const char* text) { return FindKeyword(text, kTypeKeywords, 2); }

std::int32_t TerritoryOrographyFromKeyword(const char* text) { return FindKeyword(text, kOrographyKeywords, 6); }

std::int32_t TerritoryEnvironmentFromKeyword(const char* text) {
    return FindKeyword(text, kEnvironmentKeywords, ENVIRONMENT_COUNT);
}

// ---- Fixed data --------------------------------------------------------------------------------

bool CterritoryFixedDataLoader::Load() {
    if (!m_store) {
        ZR_LOG_SRC(LOG_LEVEL_ERROR, kSource, "CterritoryFixedDataLoader::Load", "No territory table to fill");
        return false;
    }
    return XmlParseFile(kFileName, 0);
}

void CterritoryFixedDataLoader::OnStartElement(const char* name, const CXMLAttributes& attributes,
                                               std::int32_t /*userValue*/) {
    if (!IsTerritoryElement(name) || !m_store) return;

    const std::int32_t id = attributes.GetInt("id", -1);
    if (!TF_MANTerritory::IsValidId(id)) {
        ZR_LOG_SRC(LOG_LEVEL_WARNING, kSource, "CterritoryFixedDataLoader::OnStartElement",
                   "territory_data with id %d outside 1..600 skipped", static_cast<int>(id));
        return;
    }
    if (m_store->GetTerritoryData(id)) {
        ZR_LOG_SRC(LOG_LEVEL_WARNING, kSource, "CterritoryFixedDataLoader::OnStartElement",
                   "territory_data id %d repeated; the later element replaces the record", static_cast<int>(id));
    }
    // Creating the record discards everything a repeated id had, including neighbours and armies
    // set since, so whatever adds to the records has to run after this table.
    TF_MANTerritory* data = m_store->CreateTerritoryData(id);
    if (!data) {
        ZR_LOG_SRC(LOG_LEVEL_ERROR, kSource, "CterritoryFixedDataLoader::OnStartElement",
                   "No record could be made for territory %d", static_cast<int>(id));
        return;
    }
    data->id = id;

    // "nada" is not in the keyword list, so a missing type gives -1 and ends up as land, just like
    // an unknown one.
    const std::int32_t type = TerritoryTypeFromKeyword(attributes.GetString("type", "nada").c_str());
    data->type = type < 0 ? TERRITORY_TYPE_LAND : type;

    data->idNation = campaign::NationFromKeyword(attributes.GetString("idNation", "").c_str());
    data->idTxtName = attributes.GetInt("idTxtName", -1);
    data->IsCoast = attributes.GetBool("IsCoast", false);

    // An absent or unlisted environment keeps the creation value, HUMID.
    const std::int32_t environment = TerritoryEnvironmentFromKeyword(attributes.GetString("Environment", "").c_str());
    if (environment >= 0) data->Environment = environment;

    data->area = attributes.GetInt("area", -1);

    const std::int32_t orography = TerritoryOrographyFromKeyword(attributes.GetString("orography", "").c_str());
    if (orography >= 0) data->orography = orography;

    const C_Config* config = C_Config::GetInstancePtr();
    // The tables write 2 for a raw material that is present; 0 and 1 both mean absent.
    if (config->USE_OF_RAW) {
        // With the raw material rule off this loop does not run and the entries keep the zeros of
        // a new record.
        for (int i = 0; i < campaign::kRawMaterialCount; ++i) {
            // Petroleum follows its own configuration switch and stores an amount, not a flag.
            if (i == campaign::kRawMaterialPetroleum) continue;
            data->rawMaterials[i] = attributes.GetInt(campaign::RawMaterialAttribute(i), 0) > 1 ? 1 : 0;
        }
    }
    if (config->USE_OF_OIL) {
        const bool hasOil = attributes.GetInt(campaign::RawMaterialAttribute(campaign::kRawMaterialPetroleum), 0) > 1;
        // The cast drops any fraction: a multiplier of 2.5 would store 2.
        data->rawMaterials[campaign::kRawMaterialPetroleum] =
            hasOil ? static_cast<std::int32_t>(MANConst::OIL_PRODUCTION_MULTIPLIER) : 0;
    }
}

// ---- Start-date data and wealth ----------------------------------------------------------------

std::string CterritoryVariableDataLoader::FileName(campaign::StartDate date) {
    return std::string("Tables\\Territories\\Territories_") + campaign::StartDateSuffix(date) + ".xml";
}

bool CterritoryVariableDataLoader::Load() { return Load(campaign::ChooseStartDateFromConfig()); }

bool CterritoryVariableDataLoader::Load(campaign::StartDate date) {
    if (!m_store) {
        ZR_LOG_SRC(LOG_LEVEL_ERROR, kSource, "CterritoryVariableDataLoader::Load", "No territory table to fill");
        return false;
    }
    // The flag must be set before each parse, because OnStartElement chooses its branch by it. It
    // stays true after Load.
    m_wealthPass = false;
    const bool startRead = XmlParseFile(FileName(date).c_str(), 0);
    m_wealthPass = true;
    const bool wealthRead = XmlParseFile(kWealthFileName, 0);
    // The wealth file is read even when the start-date file failed; the result is true only if
    // both succeeded.
    return startRead && wealthRead;
}

void CterritoryVariableDataLoader::OnStartElement(const char* name, const CXMLAttributes& attributes,
                                                  std::int32_t /*userValue*/) {
    if (!IsTerritoryElement(name) || !m_store) return;

    const std::int32_t id = attributes.GetInt("id", -1);
    if (!TF_MANTerritory::IsValidId(id)) {
        ZR_LOG_SRC(LOG_LEVEL_WARNING, kSource, "CterritoryVariableDataLoader::OnStartElement",
                   "territory_data with id %d outside 1..600 skipped", static_cast<int>(id));
        return;
    }
    // No record is created here: a row whose id the fixed table did not supply is logged and
    // dropped.
    TF_MANTerritory* data = m_store->GetTerritoryData(id);
    if (!data) {
        ZR_LOG_SRC(LOG_LEVEL_WARNING, kSource, "CterritoryVariableDataLoader::OnStartElement",
                   "territory_data id %d has no fixed data; skipped", static_cast<int>(id));
        return;
    }

    // The wealth file has the same elements as a start-date table, so returning here keeps its
    // owners, population and buildings from overwriting those of the chosen date.
    if (m_wealthPass) {
        data->Wealth = static_cast<float>(attributes.GetDouble("Wealth", -1.0));
        return;
    }

    // A territory whose owner keyword is not listed belongs to nobody.
    const std::string ownerKeyword = attributes.GetString("idNation", "");
    std::int32_t owner = campaign::NationFromKeyword(ownerKeyword.c_str());
    if (owner < 0) {
        ZR_LOG_SRC(LOG_LEVEL_WARNING, kSource, "CterritoryVariableDataLoader::OnStartElement",
                   "territory %d: owner \"%s\" is no nation; it keeps 46", static_cast<int>(id), ownerKeyword.c_str());
        owner = TF_MANTerritory::kNobody;
    }
    // The owner goes to the store; data->idNation, the home nation from the fixed table, is not
    // touched.
    m_store->SetTerritoryOwner(id, owner);

    data->Population = attributes.GetInt("Population", -1);
    // resize zeroes only the places it adds, so a list that already has 47 values keeps them.
    data->nationValues.resize(TF_MANTerritory::kNationCount, 0.0f);
    // Every kind is written, so a building whose attribute is absent becomes false.
    for (int kind = 0; kind < campaign::kBuildingKindCount; ++kind) {
        const char* keyword =
            campaign::BuildingKindAttribute(kind, campaign::BuildingSpelling::kUnitAndTerritoryTables);
        data->buildings[kind] = attributes.GetBool(keyword, false);
    }
    // The type comes from the fixed table. A sea territory gets population 0 whatever its row
    // says.
    if (data->IsSea()) {
        data->Population = 0;
        data->Wealth = 0.0f;
    }
}
