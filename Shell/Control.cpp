#include "Shell/Control.h"

#include "Engine/Render/Video.h"
#include "Manager/SessionControl.h"
#include "Shell/ActionInput.h"
#include "Shell/Config.h"
#include "Shell/GameTimer.h"
#include "Shell/InputState.h"
#include "Shell/Profiler.h"

namespace {

// Default virtual-key code per action index; actions not listed have no key.
struct DefaultKeyRun {
    int firstAction;
    std::initializer_list<int> keys;
};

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

// The application time reads this value until the frame rate has settled.
constexpr std::int32_t kSettlingApplicationTime = 2000;
constexpr std::int32_t kSettlingFrames = 50;

}  // namespace

C_Control::C_Control() = default;

C_Control* C_Control::GetInstancePtr() {
    static C_Control instance;
    return &instance;
}

void C_Control::AdvanceHelpPage(bool testMode) {
    const int last = testMode ? 3 : 2;
    m_helpPage = m_helpPage >= last ? 0 : m_helpPage + 1;
}

void C_Control::FrameTime() {
    const int context = GetTimeContext();
    const int contextTime = GetCurrentContextTime();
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

void C_Control::Ticks() {
    const int contextTime = GetCurrentContextTime();
    m_secondTick = static_cast<unsigned>(contextTime - m_secondTickBase) > 1000u;
    if (m_secondTick) m_secondTickBase += 1000;
    m_tenthTick = static_cast<unsigned>(contextTime - m_tenthTickBase) > 100u;
    if (m_tenthTick) m_tenthTickBase += 100;
}

void C_Control::Control() {
    CProfileScope scope("General control");
    UpdateGameTimer();
    FrameTime();
    MeasureFrameRate();
    Ticks();

    if (GetFocus() == nullptr) {
        // Without the focus no key may stay stuck and the mouse rests at the centre.
        ClearActionStates();
        C_Video* video = C_Video::GetInstancePtr();
        GetMouseState().x = video->GetWidth() / 2;
        GetMouseState().y = video->GetHeight() / 2;
    }

    if (C_Config::GetInstancePtr()->VISOR == 0 && m_mode == APP_MODE_CAMPAIGN) {
        CMANSessionControl::GetInstancePtr()->Control(m_frameSeconds, m_frameMs);
    }

    m_firstFrame = false;
    T_MouseState& mouse = GetMouseState();
    mouse.prevX = mouse.x;
    mouse.prevY = mouse.y;
    ClearMouseButtonEvents();
}

void C_Control::MeasureFrameRate() {
    const DWORD now = GetLastRealTime();
    if (m_rateWindowStarted && m_frameCount >= 5) {
        const float elapsed = static_cast<float>(now - m_rateWindowStart) * 0.001f;
        if (elapsed > 0.5f) {
            m_fps = static_cast<float>(m_frameCount - m_rateWindowFrames) / elapsed;
            m_rateWindowStart = now;
            m_rateWindowFrames = m_frameCount;
        }
    } else {
        m_rateWindowStarted = true;
        m_rateWindowStart = now;
        m_rateWindowFrames = m_frameCount;
    }
    ++m_frameCount;
    if (m_frameCount <= kSettlingFrames) {
        m_applicationTime = kSettlingApplicationTime;
    } else {
        m_applicationTime += GetFrameDelta();
    }
    if (m_fps > m_highestRate) m_highestRate = m_fps;
    if (m_fps > 0.0f && m_fps < m_lowestRate) m_lowestRate = m_fps;
}

void C_Control::ClearActionStates() {
    for (T_ActionState& state : m_actionStates) state = T_ActionState{};
}

void C_Control::OnChatCharacter(const char* text) {
    if (!text || !text[0]) return;
    const char c = text[0];
    if (c == 8) {
        if (!m_chatText.empty()) m_chatText.pop_back();
    } else if (c == 13) {
        m_chatInputActive = false;
    } else if (c != 10 && m_chatText.size() < 160) {
        m_chatText += c;
    }
}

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
    m_secondTickBase = GetCurrentContextTime();
    m_tenthTickBase = m_secondTickBase;

    m_chatText.clear();
    m_chatInputActive = false;

    m_defaultKeys.assign(kActionCount, -1);
    for (const DefaultKeyRun& run : kDefaultKeys) {
        int action = run.firstAction;
        for (int key : run.keys) m_defaultKeys[static_cast<std::size_t>(action++)] = key;
    }
    if (CActionInputList* bindings = CActionInputList::GetInstancePtr()) bindings->LoadLastPreset();
    m_actionStates.assign(m_defaultKeys.size(), T_ActionState{});
    ClearActionStates();

    ResetInputState();
    C_Video* video = C_Video::GetInstancePtr();
    GetMouseState().x = video->GetWidth() / 2;
    GetMouseState().y = video->GetHeight() / 2;
    POINT centre{GetMouseState().x, GetMouseState().y};
    if (m_mainWindow && ClientToScreen(m_mainWindow, &centre)) SetCursorPos(centre.x, centre.y);

    if (config->VISOR == 0 && m_mode == APP_MODE_CAMPAIGN) {
        CMANSessionControl::GetInstancePtr()->LoadCampaign();
        m_campaignRunning = true;
    }
}
