// The quick battle host of a direct connection, "MultiplayerServer": one of 35 fixed maps, the side
// of the map the host plays, the battle rules and the army size. Forward starts the server and
// waits, polled from the frame's update, until the opponent has joined; the host then sends the
// load order (seed, sides, map) and enters the battle. Without an opponent within 30 s, on a
// cancel or when the server does not start, the network ends and the screen stays usable.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "Menus/Framework/Screen.h"
#include "Menus/Multiplayer/NetWaitWindows.h"
#include "Menus/SinglePlayer/BattleMapList.h"

namespace GameMenu {

class CMenuCheckbox;
class CMenuComboBox;
class CMenuScroll;
class CMenuTextBox;

// The quick host's maps, in list order; the player nation is side A, the enemy nation side B.
constexpr int kQuickHostMapCount = 35;
extern const std::array<TBattleMapEntry, kQuickHostMapCount> kQuickHostMaps;

class CMenuMultiplayerServer : public IScreen {
public:
    explicit CMenuMultiplayerServer(IScreenManager* manager);
    ~CMenuMultiplayerServer() override;

    void Release() override;
    bool Build() override;
    void OnLeave() override;
    void Update() override;
    void Draw() override;
    bool OnChar(const char* text) override;
    bool OnKeyPressed(const char* key) override;
    // The network settings back to a single-player game, then "Multiplayer".
    void OnBack() override;
    void InitLayout() override;

    std::string DescribeMap(const TBattleMapEntry& entry) const;
    void OnMapSelected(int index, int mapId, int sideA);
    void FillSideList(int sideA, int sideB);
    // BANDO and the seat list from the side combo: the host's nation first.
    void ApplySide();
    void ScrollMapList();
    // Forward: the rules into the configuration, the server, the waiting.
    void StartServer();
    // One paced poll of the waiting (from Update).
    void PollStart();
    // The waiting window's cancel button (Escape and leaving do the same).
    void CancelWait();

    static constexpr const char* kName = "MultiplayerServer";
    static constexpr const char* kWaitingText = "Waiting for opponent to connect... (currently only 2 player-mode supported)";
    static constexpr std::uint32_t kPollIntervalMs = 500;
    static constexpr std::uint32_t kWaitLimitMs = 30000;
    static constexpr float kScrollStep = 0.01f;
    static constexpr int kListLastPosition = 34;
    static constexpr float kColumnX = 0.06630859f;
    static constexpr float kFirstRowY = 0.27799478f;

    const CBattleMapList& GetMapList() const { return m_maps; }
    CMenuScroll* GetListScroll() const { return m_listScroll; }
    CMenuTextBox* GetDescriptionBox() const { return m_descriptionBox; }
    CMenuComboBox* GetSideCombo() const { return m_sideCombo; }
    CMenuScroll* GetUnitsScroll() const { return m_unitsScroll; }
    // Fuel, ammunition, morale, mines, weather.
    const std::array<CMenuCheckbox*, 5>& GetRuleBoxes() const { return m_rules; }
    CMenuButton* GetForwardButton() const { return m_forwardButton; }
    CMenuConfirmationWindow* GetWaitWindow() const { return m_windows.GetWaitWindow(); }
    CMenuConfirmationWindow* GetMessageWindow() const { return m_windows.GetMessageWindow(); }
    bool IsWaiting() const { return m_waiting; }
    bool IsStatusShown() const { return m_statusShown; }
    const std::string& GetStatusText() const { return m_statusText; }
    int GetSideA() const { return m_sideA; }
    int GetSideB() const { return m_sideB; }

private:
    // The opponent has joined: each side to its nation, the seed and the load order, the battle.
    void SendLoadOrder();
    void EndWaiting();
    void Fail(int textId, const char* why);

    TextureList m_textures;
    CBattleMapList m_maps;
    std::array<int, kQuickHostMapCount> m_sideBs{};
    CMenuScroll* m_listScroll = nullptr;  // elements: the base owns them
    CMenuTextBox* m_descriptionBox = nullptr;
    CMenuComboBox* m_sideCombo = nullptr;
    CMenuScroll* m_unitsScroll = nullptr;
    std::array<CMenuCheckbox*, 5> m_rules{};
    CMenuButton* m_forwardButton = nullptr;
    // Outside the element list: drawn last, over the map list.
    CNetWaitWindows m_windows;
    int m_sideA = 0;
    int m_sideB = 0;
    bool m_statusShown = false;
    std::string m_statusText;
    MenuFont m_statusFont;
    float m_statusX = 0.0f, m_statusY = 0.0f;
    bool m_waiting = false;
    std::uint32_t m_waitStart = 0;
    std::uint32_t m_lastPoll = 0;
};

}  // namespace GameMenu
