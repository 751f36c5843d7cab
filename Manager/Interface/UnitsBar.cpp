/*
 * Shows the units of a selected army or the buildings of a selected territory in a bar on the
 * campaign screen. CMANScreenBar supplies the two backgrounds and the row layout, and the two bars
 * derived from it fill their slots when something is selected. Later frames reuse those slots for
 * drawing, hit tests and tool tips. The manager methods at the end pass selections, drawing and
 * the mouse to the bars, and give the units bar precedence: the buildings bar is drawn and gets
 * the mouse only when no army is shown.
 */
#include "Manager/Interface/UnitsBar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Comun/Texto.h"
#include "Engine/Render/Video.h"
#include "Engine/Scene/ModelPackScope.h"
#include "Interface3D/UICamera.h"
#include "Manager/Interface/DetailWindows.h"
#include "Manager/Interface/InterfaceManager.h"
#include "Manager/Interface/InterfaceServices.h"
#include "Manager/Interface/SpyActionsPanel.h"
#include "Manager/MANArmy.h"
#include "Manager/MANArmyManager.h"
#include "Manager/MANGlobeTerritories.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANTerritory.h"
#include "Manager/MANUnit.h"

namespace {

// The backgrounds, icons and small marks all go through InitQuad, which hands this value to the
// sprite's Init.
constexpr int kBlendAlpha = 1;
constexpr int kGapPixels = 8;
constexpr int kUnitNameTexts = 1000;
constexpr int kBuildingNameTexts = 6250;
// Without a picture to measure, quads keep these width-to-height ratios in pixels.
constexpr float kBackgroundAspect = 3.2f;
constexpr float kIconAspect = 1.0f;

// Height over width, the inverse of the usual ratio: 768 / 1024 gives 0.75, which is also the
// fallback while the screen size is unknown.
float ScreenAspect() {
    int width = 0, height = 0;
    uInterface::ScreenSize(width, height);
    return width > 0 && height > 0 ? static_cast<float>(height) / static_cast<float>(width) : 0.75f;
}

// Keeps the horizontal gap at 8 pixels whatever the resolution: 8 / 1024 is about 0.0078 of the
// width, 8 / 1920 about 0.0042. An unknown width counts as 1024.
float GapFraction() {
    int width = 0, height = 0;
    uInterface::ScreenSize(width, height);
    return static_cast<float>(kGapPixels) / static_cast<float>(width > 0 ? width : 1024);
}

// The quad starts with zero size, so it must be given one before it can be seen. Life bars, rank
// backgrounds and stars get theirs only in ShowArmy, because their size depends on the unit's
// icon.
void InitQuad(C_Sprite2D& sprite, const char* name, const TRefPtr<CTexture>& texture) {
    sprite.Init(name, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, SPRITE2D_SIZE_AS_GIVEN, texture, kBlendAlpha, false);
    sprite.SetTexture(texture);
}

bool MouseInside(const C_Sprite2D& sprite) {
    const IMANInterfaceServices& input = MANInterfaceServices::Get();
    return sprite.IsInside(input.GetMouseX(), input.GetMouseY());
}

const char* Text(int id) {
    const char* text = CTexto::GetInstancePtr()->GetText(id);
    return text ? text : "";
}

// Draws in list order, so later sprites cover earlier ones. The lists hold const pointers because
// they come from const methods, hence the cast for Render. The render states are reset once, after
// the whole batch.
void DrawAll(const std::vector<const C_Sprite2D*>& sprites) {
    for (const C_Sprite2D* sprite : sprites) const_cast<C_Sprite2D*>(sprite)->Render();
    if (C_Video* video = C_Video::PeekInstance(); video && video->IsCreated()) video->ResetRenderStates();
}

}  // namespace

// ---- Shared background and rows

