// The campaign's cards, icons and lists as the window factories and the card pools build them:
// each is the nearest toolkit widget with the constructor the window files need and the few
// operations the handlers reach for construction and selection. What they show of the campaign
// (their fills) comes with the windows that use them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Interface3D/EventAssociatedComponentList.h"
#include "Interface3D/PulsableIcon.h"
#include "Interface3D/Text3D.h"
#include "Manager/Interface/Cards.h"
#include "Manager/Interface/TechnologyIcon.h"
#include "Manager/Interface/TradingLists.h"
#include "Manager/Negotiation.h"

namespace uInterface {

// An icon standing for one kind of campaign element (a building, a raw material, ...).
class CGameElementIcon : public PulsableIcon {
public:
    CGameElementIcon(Composed* parent, const char* name, int kind, float width, float height);
    ~CGameElementIcon() override;

    int GetKind() const { return m_kind; }
    void SetIconTexture(const std::string& textureBase) { SetTextureBase(textureBase); }
    // A pulse that also holds the pressed look.
    void StartPulse() { m_hold = true; PressLatched(); }
    bool IsHeldPulse() const { return m_hold; }
    void SetHeldPulse(bool on) { m_hold = on; }

protected:
    // For the derived icons that know their texture before the first load.
    CGameElementIcon(Composed* parent, const char* name, int kind, float width, float height, const std::string& textureBase);

private:
    int m_kind = -1;
    bool m_hold = false;
};

// A building kind's icon: "Building%03d".
class CBuildingIcon : public CGameElementIcon {
public:
    CBuildingIcon(Composed* parent, const char* name, int kind, float width, float height);
    ~CBuildingIcon() override;
    static std::string TextureFor(int kind);
};

// One item among many, stepped with a previous and a next arrow.
class ItemSelectionList : public Composed {
public:
    struct Item {
        std::string image;
        std::string caption;
        int id = -1;
    };
    static constexpr const char* kPreviousArrow = "Control Izda";
    static constexpr const char* kNextArrow = "Control Dcha";

    ItemSelectionList(Composed* parent, const char* name, const vector2<float>& position, float scale);
    void SetItems(std::vector<Item> items);
    const std::vector<Item>& GetItems() const { return m_items; }
    // The arrow under the record's point steps the index (wrapping) and shows its pressed look.
    void Press(const InterfaceInputEvent& event);
    void Release();
    void PressPrevious();
    void PressNext();
    int GetSelectedIndex() const { return m_index; }
    // -1 while the list is empty.
    int GetSelectedId() const;
    // Drops every item whose id is the index of a clause of kind 4, 5 or 11 of the list; with a
    // kind, only the clauses of that kind count.
    void RemoveOffered(const CTradingList& list, int kind = -1);
    PulsableIcon* GetPreviousArrow() const { return m_previous; }
    PulsableIcon* GetNextArrow() const { return m_next; }
    float GetScale() const { return m_scale; }
    // What the selected entry shows between the arrows: its picture (1.5 x the scale, square)
    // and its caption ("t"), hidden while the list is empty.
    Imagen3D* GetPicture() const { return m_picture; }
    Text3D* GetCaption() const { return m_caption; }
    void ForgetComponent(Component* component) override;
    // The arrows take the clicks for the selector, whose handlers step it.
    bool HitTest(const T_Ray& ray) override;
    Component* GetComponentAt(const InterfaceInputEvent& event) override;
    Component* GetComponentAtRay(const T_Ray& ray) override;

private:
    // The picture and the caption show the entry at the index.
    void ShowSelected();

    std::vector<Item> m_items;
    int m_index = 0;
    float m_scale = 1.0f;
    bool m_territories = false;
    PulsableIcon* m_previous = nullptr;
    PulsableIcon* m_next = nullptr;
    Imagen3D* m_picture = nullptr;
    Text3D* m_caption = nullptr;
};

// The lists below keep their items in display order; their fills from the campaign come later.
class CCampaignList : public CEventAssociatedComponentList {
public:
    CCampaignList(Composed* parent, const char* name, float scale, std::int32_t type = UI_TYPE_COMPONENTLIST);
    float GetScale() const { return m_scale; }
    // Rebuilds the list from the player's faction.
    virtual void Fill() {}
    void SetTerritory(int territory) { m_territory = territory; }
    int GetTerritory() const { return m_territory; }
    float GetContentHeight() const { return m_height; }

protected:
    float m_scale = 1.0f;
    int m_territory = -1;
};


class CEconomyRawList : public CCampaignList {
public:
    CEconomyRawList(Composed* parent, const char* name, const vector2<float>& position, float value);
    // The raw-material rows of the economy window come with that window's figures.
    void Refresh() { Fill(); }
    int GetCurrentRaw() const { return m_currentRaw; }

private:
    int m_currentRaw = -1;
};


// The external affairs lists live in TreatyLists.h.

// The pages of the turn report: rows placed one below the other, all as high as the first.
class CReportList : public Composed {
public:
    CReportList(Composed* parent, const char* name, const vector2<float>& position);
    void RemoveAllItems();
    // The item (made a child) goes below the previous ones.
    void AddItem(Component* item);
    void AddRow(Component* row) { AddItem(row); }
    void Clear() { RemoveAllItems(); }
    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    // The first row's height; 0 without rows.
    float GetItemHeight() const { return m_items.empty() ? 0.0f : m_items.front()->GetHeight(); }
    float GetContentHeight() const { return GetItemHeight() * static_cast<float>(m_items.size()); }
    float GetHeight() const override { return GetContentHeight(); }
    const std::vector<Component*>& GetItems() const { return m_items; }
    bool HitTest(const T_Ray& ray) override;
    void ForgetComponent(Component* component) override;

private:
    std::vector<Component*> m_items;
};

}  // namespace uInterface
