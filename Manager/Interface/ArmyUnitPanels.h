// The army details window's panels about the selected unit: the armies it carries (with the
// unload button), its table of values (or the comparison with an upgrade target) and the unit
// types it can be upgraded to. The unit list of the window fills them on each selection.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "Interface3D/EventAssociatedComponentList.h"
#include "Interface3D/Imagen3D.h"
#include "Interface3D/Text3D.h"
#include "Manager/Interface/CampaignCardWidgets.h"

class CMANArmy;
class CMANBaseUnit;
class C_MANTerritory;

namespace uInterface {

// One unit of a carried army; its element id is that army's id.
class CTransportedArmyIcon_AIRU : public CGameElementIcon {
public:
    CTransportedArmyIcon_AIRU(Composed* list, const char* name, int unitType, int armyId, float width, float height);
    int GetUnitType() const { return m_unitType; }

private:
    int m_unitType = -1;
};

class CTransportedUnitsList_AIRU : public CEventAssociatedComponentList {
public:
    static constexpr float kIconSize = 0.8f;
    static constexpr float kGap = 0.05f;

    CTransportedUnitsList_AIRU(Composed* parent, const char* name, float value);
    ~CTransportedUnitsList_AIRU() override;

    // One icon per unit of every army the unit carries, and the unload button's state.
    virtual void Fill(CMANBaseUnit* unit, const std::shared_ptr<CMANArmy>& army);
    virtual float GetContentWidth() const;
    // The first carried army leaves the transport.
    void UnloadFirstArmy();

    bool HitTest(const T_Ray& ray) override;
    std::vector<std::string> GetToolTipLines() const override { return {}; }
    void Clear() override;
    CMANBaseUnit* GetUnit() const { return m_unit; }

private:
    CMANBaseUnit* m_unit = nullptr;
    std::weak_ptr<CMANArmy> m_army;
};

// Titles and values of the selected unit, or of an upgrade target compared with it.
class CUnitFeaturesList_AIRU : public Composed {
public:
    static constexpr int kRows = 20;
    static constexpr std::uint32_t kNeutralColour = 0x00181880u;
    static constexpr std::uint32_t kLowerColour = 0xFF0000FFu;
    static constexpr std::uint32_t kHigherColour = 0xFFFF0000u;

    CUnitFeaturesList_AIRU(Composed* parent, const char* name, float value = 1.0f);
    ~CUnitFeaturesList_AIRU() override;

    // index -1: the unit itself; index >= 0: the battle table's entry of that index against it.
    virtual void Fill(const CMANBaseUnit* unit, int index);
    void SetIntRow(int row, int titleId, int value, int sign, const char* titleName, const char* valueName);
    void SetFloatRow(int row, int titleId, float value, int sign, const char* titleName, const char* valueName);

    Text3D* GetTitle(int row) const { return row >= 0 && row < kRows ? m_titles[static_cast<std::size_t>(row)] : nullptr; }
    Text3D* GetValue(int row) const { return row >= 0 && row < kRows ? m_values[static_cast<std::size_t>(row)] : nullptr; }

private:
    void SetRow(int row, int titleId, const std::string& value, int sign, const char* titleName, const char* valueName);
    void SetTitleOnly(int row, int titleId, const char* titleName);
    void HideAll();

    std::array<Text3D*, kRows> m_titles{};
    std::array<Text3D*, kRows> m_values{};
    float m_y = 0.0f;
};

// One unit type the selected unit can become.
class CUpgradeUnitIcon_AIRU : public CGameElementIcon {
public:
    CUpgradeUnitIcon_AIRU(Composed* list, const char* name, int unitType, int armyId, float width, float height);
    int GetUnitType() const { return m_unitType; }
    // The sign shows on the icon of the pending target; -1 takes it away.
    void SetUpgradeSign(int pendingTarget);
    Imagen3D* GetUpgradeSign() const { return m_sign; }
    bool IsHighlighted() const { return m_highlight; }
    void SetHighlight(bool on) { m_highlight = on; }
    bool HitTest(const T_Ray& ray) override;
    void ForgetComponent(Component* component) override;

private:
    int m_unitType = -1;
    Imagen3D* m_sign = nullptr;
    bool m_highlight = false;
};

class CUpgradeUnitsList_AIRU : public CEventAssociatedComponentList {
public:
    static constexpr float kGap = 0.05f;

    CUpgradeUnitsList_AIRU(Composed* parent, const char* name, float value);
    ~CUpgradeUnitsList_AIRU() override;

    virtual void Fill(CMANBaseUnit* unit, const std::shared_ptr<CMANArmy>& army);
    virtual float GetContentWidth() const;
    // Event kind 1 on the list: the icon under the mouse is chosen (or, chosen already, let go).
    virtual void OnIconClicked(Component* component);
    virtual void OnIconReleased(Component* /*component*/) {}
    // The same for an icon the caller found.
    void ClickIcon(CUpgradeUnitIcon_AIRU* icon);
    void PreviewTarget();
    void UpgradeSelectedUnit();
    void CancelUpgradeSelectedUnit();
    void RefreshUpgradeSigns();

    bool HitTest(const T_Ray& ray) override;
    Component* GetComponentAtRay(const T_Ray& ray) override;
    std::vector<std::string> GetToolTipLines() const override { return {}; }
    void Clear() override;
    void ForgetComponent(Component* component) override;

    CUpgradeUnitIcon_AIRU* GetChosenTarget() const { return m_chosen; }
    CMANBaseUnit* GetUnit() const { return m_unit; }
    // The unit types offered for the unit of the army (the fill's rules).
    static std::vector<int> OfferedTypes(const CMANBaseUnit& unit, const CMANArmy& army);

private:
    std::shared_ptr<CMANArmy> LockedArmy() const;

    CUpgradeUnitIcon_AIRU* m_chosen = nullptr;
    CMANBaseUnit* m_unit = nullptr;
    std::weak_ptr<CMANArmy> m_army;
    float m_value = 1.0f;
};

}  // namespace uInterface