CMANScreenBar::CMANScreenBar() {
    // Covers the loads of this constructor only; the derived constructors run after it has ended
    // and open a scope of their own.
    const CModelPackScope pack(MANInterfaceManager::kCampaignTexturePack, -1);
    m_backgroundTexture = Picture(kFolder, "InterfazUnidadesBuildings.dds");
    m_background2Texture = Picture(kFolder, "InterfazUnidadesBuildings2.dds");
    InitQuad(m_background, "Background", m_backgroundTexture);
    InitQuad(m_background2, "Background2", m_background2Texture);
    SizeByHeight(m_background, kBackgroundHeight, kBackgroundAspect);
    SizeByHeight(m_background2, kBackgroundHeight, kBackgroundAspect);
    // Centring needs the final width, so it follows the sizing: a background 0.6 wide starts at x
    // 0.2. The two pictures are centred separately because their widths may differ.
    m_background.SetPosition(0.5f - m_background.GetFractionWidth() / 2.0f, kBackgroundTop);
    m_background2.SetPosition(0.5f - m_background2.GetFractionWidth() / 2.0f, kBackgroundTop);
}

void CMANScreenBar::ReleaseBackgrounds() {
    m_background.Release();
    m_background2.Release();
    m_backgroundTexture = nullptr;
    m_background2Texture = nullptr;
}

// A missing file gives an empty reference, which SizeByHeight answers with the fallback ratio.
TRefPtr<CTexture> CMANScreenBar::Picture(const std::string& folder, const std::string& file) {
    const std::string path = folder + file;
    if (!CTexture::FileExists(path.c_str())) return {};
    return CTexture::GetTexture(path.c_str(), TEXLOAD_FULLSIZE);
}

// Sizes are shares of the screen, so a pixel ratio has to be multiplied by height over width.
// Without a picture, height 0.1 and ratio 3.2 on 1024 x 768 give a width of 0.1 * 3.2 * 0.75 =
// 0.24, about 246 by 77 pixels. With a picture the sprite works out the width itself.
void CMANScreenBar::SizeByHeight(C_Sprite2D& sprite, float height, float fallbackAspect) {
    if (sprite.GetTexture())
        sprite.SetSize(0.0f, height, SPRITE2D_SIZE_FROM_HEIGHT);
    else
        sprite.SetSize(height * fallbackAspect * ScreenAspect(), height, SPRITE2D_SIZE_AS_GIVEN);
}

// x and y carry the position from one call to the next, so slots must be placed in rising order
// from 0 with the same two variables. Slot 0 sets both, slot kRowLength returns to the left edge
// one icon lower, and the others step right by the previous icon's width plus the gap.
void CMANScreenBar::PlaceSlot(int slot, float iconHeight, float* x, float* y, float previousWidth) const {
    const float gap = GapFraction();
    if (slot == 0) {
        *x = m_background.GetX() + gap;
        *y = m_background.GetY() + kRowGap;
    } else if (slot == kRowLength) {
        *x = m_background.GetX() + gap;
        *y += iconHeight + kRowGap;
    } else {
        *x += previousWidth + gap;
    }
}

// Tests the background that would be drawn for this number of icons, so the area under the mouse
// matches what is on screen.
bool CMANScreenBar::MouseInBackground(int count) const { return MouseInside(GetBackground(UsesTwoRows(count))); }

// ---- Units bar

CMANUnitsBar::CMANUnitsBar() {
    const CModelPackScope pack(MANInterfaceManager::kCampaignTexturePack, -1);
    // The order must match the kLifeRed, kLifeYellow and kLifeGreen values, because the textures
    // are later picked by colour index.
    static constexpr const char* kLife[3] = {"Vida_Rojo.dds", "Vida_Amarillo.dds", "Vida_Verde.dds"};
    for (int i = 0; i < 3; ++i) m_lifeTextures[static_cast<std::size_t>(i)] = Picture(kIconFolder, kLife[i]);
    m_repairTexture = Picture(kIconFolder, "icon_RepareUnit.dds");
    m_upgradeTexture = Picture(kIconFolder, "icon_UpgradeUnit.dds");
    m_rankBackgroundTexture = Picture(kIconFolder, "caja_tooltip.dds");
    m_starTexture = Picture(kIconFolder, "Rango_0001.dds");
    // The picture for model 0 stands in each slot until ShowArmy loads the real ones.
    const TRefPtr<CTexture> empty = Picture(kIconFolder, "Unit000.dds");
    for (Slot& slot : m_slots) {
        slot.iconTexture = empty;
        InitQuad(slot.icon, "UnitIcons", empty);
        SizeByHeight(slot.icon, kIconHeight, kIconAspect);
        InitQuad(slot.life, "UnitLife", m_lifeTextures[kLifeGreen]);
        InitQuad(slot.repair, "RepairIcons", m_repairTexture);
        SizeByHeight(slot.repair, kIconHeight, kIconAspect);
        InitQuad(slot.upgrade, "RepairIcons", m_upgradeTexture);
        SizeByHeight(slot.upgrade, kIconHeight, kIconAspect);
        InitQuad(slot.rankBackground, "UnitRankBgrnd", m_rankBackgroundTexture);
        slot.rankBackground.SetDiffuse(kRankBackgroundTint);
        for (C_Sprite2D& star : slot.ranks) InitQuad(star, "UnitRanks", m_starTexture);
    }
}

