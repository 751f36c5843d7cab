/*
 * Each frame Update places a model before the camera, picks its pieces with the pointer's ray and
 * turns a press into a clock speed or a start request; Render then draws the chosen piece pushed
 * in. The clock is the master of the speed panel: PressPiece writes the speed, and FollowClock
 * moves the pushed look to whatever the clock reads. Both classes test m_initialised in Update and
 * Render, so Init has to come first, and Release or the start button's Hide stops them. Piece
 * pointers are found in m_root's tree and dropped with it.
 */
#include "Rts/Interface/TimeControlPanel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Comun/Texto.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/TextFont.h"
#include "Engine/Render/Texture.h"
#include "Engine/Render/Video.h"
#include "Engine/Scene/DynamicObject.h"
#include "Rts/Interface/HudPanelModel.h"
#include "Rts/Interface/PointerState.h"
#include "Rts/ObjectManager.h"
#include "Rts/RTSArmy.h"
#include "Rts/RTSControl.h"
#include "Services/GameTimer.h"
#include "Services/Log.h"

namespace {

// The index of a piece ties several tables together: its name here, its speed, its textures, its
// tool-tip text (12050 + index) and, for a button, its voice (402 + index). Index 3, for example,
// means speed 2, text 12053 and voice 405. A change of order has to be made in all of them.
constexpr const char* kSpeedPieceNames[CRTSTimeControlPanel::kPieces] = {
    "Boton_CT_00", "Boton_CT_01", "Boton_CT_02", "Boton_CT_03", "Boton_CT_04", "Temporizador"};
// The pictures go with the piece index exactly so.
constexpr const char* kSpeedTextures[CRTSTimeControlPanel::kSpeedButtons] = {"CTx0,5", "CTx0", "CTx1", "CTx2",
                                                                             "CTx4"};
// These are exact binary fractions, so SelectButton can compare the clock's speed with them by ==.
// The sixth entry goes with the timer's index, which PressPiece refuses.
constexpr float kSpeeds[CRTSTimeControlPanel::kPieces] = {0.0f, 0.5f, 1.0f, 2.0f, 4.0f, 8.0f};
constexpr int kSpeedToolTipText = 12050;
constexpr int kStartToolTipText = 12056;
constexpr float kPanelDistance = 1.01f;
constexpr float kSpeedPanelFullDepth = 0.001f;
// At this rate a single millisecond gives 0.01, which already reaches the full depth of either
// panel, so a press is down after the first frame that lasts at least 1 ms.
constexpr float kDepthPerMs = 0.01f;
constexpr float kFontFactor = 0.02274619f;
constexpr int kPanelDrawSlot = 2;

// GetPieceLines returns a reference, so a bad index needs an empty list that outlives the call.
const std::vector<std::string> kNoLines;

int ScreenWidth() {
    const C_Video* video = C_Video::PeekInstance();
    return video && video->GetWidth() > 0 ? video->GetWidth() : 1024;
}

// The piece moved along its own z by the press depth while the tree is drawn.
void DrawPressed(CDynamicObject* root, CDynamicObject* piece, float depth) {
    if (!root) return;
    if (!piece || depth == 0.0f) {
        hudpanel::DrawTree(root, kPanelDrawSlot);
        return;
    }
    // The rest position is put back after the draw. Otherwise the offset would add up frame after
    // frame, and the next pick would meet the shifted piece.
    const vector3<float> rest = piece->GetAffineParts().t;
    piece->SetPosition({rest.x, rest.y, rest.z + depth});
    hudpanel::DrawTree(root, kPanelDrawSlot);
    piece->SetPosition(rest);
}

bool PrimaryPressedThisFrame() { return BattlePointer().primaryPressed; }

}  // namespace

// ---- Game-speed panel ------------------------------------------------------------------------

CRTSTimeControlPanel::CRTSTimeControlPanel() = default;
CRTSTimeControlPanel::~CRTSTimeControlPanel() { Release(); }

float CRTSTimeControlPanel::SpeedOfButton(int index) {
    return index >= 0 && index < kPieces ? kSpeeds[index] : 1.0f;
}

// Exact speeds are tested first and the rest fall into ranges, so a speed set elsewhere still gets
// a button: 0.25 gives button 1, 3 gives button 3, and 8 gives button 4.
int CRTSTimeControlPanel::ButtonForSpeed(float speed) {
    if (speed == 1.0f) return 2;
    if (speed == 0.0f) return 0;
    if (speed < 1.0f) return 1;
    if (speed < 4.0f) return 3;
    return 4;
}

