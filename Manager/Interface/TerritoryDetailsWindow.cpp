/*
 * Fills the territory window and carries out the orders given in it: taxes, building and unit
 * queues, and the automatic switches. Show chooses the current territory from the globe's
 * selection and fills the whole window; Refresh then takes over the selector's entry and fills
 * only the open tab. The handlers act on that shared current territory, check that it is the
 * player's before giving orders, and in a network game send each change on. Most of them end in a
 * refresh, which may destroy and reload the window, so component pointers must not be used after
 * it.
 */
#include "Manager/Interface/TerritoryDetailsWindow.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "Comun/Texto.h"
#include "Interface3D/ArrowControl3D.h"
#include "Interface3D/CheckBox3D.h"
#include "Interface3D/Flap3D.h"
#include "Interface3D/FlapGroup3D.h"
#include "Interface3D/PulsableIcon.h"
#include "Interface3D/ScrollBar3D.h"
#include "Interface3D/Text3D.h"
#include "Interface3D/Variable.h"
#include "Interface3D/Window3D.h"
#include "Manager/CampaignServices.h"
#include "Manager/Interface/DetailListAccess.h"
#include "Manager/Interface/InterfaceManager.h"
#include "Manager/Interface/InterfaceServices.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/Interface/ConstructionQueue.h"
#include "Manager/MANGlobeTerritories.h"
#include "Manager/MANTerritory.h"
#include "Manager/Tables/TerritoryData.h"
#include "Services/Log.h"

