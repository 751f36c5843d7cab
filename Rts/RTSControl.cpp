#include "Rts/RTSControl.h"

#include <algorithm>

#include "Config/Config.h"
#include "Engine/Render/Video.h"
#include "Rts/RTSWeather.h"
#include "Services/GameTimer.h"

float GetWeaponDamage(const C_RTSBaseUnit* /*unit*/, int /*weapon*/) { return 100.0f; }

C_RTSControl* C_RTSControl::GetInstancePtr() {
    static C_RTSControl instance;
    return &instance;
}

std::uint32_t C_RTSControl::RenderFlagsFromConfig() {
    const C_Config* c = C_Config::GetInstancePtr();
    std::uint32_t flags = 0;
    if (!c->fixedSwitch3) flags |= RENDER_FLAG_WATER;
    if (!c->waterReflections) flags |= RENDER_FLAG_WATER_REFLECTIONS;
    if (!c->waterRefractions) flags |= RENDER_FLAG_WATER_REFRACTIONS;
    if (c->RENDER_TREES == 0) flags |= RENDER_FLAG_TREES;
    if (!c->RENDER_SHADOWMAPS) flags |= RENDER_FLAG_SHADOW_MAPS;
    if (c->RENDER_HIERBA == 0) flags |= RENDER_FLAG_GRASS;
    if (!c->RENDER_DETAIL_TEXTURES) flags |= RENDER_FLAG_DETAIL_TEXTURES;
    if (!c->RENDER_EXTERIORES) flags |= RENDER_FLAG_EXTERIORS;
    if (!c->fixedSwitch4) flags |= RENDER_FLAG_SCENE_0x200;
    if (!c->HDR) flags |= RENDER_FLAG_HDR;
    if (!c->RENDER_ATMOSPHERICS) flags |= RENDER_FLAG_ATMOSPHERICS;
    if (!c->RENDER_CLOUDS) flags |= RENDER_FLAG_CLOUDS;
    if (!c->RENDER_SHOOTTRACES) flags |= RENDER_FLAG_SHOT_TRACES;
    if (!c->RENDER_BLOOM_EFFECT) flags |= RENDER_FLAG_BLOOM;
    if (!c->treesSwitchA) flags |= RENDER_FLAG_TREES_A;
    if (!c->treesSwitchB) flags |= RENDER_FLAG_TREES_B;
    if (!c->fixedSwitch5) flags |= RENDER_FLAG_STENCIL_SHADOWS;
    return flags;
}

void C_RTSControl::Init() {
    m_setUp = true;
    m_renderFlags = RenderFlagsFromConfig();
    m_endMessageOver = false;
    m_continue = false;
    m_skipRequest = false;
    m_blocked = false;
    m_frames = 0;
    m_viewState = m_previousViewState = 2;
    m_transitionProgress = 1.0f;
    m_areaDamages = 0;
    m_explosions.clear();
}

void C_RTSControl::Release() {
    m_setUp = false;
    m_paused = false;
    m_blocked = false;
    m_continue = false;
    m_skipRequest = false;
    m_viewState = m_previousViewState = 2;
    m_transitionProgress = 1.0f;
    m_areaDamages = 0;
    m_explosions.clear();
}

void C_RTSControl::Control(int /*milliseconds*/) {
    // A battle that nobody set up takes its switches from the configuration on its first frame.
    if (!m_setUp) Init();
    ++m_frames;
    if (CRTSWeather* weather = CRTSWeather::GetInstance(); weather->HasChosen())
        weather->Update(static_cast<std::uint32_t>(GetContextTime(TIME_CONTEXT_BATTLE)));
    // The view runs on real time: the loading context and a paused battle still finish it.
    ViewStep(GetFrameDelta());
    PhaseStep();
}

// Every way into a battle ends its loading with a fade to the white ramp 2; the screen shows
// nothing but white until the start transition brings the ramp back to the normal ramp 0. The
// read-back of the back buffer never sees the ramp, only the window does.
void C_RTSControl::ViewStep(int milliseconds) {
    if (m_frames == kStartTransitionFrame) {
        m_previousViewState = 0;
        m_viewState = 2;
        m_transitionProgress = 0.0f;
    }
    if (!IsViewTransitionRunning()) return;
    // A stall moves the transition by a tenth of a second's worth at most.
    const float seconds = std::clamp(static_cast<float>(milliseconds) * 0.001f, 0.0f, 0.1f);
    m_transitionProgress = std::min(1.0f, m_transitionProgress + seconds * kPhaseTransitionRate);
    if (m_previousViewState == 0) {
        if (C_Video* video = C_Video::PeekInstance()) video->SetGammaRamp(2, 0, m_transitionProgress);
    }
    if (m_transitionProgress >= 1.0f) m_previousViewState = m_viewState;
}

// Until the fly-in and the deployment land there is nothing to fly over and no set-up area: the
// first phase advance ends the loading straight in play, where the keys work.
void C_RTSControl::PhaseStep() {
    if (GetTimeContext() != TIME_CONTEXT_LOADING || !(m_continue || m_skipRequest)) return;
    m_continue = false;
    m_skipRequest = false;
    SetTimeContext(TIME_CONTEXT_BATTLE);
    SetGameSpeed(1.0f);
}

void C_RTSControl::Pause() {
    m_savedSpeed = GetGameSpeed();
    SetGameSpeed(0.0f);
    m_paused = true;
}

void C_RTSControl::Resume() {
    SetGameSpeed(m_savedSpeed);
    m_paused = false;
}
