/*
 * Shows a column of five action icons at a spy army's place on the screen, with a row of targets
 * beside theft or sabotage, and turns clicks into orders for the spy and messages to the other
 * players. Open decides which actions are available. OnMouse then places the icons, records what
 * the mouse is over, opens the rows and calls Execute; GetToolTip reads the hover that OnMouse
 * left behind. The army is held by a weak pointer, so OnMouse, Execute and GetToolTip lock it anew
 * and close the panel once it is gone. Entries and targets run in parallel and are emptied
 * together.
 */
#include "Manager/Interface/SpyActionsPanel.h"

#include <cstdio>

#include "Config/Config.h"
#include "Comun/Texto.h"
#include "Engine/Render/Video.h"
#include "Engine/Scene/ModelPackScope.h"
#include "Interface3D/UICamera.h"
#include "Manager/ArmyMovementSupport.h"
#include "Manager/CampaignServices.h"
#include "Manager/Interface/HandlerSupport.h"
#include "Manager/Interface/InterfaceManager.h"
#include "Manager/Interface/InterfaceServices.h"
#include "Manager/MANArmy.h"
#include "Manager/MANBuildingManager.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANTerritory.h"
#include "Services/Log.h"

namespace {

constexpr const char* kStripPath = "MAN\\Textures\\Interface\\Game Interface\\Spy_Actions.dds";
constexpr const char* kIconFolder = "MAN\\Textures\\Interface\\Screen Interface\\Window\\";
constexpr int kStripLoadFlags = 1;
constexpr int kIconLoadFlags = 8;
constexpr int kBlendAlpha = 1;
constexpr float kCellShare = 0.2f;
// The strip is five square cells; the target icons are square.
constexpr float kCellAspect = 1.0f;
// The faction must own these technologies before the matching action is offered. Number 4 opens
// both sabotage and insurrection; gathering information needs none.
constexpr int kCounterEspionageTechnology = 28;
constexpr int kStealTechnology = 30;
constexpr int kSabotageTechnology = 4;
constexpr int kUnavailableText = 10515;
// Base numbers to which the target is added: technology 12 takes text 10069 + 12 = 10081, and
// building kind 7 takes 6250 + 7 = 6257.
constexpr int kTechnologyNames = 10069;
constexpr int kBuildingNames = 6250;
// Indexed by action, so the order must follow the action numbers, as in kOrders.
constexpr std::array<int, CMANSpyActionsPanel::kActions> kActionTexts = {10500, 10501, 10502, 10504, 10505};

// A picture whose file does not exist gives an empty reference, and no load is tried.
TRefPtr<CTexture> Picture(const std::string& path, int flags) {
    if (!CTexture::FileExists(path.c_str())) return {};
    return CTexture::GetTexture(path.c_str(), flags);
}

// Height over width, because sprite sizes are fractions of the screen. At 1920 by 1080 this is
// 0.5625: an icon 0.1 high becomes 0.05625 wide, and both sides measure 108 pixels. An unknown
// size counts as 4:3.
float ScreenAspect() {
    int width = 0, height = 0;
    uInterface::ScreenSize(width, height);
    return width > 0 && height > 0 ? static_cast<float>(height) / static_cast<float>(width) : 0.75f;
}

// A quad of the icon height whose width follows the picture's cell.
void InitQuad(C_Sprite2D& sprite, const char* name, const TRefPtr<CTexture>& texture, float uLeft, float uRight) {
    sprite.Init(name, 0.0f, 0.0f, uLeft, 0.0f, uRight, 1.0f, SPRITE2D_SIZE_AS_GIVEN, texture, kBlendAlpha, false);
    sprite.SetTexture(texture);
    sprite.SetSize(CMANSpyActionsPanel::kIconHeight * kCellAspect * ScreenAspect(), CMANSpyActionsPanel::kIconHeight,
                   SPRITE2D_SIZE_AS_GIVEN);
}

bool MouseOver(const C_Sprite2D& sprite) {
    const IMANInterfaceServices& input = MANInterfaceServices::Get();
    return sprite.IsInside(input.GetMouseX(), input.GetMouseY());
}

// An id without a text gives an empty string, so callers can use the result without a test.
std::string Text(int id) {
    const char* text = CTexto::GetInstancePtr()->GetText(id);
    return text ? text : "";
}

// Null without a faction manager; Has then answers false, so actions that need a technology stay
// unavailable.
CMANFaction* FactionOf(int nation) {
    return CMANFactionManager::IsCreated() ? CMANFactionManager::GetInstancePtr()->GetFaction(nation) : nullptr;
}

bool Has(const CMANFaction* faction, int technology) { return faction && faction->HasTechnology(technology); }

bool IsSabotageKind(int kind) { return kind >= 0 && kind <= CMANSpyArmy::kLastSabotageKind; }

// The spy's chance against one technology, as its theft order would roll it.
float StealChance(const CMANSpyArmy& spy, int technology) {
    const float difficulty = CMANSpyArmy::GetDifficulty(CMANSpyArmy::SPY_STEAL_TECHNOLOGY);
    // Each unit of technology cost takes 0.07 points off the chance, besides the counter-espionage
    // penalty. With a base chance of 60, a cost of 200 and a penalty of 10, the result is 60 - (14
    // + 10) = 36.
    const float chance = spy.GetBaseChance(difficulty) -
                         (0.07f * CampaignServices::Espionage().GetTechnologyCost(technology) +
                          spy.GetCounterEspionagePenalty(difficulty));
    // Kept within 0 to 100, since the tooltip prints it as a percentage.
    return chance < 0.0f ? 0.0f : chance > 100.0f ? 100.0f : chance;
}

void SendOrder(const CMANSpyArmy& spy, int order, int territory, int target) {
    ZR_LOG(LOG_LEVEL_NORMAL, "CMANSpyActionsPanel::Execute", "The player gives spy army %d order %d in territory %d (target %d)",
           spy.GetIdArmy(), order, territory, target);
    // The caller has already given the order to the local spy; with no network game running,
    // nothing more is needed.
    if (!CampaignServices::Network().IsActive()) return;
    armymove::Host().SendSpyOrder(spy.GetIdArmy(), order, territory, target, -1);
}

}  // namespace

