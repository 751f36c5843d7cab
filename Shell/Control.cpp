/*
 * Runs one frame of the game after another: C_Control::Control measures the time, polls mouse and
 * keyboard, then steps the viewer, the campaign or the battle as VISOR and m_mode decide, and
 * finally effects, sound and queued voices. Input is turned into action states held in vectors
 * indexed by action number, and the pressed and released flags last a single poll. Reset prepares
 * the key table, the clocks and the mode before the first frame. The chat line takes the keyboard
 * over while it is open, and the frame rate is gathered in windows for the closing statistics.
 */
#include "Shell/Control.h"

#include "Audio/SoundEffect.h"
#include "Comun/SystemHelpers.h"
#include "Comun/Texto.h"
#include "Engine/Effects/VisualEffectsManager.h"
#include "Engine/Effects/VisualFXManager.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/TextFont.h"
#include "Engine/Render/Video.h"
#include "Engine/Scene/SceneManager.h"
#include "Manager/Scene/MANScene.h"
#include "Manager/SessionControl.h"
#include "Shell/CampaignSession.h"
#include "Net/NetControl.h"
#include "Rts/HandOverBlock.h"
#include "Rts/Interface/InterfaceHolder.h"
#include "Rts/Interface/PointerState.h"
#include "Rts/ObjectManager.h"
#include "Rts/RTSControl.h"
#include "Shell/BattleAnswers.h"
#include "Shell/RTSControlServices.h"
#include "Manager/BattleManager.h"
#include "Shell/ActionInput.h"
#include "Config/Config.h"
#include "Shell/CursorManager.h"
#include "Shell/GameCamera.h"
#include "Services/FrameClock.h"
#include "Services/GameTimer.h"
#include "Shell/InputState.h"
#include "Shell/ModeTransition.h"
#include "Services/Profiler.h"
#include "Shell/ViewerManager.h"

namespace {

// Default virtual-key code per action index; actions not listed have no key.
struct DefaultKeyRun {
    int firstAction;
    std::initializer_list<int> keys;
};

// Each run fills consecutive actions from its first number: {4, {87, 83, 65, 68}} gives action 4
// key 87 and action 7 key 68. One key may serve several actions, as 13 does. The highest action
// set is 141, so kActionCount must be larger, because Reset writes without a range check.
const DefaultKeyRun kDefaultKeys[] = {
    {0, {38, 40, 37, 39}},
    {4, {87, 83, 65, 68}},
    {8, {107, 109, 46, 34}},
    {12, {49, 50, 51, 53, 54, 55, 56}},
    {19, {165, 32, 32, 164, 17, 16, 17}},
    {26, {81, 65, 87, 83, 80}},
    {31, {112, 113, 114, 115, 116, 117, 118}},
    {38, {79, 121, 122}},
    {43, {70, 117}},
    {46, {89, 84, 85, 119, 69, 45, 67, 13, 78}},
    {55, {17, 16, 17, 164, 165, 16, 13}},
    {62, {66, 75, 48, 72, 74, 83, 73, 80, 78, 77, 13}},
    {73, {77, 17, 79, 73, 78, 66, 76, 32}},
    {81, {49, 50, 51, 52, 53, 54, 55, 56}},
    {89, {27, 115, 90, 88, 111, 106, 13}},
    {97, {39, 37, 38, 40}},
    {101, {49, 50, 51, 52, 53, 54, 48}},
    {113, {112, 115, 113, 114}},
    {117, {34, 46, 116, 68, 82, 75, 84, 77, 79, 73, 66, 82}},
    {129, {112, 113, 80}},
    {132, {112, 113, 114, 115, 116, 117, 118, 120, 121, 122}},
};

// The kind value of the running network node, -1 without one.
int NetNodeKind() {
    const CNetNode* node = CNetControl::GetInstancePtr()->GetNetNode();
    return node ? node->GetKind() : -1;
}

// Without a current scene manager the step is simply left out.
void SceneControl(int milliseconds) {
    if (korvex::ISceneManager* scene = GetCurrentSceneManager()) scene->Control(milliseconds);
}

}  // namespace

// The voice clock starts at the present time, so even the first queued voice waits for the
// spacing. The play times hold one zero entry per voice id.
C_Control::C_Control()
    : m_lastVoiceTime(GetLastRealTime()), m_voicePlayTimes(static_cast<std::size_t>(kVoiceIdCount), 0u) {}

C_Control* C_Control::GetInstancePtr() {
    static C_Control instance;
    return &instance;
}

// Goes round the pages 0, 1, 2 and back to 0, with a page 3 in test mode only. The >= test also
// brings page 3 back to 0 if test mode is no longer on.
void C_Control::AdvanceHelpPage(bool testMode) {
    const int last = testMode ? 3 : 2;
    m_helpPage = m_helpPage >= last ? 0 : m_helpPage + 1;
}