namespace {

using uInterface::Component;
using uInterface::Window3D;
using Self = CMANTerritoryDetailsWindow;

constexpr const char* kWindow = "TerritoryDetails";
constexpr const char* kSpyWindow = "SpyTerritoryDetails";
constexpr const char* kSelector = "TD_ListaTerrit";
constexpr const char* kBuildingCards = "milistaedificios";
constexpr const char* kTerritoryIcon = "Territorio.dds";
// The selector's row: its arrows are 0.3 units at scale 1.
constexpr float kSelectorRowHeight = 0.3f;
// Index into the rawMaterials table of a territory's data.
constexpr int kRawOil = 9;

// Borrowed, not owned, and shared by the functions here. It can be a foreign territory, since Show
// also presents those, which is why the handlers test ownership again.
C_MANTerritory* g_current = nullptr;
// A window file without the building cards is read again once; one still without them is shown
// as it is from then on.
bool g_rebuilding = false;
// Set when a freshly loaded window still lacks the cards; it blocks further rebuilds until Reset.
bool g_cardsMissing = false;

// What the window's variables show: copied from the territory at every fill.
struct ShownValues {
    int area = 0;
    int population = 0;
    int oil = 0;
    int affinity = 0;
    float wealth = 0.0f;
    float income = 0.0f;
    char orography[256] = {' ', '\0'};
};
// BindVariable hands the addresses of these fields to the window's variables, so they live at
// namespace scope and not on the stack of a fill. There is one set, so each fill overwrites the
// figures of the one before.
ShownValues g_values;

MANInterfaceManager& Manager() { return *MANInterfaceManager::GetInstancePtr(); }
// Null outside a network game, so callers wrap each message in an if and the local change stands
// alone.
ICampaignOrderNetwork* Network() {
    return CampaignServices::Network().IsActive() ? &CampaignServices::OrderNetwork() : nullptr;
}

CMANFactionManager* Factions() {
    return CMANFactionManager::IsCreated() ? CMANFactionManager::GetInstancePtr() : nullptr;
}

// Answers -1 when there is no faction manager.
int PlayerSlot() {
    CMANFactionManager* factions = Factions();
    return factions ? factions->GetPlayerFactionIndex() : -1;
}

CMANFaction* PlayerFaction() {
    CMANFactionManager* factions = Factions();
    return factions ? factions->GetPlayerFaction() : nullptr;
}

bool IsPlayers(const C_MANTerritory* territory) {
    const int player = PlayerSlot();
    // The test for a slot of 0 or more matters: without a faction manager the slot is -1, and an
    // owner of -1 would otherwise count as the player's.
    return territory && player >= 0 && territory->GetOwner() == player;
}

C_MANTerritory* TerritoryById(int id) {
    // Territory ids start at 1, so 0, negative ids and ids past the count give null, which callers
    // treat as no territory.
    if (id < 1 || id > CMANGlobeTerritories::kTerritoryCount || !CMANGlobeTerritories::IsCreated()) return nullptr;
    return CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(id);
}

C_MANTerritory* GlobeSelection() {
    return CMANGlobeTerritories::IsCreated() ? CMANGlobeTerritories::GetInstancePtr()->GetSelectedTerritoryPtr() : nullptr;
}

bool NameIs(const Component* component, const char* name) {
    return component && std::strcmp(component->GetName(), name) == 0;
}

Window3D* WindowOf(Component* component) {
    // The search starts at the component itself, so a window passed in is returned as it is. A
    // null component gives null.
    for (Component* c = component; c; c = c->GetParent())
        if (auto* window = dynamic_cast<Window3D*>(c)) return window;
    return nullptr;
}

template <class T>
T* Element(Window3D* window, const char* name) {
    // A missing window, a missing name and an element of another type all give null. Callers skip
    // the step in that case, so a window file may leave elements out.
    return window ? dynamic_cast<T*>(window->FindComponent(name)) : nullptr;
}

void CentreCamera(C_MANTerritory* territory) {
    const float* geo = territory->GetGeoLocation();
    MANInterfaceServices::Get().SetCameraTarget2D(geo[0], geo[1]);
}

void SetRange(Window3D* window, const char* bar, float height) {
    if (auto* scroll = Element<uInterface::ScrollBar3D>(window, bar)) scroll->SetRange(height);
}

void BindQueue(Window3D* window, const char* list, const char* bar, C_MANTerritory* territory, bool unitList) {
    Component* strip = window->FindComponent(list);
    if (!strip) return;
    // The height that the binding returns becomes the range of the scroll bar, so the two stay in
    // step. The same idea serves ShowInList, where a null bar means a list without scrolling.
    SetRange(window, bar, detaillists::BindQueue(strip, territory, unitList));
}

void ShowInList(Window3D* window, const char* list, const char* bar, C_MANTerritory* territory) {
    Component* component = window->FindComponent(list);
    if (!component) return;
    const float height = detaillists::ShowTerritoryInList(component, territory);
    if (bar) SetRange(window, bar, height);
}

template <class T>
void BindVariable(Window3D* window, const char* name, T* value) {
    // T comes from the pointer passed, so the element must be a Variable of exactly that type. A
    // float value aimed at a Variable<int> finds nothing and the text stays as it was.
    if (auto* variable = Element<uInterface::Variable<T>>(window, name)) {
        variable->Bind(value);
        variable->RefreshText();
    }
}

void SetBox(Window3D* window, const char* name, bool on) {
    if (auto* box = Element<uInterface::CheckBox3D>(window, name)) box->SetChecked(on);
}

// The figures every territory shows, the foreign ones too.
void FillGeneralValues(Window3D* window, C_MANTerritory* territory) {
    const TF_MANTerritory* data = territory->GetData();
    // Without data the three figures read 0 instead of keeping those of the territory shown
    // before.
    g_values.area = data ? data->area : 0;
    g_values.wealth = data ? data->Wealth : 0.0f;
    g_values.oil = data ? data->rawMaterials[kRawOil] : 0;
    g_values.population = territory->GetPopulation();
    BindVariable(window, "TF_Area", &g_values.area);
    BindVariable(window, "TF_Population", &g_values.population);
    BindVariable(window, "TF_wealthpop", &g_values.wealth);
    BindVariable(window, "TF_oil", &g_values.oil);
    // A kind outside the table's reads as plains rather than as some other text.
    const int kind = data && data->orography >= 0 && data->orography < Self::kOrographyKinds ? data->orography : 0;
    const char* orography = CTexto::GetInstancePtr()->GetText(Self::kOrographyTexts + kind);
    // Longer texts are cut to fit the 256 bytes, ending included; a missing text becomes one
    // space.
    std::snprintf(g_values.orography, sizeof g_values.orography, "%s", orography ? orography : " ");
    BindVariable(window, "TF_Orografia", g_values.orography);
    g_values.affinity = territory->GetOwnerAffinity();
    // The colour is set before BindVariable refreshes the text. Only values below 0 take the
    // negative colour, so an affinity of 0 looks like a positive one.
    if (auto* affinity = Element<uInterface::Variable<int>>(window, "TD_affinity"))
        affinity->SetColour(g_values.affinity < 0 ? Self::kNegativeAffinityColour : Self::kAffinityColour);
    BindVariable(window, "TD_affinity", &g_values.affinity);
    // Has to come before GetIncome, so that the figure shown follows the present tax rate.
    territory->UpdateTaxIncome();
    g_values.income = territory->GetIncome();
    BindVariable(window, "TF_incomes", &g_values.income);
    ShowInList(window, "TF_RawList", nullptr, territory);
    ShowInList(window, "TD_buildings", "Scroll_TD_Buildings", territory);
    ShowInList(window, "TD_armies", "Scroll_TD_Armies", territory);
}

void SetTaxControl(Window3D* window, C_MANTerritory* territory) {
    if (auto* control = Element<uInterface::ArrowControl3D>(window, "TF_taxes")) control->SetPercentValue(territory->GetTaxRate());
}

void BindGeneralQueues(Window3D* window, C_MANTerritory* territory) {
    // The general tab pairs each queue with the other's scroll bar name.
    BindQueue(window, "TD_milistaun", "TD_scroll_edificios", territory, true);
    BindQueue(window, "TD_milistaed", "TD_scroll_unidades", territory, false);
}

// Selects the entry of the territory in the selector (the first entry when it has none).
void SelectEntry(uInterface::ItemSelectionList& selector, int territoryId) {
    const std::size_t count = selector.GetItems().size();
    // One press per entry at most, so an id that is not in the list ends the search. With entries
    // 4, 9 and 12 and 4 selected, looking for 12 takes two presses.
    for (std::size_t i = 0; i < count && selector.GetSelectedId() != territoryId; ++i) selector.PressNext();
    if (selector.GetSelectedId() != territoryId)
        while (selector.GetSelectedIndex() != 0) selector.PressNext();
    selector.Release();
}

// The window read again from its file and shown; false when the rebuild is not allowed now.
bool RebuildWindow() {
    // The first flag stops a second rebuild from starting inside this one, should showing the
    // window lead back to Refresh. The second stops a reload that has already failed to bring the
    // cards.
    if (g_rebuilding || g_cardsMissing) return false;
    g_rebuilding = true;
    MANInterfaceManager& manager = Manager();
    // Pending input and the capture are dropped before the window goes, so neither is left aimed
    // at a component that is about to be destroyed.
    manager.ClearInputQueue();
    manager.DropCapture();
    manager.DestroyWindowByName(kWindow);
    manager.LoadWindow(kWindow);
    Window3D* rebuilt = manager.FindWindow(kWindow);
    if (!rebuilt || !rebuilt->FindComponent(kBuildingCards)) {
        // Set before the window is shown below, so a Refresh that follows fills it without cards
        // instead of asking for another rebuild.
        g_cardsMissing = true;
        ZR_LOG(LOG_LEVEL_WARNING, "CMANTerritoryDetailsWindow::Refresh",
               "la ventana \"%s\" no tiene \"%s\": se muestra sin las fichas de edificios", kWindow, kBuildingCards);
    }
    manager.VisualizeWindow(kWindow, false);
    g_rebuilding = false;
    // True means that the window was replaced, even if the new one lacks the cards. The caller's
    // old window pointer is dead by then and it must return at once.
    return true;
}

// The automatic-buildings (or units) switch of the territory and of the whole faction off, with
// both messages.
void SwitchAutomaticConstructionOff(C_MANTerritory* territory, bool units) {
    // SetAutomaticFlags takes buildings, units and taxes together, so the two switches that should
    // not change are read back and passed in again.
    const bool taxes = territory->IsAutomaticTaxesControl();
    if (units)
        territory->SetAutomaticFlags(territory->IsAutomaticBuildingConstruction(), false, taxes);
    else
        territory->SetAutomaticFlags(false, territory->IsAutomaticUnitConstruction(), taxes);
    const int task = units ? Self::kTaskUnits : Self::kTaskBuildings;
    if (ICampaignOrderNetwork* network = Network()) network->SendAutomaticTerritoryTask(territory->GetId(), task, false);
    // The faction's own switch goes off as well, with a separate message that names the nation
    // instead of the territory.
    if (CMANFaction* faction = PlayerFaction()) {
        if (units)
            faction->DisableAutomaticUnitConstruction();
        else
            faction->DisableAutomaticBuildingConstruction();
        if (ICampaignOrderNetwork* network = Network()) network->SendAutomaticTask(faction->GetNation(), task, false);
    }
}

void ReleaseLook(Component* component) {
    // Icons have their own Release; other components only lose the pressed flag, and null is
    // accepted.
    if (auto* icon = dynamic_cast<uInterface::PulsableIcon*>(component)) icon->Release();
    else if (component && component->IsPressed()) component->SetPressed(false);
}

void RefreshTerritoryWindow() {
    if (Window3D* window = Manager().FindWindow(kWindow)) Self::Refresh(window);
}

void ToggleAutomatic(Component* component, int task) {
    auto* box = dynamic_cast<uInterface::CheckBox3D*>(component);
    C_MANTerritory* territory = g_current;
    if (!box || !IsPlayers(territory)) return;
    const bool buildings = territory->IsAutomaticBuildingConstruction();
    const bool units = territory->IsAutomaticUnitConstruction();
    // Turning the switch off goes through SwitchAutomaticConstructionOff and so reaches the whole
    // faction. Turning it on, further down, changes this territory alone and sends a single
    // message.
    if (box->IsChecked()) {
        box->SetChecked(false);
        SwitchAutomaticConstructionOff(territory, task == Self::kTaskUnits);
        return;
    }
    // Only the switch named by the task becomes true; the other one and the taxes keep their
    // values. With buildings off and units on, kTaskBuildings leads to both on.
    territory->SetAutomaticFlags(task == Self::kTaskBuildings ? true : buildings, task == Self::kTaskUnits ? true : units,
                                 territory->IsAutomaticTaxesControl());
    if (ICampaignOrderNetwork* network = Network()) network->SendAutomaticTerritoryTask(territory->GetId(), task, true);
    box->SetChecked(true);
}

void ClearQueue(Component* button, bool units) {
    // Comes before the refresh at the end, because that may rebuild the window and destroy the
    // button. The refresh itself runs even when no queue was cleared.
    ReleaseLook(button);
    if (C_MANTerritory* territory = g_current; IsPlayers(territory)) {
        if (units)
            territory->CleanUnitConstructionList();
        else
            territory->CleanBuildingConstructionList();
        if (ICampaignOrderNetwork* network = Network()) network->SendCleanConstructionList(territory->GetId(), units);
    }
    RefreshTerritoryWindow();
}

}  // namespace