CMANSpyActionsPanel::CMANSpyActionsPanel() {
    // The texture pack is in force for the length of the constructor, which loads all the pictures
    // here, so opening a row later loads nothing.
    const CModelPackScope pack(MANInterfaceManager::kCampaignTexturePack, -1);
    m_strip = Picture(kStripPath, kStripLoadFlags);
    // The five quads share one texture and differ in the part they show: quad 3 takes the strip
    // from 0.6 to 0.8 of its width.
    for (int i = 0; i < kActions; ++i)
        InitQuad(m_actions[static_cast<std::size_t>(i)], "spyicon", m_strip, static_cast<float>(i) * kCellShare,
                 static_cast<float>(i + 1) * kCellShare);
    char name[160];
    for (int t = 0; t < kTechnologies; ++t) {
        // The number is padded with zeros, so technology 7 looks for Tech_0007.dds; the building
        // pictures below use three digits.
        std::snprintf(name, sizeof name, "%sTech_%04d.dds", kIconFolder, t);
        m_technologyIcons[static_cast<std::size_t>(t)] = Picture(name, kIconLoadFlags);
    }
    for (int k = 0; k < kSabotageKinds; ++k) {
        std::snprintf(name, sizeof name, "%sBuilding%03d.dds", kIconFolder, k);
        m_buildingIcons[static_cast<std::size_t>(k)] = Picture(name, kIconLoadFlags);
    }
}

CMANSpyActionsPanel::~CMANSpyActionsPanel() { ReleaseResources(); }