CMANUnitsBar::~CMANUnitsBar() { ReleaseResources(); }

void CMANUnitsBar::ReleaseResources() {
    // The sprites let go before the texture references are dropped. With the count at zero and the
    // army reference empty, drawing and hit tests then find nothing to work on.
    for (Slot& slot : m_slots) {
        slot.icon.Release();
        slot.life.Release();
        slot.repair.Release();
        slot.upgrade.Release();
        slot.rankBackground.Release();
        for (C_Sprite2D& star : slot.ranks) star.Release();
        slot.iconTexture = nullptr;
        slot.model = -1;
    }
    for (TRefPtr<CTexture>& texture : m_lifeTextures) texture = nullptr;
    m_repairTexture = nullptr;
    m_upgradeTexture = nullptr;
    m_rankBackgroundTexture = nullptr;
    m_starTexture = nullptr;
    ReleaseBackgrounds();
    m_army.reset();
    m_count = 0;
    m_hovered = -1;
}

int CMANUnitsBar::StarsOf(float experience) {
    // Written as a negated comparison so that a NaN also gives no stars. Experience 99 gives 0
    // stars and 250 gives 2, up to kMaxStars.
    if (!(experience > 0.0f)) return 0;
    return std::min(kMaxStars, static_cast<int>(std::floor(experience / 100.0f)));
}

// The limits belong to the higher colour: 24.9 is red, 25 yellow, 49.9 yellow and 50 green.
int CMANUnitsBar::LifeColourOf(float life) {
    if (life < 25.0f) return kLifeRed;
    if (life < 50.0f) return kLifeYellow;
    return kLifeGreen;
}

