/*
 * Carries out what the battle control asks of the rest of the game, mostly by passing each request
 * to the singleton that can do it: script engine, interface holder, object manager, camera, input
 * or network node. The control decides when each step of load, frame and end happens; this class
 * holds no state of its own and fixes just the order inside a step. InstallRTSControlServices
 * registers the one service object and the script bindings and unit sounds that go with it.
 * LoadFoughtBattle runs the control's load and adds the models to the scene.
 */
#include "Shell/RTSControlServices.h"

#include "Comun/SystemHelpers.h"
#include "Config/Config.h"
#include "Engine/Render/TextFont.h"
#include "Engine/Render/Video.h"
#include "Engine/Scene/SceneManager.h"
#include "Net/NetControl.h"
#include "Rts/InfantryAnimations.h"
#include "Rts/Interface/InterfaceHolder.h"
#include "Rts/ObjectManager.h"
#include "Rts/SetupLoad.h"
#include "Shell/BattleAITables.h"
#include "Shell/BattlePaths.h"
#include "Shell/BattleTerrainAnalysis.h"
#include "Shell/BattleUnitAIModels.h"
#include "Shell/BattleWorldState.h"
#include "Shell/FormationScriptBindings.h"
#include "Script/ScriptEngine.h"
#include "Shell/BattleScriptBindings.h"
#include "Shell/BattleSetup.h"
#include "Shell/Control.h"
#include "Shell/GameCamera.h"
#include "Shell/AIManagerServices.h"
#include "Shell/HLAIDebuggerServices.h"
#include "Shell/InputState.h"
#include "Shell/UnitSoundServices.h"
#include "Services/Log.h"

namespace {

constexpr std::uint32_t kBattleTextColour = 0xFFFFFFFFu;

// The Lua state is asked for at each call and not kept, so no pointer here can outlive the
// engine's current state.
lua_State* ScriptState() { return Script::ScriptEngine::GetInstancePtr()->GetLuaState(); }

// Both camera requests share this: eye is where the camera stands and point what it looks at. The
// kind alone tells them apart, 4 for a flight and 0 for a direct placement.
void SetCamera(int kind, const vector3<float>& position, const vector3<float>& target) {
    T_CameraCommand command;
    command.kind = kind;
    command.eye = position;
    command.point = target;
    CGameCamera::GetInstancePtr()->SetMode(command);
}

}  // namespace

// The fallback travels on to the script call together with the state, so the caller chooses the
// answer for the case in which the script gives none.
int CGameRTSControlServices::CallIsBattleOver(int fallback) { return CallScriptIsBattleOver(ScriptState(), fallback); }

BattleResult CGameRTSControlServices::CallEvaluateBattle(const BattleResult& fallback) {
    return CallScriptEvaluateBattle(ScriptState(), fallback);
}

void CGameRTSControlServices::PlayVoice(int id) { C_Control::GetInstancePtr()->PlayVoice(id, -1, nullptr, 0, 0, 1.0f); }

void CGameRTSControlServices::OnMapLoaded() { PrepareBattleScene(); }

void CGameRTSControlServices::InitAI() {
    // The AI tables, paths, formations, debugger, planner, world state, towns and group recipes,
    // in the manager's order; then the models that use them.
    StartBattleAIManager();
    // These come after the manager's start because the models use the tables, paths and world
    // state it sets up.
    InstallBattleGroupModels();
    InstallBattleUnitAIModels();
}

// Called with each frame step, but acts on two of them and lets the others pass. The world state
// is brought up to date before the debugger, which therefore sees this frame's values.
void CGameRTSControlServices::FrameStep(ERTSFrameStep step, int /*elapsedMs*/) {
    if (step == RTS_STEP_WORLD_STATE) {
        UpdateBattleWorldState();
        UpdateHLAIDebugger();
    }
    if (step == RTS_STEP_INTERFACE) CRTSInterfaceHolder::GetInstancePtr()->Update();
}

void CGameRTSControlServices::LoadInterface() { CRTSInterfaceHolder::GetInstancePtr()->Load(); }

