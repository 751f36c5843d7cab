// The last step of the custom battle: the player spends the budget of the set-up file on an army
// of the own nation (nine categories, ranks 0..5, at most 30 units), or lets the computer buy;
// Forward buys the computer players' armies, writes every purchase into the set-up file and hands
// over to the battle. The networked battle's step 3 and the lobby's recruit screen derive from it
// and reuse every purchase operation, Release, OnLeave and Draw.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Comun/Randomizer.h"
#include "Menus/Framework/Screen.h"
#include "Menus/SinglePlayer/UnitCategories.h"
#include "Rts/BattleInfoFile.h"

namespace GameMenu {

class CMenuSingleCustomBattle3 : public IScreen {
public:
    enum ArmyTypes {
        ARMY_HERO = 0,
        ARMY_INFANTRY = 1,
        ARMY_TANKS = 2,
        ARMY_ANTITANK = 3,
        ARMY_ANTIAIRCRAFT = 4,
        ARMY_ARTILLERY = 5,
        ARMY_RECONNAISSANCE = 6,
        ARMY_TRANSPORT = 7,
        ARMY_AIRCRAFT = 8,
    };

    explicit CMenuSingleCustomBattle3(IScreenManager* manager);
    ~CMenuSingleCustomBattle3() override;

    void Release() override;
    bool Build() override;
    void OnLeave() override;
    void Update() override;
    void Draw() override;
    void OnBack() override;
    // Forward: the computer armies, the set-up file, then the battle.
    virtual void StartBattle();
    void OnStartButton() { StartBattle(); }

    // ---- Element callbacks ----
    void SelectArmyType(int category);
    void SelectShopUnit(int slot);
    void RecruitUnit();
    void SelectUnitRow(int row);
    void OnUnitRowRightClick(int row);
    void UpgradeUnit();
    void DegradeUnit();
    void RemoveUnit();
    void AutoRecruit();
    void ClearUnits();

    // ---- The purchase operations (also used by the computer players) ----
    void BuildCategoryLists(int nation, TCategoryLists& lists);
    // Budget left and units added.
    std::pair<int, int> BuyRandomUnits(int nation, int budget, TPurchaseList& list, int count, int category,
                                       const TCategoryLists& lists);
    static int PickCategory(const float weights[unitcategories::kCategoryCount],
                            const int counts[unitcategories::kCategoryCount]);
    void BuildComputerArmy(int nation, int budget, TPurchaseList& list, int maximum);

    // The generators of the purchases after this start from seed, seed + 1, ... (tests; the
    // configuration's TEST_PURCHASE_SEED sets it for whole runs); without it each one is seeded
    // from the process random source.
    void SetPurchaseSeed(std::uint32_t seed) {
        m_purchaseSeeded = true;
        m_purchaseSeed = seed;
    }

    static constexpr const char* kName = "CustomBattle3";
    static constexpr const char* kPreviousName = "CustomBattle2";
    static constexpr int kRows = unitcategories::kMaxUnits;
    static constexpr int kShopSlots = unitcategories::kShopSlots;
    static constexpr int kUnitPictureSlot = 36;  // "data_files\tex_man_interface.dat"
    static constexpr int kRankPictureSlot = 8;   // "data_files\tex_interface.dat"
    static constexpr int kTitleText = 11637;
    static constexpr int kBackText = 11510;
    static constexpr int kForwardText = 11508;
    static constexpr int kQuestionText = 11509;
    static constexpr int kTooDearText = 20037;
    static constexpr int kWriteFailedText = 11548;
    static constexpr int kNoPlayersText = 11547;

    // ---- State, for the derived screen and the tests ----
    const RTSInfoToLoadManager::T_BattleInfo_Type& GetSetup() const { return m_setup; }
    int GetNation() const { return m_nation; }
    int GetCredits() const { return m_credits; }
    int GetInitialCredits() const { return m_initialCredits; }
    const TPurchaseList& GetPurchases() const { return m_purchases; }
    const TCategoryLists& GetCategoryLists() const { return m_categories; }
    int GetCurrentCategory() const { return m_currentCategory; }
    int GetShopSelection() const { return m_shopSelection; }
    int GetRowSelection() const { return m_rowSelection; }
    bool CanStart() const { return m_canStart; }
    bool IsHeroBattle() const { return m_heroBattle; }
    CTexture* GetUnitPicture(int model) const;
    CTexture* GetUnitHighlight(int model) const;
    CTexture* GetRankPicture(int rank) const;
    const std::vector<CMenuButton*>& GetCategoryButtons() const { return m_categoryButtons; }
    const std::vector<CMenuButton*>& GetShopButtons() const { return m_shopButtons; }
    const std::vector<CMenuButton*>& GetRowButtons() const { return m_rowButtons; }
    const std::vector<C_Sprite2D*>& GetRankBadges() const { return m_rankBadges; }
    CMenuButton* GetRecruitButton() const { return m_recruitButton; }
    CMenuButton* GetDegradeButton() const { return m_degradeButton; }
    CMenuButton* GetUpgradeButton() const { return m_upgradeButton; }
    CMenuButton* GetRemoveButton() const { return m_removeButton; }
    CMenuButton* GetAutoButton() const { return m_autoButton; }
    CMenuButton* GetClearButton() const { return m_clearButton; }
    CMenuButton* GetForwardButton() const { return m_forwardButton; }
    CMenuButton* GetBackButton() const { return m_backButton; }
    CMenuTextBox* GetCreditsBox() const { return m_creditsBox; }
    CMenuTextBox* GetInfoBox() const { return m_infoBox; }
    CMenuConfirmationWindow* GetMessageWindow() const { return m_messageWindow; }
    C_Sprite2D* GetMapThumbnail() const { return m_mapSprite; }
    C_Sprite2D* GetHeroPortrait() const { return m_heroSprite; }

