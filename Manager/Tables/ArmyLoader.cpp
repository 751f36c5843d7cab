/*
 * Parses one XML table of starting armies into the territory records. Load picks the file name
 * from the start date and hands it to the parser, which calls OnStartElement for the elements it
 * meets; that handler finds the record through Record, builds the army list and gives it to the
 * record in one step. A slot array or a store must be set before Load, otherwise it logs an error
 * and returns false. Bad rows are logged and skipped or trimmed without ending the parse.
 */
#include "Manager/Tables/ArmyLoader.h"

#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "Services/Log.h"

namespace {
constexpr const char* kSource = "Manager\\Tables\\ArmyLoader";
constexpr const char* kFunction = "CMANArmyLoader::OnStartElement";
}  // namespace

// The suffix comes from the keyword code, so StartDate::k1941_6 gives
// "Tables\Territories\InitialArmies_1941_6.xml".
std::string CMANArmyLoader::FileName(campaign::StartDate date) {
    return std::string("Tables\\Territories\\InitialArmies_") + campaign::StartDateSuffix(date) + ".xml";
}

bool CMANArmyLoader::Load() { return Load(campaign::ChooseStartDateFromConfig()); }

bool CMANArmyLoader::Load(campaign::StartDate date) {
    if (!m_slots && !m_store) {
        ZR_LOG_SRC(LOG_LEVEL_ERROR, kSource, "CMANArmyLoader::Load", "No territory records to fill");
        return false;
    }
    return XmlParseFile(FileName(date).c_str(), 0);
}

// The id check comes first because the slot array is indexed directly by id. When both sources are
// set, the slot array wins and the store is not asked.
TF_MANTerritory* CMANArmyLoader::Record(std::int32_t id) const {
    if (!TF_MANTerritory::IsValidId(id)) return nullptr;
    if (m_slots) return m_slots[id];
    return m_store ? m_store->GetTerritoryData(id) : nullptr;
}

void CMANArmyLoader::OnStartElement(const char* name, const CXMLAttributes& attributes, std::int32_t /*userValue*/) {
    if (!name || std::strcmp(name, "territory_data") != 0) return;

    const std::int32_t id = attributes.GetInt("id", -1);
    if (!TF_MANTerritory::IsValidId(id)) {
        ZR_LOG_SRC(LOG_LEVEL_WARNING, kSource, kFunction, "territory_data with id %d outside 1..600 skipped",
                   static_cast<int>(id));
        return;
    }
    TF_MANTerritory* data = Record(id);
    if (!data) {
        ZR_LOG_SRC(LOG_LEVEL_WARNING, kSource, kFunction, "territory_data id %d has no territory record; skipped",
                   static_cast<int>(id));
        return;
    }
    // Only a warning: the row is still read, and its list takes the place of the stored one.
    if (data->numInitialArmies > 0) {
        ZR_LOG_SRC(LOG_LEVEL_WARNING, kSource, kFunction,
                   "territory %d listed again; the later armies replace the earlier ones", static_cast<int>(id));
    }

    // An absent or negative count means no armies.
    std::int32_t armyCount = attributes.GetInt("numEjerc", -1);
    if (armyCount < 0) armyCount = 0;
    if (armyCount > TF_MANTerritory::kMaxInitialArmies) {
        ZR_LOG_SRC(LOG_LEVEL_WARNING, kSource, kFunction, "territory %d: %d armies, only the first %d read",
                   static_cast<int>(id), static_cast<int>(armyCount), TF_MANTerritory::kMaxInitialArmies);
        armyCount = TF_MANTerritory::kMaxInitialArmies;
    }

    // Sized once up front, so the reference to each army stays valid through its pass of the loop.
    std::vector<T_MANInitialArmy> armies(static_cast<std::size_t>(armyCount));
    std::int32_t nation = 0;  // an unlisted keyword keeps the nation of the army before
    char key[32];
    for (std::int32_t k = 0; k < armyCount; ++k) {
        T_MANInitialArmy& army = armies[static_cast<std::size_t>(k)];

        std::snprintf(key, sizeof key, "numUnits%02d", static_cast<int>(k));
        // A missing count reads as -1, so the unit loop does not run and the army is stored with
        // no units.
        std::int32_t unitCount = attributes.GetInt(key, -1);
        if (unitCount > TF_MANTerritory::kMaxUnitsPerArmy) {
            ZR_LOG_SRC(LOG_LEVEL_WARNING, kSource, kFunction, "territory %d army %d: %d units, only the first %d read",
                       static_cast<int>(id), static_cast<int>(k), static_cast<int>(unitCount),
                       TF_MANTerritory::kMaxUnitsPerArmy);
            unitCount = TF_MANTerritory::kMaxUnitsPerArmy;
        }

        std::snprintf(key, sizeof key, "faction%02d", static_cast<int>(k));
        const std::string keyword = attributes.GetString(key, "");
        const int listed = campaign::InitialArmyNationFromKeyword(keyword.c_str());
        if (listed >= 0) {
            nation = listed;
        } else {
            ZR_LOG_SRC(LOG_LEVEL_WARNING, kSource, kFunction,
                       "territory %d army %d: \"%s\" is no playable nation; nation %d kept", static_cast<int>(id),
                       static_cast<int>(k), keyword.c_str(), static_cast<int>(nation));
        }
        army.nation = nation;

        for (std::int32_t j = 0; j < unitCount; ++j) {
            std::snprintf(key, sizeof key, "e%02d_%02d", static_cast<int>(k), static_cast<int>(j));
            // A missing model reads as 0, which passes the range check below and is kept as a
            // unit.
            const std::int32_t model = attributes.GetInt(key, 0);
            std::snprintf(key, sizeof key, "exp%02d_%02d", static_cast<int>(k), static_cast<int>(j));
            const float experience = static_cast<float>(attributes.GetDouble(key, 0.0));
            if (model < 0 || model > TF_MANTerritory::kMaxUnitModel) {
                ZR_LOG_SRC(LOG_LEVEL_WARNING, kSource, kFunction,
                           "territory %d army %d: unit model %d outside 0..999 skipped", static_cast<int>(id),
                           static_cast<int>(k), static_cast<int>(model));
                continue;
            }
            // Both lists grow together, so entry n of one belongs to entry n of the other; a
            // skipped model adds to neither.
            army.unitModels.push_back(model);
            army.experiences.push_back(experience);
        }
        // Counted after the skips: five listed units with one model of 1200 give 4.
        army.numUnits = static_cast<std::int32_t>(army.unitModels.size());
    }
    data->SetInitialArmies(std::move(armies));
}
