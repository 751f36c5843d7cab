// The second step of the custom battle: two to four players, each with a nation (each nation at
// most once), a fighting side and a budget, and the battle mode. Player 0 is the human player.
// Forward writes the battle set-up file that the unit purchase reads and goes on to it; coming back
// from the purchase releases that screen so that it reads the new file on its next entry.
// The networked set-up's second step is this screen on its own road: two players, no count to
// choose, its own names and a wider nation grid.
#pragma once

#include <string>
#include <vector>

#include "Menus/Framework/Screen.h"
#include "Rts/BattleInfoFile.h"

namespace GameMenu {

class CMenuComboBox;
class CMenuConfirmationWindow;
class CMenuIntegerInputBox;
class CMenuTextBox;

// The three pictures of a button that shows a nation or a side.
struct TButtonTextureSet {
    TRefPtr<CTexture> disabled;
    TRefPtr<CTexture> normal;
    TRefPtr<CTexture> hovered;
};

// One row of the player table; the screen's element list owns the elements.
struct TPlayerRow {
    CMenuButton* portrait = nullptr;
    CMenuButton* name = nullptr;
    std::vector<CMenuButton*> sides;  // index = side
    CMenuIntegerInputBox* credits = nullptr;
    CMenuButton* creditsDown = nullptr;
    CMenuButton* creditsUp = nullptr;
};

// What sets a sides screen apart: its name, title, neighbours, row names and nation grid.
struct TSidesRoad {
    const char* name;
    int titleTextId;
    const char* backName;
    const char* nextName;
    bool choosePlayerCount;  // false: two players; the count's label stands without its list
    int firstNameTextId;     // row 0's name
    int otherNameTextId;     // the other rows' name
    bool numberOtherNames;   // the other rows' name is followed by the player's number (2..4)
    float nationGap;         // between nation buttons, across and down
    float nationTop;         // the first row of nation buttons
    float descriptionHeight;
};

class CMenuSingleCustomBattle2 : public IScreen {
public:
    explicit CMenuSingleCustomBattle2(IScreenManager* manager);
    ~CMenuSingleCustomBattle2() override;

    void Release() override;
    bool Build() override;
    bool OnEnter() override;
    void Update() override;
    void Draw() override;
    bool OnChar(const char* text) override;
    bool OnKeyPressed(const char* key) override;
    void OnBack() override;

    void InitPlayers();
    void BuildPlayerTable();
    void BuildNationButtons();
    void GreyNationButton(int nation);
    void SetNumberOfPlayers(int count);
    void DeactivatePlayerRow(int row);
    void ActivatePlayerRow(int row);
    void SelectPlayer(int row);
    void UpdateNationButtons(int row);
    bool IsNationTaken(int nation) const;
    void SelectNation(int nation);
    std::string GetNationDescription(int nation) const;
    void SetFightingSide(int row, int side);
    void IncreaseCredits(int row);
    void DecreaseCredits(int row);
    bool IsSetupValid() const;
    // Writes the set-up file and goes on to the purchase; a failed write stays here with a message.
    void GoToUnitPurchase();

    static constexpr const char* kName = "CustomBattle2";
    static constexpr const char* kBackName = "CustomBattle1";
    static constexpr const char* kNextName = "CustomBattle3";
    static constexpr int kPlayers = 4;
    static constexpr int kNations = 7;
    static constexpr int kNoNation = 7;  // a player who has not chosen yet
    static constexpr int kSides = 4;
    static constexpr int kStartCredits = 5000;
    static constexpr int kMinCredits = 1000;
    static constexpr int kMaxCredits = 15000;
    static constexpr int kCreditsStep = 1000;
    static constexpr int kTitleTextId = 11636;
    static constexpr int kPlayersTextId = 11545;
    static constexpr int kModeTextId = 11560;
    static constexpr int kModeItemTextIds[2] = {11561, 11562};
    static constexpr int kBackTextId = 11510;
    static constexpr int kForwardTextId = 11512;
    static constexpr int kHeaderTextIds[4] = {11638, 11639, 11640, 11641};
    static constexpr int kHumanNameTextId = 11642;
    static constexpr int kComputerNameTextId = 11643;
    static constexpr int kDescriptionTextId = 11644;
    static constexpr int kNationFactsTextId = 11594;
    static constexpr int kNationTextBase = 11480;
    static constexpr int kWriteFailedTextId = 11548;
    static constexpr int kNationToolTipBase = 13000;
    static constexpr float kButtonW = 0.07125f;
    static constexpr float kButtonH = 0.06333333f;
    static constexpr float kTableWidth = 0.52f;
    static constexpr float kRightX = 0.57f;
    static constexpr float kRightY = 0.37f;
    static constexpr float kRightWidth = 0.43f;
    static constexpr float kTableX = 0.02f;
    static constexpr float kTableY = 0.37f;
    static constexpr float kCreditsWidth = 0.0673828125f;
    static constexpr float kArrowW = 0.015625f;
    static constexpr float kArrowH = 1.0f / 48.0f;
    static constexpr float kSideW = 0.03125f;
    static constexpr float kRowH = 1.0f / 24.0f;
    static constexpr TSidesRoad kRoad = {kName, kTitleTextId, kBackName, kNextName, true, kHumanNameTextId,
                                         kComputerNameTextId, false, 0.01f, 0.52f, 0.12f};

