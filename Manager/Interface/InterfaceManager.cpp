/*
 * Keeps the campaign's windows in a registry that owns them, loads them by name when first asked
 * for, and moves them between shown, stacked and closed. Showing goes through VisualizeWindow,
 * which refreshes and opens a window and hands over to ActivateWindow; closing goes through
 * HideWindow or CloseCurrentWindow, which do the work special to a window's name and end in
 * CloseAndPop, where the last stacked window comes back. After the game is over, the same closing
 * paths lead from the milestone video to the final statistics and on to the continue question or
 * the exit. m_active, m_windowStack, m_captured and m_keyboardFocus are plain pointers that own
 * nothing, so they must be cleared before the window they point into is destroyed. Init must run
 * after the instance is created, since the constructor builds none of the pools, bars or windows.
 */
#include "Manager/Interface/InterfaceManager.h"
#include "Manager/Interface/MinistryWindows.h"
#include "Manager/Interface/SpyActionsPanel.h"
#include "Manager/Interface/IconLists.h"
#include "Manager/Interface/ScienceWindow.h"

#include <cstring>
#include <utility>

#include "Comun/Texto.h"
#include "Config/Config.h"
#include "Interface3D/ArrowControl3D.h"
#include "Interface3D/Text3D.h"
#include "Interface3D/UIObjectManager.h"
#include "Interface3D/Variable.h"
#include "Interface3D/VideoItem.h"
#include "Interface3D/Window3D.h"
#include "Interface3D/WindowSkin.h"
#include "Manager/CampaignServices.h"
#include "Manager/Interface/DetailWindows.h"
#include "Manager/Interface/ArmyDetailsList.h"
#include "Manager/Interface/ArmyUnitList.h"
#include "Manager/Interface/GlobeArmyMarkers.h"
#include "Manager/Interface/InterfaceServices.h"
#include "Manager/Interface/NewsQueue.h"
#include "Manager/Interface/StatisticsWindow.h"
#include "Manager/Interface/TerritoryDetailsWindow.h"
#include "Manager/Interface/ToolTipManager.h"
#include "Manager/Interface/TurnPassButton.h"
#include "Manager/Interface/UnitsBar.h"
#include "Manager/MANArmyManager.h"
#include "Manager/Interface/UnitsViewerSeams.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/Interface/TreatyOffers.h"
#include "Manager/Negotiation.h"
#include "Manager/Turn.h"
#include "Services/Log.h"

namespace {
// Null until the first GetInstancePtr and again after ReleaseInstance.
MANInterfaceManager* g_interface = nullptr;

// These names are compared exactly, case included, with the windows' own names; a window renamed
// in its data would silently lose its special handling here.
constexpr const char* kVideoWindow = "MilestoneVideo";
constexpr const char* kStatisticsWindow = "StatisticsWindow";
constexpr const char* kQuestionWindow = "ok_cancel";
constexpr const char* kDiplomacyWindow = "diplomacia";
constexpr const char* kScreenModel = "MAN\\Models\\Interface\\Screen Interface\\InterfazMNG.E3D";
constexpr const char* kScreenTextures = "MAN\\Textures\\Interface\\Screen Interface\\";

// A missing text becomes an empty string, because building a std::string from a null pointer is
// undefined.
std::string TextOf(int id) {
    const char* text = CTexto::GetInstancePtr()->GetText(id);
    return text ? text : "";
}

IMANInterfaceServices& Services() { return MANInterfaceServices::Get(); }

void PlayInterfaceSound(int sound) { CampaignServices::Turn().Play2DSound(sound, 1.0f); }

// Stops the video of a window's "Video" element, when it has one.
void StopWindowVideo(uInterface::Window3D* window) {
    // The cast also covers a null lookup result, so a window without the element, or with another
    // kind of element under that name, is left alone.
    if (!window) return;
    if (auto* video = dynamic_cast<uInterface::VideoItem*>(window->FindComponent("Video"))) video->Stop();
}

bool NameIs(const uInterface::Component* component, const char* name) {
    return component && std::strcmp(component->GetName(), name) == 0;
}

// The text widget of a window element (Text3D and what derives from it); null otherwise.
uInterface::Text3D* TextElement(uInterface::Window3D* window, const char* name) {
    // A missing window, a missing element and an element of another type all give the same null,
    // so callers need one test only.
    return window ? dynamic_cast<uInterface::Text3D*>(window->FindComponent(name)) : nullptr;
}
}  // namespace