bool CMANUnitsBar::ShowArmy(const std::weak_ptr<CMANArmy>& reference) {
    const std::shared_ptr<CMANArmy> army = reference.lock();
    // An army that no longer exists empties the bar. This is also how a deselection arrives, since
    // an empty shared_ptr turns into a weak reference that cannot be locked.
    if (!army) {
        m_army.reset();
        m_count = 0;
        return false;
    }
    // Only a weak reference is kept, so the bar does not keep a destroyed army alive. Icons, life
    // and stars are a snapshot taken here; a later change to them shows after the next ShowArmy.
    m_army = army;
    const auto& units = army->GetUnits();
    // The bar has sixteen places; an army never holds more, and any more are not shown.
    m_count = std::min(static_cast<int>(units.size()), kSlots);
    const CModelPackScope pack(MANInterfaceManager::kCampaignTexturePack, -1);
    float x = 0.0f, y = 0.0f, previousWidth = 0.0f;
    for (int i = 0; i < m_count; ++i) {
        Slot& slot = m_slots[static_cast<std::size_t>(i)];
        const CMANBaseUnit* unit = units[static_cast<std::size_t>(i)].get();
        // A null unit keeps its place, with model -1, no life and no stars. Its picture name falls
        // back to Unit000.dds, while the -1 stays in the slot and makes OnMouse ignore it.
        slot.model = unit ? unit->GetModelId() : -1;
        char name[32];
        std::snprintf(name, sizeof name, "Unit%03d.dds", std::max(slot.model, 0));
        slot.iconTexture = Picture(kIconFolder, name);
        slot.icon.SetTexture(slot.iconTexture);
        // The new picture may have another shape, so the icon is sized again before its width and
        // height are read for everything laid over it.
        SizeByHeight(slot.icon, kIconHeight, kIconAspect);
        const float life = std::clamp(unit ? unit->GetLife() : 0.0f, 0.0f, 100.0f);
        slot.lifeColour = LifeColourOf(life);
        slot.life.SetTexture(m_lifeTextures[static_cast<std::size_t>(slot.lifeColour)]);
        const float iconWidth = slot.icon.GetFractionWidth();
        const float iconHeight = slot.icon.GetFractionHeight();
        const float lifeHeight = iconHeight * kLifeHeightShare;
        // The bar's length shows the life: 40 on an icon 0.05 wide gives 0.02. The clamp above
        // keeps it from growing past the icon or turning negative.
        slot.life.SetSize(iconWidth * life / 100.0f, lifeHeight, SPRITE2D_SIZE_AS_GIVEN);
        PlaceSlot(i, iconHeight, &x, &y, previousWidth);
        slot.icon.SetPosition(x, y);
        slot.repair.SetPosition(x, y);
        slot.upgrade.SetPosition(x, y);
        // The life bar lies along the icon's lower edge; the repair and upgrade marks share the
        // icon's own corner and cover it.
        slot.life.SetPosition(x, y + iconHeight - lifeHeight);
        const float starWidth = iconWidth / 4.0f;
        const float starHeight = iconHeight / 4.0f;
        // The rank strip takes the right quarter of the icon, from its top down to the life bar;
        // the subtraction in its y position comes back to the icon's own y.
        const float rankHeight = iconHeight - lifeHeight;
        slot.rankBackground.SetSize(starWidth, rankHeight, SPRITE2D_SIZE_AS_GIVEN);
        slot.rankBackground.SetPosition(x + iconWidth - starWidth, y + iconHeight - lifeHeight - rankHeight);
        slot.stars = StarsOf(unit ? unit->GetExperience() : 0.0f);
        const bool character = unit && unit->IsCharacterUnit();
        // Star 1 rests on the life bar: a third and two thirds of its height together lift it by
        // one full star. Each further star rises by two thirds, so neighbours overlap by a third.
        for (int j = 1; j <= slot.stars; ++j) {
            C_Sprite2D& star = slot.ranks[static_cast<std::size_t>(j - 1)];
            star.SetSize(starWidth, starHeight, SPRITE2D_SIZE_AS_GIVEN);
            star.SetPosition(x + iconWidth - starWidth,
                             y + iconHeight - lifeHeight - starHeight / 3.0f - static_cast<float>(j) * starHeight * 2.0f / 3.0f);
            star.SetDiffuse(character ? kCharacterStarTint : kStarTint);
        }
        // Kept for the next PlaceSlot call, which steps by this width and not by that of the icon
        // it is placing.
        previousWidth = iconWidth;
    }
    return true;
}

// Lists the sprites from back to front: background, then for each unit its icon, life bar, service
// mark and rank. The pointers aim into this bar's own members. An army without units still gives
// the background, so the list is empty only when the army is gone.
std::vector<const C_Sprite2D*> CMANUnitsBar::GetDrawnSprites() const {
    std::vector<const C_Sprite2D*> sprites;
    const std::shared_ptr<CMANArmy> army = m_army.lock();
    if (!army) return sprites;
    sprites.push_back(&GetBackground(UsesTwoRows(m_count)));
    const auto& units = army->GetUnits();
    // The army may have lost units since ShowArmy counted them; the second test keeps the index
    // inside its present list.
    for (int i = 0; i < m_count && i < static_cast<int>(units.size()); ++i) {
        const Slot& slot = m_slots[static_cast<std::size_t>(i)];
        const CMANBaseUnit* unit = units[static_cast<std::size_t>(i)].get();
        sprites.push_back(&slot.icon);
        sprites.push_back(&slot.life);
        // Read from the unit at each call, unlike life and stars, so a repair or upgrade mark
        // appears and disappears without another ShowArmy.
        const int state = unit ? unit->GetServiceState() : CMANBaseUnit::SERVICE_NONE;
        if (state == CMANBaseUnit::SERVICE_REPAIR) sprites.push_back(&slot.repair);
        if (state == CMANBaseUnit::SERVICE_UPGRADE) sprites.push_back(&slot.upgrade);
        if (slot.stars > 0) {
            sprites.push_back(&slot.rankBackground);
            for (int j = 0; j < slot.stars; ++j) sprites.push_back(&slot.ranks[static_cast<std::size_t>(j)]);
        }
    }
    return sprites;
}

// False means there is no army to show, which RenderBars takes as leave to draw the buildings bar.
bool CMANUnitsBar::Render() {
    const std::vector<const C_Sprite2D*> sprites = GetDrawnSprites();
    if (sprites.empty()) return false;
    DrawAll(sprites);
    return true;
}

