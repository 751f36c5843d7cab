#include "Shell/HLAIDebuggerServices.h"

#include <typeinfo>

#include "Ai/HLAIDebugger.h"
#include "Ai/Parameter.h"
#include "Config/Config.h"
#include "Rts/Ai/PlanParameters.h"
#include "Rts/ObjectManager.h"
#include "Rts/RTSArmy.h"
#include "Script/ScriptBindings.h"
#include "Shell/Control.h"
#include "Shell/DebugKeys.h"

namespace {

// Key presses wait here until the next battle frame reads them.
bool g_connectPressed = false;
bool g_disconnectPressed = false;

class CBattleDebuggerHost final : public AI::IHLAIDebuggerHost {
public:
    bool IsConnectActionActive() override { return Take(g_connectPressed); }
    bool IsDisconnectActionActive() override { return Take(g_disconnectPressed); }
    bool IsBattleMode() override { return C_Control::GetInstancePtr()->GetMode() == APP_MODE_BATTLE; }
    int GetArmyCount() override { return static_cast<int>(Armies().size()); }
    bool IsLocalPlayerArmy(int index) override {
        const RTSArmy* army = At(index);
        return army != nullptr && army->IsLocalPlayerArmy();
    }
    // The armies' AI models carry no high-level model yet: nothing to show.
    AI::CHighLevelAIModel* GetArmyHighLevelModel(int /*index*/) override { return nullptr; }

private:
    static bool Take(bool& flag) {
        const bool was = flag;
        flag = false;
        return was;
    }
    static const std::vector<RTSArmy*>& Armies() {
        static const std::vector<RTSArmy*> none;
        return RTSObjectManager::IsCreated() ? RTSObjectManager::GetInstancePtr()->GetArmies() : none;
    }
    static const RTSArmy* At(int index) {
        const std::vector<RTSArmy*>& armies = Armies();
        return index >= 0 && index < static_cast<int>(armies.size()) ? armies[index] : nullptr;
    }
};

void RegisterDebugger(lua_State* state) {
    if (!IsScriptClassBound(state, typeid(AI::CHLAIDebugger))) AI::RegisterHLAIDebuggerScriptBindings(state);
}

void RegisterValueParameters(lua_State* state) {
    if (!IsScriptClassBound(state, typeid(AI::CParameter))) AI::RegisterParameterScriptBindings(state);
}

void RegisterBattleParameters(lua_State* state) {
    if (!IsScriptClassBound(state, typeid(AI::CRTSUnitParameter))) AI::RegisterPlanParameterScriptBindings(state);
}

}  // namespace

void InstallPlannerParameterScriptBindings() {
    AddMANScriptBindings(&RegisterValueParameters);
    AddRTSScriptBindings(&RegisterBattleParameters);
}

void InstallHLAIDebugger() {
    static CBattleDebuggerHost host;
    AI::CHLAIDebugger::GetInstancePtr()->SetHost(&host);
    AddMANScriptBindings(&RegisterDebugger);
    AddRTSScriptBindings(&RegisterDebugger);
    SetDebugKeyAction('H', [](int) { g_connectPressed = true; });
    SetDebugKeyAction('N', [](int) { g_disconnectPressed = true; });
}

void StartHLAIDebugger() {
    const C_Config* config = C_Config::GetInstancePtr();
    AI::CHLAIDebugger::GetInstancePtr()->Init(config->AI_OUTPUT, config->AI_LEVEL);
}

void UpdateHLAIDebugger() { AI::CHLAIDebugger::GetInstancePtr()->UpdateRemote(); }

void EndBattleHLAIDebugger() { AI::CHLAIDebugger::GetInstancePtr()->ReleaseRTS(); }