// Close drops the row's sprites first and the action quads follow, so the sprites are released
// before the panel gives up its textures.
void CMANSpyActionsPanel::ReleaseResources() {
    Close();
    for (C_Sprite2D& quad : m_actions) quad.Release();
    m_strip = nullptr;
    for (auto& icon : m_technologyIcons) icon = nullptr;
    for (auto& icon : m_buildingIcons) icon = nullptr;
}

// The shared pointer returned keeps the spy alive while the caller works with it. The result is
// null when the army is gone or is not a spy.
std::shared_ptr<CMANSpyArmy> CMANSpyActionsPanel::Spy() const {
    std::shared_ptr<CMANArmy> army = m_army.lock();
    if (!army || !army->IsSpy()) return nullptr;
    return std::dynamic_pointer_cast<CMANSpyArmy>(army);
}

// The range test lets callers pass m_hoveredAction as it is: -1, for no hover, is simply not
// available.
bool CMANSpyActionsPanel::IsAvailable(int action) const {
    return action >= 0 && action < kActions && m_available[static_cast<std::size_t>(action)];
}

void CMANSpyActionsPanel::Open(const std::weak_ptr<CMANArmy>& army) {
    std::shared_ptr<CMANArmy> held = army.lock();
    auto spy = held && held->IsSpy() ? std::dynamic_pointer_cast<CMANSpyArmy>(held) : nullptr;
    // A spy on its way elsewhere has no orders to give here.
    const int destination = spy ? spy->GetDestination() : -1;
    // A negative destination, or one equal to the present territory, means that the spy is
    // staying. A spy in territory 12 with destination 15 closes the panel, even if it was open for
    // another army.
    if (!spy || (destination >= 0 && destination != spy->GetTerritId())) {
        Close();
        return;
    }
    m_army = held;
    m_open = true;
    PlaceAtArmy(*spy);
    // Worked out once for each opening; OnMouse and GetToolTip only read the result.
    ComputeAvailability(*spy);
}

// Clears the hover as well, so that no tooltip or click can refer to the former army.
void CMANSpyActionsPanel::Close() {
    ClearSubList();
    m_open = false;
    m_army.reset();
    m_hoveredAction = -1;
}

void CMANSpyActionsPanel::ComputeAvailability(const CMANSpyArmy& spy) {
    const C_MANTerritory* territory = spy.GetTerritory();
    const int nation = spy.GetNation();
    const int owner = territory ? territory->GetOwner() : -1;
    const CMANFaction* faction = FactionOf(nation);
    // Friendly means the nation's own territory or one whose owner has faction status 0. Without a
    // territory the owner is -1.
    const bool friendly = owner == nation || (faction && faction->GetFactionStatus(owner) == 0);
    auto& a = m_available;
    if (friendly) {
        a[kInformation] = a[kInsurrection] = false;
        // Counter-espionage is offered only on friendly ground, and only with an enemy spy there
        // to act against.
        a[kCounterEspionage] = Has(faction, kCounterEspionageTechnology) && spy.HasEnemySpyArmy();
    } else {
        // Gathering information asks for no technology, just for a territory to look into.
        a[kInformation] = territory != nullptr;
        a[kInsurrection] = Has(faction, kSabotageTechnology);
        a[kCounterEspionage] = false;
    }
    // Theft and sabotage do not depend on the friendly test. Each needs its technology and at
    // least one target, which the search reports by returning something other than its "none"
    // value.
    a[kStealTechnology] = Has(faction, kStealTechnology) && spy.FindTechnologyToSteal() != CMANSpyArmy::kNoTechnologyToSteal;
    a[kSabotage] = Has(faction, kSabotageTechnology) && spy.FindBuildingToSabotage() != CMANSpyArmy::kNoBuildingToSabotage;
    // Comes last because it overrides the choice made above: with affinity switched off,
    // insurrection is never offered.
    if (!C_Config::GetInstancePtr()->USE_OF_AFFINITY) a[kInsurrection] = false;
}