// Computes the frame's length in the current time context. UpdateGameTimer must have run before it
// in the same frame.
void C_Control::FrameTime() {
    const int context = GetTimeContext();
    const int contextTime = GetCurrentContextTime();
    // Times of two contexts cannot be subtracted from each other, so the first frame after a
    // change has length 0 and only notes the new starting point.
    if (context != m_lastContext) {
        m_frameMs = 0;
        m_lastContext = context;
    } else {
        m_frameMs = contextTime - m_lastContextTime;
    }
    if (m_frameMs < 0) m_frameMs = 0;
    m_lastContextTime = contextTime;
    m_frameSeconds = static_cast<float>(m_frameMs) * 0.001f;
}

// Raises a flag for one frame about each second and each tenth of a second. The base moves on by
// the full period and not to the present time, so the remainder is kept: from base 0 a frame at
// 1010 ticks, and the next tick comes after 2000, not 2010. A long frame gives one tick, and the
// following frames catch up.
void C_Control::Ticks() {
    const int contextTime = GetCurrentContextTime();
    m_secondTick = static_cast<unsigned>(contextTime - m_secondTickBase) > 1000u;
    if (m_secondTick) m_secondTickBase += 1000;
    m_tenthTick = static_cast<unsigned>(contextTime - m_tenthTickBase) > 100u;
    if (m_tenthTick) m_tenthTickBase += 100;
}

// Test mode only. Runs before KeyboardStep in the frame, so it acts on releases noted by the
// previous poll. Halving goes 1, 0.5, 0.25, 0.125 and then 0; doubling leaves 0 for 0.125 and
// stops at 16.
void C_Control::TestModeGameSpeed() {
    if (!C_Config::GetInstancePtr()->PRUEBAS) return;
    const T_ActionState* faster = GetActionState(ACTION_SPEED_DOUBLE);
    const T_ActionState* slower = GetActionState(ACTION_SPEED_HALVE);
    const float speed = GetGameSpeed();
    if (faster && faster->released) {
        SetGameSpeed(speed == 0.0f ? 0.125f : (speed * 2.0f > 16.0f ? 16.0f : speed * 2.0f));
    } else if (slower && slower->released) {
        const float half = speed * 0.5f;
        SetGameSpeed(half < 0.125f ? 0.0f : half);
    }
}

