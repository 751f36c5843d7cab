// The lists of the territories, armies and characters windows. Each list is rebuilt from the
// player faction's campaign lists whenever its window opens: one row per entry, stacked downwards
// 0.05 apart, alternately dark and light bands, over a background quad that copies the size and
// place of a component of the window named after the list. Events reach the list, which knows the
// row under the mouse from its last hit test.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Comun/Vector.h"
#include "Interface3D/EventAssociatedComponentList.h"

class CMANArmy;
class CMANBaseUnit;
class CMANFaction;
class C_MANTerritory;

namespace uInterface {

class FillQuad;
class Imagen3D;
class Text3D;

// ---- Rows

// A row of these lists: its children are rebuilt by its data operation; its band spans the row.
class CFactionListRow : public Composed {
public:
    static constexpr float kBandWidth = 15.11f;
    static constexpr const char* kLightBand = "ListaBandaClara";
    static constexpr const char* kDarkBand = "ListaBandaOscura";

    CFactionListRow(Composed* parent, const char* name);
    ~CFactionListRow() override;

    // Deletes every child.
    virtual void ClearItems();
    // 1 the light band, 0 the dark one; sized to the row and placed at its corner.
    void SetBandParity(int parity);
    Imagen3D* GetBand() const { return m_band; }
    // The picture the band shows ("ListaBandaClara" or "ListaBandaOscura"); empty before any parity.
    const std::string& GetBandTexture() const { return m_bandTexture; }
    float GetHeight() const override { return m_height; }

    // The whole band width reacts.
    bool HitTest(const T_Ray& ray) override;
    void UpdateBoundingBox() override;
    void ForgetComponent(Component* component) override;

protected:
    void CreateBand();
    // The row's texts: the name style (dark red, left) and the number style (black, right).
    Text3D* AddNameText(const char* name, const std::string& text, float x, float y);
    Text3D* AddNumberText(const char* name, const std::string& text, float x, float y);
    Text3D* AddText(const char* name, const std::string& text, std::uint32_t colour, std::int32_t justification, float x,
                    float y);
    // The children take the row's place in depth after they were made.
    void SettleChildren();
    // A territory row of a name, an icon list and a queue, as high as the higher of the two.
    struct RowPart {
        const char* name;
        float x;
        Component* (*make)(Composed* row, const char* name, C_MANTerritory& territory, float x, float y, float value);
    };
    void BuildIconsAndQueue(C_MANTerritory* territory, const RowPart& icons, const RowPart& queue);

    Imagen3D* m_band = nullptr;
    std::string m_bandTexture;
};

class CListOfTerritsArmies_Element : public CFactionListRow {
public:
    explicit CListOfTerritsArmies_Element(Composed* parent);
    void ClearItems() override;
    void SetData(C_MANTerritory* territory);
    C_MANTerritory* GetTerritory() const { return m_territory; }

private:
    C_MANTerritory* m_territory = nullptr;
};

class CListOfTerritsBuildings_Element : public CFactionListRow {
public:
    explicit CListOfTerritsBuildings_Element(Composed* parent);
    void ClearItems() override;
    void SetData(C_MANTerritory* territory);
    C_MANTerritory* GetTerritory() const { return m_territory; }

private:
    C_MANTerritory* m_territory = nullptr;
};

class CListOfTerritsGD_Element : public CFactionListRow {
public:
    explicit CListOfTerritsGD_Element(Composed* parent);
    void ClearItems() override;
    void SetData(C_MANTerritory* territory);
    C_MANTerritory* GetTerritory() const { return m_territory; }

private:
    C_MANTerritory* m_territory = nullptr;
};

// An army's row: shares the army, so an army that leaves the campaign lives until its row goes.
class CListOfArmiesTerrestres_Element : public CFactionListRow {
public:
    static constexpr int kMaxRanks = 5;

