/*
 * Draws a construction queue as a strip of numbered icons and explains in tool-tips what an
 * element waits for. Binding a queue calls Rebuild, which deletes the old icons, makes one per
 * element and lays them out in one row or in rows of fixed length. Picking stores the icon and its
 * index, and the tool-tip, the selected index and the deletion work from that stored pick until
 * the next Clear. The free functions at the top compare a unit or building record with the
 * player's faction and a territory, and turn the gaps into text lines.
 */
#include "Manager/Interface/ConstructionQueue.h"

#include <algorithm>
#include <sstream>

#include "Comun/Geometry.h"
#include "Comun/Texto.h"
#include "Config/Config.h"
#include "Interface3D/ScrollBar3D.h"
#include "Interface3D/UICamera.h"
#include "Manager/MANBuildingManager.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANGlobeTerritories.h"
#include "Manager/MANTerritory.h"
#include "Manager/MANUnitDataManager.h"
#include "Manager/Tables/BuildingFixedData.h"
#include "Manager/Tables/UnitFixedData.h"

namespace uInterface {

namespace {

constexpr int kPlaceholderIcons = 15;
constexpr int kPlaceholderTurns = 5;
constexpr float kPlaceholderValue = 20.0f;
// The name constants are bases to which an index is added: building kind 3 has its name at text
// 6250 + 3 = 6253.
constexpr int kUnitNameBase = 1000;
constexpr int kBuildingNameBase = 6250;
constexpr int kRawNameBase = 10180;
constexpr int kTechnologyNameBase = 10069;
constexpr int kTurnsText = 14009;
constexpr int kMissingHeader = 14008;
constexpr int kRawHeading = 14004;
constexpr int kBuildingHeading = 14005;
constexpr int kTechnologyHeading = 14006;
constexpr int kCreditsText = 10133;
// These counts bound the loops over the requirement arrays of the records, so they must not exceed
// the sizes of those arrays.
constexpr int kRawKinds = 15;
constexpr int kBuildingKinds = 30;
constexpr int kTechnologies = 41;

const char* Text(int id) { return CTexto::GetInstancePtr()->GetText(id); }

CMANFaction* PlayerFaction() {
    return CMANFactionManager::IsCreated() ? CMANFactionManager::GetInstancePtr()->GetPlayerFaction() : nullptr;
}

C_MANTerritory* TerritoryOf(int id) {
    return CMANGlobeTerritories::IsCreated() ? CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(id) : nullptr;
}

bool UsesRawMaterials() { return C_Config::GetInstancePtr()->USE_OF_RAW; }

// The slot vector is indexed by building kind and a null slot means not built. A null territory or
// a kind outside the vector counts as not having the building.
bool HasBuilding(const C_MANTerritory* territory, int kind) {
    if (!territory) return false;
    const auto& slots = territory->GetBuildings();
    return kind >= 0 && static_cast<std::size_t>(kind) < slots.size() && slots[static_cast<std::size_t>(kind)] != nullptr;
}

std::string Requirement(int textId) { return std::string(kRequirementColour) + "  - " + Text(textId); }

}  // namespace

// Without a player faction or a record for the kind the result is empty, which a caller can't tell
// from "nothing is missing". With a null territory, each building the record requires is reported
// as missing.
MissingRequirements CollectMissingRequirements(bool unit, int kind, const C_MANTerritory* territory) {
    MissingRequirements missing;
    const CMANFaction* faction = PlayerFaction();
    if (!faction) return missing;
    const T_MANRequirementFlags* flags = nullptr;
    // Starts all false, so a unit's raw materials stay out of the result when the campaign doesn't
    // use them. The building branch fills the array without asking that setting.
    bool raw[kRawKinds] = {};
    if (unit) {
        const TF_MANUnit* record =
            CMANUnitDataManager::IsCreated() ? CMANUnitDataManager::GetInstancePtr()->GetUnitData(kind) : nullptr;
        if (!record) return missing;
        flags = &record->requirements;
        if (UsesRawMaterials())
            for (int i = 0; i < kRawKinds; ++i) raw[i] = record->rawMaterials[static_cast<std::size_t>(i)];
    } else {
        const TF_MANBuilding* record =
            CMANBuildingManager::IsCreated() ? CMANBuildingManager::GetInstancePtr()->GetBuildingFixedData(kind) : nullptr;
        if (!record) return missing;
        flags = &record->requirements;
        for (int i = 0; i < kRawKinds; ++i) raw[i] = record->rawMaterials[static_cast<std::size_t>(i)] != 0;
    }
    for (int i = 0; i < kRawKinds; ++i)
        if (raw[i] && !faction->HasRawMaterial(i)) missing.rawMaterials.push_back(Requirement(kRawNameBase + i));
    for (int i = 0; i < kBuildingKinds; ++i)
        if (flags->buildings[static_cast<std::size_t>(i)] && !HasBuilding(territory, i))
            missing.buildings.push_back(Requirement(kBuildingNameBase + i));
    for (int j = 0; j < kTechnologies; ++j)
        if (flags->technologies[static_cast<std::size_t>(j)] && !faction->HasTechnology(j))
            missing.technologies.push_back(Requirement(kTechnologyNameBase + j));
    return missing;
}

// Adds nothing, not even the header, when no requirement is missing and the credits are not the
// obstacle. With one missing building and a wait for credits it adds four lines: header, building
// heading, the building, credits.
void AppendRequirementLines(std::vector<std::string>& lines, const MissingRequirements& missing, bool waitsForCredits) {
    if (missing.Empty() && !waitsForCredits) return;
    const std::string colour = kRequirementColour;
    lines.push_back(colour + Text(kMissingHeader));
    const auto group = [&](const std::vector<std::string>& entries, int heading) {
        if (entries.empty()) return;
        lines.push_back(colour + "  " + Text(heading));
        lines.insert(lines.end(), entries.begin(), entries.end());
    };
    group(missing.rawMaterials, kRawHeading);
    group(missing.buildings, kBuildingHeading);
    group(missing.technologies, kTechnologyHeading);
    if (waitsForCredits) lines.push_back(colour + "  " + Text(kCreditsText));
}

// ---- The strip

CConstructionStrip::CConstructionStrip(Composed* parent, const char* name, float scale, float gap, int perRow)
    : Composed(parent), m_scale(scale), m_gap(gap), m_perRow(perRow) {
    // No icons are made here. A Rebuild called from this constructor would run the base
    // AddPlaceholders, because the derived part of the object does not exist yet.
    SetName(name);
    m_type = UI_TYPE_CONSTRUCTIONLIST;
    m_width = 1.0f;
    m_height = 1.0f;
}

// The icons are children: the container's destructor deletes them.
CConstructionStrip::~CConstructionStrip() {
    m_icons.clear();
    m_selected = nullptr;
}

// The pointer is kept, not the elements, so the queue must outlive the binding or be replaced here
// first. The icons hold the costs and turns read at this moment, and a later change of the queue
// shows only after another Rebuild.
void CConstructionStrip::SetConstructionQueue(const std::deque<ConstructElem>* queue) {
    Clear();
    m_queue = queue;
    Rebuild();
}

void CConstructionStrip::SetIconScale(float scale) {
    m_scale = scale;
    Clear();
    Rebuild();
}

// The icon pointers and the pick are dropped before DeleteChildren, so the strip never holds a
// pointer to a deleted icon. The bound queue and the position stay, which lets Rebuild start from
// here.
void CConstructionStrip::Clear() {
    m_icons.clear();
    m_selected = nullptr;
    m_hovered = -1;
    DeleteChildren();
}

// The result chooses between unit and building names in the tool-tip, so renaming one of these
// components in its window file also changes the names it shows.
bool CConstructionStrip::IsUnitStrip() const {
    return m_name == "UC_milistaun" || m_name == "TD_milistaun" || m_name == "LOT_UC_milistauni";
}

void CConstructionStrip::Rebuild() {
    // Every rebuild starts from an empty row: a second call never doubles the icons.
    Clear();
    // The anchor is the position last set from outside or reached by Translate, and the relative
    // offset is added anew at each rebuild. Starting from m_position2D instead would add the
    // offset again every time.
    const vector2<float> origin{m_anchor.x + m_relative.x, m_anchor.y + m_relative.y};
    m_position2D = origin;
    if (m_perRow > 0) m_height = m_scale + 0.05f;
    if (!m_queue) {
        AddPlaceholders();
    } else {
        for (const ConstructElem& element : *m_queue) {
            std::ostringstream texture;
            texture << element.m_name;
            // An element that can't progress takes the texture with the "_d" suffix, so the look
            // of an icon is settled at the rebuild and not when credits or buildings change later.
            if (!CanElementProgress(element)) texture << "_d";
            const std::string name = texture.str();
            m_icons.push_back(new ImageWithNumb(this, name.c_str(), element.m_cost,
                                                static_cast<std::uint32_t>(element.m_kind), element.m_turns, false));
        }
    }
    float x = 0.0f;
    float y = 0.0f;
    int count = 0;
    for (ImageWithNumb* icon : m_icons) {
        // New icons lie on the strip's plane, as the container's depth gives its children.
        icon->SetDepth(m_depth + 0.5f);
        icon->SetPosition2D(origin.x + x, origin.y + y);
        icon->Build();
        icon->SetScale(m_scale, m_scale);
        icon->SetPosition2D(origin.x + x, origin.y + y);
        // The quad follows its position now, so the first pick already finds it.
        icon->Update();
        icon->UpdateBoundingBox();
        // The step uses the width the icon has after scaling, which is why the layout runs after
        // Build and SetScale and not while the icons are created.
        x += icon->GetBoxWidth() + m_gap;
        ++count;
        // After the last icon of a row the next one starts at the left, one row lower. With eight
        // to a row and a scale of 0.3, the ninth icon lies at x 0 and y -0.35.
        if (m_perRow > 0 && count % m_perRow == 0) {
            x = 0.0f;
            y -= m_scale + 0.05f;
        }
        // The first icon of a row makes the strip one row higher. With eight to a row and a scale
        // of 0.3, icon 1 gives 0.35 * (0 + 1) = 0.35 and icon 9 gives 0.35 * (1 + 1) = 0.70. A
        // full row of eight therefore doesn't reserve an empty second one.
        if (m_perRow > 0 && count % m_perRow == 1)
            m_height = (m_scale + 0.05f) * static_cast<float>(count / m_perRow + 1);
    }
    // A row in a scroll bar tells it its length: the bar shows only for a row wider than its view.
    if (auto* bar = dynamic_cast<ScrollBar3D*>(m_parent); bar && m_perRow <= 0)
        bar->SetContentLength(m_icons.empty() ? 0.0f : x - m_gap);
    UpdateBoundingBox();
}

// Searches for the picked icon in the row as it stands, so the index stays right when an icon
// before it has been removed.
int CConstructionStrip::GetSelectedIndex() const {
    if (!m_selected) return -1;
    const auto it = std::find(m_icons.begin(), m_icons.end(), m_selected);
    return it == m_icons.end() ? -1 : static_cast<int>(it - m_icons.begin());
}

// The element's own turns are included: with 3, 2 and 4 turns in the queue, position 1 gives 5 and
// position 2 gives 9.
int CConstructionStrip::TurnsUntil(int position) const {
    if (!m_queue || position < 0 || position >= static_cast<int>(m_queue->size())) return 0;
    int turns = 0;
    for (int i = 0; i <= position; ++i) turns += (*m_queue)[static_cast<std::size_t>(i)].m_turns;
    return turns;
}

bool CConstructionStrip::IsFrontWaitingForCredits() const {
    if (!m_queue || m_queue->empty()) return false;
    const ConstructElem& front = m_queue->front();
    const C_MANTerritory* territory = TerritoryOf(front.m_territoryId);
    const CMANFaction* faction = PlayerFaction();
    if (!territory || !faction) return false;
    // The territory names the kind it has already paid for. A front of that kind no longer needs
    // its cost, so it doesn't wait even when the credits are below it.
    const int inProgress = front.m_isUnit ? territory->GetPaidUnitType() : territory->GetPaidBuildingKind();
    return front.m_kind != inProgress && front.m_cost > faction->GetCredits();
}

// A front that waits for credits holds up the whole queue, so no element counts as able to
// progress, whatever the territory would allow. Without the territory the answer is also false.
bool CConstructionStrip::CanElementProgress(const ConstructElem& element) const {
    const C_MANTerritory* territory = TerritoryOf(element.m_territoryId);
    if (IsFrontWaitingForCredits()) return false;
    if (!territory) return false;
    return element.m_isUnit ? territory->CanBuildUnitType(element.m_kind) : territory->CanBuildBuilding(element.m_kind, false);
}

std::vector<std::string> CConstructionStrip::TurnToolTip(bool withRequirements) const {
    std::vector<std::string> lines;
    if (m_hovered < 0 || !m_queue || m_hovered >= static_cast<int>(m_queue->size())) return lines;
    const ConstructElem& element = (*m_queue)[static_cast<std::size_t>(m_hovered)];
    lines.emplace_back(Text((IsUnitStrip() ? kUnitNameBase : kBuildingNameBase) + element.m_kind));
    // The turns are shown when the element can progress, or when the strip doesn't give
    // requirements at all. Otherwise the missing requirements take the place of the turns.
    if (!withRequirements || CanElementProgress(element)) {
        lines.push_back(std::string(Text(kTurnsText)) + std::to_string(TurnsUntil(m_hovered)));
        return lines;
    }
    const MissingRequirements missing =
        CollectMissingRequirements(element.m_isUnit, element.m_kind, TerritoryOf(element.m_territoryId));
    AppendRequirementLines(lines, missing, IsFrontWaitingForCredits());
    return lines;
}

// ---- Component operations

void CConstructionStrip::UpdateBoundingBox() {
    // The bounds are those of the front icon alone, and an empty strip keeps its last ones.
    // HitTest and the picking go through the icons themselves for this reason.
    if (m_icons.empty()) return;
    m_icons.front()->UpdateBoundingBox();
    m_bounds = m_icons.front()->GetBoundingBox();
}

float CConstructionStrip::GetWidth() const {
    float width = 0.0f;
    for (const ImageWithNumb* icon : m_icons) width += icon->GetBoxWidth() + m_gap;
    return width;
}

vector2<float> CConstructionStrip::GetPosition2D() const {
    if (m_icons.empty()) return m_position2D;
    m_icons.front()->UpdatePosition2D();
    return m_icons.front()->GetPosition2D();
}

void CConstructionStrip::SetPosition2D(float x, float y) {
    // The screen position only: the icons are placed by the next rebuild.
    m_anchor = {x, y};
    m_position2D = {x, y};
}

void CConstructionStrip::SetDepth(float depth) {
    // An empty strip keeps the depth too: the icons of its next rebuild are drawn there.
    if (m_icons.empty()) {
        // Rebuild places icons at m_depth + 0.5, so the half is taken off here: a depth of 2.0 is
        // stored as 1.5 and the icons end up at 2.0.
        m_depth = depth - 0.5f;
        return;
    }
    Composed::SetDepth(depth);
}

void CConstructionStrip::Translate(const vector3<float>& delta) {
    for (ImageWithNumb* icon : m_icons) icon->Translate(delta);
    m_position3D += delta;
    Component::UpdatePosition2D();
    if (!m_icons.empty()) {
        m_icons.front()->UpdatePosition2D();
        m_position2D = m_icons.front()->GetPosition2D();
    }
    // Takes the relative offset out of the new position, so that the next Rebuild, which adds it
    // again, puts the icons where the move left them.
    m_anchor = {m_position2D.x - m_relative.x, m_position2D.y - m_relative.y};
    UpdateBoundingBox();
}

bool CConstructionStrip::HitTest(const T_Ray& ray) {
    if (!m_acceptsMouse) return false;
    for (ImageWithNumb* icon : m_icons)
        if (RayBoxIntersection(icon->GetBoundingBox(), ray)) return true;
    return false;
}

// Both the icon and the index are cleared when no ray can be made for the mouse position, so a
// click there can't act on an earlier pick.
Component* CConstructionStrip::GetComponentAt(const InterfaceInputEvent& event) {
    T_Ray ray;
    if (!PickRay(event.mouseX, event.mouseY, &ray)) {
        m_selected = nullptr;
        m_hovered = -1;
        return nullptr;
    }
    return GetComponentAtRay(ray);
}

// Returns the strip and not the icon that was hit. Callers read the icon from the stored pick, and
// the first icon in queue order wins when two are hit.
Component* CConstructionStrip::GetComponentAtRay(const T_Ray& ray) {
    m_hovered = -1;
    m_selected = nullptr;
    for (std::size_t i = 0; i < m_icons.size(); ++i) {
        if (m_icons[i]->HitTest(ray)) {
            m_selected = m_icons[i];
            m_hovered = static_cast<int>(i);
            return this;
        }
    }
    return nullptr;
}

// Takes an icon out of the row when it goes away, and the pick with it if it was the picked one.
// The base class still has to be told, whether or not the component was an icon.
void CConstructionStrip::ForgetComponent(Component* component) {
    const auto it = std::find(m_icons.begin(), m_icons.end(), component);
    if (it != m_icons.end()) {
        m_icons.erase(it);
        if (m_selected == component) {
            m_selected = nullptr;
            m_hovered = -1;
        }
    }
    Composed::ForgetComponent(component);
}

// ---- The territory windows' strip

ConstructionList::ConstructionList(Composed* parent, const char* name, float scale)
    : CConstructionStrip(parent, name, scale, 0.1f, 0) {}

void ConstructionList::AddPlaceholders() {
    for (int i = 0; i < kPlaceholderIcons; ++i)
        m_icons.push_back(new ImageWithNumb(this, "RawMaterial02", kPlaceholderValue, 0, kPlaceholderTurns, false));
}

bool ConstructionList::RemoveSelected() {
    const int position = GetSelectedIndex();
    if (!m_queue || position < 0 || position >= static_cast<int>(m_queue->size())) return false;
    // A copy, because the order below changes the queue and a reference into it could be left
    // dangling.
    const ConstructElem element = (*m_queue)[static_cast<std::size_t>(position)];
    if (!CMANFactionManager::IsCreated()) return false;
    if (!CMANFactionManager::GetInstancePtr()->OrderDeleteConstruction(element.m_territoryId, position, element.m_isUnit))
        return false;
    // The pick does not survive this, so a second call without a new pick returns false instead of
    // deleting the next element.
    Rebuild();
    return true;
}

// ---- The territory-list variants

ConstructionUnitList_LOT::ConstructionUnitList_LOT(Composed* parent, const char* name, float size)
    : CConstructionStrip(parent, name, size, 0.05f, 8) {
    // Gives the strip the height of one row before its first rebuild, in place of the base
    // constructor's 1.0.
    m_height = size + 0.05f;
}

ConstructionList_LOT::ConstructionList_LOT(Composed* parent, const char* name, float size)
    : CConstructionStrip(parent, name, size, 0.05f, 8) {
    m_height = size + 0.05f;
}

}  // namespace uInterface
