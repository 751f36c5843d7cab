// The campaign rules open windows through IMANCampaignWindows; the shell installs this bridge
// over the campaign interface manager when a campaign starts. Every call finds the manager afresh
// (it comes and goes with the campaign's interface) and does nothing while there is none.
#pragma once

#include <string>

#include "Manager/CampaignServices.h"
#include "Manager/Interface/InterfaceManager.h"

class CCampaignWindowsBridge : public IMANCampaignWindows {
public:
    static constexpr const char* kInGameMenu = "MenuPrincipal";
    static constexpr const char* kDiplomacyWindow = "diplomacia";

    // Over the campaign's interface manager singleton while it exists.
    CCampaignWindowsBridge() = default;
    // Over one manager (tests).
    explicit CCampaignWindowsBridge(MANInterfaceManager& interface) : m_fixed(&interface) {}

    bool IsBusy() const override { return Manager() && Manager()->IsBusy(); }
    bool HasActiveWindow() const override { return Manager() && Manager()->HasActiveWindow(); }
    void VisualizeWindow(const std::string& name, int mode) override;
    void SetWindowArmy(const std::string& window, const std::string& element, int armyId) override {
        if (MANInterfaceManager* manager = Manager()) manager->SetElementArmy(window, element, armyId);
    }
    void SetWindowText(const std::string& window, const std::string& component, const std::string& text) override {
        if (MANInterfaceManager* manager = Manager()) manager->SetComponentText(window, component, text);
    }
    void ShowAlertWindow(int textId) override {
        if (MANInterfaceManager* manager = Manager()) manager->ShowAlertWindow(textId);
    }
    void ShowAlertText(const std::string& text) override {
        if (MANInterfaceManager* manager = Manager()) manager->ShowAlertWindow(text);
    }
    void OnTerritorySelected(int territoryId) override {
        if (MANInterfaceManager* manager = Manager()) manager->OnSelectedTerritory(territoryId);
    }
    void OnArmySelected(int armyId) override {
        if (MANInterfaceManager* manager = Manager()) manager->OnSelectedArmy(armyId);
    }
    void ShowArmyPanel(int armyId) override {
        if (MANInterfaceManager* manager = Manager()) manager->OnSelectedArmy(armyId);
    }
    void ShowRawMaterialDetails(int material) override {
        if (MANInterfaceManager* manager = Manager()) manager->ShowRawMaterialDetails(material);
    }
    void ShowDiplomacy(int playerNation, int otherNation) override;
    bool GetBombingTargetFlag() const override { return Manager() && Manager()->GetBombingTargetFlag(); }
    void SetBombingTargetFlag(bool on) override {
        if (MANInterfaceManager* manager = Manager()) manager->SetBombingTargetFlag(on);
    }

private:
    MANInterfaceManager* Manager() const {
        if (m_fixed) return m_fixed;
        return MANInterfaceManager::IsCreated() ? MANInterfaceManager::GetInstancePtr() : nullptr;
    }

    MANInterfaceManager* m_fixed = nullptr;
};