int CMANUnitsBar::SlotUnderMouse() const {
    for (int i = 0; i < m_count; ++i)
        if (MouseInside(m_slots[static_cast<std::size_t>(i)].icon)) return i;
    return -1;
}

// Returns true only when a right press on a unit was used. m_hovered holds the unit's model, not
// its slot, and goes back to -1 when the mouse leaves the icons or the army is gone.
bool CMANUnitsBar::OnMouse() {
    const int slot = HasArmy() ? SlotUnderMouse() : -1;
    m_hovered = slot >= 0 ? m_slots[static_cast<std::size_t>(slot)].model : -1;
    if (!MANInterfaceServices::Get().IsRightPressed() || m_hovered < 0) return false;
    // With the details window already active the press changes nothing, but it still counts as
    // used. The pending unit must be set before Show, which is not told the unit.
    if (MANInterfaceManager::GetInstancePtr()->GetActiveWindow() != "UnitDetails") {
        CMANUnitDetailsWindow::SetPendingUnit(m_hovered);
        CMANUnitDetailsWindow::Show(nullptr);
    }
    return true;
}

bool CMANUnitsBar::IsMouseOver() const { return HasArmy() && MouseInBackground(m_count); }

bool CMANUnitsBar::GetToolTip(std::string& text) const {
    const std::shared_ptr<CMANArmy> army = m_army.lock();
    if (!army) return false;
    const int slot = SlotUnderMouse();
    const auto& units = army->GetUnits();
    // Slots come from the last ShowArmy and units from the present army, so the slot is checked
    // against the current list before it is used as an index.
    if (slot < 0 || slot >= static_cast<int>(units.size())) return false;
    const CMANBaseUnit* unit = units[static_cast<std::size_t>(slot)].get();
    const CMANCharacterExtension* character = unit ? unit->FindCharacter() : nullptr;
    // A character is shown by its own name; other units take the text of their model, so model 12
    // reads text 1012.
    if (character && character->IsCharacter())
        text = character->GetName();
    else
        text = Text(kUnitNameTexts + m_slots[static_cast<std::size_t>(slot)].model);
    return true;
}

// Slot data is limited by m_count, because slots beyond it may still hold values of an earlier,
// larger army. The sprite getters below accept any slot the bar has.
int CMANUnitsBar::GetSlotModel(int slot) const {
    return slot >= 0 && slot < m_count ? m_slots[static_cast<std::size_t>(slot)].model : -1;
}
int CMANUnitsBar::GetSlotLifeColour(int slot) const {
    return slot >= 0 && slot < m_count ? m_slots[static_cast<std::size_t>(slot)].lifeColour : -1;
}
int CMANUnitsBar::GetSlotStars(int slot) const {
    return slot >= 0 && slot < m_count ? m_slots[static_cast<std::size_t>(slot)].stars : 0;
}
const C_Sprite2D* CMANUnitsBar::GetIcon(int slot) const {
    return slot >= 0 && slot < kSlots ? &m_slots[static_cast<std::size_t>(slot)].icon : nullptr;
}
const C_Sprite2D* CMANUnitsBar::GetLifeBar(int slot) const {
    return slot >= 0 && slot < kSlots ? &m_slots[static_cast<std::size_t>(slot)].life : nullptr;
}
const C_Sprite2D* CMANUnitsBar::GetStar(int slot, int star) const {
    if (slot < 0 || slot >= kSlots || star < 0 || star >= kMaxStars) return nullptr;
    return &m_slots[static_cast<std::size_t>(slot)].ranks[static_cast<std::size_t>(star)];
}

// ---- Buildings bar

CMANBuildingsBar::CMANBuildingsBar() {
    const CModelPackScope pack(MANInterfaceManager::kCampaignTexturePack, -1);
    // Serves as the picture of every slot until ShowTerritory loads others.
    const TRefPtr<CTexture> empty = Picture(kIconFolder, "Building000.dds");
    for (Slot& slot : m_slots) {
        slot.iconTexture = empty;
        InitQuad(slot.icon, "BuildingIcons", empty);
        SizeByHeight(slot.icon, kIconHeight, kIconAspect);
    }
}

CMANBuildingsBar::~CMANBuildingsBar() { ReleaseResources(); }

