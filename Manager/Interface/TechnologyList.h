// The research queue of the science window ("Cola Investigacion"): one small technology picture
// per queued technology, in queue order, each with the turns its research still takes.
#pragma once

#include <deque>

#include "Interface3D/EventAssociatedComponentList.h"

class TechnologyElem;

namespace uInterface {

class ImageWithNumb;

class TechnologyList : public CEventAssociatedComponentList {
public:
    static constexpr int kPlaceholderCount = 9;
    static constexpr float kItemScale = 0.7f;
    static constexpr float kItemGap = 0.1f;

    TechnologyList(Composed* parent, const char* name);

    // Binds the list to a research queue (not owned; null: none) and rebuilds the items.
    void SetResearchData(std::deque<TechnologyElem>* queue);
    std::deque<TechnologyElem>* GetResearchData() const { return m_queue; }
    // Appends one item per queue element (nine placeholders without a queue).
    void BuildIcons();
    // The turns of every element from the player faction's research points, stored and shown.
    void UpdateTurnsLeft();

    // The technology of an item of the list, -1 for anything else.
    int GetTechnologyOf(const Component* item) const;
    // The technology of the item under the last pick, -1 when none.
    int GetSelectedTechnology() const { return GetTechnologyOf(m_selectedItem); }

    std::vector<std::string> GetToolTipLines() const override;
    void Update() override;
    void Render() override;

private:
    std::deque<TechnologyElem>* m_queue = nullptr;
};

}  // namespace uInterface
