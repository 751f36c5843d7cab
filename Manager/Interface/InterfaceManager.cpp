#include "Manager/Interface/InterfaceManager.h"

#include <utility>

#include "Comun/Texto.h"
#include "Manager/CampaignServices.h"
#include "Manager/Negotiation.h"
#include "Manager/Turn.h"
#include "Config/Config.h"
#include "Interface3D/UIObjectManager.h"
#include "Interface3D/WindowSkin.h"

namespace {
MANInterfaceManager* g_interface = nullptr;

constexpr const char* kVideoWindow = "MilestoneVideo";
constexpr const char* kStatisticsWindow = "StatisticsWindow";
constexpr const char* kQuestionWindow = "ok_cancel";
constexpr const char* kDiplomacyWindow = "diplomacia";

// Closing the diplomacy window answers a proposal shown in it with a refusal.
void RejectShownProposal() {
    if (CMANTreatyNegotiation::IsCreated()) CMANTreatyNegotiation::GetInstance().Reject();
}

std::string TextOf(int id) {
    const char* text = CTexto::GetInstancePtr()->GetText(id);
    return text ? text : "";
}
}  // namespace

MANInterfaceManager* MANInterfaceManager::GetInstancePtr() {
    if (!g_interface) g_interface = new MANInterfaceManager();
    return g_interface;
}

bool MANInterfaceManager::IsCreated() { return g_interface != nullptr; }

// The windows' shared skin and the interface quad go with the campaign interface; the next one
// loads them again.
MANInterfaceManager::~MANInterfaceManager() {
    uInterface::CWindowSkin::Release();
    uInterface::CUIObjectManager::Release();
}

void MANInterfaceManager::ReleaseInstance() {
    delete g_interface;
    g_interface = nullptr;
}

bool MANInterfaceManager::IsGameOver() {
    if (!CMANTurn::IsCreated()) return false;
    const int phase = CMANTurn::GetInstance()->GetPhase();
    return phase == CMANTurn::kPhaseTimeLimit || phase == CMANTurn::kPhaseDecided;
}

void MANInterfaceManager::CloseWindow(const std::string& name) {
    const auto it = m_windows.find(name);
    if (it != m_windows.end()) it->second.visible = false;
    if (m_active == name) m_active.clear();
    if (name == m_questionWindow) {
        m_questionWindow.clear();
        m_accept = nullptr;
        m_cancel = nullptr;
    }
}

void MANInterfaceManager::CloseCurrentWindow(int /*how*/) {
    ++m_closes;
    if (m_active.empty()) return;
    const std::string window = m_active;
    const bool over = IsGameOver();
    if (over && window == kQuestionWindow) {
        // Closing the question without an answer goes on playing, with no campaign to load after.
        CloseWindow(window);
        C_Config::GetInstancePtr()->savedGameName.clear();
        CMANTurn::GetInstance()->OnContinueAfterGameOver(nullptr);
        return;
    }
    if (over && window == kStatisticsWindow) {
        CloseWindow(window);
        OnFinalStatisticsClosed();
        return;
    }
    if (over && window == kVideoWindow && !CampaignServices::Turn().HasPendingNews()) {
        CloseWindow(window);
        ShowFinalStatistics();
        return;
    }
    CloseWindow(window);
    if (window == kDiplomacyWindow) RejectShownProposal();
}

void MANInterfaceManager::HideWindow(const std::string& name) {
    if (name.empty()) return;
    CloseWindow(name);
}

void MANInterfaceManager::PressCloseButton(const std::string& name) {
    if (name == kVideoWindow)
        OnMilestoneVideoClosed();
    else if (name == kStatisticsWindow)
        OnFinalStatisticsClosed();
    HideWindow(name);
    if (name == kDiplomacyWindow) RejectShownProposal();
}

void MANInterfaceManager::ShowOkCancelWindow(const std::string& text, const std::string& window,
                                             std::function<void()> accept, std::function<void()> cancel) {
    if (window.empty()) return;
    SetComponentText(window, "Texto1", text);
    m_questionWindow = window;
    m_accept = std::move(accept);
    m_cancel = std::move(cancel);
    VisualizeWindow(window, 1);
}

bool MANInterfaceManager::AnswerOkCancel(bool accept) {
    if (!IsQuestionPending()) return false;
    std::function<void()> answer = accept ? std::move(m_accept) : std::move(m_cancel);
    // The window goes first: an answer may open the next one.
    CloseWindow(m_questionWindow);
    if (answer) answer();
    return true;
}

void MANInterfaceManager::AskExitToMenu(int textId) {
    C_Config::GetInstancePtr()->savedGameName.clear();
    ShowOkCancelWindow(TextOf(textId), kQuestionWindow, [] { CampaignServices::Turn().RequestExit(); }, [] {});
}

void MANInterfaceManager::ShowFinalStatistics() {
    if (m_active == kStatisticsWindow) return;
    VisualizeWindow(kStatisticsWindow, 1);
    CampaignServices::Turn().Play2DSound(kStatisticsSound, 1.0f);
}

void MANInterfaceManager::OnMilestoneVideoClosed() {
    if (!IsGameOver() || CampaignServices::Turn().HasPendingNews()) return;
    if (HasActiveWindow()) CloseCurrentWindow(0);
    ShowFinalStatistics();
}

void MANInterfaceManager::OnFinalStatisticsClosed() {
    if (!CMANTurn::IsCreated()) return;
    ICampaignTurnServices& turn = CampaignServices::Turn();
    switch (CMANTurn::GetInstance()->GetPhase()) {
        case CMANTurn::kPhaseDecided:
            // A network server stays up for the other players.
            if (!(turn.IsNetworkGame() && turn.IsNetworkServer())) turn.RequestExit();
            break;
        case CMANTurn::kPhaseTimeLimit:
            ShowOkCancelWindow(
                TextOf(kContinueQuestionText), kQuestionWindow,
                [] {
                    if (CMANTurn::IsCreated()) CMANTurn::GetInstance()->OnContinueAfterGameOver(kQuestionWindow);
                },
                [] {
                    if (CMANTurn::IsCreated()) CMANTurn::GetInstance()->OnLeaveAfterGameOver(kQuestionWindow);
                });
            break;
        default:
            break;
    }
}

bool MANInterfaceManager::VisualizeWindow(const std::string& name, int mode) {
    if (name.empty()) return false;
    m_windows[name].visible = true;
    if (mode == 1) m_active = name;
    return true;
}

bool MANInterfaceManager::IsWindowVisible(const std::string& name) const {
    const auto it = m_windows.find(name);
    return it != m_windows.end() && it->second.visible;
}

void MANInterfaceManager::SetElementArmy(const std::string& window, const std::string& element, int armyId) {
    m_windows[window].armies[element] = armyId;
}

int MANInterfaceManager::GetElementArmy(const std::string& window, const std::string& element) const {
    const auto w = m_windows.find(window);
    if (w == m_windows.end()) return -1;
    const auto e = w->second.armies.find(element);
    return e == w->second.armies.end() ? -1 : e->second;
}

void MANInterfaceManager::SetComponentText(const std::string& window, const std::string& component, const std::string& text) {
    m_windows[window].texts[component] = text;
}

std::string MANInterfaceManager::GetComponentText(const std::string& window, const std::string& component) const {
    const auto w = m_windows.find(window);
    if (w == m_windows.end()) return {};
    const auto c = w->second.texts.find(component);
    return c == w->second.texts.end() ? std::string() : c->second;
}
