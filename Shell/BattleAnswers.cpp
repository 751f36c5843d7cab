#include "Shell/BattleAnswers.h"

#include "Audio/MusicManager.h"
#include "Manager/BattleScene/BattleScene.h"
#include "Manager/BattleScene/BattleSceneServices.h"
#include "Manager/CampaignServices.h"
#include "Manager/Interface/InterfaceManager.h"
#include "Manager/MANBattle.h"
#include "Rts/ObjectManager.h"
#include "Services/GameTimer.h"
#include "Shell/Control.h"
#include "Services/Log.h"

namespace {

CShellBattleServices g_battleServices;
bool g_playerAnswers = true;

bool IsAttackWindow(const std::string& window) { return window.rfind("AttackResolution", 0) == 0; }
bool IsStatisticsWindow(const std::string& window) { return window.rfind("BattleStatistics", 0) == 0; }

constexpr int kCampaignClockContext = 4;

std::unique_ptr<IBattlePresentation> MakeBattleScene() { return std::make_unique<CMANBattleScene>(); }

int PlayBattleSceneSound(int sound, const vector3<float>& position, int owner, std::uint32_t flags, float volume) {
    return PlaySound3D(sound, &position, owner, flags, volume);
}

}  // namespace

void CShellBattleServices::VisualizeWindow(const std::string& window) {
    IBattleManagerServices::VisualizeWindow(window);
    m_open = window;
    m_yesEnabled = true;
}

void CShellBattleServices::EnableButton(const std::string& window, const std::string& button, bool enabled) {
    if (window == m_open && button == "b_yes") m_yesEnabled = enabled;
}

void CShellBattleServices::SwitchToBattle() {
    // The next campaign frame sees the battle mode and goes into the battle.
    C_Control::GetInstancePtr()->SetMode(APP_MODE_BATTLE);
}

bool CShellBattleServices::CanPlayerAnswer() const { return g_playerAnswers && !IsNetworkGame(); }

void CShellBattleServices::ChangeMusic(const std::string& track, int flag) {
    if (CMusicManager* music = CMusicManager::GetInstancePtr()) music->ChangeMusic(track, flag != 0);
}

std::int64_t CShellBattleServices::GetClockMs() const {
    const int now = GetTimeContext() == kCampaignClockContext ? GetCurrentContextTime()
                                                               : GetContextTime(kCampaignClockContext);
    return static_cast<std::uint32_t>(now);
}

bool CShellBattleServices::IsButtonEnabled(const std::string& button) const {
    if (IsAttackWindow(m_open)) return button == "b_no" || button == "b_retreat" || (button == "b_yes" && m_yesEnabled);
    if (IsStatisticsWindow(m_open)) return button == "BS_ok";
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

bool PressBattleButton(const std::string& button) {
    if (!g_battleServices.IsButtonEnabled(button) || !CMANBattleManager::IsCreated()) return false;
    ZR_LOG(LOG_LEVEL_NORMAL, "PressBattleButton", "%s: %s", g_battleServices.GetOpenWindow().c_str(), button.c_str());
    if (MANInterfaceManager::IsCreated()) MANInterfaceManager::GetInstancePtr()->HideWindow(g_battleServices.GetOpenWindow());
    g_battleServices.Answered();
    CMANBattleManager* manager = CMANBattleManager::GetInstancePtr();
    if (button == "b_yes") manager->AnswerFight();
    else if (button == "b_no") manager->AnswerAutomatic();
    else if (button == "b_retreat") manager->AnswerRetreat();
    else manager->CloseBattleStatistics();
    return true;
}

void BattleAnswerKeys(bool yes, bool no) {
    const std::string& open = g_battleServices.GetOpenWindow();
    if (open.empty()) return;
    if (yes) PressBattleButton(IsStatisticsWindow(open) ? "BS_ok" : "b_yes");
    else if (no) PressBattleButton("b_no");
}