// One frame. The order carries meaning: time before input, input before the game step, the scene
// before the units' external objects, and clearing the mouse events last. The two returns to the
// menus leave at once and skip the rest of the frame.
void C_Control::Control() {
    C_Config* config = C_Config::GetInstancePtr();
    CGameCamera* camera = CGameCamera::GetInstancePtr();
    CProfileScope general("General control");
    // The input below can answer a campaign battle (the vote keys, a click) before the campaign
    // step runs: the frame that began in the campaign loads the battle either way.
    const bool fromCampaign = m_mode == APP_MODE_CAMPAIGN;
    // The speed is changed before the timer is updated, so the new speed is already set when this
    // frame's time is taken.
    TestModeGameSpeed();
    UpdateGameTimer();
    FrameTime();
    MeasureFrameRate();
    Ticks();

    if (GetFocus() != nullptr) {
        CProfileScope input("Control de Teclado y Raton");
        CCursorManager::GetInstancePtr()->Refresh();
        MouseStep();
        KeyboardStep();
    } else {
        // Without the focus no key may stay stuck and the mouse rests at the centre.
        ClearActionStates();
        C_Video* video = C_Video::GetInstancePtr();
        GetMouseState().x = video->GetWidth() / 2;
        GetMouseState().y = video->GetHeight() / 2;
    }

    if (config->MUSICA) Control_Musica();

    if (config->VISOR == 0) {
        if (m_mode == APP_MODE_CAMPAIGN) CMANSessionControl::GetInstancePtr()->Control(m_frameSeconds, m_frameMs);
        if (fromCampaign && m_mode == APP_MODE_BATTLE) StartBattle();
        // fromCampaign is tested and not m_mode, so an exit asked for in this frame is honoured
        // even if the mode has changed since.
        if (fromCampaign && m_exitRequest) BackToMENUfromMAN(0);
        if (m_mode == APP_MODE_BATTLE) {
            {
                CProfileScope scene("KORVEX Control");
                SceneControl(m_frameMs);
            }
            // A camera that follows a unit moves after the unit has.
            const int cameraMode = camera->GetCurrentMode();
            // The camera steps by GetFrameDelta and not by m_frameMs, so its movement is not tied
            // to the context time that the battle uses.
            const float rawStep = static_cast<float>(GetFrameDelta()) * 0.001f;
            // The mode was read once above, so a change of mode during the battle step cannot make
            // the camera move twice or not at all in this frame.
            if (cameraMode == 0 || cameraMode == 1 || cameraMode == 4) camera->Control(rawStep);
            C_RTSControl* battle = C_RTSControl::GetInstancePtr();
            battle->Control(m_frameMs);
            if (cameraMode == 2 || cameraMode == 3) camera->Control(rawStep);
            const bool over = battle->IsEndMessageOver();
            // A battle fought for the campaign returns there, and the frame runs on to its end.
            // Otherwise the menus take over and the frame stops.
            if (over && config->INTERFACE_MODE == APP_MODE_CAMPAIGN) {
                m_mode = APP_MODE_CAMPAIGN;
                BackToMAN();
            } else if (over) {
                m_mode = APP_MODE_MENUS;
                config->INTERFACE_MODE = APP_MODE_MENUS;
                BackToMENUfromRTS();
                return;
            }
        }
    } else {
        CViewerManager* viewers = CViewerManager::GetInstancePtr();
        if (viewers->TakeExitRequest()) {
            // Escape also paused the battle in the window procedure; the menus must not keep that.
            C_RTSControl* battle = C_RTSControl::GetInstancePtr();
            if (battle->IsInputBlocked()) battle->Resume();
            m_mode = APP_MODE_MENUS;
            config->INTERFACE_MODE = APP_MODE_MENUS;
            BackToMENUfromRTS();
            return;
        }
        viewers->Control();
        camera->Control(static_cast<float>(GetFrameDelta()) * 0.001f);
        CProfileScope scene("KORVEX Control");
        SceneControl(m_frameMs);
    }

    {
        CProfileScope effects("Control de Efectos Visuales a Alto Nivel");
        CVisualEffectsManager::GetInstancePtr()->Control(m_frameMs);
        CVisualFXManager::GetInstancePtr()->Control(m_frameMs);
    }
    {
        CProfileScope keeper("Control de Efectos Visuales a Bajo Nivel");
        korvex::ISceneManager* scene = GetCurrentSceneManager();
        if (config->VISOR == 0 && scene && scene->GetEffectKeeper())
            scene->GetEffectKeeper()->Update(static_cast<std::uint32_t>(m_frameMs > 0 ? m_frameMs : 0));
    }
    {
        CProfileScope sound("Control de Sonido");
        korvex::ISceneManager* scene = GetCurrentSceneManager();
        if (const C_Camera* sceneCamera = scene ? scene->GetCamera() : nullptr)
            CSoundSystem::Update3D(sceneCamera->GetPosition(), sceneCamera->GetView());
    }
    m_firstFrame = false;

    if (m_mode == APP_MODE_BATTLE) {
        CProfileScope external("Control Infanteria - Objetos externos");
        // The list can hold empty places. Only classes 0 and 1 have external objects to move, and
        // this comes after the scene step so that it works on this frame's positions.
        for (CRTSBaseObject* unit : RTSObjectManager::GetInstancePtr()->GetUnits()) {
            if (!unit) continue;
            const int unitClass = unit->GetUnitClass();
            if (unitClass == 0 || unitClass == 1) unit->ControlExternalObjects();
        }
        if (config->VISOR == 2) CViewerManager::GetInstancePtr()->AttachHeadAndProp();
    }

    // At most one queued voice starts per frame, in the order of queueing, and only when more than
    // kVoiceSpacingMs has passed since m_lastVoiceTime. The id is taken off the queue before
    // playing.
    if (!m_voiceQueue.empty() && GetLastRealTime() - m_lastVoiceTime > kVoiceSpacingMs) {
        const int id = m_voiceQueue.front();
        m_voiceQueue.pop_front();
        PlayVoice(id, -1, nullptr, 0, 0, 1.0f);
    }

    T_MouseState& mouse = GetMouseState();
    // Kept for the next frame, whose movement is the difference from these. The button events go
    // last, after everything in this frame could read them.
    mouse.prevX = mouse.x;
    mouse.prevY = mouse.y;
    ClearMouseButtonEvents();
}

// Translates the mouse state into the battle's pointer. Double clicks have button slots of their
// own, so the slots are merged: a button held after a double click still counts as down, and its
// release as a normal release.
void FillBattlePointer() {
    const T_MouseState& mouse = GetMouseState();
    T_BattlePointer& pointer = BattlePointer();
    const T_MouseButtonState& primary = mouse.buttons[MOUSE_SLOT_PRIMARY];
    const T_MouseButtonState& secondary = mouse.buttons[MOUSE_SLOT_SECONDARY];
    pointer.x = mouse.x;
    pointer.y = mouse.y;
    // Without a usable video size the former width and height stay, so the pointer does not get a
    // zero size from here.
    if (const C_Video* video = C_Video::GetInstancePtr(); video && video->GetWidth() > 0 && video->GetHeight() > 0) {
        pointer.width = video->GetWidth();
        pointer.height = video->GetHeight();
    }
    pointer.doubleClick = mouse.buttons[MOUSE_SLOT_PRIMARY_DOUBLE].pressed;
    // The second press of a double click is the double click alone.
    pointer.primaryPressed = primary.pressed && !pointer.doubleClick;
    pointer.primaryReleased = primary.released || mouse.buttons[MOUSE_SLOT_PRIMARY_DOUBLE].released;
    pointer.primaryDown = primary.down || mouse.buttons[MOUSE_SLOT_PRIMARY_DOUBLE].down;
    pointer.secondaryPressed = secondary.pressed || mouse.buttons[MOUSE_SLOT_SECONDARY_DOUBLE].pressed;
    pointer.secondaryReleased = secondary.released || mouse.buttons[MOUSE_SLOT_SECONDARY_DOUBLE].released;
    pointer.secondaryDown = secondary.down || mouse.buttons[MOUSE_SLOT_SECONDARY_DOUBLE].down;
    // The time comes from whichever slot is down, the single one first; with neither down it is 0.
    pointer.secondaryHeldMs = pointer.secondaryDown ? (secondary.down ? secondary.heldTime : mouse.buttons[MOUSE_SLOT_SECONDARY_DOUBLE].heldTime) : 0;
    pointer.wheel = mouse.wheel;
}

