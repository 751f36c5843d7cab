// The start phases of a battle (loading, fly-in, deployment, play), the view transitions that go
// with them and with the pause, and the pause box.
#include <algorithm>
#include <cmath>

#include "Comun/Texto.h"
#include "Config/Config.h"
#include "Engine/Render/Video.h"
#include "Rts/Mapa.h"
#include "Rts/RTSControl.h"
#include "Services/GameTimer.h"
#include "Services/Log.h"

namespace {

// The key action that advances a start phase.
constexpr int kPhaseAdvanceAction = 95;
// Float sums of small steps land a hair short of 1; a transition that close has ended.
constexpr float kTransitionEndSlack = 1e-5f;
// The longest frame a view transition follows, in seconds.
constexpr float kTransitionStepCap = 1.0f;

void SetGamma(int from, int to, float factor) {
    if (C_Video* video = C_Video::PeekInstance()) video->SetGammaRamp(from, to, factor);
}

}  // namespace

const T_BattleSide* C_RTSControl::GetPlayerSide() const {
    for (const T_BattleSide& side : m_sides)
        if (side.army == m_playerNation) return &side;
    return nullptr;
}

// Without a side record for the player the camera looks at the map's centre from the south.
bool C_RTSControl::FlyInPoints(vector3<float>* p1, vector3<float>* dir) const {
    const T_BattleSide* side = GetPlayerSide();
    // Both outputs are filled on either path; the result only tells whether a side record was
    // found. The y of the point is not used by the callers here, which ask the map for the ground
    // height.
    if (side == nullptr) {
        const C_Mapa* map = C_Mapa::GetInstancePtr();
        *p1 = vector3<float>{static_cast<float>(map->GetSizeX()) * 0.5f, 0.0f,
                             static_cast<float>(map->GetSizeZ()) * 0.5f};
        *dir = vector3<float>{0.0f, 0.0f, 1.0f};
        return false;
    }
    *p1 = side->position;
    vector3<float> d{side->opposite.x - side->position.x, side->opposite.y - side->position.y,
                     side->opposite.z - side->position.z};
    // A side at (0, 0, 0) facing (30, 0, 40) gives length 50 and direction (0.6, 0, 0.8). Sides
    // lying on the same point would divide by 0, so they fall back to +z.
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    *dir = length > 1e-6f ? vector3<float>{d.x / length, d.y / length, d.z / length} : vector3<float>{0.0f, 0.0f, 1.0f};
    return true;
}

void C_RTSControl::BeginFlyIn() {
    IRTSControlServices& services = Services();
    SetTimeContext(TIME_CONTEXT_PRESENTATION);
    SetGameSpeed(1.0f);
    vector3<float> p1, dir;
    FlyInPoints(&p1, &dir);
    const float ground = C_Mapa::GetInstancePtr()->GetTerrainHeight(p1.x, p1.z);
    services.FlyCamera(vector3<float>{p1.x - 10.0f * dir.x, 300.0f, p1.z - 10.0f * dir.z},
                       vector3<float>{p1.x, ground + 50.0f, p1.z});
    services.SetInterfaceVisible(false);
    // A previous state of 0 picks the branch of TransitionStep that brings the gamma in along with
    // the progress.
    m_previousViewState = 0;
    m_viewState = 3;
    m_transitionProgress = 0.0f;
    m_pauseTransition = false;
    SetGamma(2, 2, 0.0f);
    services.SetSceneLetterbox(1.0f);
    services.SetSceneEffectAmount(1.0f);
    services.ResetFrameCounter();
}