C_MANTerritory* CMANTerritoryDetailsWindow::GetCurrentTerritory() { return g_current; }
void CMANTerritoryDetailsWindow::SetCurrentTerritory(C_MANTerritory* territory) { g_current = territory; }

// Forgets the territory and both rebuild flags, so a window file that lacked the cards gets
// another try.
void CMANTerritoryDetailsWindow::Reset() {
    g_current = nullptr;
    g_rebuilding = false;
    g_cardsMissing = false;
}

std::vector<uInterface::ItemSelectionList::Item> CMANTerritoryDetailsWindow::GetPlayerTerritorioItemList(float /*iconSize*/) {
    std::vector<uInterface::ItemSelectionList::Item> items;
    CMANFaction* faction = PlayerFaction();
    if (!faction) {
        ZR_LOG(LOG_LEVEL_NORMAL, "CMANTerritoryDetailsWindow::GetPlayerTerritorioItemList", "PC no encontrado");
        return items;
    }
    for (C_MANTerritory* territory : faction->GetTerritories()) {
        if (!territory) continue;
        const TF_MANTerritory* data = territory->GetData();
        const char* name = data ? CTexto::GetInstancePtr()->GetText(data->idTxtName) : nullptr;
        // The id stored in the item is what SelectEntry looks for and what TerritoryById later
        // turns back into a territory. One without a name is still listed, with an empty label.
        items.push_back({kTerritoryIcon, name ? name : "", territory->GetId()});
    }
    return items;
}

