// The campaign screen's tool-tip: whatever lies under the resting mouse gives the lines, asked in a
// fixed order (the open window's widget; the bars and panels; the 3D screen interface; on the
// globe the capital monuments, the armies, the raw-material sites and last the territory), and
// the box is laid out around the measured text next to the mouse.
#pragma once

#include <string>
#include <vector>

#include "Interface3D/BaseToolTipManager.h"

class C_MANTerritory;

class CToolTipManager : public CZRBaseToolTipManager {
public:
    // The interface's plain screen face, as the battle's tool-tips use: the book serif read badly
    // at tool-tip size over the dark glass.
    static constexpr const char* kFace = "Verdana";
    static constexpr float kLineGap = 0.04f;
    static constexpr float kLinePadding = 0.08f;
    static constexpr int kMonumentNameBase = 6250;
    static constexpr int kRawMaterialNameBase = 10180;
    static constexpr int kRawMaterialSiteText = 14099;
    static constexpr int kRawMaterialsHeader = 10230;
    static constexpr int kOwnTerritoryHint = 10781;
    static constexpr int kCapitalText = 10787;
    static constexpr int kNationNameBase = 13000;
    static constexpr int kArmiesText = 10792;
    static constexpr int kIncomeText = 10793;
    static constexpr int kAffinityText = 10794;
    static constexpr int kTaxText = 10796;

    CToolTipManager();

    void Show() override;
    bool CollectText(std::vector<std::string>& lines) override;
    // The territory under the mouse on the globe: owner, relation, and for the player's own, a
    // friend's or one the player is present in, population, armies, income, tax and affinity.
    virtual bool GetTerritoryText(std::vector<std::string>& lines);
    virtual bool GetSpyActionsText(std::vector<std::string>& lines);
    bool GetUnitsBarText(std::vector<std::string>& lines);
    bool GetBuildingsBarText(std::vector<std::string>& lines);
    bool GetTurnPassText(std::vector<std::string>& lines);

    // Whether the territory tool-tip shows the details to the player of that nation.
    static bool ShowsDetails(const C_MANTerritory& territory, int player);
    // The population in thousands, one decimal, in fixed notation.
    static std::string FormatPopulation(int population);

protected:
    void ReadMouse(int* x, int* y, bool* leftPressed) const override;

private:
    // Step 8 of the collection: what the globe under the mouse says.
    bool CollectGlobeText(std::vector<std::string>& lines);
};