// Updates how long the held buttons have been down, then passes the mouse to one receiver: a
// viewer, the campaign or the battle. The menus get nothing here.
void C_Control::MouseStep() {
    const DWORD now = GetLastRealTime();
    T_MouseState& mouse = GetMouseState();
    for (T_MouseButtonState& button : mouse.buttons) {
        // The unsigned subtraction stays right when the millisecond clock wraps past its maximum.
        if (button.down) button.heldTime = static_cast<std::int32_t>(now - button.pressTime);
    }
    // The times above are kept up in every mouse mode, but only mode 1 passes input on.
    if (mouse.mode != 1) return;
    if (C_Config::GetInstancePtr()->VISOR != 0) {
        CViewerManager::GetInstancePtr()->OnMouse();
    } else if (m_mode == APP_MODE_CAMPAIGN) {
        CMANSessionControl::GetInstancePtr()->OnMouse();
        CMANSessionControl::GetInstancePtr()->ProcessInput();
    } else if (m_mode == APP_MODE_BATTLE) {
        // Filled before the handler runs, so that the battle pointer is that of this frame.
        FillBattlePointer();
        CRTSInputHandler::GetInstancePtr()->OnMouse();
    }
}

// Tells whether an action counts together with its modifier. The action itself must be pressed or
// held as asked, while the modifier only has to be held: with a modifier bound, holding it and
// then pressing the key counts. No binding or modifier -1 means no modifier is needed. An action
// number out of range gives false.
bool C_Control::IsBindingActive(int action, bool pressedThisFrame) const {
    if (action < 0 || static_cast<std::size_t>(action) >= m_actionStates.size()) return false;
    const T_ActionState& state = m_actionStates[static_cast<std::size_t>(action)];
    const bool own = pressedThisFrame ? state.pressed : state.down;
    if (!own) return false;
    const CActionInputList* bindings = CActionInputList::GetInstancePtr();
    const CActionInput* binding = bindings ? bindings->GetBinding(action) : nullptr;
    const std::int32_t modifier = binding ? binding->GetModifierAction() : -1;
    if (modifier == -1) return true;
    if (modifier < 0 || static_cast<std::size_t>(modifier) >= m_actionStates.size()) return false;
    return m_actionStates[static_cast<std::size_t>(modifier)].down;
}

// Polls the actions and hands the keyboard to the current mode. The chat keys are tested first,
// against the flags of the previous poll. While the chat is open the states are not polled, so
// typed letters do not become commands.
void C_Control::KeyboardStep() {
    C_Config* config = C_Config::GetInstancePtr();
    const DWORD now = GetLastRealTime();
    if (config->NETCONNECT && !m_chatInputActive) {
        const T_ActionState* all = GetActionState(ACTION_CHAT_ALL);
        const T_ActionState* team = GetActionState(ACTION_CHAT_TEAM);
        const T_ActionState* last = GetActionState(ACTION_CHAT_LAST);
        if (all && all->released)
            OpenChat(2);
        else if (team && team->released)
            OpenChat(3);
        else if (last && last->pressed)
            OpenChat(1);
    }

    // Taken while the chat types too: its letters must not come back as presses afterwards.
    TakeKeyTaps();
    if (!m_chatInputActive) {
        const int count = static_cast<int>(m_actionStates.size());
        for (int action = 0; action < count; ++action) {
            T_ActionState& state = m_actionStates[static_cast<std::size_t>(action)];
            // These two flags last for one poll: they are cleared here and PollAction sets them
            // again only at a change.
            state.pressed = false;
            state.released = false;
            if (state.down) state.heldTime = static_cast<std::int32_t>(now - state.pressTime);
            // Opposite directions: a direction is left alone while its opposite is held.
            bool skip = false;
            // Actions 0 to 3 and 4 to 7 are two sets of the same directions, paired 0/1, 2/3, 4/5
            // and 6/7. Action 4 is skipped while action 1 is held; action 0 is skipped only if
            // action 1 is held and the binding of action 5 is active too. A skipped action keeps
            // its down state, so its release is noticed only once polling resumes.
            switch (action) {
            case 0: skip = m_actionStates[1].down && IsBindingActive(5, false); break;
            case 1: skip = m_actionStates[0].down && IsBindingActive(4, false); break;
            case 2: skip = m_actionStates[3].down && IsBindingActive(7, false); break;
            case 3: skip = m_actionStates[2].down && IsBindingActive(6, false); break;
            case 4: skip = m_actionStates[1].down; break;
            case 5: skip = m_actionStates[0].down; break;
            case 6: skip = m_actionStates[3].down; break;
            case 7: skip = m_actionStates[2].down; break;
            default: break;
            }
            if (!skip) PollAction(action);
        }
    }

    // Votes are sent on release, and only with a node of kind 1. Outside a network game the same
    // two actions answer a campaign battle further down, on the press.
    if (config->NETCONNECT && NetNodeKind() == 1) {
        const T_ActionState* yes = GetActionState(ACTION_VOTE_YES);
        const T_ActionState* no = GetActionState(ACTION_VOTE_NO);
        if (yes && yes->released) CNetControl::GetInstancePtr()->Vote(true);
        if (no && no->released) CNetControl::GetInstancePtr()->Vote(false);
    }

    PauseStep();

    if (config->VISOR != 0) {
        CViewerManager::GetInstancePtr()->OnKeyboard();
    } else if (m_mode == APP_MODE_CAMPAIGN) {
        CMANSessionControl::GetInstancePtr()->OnKeyboard();
        CMANSessionControl::GetInstancePtr()->ProcessKeys();
        if (!config->NETCONNECT) BattleAnswerKeys(IsBindingActive(ACTION_VOTE_YES, true), IsBindingActive(ACTION_VOTE_NO, true));
    } else if (m_mode == APP_MODE_BATTLE) {
        C_RTSControl::GetInstancePtr()->OnKeyboard();
        CRTSInputHandler::GetInstancePtr()->OnKeyboard();
    }
    EmptyModeKeys();
}