void CMANTerritoryDetailsWindow::Show(Window3D* window, bool keepCurrent) {
    if (!window) return;
    C_MANTerritory* selected = GlobeSelection();
    if (IsPlayers(selected)) {
        // With keepCurrent the selector is not refilled and the territory chosen earlier stays,
        // even if the globe's selection is another one.
        if (!keepCurrent) {
            if (auto* selector = Element<uInterface::ItemSelectionList>(window, kSelector)) {
                selector->SetItems(GetPlayerTerritorioItemList(1.5f * kSelectorRowHeight * selector->GetScale()));
                SelectEntry(*selector, selected->GetId());
                // Read back from the selector and not taken from the globe, because SelectEntry
                // falls back to the first entry when the id is not listed. Window and selector
                // thus agree.
                g_current = TerritoryById(selector->GetSelectedId());
            } else {
                g_current = selected;
            }
        }
        if (!g_current) return;
        CentreCamera(g_current);
        if (IsPlayers(g_current)) BindGeneralQueues(window, g_current);
    } else {
        // A foreign selection replaces the current territory whatever keepCurrent says; with
        // nothing selected it becomes null and the fill ends below.
        g_current = selected;
        if (g_current) CentreCamera(g_current);
    }
    if (!g_current) return;
    C_MANTerritory* territory = g_current;
    FillGeneralValues(window, territory);
    // Foreign territories stop here: they get the general figures but no tax control, cards or
    // queues.
    if (!IsPlayers(territory)) return;
    SetTaxControl(window, territory);
    SetBox(window, "TF_taxesbox", territory->IsAutomaticTaxesControl());
    // Brings the list of buildable types up to date, which FillUnitCardTabs reads right after.
    territory->UpdateBuildableUnits();
    FillUnitCardTabs(window, territory);
    if (Component* cards = window->FindComponent(kBuildingCards)) detaillists::ShowBuildingCards(cards, territory);
    if (auto* tax = Element<uInterface::Text3D>(window, "TF_Tax")) {
        char text[32];
        // The rate is a fraction: 0.25 is shown as 25%.
        std::snprintf(text, sizeof text, "%.0f%%", static_cast<double>(territory->GetTaxRate() * 100.0f));
        tax->SetTextId(-1);
        tax->SetText(text);
    }
    Refresh(window);
}

