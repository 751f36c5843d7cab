// The icon lists of the territory and war-ministry windows: the armies and the buildings standing
// in a territory, and the global construction queues (one strip per territory of the player).
// They hold nothing of the campaign: each fill rebuilds every item from the model.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "Interface3D/EventAssociatedComponentList.h"
#include "Interface3D/Imagen3D.h"
#include "Manager/Interface/CampaignCardWidgets.h"
#include "Manager/Interface/ConstructionQueue.h"

class C_MANTerritory;
class CMANArmy;
class CMANFaction;

namespace uInterface {

// An army's icon: its first unit's picture and one rank icon per level of the army.
class CArmyIcon : public CGameElementIcon {
public:
    CArmyIcon(Composed* parent, const char* name, int unitModel, int armyId, float width, float height);
    int GetArmyId() const { return GetKind(); }
    const std::vector<Imagen3D*>& GetRankIcons() const { return m_ranks; }
    // "Rango_<faction><01|02>": the first three levels and the higher ones.
    static std::string RankTexture(int faction, int level);
    void SetPosition2D(float x, float y) override;
    void ForgetComponent(Component* component) override;

private:
    std::vector<Imagen3D*> m_ranks;
};

// The icons of a territory: items are children made by the fill and deleted by the next one.
class CTerritoryIconList : public CEventAssociatedComponentList {
public:
    CTerritoryIconList(Composed* parent, const char* name, float size, float gap, int perRow);
    // 0 without items; otherwise the items' count times the first one's width, plus 0.2.
    virtual float GetContentWidth() const;
    CGameElementIcon* GetSelectedIcon() const { return dynamic_cast<CGameElementIcon*>(m_selectedItem); }

protected:
    // Appends the icon at the running place, wrapping after perRow icons when asked.
    void Place(CGameElementIcon* icon);
    void BeginFill();
    // The row's length so far to the scroll bar holding the list (a one-row list only).
    void ReportRowLength();

    float m_gap = 0.05f;
    int m_perRow = 0;
    vector2<float> m_origin{0.0f, 0.0f};
    vector2<float> m_cursor{0.0f, 0.0f};
    int m_count = 0;
};

class CArmyIconList : public CTerritoryIconList {
public:
    CArmyIconList(Composed* parent, const char* name, float size);
    // The player's armies with units; with a spy of the player there, every army with units,
    // the foreign ones disabled.
    virtual void SetTerritory(const C_MANTerritory* territory);
    // The army of the picked icon (empty when none or gone).
    std::shared_ptr<CMANArmy> GetSelectedArmy() const;
    std::vector<std::string> GetToolTipLines() const override;

protected:
    void AddArmy(const CMANArmy& army, bool foreign);
};

class CBuildingIconList : public CTerritoryIconList {
public:
    CBuildingIconList(Composed* parent, const char* name, float size);
    virtual void SetTerritory(const C_MANTerritory* territory);
    // The kinds with a non-zero count; kinds from 17 up are never shown.
    virtual void SetBuildingCounts(const std::vector<int>& counts);
    int GetSelectedKind() const;
    std::vector<std::string> GetToolTipLines() const override;
};

// The territory-list rows' variants: eight icons to a row, the foreign armies never shown.
class CArmyIconList_LOT : public CArmyIconList {
public:
    CArmyIconList_LOT(Composed* parent, const char* name, float size);
    void SetTerritory(const C_MANTerritory* territory) override;
    float GetHeight() const override { return m_height; }
    std::vector<std::string> GetToolTipLines() const override;
};

class CBuildingIconList_LOT : public CBuildingIconList {
public:
    CBuildingIconList_LOT(Composed* parent, const char* name, float size);
    void SetBuildingCounts(const std::vector<int>& counts) override;
    float GetHeight() const override { return m_height; }
};

// The raw materials a territory produces, one picture each, in one row.
class CEconomyRawList_LOT : public CEventAssociatedComponentList {
public:
    CEconomyRawList_LOT(Composed* parent, const char* name, float size, const vector2<float>& position);
    void Fill(const C_MANTerritory* territory);
    // The raw-material index of the picked picture, -1 when none.
    int GetSelectedRaw() const;
    std::vector<std::string> GetToolTipLines() const override;
    float GetHeight() const override { return m_height; }
};

// A row of construction strips, one per queue, side by side.
class CGlobalQueue : public CEventAssociatedComponentList {
public:
    using Queues = std::vector<const std::deque<ConstructElem>*>;
    CGlobalQueue(Composed* parent, const char* name, float scale, const char* stripName);

    void SetQueues(const Queues& queues);
    float GetContentWidth() const;
    // The icon under the pointer in the picked strip; null when none.
    Component* GetSelectedItem() const override;
    ConstructionList* GetSelectedStrip() const { return dynamic_cast<ConstructionList*>(m_selectedItem); }
    const std::vector<ConstructionList*>& GetStrips() const { return m_strips; }
    // The element under the pointer leaves its territory's queue the way the territory window
    // deletes it (processed again, the deletion sent), then the row is rebuilt from the faction.
    bool RemoveSelectedElement();
    std::vector<std::string> GetToolTipLines() const override;
    Component* GetComponentAtRay(const T_Ray& ray) override;
    bool HitTest(const T_Ray& ray) override;
    void Clear() override;
    void ForgetComponent(Component* component) override;

    // The queues of the faction's territories in its list's order.
    static Queues UnitQueuesOf(const CMANFaction* faction);
    static Queues BuildingQueuesOf(const CMANFaction* faction);

protected:
    virtual Queues FactionQueues(const CMANFaction* faction) const = 0;

private:
    std::string m_stripName;
    std::vector<ConstructionList*> m_strips;
};

class CArmiesGlobalQueue : public CGlobalQueue {
public:
    CArmiesGlobalQueue(Composed* parent, const char* name, float scale) : CGlobalQueue(parent, name, scale, "UC_milistaun") {}

protected:
    Queues FactionQueues(const CMANFaction* faction) const override { return UnitQueuesOf(faction); }
};

class CBuildingsGlobalQueue : public CGlobalQueue {
public:
    CBuildingsGlobalQueue(Composed* parent, const char* name, float scale) : CGlobalQueue(parent, name, scale, "lista") {}

protected:
    Queues FactionQueues(const CMANFaction* faction) const override { return BuildingQueuesOf(faction); }
};

}  // namespace uInterface