void CRTSTimeControlPanel::FormatTimer(float countdownMs, char (&text)[10], int* secondsLeft) {
    // NaN and negative countdowns read as nothing left; minutes stay two digits.
    int seconds = 0;
    // The cap is applied before the cast, so a huge countdown cannot overflow the int; 5999
    // seconds is 99:59, the largest text of two and two digits. Fractions are cut off: 299900 ms
    // becomes 299 seconds and reads "04:59".
    if (countdownMs > 0.0f) seconds = static_cast<int>(std::min(countdownMs * 0.001f, 5999.0f));
    if (secondsLeft) *secondsLeft = seconds;
    const unsigned whole = static_cast<unsigned>(seconds);
    std::snprintf(text, sizeof(text), "%02u:%02u", (whole / 60u) % 100u, whole % 60u);
}

const std::vector<std::string>& CRTSTimeControlPanel::GetPieceLines(int index) const {
    return index >= 0 && index < kPieces ? m_lines[static_cast<std::size_t>(index)] : kNoLines;
}

// Builds the panel afresh for a battle and returns true even when the model, the font or the
// device is absent; the pieces are then null, and later code has to allow for that. It also
// enables the speed control again, so a call to DisableSpeedControl has to come after it.
bool CRTSTimeControlPanel::Init(CDynamicObject* parent) {
    (void)parent;
    // Releasing first clears hoveredToolTip, which may point into m_lines, before those lists are
    // refilled below.
    Release();
    m_disabled = false;
    m_secondsLeft = 1;
    m_warningGiven = false;
    m_root = hudpanel::LoadPanelModel("BotonesControlTiempo", "CRTSTimeControlPanel::CreateParentObj");
    for (int i = 0; i < kPieces; ++i) {
        m_pieces[static_cast<std::size_t>(i)] = m_root ? m_root->FindChild(kSpeedPieceNames[i]) : nullptr;
        m_lines[static_cast<std::size_t>(i)].clear();
        CTexto::GetInstancePtr()->GetTextLines(m_lines[static_cast<std::size_t>(i)], kSpeedToolTipText + i);
    }
    for (int i = 0; i < kSpeedButtons; ++i) {
        const std::string base = kSpeedTextures[i];
        m_normal[static_cast<std::size_t>(i)] = hudpanel::LoadPanelTexture((base + ".dds").c_str());
        m_pushed[static_cast<std::size_t>(i)] = hudpanel::LoadPanelTexture((base + "_pushed.dds").c_str());
    }
    if (m_root) m_root->SetVisible(true);
    for (CDynamicObject* piece : m_pieces)
        if (piece) piece->SetVisible(true);
    ZR_LOG(LOG_LEVEL_NORMAL, "CRTSTimeControlPanel::Init", "RTS Screen Interface Info Panel: Initialized Ok");
    m_initialised = true;
    m_x = 0.938f, m_y = 0.086f;
    pointerOverModel = pointerOverPiece = false;
    hoveredPiece = -1;
    hoveredToolTip = nullptr;
    m_pendingVoice = m_lastVoice = -1;
    // Button 2 is normal speed. Its pushed texture is set directly here because SelectButton
    // ignores the index that is already selected and does nothing outside a battle.
    m_selected = 2;
    m_depth = 0.0f;
    hudpanel::SetPieceTexture(m_pieces[2], m_pushed[2].Get());
    m_colour = 0xFFFFFFFFu;
    // The font follows the screen's width: 1024 pixels give about 23.3, floored to a height of 23.
    m_fontSize = static_cast<float>(ScreenWidth()) * kFontFactor;
    // A very small screen still gets a readable font of at least one pixel.
    m_fontHeight = std::max(1, static_cast<int>(std::floor(m_fontSize)));
    if (C_Video* video = C_Video::PeekInstance(); video && video->GetDevice())
        m_font = S3D::TextFontManager::GetInstance()->GetFont(video->GetDevice(), "Arial", m_fontHeight, 1);
    return true;
}

void CRTSTimeControlPanel::Release() {
    // The pieces belong to this model's tree, so their pointers are cleared straight after it and
    // must not be used in between.
    m_root.reset();
    m_pieces.fill(nullptr);
    for (auto& t : m_normal) t.ReleaseRefPtr();
    for (auto& t : m_pushed) t.ReleaseRefPtr();
    m_font.ReleaseRefPtr();
    m_initialised = false;
    pointerOverModel = pointerOverPiece = false;
    hoveredPiece = -1;
    hoveredToolTip = nullptr;
}