void CMANTerritoryDetailsWindow::Refresh(Window3D* window) {
    if (!window || !IsPlayers(g_current)) return;
    if (auto* selector = Element<uInterface::ItemSelectionList>(window, kSelector)) {
        C_MANTerritory* entry = TerritoryById(selector->GetSelectedId());
        // The selector leads here: after its arrows are pressed, this line makes the new entry
        // current. An entry that is no longer the player's is ignored and the old territory stays.
        if (IsPlayers(entry)) g_current = entry;
    }
    C_MANTerritory* territory = g_current;
    CentreCamera(territory);
    auto* tabs = Element<uInterface::FlapGroup3D>(window, "GrupoTabsPpal");
    const uInterface::Flap3D* tab = tabs ? tabs->GetCurrentTab() : nullptr;
    // Without an open tab the current territory and the camera have already been updated, but
    // nothing is filled.
    if (!tab) return;
    if (NameIs(tab, "TabT")) {
        FillGeneralValues(window, territory);
        SetTaxControl(window, territory);
        BindGeneralQueues(window, territory);
        SetBox(window, "TF_taxesbox", territory->IsAutomaticTaxesControl());
    } else if (NameIs(tab, "TabBC")) {
        Component* cards = window->FindComponent(kBuildingCards);
        if (!cards) {
            // After a rebuild the window pointer held here is gone, so nothing below may run. When
            // the rebuild is refused, the tab is filled without its cards.
            if (RebuildWindow()) return;
        } else {
            detaillists::ShowBuildingCards(cards, territory);
        }
        BindQueue(window, "BC_milistaed", "BC_scroll_edificios", territory, false);
        SetBox(window, "TD_buildingcb", territory->IsAutomaticBuildingConstruction());
    } else if (NameIs(tab, "TabUC")) {
        BindQueue(window, "UC_milistaun", "UC_scroll_unidades", territory, true);
        SetBox(window, "UC_unitscb", territory->IsAutomaticUnitConstruction());
        // Must precede the fill of the cards, which enables them from this list.
        territory->UpdateBuildableUnits();
        FillUnitCardTabs(window, territory);
    }
}

