/*
 * Draws the details of one selected unit, or a grid of cells for several, into an off-screen
 * texture worn by a piece of the HUD, and handles the unit-type tabs and roster icons around it.
 * Update fetches the selection, compares it with cached values and raises a redraw flag; Render
 * repaints the texture when that flag is set, and draws the tabs and icons on every call once
 * initialised. Init has to come first, since it creates the sprites and the target. The pick
 * methods turn a pointer position into a unit id and store it as hovered, which changes the tint
 * at the next comparison.
 */
#include "Rts/Interface/InfoPanel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Engine/Render/Sprite2D.h"
#include "Engine/Scene/DynamicObject.h"
#include "Engine/Scene/ModelPackScope.h"
#include "Rts/BattleConstants.h"
#include "Rts/Interface/HudPanelModel.h"
#include "Rts/UnitGroundMark.h"
#include "Services/Log.h"

namespace {

constexpr const char* kFolder = "RTS\\Textures\\Interface\\Screen Interface\\";
constexpr const char* kLowFolder = "RTS\\Textures\\Interface\\Screen Interface_Low\\";
constexpr std::int32_t kFormatA8R8G8B8 = 21;
constexpr std::int32_t kFormatX8R8G8B8 = 22;
// The fixed slots follow one another: 0 to 9 are the detail labels, 10 the bar, 11 to 24 two pips
// for each of seven nations, and 25 to 28 the status icons. Changing the number of nations would
// shift the icons.
constexpr int kBarSprite = 10;
constexpr int kPipFirst = 11;
constexpr int kRankNations = 7;
constexpr int kMaxLevel = 5;
constexpr int kNoFuelSprite = 25, kNoAmmoSprite = 26, kHiddenSprite = 27, kRetreatSprite = 28;
// This equals the fade time in PanelHitColour, whose factor is 1/1200, so the flash ends when the
// fade is complete.
constexpr std::uint32_t kCellFlashMs = 1200;
// Longer than the flash on purpose of the redraw test: repainting goes on after 1200 ms, so the
// picture is drawn again with its resting tint.
constexpr std::uint32_t kDetailHitMs = 2200;
constexpr std::uint32_t kDark = 0xFF1E1E1Eu;

// Unit type -> selector button (-1 none) and button -> group.
constexpr int kTypeMap[CRTSUnitTypeSelector::kUnitTypes] = {
    0, 1, 2, 3, 4, 5, 6, -1, -1, -1, -1, 7, 8, 9, 10, -1, 11, 14, 12, 15, 13, 16, 17, 18, 19, 20, 21,
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
};
// Buttons 0 to 10 belong to group 0, 11 to 13 to group 1 and 14 to 21 to group 2. No two types
// share a button, so TypeOfButton can reverse the type map. The orders differ, though: type 17 has
// button 14 and type 18 has button 12.
constexpr int kGroupMap[CRTSUnitTypeSelector::kButtons] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                           1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2};

// Text beyond 31 characters is cut by snprintf, so these helpers suit short numbers only.
std::string Format(const char* format, int a) {
    char text[32];
    std::snprintf(text, sizeof text, format, a);
    return text;
}
std::string Format(const char* format, int a, int b) {
    char text[32];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

// "%d" of the base, with "+%d" of the bonus only when it is worth showing.
std::string WithBonus(float base, float total, const char* unit) {
    // Base 40 and total 46 give "40+6". A total at or below the base shows the base alone, without
    // a negative bonus.
    const bool bonus = total - base > 0.1f;
    std::string text = bonus ? Format("%d+%d", static_cast<int>(base), static_cast<int>(total - base))
                             : Format("%d", static_cast<int>(base));
    return text + unit;
}

}  // namespace

std::uint32_t PanelNumberColour() {
    // Clamping keeps a setting outside 0 to 255 from spilling into the neighbouring channel when
    // the bytes are packed.
    auto c = [](int v) { return static_cast<std::uint32_t>(std::clamp(v, 0, 255)); };
    return 0xFF000000u | c(RTSConstants::IP_NUMBER_OF_UNITS_COLOR_R) << 16 | c(RTSConstants::IP_NUMBER_OF_UNITS_COLOR_G) << 8 |
           c(RTSConstants::IP_NUMBER_OF_UNITS_COLOR_B);
}

// Fades from red to grey as the hit ages. At 0 ms red is 255 and the others 100; at 600 ms they
// are 217 and 140; from 1200 ms on all three are 180.
std::uint32_t PanelHitColour(std::uint32_t sinceHit) {
    const float q = std::clamp(static_cast<float>(sinceHit) * 0.00083333335f, 0.0f, 1.0f);
    const auto red = static_cast<std::uint32_t>((1.0f - q) * 75.0f + 180.0f);
    const auto other = static_cast<std::uint32_t>(q * 80.0f + 100.0f);
    return 0xFF000000u | red << 16 | other << 8 | other;
}

// ---- The unit-type selector

CRTSUnitTypeSelector::CRTSUnitTypeSelector(CRTSInfoPanel* owner) : m_owner(owner) {}
CRTSUnitTypeSelector::~CRTSUnitTypeSelector() = default;

int CRTSUnitTypeSelector::ButtonOfType(int unitType) {
    return unitType >= 0 && unitType < kUnitTypes ? kTypeMap[unitType] : -1;
}

int CRTSUnitTypeSelector::GroupOfButton(int button) { return button >= 0 && button < kButtons ? kGroupMap[button] : -1; }

// Searches the type map backwards. The test for a negative button matters because types without a
// button are stored as -1, and -1 would otherwise match the first of them.
int CRTSUnitTypeSelector::TypeOfButton(int button) {
    for (int t = 0; t < kUnitTypes; ++t)
        if (kTypeMap[t] == button && button >= 0) return t;
    return -1;
}

// Counts only units whose type has a button, so it can be lower than the size of the selection.
int CRTSUnitTypeSelector::GetTotalCount() const { return m_groupCounts[0] + m_groupCounts[1] + m_groupCounts[2]; }

