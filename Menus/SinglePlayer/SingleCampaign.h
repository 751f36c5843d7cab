// The first step of a new campaign: one button per playable nation and, for the chosen one, a
// title, three pictures and three text panels. The choice goes into the configuration at once
// (BANDO); building the screen also empties the saved-campaign name, so that the campaign state
// started later builds a new campaign instead of loading one. The direct campaign host's nation
// screen is this one with its own buttons' destinations.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "Menus/Framework/Screen.h"

namespace GameMenu {

class CMenuTextBox;
class CMenuTitle;

class CMenuSingleCampaign : public IScreen {
public:
    // What a screen built on this one lays out differently.
    struct TVariant {
        float leaderPictureHeight = 0.1953125f;  // also the height of the main text beside it
        bool nationToolTips = true;
        bool startsNewCampaign = true;  // building empties the saved-campaign name
    };

    explicit CMenuSingleCampaign(IScreenManager* manager);
    ~CMenuSingleCampaign() override;

    void Release() override;
    bool Build() override;
    void Update() override;
    void Draw() override;
    void OnBack() override;
    // The forward button: on to the campaign rules.
    virtual void OnForward();
    // The cursor and column step of the row of nation buttons.
    void InitLayout() override;

    // Nation button n: stores n as the player's nation and shows that nation.
    void SelectNation(int nation);
    // The three facts, each label, a blank and the joined value text.
    std::string BuildNationFacts(int first, int second, int third) const;
    // A captionless nation button at the cursor; the cursor moves one column to the right.
    CMenuButton* AddNationButton(TRefPtr<CTexture> normal, TRefPtr<CTexture> second, const ClickAction& click,
                                 int toolTipId);

    static constexpr const char* kName = "SingleCampaign";
    static constexpr int kNations = 7;
    static constexpr int kTitleTextId = 11579;
    static constexpr int kBackTextId = 11510;
    static constexpr int kForwardTextId = 11512;
    static constexpr float kNationButtonWidth = 0.09375f;
    static constexpr float kNationButtonHeight = 1.0f / 12.0f;

    // The texts that present a nation.
    struct NationTexts {
        int title;
        int mainText;
        int note;
        int facts[3];
        int toolTip;
    };
    static NationTexts TextsOf(int nation);

    CMenuTitle* GetNationTitle() const { return m_nationTitle; }
    CMenuTextBox* GetMainText() const { return m_mainText; }
    CMenuTextBox* GetFactsText() const { return m_factsText; }
    CMenuTextBox* GetNoteText() const { return m_noteText; }
    CMenuButton* GetNationButton(int nation) const {
        return nation >= 0 && nation < kNations ? m_nationButtons[std::size_t(nation)] : nullptr;
    }
    CMenuButton* GetSelectedButton() const { return m_selectedButton; }
    const C_Sprite2D* GetTerritoriesPicture() const { return m_territoriesPicture.get(); }
    const C_Sprite2D* GetLeaderPicture() const { return m_leaderPicture.get(); }
    const C_Sprite2D* GetUnitPicture() const { return m_unitPicture.get(); }
    float GetColumnStep() const { return m_columnStep; }

protected:
    CMenuSingleCampaign(IScreenManager* manager, const char* name, const TVariant& variant);

    void DropTextures();

    TRefPtr<CTexture> m_buttonTexture;
    TRefPtr<CTexture> m_buttonHoveredTexture;
    TRefPtr<CTexture> m_backTexture;
    TRefPtr<CTexture> m_backHoveredTexture;
    TRefPtr<CTexture> m_forwardTexture;
    TRefPtr<CTexture> m_forwardHoveredTexture;
    TextureList m_titleTextures;   // left, centre, right
    TextureList m_frameTextures;   // the text panels' nine frame pieces
    TextureList m_scrollTextures;  // the text panels' vertical bar
    std::array<TRefPtr<CTexture>, kNations> m_nationButtonTextures;
    std::array<TRefPtr<CTexture>, kNations> m_nationButtonSecondTextures;
    std::array<TRefPtr<CTexture>, kNations> m_territoriesTextures;
    std::array<TRefPtr<CTexture>, kNations> m_leaderTextures;
    std::array<TRefPtr<CTexture>, kNations> m_unitTextures;

    // Elements of the screen's list (not owned here).
    CMenuTitle* m_nationTitle = nullptr;
    CMenuTextBox* m_mainText = nullptr;
    CMenuTextBox* m_factsText = nullptr;
    CMenuTextBox* m_noteText = nullptr;
    std::array<CMenuButton*, kNations> m_nationButtons{};
    CMenuButton* m_selectedButton = nullptr;

    // Pictures the screen draws itself, over the elements.
    std::unique_ptr<C_Sprite2D> m_territoriesPicture;
    std::unique_ptr<C_Sprite2D> m_leaderPicture;
    std::unique_ptr<C_Sprite2D> m_unitPicture;

    float m_columnStep = 0.0f;
    TVariant m_variant;
};

}  // namespace GameMenu
