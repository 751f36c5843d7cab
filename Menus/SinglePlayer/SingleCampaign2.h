// The second and last step of a new campaign: difficulty, historic rigour, a rule set and the
// single campaign and battle rules, with a description of the chosen rigour. The choices stay in
// the widgets until the forward button starts the campaign and copies them into the configuration
// (in memory only). The lobby's and the direct campaign host's rules screens derive from this one.
#pragma once

#include <string>

#include "Menus/Framework/Screen.h"

namespace GameMenu {

class CMenuCheckbox;
class CMenuComboBox;
class CMenuScroll;
class CMenuTextBox;

class CMenuSingleCampaign2 : public IScreen {
public:
    // What a screen built on this one lays out differently.
    struct TVariant {
        int titleTextId = kTitleTextId;
        int descriptionTextId = 11590;  // the description box's text before the first rigour is shown
        bool advisor = true;
        bool isolatedTerritories = false;  // a seventh campaign rule in the row left free otherwise
        bool mapRotation = true;
        const char* rigourBreak = "\n\n";  // between the nation's name and the last part of a description
    };

    explicit CMenuSingleCampaign2(IScreenManager* manager);
    ~CMenuSingleCampaign2() override;

    void Release() override;
    bool Build() override;
    void Update() override;
    void Draw() override;
    // Puts the rule values of the configuration into the widgets (rule set 3, rigour 1).
    void Populate() override;
    void OnBack() override;
    void InitLayout() override;
    void NextRow() override;
    // Rule set 0..2 rewrites the rules; 3 is "as chosen" and changes nothing.
    virtual void ApplyRuleSet(int ruleSet);
    // Copies every choice into the configuration and leaves for the campaign.
    virtual void StartCampaign();

    void LoadFromConfig() { Populate(); }
    // Difficulty 0, 1 and 2..4 select the rigour and the rule set 0, 1 and 2, then apply them.
    void ApplyDifficulty(int difficulty);
    void DescribeRigor(int rigor);
    // The names the lobby screens use.
    void OnDifficultyChosen(int difficulty) { ApplyDifficulty(difficulty); }
    void ShowRigourText(int rigor) { DescribeRigor(rigor); }

    static constexpr const char* kName = "SingleCampaign2";
    static constexpr int kTitleTextId = 11591;
    static constexpr int kBackTextId = 11510;
    static constexpr int kForwardTextId = 11508;
    static constexpr int kCustomRuleSet = 3;
    static constexpr int kUnitsLastPosition = 3;
    // Slider position <-> NUMBER_OF_UNITS; -1 for a value that is none of the four.
    static int PositionOfUnits(float units);
    static float UnitsOfPosition(int position);

    CMenuComboBox* GetDifficultyCombo() const { return m_difficulty; }
    CMenuComboBox* GetRigorCombo() const { return m_rigor; }
    CMenuComboBox* GetRuleSetCombo() const { return m_ruleSet; }
    CMenuCheckbox* GetAdvisorBox() const { return m_advisor; }
    CMenuCheckbox* GetFogOfWarBox() const { return m_fogOfWar; }
    CMenuCheckbox* GetOilBox() const { return m_oil; }
    CMenuCheckbox* GetRawBox() const { return m_raw; }
    CMenuCheckbox* GetAffinityBox() const { return m_affinity; }
    CMenuCheckbox* GetMoraleBox() const { return m_morale; }
    CMenuCheckbox* GetTechTradeBox() const { return m_techTrade; }
    CMenuCheckbox* GetIsolatedBox() const { return m_isolated; }
    CMenuComboBox* GetSpeedCombo() const { return m_speed; }
    CMenuCheckbox* GetAutoArmiesBox() const { return m_autoArmies; }
    CMenuCheckbox* GetAutoBuildingsBox() const { return m_autoBuildings; }
    CMenuCheckbox* GetAutoResearchBox() const { return m_autoResearch; }
    CMenuCheckbox* GetAutoTaxBox() const { return m_autoTax; }
    CMenuScroll* GetUnitsScroll() const { return m_units; }
    CMenuCheckbox* GetFuelBox() const { return m_fuel; }
    CMenuCheckbox* GetAmmoBox() const { return m_ammo; }
    CMenuCheckbox* GetBattleMoraleBox() const { return m_battleMorale; }
    CMenuCheckbox* GetMinesBox() const { return m_mines; }
    CMenuCheckbox* GetWeatherBox() const { return m_weather; }
    CMenuCheckbox* GetMapRotationBox() const { return m_mapRotation; }
    CMenuTextBox* GetDescription() const { return m_description; }
    int GetRememberedNation() const { return m_rememberedNation; }

protected:
    CMenuSingleCampaign2(IScreenManager* manager, const char* name, const TVariant& variant);