// Loads two faces and creates one render target for each tab and button. The canvas pointer is
// kept for Redraw and HitTest, so the canvas must live until Release.
void CRTSUnitTypeSelector::Init(IRTSPanelCanvas& canvas) {
    m_canvas = &canvas;
    auto make = [&](SUnitTypeButton& b, const std::string& name, const char* targetName) {
        auto sprite = [&](const std::string& file) -> std::unique_ptr<C_Sprite2D> {
            TRefPtr<CTexture> texture = canvas.LoadTexture(std::string(kFolder) + file + ".dds");
            // A missing texture gives a null face, and Redraw then shows just the number on black.
            if (!texture) return nullptr;
            auto s = std::make_unique<C_Sprite2D>();
            s->Init(file.c_str(), 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, SPRITE2D_SIZE_AS_GIVEN, texture, 0, false);
            return s;
        };
        b.normal = sprite(name);
        b.pressed = sprite(name + "_pushed");
        b.target = canvas.CreateTarget(256, 256, kFormatX8R8G8B8, targetName);
        // A real count can't be -1, so the first Redraw finds a difference and paints the fresh
        // target.
        b.count = -1;
        b.pressedDrawn = false;
    };
    char name[64], target[64];
    for (int g = 0; g < kGroups; ++g) {
        std::snprintf(name, sizeof name, "IP_Spr2D_GeneralUnitType%01d", g);
        std::snprintf(target, sizeof target, "RTSUnitTypeTab_RT%d", g);
        make(m_tabs[static_cast<std::size_t>(g)], name, target);
    }
    for (int b = 0; b < kButtons; ++b) {
        std::snprintf(name, sizeof name, "IP_Spr2D_UnitType%02d", b);
        std::snprintf(target, sizeof target, "RTSUnitTypeButton_RT%d", b);
        make(m_buttons[static_cast<std::size_t>(b)], name, target);
    }
    m_hoveredTab = m_hoveredButton = m_openTab = -1;
}

// Assigning empty buttons frees their sprites and drops their targets. Clearing m_widgets makes
// HitTest return -1 until Render supplies a widget set again.
void CRTSUnitTypeSelector::Release() {
    for (auto& b : m_tabs) b = SUnitTypeButton{};
    for (auto& b : m_buttons) b = SUnitTypeButton{};
    m_canvas = nullptr;
    m_widgets = nullptr;
}

// Takes the whole selection, including units beyond the cells of the panel, so the tab numbers can
// exceed the number of cells shown.
void CRTSUnitTypeSelector::Count(const std::vector<T_PanelUnit>& selection) {
    std::fill(std::begin(m_groupCounts), std::end(m_groupCounts), 0);
    std::fill(std::begin(m_buttonCounts), std::end(m_buttonCounts), 0);
    for (const T_PanelUnit& u : selection) {
        const int b = ButtonOfType(u.unitType);
        // Types without a button are left out here, which also keeps the group lookup below within
        // its range.
        if (b < 0) continue;
        ++m_buttonCounts[b];
        ++m_groupCounts[GroupOfButton(b)];
    }
}

// Gives the length of an opened row, since Render leaves out types with no selected unit. HitTest
// uses it to find the row's left end.
int CRTSUnitTypeSelector::VisibleButtons(int group) const {
    int n = 0;
    for (int b = 0; b < kButtons; ++b)
        if (kGroupMap[b] == group && m_buttonCounts[b] > 0) ++n;
    return n;
}

// The picture of a tab or button is drawn again only when its count or pressed state changed.
bool CRTSUnitTypeSelector::Redraw(SUnitTypeButton& b, int count, bool pressed, float textAt) {
    if (b.count == count && b.pressedDrawn == pressed) return false;
    // The new count and state are stored only after the target has been set, so a failed attempt
    // is tried again at the next Render.
    if (!m_canvas || !b.target || !m_canvas->SetTarget(b.target)) return false;
    b.count = count;
    b.pressedDrawn = pressed;
    m_canvas->Clear(0xFF000000u);
    if (C_Sprite2D* face = pressed ? b.pressed.get() : b.normal.get()) m_canvas->Draw(*face);
    const std::string text = Format("%d", count);
    m_canvas->DrawText(textAt, textAt, text.c_str(), RTSConstants::IP_NUMBER_OF_UNITS_SIZE, PanelNumberColour());
    m_canvas->RestoreTarget();
    return true;
}

// Remembers the widget set for HitTest, which works on the buttons placed here. The set must
// therefore outlive this call.
void CRTSUnitTypeSelector::Render(CRTSWidgetSet& widgets) {
    m_widgets = &widgets;
    const float x0 = RTSConstants::IP_GENERAL_TYPES_ICON_FIRST_POS_X;
    for (int g = 0; g < kGroups; ++g) {
        SUnitTypeButton& tab = m_tabs[static_cast<std::size_t>(g)];
        const float y = RTSConstants::IP_GENERAL_TYPES_ICON_FIRST_POS_Y - static_cast<float>(g) * RTSConstants::IP_GENERAL_TYPES_ICON_NEXT_POS;
        Redraw(tab, m_groupCounts[g], g == m_hoveredTab, 0.01f);
        widgets.SetButton(x0, y, 1, g, RTSConstants::IP_GENERAL_TYPES_ICON_SIZE, tab.target);
        if (g != m_openTab) continue;
        float x = x0;
        for (int b = 0; b < kButtons; ++b) {
            if (kGroupMap[b] != g || m_buttonCounts[b] == 0) continue;
            // Steps left before placing, so the first button lands beside its tab. Types with no
            // selected unit were skipped above and leave no gap in the row.
            x -= RTSConstants::IP_UNITS_TYPES_ICON_NEXT_POS;
            SUnitTypeButton& button = m_buttons[static_cast<std::size_t>(b)];
            Redraw(button, m_buttonCounts[b], b == m_hoveredButton, 0.0f);
            widgets.SetButton(x, y, 0, b, RTSConstants::IP_UNITS_TYPES_ICON_SIZE, button.target);
        }
    }
}