// True when the mode has nothing of its own to show: a campaign without a globe view or a battle
// without a map field. Viewers and the menus do not count as empty.
bool C_Control::IsModeEmpty() const {
    if (C_Config::GetInstancePtr()->VISOR != 0) return false;
    if (m_mode == APP_MODE_CAMPAIGN) return !CMANScene::IsCreated() || !CMANScene::GetInstancePtr()->HasGlobeView();
    if (m_mode == APP_MODE_BATTLE) {
        const korvex::ISceneManager* scene = GetCurrentSceneManager();
        return !scene || !scene->GetMapField();
    }
    return false;
}

const char* C_Control::GetEmptyModeText() const {
    if (!IsModeEmpty()) return nullptr;
    return m_mode == APP_MODE_CAMPAIGN ? "Campaign: the globe is not drawn yet - Esc returns to the main menu"
                                       : "Battle: nothing here yet - Esc returns to the main menu";
}

// A campaign or battle with nothing of its own (no globe, no battle map: a load that failed) is
// left by Esc through the exits its interface uses: the campaign's exit request, the battle's end.
void C_Control::EmptyModeKeys() {
    if (!IsModeEmpty() || !IsBindingActive(ACTION_ESCAPE, true)) return;
    if (m_mode == APP_MODE_CAMPAIGN) {
        // Control tests the request later in this same frame, after the campaign's step, and goes
        // to the menus.
        SetExitRequest();
        return;
    }
    // The same key paused the battle in the window procedure; the menus must not inherit that.
    C_RTSControl* battle = C_RTSControl::GetInstancePtr();
    if (battle->IsInputBlocked()) battle->Resume();
    // Control asks for this after the battle's step in the same frame, so the battle ends by its
    // usual way, back to the campaign or to the menus.
    battle->SetEndMessageOver(true);
}

// The paused speed doubles as the marker of a pause: at speed 2 the first press stores 2 and sets
// 0, the next restores 2 and stores 0. Nothing happens outside a battle or while its input is
// blocked. In a network game a poll is opened instead, 3 while the game runs and 4 while it
// stands.
void C_Control::PauseStep() {
    if (!IsBindingActive(ACTION_PAUSE, true)) return;
    C_Config* config = C_Config::GetInstancePtr();
    if (config->NETCONNECT) {
        // Network games pause by vote; without a running node nothing happens.
        if (NetNodeKind() == 1) CNetControl::GetInstancePtr()->CreateNewPoll(GetGameSpeed() != 0.0f ? 3 : 4);
        return;
    }
    if (m_mode != APP_MODE_BATTLE || C_RTSControl::GetInstancePtr()->IsInputBlocked()) return;
    if (GetPausedGameSpeed() != 0.0f) {
        SetGameSpeed(GetPausedGameSpeed());
        SetPausedGameSpeed(0.0f);
    } else {
        SetPausedGameSpeed(GetGameSpeed());
        SetGameSpeed(0.0f);
    }
}

// Collects the short taps once per key into an array. Several actions can share a key; if each
// asked for itself, the first could use the tap up. The test for a tap already noted also keeps a
// second query from overwriting it.
void C_Control::TakeKeyTaps() {
    m_taps.fill(false);
    for (const std::int32_t key : m_defaultKeys)
        if (key > 0 && key < 256 && !m_taps[static_cast<std::size_t>(key)]) m_taps[static_cast<std::size_t>(key)] = Platform::TakeKeyTap(key);
}