void C_RTSControl::EndFlyIn() {
    IRTSControlServices& services = Services();
    SetTimeContext(TIME_CONTEXT_PRESENTATION2);
    if (C_Mapa::GetInstancePtr()->BuildSetupArea(m_sides, m_playerNation)) {
        ZR_LOG(LOG_LEVEL_NORMAL, "C_RTSControl::EndFlyIn", "The player's army deploys");
        services.ShowPlacementZone(C_Mapa::GetInstancePtr()->GetSetupOutline());
    } else {
        ZR_LOG(LOG_LEVEL_NORMAL, "C_RTSControl::EndFlyIn", "No deployment area: the battle runs at once");
        SetTimeContext(TIME_CONTEXT_BATTLE);
    }
    vector3<float> p1, dir;
    FlyInPoints(&p1, &dir);
    const C_Mapa* map = C_Mapa::GetInstancePtr();
    const float eye = map->GetTerrainHeight(p1.x, p1.z) + 20.0f;
    vector3<float> position{p1.x - 10.0f * dir.x, eye + 1.0f, p1.z - 10.0f * dir.z};
    // On a slope the ground behind p1 can lie higher than the camera. With ground 50 at p1 the
    // camera sits at 71; if the terrain under it is 80, it is lifted to 90.
    position.y = std::max(position.y, map->GetTerrainHeight(position.x, position.z) + 10.0f);
    services.PlaceCamera(position, vector3<float>{p1.x, eye, p1.z});
    // The sides set out formed up; from here each unit is the player's to place.
    C_Mapa::GetInstancePtr()->ReleaseSetupFormations();
    SelectAll();
    // Stays hidden until TransitionStep finishes this change to state 2, which shows it again.
    services.SetInterfaceVisible(false);
    SetGamma(0, 0, 0.0f);
    m_previousViewState = m_viewState;
    m_viewState = 2;
    m_transitionProgress = 0.0f;
    m_pauseTransition = false;
}

void C_RTSControl::StartBattle() {
    C_Mapa* map = C_Mapa::GetInstancePtr();
    // Done before the battle clock starts, since Control moves the units as soon as the context is
    // TIME_CONTEXT_BATTLE.
    if (map->HasSavedBlockedCells()) map->RestoreBlockedCells();
    Services().HidePlacementZone();
    Services().StartButtonStep();
    SetTimeContext(TIME_CONTEXT_BATTLE);
    Services().OnBattleStarted();
    ZR_LOG(LOG_LEVEL_NORMAL, "C_RTSControl::StartBattle", "The battle starts");
}

// The order matters: a pause noticed in this frame gets its first transition step at once, while a
// phase begun by PhaseStep is stepped from the next frame on, after its opening picture was set
// up.
void C_RTSControl::ControlPhases() {
    if (GetTimeContext() == TIME_CONTEXT_BATTLE && m_battleOver != 1) PauseDetection();
    TransitionStep();
    PhaseStep();
}

void C_RTSControl::StartPauseTransition() {
    m_previousViewState = m_viewState;
    // Mirrors the progress so that a reversal starts from where the picture stands: 0.3 of the way
    // in restarts at 0.7, and a finished transition (1.0) restarts at 0.
    m_transitionProgress = 1.0f - m_transitionProgress;
    m_pauseTransition = true;
    m_viewState = 2;
}

// The player's pause is read off the game speed. TransitionStep also changes that speed while
// slowing down, and records the value in m_rampedSpeed; the comparison keeps such a value, say
// 0.75, from being taken for a resume.
void C_RTSControl::PauseDetection() {
    const float speed = GetGameSpeed();
    if (speed == 0.0f && !m_playerPaused && !IsInputBlocked()) {
        m_playerPaused = true;
        StartPauseTransition();
    } else if (m_playerPaused && speed != 0.0f && speed != m_rampedSpeed) {
        m_playerPaused = false;
        StartPauseTransition();
    }
}