// Returns a tab's number, a button's number plus 3, or a widget id from 25 to 31, and -1 for
// nothing. Button 21 gives 24, so the ranges don't meet. It also sets the hover state that
// ApplyClick and the next Render read.
int CRTSUnitTypeSelector::HitTest(float x, float y) {
    m_hoveredTab = m_hoveredButton = -1;
    if (m_openTab >= 0 && m_openTab < kGroups) {
        const float aspect = m_canvas ? m_canvas->GetScreenAspect() : 4.0f / 3.0f;
        // Centre height of the open row. The aspect term is zero at 4:3 and about -0.195 at 16:9,
        // where 1 - 1.333 is multiplied by 0.585.
        const float c = (1.0f - aspect * 0.75f) * 0.585f + RTSConstants::IP_GENERAL_TYPES_ICON_FIRST_POS_Y + 0.01f -
                        RTSConstants::IP_GENERAL_TYPES_ICON_NEXT_POS * static_cast<float>(m_openTab);
        // A zero setting is replaced by 20, since it is the divisor for the row's half height.
        const float adapter = RTSConstants::IP_ADAPTER_SIZE_Y != 0.0f ? RTSConstants::IP_ADAPTER_SIZE_Y : 20.0f;
        const float d = RTSConstants::IP_GENERAL_TYPES_ICON_SIZE / adapter;
        // One step more than the number of visible buttons leaves a margin at the left end before
        // the row closes.
        const float left = RTSConstants::IP_GENERAL_TYPES_ICON_FIRST_POS_X -
                           RTSConstants::IP_UNITS_TYPES_ICON_NEXT_POS * static_cast<float>(VisibleButtons(m_openTab) + 1);
        // The row closes when the pointer leaves its band or passes its left end. There is no
        // limit on the right, where the tab itself stands.
        if (y < c - d || y > c + d || x < left) m_openTab = -1;
    }
    // Until the first Render there are no placed buttons to test.
    if (!m_widgets) return -1;
    for (int g = 0; g < kGroups; ++g) {
        if (m_widgets->RayTestButton(x, y, 1, g)) {
            // Pointing at a tab is enough to open its row; no click is needed.
            m_hoveredTab = m_openTab = g;
            return g;
        }
        if (g != m_openTab) continue;
        for (int b = 0; b < kButtons; ++b) {
            // Must skip the same buttons as Render, otherwise a button that was not placed this
            // time could be tested.
            if (kGroupMap[b] != g || m_buttonCounts[b] == 0) continue;
            if (m_widgets->RayTestButton(x, y, 0, b)) {
                m_hoveredButton = b;
                return b + 3;
            }
        }
    }
    // These widgets come last, so a tab or an open row's button wins where they overlap.
    for (int i = 25; i <= 31; ++i)
        if (m_widgets->RayTestButton(x, y, 1, i)) return i;
    return -1;
}

// Acts on the hover state left by the last HitTest, so that has to run first. A tab passes on the
// types present in its group, a button its single type; the source receives unit types, not button
// numbers.
void CRTSUnitTypeSelector::ApplyClick() {
    IRTSInfoPanelSource* source = m_owner ? m_owner->GetSource() : nullptr;
    if (!source) return;
    std::vector<int> types;
    if (m_hoveredTab >= 0 && m_hoveredTab < kGroups) {
        // A click on an empty tab leaves the selection as it is.
        if (m_groupCounts[m_hoveredTab] == 0) return;
        for (int b = 0; b < kButtons; ++b)
            if (kGroupMap[b] == m_hoveredTab && m_buttonCounts[b] > 0) types.push_back(TypeOfButton(b));
    } else if (m_hoveredButton >= 0 && m_hoveredButton < kButtons) {
        types.push_back(TypeOfButton(m_hoveredButton));
    }
    if (!types.empty()) source->NarrowSelection(types);
}

// ---- The panel

CRTSInfoPanel::CRTSInfoPanel() : m_pictures(kPictures), m_selector(std::make_unique<CRTSUnitTypeSelector>(this)) {
    // -1 marks a cell without a unit.
    m_units.fill(-1);
    m_previous.fill(-1);
}

CRTSInfoPanel::~CRTSInfoPanel() { Release(); }

// The panel doesn't own these pointers: Release neither deletes nor clears them. Objects set
// before Init are kept, and a null is filled there with the battle's default.
void CRTSInfoPanel::SetServices(IRTSInfoPanelSource* source, IRTSPanelCanvas* canvas) {
    m_source = source;
    m_canvas = canvas;
}

// Nation 2 gives slot 15, or 16 for the second pip. A nation outside the table borrows the pips of
// nation 0.
int CRTSInfoPanel::PipSprite(int nation, bool second) {
    if (nation < 0 || nation >= kRankNations) nation = 0;
    return kPipFirst + 2 * nation + (second ? 1 : 0);
}

int CRTSInfoPanel::PipLevel(float experience) {
    // Written as a negated comparison so that NaN also gives level 0, along with zero and negative
    // values.
    if (!(experience > 0.0f)) return 0;
    // One level per 100 points, capped at five: 250 gives 2, and 500 or 730 gives 5.
    return std::min(static_cast<int>(experience / 100.0f), kMaxLevel);
}

// Null means a slot out of range or a texture that failed to load, so callers have to test the
// result.
C_Sprite2D* CRTSInfoPanel::Sprite(int slot) const {
    return slot >= 0 && slot < kFixedSprites ? m_sprites[static_cast<std::size_t>(slot)].get() : nullptr;
}

C_Sprite2D* CRTSInfoPanel::Picture(int model) const {
    return model >= 0 && model < kPictures ? m_pictures[static_cast<std::size_t>(model)].get() : nullptr;
}

