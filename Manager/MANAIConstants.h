// The campaign AI's constants, read from "Tables\AI\MANAIConstants.xml" at every campaign start:
// how many route records the campaign path pool makes at once and the waypoints each reserves.
#pragma once

#include <cstdint>

#include "Comun/XMLParser.h"

namespace MANAIConst {
extern std::int32_t INITIAL_PATH_NUMBER;
extern std::int32_t INITIAL_PATH_CAPACITY;
}  // namespace MANAIConst

class MANAIConstantsLoader : public CXMLParser {
public:
    static constexpr const char* kFolder = "Tables\\AI\\";
    static constexpr const char* kFileName = "MANAIConstants.xml";
    // Pool sizes beyond this would reserve gigabytes from one line of a table.
    static constexpr std::int32_t kMaxPathPool = 100000;

    // Parses the table; false when it cannot be read (the values kept).
    bool LoadConstants();
    void OnStartElement(const char* name, const CXMLAttributes& attributes, std::int32_t userValue) override;
};

// The AI manager's campaign steps, run when a campaign is built: the table read, then the path pool
// topped up to the size it gives. False when the table cannot be read.
bool LoadCampaignAIConstants();
void InitCampaignPathPool();
// At the campaign's release: the search storage goes, the pool stays for the next campaign.
void ReleaseCampaignPathSearch();
// The campaign AI's world state made ready for the factions, after the AI manager's start and
// before the factions are built.
void InitCampaignAI();