void C_RTSControl::TransitionStep() {
    if (m_transitionProgress >= 1.0f) return;
    IRTSControlServices& services = Services();
    // Real time, so a fade lasts as long at 1 frame a second as at 60; only a longer stall is cut
    // short, and then to one second, not to a tenth (which tied the fade to the frame count).
    const float step = std::min(static_cast<float>(GetFrameDelta()) * 0.001f, kTransitionStepCap);
    if (m_transitionProgress == 0.0f) {
        if (m_viewState != 3) {
            services.SetNoiseVideo(false);
        } else if (!m_pauseTransition) {
            services.SetNoiseVideo(true);
            services.SetInterfaceVisible(false);
        }
    }
    if (m_pauseTransition) {
        m_transitionProgress += step;
        if (m_transitionProgress > 1.0f - kTransitionEndSlack) m_transitionProgress = 1.0f;
        const float left = std::clamp(1.0f - m_transitionProgress, 0.0f, 1.0f);
        if (m_playerPaused && !m_pauseBoxPending && !m_pauseBoxShown && m_viewState == m_previousViewState) {
            // The speed falls with the progress: from a paused speed of 1.0, progress 0.25 gives
            // 0.75 and the end gives 0.
            m_rampedSpeed = GetPausedGameSpeed() * left;
            SetGameSpeed(m_rampedSpeed);
        } else if (m_pauseBoxPending) {
            // Camera mode 3 stops the game at once; in the other modes the saved speed runs down
            // with the progress.
            if (services.GetCameraMode() == 3) {
                SetGameSpeed(0.0f);
            } else {
                m_rampedSpeed = m_savedSpeed * left;
                SetGameSpeed(m_rampedSpeed);
            }
        }
    } else {
        m_transitionProgress += step * kPhaseTransitionRate;
    }
    m_transitionProgress = std::min(m_transitionProgress, 1.0f);
    if (m_transitionProgress > 1.0f - kTransitionEndSlack) m_transitionProgress = 1.0f;
    // Reaches 1 after a sixth of the transition, so the letterbox is done well before the effect:
    // progress 0.1 gives 0.6.
    const float v = std::min(m_transitionProgress * 6.0f, 1.0f);
    // A player's pause in state 2 has equal states, so it changes the speed and leaves the picture
    // alone.
    if (m_viewState != m_previousViewState) {
        if (m_previousViewState == 0) {
            const float amount = m_viewState == 3 ? 1.0f : 0.0f;
            services.SetSceneEffectAmount(amount);
            services.SetSceneLetterbox(amount);
            SetGamma(2, 0, m_transitionProgress);
        } else if (m_viewState == 2) {
            services.SetSceneEffectAmount(1.0f - m_transitionProgress);
            if (!m_pauseTransition) services.SetSceneLetterbox(1.0f - v);
        } else if (m_viewState == 3) {
            services.SetSceneEffectAmount(m_transitionProgress);
            if (!m_pauseTransition) services.SetSceneLetterbox(v);
        }
    }
    if (m_transitionProgress == 1.0f) {
        if (m_viewState == 2 && !m_pauseTransition) services.SetInterfaceVisible(true);
        m_previousViewState = m_viewState;
        m_pauseTransition = false;
    }
}

void C_RTSControl::PhaseStep() {
    // These returns come before the request is cleared, so a request made while the pause box is
    // up waits until it closes.
    if (m_pauseBoxPending || m_pauseBoxShown) return;
    const int context = GetTimeContext();
    if (context == TIME_CONTEXT_BATTLE) return;
    IRTSControlServices& services = Services();
    if (!m_phaseAdvanceRequested && !services.IsKeyActionPressed(kPhaseAdvanceAction)) return;
    m_phaseAdvanceRequested = false;
    switch (context) {
        case TIME_CONTEXT_LOADING: BeginFlyIn(); break;
        case TIME_CONTEXT_PRESENTATION: EndFlyIn(); break;
        case TIME_CONTEXT_PRESENTATION2:
            if (services.IsNetworkGame()) {
                if (!services.DeclareReady()) services.StartButtonStep();
            } else {
                StartBattle();
            }
            break;
        default: break;
    }
}

// ---- Pause box ----------------------------------------------------------------------------------

void C_RTSControl::CreatePauseBox() {
    const C_Config* config = C_Config::GetInstancePtr();
    // The campaign's battle is left for the campaign, any other for the menus.
    const bool campaign = config->INTERFACE_MODE == 0;
    m_pauseBoxMessage = CTexto::GetInstancePtr()->GetText(campaign ? 12601 : 12600);
    m_pauseBoxCreated = true;
    m_pauseBoxPending = false;
    m_pauseBoxShown = false;
}

void C_RTSControl::OpenPauseBox() {
    // Refused until the running transition has ended; TransitionStep sets the end to exactly 1,
    // which makes the comparison hold.
    if (m_battleOver == 1 || m_transitionProgress != 1.0f) return;
    m_transitionProgress = 0.0f;
    m_previousViewState = m_viewState;
    m_viewState = 3;
    m_pauseBoxPending = true;
    m_pauseTransition = true;
    // Read before the speed is set to 0: ClosePauseBox gives this value back.
    m_savedSpeed = GetGameSpeed();
    SetGameSpeed(0.0f);
    ZR_LOG(LOG_LEVEL_NORMAL, "C_RTSControl::OpenPauseBox", "The pause box opens");
    const int mode = Services().GetCameraMode();
    if (mode == 2 || mode == 3) Services().ShowMouseCursor(true);
}