// One slot number covers two arrays: values below kFixedSprites are fixed sprites, and the rest,
// less kFixedSprites, are pictures indexed by model.
bool CRTSInfoPanel::LoadInterfaceSprite(int slot, const char* name, float width) {
    if (!m_canvas) return false;
    const char* folder = CRTSGroundMark::UsesLowDetailTextures() ? kLowFolder : kFolder;
    TRefPtr<CTexture> texture = m_canvas->LoadTexture(std::string(folder) + name + ".dds");
    if (!texture) return false;
    auto sprite = std::make_unique<C_Sprite2D>();
    // A texture that reports no size can't supply proportions, so the sprite then starts from
    // equal width and height.
    const bool measured = texture->GetWidth() > 0 && texture->GetHeight() > 0;
    sprite->Init(name, width, width, 0.0f, 0.0f, 1.0f, 1.0f, measured ? SPRITE2D_SIZE_FROM_WIDTH : SPRITE2D_SIZE_AS_GIVEN,
                 texture, 0, false);
    // The target is twice as wide as high.
    sprite->SetSize(width, sprite->GetFractionHeight() * 2.0f, SPRITE2D_SIZE_AS_GIVEN);
    if (slot < kFixedSprites) {
        m_sprites[static_cast<std::size_t>(slot)] = std::move(sprite);
    } else if (slot - kFixedSprites < kPictures) {
        m_pictures[static_cast<std::size_t>(slot - kFixedSprites)] = std::move(sprite);
    }
    return true;
}

// Models are numbered in hundreds by nation: nation 2 checks 200 to 299, then 952. Pictures
// already loaded and models absent from the battle are skipped. The source is used without a test,
// so it must be set by now.
void CRTSInfoPanel::LoadPlayerUnitPictures(int nation) {
    char name[32];
    auto load = [&](int m) {
        std::snprintf(name, sizeof name, "IP_Spr2D_Unit%04d", m);
        LoadInterfaceSprite(kFixedSprites + m, name, 0.4f);
    };
    if (nation >= 0 && nation < 8) {
        for (int m = 100 * nation; m < 100 * nation + 100 && m < kPictures; ++m)
            if (!Picture(m) && m_source->IsModelInBattle(m)) load(m);
        if (!Picture(950 + nation) && m_source->IsModelInBattle(950 + nation)) load(950 + nation);
    }
    // These two are loaded whatever the nation and without asking whether the model is in the
    // battle.
    load(800);
    load(801);
}

bool CRTSInfoPanel::Init(CDynamicObject* parent) {
    ZR_LOG(LOG_LEVEL_NORMAL, "CRTSInfoPanel::Init", "RTS Screen Interface Info Panel: Initializing");
    if (!parent) {
        ZR_LOG(LOG_LEVEL_NORMAL, "CRTSInfoPanel::Init",
               "RTS Screen Interface Info Panel: Error. Null Dynamic interfaz parent object received ");
        return false;
    }
    // A repeated Init first drops the sprites and target of the previous one; on a panel not yet
    // initialised this does nothing.
    Release();
    // The battle interface's textures are read with slot 8.
    const CModelPackScope packs(8, -1);
    // The source and canvas must be in place before the target, sprites and widgets below are
    // made.
    if (!m_source) m_source = &BattleInfoPanelSource();
    if (!m_canvas) m_canvas = &VideoPanelCanvas();
    m_count = m_previousCount = 0;
    m_units.fill(-1);
    m_previous.fill(-1);
    m_hovered = -1;
    m_cached = SCached{};
    m_textFlags.fill(false);
    for (std::string& s : m_textStrings) s.clear();
    m_looks.fill(SCellLook{});
    m_textos = parent->FindChild("Textos");
    // Init goes on if the target can't be created. Render then skips the panel's drawing but still
    // handles the tabs and icons.
    m_target = m_canvas->CreateTarget(512, 256, kFormatA8R8G8B8, "RTSInfoPanel_RT");
    // Every material slot the HUD draws the screen with takes the target, on copies of its own:
    // the piece's material is shared, and the slots the HUD pass draws are not the first material.
    if (m_target && m_textos) hudpanel::SetPieceTexture(m_textos, m_target.Get());
    char name[32];
    for (int i = 0; i < kFixedSprites; ++i) {
        std::snprintf(name, sizeof name, "IP_Spr2D_%02d", i);
        LoadInterfaceSprite(i, name, 0.065f);
    }
    if (C_Sprite2D* bar = Sprite(kBarSprite)) {
        bar->SetSize(0.13f, 0.04f, SPRITE2D_SIZE_AS_GIVEN);
        // The diffuse stays black because DrawBar passes each bar's colour as the specular.
        bar->SetDiffuse(0xFF000000u);
    }
    // This range takes in the pips and, after them, the four status icons.
    for (int i = kPipFirst; i <= kRetreatSprite; ++i)
        if (C_Sprite2D* s = Sprite(i)) s->SetBlendMode(1);
    LoadPlayerUnitPictures(m_source->GetPlayerNation());
    for (auto& t : m_texts) t.reset();
    ZR_LOG(LOG_LEVEL_NORMAL, "CRTSInfoPanel::Init", "RTS Screen Interface Info Panel: Initialized Ok");
    m_initialised = true;
    m_selector = std::make_unique<CRTSUnitTypeSelector>(this);
    m_selector->Init(*m_canvas);
    m_widgets.Init(*m_canvas, *m_source);
    return true;
}

// Does nothing unless Init has completed, so repeated calls and the destructor do no harm. The
// source and canvas are kept for a later Init.
void CRTSInfoPanel::Release() {
    if (!m_initialised) return;
    m_initialised = false;
    m_textos = nullptr;
    m_target = nullptr;
    // The next target is a new one, and this lets Render clear it once before use.
    m_targetCleared = false;
    for (auto& s : m_sprites) s.reset();
    for (auto& p : m_pictures) p.reset();
    for (auto& t : m_texts) t.reset();
    if (m_selector) m_selector->Release();
    m_widgets.Release();
    m_selection.clear();
    m_roster.clear();
}

// Looks the unit up by id in the current selection rather than keeping a pointer, because the
// selection list is refilled at each Update. Returns null when the id is not there.
const T_PanelUnit* CRTSInfoPanel::Shown(int i) const {
    const int id = m_units[static_cast<std::size_t>(i)];
    for (const T_PanelUnit& u : m_selection)
        if (u.id == id) return &u;
    return nullptr;
}