void CMANTerritoryDetailsWindow::FillUnitCardTabs(Window3D* window, C_MANTerritory* territory) {
    auto* group = Element<uInterface::Composed>(window, "GrupoTabs2");
    if (!group || !territory) return;
    const std::vector<int> buildable(territory->GetBuildableUnitTypes().begin(), territory->GetBuildableUnitTypes().end());
    for (int i = 0; i < kUnitCardTabs; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "Tab%d", i);
        auto* tab = dynamic_cast<uInterface::Composed*>(group->FindComponent(name));
        // The list is searched inside its own tab and not in the window, because each tab uses the
        // same list name. A missing tab or list is passed over and the others are still filled.
        if (Component* cards = tab ? tab->FindComponent("milistafichas") : nullptr) detaillists::EnableUnitCards(cards, buildable);
    }
}

void CMANTerritoryDetailsWindow::ManageBuildingConstructionIcons(Component* list) {
    constexpr const char* kFunction = "CMANTerritoryDetailsWindow::ManageBuildingConstructionIcons";
    auto trace = [kFunction](int step) { ZR_LOG(LOG_LEVEL_NORMAL, kFunction, "Construcción Traza %d", step); };
    trace(1);
    uInterface::FichaEdificio* card = detaillists::PickedBuildingCard(list);
    trace(2);
    // A disabled card ends the pick here, before it is pressed or anything is ordered.
    if (!card || !card->IsEnabled()) return;
    trace(3);
    C_MANTerritory* territory = g_current;
    if (!IsPlayers(territory)) return;
    card->Press();
    // The faction manager queues the building and, in a network game, sends the order.
    CMANFactionManager* factions = Factions();
    // OrderConstruction is judged by its effect: the queue length is noted and compared
    // afterwards. If it was 2 and is still 2, or there is no faction manager, the order was not
    // accepted, so the card is released and the automatic switch stays as it is.
    const std::size_t before = territory->GetBuildingQueue().size();
    if (factions) factions->OrderConstruction(territory->GetId(), card->GetKind(), false);
    if (territory->GetBuildingQueue().size() == before) {
        card->Release();
        return;
    }
    trace(4);
    // A building ordered by hand ends automatic building, here and for the faction, but only once
    // the order is in the queue.
    if (territory->IsAutomaticBuildingConstruction()) SwitchAutomaticConstructionOff(territory, false);
    trace(5);
    Window3D* current = Manager().GetActiveWindowPtr();
    trace(6);
    // The cards are looked up in the active window, which need not be the territory window that is
    // refreshed below.
    if (Component* cards = current ? current->FindComponent(kBuildingCards) : nullptr)
        detaillists::ShowBuildingCards(cards, territory);
    // Has to run before the refresh, which can rebuild the window and destroy the list.
    ReleaseLook(list);
    RefreshTerritoryWindow();
    trace(7);
}

void CMANTerritoryDetailsWindow::OrderUnitFromCard(Component* list) {
    const int model = detaillists::PickedUnitCard(list);
    C_MANTerritory* territory = g_current;
    CMANFactionManager* factions = Factions();
    if (model < 0 || !IsPlayers(territory) || !factions) return;
    // As with buildings, only a longer queue proves that the order was taken; a refused one is
    // logged. Unlike a building order, this leaves the automatic switch alone.
    const std::size_t before = territory->GetUnitQueue().size();
    factions->OrderConstruction(territory->GetId(), model, true);
    if (territory->GetUnitQueue().size() == before)
        ZR_LOG(LOG_LEVEL_NORMAL, "CMANTerritoryDetailsWindow::OrderUnitFromCard", "la unidad %d no se puede construir en %d",
               model, territory->GetId());
}

void CMANTerritoryDetailsWindow::ReleaseBuildingCard(Component* list) {
    uInterface::FichaEdificio* card = detaillists::PickedBuildingCard(list);
    if (!card || !card->IsEnabled()) return;
    card->Release();
    // The card and the list are released first, since neither may survive the refresh that
    // follows.
    ReleaseLook(list);
    RefreshTerritoryWindow();
}

