/*
 * Shows one army's units as a grid of icons and moves units between two armies when icons are
 * dragged from one list to another. A left press puts an icon into its list's selection, pointer
 * moves shift the whole selection, and the release ends the drag and hands the icon to the window
 * as a drop. AcceptDrop then passes the source list's selection to ReceiveItems, which moves icons
 * first and units second, and sends back what the army refuses. Icons hold plain pointers to
 * units, so the list's shared hold on its army must outlast them.
 */
#include "Manager/Interface/ArmyUnitList.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "Comun/Functors.h"
#include "Comun/Geometry.h"
#include "Interface3D/UICamera.h"
#include "Interface3D/Window3D.h"
#include "Manager/CampaignServices.h"
#include "Manager/Interface/ArmyWindowSupport.h"
#include "Manager/Interface/HandlerSupport.h"
#include "Manager/Interface/InterfaceServices.h"
#include "Manager/MANArmy.h"
#include "Manager/MANArmyManager.h"
#include "Manager/MANUnit.h"
#include "Services/Log.h"

namespace uInterface {

namespace {

// Base of the unit name texts: the unit type id is added to it, so type 12 reads text 1012.
constexpr int kUnitNameText = 1000;

// Null for a null item as well as for an item of another class, because the cast yields null in
// both cases.
CMANBaseUnit* UnitOf(const CDraggableItem* item) {
    const auto* icon = dynamic_cast<const CDraggableArmyUnit*>(item);
    return icon ? icon->GetUnit() : nullptr;
}

// Both numbers are padded to two digits: nation 3 with grade 2 gives "Rango_0302".
std::string RankName(int nation, int grade) {
    char name[32];
    std::snprintf(name, sizeof name, "Rango_%02d%02d", nation, grade);
    return name;
}

}  // namespace

// ---- The unit icon

CDraggableArmyUnit::CDraggableArmyUnit(CDraggableArmyUnitList* list, const char* textureName,
                                       const std::shared_ptr<CMANArmy>& army, CMANBaseUnit* unit, float width,
                                       float height)
    : CDraggableItem(list, textureName, textureName, width, height), m_unit(unit) {
    SetEventFunctor(UI_EVENT_LEFT_DOWN, new TSpecificVoidFunctor<CDraggableArmyUnit>(this, &CDraggableArmyUnit::OnStartDrag));
    SetEventFunctor(UI_EVENT_LEFT_UP, new TSpecificVoidFunctor<CDraggableArmyUnit>(this, &CDraggableArmyUnit::OnStopDrag));
    SetEventFunctor(UI_EVENT_MOUSE_MOVE, new TSpecificVoidFunctor<CDraggableArmyUnit>(this, &CDraggableArmyUnit::OnMove));
    // The drag handlers are bound before this return, so an icon without a unit still answers the
    // mouse; it just has no tooltip, bar or ranks.
    if (!unit) return;
    const float w = GetWidth(), h = GetHeight();
    SetToolTipLines({armywindows::TextOf(kUnitNameText + armywindows::UnitTypeId(*unit))});
    const float life = std::clamp(unit->GetLife(), 0.0f, 100.0f);
    m_healthBar = new Imagen3D(this, "Vida_Verde", w, 0.1f * h);
    // A full bar is 0.3 narrower than the icon. At width 1.2 and life 50 it is (1.2 - 0.3) * 0.5 =
    // 0.45 wide. Both colour limits are strict: life 50 stays green and life 25 is yellow.
    m_healthBar->ScaleX((w - 0.3f) * life * 0.01f);
    if (life < 25.0f) m_healthBar->SetTexture("Vida_Rojo");
    else if (life < 50.0f) m_healthBar->SetTexture("Vida_Amarillo");
    const int ranks = std::clamp(armywindows::RankOf(unit->GetExperience()), 0, 5);
    const int nation = army ? army->GetNation() : 0;
    for (int k = 0; k < ranks; ++k) {
        // The first three icons share one picture for all nations; the fourth and fifth use the
        // nation's own. Rank 5 of nation 3 shows "Rango_0001" three times and "Rango_0302" twice.
        const std::string name = k < 3 ? RankName(0, 1) : RankName(nation, 2);
        m_rankIcons.push_back(new Imagen3D(this, name.c_str(), 0.2f * w, 0.2f * h));
    }
}

CDraggableArmyUnit::~CDraggableArmyUnit() = default;

// Looked up from the parent at each call, not stored, because a drop can move the icon to another
// list.
CDraggableArmyUnitList* CDraggableArmyUnit::List() const { return dynamic_cast<CDraggableArmyUnitList*>(GetParent()); }

void CDraggableArmyUnit::SetWindowDraggedItem(Component* item) {
    if (Window3D* window = interfacehandlers::WindowOf(this)) window->SetDraggedItem(item);
}

bool CDraggableArmyUnit::IsModifierHeld() {
    return CampaignServices::ArmyManager().IsActionKeyDown(kSelectionModifierAction);
}

// y is the top edge and grows upwards. The ranks start 0.8 of the height below it, 0.96 for an
// icon 1.2 high, and stack upwards on the right side; the health bar sits on the bottom edge.
void CDraggableArmyUnit::SetPosition2D(float x, float y) {
    CDraggableItem::SetPosition2D(x, y);
    const float w = GetWidth(), h = GetHeight();
    float rankY = y - 0.8f * h;
    for (Imagen3D* rank : m_rankIcons) {
        rank->SetPosition2D(x + 0.8f * w, rankY);
        rankY += m_rankIcons.front()->GetScale().y;
    }
    if (m_healthBar) m_healthBar->SetPosition2D(x, y - (h - m_healthBar->GetScale().y));
}

void CDraggableArmyUnit::OnStartDrag(Component* /*component*/) {
    CDraggableArmyUnitList* list = List();
    if (!list) return;
    // Pressing an icon that is already selected must keep the group. Going on would clear the
    // selection when the modifier is up, and only this icon would be dragged.
    if (list->IsSelected(this)) {
        SetWindowDraggedItem(this);
        return;
    }
    if (!IsModifierHeld()) list->ClearSelection();
    list->AddToSelection(this);
    const IMANInterfaceServices& mouse = MANInterfaceServices::Get();
    AnchorAt(mouse.GetMouseX(), mouse.GetMouseY());
    BeginItemDrag();
    PressLatched();
    SetWindowDraggedItem(this);
}

// A move with the button held and the modifier up drags the whole selection, not just this icon.
// In any other case the window is told that nothing is being dragged, so gathering icons with the
// modifier moves none of them.
void CDraggableArmyUnit::OnMove(Component* /*component*/) {
    CDraggableArmyUnitList* list = List();
    const IMANInterfaceServices& mouse = MANInterfaceServices::Get();
    if (!IsModifierHeld() && mouse.IsLeftHeld()) {
        if (IsItemDragging()) SetWindowDraggedItem(this);
        if (list) list->DragSelectionTo(mouse.GetMouseX(), mouse.GetMouseY());
    } else {
        SetWindowDraggedItem(nullptr);
    }
}

void CDraggableArmyUnit::OnStopDrag(Component* /*component*/) {
    // With the modifier held the release changes nothing: the icon stays pressed, selected and in
    // its drag state, ready to be dragged with the others by a later plain press.
    if (IsModifierHeld()) return;
    CDraggableArmyUnitList* list = List();
    if (!list) return;
    const IMANInterfaceServices& mouse = MANInterfaceServices::Get();
    // Ends the drag but keeps the selection, which AcceptDrop of the receiving list still has to
    // read.
    list->StopDragSelection();
    if (Window3D* window = interfacehandlers::WindowOf(this))
        window->DropDraggedItem(this, mouse.GetMouseX(), mouse.GetMouseY());
    // The drop may have moved this icon to the other list.
    if (CDraggableArmyUnitList* now = List()) now->StopDragSelection();
    SetWindowDraggedItem(nullptr);
}

bool CDraggableArmyUnit::CancelDrag() {
    CDraggableArmyUnitList* list = List();
    if (!list) return false;
    list->StopDragSelection();
    // ReturnItems finds the units still in this army, so no unit moves and the layout puts the
    // icons back. It returns false here, which is what lets the window forget the dragged item.
    if (!list->ReturnItems(list->GetSelection())) SetWindowDraggedItem(nullptr);
    return false;
}

// ---- The list

CDraggableArmyUnitList::CDraggableArmyUnitList(Composed* parent, const char* name, float value)
    : CDraggableItemList(parent, name, value) {
    SetListTypeCode();
}

CDraggableArmyUnitList::~CDraggableArmyUnitList() {
    // The selection only refers to the icons, so it is emptied before they go; the army is
    // released last because the icons point at its units.
    m_selection.clear();
    Clear();
    m_army.reset();
}

void CDraggableArmyUnitList::SetArmy(std::shared_ptr<CMANArmy> army) {
    m_army = std::move(army);
    m_selection.clear();
    Clear();
    if (!m_army) return;
    for (const auto& unit : m_army->GetUnits()) {
        if (!unit) continue;
        const std::string texture = armywindows::UnitTexture("unit%03d", armywindows::UnitTypeId(*unit));
        // The icon gets a plain pointer to the unit, valid only as long as the army keeps that
        // unit.
        AddItem(new CDraggableArmyUnit(this, texture.c_str(), m_army, unit.get(), kIconSize, kIconSize));
    }
    Layout();
}

bool CDraggableArmyUnitList::IsSelected(const CDraggableItem* item) const {
    return std::find(m_selection.begin(), m_selection.end(), item) != m_selection.end();
}

void CDraggableArmyUnitList::AddToSelection(CDraggableItem* item) {
    if (item) m_selection.push_back(item);
}

// Unlights the icons and forgets them, but leaves their drag state alone; StopDragSelection is the
// counterpart that ends the drag and keeps the selection.
void CDraggableArmyUnitList::ClearSelection() {
    for (CDraggableItem* item : m_selection) {
        item->Release();
        item->SetPressed(false);
    }
    m_selection.clear();
}

void CDraggableArmyUnitList::StopDragSelection() {
    for (CDraggableItem* item : m_selection) {
        item->EndItemDrag();
        item->Release();
        item->SetPressed(false);
    }
}

void CDraggableArmyUnitList::DragSelectionTo(int x, int y) {
    for (CDraggableItem* item : m_selection) item->DragTo(x, y);
}

bool CDraggableArmyUnitList::ReturnItems(const std::vector<CDraggableItem*>& items) {
    ReceiveItems(items);
    return false;
}

void CDraggableArmyUnitList::Layout() {
    // A copy sorted stably: the army's own order is never touched.
    std::vector<CDraggableItem*> sorted = m_items;
    // Units that rank equal keep their present order, so repeated layouts don't shuffle them.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const CDraggableItem* a, const CDraggableItem* b) { return armywindows::DisplaysBefore(UnitOf(a), UnitOf(b)); });
    m_items = std::move(sorted);
    if (m_items.empty()) return;
    const vector2<float> origin = GetPosition2D();
    // The step is one icon plus the gap, 1.2 + 0.12 = 1.32. After every fourth icon x returns to
    // the start and y drops a step, so the fifth icon lies 1.32 under the first.
    const float stepX = m_items.back()->GetWidth() + kGap, stepY = m_items.back()->GetHeight() + kGap;
    float x = origin.x, y = origin.y;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        m_items[i]->SetPosition2D(x, y);
        if ((i + 1) % kRowLength == 0) {
            x = origin.x;
            y -= stepY;
        } else {
            x += stepX;
        }
    }
    UpdateBoundingBox();
}

