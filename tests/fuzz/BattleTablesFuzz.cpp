// Fuzzes the battle's XML tables as the battle start reads them. The first byte picks the table:
// 0 the tuning constants, 1 buildings, 2 scenario elements, 3 special objects, 4 a map's initial
// nations (under the map, the menus' and the random-army switches by the second byte), 5 the
// detail-level factors, 6 a debris group (the group number by the second byte); the rest is the
// file. Whatever the file, nothing crashes, every real constant stays finite, the records keep
// their numbers within their lists, the hand-over record its sides and relations within bounds,
// every detail distance is finite and a debris group holds only model numbers 0..1000.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "Comun/MANRTSBattleData.h"
#include "Comun/PhysicElementGroups.h"
#include "Rts/BattleConstants.h"
#include "Rts/FixedDataTables.h"
#include "Rts/ModelMasters.h"
#include "Rts/LODFactors.h"
#include "Rts/ObjectManager.h"
#include "Rts/RTSPhysicElementsManager.h"

namespace {

// The values are the selector bytes written into seeds, so reordering them changes what saved
// inputs mean. kTables stays last because it is the modulus: with seven tables a first byte of 9
// gives 9 % 7 = 2, the scenario elements.
enum : std::uint8_t { kConstants, kBuildings, kElements, kSpecialObjects, kNations, kLODFactors, kDebrisGroup, kTables };

// Prefixes the table's text with the two header bytes the entry point strips: the selector and a
// zero for the switches. An empty read adds no seed, so a data folder without the table still
// works.
void AddTable(fuzzsupport::SeedWriter& seeds, const char* name, std::uint8_t table, const char* relative) {
    const std::string bytes = fuzzsupport::SeedWriter::Read(seeds.Data() / relative);
    if (bytes.empty()) return;
    seeds.Add(name, std::string(1, static_cast<char>(table)) + std::string(1, '\0'), bytes);
}

void WriteSeeds(fuzzsupport::SeedWriter& seeds) {
    AddTable(seeds, "constants.xml", kConstants, "Tables/RTSConstants.xml");
    AddTable(seeds, "buildings.xml", kBuildings, "Tables/Buildings/Buildings.xml");
    AddTable(seeds, "elements.xml", kElements, "Tables/Scenario Elements/ScnElem.xml");
    AddTable(seeds, "sco0000.xml", kSpecialObjects, "Tables/ControlObjects/sco0000.xml");
    AddTable(seeds, "lodvariables.xml", kLODFactors, "Tables/LODVariables.xml");
    // The group number is needed twice: it names the file to read and becomes the second header
    // byte, so that the entry point parses the text into that same group.
    for (const int group : {0, 40, 60}) {
        const std::string stem = physicgroups::GroupFileName(group);
        const std::string bytes = fuzzsupport::SeedWriter::Read(seeds.Data() / "Tables/Physic Element Groups" / (stem + ".xml"));
        if (!bytes.empty())
            seeds.Add(stem + ".xml", std::string(1, static_cast<char>(kDebrisGroup)) + std::string(1, static_cast<char>(group)), bytes);
    }
    // Gives one factor that overflows, one that is not a number and one that is negative.
    // CheckDistances asks only for finite distances, so a negative one would pass it.
    seeds.Add("lod-odd.xml", std::string(1, static_cast<char>(kLODFactors)) + std::string(1, '\0'),
              "<lod><lod_factors buildingLODFactor0=\"1e999\" buildingLODFactor1=\"nan\" buildingLODFactor2=\"-3\"/></lod>");
    // Mixes complete and partial factions: five are announced and five follow, three of them
    // without numUnits. The relation status of 7 lies above the 4 that CheckNations accepts, so
    // the loader has to deal with it. The unit counters add up to 7 + 3 + 1 = 11.
    const std::string nations =
        "<RTSInitialNations><factions number=\"5\"/><faction id=\"0\" numUnits=\"10\"/>"
        "<faction id=\"3\" numUnits=\"8\"/><faction id=\"2\"/><faction id=\"4\"/><faction id=\"60\"/>"
        "<relation idNacion1=\"0\" idNacion2=\"3\" relation_status=\"7\"/>"
        "<objects_information infantry_units=\"7\" vehicle_units=\"3\" air_units=\"1\" buildings=\"12\" "
        "scenario_elements=\"40\" trees=\"300\"/></RTSInitialNations>";
    // Seeds the same text with no switch, with bit 0 and with bit 1. Both bits together (3) are
    // left to mutation.
    for (std::uint8_t switches = 0; switches < 3; ++switches)
        seeds.Add("nations" + std::to_string(switches) + ".xml",
                  std::string(1, static_cast<char>(kNations)) + std::string(1, static_cast<char>(switches)), nations);
    // Covers a number with trailing letters, a constant without a Value, a real that overflows and
    // a text constant.
    seeds.Add("constants-odd.xml", std::string(1, static_cast<char>(kConstants)) + std::string(1, '\0'),
              "<RTSConstants><Constant Name=\"MAX_TIPS\" Value=\"12abc\"/><Constant Name=\"TOOL_TIP_TEXT_SIZE\"/>"
              "<Constant Name=\"FACTOR_WALK\" Value=\"1e999\"/><Constant Name=\"BACKGROUND_NAME\" Value=\"x\"/>"
              "</RTSConstants>");
}

// The table holds untyped pointers, so the kind must be tested before the variable is read as a
// float. Constants of other kinds are skipped.
void CheckConstants() {
    const RTSConstants::T_Constant* table = RTSConstants::GetTable();
    for (std::size_t i = 0; i < RTSConstants::kCount; ++i)
        if (table[i].kind == RTSConstants::E_Kind::Real && !std::isfinite(*static_cast<const float*>(table[i].variable)))
            std::abort();
}

// Shared by the three loaders that fill the object manager. Numbers without a master are skipped.
// The manager is not released between inputs, so the checks cover whatever it holds, not just the
// records of the current table.
void CheckRecords(const RTSObjectManager& manager) {
    for (int n = 0; n < modelmasters::kBuildingMasters; ++n)
        if (const T_BuildingMaster* b = manager.GetBuildingMaster(n))
            if (b->theatre < 0 || b->theatre > 6 || b->debrisGroup < 0 || b->debrisGroup >= kDebrisGroupCount) std::abort();
    for (int n = 0; n < modelmasters::kScenarioElementMasters; ++n)
        if (const T_ScenarioElementMaster* e = manager.GetScenarioElementMaster(n))
            if (e->theatre < 0 || e->theatre > 6 || e->debrisGroup < 0 || e->debrisGroup >= kDebrisGroupCount) std::abort();
    // Of the special objects only master 0 is checked, and only its three real numbers.
    if (const T_SCOMaster* point = manager.GetSCOMaster(0))
        if (!std::isfinite(point->supplyRange) || !std::isfinite(point->changeFlagTime) ||
            !std::isfinite(point->supplyPerSecond))
            std::abort();
}

void CheckDistances(const RTSObjectManager& manager) {
    for (int i = 0; i < CRTSLODFactorsLoader::kFactors; ++i)
        if (!std::isfinite(manager.GetLODDistance(i))) std::abort();
}

// Every group is checked, not just the one parsed, so a model number stored in the wrong group is
// still seen.
void CheckDebris(const CRTSPhysicElementsManager& debris) {
    for (int g = 0; g < CRTSPhysicElementsManager::kGroupCount; ++g)
        for (const std::int32_t model : debris.GetGroup(g))
            if (model < 0 || model >= CRTSPhysicElementsManager::kModelCount) std::abort();
}

// Checks both places the loader's results go: the shared hand-over record and the loader's own
// faction list, then the map's object counters.
void CheckNations(const CFixedDataNationLoader& loader) {
    const CMANRTSBattleData& record = *CMANRTSBattleData::GetInstancePtr();
    // At most one nation for each id from 0 to kMaxNationId, hence the + 1.
    if (record.GetNationCount() > CFixedDataNationLoader::kMaxNationId + 1) std::abort();
    for (const CMANRTSBattleData::CNationData& nation : record.GetNationEntries()) {
        if (nation.fightingSide < 0 || nation.fightingSide > 3) std::abort();
        for (int other = 0; other < CMANRTSBattleData::kRelationCount; ++other)
            if (nation.GetRelation(other) < 0 || nation.GetRelation(other) > 4) std::abort();
    }
    for (const CFixedDataNationLoader::T_Faction& faction : loader.GetFactions())
        if (faction.id < 0 || faction.id > CFixedDataNationLoader::kMaxNationId || faction.numUnits < 0) std::abort();
    const T_MapObjectCounters& c = MapObjectCounters();
    if (c.infantryUnits < 0 || c.vehicleUnits < 0 || c.airUnits < 0 || c.buildings < 0 || c.scenarioElements < 0 ||
        c.trees < 0 || c.totalUnits < 0)
        std::abort();
    // Added in 64 bits because the three counters together can pass the 32-bit range. The loader's
    // total must stop at the maximum: 2147483647 infantry and 1 vehicle sum to 2147483648, and
    // totalUnits must then be 2147483647.
    const long long sum = static_cast<long long>(c.infantryUnits) + c.vehicleUnits + c.airUnits;
    if (c.totalUnits != (sum > INT32_MAX ? INT32_MAX : sum)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::MuteLog();
    fuzzsupport::WriteSeedsIfAsked(WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Both header bytes must be there before they are read. An input of exactly two bytes is valid
    // and hands the loader a table of length zero.
    if (size < 2) return 0;
    const std::uint8_t table = static_cast<std::uint8_t>(data[0] % kTables);
    const std::uint8_t switches = data[1];
    const char* text = reinterpret_cast<const char*>(data + 2);
    const std::size_t length = size - 2;
    RTSObjectManager& manager = *RTSObjectManager::GetInstancePtr();
    switch (table) {
        case kConstants: {
            CRTSConstantsLoader loader;
            loader.ParseBuffer(text, length, "RTSConstants.xml", 0);
            // Parsing has no return value to look at here. The constants are checked even when the
            // text was refused, since a bad table must not leave an infinite value behind.
            CheckConstants();
            // What readers ask by name stays finite too.
            if (!std::isfinite(loader.Get("FACTOR_WALK", 1.0f))) std::abort();
            break;
        }
        case kBuildings: {
            CFixedDataBuildingLoader loader(manager);
            loader.ParseBuffer(text, length, "Buildings.xml", 0);
            CheckRecords(manager);
            break;
        }
        case kElements: {
            CFixedDataScenarioElementLoader loader(manager);
            loader.ParseBuffer(text, length, "ScnElem.xml", 0);
            CheckRecords(manager);
            break;
        }
        case kSpecialObjects: {
            CFixedDataSCOLoader loader(manager);
            loader.ParseBuffer(text, length, "sco0000.xml", 0);
            CheckRecords(manager);
            break;
        }
        case kNations: {
            CFixedDataNationLoader loader;
            // Bit 0 and bit 1 become two separate flags and the higher bits are ignored, so 2 and
            // 6 mean the same.
            loader.LoadBuffer(text, length, 7, (switches & 1) != 0, (switches & 2) != 0);
            CheckNations(loader);
            break;
        }
        case kLODFactors: {
            CRTSLODFactorsLoader loader(manager);
            loader.ParseBuffer(text, length, "LODVariables.xml", 0);
            CheckDistances(manager);
            break;
        }
        case kDebrisGroup: {
            // A fresh manager each time, so no input's groups or models reach the next one.
            CRTSPhysicElementsManager& debris = *CRTSPhysicElementsManager::GetInstancePtr();
            // The last argument carries the group number here, where the other tables pass 0. The
            // modulo keeps any second byte within the groups that exist.
            debris.ParseBuffer(text, length, "pe000000.xml", switches % CRTSPhysicElementsManager::kGroupCount);
            CheckDebris(debris);
            // Ends the life of the object behind the debris reference, so the check has to come
            // before it.
            CRTSPhysicElementsManager::ReleaseInstance();
            break;
        }
        default: break;
    }
    return 0;
}