// A recent hit overrides the resting colour the caller passes in; the tint then depends on the age
// of the hit.
std::uint32_t CRTSInfoPanel::PictureTint(const T_PanelUnit& u, std::uint32_t rest) const {
    const std::uint32_t now = m_source->GetBattleTime();
    if (u.HitWithin(now, kCellFlashMs)) return PanelHitColour(now - u.lastHit);
    return rest;
}

// Gathers what makes one cell look different from another. RefreshSelection compares it with the
// look last drawn, so anything new drawn by RenderUnitCell must be added here or its change won't
// cause a repaint.
CRTSInfoPanel::SCellLook CRTSInfoPanel::LookOf(const T_PanelUnit& u) const {
    SCellLook look;
    look.id = u.id;
    // A destroyed unit is dark whatever else holds; after that a hit flash goes before the hover
    // highlight.
    look.tint = u.destroyed ? 0xFF373737u : PictureTint(u, u.id == m_hovered ? 0xFFFFFFFFu : 0xFFBEBEBEu);
    look.life = u.life;
    // Level and hero share one number without clashing: level 3 gives 6, and 7 for a hero.
    look.level = PipLevel(u.experience) * 2 + (u.hero ? 1 : 0);
    // One bit per status icon: 1 no ammunition, 2 hidden infantry, 4 no fuel, 8 for state 1 or 2.
    // A unit without ammunition and fuel gives 5.
    look.status = (u.ammunition == 0.0f ? 1 : 0) | (u.IsInfantry() && u.hiddenFlag ? 2 : 0) | (u.fuel == 0.0f ? 4 : 0) |
                  (u.state == 1 || u.state == 2 ? 8 : 0);
    // Only ships and aircraft have a second bar, so for other units this value stays 0 and can't
    // force a repaint.
    look.second = u.IsNaval() ? u.reload : u.IsAir() ? u.fuel : 0.0f;
    return look;
}

// The selection has to be refreshed before Count, which reads it. The roster comes last and adds
// its icons to the widget set.
void CRTSInfoPanel::Update() {
    if (!m_initialised) return;
    RefreshSelection();
    m_selector->Count(m_selection);
    m_widgets.Update();
    UpdateRoster();
}

void CRTSInfoPanel::RefreshSelection() {
    // A redraw request lasts until the next call, so Render should run between two updates.
    m_redraw = false;
    m_selection.clear();
    m_source->GetSelection(m_selection);
    m_count = std::min(static_cast<int>(m_selection.size()), kCells);
    // Unused cells are reset to -1 so that whole arrays can be compared. The same units in another
    // order also count as a change.
    m_units.fill(-1);
    for (int i = 0; i < m_count; ++i) m_units[static_cast<std::size_t>(i)] = m_selection[static_cast<std::size_t>(i)].id;
    const bool changed = m_count != m_previousCount || m_units != m_previous;
    if (changed) {
        m_redraw = true;
        // A newly shown single unit needs all its texts, whatever the cached values say.
        if (m_count == 1) m_textFlags.fill(true);
        int pictured = 0;
        for (int i = 0; i < m_count; ++i) pictured += Picture(m_selection[static_cast<std::size_t>(i)].model) ? 1 : 0;
        if (m_count > 0)
            ZR_LOG(LOG_LEVEL_NORMAL, "CRTSInfoPanel::RefreshSelection",
                   "The info panel shows %d of %d selected units, %d with their picture", m_count,
                   static_cast<int>(m_selection.size()), pictured);
    }
    const std::uint32_t now = m_source->GetBattleTime();
    if (m_count == 1 && !m_redraw) {
        const T_PanelUnit& u = m_selection.front();
        // From here a text is flagged only if its own value moved, which avoids rasterising the
        // others again.
        m_textFlags.fill(false);
        // Exact comparison is enough, since the cached value is a plain copy of the earlier one.
        auto differs = [&](float cached, float now, int slot) {
            if (cached == now) return;
            m_redraw = true;
            if (slot >= 0) m_textFlags[static_cast<std::size_t>(slot)] = true;
        };
        // The tint changes with time alone, so no cached value would reveal it.
        if (u.HitWithin(now, kDetailHitMs)) m_redraw = true;
        differs(m_cached.life, u.life, TEXT_LIFE);
        if (m_cached.level != PipLevel(u.experience)) m_redraw = true;
        differs(m_cached.experience, u.experience, TEXT_EXPERIENCE);
        differs(m_cached.fuel, u.fuel, TEXT_FUEL);
        differs(m_cached.ammunition, u.ammunition, TEXT_AMMUNITION);
        differs(m_cached.morale, u.morale, TEXT_MORALE);
        differs(m_cached.power, u.power, TEXT_POWER);
        differs(m_cached.range, u.range, TEXT_RANGE);
        differs(m_cached.armour, u.armour, TEXT_ARMOUR);
        // Name and speed are not compared: their texts are laid out when the unit becomes the
        // single one shown.
        differs(m_cached.engage, u.engage, TEXT_ENGAGE);
        if (m_cached.group != u.group) m_redraw = true, m_textFlags[TEXT_GROUP] = true;
    } else if (m_count > 1 && !m_redraw) {
        // Several units: a redraw only when a cell would look otherwise (a flash changes it every frame).
        for (int i = 0; i < m_count; ++i)
            if (!(LookOf(m_selection[static_cast<std::size_t>(i)]) == m_looks[static_cast<std::size_t>(i)])) m_redraw = true;
    }
    if (!m_redraw) return;
    // Without a redraw these already match, so they are copied only past the return above.
    m_previous = m_units;
    m_previousCount = m_count;
    if (m_count == 1) {
        const T_PanelUnit& u = m_selection.front();
        m_cached.life = u.life;
        m_cached.level = PipLevel(u.experience);
        m_cached.experience = u.experience;
        m_cached.fuel = u.fuel;
        m_cached.ammunition = u.ammunition;
        m_cached.morale = u.morale;
        m_cached.power = u.power;
        m_cached.range = u.range;
        m_cached.armour = u.armour;
        m_cached.engage = u.engage;
        m_cached.group = u.group;
        UpdateDetailTexts(u);
    }
}