// Only the five buttons and their frame are switched; the timer's piece stays as it is, so the
// time left can still be read while the speed control is off.
void CRTSTimeControlPanel::ShowSpeedPieces(bool show) {
    for (int i = 0; i < kSpeedButtons; ++i)
        if (CDynamicObject* piece = m_pieces[static_cast<std::size_t>(i)]) piece->SetVisible(show);
    if (m_root)
        if (CDynamicObject* frame = m_root->FindChild("Marco1")) frame->SetVisible(show);
}

void CRTSTimeControlPanel::DisableSpeedControl() {
    m_disabled = true;
    ShowSpeedPieces(false);
}

void CRTSTimeControlPanel::EnableSpeedControl() {
    m_disabled = false;
    ShowSpeedPieces(true);
}

// Plays the waiting voice once: the pending number is cleared afterwards, and -1 means that none
// is waiting. The number moves to m_lastVoice, which SelectButton checks so as not to repeat the
// same voice.
void CRTSTimeControlPanel::PlayDueVoice(std::uint32_t now) {
    if (m_pendingVoice < 0 || now < m_voiceDue) return;
    C_RTSControl::Services().PlayVoice(m_pendingVoice);
    m_lastVoice = m_pendingVoice;
    m_pendingVoice = -1;
}

void CRTSTimeControlPanel::UpdateTimer(float countdownMs) {
    FormatTimer(countdownMs, m_timerText, &m_secondsLeft);
    // The warning is armed again whenever 300 seconds or more are left, so it sounds on the first
    // update that shows 299 or less, and once more if the countdown is raised and falls again.
    if (m_secondsLeft >= kWarningSeconds) {
        m_warningGiven = false;
        return;
    }
    // A battle without a countdown (none left to count) is not warned of.
    if (!(countdownMs >= 0.0f) || m_warningGiven) return;
    m_warningGiven = true;
    const RTSArmy* army = RTSObjectManager::IsCreated() ? RTSObjectManager::GetInstancePtr()->GetPlayerArmy() : nullptr;
    // The attacker is told to hurry, the defender to hold on.
    C_RTSControl::Services().PlayVoice(army && army->GetFightingSide() != 0 ? kWarningVoiceAttacker
                                                                            : kWarningVoiceDefender);
}

// Moves the pushed look to another button and may schedule its voice. Outside a battle it returns
// before changing anything; m_selected then still differs from the clock's button, so FollowClock
// tries again each frame until the battle context is there.
void CRTSTimeControlPanel::SelectButton(int index, std::uint32_t now) {
    if (index == m_selected || index < 0 || index >= kSpeedButtons || GetTimeContext() != TIME_CONTEXT_BATTLE) return;
    const int voice = kFirstSpeedVoice + index;
    if (!C_RTSControl::Services().IsNetworkGame() && voice != m_lastVoice) {
        const float speed = GetGameSpeed();
        // A voice goes only with the five speeds that have a button of their own. A clock at 3
        // selects button 3 silently.
        if (speed == 0.0f || speed == 0.5f || speed == 1.0f || speed == 2.0f || speed == 4.0f) {
            m_pendingVoice = voice;
            // Scheduling again overwrites the pending voice and restarts the wait: a choice at
            // 1000 ms is due at 1750, and a different one at 1400 ms moves that to 2150.
            m_voiceDue = now + kVoiceDelayMs;
        }
    }
    if (m_selected >= 0 && m_selected < kSpeedButtons)
        hudpanel::SetPieceTexture(m_pieces[static_cast<std::size_t>(m_selected)],
                                  m_normal[static_cast<std::size_t>(m_selected)].Get());
    hudpanel::SetPieceTexture(m_pieces[static_cast<std::size_t>(index)], m_pushed[static_cast<std::size_t>(index)].Get());
    m_selected = index;
    m_depth = 0.0f;
}

