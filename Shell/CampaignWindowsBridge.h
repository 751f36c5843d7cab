// The campaign rules open windows through IMANCampaignWindows; the shell, which reaches both
// sides, sets this bridge over the campaign interface manager when a campaign starts.
#pragma once

#include <string>

#include "Manager/CampaignServices.h"
#include "Manager/Interface/InterfaceManager.h"

// Hands each call of IMANCampaignWindows straight on to the interface manager given at
// construction. It keeps no state of its own, so what a query answers, the bombing target flag
// included, is what the manager holds at that moment. SetWindowArmy, SetWindowText,
// OnTerritorySelected and OnArmySelected reach manager methods with other names; the rest keep
// theirs.
class CCampaignWindowsBridge : public IMANCampaignWindows {
public:
    explicit CCampaignWindowsBridge(MANInterfaceManager& interface) : m_interface(interface) {}

    bool IsBusy() const override { return m_interface.IsBusy(); }
    bool HasActiveWindow() const override { return m_interface.HasActiveWindow(); }
    void VisualizeWindow(const std::string& name, int mode) override { m_interface.VisualizeWindow(name, mode); }
    void SetWindowArmy(const std::string& window, const std::string& element, int armyId) override {
        m_interface.SetElementArmy(window, element, armyId);
    }
    void SetWindowText(const std::string& window, const std::string& component, const std::string& text) override {
        m_interface.SetComponentText(window, component, text);
    }
    void ShowAlertWindow(int textId) override { m_interface.ShowAlertWindow(textId); }
    void OnTerritorySelected(int territoryId) override { m_interface.OnSelectedTerritory(territoryId); }
    void OnArmySelected(int armyId) override { m_interface.OnSelectedArmy(armyId); }
    void ShowRawMaterialDetails(int material) override { m_interface.ShowRawMaterialDetails(material); }
    bool GetBombingTargetFlag() const override { return m_interface.GetBombingTargetFlag(); }
    void SetBombingTargetFlag(bool on) override { m_interface.SetBombingTargetFlag(on); }

private:
    // A reference, not owned: the manager must outlive the bridge, and the bridge cannot be turned
    // to another manager later.
    MANInterfaceManager& m_interface;
};