void CMANTerritoryDetailsWindow::RemoveConstructionElement(Component* list) {
    C_MANTerritory* territory = g_current;
    // A strip outside the territory window (the war ministry's) knows its territory from the
    // element picked.
    if (!territory) {
        const auto* strip = dynamic_cast<const uInterface::ConstructionList*>(list);
        const auto* queue = strip ? strip->GetConstructionQueue() : nullptr;
        const int picked = strip ? strip->GetSelectedIndex() : -1;
        // The picked index is checked against the queue before use, as the strip may have nothing
        // selected (-1) or an index past the end.
        if (queue && picked >= 0 && static_cast<std::size_t>(picked) < queue->size() && CMANGlobeTerritories::IsCreated())
            territory = CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr((*queue)[static_cast<std::size_t>(picked)].m_territoryId);
    }
    // Ownership is tested after the lookup above, so it also covers a territory found through the
    // strip. Nothing is removed while HasPlayerPresence holds.
    if (!list || !IsPlayers(territory) || territory->HasPlayerPresence()) return;
    // The name of the strip decides which queue is meant: these two are the unit strips, and any
    // other name counts as buildings.
    const bool unitList = NameIs(list, "UC_milistaun") || NameIs(list, "TD_milistaun");
    const int position = detaillists::PickedQueuePosition(list);
    const auto& queue = unitList ? territory->GetUnitQueue() : territory->GetBuildingQueue();
    // Checked against the territory's own queue, which may be shorter than the strip that was
    // picked from.
    if (position < 0 || static_cast<std::size_t>(position) >= queue.size()) return;
    if (!detaillists::RemovePickedQueueEntry(list, territory, unitList)) return;
    ReleaseLook(list);
    RefreshTerritoryWindow();
}

void CMANTerritoryDetailsWindow::OnTaxRateChanged(Component* component) {
    auto* control = dynamic_cast<uInterface::ArrowControl3D*>(component);
    C_MANTerritory* territory = g_current;
    MANInterfaceManager& manager = Manager();
    // The spy window shows a foreign tax: its control changes nothing.
    if (!control || !territory || manager.GetActiveWindow() == kSpyWindow) return;
    const float value = control->GetValue();
    // An unchanged value is neither stored nor sent and does not count towards the advice below.
    if (value != territory->GetTaxRate() && IsPlayers(territory)) {
        territory->SetTaxRate(value);
        if (ICampaignOrderNetwork* network = Network()) network->SendUpdateTerritoryTaxes(territory->GetId(), value);
        const int changes = manager.CountTaxChange();
        const CMANFaction* faction = PlayerFaction();
        // The advice is queued once the count reaches 5, and only while the faction does not set
        // its taxes automatically.
        if (faction && !faction->GetAutoTaxes() && changes > 4)
            CampaignServices::Windows().QueueAdvisorMessage(kTaxAdvice, kTaxAdvicePriority);
    }
    auto* box = Element<uInterface::CheckBox3D>(WindowOf(control), "TF_taxesbox");
    // Outside the test for a changed value: using the control takes the taxes out of automatic
    // mode even when the rate ends up the same.
    if (box && box->IsChecked()) {
        box->SetChecked(false);
        territory->SetAutomaticFlags(territory->IsAutomaticBuildingConstruction(), territory->IsAutomaticUnitConstruction(),
                                     false);
        if (ICampaignOrderNetwork* network = Network())
            network->SendAutomaticTerritoryTask(territory->GetId(), kTaskTaxes, false);
    }
}

void CMANTerritoryDetailsWindow::ToggleAutomaticTaxes(Component* component) {
    auto* box = dynamic_cast<uInterface::CheckBox3D*>(component);
    C_MANTerritory* territory = g_current;
    if (!box || !IsPlayers(territory)) return;
    // The handler flips the box itself and uses the new state for the flag and the message, so all
    // three agree. Unlike switching off buildings or units, this never touches the faction's
    // setting.
    const bool on = !box->IsChecked();
    box->SetChecked(on);
    territory->SetAutomaticFlags(territory->IsAutomaticBuildingConstruction(), territory->IsAutomaticUnitConstruction(), on);
    if (ICampaignOrderNetwork* network = Network()) network->SendAutomaticTerritoryTask(territory->GetId(), kTaskTaxes, on);
    box->Invalidate();
}

void CMANTerritoryDetailsWindow::ToggleAutomaticBuildings(Component* box) { ToggleAutomatic(box, kTaskBuildings); }
void CMANTerritoryDetailsWindow::ToggleAutomaticUnits(Component* box) { ToggleAutomatic(box, kTaskUnits); }
void CMANTerritoryDetailsWindow::ClearUnitConstructionList(Component* button) { ClearQueue(button, true); }
void CMANTerritoryDetailsWindow::ClearBuildingConstructionList(Component* button) { ClearQueue(button, false); }
