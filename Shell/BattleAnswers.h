// The player's answers to the campaign's battle windows: the attack-resolution window's "b_yes"
// (fight the battle), "b_no" (resolve it at once) and "b_retreat", and the statistics window's
// "BS_ok". The windows are answered by their own buttons, the vote keys or a pressed button name;
// whichever comes first answers, and the others find no open window.
#pragma once

#include <cstdint>
#include <string>

#include "Manager/BattleManager.h"

class CShellBattleServices : public IBattleManagerServices {
public:
    void VisualizeWindow(const std::string& window) override;
    void EnableButton(const std::string& window, const std::string& button, bool enabled) override;
    void HideButton(const std::string& window, const std::string& button) override;
    void SwitchToBattle() override;
    bool CanPlayerAnswer() const override;
    void ChangeMusic(const std::string& track, int flag) override;
    // The campaign clock (time context 4).
    std::int64_t GetClockMs() const override;

    // The window waiting for an answer; empty when none, also once the window on screen was
    // answered through its own buttons.
    const std::string& GetOpenWindow();
    bool IsButtonEnabled(const std::string& button);
    void Answered() { m_open.clear(); }

private:
    std::string m_open;
    bool m_yesEnabled = true;
    bool m_retreatShown = true;
    // The window is on screen in the campaign interface (not only a name waiting for the keys).
    bool m_onScreen = false;
};

void InstallBattleServices();
// Whether a player answers the battle windows; off, every battle of the player is resolved
// automatically (a run without anybody at the keys).
void SetPlayerAnswersBattles(bool answers);
bool GetPlayerAnswersBattles();
// Presses a button of the open battle window; false when no open window has it (or it is off).
bool PressBattleButton(const std::string& button);
// The vote keys in the campaign: yes answers "b_yes" or "BS_ok", no answers "b_no".
void BattleAnswerKeys(bool yes, bool no);
