/*
 * Builds the shared parts of the game-rule pages and moves edits between their widgets and the
 * configuration. A page's Build runs the frame's Build first, then places its own widgets with a
 * layout cursor of its own. Each frame, Update gives the mouse to an open window or else to the
 * page, then locks or unlocks Apply from the state of the built pages. Apply and Back look at all
 * three pages through the screen manager, so an edit on one page counts while another is shown.
 * The per-page write-failed flag links the two: Apply reads it after each write, and it keeps the
 * page pending until a later write succeeds or the page is released.
 */
#include "Menus/Settings/SettingsGame.h"

#include "Config/Config.h"
#include "Menus/Framework/MenuButton.h"
#include "Menus/Framework/MenuConfirmationWindow.h"
#include "Menus/Framework/MenuServices.h"
#include "Menus/Framework/MouseRouting.h"
#include "Menus/Settings/SettingsWindows.h"
#include "Services/GameTimer.h"

namespace GameMenu {

CMenuSettingsGame::CMenuSettingsGame(const std::string& name, IScreenManager* manager) : IScreen(name, manager) {}

CMenuSettingsGame::~CMenuSettingsGame() { DropTextures(); }

void CMenuSettingsGame::DropTextures() {
    m_buttonTexture = nullptr;
    m_buttonHoveredTexture = nullptr;
    m_backTexture = nullptr;
    m_backHoveredTexture = nullptr;
    m_applyTexture = nullptr;
    m_applyHoveredTexture = nullptr;
    m_confirmTexture = nullptr;
    m_confirmBackdropTexture = nullptr;
    m_yesTexture = nullptr;
    m_yesHoveredTexture = nullptr;
    m_noTexture = nullptr;
    m_noHoveredTexture = nullptr;
    m_barTexture = nullptr;
}

// The window and button pointers are borrowed from the element list, so they are cleared before
// the base class releases the screen; UpdateApplyButton, OnBack and the window code test them for
// null. Clearing m_writeFailed stops a released page from counting as pending.
void CMenuSettingsGame::Release() {
    DropTextures();
    m_confirmWindow = m_failureWindow = nullptr;
    m_applyButton = m_battleTab = m_helpTab = m_campaignTab = nullptr;
    m_writeFailed = false;
    IScreen::Release();
}

TextureList CMenuSettingsGame::LoadTextures(std::initializer_list<const char*> names) { return LoadMenuTextures(names); }

float CMenuSettingsGame::RuleRowHeight() { return float(ViewportH()) / 24.0f * 1.2f; }

// The result is a fraction of the screen height, not pixels. At a height of 768 a row is 38.4, so
// seven rows and one button take 268.8 + 32 = 300.8, and (768 - 300.8) / 2 / 768 gives about
// 0.304. The zero-height test comes first because the height is also the divisor.
float CMenuSettingsGame::CentredColumnTop(int rows) {
    const float H = float(ViewportH());
    if (H <= 0.0f) return 0.0f;
    return (H - (float(rows) * RuleRowHeight() + H / 24.0f)) * 0.5f / H;
}

TextureList CMenuSettingsGame::LoadCheckBoxTextures() {
    return LoadTextures({"checkboxDisabled.dds", "checkboxEnabled.dds", "checkboxDisabledHovered.dds",
                         "checkboxEnabledHovered.dds"});
}

TextureList CMenuSettingsGame::LoadLabelTextures() { return LoadTextures({"TitIzq.dds", "TitCen.dds", "TitDch.dds"}); }

TextureList CMenuSettingsGame::LoadFrameTextures() {
    return LoadTextures({"VenSupIzq.dds", "VenIzq.dds", "VenInfIzq.dds", "VenSupDch.dds", "VenDch.dds",
                         "VenInfDch.dds", "VenSup.dds", "VenInf.dds", "VenCent.dds"});
}

TextureList CMenuSettingsGame::LoadSliderTextures() {
    return LoadTextures({"scrollHorizontal.dds", "scrollHorizontalHovered.dds", "scrollLeftArrow.dds",
                         "scrollLeftArrowHovered.dds", "scrollRightArrow.dds", "scrollRightArrowHovered.dds",
                         "scrollMarkerH.dds", "scrollMarkerHoveredH.dds"});
}

// The battle page indexes entries 0 and 1 directly, plain then hovered, so both must be there and
// in this order.
TextureList CMenuSettingsGame::LoadSliderTickTextures() {
    return LoadTextures({"scrollValuesHb.dds", "scrollValuesHbHovered.dds"});
}

TextureList CMenuSettingsGame::LoadComboTextures() {
    return LoadTextures({"elementBackgroundMarco.dds", "elementBackgroundMarcoHovered.dds", "elementBackground.dds",
                         "elementBackgroundHovered.dds", "comboboxDownArrow.dds", "comboboxDownArrowHovered.dds"});
}

// m_rowHeight is in pixels, while m_rowStep and the cursor are fractions of the screen.
void CMenuSettingsGame::InitLayout() {
    m_rowHeight = 0.05f * float(ViewportH());
    m_rowStep = 0.05f;
    SetLayoutCursor(0.024f, 0.28f);
}

bool CMenuSettingsGame::Build() {
    InitGameTimer();
    SetTimeContext(TIME_CONTEXT_MENUS);
    m_buttonTexture = LoadMenuTexture("buttonBackground.dds");
    m_buttonHoveredTexture = LoadMenuTexture("buttonBackgroundHovered.dds");
    m_backTexture = LoadMenuTexture("backButton.dds");
    m_backHoveredTexture = LoadMenuTexture("backButtonHovered.dds");
    m_applyTexture = LoadMenuTexture("Applybutton.dds");
    m_applyHoveredTexture = LoadMenuTexture("ApplybuttonHovered.dds");
    m_barTexture = LoadMenuTexture("scrollVertical.dds");
    m_confirmTexture = LoadMenuTexture("confirmationWindowBackground.dds");
    m_confirmBackdropTexture = LoadMenuTexture("confirmationWindowScreenBackground.dds");
    m_yesTexture = LoadMenuTexture("buttonYes.dds");
    m_yesHoveredTexture = LoadMenuTexture("buttonYesHovered.dds");
    m_noTexture = LoadMenuTexture("buttonNo.dds");
    m_noHoveredTexture = LoadMenuTexture("buttonNoHovered.dds");

    // The qualified call bypasses a page's override: the tabs need the frame's cursor and row
    // step, and the page sets its own layout once this Build has returned.
    CMenuSettingsGame::InitLayout();
    AddPageTabs();
    AddVerticalBar(m_barTexture, 0.16f, 0.27f, 0.015625f, 0.48f);
    SetTitle(MenuText(kTitleTextId));
    AddBackButton(m_backTexture, m_backHoveredTexture, kBackTextId, [this] { OnBack(); });
    m_applyButton = AddApplyButton(m_applyTexture, m_applyHoveredTexture, [this] { Apply(); });
    m_applyButton->ResetState();

    // No only has to keep everything as it is.
    m_confirmWindow = AddQuestionWindow(*this, m_confirmTexture, m_confirmBackdropTexture, m_yesTexture,
                                        m_yesHoveredTexture, m_noTexture, m_noHoveredTexture,
                                        [this] { LeaveWithoutApplying(); }, MenuText(kLeaveQuestionTextId));
    // This is the eighth and last element of the frame. Adding or dropping one in this method
    // means changing kFrameElementCount as well, or the battle page's NextRow misses the row where
    // it has to jump.
    m_failureWindow = AddMessageWindow(*this, m_confirmTexture, m_confirmBackdropTexture, m_yesTexture,
                                       m_yesHoveredTexture, MenuText(kWriteFailureTextId));
    return true;
}

void CMenuSettingsGame::AddPageTabs() {
    // Each lands one row (the page's NextRow) below the one before.
    const auto tab = [this](int textId, int toolTipId, const char* screen) {
        // The lambda keeps the bare pointer after this method returns, so screen must be a string
        // that outlives the button, as the static screen names do. With a step of 0.05 from 0.28
        // the tabs land at 0.28, 0.33 and 0.38.
        return AddTextButtonAtCursor(m_buttonTexture, m_buttonHoveredTexture, textId,
                                     [this, screen] { ChangeScreen(screen); }, 0.12f, 0.03f, toolTipId);
    };
    m_campaignTab = tab(kCampaignTabTextId, kCampaignTabToolTipId, kCampaignScreen);
    m_battleTab = tab(kBattleTabTextId, kBattleTabToolTipId, kBattleScreen);
    m_helpTab = tab(kHelpTabTextId, kHelpTabToolTipId, kHelpScreen);
}

// Null covers four cases: no manager, no screen of that name, a screen of another type, and a page
// not built yet. An unbuilt page has no widgets to ask or apply, so callers just skip it.
CMenuSettingsGame* CMenuSettingsGame::BuiltPage(const char* name) {
    IScreenManager* manager = GetManager();
    auto* page = manager ? dynamic_cast<CMenuSettingsGame*>(manager->GetScreen(name)) : nullptr;
    return page && page->IsBuilt() ? page : nullptr;
}

// At most one window is served per frame, the failure notice before the question. The control tick
// is run here because callers skip IScreen::Update when this returns true.
bool CMenuSettingsGame::UpdateModalWindow() {
    for (CMenuConfirmationWindow* window : {m_failureWindow, m_confirmWindow}) {
        if (window && window->IsOpen()) {
            MouseToCheckedElement(window);
            RunControlTick();
            return true;
        }
    }
    return false;
}

void CMenuSettingsGame::Update() {
    if (!UpdateModalWindow()) IScreen::Update();
    // Done after the input has been handled, so a box ticked in this frame unlocks Apply in the
    // same frame.
    UpdateApplyButton();
}

bool CMenuSettingsGame::HasPendingChanges() {
    for (const char* name : {kBattleScreen, kCampaignScreen, kHelpScreen}) {
        CMenuSettingsGame* page = BuiltPage(name);
        if (page && (page->HasActiveElement() || page->HasWriteFailed())) return true;
    }
    return false;
}

void CMenuSettingsGame::UpdateApplyButton() {
    if (!m_applyButton) return;
    if (HasPendingChanges()) {
        if (!m_applyButton->IsEnabled()) m_applyButton->Enable();
    } else {
        m_applyButton->ResetState();
    }
}

void CMenuSettingsGame::Draw() {
    BeginMenuFrame();
    IScreen::Draw();
    EndMenuFrame();
}

// Every built page is written, changed or not, and one failure does not stop the rest. If only the
// battle group fails, campaign and help lose their change marks, battle keeps its own, Apply stays
// unlocked and the notice opens; the next Apply then writes all built pages again.
void CMenuSettingsGame::Apply() {
    bool failed = false;
    for (const char* name : {kCampaignScreen, kBattleScreen, kHelpScreen}) {
        CMenuSettingsGame* page = BuiltPage(name);
        if (!page) continue;
        // Must come before the HasWriteFailed test, which reads the result the page records
        // through NoteWrite while it is being applied.
        ApplyScreen(name);
        // A page whose group did not reach the file keeps its changes marked, so Apply stays
        // unlocked and Back still asks.
        if (page->HasWriteFailed()) {
            failed = true;
        } else {
            ClearScreenFocus(name);
        }
    }
    if (!m_applyButton) return;
    if (failed) {
        m_applyButton->Enable();
        ShowWriteFailure();
    } else {
        m_applyButton->ResetState();
    }
}

// The flag is set on success too, so a later good write clears an earlier failure.
void CMenuSettingsGame::NoteWrite(bool written, const char* function, const char* group) {
    m_writeFailed = !written;
    if (!written) {
        MenuLog(function, "The %s settings could not be written to \"%s\"", group,
                C_Config::GetInstancePtr()->GetFileName().c_str());
    }
}

void CMenuSettingsGame::ShowWriteFailure() {
    if (!m_failureWindow) return;
    RemoveElement(m_failureWindow);
    m_failureWindow->Open(MenuText(kWriteFailureTextId), 1);
}

// One press does one thing: it closes a window, opens the question, or leaves. The open windows
// are tested before the pending changes; otherwise Escape over the question would open it again
// instead of closing it. After a failed write, the first press closes the notice and the next one
// asks the question, since the page is still pending.
void CMenuSettingsGame::OnBack() {
    // Escape over an open window answers it as its harmless button would.
    if (m_failureWindow && m_failureWindow->IsOpen()) {
        m_failureWindow->ResetState();
        return;
    }
    if (m_confirmWindow && m_confirmWindow->IsOpen()) {
        m_confirmWindow->ResetState();
        return;
    }
    // Asked of the pages, not of the button: a change made this very frame counts too.
    if (m_confirmWindow && HasPendingChanges()) {
        RemoveElement(m_confirmWindow);
        m_confirmWindow->Open("", -1);
        return;
    }
    ChangeScreen(kHubScreen);
}

// Nothing is copied from the widgets to C_Config on this path.
void CMenuSettingsGame::LeaveWithoutApplying() {
    SetReleasePending();
    ChangeScreen(kHubScreen);
}

}  // namespace GameMenu