    // The unit data text of a model ("" for -1 or a model without a record).
    std::string UnitInfoText(int model) const;
    static std::string GetAirSupportName(int type);
    // "MainMenu\Textures\map%03d.dds" (no number outside 0..999).
    static std::string MapThumbnailName(int map);
    static std::string UnitPictureName(int model, bool highlight);
    static std::string RankBadgeName(int nation, int rank);

protected:
    // A derived screen's own name, the screen Back returns to and its title.
    CMenuSingleCustomBattle3(const char* name, IScreenManager* manager, const char* previousName, int titleText);

    // The other players' armies, each of at most otherMaximum units, bought into a list of their
    // own; every unit logged; the own units and those armies written into the set-up file. False
    // (with a log line) when the file could not be written.
    bool WriteBattleSetup(int otherMaximum, TPurchaseList& others);
    // The kind text of an aircraft type in the unit data.
    virtual std::string AircraftKindText(int type) const { return GetAirSupportName(type); }
    // The windows drawn over the rank badges.
    virtual void DrawWindows();
    void LoadResources();
    // Both pictures of every listed model (a derived screen may load fewer).
    virtual void LoadUnitPictures();
    void CreateShopElements();
    void CreateListElements();
    void UpdateRowButtons(int row);
    void ClearRowSelection();
    void ClearShopSelection();
    void AddCredits(int amount);
    bool HasGroundUnit() const;
    void ShowUnitInfo(int model);
    // Runs upgrade passes over the given rows of the purchase list while credits remain.
    void SpendOnUpgrades(int firstRow, int count);
    void ShowMessage(int textId, const ClickAction& onClose = ClickAction());
    int ModelOfShopSlot(int slot) const;
    void ShowModelOnRow(int row, int model);
    void BlankRow(int row);

    RTSInfoToLoadManager::T_BattleInfo_Type m_setup;
    int m_nation = 0;
    int m_credits = 0;
    int m_initialCredits = 0;
    bool m_heroBattle = false;
    bool m_setupValid = false;
    TPurchaseList m_purchases;
    TCategoryLists m_categories;
    int m_currentCategory = -1;
    int m_shopSelection = -1;
    int m_rowSelection = -1;
    bool m_canStart = false;
    std::map<int, TRefPtr<CTexture>> m_unitPictures;
    std::map<int, TRefPtr<CTexture>> m_unitHighlights;
    std::vector<TRefPtr<CTexture>> m_rankPictures;
    std::vector<C_Sprite2D*> m_rankBadges;  // owned
    C_Sprite2D* m_mapSprite = nullptr;      // owned
    C_Sprite2D* m_heroSprite = nullptr;     // owned
    // 0: an unaffordable card only locks the recruit button.
    int m_tooDearText = kTooDearText;

private:
    enum Picture {
        kPicBlank,
        kPicCategory, kPicCategoryHovered,
        kPicBack, kPicBackHovered,
        kPicForward, kPicForwardHovered,
        kPicFrameTopLeft, kPicFrameLeft, kPicFrameBottomLeft, kPicFrameTopRight, kPicFrameRight,
        kPicFrameBottomRight, kPicFrameTop, kPicFrameBottom, kPicFrameCentre,
        kPicScrollTrack, kPicScrollTrackHovered, kPicScrollUp, kPicScrollUpHovered,
        kPicScrollDown, kPicScrollDownHovered, kPicScrollMarker, kPicScrollMarkerHovered,
        kPicTitleLeft, kPicTitleCentre, kPicTitleRight,
        kPicRecruit, kPicRecruitHovered,
        kPicUpgrade, kPicUpgradeHovered,
        kPicDegrade, kPicDegradeHovered,
        kPicClear, kPicClearHovered,
        kPicAuto, kPicAutoHovered,
        kPicWindow, kPicWindowBackdrop,
        kPicYes, kPicYesHovered, kPicNo, kPicNoHovered,
        kPicMap, kPicHero,
        kPictureCount
    };
    static const char* const kPictureFiles[kPicMap];

    TextureList Pictures(Picture first, int count) const;
    CRandomizer NewPurchaseGenerator();
    void DeleteSprites();

    TRefPtr<CTexture> m_textures[kPictureCount];
    std::vector<CMenuButton*> m_categoryButtons;
    CMenuButton* m_heroCategoryButton = nullptr;
    std::vector<CMenuButton*> m_shopButtons;
    std::vector<CMenuButton*> m_rowButtons;
    CMenuButton* m_recruitButton = nullptr;
    CMenuButton* m_degradeButton = nullptr;
    CMenuButton* m_upgradeButton = nullptr;
    CMenuButton* m_removeButton = nullptr;
    CMenuButton* m_autoButton = nullptr;
    CMenuButton* m_clearButton = nullptr;
    CMenuButton* m_forwardButton = nullptr;
    CMenuButton* m_backButton = nullptr;
    CMenuTextBox* m_creditsBox = nullptr;
    CMenuTextBox* m_infoBox = nullptr;
    CMenuConfirmationWindow* m_messageWindow = nullptr;
    // The model whose data the info box shows (-1 none).
    static constexpr int kNoModelShown = -2;
    int m_shownModel = kNoModelShown;
    bool m_warnedCut = false;
    bool m_purchaseSeeded = false;
    std::uint32_t m_purchaseSeed = 0;
    std::string m_previousName = kPreviousName;
    int m_titleText = kTitleText;
};

}  // namespace GameMenu