void CGameRTSControlServices::ReleaseInterface() {
    // The end of a battle may come without an interface ever having been made, so the holder is
    // asked for only when it exists.
    if (CRTSInterfaceHolder::IsCreated()) CRTSInterfaceHolder::GetInstancePtr()->Release();
}

void CGameRTSControlServices::OnMapObjectsPlaced(int mapNumber) {
    PrepareBattlePaths(mapNumber);
    LoadBattleTerrainTacticalData();
}

// The mission measures its sides anew.
void CGameRTSControlServices::ExportBattleData() {
    // The export goes first, so that the mission script's Reset runs with the new battle's data
    // already in place.
    RTSObjectManager::GetInstancePtr()->ExportBattleData();
    Script::ScriptEngine::GetInstancePtr()->CallTableFunction("RTSMission", "Reset");
}

// A side destroyed before the mission's first look still counts as beaten.
void CGameRTSControlServices::OnBattleStarted() {
    Script::ScriptEngine::GetInstancePtr()->CallTableFunction("RTSMission", "Start");
}

bool CGameRTSControlServices::LoadUnitMasters() {
    // The result is kept and returned at the end, because the army data are created whether or not
    // the masters loaded.
    const bool loaded = LoadBattleUnitMasters();
    // The armies stand now and their units come next.
    CreateBattleArmyData();
    return loaded;
}

bool CGameRTSControlServices::HasUnitAnimationData() { return CZRInfantry::GetInstancePtr()->IsLoaded(); }

bool CGameRTSControlServices::CreateCampaignUnits() {
    RTSObjectManager::GetInstancePtr()->InitUnitsFromMGRData();
    return true;
}

void CGameRTSControlServices::WriteBackUnits() {
    // Without an object manager there are no battle units, and the call does nothing.
    if (RTSObjectManager::IsCreated()) RTSObjectManager::GetInstancePtr()->WriteBackBattleUnits();
}

void CGameRTSControlServices::ReleaseBattleObjects() {
    // The objects are reset first, then their script globals and the AI models go, and the AI
    // manager ends last, since the models work on its data. That last step stands outside the
    // condition: it runs even when no object manager was made.
    if (RTSObjectManager::IsCreated()) {
        RTSObjectManager* objects = RTSObjectManager::GetInstancePtr();
        objects->Reset();
        objects->ClearBattleScriptGlobals();
        RemoveBattleUnitAIModels();
    }
    // Paths, formations, planner, group recipes, terrain data, towns and world state.
    EndBattleAIManager();
}

// The leading colons pick the global function; without them the member would call itself without
// end.
void CGameRTSControlServices::ShowMouseCursor(bool show) { ::ShowMouseCursor(show); }

// Clears the input state before centring the cursor, so that input left over from before is not
// carried on.
void CGameRTSControlServices::ResetMouse() {
    ResetInputState();
    C_Control::GetInstancePtr()->CenterMouseCursor();
}

bool CGameRTSControlServices::IsKeyActionPressed(int action) {
    const T_ActionState* state = C_Control::GetInstancePtr()->GetActionState(action);
    // An action without a state counts as not pressed.
    return state != nullptr && state->pressed;
}

int CGameRTSControlServices::GetCameraMode() { return CGameCamera::GetInstancePtr()->GetCurrentMode(); }

void CGameRTSControlServices::FlyCamera(const vector3<float>& position, const vector3<float>& target) {
    SetCamera(4, position, target);
}

void CGameRTSControlServices::PlaceCamera(const vector3<float>& position, const vector3<float>& target) {
    SetCamera(0, position, target);
}

void CGameRTSControlServices::CameraLookAt(const vector3<float>& point) { CGameCamera::GetInstancePtr()->LookAt(point); }

void CGameRTSControlServices::StartButtonStep() {
    // The button is only hidden, not destroyed, when the battle starts.
    CRTSInterfaceHolder::GetInstancePtr()->GetScreenInterface().GetStartButton().Hide();
}