    explicit CListOfArmiesTerrestres_Element(Composed* parent);
    ~CListOfArmiesTerrestres_Element() override;
    void ClearItems() override;
    void SetData(const std::shared_ptr<CMANArmy>& army, int kind);
    const std::shared_ptr<CMANArmy>& GetArmy() const { return m_army; }
    const std::vector<Component*>& GetUnitIcons() const { return m_unitIcons; }
    const std::vector<Imagen3D*>& GetRankIcons() const { return m_rankIcons; }
    Component* GetArmyIcon() const { return m_armyIcon; }
    // The icon under the mouse at the last pick, or null.
    Component* GetHoveredElement() const { return m_hovered; }

    // Only the army's icon and its unit icons react; the band does not.
    bool HitTest(const T_Ray& ray) override;
    Component* GetComponentAtRay(const T_Ray& ray) override;
    void ForgetComponent(Component* component) override;

private:
    std::shared_ptr<CMANArmy> m_army;
    Component* m_armyIcon = nullptr;
    std::vector<Component*> m_unitIcons;
    std::vector<Imagen3D*> m_rankIcons;
    Component* m_hovered = nullptr;
};

// A character's row: keeps nothing of the army or the unit once built.
class CListOfCharacters_Element : public CFactionListRow {
public:
    explicit CListOfCharacters_Element(Composed* parent);
    void ClearItems() override;
    void SetData(const CMANArmy& army, const CMANBaseUnit& unit, int kind);
    const std::vector<Component*>& GetUnitIcons() const { return m_unitIcons; }
    const std::vector<Imagen3D*>& GetRankIcons() const { return m_rankIcons; }
    void ForgetComponent(Component* component) override;

private:
    std::vector<Component*> m_unitIcons;
    std::vector<Imagen3D*> m_rankIcons;
};

// ---- Lists

class CCampaignFactionList : public CEventAssociatedComponentList {
public:
    static constexpr float kRowGap = 0.05f;
    // The lists stand this far left of their scroll bar.
    static constexpr float kScrollBarOffset = 15.25f;

    // position: where the first row's corner goes.
    CCampaignFactionList(Composed* parent, const char* name, const vector2<float>& position, float value);
    ~CCampaignFactionList() override;

    void SetFaction(CMANFaction* faction) { m_faction = faction; }
    CMANFaction* GetFaction() const { return m_faction; }
    // Rebuilds the rows from the faction's lists (nothing without a faction: an empty list).
    virtual void Refill() = 0;
    // The height the window sets the scroll bar's range from.
    virtual float GetScrollHeight() const { return GetHeight(); }
    float GetHeight() const override { return m_listHeight; }
    // The sum over the rows of their height plus the gap.
    float GetRowsHeight() const;
    const vector2<float>& GetOrigin() const { return m_origin; }
    Component* GetHoveredRow() const { return m_hovered; }
    FillQuad* GetBackground() const { return m_background; }
    int GetRowCount() const { return static_cast<int>(m_items.size()); }
    Component* GetRow(int index) const;

    // The rows answer the hover; the list is picked as one component.
    bool HitTest(const T_Ray& ray) override;
    Component* GetComponentAt(const InterfaceInputEvent& event) override;
    Component* GetComponentAtRay(const T_Ray& ray) override;
    void Translate(const vector3<float>& delta) override;
    std::vector<std::string> GetToolTipLines() const override { return m_toolTipLines; }
    void Clear() override;
    void ForgetComponent(Component* component) override;

protected:
    // The fill's frame: BeginFill empties the list; each row is made by the caller, placed by
    // PlaceRow, filled, then counted by EndRow; EndFill takes the last gap off when asked and
    // lays the background quad.
    void BeginFill();
    void PlaceRow(CFactionListRow* row);
    void EndRow(CFactionListRow* row);
    void EndFill(bool trimLastGap, const char* backgroundName);

