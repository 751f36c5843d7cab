/*
 * Fills three panels about the selected unit: the armies it carries, its table of values and the
 * types it can be upgraded to. Each Fill rebuilds its panel for one unit. Choosing an upgrade icon
 * overwrites the other panels with a preview of that type, found by control name, and clicking it
 * again makes the unit row refill them. The carried and upgrade lists keep a plain unit pointer
 * beside a weak army pointer, so code that acts later must lock the army and ask whether it still
 * has the unit. Buttons are set from the state read back after an order.
 */
#include "Manager/Interface/ArmyUnitPanels.h"

#include <algorithm>
#include <cstdio>

#include "Comun/FixedDataManager.h"
#include "Comun/Functors.h"
#include "Interface3D/ScrollBar3D.h"
#include "Interface3D/UICamera.h"
#include "Manager/Interface/ArmyDetailsList.h"
#include "Manager/Interface/ArmyWindowSupport.h"
#include "Manager/Interface/HandlerSupport.h"
#include "Manager/Interface/InterfaceServices.h"
#include "Manager/MANArmy.h"
#include "Manager/MANArmyManager.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANTerritory.h"
#include "Manager/MANUnit.h"

namespace uInterface {

using armywindows::FindNear;
using armywindows::ShowControl;
using armywindows::kCostLabelText;
using armywindows::kUnitNameText;

namespace {


// A negative index means that no type was given and yields null without asking the data manager.
const TF_RTSUnit* BattleRecord(int index) {
    return index >= 0 ? CFixedDataManager::GetInstancePtr()->GetUnitData(index) : nullptr;
}

// A unit without a record counts as not infantry.
bool IsInfantry(const CMANBaseUnit& unit) { return unit.GetUnitRecord() && unit.GetUnitRecord()->idclase == 0; }

CArmyUnitList_AIRU* UnitRow(Component* widget) { return dynamic_cast<CArmyUnitList_AIRU*>(FindNear(widget, "AIRU_units")); }

// False as well when the army stands in no territory.
bool OwnsItsTerritory(const CMANArmy& army) {
    const C_MANTerritory* territory = army.GetTerritory();
    return territory && territory->GetOwner() == army.GetNation();
}

// The first carried army that still exists.
std::shared_ptr<CMANArmy> FirstCarried(const CMANBaseUnit& unit) {
    // The entries are weak, so an army that has ceased to exist is skipped and the next one is
    // tried.
    for (const auto& entry : unit.GetTransportedArmies())
        if (auto army = entry.lock()) return army;
    return nullptr;
}

}  // namespace

// ---- Carried armies

CTransportedArmyIcon_AIRU::CTransportedArmyIcon_AIRU(Composed* list, const char* name, int unitType, int armyId,
                                                     float width, float height)
    : CGameElementIcon(list, name, armyId, width, height, armywindows::UnitTexture("Unit%03d", unitType)),
      m_unitType(unitType) {}

CTransportedUnitsList_AIRU::CTransportedUnitsList_AIRU(Composed* parent, const char* name, float value)
    : CEventAssociatedComponentList(parent, name, value) {}

CTransportedUnitsList_AIRU::~CTransportedUnitsList_AIRU() { m_army.reset(); }

// Forgets the unit but keeps the army. With no unit and no icons UnloadFirstArmy does nothing,
// which blocks unloading while an upgrade is previewed.
void CTransportedUnitsList_AIRU::Clear() {
    CEventAssociatedComponentList::Clear();
    m_unit = nullptr;
}

bool CTransportedUnitsList_AIRU::HitTest(const T_Ray& ray) {
    bool hit = false;
    // The call stands left of the ||, so each icon is tested even after a hit; with the operands
    // swapped the icons after the first hit would be skipped.
    for (Component* item : m_items) hit = item->HitTest(ray) || hit;
    return hit;
}

float CTransportedUnitsList_AIRU::GetContentWidth() const {
    // The first icon's width stands for all of them, plus a margin of 0.2: four icons of width 1
    // give 4.2.
    return m_items.empty() ? 0.0f : m_items.front()->GetWidth() * static_cast<float>(m_items.size()) + 0.2f;
}

void CTransportedUnitsList_AIRU::Fill(CMANBaseUnit* unit, const std::shared_ptr<CMANArmy>& army) {
    // The icons sit a little below the list's place; a first icon's place is the list's, lowered.
    constexpr float kDrop = 0.03f;
    // Must be read before Clear removes the icons. Adding the drop back keeps refills from
    // sinking: a list at y 2.00 puts its icons at 1.97, and the next Fill reads 1.97, restores
    // 2.00 and places them at 1.97 again.
    vector2<float> origin = GetRowOrigin();
    if (!m_items.empty()) origin.y += kDrop;
    Clear();
    m_army = army;
    float x = origin.x;
    const float y = origin.y - kDrop;
    if (!unit || !army || !unit->HasTransportedArmies()) {
        ShowControl(this, "ExtractTransportedUnitButton", false, 0);
        return;
    }
    float total = 0.0f;
    for (const auto& entry : unit->GetTransportedArmies()) {
        const std::shared_ptr<CMANArmy> carried = entry.lock();
        if (!carried) continue;
        // One icon per unit, not per army, so several icons can carry the same army id.
        for (const auto& passenger : carried->GetUnits()) {
            if (!passenger) continue;
            auto* icon = new CTransportedArmyIcon_AIRU(this, "Unit", armywindows::UnitTypeId(*passenger),
                                                       carried->GetIdArmy(), kIconSize, kIconSize);
            AddItem(icon);
            icon->SetPosition2D(x, y);
            x += icon->GetWidth() + kGap;
            total += icon->GetWidth() + kGap;
        }
    }
    // Here the gaps count too, unlike in GetContentWidth. A list whose parent is no scroll bar
    // skips this.
    if (auto* scroll = dynamic_cast<ScrollBar3D*>(GetParent())) scroll->SetContentLength(total);
    // Set only now because Clear emptied it above; after the early return it stays null.
    m_unit = unit;
    // The button needs at least one icon, and an air army gets none even when its unit carries
    // something.
    const bool unload = !m_items.empty() && !army->IsAirArmy();
    ShowControl(this, "ExtractTransportedUnitButton", unload, unload ? 1 : 0);
}

// Each press unloads one army, the first that still exists. A fleet passes it on and closes the
// window; other armies set it down in their own territory and refill the list.
void CTransportedUnitsList_AIRU::UnloadFirstArmy() {
    const std::shared_ptr<CMANArmy> army = m_army.lock();
    // The order of the tests matters: the unit pointer is only used once the army has confirmed
    // that it still holds the unit.
    if (m_items.empty() || !army || army->IsAirArmy() || !m_unit || !army->HasUnit(m_unit)) return;
    const std::shared_ptr<CMANArmy> carried = FirstCarried(*m_unit);
    if (!carried) return;
    if (army->IsNavalArmy()) {
        // The fleet picks the shore: one lands the army at once, several wait for the player's
        // choice on the globe.
        army->OnArmyEmbarked(carried);
        if (MANInterfaceManager::IsCreated()) MANInterfaceManager::GetInstancePtr()->HideWindow(this);
        return;
    }
    const int territory = army->GetTerritId();
    // The other players are told only when the local unloading succeeded.
    if (army->DisembarkArmyTo(carried, territory)) {
        if (ICampaignOrderNetwork* sender = armywindows::Sender())
            sender->SendUnloadArmy(army->GetIdArmy(), territory, carried->GetIdArmy());
    }
    // Runs after a refusal too. Fill's Clear sets m_unit to null, but the pointer was passed by
    // value and survives that.
    Fill(m_unit, army);
}

// ---- Value table

CUnitFeaturesList_AIRU::CUnitFeaturesList_AIRU(Composed* parent, const char* name, float /*value*/)
    : Composed(parent) {
    SetName(name);
    m_width = 1.0f;
    m_height = 1.0f;
}

// The texts are children: the container deletes them.
CUnitFeaturesList_AIRU::~CUnitFeaturesList_AIRU() = default;

void CUnitFeaturesList_AIRU::HideAll() {
    // Texts are made on first use, so a slot can still be null here.
    for (std::size_t i = 0; i < m_titles.size(); ++i) {
        if (m_titles[i]) m_titles[i]->SetVisible(false);
        if (m_values[i]) m_values[i]->SetVisible(false);
    }
}

// Writes the title at the current m_y without moving it, and hides the row's value; SetRow shows
// the value again and steps down. The row is not checked here, so it must lie within the table.
void CUnitFeaturesList_AIRU::SetTitleOnly(int row, int titleId, const char* titleName) {
    // A reference to the slot, so a new text is stored in it and reused by later fills.
    Text3D*& title = m_titles[static_cast<std::size_t>(row)];
    const std::string text = armywindows::TextOf(titleId);
    if (!title) title = new Text3D(this, titleName, text.c_str(), 1, kNeutralColour, 2, false, "Arial");
    title->SetText(text.c_str());
    title->SetVisible(true);
    const vector2<float> at = GetPosition2D();
    title->SetPosition2D(at.x + 1.2f, m_y);
    if (Text3D* value = m_values[static_cast<std::size_t>(row)]) value->SetVisible(false);
}

void CUnitFeaturesList_AIRU::SetRow(int row, int titleId, const std::string& valueText, int sign, const char* titleName,
                                    const char* valueName) {
    if (row < 0 || row >= kRows) return;
    SetTitleOnly(row, titleId, titleName);
    // Negative means the shown type is worse than the unit, positive better, zero no comparison or
    // no difference.
    const std::uint32_t colour = sign < 0 ? kLowerColour : sign > 0 ? kHigherColour : kNeutralColour;
    Text3D*& value = m_values[static_cast<std::size_t>(row)];
    if (!value) value = new Text3D(this, valueName, valueText.c_str(), 1, colour, 1, false, "Arial");
    value->SetColour(colour);
    value->SetText(valueText.c_str());
    value->SetVisible(true);
    value->SetPosition2D(GetPosition2D().x + 5.75f, m_y);
    // Only a row that is shown moves the position down, so hidden rows leave no hole in the table.
    m_y -= 0.25f;
}

void CUnitFeaturesList_AIRU::SetIntRow(int row, int titleId, int value, int sign, const char* titleName,
                                       const char* valueName) {
    char text[32];
    std::snprintf(text, sizeof text, "%d", value);
    SetRow(row, titleId, text, sign, titleName, valueName);
}

// Rounded to a whole number: 37.6 reads "38". Callers test the unrounded value against zero, so
// 0.3 still gets a row and reads "0".
void CUnitFeaturesList_AIRU::SetFloatRow(int row, int titleId, float value, int sign, const char* titleName,
                                         const char* valueName) {
    char text[64];
    std::snprintf(text, sizeof text, "%.0f", value);
    SetRow(row, titleId, text, sign, titleName, valueName);
}

// A negative index shows the unit's own values and state; otherwise the values of that type are
// shown, coloured against the unit's own. A missing unit or an unknown type hides the whole table,
// because a comparison needs both sides.
void CUnitFeaturesList_AIRU::Fill(const CMANBaseUnit* unit, int index) {
    const TF_RTSUnit* target = index >= 0 ? BattleRecord(index) : nullptr;
    if (!unit || (index >= 0 && !target)) {
        HideAll();
        return;
    }
    const TF_RTSUnit* own = unit->GetUnitRecord();
    const bool comparing = index >= 0;
    const TF_RTSUnit* shown = comparing ? target : own;
    auto hide = [this](int row) {
        if (Text3D* t = m_titles[static_cast<std::size_t>(row)]) t->SetVisible(false);
        if (Text3D* v = m_values[static_cast<std::size_t>(row)]) v->SetVisible(false);
    };
    // Seen from the unit towards the target: armour 40 against 55 gives 1, 55 against 40 gives -1.
    // Without a comparison it is 0.
    auto signOf = [comparing](float mine, float theirs) {
        if (!comparing) return 0;
        return theirs < mine ? -1 : theirs > mine ? 1 : 0;
    };
    // Every fill starts again from the top. With both cost rows shown, the heading lies 0.65 below
    // the list's place, the costs at 1.15 and 1.40, and armour at 1.90 after the extra quarter
    // step.
    m_y = GetPosition2D().y - 0.65f;
    SetTitleOnly(0, 11098, "UNIT_FEATURES_TITTLE");
    m_y -= 0.5f;
    const int cost = shown ? shown->value : 0, ownCost = own ? own->value : 0;
    if (cost != 0) SetIntRow(1, 11100, cost, signOf(float(ownCost), float(cost)), "Cost_Tittle", "Cost_Value");
    else hide(1);
    // Whole-number division: a cost of 100 gives 12, and one below 8 gives 0 and hides the row.
    // The colour compares the eighths, so 96 against 100 is neutral here although the row above is
    // coloured.
    if (cost / 8 != 0)
        SetIntRow(2, 11103, cost / 8, signOf(float(ownCost / 8), float(cost / 8)), "Cost_Tittle", "Cost_Value");
    else hide(2);
    hide(3);
    m_y -= 0.25f;
    const float armour = shown ? shown->blindaje : 0.0f, speed = shown ? shown->velmax : 0.0f;
    if (armour != 0.0f) SetFloatRow(4, 11101, armour, signOf(own ? own->blindaje : 0.0f, armour), "Armor_Tittle", "Armor_Value");
    else hide(4);
    if (speed != 0.0f) SetFloatRow(5, 11102, speed, signOf(own ? own->velmax : 0.0f, speed), "Speed_Tittle", "Speed_Value");
    else hide(5);
    // Experience, life and morale belong to a living unit, and a mere type has none, so the status
    // half is hidden in a comparison.
    if (comparing) {
        for (int row = 6; row <= 11; ++row) hide(row);
        return;
    }
    m_y -= 0.25f;
    SetTitleOnly(6, 11099, "UNIT_STATUS_TITTLE");
    m_y -= 0.5f;
    const float potential = unit->GetPotencial();
    if (potential != 0.0f) SetFloatRow(7, 11107, potential, 0, "Potencial_Tittle", "Potencial_Value");
    else hide(7);
    // Shown even at rank 0, unlike its neighbours, which hide when their value is zero.
    SetIntRow(8, 11111, armywindows::RankOf(unit->GetExperience()), 0, "Morale_Tittle", "Morale_Value");
    if (unit->GetExperience() != 0.0f) SetFloatRow(9, 11110, unit->GetExperience(), 0, "Experience_Tittle", "Experience_Value");
    else hide(9);
    if (unit->GetLife() != 0.0f) SetFloatRow(10, 11108, unit->GetLife(), 0, "Life_Tittle", "Life_Value");
    else hide(10);
    if (unit->GetMorale() != 0.0f) SetFloatRow(11, 11109, unit->GetMorale(), 0, "Morale_Tittle", "Morale_Value");
    else hide(11);
}

// ---- Upgrade targets

CUpgradeUnitIcon_AIRU::CUpgradeUnitIcon_AIRU(Composed* list, const char* name, int unitType, int armyId, float width,
                                             float height)
    : CGameElementIcon(list, name, armyId, width, height, armywindows::UnitTexture("Unit%03d", unitType)),
      m_unitType(unitType) {}

bool CUpgradeUnitIcon_AIRU::HitTest(const T_Ray& ray) { return CGameElementIcon::HitTest(ray); }

void CUpgradeUnitIcon_AIRU::ForgetComponent(Component* component) {
    // The sign is a child that can go before the icon does; without this, SetUpgradeSign would
    // position a picture that is gone.
    if (component == m_sign) m_sign = nullptr;
    CGameElementIcon::ForgetComponent(component);
}

// The target is a unit type, or -1 for no upgrade under way. With target 12, the icon of type 12
// gets the sign and any other icon loses the one it had. Calling it again with the same target
// only repositions the sign.
void CUpgradeUnitIcon_AIRU::SetUpgradeSign(int pendingTarget) {
    if (pendingTarget >= 0 && pendingTarget == m_unitType) {
        if (!m_sign) m_sign = new Imagen3D(this, "icon_UpgradeUnit.dds", GetWidth(), GetHeight());
    } else if (m_sign) {
        RemoveChild(m_sign);
        m_sign = nullptr;
    }
    if (m_sign) m_sign->SetPosition2D(GetPosition2D().x, GetPosition2D().y);
}

// The value is the width and height of the icons; zero or less falls back to 1.
CUpgradeUnitsList_AIRU::CUpgradeUnitsList_AIRU(Composed* parent, const char* name, float value)
    : CEventAssociatedComponentList(parent, name, value), m_value(value > 0.0f ? value : 1.0f) {
    SetEventFunctor(UI_EVENT_LEFT_DOWN,
                    new TSpecificVoidFunctor<CUpgradeUnitsList_AIRU>(this, &CUpgradeUnitsList_AIRU::OnIconClicked));
    SetEventFunctor(UI_EVENT_LEFT_UP,
                    new TSpecificVoidFunctor<CUpgradeUnitsList_AIRU>(this, &CUpgradeUnitsList_AIRU::OnIconReleased));
}

CUpgradeUnitsList_AIRU::~CUpgradeUnitsList_AIRU() { m_army.reset(); }

// The choice is dropped before the icons it points into. The unit pointer stays, so Fill resets
// that itself.
void CUpgradeUnitsList_AIRU::Clear() {
    m_chosen = nullptr;
    CEventAssociatedComponentList::Clear();
    m_army.reset();
}

void CUpgradeUnitsList_AIRU::ForgetComponent(Component* component) {
    if (component == m_chosen) m_chosen = nullptr;
    CEventAssociatedComponentList::ForgetComponent(component);
}

std::shared_ptr<CMANArmy> CUpgradeUnitsList_AIRU::LockedArmy() const { return m_army.lock(); }

bool CUpgradeUnitsList_AIRU::HitTest(const T_Ray& ray) {
    bool hit = false;
    for (Component* item : m_items) hit = item->HitTest(ray) || hit;
    return hit;
}

// Answers with the list instead of the icon under the pointer, so the click reaches the handler
// bound to the list, which then looks for the icon itself.
Component* CUpgradeUnitsList_AIRU::GetComponentAtRay(const T_Ray& ray) {
    return PickItem(ray) ? this : nullptr;
}

float CUpgradeUnitsList_AIRU::GetContentWidth() const {
    return m_items.empty() ? 0.0f : m_items.front()->GetWidth() * static_cast<float>(m_items.size()) + 0.2f;
}

// Starts from what the territory can build and keeps the types of the same army group as the unit.
// The result is empty for excluded classes, outside the army's own territory, and for a class with
// no army group.
std::vector<int> CUpgradeUnitsList_AIRU::OfferedTypes(const CMANBaseUnit& unit, const CMANArmy& army) {
    std::vector<int> offered;
    const int unitClass = armywindows::UnitClass(unit);
    const bool excluded = unitClass == 5 || unitClass == 6 || unitClass == 11 || unitClass == 26 ||
                          (unitClass >= 31 && unitClass <= 42) || unitClass < 0;
    const C_MANTerritory* territory = army.GetTerritory();
    if (excluded || !territory || territory->GetOwner() != army.GetNation()) return offered;
    int group = -1;
    if (!GetArmyTypeOfUnitType(unitClass, group)) return offered;
    for (const int type : territory->GetBuildableUnitTypes()) {
        const TF_RTSUnit* record = BattleRecord(type);
        // A type without a battle record cannot be judged, and the unit's present type is no
        // upgrade.
        if (!record || type == armywindows::UnitTypeId(unit)) continue;
        const int candidateClass = record->idtipo;
        int candidateGroup = -1;
        if (!GetArmyTypeOfUnitType(candidateClass, candidateGroup) || candidateGroup != group) continue;
        if (candidateClass == 5 || candidateClass == 6 || candidateClass == 38) continue;
        const bool aircraft = candidateClass == 27 || candidateClass == 28 || candidateClass == 29 || candidateClass == 31;
        // These classes only change within their own class: a class 27 type is offered to a class
        // 27 unit but not to one of class 28. Other classes may cross over inside the group.
        if (aircraft && candidateClass != unitClass) continue;
        offered.push_back(type);
    }
    return offered;
}

void CUpgradeUnitsList_AIRU::Fill(CMANBaseUnit* unit, const std::shared_ptr<CMANArmy>& army) {
    // Read before Clear, which takes away the icons; Clear also drops the army, so unit and army
    // are bound only afterwards.
    const vector2<float> origin = GetRowOrigin();
    Clear();
    m_unit = nullptr;
    // Armies of these kinds get an empty list with no unit bound, and the upgrade buttons are left
    // as they were.
    if (!unit || !army || army->IsVorodan() || army->IsSpy() || army->IsNavalArmy() || army->IsBombArmy()) return;
    m_unit = unit;
    m_army = army;
    float x = origin.x;
    for (const int type : OfferedTypes(*unit, *army)) {
        auto* icon = new CUpgradeUnitIcon_AIRU(this, "Army", type, army->GetIdArmy(), m_value, m_value);
        AddItem(icon);
        icon->SetPosition2D(x, origin.y);
        x += icon->GetWidth() + kGap;
    }
    RefreshUpgradeSigns();
    // Both buttons stay hidden until an icon is chosen, since there is no target yet.
    ShowControl(this, "ButtonCancelUpgrade", false);
    ShowControl(this, "ButtonUpgrade", false, 0);
}

// When the unit has left the army or is not being upgraded the target is -1, which takes the sign
// off every icon.
void CUpgradeUnitsList_AIRU::RefreshUpgradeSigns() {
    const std::shared_ptr<CMANArmy> army = LockedArmy();
    const bool live = m_unit && army && army->HasUnit(m_unit);
    const int target = live && m_unit->GetServiceState() == CMANBaseUnit::SERVICE_UPGRADE ? m_unit->GetUpgradeTarget() : -1;
    for (Component* item : m_items)
        if (auto* icon = dynamic_cast<CUpgradeUnitIcon_AIRU*>(item)) icon->SetUpgradeSign(target);
}

void CUpgradeUnitsList_AIRU::OnIconClicked(Component* /*component*/) {
    const IMANInterfaceServices& mouse = MANInterfaceServices::Get();
    T_Ray ray;
    // The mouse position is turned into a ray; if that fails or no icon is hit, the click is
    // ignored. Otherwise the first icon hit takes it.
    if (!PickRay(mouse.GetMouseX(), mouse.GetMouseY(), &ray) || !HitTest(ray)) return;
    for (Component* item : m_items) {
        auto* icon = dynamic_cast<CUpgradeUnitIcon_AIRU*>(item);
        if (icon && icon->HitTest(ray)) {
            ClickIcon(icon);
            return;
        }
    }
}

// Works as a switch: a first click chooses and previews the type, a second on the same icon goes
// back to the unit itself.
void CUpgradeUnitsList_AIRU::ClickIcon(CUpgradeUnitIcon_AIRU* icon) {
    if (!icon) return;
    if (icon->IsHighlighted()) {
        icon->Release();
        icon->SetHighlight(false);
        m_chosen = nullptr;
        // Force is needed because the row's selected item has not changed, while the panels still
        // show the preview.
        if (CArmyUnitList_AIRU* row = UnitRow(this)) row->SelectUnit(row->GetSelectedUnitItem(), true);
        return;
    }
    // Releasing the former choice first keeps a single icon lit.
    if (m_chosen) {
        m_chosen->Release();
        m_chosen->SetHighlight(false);
    }
    icon->SetHighlight(true);
    icon->PressLatched();
    m_chosen = icon;
    PreviewTarget();
}

// Rewrites the window as if the unit were already of the chosen type, without ordering anything.
// For an air army the icon stays chosen but no preview appears.
void CUpgradeUnitsList_AIRU::PreviewTarget() {
    const std::shared_ptr<CMANArmy> army = LockedArmy();
    if (!army || army->IsAirArmy() || !m_chosen) return;
    const int type = m_chosen->GetUnitType();
    const bool live = m_unit && army->HasUnit(m_unit);
    if (live) {
        if (IArmyDetailsUnitViewer* viewer = IArmyDetailsUnitViewer::Get()) {
            const TF_RTSUnit* record = BattleRecord(type);
            // The infantry flag comes from the present unit, while type and class come from the
            // target; a target without a record passes class -1.
            viewer->ShowUnit(type, army->GetNation(), IsInfantry(*m_unit), record ? record->idtipo : -1,
                             FindNear(this, "RotatingUnit"));
        }
    }
    armywindows::SetControlText(this, "UnitName", armywindows::TextOf(type + kUnitNameText));
    if (auto* features = dynamic_cast<CUnitFeaturesList_AIRU*>(FindNear(this, "AIRU_UnitFeaturesList")))
        features->Fill(live ? m_unit : nullptr, type);
    if (auto* carried = dynamic_cast<CTransportedUnitsList_AIRU*>(FindNear(this, "TransportedUnitsList"))) carried->Clear();
    // Cancel is offered only when this very type is under way. With an upgrade to type 12 pending,
    // previewing type 14 shows the upgrade button instead.
    const bool pending = live && m_unit->GetServiceState() == CMANBaseUnit::SERVICE_UPGRADE && m_unit->GetUpgradeTarget() == type;
    ShowControl(this, "ButtonCancelUpgrade", pending);
    ShowControl(this, "ButtonUpgrade", !pending, pending ? -1 : 1);
    const CMANFaction* player = interfacehandlers::PlayerFaction();
    // The cost reads 0 when there is no player faction or the unit has left the army.
    armywindows::SetControlText(this, "Texto_CostUpgrade",
                                armywindows::CostLine(kCostLabelText, player && live ? player->GetUpgradeCost(m_unit, type) : 0));
    // Repair concerns the unit as it is, so its buttons and costs are hidden during the preview,
    // and the row is told below that one is shown.
    ShowControl(this, "ButtonRepair", false, 0);
    ShowControl(this, "Texto_CostRepair", false);
    ShowControl(this, "ButtonRepairAll", false, 0);
    ShowControl(this, "Texto_CostRepairAll", false);
    if (CArmyUnitList_AIRU* row = UnitRow(this)) row->SetUpgradePreview(true);
}

// Checks everything again, since army and unit may have changed after the icon was chosen. Fleets
// may upgrade wherever they are; other armies only in a territory their nation owns.
void CUpgradeUnitsList_AIRU::UpgradeSelectedUnit() {
    const std::shared_ptr<CMANArmy> army = LockedArmy();
    if (!m_chosen || !army || army->IsAirArmy() || !m_unit || !army->HasUnit(m_unit)) return;
    if (!army->IsNavalArmy() && !OwnsItsTerritory(*army)) return;
    const int type = m_chosen->GetUnitType();
    // The order names the unit by its position in the army, so it is looked up right before use.
    const int index = armywindows::UnitIndex(*army, m_unit);
    if (interfacehandlers::Factions()) interfacehandlers::Factions()->OrderUpgradeUnit(army->GetIdArmy(), index, type);
    CArmyUnitList_AIRU* row = UnitRow(this);
    if (row && row->GetSelectedUnitItem()) row->GetSelectedUnitItem()->RefreshStatusIcon();
    RefreshUpgradeSigns();
    // The buttons follow what the faction did: a refused upgrade leaves the offer open.
    const bool pending = m_unit->GetServiceState() == CMANBaseUnit::SERVICE_UPGRADE && m_unit->GetUpgradeTarget() == type;
    ShowControl(this, "ButtonCancelUpgrade", pending);
    ShowControl(this, "ButtonUpgrade", !pending);
}

// Undoes an upgrade under way through the territory that serves the army, which for a fleet need
// not be the one it is in. Without such a territory nothing changes, not even the buttons.
void CUpgradeUnitsList_AIRU::CancelUpgradeSelectedUnit() {
    const std::shared_ptr<CMANArmy> army = LockedArmy();
    if (!army || !m_unit || !army->HasUnit(m_unit)) return;
    C_MANTerritory* territory = CArmyUnitList_AIRU::RepairTerritory(*army);
    if (!territory) return;
    if (m_unit->GetServiceState() == CMANBaseUnit::SERVICE_UPGRADE) {
        territory->CancelUpgradeUnit(m_unit);
        // The state is read back after the call: the other players hear of the cancel only if the
        // unit really has no service left.
        if (m_unit->GetServiceState() == CMANBaseUnit::SERVICE_NONE) {
            if (ICampaignOrderNetwork* sender = armywindows::Sender())
                sender->SendCancelUpgradeUnit(territory->GetId(), army->GetIdArmy(), armywindows::UnitIndex(*army, m_unit));
        }
    }
    // Set even when no upgrade was under way, so the window returns to offering one. The signs and
    // the row's icon then follow the unit's actual state.
    ShowControl(this, "ButtonCancelUpgrade", false);
    ShowControl(this, "ButtonUpgrade", true, 1);
    RefreshUpgradeSigns();
    CArmyUnitList_AIRU* row = UnitRow(this);
    if (row && row->GetSelectedUnitItem()) row->GetSelectedUnitItem()->RefreshStatusIcon();
}

}  // namespace uInterface