void CDraggableArmyUnitList::UpdateBoundingBox() {
    CDraggableItemList::UpdateBoundingBox();
    if (m_items.empty()) return;
    // Corners 0, 1, 4, 5 lie at the largest x, 4..7 at the smallest y: the top-left edge stays.
    T_BBox8 box = m_items.front()->GetBoundingBox();
    // Both spans are taken before the loop changes the corners. Adding 4.5 spans makes the box 5.5
    // icons wide and high: 6.6 for icons of 1.2, enough for a row of four (5.16) and for five rows
    // (6.48).
    const vector3<float> across = box.corner[0] - box.corner[3];
    const vector3<float> down = box.corner[4] - box.corner[0];
    for (int i = 0; i < 8; ++i) {
        if (i == 0 || i == 1 || i == 4 || i == 5) box.corner[i] += across * 4.5f;
        if (i >= 4) box.corner[i] += down * 4.5f;
    }
    armywindows::SetBox(*this, box);
}

// The vector is taken by value because callers may pass the source's own selection, which
// ClearSelection empties further down. The first item's parent counts as the source of them all,
// and it must be read before the icons change lists.
void CDraggableArmyUnitList::ReceiveItems(std::vector<CDraggableItem*> items) {
    std::erase(items, nullptr);
    if (items.empty()) return;
    auto* source = dynamic_cast<CDraggableArmyUnitList*>(items.front()->GetParent());
    if (!source) return;
    for (CDraggableItem* item : items) {
        if (auto* from = dynamic_cast<CDraggableItemList*>(item->GetParent())) from->RemoveItem(item);
        AddItem(item);
    }
    // These copies keep both armies alive to the end of the call, even when the emptied one is
    // detached from the manager.
    const std::shared_ptr<CMANArmy> sourceArmy = source->GetArmy();
    const std::shared_ptr<CMANArmy> targetArmy = m_army;
    std::vector<CDraggableItem*> refused;
    for (CDraggableItem* item : items) {
        CMANBaseUnit* unit = UnitOf(item);
        // A unit this army already has needs no move and no message. This is the case for icons
        // dropped back on their own list and for refused ones coming home.
        const bool held = unit && targetArmy && targetArmy->HasUnit(unit);
        if (held) continue;
        // Read before the move, since the message names the unit by its position in the source
        // army, which it has left afterwards.
        const int index = unit && sourceArmy ? armywindows::UnitIndex(*sourceArmy, unit) : -1;
        // The local move first: only a unit that did move is told to the other players.
        const bool moved = index >= 0 && targetArmy && targetArmy->CanAddUnit() &&
                           sourceArmy->MoveUnitTo(unit, *targetArmy);
        if (!moved) {
            refused.push_back(item);
            continue;
        }
        ZR_LOG(LOG_LEVEL_NORMAL, "CDraggableArmyUnitList::ReceiveItems", "The player moves unit %d of army %d to army %d",
               index, sourceArmy->GetIdArmy(), targetArmy->GetIdArmy());
        if (ICampaignOrderNetwork* sender = armywindows::Sender())
            sender->SendMoveUnitBetweenArmies(sourceArmy->GetIdArmy(), targetArmy->GetIdArmy(), index);
        // Moving out the last unit dissolves the source army: the manager's selection is emptied
        // first, then the army is detached.
        if (sourceArmy->GetNumUnits() == 0 && CMANArmyManager::IsCreated()) {
            CMANArmyManager* manager = CMANArmyManager::GetInstancePtr();
            manager->SelectArmy(nullptr);
            manager->DetachArmy(sourceArmy);
        }
    }
    // The refused icons already hang in this list, so in the nested call the two lists swap roles.
    // Their units are still in the other army, count as held there, and the exchange ends.
    if (!refused.empty() && source != this) source->ReceiveItems(refused);
    source->ClearSelection();
    Layout();
    if (source != this) source->Layout();
}

void CDraggableArmyUnitList::AcceptDrop(const DragPayload& payload) {
    auto* source = payload.item ? dynamic_cast<CDraggableArmyUnitList*>(payload.item->GetParent()) : nullptr;
    if (!source) return;
    std::vector<CDraggableItem*> items = source->GetSelection();
    // With nothing selected, the dropped icon travels alone.
    if (items.empty()) items.push_back(payload.item);
    ReceiveItems(items);
}

// Only the first selected icon is named; AcceptDrop finds the rest through its list. Without a
// selection item and object are null, and without an army the value is -1.
DragPayload CDraggableArmyUnitList::TakeDragPayload() {
    DragPayload payload;
    payload.item = m_selection.empty() ? nullptr : m_selection.front();
    payload.object = UnitOf(payload.item);
    payload.value = m_army ? m_army->GetIdArmy() : -1;
    return payload;
}

void CDraggableArmyUnitList::ForgetComponent(Component* component) {
    // Removes the pointer from the selection too, or later drag calls would reach an icon that is
    // gone.
    std::erase(m_selection, component);
    CDraggableItemList::ForgetComponent(component);
}

}  // namespace uInterface
