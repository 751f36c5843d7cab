/*
 * Builds the rows of the report lists and the event icons that fall into place. A row is used in
 * steps: the constructor stores ids, Build creates the child elements and binds their handlers,
 * and SetPosition2D lays them out from their measured sizes; before Build the height is 0. Derived
 * rows run the shared build code and then narrow or replace what its buttons do. Handlers open the
 * detail windows, after selecting the territory, army, unit or building that the window is to
 * show. Event icons have no children and move by the campaign clock in Update.
 */
#include "Manager/Interface/ReportWidgets.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "Comun/FixedDataManager.h"
#include "Comun/Geometry.h"
#include "Comun/Texto.h"
#include "Interface3D/Text3D.h"
#include "Interface3D/Variable.h"
#include "Interface3D/Window3D.h"
#include "Manager/Interface/DetailWindows.h"
#include "Manager/Interface/InterfaceManager.h"
#include "Manager/Interface/InterfaceServices.h"
#include "Manager/MANArmy.h"
#include "Manager/MANArmyManager.h"
#include "Manager/MANBuildingManager.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANGlobeTerritories.h"
#include "Manager/MANTerritory.h"

namespace uInterface {

namespace {

constexpr const char* kInfoTexture = "Icon_Territory_Details";
constexpr const char* kSpyTexture = "Unit980.dds";
constexpr std::uint32_t kRowTextColour = 1579136;
constexpr int kFontSize = 11;
constexpr int kTipTerritoryDetails = 11002;
constexpr int kTipUnitPicture = 11006;
constexpr int kTipBuildingPicture = 11009;
constexpr int kTipNoSpyView = 11023;
constexpr int kTipSpyArmy = 11021;
constexpr int kTipNoSpyArmy = 11022;
constexpr int kTipSpyArmyGone = 11024;
constexpr int kLabelTurns = 11003;
constexpr int kLabelCost = 11004;
constexpr int kLabelUpkeep = 11005;
// Name texts are base plus index: unit 12 is text 1012, building 12 is text 6262.
constexpr int kUnitNameTexts = 1000;
constexpr int kBuildingNameTexts = 6250;
// Unit indices run from 0 to 999; ReadFigures looks up nothing outside that range.
constexpr int kUnitModels = 1000;

std::string TextOf(int id) {
    const char* text = CTexto::GetInstancePtr()->GetText(id);
    return text ? text : "";
}

// Null while there is no globe, so each caller tests the result before using it.
C_MANTerritory* Territory(int id) {
    return CMANGlobeTerritories::IsCreated() ? CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(id) : nullptr;
}

int PlayerNation() {
    return CMANFactionManager::IsCreated() ? CMANFactionManager::GetInstancePtr()->GetPlayerFactionIndex() : -1;
}

// Empty when the territory or its data is missing; the row is then built with a blank name.
std::string TerritoryName(int id) {
    const C_MANTerritory* territory = Territory(id);
    return territory && territory->GetData() ? TextOf(territory->GetData()->idTxtName) : std::string();
}

// Does not test for null: the interface manager must exist before any handler here runs.
MANInterfaceManager& Manager() { return *MANInterfaceManager::GetInstancePtr(); }

// Row is deduced from both arguments, so they must agree. A derived row that binds a base method
// has to name the class, as in Call<CUnitConstructedInfo>.
template <class Row>
TVoidFunctor* Call(Row* row, void (Row::*function)(Component*)) {
    return new TSpecificVoidFunctor<Row>(row, function);
}

void SetToolTip(Component* component, int textId) { component->SetToolTipLines({TextOf(textId)}); }

// Switches the button off for good: no look, no events, one line saying why.
void DisableButton(PulsableIcon* button, std::initializer_list<int> events) {
    button->Disable();
    button->SetAcceptsMouse(false);
    // Only the listed events are unbound, so a caller must name each one it wants silenced.
    for (int kind : events) button->SetEventFunctor(kind, nullptr);
}

Text3D* RowText(Composed* parent, const char* name, const std::string& text) {
    auto* line = new Text3D(parent, name, text.c_str(), 0, kRowTextColour, 0, false, "Arial");
    line->SetFontSize(kFontSize);
    return line;
}

// The territory's details: it is selected, the globe turns to it, and its window opens.
void ShowTerritory(int territoryId, Component* button, const char* window) {
    // VisualizeWindow is given no territory, so the selection has to be made before the window
    // opens.
    if (CMANGlobeTerritories::IsCreated()) CMANGlobeTerritories::GetInstancePtr()->SelectTerritory(territoryId);
    if (C_MANTerritory* territory = Territory(territoryId)) {
        const float* at = territory->GetGeoLocation();
        MANInterfaceServices::Get().SetCameraTarget2D(at[0], at[1]);
    }
    // Ends the pressed look that the left-down handler gave the button.
    if (auto* icon = dynamic_cast<PulsableIcon*>(button)) icon->Release();
    Manager().VisualizeWindow(window, 1);
}

}  // namespace

// ---- Base

bool CReportElement::HitTest(const T_Ray& ray) {
    // In the loop the call stands left of the ||, so a hit already found cannot short-circuit it
    // away.
    bool hit = false;
    // Every child is asked, so each updates its own look.
    for (Component* child : m_children) hit = child->HitTest(ray) || hit;
    return hit;
}

// ---- Territory rows

CPopulationInfo::CPopulationInfo(Composed* parent, int territoryId, const std::string& text)
    : CReportElement(parent), m_territoryId(territoryId), m_text(text) {}

void CPopulationInfo::Build() {
    m_infoButton = new PulsableIcon(this, "info", kInfoTexture, 0.6f, 0.6f);
    SetToolTip(m_infoButton, kTipTerritoryDetails);
    // The width of 7.95 is used again in SetPosition2D to align the button with the right edge of
    // this box.
    m_textBox = new TextBox3D(this, "name", m_text.c_str(), 7.95f, 1.0f, kFontSize, kRowTextColour, false, "Arial");
    m_textBox->SetFontSize(kFontSize);
    // Pressing only changes the look; the window opens on release, through the second handler.
    m_infoButton->SetEventFunctor(UI_EVENT_LEFT_DOWN, Call(this, &CPopulationInfo::PressButton));
    m_infoButton->SetEventFunctor(UI_EVENT_LEFT_UP, Call(this, &CPopulationInfo::OpenTerritoryDetails));
    const C_MANTerritory* territory = Territory(m_territoryId);
    // The details are open for the player's own territories and those with a player presence. The
    // handlers stay bound when the button is disabled, so a derived row can enable it again.
    if (!territory || (territory->GetOwner() != PlayerNation() && !territory->HasPlayerPresence())) {
        m_infoButton->Disable();
        m_infoButton->SetAcceptsMouse(false);
    }
}

// The button sets the row's height, with a gap of 0.5 below it.
float CPopulationInfo::GetHeight() const { return m_infoButton ? m_infoButton->GetHeight() + 0.5f : 0.0f; }

void CPopulationInfo::SetPosition2D(float x, float y) {
    Component::SetPosition2D(x, y);
    if (m_textBox) m_textBox->SetPosition2D(x, y);
    // Puts the button's right edge at x + 7.95: a button 0.6 wide starts at x + 7.35.
    if (m_infoButton) m_infoButton->SetPosition2D(x + 7.95f - m_infoButton->GetWidth(), y);
}

void CPopulationInfo::PressButton(Component* button) {
    if (auto* icon = dynamic_cast<PulsableIcon*>(button)) icon->Press();
}

void CPopulationInfo::OpenTerritoryDetails(Component* button) { ShowTerritory(GetTerritoryId(), button, "TerritoryDetails"); }

void CConquestTerritoryInfo::Build() {
    CPopulationInfo::Build();
    const C_MANTerritory* territory = Territory(m_territoryId);
    // Stricter than the base row: a presence in a territory of another nation is not enough here,
    // and the button is hidden as well as disabled.
    if (territory && territory->GetOwner() == PlayerNation()) return;
    m_infoButton->Disable();
    m_infoButton->SetVisible(false);
    SetToolTip(m_infoButton, kTipNoSpyView);
}

void CConquestTerritoryInfo::SetPosition2D(float x, float y) {
    // Calls Component's version, not the base row's, because the children are placed here with a
    // slightly wider row of 8.0.
    Component::SetPosition2D(x, y);
    if (m_textBox) m_textBox->SetPosition2D(x, y);
    if (m_infoButton) m_infoButton->SetPosition2D(x + 8.0f - m_infoButton->GetWidth(), y);
}

// ---- Espionage row

CEspionageInfo::CEspionageInfo(Composed* parent, int territoryId, const std::string& text, int spyArmyId, int secondValue)
    : CPopulationInfo(parent, territoryId, text), m_spyArmyId(spyArmyId), m_secondValue(secondValue) {}

void CEspionageInfo::Build() {
    CPopulationInfo::Build();
    m_spyIcon = new PulsableIcon(this, "spy", kSpyTexture, 1.0f, 1.0f);
    m_spyIcon->SetEventFunctor(UI_EVENT_DOUBLE_CLICK, Call(this, &CEspionageInfo::OpenSpyArmyDetails));
    std::shared_ptr<CMANArmy> army;
    // The lock keeps the army alive while its nation is checked; an army that no longer exists
    // gives null.
    if (m_spyArmyId != -1 && CMANArmyManager::IsCreated()) army = CMANArmyManager::GetInstancePtr()->GetArmyPtr(m_spyArmyId).lock();
    // Three cases: no spy army was given (-1), the army is gone or belongs to another nation, or
    // it is still the player's. Only the last leaves the icon usable.
    if (m_spyArmyId == -1) m_spyToolTip = kTipNoSpyArmy;
    else if (!army || army->GetNation() != PlayerNation()) m_spyToolTip = kTipSpyArmyGone;
    else m_spyToolTip = kTipSpyArmy;
    if (m_spyToolTip != kTipSpyArmy) DisableButton(m_spyIcon, {UI_EVENT_DOUBLE_CLICK, UI_EVENT_LEFT_DOWN, UI_EVENT_LEFT_UP});
    SetToolTip(m_spyIcon, m_spyToolTip);

    const C_MANTerritory* territory = Territory(m_territoryId);
    // The base has already set the button up for the player's own territory. With a mere presence
    // the release handler is replaced by the one for the spy window, while left-down keeps the
    // press look; otherwise the button goes dead.
    if (!territory || territory->GetOwner() != PlayerNation()) {
        if (territory && territory->HasPlayerPresence()) {
            m_infoButton->Enable();
            m_infoButton->SetAcceptsMouse(true);
            m_infoButton->SetEventFunctor(UI_EVENT_LEFT_UP, Call(this, &CEspionageInfo::OpenSpyTerritoryDetails));
        } else {
            DisableButton(m_infoButton, {UI_EVENT_LEFT_DOWN, UI_EVENT_LEFT_UP});
            SetToolTip(m_infoButton, kTipNoSpyView);
        }
    }
    m_territoryName = RowText(this, "name", TerritoryName(m_territoryId));
}

// The spy icon, created larger than the info button, decides the height of this row.
float CEspionageInfo::GetHeight() const { return m_spyIcon ? m_spyIcon->GetHeight() + 0.5f : 0.0f; }

void CEspionageInfo::SetPosition2D(float x, float y) {
    Component::SetPosition2D(x, y);
    // Both icons are needed, since the text and the button are placed from their widths.
    if (!m_spyIcon || !m_infoButton) return;
    m_spyIcon->SetPosition2D(x, y);
    if (m_textBox) m_textBox->SetPosition2D(x + m_spyIcon->GetWidth() + 0.5f, y);
    // The button's right edge stands at x + 10; the territory's name starts at that edge, one
    // button height lower, as y falls going down.
    const float buttonX = x + 10.0f - m_infoButton->GetWidth();
    m_infoButton->SetPosition2D(buttonX, y);
    if (m_territoryName) m_territoryName->SetPosition2D(buttonX + m_infoButton->GetWidth(), y - m_infoButton->GetHeight());
}

void CEspionageInfo::OpenSpyTerritoryDetails(Component* pressed) {
    // Opens the window first; the tax is then written into it.
    ShowTerritory(m_territoryId, pressed, "SpyTerritoryDetails");
    const C_MANTerritory* territory = Territory(m_territoryId);
    if (!territory) return;
    char tax[32];
    // The rate is a fraction shown as a whole percentage: 0.15 becomes "15%".
    std::snprintf(tax, sizeof tax, "%.0f%%", static_cast<double>(territory->GetTaxRate()) * 100.0);
    Manager().SetComponentText("SpyTerritoryDetails", "TF_Tax", tax);
    if (Window3D* window = Manager().FindWindow("SpyTerritoryDetails"))
        if (auto* text = dynamic_cast<Text3D*>(window->FindComponent("TF_Tax"))) text->SetText(tax);
}

void CEspionageInfo::OpenSpyArmyDetails(Component* /*pressed*/) {
    if (!CMANArmyManager::IsCreated()) return;
    // Looked up again at the click, because the army may have gone since Build; then nothing
    // opens.
    const std::shared_ptr<CMANArmy> army = CMANArmyManager::GetInstancePtr()->GetArmyPtr(m_spyArmyId).lock();
    if (!army) return;
    Manager().GetWindow("ArmyDetails");
    // Refreshes what the army's territory can build before the window is filled.
    if (C_MANTerritory* territory = Territory(army->GetTerritId())) territory->UpdateBuildableUnits();
    // The army is handed to the window's element before the window is made visible.
    Manager().SetElementArmy("ArmyDetails", "AIRU_units", m_spyArmyId);
    Manager().VisualizeWindow("ArmyDetails", 1);
}

// ---- Construction rows

CUnitConstructedInfo::CUnitConstructedInfo(Composed* parent, int unitIndex, int territoryId)
    : CReportElement(parent), m_unitIndex(unitIndex), m_territoryId(territoryId) {}

CUnitConstructedInfo::Figures CUnitConstructedInfo::ReadFigures() const {
    Figures figures;
    // An index out of range, or one without data, leaves the figures at their defaults, and the
    // row is still built.
    if (m_unitIndex < 0 || m_unitIndex >= kUnitModels) return figures;
    if (const TF_RTSUnit* unit = CFixedDataManager::GetInstancePtr()->GetUnitData(m_unitIndex)) {
        // The record's field names do not show their use here: valueClass goes under the turns
        // label, value under cost and valueEighth under upkeep.
        figures.turns = unit->valueClass;
        figures.cost = unit->value;
        figures.upkeep = unit->valueEighth;
    }
    return figures;
}

CUnitConstructedInfo::Figures CBuildingConstructedInfo::ReadFigures() const {
    Figures figures;
    if (!CMANBuildingManager::IsCreated()) return figures;
    const CMANBuildingManager* buildings = CMANBuildingManager::GetInstancePtr();
    if (const TF_MANBuilding* building = buildings->GetBuildingFixedData(m_unitIndex)) {
        figures.turns = building->turns;
        // The cost is asked of the manager and not read from the fixed record; the upkeep is read
        // from the record and loses its fraction.
        figures.cost = buildings->GetBuildingtConstructionCost(m_unitIndex);
        figures.upkeep = static_cast<int>(building->mcost);
    }
    return figures;
}

// Call it last in Build: the width worked out at its end needs m_picture to exist.
void CUnitConstructedInfo::BuildCommon(float widthExtra) {
    m_figures = ReadFigures();
    // Values and labels are matched by position, so both arrays must keep the same order.
    const int values[3] = {m_figures.turns, m_figures.cost, m_figures.upkeep};
    const int labels[3] = {kLabelTurns, kLabelCost, kLabelUpkeep};
    for (int i = 0; i < 3; ++i) {
        auto* label = RowText(this, "label", TextOf(labels[i]));
        auto* value = new Variable<int>(this, "value", values[i], "Arial", 0, false);
        value->SetFontSize(kFontSize);
        m_labels.push_back(label);
        m_values.push_back(value);
        // The widest label sets where the value column begins, so the three values line up.
        m_widestLabel = std::max(m_widestLabel, label->GetTextWidth());
    }
    m_territoryName = RowText(this, "territory", TerritoryName(m_territoryId));
    m_infoButton = new PulsableIcon(this, "info", kInfoTexture, 0.75f, 0.75f);
    SetToolTip(m_infoButton, kTipTerritoryDetails);
    m_infoButton->SetEventFunctor(UI_EVENT_LEFT_DOWN, Call<CUnitConstructedInfo>(this, &CUnitConstructedInfo::PressIcon));
    m_infoButton->SetEventFunctor(UI_EVENT_LEFT_UP, Call<CUnitConstructedInfo>(this, &CUnitConstructedInfo::OpenTerritoryDetails));
    // With a picture 1.25 wide, a button of 0.75, a widest label of 2.0 and an extra of 1.8 the
    // width is 5.8.
    m_width = m_picture->GetWidth() + m_infoButton->GetWidth() + m_widestLabel + widthExtra;
}

void CUnitConstructedInfo::Build() {
    m_name = RowText(this, "name", TextOf(kUnitNameTexts + m_unitIndex));
    char texture[32];
    // Index 7 gives "unit007", used both as the element's name and as its texture.
    std::snprintf(texture, sizeof texture, "unit%03d", m_unitIndex);
    m_picture = new PulsableIcon(this, texture, texture, 1.25f, 1.25f);
    SetToolTip(m_picture, kTipUnitPicture);
    m_picture->SetEventFunctor(UI_EVENT_LEFT_DOWN, Call<CUnitConstructedInfo>(this, &CUnitConstructedInfo::PressIcon));
    m_picture->SetEventFunctor(UI_EVENT_LEFT_UP, Call<CUnitConstructedInfo>(this, &CUnitConstructedInfo::OpenUnitDetails));
    BuildCommon(1.8f);
}

void CBuildingConstructedInfo::Build() {
    m_name = RowText(this, "name", TextOf(kBuildingNameTexts + m_unitIndex));
    char texture[32];
    std::snprintf(texture, sizeof texture, "building%03d", m_unitIndex);
    m_picture = new PulsableIcon(this, texture, texture, 1.25f, 1.25f);
    SetToolTip(m_picture, kTipBuildingPicture);
    m_picture->SetEventFunctor(UI_EVENT_LEFT_DOWN, Call<CUnitConstructedInfo>(this, &CUnitConstructedInfo::PressIcon));
    // The only handler here that belongs to this class, so its type can be deduced; the press
    // handler comes from the base and needs it spelled out.
    m_picture->SetEventFunctor(UI_EVENT_LEFT_UP, Call(this, &CBuildingConstructedInfo::OpenBuildingDetails));
    BuildCommon(2.0f);
}

float CUnitConstructedInfo::GetHeight() const {
    if (!m_picture || !m_name) return 0.0f;
    return m_picture->GetHeight() + m_name->GetHeight() + 0.45f;
}

void CUnitConstructedInfo::SetPosition2D(float x, float y) {
    Component::SetPosition2D(x, y);
    // Before Build there is nothing to lay out; only the row's own position is kept.
    if (!m_picture || !m_name || !m_infoButton) return;
    // The name starts at half the row's width, on a line of its own above the picture.
    m_name->SetPosition2D(x + m_width / 2.0f, y);
    const float c = y - (m_name->GetHeight() + 0.1f);
    m_picture->SetPosition2D(x, c);
    const float labelX = x + m_picture->GetWidth() + 0.45f;
    // The 3.6 leaves room for the values. With x = 0, a picture of 1.25 and a widest label of 2.0,
    // the labels stand at 1.7, the values at 4.6 and the button at 7.3.
    const float buttonX = labelX + m_widestLabel + 3.6f;
    m_infoButton->SetPosition2D(buttonX, c);
    m_territoryName->SetPosition2D(buttonX + m_infoButton->GetWidth(), c - m_infoButton->GetHeight() * 1.75f);
    float line = c;
    // BuildCommon pushes a label and its value together, so one index serves both lists.
    for (std::size_t i = 0; i < m_labels.size(); ++i) {
        m_labels[i]->SetPosition2D(labelX, line);
        m_values[i]->SetPosition2D(labelX + m_widestLabel + 0.9f, line);
        line -= m_labels[i]->GetHeight() + 0.1f;
    }
}

void CUnitConstructedInfo::PressIcon(Component* icon) {
    if (auto* pressed = dynamic_cast<PulsableIcon*>(icon)) pressed->Press();
}

void CUnitConstructedInfo::OpenUnitDetails(Component* icon) {
    if (auto* pressed = dynamic_cast<PulsableIcon*>(icon)) pressed->Release();
    // When the unit window is already the active one the click changes nothing, not even the
    // pending unit.
    if (Manager().GetActiveWindow() == "UnitDetails") return;
    // Show is given no window and no unit, so the pending index must be set before it.
    CMANUnitDetailsWindow::SetPendingUnit(m_unitIndex);
    CMANUnitDetailsWindow::Show(nullptr);
}

void CUnitConstructedInfo::OpenTerritoryDetails(Component* button) { ShowTerritory(GetTerritoryId(), button, "TerritoryDetails"); }

void CBuildingConstructedInfo::OpenBuildingDetails(Component* icon) {
    if (auto* pressed = dynamic_cast<PulsableIcon*>(icon)) pressed->Release();
    Manager().VisualizeWindow("BuildingDetails", 0);
    // As with units, the index has to be stored before Show; here the window is made visible
    // first.
    CMANBuildingDetailsWindow::SetPendingBuilding(m_unitIndex);
    CMANBuildingDetailsWindow::Show(nullptr);
}

// ---- Event icons

namespace {

struct TIconKind {
    const char* texture;
    int toolTip;
};
// Indexed by the kind of a report entry, so the order must not change.
constexpr TIconKind kIconKinds[] = {
    {"TreatyOK.dds", 10770},   {"EndTurn.dds", 10780},    {"UnitConstructionOK.dds", 10774},
    {"BuildingConstructionOK.dds", 10775}, {"Population.dds", 10778}, {"ConquestOK.dds", 10776},
    {"NewTech.dds", 10777},    {"SpyNews.dds", 10779},
};

const TIconKind& IconKindOf(int kind) {
    // An unknown kind, such as -1 or 8, falls back to the first entry, so an icon always has a
    // texture and a tool-tip.
    return kind >= 0 && kind < static_cast<int>(std::size(kIconKinds)) ? kIconKinds[kind] : kIconKinds[0];
}

std::uint32_t Now() { return MANInterfaceServices::Get().GetCampaignClockMs(); }

}  // namespace

const char* CEventIcon::TextureOf(int kind) { return IconKindOf(kind).texture; }
int CEventIcon::ToolTipTextOf(int kind) { return IconKindOf(kind).toolTip; }

// The size comes from the height alone: a height of 2 gives an icon 3.0 wide and 1.2 high. The
// fall's clock starts here, at construction.
CEventIcon::CEventIcon(const TReportEntry& entry, float targetY, float /*width*/, float height)
    : PulsableIcon(nullptr, "EventIcon", TextureOf(entry.kind), 1.5f * height, 0.6f * height), m_entry(entry) {
    SetDepth(kDepth);
    SetToolTip(this, ToolTipTextOf(entry.kind));
    m_targetY = targetY;
    m_fallStart = Now();
    m_seen = false;
}

std::string CEventIcon::GetToolTipText() const {
    const std::vector<std::string> lines = GetToolTipLines();
    return lines.empty() ? std::string() : lines.front();
}

void CEventIcon::SetPosition2D(float x, float y) {
    // The fall is measured from this y, while m_fallStart stays as it was: the time already passed
    // counts from the new start.
    m_startY = y;
    PulsableIcon::SetPosition2D(x, y);
}

void CEventIcon::StartFall() {
    // The old target becomes the start before the target is lowered. With a target of 5 and a
    // height of 1.2, the icon next falls from 5 to 3.8.
    m_startY = m_targetY;
    m_targetY -= GetHeight();
    m_fallStart = Now();
}

void CEventIcon::SetSeen() {
    if (m_seen) return;
    ShowLook(LOOK_DISABLED);
    m_seen = true;
}

void CEventIcon::Update() {
    if (m_position2D.y > m_targetY) {
        // The clock's difference wraps as the unsigned clock does.
        const std::uint32_t elapsed = Now() - m_fallStart;
        // The position is worked out from the start and not step by step, so the frame rate does
        // not change the speed. The max stops a long frame from overshooting: 10 less a fall of 7
        // would be 3, but a target of 4 holds it at 4.
        m_position2D.y = std::max(m_targetY, m_startY - static_cast<float>(elapsed) * kFallPerMs);
        UpdatePosition3D();
    }
    PulsableIcon::Update();
    // Comes after the base update so that the seen look has the last word; a selected icon is left
    // alone.
    if (m_seen && !m_selected) ShowLook(LOOK_DISABLED);
}

bool CEventIcon::HitTest(const T_Ray& ray) {
    if (RayBoxIntersection(GetBoundingBox(), ray)) {
        SetHover(true);
        return true;
    }
    SetHover(false);
    // Follows SetHover(false), so that an icon already seen goes back to its dimmed look when the
    // pointer leaves.
    if (m_seen) ShowLook(LOOK_DISABLED);
    return false;
}

}  // namespace uInterface