// Creates the instance on demand and so never returns null, but does not call Init. Code that must
// not bring the interface into being asks IsCreated first.
MANInterfaceManager* MANInterfaceManager::GetInstancePtr() {
    if (!g_interface) g_interface = new MANInterfaceManager();
    return g_interface;
}

bool MANInterfaceManager::IsCreated() { return g_interface != nullptr; }

// The pointer is cleared only after the destructor has run, so code reached during the teardown
// that asks for the instance gets this object and does not create a second one.
void MANInterfaceManager::ReleaseInstance() {
    delete g_interface;
    g_interface = nullptr;
}

MANInterfaceManager::MANInterfaceManager() = default;

// The overlays, the pools and the windows go first; the windows' shared skin and the interface
// quad go with the campaign interface, and the next one loads them again.
MANInterfaceManager::~MANInterfaceManager() {
    // The territory window's territory and the pending subjects point into this campaign.
    ResetDetailWindowsState();
    ministry::Reset();
    m_spyActions.reset();
    m_unitsBar.reset();
    m_buildingsBar.reset();
    ReleaseCardPools();
    // Its quads are clones of the toolkit's master quad, released below.
    m_toolTips.reset();
    // Cleared before the registry, because these point into windows that the registry is about to
    // destroy.
    m_keyboardFocus = nullptr;
    m_captured = nullptr;
    m_captureFunctor = nullptr;
    m_active = nullptr;
    m_windowStack.clear();
    // The negotiation's window, video and offer lists go with the windows.
    if (CMANTreatyNegotiation::IsCreated()) CMANTreatyNegotiation::GetInstance().ReleaseWindow();
    m_registry.clear();
    if (m_screenInterface.IsInitialised()) m_screenInterface.Release();
    // Emptied after the windows and the screen interface, so the functors kept here outlive the
    // components destroyed above.
    m_functorStore.clear();
    uInterface::CWindowSkin::Release();
    uInterface::CUIObjectManager::Release();
    // After the windows: the army window's unit list releases the model on its way out.
    RemoveUnitsViewerSeams();
}

// Resets the state of a previous campaign, then builds from the bottom up: card pools, bars,
// tool-tips, window variables and last the windows that are loaded at once.
void MANInterfaceManager::Init() {
    ++m_inits;
    m_battleRequest = false;
    m_doubleClickStamp = 0;
    m_captured = nullptr;
    m_captureFunctor = nullptr;
    m_currentTechCard = nullptr;
    // Four bytes are three spaces and the terminating zero, so each caption is a valid blank
    // string from the start.
    std::memcpy(m_blankCaption, "   ", 4);
    std::memcpy(m_alertCaption, "   ", 4);
    CreateCardPools();
    CreateBars();
    CreateSpyActionsPanel();
    // The detail windows and the army window show the turning model.
    InstallUnitsViewerSeams();
    // Only the campaign's interface mode has the campaign tool-tips.
    if (C_Config::GetInstancePtr()->INTERFACE_MODE == 0) CreateToolTipManager();
    // Comes before the first window is loaded below; ReloadActiveWindow keeps the same order.
    RegisterWindowVariables();
    if (Services().IsInterfaceEnabled()) {
        // Called only for its effect: the diplomacy window is in the registry before the
        // negotiation's Init runs.
        GetWindow(kDiplomacyWindow);
        CMANTreatyNegotiation::GetInstance().Init();
        // A confirmed dialog refreshes the whole status, not only the trees.
        CMANTreatyOffers::SetStatusUpdater([](Window3D* window, bool enableButtons) {
            // Captures nothing and asks for the negotiation on each call, so the stored updater
            // holds no pointer to an old instance.
            CMANTreatyNegotiation::GetInstance().UpdateStatus(window, enableButtons);
        });
        // A second Init keeps the screen interface that is already loaded.
        if (!m_screenInterface.IsInitialised()) m_screenInterface.Init(kScreenModel, kScreenTextures);
        // Applies a picture that SetFilterButtonPicture may have stored while there was no screen
        // interface to receive it.
        m_screenInterface.SetInfoFilterIcon(m_filterButtonPicture);
    }
    m_startTime = Services().GetCampaignClockMs();
}

void MANInterfaceManager::CreateToolTipManager() {
    if (!m_toolTips) m_toolTips = std::make_unique<CToolTipManager>();
}