// Turns the key's state into the changes of one action. Holding the key gives pressed in the first
// poll only; letting go gives released in one poll.
void C_Control::PollAction(int action) {
    const int context = GetTimeContext();
    // While loading or presenting, the states stay as they are.
    if (context == TIME_CONTEXT_LOADING || context == TIME_CONTEXT_PRESENTATION) return;
    T_ActionState* state = GetActionState(action);
    if (!state) return;
    const std::int32_t key = m_defaultKeys[static_cast<std::size_t>(action)];
    // The high bit means that the key is down now. Actions without a key hold -1 and are not asked
    // about.
    bool keyDown = key >= 0 && (GetAsyncKeyState(key) & 0x8000) != 0;
    // A press let go before this poll (both within one frame) is held for this frame, so it is
    // pressed now and released at the next poll, as a slower one would be.
    if (!keyDown && !state->down && KeyTapped(key)) keyDown = true;
    if (!keyDown) {
        // Must be noted before down is cleared, as it depends on the key having been held until
        // now.
        if (state->down) state->released = true;
        state->down = false;
        state->doublePress = false;
        return;
    }
    if (state->down) return;
    const DWORD now = GetLastRealTime();
    state->pressed = true;
    // Compares with the previous press, so it must come before pressTime is overwritten. The mark
    // stays until the key is let go.
    if (now - state->pressTime < kDoublePressMs) state->doublePress = true;
    state->down = true;
    state->pressTime = now;
    state->heldTime = 0;
}

// Both vectors grow together, so one index serves for the key and its state. Growing may move the
// states in memory: pointers from GetActionState must not be kept across this call.
int C_Control::AddAction(std::int32_t virtualKey) {
    m_defaultKeys.push_back(virtualKey);
    m_actionStates.push_back(T_ActionState{});
    return static_cast<int>(m_actionStates.size()) - 1;
}

// Gives a key an entry past the fixed actions. Only those entries are searched, so a key that also
// has a default action still gets one of its own, and registering it twice returns the same index.
// The separate list lets Reset rebuild the entries in the same order, which keeps the indices
// valid.
int C_Control::RegisterKey(std::int32_t virtualKey) {
    for (std::size_t entry = kActionCount; entry < m_defaultKeys.size(); ++entry)
        if (m_defaultKeys[entry] == virtualKey) return static_cast<int>(entry);
    m_registeredKeys.push_back(virtualKey);
    return AddAction(virtualKey);
}

// The army is kept here and in the object manager; changing it through this method keeps the two
// equal.
void C_Control::SetPlayerArmy(std::int32_t army) {
    m_playerArmy = army;
    RTSObjectManager::GetInstancePtr()->SetPlayerArmy(army);
}

void C_Control::CenterMouseCursor() {
    C_Video* video = C_Video::GetInstancePtr();
    GetMouseState().x = video->GetWidth() / 2;
    GetMouseState().y = video->GetHeight() / 2;
    POINT centre{GetMouseState().x, GetMouseState().y};
    // The mouse state holds client coordinates while Windows wants screen ones. Without a main
    // window only the state is centred.
    if (m_mainWindow && ClientToScreen(m_mainWindow, &centre)) SetCursorPos(centre.x, centre.y);
}

// Marks the start explicitly; otherwise MeasureFrameRate takes its first call as the start.
void C_Control::StartApplicationTime() {
    m_applicationStarted = true;
    m_applicationStart = GetFrameClock();
    m_applicationTime = 0;
}

// Measures the rate in windows of a little over half a second. During the first five calls the
// window is started anew each time, which keeps the start-up frames out. Example: 30 frames in 600
// ms give 30 / 0.6 = 50 frames per second.
void C_Control::MeasureFrameRate() {
    const DWORD now = GetLastRealTime();
    if (m_rateWindowStarted && m_frameCount >= 5) {
        const DWORD elapsedMs = now - m_rateWindowStart;
        const float elapsed = static_cast<float>(elapsedMs) * 0.001f;
        if (elapsed > 0.5f) {
            const std::int32_t frames = m_frameCount - m_rateWindowFrames;
            m_fps = static_cast<float>(frames) / elapsed;
            NoteMeasuredWindow(frames, elapsedMs);
            m_rateWindowStart = now;
            m_rateWindowFrames = m_frameCount;
        }
    } else {
        m_rateWindowStarted = true;
        m_rateWindowStart = now;
        m_rateWindowFrames = m_frameCount;
    }
    // Raised after the window is handled, so the window's frames are the intervals between its two
    // ends.
    ++m_frameCount;
    // Real time since the loop started: a run with an execution time lasts that long, however
    // fast its first frames were.
    if (!m_applicationStarted) {
        m_applicationStarted = true;
        m_applicationStart = now;
    }
    const auto sinceStart = static_cast<std::int32_t>(now - m_applicationStart);
    m_applicationTime = sinceStart > 0 ? sinceStart : 0;
    m_lastFrameTime = now;
    if (m_fps > m_highestRate) m_highestRate = m_fps;
    // Before the first window has closed the rate is 0, which must not become the lowest.
    if (m_fps > 0.0f && m_fps < m_lowestRate) m_lowestRate = m_fps;
}

// Adds a closed window to the totals. m_measuredMs being 0 means that there is none yet, so the
// first rate becomes both highest and lowest; the sums must therefore be raised last.
void C_Control::NoteMeasuredWindow(std::int64_t frames, std::int64_t ms) {
    if (frames <= 0 || ms <= 0) return;
    const double rate = static_cast<double>(frames) * 1000.0 / static_cast<double>(ms);
    if (m_measuredMs == 0 || rate > m_measuredHighest) m_measuredHighest = rate;
    if (m_measuredMs == 0 || rate < m_measuredLowest) m_measuredLowest = rate;
    m_measuredFrames += frames;
    m_measuredMs += ms;
}