// Width is height times aspect, and height is doubled for the 2:1 target: height 0.05 and aspect 4
// give 0.2 by 0.1, about 102 by 26 pixels. The width stops at the full panel. On failure the slot
// keeps its earlier sprite.
bool CRTSInfoPanel::CreateTextSprite(int slot, float height, const char* text, int fontSize, std::uint32_t colour) {
    float aspect = 1.0f, u1 = 1.0f, v1 = 1.0f;
    TRefPtr<CTexture> texture = m_canvas->MakeLabel(text, fontSize, colour, "Verdana", &aspect, &u1, &v1);
    if (!texture) return false;
    auto sprite = std::make_unique<C_Sprite2D>();
    sprite->Init(text, std::min(height * aspect, 1.0f), 2.0f * height, 0.0f, 0.0f, u1, v1, SPRITE2D_SIZE_AS_GIVEN,
                 texture, 1, false);
    m_texts[static_cast<std::size_t>(slot)] = std::move(sprite);
    return true;
}

void CRTSInfoPanel::UpdateDetailTexts(const T_PanelUnit& u) {
    const C_Sprite2D* label = Sprite(0);
    // Rows of text follow the height of the first label, so they stay level with the labels; 0.1
    // stands in when that sprite is missing.
    const float h = label ? label->GetFractionHeight() : 0.1f;
    // Rows count from 1: with h at 0.1, row 1 is at 0.18 and row 3 at 0.38.
    auto y = [&](int k) { return 0.18f + static_cast<float>(k - 1) * h; };
    const float rangeBonus = u.range - u.baseRange;
    // The engage distance includes the range bonus, so it is taken out to show both parts. Range
    // 120 over a base of 100 and engage 90 give "70+20 m".
    const float engage = u.engage - rangeBonus;
    for (int slot = 0; slot < kTexts; ++slot) {
        if (!m_textFlags[static_cast<std::size_t>(slot)]) continue;
        std::string text;
        float height = 0.05f;
        std::uint32_t colour = 0xFFB4B4B4u;
        float x = 0.8f, at = 0.0f;
        bool right = false;
        switch (slot) {
        case TEXT_NAME: {
            const char* name = m_source->GetText(u.model + 1000);
            if (!name) continue;
            text = name, height = 0.07f, colour = 0xFFFFFFFFu, at = 0.0f;
            break;
        }
        case TEXT_LIFE: text = Format("%d%%", static_cast<int>(u.life)), right = true, at = y(1); break;
        // Shows progress within the current level, as the pips show the level itself: 250 reads
        // 50%.
        case TEXT_EXPERIENCE: text = Format("%d%%", static_cast<int>(std::fmod(u.experience, 100.0f))), right = true, at = y(2); break;
        case TEXT_FUEL: text = Format("%d%%", static_cast<int>(u.fuel)), right = true, at = y(3); break;
        case TEXT_AMMUNITION: text = Format("%d%%", static_cast<int>(u.ammunition)), right = true, at = y(4); break;
        case TEXT_MORALE: text = Format("%d%%", static_cast<int>(u.morale)), right = true, at = y(5); break;
        case TEXT_POWER: text = WithBonus(u.basePower, u.power, ""), at = y(1); break;
        case TEXT_RANGE: text = WithBonus(u.baseRange, u.range, " m"), at = y(2); break;
        case TEXT_ARMOUR: text = WithBonus(u.baseArmour, u.armour, ""), at = y(3); break;
        case TEXT_SPEED: text = Format("%d km/h", static_cast<int>(u.speed)), at = y(4); break;
        case TEXT_ENGAGE:
            text = rangeBonus > 0.1f ? Format("%d+%d m", static_cast<int>(engage), static_cast<int>(rangeBonus))
                                     : Format("%d m", static_cast<int>(engage));
            at = y(5);
            break;
        case TEXT_GROUP:
            // Groups 0 to 8 are shown as 1 to 9. For another value the sprite is removed, and its
            // string too, so a later group is built afresh.
            if (u.group < 0 || u.group > 8) {
                m_texts[TEXT_GROUP].reset();
                m_textStrings[TEXT_GROUP].clear();
                continue;
            }
            text = Format("%d", u.group + 1), x = 0.7f, at = 0.17f;
            break;
        default: continue;
        }
        // The same words are not rasterised again.
        std::string& shown = m_textStrings[static_cast<std::size_t>(slot)];
        if (text == shown && m_texts[static_cast<std::size_t>(slot)]) continue;
        // A failed label leaves the stored string unchanged, so the same words are not taken as
        // shown the next time the slot is flagged.
        if (!CreateTextSprite(slot, height, text.c_str(), 40, colour)) continue;
        shown = text;
        C_Sprite2D& s = *m_texts[static_cast<std::size_t>(slot)];
        // Position depends on the finished width, so it is set after the sprite exists: the name
        // is centred, and percentages end at 0.33.
        if (slot == TEXT_NAME) x = (1.0f - s.GetFractionWidth()) * 0.5f;
        else if (right) x = 0.33f - s.GetFractionWidth();
        s.SetPosition(x, at);
    }
    m_textFlags.fill(false);
}

