// The campaign rules page of a lobby campaign's host: difficulty, historic rigour, a rule preset,
// six campaign rules, the unit speed, four automatic tasks and the seconds a turn may last. It
// keeps the new campaign page's rule logic but lays out its own, smaller page. Forward writes the
// choices into the configuration and returns to the host's staging room, which publishes them;
// Back asks first and returns without writing. The page is built once and keeps its controls.
#pragma once

#include "Menus/SinglePlayer/SingleCampaign2.h"

namespace GameMenu {

class CMenuConfirmationWindow;
class CMenuIntegerInputBox;

class CMenuHostGameCampaign1 : public CMenuSingleCampaign2 {
public:
    explicit CMenuHostGameCampaign1(IScreenManager* manager);
    ~CMenuHostGameCampaign1() override;

    void Release() override;
    bool Build() override;
    bool OnEnter() override;
    void Update() override;
    bool OnChar(const char* text) override;
    bool OnKeyPressed(const char* key) override;
    // Shows the configuration in the controls (Build runs it last).
    void Populate() override;
    void OnBack() override;
    // Presets 0..2 rewrite the ten boxes and select the first speed; 3 (custom) changes nothing.
    void ApplyRuleSet(int preset) override;
    // The forward button; the page starts no campaign itself.
    void StartCampaign() override { OnForward(); }

    void ApplyRulePreset(int preset) { ApplyRuleSet(preset); }
    void LoadFromConfig() { Populate(); }
    void OnForward();
    void IncreaseSeconds();
    void DecreaseSeconds();
    void LeaveWithoutSaving();

    static constexpr const char* kName = "MultipCampaign1";
    static constexpr const char* kRoomName = "LobbyCampaignHost";
    static constexpr int kQuestionTextId = 11509;
    static constexpr int kTurnTimeTextId = 20070;
    static constexpr int kMinSeconds = 30;
    static constexpr int kMaxSeconds = 300;
    static constexpr int kSecondsStep = 30;

    CMenuIntegerInputBox* GetSecondsBox() const { return m_secondsBox; }
    CMenuButton* GetIncreaseButton() const { return m_increase; }
    CMenuButton* GetDecreaseButton() const { return m_decrease; }
    CMenuConfirmationWindow* GetMessageWindow() const { return m_messageWindow; }

private:
    void DropOwnTextures();
    void ShowSeconds(int seconds);

    TRefPtr<CTexture> m_windowTexture;
    TRefPtr<CTexture> m_windowBackdropTexture;
    TRefPtr<CTexture> m_yesTexture;
    TRefPtr<CTexture> m_yesHoveredTexture;
    TRefPtr<CTexture> m_noTexture;
    TRefPtr<CTexture> m_noHoveredTexture;
    CMenuConfirmationWindow* m_messageWindow = nullptr;
    CMenuIntegerInputBox* m_secondsBox = nullptr;
    CMenuButton* m_increase = nullptr;
    CMenuButton* m_decrease = nullptr;
};

}  // namespace GameMenu