// False before the screen interface is initialised, with the lines left untouched.
bool MANInterfaceManager::GetTurnPassToolTip(std::vector<std::string>& lines) {
    return m_screenInterface.IsInitialised() && m_screenInterface.GetTurnPassButton().GetToolTipText(lines);
}

// Covers two endings with different outcomes: after the time limit the player may go on, while a
// decided game leads to the exit (see OnFinalStatisticsClosed). Without a turn object the game
// does not count as over.
bool MANInterfaceManager::IsGameOver() {
    if (!CMANTurn::IsCreated()) return false;
    const int phase = CMANTurn::GetInstance()->GetPhase();
    return phase == CMANTurn::kPhaseTimeLimit || phase == CMANTurn::kPhaseDecided;
}

// ---------------------------------------------------------------------------------------------
// The registry

MANInterfaceManager::Window3D* MANInterfaceManager::FindWindow(const std::string& name) const {
    // Only looks, never loads; if two windows had the same name, the one registered first would be
    // found.
    for (const auto& window : m_registry)
        if (name == window->GetName()) return window.get();
    return nullptr;
}

// Searches again after loading, because the registry is the only proof that the load worked; a
// window that could not be loaded gives null.
MANInterfaceManager::Window3D* MANInterfaceManager::GetWindow(const std::string& name) {
    if (Window3D* window = FindWindow(name)) return window;
    if (name.empty()) return nullptr;
    LoadWindow(name);
    return FindWindow(name);
}

// Takes ownership. The returned pointer stays valid while the registry grows, since only the
// owning pointers move, not the windows; it ends with DestroyWindowByName or the manager.
MANInterfaceManager::Window3D* MANInterfaceManager::AdoptWindow(std::unique_ptr<Window3D> window) {
    if (!window) return nullptr;
    m_registry.push_back(std::move(window));
    return m_registry.back().get();
}

// Goes by visibility in registry order and not by m_active, so the two may name different windows.
// FrameStep uses it to test the depth of the first visible one.
MANInterfaceManager::Window3D* MANInterfaceManager::FindActiveWindow() const {
    for (const auto& window : m_registry)
        if (window->IsVisible()) return window.get();
    return nullptr;
}

void MANInterfaceManager::DestroyWindowByName(const std::string& name) {
    for (auto it = m_registry.begin(); it != m_registry.end(); ++it) {
        if (name != (*it)->GetName()) continue;
        // The negotiation drops its own reference while the window still exists.
        if (name == kDiplomacyWindow && CMANTreatyNegotiation::IsCreated()) CMANTreatyNegotiation::GetInstance().ForgetWindow();
        // Has to precede the erase: it climbs the parent links of the captured and focused
        // widgets, which are freed with the window.
        ForgetComponent(it->get());
        std::erase(m_windowStack, it->get());
        if (m_building == it->get()) m_building = nullptr;
        // The erase invalidates the iterator, so the loop must end right here.
        m_registry.erase(it);
        break;
    }
    // No window is active after this call; the caller has to show or activate the next one.
    m_active = nullptr;
}

// Notify runs inside a loop over the registry, so a window's reaction must not add or destroy
// windows.
void MANInterfaceManager::BroadcastToVisibleWindows(int a, int b) {
    for (const auto& window : m_registry)
        if (window->IsVisible()) window->Notify(a, b);
}

std::string MANInterfaceManager::GetActiveWindow() const { return m_active ? m_active->GetName() : std::string(); }

// Unlike GetWindow, asking about an unknown name loads nothing and gives false.
bool MANInterfaceManager::IsWindowVisible(const std::string& name) const {
    // A window on its way out counts as gone.
    const Window3D* window = FindWindow(name);
    return window && window->IsVisible() && window->GetState() != uInterface::WINDOW_STATE_CLOSING &&
           window->GetState() != uInterface::WINDOW_STATE_CLOSED;
}

