#include "Shell/CampaignSession.h"

#include <string>

#include "Audio/MusicManager.h"
#include "Config/Config.h"
#include "Engine/Scene/AnimControl.h"
#include "Interface3D/ScrollBar3D.h"
#include "Interface3D/Text3D.h"
#include "Interface3D/VideoItem.h"
#include "Interface3D/Window3D.h"
#include "Manager/AdvisorManager.h"
#include "Manager/CampaignServices.h"
#include "Manager/MANArmyManager.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/Negotiation.h"
#include "Manager/Interface/DiplomacyWindow.h"
#include "Manager/Interface/GlobeArmyMarkers.h"
#include "Manager/Interface/InterfaceManager.h"
#include "Manager/Interface/NewsQueue.h"
#include "Manager/Interface/TurnReport.h"
#include "Manager/Scene/DebugSettings.h"
#include "Manager/Scene/InformationFilter.h"
#include "Manager/Scene/MANScene.h"
#include "Manager/SessionControl.h"
#include "Manager/Turn.h"
#include "Net/NetCampaignCommands.h"
#include "Rts/FixedDataTables.h"
#include "Shell/CampaignAIServices.h"
#include "Shell/CampaignGlobeServices.h"
#include "Shell/CampaignInterfaceServices.h"
#include "Shell/CampaignModelHost.h"
#include "Shell/CampaignReportServices.h"
#include "Manager/Interface/CampaignWindowsBridge.h"
#include "Shell/Control.h"
#include "Shell/GameCamera.h"
#include "Shell/GlobeInput.h"
#include "Shell/AIManagerServices.h"
#include "Shell/HLAIDebuggerServices.h"
#include "Shell/InputState.h"
#include "Shell/MainWindow.h"
#include "Shell/NetCampaignTurnServices.h"
#include "Shell/NetDebugPolls.h"
#include "Shell/NetGameStart.h"
#include "Services/Log.h"