// Rebuilds the icons at each Update. Its army flag also decides whether PickRosterUnitId answers
// at all.
void CRTSInfoPanel::UpdateRoster() {
    m_roster.clear();
    m_hasArmy = m_source->GetRoster(m_roster);
    if (!m_hasArmy) return;
    C_Sprite2D* plain = Sprite(kBarSprite);
    for (const T_PanelUnit& u : m_roster) {
        C_Sprite2D* picture = Picture(u.model);
        // A unit without a picture gets the plain bar's texture, or null if that is missing too.
        TRefPtr<CTexture> texture = picture ? picture->GetTexture() : plain ? plain->GetTexture() : nullptr;
        const bool airOrNaval = u.IsAir() || u.IsNaval();
        // Aircraft and ships start from their own point; other units start 3.5 tab steps from the
        // first tab's height.
        const float x = airOrNaval ? RTSConstants::MSUI_START_POINT_X : RTSConstants::IP_GENERAL_TYPES_ICON_FIRST_POS_X + 0.0035f;
        const float y = airOrNaval ? RTSConstants::MSUI_START_POINT_Y
                                   : RTSConstants::IP_GENERAL_TYPES_ICON_FIRST_POS_Y - 3.5f * RTSConstants::IP_GENERAL_TYPES_ICON_NEXT_POS;
        m_widgets.AddUnitIcon(x, y, u, RTSConstants::MSUI_SIZE_INFOPANEL, texture, u.id == m_hovered);
    }
}

// Draws the same sprite twice, first dark at full width and then coloured at the filled width.
// With w 0.13 and f 0.5 the second is 0.065 wide. The clamp keeps values outside 0 to 1 within the
// frame.
void CRTSInfoPanel::DrawBar(float x, float y, float w, float h, float f, std::uint32_t colour) {
    C_Sprite2D* bar = Sprite(kBarSprite);
    if (!bar) return;
    bar->SetPosition(x, y);
    bar->SetSize(w, h, SPRITE2D_SIZE_AS_GIVEN);
    bar->SetSpecular(kDark);
    m_canvas->Draw(*bar);
    bar->SetSize(w * std::clamp(f, 0.0f, 1.0f), h, SPRITE2D_SIZE_AS_GIVEN);
    bar->SetSpecular(colour);
    m_canvas->Draw(*bar);
}

// Draws five pips and lights the first ones up to the level. The compact form uses one pip
// picture; the detailed form changes to the second picture for the last two.
void CRTSInfoPanel::DrawPips(const T_PanelUnit& u, float x, float y, float w, float h, bool detail) {
    const int level = PipLevel(u.experience);
    const std::uint32_t lit = u.hero ? 0xFF00FFFFu : 0xFFB4B4B4u;
    for (int k = 0; k < kMaxLevel; ++k) {
        C_Sprite2D* pip = Sprite(PipSprite(u.nation, detail && k > 2));
        if (!pip) continue;
        pip->SetSize(w, h, SPRITE2D_SIZE_AS_GIVEN);
        pip->SetPosition(x, y);
        pip->SetDiffuse(0xFF000000u);
        pip->SetSpecular(k < level ? lit : kDark);
        m_canvas->Draw(*pip);
        // Compact pips overlap by a fifth of their width. In the detailed form the steps widen
        // after the second pip, to 1.0 and then 1.2 widths.
        x += w * (!detail ? 0.8f : k < 2 ? 0.8f : k == 2 ? 1.0f : 1.2f);
    }
}

void CRTSInfoPanel::RenderUnitCell(float x, float y, float w, const T_PanelUnit& u) {
    C_Sprite2D* picture = Picture(u.model);
    // Without a picture the whole cell stays empty, bars and icons included.
    if (!picture) return;
    // For w 0.2 the picture is 0.62 high, more than the 0.5 between rows, so a second-row picture
    // is drawn over the lower end of the one before it. The life bar begins at 0.434, inside its
    // own row.
    const float ph = 3.1f * w;
    picture->SetSize(w, ph, SPRITE2D_SIZE_AS_GIVEN);
    picture->SetPosition(x, y);
    picture->SetDiffuse(LookOf(u).tint);
    m_canvas->Draw(*picture);
    DrawBar(x + 0.1f * w, y + 0.7f * ph, 0.8f * w, 0.16f * w, u.life / 100.0f, 0xFF32B446u);
    const float pw = 0.2f * w, pipH = 0.4f * w;
    DrawPips(u, x + pw / 3.0f, y + 0.7f * ph - pipH, pw, pipH, false);
    const float iw = w / 4.0f, ih = 0.75f * w;
    float iy = y;
    auto icon = [&](int slot, float ix, float at) {
        C_Sprite2D* s = Sprite(slot);
        if (!s) return;
        s->SetSize(iw, ih, SPRITE2D_SIZE_AS_GIVEN);
        s->SetPosition(ix, at);
        m_canvas->Draw(*s);
    };
    // Icons share one column, and iy moves on only for those drawn, so there are no gaps.
    if (u.ammunition == 0.0f) icon(kNoAmmoSprite, x, iy), iy += ih;
    if (u.IsInfantry() && u.hiddenFlag) icon(kHiddenSprite, x, iy), iy += ih;
    if (u.fuel == 0.0f) icon(kNoFuelSprite, x, iy), iy += ih;
    // This one sits in the opposite corner and takes no place in the column.
    if (u.state == 1 || u.state == 2) icon(kRetreatSprite, x + w - iw, y);
    if (u.IsNaval()) {
        // Reload runs from 0 to 1, unlike life and fuel, which are percentages. The clamp returns
        // exactly 1 when full, so the equality test for the ready colour is reliable.
        const float f = std::clamp(u.reload, 0.0f, 1.0f);
        DrawBar(x + 0.1f * w, y + 0.8f * ph, 0.8f * w, 0.08f * w, f, f == 1.0f ? 0xFFF06E1Eu : 0xFFC8AA32u);
    } else if (u.IsAir()) {
        DrawBar(x + 0.1f * w, y + 0.8f * ph, 0.8f * w, 0.08f * w, u.fuel / 100.0f, 0xFF3246B4u);
    }
}

