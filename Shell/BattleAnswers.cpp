/*
 * Keeps track of which battle window waits for the player and turns a button name or a vote key
 * into an answer to the battle manager. VisualizeWindow records the window's name and resets its
 * button flags; PressBattleButton checks them, clears the name and then carries out the answer. A
 * window closed through its own buttons is noticed later, when GetOpenWindow finds it gone from
 * the screen. The same record works without an interface, where the window exists as a name alone.
 */
#include "Shell/BattleAnswers.h"

#include "Audio/MusicManager.h"
#include "Interface3D/Window3D.h"
#include "Manager/BattleScene/BattleScene.h"
#include "Manager/BattleScene/BattleSceneServices.h"
#include "Manager/CampaignServices.h"
#include "Manager/Interface/BattleWindows.h"
#include "Manager/Interface/InterfaceManager.h"
#include "Manager/MANBattle.h"
#include "Rts/ObjectManager.h"
#include "Services/GameTimer.h"
#include "Shell/Control.h"
#include "Services/Log.h"

namespace {

// Global, because the battle manager receives its address and the key functions below share its
// open-window record.
CShellBattleServices g_battleServices;
bool g_playerAnswers = true;

// Compares the start of the name, so variants with a suffix match too; rfind at position 0 does
// not search further into the string.
bool IsAttackWindow(const std::string& window) { return window.rfind("AttackResolution", 0) == 0; }
bool IsStatisticsWindow(const std::string& window) { return window.rfind("BattleStatistics", 0) == 0; }

constexpr int kCampaignClockContext = 4;

std::unique_ptr<IBattlePresentation> MakeBattleScene() { return std::make_unique<CMANBattleScene>(); }

int PlayBattleSceneSound(int sound, const vector3<float>& position, int owner, std::uint32_t flags, float volume) {
    return PlaySound3D(sound, &position, owner, flags, volume);
}

MANInterfaceManager* Interface() { return MANInterfaceManager::IsCreated() ? MANInterfaceManager::GetInstancePtr() : nullptr; }

// Null when the interface, the window or the button is missing; callers treat all three alike.
uInterface::Component* WindowButton(const std::string& window, const std::string& button) {
    MANInterfaceManager* manager = Interface();
    uInterface::Window3D* shown = manager ? manager->FindWindow(window) : nullptr;
    return shown ? shown->FindComponent(button.c_str()) : nullptr;
}

}  // namespace

// The flags are reset for each window, otherwise a b_yes disabled for one battle would stay
// disabled in the next. m_onScreen starts false and turns true only if the interface really shows
// the window; while it is false, GetOpenWindow does not take an invisible window for an answered
// one.
void CShellBattleServices::VisualizeWindow(const std::string& window) {
    IBattleManagerServices::VisualizeWindow(window);
    m_open = window;
    m_yesEnabled = true;
    m_retreatShown = true;
    m_onScreen = false;
    if (MANInterfaceManager* manager = Interface()) {
        // The network game's automatic answer counts from here.
        manager->StampBattleWindow();
        m_onScreen = manager->IsWindowVisible(window);
        // The window shows the battle the manager holds now.
        if (m_onScreen) FillBattleWindow(window);
    }
}

// The flag is kept beside the component's own state, so IsButtonEnabled can answer with no window
// on screen. Only b_yes of the open window is tracked; other buttons change on screen alone.
void CShellBattleServices::EnableButton(const std::string& window, const std::string& button, bool enabled) {
    if (window == m_open && button == "b_yes") m_yesEnabled = enabled;
    if (uInterface::Component* component = WindowButton(window, button)) enabled ? component->Enable() : component->Disable();
}

// A hidden b_retreat also stops answering to its name until the next VisualizeWindow sets the flag
// again.
void CShellBattleServices::HideButton(const std::string& window, const std::string& button) {
    if (window == m_open && button == "b_retreat") m_retreatShown = false;
    if (uInterface::Component* component = WindowButton(window, button)) component->SetVisible(false);
}

const std::string& CShellBattleServices::GetOpenWindow() {
    // A window on screen that is gone was answered by its own buttons.
    if (m_onScreen && !m_open.empty()) {
        MANInterfaceManager* manager = Interface();
        // Asking has a side effect: the name is cleared here, so later calls return an empty
        // string. The reference returned is to the member itself and changes with it.
        if (!manager || !manager->IsWindowVisible(m_open)) Answered();
    }
    return m_open;
}

