/*
 * Gives the campaign rules the AI model and an adapter through which the model reaches the script
 * engine, the debugger and the world state. The adapter holds no state: each call looks up the
 * singleton it needs, so it follows whatever script state is current. Installing only registers
 * the two pointers.
 */
#include "Shell/CampaignAIServices.h"

#include <exception>
#include <string>

#include <luabind/luabind.hpp>

#include "Ai/HLAIDebugger.h"
#include "Manager/AIWorldState.h"
#include "Manager/CampaignServices.h"
#include "Manager/FactionAIModel.h"
#include "Manager/MANFaction.h"
#include "Script/ScriptEngine.h"
#include "Services/Log.h"

namespace {

class CShellAIRuntime final : public ICampaignAIRuntime {
public:
    // The campaign AI's traces take the high-level AI's channel, which AI_OUTPUT directs.
    void DebugLine(const std::string& line) override {
        AI::CHLAIDebugger::GetInstancePtr()->Write(AI::CHLAIDebugger::HIGH_LEVEL_OUTPUT, line.c_str());
    }
    void SetScriptFaction(CMANFaction* faction) override {
        lua_State* state = Script::ScriptEngine::GetInstancePtr()->GetLuaState();
        if (state == nullptr) return;
        try {
            // A null faction overwrites the global with an empty object, so scripts do not keep
            // the pointer of the last faction.
            if (faction != nullptr)
                luabind::globals(state)["faction"] = faction;
            else
                luabind::globals(state)["faction"] = luabind::object();
        } catch (const std::exception& error) {
            ZR_LOG(LOG_LEVEL_ERROR, "CShellAIRuntime::SetScriptFaction", "the script global faction: %s", error.what());
        }
    }
    // Measures 0, 1 and 2: the nation's own armies, its enemies' and the two combined.
    float GetTerritoryMeasure(int nation, int territoryId, int measure) const override {
        // A nation without an AI record gives 0, the same answer as no influence or an unknown
        // measure.
        const AI::CMANFactionAIData* record = AI::CMANWorldState::Get().GetFactionAIData(nation);
        if (record == nullptr) return 0.0f;
        switch (measure) {
            case 0: return record->GetInfluence(AI::CMANFactionAIData::INF_MAP_MY_ARMY, territoryId);
            case 1: return record->GetInfluence(AI::CMANFactionAIData::INF_MAP_ENEMYS_ARMY, territoryId);
            case 2: return record->GetInfluence(AI::CMANFactionAIData::INF_MAP_COMBINED, territoryId);
            default: return 0.0f;
        }
    }
};

}  // namespace

void InstallCampaignAIServices() {
    // Function statics: a second call registers the same two objects again.
    static CMANCampaignAI ai;
    static CShellAIRuntime runtime;
    CampaignServices::SetAI(&ai);
    CampaignServices::SetAIRuntime(&runtime);
}