void CRTSTimeControlPanel::PressPiece(int index, std::uint32_t now) {
    if (index < 0 || index >= kSpeedButtons || m_disabled) return;
    const float speed = kSpeeds[index];
    if (speed == 0.0f) {
        // The speed in force is kept when pausing, and only if none is kept yet. Pausing from 2
        // stores 2; a second press on pause finds 2 there and does not replace it with the present
        // 0. Any other button clears it.
        if (GetPausedGameSpeed() == 0.0f) SetPausedGameSpeed(GetGameSpeed());
    } else {
        SetPausedGameSpeed(0.0f);
    }
    // The clock is set before SelectButton, which reads the game speed back to decide on the
    // voice. FollowClock later in the same frame then finds the matching button selected.
    SetGameSpeed(speed);
    ZR_LOG(LOG_LEVEL_NORMAL, "CRTSTimeControlPanel::PressPiece", "The player sets the game speed to %g", speed);
    SelectButton(index, now);
}

void CRTSTimeControlPanel::FollowClock(std::uint32_t now) {
    const int b = ButtonForSpeed(GetGameSpeed());
    if (b != m_selected) SelectButton(b, now);
}

void CRTSTimeControlPanel::Update() {
    if (!m_initialised) return;
    const std::uint32_t now = static_cast<std::uint32_t>(GetLastRealTime());
    // The voice, the placement and the timer come before the input test, so they go on while input
    // is blocked; picking, following the clock and the press depth wait.
    PlayDueVoice(now);
    hudpanel::PlaceInFrontOfCamera(m_root.get(), m_x, m_y, kPanelDistance);
    UpdateTimer(GetBattleTimeLeft());
    if (!C_RTSControl::GetInstancePtr()->IsInputBlocked()) {
        pointerOverPiece = false;
        hoveredToolTip = nullptr;
        if (!m_disabled) {
            T_Ray ray;
            bool overRoot = false;
            const int hit = hudpanel::PointerRay(&ray) ? hudpanel::PickPieces(m_root.get(), {m_pieces.begin(), m_pieces.end()}, ray, &overRoot) : -1;
            pointerOverModel = overRoot;
            if (hit >= 0) {
                pointerOverPiece = true;
                // This keeps its last value when the pointer leaves, so it means something only
                // while pointerOverPiece is true. The timer can be hit as well: it shows its
                // lines, and PressPiece ignores it.
                hoveredPiece = hit;
                hoveredToolTip = &m_lines[static_cast<std::size_t>(hit)];
                if (PrimaryPressedThisFrame()) PressPiece(hit, now);
            }
        }
        FollowClock(now);
        if (m_depth < kSpeedPanelFullDepth)
            m_depth = std::min(kSpeedPanelFullDepth, m_depth + static_cast<float>(GetFrameDelta()) * kDepthPerMs);
    }
}

void CRTSTimeControlPanel::Render() {
    if (!m_initialised) return;
    CDynamicObject* piece = m_selected >= 0 && m_selected < kPieces ? m_pieces[static_cast<std::size_t>(m_selected)] : nullptr;
    DrawPressed(m_root.get(), piece, m_depth);
    C_Video* video = C_Video::PeekInstance();
    if (!video || !video->GetDevice()) return;
    int w = 0, h = 0;
    C_Camera::GetScreenSize(w, h);
    const float m = hudpanel::ScreenHeightFactor(w, h);
    // The text is placed by screen fractions relative to the panel's own point, so it moves with
    // m_x and m_y. On a screen 1024 wide, 0.941 gives x of about 964. It is drawn after the model
    // so that it lies over it.
    const float px = (m_x + 0.003f) * static_cast<float>(w);
    const float py = (m_y - 0.076f) * static_cast<float>(h) * m;
    S3D::TextFontManager::GetInstance()->DrawText(video->GetDevice(), m_timerText, px, py, m_colour, m_font.Get());
}

// ---- Start button ----------------------------------------------------------------------------

CRTSStartButton::CRTSStartButton() = default;
CRTSStartButton::~CRTSStartButton() { Release(); }

const std::vector<std::string>& CRTSStartButton::GetPieceLines(int index) const {
    return index >= 0 && index < static_cast<int>(m_lines.size()) ? m_lines[static_cast<std::size_t>(index)] : kNoLines;
}