void CGameRTSControlServices::ShowPlacementZone(const std::vector<vector2<float>>& outline) {
    CRTSInfoIconsManager& icons = CRTSInterfaceHolder::GetInstancePtr()->GetInfoIcons();
    std::vector<vector3<float>> polygon;
    polygon.reserve(outline.size());
    // The outline is flat, and its y becomes the world's z with height 0: the point (3, 7) turns
    // into (3, 0, 7). The order of the points is kept.
    for (const vector2<float>& p : outline) polygon.push_back({p.x, 0.0f, p.y});
    icons.SetPlacementZone(polygon);
    icons.ShowPlacementZone();
}

void CGameRTSControlServices::HidePlacementZone() { CRTSInterfaceHolder::GetInstancePtr()->GetInfoIcons().HidePlacementZone(); }

void CGameRTSControlServices::ResetFrameCounter() {
    // Without a current scene manager there is no counter to set, and the call has no effect.
    if (korvex::ISceneManager* scene = GetCurrentSceneManager()) scene->SetFrameCounter(0);
}

// Answers from the configuration and not from the connection, so it can be true while there is no
// network node yet; DeclareReady checks for the node itself.
bool CGameRTSControlServices::IsNetworkGame() { return C_Config::GetInstancePtr()->NETCONNECT; }

// The battle starts on the host's word. The plate stays pressed, so a press before everyone has
// loaded is kept and declared once they have.
bool CGameRTSControlServices::DeclareReady() {
    CNetNode* node = CNetControl::GetInstancePtr()->GetNetNode();
    // False means that there is no node to tell. Once there is one the result is true, even when
    // the ready has to wait for other players; the two cases differ in the log line alone.
    if (!node) return false;
    if (node->RequestReady())
        ZR_LOG(LOG_LEVEL_NORMAL, "CGameRTSControlServices::DeclareReady", "The player is ready for the network battle");
    else
        ZR_LOG(LOG_LEVEL_NORMAL, "CGameRTSControlServices::DeclareReady",
               "The player presses Start before every player has loaded: the ready waits for them");
    return true;
}

void CGameRTSControlServices::DrawCentredText(const std::string& text, int fontSize, int left, int top, int right,
                                              int bottom) {
    C_Video& video = C_Video::GetInstance();
    // Returns before any font is requested when there is no video, no text or no positive size.
    // The size test matters to callers that derive it from the screen's height, as DrawPauseBox
    // does.
    if (!video.IsCreated() || text.empty() || fontSize <= 0) return;
    S3D::TextFontManager* fonts = S3D::TextFontManager::GetInstance();
    TRefPtr<S3D::TextFont> font = fonts->GetFont(video.GetDevice(), "Verdana", fontSize, 0);
    fonts->DrawTextCentered(video.GetDevice(), left, top, right, bottom, text.c_str(), kBattleTextColour, font.Get(),
                            true);
}

// The box's message across the middle of the screen, its buttons below it.
void CGameRTSControlServices::DrawPauseBox(const std::string& message, float /*hoverX*/, float /*hoverY*/) {
    C_Video& video = C_Video::GetInstance();
    if (!video.IsCreated()) return;
    const int w = video.GetViewportWidth();
    const int h = video.GetViewportHeight();
    // The font grows with the height, 20 at 1024 lines, and the text lies between 30 and 40
    // percent of it. At a height of 768 that gives size 15 and a band from 230 to 307. Integer
    // division brings the size to 0 below 52 lines, and nothing is drawn.
    DrawCentredText(message, h * 20 / 1024, 0, static_cast<int>(h * 0.3f), w, static_cast<int>(h * 0.4f));
}

bool LoadFoughtBattle() {
    C_RTSControl* battle = C_RTSControl::GetInstancePtr();
    // The models need the loaded map under them, so a failed load returns before any is placed.
    if (!battle->Load()) return false;
    PlaceBattleModels();
    return true;
}

void InstallRTSControlServices() {
    // The control is given the address of this object, so it must outlive the function; being
    // static, it is also the same object if the installation is repeated.
    static CGameRTSControlServices services;
    C_RTSControl::SetServices(&services);
    InstallBattleScriptBindings();
    InstallFormationScriptBindings();
    // The battle's units are heard wherever the battle control runs.
    InstallUnitSoundServices();
}