    // The name shown on a row's name button.
    std::string PlayerName(int row) const;

    // ---- What tests and the next step look at ----
    const TSidesRoad& GetRoad() const { return m_road; }
    int GetSelectedRow() const { return m_selectedRow; }
    int GetNumberOfPlayers() const;
    const std::vector<RTSInfoToLoadManager::T_PlayerInfo_Type>& GetPlayers() const { return m_players; }
    const std::vector<TPlayerRow>& GetRows() const { return m_rows; }
    const std::vector<CMenuButton*>& GetNationButtons() const { return m_nationButtons; }
    const std::vector<TButtonTextureSet>& GetPortraitSets() const { return m_portraits; }
    const std::vector<TButtonTextureSet>& GetSideSets() const { return m_sideSets; }
    CMenuComboBox* GetPlayersCombo() const { return m_playersCombo; }
    CMenuComboBox* GetModeCombo() const { return m_modeCombo; }
    CMenuTextBox* GetDescriptionBox() const { return m_description; }
    CMenuButton* GetForwardButton() const { return m_forwardButton; }
    CMenuConfirmationWindow* GetFailureWindow() const { return m_failureWindow; }
    IScreen* GetStep3() const { return m_step3; }

protected:
    CMenuSingleCustomBattle2(IScreenManager* manager, const TSidesRoad& road);

private:
    enum Picture {
        kPicAlpha, kPicButtonHovered,
        kPicBack, kPicBackHovered, kPicForward, kPicForwardHovered,
        kPicFrame2First, kPicFrameFirst = kPicFrame2First + 9,
        kPicTitleLeft = kPicFrameFirst + 9, kPicTitleCentre, kPicTitleRight,
        kPicElementFrame, kPicElementFrameHovered, kPicElement, kPicElementHovered, kPicArrow, kPicArrowHovered,
        kPicScrollUp, kPicScrollUpHovered, kPicScrollDown, kPicScrollDownHovered,
        kPictureCount,
        // The failure message's window and button, after the screen's own set.
        kPicWindow = kPictureCount, kPicWindowBackdrop, kPicOk, kPicOkHovered,
        kAllPictures
    };
    static const char* const kPictureFiles[kAllPictures];

    TextureList Pictures(int first, int count) const;
    void DropTextures();
    // The credits buttons' looks for the box's value: inactive at the end of the range.
    void UpdateCreditsButtons(int row);
    // The box that takes typed input, or null.
    CMenuIntegerInputBox* EditingCreditsBox() const;
    void ShowWriteFailure();
    bool ValidRow(int row) const { return row >= 0 && row < int(m_rows.size()); }

    const TSidesRoad m_road;
    TRefPtr<CTexture> m_textures[kAllPictures];
    std::vector<TButtonTextureSet> m_portraits;  // index = nation, 7 = none
    std::vector<TButtonTextureSet> m_sideSets;   // index = side
    std::vector<CMenuButton*> m_nationButtons;   // index = nation
    CMenuComboBox* m_playersCombo = nullptr;
    CMenuComboBox* m_modeCombo = nullptr;
    std::vector<TPlayerRow> m_rows;
    // Kept over a release, so that a rebuilt screen shows the same nations, sides and budgets.
    std::vector<RTSInfoToLoadManager::T_PlayerInfo_Type> m_players;
    CMenuTextBox* m_description = nullptr;
    CMenuButton* m_forwardButton = nullptr;
    CMenuConfirmationWindow* m_failureWindow = nullptr;
    int m_selectedRow = -1;
    IScreen* m_step3 = nullptr;
};

}  // namespace GameMenu