void CMANBuildingsBar::ReleaseResources() {
    for (Slot& slot : m_slots) {
        slot.icon.Release();
        slot.iconTexture = nullptr;
        slot.kind = -1;
    }
    ReleaseBackgrounds();
    m_territory = nullptr;
    m_count = 0;
    m_hovered = -1;
}

void CMANBuildingsBar::ShowTerritory(C_MANTerritory* territory) {
    const int player =
        CMANFactionManager::IsCreated() ? CMANFactionManager::GetInstancePtr()->GetPlayerFactionIndex() : -1;
    // Only territories of the player's own nation are shown. Without a faction manager the player
    // index is -1, which is refused before it could match an owner of -1.
    if (!territory || player < 0 || territory->GetOwner() != player) {
        m_territory = nullptr;
        m_count = 0;
        return;
    }
    m_territory = territory;
    m_count = 0;
    const CModelPackScope pack(MANInterfaceManager::kCampaignTexturePack, -1);
    const auto& buildings = territory->GetBuildings();
    float x = 0.0f, y = 0.0f, previousWidth = 0.0f;
    // The index in the building list is the kind. Kinds that are not built leave no hole:
    // buildings 0, 3 and 7 fill slots 0, 1 and 2, and each slot remembers its kind. Since m_count
    // cannot pass kBarKinds, there must be at least that many slots.
    for (int kind = 0; kind < kBarKinds && kind < static_cast<int>(buildings.size()); ++kind) {
        if (!buildings[static_cast<std::size_t>(kind)]) continue;
        Slot& slot = m_slots[static_cast<std::size_t>(m_count)];
        char name[32];
        std::snprintf(name, sizeof name, "Building%03d.dds", kind);
        slot.iconTexture = Picture(kIconFolder, name);
        slot.icon.SetTexture(slot.iconTexture);
        SizeByHeight(slot.icon, kIconHeight, kIconAspect);
        slot.kind = kind;
        // Takes the slot number, not the kind, and runs before the count goes up, so the first
        // building found starts the row.
        PlaceSlot(m_count, slot.icon.GetFractionHeight(), &x, &y, previousWidth);
        slot.icon.SetPosition(x, y);
        previousWidth = slot.icon.GetFractionWidth();
        ++m_count;
    }
}

std::vector<const C_Sprite2D*> CMANBuildingsBar::GetDrawnSprites() const {
    std::vector<const C_Sprite2D*> sprites;
    // A territory without buildings shows no bar at all, not even the background, unlike an army
    // without units.
    if (!m_territory || m_count == 0) return sprites;
    sprites.push_back(&GetBackground(UsesTwoRows(m_count)));
    for (int i = 0; i < m_count; ++i) sprites.push_back(&m_slots[static_cast<std::size_t>(i)].icon);
    return sprites;
}

bool CMANBuildingsBar::Render() {
    const std::vector<const C_Sprite2D*> sprites = GetDrawnSprites();
    if (sprites.empty()) return false;
    DrawAll(sprites);
    return true;
}

int CMANBuildingsBar::SlotUnderMouse() const {
    for (int i = 0; i < m_count; ++i)
        if (MouseInside(m_slots[static_cast<std::size_t>(i)].icon)) return i;
    return -1;
}

// m_hovered holds the building's kind. The pending building is set before Show, which gets no
// building itself.
void CMANBuildingsBar::OnMouse() {
    if (!m_territory) return;
    const int slot = SlotUnderMouse();
    m_hovered = slot >= 0 ? m_slots[static_cast<std::size_t>(slot)].kind : -1;
    if (!MANInterfaceServices::Get().IsRightPressed() || m_hovered < 0) return;
    MANInterfaceManager::GetInstancePtr()->VisualizeWindow("BuildingDetails", false);
    CMANBuildingDetailsWindow::SetPendingBuilding(m_hovered);
    CMANBuildingDetailsWindow::Show(nullptr);
}

bool CMANBuildingsBar::IsMouseOver() const { return m_territory && m_count > 0 && MouseInBackground(m_count); }

bool CMANBuildingsBar::GetToolTip(std::string& text) const {
    if (!m_territory) return false;
    const int slot = SlotUnderMouse();
    if (slot < 0) return false;
    // Kind 4 reads text 6250 + 4 = 6254; a missing text gives an empty line.
    text = Text(kBuildingNameTexts + m_slots[static_cast<std::size_t>(slot)].kind);
    return true;
}

