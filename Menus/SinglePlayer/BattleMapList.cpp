/*
 * Keeps buttons, base positions, descriptions and previews in parallel lists, so that one index
 * means the same row in all four. A screen empties the list, builds the list panels, appends its
 * rows and then builds the rules panel, which starts with the first row's picture. In each frame
 * the mouse is offered to the buttons, and they are drawn inside a clip rectangle; a move of the
 * scroll bar places them anew. The selection is a pointer to one of the owned buttons, so it must
 * not outlive them.
 */
#include "Menus/SinglePlayer/BattleMapList.h"

#include <cstdio>

#include "Config/Config.h"
#include "Menus/Framework/MenuBox.h"
#include "Menus/Framework/MenuCheckbox.h"
#include "Menus/Framework/MenuElementBox.h"
#include "Menus/Framework/MenuScroll.h"
#include "Menus/Framework/MenuTextBox.h"
#include "Menus/Framework/MenuTitle.h"

namespace GameMenu {

namespace {

constexpr int kPlaceLabel = 11650;
constexpr float kListHeight = 0.4375f;
// The panels share edges: 0.11067708 + 0.33333334 ends the preview at the panel height 0.44401041,
// and frame width plus description width, 0.165625 + 0.50195313, gives kRulesX. If one value
// changes, its partners must follow.
constexpr float kFrameWidth = 0.165625f;
constexpr float kPanelHeight = 0.44401041f;
constexpr float kDescriptionWidth = 0.50195313f;
constexpr float kDescriptionHeight = 0.10416666f;
constexpr float kPreviewY = 0.11067708f;
constexpr float kPreviewWidth = 0.5f;
constexpr float kPreviewHeight = 0.33333334f;
constexpr float kRulesX = 0.66757813f;
constexpr float kRulesTitleWidth = 0.2f;
constexpr float kTitleHeight = 1.0f / 24.0f;
constexpr float kRuleLabelWidth = 0.16933593f;
constexpr int kUnitsLastPosition = 3;
constexpr int kDetailLabel = 11670;

// The region name of a row's name text; 0 for a name that belongs to no region.
int RegionText(int nameTextId) {
    if (nameTextId == kRegionEurope) return 11651;
    if (nameTextId == kRegionAfrica) return 11652;
    if (nameTextId == kRegionPacific) return 11653;
    if (nameTextId == kRegionEast) return 11654;
    // The seven maps with a name of their own, numbers 40 to 46 in the catalogue, share one region
    // text.
    if (nameTextId >= 11689 && nameTextId <= 11695) return 11655;
    return 0;
}

}  // namespace

// The order must match MapScreenTexture, whose values index the loaded list. A name too few would
// still compile and leave a null pointer at the end.
const char* const kMapScreenTextureNames[kMapScreenTextureCount] = {
    "Alphabutton.dds", "buttonBackgroundHovered.dds", "backButton.dds", "backButtonHovered.dds",
    "Forwardbutton.dds", "ForwardbuttonHovered.dds",
    "scrollVertical.dds", "scrollVerticalHovered.dds", "scrollUpArrow.dds", "scrollUpArrowHovered.dds",
    "scrollDownArrow.dds", "scrollDownArrowHovered.dds", "scrollMarkerV.dds", "scrollMarkerHoveredV.dds",
    "VenSupIzq2.dds", "VenIzq2.dds", "VenInfIzq2.dds", "VenSupDch2.dds", "VenDch2.dds", "VenInfDch2.dds",
    "VenSup2.dds", "VenInf2.dds", "VenCent2.dds",
    "VenSupIzq.dds", "VenIzq.dds", "VenInfIzq.dds", "VenSupDch.dds", "VenDch.dds", "VenInfDch.dds",
    "VenSup.dds", "VenInf.dds", "VenCent.dds",
    "TitIzq.dds", "TitCen.dds", "TitDch.dds",
    "scrollHorizontal.dds", "scrollHorizontalHovered.dds", "scrollLeftArrow.dds", "scrollLeftArrowHovered.dds",
    "scrollRightArrow.dds", "scrollRightArrowHovered.dds", "scrollMarkerH.dds", "scrollMarkerHoveredH.dds",
    "scrollValuesHb.dds", "scrollValuesHbHovered.dds",
    "checkboxEnabled.dds", "checkboxEnabledHovered.dds", "checkboxDisabled.dds", "checkboxDisabledHovered.dds",
    "elementBackgroundMarco.dds", "elementBackgroundMarcoHovered.dds", "elementBackground.dds",
    "elementBackgroundHovered.dds", "comboboxDownArrow.dds", "comboboxDownArrowHovered.dds",
    "confirmationWindowBackground.dds", "confirmationWindowScreenBackground.dds", "buttonYes.dds",
    "buttonYesHovered.dds", "buttonNo.dds", "buttonNoHovered.dds",
};


// Stops the build when an enum change shifts the counts; it cannot notice two names in the wrong
// order.
static_assert(kMapScreenTextureCount == 61 && kQuickBattleTextureCount == 49);

TextureList LoadMapScreenTextures(int count) {
    TextureList textures;
    if (count > kMapScreenTextureCount) count = kMapScreenTextureCount;
    textures.reserve(std::size_t(count > 0 ? count : 0));
    for (int i = 0; i < count; ++i) textures.push_back(LoadMenuTexture(kMapScreenTextureNames[i]));
    return textures;
}

// Gives count entries whatever is loaded, so callers can take [0] of a one-picture group. With
// only the 49 quick-battle pictures loaded, the six entries from kTexCombo (49) are all null
// handles.
TextureList TextureGroup(const TextureList& textures, int first, int count) {
    TextureList group;
    for (int i = first; i < first + count; ++i)
        group.push_back(i >= 0 && i < int(textures.size()) ? textures[std::size_t(i)] : TRefPtr<CTexture>());
    return group;
}

CBattleMapList::~CBattleMapList() { Release(); }

std::string CBattleMapList::MapLabel(const TBattleMapEntry& entry) {
    std::string label = MenuText(entry.nameTextId);
    // Map 21 has number 16 and gets " 16" after its region name; map 40 has number 0 and keeps the
    // bare name.
    if (entry.number != 0) label += " " + std::to_string(entry.number);
    return label;
}

std::string CBattleMapList::BuildMapDescription(const TBattleMapEntry& entry) {
    std::string text = MenuText(kPlaceLabel);
    text += " ";
    if (const int region = RegionText(entry.nameTextId)) {
        text += MenuText(region);
        text += "\n";
    }
    text += MenuText(kDetailLabel);
    text += " ";
    text += MenuText(entry.detailTextId);
    return text;
}

std::string CBattleMapList::PreviewPath(int mapId) {
    std::string path = "MainMenu\\Textures\\";
    // Map 7 gives "map007.dds". The range check limits the number to three digits, so the name and
    // its terminator take 11 of the 16 bytes.
    if (mapId >= 0 && mapId <= 999) {
        char name[16];
        std::snprintf(name, sizeof name, "map%03d.dds", mapId);
        path += name;
    }
    return path;
}

void CBattleMapList::SetListRect(float x, float y, float width, float height, int W, int H) {
    m_rect.left = int(float(W) * x);
    m_rect.top = int(float(H) * y);
    m_rect.width = int(float(W) * width);
    m_rect.height = int(float(H) * height);
}

void CBattleMapList::BuildListPanels(IScreen& screen, const TextureList& textures) {
    const float x0 = screen.GetLayoutX(), y0 = screen.GetLayoutY();
    const TextureList vertical = TextureGroup(textures, kTexVerticalScroll, 8);
    TextureList framed = TextureGroup(textures, kTexFrame, 9);
    framed.insert(framed.end(), vertical.begin(), vertical.end());
    SetListRect(x0, y0, kButtonWidth, kListHeight, ViewportW(), ViewportH());
    screen.AddTextBoxAt(framed, "", x0, y0, kFrameWidth, kPanelHeight);
    // The last position is read here, so a later SetScrollRange would change the step but not the
    // end of this bar.
    m_listScroll = screen.AddVerticalScrollAt(vertical, m_scrollLast, x0 + kButtonWidth, y0, kPanelHeight);
    m_listScroll->EnableWheel();
    m_descriptionBox = screen.AddTextBoxAt(framed, "", x0 + kFrameWidth, y0, kDescriptionWidth, kDescriptionHeight);
    // Only the counter restarts. The row lists are not emptied, so Release has to come first, or
    // new indices would point at old rows.
    m_mapCount = 0;
    screen.SetLayoutCursor(x0, y0 + 1.0f / 96.0f);
}

// The corner is passed in because the rows have moved the screen's cursor by now. Called before
// any row is added, the sprite would start with a null texture.
CMenuScroll* CBattleMapList::BuildRulesPanel(IScreen& screen, const TextureList& textures, float x0, float y0) {
    const TextureList frame = TextureGroup(textures, kTexFrame, 9);
    const TextureList title = TextureGroup(textures, kTexTitle, 3);
    SetPreviewSprite(screen.CreateSprite(m_previews.empty() ? TRefPtr<CTexture>() : m_previews[0], x0 + kFrameWidth,
                                         y0 + kPreviewY, kPreviewWidth, kPreviewHeight));

    CMenuTitle* rulesTitle = screen.AddTitleAt(title, 11814, 0.0f, 0.0f, kRulesTitleWidth, kTitleHeight, 0);
    screen.AddBox(frame, rulesTitle, x0 + kRulesX, y0, kPanelHeight, kRulesTitleWidth);
    // Drawn after, and so over, its box.
    screen.MoveElementToEnd(rulesTitle);

    CMenuScroll* slider = screen.AddScrollAt(TextureGroup(textures, kTexHorizontalScroll, 8), kUnitsLastPosition,
                                             0.0f, 0.0f, TextureGroup(textures, kTexTick, 1)[0],
                                             TextureGroup(textures, kTexTickHovered, 1)[0], 21735);
    CMenuTitle* unitsLabel = screen.AddWindowTitle(title, 11815, 0.0f, 0.0f, 21735);
    screen.SetLayoutCursor(x0 + kRulesX + 0.0025f, y0 + 0.0625f);
    screen.AddFramedElementBox(frame, unitsLabel, slider, 0);
    slider->SetPosition(1);
    return slider;
}

CMenuCheckbox* CBattleMapList::AddRuleRow(IScreen& screen, const TextureList& textures, int textId, int toolTipId) {
    // The pictures are loaded as on, on hovered, off, off hovered, but handed over as off, on, off
    // hovered, on hovered.
    const TextureList four = {TextureGroup(textures, kTexCheckOff, 1)[0], TextureGroup(textures, kTexCheckOn, 1)[0],
                              TextureGroup(textures, kTexCheckOffHovered, 1)[0],
                              TextureGroup(textures, kTexCheckOnHovered, 1)[0]};
    CMenuCheckbox* box = screen.AddCheckboxAt(four, textId, 0.0f, 0.0f, toolTipId, false);
    CMenuTitle* label = screen.AddTitleAt(TextureGroup(textures, kTexTitle, 3), textId, 0.0f, 0.0f, kRuleLabelWidth,
                                          kTitleHeight, toolTipId);
    screen.AddPlainElementBoxAtCursor(label, box, 1);
    return box;
}

void CBattleMapList::AddMapEntry(const TBattleMapEntry& entry, const std::string& description, float x, float y,
                                 const TRefPtr<CTexture>& normal, const TRefPtr<CTexture>& hovered,
                                 const ClickAction& click) {
    m_descriptions.push_back(description);
    // A missing picture keeps its slot, so that rows and previews stay in step.
    m_previews.push_back(LoadPackedTexture(PreviewPath(entry.mapId).c_str(), 8));
    auto* button = new CMenuButton(normal, hovered, MapLabel(entry), x, y, click, kButtonWidth, kButtonHeight, 0);
    button->SetLatched();
    m_buttons.push_back(button);
    m_basePositions.push_back(Position{x, y});
    ++m_mapCount;
}

// Sets the pointer without disabling the button; an index out of range leaves the earlier
// selection in place.
void CBattleMapList::MarkSelected(int index) {
    if (index >= 0 && index < int(m_buttons.size())) m_selected = m_buttons[std::size_t(index)];
}

bool CBattleMapList::SelectMap(int index, int mapId, int playerNation) {
    // Tested before anything changes, so a bad row leaves the selection, the panels and the
    // configuration as they were.
    if (index < 0 || index >= int(m_buttons.size()) || index >= int(m_descriptions.size())) {
        MenuLog("GameMenu::CBattleMapList::SelectMap", "Map row %d does not exist (%d rows); map %d not selected",
                index, int(m_buttons.size()), mapId);
        return false;
    }
    // Enable comes before Disable so that choosing the selected row again still leaves its button
    // disabled.
    if (m_selected) m_selected->Enable();
    m_selected = m_buttons[std::size_t(index)];
    m_selected->Disable();
    if (m_descriptionBox) m_descriptionBox->SetText(m_descriptions[std::size_t(index)]);
    if (m_preview) {
        if (std::size_t(index) < m_previews.size()) {
            m_preview->SetTexture(m_previews[std::size_t(index)]);
        } else if (!m_previews.empty()) {
            m_preview->SetTexture(m_previews[0]);
        }
    }
    C_Config& config = *C_Config::GetInstancePtr();
    config.ID_MAPA = mapId;
    config.MapName = m_selected->GetName();
    config.BANDO = playerNation;
    return true;
}

void CBattleMapList::ScrollMapList() {
    const int p = m_listScroll ? m_listScroll->GetPosition() : 0;
    // Starts from the base position each time, so rounding errors do not add up. With step 0.06
    // and scroll position 3, a row based at 0.30 is placed at 0.12.
    for (std::size_t i = 0; i < m_buttons.size() && i < m_basePositions.size(); ++i)
        m_buttons[i]->SetPosition(m_basePositions[i].x, m_basePositions[i].y - float(p) * m_scrollStep);
}

void CBattleMapList::OfferMouse() {
    float x = 0.0f, y = 0.0f;
    GetMousePixels(x, y);
    // A button scrolled out of the rectangle is hidden: it must not take clicks there.
    if (GetMenuMouse().leftReleased && m_rect.Contains(int(x), int(y))) {
        // Runs from the last row to the first; testing before the decrement lets the unsigned
        // index end at zero. Nothing reached from OnClick may shrink m_buttons, because the index
        // keeps counting down from the old size.
        for (std::size_t i = m_buttons.size(); i-- > 0;) m_buttons[i]->OnClick(x, y);
    }
    for (std::size_t i = m_buttons.size(); i-- > 0;) m_buttons[i]->OnMouseMove(x, y);
}

void CBattleMapList::DrawButtons() {
    IMenuCanvas& canvas = Canvas();
    canvas.SetScissor(m_rect.left, m_rect.top, m_rect.width, m_rect.height);
    for (CMenuButton* button : m_buttons) button->Draw();
    // Left on, the clip would cut off the preview, which lies to the right of the list rectangle.
    canvas.DisableScissor();
}

void CBattleMapList::DrawPreview() {
    if (m_preview && m_preview->GetTexture()) Canvas().DrawSprite(*m_preview, nullptr);
}

void CBattleMapList::Release() {
    m_selected = nullptr;
    for (CMenuButton*& button : m_buttons) {
        CMenuButton* doomed = button;
        button = nullptr;
        delete doomed;
    }
    m_buttons.clear();
    m_basePositions.clear();
    m_descriptions.clear();
    m_previews.clear();
    m_preview.reset();
    m_mapCount = 0;
    m_rect = Rect{};
    // The screen owns these two, so they are forgotten and not deleted. The scroll range is kept
    // on purpose of reuse: a rebuild after Release still gets the range set for this list.
    m_descriptionBox = nullptr;
    m_listScroll = nullptr;
}

}  // namespace GameMenu