// Works on copies of the totals, so asking does not disturb the measurement. If nothing was
// measured, the average, highest and lowest keep their defaults.
C_Control::T_FrameStatistics C_Control::GetFrameStatistics() const {
    // The open window counts too, as if it closed with the last frame.
    C_Control::T_FrameStatistics stats;
    stats.applicationTime = m_applicationTime;
    stats.frames = m_frameCount;
    std::int64_t frames = m_measuredFrames;
    std::int64_t ms = m_measuredMs;
    double highest = m_measuredHighest;
    double lowest = m_measuredLowest;
    if (m_rateWindowStarted && m_frameCount > 0) {
        // The counter already stands one past the last frame, hence the 1: a window opened at 100
        // whose last frame was number 110 finds the counter at 111 and holds 10 intervals.
        const std::int64_t openFrames = m_frameCount - 1 - m_rateWindowFrames;
        const std::int64_t openMs = static_cast<std::int64_t>(static_cast<DWORD>(m_lastFrameTime - m_rateWindowStart));
        if (openFrames > 0 && openMs > 0) {
            const double rate = static_cast<double>(openFrames) * 1000.0 / static_cast<double>(openMs);
            if (ms == 0 || rate > highest) highest = rate;
            if (ms == 0 || rate < lowest) lowest = rate;
            frames += openFrames;
            ms += openMs;
        }
    }
    if (ms > 0) {
        // The ratio of the summed frames and times lies between the smallest and largest window rate.
        stats.average = static_cast<double>(frames) * 1000.0 / static_cast<double>(ms);
        stats.highest = highest;
        stats.lowest = lowest;
    }
    return stats;
}

// Forgets held keys without reporting a release. A key still down at the next poll counts as newly
// pressed.
void C_Control::ClearActionStates() {
    for (T_ActionState& state : m_actionStates) state = T_ActionState{};
}

// Polling stops while the chat is open, so the flag that opened it would still stand afterwards
// and open it again.
void C_Control::ClearChatActionFlags() {
    if (T_ActionState* all = GetActionState(ACTION_CHAT_ALL)) all->released = false;
    if (T_ActionState* team = GetActionState(ACTION_CHAT_TEAM)) team->released = false;
    if (T_ActionState* last = GetActionState(ACTION_CHAT_LAST)) last->pressed = false;
}

// Channel 1 stands for the one used last and is replaced by it. For kChatReopenMs after a line was
// sent the call does nothing, so the key press that sent it does not open the chat again.
void C_Control::OpenChat(int channel) {
    const DWORD now = GetLastRealTime();
    if (now - m_lastChatTime < kChatReopenMs) return;
    ClearChatActionFlags();
    if (channel == 1) channel = m_chatChannel;
    m_chatText.clear();
    m_chatChannel = channel;
    m_chatInputActive = true;
}

// Takes the first character of the text. 8 deletes the last letter, 13 sends the line, even an
// empty one, and closes the chat, and 10 is dropped. Letters beyond kChatMaxLength are ignored.
void C_Control::OnChatCharacter(const char* text) {
    if (!text || !text[0]) return;
    const char c = text[0];
    if (c == 8) {
        if (!m_chatText.empty()) m_chatText.pop_back();
    } else if (c == 13) {
        m_chatInputActive = false;
        CNetControl::GetInstancePtr()->SendChat(m_chatText.c_str(), m_chatChannel);
        m_lastChatTime = GetLastRealTime();
        ClearChatActionFlags();
    } else if (c != 10 && m_chatText.size() < kChatMaxLength) {
        m_chatText += c;
    }
}

// Builds the line as shown: a prefix for the channel, the text and a blinking cursor. From channel
// 4 on the prefix names a player, number channel minus 4, so channel 6 means player 2. Missing
// texts or names become empty strings.
std::string C_Control::ComposeChatLine() {
    if (!m_chatInputActive) return std::string();
    const CTexto* texts = CTexto::GetInstancePtr();
    auto text = [texts](int id) -> std::string {
        const char* t = texts ? texts->GetText(id) : nullptr;
        return t ? t : "";
    };
    std::string line;
    if (m_chatChannel == 2) {
        line = text(20575);
    } else if (m_chatChannel == 3) {
        line = text(NetNodeKind() == 1 ? 20577 : 20576);
    } else {
        const CNetNode* node = CNetControl::GetInstancePtr()->GetNetNode();
        const char* name = node ? node->GetPlayerName(m_chatChannel - 4) : nullptr;
        line = texts ? texts->FormatText(20578, {name ? name : ""}) : std::string();
    }
    // A long text shows only its last kChatShownLength characters, so the place being typed at
    // stays visible.
    line += m_chatText.size() > kChatShownLength ? m_chatText.substr(m_chatText.size() - kChatShownLength)
                                                  : m_chatText;
    const DWORD now = GetLastRealTime();
    // The cursor changes at most once per call, whenever more than the blink time has passed.
    if (now - m_cursorBlinkTime > kChatCursorBlinkMs) {
        m_cursorVisible = !m_cursorVisible;
        m_cursorBlinkTime = now;
    }
    if (m_cursorVisible) line += "|";
    return line;
}

