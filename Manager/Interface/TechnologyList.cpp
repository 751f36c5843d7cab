/*
 * Shows a research queue as a row of small pictures and keeps their turn counts current.
 * SetResearchData binds the queue and builds one item per element; after that, items and elements
 * are matched by position alone, so a queue whose elements change needs SetResearchData again.
 * UpdateTurnsLeft writes its results into the queue elements as well as the pictures.
 */
#include "Manager/Interface/TechnologyList.h"

#include <algorithm>

#include "Comun/Texto.h"
#include "Interface3D/ImageWithNumb.h"
#include "Manager/Interface/TechnologyIcon.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"

namespace uInterface {

namespace {

constexpr int kNameTextBase = 10069;
constexpr const char* kPlaceholderTexture = "RawMaterial02";
constexpr float kPlaceholderValue = 20.0f;
constexpr int kPlaceholderNumber = 5;

}  // namespace

TechnologyList::TechnologyList(Composed* parent, const char* name) : CEventAssociatedComponentList(parent, name, 1.0f) {
    m_type = UI_TYPE_TECHNOLOGYLIST;
}

void TechnologyList::SetResearchData(std::deque<TechnologyElem>* queue) {
    // BuildIcons only appends, so the old items have to go first or the row would hold both sets.
    if (!m_items.empty() || !m_children.empty()) Clear();
    m_queue = queue;
    BuildIcons();
    if (m_parent) SetDepth(m_parent->GetDepth());
    UpdatePosition3D();
}

void TechnologyList::BuildIcons() {
    PlaceRelativeToParent();
    const vector2<float> origin = Component::GetPosition2D();
    float x = origin.x;
    const float y = origin.y;
    const auto place = [&](ImageWithNumb* item) {
        item->SetPosition2D(x, y);
        item->Build();
        item->SetScale(kItemScale, kItemScale);
        item->SetPosition2D(x, y);
        AddItem(item);
        // The width is read after scaling: an item that reports 0.5 puts the next one 0.6 further
        // right.
        x += item->GetWidth() + kItemGap;
    };
    if (!m_queue) {
        for (int i = 0; i < kPlaceholderCount; ++i)
            place(new ImageWithNumb(this, kPlaceholderTexture, kPlaceholderValue, 0, kPlaceholderNumber, true));
    } else {
        for (const TechnologyElem& elem : *m_queue) {
            // The technology id travels as the item's data word, from which GetTechnologyOf reads
            // it back.
            const std::string texture = CTechnologyIcon::NameOfTechnology(elem.technology);
            place(new ImageWithNumb(this, texture.c_str(), static_cast<float>(elem.pointsLeft),
                                    static_cast<std::uint32_t>(elem.technology), elem.turns, true));
        }
    }
    if (m_parent) SetDepth(m_parent->GetDepth());
}

void TechnologyList::UpdateTurnsLeft() {
    CMANFactionManager* factions = CMANFactionManager::IsCreated() ? CMANFactionManager::GetInstancePtr() : nullptr;
    CMANFaction* faction = factions ? factions->GetPlayerFaction() : nullptr;
    if (!faction || !m_queue) return;
    // Refreshes the faction's points before they are read on the next line.
    faction->UpdateResearchPoints();
    const std::int32_t points = faction->GetResearchPointsPerTurn();
    auto elem = m_queue->begin();
    for (Component* item : m_items) {
        // Guards against a queue that has become shorter than the row since the items were built.
        if (elem == m_queue->end()) break;
        auto* image = dynamic_cast<ImageWithNumb*>(item);
        if (points <= 0) {
            // With no points the picture shows no number, and the element keeps the turns it had.
            if (image) image->SetNumber(ImageWithNumb::kNoNumber);
        } else {
            // As many turns as the research step takes to spend the points.
            elem->turns = CMANFaction::TurnsToResearch(elem->pointsLeft, points);
            if (image) image->SetNumber(elem->turns);
        }
        // Advances even when the item is no ImageWithNumb, which keeps the later pairs aligned.
        ++elem;
    }
    // Runs after the loop because the elements' turns are stored there.
    faction->SumResearchTurns();
}

int TechnologyList::GetTechnologyOf(const Component* item) const {
    // Placeholders stand for no technology.
    if (!item || !m_queue || std::find(m_items.begin(), m_items.end(), item) == m_items.end()) return -1;
    const auto* image = dynamic_cast<const ImageWithNumb*>(item);
    return image ? static_cast<int>(image->GetData()) : -1;
}

std::vector<std::string> TechnologyList::GetToolTipLines() const {
    const int technology = GetSelectedTechnology();
    // Nothing selected gives no lines at all, whereas a technology without a text gives one empty
    // line.
    if (technology < 0) return {};
    const CTexto* texts = CTexto::GetInstancePtr();
    const char* text = texts ? texts->GetText(kNameTextBase + technology) : nullptr;
    return {text ? text : ""};
}

void TechnologyList::Update() {
    if (!m_visible) return;
    CEventAssociatedComponentList::Update();
    UpdatePosition3D();
}

void TechnologyList::Render() {
    if (!m_visible) return;
    for (Component* item : m_items) item->Render();
}

}  // namespace uInterface
