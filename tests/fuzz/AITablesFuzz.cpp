// Fuzzes the battle's and the campaign's AI tables and the battle map's small description files,
// each through the reader the game uses. The first byte picks the reader, the rest is the file:
//   0 the event filters           4 the battle AI constants      8 the camera sequence
//   1 a map's towns file          5 a high-level AI model
//   2 the formation descriptions  6 a map's special points
//   3 the campaign AI constants   7 a map's tactical data (zones and choke points)
// Each reader's process-wide tables are put back as a new process has them after every input, so
// one input never changes what the next one meets. A file either reads or is refused with a log
// line; nothing may crash or leak.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "Ai/HighLevelAIModel.h"
#include "Manager/MANAIConstants.h"
#include "Rts/Ai/AIConstants.h"
#include "Rts/Ai/EventFilters.h"
#include "Rts/Ai/FormationInfoManager.h"
#include "Rts/Ai/TerrainTacticalData.h"
#include "Rts/Ai/TownAnalysis.h"
#include "Rts/CameraSequence.h"
#include "Rts/MapPointsManager.h"

namespace {

enum Reader : std::uint8_t {
    kEventFilters,
    kTowns,
    kFormations,
    kCampaignConstants,
    kBattleConstants,
    kHighLevelModel,
    kSpecialPoints,
    kTacticalData,
    kCameraSequence,
    kReaderCount
};

void Read(Reader reader, std::string_view bytes) {
    const char* text = bytes.data();
    const std::size_t size = bytes.size();
    switch (reader) {
        case kEventFilters: {
            AI::EventFiltersLoader loader;
            (void)loader.ParseBuffer(text, size, "EventFilters.xml", 0);
            for (std::int32_t event = -1; event <= AI::Event::EVENT_TYPE_COUNT; ++event) {
                (void)AI::FormationEventAccepted(event);
                (void)AI::UnitEventAccepted(event, 0);
            }
            AI::ClearEventFilters();
            break;
        }
        case kTowns: {
            AI::TownMap towns;
            AI::CTownsXMLLoader loader;
            (void)loader.LoadText(text, size, "TownData.xml", &towns);
            break;
        }
        case kFormations:
            (void)AI::FormationInfoManager::GetInstancePtr()->ParseText(std::string(bytes), "Formations.xml");
            AI::FormationInfoManager::ReleaseInstance();
            break;
        case kCampaignConstants: {
            const std::int32_t number = MANAIConst::INITIAL_PATH_NUMBER, capacity = MANAIConst::INITIAL_PATH_CAPACITY;
            MANAIConstantsLoader loader;
            (void)loader.ParseBuffer(text, size, "MANAIConstants.xml", 0);
            if (MANAIConst::INITIAL_PATH_NUMBER > MANAIConstantsLoader::kMaxPathPool ||
                MANAIConst::INITIAL_PATH_CAPACITY > MANAIConstantsLoader::kMaxPathPool)
                __builtin_trap();
            MANAIConst::INITIAL_PATH_NUMBER = number;
            MANAIConst::INITIAL_PATH_CAPACITY = capacity;
            break;
        }
        case kBattleConstants: {
            AI::RTSAIConstantsLoader loader;
            (void)loader.ParseBuffer(text, size, "RTSAIConstants.xml", 0);
            AI::ResetRTSAIConstants();
            break;
        }
        case kHighLevelModel: {
            AI::CHighLevelAIModel model;
            (void)model.ParseBuffer(text, size, "RTSHighLevelAIModel.xml", 0);
            for (const std::string name : {"", "EnemyInRange", "x"}) (void)model.GetPredicate(name);
            break;
        }
        case kSpecialPoints:
            (void)CRTSMapSpecialPointsManager::GetInstancePtr()->ResetFromText(text, size, 7);
            CRTSMapSpecialPointsManager::ReleaseInstance();
            break;
        case kTacticalData:
            (void)AI::CTerrainTacticalDataManager::GetInstancePtr()->ParseBuffer(text, size, "TerrainTacticalData.xml", 0);
            AI::CTerrainTacticalDataManager::ReleaseInstance();
            break;
        case kCameraSequence: {
            std::vector<int> actions, durations;
            CCameraSequence::Parse(text, size, &actions, &durations);
            if (actions.size() != durations.size()) __builtin_trap();
            break;
        }
        case kReaderCount: break;
    }
}

std::string Prefix(Reader reader) { return std::string(1, static_cast<char>(reader)); }

// The shipped tables, and the map description files of the game folder's loose tree.
void WriteSeeds(fuzzsupport::SeedWriter& seeds) {
    using fuzzsupport::SeedWriter;
    const std::filesystem::path ai = seeds.Data() / "Tables/AI";
    seeds.Add("event-filters", Prefix(kEventFilters), SeedWriter::Read(ai / "EventFilters.xml"));
    seeds.Add("formations", Prefix(kFormations), SeedWriter::Read(ai / "Formations.xml"));
    seeds.Add("campaign-constants", Prefix(kCampaignConstants), SeedWriter::Read(ai / "MANAIConstants.xml"));
    seeds.Add("battle-constants", Prefix(kBattleConstants), SeedWriter::Read(ai / "RTSAIConstants.xml"));
    for (const char* model : {"RTSHighLevelAIModel.xml", "RTSGeneralsHighLevelAIModel.xml", "MANHighLevelAIModel.xml"})
        seeds.Add(std::string("model-") + model, Prefix(kHighLevelModel), SeedWriter::Read(ai / model));
    for (const auto& path : seeds.Files(seeds.Data(), "Tables", {"towndata.xml"}))
        seeds.Add("towns-" + SeedWriter::NameOf(path), Prefix(kTowns), SeedWriter::Read(path));
    for (const auto& path : seeds.Files(seeds.Data(), "Tables", {"specialpoints.xml"}))
        seeds.Add("points-" + SeedWriter::NameOf(path), Prefix(kSpecialPoints), SeedWriter::Read(path));
    for (const auto& path : seeds.Files(seeds.Data(), "Tables", {"terraintacticaldata.xml"}))
        seeds.Add("tactical-" + SeedWriter::NameOf(path), Prefix(kTacticalData), SeedWriter::Read(path));
    // Small hand-made files where the shipped data have none.
    seeds.Add("towns-small", Prefix(kTowns),
              "<?xml version=\"1.0\"?>\n<towns>\n<zone id=\"3\">\n<town x=\"10\" z=\"20\" radius=\"5\"/>\n</zone>\n</towns>\n");
    seeds.Add("points-small", Prefix(kSpecialPoints),
              "<?xml version=\"1.0\"?>\n<points>\n<map id=\"7\">\n<point type=\"0\" x=\"100\" y=\"0\" z=\"200\"/>\n"
              "<point type=\"1\" x=\"900\" y=\"0\" z=\"800\"/>\n</map>\n</points>\n");
    seeds.Add("tactical-small", Prefix(kTacticalData),
              "<?xml version=\"1.0\"?>\n<tactical>\n<chokepoint id=\"1\" x=\"5\" z=\"6\" zoneA=\"0\" zoneB=\"1\"/>\n"
              "<zoneconnection from=\"0\" to=\"1\" cost=\"3\"/>\n</tactical>\n");
    seeds.Add("camera-sequence", Prefix(kCameraSequence), "3 1000 4 2500 7 1200 -1 5 9 0 12");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::MuteLog();
    fuzzsupport::WriteSeedsIfAsked(WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    Read(static_cast<Reader>(data[0] % kReaderCount),
         std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
    return 0;
}