// Drops each pointer that leads to the component or to anything inside it. With a button captured
// two levels below a window, forgetting the window climbs button, container, window, finds the
// match and releases the capture as well.
void MANInterfaceManager::ForgetComponent(Component* component) {
    if (!component) return;
    auto inside = [component](Component* c) {
        for (; c; c = c->GetParent())
            if (c == component) return true;
        return false;
    };
    if (inside(m_captured)) {
        m_captured = nullptr;
        m_captureFunctor = nullptr;
    }
    if (inside(m_keyboardFocus)) m_keyboardFocus = nullptr;
    if (inside(m_active)) m_active = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Showing, activating, hiding, closing

bool MANInterfaceManager::VisualizeWindow(const std::string& name, bool pushCurrent) {
    // Loads the window if needed. For the window that is already active, the content is refreshed
    // and redrawn but Open is skipped and ActivateWindow returns at once, so a repeated request
    // does not restart the opening.
    Window3D* window = GetWindow(name);
    if (window) {
        ZR_LOG(LOG_LEVEL_NORMAL, "MANInterfaceManager::VisualizeWindow", "window \"%s\" shown", name.c_str());
        // A tip about the globe must not stay over the window that opens above it.
        if (m_toolTips) {
            m_toolTips->Hide();
            m_toolTips->Reset();
        }
        // Argument 0 stands for a fresh showing; CloseAndPop passes 1 when a window comes back
        // from the stack.
        RefreshWindow(window, 0);
        window->Invalidate();
        if (!(m_active && name == m_active->GetName())) window->Open();
        ActivateWindow(name, pushCurrent);
    } else if (!name.empty()) {
        ZR_LOG(LOG_LEVEL_NORMAL, "MANInterfaceManager::VisualizeWindow", "no window \"%s\"", name.c_str());
    }
    PlayInterfaceSound(kWindowShownSound);
    return window != nullptr;
}

// pushCurrent decides what closing the new window leads to. If "Warning" is activated over
// "Economy" with true, Economy goes on the stack and CloseAndPop reopens it; with false, Economy
// is hidden, is not stacked, and does not come back by itself.
void MANInterfaceManager::ActivateWindow(const std::string& name, bool pushCurrent) {
    // The requested window is looked up first: a missing one leaves the current window as it is.
    Window3D* window = FindWindow(name);
    if (!window) return;
    if (m_active) {
        // Without this return the active window could be stacked beneath itself, and closing it
        // would bring it straight back.
        if (name == m_active->GetName()) return;
        if (pushCurrent) {
            m_active->PushBack();
            m_windowStack.push_back(m_active);
        } else {
            m_active->Hide();
        }
        m_active->Deactivate();
        m_active->UpdatePlacement();
    }
    m_active = window;
    window->StartOpen();
    window->Activate();
    window->UpdatePlacement();
}

// Switches by pointer and leaves the window stack alone; null simply leaves no window active.
void MANInterfaceManager::SetActiveWindow(Window3D* window) {
    // The active window made active again stays on show (hiding it would leave an invisible
    // active window that lets the clicks through to the globe).
    if (m_active && m_active != window) {
        m_active->Hide();
        m_active->Deactivate();
        m_active->UpdatePlacement();
    }
    m_active = window;
    if (!window) return;
    window->StartOpen();
    window->Activate();
    window->UpdatePlacement();
}

// Null means that there is nothing left to close and only the step back to the stacked window is
// wanted, as after the game-over question.
void MANInterfaceManager::CloseAndPop(Window3D* window) {
    if (window) {
        ZR_LOG(LOG_LEVEL_NORMAL, "MANInterfaceManager::CloseAndPop", "window \"%s\" closed", window->GetName());
        window->Close();
        window->OnHidden();
        // Done before the pop, so the window just closed cannot be taken from the stack as the
        // next one.
        std::erase(m_windowStack, window);
    }
    if (!m_windowStack.empty()) {
        Window3D* top = m_windowStack.back();
        // Off the stack before it is reopened: a window is either active or waiting, and a later
        // push would otherwise enter it twice.
        m_windowStack.pop_back();
        m_active = top;
        top->Open();
        // Taken back as the active window: its input and placement come back with it, as when it
        // was first shown (a dialog closed over the negotiation left it deaf to the mouse).
        top->Activate();
        top->UpdatePlacement();
        RefreshWindow(top, 1);
    } else {
        m_active = nullptr;
    }
}

// Accepts the window itself or anything inside it, so a close button can pass itself.
void MANInterfaceManager::HideWindow(Component* component) {
    if (!component) return;
    // A network vote to pause holds the windows as they are.
    if (Services().IsNetworkGame() && Services().IsPausePollOpen()) return;
    // The button goes away with its window before it sees another event, so its pressed look is
    // lifted here.
    if (component->IsPressed()) component->SetPressed(false);
    Window3D* window = dynamic_cast<Window3D*>(component);
    // Climbs the parents to the nearest enclosing window; a component outside any window closes
    // nothing.
    for (Component* c = component; !window && c; c = c->GetParent()) window = dynamic_cast<Window3D*>(c);
    if (!window) return;
    if (NameIs(window, kDiplomacyWindow)) {
        StopWindowVideo(window);
        if (!Services().IsNetworkGame() && CMANTreatyNegotiation::IsCreated())
            CMANTreatyNegotiation::GetInstance().Reject();
    } else if (NameIs(window, kVideoWindow)) {
        StopWindowVideo(window);
        // The queue hears of the closing before OnMilestoneVideoClosed asks whether news is still
        // pending.
        CMANNewsQueue::GetInstance()->OnWindowClosed();
        // The video's end may open the statistics: the video goes first so that they stay.
        CloseAndPop(window);
        // The video is no longer active by now, so the CloseAndPop inside this call is skipped and
        // the window is not closed twice.
        OnMilestoneVideoClosed();
        return;
    }
    CloseAndPop(window);
}

void MANInterfaceManager::HideWindow(const std::string& name) {
    if (Window3D* window = FindWindow(name)) HideWindow(static_cast<Component*>(window));
}

void MANInterfaceManager::CloseCurrentWindow(bool fromNetwork) {
    ++m_closes;
    Window3D* window = m_active;
    if (!window) return;
    // The phase and the name are read once, before the steps below can change the turn or the
    // active window.
    const bool over = IsGameOver();
    const std::string name = window->GetName();
    if (over && name == kQuestionWindow) {
        // Closing the question without an answer goes on playing, with no campaign to load after.
        window->Close();
        window->OnHidden();
        C_Config::GetInstancePtr()->savedGameName.clear();
        // The question was closed just above, so only the return to a stacked window remains.
        CloseAndPop(nullptr);
        // Passes null because the question is already gone; the dialog's own answer passes the
        // window's name.
        CMANTurn::GetInstance()->OnContinueAfterGameOver(nullptr);
        return;
    }
    // Set by the branches that have closed the window themselves. After the time limit, for
    // example, closing the statistics opens the continue question as the active window; a second
    // CloseAndPop at the end would, with an empty stack, set m_active to null while the question
    // is on screen.
    bool closedHere = false;
    if (over && name == kStatisticsWindow) {
        // Closed before the follow-up runs, so that the question it may open becomes the active
        // window and stays so.
        CloseAndPop(window);
        closedHere = true;
        OnFinalStatisticsClosed();
    }
    if (name == kVideoWindow) {
        StopWindowVideo(window);
        CMANNewsQueue::GetInstance()->OnWindowClosed();
        // While news is pending the final statistics wait, and the video is closed by the common
        // path at the end.
        if (over && !CampaignServices::Turn().HasPendingNews()) {
            CloseAndPop(window);
            closedHere = true;
            ShowFinalStatistics();
        }
    }
    if (name == kDiplomacyWindow) {
        // The network game tells the other side through its own negotiation messages.
        (void)fromNetwork;
        if (HasArmyMarkers()) GetArmyMarkers().RecolourPathMarkers();
    }
    if (closedHere) return;
    if (name == kDiplomacyWindow && CMANTreatyNegotiation::IsCreated()) {
        CMANTreatyNegotiation::GetInstance().Reject();
        CMANTreatyNegotiation::GetInstance().ResetOffers(true);
    }
    CloseAndPop(window);
}

// Chooses the refresh by window name; a name without a branch is shown as it stands. The argument
// matters only to the two territory windows, which receive it as a flag.
void MANInterfaceManager::RefreshWindow(Window3D* window, int argument) {
    if (!window) {
        ZR_LOG(LOG_LEVEL_NORMAL, "MANInterfaceManager::VisualizeWindow", "Se va a actualizar una ventana nula!!");
        return;
    }
    const std::string name = window->GetName();
    if (name == "Economy") {
        CMANFaction* faction =
            CMANFactionManager::IsCreated() ? CMANFactionManager::GetInstancePtr()->GetPlayerFaction() : nullptr;
        // Without a player faction the control shows 0 and does not keep an old rate.
        if (auto* control = dynamic_cast<uInterface::ArrowControl3D*>(window->FindComponent("EconomyAc")))
            control->SetPercentValue(faction ? faction->GetAverageTaxRate() : 0.0f);
        if (Component* list = window->FindComponent("lista_raws_grande")) list->Invalidate();
    } else if (name == "Science") {
        FillScienceWindow(window);
    } else if (name == kDiplomacyWindow) {
        if (CMANTreatyNegotiation::IsCreated()) CMANTreatyNegotiation::GetInstance().UpdateStatus(window, true);
    } else if (name == kStatisticsWindow) {
        CMANStatisticsWindow::Show();
    } else if (name == "WarMinistry") {
        CMANWarMinistryWindow::Show(window);
    } else if (name == "InternalAffairsMinistry") {
        CMANInternalAffairsWindow::Show(window);
    } else if (name == "ExternalAffairsMinistry") {
        CMANExternalAffairsWindow::Show(window);
    } else if (name == "TerritoryDetails" || name == "SpyTerritoryDetails") {
        CMANTerritoryDetailsWindow::Show(window, argument != 0);
    }
}

void MANInterfaceManager::FillScienceWindow(Window3D* window) {
    if (!window) return;
    CMANFaction* faction =
        CMANFactionManager::IsCreated() ? CMANFactionManager::GetInstancePtr()->GetPlayerFaction() : nullptr;
    window->SetDepth(window->GetDepth() + 0.5f);
    if (auto* control = dynamic_cast<uInterface::ArrowControl3D*>(window->FindComponent("science_cf")))
        control->SetPercentValue(faction ? faction->GetResearchLevelRate() : 0.0f);
    // The tree is filled only for an existing faction; the caption below is bound in either case.
    if (faction) sciencewindow::Fill(window, *faction);
    // No technology is under the pointer while the window opens: its name line starts blank,
    // not with the variable's own first character.
    if (auto* caption = dynamic_cast<uInterface::Variable<char>*>(window->FindComponent("tec_seleccionada")))
        caption->Bind(m_blankCaption);
}

// With overCurrent the present window is stacked and returns when the alert closes; without it,
// the alert replaces it.
void MANInterfaceManager::ShowAlertWindow(const std::string& text, bool overCurrent) {
    Window3D* window = GetWindow("Warning");
    uInterface::Text3D* box = TextElement(window, "textbox");
    // Leaves before anything is shown, so the current window stays as it is when the alert has no
    // place for its text.
    if (!window || !box) {
        ZR_LOG(LOG_LEVEL_NORMAL, "MANInterfaceManager::ShowAlertWindow", "Ventana de alerta de noticia: %s no encontrada",
               text.c_str());
        return;
    }
    // Literal text is set after the id becomes -1; ShowEndWindow does the opposite and gives only
    // an id.
    box->SetTextId(-1);
    box->SetText(text.c_str());
    box->UpdateText();
    VisualizeWindow("Warning", overCurrent);
}

void MANInterfaceManager::ShowAlertWindow(int textId) {
    // The id is recorded even if the window cannot be shown.
    m_alerts.push_back(textId);
    ShowAlertWindow(TextOf(textId));
}

void MANInterfaceManager::ShowCommonNewWindow(const std::string& text) {
    Window3D* window = GetWindow("CommonNew");
    uInterface::Text3D* box = TextElement(window, "textbox");
    if (!window || !box) {
        ZR_LOG(LOG_LEVEL_NORMAL, "MANInterfaceManager::ShowCommonNewWindow",
               "Ventana de alerta de noticia: %s no encontrada", text.c_str());
        return;
    }
    box->SetTextId(-1);
    box->SetText(text.c_str());
    box->UpdateText();
    // Never stacks the current window, in contrast to an alert shown with overCurrent.
    VisualizeWindow("CommonNew", false);
}

void MANInterfaceManager::ShowOkCancelWindow(const std::string& text, const std::string& windowName,
                                             TVoidFunctor* accept, TVoidFunctor* cancel) {
    // The method owns both functors from the moment it is called: it deletes them when the window
    // is missing, deletes a single one when its button is missing, and otherwise hands them to the
    // buttons. Callers must not use or delete them afterwards.
    Window3D* window = GetWindow(windowName);
    if (!window) {
        delete accept;
        delete cancel;
        ZR_LOG(LOG_LEVEL_NORMAL, "MANInterfaceManager::ShowOkCancelWindow", "no window \"%s\"", windowName.c_str());
        return;
    }
    // The same window object serves one question after another, so the state of the last one is
    // reset first.
    window->ResetState();
    auto bind = [&](const char* element, TVoidFunctor* answer) {
        Component* button = window->FindComponent(element);
        if (!button) {
            delete answer;
            return;
        }
        // The press only sounds; the answer sits on the release, which is the slot AnswerOkCancel
        // looks up.
        button->SetEventFunctor(UI_EVENT_LEFT_DOWN, MakeFunctor(&m_functions, &CMANInterfaceFunctions::PlayClickSound));
        button->SetEventFunctor(UI_EVENT_LEFT_UP, answer);
    };
    bind("accept", accept);
    bind("cancelar", cancel);
    if (uInterface::Text3D* label = TextElement(window, "Texto1")) {
        label->SetTextId(-1);
        label->SetText(text.c_str());
    }
    // Also records the text by name, so GetComponentText can return it when the window has no such
    // label.
    SetComponentText(windowName, "Texto1", text);
    VisualizeWindow(windowName, false);
}

void MANInterfaceManager::ShowOkCancelWindow(const std::string& text, const std::string& window,
                                             std::function<void()> accept, std::function<void()> cancel) {
    // Each answer first closes the question (an answer may open the next window).
    auto answer = [this](std::function<void()> call) {
        // The functor lives in the button's slot and holds this manager, so the window must not
        // outlive the manager.
        return new TLambdaVoidFunctor([this, call = std::move(call)](uInterface::Component* button) {
            HideWindow(button);
            // An empty std::function throws when called, so an omitted answer just closes the
            // window.
            if (call) call();
        });
    };
    ShowOkCancelWindow(text, window, answer(std::move(accept)), answer(std::move(cancel)));
}

// A question that is loaded but hidden or stacked does not count, and asking never loads the
// window.
bool MANInterfaceManager::IsQuestionPending() const {
    const Window3D* window = FindWindow(kQuestionWindow);
    return window && window == m_active;
}

// Runs the functor a click would run, so both ways of answering have the same effect. Returns
// false when no question is active or the button has no answer bound.
bool MANInterfaceManager::AnswerOkCancel(bool accept) {
    if (!IsQuestionPending()) return false;
    Component* button = m_active->FindComponent(accept ? "accept" : "cancelar");
    TVoidFunctor* answer = button ? button->GetEventFunctor(UI_EVENT_LEFT_UP) : nullptr;
    if (!answer) return false;
    (*answer)(button);
    return true;
}

void MANInterfaceManager::AskExitToMenu(int textId) {
    C_Config::GetInstancePtr()->savedGameName.clear();
    // The empty second answer is enough for "no", since the wrapper closes the question before it
    // calls either one.
    ShowOkCancelWindow(TextOf(textId), kQuestionWindow, [] { CampaignServices::Turn().RequestExit(); }, [] {});
}

void MANInterfaceManager::ShowEndWindow(int kind) {
    Window3D* window = GetWindow("end");
    if (!window) return;
    if (auto* text = TextElement(window, "Texto")) {
        // Kinds 0, 1 and 2 choose texts 10802, 10803 and 10801; another kind leaves the element's
        // text unchanged.
        if (kind == 0) text->SetTextId(10802);
        if (kind == 1) text->SetTextId(10803);
        if (kind == 2) text->SetTextId(10801);
    }
    VisualizeWindow("end", false);
}

void MANInterfaceManager::ShowHelpWindow(Component* component) {
    // The component serves only to lift its pressed state, so null is accepted.
    if (component && component->IsPressed()) component->SetPressed(false);
    VisualizeWindow("Ayuda", false);
}

void MANInterfaceManager::ReloadActiveWindow() {
    if (!m_active) return;
    DropCapture();
    RegisterWindowVariables();
    // Copied, because the window that holds the name is destroyed on the next line.
    const std::string name = m_active->GetName();
    DestroyWindowByName(name);
    LoadWindow(name);
    // The destruction left no active window, so this opens the new copy in full and does not treat
    // it as already shown.
    VisualizeWindow(name, false);
}

void MANInterfaceManager::PressCloseButton(const std::string& name) {
    Window3D* window = FindWindow(name);
    if (!window) return;
    if (name == kStatisticsWindow) {
        // Hiding the statistics does not run their end-of-game step, so it is called here; for the
        // video, HideWindow does that itself.
        HideWindow(static_cast<Component*>(window));
        OnFinalStatisticsClosed();
        return;
    }
    // These handlers work on the window, so they run before it is hidden.
    if (name == "Economy") m_functions.OnEconomyWindowEvent(window);
    if (name == kDiplomacyWindow) m_functions.OnDiplomacyWindowEvent(window);
    // The video window's own close runs its handler as it hides.
    HideWindow(static_cast<Component*>(window));
}

void MANInterfaceManager::ShowFinalStatistics() {
    // Two closing paths may ask for the statistics; the second request neither reopens them nor
    // repeats the sound.
    if (m_active && NameIs(m_active, kStatisticsWindow)) return;
    VisualizeWindow(kStatisticsWindow, false);
    PlayInterfaceSound(kStatisticsSound);
}

void MANInterfaceManager::OnMilestoneVideoClosed() {
    if (!IsGameOver() || CampaignServices::Turn().HasPendingNews()) return;
    // Closes the video only when it is still active, which it is not when HideWindow makes the
    // call.
    if (HasActiveWindow() && NameIs(m_active, kVideoWindow)) CloseAndPop(m_active);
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
            // Only the time limit leaves a choice, so the next step waits for the player's answer.
            ShowOkCancelWindow(
                TextOf(kContinueQuestionText), kQuestionWindow,
                [] {
                    // The answer runs long after the question was asked, so the turn's existence
                    // is tested again.
                    if (CMANTurn::IsCreated()) CMANTurn::GetInstance()->OnContinueAfterGameOver(kQuestionWindow);
                },
                [] {
                    if (CMANTurn::IsCreated()) CMANTurn::GetInstance()->OnLeaveAfterGameOver(kQuestionWindow);
                });
            break;
        // In the other phases the statistics were opened during play and closing them leads
        // nowhere.
        default:
            break;
    }
}

