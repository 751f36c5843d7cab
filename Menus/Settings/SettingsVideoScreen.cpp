/*
 * Turns the shared configuration into widgets and back. Build loads the pictures, lays out the
 * rows and calls Populate, which sets the widgets; ApplyChanges reads them back and saves. The
 * combo boxes deal in plain indexes that get their meaning from m_displayModes, m_multisampleTypes
 * and the widescreen box, so lists and box have to change together. Update offers the mouse to
 * this page's widgets before the frame and lets the gamma follow its slider ahead of any Apply.
 */
#include "Menus/Settings/SettingsVideoScreen.h"

#include <sstream>

#include "Config/Config.h"
#include "Engine/Render/Video.h"
#include "Menus/Framework/MenuCheckbox.h"
#include "Menus/Framework/MenuComboBox.h"
#include "Menus/Framework/MenuConfirmationWindow.h"
#include "Menus/Framework/MenuScroll.h"
#include "Menus/Framework/MenuTitle.h"
#include "Menus/Framework/MouseRouting.h"
#include "Services/GameTimer.h"

namespace GameMenu {

namespace {

C_Config& Config() { return *C_Config::GetInstancePtr(); }

constexpr float kColumnTop = 0.41f;

}  // namespace

CMenuSettingsVideoScreen::CMenuSettingsVideoScreen(IScreenManager* manager)
    : CMenuSettingsVideo(kScreenName, manager) {}

CMenuSettingsVideoScreen::~CMenuSettingsVideoScreen() { DropPageTextures(); }

void CMenuSettingsVideoScreen::DropPageTextures() {
    for (TextureList* list :
         {&m_checkTextures, &m_heldTextures, &m_listTextures, &m_labelTextures, &m_sliderFrame, &m_sliderTextures})
        list->clear();
}

// Clears the widget pointers along with the elements they belong to. Update tests m_widescreenBox
// for null, so from here on it leaves everything to the frame.
void CMenuSettingsVideoScreen::Release() {
    DropPageTextures();
    m_widescreenBox = m_waitRetraceBox = m_hdrBox = m_bloomBox = nullptr;
    m_campaignResolutionCombo = m_battleResolutionCombo = m_multisampleCombo = nullptr;
    m_gammaScroll = nullptr;
    CMenuSettingsVideo::Release();
}

void CMenuSettingsVideoScreen::InitLayout() {
    const float H = float(ViewportH());
    // The row height is in pixels, the step a fraction of the screen. At a height of 1080 a row is
    // 58.5 pixels and the step about 0.054, so the second row starts near y 0.464.
    m_rowHeight = 0.041666668f * H * 1.3f;
    m_rowStep = H > 0.0f ? m_rowHeight / H : 0.0f;
    SetLayoutCursor(0.19f, kColumnTop);
}

void CMenuSettingsVideoScreen::NextRow() {
    // Four rows in the first column, three in the second, the gamma slider in the third.
    const std::size_t count = GetElements().size();
    // The counts are totals that include the frame's own elements. A row adds three (widget,
    // label, box), so the second column's three rows lead from 28 to 37. Adding an element earlier
    // shifts both breaks.
    if (count == 28) {
        SetLayoutCursor(0.53f, kColumnTop);
    } else if (count == 37) {
        SetLayoutCursor(0.77f, kColumnTop);
    } else {
        m_layoutY += m_rowStep;
    }
}

bool CMenuSettingsVideoScreen::Build() {
    CMenuSettingsVideo::Build();
    if (GetManager()) GetManager()->EnterVideoPages();

    m_checkTextures = LoadMenuTextures({"checkboxDisabled.dds", "checkboxEnabled.dds", "checkboxDisabledHovered.dds",
                            "checkboxEnabledHovered.dds"});
    m_heldTextures = LoadMenuTextures({"buttonBackground.dds", "buttonBackgroundHovered.dds", "backButton.dds",
                           "backButtonHovered.dds", "scrollValuesHb.dds", "scrollValuesHbHovered.dds"});
    m_listTextures = LoadMenuTextures({"elementBackgroundMarco.dds", "elementBackgroundMarcoHovered.dds", "elementBackground.dds",
                           "elementBackgroundHovered.dds", "comboboxDownArrow.dds", "comboboxDownArrowHovered.dds"});
    m_labelTextures = LoadMenuTextures({"TitIzq.dds", "TitCen.dds", "TitDch.dds"});
    m_sliderFrame = LoadMenuTextures({"VenSupIzq.dds", "VenIzq.dds", "VenInfIzq.dds", "VenSupDch.dds", "VenDch.dds",
                          "VenInfDch.dds", "VenSup.dds", "VenInf.dds", "VenCent.dds"});
    m_sliderTextures = LoadMenuTextures({"scrollHorizontal.dds", "scrollHorizontalHovered.dds", "scrollLeftArrow.dds",
                             "scrollLeftArrowHovered.dds", "scrollRightArrow.dds", "scrollRightArrowHovered.dds",
                             "scrollMarkerH.dds", "scrollMarkerHoveredH.dds"});

    InitLayout();
    const C_Config& config = Config();
    AddCheckBoxRow(m_widescreenBox, 11710, 21857);
    AddListRow(m_campaignResolutionCombo, BuildResolutionList(false, config.MAN_RESX, config.MAN_RESY), 11712,
               21858);
    AddListRow(m_battleResolutionCombo, BuildResolutionList(false, config.RTS_RESX, config.RTS_RESY), 11711, 21859);
    m_multisampleTypes.clear();
    AddListRow(m_multisampleCombo, BuildMultisampleList(), 11715, 21860);
    AddCheckBoxRow(m_waitRetraceBox, 11713, 21861);
    AddCheckBoxRow(m_hdrBox, 11716, 21862);
    AddCheckBoxRow(m_bloomBox, 11725, 21863);
    m_gammaScroll = AddLabelledScroll(m_sliderTextures, kGammaMaximum, 0.0f, 0.0f, nullptr, nullptr, "",
                                      0.13671875f, 21864);
    // The middle of the range, which Update turns into a brightness factor of 1.0 when the
    // slider's count is 50. It stands if Populate returns early.
    m_gammaScroll->SetPosition(25);
    CMenuTitle* label = AddWindowTitle(m_labelTextures, 11714, 0.0f, 0.0f, 21864);
    AddElementBoxAtCursor(m_sliderFrame, label, m_gammaScroll, 0);

    m_screenTab->Disable();
    Populate();
    // Taken out last, because NextRow finds the column breaks by counting elements. Update and
    // ApplyChanges go on using these pointers, so the combo boxes must outlive their removal.
    RemoveElement(m_multisampleCombo);
    RemoveElement(m_battleResolutionCombo);
    RemoveElement(m_campaignResolutionCombo);
    RemoveElement(m_presetCombo);
    return true;
}

void CMenuSettingsVideoScreen::AddCheckBoxRow(CMenuCheckbox*& box, int labelId, int toolTipId) {
    box = AddCheckBox(m_checkTextures, labelId, 0.0f, 0.0f, toolTipId, false);
    CMenuTitle* label = AddWindowTitle(m_labelTextures, labelId, 0.0f, 0.0f, toolTipId);
    AddPlainElementBoxAtCursor(label, box, 1);
}

void CMenuSettingsVideoScreen::AddListRow(CMenuComboBox*& combo, const std::vector<std::string>& items, int labelId,
                                          int toolTipId) {
    combo = AddComboBox(m_listTextures, items, 0.0f, 0.0f, toolTipId);
    CMenuTitle* label = AddWindowTitle(m_labelTextures, labelId, 0.0f, 0.0f, toolTipId);
    AddPlainElementBoxAtCursor(label, combo, 1);
}

// Compares height to width: 1920x1080 gives 0.5625 and is widescreen, while 1024x768 gives exactly
// 0.75 and counts as standard. A width of zero is standard too, which avoids the division.
bool CMenuSettingsVideoScreen::IsWidescreen(const D3DDISPLAYMODE& mode) {
    if (mode.Width == 0) return false;
    const float aspect = float(mode.Height) / float(mode.Width);
    return aspect < 0.75f;
}

std::string CMenuSettingsVideoScreen::FormatResolutionText(unsigned width, unsigned height) {
    std::ostringstream text;
    text << width << "x" << height;
    return text.str();
}

std::vector<std::string> CMenuSettingsVideoScreen::BuildResolutionList(bool widescreen, int fallbackWidth,
                                                                       int fallbackHeight) {
    // Refreshes the modes the indexes refer to, so item n is the mode GetFilteredMode finds for n.
    // The fallback item has no mode behind it; that lookup fails and ApplyChanges leaves the size
    // alone.
    C_Video::GetInstancePtr()->GetDisplayModes(m_displayModes);
    std::vector<std::string> items;
    for (const D3DDISPLAYMODE& mode : m_displayModes)
        if (IsWidescreen(mode) == widescreen) items.push_back(FormatResolutionText(mode.Width, mode.Height));
    // The list needs an item; without a mode to offer it shows what is configured.
    if (items.empty()) items.push_back(FormatResolutionText(unsigned(fallbackWidth), unsigned(fallbackHeight)));
    return items;
}

std::vector<std::string> CMenuSettingsVideoScreen::BuildMultisampleList() {
    C_Video::GetInstancePtr()->GetMultisampleTypes(m_multisampleTypes);
    std::vector<std::string> items;
    // Item 0 means no multisampling, so level k of m_multisampleTypes is item k + 1: levels 2 and
    // 4 give three items, with x4 at index 2. Populate and ApplyChanges rely on this offset.
    items.emplace_back(MenuText(11719));
    for (int level : m_multisampleTypes) {
        std::ostringstream text;
        text << "x" << level;
        items.push_back(text.str());
    }
    return items;
}

// Counts n down over the modes of the class. With modes standard, wide, standard and n = 1 for
// standard, the first lowers n to 0, the second is skipped and the third is returned. On failure
// mode is left untouched.
bool CMenuSettingsVideoScreen::GetFilteredMode(int n, bool widescreen, D3DDISPLAYMODE& mode) const {
    if (n < 0) return false;
    for (const D3DDISPLAYMODE& candidate : m_displayModes) {
        if (IsWidescreen(candidate) != widescreen) continue;
        if (n-- == 0) {
            mode = candidate;
            return true;
        }
    }
    return false;
}

// The reverse of GetFilteredMode: for a mode of the class at position n it gives the item index.
// In the same example, position 2 has one standard mode before it and is item 1.
int CMenuSettingsVideoScreen::CountFilteredModes(int n, bool widescreen) const {
    int count = 0;
    for (int i = 0; i < n && i < int(m_displayModes.size()); ++i)
        if (IsWidescreen(m_displayModes[std::size_t(i)]) == widescreen) ++count;
    return count;
}

void CMenuSettingsVideoScreen::RefillResolutionLists(bool widescreen) {
    const C_Config& config = Config();
    m_battleResolutionCombo->SetItems(BuildResolutionList(widescreen, config.RTS_RESX, config.RTS_RESY));
    m_campaignResolutionCombo->SetItems(BuildResolutionList(widescreen, config.MAN_RESX, config.MAN_RESY));
}

void CMenuSettingsVideoScreen::SelectResolution(CMenuComboBox* combo, int width, int height, bool widescreen) {
    // Only a mode of the class the list shows can be its item.
    for (std::size_t j = 0; j < m_displayModes.size(); ++j) {
        const D3DDISPLAYMODE& mode = m_displayModes[j];
        // The first match wins if a size is listed more than once; without a match the selection
        // is not touched.
        if (int(mode.Width) != width || int(mode.Height) != height || IsWidescreen(mode) != widescreen) continue;
        combo->SetSelectedIndex(CountFilteredModes(int(j), widescreen));
        return;
    }
}

void CMenuSettingsVideoScreen::Populate() {
    C_Config& config = Config();
    ShowPreset(config.CALIDAD_GRAFICA_GENERAL);
    // Under preset 0 the widgets hold the player's own choices, so they are overwritten only when
    // a reload was asked for.
    if (config.CALIDAD_GRAFICA_GENERAL == 0 && !m_forceReload) return;
    m_forceReload = false;

    m_widescreenBox->SetChecked(config.WIDESCREEN);
    const bool widescreen = m_widescreenBox->IsChecked();
    // Has to precede the selections, whose indexes count within the class the lists now show.
    RefillResolutionLists(widescreen);
    SelectResolution(m_battleResolutionCombo, config.RTS_RESX, config.RTS_RESY, widescreen);
    SelectResolution(m_campaignResolutionCombo, config.MAN_RESX, config.MAN_RESY, widescreen);
    m_waitRetraceBox->SetChecked(config.WAIT_RETRACE);
    m_hdrBox->SetChecked(config.HDR);
    m_bloomBox->SetChecked(config.RENDER_BLOOM_EFFECT);
    m_gammaScroll->SetPosition(int(config.GAMMA));

    int samples = config.MULTISAMPLE;
    if (samples == 0) {
        m_multisampleCombo->SetSelectedIndex(0);
        return;
    }
    // Here 1 and 5000 are requests for the lowest and the highest level, not sample counts. With
    // levels 2, 4 and 8 they become 2 (item 1) and 8 (item 3), which needs the ascending order.
    // The result replaces the request in the configuration in memory.
    if (samples == 1 || samples == 5000) {
        if (m_multisampleTypes.empty()) {
            // Lowest or highest of no level: off.
            config.MULTISAMPLE = 0;
            m_multisampleCombo->SetSelectedIndex(0);
            return;
        }
        samples = samples == 1 ? m_multisampleTypes.front() : m_multisampleTypes.back();
        config.MULTISAMPLE = samples;
    }
    for (std::size_t k = 0; k < m_multisampleTypes.size(); ++k) {
        if (m_multisampleTypes[k] == samples) {
            m_multisampleCombo->SetSelectedIndex(int(k) + 1);
            return;
        }
    }
}

void CMenuSettingsVideoScreen::ApplyChanges() {
    C_Config& config = Config();
    const bool widescreen = m_widescreenBox->IsChecked();
    D3DDISPLAYMODE mode{};
    // Without an offered mode the configured size stays.
    if (GetFilteredMode(m_battleResolutionCombo->GetSelectedIndex(), widescreen, mode)) {
        config.RTS_RESX = int32_t(mode.Width);
        config.RTS_RESY = int32_t(mode.Height);
    }
    if (GetFilteredMode(m_campaignResolutionCombo->GetSelectedIndex(), widescreen, mode)) {
        config.MAN_RESX = int32_t(mode.Width);
        config.MAN_RESY = int32_t(mode.Height);
    }
    config.WIDESCREEN = widescreen;
    config.WAIT_RETRACE = m_waitRetraceBox->IsChecked();
    config.HDR = m_hdrBox->IsChecked();
    config.RENDER_BLOOM_EFFECT = m_bloomBox->IsChecked();
    config.GAMMA = m_gammaScroll->GetPosition();
    const int item = m_multisampleCombo->GetSelectedIndex();
    // An index outside the levels, item 0 included, stores 0. With levels 2, 4 and 8, item 3
    // stores 8.
    config.MULTISAMPLE = item >= 1 && item <= int(m_multisampleTypes.size()) ? m_multisampleTypes[std::size_t(item - 1)]
                                                                             : 0;
    if (!config.SaveVideoScreenConfig()) ShowWriteFailure();
}

void CMenuSettingsVideoScreen::Update() {
    // An open window or preset list is the frame's business first.
    const bool windowOpen = (m_confirmWindow && m_confirmWindow->IsOpen()) ||
                            (m_failureWindow && m_failureWindow->IsOpen()) ||
                            (m_presetCombo && m_presetCombo->IsOpen());
    if (windowOpen || !m_widescreenBox) {
        CMenuSettingsVideo::Update();
        return;
    }
    // The tests stop at the first combo box that takes the mouse, and the return keeps the widgets
    // below and the frame from handling the same input.
    if (MouseToActiveElement(m_campaignResolutionCombo) || MouseToActiveElement(m_battleResolutionCombo) ||
        MouseToActiveElement(m_multisampleCombo))
        return;
    if (MouseToListElement(m_gammaScroll)) {
        const int position = m_gammaScroll->GetPosition();
        Config().GAMMA = position;
        // With a count of 50, position 0 gives 0.5 and position 50 gives 1.5. The configuration
        // changes in memory without being saved, even when there is no video object to show it.
        const float factor = float(position) / float(m_gammaScroll->GetCount()) + 0.5f;
        if (C_Video* video = C_Video::PeekInstance()) video->SetBrightness(factor);
        return;
    }
    float x = 0.0f, y = 0.0f;
    GetMousePixels(x, y);
    if (GetMenuMouse().leftReleased && m_widescreenBox->OnClick(x, y)) {
        UpdateGameTimer();
        // Comes after OnClick so that IsChecked gives the box's new state. Lists of the old class
        // would make ApplyChanges look their indexes up among the wrong modes.
        RefillResolutionLists(m_widescreenBox->IsChecked());
        return;
    }
    CMenuSettingsVideo::Update();
}

}  // namespace GameMenu