void CMANSpyActionsPanel::PlaceAtArmy(const CMANSpyArmy& spy) {
    int width = 0, height = 0;
    uInterface::ScreenSize(width, height);
    float px = 0.0f, py = 0.0f;
    // When the projection fails, the column goes to the upper left corner of the screen.
    if (!CampaignServices::GlobeInput().ProjectToScreen(spy.GetLeaderPosition(), px, py)) px = py = 0.0f;
    // Pixels become screen fractions, and half an icon's width is taken off to centre the column
    // on the army. At pixel 960 of 1920, with icons 0.05 wide, x is 0.5 - 0.025 = 0.475.
    const float x = px / static_cast<float>(width > 0 ? width : 1) - m_actions[0].GetFractionWidth() / 2.0f;
    const float y = py / static_cast<float>(height > 0 ? height : 1);
    for (int i = 0; i < kActions; ++i) {
        C_Sprite2D& quad = m_actions[static_cast<std::size_t>(i)];
        // The icons are stacked downwards, each one icon height below the last, with the first at
        // the army's own height.
        quad.SetPosition(x, y + static_cast<float>(i) * quad.GetFractionHeight());
    }
    // The row hangs on an action icon, so it can be placed only after the column.
    PlaceSubList();
}

void CMANSpyActionsPanel::PlaceSubList() {
    if (m_subList == kNoSubList) return;
    // The number of the open row is also the index of the action it belongs to, which gives the
    // icon to start from.
    const C_Sprite2D& anchor = m_actions[static_cast<std::size_t>(m_subList)];
    // The row starts at the icon's right edge and grows to the right, each entry beginning where
    // the last one ends.
    float x = anchor.GetX() + anchor.GetFractionWidth();
    for (const auto& entry : m_entries) {
        entry->SetPosition(x, anchor.GetY());
        x += entry->GetFractionWidth();
    }
}

// Entries, targets, row number and hovered entry are reset together, so that no index outlives the
// lists it points into.
void CMANSpyActionsPanel::ClearSubList() {
    for (const auto& entry : m_entries) entry->Release();
    m_entries.clear();
    m_targets.clear();
    m_subList = kNoSubList;
    m_hoveredEntry = -1;
}

void CMANSpyActionsPanel::BuildSubList(int kind) {
    // The old row goes first, so each early return below leaves no row open.
    ClearSubList();
    const auto spy = Spy();
    if (!spy) return;
    const C_MANTerritory* territory = spy->GetTerritory();
    std::vector<std::pair<int, TRefPtr<CTexture>>> targets;
    if (kind == kTechnologyList) {
        const CMANFaction* owner = territory ? FactionOf(territory->GetOwner()) : nullptr;
        const CMANFaction* own = FactionOf(spy->GetNation());
        // Offers what the territory's owner has and the spy's own nation lacks. Without a
        // territory the owner is null and the row stays empty.
        for (int t = 0; t < kTechnologies; ++t)
            if (Has(owner, t) && !Has(own, t)) targets.emplace_back(t, m_technologyIcons[static_cast<std::size_t>(t)]);
    } else if (kind == kBuildingList && territory) {
        // The position in the list is the building kind, and an empty slot means that the
        // territory has no such building.
        const auto& buildings = territory->GetBuildings();
        for (std::size_t k = 0; k < buildings.size(); ++k) {
            const int buildingKind = static_cast<int>(k);
            // Headquarters and capital monuments cannot be sabotaged.
            if (!buildings[k] || buildingKind >= CMANBuilding::kFirstHeadquartersKind) continue;
            // A kind beyond the loaded pictures is shown with the first one.
            targets.emplace_back(buildingKind, m_buildingIcons[k < m_buildingIcons.size() ? k : 0]);
        }
    } else {
        return;
    }
    // Set even when no target was found, so that OnMouse sees the row as open and does not build
    // it again on each call.
    m_subList = kind;
    for (const auto& [target, icon] : targets) {
        m_entries.push_back(std::make_unique<C_Sprite2D>());
        InitQuad(*m_entries.back(), "tecn", icon, 0.0f, 1.0f);
        // Pushed in step with the entry above: m_targets[n] is what a click on m_entries[n] means.
        m_targets.push_back(target);
    }
    PlaceSubList();
}