// ---------------------------------------------------------------------------------------------
// Elements the campaign rules reach by name

void MANInterfaceManager::SetElementArmy(const std::string& window, const std::string& element, int armyId) {
    // Recorded before the lookup, so GetElementArmy knows the id even when the window or the
    // element is missing.
    m_elementArmies[window][element] = armyId;
    // The army lists are rebuilt for the army (an unknown id empties them).
    Window3D* frame = GetWindow(window);
    uInterface::Component* list = frame ? frame->FindComponent(element.c_str()) : nullptr;
    if (!list) return;
    // Stays null without an army manager, and the list is still told, so it does not keep the
    // previous army.
    std::shared_ptr<CMANArmy> army = CMANArmyManager::IsCreated() ? CMANArmyManager::GetInstancePtr()->GetArmy(armyId) : nullptr;
    // The element may be either of two unrelated list types; moving the pointer here is fine
    // because the other branch then does not run.
    if (auto* merge = dynamic_cast<uInterface::CDraggableArmyUnitList*>(list)) merge->SetArmy(std::move(army));
    else if (auto* details = dynamic_cast<uInterface::CArmyUnitList_AIRU*>(list)) details->SetArmy(army);
}

// Gives -1 for an unknown window or element, and uses find so that a question adds no entry.
int MANInterfaceManager::GetElementArmy(const std::string& window, const std::string& element) const {
    const auto w = m_elementArmies.find(window);
    if (w == m_elementArmies.end()) return -1;
    const auto e = w->second.find(element);
    return e == w->second.end() ? -1 : e->second;
}