// Once the battle is over only the speed and the flags are put back, and the view stays as it is.
// Otherwise the opening transition is reversed: closed from the full box (1.0) it starts at 0.
void C_RTSControl::ClosePauseBox() {
    m_pauseBoxShown = false;
    SetGameSpeed(m_savedSpeed);
    if (m_battleOver == 1) {
        m_pauseBoxPending = false;
        return;
    }
    m_previousViewState = m_viewState;
    m_viewState = 2;
    m_transitionProgress = 1.0f - m_transitionProgress;
    m_pauseBoxPending = false;
    m_pauseTransition = true;
    const int mode = Services().GetCameraMode();
    if (mode == 2 || mode == 3) Services().ShowMouseCursor(false);
}

// A pending box becomes a shown one here, when its transition has ended, so the box depends on
// being drawn: PauseBoxClick ignores clicks until then.
void C_RTSControl::RenderPauseBox() {
    if (m_pauseBoxPending && m_transitionProgress == 1.0f) {
        m_pauseBoxShown = true;
        m_pauseBoxPending = false;
        ZR_LOG(LOG_LEVEL_NORMAL, "C_RTSControl::RenderPauseBox", "The pause box is shown");
    }
    if (m_pauseBoxShown) Services().DrawPauseBox(m_pauseBoxMessage, m_hoverX, m_hoverY);
}

namespace {

// The left and top edges belong to the button, the right and bottom ones do not, so two buttons
// that touch cannot both claim a point.
bool InsideButton(float fx, float fy, float x, float y) {
    return fx >= x && fx < x + C_RTSControl::kBoxButtonWidth && fy >= y && fy < y + C_RTSControl::kBoxButtonHeight;
}

// Screen pixels to the widgets' screen fractions.
bool ScreenFraction(int x, int y, float* fx, float* fy) {
    const C_Video* video = C_Video::PeekInstance();
    // Guards the divisions below. On an 800 by 600 screen pixel (400, 150) becomes (0.5, 0.25). On
    // failure the outputs are untouched.
    if (video == nullptr || video->GetWidth() <= 0 || video->GetHeight() <= 0) return false;
    *fx = static_cast<float>(x) / static_cast<float>(video->GetWidth());
    *fy = static_cast<float>(y) / static_cast<float>(video->GetHeight());
    return true;
}

}  // namespace

void C_RTSControl::PauseBoxHover(int x, int y) {
    if (!ScreenFraction(x, y, &m_hoverX, &m_hoverY)) m_hoverX = m_hoverY = -1.0f;
}

void C_RTSControl::PauseBoxClick(int x, int y) {
    float fx = 0.0f, fy = 0.0f;
    if (!m_pauseBoxShown || !ScreenFraction(x, y, &fx, &fy)) return;
    if (InsideButton(fx, fy, kBoxYesX, kBoxYesY)) {
        // Closed first, so AbandonBattle runs with the saved speed back and the box's flags
        // cleared.
        ClosePauseBox();
        AbandonBattle();
    } else if (InsideButton(fx, fy, kBoxNoX, kBoxNoY)) {
        ClosePauseBox();
    }
}

void C_RTSControl::DrawIntroText() {
    if (GetTimeContext() != TIME_CONTEXT_PRESENTATION || m_introText.empty()) return;
    const C_Video* video = C_Video::PeekInstance();
    if (video == nullptr) return;
    const float w = static_cast<float>(video->GetWidth());
    const float h = static_cast<float>(video->GetHeight());
    // The sizes follow the screen's height, so the text keeps its proportion on a wide screen: at
    // a height of 768 the first two values are 30 and 38.
    Services().DrawCentredText(m_introText, static_cast<int>(h * 0.0390625f), static_cast<int>(h * 0.05f),
                               50 + static_cast<int>(h * 0.8333333f), static_cast<int>(w - h * 0.05f),
                               static_cast<int>(h));
}