int CMANSpyActionsPanel::ActionUnderMouse() const {
    for (int i = 0; i < kActions; ++i)
        if (MouseOver(m_actions[static_cast<std::size_t>(i)])) return i;
    return -1;
}

// Returns true only when a click was used on an action or an entry; hovering, and clicks that
// close the panel, return false.
bool CMANSpyActionsPanel::OnMouse() {
    if (!m_open) return false;
    const auto spy = Spy();
    if (!spy) {
        Close();
        return false;
    }
    // Placed again on each call, so the icons follow the army when the view moves, and before the
    // hit tests, which use these positions.
    PlaceAtArmy(*spy);
    m_hoveredAction = -1;
    for (int i = 0; i < kActions; ++i) {
        C_Sprite2D& quad = m_actions[static_cast<std::size_t>(i)];
        const bool over = MouseOver(quad);
        if (!IsAvailable(i)) {
            quad.SetDiffuse(kUnavailableTint);
            // An unavailable icon still counts as hovered, so that its tooltip can say so, but it
            // neither opens nor closes a row.
            if (over) m_hoveredAction = i;
            continue;
        }
        quad.SetDiffuse(over ? kHoverTint : kTint);
        if (!over) continue;
        m_hoveredAction = i;
        if (i == kStealTechnology || i == kSabotage) {
            // The row is built only when another one, or none, is open; resting on the icon does
            // not rebuild it.
            if (m_subList != i) BuildSubList(i);
        } else {
            // Hovering another available action folds the row. Moving onto the row's entries does
            // not, which keeps them within reach.
            ClearSubList();
        }
    }
    // The entries are tested after the actions, because the loop above may have replaced them.
    m_hoveredEntry = -1;
    for (std::size_t e = 0; e < m_entries.size(); ++e) {
        if (MouseOver(*m_entries[e])) {
            m_entries[e]->SetDiffuse(kHoverTint);
            // Keeps the row's action icon lit while the mouse is on one of its entries.
            m_actions[static_cast<std::size_t>(m_subList)].SetDiffuse(kHoverTint);
            m_hoveredEntry = static_cast<int>(e);
        } else {
            m_entries[e]->SetDiffuse(kTint);
        }
    }
    const IMANInterfaceServices& input = MANInterfaceServices::Get();
    if (IsAvailable(m_hoveredAction) || m_hoveredEntry >= 0) {
        if (!input.IsLeftPressed()) return false;
        // An entry takes precedence over an action icon under the same point.
        if (m_hoveredEntry >= 0)
            Execute(m_subList, m_hoveredEntry);
        else
            Execute(m_hoveredAction, -1);
        interfacehandlers::PlaySound(kClickSound);
        return true;
    }
    // A press of either button away from the usable icons closes the panel. That includes a press
    // on an unavailable icon.
    if (input.IsLeftPressed() || input.IsRightPressed()) {
        Close();
        return false;
    }
    return false;
}