    CMANFaction* m_faction = nullptr;
    vector2<float> m_origin{0.0f, 0.0f};
    vector2<float> m_cursor{0.0f, 0.0f};
    float m_listHeight = 0.0f;
    int m_rowCounter = 0;
    Component* m_hovered = nullptr;
    FillQuad* m_background = nullptr;
};

// The territory lists: the rows of the faction's own territories, in its order. A click on a row
// selects the territory and opens its window.
class CTerritoryFactionList : public CCampaignFactionList {
public:
    CTerritoryFactionList(Composed* parent, const char* name, const vector2<float>& position, float value);
    void Refill() override;
    virtual void Fill(const std::vector<C_MANTerritory*>& territories) = 0;
    void OnClick(Component* component);
    // The territory of the hovered row, or null.
    C_MANTerritory* GetHoveredTerritory() const;

protected:
    template <class Row>
    void FillRows(const std::vector<C_MANTerritory*>& territories, bool trimLastGap, const char* backgroundName) {
        BeginFill();
        for (C_MANTerritory* territory : territories) {
            if (!territory) continue;
            auto* row = new Row(this);
            PlaceRow(row);
            row->SetData(territory);
            EndRow(row);
        }
        EndFill(trimLastGap, backgroundName);
    }
};

class CListOfTerritsGD : public CTerritoryFactionList {
public:
    CListOfTerritsGD(Composed* parent, const char* name, const vector2<float>& position, float value);
    void Fill(const std::vector<C_MANTerritory*>& territories) override;
};

class CListOfTerritsArmies : public CTerritoryFactionList {
public:
    CListOfTerritsArmies(Composed* parent, const char* name, const vector2<float>& position, float value);
    void Fill(const std::vector<C_MANTerritory*>& territories) override;
    // The window's range: the list height less one gap.
    float GetScrollHeight() const override { return m_listHeight - kRowGap; }
    Component* GetSelectedItem() const override { return nullptr; }
};

class CListOfTerritsBuildings : public CTerritoryFactionList {
public:
    CListOfTerritsBuildings(Composed* parent, const char* name, const vector2<float>& position, float value);
    void Fill(const std::vector<C_MANTerritory*>& territories) override;
    Component* GetSelectedItem() const override { return nullptr; }
};

// Kinds of the army and character lists, by the window element's name.
enum EFactionListKind : int { LIST_KIND_LAND = 0, LIST_KIND_AIR = 1, LIST_KIND_NAVAL = 2 };

class CListOfArmiesTerrestres : public CCampaignFactionList {
public:
    // The kind comes from the name: "..._Aereas" air, "..._Navales" naval, any other land.
    CListOfArmiesTerrestres(Composed* parent, const char* name, const vector2<float>& position, float value);
    void Refill() override;
    void Fill(const std::vector<std::weak_ptr<CMANArmy>>& armies, int kind);
    int GetKind() const { return m_kind; }
    // A click on an army's icons opens that army's details.
    void OnClick(Component* component);
    // The army of the hovered row, or empty.
    std::shared_ptr<CMANArmy> GetHoveredArmy() const;
    float GetContentHeight() const { return GetRowsHeight(); }
    // An army is listed in one list at most: land lists no air, naval, bomber, spy or hero army.
    static bool IsListed(const CMANArmy& army, int kind);

private:
    int m_kind = LIST_KIND_LAND;
};

class CListOfCharacters : public CCampaignFactionList {
public:
    // The kind from the name: "..._Heroes" heroes, "..._Spies" spies, any other generals.
    CListOfCharacters(Composed* parent, const char* name, const vector2<float>& position, float value);
    void Refill() override;
    // heroArmy: the faction's hero army (generals only), or null.
    void Fill(const std::vector<std::weak_ptr<CMANArmy>>& armies, const std::shared_ptr<CMANArmy>& heroArmy, int kind);
    int GetKind() const { return m_kind; }

private:
    int m_kind = LIST_KIND_LAND;
};

// "1,234,000": the number with the first character of text 98 between groups of three digits.
std::string FormatWithThousands(long long value);

}  // namespace uInterface