namespace {

// The battle's influence overlay action; the campaign's influence display shares its key.
constexpr int kActionInfluenceDisplay = 96;

class CShellCampaignSession final : public ICampaignSession {
public:
    void InitCamera() override { CGameCamera::GetInstancePtr()->PrepareGlobe(); }
    void InitAIManager(int /*level*/, int /*output*/) override { StartCampaignAIManager(); }
    void ReleaseAIManager() override { EndCampaignAIManager(); }
    void CreateScene() override { CMANScene::GetInstancePtr(); }
    void SceneUpdate(float seconds, int milliseconds) override {
        if (!CMANScene::IsCreated()) return;
        CMANScene::SetMousePixels(GetMouseState().x, GetMouseState().y);
        CMANScene::GetInstancePtr()->Update(seconds);
        // The globe's skinned figures (the army flags) play on the frame's time.
        CAnimControl::UpdateAll(static_cast<std::uint32_t>(milliseconds > 0 ? milliseconds : 0));
    }
    bool RenderScene(std::uint32_t flags) override {
        if (!CMANScene::IsCreated()) return false;
        CMANScene::GetInstancePtr()->Render(flags);
        return true;
    }
    void ReleaseScene() override { CMANScene::ReleaseInstance(); }
    void StartInterface() override {
        m_absentPlayerTurn = -1;
        MANInterfaceManager* manager = MANInterfaceManager::GetInstancePtr();
        if (!manager) return;
        manager->Init();
        manager->GetArmyMarkers().Init();
        // A fresh or loaded campaign skips the stored queue; one back from a battle gets it.
        if (CAdvisor* advisor = CAdvisorManager::GetInstance().GetAdvisor(0)) {
            const CAdvisorMessageQueue& stored = CMANSessionControl::GetInstancePtr()->GetStoredAdvisorQueue();
            advisor->GetQueue().Restore(stored.GetSkipRestore(), stored.GetBlockedIds(), stored.GetShownCounts());
        }
    }
    void ReleaseInterface() override {
        if (!MANInterfaceManager::IsCreated()) return;
        if (CAdvisor* advisor = CAdvisorManager::GetInstance().GetAdvisor(0))
            CMANSessionControl::GetInstancePtr()->StoreAdvisorQueue(advisor->GetQueue());
        MANInterfaceManager::ReleaseInstance();
    }
    void MessageBufferCleaner() override { ::MessageBufferCleaner(); }
    // A network campaign: the map is loaded, then the player is ready for the first turn.
    void ReportMapLoaded() override { OnNetworkCampaignLoaded(); }
    void SendReadyState() override { ReportNetCampaignReady(); }
    void CameraControl(float seconds) override { CGameCamera::GetInstancePtr()->GetGlobeCamera().Control(seconds); }
    bool IsActionPressed(int action) const override {
        const T_ActionState* state = C_Control::GetInstancePtr()->GetActionState(action);
        return state && state->pressed;
    }
    bool IsActionHeld(int action) const override {
        const T_ActionState* state = C_Control::GetInstancePtr()->GetActionState(action);
        return state && state->down;
    }
    void LoadBattleConstants() override {
        CAdvisorManager::LoadTimings();
        // The campaign's tool-tips read their rows of the battle's table too.
        CRTSConstantsLoader battle;
        battle.Load();
    }
    void InterfaceControl() override {
        CMANInformationFilter::GetInstancePtr()->ProcessKeys();
        if (!MANInterfaceManager::IsCreated()) return;
        MANInterfaceManager* manager = MANInterfaceManager::GetInstancePtr();
        // The army markers are stepped with the rest of the interface.
        manager->Update();
        // The panels and the held widget take the input during the player's turn only; while the
        // turn runs, the turn-pass button alone answers, so the moves can be hurried mid-turn.
        if (CMANTurn::IsCreated() && CMANTurn::GetInstance()->IsPlayerTurn()) manager->FrameStep();
        else manager->TurnRunningStep();
    }
    void ReleaseFilterData() override { CMANInformationFilter::GetInstancePtr()->ReleaseResources(); }
    void DebugKeys(bool testing) override {
        if (!testing) return;
        // The key-state table of this frame from the keyboard, against the last frame's.
        static TMANDebugKeys last;
        TMANDebugKeys keys;
        for (int key = 1; key < TMANDebugKeys::kKeys; ++key) {
            keys.held[key] = (GetAsyncKeyState(key) & 0x8000) != 0;
            keys.pressed[key] = keys.held[key] && !last.held[key];
            keys.released[key] = !keys.held[key] && last.held[key];
        }
        last = keys;
        CMANSettings::GetInstancePtr()->HandleDebugKeys(keys, CMANScene::IsCreated() ? CMANScene::GetInstancePtr()->GetGlobe() : nullptr);
    }
    // The influence display is a test-mode tool: its switch is the influence overlay's action of
    // the battle (F12 by default), read only with DEBUG_INFLUENCE_MAPS on.
    bool IsInfluenceDebugKeyPressed() const override {
        const C_Config* config = C_Config::GetInstancePtr();
        return config->PRUEBAS && config->DEBUG_INFLUENCE_MAPS && IsActionPressed(kActionInfluenceDisplay);
    }
    bool IsDigitKeyDown(int digit) const override {
        // Any of the key-state word's bits 7..15 counts as down.
        return digit >= 0 && digit <= 9 && (static_cast<unsigned short>(GetAsyncKeyState('0' + digit)) & 0xFF80u) != 0;
    }
    void CloseCurrentWindow() override {
        if (!MANInterfaceManager::IsCreated()) return;
        MANInterfaceManager* manager = MANInterfaceManager::GetInstancePtr();
        manager->CloseCurrentWindow(1);
        if (manager->HasArmyMarkers()) manager->GetArmyMarkers().RecolourPathMarkers();
    }
    void AskNetworkQuit(int textId) override {
        if (MANInterfaceManager* manager = MANInterfaceManager::GetInstancePtr()) manager->AskExitToMenu(textId);
    }
    // The player's turn, frame by frame. Nobody plays (every nation is the computer's, outside a
    // network game): the absent player's turn ends in the frame after the one that began it, so
    // the computer's nations play on turn after turn, with or without the window's focus.
    void ShowNextNews() override { CMANNewsQueue::GetInstance()->Update(); }
    void ReleaseNewsQueue() override { CMANNewsQueue::ReleaseInstance(); }
    void ReleaseTurnReport() override {
        if (CMANTurnReport::IsCreated()) CMANTurnReport::GetInstance()->Release();
        CMANTurnReport::ReleaseInstance();
    }
    // The globe counts its frames while a news video holds the screen.
    void SetGlobeSuspended(bool on) override {
        if (!CMANScene::IsCreated()) return;
        if (C_Globe* globe = CMANScene::GetInstancePtr()->GetGlobe()) globe->SetWindowFrameCounter(on ? 1 : 0);
    }
    // The start window's film on its panoramic plane with the nation's opening words under it. A
    // film that cannot be played is skipped: the window goes at once and the globe is the player's.
    void PlayIntroVideo(const std::string& windowName, const std::string& element, const std::string& model,
                        const std::string& file, int textId) override {
        MANInterfaceManager* manager = MANInterfaceManager::IsCreated() ? MANInterfaceManager::GetInstancePtr() : nullptr;
        uInterface::Window3D* window = manager ? manager->GetWindow(windowName) : nullptr;
        auto* video = window ? dynamic_cast<uInterface::VideoItem*>(window->FindComponent(element.c_str())) : nullptr;
        if (auto* box = window ? dynamic_cast<uInterface::Text3D*>(window->FindComponent("textbox")) : nullptr) {
            box->SetTextId(textId);
            box->RebuildText();
            for (uInterface::Component* c = box->GetParent(); c; c = c->GetParent()) {
                if (auto* bar = dynamic_cast<uInterface::ScrollBar3D*>(c)) {
                    bar->SetContentSize(box->GetLineHeight());
                    break;
                }
            }
        }
        if (video) {
            video->LoadModel(model.c_str());
            video->CreateRenderTarget();
            video->PlayOnce(file.c_str());
        }
        if (video && video->IsPlaying()) {
            C_Log::GetInstancePtr()->LogNormal(LOG_OUT_FILE, "Start film \"%s\" plays\n", file.c_str());
            return;
        }
        C_Log::GetInstancePtr()->LogNormal(LOG_OUT_FILE, "Start film \"%s\" cannot be played: skipped\n", file.c_str());
        if (window && manager) manager->HideWindow(static_cast<uInterface::Component*>(window));
    }
    void TurnReportStep() override {
        // The report's icons: their input, the presentation of the turn's entries, their fall.
        CMANTurnReport::GetInstance()->Update();
        if (CampaignServices::Network().IsActive() || !CMANFactionManager::IsCreated() || !CMANTurn::IsCreated()) return;
        CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
        const CMANTurn* turn = CMANTurn::GetInstance();
        const bool over = turn->GetPhase() == CMANTurn::kPhaseDecided || turn->GetPhase() == CMANTurn::kPhaseTimeLimit;
        if (factions->GetPlayerFaction() != nullptr || over || !turn->IsWaitingForPlayer()) {
            m_absentPlayerTurn = -1;
            return;
        }
        if (m_absentPlayerTurn != turn->GetTurnNumber()) {
            m_absentPlayerTurn = turn->GetTurnNumber();
            return;
        }
        m_absentPlayerTurn = -1;
        factions->GoToNextTurn();
    }
    void SavedGameRefused(const std::string& message) override {
        C_Log::GetInstancePtr()->LogNormal(LOG_OUT_FILE, "Partida salvada rechazada: %s\n", message.c_str());
        C_Control::GetInstancePtr()->SetExitRequest();
    }

private:
    // The turn number whose player's turn began with nobody to play it; -1 for none.
    int m_absentPlayerTurn = -1;
};

// Music through the music manager, 2D effects through the sound system, each when the
// configuration has it on.
class CShellCampaignSound final : public ICampaignSound {
public:
    void PlayMusic(const std::string& track) override {
        if (!C_Config::GetInstancePtr()->MUSICA) return;
        if (CMusicManager* music = CMusicManager::GetInstancePtr()) music->ChangeMusic(track, false);
    }
    void Play2DSound(int effect, float volume) override { PlaySound2D(effect, 0, 0, volume); }
};

// What the treaty rules need of the running campaign: the turn's date on new records, the
// globe's army visibility after a change of relations, and the "diplomacia" window that shows a
// computer faction's proposal to the player and holds the end of the turn until it is answered.
class CShellCampaignDiplomacy final : public CMANDiplomacyWindow {
public:
    void SendOpenedDiplomaticWindow(int, int) override { NetCampaignCommands().SendOpenedDiplomaticWindow(); }
    std::string GetDateText() const override {
        return CMANTurn::IsCreated() ? std::string(CMANTurn::GetInstance()->GetDateText()) : std::string();
    }
    void AddReportLine(int textId, int firstNameTextId, int secondNameTextId) override {
        PostReportAlert(ReportText(textId, firstNameTextId, secondNameTextId));
    }
    void RefreshArmyVisibility() override {
        if (CMANArmyManager::IsCreated()) CMANArmyManager::GetInstancePtr()->UpdateArmiesVisibility();
    }
    bool ShowProposal(int /*proposerNation*/, int /*playerNation*/) override {
        return MANInterfaceManager::IsCreated() && MANInterfaceManager::GetInstancePtr()->VisualizeWindow(kWindow, 1);
    }
    void CloseProposal() override {
        if (MANInterfaceManager::IsCreated()) MANInterfaceManager::GetInstancePtr()->HideWindow(kWindow);
    }
    // The counterpart's phrase in "frase_zr"; an acceptance sounds.
    void ShowAnswer(int phraseTextId, int /*reaction*/, bool accepted) override {
        if (MANInterfaceManager::IsCreated())
            if (uInterface::Window3D* window = MANInterfaceManager::GetInstancePtr()->GetWindow(kWindow))
                if (auto* phrase = dynamic_cast<uInterface::Text3D*>(window->FindComponent("frase_zr")))
                    phrase->SetTextId(phraseTextId);
        if (accepted) CampaignServices::Sound().Play2DSound(kAnswerSound, 1.0f);
    }
    bool IsNegotiationWindowActive() const override {
        if (!MANInterfaceManager::IsCreated()) return false;
        const std::string& active = MANInterfaceManager::GetInstancePtr()->GetActiveWindow();
        for (const char* name : kNegotiationWindows)
            if (active == name) return true;
        return false;
    }

private:
    static constexpr const char* kWindow = "diplomacia";
    static constexpr int kAnswerSound = 210;
    static constexpr const char* kNegotiationWindows[] = {
        "diplomacia",     "raw_dialog",    "raw_dialog_o",  "tech_dialog",  "tech_dialog_o",
        "oil_dialog",     "oil_dialog_o",  "loan_dialog",   "loan_dialog_o", "credit_dialog",
        "credit_dialog_o", "grant_dialog", "grant_dialog_o", "money_dialog", "money_dialog_o"};
};

void InstallCampaignSession() {
    static CShellCampaignSession session;
    static CCampaignWindowsBridge windows;
    // The debug keys' polls go to the network control of the running network game.
    static CNetDebugPolls polls;
    InstallCampaignGlobeServices();
    InstallCampaignModelHost();
    InstallCampaignInterfaceServices();
    CampaignServices::SetSession(&session);
    CampaignServices::SetWindows(&windows);
    CMANSettings::SetPolls(&polls);
    InstallGlobeInput();
}

}  // namespace

void InstallCampaignServices() {
    static CShellCampaignSound sound;
    static CShellCampaignDiplomacy diplomacy;
    InstallCampaignSession();
    InstallCampaignAIServices();
    InstallCampaignReportServices();
    CampaignServices::SetSound(&sound);
    CampaignServices::SetDiplomacy(&diplomacy);
}
