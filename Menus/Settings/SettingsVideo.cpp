#include "Menus/Settings/SettingsVideo.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "Config/Config.h"
#include "Engine/Render/Video.h"
#include "Menus/Framework/MenuButton.h"
#include "Menus/Framework/MenuComboBox.h"
#include "Menus/Framework/MenuConfirmationWindow.h"
#include "Menus/Framework/MenuTitle.h"
#include "Menus/Framework/MouseRouting.h"
#include "Menus/Settings/SettingsWindows.h"
#include "Services/GameTimer.h"

namespace GameMenu {

namespace {

std::function<int()>& VideoMemoryClassHook() {
    static std::function<int()> hook;
    return hook;
}

constexpr int kGammaPositions = 51;

// Write failures of any video page; an Apply compares the count before and after its pages wrote.
int g_writeFailures = 0;

C_Config& Config() { return *C_Config::GetInstancePtr(); }

}  // namespace

int DetectVideoMemoryClass() {
    if (VideoMemoryClassHook()) return VideoMemoryClassHook()();
    C_Video* video = C_Video::PeekInstance();
    if (!video || !video->GetDevice()) return 0;
    // The device's answer in 2 MB units, rounded up to a power of two.
    const unsigned units = static_cast<unsigned>(video->GetAvailableTextureMemory());
    unsigned power = 2;
    while (power < units) power <<= 1;
    if (power <= 128) return 1;
    if (power <= 256) return 2;
    if (power <= 512) return 3;
    return 4;
}

void SetVideoMemoryClassHook(std::function<int()> hook) { VideoMemoryClassHook() = std::move(hook); }

float GammaFactorOfPosition(int position) {
    position = std::clamp(position, 0, kGammaPositions - 1);
    return float(position) / float(kGammaPositions) + 0.5f;
}

void ApplyConfiguredGamma() {
    C_Video* video = C_Video::PeekInstance();
    const int32_t gamma = Config().GAMMA;
    if (!video || !video->GetDevice() || gamma < 0) return;
    video->SetBrightness(GammaFactorOfPosition(gamma));
}

void RestoreDisplayGamma() {
    C_Video* video = C_Video::PeekInstance();
    if (video && video->GetDevice()) video->SetBrightness(1.0f);
}

const char* const CMenuSettingsVideo::kPageNames[kPageCount] = {
    "SettingsVideoCamera",  "SettingsVideoCampaign", "SettingsVideoEffects", "SettingsVideoEnvironment",
    "SettingsVideoModels", "SettingsVideoScreen",   "SettingsVideoTextures"};

CMenuSettingsVideo::CMenuSettingsVideo(const std::string& name, IScreenManager* manager) : IScreen(name, manager) {}

CMenuSettingsVideo::~CMenuSettingsVideo() { DropTextures(); }

void CMenuSettingsVideo::DropTextures() {
    for (TRefPtr<CTexture>* texture :
         {&m_buttonTexture, &m_buttonHoveredTexture, &m_backTexture, &m_backHoveredTexture, &m_applyTexture,
          &m_applyHoveredTexture, &m_autoDetectTexture, &m_autoDetectHoveredTexture, &m_comboHeadTexture,
          &m_comboHeadHoveredTexture, &m_comboRowTexture, &m_comboRowHoveredTexture, &m_comboArrowTexture,
          &m_comboArrowHoveredTexture, &m_titleLeftTexture, &m_titleCentreTexture, &m_titleRightTexture,
          &m_barTexture, &m_confirmTexture, &m_confirmBackdropTexture, &m_yesTexture, &m_yesHoveredTexture,
          &m_noTexture, &m_noHoveredTexture})
        *texture = nullptr;
    m_frameTextures.clear();
}

void CMenuSettingsVideo::Release() {
    DropTextures();
    m_presetCombo = nullptr;
    m_applyButton = nullptr;
    m_environmentTab = m_screenTab = m_texturesTab = m_modelsTab = m_effectsTab = m_cameraTab = m_campaignTab =
        nullptr;
    m_confirmWindow = nullptr;
    m_failureWindow = nullptr;
    IScreen::Release();
}

void CMenuSettingsVideo::InitLayout() {
    m_rowHeight = 0.05f * float(ViewportH());
    m_rowStep = 0.05f;
    SetLayoutCursor(0.024f, 0.39f);
}

bool CMenuSettingsVideo::OnEnter() { return IScreen::OnEnter(); }

bool CMenuSettingsVideo::Build() {
    InitGameTimer();
    SetTimeContext(TIME_CONTEXT_MENUS);

    m_buttonTexture = LoadMenuTexture("buttonBackground.dds");
    m_buttonHoveredTexture = LoadMenuTexture("buttonBackgroundHovered.dds");
    m_backTexture = LoadMenuTexture("backButton.dds");
    m_backHoveredTexture = LoadMenuTexture("backButtonHovered.dds");
    m_applyTexture = LoadMenuTexture("Applybutton.dds");
    m_applyHoveredTexture = LoadMenuTexture("ApplybuttonHovered.dds");
    m_autoDetectTexture = LoadMenuTexture("AutoDetectbutton.dds");
    m_autoDetectHoveredTexture = LoadMenuTexture("AutoDetectButtonHovered.dds");
    m_comboHeadTexture = LoadMenuTexture("elementBackgroundMarco.dds");
    m_comboHeadHoveredTexture = LoadMenuTexture("elementBackgroundMarcoHovered.dds");
    m_comboRowTexture = LoadMenuTexture("elementBackground.dds");
    m_comboRowHoveredTexture = LoadMenuTexture("elementBackgroundHovered.dds");
    m_comboArrowTexture = LoadMenuTexture("comboboxDownArrow.dds");
    m_comboArrowHoveredTexture = LoadMenuTexture("comboboxDownArrowHovered.dds");
    m_titleLeftTexture = LoadMenuTexture("TitIzq.dds");
    m_titleCentreTexture = LoadMenuTexture("TitCen.dds");
    m_titleRightTexture = LoadMenuTexture("TitDch.dds");
    m_frameTextures.clear();
    for (const char* piece : {"VenSupIzq.dds", "VenIzq.dds", "VenInfIzq.dds", "VenSupDch.dds", "VenDch.dds",
                              "VenInfDch.dds", "VenSup.dds", "VenInf.dds"})
        m_frameTextures.push_back(LoadMenuTexture(piece));
    m_barTexture = LoadMenuTexture("scrollVertical.dds");
    m_confirmTexture = LoadMenuTexture("confirmationWindowBackground.dds");
    m_confirmBackdropTexture = LoadMenuTexture("confirmationWindowScreenBackground.dds");
    m_yesTexture = LoadMenuTexture("buttonYes.dds");
    m_yesHoveredTexture = LoadMenuTexture("buttonYesHovered.dds");
    m_noTexture = LoadMenuTexture("buttonNo.dds");
    m_noHoveredTexture = LoadMenuTexture("buttonNoHovered.dds");

    const TextureList title = {m_titleLeftTexture, m_titleCentreTexture, m_titleRightTexture};
    AddTitle(title, kHeadingTextId, 0.0f, 0.33f, 1.0f, 1.0f / 24.0f, 0);

    std::vector<std::string> items;
    for (int id : kPresetItemTextIds) items.emplace_back(MenuText(id));
    m_presetCombo = AddComboBox({m_comboHeadTexture, m_comboHeadHoveredTexture, m_comboRowTexture,
                                 m_comboRowHoveredTexture, m_comboArrowTexture, m_comboArrowHoveredTexture},
                                items, 0.0f, 0.0f, kPresetToolTipId);
    CMenuTitle* label = AddWindowTitle(title, kPresetLabelTextId, 0.0f, 0.0f, kPresetToolTipId);
    AddPlainElementBox(label, m_presetCombo, 0.34f, 0.275f, 1);

    CMenuSettingsVideo::InitLayout();
    AddPageTabs();
    AddVerticalBar(m_barTexture, 0.16f, 0.37f, 0.015625f, 0.37f);
    SetTitle(MenuText(kTitleTextId));
    AddBackButton(m_backTexture, m_backHoveredTexture, kBackTextId, [this] { OnBack(); });
    m_applyButton = AddApplyButton(m_applyTexture, m_applyHoveredTexture, [this] { Apply(); });
    AddTextButton(m_autoDetectTexture, m_autoDetectHoveredTexture, kAutoDetectTextId, [this] { AutoDetect(); },
                  0.40625f, 0.84f, 0.1875f, 1.0f / 24.0f, kAutoDetectToolTipId);

    m_forceReload = true;
    SelectPresetFromConfig();
    m_applyButton->ResetState();

    m_confirmWindow = AddQuestionWindow(*this, m_confirmTexture, m_confirmBackdropTexture, m_yesTexture,
                                        m_yesHoveredTexture, m_noTexture, m_noHoveredTexture,
                                        [this] { LeaveWithoutApplying(); }, MenuText(kLeaveQuestionTextId));
    m_failureWindow = nullptr;
    return true;
}

void CMenuSettingsVideo::AddPageTabs() {
    const auto tab = [this](int textId, int toolTipId, const char* screen) {
        return AddTextButtonAtCursor(m_buttonTexture, m_buttonHoveredTexture, textId,
                                     [this, screen] { ChangeScreen(screen); }, 0.12f, 0.03f, toolTipId);
    };
    m_screenTab = tab(11793, 21845, "SettingsVideoScreen");
    m_texturesTab = tab(11794, 21846, "SettingsVideoTextures");
    m_modelsTab = tab(11795, 21847, "SettingsVideoModels");
    m_environmentTab = tab(11796, 21848, "SettingsVideoEnvironment");
    m_effectsTab = tab(11797, 21849, "SettingsVideoEffects");
    m_cameraTab = tab(11798, 21850, "SettingsVideoCamera");
    m_campaignTab = tab(11799, 21851, "SettingsVideoCampaign");
}

CMenuButton* CMenuSettingsVideo::GetTab(int page) const {
    switch (page) {
        case 0: return m_cameraTab;
        case 1: return m_campaignTab;
        case 2: return m_effectsTab;
        case 3: return m_environmentTab;
        case 4: return m_modelsTab;
        case 5: return m_screenTab;
        case 6: return m_texturesTab;
        default: return nullptr;
    }
}

void CMenuSettingsVideo::Update() {
    // An open window has the mouse alone.
    if (MouseToCheckedElement(m_failureWindow)) return;
    if (MouseToCheckedElement(m_confirmWindow)) return;
    if (MouseToActiveElement(m_presetCombo)) {
        if (m_presetCombo->IsActive()) SelectPreset(m_presetCombo->GetSelectedIndex());
        return;
    }
    IScreen::Update();
    CheckDetailChanges();
}

void CMenuSettingsVideo::Draw() {
    BeginMenuFrame();
    IScreen::Draw();
    EndMenuFrame();
}

void CMenuSettingsVideo::EnableApply() {
    if (m_applyButton && !m_applyButton->IsEnabled()) m_applyButton->Enable();
}

void CMenuSettingsVideo::DisableApply() {
    if (m_applyButton) m_applyButton->ResetState();
}

int CMenuSettingsVideo::ItemOfValue(int value) {
    if (value == 0) return 4;
    if (value == 4) return 0;
    return value;
}

int CMenuSettingsVideo::ValueOfItem(int item) { return ItemOfValue(item); }

void CMenuSettingsVideo::ShowPreset(int value) {
    if (m_presetCombo) m_presetCombo->SetSelectedIndex(ItemOfValue(value));
}

void CMenuSettingsVideo::SelectPresetFromConfig() {
    C_Config& config = Config();
    // A missing or unknown preset value stands for the player's own settings: nothing is loaded.
    if (config.CALIDAD_GRAFICA_GENERAL < 0 || config.CALIDAD_GRAFICA_GENERAL > 4) {
        MenuLog("CMenuSettingsVideo::SelectPresetFromConfig",
                "CALIDAD_GRAFICA_GENERAL %d is not a quality preset; the custom settings are kept",
                int(config.CALIDAD_GRAFICA_GENERAL));
        config.CALIDAD_GRAFICA_GENERAL = 0;
    }
    ShowPreset(config.CALIDAD_GRAFICA_GENERAL);
    if (m_presetCombo) SelectPreset(m_presetCombo->GetSelectedIndex());
}

void CMenuSettingsVideo::SelectPreset(int item) {
    C_Config& config = Config();
    if (item == kCustomItem) {
        config.CALIDAD_GRAFICA_GENERAL = 0;
    } else if (item >= 0 && item < kCustomItem) {
        config.LoadVideoPreset(ValueOfItem(item));
    } else {
        MenuLog("CMenuSettingsVideo::SelectPreset", "No quality preset at list item %d", item);
        return;
    }
    for (const char* page : kPageNames) PopulateScreen(page);
    if (item != kCustomItem) {
        for (const char* page : kPageNames) ClearScreenFocus(page);
    }
    if (!m_forceReload) {
        for (const char* page : kPageNames) EnableApplyOfScreen(page);
    }
}

void CMenuSettingsVideo::CheckDetailChanges() {
    for (const char* page : kPageNames) {
        if (!ScreenHasActiveElement(page)) continue;
        if (m_applyButton && !m_applyButton->IsEnabled()) m_applyButton->Enable();
        if (m_presetCombo) m_presetCombo->SetSelectedIndex(kCustomItem);
        SelectPreset(kCustomItem);
        return;
    }
}

void CMenuSettingsVideo::Apply() {
    const int failuresBefore = g_writeFailures;
    for (const char* page : kPageNames) {
        ApplyScreen(page);
        ClearScreenFocus(page);
    }
    if (!Config().SaveVideoGeneralConfig()) ShowWriteFailure();
    if (g_writeFailures != failuresBefore) {
        // Something is not in the file: the player may try again.
        OpenFailureWindow();
        return;
    }
    for (const char* page : kPageNames) DisableApplyOfScreen(page);
}

void CMenuSettingsVideo::ShowWriteFailure() {
    ++g_writeFailures;
    MenuLog("CMenuSettingsVideo::ShowWriteFailure", "The video settings of %s could not be written to \"%s\"",
            GetName().c_str(), Config().GetFileName().c_str());
    if (!GetManager() || GetManager()->IsCurrentScreen(GetName())) OpenFailureWindow();
}

void CMenuSettingsVideo::OpenFailureWindow() {
    if (!m_applyButton) return;  // not built
    if (!m_failureWindow) {
        m_failureWindow = AddMessageWindow(*this, m_confirmTexture, m_confirmBackdropTexture, m_yesTexture,
                                           m_yesHoveredTexture, MenuText(kWriteFailureTextId));
    }
    if (m_failureWindow->IsOpen()) return;
    RemoveElement(m_failureWindow);
    m_failureWindow->Open(MenuText(kWriteFailureTextId), 1);
}

void CMenuSettingsVideo::OnBack() {
    if (m_failureWindow && m_failureWindow->IsOpen()) {
        m_failureWindow->ResetState();
        return;
    }
    if (m_applyButton && m_applyButton->IsEnabled() && m_confirmWindow) {
        RemoveElement(m_confirmWindow);
        m_confirmWindow->Open("", -1);
        return;
    }
    ChangeScreen(kHubScreen);
}

void CMenuSettingsVideo::LeaveWithoutApplying() {
    Config().Ini();
    // A gamma dragged on the screen page goes back with the rest.
    ApplyConfiguredGamma();
    m_forceReload = true;
    SelectPresetFromConfig();
    for (const char* page : kPageNames) DisableApplyOfScreen(page);
    ChangeScreen(kHubScreen);
}

void CMenuSettingsVideo::AutoDetect() {
    int item = -1;
    switch (DetectVideoMemoryClass()) {
        case 1: item = 3; break;
        case 2: item = 2; break;
        case 3: item = 1; break;
        default: return;  // the largest class never picks the highest preset on its own
    }
    SelectPreset(item);
    if (m_presetCombo) m_presetCombo->SetSelectedIndex(item);
}

}  // namespace GameMenu