void CRTSInfoPanel::RenderUnitDetails(const T_PanelUnit& u) {
    // The offsets come to 0.33 and 0.17, and the pips below are placed from the same px.
    const float px = (1.0f - 0.4f) * 0.5f + 0.03f, py = (1.0f - 1.24f) * 0.5f + 0.29f;
    if (C_Sprite2D* picture = Picture(u.model)) {
        picture->SetSize(0.4f, 1.24f, SPRITE2D_SIZE_AS_GIVEN);
        picture->SetPosition(px, py);
        picture->SetDiffuse(u.destroyed ? 0xFF373737u : PictureTint(u, 0xFFBEBEBEu));
        m_canvas->Draw(*picture);
    }
    // Without a picture the pips keep the place the picture would have.
    DrawPips(u, 0.065f * 0.55f + px, 1.0f - 0.195f, 0.065f, 0.195f, true);
    const C_Sprite2D* first = Sprite(0);
    const float lh = first ? first->GetFractionHeight() : 0.1f, lw = first ? first->GetFractionWidth() : 0.065f;
    for (int column = 0; column < 2; ++column) {
        float y = 0.15f;
        for (int i = 0; i < 5; ++i) {
            // Slots 0 to 4 form the left column and 5 to 9 the right. A missing label takes up no
            // height, so those after it move up.
            C_Sprite2D* label = Sprite(column * 5 + i);
            if (!label) continue;
            label->SetPosition(column == 0 ? 0.0f : 0.73f, y);
            m_canvas->Draw(*label);
            y += label->GetFractionHeight();
        }
    }
    // The order must match the left column's labels and the colours below. Experience fills with
    // the part inside the level: 250 gives 0.5.
    const float values[5] = {u.life / 100.0f, std::fmod(u.experience, 100.0f) / 100.0f, u.fuel / 100.0f,
                             u.ammunition / 100.0f, u.morale / 100.0f};
    const std::uint32_t colours[5] = {0xFF32B446u, 0xFFB4B4B4u, 0xFF3246B4u, 0xFFC8AA32u, 0xFF9632B4u};
    // Centres a bar 0.04 high in the label's row: with lh at 0.13 the first bar is at 0.195.
    float y = (lh - 0.04f) * 0.5f + 0.15f;
    for (int i = 0; i < 5; ++i, y += lh) DrawBar(lw, y, 0.13f, 0.04f, values[i], colours[i]);
    // The texts were laid out while the frame's own surface was set: their pixels are measured
    // again on the target.
    for (auto& text : m_texts) {
        if (!text) continue;
        text->SetSize(text->GetFractionWidth(), text->GetFractionHeight(), SPRITE2D_SIZE_AS_GIVEN);
        text->SetPosition(text->GetX(), text->GetY());
        m_canvas->Draw(*text);
    }
}

void CRTSInfoPanel::Render() {
    if (!m_canvas) return;
    // Clears a new target once, before the first selection is drawn, so the HUD piece doesn't show
    // undefined contents.
    if (!m_targetCleared && m_target && m_canvas->SetTarget(m_target)) {
        m_canvas->Clear(0xFF000000u);
        m_canvas->RestoreTarget();
        m_targetCleared = true;
    }
    if (!m_initialised) return;
    if (m_redraw && m_target && m_canvas->SetTarget(m_target)) {
        // With nothing selected the loop below draws nothing, and this clear is what empties the
        // panel.
        m_canvas->Clear(0xFF000000u);
        if (m_count == 1) {
            if (const T_PanelUnit* u = Shown(0)) RenderUnitDetails(*u);
        } else {
            for (int i = 0; i < m_count; ++i) {
                const T_PanelUnit* u = Shown(i);
                if (!u) continue;
                // Five cells to a row: cell 7 goes to column 2 of row 1, at 0.4 and 0.5.
                RenderUnitCell(0.2f * static_cast<float>(i % 5), 0.5f * static_cast<float>(i / 5), 0.2f, *u);
                // Stored after drawing, so the next comparison is with what is really on the
                // target.
                m_looks[static_cast<std::size_t>(i)] = LookOf(*u);
            }
        }
        m_canvas->RestoreTarget();
        m_redraw = false;
    }
    // The tabs and icons are outside the redraw test and are set up again on every call.
    m_selector->Render(m_widgets);
    m_widgets.Render();
}

int CRTSInfoPanel::PickCellUnitId(float x, float y) {
    // Reset before the tests, so that a pointer outside the cells removes the highlight.
    m_hovered = -1;
    if (!m_initialised || m_count == 0) return -1;
    const float w = RTSConstants::IP_CENTRAL_PANEL_MAX_X - RTSConstants::IP_CENTRAL_PANEL_MIN_X;
    const float h = RTSConstants::IP_CENTRAL_PANEL_MAX_Y - RTSConstants::IP_CENTRAL_PANEL_MIN_Y;
    // Guards the divisions below against an empty or reversed panel rectangle.
    if (w <= 0.0f || h <= 0.0f) return -1;
    const float u = (x - RTSConstants::IP_CENTRAL_PANEL_MIN_X) / w, v = (y - RTSConstants::IP_CENTRAL_PANEL_MIN_Y) / h;
    if (u < 0.0f || u >= 1.0f || v < 0.0f || v >= 1.0f) return -1;
    // Inverts the layout used by Render: u 0.45 and v 0.6 give 1 * 5 + 2, cell 7. A single unit
    // fills the panel, so any point inside picks it.
    const int i = m_count == 1 ? 0 : static_cast<int>(v / 0.5f) * 5 + static_cast<int>(u / 0.2f);
    if (i >= m_count) return -1;
    m_hovered = m_units[static_cast<std::size_t>(i)];
    return m_hovered;
}

// Writes the same hover field as PickCellUnitId, so the later call decides the highlight. The
// early returns leave the field unchanged.
int CRTSInfoPanel::PickRosterUnitId(float x, float y) {
    if (!m_initialised) return -1;
    if (!m_hasArmy) return -1;
    m_hovered = m_widgets.PickUnit(x, y);
    return m_hovered;
}

// Also updates the hover, through PickCellUnitId. The source is asked only for a valid id.
C_RTSBaseUnit* CRTSInfoPanel::PickCellUnit(float x, float y) {
    const int id = PickCellUnitId(x, y);
    return id >= 0 ? m_source->ResolveUnit(id) : nullptr;
}

C_RTSBaseUnit* CRTSInfoPanel::PickRosterUnit(float x, float y) {
    const int id = PickRosterUnitId(x, y);
    return id >= 0 ? m_source->ResolveUnit(id) : nullptr;
}
