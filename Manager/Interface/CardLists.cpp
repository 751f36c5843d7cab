#include "Manager/Interface/CardLists.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "Comun/FixedDataManager.h"
#include "Comun/Texto.h"
#include "Manager/Interface/ConstructionQueue.h"
#include "Manager/Interface/InterfaceManager.h"
#include "Manager/MANArmy.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANGlobeTerritories.h"
#include "Manager/MANTerritory.h"
#include "Manager/Tables/TerritoryData.h"

namespace uInterface {

namespace {

// Same bound as the unit card pool, whose slots are indexed by unit model.
constexpr int kUnitSlots = 1000;
constexpr int kPlaceholderUnitCards = 10;
constexpr int kPlaceholderBuildingCards = 18;
// The pool holds more building kinds than this; kinds from 16 up get no card in these lists.
constexpr int kListedBuildingKinds = 16;
constexpr int kPort = 9;
constexpr int kDocks = 10;
constexpr int kTurnsText = 14000;
constexpr int kCostText = 14001;
constexpr int kUpkeepText = 14002;
constexpr int kArmourText = 11101;
constexpr int kSpeedText = 11102;
constexpr std::array<int, 7> kReservedModels = {68, 167, 267, 368, 468, 567, 667};

const char* Text(int id) { return CTexto::GetInstancePtr()->GetText(id); }

MANInterfaceManager* Windows() { return MANInterfaceManager::IsCreated() ? MANInterfaceManager::GetInstancePtr() : nullptr; }

// The pool skips just 7, 8 and 9, so a card of type 11 or 39 can exist there without a list
// showing it.
bool IsNeverListedType(int type) { return type == 7 || type == 8 || type == 9 || type == 11 || type == 39; }

C_MANTerritory* SelectedTerritory() {
    return CMANGlobeTerritories::IsCreated() ? CMANGlobeTerritories::GetInstancePtr()->GetSelectedTerritoryPtr() : nullptr;
}

// Slots are indexed by building kind and an empty slot means not built. A negative kind turns into
// a huge index in the cast and so also answers false.
bool HasBuilding(const C_MANTerritory& territory, int kind) {
    const auto& slots = territory.GetBuildings();
    return static_cast<std::size_t>(kind) < slots.size() && slots[static_cast<std::size_t>(kind)] != nullptr;
}

}  // namespace

// ---- Common part

CCardList::CCardList(Composed* parent, const char* name, float scale, std::int32_t type)
    : CEventAssociatedComponentList(parent, name, scale), m_cardScale(scale) {
    m_type = type;
}

CCardList::~CCardList() {
    // The borrowed cards belong to the window manager: they leave before the children are deleted.
    for (FichaUnidad* card : std::vector<FichaUnidad*>(m_borrowed)) {
        card->SetParent(nullptr);
        card->SetVisible(false);
    }
    m_borrowed.clear();
    // Emptied by hand so that nothing here still points at a card while the base destructor runs.
    m_items.clear();
    m_selectedItem = nullptr;
}

void CCardList::Clear() {
    for (FichaUnidad* card : std::vector<FichaUnidad*>(m_borrowed)) {
        // The card goes back to a shared pool; without this it would still look pressed in the
        // next list that borrows it.
        card->SetCardPressed(false);
        card->SetParent(nullptr);
        card->SetVisible(false);
    }
    m_borrowed.clear();
    m_placeholders = false;
    CEventAssociatedComponentList::Clear();
}

void CCardList::ForgetComponent(Component* component) {
    m_borrowed.erase(std::remove(m_borrowed.begin(), m_borrowed.end(), component), m_borrowed.end());
    CEventAssociatedComponentList::ForgetComponent(component);
}

// The icon must exist before this call, since UpdateSize does nothing without one. Scale comes
// before position and size because Advance then reads the width to place the next card.
void CCardList::Borrow(FichaUnidad* card, float x, float y) {
    card->SetParent(this);
    m_borrowed.push_back(card);
    m_items.push_back(card);
    card->SetVisible(true);
    card->SetCardScale(m_cardScale);
    card->SetDepth(GetDepth() + 0.5f);
    card->SetPosition2D(x, y);
    card->UpdateSize();
    card->UpdatePosition3D();
}

// laidOut counts the card just placed, so it starts at 1. With nine per row, cards 1 to 8 move x
// to the right, and card 9 sends x back to originX and y down by one card height plus the gap.
// FitRows keeps the row count at 1 or more, so the remainder never divides by zero.
void CCardList::Advance(const FichaUnidad& card, int laidOut, float originX, float& x, float& y) const {
    x += card.GetWidth() + kSpacing;
    if (laidOut % m_cardsPerRow == 0) {
        x = originX;
        y -= card.GetHeight() + kSpacing;
    }
}

void CCardList::Own(FichaUnidad* card, float x, float y) {
    m_items.push_back(card);
    card->SetCardScale(m_cardScale);
    card->SetPosition2D(x, y);
    card->UpdateSize();
}

// The getters are virtual: a building card answers from the building table, a unit card from the
// unit table.
void CCardList::AppendCosts(std::vector<std::string>& lines, const FichaUnidad& card) {
    lines.push_back(std::string(Text(kTurnsText)) + std::to_string(card.GetTurns()));
    lines.push_back(std::string(Text(kCostText)) + std::to_string(card.GetCost()));
    lines.push_back(std::string(Text(kUpkeepText)) + std::to_string(card.GetMaintenance()));
}

// The element id is read as a unit model or a building kind depending on the flag. The territory
// passed on is null when none is selected.
void CCardList::AppendMissing(std::vector<std::string>& lines, const FichaUnidad& card, bool unit) {
    AppendRequirementLines(lines, CollectMissingRequirements(unit, card.GetElementId(), SelectedTerritory()), false);
}

// ---- Unit cards

ListaFichas::ListaFichas(Composed* parent, const char* name, int nation, int armyKind, float scale)
    : CCardList(parent, name, scale, UI_TYPE_LISTAFICHAS), m_nation(nation), m_armyKind(armyKind),
      m_currentKind(armyKind), m_baseScale(scale) {
    // Sets the row length for the starting scale; a count of zero skips the shrinking.
    FitRows(0);
}

// Negative, infinite or NaN sizes become 0, which means no bound. Cards already shown keep their
// size and place until the next Fill.
void ListaFichas::SetArea(float width, float height) {
    m_areaWidth = std::isfinite(width) && width > 0.0f ? width : 0.0f;
    m_areaHeight = std::isfinite(height) && height > 0.0f ? height : 0.0f;
    FitRows(0);
}

// Starts from m_baseScale, not the current scale, so a list shrunk for a long group grows back for
// a short one. Example without a width, with height 4 and 20 cards: scale 1 gives 9 per row, 3
// rows and a height of 5.616, too tall; at 0.85 there are 10 per row, 2 rows and a height of
// 3.148, which fits.
void ListaFichas::FitRows(int count) {
    // Without a width, a row as wide as nine cards of scale 1: the row of the building cards.
    constexpr float kRowWidth = kCardsPerRow * (FichaUnidad::kIconFactor + kSpacing) - kSpacing;
    constexpr float kSmallest = 0.2f;
    constexpr float kScaleStep = 0.05f;
    const float width = m_areaWidth > 0.0f ? m_areaWidth : kRowWidth;
    const auto perRow = [width](float scale) {
        const float step = FichaUnidad::kIconFactor * scale + kSpacing;
        // Written as a negation so that NaN also ends here, before the conversion to int.
        if (!(step > 0.0f) || !std::isfinite(step)) return 1;
        // The last card needs no gap after it, hence the spacing added to the width. The small
        // addition stops rounding from turning an exact 9 into 8.
        return std::clamp(static_cast<int>((width + kSpacing) / step + 1e-4f), 1, kUnitSlots);
    };
    float scale = m_baseScale;
    while (m_areaHeight > 0.0f && count > 0 && scale > kSmallest) {
        const int rows = (count + perRow(scale) - 1) / perRow(scale);
        const float height = static_cast<float>(rows) * (FichaUnidad::kIconFactor * scale + kSpacing) - kSpacing;
        if (height <= m_areaHeight + 1e-4f) break;
        scale -= kScaleStep;
    }
    // The last step may go below the minimum, and so may the base scale. At the minimum the rows
    // can still be taller than the area.
    m_cardScale = std::max(scale, kSmallest);
    m_cardsPerRow = perRow(m_cardScale);
}

// Tests go from record to type, reserved model, group and nation; a type that belongs to no army
// group is refused. Ships and rockets skip the nation test.
bool ListaFichas::Shows(int unitModel) const {
    if (unitModel < 0 || unitModel >= kUnitSlots || !CFixedDataManager::IsCreated()) return false;
    const TF_RTSUnit* record = CFixedDataManager::GetInstancePtr()->GetUnitData(unitModel);
    if (!record || IsNeverListedType(record->idtipo)) return false;
    if (std::find(kReservedModels.begin(), kReservedModels.end(), unitModel) != kReservedModels.end()) return false;
    int group = -1;
    if (!GetArmyTypeOfUnitType(record->idtipo, group)) return false;
    const bool everyNation = group == UNIT_GROUP_SHIPS || group == UNIT_GROUP_ROCKETS;
    // Always the player's nation, whatever the window file said.
    const int nation = CMANFactionManager::IsCreated() ? CMANFactionManager::GetInstancePtr()->GetPlayerFactionIndex() : m_nation;
    if (!everyNation && record->idnacion != nation) return false;
    return group == m_armyKind;
}

void ListaFichas::Fill() {
    const vector2<float> origin = m_position2D;
    Clear();
    m_position2D = origin;
    float x = origin.x;
    float y = origin.y;
    int laidOut = 0;
    // Rows as the building cards': a long group (every nation's ships) stays on its page.
    if (m_armyKind == -1) {
        for (int i = 0; i < kPlaceholderUnitCards; ++i) {
            auto* card = new FichaUnidad(this, "unidad", -1, {x, y}, m_cardScale);
            card->BuildDefaultIcon();
            Own(card, x, y);
            Advance(*card, ++laidOut, origin.x, x, y);
        }
        m_placeholders = true;
    } else if (MANInterfaceManager* windows = Windows()) {
        std::vector<FichaUnidad*> shown;
        // Cards are collected first because the scale depends on how many there are. A model whose
        // pool slot is empty is left out and leaves no gap.
        for (int model = 0; model < kUnitSlots; ++model)
            if (FichaUnidad* card = Shows(model) ? windows->GetUnitCard(model) : nullptr) shown.push_back(card);
        FitRows(static_cast<int>(shown.size()));
        for (FichaUnidad* card : shown) {
            if (!card->GetIcon()) card->BuildIcon();
            Borrow(card, x, y);
            Advance(*card, ++laidOut, origin.x, x, y);
        }
    }
    UpdateBoundingBox();
}

// Call it after Fill: borrowing leaves the enabled state alone, so a card shows whatever its last
// list set until this runs.
void ListaFichas::EnableCards(const std::vector<int>& unitModels) {
    for (Component* item : m_items) {
        auto* card = dynamic_cast<FichaUnidad*>(item);
        if (!card) continue;
        card->SetCardEnabled(std::find(unitModels.begin(), unitModels.end(), card->GetElementId()) != unitModels.end());
    }
}

int ListaFichas::GetUnitType(const Component* card) const {
    // Compares addresses before the cast, so a pointer that is not in the list is never
    // dereferenced.
    if (std::find(m_items.begin(), m_items.end(), card) == m_items.end()) return -1;
    const auto* unitCard = dynamic_cast<const FichaUnidad*>(card);
    return unitCard ? unitCard->GetElementId() : -1;
}

std::vector<std::string> ListaFichas::GetToolTipLines() const {
    std::vector<std::string> lines;
    const FichaUnidad* card = GetCardUnderPress();
    // A stand-in card stands for no unit.
    if (!card || card->GetElementId() < 0) return lines;
    // Unit names start at text 1000: model 12 reads text 1012.
    lines.emplace_back(Text(1000 + card->GetElementId()));
    AppendCosts(lines, *card);
    lines.push_back(std::string(Text(kArmourText)) + ": " + std::to_string(card->GetArmour()));
    lines.push_back(std::string(Text(kSpeedText)) + ": " + std::to_string(card->GetSpeed()));
    AppendMissing(lines, *card, true);
    return lines;
}

// ---- Building cards

ListaFichasEdificios::ListaFichasEdificios(Composed* parent, const char* name, int mode, float scale)
    : CCardList(parent, name, scale, UI_TYPE_LISTAFICHASEDIFICIOS), m_mode(mode) {}

void ListaFichasEdificios::Fill() {
    const vector2<float> origin = m_position2D;
    Clear();
    m_position2D = origin;
    float x = origin.x;
    float y = origin.y;
    if (m_mode == -1) {
        for (int i = 0; i < kPlaceholderBuildingCards; ++i) {
            auto* card = new FichaEdificio(this, "edificio", -1, {x, y}, m_cardScale);
            card->BuildDefaultIcon();
            Own(card, x, y);
            Advance(*card, i + 1, origin.x, x, y);
        }
        m_placeholders = true;
    } else if (MANInterfaceManager* windows = Windows()) {
        for (int kind = 0; kind < kListedBuildingKinds; ++kind) {
            FichaEdificio* card = windows->GetBuildingCard(kind);
            if (!card) continue;
            if (!card->GetIcon()) card->BuildIcon();
            Borrow(card, x, y);
            x += card->GetWidth() + kSpacing;
        }
    }
    UpdateBoundingBox();
}

void ListaFichasEdificios::ShowForTerritory(const C_MANTerritory* territory) {
    if (!territory) return;
    m_mode = 0;
    const vector2<float> origin = m_position2D;
    Clear();
    m_position2D = origin;
    MANInterfaceManager* windows = Windows();
    if (!windows) return;
    float x = origin.x;
    float y = origin.y;
    int shown = 0;
    const TF_MANTerritory* data = territory->GetData();
    for (int kind = 0; kind < kListedBuildingKinds; ++kind) {
        // Built and queued kinds are dropped, not greyed out, so a building cannot be ordered
        // twice from here.
        if (HasBuilding(*territory, kind) || territory->IsBuildingKindQueued(kind)) continue;
        // Port and docks need a sea neighbour; without territory data they are left out as well.
        if ((kind == kPort || kind == kDocks) && (!data || data->seaNeighbours.empty())) continue;
        FichaEdificio* card = windows->GetBuildingCard(kind);
        if (!card) continue;
        if (!card->GetIcon()) card->BuildIcon();
        Borrow(card, x, y);
        card->SetCardEnabled(territory->CanBuildBuilding(kind, true));
        // Counts placed cards, not kinds, so skipped kinds leave no holes. An inland territory
        // with two other listed buildings standing and none queued shows 16 - 2 - 2 = 12 cards: a
        // row of nine and one of three.
        Advance(*card, ++shown, origin.x, x, y);
    }
    UpdateBoundingBox();
    UpdatePosition3D();
}

float ListaFichasEdificios::GetListWidth() const {
    // The width is measured on the first card, so an empty list has none.
    if (m_items.empty()) return 0.0f;
    return m_items.front()->GetWidth() * static_cast<float>(kCardsPerRow) + 1.0f;
}

std::vector<std::string> ListaFichasEdificios::GetToolTipLines() const {
    std::vector<std::string> lines;
    const FichaUnidad* card = GetCardUnderPress();
    if (!card || card->GetElementId() < 0) return lines;
    // Building names start at text 6250: kind 9 reads text 6259.
    lines.emplace_back(Text(6250 + card->GetElementId()));
    AppendCosts(lines, *card);
    AppendMissing(lines, *card, false);
    return lines;
}

}  // namespace uInterface