// Scales with the surface in whole numbers: 1024 gives 20 and 768 gives 15.
int C_Control::ChatFontHeight(int surfaceHeight) { return surfaceHeight * 20 / 1024; }

void C_Control::DrawChatLine() {
    if (!m_chatInputActive) return;
    const std::string line = ComposeChatLine();
    C_Video* video = C_Video::GetInstancePtr();
    const int width = video->GetViewportWidth();
    const int height = video->GetViewportHeight();
    // A missing battle interface counts as folded, so the line then sits near the bottom: at
    // height 1080 that is 1047, against 540 with the panel open.
    const bool folded = !CRTSInterfaceHolder::IsCreated() || CRTSInterfaceHolder::GetInstancePtr()->IsPanelFolded();
    const int x = static_cast<int>(0.3f * static_cast<float>(width));
    const int y = static_cast<int>((folded ? 0.97f : 0.5f) * static_cast<float>(height));
    std::uint32_t colour = 0xFFFFFF00u;
    if (m_chatChannel == 2)
        colour = 0xFF00FF00u;
    else if (m_chatChannel >= 3 && m_chatChannel <= 10)
        colour = 0xFF0064FFu;
    if (!video->IsCreated()) return;
    S3D::TextFontManager* fonts = S3D::TextFontManager::GetInstance();
    TRefPtr<S3D::TextFont> font = fonts->GetFont(video->GetDevice(), "Verdana", ChatFontHeight(height), S3D::TEXTFONT_BOLD);
    fonts->DrawText(video->GetDevice(), line.c_str(), static_cast<float>(x), static_cast<float>(y), colour, font.Get(), 0,
                    true);
}

// Prepares the frame loop from the settings and then loads what the chosen mode needs. The key
// table and the input states must be ready before any viewer, campaign or battle starts.
void C_Control::Reset() {
    C_Config* config = C_Config::GetInstancePtr();
    m_mode = config->INTERFACE_MODE;
    m_playerArmy = config->BANDO;
    m_spectator = config->SPECTATOR_MODE;

    m_firstFrame = true;
    m_frameMs = 0;
    m_frameSeconds = 0.0f;
    m_lastContextTime = 0;
    m_fps = 0.0f;
    m_secondTick = false;
    m_tenthTick = false;
    // The ticks count from now; a base of 0 would make them fire frame after frame until they
    // caught up.
    m_secondTickBase = GetCurrentContextTime();
    m_tenthTickBase = m_secondTickBase;

    m_chatText.clear();
    m_chatInputActive = false;
    m_cursorBlinkTime = 0;
    m_cursorVisible = false;
    m_lastChatTime = 0;

    // All fixed actions first lose their key, so those in the gaps between the runs, such as 41
    // and 42, stay without one.
    m_defaultKeys.assign(kActionCount, -1);
    for (const DefaultKeyRun& run : kDefaultKeys) {
        int action = run.firstAction;
        for (int key : run.keys) m_defaultKeys[static_cast<std::size_t>(action++)] = key;
    }
    // Registered keys keep their entries past the bindings: the battle's orders find them again.
    m_defaultKeys.insert(m_defaultKeys.end(), m_registeredKeys.begin(), m_registeredKeys.end());
    // Comes after the defaults are in place, so that a preset is not overwritten by them.
    if (CActionInputList* bindings = CActionInputList::GetInstancePtr()) bindings->LoadLastPreset();
    // One state per key entry, registered ones included; PollAction uses the same index for both.
    m_actionStates.assign(m_defaultKeys.size(), T_ActionState{});
    ClearActionStates();

    ResetInputState();
    CenterMouseCursor();

    if (config->VISOR != 0) {
        // A viewer needs neither campaign nor battle, so the start ends here for it.
        CViewerManager::GetInstancePtr()->Init(config->VISOR);
        CGameCamera::GetInstancePtr()->Prepare();
        return;
    }
    CRTSHandOverBlock::GetInstancePtr()->InitNationRecords();
    if (m_mode == APP_MODE_CAMPAIGN) {
        // Installed before the campaign is loaded, so that the services are in place while loading
        // runs.
        InstallCampaignServices();
        CMANSessionControl::GetInstancePtr()->LoadCampaign();
        m_campaignRunning = true;
    } else if (m_mode == APP_MODE_BATTLE) {
        if (korvex::ISceneManager* scene = GetCurrentSceneManager()) scene->DrawLoadingScreen(0.004f);
        // Started straight in the battle: the battle loads here; without its map it stays empty.
        if (config->VISOR != 0 || !LoadFoughtBattle()) C_RTSControl::GetInstancePtr()->Init();
        CGameCamera::GetInstancePtr()->Prepare();
        // The loading screen stays up until the first battle frame, which the fly-in starts from the
        // white ramp: fading to white here left the window white while the first frames were drawn.
    }
}
