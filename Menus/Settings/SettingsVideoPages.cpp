/*
 * Builds the six video pages for camera, campaign map, effects, environment, models and textures
 * on one shared base. Each page's Build makes the frame, loads its pictures, adds its rows, then
 * calls Populate to copy the configuration into the widgets; ApplyChanges copies the widgets back
 * and saves that page's group. Widget pointers double as the sign that a page is built:
 * ForgetWidgets nulls them, after which Populate does nothing beyond showing the preset and
 * ApplyChanges keeps the configured values. Several settings are stored one higher than their list
 * item, so reading and writing must shift by the same amount.
 */
#include "Menus/Settings/SettingsVideoPages.h"

#include <cmath>
#include <sstream>
#include <utility>

#include "Config/Config.h"
#include "Engine/Render/Texture.h"
#include "Engine/Render/Video.h"
#include "Menus/Framework/MenuCheckbox.h"
#include "Menus/Framework/MenuComboBox.h"
#include "Menus/Framework/MenuConfirmationWindow.h"
#include "Menus/Framework/MenuElementBox.h"
#include "Menus/Framework/MenuScroll.h"
#include "Menus/Framework/MenuTitle.h"
#include "Menus/Framework/MouseRouting.h"

namespace GameMenu {

namespace {

// Dereferences the instance without a test, so the configuration has to exist before a page is
// built, filled or applied.
C_Config& Config() { return *C_Config::GetInstancePtr(); }

// The list items the pages share.
constexpr int kNoneText = 11719;
// The lists run from best to worst, and the item index is what reaches the configuration, either
// directly or plus one. Reordering the ids in a Build call therefore changes the meaning of stored
// values.
constexpr int kUltraText = 11703, kHighText = 11702, kMediumText = 11701, kLowText = 11700;

// A missing widget is skipped here, so a Populate line needs no null test of its own.
void SetBox(CMenuCheckbox* box, bool value) {
    if (box) box->SetChecked(value);
}
// Without a box the current value comes back, so applying a page that has no widgets writes its
// settings unchanged.
bool BoxValue(const CMenuCheckbox* box, bool current) { return box ? box->IsChecked() : current; }
void SetItem(CMenuComboBox* combo, int item) {
    if (combo) combo->SetSelectedIndex(item);
}
// The selected item, or the item the configuration already stands for when there is none.
int ItemValue(const CMenuComboBox* combo, int current) {
    // Both a missing list and a list with nothing selected end up as -1 and take the fallback. The
    // fallback must be given as an item, not as a stored value: a setting stored as 2 in a
    // one-based field is passed as 1, and the caller's +1 restores 2.
    const int item = combo ? combo->GetSelectedIndex() : -1;
    return item >= 0 ? item : current;
}

}  // namespace

// ---- What the pages share ----------------------------------------------------------------------

CMenuSettingsVideoDetail::CMenuSettingsVideoDetail(const std::string& name, IScreenManager* manager,
                                                   PictureSet pictures, PageLayout layout)
    : CMenuSettingsVideo(name, manager), m_pictures(pictures), m_layout(layout) {}

// ForgetWidgets is virtual and is not called from here; the widget pointers own nothing, so only
// the picture references have to go.
CMenuSettingsVideoDetail::~CMenuSettingsVideoDetail() { DropPagePictures(); }

// Gives up this page's references only; the frame's own textures belong to the base class. It may
// run repeatedly, since clearing an empty list or a null pointer changes nothing.
void CMenuSettingsVideoDetail::DropPagePictures() {
    for (TRefPtr<CTexture>* texture :
         {&m_checkedTexture, &m_checkedHoveredTexture, &m_uncheckedTexture, &m_uncheckedHoveredTexture,
          &m_pageButtonTexture, &m_pageButtonHoveredTexture, &m_pageBackTexture, &m_pageBackHoveredTexture,
          &m_ticksTexture, &m_ticksHoveredTexture})
        *texture = nullptr;
    m_listTextures.clear();
    m_labelTextures.clear();
    m_sliderFrame.clear();
    m_sliderTextures.clear();
}

// The page's pointers are nulled before the base releases the screen, so none is left pointing at
// an element that is gone. From then on BeginPopulate reports the page as not built.
void CMenuSettingsVideoDetail::Release() {
    DropPagePictures();
    ForgetWidgets();
    CMenuSettingsVideo::Release();
}

// The set chosen in the constructor decides how much is loaded: check rows need only the box,
// button and label pictures, the other two sets add the list and slider pictures. Dropping first
// keeps a second Build from holding the earlier references.
void CMenuSettingsVideoDetail::LoadPagePictures() {
    DropPagePictures();
    m_checkedTexture = LoadMenuTexture("checkboxEnabled.dds");
    m_checkedHoveredTexture = LoadMenuTexture("checkboxEnabledHovered.dds");
    m_uncheckedTexture = LoadMenuTexture("checkboxDisabled.dds");
    m_uncheckedHoveredTexture = LoadMenuTexture("checkboxDisabledHovered.dds");
    m_pageButtonTexture = LoadMenuTexture("buttonBackground.dds");
    m_pageButtonHoveredTexture = LoadMenuTexture("buttonBackgroundHovered.dds");
    m_pageBackTexture = LoadMenuTexture("backButton.dds");
    m_pageBackHoveredTexture = LoadMenuTexture("backButtonHovered.dds");
    // Pages with check rows only leave m_listTextures and the slider lists empty, so such a page
    // cannot take a list or slider row without changing its picture set.
    if (m_pictures != PictureSet::CheckRowsOnly) {
        m_listTextures = LoadMenuTextures({"elementBackgroundMarco.dds", "elementBackgroundMarcoHovered.dds", "elementBackground.dds",
                               "elementBackgroundHovered.dds", "comboboxDownArrow.dds", "comboboxDownArrowHovered.dds"});
    }
    m_labelTextures = LoadMenuTextures({"TitIzq.dds", "TitCen.dds", "TitDch.dds"});
    if (m_pictures == PictureSet::CheckRowsOnly) return;
    m_sliderFrame = LoadMenuTextures({"VenSupIzq.dds", "VenIzq.dds", "VenInfIzq.dds", "VenSupDch.dds", "VenDch.dds",
                          "VenInfDch.dds", "VenSup.dds", "VenInf.dds"});
    // The centre is always the ninth entry, null when the set has none, so the frame list has the
    // same length and order for both kinds of page.
    m_sliderFrame.push_back(m_pictures == PictureSet::All ? LoadMenuTexture("VenCent.dds") : nullptr);
    m_sliderTextures = LoadMenuTextures({"scrollHorizontal.dds", "scrollHorizontalHovered.dds", "scrollLeftArrow.dds",
                             "scrollLeftArrowHovered.dds", "scrollRightArrow.dds", "scrollRightArrowHovered.dds",
                             "scrollMarkerH.dds", "scrollMarkerHoveredH.dds"});
    m_ticksTexture = LoadMenuTexture("scrollValuesHb.dds");
    m_ticksHoveredTexture = LoadMenuTexture("scrollValuesHbHovered.dds");
}

// A row is a 24th of the viewport height times the page's factor. At a height of 1080 and factor
// 1.3 that is 45 * 1.3 = 58.5 pixels, and the step is 58.5 / 1080, about 0.054 of the height.
void CMenuSettingsVideoDetail::InitLayout() {
    const float H = float(ViewportH());
    m_rowHeight = 0.041666668f * H * m_layout.rowFactor;
    // The cursor moves in fractions of the viewport, hence the division; a height of zero gives a
    // step of zero instead of dividing by it.
    m_rowStep = H > 0.0f ? m_rowHeight / H : 0.0f;
    SetLayoutCursor(kRowsX, kRowsY);
}

// Either starts a new column at the top or goes one row down. The breaks are compared with the
// number of elements on the screen, not with the number of rows.
void CMenuSettingsVideoDetail::NextRow() {
    // The frame's rows (its tabs) stay below the first break, so only the page's rows turn a column.
    const int count = int(GetElements().size());
    // The test is for equality, so the count must land exactly on the break when a row ends.
    // Adding an element to the frame or to a row shifts every count after it, and the breaks in
    // the page constructors must move along. A break of -1 never matches, which leaves that column
    // unused.
    if (count == m_layout.firstBreak) {
        SetLayoutCursor(kSecondColumnX, kRowsY);
    } else if (count == m_layout.secondBreak) {
        SetLayoutCursor(kThirdColumnX, kRowsY);
    } else {
        m_layoutY += m_rowStep;
    }
}

// The order matters: the frame's elements come first because they count towards the column breaks,
// the pictures must be there before a row uses them, and the cursor is set last so that the first
// row starts at the page's own origin.
void CMenuSettingsVideoDetail::BuildFrame() {
    CMenuSettingsVideo::Build();
    LoadPagePictures();
    InitLayout();
}

// The field is made first, then its label, then the box that joins them at the cursor. The same
// text and tool tip ids go to both parts, so hovering either one can show the same help.
CMenuCheckbox* CMenuSettingsVideoDetail::AddCheckRow(int labelId, int toolTipId) {
    CMenuCheckbox* box = AddCheckBox({m_uncheckedTexture, m_checkedTexture, m_uncheckedHoveredTexture,
                                      m_checkedHoveredTexture},
                                     labelId, 0.0f, 0.0f, toolTipId, false);
    CMenuTitle* label = AddWindowTitle(m_labelTextures, labelId, 0.0f, 0.0f, toolTipId);
    AddPlainElementBoxAtCursor(label, box, CMenuElementBox::kFieldBeside);
    return box;
}

// Takes finished strings, for lists whose items are known only at run time, such as the texture
// filtering. The position in the vector becomes the item index that the page stores.
CMenuComboBox* CMenuSettingsVideoDetail::AddListRow(std::vector<std::string> items, int labelId, int toolTipId) {
    CMenuComboBox* combo = AddComboBox(m_listTextures, items, 0.0f, 0.0f, toolTipId);
    CMenuTitle* label = AddWindowTitle(m_labelTextures, labelId, 0.0f, 0.0f, toolTipId);
    AddPlainElementBoxAtCursor(label, combo, CMenuElementBox::kFieldBeside);
    return combo;
}

// Looks up the texts and hands them to the string version, keeping the order of the ids.
CMenuComboBox* CMenuSettingsVideoDetail::AddListRow(std::initializer_list<int> itemIds, int labelId, int toolTipId) {
    std::vector<std::string> items;
    for (int id : itemIds) items.emplace_back(MenuText(id));
    return AddListRow(std::move(items), labelId, toolTipId);
}

// The slider counts from 0 to maximum, and the page turns the position into its setting. Unlike
// the other rows, the field sits below its label and the pair gets the nine-part frame, so the
// page needs a picture set with slider pictures.
CMenuScroll* CMenuSettingsVideoDetail::AddSliderRow(int maximum, int labelId, int toolTipId) {
    CMenuScroll* slider = AddLabelledScroll(m_sliderTextures, maximum, 0.0f, 0.0f, nullptr, nullptr, std::string(),
                                            kSliderLabelWidth, toolTipId);
    CMenuTitle* label = AddWindowTitle(m_labelTextures, labelId, 0.0f, 0.0f, toolTipId);
    AddElementBoxAtCursor(m_sliderFrame, label, slider, CMenuElementBox::kFieldBelow);
    return slider;
}

// Decides whether Populate may overwrite the widgets. The preset list is brought up to date in
// every case, even when the answer is no.
bool CMenuSettingsVideoDetail::BeginPopulate(bool widgetsBuilt) {
    ShowPreset(Config().CALIDAD_GRAFICA_GENERAL);
    // Reached by name while the frame is still being built: the flag waits for the page's own call.
    if (!widgetsBuilt) return false;
    // Value 0 is the custom preset: the widgets then hold the player's own choices, and a reload
    // would throw away the ones not applied yet. With a preset such as 3 the page reloads each
    // time; with 0 it does so only when a reload is forced, as after Build.
    if (Config().CALIDAD_GRAFICA_GENERAL == 0 && !m_forceReload) return false;
    // Cleared only once the reload really goes ahead, so one request fills the widgets once.
    m_forceReload = false;
    return true;
}

// Each ApplyChanges ends here with the result of its save. The configuration in memory already
// holds the new values by then, whether or not the write succeeded.
void CMenuSettingsVideoDetail::AfterWrite(bool written) {
    if (!written) ShowWriteFailure();
}

// True while a window or the open preset list lies over the page. The pages then offer nothing to
// their own widgets and go straight to the base Update, so a click cannot reach a row underneath.
bool CMenuSettingsVideoDetail::FrameWantsMouse() {
    if (m_confirmWindow && m_confirmWindow->IsOpen()) return true;
    if (CMenuConfirmationWindow* failure = GetFailureWindow(); failure && failure->IsOpen()) return true;
    return m_presetCombo && m_presetCombo->IsOpen();
}

// ---- Camera ------------------------------------------------------------------------------------

CMenuSettingsVideoCamera::CMenuSettingsVideoCamera(IScreenManager* manager)
    : CMenuSettingsVideoDetail(kName, manager, PictureSet::All, {2.1f, -1, -1}) {}

// The scale starts at 680 and rises by 180 per position: 0 gives 680, 1 gives 860, 2 gives 1040.
float CMenuSettingsVideoCamera::DistanceOfPosition(int position) { return float(680 + 180 * position); }

// Inverse of DistanceOfPosition; the factor is 1 / 180. For 860 it computes 360 / 180 - 1 = 1. A
// distance between two steps takes the lower one: 1000 gives about 1.78 and so position 1.
int CMenuSettingsVideoCamera::PositionOfDistance(float distance) {
    // Single precision on purpose: every distance of the scale gives its own position back.
    const float scaled = (distance - 500.0f) * 0.0055555557f;
    // Subtracting 500 and then one whole step equals subtracting 680, the start of the scale.
    const float position = scaled - 1.0f;
    // Far outside the scale (or not a number) the slider clamps anyway; keep the conversion defined.
    if (!(position > -1.0f)) return 0;
    // Everything beyond the end becomes one past the maximum, which keeps the cast to int within
    // range for huge or infinite distances. The negated test above has already caught
    // not-a-number.
    if (position > float(kSliderMaximum + 1)) return kSliderMaximum + 1;
    return int(std::trunc(position));
}

void CMenuSettingsVideoCamera::ForgetWidgets() {
    m_farPlaneScroll = m_farPlaneObjectsScroll = nullptr;
}

// The tab of the page being shown is disabled, here and on the other pages. Populate has to follow
// the rows, because it refuses to run while a slider is missing.
bool CMenuSettingsVideoCamera::Build() {
    BuildFrame();
    m_farPlaneScroll = AddSliderRow(kSliderMaximum, 11748, 21902);
    m_farPlaneObjectsScroll = AddSliderRow(kSliderMaximum, 11749, 21903);
    if (m_cameraTab) m_cameraTab->Disable();
    Populate();
    // m_presetCombo stays in use after this call, since FrameWantsMouse goes on reading it. It
    // comes after all rows have been added, so the element counts behind the column breaks are not
    // disturbed.
    RemoveElement(m_presetCombo);
    return true;
}

// Keeps the objects distance from passing the general far plane: the position of the first slider
// is the limit of the second. With the far plane at position 3 (1220) objects can reach 3 at most.
void CMenuSettingsVideoCamera::Update() {
    if (!FrameWantsMouse()) {
        if (MouseToListElement(m_farPlaneObjectsScroll)) return;
        if (MouseToListElement(m_farPlaneScroll)) {
            // The return below skips the base Update and the limit at the end of this method, so a
            // drag of the far plane has to set the limit here.
            m_farPlaneObjectsScroll->SetLimit(m_farPlaneScroll->GetPosition());
            return;
        }
    }
    CMenuSettingsVideo::Update();
    // An arrow clicked through the screen's own routing moves the far slider as well.
    if (m_farPlaneScroll && m_farPlaneObjectsScroll) m_farPlaneObjectsScroll->SetLimit(m_farPlaneScroll->GetPosition());
}

// Without a slider the stored distance stays. The positions are turned back into distances with
// the same scale that Populate reads.
void CMenuSettingsVideoCamera::ApplyChanges() {
    C_Config& config = Config();
    if (m_farPlaneScroll) config.FAR_PLANE = DistanceOfPosition(m_farPlaneScroll->GetPosition());
    if (m_farPlaneObjectsScroll) config.FAR_PLANE_OBJECTS = DistanceOfPosition(m_farPlaneObjectsScroll->GetPosition());
    AfterWrite(config.SaveVideoCameraConfig());
}

void CMenuSettingsVideoCamera::Populate() {
    if (!BeginPopulate(m_farPlaneScroll && m_farPlaneObjectsScroll)) return;
    const C_Config& config = Config();
    m_farPlaneScroll->SetPosition(PositionOfDistance(config.FAR_PLANE));
    // The limit is set between the two positions so that the objects slider is placed against the
    // bound of the configuration being loaded, not against that of the earlier one.
    m_farPlaneObjectsScroll->SetLimit(m_farPlaneScroll->GetPosition());
    m_farPlaneObjectsScroll->SetPosition(PositionOfDistance(config.FAR_PLANE_OBJECTS));
}

// ---- Campaign map ------------------------------------------------------------------------------

CMenuSettingsVideoCampaign::CMenuSettingsVideoCampaign(IScreenManager* manager)
    : CMenuSettingsVideoDetail(kName, manager, PictureSet::CheckRowsOnly, {1.3f, -1, -1}) {}

void CMenuSettingsVideoCampaign::ForgetWidgets() {
    m_coastsBox = m_rawMaterialsBox = m_mapTreesBox = m_mapShadowsBox = nullptr;
}

// All four rows fit one column, so both breaks are -1. With no list or slider on the page there is
// no Update of its own either; the base handles the boxes.
bool CMenuSettingsVideoCampaign::Build() {
    BuildFrame();
    m_coastsBox = AddCheckRow(11750, 21906);
    m_rawMaterialsBox = AddCheckRow(11751, 21907);
    m_mapTreesBox = AddCheckRow(11752, 21908);
    m_mapShadowsBox = AddCheckRow(11753, 21909);
    if (m_campaignTab) m_campaignTab->Disable();
    Populate();
    RemoveElement(m_presetCombo);
    return true;
}

void CMenuSettingsVideoCampaign::ApplyChanges() {
    C_Config& config = Config();
    config.RENDER_COASTS = BoxValue(m_coastsBox, config.RENDER_COASTS);
    config.RENDER_MANAGER_TREES = BoxValue(m_mapTreesBox, config.RENDER_MANAGER_TREES);
    config.RENDER_RAW_MATERIALS = BoxValue(m_rawMaterialsBox, config.RENDER_RAW_MATERIALS);
    config.RENDER_MGR_SHADOWS = BoxValue(m_mapShadowsBox, config.RENDER_MGR_SHADOWS);
    AfterWrite(config.SaveVideoCampaignConfig());
}

void CMenuSettingsVideoCampaign::Populate() {
    // Tests the first and the last widget Build creates, so a call that arrives halfway through
    // the building does not fill a partial page.
    if (!BeginPopulate(m_coastsBox && m_mapShadowsBox)) return;
    const C_Config& config = Config();
    SetBox(m_coastsBox, config.RENDER_COASTS);
    SetBox(m_mapTreesBox, config.RENDER_MANAGER_TREES);
    SetBox(m_rawMaterialsBox, config.RENDER_RAW_MATERIALS);
    SetBox(m_mapShadowsBox, config.RENDER_MGR_SHADOWS);
}

// ---- Effects -----------------------------------------------------------------------------------

CMenuSettingsVideoEffects::CMenuSettingsVideoEffects(IScreenManager* manager)
    : CMenuSettingsVideoDetail(kName, manager, PictureSet::NoFrameCentre, {1.3f, 19, 25}) {}

void CMenuSettingsVideoEffects::ForgetWidgets() {
    m_shotTracesBox = m_vehicleTracesBox = m_dustBox = m_environmentBox = nullptr;
    m_effectsQualityCombo = nullptr;
}

bool CMenuSettingsVideoEffects::Build() {
    BuildFrame();
    // The item index is the stored value itself here, without a shift: 0 none, 1 high, 2 medium, 3
    // low.
    m_effectsQualityCombo = AddListRow({kNoneText, kHighText, kMediumText, kLowText}, 11743, 21895);
    m_shotTracesBox = AddCheckRow(11744, 21896);
    m_vehicleTracesBox = AddCheckRow(11745, 21897);
    m_dustBox = AddCheckRow(11746, 21898);
    m_environmentBox = AddCheckRow(11747, 21899);
    if (m_effectsTab) m_effectsTab->Disable();
    Populate();
    RemoveElement(m_presetCombo);
    return true;
}

void CMenuSettingsVideoEffects::Update() {
    // When the list takes the mouse, the base Update is skipped for this call, so the same click
    // does not also go to an element below the open list.
    if (!FrameWantsMouse() && MouseToActiveElement(m_effectsQualityCombo)) return;
    CMenuSettingsVideo::Update();
}

void CMenuSettingsVideoEffects::ApplyChanges() {
    C_Config& config = Config();
    config.RENDER_SHOOTTRACES = BoxValue(m_shotTracesBox, config.RENDER_SHOOTTRACES);
    config.RENDER_VEHICLE_TRACES = BoxValue(m_vehicleTracesBox, config.RENDER_VEHICLE_TRACES);
    config.RENDER_DUST = BoxValue(m_dustBox, config.RENDER_DUST);
    config.RENDER_ENVIRONMENT = BoxValue(m_environmentBox, config.RENDER_ENVIRONMENT);
    // No shift on either side, so the fallback is the stored value as it is.
    config.VISUAL_EFFECTS_QUALITY = ItemValue(m_effectsQualityCombo, config.VISUAL_EFFECTS_QUALITY);
    AfterWrite(config.SaveVideoEffectsConfig());
}

void CMenuSettingsVideoEffects::Populate() {
    if (!BeginPopulate(m_effectsQualityCombo && m_environmentBox)) return;
    const C_Config& config = Config();
    SetBox(m_shotTracesBox, config.RENDER_SHOOTTRACES);
    SetBox(m_vehicleTracesBox, config.RENDER_VEHICLE_TRACES);
    SetBox(m_dustBox, config.RENDER_DUST);
    SetBox(m_environmentBox, config.RENDER_ENVIRONMENT);
    SetItem(m_effectsQualityCombo, config.VISUAL_EFFECTS_QUALITY);
}

// ---- Environment -------------------------------------------------------------------------------

CMenuSettingsVideoEnviron::CMenuSettingsVideoEnviron(IScreenManager* manager)
    : CMenuSettingsVideoDetail(kName, manager, PictureSet::NoFrameCentre, {1.3f, 28, 40}) {}

void CMenuSettingsVideoEnviron::ForgetWidgets() {
    m_detailTexturesBox = m_exteriorsBox = m_exteriorObjectsBox = m_cloudsBox = nullptr;
    m_atmosphericsBox = m_windBox = m_shadowMapsBox = nullptr;
    m_waterCombo = m_grassCombo = m_treesCombo = m_groundHolesCombo = nullptr;
}

bool CMenuSettingsVideoEnviron::Build() {
    BuildFrame();
    m_treesCombo = AddListRow({kNoneText, kHighText, kMediumText, kLowText}, 11733, 21882);
    m_grassCombo = AddListRow({kNoneText, kHighText, kMediumText, kLowText}, 11734, 21883);
    // This list has no "none" entry and its setting counts from 1, so high is item 0 and value 1.
    // The trees and grass lists above start with "none" and store the item directly.
    m_groundHolesCombo = AddListRow({kHighText, kMediumText, kLowText}, 11739, 21884);
    m_waterCombo = AddListRow({kUltraText, kHighText, kMediumText, kLowText}, 11736, 21885);
    m_shadowMapsBox = AddCheckRow(11732, 21886);
    m_detailTexturesBox = AddCheckRow(11735, 21887);
    m_exteriorsBox = AddCheckRow(11737, 21888);
    m_exteriorObjectsBox = AddCheckRow(11738, 21889);
    m_cloudsBox = AddCheckRow(11740, 21890);
    m_atmosphericsBox = AddCheckRow(11741, 21891);
    m_windBox = AddCheckRow(11742, 21892);
    if (m_environmentTab) m_environmentTab->Disable();
    Populate();
    // Drawn over the rows below them when open, and offered the mouse first.
    RemoveElement(m_groundHolesCombo);
    // These calls run from the lowest of the three lists to the highest, with the preset list
    // last. Update offers the mouse in the opposite order, trees first; keep both in step when a
    // list is added.
    RemoveElement(m_grassCombo);
    RemoveElement(m_treesCombo);
    RemoveElement(m_presetCombo);
    return true;
}

// The first list that takes the mouse ends the call, so the order is a priority. The water list is
// not offered here and is left to the base Update.
void CMenuSettingsVideoEnviron::Update() {
    if (!FrameWantsMouse()) {
        if (MouseToActiveElement(m_treesCombo)) return;
        if (MouseToActiveElement(m_grassCombo)) return;
        if (MouseToActiveElement(m_groundHolesCombo)) return;
    }
    CMenuSettingsVideo::Update();
}

void CMenuSettingsVideoEnviron::ApplyChanges() {
    C_Config& config = Config();
    config.RENDER_DETAIL_TEXTURES = BoxValue(m_detailTexturesBox, config.RENDER_DETAIL_TEXTURES);
    config.RENDER_EXTERIORES = BoxValue(m_exteriorsBox, config.RENDER_EXTERIORES);
    config.RENDER_OBJETOS_EXTERIORES = BoxValue(m_exteriorObjectsBox, config.RENDER_OBJETOS_EXTERIORES);
    config.RENDER_CLOUDS = BoxValue(m_cloudsBox, config.RENDER_CLOUDS);
    config.RENDER_ATMOSPHERICS = BoxValue(m_atmosphericsBox, config.RENDER_ATMOSPHERICS);
    config.RENDER_WIND = BoxValue(m_windBox, config.RENDER_WIND);
    config.RENDER_SHADOWMAPS = BoxValue(m_shadowMapsBox, config.RENDER_SHADOWMAPS);

    // The derived flags follow the same rules as the configuration reader's.
    const int trees = ItemValue(m_treesCombo, config.RENDER_TREES);
    // The quality and its two switches must change together. High (1) turns both on, medium (2)
    // only the first, none (0) and low (3) neither. Another number, possible only through the
    // fallback, leaves the switches as they are.
    config.RENDER_TREES = trees;
    if (trees == 1) {
        config.treesSwitchA = true;
        config.treesSwitchB = true;
    } else if (trees == 2) {
        config.treesSwitchA = true;
        config.treesSwitchB = false;
    } else if (trees == 0 || trees == 3) {
        config.treesSwitchA = false;
        config.treesSwitchB = false;
    }

    config.RENDER_HIERBA = ItemValue(m_grassCombo, config.RENDER_HIERBA);
    // Stored from 1 to 3 while items run from 0 to 2. With no selection a stored 2 goes in as 1
    // and comes out as 2 again.
    config.GROUND_HOLES_QUALITY = ItemValue(m_groundHolesCombo, config.GROUND_HOLES_QUALITY - 1) + 1;

    // The branches below test the item, not the stored value. Ultra (0) and high (1) have
    // reflections and refractions, medium (2) reflections only, low (3) neither; medium is thus
    // stored as 3 with refractions off.
    const int water = ItemValue(m_waterCombo, config.RENDER_WATER_QUALITY - 1);
    config.RENDER_WATER_QUALITY = water + 1;
    if (water == 0 || water == 1) {
        config.waterReflections = true;
        config.waterRefractions = true;
    } else if (water == 2) {
        config.waterReflections = true;
        config.waterRefractions = false;
    } else if (water == 3) {
        config.waterReflections = false;
        config.waterRefractions = false;
    }
    AfterWrite(config.SaveVideoEnvironmentConfig());
}

void CMenuSettingsVideoEnviron::Populate() {
    if (!BeginPopulate(m_treesCombo && m_windBox)) return;
    const C_Config& config = Config();
    SetBox(m_detailTexturesBox, config.RENDER_DETAIL_TEXTURES);
    SetBox(m_exteriorsBox, config.RENDER_EXTERIORES);
    SetBox(m_exteriorObjectsBox, config.RENDER_OBJETOS_EXTERIORES);
    SetBox(m_cloudsBox, config.RENDER_CLOUDS);
    SetBox(m_atmosphericsBox, config.RENDER_ATMOSPHERICS);
    SetBox(m_windBox, config.RENDER_WIND);
    SetBox(m_shadowMapsBox, config.RENDER_SHADOWMAPS);
    SetItem(m_treesCombo, config.RENDER_TREES);
    SetItem(m_grassCombo, config.RENDER_HIERBA);
    // Undoes the +1 of ApplyChanges, as does the water line below; trees and grass above are
    // stored unshifted.
    SetItem(m_groundHolesCombo, config.GROUND_HOLES_QUALITY - 1);
    SetItem(m_waterCombo, config.RENDER_WATER_QUALITY - 1);
}

// ---- Models ------------------------------------------------------------------------------------

CMenuSettingsVideoModels::CMenuSettingsVideoModels(IScreenManager* manager)
    : CMenuSettingsVideoDetail(kName, manager, PictureSet::All, {1.3f, 19, 31}) {}

void CMenuSettingsVideoModels::ForgetWidgets() {
    m_infantryExtrasBox = m_destroyedVehiclesBox = m_deadSoldiersBox = m_physicElementsBox = nullptr;
    m_modelQualityCombo = nullptr;
    m_levelOfDetailScroll = nullptr;
}

bool CMenuSettingsVideoModels::Build() {
    BuildFrame();
    m_modelQualityCombo = AddListRow({kHighText, kMediumText, kLowText}, 11726, 21873);
    m_infantryExtrasBox = AddCheckRow(11728, 21874);
    m_destroyedVehiclesBox = AddCheckRow(11729, 21875);
    m_deadSoldiersBox = AddCheckRow(11730, 21876);
    m_physicElementsBox = AddCheckRow(11731, 21877);
    // The slider comes after the second column break, since the five rows before it bring the
    // element count up to that number.
    m_levelOfDetailScroll = AddSliderRow(kDetailMaximum, 11727, 21878);
    Populate();
    if (m_modelsTab) m_modelsTab->Disable();
    RemoveElement(m_presetCombo);
    return true;
}

void CMenuSettingsVideoModels::Update() {
    if (!FrameWantsMouse()) {
        if (MouseToActiveElement(m_modelQualityCombo)) return;
        if (MouseToListElement(m_levelOfDetailScroll)) return;
    }
    CMenuSettingsVideo::Update();
}

void CMenuSettingsVideoModels::ApplyChanges() {
    C_Config& config = Config();
    config.LOAD_INFANTRY_EXTRAS = BoxValue(m_infantryExtrasBox, config.LOAD_INFANTRY_EXTRAS);
    config.LOAD_DEST_VEHICLES = BoxValue(m_destroyedVehiclesBox, config.LOAD_DEST_VEHICLES);
    config.RENDER_DEAD_SOLDIERS = BoxValue(m_deadSoldiersBox, config.RENDER_DEAD_SOLDIERS);
    config.LOAD_PHYSIC_ELEMENTS = BoxValue(m_physicElementsBox, config.LOAD_PHYSIC_ELEMENTS);
    // One slider position stands for four units: position 3 stores 12.
    if (m_levelOfDetailScroll) config.LEVEL_OF_DETAIL = 4 * m_levelOfDetailScroll->GetPosition();
    config.MODEL_QUALITY = ItemValue(m_modelQualityCombo, config.MODEL_QUALITY - 1) + 1;
    // LOAD_DEST_BUILDINGS has no widget: the writer keeps what the configuration holds.
    AfterWrite(config.SaveVideoModelsConfig());
}

void CMenuSettingsVideoModels::Populate() {
    if (!BeginPopulate(m_modelQualityCombo && m_levelOfDetailScroll)) return;
    const C_Config& config = Config();
    SetBox(m_infantryExtrasBox, config.LOAD_INFANTRY_EXTRAS);
    SetBox(m_destroyedVehiclesBox, config.LOAD_DEST_VEHICLES);
    SetBox(m_deadSoldiersBox, config.RENDER_DEAD_SOLDIERS);
    SetBox(m_physicElementsBox, config.LOAD_PHYSIC_ELEMENTS);
    // Integer division reverses the factor of four, so 12 shows as position 3; a value in between,
    // such as 14, shows as 3 too.
    m_levelOfDetailScroll->SetPosition(config.LEVEL_OF_DETAIL / 4);
    SetItem(m_modelQualityCombo, config.MODEL_QUALITY - 1);
}

// ---- Textures ----------------------------------------------------------------------------------

CMenuSettingsVideoTxtr::CMenuSettingsVideoTxtr(IScreenManager* manager)
    : CMenuSettingsVideoDetail(kName, manager, PictureSet::All, {1.3f, 22, -1}) {}

CMenuSettingsVideoTxtr::~CMenuSettingsVideoTxtr() { m_anisotropyLevels.clear(); }

// Builds the item texts and m_anisotropyLevels together. Items 0 to 2 are fixed, and item 3 + i
// belongs to m_anisotropyLevels[i]; ApplyChanges and ShowFiltering both rely on that offset.
std::vector<std::string> CMenuSettingsVideoTxtr::BuildFilteringList() {
    std::vector<std::string> items = {MenuText(kNoneText), MenuText(11720), MenuText(11721)};
    m_anisotropyLevels.clear();
    // Without a video instance the level list stays empty and only the three fixed items are
    // offered.
    if (C_Video* video = C_Video::PeekInstance()) video->GetAnisotropyLevels(m_anisotropyLevels);
    // Zero needs its own test because it counts as even. From 0, 1, 2, 4, 8 the levels 2, 4, 8
    // remain and become items 3, 4 and 5. This must happen before the texts are made, or items and
    // levels would no longer match.
    std::erase_if(m_anisotropyLevels, [](int level) { return level == 0 || level % 2 != 0; });
    for (int level : m_anisotropyLevels) {
        std::ostringstream item;
        item << MenuText(11722) << level << "x";
        items.push_back(item.str());
    }
    return items;
}

void CMenuSettingsVideoTxtr::ForgetWidgets() {
    m_normalMappingBox = m_specularMappingBox = nullptr;
    m_filteringCombo = m_textureQualityCombo = nullptr;
}

bool CMenuSettingsVideoTxtr::Build() {
    BuildFrame();
    m_textureQualityCombo = AddListRow({kUltraText, kHighText, kMediumText, kLowText}, 11717, 21867);
    // The list is built anew with the page, so the stored levels always belong to the items shown.
    m_filteringCombo = AddListRow(BuildFilteringList(), 11718, 21868);
    m_normalMappingBox = AddCheckRow(11723, 21869);
    m_specularMappingBox = AddCheckRow(11724, 21870);
    if (m_texturesTab) m_texturesTab->Disable();
    RemoveElement(m_textureQualityCombo);
    Populate();
    RemoveElement(m_presetCombo);
    return true;
}

void CMenuSettingsVideoTxtr::Update() {
    if (!FrameWantsMouse()) {
        if (MouseToActiveElement(m_textureQualityCombo)) return;
        if (MouseToActiveElement(m_filteringCombo)) return;
    }
    CMenuSettingsVideo::Update();
}

void CMenuSettingsVideoTxtr::ApplyChanges() {
    C_Config& config = Config();
    config.ENABLE_NORMAL_MAPPING = BoxValue(m_normalMappingBox, config.ENABLE_NORMAL_MAPPING);
    config.SPECULAR_MAPPING = BoxValue(m_specularMappingBox, config.SPECULAR_MAPPING);
    config.TEXTURE_QUALITY = ItemValue(m_textureQualityCombo, config.TEXTURE_QUALITY - 1) + 1;
    // Textures loaded from now on lose that many mip levels.
    SetTextureLevelDrop(config.TEXTURE_QUALITY > 2 ? config.TEXTURE_QUALITY - 2 : 0);
    const int item = m_filteringCombo ? m_filteringCombo->GetSelectedIndex() : -1;
    // The three fixed items are stored as 1 to 3 and leave ANISOTROPICO alone. Each later item is
    // stored as 4 plus its level: with levels 2, 4, 8, item 4 picks index 1 and so level 4. No
    // selection, or an index past the levels, changes neither setting.
    if (item >= 0 && item < 3) {
        config.TEXTURE_FILTERING = item + 1;
    } else if (item >= 3 && std::size_t(item - 3) < m_anisotropyLevels.size()) {
        config.TEXTURE_FILTERING = 4;
        config.ANISOTROPICO = m_anisotropyLevels[std::size_t(item - 3)];
    }
    AfterWrite(config.SaveVideoTexturesConfig());
}

// Reverse of the mapping in ApplyChanges. Values below 4 select the item one lower; 4 needs a
// search, because the item depends on which levels the device reported. If the configured level is
// not among them, the selection stays as it was.
void CMenuSettingsVideoTxtr::ShowFiltering() {
    if (!m_filteringCombo) return;
    const C_Config& config = Config();
    if (config.TEXTURE_FILTERING < 4) {
        m_filteringCombo->SetSelectedIndex(config.TEXTURE_FILTERING - 1);
        return;
    }
    for (std::size_t i = 0; i < m_anisotropyLevels.size(); ++i)
        if (m_anisotropyLevels[i] == config.ANISOTROPICO) m_filteringCombo->SetSelectedIndex(int(i) + 3);
}

void CMenuSettingsVideoTxtr::Populate() {
    if (!BeginPopulate(m_filteringCombo && m_specularMappingBox)) return;
    const C_Config& config = Config();
    SetBox(m_normalMappingBox, config.ENABLE_NORMAL_MAPPING);
    SetBox(m_specularMappingBox, config.SPECULAR_MAPPING);
    SetItem(m_textureQualityCombo, config.TEXTURE_QUALITY - 1);
    // Filtering is the one setting here that a plain shift cannot turn into an item, so it has its
    // own method.
    ShowFiltering();
}

}  // namespace GameMenu