    // Copies every choice into the configuration (in memory only).
    void StoreChoices();
    // The page's pictures, in the order the builder loads them.
    void LoadPageTextures();
    void DropTextures();
    void ForgetElements();
    // A label and a drop-down list side by side at (x, y).
    CMenuComboBox* AddComboRow(int labelId, std::initializer_list<int> items, int toolTipId, float x, float y);
    // A label and a check box side by side at the cursor; the cursor moves one row down.
    CMenuCheckbox* AddCheckRow(int labelId, int toolTipId, bool narrowLabel);
    // A framed box with its caption drawn over the frame.
    void AddCaptionedBox(int captionId, float captionWidth, float x, float y, float height);
    // The player's nation for the texts (0 when the configuration holds none of the seven).
    static int PlayerNation();

    TRefPtr<CTexture> m_buttonTexture;
    TRefPtr<CTexture> m_buttonHoveredTexture;
    TRefPtr<CTexture> m_backTexture;
    TRefPtr<CTexture> m_backHoveredTexture;
    TRefPtr<CTexture> m_forwardTexture;
    TRefPtr<CTexture> m_forwardHoveredTexture;
    TextureList m_titleTextures;            // left, centre, right
    TextureList m_frame1Textures;           // nine frame pieces
    TextureList m_frame2Textures;           // nine frame pieces
    TextureList m_horizontalScrollTextures; // eight parts, then the two ticks
    TextureList m_comboTextures;            // frame, hovered, item, hovered, arrow, hovered
    TextureList m_checkTextures;            // on, on hovered, off, off hovered
    TextureList m_verticalScrollTextures;   // eight parts

    // Elements of the screen's list (not owned here).
    CMenuComboBox* m_difficulty = nullptr;
    CMenuComboBox* m_rigor = nullptr;
    CMenuComboBox* m_ruleSet = nullptr;
    CMenuCheckbox* m_advisor = nullptr;
    CMenuCheckbox* m_fogOfWar = nullptr;
    CMenuCheckbox* m_oil = nullptr;
    CMenuCheckbox* m_raw = nullptr;
    CMenuCheckbox* m_affinity = nullptr;
    CMenuCheckbox* m_morale = nullptr;
    CMenuCheckbox* m_techTrade = nullptr;
    CMenuCheckbox* m_isolated = nullptr;
    CMenuComboBox* m_speed = nullptr;
    CMenuCheckbox* m_autoArmies = nullptr;
    CMenuCheckbox* m_autoBuildings = nullptr;
    CMenuCheckbox* m_autoResearch = nullptr;
    CMenuCheckbox* m_autoTax = nullptr;
    CMenuScroll* m_units = nullptr;
    CMenuCheckbox* m_fuel = nullptr;
    CMenuCheckbox* m_ammo = nullptr;
    CMenuCheckbox* m_battleMorale = nullptr;
    CMenuCheckbox* m_mines = nullptr;
    CMenuCheckbox* m_weather = nullptr;
    CMenuCheckbox* m_mapRotation = nullptr;
    CMenuTextBox* m_description = nullptr;

    float m_leftColumnPixels = 0.0f;
    float m_leftColumnWidth = 0.0f;
    int m_rememberedNation = 0;
    TVariant m_variant;
};

}  // namespace GameMenu
