// The campaign lists and cards the window files place: the least of each, enough for the window
// factories to build them, bind their handlers and for the handlers to read what was picked.
// Their content (cards, rows, icons) is filled by the campaign list code that comes later.
#pragma once

#include <map>
#include <vector>

#include "Interface3D/EventAssociatedComponentList.h"
#include "Interface3D/PulsableIcon.h"
#include "Manager/Interface/FactionLists.h"

class CMANFaction;

namespace uInterface {

// The unit cards a territory can build, always of the player's nation.
class ListaFichas : public CEventAssociatedComponentList {
public:
    ListaFichas(Composed* parent, const char* name, int nation, int unitClass, float scale);

    // Places the cards in rows; nothing to place until the cards are filled.
    virtual void LayoutCards() {}
    // Adds a card of a unit type (made a child of the list).
    void AddCard(Component* card, int unitType);
    // The card under the last pick, or null.
    Component* GetCardUnderPress() const { return GetSelectedItem(); }
    // The unit type of a card of this list; -1 for another component.
    int GetUnitType(const Component* card) const;
    int GetNation() const { return m_nation; }
    int GetUnitClass() const { return m_unitClass; }

private:
    int m_nation;
    int m_unitClass;
    std::map<const Component*, int> m_unitTypes;
};

// A territory's construction queue (or the war ministry's list of queues).
class ConstructionList : public CEventAssociatedComponentList {
public:
    ConstructionList(Composed* parent, const char* name, float scale);

    // Lays the entries out from the relative position; the entries come with the queue fill.
    virtual void LayoutItems() {}
    // The position of the picked entry in the list, -1 when none.
    int GetCurrentPosition() const;
};

// A technology of the research tree, with its connector lines to the next ones.
class FichaTecnologia : public PulsableIcon {
public:
    FichaTecnologia(Composed* parent, const char* name, float sizeX, float sizeY, int technology);

    void SetLineCount(int count) { m_lineCount = count; }
    int GetLineCount() const { return m_lineCount; }
    // The line stays its parent's; the card only remembers it.
    void AddLine(Component* line);
    const std::vector<Component*>& GetLines() const { return m_lines; }
    bool IsQueued() const { return m_queued; }
    void SetQueued(bool on) { m_queued = on; }
    int GetTechnology() const { return m_technology; }
    void SetTechnology(int technology) { m_technology = technology; }

private:
    int m_lineCount = -1;
    std::vector<Component*> m_lines;
    bool m_queued = false;
    int m_technology;
};

// The research queue shown as icons.
class TechnologyList : public CEventAssociatedComponentList {
public:
    TechnologyList(Composed* parent, const char* name);

    // The faction whose research queue the list shows (null: none).
    void SetResearchData(CMANFaction* faction) { m_faction = faction; }
    CMANFaction* GetResearchData() const { return m_faction; }
    // Makes the icons from the queue; the icons come with the science window's fill.
    virtual void RebuildIcons() {}
    void AddTechnologyIcon(Component* icon, int technology);
    // The technology of the picked icon, -1 when none.
    int GetSelectedTechnology() const;

private:
    CMANFaction* m_faction = nullptr;
    std::map<const Component*, int> m_technologies;
};

}  // namespace uInterface
