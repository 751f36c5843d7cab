/*
 * Shows an army as a sorted row of unit icons and turns clicks and buttons into panel updates and
 * repair, disband and extract orders. SetArmy rebuilds the icons, Layout sorts and places them,
 * and SelectUnit fills the neighbouring panels. The row holds its army weakly and the icons hold
 * bare unit pointers, so single-unit orders go through LiveUnit before they touch a unit.
 * m_current is the highlighted icon the orders act on, m_selected the one whose details the panels
 * show. No icon may be deleted while either still points at it.
 */
#include "Manager/Interface/ArmyDetailsList.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "Comun/FixedDataManager.h"
#include "Comun/Geometry.h"
#include "Comun/Functors.h"
#include "Config/Config.h"
#include "Interface3D/UICamera.h"
#include "Manager/Interface/ArmyUnitPanels.h"
#include "Manager/Interface/ArmyWindowSupport.h"
#include "Manager/Interface/HandlerSupport.h"
#include "Manager/Interface/InterfaceServices.h"
#include "Manager/MANArmy.h"
#include "Manager/MANArmyManager.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANTerritory.h"
#include "Manager/MANUnit.h"
#include "Manager/MANUnitDataManager.h"
#include "Services/Log.h"

namespace uInterface {

using armywindows::FindNear;
using armywindows::ShowControl;
using armywindows::kCostLabelText;
using armywindows::kUnitNameText;

namespace {

constexpr const char* kRequirementPrefix = "##3d9eff";
constexpr const char* kWindowFolder = "MAN\\Textures\\Interface\\Screen Interface\\Window\\";

// Not owned, and null until a viewer is set, so each use in the row tests it first.
IArmyDetailsUnitViewer* g_viewer = nullptr;

// Both numbers are padded to two digits: nation 3 with grade 2 gives "Rango_0302".
std::string Insignia(int nation, int grade) {
    char name[32];
    std::snprintf(name, sizeof name, "Rango_%02d%02d", nation, grade);
    return name;
}

// Every state other than 1 gets the upgrade picture, 0 included, so callers ask only when a
// service is running.
const char* StatusTexture(int state) { return state == 1 ? "icon_RepareUnit.dds" : "icon_UpgradeUnit.dds"; }

}  // namespace

IArmyDetailsUnitViewer* IArmyDetailsUnitViewer::Get() { return g_viewer; }
void IArmyDetailsUnitViewer::Set(IArmyDetailsUnitViewer* viewer) { g_viewer = viewer; }

// ---- The unit icon

CArmyUnit_AIRU::CArmyUnit_AIRU(CArmyUnitList_AIRU* list, const char* textureName, const std::shared_ptr<CMANArmy>& army,
                               CMANBaseUnit* unit, float width, float height)
    : CDraggableItem(list, textureName, textureName, width, height), m_unit(unit) {
    // An icon without a unit stays a bare picture with no bar, box or insignia, which is why the
    // later methods test these members before use.
    if (!unit) return;
    const float w = width, h = height;
    // Held to 0..5, so at most five insignia are made; a unit of rank 0 gets neither insignia nor
    // the box.
    const int rank = std::clamp(armywindows::RankOf(unit->GetExperience()), 0, 5);
    if (rank >= 1) m_rankBox = new Imagen3D(this, "caja_tooltip", 0.25f * w, h);
    m_healthBar = new Imagen3D(this, "Vida_Verde", w, h * 0.06666667f);
    const int nation = army ? army->GetNation() : 0;
    for (int i = 0; i < rank; ++i) {
        // The first three insignia are the same for all nations, the fourth and fifth are the
        // nation's own. Rank 5 in nation 2 gives "Rango_0001" three times, then "Rango_0202"
        // twice.
        const std::string name = i < 3 ? Insignia(0, 1) : Insignia(nation, 2);
        m_insignia.push_back(new Imagen3D(this, name.c_str(), 0.25f * w, 0.25f * h));
    }
    if (unit->GetServiceState() != 0) CreateStatusIcon(unit->GetServiceState());
    const float life = std::clamp(unit->GetLife(), 0.0f, 100.0f);
    // A full bar is 0.12 wider than the icon. With a width of 1, a life of 50 gives 1.12 × 0.5 =
    // 0.56.
    const float barWidth = (w + 0.12f) * life * 0.01f;
    m_healthBar->SetScaleX(barWidth);
    // The colour follows the bar's length against the icon's width, not the life itself. At width
    // 1, life 20 gives 0.224 and red, life 40 gives 0.448 and yellow, and life 50 gives 0.56 and
    // stays green.
    if (barWidth < 0.25f * w) m_healthBar->SetTexture("Vida_Rojo");
    else if (barWidth < 0.5f * w) m_healthBar->SetTexture("Vida_Amarillo");
    // The unit type's name comes first, then whatever the player lacks for this unit, worked out
    // as the icon is made.
    std::vector<std::string> lines{armywindows::TextOf(kUnitNameText + armywindows::UnitTypeId(*unit))};
    for (std::string& line : BuildMissingRequirementLines(*unit, army.get())) lines.push_back(std::move(line));
    SetToolTipLines(lines);
}

CArmyUnit_AIRU::~CArmyUnit_AIRU() = default;

// Drops every pointer this icon keeps to the component, so that SetPosition2D and
// RefreshStatusIcon do not use a part that is gone. The base class gets its turn last.
void CArmyUnit_AIRU::ForgetComponent(Component* component) {
    if (component == m_status) m_status = nullptr;
    if (component == m_healthBar) m_healthBar = nullptr;
    if (component == m_rankBox) m_rankBox = nullptr;
    std::erase(m_insignia, component);
    CDraggableItem::ForgetComponent(component);
}

void CArmyUnit_AIRU::CreateStatusIcon(int state) {
    m_status = new Imagen3D(this, StatusTexture(state), GetWidth(), GetHeight());
}

bool CArmyUnit_AIRU::HitTest(const T_Ray& ray) {
    // Its own quad: the bar and the insignia do not count.
    return m_acceptsMouse && m_visible && RayBoxIntersection(GetBoundingBox(), ray);
}

// The parts are placed separately from the icon, so each move has to carry them along, and a part
// made later must be positioned by whoever makes it.
void CArmyUnit_AIRU::SetPosition2D(float x, float y) {
    CDraggableItem::SetPosition2D(x, y);
    const float w = GetWidth(), h = GetHeight();
    if (m_status) m_status->SetPosition2D(x, y);
    // 0.2 × 3.75 is 0.75, so for an icon 4 wide the box and the insignia stand 3 to the side of
    // its position.
    if (m_rankBox) m_rankBox->SetPosition2D(x + 0.2f * 3.75f * w, y);
    // The stack starts 0.74 of the height below the icon's position and climbs by three quarters
    // of an insignia's height, so neighbours overlap by a quarter.
    float insigniaY = y - 0.2f * 3.7f * h;
    for (Imagen3D* insignia : m_insignia) {
        insignia->SetPosition2D(x + 0.2f * 3.75f * w, insigniaY);
        insigniaY += 0.75f * m_insignia.front()->GetScale().y;
    }
    // Lowered by the difference of the two heights: with an icon 3 high and a bar 0.2 high, the
    // bar sits 2.8 below the icon's position.
    if (m_healthBar) m_healthBar->SetPosition2D(x, y - (h - m_healthBar->GetScale().y));
}

// Brings the icon in line with the unit's present service: a running service changes the picture
// or makes the icon, and state 0 removes it. It reads the unit directly, so the unit must still
// exist; RefreshUnitIcons checks that beforehand.
void CArmyUnit_AIRU::RefreshStatusIcon() {
    if (!m_unit) return;
    const int state = m_unit->GetServiceState();
    if (m_status && state != 0) {
        m_status->SetImage((std::string(kWindowFolder) + StatusTexture(state)).c_str());
    } else if (m_status) {
        Imagen3D* status = m_status;
        // Cleared before the removal, so the member never points at a removed child.
        m_status = nullptr;
        RemoveChild(status);
    } else if (state != 0) {
        CreateStatusIcon(state);
    }
    // A newly made status icon has no place yet, as SetPosition2D ran before it existed.
    if (m_status) m_status->SetPosition2D(GetPosition2D().x, GetPosition2D().y);
}

// Compares the unit type's requirements with what the local player's faction and the army's
// territory have. The result is empty when nothing is missing, and also when the unit data or the
// player's faction is not available.
std::vector<std::string> CArmyUnit_AIRU::BuildMissingRequirementLines(const CMANBaseUnit& unit, const CMANArmy* army) {
    std::vector<std::string> lines;
    const TF_MANUnit* record = CMANUnitDataManager::IsCreated()
                                   ? CMANUnitDataManager::GetInstancePtr()->GetUnitData(armywindows::UnitTypeId(unit))
                                   : nullptr;
    const CMANFaction* faction = interfacehandlers::PlayerFaction();
    if (!record || !faction) return lines;
    auto missing = [](int textId) { return std::string(kRequirementPrefix) + "  - " + armywindows::TextOf(textId); };
    std::vector<std::string> raws, buildings, technologies;
    // Raw materials count only when the configuration uses them, and at most the first 15;
    // material 3 is named by text 10183.
    if (C_Config::GetInstancePtr()->USE_OF_RAW) {
        for (int i = 0; i < 15 && i < static_cast<int>(record->rawMaterials.size()); ++i)
            if (record->rawMaterials[static_cast<std::size_t>(i)] && !faction->HasRawMaterial(i)) raws.push_back(missing(10180 + i));
    }
    // Buildings are checked where the army stands; an army without a territory gets no building
    // lines.
    if (const C_MANTerritory* territory = army ? army->GetTerritory() : nullptr) {
        const auto& held = territory->GetBuildings();
        for (int kind = 0; kind < static_cast<int>(record->requirements.buildings.size()); ++kind) {
            // A kind beyond the end of the territory's list counts as not built, the same as an
            // empty slot.
            const bool present = kind < static_cast<int>(held.size()) && held[static_cast<std::size_t>(kind)] != nullptr;
            if (record->requirements.buildings[static_cast<std::size_t>(kind)] && !present)
                buildings.push_back(missing(6250 + kind));
        }
    }
    for (int i = 0; i < static_cast<int>(record->requirements.technologies.size()); ++i)
        if (record->requirements.technologies[static_cast<std::size_t>(i)] && !faction->HasTechnology(i))
            technologies.push_back(missing(10069 + i));
    if (raws.empty() && buildings.empty() && technologies.empty()) return lines;
    // The heading is written only once something is known to be missing. One raw material and one
    // technology give five lines: the heading, title 14004, the material, title 14006, the
    // technology.
    lines.push_back(std::string(kRequirementPrefix) + armywindows::TextOf(20645));
    const std::pair<int, std::vector<std::string>*> groups[] = {{14004, &raws}, {14005, &buildings}, {14006, &technologies}};
    for (const auto& [title, group] : groups) {
        if (group->empty()) continue;
        lines.push_back(std::string(kRequirementPrefix) + "  " + armywindows::TextOf(title));
        lines.insert(lines.end(), group->begin(), group->end());
    }
    return lines;
}

bool CArmyUnit_AIRU::CompareForDisplay(const CArmyUnit_AIRU* a, const CArmyUnit_AIRU* b) {
    return armywindows::DisplaysBefore(a ? a->GetUnit() : nullptr, b ? b->GetUnit() : nullptr);
}

// ---- The unit row

CArmyUnitList_AIRU::CArmyUnitList_AIRU(Composed* parent, const char* name, float value)
    : CDraggableItemList(parent, name, value) {
    SetListTypeCode();
    // Left and right button share one handler, so both select a unit in the same way.
    SetEventFunctor(UI_EVENT_LEFT_DOWN, new TSpecificVoidFunctor<CArmyUnitList_AIRU>(this, &CArmyUnitList_AIRU::OnUnitClicked));
    SetEventFunctor(UI_EVENT_RIGHT_DOWN, new TSpecificVoidFunctor<CArmyUnitList_AIRU>(this, &CArmyUnitList_AIRU::OnUnitClicked));
}

CArmyUnitList_AIRU::~CArmyUnitList_AIRU() {
    // The viewer outlives the row, so the row only tells it to let go of what it shows.
    if (IArmyDetailsUnitViewer* viewer = IArmyDetailsUnitViewer::Get()) viewer->Release();
    // The selection and both icon pointers are dropped before Clear empties the row, so none of
    // them is left pointing at an icon.
    m_dragSelection.clear();
    m_selected = m_current = nullptr;
    Clear();
    m_army.reset();
}

C_MANTerritory* CArmyUnitList_AIRU::RepairTerritory(const CMANArmy& army) { return CMANFaction::GetWorkshopTerritory(army); }

// The unit behind an icon, or null if the army is gone or no longer holds that unit. A result that
// is not null also proves that the army still exists, which callers rely on when they dereference
// it.
CMANBaseUnit* CArmyUnitList_AIRU::LiveUnit(const CArmyUnit_AIRU* item) const {
    const std::shared_ptr<CMANArmy> army = m_army.lock();
    if (!item || !army || !item->GetUnit() || !army->HasUnit(item->GetUnit())) return nullptr;
    return item->GetUnit();
}

// Returns a separate list, so a caller can reorder it or change m_items while going through it.
std::vector<CArmyUnit_AIRU*> CArmyUnitList_AIRU::GetUnitItems() const {
    std::vector<CArmyUnit_AIRU*> items;
    for (CDraggableItem* item : m_items)
        if (auto* unit = dynamic_cast<CArmyUnit_AIRU*>(item)) items.push_back(unit);
    return items;
}

// Forgets a component as the selected icon, the current icon and a member of the drag selection,
// whichever apply, before the base class does the same for its own lists.
void CArmyUnitList_AIRU::ForgetComponent(Component* component) {
    if (component == m_selected) m_selected = nullptr;
    if (component == m_current) m_current = nullptr;
    std::erase(m_dragSelection, component);
    CDraggableItemList::ForgetComponent(component);
}

void CArmyUnitList_AIRU::ClearSelection() {
    for (CDraggableItem* item : m_dragSelection) {
        item->Release();
        if (auto* unit = dynamic_cast<CArmyUnit_AIRU*>(item)) unit->SetHighlight(false);
    }
    m_dragSelection.clear();
}

// Also used to refresh the row after the army has changed, since it rebuilds every icon. A null
// army leaves an empty row and emptied panels.
void CArmyUnitList_AIRU::SetArmy(const std::shared_ptr<CMANArmy>& army) {
    m_army = army;
    // With m_selected null, the SelectUnit call below cannot take its early exit, so the panels
    // are filled even without force.
    m_selected = m_current = nullptr;
    m_upgradePreview = false;
    m_dragSelection.clear();
    Clear();
    if (army) {
        for (const auto& unit : army->GetUnits()) {
            if (!unit) continue;
            const std::string texture = armywindows::UnitTexture("unit%03d", armywindows::UnitTypeId(*unit));
            AddItem(new CArmyUnit_AIRU(this, texture.c_str(), army, unit.get()));
        }
    }
    Layout();
    const std::vector<CArmyUnit_AIRU*> items = GetUnitItems();
    if (items.empty()) {
        SelectUnit(nullptr, false);
        return;
    }
    // Layout has sorted the row by now, so this is the first unit as displayed, not the first in
    // the army.
    m_current = items.front();
    m_current->SetHighlight(true);
    SelectUnit(m_current, false);
}

void CArmyUnitList_AIRU::Layout() {
    std::vector<CArmyUnit_AIRU*> sorted = GetUnitItems();
    // The stable sort leaves units that compare equal in army order, so they do not change places
    // between rebuilds.
    std::stable_sort(sorted.begin(), sorted.end(), &CArmyUnit_AIRU::CompareForDisplay);
    m_items.assign(sorted.begin(), sorted.end());
    const vector2<float> origin = GetPosition2D();
    float x = origin.x;
    for (CDraggableItem* item : m_items) {
        item->SetPosition2D(x, origin.y);
        // Each icon starts one width and one gap after the previous: with icons 2 wide, the second
        // is at x + 2 + kGap.
        x += item->GetWidth() + kGap;
    }
    // Has to follow the placing, because the box is taken from an icon's new position.
    UpdateBoundingBox();
}

void CArmyUnitList_AIRU::UpdateBoundingBox() {
    CDraggableItemList::UpdateBoundingBox();
    if (m_items.empty()) return;
    // The row's box is that of its first icon; an empty row keeps what the base class worked out.
    armywindows::SetBox(*this, m_items.front()->GetBoundingBox());
}

Component* CArmyUnitList_AIRU::GetComponentAtRay(const T_Ray& ray) {
    Component* item = CDraggableItemList::GetComponentAtRay(ray);
    if (!item) return nullptr;
    // The list answers, showing the hovered unit's lines.
    SetToolTipLines(item->GetToolTipLines());
    return this;
}

// The event belongs to the whole row, so the ray is cast again from the mouse position to find the
// icon, and the first one hit takes the click.
void CArmyUnitList_AIRU::OnUnitClicked(Component* /*component*/) {
    const IMANInterfaceServices& mouse = MANInterfaceServices::Get();
    T_Ray ray;
    if (!PickRay(mouse.GetMouseX(), mouse.GetMouseY(), &ray) || !HitTest(ray)) return;
    for (CArmyUnit_AIRU* item : GetUnitItems()) {
        if (item->HitTest(ray)) {
            ClickItem(item);
            return;
        }
    }
}

void CArmyUnitList_AIRU::ClickItem(CArmyUnit_AIRU* item) {
    if (!item) return;
    if (item->IsHighlighted()) {
        if (m_upgradePreview) {
            // A click on the icon already highlighted matters only during an upgrade preview,
            // where it brings back the unit's normal panels. It needs force, because the unit may
            // still be the selected one.
            SelectUnit(m_current, true);
            m_upgradePreview = false;
        }
        return;
    }
    if (m_current) {
        // The old icon is released and loses its highlight before the new one is pressed, so just
        // one stays marked.
        m_current->Release();
        m_current->SetHighlight(false);
    }
    item->SetHighlight(true);
    item->PressLatched();
    m_current = item;
    SelectUnit(item, false);
}

// Fills the panels for the icon's unit, or empties them when it has no live unit. Selecting the
// same icon again updates only the viewer unless force is set. Either way it ends an upgrade
// preview.
void CArmyUnitList_AIRU::SelectUnit(CArmyUnit_AIRU* item, bool force) {
    m_upgradePreview = false;
    const std::shared_ptr<CMANArmy> army = m_army.lock();
    CMANBaseUnit* unit = LiveUnit(item);
    if (!unit) {
        // No unit (or one its army no longer holds): the panels are emptied.
        if (auto* upgrades = dynamic_cast<CUpgradeUnitsList_AIRU*>(FindNear(this, "UpgradeUnitsList"))) upgrades->Clear();
        if (auto* carried = dynamic_cast<CTransportedUnitsList_AIRU*>(FindNear(this, "TransportedUnitsList"))) carried->Clear();
        if (auto* features = dynamic_cast<CUnitFeaturesList_AIRU*>(FindNear(this, "AIRU_UnitFeaturesList")))
            features->Fill(nullptr, -1);
        char zero[256];
        std::snprintf(zero, sizeof zero, "%s : 0", armywindows::TextOf(kCostLabelText).c_str());
        armywindows::SetControlText(this, "Texto_CostRepair", zero);
        armywindows::SetControlText(this, "Texto_CostRepairAll", zero);
        m_selected = nullptr;
        return;
    }
    if (IArmyDetailsUnitViewer* viewer = IArmyDetailsUnitViewer::Get()) {
        const bool infantry = unit->GetUnitRecord() && unit->GetUnitRecord()->idclase == 0;
        viewer->ShowUnit(armywindows::UnitTypeId(*unit), army->GetNation(), infantry, armywindows::UnitClass(*unit),
                         FindNear(this, "RotatingUnit"));
    }
    // Past the viewer on purpose of order: the rotating picture is set even for a unit already
    // selected, while the panels below are not filled again.
    if (item == m_selected && !force) return;
    m_selected = item;
    item->PressLatched();
    const CMANCharacterExtension* character = unit->FindCharacter();
    // A character is shown by its own name; a character unit with an empty name falls back to the
    // name of its type.
    const bool named = unit->IsCharacterUnit() && character && !character->GetName().empty();
    armywindows::SetControlText(this, "UnitName",
                                named ? character->GetName() : armywindows::TextOf(armywindows::UnitTypeId(*unit) + kUnitNameText));
    if (Component* extract = FindNear(this, "ExtractUnitButton")) {
        // Extracting needs at least two units, so that one stays behind; ExtractSelectedUnit tests
        // the same conditions again.
        if (army->GetNumUnits() >= 2 && !army->IsAirArmy()) extract->Enable();
        else extract->Disable();
    }
    if (auto* features = dynamic_cast<CUnitFeaturesList_AIRU*>(FindNear(this, "AIRU_UnitFeaturesList"))) features->Fill(unit, -1);
    if (auto* carried = dynamic_cast<CTransportedUnitsList_AIRU*>(FindNear(this, "TransportedUnitsList")))
        carried->Fill(unit, army);
    auto* upgrades = dynamic_cast<CUpgradeUnitsList_AIRU*>(FindNear(this, "UpgradeUnitsList"));
    if (!army->IsAirArmy()) {
        if (upgrades) upgrades->Fill(unit, army);
        // Reads m_selected, so it must come after the assignment above.
        UpdateRepairControls();
    } else {
        // Air armies have no repair or upgrade here, so these controls are hidden and the upgrade
        // list emptied.
        ShowControl(this, "ButtonRepair", false, 0);
        ShowControl(this, "ButtonCancelRepair", false);
        if (upgrades) upgrades->Clear();
    }
    ShowControl(this, "ButtonUpgrade", false, 0);
    ShowControl(this, "ButtonCancelUpgrade", false);
    ShowControl(this, "Texto_CostUpgrade", false);
}

// Chooses between three states for the selected unit: in repair shows the cancel button, a repair
// cost shows the repair button, and anything else hides both. The button for the whole army is
// decided separately below.
void CArmyUnitList_AIRU::UpdateRepairControls() {
    const std::shared_ptr<CMANArmy> army = m_army.lock();
    CMANBaseUnit* unit = LiveUnit(m_selected);
    const CMANFaction* player = interfacehandlers::PlayerFaction();
    if (unit && unit->GetServiceState() == CMANBaseUnit::SERVICE_REPAIR) {
        ShowControl(this, "ButtonCancelRepair", true);
        ShowControl(this, "ButtonRepair", false);
        ShowControl(this, "Texto_CostRepair", false);
    } else {
        int cost = 0;
        const C_MANTerritory* territory = army && !army->IsAirArmy() ? RepairTerritory(*army) : nullptr;
        // The cost stays 0, and the button hidden, unless the territory found for repairs can
        // build this unit type; class 11 is exempt from that condition.
        if (unit && territory && player &&
            (territory->IsPossibleToBuildUnit(armywindows::UnitTypeId(*unit)) || armywindows::UnitClass(*unit) == 11))
            cost = player->GetRepairCost(unit);
        if (cost != 0) {
            armywindows::SetControlText(this, "Texto_CostRepair", armywindows::CostLine(kCostLabelText, cost));
            ShowControl(this, "ButtonRepair", true, 1);
            ShowControl(this, "ButtonCancelRepair", false);
        } else {
            ShowControl(this, "ButtonRepair", false, 0);
            ShowControl(this, "ButtonCancelRepair", false);
            ShowControl(this, "Texto_CostRepair", false);
        }
    }
    // Independent of the selected unit: the army can have something to repair while the chosen
    // unit has not.
    const int all = army && player && !army->IsAirArmy() ? player->GetRepairAllCost(*army) : 0;
    if (all != 0) {
        armywindows::SetControlText(this, "Texto_CostRepairAll", armywindows::CostLine(kCostLabelText, all));
        ShowControl(this, "ButtonRepairAll", true, 1);
    } else {
        ShowControl(this, "Texto_CostRepairAll", false);
        ShowControl(this, "ButtonRepairAll", false, 0);
    }
}

// An icon whose unit has left the army is skipped, because RefreshStatusIcon would read that unit.
void CArmyUnitList_AIRU::RefreshUnitIcons() {
    for (CArmyUnit_AIRU* item : GetUnitItems())
        if (LiveUnit(item)) item->RefreshStatusIcon();
}

namespace {

// A naval army counts as at home anywhere; any other needs a territory owned by its own nation.
bool StandsAtHome(const CMANArmy& army) {
    if (army.IsNavalArmy()) return true;
    const C_MANTerritory* territory = army.GetTerritory();
    return territory && territory->GetOwner() == army.GetNation();
}

}  // namespace

void CArmyUnitList_AIRU::RepairSelectedUnit() {
    const std::shared_ptr<CMANArmy> army = m_army.lock();
    CMANBaseUnit* unit = LiveUnit(m_current);
    if (!army || army->IsAirArmy() || !unit || m_upgradePreview || !StandsAtHome(*army)) return;
    // The order names the unit by army id and index, and goes out only if no service is running.
    // The icons and buttons are refreshed even when no order was given.
    if (unit->GetServiceState() == CMANBaseUnit::SERVICE_NONE && interfacehandlers::Factions())
        interfacehandlers::Factions()->OrderRepairUnit(army->GetIdArmy(), armywindows::UnitIndex(*army, unit));
    RefreshUnitIcons();
    UpdateRepairControls();
}

void CArmyUnitList_AIRU::CancelRepairSelectedUnit() {
    const std::shared_ptr<CMANArmy> army = m_army.lock();
    CMANBaseUnit* unit = LiveUnit(m_current);
    if (!army || !unit) return;
    C_MANTerritory* territory = RepairTerritory(*army);
    if (!territory) return;
    if (unit->GetServiceState() == CMANBaseUnit::SERVICE_REPAIR) {
        territory->CancelRepairUnit(unit);
        // The others are told only when the territory has really ended the repair, so a refused
        // cancel sends nothing.
        if (unit->GetServiceState() == CMANBaseUnit::SERVICE_NONE) {
            if (ICampaignOrderNetwork* sender = armywindows::Sender())
                sender->SendCancelRepairUnit(territory->GetId(), army->GetIdArmy(), armywindows::UnitIndex(*army, unit));
        }
    }
    ShowControl(this, "ButtonCancelRepair", false);
    ShowControl(this, "ButtonRepair", true);
    RefreshUnitIcons();
    // Comes last because it sets the buttons from the unit's actual state, overriding the two
    // calls above where that differs.
    UpdateRepairControls();
}

void CArmyUnitList_AIRU::RepairAllUnits() {
    const std::shared_ptr<CMANArmy> army = m_army.lock();
    if (!army || army->IsAirArmy() || m_upgradePreview || !StandsAtHome(*army) || !interfacehandlers::Factions()) return;
    // In army order; a unit the credits do not cover is skipped and the next one is tried.
    for (int i = 0; i < army->GetNumUnits(); ++i) {
        const CMANBaseUnit* unit = army->GetUnit(i);
        // A unit already in a service keeps it and gets no second order.
        if (unit && unit->GetServiceState() == CMANBaseUnit::SERVICE_NONE)
            interfacehandlers::Factions()->OrderRepairUnit(army->GetIdArmy(), i);
    }
    RefreshUnitIcons();
    UpdateRepairControls();
}

void CArmyUnitList_AIRU::DisbandSelectedUnit() {
    const std::shared_ptr<CMANArmy> army = m_army.lock();
    CMANBaseUnit* unit = LiveUnit(m_current);
    if (!army || !unit) return;
    if (unit->HasTransportedArmies()) {
        // Its passengers would be lost with it.
        ZR_LOG(LOG_LEVEL_WARNING, "CArmyUnitList_AIRU::DisbandSelectedUnit",
               "La unidad %d del ejercito %d lleva ejercitos: no se disuelve", unit->GetModelId(), army->GetIdArmy());
        return;
    }
    // Taken while the unit is still in the army; after the removal it could no longer be looked
    // up, and the message below needs it.
    const int index = armywindows::UnitIndex(*army, unit);
    // The icons let the unit go before it is deleted.
    m_selected = m_current = nullptr;
    m_dragSelection.clear();
    Clear();
    if (!army->RemoveUnit(unit, true, true)) {
        // The row was already emptied, so a refused removal has to build the icons again.
        SetArmy(army);
        return;
    }
    // Sent after the removal has succeeded, with the index the unit had before it.
    if (ICampaignOrderNetwork* sender = armywindows::Sender()) sender->SendDisbandUnit(army->GetIdArmy(), index);
    // An army without units does not stay: the row lets go of it, the manager deselects and
    // detaches it, and the window closes. The local shared pointer keeps the army valid until the
    // return.
    if (army->GetNumUnits() == 0) {
        SetArmy(nullptr);
        if (CMANArmyManager::IsCreated()) {
            CMANArmyManager* manager = CMANArmyManager::GetInstancePtr();
            manager->SelectArmy(nullptr);
            manager->DetachArmy(army);
        }
        if (MANInterfaceManager::IsCreated()) MANInterfaceManager::GetInstancePtr()->HideWindow(this);
        return;
    }
    SetArmy(army);
    RefreshUnitIcons();
    UpdateRepairControls();
}

void CArmyUnitList_AIRU::ExtractSelectedUnit() {
    const std::shared_ptr<CMANArmy> army = m_army.lock();
    if (!army || army->IsAirArmy() || army->GetNumUnits() <= 1 || !LiveUnit(m_current)) return;
    // The highlighted icon goes through the same selection list as dragged icons, so ExtractUnits
    // serves both.
    AddToSelection(m_current);
    // Emptying the panels also clears m_selected, and m_current follows, because ExtractUnits
    // deletes the icon on success.
    SelectUnit(nullptr, false);
    m_current = nullptr;
    ExtractUnits(m_dragSelection);
    // Rebuilds the row from what the army now holds and selects its first unit, whether or not the
    // split worked.
    SetArmy(army);
}

// Splits the units of the given icons off into another army and deletes those icons. It returns
// false, with the icons kept, when none has a live unit or the manager refuses; the drag selection
// is emptied in both cases.
bool CArmyUnitList_AIRU::ExtractUnits(const std::vector<CDraggableItem*>& items) {
    const std::shared_ptr<CMANArmy> army = m_army.lock();
    std::vector<int> indexes;
    for (CDraggableItem* item : items) {
        CMANBaseUnit* unit = LiveUnit(dynamic_cast<CArmyUnit_AIRU*>(item));
        // Indexes are collected before the split, while they still match the army: icons of the
        // second and fourth unit give 1 and 3.
        if (unit) indexes.push_back(armywindows::UnitIndex(*army, unit));
    }
    const bool split = army && !indexes.empty() && CMANArmyManager::IsCreated() &&
                       CMANArmyManager::GetInstancePtr()->SplitArmy(army->GetIdArmy(), indexes);
    // The caller may pass m_dragSelection itself, as ExtractSelectedUnit does; without this copy
    // the next line would empty the list before the icons are deleted.
    const std::vector<CDraggableItem*> taken = items;
    m_dragSelection.clear();
    if (!split) return false;
    ZR_LOG(LOG_LEVEL_NORMAL, "CArmyUnitList_AIRU::ExtractUnits", "The player extracts %zu units from army %d", indexes.size(),
           army->GetIdArmy());
    if (ICampaignOrderNetwork* sender = armywindows::Sender()) sender->SendExtractUnitsFromArmy(army->GetIdArmy(), indexes);
    for (CDraggableItem* item : taken) {
        // Taken out of the row before it is deleted, so that Layout finds no dangling icon.
        RemoveItem(item);
        delete item;
    }
    Layout();
    return true;
}

// Draws the unit viewer after the row itself, and only while a unit is selected and the picture
// control and a camera exist.
void CArmyUnitList_AIRU::Render() {
    CDraggableItemList::Render();
    IArmyDetailsUnitViewer* viewer = IArmyDetailsUnitViewer::Get();
    Component* picture = FindNear(this, "RotatingUnit");
    C_Camera* camera = CurrentCamera();
    if (!viewer || !m_selected || !picture || !camera) return;
    // The picture's size in pixels, from its box's corners.
    const T_BBox8& box = picture->GetBoundingBox();
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // Two opposite corners give the size whichever way round they land: pixels (100, 300) and
    // (260, 180) make 160 by 120.
    WorldToPixels(*camera, box.corner[6], &x0, &y0);
    WorldToPixels(*camera, box.corner[0], &x1, &y1);
    viewer->Draw(std::abs(x1 - x0), std::abs(y1 - y0), MANInterfaceServices::Get().GetCampaignClockMs());
}

}  // namespace uInterface