bool CRTSStartButton::Init(CDynamicObject* parent) {
    (void)parent;
    Release();
    m_root = hudpanel::LoadPanelModel("Boton_Start", "CRTSStartButton::CreateParentObj");
    // Pieces, textures and lines have one entry each under a shared index. SelectPiece and Update
    // use a piece's index on the other lists without a further check, so another piece needs an
    // entry in all of them.
    m_pieces.assign(1, m_root ? m_root->FindChild("Temporizador") : nullptr);
    m_firstTextures.assign(1, hudpanel::LoadPanelTexture("Boton_Start.dds"));
    m_secondTextures.assign(1, hudpanel::LoadPanelTexture("Boton_Start.dds"));
    if (m_root) m_root->SetVisible(true);
    if (m_pieces[0]) m_pieces[0]->SetVisible(true);
    m_lines.assign(1, {});
    CTexto::GetInstancePtr()->GetTextLines(m_lines[0], kStartToolTipText);
    ZR_LOG(LOG_LEVEL_NORMAL, "CRTSStartButton::Init", "RTS Screen Interface Info Panel: Initialized Ok");
    m_initialised = true;
    m_x = 0.5f, m_y = 0.12f;
    pointerOverModel = pointerOverPiece = false;
    hoveredPiece = -1;
    hoveredToolTip = nullptr;
    m_selected = -1;
    m_depth = 0.0f;
    return true;
}

void CRTSStartButton::Release() {
    m_root.reset();
    m_pieces.clear();
    m_firstTextures.clear();
    m_secondTextures.clear();
    m_initialised = false;
    pointerOverModel = pointerOverPiece = false;
    hoveredToolTip = nullptr;
}

// Stops Update and Render but keeps the model, pieces and textures, so Show can bring the button
// back without a new Init. The result is always false.
bool CRTSStartButton::Hide() {
    m_selected = -1;
    m_depth = 0.0f;
    m_initialised = false;
    pointerOverModel = pointerOverPiece = false;
    hoveredToolTip = nullptr;
    return false;
}

void CRTSStartButton::Show() {
    m_depth = 0.0f;
    m_selected = -1;
    // Only a button that was built comes back.
    m_initialised = m_root != nullptr || !m_pieces.empty();
}

void CRTSStartButton::SelectPiece(int index) {
    // Pressing the selected piece again changes nothing, so repeated clicks cannot reset the depth
    // and raise the start request a second time.
    if (index == m_selected || index < 0 || index >= static_cast<int>(m_pieces.size())) return;
    hudpanel::SetPieceTexture(m_pieces[static_cast<std::size_t>(index)], m_firstTextures[static_cast<std::size_t>(index)].Get());
    m_selected = index;
    m_depth = 0.0f;
}

void CRTSStartButton::Sink(int elapsedMs) {
    // A button at full depth returns here, which is what limits the request to one per press;
    // Show, Hide or Init has to reset the selection before it can be raised again.
    if (m_selected < 0 || m_depth >= kFullDepth) return;
    m_depth += static_cast<float>(std::max(elapsedMs, 0)) * kDepthPerMs;
    if (m_depth < kFullDepth) return;
    m_depth = kFullDepth;
    // The request a key press would raise while the battle waits to start.
    if (GetTimeContext() != TIME_CONTEXT_BATTLE) {
        ZR_LOG(LOG_LEVEL_NORMAL, "CRTSStartButton::Sink", "The player presses Start");
        C_RTSControl::GetInstancePtr()->RequestPhaseAdvance();
    }
}

void CRTSStartButton::Update() {
    if (!m_initialised) return;
    hudpanel::PlaceInFrontOfCamera(m_root.get(), m_x, m_y, kPanelDistance);
    if (C_RTSControl::GetInstancePtr()->IsInputBlocked()) return;
    pointerOverModel = pointerOverPiece = false;
    hoveredToolTip = nullptr;
    // Once the battle runs, the button goes down by itself. Sink then sees the battle context and
    // raises no request.
    if (GetTimeContext() == TIME_CONTEXT_BATTLE) SelectPiece(0);
    T_Ray ray;
    bool overRoot = false;
    const int hit = hudpanel::PointerRay(&ray) ? hudpanel::PickPieces(m_root.get(), m_pieces, ray, &overRoot) : -1;
    pointerOverModel = overRoot;
    if (hit >= 0) {
        pointerOverPiece = true;
        hoveredPiece = hit;
        hoveredToolTip = &m_lines[static_cast<std::size_t>(hit)];
        if (PrimaryPressedThisFrame()) SelectPiece(hit);
    }
    // Sinking comes last, so a press picked above starts to move in the same frame. While input is
    // blocked this is not reached and the button stays where it is.
    Sink(GetFrameDelta());
}

void CRTSStartButton::Render() {
    if (!m_initialised) return;
    CDynamicObject* piece = m_selected >= 0 && m_selected < static_cast<int>(m_pieces.size())
                                ? m_pieces[static_cast<std::size_t>(m_selected)]
                                : nullptr;
    DrawPressed(m_root.get(), piece, m_depth);
}
