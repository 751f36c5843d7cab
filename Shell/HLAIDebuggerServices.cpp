/*
 * Connects the high-level AI debugger to the running battle. Debug keys set two flags, and the
 * host object hands each press to the debugger once, together with the armies and their planner
 * models. The registration functions go into the script binding groups and test the state first,
 * so sitting in several groups does no harm. DrawSelectedUnitAIInfo gathers one unit's front order
 * and last goal into a panel record, which the debugger lays out and returns as lines to
 * DrawPanelLines.
 */
#include "Shell/HLAIDebuggerServices.h"

#include <typeinfo>

#include "Ai/HLAIDebugger.h"
#include "Ai/Parameter.h"
#include "Config/Config.h"
#include "Rts/Ai/PlanParameters.h"
#include "Rts/Ai/AIModel.h"
#include "Rts/Ai/HighLevelPlanner.h"
#include "Rts/BaseUnit.h"
#include "Rts/ObjectManager.h"
#include "Rts/RTSArmy.h"
#include "Script/ScriptBindings.h"
#include "Shell/Control.h"
#include "Shell/DebugKeys.h"
#include "Shell/DebugOverlays.h"

namespace {

// Key presses wait here until the next battle frame reads them.
bool g_connectPressed = false;
bool g_disconnectPressed = false;

// Looks the armies up on each call and keeps no army pointers, so it can outlive a battle. Without
// an object manager the army count is 0 and each index gives null.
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
    // A computer army's planner model; null for the player's army and without a battle AI.
    AI::IHLAIModelState* GetArmyHighLevelModel(int index) override {
        const RTSArmy* army = At(index);
        return army ? AI::GetArmyHighLevelModel(army->GetAIModel()) : nullptr;
    }

private:
    // Reading a flag clears it, so one press triggers one action. Two presses before the next read
    // count as one.
    static bool Take(bool& flag) {
        const bool was = flag;
        flag = false;
        return was;
    }
    static const std::vector<RTSArmy*>& Armies() {
        // Gives Armies() something to return by reference when there is no battle.
        static const std::vector<RTSArmy*> none;
        return RTSObjectManager::IsCreated() ? RTSObjectManager::GetInstancePtr()->GetArmies() : none;
    }
    static const RTSArmy* At(int index) {
        const std::vector<RTSArmy*>& armies = Armies();
        return index >= 0 && index < static_cast<int>(armies.size()) ? armies[index] : nullptr;
    }
};

void RegisterDebugger(lua_State* state) {
    // The same function is added to the common, campaign and battle groups; this test keeps a
    // state that runs more than one of them from binding the class twice.
    if (!IsScriptClassBound(state, typeid(AI::CHLAIDebugger))) AI::RegisterHLAIDebuggerScriptBindings(state);
}

void DrawPanelLines(const std::vector<AI::T_UnitAIPanelLine>& lines) {
    std::vector<T_DebugTextLine> drawn;
    drawn.reserve(lines.size());
    for (const AI::T_UnitAIPanelLine& line : lines) {
        T_DebugTextLine text;
        text.x = line.x;
        text.y = line.y;
        text.height = line.height;
        text.colour = line.colour;
        text.text = line.text;
        drawn.push_back(std::move(text));
    }
    DrawDebugTextLines(drawn);
}

// Works for orders and goals alike, as both have pos3D, object, number and boolean. The type name
// comes from the caller, since each kind has its own text function. When the object reference no
// longer resolves, the object fields keep their initial values.
template <class Record>
void FillPanelRecord(const Record& from, const char* typeName, AI::T_UnitAIPanelRecord& to) {
    to.present = true;
    to.typeName = typeName ? typeName : "";
    to.pos[0] = from.pos3D.x;
    to.pos[1] = from.pos3D.y;
    to.pos[2] = from.pos3D.z;
    if (const CRTSBaseObject* object = from.object.Get()) {
        to.hasObject = true;
        to.objectId = object->GetId();
        object->GetPosition(&to.objectPos[0], &to.objectPos[1], &to.objectPos[2]);
    }
    to.number = from.number;
    to.boolean = from.boolean;
}

void RegisterValueParameters(lua_State* state) {
    if (!IsScriptClassBound(state, typeid(AI::CParameter))) AI::RegisterParameterScriptBindings(state);
}

void RegisterBattleParameters(lua_State* state) {
    if (!IsScriptClassBound(state, typeid(AI::CRTSUnitParameter))) AI::RegisterPlanParameterScriptBindings(state);
}

}  // namespace

void InstallPlannerParameterScriptBindings() {
    // The value parameters belong to the common group; the campaign group keeps them for a state
    // that skipped it (once per state either way).
    AddCommonScriptBindings(&RegisterValueParameters);
    AddMANScriptBindings(&RegisterValueParameters);
    AddRTSScriptBindings(&RegisterBattleParameters);
}

void InstallHLAIDebugger() {
    // The debugger keeps a pointer to the host, so the host is static and lives until the program
    // exits.
    static CBattleDebuggerHost host;
    AI::CHLAIDebugger::GetInstancePtr()->SetHost(&host);
    AddCommonScriptBindings(&RegisterDebugger);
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

void DrawSelectedUnitAIInfo() {
    if (C_Control::GetInstancePtr()->GetMode() != APP_MODE_BATTLE || !RTSObjectManager::IsCreated()) return;
    RTSObjectManager* objects = RTSObjectManager::GetInstancePtr();
    if (objects->GetSelection().empty()) return;
    const C_RTSBaseUnit* unit = objects->GetUnit(objects->GetSelection().front());
    const AI::UnitAIModel* model = unit ? unit->GetAIModel() : nullptr;
    if (model == nullptr) return;
    AI::T_UnitAIPanelInfo info;
    info.autonomous = model->IsAutonomous();
    // The stance is read from AIModel alone; another kind of model shows an empty stance.
    const auto* scripted = dynamic_cast<const AI::AIModel*>(model);
    info.stance = scripted ? AI::AIModel::StanceToText(scripted->GetStance()) : "";
    // Orders are shown from the front of their list, goals from the back.
    if (!model->GetOrders().empty()) {
        const AI::Order& order = model->GetOrders().front();
        FillPanelRecord(order, AI::OrderTypeToText(order.type), info.order);
        info.order.fromPlayerOrOrder = order.fromPlayer;
    } else {
        // Only the name of type 0 is set; FillPanelRecord, which marks a record as present, is not
        // run.
        info.order.typeName = AI::OrderTypeToText(0);
    }
    if (!model->GetGoals().empty()) {
        const AI::Goal& goal = model->GetGoals().back();
        FillPanelRecord(goal, AI::GoalTypeToText(goal.type), info.goal);
        info.goal.fromPlayerOrOrder = goal.fromOrder;
    } else {
        info.goal.typeName = AI::GoalTypeToText(0);
    }
    AI::CHLAIDebugger* debugger = AI::CHLAIDebugger::GetInstancePtr();
    // Set before each draw, because DrawUnitAIInfo outputs its lines through this function.
    debugger->SetTextDrawer(&DrawPanelLines);
    debugger->DrawUnitAIInfo(info);
}