void CMANSpyActionsPanel::Execute(int action, int entry) {
    const auto spy = Spy();
    if (!spy) {
        Close();
        return;
    }
    const int t = spy->GetTerritId();
    // The entry is checked against the targets, so -1, passed for a click on the icon itself,
    // counts as no target.
    const bool hasEntry = entry >= 0 && entry < static_cast<int>(m_targets.size());
    switch (action) {
        case kStealTechnology:
        case kSabotage:
            if (!hasEntry) {
                // The icon itself folds or unfolds its row.
                if (!m_entries.empty())
                    ClearSubList();
                else
                    BuildSubList(action);
                // Returns without closing: no order has been given, and the player has yet to
                // choose a target.
                return;
            }
            if (action == kStealTechnology) {
                const int technology = m_targets[static_cast<std::size_t>(entry)];
                // The order goes to the local spy first and then to the other players, with the
                // same territory and target.
                spy->SetStealTechnologyOrder(t, technology);
                SendOrder(*spy, CMANSpyArmy::SPY_STEAL_TECHNOLOGY, t, technology);
            } else if (const int kind = m_targets[static_cast<std::size_t>(entry)]; IsSabotageKind(kind)) {
                spy->SetSabotageOrder(t, kind);
                SendOrder(*spy, CMANSpyArmy::SPY_SABOTAGE, t, kind);
            }
            // A target outside the sabotage kinds gives no order, yet the panel still closes.
            break;
        case kInformation:
        case kInsurrection:
        case kCounterEspionage: {
            const int order = kOrders[static_cast<std::size_t>(action)];
            // These three actions have no target of their own, so -1 is sent in its place.
            spy->SetAction(order, t);
            SendOrder(*spy, order, t, -1);
            break;
        }
        default: return;
    }
    // Closing empties the targets, so it has to wait until the order has used them.
    Close();
}

std::string CMANSpyActionsPanel::ChanceText(int textId, float chance) const {
    char buffer[300];
    // The chance is cut to a whole number, not rounded: 36.9 shows as 36%. A text too long for the
    // buffer is cut off.
    std::snprintf(buffer, sizeof buffer, "%s (%d%%) ", Text(textId).c_str(), static_cast<int>(chance));
    return buffer;
}

bool CMANSpyActionsPanel::GetToolTip(std::string& text) {
    if (!m_open) return false;
    const auto spy = Spy();
    if (!spy) {
        Close();
        return false;
    }
    // An entry is asked about before the actions, as in OnMouse, and shows the chance for that one
    // target.
    if (m_hoveredEntry >= 0 && m_hoveredEntry < static_cast<int>(m_targets.size())) {
        const int target = m_targets[static_cast<std::size_t>(m_hoveredEntry)];
        if (m_subList == kTechnologyList)
            text = ChanceText(kTechnologyNames + target, StealChance(*spy, target));
        else
            text = ChanceText(kBuildingNames + target, spy->GetActionChance(CMANSpyArmy::SPY_SABOTAGE));
        return true;
    }
    if (m_hoveredAction < 0) return false;
    // An unavailable action shows the common text instead of its own. Theft and sabotage show
    // their name without a chance, which appears on their entries; the other actions add theirs.
    const int textId = kActionTexts[static_cast<std::size_t>(m_hoveredAction)];
    if (!IsAvailable(m_hoveredAction))
        text = Text(kUnavailableText);
    else if (m_hoveredAction == kStealTechnology || m_hoveredAction == kSabotage)
        text = Text(textId);
    else
        text = ChanceText(textId, spy->GetActionChance(kOrders[static_cast<std::size_t>(m_hoveredAction)]));
    return true;
}

void CMANSpyActionsPanel::Render() {
    if (!m_open) return;
    // Draws the sprites where OnMouse or Open last put them, with the tints set there; nothing is
    // placed here.
    for (C_Sprite2D& quad : m_actions) quad.Render();
    for (const auto& entry : m_entries) entry->Render();
    if (C_Video* video = C_Video::PeekInstance(); video && video->IsCreated()) video->ResetRenderStates();
}

void MANInterfaceManager::CreateSpyActionsPanel() {
    // Further calls keep the existing panel, so its pictures are not loaded again.
    if (!m_spyActions) m_spyActions = std::make_unique<CMANSpyActionsPanel>();
}