void CShellBattleServices::SwitchToBattle() {
    // The next campaign frame sees the battle mode and goes into the battle.
    C_Control::GetInstancePtr()->SetMode(APP_MODE_BATTLE);
}

// A network game counts as no player answer, whatever the switch says.
bool CShellBattleServices::CanPlayerAnswer() const { return g_playerAnswers && !IsNetworkGame(); }

void CShellBattleServices::ChangeMusic(const std::string& track, int flag) {
    if (CMusicManager* music = CMusicManager::GetInstancePtr()) music->ChangeMusic(track, flag != 0);
}

std::int64_t CShellBattleServices::GetClockMs() const {
    // The campaign context's time is read directly when it is the current one and by its number
    // otherwise, so the result does not depend on which context is active.
    const int now = GetTimeContext() == kCampaignClockContext ? GetCurrentContextTime()
                                                               : GetContextTime(kCampaignClockContext);
    // Going through unsigned keeps the result from turning negative once the int has wrapped: -1
    // becomes 4294967295, not -1.
    return static_cast<std::uint32_t>(now);
}

// Goes by the recorded flags and the window's kind, not by the component. b_no has no flag and is
// accepted for any open attack window; with no open window the name is empty and the answer is
// false.
bool CShellBattleServices::IsButtonEnabled(const std::string& button) {
    const std::string& open = GetOpenWindow();
    if (IsAttackWindow(open))
        return button == "b_no" || (button == "b_retreat" && m_retreatShown) || (button == "b_yes" && m_yesEnabled);
    if (IsStatisticsWindow(open)) return button == "BS_ok";
    return false;
}

void InstallBattleServices() {
    CMANBattleManager::SetServices(&g_battleServices);
    // "b_no" shows the battle on the globe before the statistics.
    CampaignServices::SetBattlePresentationFactory(&MakeBattleScene);
    SetBattleSceneSoundHook(&PlayBattleSceneSound);
    // A unit bought in the set-up screens fights as many battle units as a campaign unit.
    RTSObjectManager::SetBoughtUnitsDivision([](int unitType) { return GetRTSUnitsDivision(unitType); });
}

void SetPlayerAnswersBattles(bool answers) { g_playerAnswers = answers; }
bool GetPlayerAnswersBattles() { return g_playerAnswers; }

// The check comes first because it also drops a window that was already answered on screen. A true
// result means the answer was passed on, so a second press finds no open window until another is
// shown.
bool PressBattleButton(const std::string& button) {
    if (!g_battleServices.IsButtonEnabled(button) || !CMANBattleManager::IsCreated()) return false;
    // A copy, since GetOpenWindow returns a reference to the name that Answered() clears two lines
    // below, and the name is still needed after that.
    const std::string window = g_battleServices.GetOpenWindow();
    ZR_LOG(LOG_LEVEL_NORMAL, "PressBattleButton", "%s: %s", window.c_str(), button.c_str());
    // Cleared before any handler runs: a handler that shows the next window records a new name,
    // and clearing afterwards would wipe it.
    g_battleServices.Answered();
    MANInterfaceManager* manager = Interface();
    CMANBattleManager* battles = CMANBattleManager::GetInstancePtr();
    // The window's own handlers answer when the window is on screen, so a key and a click take
    // the same road.
    if (uInterface::Component* component = manager ? WindowButton(window, button) : nullptr;
        component && manager->IsWindowVisible(window) && button != "b_yes") {
        // b_yes is kept out of this branch and goes through the hide and AnswerFight below, even
        // with the window on screen.
        if (button == "b_no") manager->CloseBattleWindow(component);
        else if (button == "b_retreat") manager->OnCloseButton(component);
        else manager->CloseFromButton(component);
        return true;
    }
    // Reached for b_yes, or when the window or its button is not on screen. The window is hidden
    // before the battle manager gets the answer.
    if (manager) manager->HideWindow(window);
    if (button == "b_yes") battles->AnswerFight();
    else if (button == "b_no") battles->AnswerAutomatic();
    else if (button == "b_retreat") battles->AnswerRetreat();
    else battles->CloseBattleStatistics();
    return true;
}

// If both keys come in one call, yes wins. On the statistics window the no key asks for b_no,
// which that window does not accept, so nothing happens.
void BattleAnswerKeys(bool yes, bool no) {
    const std::string open = g_battleServices.GetOpenWindow();
    if (open.empty()) return;
    if (yes) PressBattleButton(IsStatisticsWindow(open) ? "BS_ok" : "b_yes");
    else if (no) PressBattleButton("b_no");
}