void MANInterfaceManager::SetComponentText(const std::string& window, const std::string& component,
                                           const std::string& text) {
    // Kept even if the window is not loaded; the lookup below does not load it.
    m_componentTexts[window][component] = text;
    if (uInterface::Text3D* label = TextElement(FindWindow(window), component.c_str())) {
        label->SetTextId(-1);
        label->SetText(text.c_str());
    }
}

std::string MANInterfaceManager::GetComponentText(const std::string& window, const std::string& component) const {
    // A live label takes precedence over the recorded text, since other code may have changed it
    // meanwhile.
    if (const uInterface::Text3D* label = TextElement(FindWindow(window), component.c_str())) return label->GetText();
    const auto w = m_componentTexts.find(window);
    if (w == m_componentTexts.end()) return {};
    const auto c = w->second.find(component);
    return c == w->second.end() ? std::string() : c->second;
}

void MANInterfaceManager::StampBattleWindow() { m_battleWindowStamp = Services().GetCampaignClockMs(); }

void MANInterfaceManager::SetFilterButtonPicture(int picture) {
    // Stored first, so that Init can apply it if the screen interface does not exist yet.
    m_filterButtonPicture = picture;
    if (m_screenInterface.IsInitialised()) m_screenInterface.SetInfoFilterIcon(picture);
}

void MANInterfaceManager::RebuildArmyIcons() {
    // Tested first, so a request without markers does nothing; drawing follows the same rule.
    if (HasArmyMarkers()) GetArmyMarkers().RecolourPathMarkers();
}

void MANInterfaceManager::DrawArmyIcons() {
    if (HasArmyMarkers()) GetArmyMarkers().Render();
}