int CMANBuildingsBar::GetSlotKind(int slot) const {
    return slot >= 0 && slot < m_count ? m_slots[static_cast<std::size_t>(slot)].kind : -1;
}
const C_Sprite2D* CMANBuildingsBar::GetIcon(int slot) const {
    return slot >= 0 && slot < kSlots ? &m_slots[static_cast<std::size_t>(slot)].icon : nullptr;
}

// ---- The manager's bars

void MANInterfaceManager::CreateBars() {
    // Calling this again keeps the bars that exist, along with what they show.
    if (!m_unitsBar) m_unitsBar = std::make_unique<CMANUnitsBar>();
    if (!m_buildingsBar) m_buildingsBar = std::make_unique<CMANBuildingsBar>();
}

void MANInterfaceManager::ShowArmyInUnitsBar(std::shared_ptr<CMANArmy> army) {
    if (m_unitsBar) m_unitsBar->ShowArmy(army);
}

bool MANInterfaceManager::GetUnitsBarToolTip(std::string& text) const { return m_unitsBar && m_unitsBar->GetToolTip(text); }

void MANInterfaceManager::ShowTerritoryInBuildingsBar(C_MANTerritory* territory) {
    if (m_buildingsBar) m_buildingsBar->ShowTerritory(territory);
}

bool MANInterfaceManager::GetBuildingsBarToolTip(std::string& text) const {
    return m_buildingsBar && m_buildingsBar->GetToolTip(text);
}

bool MANInterfaceManager::IsMouseOverBars() const {
    // Each bar answers for itself whether it has something to show.
    return (m_buildingsBar && m_buildingsBar->IsMouseOver()) || (m_unitsBar && m_unitsBar->IsMouseOver());
}

void MANInterfaceManager::RenderBars() {
    // Both bars lie on the same place on the screen, so at most one is drawn in a frame.
    const bool army = m_unitsBar && m_unitsBar->Render();
    if (!army && m_buildingsBar) m_buildingsBar->Render();
}

void MANInterfaceManager::BarsMouseStep() {
    if (m_unitsBar) {
        // OnMouse comes first so that the hovered unit is updated in any case. As long as an army
        // is shown, the buildings bar hidden behind it gets no mouse, in step with RenderBars.
        if (m_unitsBar->OnMouse() || m_unitsBar->HasArmy()) return;
    }
    if (m_buildingsBar) m_buildingsBar->OnMouse();
}

void MANInterfaceManager::OnSelectedTerritory(int territoryId) {
    m_selectedTerritory = territoryId;
    // Ids run from 1 to kTerritoryCount; any other id, or no globe, gives null, and null is passed
    // on so that the bar empties.
    C_MANTerritory* territory = territoryId >= 1 && territoryId <= CMANGlobeTerritories::kTerritoryCount &&
                                        CMANGlobeTerritories::IsCreated()
                                    ? CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(territoryId)
                                    : nullptr;
    // The same territory again keeps the icons it loaded.
    if (m_buildingsBar && (!territory || territory != m_buildingsBar->GetTerritory())) ShowTerritoryInBuildingsBar(territory);
}

void MANInterfaceManager::OnSelectedArmy(int armyId) {
    m_selectedArmy = armyId;
    std::shared_ptr<CMANArmy> army;
    if (armyId >= 0 && CMANArmyManager::IsCreated()) army = CMANArmyManager::GetInstancePtr()->GetArmy(armyId);
    // Called for a missing army too: this empties the units bar and lets the buildings bar appear
    // again.
    ShowArmyInUnitsBar(army);
    // Only the player's own spies take orders from the panel.
    const CMANFactionManager* factions = CMANFactionManager::IsCreated() ? CMANFactionManager::GetInstancePtr() : nullptr;
    if (!m_spyActions) return;
    // Any other selection, including none at all, closes the panel, so it cannot stay open for an
    // army selected before.
    if (army && factions && army->GetNation() == factions->GetPlayerFactionIndex())
        m_spyActions->Open(army);
    else
        m_spyActions->Close();
}

void MANInterfaceManager::ShowRawMaterialDetails(int material) {
    // Set first, because Show gets a null argument and is not told the material.
    CMANRawDetailsWindow::SetPendingRawMaterial(material);
    CMANRawDetailsWindow::Show(nullptr);
}
