/*
 * Fills the icon rows and tooltips for a territory's armies, buildings and raw materials, and the
 * strips that join the construction queues of a faction's territories. The territory lists share
 * one fill cycle: BeginFill empties the list and sets the cursor, Place adds an icon and moves the
 * cursor on, and UpdateBoundingBox closes the fill. Each icon carries an id or slot number as its
 * kind, and selection and tooltips work back from that number to the game data. The queue list
 * holds one strip per territory and passes selection, hit tests and removal on to them.
 */
#include "Manager/Interface/IconLists.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "Comun/Geometry.h"
#include "Comun/Texto.h"
#include "Interface3D/ScrollBar3D.h"
#include "Manager/MANArmy.h"
#include "Manager/MANArmyManager.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANTerritory.h"
#include "Manager/MANUnit.h"
#include "Manager/Tables/TerritoryData.h"

namespace uInterface {

namespace {

constexpr int kArmyTooltip = 14020;
constexpr int kUnitCountText = 14021;
constexpr int kPotentialText = 14022;
constexpr int kBuildingTooltip = 14025;
constexpr int kBuildingNameBase = 6250;
constexpr int kRawNameBase = 10180;
constexpr int kShownBuildingKinds = 17;
constexpr int kRawKinds = 15;
constexpr int kLotPerRow = 8;
constexpr float kRankFraction = 0.2f;
constexpr float kRankOffset = 0.8f;

const char* Text(int id) { return CTexto::GetInstancePtr()->GetText(id); }

// Without a faction manager the index is -1, which the army lists then compare with each army's
// nation.
int PlayerIndex() {
    return CMANFactionManager::IsCreated() ? CMANFactionManager::GetInstancePtr()->GetPlayerFactionIndex() : -1;
}

// Locks the manager's weak pointer, so the caller keeps the army alive while it holds the result;
// an id whose army is gone gives null.
std::shared_ptr<CMANArmy> ArmyById(int id) {
    if (!CMANArmyManager::IsCreated()) return nullptr;
    return CMANArmyManager::GetInstancePtr()->GetArmyPtr(id).lock();
}

// One entry per building slot, 1 when filled and 0 when null. Null slots must stay in the list
// because the index serves as the building kind: slots {A, null, B} give {1, 0, 1}, so B keeps
// kind 2.
std::vector<int> BuildingCounts(const C_MANTerritory& territory) {
    std::vector<int> counts;
    for (const auto* building : territory.GetBuildings()) counts.push_back(building ? 1 : 0);
    return counts;
}

// The unit count and the potential follow whatever lines the tooltip text itself has. With
// wholePotential the value is cut, not rounded: 12.7 shows as 12, otherwise as 12.7.
std::vector<std::string> ArmyLines(const CMANArmy& army, bool wholePotential) {
    std::vector<std::string> lines;
    CTexto::GetInstancePtr()->GetTextLines(lines, kArmyTooltip);
    lines.push_back(std::string(Text(kUnitCountText)) + std::to_string(army.GetNumUnits()));
    std::ostringstream potential;
    if (wholePotential) potential << static_cast<int>(army.GetPotencial(false));
    else potential << army.GetPotencial(false);
    lines.push_back(std::string(Text(kPotentialText)) + potential.str());
    return lines;
}

}  // namespace

// ---- Army icon

CArmyIcon::CArmyIcon(Composed* parent, const char* name, int unitModel, int armyId, float width, float height)
    : CGameElementIcon(parent, name, armyId, width, height) {
    char texture[32];
    std::snprintf(texture, sizeof texture, "Unit%03d", unitModel);
    SetTextureName(texture);
    SetTextureBase(texture);
    // The army id went to the base class as the icon's kind. The army itself is needed only here,
    // for its rank images; if it can't be found the icon simply has none.
    const std::shared_ptr<CMANArmy> army = ArmyById(armyId);
    const int levels = army ? army->GetAverageLevel() : 0;
    const int faction = army ? army->GetNation() : 0;
    for (int k = 0; k < levels; ++k)
        m_ranks.push_back(new Imagen3D(this, RankTexture(faction, k).c_str(), kRankFraction * width, kRankFraction * height));
}

// Levels count from 0, so the first three images use variant 1 and later ones variant 2: faction 4
// gives Rango_0401 for levels 0 to 2 and Rango_0402 from level 3.
std::string CArmyIcon::RankTexture(int faction, int level) {
    char name[32];
    std::snprintf(name, sizeof name, "Rango_%02d%02d", faction, level < 3 ? 1 : 2);
    return name;
}

// The ranks are placed separately, in a column that starts low on the right and climbs by one rank
// height. For an icon of size 1 at (0, 0) with ranks 0.2 high they stand at x 0.8 and y -0.8,
// -0.6, -0.4.
void CArmyIcon::SetPosition2D(float x, float y) {
    CGameElementIcon::SetPosition2D(x, y);
    if (m_ranks.empty()) return;
    const float step = m_ranks.front()->GetHeight();
    float rankY = y - kRankOffset * m_height;
    for (Imagen3D* rank : m_ranks) {
        rank->SetPosition2D(x + kRankOffset * m_width, rankY);
        rankY += step;
    }
}

// m_ranks holds plain pointers, so a component that goes away must leave it too, or the next
// SetPosition2D would use a dangling one.
void CArmyIcon::ForgetComponent(Component* component) {
    m_ranks.erase(std::remove(m_ranks.begin(), m_ranks.end(), component), m_ranks.end());
    CGameElementIcon::ForgetComponent(component);
}

// ---- Territory icon lists

CTerritoryIconList::CTerritoryIconList(Composed* parent, const char* name, float size, float gap, int perRow)
    : CEventAssociatedComponentList(parent, name, size), m_gap(gap), m_perRow(perRow) {}

// Takes every icon to be as wide as the first: three icons 0.5 wide give 1.7. An empty list has no
// width, not even the margin.
float CTerritoryIconList::GetContentWidth() const {
    if (m_items.empty()) return 0.0f;
    return static_cast<float>(m_items.size()) * m_items.front()->GetWidth() + 0.2f;
}

void CTerritoryIconList::BeginFill() {
    // The list's own place: the first icon goes there.
    m_origin = m_position2D;
    // The place is written back after Clear, so a refill starts where the list stood whatever
    // clearing does to the position.
    Clear();
    m_position2D = m_origin;
    m_cursor = m_origin;
    m_count = 0;
    if (m_perRow > 0) m_height = m_itemSize + 0.05f;
    ReportRowLength();
}

// The cursor already stands one gap past the last icon, so that gap is taken off again. Two icons
// 0.5 wide with gap 0.05 leave the cursor at 1.1 and report 1.05. Lists that wrap report nothing.
void CTerritoryIconList::ReportRowLength() {
    // A row in a scroll bar tells it its length: the bar shows only for a row wider than its view.
    if (auto* bar = dynamic_cast<ScrollBar3D*>(m_parent); bar && m_perRow <= 0)
        bar->SetContentLength(m_count > 0 ? m_cursor.x - m_origin.x - m_gap : 0.0f);
}

// The icon is positioned before its update and bounding box, and its width then moves the cursor.
// A list with m_perRow of 0 or less stays one endless row; the others wrap below.
void CTerritoryIconList::Place(CGameElementIcon* icon) {
    AddItem(icon);
    icon->SetPosition2D(m_cursor.x, m_cursor.y);
    icon->Update();
    icon->UpdateBoundingBox();
    m_cursor.x += icon->GetWidth() + m_gap;
    ++m_count;
    ReportRowLength();
    if (m_perRow <= 0) return;
    if (m_count % m_perRow == 0) {
        m_cursor.x = m_origin.x;
        m_cursor.y -= m_itemSize + 0.05f;
    }
    // The height grows when a row gets its first icon, not when the row before fills up. With 8
    // per row the 8th icon moves the cursor down but leaves one row's height; the 9th gives 9 / 8
    // + 1 = 2 rows.
    if (m_count % m_perRow == 1) m_height = (m_itemSize + 0.05f) * static_cast<float>(m_count / m_perRow + 1);
}

// ---- Armies

CArmyIconList::CArmyIconList(Composed* parent, const char* name, float size) : CTerritoryIconList(parent, name, size, 0.05f, 0) {}

// The first unit's type picks the picture, with 0 as fallback for an army without units. Foreign
// armies are shown but disabled.
void CArmyIconList::AddArmy(const CMANArmy& army, bool foreign) {
    const CMANBaseUnit* first = army.GetUnit(0);
    auto* icon = new CArmyIcon(this, "Army", first ? first->GetTypeId() : 0, army.GetIdArmy(), m_itemSize, m_itemSize);
    if (foreign) icon->Disable();
    Place(icon);
}

// Lists the armies in the territory's temporary units: the player's own, and foreign ones only
// while the player has presence there. A null territory leaves the list empty.
void CArmyIconList::SetTerritory(const C_MANTerritory* territory) {
    BeginFill();
    if (!territory) return;
    const int player = PlayerIndex();
    const bool spy = territory->HasPlayerPresence();
    for (const auto& entry : territory->GetTempUnits()) {
        const std::shared_ptr<CMANArmy> army = entry.lock();
        // A dead army or one without units is no icon.
        if (!army || army->GetNumUnits() <= 0) continue;
        const bool foreign = army->GetNation() != player;
        if (foreign && !spy) continue;
        AddArmy(*army, foreign);
    }
    UpdateBoundingBox();
}

// Looks the army up again by the id in the icon's kind, so an icon that outlives its army yields
// null.
std::shared_ptr<CMANArmy> CArmyIconList::GetSelectedArmy() const {
    const CGameElementIcon* icon = GetSelectedIcon();
    return icon ? ArmyById(icon->GetKind()) : nullptr;
}

std::vector<std::string> CArmyIconList::GetToolTipLines() const {
    const std::shared_ptr<CMANArmy> army = GetSelectedArmy();
    return army ? ArmyLines(*army, true) : std::vector<std::string>{};
}

// The base class sets up a single endless row; the row length set here, before any fill, turns on
// wrapping.
CArmyIconList_LOT::CArmyIconList_LOT(Composed* parent, const char* name, float size) : CArmyIconList(parent, name, size) {
    m_perRow = kLotPerRow;
    m_height = size + 0.05f;
}

// Reads the territory's units rather than the temporary ones and takes the player's armies only,
// so no icon here is ever disabled.
void CArmyIconList_LOT::SetTerritory(const C_MANTerritory* territory) {
    BeginFill();
    if (!territory) return;
    const int player = PlayerIndex();
    for (const auto& entry : territory->GetUnits()) {
        const std::shared_ptr<CMANArmy> army = entry.lock();
        if (!army || army->GetNumUnits() <= 0 || army->GetNation() != player) continue;
        AddArmy(*army, false);
    }
    UpdateBoundingBox();
}

std::vector<std::string> CArmyIconList_LOT::GetToolTipLines() const {
    const std::shared_ptr<CMANArmy> army = GetSelectedArmy();
    return army ? ArmyLines(*army, false) : std::vector<std::string>{};
}

// ---- Buildings

CBuildingIconList::CBuildingIconList(Composed* parent, const char* name, float size)
    : CTerritoryIconList(parent, name, size, 0.05f, 0) {}

void CBuildingIconList::SetTerritory(const C_MANTerritory* territory) {
    SetBuildingCounts(territory ? BuildingCounts(*territory) : std::vector<int>{});
}

// The index into counts is the building kind, and kinds from 17 up are not shown. Any nonzero
// count gives a single icon.
void CBuildingIconList::SetBuildingCounts(const std::vector<int>& counts) {
    BeginFill();
    const int kinds = std::min(static_cast<int>(counts.size()), kShownBuildingKinds);
    for (int kind = 0; kind < kinds; ++kind)
        if (counts[static_cast<std::size_t>(kind)] != 0) Place(new CBuildingIcon(this, "Building", kind, m_itemSize, m_itemSize));
    UpdateBoundingBox();
}

// Returns the building kind, not the icon's place in the row, or -1 with nothing selected.
int CBuildingIconList::GetSelectedKind() const {
    const CGameElementIcon* icon = GetSelectedIcon();
    return icon ? icon->GetKind() : -1;
}

// The second line is the name text at the base id plus the kind: kind 4 reads text 6254.
std::vector<std::string> CBuildingIconList::GetToolTipLines() const {
    const int kind = GetSelectedKind();
    if (kind < 0) return {};
    return {Text(kBuildingTooltip), Text(kBuildingNameBase + kind)};
}

CBuildingIconList_LOT::CBuildingIconList_LOT(Composed* parent, const char* name, float size)
    : CBuildingIconList(parent, name, size) {
    m_perRow = kLotPerRow;
    m_height = size + 0.05f;
}

void CBuildingIconList_LOT::SetBuildingCounts(const std::vector<int>& counts) { CBuildingIconList::SetBuildingCounts(counts); }

// ---- Raw materials of a territory row

CEconomyRawList_LOT::CEconomyRawList_LOT(Composed* parent, const char* name, float size, const vector2<float>& position)
    : CEventAssociatedComponentList(parent, name, size) {
    m_type = UI_TYPE_ECONOMYRAWLIST;
    m_position2D = position;
    m_height = 0.4f;
}

// One icon for each raw material the territory has a positive amount of, skipping the rest without
// leaving a hole. Icons advance by 1.1 of their width, and each keeps its material number as its
// kind for the tooltip. Without a territory or its data the list stays empty.
void CEconomyRawList_LOT::Fill(const C_MANTerritory* territory) {
    const vector2<float> origin = m_position2D;
    Clear();
    m_position2D = origin;
    m_height = 0.4f;
    const TF_MANTerritory* data = territory ? territory->GetData() : nullptr;
    if (!data) return;
    float x = origin.x;
    for (int raw = 0; raw < kRawKinds; ++raw) {
        if (data->rawMaterials[raw] <= 0) continue;
        char texture[32];
        std::snprintf(texture, sizeof texture, "RawMaterial%02d", raw);
        auto* icon = new CGameElementIcon(this, texture, raw, m_itemSize, m_itemSize);
        icon->SetIconTexture(texture);
        AddItem(icon);
        icon->SetPosition2D(x, origin.y);
        icon->Update();
        x += icon->GetWidth() * 1.1f;
    }
    UpdateBoundingBox();
}

int CEconomyRawList_LOT::GetSelectedRaw() const {
    const auto* icon = dynamic_cast<const CGameElementIcon*>(m_selectedItem);
    return icon ? icon->GetKind() : -1;
}

std::vector<std::string> CEconomyRawList_LOT::GetToolTipLines() const {
    const int raw = GetSelectedRaw();
    if (raw < 0) return {};
    return {Text(kRawNameBase + raw)};
}

// ---- Global queues

CGlobalQueue::CGlobalQueue(Composed* parent, const char* name, float scale, const char* stripName)
    : CEventAssociatedComponentList(parent, name, scale), m_stripName(stripName) {}

// One queue per non-null territory, empty queues included. The pointers lead into the territories
// themselves, so they are valid only as long as those are. No faction gives no queues.
CGlobalQueue::Queues CGlobalQueue::UnitQueuesOf(const CMANFaction* faction) {
    Queues queues;
    if (faction)
        for (const C_MANTerritory* territory : faction->GetTerritories())
            if (territory) queues.push_back(&territory->GetUnitQueue());
    return queues;
}

CGlobalQueue::Queues CGlobalQueue::BuildingQueuesOf(const CMANFaction* faction) {
    Queues queues;
    if (faction)
        for (const C_MANTerritory* territory : faction->GetTerritories())
            if (territory) queues.push_back(&territory->GetBuildingQueue());
    return queues;
}

// m_strips repeats pointers that m_items also holds, so it is emptied first and never refers to
// strips the base class has cleared.
void CGlobalQueue::Clear() {
    m_strips.clear();
    CEventAssociatedComponentList::Clear();
}

void CGlobalQueue::ForgetComponent(Component* component) {
    m_strips.erase(std::remove(m_strips.begin(), m_strips.end(), component), m_strips.end());
    CEventAssociatedComponentList::ForgetComponent(component);
}

// Builds one strip per queue, laid end to end from the list's own place.
void CGlobalQueue::SetQueues(const Queues& queues) {
    const vector2<float> origin = m_position2D;
    Clear();
    m_position2D = origin;
    for (const std::deque<ConstructElem>* queue : queues) {
        // Measured before the new strip joins m_strips, so it is the summed width of the earlier
        // ones: strips 0.4 and 0.6 wide put the third at 1.0. Each strip gets its queue before the
        // next round measures it.
        const float offset = GetContentWidth();
        auto* strip = new ConstructionList(this, m_stripName.c_str(), m_itemSize);
        m_items.push_back(strip);
        m_strips.push_back(strip);
        strip->SetPosition2D(origin.x, origin.y);
        strip->SetRelativePosition(offset, 0.0f);
        strip->SetConstructionQueue(queue);
    }
    m_position2D = origin;
}

float CGlobalQueue::GetContentWidth() const {
    float width = 0.0f;
    for (const ConstructionList* strip : m_strips) width += strip->GetWidth();
    return width;
}

// The list's own selection is a strip; callers get the element selected inside that strip.
Component* CGlobalQueue::GetSelectedItem() const {
    const ConstructionList* strip = GetSelectedStrip();
    return strip ? strip->GetSelectedItem() : nullptr;
}

// Clears the selection first, so a ray that misses leaves nothing selected. The first strip hit
// wins, and the list returns itself rather than the strip, keeping the strip in m_selectedItem for
// the tooltip and removal.
Component* CGlobalQueue::GetComponentAtRay(const T_Ray& ray) {
    m_selectedItem = nullptr;
    for (ConstructionList* strip : m_strips) {
        if (strip->GetComponentAtRay(ray)) {
            m_selectedItem = strip;
            return this;
        }
    }
    return nullptr;
}

// Only answers whether a strip is hit; unlike GetComponentAtRay it leaves m_selectedItem alone.
bool CGlobalQueue::HitTest(const T_Ray& ray) {
    if (!m_acceptsMouse) return false;
    for (ConstructionList* strip : m_strips)
        if (strip->HitTest(ray)) return true;
    return false;
}

std::vector<std::string> CGlobalQueue::GetToolTipLines() const {
    const ConstructionList* strip = GetSelectedStrip();
    return strip ? strip->GetToolTipLines() : std::vector<std::string>{};
}

// Removes the element through its strip, then rebuilds all strips from the player's faction, since
// a shorter strip shifts those after it. Returns false, with nothing rebuilt, when no strip is
// selected or the strip refuses.
bool CGlobalQueue::RemoveSelectedElement() {
    ConstructionList* strip = GetSelectedStrip();
    if (!strip || !strip->RemoveSelected()) return false;
    strip->Invalidate();
    const CMANFaction* faction =
        CMANFactionManager::IsCreated() ? CMANFactionManager::GetInstancePtr()->GetPlayerFaction() : nullptr;
    SetQueues(FactionQueues(faction));
    // The rebuilt strips are new components, so the parent's depth has to be applied again.
    if (m_parent) SetDepth(m_parent->GetDepth());
    return true;
}

}  // namespace uInterface
