// The card lists of the construction windows: the unit cards of one army group the player's
// nation can build, and the building cards. They borrow the window manager's cards (reparented,
// scaled and placed here) and give them back, detached, when they are cleared or destroyed; only
// the stand-in cards of a list without a kind are its own.
#pragma once

#include <vector>

#include "Interface3D/EventAssociatedComponentList.h"
#include "Manager/Interface/Cards.h"

class C_MANTerritory;

namespace uInterface {

// What both lists share: the borrowing, the picking and the card under the pointer.
class CCardList : public CEventAssociatedComponentList {
public:
    CCardList(Composed* parent, const char* name, float scale, std::int32_t type);
    ~CCardList() override;

    // Rebuilds the list from the cards.
    virtual void Fill() = 0;
    // Gives back the borrowed cards and deletes the stand-ins.
    void Clear() override;
    FichaUnidad* GetCardUnderPress() const { return dynamic_cast<FichaUnidad*>(m_selectedItem); }
    bool HasPlaceholders() const { return m_placeholders; }
    float GetCardScale() const { return m_cardScale; }
    static constexpr float kSpacing = 0.258f;
    // The building cards are laid out in rows of this many, the next row below; the unit cards
    // in rows as wide as those at the card scale 1 (more of them when they are smaller).
    static constexpr int kCardsPerRow = 9;
    int GetCardsPerRow() const { return m_cardsPerRow; }

    void ForgetComponent(Component* component) override;

protected:
    // Borrows a card: made a child, scaled, placed at the point and measured.
    void Borrow(FichaUnidad* card, float x, float y);
    // The place after the card just laid out: to its right, or the start of the next row
    // below once a row holds its cards.
    void Advance(const FichaUnidad& card, int laidOut, float originX, float& x, float& y) const;
    void Own(FichaUnidad* card, float x, float y);
    // The missing requirements of the card's unit or building, as tool-tip lines.
    static void AppendMissing(std::vector<std::string>& lines, const FichaUnidad& card, bool unit);
    // The cost lines: turns, cost, upkeep.
    static void AppendCosts(std::vector<std::string>& lines, const FichaUnidad& card);

    float m_cardScale = 1.0f;
    int m_cardsPerRow = kCardsPerRow;
    bool m_placeholders = false;
    std::vector<FichaUnidad*> m_borrowed;
};

class ListaFichas : public CCardList {
public:
    ListaFichas(Composed* parent, const char* name, int nation, int armyKind, float scale);

    void SetListTypeCode() override { m_type = UI_TYPE_LISTAFICHAS; }
    void Fill() override;
    // Enabled: the cards whose unit model is in the list; every other card is disabled.
    void EnableCards(const std::vector<int>& unitModels);
    int GetNation() const { return m_nation; }
    int GetArmyKind() const { return m_armyKind; }
    int GetUnitClass() const { return m_armyKind; }
    int GetCurrentKind() const { return m_currentKind; }
    void SetCurrentKind(int kind) { m_currentKind = kind; }
    // The room the cards have (0: no bound); a group with more cards than fit at the list's
    // scale is shown smaller, every card still on its page.
    void SetArea(float width, float height);
    // The unit model of a card of this list; -1 for anything else.
    int GetUnitType(const Component* card) const;
    // Whether the list would show the unit model (its nation, its group, never the crews,
    // generals, heroes and the reserved models).
    bool Shows(int unitModel) const;
    std::vector<std::string> GetToolTipLines() const override;

private:
    // The scale and the cards per row for that many cards.
    void FitRows(int count);

    int m_nation = -1;
    int m_armyKind = 0;
    int m_currentKind = 0;
    float m_baseScale = 1.0f;
    float m_areaWidth = 0.0f;
    float m_areaHeight = 0.0f;
};

class ListaFichasEdificios : public CCardList {
public:
    ListaFichasEdificios(Composed* parent, const char* name, int mode, float scale);

    void SetListTypeCode() override { m_type = UI_TYPE_LISTAFICHASEDIFICIOS; }
    void Fill() override;
    // The kinds 0..15 the territory may still order, nine to a row; enabled where it can build
    // them now. Nothing for a null territory.
    void ShowForTerritory(const C_MANTerritory* territory);
    int GetMode() const { return m_mode; }
    int GetNation() const { return m_mode; }
    float GetListWidth() const;
    std::vector<std::string> GetToolTipLines() const override;

private:
    int m_mode = -1;
};

}  // namespace uInterface
